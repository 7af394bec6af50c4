// Times the control reports of the entries and the treasury vouchers on a large generated year
// (200,000 entries in all: VAT vouchers with gross-income data, and one entry in ten a
// current-account invoice or receipt with its treasury rows), each beside plain SQLite doing
// the same reading and grouping into a scratch table:
//   - the balance check of every entry to its first preview page (target 3 s);
//   - the VAT, gross-income and account checks and the voucher, automatic-entry and
//     registered-movement listings, each to its work table (target 5 s).
//
//   tallyra-bench-controles [--carpeta DIR] [--asientos N]

#include <SQLiteCpp/Database.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>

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
#include "reporte_plantilla.h"
#include "rutas.h"
#include "ventana_informe.h"

namespace {

double Segundos(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

void Cifra(const QString& que, double nuestro, double plano, double limite) {
    Salida(QStringLiteral("%1: %2 s; SQLite plano %3 s; razón %4; %5 (%6 s)")
               .arg(que)
               .arg(nuestro, 0, 'f', 3)
               .arg(plano, 0, 'f', 3)
               .arg(plano > 0 ? QString::number(nuestro / plano, 'f', 2) : QStringLiteral("-"))
               .arg(nuestro <= limite ? QStringLiteral("dentro del límite")
                                      : QStringLiteral("FUERA DEL LÍMITE"))
               .arg(limite, 0, 'f', 1));
}

SondeoControl Sondeo() {
    return [](const QString&) { return true; };
}

// The same reading as plain SQL into a scratch table of the plain connection.
double Plano(SQLite::Database& plano, const char* sql) {
    QElapsedTimer t;
    t.start();
    plano.exec("DROP TABLE IF EXISTS temp.Plano");
    plano.exec(std::string("CREATE TEMP TABLE Plano AS ") + sql);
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
                                QStringLiteral("Entries of the year in all (default 200000)."),
                                QStringLiteral("N"), QStringLiteral("200000"));
    p.addOptions({carpeta, asientos});
    p.process(app);

    EntornoBench entorno;
    const QString raiz = PrepararEntornoBench(p.value(carpeta), entorno);
    const QString ruta = QDir(raiz).filePath(QStringLiteral("Controles") + kExtensionBase);
    try {
        QDir().mkpath(QDir(gCarpetaPrograma).filePath(kCarpetaReports));
        QString error;
        if (CopiarPlantillas(QStringLiteral(TALLYRA_CARPETA_REPORTS),
                             QDir(gCarpetaPrograma).filePath(kCarpetaReports), &error) < 0)
            throw ErrorOperacion(0, error);
        if (!QFile::exists(ruta)) {
            CrearBaseEmpresa(ruta, kClaveBench);
            auto db = BaseDatos::Abrir(ruta, kClaveBench);
            // The current-account vouchers are entries too: they take their share of the total,
            // half invoices and half receipts, three applications to a receipt.
            const int total = std::max(20, p.value(asientos).toInt());
            OpcionesGenerador o;
            o.facturas = total / 20;
            o.recibos = total / 20;
            o.aplicaciones = 3 * o.recibos;
            o.asientos = total - o.facturas - o.recibos;
            o.comprobantesIva = true;
            o.ingresosBrutos = true;
            o.cuentasCorrientes = true;
            o.recibosCtaCte = true;
            QElapsedTimer t;
            t.start();
            GenerarEjercicio(*db, o);  // with the gross-income and current-account data
            Salida(QStringLiteral("Ejercicio generado en %1 s").arg(Segundos(t), 0, 'f', 1));
        }
        PrepararBaseTemporal();
        AbrirBaseEjercicio(ruta);
    } catch (...) {
        Salida(QStringLiteral("No se pudo preparar el ejercicio: ") + ErrorActual().descripcion);
        return 1;
    }
    BaseDatos& db = *gDbEjercicio;
    gNombreEmpresa = QStringLiteral("Bench SA");
    Salida(QStringLiteral("%1 asientos, %2 renglones, %3 recibos")
               .arg(db.Valor(QStringLiteral("SELECT count(*) FROM AsiCabeza")).toLongLong())
               .arg(db.Valor(QStringLiteral("SELECT count(*) FROM AsiReng")).toLongLong())
               .arg(db.Valor(QStringLiteral("SELECT count(*) FROM FonCabeza")).toLongLong()));
    SQLite::Database plano(ruta.toStdString(), SQLite::OPEN_READWRITE, 5000);
    bool bien = true;
    QElapsedTimer t;

    // Balance check to the first preview page.
    const double pBal = Plano(
        plano,
        "SELECT c.Fecha, c.Asiento, c.TComp, c.LComp, c.BComp, c.NComp, c.Detalle, CASE WHEN "
        "t.Asiento IS NULL THEN 'E1' WHEN abs(t.D - t.H) >= 50 THEN 'E2' ELSE 'OK' END AS B FROM "
        "AsiCabeza c LEFT JOIN (SELECT Asiento, Sum(Debe) D, Sum(Haber) H FROM AsiReng GROUP BY "
        "Asiento) t ON t.Asiento = c.Asiento ORDER BY c.Asiento");
    t.start();
    bien &= GenerarControlBalanceo(db, {}, false, OrdenControl::Asiento, Sondeo()) ==
            ResultadoControl::Listo;
    const double sTabla = Segundos(t);
    bien &= ImprimirInforme(kTituloControlBalanceo, kPlantillaControlBalanceo, {},
                            VistaInforme::Normal);
    const double sBal = Segundos(t);
    Salida(QStringLiteral("  (tabla de trabajo en %1 s; SQLite plano %2 s)")
               .arg(sTabla, 0, 'f', 3)
               .arg(pBal, 0, 'f', 3));
    Cifra(QStringLiteral("Balanceo de asientos hasta la primera página"), sBal, pBal, 3.0);
    ReiniciarControlInforme();

    struct Medida {
        QString nombre;
        std::function<ResultadoControl()> correr;
        const char* plano;
    };
    const SeleccionTesoreria todo;
    const TiposTesoreria tipos = LeerTiposTesoreria(db);
    const Medida medidas[] = {
        {QStringLiteral("Control de IVA"),
         [&] { return GenerarControlIva(db, {}, false, OrdenControl::Asiento, Sondeo()); },
         "SELECT c.Asiento, group_concat(r.IVA) FROM AsiCabeza c LEFT JOIN (SELECT Asiento, IVA, "
         "Cuenta FROM AsiReng GROUP BY Asiento, IVA, Cuenta) r ON r.Asiento = c.Asiento GROUP BY "
         "c.Asiento"},
        {QStringLiteral("Control de Ingresos Brutos"),
         [&] {
             return GenerarControlIngresosBrutos(db, {}, false, OrdenControl::Asiento, Sondeo());
         },
         "SELECT c.Asiento, group_concat(r.IB) FROM AsiCabeza c LEFT JOIN (SELECT Asiento, IB, "
         "Cuenta FROM AsiReng GROUP BY Asiento, IB, Cuenta) r ON r.Asiento = c.Asiento GROUP BY "
         "c.Asiento"},
        {QStringLiteral("Control de cuentas"),
         [&] { return GenerarControlCuentas(db, {}, false, OrdenControl::Asiento, Sondeo()); },
         "SELECT c.* FROM AsiCabeza c JOIN TipoComp t ON t.Codigo = c.TComp WHERE trim(t.CtaCte) "
         "<> '' ORDER BY c.Asiento"},
        {QStringLiteral("Control de comprobantes"),
         [&] {
             return GenerarControlComprobantes(db, todo, tipos, false, OrdenControl::Comprobante,
                                               Sondeo());
         },
         "SELECT f.*, a.Asiento FROM FonCabeza f LEFT JOIN AsiCabeza a ON a.Asiento = f.Asiento "
         "ORDER BY f.CuentaDisp, f.Fecha, f.NumRec"},
        {QStringLiteral("Control de asientos automáticos"),
         [&] {
             return GenerarControlAsientosAutomaticos(db, todo, tipos, false,
                                                      OrdenControl::Comprobante, Sondeo());
         },
         // The entries of the automatic types (one pass over the headers), each with its
         // receipt or its cash voucher, in the listing's order.
         "WITH t(Codigo, Contado, TOper) AS MATERIALIZED (SELECT CobroCo, 1, 0 FROM DefComp "
         "UNION ALL SELECT PagoCo, 1, 1 FROM DefComp UNION ALL SELECT Cobro, 0, 0 FROM DefComp "
         "UNION ALL SELECT PAGO, 0, 1 FROM DefComp UNION ALL SELECT Trans, 0, 2 FROM DefComp) "
         "SELECT c.Asiento, substr('CPT', t.TOper + 1, 1) AS TOper, c.Fecha, c.TComp, CASE WHEN "
         "t.Contado THEN CAST(substr(c.Detalle, 1, 6) AS INTEGER) ELSE coalesce(f.NumRec, "
         "c.NComp, -1) END AS NComp, c.Cuenta, CASE WHEN coalesce(k.rowid, f.rowid) IS NULL "
         "THEN 'Error' ELSE 'OK' END AS Obs FROM AsiCabeza c CROSS JOIN t ON t.Codigo = "
         "trim(c.TComp) COLLATE NOCASE LEFT JOIN FonCabeza f ON NOT t.Contado AND f.Asiento = "
         "c.Asiento AND f.TOper = t.TOper AND f.CuentaDest = trim(c.Cuenta) LEFT JOIN "
         "FonContado k ON t.Contado AND k.TOper = t.TOper AND k.NumRec = "
         "CAST(substr(c.Detalle, 1, 6) AS INTEGER) ORDER BY c.TComp, 5, c.Fecha"},
        {QStringLiteral("Movimientos registrados"),
         [&] { return GenerarMovimientosRegistrados(db, todo, tipos, Sondeo()); },
         "SELECT * FROM FonCabeza ORDER BY CuentaDisp, Fecha, NumRec"},
    };
    for (const Medida& m : medidas) {
        const double pm = Plano(plano, m.plano);
        ResultadoControl r = ResultadoControl::Cancelado;
        t.start();
        bien &= ConReintento([&] { r = m.correr(); });
        const double s = Segundos(t);
        bien &= r != ResultadoControl::Cancelado;
        const long long filas =
            db.Valor(QStringLiteral("SELECT count(*) FROM temporal.Informe")).toLongLong();
        Cifra(QStringLiteral("%1 (%2 filas)").arg(m.nombre).arg(filas), s, pm, 5.0);
    }
    Salida(QStringLiteral("Memoria máxima: %1 MB; %2 (300 MB)")
               .arg(bench::MemoriaPicoMb(), 0, 'f', 0)
               .arg(bench::Limite(bench::MemoriaPicoMb() <= 300)));
    return bien ? 0 : 1;
}
