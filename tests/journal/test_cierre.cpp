// The closing entry 9999999 and its window frmActuAsientoCierre.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "cierre.h"
#include "fin_ejercicio.h"
#include "frmActuAsientoCierre.h"
#include "frmBuscar.h"
#include "prueba_fin_ejercicio.h"
#include "tipocomp.h"

class CierrePrueba : public FinEjercicioPrueba {
  protected:
    void SetUp() override {
        FinEjercicioPrueba::SetUp();
        MovimientosDelEjercicio();
    }

    std::unique_ptr<frmActuAsientoCierre> Ventana() {
        auto v = std::make_unique<frmActuAsientoCierre>();
        v->hoy = [] { return QDate(2026, 1, 15); };
        Mostrar(v.get());
        return v;
    }

    QStringList Cierre() {
        return Filas(*db,
                     "SELECT Cuenta, Debe, Haber, Fecha FROM AsiReng WHERE Asiento = 9999999 "
                     "ORDER BY rowid");
    }
};

TEST_F(CierrePrueba, CierraCadaCuentaPorSuSaldoYReemplazaElCierreAnterior) {
    auto v = Ventana();
    EXPECT_EQ(v->windowTitle(), "Asiento de cierre - Acme SA  [2025]");
    v->txtTComp->setFocus();
    QTest::keyClicks(v->txtTComp, "as");
    QTest::keyClick(v->txtTComp, Qt::Key_Return);
    EXPECT_EQ(v->txtTComp->text(), "AS");
    EXPECT_EQ(v->lblTComp->text(), "Asiento");
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);
    mensajes->Responder(Respuesta::Si);
    QTest::keyClick(v->cmdBotones[0], Qt::Key_Space);
    EXPECT_EQ(Mostrados(), (QStringList{kMsgGenerarCierre, kMsgCierreGenerado}));
    EXPECT_FALSE(v->isVisible());

    // Cash +100/-40 closes with a credit of 60; sales with a debit of 125,50; the customer
    // with a credit of 25,50; costs with a credit of 40. Accounts without lines get none.
    const QStringList esperado{"1101|0|600000|2025-12-31", "1301|0|255000|2025-12-31",
                               "4101|1255000|0|2025-12-31", "4201|0|400000|2025-12-31"};
    EXPECT_EQ(Cierre(), esperado);
    EXPECT_EQ(Filas(*db,
                    "SELECT Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, NComp, "
                    "Monto, Origen, Carga, CodCampo FROM AsiCabeza WHERE Asiento = 9999999"),
              QStringList{"2025-12-31|2025-12-31|2025-12-31|ASIENTO DE CIERRE|AS||0|0|0|1|"
                          "2026-01-15|PUESTO01"});

    // A second run replaces it: one closing entry, lines of the earlier one not counted.
    Renglon(*db, 12, "1302", P(10), 0);
    Renglon(*db, 12, "4101", 0, P(10));
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    EXPECT_TRUE(EscribirAsientoCierre(*db, "AS", QDate(2026, 1, 16)).estado ==
                ResultadoCierre::Generado);
    EXPECT_EQ(db->Valor("SELECT count(*) FROM AsiCabeza WHERE Asiento = 9999999").toInt(), 1);
    EXPECT_EQ(Cierre(), (QStringList{"1101|0|600000|2025-12-31", "1301|0|255000|2025-12-31",
                                     "1302|0|100000|2025-12-31", "4101|1355000|0|2025-12-31",
                                     "4201|0|400000|2025-12-31"}));
}

TEST_F(CierrePrueba, SaldoNuloSinRenglonEImportesAlCentavo) {
    // 1302 nets to zero; 1401 has amounts below the cent that round to 0,01 each side.
    Cabecera(*db, 20);
    Renglon(*db, 20, "1302", P(70), 0);
    Renglon(*db, 20, "1302", 0, P(70));
    Renglon(*db, 20, "1401", 105, 0);  // 0,0105 -> 0,01
    Renglon(*db, 20, "4101", 0, 95);   // 0,0095 -> 0,01
    // Lines of the adjustment and opening entries count too.
    Cabecera(*db, 9999998);
    Renglon(*db, 9999998, "1101", P(5), 0);
    Renglon(*db, 9999998, "3101", 0, P(5));
    const ResultadoCierre r = EscribirAsientoCierre(*db, "AS", QDate(2026, 1, 2));
    EXPECT_EQ(r.estado, ResultadoCierre::Generado);
    EXPECT_EQ(Cierre(), (QStringList{"1101|0|650000|2025-12-31", "1301|0|255000|2025-12-31",
                                     "1401|0|100|2025-12-31", "3101|50000|0|2025-12-31",
                                     "4101|1255100|0|2025-12-31", "4201|0|400000|2025-12-31"}));
    EXPECT_EQ(r.debe, r.haber);
}

TEST_F(CierrePrueba, CuentaFueraDelPlanNoBalanceaYDejaElCierreAnterior) {
    ASSERT_EQ(EscribirAsientoCierre(*db, "AS", QDate(2026, 1, 2)).estado,
              ResultadoCierre::Generado);
    const QString antes = Volcado(*db);
    Cabecera(*db, 30);
    Renglon(*db, 30, "1101", P(15), 0);
    Renglon(*db, 30, "9999", 0, P(15));  // an account removed from the chart
    const QString conAsiento = Volcado(*db);
    ASSERT_NE(antes, conAsiento);

    auto v = Ventana();
    v->txtTComp->setText("AS");
    mensajes->Responder(Respuesta::Si);
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados(), (QStringList{kMsgGenerarCierre, kMsgCierreNoBalancea}));
    EXPECT_EQ(Volcado(*db), conAsiento);
    EXPECT_TRUE(v->isVisible());
}

TEST_F(CierrePrueba, PlanAsientosYMovimientosSeControlanEnOrdenSinEscribirNada) {
    // Each case adds its lack to the earlier ones, so a message shows that the checks before it
    // passed and that it comes before the lacks that follow.
    struct Caso {
        const char* preparar;
        QString mensaje;
        Icono icono;
    };
    const Caso casos[] = {
        {"UPDATE AsiReng SET Debe = 0, Haber = 0 WHERE Asiento <> 9999999", "No hay movimientos",
         Icono::Exclamacion},
        {"DELETE FROM AsiCabeza WHERE Asiento <> 9999999", "No hay asientos registrados",
         Icono::Exclamacion},
        {"DELETE FROM PlanCuentas", "No hay cuentas", Icono::Informacion},
    };
    // The earlier closing entry is kept by every refusal.
    ASSERT_EQ(EscribirAsientoCierre(*db, "AS", QDate(2026, 1, 2)).estado,
              ResultadoCierre::Generado);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preparar);
        db->Ejecutar(c.preparar);
        const QString antes = Volcado(*db);
        mensajes->mostrados.clear();
        mensajes->Responder(Respuesta::Si);
        QLabel estado;
        EXPECT_FALSE(GenerarAsientoCierre(*db, "as", &estado, QDate(2026, 1, 2), {}));
        ASSERT_EQ(mensajes->mostrados.size(), 2u);
        EXPECT_EQ(mensajes->mostrados[1].texto, c.mensaje);
        EXPECT_EQ(mensajes->mostrados[1].icono, c.icono);
        EXPECT_EQ(estado.text(), "Comenzar con el listado");
        EXPECT_EQ(Volcado(*db), antes);
    }
}

TEST_F(CierrePrueba, SinFechaDeCierreEsHoy) {
    db->Ejecutar("UPDATE Parametros SET EjerFecha2 = NULL");
    ASSERT_EQ(EscribirAsientoCierre(*db, "AS", QDate(2026, 2, 3)).estado,
              ResultadoCierre::Generado);
    EXPECT_EQ(db->Valor("SELECT Fecha FROM AsiCabeza WHERE Asiento = 9999999").toString(),
              "2026-02-03");
    db->Ejecutar("DELETE FROM Parametros");
    ASSERT_EQ(EscribirAsientoCierre(*db, "AS", QDate(2026, 2, 4)).estado,
              ResultadoCierre::Generado);
    EXPECT_EQ(Filas(*db, "SELECT DISTINCT Fecha FROM AsiReng WHERE Asiento = 9999999"),
              QStringList{"2026-02-04"});
}

TEST_F(CierrePrueba, TipoDeComprobante) {
    auto v = Ventana();
    // Empty: refused by "Aceptar" with the focus back in the field; nothing asked.
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{kMsgTipoCompInexistente});
    EXPECT_EQ(QApplication::focusWidget(), v->txtTComp);

    // Unknown on leaving: emptied, the focus stays.
    mensajes->mostrados.clear();
    QTest::keyClicks(v->txtTComp, "zz");
    QTest::keyClick(v->txtTComp, Qt::Key_Tab);
    EXPECT_EQ(Mostrados(), QStringList{kMsgTipoCompInexistente});
    EXPECT_EQ(v->txtTComp->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), v->txtTComp);

    // "fc" becomes "FC" with its name.
    mensajes->mostrados.clear();
    QTest::keyClicks(v->txtTComp, "fc");
    QTest::keyClick(v->txtTComp, Qt::Key_Tab);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(v->txtTComp->text(), "FC");
    EXPECT_EQ(v->lblTComp->text(), "Factura de compra");

    // F1 then Esc in the lookup leaves the field as it was, without a message.
    v->txtTComp->setFocus();
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscar*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        QTest::keyClick(b, Qt::Key_Escape);
    });
    QTest::keyClick(v->txtTComp, Qt::Key_F1);
    EXPECT_EQ(v->txtTComp->text(), "FC");
    EXPECT_TRUE(Mostrados().isEmpty());

    // No to the question writes nothing.
    const QString antes = Volcado(*db);
    mensajes->Responder(Respuesta::No);
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Volcado(*db), antes);
    EXPECT_TRUE(v->isVisible());

    // Esc closes the window.
    QTest::keyClick(v->txtTComp, Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(CierrePrueba, UnTipoNuevoDesdeInsertSirveEnseguida) {
    auto v = Ventana();
    v->txtTComp->setFocus();
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->objectName(), "frmActuTiposDeComprobante");
        // Another workstation adds the type meanwhile; the window is closed.
        auto otro = BaseDatos::Abrir(rutaActual, kClavePrueba);
        otro->Ejecutar("INSERT INTO TipoComp (Codigo, Nombre) VALUES ('CI', 'Cierre')");
        modal->close();
    });
    QTest::keyClick(v->txtTComp, Qt::Key_Insert);
    Reactivar(v.get());
    EXPECT_EQ(QApplication::focusWidget(), v->txtTComp);
    QTest::keyClicks(v->txtTComp, "ci");
    QTest::keyClick(v->txtTComp, Qt::Key_Tab);
    EXPECT_EQ(v->lblTComp->text(), "Cierre");
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(CierrePrueba, UnaEsperaCanceladaDejaElCierreAnterior) {
    ASSERT_EQ(EscribirAsientoCierre(*db, "AS", QDate(2026, 1, 2)).estado,
              ResultadoCierre::Generado);
    Renglon(*db, 12, "1302", P(10), 0);
    Renglon(*db, 12, "4101", 0, P(10));
    const QString antes = Volcado(*db);
    ConArchivoOcupado(rutaActual, Respuesta::Cancelar, [&] {
        EXPECT_EQ(EscribirAsientoCierre(*db, "FC", QDate(2026, 1, 3)).estado,
                  ResultadoCierre::Cancelado);
    });
    EXPECT_EQ(Volcado(*db), antes);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
}

// The run tells each account of the chart, in number order, as it closes it; the window shows
// them in its status line.
TEST_F(CierrePrueba, CadaCuentaSeMuestraAlProcesarla) {
    QStringList avances;
    ASSERT_EQ(
        EscribirAsientoCierre(*db, "AS", QDate(2026, 1, 2), [&](const QString& t) { avances << t; })
            .estado,
        ResultadoCierre::Generado);
    const QStringList cuentas =
        Filas(*db, "SELECT 'Procesando Cuenta ' || trim(Numero) FROM PlanCuentas ORDER BY Numero");
    ASSERT_FALSE(cuentas.isEmpty());
    EXPECT_EQ(avances, cuentas);

    auto v = Ventana();
    QStringList estados;
    v->Estado->installEventFilter(new FiltroTexto(v->Estado, estados));
    v->txtTComp->setFocus();
    QTest::keyClicks(v->txtTComp, "as");
    QTest::keyClick(v->txtTComp, Qt::Key_Return);
    mensajes->Responder(Respuesta::Si);
    QTest::keyClick(v->cmdBotones[0], Qt::Key_Space);
    for (const QString& c : cuentas) EXPECT_TRUE(estados.contains(c)) << c.toStdString();
}
