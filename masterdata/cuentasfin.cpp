/*
 * Reads, saves and deletes financial accounts, with the shared routines GrabarFila and BorrarFila
 * doing the writing and ExistenImputaciones guarding the deletion.
 */
#include "cuentasfin.h"

#include "basedatos.h"
#include "centros.h"
#include "filamaestra.h"

std::optional<QString> LeerCuentaFinanciera(BaseDatos& db, const QString& numero) {
    Consulta c = db.Preparar(QStringLiteral("SELECT Nombre FROM CuentasFin WHERE Numero = ?"),
                             {numero.trimmed()});
    // A missing account and one without a name differ: nullopt against an empty text.
    if (!c.Siguiente()) return std::nullopt;
    return c.Texto(0);
}

bool GrabarCuentaFinanciera(BaseDatos& db, const QString& numero, const QString& nombre,
                            bool alta) {
    // Both statements take the name first and the key second, so one value list fits either.
    return GrabarFila(db, alta,
                      QStringLiteral("INSERT INTO CuentasFin (Nombre, Numero) VALUES (?,?)"),
                      QStringLiteral("UPDATE CuentasFin SET Nombre = ? WHERE Numero = ?"),
                      {nombre, numero.trimmed()});
}

bool BorrarCuentaFinanciera(BaseDatos& db, const QString& numero) {
    // The allocations are searched by their CuentaFin column before the account may go.
    return BorrarFila(db, QStringLiteral("DELETE FROM CuentasFin WHERE Numero = ?"), numero,
                      [&] { return ExistenImputaciones(db, QStringLiteral("CuentaFin"), numero); });
}
