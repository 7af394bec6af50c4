#include "consultas.h"

Consulta qrySaldoCuenta(BaseDatos& db, const QString& pCuentaD, const QString& pCuentaH,
                        const QDate& pFechaD, const QDate& pFechaH) {
    return db.Preparar(QStringLiteral("SELECT Cuenta, SUM(Debe - Haber) AS Saldo FROM AsiReng "
                                      "WHERE Cuenta BETWEEN ? AND ? AND Fecha BETWEEN ? AND ? "
                                      "GROUP BY Cuenta ORDER BY Cuenta"),
                       {pCuentaD, pCuentaH, FechaSql(pFechaD), FechaSql(pFechaH)});
}

Consulta qryTotalDebeHaberByAsiento(BaseDatos& db, long long pAsientoD, long long pAsientoH) {
    return db.Preparar(QStringLiteral("SELECT Asiento, SUM(Debe) AS TotalDebe, SUM(Haber) AS "
                                      "TotalHaber, SUM(Debe - Haber) AS Diferencia FROM AsiReng "
                                      "WHERE Asiento BETWEEN ? AND ? GROUP BY Asiento ORDER BY "
                                      "Asiento"),
                       {pAsientoD, pAsientoH});
}

Consulta qryAsiRengByCuenta(BaseDatos& db, const QString& pCuenta) {
    return db.Preparar(QStringLiteral("SELECT Fecha, Debe, Haber FROM AsiReng WHERE Cuenta = ?"),
                       {pCuenta});
}
