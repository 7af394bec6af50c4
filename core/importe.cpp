/*
 * Does exact decimal arithmetic on amounts held as a 64-bit count of ten-thousandths, and rounds
 * only where a result needs it. Doubles enter through their shortest decimal text, split into a
 * whole mantissa and a power of ten, so 0.1 counts as exactly one tenth. Products and quotients
 * are worked out in 128 bits, rounded by one shared division and checked on the way back to 64
 * bits. ImporteAmpliado carries 18 decimals, so that shares can be added up first and rounded once
 * at the end. A result out of range throws instead of wrapping.
 */
#include "importe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using Entero128 = __int128;

constexpr long long kMaximo = std::numeric_limits<long long>::max();
constexpr long long kMinimo = std::numeric_limits<long long>::min();

[[noreturn]] void Desborde() {
    throw std::overflow_error("Importe fuera de rango");
}

// The range is checked before the cast, which would otherwise drop the high bits silently.
long long AEntero64(Entero128 v) {
    if (v > kMaximo || v < kMinimo) Desborde();
    return static_cast<long long>(v);
}

// k may not pass 38, the largest power of ten that 128 signed bits hold; the callers here stay at
// 36 or below.
Entero128 PotenciaDiez(int k) {
    Entero128 p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    return p;
}

// n / divisor rounded to a whole number; divisor > 0.
Entero128 DividirRedondeando(Entero128 n, Entero128 divisor, Redondeo modo) {
    // Division truncates towards zero, so the only correction ever needed is one step away from
    // it. With divisor 10, -25 gives q = -2 and a tie: MitadLejosDeCero makes it -3, the other
    // mode keeps the even -2; -35 becomes -4 in both.
    Entero128 q = n / divisor;
    const Entero128 r = n % divisor;  // same sign as n
    const Entero128 dobleResto = r < 0 ? -2 * r : 2 * r;
    const bool alejar =
        dobleResto > divisor ||
        (dobleResto == divisor && (modo == Redondeo::MitadLejosDeCero || q % 2 != 0));
    // The sign comes from n because q may be 0: -7 / 10 truncates to 0 and must become -1.
    if (alejar) q += n < 0 ? -1 : 1;
    return q;
}

// mantisa × 10^exponente rounded to a whole number. |mantisa| stays below 10^36 for every
// caller (a 64-bit value times at most 17 digits).
long long Escalar(Entero128 mantisa, int exponente, Redondeo modo) {
    if (mantisa == 0) return 0;
    if (exponente >= 0) {
        for (int i = 0; i < exponente; ++i) {
            // Checked before each step: a mantissa within 64 bits can take one more factor of ten
            // in 128 bits, and one already outside can only grow.
            if (mantisa > kMaximo || mantisa < kMinimo) Desborde();
            mantisa *= 10;
        }
        return AEntero64(mantisa);
    }
    // Below 10^-36 of the mantissa's size nothing reaches half a unit.
    if (-exponente > 36) return 0;
    return AEntero64(DividirRedondeando(mantisa, PotenciaDiez(-exponente), modo));
}

// ImporteAmpliado's unit: 10^-18, that is 10^-14 of a ten-thousandth.
constexpr int kDigitosAmpliados = 14;
// Must stay equal to 10^kDigitosAmpliados: values are scaled up with this constant and scaled down
// with the digit count.
constexpr Entero128 kEscalaAmpliada = 100'000'000'000'000;

Entero128 MultiplicarSinDesborde(Entero128 a, Entero128 b) {
    Entero128 r;
    if (__builtin_mul_overflow(a, b, &r)) Desborde();
    return r;
}

Entero128 SumarSinDesborde(Entero128 a, Entero128 b) {
    Entero128 r;
    if (__builtin_add_overflow(a, b, &r)) Desborde();
    return r;
}

// A double's shortest decimal text as a signed mantissa and exponent.
std::pair<Entero128, int> MantisaDe(double valor) {
    // NaN and the infinities have no decimal text to work with, so they end in the same
    // out-of-range error.
    const auto d = DescomponerDouble(valor);
    if (!d) Desborde();
    Entero128 m = 0;
    for (char c : d->digitos) m = m * 10 + (c - '0');
    return {d->negativo ? -m : m, d->exponente};
}

}  // namespace

// Drops the point from the digits and moves it into the exponent: -1521.28 prints as -1.52128e+03,
// which gives digits 152128, five decimals and exponent 3 - 5 = -2.
std::optional<DecimalDeDouble> DescomponerDouble(double valor) {
    if (!std::isfinite(valor)) return std::nullopt;
    DecimalDeDouble d;
    if (valor == 0) {
        d.digitos = "0";
        return d;
    }
    // Shortest round-trip text in scientific form, e.g. "-1.52128e+03".
    char texto[64];
    const auto fin =
        std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::scientific).ptr;
    const char* p = texto;
    if (*p == '-') {
        d.negativo = true;
        ++p;
    }
    int decimales = 0;
    bool trasPunto = false;
    for (; p < fin && *p != 'e'; ++p) {
        if (*p == '.') {
            trasPunto = true;
        } else {
            d.digitos += *p;
            if (trasPunto) ++decimales;
        }
    }
    int exponente = 0;
    // from_chars rejects a leading plus sign but reads a minus, so only the plus is skipped.
    if (p < fin) std::from_chars(p[1] == '+' ? p + 2 : p + 1, fin, exponente);
    d.exponente = exponente - decimales;
    return d;
}

Importe Importe::DesdeDouble(double valor, Redondeo modo) {
    const auto [mantisa, exponente] = MantisaDe(valor);
    // The 4 turns units into ten-thousandths: 1.00005 is 100005 × 10^-5, so 100005 is divided by
    // 10, a tie that gives 10001 or 10000 depending on the mode.
    return DesdeDiezmilesimos(Escalar(mantisa, exponente + 4, modo));
}

Importe Importe::Multiplicar(double factor, Redondeo modo) const {
    const auto [mantisa, exponente] = MantisaDe(factor);
    // valor_ is already in ten-thousandths, so the exponent is not shifted: 2.50 × 1.1 is 25000 ×
    // 11 × 10^-1 = 27500.
    return DesdeDiezmilesimos(Escalar(Entero128(valor_) * mantisa, exponente, modo));
}

Importe Importe::Multiplicar(const TasaExacta& tasa, Redondeo modo) const {
    // ten-thousandths × ten-thousandths of a percent / (100 × 10.000)
    return DesdeDiezmilesimos(AEntero64(DividirRedondeando(
        Entero128(valor_) * Entero128(tasa.Diezmilesimos()), Entero128(1000000), modo)));
}

TasaExacta TasaExacta::DesdeDouble(double porcentaje) {
    const auto [mantisa, exponente] = MantisaDe(porcentaje);
    return DesdeDiezmilesimos(Escalar(mantisa, exponente + 4, Redondeo::MitadLejosDeCero));
}

Importe Importe::Redondear(int decimales, Redondeo modo) const {
    decimales = std::clamp(decimales, 0, 4);
    const Entero128 paso = PotenciaDiez(4 - decimales);
    // Multiplying back happens in 128 bits, so an amount near the limit that rounds outwards
    // throws. For 12.3456 to two decimals, 123456 / 100 rounds to 1235 and returns as 123500.
    return DesdeDiezmilesimos(AEntero64(DividirRedondeando(valor_, paso, modo) * paso));
}

Importe Importe::operator+(Importe otro) const {
    long long r;
    if (__builtin_add_overflow(valor_, otro.valor_, &r)) Desborde();
    return DesdeDiezmilesimos(r);
}

Importe Importe::operator-(Importe otro) const {
    long long r;
    if (__builtin_sub_overflow(valor_, otro.valor_, &r)) Desborde();
    return DesdeDiezmilesimos(r);
}

Importe Importe::operator-() const {
    // The lowest 64-bit value has no positive counterpart.
    if (valor_ == kMinimo) Desborde();
    return DesdeDiezmilesimos(-valor_);
}

ImporteAmpliado::ImporteAmpliado(Importe importe)
    : valor_(Entero128(importe.Diezmilesimos()) * kEscalaAmpliada) {}

ImporteAmpliado ImporteAmpliado::Producto(Importe importe, const Razon& razon) {
    if (razon.denominador == 0) throw std::invalid_argument("Razón con denominador 0");
    Entero128 numerador = razon.numerador;
    Entero128 denominador = razon.denominador;
    // DividirRedondeando needs a positive divisor, so the sign moves to the numerator.
    if (denominador < 0) {
        numerador = -numerador;
        denominador = -denominador;
    }
    // ten-thousandths × numerador / denominador × 10^14: the whole quotient scaled, plus the
    // remainder's share rounded once (the remainder has the value's sign, so rounding it away
    // from zero rounds the value away from zero).
    const Entero128 n = Entero128(importe.Diezmilesimos()) * numerador;
    // Splitting avoids scaling the whole of n by 10^14, which could overflow. For 1.00 × 1/3, n =
    // 10000 gives 3333 and remainder 1; the remainder adds 33333333333333 below the scaled 3333.
    const Entero128 entero = n / denominador;
    const Entero128 resto = n % denominador;
    ImporteAmpliado r;
    r.valor_ = SumarSinDesborde(
        MultiplicarSinDesborde(entero, kEscalaAmpliada),
        DividirRedondeando(resto * kEscalaAmpliada, denominador, Redondeo::MitadLejosDeCero));
    return r;
}

Importe ImporteAmpliado::Redondear(int decimales, Redondeo modo) const {
    decimales = std::clamp(decimales, 0, 4);
    // Rounds straight from 18 decimals to the requested ones; passing through four first would
    // round twice and turn 0.00499996 into 0.01 instead of 0.00.
    const Entero128 paso = PotenciaDiez(kDigitosAmpliados + 4 - decimales);
    return Importe::DesdeDiezmilesimos(AEntero64(MultiplicarSinDesborde(
        DividirRedondeando(valor_, paso, modo), PotenciaDiez(4 - decimales))));
}

double ImporteAmpliado::ADouble() const {
    // Through its decimal text, which from_chars reads to the nearest double.
    unsigned __int128 v = valor_ < 0 ? 0 - static_cast<unsigned __int128>(valor_)
                                     : static_cast<unsigned __int128>(valor_);
    // The digits come from the unsigned magnitude, so even the lowest 128-bit value can be
    // negated.
    std::string digitos;
    do {
        digitos.insert(digitos.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    constexpr size_t kDecimales = kDigitosAmpliados + 4;
    // Pads to at least 19 digits so that one is left before the point: 0.5 has 18 digits here and
    // gains a leading zero.
    if (digitos.size() <= kDecimales) digitos.insert(0, kDecimales + 1 - digitos.size(), '0');
    digitos.insert(digitos.size() - kDecimales, 1, '.');
    if (valor_ < 0) digitos.insert(digitos.begin(), '-');
    double d = 0;
    std::from_chars(digitos.data(), digitos.data() + digitos.size(), d);
    return d;
}

// Adding is exact, with no rounding; only overflow of the 128 bits stops it.
ImporteAmpliado ImporteAmpliado::operator+(ImporteAmpliado otro) const {
    ImporteAmpliado r;
    r.valor_ = SumarSinDesborde(valor_, otro.valor_);
    return r;
}
