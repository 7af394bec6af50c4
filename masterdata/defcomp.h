#pragma once
// Automatic-voucher definitions (`DefComp`): the voucher type of each of the five treasury
// operations, in one row.

#include <QString>
#include <array>
#include <optional>

class BaseDatos;

// Fields in the order of the window's boxes: collection, payment and transfer on a current
// account, cash collection, cash payment.
inline const std::array<QString, 5> kCamposDefComp = {
    QStringLiteral("Cobro"), QStringLiteral("PAGO"), QStringLiteral("Trans"),
    QStringLiteral("CobroCo"), QStringLiteral("PagoCo")};

using CodigosDefComp = std::array<QString, 5>;

// The stored codes (an empty field reads as two blanks); nullopt when the table has no row.
std::optional<CodigosDefComp> LeerDefComp(BaseDatos& db);
// Writes the first two characters, in capitals, of each code into the first row (added when
// there is none). Throws ErrorOperacion.
void GrabarDefComp(BaseDatos& db, const CodigosDefComp& codigos);
// A code as stored: its first two characters in capitals.
QString CodigoDefComp(const QString& texto);
// True when a voucher type is the one a DefComp code names, compared as the database compares
// its codes (trimmed, without regard to case). A code blank after trimming names no type: it
// never matches, not even a blank voucher type.
bool EsTipoDefComp(const QString& codigoDefComp, const QString& tipoComprobante);
