/*
 * Joins treasury vouchers with their allocation rows and writes one report line per allocation,
 * with a running balance for each pair of account and centre. CrearListasMovFinan prepares the
 * pick lists, whose marks Elegidos later reads. ArmarInformeMovFinan loads vouchers into two
 * hashes and allocations into a third keyed by pair, walks the chosen pairs in order, and stores
 * the result. Reading and computing go on with no write transaction open, so a cancelled run has
 * nothing half written. Printing comes last, once the tables are committed.
 */
#include "movimientos_financieros.h"

#include <QHash>
#include <utility>
#include <vector>

#include "basedatos.h"
#include "formato.h"
#include "rutinas.h"
#include "sentencia.h"
#include "ventana_informe.h"

namespace {

// Informe2 and Informe are both made from this list, and the copy between them uses SELECT *, so
// their columns must stay in the same order. Cobro, Pago and Saldo hold ten-thousandths: 12,50 is
// stored as 125000.
const QString kColumnasInforme = QStringLiteral(
    "CuentaFin TEXT, Nombre TEXT, Fecha TEXT, TOper TEXT, TComp TEXT, NComp TEXT, Detalle TEXT, "
    "CenCos TEXT, CenCosNom TEXT, Cobro INTEGER, Pago INTEGER, Saldo INTEGER");
const QString kColumnasLista = QStringLiteral("Marca TEXT, Numero TEXT, Nombre TEXT");
const QString kColumnasVacia = QStringLiteral("Numero TEXT, Nombre TEXT, Unidad TEXT");
constexpr int kLargoDetalle = 20;
// Allocation rows between two polls of the run.
constexpr int kFilasPorSondeo = 2000;

// The number is kept as read, because it is also the key that finds the pair's allocations.
struct Elegido {
    QString numero, nombre;
};

// A voucher of the range: its date as the report prints it and its detail.
struct Comprobante {
    QString fecha;
    QString detalle;
    // False just for a cash voucher with no row in FonMovCon; such a voucher is loaded but its
    // allocations are passed over.
    bool conLineas = true;
};

// The amount carries no sign: toper decides whether it is added or taken away, and origen decides
// which voucher hash is searched (0 current account, 1 cash).
struct Imputacion {
    long long toper = 0;
    long long numRec = -1;
    long long monto = 0;  // absolute value, ten-thousandths
    int origen = 0;
};

// A voucher is one per operation and number (both tables have that unique key).
using ClaveComprobante = std::pair<long long, long long>;

// The separator keeps different pairs apart: without it "1" with "23" and "12" with "3" would both
// give "123". Storing and searching must both go through this function, so that the texts are
// normalised alike.
QString ClavePar(const QString& cuentaFin, const QString& centro) {
    return ClaveTexto(cuentaFin) + QChar(0x1F) + ClaveTexto(centro);
}

QString TextoFecha(const QDate& d) {
    return d.isValid() ? FormatoFecha(d) : QString();
}

// The accounts or centres a run walks: the marked rows of the pick list when there is at least
// one (a list that was never made counts as none), else the whole table, in number order.
std::vector<Elegido> Elegidos(BaseDatos& db, const QString& tabla, const QString& lista,
                              bool sinNumeroVacio) {
    bool marcados = false;
    // The list is missing when the report runs without the window having made it, and querying it
    // then would fail.
    if (db.ExisteTabla(lista, QStringLiteral("temporal")))
        marcados = db.Valor(QStringLiteral("SELECT count(*) FROM temporal.%1 WHERE "
                                           "upper(trim(Marca)) = 'X'")
                                .arg(lista))
                       .toLongLong() > 0;
    QString sql = QStringLiteral("SELECT Numero, Nombre FROM %1").arg(tabla);
    // Numbers and names come from the main table, not from the list, so a marked row deleted since
    // then drops out. If no marked number is left the result is empty; it does not fall back to
    // the whole table.
    if (marcados)
        sql += QStringLiteral(
                   " WHERE Numero IN (SELECT Numero FROM temporal.%1 WHERE upper(trim(Marca)) = "
                   "'X')")
                   .arg(lista);
    sql += QStringLiteral(" ORDER BY Numero");
    std::vector<Elegido> r;
    Consulta q = db.Preparar(sql);
    while (q.Siguiente()) {
        Elegido e{q.Texto(0), q.Texto(1)};
        // Used for the accounts. Centres with a blank number stay, so allocations stored with a
        // blank centre can still be reported.
        if (sinNumeroVacio && e.numero.trimmed().isEmpty()) continue;
        r.push_back(std::move(e));
    }
    return r;
}

// The condition of the range on a table with Fecha and CuentaDisp (?1 .. ?4; Null: open);
// `t` is the table's alias with its dot, or empty.
QString CondicionRango(const QString& t = {}) {
    // Numbered parameters let each value be bound once although it appears twice. A row whose
    // Fecha or CuentaDisp is NULL fails as soon as a bound on that column is set. Accounts compare
    // as text, where "10" comes before "9": a range from "2" to "9" leaves out "10".
    return QStringLiteral(
               "(?1 IS NULL OR %1Fecha >= ?1) AND (?2 IS NULL OR %1Fecha <= ?2) AND (?3 IS NULL "
               "OR %1CuentaDisp >= ?3) AND (?4 IS NULL OR %1CuentaDisp <= ?4)")
        .arg(t);
}

// The order must match ?1 to ?4 in CondicionRango. A blank account becomes a null value, which
// opens that side.
Parametros ValoresRango(const PedidoMovFinan& p) {
    auto cuenta = [](const QString& c) { return c.isEmpty() ? QVariant() : QVariant(c); };
    return {FechaSql(p.desde), FechaSql(p.hasta), cuenta(p.cuentaD.trimmed()),
            cuenta(p.cuentaH.trimmed())};
}

const QString kCobro = QStringLiteral("C");
const QString kPago = QStringLiteral("P");
const QString kTransferencia = QStringLiteral("T");

// The pointers look into the vectors and hashes of ArmarInformeMovFinan, which must not change
// between the building of the rows and their insertion.
struct Fila {
    const Elegido* cuenta = nullptr;
    const Elegido* centro = nullptr;
    const Comprobante* comprobante = nullptr;
    QString toper, tcomp;
    long long ncomp = 0;
    long long cobro = 0, pago = 0, saldo = 0;
};

}  // namespace

void CrearListasMovFinan(BaseDatos& db) {
    // One transaction covers the four tables and their rows, so the lists appear together. The
    // INSERT texts spell out FinTmp and CenTmp, so a change to the table name constants has to be
    // made there too.
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, kTablaFinMovFinan, kColumnasLista);
    CrearTablaTrabajo(db, QStringLiteral("FinTmp2"), kColumnasVacia);
    CrearTablaTrabajo(db, kTablaCenMovFinan, kColumnasLista);
    CrearTablaTrabajo(db, QStringLiteral("CenTmp2"), kColumnasVacia);
    db.Ejecutar(
        QStringLiteral("INSERT INTO temporal.FinTmp (Marca, Numero, Nombre) SELECT '', "
                       "Numero, Nombre FROM CuentasFin ORDER BY Numero"));
    db.Ejecutar(
        QStringLiteral("INSERT INTO temporal.CenTmp (Marca, Numero, Nombre) SELECT '', "
                       "Numero, Nombre FROM CenCos ORDER BY Numero"));
    t.Confirmar();
}

FinInformeCtaCte ArmarInformeMovFinan(BaseDatos& db, const PedidoMovFinan& p,
                                      const AvanceInforme& avance) {
    // The shared report tables: Informe goes until the run is complete.
    {
        // Dropping Informe first keeps an older report from being taken for the result of a run
        // that is cancelled or finds nothing. The commit comes before the first poll, so no
        // transaction waits on the user.
        Transaccion t(db, TipoTransaccion::Trabajo);
        db.Ejecutar(QStringLiteral("DROP TABLE IF EXISTS temporal.Informe"));
        CrearTablaTrabajo(db, QStringLiteral("Informe2"), kColumnasInforme);
        t.Confirmar();
    }
    if (!avance(QString())) return FinInformeCtaCte::Cancelado;

    QString cobro, pago, trans, cobroCo, pagoCo;
    {
        // The first row gives the voucher type codes printed in TComp; when the table is empty
        // they stay blank and the run goes on.
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT Cobro, PAGO, Trans, CobroCo, PagoCo FROM DefComp ORDER BY rowid LIMIT 1"));
        if (q.Siguiente()) {
            cobro = q.Texto(0);
            pago = q.Texto(1);
            trans = q.Texto(2);
            cobroCo = q.Texto(3);
            pagoCo = q.Texto(4);
        }
    }
    const std::vector<Elegido> cuentas =
        Elegidos(db, QStringLiteral("CuentasFin"), kTablaFinMovFinan, true);
    const std::vector<Elegido> centros =
        Elegidos(db, QStringLiteral("CenCos"), kTablaCenMovFinan, false);
    if (!avance(QString())) return FinInformeCtaCte::Cancelado;

    const Parametros rango = ValoresRango(p);
    // Current-account vouchers.
    QHash<ClaveComprobante, Comprobante> recibos;
    bool hayRecibos = false;
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Fecha, TOper, NumRec, Detalle FROM FonCabeza WHERE %1")
                .arg(CondicionRango()),
            rango);
        while (q.Siguiente()) {
            hayRecibos = true;
            recibos.insert({q.Entero(1), q.Entero(2)},
                           {TextoFecha(q.Fecha(0)), q.Texto(3).left(kLargoDetalle), true});
        }
    }
    if (!avance(QString())) return FinInformeCtaCte::Cancelado;
    // Cash vouchers with the detail of their first line (in written order).
    QHash<ClaveComprobante, Comprobante> contado;
    {
        // The subquery picks the lowest rowid among the voucher's lines, so a voucher with three
        // lines still gives one row, with the first line's detail. The LEFT JOIN keeps a voucher
        // without lines, and the last column then reads 0 and becomes conLineas = false.
        Consulta q = db.Preparar(
            QStringLiteral("SELECT c.Fecha, c.TOper, c.NumRec, l.Detalle, l.rowid IS NOT NULL "
                           "FROM FonContado c LEFT JOIN FonMovCon l ON l.rowid = (SELECT "
                           "min(m.rowid) FROM FonMovCon m WHERE m.TOper = c.TOper AND m.NumRec "
                           "= c.NumRec) WHERE %1")
                .arg(CondicionRango(QStringLiteral("c."))),
            rango);
        while (q.Siguiente())
            contado.insert(
                {q.Entero(1), q.Entero(2)},
                {TextoFecha(q.Fecha(0)), q.Texto(3).left(kLargoDetalle), q.Entero(4) != 0});
    }
    // This is decided by the vouchers alone. With vouchers but no matching allocations the run
    // goes on and ends as Listo with an empty Informe.
    if (!hayRecibos && contado.isEmpty()) return FinInformeCtaCte::SinMovimientos;
    if (!avance(QString())) return FinInformeCtaCte::Cancelado;

    // The allocation rows of the range, grouped by pair in date and number order.
    QHash<QString, std::vector<Imputacion>> porPar;
    {
        // The same range is applied to the allocation's own date and account, so a row outside it
        // is left out even if its voucher lies inside. The order fixed here is the order in which
        // the balance accumulates, since rows are appended to their pair as they are read.
        Consulta q = db.Preparar(
            QStringLiteral("SELECT TOper, NumRec, CuentaFin, CenCos, abs(Monto), Origen FROM "
                           "FonFinan WHERE %1 ORDER BY Fecha, NumRec, rowid")
                .arg(CondicionRango()),
            rango);
        while (q.Siguiente()) {
            if (q.EsNulo(0) || q.EsNulo(5) || q.EsNulo(2) || q.EsNulo(3)) continue;
            const long long origen = q.Entero(5);
            if (origen != 0 && origen != 1) continue;
            Imputacion i;
            i.toper = q.Entero(0);
            // A missing number becomes -1, so the row is not confused with voucher 0.
            i.numRec = q.EsNulo(1) ? -1 : q.Entero(1);
            i.monto = q.Entero(4);
            i.origen = static_cast<int>(origen);
            porPar[ClavePar(q.Texto(2), q.Texto(3))].push_back(i);
        }
    }

    std::vector<Fila> filas;
    // Counts down across pairs, so many small pairs also add up to a poll: the 2000th row brings
    // it to 0, polls and starts again.
    int hastaSondeo = kFilasPorSondeo;
    for (const Elegido& cuenta : cuentas) {
        for (const Elegido& centro : centros) {
            if (!avance(QStringLiteral("Procesando: ") + cuenta.nombre + QStringLiteral(" - ") +
                        centro.nombre))
                return FinInformeCtaCte::Cancelado;
            const auto it = porPar.constFind(ClavePar(cuenta.numero, centro.numero));
            if (it == porPar.constEnd()) continue;
            // Declared inside the loop over centres, so each pair starts from zero.
            long long saldo = 0;
            for (const Imputacion& i : *it) {
                if (--hastaSondeo <= 0) {
                    hastaSondeo = kFilasPorSondeo;
                    if (!avance(QString())) return FinInformeCtaCte::Cancelado;
                }
                // Adds one report line and moves the balance. A collection of 100 followed by a
                // payment of 30 gives balances of 1000000 and 700000 in ten-thousandths. Callers
                // reach it after the voucher is found, so a skipped allocation does not alter the
                // balance.
                auto agregar = [&](const Comprobante& c, const QString& letra,
                                   const QString& tipo) {
                    Fila f;
                    f.cuenta = &cuenta;
                    f.centro = &centro;
                    f.comprobante = &c;
                    f.toper = letra;
                    f.tcomp = tipo;
                    f.ncomp = i.numRec;
                    if (letra == kCobro) {
                        f.cobro = i.monto;
                        saldo += i.monto;
                    } else {
                        f.pago = i.monto;
                        saldo -= i.monto;
                    }
                    f.saldo = saldo;
                    filas.push_back(f);
                };
                if (i.origen == 0) {
                    const auto r = recibos.constFind({i.toper, i.numRec});
                    if (r == recibos.constEnd()) continue;
                    // Here 0 is a collection, 1 a payment and any other operation a transfer,
                    // which goes to the payment column and lowers the balance.
                    if (i.toper == 0)
                        agregar(*r, kCobro, cobro);
                    else if (i.toper == 1)
                        agregar(*r, kPago, pago);
                    else
                        agregar(*r, kTransferencia, trans);
                } else {
                    // A cash voucher without lines gives nothing; it is never a transfer.
                    const auto c = contado.constFind({i.toper, i.numRec});
                    if (c == contado.constEnd() || !c->conLineas) continue;
                    if (i.toper == 0)
                        agregar(*c, kCobro, cobroCo);
                    else
                        agregar(*c, kPago, pagoCo);
                }
            }
        }
    }
    // The last chance to cancel; from here on the tables are written without polling.
    if (!avance(QString())) return FinInformeCtaCte::Cancelado;

    Transaccion t(db, TipoTransaccion::Trabajo);
    {
        // The rowids of Informe2 follow the order of insertion, and the ordered copy below relies
        // on them to keep each balance next to its movement. The block ends the prepared statement
        // before the next table is created.
        SentenciaPreparada insertar(
            db, QStringLiteral("INSERT INTO temporal.Informe2 (CuentaFin, Nombre, Fecha, TOper, "
                               "TComp, NComp, Detalle, CenCos, CenCosNom, Cobro, Pago, Saldo) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Fila& f : filas)
            insertar.Ejecutar({f.cuenta->numero.trimmed(), f.cuenta->nombre.trimmed(),
                               f.comprobante->fecha, f.toper, f.tcomp, QString::number(f.ncomp),
                               f.comprobante->detalle, f.centro->numero, f.centro->nombre, f.cobro,
                               f.pago, f.saldo});
    }
    CrearTablaTrabajo(db, QStringLiteral("Informe"), kColumnasInforme);
    db.Ejecutar(QStringLiteral(
        "INSERT INTO temporal.Informe SELECT * FROM temporal.Informe2 ORDER BY rowid"));
    t.Confirmar();
    return FinInformeCtaCte::Listo;
}

void ImprimirMovFinan() {
    MostrarInforme(kTituloMovFinan, kPlantillaMovFinan);
}

FinInformeCtaCte GenerarMovimientosFinancieros(BaseDatos& db, const PedidoMovFinan& pedido,
                                               const AvanceInforme& avance) {
    // An error while printing reaches the caller after the tables are committed, so the report
    // data stays in place.
    const FinInformeCtaCte fin = ArmarInformeMovFinan(db, pedido, avance);
    if (fin == FinInformeCtaCte::Listo) ImprimirMovFinan();
    return fin;
}
