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

class Importe {
  public:
    constexpr Importe() = default;

    static constexpr Importe DesdeDiezmilesimos(long long diezmilesimos) {
        Importe i;
        i.valor_ = diezmilesimos;
        return i;
    }
    constexpr long long Diezmilesimos() const { return valor_; }

    // The double is taken as its shortest decimal text (1.005 is 1,005, not 1,00499...), so a
    // value that came from typed text converts to what was typed. NaN, infinities and values
    // out of range throw std::overflow_error.
    static Importe DesdeDouble(double valor, Redondeo modo);

    // This amount times a factor (a price times units, an amount times a rate), computed exactly
    // on the factor's shortest decimal text and rounded to ten-thousandths.
    Importe Multiplicar(double factor, Redondeo modo) const;

    // Rounded to 0..4 decimal digits (values outside that range are clamped).
    Importe Redondear(int decimales, Redondeo modo) const;

    // For display and for REAL computations only; never for sums.
    double ADouble() const { return static_cast<double>(valor_) / 10000.0; }
    constexpr bool EsCero() const { return valor_ == 0; }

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

  private:
    long long valor_ = 0;
};

// The shortest decimal form of a finite double: |valor| = digitos × 10^exponente, digitos
// without leading zeros ("0" for zero). Shared by the money type and the number formats.
struct DecimalDeDouble {
    bool negativo = false;
    std::string digitos;
    int exponente = 0;
};
std::optional<DecimalDeDouble> DescomponerDouble(double valor);
