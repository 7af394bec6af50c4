// Gross-income rates listing: the rows of Informe read back for each kind of range, the
// report the window hands to the preview as plain text, and the window's keys.
#include <QAccessible>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "cryReport.h"
#include "formato.h"
#include "frmInfTablaIngresosBrutos.h"
#include "prueba_ingresosbrutos.h"
#include "reporte_texto.h"
#include "reporte_visor.h"

namespace {

QString Fuente(const QString& relativa) {
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(relativa);
}

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TablaIB : public PruebaIngresosBrutos {
  protected:
    void SetUp() override {
        PruebaIngresosBrutos::SetUp();
        ReiniciarControlInforme();
        // The repository's template, as the installation copies it.
        ASSERT_TRUE(QFile::copy(Fuente("../../Reports/TabIngBr.Rpt"),
                                CarpetaPrograma() + "/Reports/TabIngBr.Rpt"));
        Db().Ejecutar(
            "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, Alicuota) VALUES "
            "('ba', '01', 'Cereales BA', 3.5), (NULL, '07', 'Sin provincia', 1), "
            "('', '08', 'Provincia en blanco', 1), ('TU', NULL, NULL, 0)");
    }
    void TearDown() override {
        ReiniciarControlInforme();
        PruebaIngresosBrutos::TearDown();
    }
    // Runs the listing as the button does, with the range typed in the fields.
    bool Listar(frmInfTablaIngresosBrutos& w, const QString& desde, const QString& hasta) {
        w.medCodigoD->setText(desde);
        w.medCodigoH->setText(hasta);
        return w.Listar();
    }
    QStringList Informe() {
        return Filas(
            "SELECT Provincia, Producto, Nombre, Alicuota FROM temporal.Informe ORDER BY "
            "rowid");
    }
    size_t Vistas() { return ControlInforme().VistasAbiertas().size(); }
};

TEST_F(TablaIB, SinRangoSeListanTodasLasAlicuotasConProvincia) {
    frmInfTablaIngresosBrutos w;
    ASSERT_TRUE(Listar(w, "  ", "  "));
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Informe(), (QStringList{"ba|01|Cereales BA|3,50 %", "CB|01|Cereales|1,50 %",
                                      "CB|02|Servicios|4,75 %", "SF|02|Servicios SF|3,00 %",
                                      "SF|03|Sin alicuota|  0,00 %", "TU|||0,00 %"}));
    EXPECT_EQ(Vistas(), 1u);
    EXPECT_EQ(w.Estado->text(), "Comenzar con el listado");
}

TEST_F(TablaIB, LosRangosSeComparanSinMayusculasYUnExtremoVacioQuedaAbierto) {
    const struct {
        const char* desde;
        const char* hasta;
        QStringList provincias;
    } casos[] = {
        {"SF", "", {"SF", "SF", "TU"}},  // only "Desde": from that code to the last
        {"", "ba", {"ba"}},              // only "Hasta": from the first to that code
        {"cb", "CB", {"CB", "CB"}},
        {"C", "S", {"CB", "CB"}},
        {"B", "Z", {"ba", "CB", "CB", "SF", "SF", "TU"}},
    };
    frmInfTablaIngresosBrutos w;
    for (const auto& c : casos) {
        ASSERT_TRUE(Listar(w, c.desde, c.hasta)) << c.desde << "-" << c.hasta;
        QStringList provincias;
        for (const QString& f : Informe()) provincias << f.section(u'|', 0, 0);
        EXPECT_EQ(provincias, c.provincias) << c.desde << "-" << c.hasta;
    }
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(TablaIB, UnRangoSinAlicuotasLoDiceYNoHayInforme) {
    frmInfTablaIngresosBrutos w;
    for (const auto& [desde, hasta] : {std::pair{"SF", "CB"}, {"XA", "XZ"}}) {
        mensajes->mostrados.clear();
        EXPECT_FALSE(Listar(w, desde, hasta));
        EXPECT_EQ(Mostrados(), QStringList{"No hay alícuotas entre esos rangos"});
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
        EXPECT_TRUE(Informe().isEmpty());
        EXPECT_EQ(Vistas(), 0u);
    }
}

// The report handed to the preview, as plain text: the template over the rows written, with
// the company's name.
TEST_F(TablaIB, ElInformeDeLaVistaPrevia) {
    frmInfTablaIngresosBrutos w;
    ASSERT_TRUE(Listar(w, "", ""));
    ASSERT_EQ(Vistas(), 1u);
    VistaPreviaInforme* vista = ControlInforme().VistasAbiertas()[0];
    EXPECT_EQ(vista->windowTitle(), "Tabla de Ingresos Brutos");
    const QString ruta = Ruta("TabIngBr.txt");
    EscribirTextoPlano(vista->Visor()->informe(), ruta);
    // The day the report is made is the one varying line.
    QByteArray texto = Leer(ruta);
    texto.replace(FormatoFecha(QDate::currentDate()).toLatin1(), "dd/mm/aaaa");
    const QString golden = Fuente("golden/TabIngBr.txt");
    if (qEnvironmentVariableIsSet("TALLYRA_ACTUALIZAR_GOLDEN")) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    EXPECT_EQ(QString::fromLatin1(texto).toStdString(),
              QString::fromLatin1(Leer(golden)).toStdString());
}

TEST_F(TablaIB, TeclasDeLaVentana) {
    frmInfTablaIngresosBrutos w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Tabla de Ingresos Brutos - Acme SA  [2025]");
    EXPECT_EQ(w.cmdBotones[0]->text(), "Aceptar");
    EXPECT_EQ(w.cmdBotones[1]->text(), "Salir");
    for (QWidget* c : {static_cast<QWidget*>(w.medCodigoD), static_cast<QWidget*>(w.medCodigoH)})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name).isEmpty());
    ASSERT_EQ(Foco(), w.medCodigoD);
    EXPECT_EQ(w.Estado->text(), "Ingresar el rango de impresión");
    Campo("SF");
    ASSERT_EQ(Foco(), w.medCodigoH);
    Campo("SF");
    ASSERT_EQ(Foco(), w.cmdBotones[0]);
    EXPECT_EQ(w.Estado->text(), "Comenzar con el listado");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Informe().size(), 2);
    EXPECT_EQ(Vistas(), 1u);
    // Esc on a button goes back to the first code; in a code it closes the window.
    Activar(w);
    w.cmdBotones[1]->setFocus();
    Tecla(Qt::Key_Escape);
    ASSERT_EQ(Foco(), w.medCodigoD);
    EXPECT_TRUE(w.isVisible());
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
