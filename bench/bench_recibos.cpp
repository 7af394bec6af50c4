// Times the save of current-account collections (F2: the checks, then one write transaction
// with the entry, the receipt row, five applications with the recomposition of the vouchers
// they settle and of the receipt, two allocation rows and the counters) for 1,000 collections
// saved one after another into a large generated year with 300,000 applications and 100,000
// stored receipts, and prints collections per second (target >= 100). In the same run,
// interleaved in rounds so both see the same disk, a plain SQLite loop does the same writes on
// its own connection (one durable commit per collection, prepared statements); the ratio of
// the two rates, each the median of at least 5 alternating rounds, is the figure that holds on
// a noisy machine (target >= 0.9, with and without the number, header and grids). The whole
// path (number, header and grids, then F2) is compared with a plain loop that also does what the
// window does before F2 through plain SQLite: the proposed number read and checked, both grids'
// work tables emptied and filled with the five vouchers read from the year and the two
// allocation rows (one work transaction in a scratch database attached as the program attaches
// its own), and both grids read back before the same writes.
//
//   tallyra-bench-recibos [--carpeta DIR] [--recibos N] [--generados N] [--vueltas N]
//
// Without --carpeta the files live in a temporary folder removed by the run.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <vector>

#include "aplicaciones_recibo.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "editor_recibo.h"
#include "esquema.h"
#include "finanzas_recibo.h"
#include "formato.h"
#include "generador.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"

namespace {

// --recibos N collections saved as workstation "PUESTO01  " into Grande.db.
const Grabacion kGrabacion{"recibos", "Collections saved (default 1000).", 1000, "PUESTO01  ",
                           "Grande"};

constexpr double kObjetivoPorSegundo = 100.0;
constexpr double kObjetivoRazon = 0.9;
constexpr int kAplicacionesPorRecibo = 5;

// The same recomposition the program runs, on one current-year voucher.
const char* const kRecomponer =
    "UPDATE AsiCabeza SET Pagado = COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUAL WHERE "
    "APLICANTE = ?1), 0) + COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUAL WHERE APLICADO = ?1), "
    "0) + COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUALPEND WHERE APLICANTE = ?1), 0) WHERE "
    "Asiento = ?1";

struct Cliente {
    QString cuenta;
    std::vector<long long> facturas;
};

// Customers with at least five invoices, with their invoices in entry order.
std::vector<Cliente> Clientes(BaseDatos& db) {
    std::map<QString, std::vector<long long>> porCuenta;
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT Cuenta, Asiento FROM AsiCabeza WHERE TComp = 'FV' AND Cuenta IN (SELECT Numero "
        "FROM Deudores) ORDER BY Asiento"));
    while (q.Siguiente()) porCuenta[q.Texto(0)].push_back(q.Entero(1));
    std::vector<Cliente> r;
    for (auto& [cuenta, facturas] : porCuenta)
        if (facturas.size() >= kAplicacionesPorRecibo) r.push_back({cuenta, std::move(facturas)});
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    ProgramaGrabacion programa(argc, argv, kGrabacion);
    auto& mensajes = programa.entorno.mensajes;
    OpcionesGenerador& o = programa.generador;
    QString financiera;
    o.cuentasCorrientes = true;
    o.recibosCtaCte = true;
    if (!programa.PrepararAnio([&](BaseDatos& db, double segundos) {
            InformarGenerado(
                QStringLiteral("%1 asientos, %2 comprobantes de cta. cte., %3 aplicaciones, "
                               "%4 recibos")
                    .arg(o.asientos)
                    .arg(o.facturas + o.recibos)
                    .arg(AplicacionesBench(db))
                    .arg(db.Valor(QStringLiteral("SELECT count(*) FROM FonCabeza")).toLongLong()),
                segundos, programa.ruta);
            financiera =
                db.Valor(QStringLiteral("SELECT cuentadisp FROM FonCabeza LIMIT 1")).toString();
        }))
        return 1;

    BaseDatos& db = *gDbEjercicio;
    const std::vector<Cliente> clientes = Clientes(db);
    if (clientes.empty()) {
        Salida(QStringLiteral("El ejercicio generado no tiene clientes con facturas"));
        return 1;
    }
    EditorRecibo editor(gDbEjercicio);
    PrepararEditorBench(editor, kCobro);

    // The plain loop: its own connection, the same journal and sync as the program's.
    SQLite::Database& plano = programa.Plano();
    SQLite::Statement leerContador(plano, "SELECT ASIENTO, COBRO_CC FROM Numeros");
    SQLite::Statement cabecera(
        plano,
        "INSERT INTO AsiCabeza (CodCampo, Origen, Fecha, FComp, FVenc, Detalle, TComp, LComp, "
        "BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, Modificado, Carga, Asiento) "
        "VALUES ('PUESTO01', 2, ?1, ?1, ?1, 'Cobranza', 'RC', '', 0, ?2, '', '', '', ?3, "
        "1000000, 50000, '2025-07-01', '2025-07-01', ?4)");
    SQLite::Statement renglon(
        plano,
        "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, unidad, PreUni, "
        "CAMP, IVA, IB, Debe, Haber, Conciliado) VALUES (?1, ?2, ?2, ?2, ?3, 'Cobranza', 0, 0, "
        "'', '', '', ?4, ?5, 0)");
    SQLite::Statement recibo(
        plano,
        "INSERT INTO FonCabeza (Asiento, Fecha, FComp, Detalle, cuentadisp, CuentaRet1, "
        "CuentaRet2, CuentaRet3, NUMRET, cuentadest, ImpDisp, ImpRet1, ImpRet2, ImpRet3, Moneda, "
        "CHEQUE, Banco, ImpCheque, IE, TOper, NumRec, Carga) VALUES (?1, ?2, ?2, 'Cobranza', ?3, "
        "'', '', '', 0, ?4, 1000000, 0, 0, 0, 0, '', '', 1000000, 'I', 0, ?5, '2025-07-01')");
    SQLite::Statement quitar(plano,
                             "DELETE FROM APLIC_ACTUAL WHERE APLICANTE = ? AND APLICADO = ?");
    SQLite::Statement aplicar(
        plano, "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES (?, ?, ?, ?)");
    SQLite::Statement recomponer(plano, kRecomponer);
    SQLite::Statement asignar(
        plano,
        "INSERT INTO FonFinan (Origen, Asiento, Fecha, FComp, TOper, NumRec, CenCos, CuentaFin, "
        "Moneda, Monto, CuentaDisp) VALUES (0, ?1, ?2, ?2, 0, ?3, ?4, 'F01', '0', ?5, ?6)");
    SQLite::Statement contadores(
        plano,
        "UPDATE Numeros SET ASIENTO = ?1, COBRO_CC = (SELECT MAX(NumRec) FROM FonCabeza WHERE "
        "TOper = 0), PAGO_CC = (SELECT COALESCE(MAX(NumRec), 0) FROM FonCabeza WHERE TOper = 1), "
        "TRANS_CC = (SELECT COALESCE(MAX(NumRec), 0) FROM FonCabeza WHERE TOper = 2)");
    // What the whole path adds before F2, in plain SQLite: the scratch database attached to the
    // plain connection as the program attaches its own (rebuilt at every start, no journal on
    // disk, no sync).
    const QString rutaTrabajoPlano =
        QFileInfo(programa.ruta).dir().filePath(QStringLiteral("PlanoTemporal.db"));
    QFile::remove(rutaTrabajoPlano);
    {
        // Made empty here: the plain connection is not opened to create files.
        const auto crear =
            bench::AbrirPlano(rutaTrabajoPlano, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 0);
    }
    {
        SQLite::Statement adjuntar(plano, "ATTACH DATABASE ? AS trabajo");
        adjuntar.bind(1, rutaTrabajoPlano.toStdString());
        adjuntar.exec();
    }
    plano.exec("PRAGMA trabajo.journal_mode = MEMORY");
    plano.exec("PRAGMA trabajo.synchronous = OFF");
    plano.exec("PRAGMA trabajo.secure_delete = OFF");
    plano.exec(
        "CREATE TABLE trabajo.Aplic (ITEM INTEGER PRIMARY KEY, Asiento INTEGER, TComp TEXT, "
        "LComp TEXT, BComp TEXT, NComp TEXT, Detalle TEXT, Monto TEXT, Pendiente TEXT, Importe "
        "TEXT)");
    plano.exec(
        "CREATE TABLE trabajo.Finan (ITEM INTEGER PRIMARY KEY, CenCos TEXT, CuentaFin TEXT, "
        "Importe TEXT)");
    SQLite::Statement proponer(plano, "SELECT COBRO_CC FROM Numeros");
    SQLite::Statement existe(plano,
                             "SELECT 1 FROM FonCabeza WHERE TOper = 0 AND NumRec = ? LIMIT 1");
    SQLite::Statement comprobante(
        plano,
        "SELECT Asiento, TComp, LComp, BComp, NComp, Detalle, Monto, Pagado FROM AsiCabeza "
        "WHERE Asiento = ? AND trim(Cuenta) = ?");
    SQLite::Statement filaAplic(
        plano,
        "INSERT INTO trabajo.Aplic (Asiento, TComp, LComp, BComp, NComp, Detalle, Monto, "
        "Pendiente, Importe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1,00')");
    SQLite::Statement filaFinan(
        plano, "INSERT INTO trabajo.Finan (CenCos, CuentaFin, Importe) VALUES (?, 'F01', ?)");
    SQLite::Statement leerAplic(plano, "SELECT * FROM trabajo.Aplic ORDER BY ITEM");
    SQLite::Statement leerFinan(plano, "SELECT * FROM trabajo.Finan ORDER BY ITEM");
    bench::TiempoPorRonda rondasPrevioPlano, cpuPrevioPlano;
    QElapsedTimer relojPrevio;
    auto previoPlano = [&](int i) {
        const qint64 cpu0 = bench::NsCpuHilo();
        relojPrevio.start();
        const Cliente& c = clientes[static_cast<size_t>(i) % clientes.size()];
        proponer.executeStep();
        const long long numero = proponer.getColumn(0).getInt64() + 1;
        proponer.reset();
        existe.bind(1, static_cast<int64_t>(numero));
        existe.executeStep();
        existe.reset();
        const std::string cuenta = c.cuenta.trimmed().toStdString();
        plano.exec("BEGIN");
        plano.exec("DELETE FROM trabajo.Aplic");
        plano.exec("DELETE FROM trabajo.Finan");
        for (int a = 0; a < kAplicacionesPorRecibo; ++a) {
            const long long factura =
                c.facturas[(static_cast<size_t>(i / clientes.size()) * kAplicacionesPorRecibo + a) %
                           c.facturas.size()];
            comprobante.bind(1, static_cast<int64_t>(factura));
            comprobante.bind(2, cuenta);
            if (comprobante.executeStep()) {
                for (int k = 0; k < 6; ++k) {
                    const SQLite::Column col = comprobante.getColumn(k);
                    if (col.isInteger())
                        filaAplic.bind(k + 1, col.getInt64());
                    else if (col.isNull())
                        filaAplic.bind(k + 1);
                    else
                        filaAplic.bind(k + 1, col.getString());
                }
                const long long monto = comprobante.getColumn(6).getInt64();
                filaAplic.bind(
                    7, FormatoImporteSinMiles(Importe::DesdeDiezmilesimos(monto)).toStdString());
                filaAplic.bind(
                    8, FormatoImporteSinMiles(
                           Importe::DesdeDiezmilesimos(monto - comprobante.getColumn(7).getInt64()))
                           .toStdString());
                filaAplic.exec();
                filaAplic.reset();
            }
            comprobante.reset();
        }
        for (const char* centro : {"V01", "A01"}) {
            filaFinan.bind(1, centro);
            filaFinan.bind(2, centro[0] == 'V' ? "60,00" : "40,00");
            filaFinan.exec();
            filaFinan.reset();
        }
        plano.exec("COMMIT");
        for (SQLite::Statement* leer : {&leerAplic, &leerFinan}) {
            while (leer->executeStep())
                for (int k = 0; k < leer->getColumnCount(); ++k) (void)leer->getColumn(k).getText();
            leer->reset();
        }
        rondasPrevioPlano.Sumar(relojPrevio.nsecsElapsed());
        cpuPrevioPlano.Sumar(bench::NsCpuHilo() - cpu0);
    };
    auto grabarPlano = [&](int i) {
        previoPlano(i);
        const Cliente& c = clientes[static_cast<size_t>(i) % clientes.size()];
        const std::string cuenta = c.cuenta.toStdString();
        const std::string fecha =
            QDate(2025, 1, 1).addDays(i % 365).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        plano.exec("BEGIN IMMEDIATE");
        leerContador.executeStep();
        const long long asiento = leerContador.getColumn(0).getInt64() + 1;
        const long long numero = leerContador.getColumn(1).getInt64() + 1;
        leerContador.reset();
        cabecera.bind(1, fecha);
        cabecera.bind(2, static_cast<int64_t>(numero));
        cabecera.bind(3, cuenta);
        cabecera.bind(4, static_cast<int64_t>(asiento));
        cabecera.exec();
        cabecera.reset();
        const std::pair<std::string, bool> lineas[] = {{financiera.toStdString(), true},
                                                       {cuenta, false}};
        for (const auto& [cta, debe] : lineas) {
            renglon.bind(1, static_cast<int64_t>(asiento));
            renglon.bind(2, fecha);
            renglon.bind(3, cta);
            renglon.bind(4, static_cast<int64_t>(debe ? 1000000 : 0));
            renglon.bind(5, static_cast<int64_t>(debe ? 0 : 1000000));
            renglon.exec();
            renglon.reset();
        }
        recibo.bind(1, static_cast<int64_t>(asiento));
        recibo.bind(2, fecha);
        recibo.bind(3, financiera.toStdString());
        recibo.bind(4, cuenta);
        recibo.bind(5, static_cast<int64_t>(numero));
        recibo.exec();
        recibo.reset();
        std::vector<long long> vouchers;
        for (int a = 0; a < kAplicacionesPorRecibo; ++a) {
            const long long factura =
                c.facturas[(static_cast<size_t>(i / clientes.size()) * kAplicacionesPorRecibo + a) %
                           c.facturas.size()];
            quitar.bind(1, static_cast<int64_t>(asiento));
            quitar.bind(2, static_cast<int64_t>(factura));
            quitar.exec();
            quitar.reset();
            aplicar.bind(1, cuenta);
            aplicar.bind(2, static_cast<int64_t>(asiento));
            aplicar.bind(3, static_cast<int64_t>(factura));
            aplicar.bind(4, static_cast<int64_t>(10000));
            aplicar.exec();
            aplicar.reset();
            vouchers.push_back(factura);
        }
        vouchers.push_back(asiento);
        for (long long v : vouchers) {
            recomponer.bind(1, static_cast<int64_t>(v));
            recomponer.exec();
            recomponer.reset();
        }
        const std::pair<const char*, long long> filas[] = {{"V01", 600000}, {"A01", 400000}};
        for (const auto& [centro, monto] : filas) {
            asignar.bind(1, static_cast<int64_t>(asiento));
            asignar.bind(2, fecha);
            asignar.bind(3, static_cast<int64_t>(numero));
            asignar.bind(4, centro);
            asignar.bind(5, static_cast<int64_t>(monto));
            asignar.bind(6, financiera.toStdString());
            asignar.exec();
            asignar.reset();
        }
        contadores.bind(1, static_cast<int64_t>(asiento));
        contadores.exec();
        contadores.reset();
        plano.exec("COMMIT");
    };

    QElapsedTimer reloj;
    qint64 nsGrabar = 0;
    bench::TiempoPorRonda rondasGrabar, rondasTotal, cpuGrabar;
    int informados = 0;  // the information message of each new entry
    const bench::RondasGrabacion rondas = programa.Grabar(
        [&](int i) {
            const Cliente& cli = clientes[static_cast<size_t>(i) % clientes.size()];
            QElapsedTimer vuelta;
            vuelta.start();
            // What the window does from clearing to the moment F2 is pressed: the number
            // proposed and confirmed, the header typed, five vouchers looked up in the grid,
            // two allocation rows.
            if (!editor.Nuevo() || editor.ConfirmarNumero() != EditorRecibo::Confirmacion::Agregar)
                return false;
            CabeceraRecibo& c = editor.cabecera;
            c.fecha = c.fComp = FormatoFecha(QDate(2025, 1, 1).addDays(i % 365));
            c.detalle = QStringLiteral("Cobranza %1").arg(i + 1);
            c.cuentas[0] = financiera;
            c.importes[0] = QStringLiteral("100,00");
            c.cuentaDest = cli.cuenta;
            const bool grillas = ConReintento([&] {
                Transaccion t(db, TipoTransaccion::Trabajo);
                db.Ejecutar(QStringLiteral("DELETE FROM temporal.CtaTmpCtaCte"));
                for (int a = 0; a < kAplicacionesPorRecibo; ++a) {
                    const long long factura =
                        cli.facturas[(static_cast<size_t>(i / clientes.size()) *
                                          kAplicacionesPorRecibo +
                                      a) %
                                     cli.facturas.size()];
                    auto fila = LeerComprobanteCtaCte(db, cli.cuenta, factura, false, -1);
                    if (!fila) throw ErrorOperacion(0, QStringLiteral("Factura no encontrada"));
                    fila->importe = QStringLiteral("1,00");
                    AgregarFilaCtaCte(db, *fila);
                }
                db.Ejecutar(QStringLiteral("DELETE FROM temporal.FinTmpCtaCte"));
                for (const char* centro : {"V01", "A01"}) {
                    FilaFinanzas f;
                    f.cenCos = QString::fromLatin1(centro);
                    f.cuentaFin = QStringLiteral("F01");
                    f.importe = QString::fromLatin1(centro[0] == 'V' ? "60,00" : "40,00");
                    AgregarFilaFinanzas(db, f);
                }
                t.Confirmar();
            });
            if (!grillas) return false;
            const qint64 cpu0 = bench::NsCpuHilo();
            reloj.start();
            const bool ok = editor.Grabar();
            const qint64 ns = reloj.nsecsElapsed();
            cpuGrabar.Sumar(bench::NsCpuHilo() - cpu0);
            nsGrabar += ns;
            rondasGrabar.Sumar(ns);
            rondasTotal.Sumar(vuelta.nsecsElapsed());
            if (!ok) return false;
            if (!mensajes->textos.isEmpty() &&
                mensajes->textos.last().startsWith(QStringLiteral("Se ha generado el asiento"))) {
                mensajes->textos.removeLast();
                ++informados;
            }
            return true;
        },
        [&](int i) { grabarPlano(i); },
        [&] {
            rondasGrabar.CerrarRonda();
            rondasTotal.CerrarRonda();
            cpuGrabar.CerrarRonda();
            // The plain side's part before F2 of the round before (closed here, before the plain
            // side of this round runs; the last round's is closed below).
            if (rondasGrabar.Rondas().size() > 1) {
                rondasPrevioPlano.CerrarRonda();
                cpuPrevioPlano.CerrarRonda();
            }
        });
    rondasPrevioPlano.CerrarRonda();
    cpuPrevioPlano.CerrarRonda();
    // F2's floor is the plain side without its part before F2; the whole path's is all of it.
    const bench::RondasGrabacion rondasF2 = bench::SinPartePlana(rondas, rondasPrevioPlano);
    const int grabados = rondas.nuestros;
    const double tasaGrabar = grabados / std::max(nsGrabar / 1e9, 1e-9);
    const QString piso = QStringLiteral("SQLite solo (mismas escrituras, un commit por cobro)");
    const QString pisoTodo = QStringLiteral(
        "SQLite solo (número, grillas de trabajo con los 5 comprobantes leídos, mismas "
        "escrituras)");
    Salida(QStringLiteral("Grabados: %1 de %2 cobros, %3 aplicaciones y 2 imputaciones "
                          "financieras cada uno")
               .arg(grabados)
               .arg(programa.total)
               .arg(kAplicacionesPorRecibo));
    bench::CifraTasaRondas(
        QStringLiteral("F2 (controles + transacción; objetivo >= %1 cobros/s, %2)")
            .arg(kObjetivoPorSegundo, 0, 'f', 0)
            .arg(bench::Limite(tasaGrabar >= kObjetivoPorSegundo)),
        rondasGrabar, rondasF2, piso, QStringLiteral("cobros"), kObjetivoRazon);
    bench::CifraTasaRondas(QStringLiteral("Con número, cabecera y grillas"), rondasTotal, rondas,
                           pisoTodo, QStringLiteral("cobros"), kObjetivoRazon);
    bench::CifraCpuRondas(QStringLiteral("F2"),
                          bench::CpuDePartes(rondas, cpuGrabar, cpuPrevioPlano),
                          QStringLiteral("cobro"), bench::kObjetivoCpuGrabacion);
    bench::CifraCpuRondas(QStringLiteral("todo el camino"), rondas, QStringLiteral("cobro"),
                          bench::kObjetivoCpuGrabacion);
    const long long desajustes =
        db.Valor(QStringLiteral("SELECT count(*) FROM AsiCabeza c WHERE Origen = 2 AND Pagado <> "
                                "COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUAL WHERE APLICANTE = "
                                "c.Asiento), 0)"))
            .toLongLong();
    Salida(QStringLiteral("Recibos con su aplicado recompuesto: %1; desajustes: %2")
               .arg(grabados - desajustes)
               .arg(desajustes));
    const bool bien = bench::InformarMensajes(programa.entorno) && grabados == programa.total &&
                      informados == programa.total && desajustes == 0;
    CerrarAnioBench();
    return bien ? 0 : 1;
}
