/*
 * Fills the marking table with the eligible accounts and later turns its marks into the accounts
 * of a run. Both entry points check the table name first, since it is spliced into the SQL, while
 * the account kinds are bound as parameters.
 */
#include "cuentas_marcadas.h"

#include "basedatos.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// "?, ?, ..." for the kinds, bound one by one.
QString Marcadores(const QStringList& tipos) {
    // Three kinds give "?, ?, ?"; Valores must be given the same list, so that each mark gets its
    // value.
    QStringList m;
    for (qsizetype i = 0; i < tipos.size(); ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

Parametros Valores(const QStringList& tipos) {
    Parametros p;
    for (const QString& t : tipos) p.emplace_back(t);
    return p;
}

void ComprobarTabla(const QString& tabla) {
    if (!IdentificadorValido(tabla))
        throw ErrorOperacion(0, QStringLiteral("Nombre de tabla no válido: ") + tabla);
}

}  // namespace

void CrearCuentasMarcadas(BaseDatos& db, const QString& tabla, const QStringList& tipos) {
    ComprobarTabla(tabla);
    // The table and its rows share one transaction, so a failed INSERT does not leave a new, empty
    // list behind.
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, tabla, QStringLiteral("Marca TEXT, Numero TEXT, Nombre TEXT"));
    db.Ejecutar(QStringLiteral("INSERT INTO temporal.%1 (Marca, Numero, Nombre) SELECT '', Numero, "
                               "Nombre FROM PlanCuentas WHERE TipoCuenta IN (%2) ORDER BY Numero")
                    .arg(tabla, Marcadores(tipos)),
                Valores(tipos));
    t.Confirmar();
}

std::vector<CuentaElegida> CuentasDelInforme(BaseDatos& db, const QString& tabla,
                                             const QStringList& tipos) {
    ComprobarTabla(tabla);
    // Marks count trimmed and in either case, so " x " is a mark. The filter below must use the
    // same test, or a run could find marks and yet take no account.
    const bool marcadas =
        db.Valor(QStringLiteral("SELECT count(*) FROM temporal.%1 WHERE upper(trim(Marca)) = 'X'")
                     .arg(tabla))
            .toLongLong() > 0;
    QString sql = QStringLiteral(
                      "SELECT Numero, Nombre FROM PlanCuentas WHERE TipoCuenta IN (%1) AND "
                      "trim(COALESCE(Numero, '')) <> ''")
                      .arg(Marcadores(tipos));
    // The marks only narrow the query on the chart: a marked account that has since left it, or
    // changed kind, is not taken.
    if (marcadas)
        sql += QStringLiteral(
                   " AND Numero IN (SELECT Numero FROM temporal.%1 WHERE "
                   "upper(trim(Marca)) = 'X')")
                   .arg(tabla);
    sql += QStringLiteral(" ORDER BY Numero");
    std::vector<CuentaElegida> cuentas;
    Consulta q = db.Preparar(sql, Valores(tipos));
    while (q.Siguiente()) cuentas.push_back({q.Texto(0).trimmed(), q.Texto(1)});
    return cuentas;
}
