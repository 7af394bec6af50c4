/*
 * Moves blocks of journal entries or treasury receipts to new numbers inside a write transaction.
 * Both moves follow one path: check the limits, check that the target range is free, report
 * progress through the callback, update the rows, then bring the counters up to date. A refusal or
 * a failure happens before the transaction is confirmed, and ResultadoDeEscritura() turns its
 * outcome into the caller's result. Entries also have reserved numbers, which stay in place when
 * their block moves; receipts have none, but their number is quoted in journal entries that must
 * change with them.
 */
#include "renumeracion.h"

#include <algorithm>
#include <vector>

#include "basedatos.h"
#include "fin_ejercicio.h"
#include "globales.h"
#include "numeracion.h"
#include "reintento.h"

namespace {

bool Contiene(const std::vector<long long>& v, long long n) {
    return std::find(v.begin(), v.end(), n) != v.end();
}

// A reserved entry of the block: it stays where it is, so its target is no target.
bool FuenteReservada(const RangoRenumeracion& r, const std::vector<long long>& reservados,
                     long long destino) {
    // Works back from a target to its source. With a shift of 5, target 17 comes from 12; if 12 is
    // reserved and inside the block, nothing will move to 17, so a row already at 17 is no
    // obstacle.
    const long long fuente = destino - r.Desplazamiento();
    return fuente >= r.desde && fuente <= r.hasta && Contiene(reservados, fuente);
}

bool TieneColumnas(BaseDatos& db, const QString& tabla, const QStringList& columnas) {
    // Tested first, so that columns are looked up only in a table that exists. Callers use a false
    // result to skip tables or columns that the year does not have.
    if (!db.ExisteTabla(tabla)) return false;
    for (const QString& c : columnas)
        if (!db.ExisteColumna(tabla, c)) return false;
    return true;
}

// The entry counter after the block moved.
void RecalcularContadorAsiento(BaseDatos& db, const RangoRenumeracion& r,
                               const std::vector<long long>& reservados) {
    // Without this setting the counter is recalculated from the data. With it, the counter's own
    // value is kept and only shifted along with the block.
    if (!gProximoAsientoSiguiente) {
        RecalcularNumeros(db, kRecalculoAsiento);
        return;
    }
    const long long contador = LeerContador(db, Contador::Asiento);
    // For a block 10 to 20 shifted by 100, a counter of 12 becomes 112, while one of 25 stays. A
    // counter on a reserved number stays too, as that entry does not move.
    if (contador >= r.desde && contador <= r.hasta && !Contiene(reservados, contador))
        FijarContador(db, Contador::Asiento, contador + r.Desplazamiento());
}

}  // namespace

// The entries of the block that move, ascending.
std::vector<long long> AsientosDelBloque(BaseDatos& db, const RangoRenumeracion& r,
                                         const std::vector<long long>& reservados) {
    std::vector<long long> r2;
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Asiento FROM AsiCabeza WHERE Asiento BETWEEN ? AND ? ORDER BY "
                       "Asiento"),
        {r.desde, r.hasta});
    while (q.Siguiente())
        if (!Contiene(reservados, q.Entero(0))) r2.push_back(q.Entero(0));
    return r2;
}

// True when no moving entry would land on a taken number. The block's own entries count as
// occupants: moving 10 to 20 by 5 is refused if entry 18 exists, unless 13 is reserved. An empty
// range is free by definition.
bool ControlarRangoLibre(BaseDatos& db, const RangoRenumeracion& r,
                         const AvanceRenumeracion& avance) {
    if (r.Vacio()) return true;
    const std::vector<long long> reservados = AsientosReservados(db);
    if (avance)
        for (long long n : AsientosDelBloque(db, r, reservados)) avance(n, n + r.Desplazamiento());
    const long long primero = r.nuevo;
    // Both ends are included: 10 to 20 moved to 100 covers 100 to 110, gaps included.
    const long long ultimo = r.nuevo + (r.hasta - r.desde);
    // Lines in AsiReng block a number even without a header, since an entry moved there would be
    // joined to lines that are not its own.
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Asiento FROM AsiCabeza WHERE Asiento BETWEEN ?1 AND ?2 UNION "
                       "SELECT Asiento FROM AsiReng WHERE Asiento BETWEEN ?1 AND ?2"),
        {primero, ultimo});
    while (q.Siguiente())
        if (!FuenteReservada(r, reservados, q.Entero(0))) return false;
    // A reserved number is taken even when no row uses it yet.
    for (long long n : reservados)
        if (n >= primero && n <= ultimo && !FuenteReservada(r, reservados, n)) return false;
    return true;
}

namespace {
// A refusal inside the transaction is an occupied target range.
ResultadoRenumeracion ResultadoDeEscritura(ResultadoEscritura r) {
    switch (r) {
        case ResultadoEscritura::Confirmada:
            return ResultadoRenumeracion::Hecho;
        case ResultadoEscritura::Rechazada:
            return ResultadoRenumeracion::Ocupado;
        case ResultadoEscritura::Cancelada:
            break;
    }
    return ResultadoRenumeracion::Cancelado;
}
}  // namespace

ResultadoRenumeracion RenumerarAsientos(BaseDatos& db, const RangoRenumeracion& r,
                                        const AvanceRenumeracion& avance) {
    // Tested before the transaction opens, so nothing is written for a start of zero or less or
    // for an end above the limit. An empty range skips the test and finishes as a move of nothing.
    if (!r.Vacio() && (r.nuevo <= 0 || r.UltimoDestino() > kMayorAsientoRenumerable))
        return ResultadoRenumeracion::FueraDeRango;
    const ResultadoEscritura escrito = EscribirConReintento(db, [&] {
        if (r.Vacio()) return true;
        // Checked again inside the transaction: an entry saved since any earlier check is seen
        // here, and false makes the result Ocupado.
        if (!ControlarRangoLibre(db, r)) {
            return false;
        }
        const std::vector<long long> reservados = AsientosReservados(db);
        const std::vector<long long> bloque = AsientosDelBloque(db, r, reservados);
        if (avance)
            for (long long n : bloque) avance(n, n + r.Desplazamiento());
        // Every target is free, so no moved header meets another on its way: one statement
        // moves the whole block (the triggers carry the dependent rows), and the reserved
        // entries stay where they are.
        if (!bloque.empty()) {
            QString sql = QStringLiteral(
                "UPDATE AsiCabeza SET Asiento = Asiento + ? WHERE Asiento BETWEEN ? AND ?");
            // The order follows the placeholders: shift, first and last number, then one value for
            // each reserved entry. Two reserved entries add "NOT IN (?,?)".
            Parametros valores{r.Desplazamiento(), r.desde, r.hasta};
            QStringList marcas;
            for (long long n : reservados) {
                marcas << QStringLiteral("?");
                valores.emplace_back(n);
            }
            if (!marcas.isEmpty())
                sql += QStringLiteral(" AND Asiento NOT IN (%1)").arg(marcas.join(u','));
            db.Ejecutar(sql, valores);
        }
        // Runs even when no entry moved, within the same transaction, so the counter and the
        // entries change together or not at all.
        RecalcularContadorAsiento(db, r, reservados);
        return true;
    });
    return ResultadoDeEscritura(escrito);
}

// ---- Treasury vouchers

QStringList TextosClasesComprobante() {
    // The position carries the meaning: ClaseComprobanteDeIndice() derives the kind from the
    // index, so reordering these texts changes which vouchers are renumbered. The dashes separate
    // current-account kinds from cash kinds.
    return {QStringLiteral("Cobros Cta. Cte."), QStringLiteral("Pagos Cta. Cte."),
            QStringLiteral("Trans. Cta. Cte."), QString(30, QLatin1Char('-')),
            QStringLiteral("Cobros Contado"),   QStringLiteral("Pagos Contado")};
}

std::optional<ClaseComprobante> ClaseComprobanteDeIndice(int indice) {
    const QStringList textos = TextosClasesComprobante();
    if (indice < 0 || indice >= textos.size() || indice == kSeparadorComprobantes)
        return std::nullopt;
    ClaseComprobante c;
    c.texto = textos[indice];
    c.contado = indice > kSeparadorComprobantes;
    // TOper starts again at 0 after the separator. With the dashes at index 3, index 1 gives TOper
    // 1 on account, and index 4 gives TOper 0 in cash.
    c.tOper = c.contado ? indice - kSeparadorComprobantes - 1 : indice;
    return c;
}

// Returns a query with one placeholder for TOper, or an empty string when the year lacks the
// needed columns. A missing description becomes an empty column, so the result keeps the same two
// columns either way.
QString SqlBuscarComprobantes(BaseDatos& db, const ClaseComprobante& c) {
    if (!c.contado) {
        if (!TieneColumnas(db, QStringLiteral("FonCabeza"),
                           {QStringLiteral("NumRec"), QStringLiteral("TOper")}))
            return {};
        const QString detalle =
            db.ExisteColumna(QStringLiteral("FonCabeza"), QStringLiteral("Detalle"))
                ? QStringLiteral("Detalle")
                : QStringLiteral("'' AS Detalle");
        return QStringLiteral(
                   "SELECT NumRec AS Numero, %1 FROM FonCabeza WHERE TOper = ? ORDER "
                   "BY NumRec")
            .arg(detalle);
    }
    if (!TieneColumnas(db, QStringLiteral("FonContado"),
                       {QStringLiteral("NumRec"), QStringLiteral("TOper")}))
        return {};
    // A cash receipt can have several lines; the subquery takes the description of the first by
    // rowid, which keeps one result row per receipt.
    const QString detalle =
        TieneColumnas(
            db, QStringLiteral("FonMovCon"),
            {QStringLiteral("NumRec"), QStringLiteral("TOper"), QStringLiteral("Detalle")})
            ? QStringLiteral(
                  "(SELECT m.Detalle FROM FonMovCon m WHERE m.NumRec = c.NumRec AND "
                  "m.TOper = c.TOper ORDER BY m.rowid LIMIT 1) AS Detalle")
            : QStringLiteral("'' AS Detalle");
    return QStringLiteral(
               "SELECT c.NumRec AS Numero, %1 FROM FonContado c WHERE c.TOper = ? "
               "ORDER BY c.NumRec")
        .arg(detalle);
}

// The voucher numbers of the kind in the block, ascending (none when the year lacks the table).
std::vector<long long> ComprobantesDelBloque(BaseDatos& db, const ClaseComprobante& c,
                                             const RangoRenumeracion& r) {
    const QString tabla = c.contado ? QStringLiteral("FonContado") : QStringLiteral("FonCabeza");
    std::vector<long long> numeros;
    if (!TieneColumnas(db, tabla, {QStringLiteral("NumRec"), QStringLiteral("TOper")}))
        return numeros;
    Consulta q = db.Preparar(QStringLiteral("SELECT DISTINCT NumRec FROM %1 WHERE TOper = ? AND "
                                            "NumRec BETWEEN ? AND ? ORDER BY NumRec")
                                 .arg(tabla),
                             {c.tOper, r.desde, r.hasta});
    while (q.Siguiente()) numeros.push_back(q.Entero(0));
    return numeros;
}

// As with entries, the block's own receipts count as occupants of the target range, here without
// exceptions. For cash kinds the lines are checked as well as the headers, and a table without the
// key columns is passed over as free.
bool ControlarRangoLibreComprobantes(BaseDatos& db, const ClaseComprobante& c,
                                     const RangoRenumeracion& r, const AvanceRenumeracion& avance) {
    if (r.Vacio()) return true;
    if (avance)
        for (long long n : ComprobantesDelBloque(db, c, r)) avance(n, n + r.Desplazamiento());
    const QStringList tablas =
        c.contado ? QStringList{QStringLiteral("FonContado"), QStringLiteral("FonMovCon")}
                  : QStringList{QStringLiteral("FonCabeza")};
    for (const QString& tabla : tablas) {
        if (!TieneColumnas(db, tabla, {QStringLiteral("NumRec"), QStringLiteral("TOper")}))
            continue;
        if (db.Valor(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE TOper = ? AND NumRec "
                                    "BETWEEN ? AND ?)")
                         .arg(tabla),
                     {c.tOper, r.nuevo, r.nuevo + (r.hasta - r.desde)})
                .toBool())
            return false;
    }
    return true;
}

ResultadoRenumeracion RenumerarComprobantes(BaseDatos& db, const ClaseComprobante& c,
                                            const RangoRenumeracion& r,
                                            const AvanceRenumeracion& avance) {
    // Receipt numbers have six digits; the cash vouchers' entries quote them so.
    if (!r.Vacio() && (r.nuevo <= 0 || r.UltimoDestino() > kMayorComprobanteRenumerable))
        return ResultadoRenumeracion::FueraDeRango;
    const ResultadoEscritura escrito = EscribirConReintento(db, [&] {
        if (r.Vacio()) return true;
        if (!ControlarRangoLibreComprobantes(db, c, r)) {
            return false;
        }
        if (avance)
            for (long long n : ComprobantesDelBloque(db, c, r)) avance(n, n + r.Desplazamiento());
        // Shared by the statements of both branches, which number their placeholders alike: ?1
        // shift, ?2 TOper, ?3 and ?4 the block's ends.
        const Parametros valores{r.Desplazamiento(), c.tOper, r.desde, r.hasta};
        const QStringList clave{QStringLiteral("NumRec"), QStringLiteral("TOper")};
        auto mover = [&](const QString& tabla, const QString& condicion) {
            QStringList columnas = clave;
            // A condition means that the statement filters on Origen, so that column must exist
            // too; otherwise the table is skipped.
            if (!condicion.isEmpty()) columnas << QStringLiteral("Origen");
            if (!TieneColumnas(db, tabla, columnas)) return;
            db.Ejecutar(QStringLiteral("UPDATE %1 SET NumRec = NumRec + ?1 WHERE TOper = ?2 AND "
                                       "NumRec BETWEEN ?3 AND ?4%2")
                            .arg(tabla, condicion),
                        valores);
        };
        // In both branches the journal entries are updated before the vouchers, because they are
        // found through the old receipt numbers. An entry whose NComp differs from its receipt is
        // left alone.
        if (!c.contado) {
            // The voucher's entry quotes the receipt in its voucher number.
            if (TieneColumnas(db, QStringLiteral("FonCabeza"),
                              clave + QStringList{QStringLiteral("Asiento")}))
                db.Ejecutar(
                    QStringLiteral("UPDATE AsiCabeza SET NComp = NComp + ?1 WHERE EXISTS (SELECT 1 "
                                   "FROM FonCabeza f WHERE f.Asiento = AsiCabeza.Asiento AND "
                                   "f.TOper = ?2 AND f.NumRec BETWEEN ?3 AND ?4 AND f.NumRec = "
                                   "AsiCabeza.NComp)"),
                    valores);
            mover(QStringLiteral("FonCabeza"), {});
            // FonFinan holds rows of both groups, whose TOper values overlap, so Origen tells them
            // apart; a null counts as 0, the current-account side.
            mover(QStringLiteral("FonFinan"), QStringLiteral(" AND COALESCE(Origen, 0) = 0"));
            RecalcularNumeros(db, kRecalculoCtaCte);
        } else {
            // Each line's entry quotes the receipt in the six digits that head its description.
            if (TieneColumnas(db, QStringLiteral("FonMovCon"),
                              clave + QStringList{QStringLiteral("Asiento")}))
                db.Ejecutar(
                    QStringLiteral(
                        "UPDATE AsiCabeza SET Detalle = printf('%06d', CAST(substr(Detalle, 1, "
                        "6) AS INTEGER) + ?1) || substr(Detalle, 7) WHERE EXISTS (SELECT 1 FROM "
                        "FonMovCon m WHERE m.Asiento = AsiCabeza.Asiento AND m.TOper = ?2 AND "
                        "m.NumRec BETWEEN ?3 AND ?4 AND substr(AsiCabeza.Detalle, 1, 6) = "
                        "printf('%06d', m.NumRec))"),
                    valores);
            // Moved only after the descriptions above, which are matched on the old NumRec: with a
            // shift of 100, "000123 Pago" has become "000223 Pago". A description that does not
            // begin with its receipt number is unchanged.
            mover(QStringLiteral("FonMovCon"), {});
            mover(QStringLiteral("FonContado"), {});
            mover(QStringLiteral("FonFinan"), QStringLiteral(" AND Origen = 1"));
            RecalcularNumeros(db, kRecalculoContado);
        }
        return true;
    });
    return ResultadoDeEscritura(escrito);
}
