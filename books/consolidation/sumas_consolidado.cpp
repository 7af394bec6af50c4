/*
 * Merges the trial balances of several databases into one row per party name and writes them to a
 * work table. AcumularEjercicio is called once per database: it reads the accounts in the range,
 * adds opening balance, debits and credits to the row of the account's name or of the occasional
 * party named on each entry, then adds the overdue amounts by name. It works on a copy of the rows
 * that replaces filas_ at the very end, so a stopped or failed database leaves no trace.
 * EscribirInforme comes after the last database and stores the rows in the order given by
 * FilasOrdenadas.
 */
#include "sumas_consolidado.h"

#include <QHash>
#include <algorithm>

#include "basedatos.h"
#include "clave_texto.h"
#include "consultas.h"
#include "numeracion.h"
#include "sentencia.h"

namespace {

// Rounds to two decimals with halves going away from zero: 1.005 becomes 1.01 and -1.005 becomes
// -1.01.
Importe Centavos(Importe i) {
    return i.Redondear(2, Redondeo::MitadLejosDeCero);
}

struct CuentaPlan {
    QString numero, nombre, sumariza, imputable, tipo;
    bool conRegistro = false;  // a supplier or customer record names it
};

struct SumaPeriodo {
    Importe debe, haber;
};

// The account range of the request as a WHERE clause on Numero with its values.
QString FiltroRango(const PedidoConsolidado& p, Parametros& valores) {
    // The placeholders are positional, so each condition and its value are added together and in
    // the same order. With only cuentaD given as "100" the result is " WHERE Numero >= ?" and one
    // value; with both blank it is an empty text and the whole chart is read.
    QStringList condiciones;
    if (!p.cuentaD.trimmed().isEmpty()) {
        condiciones << QStringLiteral("Numero >= ?");
        valores.push_back(p.cuentaD.trimmed());
    }
    if (!p.cuentaH.trimmed().isEmpty()) {
        condiciones << QStringLiteral("Numero <= ?");
        valores.push_back(p.cuentaH.trimmed());
    }
    return condiciones.isEmpty()
               ? QString()
               : QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
}

}  // namespace

// The same four codes are written out in the SQL of the overdue step in AcumularEjercicio, so the
// two lists have to change together. Padding around the code is ignored.
bool EsTipoCuentaParte(const QString& tipoCuenta) {
    const QString t = tipoCuenta.trimmed();
    return t == QLatin1String("2") || t == QLatin1String("3") || t == QLatin1String("4") ||
           t == QLatin1String("9");
}

namespace {
// Whether the account `numero` (an SQL expression) has a supplier or a customer record.
QString ConRegistroDeParte(const QString& numero) {
    // The expression lands inside subqueries whose tables have a Numero column of their own. A
    // column of the outer query must therefore come with its table name, as in PlanCuentas.Numero;
    // a bare Numero would be compared with itself.
    return QStringLiteral(
               "(EXISTS (SELECT 1 FROM Proveedores WHERE Numero = %1) OR EXISTS (SELECT "
               "1 FROM Deudores WHERE Numero = %1))")
        .arg(numero);
}
}  // namespace

// True for an account of a party type that has neither a supplier nor a customer record. The
// single value serves every ?1, those of the inserted expression included. An account the chart
// lacks gives false, and so does a null type, read as '0', which is not a party type.
bool EsCuentaDeOcasionales(BaseDatos& db, const QString& numero) {
    Consulta q = db.Preparar(QStringLiteral("SELECT coalesce(TipoCuenta, '0'), %1 FROM "
                                            "PlanCuentas WHERE Numero = ?1")
                                 .arg(ConRegistroDeParte(QStringLiteral("?1"))),
                             {numero});
    return q.Siguiente() && EsTipoCuentaParte(q.Texto(0)) && q.Entero(1) == 0;
}

// Returns false only when the poll refuses to go on. Successive calls add to the same rows, so a
// party found in two databases ends with the sum of both, while its texts are those written last.
bool SumasConsolidado::AcumularEjercicio(BaseDatos& db,
                                         const std::function<bool(const QString&)>& sondeo) {
    const PedidoConsolidado& p = pedido_;
    const QVariant desde = FechaSql(p.desde);
    const QVariant hasta = FechaSql(p.hasta);
    // The rows change only when all of it was read. Each statement reads on its own: the poll
    // runs between accounts, with nothing open.
    std::map<QString, FilaConsolidado> filas = filas_;

    std::vector<CuentaPlan> cuentas;
    {
        Parametros v;
        // The inserted expression has no placeholder of its own, so the values of the range are
        // the only ones to bind.
        const QString donde = FiltroRango(p, v);
        // With each account whether it has a party record (EsCuentaDeOcasionales).
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Numero, Nombre, Sumariza, IMPUTABLE, TipoCuenta, %1 FROM "
                           "PlanCuentas")
                    .arg(ConRegistroDeParte(QStringLiteral("trim(PlanCuentas.Numero)"))) +
                donde + QStringLiteral(" ORDER BY Numero"),
            v);
        while (q.Siguiente()) {
            // A null IMPUTABLE counts as 0: both give "S", and other values give "N".
            const bool imputable = q.EsNulo(3) || q.Entero(3) == 0;
            cuentas.push_back({q.Texto(0).trimmed(), q.Texto(1), q.Texto(2).trimmed(),
                               imputable ? QStringLiteral("S") : QStringLiteral("N"), q.Texto(4),
                               q.Entero(5) != 0});
        }
    }
    // A range without accounts is a success that adds nothing; the overdue step is skipped as
    // well.
    if (cuentas.empty()) return true;

    // Period sums per account, without the inflation-adjustment entry.
    QHash<QString, SumaPeriodo> periodo;
    {
        // Grouping by the stored spelling and merging by key below saves a query per account: the
        // loop over the accounts just looks its sums up here.
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Cuenta, sum(Debe), sum(Haber) FROM AsiReng WHERE Fecha >= ? "
                           "AND Fecha <= ? AND Asiento <> ? GROUP BY Cuenta"),
            {desde, hasta, kAsientoAjuste});
        // Blank-padded spellings of an account add to the account.
        while (q.Siguiente()) {
            SumaPeriodo& sp = periodo[ClaveTexto(q.Texto(0))];
            sp.debe += ImporteDe(q, 1);
            sp.haber += ImporteDe(q, 2);
        }
    }
    // The occasional parties of the entries.
    QHash<long long, QString> ocasionales;
    {
        // One name is kept per entry: if an entry has several records, the last one read replaces
        // the others.
        Consulta q = db.Preparar(QStringLiteral("SELECT Asiento, Nombre FROM Ocasionales"));
        while (q.Siguiente()) ocasionales.insert(q.Entero(0), q.Texto(1));
    }

    // Creates the row on first use. The name key makes accounts with the same name share a row,
    // within a database and across databases.
    auto fila = [&filas](const QString& nombre) -> FilaConsolidado& {
        return filas[ClaveNombre(nombre)];
    };

    for (const CuentaPlan& c : cuentas) {
        // Polled before the type check, so accounts that are skipped also give the user a chance
        // to cancel. Leaving here discards the working copy with all that this database had added.
        if (sondeo && !sondeo(c.numero)) return false;
        if (!EsTipoCuentaParte(c.tipo)) continue;
        const auto mov = periodo.constFind(ClaveTexto(c.numero));
        const bool conMovimientos = mov != periodo.cend();
        if (c.conRegistro) {
            // The account is the party.
            Consulta q = db.Preparar(
                QStringLiteral("SELECT sum(Debe), sum(Haber) FROM AsiReng "
                               "WHERE %1 AND Fecha < ?2")
                    .arg(CondicionCuentaIgual(QStringLiteral("Cuenta"), QStringLiteral("?1"))),
                {c.numero, desde});
            Importe apertura;
            if (q.Siguiente()) apertura = ImporteDe(q, 0) - ImporteDe(q, 1);
            // Cut or padded to exactly 40 characters, so the account number in linea starts at
            // position 43 after two blanks: "Norte" gets 35 blanks, and a name of 45 characters
            // loses its last 5. The row's key still comes from the whole name.
            const QString rellenado = c.nombre.leftJustified(40, u' ', true);
            FilaConsolidado& f = fila(c.nombre);
            f.linea = rellenado + QStringLiteral("  ") + c.numero;
            f.cuenta = c.numero;
            f.nombre = rellenado;
            f.imputable = c.imputable;
            // Stays empty for an account without lines in the period, even if an earlier account
            // of the same name had filled it.
            f.sumariza = conMovimientos ? c.sumariza : QString();
            // What the row already holds is rounded before the addition, and the new amount keeps
            // its decimals until the next rounding: 10.005 held plus 0.004 gives 10.01 + 0.004 =
            // 10.014.
            f.saldoIni = Centavos(f.saldoIni) + apertura;
            f.debe = Centavos(f.debe);
            f.haber = Centavos(f.haber);
            if (conMovimientos) {
                f.debe += mov->debe;
                f.haber += mov->haber;
            }
            continue;
        }
        // Entry by entry, to the occasional party named on it.
        QHash<long long, Importe> aperturas;
        {
            Consulta q = db.Preparar(
                QStringLiteral("SELECT Asiento, sum(Debe), sum(Haber) FROM AsiReng WHERE %1 AND "
                               "Fecha < ?2 GROUP BY Asiento")
                    .arg(CondicionCuentaIgual(QStringLiteral("Cuenta"), QStringLiteral("?1"))),
                {c.numero, desde});
            // Each side is rounded on its own before the subtraction, so every entry brings an
            // opening in whole cents.
            while (q.Siguiente())
                aperturas.insert(q.Entero(0),
                                 Centavos(ImporteDe(q, 1)) - Centavos(ImporteDe(q, 2)));
        }
        // Read without a date condition because entries before the period must be visited too:
        // their opening reaches a row only through this loop. Dates outside the period add nothing
        // to debits and credits.
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Fecha, Asiento, sum(Debe), sum(Haber) FROM AsiReng WHERE %1 "
                           "GROUP BY Fecha, Asiento ORDER BY Fecha, Asiento")
                .arg(CondicionCuentaIgual(QStringLiteral("Cuenta"), QStringLiteral("?1"))),
            {c.numero});
        // Consecutive entries of one party write the same texts to its row: they are written
        // when the party changes.
        const QString propio = c.nombre.trimmed();
        const QString rellenado = c.nombre.leftJustified(40, u' ', true);
        FilaConsolidado* f = nullptr;
        QString ultimo;
        while (q.Siguiente()) {
            const QDate fecha = q.Fecha(0);
            const long long asiento = q.Entero(1);
            // An entry's opening part counts once, whatever dates its lines carry.
            Importe apertura;
            // Removing the opening once taken keeps it from being added again: an entry with lines
            // on two dates comes up as two groups, the first takes the amount and the second finds
            // none.
            if (const auto a = aperturas.find(asiento); a != aperturas.end()) {
                apertura = *a;
                aperturas.erase(a);
            }
            // The occasional party's name, trimmed; the account's name without one, padded to 40
            // when the entry names a party without a name.
            QString nombre = propio;
            if (const auto o = ocasionales.constFind(asiento); o != ocasionales.cend())
                nombre = o->trimmed().isEmpty() ? rellenado : o->trimmed();
            Importe debe, haber;
            // Both ends of the period count, and a line without a valid date is left out. Rounding
            // is per entry and date, so two groups of 0.005 add 0.01 each, 0.02 in all.
            if (fecha.isValid() && fecha >= p.desde && fecha <= p.hasta) {
                debe = Centavos(ImporteDe(q, 2));
                haber = Centavos(ImporteDe(q, 3));
            }
            // The pointer starts null for each account, so its first entry always writes the
            // texts. Names are compared as exact text, so a different spelling rewrites them even
            // when the key leads to the same row.
            if (!f || nombre != ultimo) {
                f = &fila(nombre);
                f->linea = nombre + QStringLiteral("  ") + c.numero;
                f->cuenta = c.numero;
                f->nombre = nombre;
                f->imputable = c.imputable;
                f->sumariza = c.sumariza;
                ultimo = nombre;
            }
            f->saldoIni = Centavos(f->saldoIni) + apertura;
            f->debe = Centavos(f->debe) + debe;
            f->haber = Centavos(f->haber) + haber;
        }
    }

    // Overdue amounts by name, over every row so far.
    const QVariant corte = FechaSql(p.corte);
    // Three sources are added up here by name key before any row is touched. They are not
    // restricted to the account range; a name that has no row simply finds no place in the last
    // loop.
    QHash<QString, Importe> pendientes;
    {
        // What is left of a balance is the amount less both payments: 1000 with 300 and 200 paid
        // leaves 500. Accounts that the chart lacks drop out through the join.
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT cue.Nombre, sum(s.Monto - s.Pagado - s.PagadoOriginal) FROM SaldosPend s JOIN "
            "PlanCuentas cue ON cue.Numero = trim(s.Cuenta) WHERE s.Monto - s.Pagado - "
            "s.PagadoOriginal <> 0 GROUP BY cue.Nombre"));
        while (q.Siguiente()) pendientes[ClaveNombre(q.Texto(0))] += ImporteDe(q, 1);
    }
    {
        // A voucher counts when due strictly before the cut-off and dated within the period, both
        // ends included; one without a due date fails the comparison. The type codes and the two
        // record tests restate EsTipoCuentaParte and ConRegistroDeParte, so a change there has to
        // be repeated here.
        Consulta q = db.Preparar(
            // A voucher of an occasional-parties account that names its party is that party's
            // (below), not the account's: it counts once. The headers are read in their stored
            // order (+a.Fecha keeps the date index out): through the date index a period of a
            // year visits them at random, several times slower.
            QStringLiteral("SELECT cue.Nombre, sum(a.Monto - a.Pagado) FROM AsiCabeza a JOIN "
                           "PlanCuentas cue ON cue.Numero = trim(a.Cuenta) WHERE a.FVenc < ? AND "
                           "+a.Fecha BETWEEN ? AND ? AND a.Monto - a.Pagado <> 0 AND NOT ("
                           "trim(coalesce(cue.TipoCuenta, '')) IN ('2', '3', '4', '9') AND "
                           "NOT EXISTS (SELECT 1 FROM Proveedores WHERE Numero = trim(a.Cuenta)) "
                           "AND NOT EXISTS (SELECT 1 FROM Deudores WHERE Numero = trim(a.Cuenta)) "
                           "AND "
                           "EXISTS (SELECT 1 FROM Ocasionales o WHERE o.Asiento = a.Asiento AND "
                           "trim(coalesce(o.Nombre, '')) <> '')) GROUP BY cue.Nombre"),
            {corte, desde, hasta});
        while (q.Siguiente()) pendientes[ClaveNombre(q.Texto(0))] += ImporteDe(q, 1);
    }
    {
        QHash<long long, Importe> porAsiento;
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Asiento, Monto - Pagado FROM AsiCabeza WHERE Monto - Pagado <> "
                           "0 AND FVenc < ?"),
            {corte});
        while (q.Siguiente()) porAsiento.insert(q.Entero(0), ImporteDe(q, 1));
        // Goes through the occasional parties rather than the vouchers, so an open voucher whose
        // entry names no occasional party is passed over here.
        for (auto o = ocasionales.cbegin(); o != ocasionales.cend(); ++o)
            if (const auto a = porAsiento.constFind(o.key()); a != porAsiento.cend())
                pendientes[ClaveNombre(o.value())] += *a;
    }
    for (auto& [clave, f] : filas) {
        if (const auto pe = pendientes.constFind(clave); pe != pendientes.cend())
            f.pendiente += *pe;
        // Computed anew from its parts and not accumulated, so repeating it for each database does
        // not count anything twice: 100.00 + 50.25 - 30.10 gives 120.15. The overdue amount above
        // does accumulate.
        f.saldo = Centavos(f.saldoIni + f.debe - f.haber);
    }
    // The only change to filas_, placed after the last read so that an exception or a refused poll
    // leaves the earlier rows as they were.
    filas_ = std::move(filas);
    return true;
}

// Returns copies. Names are trimmed because some rows hold them padded to 40; the stable sort
// leaves names that compare equal in the order of their keys.
std::vector<FilaConsolidado> SumasConsolidado::FilasOrdenadas() const {
    std::vector<FilaConsolidado> r;
    r.reserve(filas_.size());
    for (const auto& [clave, f] : filas_) r.push_back(f);
    std::stable_sort(r.begin(), r.end(), [](const FilaConsolidado& a, const FilaConsolidado& b) {
        return CompararEspanol(a.nombre.trimmed(), b.nombre.trimmed()) < 0;
    });
    return r;
}

// The table and its rows are written in one transaction, confirmed after the last row. Amounts are
// stored as whole ten-thousandths, so 120.15 is written as 1201500.
void SumasConsolidado::EscribirInforme(BaseDatos& db) const {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, QStringLiteral("Informe"),
                      QStringLiteral("Linea TEXT, Nombre TEXT, Cuenta TEXT, Imputable TEXT, "
                                     "Sumariza TEXT, Col INTEGER, SaldoIni INTEGER, Debe INTEGER, "
                                     "Haber INTEGER, Saldo INTEGER, TotSaldoIni INTEGER, TotDebe "
                                     "INTEGER, TotHaber INTEGER, TotSaldo INTEGER, Pendiente "
                                     "INTEGER"));
    // Col is fixed at 0 and the four Tot columns are not filled, so they stay null. The values are
    // bound by position and must follow the column order given here.
    SentenciaPreparada insertar(
        db, QStringLiteral("INSERT INTO temporal.Informe (Linea, Nombre, Cuenta, Imputable, "
                           "Sumariza, Col, SaldoIni, Debe, Haber, Saldo, Pendiente) VALUES (?, ?, "
                           "?, ?, ?, 0, ?, ?, ?, ?, ?)"));
    for (const FilaConsolidado& f : FilasOrdenadas())
        insertar.Ejecutar({f.linea, f.nombre, f.cuenta, f.imputable, f.sumariza,
                           f.saldoIni.Diezmilesimos(), f.debe.Diezmilesimos(),
                           f.haber.Diezmilesimos(), f.saldo.Diezmilesimos(),
                           f.pendiente.Diezmilesimos()});
    t.Confirmar();
}
