// Times the financial movements report and the bank reconciliation's list on a large generated
// year (200,000 entries) with, added here: 20 financial accounts, 50 result centres, 60,000
// current-account collections, payments and transfers, 20,000 cash vouchers with their lines,
// 100,000 allocation rows over both kinds of voucher, and 100,000 journal lines of one bank
// account with due dates.
//   - the financial movements report with every account and centre marked, from "Aceptar" to
//     its first preview page (target 3 s and at most 3 times plain SQLite), beside plain SQLite
//     doing the same selection, grouping and running balances into a table;
//   - the reconciliation window reading the bank account's list of 100,000 lines (target 1 s,
//     median of the rounds), beside plain SQLite reading the same rows, the sums of the
//     adjustment lists and the reconciled total the window shows.
//
//   tallyra-bench-movfinan [--carpeta DIR] [--asientos N] [--vueltas N]
//
// Without --carpeta everything lives in a temporary folder. With --carpeta the year is
// generated there the first time and used again afterwards.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <vector>

#include "base_conciliacion.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "cryReport.h"
#include "frmActuConciliacion.h"
#include "frmInfMovFinan.h"
#include "generador.h"
#include "globales.h"
#include "grilla_marcas.h"
#include "lineas_conciliacion.h"
#include "reintento.h"
#include "rutas.h"

namespace {

using bench::Segundos;

// In bench::Cifra's and CifraMediana's target lists the first number is the limit in seconds and
// the second the limit of the ratio to plain SQLite. The ratio constant serves the report only;
// the list passes its own 3 at the end of main.
constexpr double kObjetivoInformeS = 3.0;
constexpr double kObjetivoRazon = 3.0;
constexpr double kObjetivoListaS = 1.0;
// The generation script and the plain queries of the list spell this account out as '19999', so a
// new number has to be changed there too, or the two sides read different accounts.
const QString kCuentaBanco = QStringLiteral("19999");

// The treasury of the year: accounts, centres, vouchers, allocations and the bank's lines.
void GenerarTesoreria(BaseDatos& db) {
    // One transaction around the whole script, so an error halfway leaves none of the treasury
    // rows behind. Only DefComp is emptied first; the other tables are appended to, so a second
    // run on the same base would add the vouchers and allocations again.
    Transaccion t(db);
    // Disp numbers the cash accounts from 0, so i % count always lands on one of them; it is built
    // before 19999 is inserted, which keeps the bank account out of the vouchers. TOper is i % 3
    // or i % 2 and NumRec is i, so each allocation has to rebuild both from its own i to find its
    // voucher: allocation 60001 gives NumRec 1 and TOper 1. The first 10,000 vouchers of each kind
    // thus get two allocations. Changing a voucher count without the matching modulus would lose
    // allocations in the join.
    db.EjecutarScript(QStringLiteral(R"SQL(
DELETE FROM DefComp;
INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('RC', 'OP', 'TR', 'CO', 'PC');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
INSERT INTO CuentasFin (Numero, Nombre) SELECT printf('F%02d', i), 'Cuenta financiera ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)
INSERT INTO CenCos (Numero, Nombre, IMPUTABLE) SELECT printf('C%03d', i), 'Centro ' || i, 0 FROM n;
CREATE TEMP TABLE Disp AS SELECT row_number() OVER (ORDER BY Numero) - 1 AS k, Numero
  FROM PlanCuentas WHERE TipoCuenta = '1' AND IMPUTABLE = 0;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)
INSERT INTO FonCabeza (Asiento, TOper, NumRec, Fecha, Detalle, cuentadisp, ImpDisp)
  SELECT 0, i % 3, i, date('2025-01-01', '+' || (i % 365) || ' days'),
         'Comprobante de cuenta corriente ' || i,
         (SELECT Numero FROM Disp WHERE k = i % (SELECT count(*) FROM Disp)), 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
INSERT INTO FonContado (TOper, NumRec, Fecha, CuentaDisp)
  SELECT i % 2, i, date('2025-01-01', '+' || (i % 365) || ' days'),
         (SELECT Numero FROM Disp WHERE k = i % (SELECT count(*) FROM Disp)) FROM n;
INSERT INTO FonMovCon (TOper, NumRec, Asiento, Fecha, CuentaDisp, CuentaGto, Detalle, Total)
  SELECT TOper, NumRec, 0, Fecha, CuentaDisp, '', 'Línea de contado ' || NumRec, 0 FROM FonContado;
INSERT INTO FonMovCon (TOper, NumRec, Asiento, Fecha, CuentaDisp, CuentaGto, Detalle, Total)
  SELECT TOper, NumRec, 0, Fecha, CuentaDisp, '', 'Segunda línea', 0 FROM FonContado
  WHERE NumRec % 3 = 0;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70000)
INSERT INTO FonFinan (Origen, Asiento, Fecha, TOper, NumRec, CuentaFin, CenCos, Moneda, Monto,
                      CuentaDisp)
  SELECT 0, 0, c.Fecha, c.TOper, c.NumRec, printf('F%02d', 1 + i % 20),
         printf('C%03d', 1 + (i / 20) % 50), '0',
         (CASE c.TOper WHEN 0 THEN 1 ELSE -1 END) * (1000 + i % 90000) * 100, c.cuentadisp
  FROM n JOIN FonCabeza c ON c.TOper = (1 + (i - 1) % 60000) % 3 AND c.NumRec = 1 + (i - 1) % 60000;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)
INSERT INTO FonFinan (Origen, Asiento, Fecha, TOper, NumRec, CuentaFin, CenCos, Moneda, Monto,
                      CuentaDisp)
  SELECT 1, 0, c.Fecha, c.TOper, c.NumRec, printf('F%02d', 1 + i % 20),
         printf('C%03d', 1 + (i / 7) % 50), '0',
         (CASE c.TOper WHEN 0 THEN 1 ELSE -1 END) * (500 + i % 40000) * 100, c.CuentaDisp
  FROM n JOIN FonContado c ON c.TOper = (1 + (i - 1) % 20000) % 2 AND c.NumRec = 1 + (i - 1) % 20000;
DROP TABLE Disp;
INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES ('19999', 'Banco de la conciliación', 0, '1');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO AsiReng (Asiento, Fecha, FVenc, Cuenta, CuenDesc, Debe, Haber, unidad, Conciliado)
  SELECT 2 + i % 199000, date('2025-01-01', '+' || (i % 365) || ' days'),
         date('2025-01-01', '+' || (i % 365) || ' days'), '19999', 'Movimiento ' || i,
         CASE WHEN i % 2 = 0 THEN (100 + i % 5000) * 10000 ELSE 0 END,
         CASE WHEN i % 2 = 1 THEN (100 + i % 5000) * 10000 ELSE 0 END, i, CASE i % 10 WHEN 7 THEN 2 WHEN 8 THEN 3 ELSE 0 END
  FROM n;
)SQL"));
    t.Confirmar();
}

// The report's selection, grouping and running balances by plain SQLite.
const char* const kInformePlano = R"SQL(
CREATE TABLE m.r AS
WITH recibos AS (
  SELECT TOper, NumRec, Fecha, substr(Detalle, 1, 20) AS Detalle,
         row_number() OVER (PARTITION BY TOper, NumRec ORDER BY CuentaDisp, Fecha, NumRec) AS n
  FROM FonCabeza WHERE Fecha BETWEEN '2025-01-01' AND '2025-12-31'),
contado AS (
  SELECT c.TOper, c.NumRec, c.Fecha,
         (SELECT substr(Detalle, 1, 20) FROM FonMovCon l WHERE l.TOper = c.TOper
          AND l.NumRec = c.NumRec ORDER BY l.rowid LIMIT 1) AS Detalle
  FROM FonContado c WHERE c.Fecha BETWEEN '2025-01-01' AND '2025-12-31'
  AND EXISTS (SELECT 1 FROM FonMovCon l WHERE l.TOper = c.TOper AND l.NumRec = c.NumRec)),
filas AS (
  SELECT f.rowid AS id, f.CuentaFin, f.CenCos, f.Fecha AS FechaFin, f.NumRec, r.Fecha,
         CASE f.TOper WHEN 0 THEN 'C' WHEN 1 THEN 'P' ELSE 'T' END AS TOper, r.Detalle,
         abs(f.Monto) AS Monto
  FROM FonFinan f JOIN recibos r ON r.TOper = f.TOper AND r.NumRec = f.NumRec AND r.n = 1
  WHERE f.Origen = 0 AND f.Fecha BETWEEN '2025-01-01' AND '2025-12-31'
  UNION ALL
  SELECT f.rowid, f.CuentaFin, f.CenCos, f.Fecha, f.NumRec, c.Fecha,
         CASE f.TOper WHEN 0 THEN 'C' ELSE 'P' END, c.Detalle, abs(f.Monto)
  FROM FonFinan f JOIN contado c ON c.TOper = f.TOper AND c.NumRec = f.NumRec
  WHERE f.Origen = 1 AND f.Fecha BETWEEN '2025-01-01' AND '2025-12-31')
SELECT x.CuentaFin, cf.Nombre, x.Fecha, x.TOper, x.NumRec, x.Detalle, x.CenCos, cc.Nombre,
       CASE x.TOper WHEN 'C' THEN x.Monto ELSE 0 END AS Cobro,
       CASE x.TOper WHEN 'C' THEN 0 ELSE x.Monto END AS Pago,
       sum(CASE x.TOper WHEN 'C' THEN x.Monto ELSE -x.Monto END)
         OVER (PARTITION BY x.CuentaFin, x.CenCos ORDER BY x.FechaFin, x.NumRec, x.id) AS Saldo
FROM filas x JOIN CuentasFin cf ON cf.Numero = x.CuentaFin JOIN CenCos cc ON cc.Numero = x.CenCos
ORDER BY x.CuentaFin, x.CenCos, x.FechaFin, x.NumRec, x.id
)SQL";

}  // namespace

// Returns 0 only when every report was shown, both measurements meet their targets, the row counts
// of both sides agree and nothing was thrown.
int main(int argc, char** argv) {
    ProgramaAnio programa(argc, argv, 5);
    FijarEjercicioBench();
    OpcionesGenerador o = programa.Generador();
    // The year carries treasury rows that other benches do not expect, hence a name of its own.
    const QString ruta = RutaAnioBench(programa.raiz, QStringLiteral("MovFinan"), o.asientos);
    int salida = 0;
    try {
        // The treasury goes in as part of preparing the year, and its seconds are added to the
        // generator's, so the time reported covers both.
        PrepararAnioInformes(ruta, o, [&](BaseDatos& db, double segundos) {
            const double tesoreria = bench::Medir([&] { GenerarTesoreria(db); });
            InformarGenerado(DetalleGenerado(o), segundos + tesoreria, ruta);
        });
        AbrirAnioBench(ruta);
        // RutaBaseConciliacion needs this folder further down to locate the file with the
        // adjustment lists.
        gCarpetaEjercicio = QFileInfo(ruta).absolutePath();
        BaseDatos& db = *gDbEjercicio;
        // The sizes are counted in the tables and not taken from the constants of the script, so a
        // year used again is described by what it really holds.
        Salida(QStringLiteral("Año: %1 asientos, %2 comprobantes de cuenta corriente, %3 de "
                              "contado, %4 imputaciones, %5 cuentas financieras, %6 centros, %7 "
                              "líneas de la cuenta %8")
                   .arg(db.Valor("SELECT count(*) FROM AsiCabeza").toLongLong())
                   .arg(db.Valor("SELECT count(*) FROM FonCabeza").toLongLong())
                   .arg(db.Valor("SELECT count(*) FROM FonContado").toLongLong())
                   .arg(db.Valor("SELECT count(*) FROM FonFinan").toLongLong())
                   .arg(db.Valor("SELECT count(*) FROM CuentasFin").toLongLong())
                   .arg(db.Valor("SELECT count(*) FROM CenCos").toLongLong())
                   .arg(db.Valor("SELECT count(*) FROM AsiReng WHERE Cuenta = ?", {kCuentaBanco})
                            .toLongLong())
                   .arg(kCuentaBanco));

        // Plain SQLite works through a connection of its own, opened once for all rounds. Its
        // result table goes to the attached in-memory database, so the floor of the report writes
        // no result rows to the year's file.
        auto conexion = bench::ConexionPlana(ruta, true);
        SQLite::Database& plano = *conexion;
        plano.exec("ATTACH DATABASE ':memory:' AS m");
        const int n = programa.Vueltas();
        bench::Pareja informe, lista;
        // These are overwritten in every round; the figures and the final comparison use those of
        // the last one.
        long long filasInforme = 0, filasPlano = 0, lineas = 0, lineasPlanas = 0, conciliado = 0;
        std::string nombreBanco;
        for (int v = 1; v <= n; ++v) {
            // The report, everything marked.
            {
                // The block destroys the window before the plain query starts, so the two sides do
                // not overlap.
                frmInfMovFinan ventana;
                ventana.show();
                // The marks are written straight into the temporary tables and not through the
                // grids, so both grids must be loaded again afterwards. Pending events are handled
                // before the clock starts, which keeps that repainting out of the measured time.
                db.Ejecutar("UPDATE temporal.FinTmp SET Marca = 'X'");
                db.Ejecutar("UPDATE temporal.CenTmp SET Marca = 'X'");
                ventana.grdCuentasFin->Cargar();
                ventana.grdCentros->Cargar();
                QCoreApplication::processEvents();
                QElapsedTimer t;
                t.start();
                const bool mostrado = ventana.Aceptar();
                const double nuestro = Segundos(t);
                // Counted after the time has been taken and while the window is still open.
                filasInforme = db.Valor("SELECT count(*) FROM temporal.Informe").toLongLong();
                ventana.close();
                // The preview is closed and its events handled here, so the next measurement does
                // not start with it still on screen.
                ControlInforme().CerrarVistas();
                QCoreApplication::processEvents();
                if (!mostrado) salida = 1;
                informe.nuestro.push_back(nuestro);
            }
            {
                // CREATE TABLE fails if the previous round's table is still there; dropping it
                // before the clock starts keeps that cost out of the floor.
                plano.exec("DROP TABLE IF EXISTS m.r");
                QElapsedTimer t;
                t.start();
                // Keeping n = 1 leaves one voucher per TOper and NumRec, so an allocation cannot
                // come out twice. Amounts are stored negative for payments and transfers, hence
                // the abs; the sign is then put back by type. The balance restarts for each
                // account and centre pair: a collection of 100 followed by a payment of 30 gives
                // 100 and then 70.
                plano.exec(kInformePlano);
                informe.plano.push_back(Segundos(t));
                filasPlano = plano.execAndGet("SELECT count(*) FROM m.r").getInt64();
            }
            // The reconciliation list of the bank account (its parameters are kept).
            {
                frmActuConciliacion ventana;
                // The account and dates must be in place before the load. The window is built
                // outside the timed stretch and is never shown, so only the reading of the list is
                // measured.
                ventana.txtFields[0]->setText(kCuentaBanco);
                ventana.med[0]->setText(QStringLiteral("01/01/2025"));
                ventana.med[1]->setText(QStringLiteral("31/12/2025"));
                QElapsedTimer t;
                t.start();
                ventana.CargarMovimientosConciliacion();
                lista.nuestro.push_back(Segundos(t));
                lineas = ventana.Lineas()->rowCount();
            }
            {
                QElapsedTimer t;
                t.start();
                // The lines generated for this account use entries 3 to 100002, due dates within
                // 2025 and states 0, 2 and 3, so all 100,000 pass these conditions.
                SQLite::Statement q(
                    plano,
                    "SELECT rowid, Asiento, Cuenta, FVenc, unidad, CuenDesc, Debe, Haber, "
                    "Conciliado FROM AsiReng WHERE Cuenta = '19999' AND FVenc <= '2025-12-31' "
                    "AND Conciliado <> 1 AND Asiento <> 1 ORDER BY FVenc, Asiento, rowid");
                // The fields own their text, so the floor includes copying every row out of SQLite
                // and not just stepping over it.
                struct Fila {
                    long long rowid, asiento;
                    std::string cuenta, fvenc, desc;
                    double unidad;
                    long long debe, haber;
                    int estado;
                };
                std::vector<Fila> filas;
                // The braces fill the fields in the order they are declared, which is why column
                // 5, the description, comes before column 4, the units.
                while (q.executeStep())
                    filas.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(),
                                     q.getColumn(2).getString(), q.getColumn(3).getString(),
                                     q.getColumn(5).getString(), q.getColumn(4).getDouble(),
                                     q.getColumn(6).getInt64(), q.getColumn(7).getInt64(),
                                     q.getColumn(8).getInt()});
                // The account's name, the sums of the five adjustment lists (the
                // reconciliation file) and the reconciled total, as the window shows them.
                const std::string nombre =
                    plano.execAndGet("SELECT Nombre FROM PlanCuentas WHERE Numero = '19999'")
                        .getString();
                // Opened again in each round within the timed stretch, so the floor also pays for
                // opening this file. If one of the five tables is absent, preparing the statement
                // throws and the bench ends in the catch below.
                auto ajustes = bench::ConexionPlana(RutaBaseConciliacion(gCarpetaEjercicio));
                SQLite::Statement sumas(
                    *ajustes,
                    "SELECT (SELECT coalesce(sum(Importe), 0) FROM \"Impuesto al cheque\"), "
                    "(SELECT coalesce(sum(Importe), 0) FROM \"IVA\"), (SELECT "
                    "coalesce(sum(Importe), 0) FROM \"Gastos bancarios\"), (SELECT "
                    "coalesce(sum(Importe), 0) FROM \"Creditos\"), (SELECT "
                    "coalesce(sum(Importe), 0) FROM \"Debitos\")");
                long long ajuste = 0;
                // Column 3, Creditos, is subtracted and the other four are added: sums of 100, 21,
                // 50, 30 and 10 give 100 + 21 + 50 - 30 + 10 = 151. An empty list counts as 0
                // through the coalesce.
                if (sumas.executeStep())
                    for (int i = 0; i < 5; ++i)
                        ajuste += (i == 3 ? -1 : 1) * sumas.getColumn(i).getInt64();
                SQLite::Statement total(
                    plano,
                    "SELECT coalesce(sum(Debe), 0) - coalesce(sum(Haber), 0) FROM AsiReng WHERE "
                    "Cuenta = '19999' AND FVenc <= '2025-12-31' AND Conciliado = 1 AND Asiento "
                    "<> 1");
                // An aggregate without GROUP BY always yields one row, so the result needs no
                // check. None of the generated lines has state 1, so they add nothing here and the
                // total comes from the adjustments.
                total.executeStep();
                conciliado = total.getColumn(0).getInt64() + ajuste;
                nombreBanco = nombre;
                // Taken last, so that the name, the adjustments and the total are part of the
                // floor along with the lines.
                lista.plano.push_back(Segundos(t));
                lineasPlanas = static_cast<long long>(filas.size());
            }
        }
        // Both verdicts are stored before they are tested, so the list's figure is printed even
        // when the report misses its target.
        const bool informeDentro = bench::Cifra(
            QStringLiteral("Movimientos financieros, todo marcado, a la primera página (%1 filas)")
                .arg(filasInforme),
            informe.MejorNuestra(), QStringLiteral("SQLite solo (%1 filas)").arg(filasPlano),
            informe.MejorPlana(), {kObjetivoInformeS, kObjetivoRazon});
        const bool listaDentro = lista.CifraMediana(
            QStringLiteral("Lista de la conciliación (%1 líneas), mediana de %2 vueltas")
                .arg(lineas)
                .arg(lista.nuestro.size()),
            QStringLiteral("SQLite (%1 líneas, sumas de los ajustes y total conciliado de %2)")
                .arg(lineasPlanas)
                .arg(QString::fromStdString(nombreBanco)),
            {kObjetivoListaS, 3});
        // Amounts are stored as integers in ten-thousandths: 1234500 prints as 123.45.
        Salida(QStringLiteral("Total conciliado con los ajustes, por SQLite: %1")
                   .arg(conciliado / 10000.0, 0, 'f', 2));
        // Times are comparable only if both sides produced the same rows, so a different count
        // fails the run even within the targets. Only the counts are compared, not the contents.
        if (!informeDentro || !listaDentro || filasInforme != filasPlano || lineas != lineasPlanas)
            salida = 1;
    } catch (...) {
        // Any exception from the generation onwards ends up here; the remaining rounds and their
        // figures are skipped.
        Salida(QStringLiteral("Error: ") + ErrorActual().descripcion);
        salida = 1;
    }
    // Reached after success and failure alike. The plain connection belongs to the try block, so
    // it is already closed when the year is closed.
    bench::InformarMensajes(programa.entorno);
    CerrarAnioBench();
    return salida;
}
