// The entry editor's line grid driven by keys: account checks, Enter routing, typing rules,
// units × price, balancing with F1, line removal, calculator and chart keys.
#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <QTableWidget>

#include "Calculator.h"
#include "frmActuPlanDeCuentas.h"
#include "frmBuscarDetallesDelAsiento.h"
#include "frmBuscarPlanDeCuentas.h"
#include "test_editor_fixture.h"
#include "tipos_campo_prueba.h"

// Each test opens the editor on a new entry, types into the grid and then compares up to three
// views of the result: the row held by the grid, the temp.AsieTmp table behind it, and the
// window's labels and messages. AGrilla has to run first, since it creates the window and leaves
// the focus on row 0. Tests that loop over a table of cases usually destroy the window between
// cases so that nothing carries over. Where a key opens a modal dialog, a zero-delay timer is
// queued before the key, because the key call does not return until the dialog closes.
class EditorGrilla : public EditorPrueba {
  protected:
    // A new entry 57 with the given voucher type, the focus in the grid's first line.
    void AGrilla(const QString& tipo = {}) {
        Abrir();
        NuevoConFecha("57");
        // Two Enters cross the header fields that lie before the voucher type; the assertion below
        // stops the helper if that path changes.
        Enter();
        Enter();
        ASSERT_EQ(NombreFoco(), "txtTComp");
        // The type is typed without Enter and left with F6, so F6 has to work as a way out of a
        // field that was just edited. An empty argument leaves the field as it was.
        if (!tipo.isEmpty()) Escribir(tipo);
        Tecla(Qt::Key_F6);
        ASSERT_EQ(NombreFoco(), "grdGrilla");
        ASSERT_EQ(Grilla()->FilaActual(), 0);
    }
    // Types an amount in a column of the current line.
    void Importe(int columna, const QString& texto) {
        // The row stays the same and only the column changes. No Enter is sent, so the text is
        // still being edited on return and the caller decides how it is committed: Enter,
        // ConfirmarEdicion, a move or a function key.
        Grilla()->IrA(Grilla()->FilaActual(), columna);
        Escribir(texto);
    }
};

// Checks both ways an account is refused: 9999 is not in the chart, while 1 exists but is a
// summary account. The window is not rebuilt between the cases, which works because a refusal
// empties the cell and keeps the cursor in the account column, ready for the next text.
TEST_F(EditorGrilla, CuentaInexistenteOSumarizadoraSeRechazaYLaCeldaQuedaVacia) {
    AGrilla();
    struct Caso {
        const char* cuenta;
        const char* mensaje;
    };
    const Caso casos[] = {{"9999", "Cuenta inexistente"}, {"1", "La cuenta debe ser imputable"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuenta);
        mensajes->mostrados.clear();
        Escribir(c.cuenta);
        Enter();
        EXPECT_EQ(Mostrados(), QStringList{c.mensaje});
        EXPECT_EQ(NombreFoco(), "grdGrilla");
        EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kCuenta);
        EXPECT_EQ(Renglon(0).cuenta, "");
        EXPECT_EQ(Celda(0, 0), "");
        // The working table must not keep the refused account either, otherwise the screen and the
        // data to be saved would differ.
        EXPECT_EQ(db->Valor("SELECT Cuenta FROM temp.AsieTmp").toString(), "");
    }
}

// Leaving the account cell with an arrow key must run the same check as Enter, and a refusal must
// cancel the move.
TEST_F(EditorGrilla, UnaCuentaDejadaConLasFlechasTambienSeControla) {
    AGrilla();
    Escribir("1");
    Tecla(Qt::Key_Right);
    EXPECT_EQ(Mostrados(), QStringList{"La cuenta debe ser imputable"});
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kCuenta);
    EXPECT_EQ(Celda(0, 0), "");

    // A good account is stored with its name and kind.
    mensajes->mostrados.clear();
    // The refused text was cleared, so this is typed into an empty cell and not appended to the
    // earlier 1.
    Escribir("5101");
    Tecla(Qt::Key_Right);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Renglon(0).cuenta, "5101");
    EXPECT_EQ(Renglon(0).nombre, "Cosecha");
    EXPECT_EQ(Renglon(0).tipoCuenta, "5");
    EXPECT_EQ(w->lblNombreCuenta->text(), "Cosecha");
}

// The account decides where Enter lands after the remark, which columns are locked and what the
// unit and price columns are called. With 4102 the units are locked, so the cursor goes straight
// to the price; with 5101 both are locked and the campaign comes first. 1101 shows that an open
// column is not enough: its units are unlocked and titled CHEQUE, yet Enter goes on to the VAT
// code.
TEST_F(EditorGrilla, RecorridoDelEnterDespuesDeLaObservacion) {
    struct Caso {
        const char* cuenta;
        int columna;  // current after the remark
        bool unidadBloqueada;
        bool precioBloqueado;
        bool campaniaVisible;
        const char* unidad;
        const char* precio;
    };
    const Caso casos[] = {
        {"1102", GrillaAsiento::kIva, true, true, false, "", ""},
        {"5101", GrillaAsiento::kCamp, true, true, true, "", ""},
        {"1101", GrillaAsiento::kIva, false, false, false, "CHEQUE", ""},
        {"4101", GrillaAsiento::kUnidad, false, false, false, "KG", "$/KG"},
        {"4102", GrillaAsiento::kPreUni, true, false, false, "", "HORA"},
        {"5102", GrillaAsiento::kUnidad, false, false, true, "CAB", ""},
        {"1301", GrillaAsiento::kIva, true, true, false, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuenta);
        // A fresh window for each account keeps the locks and titles set by the previous one from
        // satisfying the checks.
        w.reset();
        AGrilla();
        ConfirmarCuenta(c.cuenta);
        EXPECT_EQ(Grilla()->ColumnaActual(), c.columna);
        EXPECT_EQ(Grilla()->ColumnaBloqueada(GrillaAsiento::kUnidad), c.unidadBloqueada);
        EXPECT_EQ(Grilla()->ColumnaBloqueada(GrillaAsiento::kPreUni), c.precioBloqueado);
        // The campaign column is hidden rather than locked when the account does not use it, so
        // visibility is what gets tested.
        EXPECT_EQ(!Grilla()->isColumnHidden(GrillaAsiento::kCamp), c.campaniaVisible);
        EXPECT_EQ(Grilla()->Modelo()->Titulo(GrillaAsiento::kUnidad), c.unidad);
        EXPECT_EQ(Grilla()->Modelo()->Titulo(GrillaAsiento::kPreUni), c.precio);
    }
}

// In the account column a point is part of the code and must stay a point; in the other columns
// tried here it is typed as a comma.
TEST_F(EditorGrilla, ElPuntoEsComaFueraDeLaCuenta) {
    AGrilla();
    Escribir("1.1");
    EXPECT_EQ(Celda(0, GrillaAsiento::kCuenta), "1.1");
    Grilla()->ConfirmarEdicion();
    mensajes->mostrados.clear();
    // The first point becomes the decimal comma and the second is dropped, so 1.234.5 reads 1,2345
    // and not 1234,5.
    Importe(GrillaAsiento::kDebe, "1.234.5");
    EXPECT_EQ(Celda(0, GrillaAsiento::kDebe), "1,2345");
    // Four deletions turn 1,2345 into "1,". The comma survives, so in the 5.5 typed next the point
    // is refused and the cell ends as 1,55.
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Backspace);
    Escribir("5.5");
    EXPECT_EQ(Celda(0, GrillaAsiento::kDebe), "1,55");
    Grilla()->ConfirmarEdicion();
    // Outside the amounts every point is a comma, a second one too.
    Importe(GrillaAsiento::kUnidad, "1.234.5");
    EXPECT_EQ(Celda(0, GrillaAsiento::kUnidad), "1,234,5");
}

// An amount cell takes only what can make an amount: digits, one decimal comma (a point is one)
// and a minus typed before the number or after it, which stands in front. Every other key is
// refused as it is typed, so the cell holds what the totals count.
TEST_F(EditorGrilla, UnImporteSoloTomaLoQuePuedeSerUnImporte) {
    struct Caso {
        const char* teclas;    // UTF-8
        const char* celda;     // what the cell shows after them
        const char* guardado;  // what the line holds after Enter in the cell
        const char* total;     // the debit total once the line is ended
    };
    // A new line holds a debit of 0, which a refused key leaves in place.
    const Caso casos[] = {
        {"abc", "0,00", "0", "0,00"},
        {"1e3", "13", "13", "13,00"},
        {"٣", "0,00", "0", "0,00"},
        {"1,2,3", "1,23", "1,23", "1,23"},
        {"1.2.3", "1,23", "1,23", "1,23"},
        {"12-", "-12", "-12", "-12,00"},
        {"-12", "-12", "-12", "-12,00"},
        {"--1-2", "-12", "-12", "-12,00"},
        {",5", "0,5", "0,5", "0,50"},
        {"-,5", "-0,5", "-0,5", "-0,50"},
        {"1 000$", "1000", "1000", "1000,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        w.reset();
        AGrilla();
        ConfirmarCuenta("1102");
        Grilla()->IrA(0, GrillaAsiento::kDebe);
        // The case texts are UTF-8 because one of them is a non-ASCII digit; a Latin-1 conversion
        // would send other characters.
        TeclearTexto(Grilla(), QString::fromUtf8(c.teclas));
        EXPECT_EQ(Celda(0, GrillaAsiento::kDebe), c.celda);
        // This Enter commits the cell and moves to the credit; the second one, further down, ends
        // the line, and only then is the total compared.
        Enter();
        EXPECT_EQ(Renglon(0).debe, c.guardado);
        EXPECT_EQ(db->Valor("SELECT Debe FROM temp.AsieTmp ORDER BY rowid LIMIT 1").toString(),
                  c.guardado);
        Enter();
        EXPECT_EQ(w->lblTotalDebe->text(), c.total);
    }
}

// A line holds a debit or a credit, not both. The test first has a credit of 50 that defeats a
// debit typed later, then a credit of 0 that gives way to it.
TEST_F(EditorGrilla, UnImporteEnUnLadoVaciaElOtro) {
    AGrilla();
    ConfirmarCuenta("1102");
    Importe(GrillaAsiento::kHaber, "50");
    // Commits the credit without moving the cursor, so the debit typed next meets a value already
    // stored in the row.
    Grilla()->ConfirmarEdicion();
    // A debit typed next to a credit is emptied.
    Importe(GrillaAsiento::kDebe, "30");
    Enter();
    EXPECT_EQ(Renglon(0).debe, "");
    EXPECT_EQ(Renglon(0).haber, "50");
    // Although the debit was discarded, Enter still moves on to the credit column, where the
    // surviving amount is.
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kHaber);
    // A zero credit goes when a debit is typed.
    Importe(GrillaAsiento::kHaber, "0");
    Importe(GrillaAsiento::kDebe, "30");
    Enter();
    EXPECT_EQ(Renglon(0).debe, "30");
    EXPECT_EQ(Renglon(0).haber, "");
    // The row keeps the text as typed, 30, while the cell shows it with two decimals once editing
    // has ended.
    EXPECT_EQ(Celda(0, GrillaAsiento::kDebe), "30,00");
}

// The amount is units times price rounded to cents: 3 × 12,345 = 37,035, which becomes 37,04. The
// voucher type picks the side: FV fills the credit, FC the debit, and AS neither, leaving both at
// 0.
TEST_F(EditorGrilla, UnidadesPorPrecioSegunElLibroDelComprobante) {
    struct Caso {
        const char* tipo;
        const char* debe;
        const char* haber;
    };
    const Caso casos[] = {{"FV", "0", "37,04"}, {"FC", "37,04", "0"}, {"AS", "0", "0"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        w.reset();
        mensajes->mostrados.clear();
        AGrilla(c.tipo);
        // A type can bring template lines into the grid; the figures below assume that none came
        // and row 0 is the blank line.
        ASSERT_EQ(Grilla()->CantidadRenglones(), 1);
        ConfirmarCuenta("4101");
        Campo("3");
        EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kPreUni);
        // Typed with a point and stored with a comma, as the row check below shows. The price is
        // also what completes the product, so this Enter is the one that fills the amount.
        Campo("12.345");
        EXPECT_EQ(Renglon(0).preUni, "12,345");
        EXPECT_EQ(Renglon(0).debe, c.debe);
        EXPECT_EQ(Renglon(0).haber, c.haber);
        EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kIva);
    }
}

// Enter through units and price normally computes the amount. With both empty it must leave the
// amount alone, or walking across the line would wipe out the 500 typed by hand.
TEST_F(EditorGrilla, PasarPorUnidadesVaciasNoBorraElImporte) {
    AGrilla("FV");
    ConfirmarCuenta("4101");
    Importe(GrillaAsiento::kHaber, "500");
    Grilla()->IrA(0, GrillaAsiento::kUnidad);
    Enter();
    Enter();
    EXPECT_EQ(Renglon(0).haber, "500");
}

// For an agricultural account with units, the campaign sits between the price and the VAT code;
// compare 4101, where the price leads directly to VAT.
TEST_F(EditorGrilla, UnidadesDeUnaCuentaAgricolaVanALaCampania) {
    AGrilla("FV");
    ConfirmarCuenta("5102");
    Campo("4");
    Campo("100");
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kCamp);
    Campo("7");
    EXPECT_EQ(Renglon(0).camp, "7");
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kIva);
}

// Codes are put in upper case (g becomes G) and unknown ones are dropped (Q and * leave an empty
// field), but Enter advances in every case. A blank gross-income code is kept as a space and is
// not the same as an empty one.
TEST_F(EditorGrilla, CodigosDeIvaEIngresosBrutos) {
    struct Caso {
        const char* iva;
        const char* ivaFinal;
        const char* ib;
        const char* ibFinal;
    };
    const Caso casos[] = {
        {"g", "G", "+", "+"}, {"Q", "", "*", ""}, {"", "", "-", "-"}, {"z", "Z", " ", " "}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.iva);
        w.reset();
        AGrilla();
        ConfirmarCuenta("1102");
        Campo(c.iva);
        EXPECT_EQ(Renglon(0).iva, c.ivaFinal);
        EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kIb);
        Campo(c.ib);
        EXPECT_EQ(Renglon(0).ib, c.ibFinal);
        // These lines have no template side, so the cursor goes to the debit after the
        // gross-income code.
        EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kDebe);
    }
}

// Ending a line in the credit column adds the next one only if the current line has an account.
TEST_F(EditorGrilla, EnterEnElHaberAgregaUnRenglonSoloConCuentaDelPlan) {
    AGrilla();
    ConfirmarCuenta("1102");
    Importe(GrillaAsiento::kDebe, "100");
    // The first Enter goes from debit to credit and the second ends the line.
    Enter();
    Enter();
    EXPECT_EQ(Grilla()->CantidadRenglones(), 2);
    EXPECT_EQ(Grilla()->FilaActual(), 1);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kCuenta);
    EXPECT_EQ(Renglon(1).debe, "0");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM temp.AsieTmp"), 2);
    EXPECT_EQ(w->lblTotalDebe->text(), "100,00");
    // The difference is debit minus credit, 100 - 0 here, since the new line starts with a debit
    // of 0.
    EXPECT_EQ(w->lblDiferencia->text(), "100,00");
    // A line without an account stays where it is.
    Grilla()->IrA(1, GrillaAsiento::kHaber);
    Enter();
    EXPECT_EQ(Grilla()->CantidadRenglones(), 2);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kHaber);
}

// F1 in the credit column writes the amount that balances the entry: 150 of debit against no
// credit gives 150. It is stored with two decimals, unlike a typed amount, which keeps its text.
TEST_F(EditorGrilla, F1EnElHaberCompletaLaDiferencia) {
    AGrilla();
    ConfirmarCuenta("1102");
    Importe(GrillaAsiento::kDebe, "150");
    Enter();
    Enter();
    ConfirmarCuenta("4102");
    Grilla()->IrA(1, GrillaAsiento::kHaber);
    Tecla(Qt::Key_F1);
    EXPECT_EQ(Renglon(1).haber, "150,00");
    EXPECT_EQ(Renglon(1).debe, "0");
    Enter();
    EXPECT_EQ(w->lblDiferencia->text(), "0,00");
}

// The current line's own amount has to be left out before balancing. With 100 on the debit side
// and 30 already in this credit, F1 must give 100; counting the 30 would give 70.
TEST_F(EditorGrilla, F1EnUnRenglonConImporteBalanceaSinContarLoSuyo) {
    AGrilla();
    ConfirmarCuenta("1102");
    Importe(GrillaAsiento::kDebe, "100");
    Enter();
    Enter();
    ConfirmarCuenta("4102");
    Importe(GrillaAsiento::kHaber, "30");
    Tecla(Qt::Key_F1);
    EXPECT_EQ(Renglon(1).haber, "100,00");
    EXPECT_EQ(w->lblDiferencia->text(), "0,00");
    // In the debit column, the credit of the other lines, negated.
    Grilla()->IrA(0, GrillaAsiento::kDebe);
    // The same rule on the other side: the 80 typed here is ignored and the 100 of credit in row 1
    // is matched.
    Importe(GrillaAsiento::kDebe, "80");
    Tecla(Qt::Key_F1);
    EXPECT_EQ(Renglon(0).debe, "100,00");
    EXPECT_EQ(Renglon(0).haber, "0");
}

// The question is asked even when only one line is left, but accepting it removes nothing, so the
// grid is never left without a line to type in.
TEST_F(EditorGrilla, F5PreguntaYNoBorraElUnicoRenglon) {
    AGrilla();
    ConfirmarCuenta("1102");
    Importe(GrillaAsiento::kDebe, "10");
    // The answer is queued before the key because the question is answered while the key is being
    // handled.
    mensajes->Responder(Respuesta::Aceptar);
    Tecla(Qt::Key_F5);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, "¿Desea borrar la imputación?");
    EXPECT_EQ(mensajes->mostrados[0].titulo, "Borrar Imputación");
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::AceptarCancelar);
    EXPECT_EQ(Grilla()->CantidadRenglones(), 1);
    EXPECT_EQ(w->lblTotalDebe->text(), "10,00");
}

// Builds three lines, 1102 with 10 debit, 4102 with 4 credit and 1301 with 6 credit, then removes
// the middle one. The cursor keeps its row number, which now holds 1301, and the credit total
// falls from 10 to 6.
TEST_F(EditorGrilla, F5BorraElRenglonActualYPasaAlSiguiente) {
    AGrilla();
    ConfirmarCuenta("1102");
    Importe(GrillaAsiento::kDebe, "10");
    Enter();
    Enter();
    ConfirmarCuenta("4102");
    Importe(GrillaAsiento::kHaber, "4");
    // One Enter is enough here because the amount is already in the last column; after a debit it
    // takes two.
    Enter();
    ConfirmarCuenta("1301");
    Importe(GrillaAsiento::kHaber, "6");
    Grilla()->IrA(1, GrillaAsiento::kDebe);
    // Cancelling has to leave all three lines in place.
    mensajes->Responder(Respuesta::Cancelar);
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Grilla()->CantidadRenglones(), 3);
    mensajes->Responder(Respuesta::Aceptar);
    Tecla(Qt::Key_F5);
    ASSERT_EQ(Grilla()->CantidadRenglones(), 2);
    EXPECT_EQ(Grilla()->FilaActual(), 1);
    EXPECT_EQ(Renglon(1).cuenta, "1301");
    EXPECT_EQ(w->lblTotalHaber->text(), "6,00");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM temp.AsieTmp WHERE Cuenta = '4102'"), 0);
    // Removing the last line goes to the new last one.
    mensajes->Responder(Respuesta::Aceptar);
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Grilla()->CantidadRenglones(), 1);
    EXPECT_EQ(Grilla()->FilaActual(), 0);
}

TEST_F(EditorGrilla, F9TomaElImporteDeLaCalculadora) {
    AGrilla();
    ConfirmarCuenta("1102");
    Grilla()->IrA(0, GrillaAsiento::kDebe);
    // The calculator runs its own event loop inside the F9 key, so its buttons must be pressed
    // from this timer. Digits accumulate, giving 12 × 3 = 36. The assertion leaves the lambda
    // before a null pointer could be used.
    QTimer::singleShot(0, [] {
        auto* c = qobject_cast<Calculator*>(QApplication::activeModalWidget());
        ASSERT_NE(c, nullptr);
        c->Digito(1);
        c->Digito(2);
        c->Operacion(Calculator::Multiplicar);
        c->Digito(3);
        c->Operacion(Calculator::Igual);
        c->Aceptar();
    });
    Tecla(Qt::Key_F9);
    Reactivar();
    EXPECT_EQ(Renglon(0).debe, "36,00");
    // Not in the VAT column.
    Grilla()->IrA(0, GrillaAsiento::kIva);
    // No timer is queued this time, because no dialog is expected to open.
    Tecla(Qt::Key_F9);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The same key does two things depending on the column: over the account it opens the chart of
// accounts, elsewhere it adds a line. Closing the chart without choosing must keep both the
// account and the number of lines.
TEST_F(EditorGrilla, InsertEnLaCuentaAbreElPlanYEnOtraColumnaAgregaRenglon) {
    AGrilla();
    ConfirmarCuenta("1102");
    // Counts the times the timer really found the chart window; without it the test could not tell
    // that the dialog had opened.
    int abiertas = 0;
    QTimer::singleShot(0, [&] {
        auto* plan = qobject_cast<frmActuPlanDeCuentas*>(QApplication::activeModalWidget());
        ASSERT_NE(plan, nullptr);
        ++abiertas;
        plan->close();
    });
    Grilla()->IrA(0, GrillaAsiento::kCuenta);
    Tecla(Qt::Key_Insert);
    EXPECT_EQ(abiertas, 1);
    EXPECT_EQ(Grilla()->CantidadRenglones(), 1);
    EXPECT_EQ(Renglon(0).cuenta, "1102");
    Reactivar();

    Grilla()->setFocus();
    Grilla()->IrA(0, GrillaAsiento::kIva);
    Tecla(Qt::Key_Insert);
    EXPECT_EQ(Grilla()->CantidadRenglones(), 2);
    EXPECT_EQ(Grilla()->FilaActual(), 1);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kCuenta);
}

// Ctrl pressed and released with no other key in between opens the account search. The chosen
// account goes through the same check as a typed one, so picking the summary account 1 is refused
// and leaves the cell empty for the second round.
TEST_F(EditorGrilla, CtrlSoloEnLaCuentaBuscaYControlaLaElegida) {
    AGrilla();
    for (const char* elegida : {"1", "1102"}) {
        SCOPED_TRACE(elegida);
        mensajes->mostrados.clear();
        QTimer::singleShot(0, [elegida] {
            auto* b = qobject_cast<frmBuscarPlanDeCuentas*>(QApplication::activeModalWidget());
            ASSERT_NE(b, nullptr);
            // The separator is part of the prefix so that looking for 1 does not also match 1102.
            const QString prefijo = QString::fromLatin1(elegida) + " - ";
            for (QTreeWidgetItemIterator it(b->trwCuentas); *it; ++it)
                if ((*it)->text(0).startsWith(prefijo)) b->trwCuentas->setCurrentItem(*it);
            b->Elegir();
        });
        QTest::keyPress(Grilla(), Qt::Key_Control);
        QTest::keyRelease(Grilla(), Qt::Key_Control);
        Reactivar();
        if (QString(elegida) == "1") {
            EXPECT_EQ(Mostrados(), QStringList{"La cuenta debe ser imputable"});
            EXPECT_EQ(Renglon(0).cuenta, "");
        } else {
            EXPECT_TRUE(Mostrados().isEmpty());
            EXPECT_EQ(Renglon(0).cuenta, "1102");
            EXPECT_EQ(Renglon(0).nombre, "Banco");
        }
    }
}

// Walks the line with Enter and checks the status text at each stop. The order matters: the first
// check is made with the cursor on the units, yet it expects the general hint because the grid has
// just taken the focus.
TEST_F(EditorGrilla, PistasDeCadaColumna) {
    AGrilla();
    ConfirmarCuenta("4101");
    // The grid taking the focus shows the general hint; each column change its own.
    EXPECT_EQ(w->Estado->text(),
              "[F1] Buscar - [F2] Grabar Asiento - [F3] Borrar Asiento - [F4] "
              "Imprimir Asiento - [F5] Borrar Imputación");
    Enter();
    EXPECT_EQ(w->Estado->text(), "Ingresar el precio unitario");
    Enter();
    EXPECT_EQ(w->Estado->text(),
              "[G] Gravado [N] No Gravado [E] Exento [X] Otros Gastos (-) [Y] Otros Gastos Grav. "
              "[Z] Otros Gastos (+)");
    Enter();
    EXPECT_EQ(w->Estado->text(), "[+] Ventas y Bonificaciones    [-] Descuentos y Deducciones");
    Enter();
    EXPECT_EQ(w->Estado->text(),
              "[F1] Buscar - [F2] Grabar Asiento - [F3] Borrar Asiento - [F4] "
              "Imprimir Asiento - [F5] Borrar Imputación");
    // Home returns to the account and Right enters the units, which now show their own hint
    // because the column changed while the grid had the focus.
    Tecla(Qt::Key_Home);
    Tecla(Qt::Key_Right);
    EXPECT_EQ(w->Estado->text(), "Ingresar las unidades físicas");
    w->txtCuentaDesc->setFocus();
    EXPECT_EQ(w->Estado->text(),
              "[F2] Grabar Asiento - [F3] Borrar Asiento - [F4] Imprimir "
              "Asiento - [F5] Borrar Imputación");
}

// The list offers remarks already used in the entry. Row 0 supplies Cobro, and the current line,
// whose remark is still empty, adds no blank row to the list.
TEST_F(EditorGrilla, F1EnLaObservacionOfreceLasDescripcionesUsadas) {
    AGrilla();
    ConfirmarCuenta("1102");
    w->txtCuentaDesc->setFocus();
    Escribir("Cobro");
    Enter();
    Importe(GrillaAsiento::kDebe, "1");
    Enter();
    Enter();
    // Typed with a single Enter to stop in the remark field, where F1 has to be pressed.
    Escribir("4102");
    Enter();
    ASSERT_EQ(NombreFoco(), "txtCuentaDesc");
    QStringList vistas;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmBuscarDetallesDelAsiento*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // The rows are copied before Return picks one, since the dialog is closed by the time the
        // comparison runs.
        for (int i = 0; i < d->grdGrilla->rowCount(); ++i)
            vistas << d->grdGrilla->item(i, 0)->text();
        QTest::keyClick(d->grdGrilla, Qt::Key_Return);
    });
    Tecla(Qt::Key_F1);
    Reactivar();
    EXPECT_EQ(vistas, QStringList{"Cobro"});
    EXPECT_EQ(w->txtCuentaDesc->text(), "Cobro");
    EXPECT_EQ(Renglon(1).cuenDesc, "Cobro");
}

// The remark is edited outside the grid, so it has to be saved to its own row on leaving and
// loaded again whenever the row changes. A new line must show it empty, and going back up must
// bring back both the text and the account name.
TEST_F(EditorGrilla, LaObservacionQuedaEnSuRenglon) {
    AGrilla();
    Escribir("1102");
    Enter();
    ASSERT_EQ(NombreFoco(), "txtCuentaDesc");
    Escribir("Nota del banco");
    // F6 leaves the remark for the grid: it is stored with its line.
    Tecla(Qt::Key_F6);
    EXPECT_EQ(NombreFoco(), "grdGrilla");
    EXPECT_EQ(db->Valor("SELECT CuenDesc FROM temp.AsieTmp").toString(), "Nota del banco");
    Importe(GrillaAsiento::kDebe, "5");
    Enter();
    Enter();
    EXPECT_EQ(Grilla()->FilaActual(), 1);
    EXPECT_EQ(w->txtCuentaDesc->text(), "");
    Tecla(Qt::Key_Up);
    EXPECT_EQ(w->txtCuentaDesc->text(), "Nota del banco");
    EXPECT_EQ(w->lblNombreCuenta->text(), "Banco");
}
