// Saved cash vouchers opened and saved again: lines and allocations as older data stores them
// (no entry: 0 or Null), and lines removed with F5 before the save. The stored rows of the
// voucher's tables are read back after each save.
#include <QApplication>
#include <QPushButton>

#include "grilla_finanzas.h"
#include "lectura.h"
#include "prueba_contado.h"

namespace {

class ReabiertoContado : public ContadoPrueba {
  protected:
    // Every row of the tables a save writes, table by table.
    QStringList Foto() {
        QStringList r;
        const char* consultas[] = {
            "SELECT 'FonContado', * FROM FonContado ORDER BY TOper, NumRec",
            "SELECT 'FonMovCon', * FROM FonMovCon ORDER BY rowid",
            "SELECT 'FonFinan', * FROM FonFinan ORDER BY NumFin",
            "SELECT 'AsiCabeza', * FROM AsiCabeza ORDER BY Asiento",
            "SELECT 'AsiReng', * FROM AsiReng ORDER BY Asiento, rowid",
            "SELECT 'Ocasionales', * FROM Ocasionales ORDER BY Asiento",
            "SELECT 'Numeros', * FROM Numeros",
        };
        for (const char* sql : consultas) r << FilasConsulta(*db, QString::fromLatin1(sql));
        return r;
    }
    // A collection line of 100,00 as older data stores it, with that entry (0 or Null); the
    // voucher's header when it has none.
    void LineaGuardada(long long numRec, const QVariant& asiento) {
        db->Ejecutar(
            "INSERT OR IGNORE INTO FonContado (TOper, NumRec, Fecha, FComp, CuentaDisp) VALUES "
            "(0, ?, '2025-06-10', '2025-06-10', '1101')",
            {numRec});
        db->Ejecutar(
            "INSERT INTO FonMovCon (TOper, NumRec, Asiento, Fecha, dd, CuentaDisp, CuentaGto, "
            "LComp, BComp, NComp, Camp, Grav, NE, NoGravEx, IVA, Total, RP, RetPer, Alicuota, "
            "Detalle, CuentaCon, NombreCon, NumDoc, Cheque, Carga) VALUES (0, ?, ?, '2025-06-10', "
            "'2025-06-10', '1101', '4101', '', 0, 0, '', ?, '', 0, 0, ?, '', 0, 0, 'Cobro "
            "anterior', '3101', 'Cliente Uno', '30-11111111-1', '', '2025-01-15')",
            {numRec, asiento, P(100), P(100)});
    }
    // Opens the saved voucher in the logic and saves it (F2, no print).
    void AbrirYGrabar(long long numRec) {
        ed.reset();
        ASSERT_EQ(Abrir(kContadoCobro, QString::number(numRec)),
                  EditorContado::Confirmacion::Modificar);
        mensajes->mostrados.clear();
        ASSERT_TRUE(Grabar()) << Mostrados().join('\n').toStdString();
    }
    QStringList Movimientos(long long numRec) {
        return FilasConsulta(*db,
                             "SELECT Asiento, Total, Carga FROM FonMovCon WHERE TOper = 0 AND "
                             "NumRec = ? ORDER BY rowid",
                             {numRec});
    }

    // ---- The window

    // A new collection 000042 dated 10/06/2025 on the cash account 1101 for customer 3101.
    void NuevoCobroEnVentana() {
        AbrirVentana();
        Operacion(kContadoCobro);
        Numero("42");
        ASSERT_EQ(w->Cabecera().modo, kModoContadoAgregar) << Mostrados().join('\n').toStdString();
        w->Med[1]->setText("10/06/2025");
        w->Med[3]->setText("10/06/2025");
        w->Text[0]->setText("1101");
        w->Text[1]->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(w->Text[1], "3101");
        w->grdGrilla1->setFocus(Qt::TabFocusReason);
    }
    // A line typed in the grid: account and non-taxed amount, completed by Enter in its last
    // column.
    void LineaEnGrilla(int fila, const QString& cuenta, const QString& importe) {
        Celda(fila, GrillaContado::kCuentaGto, cuenta);
        Celda(fila, GrillaContado::kNoGravado, importe);
        Celda(fila, GrillaContado::kRetPer, "");
    }
    // F8 on a line of the grid; in the allocation window the centre, the financial account
    // and the amount are typed, then F2 closes it.
    void AsignarEnVentana(int fila, const QString& centro, const QString& fin,
                          const QString& importe) {
        bool tipeado = false;
        std::function<void()> tipear = [&] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d) {
                QTimer::singleShot(10, tipear);
                return;
            }
            auto* grilla = d->findChild<GrillaFinanzas*>();
            ASSERT_NE(grilla, nullptr);
            filasAlAbrir = grilla->CantidadFilas();
            for (const QString& t : {centro, fin, importe}) {
                QTest::keyClicks(grilla, t);
                QTest::keyClick(grilla, Qt::Key_Return);
            }
            QTest::keyClick(grilla, Qt::Key_F2);
            tipeado = true;
        };
        QTimer::singleShot(0, tipear);
        w->grdGrilla1->setFocus(Qt::OtherFocusReason);
        w->grdGrilla1->IrA(fila, GrillaContado::kNoGravado);
        QTest::keyClick(w->grdGrilla1, Qt::Key_F8);
        ASSERT_TRUE(tipeado);
    }
    int filasAlAbrir = -1;  // rows the last allocation window showed when it opened

    // F2 in the window, the print question answered No.
    void GrabarVentana() {
        mensajes->Responder(Respuesta::No);
        w->grdGrilla1->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w->grdGrilla1, Qt::Key_F2);
    }
};

// An allocation of the voucher that names no entry of its lines (0 when the take-over found
// none, Null, or an entry of no line) is kept by every later save, as loaded; the line's own
// allocation too.
TEST_F(ReabiertoContado, UnaAsignacionQueNoNombraElAsientoDeUnaLineaSeConserva) {
    const auto a = Guardado(kContadoCobro, "120", {Linea("4101", "100")});
    ASSERT_EQ(a.size(), 1u);
    const QString valores = QStringLiteral(
        "(1, %1, '2025-06-10', '2025-06-10', 0, 120, '%2', '%3', '0', %4, '1101', '2025-01-15')");
    db->Ejecutar(
        QStringLiteral("INSERT INTO FonFinan (Origen, Asiento, Fecha, FComp, TOper, NumRec, "
                       "CenCos, CuentaFin, Moneda, Monto, CuentaDisp, Carga) VALUES ") +
        QStringList{valores.arg("0", "101", "A01").arg(P(40)),
                    valores.arg("NULL", "102", "B01").arg(P(25)),
                    valores.arg("9000", "101", "B01").arg(P(5)),
                    valores.arg(QString::number(a[0]), "102", "A01").arg(P(30))}
            .join(", "));
    const QStringList antes = FilasConsulta(*db, "SELECT * FROM FonFinan ORDER BY NumFin");
    ASSERT_EQ(antes.size(), 4);
    AbrirYGrabar(120);
    EXPECT_EQ(FilasConsulta(*db, "SELECT * FROM FonFinan ORDER BY NumFin"), antes);
    const QStringList foto = Foto();
    AbrirYGrabar(120);
    EXPECT_EQ(Foto(), foto);
}

// A stored line whose entry is 0 or Null is posted once: a new entry, and its own row takes
// the number (its Carga kept); a second save of the unchanged voucher changes nothing.
TEST_F(ReabiertoContado, UnaLineaGuardadaSinAsientoSeAsientaUnaSolaVez) {
    const std::pair<long long, QVariant> casos[] = {{77, 0}, {78, QVariant()}};
    long long esperado = 501;
    for (const auto& [numRec, asiento] : casos) {
        SCOPED_TRACE(numRec);
        LineaGuardada(numRec, asiento);
        AbrirYGrabar(numRec);
        EXPECT_EQ(Movimientos(numRec),
                  QStringList{QStringLiteral("%1|%2|2025-01-15").arg(esperado).arg(P(100))});
        EXPECT_EQ(Renglones(esperado), (QStringList{"1101 D 100,00", "4101 H 100,00"}));
        EXPECT_EQ(Cuenta("SELECT SUM(Debe) FROM AsiReng WHERE Cuenta = '1101'"),
                  P(100) * (esperado - 500));
        EXPECT_EQ(Cuenta("SELECT ASIENTO FROM Numeros"), esperado);
        const QStringList foto = Foto();
        AbrirYGrabar(numRec);
        EXPECT_EQ(Foto(), foto);
        ++esperado;
    }
}

// Two workstations open a voucher whose stored line has no entry (0 or Null). A saves it: the
// line is posted once. B then saves its copy as loaded, or with the line marked "X", or after
// A deleted the line: refused, nothing written, and B shows the voucher as it is stored now, so
// that B's next save changes nothing either.
TEST_F(ReabiertoContado, LaCopiaViejaDeOtroPuestoNoAsientaDosVecesUnaLineaSinAsiento) {
    struct Caso {
        long long numRec;
        QVariant asiento;
        bool marcarEnB;
        bool borrarEnA;
    };
    const Caso casos[] = {{77, 0, false, false},
                          {78, QVariant(), false, false},
                          {79, 0, true, false},
                          {80, QVariant(), false, true}};
    const QString temporal = CarpetaPrograma() + "/Temporal/OtroPuesto.db";
    BaseDatos::Crear(temporal, QString());
    auto otra = BaseDatos::Abrir(ruta, kClavePrueba);
    otra->AdjuntarTrabajo(temporal, "temporal");
    long long siguiente = 501;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.numRec);
        const QString numero = QString::number(k.numRec);
        if (k.borrarEnA) Guardado(kContadoCobro, numero, {Linea("4102", "50")});
        ed.reset();
        LineaGuardada(k.numRec, k.asiento);
        const long long propio = k.borrarEnA ? siguiente++ : 0;

        EditorContado b(otra);
        b.hoy = [] { return kHoyContado; };
        b.mostrarGenerados = [](const QStringList&) {};
        ASSERT_TRUE(b.ElegirOperacion(kContadoCobro));
        b.cabecera.numero = numero;
        ASSERT_EQ(b.ConfirmarNumero(), EditorContado::Confirmacion::Modificar);
        if (k.marcarEnB) {
            auto l = LeerLineasContado(*otra);
            ASSERT_EQ(l.size(), 1u);
            l[0].borrar = "X";
            GuardarLineaContado(*otra, l[0]);
            b.cabecera.control = "0";
        }

        // A: posted, or the line marked and deleted.
        ASSERT_EQ(Abrir(kContadoCobro, numero), EditorContado::Confirmacion::Modificar);
        if (k.borrarEnA) {
            auto l = LeerLineasContado(*db);
            ASSERT_EQ(l.size(), 2u);
            ASSERT_LE(l[1].asiento, 0);
            l[1].borrar = "X";
            GuardarLineaContado(*db, l[1]);
            ed->cabecera.control = "50";
        }
        mensajes->mostrados.clear();
        ASSERT_TRUE(Grabar()) << Mostrados().join('\n').toStdString();
        const long long posteado = k.borrarEnA ? 0 : siguiente++;
        const QStringList esperados =
            k.borrarEnA ? QStringList{QStringLiteral("%1|%2|2025-06-10").arg(propio).arg(P(50))}
                        : QStringList{QStringLiteral("%1|%2|2025-01-15").arg(posteado).arg(P(100))};
        ASSERT_EQ(Movimientos(k.numRec), esperados);
        const QStringList foto = Foto();
        const long long caja = Cuenta("SELECT SUM(Debe) FROM AsiReng WHERE Cuenta = '1101'");

        // B's save of its stale copy.
        mensajes->mostrados.clear();
        EXPECT_FALSE(b.Grabar());
        EXPECT_EQ(Mostrados(),
                  QStringList{T("Error: El movimiento  0000-00000000 fue modificado desde otro "
                                "puesto. Operación cancelada: se vuelve a cargar el comprobante "
                                "como está grabado.")});
        EXPECT_EQ(mensajes->mostrados.at(0).icono, Icono::Critico);
        EXPECT_EQ(Foto(), foto);
        std::vector<long long> enB;
        for (const FilaContado& f : LeerLineasContado(*otra)) enB.push_back(f.asiento);
        EXPECT_EQ(enB, std::vector<long long>{k.borrarEnA ? propio : posteado});

        // B saves the voucher it shows now: the journal and the rows stay as A left them.
        mensajes->mostrados.clear();
        mensajes->Responder(Respuesta::No);
        EXPECT_TRUE(b.Grabar()) << Mostrados().join('\n').toStdString();
        EXPECT_EQ(Movimientos(k.numRec), esperados);
        EXPECT_EQ(Cuenta("SELECT SUM(Debe) FROM AsiReng WHERE Cuenta = '1101'"), caja);
        EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiCabeza"),
                  Cuenta("SELECT COUNT(DISTINCT Asiento) FROM FonMovCon"));
    }
}

// Such a line marked "X" in the window is deleted like any other: its row goes, the voucher's
// other line stays, and the next load shows only that one.
TEST_F(ReabiertoContado, UnaLineaGuardadaSinAsientoMarcadaSeBorra) {
    const std::pair<long long, QVariant> casos[] = {{120, 0}, {121, QVariant()}};
    for (const auto& [numRec, asiento] : casos) {
        SCOPED_TRACE(numRec);
        const auto a = Guardado(kContadoCobro, QString::number(numRec), {Linea("4102", "50")});
        ed.reset();
        LineaGuardada(numRec, asiento);
        const long long asientos = Cuenta("SELECT COUNT(*) FROM AsiCabeza");
        w.reset();
        AbrirVentana();
        Operacion(kContadoCobro);
        Numero(QString::number(numRec));
        ASSERT_EQ(w->grdGrilla1->CantidadFilas(), 2);
        mensajes->mostrados.clear();
        w->grdGrilla1->setFocus(Qt::OtherFocusReason);
        w->grdGrilla1->IrA(1, GrillaContado::kBorra);
        Tecla(Qt::Key_Space);
        EXPECT_EQ(w->grdGrilla1->Fila(1).borrar, "X") << Mostrados().join('\n').toStdString();
        EXPECT_EQ(w->lblTotMov->text(), "50,00");
        // The control amount, the loaded total, brought down to the new one.
        w->cmdEdit->click();
        w->Text[4]->setText("50,00");
        GrabarVentana();
        EXPECT_EQ(Mostrados(), QStringList{T("¿Desea imprimir el comprobante?")});
        EXPECT_EQ(Movimientos(numRec),
                  QStringList{QStringLiteral("%1|%2|2025-06-10").arg(a.at(0)).arg(P(50))});
        EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiCabeza"), asientos);
        ed.reset();
        Abrir(kContadoCobro, QString::number(numRec));
        EXPECT_EQ(LeerLineasContado(*db).size(), 1u);
    }
}

// The allocation window of a saved line without an entry shows the rows typed for that line
// only, not those of another such line; each is saved on its line's new entry.
TEST_F(ReabiertoContado, LasAsignacionesDeLineasSinAsientoSonDeCadaLinea) {
    LineaGuardada(77, 0);
    LineaGuardada(77, 0);
    AbrirVentana();
    Operacion(kContadoCobro);
    Numero("77");
    ASSERT_EQ(w->grdGrilla1->CantidadFilas(), 2);
    AsignarEnVentana(0, "101", "A01", "40");
    EXPECT_EQ(filasAlAbrir, 1);
    AsignarEnVentana(1, "102", "B01", "60");
    EXPECT_EQ(filasAlAbrir, 1);
    GrabarVentana();
    EXPECT_EQ(Movimientos(77), (QStringList{QStringLiteral("501|%1|2025-01-15").arg(P(100)),
                                            QStringLiteral("502|%1|2025-01-15").arg(P(100))}));
    EXPECT_EQ(FilasConsulta(*db, "SELECT Asiento, CenCos, Monto FROM FonFinan ORDER BY NumFin"),
              (QStringList{QStringLiteral("501|101|%1").arg(P(40)),
                           QStringLiteral("502|102|%1").arg(P(60))}));
}

// A line removed with F5 takes its allocation with it, and the line completed after it gets a
// number of its own: neither the allocation window, nor the receipt, nor the saved voucher
// shows the removed line's allocation.
TEST_F(ReabiertoContado, LaAsignacionDeUnaLineaQuitadaConF5NoPasaALaSiguiente) {
    NuevoCobroEnVentana();
    LineaEnGrilla(0, "4101", "100");
    Celda(1, GrillaContado::kCuentaGto, "4101");
    Celda(1, GrillaContado::kNoGravado, "50");
    const long long quitada = w->grdGrilla1->Fila(1).item;
    AsignarEnVentana(1, "101", "A01", "50");
    ASSERT_EQ(
        Cuenta("SELECT COUNT(*) FROM temporal.FinTmpContado WHERE ITEM = ? AND CenCos = '101'",
               {quitada}),
        1);

    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    w->grdGrilla1->setFocus(Qt::OtherFocusReason);
    w->grdGrilla1->IrA(1, GrillaContado::kNoGravado);
    QTest::keyClick(w->grdGrilla1, Qt::Key_F5);
    EXPECT_EQ(Mostrados(), QStringList{T("¿Desea borrar la imputación?")});
    ASSERT_EQ(w->grdGrilla1->CantidadFilas(), 1);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM temporal.FinTmpContado"), 0);

    // Enter in the last column of line 1 appends the next line.
    Celda(0, GrillaContado::kRetPer, "");
    ASSERT_EQ(w->grdGrilla1->CantidadFilas(), 2);
    EXPECT_NE(w->grdGrilla1->Fila(1).item, quitada);
    LineaEnGrilla(1, "4101", "30");
    EXPECT_EQ(w->lblTotMov->text(), "130,00");

    // The receipt prints no allocation.
    auto impreso = std::make_shared<SuperficieGrabada>();
    w->Editor().abrirImpresora = [&] {
        return std::static_pointer_cast<SuperficieImpresion>(impreso);
    };
    ASSERT_TRUE(ImprimirComprobanteDirecto(w->Editor()));
    for (const auto& t : impreso->textos) EXPECT_NE(t.texto, "IMPUTACION FINANCIERA");

    mensajes->mostrados.clear();
    GrabarVentana();
    EXPECT_EQ(Mostrados(), QStringList{T("¿Desea imprimir el comprobante?")});
    EXPECT_EQ(
        FilasConsulta(*db, "SELECT Asiento, Total FROM FonMovCon ORDER BY rowid"),
        (QStringList{QStringLiteral("501|%1").arg(P(100)), QStringLiteral("502|%1").arg(P(30))}));
    EXPECT_EQ(FilasConsulta(*db, "SELECT * FROM FonFinan"), QStringList{});
}

}  // namespace
