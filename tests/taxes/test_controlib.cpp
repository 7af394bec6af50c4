// Gross-income control report: the rows of Informe read back for known entries, the report
// the window hands to the preview as plain text, its messages, CANCELAR and keys.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "controlib.h"
#include "cryReport.h"
#include "formato.h"
#include "frmInfControlIB.h"
#include "prueba_movimientosib.h"
#include "reporte_texto.h"
#include "reporte_visor.h"
#include "turno_trabajo.h"

namespace {

QString Fuente(const QString& relativa) {
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(relativa);
}

class ControlIB : public PruebaMovimientosIB {
  protected:
    void SetUp() override {
        PruebaMovimientosIB::SetUp();
        ReiniciarControlInforme();
        ASSERT_TRUE(QFile::copy(Fuente("../../Reports/ContrIB.Rpt"),
                                CarpetaPrograma() + "/Reports/ContrIB.Rpt"));
        Db().Ejecutar(
            "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, Alicuota) VALUES ('01', "
            "'P1', 'Cereales', 1.5), ('02', 'P1', 'Otra provincia', 3), ('01', 'P2', 'Sin tasa', "
            "NULL)");
        // Amounts under Art. 2: the "+" line's credit less the "-" line's; a "+" debit adds
        // nothing here.
        Asiento(1, "2025-03-05", "FV", "01", "01", "P1",
                {{"1101", 1070, 0, ""},
                 {"4101", 0, 1000, "+"},
                 {"4101", 100, 0, "+"},
                 {"4102", 0, 30, "-"},
                 {"4103", 0, 200, ""}},
                1070);
        Venta(2, "2025-03-06", " 01", "02 ", "p1", 500);      // Art. 13; codes trimmed, any case
        Venta(3, "2025-03-07", "02", "02", "P9", 80);         // no rate row for the product
        Venta(4, "2025-03-08", "01", "01", "P2", 60);         // a rate row without a rate
        Venta(5, "2025-03-09", "", "", "P1", 40);             // two empty jurisdictions are equal
        Venta(6, "2025-03-10", "01", "01", "P1", 999, "FC");  // does not count
        Venta(7, "2025-03-11", "01", "01", "P1", 999, "XX");  // type not in TipoComp
        Venta(8, "2025-04-01", "01", "01", "P1", 999);        // another month
        Db().Ejecutar("UPDATE AsiCabeza SET BComp = NULL, NComp = NULL WHERE Asiento = 5");
    }
    void TearDown() override {
        FijarGanchoEventos({});
        ReiniciarControlInforme();
        PruebaMovimientosIB::TearDown();
    }
    QStringList Informe() {
        return Filas(
            "SELECT Asiento, Importe, Fecha, TC, Comp, Prod, Alic, Art2, Art13 FROM "
            "temporal.Informe ORDER BY rowid");
    }
    size_t Vistas() { return ControlInforme().VistasAbiertas().size(); }
    bool Armar(frmInfControlIB& w, const QString& mes, const QString& anio) {
        w.medMes->setText(mes);
        w.medYear->setText(anio);
        return w.ArmarControlIB();
    }
};

TEST_F(ControlIB, LasFilasDelMes) {
    frmInfControlIB w;
    ASSERT_TRUE(Armar(w, "3", "2025"));
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Informe(), (QStringList{
                             "1|10700000|05/03/2025|FV|A0003-00000010|Cereales|1,50%|9700000|0",
                             "2|5000000|06/03/2025|FV|A0003-00000020|Cereales|1,50%|0|5000000",
                             "3|800000|07/03/2025|FV|A0003-00000030||0,00%|800000|0",
                             "4|600000|08/03/2025|FV|A0003-00000040|Sin tasa|0,00%|600000|0",
                             "5|400000|09/03/2025|FV|A||0,00%|400000|0",
                         }));
    EXPECT_EQ(Vistas(), 1u);
    EXPECT_EQ(w.Estado->text(), "Comenzar con el listado");
    EXPECT_FALSE(w.cmdCancelPrn->isVisible());
}

// Values stored unlike the program writes them print as they always did: points of sale and
// numbers negative, fractional, as text, wider than their zeros or real; a type with blanks and
// another case; a date with a time or an impossible day; jurisdictions and products stored as
// numbers; a letter with an accent.
TEST_F(ControlIB, ValoresGuardadosDeOtraForma) {
    Db().Ejecutar("DELETE FROM AsiCabeza");
    Db().Ejecutar("DELETE FROM AsiReng");
    Db().Ejecutar(
        "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, Alicuota) VALUES (7, 3, "
        "'Numérica', 2.25), ('7 ', '3', 'Segunda fila', 9)");
    const char* sql =
        "INSERT INTO AsiCabeza (Asiento, Fecha, TComp, LComp, BComp, NComp, JProd, JCom, Prod, "
        "Monto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QVariant nulo;
    Db().Ejecutar(sql, {11, "2025-03-01", "FV", "B", -3, -15, "01", "01", "P1", 10000});
    Db().Ejecutar(sql, {12, "2025-03-02", " fv ", "Ñ", 2.5, 12.5, "01", "02", "P1", 20000});
    Db().Ejecutar(sql, {13, "2025-03-03 10:30", "Fv", nulo, "7", " 8", 7, "7", 3, 0});
    Db().Ejecutar(sql, {14, "2025-03-32", "FV", "A", 123456, 1234567890123LL, "01", "01", "P1", 5});
    Db().Ejecutar(sql, {15, "2025-03-05", "FV", "A", 0, 0, 7.0, 7, "3", -40000});
    Db().Ejecutar(sql, {16, "2025-03-06", "FV", "A", 1e18, 9.9e15, "", nulo, "P1", 1});
    Db().Ejecutar(
        "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber, IB) VALUES (13, "
        "'2025-03-03', '4101', 0, 70000, ' + '), (15, '2025-03-05', '4101', 0, 5000, "
        "'-')");
    frmInfControlIB w;
    ASSERT_TRUE(Armar(w, "3", "2025"));
    EXPECT_EQ(Informe(),
              (QStringList{"11|10000|01/03/2025|FV|B-0003--00000015|Cereales|1,50%|0|0",
                           "12|20000|02/03/2025|fv|Ñ0003-00000013|Cereales|1,50%|0|0",
                           "13|0|03/03/2025|Fv|0007-00000008|Numérica|2,25%|70000|0",
                           "14|5||FV|A123456-1234567890123|Cereales|1,50%|0|0",
                           "15|-40000|05/03/2025|FV|A0000-00000000||0,00%|0|-5000",
                           "16|1|06/03/2025|FV|A1000000000000000000-9900000000000000||0,00%|0|0"}));
}

// The report handed to the preview, as plain text.
TEST_F(ControlIB, ElInformeDeLaVistaPrevia) {
    gNombreEmpresa = "Acme & Cía SA";
    frmInfControlIB w;
    ASSERT_TRUE(Armar(w, "03", "2025"));
    ASSERT_EQ(Vistas(), 1u);
    VistaPreviaInforme* vista = ControlInforme().VistasAbiertas()[0];
    EXPECT_EQ(vista->windowTitle(), "Control de Ingresos Brutos");
    const QString ruta = Ruta("ContrIB.txt");
    EscribirTextoPlano(vista->Visor()->informe(), ruta);
    QByteArray texto = LeerBytes(ruta);
    texto.replace(FormatoFecha(QDate::currentDate()).toLatin1(), "dd/mm/aaaa");
    CompararDorado(texto, "ContrIB.txt");
}

TEST_F(ControlIB, MensajesYMesesQueNoSeProcesan) {
    frmInfControlIB w;
    const struct {
        const char* mes;
        const char* anio;
        const char* mensaje;
        Icono icono;
    } casos[] = {
        {"", "2025", "Debe ingresar el mes y el año", Icono::Informacion},
        {"00", "2025", "Debe ingresar el mes y el año", Icono::Informacion},
        {"13", "2025", "Debe ingresar el mes y el año", Icono::Informacion},
        {"3", "", "Debe ingresar el mes y el año", Icono::Informacion},
        {"5", "2025", "No hay datos para controlar", Icono::Exclamacion},
        {"3", "2024", "No hay datos para controlar", Icono::Exclamacion},
    };
    for (const auto& c : casos) {
        mensajes->mostrados.clear();
        EXPECT_FALSE(Armar(w, c.mes, c.anio)) << c.mes << "/" << c.anio;
        EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.mensaje)}) << c.mes << "/" << c.anio;
        EXPECT_EQ(mensajes->mostrados[0].icono, c.icono) << c.mes << "/" << c.anio;
    }
    EXPECT_EQ(Vistas(), 0u);
    // A month whose entries do not count prints a report without rows.
    mensajes->mostrados.clear();
    EXPECT_TRUE(Armar(w, "04", "2025"));
    Db().Ejecutar("UPDATE AsiCabeza SET TComp = 'FC' WHERE Asiento = 8");
    EXPECT_TRUE(Armar(w, "04", "2025"));
    EXPECT_TRUE(Informe().isEmpty());
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Vistas(), 2u);
}

TEST_F(ControlIB, CancelarNoDaInforme) {
    frmInfControlIB w;
    Activar(w);
    w.medMes->setText("03");
    w.medYear->setText("2025");
    // CANCELAR pressed at the build's first poll (its first entry): the run is on its worker,
    // which may be done before the window's thread gets to a timer.
    bool pulsado = false;
    FijarGanchoEventos([&] {
        if (std::exchange(pulsado, true)) return;
        EXPECT_TRUE(w.cmdCancelPrn->isVisible());
        EXPECT_FALSE(w.Agrega->isEnabled());
        w.cmdCancelPrn->click();
    });
    EXPECT_FALSE(w.ArmarControlIB());
    FijarGanchoEventos({});
    EXPECT_TRUE(pulsado);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Vistas(), 0u);
    EXPECT_TRUE(Informe().isEmpty());
    EXPECT_FALSE(w.cmdCancelPrn->isVisible());
    EXPECT_TRUE(w.Agrega->isEnabled());
    // A stopped run says so.
    EXPECT_EQ(w.Estado->text(), "Proceso cancelado");
}

TEST_F(ControlIB, TeclasDeLaVentana) {
    frmInfControlIB w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Control de Ingresos Brutos - Acme SA  [2025]");
    EXPECT_EQ(SinNombreAccesible(w), QStringList());
    EXPECT_EQ(w.cmdBotones[0]->text(), "Aceptar");
    ASSERT_EQ(Foco(), w.medMes);
    EXPECT_EQ(w.Estado->text(), "Ingresar el Mes de Proceso");
    Campo("3");
    EXPECT_EQ(w.medMes->text(), "03");
    ASSERT_EQ(Foco(), w.medYear);
    EXPECT_EQ(w.Estado->text(), "Ingresar el Año de Proceso");
    Campo("25");
    EXPECT_EQ(w.medYear->text(), "2025");
    ASSERT_EQ(Foco(), w.cmdBotones[0]);
    EXPECT_EQ(w.Estado->text(), "Comenzar con el proceso");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Informe().size(), 5);
    EXPECT_EQ(Vistas(), 1u);
    Activar(w);
    w.cmdBotones[1]->setFocus();
    EXPECT_EQ(w.Estado->text(), "Volver al menú anterior");
    Tecla(Qt::Key_Escape);
    ASSERT_EQ(Foco(), w.medMes);
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
