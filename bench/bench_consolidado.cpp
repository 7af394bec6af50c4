// Times the reports over the parties of a large generated year (200,000 entries, 150,000
// invoices, 100,000 collections and payments, 5,000 vouchers carried in) and prints, per round:
//   - the composition of balances of every account to its first preview page (target 2 s),
//     beside the same rows read and written into two scratch tables by plain SQLite, and the
//     ratio;
//   - the consolidated trial balance of two such years (two companies) to its first preview
//     page (target 10 s), beside plain SQLite's period sums and overdue amounts of both files
//     merged by name and written into the report's work table;
//   - the unified balances of the same two years to the first preview page (target 5 s),
//     beside plain SQLite's balances and overdue amounts (by the voucher type's rule) written
//     into the two work tables, and a check of the rows and sums against the floor's.
//
//   tallyra-bench-consolidado [--carpeta DIR] [--asientos N] [--vueltas N]
//
// A smaller --asientos year has its current-account vouchers in proportion.
//
// Without --carpeta everything lives in a temporary folder. With --carpeta the years are
// generated there the first time (a marker beside the first names the size) and used again
// afterwards.

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "archivos.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "cryReport.h"
#include "esquema.h"
#include "frmInfCompSaldos.h"
#include "frmInfSaldosUnificados.h"
#include "frmInfSumasConsolidado.h"
#include "generador.h"
#include "globales.h"
#include "grilla_marcas.h"
#include "reintento.h"
#include "rutas.h"

namespace {

template <class Ventana>
double Medir(const std::function<void(Ventana&)>& preparar) {
    Ventana v;
    v.show();
    QCoreApplication::processEvents();
    preparar(v);
    bool hecho = false;
    const double s = bench::Medir([&] { hecho = v.Aceptar(); });
    ReiniciarControlInforme();
    if (!hecho) throw ErrorOperacion(0, QStringLiteral("el informe no se mostró"));
    return s;
}

void MarcarTodos(GrillaMarcas* g) {
    for (int i = 0; i < g->CantidadFilas(); ++i) g->AlternarMarca(i);
}

// The composition's rows of every account by plain SQLite, doing what the program does with
// them: this year's open vouchers and the carried ones, each table read in its stored order
// with its account's name from the chart, and every row written through a prepared INSERT into
// each of two scratch tables (the report's two work tables), in one transaction.
double ComposicionSqlite(const QString& ruta, long long* filas) {
    return bench::Medir([&] {
        auto db = bench::ConexionPlana(ruta);
        const std::string columnas =
            " (Cuenta TEXT, Nombre TEXT, Fecha TEXT, Asiento INTEGER, Pendiente TEXT, Detalle "
            "TEXT, TComp TEXT, LComp TEXT, Comprob TEXT, Monto INTEGER, Saldo INTEGER)";
        db->exec(
            "DROP TABLE IF EXISTS temp.Plano; DROP TABLE IF EXISTS temp.Plano2; CREATE "
            "TEMP TABLE Plano" +
            columnas + "; CREATE TEMP TABLE Plano2" + columnas);
        using Sentencia = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
        const auto preparar = [&](const std::string& sql) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db->getHandle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                throw SQLite::Exception(db->getHandle(), sqlite3_errcode(db->getHandle()));
            return Sentencia(st, sqlite3_finalize);
        };
        const char* const valores = " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        const Sentencia uno = preparar(std::string("INSERT INTO temp.Plano") + valores);
        const Sentencia dos = preparar(std::string("INSERT INTO temp.Plano2") + valores);
        long long n = 0;
        // One transaction of the scratch tables (the year file is only read).
        db->exec("BEGIN");
        {
            for (const char* sql :
                 {"SELECT a.Cuenta, p.Nombre, a.Fecha, a.Asiento, '', a.Detalle, a.TComp, "
                  "a.LComp, printf('%04d-%08d', a.BComp, abs(a.NComp)), a.Monto, a.Monto - "
                  "a.Pagado FROM AsiCabeza a NOT INDEXED CROSS JOIN PlanCuentas p ON p.Numero = "
                  "a.Cuenta WHERE a.Fecha <= '2025-12-31' AND a.Monto - a.Pagado <> 0",
                  "SELECT s.Cuenta, p.Nombre, s.Fecha, s.Asiento, 'T', s.Detalle, s.TComp, "
                  "s.LComp, printf('%04d-%08d', s.BComp, abs(s.NComp)), s.Monto, s.Monto - "
                  "s.Pagado - s.PagadoOriginal FROM SaldosPend s NOT INDEXED CROSS JOIN "
                  "PlanCuentas p ON p.Numero = s.Cuenta WHERE s.Monto - s.Pagado - "
                  "s.PagadoOriginal <> 0"}) {
                const Sentencia q = preparar(sql);
                while (sqlite3_step(q.get()) == SQLITE_ROW) {
                    for (sqlite3_stmt* insertar : {uno.get(), dos.get()}) {
                        for (int i = 0; i < 11; ++i)
                            sqlite3_bind_value(insertar, i + 1, sqlite3_column_value(q.get(), i));
                        if (sqlite3_step(insertar) != SQLITE_DONE)
                            throw SQLite::Exception(db->getHandle(),
                                                    sqlite3_errcode(db->getHandle()));
                        sqlite3_reset(insertar);
                    }
                    ++n;
                }
            }
        }
        db->exec("COMMIT");
        *filas = n;
    });
}

// The scratch file of the floors' work tables, beside the program's work database.
QString TrabajoPlano() {
    return gRutaTemporal + QStringLiteral(".plano");
}

// The second year attached as "otro" to the plain connection.
void AdjuntarOtro(SQLite::Database& db, const QString& ruta) {
    SQLite::Statement q(db, "ATTACH DATABASE ? AS otro");
    q.bind(1, QFile::encodeName(ruta).toStdString());
    q.exec();
}

// Whether the party account p (an account of the chart e) has a supplier or customer record.
std::string ConRegistro(const std::string& e) {
    return "(EXISTS (SELECT 1 FROM " + e + ".Proveedores v WHERE v.Numero = p.Numero) OR EXISTS " +
           "(SELECT 1 FROM " + e + ".Deudores x WHERE x.Numero = p.Numero))";
}
const char* const kTipoParte = "p.TipoCuenta IN ('2', '3', '4', '9')";

// The consolidated trial balance by plain SQLite, doing the report's work: per year, every
// party account with a supplier or customer record with its opening balance and the period's
// debits and credits (without the inflation-adjustment entry), its lines read along the
// account index; the lines of every other party account (occasional parties) split entry by
// entry to the occasional party the entry names (the account's own name without one, the
// account's name padded when the party has none), in cents per date and entry, summed per
// account and party; the overdue
// amounts by name: the carried vouchers, the year's own vouchers of the period not of a named
// occasional party, and those of each occasional party. Both years' rows merged by name,
// written in name order into the report's work table (its 15 columns) in a scratch file
// attached as the program attaches its work database.
double SumasSqlite(const QStringList& rutas) {
    return bench::Medir([&] {
        auto db = bench::ConexionConTrabajo(rutas[0], TrabajoPlano());
        AdjuntarOtro(*db, rutas[1]);
        const std::string relleno = "'" + std::string(40, ' ') + "'";
        // An amount rounded to cents, halves away from zero.
        const auto centavos = [](const std::string& x) {
            return "(CAST(round(" + x + " / 100.0) AS INTEGER) * 100)";
        };
        const auto anio = [&](const std::string& e) {
            const std::string periodo = "r.Fecha >= '2025-01-01' AND r.Fecha <= '2025-12-31'";
            return
                // Accounts that are the party.
                "SELECT upper(trim(p.Nombre)) AS Clave, substr(p.Nombre || " + relleno +
                ", 1, 40) AS Nombre, substr(p.Nombre || " + relleno +
                ", 1, 40) || '  ' || p.Numero AS Linea, p.Numero AS Cuenta, CASE WHEN "
                "coalesce(p.IMPUTABLE, 0) = 0 THEN 'S' ELSE 'N' END AS Imputable, CASE WHEN "
                "max(" +
                periodo +
                " AND r.Asiento <> 9999998) THEN p.Sumariza ELSE '' END AS "
                "Sumariza, coalesce(sum(CASE WHEN r.Fecha < '2025-01-01' THEN r.Debe - r.Haber "
                "END), 0) AS Ini, coalesce(sum(CASE WHEN " +
                periodo +
                " AND r.Asiento <> 9999998 THEN r.Debe END), 0) AS D, coalesce(sum(CASE WHEN " +
                periodo + " AND r.Asiento <> 9999998 THEN r.Haber END), 0) AS H, 0 AS Pend FROM " +
                e + ".PlanCuentas p LEFT JOIN " + e + ".AsiReng r ON r.Cuenta = p.Numero WHERE " +
                kTipoParte + " AND " + ConRegistro(e) +
                " GROUP BY p.Numero UNION ALL "
                // Occasional-parties accounts, entry by entry to the party: the sums of each
                // date and entry in cents (read in the account index's order, no sort; an
                // entry's opening part is rounded per date where the program rounds it once).
                "SELECT upper(trim(N)), N, N || '  ' || Cuenta, Cuenta, Imputable, Sumariza, sum(Ini), "
                "sum(D), sum(H), 0 FROM (SELECT CASE WHEN o.Asiento IS NULL THEN trim(p.Nombre) "
                "WHEN trim(coalesce(o.Nombre, '')) = '' THEN substr(p.Nombre || " +
                relleno +
                ", 1, 40) ELSE trim(o.Nombre) END AS N, p.Numero AS Cuenta, CASE WHEN "
                "coalesce(p.IMPUTABLE, 0) = 0 THEN 'S' ELSE 'N' END AS Imputable, p.Sumariza AS "
                "Sumariza, CASE WHEN r.Fecha < '2025-01-01' THEN " +
                centavos("sum(r.Debe)") + " - " + centavos("sum(r.Haber)") +
                " ELSE 0 END AS Ini, CASE WHEN " + periodo + " THEN " + centavos("sum(r.Debe)") +
                " ELSE 0 END AS D, CASE WHEN " + periodo + " THEN " + centavos("sum(r.Haber)") +
                " ELSE 0 END AS H FROM " + e + ".PlanCuentas p CROSS JOIN " + e +
                ".AsiReng r ON r.Cuenta = p.Numero LEFT JOIN " + e +
                ".Ocasionales o ON o.Asiento = r.Asiento WHERE " + kTipoParte + " AND NOT " +
                ConRegistro(e) +
                " GROUP BY p.Numero, r.Fecha, r.Asiento) GROUP BY Cuenta, N UNION ALL "
                // Overdue: carried vouchers.
                "SELECT upper(trim(p.Nombre)), NULL, NULL, NULL, NULL, NULL, 0, 0, 0, "
                "sum(s.Monto - s.Pagado - s.PagadoOriginal) FROM " +
                e + ".SaldosPend s JOIN " + e +
                ".PlanCuentas p ON p.Numero = trim(s.Cuenta) WHERE s.Monto - s.Pagado - "
                "s.PagadoOriginal <> 0 GROUP BY p.Nombre UNION ALL "
                // The year's vouchers of the period, but those of a named occasional party.
                "SELECT upper(trim(p.Nombre)), NULL, NULL, NULL, NULL, NULL, 0, 0, 0, "
                "sum(a.Monto - a.Pagado) FROM " +
                e + ".AsiCabeza a NOT INDEXED JOIN " + e +
                ".PlanCuentas p ON p.Numero = trim(a.Cuenta) WHERE a.FVenc < '2025-06-30' AND "
                "a.Fecha BETWEEN '2025-01-01' AND '2025-12-31' AND a.Monto - a.Pagado <> 0 AND "
                "NOT (" +
                kTipoParte + " AND NOT " + ConRegistro(e) + " AND EXISTS (SELECT 1 FROM " + e +
                ".Ocasionales o WHERE o.Asiento = a.Asiento AND trim(coalesce(o.Nombre, '')) "
                "<> '')) GROUP BY p.Nombre UNION ALL "
                // Each occasional party's vouchers.
                "SELECT upper(trim(o.Nombre)), NULL, NULL, NULL, NULL, NULL, 0, 0, 0, "
                "sum(a.Monto - a.Pagado) FROM " +
                e + ".Ocasionales o JOIN " + e +
                ".AsiCabeza a ON a.Asiento = o.Asiento WHERE a.FVenc < '2025-06-30' AND a.Monto "
                "- a.Pagado <> 0 GROUP BY upper(trim(o.Nombre))";
        };
        db->exec(
            "CREATE TABLE trabajo.Informe (Linea TEXT, Nombre TEXT, Cuenta TEXT, Imputable TEXT, "
            "Sumariza TEXT, Col INTEGER, SaldoIni INTEGER, Debe INTEGER, Haber INTEGER, Saldo "
            "INTEGER, TotSaldoIni INTEGER, TotDebe INTEGER, TotHaber INTEGER, TotSaldo INTEGER, "
            "Pendiente INTEGER)");
        db->exec("BEGIN");
        db->exec(
            "INSERT INTO trabajo.Informe (Linea, Nombre, Cuenta, Imputable, Sumariza, Col, "
            "SaldoIni, Debe, Haber, Saldo, Pendiente) SELECT max(Linea), max(Nombre), "
            "max(Cuenta), max(Imputable), max(Sumariza), 0, sum(Ini), sum(D), sum(H), sum(Ini + "
            "D - H), sum(Pend) FROM (" +
            anio("main") + " UNION ALL " + anio("otro") +
            ") GROUP BY Clave HAVING max(Cuenta) IS NOT NULL ORDER BY Clave");
        db->exec("COMMIT");
    });
}

// The unified balances by plain SQLite, doing the report's work: per year, the balance at the
// date of every postable customer account (its lines read along the account index, but those
// of the few entries dated after the date, without a date or without a header), with its name, and
// the overdue part per account (the headers of a known voucher type up to the date in stored order,
// each one's lines through their index, counted by the rule of the voucher's type: always, when due
// before the cut-off, or when dated before it); both years merged by account, written into the
// report's two work tables (per account, and per name) in a scratch file attached as the program
// attaches its work database.
double UnificadosSqlite(const QStringList& rutas) {
    return bench::Medir([&] {
        auto db = bench::ConexionConTrabajo(rutas[0], TrabajoPlano());
        AdjuntarOtro(*db, rutas[1]);
        const auto anio = [](const std::string& e) {
            return "SELECT upper(trim(p.Numero)) AS Cuenta, p.Nombre AS Nombre, coalesce(s.S, 0) "
                   "AS Saldo, coalesce(v.P, 0) AS "
                   "Pend FROM " +
                   e +
                   ".PlanCuentas p LEFT JOIN (SELECT r.Cuenta AS Cuenta, "
                   "sum(r.Debe - r.Haber) AS S FROM " +
                   e + ".PlanCuentas q CROSS JOIN " + e +
                   ".AsiReng r ON r.Cuenta = q.Numero WHERE q.TipoCuenta IN ('3', '4') AND "
                   "q.IMPUTABLE = 0 AND r.Asiento NOT IN (SELECT Asiento FROM " +
                   e +
                   ".AsiCabeza WHERE NOT (Fecha <= '2025-12-31') OR Fecha IS NULL UNION ALL "
                   "SELECT x.Asiento FROM (SELECT DISTINCT Asiento FROM " +
                   e + ".AsiReng) x WHERE NOT EXISTS (SELECT 1 FROM " + e +
                   ".AsiCabeza c WHERE c.Asiento = x.Asiento)) GROUP BY r.Cuenta) s ON s.Cuenta = "
                   "p.Numero LEFT JOIN (SELECT r.Cuenta AS Cuenta, sum(r.Debe - r.Haber) AS P "
                   "FROM " +
                   e + ".AsiCabeza c CROSS JOIN " + e +
                   ".AsiReng r ON r.Asiento = c.Asiento WHERE +c.TComp IN (SELECT Codigo FROM " +
                   e +
                   ".TipoComp) AND +c.Fecha <= '2025-12-31' AND trim(r.Cuenta) <> '' AND "
                   "(upper(trim(c.TComp)) IN ('AD', 'OC', 'OP', 'CR', 'PC', 'RC') OR "
                   "(upper(trim(c.TComp)) IN ('FV', 'FC') AND c.FVenc < '2025-06-30') OR "
                   "(upper(trim(c.TComp)) IN ('CV', 'CC') AND c.Fecha < '2025-06-30')) GROUP BY "
                   "r.Cuenta) v ON v.Cuenta = p.Numero WHERE p.TipoCuenta IN ('3', '4') AND "
                   "p.IMPUTABLE = 0 AND trim(coalesce(p.Nombre, '')) <> ''";
        };
        db->exec(
            "CREATE TABLE trabajo.Informe (Cuenta TEXT, Nombre TEXT, Saldo INTEGER, Pendiente "
            "INTEGER); CREATE TABLE trabajo.Informe2 (Nombre TEXT, VSaldo INTEGER, VPendiente "
            "INTEGER)");
        db->exec("BEGIN");
        // One row per account over both years.
        db->exec(
            "CREATE TEMP TABLE Filas AS SELECT max(Nombre) AS Nombre, sum(Saldo) AS Saldo, "
            "sum(Pend) AS Pend FROM (" +
            anio("main") + " UNION ALL " + anio("otro") + ") GROUP BY Cuenta");
        db->exec(
            "INSERT INTO trabajo.Informe (Cuenta, Nombre, Saldo, Pendiente) SELECT dense_rank() "
            "OVER (ORDER BY upper(trim(Nombre))), Nombre, Saldo, Pend FROM temp.Filas ORDER BY "
            "upper(trim(Nombre))");
        db->exec(
            "INSERT INTO trabajo.Informe2 (Nombre, VSaldo, VPendiente) SELECT trim(max(Nombre)), "
            "sum(Saldo), sum(Pend) FROM temp.Filas GROUP BY upper(trim(Nombre)) ORDER BY "
            "upper(trim(Nombre))");
        db->exec("COMMIT");
    });
}

// The program's work table `tabla` against the floor's (read from its scratch file): its rows
// and the sums of its amount columns, "" when the rows are as many and each sum is within a
// cent a row (the program rounds the rows it adds up to cents), otherwise both.
QString ComparadaConPiso(const QString& tabla, const QString& sumas) {
    gDbEjercicio->Ejecutar(QStringLiteral("ATTACH DATABASE ? AS plano"), {TrabajoPlano()});
    const int columnas = static_cast<int>(sumas.count(u',')) + 2;
    const auto cifras = [&](const QString& base) {
        Consulta q = gDbEjercicio->Preparar(
            QStringLiteral("SELECT count(*), %1 FROM %2.%3").arg(sumas, base, tabla));
        q.Siguiente();
        std::vector<long long> r;
        for (int i = 0; i < columnas; ++i) r.push_back(q.Entero(i));
        return r;
    };
    const std::vector<long long> programa = cifras(QStringLiteral("temporal"));
    const std::vector<long long> piso = cifras(QStringLiteral("plano"));
    gDbEjercicio->Ejecutar(QStringLiteral("DETACH DATABASE plano"));
    bool iguales = programa[0] == piso[0];
    for (int i = 1; i < columnas; ++i)
        iguales = iguales && std::llabs(programa[i] - piso[i]) < 100 * std::max(1LL, programa[0]);
    if (iguales) return {};
    const auto texto = [](const std::vector<long long>& v) {
        QStringList t;
        for (long long x : v) t << QString::number(x);
        return t.join(u' ');
    };
    return texto(programa) + QStringLiteral(" / ") + texto(piso);
}

// Prints whether the report's rows and sums are the floor's.
void Comprobacion(const QString& distintas) {
    Salida(distintas.isEmpty()
               ? QStringLiteral(
                     "  Comprobación: filas y sumas iguales a las del piso (al centavo por fila)")
               : QStringLiteral("  Comprobación: filas y sumas DISTINTAS de las del piso (programa "
                                "/ piso): ") +
                     distintas);
}

}  // namespace

int main(int argc, char** argv) {
    ProgramaAnio programa(argc, argv, 5);
    FijarEjercicioBench();
    OpcionesGenerador o = programa.Generador();
    o.cuentasCorrientes = true;
    CuentasCorrientesProporcionales(o);
    const QStringList empresas = {QStringLiteral("Bench S.A."), QStringLiteral("Segunda S.A.")};
    const int salida = CorrerBench(programa.entorno, [&] {
        PrepararInformesBench();
        // Two companies with a large year each (the second a copy of the first).
        QStringList rutas;
        for (const QString& e : empresas) {
            const QString dir = QDir(gRutaServidor).filePath(kCarpetaSociedad + "/" + e + "/2025");
            QDir().mkpath(dir);
            rutas << QDir(dir).filePath(QStringLiteral("2025") + kExtensionBase);
        }
        CrearConMarcaTamanio(rutas[0], QString::number(o.asientos), [&] {
            BorrarArchivoBase(rutas[1]);
            GenerarAnioBench(rutas[0], o, [&](BaseDatos& db, double segundos) {
                db.Ejecutar(
                    QStringLiteral("UPDATE Parametros SET EjerFecha1 = '2025-01-01', "
                                   "EjerFecha2 = '2025-12-31'"));
                InformarGenerado(
                    QStringLiteral("%1 asientos y %2 facturas").arg(o.asientos).arg(o.facturas),
                    segundos, rutas[0]);
            });
            if (!QFile::copy(rutas[0], rutas[1]))
                throw ErrorOperacion(0, QStringLiteral("No se pudo copiar %1").arg(rutas[0]));
        });
        const QString rutasBase = QDir(gRutaServidor).filePath(kArchivoRutas);
        BorrarArchivoBase(rutasBase);
        CrearBaseRutaEn(rutasBase, kClaveBench);
        gDbRutas = BaseDatos::Abrir(rutasBase, kClaveBench);
        for (int i = 0; i < empresas.size(); ++i)
            AgregarRuta(*gDbRutas, i + 1, empresas[i], QStringLiteral("2025"));
        AbrirAnioBench(rutas[0]);

        const int n = programa.Vueltas();
        // The files read once before the rounds, so the first round's figures are not those
        // of a cold disk cache.
        {
            long long filas = 0;
            ComposicionSqlite(rutas[0], &filas);
            SumasSqlite(rutas);
            UnificadosSqlite(rutas);
        }
        bench::Pareja comps, sumass, unifs;
        for (int v = 1; v <= n; ++v) {
            const double comp = Medir<frmInfCompSaldos>([](frmInfCompSaldos&) {});
            long long filas = 0;
            const double compSql = ComposicionSqlite(rutas[0], &filas);
            comps.Agregar(comp, compSql);
            const long long escritas =
                gDbEjercicio->Valor(QStringLiteral("SELECT count(*) FROM temporal.INFORME"))
                    .toLongLong();
            bench::Cifra(QStringLiteral("Vuelta %1: composición de saldos, primera página (%2 "
                                        "filas)")
                             .arg(v)
                             .arg(escritas),
                         comp, QStringLiteral("SQLite (%1 filas)").arg(filas), compSql, {2});
            const double sumas = Medir<frmInfSumasConsolidado>([](frmInfSumasConsolidado& w) {
                w.medFechaD->setText(QStringLiteral("01/01/2025"));
                w.medFechaH->setText(QStringLiteral("31/12/2025"));
                w.medFechaVencidos->setText(QStringLiteral("30/06/2025"));
                MarcarTodos(w.grdEjer);
            });
            const double sumasSql = SumasSqlite(rutas);
            sumass.Agregar(sumas, sumasSql);
            const QString sumasDistintas = ComparadaConPiso(
                QStringLiteral("Informe"),
                QStringLiteral("sum(SaldoIni), sum(Debe), sum(Haber), sum(Saldo), sum(Pendiente)"));
            bench::Cifra(
                QStringLiteral("Vuelta %1: sumas y saldos de dos ejercicios, primera página")
                    .arg(v),
                sumas, QStringLiteral("SQLite (sumas y vencidos a la tabla)"), sumasSql, {10});
            Comprobacion(sumasDistintas);
            const double unif = Medir<frmInfSaldosUnificados>([](frmInfSaldosUnificados& w) {
                w.medFechaH->setText(QStringLiteral("31/12/2025"));
                w.medFechaVencidos->setText(QStringLiteral("30/06/2025"));
                MarcarTodos(w.grdEjer);
            });
            const double unifSql = UnificadosSqlite(rutas);
            unifs.Agregar(unif, unifSql);
            const QString unifDistintas = ComparadaConPiso(
                QStringLiteral("Informe"), QStringLiteral("sum(Saldo), sum(Pendiente)"));
            bench::Cifra(QStringLiteral("Vuelta %1: saldos unificados de dos ejercicios, "
                                        "primera página")
                             .arg(v),
                         unif, QStringLiteral("SQLite (saldos y vencidos a dos tablas)"), unifSql,
                         {5});
            Comprobacion(unifDistintas);
        }
        Salida(QStringLiteral("Medianas de %1 vueltas:").arg(n));
        comps.Comparacion(QStringLiteral("Composición de saldos"),
                          QStringLiteral("piso SQLite (lectura y dos tablas)"), 2, 3);
        sumass.Comparacion(QStringLiteral("Sumas y saldos consolidado"),
                           QStringLiteral("piso SQLite (sumas, vencidos y tabla de trabajo)"), 10,
                           3);
        unifs.Comparacion(QStringLiteral("Saldos unificados"),
                          QStringLiteral("piso SQLite (saldos, vencidos y dos tablas de trabajo)"),
                          5, 3);
        bench::InformarMemoria();
        return 0;
    });
    gDbRutas.reset();
    return salida;
}
