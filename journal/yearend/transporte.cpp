/*
 * Finds the vouchers still pending in the previous year and writes them into the open year's
 * SaldosPend. LeerPendientesAnterior gathers them into a PendientesAnterior, LineaPendiente prints
 * them for the user, and TransportarSaldos applies that same set, first refreshing or deleting
 * existing rows and then adding the rest. Accounts are compared through ClaveTexto keys
 * throughout. TransportarSaldos opens no transaction, so the caller's must cover the whole run for
 * a failure halfway to be undone.
 */
#include "transporte.h"

#include <map>
#include <set>
#include <utility>

#include "basedatos.h"
#include "clave_texto.h"
#include "consultas.h"
#include "fin_ejercicio.h"
#include "formato.h"

namespace {

// The copied fields of a voucher, from column `i` on: Fecha, Cuenta, Detalle, TComp, LComp,
// BComp, NComp, Monto, Pagado, then PagadoOriginal when `transportado`, then Origen.
void LeerComprobante(const Consulta& q, int i, bool transportado, ComprobanteTransporte& c) {
    // Date and account stay as QVariant, so they are written back as they were read, nulls
    // included.
    c.fecha = q.Valor(i);
    c.cuenta = q.Valor(i + 1);
    c.detalle = q.Texto(i + 2);
    c.tComp = q.Texto(i + 3);
    c.lComp = q.Texto(i + 4);
    c.bComp = q.Entero(i + 5);
    c.nComp = q.Entero(i + 6);
    c.monto = ImporteDe(q, i + 7);
    c.pagado = ImporteDe(q, i + 8);
    // Origen follows PagadoOriginal only in carried rows. From i = 1 without it, Origen is column
    // 10; from i = 2 with it, PagadoOriginal is column 11 and Origen 12.
    int n = i + 9;
    c.transportado = transportado;
    if (transportado) c.pagadoOriginal = ImporteDe(q, n++);
    c.origen = q.EsNulo(n) ? 1 : q.Entero(n);
}

// LeerComprobante reads these by position, and the callers test the account at offset 1 (column 2
// for AsiCabeza, 3 for SaldosPend), so the order here is fixed.
const QString kCamposComprobante =
    QStringLiteral("Fecha, Cuenta, Detalle, TComp, LComp, BComp, NComp, Monto, Pagado");

// A voucher without an account is never selected. The set must hold ClaveTexto keys, as
// CuentasSeleccionadas builds it.
bool Seleccionada(const QSet<QString>& cuentas, const QVariant& cuenta) {
    return !cuenta.isNull() && cuenta.isValid() && cuentas.contains(ClaveTexto(cuenta.toString()));
}

// The values every write copies, in the order Fecha, Cuenta, Detalle, TComp, LComp, BComp,
// NComp, Monto, PagadoOriginal, Origen.
Parametros Copia(const ComprobanteTransporte& c) {
    // The order matches the placeholders of both the UPDATE and the INSERT in TransportarSaldos.
    // All that was paid before becomes PagadoOriginal: a carried row with 30 in Pagado and 20 in
    // PagadoOriginal passes on 50.
    return {c.fecha,
            c.cuenta,
            c.detalle,
            c.tComp,
            c.lComp,
            c.bComp,
            c.nComp,
            c.monto.Diezmilesimos(),
            c.PagadoAnterior().Diezmilesimos(),
            c.origen};
}

}  // namespace

QString PreguntaTransporte(const QString& ejercicio, bool porRango, const QString& desde,
                           const QString& hasta) {
    QString texto = QStringLiteral("Transporte de Saldos Pendientes del ejercicio\n") + ejercicio;
    if (porRango)
        texto +=
            QStringLiteral("\nDesde Cuenta: ") + desde + QStringLiteral("\nHasta Cuenta: ") + hasta;
    return texto + QStringLiteral("\n") + kMsgConfirmaTransporte;
}

EjercicioAnterior BuscarEjercicioAnterior(BaseDatos& rutas, const QString& empresa, int numero) {
    struct Fila {
        long long numero;
        QString empresa;
        QString nombre;
    };
    std::vector<Fila> filas;
    Consulta q = rutas.Preparar(
        QStringLiteral("SELECT EJERCICIO, SOCIEDAD, NOMBRE FROM RUTAS ORDER BY EJERCICIO"));
    // The company is matched here and not in the SQL, so that both names go through ClaveTexto.
    // Rows without a year number are skipped.
    while (q.Siguiente())
        if (ClaveTexto(q.Texto(1)) == ClaveTexto(empresa) && !q.EsNulo(0))
            filas.push_back({q.Entero(0), q.Texto(1), q.Texto(2)});
    EjercicioAnterior e;
    // The previous year is the row before the match, not numero - 1: with years 3, 5 and 6, year 5
    // gives 3. Starting at 1 leaves the first year with no predecessor, so the result keeps
    // kInexistente.
    for (size_t i = 1; i < filas.size(); ++i)
        if (filas[i].numero == numero) {
            e.empresa = filas[i - 1].empresa;
            e.nombre = filas[i - 1].nombre;
        }
    return e;
}

void CargarCuentasTransporte(BaseDatos& db) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, QStringLiteral("CuenTmp"),
                      QStringLiteral("Marca TEXT, Numero TEXT, Nombre TEXT"));
    db.Ejecutar(QStringLiteral(
        "INSERT INTO temporal.CuenTmp (Marca, Numero, Nombre) SELECT '', Numero, Nombre FROM "
        "PlanCuentas WHERE TipoCuenta IN ('3', '2', '4') ORDER BY Numero"));
    t.Confirmar();
}

QSet<QString> CuentasSeleccionadas(BaseDatos& db, const SeleccionCuentas& s) {
    QSet<QString> cuentas;
    // Marked accounts are taken as given, without looking them up in the chart of `db`.
    if (!s.porRango) {
        for (const QString& c : s.marcadas) cuentas.insert(ClaveTexto(c));
        return cuentas;
    }
    // The chart of `db` decides which accounts lie in the range, so the same selection can give
    // different sets for two years. A `desde` above `hasta` matches nothing.
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Numero FROM PlanCuentas WHERE Numero BETWEEN ? AND ? AND "
                       "TipoCuenta BETWEEN '2' AND '4'"),
        {s.desde.trimmed(), s.hasta.trimmed()});
    while (q.Siguiente()) cuentas.insert(ClaveTexto(q.Texto(0)));
    return cuentas;
}

PendientesAnterior LeerPendientesAnterior(BaseDatos& anterior, int ejercicio,
                                          const SeleccionCuentas& s) {
    PendientesAnterior p;
    p.ejercicio = ejercicio;
    const QSet<QString> cuentas = CuentasSeleccionadas(anterior, s);
    // The cash collection and payment types are never carried.
    QSet<QString> excluidos;
    {
        // Only the first row of DefComp counts.
        Consulta d = anterior.Preparar(
            QStringLiteral("SELECT CobroCo, PagoCo FROM DefComp ORDER BY rowid LIMIT 1"));
        if (d.Siguiente()) {
            excluidos.insert(ClaveTexto(d.Texto(0)));
            excluidos.insert(ClaveTexto(d.Texto(1)));
        } else {
            // Without a DefComp row, the vouchers with a blank type are the ones left out.
            excluidos.insert(QString());
        }
    }
    {
        // A null Pagado drops the voucher, as does a null TComp. Both amounts are rounded to cents
        // before comparing, so a difference that disappears in the rounding does not count as
        // pending.
        Consulta q = anterior.Preparar(
            QStringLiteral("SELECT Asiento, %1, Origen FROM AsiCabeza WHERE TComp IS NOT NULL "
                           "AND Pagado IS NOT NULL AND %2 <> %3 ORDER BY Fecha, Asiento")
                .arg(kCamposComprobante, SqlCentavos(QStringLiteral("Monto")),
                     SqlCentavos(QStringLiteral("Pagado"))));
        while (q.Siguiente()) {
            if (!Seleccionada(cuentas, q.Valor(2))) continue;
            ComprobanteTransporte c;
            c.asiento = q.Entero(0);
            c.ejercicio = ejercicio;
            LeerComprobante(q, 1, false, c);
            if (excluidos.contains(ClaveTexto(c.tComp))) continue;
            p.asientos.push_back(std::move(c));
        }
    }
    {
        // A row with Monto 100, Pagado 60 and PagadoOriginal 40 is settled and left out; with
        // Pagado 30 it comes in with 30 pending.
        Consulta q = anterior.Preparar(
            QStringLiteral("SELECT Asiento, Ejercicio, %1, PagadoOriginal, Origen FROM SaldosPend "
                           "WHERE Monto IS NOT NULL AND Pagado IS NOT NULL AND PagadoOriginal IS "
                           "NOT NULL AND %2 <> %3 ORDER BY Ejercicio, Asiento")
                .arg(kCamposComprobante, SqlCentavos(QStringLiteral("Monto")),
                     SqlCentavos(QStringLiteral("(Pagado + PagadoOriginal)"))));
        while (q.Siguiente()) {
            if (!Seleccionada(cuentas, q.Valor(3))) continue;
            ComprobanteTransporte c;
            c.asiento = q.Entero(0);
            c.ejercicio = q.Entero(1);
            LeerComprobante(q, 2, true, c);
            p.transportados.push_back(std::move(c));
        }
    }
    return p;
}

QString LineaPendiente(const ComprobanteTransporte& c) {
    // A null or unreadable date prints as 8 blanks, which keeps the later columns in place. The
    // description is cut at 30 characters, but the entry and the amounts are only padded, so a
    // longer one widens the line.
    const QDate fecha = c.fecha.isNull() ? QDate() : FechaDeSql(c.fecha.toString());
    const QString patron = QStringLiteral("#############,##0.00");
    return (fecha.isValid() ? FormatoFecha(fecha, QStringLiteral("dd/mm/yy")) : QString(8, u' ')) +
           u' ' + QString::number(c.asiento).rightJustified(7, u'0') + QStringLiteral("  ") +
           c.detalle.leftJustified(30, u' ', true) + u' ' +
           Formato(c.monto, patron).rightJustified(16) + u' ' +
           Formato(c.Pendiente(), patron).rightJustified(16);
}

int FilasTransportadas(BaseDatos& actual, const SeleccionCuentas& s) {
    const QSet<QString> cuentas = CuentasSeleccionadas(actual, s);
    int n = 0;
    Consulta q = actual.Preparar(QStringLiteral("SELECT Cuenta FROM SaldosPend"));
    while (q.Siguiente()) n += Seleccionada(cuentas, q.Valor(0)) ? 1 : 0;
    return n;
}

// Step 1 walks the open year's rows and looks each one up in `p`; step 2 walks `p` and looks each
// voucher up in the open year. The set `vistas` links them, so that no row is handled twice.
ResultadoTransporte TransportarSaldos(BaseDatos& actual, BaseDatos& anterior,
                                      const PendientesAnterior& p, const SeleccionCuentas& s,
                                      const std::function<void(const QString&)>& progreso) {
    ResultadoTransporte r;
    const auto avisar = [&](const QString& texto) {
        if (progreso) progreso(texto);
    };
    // The maps point into the vectors of `p`, which must not change during the run.
    std::map<long long, const ComprobanteTransporte*> enA;
    for (const ComprobanteTransporte& c : p.asientos) enA.emplace(c.asiento, &c);
    // Carried rows come from several years and entry numbers can repeat between years, so the year
    // is part of the key.
    std::map<std::pair<long long, long long>, const ComprobanteTransporte*> enC;
    for (const ComprobanteTransporte& c : p.transportados)
        enC.emplace(std::make_pair(c.ejercicio, c.asiento), &c);

    // Pagado, Asiento and Ejercicio are not set, so the row keeps its key and the payments applied
    // in the open year. The rowid is the last placeholder.
    const QString actualizar = QStringLiteral(
        "UPDATE SaldosPend SET Fecha = ?, Cuenta = ?, Detalle = ?, TComp = ?, LComp = ?, BComp = "
        "?, NComp = ?, Monto = ?, PagadoOriginal = ?, Origen = ? WHERE rowid = ?");
    const QString borrar = QStringLiteral("DELETE FROM SaldosPend WHERE rowid = ?");
    // Pagado is not named, so a new row takes the column's default.
    const QString insertar = QStringLiteral(
        "INSERT INTO SaldosPend (Asiento, Ejercicio, Fecha, Cuenta, Detalle, TComp, LComp, "
        "BComp, NComp, Monto, PagadoOriginal, Origen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)");

    // 1. The open year's rows of the selected accounts are brought up to date.
    struct FilaActual {
        long long rowid, asiento, ejercicio;
    };
    // The rows are collected first, so no query is reading SaldosPend while the loop below updates
    // and deletes in it.
    std::vector<FilaActual> filas;
    std::set<long long> vistas;  // rows this step brought up to date or deleted
    {
        const QSet<QString> cuentas = CuentasSeleccionadas(actual, s);
        Consulta q = actual.Preparar(
            QStringLiteral("SELECT rowid, Asiento, Ejercicio, Cuenta FROM SaldosPend ORDER BY "
                           "rowid"));
        while (q.Siguiente())
            if (Seleccionada(cuentas, q.Valor(3)))
                filas.push_back({q.Entero(0), q.Entero(1), q.Entero(2)});
    }
    for (const FilaActual& f : filas) {
        avisar(QStringLiteral("Transportando Saldo del Asiento: %1 - Ejercicio: %2")
                   .arg(f.asiento)
                   .arg(f.ejercicio));
        const ComprobanteTransporte* desde = nullptr;
        bool borra = false;
        if (f.ejercicio == p.ejercicio) {
            if (auto it = enA.find(f.asiento); it != enA.end()) {
                desde = it->second;
            } else {
                // Not in A: gone or settled since, it goes; still pending (left out of A by
                // its voucher type), it stays as it is.
                Consulta q = anterior.Preparar(
                    QStringLiteral("SELECT %1 = %2 FROM AsiCabeza WHERE Asiento = ?")
                        .arg(SqlCentavos(QStringLiteral("Monto")),
                             SqlCentavos(QStringLiteral("Pagado"))),
                    {f.asiento});
                // The query yields 1 when the amounts agree: Monto 100 with Pagado 100 deletes the
                // carried row, with Pagado 60 it stays untouched. A voucher no longer in AsiCabeza
                // also deletes it.
                borra = !q.Siguiente() || q.Entero(0) != 0;
            }
        } else if (auto it = enC.find({f.ejercicio, f.asiento}); it != enC.end()) {
            desde = it->second;
        } else {
            borra = true;
        }
        if (desde) {
            Parametros v = Copia(*desde);
            v.push_back(f.rowid);
            actual.Ejecutar(actualizar, v);
            ++r.actualizadas;
        } else if (borra) {
            actual.Ejecutar(borrar, {f.rowid});
            ++r.borradas;
        }
        // Recorded whatever the outcome, also for a row left as it was, so step 2 does not touch
        // it again.
        vistas.insert(f.rowid);
    }

    // 2. What the open year lacks is added, keyed by year and entry. A row of that key that
    // step 1 did not see names an account outside the selection: the voucher's account was
    // changed in the previous year since it was carried. It is brought up to date (its Pagado
    // kept), never left with the old account and amount.
    std::map<std::pair<long long, long long>, long long> claves;  // (year, entry) -> rowid
    {
        // Read after step 1, so the rows it deleted are not found here. If a key occurs twice,
        // emplace keeps the first row read.
        Consulta q =
            actual.Preparar(QStringLiteral("SELECT Ejercicio, Asiento, rowid FROM SaldosPend"));
        while (q.Siguiente()) claves.emplace(std::make_pair(q.Entero(0), q.Entero(1)), q.Entero(2));
    }
    const auto agregar = [&](const ComprobanteTransporte& c) {
        const auto clave = std::make_pair(c.ejercicio, c.asiento);
        if (const auto it = claves.find(clave); it != claves.end()) {
            // The insert fails when the row was already handled, by step 1 or by an earlier
            // voucher with the same key, and the voucher is then skipped.
            if (!vistas.insert(it->second).second) return;
            Parametros v = Copia(c);
            v.push_back(it->second);
            actual.Ejecutar(actualizar, v);
            ++r.actualizadas;
            return;
        }
        // Asiento and Ejercicio come first, then the ten values of Copia, filling the twelve
        // placeholders of the INSERT.
        Parametros v{c.asiento, c.ejercicio};
        for (QVariant& x : Copia(c)) v.push_back(std::move(x));
        actual.Ejecutar(insertar, v);
        // Registering the new row makes a second voucher with the same key stop at the check above
        // instead of being inserted again.
        claves.emplace(clave, actual.UltimoId());
        vistas.insert(actual.UltimoId());
        ++r.agregadas;
    };
    for (const ComprobanteTransporte& c : p.asientos) {
        avisar(QStringLiteral("Transportando Saldo del Asiento %1").arg(c.asiento));
        agregar(c);
    }
    for (const ComprobanteTransporte& c : p.transportados) {
        avisar(QStringLiteral("Transportando Saldo del Asiento: %1 - Ejercicio: %2")
                   .arg(c.asiento)
                   .arg(c.ejercicio));
        agregar(c);
    }
    return r;
}
