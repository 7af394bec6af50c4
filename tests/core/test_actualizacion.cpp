// Schema upgrade of company databases: old-schema files made in the test, brought up to date.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "actualizacion.h"
#include "basedatos.h"
#include "constantes.h"
#include "consultas.h"
#include "entorno.h"
#include "esquema.h"
#include "globales.h"
#include "rutas.h"

namespace {

// Every row of every table (and the catalogue), as text, to compare two states of a file.
QStringList Volcado(BaseDatos& db) {
    QStringList r;
    QStringList tablas;
    // Sorted by type and name, so the order in which objects were created does not count. Indexes
    // that SQLite makes for a constraint have no SQL text, hence the IFNULL.
    auto c = db.Preparar(
        "SELECT type, name, tbl_name, IFNULL(sql, '') FROM sqlite_master ORDER BY type, name");
    while (c.Siguiente()) {
        r << c.Texto(0) + "|" + c.Texto(1) + "|" + c.Texto(2) + "|" + c.Texto(3);
        // Tables whose name starts with sqlite_ keep their catalogue line, but their rows are left
        // out of the comparison.
        if (c.Texto(0) == "table" && !c.Texto(1).startsWith("sqlite_")) tablas << c.Texto(1);
    }
    for (const QString& t : tablas) {
        // Row order is part of the dump: a table rewritten with the same rows in another order
        // shows as changed. The query needs a rowid, which a table declared WITHOUT ROWID would
        // not have.
        auto f = db.Preparar(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        while (f.Siguiente()) {
            QStringList celdas;
            for (int i = 0; i < f.Columnas(); ++i)
                celdas << (f.EsNulo(i) ? QStringLiteral("<null>") : f.Texto(i));
            r << t + ": " + celdas.join('|');
        }
    }
    // Added so that an upgrade which changes nothing but the version number still shows.
    r << QStringLiteral("user_version=%1").arg(db.VersionEsquema());
    return r;
}

// Names come in declaration order, which the tests use to see that new columns are appended after
// the old ones. A table that does not exist gives an empty list, not an error.
QStringList ColumnasDe(BaseDatos& db, const QString& tabla) {
    QStringList r;
    auto c = db.Preparar("SELECT name FROM pragma_table_info(?) ORDER BY cid", {tabla});
    while (c.Siguiente()) r << c.Texto(0);
    return r;
}

// What differs between two dumps, for a readable failure.
std::string Diferencia(const QStringList& a, const QStringList& b) {
    // Only membership is looked at, so lists that differ just in order or in repeated lines give
    // an empty text. The tests therefore decide with == and use this for the message alone.
    QStringList r;
    for (const QString& x : a)
        if (!b.contains(x)) r << "- " + x;
    for (const QString& x : b)
        if (!a.contains(x)) r << "+ " + x;
    return r.join('\n').toStdString();
}

// True only when a unique index has this column and no other: an index on Fecha and Moneda1 gives
// "Fecha,Moneda1", which does not match. Indexes made by a PRIMARY KEY or UNIQUE constraint count
// as well.
bool IndiceUnico(BaseDatos& db, const QString& tabla, const QString& columna) {
    auto c = db.Preparar("SELECT name, \"unique\" FROM pragma_index_list(?)", {tabla});
    while (c.Siguiente()) {
        if (!c.Entero(1)) continue;
        auto i = db.Preparar("SELECT group_concat(name) FROM pragma_index_info(?)", {c.Texto(0)});
        if (i.Siguiente() && i.Texto(0).compare(columna, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

// Gives each test an empty year folder on the throw-away server, plus the two databases the
// upgrade leans on: the paths database and the test company it falls back to. A test writes an old
// file with BaseVieja, runs Actualizar on it and opens the file again to look at the result.
class ActualizacionPrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        // Without the paths database the upgrade leaves the year alone and turns to the test
        // company, as SinBaseDeRutasTambienSeUsaLaDePrueba shows, so every other test needs it in
        // place.
        CrearBaseRutaEn(QDir(CarpetaServidor()).filePath(kArchivoRutas), kClavePrueba);
        ::CrearBaseEmpresa(QDir(CarpetaPrograma()).filePath(kArchivoPrueba), kClavePrueba);
        carpeta_ = Ruta("Servidor/Sociedad/Vieja/2019");
        QDir().mkpath(carpeta_);
    }

    // A company database written with the given DDL (a file of an older version); the
    // company tables it does not define get the few columns every version had.
    QString BaseVieja(const QString& ddl, const QString& archivo = "2019.db") {
        const QString ruta = carpeta_ + "/" + archivo;
        auto db = BaseDatos::Crear(ruta, kClavePrueba);
        db->EjecutarScript(ddl);
        // Runs after the test's own DDL on purpose: IF NOT EXISTS then fills only the gaps and
        // never replaces a table the test defined. Run first, it would make the test's CREATE
        // TABLE fail.
        db->EjecutarScript(
            "CREATE TABLE IF NOT EXISTS Parametros (EjerFecha1 TEXT, EjerFecha2 TEXT);"
            "CREATE TABLE IF NOT EXISTS PlanCuentas (Numero TEXT, Nombre TEXT);"
            "CREATE TABLE IF NOT EXISTS AsiCabeza (Asiento INTEGER PRIMARY KEY, Fecha TEXT);"
            "CREATE TABLE IF NOT EXISTS AsiReng (Asiento INTEGER, Cuenta TEXT, Debe INTEGER, "
            "Haber INTEGER);");
        return ruta;
    }
    std::shared_ptr<BaseDatos> Abrir(const QString& ruta) {
        return BaseDatos::Abrir(ruta, kClavePrueba);
    }
    void Actualizar(const QString& archivo = "2019.db") {
        ActualizarEstructuraBase(carpeta_, archivo);
    }

    QString carpeta_;
};

TEST_F(ActualizacionPrueba, RenglonesSinOrdenNiConciliadoQuedanConAmbosEnCero) {
    // Neither ORDEN nor Conciliado is in the lines table, and the second header has no load date,
    // so both the filled and the empty case of the change date are covered.
    const QString ruta = BaseVieja(R"(
        CREATE TABLE AsiCabeza (Asiento INTEGER PRIMARY KEY, Fecha TEXT, Detalle TEXT, Origen INTEGER, Carga TEXT);
        CREATE TABLE AsiReng (Asiento INTEGER, Fecha TEXT, Cuenta TEXT, Debe INTEGER, Haber INTEGER);
        INSERT INTO AsiCabeza VALUES (1, '2019-03-01', 'Venta', 1, '2019-03-02'), (2, '2019-03-05', 'Pago', 1, NULL);
        INSERT INTO AsiReng VALUES (1, '2019-03-01', '1101', 10000, 0), (1, '2019-03-01', '4101', 0, 10000),
                                   (2, '2019-03-05', '2101', 5000, 0), (2, '2019-03-05', '1101', 0, 5000);
    )");
    Actualizar();
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join("\n").toStdString();
    auto db = Abrir(ruta);
    EXPECT_TRUE(db->ExisteColumna("AsiReng", "ORDEN"));
    EXPECT_TRUE(db->ExisteColumna("AsiReng", "Conciliado"));
    EXPECT_EQ(db->Valor("SELECT COUNT(*) FROM AsiReng").toInt(), 4);
    // NULL = 0 is not true in SQL, so a count of 4 shows that the existing lines received a real
    // zero and were not left null.
    EXPECT_EQ(db->Valor("SELECT COUNT(*) FROM AsiReng WHERE ORDEN = 0 AND Conciliado = 0").toInt(),
              4);
    // Each header's change date takes its load date.
    EXPECT_EQ(db->Valor("SELECT Modificado FROM AsiCabeza WHERE Asiento = 1").toString(),
              "2019-03-02");
    // With no load date to copy, the change date stays null instead of getting an invented one.
    EXPECT_TRUE(db->Valor("SELECT Modificado FROM AsiCabeza WHERE Asiento = 2").isNull());
    EXPECT_EQ(db->VersionEsquema(), kVersionEsquema);
    // Tables of the current schema that the old file lacked are there now.
    for (const char* t :
         {"Parametros", "Monedas", "PlanCuentas", "DefComp", "TipoComp", "Cotizaciones",
          "Ocasionales", "SaldosPend", "EXPORTACIONES", "ImpresorasMatriciales"})
        EXPECT_TRUE(db->ExisteTabla(t)) << t;
    // ... and so are the entry cascades.
    db->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 1");
    // Entry 1 had two of the four lines. The old tables declared no link between header and lines,
    // so their removal comes from what the upgrade added.
    EXPECT_EQ(db->Valor("SELECT COUNT(*) FROM AsiReng").toInt(), 2);
}

TEST_F(ActualizacionPrueba, ParametrosPierdeLasColumnasViejasYGanaLasNuevas) {
    // The index on the font column matters: SQLite refuses to drop a column that an index uses, so
    // the index has to go first. The old names also come in mixed case, and must be recognised all
    // the same.
    const QString ruta = BaseVieja(R"(
        CREATE TABLE Parametros (EjerFecha1 TEXT, EjerFecha2 TEXT, tcambio REAL, MPDESCRIP TEXT, msdescrip TEXT,
                                 mpcod TEXT, mscod TEXT, FontName TEXT, fontformat TEXT, fontcolor INTEGER, REI TEXT);
        CREATE INDEX Parametros_Fuente ON Parametros (fontname);
        INSERT INTO Parametros VALUES ('2019-01-01', '2019-12-31', 1.5, 'Pesos', 'Dólares', 'P', 'D',
                                       'Arial', '08NNNN', 0, '5101');
    )");
    Actualizar();
    auto db = Abrir(ruta);
    // Of the eleven old columns eight go and three stay in their order; the three new ones follow
    // at the end.
    EXPECT_EQ(
        ColumnasDe(*db, "Parametros"),
        (QStringList{"EjerFecha1", "EjerFecha2", "REI", "CierreIVA1", "CierreIVA2", "Skin_Name"}));
    // REI was the eleventh column and is now the third; reading its value by name shows that the
    // data moved with its column. The new columns start out null.
    auto c =
        db->Preparar("SELECT EjerFecha1, EjerFecha2, REI, CierreIVA1, Skin_Name FROM Parametros");
    ASSERT_TRUE(c.Siguiente());
    EXPECT_EQ(c.Texto(0), "2019-01-01");
    EXPECT_EQ(c.Texto(1), "2019-12-31");
    EXPECT_EQ(c.Texto(2), "5101");
    EXPECT_TRUE(c.EsNulo(3));
    EXPECT_TRUE(c.EsNulo(4));
}

TEST_F(ActualizacionPrueba, LasDosPrimerasMonedasSonSiemprePesosYDolares) {
    // The cases are an empty table, a row with other names, two rows, and the right names in
    // another case. Only the first row is corrected, its third currency is kept, and the second
    // row stays as it was, even with Euro and Real in the first two places. The last case shows
    // that spelling is normalised too.
    struct Caso {
        const char* filas;
        QStringList esperado;  // every row: Moneda1|Moneda2|Moneda3
    } casos[] = {
        {"", {"Pesos|Dólares|<null>"}},
        {"INSERT INTO Monedas VALUES ('Euro', 'Real', 'Yen', NULL, NULL);", {"Pesos|Dólares|Yen"}},
        {"INSERT INTO Monedas VALUES (NULL, NULL, 'Yen', NULL, NULL);"
         "INSERT INTO Monedas VALUES ('Euro', 'Real', NULL, NULL, NULL);",
         {"Pesos|Dólares|Yen", "Euro|Real|<null>"}},
        {"INSERT INTO Monedas VALUES ('pesos', 'DÓLARES', NULL, NULL, NULL);",
         {"Pesos|Dólares|<null>"}},
    };
    int n = 0;
    for (const auto& caso : casos) {
        // Each case gets its own file, m1.db to m4.db, so no case sees the rows of the one before.
        const QString archivo = QStringLiteral("m%1.db").arg(++n);
        const QString ruta = BaseVieja(
            QStringLiteral(
                "CREATE TABLE Monedas (Moneda1 TEXT, Moneda2 TEXT, Moneda3 TEXT, Moneda4 TEXT, "
                "Moneda5 TEXT);") +
                caso.filas,
            archivo);
        Actualizar(archivo);
        Actualizar(archivo);  // a second load adds no row
        auto db = Abrir(ruta);
        QStringList filas;
        // These rows were inserted in order, so rowid order tells which one the upgrade took as
        // the first.
        auto c = db->Preparar("SELECT Moneda1, Moneda2, Moneda3 FROM Monedas ORDER BY rowid");
        while (c.Siguiente()) {
            QStringList celdas;
            for (int i = 0; i < 3; ++i)
                celdas << (c.EsNulo(i) ? QStringLiteral("<null>") : c.Texto(i));
            filas << celdas.join('|');
        }
        EXPECT_EQ(filas, caso.esperado) << caso.filas;
    }
}

TEST_F(ActualizacionPrueba, CuentasFinancierasSinUnidadRecibenCheque) {
    // Null, empty and all-blank units count alike as missing, but only for account type 1. Account
    // 1104 has a unit of its own and keeps it; types 2 and 5 stay without one.
    const QString ruta = BaseVieja(R"(
        CREATE TABLE PlanCuentas (Numero TEXT PRIMARY KEY, Nombre TEXT, TipoCuenta TEXT, Unidad TEXT, IMPUTABLE INTEGER);
        INSERT INTO PlanCuentas VALUES ('1101', 'Caja', '1', NULL, 0), ('1102', 'Banco', '1', '', 0),
            ('1103', 'Banco 2', '1', '   ', 0), ('1104', 'Valores', '1', 'BONOS', 0),
            ('2101', 'Proveedores', '2', NULL, 0), ('5101', 'Trigo', '5', '', 0);
    )");
    Actualizar();
    auto db = Abrir(ruta);
    QStringList unidades;
    // The marker keeps null apart from empty text: 2101 must still be null and 5101 still empty,
    // not merely both without a unit.
    auto c =
        db->Preparar("SELECT Numero, IFNULL(Unidad, '<null>') FROM PlanCuentas ORDER BY Numero");
    while (c.Siguiente()) unidades << c.Texto(0) + "=" + c.Texto(1);
    EXPECT_EQ(unidades, (QStringList{"1101=CHEQUE", "1102=CHEQUE", "1103=CHEQUE", "1104=BONOS",
                                     "2101=<null>", "5101="}));
    // The posting flag is added empty.
    EXPECT_TRUE(db->ExisteColumna("PlanCuentas", "ImputaAsientos"));
    // All six accounts have the new flag null: the upgrade does not choose a value on the user's
    // behalf.
    EXPECT_EQ(db->Valor("SELECT COUNT(*) FROM PlanCuentas WHERE ImputaAsientos IS NULL").toInt(),
              6);
}

TEST_F(ActualizacionPrueba, CotizacionesRecibenUnaFilaPorFechaSalvoQueYaSeRepitan) {
    const QString unica = BaseVieja(R"(
        CREATE TABLE Cotizaciones (Fecha TEXT, Moneda1 REAL, Moneda2 REAL, Moneda3 REAL, Moneda4 REAL, Moneda5 REAL);
        INSERT INTO Cotizaciones VALUES ('2019-03-01', 2, 0, 0, 0, 0), ('2019-03-05', NULL, 0, 0, 0, 0);
    )",
                                    "c1.db");
    Actualizar("c1.db");
    auto db = Abrir(unica);
    EXPECT_TRUE(IndiceUnico(*db, "Cotizaciones", "Fecha"));
    // The index is tried out as well as looked up: a second row for a date already present has to
    // be refused.
    EXPECT_ANY_THROW(db->Ejecutar("INSERT INTO Cotizaciones (Fecha) VALUES ('2019-03-01')"));

    // Repeated dates: nothing is deleted, the key waits, and the upgrade still finishes.
    const QString repetida = BaseVieja(R"(
        CREATE TABLE Cotizaciones (Fecha TEXT, Moneda1 REAL, Moneda2 REAL, Moneda3 REAL, Moneda4 REAL, Moneda5 REAL);
        INSERT INTO Cotizaciones VALUES ('2019-03-01', 2, 0, 0, 0, 0), ('2019-03-01', 3, 0, 0, 0, 0);
    )",
                                       "c2.db");
    Actualizar("c2.db");
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join("\n").toStdString();
    auto db2 = Abrir(repetida);
    // Both rates of the repeated date survive. Choosing one would lose data, so the file goes
    // without the unique index and still reaches the current version.
    EXPECT_EQ(db2->Valor("SELECT COUNT(*) FROM Cotizaciones").toInt(), 2);
    EXPECT_FALSE(IndiceUnico(*db2, "Cotizaciones", "Fecha"));
    EXPECT_EQ(db2->VersionEsquema(), kVersionEsquema);
}

TEST_F(ActualizacionPrueba, TablasDeTesoreriaPierdenColumnasYFonFinanRecibeSuClave) {
    // The old file joins several hard cases: exchange rate columns to drop, a NumFin that is
    // neither unique nor a key, an index to keep on FonFinan, and two indexes on SaldosPend to
    // remove. Number 7 appears twice, and its two rows differ in the case of the account's letter.
    const QString ruta = BaseVieja(R"(
        CREATE TABLE AsiCabeza (Asiento INTEGER PRIMARY KEY, Fecha TEXT, Origen INTEGER, Carga TEXT, Modificado TEXT);
        CREATE TABLE FonCabeza (TOper INTEGER, NumRec INTEGER, Asiento INTEGER, TCambio REAL, Conci INTEGER,
                                CuentaDisp TEXT COLLATE NOCASE, PRIMARY KEY (TOper, NumRec));
        INSERT INTO FonCabeza VALUES (0, 1, 10, 1.0, 0, '1101');
        CREATE TABLE FonFinan (NumFin INTEGER, Asiento INTEGER, TOper INTEGER, NumRec INTEGER,
                               CuentaFin TEXT COLLATE NOCASE, CenCos TEXT COLLATE NOCASE, Monto INTEGER, tcambio REAL);
        CREATE INDEX FonFinan_CuentaFin ON FonFinan (CuentaFin);
        INSERT INTO FonFinan VALUES (7, 10, 0, 1, 'a01', 'C1', 150000, 1.0), (7, 10, 0, 1, 'A02', 'C1', 50000, 1.0),
                                    (3, 11, 1, 2, 'B01', NULL, -20000, 1.0);
        CREATE TABLE SaldosPend (Asiento INTEGER, Ejercicio INTEGER, Cuenta TEXT, TComp TEXT, Monto INTEGER);
        CREATE INDEX PlanCuentasSaldosPend ON SaldosPend (Cuenta);
        CREATE INDEX tipocompsaldospend ON SaldosPend (TComp);
    )");
    Actualizar();
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join("\n").toStdString();
    auto db = Abrir(ruta);
    // TCambio and Conci are gone, while the remaining columns keep their order and, as the next
    // check shows, their values.
    EXPECT_EQ(ColumnasDe(*db, "FonCabeza"),
              (QStringList{"TOper", "NumRec", "Asiento", "CuentaDisp"}));
    EXPECT_EQ(db->Valor("SELECT CuentaDisp FROM FonCabeza WHERE NumRec = 1").toString(), "1101");

    // New consecutive numbers, in the order of the old ones; the rest of each row is kept.
    QStringList filas;
    {
        // The block ends the query's life before the insert further down writes to the same table.
        auto c = db->Preparar(
            "SELECT NumFin, Asiento, CuentaFin, IFNULL(CenCos, '-'), Monto FROM FonFinan ORDER BY "
            "NumFin");
        while (c.Siguiente())
            filas << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(c.Texto(0), c.Texto(1), c.Texto(2), c.Texto(3), c.Texto(4));
    }
    // The old numbers 3, 7, 7 become 1, 2, 3. The row with 3 was inserted last but comes first,
    // and the two rows with 7 keep the order they were inserted in.
    EXPECT_EQ(filas, (QStringList{"1 11 B01 - -20000", "2 10 a01 C1 150000", "3 10 A02 C1 50000"}));
    EXPECT_FALSE(db->ExisteColumna("FonFinan", "tcambio"));
    EXPECT_TRUE(db->Valor("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'NumFin'")
                    .isValid());
    // The index on the account is there after the upgrade too, although the table lost a column
    // and got a new key.
    EXPECT_TRUE(
        db->Valor("SELECT 1 FROM sqlite_master WHERE name = 'FonFinan_CuentaFin'").isValid());
    // Text columns keep comparing without regard to case; new rows are numbered on.
    EXPECT_EQ(db->Valor("SELECT COUNT(*) FROM FonFinan WHERE CuentaFin = 'A01'").toInt(), 1);
    // No number is given, so the key supplies it: the highest is 3 and the new row gets 4.
    db->Ejecutar("INSERT INTO FonFinan (Asiento, CuentaFin, Monto) VALUES (12, 'C01', 1)");
    EXPECT_EQ(db->Valor("SELECT NumFin FROM FonFinan WHERE Asiento = 12").toInt(), 4);

    // The old relationship indexes of the carried vouchers are gone.
    EXPECT_FALSE(
        db->Valor("SELECT 1 FROM sqlite_master WHERE name LIKE '%SaldosPend' AND type = 'index' "
                  "AND name IN ('PlanCuentasSaldosPend', 'tipocompsaldospend')")
            .isValid());

    // A second upgrade leaves the key alone.
    const QStringList antes = Volcado(*db);
    // The test lets go of its own connection before the upgrade works on the file again. The dump
    // taken just before includes the row numbered 4, so a second renumbering or a rebuilt table
    // would show.
    db.reset();
    Actualizar();
    db = Abrir(ruta);
    const QStringList despues = Volcado(*db);
    EXPECT_TRUE(despues == antes) << Diferencia(antes, despues);
}

TEST_F(ActualizacionPrueba, LibrosDeIvaRecibenSusCuentasNuevas) {
    // The purchases table already has CredFiscal5, which is also among the columns the upgrade can
    // add, so the test covers a table that is only partly old.
    const QString ruta = BaseVieja(R"(
        CREATE TABLE DatosIvaCompras (CredFiscal1 TEXT, CredFiscal5 TEXT, NotaCred1 TEXT);
        INSERT INTO DatosIvaCompras VALUES ('1150', '1155', '1160');
        CREATE TABLE DatosIvaVentas (DebFiscal1 TEXT, NotaCred1 TEXT);
    )");
    Actualizar();
    auto db = Abrir(ruta);
    // CredFiscal5 appears once, in its old place, and the missing columns follow in the order the
    // upgrade adds them.
    EXPECT_EQ(
        ColumnasDe(*db, "DatosIvaCompras"),
        (QStringList{"CredFiscal1", "CredFiscal5", "NotaCred1", "RetTerceros",
                     "PerComprasSumaResta", "NotaCred3", "NotaCred4", "NotaCred5", "CredFiscal6"}));
    EXPECT_EQ(ColumnasDe(*db, "DatosIvaVentas"),
              (QStringList{"DebFiscal1", "NotaCred1", "DebFiscal5", "NotaCred4", "NotaCred5",
                           "DebFiscal6"}));
    // The account stored in the column that was already there is not reset.
    EXPECT_EQ(db->Valor("SELECT CredFiscal5 FROM DatosIvaCompras").toString(), "1155");
}

// True when some registered module defines the table (the template then has it).
TEST_F(ActualizacionPrueba, UnaBaseRecienCreadaSoloRecibeLasMonedas) {
    // The template is the current schema: the upgrade finds nothing to add to a new year.
    const QString ruta = CrearEjercicio(1, "Empresa", "2026");
    QStringList antes = Volcado(*Abrir(ruta));
    // The new file already carries the current version, and yet the check below expects a currency
    // row to be added. An equal version number therefore does not make the upgrade skip its work
    // on the data.
    EXPECT_EQ(Abrir(ruta)->VersionEsquema(), kVersionEsquema);
    ActualizarEstructuraBase(QFileInfo(ruta).absolutePath(), QFileInfo(ruta).fileName());
    EXPECT_TRUE(mensajes->mostrados.empty());
    QStringList despues = Volcado(*Abrir(ruta));
    // Takes exactly one such line out and fails if there is none. What is left must equal the
    // first dump, so the currency row is the whole difference.
    EXPECT_TRUE(despues.removeOne("Monedas: Pesos|Dólares|<null>|<null>|<null>"));
    EXPECT_TRUE(despues == antes) << Diferencia(antes, despues);
}

namespace {
// The shape of a schema: each table's columns, each index's table, columns and uniqueness,
// each trigger's name (names compared without regard to case).
QStringList Forma(BaseDatos& db) {
    QStringList r;
    QStringList tablas;
    {
        // Names starting with sqlite are left out, since SQLite creates those tables by itself.
        auto c = db.Preparar(
            "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite%' "
            "AND type IN ('table', 'trigger') ORDER BY type, name");
        while (c.Siguiente()) {
            if (c.Texto(0) == "table")
                tablas << c.Texto(1);
            else
                r << "trigger " + c.Texto(1).toLower();
        }
    }
    for (const QString& t : tablas) {
        QStringList columnas;
        for (const QString& c : ColumnasDe(db, t)) columnas << c.toLower();
        // Sorted because an upgraded file has its new columns at the end, while the template may
        // have them anywhere. Column order is thus not part of the shape.
        columnas.sort();
        r << "table " + t.toLower() + " (" + columnas.join(", ") + ")";
        auto i = db.Preparar("SELECT name, \"unique\" FROM pragma_index_list(?)", {t});
        while (i.Siguiente()) {
            // Here the columns are not sorted: an index on (Cuenta, Fecha) serves other queries
            // than one on (Fecha, Cuenta). The index name is left out, so equal indexes with
            // different names match.
            auto c = db.Preparar("SELECT group_concat(lower(name), ', ') FROM pragma_index_info(?)",
                                 {i.Texto(0)});
            // The result needs no check: an aggregate without GROUP BY gives one row even when
            // there is nothing to join.
            c.Siguiente();
            r << "index " + t.toLower() + " (" + c.Texto(0) + ")" +
                     (i.Entero(1) ? QStringLiteral(" unique") : QString());
        }
    }
    r.sort();
    return r;
}
}  // namespace

TEST_F(ActualizacionPrueba, UnArchivoViejoActualizadoTieneLaFormaDeLaPlantilla) {
    // An older year file: the current schema without what the upgrade adds, with what it
    // removes.
    const QString ruta = carpeta_ + "/2019.db";
    ::CrearBaseEmpresa(ruta, kClavePrueba);
    // Taken from the fresh file before it is aged below, so the expected shape follows the current
    // schema and needs no copy of it here.
    const QStringList plantilla = Forma(*Abrir(ruta));
    {
        auto db = Abrir(ruta);
        // The columns taken away to age the file. A column that the upgrade starts to add belongs
        // in this list too, or this test will not exercise it.
        const std::vector<std::pair<const char*, const char*>> agregadas = {
            {"AsiReng", "ORDEN"},
            {"AsiReng", "Conciliado"},
            {"AsiCabeza", "Modificado"},
            {"PlanCuentas", "ImputaAsientos"},
            {"Parametros", "CierreIVA1"},
            {"Parametros", "CierreIVA2"},
            {"Parametros", "Skin_Name"},
            {"DatosIvaCompras", "RetTerceros"},
            {"DatosIvaCompras", "PerComprasSumaResta"},
            {"DatosIvaCompras", "CredFiscal5"},
            {"DatosIvaCompras", "NotaCred3"},
            {"DatosIvaCompras", "NotaCred4"},
            {"DatosIvaCompras", "NotaCred5"},
            {"DatosIvaCompras", "CredFiscal6"},
            {"DatosIvaVentas", "DebFiscal5"},
            {"DatosIvaVentas", "NotaCred4"},
            {"DatosIvaVentas", "NotaCred5"},
            {"DatosIvaVentas", "DebFiscal6"},
        };
        for (const auto& [tabla, columna] : agregadas) {
            // A pair that the template does not have is skipped, since dropping it would raise an
            // error.
            if (!db->ExisteColumna(tabla, columna)) continue;
            // Indexes on the column go with it; the upgrade makes them again.
            auto i = db->Preparar(
                "SELECT DISTINCT l.name FROM pragma_index_list(?) l, pragma_index_info(l.name) c "
                "WHERE c.name = ? COLLATE NOCASE AND l.origin = 'c'",
                {QString(tabla), QString(columna)});
            // The names are gathered first, so that no index is dropped while the query listing
            // them is still running. Origin 'c' limits it to indexes made with CREATE INDEX; those
            // behind a constraint cannot be dropped by name.
            QStringList indices;
            while (i.Siguiente()) indices << i.Texto(0);
            for (const QString& n : indices) db->Ejecutar("DROP INDEX \"" + n + "\"");
            // SQLite refuses this while an index still uses the column, which is why the indexes
            // went first.
            db->Ejecutar(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(tabla, columna));
        }
        for (const char* t : {"EXPORTACIONES", "ImpresorasMatriciales"})
            db->Ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
        // The other half of the ageing: columns the upgrade has to remove are put back.
        for (const char* c : {"tcambio", "fontname", "fontformat", "fontcolor"})
            db->Ejecutar(QStringLiteral("ALTER TABLE Parametros ADD COLUMN %1 TEXT").arg(c));
        // Marks the file as older than the current version, in line with its tables.
        db->FijarVersionEsquema(0);
    }
    // Guards the test itself: if the ageing had changed nothing, the comparison at the end would
    // pass without the upgrade doing any work.
    ASSERT_NE(Forma(*Abrir(ruta)), plantilla);

    Actualizar();

    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join("\n").toStdString();
    const QStringList actualizada = Forma(*Abrir(ruta));
    EXPECT_TRUE(actualizada == plantilla) << Diferencia(plantilla, actualizada);
}

TEST_F(ActualizacionPrueba, UnaBaseActualPasaSinCambios) {
    const QString ruta = CrearEjercicio(1, "Empresa", "2026");
    const QString carpeta = QFileInfo(ruta).absolutePath(), archivo = QFileInfo(ruta).fileName();
    // The first run adds the currency row to the new file, so the run compared below starts from a
    // file with nothing pending.
    ActualizarEstructuraBase(carpeta, archivo);
    {
        auto db = Abrir(ruta);
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, TipoCuenta, Unidad) VALUES ('1101', 'Caja', "
            "'1', 'CHEQUE')");
        // Changes the row added by that first run. The third currency is the user's own and must
        // outlive the next upgrade, like the account, the entry and the rate written here.
        db->Ejecutar("UPDATE Monedas SET Moneda3 = 'Euros'");
        db->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha, Origen) VALUES (1, '2026-01-02', 1)");
        db->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES (1, '2026-01-02', "
            "'1101', 5, 0)");
        db->Ejecutar("INSERT INTO Cotizaciones (Fecha, Moneda1) VALUES ('2026-01-02', 1050.5)");
    }
    // The data is written and its connection released before this dump, so everything above is
    // part of the state compared.
    const QStringList antes = Volcado(*Abrir(ruta));
    ActualizarEstructuraBase(carpeta, archivo);
    EXPECT_TRUE(mensajes->mostrados.empty());
    const QStringList despues = Volcado(*Abrir(ruta));
    EXPECT_TRUE(despues == antes) << Diferencia(antes, despues);
}

TEST_F(ActualizacionPrueba, SinArgumentosActualizaElEjercicioCargadoYNoOtraBase) {
    // Two old files lie in the same folder and both lack ORDEN, so whichever one the upgrade picks
    // will show it.
    const QString otra = BaseVieja(
        "CREATE TABLE AsiReng (Asiento INTEGER, Debe INTEGER, Haber INTEGER);", "otra.db");
    const QString cargada =
        BaseVieja("CREATE TABLE AsiReng (Asiento INTEGER, Debe INTEGER, Haber INTEGER);");
    gDbEjercicio = Abrir(otra);  // the connection in use names another file
    gCarpetaEjercicio = carpeta_;
    gArchivoEjercicio = "2019.db";
    // Without arguments the folder and file come from the globals, not from the open connection,
    // which names otra.db at this point.
    ActualizarEstructuraBase();
    EXPECT_TRUE(Abrir(cargada)->ExisteColumna("AsiReng", "ORDEN"));
    EXPECT_FALSE(Abrir(otra)->ExisteColumna("AsiReng", "ORDEN"));
    // The upgrade neither moves the connection in use to the upgraded file nor sets the year's
    // name, which this test left empty.
    EXPECT_EQ(gDbEjercicio->Ruta(), otra);
    EXPECT_EQ(gNombreEjercicio, QString());
}

TEST_F(ActualizacionPrueba, UnArchivoInexistenteDejaLaBaseDePruebaComoEjercicio) {
    // Given a value beforehand, so that the change to the test company's name can be seen.
    gNombreEjercicio = "2019";
    // Prepares the scratch database that the checks at the end expect to find attached to the new
    // connection.
    PrepararBaseTemporal();
    ActualizarEstructuraBase(carpeta_, "NoExiste.db");
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    const Mensaje& m = mensajes->mostrados[0];
    EXPECT_EQ(m.icono, Icono::Critico);
    const QStringList lineas = m.texto.split('\n');
    // Ten lines with the blank ones included; the checks below compare all but those at index 3
    // and 8.
    ASSERT_EQ(lineas.size(), 10);
    EXPECT_EQ(lineas[0], "NO SE HA PODIDO ENCONTRAR EL EJERCICIO " + carpeta_ + "/NoExiste.db");
    EXPECT_EQ(lineas[1], "");
    EXPECT_EQ(lineas[2], " Posibles causas:");
    EXPECT_EQ(lineas[4], " - La base de datos ya no existe en ese directorio ");
    EXPECT_EQ(lineas[5],
              " - Si está trabajando en red, verifique que puede tener acceso al servidor");
    EXPECT_EQ(lineas[6], " - El archivo CONTA.TXT puede tener el directorio del ejercicio erróneo");
    EXPECT_EQ(lineas[7], " - La base de datos puede estar dañada");
    EXPECT_EQ(lineas[9], "Ahora se utilizará el ejercicio de Prueba");
    // Folder, file, name and connection have to change together. Code that builds the path from
    // the globals would otherwise work on another file than the open one.
    EXPECT_EQ(gCarpetaEjercicio, CarpetaPrograma());
    EXPECT_EQ(gArchivoEjercicio, kArchivoPrueba);
    EXPECT_EQ(gNombreEjercicio, "Este ejercicio es de PRUEBA");
    ASSERT_TRUE(gDbEjercicio);
    EXPECT_EQ(QFileInfo(gDbEjercicio->Ruta()).fileName(), kArchivoPrueba);
    EXPECT_TRUE(gDbEjercicio->ExisteTabla("AsiCabeza"));
    // The scratch database is attached, as on every company connection.
    CrearTablaTrabajo(*gDbEjercicio, "Informe", "Linea INTEGER");
    // The same name is looked up in the attached scratch database and then in the company file: a
    // work table must land in the first and never in the second.
    EXPECT_TRUE(gDbEjercicio->ExisteTabla("Informe", "temporal"));
    EXPECT_FALSE(gDbEjercicio->ExisteTabla("Informe"));
}

TEST_F(ActualizacionPrueba, SinBaseDeRutasTambienSeUsaLaDePrueba) {
    const QString ruta =
        BaseVieja("CREATE TABLE AsiReng (Asiento INTEGER, Debe INTEGER, Haber INTEGER);");
    // The year's own file is present and can be opened; only the paths database is missing. The
    // message still names the year, and its file must stay as it was.
    QFile::remove(QDir(CarpetaServidor()).filePath(kArchivoRutas));
    Actualizar();
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(
        mensajes->mostrados[0].texto.startsWith("NO SE HA PODIDO ENCONTRAR EL EJERCICIO " + ruta));
    EXPECT_EQ(gNombreEjercicio, "Este ejercicio es de PRUEBA");
    EXPECT_FALSE(Abrir(ruta)->ExisteColumna("AsiReng", "ORDEN"));
}

TEST_F(ActualizacionPrueba, UnArchivoDeUnaVersionPosteriorSeRechazaSinTocarlo) {
    // Both tables would be changed by an upgrade: the lines lack ORDEN and the currencies have no
    // row. Any step run by mistake would therefore show in the dump.
    const QString ruta = BaseVieja(
        "CREATE TABLE AsiReng (Asiento INTEGER, Debe INTEGER, Haber INTEGER);"
        "CREATE TABLE Monedas (Moneda1 TEXT, Moneda2 TEXT);");
    // One above the current version is the smallest number that must be refused.
    Abrir(ruta)->FijarVersionEsquema(kVersionEsquema + 1);
    QStringList antes = Volcado(*Abrir(ruta));
    Actualizar();
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    const Mensaje& m = mensajes->mostrados[0];
    EXPECT_EQ(m.icono, Icono::Critico);
    EXPECT_TRUE(m.texto.contains(ruta)) << m.texto.toStdString();
    EXPECT_TRUE(m.texto.contains("VERSIÓN MÁS NUEVA"));
    EXPECT_TRUE(m.texto.endsWith("Ahora se utilizará el ejercicio de Prueba"));
    const QStringList despues = Volcado(*Abrir(ruta));
    // The dump includes the version number, so a file written back as the current version would
    // fail here as well.
    EXPECT_TRUE(despues == antes) << Diferencia(antes, despues);
    EXPECT_EQ(gNombreEjercicio, "Este ejercicio es de PRUEBA");
    ASSERT_TRUE(gDbEjercicio);
    EXPECT_EQ(QFileInfo(gDbEjercicio->Ruta()).fileName(), kArchivoPrueba);
}

TEST_F(ActualizacionPrueba, CancelarElReintentoAbandonaLosPasosRestantes) {
    // A column that cannot be dropped (it carries a UNIQUE constraint) fails its step for good.
    const QString ruta = BaseVieja(R"(
        CREATE TABLE Parametros (EjerFecha1 TEXT, fontname TEXT UNIQUE);
        CREATE TABLE Monedas (Moneda1 TEXT, Moneda2 TEXT);
        CREATE TABLE AsiReng (Asiento INTEGER, Debe INTEGER, Haber INTEGER);
    )");
    // The answers are used in order: Reintentar runs the failing step again, it fails in the same
    // way, and Cancelar then ends the upgrade. That makes two messages, both with the same
    // buttons.
    mensajes->Responder(Respuesta::Reintentar);
    mensajes->Responder(Respuesta::Cancelar);
    Actualizar();
    ASSERT_EQ(mensajes->mostrados.size(), 2u);
    for (const auto& m : mensajes->mostrados) {
        EXPECT_EQ(m.botones, Botones::ReintentarCancelar);
        EXPECT_TRUE(m.texto.endsWith("¿Desea reintentar?"));
    }
    auto db = Abrir(ruta);
    EXPECT_TRUE(db->ExisteColumna("AsiReng", "ORDEN"));  // an earlier step ran
    EXPECT_TRUE(
        db->ExisteColumna("Parametros", "fontname"));  // the failing step left nothing half done
    // The column that would have been added to Parametros is missing too, so nothing was added to
    // the table whose old column could not be dropped.
    EXPECT_FALSE(db->ExisteColumna("Parametros", "CierreIVA1"));
    EXPECT_EQ(db->Valor("SELECT COUNT(*) FROM Monedas").toInt(), 0);  // later steps did not run
    // The version stays at 0, so a half-upgraded file does not pass for a current one.
    EXPECT_EQ(db->VersionEsquema(), 0);
    // Cancelling differs from a file that is missing or too new: the program does not change over
    // to the test company.
    EXPECT_NE(gNombreEjercicio, "Este ejercicio es de PRUEBA");
}

TEST_F(ActualizacionPrueba, LasCarpetasDelServidorYDeImagenesSeCreanCuandoFaltan) {
    const QString ruta =
        BaseVieja("CREATE TABLE AsiReng (Asiento INTEGER, Debe INTEGER, Haber INTEGER);");
    // Both folders are removed first, since the test environment may already have made them.
    QDir(CarpetaServidor() + "/Backup").removeRecursively();
    QDir(CarpetaPrograma() + "/Imagenes").removeRecursively();
    Actualizar();
    EXPECT_TRUE(QDir(CarpetaServidor() + "/Backup").exists());
    EXPECT_TRUE(QDir(CarpetaPrograma() + "/Imagenes").exists());
    // This one was not removed: it holds the year's own folder and must still be there afterwards.
    EXPECT_TRUE(QDir(CarpetaServidor() + "/Sociedad").exists());
}

TEST_F(ActualizacionPrueba, ConsultasDeRenglonesConParametros) {
    const QString ruta = CrearEjercicio(1, "Empresa", "2026");
    auto db = Abrir(ruta);
    // Entry 2 is out of balance by 40 on purpose, to give the totals a difference that is not
    // zero.
    db->EjecutarScript(R"(
        INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES
          (1, '2026-01-10', '1101', 100000, 0), (1, '2026-01-10', '4101', 0, 100000),
          (2, '2026-02-01', '1101', 0, 30000), (2, '2026-02-01', '2101', 30040, 0),
          (3, '2026-03-01', '1102', 7, 0), (3, '2026-03-01', '4101', 0, 7);
    )");
    QStringList saldos;
    auto s = qrySaldoCuenta(*db, "1101", "2101", QDate(2026, 1, 10), QDate(2026, 2, 1));
    while (s.Siguiente()) saldos << s.Texto("Cuenta") + "=" + s.Texto("Saldo");
    // Both account and date limits are included. Account 1101 has 100000 - 30000 = 70000, with its
    // lines exactly on the first and last date. Account 1102 lies between the two accounts, but
    // its only line is from March, so it is left out; 4101 is beyond the last account.
    EXPECT_EQ(saldos, (QStringList{"1101=70000", "2101=30040"}));

    QStringList totales;
    auto t = qryTotalDebeHaberByAsiento(*db, 2, 3);
    while (t.Siguiente())
        totales << QStringLiteral("%1:%2/%3/%4")
                       .arg(t.Texto("Asiento"), t.Texto("TotalDebe"), t.Texto("TotalHaber"),
                            t.Texto("Diferencia"));
    // Entry 2 gives 30040 - 30000 = 40 and entry 3 gives 7 - 7 = 0. Entry 1 is outside the range,
    // and both ends of the range are included.
    EXPECT_EQ(totales, (QStringList{"2:30040/30000/40", "3:7/7/0"}));

    int n = 0;
    auto r = qryAsiRengByCuenta(*db, "4101");
    while (r.Siguiente()) {
        ++n;
        EXPECT_EQ(r.Entero("Debe"), 0);
        EXPECT_TRUE(r.Fecha("Fecha").isValid());
    }
    // Account 4101 has one line in entry 1 and one in entry 3, both on the credit side.
    EXPECT_EQ(n, 2);
}

// The account index of the lines became a covering index: an existing file gets it in place
// of the old (Cuenta, Fecha) one, and the grouped pass by account reads the index alone.
TEST_F(ActualizacionPrueba, IndiceDeCuentaDeRenglonesPasaASerCubriente) {
    // The old index already has the name of the new one. Looking for the name alone, or using
    // CREATE INDEX IF NOT EXISTS, would keep the old two-column index, so the upgrade has to tell
    // them apart by their columns.
    const QString ruta = BaseVieja(R"(
        CREATE TABLE AsiReng (Asiento INTEGER NOT NULL, Fecha TEXT, Cuenta TEXT COLLATE NOCASE,
                              Debe INTEGER NOT NULL DEFAULT 0, Haber INTEGER NOT NULL DEFAULT 0,
                              unidad REAL DEFAULT 0);
        CREATE INDEX AsiReng_Cuenta ON AsiReng (Cuenta, Fecha);
        INSERT INTO AsiReng VALUES (1, '2019-03-01', '1101', 10000, 0, 0), (1, '2019-03-01', '4101', 0, 10000, 0);
    )");
    Actualizar();
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join("\n").toStdString();
    auto db = Abrir(ruta);
    EXPECT_EQ(db->Valor("SELECT group_concat(name, ',') FROM (SELECT name FROM "
                        "pragma_index_info('AsiReng_Cuenta') ORDER BY seqno)")
                  .toString(),
              "Cuenta,Fecha,Asiento,Debe,Haber,unidad");
    // The old index is gone, not kept beside the new one.
    EXPECT_FALSE(db->Valor("SELECT 1 FROM pragma_index_list('AsiReng') l WHERE (SELECT "
                           "group_concat(name, ',') FROM (SELECT name FROM "
                           "pragma_index_info(l.name) ORDER BY seqno)) = 'Cuenta,Fecha'")
                     .isValid());
    {
        // Asks SQLite for its plan without running the query. "COVERING INDEX" in the detail, the
        // fourth column, means that the sums come from the index alone, without reading the table
        // for each line.
        auto q = db->Preparar(
            "EXPLAIN QUERY PLAN SELECT Cuenta, sum(Debe), sum(Haber) FROM AsiReng WHERE Asiento "
            "<> 9999998 GROUP BY Cuenta");
        QString detalle;
        while (q.Siguiente()) detalle += q.Texto(3);
        EXPECT_TRUE(detalle.contains("COVERING INDEX AsiReng_Cuenta")) << detalle.toStdString();
    }
    EXPECT_EQ(db->Valor("SELECT count(*) FROM AsiReng").toInt(), 2);
    // A second upgrade leaves it alone.
    db.reset();
    Actualizar();
    // Six columns again: Cuenta, Fecha, Asiento, Debe, Haber and unidad.
    EXPECT_EQ(
        Abrir(ruta)->Valor("SELECT count(*) FROM pragma_index_info('AsiReng_Cuenta')").toInt(), 6);
}

TEST_F(ActualizacionPrueba, UnModuloRegistradoDeNuevoLlegaALaActualizacionSiguiente) {
    const QString vieja = "CREATE TABLE AsiReng (Asiento INTEGER, Debe INTEGER, Haber INTEGER);";
    BaseVieja(vieja, "antes.db");
    Actualizar("antes.db");  // the current schema is described once here
    const QString modulo = "exportaciones";
    QString original;
    // Keeps the module's present DDL, both to build on it and to put it back. The check below
    // stops the test if the module is not registered, since restoring an empty text would leave
    // the schema without it.
    for (const auto& m : ModulosEsquema())
        if (m.nombre == modulo) original = m.ddl;
    ASSERT_FALSE(original.isEmpty());
    // Puts the module back when the test ends by any way, including a failed ASSERT that returns
    // early. The registered modules outlive the test, so later tests would otherwise get the
    // additional table.
    struct Restaurar {
        QString nombre, ddl;
        ~Restaurar() { RegistrarModuloEsquema(nombre, ddl); }
    } restaurar{modulo, original};
    // The leading semicolon closes the original DDL's last statement before the added ones begin.
    // The added index checks that more than tables reaches the upgraded file.
    RegistrarModuloEsquema(modulo, original +
                                       ";CREATE TABLE IF NOT EXISTS PruebaNueva (Codigo TEXT);"
                                       "CREATE INDEX IF NOT EXISTS PruebaNueva_Codigo ON "
                                       "PruebaNueva (Codigo)");
    const QString ruta = BaseVieja(vieja, "durante.db");
    Actualizar("durante.db");
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join("\n").toStdString();
    // The upgrade of antes.db ran with the earlier modules, so finding the table here shows that
    // no description kept from that run was used.
    EXPECT_TRUE(Abrir(ruta)->ExisteTabla("PruebaNueva"));
    EXPECT_TRUE(Abrir(ruta)
                    ->Valor("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = "
                            "'PruebaNueva_Codigo'")
                    .isValid());

    // Done here and not left to the restorer, which acts only at the end of the test, because the
    // last file must be upgraded with the original module.
    RegistrarModuloEsquema(modulo, original);
    const QString despues = BaseVieja(vieja, "despues.db");
    Actualizar("despues.db");
    // The way back works as well: the added table is no longer made, while EXPORTACIONES still is.
    EXPECT_FALSE(Abrir(despues)->ExisteTabla("PruebaNueva"));
    EXPECT_TRUE(Abrir(despues)->ExisteTabla("EXPORTACIONES"));
}
