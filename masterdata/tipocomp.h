#pragma once
// Voucher types (`TipoComp`): VAT book, gross-income process, current-account effect and the
// side of the counterparty account.

#include <QString>
#include <optional>
#include <vector>

class BaseDatos;

inline const QString kMsgTipoCompInexistente = QStringLiteral("Tipo de comprobante inexistente");
inline const QString kMsgTipoCompConModelo = QStringLiteral(
    "Imposible eliminarlo. Tiene un modelo de asiento relacionado; debe eliminar primero el "
    "modelo");
inline const QString kMsgSubdiarioInvalido =
    QStringLiteral("Interviene en Iva Compras o Iva Ventas: ingrese C, V o déjelo vacío");
inline const QString kMsgCtaCteInvalida =
    QStringLiteral("Suma o Resta en las Cuentas Corrientes: ingrese +, - o déjelo vacío");

// The fixed query of the voucher-type lookups.
inline const QString kSqlBuscarTipoComp =
    QStringLiteral("select CODIGO,NOMBRE from TIPOCOMP order by CODIGO");

struct TipoComprobante {
    QString codigo;  // up to 2 characters, stored as typed
    QString nombre;
    QString subdiario;                       // "C" purchases, "V" sales, "" neither
    QString afectaIB = QStringLiteral("S");  // "S" or "N"
    QString ctaCte;                          // "+", "-" or ""
    int dh = 0;  // 0 none, 1 Debe, 2 Haber; only with a current-account effect
};

// Whether a voucher type takes part in the gross-income tax: its AfectaIB is "S" (any case,
// blanks around it ignored). The one rule of the entry editor, its control report and the
// gross-income process and report; Null, blank, "N" or any other value does not.
bool AfectaIngresosBrutos(const QString& afectaIB);

// Book and current-account codes: blank (empty or blanks), or one of the letters/signs.
bool SubdiarioValido(const QString& texto);
bool CtaCteValido(const QString& texto);

// The type whose code equals the given one without regard to case; nullopt when missing.
std::optional<TipoComprobante> LeerTipoComp(BaseDatos& db, const QString& codigo);
// Name of the type whose trimmed code equals the trimmed text (any case); nullopt when missing.
std::optional<QString> NombreTipoComp(BaseDatos& db, const QString& codigo);

enum class ResultadoTipoComp { Grabado, SubdiarioInvalido, CtaCteInvalida, Inexistente };
// Validates the book and current-account codes and writes the type: a new row (`alta`) or
// the existing one (Inexistente when it was deleted meanwhile; nothing written). The codes are
// stored trimmed and `dh` is stored as 0 without a current-account effect. Throws
// ErrorOperacion on database failures (a duplicate new code among them).
ResultadoTipoComp GrabarTipoComp(BaseDatos& db, const TipoComprobante& tipo, bool alta);

// True when an entry template carries the code.
bool TieneModelo(BaseDatos& db, const QString& codigo);
// Deletes the type unless a template carries it; false (nothing deleted) when one does.
bool BorrarTipoComp(BaseDatos& db, const QString& codigo);
