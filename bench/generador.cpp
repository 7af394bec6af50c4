/*
 * Fills an accounting database with a synthetic year that the same options and seed reproduce.
 * GenerarEjercicio writes the chart of accounts and the base entries, confirms them, and then runs
 * the optional parts in a fixed order: current accounts, receipts, cash vouchers, gross income
 * tax, units and prices. The parts talk through the tables, not through objects: later ones find
 * accounts by kind in PlanCuentas, continue from the highest Asiento, or build on vouchers an
 * earlier part inserted. Random draws come from sequences seeded per part, so the order and number
 * of draws inside a part decide its data.
 */
#include "generador.h"

#include <SQLiteCpp/Statement.h>
#include <QRandomGenerator>
#include <QStringList>

#include <optional>
#include <vector>

#include "basedatos.h"

namespace {

// UTF-8 text for the raw SQLite statements, which take std::string, while the BaseDatos calls take
// QString values. The statement's bind copies the text, so passing the temporary returned here is
// fine.
std::string U8(const QString& s) {
    return s.toStdString();
}

// One row of the chart before it is inserted. Note that the IMPUTABLE column stores the opposite
// of `imputable`.
struct Cuenta {
    QString numero;
    bool imputable;
};

// Summary accounts "10".."59" and postable accounts below them ("100001", ...).
std::vector<Cuenta> Plan(int total) {
    // One summary per 40 accounts, held between 1 and 50 so that the prefixes stay within two
    // digits, "10" to "59". The count also decides which kinds exist: 160 accounts give "10" to
    // "13", so kinds 0 to 3, and all ten kinds need at least 400 accounts.
    const int sumarias = std::max(1, std::min(50, total / 40));
    std::vector<Cuenta> plan;
    plan.reserve(static_cast<size_t>(total));
    for (int s = 0; s < sumarias; ++s) plan.push_back({QString::number(10 + s), false});
    // Postable accounts are dealt to the summaries in turn, and the suffix grows after each full
    // round. With 10 summaries, i = 0 gives "100001", i = 9 gives "190001" and i = 10 gives
    // "100002". The loop stops when summaries and postable accounts together reach `total`.
    for (int i = 0; static_cast<int>(plan.size()) < total; ++i)
        plan.push_back({QString::number(10 + i % sumarias) +
                            QStringLiteral("%1").arg(i / sumarias + 1, 4, 10, QLatin1Char('0')),
                        true});
    return plan;
}

// Accounts of a kind (the chart's kind is the first two digits modulo 10).
std::vector<QString> DeTipo(const std::vector<QString>& imputables, int tipo, size_t maximo) {
    // Keeps the order of `imputables` and stops adding at `maximo`, so the same chart gives the
    // same choice.
    std::vector<QString> r;
    for (const QString& c : imputables)
        if (c.left(2).toInt() % 10 == tipo && r.size() < maximo) r.push_back(c);
    // A small chart may lack the kind. The first postable account then stands for it, so callers
    // can take front() or a modulo of the size without checking. This needs `imputables` to hold
    // at least one account.
    if (r.empty()) r.push_back(imputables.front());
    return r;
}

// The VAT set-up, parties and voucher types of a year whose entries are VAT vouchers.
struct MaestrosIva {
    // `iva` has at least twelve entries once padded, and the fields below are picked from it by
    // fixed position.
    std::vector<QString> clientes, proveedores, iva;
    QString ventas, compras;
    // Sales: DebFiscal1..3 (21, 10,5, 27), NotaCred1, PerVentas; purchases: CredFiscal1..3,
    // NotaCred1, PerCompras.
    QString debito[3], notaCredVentas, percepVentas;
    QString credito[3], notaCredCompras, percepCompras;
};

// Chooses the accounts for each VAT role from the chart and records them in the settings tables,
// so that the vouchers VoucherIva builds post to the same accounts the settings name. It runs
// inside the caller's transaction and needs a non-empty list of postable accounts.
MaestrosIva CrearMaestrosIva(BaseDatos& db, const std::vector<QString>& imputables) {
    MaestrosIva m;
    m.clientes = DeTipo(imputables, 3, 300);
    m.proveedores = DeTipo(imputables, 2, 300);
    // Twelve positions are used: 0 to 2 sales VAT, 3 and 4 sales credit note and perception, 5 to
    // 7 purchase VAT, 8 and 9 the purchase counterparts, 10 and 11 the withholding columns. When
    // the chart has fewer accounts of kind 9, the last one is repeated, so several roles can share
    // an account.
    m.iva = DeTipo(imputables, 9, 12);
    while (m.iva.size() < 12) m.iva.push_back(m.iva.back());
    m.ventas = DeTipo(imputables, 6, 1).front();
    m.compras = DeTipo(imputables, 7, 1).front();
    for (int i = 0; i < 3; ++i) {
        m.debito[i] = m.iva[static_cast<size_t>(i)];
        m.credito[i] = m.iva[static_cast<size_t>(5 + i)];
    }
    m.notaCredVentas = m.iva[3];
    m.percepVentas = m.iva[4];
    m.notaCredCompras = m.iva[8];
    m.percepCompras = m.iva[9];
    db.Ejecutar(QStringLiteral(
        "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES "
        "('FV', 'Factura de venta', 'V', 'S', '+', 1), ('NV', 'Nota de credito de venta', "
        "'V', 'S', '-', 2), ('FC', 'Factura de compra', 'C', 'N', '-', 2), ('AS', 'Asiento', "
        "'', 'N', '', 0)"));
    db.Ejecutar(
        QStringLiteral(
            "INSERT INTO DatosIvaVentas (DebFiscal1, DebFiscal2, DebFiscal3, NotaCred1, RetNoInsc, "
            "Reten1, DevReten, PerVentas) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {m.debito[0], m.debito[1], m.debito[2], m.notaCredVentas, m.iva[10], m.iva[11], m.iva[11],
         m.percepVentas});
    db.Ejecutar(
        QStringLiteral(
            "INSERT INTO DatosIvaCompras (CredFiscal1, CredFiscal2, CredFiscal3, NotaCred1, "
            "PerCompras, PerComprasSumaResta, RetTerceros) VALUES (?, ?, ?, ?, ?, 'S', ?)"),
        {m.credito[0], m.credito[1], m.credito[2], m.notaCredCompras, m.percepCompras, m.iva[10]});
    // Same order as kPorMil in VoucherIva, which indexes debito and credito by the same position.
    // Changing one list without the other would leave vouchers whose VAT differs from the rate
    // stored for their account.
    const double tasas[] = {21, 10.5, 27};
    for (int i = 0; i < 3; ++i) {
        db.Ejecutar(QStringLiteral("INSERT OR REPLACE INTO TasasIva (Cuenta, Tasa) VALUES (?, ?)"),
                    {m.debito[i], tasas[i]});
        db.Ejecutar(QStringLiteral("INSERT OR REPLACE INTO TasasIva (Cuenta, Tasa) VALUES (?, ?)"),
                    {m.credito[i], tasas[i]});
    }
    for (const QString& c : {m.notaCredVentas, m.notaCredCompras})
        db.Ejecutar(QStringLiteral("INSERT OR REPLACE INTO TasasIva (Cuenta, Tasa) VALUES (?, 21)"),
                    {c});
    // The counter runs on from customers to suppliers, so the middle digits do not repeat between
    // them: with 300 customers, the first supplier gets 33-00000301-9.
    int n = 0;
    for (const QString& c : m.clientes)
        db.Ejecutar(QStringLiteral("INSERT INTO Deudores (Numero, CUIT) VALUES (?, ?)"),
                    {c, QStringLiteral("30-%1-1").arg(++n, 8, 10, QLatin1Char('0'))});
    for (const QString& c : m.proveedores)
        db.Ejecutar(
            QStringLiteral("INSERT OR IGNORE INTO Proveedores (Numero, CUIT) VALUES (?, ?)"),
            {c, QStringLiteral("33-%1-9").arg(++n, 8, 10, QLatin1Char('0'))});
    return m;
}

// One line of a VAT voucher, with the amount on one side and zero on the other. `iva` points to a
// string literal, so it needs no owner.
struct RenglonGenerado {
    QString cuenta;
    long long debe = 0;
    long long haber = 0;
    const char* iva = "";
};

// The header and the five lines of VAT voucher `a`: three of four are sales (every 40th of them
// a credit note, every 50th to an occasional party), one of four a purchase; amounts in whole
// cents, VAT at 21, 10,5 or 27 % by turns, a perception on every tenth.
void VoucherIva(int a, const MaestrosIva& m, QRandomGenerator& rng, QString& tipo, QString& cuenta,
                bool& ocasional, std::vector<RenglonGenerado>& r) {
    // VAT rates in thousandths, so that 10,5 % is the integer 105 and the calculation stays free
    // of floating point.
    static const long long kPorMil[3] = {210, 105, 270};
    // Remainders 0, 1 and 2 are sales and 3 is a purchase. The credit note test below, a % 40 ==
    // 0, implies remainder 0, so it falls on a sale.
    const bool venta = a % 4 != 3;
    const int t = a % 3;
    // Amounts are multiples of 100, which is one cent in the stored unit. The cast comes before
    // the multiplication, and the product with the rate below also exceeds 32 bits: a net near
    // 1,000,000,000 times 270.
    const long long neto = static_cast<long long>(rng.bounded(10000, 10000000)) * 100;
    const long long libre = static_cast<long long>(rng.bounded(0, 100000)) * 100;
    // Rounds to the nearest cent by adding half a cent and dropping the remainder. A net of
    // 1000500 at 105 gives 105052, plus 50 is 105102, and dividing and multiplying by 100 leaves
    // 105100.
    const long long iva = (neto * kPorMil[t] / 1000 + 50) / 100 * 100;
    const long long percepcion = a % 10 == 0 ? (neto * 3 / 100 + 50) / 100 * 100 : 0;
    // Drawn only when there is no perception, so the fifth line has an amount either way. This
    // makes the number of draws depend on `a`: changing the perception rule also changes the
    // amounts of the vouchers that follow.
    const long long otros =
        percepcion == 0 ? static_cast<long long>(rng.bounded(1, 5000)) * 100 : 0;
    // The party's line carries this sum and the other four lines carry its terms on the opposite
    // side, which is what balances the voucher.
    const long long total = neto + libre + iva + percepcion + otros;
    r.clear();
    ocasional = false;
    if (venta) {
        const bool nota = a % 40 == 0;
        tipo = nota ? QStringLiteral("NV") : QStringLiteral("FV");
        // Voucher 1 and voucher 101 are occasional, while 51 is a purchase and does not get here.
        // The condition needs an odd number and the credit note an even one, so the two cases
        // exclude each other.
        ocasional = a % 50 == 1;
        // An occasional sale leaves the header's account empty, but its first line still posts to
        // a customer account, chosen by the same modulo.
        cuenta = ocasional ? QString() : m.clientes[static_cast<size_t>(a) % m.clientes.size()];
        const QString& parte =
            ocasional ? m.clientes[static_cast<size_t>(a) % m.clientes.size()] : cuenta;
        r.push_back({parte, total, 0, ""});
        r.push_back({m.ventas, 0, neto, "G"});
        r.push_back({m.ventas, 0, libre, "E"});
        r.push_back({nota ? m.notaCredVentas : m.debito[t], 0, iva, ""});
        if (percepcion)
            r.push_back({m.percepVentas, 0, percepcion, ""});
        else
            r.push_back({m.ventas, 0, otros, "Z"});
    } else {
        tipo = QStringLiteral("FC");
        cuenta = m.proveedores[static_cast<size_t>(a) % m.proveedores.size()];
        r.push_back({m.compras, neto, 0, "G"});
        r.push_back({m.compras, libre, 0, "N"});
        r.push_back({m.credito[t], iva, 0, ""});
        if (percepcion)
            r.push_back({m.percepCompras, percepcion, 0, ""});
        else
            r.push_back({m.compras, otros, 0, "Z"});
        // In purchases the party closes the voucher on the credit side, while in sales it opens it
        // on the debit side. In both, the debits add up to `total`, which the caller relies on for
        // the header's amount.
        r.push_back({cuenta, 0, total, ""});
    }
}

}  // namespace

// Expects an empty chart and no entries: it numbers entries from 1 without looking at existing
// rows, and only Parametros is cleared. `fin` must not be before `inicio`, and the chart needs at
// least one postable account, because dates and accounts are picked by index from lists built
// here.
void GenerarEjercicio(BaseDatos& db, const OpcionesGenerador& o) {
    QRandomGenerator rng(o.semilla);
    Transaccion t(db);
    auto& sql = db.Sql();

    db.Ejecutar(QStringLiteral("DELETE FROM Parametros"));
    db.Ejecutar(
        QStringLiteral(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER, REI, CuentaAper, DOMICILIO, "
            "LOCALIDAD, Provincia, CUIT) VALUES (?, ?, 1, '', '', 'Ruta 5 km 12', 'Pergamino', "
            "'B', '30-12345678-1')"),
        {FechaSql(o.inicio), FechaSql(o.fin)});

    const std::vector<Cuenta> plan = Plan(o.cuentas);
    std::vector<QString> imputables;
    {
        SQLite::Statement ins(
            sql,
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta, Sumariza, "
            "TipoAjuste, Unidad, Promedia, ImputaAsientos) VALUES (?, ?, ?, ?, ?, 0, ?, 1, 1)");
        for (const Cuenta& c : plan) {
            const QString tipo = QString::number(c.numero.left(2).toInt() % 10);
            ins.bind(1, U8(c.numero));
            ins.bind(2, U8(QStringLiteral("Cuenta %1").arg(c.numero)));
            // The stored flag is inverted: 0 marks a postable account and 1 a summary. That is why
            // the queries in the later parts look for IMPUTABLE = 0.
            ins.bind(3, c.imputable ? 0 : 1);
            ins.bind(4, U8(tipo));
            // A bind without a value stores NULL. It has to be explicit, because reset() keeps the
            // earlier bindings and a summary would otherwise inherit the value of the previous
            // row. The same holds for parameter 6.
            if (c.imputable)
                ins.bind(5, U8(c.numero.left(2)));
            else
                ins.bind(5);
            // Kind 1 accounts are marked here, and the units step at the end finds them by this
            // text to number their lines.
            if (tipo == QStringLiteral("1"))
                ins.bind(6, "CHEQUE");
            else
                ins.bind(6);
            ins.exec();
            ins.reset();
            if (c.imputable) imputables.push_back(c.numero);
        }
    }

    // Also serves as the switch in the entry loop: when it holds a value, all the base entries are
    // VAT vouchers, otherwise all are ordinary ones.
    std::optional<MaestrosIva> maestrosIva;
    if (o.comprobantesIva) maestrosIva = CrearMaestrosIva(db, imputables);
    QRandomGenerator rngIva(o.semilla + 1);
    SQLite::Statement ocasional(sql,
                                "INSERT INTO Ocasionales (Asiento, Nombre, CUIT) VALUES (?, ?, ?)");
    std::vector<RenglonGenerado> renglonesIva;

    // Both ends count: 1 January to 31 December of a common year is 364 days apart, so 365 dates.
    // They are formatted once here because the loop below reuses them for every entry.
    const int dias = static_cast<int>(o.inicio.daysTo(o.fin)) + 1;
    std::vector<std::string> fechas;
    for (int d = 0; d < dias; ++d)
        fechas.push_back(U8(o.inicio.addDays(d).toString(QStringLiteral("yyyy-MM-dd"))));

    SQLite::Statement cab(
        sql,
        "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, Detalle, TComp, LComp, BComp, NComp, "
        "Monto, Pagado, Origen, Carga, Modificado, CodCampo) VALUES (?, ?, ?, ?, 'FC', 'A', 1, ?, "
        "?, 0, 1, ?, ?, 'BENCH')");
    SQLite::Statement ren(
        sql,
        "INSERT INTO AsiReng (Asiento, Fecha, FComp, Cuenta, CuenDesc, Debe, Haber, "
        "Conciliado, ORDEN) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)");
    // The numbered parameters let one date fill Fecha, Carga and Modificado. ?3 is separate, so
    // FComp has to be bound too.
    SQLite::Statement iva(
        sql,
        "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, Detalle, TComp, LComp, BComp, NComp, "
        "Cuenta, Monto, Pagado, Origen, Carga, Modificado, CodCampo) VALUES (?1, ?2, ?3, "
        "'Comprobante generado', ?4, ?5, ?6, ?7, ?8, ?9, 0, 1, ?2, ?2, 'BENCH')");
    SQLite::Statement renIva(
        sql,
        "INSERT INTO AsiReng (Asiento, Fecha, FComp, Cuenta, CuenDesc, IVA, Debe, Haber, "
        "Conciliado, ORDEN) VALUES (?, ?, ?, ?, 'Renglon', ?, ?, ?, 0, ?)");
    // At least two lines, so that an entry has a debit and a credit. GenerarIngresosBrutos repeats
    // this same minimum to find the last line of an entry, so both must change together.
    const int n = std::max(2, o.renglonesPorAsiento);
    std::vector<long long> importes(static_cast<size_t>(n));
    for (int a = 1; a <= o.asientos; ++a) {
        // Spreads the entries evenly in date order. With 365 days and 1000 entries, the first gets
        // index 0 and the last 999 * 365 / 1000 = 364, the final day. Using a - 1 keeps the index
        // below `dias`, and the cast keeps the product from overflowing.
        const std::string& fecha =
            fechas[static_cast<size_t>((static_cast<long long>(a - 1) * dias) / o.asientos)];
        if (maestrosIva) {
            QString tipo, cuenta;
            bool esOcasional = false;
            VoucherIva(a, *maestrosIva, rngIva, tipo, cuenta, esOcasional, renglonesIva);
            long long total = 0;
            // The voucher is balanced, so the sum of its debits is also the amount the header
            // needs.
            for (const RenglonGenerado& r : renglonesIva) total += r.debe;
            iva.bind(1, static_cast<int64_t>(a));
            iva.bind(2, fecha);
            iva.bind(3, fecha);
            iva.bind(4, U8(tipo));
            iva.bind(5, a % 7 == 0 ? "B" : "A");
            iva.bind(6, 1 + a % 5);
            iva.bind(7, static_cast<int64_t>(a));
            iva.bind(8, U8(cuenta));
            iva.bind(9, static_cast<int64_t>(total));
            iva.exec();
            iva.reset();
            if (esOcasional) {
                ocasional.bind(1, static_cast<int64_t>(a));
                ocasional.bind(2, U8(QStringLiteral("Cliente ocasional %1").arg(a)));
                ocasional.bind(3, U8(QStringLiteral("20-%1-3").arg(a, 8, 10, QLatin1Char('0'))));
                ocasional.exec();
                ocasional.reset();
            }
            int orden = 0;
            for (const RenglonGenerado& r : renglonesIva) {
                renIva.bind(1, static_cast<int64_t>(a));
                renIva.bind(2, fecha);
                renIva.bind(3, fecha);
                renIva.bind(4, U8(r.cuenta));
                renIva.bind(5, r.iva);
                renIva.bind(6, static_cast<int64_t>(r.debe));
                renIva.bind(7, static_cast<int64_t>(r.haber));
                renIva.bind(8, ++orden);
                renIva.exec();
                renIva.reset();
            }
            // Skips the ordinary entry below, so `rng` is not drawn from when VAT vouchers are
            // made.
            continue;
        }
        // Debit lines first, then credit lines that add up to the same total.
        const int debitos = n / 2;
        long long total = 0;
        for (int i = 0; i < debitos; ++i) {
            importes[static_cast<size_t>(i)] =
                static_cast<long long>(rng.bounded(1, 5000000)) * 100;
            total += importes[static_cast<size_t>(i)];
        }
        // Each credit takes an equal share of what is left and the last takes the rest, so integer
        // division loses nothing. With n = 5 and a total of 1000, the three credits are 1000 / 3 =
        // 333, 667 / 2 = 333 and 334. These shares need not be whole cents.
        long long resto = total;
        for (int i = debitos; i < n; ++i) {
            const long long parte = i + 1 < n ? resto / (n - i) : resto;
            importes[static_cast<size_t>(i)] = parte;
            resto -= parte;
        }
        cab.bind(1, static_cast<int64_t>(a));
        cab.bind(2, fecha);
        cab.bind(3, fecha);
        cab.bind(4, U8(QStringLiteral("Asiento generado %1").arg(a)));
        cab.bind(5, static_cast<int64_t>(a));
        cab.bind(6, static_cast<int64_t>(total));
        cab.bind(7, fecha);
        cab.bind(8, fecha);
        cab.exec();
        cab.reset();
        for (int i = 0; i < n; ++i) {
            // Drawn for each line independently, so an account can appear more than once in an
            // entry, even on both sides.
            const QString& cuenta =
                imputables[rng.bounded(static_cast<quint32>(imputables.size()))];
            ren.bind(1, static_cast<int64_t>(a));
            ren.bind(2, fecha);
            ren.bind(3, fecha);
            ren.bind(4, U8(cuenta));
            ren.bind(5, "Renglon");
            ren.bind(6, static_cast<int64_t>(i < debitos ? importes[static_cast<size_t>(i)] : 0));
            ren.bind(7, static_cast<int64_t>(i < debitos ? 0 : importes[static_cast<size_t>(i)]));
            ren.bind(8, static_cast<int64_t>(i + 1));
            ren.exec();
            ren.reset();
        }
    }
    db.Ejecutar(QStringLiteral(
        "INSERT INTO Monedas (Moneda1, Moneda2) SELECT 'Pesos', 'Dólares' WHERE NOT EXISTS "
        "(SELECT 1 FROM Monedas)"));
    // Must come before the calls below, since each opens its own transaction and SQLite does not
    // nest them. It also makes the chart and the base entries permanent whatever happens in the
    // optional parts.
    t.Confirmar();
    // Each further part is a transaction of its own.
    if (o.cuentasCorrientes) GenerarCuentasCorrientes(db, o);
    // Receipts are built from the 'RC' and 'OP' entries of the current accounts part, hence the
    // double condition. This must also precede GenerarContado: it rewrites the Numeros row with
    // zero cash counters, and would wipe the ones the cash part stores.
    if (o.cuentasCorrientes && o.recibosCtaCte) GenerarRecibos(db);
    if (o.comprobantesContado > 0) GenerarContado(db, o);
    if (o.ingresosBrutos) GenerarIngresosBrutos(db, o);
    if (o.unidadesYPrecios) {
        Transaccion u(db);
        // Covers all lines on postable kind 5 accounts, including those of the parts above, which
        // is why this block runs last. Units go from 1 to 50 and prices from 100 to 999, taken
        // from rowid so that no random draw is used.
        db.Ejecutar(QStringLiteral(
            "UPDATE AsiReng SET unidad = 1 + rowid % 50, PreUni = 100 + rowid % 900 WHERE Cuenta "
            "IN (SELECT Numero FROM PlanCuentas WHERE TipoCuenta = '5' AND IMPUTABLE = 0)"));
        // Turns averaging off for about half of these accounts. Skipping the two prefix digits
        // leaves the suffix: "150002" gives 2, which is even, so Promedia becomes 0, while
        // "150001" keeps the 1 set at insertion.
        db.Ejecutar(QStringLiteral(
            "UPDATE PlanCuentas SET Promedia = 0 WHERE TipoCuenta = '5' AND IMPUTABLE = 0 AND "
            "CAST(substr(Numero, 3) AS INTEGER) % 2 = 0"));
        // Adding rowid gives each line a different number of at least eight digits. Kinds 1 and 5
        // do not overlap, so this does not overwrite the units set above.
        db.Ejecutar(QStringLiteral(
            "UPDATE AsiReng SET unidad = 10000000 + rowid WHERE Cuenta IN (SELECT Numero FROM "
            "PlanCuentas WHERE Unidad = 'CHEQUE')"));
        u.Confirmar();
    }
}

namespace {

// A postable financial account, the disposal account of generated treasury rows: the first
// (`cual` 0), or the one after it (the first when there is none).
QString CuentaFinanciera(BaseDatos& db, int cual = 0) {
    // The order by Numero makes the choice repeatable, so GenerarRecibos with 0 and GenerarContado
    // with 1 get different accounts when two exist. A chart without kind 1 accounts gives an empty
    // string.
    const QString sql = QStringLiteral(
        "SELECT Numero FROM PlanCuentas WHERE IMPUTABLE = 0 AND TipoCuenta = '1' ORDER BY Numero "
        "LIMIT 1 OFFSET ?");
    const QVariant cuenta = db.Valor(sql, {cual});
    return cuenta.isValid() ? cuenta.toString() : db.Valor(sql, {0}).toString();
}

// The automatic voucher types of the treasury: "RC", "OP", "TR" (current account), "CC", "PC"
// (cash).
void TiposAutomaticos(BaseDatos& db) {
    // Receipts and cash vouchers both call this, so it must bear repetition: existing types are
    // ignored, and DefComp is emptied and refilled to keep a single row. The types 'RC' and 'OP'
    // themselves are inserted by GenerarCuentasCorrientes.
    db.Ejecutar(QStringLiteral(
        "INSERT OR IGNORE INTO TipoComp (Codigo, Nombre, CtaCte) VALUES ('TR', 'Transferencia', "
        "''), ('CC', 'Cobro contado', ''), ('PC', 'Pago contado', '')"));
    db.Ejecutar(QStringLiteral("DELETE FROM DefComp"));
    db.Ejecutar(
        QStringLiteral("INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES "
                       "('RC', 'OP', 'TR', 'CC', 'PC')"));
}

}  // namespace

// Derives the treasury records from entries already in AsiCabeza, in plain SQL and without random
// draws. TOper is 0 for collections and 1 for payments, and each has its own numbering: RC entries
// 501 and 503 become collections 1 and 2, and OP entry 502 becomes payment 1. It adds to FonCabeza
// without clearing it, so it is meant to run once per database.
void GenerarRecibos(BaseDatos& db) {
    Transaccion t(db);
    const QString financiera = CuentaFinanciera(db);
    TiposAutomaticos(db);
    db.Ejecutar(
        QStringLiteral("INSERT OR IGNORE INTO CenCos (Numero, Nombre, IMPUTABLE) VALUES "
                       "('V01', 'Ventas', 0), ('A01', 'Administración', 0)"));
    db.Ejecutar(
        QStringLiteral("INSERT OR IGNORE INTO CuentasFin (Numero, Nombre) VALUES ('F01', "
                       "'Cobranzas'), ('F02', 'Pagos')"));
    // Each generated collection and payment, numbered within its operation in entry order.
    db.Ejecutar(
        QStringLiteral(
            "INSERT INTO FonCabeza (Asiento, Carga, TOper, NumRec, Fecha, FComp, Detalle, "
            "cuentadisp, CuentaRet1, CuentaRet2, CuentaRet3, NUMRET, cuentadest, ImpDisp, "
            "ImpRet1, ImpRet2, ImpRet3, Moneda, CHEQUE, Banco, ImpCheque, IE) SELECT Asiento, "
            "Fecha, CASE TComp WHEN 'RC' THEN 0 ELSE 1 END, ROW_NUMBER() OVER (PARTITION BY TComp "
            "ORDER BY Asiento), Fecha, FComp, Detalle, ?1, '', '', '', 0, Cuenta, Monto, 0, 0, 0, "
            "0, '', '', Monto, CASE TComp WHEN 'RC' THEN 'I' ELSE 'E' END FROM AsiCabeza WHERE "
            "TComp IN ('RC', 'OP') ORDER BY Asiento"),
        {financiera});
    // Splits each receipt in two halves, one per cost centre, positive for collections and
    // negative for payments: a payment of 50000000 gives two rows of -25000000. The halves add up
    // exactly because the amounts from GenerarCuentasCorrientes are multiples of 10000. It reads
    // FonCabeza, so it must follow the insert above.
    for (const char* centro : {"V01", "A01"})
        db.Ejecutar(QStringLiteral("INSERT INTO FonFinan (Origen, Asiento, Fecha, FComp, TOper, "
                                   "NumRec, CenCos, CuentaFin, Moneda, Monto, CuentaDisp) SELECT "
                                   "0, Asiento, Fecha, FComp, TOper, NumRec, ?1, 'F01', '0', "
                                   "(CASE TOper WHEN 0 THEN 1 ELSE -1 END) * ImpDisp / 2, "
                                   "cuentadisp FROM FonCabeza ORDER BY Asiento"),
                    {QString::fromLatin1(centro)});
    // Leaves one row with the last numbers used. COALESCE gives 0 when an operation has no
    // receipts. The cash counters start at 0 and GenerarContado updates them later.
    db.Ejecutar(QStringLiteral("DELETE FROM Numeros"));
    db.Ejecutar(QStringLiteral(
        "INSERT INTO Numeros (ASIENTO, COBRO_CC, PAGO_CC, TRANS_CC, COBRO_CON, PAGO_CON, "
        "RETENCION) SELECT (SELECT MAX(Asiento) FROM AsiCabeza), (SELECT COALESCE(MAX(NumRec), "
        "0) FROM FonCabeza WHERE TOper = 0), (SELECT COALESCE(MAX(NumRec), 0) FROM FonCabeza "
        "WHERE TOper = 1), 0, 0, 0, 0"));
    t.Confirmar();
}

// Makes cash operations of one to five lines, where each line is an accounting entry of its own. A
// line writes a header, two or three entry lines, a FonMovCon row and an Ocasionales row, and the
// operation closes with one FonContado row. The operation is tied together by TOper and NumRec,
// and each of its movements points to its entry through Asiento.
void GenerarContado(BaseDatos& db, const OpcionesGenerador& o) {
    // Its own sequence, so everything else is the same with and without this part.
    QRandomGenerator rng(o.semilla + 2);
    Transaccion t(db);
    auto& sql = db.Sql();
    // The cash box: the financial account after the receipts' one.
    const std::string disposicion = U8(CuentaFinanciera(db, 1));
    TiposAutomaticos(db);
    // Income accounts (kind 4) for the collections, expense accounts (kind 5) for the payments.
    std::vector<QString> imputables;
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Numero FROM PlanCuentas WHERE IMPUTABLE = 0 ORDER BY Numero"));
        while (q.Siguiente()) imputables.push_back(q.Texto(0));
    }
    // DeTipo needs a non-empty list, so this check has to precede it. The return skips Confirmar,
    // so the voucher types written above are not confirmed.
    if (imputables.empty()) return;
    // Indexed by operation: position 0 for collections and 1 for payments, as `toper` below.
    const std::vector<QString> contrapartes[2] = {DeTipo(imputables, 4, 50),
                                                  DeTipo(imputables, 5, 50)};

    // ?1 serves as both entry and voucher number, and ?2 fills all the dates. Cuenta is empty and
    // Monto is 0: the amounts of a cash voucher are in its lines and in FonMovCon.
    SQLite::Statement cab(
        sql,
        "INSERT INTO AsiCabeza (Asiento, Carga, Modificado, CodCampo, Origen, Fecha, FComp, FVenc, "
        "Detalle, TComp, LComp, BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado) VALUES "
        "(?1, ?2, ?2, 'BENCH', 2, ?2, ?2, ?2, ?3, ?4, 'B', ?5, ?1, '', '', '', '', 0, 0)");
    SQLite::Statement ren(
        sql,
        "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, unidad, PreUni, "
        "CAMP, IVA, IB, Debe, Haber, Conciliado) VALUES (?1, ?2, ?2, ?2, ?3, ?4, 0, 0, '', ?5, "
        "'', ?6, ?7, 0)");
    SQLite::Statement mov(
        sql,
        "INSERT INTO FonMovCon (TOper, NumRec, Fecha, dd, CuentaDisp, CuentaGto, LComp, BComp, "
        "NComp, Camp, Grav, NE, NoGravEx, IVA, Total, RP, RetPer, Alicuota, Detalle, CuentaCon, "
        "NombreCon, NumDoc, Cheque, Asiento, Carga) VALUES (?1, ?2, ?3, ?3, ?4, ?5, 'B', ?6, ?7, "
        "'', ?8, ?9, ?10, 0, ?11, '', 0, -1, ?12, '', '', '', '', ?7, ?3)");
    SQLite::Statement ocasional(
        sql, "INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (?, '', '')");
    SQLite::Statement contado(sql,
                              "INSERT INTO FonContado (TOper, NumRec, Fecha, FComp, CuentaDisp) "
                              "VALUES (?1, ?2, ?3, ?3, ?4)");
    // Inserts one entry line with `importe` on the side `debe` selects and zero on the other. It
    // reuses the `ren` statement by reference, so all seven parameters are bound on each call.
    auto renglon = [&](long long asiento, const std::string& fecha, const std::string& cuenta,
                       const std::string& detalle, const char* iva, long long importe,
                       bool debe) {
        ren.bind(1, static_cast<int64_t>(asiento));
        ren.bind(2, fecha);
        ren.bind(3, cuenta);
        ren.bind(4, detalle);
        ren.bind(5, iva);
        ren.bind(6, static_cast<int64_t>(debe ? importe : 0));
        ren.bind(7, static_cast<int64_t>(debe ? 0 : importe));
        ren.exec();
        ren.reset();
    };

    const int dias = static_cast<int>(o.inicio.daysTo(o.fin)) + 1;
    // Holds the last number used, so it is incremented before each entry. Numbering therefore
    // continues after the entries of the earlier parts.
    long long asiento =
        db.Valor(QStringLiteral("SELECT COALESCE(MAX(Asiento), 0) FROM AsiCabeza")).toLongLong();
    long long numeros[2] = {0, 0};  // by operation: collections, payments
    for (int v = 0; v < o.comprobantesContado; ++v) {
        // One operation in three is a collection, and each kind counts separately: v = 0 and 3 are
        // collections 1 and 2, while v = 1, 2, 4 and 5 are payments 1 to 4.
        const int toper = v % 3 == 0 ? 0 : 1;
        const bool cobro = toper == 0;
        const long long numero = ++numeros[toper];
        const std::string fecha = U8(
            o.inicio
                .addDays(static_cast<qint64>((static_cast<long long>(v) * dias) /
                                             o.comprobantesContado))
                .toString(QStringLiteral("yyyy-MM-dd")));
        const int lineas = 1 + static_cast<int>(rng.bounded(5));
        for (int l = 0; l < lineas; ++l) {
            ++asiento;
            const auto& cuentas = contrapartes[toper];
            const std::string gasto = U8(cuentas[rng.bounded(static_cast<quint32>(cuentas.size()))]);
            const QString detalle = QStringLiteral("%1 contado %2")
                                        .arg(cobro ? QStringLiteral("Venta") : QStringLiteral("Gasto"))
                                        .arg(asiento);
            const long long grav = static_cast<long long>(rng.bounded(100, 2000000)) * 100;
            // With at most five lines, l % 3 == 2 holds just for the third, so only operations of
            // three lines or more have an exempt amount. The draw happens just in that case, so
            // altering the condition shifts all the later amounts.
            const long long exento = l % 3 == 2 ? static_cast<long long>(rng.bounded(100, 100000)) * 100 : 0;
            const long long total = grav + exento;
            cab.bind(1, static_cast<int64_t>(asiento));
            cab.bind(2, fecha);
            // Six digits, a dash and up to 23 characters fill 30, the same length `desc` is cut to
            // below. Operation 12 gives "000012-Venta contado " followed by the entry number.
            cab.bind(3, U8(QStringLiteral("%1-").arg(numero, 6, 10, QLatin1Char('0')) +
                           detalle.left(23)));
            cab.bind(4, cobro ? "CC" : "PC");
            cab.bind(5, 1 + v % 4);
            cab.exec();
            cab.reset();
            const std::string desc = U8(detalle.left(30));
            // The cash box takes the whole amount, on the debit side for collections and on the
            // credit side for payments. The counterpart lines take the opposite side with `grav`
            // and, when present, `exento`, so they add up to the same total.
            renglon(asiento, fecha, disposicion, desc, "", total, cobro);
            renglon(asiento, fecha, gasto, desc, "G", grav, !cobro);
            if (exento) renglon(asiento, fecha, gasto, desc, "E", exento, !cobro);
            mov.bind(1, toper);
            mov.bind(2, static_cast<int64_t>(numero));
            mov.bind(3, fecha);
            mov.bind(4, disposicion);
            mov.bind(5, gasto);
            mov.bind(6, 1 + v % 4);
            mov.bind(7, static_cast<int64_t>(asiento));
            mov.bind(8, static_cast<int64_t>(grav));
            mov.bind(9, exento ? "E" : "");
            mov.bind(10, static_cast<int64_t>(exento));
            mov.bind(11, static_cast<int64_t>(total));
            mov.bind(12, U8(detalle));
            mov.exec();
            mov.reset();
            // The header has no account, so each cash entry gets an occasional party, here with
            // empty name and CUIT.
            ocasional.bind(1, static_cast<int64_t>(asiento));
            ocasional.exec();
            ocasional.reset();
        }
        contado.bind(1, toper);
        contado.bind(2, static_cast<int64_t>(numero));
        contado.bind(3, fecha);
        contado.bind(4, disposicion);
        contado.exec();
        contado.reset();
    }
    // The update that follows would change nothing in an empty table, so a row of zeros is added
    // first. When GenerarRecibos has already stored its row, that row is kept, and its current
    // account counters survive because the update leaves them alone.
    if (!db.Valor(QStringLiteral("SELECT 1 FROM Numeros LIMIT 1")).isValid())
        db.Ejecutar(QStringLiteral(
            "INSERT INTO Numeros (ASIENTO, COBRO_CC, PAGO_CC, TRANS_CC, COBRO_CON, PAGO_CON, "
            "RETENCION) VALUES (0, 0, 0, 0, 0, 0, 0)"));
    db.Ejecutar(QStringLiteral("UPDATE Numeros SET ASIENTO = ?, COBRO_CON = ?, PAGO_CON = ?"),
                {asiento, numeros[0], numeros[1]});
    t.Confirmar();
}

// Creates the jurisdictions, rates and coefficients, then turns the even base entries into sales.
// With k as half the entry number, both jurisdictions are 1 + 7k modulo n, except that every tenth
// k uses 11k for JCom: entry 20 among 24 jurisdictions gets JProd 23 and JCom 15. The limit on
// Asiento keeps the current account and cash vouchers out.
void GenerarIngresosBrutos(BaseDatos& db, const OpcionesGenerador& o) {
    // At least two: the last jurisdiction is the first-year one, and the coefficients are shared
    // among the other n - 1, which is also a divisor.
    const int n = std::max(2, o.jurisdicciones);
    const int productos = std::max(1, o.productosPorJurisdiccion);
    Transaccion t(db);
    // Two digits with a leading zero, the same form as printf('%02d') in the update of AsiCabeza.
    // If they differed, the sales would name jurisdictions and products that do not exist.
    auto codigo = [](int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); };
    std::vector<QString> cuentas;
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Numero FROM PlanCuentas WHERE IMPUTABLE = 0 ORDER BY Numero "
                           "LIMIT ?"),
            {2 * n});
        while (q.Siguiente()) cuentas.push_back(q.Texto(0));
    }
    // Coefficients of four decimals adding up to 1 without the first-year jurisdiction.
    const long long parte = 10000 / (n - 1);
    for (int j = 1; j <= n; ++j) {
        const QString c = codigo(j);
        db.Ejecutar(QStringLiteral("INSERT INTO Provincias (Codigo, Nombre) VALUES (?, ?)"),
                    {c, QStringLiteral("Jurisdicción %1").arg(c)});
        // Rates cycle through 1, 1.75, 2.5, 3.25 and 4, so neighbouring products and jurisdictions
        // differ: jurisdiction 1 with product 1 gives 1 + 2 * 0.75 = 2.5.
        for (int p = 1; p <= productos; ++p)
            db.Ejecutar(QStringLiteral("INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, "
                                       "Alicuota) VALUES (?, ?, ?, ?)"),
                        {c, codigo(p), QStringLiteral("Producto %1").arg(codigo(p)),
                         1 + ((j + p) % 5) * 0.75});
        const bool primerAnio = j == n;
        // Worked in integers so that the sum is exact. With n = 4 the share is 10000 / 3 = 3333:
        // jurisdictions 1 and 2 get 3333, the third gets 10000 - 3333 * 2 = 3334, and the fourth,
        // in its first year, gets 10000 outside that sum.
        const long long diezmilesimos = primerAnio   ? 10000
                                        : j == n - 1 ? 10000 - parte * (n - 2)
                                                     : parte;
        const double coeficiente = static_cast<double>(diezmilesimos) / 10000;
        db.Ejecutar(QStringLiteral("INSERT INTO IB_COEF (Pcia, pa1, ANO1, pa2, ANO2) VALUES (?, "
                                   "?, ?, ?, ?)"),
                    {c, primerAnio ? 1 : 0, coeficiente, primerAnio ? 1 : 0, coeficiente});
        // Each jurisdiction takes two consecutive accounts, so none is shared. When the chart runs
        // out, the rest get no row: with 5 accounts, the third jurisdiction would need positions 4
        // and 5, and 5 is past the end.
        const size_t k = static_cast<size_t>(2 * (j - 1));
        if (k + 1 < cuentas.size())
            db.Ejecutar(QStringLiteral("INSERT INTO IB_Cuentas (Provincia, CUERET, CUESFAVOR) "
                                       "VALUES (?, ?, ?)"),
                        {c, cuentas[k], cuentas[k + 1]});
    }
    db.Ejecutar(QStringLiteral(
        "INSERT OR IGNORE INTO TipoComp (Codigo, Nombre) VALUES ('FV', 'Factura de venta'), "
        "('FC', 'Factura de compra')"));
    // A separate update because the insert above ignores types that the VAT or current account
    // parts have already created, and those need the right AfectaIB as well.
    db.Ejecutar(
        QStringLiteral("UPDATE TipoComp SET AfectaIB = CASE Codigo WHEN 'FV' THEN 'S' "
                       "ELSE 'N' END WHERE Codigo IN ('FV', 'FC')"));
    // Sales: every second generated entry, k its half.
    db.Ejecutar(
        QStringLiteral(
            "UPDATE AsiCabeza SET TComp = 'FV', JProd = printf('%02d', 1 + (Asiento / 2 * 7) % "
            "?1), JCom = printf('%02d', 1 + (Asiento / 2 * CASE WHEN Asiento / 2 % 10 = 0 THEN "
            "11 ELSE 7 END) % ?1), Prod = printf('%02d', 1 + (Asiento / 2 * 13) % ?2) WHERE "
            "Asiento % 2 = 0 AND Asiento <= ?3"),
        {n, productos, o.asientos});
    // Credit lines count with '+', except the last line of the sales whose half is a multiple of
    // 17, the first being entry 34. In an ordinary entry ORDEN runs from 1 to the line count with
    // debits first, so the last line is a credit.
    db.Ejecutar(
        QStringLiteral("UPDATE AsiReng SET IB = CASE WHEN ORDEN = ?1 AND Asiento / 2 % 17 = 0 THEN "
                       "'-' ELSE '+' END WHERE Haber > 0 AND Asiento % 2 = 0 AND Asiento <= ?2"),
        {std::max(2, o.renglonesPorAsiento), o.asientos});
    t.Confirmar();
}

// Makes invoices, carried vouchers and receipts for customers and suppliers, then applies the
// receipts. The steps depend on each other: invoices and carried vouchers are noted per account
// position, and the receipts then pick their targets from the lists of the same position.
void GenerarCuentasCorrientes(BaseDatos& db, const OpcionesGenerador& o) {
    // Its own sequence, so the entries above are the same with and without this part.
    QRandomGenerator rng(o.semilla + 1);
    Transaccion t(db);
    auto& sql = db.Sql();

    // Postable accounts of kind 3 (customers) and 2 (suppliers) of the generated chart.
    std::vector<std::string> clientes;
    std::vector<std::string> proveedores;
    {
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT Numero, TipoCuenta FROM PlanCuentas WHERE IMPUTABLE = 0 AND TipoCuenta IN "
            "('2', '3') ORDER BY Numero"));
        // Reads all the accounts but keeps at most cuentasPorLado on each side, the lowest numbers
        // first.
        while (q.Siguiente()) {
            auto& lado = q.Texto(1) == u"3" ? clientes : proveedores;
            if (static_cast<int>(lado.size()) < o.cuentasPorLado) lado.push_back(U8(q.Texto(0)));
        }
    }
    // Without both sides there is nothing to alternate, and `cuentas` below would be 0 and be used
    // as a divisor. A chart of fewer than 160 accounts has no summary "13", so it ends here
    // without customers.
    if (clientes.empty() || proveedores.empty()) return;
    for (const auto& c : clientes)
        db.Ejecutar(QStringLiteral("INSERT OR IGNORE INTO Deudores (Numero) VALUES (?)"),
                    {QString::fromStdString(c)});
    for (const auto& c : proveedores)
        db.Ejecutar(QStringLiteral("INSERT OR IGNORE INTO Proveedores (Numero) VALUES (?)"),
                    {QString::fromStdString(c)});
    db.Ejecutar(QStringLiteral(
        "INSERT OR IGNORE INTO TipoComp (Codigo, Nombre, CtaCte) VALUES ('FV', 'Factura de "
        "venta', '+'), ('FC', 'Factura de compra', '-'), ('RC', 'Recibo de cobro', '-'), ('OP', "
        "'Orden de pago', '+')"));

    // Accounts alternate: even positions customers, odd ones suppliers.
    const int cuentas = static_cast<int>(std::min(clientes.size(), proveedores.size())) * 2;
    // Maps any non-negative position to an account, wrapping around. With 3 customers and 5
    // suppliers there are 6 positions: 0 is the first customer, 1 the first supplier, and 7 wraps
    // to 1. The two extra suppliers get no vouchers.
    auto cuenta = [&](int i) -> const std::string& {
        const int k = i % cuentas;
        return k % 2 == 0 ? clientes[static_cast<size_t>(k / 2)]
                          : proveedores[static_cast<size_t>(k / 2)];
    };
    // First free entry number. Invoices take the numbers from here and receipts follow straight
    // after them, so both ranges stay contiguous.
    const long long primero =
        db.Valor(QStringLiteral("SELECT COALESCE(MAX(Asiento), 0) FROM AsiCabeza")).toLongLong() +
        1;
    const int dias = static_cast<int>(o.inicio.daysTo(o.fin)) + 1;

    SQLite::Statement cab(
        sql,
        "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, "
        "NComp, Cuenta, Monto, Pagado, Origen, Carga, Modificado, CodCampo) VALUES (?, ?, ?, ?, "
        "?, ?, 'A', 1, ?, ?, ?, 0, ?, ?, ?, 'BENCH')");
    SQLite::Statement ren(sql,
                          "INSERT INTO AsiReng (Asiento, Fecha, FComp, Cuenta, CuenDesc, Debe, "
                          "Haber, Conciliado, ORDEN) VALUES (?, ?, ?, ?, 'Cta. cte.', ?, ?, 0, ?)");
    // The first postable account that Plan creates, so it is in any chart that has one. A change
    // to the numbering in Plan must be carried over here.
    const std::string contrapartida = "100001";
    // Invoices of each account, by their position in the account order.
    std::vector<std::vector<long long>> facturasDe(static_cast<size_t>(cuentas));
    // Writes one balanced voucher of two lines for the account at position `i`. It draws the date
    // first and the amount second, and that order is part of what makes the data repeatable.
    // `cuentas` is even, so wrapping keeps the parity that tells customers from suppliers.
    auto voucher = [&](long long asiento, int i, bool factura) {
        const bool cliente = i % cuentas % 2 == 0;
        const std::string tipo = factura ? (cliente ? "FV" : "FC") : (cliente ? "RC" : "OP");
        const std::string fecha =
            U8(o.inicio.addDays(rng.bounded(dias)).toString(QStringLiteral("yyyy-MM-dd")));
        // Multiples of 10000, so GenerarRecibos can halve them without a remainder.
        const long long monto = static_cast<long long>(rng.bounded(1000, 500000)) * 10000;
        cab.bind(1, static_cast<int64_t>(asiento));
        cab.bind(2, fecha);
        cab.bind(3, fecha);
        cab.bind(4, fecha);
        cab.bind(5, U8(QStringLiteral("%1 generado %2")
                           .arg(factura ? QStringLiteral("Factura") : QStringLiteral("Recibo"))
                           .arg(asiento)));
        cab.bind(6, tipo);
        cab.bind(7, static_cast<int64_t>(asiento));
        cab.bind(8, cuenta(i));
        cab.bind(9, static_cast<int64_t>(monto));
        cab.bind(10, 1);
        cab.bind(11, fecha);
        cab.bind(12, fecha);
        cab.exec();
        cab.reset();
        // The party's side and the other side, balanced.
        const bool debe = cliente == factura;
        for (int r = 0; r < 2; ++r) {
            const bool enDebe = r == 0 ? debe : !debe;
            ren.bind(1, static_cast<int64_t>(asiento));
            ren.bind(2, fecha);
            ren.bind(3, fecha);
            ren.bind(4, r == 0 ? cuenta(i) : contrapartida);
            ren.bind(5, static_cast<int64_t>(enDebe ? monto : 0));
            ren.bind(6, static_cast<int64_t>(enDebe ? 0 : monto));
            ren.bind(7, r + 1);
            ren.exec();
            ren.reset();
        }
    };
    for (int i = 0; i < o.facturas; ++i) {
        const long long asiento = primero + i;
        voucher(asiento, i, true);
        facturasDe[static_cast<size_t>(i % cuentas)].push_back(asiento);
    }

    // Carried vouchers: each earlier year numbers its own from 1, so numbers repeat.
    // An odd count gives the first year the extra voucher, so every (Asiento, Ejercicio) key
    // is distinct.
    const int porEjercicio = std::max(1, (o.transportados + 1) / 2);
    // Holds number and year together, because the number alone does not identify a carried
    // voucher.
    std::vector<std::vector<std::pair<long long, int>>> transportadosDe(
        static_cast<size_t>(cuentas));
    {
        SQLite::Statement sp(
            sql,
            "INSERT INTO SaldosPend (Asiento, Ejercicio, Fecha, Cuenta, Detalle, TComp, LComp, "
            "BComp, NComp, Monto, PagadoOriginal, Pagado) VALUES (?, ?, '2024-12-31', ?, ?, ?, "
            "'A', 1, ?, ?, ?, 0)");
        for (int k = 0; k < o.transportados; ++k) {
            // With 5 carried vouchers, porEjercicio is 3: k = 0 to 2 are numbers 1 to 3 of the
            // first year, and k = 3 and 4 are numbers 1 and 2 of the second.
            const int ejercicio = kEjerciciosAnteriores[k / porEjercicio % 2];
            const long long asiento = k % porEjercicio + 1;
            const int i = k % cuentas;
            const long long monto = static_cast<long long>(rng.bounded(1000, 500000)) * 10000;
            sp.bind(1, static_cast<int64_t>(asiento));
            sp.bind(2, ejercicio);
            sp.bind(3, cuenta(i));
            sp.bind(4, U8(QStringLiteral("Saldo transportado %1").arg(asiento)));
            sp.bind(5, i % 2 == 0 ? "FV" : "FC");
            sp.bind(6, static_cast<int64_t>(asiento));
            sp.bind(7, static_cast<int64_t>(monto));
            // A quarter counts as already paid. The division is exact because the amount is a
            // multiple of 10000.
            sp.bind(8, static_cast<int64_t>(monto / 4));
            sp.exec();
            sp.reset();
            transportadosDe[static_cast<size_t>(i)].emplace_back(asiento, ejercicio);
        }
    }

    // Receipts, each applied to vouchers of its account; one application in sixty goes to a
    // carried voucher while the account has one.
    SQLite::Statement ap(
        sql, "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES (?, ?, ?, ?)");
    SQLite::Statement app(sql,
                          "INSERT INTO APLIC_ACTUALPEND (CUENTA, APLICANTE, APLICADO, EJERCICIO, "
                          "MONTO) VALUES (?, ?, ?, ?, ?)");
    const long long primerRecibo = primero + o.facturas;
    // Equal share per receipt, rounded down but at least one. The inner max avoids dividing by
    // zero when no receipts are asked for.
    const int porRecibo = std::max(1, o.aplicaciones / std::max(1, o.recibos));
    int hechas = 0;
    for (int r = 0; r < o.recibos; ++r) {
        const long long recibo = primerRecibo + r;
        voucher(recibo, r, false);
        const auto& propias = facturasDe[static_cast<size_t>(r % cuentas)];
        const auto& viejos = transportadosDe[static_cast<size_t>(r % cuentas)];
        // The last receipt takes what is still missing: 10 applications over 3 receipts are made
        // as 3, 3 and 4. `hechas` counts the applications really made, so those skipped for
        // accounts without invoices are also left to the last one.
        const int cuantas = r + 1 == o.recibos ? o.aplicaciones - hechas : porRecibo;
        for (int a = 0; a < cuantas && !propias.empty(); ++a, ++hechas) {
            const long long monto = static_cast<long long>(rng.bounded(100, 20000)) * 10000;
            // True at the 60th, 120th and so on, counted over all receipts. If the account has no
            // carried voucher at that moment, the application goes to one of its invoices instead,
            // and the turn is not made up later.
            if (hechas % 60 == 59 && !viejos.empty()) {
                const auto& [asiento, ejercicio] =
                    viejos[rng.bounded(static_cast<quint32>(viejos.size()))];
                app.bind(1, cuenta(r));
                app.bind(2, static_cast<int64_t>(recibo));
                app.bind(3, static_cast<int64_t>(asiento));
                app.bind(4, ejercicio);
                app.bind(5, static_cast<int64_t>(monto));
                app.exec();
                app.reset();
            } else {
                ap.bind(1, cuenta(r));
                ap.bind(2, static_cast<int64_t>(recibo));
                // Drawn with replacement, so a receipt can be applied more than once to the same
                // invoice. The invoice belongs to the same account as the receipt because both
                // lists use the same position.
                ap.bind(3, static_cast<int64_t>(
                               propias[rng.bounded(static_cast<quint32>(propias.size()))]));
                ap.bind(4, static_cast<int64_t>(monto));
                ap.exec();
                ap.reset();
            }
        }
    }
    t.Confirmar();
}
