#include "sumas.h"

#include "basedatos.h"
#include "consultas.h"

namespace {

const QString kColumnasSumas = QStringLiteral(
    "Linea TEXT, Nombre TEXT, Cuenta TEXT, Imputable TEXT, Sumariza TEXT, Col INTEGER, "
    "SaldoIni INTEGER, Debe INTEGER, Haber INTEGER, Saldo INTEGER, TotSaldoIni INTEGER, "
    "TotDebe INTEGER, TotHaber INTEGER, TotSaldo INTEGER");

}  // namespace

long long ArmarSumas(BaseDatos& db, const PedidoSumas& p) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, QStringLiteral("Informe"), kColumnasSumas);

    Parametros v;
    // A value bound once, named by its position wherever the text uses it.
    auto valor = [&v](const QVariant& x) {
        v.push_back(x);
        return QStringLiteral("?%1").arg(v.size());
    };
    // The period: lines from the "from" date to the "to" date, the adjustment entry left out.
    // The opening balance: every line before the "from" date, whatever the "to" date says.
    QStringList periodo{QStringLiteral("Asiento <> %1").arg(kAsientoAjuste)};
    QString inicial = QStringLiteral("0");
    const QString desde = p.desde.isValid() ? valor(FechaSql(p.desde)) : QString();
    const QString hasta = p.hasta.isValid() ? valor(FechaSql(p.hasta)) : QString();
    QStringList lineas;
    if (!desde.isEmpty()) {
        inicial = QStringLiteral("CASE WHEN Fecha < %1 THEN Debe - Haber ELSE 0 END").arg(desde);
        periodo << QStringLiteral("Fecha >= ") + desde;
    }
    if (!hasta.isEmpty()) {
        periodo << QStringLiteral("Fecha <= ") + hasta;
        // Nothing after both dates counts anywhere.
        lineas << QStringLiteral("Fecha <= ") +
                      (desde.isEmpty() || p.desde <= p.hasta
                           ? hasta
                           : QStringLiteral("max(%1, %2)").arg(desde, hasta));
    }
    const QString enPeriodo = periodo.join(QStringLiteral(" AND "));

    QStringList cuentas;
    const QString d = p.cuentaD.isEmpty() ? QString() : valor(p.cuentaD);
    const QString h = p.cuentaH.isEmpty() ? QString() : valor(p.cuentaH);
    if (!d.isEmpty() || !h.isEmpty()) {
        // Lines are read under their account without surrounding blanks, as the chart holds it.
        lineas << CondicionCuentaEntre(QStringLiteral("Cuenta"), d, h);
        if (!d.isEmpty()) cuentas << QStringLiteral("p.Numero >= ") + d;
        if (!h.isEmpty()) cuentas << QStringLiteral("p.Numero <= ") + h;
    }
    auto donde = [](const QStringList& c) {
        return c.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
    };

    // Names are padded (or cut) to 40 characters, counted as characters.
    const QString sql =
        QStringLiteral(
            // The sums per stored account (the account index gives that order), then per
            // account without surrounding blanks. The period's sums are Null for an account
            // without a line in it.
            "WITH g AS MATERIALIZED (SELECT Cuenta, SUM(%1) AS Ini, "
            "SUM(CASE WHEN %2 THEN Debe END) AS VDebe, SUM(CASE WHEN %2 THEN Haber END) AS VHaber "
            "FROM AsiReng%3 GROUP BY Cuenta), "
            "s AS MATERIALIZED (SELECT trim(Cuenta) AS Cuenta, SUM(Ini) AS Ini, SUM(VDebe) AS "
            "VDebe, SUM(VHaber) AS VHaber FROM g GROUP BY trim(Cuenta) COLLATE NOCASE), "
            "f AS (SELECT trim(p.Numero) AS Cuenta, printf('%!-40.40s', coalesce(p.Nombre, '')) "
            "AS Nombre, CASE WHEN coalesce(p.IMPUTABLE, 0) = 0 THEN 'S' ELSE 'N' END AS Imputable, "
            "CASE WHEN s.VDebe IS NOT NULL THEN coalesce(p.Sumariza, '') ELSE '' END AS Sumariza, "
            "coalesce(s.Ini, 0) AS SaldoIni, "
            "coalesce(s.VDebe, 0) AS Debe, coalesce(s.VHaber, 0) AS Haber, p.Numero AS Orden "
            "FROM PlanCuentas p LEFT JOIN s ON s.Cuenta = trim(p.Numero) COLLATE NOCASE%4) "
            "INSERT INTO temporal.Informe (Linea, Nombre, Cuenta, Imputable, Sumariza, Col, "
            "SaldoIni, Debe, Haber, Saldo, TotSaldoIni, TotDebe, TotHaber, TotSaldo) "
            "SELECT Cuenta || '  ' || Nombre, Nombre, Cuenta, Imputable, Sumariza, 0, SaldoIni, "
            "Debe, Haber, SaldoIni + Debe - Haber, "
            "SUM(SaldoIni) OVER w, SUM(Debe) OVER w, SUM(Haber) OVER w, "
            "SUM(SaldoIni + Debe - Haber) OVER w FROM f "
            "WINDOW w AS (ORDER BY Orden ROWS UNBOUNDED PRECEDING) ORDER BY Orden")
            .arg(inicial, enPeriodo, donde(lineas), donde(cuentas));

    const long long filas = db.Ejecutar(sql, v);
    t.Confirmar();
    return filas;
}
