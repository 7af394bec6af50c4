#pragma once
// The filter an account lookup is opened with: a structured value of the code, passed as it is
// to the lookup (never text to parse; report windows of the lower libraries name it too).

#include <QString>
#include <QStringList>
#include <optional>

// Which accounts a lookup offers: empty `tipos` offers every kind.
struct FiltroCuentas {
    QStringList tipos;  // TipoCuenta values kept ("1", "2", ...); "9" keeps the legacy "A" too

    static FiltroCuentas Todas() { return {}; }
    static FiltroCuentas Financieras() { return {{QStringLiteral("1")}}; }
    static FiltroCuentas ClientesProveedores() {
        return {{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}};
    }
    static FiltroCuentas Clientes() {
        return {{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("9")}};
    }
    static FiltroCuentas Proveedores() {
        return {{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("9")}};
    }

    // Reads the text form of the hand-over slot (a caller that opens a lookup by its name):
    // blank for the whole chart, or a clause that begins with the keyword "where" (any case)
    // and keeps TipoCuenta values compared with "=" and joined with "or", optionally inside one
    // pair of parentheses, e.g. "where (TipoCuenta='3' or tipocuenta = '4')". Anything else
    // gives nullopt, which the lookup reports as an error. The program's own code passes
    // values.
    static std::optional<FiltroCuentas> DesdeTexto(const QString& texto);
};
