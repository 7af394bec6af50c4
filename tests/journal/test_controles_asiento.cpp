// The checks of an entry that stand on their own: VAT codes and gross-income signs, the side of
// the counterparty lines, the grid totals and the balance query of a stored entry.
#include <functional>

#include "prueba_asientos.h"

// The editor's controls are called one at a time, without a whole save: a test sets the voucher
// type and header, fills the grid where lines matter, has LeerRenglones read them, and then
// compares the control's answer and the exact list of messages shown. Answers to questions are
// handed to the message recorder before the call. The totals work on a plain vector of lines, and
// the balance and reconciliation queries on rows inserted straight into AsiReng. Editor, database
// and recorder are shared by the cases of a test, so the tables of cases start each one with a new
// editor or a new entry number.
class ControlesAsientoPrueba : public AsientosPrueba {};

TEST_F(ControlesAsientoPrueba, ControlarIvaIngresosBrutosCasos) {
    struct Caso {
        const char* nombre;
        QString tipo;
        // R takes account, debit, credit, VAT code and gross-income sign, in that order; the last
        // two may be left out.
        std::vector<RenglonAsiento> lineas;
        std::vector<Respuesta> respuestas;
        bool resultado;
        QStringList mensajes;
    };
    // Most cases change one detail. In the second, X and Y alone would also raise the VAT
    // question, yet only the sign message is expected, so the sign is checked first. " 2202 " with
    // blanks still counts as the VAT account, and "y" counts as "Y". The purchase with 0,21 in
    // 2203 balances (1,21 on each side) and is refused all the same, because that account does not
    // satisfy the control.
    const std::vector<Caso> casos = {
        {"tipo sin subdiario: pasa con cualquier código",
         "AS",
         {R("1101", "1,00", "", "Q", "*")},
         {},
         true,
         {}},
        {"afecta IB sin + ni -: rechazo antes de la pregunta de IVA",
         "FV",
         {R("1301", "1,00", "", "X"), R("4101", "", "1,00", "Y")},
         {},
         false,
         {kMsgSinSignoIB}},
        {"solo X e Y: pregunta, Aceptar graba sin buscar cuenta de IVA",
         "FV",
         {R("1301", "1,00", "", "X", "+"), R("4101", "", "1,00", "y")},
         {Respuesta::Aceptar},
         true,
         {kMsgSinBaseIva}},
        {"solo X e Y: pregunta, Cancelar",
         "FV",
         {R("1301", "1,00", "", "X", "-"), R("4101", "", "1,00", "Y")},
         {Respuesta::Cancelar},
         false,
         {kMsgSinBaseIva}},
        {"el signo de IB vale también en un renglón sin código de IVA",
         "FV",
         {R("1301", "1,00", "", "", "+"), R("4101", "", "1,00", "n"), R("2202", "", "0,21", "G")},
         {},
         true,
         {}},
        {"venta gravada con la cuenta de débito fiscal",
         "FV",
         {R("1301", "1,21", "", "", "+"), R("4101", "", "1,00", "G"), R(" 2202 ", "", "0,21")},
         {},
         true,
         {}},
        {"compra gravada con el IVA solo en CredFiscal6",
         "FC",
         {R("1101", "1,00", "", "G"), R("2203", "0,21", ""), R("2101", "", "1,21")},
         {},
         false,
         {kMsgSinCuentaIva}},
        {"compra gravada con CredFiscal1",
         "FC",
         {R("1101", "1,00", "", "E"), R("1101", "1,00", "", "Y"), R("2201", "0,21", "")},
         {},
         true,
         {}},
        {"exento no pide cuenta de IVA",
         "FC",
         {R("1101", "1,00", "", "E"), R("2101", "", "1,00")},
         {},
         true,
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        NuevoEditor();
        Tipo(c.tipo);
        Lineas(c.lineas);
        ASSERT_TRUE(editor->LeerRenglones());
        // Cleared after the lines are read, so the list compared below holds only what the control
        // itself shows. An empty expected list thus also proves that no question was asked.
        mensajes->mostrados.clear();
        for (Respuesta r : c.respuestas) mensajes->Responder(r);
        EXPECT_EQ(editor->ControlarIvaIngresosBrutos(), c.resultado);
        EXPECT_EQ(mensajes->Textos(), c.mensajes);
    }
}

// The same kind of taxed purchase without an accepted VAT account is refused with kMsgSinCuentaIva
// while the configuration row exists. Without the row there is no account to demand, and the
// control passes silently.
TEST_F(ControlesAsientoPrueba, SinFilaDeConfiguracionDeIvaLoGravadoPasa) {
    db->Ejecutar("DELETE FROM DatosIvaCompras");
    Tipo("FC");
    Lineas({R("1101", "1,00", "", "G"), R("2101", "", "1,00")});
    ASSERT_TRUE(editor->LeerRenglones());
    EXPECT_TRUE(editor->ControlarIvaIngresosBrutos());
    EXPECT_TRUE(mensajes->mostrados.empty());
}

// A type with DH 1 wants the counterparty account in the debit, one with DH 2 in the credit. The
// wrong side gives kMsgFaltaRelacionar, amounts on both sides give kMsgEntradaNoValida, and "0,00"
// counts as an empty side. Lines of other accounts are not looked at.
TEST_F(ControlesAsientoPrueba, RelacionConLaCuentaCorriente) {
    struct Caso {
        const char* nombre;
        QString tipo;
        std::vector<RenglonAsiento> lineas;
        bool resultado;
        QStringList mensajes;
        // The default keeps the cases short: only the one about letters names another account.
        QString cuenta = QStringLiteral("1301");  // the counterparty account field
    };
    const std::vector<Caso> casos = {
        {"DH 1 al debe", "CC", {R("1301", "10,00", ""), R("1301", "5,00", "")}, true, {}},
        // Accounts compare as the database compares its keys: "2a01" is the line's "2A01".
        {"cuenta con letras", "CC", {R("2A01", "", "10,00")}, false, {kMsgFaltaRelacionar}, "2a01"},
        {"DH 1 con un cero del otro lado", "CC", {R("1301", "10,00", "0,00")}, true, {}},
        {"DH 1 al haber", "CC", {R("1301", "", "10,00")}, false, {kMsgFaltaRelacionar}},
        {"DH 2 al debe", "NC", {R("1301", "10,00", "")}, false, {kMsgFaltaRelacionar}},
        {"DH 2 al haber", "NC", {R("1301", "", "10,00")}, true, {}},
        {"ambos lados", "NC", {R("1301", "3,00", "10,00")}, false, {kMsgEntradaNoValida}},
        {"sin renglones de la cuenta", "NC", {R("1101", "3,00", "")}, true, {}},
        {"tipo sin cuenta corriente", "AS", {R("1301", "3,00", "4,00")}, true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        NuevoEditor();
        Tipo(c.tipo);
        // A type without current account gets no counterparty account, so the last case passes
        // even with amounts on both sides of 1301.
        if (editor->cabecera.ctaCte) editor->cabecera.cuenta = c.cuenta;
        Lineas(c.lineas);
        ASSERT_TRUE(editor->LeerRenglones());
        mensajes->mostrados.clear();
        EXPECT_EQ(editor->ControlarRelacionCtaCte(), c.resultado);
        EXPECT_EQ(mensajes->Textos(), c.mensajes);
    }
}

// Amounts are kept in ten-thousandths. Debit: 100,00 + 1000,50 = 1100,50, or 11005000. Credit:
// 40,00 + 1060,50 gives the same, since "abc" adds nothing and the line without account still
// counts.
TEST_F(ControlesAsientoPrueba, TotalesYMontoDelComprobante) {
    const std::vector<RenglonAsiento> r = {R("1301", "100,00", ""), R("1301 ", "", "40,00"),
                                           R("4101", "1.000,50", "abc"), R("", "", "1.060,50")};
    const TotalesAsiento t = CalcularTotales(r);
    EXPECT_EQ(t.debe.Diezmilesimos(), 11005000);
    EXPECT_EQ(t.haber.Diezmilesimos(), 11005000);
    EXPECT_TRUE(t.Diferencia().EsCero());
    EXPECT_EQ(TextoTotal(t.debe), "1100,50");
    // The voucher amount adds both sides of the account's lines, 100,00 + 40,00, and ignores
    // blanks around the account in the line and in the argument.
    EXPECT_EQ(TextoMonto(CalcularMontoComprobante(r, " 1301")), "140,00");
    // An empty account gives zero; it does not pick up the 1.060,50 of the line whose account is
    // blank.
    EXPECT_EQ(TextoMonto(CalcularMontoComprobante(r, "")), "0,00");
    // 49 ten-thousandths are 0,0049 and round to 0,00; 50 are 0,0050 and already round to 0,01.
    EXPECT_TRUE(CeroADosDecimales(Importe::DesdeDiezmilesimos(49)));
    EXPECT_FALSE(CeroADosDecimales(Importe::DesdeDiezmilesimos(50)));
}

// Debit and credit may differ by up to 50 ten-thousandths, half a cent, in either direction:
// 1000000 against 999950 passes, against 999949 (51) does not. This limit includes the 50 that
// CeroADosDecimales above no longer takes as zero.
TEST_F(ControlesAsientoPrueba, ConfirmarAsiento) {
    struct Caso {
        const char* nombre;
        long long debe;
        long long haber;
        bool resultado;
    } casos[] = {
        {"100 contra 100", 1000000, 1000000, true},
        {"100 contra 99,99", 1000000, 999900, false},
        {"medio centavo de diferencia", 1000000, 999950, true},
        {"medio centavo al otro lado", 999950, 1000000, true},
        {"más de medio centavo", 1000000, 999949, false},
    };
    long long numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case gets its own entry, 101 to 105, so its sums never include the lines of an
        // earlier case.
        ++numero;
        db->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Cuenta, Debe, Haber) VALUES (?, '1101', ?, "
            "0), (?, '4101', 0, ?)",
            {numero, c.debe, numero, c.haber});
        EXPECT_EQ(clsAsientos().ConfirmarAsiento(numero), c.resultado);
    }
    db->Ejecutar("INSERT INTO AsiCabeza (Asiento) VALUES (200)");
    EXPECT_FALSE(ConfirmarAsiento(*db, 200));  // header without lines
    EXPECT_FALSE(ConfirmarAsiento(*db, 201));  // no such entry
    // An entry that does not balance, has no lines or does not exist is refused without a message;
    // reporting it is left to the caller.
    EXPECT_TRUE(mensajes->mostrados.empty());

    // A failing query shows its description and answers false.
    db->Ejecutar("ALTER TABLE AsiReng RENAME TO AsiRengOtra");
    // Entry 101 balanced in the loop, so false here can only come from the failing query.
    EXPECT_FALSE(ConfirmarAsiento(*db, 101));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains("AsiReng"));
}

// Within entry 9 the values 1 and 3 count as reconciled and 0 and 4 do not. Each reconciled
// account gets its own message, so the check does not stop at the first. The line of entry 10 must
// not appear.
TEST_F(ControlesAsientoPrueba, EstaConciliadoNombraCadaCuenta) {
    db->Ejecutar(
        "INSERT INTO AsiReng (Asiento, Cuenta, Conciliado) VALUES (9, '1101', 1), (9, "
        "'4101', 0), (9, '2201', 3), (9, '2202', 4), (10, '1101', 2)");
    EXPECT_TRUE(EstaConciliado(*db, 9));
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{MensajeCuentaConciliada("1101"), MensajeCuentaConciliada("2201")}));
    mensajes->mostrados.clear();
    EXPECT_FALSE(EstaConciliado(*db, 11));
    EXPECT_TRUE(mensajes->mostrados.empty());
}

// The gross-income control stops at its first failure, with one message and the focus on the field
// at fault. It goes through the empty fields first, then the producing jurisdiction, the trade one
// and the product, which is sought together with its province.
TEST_F(ControlesAsientoPrueba, IngresosBrutosYPeriodoDeIvaCerrado) {
    Tipo("FV");
    editor->cabecera.fecha = "15/06/2025";
    mensajes->mostrados.clear();
    EXPECT_FALSE(editor->ControlarIngresosBrutos());
    EXPECT_EQ(mensajes->Textos(), QStringList{kMsgFaltaJProd});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    editor->cabecera.jProd = "B";
    editor->cabecera.prod = "1";
    mensajes->mostrados.clear();
    EXPECT_FALSE(editor->ControlarIngresosBrutos());
    EXPECT_EQ(mensajes->Textos(), QStringList{kMsgFaltaJCom});
    // The list of focused fields is not cleared between steps, so the later checks look only at
    // its last element.
    EXPECT_EQ(enfocados, (QStringList{"txtJProd", "txtJCom"}));
    // Filled, the codes must exist in their tables.
    editor->cabecera.jCom = "C";
    mensajes->mostrados.clear();
    EXPECT_FALSE(editor->ControlarIngresosBrutos());
    EXPECT_EQ(mensajes->Textos(), QStringList{"Juridicción Inexistente"});
    EXPECT_EQ(enfocados.last(), "txtJProd");
    db->Ejecutar(
        "INSERT INTO Provincias (Codigo, Nombre) VALUES ('B', 'Buenos Aires'), "
        "('C', 'Capital')");
    mensajes->mostrados.clear();
    EXPECT_FALSE(editor->ControlarIngresosBrutos());
    EXPECT_EQ(mensajes->Textos(), QStringList{"Producto Inexistente"});
    EXPECT_EQ(enfocados.last(), "txtProd");
    db->Ejecutar(
        "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre) VALUES ('B', '1', "
        "'Cereales')");
    EXPECT_TRUE(editor->ControlarIngresosBrutos());
    // The trade jurisdiction is read on its own when it differs from the producing one; the
    // same code in both passes as the first did.
    editor->cabecera.jCom = "X";
    mensajes->mostrados.clear();
    EXPECT_FALSE(editor->ControlarIngresosBrutos());
    EXPECT_EQ(mensajes->Textos(), QStringList{"Juridicción Inexistente"});
    EXPECT_EQ(enfocados.last(), "txtJCom");
    editor->cabecera.jCom = "B";
    EXPECT_TRUE(editor->ControlarIngresosBrutos());
    db->Ejecutar("DELETE FROM Provincias WHERE Codigo = 'B'");
    mensajes->mostrados.clear();
    EXPECT_FALSE(editor->ControlarIngresosBrutos());
    EXPECT_EQ(mensajes->Textos(), QStringList{"Juridicción Inexistente"});
    EXPECT_EQ(enfocados.last(), "txtJProd");
    db->Ejecutar("INSERT INTO Provincias (Codigo, Nombre) VALUES ('B', 'Buenos Aires')");
    // Back to a trade jurisdiction that exists and differs from the producing one.
    editor->cabecera.jCom = "C";

    // Bounds included; a type without book, or bounds that are not dates, never refuse.
    for (const QString& f : {QStringLiteral("01/01/2025"), QStringLiteral("31/03/2025")}) {
        editor->cabecera.fecha = f;
        EXPECT_TRUE(editor->AfectaIvaCerrado());
    }
    editor->cabecera.fecha = "01/04/2025";
    EXPECT_FALSE(editor->AfectaIvaCerrado());
    // This date lies inside the closed period, so the answer for AS depends on the type alone.
    editor->cabecera.fecha = "15/02/2025";
    Tipo("AS");
    EXPECT_FALSE(editor->AfectaIvaCerrado());
    db->Ejecutar("UPDATE Parametros SET CierreIVA2 = NULL");
    // Made after the UPDATE, so no bound read by the earlier editor can decide the result.
    NuevoEditor();
    Tipo("FV");
    editor->cabecera.fecha = "15/02/2025";
    EXPECT_FALSE(editor->AfectaIvaCerrado());
}

// The editor reads the grid's lines anew at every save: changed lines, a work table made anew
// (its kept statement prepared again) and every column of the line, accents included.
TEST_F(ControlesAsientoPrueba, LeeLosRenglonesDeNuevoEnCadaGrabacion) {
    // The twelve columns hold twelve different values, so two columns swapped in the reading would
    // show.
    RenglonAsiento completo = R("1101", "1.210,00", "", "G", "+");
    completo.nombre = QStringLiteral("Caja en pesos");
    completo.tipoCuenta = QStringLiteral("1");
    completo.cuenDesc = QStringLiteral("Cobranza año");
    completo.unidad = QStringLiteral("2");
    completo.preUni = QStringLiteral("605,00");
    completo.camp = QStringLiteral("3");
    completo.dh = QStringLiteral("D");
    Lineas({completo, R("4101", "", "1.210,00")});
    ASSERT_TRUE(editor->LeerRenglones());
    ASSERT_EQ(editor->Renglones().size(), 2u);
    // A reference into the editor's own lines: use it only before the next LeerRenglones, which
    // replaces them.
    const RenglonAsiento& r = editor->Renglones()[0];
    const QStringList leidos = {r.cuenta, r.nombre, r.tipoCuenta, r.cuenDesc, r.unidad, r.preUni,
                                r.camp,   r.iva,    r.ib,         r.dh,       r.debe,   r.haber};
    EXPECT_EQ(leidos, QStringList({"1101", "Caja en pesos", "1", "Cobranza año", "2", "605,00", "3",
                                   "G", "+", "D", "1.210,00", ""}));

    // One line after two: nothing of the earlier reading may remain.
    Lineas({R("2101", "5,00", "")});
    ASSERT_TRUE(editor->LeerRenglones());
    ASSERT_EQ(editor->Renglones().size(), 1u);
    EXPECT_EQ(editor->Renglones()[0].cuenta, "2101");

    CrearAsieTmp(*db);
    Lineas({R("3101", "", "7,00"), R("1101", "7,00", "")});
    ASSERT_TRUE(editor->LeerRenglones());
    ASSERT_EQ(editor->Renglones().size(), 2u);
    // Lines come back in grid order, not by account: 3101 stays ahead of 1101.
    EXPECT_EQ(editor->Renglones()[0].cuenta, "3101");
    EXPECT_EQ(editor->Renglones()[1].debe, "7,00");
}
