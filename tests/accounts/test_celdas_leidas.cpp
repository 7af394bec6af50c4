// The grids of the receipt and applications windows read to a screen reader as they show: each
// visible cell's accessible name is its painted text, after typing and after F1's proposal.
#include "celdas_leidas.h"
#include "prueba_aplica.h"
#include "prueba_recibos.h"

namespace {

class ReciboLeido : public RecibosPrueba {
  protected:
    void SetUp() override {
        lector = std::make_unique<LectorPantalla>();
        RecibosPrueba::SetUp();
    }
    void TearDown() override {
        RecibosPrueba::TearDown();
        lector.reset();
    }
    // A new collection of `importe` from customer 1301, the focus in the applications grid.
    void Cobro(const QString& importe) {
        Abrir();
        w->Editor().imprimirRecibo = {};
        Operacion(kCobro);
        ASSERT_EQ(NombreFoco(), "medFecha");
        EnCampo(w->txtCuentas[0], "1101");
        EnCampo(w->txtImp[0], importe);
        EnCampo(w->txtCuentaDest, "1301");
        ASSERT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
        w->grdGrilla1->setFocus(Qt::OtherFocusReason);
        w->grdGrilla1->IrA(0, GrillaCtaCte::kAsiento);
    }
    std::unique_ptr<LectorPantalla> lector;
};

class AplicaLeida : public AplicaPrueba {
  protected:
    void SetUp() override {
        lector = std::make_unique<LectorPantalla>();
        AplicaPrueba::SetUp();
    }
    void TearDown() override {
        AplicaPrueba::TearDown();
        lector.reset();
    }
    std::unique_ptr<LectorPantalla> lector;
};

}  // namespace

TEST_F(ReciboLeido, AplicacionesYFinanzasSeLeenComoSeVen) {
    Cobro("1500");
    GrillaCtaCte* g = w->grdGrilla1;
    EXPECT_EQ(RevisarCeldasLeidas(g), QStringList());
    // A typed amount.
    Escribir("10");
    Enter();
    Escribir("40");
    Enter();
    ASSERT_EQ(g->CantidadFilas(), 2);
    // The proposal of F1 on the next row.
    Escribir("12");
    Enter();
    ASSERT_EQ(g->ColumnaActual(), GrillaCtaCte::kImporte);
    Tecla(Qt::Key_F1);
    auto pintados = TextosPintados(g);
    EXPECT_EQ(pintados.value({1, GrillaCtaCte::kImporte}), "200,00");
    EXPECT_EQ(TextoLeido(g, 1, GrillaCtaCte::kImporte), "200,00");
    EXPECT_EQ(pintados.value({0, GrillaCtaCte::kImporte}), "40,00");
    EXPECT_EQ(pintados.value({0, GrillaCtaCte::kMonto}), "100,00");
    EXPECT_EQ(TextoLeido(g, 0, GrillaCtaCte::kImporte), "40,00");
    EXPECT_EQ(TextoLeido(g, 0, GrillaCtaCte::kMonto), "100,00");
    EXPECT_EQ(TextoLeido(g, 0, GrillaCtaCte::kDetalle), "Factura diez");
    EXPECT_EQ(RevisarCeldasLeidas(g), QStringList());

    // The allocation grid: a typed amount with thousands.
    QTest::keyClick(Foco(), Qt::Key_F7);
    ASSERT_EQ(NombreFoco(), "grdGrilla2");
    GrillaFinanzas* f = w->grdGrilla2;
    Escribir("v01");
    Enter();
    Escribir("f01");
    Enter();
    ASSERT_EQ(f->ColumnaActual(), GrillaFinanzas::kImporte);
    Escribir("1234,5");
    Enter();
    pintados = TextosPintados(f);
    EXPECT_EQ(pintados.value({0, GrillaFinanzas::kImporte}), "1.234,50");
    EXPECT_EQ(TextoLeido(f, 0, GrillaFinanzas::kImporte), "1.234,50");
    EXPECT_EQ(TextoLeido(f, 0, GrillaFinanzas::kNombreCentro), "Ventas");
    EXPECT_EQ(RevisarCeldasLeidas(f), QStringList());
}

TEST_F(AplicaLeida, ImporteSeLeeComoSeVeTecleadoYPropuesto) {
    Abrir();
    Cuenta("1301");
    Aplicante("20");
    GrillaAplica* g = Grilla();
    Renglon("10", "30");
    // F1 proposes what is left to apply (70) on the next row.
    Escribir("12");
    Enter();
    ASSERT_EQ(g->ColumnaActual(), GrillaAplica::kImporte);
    Tecla(Qt::Key_F1);
    const auto pintados = TextosPintados(g);
    EXPECT_EQ(pintados.value({0, GrillaAplica::kImporte}), "30,00");
    EXPECT_EQ(pintados.value({1, GrillaAplica::kImporte}), "70,00");
    EXPECT_EQ(TextoLeido(g, 0, GrillaAplica::kImporte), "30,00");
    EXPECT_EQ(TextoLeido(g, 0, GrillaAplica::kMonto), "120,00");
    EXPECT_EQ(TextoLeido(g, 1, GrillaAplica::kImporte), "70,00");
    EXPECT_EQ(TextoLeido(g, 1, GrillaAplica::kPendiente), "200,00");
    EXPECT_EQ(RevisarCeldasLeidas(g), QStringList());
}
