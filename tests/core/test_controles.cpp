// Start-up integrity check of the entries and the prerequisites of the year's windows.
#include <QLabel>

#include "basedatos.h"
#include "controles.h"
#include "entorno.h"
#include "globales.h"

// Runs the start-up checks against a real year database on disk and compares the messages they
// raise, in order, with the expected texts. The functions under test take no database argument:
// they work on the global gDbEjercicio, which the fixture opens afresh and some tests replace or
// reset. Helpers write entries and treasury tables through that same connection before the check
// is called. Messages collect in the list held by mensajes until it is cleared, so the
// table-driven tests empty both the rows and that list between cases.
class ControlesPrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        gDbEjercicio = BaseDatos::Abrir(CrearEjercicio(1, "Empresa", "2026"), kClavePrueba);
    }
    // Dereferences the global at every call, so a test that swaps gDbEjercicio reaches the new
    // database through the same helper. It must not be called while the pointer is null.
    BaseDatos& Db() { return *gDbEjercicio; }

    // An entry with its header and lines (debit, credit) in ten-thousandths.
    void Asiento(long long numero, int origen,
                 std::initializer_list<std::pair<long long, long long>> renglones) {
        // The header goes in whatever the lines are, so an empty list leaves an entry without a
        // body.
        Db().Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha, Origen) VALUES (?, '2026-03-01', ?)",
                      {numero, origen});
        // Nothing here demands that the lines balance: {10100, 0} and {0, 10000} go in with 100
        // ten-thousandths, that is 0.01, too much on the debit side.
        for (const auto& [debe, haber] : renglones)
            Db().Ejecutar(
                "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES (?, "
                "'2026-03-01', '1101', ?, ?)",
                {numero, debe, haber});
    }
    // Leaves both voucher tables present and empty. Dropping first makes this work whether or not
    // the year already has them.
    void TablasTesoreria() {
        Db().EjecutarScript(
            "DROP TABLE IF EXISTS FonCabeza;"
            "CREATE TABLE FonCabeza (TOper INTEGER, NumRec INTEGER, Asiento INTEGER);"
            "DROP TABLE IF EXISTS FonMovCon;"
            "CREATE TABLE FonMovCon (TOper INTEGER, NumRec INTEGER, Asiento INTEGER);");
    }
    // Compares the whole list, so a missing, extra or reordered notice fails, and an empty list
    // demands silence.
    void ExpectAvisos(const QStringList& textos) {
        EXPECT_EQ(mensajes->Textos(), textos);
        for (const auto& m : mensajes->mostrados) {
            EXPECT_EQ(m.titulo, kTituloControlAsientos);
            EXPECT_EQ(m.icono, Icono::Exclamacion);
            EXPECT_EQ(m.botones, Botones::Aceptar);
        }
    }
};

TEST_F(ControlesPrueba, UnEjercicioSinAsientosPasaEnSilencioYDevuelveElPanel) {
    // The label holds a text beforehand, so the comparison after the call proves that the caller's
    // text is there again when the checks end.
    QLabel panel("Listo");
    EXPECT_TRUE(ControlesPreliminares(&panel));
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_EQ(panel.text(), "Listo");
}

TEST_F(ControlesPrueba, UnAsientoGeneradoSinComprobanteYOtroDesbalanceadoSeInformanAmbos) {
    // The treasury tables do not exist yet: a generated entry can have no voucher.
    Asiento(5, 2, {{10000, 0}, {0, 10000}});
    // The debit exceeds the credit by 100 ten-thousandths, or 0.01. With origin 1 this entry needs
    // no voucher, so the balance is its one problem.
    Asiento(6, 1, {{10100, 0}, {0, 10000}});
    // Balanced, but as short of a voucher as entry 5. The expected list names 5 alone, because the
    // voucher check stops at its first finding.
    Asiento(9, 2, {{1, 0}, {0, 1}});
    QLabel panel("Listo");
    // The result is true although two notices are shown: these findings inform the user and do not
    // make the check fail.
    EXPECT_TRUE(ControlesPreliminares(&panel));
    ExpectAvisos({"El Nº de Asiento 5 no tiene relacionado su comprobante del modulo financiero",
                  "El asiento 6 no balancea."});
    EXPECT_EQ(panel.text(), "Listo");
}

TEST_F(ControlesPrueba, ElComprobantePuedeEstarEnCuentaCorrienteOEnContado) {
    TablasTesoreria();
    Asiento(5, 2, {{1, 0}, {0, 1}});
    Asiento(6, 2, {{1, 0}, {0, 1}});
    Asiento(7, 2, {{1, 0}, {0, 1}});
    Asiento(8, 1, {{1, 0}, {0, 1}});
    Asiento(9, 2, {{1, 0}, {0, 1}});
    // Entry 5 has its voucher in one table and 6 in the other; 7 and 9 have none, and 8 has origin
    // 1 and needs none. The NULL rows matter because in SQL a NOT IN over a list holding NULL is
    // never true, which would silence the notice for 7.
    Db().EjecutarScript(
        "INSERT INTO FonCabeza VALUES (0, 1, 5), (0, 2, NULL);"
        "INSERT INTO FonMovCon VALUES (0, 1, 6), (1, 1, NULL);");
    ControlesPreliminares();
    // Only the first generated entry without voucher; vouchers without an entry hide nothing.
    ExpectAvisos({"El Nº de Asiento 7 no tiene relacionado su comprobante del modulo financiero"});
}

// Pins the tolerance in both directions. A difference of 10049 - 10000 = 49 ten-thousandths
// passes, while 10050 - 10000 = 50, half a cent, is reported. The entry has origin 1, so the
// voucher check stays out of the results.
TEST_F(ControlesPrueba, CuerpoYBalanceDeCadaAsiento) {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<long long, long long>> renglones;  // empty: header only
        QString aviso;                                           // empty: none
    } casos[] = {
        {"balanceado", {{12345, 0}, {0, 12345}}, ""},
        {"0,004 de diferencia", {{10040, 0}, {0, 10000}}, ""},
        {"0,0049 de diferencia", {{0, 10049}, {10000, 0}}, ""},
        {"0,005 de diferencia", {{10050, 0}, {0, 10000}}, "El asiento 12 no balancea."},
        {"0,01 de diferencia", {{10100, 0}, {0, 10000}}, "El asiento 12 no balancea."},
        {"0,01 del otro lado", {{0, 10100}, {10000, 0}}, "El asiento 12 no balancea."},
        {"solo cabecera",
         {},
         "El Nº de Asiento 12 solo tiene la cabecera, no existe el cuerpo del asiento"},
    };
    for (const auto& c : casos) {
        // Entry number 12 is reused by every case, so the header and lines of the previous one
        // have to go first.
        Db().Ejecutar("DELETE FROM AsiCabeza");
        Db().Ejecutar("DELETE FROM AsiReng");
        mensajes->mostrados.clear();
        Db().Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, Origen) VALUES (12, '2026-03-01', 1)");
        for (const auto& [debe, haber] : c.renglones)
            Db().Ejecutar(
                "INSERT INTO AsiReng (Asiento, Cuenta, Debe, Haber) VALUES (12, '1101', ?, ?)",
                {debe, haber});
        EXPECT_TRUE(ControlesPreliminares());
        ExpectAvisos(c.aviso.isEmpty() ? QStringList{} : QStringList{c.aviso});
        // HasFailure() stays true for the rest of the test once something has failed, so later
        // cases print their names too; the first name printed is the one to look at.
        if (HasFailure()) ADD_FAILURE() << c.nombre;
    }
}

TEST_F(ControlesPrueba, CadaControlInformaSoloSuPrimerProblema) {
    Asiento(1, 1, {{1, 0}, {0, 1}});
    Asiento(4, 2, {{5, 0}, {0, 5}});
    // Inserted after 4 but reported before it, so the order is that of the entry numbers. It has
    // no lines either, yet that goes unreported: the body and balance check has already stopped at
    // entry 2.
    Asiento(3, 2, {});
    Asiento(2, 1, {{200, 0}, {0, 100}});
    ControlesPreliminares();
    ExpectAvisos({"El Nº de Asiento 3 no tiene relacionado su comprobante del modulo financiero",
                  "El asiento 2 no balancea."});
}

// SUM skips NULL, so entry 1 totals 100 on both sides and balances. Entry 2 has nothing but NULL
// amounts, its totals are NULL, and it is the one reported.
TEST_F(ControlesPrueba, TotalesIlegiblesDeUnaBaseVieja) {
    // Older files allowed empty amounts; a line set without any amount cannot be read.
    gDbEjercicio = BaseDatos::Crear(Ruta("vieja.db"), kClavePrueba);
    Db().EjecutarScript(R"(
        CREATE TABLE AsiCabeza (Asiento INTEGER PRIMARY KEY, Origen INTEGER);
        CREATE TABLE AsiReng (Asiento INTEGER, Debe INTEGER, Haber INTEGER);
        INSERT INTO AsiCabeza VALUES (1, 1), (2, 1), (3, 1);
        INSERT INTO AsiReng VALUES (1, 100, NULL), (1, NULL, 100), (2, NULL, NULL), (3, 1, 0);
    )");
    ControlesPreliminares();
    ExpectAvisos({"No se pudo leer el asiento 2"});
}

TEST_F(ControlesPrueba, SinTablasDeAsientosNoHayNadaQueControlar) {
    gDbEjercicio = BaseDatos::Crear(Ruta("vacia.db"), kClavePrueba);
    EXPECT_TRUE(ControlesPreliminares());
    EXPECT_TRUE(mensajes->mostrados.empty());
    // With no year open the pointer is null, and the check must still return true.
    gDbEjercicio.reset();
    EXPECT_TRUE(ControlesPreliminares());
}

// The dates pass when the row exists and both values are real calendar dates. A missing row, a
// NULL on either side, a word, and 30 February all give the same notice and false.
TEST_F(ControlesPrueba, FechasDelEjercicio) {
    const QString aviso = "Debe verificar las fechas de ejercicio en los parámetros del sistema";
    struct Caso {
        const char* filas;
        bool esperado;
    } casos[] = {
        {"", false},
        {"INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2026-01-01', NULL)", false},
        {"INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES (NULL, '2026-12-31')", false},
        {"INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2026-01-01', 'mañana')", false},
        {"INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2026-02-30', '2026-12-31')",
         false},
        {"INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2026-01-01', '2026-12-31')",
         true},
    };
    for (const auto& c : casos) {
        Db().Ejecutar("DELETE FROM Parametros");
        // An empty string stands for the case without a row, so nothing is executed.
        if (*c.filas) Db().Ejecutar(c.filas);
        mensajes->mostrados.clear();
        EXPECT_EQ(VerificarFechasEjercicio(), c.esperado) << c.filas;
        EXPECT_EQ(mensajes->Textos(), c.esperado ? QStringList{} : QStringList{aviso}) << c.filas;
        for (const auto& m : mensajes->mostrados) EXPECT_EQ(m.icono, Icono::Exclamacion);
    }
    // Without the table there are no dates either.
    Db().Ejecutar("DROP TABLE Parametros");
    mensajes->mostrados.clear();
    EXPECT_FALSE(VerificarFechasEjercicio());
    EXPECT_EQ(mensajes->Textos(), QStringList{aviso});
}

TEST_F(ControlesPrueba, ComprobantesAutomaticosEnSuOrdenDeAvisos) {
    // TR is stored with two trailing blanks and X' with its quote doubled for SQL. The cases that
    // pass show that TR, rc and x' are still found, so trailing blanks in the table and letter
    // case do not matter to the lookup.
    Db().EjecutarScript(
        "INSERT INTO TipoComp (Codigo, Nombre) VALUES ('RC', 'Recibo'), ('OP', 'Orden de pago'),"
        "('TR  ', 'Transferencia'), ('CC', 'Cobro contado'), ('PC', 'Pago contado'), ('X''', "
        "'Raro');");
    const QString ver = "Verificar la 'Definición de Comprobantes'. ";
    const QString vacio =
        ver + "Uno o más campo de esa opción no tiene definido un tipo de comprobante";
    const QString repetido =
        ver + "Al menos dos campo de esa opción tienen definido el mismo tipo de comprobante";
    struct Caso {
        std::vector<QVariant> codigos;  // empty: no row
        QString aviso;                  // empty: passes
    } casos[] = {
        {{}, "Debe ir a 'Herramientas\\Definición de Comprobantes Automaticos'"},
        {{"RC", "OP", "TR", "CC", "PC"}, ""},
        {{"rc", "OP", "TR", "CC", "x'"}, ""},
        {{"RC", "OP", "TR", "CC", QVariant()}, vacio},
        // Codes are compared as stored: blanks are a code that does not exist.
        {{"RC", "  ", "TR", "CC", "PC"},
         "Verificar la 'Definición de Comprobantes'. El tipo de "
         "comprobante    no existe"},
        {{"ZZ", "", "TR", "CC", "PC"}, ver + "El tipo de comprobante ZZ no existe"},
        {{"RC", "OP", "TR", "CC", "Y'"}, ver + "El tipo de comprobante Y' no existe"},
        // A duplicate is reported only once every code exists.
        {{"RC", "RC", "TR", "CC", ""}, vacio},
        {{"RC", "RC", "TR", "CC", "ZZ"}, ver + "El tipo de comprobante ZZ no existe"},
        {{"RC", "OP", "TR", "CC", "RC"}, repetido},
        {{"RC", "OP", "TR", "cc", "CC"}, ""},  // exact comparison of the two texts
    };
    // The fields are examined in column order and the first problem wins: with ZZ first and an
    // empty second field, ZZ is named. Duplicates come after that walk, so RC twice plus an empty
    // last field reports the empty field.
    for (const auto& c : casos) {
        Db().Ejecutar("DELETE FROM DefComp");
        // An empty list means no row at all, which has its own notice; a row with a NULL column is
        // a different case.
        if (!c.codigos.empty())
            Db().Ejecutar(
                "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES (?, ?, ?, ?, ?)",
                {c.codigos.begin(), c.codigos.end()});
        mensajes->mostrados.clear();
        const QString nombre = c.codigos.empty() ? QStringLiteral("sin fila") : c.aviso;
        // The expected result follows from the notice: an empty text means the check returns true
        // and shows nothing.
        EXPECT_EQ(VerificarComprobantesAutomaticos(), c.aviso.isEmpty()) << nombre.toStdString();
        EXPECT_EQ(mensajes->Textos(), c.aviso.isEmpty() ? QStringList{} : QStringList{c.aviso})
            << nombre.toStdString();
        for (const auto& m : mensajes->mostrados) EXPECT_EQ(m.icono, Icono::Exclamacion);
    }
}
