// Times the reports over the parties of a large generated year (200,000 entries, 150,000
// invoices, 100,000 collections and payments, 5,000 vouchers carried in) and prints, per round:
//   - the composition of balances of every account to its first preview page (target 2 s),
//     beside the same rows selected by one plain SQLite statement, and the ratio;
//   - the consolidated trial balance of two such years (two companies) to its first preview
//     page (target 10 s), beside the period sums per account of both files by plain SQLite;
//   - the unified balances of the same two years to the first preview page (target 5 s).
//
//   tallyra-bench-consolidado [--carpeta DIR] [--asientos N] [--vueltas N]
//
// Without --carpeta everything lives in a temporary folder. With --carpeta the years are
// generated there the first time and used again afterwards.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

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
#include "reporte_plantilla.h"
#include "rutas.h"

namespace {

using bench::S;
using bench::Segundos;

template <class Ventana>
double Medir(const std::function<void(Ventana&)>& preparar) {
    Ventana v;
    v.show();
    QCoreApplication::processEvents();
    preparar(v);
    QElapsedTimer t;
    t.start();
    const bool hecho = v.Aceptar();
    const double s = Segundos(t);
    ReiniciarControlInforme();
    if (!hecho) throw ErrorOperacion(0, QStringLiteral("el informe no se mostró"));
    return s;
}

void MarcarTodos(GrillaMarcas* g) {
    for (int i = 0; i < g->CantidadFilas(); ++i) g->AlternarMarca(i);
}

// The composition's rows of every account by one statement.
double ComposicionSqlite(const QString& ruta, long long* filas) {
    QElapsedTimer t;
    t.start();
    SQLite::Database db(ruta.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(
        db,
        "SELECT a.Cuenta, p.Nombre, a.Fecha, a.Asiento, a.TComp, a.Monto, a.Monto - a.Pagado FROM "
        "AsiCabeza a JOIN PlanCuentas p ON p.Numero = a.Cuenta WHERE a.Fecha <= '2025-12-31' AND "
        "a.Monto - a.Pagado <> 0 UNION ALL SELECT s.Cuenta, p.Nombre, s.Fecha, s.Asiento, "
        "s.TComp, s.Monto, s.Monto - s.Pagado - s.PagadoOriginal FROM SaldosPend s JOIN "
        "PlanCuentas p ON p.Numero = s.Cuenta WHERE s.Monto - s.Pagado - s.PagadoOriginal <> 0 "
        "ORDER BY 1, 3, 4");
    *filas = 0;
    while (q.executeStep()) ++*filas;
    return Segundos(t);
}

double SumasSqlite(const QStringList& rutas) {
    QElapsedTimer t;
    t.start();
    for (const QString& ruta : rutas) {
        SQLite::Database db(ruta.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(
            db,
            "SELECT r.Cuenta, p.Nombre, sum(CASE WHEN r.Fecha < '2025-01-01' THEN "
            "r.Debe - r.Haber ELSE 0 END), sum(CASE WHEN r.Fecha >= '2025-01-01' "
            "THEN r.Debe ELSE 0 END), sum(CASE WHEN r.Fecha >= '2025-01-01' THEN "
            "r.Haber ELSE 0 END) FROM AsiReng r JOIN PlanCuentas p ON p.Numero = "
            "r.Cuenta WHERE p.TipoCuenta IN ('2', '3', '4', '9') GROUP BY r.Cuenta");
        while (q.executeStep()) {
        }
    }
    return Segundos(t);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    QCommandLineOption carpeta(QStringLiteral("carpeta"), QStringLiteral("Working folder."),
                               QStringLiteral("DIR"));
    QCommandLineOption asientos(QStringLiteral("asientos"),
                                QStringLiteral("Entries of each year, 5 lines each (200000)."),
                                QStringLiteral("N"), QStringLiteral("200000"));
    QCommandLineOption vueltas(QStringLiteral("vueltas"),
                               QStringLiteral("Rounds of the measurements (default 3)."),
                               QStringLiteral("N"), QStringLiteral("3"));
    p.addOptions({carpeta, asientos, vueltas});
    p.process(app);

    EntornoBench entorno;
    const QString raiz = PrepararEntornoBench(p.value(carpeta), entorno);
    gNombreEmpresa = QStringLiteral("Bench S.A.");
    gNombreEjercicio = QStringLiteral("2025");
    gFechaInicioEjercicio = QDate(2025, 1, 1);
    gFechaFinEjercicio = QDate(2025, 12, 31);
    const int total = std::max(1, p.value(asientos).toInt());
    const QStringList empresas = {QStringLiteral("Bench S.A."), QStringLiteral("Segunda S.A.")};
    int salida = 0;
    try {
        QDir().mkpath(QDir(gCarpetaPrograma).filePath(kCarpetaReports));
        QDir().mkpath(QDir(gCarpetaPrograma).filePath(kCarpetaTemporal));
        QString error;
        if (CopiarPlantillas(QStringLiteral(TALLYRA_CARPETA_REPORTS),
                             QDir(gCarpetaPrograma).filePath(kCarpetaReports), &error) < 0)
            throw ErrorOperacion(0, error);
        // Two companies with a large year each (the second a copy of the first).
        QStringList rutas;
        for (const QString& e : empresas) {
            const QString dir = QDir(gRutaServidor).filePath(kCarpetaSociedad + "/" + e + "/2025");
            QDir().mkpath(dir);
            rutas << QDir(dir).filePath(QStringLiteral("2025") + kExtensionBase);
        }
        const QString marca = rutas[0] + QStringLiteral(".%1.ok").arg(total);
        if (!QFile::exists(marca)) {
            for (const QString& r : rutas) QFile::remove(r);
            CrearBaseEmpresa(rutas[0], kClaveBench);
            {
                auto db = BaseDatos::Abrir(rutas[0], kClaveBench);
                OpcionesGenerador o;
                o.asientos = total;
                o.cuentasCorrientes = true;
                QElapsedTimer t;
                t.start();
                GenerarEjercicio(*db, o);
                db->Ejecutar(
                    QStringLiteral("UPDATE Parametros SET EjerFecha1 = '2025-01-01', "
                                   "EjerFecha2 = '2025-12-31'"));
                Salida(QStringLiteral("Generado: %1 asientos y %2 facturas en %3")
                           .arg(o.asientos)
                           .arg(o.facturas)
                           .arg(S(Segundos(t))));
            }
            QFile::copy(rutas[0], rutas[1]);
            QFile(marca).open(QIODevice::WriteOnly);
        }
        const QString rutasBase = QDir(gRutaServidor).filePath(kArchivoRutas);
        QFile::remove(rutasBase);
        CrearBaseRutaEn(rutasBase, kClaveBench);
        gDbRutas = BaseDatos::Abrir(rutasBase, kClaveBench);
        for (int i = 0; i < empresas.size(); ++i)
            AgregarRuta(*gDbRutas, i + 1, empresas[i], QStringLiteral("2025"));
        PrepararBaseTemporal();
        AbrirBaseEjercicio(rutas[0]);

        const int n = std::max(1, p.value(vueltas).toInt());
        // The files read once before the rounds, so the first round's figures are not those
        // of a cold disk cache.
        {
            long long filas = 0;
            ComposicionSqlite(rutas[0], &filas);
            SumasSqlite(rutas);
        }
        std::vector<double> comps, compsSql, sumass, sumassSql, unifs;
        for (int v = 1; v <= n; ++v) {
            const double comp = Medir<frmInfCompSaldos>([](frmInfCompSaldos&) {});
            long long filas = 0;
            const double compSql = ComposicionSqlite(rutas[0], &filas);
            comps.push_back(comp);
            compsSql.push_back(compSql);
            const long long escritas =
                gDbEjercicio->Valor(QStringLiteral("SELECT count(*) FROM temporal.INFORME"))
                    .toLongLong();
            Salida(QStringLiteral("Vuelta %1: composición de saldos, primera página %2 (meta 2 s); "
                                  "%3 filas; SQLite %4 (%5 filas), razón %6")
                       .arg(v)
                       .arg(S(comp))
                       .arg(escritas)
                       .arg(S(compSql))
                       .arg(filas)
                       .arg(comp / compSql, 0, 'f', 1));
            const double sumas = Medir<frmInfSumasConsolidado>([](frmInfSumasConsolidado& w) {
                w.medFechaD->setText(QStringLiteral("01/01/2025"));
                w.medFechaH->setText(QStringLiteral("31/12/2025"));
                w.medFechaVencidos->setText(QStringLiteral("30/06/2025"));
                MarcarTodos(w.grdEjer);
            });
            const double sumasSql = SumasSqlite(rutas);
            sumass.push_back(sumas);
            sumassSql.push_back(sumasSql);
            Salida(QStringLiteral("Vuelta %1: sumas y saldos de dos ejercicios, primera página %2 "
                                  "(meta 10 s); SQLite (sumas por cuenta) %3, razón %4")
                       .arg(v)
                       .arg(S(sumas))
                       .arg(S(sumasSql))
                       .arg(sumas / sumasSql, 0, 'f', 1));
            const double unif = Medir<frmInfSaldosUnificados>([](frmInfSaldosUnificados& w) {
                w.medFechaH->setText(QStringLiteral("31/12/2025"));
                w.medFechaVencidos->setText(QStringLiteral("30/06/2025"));
                MarcarTodos(w.grdEjer);
            });
            unifs.push_back(unif);
            Salida(QStringLiteral("Vuelta %1: saldos unificados de dos ejercicios, primera página "
                                  "%2 (meta 5 s); SQLite (sumas por cuenta) %3, razón %4")
                       .arg(v)
                       .arg(S(unif))
                       .arg(S(sumasSql))
                       .arg(unif / sumasSql, 0, 'f', 1));
        }
        Salida(QStringLiteral("Medianas de %1 vueltas:").arg(n));
        bench::InformarComparacion(QStringLiteral("Composición de saldos"),
                                   QStringLiteral("  piso SQLite (una consulta)"), comps, compsSql,
                                   2, 3);
        bench::InformarComparacion(QStringLiteral("Sumas y saldos consolidado"),
                                   QStringLiteral("  piso SQLite (sumas por cuenta)"), sumass,
                                   sumassSql, 10, 3);
        bench::InformarComparacion(QStringLiteral("Saldos unificados"),
                                   QStringLiteral("  piso SQLite (sumas por cuenta)"), unifs,
                                   sumassSql, 5, 3);
        Salida(QStringLiteral("Memoria máxima: %1 MB; %2 (300 MB)")
                   .arg(bench::MemoriaPicoMb(), 0, 'f', 0)
                   .arg(bench::Limite(bench::MemoriaPicoMb() <= 300)));
        if (!entorno.mensajes->textos.isEmpty())
            Salida(QStringLiteral("Mensajes: ") +
                   entorno.mensajes->textos.join(QStringLiteral(" | ")));
    } catch (const ErrorOperacion& e) {
        Salida(QStringLiteral("Error: ") + e.descripcion);
        salida = 1;
    }
    gDbEjercicio.reset();
    gDbRutas.reset();
    gDbTemporal.reset();
    return salida;
}
