// The scale of a withholding regime: the line offered to an empty scale and the removal of
// empty rows, cells typed and stored with Enter, new brackets at the end in stored order, the
// deletion of a bracket, and what is stored when a cell is left another way.
#include <QAccessible>
#include <QPushButton>
#include "vista_grilla.h"

#include "frmActuEscalaAplicable.h"
#include "globales.h"
#include "prueba_partes.h"

namespace {

class Escala : public PartesPrueba {
  protected:
    void SetUp() override {
        PartesPrueba::SetUp();
        db->Ejecutar(
            "INSERT INTO Reten_Escala (CODRET, INSNOINS, DEMASDE, HASTA, IMPORTE, MASEL, "
            "EXCEDENTE) VALUES ('078', 1, 0, 100000000, 0, 2, 0), ('078', 1, 100000000, "
            "500000000, 2000000, 3.5, 100000000), ('078', 2, 0, 100000000, 0, 10, 0)");
    }
    // Opens the scale as the regime window hands it over.
    std::unique_ptr<frmActuEscalaAplicable> Abrir(const QString& codigo, int tipo) {
        gParamIntercambio = codigo;
        gParamIntercambio2 = QString::number(tipo);
        auto e = std::make_unique<frmActuEscalaAplicable>();
        Activar(*e);
        return e;
    }
    // The scale's rows of a regime and kind in stored order, Null as "<null>".
    QStringList Tramos(const QString& codigo, int tipo) {
        return Filas(
            "SELECT DEMASDE, HASTA, IMPORTE, MASEL, EXCEDENTE FROM Reten_Escala WHERE CODRET = ? "
            "AND INSNOINS = ? ORDER BY rowid",
            {codigo, tipo});
    }
    static QStringList Grilla(const VistaGrilla* g) {
        QStringList r;
        for (int f = 0; f < g->CantidadFilas(); ++f) {
            QStringList c;
            for (int i = 0; i < g->model()->columnCount(); ++i) c << g->Texto(f, i);
            r << c.join(u'|');
        }
        return r;
    }
};

TEST_F(Escala, MuestraLosTramosEnElOrdenGrabado) {
    auto e = Abrir("078", 1);
    EXPECT_EQ(e->windowTitle(), "Escala aplicable");
    EXPECT_TRUE(gParamIntercambio.isEmpty());
    EXPECT_TRUE(gParamIntercambio2.isEmpty());
    QStringList titulos;
    for (int i = 0; i < 5; ++i) titulos << e->grdGrilla->Modelo()->Titulo(i);
    EXPECT_EQ(titulos,
              (QStringList{"De más de $", "Hasta $", "$", "Más el %", "Sobre el excedente de $"}));
    EXPECT_EQ(Grilla(e->grdGrilla), (QStringList{"0,00|10.000,00|0,00|2,00|0,00",
                                                 "10.000,00|50.000,00|200,00|3,50|10.000,00"}));
    EXPECT_EQ(Foco(), e->grdGrilla);
    EXPECT_EQ(e->grdGrilla->FilaActual(), 0);
    EXPECT_EQ(e->cmdCerrar->text(), "&Cerrar");
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(e->grdGrilla)->text(QAccessible::Name).isEmpty());
}

// A regime and kind without rows offer exactly one line; left empty, it is removed the next
// time any scale opens.
TEST_F(Escala, UnaEscalaVaciaOfreceUnaLineaQueSeQuitaAlAbrirOtra) {
    {
        auto e = Abrir("116", 2);
        EXPECT_EQ(e->grdGrilla->CantidadFilas(), 1);
        EXPECT_EQ(Grilla(e->grdGrilla), QStringList{"||||"});
        EXPECT_EQ(Tramos("116", 2), QStringList{"<null>|<null>|<null>|<null>|<null>"});
        Tecla(Qt::Key_Escape);
        EXPECT_FALSE(e->isVisible());
    }
    EXPECT_EQ(Tramos("116", 2).size(), 1);
    auto e = Abrir("078", 2);
    EXPECT_EQ(e->grdGrilla->CantidadFilas(), 1);
    EXPECT_TRUE(Tramos("116", 2).isEmpty());
    EXPECT_EQ(Contar("SELECT count(*) FROM Reten_Escala"), 3);
}

TEST_F(Escala, EnterGuardaLaCeldaFormateadaYAvanza) {
    auto e = Abrir("116", 1);
    VistaGrilla* g = e->grdGrilla;
    ASSERT_EQ(g->ColumnaActual(), 0);
    Escribir(",");        // a comma in an empty cell is refused
    Escribir("1000.5,");  // "." is typed as ","; a second comma is refused
    EXPECT_EQ(g->Texto(0, 0), "1000,5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(g->Texto(0, 0), "1.000,50");
    EXPECT_EQ(g->ColumnaActual(), 1);
    Escribir("12345678901234");  // thirteen characters at the most
    EXPECT_EQ(g->Texto(0, 1), "1234567890123");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);  // empty: 0
    EXPECT_EQ(g->Texto(0, 2), "0,00");
    ASSERT_EQ(g->ColumnaActual(), 3);
    Escribir("12,3456");  // six characters in "Más el %"
    EXPECT_EQ(g->Texto(0, 3), "12,345");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(g->Texto(0, 3), "12,35");
    Escribir("1000");
    Tecla(Qt::Key_Return);  // the last column of the last row: a new bracket
    EXPECT_EQ(g->CantidadFilas(), 2);
    EXPECT_EQ(g->FilaActual(), 1);
    EXPECT_EQ(g->ColumnaActual(), 0);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Tramos("116", 1), (QStringList{"10005000|12345678901230000|0|12.35|10000000",
                                             "<null>|<null>|<null>|<null>|<null>"}));
    EXPECT_EQ(Filas("SELECT CODRET, INSNOINS FROM Reten_Escala WHERE CODRET = '116' ORDER BY "
                    "rowid"),
              (QStringList{"116|1", "116|1"}));
}

// Changing a bracket keeps its place; a cell typed and left with an arrow is stored too.
TEST_F(Escala, UnTramoCambiadoConservaSuLugar) {
    auto e = Abrir("078", 1);
    VistaGrilla* g = e->grdGrilla;
    Escribir("5");
    Tecla(Qt::Key_Down);
    EXPECT_EQ(g->Texto(0, 0), "5,00");
    EXPECT_EQ(g->FilaActual(), 1);
    // Enter along the last row's cells, then a new bracket at the end.
    for (int i = 0; i < 5; ++i) Tecla(Qt::Key_Return);
    Escribir("50000");
    Tecla(Qt::Key_Right);
    e->close();
    EXPECT_EQ(Tramos("078", 1),
              (QStringList{"50000|100000000|0|2|0", "100000000|500000000|2000000|3.5|100000000",
                           "500000000|<null>|<null>|<null>|<null>"}));
}

TEST_F(Escala, F5BorraElTramoDespuesDePreguntar) {
    auto e = Abrir("078", 1);
    VistaGrilla* g = e->grdGrilla;
    mensajes->Responder(Respuesta::No);
    Tecla(Qt::Key_F5);
    ASSERT_EQ(Mostrados(), QStringList{"¿Desea borrar el tramo de la escala?"});
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    EXPECT_EQ(g->CantidadFilas(), 2);
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_F5);
    EXPECT_EQ(g->CantidadFilas(), 1);
    EXPECT_EQ(Tramos("078", 1), QStringList{"100000000|500000000|2000000|3.5|100000000"});
    // The last one deleted: one empty line is offered again.
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Grilla(g), QStringList{"||||"});
    EXPECT_EQ(Tramos("078", 1), QStringList{"<null>|<null>|<null>|<null>|<null>"});
    EXPECT_EQ(Tramos("078", 2).size(), 1);
}

}  // namespace
