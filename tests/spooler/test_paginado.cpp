// The print run's layout: the VAT books' pages, the totals cut, the ledger's pages of exactly
// P lines, the numbered header line, line ends, and the work files.
#include <QDir>

#include "archivo_matricial.h"
#include "entorno_spoolex.h"

namespace {

class Paginado : public EntornoSpoolex {
  protected:
    // Lays out `renglones` as the print file `nombre`; returns WRITE.TXT as lines.
    QList<QByteArray> Paginar(const QString& nombre, const QList<QByteArray>& renglones,
                              const Paginacion& p) {
        QByteArray datos;
        for (const QByteArray& r : renglones) datos += r + "\r\n";
        Escribir(Ruta(nombre), datos);
        resultado = PaginarArchivo(Carpeta(), Ruta(nombre), TipoArchivoMatricial(nombre), p);
        EXPECT_TRUE(resultado.ok) << resultado.error.toStdString();
        return Renglones(Leer(ArchivoEnCarpeta(Carpeta(), kArchivoPaginas)));
    }
    ResultadoPasada resultado;
};

// The first header line as a page carries it: padded to 182 columns and the number, which
// ends in column 192 (for pages 1 to 9).
QByteArray Numerada(const QByteArray& linea, int pagina) {
    return linea.leftJustified(182, ' ', true) + " Pagina: " + QByteArray::number(pagina);
}

QList<QByteArray> LibroIva(int cantidad) {
    QList<QByteArray> r;
    r << "EMPRESA DE PRUEBA S.A.   LIBRO IVA VENTAS"
      << "CUIT 30-12345678-9"
      << "Periodo 01/2024"
      << "Fecha    Comprobante   Cliente   Neto   IVA"
      << "-----";
    for (int i = 6; i <= cantidad; ++i) r << "renglon " + QByteArray::number(i);
    return r;
}

TEST_F(Paginado, LibroIvaEnPaginasDeP1Renglones) {
    const QList<QByteArray> libro = LibroIva(150);
    const QList<QByteArray> salida =
        Paginar(QStringLiteral("IVAVENTAS.TXT PUESTO1"), libro, {66, 5, 6, false});

    QList<QByteArray> esperado;
    esperado << Numerada(libro[0], 1) << libro.mid(1, 64);  // lines 1 to 65
    for (int pagina : {2, 3}) {
        for (int i = 0; i < 6; ++i) esperado << " ";
        esperado << Numerada(libro[0], pagina) << libro.mid(1, 4);
        esperado << libro.mid(65 + (pagina - 2) * 60, 60);  // 66-125, then 126-150
    }
    EXPECT_EQ(salida, esperado);
    EXPECT_EQ(salida.first().size(), 192);
    EXPECT_TRUE(salida.first().endsWith(" Pagina: 1"));
    EXPECT_EQ(resultado.paginas, 3);
    EXPECT_FALSE(QFile::exists(Ruta(kArchivoPaginas2)));
}

TEST_F(Paginado, TotalesDeIvaSoloConLaCasilla) {
    QList<QByteArray> libro = LibroIva(30);
    libro[19] = "Tasas de I.V.A.:   21,00 %   10,50 %";
    libro[25] = "TASAS DE I.V.A.: is not the marker";
    const struct {
        const char* nombre;
        bool totales;
        bool cortado;
    } casos[] = {{"IVAVENTAS.TXT A", false, true},
                 {"ivacompras.txt b", false, true},
                 {"IVACOMPRAS.TXT C", true, false},
                 {"MAYOR.TXT D", false, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto salida = Paginar(QString::fromLatin1(c.nombre), libro, {200, 2, 0, c.totales});
        EXPECT_EQ(salida.mid(1, 29), c.cortado ? libro.mid(1, 18) : libro.mid(1, 29));
    }
}

TEST_F(Paginado, MayorUnaCuentaPorPaginaDePRenglones) {
    const QByteArray h1 = "MAYOR GENERAL", h2 = "Fecha   Asiento   Detalle   Debe   Haber";
    QList<QByteArray> mayor{h1, h2, "A mov 1", "A mov 2", "   Saldo final: 100"};
    for (int i = 1; i <= 7; ++i) mayor << "B mov " + QByteArray::number(i);
    mayor << "SALDO FINAL: 200"
          << "C mov 1"
          << "C sAlDo FiNaL: 300";

    const QList<QByteArray> salida =
        Paginar(QStringLiteral("MAYOR.TXT PUESTO1"), mayor, {10, 2, 1, false});

    const QByteArray relleno(192, ' ');
    const QList<QByteArray> cabecera{" ", h1, h2};
    QList<QByteArray> esperado;
    // Page 1: the numbered header, account A, blank lines and the filler.
    esperado << Numerada(h1, 1) << h2 << mayor.mid(2, 3) << " "
             << " "
             << " "
             << " " << relleno;
    // Page 2: account B fills it up to position P - 1.
    esperado << cabecera << mayor.mid(5, 7) << relleno;
    // Page 3: B's closing line at the top, then C follows on the same page.
    esperado << cabecera << "SALDO FINAL: 200"
             << "C mov 1"
             << "C sAlDo FiNaL: 300";
    esperado << " "
             << " "
             << " "
             << " " << relleno;
    // After the last account: a page holding only the header.
    esperado << cabecera;
    for (int i = 0; i < 7; ++i) esperado << " ";
    esperado << relleno;
    EXPECT_EQ(salida, esperado);
    EXPECT_EQ(resultado.paginas, 4);
    EXPECT_FALSE(QFile::exists(Ruta(kArchivoPaginas2)));

    // Without gap lines every page is exactly P lines long.
    const auto sinHueco = Paginar(QStringLiteral("MAYOR.TXT PUESTO1"), mayor, {10, 2, 0, false});
    ASSERT_EQ(sinHueco.size(), 40);
    for (int i = 9; i < 40; i += 10) EXPECT_EQ(sinHueco[i], relleno) << i;
}

TEST_F(Paginado, RenglonNumerado) {
    const QByteArray largo(200, 'x');
    const struct {
        QByteArray linea;
        int pagina;
        QByteArray esperado;
    } casos[] = {
        {"TITULO", 1, QByteArray("TITULO").leftJustified(182, ' ') + " Pagina: 1"},
        {"TITULO", 10, QByteArray("TITULO").leftJustified(181, ' ') + " Pagina: 10"},
        {largo, 7, QByteArray(182, 'x') + " Pagina: 7"},
        {"", 123, QByteArray(180, ' ') + " Pagina: 123"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(RenglonNumerado(c.linea, c.pagina), c.esperado) << c.pagina;
        EXPECT_EQ(RenglonNumerado(c.linea, c.pagina).size(), 192);
    }
}

TEST_F(Paginado, FinesDeRenglonYBytes) {
    // LF alone, CR alone and a last line without an end all end lines; bytes pass unchanged.
    Escribir(Ruta(QStringLiteral("IVAVENTAS.TXT X")),
             "T\r\nCompa\xf1\xed"
             "a\nuno\rdos\r\n\r\n\xff fin");
    const auto r = PaginarArchivo(Carpeta(), Ruta(QStringLiteral("IVAVENTAS.TXT X")),
                                  TipoMatricial::IvaVentas, {66, 1, 0, false});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Leer(Ruta(kArchivoPaginas)), Numerada("T", 1) +
                                               "\r\nCompa\xf1\xed"
                                               "a\r\nuno\r\ndos\r\n\r\n\xff fin\r\n");
}

TEST_F(Paginado, ArchivosDeTrabajo) {
    // An existing page file in small letters is the one rewritten.
    Escribir(Ruta(QStringLiteral("write.txt")), "viejo");
    const auto salida =
        Paginar(QStringLiteral("MAYOR.TXT P"), {"M", "x", "SALDO FINAL: 1"}, {5, 1, 0, false});
    EXPECT_EQ(salida.size(), 10);
    EXPECT_EQ(QDir(Carpeta()).entryList(QDir::Files), (QStringList{"MAYOR.TXT P", "write.txt"}));

    // A print file that went away, and a page file that cannot be written, are reported.
    auto r = PaginarArchivo(Carpeta(), Ruta(QStringLiteral("MAYOR.TXT NO")), TipoMatricial::Mayor,
                            {5, 1, 0, false});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("No se pudo leer el archivo ")))
        << r.error.toStdString();
    QFile::remove(Ruta(QStringLiteral("write.txt")));
    ASSERT_TRUE(QDir(Carpeta()).mkdir(kArchivoPaginas));
    r = PaginarArchivo(Carpeta(), Ruta(QStringLiteral("MAYOR.TXT P")), TipoMatricial::Mayor,
                       {5, 1, 0, false});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("No se pudo escribir el archivo ")))
        << r.error.toStdString();
}

TEST_F(Paginado, ArchivosImprimibles) {
    const struct {
        const char* nombre;
        TipoMatricial tipo;
    } casos[] = {{"MAYOR.TXT PUESTO1", TipoMatricial::Mayor},
                 {" mayor.txt", TipoMatricial::Mayor},
                 {"IvaCompras.txt PC", TipoMatricial::IvaCompras},
                 {"IVAVENTAS.TXT", TipoMatricial::IvaVentas},
                 {"MAYOR.TX", TipoMatricial::Ninguno},
                 {"WRITE.TXT", TipoMatricial::Ninguno},
                 {"X MAYOR.TXT", TipoMatricial::Ninguno}};
    for (const auto& c : casos)
        EXPECT_EQ(TipoArchivoMatricial(QString::fromLatin1(c.nombre)), c.tipo) << c.nombre;
}

}  // namespace
