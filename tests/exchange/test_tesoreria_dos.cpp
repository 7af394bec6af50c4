// The DOS treasury readers on files written with shapelib: cash vouchers with their
// counterparties, current-account movements, financial allocations and applications, each
// looked up in a small year; the retry prompt on a voucher the year holds; empty files.
#include <QComboBox>
#include <QCryptographicHash>

#include "frmActuInterface.h"
#include "prueba_intercambio.h"
#include "tesoreria_dos.h"

namespace {

// A run that ends well leaves just this message, so the tests compare the whole list with it: a
// second message of any kind fails them too.
const QString kFinalizada = QStringLiteral("Importación finalizada");
// The five counterparty fields at the table's defaults.
const QString kSinContraparte = QStringLiteral("<null>|<null>|<null>|<null>|<null>");

// Each helper writes one DBF into the folder `dos` or rows into the year's database, and `Leer`
// then runs a reader on the main file's name alone. Companion files are found in the same folder,
// so a test writes them all, empty ones included, before it calls `Leer`. Amounts go in as decimal
// text and are checked in ten-thousandths: "100.00" is expected back as 1000000.
class TesoreriaDosPrueba : public IntercambioPrueba {
  protected:
    // Headers: F_TC, F_REC, F_FECHA, F_FECHREL, F_DISP.
    void Contad(const std::vector<FilaDbf>& filas) {
        // Values are matched to fields by position, so a change in this order has to be repeated
        // in the rows of the tests. A row may stop early, as {"C", nullopt} does below; the fields
        // after it stay blank.
        EscribirDbf(Dos(QStringLiteral("AFCONTAD.DBF")),
                    {{"F_TC", 'C', 1},
                     {"F_REC", 'N', 8},
                     {"F_FECHA", 'D', 8},
                     {"F_FECHREL", 'D', 8},
                     {"F_DISP", 'C', 8}},
                    filas);
    }
    // Lines: F_TC, F_REC, F_FECHA, F_DISP, F_CTAGTO, F_LETRA, F_NUMCOMP, F_COMP, F_CAMP, F_GRAV,
    // F_NGREXE, F_IVA, F_TOTAL, F_RETPER, F_NE, F_RP, F_ASI.
    void Movcon(const std::vector<FilaDbf>& filas) {
        EscribirDbf(Dos(QStringLiteral("AFMOVCON.DBF")),
                    {{"F_TC", 'C', 1},
                     {"F_REC", 'N', 8},
                     {"F_FECHA", 'D', 8},
                     {"F_DISP", 'C', 8},
                     {"F_CTAGTO", 'C', 8},
                     {"F_LETRA", 'C', 1},
                     {"F_NUMCOMP", 'N', 4},
                     {"F_COMP", 'N', 8},
                     {"F_CAMP", 'C', 1},
                     {"F_GRAV", 'N', 14, 2},
                     {"F_NGREXE", 'N', 14, 2},
                     {"F_IVA", 'N', 14, 2},
                     {"F_TOTAL", 'N', 14, 2},
                     {"F_RETPER", 'N', 14, 2},
                     {"F_NE", 'C', 1},
                     {"F_RP", 'C', 1},
                     {"F_ASI", 'N', 7}},
                    filas);
    }
    // Counterparties: F_TC, F_REC, F_NOMBRE, F_CUENTA, F_CUIT, F_CHEQUE.
    void Ctacon(const std::vector<FilaDbf>& filas) {
        // F_TC and F_REC repeat the key of the cash lines. Nothing here makes the pair unique,
        // which lets a test give one line two counterparties.
        EscribirDbf(Dos(QStringLiteral("AFCTACON.DBF")),
                    {{"F_TC", 'C', 1},
                     {"F_REC", 'N', 8},
                     {"F_NOMBRE", 'C', 40},
                     {"F_CUENTA", 'C', 8},
                     {"F_CUIT", 'C', 13},
                     {"F_CHEQUE", 'C', 10}},
                    filas);
    }
    // Only the key and the entry number vary. The date is always March 15, so a stored 2025-03-15
    // under a header of another day shows that the line's own date was used.
    static FilaDbf Linea(const ValorDbf& tc, const QByteArray& rec, const ValorDbf& asiento) {
        // The total is the sum of the three amounts before it, 100.00 + 5.50 + 21.00 = 126.50; the
        // 1.25 of F_RETPER stays outside it. F_CAMP is left blank and is expected back as an empty
        // text, not as a null.
        return {{tc, rec, "20250315", "1101", "5101", "B", "2", "300", std::nullopt, "100.00",
                 "5.50", "21.00", "126.50", "1.25", "N", "R", asiento}};
    }

    // F_TC, F_REC, F_FECHEMI, F_FECHREL, F_DESC, F_DISP, F_RET1, F_RET2, F_CUENTA, F_MONTO,
    // F_MONRE1, F_MONRE2, F_MONEDA, F_NUMCHEQ, F_BANCO, F_INGEGR.
    void Aflow(const std::vector<FilaDbf>& filas) {
        EscribirDbf(Dos(QStringLiteral("AFLOW.DBF")),
                    {{"F_TC", 'C', 1},
                     {"F_REC", 'N', 8},
                     {"F_FECHEMI", 'D', 8},
                     {"F_FECHREL", 'D', 8},
                     {"F_DESC", 'C', 30},
                     {"F_DISP", 'C', 8},
                     {"F_RET1", 'C', 8},
                     {"F_RET2", 'C', 8},
                     {"F_CUENTA", 'C', 8},
                     {"F_MONTO", 'N', 14, 2},
                     {"F_MONRE1", 'N', 14, 2},
                     {"F_MONRE2", 'N', 14, 2},
                     {"F_MONEDA", 'N', 1},
                     {"F_NUMCHEQ", 'C', 10},
                     {"F_BANCO", 'C', 20},
                     {"F_INGEGR", 'C', 1}},
                    filas);
    }
    // The currency is a parameter so that a test can leave it blank, which must be stored as 0.
    static FilaDbf Movimiento(const ValorDbf& tc, const QByteArray& rec,
                              const ValorDbf& moneda = QByteArray("1")) {
        // The record number is repeated in the description, so a stored row shows which record it
        // came from. The second withholding has neither account nor amount: the row must hold an
        // empty text for the one and 0 for the other.
        return {{tc, rec, "20250401", "20250402", "Movimiento " + rec, "1101", "2150", std::nullopt,
                 "3101", "250.00", "10.00", std::nullopt, moneda, "000123", "Banco Sur", "I"}};
    }

    // F_TC, F_REC, F_FECHEMI, F_FECHREL, F_DISP, F_NRO, F_CENCOS, F_CAT, F_BASE, F_MONTO,
    // F_MONEDA.
    void Affinan(const std::vector<FilaDbf>& filas) {
        // F_MONEDA is a character field here but a numeric one in AFLOW, so the same "1" reaches
        // the two readers from different field types.
        EscribirDbf(Dos(QStringLiteral("AFFINAN.DBF")),
                    {{"F_TC", 'C', 1},
                     {"F_REC", 'N', 8},
                     {"F_FECHEMI", 'D', 8},
                     {"F_FECHREL", 'D', 8},
                     {"F_DISP", 'C', 8},
                     {"F_NRO", 'N', 4},
                     {"F_CENCOS", 'C', 6},
                     {"F_CAT", 'C', 3},
                     {"F_BASE", 'C', 1},
                     {"F_MONTO", 'N', 14, 2},
                     {"F_MONEDA", 'C', 1}},
                    filas);
    }

    // F_CUENTA, F_MONTO, F_TAPLIC, F_LAPLIC, F_NUMAPL, F_NAPLIC, F_TICOM, F_LCOMP, F_NUMCOMP,
    // F_NCOMP.
    void Sdfac(const std::vector<FilaDbf>& filas) {
        // Each record names two vouchers by type, letter, point and number: F_TAPLIC to F_NAPLIC
        // is the one that applies, F_TICOM to F_NCOMP the one applied to. There is no F_TC or
        // F_REC; the account is the field a record cannot lack.
        EscribirDbf(Dos(QStringLiteral("SDFAC.DBF")),
                    {{"F_CUENTA", 'C', 8},
                     {"F_MONTO", 'N', 14, 2},
                     {"F_TAPLIC", 'C', 2},
                     {"F_LAPLIC", 'C', 2},
                     {"F_NUMAPL", 'N', 4},
                     {"F_NAPLIC", 'N', 8},
                     {"F_TICOM", 'C', 2},
                     {"F_LCOMP", 'C', 2},
                     {"F_NUMCOMP", 'N', 4},
                     {"F_NCOMP", 'N', 8}},
                    filas);
    }

    // The codes by which the readers turn an operation into a voucher type: "C", "P" and "T" use
    // Cobro, PAGO and Trans, while cash collections and payments use CobroCo and PagoCo. Only
    // Cobro can be changed, for the test of a blank code.
    void DefinirComprobantes(const QString& cobro = QStringLiteral("RC")) {
        db->Ejecutar(
            "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES (?, 'OP', "
            "'TR', 'CC', 'PC')",
            {cobro});
    }
    // An accounting entry for the readers to find. The treasury files give only a record number,
    // so entries meant for them carry it in `numero`, with an empty letter and point 0. `letra` is
    // a QVariant so that a null can be stored as well as an empty text.
    void Asiento(long long n, const QString& tipo, const QVariant& letra, long long punto,
                 long long numero) {
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, TComp, LComp, BComp, NComp, Origen) "
            "VALUES (?, '2025-03-01', ?, ?, ?, ?, 2)",
            {n, tipo, letra, punto, numero});
    }

    // A digest of the file's bytes, which also shows changes in tables that `Huella` was not asked
    // about.
    QByteArray HuellaArchivo() const {
        QFile f(rutaBase);
        // A function that returns a value cannot use ASSERT_TRUE. The failed expectation matters:
        // two unreadable files would both hash as no bytes and compare equal.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
};

}  // namespace

TEST_F(TesoreriaDosPrueba, ContadoConSusContrapartes) {
    // The third header has no F_REC, so four records give three rows. The blank account of the
    // first becomes 0, whereas blank dates stay null.
    Contad({{{std::nullopt, "15", "20250315", std::nullopt, std::nullopt}},
            {{"P", "8", "20250316", "20250317", "1102"}},
            {{"C", std::nullopt, "20250318", std::nullopt, "1101"}},
            {{"X", "9", std::nullopt, std::nullopt, "1101"}}});
    const QByteArray nombre40 = "Proveedora de Insumos Agropecuarios S.A.";
    // The name has to fill F_NOMBRE exactly: NombreCon must keep all 40 characters while Detalle
    // keeps the first 30, ending in "Agropecu". A shorter name might not show the cut.
    ASSERT_EQ(nombre40.size(), 40);
    Movcon({Linea(std::nullopt, "15", "777"),
            Linea("P", "8", std::nullopt),
            Linea("C", "9", "12"),
            {{"C", std::nullopt}}});
    // Blank and "C" both mean operation 0, yet the counterparty is matched by the letter itself,
    // so the "C" 15 record must not reach the line of blank type 15.
    Ctacon({{{"P", "8", nombre40, "2001", "30-12345678-1", "44556"}},
            {{"P", "8", "Segunda contraparte", "2002", std::nullopt, std::nullopt}},
            {{"C", "15", "Otra operacion", "9999", std::nullopt, std::nullopt}}});
    Leer(ImportarContadoDOS, QStringLiteral("AFMOVCON.DBF"));

    EXPECT_EQ(mensajes->Textos(), QStringList{kFinalizada});
    EXPECT_EQ(vista.titulo, "Importación de datos");
    EXPECT_EQ(vista.progreso, 0);
    // F_TC empty is a collection; any other letter a payment; no F_REC, no row.
    EXPECT_EQ(Filas("SELECT TOper, NumRec, Fecha, FComp, CuentaDisp FROM FonContado ORDER BY "
                    "rowid"),
              (QStringList{"0|15|2025-03-15|<null>|0", "1|8|2025-03-16|2025-03-17|1102",
                           "1|9|<null>|<null>|1101"}));
    // The load date 2025-07-01 is in none of the files. Both `dd` and `Fecha` come from the line:
    // record 8 shows March 15 although its header says March 16. A blank F_ASI is stored as entry
    // 0.
    EXPECT_EQ(Filas("SELECT TOper, NumRec, Asiento, dd, Fecha, Carga, CuentaDisp, CuentaGto, "
                    "LComp, BComp, NComp, Camp, Grav, NoGravEx, IVA, Total, RetPer, NE, RP, "
                    "Alicuota FROM FonMovCon ORDER BY rowid"),
              (QStringList{"0|15|777|2025-03-15|2025-03-15|2025-07-01|1101|5101|B|2|300||1000000|"
                           "55000|210000|1265000|12500|N|R|0",
                           "1|8|0|2025-03-15|2025-03-15|2025-07-01|1101|5101|B|2|300||1000000|"
                           "55000|210000|1265000|12500|N|R|0",
                           "0|9|12|2025-03-15|2025-03-15|2025-07-01|1101|5101|B|2|300||1000000|"
                           "55000|210000|1265000|12500|N|R|0"}));
    // The counterparty of the same type and number, its first record: none for "C" 9, none
    // for the line of type empty 15 (the counterparty of 15 is of type "C").
    EXPECT_EQ(Filas("SELECT Detalle, CuentaCon, NombreCon, NumDoc, Cheque FROM FonMovCon ORDER BY "
                    "rowid"),
              (QStringList{kSinContraparte,
                           "Proveedora de Insumos Agropecu|2001|" + QString::fromLatin1(nombre40) +
                               "|30-12345678-1|44556",
                           kSinContraparte}));
}

TEST_F(TesoreriaDosPrueba, ContadoQueElAnioTieneVuelveAlReintentoYCancelarNoCambiaNada) {
    Contad({{{"C", "15", "20250315", std::nullopt, "1101"}}});
    Movcon({Linea("C", "15", "777")});
    Ctacon({});
    Leer(ImportarContadoDOS, QStringLiteral("AFMOVCON.DBF"));
    ASSERT_EQ(Filas("SELECT count(*) FROM FonMovCon"), QStringList{"1"});
    // Taken after the first run, so that what the second must preserve is the year with the
    // voucher already in it.
    const QByteArray antes = HuellaArchivo();
    const QByteArray filasAntes = Huella({"FonContado", "FonMovCon"});
    mensajes->mostrados.clear();
    // A caption no reader sets: finding it again at the end shows that a cancelled run puts back
    // the earlier title.
    vista.titulo = QStringLiteral("Interface");
    // The answer has to be queued before `Leer`, because the prompt appears while the reader is
    // running.
    mensajes->Responder(Respuesta::Cancelar);
    Leer(ImportarContadoDOS, QStringLiteral("AFMOVCON.DBF"));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(mensajes->mostrados[0].texto.startsWith("Se ha producido el error "));
    EXPECT_EQ(vista.titulo, "Interface");
    EXPECT_EQ(Huella({"FonContado", "FonMovCon"}), filasAntes);
    EXPECT_EQ(HuellaArchivo(), antes);
}

TEST_F(TesoreriaDosPrueba, ArchivosVaciosTerminanSinCambiarNada) {
    // The tables of both readers are covered, since the two runs below share this one digest.
    const QByteArray antes = Huella({"FonContado", "FonMovCon", "APLIC_ACTUAL"});
    Contad({});
    Movcon({});
    Ctacon({});
    Sdfac({});
    Leer(ImportarContadoDOS, QStringLiteral("AFMOVCON.DBF"));
    Leer(ImportarAplicacionesDOS, QStringLiteral("SDFAC.DBF"));
    EXPECT_EQ(mensajes->Textos(), (QStringList{kFinalizada, kFinalizada}));
    EXPECT_EQ(Huella({"FonContado", "FonMovCon", "APLIC_ACTUAL"}), antes);
    // A companion missing from the folder refuses the run.
    QFile::remove(Dos(QStringLiteral("AFCTACON.DBF")));
    mensajes->mostrados.clear();
    // The main file is still there, so the refusal can only come from the companion.
    Leer(ImportarContadoDOS, QStringLiteral("AFMOVCON.DBF"));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->mostrados[0].texto.startsWith("No se encontró el archivo AFCTACON.DBF"));
}

TEST_F(TesoreriaDosPrueba, MovimientosDeCuentaCorriente) {
    DefinirComprobantes();
    Asiento(10, "RC", "", 0, 5);
    Asiento(11, "op", "", 0, 6);  // the database compares codes without regard to case
    Asiento(12, "TR", "", 0, 7);
    Asiento(13, "TR", "", 0, 8);
    Asiento(14, "RC", "", 0, 5);  // a second entry of the same voucher: the first one wins
    // Operation 2, record 8 is already in the year. The "T" 8 movement must be passed over
    // although entry 13 matches it. This row has no Carga, which is how the query below leaves it
    // out.
    db->Ejecutar("INSERT INTO FonCabeza (TOper, NumRec, Asiento) VALUES (2, 8, 13)");
    // Nine records, three rows: "C" 5, "P" 6 and the first "T" 7. The second "T" 7 repeats a key,
    // "X" is no operation, "C" 99 has no entry, the blank type adds no row, and the last has no
    // F_REC.
    Aflow({Movimiento("C", "5", std::nullopt),
           Movimiento("P", "6"),
           Movimiento("T", "7"),
           Movimiento("T", "7"),
           Movimiento("T", "8"),
           Movimiento("X", "9"),
           Movimiento("C", "99"),
           Movimiento(std::nullopt, "5"),
           {{"C", std::nullopt}}});
    Leer(ImportarMovimientosCtaCteDOS, QStringLiteral("AFLOW.DBF"));
    EXPECT_EQ(mensajes->Textos(), QStringList{kFinalizada});
    // F_MONTO is stored twice, as ImpDisp and as ImpCheque. Entry 10 rather than 14 in the first
    // row shows which of the two equal vouchers was chosen.
    EXPECT_EQ(Filas("SELECT TOper, NumRec, Asiento, Fecha, FComp, Detalle, Carga, cuentadisp, "
                    "CuentaRet1, CuentaRet2, cuentadest, ImpDisp, ImpRet1, ImpRet2, Moneda, "
                    "CHEQUE, Banco, IE, ImpCheque FROM FonCabeza WHERE Carga IS NOT NULL ORDER BY "
                    "rowid"),
              (QStringList{"0|5|10|2025-04-01|2025-04-02|Movimiento 5|2025-07-01|1101|2150||3101|"
                           "2500000|100000|0|0|000123|Banco Sur|I|2500000",
                           "1|6|11|2025-04-01|2025-04-02|Movimiento 6|2025-07-01|1101|2150||3101|"
                           "2500000|100000|0|1|000123|Banco Sur|I|2500000",
                           "2|7|12|2025-04-01|2025-04-02|Movimiento 7|2025-07-01|1101|2150||3101|"
                           "2500000|100000|0|1|000123|Banco Sur|I|2500000"}));
}

TEST_F(TesoreriaDosPrueba, UnCodigoEnBlancoNoEncuentraNingunAsiento) {
    // With a blank code, a plain comparison would match the entries of blank type below, whose
    // numbers 5 and 6 are those of the movements.
    DefinirComprobantes(QStringLiteral("  "));
    Asiento(10, "", "", 0, 5);
    Asiento(11, "  ", "", 0, 6);
    Aflow({Movimiento("C", "5"), Movimiento("C", "6")});
    Affinan({{{std::nullopt, "5", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
               std::nullopt, std::nullopt, std::nullopt, "1.00", std::nullopt}}});
    Leer(ImportarMovimientosCtaCteDOS, QStringLiteral("AFLOW.DBF"));
    Leer(ImportarImputacionesFinancierasDOS, QStringLiteral("AFFINAN.DBF"));
    // The readers differ when no entry is found: a movement is dropped, whereas a financial
    // allocation is kept with entry 0.
    EXPECT_EQ(Filas("SELECT count(*) FROM FonCabeza"), QStringList{"0"});
    EXPECT_EQ(Filas("SELECT Asiento FROM FonFinan"), QStringList{"0"});
}

TEST_F(TesoreriaDosPrueba, ImputacionesFinancieras) {
    DefinirComprobantes();
    Asiento(20, "CC", "", 0, 30);  // cash collection 30
    Asiento(21, "RC", "", 0, 31);  // current-account collection 31
    Asiento(22, "CC", "", 0, 32);
    Asiento(23, "OP", QVariant(), 0, 33);  // a letter never set reads as the empty one
    Asiento(24, "PC", "", 0, 34);
    // Number 35 is also used by the "T" and blank-type allocations below. The latter looks for
    // "RC" 35 with an empty letter, so a search that ignored the letter would wrongly return 25.
    Asiento(25, "RC", "A", 0, 35);  // another letter: not this voucher
    Affinan({
        // F_BASE "F" with "C": origin 0, looked up with the cash-collection code.
        {{"C", "30", "20250501", "20250502", "1101", "3", "CC01", "F01", "F", "10.00", "1"}},
        // F_BASE empty: origin 0, the current-account collection code.
        {{"C", "31", "20250501", std::nullopt, "1101", "3", "CC01", "F01", std::nullopt, "11.00",
          "1"}},
        // Any other F_BASE: origin 1.
        {{"C", "32", std::nullopt, std::nullopt, "1101", "3", "CC01", "F01", "C", "12.00", "1"}},
        {{"P", "33", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, std::nullopt, "-13.00", std::nullopt}},
        {{"P", "34", std::nullopt, std::nullopt, "1101", "3", "CC01", "F01", "F", "14.00", "1"}},
        // Not found: stored with entry 0. A transfer is operation 2; an empty type 0.
        {{"T", "35", std::nullopt, std::nullopt, "1101", "3", "CC01", "F01", std::nullopt, "15.00",
          "1"}},
        {{std::nullopt, "35", std::nullopt, std::nullopt, "1101", "3", "CC01", "F01", std::nullopt,
          "16.00", "1"}},
        {{"C", std::nullopt}},
    });
    Leer(ImportarImputacionesFinancierasDOS, QStringLiteral("AFFINAN.DBF"));
    EXPECT_EQ(mensajes->Textos(), QStringList{kFinalizada});
    // Eight records give seven rows, as the last has no F_REC. Payment 33 has a blank F_BASE and
    // finds its entry through "OP"; payment 34 has "F" and goes through "PC". The negative amount
    // keeps its sign, -13.00 becoming -130000, and the blank fields of 33 are stored as 0.
    EXPECT_EQ(Filas("SELECT TOper, NumRec, Origen, Asiento, Fecha, FComp, CuentaDisp, NRO, CenCos, "
                    "CuentaFin, Monto, Moneda, Carga FROM FonFinan ORDER BY NumFin"),
              (QStringList{"0|30|0|20|2025-05-01|2025-05-02|1101|3|CC01|F01|100000|1|2025-07-01",
                           "0|31|0|21|2025-05-01|<null>|1101|3|CC01|F01|110000|1|2025-07-01",
                           "0|32|1|22|<null>|<null>|1101|3|CC01|F01|120000|1|2025-07-01",
                           "1|33|0|23|<null>|<null>|0|0|0|0|-130000|0|2025-07-01",
                           "1|34|0|24|<null>|<null>|1101|3|CC01|F01|140000|1|2025-07-01",
                           "2|35|0|0|<null>|<null>|1101|3|CC01|F01|150000|1|2025-07-01",
                           "0|35|0|0|<null>|<null>|1101|3|CC01|F01|160000|1|2025-07-01"}));
}

TEST_F(TesoreriaDosPrueba, Aplicaciones) {
    Asiento(40, "RC", "A", 1, 100);
    Asiento(41, "FV", "A", 1, 200);
    Asiento(42, "FV", "b", 2, 201);
    // Both vouchers must be found for a row to be stored. The first two records resolve to entries
    // 40 with 41 and 40 with 42; number 999 breaks one side in each of the next two.
    Sdfac({// Letters with trailing blanks match; letters compare without regard to case.
           {{"3101", "50.00", "RC", "A ", "1", "100", "FV", "A ", "1", "200"}},
           {{"3101", "25.00", "RC", "A", "1", "100", "FV", "B", "2", "201"}},
           // The applied voucher has no entry; nor has the applying one.
           {{"3101", "10.00", "RC", "A", "1", "100", "FV", "A", "1", "999"}},
           {{"3101", "10.00", "RC", "A", "1", "999", "FV", "A", "1", "200"}},
           // No account: passed over.
           {{std::nullopt, "10.00", "RC", "A", "1", "100", "FV", "A", "1", "200"}}});
    Leer(ImportarAplicacionesDOS, QStringLiteral("SDFAC.DBF"));
    EXPECT_EQ(mensajes->Textos(), QStringList{kFinalizada});
    EXPECT_EQ(Filas("SELECT CUENTA, APLICANTE, APLICADO, MONTO FROM APLIC_ACTUAL ORDER BY rowid"),
              (QStringList{"3101|40|41|500000", "3101|40|42|250000"}));
}

TEST_F(TesoreriaDosPrueba, LaVentanaLlamaAlLectorYAjustaLosContadores) {
    // Payment 4 appears only among the headers, not in the lines, so its counter can only be set
    // from FonContado.
    Contad({{{"C", "15", "20250315", std::nullopt, "1101"}},
            {{"P", "4", "20250315", std::nullopt, "1101"}}});
    Movcon({Linea("C", "15", "777")});
    Ctacon({});
    frmActuInterface ventana(nullptr, db);
    ventana.hoy = [] { return QDate(2025, 7, 1); };
    // Takes the place of the file dialog, and checks that the window proposes the main file of the
    // import chosen below.
    ventana.elegirArchivo = [this](const frmActuInterface::PedidoArchivo& p) {
        EXPECT_EQ(p.propuesto, "AFMOVCON.DBF");
        return Dos(QStringLiteral("AFMOVCON.DBF"));
    };
    ventana.cboArchivo->setCurrentIndex(16);
    // Importing from the window asks for a confirmation first, so the answer is queued before the
    // call.
    mensajes->Responder(Respuesta::Si);
    ventana.Importar();
    EXPECT_EQ(mensajes->Textos().last(), kFinalizada);
    // The window, not the reader alone, is under test here: after the import the counters must
    // stand at the numbers just read, 15 for collections and 4 for payments.
    EXPECT_EQ(Filas("SELECT COBRO_CON, PAGO_CON FROM Numeros"), QStringList{"15|4"});
}
