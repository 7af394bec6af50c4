// Times the reports over the parties of a large generated year (200,000 entries, 150,000
// invoices, 100,000 collections and payments, 5,000 vouchers carried in) and prints, per round:
//   - the composition of balances of every account to its first preview page (target 2 s),
//     beside the same rows read and written into two scratch tables by plain SQLite, and the
//     ratio;
//   - the consolidated trial balance of two such years (two companies) to its first preview
//     page (target 10 s), beside the period sums per account of both files by plain SQLite;
//   - the unified balances of the same two years to the first preview page (target 5 s).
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

double SumasSqlite(const QStringList& rutas) {
    return bench::Medir([&] {
        for (const QString& ruta : rutas) {
            auto db = bench::ConexionPlana(ruta);
            bench::LeerFilas(*db,
                             "SELECT r.Cuenta, p.Nombre, sum(CASE WHEN r.Fecha < '2025-01-01' "
                             "THEN r.Debe - r.Haber ELSE 0 END), sum(CASE WHEN r.Fecha >= "
                             "'2025-01-01' THEN r.Debe ELSE 0 END), sum(CASE WHEN r.Fecha >= "
                             "'2025-01-01' THEN r.Haber ELSE 0 END) FROM AsiReng r JOIN "
                             "PlanCuentas p ON p.Numero = r.Cuenta WHERE p.TipoCuenta IN ('2', "
                             "'3', '4', '9') GROUP BY r.Cuenta");
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    ProgramaAnio programa(argc, argv, 3);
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
            bench::Cifra(
                QStringLiteral("Vuelta %1: sumas y saldos de dos ejercicios, primera página")
                    .arg(v),
                sumas, QStringLiteral("SQLite (sumas por cuenta)"), sumasSql, {10});
            const double unif = Medir<frmInfSaldosUnificados>([](frmInfSaldosUnificados& w) {
                w.medFechaH->setText(QStringLiteral("31/12/2025"));
                w.medFechaVencidos->setText(QStringLiteral("30/06/2025"));
                MarcarTodos(w.grdEjer);
            });
            unifs.Agregar(unif, sumasSql);
            bench::Cifra(QStringLiteral("Vuelta %1: saldos unificados de dos ejercicios, "
                                        "primera página")
                             .arg(v),
                         unif, QStringLiteral("SQLite (sumas por cuenta)"), sumasSql, {5});
        }
        Salida(QStringLiteral("Medianas de %1 vueltas:").arg(n));
        comps.Comparacion(QStringLiteral("Composición de saldos"),
                          QStringLiteral("piso SQLite (lectura y dos tablas)"), 2, 3);
        sumass.Comparacion(QStringLiteral("Sumas y saldos consolidado"),
                           QStringLiteral("piso SQLite (sumas por cuenta)"), 10, 3);
        unifs.Comparacion(QStringLiteral("Saldos unificados"),
                          QStringLiteral("piso SQLite (sumas por cuenta)"), 5, 3);
        bench::InformarMemoria();
        return 0;
    });
    gDbRutas.reset();
    return salida;
}
