// The money type: exact sums, named rounding, conversions from doubles and overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "importe.h"

namespace {

// Checks fixed-point money arithmetic by comparing raw counts of ten-thousandths, so 1,00 is 10000
// and a lost last digit shows up as a wrong integer. D builds amounts from such counts, and tables
// of cases go through the two rounding modes, half away from zero and half to even. Products take
// three routes: a plain factor, a percentage rate held exactly, and a widened product that stays
// unrounded until Redondear is called. Results that do not fit the 64-bit count have to throw
// instead of wrapping.
Importe D(long long diezmilesimos) {
    return Importe::DesdeDiezmilesimos(diezmilesimos);
}

// The largest count stands for 922.337.203.685.477,5807. The smallest has no positive counterpart,
// which is why its negation is tested as an overflow.
constexpr long long kMax = std::numeric_limits<long long>::max();
constexpr long long kMin = std::numeric_limits<long long>::min();

}  // namespace

TEST(ImporteTest, CienMilCentavosSumanExactamenteMilPesos) {
    // Each element is 0,01, or 100 ten-thousandths, so the total is 10.000.000, or 1.000,00. A sum
    // in doubles would gather error, because 0.01 has no exact binary form.
    const std::vector<Importe> centavos(100000, D(100));
    EXPECT_EQ(Importe::Sumar(centavos), D(10000000));

    // Starts from a default-constructed amount, which must be zero for the running sum to agree
    // with Sumar.
    Importe acumulado;
    for (const Importe& c : centavos) acumulado += c;
    EXPECT_EQ(acumulado.Diezmilesimos(), 10000000);
    EXPECT_TRUE((acumulado - D(10000000)).EsCero());
    EXPECT_EQ(-acumulado + acumulado, Importe());
}

TEST(ImporteTest, RedondeoConAmbosModos) {
    struct Caso {
        long long valor;  // ten-thousandths
        int decimales;
        long long lejosDeCero;
        long long par;
    };
    // With two decimals the rounding step is 100. The count 1250 lies halfway between 1200 and
    // 1300, so the modes part: 1300 away from zero, 1200 because 12 is even. 1350 goes to 1400 in
    // both, as 14 is even. 24999 and 25001 are just off a tie, and there the mode must make no
    // difference.
    const Caso casos[] = {
        {25000, 0, 30000, 20000},     // 2,5
        {35000, 0, 40000, 40000},     // 3,5
        {-25000, 0, -30000, -20000},  // -2,5
        {-35000, 0, -40000, -40000},  // -3,5
        {1250, 2, 1300, 1200},        // 0,125
        {-1250, 2, -1300, -1200},     // -0,125
        {1350, 2, 1400, 1400},        // 0,135
        {10050, 2, 10100, 10000},     // 1,005
        {24999, 0, 20000, 20000},     // 2,4999
        {25001, 0, 30000, 30000},     // 2,5001
        {12345, 3, 12350, 12340},     // 1,2345
        {12345, 4, 12345, 12345},     // nothing to round
        {0, 2, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.valor << " a " << c.decimales << " decimales");
        EXPECT_EQ(D(c.valor).Redondear(c.decimales, Redondeo::MitadLejosDeCero).Diezmilesimos(),
                  c.lejosDeCero);
        EXPECT_EQ(D(c.valor).Redondear(c.decimales, Redondeo::MitadPar).Diezmilesimos(), c.par);
    }
}

TEST(ImporteTest, DesdeDoubleTomaElTextoDecimalDelValor) {
    struct Caso {
        double valor;
        long long lejosDeCero;
        long long par;
    };
    // The tie is judged on the decimal text: 0.00005 is half a ten-thousandth, giving 1 or 0 by
    // mode, while 0.00015 is one and a half and gives 2 in both. The sum 0.1 + 0.2 is slightly
    // above 0.3 in binary and still has to give 3000.
    const Caso casos[] = {
        {1.005, 10050, 10050},  // binary 1.00499999... is still 1,005
        {0.1 + 0.2, 3000, 3000}, {1234567.891, 12345678910, 12345678910},
        {0.00005, 1, 0},         {0.00015, 2, 2},
        {-0.00005, -1, 0},       {-1521.28, -15212800, -15212800},
        {1e-30, 0, 0},           {0.0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(Importe::DesdeDouble(c.valor, Redondeo::MitadLejosDeCero).Diezmilesimos(),
                  c.lejosDeCero);
        EXPECT_EQ(Importe::DesdeDouble(c.valor, Redondeo::MitadPar).Diezmilesimos(), c.par);
    }
    EXPECT_DOUBLE_EQ(D(-15212800).ADouble(), -1521.28);
}

TEST(ImporteTest, MultiplicarPorUnidadesOTasa) {
    struct Caso {
        long long importe;
        double factor;
        long long lejosDeCero;
        long long par;
    };
    // The product kMax × 1.0 must return all 19 digits, more than a double can hold, so the amount
    // cannot pass through floating point on the way. At the other end, 1e-40 has to give zero and
    // not an error.
    const Caso casos[] = {
        {12345678, 0.5, 6172839, 6172839},  // 1.234,5678 × 0,5
        {1, 0.5, 1, 0},                     // half a ten-thousandth
        {3, 0.5, 2, 2},
        {-1, 0.5, -1, 0},
        {1000, 0.1, 100, 100},  // 0,1 is taken as written
        {10000, 1.005, 10050, 10050},
        {2100000, 3.0, 6300000, 6300000},  // 3 units at 210,00
        {15000, 0.21, 3150, 3150},         // VAT 21 % of 1,50
        {kMax, 1.0, kMax, kMax},
        {kMax, 1e-40, 0, 0},
        {100000000000000000, 10.0, 1000000000000000000, 1000000000000000000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.importe << " × " << c.factor);
        EXPECT_EQ(D(c.importe).Multiplicar(c.factor, Redondeo::MitadLejosDeCero).Diezmilesimos(),
                  c.lejosDeCero);
        EXPECT_EQ(D(c.importe).Multiplicar(c.factor, Redondeo::MitadPar).Diezmilesimos(), c.par);
    }
}

// A rate in percent multiplies exactly: the hundredths of these rates are not exact in binary,
// so "tasa / 100.0" as a double factor loses the last ten-thousandth.
TEST(ImporteTest, TasaExactaAlCuartoDecimal) {
    struct Caso {
        long long importe;  // ten-thousandths
        double tasa;        // percent, as stored
        long long esperado;
    };
    // The count is multiplied by the rate and divided by 100 before the one rounding: 78500 × 0,7
    // / 100 = 549,5, which goes to 550, and the negative amount mirrors it to -550.
    const Caso casos[] = {
        {78500, 0.7, 550},         // 7,85 × 0,7 % = 0,05495 -> 0,0550
        {1000000, 1.1, 11000},     // 100 × 1,1 % = 1,10
        {2350000, 2.3, 54050},     // 235 × 2,3 % = 5,405
        {38000000, 9.0, 3420000},  // 3.800 × 9 %
        {-78500, 0.7, -550},       // half away from zero both ways
        {1, 50.0, 1},              // 0,0001 × 50 % = 0,00005 -> 0,0001
        {123456789, 0.01, 12346},  // 12.345,6789 × 0,01 %
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.importe << " × " << c.tasa << " %");
        EXPECT_EQ(D(c.importe)
                      .Multiplicar(TasaExacta::DesdeDouble(c.tasa), Redondeo::MitadLejosDeCero)
                      .Diezmilesimos(),
                  c.esperado);
    }
    // Every rate of two decimals from 0,01 to 50,00 is read as written.
    for (int centesimos = 1; centesimos <= 5000; ++centesimos)
        ASSERT_EQ(TasaExacta::DesdeDouble(centesimos / 100.0).Diezmilesimos(), centesimos * 100LL)
            << centesimos;
    EXPECT_EQ(TasaExacta::DesdeDouble(3.33335).Diezmilesimos(), 33334);  // rounded to four decimals
    // A rate has four decimals like an amount, so the count passes over unchanged: 9,0000 becomes
    // 9 %.
    EXPECT_EQ(TasaExacta::DesdeImporte(D(90000)).Diezmilesimos(), 90000);
    EXPECT_EQ(
        D(10000).Multiplicar(TasaExacta::DesdeDouble(2.5), Redondeo::MitadPar).Diezmilesimos(),
        250);
    // 2 × 25 % is half a ten-thousandth, and the even neighbour is 0.
    EXPECT_EQ(D(2).Multiplicar(TasaExacta::DesdeDouble(25.0), Redondeo::MitadPar).Diezmilesimos(),
              0);
    // NaN is reported with the same exception type as a value out of range.
    EXPECT_THROW(TasaExacta::DesdeDouble(std::nan("")), std::overflow_error);
}

TEST(ImporteTest, FueraDeRangoLanzaEnLugarDeDesbordar) {
    const auto lejos = Redondeo::MitadLejosDeCero;
    EXPECT_THROW(D(kMax) + D(1), std::overflow_error);
    EXPECT_THROW(D(kMin) - D(1), std::overflow_error);
    EXPECT_THROW(-D(kMin), std::overflow_error);
    EXPECT_THROW(D(kMax).Multiplicar(2.0, lejos), std::overflow_error);
    EXPECT_THROW(D(kMax).Multiplicar(1e300, lejos), std::overflow_error);
    // Rounding alone can overflow: the decimals ,5807 push the amount up to the next whole unit,
    // which is past kMax.
    EXPECT_THROW(D(kMax).Redondear(0, lejos), std::overflow_error);
    // 1e15 is an ordinary double, but as ten-thousandths it would be 1e19, above the limit of
    // about 9,22e18.
    EXPECT_THROW(Importe::DesdeDouble(1e15, lejos), std::overflow_error);
    EXPECT_THROW(Importe::DesdeDouble(std::nan(""), lejos), std::overflow_error);
    EXPECT_THROW(Importe::DesdeDouble(INFINITY, lejos), std::overflow_error);
    // The two extremes have opposite signs, so their sum fits and must not throw.
    EXPECT_EQ((D(kMax) + D(kMin)).Diezmilesimos(), -1);
}

// An amount times an exact ratio is carried unrounded and rounded once: a restated balance of
// −1.000,00 at 132,0005 / 100 is −1.320,005, a half cent, which no double ratio keeps.
TEST(ImporteTest, ProductoPorUnaRazonSeRedondeaUnaVez) {
    const auto lejos = Redondeo::MitadLejosDeCero;
    const auto par = Redondeo::MitadPar;
    struct Caso {
        long long importe;  // ten-thousandths
        Razon razon;
        long long centavosLejos, centavosPar, diezmilesimos;  // in ten-thousandths
    };
    // In the first case the exact product is -13200050, halfway between two cents: away from zero
    // gives -13200100, and half to even gives -13200000, since 132000 cents is even.
    const Caso casos[] = {
        {-10000000, {1320005, 1000000}, -13200100, -13200000, -13200050},  // -1.320,005
        {10000000, {1320005, 1000000}, 13200100, 13200000, 13200050},
        {100, {2504910, 30000}, 8300, 8300, 8350},  // 0,83497: through 0,8350 it would be 0,84
        // A hair below and above half a cent, 10^-13 of a ten-thousandth away.
        {1, {499999999999999, 10000000000000}, 0, 0, 50},
        {1, {500000000000001, 10000000000000}, 100, 100, 50},
        {10000, {1, -3}, -3300, -3300, -3333},  // the sign goes to the numerator
        {10000, {-2, -3}, 6700, 6700, 6667},
        {-12345678, {0, 7}, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message()
                     << c.importe << " × " << c.razon.numerador << " / " << c.razon.denominador);
        // The three roundings below start from this same unrounded product, so none of them builds
        // on another's result.
        const ImporteAmpliado p = ImporteAmpliado::Producto(D(c.importe), c.razon);
        EXPECT_EQ(p.Redondear(2, lejos).Diezmilesimos(), c.centavosLejos);
        EXPECT_EQ(p.Redondear(2, par).Diezmilesimos(), c.centavosPar);
        EXPECT_EQ(p.Redondear(4, lejos).Diezmilesimos(), c.diezmilesimos);
    }
    // Thirds summed before rounding make the whole; money converts exactly.
    const ImporteAmpliado tercio = ImporteAmpliado::Producto(D(10000), {1, 3});
    // Rounded to cents first, each third would be 3300 and the total 9900 instead of 10000.
    EXPECT_EQ((tercio + tercio + tercio).Redondear(2, lejos), D(10000));
    // An Importe converts implicitly to the widened type. The exact sum is -15212800 - 13200050 =
    // -28412850.
    ImporteAmpliado suma = D(-15212800);
    suma += ImporteAmpliado::Producto(D(-10000000), {1320005, 1000000});
    EXPECT_EQ(suma.Redondear(4, lejos), D(-28412850));
    EXPECT_EQ(ImporteAmpliado(D(12345)).Redondear(0, lejos), D(10000));
    // The nearest double, for REAL columns.
    EXPECT_EQ(ImporteAmpliado::Producto(D(-10000000), {1320005, 1000000}).ADouble(), -1320.005);
    EXPECT_EQ(ImporteAmpliado(D(-15212800)).ADouble(), -1521.28);
    // Compared without tolerance: the result must be the very double that 1.0 / 3.0 gives.
    EXPECT_EQ(tercio.ADouble(), 1.0 / 3.0);
    EXPECT_EQ(ImporteAmpliado().ADouble(), 0.0);
    EXPECT_EQ(ImporteAmpliado::Producto(D(1), {1, 10000}).ADouble(), 1e-8);

    EXPECT_THROW(ImporteAmpliado::Producto(D(1), {1, 0}), std::invalid_argument);
    EXPECT_THROW(ImporteAmpliado::Producto(D(kMax), {kMax, 1}), std::overflow_error);
    // Doubling kMax still fits the widened type, so the exception comes from rounding back to an
    // Importe.
    EXPECT_THROW(ImporteAmpliado::Producto(D(kMax), {2, 1}).Redondear(4, lejos),
                 std::overflow_error);
    // Built outside EXPECT_THROW because this product, about 9,2e23, has to be accepted. Only
    // adding it to itself goes out of range.
    const ImporteAmpliado grande = ImporteAmpliado::Producto(D(kMax), {100000, 1});
    EXPECT_THROW(grande + grande, std::overflow_error);
}
