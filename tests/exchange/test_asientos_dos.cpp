// The DOS entries: headers, lines and occasional parties into the year; the automatic-voucher
// types, transfers, the question of the [MOLT 6.0] line, a number the year holds, lines
// scattered over their file, and the trial balance of a generated set against the DOS sums.
#include <QRandomGenerator>
#include <map>

#include "defcomp.h"
#include "prueba_asientos_dos.h"

namespace {

// Notes each caption before handing it to the silent view, so a test can check the whole sequence
// while the view goes on keeping the last one.
struct VistaTitulos : VistaLecturaSilenciosa {
    void FijarTitulo(const QString& t) override {
        titulos << t;
        VistaLecturaSilenciosa::FijarTitulo(t);
    }
    QStringList titulos;
};

// The rows come in the order they were inserted, and each is compared as one text with its columns
// joined by "|". The expected strings depend on this column order, so a column added or moved here
// changes them too.
const char* const kColumnasCabecera =
    "SELECT Asiento, Fecha, FVenc, FComp, Detalle, TComp, LComp, BComp, NComp, JProd, JCom, "
    "Prod, Cuenta, Monto, Pagado, Origen, Carga, Modificado, CodCampo FROM AsiCabeza ORDER BY "
    "rowid";
// Read like the headers, by rowid, so the expected rows also fix the order in which lines reach
// the year.
const char* const kColumnasRenglon =
    "SELECT Asiento, Fecha, FVenc, FComp, Cuenta, CuenDesc, unidad, PreUni, CAMP, IVA, IB, "
    "Debe, Haber, Conciliado, ORDEN FROM AsiReng ORDER BY rowid";

}  // namespace

// One full entry and one almost empty one, to fix what each missing or unreadable value turns
// into.
TEST_F(AsientosDosPrueba, CabeceraRenglonesYOcasionalDeUnAsiento) {
    // The second record has a date but no number and must leave no header. The third has only its
    // number: its dates end as Null, its texts as empty and its amounts as 0.
    Movim({{{"15", "20250510", "20250610", "Venta contado", "FV", "3", "1234", "01", "02", "ABC",
             "20250509", "B", "A", "1301", "1210.50", "100.25"}},
           {{std::nullopt, "20250511", std::nullopt, "Sin numero", "AS"}},
           {{"16", std::nullopt, std::nullopt, std::nullopt, std::nullopt}}});
    Asient({{{"15", "1", "20250510", "20250710", "1301", "Cliente", "2.5", "400.1234", "A", "G",
              "+", "1210.50", std::nullopt}},
            {{"15", "2", "20250511", "no fecha", "4101", "Ventas", std::nullopt, std::nullopt,
              std::nullopt, std::nullopt, std::nullopt, std::nullopt, "1000"}},
            {{"15", "3", "20250511", std::nullopt, std::nullopt, "Sin cuenta", std::nullopt,
              std::nullopt, std::nullopt, std::nullopt, std::nullopt, "5"}},
            {{"15", "4", std::nullopt, "2025", "2202", std::nullopt, std::nullopt, std::nullopt,
              std::nullopt, std::nullopt, std::nullopt, std::nullopt, "210.5"}},
            {{"16", "1", "20250512", std::nullopt, "1101", "Caja"}}});
    // Two parties for the same entry: only the first is kept, with its name cut to 25 characters
    // ("Cliente ocasional de nomb").
    Asisuj({{{"15", "20-12345678-9", "Cliente ocasional de nombre muy largo SA"}},
            {{"15", "27-11111111-1", "Otro"}}});
    VistaTitulos registro;
    registro.titulo = QStringLiteral("Interface");
    MarcoLectura marco(registro, db);
    // The day of the run is fixed because it is stored in Carga and Modificado, and in the voucher
    // date of lines whose entry has no dates; with the real date the expected rows would change
    // daily.
    marco.FijarHoy(QDate(2025, 7, 1));
    ImportarAsientosDOS(marco, Dos(QStringLiteral("SDMOVIM.DBF")), QStringLiteral("OPA6"));

    EXPECT_EQ(mensajes->Textos(), QStringList{"Importación finalizada"});
    // Amounts are kept as whole ten-thousandths: 1210.50 becomes 12105000 and 100.25 becomes
    // 1002500.
    EXPECT_EQ(Filas(kColumnasCabecera),
              (QStringList{"15|2025-05-10|2025-06-10|2025-05-09|Venta contado|FV|A|3|1234|01|"
                           "02|ABC|1301|12105000|1002500|1|2025-07-01|2025-07-01|PUESTO01",
                           "16|<null>|<null>|<null>||||0|0|||||0|0|1|2025-07-01|2025-07-01|"
                           "PUESTO01"}));
    // Lines take their voucher date from the header, hence 2025-05-09 on every line of entry 15
    // whatever the line's own date. Quantity and unit price keep their decimals, unlike debit and
    // credit.
    EXPECT_EQ(Filas(kColumnasRenglon),
              (QStringList{"15|2025-05-10|2025-07-10|2025-05-09|1301|Cliente|2.5|400.1234|A|G|+|"
                           "12105000|0|0|0",
                           "15|2025-05-11|2025-05-11|2025-05-09|4101|Ventas|0|0||||0|"
                           "10000000|0|0",
                           "15|<null>|<null>|2025-05-09|2202||0|0||||0|2105000|0|0",
                           // An entry without dates gives its lines the day of the run.
                           "16|2025-05-12|2025-05-12|2025-07-01|1101|Caja|0|0||||0|0|0|0"}));
    EXPECT_EQ(Filas("SELECT Asiento, CUIT, Nombre FROM Ocasionales"),
              QStringList{"15|20-12345678-9|Cliente ocasional de nomb"});
    // The captions of the run: the wait, the entries, and the end.
    ASSERT_GE(registro.titulos.size(), 3);
    EXPECT_EQ(registro.titulos[0], "Espere, por favor..");
    // The total of 3 counts the records of the header file, including the one without a number
    // that is not imported.
    EXPECT_EQ(registro.titulos[1], "Importando registro 1 de 3 (Asiento 15)...");
    EXPECT_EQ(registro.titulos.back(), "Importación de datos");
}

TEST_F(AsientosDosPrueba, SinCampoDeFechaDeComprobanteLaFechaDelAsiento) {
    // Without MOFIMP; with F_LCOMP only; without F_CUENTA, F_MONTO and F_SALDO.
    Movim({{{"1", "20250301", std::nullopt, "Uno", "AS", "0", "0", std::nullopt, std::nullopt,
             std::nullopt, "X"}}},
          {{"F_LCOMP", 'C', 1}});
    Asient({Renglon("1", "1101", "10", std::nullopt)});
    Asisuj({});
    Importar();
    // F_LCOMP is the only optional field in this file, so the eleventh value, "X", lands in LComp.
    // An account field the file lacks gives Null, whereas one present but empty gives an empty
    // text, as entry 16 of the previous test shows.
    EXPECT_EQ(Filas("SELECT Fecha, FVenc, FComp, LComp, Cuenta, Monto, Pagado FROM AsiCabeza"),
              QStringList{"2025-03-01|2025-03-01|2025-03-01|X|<null>|0|0"});
    EXPECT_EQ(Filas("SELECT FComp FROM AsiReng"), QStringList{"2025-03-01"});
    // With MOFIMP empty, the same.
    db->Ejecutar("DELETE FROM AsiCabeza");
    Movim({Cabecera("2", "20250302")});
    Asient({Renglon("2", "1101", "10", std::nullopt)});
    Importar();
    EXPECT_EQ(Filas("SELECT FComp, LComp FROM AsiCabeza"), QStringList{"2025-03-02|"});
    // Only the headers were deleted between the two runs, yet a single line is expected: the first
    // run's line must be gone by the end of the second.
    EXPECT_EQ(Filas("SELECT FComp FROM AsiReng"), QStringList{"2025-03-02"});
}

TEST_F(AsientosDosPrueba, TiposAutomaticosMarcanElOrigen) {
    // Covers each form a code can take: equal, blank, in the other case and Null. Origen is 2 for
    // an entry whose type is one of these codes and 1 for the others.
    db->Ejecutar(
        "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('RC', ' ', 'TR', "
        "'cc', NULL)");
    Movim({Cabecera("1", "20250301", "RC"), Cabecera("2", "20250301", "FC"),
           Cabecera("3", "20250301", std::nullopt), Cabecera("4", "20250301", "CC")});
    // An empty line file is still written, because the import refuses to run without one; headers
    // with no lines are imported all the same.
    Asient({});
    Asisuj({});
    Importar();
    // A blank code matches no type, not even a blank one; codes compare without case.
    EXPECT_EQ(Filas("SELECT Asiento, TComp, Origen FROM AsiCabeza ORDER BY Asiento"),
              (QStringList{"1|RC|2", "2|FC|1", "3||1", "4|CC|2"}));
}

TEST_F(AsientosDosPrueba, TransferenciasTomanLaCuentaDeSuUltimoDebito) {
    db->Ejecutar("INSERT INTO DefComp (Trans) VALUES ('TR')");
    Movim({Cabecera("1", "20250301", "TR", QByteArray("9999")),
           Cabecera("2", "20250301", "TR", QByteArray("8888")),
           Cabecera("3", "20250301", "AS", QByteArray("7777"))});
    // Entry 1 has debits on 1101 and then 1102, so 1102 replaces its 9999. The credit on 1103 and
    // the later line on 1106 with a zero debit do not count. Entry 3 has a debit too, but is no
    // transfer and keeps 7777.
    Asient({Renglon("1", "1101", "100", std::nullopt), Renglon("1", "1102", "50", std::nullopt),
            Renglon("1", "1103", std::nullopt, "150"), Renglon("2", "1104", std::nullopt, "10"),
            Renglon("3", "1105", "10", std::nullopt), Renglon("1", "1106", "0", "0")});
    Asisuj({});
    Importar();
    // Entry 2 has no debit line: it keeps its own account, never entry 1's.
    EXPECT_EQ(Filas("SELECT Asiento, Cuenta, Origen FROM AsiCabeza ORDER BY Asiento"),
              (QStringList{"1|1102|2", "2|8888|2", "3|7777|1"}));
}

TEST_F(AsientosDosPrueba, RenglonesSeparadosEnElArchivoLleganTodosYDelOcasionalElPrimero) {
    Movim({Cabecera("1"), Cabecera("2")});
    // Lines of entries 1 and 2 alternate. Entry 9 has no header, so its line is dropped, and the
    // line flagged true is a deleted record that must be skipped.
    Asient({Renglon("1", "1101", "100", std::nullopt),
            Renglon("2", "1101", "7", std::nullopt),
            Renglon("9", "1101", "1", std::nullopt),
            Renglon("1", "4101", std::nullopt, "60"),
            {{"1", "3", "20250510", std::nullopt, "4102", "Borrado", std::nullopt, std::nullopt,
              std::nullopt, std::nullopt, std::nullopt, std::nullopt, "1"},
             true},
            Renglon("2", "4101", std::nullopt, "7"),
            Renglon("1", "4102", std::nullopt, "40")});
    Asisuj({{{"2", "20-1", "Primero"}}, {{"1", "20-2", "Uno"}}, {{"2", "20-3", "Segundo"}}});
    Importar();
    // The lines keep the order of their file instead of being grouped by entry.
    EXPECT_EQ(Filas("SELECT Asiento, Cuenta, Debe, Haber FROM AsiReng ORDER BY rowid"),
              (QStringList{"1|1101|1000000|0", "2|1101|70000|0", "1|4101|0|600000",
                           "2|4101|0|70000", "1|4102|0|400000"}));
    EXPECT_EQ(Filas("SELECT Asiento, CUIT, Nombre FROM Ocasionales ORDER BY Asiento"),
              (QStringList{"1|20-2|Uno", "2|20-1|Primero"}));
}

TEST_F(AsientosDosPrueba, PreguntaDeTransferenciasSoloEnMolt6) {
    Movim({Cabecera("1")});
    Asient({Renglon("1", "1101", "100", std::nullopt)});
    Asisuj({});
    const QString pregunta = QStringLiteral(
        "Para poder importar correctamente los asientos que corresponden a las transferencias "
        "hechas en el Brum, debe tener definido el comprobante que corresponde a las "
        "transferencias en 'Definición de Comprobantes'. Si continúa sin definir esa opción, la "
        "relación entre el comprobante de transferencia de fondos y el asiento contable que le "
        "corresponde perderán la relación.\n¿Continúa de todos modos?");
    mensajes->Responder(Respuesta::No);
    Importar(QStringLiteral("MOLT6"));
    // After No the question is the only message: the run ends without the closing notice and
    // without writing a header.
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, pregunta);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::SiNo);
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiCabeza"), QStringList{"0"});

    Importar(QStringLiteral("OPA6"));
    // The messages were not cleared after the first run, so its question still heads the list;
    // this run adds only the closing notice.
    EXPECT_EQ(mensajes->Textos(), (QStringList{pregunta, "Importación finalizada"}));
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiCabeza"), QStringList{"1"});

    // Entry 1 is already in the year from the run before, and importing its number again would
    // stop on the repeated number.
    db->Ejecutar("DELETE FROM AsiCabeza");
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    Importar(QStringLiteral("MOLT6"));
    EXPECT_EQ(mensajes->Textos(), (QStringList{pregunta, "Importación finalizada"}));
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiReng"), QStringList{"1"});
}

TEST_F(AsientosDosPrueba, UnNumeroQueElEjercicioTieneYCancelarDejaTodoComoEstaba) {
    db->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha, Detalle) VALUES (2, '2025-01-05', 'Ya')");
    db->Ejecutar(
        "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES (2, '2025-01-05', "
        "'1101', 10000, 0)");
    db->Ejecutar("INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (2, '1', 'Ya')");
    const QStringList tablas = {"AsiCabeza", "AsiReng", "Ocasionales"};
    // Taken before the run over the three tables the import writes, to compare them whole
    // afterwards.
    const QByteArray antes = Huella(tablas);
    // Entry 1 is new and comes before the clash on entry 2, so cancelling must also leave no trace
    // of entry 1, its line or its party.
    Movim({Cabecera("1"), Cabecera("2")});
    Asient({Renglon("1", "1101", "100", std::nullopt), Renglon("2", "1101", "5", std::nullopt)});
    Asisuj({{{"1", "20-1", "Uno"}}});
    vista.titulo = QStringLiteral("Interface");
    mensajes->Responder(Respuesta::Cancelar);
    Importar();
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains("(Asiento 2)"));
    EXPECT_EQ(Huella(tablas), antes);
    // Cancelling also gives the window back its caption and an empty progress bar.
    EXPECT_EQ(vista.titulo, "Interface");
    EXPECT_EQ(vista.progreso, 0);
}

TEST_F(AsientosDosPrueba, SinArchivoDeRenglonesNoSeImportaNada) {
    // The line file is deliberately not written; the headers alone must not get into the year.
    Movim({Cabecera("1")});
    Asisuj({});
    Importar();
    EXPECT_EQ(mensajes->Textos(),
              QStringList{QStringLiteral("No se encontró el archivo SDASIENT.DBF en la carpeta ") +
                          QDir::toNativeSeparators(dos) +
                          QStringLiteral("\n\nNo se importó ningún dato.")});
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiCabeza"), QStringList{"0"});
    EXPECT_EQ(vista.titulo, "Interface");
}

TEST_F(AsientosDosPrueba, BalanceDeSumasIgualALasSumasDelDos) {
    // 300 entries over 40 accounts, their lines shuffled over the file, some deleted.
    QRandomGenerator azar(46);
    std::vector<FilaDbf> cabeceras;
    std::vector<FilaDbf> renglones;
    std::map<QString, std::pair<long long, long long>> sumas;  // account: debit, credit (cents)
    for (int n = 1; n <= 300; ++n) {
        cabeceras.push_back(Cabecera(QByteArray::number(n), "20250401"));
        const int lineas = 2 + azar.bounded(4);
        for (int l = 0; l < lineas; ++l) {
            // Accounts run from 1000 to 1039, all of four digits, so the map's text order matches
            // the ORDER BY of the query.
            const QString cuenta = QStringLiteral("%1").arg(1000 + azar.bounded(40));
            // From 1 to 9999999 cents, so no line has a zero amount. Debits and credits are drawn
            // separately, and the entries need not balance.
            const long long centavos = azar.bounded(1, 10000000);
            const bool debe = l % 2 == 0;
            const bool borrada = azar.bounded(20) == 0;
            // The cents are padded to two digits: 1205 cents gives "12.05", where without the
            // padding it would read "12.5".
            const QByteArray importe = QByteArray::number(centavos / 100) + '.' +
                                       QByteArray::number(centavos % 100).rightJustified(2, '0');
            FilaDbf r = Renglon(QByteArray::number(n), cuenta.toLatin1(),
                                debe ? ValorDbf(importe) : ValorDbf(),
                                debe ? ValorDbf() : ValorDbf(importe));
            r.borrada = borrada;
            // A deleted line must not even touch the map: indexing it would create an account with
            // zero sums, which the query would not return if all its lines were deleted.
            if (!borrada) (debe ? sumas[cuenta].first : sumas[cuenta].second) += centavos;
            renglones.push_back(r);
        }
    }
    // Swaps each position, from the last down, with a random one at or before it. With at least
    // two lines per entry the list is never empty, so size() - 1 cannot wrap around.
    for (size_t i = renglones.size() - 1; i > 0; --i)
        std::swap(renglones[i], renglones[azar.bounded(static_cast<quint32>(i + 1))]);
    Movim(cabeceras);
    Asient(renglones);
    Asisuj({});
    Importar();
    QStringList esperado;
    // Cents times 100 gives the stored ten-thousandths: 1205 cents is 120500. Sums are compared as
    // whole numbers, with no rounding.
    for (const auto& [cuenta, s] : sumas)
        esperado << QStringLiteral("%1|%2|%3").arg(cuenta).arg(s.first * 100).arg(s.second * 100);
    EXPECT_EQ(Filas("SELECT Cuenta, SUM(Debe), SUM(Haber) FROM AsiReng GROUP BY Cuenta ORDER BY "
                    "Cuenta"),
              esperado);
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiCabeza"), QStringList{"300"});
}
