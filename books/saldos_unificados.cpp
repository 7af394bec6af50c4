#include "saldos_unificados.h"

#include <QSet>
#include <algorithm>

#include "basedatos.h"
#include "consultas.h"

namespace {

Importe Monto(const Consulta& q, int i) {
    return Importe::DesdeDiezmilesimos(q.EsNulo(i) ? 0 : q.Entero(i));
}

QString ClaveCuenta(const QString& cuenta) {
    return cuenta.trimmed().toUpper();
}
QString ClaveNombre(const QString& nombre) {
    return nombre.trimmed().toUpper();
}

const QStringList kTiposSiempre = {"AD", "OC", "OP", "CR", "PC", "RC"};
const QStringList kTiposPorVencimiento = {"FV", "FC"};
const QStringList kTiposPorFecha = {"CV", "CC"};

// Named rows in name order (then account), each with its name's key.
struct Nombrada {
    QString clave;
    const FilaUnificada* fila;
};
std::vector<Nombrada> FilasConNombre(const std::map<QString, FilaUnificada>& filas) {
    std::vector<Nombrada> r;
    for (const auto& [cuenta, f] : filas)
        if (f.nombre && !f.nombre->trimmed().isEmpty()) r.push_back({ClaveNombre(*f.nombre), &f});
    std::stable_sort(r.begin(), r.end(), [](const Nombrada& a, const Nombrada& b) {
        const int c = CompararEspanol(a.clave, b.clave);
        return c != 0 ? c < 0 : a.clave < b.clave;
    });
    return r;
}

// The codes of a list as an SQL list of literals (fixed codes of the code).
QString ListaSql(const QStringList& codigos) {
    return QStringLiteral("('") + codigos.join(QStringLiteral("', '")) + QStringLiteral("')");
}

}  // namespace

bool SaldosUnificados::AcumularEjercicio(BaseDatos& db, const std::function<bool()>& sondeo) {
    const QVariant fecha = FechaSql(pedido_.fecha);
    const QString excluida = pedido_.noIncluir.trimmed();
    if (sondeo && !sondeo()) return false;
    std::map<QString, FilaUnificada> filas = filas_;
    // Both statements read one snapshot of the file, with no poll between them: events run
    // only with nothing open.
    Transaccion lectura(db, TipoTransaccion::Trabajo);
    // Balances of the postable customer accounts at the date.
    {
        Consulta q = db.Preparar(
            QStringLiteral(
                "SELECT p.Numero, p.Nombre, (SELECT sum(r.Debe - r.Haber) FROM AsiReng r JOIN "
                "AsiCabeza c ON c.Asiento = r.Asiento WHERE %1 AND c.Fecha <= ?1) "
                "FROM PlanCuentas p WHERE p.TipoCuenta IN ('3', '4') AND p.IMPUTABLE = 0 AND "
                "p.Numero <> ?2 ORDER BY p.Numero")
                .arg(CondicionCuentaIgual(QStringLiteral("r.Cuenta"), QStringLiteral("p.Numero"))),
            {fecha, excluida});
        while (q.Siguiente()) {
            const QString cuenta = q.Texto(0).trimmed();
            FilaUnificada& f = filas[ClaveCuenta(cuenta)];
            f.cuenta = cuenta;
            f.nombre = q.Texto(1);
            f.saldo += Monto(q, 2);
        }
    }
    // Overdue amounts: the lines of the entries of a known voucher type up to the date that the
    // voucher-type rule counts, summed per account: the types of kTiposSiempre always, those of
    // kTiposPorVencimiento when due before the cut-off, those of kTiposPorFecha when dated
    // before it. Lines the rule does not count add nothing, and the rows they alone would make
    // have no name and are left out.
    {
        Consulta q = db.Preparar(
            // Driven from the headers (CROSS JOIN keeps that order): far fewer rows to visit
            // than the lines, each header's lines found through their index.
            QStringLiteral(
                "SELECT r.Cuenta, sum(r.Debe - r.Haber) FROM AsiCabeza c CROSS JOIN "
                "AsiReng r ON c.Asiento = r.Asiento WHERE c.TComp IN (SELECT Codigo "
                "FROM TipoComp) AND c.Fecha <= ?1 AND trim(r.Cuenta) <> ?2 COLLATE NOCASE AND "
                "(upper(trim(c.TComp)) IN %1 OR "
                "(upper(trim(c.TComp)) IN %2 AND c.FVenc < ?3) OR "
                "(upper(trim(c.TComp)) IN %3 AND c.Fecha < ?3)) GROUP BY r.Cuenta")
                .arg(ListaSql(kTiposSiempre), ListaSql(kTiposPorVencimiento),
                     ListaSql(kTiposPorFecha)),
            {fecha, excluida, FechaSql(pedido_.corte)});
        while (q.Siguiente()) {
            const QString cuenta = q.Texto(0).trimmed();
            FilaUnificada& f = filas[ClaveCuenta(cuenta)];
            if (f.cuenta.isEmpty()) f.cuenta = cuenta;
            f.pendiente += Monto(q, 1);
        }
    }
    lectura.Confirmar();
    if (sondeo && !sondeo()) return false;
    filas_ = std::move(filas);
    return true;
}

std::vector<TotalUnificado> SaldosUnificados::Totales(const FiltrosUnificados& filtros) const {
    std::vector<TotalUnificado> totales;
    QString ultima;
    for (const Nombrada& n : FilasConNombre(filas_)) {
        if (totales.empty() || n.clave != ultima) {
            totales.push_back({n.fila->nombre->trimmed(), {}, {}});
            ultima = n.clave;
        }
        totales.back().saldo += n.fila->saldo;
        totales.back().pendiente += n.fila->pendiente;
    }
    QSet<QString> excluidos;
    for (const QString& e : filtros.excluidos) excluidos.insert(ClaveNombre(e));
    const bool porPendiente = filtros.pendienteD && filtros.pendienteH;
    std::erase_if(totales, [&](const TotalUnificado& t) {
        if (porPendiente && t.pendiente >= *filtros.pendienteD &&
            t.pendiente <= *filtros.pendienteH)
            return true;
        if (excluidos.contains(ClaveNombre(t.nombre))) return true;
        if (filtros.mayoresOMenores)
            return filtros.mayores ? t.saldo <= filtros.saldo : t.saldo >= filtros.saldo;
        return t.saldo >= filtros.desde && t.saldo <= filtros.hasta;
    });
    return totales;
}

void SaldosUnificados::EscribirInformes(BaseDatos& db, const FiltrosUnificados& filtros) const {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, QStringLiteral("Informe"),
                      QStringLiteral("Cuenta TEXT, Nombre TEXT, Saldo INTEGER, Pendiente INTEGER"));
    CrearTablaTrabajo(db, QStringLiteral("Informe2"),
                      QStringLiteral("Nombre TEXT, VSaldo INTEGER, VPendiente INTEGER"));
    // Informe: every named account, the sequence number of its name in Cuenta.
    int numero = 0;
    QString ultima;
    for (const Nombrada& n : FilasConNombre(filas_)) {
        if (numero == 0 || n.clave != ultima) {
            ++numero;
            ultima = n.clave;
        }
        db.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe (Cuenta, Nombre, Saldo, "
                                   "Pendiente) VALUES (?, ?, ?, ?)"),
                    {QString::number(numero), *n.fila->nombre, n.fila->saldo.Diezmilesimos(),
                     n.fila->pendiente.Diezmilesimos()});
    }
    for (const TotalUnificado& tot : Totales(filtros))
        db.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe2 (Nombre, VSaldo, VPendiente) "
                                   "VALUES (?, ?, ?)"),
                    {tot.nombre, tot.saldo.Diezmilesimos(), tot.pendiente.Diezmilesimos()});
    t.Confirmar();
}
