// The ledger's work table written for the text file: only what the text template prints is
// written (an account's heading columns on its first row only), and the text is the same as
// from the table written in full.
#include <QDir>
#include <QFile>
#include <map>
#include <set>

#include "armado_mayor.h"
#include "prueba_libros.h"
#include "reporte_informe.h"
#include "reporte_plantilla.h"
#include "reporte_salida.h"

namespace {

// The columns written for the text file, and those of them written on an account's first row
// only.
const QStringList kColumnasTexto = {"Cuenta",     "Nombre",   "Acumulado", "AcuSaldo",
                                    "Cheque",     "PreUni",   "TotPreUni", "TotPreUni2",
                                    "Fecha",      "Asiento",  "Comentario", "TipoComp",
                                    "Comprob",    "Debe",     "Haber",     "Saldo"};
const QStringList kColumnasCabeza = {"Nombre", "Acumulado", "AcuSaldo"};

class MayorTexto : public PruebaLibros {
  protected:
    void Datos() {
        // Before the period: opening sums of 1301, 2101 and 5101 (5101 has no line after).
        Asiento(1, "2024-12-20", "1301", "4101", 300);
        Asiento(2, "2024-11-11", "2101", "5101", 10);
        Cabecera(3, "2025-03-10", "FC", "B", 3, 45);
        Renglon(3, "2025-03-10", "1202", P(50), 0, 10, 5, "Trigo");
        Renglon(3, "2025-03-10", "1202", P(20), 0, 2, 4, "Trigo");
        Renglon(3, "2025-03-10", "2101", 0, P(70));
        Cabecera(4, "2025-04-02", "RC", QVariant(), 3, 123456);
        Renglon(4, "2025-04-02", "1101", P(500), 0, 4711, 0, "Cheque del cliente");
        Renglon(4, "2025-04-02", "1301", 0, P(500));
        // A line whose entry has no header, and lines on later months.
        Renglon(9, "2025-05-05", "1202", P(1), 0);
        Asiento(10, "2025-06-30", "1202", "1301", 12.34);
        Asiento(11, "2025-07-01", "1301", "2101", 0.5);
    }
    // The table built for the screen or for the text file, in slices of `filas` rows.
    QStringList ArmarEnTramos(bool texto, long long filas, long long porIndice) {
        PedidoMayor p = Anio();
        p.spoolex = texto;
        ArmadoMayor a(*db, p);
        a.FijarFilasPorTramo(filas);
        a.FijarLineasPorIndice(porIndice);
        a.Preparar();
        a.Completar();
        return Filas("SELECT * FROM temporal.frmInfMayor ORDER BY rowid");
    }
    QStringList Columnas() {
        return Filas("SELECT name FROM pragma_table_info('frmInfMayor', 'temporal')");
    }
    QByteArray Texto(const QString& nombre) {
        const QString plantilla = QDir(CarpetaPrograma()).filePath("Reports/Mayor2_Matriz.Rpt");
        std::shared_ptr<::Informe> inf = ::Informe::Abrir(plantilla, gRutaTemporal, kTablaMayor);
        const QString destino = Ruta(nombre);
        ExportarInforme(inf, FormatoExportacion::TextoPlano, destino);
        QFile f(destino);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The text template reads no column left out of the text file's table, and the heading columns
// only in the account's heading (which the report takes from the account's first row).
TEST_F(MayorTexto, LaPlantillaDeTextoLeeSoloLasColumnasEscritas) {
    Plantilla p = LeerPlantilla(QDir(CarpetaPrograma()).filePath("Reports/Mayor2_Matriz.Rpt"));
    std::map<QString, std::set<TipoBanda>> leidas;
    auto leer = [&](const QString& columna, TipoBanda banda) {
        if (!columna.isEmpty()) leidas[columna].insert(banda);
    };
    auto leerExpresion = [&](const std::optional<Expresion>& e, TipoBanda banda) {
        if (e)
            for (const QString& c : e->Columnas()) leer(c, banda);
    };
    ParteInforme& parte = p.Principal();
    EXPECT_FALSE(parte.seleccion.has_value());
    EXPECT_TRUE(parte.calculos.empty());
    for (const GrupoPlantilla& g : parte.grupos) leer(g.campo, TipoBanda::EncabezadoGrupo);
    for (BandaPlantilla* b : p.Bandas(0)) {
        leerExpresion(b->suprimir, b->tipo);
        leerExpresion(b->blanquear, b->tipo);
        for (const LineaPlantilla& l : b->lineas) {
            leerExpresion(l.suprimir, b->tipo);
            leerExpresion(l.blanquear, b->tipo);
            for (const ElementoPlantilla& e : l.elementos) {
                if (e.tipo == TipoElemento::Calculo)
                    for (const QString& c : Expresion::Interpretar(e.texto).Columnas())
                        leer(c, b->tipo);
                else if (e.tipo != TipoElemento::Texto && e.tipo != TipoElemento::Formula &&
                         e.tipo != TipoElemento::Raya && e.tipo != TipoElemento::Pagina &&
                         e.tipo != TipoElemento::Fecha)
                    leer(e.nombre, b->tipo);
            }
        }
    }
    ASSERT_FALSE(leidas.empty());
    for (const auto& [columna, bandas] : leidas) {
        EXPECT_TRUE(kColumnasTexto.contains(columna, Qt::CaseInsensitive)) << columna.toStdString();
        if (kColumnasCabeza.contains(columna, Qt::CaseInsensitive)) {
            EXPECT_EQ(bandas, std::set<TipoBanda>{TipoBanda::EncabezadoGrupo})
                << columna.toStdString();
        }
    }
}

// Whatever the slices and the road the lines are read by, the text file's table holds the full
// table's values in the printed columns (the heading ones on an account's first row, the opening
// row included) and Null elsewhere; and the text is the same byte for byte.
TEST_F(MayorTexto, LasColumnasImpresasSonLasDeLaTablaCompleta) {
    Datos();
    const QStringList completa = ArmarEnTramos(false, 5000, 20000);
    const QByteArray textoCompleta = Texto("completa.txt");
    const QStringList columnas = Columnas();
    ASSERT_EQ(columnas.size(), 31);
    QStringList esperada;
    QString cuentaAnterior;
    for (const QString& fila : completa) {
        QStringList valores = fila.split(u'|');
        const bool primera = valores[0] != cuentaAnterior;
        cuentaAnterior = valores[0];
        for (int i = 0; i < columnas.size(); ++i) {
            const bool escrita = kColumnasTexto.contains(columnas[i]) &&
                                 (primera || !kColumnasCabeza.contains(columnas[i]));
            if (!escrita) valores[i] = "<null>";
        }
        esperada << valores.join(u'|');
    }
    ASSERT_EQ(completa.size(), 12);
    EXPECT_TRUE(textoCompleta.contains("SALDO FINAL:"));
    struct Caso {
        long long filas, porIndice;
    };
    for (const Caso& c : {Caso{5000, 20000}, Caso{1, 20000}, Caso{2, 0}, Caso{3, 3}}) {
        SCOPED_TRACE(c.filas * 100 + c.porIndice);
        EXPECT_EQ(ArmarEnTramos(true, c.filas, c.porIndice), esperada);
        EXPECT_EQ(Texto("texto.txt"), textoCompleta);
    }
    // A slice fails on an account's third row, its first ones committed: the retry writes the
    // same rows.
    PedidoMayor p = Anio();
    p.spoolex = true;
    ArmadoMayor a(*db, p);
    a.FijarLineasPorIndice(0);
    a.FijarFilasPorTramo(1);
    a.Preparar();
    db->Ejecutar("CREATE TEMP TABLE Falla (n INTEGER)");
    db->Ejecutar("INSERT INTO temp.Falla VALUES (1)");
    db->Ejecutar(
        "CREATE TEMP TRIGGER FallaMayor BEFORE INSERT ON temporal.frmInfMayor WHEN "
        "NEW.Cuenta = '1301' AND NEW.Asiento = '11' AND (SELECT n FROM temp.Falla) = 1 BEGIN "
        "SELECT RAISE(ABORT, 'falla de prueba'); END");
    EXPECT_THROW(a.Completar(), SQLite::Exception);
    EXPECT_EQ(Filas("SELECT count(*) FROM temporal.frmInfMayor WHERE Cuenta = '1301'"),
              QStringList{"2"});
    db->Ejecutar("UPDATE temp.Falla SET n = 0");
    a.Completar();
    EXPECT_EQ(Filas("SELECT * FROM temporal.frmInfMayor ORDER BY rowid"), esperada);
    EXPECT_EQ(Texto("reintento.txt"), textoCompleta);
}

// The rows go into the table several to one insert: an account of more lines than several
// batches, with units (the unit column), entry numbers and descriptions that change on every
// line, gives the same table whatever the slices (one row each, a batch short of full, one
// full, one over it, all at once), on both reading roads, for the screen and for the text
// file; a slice failing in the middle of a batch is retried to the same table.
TEST_F(MayorTexto, EnLotesLasFilasSonLasDeUnaEnUna) {
    Asiento(1, "2024-12-20", "1202", "2101", 300);
    for (int i = 2; i <= 41; ++i) {
        const QString fecha = QDate(2025, 1, 1).addDays(i * 7).toString("yyyy-MM-dd");
        Cabecera(i, fecha, i % 2 ? "FC" : "RC", "A", i % 3, i * 11);
        Renglon(i, fecha, "1202", P(i), 0, i % 4 ? i * 1000.5 : 0, 2, QStringLiteral("L%1").arg(i));
        Renglon(i, fecha, "2101", 0, P(i), 0, 0, QStringLiteral("C%1").arg(i));
    }
    for (const bool texto : {false, true}) {
        SCOPED_TRACE(texto);
        const QStringList unaEnUna = ArmarEnTramos(texto, 1, 0);
        ASSERT_EQ(unaEnUna.size(), 80);
        for (const long long filas : {15LL, 16LL, 17LL, 5000LL})
            for (const long long porIndice : {0LL, 20000LL}) {
                SCOPED_TRACE(filas * 100000 + porIndice);
                EXPECT_EQ(ArmarEnTramos(texto, filas, porIndice), unaEnUna);
            }
        // The changing columns row by row.
        const QString campos = "Asiento, Cheque, Comentario, TipoComp, Comprob, Debe, Saldo";
        QStringList esperadas;
        long long saldo = P(300);
        for (int i = 2; i <= 41; ++i) {
            saldo += P(i);
            const QString unidad =
                i % 4 ? QLocale(QLocale::Spanish, QLocale::Argentina).toString(i * 1000.5, 'f', 2)
                      : QString();
            esperadas << QStringLiteral("%1|%2|L%1|%3|A %4-%5|%6|%7")
                             .arg(i)
                             .arg(unidad, i % 2 ? "FC" : "RC")
                             .arg(i % 3, 4, 10, QLatin1Char('0'))
                             .arg(i * 11, 5, 10, QLatin1Char('0'))
                             .arg(P(i))
                             .arg(saldo);
        }
        EXPECT_EQ(Mayor(campos).mid(0, 40), esperadas);
    }
    // A slice fails on entry 20 of 1202, inside its second batch: the retry writes the
    // same rows as one at a time.
    const QStringList unaEnUna = ArmarEnTramos(true, 1, 0);
    PedidoMayor p = Anio();
    p.spoolex = true;
    ArmadoMayor a(*db, p);
    a.FijarLineasPorIndice(0);
    a.Preparar();
    db->Ejecutar("CREATE TEMP TABLE Falla (n INTEGER)");
    db->Ejecutar("INSERT INTO temp.Falla VALUES (1)");
    db->Ejecutar(
        "CREATE TEMP TRIGGER FallaMayor BEFORE INSERT ON temporal.frmInfMayor WHEN "
        "NEW.Asiento = '20' AND (SELECT n FROM temp.Falla) = 1 BEGIN "
        "SELECT RAISE(ABORT, 'falla de prueba'); END");
    EXPECT_THROW(a.Completar(), SQLite::Exception);
    EXPECT_EQ(Filas("SELECT count(*) FROM temporal.frmInfMayor"), QStringList{"0"});
    db->Ejecutar("UPDATE temp.Falla SET n = 0");
    a.Completar();
    EXPECT_EQ(Filas("SELECT * FROM temporal.frmInfMayor ORDER BY rowid"), unaEnUna);
}

// The sums before the "from" date gather every spelling of an account (blanks around it, other
// case), and only lines before that date: lines on it, after it, without date or of an account
// not chosen count for nothing.
TEST_F(MayorTexto, AperturaConTodasLasFormasDeLaCuenta) {
    db->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta, Promedia) "
                 "VALUES ('7A1', 'Mercaderia', 0, '5', 0)");
    struct Caso {
        const char* fecha;
        const char* cuenta;
        double debe, haber, unidad, precio;
    };
    const Caso casos[] = {
        {"2025-02-28", "7A1", 10, 0, 2, 1.5},      {"2025-01-05", " 7a1", 5.25, 0, 1, 2.5},
        {"2025-02-01", "7A1  ", 0, 3.5, -0.5, 4},  {"2025-03-01", "7A1", 100, 0, 9, 9},
        {"2025-03-02", "7a1", 0, 7, 1, 1},         {"2024-12-31", "7a1 ", 1.75, 0, 0.25, 0.5},
        {"2025-02-10", "1202", 20, 0, 3, 2},       {"2025-02-11", " 1202 ", 0, 4, 0, 0},
        {"2025-02-12", "9999", 50, 0, 1, 1},
    };
    long long asiento = 1;
    for (const Caso& c : casos)
        Renglon(asiento++, c.fecha, c.cuenta, P(c.debe), P(c.haber), c.unidad, c.precio);
    Renglon(asiento++, QVariant(), "7A1", P(1000), 0, 1, 1);
    PedidoMayor p = Anio();
    p.desde = QDate(2025, 3, 1);
    Armar(p);
    EXPECT_EQ(Filas("SELECT Cuenta, AcuUnidad, AcuPreUni, AcuDebe, AcuHaber, AcuSaldo, Asiento "
                    "FROM temporal.frmInfMayor ORDER BY rowid"),
              (QStringList{"1202|3|2|200000|40000|160000|0",
                           "7A1|2.75|8.5|170000|35000|135000|4",
                           "7A1|2.75|8.5|170000|35000|135000|5"}));
    // The price columns start from the opening units and amounts (2×1.5 + 1×2.5 − 0.5×4 +
    // 0.25×0.5 = 3.625).
    EXPECT_EQ(Filas("SELECT TotPreUni2 FROM temporal.frmInfMayor WHERE Cuenta = '7A1' ORDER BY "
                    "rowid LIMIT 1"),
              QStringList{QString::number((3.625 + 9 * 9) / (2.75 + 9), 'g',
                                          QLocale::FloatingPointShortest)});
}

}  // namespace
