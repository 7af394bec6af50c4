/*
 * Reads, checks, saves and deletes the rows of the full chart and of the summarised chart. Loaded
 * columns pass through the small helpers below, which turn Null and out-of-list values into what a
 * form can show, and saving maps them back to stored form. The write functions do not run the
 * parent check themselves, so a caller has to call ValidarSumariza before GrabarCuenta or
 * GrabarCuentaResumen. Both deletions hand BorrarFila a test for rows that still refer to the
 * account. No state is kept between calls; everything comes from the database passed in.
 */
#include "plancuentas.h"

#include "basedatos.h"
#include "filamaestra.h"
#include "rutinas.h"

namespace {

// Null becomes an empty string, so callers need no separate test for it.
QString Texto(Consulta& c, int i) {
    return c.EsNulo(i) ? QString() : c.Texto(i);
}

// A stored small number inside 0..maximo; anything else (missing included) gives 0.
int EnLista(Consulta& c, int i, int maximo) {
    if (c.EsNulo(i)) return 0;
    const long long v = c.Entero(i);
    // The range is tested on the 64-bit value before the cast, so a huge number cannot wrap into a
    // valid position. With maximo 1, a stored 1 stays 1 and a stored 2 gives 0.
    return (v >= 0 && v <= maximo) ? static_cast<int>(v) : 0;
}

// Normalised kind text for comparison: "A" reads as 9, missing as empty.
QString TipoComparable(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    const QString t = v.toString().trimmed();
    if (t.compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0) return QStringLiteral("9");
    return t;
}

}  // namespace

// The tests run left to right, so the number is read only from a column that holds non-blank text.
bool EsCuentaResumen(const Consulta& q, int i) {
    return !q.EsNulo(i) && !q.Texto(i).trimmed().isEmpty() && q.Real(i) != 0;
}

QString NombreTablaPlan(TablaPlan tabla) {
    return tabla == TablaPlan::Cuentas ? QStringLiteral("PlanCuentas")
                                       : QStringLiteral("PlanCuentasResumen");
}

QString MensajeDebeSerNoImputable(const QString& sumariza) {
    return QStringLiteral("La Cuenta ") + sumariza + QStringLiteral(" debe ser NO IMPUTABLE");
}

QString MensajeAdvertenciaTipo(const QString& sumariza, const QString& numero) {
    return QStringLiteral(
               "Advertencia: para no ver desordenadas las cuentas al buscarlas con [F1], es "
               "conveniente ") +
           QStringLiteral("que tanto la cuenta ") + sumariza + QStringLiteral(" como la cuenta ") +
           numero + QStringLiteral(" ") + QStringLiteral("sean del mismo tipo");
}

// Each caption stands at the position equal to its leading digit, and IndiceTipoCuenta and
// DigitoTipoCuenta rely on that. Moving or inserting a caption would show stored kinds under the
// wrong text. The list is static, so the returned reference stays valid.
const QStringList& TiposCuenta() {
    static const QStringList tipos{
        QStringLiteral("0 - Otras"),
        QStringLiteral("1 - Financieras"),
        QStringLiteral("2 - Proveedores"),
        QStringLiteral("3 - Cliente"),
        QStringLiteral("4 - Cliente/Proveedor"),
        QStringLiteral("5 - Resultado Agrícola"),
        QStringLiteral("6 - Resultado Ganadero"),
        QStringLiteral("7 - Resultado Tambo"),
        QStringLiteral("8 - Otros Resultados"),
        QStringLiteral("9 - Otros Créditos/Deudas"),
    };
    return tipos;
}

int IndiceTipoCuenta(const QString& almacenado, bool nulo) {
    if (nulo) return 0;
    const QString t = almacenado.trimmed();
    if (t.compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0) return 9;
    // Exactly one digit is accepted: " 3 " is trimmed and gives 3, while "10" has two characters
    // and falls through to 0.
    if (t.size() == 1 && t[0].isDigit()) return t[0].digitValue();
    return 0;
}

// A position outside the list, such as -1 for no selection, is stored as "0".
QString DigitoTipoCuenta(int indice) {
    return QString::number(indice >= 0 && indice <= 9 ? indice : 0);
}

std::optional<CuentaPlan> LeerCuenta(BaseDatos& db, const QString& numero) {
    // The numbers passed to the readers below are positions in this SELECT, so a column added in
    // the middle shifts all that follow it.
    Consulta c = db.Preparar(
        QStringLiteral("SELECT Numero, Nombre, TipoCuenta, IMPUTABLE, TipoAjuste, Sumariza, "
                       "Reflejo, CenCos, CuentaFin, Unidad, Unidad2, Promedia, ImputaAsientos "
                       "FROM PlanCuentas WHERE Numero = ?"),
        {numero.trimmed()});
    if (!c.Siguiente()) return std::nullopt;
    CuentaPlan r;
    r.numero = Texto(c, 0);
    r.nombre = c.EsNulo(1) ? QStringLiteral(" ") : c.Texto(1);
    r.tipoCuenta = IndiceTipoCuenta(Texto(c, 2), c.EsNulo(2));
    r.imputable = EnLista(c, 3, 1);
    r.tipoAjuste = EnLista(c, 4, 1);
    r.sumariza = Texto(c, 5);
    r.reflejo = Texto(c, 6);
    r.cenCos = Texto(c, 7);
    r.cuentaFin = Texto(c, 8);
    r.unidad = Texto(c, 9);
    r.unidad2 = Texto(c, 10);
    r.promedia = EnLista(c, 11, 1);
    // Null gives false here, although a freshly constructed CuentaPlan starts with true.
    r.imputaAsientos = !c.EsNulo(12) && c.Entero(12) != 0;
    return r;
}

bool GrabarCuenta(BaseDatos& db, const CuentaPlan& cuenta, bool alta) {
    const QString numero = cuenta.numero.trimmed();
    const bool resumen = cuenta.imputable == 1;
    // For a financial account the unit typed by the user is ignored.
    const QString unidad = cuenta.tipoCuenta == kTipoFinanciera ? kUnidadCheque : cuenta.unidad;
    // One value list serves both statements, so its order must match the columns of the INSERT and
    // the SET list of the UPDATE. Numero comes last because the UPDATE binds it in its WHERE.
    const Parametros valores{
        DigitoTipoCuenta(cuenta.tipoCuenta),
        cuenta.nombre,
        cuenta.imputable,
        cuenta.tipoAjuste,
        cuenta.sumariza.trimmed(),
        resumen ? QString() : cuenta.reflejo.trimmed(),
        cuenta.cenCos.trimmed(),
        cuenta.cuentaFin.trimmed(),
        unidad,
        cuenta.unidad2,
        cuenta.promedia,
        cuenta.imputaAsientos ? 1 : 0,
        numero,
    };
    return GrabarFila(
        db, alta,
        QStringLiteral("INSERT INTO PlanCuentas (TipoCuenta, Nombre, IMPUTABLE, TipoAjuste, "
                       "Sumariza, Reflejo, CenCos, CuentaFin, Unidad, Unidad2, Promedia, "
                       "ImputaAsientos, Numero) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("UPDATE PlanCuentas SET TipoCuenta = ?, Nombre = ?, IMPUTABLE = ?, "
                       "TipoAjuste = ?, Sumariza = ?, Reflejo = ?, CenCos = ?, CuentaFin = ?, "
                       "Unidad = ?, Unidad2 = ?, Promedia = ?, ImputaAsientos = ? "
                       "WHERE Numero = ?"),
        valores);
}

// Checks run from existence to summary mark to order, and the first failure decides the message.
// Because a parent must sort strictly before its account, a chain of accepted parents cannot loop
// back. For account "12", parent "11" passes the order test, and "12" itself is refused as equal.
QString ValidarSumariza(BaseDatos& db, TablaPlan tabla, const QString& numero,
                        const QString& sumariza) {
    const QString padre = sumariza.trimmed();
    // A blank parent marks an account that sums into no other, so there is nothing to look up.
    if (padre.isEmpty()) return {};
    Consulta c = db.Preparar(QStringLiteral("SELECT Numero, IMPUTABLE FROM ") +
                                 NombreTablaPlan(tabla) + QStringLiteral(" WHERE Numero = ?"),
                             {padre});
    if (!c.Siguiente()) return kMsgCuentaInexistente;
    if (c.EsNulo(1) || c.Entero(1) != 1) return MensajeDebeSerNoImputable(padre);
    // The stored number of the parent against the account's, compared as the database
    // compares the keys (a typed "1b" names the stored "1B").
    if (CompararClaves(c.Texto(0).trimmed(), numero.trimmed()) >= 0) return kMsgSumarizaMayor;
    return {};
}

bool CuentaTieneMovimientos(BaseDatos& db, const QString& numero) {
    // The query selects a constant, so a valid value means that a row was found; LIMIT 1 stops at
    // the first match.
    return db
        .Valor(QStringLiteral("SELECT 1 FROM AsiReng WHERE Cuenta = ? LIMIT 1"), {numero.trimmed()})
        .isValid();
}

bool CorrespondeAdvertenciaTipo(BaseDatos& db, const QString& sumariza, int imputable,
                                int tipoCuenta) {
    const QString padre = sumariza.trimmed();
    if (padre.isEmpty() || imputable != 0) return false;
    Consulta c =
        db.Preparar(QStringLiteral("SELECT TipoCuenta FROM PlanCuentas WHERE Numero = ?"), {padre});
    if (!c.Siguiente()) return false;
    const QString tipoPadre = c.EsNulo(0) ? QString() : TipoComparable(c.Valor(0));
    // Both sides are compared as text after normalising. A parent stored as "A" matches kind 9,
    // but one stored as "10" differs from every kind, even though the list shows it as position 0.
    return tipoPadre.isEmpty() || tipoPadre != DigitoTipoCuenta(tipoCuenta);
}

std::optional<QString> NombreDe(BaseDatos& db, TablaNombres tabla, const QString& clave) {
    // Indexed by the value of TablaNombres, so the order must follow that enum. The table name
    // cannot be a bound parameter and comes from this fixed list; the key is bound.
    static const char* const kTablas[] = {"PlanCuentas", "PlanCuentasResumen", "CenCos",
                                          "CuentasFin"};
    const QString sql = QStringLiteral("SELECT Nombre FROM ") +
                        QString::fromLatin1(kTablas[static_cast<int>(tabla)]) +
                        QStringLiteral(" WHERE Numero = ?");
    Consulta c = db.Preparar(sql, {clave.trimmed()});
    if (!c.Siguiente()) return std::nullopt;
    // An existing row with a Null name returns an engaged optional holding an empty string, which
    // keeps it distinct from a row that does not exist.
    return c.EsNulo(0) ? QString() : c.Texto(0);
}

bool BorrarCuenta(BaseDatos& db, const QString& numero) {
    // The test is passed as a function, so BorrarFila decides when to run it in relation to the
    // deletion. It captures `db` and `numero` by reference and must not outlive this call.
    return BorrarFila(db, QStringLiteral("DELETE FROM PlanCuentas WHERE Numero = ?"), numero,
                      [&] { return CuentaTieneMovimientos(db, numero); });
}

std::optional<CuentaResumen> LeerCuentaResumen(BaseDatos& db, const QString& numero) {
    Consulta c = db.Preparar(QStringLiteral("SELECT Numero, Nombre, IMPUTABLE, Sumariza FROM "
                                            "PlanCuentasResumen WHERE Numero = ?"),
                             {numero.trimmed()});
    if (!c.Siguiente()) return std::nullopt;
    CuentaResumen r;
    r.numero = Texto(c, 0);
    r.nombre = c.EsNulo(1) ? QStringLiteral(" ") : c.Texto(1);
    r.imputable = EnLista(c, 2, 1);
    r.sumariza = Texto(c, 3);
    return r;
}

bool GrabarCuentaResumen(BaseDatos& db, const CuentaResumen& cuenta, bool alta) {
    // Numero is again the last value, as the WHERE of the UPDATE requires.
    return GrabarFila(
        db, alta,
        QStringLiteral("INSERT INTO PlanCuentasResumen (Nombre, IMPUTABLE, "
                       "Sumariza, Numero) VALUES (?,?,?,?)"),
        QStringLiteral("UPDATE PlanCuentasResumen SET Nombre = ?, "
                       "IMPUTABLE = ?, Sumariza = ? WHERE Numero = ?"),
        {cuenta.nombre, cuenta.imputable, cuenta.sumariza.trimmed(), cuenta.numero.trimmed()});
}

// The stored Reflejo is trimmed too and case is ignored, so " 1b" in an account counts as a use of
// "1B".
bool ReflejoEnUso(BaseDatos& db, const QString& numero) {
    return db
        .Valor(QStringLiteral(
                   "SELECT 1 FROM PlanCuentas WHERE trim(Reflejo) = ? COLLATE NOCASE LIMIT 1"),
               {numero.trimmed()})
        .isValid();
}

bool BorrarCuentaResumen(BaseDatos& db, const QString& numero) {
    return BorrarFila(db, QStringLiteral("DELETE FROM PlanCuentasResumen WHERE Numero = ?"), numero,
                      [&] { return ReflejoEnUso(db, numero); });
}
