// Text placement on the printed page: alignment, centring, fonts put back, page breaks, and
// the same routines drawing into a real PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "entorno.h"
#include "impresion.h"
#include "rutinas.h"

namespace {

// Checks where text lands on a page, measured in twips (1440 to the inch). Most of the checks use
// a surface that records each text with its position, font and page, together with every font
// change; one test draws through the same routines into a PDF. The printing routines take x by
// reference and overwrite it with a starting position, so a caller must set it again before each
// text. A font named for one text is put back afterwards, and without a name the current font is
// used.
class ImpresionTest : public EntornoPrueba {};

FuenteImpresion Fuente(const QString& nombre, double tamanio, bool negrita = false,
                       bool subrayado = false) {
    FuenteImpresion f;
    f.nombre = nombre;
    f.tamanio = tamanio;
    f.negrita = negrita;
    f.subrayado = subrayado;
    return f;
}

}  // namespace

TEST_F(ImpresionTest, ImportesAlineadosTerminanDondeTerminaLaReferencia) {
    const QString referencia = QStringLiteral("999.999,99");
    const QStringList importes = {"0,50", "12,50", "1.234,56", "999.999,99"};
    struct Caso {
        QString fuente;  // empty: the surface's current font
        double tamanio;
        bool negrita;
    };
    // The first case names no font, so its size of 0 is not applied and the text keeps the Arial 8
    // set below.
    const Caso casos[] = {{{}, 0, false}, {"Courier New", 9, false}, {"Courier New", 9, true}};
    for (const Caso& c : casos) {
        SuperficieGrabada s;
        s.FijarFuente(Fuente("Arial", 8));
        for (const QString& importe : importes) {
            // Set again for each amount, because the call replaces it with the start of the text.
            int x = 5000;
            ImprimirTextoAlineado(s, x, 1000, importe, true, referencia, c.fuente, c.tamanio,
                                  c.negrita);
            const auto& t = s.textos.back();
            EXPECT_EQ(t.x, x) << "x returns the start";
            // The common right edge is the start plus the width of the reference, measured in the
            // font the text was really drawn in. Shorter amounts therefore start further right.
            const double finReferencia = 5000 + SuperficieGrabada::AnchoEn(referencia, t.fuente);
            EXPECT_NEAR(t.Fin(), finReferencia, 0.5)
                << importe.toStdString() << " in " << c.fuente.toStdString();
        }
    }
}

TEST_F(ImpresionTest, ImprimirTextoEnTerminaEnXConCourierNew) {
    for (const QString& referencia : {QString(), QStringLiteral("XXXXXXXXXXXXXXXXXXXX")}) {
        Q_UNUSED(referencia);  // the routine takes no reference text: the edge is x itself
        SuperficieGrabada s;
        s.FijarFuente(Fuente("Arial", 10));
        int x = 9800;
        // Arial is requested, but a right-aligned text with a font name comes out in Courier New.
        // The requested size and bold are kept.
        ImprimirTextoEn(s, x, 3000, "1.234,56", true, "Arial", 9, true);
        const auto& t = s.textos.back();
        EXPECT_EQ(t.fuente, Fuente("Courier New", 9, true));
        EXPECT_NEAR(t.Fin(), 9800, 0.5);
        EXPECT_EQ(t.x, x);
        EXPECT_EQ(t.y, 3000);
        EXPECT_EQ(s.Fuente(), Fuente("Arial", 10));
    }
    // With an offset the text ends at x + offset; x comes back without it.
    SuperficieGrabada s;
    int x = 4000;
    ImprimirTextoEn(s, x, 0, "77", true, {}, 0, false, false, false, 500);
    // The cast drops the fraction of the width, which is also why the end of a text is compared
    // with a tolerance of half a twip.
    EXPECT_EQ(x, 4000 - static_cast<int>(SuperficieGrabada::AnchoEn("77", s.Fuente())));
    EXPECT_NEAR(s.textos.back().Fin(), 4500, 0.5);
    EXPECT_EQ(s.textos.back().fuente, s.Fuente()) << "no font name: current font, not Courier";
}

TEST_F(ImpresionTest, CentradoEnLaPaginaYEntreDesplazamientoYLimite) {
    SuperficieGrabada s(12000, 15000, 15800);
    s.FijarFuente(Fuente("Arial", 10));
    // An arbitrary value that centring must ignore and overwrite.
    int x = 123;
    // Right-align and centre together: centring wins.
    ImprimirTextoAlineado(s, x, 200, "TITULO", true, "999.999,99", {}, 0, false, false, true);
    EXPECT_EQ(x, 6000 - 300);  // 6 characters of 100 twips
    EXPECT_EQ(s.textos.back().x, 5700);

    x = 0;
    ImprimirTextoEn(s, x, 400, "TITULO", false, {}, 0, false, false, true, 1000, 11000);
    // x comes back as 5200 while the text is drawn at 6200: the offset of 1000 is added for
    // drawing but left out of x.
    EXPECT_EQ(x, 6000 - 300 - 500);
    EXPECT_EQ(s.textos.back().x, x + 1000);
}

TEST_F(ImpresionTest, LaFuenteSeRestauraExactamente) {
    SuperficieGrabada s;
    // A fractional size with bold and underline set, so that losing any one of these on the way
    // back would show.
    const FuenteImpresion antes = Fuente("Times New Roman", 8.25, true, true);
    s.FijarFuente(antes);
    // Forgets the change made by the test itself, leaving only those of the printing routine to be
    // counted.
    s.fuentesFijadas.clear();

    int x = 200;
    ImprimirTextoAlineado(s, x, 100, "Texto", false, {}, "Arial", 12, false, false);
    // Bold and underline of the current font must not carry over into the requested one.
    EXPECT_EQ(s.textos.back().fuente, Fuente("Arial", 12));
    EXPECT_EQ(s.Fuente(), antes);
    // One change to Arial and one back.
    ASSERT_EQ(s.fuentesFijadas.size(), 2u);
    EXPECT_EQ(s.fuentesFijadas.back(), antes);

    // No font name: printed in the current font, which is never touched.
    s.fuentesFijadas.clear();
    ImprimirTextoAlineado(s, x, 300, "Otro");
    ImprimirTextoEn(s, x, 500, "Otro", true);
    EXPECT_TRUE(s.fuentesFijadas.empty());
    EXPECT_EQ(s.textos.back().fuente, antes);
}

TEST_F(ImpresionTest, ImprimirTerminaLaLinea) {
    SuperficieGrabada s;
    s.FijarFuente(Fuente("Arial", 10));
    int x = 700;
    ImprimirTextoAlineado(s, x, 1000, "Linea");
    EXPECT_EQ(s.ActualX(), 0);
    // The cursor moves down by the line height, 240 twips for this font on the recording surface.
    EXPECT_EQ(s.ActualY(), 1000 + 240);
}

TEST_F(ImpresionTest, SaltoDePaginaAlLlegarAlLimite) {
    // Printable 15120 of a 15840 paper: the limit is 15120 - 720 = 14400.
    SuperficieGrabada s(11520, 15120, 15840);
    const double limite = LimiteSaltoPagina(s);
    ASSERT_EQ(limite, 14400);

    const int kFilaInicial = 2000;
    const int kFilaNuevaPagina = 1400;
    double y = kFilaInicial;
    for (int linea = 1; linea <= 150; ++linea) {
        int x = 200;
        ImprimirTextoAlineado(s, x, static_cast<int>(y), QString::number(linea));
        y += 180;
        // Checked after advancing, so a row that would start at or past the limit is never drawn.
        // The routine changes the page, and the caller sets the first row of the new one.
        if (SaltarPaginaSiLlega(s, y, limite)) y = kFilaNuevaPagina;
    }
    // Page 1 holds rows 2000 .. 14420-180; the row that reaches the limit is the last one.
    int ultimaPagina1 = 0;
    for (const auto& t : s.textos) {
        EXPECT_LT(t.y, limite);
        if (t.pagina == 1) ultimaPagina1 = t.texto.toInt();
    }
    // Integer division rounded up: 12579 / 180 gives 69. Row 69 is at 14240, and the next would be
    // at 14420, past the limit.
    EXPECT_EQ(ultimaPagina1, (14400 - 2000 + 179) / 180);  // 69 rows
    // Rows count from 1 and the vector from 0, so index 69 is row 70, the first on page 2.
    const auto& primeraPagina2 = s.textos[ultimaPagina1];
    EXPECT_EQ(primeraPagina2.pagina, 2);
    EXPECT_EQ(primeraPagina2.y, kFilaNuevaPagina);
    // Page 2 takes 73 rows from 1400 on, up to row 142, and the last 8 go to page 3.
    EXPECT_EQ(s.pagina, 3);
    EXPECT_FALSE(SaltarPaginaSiLlega(s, limite - 1, limite));
    EXPECT_EQ(s.pagina, 3);
}

TEST_F(ImpresionTest, PintorSobrePdf) {
    const QString ruta = Ruta("comprobante.pdf");
    {
        QPdfWriter pdf(ruta);
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        SuperficiePintor s(&pdf);
        // A4 is 842 points high; 10 mm margins each side. Device pixels round a little.
        EXPECT_NEAR(s.AltoPapel(), 842 * 20, 1);
        EXPECT_NEAR(s.AltoPagina(), (297.0 - 20) / 25.4 * 1440, 30);
        EXPECT_NEAR(s.AnchoPagina(), (210.0 - 20) / 25.4 * 1440, 30);

        s.FijarFuente(Fuente("Arial", 9));
        const double anchoAngosto = s.AnchoTexto("1");
        const double anchoAncho = s.AnchoTexto("1.234.567,89");
        EXPECT_GT(anchoAngosto, 0);
        // A loose bound, since real glyph widths depend on the fonts installed.
        EXPECT_GT(anchoAncho, 5 * anchoAngosto);

        int x = 5000;
        ImprimirTextoAlineado(s, x, 500, "12,50", true, "999.999,99", "Courier New", 9, true);
        EXPECT_EQ(s.Fuente(), Fuente("Arial", 9));
        EXPECT_GT(x, 5000);
        EXPECT_EQ(s.ActualX(), 0);
        EXPECT_GT(s.ActualY(), 500);
        s.Linea(200, 1000, 10900, 1000);
        s.NuevaPagina();
        x = 200;
        ImprimirTextoAlineado(s, x, 150, "Segunda hoja");
        EXPECT_EQ(s.Paginas(), 2);
        s.FinDocumento();
    }
    // Read only after the block above has destroyed the surface and the writer, so that the file
    // is complete.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray datos = f.readAll();
    EXPECT_TRUE(datos.startsWith("%PDF"));
    // The line end in the pattern keeps the page tree's "/Type /Pages" out of the count.
    EXPECT_EQ(datos.count("/Type /Page\n") + datos.count("/Type /Page\r"), 2);
}

TEST_F(ImpresionTest, SinImpresoraNoHaySuperficie) {
    InstalarListaImpresoras([] { return QStringList{}; });
    EXPECT_FALSE(HayImpresora());
    EXPECT_EQ(AbrirImpresoraSistema("Asiento"), nullptr);
    InstalarListaImpresoras([] { return QStringList{"Matricial"}; });
    EXPECT_TRUE(HayImpresora());
    EXPECT_NE(AbrirImpresoraSistema("Asiento"), nullptr);
    // The installed list is global state, so the one from this test is removed for those that
    // follow.
    InstalarListaImpresoras(nullptr);
}
