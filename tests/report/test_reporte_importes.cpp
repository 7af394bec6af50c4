// Money in reports: exact sums over INTEGER, REAL and text amounts, computed fields, the
// expression language, and the errors of a value that is not a number.
#include <QFile>
#include <climits>
#include <limits>

#include "clsNum2Let.h"
#include "formato.h"
#include "reporte_error.h"
#include "reporte_expresion.h"
#include "reporte_informe.h"
#include "reporte_pintor.h"
#include "reporte_salida.h"
#include "reporte_texto.h"
#include "reporte_valor.h"
#include "test_reporte.h"

namespace {
// Amounts of every kind in one column, a group per account, pages of 9 lines with the amount
// carried from page to page, group, page and report totals.
const char* const kImportes = R"([informe]
columnas = 44
lineas_texto = 9
[grupo 1]
campo = Cuenta
[encabezado pagina]
linea
  texto "IMPORTES" col=1
  pagina col=40 ancho=5
linea
  suprimir si #primera_pagina
  texto "Transporte" col=3
  suma Importe importe ambito=anterior col=24 ancho=18
[encabezado grupo 1]
linea
  campo Cuenta col=1 ancho=10
[detalle]
linea
  campo Detalle col=3 ancho=20
  campo Importe importe col=24 ancho=18
[pie grupo 1]
linea
  texto "Total cuenta" col=3
  suma Importe importe ambito=grupo1 col=24 ancho=18
[pie informe]
linea
  texto "Total general" col=3
  suma Importe importe col=24 ancho=18
[pie pagina]
linea
  texto "Subtotal hoja" col=3
  suma Importe importe ambito=pagina col=24 ancho=18
linea
  suprimir si #ultima_pagina
  texto "A transportar" col=3
  suma Importe importe col=24 ancho=18
)";

// A ledger line: its balance is a computed field, running within the account.
const char* const kCalculado = R"([informe]
columnas = 72
[calculos]
importe Neto = Debe - Haber
[grupo 1]
campo = Cuenta
[encabezado grupo 1]
campo Cuenta col=1 ancho=8
[detalle]
linea
  campo Fecha col=3 ancho=10
  campo Debe importe blanco_si_cero col=14 ancho=12
  campo Haber importe blanco_si_cero col=27 ancho=12
  campo Neto col=40 ancho=10
  suma Neto ambito=grupo1 col=51 ancho=10
  calculo "(Haber - Debe) * 2" importe col=62 ancho=11
[pie grupo 1]
linea
  texto "Saldo" col=3
  suma Neto ambito=grupo1 col=51 ancho=10
[pie informe]
linea
  texto "Debe - Haber" col=3
  suma Neto col=51 ancho=10
)";

}  // namespace

class ImportesInforme : public ReportePrueba {
  protected:
    // The column has no declared type, so each value keeps the kind it was written with.
    void Cargar(const std::vector<std::pair<const char*, QVariant>>& filas) {
        CrearTablaTrabajo(*db, "Informe", "Cuenta TEXT, Detalle TEXT, Importe", "main");
        for (const auto& [cuenta, importe] : filas)
            db->Ejecutar(
                "INSERT INTO Informe VALUES (?, ?, ?)",
                {cuenta, importe.isNull() ? QString("nulo") : importe.toString(), importe});
    }
};

TEST_F(ImportesInforme, IntegerRealYTextoSeSumanExactosEnTodosLosTotales) {
    Plantilla("Importes.rpt", kImportes);
    Cargar({{"A", 10000LL},              // 1,00 in ten-thousandths
            {"A", 2.5},                  // pesos
            {"A", QString("1.234,50")},  // regional text
            {"B", -0.005},               // half a cent, away from zero
            {"B", QString(" 12,345 ")},  // blanks around
            {"B", 99999LL},              // 9,9999: the sum keeps the fourth decimal
            {"B", QVariant()},           // no value: prints nothing, adds nothing
            {"C", QString("")},          // blank text: no value
            {"C", 12345678901234LL}});   // 1.234.567.890,1234
    auto inf = Abrir("Importes.rpt");
    const QByteArray t = Texto(inf);
    CompararGolden(t, "importes.txt");
    // The report total is the exact sum: 1.238,00 + 22,3399 + 1.234.567.890,1234.
    EXPECT_TRUE(t.contains("Total general          1.234.569.150,46")) << t.toStdString();

    // The workbook holds the amounts as numbers.
    ExportarInforme(inf, FormatoExportacion::Excel, Ruta("importes.xlsx"));
    const QByteArray hoja = LeerDeZip(Ruta("importes.xlsx"), "xl/worksheets/sheet1.xml");
    for (const char* v : {"<v>1</v>", "<v>2.5</v>", "<v>1234.5</v>", "<v>-0.005</v>",
                          "<v>12.345</v>", "<v>9.9999</v>", "<v>1238</v>", "<v>22.3399</v>",
                          "<v>1234567890.1234</v>", "<v>1234569150.4633</v>"})
        EXPECT_TRUE(hoja.contains(v)) << v;
    EXPECT_FALSE(hoja.contains("10002.5"));  // the old mixed sum
}

TEST_F(ImportesInforme, UnImporteQueNoEsNumeroNombraColumnaYFilaYNoEscribeNada) {
    Plantilla("Importes.rpt", kImportes);
    Cargar({{"A", 10000LL}, {"A", QString("1.234,50")}, {"B", QString("12,3,4")}});
    // Files of those names already exist: they stay as they were.
    const QStringList rutas = {Ruta("libro.txt"), Ruta("libro.xlsx"), Ruta("libro.pdf"),
                               Ruta("libro.doc"), Ruta("libro.xls")};
    for (const QString& r : rutas) EscribirArchivo(r, "anterior");
    const FormatoExportacion formatos[] = {
        FormatoExportacion::TextoPlano, FormatoExportacion::Excel, FormatoExportacion::Pdf,
        FormatoExportacion::Word, FormatoExportacion::TextoTabulado};
    for (int i = 0; i < 5; ++i) {
        try {
            ExportarInforme(Abrir("Importes.rpt"), formatos[i], rutas[i]);
            ADD_FAILURE() << rutas[i].toStdString();
        } catch (const ErrorInforme& e) {
            EXPECT_EQ(e.numero, kErrorValorInforme);
            EXPECT_EQ(e.descripcion.toStdString(),
                      "Plantilla Importes.rpt: la columna Importe de la fila 3 tiene \"12,3,4\", "
                      "que no es un número.");
        }
        EXPECT_EQ(Leer(rutas[i]), "anterior") << rutas[i].toStdString();
    }
    EXPECT_EQ(QDir(Ruta("")).entryList({"*.xlsx-*", ".xlsx-*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

TEST_F(ImportesInforme, CampoCalculadoDebeMenosHaberConSaldoAcumulado) {
    Plantilla("Calculado.rpt", kCalculado);
    CrearTablaTrabajo(*db, "Informe", "Cuenta TEXT, Fecha TEXT, Debe, Haber", "main");
    const struct {
        const char* cuenta;
        const char* fecha;
        QVariant debe, haber;
    } filas[] = {{"1101", "2024-01-02", 1500000LL, 0LL},
                 {"1101", "2024-01-03", 0LL, 2.5},
                 {"1101", "2024-01-04", QString("10,10"), QVariant()},
                 {"2101", "2024-01-05", 0LL, 123456LL},
                 {"2101", "2024-01-06", 0.0001, 0LL}};
    for (const auto& f : filas)
        db->Ejecutar("INSERT INTO Informe VALUES (?, ?, ?, ?)",
                     {f.cuenta, f.fecha, f.debe, f.haber});
    CompararGolden(Texto(Abrir("Calculado.rpt")), "calculado.txt");

    // A computed field may not take a column's name, nor read a later computed field.
    for (const char* calculos : {"importe Debe = Haber * 2\n", "A = B\nB = Debe\n"}) {
        QString texto = QString::fromUtf8(kCalculado);
        texto.replace("importe Neto = Debe - Haber\n",
                      QString("importe Neto = Debe - Haber\n") + calculos);
        Plantilla("Malo.rpt", texto);
        EXPECT_THROW(Abrir("Malo.rpt"), ErrorInforme) << calculos;
    }
}

TEST_F(ImportesInforme, ImporteEnLetras) {
    Plantilla("Certificado.rpt", R"([informe]
columnas = 90
[detalle]
linea
  texto "la cantidad de" col=1
  campo Importe letras col=16 ancho=75
linea
  campo Importe letras moneda=Dolares col=16 ancho=20
)");
    Cargar({{"A", 12345000LL}, {"A", QString("1.000.000,01")}});
    const QStringList lineas = QString::fromLatin1(Texto(Abrir("Certificado.rpt"))).split("\r\n");
    clsNum2Let palabras;
    palabras.setMoneda("Pesos");
    palabras.setNumero(Importe::DesdeDiezmilesimos(12345000));
    EXPECT_EQ(lineas[0], "la cantidad de " + palabras.ALetra().trimmed());
    EXPECT_TRUE(lineas[0].endsWith("pesos con 50/100")) << lineas[0].toStdString();
    EXPECT_EQ(lineas[1].size(), 35);  // cut to its width
    EXPECT_TRUE(lineas[2].endsWith("con 01/100")) << lineas[2].toStdString();
}

// ---- The expression language, on one row (Argentine regional values)

class ExpresionInforme : public EntornoPrueba {};

namespace {
struct FilaPrueba {
    std::vector<QString> nombres = {"A", "B", "T", "N", "Z", "C"};
    std::vector<QVariant> valores = {123456LL,   2.5, QString("1.234,50"),
                                     QVariant(), 0LL, QString("abc")};
    std::vector<QVariant> formulas = {QString("21,00"), 36.0};
    QString plantilla = "Prueba.rpt";

    QVariant Calcular(const QString& texto, ModoCalculo modo) {
        Expresion e = Expresion::Interpretar(texto);
        e.VincularFormulas([](const QString& n) {
            return n.compare("Tasa", Qt::CaseInsensitive) == 0   ? 0
                   : n.compare("Hoja", Qt::CaseInsensitive) == 0 ? 1
                                                                 : -1;
        });
        e.Vincular([&](const QString& n) {
            for (size_t i = 0; i < nombres.size(); ++i)
                if (nombres[i].compare(n, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
            return -1;
        });
        ContextoExpresion c;
        c.valores = valores.data();
        c.fila = 7;
        c.formulas = &formulas;
        c.plantilla = &plantilla;
        return e.Calcular(c, modo);
    }
};
}  // namespace

TEST_F(ExpresionInforme, AritmeticaDeImportesExacta) {
    FilaPrueba f;
    const struct {
        const char* expr;
        QVariant esperado;  // ten-thousandths; Null for an empty value
    } casos[] = {
        {"A + B", 148456LL},    // 12,3456 + 2,50
        {"T - A", 12221544LL},  // text in the regional format
        {"B * 3", 75000LL},
        {"A * 0.105", 12963LL},  // 1,29628... rounded half away from zero
        {"A / 3", 41152LL},
        {"1 / 3", 3333LL},
        {"2 / 3", 6667LL},
        {"-2 / 3", -6667LL},
        {"A - B * 2", 73456LL},  // precedence
        {"(A - B) * 2", 196912LL},
        {"N + 1", 10000LL},  // Null counts as 0
        {"-A", -123456LL},
        {"A / Z", QVariant()},        // division by zero: empty
        {"@Tasa * 2", 420000LL},      // a formula's text read as an amount
        {"A × 2 − 1 ÷ 2", 241912LL},  // the usual signs too
        {"Z", 0LL},
    };
    for (const auto& c : casos) {
        const QVariant r = f.Calcular(c.expr, ModoCalculo::Importe);
        EXPECT_EQ(r.isNull(), c.esperado.isNull()) << c.expr;
        if (!c.esperado.isNull()) {
            EXPECT_EQ(r.toLongLong(), c.esperado.toLongLong()) << c.expr;
        }
    }
}

TEST_F(ExpresionInforme, ValoresSimplesYCondiciones) {
    FilaPrueba f;
    EXPECT_EQ(f.Calcular("A + 1", ModoCalculo::Simple), QVariant(123457LL));
    EXPECT_EQ(f.Calcular("B * 2", ModoCalculo::Simple).toDouble(), 5.0);
    EXPECT_EQ(f.Calcular("T + 0", ModoCalculo::Simple).toDouble(), 1234.5);
    EXPECT_TRUE(f.Calcular("A / Z", ModoCalculo::Simple).isNull());
    EXPECT_EQ(f.Calcular("@Hoja + 1", ModoCalculo::Simple).toDouble(), 37.0);
    const struct {
        const char* expr;
        bool verdadera;
    } condiciones[] = {
        {"A > 100000 y B = 2.5", true},
        {"no (T = vacio)", true},
        {"N = vacio", true},
        {"A - 123456 = 0", true},
        {"C = 'ABC  '", true},  // without regard to case or trailing blanks
        {"T = 1234.5", true},   // a text beside a number compares as a number
        {"Z o N", false},
        {"(A > 0 o Z > 0) y no B < 0", true},
    };
    for (const auto& c : condiciones) {
        Expresion e = Expresion::Interpretar(c.expr);
        e.Vincular([&](const QString& n) {
            for (size_t i = 0; i < f.nombres.size(); ++i)
                if (f.nombres[i].compare(n, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
            return -1;
        });
        ContextoExpresion ctx;
        ctx.valores = f.valores.data();
        EXPECT_EQ(e.Evaluar(ctx), c.verdadera) << c.expr;
    }
    for (const char* mala : {"A +", "(A", "A = = 1", "'sin cerrar", "A $ 2", "#nada"})
        EXPECT_THROW(Expresion::Interpretar(mala), ErrorInforme) << mala;
    // A text that is not a number, used as one.
    try {
        f.Calcular("C + 1", ModoCalculo::Importe);
        FAIL();
    } catch (const ErrorInforme& e) {
        EXPECT_EQ(e.descripcion.toStdString(),
                  "Plantilla Prueba.rpt: la columna C de la fila 7 tiene \"abc\", que no es un "
                  "número.");
    }
}

// Sums and differences of two whole-number columns (the ledger's Debe - Haber): the same value
// in either mode, and past the maximum a real in the simple mode, an error for money.
TEST_F(ExpresionInforme, SumaYRestaDeDosColumnasEnteras) {
    FilaPrueba f;
    f.nombres.insert(f.nombres.end(), {"M", "U", "X"});
    f.valores.insert(f.valores.end(), {std::numeric_limits<qlonglong>::max(), 1LL, -5LL});
    const struct {
        const char* expr;
        long long esperado;
    } casos[] = {
        {"A - Z", 123456LL},
        {"Z - A", -123456LL},
        {"A + X", 123451LL},
        {"X - A", -123461LL},
        {"M - U", std::numeric_limits<qlonglong>::max() - 1},
    };
    for (const auto& c : casos)
        for (ModoCalculo modo : {ModoCalculo::Simple, ModoCalculo::Importe}) {
            const QVariant r = f.Calcular(c.expr, modo);
            EXPECT_EQ(r.typeId(), QMetaType::LongLong) << c.expr;
            EXPECT_EQ(r.toLongLong(), c.esperado) << c.expr;
        }
    const QVariant real = f.Calcular("M + U", ModoCalculo::Simple);
    EXPECT_EQ(real.typeId(), QMetaType::Double);
    EXPECT_EQ(real.toDouble(), 9223372036854775808.0);
    EXPECT_EQ(f.Calcular("A - N", ModoCalculo::Importe), QVariant(123456LL));  // Null counts as 0
    try {
        f.Calcular("M + U", ModoCalculo::Importe);
        FAIL();
    } catch (const ErrorInforme& e) {
        EXPECT_EQ(e.descripcion.toStdString(),
                  "Plantilla Prueba.rpt: la expresión \"M + U\" excede el máximo en la fila 7.");
    }
}

TEST_F(ExpresionInforme, ElImporteBreveEsElMismoTextoQueFormato) {
    const SeparadoresInforme sep = SeparadoresInforme::Actuales();
    const long long valores[] = {0,
                                 1,
                                 49,
                                 50,
                                 -50,
                                 -49,
                                 5,
                                 99995,
                                 12345678,
                                 -12345678,
                                 10000000,
                                 -999999999,
                                 LLONG_MAX,
                                 LLONG_MIN + 1,
                                 9999999999999LL};
    for (const char* patron :
         {"#,##0.00", "#,##0", "0.00", "#,##0.000", "0", "#,##0.0000", "0.0", "#,##0.0"}) {
        for (long long v : valores) {
            QString breve;
            const Importe i = Importe::DesdeDiezmilesimos(v);
            ASSERT_TRUE(FormatoImporteBreve(i, patron, sep, &breve)) << patron;
            EXPECT_EQ(breve, Formato(i, patron)) << patron << " " << v;
        }
    }
    QString t;
    EXPECT_FALSE(FormatoImporteBreve(Importe(), "#,##0.00;(#,##0.00)", sep, &t));
    EXPECT_FALSE(FormatoImporteBreve(Importe(), "$ #,##0.00", sep, &t));
}
