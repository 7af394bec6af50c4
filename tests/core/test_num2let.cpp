// Amounts in words as printed on receipts and cash vouchers.
#include <gtest/gtest.h>

#include "clsNum2Let.h"
#include "entorno.h"
#include "formato.h"

namespace {

class Num2LetTest : public EntornoPrueba {};

// Both texts are UTF-8 bytes and go through fromUtf8, because words such as "millón" carry
// accents.
struct Caso {
    const char* importe;  // regional text: "." thousands, "," decimals
    const char* texto;
};

// A new converter for each call, so a text that setNumero refuses cannot pass with the number of
// the row before. The currency given as "Pesos" comes out in lower case.
QString EnLetras(const QString& importe, const QString& moneda = QStringLiteral("Pesos")) {
    clsNum2Let n;
    n.setMoneda(moneda);
    n.setNumero(importe);
    return n.ALetra();
}

}  // namespace

TEST_F(Num2LetTest, TablaDeImportes) {
    const Caso casos[] = {
        {"1", "Un pesos con 00/100"},
        {"15", "Quince pesos con 00/100"},
        {"16", "Dieciseis pesos con 00/100"},
        {"21", "Veintiun pesos con 00/100"},
        {"100", "Cien pesos con 00/100"},
        {"101", "Ciento un pesos con 00/100"},
        {"115", "Ciento quince pesos con 00/100"},
        {"116", "Ciento dieciseis pesos con 00/100"},
        {"121", "Ciento veintiun pesos con 00/100"},
        {"135", "Ciento treinta y cinco pesos con 00/100"},
        {"10", "Diez pesos con 00/100"},
        {"20", "Veinte pesos con 00/100"},
        {"99", "Noventa y nueve pesos con 00/100"},
        {"1.000", "Un mil pesos con 00/100"},
        {"11.000", "Once mil pesos con 00/100"},
        {"100.000", "Cien mil pesos con 00/100"},
        {"1.234,56", "Un mil doscientos treinta y cuatro pesos con 56/100"},
        {"10,05", "Diez pesos con 05/100"},
        {"1.000.000", "Un millón pesos con 00/100"},
        {"2.000.000", "Dos millones pesos con 00/100"},
        {"1.500.000", "Un millón quinientos mil pesos con 00/100"},
        {"21.000.000", "Veintiun millones pesos con 00/100"},
        {"2.000.500.000", "Dos millardos quinientos mil pesos con 00/100"},
        {"1.001.000.000", "Un millardo un millón pesos con 00/100"},
        {"1.000.000.000.000", "Un billón pesos con 00/100"},
        {"3.000.000.000.001", "Tres billones un pesos con 00/100"},
        {"123.456.789.012.345",
         "Ciento veintitres billones cuatrocientos cincuenta y seis millardos setecientos "
         "ochenta y nueve millones doce mil trescientos cuarenta y cinco pesos con 00/100"},
        {"0", "Cero pesos con 00/100"},
        {"0,50", "Cero pesos con 50/100"},
        {"-35", "Treinta y cinco pesos con 00/100"},
        {"1,999", "Dos pesos con 00/100"},
        {"0,995", "Un pesos con 00/100"},
        {"99,996", "Cien pesos con 00/100"},
        {"2,004", "Dos pesos con 00/100"},
        {"2,005", "Dos pesos con 01/100"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(EnLetras(QString::fromUtf8(c.importe)), QString::fromUtf8(c.texto)) << c.importe;
    }
}

TEST_F(Num2LetTest, SinMonedaQuedanDosBlancos) {
    EXPECT_EQ(EnLetras("7", QString()), "Siete  con 00/100");
}

TEST_F(Num2LetTest, ValorNoNumericoDejaElAnteriorYALetraTomaElAbsoluto) {
    clsNum2Let n;
    // Numero() counts ten-thousandths, so -12.5 is -125000, and the text and the NaN that follow
    // must both leave it. It is read before and after ALetra() because that call stores the
    // absolute value in the object.
    n.setNumero(-12.5);
    n.setNumero(QStringLiteral("doce"));
    n.setNumero(std::nan(""));
    EXPECT_EQ(n.Numero(), Importe::DesdeDiezmilesimos(-125000));
    EXPECT_EQ(n.ALetra(), "Doce  con 50/100");
    EXPECT_EQ(n.Numero(), Importe::DesdeDiezmilesimos(125000));
}
