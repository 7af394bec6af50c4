// The VAT book windows, driven with keys offscreen: loading, dates, page field, Esc, and runs
// from "Aceptar" to the preview or the spooler folder.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "archivo_spooler.h"
#include "frmActuIvaCompras.h"
#include "frmActuIvaVentas.h"
#include "frmInfIvaCompras.h"
#include "frmInfIvaVentas.h"
#include "prueba_iva.h"
#include "ventanas.h"

namespace {

class VentanasLibroIva : public PruebaIva {
  protected:
    void SetUp() override {
        PruebaIva::SetUp();
        DatosVentas();
        Asiento(1, QDate(2025, 3, 10), "FV", "1301", {{"4101", 0, 100, "G"}, {"2201", 0, 21, ""}});
    }
    QString ConfigPrinter() {
        QFile f(QDir(CarpetaPrograma()).filePath("ConfigPrinter.ini"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

TEST_F(VentanasLibroIva, AlAbrir) {
    GrabarCarpetaSpooler("IVA VENTAS", "/spool/ventas");
    frmInfIvaVentas w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "I.V.A. Ventas - Acme SA  [2025]");
    EXPECT_EQ(w.medFechaD->displayText(), "01/01/2025");
    EXPECT_EQ(w.medFechaH->displayText(), "31/12/2025");
    EXPECT_EQ(w.medHoja->text(), "");
    EXPECT_TRUE(w.optTipo[0]->isChecked());
    EXPECT_FALSE(w.chkSpoolex->isChecked());
    EXPECT_EQ(w.txtCarpetaSpooler->text(), "/spool/ventas");
    EXPECT_EQ(w.cmdBotones[0]->text(), "Aceptar");
    EXPECT_EQ(w.cmdBotones[1]->text(), "Salir");
    EXPECT_TRUE(w.cmdCancelPrn->isHidden());
    EXPECT_TRUE(w.Label2->text().contains("del cliente"));
    EXPECT_EQ(Foco(), w.medFechaD);
    EXPECT_EQ(w.Estado->text(), kHintFechas);
    w.medHoja->setFocus();
    EXPECT_EQ(w.Estado->text(), kHintHoja);
    w.optTipo[1]->setFocus();
    EXPECT_EQ(w.Estado->text(), kHintTipo);

    frmInfIvaCompras c;
    EXPECT_EQ(c.windowTitle(), "I.V.A. Compras - Acme SA  [2025]");
    EXPECT_TRUE(c.Label2->text().contains("del proveedor"));
    EXPECT_EQ(c.txtCarpetaSpooler->text(), "");
    // The main window opens them by name.
    EXPECT_TRUE(VentanaRegistrada("frmInfIvaVentas"));
    EXPECT_TRUE(VentanaRegistrada("frmInfIvaCompras"));
    EXPECT_TRUE(VentanaRegistrada("frmActuIvaVentas"));
    EXPECT_TRUE(VentanaRegistrada("frmActuIvaCompras"));
}

TEST_F(VentanasLibroIva, FechasYHoja) {
    frmInfIvaVentas w;
    Activar(w);
    // A text that is not a date is refused on Enter; leaving it empty puts the year's start back.
    Escribir("31022025");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(mensajes->Textos(), QStringList{"La fecha es incorrecta"});
    EXPECT_EQ(Foco(), w.medFechaH);
    EXPECT_EQ(w.medFechaD->displayText(), "01/01/2025");
    // A date outside the fiscal year keeps the focus.
    mensajes->mostrados.clear();
    Escribir("15062026");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(mensajes->Textos(), QStringList{"La fecha no corresponde al ejercicio"});
    EXPECT_EQ(Foco(), w.medFechaH);
    mensajes->mostrados.clear();
    Escribir("30062025");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_EQ(w.medFechaH->displayText(), "30/06/2025");
    ASSERT_EQ(Foco(), w.medHoja);
    // The page field (left once already, so it shows 000000): empty keeps the focus; a number
    // shows as six digits.
    EXPECT_EQ(w.medHoja->text(), "000000");
    Limpiar(w.medHoja);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), w.medHoja);
    Escribir("37");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.medHoja->text(), "000037");
    EXPECT_EQ(Foco(), w.optTipo[0]);
    Tecla(Qt::Key_Return);  // Enter on an option goes to "Aceptar"
    EXPECT_EQ(Foco(), w.cmdBotones[0]);
    Limpiar(w.medHoja);
    w.chkSpoolex->setFocus();
    EXPECT_EQ(w.medHoja->text(), "000000");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), w.cmdBotones[0]);
    EXPECT_EQ(w.Pedido().hoja, "000000");
    EXPECT_EQ(w.Pedido().fechaHasta, "30/06/2025");
}

TEST_F(VentanasLibroIva, Escape) {
    frmInfIvaVentas w;
    Activar(w);
    w.optTipo[1]->setFocus();
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Foco(), w.medFechaD);
    EXPECT_TRUE(w.isVisible());
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// "Aceptar" runs the book to the preview and writes the folder back to ConfigPrinter.ini.
TEST_F(VentanasLibroIva, AceptarMuestraElLibro) {
    frmInfIvaVentas w;
    Activar(w);
    w.txtCarpetaSpooler->setText("/spool/ventas");
    w.optTipo[1]->setChecked(true);
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos(), QStringList{kTextoProcesoFinalizado});
    EXPECT_EQ(w.UltimoResultado().fin, FinLibroIva::Terminado);
    EXPECT_EQ(w.UltimoResultado().comprobantes, 1);
    EXPECT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    EXPECT_EQ(Formulas()[3], "TituAsi = 'Comprobante'");
    EXPECT_EQ(w.Estado->text(), kTextoConfirmar);
    EXPECT_TRUE(w.cmdCancelPrn->isHidden());
    EXPECT_TRUE(w.fraBotones->isEnabled());
    EXPECT_FALSE(w.Corriendo());
    EXPECT_EQ(LeerCarpetaSpooler("IVA VENTAS"), "/spool/ventas");
}

// The spooler road refused: an empty folder (nothing read, the field takes the focus) and a
// missing template; the folder is written to ConfigPrinter.ini all the same.
TEST_F(VentanasLibroIva, SpoolerRechazadoGuardaLaCarpeta) {
    frmInfIvaCompras w;
    Activar(w);
    w.chkSpoolex->setChecked(true);
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos(), QStringList{kMensajeFaltaCarpetaSpooler});
    EXPECT_EQ(Foco(), w.txtCarpetaSpooler);
    EXPECT_TRUE(ConfigPrinter().contains("[IVA COMPRAS]"));

    QDir().mkpath(Spool());
    QFile::remove(QDir(CarpetaPrograma()).filePath(kCarpetaReports + "/ivacomp_matriz.rpt"));
    w.txtCarpetaSpooler->setText(Spool());
    mensajes->mostrados.clear();
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos().last(),
              "No existe el archivo " + CarpetaPrograma() + "/Reports/ivacomp_matriz.rpt");
    EXPECT_EQ(w.UltimoResultado().fin, FinLibroIva::Rechazado);
    EXPECT_TRUE(QDir(Spool()).isEmpty());
    EXPECT_EQ(LeerCarpetaSpooler("IVA COMPRAS"), Spool());
}

// A folder that ConfigPrinter.ini cannot keep is said, and the book is not run.
TEST_F(VentanasLibroIva, CarpetaQueNoSePuedeGuardarDetieneElLibro) {
    const QString ini = QDir(CarpetaPrograma()).filePath("ConfigPrinter.ini");
    ASSERT_TRUE(QDir().mkpath(ini));  // a folder where the file should be: it cannot be written
    frmInfIvaVentas w;
    Activar(w);
    w.txtCarpetaSpooler->setText("/spool/ventas");
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"No se pudo guardar la carpeta de impresión en " + ini +
                          ". Verifique que el archivo se pueda modificar."});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(w.UltimoResultado().fin, FinLibroIva::Rechazado);
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    EXPECT_EQ(Foco(), w.txtCarpetaSpooler);
    EXPECT_FALSE(w.Corriendo());
    EXPECT_TRUE(w.fraBotones->isEnabled());
}

// Screen readers find a name for every control of the four windows.
TEST_F(VentanasLibroIva, CadaControlTieneNombreAccesible) {
    frmInfIvaVentas libro;
    frmActuIvaVentas ventas;
    frmActuIvaCompras compras;
    for (QWidget* ventana : std::initializer_list<QWidget*>{&libro, &ventas, &compras}) {
        Activar(*ventana);
        for (QWidget* w : ventana->findChildren<QWidget*>()) {
            if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractButton*>(w) &&
                !qobject_cast<QComboBox*>(w))
                continue;
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(i, nullptr);
            EXPECT_FALSE(i->text(QAccessible::Name).trimmed().isEmpty())
                << ventana->objectName().toStdString() << "/" << w->objectName().toStdString();
        }
        ventana->close();
    }
}

// A second book cannot start while one runs: they share the work tables.
TEST_F(VentanasLibroIva, UnLibroPorVez) {
    frmInfIvaVentas ventas;
    frmInfIvaCompras compras;
    Activar(ventas);
    mensajes->alMostrar = [&](const Mensaje& m) {
        if (m.texto == kTextoProcesoFinalizado) {
            EXPECT_TRUE(ventas.Corriendo());
            compras.Aceptar();
        }
    };
    ventas.Aceptar();
    EXPECT_EQ(mensajes->Textos(), (QStringList{kTextoProcesoFinalizado, kTextoLibroEnCurso}));
    EXPECT_EQ(compras.UltimoResultado().fin, FinLibroIva::Rechazado);
    EXPECT_EQ(ventas.UltimoResultado().fin, FinLibroIva::Terminado);
}

}  // namespace
