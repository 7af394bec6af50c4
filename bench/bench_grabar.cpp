// Times the save of the entry editor (F2: every check, the transaction, the counter) for
// 10,000 entries of 5 lines saved one after another into a large generated fiscal year, and
// prints entries per second.
//
//   tallyra-bench-grabar [--carpeta DIR] [--asientos N] [--generados N]
//
// Without --carpeta the files live in a temporary folder removed by the run. The entries are
// sales invoices: the gross-income fields, the VAT codes and accounts, the counterparty
// account and its side, the customer lookup and the closed VAT period are all checked, and
// the counter is rebuilt after each save ("Próximo Asiento" = "Ultimo").

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "asientos.h"
#include "basedatos.h"
#include "constantes.h"
#include "editor_asiento.h"
#include "esquema.h"
#include "finprograma.h"
#include "formato.h"
#include "comun_bench.h"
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
    QCommandLineParser p;
    p.addHelpOption();
    QCommandLineOption carpeta(QStringLiteral("carpeta"), QStringLiteral("Working folder."),
                               QStringLiteral("DIR"));
    QCommandLineOption asientos(QStringLiteral("asientos"),
                                QStringLiteral("Entries saved (default 10000)."),
                                QStringLiteral("N"), QStringLiteral("10000"));
    QCommandLineOption generados(QStringLiteral("generados"),
                                 QStringLiteral("Entries of the generated year (default 200000)."),
                                 QStringLiteral("N"), QStringLiteral("200000"));
    p.addOptions({carpeta, asientos, generados});
    p.process(app);

    EntornoBench entorno;
    const QString raiz = PrepararEntornoBench(p.value(carpeta), entorno);
    auto& mensajes = entorno.mensajes;
    auto& finales = entorno.finales;
    gCodigoCampo = QStringLiteral("PUESTO01  ");
    gProximoAsientoSiguiente = false;

    const int total = std::max(1, p.value(asientos).toInt());
    const QString ruta = QDir(raiz).filePath(QStringLiteral("Grande") + kExtensionBase);
    try {
        QFile::remove(ruta);
        CrearBaseEmpresa(ruta, kClave);
        {
            auto db = BaseDatos::Abrir(ruta, kClave);
            OpcionesGenerador o;
            o.asientos = std::max(1, p.value(generados).toInt());
            QElapsedTimer t;
            t.start();
            GenerarEjercicio(*db, o);
            PrepararMaestros(*db);
            Salida(QStringLiteral("Generado: %1 asientos, %2 renglones en %3 s (%4 MB)")
                       .arg(o.asientos)
                       .arg(static_cast<long long>(o.asientos) * o.renglonesPorAsiento)
                       .arg(t.elapsed() / 1000.0, 0, 'f', 1)
                       .arg(QFileInfo(ruta).size() / 1048576.0, 0, 'f', 1));
        }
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

    QElapsedTimer reloj;
    qint64 nsGrabar = 0;
    qint64 nsTotal = 0;
    int grabados = 0;
    for (int i = 0; i < total; ++i) {
        const long long numero = primero + i;
        QElapsedTimer vuelta;
        vuelta.start();
        // What the grid leaves in the work table while the user types the entry.
        {
            Transaccion t(db);
            VaciarAsieTmp(db);
            for (const RenglonAsiento& r : renglones) AgregarRenglonAsieTmp(db, r);
            t.Confirmar();
        }
        CabeceraAsiento& c = editor.cabecera;
        c = CabeceraAsiento();
        c.numero = NumeroAsientoTexto(numero);
        c.fecha = FormatoFecha(QDate(2025, 1, 1).addDays(i % 365));
        c.detalle = QStringLiteral("Factura %1").arg(i + 1);
        c.tComp = QStringLiteral("FV");
        c.AplicarTipo(LeerTipoComprobante(db, c.tComp));
        c.lComp = QStringLiteral("A");
        c.bComp = QStringLiteral("0001");
        c.nComp = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
        c.cuenta = kCliente;
        c.jProd = QStringLiteral("B");
        c.jCom = QStringLiteral("B");
        c.prod = QStringLiteral("1");
        reloj.start();
        const bool ok = editor.Grabar();
        nsGrabar += reloj.nsecsElapsed();
        nsTotal += vuelta.nsecsElapsed();
        if (!ok) break;
        ++grabados;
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
    Salida(QStringLiteral("Con el llenado de AsieTmp: %1 s, %2 asientos/s")
               .arg(sTotal, 0, 'f', 2)
               .arg(grabados / std::max(sTotal, 1e-9), 0, 'f', 0));
    const bool cuadra = ConfirmarAsiento(db, primero + grabados - 1);
    const long long contador = db.Valor(QStringLiteral("SELECT ASIENTO FROM Numeros")).toLongLong();
    Salida(QStringLiteral("Último asiento balanceado: %1; contador: %2")
               .arg(cuadra ? QStringLiteral("sí") : QStringLiteral("no"))
               .arg(contador));
    if (!mensajes->textos.isEmpty())
        Salida(QStringLiteral("Mensajes: ") +
               mensajes->textos.join(QStringLiteral(" | ")).replace(u'\n', u' '));
    const bool bien = grabados == total && cuadra && mensajes->textos.isEmpty() && finales.empty();
    gDbEjercicio.reset();
    gDbTemporal.reset();
    return bien ? 0 : 1;
}
