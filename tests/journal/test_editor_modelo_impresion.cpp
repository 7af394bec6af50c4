// Entry templates put into the editor's grid by the voucher type, and direct printing (F4).
#include <algorithm>

#include "impresion.h"
#include "impresion_asiento.h"
#include "modelo_editor.h"
#include "test_editor_fixture.h"

// The first group seeds the template table and checks how picking a voucher type turns its rows
// into grid lines whose debit or credit side later guides Enter. The second group replaces the
// window's printer factory with an in-memory surface that records each text with its page,
// position and font, so the printed entry can be checked without a printer. The factory belongs to
// the window, so it must be set after Abrir and again whenever the window is rebuilt. Templates
// apply to new entries only; a stored one keeps its lines.
class EditorModelo : public EditorPrueba {
  protected:
    // The base set-up goes first because it provides the database. The rows are uneven on purpose:
    // a null side, a code in lower case with a trailing blank, and a null account, so that reading
    // them exercises each conversion.
    void SetUp() override {
        EditorPrueba::SetUp();
        db->Ejecutar(
            "INSERT INTO Modelos (Codigo, Cuenta, DH) VALUES ('FV', '1301', NULL), "
            "('FV', '4101', 1), ('fv ', '2202', 1), ('AS', NULL, 0)");
    }
    // A new entry 57 with the focus in the voucher type.
    void ATipo() {
        Abrir();
        NuevoConFecha("57");
        Enter();
        Enter();
        ASSERT_EQ(NombreFoco(), "txtTComp");
    }
    // Gives one text per line, account and side joined by a slash. A line that did not come from a
    // template has no side and reads, for example, 1102/.
    QStringList Cuentas() {
        QStringList r;
        for (int i = 0; i < Grilla()->CantidadRenglones(); ++i)
            r << Renglon(i).cuenta + "/" + Renglon(i).dh;
        return r;
    }
};

// Codes are matched without regard to case or outer blanks, so " Fv" finds the rows stored as 'FV'
// and 'fv ', three in all. A null side reads as D and 1 as H. A null account still produces a
// line, with an empty account.
TEST_F(EditorModelo, LeerModeloEditor) {
    const auto lineas = LeerModeloEditor(*db, " Fv");
    ASSERT_EQ(lineas.size(), 3u);
    EXPECT_EQ(lineas[0].cuenta, "1301");
    EXPECT_EQ(lineas[0].dh, "D");
    EXPECT_EQ(lineas[2].cuenta, "2202");
    EXPECT_EQ(lineas[2].dh, "H");
    EXPECT_EQ(lineas[2].debe, "");
    const auto vacio = LeerModeloEditor(*db, "AS");
    ASSERT_EQ(vacio.size(), 1u);
    EXPECT_EQ(vacio[0].cuenta, "");
}

TEST_F(EditorModelo, ElTipoCargaSuModeloYElLadoGuiaLaGrilla) {
    ATipo();
    Campo("FV");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Cuentas(), (QStringList{"1301/D", "4101/H", "2202/H"}));
    // The template gives the account and side only; the name is not filled in at this point.
    EXPECT_EQ(Renglon(1).nombre, "");
    // The credit side after the gross-income column.
    Tecla(Qt::Key_F6);
    Grilla()->IrA(1, GrillaAsiento::kIb);
    Enter();
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kHaber);
    Grilla()->IrA(0, GrillaAsiento::kIb);
    Enter();
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kDebe);
}

// The set-up gives AS a template line, so it is deleted first; even a line without an account
// would count as a template. With none left, the typed line stays and no question is asked.
TEST_F(EditorModelo, UnTipoSinModeloDejaLosRenglones) {
    db->Ejecutar("DELETE FROM Modelos WHERE Codigo = 'AS'");
    ATipo();
    Tecla(Qt::Key_F6);
    Escribir("1102");
    Enter();
    w->txtTComp->setFocus();
    Campo("AS");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Cuentas(), QStringList{"1102/"});
}

// Answering No keeps the lines but still accepts the type, as its label shows.
TEST_F(EditorModelo, ConRenglonesEscritosPreguntaAntesDeReemplazar) {
    ATipo();
    Tecla(Qt::Key_F6);
    Escribir("1102");
    Enter();
    w->txtTComp->setFocus();
    mensajes->Responder(Respuesta::No);
    Campo("FV");
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto,
              "El asiento ya tiene renglones ingresados. ¿Desea reemplazarlos por los del modelo "
              "del tipo de comprobante?");
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    EXPECT_EQ(Cuentas(), QStringList{"1102/"});
    EXPECT_EQ(w->lblTComp->text(), "Factura de venta");

    mensajes->Responder(Respuesta::Si);
    // The type is not typed again: Enter on the unchanged FV is enough to offer the template once
    // more, and Yes discards the 1102 line.
    w->txtTComp->setFocus();
    Enter();
    EXPECT_EQ(Cuentas(), (QStringList{"1301/D", "4101/H", "2202/H"}));
}

// FV has a template, so this entry would be at risk both on loading and when Enter passes over its
// type. Neither may replace the stored lines or ask about them.
TEST_F(EditorModelo, UnAsientoGuardadoNoTomaElModelo) {
    Grabado(40, {{"1102", 10000, 0}, {"4101", 0, 10000}}, "FV");
    Abrir();
    Numero("40");
    EXPECT_EQ(Cuentas(), (QStringList{"1102/", "4101/"}));
    Enter();
    Enter();
    Enter();
    ASSERT_EQ(NombreFoco(), "txtTComp");
    Enter();
    EXPECT_EQ(Cuentas(), (QStringList{"1102/", "4101/"}));
}

// ---- Printing

class EditorImpresion : public EditorPrueba {
  protected:
    // Each time the window asks for a printer it gets a new surface, shared with the fixture so
    // that the test can read it after printing. While the pointer is still null, no printer was
    // requested.
    void Imprimible() {
        w->abrirImpresora = [this] {
            superficie = std::make_shared<SuperficieGrabada>();
            return superficie;
        };
    }
    // Texts printed on a page, in order.
    QStringList Textos(int pagina) const {
        QStringList r;
        for (const auto& t : superficie->textos)
            if (t.pagina == pagina) r << t.texto;
        return r;
    }
    // Finds the first exact match on a page, or null. The pointer refers to an element of the
    // surface's own list, so it should not be kept across another print.
    const SuperficieGrabada::Texto* Buscar(const QString& texto, int pagina = 1) const {
        for (const auto& t : superficie->textos)
            if (t.pagina == pagina && t.texto == texto) return &t;
        return nullptr;
    }
    std::shared_ptr<SuperficieGrabada> superficie;
};

TEST_F(EditorImpresion, F4PreguntaEImprimeLoQueMuestraLaVentana) {
    // Amounts are stored in ten-thousandths: 1234500 is 123,45.
    Grabado(57,
            {{"1102", 1234500, 0, 0.0, "Deposito del dia con texto largo"},
             {"4101", 0, 1234500, 12.5, "Venta"}},
            "AS");
    // The header amount equals the line amounts on purpose: if it were printed, 123,45 would
    // appear five times instead of the four counted below.
    db->Ejecutar("UPDATE AsiCabeza SET Monto = 1234500 WHERE Asiento = 57");
    Abrir();
    Imprimible();
    Numero("57");
    // A line without an account prints an empty row and counts nothing.
    db->Ejecutar("INSERT INTO temp.AsieTmp (Cuenta, Debe) VALUES ('', '99')");
    mensajes->Responder(Respuesta::No);
    Tecla(Qt::Key_F4);
    EXPECT_EQ(Mostrados(), QStringList{"¿Desea imprimir el asiento?"});
    // Refusing the question must not even open the printer.
    EXPECT_EQ(superficie, nullptr);
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_F4);
    ASSERT_NE(superficie, nullptr);
    EXPECT_TRUE(superficie->terminado);
    EXPECT_EQ(superficie->pagina, 1);
    // Entries are compared as whole texts, so the parts of the voucher number are looked up
    // separately. The long remark is expected cut to its first 21 characters.
    const QStringList t = Textos(1);
    for (const char* esperado : {"Acme SA",
                                 "ASIENTO CONTABLE",
                                 "Página 1",
                                 "ASIENTO: 0000057",
                                 "Fecha: 02/05/2025",
                                 "F.Comp: 01/05/2025",
                                 "Detalle: Guardado",
                                 "T.Comp.: AS",
                                 "Asiento",
                                 "A",
                                 "0003-",
                                 "00000077",
                                 "F.Venc: 01/06/2025",
                                 "Importe: ",
                                 "123,45",
                                 "Descripción Renglón",
                                 "Deposito del dia con ",
                                 "Ventas de cereal",
                                 "12,50",
                                 "0,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado;
    // The two lines and the two totals, the sums of the printed columns (a type without a
    // current account shows no voucher amount).
    EXPECT_EQ(std::count(t.begin(), t.end(), QStringLiteral("123,45")), 4);
    EXPECT_FALSE(t.contains("99,00"));
    const auto* empresa = Buscar("Acme SA");
    ASSERT_NE(empresa, nullptr);
    EXPECT_EQ(empresa->x, 200);
    EXPECT_EQ(empresa->y, 100);
    EXPECT_TRUE(empresa->fuente.negrita && empresa->fuente.subrayado);
    // Amounts end where "##########0.00" started at their column would end.
    const auto* titulo = Buscar("ASIENTO CONTABLE");
    EXPECT_EQ(titulo->fuente.nombre, "Ms Sans Serif");
    EXPECT_EQ(titulo->fuente.tamanio, 11);
    // Amounts are right-aligned: their column starts at 8250 and ends where the widest mask in
    // Arial 9 would end. One unit of difference is allowed for rounding.
    const double fin = 8250 + SuperficieGrabada::AnchoEn("##########0.00", {"Arial", 9});
    bool alineado = false;
    for (const auto& x : superficie->textos)
        if (x.texto == "123,45" && std::abs(x.Fin() - fin) <= 1) alineado = true;
    EXPECT_TRUE(alineado);
}

// Amounts print to the cent at the top of the range, as stored: each line and its total.
TEST_F(EditorImpresion, LosImportesSeImprimenExactos) {
    struct Caso {
        long long diezmilesimos;
        const char* guardado;
        const char* impreso;
    };
    const Caso casos[] = {{999999999999999900LL, "999999999999999900", "99999999999999,99"},
                          {123456789012345600LL, "123456789012345600", "12345678901234,56"},
                          {900719925474099LL, "900719925474099", "90071992547,41"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.impreso);
        // Entry 57 is saved anew for each case, so the previous one has to go first; the check
        // after saving finds just the two new lines.
        db->Ejecutar("DELETE FROM AsiCabeza");
        Grabado(57, {{"1102", k.diezmilesimos, 0}, {"4101", 0, k.diezmilesimos}});
        EXPECT_EQ(LineasGrabadas(57),
                  (QStringList{QStringLiteral("1102|%1|0|||").arg(k.guardado),
                               QStringLiteral("4101|0|%1|||").arg(k.guardado)}));
        w.reset();
        Abrir();
        Imprimible();
        Numero("57");
        ASSERT_TRUE(w->ImprimirAsientoDirecto());
        const QStringList t = Textos(1);
        // The debit line, the credit line and the two totals.
        EXPECT_EQ(std::count(t.begin(), t.end(), QString::fromLatin1(k.impreso)), 4)
            << t.join('|').toStdString();
    }
}

// The 140 debits of 1,00 are balanced by one credit of 140,00, which makes 141 lines over three
// pages. Every other debit uses 9998, an account outside the chart, and those lines must still be
// printed.
TEST_F(EditorImpresion, UnAsientoLargoOcupaVariasPaginasConSuEncabezado) {
    std::vector<Linea> lineas;
    for (int i = 0; i < 140; ++i) lineas.emplace_back(i % 2 == 0 ? "1102" : "9998", 10000, 0);
    lineas.emplace_back("4101", 0, 1400000);
    Grabado(57, lineas);
    Abrir();
    Imprimible();
    Numero("57");
    ASSERT_TRUE(w->ImprimirAsientoDirecto());
    EXPECT_EQ(superficie->pagina, 3);
    for (int p = 1; p <= superficie->pagina; ++p) {
        SCOPED_TRACE(p);
        const QStringList t = Textos(p);
        EXPECT_TRUE(t.contains(QStringLiteral("Página %1").arg(p)));
        EXPECT_TRUE(t.contains("ASIENTO: 0000057"));
        EXPECT_TRUE(t.contains("Haber"));
    }
    // Lines printed: one row each; an account not in the chart prints an empty name.
    int filas = 0;
    for (const auto& x : superficie->textos)
        if (x.x == 200 && (x.texto == "1102" || x.texto == "9998" || x.texto == "4101")) ++filas;
    EXPECT_EQ(filas, 141);
    const QStringList ultima = Textos(superficie->pagina);
    // On the last page 140,00 appears as the credit line and as the two totals, which cover all
    // pages and not just this one.
    EXPECT_EQ(std::count(ultima.begin(), ultima.end(), QStringLiteral("140,00")), 3);
}

TEST_F(EditorImpresion, SinImpresoraAvisa) {
    Abrir();
    // A null surface stands for having no printer. The question still comes first and the warning
    // follows the Yes.
    w->abrirImpresora = [] { return std::shared_ptr<SuperficieImpresion>(); };
    NuevoConFecha("57");
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_F4);
    EXPECT_EQ(Mostrados(),
              (QStringList{"¿Desea imprimir el asiento?", "No hay una impresora instalada"}));
}
