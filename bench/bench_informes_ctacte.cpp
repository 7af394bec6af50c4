// Times the current-account reports over a large generated year (200,000 entries, 150,000
// invoices, 100,000 collections and payments with their receipts and allocations, 300,000
// applications, 5,000 carried vouchers; added here: the applied amounts recomposed, 50,000
// cash-voucher lines with their allocations, one receipt in five allocated in part, 24,000
// withholdings; a smaller --generados year has all of these in proportion), each from
// "Aceptar" to its first preview page (target 5 s):
//   - due dates of sales over the whole year (frmInfProyecciones);
//   - applications of the sales invoices, of the collections and of the carried invoices
//     (frmInfMovPendApli);
//   - pending financial allocation of collections and payments over the year
//     (frmInfMovPendientes);
//   - withholdings of the busiest month (frmInfRetenciones);
// and beside each its floor, plain SQLite on its own connection, with the ratio: the same
// selection written by one CREATE TABLE ... AS SELECT into a scratch database file kept as the
// program keeps its own (journal in memory, no sync); for the due dates, whose report writes
// its rows one by one, the same read stepped row by row and written through one prepared
// INSERT into that file, the CREATE TABLE ... AS SELECT figure printed beside it. The
// applications' floors read what the listed type prints: the applicants of the invoices, the
// current-year and the carried vouchers the collections apply, the applicants of the carried
// invoices, each row with both vouchers' entry, date, detail, type, letter, point of sale and
// number, the application's amount and the account's name. The program and its floor alternate
// for the rounds asked (at least 5 advised); the medians, their ratio (target 2 for the
// collections' applications, 3 for the others) and the peak memory close the run.
//
//   tallyra-bench-informes-ctacte [--carpeta DIR] [--generados N] [--vueltas N] [--solo TEXT]
//
// --solo runs only the measurements whose name contains TEXT.
//
// Without --carpeta everything lives in a temporary folder. With --carpeta the year is
// generated there the first time ("CtaCteInformes<N>.db", its name carrying its size) and used
// again afterwards.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <functional>

#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "cryReport.h"
#include "esquema.h"
#include "frmInfMovPendApli.h"
#include "frmInfMovPendientes.h"
#include "frmInfProyecciones.h"
#include "frmInfRetenciones.h"
#include "generador.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"

namespace {

constexpr double kObjetivoS = 5.0;
constexpr double kObjetivoRazon = 3.0;

// What the generator leaves out and these reports read, in proportion to the year's entries
// (`o.asientos`; the numbers below are those of the 200,000-entry year).
void CompletarAnio(BaseDatos& db, const OpcionesGenerador& o) {
    auto parte = [&](long long n) {
        return std::max(1LL, n * o.asientos / OpcionesGenerador().asientos);
    };
    const long long lineas = parte(50000);
    const long long porMes = parte(2000);
    Transaccion t(db);
    // Applied amounts as the recomposition leaves them.
    db.Ejecutar(QString::fromLatin1(bench::kRecomposicionPlana) +
                QStringLiteral(" WHERE TComp IS NOT NULL"));
    // One receipt in five allocated in part.
    db.Ejecutar(QStringLiteral(
        "DELETE FROM FonFinan WHERE Origen = 0 AND CenCos = 'A01' AND NumRec % 5 = 0"));
    // Cash vouchers of five lines, each line with an entry of its own (numbered past the
    // year's entries) and one allocation row, every seventh line short of its total.
    db.Ejecutar(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS FonMovCon (Asiento INTEGER, TOper INTEGER, NumRec INTEGER, "
        "Fecha TEXT, CuentaDisp TEXT, Detalle TEXT, Total INTEGER)"));
    db.Ejecutar(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                    "INSERT INTO FonMovCon (Asiento, TOper, NumRec, Fecha, CuentaDisp, Detalle, "
                    "Total) SELECT (SELECT MAX(Asiento) FROM AsiCabeza) + i, i % 2, (i + 4) / 5, "
                    "date('2025-01-01', '+' || (i % 365) || ' days'), (SELECT Numero FROM "
                    "PlanCuentas WHERE IMPUTABLE = 0 AND TipoCuenta = '1' ORDER BY Numero LIMIT "
                    "1), 'Linea ' || i, (1000 + i % 5000) * 10000 FROM n"),
                {lineas});
    db.Ejecutar(QStringLiteral(
        "INSERT INTO FonFinan (Origen, Asiento, Fecha, FComp, TOper, NumRec, CenCos, CuentaFin, "
        "Moneda, Monto, CuentaDisp) SELECT 1, Asiento, Fecha, Fecha, TOper, NumRec, 'V01', "
        "'F01', '0', (CASE TOper WHEN 0 THEN 1 ELSE -1 END) * (Total - CASE WHEN rowid % 7 = 0 "
        "THEN 10000 ELSE 0 END), CuentaDisp FROM FonMovCon"));
    // Withholdings: 2,000 a month over the suppliers, against the first 1,000 payments.
    db.Ejecutar(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12 * ?1), "
            "p(k, numero) AS (SELECT ROW_NUMBER() OVER (ORDER BY Numero) - 1, Numero FROM "
            "PlanCuentas WHERE IMPUTABLE = 0 AND TipoCuenta = '2'), q(k, asiento) AS (SELECT "
            "ROW_NUMBER() OVER (ORDER BY Asiento) - 1, Asiento FROM FonCabeza WHERE TOper = 1) "
            "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE, ANULADO) SELECT "
            "printf('2025-%02d-%02d', 1 + (i - 1) / ?1, 1 + i % 28), (SELECT numero FROM p WHERE "
            "k = i % (SELECT count(*) FROM p)), i, (SELECT asiento FROM q WHERE k = i % ?2), (100 "
            "+ i % 900) * 10000, CASE WHEN i % 50 = 0 THEN 'S' ELSE NULL END FROM n"),
        {porMes, parte(1000)});
    t.Confirmar();
}

// What an applications report prints of each application: the account's name, the listed
// voucher (c), the other one (o) and the amount applied; the listed vouchers' order.
#define APLICACION_CAMPOS                                                                       \
    "c.Cuenta, p.Nombre, c.Asiento, c.Fecha, c.Detalle, c.TComp, c.LComp, c.BComp, c.NComp, "   \
    "c.Monto, o.Asiento AS asiApli, o.Fecha AS fApli, o.Detalle AS detApli, o.TComp AS tApli, " \
    "o.LComp AS lApli, o.BComp AS bApli, o.NComp AS nApli, a.MONTO AS montoApli"
#define APLICACION_ORDEN "c.Cuenta, c.Fecha, c.TComp, c.LComp, c.BComp, c.NComp"

struct Medida {
    QString nombre;
    std::function<std::unique_ptr<VentanaInforme>()> ventana;
    const char* plano;  // the same selection by plain SQLite, into w.r
    // Where the report writes row by row: the same read, each row written into w.r through one
    // prepared INSERT of `columnas` values (the floor; `plano` is then printed beside it).
    const char* lectura = nullptr;
    int columnas = 0;
    double razon = kObjetivoRazon;  // ours over the floor at most
};

// The rows of `lectura` written one by one into w.r (created with `columnas` columns) in one
// transaction, as a plain program would; the rows written.
int LeerYEscribir(SQLite::Database& plano, const char* lectura, int columnas) {
    std::string crear = "CREATE TABLE w.r (";
    std::string insertar = "INSERT INTO w.r VALUES (";
    for (int i = 0; i < columnas; ++i) {
        crear += (i ? ", c" : "c") + std::to_string(i);
        insertar += i ? ", ?" : "?";
    }
    plano.exec("DROP TABLE IF EXISTS w.r");
    plano.exec(crear + ")");
    plano.exec("BEGIN");
    sqlite3* h = plano.getHandle();
    sqlite3_stmt* l = nullptr;
    sqlite3_stmt* e = nullptr;
    if (sqlite3_prepare_v2(h, lectura, -1, &l, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(h, (insertar + ")").c_str(), -1, &e, nullptr) != SQLITE_OK) {
        sqlite3_finalize(l);
        throw SQLite::Exception(h, sqlite3_errcode(h));
    }
    int filas = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(l)) == SQLITE_ROW) {
        for (int i = 0; i < columnas; ++i) sqlite3_bind_value(e, i + 1, sqlite3_column_value(l, i));
        rc = sqlite3_step(e);
        sqlite3_reset(e);
        if (rc != SQLITE_DONE) break;
        ++filas;
    }
    sqlite3_finalize(l);
    sqlite3_finalize(e);
    if (rc != SQLITE_DONE) throw SQLite::Exception(h, rc);
    plano.exec("COMMIT");
    return filas;
}

long long FilasDe(const QString& tabla) {
    return gDbEjercicio->Valor(QStringLiteral("SELECT count(*) FROM temporal.%1").arg(tabla))
        .toLongLong();
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption solo(QStringLiteral("solo"),
                                  QStringLiteral("Only the measurements whose name contains TEXT."),
                                  QStringLiteral("TEXT"));
    ProgramaAnio programa(argc, argv, 5, {solo}, QStringLiteral("generados"));
    FijarEjercicioBench();
    OpcionesGenerador o = programa.Generador(1000);
    o.cuentasCorrientes = true;
    o.recibosCtaCte = true;
    CuentasCorrientesProporcionales(o);
    const QString ruta = RutaAnioBench(programa.raiz, QStringLiteral("CtaCteInformes"), o.asientos);
    if (!PrepararBench([&] {
            PrepararAnioInformes(ruta, o, [&](BaseDatos& db, double segundos) {
                const double completar = bench::Medir([&] { CompletarAnio(db, o); });
                InformarGenerado(DetalleGenerado(o), segundos + completar, ruta);
            });
            AbrirAnioBench(ruta);
        }))
        return 1;
    return CorrerBench(programa.entorno, [&] {
        int salida = 0;
        BaseDatos& db = *gDbEjercicio;
        Salida(
            QStringLiteral("Año: %1 comprobantes, %2 aplicaciones, %3 recibos, %4 líneas de "
                           "contado, %5 retenciones")
                .arg(
                    db.Valor("SELECT count(*) FROM AsiCabeza WHERE TComp IS NOT NULL").toLongLong())
                .arg(db.Valor("SELECT (SELECT count(*) FROM APLIC_ACTUAL) + (SELECT count(*) "
                              "FROM APLIC_ACTUALPEND)")
                         .toLongLong())
                .arg(db.Valor("SELECT count(*) FROM FonCabeza").toLongLong())
                .arg(db.Valor("SELECT count(*) FROM FonMovCon").toLongLong())
                .arg(db.Valor("SELECT count(*) FROM Reten_Archivo").toLongLong()));

        auto aplicaciones = [](const char* tipo, bool actual) {
            return [tipo, actual]() -> std::unique_ptr<VentanaInforme> {
                auto v = std::make_unique<frmInfMovPendApli>();
                v->txtTComp->setText(QString::fromLatin1(tipo));
                v->chkActual->setChecked(actual);
                return v;
            };
        };
        const std::vector<Medida> medidas = {
            {QStringLiteral("Vencimientos de ventas, todo el año"),
             [] {
                 auto v = std::make_unique<frmInfProyecciones>();
                 v->cboTipo->setCurrentIndex(1);
                 return v;
             },
             "CREATE TABLE w.r AS SELECT c.Cuenta, p.Nombre, c.FVenc, c.Asiento, c.Detalle, "
             "c.TComp, "
             "c.LComp, printf('%04d-%08d', c.BComp, abs(c.NComp)), c.Monto, c.Monto - c.Pagado "
             "FROM AsiCabeza c JOIN PlanCuentas p ON p.Numero = c.Cuenta LEFT JOIN TipoComp t ON "
             "t.Codigo = c.TComp WHERE c.Origen = 1 AND c.FVenc BETWEEN '2025-01-01' AND "
             "'2025-12-31' AND COALESCE(t.CtaCte, '+') = '+' AND c.Monto <> c.Pagado ORDER BY "
             "c.Cuenta, c.FVenc",
             // The report's read (the vouchers of the chart in range, not fully applied, of the
             // sales side), the date and number as it prints them.
             "SELECT trim(c.Cuenta), p.Nombre, strftime('%d/%m/%Y', c.FVenc), c.Asiento, "
             "c.Detalle, trim(c.TComp), c.LComp, printf('%04d-%08d', c.BComp, abs(c.NComp)), "
             "c.Monto, c.Monto - c.Pagado FROM AsiCabeza c JOIN PlanCuentas p ON p.Numero = "
             "c.Cuenta LEFT JOIN TipoComp t ON t.Codigo = trim(c.TComp) WHERE c.Origen = 1 AND "
             "c.FVenc IS NOT NULL AND c.FVenc >= '2025-01-01' AND c.FVenc <= '2025-12-31' AND "
             "c.Monto <> c.Pagado AND COALESCE(trim(t.CtaCte), '+') = '+' ORDER BY c.Cuenta, "
             "c.FVenc, c.Asiento",
             10},
            {QStringLiteral("Aplicaciones de las facturas de venta (FV)"), aplicaciones("FV", true),
             "CREATE TABLE w.r AS SELECT " APLICACION_CAMPOS " FROM AsiCabeza c JOIN PlanCuentas "
             "p ON p.Numero = c.Cuenta JOIN APLIC_ACTUAL a ON a.APLICADO = c.Asiento AND "
             "a.CUENTA = c.Cuenta JOIN AsiCabeza o ON o.Asiento = a.APLICANTE WHERE c.TComp = "
             "'FV' ORDER BY " APLICACION_ORDEN},
            {QStringLiteral("Aplicaciones de los cobros (RC)"), aplicaciones("RC", true),
             // Collections apply this year's invoices and carried ones.
             "CREATE TABLE w.r AS SELECT * FROM (SELECT " APLICACION_CAMPOS ", 2 AS lista FROM "
             "AsiCabeza c JOIN PlanCuentas p ON p.Numero = c.Cuenta JOIN APLIC_ACTUAL a ON "
             "a.APLICANTE = c.Asiento AND a.CUENTA = c.Cuenta JOIN AsiCabeza o ON o.Asiento = "
             "a.APLICADO WHERE c.TComp = 'RC' UNION ALL SELECT " APLICACION_CAMPOS ", 3 FROM "
             "AsiCabeza c JOIN PlanCuentas p ON p.Numero = c.Cuenta JOIN APLIC_ACTUALPEND a ON "
             "a.APLICANTE = c.Asiento AND a.CUENTA = c.Cuenta JOIN SaldosPend o ON o.Ejercicio = "
             "a.EJERCICIO AND o.Asiento = a.APLICADO WHERE c.TComp = 'RC') c ORDER BY "
             "c.Cuenta, c.Fecha, c.TComp, c.LComp, c.BComp, c.NComp, lista",
             nullptr, 0, 2.0},
            {QStringLiteral("Aplicaciones de las facturas de compra transportadas (FC)"),
             aplicaciones("FC", false),
             "CREATE TABLE w.r AS SELECT " APLICACION_CAMPOS ", c.PagadoOriginal FROM "
             "SaldosPend c JOIN PlanCuentas p ON p.Numero = c.Cuenta JOIN APLIC_ACTUALPEND a ON "
             "a.APLICADO = c.Asiento AND a.EJERCICIO = c.Ejercicio AND a.CUENTA = c.Cuenta JOIN "
             "AsiCabeza o ON o.Asiento = a.APLICANTE WHERE c.TComp = 'FC' ORDER "
             "BY " APLICACION_ORDEN},
            {QStringLiteral("Pendientes de aplicación financiera, todo el año"),
             [] { return std::make_unique<frmInfMovPendientes>(); },
             "CREATE TABLE w.r AS SELECT * FROM (SELECT f.cuentadisp AS cuenta, f.Fecha AS "
             "fecha, f.TOper AS toper, f.NumRec AS numero, f.Detalle, round(f.ImpDisp / 100.0) * "
             "100 - abs(round(COALESCE(g.s, 0) / 100.0) * 100) AS x FROM FonCabeza f LEFT JOIN "
             "(SELECT TOper, NumRec, SUM(Monto) AS s FROM FonFinan WHERE Origen = 0 GROUP BY "
             "TOper, NumRec) g ON g.TOper = f.TOper AND g.NumRec = f.NumRec WHERE f.Fecha "
             "BETWEEN '2025-01-01' AND '2025-12-31' AND f.TOper IN (0, 1) UNION ALL SELECT "
             "m.CuentaDisp, m.Fecha, m.TOper, m.NumRec, m.Detalle, round(m.Total / 100.0) * 100 - "
             "abs(round(COALESCE(g.s, 0) / 100.0) * 100) FROM FonMovCon m LEFT JOIN (SELECT "
             "Asiento, TOper, NumRec, SUM(Monto) AS s FROM FonFinan WHERE Origen = 1 GROUP BY "
             "Asiento, TOper, NumRec) g ON g.Asiento = m.Asiento AND g.TOper = m.TOper AND "
             "g.NumRec = m.NumRec WHERE m.Fecha BETWEEN '2025-01-01' AND '2025-12-31') WHERE x <> "
             "0 ORDER BY cuenta, fecha, toper, numero"},
            {QStringLiteral("Retenciones del mes de marzo"),
             [] {
                 auto v = std::make_unique<frmInfRetenciones>();
                 v->cboMes->setCurrentIndex(2);
                 v->medYear->setText(QStringLiteral("2025"));
                 return v;
             },
             "CREATE TABLE w.r AS SELECT p.Numero, p.Nombre, r.FECHA, r.NUMRET, a.NComp, "
             "r.IMPORTE, 0, "
             "0, 0 FROM Reten_Archivo r JOIN PlanCuentas p ON p.Numero = r.PROV LEFT JOIN "
             "AsiCabeza a ON a.Asiento = r.ASIENTO WHERE r.FECHA >= '2025-03-01' AND r.FECHA < "
             "'2025-04-01' ORDER BY p.Numero, r.NUMRET"},
        };

        auto conexion = bench::ConexionPlana(ruta, true);
        SQLite::Database& plano = *conexion;
        // The floor's scratch database, kept as the program keeps its own.
        const QString rutaPlano = programa.Archivo(QStringLiteral("PlanoCtaCte.db"));
        QFile::remove(rutaPlano);
        {
            const auto crear =
                bench::AbrirPlano(rutaPlano, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 0);
            SQLite::Statement adjuntar(plano, "ATTACH DATABASE ? AS w");
            adjuntar.bind(1, QFile::encodeName(rutaPlano).toStdString());
            adjuntar.exec();
        }
        plano.exec("PRAGMA w.journal_mode = MEMORY");
        plano.exec("PRAGMA w.synchronous = OFF");
        const int n = programa.Vueltas();
        auto elegida = [&](const Medida& m) {
            return !programa.Marcada(solo) ||
                   m.nombre.contains(programa.Valor(solo), Qt::CaseInsensitive);
        };
        // Each round runs the program before its floor: one uncounted pass of the floors first,
        // so the first round's program does not bring into the disk cache what its floor reads.
        for (const Medida& m : medidas) {
            if (!elegida(m)) continue;
            plano.exec("DROP TABLE IF EXISTS w.r");
            plano.exec(m.plano);
            if (m.lectura) LeerYEscribir(plano, m.lectura, m.columnas);
        }
        // Per measurement: ours against its floor, and against the one statement where the
        // floor writes row by row.
        struct Serie {
            bench::Pareja piso, bloque;
            long long filas = 0;
            int filasPiso = 0, filasBloque = 0;
            bool mostrado = true;
        };
        std::vector<Serie> series(medidas.size());
        for (int v = 1; v <= n; ++v) {
            Salida(QStringLiteral("Vuelta %1").arg(v));
            for (size_t k = 0; k < medidas.size(); ++k) {
                const Medida& m = medidas[k];
                if (!elegida(m)) continue;
                Serie& serie = series[k];
                auto ventana = m.ventana();
                ventana->show();
                QCoreApplication::processEvents();
                bool mostrado = false;
                const double nuestro = bench::Medir([&] { mostrado = ventana->Aceptar(); });
                const QString tabla = ventana->objectName() == QLatin1String("frmInfRetenciones")
                                          ? QStringLiteral("INFORME")
                                          : QStringLiteral("Informe");
                serie.filas = FilasDe(tabla);
                serie.mostrado &= mostrado;
                ventana->close();
                ControlInforme().CerrarVistas();
                QCoreApplication::processEvents();

                plano.exec("DROP TABLE IF EXISTS w.r");
                const double enBloque = bench::Medir([&] { plano.exec(m.plano); });
                serie.filasBloque = plano.execAndGet("SELECT count(*) FROM w.r").getInt();
                const QString que =
                    QStringLiteral("  %1, a la primera página (%2 filas%3)")
                        .arg(m.nombre)
                        .arg(serie.filas)
                        .arg(mostrado ? QString() : QStringLiteral(", SIN INFORME"));
                const QString enUnaSentencia =
                    QStringLiteral("SQLite solo, en un CREATE TABLE AS SELECT (%1 filas)")
                        .arg(serie.filasBloque);
                if (m.lectura) {
                    const double sqlite = bench::Medir(
                        [&] { serie.filasPiso = LeerYEscribir(plano, m.lectura, m.columnas); });
                    bench::Cifra(que, nuestro,
                                 QStringLiteral("SQLite solo, leídas y escritas de a una "
                                                "(%1 filas)")
                                     .arg(serie.filasPiso),
                                 sqlite);
                    serie.piso.Agregar(nuestro, sqlite);
                    serie.bloque.Agregar(nuestro, enBloque);
                    bench::Cifra(que, nuestro, enUnaSentencia, enBloque);
                } else {
                    bench::Cifra(que, nuestro, enUnaSentencia, enBloque);
                    serie.piso.Agregar(nuestro, enBloque);
                }
            }
        }
        Salida(QStringLiteral("Medianas de %1 vueltas alternadas").arg(n));
        for (size_t k = 0; k < medidas.size(); ++k) {
            const Medida& m = medidas[k];
            const Serie& serie = series[k];
            if (!elegida(m) || serie.piso.nuestro.empty()) continue;
            const QString que =
                QStringLiteral("  %1, a la primera página (%2 filas%3)")
                    .arg(m.nombre)
                    .arg(serie.filas)
                    .arg(serie.mostrado ? QString() : QStringLiteral(", SIN INFORME"));
            const QString piso =
                m.lectura ? QStringLiteral("SQLite solo, leídas y escritas de a una (%1 filas)")
                                .arg(serie.filasPiso)
                          : QStringLiteral("SQLite solo, en un CREATE TABLE AS SELECT (%1 filas)")
                                .arg(serie.filasBloque);
            const bool dentro = serie.piso.CifraMediana(que, piso, {kObjetivoS, m.razon});
            if (m.lectura)
                serie.bloque.CifraMediana(
                    que, QStringLiteral("SQLite solo, en un CREATE TABLE AS SELECT (%1 filas)")
                             .arg(serie.filasBloque));
            if (!serie.mostrado || !dentro) salida = 1;
        }
        if (!bench::InformarMemoria()) salida = 1;
        plano.exec("DETACH DATABASE w");
        QFile::remove(rutaPlano);
        return salida;
    });
}
