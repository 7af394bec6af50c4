#include "saldos_unificados.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "basedatos.h"
#include "clave_texto.h"
#include "consultas.h"
#include "sentencia.h"

namespace {

Importe Monto(const Consulta& q, int i) {
    return Importe::DesdeDiezmilesimos(q.EsNulo(i) ? 0 : q.Entero(i));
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
    // The statements read one snapshot of the file, with no poll between them: events run
    // only with nothing open.
    Transaccion lectura(db, TipoTransaccion::Trabajo);
    // Balances at the date of every account, by account key: one pass over the lines by
    // account, leaving out the lines of the entries dated after it (or without a date) and those
    // without an entry, both few: far fewer rows to visit than the entry of every line.
    QHash<QString, Importe> saldos;
    {
        Consulta q = db.Preparar(
            QStringLiteral(
                "SELECT r.Cuenta, sum(r.Debe - r.Haber) FROM AsiReng r WHERE r.Asiento NOT IN "
                "(SELECT Asiento FROM AsiCabeza WHERE NOT (Fecha <= ?1) OR Fecha IS NULL UNION "
                "ALL SELECT x.Asiento FROM (SELECT DISTINCT Asiento FROM AsiReng) x WHERE NOT "
                "EXISTS (SELECT 1 FROM AsiCabeza c WHERE c.Asiento = x.Asiento)) GROUP BY "
                "r.Cuenta"),
            {fecha});
        while (q.Siguiente()) saldos[ClaveTexto(q.Texto(0))] += Monto(q, 1);
    }
    // The postable customer accounts, each with its balance.
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Numero, Nombre FROM PlanCuentas WHERE TipoCuenta IN ('3', '4') "
                           "AND IMPUTABLE = 0 AND Numero <> ?1 ORDER BY Numero"),
            {excluida});
        while (q.Siguiente()) {
            const QString cuenta = q.Texto(0).trimmed();
            FilaUnificada& f = filas[ClaveTexto(cuenta)];
            f.cuenta = cuenta;
            f.nombre = q.Texto(1);
            f.saldo += saldos.value(ClaveTexto(cuenta));
        }
    }
    // Overdue amounts: the lines of the entries of a known voucher type up to the date that the
    // voucher-type rule counts, summed per account: the types of kTiposSiempre always, those of
    // kTiposPorVencimiento when due before the cut-off, those of kTiposPorFecha when dated
    // before it. Lines the rule does not count add nothing, and the rows they alone would make
    // have no name and are left out.
    {
        Consulta q = db.Preparar(
            // Driven from the headers in their stored order (CROSS JOIN keeps it; + keeps the
            // type and date indexes out: most entries of a year qualify, and through an index
            // they would be visited at random), each header's lines
            // found through their index, so that the lines are visited about in stored order.
            QStringLiteral(
                "SELECT r.Cuenta, sum(r.Debe - r.Haber) FROM AsiCabeza c CROSS JOIN "
                "AsiReng r ON c.Asiento = r.Asiento WHERE +c.TComp IN (SELECT Codigo "
                "FROM TipoComp) AND +c.Fecha <= ?1 AND trim(r.Cuenta) <> ?2 COLLATE NOCASE AND "
                "(upper(trim(c.TComp)) IN %1 OR "
                "(upper(trim(c.TComp)) IN %2 AND c.FVenc < ?3) OR "
                "(upper(trim(c.TComp)) IN %3 AND c.Fecha < ?3)) GROUP BY r.Cuenta")
                .arg(ListaSql(kTiposSiempre), ListaSql(kTiposPorVencimiento),
                     ListaSql(kTiposPorFecha)),
            {fecha, excluida, FechaSql(pedido_.corte)});
        while (q.Siguiente()) {
            const QString cuenta = q.Texto(0).trimmed();
            FilaUnificada& f = filas[ClaveTexto(cuenta)];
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
    SentenciaPreparada cuentas(db, QStringLiteral("INSERT INTO temporal.Informe (Cuenta, Nombre, "
                                                  "Saldo, Pendiente) VALUES (?, ?, ?, ?)"));
    SentenciaPreparada nombres(db, QStringLiteral("INSERT INTO temporal.Informe2 (Nombre, VSaldo, "
                                                  "VPendiente) VALUES (?, ?, ?)"));
    // Informe: every named account, the sequence number of its name in Cuenta.
    int numero = 0;
    QString ultima;
    for (const Nombrada& n : FilasConNombre(filas_)) {
        if (numero == 0 || n.clave != ultima) {
            ++numero;
            ultima = n.clave;
        }
        cuentas.Ejecutar({QString::number(numero), *n.fila->nombre, n.fila->saldo.Diezmilesimos(),
                          n.fila->pendiente.Diezmilesimos()});
    }
    for (const TotalUnificado& tot : Totales(filtros))
        nombres.Ejecutar({tot.nombre, tot.saldo.Diezmilesimos(), tot.pendiente.Diezmilesimos()});
    t.Confirmar();
}
