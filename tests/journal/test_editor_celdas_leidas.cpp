// The entry editor's line grid reads to a screen reader as it shows: P.U., DEBE and HABER
// after typing, after units × price and after F1's balance.
#include "celdas_leidas.h"
#include "test_editor_fixture.h"

namespace {

class EditorLeido : public EditorPrueba {
  protected:
    void SetUp() override {
        lector = std::make_unique<LectorPantalla>();
        EditorPrueba::SetUp();
    }
    void TearDown() override {
        EditorPrueba::TearDown();
        lector.reset();
    }
    // A new entry 57 of voucher type `tipo`, the focus in the grid's first line.
    void AGrilla(const QString& tipo) {
        Abrir();
        NuevoConFecha("57");
        Enter();
        Enter();
        ASSERT_EQ(NombreFoco(), "txtTComp");
        Escribir(tipo);
        Tecla(Qt::Key_F6);
        ASSERT_EQ(NombreFoco(), "grdGrilla");
    }
    std::unique_ptr<LectorPantalla> lector;
};

}  // namespace

TEST_F(EditorLeido, PrecioDebeYHaberSeLeenComoSeVen) {
    AGrilla("FC");
    GrillaAsiento* g = Grilla();
    // Units × price give the debit of a purchase.
    ConfirmarCuenta("4101");
    Campo("3");
    Campo("12.345");
    ASSERT_EQ(Renglon(0).preUni, "12,345");
    EXPECT_EQ(RevisarCeldasLeidas(g), QStringList());
    // A typed debit with thousands, on the next line.
    g->IrA(0, GrillaAsiento::kDebe);
    Escribir("1210");
    Enter();
    ASSERT_EQ(Renglon(0).debe, "1210");
    Enter();
    ASSERT_EQ(g->CantidadRenglones(), 2);
    // F1 in the second line's credit balances the entry.
    ConfirmarCuenta("1102");
    g->IrA(1, GrillaAsiento::kHaber);
    Tecla(Qt::Key_F1);
    ASSERT_EQ(Renglon(1).haber, "1210,00");
    const auto pintados = TextosPintados(g);
    EXPECT_EQ(pintados.value({0, GrillaAsiento::kDebe}), "1.210,00");
    EXPECT_EQ(pintados.value({1, GrillaAsiento::kHaber}), "1.210,00");
    EXPECT_EQ(pintados.value({1, GrillaAsiento::kDebe}), "0,00");
    EXPECT_EQ(TextoLeido(g, 0, GrillaAsiento::kDebe), "1.210,00");
    EXPECT_EQ(TextoLeido(g, 1, GrillaAsiento::kHaber), "1.210,00");
    EXPECT_EQ(TextoLeido(g, 1, GrillaAsiento::kDebe), "0,00");
    EXPECT_EQ(TextoLeido(g, 0, GrillaAsiento::kPreUni),
              pintados.value({0, GrillaAsiento::kPreUni}));
    EXPECT_EQ(RevisarCeldasLeidas(g), QStringList());
}
