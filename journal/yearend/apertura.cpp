/*
 * Creates a year's opening entry by mirroring the closing entry of the year before.
 * LeerAsientoCierre loads that entry from the earlier database; everything else works on the
 * current one. Controlar holds the refusals, used by ControlarApertura to report them in advance
 * and by EscribirApertura to test them again as part of the write. The outcome travels in a
 * ResultadoApertura, which MensajeApertura turns into text, while a separate pair of functions
 * collects the accounts missing from the chart and puts them in a work table.
 */
#include "apertura.h"

#include "asientos.h"
#include "basedatos.h"
#include "consultas.h"
#include "globales.h"
#include "numeracion.h"
#include "reintento.h"

namespace {

// The kind of an account of the open year's chart (trimmed number); nullopt when it is not
// there.
std::optional<QString> TipoCuentaActual(BaseDatos& db, const QString& cuenta) {
    Consulta q = db.Preparar(QStringLiteral("SELECT TipoCuenta FROM PlanCuentas WHERE Numero = ?"),
                             {cuenta.trimmed()});
    // No value means the account does not exist. An existing account with a blank type gives an
    // empty string, which callers must still treat as found.
    if (!q.Siguiente()) return std::nullopt;
    return q.Texto(0).trimmed();
}

// Lines on accounts of these types are not carried into the opening entry; the difference they
// leave goes to the CuentaAper line.
bool CuentaDeResultado(const QString& tipo) {
    return tipo == u"5" || tipo == u"6" || tipo == u"7" || tipo == u"8";
}

// Filled in reading order, so after an early refusal the later members keep their defaults. The
// account is trimmed only for lookups and is written to the entry as stored.
struct ParametrosApertura {
    QString cuentaAper;  // as stored
    long long numero = 0;
    QDate fecha;  // EjerFecha1; invalid when empty
};

}  // namespace

QString MensajeCuentaNoExisteEjercicio(const QString& cuenta) {
    return QStringLiteral("La cuenta ") + cuenta + QStringLiteral(" no existe en este ejercicio");
}

QString MensajeAperturaExistente(long long numero) {
    return QStringLiteral("El asiento de apertura ") + QString::number(numero) +
           QStringLiteral(" ya existe");
}

std::optional<AsientoCierreAnterior> LeerAsientoCierre(BaseDatos& anterior) {
    Consulta c = anterior.Preparar(
        QStringLiteral("SELECT TComp, LComp, BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, "
                       "Pagado, Origen, CodCampo FROM AsiCabeza WHERE Asiento = ?"),
        {kAsientoCierre});
    // The header decides whether there is a closing entry: lines without it are not looked at,
    // while a header without lines gives an entry with empty renglones.
    if (!c.Siguiente()) return std::nullopt;
    AsientoCierreAnterior a;
    a.tComp = c.Texto(0);
    a.lComp = c.Texto(1);
    a.bComp = c.Entero(2);
    a.nComp = c.Entero(3);
    a.jProd = c.Texto(4);
    a.jCom = c.Texto(5);
    a.prod = c.Texto(6);
    a.cuenta = c.Texto(7);
    a.monto = ImporteDe(c, 8);
    a.pagado = ImporteDe(c, 9);
    a.origen = c.Entero(10);
    a.codCampo = c.Texto(11);

    // Reading in rowid order fixes the order of renglones, and the opening entry's lines are
    // inserted in that same order.
    Consulta r = anterior.Preparar(
        QStringLiteral("SELECT Cuenta, CuenDesc, unidad, PreUni, CAMP, IVA, IB, Debe, Haber FROM "
                       "AsiReng WHERE Asiento = ? ORDER BY rowid"),
        {kAsientoCierre});
    while (r.Siguiente()) {
        RenglonCierre l;
        l.cuenta = r.Texto(0);
        // These columns stay as raw values because they are only bound again in EscribirApertura;
        // debe and haber become Importe because they are added up there.
        l.cuenDesc = r.Valor(1);
        l.unidad = r.Valor(2);
        l.preUni = r.Valor(3);
        l.camp = r.Valor(4);
        l.iva = r.Valor(5);
        l.ib = r.Valor(6);
        l.debe = ImporteDe(r, 7);
        l.haber = ImporteDe(r, 8);
        a.renglones.push_back(std::move(l));
    }
    return a;
}

QStringList CuentasFaltantesApertura(BaseDatos& actual, const AsientoCierreAnterior& cierre,
                                     const std::function<void(const QString&)>& alVerificar) {
    // Goes through all the lines, where Controlar stops at the first missing account, so the user
    // can get the whole list at once. An account missing on two lines is listed twice. The
    // callback is optional and runs before each lookup.
    QStringList faltantes;
    for (const RenglonCierre& l : cierre.renglones) {
        if (alVerificar) alVerificar(l.cuenta);
        if (!TipoCuentaActual(actual, l.cuenta)) faltantes << l.cuenta.trimmed();
    }
    return faltantes;
}

void CrearInformeApertura(BaseDatos& actual, const QStringList& faltantes) {
    // The table and its rows are made in one transaction, confirmed after the last insert. An
    // empty list still leaves the table there, with no rows.
    Transaccion t(actual, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(actual, QStringLiteral("Informe"), QStringLiteral("Numero TEXT"));
    for (const QString& cuenta : faltantes)
        actual.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe (Numero) VALUES (?)"),
                        {cuenta});
    t.Confirmar();
}

// Existente and CuentaInexistente need the number and the account that Controlar left in the
// result. Cancelado gives an empty text, as there is nothing to tell.
QString MensajeApertura(const ResultadoApertura& r) {
    switch (r.estado) {
        case ResultadoApertura::Creado:
            return kMsgAperturaCreada;
        case ResultadoApertura::FaltaCuentaAper:
            return kMsgFaltaCuentaAper;
        case ResultadoApertura::CuentaAperIncorrecta:
            return kMsgCuentaAperIncorrecta;
        case ResultadoApertura::CuentaAperInexistente:
            return kMsgCuentaAperInexistente;
        case ResultadoApertura::AsiAperIncorrecto:
            return kMsgAsiAperIncorrecto;
        case ResultadoApertura::Existente:
            return MensajeAperturaExistente(r.numero);
        case ResultadoApertura::CuentaInexistente:
            return MensajeCuentaNoExisteEjercicio(r.cuenta);
        case ResultadoApertura::NoBalancea:
            return kMsgAperturaNoBalancea;
        case ResultadoApertura::Cancelado:
            break;
    }
    return {};
}

namespace {

// The parameters of the opening entry, or the refusal they give (estado other than Creado).
ResultadoApertura LeerParametrosApertura(BaseDatos& db, ParametrosApertura& p) {
    // The order of the tests decides which refusal is reported when several apply: parameters row,
    // blank account, account not in the chart, entry number.
    ResultadoApertura r;
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT CuentaAper, ASIAPER, EjerFecha1 FROM Parametros ORDER BY rowid LIMIT 1"));
    if (!q.Siguiente()) {
        r.estado = ResultadoApertura::FaltaCuentaAper;
        return r;
    }
    p.cuentaAper = q.Texto(0);
    if (p.cuentaAper.trimmed().isEmpty()) {
        r.estado = ResultadoApertura::CuentaAperIncorrecta;
        return r;
    }
    // A null number is only noted here, because the account lookup below comes first. A null date
    // stays invalid, and EscribirApertura then uses the current day.
    const bool numeroNulo = q.EsNulo(1);
    p.numero = numeroNulo ? 0 : q.Entero(1);
    p.fecha = q.EsNulo(2) ? QDate() : FechaDeSql(q.Texto(2));
    if (!TipoCuentaActual(db, p.cuentaAper)) {
        r.estado = ResultadoApertura::CuentaAperInexistente;
        return r;
    }
    // The entry number must be a number above zero, and not that of the entries the year's
    // end reserves (a later closing entry would delete it).
    if (numeroNulo || p.numero <= 0 || p.numero == kAsientoCierre || p.numero == kAsientoAjuste) {
        r.estado = ResultadoApertura::AsiAperIncorrecto;
        return r;
    }
    r.numero = p.numero;
    r.estado = ResultadoApertura::Creado;
    return r;
}

// The refusals (Creado when none applies); `p` receives the parameters.
ResultadoApertura Controlar(BaseDatos& db, const AsientoCierreAnterior& cierre,
                            ParametrosApertura& p) {
    ResultadoApertura r = LeerParametrosApertura(db, p);
    if (r.estado != ResultadoApertura::Creado) return r;
    // An entry already stored under the number is refused, never replaced.
    if (AsientoGrabado(db, p.numero)) {
        r.estado = ResultadoApertura::Existente;
        return r;
    }
    // Covers every closing line, even those on accounts that will not be carried over: the type
    // that decides this can only be read if the account exists in this year.
    for (const RenglonCierre& l : cierre.renglones)
        if (!TipoCuentaActual(db, l.cuenta)) {
            r.estado = ResultadoApertura::CuentaInexistente;
            r.cuenta = l.cuenta;
            return r;
        }
    return r;
}

}  // namespace

// Writes nothing and drops the parameters it read. Its answer can be out of date by the time of
// the write, which is why EscribirApertura runs the same tests again.
ResultadoApertura ControlarApertura(BaseDatos& actual, const AsientoCierreAnterior& cierre) {
    ParametrosApertura p;
    return Controlar(actual, cierre, p);
}

ResultadoApertura EscribirApertura(BaseDatos& actual, const AsientoCierreAnterior& cierre,
                                   const QDate& hoy) {
    ResultadoApertura r;
    // The function passed in can run more than once, so each attempt rereads the parameters,
    // repeats the refusals and starts its totals afresh; r keeps what the last attempt found. It
    // answers false for a refusal and true once the entry is complete.
    const ResultadoEscritura escrito = EscribirConReintento(actual, [&] {
        ParametrosApertura p;
        r = Controlar(actual, cierre, p);
        if (r.estado != ResultadoApertura::Creado) return false;
        // The accounting dates use the first day read from EjerFecha1, or hoy when there is none;
        // the load and modification dates always use hoy.
        const QVariant fecha = FechaSql(p.fecha.isValid() ? p.fecha : hoy);
        const QVariant carga = FechaSql(hoy);
        // Number, dates and Detalle are the opening entry's own; the remaining header values are
        // taken over from the closing entry.
        actual.Ejecutar(
            QStringLiteral(
                "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, FVenc, Carga, Modificado, "
                "Detalle, TComp, LComp, BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, "
                "Origen, CodCampo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?)"),
            {p.numero, fecha, fecha, fecha, carga, carga, kDetalleApertura, cierre.tComp,
             cierre.lComp, cierre.bComp, cierre.nComp, cierre.jProd, cierre.jCom, cierre.prod,
             cierre.cuenta, cierre.monto.Diezmilesimos(), cierre.pagado.Diezmilesimos(),
             cierre.origen, cierre.codCampo});

        const QString insertar = QStringLiteral(
            "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, unidad, PreUni, "
            "CAMP, IVA, IB, Debe, Haber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Totals of the opening entry as written, not of the closing one: with the sides swapped,
        // a line's haber adds to debe and its debe to haber.
        Importe debe, haber;
        for (const RenglonCierre& l : cierre.renglones) {
            const std::optional<QString> tipo = TipoCuentaActual(actual, l.cuenta);
            // Controlar has already refused missing accounts; testing tipo here keeps the
            // dereference valid.
            if (!tipo || CuentaDeResultado(*tipo)) continue;
            // Sides swapped: the opening entry reopens what the closing entry closed.
            actual.Ejecutar(
                insertar, {p.numero, fecha, fecha, fecha, l.cuenta, l.cuenDesc, l.unidad, l.preUni,
                           l.camp, l.iva, l.ib, l.haber.Diezmilesimos(), l.debe.Diezmilesimos()});
            debe += l.haber;
            haber += l.debe;
        }
        // Balances what the skipped lines leave open. Closing lines of haber 1000, debe 600 and a
        // type 5 account with debe 400 give debe 1000 and haber 600 here, so h is 400 and both
        // totals end at 1000. When the sides already match, the line is still written with zero on
        // both. A closing entry without lines gets no such line, only the header.
        if (!cierre.renglones.empty()) {
            Importe d, h;
            if (haber < debe)
                h = debe - haber;
            else
                d = haber - debe;
            actual.Ejecutar(
                insertar, {p.numero, fecha, fecha, fecha, p.cuentaAper, QString(), 0, 0, QString(),
                           QString(), QString(), d.Diezmilesimos(), h.Diezmilesimos()});
            debe += d;
            haber += h;
        }
        // Handed over before the balance test, so the caller has the totals with NoBalancea as
        // well.
        r.debe = debe;
        r.haber = haber;
        if (!CeroADosDecimales(debe - haber)) {
            r.estado = ResultadoApertura::NoBalancea;
            return false;
        }
        return true;
    });
    // A cancelled prompt leaves nothing written, whatever the last attempt had found.
    if (escrito == ResultadoEscritura::Cancelada) r = ResultadoApertura{};
    return r;
}
