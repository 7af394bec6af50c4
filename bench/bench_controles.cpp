// Times the control reports of the entries and the treasury vouchers on a large generated year
// (about 200,000 entries in all: VAT vouchers with gross-income data, one entry in ten a
// current-account invoice or receipt with its treasury rows, and the lines of a cash voucher
// per 40 entries, 1 to 5 lines each), each beside plain SQLite doing the same reading and
// grouping into a scratch table:
//   - the balance check of every entry to its first preview page (target 3 s);
//   - the VAT, gross-income and account checks and the voucher, automatic-entry and
//     registered-movement listings, each to its work table (target 5 s); the voucher and
//     registered-movement listings also for the cash box alone (the disposal account of the
//     cash vouchers, none of the receipts').
//
//   tallyra-bench-controles [--carpeta DIR] [--asientos N]
//
// Without --carpeta everything lives in a temporary folder. With --carpeta the year is
// generated there the first time ("ControlesTesoreria<N>.db", its name carrying its size) and
// used again afterwards.

#include <SQLiteCpp/Database.h>
#include <QFile>
#include <functional>
#include <string>
#include <vector>

#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "control_tesoreria.h"
#include "cryReport.h"
#include "esquema.h"
#include "fin_ejercicio.h"
#include "generador.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"
#include "ventana_informe.h"

namespace {

using bench::Segundos;

SondeoControl Sondeo() {
    return [](const QString&) { return true; };
}

// The plain reads of the treasury listings, in their order; with `deCaja` only the rows of
// disposal account ?1 (bound), as an account range of one account selects them.
std::string DeCaja(bool deCaja, const char* columna, const char* enlace) {
    return deCaja ? std::string(enlace) + columna + " >= ?1 AND " + columna + " <= ?1" : "";
}
// The receipts, with their entries or alone.
std::string Recibos(bool deCaja, bool conAsiento) {
    return std::string(conAsiento ? "SELECT f.*, a.Asiento FROM FonCabeza f LEFT JOIN AsiCabeza "
                                    "a ON a.Asiento = f.Asiento"
                                  : "SELECT f.* FROM FonCabeza f") +
           DeCaja(deCaja, "f.CuentaDisp", " WHERE ") + " ORDER BY f.CuentaDisp, f.Fecha, f.NumRec";
}
// Every cash voucher with its lines of the account and whether each line's entry exists.
std::string ContadoConLineas(bool deCaja) {
    return "SELECT k.Fecha, k.TOper, k.NumRec, m.CuentaDisp, m.CuentaGto, m.Total, m.Asiento, "
           "a.Asiento IS NOT NULL FROM FonContado k LEFT JOIN FonMovCon m ON m.TOper = k.TOper "
           "AND m.NumRec = k.NumRec" +
           DeCaja(deCaja, "m.CuentaDisp", " AND ") +
           " LEFT JOIN AsiCabeza a ON a.Asiento = m.Asiento" +
           DeCaja(deCaja, "k.CuentaDisp", " WHERE ") +
           " ORDER BY k.Fecha, k.NumRec, k.CuentaDisp, k.rowid, m.rowid";
}
// Every cash voucher with its first line.
std::string ContadoConPrimeraLinea(bool deCaja) {
    return "SELECT k.Fecha, k.TOper, k.NumRec, m.CuentaDisp, m.CuentaGto, m.Total FROM "
           "FonContado k JOIN FonMovCon m ON m.rowid = (SELECT min(rowid) FROM FonMovCon WHERE "
           "TOper = k.TOper AND NumRec = k.NumRec)" +
           DeCaja(deCaja, "k.CuentaDisp", " WHERE ") +
           " ORDER BY k.Fecha, k.NumRec, k.CuentaDisp, k.rowid";
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption asientos = OpcionGenerados(QStringLiteral("asientos"));
    ProgramaBench programa(argc, argv, {asientos});
    // The current-account vouchers are entries too: they take their share of the total, half
    // invoices and half receipts, three applications to a receipt; so do the cash vouchers'
    // lines (three to a voucher on average).
    const int total = programa.Numero(asientos, 20);
    OpcionesGenerador o;
    o.facturas = total / 20;
    o.recibos = total / 20;
    o.aplicaciones = 3 * o.recibos;
    o.comprobantesContado = total / 40;
    o.asientos = total - o.facturas - o.recibos - 3 * o.comprobantesContado;
    o.comprobantesIva = true;
    o.ingresosBrutos = true;
    o.cuentasCorrientes = true;
    o.recibosCtaCte = true;
    const QString ruta = RutaAnioBench(programa.raiz, QStringLiteral("ControlesTesoreria"), total);
    if (!PrepararBench([&] {
            PrepararAnioInformes(ruta, o, [&](BaseDatos&, double segundos) {
                InformarGenerado(QStringLiteral("unos %1 asientos en total (%2 facturas y %3 "
                                                "recibos de cuenta corriente, %4 comprobantes "
                                                "de contado)")
                                     .arg(total)
                                     .arg(o.facturas)
                                     .arg(o.recibos)
                                     .arg(o.comprobantesContado),
                                 segundos, ruta);
            });
            AbrirAnioBench(ruta);
        }))
        return 1;
    BaseDatos& db = *gDbEjercicio;
    gNombreEmpresa = QStringLiteral("Bench SA");
    return CorrerBench(programa.entorno, [&] {
        bool bien = true;
        auto contar = [&](const char* tabla) {
            return db.Valor(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabla)))
                .toLongLong();
        };
        Salida(QStringLiteral("%1 asientos, %2 renglones, %3 recibos, %4 comprobantes de contado "
                              "con %5 imputaciones")
                   .arg(contar("AsiCabeza"))
                   .arg(contar("AsiReng"))
                   .arg(contar("FonCabeza"))
                   .arg(contar("FonContado"))
                   .arg(contar("FonMovCon")));
        auto plano = bench::ConexionPlana(ruta, true);
        // The same reading as plain SQL into a scratch table of the plain connection, one
        // statement after another.
        auto medirPlano = [&](const std::vector<std::string>& sqls,
                              const std::vector<std::string>& valores = {}) {
            return bench::Medir([&] {
                for (const std::string& sql : sqls) bench::CopiarFilas(*plano, sql, valores);
            });
        };
        const QString piso = QStringLiteral("SQLite plano");
        QElapsedTimer t;

        // Balance check to the first preview page.
        const double pBal = medirPlano(
            {"SELECT c.Fecha, c.Asiento, c.TComp, c.LComp, c.BComp, c.NComp, c.Detalle, CASE WHEN "
            "t.Asiento IS NULL THEN 'E1' WHEN abs(t.D - t.H) >= 50 THEN 'E2' ELSE 'OK' END AS B "
            "FROM AsiCabeza c LEFT JOIN (SELECT Asiento, Sum(Debe) D, Sum(Haber) H FROM AsiReng "
            "GROUP BY Asiento) t ON t.Asiento = c.Asiento ORDER BY c.Asiento"});
        t.start();
        bien &= GenerarControlBalanceo(db, {}, false, OrdenControl::Asiento, Sondeo()) ==
                ResultadoControl::Listo;
        const double sTabla = Segundos(t);
        bien &= ImprimirInforme(kTituloControlBalanceo, kPlantillaControlBalanceo, {},
                                VistaInforme::Normal);
        const double sBal = Segundos(t);
        bench::Cifra(QStringLiteral("  Balanceo de asientos, tabla de trabajo"), sTabla, piso,
                     pBal);
        bench::Cifra(QStringLiteral("Balanceo de asientos hasta la primera página"), sBal, piso,
                     pBal, {3.0});
        ReiniciarControlInforme();
        // As the report windows do once a run is over (not timed): the work tables the run set
        // aside are dropped, so that the next run does not pay for them.
        DescartarTablasApartadas(db);
        struct Medida {
            QString nombre;
            std::function<ResultadoControl()> correr;
            std::vector<std::string> plano;
            std::vector<std::string> valores = {};
        };
        const SeleccionTesoreria todo;
        // The cash box alone: the vouchers and lines of the cash vouchers' disposal account.
        SeleccionTesoreria caja;
        caja.cuentaD = caja.cuentaH =
            db.Valor(QStringLiteral("SELECT CuentaDisp FROM FonContado LIMIT 1")).toString();
        const std::vector<std::string> valoresCaja{caja.cuentaD.toStdString()};
        const TiposTesoreria tipos = LeerTiposTesoreria(db);
        const Medida medidas[] = {
            {QStringLiteral("Control de IVA"),
             [&] { return GenerarControlIva(db, {}, false, OrdenControl::Asiento, Sondeo()); },
             {"SELECT c.Asiento, group_concat(r.IVA) FROM AsiCabeza c LEFT JOIN (SELECT Asiento, "
              "IVA, Cuenta FROM AsiReng GROUP BY Asiento, IVA, Cuenta) r ON r.Asiento = c.Asiento "
              "GROUP BY c.Asiento"}},
            {QStringLiteral("Control de Ingresos Brutos"),
             [&] {
                 return GenerarControlIngresosBrutos(db, {}, false, OrdenControl::Asiento,
                                                     Sondeo());
             },
             {"SELECT c.Asiento, group_concat(r.IB) FROM AsiCabeza c LEFT JOIN (SELECT Asiento, "
              "IB, Cuenta FROM AsiReng GROUP BY Asiento, IB, Cuenta) r ON r.Asiento = c.Asiento "
              "GROUP BY c.Asiento"}},
            {QStringLiteral("Control de cuentas"),
             [&] { return GenerarControlCuentas(db, {}, false, OrdenControl::Asiento, Sondeo()); },
             {"SELECT c.* FROM AsiCabeza c JOIN TipoComp t ON t.Codigo = c.TComp WHERE "
              "trim(t.CtaCte) <> '' ORDER BY c.Asiento"}},
            {QStringLiteral("Control de comprobantes"),
             [&] {
                 return GenerarControlComprobantes(db, todo, tipos, false,
                                                   OrdenControl::Comprobante, Sondeo());
             },
             // The receipts with their entries, then every cash voucher with its lines and
             // whether each line's entry exists, in the listing's order.
             {Recibos(false, true), ContadoConLineas(false)}},
            {QStringLiteral("Control de comprobantes de la caja"),
             [&] {
                 return GenerarControlComprobantes(db, caja, tipos, false,
                                                   OrdenControl::Comprobante, Sondeo());
             },
             {Recibos(true, true), ContadoConLineas(true)},
             valoresCaja},
            {QStringLiteral("Control de asientos automáticos"),
             [&] {
                 return GenerarControlAsientosAutomaticos(db, todo, tipos, false,
                                                          OrdenControl::Comprobante, Sondeo());
             },
             // The entries of the automatic types (one pass over the headers), each with its
             // receipt or its cash voucher, in the listing's order.
             {"WITH t(Codigo, Contado, TOper) AS MATERIALIZED (SELECT CobroCo, 1, 0 FROM DefComp "
             "UNION ALL SELECT PagoCo, 1, 1 FROM DefComp UNION ALL SELECT Cobro, 0, 0 FROM DefComp "
             "UNION ALL SELECT PAGO, 0, 1 FROM DefComp UNION ALL SELECT Trans, 0, 2 FROM DefComp) "
             "SELECT c.Asiento, substr('CPT', t.TOper + 1, 1) AS TOper, c.Fecha, c.TComp, CASE "
             "WHEN "
             "t.Contado THEN CAST(substr(c.Detalle, 1, 6) AS INTEGER) ELSE coalesce(f.NumRec, "
             "c.NComp, -1) END AS NComp, c.Cuenta, CASE WHEN coalesce(k.rowid, f.rowid) IS NULL "
             "THEN 'Error' ELSE 'OK' END AS Obs FROM AsiCabeza c CROSS JOIN t ON t.Codigo = "
             "trim(c.TComp) COLLATE NOCASE LEFT JOIN FonCabeza f ON NOT t.Contado AND f.Asiento = "
             "c.Asiento AND f.TOper = t.TOper AND f.CuentaDest = trim(c.Cuenta) LEFT JOIN "
             "FonContado k ON t.Contado AND k.TOper = t.TOper AND k.NumRec = "
             "CAST(substr(c.Detalle, 1, 6) AS INTEGER) ORDER BY c.TComp, 5, c.Fecha"}},
            {QStringLiteral("Movimientos registrados"),
             [&] { return GenerarMovimientosRegistrados(db, todo, tipos, Sondeo()); },
             // The receipts, then every cash voucher with its first line.
             {Recibos(false, false), ContadoConPrimeraLinea(false)}},
            {QStringLiteral("Movimientos registrados de la caja"),
             [&] { return GenerarMovimientosRegistrados(db, caja, tipos, Sondeo()); },
             {Recibos(true, false), ContadoConPrimeraLinea(true)},
             valoresCaja},
        };
        for (const Medida& m : medidas) {
            const double pm = medirPlano(m.plano, m.valores);
            ResultadoControl r = ResultadoControl::Cancelado;
            t.start();
            bien &= ConReintento([&] { r = m.correr(); });
            const double s = Segundos(t);
            bien &= r != ResultadoControl::Cancelado;
            const long long filas =
                db.Valor(QStringLiteral("SELECT count(*) FROM temporal.Informe")).toLongLong();
            bench::Cifra(QStringLiteral("%1 (%2 filas)").arg(m.nombre).arg(filas), s, piso, pm,
                         {5.0});
            DescartarTablasApartadas(db);
        }
        bench::InformarMemoria();
        return bien ? 0 : 1;
    });
}
