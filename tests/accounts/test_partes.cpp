// Customers and suppliers: the two windows driven by keys, rows read back from the year file,
// messages captured, and rows stored meanwhile by another workstation.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <memory>

#include "asientos.h"
#include "frmActuDeudores.h"
#include "frmActuProveedores.h"
#include "frmActuRetenciones.h"
#include "frmBuscar.h"
#include "frmBuscarPlanDeCuentas.h"
#include "prueba_partes.h"

namespace {

class Partes : public PartesPrueba {
  protected:
    QStringList Deudores() {
        return Filas(
            "SELECT Numero, Contacto, Domicilio, Localidad, CodPos, Provincia, CUIT, CondIVA, "
            "Telefonos, Telefax, EMAIL FROM Deudores ORDER BY Numero");
    }
    QStringList Proveedores() {
        return Filas(
            "SELECT Numero, Contacto, Provincia, CUIT, CODRET, Inscripto FROM Proveedores ORDER "
            "BY Numero");
    }
    // Idle: no buttons, the number empty, enabled and focused, the fields empty and enabled.
    static void EsperarInactiva(VentanaParte& w) {
        EXPECT_EQ(w.FilaVisible(), -1);
        EXPECT_EQ(w.ModoActual(), VentanaParte::Modo::Ninguno);
        EXPECT_EQ(w.txtCuenta->text().trimmed(), "");
        EXPECT_EQ(w.lblNombre->text(), "");
        EXPECT_EQ(w.txtContacto->text(), "");
        EXPECT_EQ(w.medCUIT->displayText(), kCuitVacio);
        EXPECT_TRUE(w.txtCuenta->isEnabled());
        EXPECT_TRUE(w.txtContacto->isEnabled());
        EXPECT_EQ(Foco(), w.txtCuenta);
    }
    // Enter down to the CUIT, which gets `cuit` typed.
    static void HastaCuit(VentanaParte& w, const QString& cuit) {
        for (int i = 0; i < 12 && Foco() != w.medCUIT; ++i) Tecla(Qt::Key_Return);
        ASSERT_EQ(Foco(), w.medCUIT);
        Escribir(cuit);
    }
};

// Any existing account opens add or show mode in either window; only the lookups restrict the
// kinds. A number missing from the chart is refused and blanked.
TEST_F(Partes, CualquierCuentaDelPlanAbreAltaOMuestraLaFila) {
    const struct {
        bool proveedores;
        const char* numero;
        VentanaParte::Modo modo;  // Ninguno: refused
        const char* nombre;
    } casos[] = {
        {false, "1301", VentanaParte::Modo::Cambio, "Cliente Uno"},
        {false, "4101", VentanaParte::Modo::Alta, "Ventas"},         // a result account
        {false, "1", VentanaParte::Modo::Alta, "ACTIVO"},            // a summary account
        {false, "2101", VentanaParte::Modo::Alta, "Proveedor Uno"},  // a supplier's account
        {false, "9999", VentanaParte::Modo::Ninguno, ""},
        {true, "2101", VentanaParte::Modo::Cambio, "Proveedor Uno"},
        {true, "1301", VentanaParte::Modo::Alta, "Cliente Uno"},
        {true, "5", VentanaParte::Modo::Alta, "RESULTADOS"},
        {true, "9999", VentanaParte::Modo::Ninguno, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.proveedores ? "Proveedores " : "Deudores ") + c.numero);
        mensajes->mostrados.clear();
        std::unique_ptr<VentanaParte> w;
        if (c.proveedores)
            w = std::make_unique<frmActuProveedores>();
        else
            w = std::make_unique<frmActuDeudores>();
        Activar(*w);
        ASSERT_EQ(Foco(), w->txtCuenta);
        Campo(c.numero);
        EXPECT_EQ(w->ModoActual(), c.modo);
        EXPECT_EQ(w->lblNombre->text(), c.nombre);
        switch (c.modo) {
            case VentanaParte::Modo::Cambio:
                EXPECT_TRUE(Mostrados().isEmpty());
                EXPECT_EQ(w->FilaVisible(), 1);
                EXPECT_EQ(Foco(), w->cmdModifica);
                EXPECT_FALSE(w->txtCuenta->isEnabled());
                EXPECT_FALSE(w->txtContacto->isEnabled());
                break;
            case VentanaParte::Modo::Alta:
                EXPECT_TRUE(Mostrados().isEmpty());
                EXPECT_EQ(w->FilaVisible(), 0);
                EXPECT_EQ(Foco(), w->txtContacto);
                EXPECT_EQ(w->txtCuenta->text(), c.numero);
                EXPECT_EQ(w->medCUIT->displayText(), kCuitVacio);
                break;
            case VentanaParte::Modo::Ninguno:
                EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
                EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
                EXPECT_EQ(w->FilaVisible(), -1);
                EXPECT_EQ(w->txtCuenta->text().trimmed(), "");
                EXPECT_EQ(Foco(), w->txtCuenta);
                break;
        }
    }
}

TEST_F(Partes, UnDeudorNuevoSeGrabaConSuCuitYVuelveAlEstadoInicial) {
    frmActuDeudores w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Deudores - Acme SA  [2025]");
    for (QPushButton* b :
         {w.cmdConfirma, w.cmdModiCuenta, w.cmdSalir, w.cmdModifica, w.cmdBorra, w.cmdAnula}) {
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name).isEmpty());
    }
    for (QWidget* c : {static_cast<QWidget*>(w.txtCuenta), static_cast<QWidget*>(w.medCUIT),
                       static_cast<QWidget*>(w.txtEMAIL)})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name).isEmpty());
    Campo("4101");
    ASSERT_EQ(Foco(), w.txtContacto);
    Campo("Maria Lopez");
    // Back to the number and on again: what was typed stays.
    Tecla(Qt::Key_Up);
    Tecla(Qt::Key_Up);
    ASSERT_EQ(Foco(), w.txtCuenta);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtContacto);
    EXPECT_EQ(w.txtContacto->text(), "Maria Lopez");
    Tecla(Qt::Key_Return);
    Campo("San Martin 1");
    Campo("Rosario");
    Campo("2000");
    ASSERT_EQ(Foco(), w.txtProvincia);
    Campo("cb");
    EXPECT_EQ(w.lblProvincia->text(), "Cordoba");
    ASSERT_EQ(Foco(), w.medCUIT);
    Campo("30123456781");
    EXPECT_EQ(w.medCUIT->displayText(), "30-12345678-1");
    Campo("Exento");
    Campo("155-1234");
    Campo("");
    ASSERT_EQ(Foco(), w.txtEMAIL);
    Campo("ml@example.com");
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(Deudores().contains(
        "4101|Maria Lopez|San Martin 1|Rosario|2000|cb|30-12345678-1|Exento|155-1234||ml@"
        "example.com"));
    EsperarInactiva(w);

    // Shown again: locked, with the stored CUIT; "Editar" unlocks all but the number.
    Campo("4101");
    EXPECT_EQ(w.txtContacto->text(), "Maria Lopez");
    EXPECT_EQ(w.medCUIT->displayText(), "30-12345678-1");
    EXPECT_EQ(w.lblProvincia->text(), "");  // the name shows when the province is left
    ASSERT_EQ(Foco(), w.cmdModifica);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.FilaVisible(), 0);
    ASSERT_EQ(Foco(), w.txtContacto);
    EXPECT_FALSE(w.txtCuenta->isEnabled());
    w.txtContacto->selectAll();
    Campo("Maria Lopez SRL");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Filas("SELECT Contacto FROM Deudores WHERE Numero = '4101'"),
              QStringList{"Maria Lopez SRL"});
    EsperarInactiva(w);
}

TEST_F(Partes, ElCuitVacioSeRechazaYUnCuitParcialSeGrabaConSuMascara) {
    frmActuDeudores w;
    Activar(w);
    Campo("1302");  // a customer row without data: shown with the empty mask
    ASSERT_EQ(Foco(), w.cmdModifica);
    EXPECT_EQ(w.medCUIT->displayText(), kCuitVacio);
    Tecla(Qt::Key_Return);
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"Debe ingresar un número de C.U.I.T."});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(Foco(), w.medCUIT);
    EXPECT_EQ(w.FilaVisible(), 0);
    EXPECT_EQ(Filas("SELECT Contacto, CUIT FROM Deudores WHERE Numero = '1302'"),
              QStringList{"<null>|<null>"});

    // One digit typed is taken as it stands, with the mask's blanks.
    mensajes->mostrados.clear();
    Escribir("2");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Filas("SELECT CUIT FROM Deudores WHERE Numero = '1302'"),
              QStringList{"2 -        - "});
    EsperarInactiva(w);

    // A CUIT stored without its dashes shows the empty mask.
    db->Ejecutar("UPDATE Deudores SET CUIT = '20123456789' WHERE Numero = '1302'");
    Campo("1302");
    EXPECT_EQ(w.medCUIT->displayText(), kCuitVacio);
}

TEST_F(Partes, ConfirmarSinNumeroDeCuentaNoGrabaNiDiceNada) {
    frmActuDeudores w;
    Activar(w);
    Campo("4101");
    Campo("Sin cuenta");
    HastaCuit(w, "20111111112");
    // Back to the number, emptied: leaving it for the button keeps the focus there.
    w.txtCuenta->setFocus();
    w.txtCuenta->clear();
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Contar("SELECT count(*) FROM Deudores"), 2);
    EsperarInactiva(w);
}

TEST_F(Partes, ProvinciaYCodigoDeRetencionInexistentes) {
    frmActuProveedores w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Proveedores - Acme SA  [2025]");
    Campo("1302");
    ASSERT_EQ(Foco(), w.txtContacto);
    for (int i = 0; i < 4; ++i) Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtProvincia);
    Campo("ZZ");
    EXPECT_EQ(Mostrados(), QStringList{"Provincia Inexistente"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    ASSERT_EQ(Foco(), w.txtProvincia);
    EXPECT_EQ(w.txtProvincia->text(), "ZZ");
    w.txtProvincia->clear();  // an empty province is taken
    Campo("");
    ASSERT_EQ(Foco(), w.medCUIT);
    Campo("20333333334");
    for (int i = 0; i < 4; ++i) Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtCodRet);
    mensajes->mostrados.clear();
    Campo("999");
    EXPECT_EQ(Mostrados(), QStringList{"Código de Retención Inexistente"});
    ASSERT_EQ(Foco(), w.txtCodRet);
    w.txtCodRet->selectAll();
    Campo("116");
    ASSERT_EQ(Foco(), w.cboInscripto);
    EXPECT_EQ(w.cboInscripto->currentText(), "Indefinido");
    Tecla(Qt::Key_Down);
    EXPECT_EQ(w.cboInscripto->currentText(), "Sí");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdConfirma);
    mensajes->mostrados.clear();
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(Proveedores().contains("1302|||20-33333333-4|116|1"));
}

// A code refused when its field is left is not written by a confirm that follows.
TEST_F(Partes, UnCodigoRechazadoNoSeGrabaAlConfirmar) {
    frmActuProveedores w;
    Activar(w);
    Campo("3101");
    Tecla(Qt::Key_Return);  // "Editar"
    ASSERT_EQ(Foco(), w.txtContacto);
    w.txtProvincia->setFocus();
    w.txtProvincia->setText("ZZ");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"Provincia Inexistente"});
    EXPECT_EQ(Foco(), w.txtProvincia);
    // Confirmed without leaving the field: refused all the same.
    mensajes->mostrados.clear();
    w.txtProvincia->setText("CB");
    w.txtCodRet->setText("999");
    w.Confirmar();
    EXPECT_EQ(Mostrados(), QStringList{"Código de Retención Inexistente"});
    EXPECT_EQ(Foco(), w.txtCodRet);
    EXPECT_TRUE(Proveedores().contains("3101|Ana Gomez|CB|27-22222222-3|078|2"));
}

TEST_F(Partes, UnProveedorSinInscriptoMuestraIndefinidoYSeGrabaCero) {
    db->Ejecutar(
        "INSERT INTO Proveedores (Numero, Contacto, CUIT, Inscripto) VALUES ('1302', 'Sin "
        "dato', '20-44444444-5', NULL)");
    frmActuProveedores w;
    Activar(w);
    Campo("1302");
    ASSERT_EQ(Foco(), w.cmdModifica);
    EXPECT_EQ(w.cboInscripto->currentText(), "Indefinido");
    EXPECT_EQ(w.txtContacto->text(), "Sin dato");
    Tecla(Qt::Key_Return);
    for (int i = 0; i < 12; ++i) Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(Proveedores().contains("1302|Sin dato||20-44444444-5||0"));
}

TEST_F(Partes, EnterConLaCuentaVaciaCierraSoloLaVentanaDeProveedores) {
    frmActuDeudores d;
    Activar(d);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Foco(), d.txtCuenta);
    d.close();
    frmActuProveedores p;
    Activar(p);
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(p.isVisible());
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(Partes, EscapeVuelveAlEstadoInicialOCierraDesdeLosCodigos) {
    frmActuProveedores w;
    Activar(w);
    Campo("3101");
    Tecla(Qt::Key_Escape);  // on "Editar": back to idle
    EsperarInactiva(w);
    Campo("3101");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtContacto);
    Tecla(Qt::Key_Escape);
    EsperarInactiva(w);
    EXPECT_EQ(w.txtCodRet->text(), "");
    EXPECT_EQ(w.cboInscripto->currentIndex(), 0);
    w.close();
    // Esc in the number, the province or the regime code closes the window.
    for (int i = 0; i < 3; ++i) {
        frmActuProveedores v;
        Activar(v);
        if (i > 0) {
            Campo("1302");
            (i == 1 ? v.txtProvincia : v.txtCodRet)->setFocus();
        }
        Tecla(Qt::Key_Escape);
        EXPECT_FALSE(v.isVisible()) << i;
    }
    EXPECT_TRUE(Mostrados().isEmpty());
}

// Deleting acts at once: the account, its vouchers and the other table's row stay.
TEST_F(Partes, BorrarUnDeudorConComprobantesNoPreguntaYDejaLoDemas) {
    Comprobante(10, "1301", "FV", 1000 * P);
    db->Ejecutar(
        "INSERT INTO Proveedores (Numero, Contacto, CUIT) VALUES ('1301', 'Como proveedor', "
        "'20-12345678-9')");
    frmActuDeudores w;
    Activar(w);
    Campo("1301");
    EXPECT_EQ(w.txtContacto->text(), "Juan Perez");
    EXPECT_EQ(w.medCUIT->displayText(), "20-12345678-9");
    ASSERT_EQ(Foco(), w.cmdModifica);
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(Foco(), w.cmdBorra);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Contar("SELECT count(*) FROM Deudores WHERE Numero = '1301'"), 0);
    EXPECT_EQ(Contar("SELECT count(*) FROM Deudores"), 1);
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentas WHERE Numero = '1301'"), 1);
    EXPECT_EQ(Contar("SELECT count(*) FROM AsiCabeza WHERE Asiento = 10"), 1);
    EXPECT_TRUE(Proveedores().contains("1301|Como proveedor|<null>|20-12345678-9|<null>|0"));
    EsperarInactiva(w);

    // The supplier window keeps its own row; a new customer row leaves it as it was.
    Campo("1301");
    EXPECT_EQ(w.ModoActual(), VentanaParte::Modo::Alta);
    Campo("Otro titular");
    HastaCuit(w, "20999999990");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Filas("SELECT Contacto FROM Deudores WHERE Numero = '1301'"),
              QStringList{"Otro titular"});
    EXPECT_EQ(Filas("SELECT Contacto FROM Proveedores WHERE Numero = '1301'"),
              QStringList{"Como proveedor"});
}

// The party is sought in the database when the number is left: a row another workstation
// stored after the window opened is shown, and confirming changes it.
TEST_F(Partes, UnaFilaGrabadaPorOtroPuestoSeMuestra) {
    frmActuDeudores w;
    Activar(w);
    Campo("4101");
    ASSERT_EQ(w.ModoActual(), VentanaParte::Modo::Alta);
    // Another workstation stores the row while this one is adding it.
    auto otro = OtroPuesto();
    otro->Ejecutar(
        "INSERT INTO Deudores (Numero, Contacto, CUIT) VALUES ('4101', 'Del otro puesto', "
        "'20-55555555-6')");
    Campo("Desde aqui");
    HastaCuit(w, "20666666667");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Filas("SELECT Contacto, CUIT FROM Deudores WHERE Numero = '4101'"),
              QStringList{"Desde aqui|20-66666666-7"});
    otro->Ejecutar("INSERT INTO Deudores (Numero, Contacto) VALUES ('1', 'Resumen')");
    Campo("1");
    EXPECT_EQ(w.ModoActual(), VentanaParte::Modo::Cambio);
    EXPECT_EQ(w.txtContacto->text(), "Resumen");
}

// Insert in the regime code opens the regime window; a regime added there passes at once.
TEST_F(Partes, InsertEnElCodigoDeRetencionAbreLasRetenciones) {
    frmActuProveedores w;
    Activar(w);
    Campo("1302");
    for (int i = 0; i < 5; ++i) Tecla(Qt::Key_Return);
    Campo("20777777778");
    for (int i = 0; i < 4; ++i) Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtCodRet);
    bool abierta = false;
    AlAbrirse<frmActuRetenciones>([&abierta](frmActuRetenciones& r) {
        abierta = true;
        r.txtCodigo->setText("217");
        r.SalirCodigo();
        r.txtConcepto->setText("Alquileres");
        r.txtFields->setText("2105");
        r.Confirmar();
        r.close();
    });
    Tecla(Qt::Key_Insert);
    EXPECT_TRUE(abierta);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(Foco(), w.txtCodRet);
    Campo("217");
    EXPECT_TRUE(Mostrados().isEmpty());
    ASSERT_EQ(Foco(), w.cboInscripto);
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Proveedores().contains("1302|||20-77777777-8|217|0"));
}

// F1 in the number offers the accounts of the window's kinds (9 in both); F1 in the province
// offers the jurisdictions. A choice goes into the field and is checked when it is left.
TEST_F(Partes, LasBusquedasDeCuentaYDeProvincia) {
    const struct {
        bool proveedores;
        QStringList ofrecidas;
    } casos[] = {
        {false, {"1301", "1302", "1399", "3101"}},
        {true, {"1302", "1399", "2101", "3101"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.proveedores ? "Proveedores" : "Deudores");
        std::unique_ptr<VentanaParte> w;
        if (c.proveedores)
            w = std::make_unique<frmActuProveedores>();
        else
            w = std::make_unique<frmActuDeudores>();
        Activar(*w);
        QStringList ofrecidas;
        AlAbrirse<frmBuscarPlanDeCuentas>([&ofrecidas](frmBuscarPlanDeCuentas& b) {
            QTreeWidgetItem* elegida = nullptr;
            for (QTreeWidgetItemIterator it(b.trwCuentas); *it; ++it) {
                const QString numero = (*it)->text(0).section(u' ', 0, 0);
                ofrecidas << numero;
                if (numero == "1399") elegida = *it;
            }
            b.trwCuentas->setCurrentItem(elegida);
            b.Elegir();
        });
        Tecla(Qt::Key_F1);
        ofrecidas.sort();
        EXPECT_EQ(ofrecidas, c.ofrecidas);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ASSERT_EQ(Foco(), w->txtCuenta);
        EXPECT_EQ(w->txtCuenta->text(), "1399");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(w->ModoActual(), VentanaParte::Modo::Alta);
        EXPECT_EQ(w->lblNombre->text(), "Deudores varios");
        for (int i = 0; i < 4; ++i) Tecla(Qt::Key_Return);
        ASSERT_EQ(Foco(), w->txtProvincia);
        AlAbrirse<frmBuscar>([](frmBuscar& b) {
            EXPECT_EQ(b.CantidadFilas(), 2);
            b.grdGrilla->setCurrentCell(1, 0);
            b.Elegir();
        });
        Tecla(Qt::Key_F1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        EXPECT_EQ(w->txtProvincia->text(), "CB");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(w->lblProvincia->text(), "Cordoba");
    }
    EXPECT_TRUE(Mostrados().isEmpty());
}

// A confirm that finds the file held by another workstation, cancelled at the retry prompt,
// writes nothing and keeps what was typed; once the file is free it is written.
TEST_F(Partes, UnaGrabacionCanceladaNoPierdeLoTecleado) {
    frmActuProveedores w;
    Activar(w);
    Campo("1302");
    Campo("Ocupado");
    HastaCuit(w, "20888888889");
    RelojQueSalta salta;
    InstalarReloj(&salta);
    auto otro = OtroPuesto();
    otro->Ejecutar("BEGIN IMMEDIATE");
    mensajes->Responder(Respuesta::Cancelar);
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    otro->Ejecutar("ROLLBACK");
    EXPECT_EQ(Contar("SELECT count(*) FROM Proveedores WHERE Numero = '1302'"), 0);
    EXPECT_EQ(w.ModoActual(), VentanaParte::Modo::Alta);
    EXPECT_EQ(w.txtContacto->text(), "Ocupado");
    EXPECT_EQ(w.medCUIT->displayText(), "20-88888888-9");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Filas("SELECT Contacto, CUIT FROM Proveedores WHERE Numero = '1302'"),
              QStringList{"Ocupado|20-88888888-9"});
    EXPECT_EQ(mensajes->mostrados.size(), 1u);
}

}  // namespace
