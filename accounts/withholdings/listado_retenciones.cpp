#include "listado_retenciones.h"

#include <QDate>
#include <QHash>
#include <vector>

#include "basedatos.h"
#include "clave_texto.h"

namespace {

const QString kColumnasInforme = QStringLiteral(
    "Cuenta TEXT, Nombre TEXT, Mes INTEGER, Year INTEGER, Fecha TEXT, NumReten INTEGER, NumRec "
    "INTEGER, TComp TEXT, Monto INTEGER");

struct Retencion {
    QString fecha;
    long long numero = 0;
    QVariant recibo;
    long long monto = 0;
};

}  // namespace

FinInformeCtaCte ArmarListadoRetenciones(BaseDatos& db, const PedidoRetenciones& p,
                                         const AvanceInforme& avance) {
    {
        Transaccion t(db, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(db, QStringLiteral("INFORME"), kColumnasInforme);
        t.Confirmar();
    }
    const QDate inicio(p.anio, p.mes, 1);
    if (!inicio.isValid()) return FinInformeCtaCte::Listo;
    QHash<QString, std::vector<Retencion>> porProveedor;
    {
        Consulta q = db.Preparar(
            QStringLiteral(
                "SELECT r.PROV, r.FECHA, r.NUMRET, a.Asiento IS NOT NULL, a.NComp, r.IMPORTE FROM "
                "Reten_Archivo r LEFT JOIN AsiCabeza a ON a.Asiento = r.ASIENTO WHERE r.FECHA >= "
                "? AND r.FECHA < ? ORDER BY r.NUMRET, r.rowid"),
            {FechaSql(inicio), FechaSql(inicio.addMonths(1))});
        while (q.Siguiente()) {
            Retencion r;
            r.fecha = FechaInforme(q.Texto(1));
            r.numero = q.Entero(2);
            if (q.Entero(3) != 0) r.recibo = q.EsNulo(4) ? QVariant(-1) : QVariant(q.Entero(4));
            r.monto = q.Entero(5);
            porProveedor[ClaveTexto(q.Texto(0))].push_back(std::move(r));
        }
    }
    const QString desde = p.cuentaD.trimmed();
    const QString hasta = p.cuentaH.trimmed();
    const std::vector<FilaMemoria> cuentas = LeerFilas(db.Preparar(
        QStringLiteral("SELECT trim(Numero), Nombre FROM PlanCuentas WHERE trim(COALESCE(Numero, "
                       "'')) <> '' AND (?1 = '' OR trim(Numero) >= ?1) AND (?2 = '' OR "
                       "trim(Numero) <= ?2) ORDER BY Numero"),
        {desde, hasta}));
    SentenciaRepetida insertar(
        db, QStringLiteral("INSERT INTO temporal.INFORME (Cuenta, Nombre, Fecha, NumReten, NumRec, "
                           "Monto) VALUES (?, ?, ?, ?, ?, ?)"));
    // Each supplier's rows in one committed work transaction; the poll runs before it, with
    // nothing open.
    for (const FilaMemoria& c : cuentas) {
        const QString cuenta = c.Texto(0);
        if (!avance(QStringLiteral("Procesando Cuenta ") + cuenta)) {
            VaciarTablasTrabajo(db, {QStringLiteral("INFORME")});
            return FinInformeCtaCte::Cancelado;
        }
        const auto it = porProveedor.constFind(ClaveTexto(cuenta));
        if (it == porProveedor.constEnd()) continue;
        Transaccion t(db, TipoTransaccion::Trabajo);
        for (const Retencion& r : *it)
            insertar.Ejecutar({cuenta, c.Texto(1), r.fecha, r.numero, r.recibo, r.monto});
        t.Confirmar();
    }
    return FinInformeCtaCte::Listo;
}
