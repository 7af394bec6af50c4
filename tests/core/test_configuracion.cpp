/*
 * Checks how the user options pass between the INI file, the globals and the structures returned
 * to callers. A test stores texts with GrabarValor, or none, then calls one reader and looks at
 * the globals, the returned value or the stored text. Readers for the font, the vouchers and the
 * grid complete what is missing with a default and write it back, while a text that is already
 * stored normally stays as it is. The globals are only as fresh as the last reader call, so values
 * have to be stored before it.
 */
#include <QDateTime>
#include <QFile>
#include <QSettings>

#include "configuracion.h"
#include "entorno.h"
#include "globales.h"

namespace {

class Configuracion : public EntornoPrueba {
  protected:
    // The values as stored in the INI file, read independently of the store's functions.
    static QMap<QString, QString> ValoresDelArchivo() {
        QSettings ini(ArchivoConfiguracion(), QSettings::IniFormat);
        ini.beginGroup(kSeccionConfiguracion);
        QMap<QString, QString> valores;
        // Inside the group the keys come back without the section name, so the map can be compared
        // directly with plain option names.
        for (const QString& k : ini.allKeys()) valores[k] = ini.value(k).toString();
        return valores;
    }
};

}  // namespace

TEST_F(Configuracion, PrimeraCargaEscribeCadaValorPorDefecto) {
    LeerOpcionesUsuario();

    // The whole map is compared, so an option that is missing fails the test and so does one too
    // many. The grid options are absent because LeerOpcionesUsuario does not create them.
    QMap<QString, QString> esperados = {
        {"Próximo Asiento", "Siguiente"},
        {"Próximo Comprobante", "Siguiente"},
        {"Retención de IVA en Cobros Cta Cte", "No"},
        {"Fuente de los caracteres - Nombre de la fuente", "Ms Sans Serif"},
        {"Fuente de los caracteres - Color de la fuente", "0"},
        {"Fuente de los caracteres - Formato de la fuente", "08NNNN"},
        {"Afectar fuente de los campos de ingreso de datos", "No"},
        {"Retenciones a las Ganancias", "No"},
        {"Vista previa de comprobantes", "No"},
        {"Ordenar las cuentas en los asientos", "No"},
    };
    // Seven kinds with two bounds each add fourteen entries to the ten above, 24 in all.
    for (const char* voucher :
         {"Asiento", "Cobro Cta. Cte.", "Pago Cta. Cte.", "Transferencia Cta. Cte.",
          "Cobro Contado", "Pago Contado", "Retenciones"}) {
        esperados[QString(voucher) + " Desde"] = "0";
        esperados[QString(voucher) + " Hasta"] = "99999999";
    }
    EXPECT_EQ(ValoresDelArchivo(), esperados);

    // These two flags have opposite senses: both options hold "Siguiente", which makes the first
    // true and the second false.
    EXPECT_TRUE(gProximoAsientoSiguiente);
    EXPECT_FALSE(gProximoComprobanteUltimo);
    EXPECT_FALSE(gRetencionesGanancias);
    EXPECT_FALSE(gVistaPreviaComprobantes);
    EXPECT_FALSE(gOrdenarCuentasAsientos);
    // The format "08NNNN" is spread over slots 3 to 7: the size stays a text with its leading
    // zero, and each N becomes the text "False".
    const std::array<QString, 9> fuente = {"",      "0",     "Ms Sans Serif", "08", "False",
                                           "False", "False", "False",         "No"};
    EXPECT_EQ(gOpcionesFuente, fuente);
}

TEST_F(Configuracion, ValoresGuardadosSeRespetanYErrorSeReemplaza) {
    GrabarValor(kOpcFuenteFormato, "10SNSN");
    GrabarValor(kOpcFuenteNombre, "Arial");
    GrabarValor("Asiento Desde", "500");
    // The text "Error" counts as no value at all, so the reader replaces it with the default "No"
    // instead of keeping it like the three values above.
    GrabarValor(kOpcVistaPrevia, "Error");

    LeerOpcionesUsuario();

    EXPECT_EQ(gOpcionesFuente[2], "Arial");
    // "10SNSN" gives "10" for the size and then True, False, True, False, one slot for each
    // letter.
    EXPECT_EQ(gOpcionesFuente[3], "10");
    EXPECT_EQ(gOpcionesFuente[4], "True");
    EXPECT_EQ(gOpcionesFuente[5], "False");
    EXPECT_EQ(gOpcionesFuente[6], "True");
    EXPECT_EQ(gOpcionesFuente[7], "False");
    const auto valores = ValoresDelArchivo();
    EXPECT_EQ(valores.value("Asiento Desde"), "500");
    EXPECT_EQ(valores.value("Vista previa de comprobantes"), "No");
    // The default passed here differs from the stored text on purpose: getting "10SNSN" back shows
    // that the default is used only when nothing is stored.
    EXPECT_EQ(LeerConDefecto(kOpcFuenteFormato, "08NNNN"), "10SNSN");
}

TEST_F(Configuracion, ProximoNumeroSoloUltimoCambiaLaPropuesta) {
    struct Caso {
        QString valor;
        bool asientoSiguiente;
        bool comprobanteUltimo;
    };
    // Anything but "Ultimo" acts as "Siguiente". The empty text is a stored value too: it selects
    // the same behaviour, yet it must remain empty in the file and not be completed with the
    // default.
    for (const Caso& c : std::vector<Caso>{{"Ultimo", false, true},
                                           {"Siguiente", true, false},
                                           {"xyz", true, false},
                                           {"", true, false}}) {
        SCOPED_TRACE(c.valor.toStdString());
        GrabarValor(kOpcProximoAsiento, c.valor);
        GrabarValor(kOpcProximoComprobante, c.valor);
        LeerOpcionesCarga();
        EXPECT_EQ(gProximoAsientoSiguiente, c.asientoSiguiente);
        EXPECT_EQ(gProximoComprobanteUltimo, c.comprobanteUltimo);
        EXPECT_EQ(LeerValor(kOpcProximoAsiento), c.valor);  // a stored value is never rewritten
    }
}

TEST_F(Configuracion, SiConOSinAcentoEsActivado) {
    struct Caso {
        QString valor;
        bool activado;
    };
    // Only the whole word turns an option on, with or without its accent. A lone "S" does not,
    // although that letter means yes inside a font format.
    for (const Caso& c : std::vector<Caso>{
             {"Si", true}, {"Sí", true}, {"No", false}, {"S", false}, {"True", false}}) {
        SCOPED_TRACE(c.valor.toStdString());
        for (const QString& n :
             {kOpcRetencionesGanancias, kOpcVistaPrevia, kOpcOrdenarCuentas, kOpcLineasRejilla})
            GrabarValor(n, c.valor);
        LeerOpcionesVentana();
        EXPECT_EQ(gRetencionesGanancias, c.activado);
        EXPECT_EQ(gVistaPreviaComprobantes, c.activado);
        EXPECT_EQ(gOrdenarCuentasAsientos, c.activado);
        // The grid option has no global here: it is read by its own function and returned in a
        // structure.
        EXPECT_EQ(LeerOpcionesRejilla().mostrarLineas, c.activado);
    }
}

TEST_F(Configuracion, OpcionNumerica) {
    // An option that was never stored gives -1, and this reader does not create it. The ranges
    // must therefore be initialised before their limits can be used.
    EXPECT_EQ(LeerOpcionNumerica("Asiento Hasta"), -1);
    InicializarRangosRegistro();
    EXPECT_EQ(LeerOpcionNumerica("Asiento Hasta"), 99999999);
    EXPECT_EQ(LeerOpcionNumerica("Retenciones Desde"), 0);

    struct Caso {
        QString texto;
        long long numero;
    };
    // Leading blanks and a sign are accepted and reading stops at the first character that is not
    // a digit, so " -45x" gives -45. Without digits the result is 0. Twenty nines do not fit in a
    // long long and also give 0, not the largest number. "Error" gives the same -1 as a missing
    // option.
    for (const Caso& c : std::vector<Caso>{{"123", 123},
                                           {" -45x", -45},
                                           {"+7", 7},
                                           {"abc", 0},
                                           {"", 0},
                                           {"99999999999999999999", 0},
                                           {"Error", -1}}) {
        SCOPED_TRACE(c.texto.toStdString());
        GrabarValor("Pago Contado Desde", c.texto);
        EXPECT_EQ(LeerOpcionNumerica("Pago Contado Desde"), c.numero);
    }
}

TEST_F(Configuracion, RutaDelSistemaSeEscribeSoloCuandoCambia) {
    GuardarRutaSistema();
    EXPECT_EQ(LeerValor(kOpcRutaSistema), gCarpetaPrograma);

    // Same folder: the file is not touched.
    const QString archivo = ArchivoConfiguracion();
    // Two days back is far enough that a rewrite during the test would show as a newer date,
    // whatever the resolution of the file system's times.
    const QDateTime antes = QDateTime::currentDateTime().addDays(-2);
    {
        QFile f(archivo);
        // Qt sets a file time only on an open file, and ReadWrite, unlike WriteOnly alone, opens
        // it without emptying it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(antes, QFileDevice::FileModificationTime));
    }
    GuardarRutaSistema();
    EXPECT_EQ(QFileInfo(archivo).lastModified(), antes);

    // Another folder: rewritten once.
    gCarpetaPrograma = Ruta("OtraCarpeta");
    GuardarRutaSistema();
    EXPECT_EQ(LeerValor(kOpcRutaSistema), Ruta("OtraCarpeta"));
    EXPECT_GT(QFileInfo(archivo).lastModified(), antes);
}

TEST_F(Configuracion, FormatoDeFuente) {
    struct Caso {
        QString texto;
        FormatoFuente formato;
        bool canonico;  // written back exactly
    };
    // The text is two digits of size and four letters, where only a capital S means yes. "10s"
    // keeps its size and has everything off, since the small letter does not count and the others
    // are missing. "xxSSNN" falls back to size 8 but its letters are still read.
    const std::vector<Caso> casos = {
        {"08NNNN", {8, false, false, false, false}, true},
        {"10SNNN", {10, true, false, false, false}, true},
        {"12NSNS", {12, false, true, false, true}, true},
        {"14SSSS", {14, true, true, true, true}, true},
        {"10s", {10, false, false, false, false}, false},
        {"xxSSNN", {8, true, true, false, false}, false},
        {"", {8, false, false, false, false}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const FormatoFuente f = LeerFormatoFuente(c.texto);
        EXPECT_EQ(f.tamano, c.formato.tamano);
        EXPECT_EQ(f.negrita, c.formato.negrita);
        EXPECT_EQ(f.cursiva, c.formato.cursiva);
        EXPECT_EQ(f.tachado, c.formato.tachado);
        EXPECT_EQ(f.subrayado, c.formato.subrayado);
        // The compared fields do not remember the original spelling: "xxSSNN" reads just like
        // "08SSNN", so only texts in the full form can be expected back unchanged.
        if (c.canonico) {
            EXPECT_EQ(EscribirFormatoFuente(f), c.texto);
        }
    }
}

TEST_F(Configuracion, OpcionesDeRejillaSeCompletanConSusValores) {
    // One of the four grid options is stored beforehand, to show that the other three are
    // completed around it.
    GrabarValor(kOpcRejillaColor, "255");
    const OpcionesRejilla o = LeerOpcionesRejilla();
    EXPECT_TRUE(o.mostrarLineas);
    EXPECT_EQ(o.nombreFuente, "Ms Sans Serif");
    EXPECT_EQ(o.colorFuente, 255);
    EXPECT_EQ(o.formato.tamano, 8);

    // Only the grid's own four entries may exist: this reader must not create the general options,
    // and the colour stays 255.
    const QMap<QString, QString> esperados = {
        {"Mostrar líneas en las rejillas", "Si"},
        {"Fuente de las rejillas - Nombre de la fuente", "Ms Sans Serif"},
        {"Fuente de las rejillas - Color de la fuente", "255"},
        {"Fuente de las rejillas - Formato de la fuente", "08NNNN"},
    };
    EXPECT_EQ(ValoresDelArchivo(), esperados);
}
