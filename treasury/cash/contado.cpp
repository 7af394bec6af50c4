/*
 * Keeps the lines and allocations of a cash voucher in two work tables, where they are held
 * largely as text, and loads, totals, looks up and deletes the stored vouchers behind them.
 * CrearTablasTmpContado has to run before the functions that touch the work tables; after that a
 * voucher either starts as one blank line or is copied in from FonMovCon and FonFinan. Lines
 * travel as FilaContado in the column order of kCamposLinea, and totals are worked out again from
 * the text of their parts rather than taken from the stored total. Deletion goes straight to the
 * stored tables, after checking that no entry is reconciled.
 */
#include "contado.h"

#include "asientos.h"
#include "basedatos.h"
#include "formato.h"
#include "recibo.h"
#include "sentencia.h"

namespace {

// ITEM is never reused within a voucher: the allocations of a removed line must not pass to
// the line added after it.
const QString kColumnasLineas = QStringLiteral(
    "ITEM INTEGER PRIMARY KEY AUTOINCREMENT, NUEVO TEXT, BORRAR TEXT, DIA INTEGER, MES INTEGER, "
    "CuentaGto TEXT, Nombre TEXT, LComp TEXT, BComp TEXT, NComp TEXT, Camp TEXT, Grav TEXT, NE "
    "TEXT, NoGravEx TEXT, IVA TEXT, Total TEXT, RP TEXT, RetPer TEXT, Asiento INTEGER, Alicuota "
    "INTEGER, Detalle TEXT, CuentaCon TEXT, NombreCon TEXT, NumDoc TEXT, Cheque TEXT, "
    "Conciliado INTEGER, HuellaMov TEXT");
// The allocations' row key is the rowid: ITEM names the line the row belongs to.
const QString kColumnasFinanzas = QStringLiteral(
    "ITEM INTEGER, BORRAR TEXT, Asiento INTEGER, NumFin INTEGER, TOper INTEGER, NumRec "
    "INTEGER, CenCos TEXT, CuentaFin TEXT, Descrip1 TEXT, Descrip2 TEXT, Monto INTEGER, Moneda "
    "TEXT, TCambio REAL, Fecha TEXT, FComp TEXT, CuentaDisp TEXT, Importe TEXT");

// This order is a contract: Valores supplies its values in it, LineaLeida reads by position in it
// (after ITEM), and the INSERT and the full UPDATE list 26 parameters to match. A column added or
// moved here must change in all of them, or values land silently in the wrong column.
const QString kCamposLinea = QStringLiteral(
    "NUEVO, BORRAR, DIA, MES, CuentaGto, Nombre, LComp, BComp, NComp, Camp, Grav, NE, NoGravEx, "
    "IVA, Total, RP, RetPer, Asiento, Alicuota, Detalle, CuentaCon, NombreCon, NumDoc, Cheque, "
    "Conciliado, HuellaMov");

// Text that is no number is stored as NULL instead of 0, so a day or month left blank stays blank
// when it is read back. The cast drops any fraction.
QVariant Entero(const QString& texto) {
    const auto n = LeerNumero(texto.trimmed());
    return n ? QVariant(static_cast<long long>(*n)) : QVariant();
}

// Builds the 26 values in the order of kCamposLinea. ITEM is left out: the INSERT lets SQLite
// assign it, and GuardarLineaContado appends it as the last parameter.
Parametros Valores(const FilaContado& f) {
    Parametros p{f.nuevo,     f.borrar,    Entero(f.dia), Entero(f.mes), f.cuentaGto,
                 f.nombre,    f.lComp,     f.bComp,       f.nComp,       f.camp,
                 f.grav,      f.ne,        f.noGravEx,    f.iva,         f.total,
                 f.rp,        f.retPer,    f.asiento,     f.alicuota,    f.detalle,
                 f.cuentaCon, f.nombreCon, f.numDoc,      f.cheque,      f.conciliado};
    // An empty mark goes in as NULL, so a line that was never loaded from FonMovCon holds no value
    // here rather than an empty text.
    p.push_back(f.huellaMov.isEmpty() ? QVariant() : QVariant(f.huellaMov));
    return p;
}

// Pads with zeros on the left without ever cutting: 12 at width 4 gives "0012", and 12345 stays
// "12345". NULL gives an empty text, so a missing number is not shown as "0000".
QString Digitos(const QVariant& v, int ancho) {
    if (!v.isValid() || v.isNull()) return QString();
    return QStringLiteral("%1").arg(v.toLongLong(), ancho, 10, QLatin1Char('0'));
}

}  // namespace

// Built once and returned by reference, so callers may keep the reference. The last entry is an
// empty text, for no operation chosen.
const QStringList& TextosOperacionContado() {
    static const QStringList textos{QStringLiteral("C - Cobro"), QStringLiteral("P - Pago"),
                                    QString()};
    return textos;
}

// An operation that is neither of the two has no counter; ProponerNumeroContado then starts from 0
// instead of reading one.
std::optional<Contador> ContadorContado(int toper) {
    if (toper == kContadoCobro) return Contador::CobroContado;
    if (toper == kContadoPago) return Contador::PagoContado;
    return std::nullopt;
}

// The three parts are joined as they come, without padding: "A", "0001" and "00000012" give "A
// 0001-00000012".
QString MensajeLineaSinAsiento(const QString& lComp, const QString& bComp, const QString& nComp) {
    return QStringLiteral("AVISO: El movimiento ") + lComp + QLatin1Char(' ') + bComp +
           QLatin1Char('-') + nComp + QStringLiteral(" no tiene un asiento relacionado!");
}

QString MensajeMovimientoCambiado(const QString& lComp, const QString& bComp,
                                  const QString& nComp) {
    return QStringLiteral("Error: El movimiento ") + lComp + QLatin1Char(' ') + bComp +
           QLatin1Char('-') + nComp +
           QStringLiteral(
               " fue modificado desde otro puesto. Operación cancelada: se vuelve a cargar el "
               "comprobante como está grabado.");
}

QString MensajeIvaCerradoContado(const QString& fecha, const QString& desde, const QString& hasta) {
    return QStringLiteral(
               "Este movimiento afecta la fechas del I.V.A. Cerrado. No se puede "
               "registrar con la fecha ") +
           fecha + QStringLiteral("\rLas fechas del I.V.A. Cerrado van del ") + desde +
           QStringLiteral(" al ") + hasta;
}

// Returns 0 for a number that is blank, unreadable, zero or negative, so 0 means that there is no
// usable voucher number. "000120" gives 120.
long long CabeceraContado::Numero() const {
    const auto n = LeerNumero(numero.trimmed());
    return n && *n > 0 ? static_cast<long long>(*n) : 0;
}

// ---- Lines

Importe FilaContado::Monto(const QString& texto) const {
    // Unreadable or blank text counts as zero and raises no error, so the sums built on this never
    // fail on a half-typed amount.
    return LeerImporte(texto.trimmed()).value_or(Importe());
}

// With Grav 100, NoGravEx 10, IVA 21 and RetPer 5 the total is 136 when RP is "P", 126 when it is
// "R" and 131 with any other mark, where RetPer is ignored. The NE text takes no part in the sum.
Importe FilaContado::TotalCalculado() const {
    Importe t = Monto(grav) + Monto(noGravEx) + Monto(iva);
    const QString marca = rp.trimmed();
    if (marca == u"P") t += Monto(retPer);
    if (marca == u"R") t -= Monto(retPer);
    return t;
}

// A blank day or month counts as 1, so a line with both blank passes as 1 January of the given
// year. The year matters: 29/2 is accepted in 2024 and refused in 2023.
bool DiaDeLineaValido(const QString& dia, const QString& mes, int anio) {
    const bool sinDia = dia.trimmed().isEmpty();
    const bool sinMes = mes.trimmed().isEmpty();
    const double d = sinDia ? 1 : Val(dia);
    const double m = sinMes ? 1 : Val(mes);
    // Checked before the date is built, because the casts below would turn a day of 2.5 into 2 and
    // accept it.
    if (d != static_cast<int>(d) || m != static_cast<int>(m)) return false;
    return QDate(anio, static_cast<int>(m), static_cast<int>(d)).isValid();
}

// Day and month come from the voucher's date, or from `hoy` when that text is no valid date. The
// year is not kept in the line; the other fields keep FilaContado's defaults.
FilaContado LineaContadoEnBlanco(const QString& fechaComprobante, const QDate& hoy) {
    FilaContado f;
    QDate d = LeerFecha(fechaComprobante);
    if (!d.isValid()) d = hoy;
    f.dia = QString::number(d.day());
    f.mes = QString::number(d.month());
    return f;
}

// The lines' "##########,##0.00", which is the amount as shown everywhere.
QString TextoImporteLinea(const Importe& v) {
    return FormatoImporte(v);
}

void CrearTablasTmpContado(BaseDatos& db) {
    CrearTablaTrabajo(db, kTablaLineasContado, kColumnasLineas);
    CrearTablaTrabajo(db, kTablaFinanzasContado, kColumnasFinanzas);
}

// Leaves the work table with exactly one line, the blank one, and no allocations. Both deletes and
// the insert share a transaction, so a failure cannot leave the voucher without a line. The ITEM
// numbering goes on from where it was, since deleting rows does not restart AUTOINCREMENT.
void VaciarLineasContado(BaseDatos& db, const FilaContado& enBlanco) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.MovTmpContado"));
    // Often empty already (a voucher without allocations): with a condition SQLite deletes row
    // by row and leaves an empty table's page unwritten.
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.FinTmpContado WHERE rowid IS NOT NULL"));
    AgregarLineaContado(db, enBlanco);
    t.Confirmar();
}

namespace {

// ITEM leads the columns and so takes position 0, with kCamposLinea following from 1. Ordering by
// ITEM gives the lines in the order they were added.
const QString kLeerLineas =
    QStringLiteral("SELECT ITEM, %1 FROM temporal.MovTmpContado ORDER BY ITEM").arg(kCamposLinea);
// GuardarLineasContado binds these by number: BORRAR 1, DIA 2, MES 3, the six amount and mark
// texts 4 to 9, Asiento 10, ITEM 11. The columns not named here keep what the work table already
// holds.
const QString kGuardarLineas = QStringLiteral(
    "UPDATE temporal.MovTmpContado SET BORRAR = ?, DIA = ?, MES = ?, Grav = ?, NoGravEx = ?, IVA "
    "= ?, Total = ?, RP = ?, RetPer = ?, Asiento = ? WHERE ITEM = ?");
// Gives allocations with a missing or blank amount an explicit '0'; rows that already have an
// amount are not touched.
const QString kFinanzasEnCero = QStringLiteral(
    "UPDATE temporal.FinTmpContado SET Importe = '0' WHERE Importe IS NULL OR trim(Importe) = ''");

// A line from the columns of kLeerLineas, read as Consulta reads them.
template <class Texto, class Entero, class Nulo>
FilaContado LineaLeida(const Texto& texto, const Entero& entero, const Nulo& nulo) {
    FilaContado f;
    int i = 0;
    // Columns are taken strictly by position, so each read must stay in the order of kLeerLineas.
    // `i` moves on with every field, which is why a field cannot be skipped without advancing it.
    f.item = entero(i++);
    f.nuevo = texto(i++);
    // BORRAR is trimmed on reading; LineaContadoComoGuardada repeats this, so that a line in
    // memory compares equal to the same line read back.
    f.borrar = texto(i++).trimmed();
    f.dia = texto(i++);
    f.mes = texto(i++);
    f.cuentaGto = texto(i++);
    f.nombre = texto(i++);
    f.lComp = texto(i++);
    f.bComp = texto(i++);
    f.nComp = texto(i++);
    f.camp = texto(i++);
    f.grav = texto(i++);
    f.ne = texto(i++);
    f.noGravEx = texto(i++);
    f.iva = texto(i++);
    f.total = texto(i++);
    f.rp = texto(i++);
    f.retPer = texto(i++);
    // NULL becomes -1, the value that stands for a line without an entry. The index is advanced
    // separately because the column is looked at twice, once for NULL and once for its value.
    f.asiento = nulo(i) ? -1 : entero(i);
    ++i;
    f.alicuota = nulo(i) ? -1 : static_cast<int>(entero(i));
    ++i;
    f.detalle = texto(i++);
    f.cuentaCon = texto(i++);
    f.nombreCon = texto(i++);
    f.numDoc = texto(i++);
    f.cheque = texto(i++);
    f.conciliado = static_cast<int>(entero(i++));
    f.huellaMov = texto(i);
    return f;
}

// LineaLeida as FilasLeidas takes it.
constexpr auto kLinea = [](const auto& texto, const auto& entero, const auto& nulo) {
    // A function template cannot be passed on without fixing its types first; the generic lambda
    // leaves them to be deduced from the readers that FilasLeidas hands over.
    return LineaLeida(texto, entero, nulo);
};

}  // namespace

// Prepares the statement for this one reading; the overload below keeps it for later calls.
std::vector<FilaContado> LeerLineasContado(BaseDatos& db) {
    Consulta q = db.Preparar(kLeerLineas);
    return FilasLeidas<FilaContado>(q, kLinea);
}

std::vector<FilaContado> LeerLineasContado(BaseDatos& db,
                                           std::optional<SentenciaPreparada>& sentencia) {
    // `db` counts only at the first call, when the statement is prepared. Later calls run on the
    // connection it was prepared with, so a kept statement must not be carried over to another
    // one.
    if (!sentencia) sentencia.emplace(db, kLeerLineas);
    return FilasLeidas<FilaContado>(*sentencia, kLinea);
}

// Returns the ITEM that SQLite assigned. `f.item` is neither used nor updated, so a caller that
// wants to save the line later has to store the returned number in it.
long long AgregarLineaContado(BaseDatos& db, const FilaContado& f) {
    db.Ejecutar(QStringLiteral("INSERT INTO temporal.MovTmpContado (%1) VALUES (?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(kCamposLinea),
                Valores(f));
    return db.UltimoId();
}

// Rewrites the whole line found by `f.item`. If that ITEM is no longer in the table the UPDATE
// matches no row, and nothing is reported.
void GuardarLineaContado(BaseDatos& db, const FilaContado& f) {
    Parametros p = Valores(f);
    p.push_back(f.item);
    db.Ejecutar(QStringLiteral(
                    "UPDATE temporal.MovTmpContado SET NUEVO = ?, BORRAR = ?, DIA = ?, MES = ?, "
                    "CuentaGto = ?, Nombre = ?, LComp = ?, BComp = ?, NComp = ?, Camp = ?, Grav = "
                    "?, NE = ?, NoGravEx = ?, IVA = ?, Total = ?, RP = ?, RetPer = ?, Asiento = "
                    "?, Alicuota = ?, Detalle = ?, CuentaCon = ?, NombreCon = ?, NumDoc = ?, "
                    "Cheque = ?, Conciliado = ?, HuellaMov = ? WHERE ITEM = ?"),
                p);
}

// Writes back only the fields listed in kGuardarLineas, through a statement kept between calls. It
// opens no transaction: the lines and the allocations' update at the end form one unit only inside
// the caller's.
void GuardarLineasContado(BaseDatos& db, const std::vector<FilaContado>& lineas,
                          std::optional<SentenciaPreparada>& sentencia) {
    if (!sentencia) sentencia.emplace(db, kGuardarLineas);
    SentenciaPreparada& q = *sentencia;
    // The texts bound from buffers kept for all the lines (a line's are read at its step).
    std::string textos[7];
    for (const FilaContado& f : lineas) {
        // Buffer 0 holds the mark and 1 to 6 the amounts. Each text needs its own buffer, because
        // they are all read together at Ejecutar and a shared one would leave every parameter with
        // the last text.
        q.Texto(1, Utf8En(textos[0], f.borrar));
        int n = 2;
        for (const QString* t : {&f.dia, &f.mes}) {
            const QVariant v = Entero(*t);
            // A blank day or month is bound as NULL explicitly, so all eleven parameters are set
            // for each line and none depends on what the previous line bound.
            v.isValid() ? q.Entero(n, v.toLongLong()) : q.Nulo(n);
            ++n;
        }
        // `n` arrives here as 4, after the day and the month, and ends at 10, the position of
        // Asiento; `b` runs from 1 to 6 beside it.
        int b = 1;
        for (const QString* t : {&f.grav, &f.noGravEx, &f.iva, &f.total, &f.rp, &f.retPer})
            q.Texto(n++, Utf8En(textos[b++], *t));
        q.Entero(10, f.asiento);
        q.Entero(11, f.item);
        q.Ejecutar();
    }
    db.Ejecutar(kFinanzasEnCero);
}

// Gives the line as it would look after a save and a new reading, without touching the database: a
// day typed as "05" becomes "5", one that is no number becomes empty, and the mark is trimmed.
FilaContado LineaContadoComoGuardada(FilaContado f) {
    for (QString* t : {&f.dia, &f.mes}) {
        const QVariant n = Entero(*t);
        *t = n.isValid() ? QString::number(n.toLongLong()) : QString();
    }
    f.borrar = f.borrar.trimmed();
    return f;
}

// Removes the allocations tied to the line along with it, in one transaction, so none is left
// pointing at an ITEM that no longer exists. Allocations loaded from FonFinan carry ITEM -1 and
// are not reached by a real line's number.
void QuitarLineaContado(BaseDatos& db, long long item) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.FinTmpContado WHERE ITEM = ?"), {item});
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.MovTmpContado WHERE ITEM = ?"), {item});
    t.Confirmar();
}

// Adds up the lines not marked for deletion, computing each from its parts. The stored Total text
// is not read, so the result is right even before RecalcularTotalesLineas has refreshed it.
Importe TotalLineasContado(const std::vector<FilaContado>& lineas) {
    Importe total;
    for (const FilaContado& f : lineas)
        if (!f.Marcada()) total += f.TotalCalculado();
    return total;
}

Importe TotalIvaLineasContado(const std::vector<FilaContado>& lineas) {
    Importe total;
    for (const FilaContado& f : lineas)
        if (!f.Marcada()) total += f.Monto(f.iva);
    return total;
}

// Refreshes each unmarked line's total in memory and returns their sum. Lines marked for deletion
// keep their texts as they are and add nothing.
Importe RecalcularTotalesLineas(std::vector<FilaContado>& lineas) {
    Importe total;
    for (FilaContado& f : lineas) {
        if (f.Marcada()) continue;
        const QString marca = f.rp.trimmed();
        // With no valid mark the amount in RetPer has no sign to be applied with, so mark and
        // amount are both reset. TotalCalculado would ignore the amount anyway; clearing it keeps
        // the stored line consistent with its total.
        if (marca != u"P" && marca != u"R") {
            f.rp.clear();
            f.retPer = QStringLiteral("0");
        }
        const Importe linea = f.TotalCalculado();
        f.total = TextoImporteLinea(linea);
        total += linea;
    }
    return total;
}

// Reads the lines, recalculates them in memory and saves the unmarked ones in a transaction of its
// own, so the table never holds a mix of old and new totals.
Importe RecalcularTotalesContado(BaseDatos& db) {
    std::vector<FilaContado> lineas = LeerLineasContado(db);
    const Importe total = RecalcularTotalesLineas(lineas);
    Transaccion t(db, TipoTransaccion::Trabajo);
    for (const FilaContado& f : lineas)
        if (!f.Marcada()) GuardarLineaContado(db, f);
    t.Confirmar();
    return total;
}

// ---- Stored vouchers

std::optional<ComprobanteContado> LeerComprobanteContado(BaseDatos& db, int toper,
                                                         long long numero) {
    // Reads only the voucher's header. An empty result means that FonContado has no such voucher,
    // which says nothing about rows left in FonMovCon or FonFinan; HayFilasComprobanteContado
    // answers that.
    Consulta q = db.Preparar(QStringLiteral("SELECT Fecha, FComp, CuentaDisp FROM FonContado "
                                            "WHERE TOper = ? AND NumRec = ? LIMIT 1"),
                             {toper, numero});
    if (!q.Siguiente()) return std::nullopt;
    return ComprobanteContado{q.Fecha(0), q.Fecha(1), q.Texto(2)};
}

// Lists the accounts of the entry's rows whose Conciliado is 1, 2 or 3, in row order. An account
// on two such rows appears twice, and an empty list means that nothing in the entry is reconciled.
QStringList CuentasConciliadas(BaseDatos& db, long long asiento) {
    QStringList cuentas;
    Consulta q = db.Preparar(QStringLiteral("SELECT Cuenta FROM AsiReng WHERE Asiento = ? AND "
                                            "Conciliado BETWEEN 1 AND 3 ORDER BY rowid"),
                             {asiento});
    while (q.Siguiente()) cuentas << q.Texto(0);
    return cuentas;
}

// Replaces the work lines with the stored ones and returns the warnings to show. Everything is
// read and checked before the work table is emptied, so a failure while reading leaves the
// previous lines in place. The allocations are not touched here: CargarImputacionesFinancieras
// loads them.
QStringList CargarComprobanteContado(BaseDatos& db, int toper, long long numero,
                                     const FilaContado& enBlanco) {
    QStringList avisos;
    std::vector<FilaContado> filas;
    // The account name comes from a subquery rather than a join, so a line whose account is not in
    // PlanCuentas is still loaded, without a name. The positions 0 to 21 used below follow this
    // column list.
    Consulta q = db.Preparar(
        QStringLiteral(
            "SELECT m.dd, m.CuentaGto, (SELECT p.Nombre FROM PlanCuentas p WHERE p.Numero = "
            "trim(m.CuentaGto)), m.LComp, m.BComp, m.NComp, m.Camp, m.Grav, m.NE, m.NoGravEx, "
            "m.IVA, m.Total, m.RP, m.RetPer, m.Asiento, m.Alicuota, m.Detalle, m.CuentaCon, "
            "m.NombreCon, m.NumDoc, m.Cheque, %1 FROM FonMovCon m WHERE m.TOper = ? AND "
            "m.NumRec = ? ORDER BY m.rowid")
            .arg(kHuellaMovCon),
        {toper, numero});
    // Stored amounts are whole ten-thousandths: 1234500 stands for 123.45. NULL is loaded as zero.
    auto monto = [&](int i) {
        return Formato(Importe::DesdeDiezmilesimos(q.EsNulo(i) ? 0 : q.Entero(i)),
                       QStringLiteral("0.00"));
    };
    while (q.Siguiente()) {
        FilaContado f;
        f.nuevo = QStringLiteral("N");
        // Only day and month are kept, so the year of the stored date is lost here. A missing date
        // leaves both texts empty.
        const QDate dd = q.Fecha(0);
        f.dia = dd.isValid() ? QString::number(dd.day()) : QString();
        f.mes = dd.isValid() ? QString::number(dd.month()) : QString();
        f.cuentaGto = q.Texto(1).trimmed();
        f.nombre = q.Texto(2);
        f.lComp = q.Texto(3);
        f.bComp = Digitos(q.Valor(4), 4);
        f.nComp = Digitos(q.Valor(5), 8);
        f.camp = q.Texto(6);
        f.grav = monto(7);
        f.ne = q.Texto(8);
        f.noGravEx = monto(9);
        f.iva = monto(10);
        f.total = monto(11);
        f.rp = q.Texto(12);
        f.retPer = monto(13);
        f.asiento = q.EsNulo(14) ? -1 : q.Entero(14);
        // NULL becomes 0 here, whereas LineaLeida turns a NULL in the work table into -1.
        f.alicuota = q.EsNulo(15) ? 0 : static_cast<int>(q.Entero(15));
        f.detalle = q.Texto(16);
        f.cuentaCon = q.Texto(17);
        f.nombreCon = q.Texto(18);
        f.numDoc = q.Texto(19).isEmpty() ? kCuitVacioContado : q.Texto(19);
        f.cheque = q.Texto(20);
        // Taken from the stored row in the same query as the other fields, so it belongs to
        // exactly the values shown in this line.
        f.huellaMov = q.Texto(21);
        filas.push_back(std::move(f));
    }
    // A NULL entry has become -1 and brings the warning of a line without an entry. Entry 0 brings
    // no warning and no look-up, and only entries above 0 are checked for reconciled accounts,
    // each of which adds its own warning.
    for (FilaContado& f : filas) {
        if (f.asiento == -1) avisos << MensajeLineaSinAsiento(f.lComp, f.bComp, f.nComp);
        const QStringList cuentas =
            f.asiento > 0 ? CuentasConciliadas(db, f.asiento) : QStringList();
        for (const QString& c : cuentas) avisos << MensajeCuentaConciliada(c);
        f.conciliado = cuentas.isEmpty() ? 0 : 1;
    }
    Transaccion t(db, TipoTransaccion::Trabajo);
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.MovTmpContado"));
    // A voucher without stored lines gets the blank one, so the work table always has at least one
    // line to edit.
    if (filas.empty()) filas.push_back(enBlanco);
    for (const FilaContado& f : filas) AgregarLineaContado(db, f);
    t.Confirmar();
    // Runs after the commit because it opens its own transaction. It replaces the totals just
    // copied from FonMovCon with ones computed from the parts.
    RecalcularTotalesContado(db);
    return avisos;
}

// Replaces the work allocations with the voucher's rows of Origen 1. They get ITEM -1 because they
// come from FonFinan and not from a line of the work table, and NULL columns are filled with '', 0
// or -1. Monto keeps its sign, while Importe starts as its absolute value.
void CargarImputacionesFinancieras(BaseDatos& db, int toper, long long numero) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.FinTmpContado"));
    db.Ejecutar(
        QStringLiteral(
            "INSERT INTO temporal.FinTmpContado (ITEM, BORRAR, Asiento, NumFin, TOper, NumRec, "
            "CenCos, CuentaFin, Descrip1, Descrip2, Monto, Moneda, Fecha, FComp, CuentaDisp, "
            "Importe) SELECT -1, '', COALESCE(f.Asiento, -1), COALESCE(f.NumFin, -1), f.TOper, "
            "?1, COALESCE(f.CenCos, ''), COALESCE(f.CuentaFin, ''), COALESCE((SELECT c.Nombre "
            "FROM CenCos c WHERE c.Numero = trim(f.CenCos)), ''), COALESCE((SELECT x.Nombre FROM "
            "CuentasFin x WHERE x.Numero = trim(f.CuentaFin)), ''), COALESCE(f.Monto, 0), "
            "COALESCE(f.Moneda, ''), f.Fecha, f.FComp, COALESCE(f.CuentaDisp, ''), "
            "abs(COALESCE(f.Monto, 0)) FROM FonFinan f WHERE f.TOper = ?2 AND f.NumRec = ?1 AND "
            "f.Origen = 1 ORDER BY f.NumFin"),
        {numero, toper});
    // The amounts as text, without sign.
    Consulta q = db.Preparar(QStringLiteral("SELECT rowid, Importe FROM temporal.FinTmpContado"));
    // The amounts are gathered first and updated afterwards, so the table is not changed while it
    // is being read. A Monto of -1505000 reaches this point as 1505000 and is written as the text
    // for 150.50.
    std::vector<std::pair<long long, long long>> montos;
    while (q.Siguiente()) montos.emplace_back(q.Entero(0), q.Entero(1));
    for (const auto& [id, monto] : montos)
        db.Ejecutar(QStringLiteral("UPDATE temporal.FinTmpContado SET Importe = ? WHERE rowid = ?"),
                    {Formato(Importe::DesdeDiezmilesimos(monto), QStringLiteral("0.00")), id});
    t.Confirmar();
}

// Looks for lines or allocations without asking for a FonContado header, so it also finds rows
// whose header is missing.
bool HayFilasComprobanteContado(BaseDatos& db, int toper, long long numero) {
    return db
        .Valor(QStringLiteral("SELECT EXISTS (SELECT 1 FROM FonMovCon WHERE TOper = ?1 AND NumRec "
                              "= ?2) OR EXISTS (SELECT 1 FROM FonFinan WHERE TOper = ?1 AND "
                              "NumRec = ?2 AND Origen = 1)"),
               {toper, numero})
        .toBool();
}

// A negative counter is raised to 0 before the next number is worked out. This only proposes a
// number: the counter is read and not changed.
QString ProponerNumeroContado(BaseDatos& db, int toper) {
    const auto contador = ContadorContado(toper);
    const long long valor = contador ? std::max(LeerContador(db, *contador), 0LL) : 0;
    return NumeroReciboTexto(ProximoEnSeisDigitos(valor));
}

// The cheque must match the stored text exactly, spaces included. If several lines carry it, the
// earliest stored one is returned, as operation and voucher number.
std::optional<std::pair<int, long long>> BuscarChequeContado(BaseDatos& db, const QString& cheque) {
    Consulta q = db.Preparar(
        QStringLiteral(
            "SELECT TOper, NumRec FROM FonMovCon WHERE Cheque = ? ORDER BY rowid LIMIT 1"),
        {cheque});
    if (!q.Siguiente()) return std::nullopt;
    return std::make_pair(static_cast<int>(q.Entero(0)), q.Entero(1));
}

// Any operation other than kContadoPago lists those of TOPER 0. The detail comes from a single
// line of the voucher, with no order set for which one, so a voucher appears once however many
// lines it has.
QString SqlBuscarContado(int toper) {
    return QStringLiteral(
               "SELECT NUMREC AS NUMERO, (SELECT DETALLE FROM FONMOVCON WHERE FONMOVCON.NUMREC = "
               "FONCONTADO.NUMREC AND FONMOVCON.TOPER = FONCONTADO.TOPER LIMIT 1) AS DETALLE FROM "
               "FONCONTADO WHERE TOPER = %1 ORDER BY NUMREC")
        .arg(toper == kContadoPago ? 1 : 0);
}

// ---- Deletion

BorradoContado BorrarComprobanteContado(BaseDatos& db, int toper, long long numero,
                                        const std::vector<long long>& asientos) {
    // Opens no transaction, so the caller's has to cover it for the deletes to be undone together.
    // The entries to delete are those passed in plus those found on the stored lines; a number
    // present in both is harmless, as its second DELETE matches nothing.
    BorradoContado b;
    std::vector<long long> todos = asientos;
    Consulta q = db.Preparar(
        QStringLiteral(
            "SELECT Asiento FROM FonMovCon WHERE TOper = ? AND NumRec = ? AND Asiento > 0"),
        {toper, numero});
    while (q.Siguiente()) todos.push_back(q.Entero(0));
    // All entries are checked before the first DELETE, so a refusal for a reconciled account
    // leaves the voucher exactly as it was.
    for (long long a : todos)
        if (a > 0 && !CuentasConciliadas(db, a).isEmpty()) {
            b.resultado = BorradoContado::Conciliado;
            return b;
        }
    db.Ejecutar(QStringLiteral("DELETE FROM FonContado WHERE TOper = ? AND NumRec = ?"),
                {toper, numero});
    for (long long a : todos)
        if (a > 0) db.Ejecutar(QStringLiteral("DELETE FROM AsiCabeza WHERE Asiento = ?"), {a});
    // Lines and allocations the entry cascade did not reach (no entry, or entry 0 or -1).
    db.Ejecutar(QStringLiteral("DELETE FROM FonMovCon WHERE TOper = ? AND NumRec = ?"),
                {toper, numero});
    db.Ejecutar(
        QStringLiteral("DELETE FROM FonFinan WHERE Origen = 1 AND TOper = ? AND NumRec = ?"),
        {toper, numero});
    // Comes last because the numbers must be worked out from what remains after the deletes.
    RecalcularNumeros(db, kRecalculoContado);
    return b;
}

// ---- Accounts

std::optional<CuentaContado> LeerCuentaContado(BaseDatos& db, const QString& numero) {
    // The given number is trimmed but the stored one is not, so the look-up matches only accounts
    // stored without spaces around them.
    Consulta q = db.Preparar(QStringLiteral("SELECT Numero, Nombre, IMPUTABLE, TipoCuenta FROM "
                                            "PlanCuentas WHERE Numero = ?"),
                             {numero.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    CuentaContado c;
    c.numero = q.Texto(0);
    c.nombre = q.Texto(1);
    c.imputable = static_cast<int>(q.Entero(2));
    // Kept apart because the text below is empty both for a NULL type and for a blank one.
    c.tipoNulo = q.EsNulo(3);
    c.tipoCuenta = q.Texto(3).trimmed();
    return c;
}

// An account is occasional when it is in neither Proveedores nor Deudores. The queries select the
// constant 1, so a row found always gives a valid value, whatever its columns hold.
bool EsCuentaOcasional(BaseDatos& db, const QString& cuenta) {
    const QString n = cuenta.trimmed();
    return !db.Valor(QStringLiteral("SELECT 1 FROM Proveedores WHERE Numero = ?"), {n}).isValid() &&
           !db.Valor(QStringLiteral("SELECT 1 FROM Deudores WHERE Numero = ?"), {n}).isValid();
}

// No value means that the account is in neither table; an account found with a blank CUIT gives
// kCuitVacioContado instead. Both tables are always read, and for an account present in both the
// one from Deudores is returned.
std::optional<QString> CuitDeContraparte(BaseDatos& db, const QString& cuenta) {
    const QString n = cuenta.trimmed();
    std::optional<QString> cuit;
    for (const char* tabla : {"Proveedores", "Deudores"}) {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT CUIT FROM %1 WHERE Numero = ?").arg(QString::fromLatin1(tabla)),
            {n});
        if (!q.Siguiente()) continue;
        const QString c = q.Texto(0);
        cuit = c.trimmed().isEmpty() ? kCuitVacioContado : c;
    }
    return cuit;
}

// Gives the pairs in line order, repeats included, and with the lines marked for deletion among
// them. A NULL name is left out as well as a blank one, since comparing NULL is not true in SQL.
std::vector<std::pair<QString, QString>> NombresDeLineas(BaseDatos& db) {
    std::vector<std::pair<QString, QString>> nombres;
    Consulta q =
        db.Preparar(QStringLiteral("SELECT CuentaCon, NombreCon FROM "
                                   "temporal.MovTmpContado WHERE trim(NombreCon) <> '' "
                                   "ORDER BY ITEM"));
    while (q.Siguiente()) nombres.emplace_back(q.Texto(0), q.Texto(1));
    return nombres;
}
