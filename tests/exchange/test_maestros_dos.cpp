// The DOS master-data readers: each file's mapping into its table, the defaults of blank
// fields, the empty file, a key the table refuses (retry prompt, Cancel leaves the table as it
// was), the voucher-definition row replaced, the caption and progress of a run, a missing
// field refused before anything is written, Cancel while reading.
#include "maestros_dos.h"
#include "prueba_intercambio.h"

namespace {

// The readers run here without a window: `Leer` gives one its file and variant over `vista`, whose
// caption, progress and stages are checked afterwards in place of a real window's.
class MaestrosDosPrueba : public IntercambioPrueba {
  protected:
    void SetUp() override {
        IntercambioPrueba::SetUp();
        // A known caption to start from, since a run changes it while it reads and has to put this
        // one back.
        vista.titulo = QStringLiteral("Interface");
    }

    // SDPLAN with the recodings of the type and the postable flag.
    void Plan(bool conReflejo = true) {
        std::vector<CampoDbf> campos = {
            {"PLNROCTA", 'C', 8},  {"PLNOMBRE", 'C', 45}, {"PLSUMAR", 'C', 8},  {"PLTIPO", 'N', 1},
            {"PLUFISICA", 'C', 3}, {"PLTIPOAJ", 'N', 2},  {"PLIMPUTAB", 'C', 1}};
        // The column comes last so that it can be left out without moving the others. A row with
        // fewer values than columns leaves the remaining fields blank.
        if (conReflejo) campos.push_back({"PLREFLEJO", 'C', 8});
        // Longer than the 40 characters that the plan keeps of a name; the field itself is 45
        // wide.
        const QByteArray largo(45, 'X');
        // Seven records, the one with `true` marked as deleted, so six accounts are expected.
        // Between them they cover types 1, 3, 4, 5, 8 and blank, and the flag as N, S, small s and
        // blank.
        EscribirDbf(Dos(QStringLiteral("SDPLAN.DBF")), campos,
                    {{{"1", "ACTIVO", std::nullopt, "1", std::nullopt, std::nullopt, "N", "R1"}},
                     {{"1101", "Caja", "1", "3", "KG", "2", "S", "R11"}},
                     {{"1102", "Banco", "1", "4", std::nullopt, std::nullopt, std::nullopt}},
                     {{"1103", largo, "1", "5", std::nullopt, std::nullopt, "s"}},
                     {{"1104", "Borrada", "1", "5"}, true},
                     {{"1105", std::nullopt, "1", "8", std::nullopt, std::nullopt, "S"}},
                     {{"1106", "Otros", "1", std::nullopt, std::nullopt, std::nullopt, "S"}}});
    }
};

}  // namespace

TEST_F(MaestrosDosPrueba, PlanDeCuentasComoTabla) {
    Plan();
    Leer(ImportarPlanCuentasDOS, QStringLiteral("SDPLAN.DBF"), QStringLiteral("MOLT6"));
    EXPECT_EQ(mensajes->Textos(), QStringList{"Importación finalizada"});
    // The type is recoded: 3 becomes 8, 4 becomes 3, 5 becomes 9, 1 and 8 stay, and blank gives 0.
    // The flag turns round: N gives 1, S or blank gives 0, and a small s counts as not S and gives
    // 1. Blank texts are stored as empty strings, and the 45 X's are cut to 40.
    EXPECT_EQ(Filas("SELECT Numero, Nombre, Sumariza, TipoCuenta, Unidad, TipoAjuste, "
                    "IMPUTABLE, Reflejo FROM PlanCuentas ORDER BY rowid"),
              (QStringList{"1|ACTIVO||1||0|1|R1", "1101|Caja|1|8|KG|2|0|R11",
                           "1102|Banco|1|3||0|0|", "1103|" + QString(40, u'X') + "|1|9||0|1|",
                           "1105||1|8||0|0|", "1106|Otros|1|0||0|0|"}));
    // The caption showed the records and came back; the bar went back to 0.
    EXPECT_EQ(vista.titulo, "Interface");
    EXPECT_EQ(vista.progreso, 0);
}

TEST_F(MaestrosDosPrueba, PlanOpa21DejaReflejoYUnArchivoSinReflejoSeImporta) {
    Plan();
    Leer(ImportarPlanCuentasDOS, QStringLiteral("SDPLAN.DBF"), QStringLiteral("OPA21"));
    // `count(Reflejo)` skips nulls, so 6|0 means six accounts with the column left null, although
    // the file has it: the OPA21 variant does not take it. MOLT6 stores an empty string when the
    // field is blank.
    EXPECT_EQ(Filas("SELECT count(*), count(Reflejo) FROM PlanCuentas"), QStringList{"6|0"});
    // The same numbers are imported again below and would be refused if they were still there.
    db->Ejecutar("DELETE FROM PlanCuentas");
    Plan(false);
    // The other way to a null Reflejo: this variant meets a file without the column, and its
    // absence does not refuse the file.
    Leer(ImportarPlanCuentasDOS, QStringLiteral("SDPLAN.DBF"), QStringLiteral("OPA6"));
    EXPECT_EQ(Filas("SELECT count(*), count(Reflejo) FROM PlanCuentas"), QStringList{"6|0"});
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"Importación finalizada", "Importación finalizada"}));
}

TEST_F(MaestrosDosPrueba, DosNumerosVaciosChocanYCancelarDejaElPlanIntacto) {
    // A row that was there before, so that the comparison at the end also proves that old data
    // survives the cancelled import.
    db->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE) VALUES ('9', 'Vieja', 0)");
    const QByteArray antes = Huella({"PlanCuentas"});
    // The first and third records have no number and both become 00000000, so the third is refused
    // after two rows have gone in. Those two must be undone as well.
    EscribirDbf(Dos(QStringLiteral("SDPLAN.DBF")),
                {{"PLNROCTA", 'C', 8},
                 {"PLNOMBRE", 'C', 40},
                 {"PLSUMAR", 'C', 8},
                 {"PLTIPO", 'N', 1},
                 {"PLUFISICA", 'C', 3},
                 {"PLTIPOAJ", 'N', 2},
                 {"PLIMPUTAB", 'C', 1}},
                {{{std::nullopt, "Uno"}}, {{"1101", "Caja"}}, {{std::nullopt, "Dos"}}});
    mensajes->Responder(Respuesta::Cancelar);
    Leer(ImportarPlanCuentasDOS, QStringLiteral("SDPLAN.DBF"), QStringLiteral("OPA6"));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    const Mensaje& m = mensajes->mostrados[0];
    EXPECT_EQ(m.botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(m.texto.startsWith("Se ha producido el error ")) << m.texto.toStdString();
    // The prompt names the key as it would be stored, 00000000, not the blank of the file.
    EXPECT_TRUE(m.texto.contains("(Cuenta 00000000)")) << m.texto.toStdString();
    EXPECT_TRUE(m.texto.endsWith(" ¿Desea reintentar?")) << m.texto.toStdString();
    EXPECT_EQ(Huella({"PlanCuentas"}), antes);
    EXPECT_EQ(vista.titulo, "Interface");
    EXPECT_EQ(vista.progreso, 0);
}

TEST_F(MaestrosDosPrueba, ElMismoPlanDosVecesFallaEnLaPrimeraCuenta) {
    Plan();
    Leer(ImportarPlanCuentasDOS, QStringLiteral("SDPLAN.DBF"), QStringLiteral("MOLT6"));
    const QByteArray despues = Huella({"PlanCuentas"});
    mensajes->Responder(Respuesta::Cancelar);
    Leer(ImportarPlanCuentasDOS, QStringLiteral("SDPLAN.DBF"), QStringLiteral("MOLT6"));
    // The first message is the end of the first import, the second the prompt. It names account 1,
    // the first record of the file, so the repeated import fails at its very first row.
    ASSERT_EQ(mensajes->mostrados.size(), 2u);
    EXPECT_TRUE(mensajes->mostrados[1].texto.contains("(Cuenta 1)"));
    EXPECT_EQ(Huella({"PlanCuentas"}), despues);
}

TEST_F(MaestrosDosPrueba, PlanResumenCentrosYCuentasFinancieras) {
    // One character longer than the field, so the row below takes 30 of them to fill it exactly.
    const QByteArray treinta = "Centro de resultados de treinta";  // 31 characters
    EscribirDbf(
        Dos(QStringLiteral("SDPLANR.DBF")),
        {{"PLNROCTA", 'C', 8}, {"PLNOMBRE", 'C', 50}, {"PLSUMAR", 'C', 8}, {"PLIMPUTAB", 'C', 1}},
        {{{"1", QByteArray(45, 'R'), std::nullopt, "N"}}, {{std::nullopt, "Sin numero"}}});
    EscribirDbf(
        Dos(QStringLiteral("AFPLANF.DBF")),
        {{"F_CENCOS", 'C', 6}, {"F_NOMBRE", 'C', 30}, {"F_SUMAR", 'C', 6}, {"F_IMPUTAB", 'C', 1}},
        {{{"01", treinta.left(30), std::nullopt, "S"}}, {{std::nullopt, "Sin", "01", "X"}}});
    EscribirDbf(Dos(QStringLiteral("AFCATEG.DBF")), {{"F_CAT", 'C', 3}, {"F_DESC1", 'C', 30}},
                {{{"001", "Caja"}}, {{std::nullopt, std::nullopt}}});
    Leer(ImportarPlanResumenDOS, QStringLiteral("SDPLANR.DBF"));
    Leer(ImportarCentrosResultadoDOS, QStringLiteral("AFPLANF.DBF"));
    Leer(ImportarCuentasFinancierasDOS, QStringLiteral("AFCATEG.DBF"));
    // The summary plan keeps all 45 characters of the name, where the general plan stops at 40.
    EXPECT_EQ(Filas("SELECT Numero, Nombre, Sumariza, IMPUTABLE FROM PlanCuentasResumen"),
              (QStringList{"1|" + QString(45, u'R') + "||1", "00000000|Sin numero||0"}));
    // The name of a centre is cut to 25 characters, "Centro de resultados de t". The flag goes as
    // in the plan: S gives 0, and another letter such as X gives 1.
    EXPECT_EQ(Filas("SELECT Numero, Nombre, Sumariza, IMPUTABLE FROM CenCos"),
              (QStringList{"01|Centro de resultados de t||0", "000000|Sin|01|1"}));
    // A blank key is filled with zeros to the width of its field: three here, six for the centres
    // and eight for the accounts.
    EXPECT_EQ(Filas("SELECT Numero, Nombre FROM CuentasFin"), (QStringList{"001|Caja", "000|"}));
    EXPECT_EQ(mensajes->Textos().size(), 3);
}

TEST_F(MaestrosDosPrueba, DeudoresYProveedoresSinLoQueNoSeToma) {
    const std::vector<CampoDbf> campos = {
        {"F_CUENTA", 'C', 8}, {"F_CONT", 'C', 30}, {"F_DOM", 'C', 30}, {"F_LOC", 'C', 20},
        {"F_PCIA", 'C', 2},   {"F_CUIT", 'C', 13}, {"F_IVA", 'C', 2},  {"F_TEL", 'C', 20},
        {"F_FAX", 'C', 20},   {"F_CODPOS", 'C', 8}};
    // One full record and one blank throughout, used for both files. The byte 0x82 is é in the DOS
    // code pages 437 and 850.
    const std::vector<FilaDbf> filas = {{{"1301", "Juan P\x82rez", "Calle 1", "Rosario", "21",
                                          "20-12345678-9", "RI", "555", "556", "2000"}},
                                        {{std::nullopt}}};
    EscribirDbf(Dos(QStringLiteral("SDDEUDOR.DBF")), campos, filas);
    EscribirDbf(Dos(QStringLiteral("SDPROVEE.DBF")), campos, filas);
    Leer(ImportarDeudoresDOS, QStringLiteral("SDDEUDOR.DBF"));
    Leer(ImportarProveedoresDOS, QStringLiteral("SDPROVEE.DBF"));
    // The file brings 2000 in F_CODPOS, but CodPos stays null, as does EMAIL, which has no field
    // in the file. Fields that are taken but blank give empty strings, so the two cases can be
    // told apart in the table.
    const QStringList esperado = {
        "1301|Juan Pérez|Calle 1|Rosario|21|20-12345678-9|RI|555|556|<null>|<null>",
        "00000000|||||||||<null>|<null>"};
    EXPECT_EQ(Filas("SELECT Numero, Contacto, Domicilio, Localidad, Provincia, CUIT, CondIVA, "
                    "Telefonos, Telefax, CodPos, EMAIL FROM Deudores"),
              esperado);
    EXPECT_EQ(Filas("SELECT Numero, Contacto, Domicilio, Localidad, Provincia, CUIT, CondIVA, "
                    "Telefonos, Telefax, CodPos, EMAIL FROM Proveedores"),
              esperado);
    // These columns have no field in the file either: CODRET stays null and Inscripto is 0.
    EXPECT_EQ(Filas("SELECT CODRET, Inscripto FROM Proveedores"),
              (QStringList{"<null>|0", "<null>|0"}));
}

TEST_F(MaestrosDosPrueba, UnCampoQueFaltaRechazaElArchivoSinGrabarNada) {
    // Of the fields the reader takes, the file has the account and the contact; the message names
    // F_DOM, the first one missing.
    EscribirDbf(Dos(QStringLiteral("SDDEUDOR.DBF")), {{"F_CUENTA", 'C', 8}, {"F_CONT", 'C', 30}},
                {{{"1301", "Juan"}}});
    Leer(ImportarDeudoresDOS, QStringLiteral("SDDEUDOR.DBF"));
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"El archivo SDDEUDOR.DBF no tiene el campo F_DOM\n\nNo se importó "
                          "ningún dato."});
    // A notice without a retry, since trying the same file again would change nothing.
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(Filas("SELECT count(*) FROM Deudores"), QStringList{"0"});
    EXPECT_EQ(vista.titulo, "Interface");
}

TEST_F(MaestrosDosPrueba, TiposDeComprobanteNuevosSinEfectoYLosViejosComoEstaban) {
    // A type with its effects already set; neither the empty file nor the full one may touch it.
    db->Ejecutar(
        "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES ('FV', "
        "'Factura', 'V', 'S', '+', 1)");
    const std::vector<CampoDbf> campos = {
        {"F_TIPO", 'C', 2}, {"F_DENTIPO", 'C', 30}, {"F_COMPVENT", 'C', 1}};
    EscribirDbf(Dos(QStringLiteral("SDTIPCOM.DBF")), campos, {});
    Leer(ImportarTiposComprobanteDOS, QStringLiteral("SDTIPCOM.DBF"), QStringLiteral("MOLT6"));
    EXPECT_EQ(mensajes->Textos(), QStringList{"Importación finalizada"});
    EXPECT_EQ(Filas("SELECT * FROM TipoComp"), QStringList{"FV|Factura|V|S|+|1"});
    EscribirDbf(Dos(QStringLiteral("SDTIPCOM.DBF")), campos,
                {{{"FC", "Factura compra", "C"}}, {{std::nullopt, std::nullopt, std::nullopt}}});
    Leer(ImportarTiposComprobanteDOS, QStringLiteral("SDTIPCOM.DBF"), QStringLiteral("OPA6"));
    // New types come in with AfectaIB at N, CtaCte empty and DH null, so they have no effect until
    // someone defines it. F_COMPVENT goes to Subdiario, and the blank code becomes 00.
    EXPECT_EQ(
        Filas("SELECT Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH FROM TipoComp ORDER "
              "BY rowid"),
        (QStringList{"FV|Factura|V|S|+|1", "FC|Factura compra|C|N||<null>", "00|||N||<null>"}));
}

TEST_F(MaestrosDosPrueba, DefinicionDeComprobantesDelPrimerRegistro) {
    db->Ejecutar(
        "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('A1', 'A2', 'A3', "
        "'A4', 'A5')");
    const std::vector<CampoDbf> campos = {
        {"F_C", 'C', 2}, {"F_P", 'C', 2}, {"F_T", 'C', 2}, {"F_CC", 'C', 2}, {"F_PC", 'C', 2}};
    // The deleted record does not count as the first, so RC is the one that wins; the two after it
    // are ignored.
    EscribirDbf(Dos(QStringLiteral("AFSYS.DBF")), campos,
                {{{"XX", "XX", "XX", "XX", "XX"}, true},
                 {{"RC", std::nullopt, "TR", std::nullopt, "PC"}},
                 {{"R2", "P2", "T2", "C2", "D2"}},
                 {{"R3", "P3", "T3", "C3", "D3"}}});
    Leer(ImportarDefinicionComprobantesDOS, QStringLiteral("AFSYS.DBF"));
    // Still one row: the old A1 to A5 are replaced, not added to. A blank field is stored here as
    // a single space, where the other tables get an empty string.
    EXPECT_EQ(Filas("SELECT * FROM DefComp"), QStringList{"RC| |TR| |PC"});
    EXPECT_EQ(mensajes->Textos(), QStringList{"Importación finalizada"});
    EXPECT_EQ(vista.titulo, "Interface");
    // An empty file keeps the row.
    EscribirDbf(Dos(QStringLiteral("AFSYS.DBF")), campos, {});
    Leer(ImportarDefinicionComprobantesDOS, QStringLiteral("AFSYS.DBF"));
    EXPECT_EQ(Filas("SELECT * FROM DefComp"), QStringList{"RC| |TR| |PC"});
}

TEST_F(MaestrosDosPrueba, ProvinciasYCotizacionesSinFechaContadasPeroNoGrabadas) {
    // The text "Sin código" is split in two literals because a hex escape takes in every hex digit
    // that follows: the d after \xA2 would become part of the number. The r of "Córdoba" elsewhere
    // needs no split.
    EscribirDbf(Dos(QStringLiteral("SDPROVIN.DBF")), {{"F_PCIA", 'C', 2}, {"F_DENPCIA", 'C', 30}},
                {{{"01", "Buenos Aires"}},
                 {{std::nullopt,
                   "Sin c\xA2"
                   "digo"}}});
    Leer(ImportarProvinciasDOS, QStringLiteral("SDPROVIN.DBF"));
    EXPECT_EQ(Filas("SELECT Codigo, Nombre FROM Provincias ORDER BY rowid"),
              (QStringList{"01|Buenos Aires", "00|Sin código"}));

    // Keeps each caption and progress value in order, because `vista` shows just the last ones.
    // Both methods pass the call on to the base, so its own state stays right.
    struct VistaTitulos : VistaLecturaSilenciosa {
        void FijarTitulo(const QString& t) override {
            titulos << t;
            VistaLecturaSilenciosa::FijarTitulo(t);
        }
        void FijarProgreso(int p) override {
            progresos.push_back(p);
            VistaLecturaSilenciosa::FijarProgreso(p);
        }
        QStringList titulos;
        std::vector<int> progresos;
    } registro;
    registro.titulo = QStringLiteral("Interface");
    EscribirDbf(Dos(QStringLiteral("COTIZA.DBF")),
                {{"MOF", 'D', 8},
                 {"MOF1", 'N', 10, 4},
                 {"MOF2", 'N', 10, 4},
                 {"MOF3", 'N', 10, 4},
                 {"MOF4", 'N', 10, 4},
                 {"MOF5", 'N', 10, 4}},
                {{{std::nullopt, "1.5"}}, {{"20250102", "1050.25", std::nullopt, "2"}}});
    // The frame is built by hand so that the run reports to `registro` and not to the fixture's
    // `vista`.
    MarcoLectura marco(registro, db);
    ImportarCotizacionesDOS(marco, Dos(QStringLiteral("COTIZA.DBF")), {});
    // One row from two records: the first has a rate but no date and is dropped. In the second,
    // 20250102 becomes 2025-01-02 and the blank rates become 0.
    EXPECT_EQ(Filas("SELECT Fecha, Moneda1, Moneda2, Moneda3, Moneda4, Moneda5 FROM Cotizaciones"),
              QStringList{"2025-01-02|1050.25|0|2|0|0"});
    // The record without a date counted in the caption and the bar.
    ASSERT_FALSE(registro.titulos.isEmpty());
    EXPECT_EQ(registro.titulos.front(), "1 de 2 registros...");
    EXPECT_EQ(registro.titulos.back(), "Interface");
    // One record of two gives 50, although that first record is the one not written.
    EXPECT_EQ(registro.progresos.front(), 50);
    EXPECT_EQ(registro.progresos.back(), 0);
    // The bar is back at 0 when the run ends, so the 100 has to be looked for among the values in
    // between.
    EXPECT_NE(std::find(registro.progresos.begin(), registro.progresos.end(), 100),
              registro.progresos.end());
}

TEST_F(MaestrosDosPrueba, ArchivoVacioNoGrabaNada) {
    // The file has one record, marked as deleted, so for the reader it is empty: the import still
    // ends with its usual message and writes nothing.
    EscribirDbf(Dos(QStringLiteral("SDPROVIN.DBF")), {{"F_PCIA", 'C', 2}, {"F_DENPCIA", 'C', 30}},
                {{{"01", "Borrada"}, true}});
    Leer(ImportarProvinciasDOS, QStringLiteral("SDPROVIN.DBF"));
    EXPECT_EQ(mensajes->Textos(), QStringList{"Importación finalizada"});
    EXPECT_EQ(Filas("SELECT count(*) FROM Provincias"), QStringList{"0"});
}

TEST_F(MaestrosDosPrueba, CancelarMientrasLeeNoGrabaNiAvisa) {
    Plan();
    // The answer is yes from the first time the run asks, so it stops before it has written an
    // account.
    vista.cancelar = [] { return true; };
    Leer(ImportarPlanCuentasDOS, QStringLiteral("SDPLAN.DBF"), QStringLiteral("MOLT6"));
    EXPECT_TRUE(mensajes->Textos().isEmpty());
    EXPECT_EQ(Filas("SELECT count(*) FROM PlanCuentas"), QStringList{"0"});
    EXPECT_EQ(vista.titulo, "Interface");
    EXPECT_EQ(vista.progreso, 0);
    // The stage still reaches its end after a cancellation, so a view that waits for it to give
    // its controls back is not left hanging.
    EXPECT_EQ(vista.etapas.back(), EtapaLectura::Terminada);
}

TEST_F(MaestrosDosPrueba, UnaPaginaDeCodigosDesconocidaSeNombraAlTerminar) {
    // The last argument is the code page mark of the file, the 0x64 that the message repeats.
    EscribirDbf(Dos(QStringLiteral("SDPROVIN.DBF")), {{"F_PCIA", 'C', 2}, {"F_DENPCIA", 'C', 30}},
                {{{"01", "C\xA2rdoba"}}}, 0x64);
    Leer(ImportarProvinciasDOS, QStringLiteral("SDPROVIN.DBF"));
    // An unknown mark does not refuse the file. The warning is added to the closing message, not
    // shown as a second one, and the text is read with page 850, where 0xA2 is ó.
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"Importación finalizada\n\nEl archivo SDPROVIN.DBF (0x64) indica un "
                          "juego de caracteres desconocido: sus textos se leyeron en la página "
                          "de códigos 850."});
    EXPECT_EQ(Filas("SELECT Nombre FROM Provincias"), QStringList{"Córdoba"});
}
