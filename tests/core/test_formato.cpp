// The regional store and the format/parse service, with es-AR tables of what users type and see.
#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <limits>
#include <optional>
#include <ostream>

#include "formato.h"
#include "regional.h"

// Readable failure output for texts.
static void PrintTo(const QString& texto, std::ostream* os) {
    *os << '"' << texto.toStdString() << '"';
}

namespace {

// Per-user settings in a throw-away folder; the store is read afresh.
class AjustesTemporales : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        RecargarConfiguracionRegional();
    }
    void TearDown() override { RecargarConfiguracionRegional(); }

    QString ArchivoIni() const {
        return dir_.filePath(QStringLiteral("Brenmoor Software/Tallyra.ini"));
    }

  private:
    QTemporaryDir dir_;
};

class RegionalTest : public AjustesTemporales {};

// A workstation set to the Argentine values.
class FormatoTest : public AjustesTemporales {
  protected:
    void SetUp() override {
        AjustesTemporales::SetUp();
        ASSERT_TRUE(EscribirConfiguracionRegional(ConfiguracionArgentina()));
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Regional store

TEST_F(RegionalTest, SinValoresGuardadosTomaLosDelSistema) {
    const QLocale sistema = QLocale::system();
    const ConfiguracionRegional c = LeerConfiguracionRegional();
    EXPECT_EQ(c.fechaCorta, sistema.dateFormat(QLocale::ShortFormat));
    EXPECT_EQ(c.separadorDecimal, sistema.decimalPoint());
    EXPECT_EQ(c.separadorMiles, sistema.groupSeparator());
    EXPECT_EQ(c.simboloMoneda, sistema.currencySymbol());

    // One stored value replaces only its own default.
    ASSERT_TRUE(EscribirValorRegional(kRegionalSeparadorMiles, QStringLiteral("'")));
    const ConfiguracionRegional despues = LeerConfiguracionRegional();
    EXPECT_EQ(despues.separadorMiles, "'");
    EXPECT_EQ(despues.separadorDecimal, sistema.decimalPoint());
}

TEST_F(RegionalTest, LosValoresArgentinosQuedanEnElArchivoDelUsuario) {
    ASSERT_TRUE(EscribirConfiguracionRegional(ConfiguracionArgentina()));
    RecargarConfiguracionRegional();
    EXPECT_EQ(LeerConfiguracionRegional(), ConfiguracionArgentina());

    QSettings archivo(ArchivoIni(), QSettings::IniFormat);
    EXPECT_EQ(archivo.value("Configuracion regional/FechaCorta").toString(), "dd/MM/yyyy");
    EXPECT_EQ(archivo.value("Configuracion regional/FechaLarga").toString(),
              "dddd, d' de 'MMMM' de 'yyyy");
    EXPECT_EQ(archivo.value("Configuracion regional/SeparadorDecimal").toString(), ",");
    EXPECT_EQ(archivo.value("Configuracion regional/SimboloMoneda").toString(), "$");
}

TEST_F(RegionalTest, LaCopiaEnMemoriaSeRenuevaAlEscribirOAlRecargar) {
    ASSERT_TRUE(EscribirConfiguracionRegional(ConfiguracionArgentina()));
    EXPECT_EQ(LeerConfiguracionRegional().separadorDecimal, ",");

    // A change made outside the store is seen only after a reload.
    {
        QSettings archivo(ArchivoIni(), QSettings::IniFormat);
        archivo.setValue("Configuracion regional/SeparadorDecimal", ".");
    }
    EXPECT_EQ(LeerConfiguracionRegional().separadorDecimal, ",");
    RecargarConfiguracionRegional();
    EXPECT_EQ(LeerConfiguracionRegional().separadorDecimal, ".");

    // A write through the store is seen at once.
    ASSERT_TRUE(EscribirValorRegional(kRegionalSeparadorDecimal, ","));
    EXPECT_EQ(LeerConfiguracionRegional().separadorDecimal, ",");
}

TEST_F(RegionalTest, UnaEscrituraFallidaDevuelveFalso) {
    EXPECT_FALSE(EscribirValorRegional(QStringLiteral("SeparadorInventado"), ","));

    // A folder where the settings file should be makes every write fail.
    ASSERT_TRUE(QDir().mkpath(ArchivoIni()));
    EXPECT_FALSE(EscribirValorRegional(kRegionalFechaCorta, "dd/MM/yyyy"));
    EXPECT_FALSE(EscribirConfiguracionRegional(ConfiguracionArgentina()));
}

// ---------------------------------------------------------------------------------------------
// Numbers to text

TEST_F(FormatoTest, PatronesNumericos) {
    struct Caso {
        double valor;
        const char* patron;
        const char* esperado;
    };
    const Caso casos[] = {
        {1521.28, "####,##0.00", "1.521,28"},
        {1234567.5, "#,##0.00", "1.234.567,50"},
        {1234.5, "###,##0.00", "1.234,50"},
        {-12.3, "#,##0.00", "-12,30"},
        {0, "#,##0.00", "0,00"},
        {999.995, "#,##0.00", "1.000,00"},
        {1e15, "#,##0", "1.000.000.000.000.000"},
        {5, "0000000", "0000005"},
        {12345678, "00000000", "12345678"},
        {123456, "0000", "123456"},  // never truncated
        {42, "0000", "0042"},
        {7, "#0", "7"},
        {0, "#0", "0"},
        {0, "#", ""},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1.005, "0.00", "1,01"},  // rounds what was written, not its binary neighbour
        {0.125, "0.00", "0,13"},
        {-0.004, "0.00", "0,00"},  // no minus sign on a zero
        {0.5, "#.00", ",50"},
        {1.5, "0.0#", "1,5"},
        {1.567, "0.0#", "1,57"},
        {20123456789, "00-00000000-0", "20-12345678-9"},
        {0.125, "0.0%", "12,5%"},
        {-5, "0.00;(0.00)", "(5,00)"},
        {5, "0.00;(0.00)", "5,00"},
        {0, "0.00;(0.00);\"cero\"", "cero"},
        {12, "\"$ \"#,##0.00", "$ 12,00"},
        {1521.28, "", "1521,28"},
        {1234.5, "Standard", "1.234,50"},
        {1234.5, "Fixed", "1234,50"},
        {1234.5, "Currency", "$1.234,50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.valor << " \"" << c.patron << "\"");
        EXPECT_EQ(Formato(c.valor, QString::fromUtf8(c.patron)), QString::fromUtf8(c.esperado));
    }
    EXPECT_EQ(Formato(std::numeric_limits<double>::quiet_NaN(), "0.00"), "");
}

TEST_F(FormatoTest, ImportesExactos) {
    struct Caso {
        long long diezmilesimos;
        const char* esperado;
    };
    const Caso casos[] = {
        {12345675000, "1.234.567,50"},
        {-123000, "-12,30"},
        {0, "0,00"},
        {50, "0,01"},
        {-50, "-0,01"},
        {49, "0,00"},
        {std::numeric_limits<long long>::max(), "922.337.203.685.477,58"},
        {std::numeric_limits<long long>::min(), "-922.337.203.685.477,58"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.diezmilesimos);
        EXPECT_EQ(FormatoImporte(Importe::DesdeDiezmilesimos(c.diezmilesimos)), c.esperado);
    }
    EXPECT_EQ(Formato(Importe::DesdeDiezmilesimos(-1), "#,##0.0000"), "-0,0001");
}

// ---------------------------------------------------------------------------------------------
// Text to numbers

// What a user may type in an amount field with Argentine settings. The thousands point is
// accepted only in groups of three, so "1.5" is not a number (it is neither 1,5 nor 15); Val,
// being lenient, skips the point and reads 15.
TEST_F(FormatoTest, LecturaDeNumerosTecleados) {
    struct Caso {
        const char* texto;
        bool numerico;
        double valor;                     // CDbl (0 when not a number)
        std::optional<long long> exacto;  // LeerImporte, ten-thousandths
        const char* dosDecimales;         // the amount shown with two decimals
        double val;
    };
    const Caso casos[] = {
        {"1.234.567,50", true, 1234567.5, 12345675000, "1.234.567,50", 1234567.5},
        {"125-", true, -125, -1250000, "-125,00", 125},
        {"-125", true, -125, -1250000, "-125,00", -125},
        {"+3,25", true, 3.25, 32500, "3,25", 3.25},
        {"- 5", true, -5, -50000, "-5,00", -5},
        {"  7", true, 7, 70000, "7,00", 7},
        {" 1.234,5 ", true, 1234.5, 12345000, "1.234,50", 1234.5},
        {"0,004", true, 0.004, 40, "0,00", 0.004},
        {"1,005", true, 1.005, 10050, "1,01", 1.005},
        {",5", true, 0.5, 5000, "0,50", 0.5},
        {"5,", true, 5, 50000, "5,00", 5},
        {"1.500", true, 1500, 15000000, "1.500,00", 1500},
        {"0,00005", true, 0.00005, 1, "0,00", 0.00005},  // fifth decimal rounds the amount
        {"-0,00005", true, -0.00005, -1, "0,00", -0.00005},
        {"99.999.999.999,995", true, 99999999999.995, 999999999999950, "100.000.000.000,00",
         99999999999.995},
        {"1000000000000000", true, 1e15, std::nullopt, "", 1e15},  // beyond the amount range
        // Plain digits, read without the regional analysis up to the amount range's edge.
        {" 0012 ", true, 12, 120000, "12,00", 12},
        {"99999999999999", true, 99999999999999, 999999999999990000, "99.999.999.999.999,00",
         99999999999999},
        {"922337203685477", true, 922337203685477, 9223372036854770000LL, "922.337.203.685.477,00",
         922337203685477},
        {"922337203685478", true, 922337203685478, std::nullopt, "", 922337203685478},
        // Amounts as the grids write them, read in one pass up to fourteen digits of units
        // (leading zeros apart); past them, and for anything else, by the regional analysis.
        {"-1.210,00", true, -1210, -12100000, "-1.210,00", -1210},
        {"1.234,", true, 1234, 12340000, "1.234,00", 1234},
        {"0,0001", true, 0.0001, 1, "0,00", 0.0001},
        {"000000000000000012,5", true, 12.5, 125000, "12,50", 12.5},
        {"99.999.999.999.999,9999", true, 99999999999999.9999, 999999999999999999,
         "100.000.000.000.000,00", 99999999999999.9999},
        {"100.000.000.000.000,5", true, 100000000000000.5, 1000000000000005000,
         "100.000.000.000.000,50", 100000000000000.5},
        {"0000000000000001.234,5678", false, 0, std::nullopt, "", 1234.5678},
        {"1.234.5", false, 0, std::nullopt, "", 12345},
        {"12abc", false, 0, std::nullopt, "", 12},
        {"", false, 0, std::nullopt, "", 0},
        {"1.5", false, 0, std::nullopt, "", 15},
        {"12.34", false, 0, std::nullopt, "", 1234},
        {"1.234.56", false, 0, std::nullopt, "", 123456},
        {"1234.567", false, 0, std::nullopt, "", 1234567},
        {".123", false, 0, std::nullopt, "", 123},
        {"1,5,3", false, 0, std::nullopt, "", 1.5},
        {"1,234.5", false, 0, std::nullopt, "", 1.234},
        {"-5-", false, 0, std::nullopt, "", -5},
        {"1,2E3", false, 0, std::nullopt, "", 1200},
        {"1 234", false, 0, std::nullopt, "", 1234},
        {"-", false, 0, std::nullopt, "", 0},
        {",", false, 0, std::nullopt, "", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(EsNumerico(texto), c.numerico);
        EXPECT_EQ(LeerNumero(texto).has_value(), c.numerico);
        EXPECT_DOUBLE_EQ(CDbl(texto), c.valor);
        EXPECT_DOUBLE_EQ(Val(texto), c.val);
        const std::optional<Importe> importe = LeerImporte(texto);
        ASSERT_EQ(importe.has_value(), c.exacto.has_value());
        if (!importe) continue;
        EXPECT_EQ(importe->Diezmilesimos(), *c.exacto);
        // The exact and the double readings show the same text.
        EXPECT_EQ(FormatoImporte(*importe), c.dosDecimales);
        EXPECT_EQ(Formato(CDbl(texto), "#,##0.00"), c.dosDecimales);
    }
}

TEST_F(FormatoTest, FormatoYLecturaSonInversos) {
    for (const char* texto : {"0,00", "-0,01", "1.521,28", "922.337.203.685.477,58"}) {
        SCOPED_TRACE(texto);
        const auto importe = LeerImporte(QString::fromUtf8(texto));
        ASSERT_TRUE(importe);
        EXPECT_EQ(FormatoImporte(*importe), texto);
    }
    EXPECT_EQ(LeerImporte("922.337.203.685.477,5807")->Diezmilesimos(),
              std::numeric_limits<long long>::max());
    EXPECT_FALSE(LeerImporte("922.337.203.685.477,5808"));
}

// A workstation with decimal point and thousands comma reads and shows other texts; the
// regional check detects it through this difference.
TEST_F(FormatoTest, PuestoConPuntoDecimalLeeOtroNumero) {
    EXPECT_EQ(Formato(Val("1521,28"), "####,##0.00"), "1.521,28");

    ASSERT_TRUE(EscribirValorRegional(kRegionalSeparadorDecimal, "."));
    ASSERT_TRUE(EscribirValorRegional(kRegionalSeparadorMiles, ","));
    EXPECT_DOUBLE_EQ(Val("1521,28"), 152128);
    EXPECT_EQ(Formato(Val("1521,28"), "####,##0.00"), "152,128.00");
    EXPECT_FALSE(EsNumerico("1521,28"));
    EXPECT_NE(Formato(CDbl("1521,28"), "####,##0.00"), "1.521,28");
    EXPECT_DOUBLE_EQ(CDbl("1,521.28"), 1521.28);
    EXPECT_EQ(LeerImporte("1,521.28")->Diezmilesimos(), 15212800);
}

// Amounts with two decimals print as the general pattern prints them, whatever the regional
// separators (none for thousands, several characters, the point as decimal).
TEST_F(FormatoTest, ImporteConOtrosSeparadoresComoElPatron) {
    struct Separadores {
        const char* decimal;
        const char* miles;
    };
    const Separadores juegos[] = {
        {",", "."}, {".", ","}, {",", ""}, {",", "\xC2\xA0"}, {"::", "'"}};
    const long long valores[] = {0,
                                 49,
                                 50,
                                 -49,
                                 -50,
                                 9999,
                                 -9950,
                                 1234567,
                                 12345675000,
                                 999999999999950,
                                 -999999949999,
                                 std::numeric_limits<long long>::max(),
                                 std::numeric_limits<long long>::min()};
    for (const Separadores& j : juegos) {
        ASSERT_TRUE(EscribirValorRegional(kRegionalSeparadorDecimal, QString::fromUtf8(j.decimal)));
        ASSERT_TRUE(EscribirValorRegional(kRegionalSeparadorMiles, QString::fromUtf8(j.miles)));
        for (const long long v : valores) {
            SCOPED_TRACE(testing::Message() << j.decimal << " " << j.miles << " " << v);
            const Importe importe = Importe::DesdeDiezmilesimos(v);
            EXPECT_EQ(FormatoImporte(importe), Formato(importe, "#,##0.00"));
            EXPECT_EQ(FormatoImporte(importe), Formato(importe, "##########,##0.00"));
            EXPECT_EQ(FormatoImporteSinMiles(importe), Formato(importe, "0.00"));
            EXPECT_EQ(FormatoImporteSinMiles(importe), Formato(importe, "#############0.00"));
        }
    }
    ASSERT_TRUE(EscribirValorRegional(kRegionalSeparadorDecimal, "."));
    ASSERT_TRUE(EscribirValorRegional(kRegionalSeparadorMiles, ""));
    EXPECT_EQ(FormatoImporte(Importe::DesdeDiezmilesimos(-12345675000)), "-1234567.50");
}

// ---------------------------------------------------------------------------------------------
// Dates and times

TEST_F(FormatoTest, PatronesDeFechaYHora) {
    const QDate fecha(2024, 3, 5);
    const QDateTime momento(fecha, QTime(14, 7, 9));
    struct Caso {
        const char* patron;
        const char* esperado;
    };
    const Caso casos[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"DD/MM/YYYY", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"yyyymmdd", "20240305"},
        {"mm/yyyy", "03/2024"},
        {"dddd d \"de\" mmmm", "martes 5 de marzo"},
        {"ddd dd-mmm", "mar 05-mar"},
        {"ddddd", "05/03/2024"},
        {"dd/mm/yyyy hh:mm:ss", "05/03/2024 14:07:09"},  // mm after hh is minutes
        {"hh:nn", "14:07"},
        {"mm:ss", "07:09"},  // mm before ss is minutes
        {"h\\h", "14h"},
        {"y", "65"},  // day of the year
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.patron);
        EXPECT_EQ(FormatoFecha(momento, QString::fromUtf8(c.patron)),
                  QString::fromUtf8(c.esperado));
    }
    EXPECT_EQ(FormatoFecha(fecha), "05/03/2024");
    EXPECT_EQ(FormatoFecha(QDate()), "");
    // The default pattern at the ends of the four-digit years, and past them.
    EXPECT_EQ(FormatoFecha(QDate(5, 1, 2)), "02/01/0005");
    EXPECT_EQ(FormatoFecha(QDate(9999, 12, 31)), "31/12/9999");
    EXPECT_EQ(FormatoFecha(QDate(12345, 6, 7)), "07/06/12345");
    EXPECT_EQ(FormatoFecha(QDate(12345, 6, 7), "DD/MM/YYYY"), "07/06/12345");
    EXPECT_EQ(FormatoHora(QTime(9, 5, 3)), "09:05:03");
    EXPECT_EQ(FormatoHora(90061), "25:01:01");  // elapsed time keeps its hours
    EXPECT_EQ(FormatoHora(-61, "nn:ss"), "-01:01");
}

TEST_F(FormatoTest, FechasConElFormatoRegional) {
    const QDate fecha(2024, 3, 5);
    EXPECT_EQ(FechaCorta(fecha), "05/03/2024");
    EXPECT_EQ(FechaLarga(fecha), "martes, 5 de marzo de 2024");

    // Without leading zeros the short date of an early day is shorter than ten characters.
    ASSERT_TRUE(EscribirValorRegional(kRegionalFechaCorta, "d/M/yyyy"));
    EXPECT_EQ(FechaCorta(fecha), "5/3/2024");
    EXPECT_EQ(FormatoFecha(fecha, "ddddd"), "5/3/2024");
}

TEST_F(FormatoTest, LecturaDeFechasTecleadas) {
    struct Caso {
        const char* texto;
        QDate esperada;  // null when not a date
    };
    const Caso casos[] = {
        {"05/03/2024", QDate(2024, 3, 5)},
        {"5/3/2024", QDate(2024, 3, 5)},
        {" 31/12/2023 ", QDate(2023, 12, 31)},
        {"29/02/2024", QDate(2024, 2, 29)},
        {"29/02/2023", QDate()},
        {"31/04/2024", QDate()},
        {"05/13/2024", QDate()},
        {"00/01/2024", QDate()},
        {"  /  /    ", QDate()},  // the empty date mask
        {"5/3/24", QDate()},
        {"2024-03-05", QDate()},
        {"05-03-2024", QDate()},
        {"05/03/2024x", QDate()},
        {"", QDate()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QDate leida = LeerFecha(QString::fromUtf8(c.texto));
        EXPECT_EQ(leida, c.esperada);
        EXPECT_EQ(leida.isNull(), !c.esperada.isValid());
        EXPECT_EQ(EsFecha(QString::fromUtf8(c.texto)), c.esperada.isValid());
        if (c.esperada.isValid()) {
            EXPECT_EQ(FormatoFecha(leida), FechaCorta(c.esperada));
        }
    }
}

// A voucher number as reports print it: point of sale to four digits, number to eight, the
// number's sign dropped; a wider value keeps every digit, a negative point of sale its sign
// before the zeros.
TEST(Formato, NumeroComprobante) {
    struct Caso {
        QVariant boca, numero;
        const char* esperado;
    };
    const Caso casos[] = {
        {1, 123, "0001-00000123"},
        {QVariant(), QVariant(), "0000-00000000"},
        {12345, 123456789, "12345-123456789"},
        {2, -77, "0002-00000077"},
        {-5, 1, "-005-00000001"},
        {QStringLiteral("3"), QStringLiteral("45"), "0003-00000045"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(NumeroComprobante(c.boca, c.numero), QString::fromLatin1(c.esperado));
        // What QString::arg pads the same parts to.
        const long long b = c.boca.isNull() ? 0 : c.boca.toLongLong();
        const long long n = c.numero.isNull() ? 0 : std::llabs(c.numero.toLongLong());
        EXPECT_EQ(NumeroComprobante(c.boca, c.numero), QStringLiteral("%1-%2")
                                                           .arg(b, 4, 10, QLatin1Char('0'))
                                                           .arg(n, 8, 10, QLatin1Char('0')));
    }
}

// A whole number zero-padded as QString::arg pads it: a wider value keeps its digits, a negative
// one its sign before the zeros.
TEST(Formato, EnteroConCeros) {
    struct Caso {
        long long valor;
        int ancho;
        const char* esperado;
    };
    const Caso casos[] = {
        {42, 7, "0000042"},
        {0, 7, "0000000"},
        {1234567, 7, "1234567"},
        {123456789, 7, "123456789"},
        {-12, 7, "-000012"},
        {5, 0, "5"},
        {std::numeric_limits<long long>::min(), 3, "-9223372036854775808"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(EnteroConCeros(c.valor, c.ancho), QString::fromLatin1(c.esperado));
        EXPECT_EQ(EnteroConCeros(c.valor, c.ancho),
                  QStringLiteral("%1").arg(c.valor, c.ancho, 10, QLatin1Char('0')));
    }
}
