// Times the save of cash collections (F2: the lines read from the window's work table and
// checked, then one write transaction posting each of the 5 lines as an entry of its own with
// its FonMovCon and occasional-party rows, the header, the counters, and the lines written back
// to the work table with their entries) for 2,000 vouchers saved one after another into a large
// generated year, and prints vouchers per second (target >= 40). Two lines of every voucher
// carry no document, so they share the duplicate test's key with every such line saved before.
// In the same run, interleaved in rounds, a plain SQLite loop does the same work on its own
// connection (prepared statements): in one write transaction it reads the voucher's lines and
// its allocations from a work table in a scratch database attached as the program attaches its
// own (journal in memory, no sync), writes the same rows and each line's entry and total back,
// and commits durably; filling its work table before each voucher is timed apart and
// taken off, as the program's lines are typed before F2. The ratio of the two rates, each the
// median of at least 5 alternating rounds, is the figure that holds on a noisy machine (target
// >= 0.9). The plain loop writes payments, so that its numbers never meet the collections the
// program saves.
//
//   tallyra-bench-contado [--carpeta DIR] [--comprobantes N] [--generados N] [--vueltas N]

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "contado.h"
#include "editor_contado.h"
#include "esquema.h"
#include "formato.h"
#include "generador.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"

namespace {

// --comprobantes N vouchers saved as workstation PUESTO01 into Contado.db.
const Grabacion kGrabacion{"comprobantes", "Vouchers saved (default 2000).", 2000, "PUESTO01",
                           "Contado"};

constexpr double kObjetivoPorSegundo = 40.0;
constexpr double kObjetivoRazon = 0.9;
constexpr int kLineas = 5;

}  // namespace

int main(int argc, char** argv) {
    ProgramaGrabacion programa(argc, argv, kGrabacion);
    FijarEjercicioBench();
    if (!programa.PrepararAnio([&](BaseDatos& db, double segundos) {
            db.Ejecutar(QStringLiteral(
                "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
                "('C1101', 'Caja', 0, '1'), ('C4101', 'Ventas', 0, '6'), ('C2110', 'IVA', "
                "0, '0'), ('C3101', 'Cliente', 0, '3')"));
            db.Ejecutar(QStringLiteral("DELETE FROM DefComp"));
            db.Ejecutar(
                QStringLiteral("INSERT INTO DefComp (CobroCo, PagoCo) VALUES ('CO', 'PC')"));
            db.Ejecutar(QStringLiteral("DELETE FROM Numeros"));
            db.Ejecutar(QStringLiteral(
                "INSERT INTO Numeros (ASIENTO, COBRO_CON, PAGO_CON) SELECT MAX(Asiento), 0, "
                "0 FROM AsiCabeza WHERE Asiento < 9999998"));
            db.Ejecutar(QStringLiteral("DELETE FROM DatosIvaVentas"));
            db.Ejecutar(QStringLiteral("INSERT INTO DatosIvaVentas (DebFiscal1) VALUES ('C2110')"));
            db.Ejecutar(QStringLiteral(
                "INSERT OR REPLACE INTO TasasIva (Cuenta, Tasa) VALUES ('C2110', 21)"));
            InformarGenerado(QStringLiteral("%1 asientos").arg(programa.generador.asientos),
                             segundos, programa.ruta);
        }))
        return 1;

    const int total = programa.total;
    auto& mensajes = programa.entorno.mensajes;
    BaseDatos& db = *gDbEjercicio;
    db.Ejecutar(
        QStringLiteral("UPDATE Parametros SET EjerFecha1 = '2025-01-01', EjerFecha2 = "
                       "'2025-12-31', CierreIVA1 = NULL, CierreIVA2 = NULL"));
    EditorContado editor(gDbEjercicio);
    PrepararEditorBench(editor, kContadoCobro);
    editor.mostrarGenerados = [](const QStringList&) {};

    // The plain loop's connection, with its scratch database attached as the program's is.
    const QString rutaTrabajoPlano =
        QFileInfo(programa.ruta).dir().filePath(QStringLiteral("PlanoTemporal.db"));
    const auto conexionPlana = bench::ConexionConTrabajo(programa.ruta, rutaTrabajoPlano);
    SQLite::Database& plano = *conexionPlana;
    plano.exec(
        "CREATE TABLE trabajo.Lineas (ITEM INTEGER PRIMARY KEY, NUEVO TEXT, BORRAR TEXT, DIA "
        "INTEGER, MES INTEGER, CuentaGto TEXT, Nombre TEXT, LComp TEXT, BComp TEXT, NComp TEXT, "
        "Camp TEXT, Grav TEXT, NE TEXT, NoGravEx TEXT, IVA TEXT, Total TEXT, RP TEXT, RetPer TEXT, "
        "Asiento INTEGER, Alicuota INTEGER, Detalle TEXT, CuentaCon TEXT, NombreCon TEXT, NumDoc "
        "TEXT, Cheque TEXT, Conciliado INTEGER, HuellaMov TEXT)");
    plano.exec(
        "CREATE TABLE trabajo.Finan (ITEM INTEGER, NumFin INTEGER, CenCos TEXT, CuentaFin TEXT, "
        "Importe TEXT)");
    SQLite::Statement linea(
        plano,
        "INSERT INTO trabajo.Lineas (NUEVO, DIA, MES, CuentaGto, LComp, BComp, NComp, Grav, "
        "NoGravEx, IVA, Total, RetPer, Alicuota, Detalle, CuentaCon, NombreCon, Conciliado) "
        "VALUES ('S', 1, 7, 'C4101', ?1, ?2, ?3, '100', '0', '21', '121,00', '0', 0, 'Cobro', "
        "'C3101', 'Cliente', 0)");
    SQLite::Statement leerLineas(plano, "SELECT * FROM trabajo.Lineas ORDER BY ITEM");
    SQLite::Statement leerFinan(plano, "SELECT * FROM trabajo.Finan ORDER BY rowid");
    SQLite::Statement asentada(
        plano, "UPDATE trabajo.Lineas SET Asiento = ?1, Total = ?2 WHERE ITEM = ?3");
    // The voucher's lines as the window leaves them before F2 (timed apart, taken off).
    bench::TiempoPorRonda rondasPrevioPlano, cpuPrevioPlano;
    QElapsedTimer relojPrevio;
    auto previoPlano = [&](long long numero) {
        const qint64 cpu0 = bench::NsCpuHilo();
        relojPrevio.start();
        plano.exec("BEGIN");
        plano.exec("DELETE FROM trabajo.Lineas");
        for (int l = 0; l < kLineas; ++l) {
            const bool documento = l >= 2;
            linea.bind(1, documento ? "A" : "");
            linea.bind(2, documento ? "0001" : "");
            linea.bind(3, documento ? std::to_string(numero * 10 + l) : std::string());
            linea.exec();
            linea.reset();
        }
        plano.exec("COMMIT");
        rondasPrevioPlano.Sumar(relojPrevio.nsecsElapsed());
        cpuPrevioPlano.Sumar(bench::NsCpuHilo() - cpu0);
    };
    // The plain loop's work on its work table within F2 (reading the lines, writing back their
    // entries), timed too: the figure on the writes alone takes it off.
    bench::TiempoPorRonda rondasTablaPlano;
    QElapsedTimer relojTabla;
    struct LineaPlana {
        int64_t item = 0;
        std::string lComp, bComp, nComp, total;
    };
    SQLite::Statement leer(plano, "SELECT ASIENTO FROM Numeros");
    SQLite::Statement duplicado(
        plano,
        "SELECT Asiento FROM AsiCabeza WHERE TComp = 'CO' AND LComp = ?1 AND BComp = ?2 AND "
        "NComp = ?3 AND Detalle >= ?4 AND Detalle < ?5 LIMIT 1");
    SQLite::Statement cabecera(
        plano,
        "INSERT INTO AsiCabeza (Asiento, Carga, Modificado, CodCampo, Origen, Fecha, FComp, "
        "FVenc, Detalle, TComp, LComp, BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado) "
        "VALUES (?1, '2025-07-01', '2025-07-01', 'PUESTO01', 2, ?2, ?2, ?2, ?3, 'CO', ?4, ?5, "
        "?6, '', '', '', 'C3101', 0, 0)");
    SQLite::Statement renglon(
        plano,
        "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, unidad, PreUni, "
        "CAMP, IVA, IB, Debe, Haber, Conciliado) VALUES (?1, ?2, ?2, ?2, ?3, 'Cobro', 0, 0, '', "
        "?4, '', ?5, ?6, 0)");
    SQLite::Statement movimiento(
        plano,
        "INSERT INTO FonMovCon (TOper, NumRec, Fecha, dd, CuentaDisp, CuentaGto, LComp, BComp, "
        "NComp, Camp, Grav, NE, NoGravEx, IVA, Total, RP, RetPer, Alicuota, Detalle, CuentaCon, "
        "NombreCon, NumDoc, Cheque, Asiento, Carga) VALUES (1, ?1, ?2, ?2, 'C1101', 'C4101', ?3, "
        "?4, ?5, '', 1000000, '', 0, 210000, 1210000, '', 0, 0, 'Cobro', 'C3101', 'Cliente', "
        "'', '', ?6, '2025-07-01')");
    SQLite::Statement ocasional(
        plano,
        "INSERT OR REPLACE INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (?, '', 'Cliente')");
    SQLite::Statement fijar(plano, "UPDATE Numeros SET ASIENTO = ?");
    SQLite::Statement quitar(plano, "DELETE FROM FonContado WHERE TOper = 1 AND NumRec = ?");
    SQLite::Statement encabezado(
        plano,
        "INSERT INTO FonContado (TOper, NumRec, Fecha, FComp, CuentaDisp) VALUES (1, ?1, "
        "?2, ?2, 'C1101')");
    SQLite::Statement contadores(
        plano,
        "UPDATE Numeros SET COBRO_CON = (SELECT MAX(NumRec) FROM FonContado WHERE TOper = "
        "0), PAGO_CON = (SELECT COALESCE(MAX(NumRec), 0) FROM FonContado WHERE TOper = 1)");
    auto grabarPlano = [&](long long numero) {
        previoPlano(numero);
        const std::string fecha = "2025-07-01";
        const std::string prefijo =
            QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')).toStdString();
        // The lines and their allocations as the window left them, every column read, in the
        // write transaction (one set of locks for both files).
        plano.exec("BEGIN IMMEDIATE");
        relojTabla.start();
        std::vector<LineaPlana> lineas;
        while (leerLineas.executeStep()) {
            for (int k = 0; k < leerLineas.getColumnCount(); ++k)
                (void)leerLineas.getColumn(k).getText();
            lineas.push_back({leerLineas.getColumn(0).getInt64(), leerLineas.getColumn(7).getText(),
                              leerLineas.getColumn(8).getText(), leerLineas.getColumn(9).getText(),
                              leerLineas.getColumn(15).getText()});
        }
        leerLineas.reset();
        while (leerFinan.executeStep())
            for (int k = 0; k < leerFinan.getColumnCount(); ++k)
                (void)leerFinan.getColumn(k).getText();
        leerFinan.reset();
        qint64 nsTabla = relojTabla.nsecsElapsed();
        for (int l = 0; l < kLineas; ++l) {
            const LineaPlana& lp = lineas[static_cast<size_t>(l)];
            const std::string& letra = lp.lComp;
            const int64_t bComp = lp.bComp.empty() ? 0 : std::stoll(lp.bComp);
            const int64_t nComp = lp.nComp.empty() ? 0 : std::stoll(lp.nComp);
            duplicado.bind(1, letra);
            duplicado.bind(2, bComp);
            duplicado.bind(3, nComp);
            duplicado.bind(4, prefijo);
            duplicado.bind(5, prefijo + "\xef\xbf\xbf");
            duplicado.executeStep();
            duplicado.reset();
            leer.executeStep();
            const long long asiento = leer.getColumn(0).getInt64() + 1;
            leer.reset();
            cabecera.bind(1, static_cast<int64_t>(asiento));
            cabecera.bind(2, fecha);
            cabecera.bind(3, prefijo + "-Cobro");
            cabecera.bind(4, letra);
            cabecera.bind(5, bComp);
            cabecera.bind(6, nComp);
            cabecera.exec();
            cabecera.reset();
            const std::tuple<const char*, const char*, int64_t, int64_t> rs[] = {
                {"C1101", "", 1210000, 0}, {"C4101", "G", 0, 1000000}, {"C2110", "", 0, 210000}};
            for (const auto& [cta, iva, d, h] : rs) {
                renglon.bind(1, static_cast<int64_t>(asiento));
                renglon.bind(2, fecha);
                renglon.bind(3, cta);
                renglon.bind(4, iva);
                renglon.bind(5, d);
                renglon.bind(6, h);
                renglon.exec();
                renglon.reset();
            }
            movimiento.bind(1, static_cast<int64_t>(numero));
            movimiento.bind(2, fecha);
            movimiento.bind(3, letra);
            movimiento.bind(4, bComp);
            movimiento.bind(5, nComp);
            movimiento.bind(6, static_cast<int64_t>(asiento));
            movimiento.exec();
            movimiento.reset();
            ocasional.bind(1, static_cast<int64_t>(asiento));
            ocasional.exec();
            ocasional.reset();
            fijar.bind(1, static_cast<int64_t>(asiento));
            fijar.exec();
            fijar.reset();
            relojTabla.start();
            asentada.bind(1, static_cast<int64_t>(asiento));
            asentada.bind(2, lp.total);
            asentada.bind(3, lp.item);
            asentada.exec();
            asentada.reset();
            nsTabla += relojTabla.nsecsElapsed();
        }
        quitar.bind(1, static_cast<int64_t>(numero));
        quitar.exec();
        quitar.reset();
        encabezado.bind(1, static_cast<int64_t>(numero));
        encabezado.bind(2, fecha);
        encabezado.exec();
        encabezado.reset();
        contadores.exec();
        contadores.reset();
        plano.exec("COMMIT");
        rondasTablaPlano.Sumar(nsTabla);
    };

    QElapsedTimer reloj;
    qint64 nsGrabar = 0;
    bench::TiempoPorRonda rondasGrabar, cpuGrabar;
    const bench::RondasGrabacion rondas = programa.Grabar(
        [&](int i) {
            CabeceraContado& c = editor.cabecera;
            c.fecha = c.fComp = QStringLiteral("01/07/2025");
            if (!editor.Nuevo() || editor.ConfirmarNumero() != EditorContado::Confirmacion::Agregar)
                return false;
            c.cuentaDisp = QStringLiteral("C1101");
            const bool lineas = ConReintento([&] {
                Transaccion t(db, TipoTransaccion::Trabajo);
                db.Ejecutar(QStringLiteral("DELETE FROM temporal.MovTmpContado"));
                for (int l = 0; l < kLineas; ++l) {
                    FilaContado f = editor.LineaEnBlanco();
                    f.cuentaGto = QStringLiteral("C4101");
                    f.grav = QStringLiteral("100");
                    f.iva = QStringLiteral("21");
                    f.alicuota = 0;
                    f.cuentaCon = QStringLiteral("C3101");
                    f.nombreCon = QStringLiteral("Cliente");
                    f.detalle = QStringLiteral("Cobro");
                    if (l >= 2) {
                        f.lComp = QStringLiteral("A");
                        f.bComp = QStringLiteral("0001");
                        f.nComp = QString::number(static_cast<long long>(i + 1) * 10 + l);
                    }
                    AgregarLineaContado(db, f);
                }
                t.Confirmar();
            });
            if (!lineas) return false;
            const qint64 cpu0 = bench::NsCpuHilo();
            reloj.start();
            const bool ok = editor.Grabar();
            cpuGrabar.Sumar(bench::NsCpuHilo() - cpu0);
            mensajes->textos.removeAll(kMsgImprimirContado);
            const qint64 ns = reloj.nsecsElapsed();
            nsGrabar += ns;
            rondasGrabar.Sumar(ns);
            return ok;
        },
        [&](int i) { grabarPlano(i + 1); },
        [&] {
            rondasGrabar.CerrarRonda();
            cpuGrabar.CerrarRonda();
            // The plain loop's previous round is over: its work tables' filling closes too.
            if (rondasGrabar.Rondas().size() > 1) {
                rondasPrevioPlano.CerrarRonda();
                cpuPrevioPlano.CerrarRonda();
                rondasTablaPlano.CerrarRonda();
            }
        });
    rondasPrevioPlano.CerrarRonda();
    cpuPrevioPlano.CerrarRonda();
    rondasTablaPlano.CerrarRonda();
    const bench::RondasGrabacion rondasF2 = bench::SinPartePlana(rondas, rondasPrevioPlano);
    const bench::RondasGrabacion escrituras = bench::SinPartePlana(rondasF2, rondasTablaPlano);
    const int grabados = rondas.nuestros;
    const double tasa = grabados / std::max(nsGrabar / 1e9, 1e-9);
    Salida(QStringLiteral("Grabados: %1 de %2 comprobantes de %3 líneas")
               .arg(grabados)
               .arg(total)
               .arg(kLineas));
    bench::CifraTasaRondas(
        QStringLiteral("F2 (controles + transacción; objetivo >= %1 comprobantes/s, %2)")
            .arg(kObjetivoPorSegundo, 0, 'f', 0)
            .arg(bench::Limite(tasa >= kObjetivoPorSegundo)),
        rondasGrabar, rondasF2,
        QStringLiteral("SQLite solo (mismas lecturas y escrituras, un commit por comprobante)"),
        QStringLiteral("comprobantes"), kObjetivoRazon);
    bench::CifraTasaRondas(
        QStringLiteral("F2 frente a las escrituras solas (sin la tabla de trabajo del piso)"),
        rondasGrabar, escrituras, QStringLiteral("SQLite solo (mismas escrituras)"),
        QStringLiteral("comprobantes"));
    bench::CifraCpuRondas(QStringLiteral("F2; SQLite solo sin el llenado de su tabla"),
                          bench::CpuDePartes(rondas, cpuGrabar, cpuPrevioPlano),
                          QStringLiteral("comprobante"), bench::kObjetivoCpuGrabacion);
    // The plain loop neither proposes nor confirms the number, nor clears the lines: the whole
    // path's figure shows what those steps of the window cost besides.
    bench::CifraCpuRondas(QStringLiteral("todo el camino, con la limpieza y el número"), rondas,
                          QStringLiteral("comprobante"), 0);
    bench::InformarMensajes(programa.entorno);
    const bool bien = grabados == total && !rondas.fallo;
    CerrarAnioBench();
    return bien ? 0 : 1;
}
