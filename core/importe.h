#pragma once
// Money: a signed count of ten-thousandths, stored as is in INTEGER columns. Sums are exact;
// every conversion from or product with a double names its rounding. Results that do not fit
// in 64 bits throw std::overflow_error instead of wrapping.

#include <compare>
#include <optional>
#include <ranges>
#include <string>

enum class Redondeo {
    MitadLejosDeCero,  // 2,5 -> 3; -2,5 -> -3
    MitadPar,          // 2,5 -> 2; 3,5 -> 4 (banker's rounding)
};

class TasaExacta;

// What an amount and a rate share: a signed count of ten-thousandths (of the currency or of a
// percent), its raw value and its double for display.
template <class Valor>
class EnDiezmilesimos {
  public:
    static constexpr Valor DesdeDiezmilesimos(long long diezmilesimos) {
        Valor v;
        v.valor_ = diezmilesimos;
        return v;
    }
    constexpr long long Diezmilesimos() const { return valor_; }
    // For display and for REAL computations only; never for sums.
    double ADouble() const { return static_cast<double>(valor_) / 10000.0; }
    constexpr bool EsCero() const { return valor_ == 0; }
    constexpr auto operator<=>(const EnDiezmilesimos&) const = default;

  protected:
    long long valor_ = 0;
};

class Importe : public EnDiezmilesimos<Importe> {
  public:
    constexpr Importe() = default;

    // The double is taken as its shortest decimal text (1.005 is 1,005, not 1,00499...), so a
    // value that came from typed text converts to what was typed. NaN, infinities and values
    // out of range throw std::overflow_error.
    static Importe DesdeDouble(double valor, Redondeo modo);

    // This amount times a factor (a price times units, an amount times a rate), computed exactly
    // on the factor's shortest decimal text and rounded to ten-thousandths.
    Importe Multiplicar(double factor, Redondeo modo) const;

    // This amount times a rate in percent (importe × tasa / 100), computed exactly and rounded
    // to ten-thousandths: 7,85 at 0,7 % is 0,0550.
    Importe Multiplicar(const TasaExacta& tasa, Redondeo modo) const;

    // Rounded to 0..4 decimal digits (values outside that range are clamped).
    Importe Redondear(int decimales, Redondeo modo) const;

    Importe operator+(Importe otro) const;
    Importe operator-(Importe otro) const;
    Importe operator-() const;
    Importe& operator+=(Importe otro) { return *this = *this + otro; }
    Importe& operator-=(Importe otro) { return *this = *this - otro; }
    constexpr auto operator<=>(const Importe&) const = default;

    template <std::ranges::input_range R>
    static Importe Sumar(const R& importes) {
        Importe total;
        for (const Importe& i : importes) total += i;
        return total;
    }
};

// A rate in percent, exact to the fourth decimal: a signed count of ten-thousandths of a
// percent (0,7 % is 7.000). Rates are stored as REAL with two decimals, or as currency columns
// (ten-thousandths, the same scale); they become a TasaExacta before they touch an amount, never a
// double factor such as `tasa / 100.0` (0,7 / 100 is not 0,007 in binary).
class TasaExacta : public EnDiezmilesimos<TasaExacta> {
  public:
    constexpr TasaExacta() = default;
    // A percentage from a REAL column or a typed number, taken as its shortest decimal text and
    // rounded half away from zero to four decimals. NaN and infinities throw
    // std::overflow_error.
    static TasaExacta DesdeDouble(double porcentaje);
    // A percentage kept in a currency column (ten-thousandths): the same digits.
    static constexpr TasaExacta DesdeImporte(Importe porcentaje) {
        return DesdeDiezmilesimos(porcentaje.Diezmilesimos());
    }
    constexpr auto operator<=>(const TasaExacta&) const = default;
};

// An exact ratio of two whole numbers (the denominator is not 0). Two indices kept to four
// decimals make one from their ten-thousandths: 132,0005 over 100 is 1.320.005 / 1.000.000.
struct Razon {
    long long numerador = 1;
    long long denominador = 1;
};

// Amounts carried beyond ten-thousandths, for products of an amount and an exact ratio that are
// summed before they are rounded once (where they are shown or posted). The value is a count of
// 10^-18 of the unit in 128 bits. A product is rounded there, half away from zero: with a
// denominator below 10^14 it rounds to any number of decimals exactly as the exact product does
// (it lies at least 1/denominator of a ten-thousandth from any half). A sum of products with
// different denominators is within 10^-18 per term of its exact value. Not a stored amount: it
// becomes an Importe through Redondear. Results out of range throw std::overflow_error.
class ImporteAmpliado {
  public:
    constexpr ImporteAmpliado() = default;
    ImporteAmpliado(Importe importe);  // NOLINT: exact, so money converts implicitly

    // importe × razon. A denominator of 0 throws std::invalid_argument.
    static ImporteAmpliado Producto(Importe importe, const Razon& razon);

    // Rounded once to 0..4 decimal digits (values outside that range are clamped).
    Importe Redondear(int decimales, Redondeo modo) const;
    // The double nearest to the value, for REAL columns.
    double ADouble() const;

    ImporteAmpliado operator+(ImporteAmpliado otro) const;
    ImporteAmpliado& operator+=(ImporteAmpliado otro) { return *this = *this + otro; }
    constexpr auto operator<=>(const ImporteAmpliado&) const = default;

  private:
    __int128 valor_ = 0;
};

// The shortest decimal form of a finite double: |valor| = digitos × 10^exponente, digitos
// without leading zeros ("0" for zero). Shared by the money type and the number formats.
struct DecimalDeDouble {
    bool negativo = false;
    std::string digitos;
    int exponente = 0;
};
std::optional<DecimalDeDouble> DescomponerDouble(double valor);
