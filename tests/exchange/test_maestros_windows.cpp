// The master-table readers of the "(Windows)" lines: the chart with its questions (No, Yes,
// Cancel, an account removed meanwhile), the members as a table with the values of empty fields,
// exchange rates without a date or with a date the year holds, a second import of the same
// customers, suppliers without e-mail and withholding regime, the replacing readers, files that
// are refused (damaged, foreign, another password, no table, no field, not a database), Access
// files by their header and the conversion of their values.
#include "maestros_windows.h"
#include "origen_windows.h"
#include "prueba_windows.h"

namespace {

// Carries the name of the incoming account (01101, "Caja nueva"), not the name the year holds
// ("Caja"). One test compares the whole text with it, and another uses it to recognise the moment
// at which to delete the account, so a change of wording affects both.
const QString kPreguntaCaja =
    QStringLiteral("La Cuenta Caja nueva ya existe en este ejercicio.\n¿Desea sobreescribirla?");

// Adds two charts that collide on purpose to the shared fixture. A test calls PlanDelAnio for the
// open year and PlanDelOtro for the file to read, queues its answers, runs a reader and compares
// the rows of Plan() or a fingerprint of the table.
class MaestrosWindowsPrueba : public WindowsPrueba {
  protected:
    // The year's chart: 1101 and 1102, with the fields no reader copies set.
    void PlanDelAnio() {
        // 1101 has a telling value in each column, so a field that is wrongly copied or wrongly
        // kept shows up in Plan(). ImputaAsientos is 1 in both rows and 0 in the other chart,
        // which makes an unwanted copy of it visible.
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, Sumariza, TipoCuenta, Unidad, Unidad2, "
            "TipoAjuste, IMPUTABLE, Reflejo, CenCos, CuentaFin, Promedia, ImputaAsientos) VALUES "
            "('1101', 'Caja', '11', '1', 'U1', 'U2', 1, 0, 'R1', 'C1', 'F1', 1, 1), "
            "('1102', 'Banco', '11', '1', '', '', 0, 0, '', '', '', 0, 1)");
    }
    // Another year's chart: 01101 (the year's 1101), 1102 and the new 1103.
    QString PlanDelOtro() {
        auto b = OtroAnio();
        // The leading zero of 01101 matters: it meets the year's 1101 only when numbers are
        // compared as ClaveNumeroCuenta does, not as text. The two accounts that exist differ from
        // the year in all their fields; 1103 has no counterpart and so raises no question.
        b->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, Sumariza, TipoCuenta, Unidad, Unidad2, "
            "TipoAjuste, IMPUTABLE, Reflejo, CenCos, CuentaFin, Promedia, ImputaAsientos) VALUES "
            "('01101', 'Caja nueva', '12', '3', 'V1', 'V2', 2, 1, 'R9', 'C9', 'F9', 0, 0), "
            "('1102', 'Banco nuevo', '12', '3', 'X', 'Y', 3, 1, 'R8', 'C8', 'F8', 1, 0), "
            "('1103', 'Valores', '11', '1', '', '', 0, 0, '', '', '', 0, 0)");
        // Only the path is handed back. The handle b is released on return, so this helper no
        // longer holds the file when the caller starts a reader on it.
        return Otro(QStringLiteral("2024.db"));
    }
    // A run of `lector` on the other year that stops at the retry prompt naming `clave` (such
    // as "Cuenta 1301"): Cancel leaves `tabla` as it was.
    void CancelarEnElReintento(void (*lector)(MarcoLectura&, const QString&, const QString&),
                               const QString& tabla, const QString& clave) {
        // Taken before the run, so that the comparison at the end covers the whole table and not
        // just the row that collided.
        const QByteArray antes = Huella({tabla});
        // Counted rather than assumed to be zero, because a test may have run a reader before
        // calling this helper; the customers' test has already received one final message by then.
        const size_t previos = mensajes->mostrados.size();
        // Answers are queued before the reader starts, since the reader asks for them while
        // LeerArchivo is still running.
        mensajes->Responder(Respuesta::Cancelar);
        LeerArchivo(lector, Otro(QStringLiteral("2024.db")));
        // Exactly one more message: the prompt, with no "Importación finalizada" after the Cancel.
        // It is an ASSERT because back() on an empty list would be undefined; it leaves this
        // helper, not the calling test.
        ASSERT_EQ(mensajes->mostrados.size(), previos + 1);
        const Mensaje& m = mensajes->mostrados.back();
        EXPECT_EQ(m.botones, Botones::ReintentarCancelar);
        // The parentheses are part of the match, so "Cuenta 1301" is not satisfied by a prompt
        // that names 13010.
        EXPECT_TRUE(m.texto.contains(u'(' + clave + u')')) << m.texto.toStdString();
        EXPECT_EQ(Huella({tabla}), antes);
    }
    // Returns one string per account, its thirteen columns joined by '|' and a Null written as
    // <null>, which tells it apart from an empty text. The order is that of the number as text.
    QStringList Plan() {
        return Filas(
            "SELECT Numero, Nombre, Sumariza, TipoCuenta, Unidad, Unidad2, TipoAjuste, "
            "IMPUTABLE, Reflejo, CenCos, CuentaFin, Promedia, ImputaAsientos FROM PlanCuentas "
            "ORDER BY Numero");
    }
};

}  // namespace

// Checks what a Null turns into: the number becomes "00000000", the type "0", texts become empty
// and numeric fields 0. The first row has ImputaAsientos 1 in the file and still arrives as
// <null>, because the reader does not take that field. The column HOJA and the capital letters of
// the names do not stop the import.
TEST_F(MaestrosWindowsPrueba, PlanComoTablaConLosValoresDeCamposVacios) {
    // An exported file carries no key: an account without number, type or postable flag.
    auto f = ArchivoLibre(
        "PlanCuentas.db",
        "CREATE TABLE PLANCUENTAS (NUMERO TEXT, NOMBRE TEXT, IMPUTABLE INT, TIPOCUENTA TEXT, "
        "SUMARIZA TEXT, REFLEJO TEXT, TIPOAJUSTE INT, CENCOS TEXT, CUENTAFIN TEXT, UNIDAD TEXT, "
        "UNIDAD2 TEXT, PROMEDIA INT, IMPUTAASIENTOS INT, HOJA REAL)");
    // The second row is an ordinary account next to the empty one: its values must arrive
    // unchanged, with the defaults applied just to the fields it leaves out.
    f->Ejecutar(
        "INSERT INTO PLANCUENTAS (NUMERO, NOMBRE, IMPUTABLE, TIPOCUENTA, IMPUTAASIENTOS) VALUES "
        "(NULL, NULL, NULL, NULL, 1), ('1', 'ACTIVO', 1, '1', 0)");
    // Releases the connection that wrote the file before the reader opens it.
    f.reset();
    LeerArchivo(ImportarPlanCuentasMdb, Otro("PlanCuentas.db"));
    EXPECT_EQ(mensajes->Textos(), QStringList{"Importación finalizada"});
    EXPECT_EQ(Plan(),
              (QStringList{"00000000|||0|||0|0||||0|<null>", "1|ACTIVO||1|||0|1||||0|<null>"}));
    // The reader changes the window while it works; title and progress must be back at their
    // resting values when it ends. The cancelled run further down is held to the same.
    EXPECT_EQ(vista.titulo, "Interface");
    EXPECT_EQ(vista.progreso, 0);
}

// Two accounts exist, so two questions come, and 1103 is added without one. Three messages in all:
// Caja, Banco and the final one.
TEST_F(MaestrosWindowsPrueba, PlanNoATodoAgregaSoloLasQueFaltan) {
    PlanDelAnio();
    const QString otro = PlanDelOtro();
    const QStringList antes = Plan();
    // One answer per expected question, used in the order in which the accounts are asked about:
    // first 1101, then 1102.
    mensajes->Responder(Respuesta::No);
    mensajes->Responder(Respuesta::No);
    LeerArchivo(ImportarPlanCuentasMdb, otro);
    ASSERT_EQ(mensajes->mostrados.size(), 3u);
    const Mensaje& m = mensajes->mostrados[0];
    EXPECT_EQ(m.texto, kPreguntaCaja);
    EXPECT_EQ(m.botones, Botones::SiNoCancelar);
    EXPECT_EQ(m.icono, Icono::Pregunta);
    // Yes is the preselected button, so pressing Enter overwrites the account.
    EXPECT_EQ(m.porDefecto, Respuesta::Si);
    EXPECT_EQ(mensajes->mostrados[1].texto,
              "La Cuenta Banco nuevo ya existe en este ejercicio.\n¿Desea sobreescribirla?");
    EXPECT_EQ(mensajes->mostrados[2].texto, "Importación finalizada");
    // The former rows come back untouched and in place. 1103 can simply be appended because it
    // sorts after 1101 and 1102; its ImputaAsientos stays Null.
    EXPECT_EQ(Plan(), antes + QStringList{"1103|Valores|11|1|||0|0||||0|<null>"});
    // No message may be shown while a transaction is open: a user can leave a question waiting for
    // long, and other workstations could be locked out meanwhile.
    EXPECT_TRUE(mensajes->conTransaccionAbierta.isEmpty());
}

TEST_F(MaestrosWindowsPrueba, PlanSiSobreescribeTodoMenosElNumero) {
    PlanDelAnio();
    const QString otro = PlanDelOtro();
    // Yes for 1101 and No for 1102, so a single run shows an overwritten account, a kept one and
    // an added one side by side.
    mensajes->Responder(Respuesta::Si);
    mensajes->Responder(Respuesta::No);
    LeerArchivo(ImportarPlanCuentasMdb, otro);
    // 1101 takes every listed field of 01101 and keeps its number and ImputaAsientos.
    EXPECT_EQ(Plan(),
              (QStringList{"1101|Caja nueva|12|3|V1|V2|2|1|R9|C9|F9|0|1",
                           "1102|Banco|11|1|||0|0||||0|1", "1103|Valores|11|1|||0|0||||0|<null>"}));
    EXPECT_EQ(mensajes->Textos().last(), "Importación finalizada");
}

// Cancel comes at the second question, after a Yes to the first. The accepted change to 1101 must
// not reach the table either: an import is written whole or not at all.
TEST_F(MaestrosWindowsPrueba, PlanCancelarDejaElPlanComoEstaba) {
    PlanDelAnio();
    const QString otro = PlanDelOtro();
    const QByteArray antes = Huella({"PlanCuentas"});
    mensajes->Responder(Respuesta::Si);
    mensajes->Responder(Respuesta::Cancelar);
    LeerArchivo(ImportarPlanCuentasMdb, otro);
    // Just the two questions; a cancelled run ends without a final message.
    EXPECT_EQ(mensajes->Textos().size(), 2);
    EXPECT_EQ(Huella({"PlanCuentas"}), antes);
    EXPECT_EQ(vista.titulo, "Interface");
    EXPECT_EQ(vista.progreso, 0);
}

// Covers the gap between asking and writing. An account that was there when the question appeared
// may be gone when the answer is applied, and the run must then fail as a whole instead of
// updating no row in silence.
TEST_F(MaestrosWindowsPrueba, CuentaBorradaMientrasSePreguntaNoGrabaNada) {
    PlanDelAnio();
    const QString otro = PlanDelOtro();
    const QByteArray antes = Huella({"PlanCuentas"});
    // Another workstation removes 1101 while the question waits.
    auto puesto = BaseDatos::Abrir(rutaBase, kClavePrueba);
    // The hook runs when a message is shown, and its test on the text limits the DELETE to the
    // first question. It uses puesto by reference, so no message may be shown through it after the
    // test body has ended.
    mensajes->alMostrar = [&](const Mensaje& m) {
        if (m.texto == kPreguntaCaja)
            puesto->Ejecutar("DELETE FROM PlanCuentas WHERE Numero = '1101'");
    };
    mensajes->Responder(Respuesta::Si);
    // The second question is still asked: the loss of 1101 comes to light when the answers are
    // applied, not when they are given. Hence three messages, the last of them the error.
    mensajes->Responder(Respuesta::No);
    LeerArchivo(ImportarPlanCuentasMdb, otro);
    ASSERT_EQ(mensajes->mostrados.size(), 3u);
    EXPECT_EQ(mensajes->mostrados[2].texto, "Error: la cuenta a sobreescribir ya no existe");
    EXPECT_EQ(mensajes->mostrados[2].icono, Icono::Critico);
    EXPECT_TRUE(mensajes->conTransaccionAbierta.isEmpty());
    // Nothing of the run: 1103 was not added either.
    EXPECT_EQ(Filas("SELECT Numero FROM PlanCuentas ORDER BY Numero"), QStringList{"1102"});
    // The table does differ from before, through the other workstation's DELETE and not through
    // the import. This confirms that the hook took effect.
    EXPECT_NE(Huella({"PlanCuentas"}), antes);
    EXPECT_EQ(vista.titulo, "Interface");
}

namespace {

// One reader with its source table and the row it should produce. The readers share a signature,
// so a plain function pointer is enough to run them all through the same loop.
struct CasoMiembro {
    const char* nombre;
    void (*lector)(MarcoLectura&, const QString&, const QString&);
    const char* ddl;       // the source table, every field Null in its one row
    const char* consulta;  // the year's listed fields
    // The row as Filas returns it, columns joined by '|'. For example "|||N||0" is three empty
    // texts, "N" for AfectaIB, an empty CtaCte and 0 for DH.
    const char* esperado;
};

}  // namespace

// Each reader has its own replacement for a Null key: eight zeros for summary accounts and
// customers, six for result centres, three for financial accounts, and an empty text for the
// codes. Among the customers' fields CodPos and EMAIL stay Null while the other texts become
// empty.
TEST_F(MaestrosWindowsPrueba, MiembrosComoTablaConCamposVacios) {
    const CasoMiembro casos[] = {
        {"resumen", ImportarPlanResumenMdb,
         "CREATE TABLE PlanCuentasResumen (Numero TEXT, Nombre TEXT, Sumariza TEXT, IMPUTABLE INT)",
         "SELECT Numero, Nombre, Sumariza, IMPUTABLE FROM PlanCuentasResumen", "00000000|||0"},
        {"centros", ImportarCentrosResultadoMdb,
         "CREATE TABLE CENCOS (Numero TEXT, Nombre TEXT, Sumariza TEXT, IMPUTABLE INT)",
         "SELECT Numero, Nombre, Sumariza, IMPUTABLE FROM CenCos", "000000|||0"},
        {"financieras", ImportarCuentasFinancierasMdb,
         "CREATE TABLE CuentasFin (Numero TEXT, Nombre TEXT)",
         "SELECT Numero, Nombre FROM CuentasFin", "000|"},
        {"tipos", ImportarTiposComprobanteMdb,
         "CREATE TABLE TipoComp (CODIGO TEXT, NOMBRE TEXT, Subdiario TEXT, AfectaIB TEXT, CtaCte "
         "TEXT, DH INT)",
         "SELECT Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH FROM TipoComp", "|||N||0"},
        {"provincias", ImportarProvinciasMdb, "CREATE TABLE Provincias (CODIGO TEXT, NOMBRE TEXT)",
         "SELECT Codigo, Nombre FROM Provincias", "|"},
        {"modelos", ImportarModelosMdb, "CREATE TABLE MODELOS (CODIGO TEXT, Cuenta TEXT, DH INT)",
         "SELECT Codigo, Cuenta, DH FROM Modelos", "||0"},
        {"deudores", ImportarDeudoresMdb,
         "CREATE TABLE DEUDORES (Numero TEXT, Contacto TEXT, DOMICILIO TEXT, LOCALIDAD TEXT, "
         "CodPos TEXT, Provincia TEXT, CUIT TEXT, CondIVA TEXT, Telefonos TEXT, Telefax TEXT, "
         "EMAIL TEXT)",
         "SELECT Numero, Contacto, Domicilio, Localidad, Provincia, CUIT, CondIVA, Telefonos, "
         "Telefax, CodPos, EMAIL FROM Deudores",
         "00000000|||||||||<null>|<null>"},
        {"cotizaciones", ImportarCotizacionesMdb,
         "CREATE TABLE Cotizaciones (FECHA TEXT, Moneda1 REAL, Moneda2 REAL, Moneda3 REAL, Moneda4 "
         "REAL, Moneda5 REAL); INSERT INTO Cotizaciones (FECHA) VALUES ('2025-03-01')",
         "SELECT Fecha, Moneda1, Moneda2, Moneda3, Moneda4, Moneda5 FROM Cotizaciones",
         "2025-03-01|0|0|0|0|0"},
    };
    for (const CasoMiembro& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Forgets the messages of the previous case, so that the check below sees the single final
        // message of this one.
        mensajes->mostrados.clear();
        const QString archivo = QString::fromLatin1(c.nombre) + QStringLiteral(".db");
        auto f = ArchivoLibre(archivo, QString::fromLatin1(c.ddl));
        // One row of Nulls (exchange rates: one with a date, and this one is passed over).
        const QString tabla =
            FilasDe(*f,
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> "
                    "'TallyraSeguridad'")
                .value(0);
        // The source tables declare no defaults, so DEFAULT VALUES gives a row with Null in all
        // columns. The table name is looked up in the file itself because the case holds it only
        // inside its DDL; the security table is left out of that search.
        f->Ejecutar(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabla));
        f.reset();
        LeerArchivo(c.lector, Otro(archivo));
        EXPECT_EQ(mensajes->Textos(), QStringList{"Importación finalizada"});
        // Compares the complete list, so it also proves that there is just one row. For the
        // exchange rates this means that the row without a date was not added beside the one of
        // 2025-03-01.
        EXPECT_EQ(Filas(QString::fromLatin1(c.consulta)),
                  QStringList{QString::fromUtf8(c.esperado)});
        EXPECT_EQ(vista.titulo, "Interface");
    }
}

// The date that collides is the second of three. When the prompt appears, the reader has already
// passed 2025-03-01, and Cancel must take that one back as well, leaving the year with its single
// row.
TEST_F(MaestrosWindowsPrueba, CotizacionDeUnaFechaDelAnioSeDetieneYCancelarNoDejaNinguna) {
    // The year's rate for 2025-03-02 is 10 and the file brings 3, so an overwrite would change the
    // fingerprint.
    db->Ejecutar("INSERT INTO Cotizaciones (Fecha, Moneda1) VALUES ('2025-03-02', 10)");
    OtroAnioCon(
        "INSERT INTO Cotizaciones (Fecha, Moneda1, Moneda2) VALUES ('2025-03-01', 1.5, 2), "
        "('2025-03-02', 3, 4), ('2025-03-03', 5, 6)");
    CancelarEnElReintento(ImportarCotizacionesMdb, "Cotizaciones", "Fecha 2025-03-02");
}

TEST_F(MaestrosWindowsPrueba, LosMismosDeudoresDosVecesSeDetienenEnElPrimero) {
    // The first import meets an empty table and goes through without a prompt. The address of
    // customer 1301 is in the file but must arrive as Null, since this reader does not copy EMAIL.
    LeerArchivo(ImportarDeudoresMdb,
                OtroAnioCon("INSERT INTO Deudores (Numero, Contacto, EMAIL) VALUES ('1301', "
                            "'Uno', 'a@b.c'), ('1302', 'Dos', NULL)"));
    EXPECT_EQ(Filas("SELECT Numero, Contacto, EMAIL FROM Deudores ORDER BY Numero"),
              (QStringList{"1301|Uno|<null>", "1302|Dos|<null>"}));
    // Reads the same file again. Unlike the chart, customers that exist are not offered for
    // overwriting: the first duplicate, 1301, stops the run.
    CancelarEnElReintento(ImportarDeudoresMdb, "Deudores", "Cuenta 1301");
}

// The file does hold CODRET '07', Inscripto 1 and an e-mail. In the year they must be Null, 0 and
// Null, while the name, address and CUIT are copied.
TEST_F(MaestrosWindowsPrueba, ProveedoresSinCorreoNiRegimenDeRetencion) {
    LeerArchivo(ImportarProveedoresMdb,
                OtroAnioCon("INSERT INTO Proveedores (Numero, Contacto, CODRET, Inscripto, "
                            "Domicilio, CUIT, EMAIL) VALUES ('2101', 'Proveedor', '07', 1, "
                            "'Calle 1', '30-12345678-9', 'p@q.r')"));
    EXPECT_EQ(Filas("SELECT Numero, Contacto, Domicilio, CUIT, CODRET, Inscripto, EMAIL FROM "
                    "Proveedores"),
              QStringList{"2101|Proveedor|Calle 1|30-12345678-9|<null>|0|<null>"});
}

// These readers replace the year's row instead of adding to it. The former row may therefore go
// only when the file has one to put in its place; the first half tests an empty source and the
// second a source with a row.
TEST_F(MaestrosWindowsPrueba, LosQueReemplazanCopianCadaColumnaYUnOrigenVacioNoCambiaNada) {
    // Values in fields that the second file lacks or leaves Null, so that anything surviving the
    // replacement would be seen.
    db->Ejecutar(
        "INSERT INTO DatosIvaCompras (CredFiscal1, CredFiscal5, CredFiscal6, RetTerceros) VALUES "
        "('A1', 'A5', 'A6', 'AT')");
    db->Ejecutar(
        "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('RC', 'OP', "
        "'TR', 'CC', 'PC')");
    // An empty source changes nothing.
    { auto b = OtroAnio(); }
    // The file has the tables but no rows. The run still counts as finished and the year's values
    // stay.
    LeerArchivo(ImportarDatosIvaComprasMdb, Otro("2024.db"));
    LeerArchivo(ImportarDefinicionComprobantesMdb, Otro("2024.db"));
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"Importación finalizada", "Importación finalizada"}));
    EXPECT_EQ(Filas("SELECT CredFiscal1, CredFiscal5, CredFiscal6, RetTerceros FROM "
                    "DatosIvaCompras"),
              QStringList{"A1|A5|A6|AT"});
    EXPECT_EQ(Filas("SELECT Cobro, PagoCo FROM DefComp"), QStringList{"RC|PC"});

    // A file without CredFiscal6: the year keeps none of its former accounts; a listed field
    // that is Null becomes empty, the others are copied as they are.
    auto f = ArchivoLibre(
        "iva.db",
        "CREATE TABLE DATOSIVACOMPRAS (CredFiscal1 TEXT, CredFiscal2 TEXT, CredFiscal3 TEXT, "
        "CredFiscal4 TEXT, CredFiscal5 TEXT, NotaCred1 TEXT, NotaCred2 TEXT, PerCompras TEXT, "
        "RetTerceros TEXT); CREATE TABLE Parametros (Nombre TEXT); CREATE TABLE PlanCuentas "
        "(Numero TEXT); CREATE TABLE AsiCabeza (Asiento INT); CREATE TABLE AsiReng (Asiento "
        "INT); INSERT INTO DATOSIVACOMPRAS (CredFiscal2, CredFiscal5) VALUES "
        "('B2', 'B5'); CREATE TABLE DEFCOMP (Cobro TEXT, PAGO TEXT, Trans TEXT, CobroCo TEXT, "
        "PagoCo TEXT); INSERT INTO DEFCOMP (Cobro) VALUES ('RX')");
    f.reset();
    // This file holds several tables, so it is taken for a year and needs Parametros, PlanCuentas,
    // AsiCabeza and AsiReng; they are there just to pass that check. With them absent it would be
    // refused as sin-empresa.db is below.
    LeerArchivo(ImportarDatosIvaComprasMdb, Otro("iva.db"));
    LeerArchivo(ImportarDefinicionComprobantesMdb, Otro("iva.db"));
    // Three kinds of field in one row: CredFiscal1 and PerCompras are listed and Null in the file,
    // so they become empty; CredFiscal6 is not in the file, so the former A6 gives way to Null;
    // RetTerceros is not listed, so its Null is copied as it is.
    EXPECT_EQ(Filas("SELECT CredFiscal1, CredFiscal2, CredFiscal5, CredFiscal6, RetTerceros, "
                    "PerCompras FROM DatosIvaCompras"),
              QStringList{"|B2|B5|<null>|<null>|"});
    EXPECT_EQ(Filas("SELECT Cobro, PAGO, Trans, CobroCo, PagoCo FROM DefComp"),
              QStringList{"RX||||"});
}

// The sales counterpart, read from a real year. DebFiscal2 is Null there and becomes empty, but
// DebFiscal6 stays Null, and the year's former V6 must not survive beside the new values.
TEST_F(MaestrosWindowsPrueba, DatosIvaVentasDeOtroAnio) {
    db->Ejecutar("INSERT INTO DatosIvaVentas (DebFiscal1, DebFiscal6) VALUES ('V1', 'V6')");
    auto b = OtroAnio();
    b->Ejecutar(
        "INSERT INTO DatosIvaVentas (DebFiscal1, DebFiscal5, Reten1, ConsFin) VALUES ('W1', "
        "'W5', 'R1', 'CF')");
    b.reset();
    LeerArchivo(ImportarDatosIvaVentasMdb, Otro("2024.db"));
    EXPECT_EQ(Filas("SELECT DebFiscal1, DebFiscal2, DebFiscal5, DebFiscal6, Reten1, ConsFin FROM "
                    "DatosIvaVentas"),
              QStringList{"W1||W5|<null>|R1|CF"});
}

// Each file fails at a different check, and the message must name the file and the cause. The
// year's one province must be untouched after each of them.
TEST_F(MaestrosWindowsPrueba, ArchivosRechazadosNombrandolos) {
    db->Ejecutar("INSERT INTO Provincias (Codigo, Nombre) VALUES ('01', 'Buenos Aires')");
    const QByteArray antes = Huella({"Provincias"});
    // A year of this system with another password.
    {
        auto b = ArchivoLibre("otra-clave.db", "CREATE TABLE Provincias (Codigo TEXT, Nombre TEXT)",
                              QStringLiteral("Otra123456"));
    }
    // A foreign SQLite file: no verifier.
    {
        // Created through SQLiteCpp directly and not through the fixture, so the file gets neither
        // a key nor the verifier that files of this system carry.
        SQLite::Database ajeno(Otro("ajeno.db").toStdString(),
                               SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        ajeno.exec("CREATE TABLE Provincias (Codigo TEXT, Nombre TEXT)");
    }
    // A file of this system without the table, and one without a listed field.
    { auto b = ArchivoLibre("sin-tabla.db", "CREATE TABLE Otra (x TEXT)"); }
    { auto b = ArchivoLibre("sin-campo.db", "CREATE TABLE Provincias (Codigo TEXT)"); }
    // More than the one table of an exported file, but not a year: no company tables.
    {
        // Two tables are enough for the file to be treated as a year. PlanCuentas is present, so
        // the expected message lists only the other three.
        auto b = ArchivoLibre("sin-empresa.db",
                              "CREATE TABLE Provincias (Codigo TEXT, Nombre TEXT); CREATE TABLE "
                              "PlanCuentas (Numero TEXT)");
    }
    // A damaged file: a good one whose pages were overwritten.
    {
        auto b = ArchivoLibre("danado.db", "CREATE TABLE Provincias (Codigo TEXT, Nombre TEXT)");
        // Two hundred rows of some 200 characters take about 40,000 bytes, which makes the file
        // long enough for the overwritten block to fall inside it.
        for (int i = 0; i < 200; ++i)
            b->Ejecutar("INSERT INTO Provincias VALUES (?, ?)",
                        {QString::number(i), QString(200, u'x')});
    }
    {
        // Opened only after the block above has released the database. ReadWrite keeps the
        // contents; WriteOnly alone would truncate the file.
        QFile f(Otro("danado.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Overwrites bytes 12288 to 16383. The start of the file stays as it was, so it is still
        // recognised as a database and the damage is met later, while reading.
        f.seek(4096 * 3);
        f.write(QByteArray(4096, '\x5A'));
    }
    // Not a database at all.
    {
        QFile f(Otro("texto.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no es una base de datos\n");
    }
    // The detail is compared as the start of what follows the file name, so "está dañado" accepts
    // whatever the message adds after it.
    const struct {
        const char* archivo;
        const char* detalle;
    } casos[] = {
        {"otra-clave.db", "está protegido con otra contraseña de la base de datos."},
        {"ajeno.db", "no está protegido con la contraseña de la base de datos."},
        {"sin-tabla.db", "le faltan las tablas Provincias."},
        {"sin-campo.db", "no tiene los campos Nombre de la tabla Provincias."},
        {"sin-empresa.db", "le faltan las tablas Parametros, AsiCabeza, AsiReng."},
        {"danado.db", "está dañado"},
        {"texto.db", "no es una base de datos de este sistema ni un archivo de Access."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        mensajes->mostrados.clear();
        LeerArchivo(ImportarProvinciasMdb, Otro(QString::fromLatin1(c.archivo)));
        // Must stop the test on failure, since the next line takes the first message by index.
        ASSERT_EQ(mensajes->mostrados.size(), 1u);
        const Mensaje& m = mensajes->mostrados[0];
        EXPECT_EQ(m.icono, Icono::Exclamacion);
        EXPECT_TRUE(m.texto.startsWith("El archivo " + Otro(QString::fromLatin1(c.archivo)) + " " +
                                       QString::fromUtf8(c.detalle)))
            << m.texto.toStdString();
        EXPECT_TRUE(m.texto.endsWith("\n\nNo se importó ningún dato.")) << m.texto.toStdString();
        EXPECT_EQ(Huella({"Provincias"}), antes);
        EXPECT_EQ(vista.titulo, "Interface");
    }
}

// A file is told apart by its first bytes, not by its extension. The header is given with its
// length, 20, because it contains zero bytes that would otherwise end the text at once.
TEST_F(MaestrosWindowsPrueba, UnArchivoDeAccessSeReconocePorSuCabecera) {
    // The header of a Jet file and nothing a reader could use: refused, named, nothing written.
    QByteArray jet("\x00\x01\x00\x00Standard Jet DB\0", 20);
    // Filled with zeros up to 2048 bytes: the header is recognised, but no table can be found
    // behind it.
    jet.append(QByteArray(2048 - jet.size(), '\0'));
    {
        QFile f(Otro("viejo.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jet);
    }
    EXPECT_EQ(FormatoArchivo(Otro("viejo.mdb")), FormatoArchivoWindows::Jet);
    EXPECT_EQ(FormatoArchivo(rutaBase), FormatoArchivoWindows::Sqlite);
    LeerArchivo(ImportarProvinciasMdb, Otro("viejo.mdb"));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->mostrados[0].texto.startsWith("El archivo " + Otro("viejo.mdb") + " "))
        << mensajes->mostrados[0].texto.toStdString();
    EXPECT_EQ(Filas("SELECT count(*) FROM Provincias"), QStringList{"0"});
    // Nothing is left in the program's Temporal folder.
    EXPECT_FALSE(QFileInfo::exists(
        QDir(CarpetaPrograma()).filePath(QStringLiteral("Temporal/frmActuInterfaceAccess.db"))));
}

// Jet values come as text and are converted by their own type together with the class of the
// target column, so the same text can give different results: "42" becomes a number in an integer
// column and a text in a text column.
TEST(ValoresJet, AlaRepresentacionDelEjercicio) {
    using C = ClaseColumnaAnio;
    // Money in an integer column is stored in ten-thousandths: "1234.5678" gives 12345678 and
    // "-0.0100" gives -100, while a real column keeps 1.25. Other numbers are not scaled but
    // rounded, halves away from zero: 2.5 gives 3 and -7.5 gives -8. Comma and point both serve as
    // decimal sign. "Cañada" is split in two literals because the letters after \xb1 are
    // hexadecimal digits and would join the escape.
    const struct {
        TipoJet tipo;
        const char* texto;
        C clase;
        // An empty QVariant stands for Null, expected for an empty text and for a type that has no
        // conversion.
        QVariant esperado;
    } casos[] = {
        {TipoJet::Moneda, "1234.5678", C::Entero, QVariant(12345678LL)},
        {TipoJet::Moneda, "-0.0100", C::Entero, QVariant(-100LL)},
        {TipoJet::Moneda, "12,5000", C::Entero, QVariant(125000LL)},
        {TipoJet::Moneda, "1.2500", C::Real, QVariant(1.25)},
        {TipoJet::Moneda, "", C::Entero, QVariant()},
        {TipoJet::Entero, "42", C::Entero, QVariant(42LL)},
        {TipoJet::Entero, "42", C::Texto, QVariant(QStringLiteral("42"))},
        {TipoJet::SiNo, "1", C::Entero, QVariant(1LL)},
        {TipoJet::Real, "2,5", C::Real, QVariant(2.5)},
        {TipoJet::Real, "2.5", C::Entero, QVariant(3LL)},
        {TipoJet::Decimal, "-7.5", C::Entero, QVariant(-8LL)},
        {TipoJet::Fecha, "2025-03-01", C::Texto, QVariant(QStringLiteral("2025-03-01"))},
        {TipoJet::Texto,
         "Ca\xc3\xb1"
         "ada",
         C::Texto, QVariant(QStringLiteral("Cañada"))},
        {TipoJet::Texto, "", C::Texto, QVariant()},
        {TipoJet::Otro, "xx", C::Texto, QVariant()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const QVariant v = ValorJet(c.tipo, QByteArray(c.texto), c.clase);
        EXPECT_EQ(v.isNull(), c.esperado.isNull());
        if (c.esperado.isNull()) continue;
        // QVariant compares numbers of different types by value, so 3 and 3.0 would pass as equal.
        // The type is checked on its own because it decides how the value is stored.
        EXPECT_EQ(v.typeId(), c.esperado.typeId());
        EXPECT_EQ(v, c.esperado);
    }
}

// The key by which the chart reader's accounts are matched: leading zeros do not count, trailing
// ones do, and a number that is empty or all zeros gives "0". Letters are kept, without regard to
// case, so "1A" is not cut down to 1.
TEST(ClaveCuentas, ComoNumerosEnteros) {
    EXPECT_EQ(ClaveNumeroCuenta("01101"), ClaveNumeroCuenta("1101"));
    EXPECT_EQ(ClaveNumeroCuenta(""), ClaveNumeroCuenta("0"));
    EXPECT_EQ(ClaveNumeroCuenta("000"), QStringLiteral("0"));
    EXPECT_NE(ClaveNumeroCuenta("1101"), ClaveNumeroCuenta("11010"));
    EXPECT_EQ(ClaveNumeroCuenta("1A"), ClaveNumeroCuenta("1a"));
    EXPECT_NE(ClaveNumeroCuenta("1A"), ClaveNumeroCuenta("1"));
}
