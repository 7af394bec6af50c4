// Listings of master data: the rows each listing writes into Informe (read back from the
// scratch database), the one-shot windows that run on activation and close, the chart-of-
// accounts window with its range and layouts, and the templates each one prints through.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "frmAAAPrincipal.h"
#include "frmInfListadosMaestros.h"
#include "frmInfPlanDeCuentasGlobal.h"
#include "listados_maestros.h"
#include "prueba_libros.h"
#include "reporte_texto.h"
#include "ventanas.h"

namespace {

// Checks the master listings at two levels. The lower tests call the reading functions, let
// EscribirListado write the result into temporal.Informe and compare the rows in the order they
// were written. The upper tests open the windows, directly or through the menu, and look at the
// messages, the template, the formulas and the text of the last preview. Both kinds use the
// fixture's year database, and the window tests also share the report control, whose list of open
// previews grows with each printed listing. That list must therefore be reset before a test can
// count previews.
class ListadosMaestros : public PruebaLibros {
  protected:
    // The base fixture comes first. The report control outlives a single test, so it is reset here
    // for Vistas() to count only the previews of the current test.
    void SetUp() override {
        PruebaLibros::SetUp();
        ReiniciarControlInforme();
    }
    // Reverse order of the set-up: the main window a test may have created is unloaded before the
    // base fixture is taken down.
    void TearDown() override {
        DescargarVentanaPrincipal();
        PruebaLibros::TearDown();
    }
    // Builds the listing's table as its window does, and reads it back.
    QStringList Armar(const TablaListado& t, const QString& columnas,
                      const QString& condicion = QStringLiteral("1")) {
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a
        // failure the query below still runs and shows what the table holds.
        EXPECT_EQ(EscribirListado(*db, t), FinListado::Listo);
        // The rowid order is the order of insertion, so the comparisons also check how the listing
        // sorts its rows. The columns are pasted into the SQL as text, which lets a caller pass an
        // expression such as count(*).
        return Filas(QStringLiteral("SELECT %1 FROM temporal.Informe WHERE %2 ORDER BY rowid")
                         .arg(columnas, condicion));
    }
    // The fixture's year already has a chart of accounts (1201 Hacienda, for one), so a test that
    // compares the whole listing empties it first.
    void VaciarPlan() { db->Ejecutar("DELETE FROM PlanCuentas"); }
    // The flag and the parent are QVariant so that a test can store NULL: an omitted parent is
    // bound as NULL, and QVariant() as the flag does the same.
    void Cuenta(const QString& numero, const QString& nombre, const QVariant& imputable,
                const QVariant& sumariza = QVariant()) {
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, Sumariza) VALUES (?, ?, ?, ?)",
            {numero, nombre, imputable, sumariza});
    }
    size_t Vistas() { return ControlInforme().VistasAbiertas().size(); }
    // The last preview's report as plain-text lines.
    QStringList TextoVista() {
        const auto vistas = ControlInforme().VistasAbiertas();
        // Without a preview the result is an empty list, so a later Contiene fails as an ordinary
        // expectation instead of back() being called on an empty container.
        if (vistas.empty()) return {};
        const QString destino = Ruta(QStringLiteral("vista.txt"));
        EscribirTextoPlano(vistas.back()->Visor()->informe(), destino);
        QFile f(destino);
        if (!f.open(QIODevice::ReadOnly)) return {};
        // The text file is read as one byte per character, Latin-1, with CRLF line ends; reading
        // it as UTF-8 would break the accented names that the tests search for.
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    }
    static bool Contiene(const QStringList& lineas, const QString& texto) {
        for (const QString& l : lineas)
            if (l.contains(texto)) return true;
        return false;
    }
    // Opens a registered window as the menu does and lets it run; true when it closed itself.
    static bool Abrir(const QString& formulario) {
        // The window deletes itself on closing, so it is held by a QPointer, which turns null at
        // that moment. Each later use tests the pointer before calling isVisible().
        QPointer<QWidget> w = CrearVentana(formulario, nullptr);
        if (!w) return false;
        w->setAttribute(Qt::WA_DeleteOnClose, true);
        Mostrar(w);
        // Waits in steps of 5 ms, about one second at most, while the event loop runs the
        // activation and the close. A window still visible after that gives false, as does a form
        // name that is not registered.
        for (int i = 0; i < 200 && w && w->isVisible(); ++i) QTest::qWait(5);
        return !w || !w->isVisible();
    }
};

TEST_F(ListadosMaestros, CentrosPorNumeroYCuentasFinancierasPorNombre) {
    db->Ejecutar(
        "INSERT INTO CenCos (Numero, Nombre, IMPUTABLE, Sumariza) VALUES ('200', 'Ventas', 0, "
        "'100'), ('100', 'Comercial', 1, NULL), ('150', 'Planta', 0, '')");
    // The rows were inserted as 200, 100, 150 and must come back by number. A parent that is NULL
    // and one that is empty both read back as empty text, not as a null.
    EXPECT_EQ(Armar(LeerListadoCentrosDeResultados(*db), "Cuenta, Nombre, Sumariza"),
              (QStringList{"100|Comercial|", "150|Planta|", "200|Ventas|100"}));
    db->Ejecutar(
        "INSERT INTO CuentasFin (Numero, Nombre) VALUES ('001', 'Oro'), ('002', 'Ñandú'), "
        "('003', 'Nación'), ('004', NULL)");
    // The order is by name in Spanish: Ñandú falls between Nación and Oro, where a comparison by
    // character code would put it last. The account without a name comes first, with empty text.
    EXPECT_EQ(Armar(LeerListadoCuentasFinancieras(*db), "Cuenta, Nombre"),
              (QStringList{"004|", "003|Nación", "002|Ñandú", "001|Oro"}));
    // The second run drops and rebuilds the table.
    EXPECT_EQ(Armar(LeerListadoCuentasFinancieras(*db), "count(*)"), QStringList{"4"});
}

TEST_F(ListadosMaestros, PlanResumidoSangrado) {
    // 1 is a summary account first in order: no empty row before it. 12 names a later parent,
    // 13 a missing one: both level 1.
    db->Ejecutar(
        "INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE, Sumariza) VALUES "
        "('1', 'ACTIVO', 1, '9'), ('11', 'DISPONIBILIDADES', 1, '1'), ('111', 'Caja', 0, '11'), "
        "('12', 'Créditos', 0, '2'), ('13', 'Bienes', 0, '77'), ('2', 'PASIVO', 1, NULL), "
        "('21', 'Deudas', NULL, '2')");
    // Each level adds 6 to Col: 111 hangs from 11, which hangs from 1, so it is level 3 and Col is
    // 1 + 2 * 6 = 13, with 13 blanks before the number. An empty row precedes each summary account
    // but the first, here 11 and 2. Account 21 has a NULL flag and gets none. A parent that is not
    // found earlier in the list is blanked.
    EXPECT_EQ(Armar(LeerPlanDeCuentasReflejo(*db), "Linea, Cuenta, Sumariza, Col"),
              (QStringList{
                  "1  ACTIVO|1||1",
                  "|||<null>",
                  "       11  DISPONIBILIDADES|11|1|7",
                  "             111  Caja|111|11|13",
                  "12  Créditos|12||1",
                  "13  Bienes|13||1",
                  "|||<null>",
                  "2  PASIVO|2||1",
                  "       21  Deudas|21|2|7",
              }));
}

TEST_F(ListadosMaestros, PlanCompletoConNombresDeCentroYCuentaFinanciera) {
    VaciarPlan();
    db->Ejecutar("INSERT INTO CenCos (Numero, Nombre) VALUES ('10', 'Administración')");
    db->Ejecutar("INSERT INTO CuentasFin (Numero, Nombre) VALUES ('B1', 'Banco Uno')");
    db->Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, Reflejo, CenCos, CuentaFin) VALUES "
        "('1101', 'Caja', 0, '111', '10', 'B1'), ('1102', 'Banco', 0, NULL, '99', NULL)");
    // Centre 99 does not exist, yet the account stays in the listing with its code and an empty
    // name. Codes that are NULL become empty text.
    EXPECT_EQ(Armar(LeerPlanDeCuentasIntegrado(*db),
                    "Cuenta, Nombre, Reflejo, CenCos, CenCosNom, CuentaFin, CuentaFinNom"),
              (QStringList{"1101|Caja|111|10|Administración|B1|Banco Uno", "1102|Banco||99|||"}));
}

TEST_F(ListadosMaestros, Cotizaciones) {
    TablaListado vacia = LeerListadoCotizaciones(*db);
    // value(0) gives an empty string when the list is empty, so a missing formula fails the
    // comparison instead of reading out of bounds.
    EXPECT_TRUE(vacia.fuenteVacia);
    // Without Monedas every name is empty.
    EXPECT_EQ(vacia.formulas.value(0), "Moneda1 = ''");
    db->Ejecutar(
        "INSERT INTO Cotizaciones (Fecha, Moneda1, Moneda2, Moneda3, Moneda4, Moneda5) VALUES "
        "('2025-03-02', 1050.5, NULL, 2, 0, 1), (NULL, 9, 9, 9, 9, 9), ('2025-01-15', 1000, 1.25, "
        "NULL, NULL, NULL)");
    db->Ejecutar(
        "INSERT INTO Monedas (Moneda1, Moneda2, Moneda3, Moneda4, Moneda5) VALUES ('Dólar', "
        "NULL, 'Euro', '', 'Real')");
    const TablaListado t = LeerListadoCotizaciones(*db);
    EXPECT_FALSE(t.fuenteVacia);
    // The rates come out by date, the row without a date is dropped, and a NULL rate is written as
    // 0.
    EXPECT_EQ(Armar(t, "Fecha, Moneda1, Moneda2, Moneda3, Moneda4, Moneda5"),
              (QStringList{"15/01/2025|1000|1.25|0|0|0", "02/03/2025|1050.5|0|2|0|1"}));
    // Once Monedas has a row, a NULL or empty name is replaced by SIN NOMBRE; only a table without
    // rows leaves the names empty.
    EXPECT_EQ(t.formulas,
              (QStringList{"Moneda1 = 'Dólar'", "Moneda2 = 'SIN NOMBRE'", "Moneda3 = 'Euro'",
                           "Moneda4 = 'SIN NOMBRE'", "Moneda5 = 'Real'"}));
}

TEST_F(ListadosMaestros, TiposDeComprobanteEnPalabras) {
    db->Ejecutar(
        "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES "
        "('FA', 'Factura', 'V', 'S', '+', 1), ('FC', 'Factura compra', 'C', NULL, '-', 2), "
        "('NC', 'Nota de crédito', NULL, 'N', NULL, 0), ('RE', NULL, 'X', '', ' ', NULL), "
        "('ZZ', 'Otro', '', 'n', '+', 7)");
    // The less obvious cases: AfectaIB is No for N or n and Sí for anything else tried here, NULL
    // and empty included. A sign that is NULL or blank becomes X. DH gives Debe for 1, Haber for 2
    // and also for 7, empty text for 0 and XXXXX for NULL. An unknown or missing Subdiario is left
    // empty, and IVA is not filled.
    EXPECT_EQ(Armar(LeerListadoTiposDeComprobantes(*db),
                    "Codigo, Nombre, Subdiario, AfectaIB, Signo, DH, IVA"),
              (QStringList{
                  "FA|Factura|Ventas|Sí|+|Debe|<null>",
                  "FC|Factura compra|Compras|Sí|-|Haber|<null>",
                  "NC|Nota de crédito||No|X||<null>",
                  "RE|||Sí|X|XXXXX|<null>",
                  "ZZ|Otro||No|+|Haber|<null>",
              }));
}

TEST_F(ListadosMaestros, PlanGeneralCompleto) {
    VaciarPlan();
    db->Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, TipoCuenta, IMPUTABLE, TipoAjuste, Sumariza, "
        "Reflejo, CenCos, CuentaFin, Unidad, Unidad2, Promedia) VALUES "
        "('1', 'ACTIVO', '9', 1, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "('1101', 'Caja', '1', 0, 5, '1', '111', '10', 'B1', 'CHEQUE', NULL, 1), "
        "('1102', NULL, NULL, NULL, NULL, '1', NULL, NULL, NULL, NULL, 'Precio', 2)");
    // The stored flag reads the other way round from its name: IMPUTABLE 0 prints S, while 1 and
    // NULL print N. TipoAjuste prints N for 0, S for 5 and nothing for NULL; Promedia prints P for
    // 1, T for 2 and nothing for NULL.
    EXPECT_EQ(Armar(LeerPlanDeCuentasGlobal(*db, "", "", true),
                    "Numero, Nombre, Tipo, Imputable, TipoAjuste, Sumariza, Reflejo, CenCos, "
                    "CuentaFin, Unidad, Unidad2, IE, Promedia"),
              (QStringList{
                  "1|ACTIVO|9|N|N|||||||<null>|",
                  "1101|Caja|1|S|S|1|111|10|B1|CHEQUE||<null>|P",
                  "1102|||N||1|||||Precio|<null>|T",
              }));
}

TEST_F(ListadosMaestros, PlanGeneralSangradoYRangos) {
    VaciarPlan();
    // Long enough to force the cut: 19 blanks, 6 characters of number and separator and 90 of name
    // make 115, so only 75 characters of the name survive.
    const QString largo(90, u'x');
    Cuenta("1", "ACTIVO", 1);
    Cuenta("11", "CORRIENTE", 1, "1");
    Cuenta("111", "CAJA Y BANCOS", 1, "11");
    Cuenta("1111", largo, 0, "111");
    Cuenta("2", "PASIVO", 1);
    Cuenta("21", "Deudas", QVariant(), "2");
    db->Ejecutar("UPDATE PlanCuentas SET Unidad = 'Kg', Reflejo = 'R1' WHERE Numero = '1111'");
    const QString columnas = "Linea, NewPage, Imputable, Cuenta, Sumariza, Col, Unidad, Reflejo";
    // A level-4 line is cut at 100 characters after its 19 blanks.
    const QString nivel4 = (QString(19, u' ') + "1111  " + largo).left(100);
    // Here the row before a summary account carries only NewPage = 1, with every other selected
    // column null. It appears before 11, 111 and 2, but not before the first account nor before
    // 21, whose flag is NULL.
    EXPECT_EQ(Armar(LeerPlanDeCuentasGlobal(*db, "", "", false), columnas),
              (QStringList{
                  "1  ACTIVO|<null>|N|1||1||",
                  "<null>|1|<null>|<null>|<null>|<null>|<null>|<null>",
                  "       11  CORRIENTE|<null>|N|11|1|7||",
                  "<null>|1|<null>|<null>|<null>|<null>|<null>|<null>",
                  "             111  CAJA Y BANCOS|<null>|N|111|11|13||",
                  nivel4 + "|<null>|S|1111|111|19|Kg|R1",
                  "<null>|1|<null>|<null>|<null>|<null>|<null>|<null>",
                  "2  PASIVO|<null>|N|2||1||",
                  "       21  Deudas|<null>|N|21|2|7||",
              }));
    EXPECT_EQ(nivel4.size(), 100);

    // Both bounds are inclusive, are trimmed of blanks and compare as text: up to 11 the listing
    // takes 1 and 11 but not 2, which sorts after 11.
    const struct {
        const char* desde;
        const char* hasta;
        QStringList cuentas;
    } rangos[] = {
        // A parent outside the range: level 1, no parent.
        {"111", "1111", {"111|1|", "1111|7|111"}},
        // One bound alone is open at the other end.
        {"21", "", {"21|1|"}},
        {"", "11", {"1|1|", "11|7|1"}},
        {" 2 ", " 21 ", {"2|1|", "21|7|2"}},
        {"3", "", {}},
    };
    for (const auto& r : rangos) {
        SCOPED_TRACE(r.desde);
        const TablaListado t = LeerPlanDeCuentasGlobal(*db, r.desde, r.hasta, false);
        EXPECT_EQ(t.fuenteVacia, r.cuentas.isEmpty());
        // The condition leaves out the page-break rows, so only accounts are compared. The
        // complete layout below has no such rows, and its plain count must equal the number of
        // accounts.
        EXPECT_EQ(Armar(t, "Cuenta, Col, Sumariza", "NewPage IS NULL"), r.cuentas);
        EXPECT_EQ(Armar(LeerPlanDeCuentasGlobal(*db, r.desde, r.hasta, true), "count(*)"),
                  QStringList{QString::number(r.cuentas.size())});
    }
}

TEST_F(ListadosMaestros, UnaSolaCuentaUnaFilaEnCadaFormato) {
    VaciarPlan();
    Cuenta("1", "ACTIVO", 1);
    // The only account is a summary account, the kind that brings a separator row in the indented
    // layouts. Being the first, it must bring none, so one row is expected.
    EXPECT_EQ(Armar(LeerPlanDeCuentasGlobal(*db, "", "", false), "Linea"),
              QStringList{"1  ACTIVO"});
    EXPECT_EQ(Armar(LeerPlanDeCuentasGlobal(*db, "", "", true), "Numero"), QStringList{"1"});
    db->Ejecutar("INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE) VALUES ('1', 'A', 1)");
    EXPECT_EQ(Armar(LeerPlanDeCuentasReflejo(*db), "Linea"), QStringList{"1  A"});
}

// Each one-shot window runs as it is activated, hands its template to the preview and closes.
TEST_F(ListadosMaestros, LasVentanasCorrenAlActivarseYSeCierran) {
    db->Ejecutar("INSERT INTO CenCos (Numero, Nombre, Sumariza) VALUES ('100', 'Comercial', NULL)");
    db->Ejecutar("INSERT INTO CuentasFin (Numero, Nombre) VALUES ('B1', 'Banco Nación')");
    db->Ejecutar("INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE) VALUES ('1', 'A', 1)");
    db->Ejecutar("INSERT INTO Cotizaciones (Fecha, Moneda1) VALUES ('2025-02-01', 1050.25)");
    db->Ejecutar("INSERT INTO Monedas (Moneda1) VALUES ('Dólar')");
    db->Ejecutar(
        "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES ('FA', "
        "'Factura', 'V', 'S', '+', 1)");
    const struct {
        const char* formulario;
        const char* titulo;
        const char* plantilla;
        const char* linea;  // a text of the report
    } casos[] = {
        {"frmInfCentrosDeResultados", "Centros de Resultados", "CenCos.Rpt", "Comercial"},
        {"frmInfCuentasFinancieras", "Cuentas Financieras", "CueFin.Rpt", "Banco Naci"},
        {"frmInfPlanDeCuentasReflejo", "Plan de Cuentas Resumido", "PCuenRe.Rpt", "1  A"},
        {"frmInfPlanDeCuentasIntegrado", "Plan de Cuentas Completo", "PCuenInt.Rpt", "Hacienda"},
        {"frmInfCotizaciones", "Cotizaciones", "Cotiz.Rpt", "1.050,2500"},
        {"frmInfTiposDeComprobantes", "Tipos de Comprobante", "TipoComp.Rpt", "Ventas"},
    };
    // Previews stay open from one case to the next, so the expected count rises by one each time.
    // The ASSERT stops the test if none was added, since the checks below would then look at the
    // preview of the previous case.
    size_t vistas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formulario);
        EXPECT_TRUE(Abrir(c.formulario));
        ASSERT_EQ(Vistas(), ++vistas);
        EXPECT_EQ(ControlInforme().VistasAbiertas().back()->windowTitle(), c.titulo);
        EXPECT_EQ(ControlInforme().ReportFileName, CarpetaPrograma() + "/Reports/" + c.plantilla);
        EXPECT_EQ(ControlInforme().Formulas[0], "Empresa = 'Empresa Demo S.A.'");
        const QStringList texto = TextoVista();
        EXPECT_TRUE(Contiene(texto, c.linea)) << texto.join('\n').toStdString();
        EXPECT_TRUE(Contiene(texto, "Empresa Demo S.A."));
    }
    // The voucher types ran last, right after the rates, which fill this slot with a currency
    // name. An empty slot shows that formulas do not carry over from one listing to the next.
    EXPECT_EQ(ControlInforme().Formulas[1], "");
    EXPECT_TRUE(Mostrados().isEmpty());
    // The rates hand the currency names.
    EXPECT_TRUE(Abrir("frmInfCotizaciones"));
    // The company takes slot 0, so the listing's own formulas start at slot 1.
    EXPECT_EQ(ControlInforme().Formulas[1], "Moneda1 = 'Dólar'");
    EXPECT_TRUE(Contiene(TextoVista(), "Dólar"));
}

TEST_F(ListadosMaestros, SinFilasAvisaYSeCierraSinInforme) {
    // The fixture supplies accounts, so the chart has to be emptied here; the other tables in the
    // cases have no rows to begin with.
    db->Ejecutar("DELETE FROM PlanCuentas");
    const struct {
        const char* formulario;
        QStringList mensajes;
        size_t vistas;
    } casos[] = {
        {"frmInfCentrosDeResultados", {"No hay cuentas"}, 0},
        {"frmInfCuentasFinancieras", {"No hay cuentas"}, 0},
        {"frmInfPlanDeCuentasReflejo", {"No hay cuentas"}, 0},
        {"frmInfPlanDeCuentasIntegrado", {"No hay cuentas"}, 0},
        {"frmInfCotizaciones", {"No hay cotizaciones cargadas"}, 0},
        // An empty voucher-type table prints an empty report without a message.
        {"frmInfTiposDeComprobantes", {}, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formulario);
        // Messages and previews are cleared for each case, so both expectations are absolute and
        // not running totals.
        mensajes->mostrados.clear();
        ReiniciarControlInforme();
        EXPECT_TRUE(Abrir(c.formulario));
        EXPECT_EQ(Mostrados(), c.mensajes);
        if (!c.mensajes.isEmpty()) {
            EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
        }
        EXPECT_EQ(Vistas(), c.vistas);
    }
    // Rates without a date only: an empty report.
    ReiniciarControlInforme();
    db->Ejecutar("INSERT INTO Cotizaciones (Fecha, Moneda1) VALUES (NULL, 2)");
    mensajes->mostrados.clear();
    EXPECT_TRUE(Abrir("frmInfCotizaciones"));
    // The message depends on the source table having no rows at all. The dateless row counts as a
    // source row even though the listing then drops it, so the report is printed without any
    // lines.
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Vistas(), 1u);
}

TEST_F(ListadosMaestros, AbrirDosVecesImprimeDosVeces) {
    db->Ejecutar("INSERT INTO CenCos (Numero, Nombre) VALUES ('1', 'Uno'), ('2', 'Dos')");
    // Through the menu item, enabled now that the window is registered.
    frmAAAPrincipal* p = VentanaPrincipal();
    p->ActualizarDisponibilidad();
    QAction* item = p->findChild<QAction*>(QStringLiteral("mnuListadoCenCos"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    for (int vez = 1; vez <= 2; ++vez) {
        item->trigger();
        // The listing runs when its window is activated, not necessarily inside trigger(), so the
        // test waits up to about a second for the preview. The second pass must again leave two
        // rows in Informe, not four.
        for (int i = 0; i < 200 && Vistas() < static_cast<size_t>(vez); ++i) QTest::qWait(5);
        EXPECT_EQ(Vistas(), static_cast<size_t>(vez));
        EXPECT_EQ(Filas("SELECT Cuenta FROM temporal.Informe ORDER BY rowid"),
                  (QStringList{"1", "2"}));
    }
    for (const char* n : {"mnuListadoPCuenGeneral", "mnuListadoPCuenResumen", "mnuPCuenInt",
                          "mnuListadoCueFin", "mnuLstTipoComp", "mnuListCotizaciones"}) {
        QAction* a = p->findChild<QAction*>(QString::fromLatin1(n));
        ASSERT_NE(a, nullptr) << n;
        EXPECT_TRUE(a->isEnabled()) << n;
    }
}

TEST_F(ListadosMaestros, VentanaDelPlanDeCuentas) {
    frmInfPlanDeCuentasGlobal w;
    Mostrar(&w);
    EXPECT_EQ(w.windowTitle(), "Plan de Cuentas - Empresa Demo S.A.  [2026]");
    EXPECT_TRUE(w.optTipo[0]->isChecked());
    EXPECT_FALSE(w.cmdCancelPrn->isVisible());
    // An unknown account: the message, the field cleared, the focus kept.
    w.medCuentaD->setFocus();
    QTest::keyClicks(w.medCuentaD, "9999");
    QTest::keyClick(w.medCuentaD, Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(w.medCuentaD->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), w.medCuentaD);
    // An existing account lets Return move on. The upper field accepts being left empty, and the
    // focus then goes to the layout options and to the first button, without a second message.
    QTest::keyClicks(w.medCuentaD, "1201");
    QTest::keyClick(w.medCuentaD, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.medCuentaH);
    QTest::keyClick(w.medCuentaH, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.optTipo[0]);
    QTest::keyClick(w.optTipo[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdBotones[0]);
    EXPECT_EQ(Mostrados().size(), 1);

    // From 1201 alone: to the last account; each option with its template.
    const char* plantillas[] = {"PCuenGl1.Rpt", "PCuenGl2.Rpt", "PCuenGl3.Rpt"};
    const char* textos[] = {"1201  Hacienda", "Cabezas", "Cabezas"};
    // The upper bound is still empty, so the report must reach 5101 and must leave out 1101, which
    // sorts before 1201. Unlike the one-shot windows, this one stays open after printing.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        w.optTipo[i]->setChecked(true);
        EXPECT_TRUE(w.Aceptar());
        EXPECT_EQ(ControlInforme().ReportFileName, CarpetaPrograma() + "/Reports/" + plantillas[i]);
        EXPECT_EQ(ControlInforme().VistasAbiertas().back()->windowTitle(), "Plan de Cuentas");
        const QStringList texto = TextoVista();
        EXPECT_TRUE(Contiene(texto, textos[i])) << texto.join('\n').toStdString();
        EXPECT_TRUE(Contiene(texto, "5101"));
        EXPECT_FALSE(Contiene(texto, "1101"));
    }
    EXPECT_TRUE(w.isVisible());
    // A range with no account.
    w.medCuentaD->setText("9");
    EXPECT_FALSE(w.Aceptar());
    EXPECT_EQ(Mostrados().last(), "No hay cuentas");
    EXPECT_EQ(Vistas(), 3u);
    // Esc closes the window.
    QTest::keyClick(w.optTipo[1], Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
