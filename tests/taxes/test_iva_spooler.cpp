// The VAT books' text road to Spoolex: the file in the spooler folder, its name and layout,
// and what refuses it.
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include "archivo_spooler.h"
#include "cInifile.h"
#include "prueba_iva.h"
#include "reporte_salida.h"

namespace {

// Runs the VAT books with a request that sends them to a spooler folder, then reads the resulting
// file back from disk. The fixture loads the sales and purchase set-up and creates the folder
// first, since a run refuses one that does not exist. Tests add their vouchers, build the request
// with AlSpooler, and find the file through Archivo, which joins the report's name and the
// computer's. Two of them also compare the whole text with a stored golden file.
class SpoolerIva : public PruebaIva {
  protected:
    void SetUp() override {
        PruebaIva::SetUp();
        DatosVentas();
        DatosCompras();
        QDir().mkpath(Spool());
    }
    PedidoLibroIva AlSpooler(const QString& carpeta) {
        PedidoLibroIva p;
        p.spooler = true;
        p.carpetaSpooler = carpeta;
        return p;
    }
    QString Archivo(const QString& prefijo) const {
        return QDir(Spool()).filePath(prefijo + " " + NombreEquipo());
    }
    // A file that cannot be opened gives the same empty array as an empty one, so callers check
    // for content before they look inside.
    static QByteArray Leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Compares with tests/taxes/golden/<nombre>; TALLYRA_ACTUALIZAR_GOLDEN=1 rewrites it.
    static void CompararGolden(const QByteArray& obtenido, const QString& nombre) {
        // The golden files are found beside this source through __FILE__, so a relative path there
        // resolves against the folder the test runs in.
        const QString ruta = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("golden/" + nombre);
        // Only the variable's presence counts: even a value of 0 rewrites the file. The comparison
        // below then reads back what was just written.
        if (qEnvironmentVariableIsSet("TALLYRA_ACTUALIZAR_GOLDEN")) {
            QDir().mkpath(QFileInfo(ruta).absolutePath());
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file closes at the end of this block, which flushes it before Leer opens it
            // again.
            f.write(obtenido);
        }
        const QByteArray esperado = Leer(ruta);
        ASSERT_FALSE(esperado.isEmpty()) << "falta " << ruta.toStdString();
        // Latin-1 maps each byte to one character, so no byte is lost in the comparison and a
        // difference prints as readable text.
        EXPECT_EQ(QString::fromLatin1(obtenido).toStdString(),
                  QString::fromLatin1(esperado).toStdString());
    }
    void Ventas() {
        // Balanced: 1240 against 1000 + 210 + 30.
        Asiento(1, QDate(2025, 3, 10), "FV", "1301",
                {{"1301", 1240, 0, ""},
                 {"4101", 0, 1000, "G"},
                 {"2201", 0, 210, ""},
                 {"2209", 0, 30, ""}});
        // No account in the header, so the party shown is the occasional one added below, whose
        // long name exercises the cut.
        Asiento(2, QDate(2025, 3, 11), "FV", "",
                {{"4101", 0, 200, "G"}, {"2202", 0, 21, ""}, {"4101", 0, 15, "E"}});
        Ocasional(2, "Distribuidora del Litoral Sociedad Anonima", "30-55555555-5");
    }
};

TEST_F(SpoolerIva, LibroDeVentasEnTexto) {
    Ventas();
    const ResultadoLibroIva r = Correr(LibroIva::Ventas, AlSpooler(Spool()));
    EXPECT_EQ(r.fin, FinLibroIva::Terminado);
    EXPECT_EQ(mensajes->Textos(), QStringList{kTextoProcesoFinalizado});
    // The text road replaces the preview, so no report view may be left open.
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    const QByteArray texto = Leer(Archivo("IVAVENTAS.TXT"));
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(texto.startsWith("Acme SA"));
    // The totals per rate come last, after the marker Spoolex looks for.
    const int marca = texto.indexOf("Tasas de I.V.A.:");
    ASSERT_GT(marca, 0);
    EXPECT_GT(marca, texto.indexOf("Totales"));
    EXPECT_TRUE(texto.mid(marca).contains("21,00 %"));
    // Names are cut to 24 characters for the narrow layout.
    EXPECT_TRUE(texto.contains("Distribuidora del Litora 30-55555555-5"));
    EXPECT_FALSE(texto.contains("Distribuidora del Litoral"));
    // The cut is already in the working row, not only in the text: 13 letters, a blank, "del", a
    // blank and "Litora" make 24.
    EXPECT_EQ(Filas()[1]["Prov"].toString(), "Distribuidora del Litora");
    CompararGolden(texto, "ivaventas.txt");
}

TEST_F(SpoolerIva, LibroDeComprasEnTexto) {
    Asiento(1, QDate(2025, 2, 1), "FC", "2101",
            {{"5101", 1000, 0, "G"},
             {"1203", 105, 0, ""},
             {"1205", 27, 0, ""},
             {"1207", 30, 0, ""},
             {"2101", 0, 1162, ""}});
    PedidoLibroIva p = AlSpooler(Spool());
    // Listing by voucher is combined with the text road here; the sales test uses the default
    // mode.
    p.porComprobante = true;
    const ResultadoLibroIva r = Correr(LibroIva::Compras, p);
    EXPECT_EQ(r.fin, FinLibroIva::Terminado);
    const QByteArray texto = Leer(Archivo("IVACOMPRAS.TXT"));
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(texto.contains("LIBRO I.V.A. COMPRAS"));
    EXPECT_TRUE(texto.contains("Tasas de I.V.A.:"));
    EXPECT_FALSE(QFileInfo::exists(Archivo("IVAVENTAS.TXT")));
    CompararGolden(texto, "ivacompras.txt");
}

// An earlier file of the workstation goes first, whatever the case of its name.
TEST_F(SpoolerIva, ElArchivoAnteriorSeReemplaza) {
    Ventas();
    // Same name as the run's own file except for the lower-case report part. Where the file system
    // tells case apart, these are two different files.
    const QString viejo = QDir(Spool()).filePath("ivaventas.txt " + NombreEquipo());
    {
        // The inner block closes the file before the run has to remove it.
        QFile f(viejo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("viejo");
    }
    Correr(LibroIva::Ventas, AlSpooler(Spool()));
    // Either outcome passes: the old name is gone, or, where case is ignored, it now leads to the
    // new file, whose content is no longer "viejo".
    EXPECT_FALSE(QFileInfo::exists(viejo) && Leer(viejo) == "viejo");
    EXPECT_TRUE(Leer(Archivo("IVAVENTAS.TXT")).contains("Tasas de I.V.A.:"));
}

// What stops the road, each with its message and no file.
TEST_F(SpoolerIva, RechazosConMensajeYSinArchivo) {
    Ventas();
    const QString plantilla =
        QDir(CarpetaPrograma()).filePath(kCarpetaReports + "/ivaventa_matriz.rpt");
    // Where the template is parked while a case needs it missing; the following case brings it
    // back.
    const QString aparte = Ruta("ivaventa_matriz.rpt");
    struct Caso {
        const char* descripcion;
        QString carpeta;
        std::function<void()> preparar;
        QString mensaje;
        FinLibroIva fin;
    };
    // The order matters, because the cases share the disk: the third moves the template away and
    // the fourth restores it before blocking the output name. Each preparar runs just before its
    // own run.
    const std::vector<Caso> casos = {
        {"carpeta vacia", "  ", [] {}, kMensajeFaltaCarpetaSpooler, FinLibroIva::Rechazado},
        {"carpeta inexistente", Ruta("no-existe"), [] {}, MensajeNoExisteCarpeta(Ruta("no-existe")),
         FinLibroIva::Rechazado},
        {"falta la plantilla", Spool(), [&] { QFile::rename(plantilla, aparte); },
         MensajeNoExisteArchivo(CarpetaPrograma() + "/" + kCarpetaReports + "/ivaventa_matriz.rpt"),
         FinLibroIva::Rechazado},
        {"el archivo anterior no se puede borrar", Spool(),
         [&] {
             // Without the template back in place, the run would stop at its absence and never
             // reach the file that cannot be removed.
             QFile::rename(aparte, plantilla);
             // A folder of that name cannot be removed as a file.
             QDir().mkpath(Archivo("IVAVENTAS.TXT") + "/dentro");
         },
         MensajeNoSePudoCrear(Archivo("IVAVENTAS.TXT")), FinLibroIva::Rechazado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        c.preparar();
        // Compares addresses, which works because c is a reference to the element inside the
        // vector and not a copy.
        const bool primero = &c == &casos.front();
        mensajes->mostrados.clear();
        const ResultadoLibroIva r = Correr(LibroIva::Ventas, AlSpooler(c.carpeta));
        EXPECT_EQ(r.fin, c.fin);
        ASSERT_FALSE(mensajes->mostrados.empty());
        EXPECT_EQ(mensajes->mostrados.back().texto, c.mensaje);
        EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Exclamacion);
        // Asks for a file and not mere existence, since in the last case a folder holds that name.
        EXPECT_FALSE(QFileInfo(Archivo("IVAVENTAS.TXT")).isFile());
        // A refused folder stops the run before anything is read or written.
        if (primero) {
            EXPECT_EQ(mensajes->mostrados.size(), 1u);
            // Informe2 missing from the temporary schema shows that the run stopped before it made
            // its working table.
            EXPECT_FALSE(Db().ExisteTabla("Informe2", "temporal"));
        }
    }
}

// An empty book on this road gets the engine's message and no file.
TEST_F(SpoolerIva, LibroVacioSinArchivo) {
    const ResultadoLibroIva r = Correr(LibroIva::Ventas, AlSpooler(Spool()));
    // An empty book is not a failure: the run still ends as Terminado, and the message about no
    // records follows the usual closing one.
    EXPECT_EQ(r.fin, FinLibroIva::Terminado);
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{kTextoProcesoFinalizado, kMensajeInformeSinRegistros}));
    // SetUp created the folder, so finding it empty means that no file was left under any name.
    EXPECT_TRUE(QDir(Spool()).isEmpty());
}

// The folder of each report lives in its own section of ConfigPrinter.ini.
TEST_F(SpoolerIva, CarpetaDeCadaLibroEnConfigPrinter) {
    EXPECT_EQ(LeerCarpetaSpooler("IVA VENTAS"), "");
    ASSERT_TRUE(GrabarCarpetaSpooler("IVA VENTAS", "/spool/ventas"));
    ASSERT_TRUE(GrabarCarpetaSpooler("IVA COMPRAS", "/spool/compras"));
    // The section is found whatever the case of its name, and saving the purchases' folder has not
    // disturbed the sales one.
    EXPECT_EQ(LeerCarpetaSpooler("iva ventas"), "/spool/ventas");
    EXPECT_EQ(LeerCarpetaSpooler("IVA COMPRAS"), "/spool/compras");
    EXPECT_EQ(LeerCarpetaSpooler("MAYOR"), "");
    // Read directly from the ini file, so the section and key names on disk are pinned too, not
    // just that the two functions agree with each other.
    cInifile ini;
    ini.setPath(QDir(CarpetaPrograma()).filePath("ConfigPrinter.ini"));
    ini.setSection("IVA VENTAS");
    ini.setKey("CARPETA SPOOLER");
    EXPECT_EQ(ini.Value(), "/spool/ventas");
    // The file is named after the report and the computer.
    if (!QSysInfo::machineHostName().isEmpty()) {
        EXPECT_EQ(NombreArchivoSpooler("IVAVENTAS.TXT"),
                  "IVAVENTAS.TXT " + QSysInfo::machineHostName());
    }
    // Checks only the report's name and the blank after it, which holds whatever the computer is
    // called.
    EXPECT_TRUE(NombreArchivoSpooler("MAYOR.TXT").startsWith("MAYOR.TXT "));
}

}  // namespace
