// The books' templates: every amount of the money type's printed range fits its field, the
// ledger's period totals print whole, the indented chart prints its whole line, and the
// landscape books reach paper landscape at their own font size.
#include <QRadioButton>
#include <QRegularExpression>

#include "balance.h"
#include "balances.h"
#include "formato.h"
#include "prueba_libros.h"
#include "reporte_informe.h"
#include "reporte_texto.h"
#include "ventana_informe.h"

namespace {

const char* const kPlantillasLibros[] = {
    "Mayor.Rpt",
    "Mayor2.Rpt",
    "Mayor2_Matriz.Rpt",
    "Mayor3.Rpt",
    "Mayor4.Rpt",
    "Sumas.Rpt",
    "Balance3.Rpt",
    "Balance4.Rpt",
    "DiarioA4.Rpt",
    "DiarioA4_CuenDesc.Rpt",
    "DiarioLe.Rpt",
    "DiarioLe_CuenDesc.Rpt",
    "CompSald.Rpt",
    "SumasUnif.Rpt",
    "SaldosUnificados.Rpt",
    "IvaVenta.Rpt",
    "IvaComp.Rpt",
};

// Columns whose amounts are never negative: a line's debit or credit and their sums.
bool SinSigno(const QString& columna) {
    static const QStringList nombres = {"Debe", "Haber", "VDebe", "VHaber", "AcuDebe", "AcuHaber"};
    return nombres.contains(columna, Qt::CaseInsensitive);
}

class PlantillasLibros : public PruebaLibros {
  protected:
    static QString Ruta(const QString& plantilla) {
        return QDir(QStringLiteral(TALLYRA_CARPETA_REPORTS)).filePath(plantilla);
    }
};

// Every amount a book prints, up to 999.999.999.999,99 (and down to its negative where a balance
// may be negative), fits its field: no amount of that range prints as asterisks. The VAT books
// are held to it in their totals.
TEST_F(PlantillasLibros, LosImportesHastaElMaximoCaben) {
    const Importe maximo = Importe::DesdeDiezmilesimos(9999999999999900LL);
    for (const char* nombre : kPlantillasLibros) {
        SCOPED_TRACE(nombre);
        const Plantilla p = LeerPlantilla(Ruta(nombre));
        const bool iva = QString::fromLatin1(nombre).startsWith("Iva");
        int importes = 0;
        for (size_t k = 0; k < p.partes.size(); ++k)
            for (BandaPlantilla* b : const_cast<Plantilla&>(p).Bandas(static_cast<int>(k))) {
                if (iva && b->tipo != TipoBanda::PieInforme) continue;
                for (const LineaPlantilla& l : b->lineas)
                    for (const ElementoPlantilla& e : l.elementos) {
                        const bool agregado = e.tipo == TipoElemento::Suma ||
                                              e.tipo == TipoElemento::Primero ||
                                              e.tipo == TipoElemento::Ultimo;
                        if (!e.importe || (e.tipo != TipoElemento::Campo && !agregado)) continue;
                        if (e.nombre.compare("Tasa", Qt::CaseInsensitive) == 0) continue;
                        const QString patron =
                            e.formato.isEmpty() ? QStringLiteral("#,##0.00") : e.formato;
                        const Importe mayor = SinSigno(e.nombre) ? maximo : -maximo;
                        EXPECT_GE(e.ancho, Formato(mayor, patron).size())
                            << "línea " << e.linea << ": " << e.nombre.toStdString();
                        ++importes;
                    }
            }
        EXPECT_GT(importes, 0);
    }
    // The balance sheets' amount text: the level shift of the fifth level and the widest amount.
    EXPECT_EQ(TextoImporteBalance(-999999999999.99), "-999.999.999.999,99");
    for (const char* nombre : {"Balance.Rpt", "Balance2.Rpt"}) {
        const Plantilla p = LeerPlantilla(Ruta(nombre));
        for (const LineaPlantilla& l : p.Principal().detalle.lineas)
            for (const ElementoPlantilla& e : l.elementos)
                if (e.nombre == "Linea2") {
                    EXPECT_GE(e.ancho, Linea2Balance(37, SaldoBalance(-Importe::DesdeDiezmilesimos(
                                                             9999999999999900LL)))
                                           .size())
                        << nombre;
                }
    }
}

// The period totals of a ledger of ten thousand million print whole (they used to be asterisks),
// and the indented chart prints its whole line of 100 characters.
TEST_F(PlantillasLibros, TotalesGrandesYLineasEnteras) {
    Asiento(1, "2025-03-10", "1301", "4101", 10008030328.08);
    Armar(Anio());
    auto inf =
        Informe::Abrir(QDir(CarpetaPrograma()).filePath("Reports/Mayor2.Rpt"), gRutaTemporal);
    const QString destino = PruebaLibros::Ruta("mayor2.txt");
    EscribirTextoPlano(inf, destino);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromLatin1(f.readAll()).split("\r\n");
    const QStringList totales = lineas.filter("Totales del período");
    ASSERT_EQ(totales.size(), 1);
    EXPECT_EQ(totales[0].count("10.008.030.328,08"), 2) << totales[0].toStdString();
    for (const QString& l : lineas) EXPECT_FALSE(l.contains("***")) << l.toStdString();

    for (const char* nombre : {"PCuenGl1.Rpt", "PCuenGl2.Rpt", "PCuenRe.Rpt"}) {
        const Plantilla p = LeerPlantilla(Ruta(nombre));
        for (const LineaPlantilla& l : p.Principal().detalle.lineas)
            for (const ElementoPlantilla& e : l.elementos)
                if (e.nombre == "Linea") {
                    EXPECT_EQ(e.ancho, 100) << nombre;
                }
    }
}

// ---- Landscape books on paper

// The page size and the font sizes a PDF file draws with: its streams inflated and searched for
// "/MediaBox [...]" and "<size> Tf", the sizes taken to points by the page's scale.
struct PaginaPdf {
    double ancho = 0, alto = 0;
    QList<double> tamanos;  // in points
};

// A zlib stream inflated (empty when it is not one): Qt's reader wants the expected size in
// front, as a hint.
QByteArray Inflar(const QByteArray& datos) {
    QByteArray conTamano("\x00\x01\x00\x00", 4);
    conTamano += datos;
    return qUncompress(conTamano);
}

PaginaPdf LeerPdf(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray pdf = f.readAll();
    PaginaPdf p;
    static const QRegularExpression caja(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    const auto m = caja.match(QString::fromLatin1(pdf));
    if (m.hasMatch()) {
        p.ancho = m.captured(1).toDouble();
        p.alto = m.captured(2).toDouble();
    }
    static const QRegularExpression tf(QStringLiteral("([0-9.]+)\\s+Tf\\b"));
    // The page's scale from the writer's units to points ("a 0 0 -a 0 h cm"), and a text's own.
    static const QRegularExpression escala(
        QStringLiteral("([0-9.]+)\\s+0\\s+0\\s+-?[0-9.]+\\s+[0-9.]+\\s+[0-9.]+\\s+cm\\b"));
    for (qsizetype i = pdf.indexOf("stream"); i >= 0; i = pdf.indexOf("stream", i)) {
        qsizetype inicio = i + 6;
        if (pdf.mid(inicio, 2) == "\r\n")
            inicio += 2;
        else if (pdf.at(inicio) == '\n')
            ++inicio;
        const qsizetype fin = pdf.indexOf("endstream", inicio);
        if (fin < 0) break;
        QByteArray contenido = pdf.mid(inicio, fin - inicio);
        // A zlib stream begins with 0x78 (its window and method).
        if (contenido.startsWith('\x78')) {
            const QByteArray inflado = Inflar(contenido);
            if (!inflado.isEmpty()) contenido = inflado;
        }
        const QString texto = QString::fromLatin1(contenido);
        const auto e = escala.match(texto);
        const double factor = e.hasMatch() ? e.captured(1).toDouble() : 1.0;
        // A text drawn scaled has its own "a 0 0 a x y cm" after the page's.
        for (auto it = tf.globalMatch(texto); it.hasNext();) {
            const auto t = it.next();
            double propia = 1.0;
            for (auto c = escala.globalMatch(texto); c.hasNext();) {
                const auto x = c.next();
                if (x.capturedStart() >= t.capturedStart()) break;
                if (x.capturedStart() != e.capturedStart()) propia = x.captured(1).toDouble();
            }
            p.tamanos << t.captured(1).toDouble() * propia * factor;
        }
        i = fin + 9;
    }
    return p;
}

// The ledger and the balance sheet by level through the report viewer into a PDF: A4 landscape,
// and the text drawn at the template's 8 points, as the viewer's "Apaisado" shows.
TEST_F(PlantillasLibros, LosLibrosApaisadosSalenApaisadosASuTamano) {
    Asiento(1, "2025-03-10", "1301", "4101", 1234.5);
    Asiento(2, "2025-04-02", "2101", "1101", 99.99);
    Armar(Anio());
    struct Caso {
        const char* plantilla;
        const char* tabla;
    } casos[] = {{"Mayor2.Rpt", "frmInfMayor"},
                 {"Mayor.Rpt", "frmInfMayor"},
                 {"Balance3.Rpt", "Informe"},
                 {"Balance4.Rpt", "Informe"}};
    ASSERT_EQ(ArmarBalanceHistorico(*db, {}, {}), FinBalance::Armado);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.plantilla);
        CR10 v;
        PrepararVisorInforme(v, "Prueba", c.plantilla, c.tabla);
        ASSERT_TRUE(v.PrepararInforme());
        v.MostrarInforme();
        EXPECT_TRUE(v.findChild<QRadioButton*>("optApaisado")->isChecked());
        EXPECT_TRUE(v.informe()->MaquetacionGrafica().apaisado);
        EXPECT_DOUBLE_EQ(v.informe()->MaquetacionGrafica().escalaFuente, 1.0);
        const QString pdf = PruebaLibros::Ruta(QString::fromLatin1(c.plantilla) + ".pdf");
        ASSERT_TRUE(
            v.Exportar(static_cast<int>(FormatoExportacion::Pdf), QString(), pdf, QString()));
        const PaginaPdf p = LeerPdf(pdf);
        EXPECT_NEAR(p.ancho, 841.9, 1);  // A4 landscape, in points
        EXPECT_NEAR(p.alto, 595.3, 1);
        // Every text at a size of the template's fonts, its own 8 points among them.
        const Plantilla plantilla = LeerPlantilla(Ruta(c.plantilla));
        EXPECT_DOUBLE_EQ(plantilla.fuentes[0].tamano, 8);
        ASSERT_FALSE(p.tamanos.isEmpty());
        // The writer draws in whole pixels of 300 dpi: within a sixth of a point.
        const auto cerca = [](double a, double b) { return std::abs(a - b) < 0.17; };
        EXPECT_TRUE(
            std::any_of(p.tamanos.begin(), p.tamanos.end(), [&](double t) { return cerca(t, 8); }));
        for (double t : p.tamanos) {
            bool dePlantilla = false;
            for (const FuenteInforme& fuente : plantilla.fuentes)
                dePlantilla = dePlantilla || cerca(fuente.tamano, t);
            EXPECT_TRUE(dePlantilla) << t;
        }
    }
    // A caller that asks for portrait gets it.
    CR10 v;
    PrepararVisorInforme(v, "Prueba", "Mayor2.Rpt", "frmInfMayor");
    v.PaperOrientation = 1;
    ASSERT_TRUE(v.PrepararInforme());
    v.MostrarInforme();
    EXPECT_TRUE(v.findChild<QRadioButton*>("optVertical")->isChecked());
    EXPECT_FALSE(v.informe()->Apaisado());
}

}  // namespace
