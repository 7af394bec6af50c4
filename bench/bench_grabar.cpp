// Times the save of the entry editor (F2: every check, the transaction, the counter) for
// 10,000 entries of 5 lines saved one after another into a large generated fiscal year, and
// prints entries per second. In the same run, interleaved in rounds so both see the same disk,
// a plain SQLite loop does the same writes (header, five lines, counter; one durable commit per
// entry, prepared statements) on its own connection; the ratio of the two rates is the figure
// that holds on a noisy machine (target >= 0.9).
//
//   tallyra-bench-grabar [--carpeta DIR] [--asientos N] [--generados N] [--vueltas N]
//
// Without --carpeta the files live in a temporary folder removed by the run. The entries are
// sales invoices: the gross-income fields, the VAT codes and accounts, the counterparty
// account and its side, the customer lookup and the closed VAT period are all checked, and
// the counter is rebuilt after each save ("Próximo Asiento" = "Ultimo").

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <memory>

#include "asientos.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "editor_asiento.h"
#include "esquema.h"
#include "finprograma.h"
#include "formato.h"
#include "generador.h"
#include "globales.h"
#include "mensajes.h"
#include "regional.h"
#include "registro.h"
#include "reintento.h"
#include "rutas.h"

namespace {

const QString& kClave = kClaveBench;

// Accounts of the generated chart (kinds by their first two digits; kind 5 avoided, it would
// ask for a campaign).
const QString kCliente = QStringLiteral("130001");
const QString kVentas = QStringLiteral("160001");
const QString kIva = QStringLiteral("190001");
const QString kCosto = QStringLiteral("170001");
const QString kStock = QStringLiteral("120001");

void PrepararMaestros(BaseDatos& db) {
    db.Ejecutar(
        QStringLiteral("UPDATE Parametros SET CierreIVA1 = '2024-01-01', CierreIVA2 = "
                       "'2024-12-31'"));
    db.Ejecutar(
        QStringLiteral("INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, "
                       "CtaCte, DH) VALUES ('FV', 'Factura de venta', 'V', 'S', '+', 1)"));
    db.Ejecutar(QStringLiteral("INSERT INTO Deudores (Numero) VALUES (?)"), {kCliente});
    db.Ejecutar(QStringLiteral("INSERT INTO DatosIvaVentas (DebFiscal1) VALUES (?)"), {kIva});
    // The jurisdiction and product the invoices name (the save checks both).
    db.Ejecutar(QStringLiteral("INSERT OR IGNORE INTO Provincias (Codigo, Nombre) VALUES ('B', "
                               "'Buenos Aires')"));
    db.Ejecutar(QStringLiteral("INSERT OR IGNORE INTO IB_Alicuotas (Provincia, Producto, Nombre, "
                               "Alicuota) VALUES ('B', '1', 'Ventas', 3.5)"));
}

RenglonAsiento Renglon(const QString& cuenta, const QString& debe, const QString& haber,
                       const QString& iva = {}, const QString& ib = {}) {
    RenglonAsiento r;
    r.cuenta = cuenta;
    r.tipoCuenta = QString::number(cuenta.left(2).toInt() % 10);
    r.cuenDesc = QStringLiteral("Renglon");
    r.debe = debe;
    r.haber = haber;
    r.iva = iva;
    r.ib = ib;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const LineaGrabacionBench linea =
        LeerLineaGrabacion(app, QStringLiteral("asientos"), QStringLiteral("Entries saved (default 10000)."), 10000);

    EntornoBench entorno;
    const QString raiz = PrepararEntornoBench(linea.carpeta, entorno);
    auto& mensajes = entorno.mensajes;
    auto& finales = entorno.finales;
    gCodigoCampo = QStringLiteral("PUESTO01  ");
    gProximoAsientoSiguiente = false;

    const int total = linea.cantidad;
    const QString ruta = QDir(raiz).filePath(QStringLiteral("Grande") + kExtensionBase);
    try {
        OpcionesGenerador o;
        o.asientos = linea.generados;
        GenerarAnioBench(ruta, kClave, o, [&](BaseDatos& db, double segundos) {
            PrepararMaestros(db);
            Salida(QStringLiteral("Generado: %1 asientos, %2 renglones en %3 s (%4 MB)")
                       .arg(o.asientos)
                       .arg(static_cast<long long>(o.asientos) * o.renglonesPorAsiento)
                       .arg(segundos, 0, 'f', 1)
                       .arg(QFileInfo(ruta).size() / 1048576.0, 0, 'f', 1));
        });
        PrepararBaseTemporal();
        AbrirBaseEjercicio(ruta);
        CrearAsieTmp(*gDbEjercicio);
    } catch (...) {
        Salida(QStringLiteral("No se pudo preparar el ejercicio: ") + ErrorActual().descripcion);
        return 1;
    }

    BaseDatos& db = *gDbEjercicio;
    EditorAsiento editor;
    const long long primero =
        db.Valor(QStringLiteral("SELECT MAX(Asiento) FROM AsiCabeza")).toLongLong() + 1;
    const std::vector<RenglonAsiento> renglones = {
        Renglon(kCliente, QStringLiteral("1.210,00"), {}),
        Renglon(kVentas, {}, QStringLiteral("1.000,00"), QStringLiteral("G"), QStringLiteral("+")),
        Renglon(kIva, {}, QStringLiteral("210,00")),
        Renglon(kCosto, QStringLiteral("640,50"), {}),
        Renglon(kStock, {}, QStringLiteral("640,50")),
    };

    // The plain loop: its own connection, the same journal and sync as the program's.
    SQLite::Database plano(ruta.toStdString(), SQLite::OPEN_READWRITE, 5000);
    plano.exec("PRAGMA journal_mode = DELETE");
    SQLite::Statement cabecera(
        plano,
        "INSERT INTO AsiCabeza (Asiento, Pagado, Carga, Modificado, CodCampo, Origen, Fecha, "
        "FComp, FVenc, Detalle, TComp, LComp, BComp, NComp, JProd, JCom, Prod, Cuenta, Monto) "
        "VALUES (?, 0, '2025-07-01', '2025-07-01', 'PUESTO01', 1, ?, NULL, NULL, ?, 'FV', 'A', 1, "
        "?, 'B', 'B', '1', ?, 12100000)");
    SQLite::Statement renglon(
        plano,
        "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, Debe, Haber, unidad, "
        "PreUni, CAMP, IVA, IB) VALUES (?, ?, ?, ?, ?, 'Renglon', ?, ?, 0, 0, '', ?, ?)");
    SQLite::Statement contador(plano, "UPDATE Numeros SET ASIENTO = ?");
    struct Linea {
        QString cuenta;
        long long debe, haber;
        const char* iva;
        const char* ib;
    };
    const Linea lineas[] = {{kCliente, 12100000, 0, "", ""},
                            {kVentas, 0, 10000000, "G", "+"},
                            {kIva, 0, 2100000, "", ""},
                            {kCosto, 6405000, 0, "", ""},
                            {kStock, 0, 6405000, "", ""}};
    auto grabarPlano = [&](long long numero, int i) {
        const std::string fecha =
            QDate(2025, 1, 1).addDays(i % 365).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        plano.exec("BEGIN IMMEDIATE");
        cabecera.bind(1, static_cast<int64_t>(numero));
        cabecera.bind(2, fecha);
        cabecera.bind(3, QStringLiteral("Factura %1").arg(i + 1).toStdString());
        cabecera.bind(4, i + 1);
        cabecera.bind(5, kCliente.toStdString());
        cabecera.exec();
        cabecera.reset();
        for (const Linea& l : lineas) {
            renglon.bind(1, static_cast<int64_t>(numero));
            renglon.bind(2, fecha);
            renglon.bind(3, fecha);
            renglon.bind(4, fecha);
            renglon.bind(5, l.cuenta.toStdString());
            renglon.bind(6, static_cast<int64_t>(l.debe));
            renglon.bind(7, static_cast<int64_t>(l.haber));
            renglon.bind(8, l.iva);
            renglon.bind(9, l.ib);
            renglon.exec();
            renglon.reset();
        }
        contador.bind(1, static_cast<int64_t>(numero));
        contador.exec();
        contador.reset();
        plano.exec("COMMIT");
    };

    const auto tipoFactura = LeerTipoComprobante(db, QStringLiteral("FV"));
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<qint64>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    qint64 cpuPrograma = 0;
    qint64 cpuPlano = 0;
    QElapsedTimer reloj;
    qint64 nsGrabar = 0;
    qint64 nsTotal = 0;
    qint64 nsPlano = 0;
    int grabados = 0;
    int planos = 0;
    const int rondas = linea.vueltas;
    const long long primeroPlano = primero + total;
    bool fallo = false;
    for (int ronda = 0; ronda < rondas && !fallo; ++ronda) {
        const int desde = static_cast<int>(static_cast<long long>(total) * ronda / rondas);
        const int hasta = static_cast<int>(static_cast<long long>(total) * (ronda + 1) / rondas);
        const qint64 cpu0 = cpu();
        for (int i = desde; i < hasta; ++i) {
            const long long numero = primero + i;
            // The header fields as the window keeps them while the user types (not timed).
            CabeceraAsiento& c = editor.cabecera;
            c = CabeceraAsiento();
            c.numero = NumeroAsientoTexto(numero);
            c.fecha = FormatoFecha(QDate(2025, 1, 1).addDays(i % 365));
            c.detalle = QStringLiteral("Factura %1").arg(i + 1);
            c.tComp = QStringLiteral("FV");
            c.AplicarTipo(tipoFactura);
            c.lComp = QStringLiteral("A");
            c.bComp = QStringLiteral("0001");
            c.nComp = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
            c.cuenta = kCliente;
            c.jProd = QStringLiteral("B");
            c.jCom = QStringLiteral("B");
            c.prod = QStringLiteral("1");
            QElapsedTimer vuelta;
            vuelta.start();
            // What the grid leaves in the work table while the user types the entry.
            {
                Transaccion t(db, TipoTransaccion::Trabajo);
                VaciarAsieTmp(db);
                for (const RenglonAsiento& r : renglones) AgregarRenglonAsieTmp(db, r);
                t.Confirmar();
            }
            reloj.start();
            const bool ok = editor.Grabar();
            nsGrabar += reloj.nsecsElapsed();
            nsTotal += vuelta.nsecsElapsed();
            if (!ok) {
                fallo = true;
                break;
            }
            ++grabados;
        }
        const qint64 cpu1 = cpu();
        cpuPrograma += cpu1 - cpu0;
        reloj.start();
        for (int i = desde; i < hasta && !fallo; ++i) {
            grabarPlano(primeroPlano + i, i);
            ++planos;
        }
        nsPlano += reloj.nsecsElapsed();
        cpuPlano += cpu() - cpu1;
    }

    const double sGrabar = nsGrabar / 1e9;
    const double sTotal = nsTotal / 1e9;
    Salida(QStringLiteral("Grabados: %1 de %2 asientos de %3 renglones")
               .arg(grabados)
               .arg(total)
               .arg(renglones.size()));
    Salida(QStringLiteral("F2 (controles + transacción + contador): %1 s, %2 asientos/s")
               .arg(sGrabar, 0, 'f', 2)
               .arg(grabados / std::max(sGrabar, 1e-9), 0, 'f', 0));
    const double tasaTotal = grabados / std::max(sTotal, 1e-9);
    const double sPlano = nsPlano / 1e9;
    const double tasaPlano = planos / std::max(sPlano, 1e-9);
    Salida(QStringLiteral("Con el llenado de AsieTmp: %1 s, %2 asientos/s")
               .arg(sTotal, 0, 'f', 2)
               .arg(tasaTotal, 0, 'f', 0));
    Salida(QStringLiteral("SQLite solo (mismas escrituras, un commit por asiento): %1 s, %2 "
                          "asientos/s")
               .arg(sPlano, 0, 'f', 2)
               .arg(tasaPlano, 0, 'f', 0));
    Salida(QStringLiteral("CPU por asiento: programa %1 ms, SQLite solo %2 ms")
               .arg(cpuPrograma / 1e6 / std::max(grabados, 1), 0, 'f', 3)
               .arg(cpuPlano / 1e6 / std::max(planos, 1), 0, 'f', 3));
    Salida(QStringLiteral("Razón (con AsieTmp / SQLite solo): %1 (objetivo >= 0,9)")
               .arg(tasaTotal / std::max(tasaPlano, 1e-9), 0, 'f', 3));
    const bool cuadra = ConfirmarAsiento(db, primero + grabados - 1);
    const long long ultimoContador =
        db.Valor(QStringLiteral("SELECT ASIENTO FROM Numeros")).toLongLong();
    Salida(QStringLiteral("Último asiento balanceado: %1; contador: %2")
               .arg(cuadra ? QStringLiteral("sí") : QStringLiteral("no"))
               .arg(ultimoContador));
    if (!mensajes->textos.isEmpty())
        Salida(QStringLiteral("Mensajes: ") +
               mensajes->textos.join(QStringLiteral(" | ")).replace(u'\n', u' '));
    const bool bien = grabados == total && cuadra && mensajes->textos.isEmpty() && finales.empty();
    gDbEjercicio.reset();
    gDbTemporal.reset();
    return bien ? 0 : 1;
}
