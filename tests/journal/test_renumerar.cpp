// Renumbering of entries (frmRenumerarAsientos) and of treasury vouchers
// (frmRenumerarComprobantes).
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "frmBuscar.h"
#include "frmBuscarAsientos.h"
#include "frmRenumerarAsientos.h"
#include "frmRenumerarComprobantes.h"
#include "numeracion.h"
#include "prueba_fin_ejercicio.h"
#include "renumeracion.h"

// Moves blocks of numbers and checks that dependent rows follow them, while a refused or cancelled
// move leaves the database as it was. This fixture stores entries whose amounts and party name
// spell out their first number, so a moved row still tells where it came from. The tests call the
// renumbering logic directly or drive its windows, and where a window asks for confirmation the
// answer is queued before the process starts. Refusals are proved by comparing database dumps
// taken before and after. The voucher fixture further down builds on this one and replaces the
// treasury tables.
class RenumerarPrueba : public FinEjercicioPrueba {
  protected:
    // A balanced entry with its occasional party.
    void Asiento(long long n) {
        Cabecera(*db, n);
        // The amount is the entry's own number: entry 10 gets P(10), stored as 100000, on both
        // sides. After a move the amounts therefore identify the original entry.
        Renglon(*db, n, "1101", P(n), 0);
        Renglon(*db, n, "4101", 0, P(n));
        // The name keeps the first number too: entry 10 moved to 50 must still show "Parte 10".
        db->Ejecutar("INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (?, '20-1-3', ?)",
                     {n, QStringLiteral("Parte %1").arg(n)});
    }
    QStringList Numeros() { return Filas(*db, "SELECT Asiento FROM AsiCabeza ORDER BY Asiento"); }
    // Each entry with its lines' amounts and its party.
    QStringList Entradas() {
        // Lines and party are looked up by the header's current number, so anything left behind
        // under the old number drops out of the result. One side of each line is 0, so Debe +
        // Haber is its amount. Both lines carry the same amount, so the order in which
        // group_concat joins them does not matter.
        return Filas(*db,
                     "SELECT c.Asiento, (SELECT group_concat(Debe + Haber) FROM AsiReng r WHERE "
                     "r.Asiento = c.Asiento), (SELECT Nombre FROM Ocasionales o WHERE o.Asiento "
                     "= c.Asiento) FROM AsiCabeza c ORDER BY c.Asiento");
    }
    std::unique_ptr<frmRenumerarAsientos> Ventana() {
        auto v = std::make_unique<frmRenumerarAsientos>();
        Mostrar(v.get());
        return v;
    }
    // Goes through real key events, because the tests also check what the field does on Return:
    // padding to seven digits and passing the focus on. The old text is cleared first, or the
    // typed digits would be added to it.
    static void Escribir(QLineEdit* campo, const QString& texto) {
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
};

// The whole block shifts by the same distance, here 50 - 10 = 40: 10, 11 and 13 become 50, 51 and
// 53. The hole at 12 survives as a hole at 52, and 30 lies outside the block and stays.
TEST_F(RenumerarPrueba, MueveElBloqueConSusHuecosRenglonesYPartes) {
    for (long long n : {10, 11, 13, 30}) Asiento(n);
    auto v = Ventana();
    EXPECT_EQ(v->windowTitle(), "Renumerar asientos - Acme SA  [2025]");
    Escribir(v->med[0], "10");
    EXPECT_EQ(v->med[0]->text(), "0000010");
    EXPECT_EQ(QApplication::focusWidget(), v->med[1]);
    Escribir(v->med[1], "13");
    Escribir(v->med[2], "50");
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);
    // The status line follows the focus. This is its text while the accept button has it; the
    // new-start field shows another one.
    EXPECT_EQ(v->Estado->text(), "Comenzar con el proceso");
    // The answer has to be queued before the key press, since the question comes up while the
    // click is still being handled.
    mensajes->Responder(Respuesta::Si);
    QTest::keyClick(v->cmdBotones[0], Qt::Key_Space);
    EXPECT_EQ(Mostrados(), (QStringList{kMsgComienzaRenumeracion, kMsgProcesoFinalizado}));
    EXPECT_EQ(Entradas(), (QStringList{"30|300000,300000|Parte 30", "50|100000,100000|Parte 10",
                                       "51|110000,110000|Parte 11", "53|130000,130000|Parte 13"}));
    EXPECT_TRUE(v->Agrega->isEnabled());
    // Entradas() starts from the headers, so it would not reveal lines still stored under the old
    // numbers. This count does.
    EXPECT_EQ(db->Valor("SELECT count(*) FROM AsiReng WHERE Asiento IN (10, 11, 13)").toInt(), 0);
}

// The logic is tested twice per case: the check alone must say no, and the move must refuse by
// itself when called without a prior check.
TEST_F(RenumerarPrueba, DestinosOcupadosOReservadosSeRechazanSinMoverNada) {
    for (long long n : {10, 12, 15, 16, 20}) Asiento(n);
    // Lines taken over without a header hold their number too.
    Renglon(*db, 70, "1101", P(1), 0);
    struct Caso {
        RangoRenumeracion rango;
        const char* motivo;
    };
    // Each case is desde, hasta, nuevo. In the first, 10 would land on 15, which is taken even
    // though 15 belongs to the block. In the second, the targets run from 69 to 71 and 70 is
    // refused although the block has no entry 11 to put there. In the third, 12 would land on
    // 9999998, and in the fourth 10 would land on 1.
    const Caso casos[] = {
        {{10, 20, 15}, "15 a 20 en uso, también por el propio bloque"},
        {{10, 12, 69}, "renglones sin cabecera en 70"},
        {{10, 12, 9999996}, "9999998 es el asiento de ajuste"},
        {{10, 12, 1}, "1 es el asiento de apertura"},
    };
    const QString antes = Volcado(*db);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo);
        EXPECT_FALSE(ControlarRangoLibre(*db, c.rango));
        EXPECT_EQ(RenumerarAsientos(*db, c.rango), ResultadoRenumeracion::Ocupado);
        EXPECT_EQ(Volcado(*db), antes);
    }
    auto v = Ventana();
    v->med[0]->setText("10");
    v->med[1]->setText("20");
    v->med[2]->setText("15");
    v->Aceptar();
    // Only the refusal is shown: the range is checked before the user is asked to confirm, so no
    // answer is queued here.
    EXPECT_EQ(Mostrados(), QStringList{kMsgRangoOcupado});
    EXPECT_EQ(v->Estado->text(), "");
    EXPECT_EQ(Volcado(*db), antes);
}

// A range whose end lies below its start is an empty block, not an error. The window still asks
// and still reports the end of the process, but the dump is unchanged.
TEST_F(RenumerarPrueba, HastaMenorQueDesdeTerminaSinMover) {
    for (long long n : {10, 11}) Asiento(n);
    const QString antes = Volcado(*db);
    auto v = Ventana();
    v->med[0]->setText("11");
    v->med[1]->setText("10");
    v->med[2]->setText("40");
    mensajes->Responder(Respuesta::Si);
    v->Aceptar();
    EXPECT_EQ(Mostrados(), (QStringList{kMsgComienzaRenumeracion, kMsgProcesoFinalizado}));
    EXPECT_EQ(Volcado(*db), antes);
}

TEST_F(RenumerarPrueba, LosAsientosReservadosNoSeMueven) {
    // Opening entry 1, entries 2 and 3, adjustment 9999998 and closing 9999999.
    for (long long n : {1, 2, 3, 9999995, 9999998, 9999999}) Asiento(n);
    // The shift is 99: 2 and 3 become 101 and 102. Entry 1 lies in the block but is reserved, so
    // it stays and leaves no entry at 100.
    ASSERT_EQ(RenumerarAsientos(*db, {1, 3, 100}), ResultadoRenumeracion::Hecho);
    EXPECT_EQ(Numeros(), (QStringList{"1", "101", "102", "9999995", "9999998", "9999999"}));
    // The targets of the reserved entries of the block are no targets: 28 and 29 stay free.
    ASSERT_EQ(RenumerarAsientos(*db, {9999990, 9999999, 20}), ResultadoRenumeracion::Hecho);
    // Here the start 9999990 maps to 20, so 9999995 becomes 25. The two reserved entries at the
    // end keep their numbers.
    EXPECT_EQ(Numeros(), (QStringList{"1", "25", "101", "102", "9999998", "9999999"}));
    // The party of a reserved entry must stay with it as well, not just the header.
    EXPECT_EQ(db->Valor("SELECT Nombre FROM Ocasionales WHERE Asiento = 9999999").toString(),
              "Parte 9999999");
}

// The counter is treated in two ways, chosen by gProximoAsientoSiguiente. The same entries are
// moved several times in a row, so each step starts from the numbers the previous one left.
TEST_F(RenumerarPrueba, ElContadorDeAsientos) {
    for (long long n : {10, 11, 12}) Asiento(n);
    // "Ultimo": the highest number in use.
    gProximoAsientoSiguiente = false;
    FijarContador(*db, Contador::Asiento, 12);
    ASSERT_EQ(RenumerarAsientos(*db, {10, 12, 40}), ResultadoRenumeracion::Hecho);
    EXPECT_EQ(LeerContador(*db, Contador::Asiento), 42);
    // Moving down must lower the counter too: with 40 to 42 moved to 20 to 22, the highest number
    // in use is 22, not 42.
    ASSERT_EQ(RenumerarAsientos(*db, {40, 42, 20}), ResultadoRenumeracion::Hecho);
    EXPECT_EQ(LeerContador(*db, Contador::Asiento), 22);
    // "Siguiente": the last number given follows its entry, a counter elsewhere stays.
    gProximoAsientoSiguiente = true;
    // 21 is in the middle of the block, so the result shows that the counter follows entry 21 to
    // 61 and does not jump to the block's end at 62.
    FijarContador(*db, Contador::Asiento, 21);
    ASSERT_EQ(RenumerarAsientos(*db, {20, 22, 60}), ResultadoRenumeracion::Hecho);
    EXPECT_EQ(LeerContador(*db, Contador::Asiento), 61);
    // The counter stands at 61 and only entry 60 moves, so it keeps its value although 90 is now
    // the highest number.
    ASSERT_EQ(RenumerarAsientos(*db, {60, 60, 90}), ResultadoRenumeracion::Hecho);
    EXPECT_EQ(LeerContador(*db, Contador::Asiento), 61);
}

// While the file is busy the move waits, and cancelling that wait gives its own result, distinct
// from a refusal. The dump shows that no part of the move was left behind.
TEST_F(RenumerarPrueba, UnaEsperaCanceladaNoMueveNada) {
    for (long long n : {10, 11}) Asiento(n);
    const QString antes = Volcado(*db);
    ConArchivoOcupado(rutaActual, Respuesta::Cancelar, [&] {
        EXPECT_EQ(RenumerarAsientos(*db, {10, 11, 40}), ResultadoRenumeracion::Cancelado);
    });
    EXPECT_EQ(Volcado(*db), antes);
}

TEST_F(RenumerarPrueba, TeclasDeLosCampos) {
    for (long long n : {10, 11}) Asiento(n);
    auto v = Ventana();
    // The new start keeps the focus while it reads 0.
    v->med[2]->setFocus();
    EXPECT_EQ(v->Estado->text(), "Ingresar desde / hasta");
    QTest::keyClick(v->med[2], Qt::Key_Tab);
    // Pending events are processed before the focus is read, so a focus change that was only
    // queued counts as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), v->med[2]);
    QTest::keyClick(v->med[2], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->med[2]);
    QTest::keyClicks(v->med[2], "7");
    QTest::keyClick(v->med[2], Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), v->med[2]);
    EXPECT_EQ(v->Rango().nuevo, 7);

    // F1 in the first field: the entry lookup, its answer with seven digits.
    v->med[0]->setFocus();
    // The lookup is modal, so the key press below does not return until it closes. The timer is
    // set beforehand and fires inside the dialog's own event loop, where it can pick a row.
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscarAsientos*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        QTest::keyClick(b->grdGrilla, Qt::Key_End);
        b->Elegir();
    });
    QTest::keyClick(v->med[0], Qt::Key_F1);
    EXPECT_EQ(v->med[0]->text(), "0000011");

    // Esc on a button goes back to the first field; in a field it closes the window.
    Reactivar(v.get());
    v->cmdBotones[1]->setFocus();
    QTest::keyClick(v->cmdBotones[1], Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), v->med[0]);
    QTest::keyClick(v->med[0], Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
    EXPECT_TRUE(Mostrados().isEmpty());
}

// ---- Vouchers

class RenumerarComprobantesPrueba : public RenumerarPrueba {
  protected:
    // The base setup comes first because the statements below already use db. The data is chosen
    // so that numbers clash: collection 5 and payment 5 differ only in TOper, and current account
    // and cash share TOper 0.
    void SetUp() override {
        RenumerarPrueba::SetUp();
        // Tables of the shape older files have, in place of the template's.
        db->EjecutarScript(R"SQL(
            DROP TABLE IF EXISTS FonCabeza;
            DROP TABLE IF EXISTS FonFinan;
            DROP TABLE IF EXISTS FonContado;
            DROP TABLE IF EXISTS FonMovCon;
            CREATE TABLE FonCabeza (TOper INTEGER, NumRec INTEGER, Asiento INTEGER, Detalle TEXT,
                                    PRIMARY KEY (TOper, NumRec));
            CREATE TABLE FonFinan (NumFin INTEGER PRIMARY KEY, Asiento INTEGER, TOper INTEGER,
                                   NumRec INTEGER, Origen INTEGER, Monto INTEGER);
            CREATE TABLE FonContado (TOper INTEGER, NumRec INTEGER, Fecha TEXT,
                                     PRIMARY KEY (TOper, NumRec));
            CREATE TABLE FonMovCon (TOper INTEGER, NumRec INTEGER, Asiento INTEGER, Detalle TEXT);
        )SQL");
        // Collections 5 and 6 and payment 5 on current account, with their entries.
        for (long long n : {40, 41, 42}) Cabecera(*db, n);
        db->Ejecutar("UPDATE AsiCabeza SET NComp = 5 WHERE Asiento IN (40, 42)");
        // Entry 41 belongs to collection 6 but quotes 99, so a move of collection 6 must leave its
        // NComp alone.
        db->Ejecutar("UPDATE AsiCabeza SET NComp = 99 WHERE Asiento = 41");
        db->Ejecutar(
            "INSERT INTO FonCabeza VALUES (0, 5, 40, 'Cobro cinco'), (0, 6, 41, 'Cobro seis'), "
            "(1, 5, 42, 'Pago cinco')");
        // Cash collection 154 with two lines, each with its entry.
        Cabecera(*db, 60, "2025-05-02", QVariant(), "RC", 0, 0, "000154-Venta de contado");
        // Entry 61 has no number at the start of its detail, so it shows that free text is not
        // rewritten.
        Cabecera(*db, 61, "2025-05-02", QVariant(), "RC", 0, 0, "Otro texto");
        db->Ejecutar("INSERT INTO FonContado VALUES (0, 154, '2025-05-02')");
        db->Ejecutar("INSERT INTO FonMovCon VALUES (0, 154, 60, 'Linea'), (0, 154, 61, 'Otra')");
        // NumFin is left out, so SQLite numbers the rows 1, 2 and 3 in this order. The first and
        // third both name operation 0, number 5, and differ in Origen: 0 goes with the current
        // account, 1 with cash. Only that column tells which of them a move may touch.
        db->Ejecutar(
            "INSERT INTO FonFinan (Asiento, TOper, NumRec, Origen, Monto) VALUES (40, 0, 5, 0, "
            "1), (60, 0, 154, 1, 2), (40, 0, 5, 1, 3)");
    }
    // Esc gives the kind list back; another kind is chosen and the focus goes to the range.
    static void VolverAlTipo(frmRenumerarComprobantes& v, int indice) {
        v.med[1]->setFocus();
        QTest::keyClick(v.med[1], Qt::Key_Escape);
        v.cboTipo->setCurrentIndex(indice);
        v.med[1]->setFocus();
    }
    std::unique_ptr<frmRenumerarComprobantes> VentanaComprobantes() {
        auto v = std::make_unique<frmRenumerarComprobantes>();
        Mostrar(v.get());
        return v;
    }
};

TEST_F(RenumerarComprobantesPrueba, CobrosDeCuentaCorrienteConSusImputacionesYAsientos) {
    auto v = VentanaComprobantes();
    EXPECT_EQ(v->windowTitle(), "Renumerar Comprobantes - Acme SA  [2025]");
    EXPECT_EQ(v->cboTipo->count(), 6);
    // The fourth item is a line of dashes that separates the kinds. It takes up index 3, so cash
    // collections are at index 4.
    EXPECT_EQ(v->cboTipo->itemText(3), QString(30, '-'));
    v->cboTipo->setFocus();
    v->cboTipo->setCurrentIndex(0);
    QTest::keyClick(v->cboTipo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->med[0]);
    // The kind is locked once the range is being entered, so the numbers cannot end up applied to
    // another kind.
    EXPECT_FALSE(v->cboTipo->isEnabled());
    Escribir(v->med[0], "5");
    Escribir(v->med[1], "6");
    Escribir(v->med[2], "20");
    mensajes->Responder(Respuesta::Si);
    v->Aceptar();
    EXPECT_EQ(Mostrados(), (QStringList{"¿Comenzar con el proceso?", kMsgProcesoFinalizado}));
    // 5 and 6 become 20 and 21 with their entries unchanged. Payment 5 has the same number but
    // TOper 1, so it stays.
    EXPECT_EQ(Filas(*db, "SELECT TOper, NumRec, Asiento FROM FonCabeza ORDER BY TOper, NumRec"),
              (QStringList{"0|20|40", "0|21|41", "1|5|42"}));
    // The entry's voucher number follows only where it quoted the receipt.
    EXPECT_EQ(Filas(*db,
                    "SELECT Asiento, NComp FROM AsiCabeza WHERE Asiento IN (40, 41, 42) "
                    "ORDER BY Asiento"),
              (QStringList{"40|20", "41|99", "42|5"}));
    // Only the first row moves to 20. The third also reads 5, but its Origen is 1, so it belongs
    // to cash.
    EXPECT_EQ(Filas(*db, "SELECT NumRec, Origen FROM FonFinan ORDER BY NumFin"),
              (QStringList{"20|0", "154|1", "5|1"}));
    EXPECT_EQ(LeerContador(*db, Contador::CobroCtaCte), 21);

    // Esc in a field clears them and gives the kind back.
    v->med[0]->setFocus();
    QTest::keyClick(v->med[0], Qt::Key_Escape);
    EXPECT_TRUE(v->cboTipo->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), v->cboTipo);
    EXPECT_EQ(v->med[0]->text(), "");
    EXPECT_EQ(v->med[2]->text(), "");
}

TEST_F(RenumerarComprobantesPrueba, ElControlComparaOperacionYNumero) {
    const ClaseComprobante cobros = *ClaseComprobanteDeIndice(0);
    const ClaseComprobante pagos = *ClaseComprobanteDeIndice(1);
    // Collection 5 may not become 6, but payment 5 may: no payment holds 6.
    EXPECT_FALSE(ControlarRangoLibreComprobantes(*db, cobros, {5, 5, 6}));
    EXPECT_TRUE(ControlarRangoLibreComprobantes(*db, pagos, {5, 5, 6}));
    const QString antes = Volcado(*db);
    EXPECT_EQ(RenumerarComprobantes(*db, cobros, {5, 5, 6}), ResultadoRenumeracion::Ocupado);
    EXPECT_EQ(Volcado(*db), antes);
    EXPECT_EQ(RenumerarComprobantes(*db, pagos, {5, 5, 6}), ResultadoRenumeracion::Hecho);
    EXPECT_EQ(Filas(*db, "SELECT TOper, NumRec FROM FonCabeza ORDER BY TOper, NumRec"),
              (QStringList{"0|5", "0|6", "1|6"}));
    // Entries 42 and 40 both quoted 5. Only 42 belongs to the payment that moved, so 40 keeps its
    // 5.
    EXPECT_EQ(db->Valor("SELECT NComp FROM AsiCabeza WHERE Asiento = 42").toInt(), 6);
    EXPECT_EQ(db->Valor("SELECT NComp FROM AsiCabeza WHERE Asiento = 40").toInt(), 5);
    // The separator is no kind.
    EXPECT_FALSE(ClaseComprobanteDeIndice(3).has_value());
    EXPECT_FALSE(ClaseComprobanteDeIndice(-1).has_value());
}

TEST_F(RenumerarComprobantesPrueba, CobrosDeContadoConSusRenglonesYElNumeroEnElDetalle) {
    const ClaseComprobante contado = *ClaseComprobanteDeIndice(4);
    // tOper is 0 for these as for collections on current account, so the contado flag is what
    // tells the two kinds apart.
    EXPECT_TRUE(contado.contado);
    EXPECT_EQ(contado.tOper, 0);
    ASSERT_EQ(RenumerarComprobantes(*db, contado, {154, 154, 300}), ResultadoRenumeracion::Hecho);
    EXPECT_EQ(Filas(*db, "SELECT NumRec FROM FonContado"), QStringList{"300"});
    EXPECT_EQ(Filas(*db, "SELECT NumRec, Asiento FROM FonMovCon ORDER BY rowid"),
              (QStringList{"300|60", "300|61"}));
    // The number at the start of the detail is rewritten with six digits, 000154 to 000300, and
    // the rest of the text is kept.
    EXPECT_EQ(Filas(*db,
                    "SELECT Detalle FROM AsiCabeza WHERE Asiento IN (60, 61) ORDER BY "
                    "Asiento"),
              (QStringList{"000300-Venta de contado", "Otro texto"}));
    EXPECT_EQ(Filas(*db, "SELECT NumRec, Origen FROM FonFinan ORDER BY NumFin"),
              (QStringList{"5|0", "300|1", "5|1"}));
    // Cash collections have a counter of their own, separate from Contador::CobroCtaCte.
    EXPECT_EQ(LeerContador(*db, Contador::CobroContado), 300);
    EXPECT_EQ(Filas(*db, "SELECT NumRec FROM FonCabeza WHERE TOper = 0 ORDER BY NumRec"),
              (QStringList{"5", "6"}));
}

TEST_F(RenumerarComprobantesPrueba, SinTipoSePideElTipoYSinTablasNoHayNadaQueMover) {
    auto v = VentanaComprobantes();
    v->med[0]->setFocus();
    QTest::keyClick(v->med[0], Qt::Key_F1);
    EXPECT_EQ(Mostrados(), QStringList{"Ingresar el tipo de operación"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(QApplication::focusWidget(), v->cboTipo);
    // Index 3 is the separator: choosing it counts as having chosen no kind.
    v->cboTipo->setCurrentIndex(3);
    // The earlier message is dropped so that the next comparison sees only what Aceptar() shows.
    mensajes->mostrados.clear();
    v->Aceptar();
    EXPECT_EQ(Mostrados(), QStringList{"Ingresar el tipo de operación"});

    // A file may lack the treasury tables. The check then finds the targets free, even for a block
    // that starts on itself, the lookup has no query, and the move ends as done.
    db->EjecutarScript("DROP TABLE FonCabeza; DROP TABLE FonFinan;");
    const ClaseComprobante cobros = *ClaseComprobanteDeIndice(0);
    EXPECT_TRUE(ControlarRangoLibreComprobantes(*db, cobros, {1, 900, 1}));
    EXPECT_EQ(SqlBuscarComprobantes(*db, cobros), "");
    const QString antes = Volcado(*db);
    EXPECT_EQ(RenumerarComprobantes(*db, cobros, {1, 900, 1000}), ResultadoRenumeracion::Hecho);
    // Receipt 5 was within 1 to 900, but without FonCabeza nothing links entry 40 to it, so its
    // NComp stays.
    EXPECT_EQ(Filas(*db, "SELECT Asiento, NComp FROM AsiCabeza WHERE Asiento = 40"),
              QStringList{"40|5"});
}

TEST_F(RenumerarComprobantesPrueba, F1BuscaLosComprobantesDelTipo) {
    auto v = VentanaComprobantes();
    v->cboTipo->setCurrentIndex(1);  // payments on current account: only 5
    v->med[0]->setFocus();
    QStringList vistos;
    QTimer::singleShot(0, [&] {
        auto* b = qobject_cast<frmBuscar*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        for (int i = 0; i < b->grdGrilla->rowCount(); ++i)
            vistos << b->grdGrilla->item(i, 0)->text() + "|" + b->grdGrilla->item(i, 1)->text();
        b->Elegir();
    });
    QTest::keyClick(v->med[0], Qt::Key_F1);
    // The whole list is compared, so collection 5 and the cash voucher must not appear among the
    // payments.
    EXPECT_EQ(vistos, QStringList{"5|Pago cinco"});
    EXPECT_EQ(v->med[0]->text(), "0000005");
    // Cash collections show the detail of their first line.
    Reactivar(v.get());
    VolverAlTipo(*v, 4);
    vistos.clear();
    QTimer::singleShot(0, [&] {
        auto* b = qobject_cast<frmBuscar*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        for (int i = 0; i < b->grdGrilla->rowCount(); ++i)
            vistos << b->grdGrilla->item(i, 0)->text() + "|" + b->grdGrilla->item(i, 1)->text();
        // Closing the lookup with Esc must leave the field as it was, which is empty here.
        QTest::keyClick(b, Qt::Key_Escape);
    });
    QTest::keyClick(v->med[1], Qt::Key_F1);
    // Voucher 154 has two lines, "Linea" and "Otra", yet it is listed once.
    EXPECT_EQ(vistos, QStringList{"154|Linea"});
    EXPECT_EQ(v->med[1]->text(), "");
    EXPECT_TRUE(Mostrados().isEmpty());
}

// Receipt numbers have six digits (the cash vouchers' entries quote them so): a block that
// would pass 999999 is refused, in the logic and in the window, and nothing moves.
TEST_F(RenumerarComprobantesPrueba, MasAllaDeSeisCifrasSeRechaza) {
    const ClaseComprobante contado = *ClaseComprobanteDeIndice(4);
    const QString antes = Volcado(*db);
    EXPECT_EQ(RenumerarComprobantes(*db, contado, {154, 154, 1000000}),
              ResultadoRenumeracion::FueraDeRango);
    // The limit is checked on the ends of the range, not on the receipts found: 155 would become
    // 1000000, and that is enough to refuse although there is no receipt 155.
    EXPECT_EQ(RenumerarComprobantes(*db, contado, {154, 155, 999999}),
              ResultadoRenumeracion::FueraDeRango);
    EXPECT_EQ(Volcado(*db), antes);
    auto v = VentanaComprobantes();
    v->cboTipo->setFocus();
    v->cboTipo->setCurrentIndex(4);
    QTest::keyClick(v->cboTipo, Qt::Key_Return);
    Escribir(v->med[0], "154");
    Escribir(v->med[1], "154");
    Escribir(v->med[2], "1000000");
    v->Aceptar();
    // No question comes before this message, so the range is rejected before the user is asked to
    // confirm.
    EXPECT_EQ(Mostrados(), QStringList{"No se puede realizar la renumeración: los comprobantes "
                                       "pasarían del número 999999"});
    EXPECT_EQ(Volcado(*db), antes);
    // The last number that fits is taken.
    EXPECT_EQ(RenumerarComprobantes(*db, contado, {154, 154, 999999}),
              ResultadoRenumeracion::Hecho);
    EXPECT_EQ(Filas(*db, "SELECT Detalle FROM AsiCabeza WHERE Asiento = 60"),
              QStringList{"999999-Venta de contado"});
}

// The check and the move tell each number as they reach it.
TEST_F(RenumerarPrueba, CadaNumeroSeMuestraAlControlarloYAlMoverlo) {
    for (long long n : {10, 11, 13}) Asiento(n);
    QStringList vistos;
    const AvanceRenumeracion avance = [&](long long n, long long t) {
        vistos << QStringLiteral("%1 --> %2").arg(n).arg(t);
    };
    EXPECT_TRUE(ControlarRangoLibre(*db, {10, 13, 50}, avance));
    // The callback gets the old and the new number of existing entries only: 12 is a hole, so "12
    // --> 52" does not appear. The check and the move report the same list in ascending order.
    EXPECT_EQ(vistos, (QStringList{"10 --> 50", "11 --> 51", "13 --> 53"}));
    vistos.clear();
    EXPECT_EQ(RenumerarAsientos(*db, {10, 13, 50}, avance), ResultadoRenumeracion::Hecho);
    EXPECT_EQ(vistos, (QStringList{"10 --> 50", "11 --> 51", "13 --> 53"}));
    EXPECT_EQ(Numeros(), (QStringList{"50", "51", "53"}));
    // Entries past seven digits are refused.
    EXPECT_EQ(RenumerarAsientos(*db, {50, 53, 9999998}), ResultadoRenumeracion::FueraDeRango);
    EXPECT_EQ(Numeros(), (QStringList{"50", "51", "53"}));

    // The window shows them in its status line, each number in turn.
    auto v = Ventana();
    QStringList estados;
    // The label keeps only its latest text, so the texts are collected as they pass, and the
    // filter has to be in place before the process starts.
    v->Estado->installEventFilter(new FiltroTexto(v->Estado, estados));
    Escribir(v->med[0], "50");
    Escribir(v->med[1], "53");
    Escribir(v->med[2], "70");
    mensajes->Responder(Respuesta::Si);
    QTest::keyClick(v->cmdBotones[0], Qt::Key_Space);
    // The list is searched rather than compared as a whole, because the prompts shown as the focus
    // moves pass through the same label.
    for (const char* t : {"Controlando asiento 50 --> 70", "Controlando asiento 51 --> 71",
                          "Controlando asiento 53 --> 73", "Renumerando asiento 50 --> 70",
                          "Renumerando asiento 51 --> 71", "Renumerando asiento 53 --> 73"})
        EXPECT_TRUE(estados.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(Numeros(), (QStringList{"70", "71", "73"}));
}
