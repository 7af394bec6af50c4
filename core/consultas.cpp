/*
 * Builds the SQL conditions that match accounts despite padding and case, and the queries over
 * AsiReng that use them. Each condition pairs a plain column range, which an index can serve, with
 * an exact test on the trimmed value. Callers pass parameter names such as "?1" to the condition
 * builders, and the query functions bind the trimmed accounts.
 */
#include "consultas.h"

namespace {
// Stored values that begin with a space sort in this range, before every account.
QString ConBlancoDelante(const QString& columna) {
    return QStringLiteral("(%1 >= ' ' AND %1 < '!')").arg(columna);
}
}  // namespace

// For account "11" the range runs from "11" up to "11!": "11 " falls inside and "110" outside,
// since '0' sorts after '!'. A value like " 11" comes in through the leading-space range, and the
// trim test then rejects other accounts.
QString CondicionCuentaIgual(const QString& columna, const QString& parametro) {
    // A value that is the account followed by spaces sorts from the account up to the account
    // followed by '!', the character after the space.
    return QStringLiteral("((%1 >= %2 AND %1 < %2 || '!') OR %3) AND trim(%1) = %2 COLLATE NOCASE")
        .arg(columna, parametro, ConBlancoDelante(columna));
}

// Emptiness is judged on the parameter name, not on the value bound to it later. The order is that
// of text, so "112" lies between "11" and "12".
QString CondicionCuentaEntre(const QString& columna, const QString& desde, const QString& hasta) {
    QStringList rango, recorte;
    if (!desde.isEmpty()) {
        rango << QStringLiteral("%1 >= %2").arg(columna, desde);
        recorte << QStringLiteral("trim(%1) >= %2 COLLATE NOCASE").arg(columna, desde);
    }
    if (!hasta.isEmpty()) {
        rango << QStringLiteral("%1 < %2 || '!'").arg(columna, hasta);
        recorte << QStringLiteral("trim(%1) <= %2 COLLATE NOCASE").arg(columna, hasta);
    }
    // A constant true condition, so the caller can still join it with AND.
    if (rango.isEmpty()) return QStringLiteral("1");
    return QStringLiteral("((%1) OR %2) AND %3")
        .arg(rango.join(QStringLiteral(" AND ")), ConBlancoDelante(columna),
             recorte.join(QStringLiteral(" AND ")));
}

Consulta qrySaldoCuenta(BaseDatos& db, const QString& pCuentaD, const QString& pCuentaH,
                        const QDate& pFechaD, const QDate& pFechaH) {
    // Grouping by the trimmed account without regard to case adds "11", "11 " and " 11" into one
    // balance.
    return db.Preparar(
        QStringLiteral("SELECT trim(Cuenta) AS Cuenta, SUM(Debe - Haber) AS Saldo FROM AsiReng "
                       "WHERE %1 AND Fecha BETWEEN ?3 AND ?4 GROUP BY trim(Cuenta) COLLATE NOCASE "
                       "ORDER BY 1 COLLATE NOCASE")
            .arg(CondicionCuentaEntre(QStringLiteral("Cuenta"), QStringLiteral("?1"),
                                      QStringLiteral("?2"))),
        {pCuentaD.trimmed(), pCuentaH.trimmed(), FechaSql(pFechaD), FechaSql(pFechaH)});
}

// Diferencia is 0 for a balanced entry, positive when the debits exceed the credits.
Consulta qryTotalDebeHaberByAsiento(BaseDatos& db, long long pAsientoD, long long pAsientoH) {
    return db.Preparar(QStringLiteral("SELECT Asiento, SUM(Debe) AS TotalDebe, SUM(Haber) AS "
                                      "TotalHaber, SUM(Debe - Haber) AS Diferencia FROM AsiReng "
                                      "WHERE Asiento BETWEEN ? AND ? GROUP BY Asiento ORDER BY "
                                      "Asiento"),
                       {pAsientoD, pAsientoH});
}

Consulta qryAsiRengByCuenta(BaseDatos& db, const QString& pCuenta) {
    return db.Preparar(QStringLiteral("SELECT Fecha, Debe, Haber FROM AsiReng WHERE ") +
                           CondicionCuentaIgual(QStringLiteral("Cuenta"), QStringLiteral("?1")),
                       {pCuenta.trimmed()});
}

FechasEjercicio LeerFechasEjercicio(BaseDatos& db) {
    FechasEjercicio f;
    Consulta q = db.Preparar(QStringLiteral("SELECT * FROM Parametros ORDER BY rowid LIMIT 1"));
    // Without a row both dates stay default-built, which QDate treats as invalid.
    if (!q.Siguiente()) return f;
    f.inicio = q.Fecha(QStringLiteral("EjerFecha1"));
    f.fin = q.Fecha(QStringLiteral("EjerFecha2"));
    return f;
}

// The stored integer is in ten-thousandths: 123400 stands for 12.34.
Importe ImporteDe(const Consulta& q, int i) {
    return Importe::DesdeDiezmilesimos(q.EsNulo(i) ? 0 : q.Entero(i));
}

std::optional<Importe> ImporteNulable(const Consulta& q, int i) {
    if (q.EsNulo(i)) return std::nullopt;
    return ImporteDe(q, i);
}
