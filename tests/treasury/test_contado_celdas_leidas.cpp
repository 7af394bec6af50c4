// The cash voucher's line grid reads to a screen reader as it shows: the amounts in the
// standard number format, the VAT with two decimals although it is stored unrounded.
#include "celdas_leidas.h"
#include "prueba_contado.h"

namespace {

class ContadoLeido : public ContadoPrueba {
  protected:
    void SetUp() override {
        lector = std::make_unique<LectorPantalla>();
        ContadoPrueba::SetUp();
    }
    void TearDown() override {
        ContadoPrueba::TearDown();
        lector.reset();
    }
    std::unique_ptr<LectorPantalla> lector;
};

}  // namespace

TEST_F(ContadoLeido, ImportesEIvaSeLeenComoSeVen) {
    NuevoCobro();
    GrillaContado* g = w->grdGrilla1;
    Celda(0, GrillaContado::kGravado, "1000");
    ASSERT_EQ(g->Fila(0).iva, "210,0000");
    auto pintados = TextosPintados(g);
    EXPECT_EQ(pintados.value({0, GrillaContado::kGravado}), "1.000,00");
    EXPECT_EQ(pintados.value({0, GrillaContado::kIva}), "210,00");
    EXPECT_EQ(pintados.value({0, GrillaContado::kTotal}), "1.210,00");
    EXPECT_EQ(TextoLeido(g, 0, GrillaContado::kGravado), "1.000,00");
    EXPECT_EQ(TextoLeido(g, 0, GrillaContado::kIva), "210,00");
    EXPECT_EQ(TextoLeido(g, 0, GrillaContado::kTotal), "1.210,00");
    EXPECT_EQ(RevisarCeldasLeidas(g), QStringList());

    // At 10,5 % a taxed 100,01 gives a VAT stored unrounded, shown and read as 10,50.
    w->cboIVA->setCurrentIndex(1);
    Celda(0, GrillaContado::kGravado, "100,01");
    Celda(0, GrillaContado::kNoGravado, "2000");
    pintados = TextosPintados(g);
    EXPECT_EQ(pintados.value({0, GrillaContado::kIva}), "10,50");
    EXPECT_EQ(TextoLeido(g, 0, GrillaContado::kIva), "10,50");
    EXPECT_EQ(TextoLeido(g, 0, GrillaContado::kNoGravado), "2.000,00");
    EXPECT_EQ(TextoLeido(g, 0, GrillaContado::kTotal), "2.110,51");
    EXPECT_EQ(RevisarCeldasLeidas(g), QStringList());
}
