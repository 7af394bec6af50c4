#include "proyecciones.h"

#include "basedatos.h"

namespace {

const QString kColumnasInforme = QStringLiteral(
    "Cuenta TEXT, Nombre TEXT, Fecha TEXT, Asiento INTEGER, Detalle TEXT, TComp TEXT, LComp "
    "TEXT, Comprob TEXT, Monto INTEGER, Saldo INTEGER");

// Vouchers written in one committed slice.
constexpr size_t kTramoProyecciones = 256;

}  // namespace

FinInformeCtaCte ArmarProyecciones(BaseDatos& db, const PedidoProyecciones& p,
                                   const AvanceInforme& avance) {
    {
        Transaccion t(db, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(db, QStringLiteral("Informe"), kColumnasInforme);
        t.Confirmar();
    }
    if (db.Valor(QStringLiteral("SELECT count(*) FROM PlanCuentas")).toLongLong() == 0)
        return FinInformeCtaCte::SinCuentas;
    const LadosTipos lados = LadosTiposComprobante(db);
    const QString cuentaD = p.cuentaD.trimmed();
    const QString cuentaH = p.cuentaH.trimmed();
    // Read into memory, then written a slice at a time; the poll runs between slices, with
    // nothing open.
    const std::vector<FilaMemoria> filas = LeerFilas(db.Preparar(
        QStringLiteral(
            "SELECT c.Cuenta, p.Numero IS NOT NULL, p.Nombre, c.FVenc, c.Asiento, c.Detalle, "
            "c.TComp, c.LComp, c.BComp, c.NComp, c.Monto, c.Pagado FROM AsiCabeza c LEFT JOIN "
            "PlanCuentas p ON p.Numero = c.Cuenta WHERE c.Origen = 1 AND c.FVenc IS NOT NULL "
            "AND (?1 IS NULL OR c.FVenc >= ?1) AND (?2 IS NULL OR c.FVenc <= ?2) AND (?3 = '' "
            "OR c.Cuenta >= ?3) AND (?4 = '' OR c.Cuenta <= ?4) ORDER BY c.Cuenta, c.FVenc, "
            "c.Asiento"),
        {FechaSql(p.desde), FechaSql(p.hasta), cuentaD, cuentaH}));
    const QString insertar = QStringLiteral(
        "INSERT INTO temporal.Informe (Cuenta, Nombre, Fecha, Asiento, Detalle, TComp, LComp, "
        "Comprob, Monto, Saldo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString buscado = p.ventas ? QStringLiteral("+") : QStringLiteral("-");
    const auto escribir = [&](const FilaMemoria& q) {
        const QString cuenta = q.Texto(0).trimmed();
        const long long asiento = q.Entero(4);
        if (q.Entero(1) == 0) return;  // not in the chart
        const QString tipo = q.Texto(6).trimmed();
        const auto lado = lados.constFind(ClaveTipo(tipo));
        const QString signo =
            lado == lados.constEnd() || !lado->has_value() ? QStringLiteral("+") : **lado;
        if (signo != buscado) return;
        long long monto = q.Entero(10);
        long long saldo = monto - q.Entero(11);
        if (!p.ventas) {
            monto = -monto;
            saldo = -saldo;
        }
        if (saldo == 0) return;
        db.Ejecutar(insertar,
                    {cuenta, q.Texto(2), FechaInforme(q.Texto(3)), asiento, q.Texto(5), tipo,
                     q.Texto(7), NumeroComprobante(q.Valor(8), q.Valor(9)), monto, saldo});
    };
    const bool escrito = EscribirEnTramos(
        db, filas.size(), kTramoProyecciones,
        [&](size_t desde) {
            const FilaMemoria& q = filas[desde];
            return avance(QStringLiteral("Procesando Cuenta %1 - Asiento %2")
                              .arg(q.Texto(0).trimmed())
                              .arg(q.Entero(4)));
        },
        [&](size_t desde, size_t hasta) {
            for (size_t i = desde; i < hasta; ++i) escribir(filas[i]);
        });
    if (!escrito) {
        VaciarTablasTrabajo(db, {QStringLiteral("Informe")});
        return FinInformeCtaCte::Cancelado;
    }
    return filas.empty() ? FinInformeCtaCte::SinMovimientos : FinInformeCtaCte::Listo;
}
