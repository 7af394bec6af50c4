// The entry lookup frmBuscarAsientos and the description picker frmBuscarDetallesDelAsiento.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "frmBuscarAsientos.h"
#include "frmBuscarDetallesDelAsiento.h"
#include "test_editor_fixture.h"
#include "ventanas.h"

// Drives the entry lookup and the description picker with keys and clicks, and checks which row is
// current, where the focus goes and what is handed back. Tests first write headers with Cabecera,
// or lines in the temporary AsieTmp table for the picker, and then open the window, which lists
// what is stored. Both windows return their choice as text in the global gParamIntercambio, where
// an empty string means that nothing was chosen.
class BuscarAsientos : public EditorPrueba {
  protected:
    // Headers only: number, description and voucher.
    void Cabecera(long long numero, const QString& detalle, const QVariant& tipo = "FV",
                  const QVariant& letra = "A", const QVariant& boca = 1,
                  const QVariant& comprobante = 25) {
        // A null QVariant for the type is stored as NULL, which the voucher search tells apart
        // from an empty type.
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, Detalle, TComp, LComp, BComp, "
            "NComp) VALUES (?, '2025-05-02', ?, ?, ?, ?, ?)",
            {numero, detalle, tipo, letra, boca, comprobante});
    }
    std::unique_ptr<frmBuscarAsientos> Ventana() {
        auto v = std::make_unique<frmBuscarAsientos>();
        v->show();
        v->activateWindow();
        // The focus checks need an active window, so this waits for it. EXPECT is used because
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(v.get()));
        return v;
    }
    static long long Actual(frmBuscarAsientos& v) {
        // Needs a current row: in an empty list FilaActual is -1 and there is no item to read.
        return v.grdGrilla->item(v.FilaActual(), 0)->text().toLongLong();
    }
};

TEST_F(BuscarAsientos, ListaTodosLosAsientosPorNumero) {
    Cabecera(9999999, "ASIENTO DE CIERRE");
    Cabecera(20, "Veinte");
    Cabecera(7, "Siete");
    // A leftover value is planted to show that opening the window clears it.
    gParamIntercambio = "algo";
    auto v = Ventana();
    EXPECT_EQ(v->windowTitle(), "Buscar asientos");
    EXPECT_EQ(gParamIntercambio, "");
    ASSERT_EQ(v->CantidadFilas(), 3);
    EXPECT_EQ(v->grdGrilla->horizontalHeaderItem(0)->text(), "Asiento Nº");
    EXPECT_EQ(v->grdGrilla->horizontalHeaderItem(1)->text(), "Descripcion del Asiento");
    // Stored as 9999999, 20, 7 and listed from 7 upwards, so the order is by number; as text, 20
    // would come before 7.
    EXPECT_EQ(v->grdGrilla->item(0, 0)->text(), "7");
    EXPECT_EQ(v->grdGrilla->item(2, 1)->text(), "ASIENTO DE CIERRE");
    EXPECT_EQ(QApplication::focusWidget(), v->grdGrilla);
    QTest::keyClick(v->grdGrilla, Qt::Key_End);
    EXPECT_EQ(Actual(*v), 9999999);
    QTest::keyClick(v->grdGrilla, Qt::Key_Home);
    EXPECT_EQ(Actual(*v), 7);
    QTest::keyClick(v->grdGrilla, Qt::Key_Down);
    QTest::keyClick(v->grdGrilla, Qt::Key_Return);
    EXPECT_EQ(gParamIntercambio, "20");
    EXPECT_FALSE(v->isVisible());
}

TEST_F(BuscarAsientos, UnEjercicioVacioDevuelveVacio) {
    auto v = Ventana();
    EXPECT_EQ(v->CantidadFilas(), 0);
    QTest::keyClick(v->grdGrilla, Qt::Key_Home);
    QTest::keyClick(v->grdGrilla, Qt::Key_End);
    // Home and End on an empty list must leave no current row, and Enter then closes with an empty
    // result.
    EXPECT_EQ(v->FilaActual(), -1);
    QTest::keyClick(v->grdGrilla, Qt::Key_Return);
    EXPECT_EQ(gParamIntercambio, "");
    EXPECT_FALSE(v->isVisible());
}

TEST_F(BuscarAsientos, EscapeYDobleClic) {
    Cabecera(3, "Tres");
    Cabecera(4, "Cuatro");
    {
        auto v = Ventana();
        // Escape has to work from the text field as well, not just from the grid.
        v->txtBuscar->setFocus();
        QTest::keyClick(v->txtBuscar, Qt::Key_Escape);
        EXPECT_EQ(gParamIntercambio, "");
        EXPECT_FALSE(v->isVisible());
    }
    auto v = Ventana();
    // The cell rectangle is in viewport coordinates, so the clicks go to the viewport. Row 1 is
    // the second one, entry 4.
    const QRect celda = v->grdGrilla->visualItemRect(v->grdGrilla->item(1, 1));
    QTest::mouseClick(v->grdGrilla->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(v->grdGrilla->viewport(), Qt::LeftButton, {}, celda.center());
    EXPECT_EQ(gParamIntercambio, "4");
}

TEST_F(BuscarAsientos, BusquedaDeTextoAdelanteYLuegoAtras) {
    for (long long n : {1, 7, 12, 17, 20, 27, 30}) Cabecera(n, QStringLiteral("Asiento %1").arg(n));
    auto v = Ventana();
    v->txtBuscar->setText("7");
    QStringList hallados;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(v->BuscarTexto());
        hallados << QString::number(Actual(*v));
    }
    // After the last match the search goes back to the nearest earlier one.
    EXPECT_EQ(hallados, (QStringList{"7", "17", "27", "17", "27"}));
    EXPECT_EQ(QApplication::focusWidget(), v->grdGrilla);
    EXPECT_TRUE(Mostrados().isEmpty());

    v->txtBuscar->setText("99");
    EXPECT_FALSE(v->BuscarTexto());
    EXPECT_EQ(Mostrados(), QStringList{"No se encontro la busqueda"});
    // A failed search leaves the current row where it was.
    EXPECT_EQ(Actual(*v), 27);
}

TEST_F(BuscarAsientos, BusquedaPorDescripcionConComillasYEnterEnLaOpcion) {
    Cabecera(1, "Pago a O'Brien");
    Cabecera(2, "Cobro");
    Cabecera(3, "pago de luz");
    auto v = Ventana();
    v->optBuscar[1]->setChecked(true);
    // The apostrophe must be taken as plain text, both before a letter and, further down, after
    // one. Only entry 1 contains either text.
    v->txtBuscar->setText("'b");
    // Only the current row matches: it is found.
    ASSERT_TRUE(v->BuscarTexto());
    EXPECT_EQ(Actual(*v), 1);
    v->txtBuscar->setText("o'");
    ASSERT_TRUE(v->BuscarTexto());
    EXPECT_EQ(Actual(*v), 1);
    // Without regard to case; Enter on the option runs the search.
    v->txtBuscar->setText("PAGO");
    v->optBuscar[1]->setFocus();
    QTest::keyClick(v->optBuscar[1], Qt::Key_Return);
    // Entries 1 and 3 both match; since 1 is current, the search moves on to 3.
    EXPECT_EQ(Actual(*v), 3);
    EXPECT_EQ(QApplication::focusWidget(), v->grdGrilla);
}

TEST_F(BuscarAsientos, BusquedaPorComprobante) {
    Cabecera(1, "FV A 1-25", "FV", "A", 1, 25);
    Cabecera(2, "FC A 1-25", "FC", "A", 1, 25);
    Cabecera(3, "sin tipo", "", "A", 1, 25);
    Cabecera(4, "tipo nulo", QVariant(), "A", 1, 25);
    Cabecera(5, "FV B 1-25", "FV", "B", 1, 25);
    auto v = Ventana();
    // Typing 1 and 25 leaves them as 0001 and 00000025.
    v->txtLComp->setFocus();
    QTest::keyClicks(v->txtLComp, "a");
    QTest::keyClick(v->txtLComp, Qt::Key_Return);
    // Enter turns the letter into a capital and passes the focus on, field by field, to the search
    // button.
    EXPECT_EQ(v->txtLComp->text(), "A");
    QTest::keyClicks(v->txtBComp, "1");
    QTest::keyClick(v->txtBComp, Qt::Key_Return);
    EXPECT_EQ(v->txtBComp->text(), "0001");
    QTest::keyClicks(v->txtNComp, "25");
    QTest::keyClick(v->txtNComp, Qt::Key_Return);
    EXPECT_EQ(v->txtNComp->text(), "00000025");
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBuscar2);

    // Checked with an empty type: only an empty type matches.
    ASSERT_TRUE(v->BuscarComprobante());
    // Entry 4 has the same letter and numbers but a NULL type, and is not taken for an empty one.
    EXPECT_EQ(Actual(*v), 3);
    v->txtTComp->setText("fc");
    ASSERT_TRUE(v->BuscarComprobante());
    // From row 3 nothing further on is of type FC, so the search goes back to entry 2; the lower
    // case typed does not matter.
    EXPECT_EQ(Actual(*v), 2);

    // Cleared: the type field is hidden and ignored.
    v->Check1->setChecked(false);
    EXPECT_FALSE(v->txtTComp->isVisible());
    QStringList hallados;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(v->BuscarComprobante());
        hallados << QString::number(Actual(*v));
    }
    // Without the type, entries 1 to 4 match and 5 fails on its letter. Starting at 2, the search
    // finds 3 and 4, then turns back to 3.
    EXPECT_EQ(hallados, (QStringList{"3", "4", "3"}));

    v->txtNComp->setText("26");
    EXPECT_FALSE(v->BuscarComprobante());
    EXPECT_EQ(Mostrados(), QStringList{"Búsqueda no encontrada"});
}

TEST_F(BuscarAsientos, ElTipoSeControlaConLaListaDeTipos) {
    auto v = Ventana();
    v->txtTComp->setFocus();
    QTest::keyClicks(v->txtTComp, "zz");
    QTest::keyClick(v->txtTComp, Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"Tipo de comprobante inexistente"});
    // An unknown type keeps the focus in its field; a known one is put in capitals and lets it
    // move on.
    EXPECT_EQ(QApplication::focusWidget(), v->txtTComp);
    v->txtTComp->setText("fv");
    QTest::keyClick(v->txtTComp, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->txtLComp);
    EXPECT_EQ(v->txtTComp->text(), "FV");
}

TEST_F(BuscarAsientos, ElRegistroDeVentanasLaOfrece) {
    EXPECT_TRUE(VentanaRegistrada("frmBuscarAsientos"));
    EXPECT_TRUE(VentanaRegistrada("frmActuAsientos"));
    Cabecera(8, "Ocho");
    // BuscarAsiento blocks while its modal window is open, so the key press is scheduled
    // beforehand and runs inside that window's event loop.
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscarAsientos*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        QTest::keyClick(b->grdGrilla, Qt::Key_Return);
    });
    EXPECT_EQ(BuscarAsiento(), "8");
    // The caller gets the number as the return value, and the global is left empty again.
    EXPECT_EQ(gParamIntercambio, "");
}

// ---- Description picker

TEST_F(BuscarAsientos, DetallesDistintosYOrdenados) {
    CrearAsieTmp(*db);
    for (const char* d : {"Cobro", "", "Anticipo", "Cobro", "   "}) {
        RenglonAsiento r;
        r.cuenDesc = QString::fromUtf8(d);
        AgregarRenglonAsieTmp(*db, r);
    }
    db->Ejecutar("INSERT INTO temp.AsieTmp (Cuenta) VALUES ('1102')");  // Null remark
    // The lines are in a temporary table, visible only to the connection that made it, so the
    // picker is given that same db.
    frmBuscarDetallesDelAsiento d("Zapallos", nullptr, db);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(d.windowTitle(), "Detalles");
    QStringList vistas;
    for (int i = 0; i < d.grdGrilla->rowCount(); ++i) vistas << d.grdGrilla->item(i, 0)->text();
    // The picker merges the stored remarks with the text passed to it, drops the repeated Cobro
    // and the empty, blank and null ones, and sorts the rest.
    EXPECT_EQ(vistas, (QStringList{"Anticipo", "Cobro", "Zapallos"}));
    QTest::keyClick(d.grdGrilla, Qt::Key_Down);
    QTest::keyClick(d.grdGrilla, Qt::Key_Return);
    EXPECT_EQ(gParamIntercambio, "Cobro");
}

TEST_F(BuscarAsientos, SinDetallesCualquierTeclaCierra) {
    CrearAsieTmp(*db);
    frmBuscarDetallesDelAsiento d("  ", nullptr, db);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(d.grdGrilla->rowCount(), 0);
    // Set after the window is open, to show that closing it without a choice empties the value.
    gParamIntercambio = "x";
    QTest::keyClick(d.grdGrilla, Qt::Key_A);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(gParamIntercambio, "");
}
