/*
 * Reads which voucher types count for gross income and works out the date range of a month.
 */
#include "lecturasib.h"

#include "basedatos.h"
#include "clave_texto.h"
#include "tipocomp.h"

QHash<QString, bool> LeerTiposAfectaIB(BaseDatos& db) {
    QHash<QString, bool> tipos;
    Consulta q = db.Preparar(QStringLiteral("SELECT Codigo, AfectaIB FROM TipoComp"));
    while (q.Siguiente()) tipos.insert(ClaveTexto(q.Texto(0)), AfectaIngresosBrutos(q.Texto(1)));
    return tipos;
}

// Month 12 of 2023 gives 2023-12-01 to 2024-01-01.
RangoMesIB RangoDelMes(int mes, int anio) {
    const QDate desde(anio, mes, 1);
    return {FechaSql(desde), FechaSql(desde.addMonths(1))};
}
