/*
 * Helpers for the account reports: one turns a stored date into report text, the other loads the
 * voucher types into a hash keyed by ClaveTipo.
 */
#include "informe_ctacte.h"

#include "basedatos.h"
#include "clave_texto.h"
#include "formato.h"
#include "sentencia.h"

QString FechaInforme(const QString& guardada) {
    const QDate d = FechaDeSql(guardada);
    return d.isValid() ? FormatoFecha(d) : QString();
}

QString ClaveTipo(const QString& codigo) {
    return ClaveTexto(codigo);
}

LadosTipos LadosTiposComprobante(BaseDatos& db) {
    LadosTipos lados;
    Consulta q = db.Preparar(QStringLiteral("SELECT Codigo, CtaCte FROM TipoComp"));
    // Codes sharing a key collapse into one entry, the last row read.
    while (q.Siguiente())
        lados.insert(ClaveTipo(q.Texto(0)),
                     q.EsNulo(1) ? std::nullopt : std::optional<QString>(q.Texto(1).trimmed()));
    return lados;
}

