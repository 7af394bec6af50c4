/*
 * Lists the receipts and cash-voucher lines that still have an unallocated amount, account by
 * account, and writes them to two work tables. The tables are created and committed first. The
 * movements of the period, the chosen accounts and the allocation sums are then read into memory,
 * so matching needs no query per movement. Movements are grouped by account key and sums are
 * looked up by binary search, which works only after Agrupar has sorted them. Rows are inserted
 * only at the end, so a cancelled run or one without movements leaves none of its own rows in the
 * tables.
 */
#include "pendientes_financieros.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "basedatos.h"
#include "clave_texto.h"
#include "cuentas_marcadas.h"
#include "formato.h"
#include "importe.h"
#include "sentencia.h"

namespace {

// Importe holds whole ten-thousandths, the unit of the in-memory amounts: 12.35 is stored as
// 123500.
const QString kColumnasInforme = QStringLiteral(
    "Cuenta TEXT, Nombre TEXT, Fecha TEXT, TOper TEXT, TComp TEXT, NComp INTEGER, Detalle TEXT, "
    "Importe INTEGER");

struct Movimiento {
    long long asiento = 0;
    long long toper = 0;
    QDate fecha;
    QString cuenta;  // its key (ClaveTexto)
    QString detalle;
    // -1 marks a NULL NumRec and is written as such to NComp.
    long long numero = -1;
    long long monto = 0;
};

struct Fila {
    QString cuenta, nombre;
    QDate fecha;
    QString letra, tipo;
    long long numero = -1;
    QString detalle;
    long long importe = 0;
};

// Takes and returns ten-thousandths, rounded to cents with halves away from zero: 123450 (12.345)
// gives 123500, and -123450 gives -123500.
long long Redondeado(long long diezmilesimos) {
    return Importe::DesdeDiezmilesimos(diezmilesimos)
        .Redondear(2, Redondeo::MitadLejosDeCero)
        .Diezmilesimos();
}

// An allocation sum's key: receipts by operation and number, cash lines by their own entry,
// operation and number.
struct Clave {
    // Receipts fill only a (operation) and b (number), leaving c at 0; cash lines use all three,
    // with the entry in a. The two kinds therefore live in separate lists and must not be mixed.
    long long a = 0, b = 0, c = 0;
    // Compares a, then b, then c, and also supplies ==. Agrupar and Suma both depend on this same
    // order.
    auto operator<=>(const Clave&) const = default;
};
// The sums by key, in key order (one sorted vector: no node per key).
using Asignado = std::vector<std::pair<Clave, long long>>;

// Sorts the sums read and adds up those of one key.
void Agrupar(Asignado& sumas) {
    // Sorting puts equal keys side by side, which the merging below needs. Receipt keys do repeat:
    // the query groups by entry too, but their key drops it, so operation 0, number 15 with 300000
    // in one entry and 200000 in another must end as a single 500000.
    std::sort(sumas.begin(), sumas.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    size_t n = 0;
    // Compacts in place: n counts the merged keys and never exceeds i, so no unread element is
    // overwritten.
    for (size_t i = 0; i < sumas.size(); ++i) {
        if (n > 0 && sumas[n - 1].first == sumas[i].first)
            sumas[n - 1].second += sumas[i].second;
        else
            sumas[n++] = sumas[i];
    }
    // Cuts off the leftovers behind the merged keys.
    sumas.resize(n);
}

// Needs a list already passed through Agrupar. A missing key gives 0, meaning nothing has been
// allocated.
long long Suma(const Asignado& sumas, const Clave& k) {
    const auto it = std::lower_bound(sumas.begin(), sumas.end(), k,
                                     [](const auto& x, const Clave& c) { return x.first < c; });
    return it != sumas.end() && it->first == k ? it->second : 0;
}

// Serves both movement queries by column position, so each must select entry, operation, date,
// account, detail, number and amount in that order.
std::vector<Movimiento> Leer(BaseDatos& db, const QString& sql, const Parametros& params) {
    std::vector<Movimiento> r;
    Consulta q = db.Preparar(sql, params);
    while (q.Siguiente()) {
        Movimiento m;
        m.asiento = q.Entero(0);
        m.toper = q.Entero(1);
        m.fecha = q.Fecha(2);
        m.cuenta = ClaveTexto(q.Texto(3));
        m.detalle = q.EsNulo(4) ? QStringLiteral("0") : q.Texto(4);
        m.numero = q.EsNulo(5) ? -1 : q.Entero(5);
        m.monto = q.Entero(6);
        r.push_back(std::move(m));
    }
    return r;
}

}  // namespace

FinInformeCtaCte ArmarPendientesAplicacionFinanciera(BaseDatos& db, const PedidoPendientes& p,
                                                     const AvanceInforme& avance) {
    {
        Transaccion t(db, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(db, QStringLiteral("Informe"), kColumnasInforme);
        CrearTablaTrabajo(db, QStringLiteral("Informe2"), kColumnasInforme);
        t.Confirmar();
    }
    QString cobro, pago, cobroCo, pagoCo;
    {
        // Only the first row counts; without one the four type texts stay empty and TComp is
        // written empty.
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT Cobro, PAGO, CobroCo, PagoCo FROM DefComp ORDER BY rowid LIMIT 1"));
        if (q.Siguiente()) {
            cobro = q.Texto(0).trimmed();
            pago = q.Texto(1).trimmed();
            cobroCo = q.Texto(2).trimmed();
            pagoCo = q.Texto(3).trimmed();
        }
    }
    // The numbered parameters let each bound be tested for NULL and compared while being bound
    // once; a NULL bound leaves that side open.
    QString condicion = QStringLiteral(
        "Fecha IS NOT NULL AND (?1 IS NULL OR Fecha >= ?1) AND (?2 IS NULL OR Fecha <= ?2)");
    Parametros params{FechaSql(p.desde), FechaSql(p.hasta)};
    if (p.operacion == 1 || p.operacion == 2) {
        condicion += QStringLiteral(" AND TOper = ?3");
        // The request counts from 1 and TOper from 0: collections (1) filter on 0, payments (2) on
        // 1.
        params.emplace_back(p.operacion - 1);
    }
    if (!avance(QString())) return FinInformeCtaCte::Cancelado;
    const std::vector<Movimiento> recibos =
        Leer(db,
             QStringLiteral("SELECT Asiento, TOper, Fecha, CuentaDisp, Detalle, NumRec, ImpDisp "
                            "FROM FonCabeza WHERE %1 ORDER BY Fecha, CuentaDisp")
                 .arg(condicion),
             params);
    std::vector<Movimiento> lineas;
    // Cash vouchers come with the treasury: read them only where the year file has them.
    if (db.ExisteTabla(QStringLiteral("FonMovCon")))
        lineas = Leer(db,
                      QStringLiteral("SELECT Asiento, TOper, Fecha, CuentaDisp, Detalle, NumRec, "
                                     "Total FROM FonMovCon WHERE %1 ORDER BY Fecha, CuentaDisp, "
                                     "TOper, NumRec")
                          .arg(condicion),
                      params);
    if (!avance(QString())) return FinInformeCtaCte::Cancelado;
    const std::vector<CuentaElegida> cuentas =
        CuentasDelInforme(db, kTablaCuentasPendApli, {QStringLiteral("1")});
    if (recibos.empty() && lineas.empty()) return FinInformeCtaCte::SinMovimientos;

    // The allocation sums: receipts by operation and number, cash lines by their own entry,
    // operation and number.
    Asignado asignadoRecibos, asignadoLineas;
    {
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT Origen, Asiento, TOper, NumRec, SUM(Monto) FROM FonFinan WHERE Origen IN (0, "
            "1) GROUP BY Origen, Asiento, TOper, NumRec"));
        while (q.Siguiente()) {
            // Origen decides which list a sum joins; a receipt's sum leaves out its entry, a cash
            // line's keeps it.
            if (q.Entero(0) == 0)
                asignadoRecibos.push_back({Clave{q.Entero(2), q.Entero(3)}, q.Entero(4)});
            else
                asignadoLineas.push_back({Clave{q.Entero(1), q.Entero(2), q.Entero(3)}, q.Entero(4)});
        }
    }
    Agrupar(asignadoRecibos);
    Agrupar(asignadoLineas);
    // The maps hold pointers into recibos and lineas, so neither vector may grow or be reordered
    // from here on. Within an account the date order of the queries is kept.
    QHash<QString, std::vector<const Movimiento*>> recibosPorCuenta, lineasPorCuenta;
    for (const Movimiento& m : recibos) recibosPorCuenta[m.cuenta].push_back(&m);
    for (const Movimiento& m : lineas) lineasPorCuenta[m.cuenta].push_back(&m);

    std::vector<Fila> filas;
    filas.reserve(recibos.size() + lineas.size());
    auto evaluar = [&](const CuentaElegida& cuenta, const Movimiento& m, const QString& letra,
                       const QString& tipo, long long asignado) {
        const long long monto = Redondeado(m.monto);
        // The allocated sum counts by its absolute value: 1000000 with allocations of -400000
        // leaves 600000 pending.
        long long pendiente = Redondeado(monto - std::llabs(Redondeado(asignado)));
        // Any allocation that changes the pending amount drops the voucher here, so the 600000
        // left of 1000000 is not listed when only untouched vouchers are wanted.
        if (p.soloSinAplicar && pendiente != monto) pendiente = 0;
        if (pendiente == 0) return;
        filas.push_back(
            {cuenta.numero, cuenta.nombre, m.fecha, letra, tipo, m.numero, m.detalle, pendiente});
    };
    for (const CuentaElegida& cuenta : cuentas) {
        if (!avance(QStringLiteral("Procesando Cuenta ") + cuenta.numero))
            return FinInformeCtaCte::Cancelado;
        // Movements were grouped under ClaveTexto of their account, so the lookup must use the
        // same conversion.
        const QString clave = ClaveTexto(cuenta.numero);
        // Stands in for an account without movements, letting the loops below bind to a vector
        // without copying one.
        static const std::vector<const Movimiento*> ninguno;
        const auto recibosCuenta = recibosPorCuenta.constFind(clave);
        const auto lineasCuenta = lineasPorCuenta.constFind(clave);
        for (const Movimiento* m :
             recibosCuenta == recibosPorCuenta.constEnd() ? ninguno : *recibosCuenta) {
            // With no operation filter the query also brings these in, so they are skipped here.
            if (m->toper != 0 && m->toper != 1) continue;  // transfers
            if (!avance(QString())) return FinInformeCtaCte::Cancelado;
            const bool cobroOp = m->toper == 0;
            evaluar(cuenta, *m, cobroOp ? QStringLiteral("C") : QStringLiteral("P"),
                    cobroOp ? cobro : pago, Suma(asignadoRecibos, Clave{m->toper, m->numero}));
        }
        for (const Movimiento* m :
             lineasCuenta == lineasPorCuenta.constEnd() ? ninguno : *lineasCuenta) {
            if (!avance(QString())) return FinInformeCtaCte::Cancelado;
            const bool cobroOp = m->toper == 0;
            evaluar(cuenta, *m, cobroOp ? QStringLiteral("C") : QStringLiteral("P"),
                    cobroOp ? cobroCo : pagoCo,
                    Suma(asignadoLineas, Clave{m->asiento, cobroOp ? 0 : 1, m->numero}));
        }
    }

    // One transaction covers both tables, so they are committed together.
    Transaccion t(db, TipoTransaccion::Trabajo);
    // Each table through one prepared statement.
    auto escribir = [&](const QString& tabla, const std::vector<Fila>& lista) {
        SentenciaPreparada insertar(
            db, QStringLiteral("INSERT INTO temporal.%1 (Cuenta, Nombre, Fecha, TOper, TComp, "
                               "NComp, Detalle, Importe) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(tabla));
        for (const Fila& f : lista)
            insertar.Ejecutar({f.cuenta, f.nombre,
                               f.fecha.isValid() ? FormatoFecha(f.fecha) : QString(), f.letra,
                               f.tipo, f.numero, f.detalle, f.importe});
    };
    escribir(QStringLiteral("Informe2"), filas);
    std::vector<Fila> ordenadas = filas;
    // Sorts on the real date, since the table stores it as formatted text. Accounts compare as
    // text, so "10" comes before "9", and full ties keep the gathered order, with receipts ahead
    // of cash lines.
    std::stable_sort(ordenadas.begin(), ordenadas.end(), [](const Fila& a, const Fila& b) {
        const int c = QString::compare(a.cuenta, b.cuenta, Qt::CaseInsensitive);
        if (c != 0) return c < 0;
        if (a.fecha != b.fecha) return a.fecha < b.fecha;
        if (a.letra != b.letra) return a.letra < b.letra;
        if (a.tipo != b.tipo) return a.tipo < b.tipo;
        return a.numero < b.numero;
    });
    escribir(QStringLiteral("Informe"), ordenadas);
    t.Confirmar();
    return FinInformeCtaCte::Listo;
}
