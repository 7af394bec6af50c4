// The financial allocation of a cash voucher's lines: loading, the allocation window, writing
// to FonFinan when saving; and the receipt printed from the work tables.
#include <QApplication>
#include <QPushButton>

#include "accesibilidad.h"
#include "frmActuContado_Finan.h"
#include "grilla_finanzas.h"
#include "prueba_contado.h"

namespace {

// Follows a voucher line's financial allocation from the work table temporal.FinTmpContado through
// the allocation window, the save into FonFinan and the printed receipt. Rows belong to a line by
// ITEM, so tests that save or print store the lines first, read their items back with
// LeerLineasContado and only then call Asignar. The window is driven with real keystrokes, while
// the other tests write rows directly. Reopening a voucher needs ed reset first, and the receipt
// tests then read what was drawn from superficie.
class FinanzasContado : public ContadoPrueba {
  protected:
    // The allocation window of a line (entry, ITEM, total), shown.
    std::unique_ptr<frmActuContado_Finan> Ventana(long long asiento, long long item,
                                                 const QString& total) {
        // The window's constructor gets only a parent and the database, so the entry, the item and
        // the total travel in these globals. They must be set before it is built.
        gParamIntercambio = QString::number(asiento);
        gParamIntercambioExtra[1] = QString::number(item);
        gParamIntercambioExtra[2] = total;
        auto d = std::make_unique<frmActuContado_Finan>(nullptr, db);
        Activar(*d);
        return d;
    }
    // Puts an allocation straight into the work table, bypassing the window and its checks. The
    // amount is text as a user would type it, such as "60", and numFin -1 stands for a row that
    // has no FonFinan record yet.
    void Asignar(long long item, long long asiento, const QString& centro, const QString& fin,
                 const QString& importe, long long numFin = -1) {
        db->Ejecutar(
            "INSERT INTO temporal.FinTmpContado (ITEM, BORRAR, Asiento, NumFin, CenCos, CuentaFin, "
            "Importe) VALUES (?, '', ?, ?, ?, ?, ?)",
            {item, asiento, numFin, centro, fin, importe});
    }
    // Monto comes back with its sign, so a payment of 60 reads "-60,00" here.
    QStringList FonFinan() {
        return FilasFinan("SELECT Asiento, CenCos, CuentaFin, Monto FROM FonFinan WHERE Origen = 1 "
                          "ORDER BY NumFin");
    }
    // Columns are read by position: integer, text, text, and an integer in ten-thousandths, so
    // -600000 becomes "-60,00". A query passed here must return that shape.
    QStringList FilasFinan(const QString& sql) {
        QStringList r;
        Consulta q = db->Preparar(sql);
        while (q.Siguiente())
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(q.Entero(0))
                     .arg(q.Texto(1), q.Texto(2),
                          Formato(Importe::DesdeDiezmilesimos(q.Entero(3)), "0.00"));
        return r;
    }
};

TEST_F(FinanzasContado, F1ProponeLoQueFaltaYSobreasignarNoCierra) {
    Editor();
    // 30 of the 100 is already allocated, so F1 on a new row has to propose 70.
    Asignar(5, -1, "101", "A01", "30");
    auto d = Ventana(-1, 5, "100");
    ASSERT_EQ(d->grdGrilla2->CantidadFilas(), 1);
    // A second row, its amount from F1.
    d->grdGrilla2->setFocus();
    d->grdGrilla2->IrA(0, GrillaFinanzas::kImporte);
    // Return on the amount of the last row appends another row.
    QTest::keyClick(d->grdGrilla2, Qt::Key_Return);
    ASSERT_EQ(d->grdGrilla2->CantidadFilas(), 2);
    d->grdGrilla2->IrA(1, GrillaFinanzas::kImporte);
    QTest::keyClick(d->grdGrilla2, Qt::Key_F1);
    EXPECT_EQ(d->grdGrilla2->Fila(1).importe, "70,00");
    // F1 on a row that holds an amount does nothing.
    d->grdGrilla2->IrA(0, GrillaFinanzas::kImporte);
    QTest::keyClick(d->grdGrilla2, Qt::Key_F1);
    EXPECT_EQ(d->grdGrilla2->Fila(0).importe, "30");
    EXPECT_EQ(d->lblTotal->text(), "100,00");

    // 30 + 71 = 101 exceeds the 100 of the line, so Escape shows the message and leaves the window
    // open.
    d->grdGrilla2->IrA(1, GrillaFinanzas::kImporte);
    QTest::keyClicks(d->grdGrilla2, "71");
    QTest::keyClick(d->grdGrilla2, Qt::Key_Return);
    QTest::keyClick(d->grdGrilla2, Qt::Key_Escape);
    EXPECT_EQ(Mostrados(), QStringList{T("El importe total de la imputación financiera no puede "
                                         "superar al total del comprobante relacionado. Debe "
                                         "corregir los importes para que el total sea igual o "
                                         "menor al importe total del comprobante.")});
    EXPECT_TRUE(d->isVisible());
    // Rows of a new line cannot be marked.
    mensajes->mostrados.clear();
    d->grdGrilla2->IrA(1, GrillaFinanzas::kBorra);
    QTest::keyClick(d->grdGrilla2, Qt::Key_Space);
    EXPECT_EQ(Mostrados(), QStringList{T("Esta imputación no ha sido agregada aún")});
    d->grdGrilla2->IrA(1, GrillaFinanzas::kImporte);
    // 30 + 70 = 100: a sum equal to the total is accepted and F2 closes the window.
    QTest::keyClicks(d->grdGrilla2, "70");
    QTest::keyClick(d->grdGrilla2, Qt::Key_Return);
    QTest::keyClick(d->grdGrilla2, Qt::Key_F2);
    EXPECT_FALSE(d->isVisible());
    // Three rows are stored: the 30, the 70 and the blank one that the first Return on the second
    // row's amount appended.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM temporal.FinTmpContado WHERE ITEM = 5"), 3);
}

TEST_F(FinanzasContado, UnaLineaSinFilasMuestraUnaFilaVaciaYElCentroNoImputableSeRechaza) {
    Editor();
    // A NULL in IMPUTABLE counts as not imputable, the same as an explicit negative mark.
    db->Ejecutar("INSERT INTO CenCos (Numero, Nombre, IMPUTABLE) VALUES ('103', 'Sin marca', NULL)");
    auto d = Ventana(-1, 9, "50");
    ASSERT_EQ(d->grdGrilla2->CantidadFilas(), 1);
    EXPECT_EQ(d->lblImporte->text(), "50,00");
    d->grdGrilla2->setFocus();
    d->grdGrilla2->IrA(0, GrillaFinanzas::kCentro);
    QTest::keyClicks(d->grdGrilla2, "103");
    QTest::keyClick(d->grdGrilla2, Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"El Centro de Resultados es no Imputable"});
    // The refused centre does not stay in the cell, so the row cannot be stored with it.
    EXPECT_EQ(d->grdGrilla2->Fila(0).cenCos, "");
}

TEST_F(FinanzasContado, GrabarEscribeLasAsignacionesConSignoYLaCargaLasDevuelvePositivas) {
    Abrir(kContadoPago, "9");
    // Two lines, so that one can be removed later with its allocation while the other is saved.
    FilaContado f = Linea("5101", "100");
    FilaContado x = Linea("5101", "40");
    Lineas({f, x});
    const auto lineas = LeerLineasContado(*db);
    Asignar(lineas[0].item, -1, "101", "A01", "60");
    // A row with amount 0 is not written, even with centre and account filled in.
    Asignar(lineas[0].item, -1, "102", "B01", "0");
    Asignar(lineas[1].item, -1, "102", "B01", "40");
    // The second line removed with F5: its allocation is not written.
    QuitarLineaContado(*db, lineas[1].item);
    ASSERT_TRUE(Grabar()) << Mostrados().join('\n').toStdString();
    // Of three rows only one is left: the zero and the removed line's are skipped. A payment is
    // stored negative, and the -1 of the work row has become entry 501.
    EXPECT_EQ(FonFinan(), QStringList{"501|101|A01|-60,00"});
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM FonFinan WHERE Asiento = -1"), 0);

    ed.reset();
    Abrir(kContadoPago, "9");
    // The fourth column is a constant 0 because Importe is text in the work table, while
    // FilasFinan expects an integer there. The amount is checked on its own below: stored as
    // -60,00, loaded as "60,00".
    const QStringList cargadas = FilasFinan(
        "SELECT Asiento, CenCos, CuentaFin, 0 FROM temporal.FinTmpContado ORDER BY rowid");
    EXPECT_EQ(cargadas, QStringList{"501|101|A01|0,00"});
    EXPECT_EQ(db->Valor("SELECT Importe FROM temporal.FinTmpContado").toString(), "60,00");
    EXPECT_EQ(db->Valor("SELECT Descrip1 FROM temporal.FinTmpContado").toString(), "Sueldos");
    // Marked: deleted when saved again.
    db->Ejecutar("UPDATE temporal.FinTmpContado SET BORRAR = 'X'");
    ASSERT_TRUE(Grabar()) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(FonFinan(), QStringList{});
}

// The counterpart of the payment test: a collection keeps the sign, so 100 is stored as 100,00.
TEST_F(FinanzasContado, UnCobroGuardaPositivo) {
    Abrir(kContadoCobro, "120");
    Lineas({Linea("4101", "100")});
    Asignar(LeerLineasContado(*db)[0].item, -1, "101", "A01", "100");
    ASSERT_TRUE(Grabar());
    EXPECT_EQ(FonFinan(), QStringList{"501|101|A01|100,00"});
}

// ---- The receipt

class ImpresionContado : public FinanzasContado {
  protected:
    // Drops page and position and keeps the texts in the order they were drawn.
    QStringList Textos() {
        QStringList r;
        for (const auto& t : superficie->textos) r << t.texto;
        return r;
    }
    // Matches a whole drawn text, not a part of one, so spacing and punctuation must be exact.
    bool Tiene(const QString& texto) { return Textos().contains(texto); }
};

TEST_F(ImpresionContado, CobroDeUnaContraparte) {
    const auto a = Guardado(kContadoCobro, "120", {Linea("4101", "100", "21"), Linea("4102", "50")});
    ed.reset();
    Abrir(kContadoCobro, "120");
    auto lineas = LeerLineasContado(*db);
    // A line with amount 0 is added to the work table only; the amount in words must remain that
    // of the other two lines, 100 + 21 + 50 = 171.
    FilaContado cero = Linea("4101", "0");
    AgregarLineaContado(*db, cero);
    ed->cabecera.nombreDisp = "Caja";
    // Emptied so that the check after printing proves that this call created a surface.
    superficie.reset();
    ASSERT_TRUE(ImprimirComprobanteDirecto(*ed));
    ASSERT_TRUE(superficie);
    EXPECT_TRUE(Tiene("COMPROBANTE DE COBRO CONTADO"));
    EXPECT_TRUE(Tiene("COBRO Nro: 000120"));
    EXPECT_TRUE(Tiene("Recibimos de"));
    EXPECT_TRUE(Tiene("Cliente Uno"));
    EXPECT_TRUE(Tiene("Firma p/ Acme SA"));
    EXPECT_TRUE(Tiene("la cantidad de Ciento setenta y un  con 00/100")) << Textos().join('\n').toStdString();
    EXPECT_TRUE(Tiene(QString::number(a[0])));
    // No allocation was entered, so its table must not appear.
    EXPECT_FALSE(Tiene("IMPUTACION FINANCIERA"));
    EXPECT_EQ(superficie->trazos.size(), 5u);  // header, two table rules, the sum's, signature
    Q_UNUSED(lineas);
}

TEST_F(ImpresionContado, PagoConDosNombresNoFirmaYLasLineasMarcadasNoSeImprimen) {
    FilaContado a = Linea("5101", "10");
    FilaContado b = Linea("5101", "20");
    // A second name among the lines means there is no single counterpart to sign for.
    b.nombreCon = "Otro";
    FilaContado c = Linea("5101", "999");
    c.nombreCon = "Marcada";
    Guardado(kContadoPago, "9", {a, b, c});
    ed.reset();
    Abrir(kContadoPago, "9");
    auto lineas = LeerLineasContado(*db);
    // The line was saved unmarked and is marked only in the work table, which is what the receipt
    // reads.
    lineas[2].borrar = "X";
    GuardarLineaContado(*db, lineas[2]);
    ASSERT_TRUE(ImprimirComprobanteDirecto(*ed));
    EXPECT_TRUE(Tiene("Entregamos a"));
    EXPECT_FALSE(Tiene("Cliente Uno") && Tiene("Firma p/ Cliente Uno"));
    // Every text is searched for the prefix and the name, since either could be part of a longer
    // text that Tiene would miss.
    for (const QString& t : Textos()) {
        EXPECT_FALSE(t.startsWith("Firma p/")) << t.toStdString();
        EXPECT_FALSE(t.contains("Marcada")) << t.toStdString();
    }
    // 10 + 20 = 30; the marked 999 is left out of the sum.
    EXPECT_TRUE(Tiene("la cantidad de Treinta  con 00/100"));
    // One stroke fewer than the receipt with a single counterpart, which also has the signature's.
    EXPECT_EQ(superficie->trazos.size(), 4u);
}

TEST_F(ImpresionContado, LaFilaVaciaDeAsignacionNoImprimeTablaYUnaConImporteSi) {
    Abrir(kContadoCobro, "120");
    Lineas({Linea("4101", "100")});
    const long long item = LeerLineasContado(*db)[0].item;
    // A row with no centre, no account and amount 0 is what the window shows for a line without
    // allocations, so it must not count as one.
    Asignar(item, -1, "", "", "0");
    ASSERT_TRUE(ImprimirComprobanteDirecto(*ed));
    EXPECT_FALSE(Tiene("IMPUTACION FINANCIERA"));
    Asignar(item, -1, "101", "A01", "100");
    ASSERT_TRUE(ImprimirComprobanteDirecto(*ed));
    EXPECT_TRUE(Tiene("IMPUTACION FINANCIERA"));
    EXPECT_TRUE(Tiene("100,00"));
}

TEST_F(ImpresionContado, UnaListaLargaSigueEnOtraPaginaYElPieNoSePisa) {
    std::vector<FilaContado> muchas;
    // Seventy lines are more than one page holds, which forces the page break.
    for (int i = 0; i < 70; ++i) muchas.push_back(Linea("4101", "1"));
    Abrir(kContadoCobro, "120");
    Lineas(muchas);
    Asignar(LeerLineasContado(*db)[0].item, -1, "101", "A01", "1");
    ASSERT_TRUE(ImprimirComprobanteDirecto(*ed));
    int ultimaPagina = 1;
    double ultimaLinea = 0;
    double tabla = 0;
    double pie = 0;
    int paginaPie = 0;
    // Later matches overwrite earlier ones, so each variable ends with the last place where its
    // text was drawn.
    for (const auto& t : superficie->textos) {
        ultimaPagina = std::max(ultimaPagina, t.pagina);
        if (t.texto == "1,00") ultimaLinea = t.y;
        if (t.texto == "IMPUTACION FINANCIERA") tabla = t.y;
        if (t.texto == "Recibimos de") {
            pie = t.y;
            paginaPie = t.pagina;
        }
    }
    EXPECT_GE(ultimaPagina, 2);
    // The foot closes the receipt, so it may not stay on a page that lines or the table continue
    // after.
    EXPECT_EQ(paginaPie, ultimaPagina);
    EXPECT_GT(pie, tabla);
    Q_UNUSED(ultimaLinea);
}

}  // namespace

namespace {

// With no VAT, withholding or perception accounts set up, the notices of the VAT list and of
// the two account panels are read whole: shown whole or wrapped, or said whole as tooltip and
// accessible description.
TEST_F(ContadoPrueba, LosAvisosDeCuentasNoCargadasSeLeenEnteros) {
    // Both tables are emptied before the window opens, so that it loads its accounts from tables
    // without rows.
    db->Ejecutar("DELETE FROM DatosIvaVentas");
    db->Ejecutar("DELETE FROM DatosIvaCompras");
    AbrirVentana();
    Operacion(kContadoCobro);
    // These two checks make sure the notices are really on screen; otherwise the reading check
    // below could pass without having seen them.
    ASSERT_TRUE(w->cboIVA->currentText().startsWith("No hay cuentas de IVA cargadas"))
        << w->cboIVA->currentText().toStdString();
    ASSERT_TRUE(w->lblCtaRet->text().startsWith("* Cuenta retenciones 1 no cargada"))
        << w->lblCtaRet->text().toStdString();
    // The window and its visible children are painted before their texts are examined.
    w->repaint();
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisible()) c->repaint();
    // The list of findings is joined into one string, so a failure prints each text that cannot be
    // read whole.
    EXPECT_EQ(RevisarTextosEnteros(w.get()).join(u'\n').toStdString(), "");
}

}  // namespace
