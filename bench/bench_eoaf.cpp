// Times the statement of sources and uses of funds in its three layouts, from "Aceptar" to the
// page shown in the HTML viewer, on a large generated year: 200,000 entries, 100,000
// current-account receipts with two allocations each spread over the funds accounts, 5,000
// transfers and 20,000 cash voucher lines (half of them allocated). Target: each layout <= 2 s.
// In the same run a plain SQLite connection computes the grouped sums the layouts read (the
// allocations by funds account and centre, the opening and closing balances, the unallocated
// vouchers, the transfers); the ratio of the two times is the figure that holds on a noisy
// machine.
//
//   tallyra-bench-eoaf [--carpeta DIR] [--generados N] [--vueltas N]

#include <SQLiteCpp/Database.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "esquema.h"
#include "frmInfEOAF.h"
#include "frmWebReport.h"
#include "generador.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"

namespace {

// Seconds allowed to the best round of each layout. It is a limit on the program's own time, not
// on its ratio to the plain sums.
constexpr double kObjetivoSegundos = 2.0;

// Spreads the receipts over the funds accounts, adds transfers and the cash vouchers.
void CompletarTesoreria(BaseDatos& db) {
    Transaccion t(db);
    // Fondos numbers the funds accounts from 0, so a key modulo their count always lands on a row:
    // with 7 accounts, entry 40 becomes a transfer of 1000040 from account 5 to account 6.
    // FonCabeza is updated before FonFinan because each allocation copies the account of its
    // receipt. The voucher allocations are inserted after that update, which would otherwise look
    // up their account in FonCabeza. Voucher numbers end in 3 and those with NumRec % 20 = 3 are
    // allocated in full, so 23 is allocated for 50023 and 13 stays unallocated.
    db.EjecutarScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS FonContado (TOper INTEGER, NumRec INTEGER, Fecha TEXT, "
        "CuentaDisp TEXT COLLATE NOCASE);"
        "CREATE TABLE IF NOT EXISTS FonMovCon (TOper INTEGER, NumRec INTEGER, Asiento INTEGER, "
        "Fecha TEXT, LComp TEXT, BComp INTEGER, NComp INTEGER, CuentaDisp TEXT COLLATE NOCASE, "
        "CuentaGto TEXT COLLATE NOCASE, Total INTEGER);"
        "CREATE TEMP TABLE Fondos AS SELECT row_number() OVER (ORDER BY Numero) - 1 AS n, Numero "
        "FROM PlanCuentas WHERE TipoCuenta = '1' AND IMPUTABLE = 0;"
        "UPDATE FonCabeza SET cuentadisp = (SELECT Numero FROM Fondos WHERE n = FonCabeza.NumRec "
        "% (SELECT count(*) FROM Fondos));"
        "UPDATE FonFinan SET CuentaDisp = (SELECT cuentadisp FROM FonCabeza c WHERE c.TOper = "
        "FonFinan.TOper AND c.NumRec = FonFinan.NumRec);"
        "INSERT INTO FonCabeza (Asiento, TOper, NumRec, Fecha, cuentadisp, cuentadest, ImpDisp) "
        "SELECT 0, 2, Asiento, Fecha, (SELECT Numero FROM Fondos WHERE n = a.Asiento % (SELECT "
        "count(*) FROM Fondos)), (SELECT Numero FROM Fondos WHERE n = (a.Asiento + 1) % (SELECT "
        "count(*) FROM Fondos)), 1000000 + a.Asiento FROM AsiCabeza a WHERE a.Asiento % 40 = 0;"
        "INSERT INTO FonContado (TOper, NumRec, Fecha, CuentaDisp) SELECT Asiento % 2, Asiento, "
        "Fecha, (SELECT Numero FROM Fondos WHERE n = a.Asiento % (SELECT count(*) FROM Fondos)) "
        "FROM AsiCabeza a WHERE a.Asiento % 10 = 3;"
        "INSERT INTO FonMovCon (TOper, NumRec, Asiento, Fecha, CuentaDisp, CuentaGto, Total) "
        "SELECT TOper, NumRec, NumRec, Fecha, CuentaDisp, '', 50000 + NumRec FROM FonContado;"
        "INSERT INTO FonFinan (Origen, Asiento, Fecha, TOper, NumRec, CenCos, CuentaFin, Monto, "
        "CuentaDisp) SELECT 1, Asiento, Fecha, TOper, NumRec, 'V01', 'F02', Total, CuentaDisp "
        "FROM FonMovCon WHERE NumRec % 20 = 3;"
        "DROP TABLE Fondos;"));
    // Other connections see these rows only after the commit, and the plain connection that main
    // opens later must sum the same data as the window.
    t.Confirmar();
}

// The grouped sums the layouts read, by plain SQLite.
const std::vector<std::string> kSumasPlanas = {
    "SELECT CuentaDisp, CenCos, SUM(Monto) FROM FonFinan WHERE Fecha BETWEEN '2025-01-01' AND "
    "'2025-12-31' GROUP BY CuentaDisp, CenCos",
    "SELECT TOper, CuentaDisp, CuentaFin, Fecha, SUM(Monto) FROM FonFinan WHERE TOper IN (0, 1) "
    "AND Fecha BETWEEN '2025-01-01' AND '2025-12-31' GROUP BY TOper, CuentaDisp, CuentaFin, "
    "Fecha",
    "SELECT Cuenta, SUM(Debe - Haber) FROM AsiReng WHERE Cuenta IN (SELECT Numero FROM "
    "PlanCuentas WHERE TipoCuenta = '1' AND IMPUTABLE = 0) AND Fecha <= '2025-12-31' GROUP BY "
    "Cuenta",
    "SELECT Cuenta, SUM(Debe - Haber) FROM AsiReng WHERE Cuenta IN (SELECT Numero FROM "
    "PlanCuentas WHERE TipoCuenta = '1' AND IMPUTABLE = 0) AND Asiento = 1 GROUP BY Cuenta",
    "SELECT cuentadisp, TOper, SUM(ImpDisp + ImpRet1 + ImpRet2) FROM FonCabeza WHERE TOper IN "
    "(0, 1) AND NumRec * 4 + TOper NOT IN (SELECT NumRec * 4 + TOper FROM FonFinan WHERE Origen "
    "= 0) GROUP BY cuentadisp, TOper",
    "SELECT CuentaDisp, TOper, SUM(Total) FROM FonMovCon WHERE NumRec * 4 + TOper NOT IN "
    "(SELECT NumRec * 4 + TOper FROM FonFinan WHERE Origen = 1) GROUP BY CuentaDisp, TOper",
    "SELECT cuentadest, SUM(ImpDisp) FROM FonCabeza WHERE TOper = 2 GROUP BY cuentadest",
    "SELECT Asiento, SUM(Monto) FROM FonFinan GROUP BY Asiento"};

}  // namespace

// Generates and opens the year, then times the three layouts through a single window and adds up
// the verdict in bien. Exit code 0 means every round showed its page and every figure passed, 2
// means some round or figure did not, and 1 means the preparation failed or an exception ended the
// measurements.
int main(int argc, char** argv) {
    ProgramaAnio programa(argc, argv, 3, {}, QStringLiteral("generados"),
                          QStringLiteral("Runs of each layout"));
    const QString ruta = programa.Archivo(QStringLiteral("Grande") + kExtensionBase);
    OpcionesGenerador o = programa.Generador(1000);
    // CompletarTesoreria reassigns the accounts of receipts and allocations but creates no
    // receipts itself, so they have to come from the generator.
    o.cuentasCorrientes = true;
    o.recibosCtaCte = true;
    if (!PrepararBench([&] {
            GenerarAnioBench(ruta, o, [&](BaseDatos& db, double segundos) {
                // Timed apart and added to the generator's seconds, so the reported time covers
                // the whole preparation.
                const double completar = bench::Medir([&] { CompletarTesoreria(db); });
                // The counts are read after the treasury is completed, so the FonCabeza figure
                // includes the transfers and the FonFinan figure includes the allocated vouchers.
                InformarGenerado(
                    QStringLiteral("%1 asientos, %2 comprobantes de tesorería, %3 imputaciones, "
                                   "%4 renglones de contado, %5 cuentas de disponibilidades")
                        .arg(o.asientos)
                        .arg(
                            db.Valor(QStringLiteral("SELECT count(*) FROM FonCabeza")).toLongLong())
                        .arg(db.Valor(QStringLiteral("SELECT count(*) FROM FonFinan")).toLongLong())
                        .arg(
                            db.Valor(QStringLiteral("SELECT count(*) FROM FonMovCon")).toLongLong())
                        .arg(db.Valor(QStringLiteral("SELECT count(*) FROM PlanCuentas WHERE "
                                                     "TipoCuenta = '1' AND IMPUTABLE = 0"))
                                 .toLongLong()),
                    segundos + completar, ruta);
            });
            AbrirAnioBench(ruta);
            // The fiscal year takes its limits from the options the data was generated with, so
            // the two cannot drift apart.
            FijarEjercicioBench(o.inicio, o.fin);
            gNombreEmpresa = QStringLiteral("Empresa Grande S.A.");
        }))
        return 1;

    auto plano = bench::ConexionPlana(ruta);
    const int n = programa.Vueltas();
    bool bien = true;
    try {
        // One window serves every layout and round, so building it is not part of any measured
        // time.
        frmInfEOAF v;
        // These dates must cover the same range as the literals in kSumasPlanas, or the two sides
        // would add up different rows and their ratio would mean nothing.
        v.medFechaD->setText(QStringLiteral("01/01/2025"));
        v.medFechaH->setText(QStringLiteral("31/12/2025"));
        // In the order of the optTipo buttons: index 0 is the layout reported as EOAF1.htm.
        const char* const nombres[] = {"Por centro de resultados", "Por cuenta financiera",
                                       "Por centro y cuenta financiera"};
        for (int tipo = 0; tipo < 3; ++tipo) {
            v.optTipo[static_cast<size_t>(tipo)]->setChecked(true);
            // Rounds alternate the layout and the plain sums; the best of each.
            double mejor = 1e9;
            // Both starting values lie far above any real round, so the first measurement replaces
            // them. With rounds of 1.9, 1.6 and 1.7 seconds the figure kept is 1.6, the one least
            // disturbed by other work on the machine.
            double plana = 1e9;
            for (int i = 0; i < n; ++i) {
                plana =
                    std::min(plana, bench::Medir([&] { bench::LeerFilas(*plano, kSumasPlanas); }));
                bool mostrada = false;
                // Only Aceptar and the events it leaves pending are timed. Without processEvents
                // the painting of the page could fall outside the measurement.
                mejor = std::min(mejor, bench::Medir([&] {
                                     mostrada = v.Aceptar();
                                     QApplication::processEvents();
                                 }));
                // A round that shows no page may end very quickly and become the best time, so one
                // such round is enough to fail the run.
                bien = bien && mostrada;
                // Closed outside the timed part, so that viewers do not pile up and weigh on later
                // rounds.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<frmWebReport*>(w)) w->close();
            }
            // The &= evaluates Cifra even when bien is already false, so every layout still gets
            // its line; a short-circuit && would skip the call after the first failure. The size
            // is that of the page left by the last round, not necessarily the fastest, in whole KB
            // rounded down.
            bien &= bench::Cifra(QStringLiteral("%1 (EOAF%2.htm, %3 KB), de \"Aceptar\" a la "
                                                "página")
                                     .arg(QString::fromLatin1(nombres[tipo]))
                                     .arg(tipo + 1)
                                     .arg(QFileInfo(v.UltimaPagina()).size() / 1024),
                                 mejor, QStringLiteral("sumas agrupadas con SQLite solo"), plana,
                                 {kObjetivoSegundos});
        }
    } catch (...) {
        Salida(QStringLiteral("Error: ") + ErrorActual().descripcion);
        return 1;
    }
    bench::InformarMensajes(programa.entorno);
    Salida(bien ? QStringLiteral("Resultado: dentro del objetivo")
                : QStringLiteral("Resultado: FUERA DEL OBJETIVO"));
    // The window belongs to the try block and is already destroyed here, so it does not outlive
    // the open year.
    CerrarAnioBench();
    return bien ? 0 : 2;
}
