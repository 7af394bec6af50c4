#pragma once
// The columns of a general-ledger row that are computed from one journal line: the voucher
// columns, the unit column, the dates and month keys, and the price columns carried along an
// account's lines.

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <string_view>

// A stored date as the whole number yyyymmdd (0 for Null or a text that is not a date).
int FechaEntera(const QDate& fecha);
QDate FechaDeEntera(int fecha);

// "dd/mm/yy"; empty for 0.
QString FechaMayor(int fecha);
// The month key "yyyy-mm/yy" (for example 2024-03/24); empty for 0.
QString ClaveMesMayor(int fecha);
// The key from its 6th character ("03/24").
QString MesAMostrarMayor(const QString& claveMes);

// The voucher of an entry header as the ledger shows it (UTF-8), its columns appended to
// `destino` one after the other, their lengths answered in this order:
//   0 type     TComp; empty when Null
//   1 column   letter, blank, point of sale, "-", last five digits: "A 0001-00123"
//   2 number   NComp "00000000" ("00000000" when Null)
//   3 letter   LComp; one blank when Null or blank
//   4 point    BComp "0000" ("0000" when Null)
// `boca` and `numero` are nullopt when Null.
std::array<size_t, 5> AgregarComprobanteMayor(std::string& destino, std::string_view tipo,
                                              std::string_view letra, std::optional<long long> boca,
                                              std::optional<long long> numero);

// The unit column: "CH: " and the units in general number format on a cheque account
// ("CH: 123"), else the units as "########,##0.00" ("1.234,50"); empty for 0 units.
QString ColumnaUnidadMayor(double unidad, bool cuentaCheque);
// Whether the account's unit name is "CHEQUE" (blanks and case aside).
bool EsUnidadCheque(const QString& nombreUnidad);

// The price columns of an account's lines. Averaging accounts carry the running sum of the
// line prices, from the opening sum of prices (TotPreUni = TotPreUni2 = that sum). Other
// accounts carry units and amounts (units times price) of the month and since the opening:
// TotPreUni = month amount / month units, TotPreUni2 = running amount / running units (units
// of 0 count as 1); both unit sums start at the opening units and both amounts at the opening
// amount, the month pair goes back to 0 when the month changes. Financial accounts start
// their price and amount sums at 0.
class PreciosMayor {
  public:
    PreciosMayor(bool promedia, bool financiera, double aperturaUnidades, double aperturaPrecios,
                 double aperturaImporte);
    void NuevoMes();
    void Agregar(double unidad, double precio);
    double TotPreUni() const;
    double TotPreUni2() const;

  private:
    bool promedia_;
    double unidadesMes_ = 0, importeMes_ = 0;
    double unidades_ = 0, importe_ = 0;
    double precios_ = 0;
};
