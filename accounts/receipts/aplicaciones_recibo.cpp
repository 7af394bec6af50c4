/*
 * Moves the vouchers a receipt is applied to between the database and a work table where they are
 * edited, and writes them back. CargarPendientesCtaCte fills that table from the saved
 * applications, and GrabarAplicacionesRecibo checks the edited rows, removes old applications,
 * inserts new ones and has the paid balances recomposed, in that order. Current-year vouchers use
 * AsiCabeza and APLIC_ACTUAL; carried ones use SaldosPend and APLIC_ACTUALPEND, and their rows
 * have "S" in saldPend. The database holds amounts as whole ten-thousandths, while the grid holds
 * them as decimal-comma texts, except Pago. A second work table keeps the rows of an account that
 * was replaced, so that a save can remove their applications.
 */
#include "aplicaciones_recibo.h"

#include <array>
#include <set>
#include <span>
#include <tuple>

#include "basedatos.h"
#include "formato.h"
#include "recibo.h"
#include "recomposicion.h"
#include "sentencias_recibo.h"

namespace {

// ITEM is SQLite's own row key, so an insert that leaves it out gets a number assigned, which
// AgregarFilaCtaCte returns. Pago is the one amount kept as an integer, in ten-thousandths.
const QString kColumnasTabla = QStringLiteral(
    "ITEM INTEGER PRIMARY KEY, BORRAR TEXT, Asiento INTEGER, Ejercicio INTEGER, TComp TEXT, "
    "LComp TEXT, BComp TEXT, NComp TEXT, Detalle TEXT, Monto TEXT, Pendiente TEXT, Importe TEXT, "
    "Pago INTEGER, SaldPend TEXT, Marca TEXT");
// FilaLeida reads these columns by position, 0 to 14. A change of order here must be repeated
// there and in the shorter SELECT that a save uses.
const QString kColumnas = QStringLiteral(
    "ITEM, BORRAR, Asiento, Ejercicio, TComp, LComp, BComp, NComp, Detalle, Monto, Pendiente, "
    "Importe, Pago, SaldPend, Marca");

// Empty or unreadable text counts as zero, and a save takes a new row of zero as applying nothing.
Importe ImporteTexto(const QString& texto) {
    return LeerImporte(texto.trimmed()).value_or(Importe());
}

// Amounts in the work table: two decimals, decimal comma, no grouping.
QString Texto(const Importe& v) {
    return FormatoImporteSinMiles(v);
}

// A saved application's amount exactly as stored ("33,335"): a save of the unchanged receipt
// writes back what it read.
QString TextoExacto(const Importe& v) {
    return Formato(v, QString());
}

// Halves go away from zero: 33,335 becomes 33,34 and -33,335 becomes -33,34. Controlar compares
// amounts in this form, so a difference beyond the cents that rounds away does not refuse a row.
Importe Centavos(const Importe& v) {
    return v.Redondear(2, Redondeo::MitadLejosDeCero);
}

// Pads but never cuts: with `cifras` 4, 37 gives "0037" and 12345 stays "12345". A null gives an
// empty text, which keeps it apart from a stored 0, shown as "0000".
QString Digitos(const Consulta& q, int i, int cifras) {
    if (q.EsNulo(i)) return QString();
    const long long n = q.Entero(i);
    if (n < 0) return QStringLiteral("%1").arg(n, cifras, 10, QLatin1Char('0'));
    // The digits with zeros on the left up to `cifras`, as that pattern writes them.
    char t[24];
    // Digits are written from the end of the buffer backwards, and 24 places are enough for any
    // 64-bit number. The test `k == sizeof t` forces one turn of the loop, without which 0 would
    // produce no digit of its own.
    int k = sizeof t;
    for (unsigned long long a = static_cast<unsigned long long>(n); a > 0 || k == sizeof t; a /= 10)
        t[--k] = static_cast<char>('0' + a % 10);
    while (static_cast<int>(sizeof t) - k < cifras && k > 0) t[--k] = '0';
    return QString::fromLatin1(t + k, static_cast<qsizetype>(sizeof t) - k);
}

Importe Columna(const Consulta& q, int i) {
    return Importe::DesdeDiezmilesimos(q.EsNulo(i) ? 0 : q.Entero(i));
}

// A voucher read from AsiCabeza or SaldosPend: Asiento, TComp, LComp, BComp, NComp, Detalle,
// Monto and what has been applied to it, in these columns from `desde`.
FilaCtaCte FilaDeComprobante(const Consulta& q, int desde) {
    // The year and the origin mark are not set here; a caller reading a carried voucher has to
    // fill in both.
    FilaCtaCte f;
    f.asiento = q.Entero(desde);
    f.tComp = q.Texto(desde + 1).trimmed();
    f.lComp = q.Texto(desde + 2).trimmed();
    f.bComp = Digitos(q, desde + 3, 4);
    f.nComp = Digitos(q, desde + 4, 8);
    f.detalle = q.Texto(desde + 5);
    const Importe monto = Columna(q, desde + 6);
    f.monto = Texto(monto);
    // With an amount of 1000,00 and 400,00 applied, the row shows "600,00". What the receipt being
    // edited has already applied is part of those 400,00, which is why Controlar adds it back.
    f.pendiente = Texto(monto - Columna(q, desde + 7));
    return f;
}

// A row's values as the work table's columns take them, and the row's key after them (for an
// update).
constexpr size_t kValoresCtaCte = 14;
// The order must match the placeholders of both the INSERT and the UPDATE below. The insert takes
// the first 14 values; the update takes all 15, the last one for its WHERE.
std::array<ValorFila, kValoresCtaCte + 1> Valores(const FilaCtaCte& f) {
    return {f.borrar,   f.asiento, f.ejercicio, f.tComp,     f.lComp,   f.bComp,
            f.nComp,    f.detalle, f.monto,     f.pendiente, f.importe, f.pago.Diezmilesimos(),
            f.saldPend, f.marca,   f.item};
}

}  // namespace

QString MensajeImputacionHecha(long long asiento) {
    return QStringLiteral("Ya hay hecha una imputación para el asiento ") +
           QString::number(asiento) + QStringLiteral(" en este comprobante");
}

Importe FilaCtaCte::Monto() const {
    return ImporteTexto(monto);
}

Importe FilaCtaCte::Pendiente() const {
    return ImporteTexto(pendiente);
}

Importe FilaCtaCte::ImporteAplicado() const {
    return ImporteTexto(importe);
}

bool FilaCtaCte::MismoComprobante(const FilaCtaCte& otra) const {
    return ::MismoComprobante(Referencia(), otra.Referencia());
}

FilaCtaCte FilaCtaCteEnBlanco() {
    return FilaCtaCte{};
}

// Both tables have the same columns, so that CopiarAplicacionesCtaCte can pass rows from one to
// the other unchanged.
void CrearTablasCtaCte(BaseDatos& db) {
    CrearTablaTrabajo(db, kTablaCtaCte, kColumnasTabla);
    CrearTablaTrabajo(db, kTablaCtaCteReemplazada, kColumnasTabla);
}

// Leaves exactly one row, blank but for its Asiento, inside the caller's transaction. The caller
// confirms it.
void ReiniciarCtaCte(Transaccion& t, long long asientoBlanco) {
    BaseDatos& db = t.Db();
    static const QString kVaciar = QStringLiteral("DELETE FROM temporal.%1").arg(kTablaCtaCte);
    db.Ejecutar(kVaciar);
    FilaCtaCte f = FilaCtaCteEnBlanco();
    f.asiento = asientoBlanco;
    AgregarFilaCtaCte(db, f);
}

// For callers without a transaction of their own: the emptying and the new blank row are confirmed
// together, so the table is not left with no row between the two.
void ReiniciarCtaCte(BaseDatos& db, long long asientoBlanco) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    ReiniciarCtaCte(t, asientoBlanco);
    t.Confirmar();
}

void VaciarCtaCteReemplazada(BaseDatos& db) {
    // Nearly always empty already: with a condition SQLite deletes row by row and leaves an
    // empty table's page unwritten (a DELETE without one writes the page even then).
    static const QString kVaciar = QStringLiteral("DELETE FROM temporal.%1 WHERE ITEM IS NOT NULL")
                                       .arg(kTablaCtaCteReemplazada);
    db.Ejecutar(kVaciar);
}

namespace {

// A work table's row read through the column readers given (as Consulta reads them).
template <typename Texto, typename Entero, typename Nulo>
FilaCtaCte FilaLeida(const Texto& texto, const Entero& entero, const Nulo& esNulo) {
    FilaCtaCte f;
    f.item = entero(0);
    f.borrar = texto(1).trimmed();
    f.asiento = esNulo(2) ? -1 : entero(2);
    // A null year becomes -1, and the statements on carried vouchers take a negative year as
    // "whatever the year" through their `? < 0 OR` condition.
    f.ejercicio = esNulo(3) ? -1 : entero(3);
    f.tComp = texto(4);
    f.lComp = texto(5);
    f.bComp = texto(6);
    f.nComp = texto(7);
    f.detalle = texto(8);
    f.monto = texto(9);
    f.pendiente = texto(10);
    f.importe = texto(11);
    f.pago = Importe::DesdeDiezmilesimos(esNulo(12) ? 0 : entero(12));
    // A row without an origin mark is a current-year one.
    f.saldPend = texto(13).trimmed() == u"S" ? QStringLiteral("S") : QStringLiteral("N");
    f.marca = texto(14).trimmed();
    return f;
}

// FilaLeida as FilasLeidas takes it.
constexpr auto kFila = [](const auto& texto, const auto& entero, const auto& esNulo) {
    return FilaLeida(texto, entero, esNulo);
};

const QString& SqlLeerFilas(const QString& tabla) {
    // Built once: every save reads the grid.
    static const QString kLeer =
        QStringLiteral("SELECT %1 FROM temporal.%2 ORDER BY ITEM").arg(kColumnas, kTablaCtaCte);
    static const QString kLeerReemplazada =
        QStringLiteral("SELECT %1 FROM temporal.%2 ORDER BY ITEM")
            .arg(kColumnas, kTablaCtaCteReemplazada);
    // Every name other than kTablaCtaCteReemplazada reads the main work table; no other table can
    // be reached through this function.
    return tabla == kTablaCtaCteReemplazada ? kLeerReemplazada : kLeer;
}

}  // namespace

std::vector<FilaCtaCte> LeerFilasCtaCte(BaseDatos& db, const QString& tabla) {
    Consulta q = db.Preparar(SqlLeerFilas(tabla));
    return FilasLeidas<FilaCtaCte>(q, kFila);
}

std::vector<FilaCtaCte> LeerFilasCtaCte(BaseDatos& db, SentenciasRecibo& s) {
    // The columns a save uses; the voucher's letter, branch, description and pending amount,
    // shown by the grid only, are read as empty texts.
    static const QString kLeerGrabar =
        QStringLiteral(
            "SELECT ITEM, BORRAR, Asiento, Ejercicio, TComp, '', '', NComp, '', Monto, "
            "'', Importe, Pago, SaldPend, Marca FROM temporal.%1 ORDER BY ITEM")
            .arg(kTablaCtaCte);
    // The empty texts hold the places of the columns left out, so kFila still finds Importe at
    // position 11. Rows read this way must not go to GuardarFilaCtaCte, which would blank the
    // letter, branch, description and pending amount.
    SentenciaPreparada& q = s.Sentencia(db, SentenciasRecibo::FilasCtaCte, kLeerGrabar);
    return FilasLeidas<FilaCtaCte>(q, kFila);
}

long long AgregarFilaCtaCte(BaseDatos& db, const FilaCtaCte& f) {
    // Built once: a grid's every row goes through it.
    static const QString kSql =
        QStringLiteral(
            "INSERT INTO temporal.%1 (BORRAR, Asiento, Ejercicio, TComp, LComp, BComp, "
            "NComp, Detalle, Monto, Pendiente, Importe, Pago, SaldPend, Marca) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(kTablaCtaCte);
    const auto valores = Valores(f);
    // The key is left out so that SQLite assigns it; whatever f.item holds is ignored.
    db.EjecutarFila(kSql, std::span(valores).first(kValoresCtaCte));
    return db.UltimoId();
}

// Rewrites the whole row found by f.item, so `f` must carry every column's current value. If no
// row has that key, nothing changes.
void GuardarFilaCtaCte(BaseDatos& db, const FilaCtaCte& f) {
    db.EjecutarFila(QStringLiteral("UPDATE temporal.%1 SET BORRAR = ?, Asiento = ?, Ejercicio = ?, "
                                   "TComp = ?, LComp = ?, BComp = ?, NComp = ?, Detalle = ?, "
                                   "Monto = ?, Pendiente = ?, Importe = ?, Pago = ?, SaldPend = ?, "
                                   "Marca = ? WHERE ITEM = ?")
                        .arg(kTablaCtaCte),
                    Valores(f));
}

void QuitarFilaCtaCte(BaseDatos& db, long long item) {
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.%1 WHERE ITEM = ?").arg(kTablaCtaCte), {item});
}

// ITEM is not copied, so the rows are added after those already in the second table, with new keys
// and in the same order. A second call without VaciarCtaCteReemplazada between them adds to the
// first one's rows.
void CopiarAplicacionesCtaCte(BaseDatos& db) {
    db.Ejecutar(QStringLiteral("INSERT INTO temporal.%1 (BORRAR, Asiento, Ejercicio, TComp, "
                               "LComp, BComp, NComp, Detalle, Monto, Pendiente, Importe, Pago, "
                               "SaldPend, Marca) SELECT BORRAR, Asiento, Ejercicio, TComp, LComp, "
                               "BComp, NComp, Detalle, Monto, Pendiente, Importe, Pago, SaldPend, "
                               "Marca FROM temporal.%2 ORDER BY ITEM")
                    .arg(kTablaCtaCteReemplazada, kTablaCtaCte));
}

// Rows for which Marcada() holds do not count: with 100,00 unmarked and 50,00 marked the total is
// 100,00.
Importe TotalAplicaciones(const std::vector<FilaCtaCte>& filas) {
    Importe total;
    for (const FilaCtaCte& f : filas)
        if (!f.Marcada()) total += f.ImporteAplicado();
    return total;
}

// ---- Reading

void CargarPendientesCtaCte(BaseDatos& db, const QString& cuenta, long long aplicante) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CargarPendientesCtaCte(t, cuenta, aplicante);
    t.Confirmar();
}

// Replaces the work table's contents, first with the current-year applications and then with the
// carried ones. An applicant of 0 or less, or a blank account, reads nothing and leaves one blank
// row.
void CargarPendientesCtaCte(Transaccion& tr, const QString& cuenta, long long aplicante) {
    BaseDatos& db = tr.Db();
    const QString c = cuenta.trimmed();
    std::vector<FilaCtaCte> filas;
    if (aplicante > 0 && !c.isEmpty()) {
        Consulta q = db.Preparar(
            QStringLiteral(
                "SELECT a.MONTO, c.Asiento, c.TComp, c.LComp, c.BComp, c.NComp, c.Detalle, "
                "c.Monto, c.Pagado FROM APLIC_ACTUAL a JOIN AsiCabeza c ON c.Asiento = "
                "a.APLICADO WHERE a.APLICANTE = ?1 AND trim(a.CUENTA) = ?2 AND trim(c.Cuenta) = "
                "?2 ORDER BY a.rowid"),
            {aplicante, c});
        while (q.Siguiente()) {
            // Column 0 is the amount of the application itself, so the voucher's eight columns
            // start at 1.
            FilaCtaCte f = FilaDeComprobante(q, 1);
            f.pago = Columna(q, 0);
            f.importe = TextoExacto(f.pago);
            f.marca = kMarcaX;
            filas.push_back(std::move(f));
        }
        // The carried voucher of the year the application names.
        Consulta t = db.Preparar(
            QStringLiteral(
                "SELECT p.MONTO, s.Asiento, s.TComp, s.LComp, s.BComp, s.NComp, s.Detalle, "
                "s.Monto, s.Pagado + s.PagadoOriginal, s.Ejercicio FROM APLIC_ACTUALPEND p JOIN "
                "SaldosPend s ON s.Asiento = p.APLICADO AND s.Ejercicio = p.EJERCICIO WHERE "
                "p.APLICANTE = ?1 AND trim(p.CUENTA) = ?2 AND trim(s.Cuenta) = ?2 ORDER BY "
                "p.rowid"),
            {aplicante, c});
        while (t.Siguiente()) {
            FilaCtaCte f = FilaDeComprobante(t, 1);
            // The entry number alone does not identify a carried voucher, since the same number
            // can exist in several years. The year read here later limits the deletion to the
            // right application.
            f.ejercicio = t.Entero(9);
            f.saldPend = QStringLiteral("S");
            f.pago = Columna(t, 0);
            f.importe = TextoExacto(f.pago);
            f.marca = kMarcaX;
            filas.push_back(std::move(f));
        }
    }
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.%1").arg(kTablaCtaCte));
    // The grid keeps at least one row to type in, even when the receipt applies to nothing.
    if (filas.empty()) filas.push_back(FilaCtaCteEnBlanco());
    for (const FilaCtaCte& f : filas) AgregarFilaCtaCte(db, f);
}

// Gives nothing for a blank account, a number of 0 or less, or a voucher that belongs to another
// account. The year matters only for carried vouchers; a negative one takes the lowest year that
// has the entry.
std::optional<FilaCtaCte> LeerComprobanteCtaCte(BaseDatos& db, const QString& cuenta,
                                                long long asiento, bool transportado,
                                                long long ejercicio) {
    const QString c = cuenta.trimmed();
    if (c.isEmpty() || asiento <= 0) return std::nullopt;
    if (!transportado) {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Asiento, TComp, LComp, BComp, NComp, Detalle, Monto, Pagado "
                           "FROM AsiCabeza WHERE Asiento = ? AND trim(Cuenta) = ?"),
            {asiento, c});
        if (!q.Siguiente()) return std::nullopt;
        return FilaDeComprobante(q, 0);
    }
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Asiento, TComp, LComp, BComp, NComp, Detalle, Monto, Pagado + "
                       "PagadoOriginal, Ejercicio FROM SaldosPend WHERE Asiento = ?1 AND "
                       "trim(Cuenta) = ?2 AND (?3 < 0 OR Ejercicio = ?3) ORDER BY Ejercicio "
                       "LIMIT 1"),
        {asiento, c, ejercicio});
    if (!q.Siguiente()) return std::nullopt;
    FilaCtaCte f = FilaDeComprobante(q, 0);
    // The year found, not the one asked for: after a search with a negative year the row still
    // names one definite voucher.
    f.ejercicio = q.Entero(8);
    f.saldPend = QStringLiteral("S");
    return f;
}

// ---- Writing

namespace {

// Each row's amount applied, read once from its text for the whole save.
std::vector<Importe> ImportesAplicados(const std::vector<FilaCtaCte>& filas) {
    std::vector<Importe> r;
    r.reserve(filas.size());
    for (const FilaCtaCte& f : filas) r.push_back(f.ImporteAplicado());
    return r;
}

// Writes nothing and returns the first refusal. Repeated vouchers are sought over all the rows
// before any pending amount is compared, so a repetition is reported even when an earlier row
// exceeds its pending amount.
std::optional<RechazoAplicacion> Controlar(BaseDatos& db, long long aplicante,
                                           const QString& cuenta,
                                           const std::vector<FilaCtaCte>& filas,
                                           const std::vector<Importe>& aplicados,
                                           SentenciasRecibo& s) {
    const QString c = cuenta.trimmed();
    TextosRecibo textos;
    const std::string_view cuentaSql = textos(c);
    // One row per voucher among the rows that stay.
    for (size_t i = 0; i < filas.size(); ++i) {
        // Each row is compared only with those before it, so a pair is met once and the refusal
        // names the later row. Marked rows are passed over on both sides: a voucher whose saved
        // row is marked can be entered again on a new row.
        const FilaCtaCte& a = filas[i];
        if (a.SinComprobante() || a.Marcada()) continue;
        for (size_t j = 0; j < i; ++j)
            if (!filas[j].Marcada() && filas[j].MismoComprobante(a))
                return RechazoAplicacion{RechazoAplicacion::Repetida, a.asiento};
    }
    // The rows added since the receipt was read: within the voucher's pending amount now.
    const auto comprobar = [&](size_t i) {
        const FilaCtaCte& f = filas[i];
        return !f.SinComprobante() && !f.Marcada() && !f.Grabada() && !aplicados[i].EsCero();
    };
    // What this receipt already applies to each current-year voucher, read once by the
    // applicant's index (nothing for a new receipt); then each voucher's pending amount (none
    // when it is not found) through one kept statement.
    std::vector<std::pair<long long, long long>> propios;
    bool hayActuales = false;
    for (size_t i = 0; i < filas.size(); ++i)
        if (comprobar(i) && !filas[i].Transportada()) hayActuales = true;
    std::vector<std::pair<Importe, Importe>> saldos;
    if (hayActuales) {
        {
            SentenciaPreparada& q =
                s.Sentencia(db, SentenciasRecibo::Propios,
                            "SELECT APLICADO, MONTO FROM APLIC_ACTUAL WHERE APLICANTE = ?1");
            q.Entero(1, aplicante);
            const ReinicioAlSalir reinicio(q);
            while (q.Paso())
                if (!q.EsNulo(0)) propios.emplace_back(q.LeerEntero(0), q.LeerEntero(1));
        }
        SentenciaPreparada& q = s.Sentencia(
            db, SentenciasRecibo::Pendiente,
            "SELECT COALESCE(Monto, 0) - COALESCE(Pagado, 0) FROM AsiCabeza WHERE Asiento = ?1 "
            "AND trim(Cuenta) = ?2");
        for (size_t i = 0; i < filas.size(); ++i) {
            if (!comprobar(i) || filas[i].Transportada()) continue;
            const long long asiento = filas[i].asiento;
            q.Entero(1, asiento);
            q.Texto(2, cuentaSql);
            long long pendiente = 0;
            {
                // SQLite does not accept new bindings on a statement that is still on a row, so
                // this inner block ends its use before the next voucher is bound.
                const ReinicioAlSalir reinicio(q);
                if (q.Paso()) pendiente = q.LeerEntero(0);
            }
            // The table may hold more than one application of this receipt to the same voucher;
            // all of them are added up.
            long long propio = 0;
            for (const auto& [aplicado, monto] : propios)
                if (aplicado == asiento) propio += monto;
            saldos.emplace_back(Importe::DesdeDiezmilesimos(pendiente),
                                Importe::DesdeDiezmilesimos(propio));
        }
    }
    // `saldos` has one entry for each checked current-year row, in row order. This loop must skip
    // the same rows as the one that filled it, or the amounts would be matched to the wrong
    // vouchers.
    size_t actual = 0;
    for (size_t i = 0; i < filas.size(); ++i) {
        if (!comprobar(i)) continue;
        const FilaCtaCte& f = filas[i];
        Importe pendiente, propio;
        if (f.Transportada()) {
            Consulta q = db.Preparar(
                QStringLiteral(
                    "SELECT (SELECT COALESCE(Monto, 0) - COALESCE(Pagado, 0) - "
                    "COALESCE(PagadoOriginal, 0) FROM SaldosPend WHERE Asiento = ?2 AND "
                    "trim(Cuenta) = ?3 AND (?4 < 0 OR Ejercicio = ?4) ORDER BY Ejercicio "
                    "LIMIT 1), (SELECT COALESCE(SUM(MONTO), 0) FROM APLIC_ACTUALPEND WHERE "
                    "APLICANTE = ?1 AND APLICADO = ?2 AND (?4 < 0 OR EJERCICIO = ?4))"),
                {aplicante, f.asiento, c, f.ejercicio});
            // A SELECT of two subqueries returns one row even when the voucher does not exist. The
            // pending amount is then null, which Columna reads as zero, so any application that
            // rounds to a positive amount is refused.
            q.Siguiente();
            pendiente = Columna(q, 0);
            propio = Columna(q, 1);
        } else {
            std::tie(pendiente, propio) = saldos[actual++];
        }
        // The receipt's own earlier applications count as available, because the save removes them
        // before inserting the new one. For a voucher fully paid, 40,00 of it by this receipt, 0 +
        // 40,00 is available: 40,00 passes and 40,01 is refused.
        if (Centavos(pendiente + propio) < Centavos(aplicados[i]))
            return RechazoAplicacion{RechazoAplicacion::SuperaPendiente, f.asiento};
    }
    return std::nullopt;
}

}  // namespace

// The check alone, for callers that want the answer without saving. GrabarAplicacionesRecibo
// repeats it, so calling this first is not required.
std::optional<RechazoAplicacion> ControlarAplicacionesRecibo(BaseDatos& db, long long aplicante,
                                                             const QString& cuenta,
                                                             const std::vector<FilaCtaCte>& filas,
                                                             SentenciasRecibo& s) {
    return Controlar(db, aplicante, cuenta, filas, ImportesAplicados(filas), s);
}

// An empty result means that the rows were saved or that there was nothing to apply; a refusal
// comes back before this function has written anything. It works inside the caller's transaction
// and does not confirm it.
std::optional<RechazoAplicacion> GrabarAplicacionesRecibo(
    Transaccion& t, int toper, long long aplicante, const QString& cuenta, bool cuentaReemplazada,
    const std::vector<FilaCtaCte>& filas, SentenciasRecibo& s) {
    // A transfer, or a receipt that has no number yet, leaves the applications as they are, and
    // its rows are not even checked.
    if (toper == kTransferencia || aplicante <= 0) return std::nullopt;
    BaseDatos& db = t.Db();
    const QString c = cuenta.trimmed();
    const std::vector<Importe> aplicados = ImportesAplicados(filas);
    if (const auto rechazo = Controlar(db, aplicante, c, filas, aplicados, s)) return rechazo;
    TextosRecibo textos;
    const std::string_view cuentaSql = textos(c);
    std::vector<ComprobanteAplicado> recomponer;
    // The current-year vouchers' applications are removed in one statement, before any is added.
    std::vector<long long> quitados;
    // Carried applications are deleted at once and current-year ones are only gathered for the
    // single statement below. Either way the voucher is noted in `recomponer`, because its paid
    // balance changes; a negative year deletes in every year and so asks for all of them.
    auto quitar = [&](const FilaCtaCte& f) {
        if (f.Transportada())
            db.Ejecutar(QStringLiteral("DELETE FROM APLIC_ACTUALPEND WHERE APLICANTE = ? AND "
                                       "APLICADO = ? AND (? < 0 OR EJERCICIO = ?)"),
                        {aplicante, f.asiento, f.ejercicio, f.ejercicio});
        else
            quitados.push_back(f.asiento);
        recomponer.push_back(
            {f.asiento, f.Transportada() ? std::optional<long long>(
                                               f.ejercicio < 0 ? kTodosLosEjercicios : f.ejercicio)
                                         : std::nullopt});
    };
    // Every removal first, so that a voucher's new application is never taken away by the
    // removal of its old one: the account that was replaced, the saved rows marked "X", and
    // the vouchers of the new rows (their applications are replaced).
    if (cuentaReemplazada)
        for (const FilaCtaCte& f : LeerFilasCtaCte(db, kTablaCtaCteReemplazada))
            if (!f.SinComprobante()) quitar(f);
    for (const FilaCtaCte& f : filas) {
        if (f.SinComprobante()) continue;
        // Four cases: a saved row is removed only if marked, and otherwise its application stays
        // untouched. A new unmarked row clears any earlier application to its voucher before its
        // own is inserted, and a new marked one does nothing.
        if (f.Grabada() ? f.Marcada() : !f.Marcada()) quitar(f);
    }
    if (!quitados.empty()) {
        // The whole list travels as one JSON parameter, such as [120,135], so the same prepared
        // statement serves any number of vouchers. `lista` has to outlive the execution, since the
        // parameter is passed as a view of its bytes.
        const QByteArray lista = ListaJson(quitados);
        SentenciaPreparada& q = s.Sentencia(db, SentenciasRecibo::QuitarAplicacion,
                                            "DELETE FROM APLIC_ACTUAL WHERE APLICANTE = ?1 AND "
                                            "APLICADO IN (SELECT value FROM json_each(?2))");
        q.Entero(1, aplicante);
        q.Texto(2, std::string_view(lista.constData(), static_cast<size_t>(lista.size())));
        q.Ejecutar();
    }
    for (size_t i = 0; i < filas.size(); ++i) {
        const FilaCtaCte& f = filas[i];
        // A row whose amount was refused or emptied (0) applies nothing.
        if (f.SinComprobante() || f.Grabada() || f.Marcada() || aplicados[i].EsCero() ||
            f.Monto().EsCero())
            continue;
        // Stored in ten-thousandths without rounding to cents: "33,335" is written as 333350.
        const long long importe = aplicados[i].Diezmilesimos();
        if (f.Transportada())
            db.Ejecutar(QStringLiteral("INSERT INTO APLIC_ACTUALPEND (CUENTA, APLICANTE, "
                                       "APLICADO, EJERCICIO, MONTO) VALUES (?, ?, ?, ?, ?)"),
                        {c, aplicante, f.asiento, f.ejercicio, importe});
        else {
            SentenciaPreparada& q = s.Sentencia(
                db, SentenciasRecibo::Aplicar,
                "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES (?, ?, ?, "
                "?)");
            q.Texto(1, cuentaSql);
            q.Entero(2, aplicante);
            q.Entero(3, f.asiento);
            q.Entero(4, importe);
            q.Ejecutar();
        }
    }
    // The receipt is recomposed too, even when no row was added or removed, and goes last in the
    // list.
    recomponer.push_back({aplicante, std::nullopt});
    RecomponerComprobantes(t, recomponer, s);
    return std::nullopt;
}

// Reads the applications as they stand, so a caller about to delete them must ask for this list
// first. Current-year vouchers come without a year; a carried one whose year is null stands for
// all years.
std::vector<ComprobanteAplicado> ComprobantesAplicados(BaseDatos& db, long long aplicante) {
    std::vector<ComprobanteAplicado> r;
    Consulta q = db.Preparar(
        QStringLiteral("SELECT DISTINCT APLICADO FROM APLIC_ACTUAL WHERE APLICANTE = ?"),
        {aplicante});
    while (q.Siguiente())
        if (!q.EsNulo(0)) r.push_back({q.Entero(0), std::nullopt});
    Consulta t = db.Preparar(
        QStringLiteral(
            "SELECT DISTINCT APLICADO, EJERCICIO FROM APLIC_ACTUALPEND WHERE APLICANTE = ?"),
        {aplicante});
    while (t.Siguiente())
        if (!t.EsNulo(0))
            r.push_back({t.Entero(0), t.EsNulo(1) ? kTodosLosEjercicios : t.Entero(1)});
    return r;
}

// The vouchers' applications must already be in their final state, since the balances are worked
// out from what is stored at this point.
void RecomponerComprobantes(Transaccion& t, const std::vector<ComprobanteAplicado>& comprobantes,
                            SentenciasRecibo& s) {
    std::set<std::pair<long long, long long>> hechos;
    for (const ComprobanteAplicado& c : comprobantes) {
        // Current-year vouchers take a year below every real one.
        const long long clave = c.ejercicio ? *c.ejercicio : -2;
        // A voucher can be listed twice, once from the replaced account and once from a new row,
        // and is recomposed just once. Entry 120 of the current year and a carried entry 120 have
        // different keys, so both are done.
        if (!hechos.insert({c.asiento, clave}).second) continue;
        // A single current-year voucher goes through the statements kept in `s`; carried vouchers
        // and the request for all entries take the general routine.
        if (c.ejercicio || c.asiento == kTodosLosAsientos)
            RecomponerSaldosPagados(t, c.asiento, c.ejercicio);
        else
            s.Recomposicion(t.Db()).Recomponer(c.asiento);
    }
}

// Asks whether something is applied to this entry, not whether the entry applies to others, and
// looks only at current-year applications. One row is enough for the answer; with none, the value
// returned is not valid.
bool TieneImputacionesRecibidas(BaseDatos& db, long long asiento) {
    if (asiento <= 0) return false;
    return db
        .Valor(QStringLiteral("SELECT 1 FROM APLIC_ACTUAL WHERE APLICADO = ? LIMIT 1"), {asiento})
        .isValid();
}
