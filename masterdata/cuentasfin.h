#pragma once
// Financial accounts (CuentasFin). Keys are stored and sought trimmed.

#include <QString>
#include <optional>

class BaseDatos;

inline const QString kMsgCuentaFinConImputaciones =
    QStringLiteral("Existen imputaciones en esta cuenta. Baja cancelada");

// The description of the account (missing reads as empty); nullopt when it does not exist.
std::optional<QString> LeerCuentaFinanciera(BaseDatos& db, const QString& numero);
// False when, in change mode, the row no longer exists (nothing written).
bool GrabarCuentaFinanciera(BaseDatos& db, const QString& numero, const QString& nombre, bool alta);
// Deletes the account unless an allocation (FonFinan) names it; false (nothing deleted) when
// one does.
bool BorrarCuentaFinanciera(BaseDatos& db, const QString& numero);
