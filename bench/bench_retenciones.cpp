// Times the month's income-tax withholding computation (CalcularRetencionGanancias) for a
// supplier with many vouchers in a large generated year: invoices with their VAT lines, each
// settled by a payment, spread over the twelve months, plus vouchers carried from three earlier
// years (each with its own database) settled in the computed month. The same sums are set
// beside one aggregate query of plain SQLite over the current year (without the earlier years'
// VAT, which plain SQLite cannot reach in one statement) and the ratio.
//
//   tallyra-bench-retenciones [--carpeta DIR] [--generados N] [--comprobantes N]
//                             [--transportados N] [--veces N]
//
// Without --carpeta the files live in a temporary folder removed by the run.

#include <SQLiteCpp/Database.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>

#include "basedatos.h"
#include "calculo_retencion.h"
#include "comun_bench.h"
#include "constantes.h"
#include "esquema.h"
#include "formato.h"
#include "generador.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"

namespace {

constexpr double kLimiteS = 1.0;
const QString kProveedor = QStringLiteral("29999999");
const QString kEmpresa = QStringLiteral("Bench SA");
const QDate kMes{2025, 6, 15};
constexpr long long P = 10000;

// The plain-SQLite counterpart: the month's payments (each once) applied to the supplier's
// current-year vouchers, less the VAT of the fully applied ones they hit.
const char* const kPlano =
    "WITH pagos AS (SELECT DISTINCT ap.APLICANTE, ap.APLICADO, a.Pagado FROM APLIC_ACTUAL ap "
    "JOIN AsiCabeza a ON a.Asiento = ap.APLICANTE WHERE ap.CUENTA = ?1 AND substr(a.Fecha, 1, "
    "7) = ?2) SELECT (SELECT SUM(Pagado) FROM (SELECT DISTINCT APLICANTE, Pagado FROM pagos)) "
    "- COALESCE((SELECT SUM(r.Debe) FROM AsiReng r JOIN AsiCabeza v ON v.Asiento = r.Asiento "
    "WHERE v.Asiento IN (SELECT APLICADO FROM pagos) AND v.Monto = v.Pagado AND r.Cuenta = "
    "'11900000'), 0)";

void Lineas(BaseDatos& db, long long asiento, const QString& fecha, long long neto, long long iva) {
    db.Ejecutar(QStringLiteral("INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES "
                               "(?1, ?2, '51000000', ?3, 0), (?1, ?2, '11900000', ?4, 0), (?1, "
                               "?2, ?5, 0, ?6)"),
                {asiento, fecha, neto, iva, kProveedor, neto + iva});
}

// The current year (`generados` entries, the supplier's `nFacturas` invoices with their
// payments, `nTransportados` carried vouchers of each earlier year settled in June) and the
// lines of those vouchers in the three earlier years.
void Generar(const QString& ruta, const QStringList& previos, int generados, int nFacturas,
             int nTransportados) {
    {
        auto db = BaseDatos::Abrir(ruta, kClaveBench);
        OpcionesGenerador o;
        o.asientos = generados;
        GenerarEjercicio(*db, o);
        Transaccion tr(*db);
        db->Ejecutar(
            QStringLiteral("INSERT INTO DatosIvaCompras (CredFiscal1) VALUES "
                           "('11900000')"));
        db->Ejecutar(QStringLiteral("DELETE FROM DefComp"));
        db->Ejecutar(QStringLiteral("INSERT INTO DefComp (PAGO) VALUES ('OP')"));
        db->Ejecutar(QStringLiteral("INSERT INTO Proveedores (Numero, CODRET, Inscripto) "
                                    "VALUES (?, 'R1', 1)"),
                     {kProveedor});
        db->Ejecutar(QStringLiteral("INSERT INTO Retenciones (Codigo, Concepto, Insc, "
                                    "Minimo) VALUES ('R1', 'Bienes', 2, ?)"),
                     {500 * P});
        long long asiento =
            db->Valor(QStringLiteral("SELECT MAX(Asiento) FROM AsiCabeza")).toLongLong() + 1;
        // Invoices and their payments, one month after another.
        for (int i = 0; i < nFacturas; ++i) {
            const QDate dia(2025, 1 + i % 12, 1 + (i / 12) % 28);
            const QString fecha = FechaSql(dia).toString();
            const long long neto = (1000 + i % 500) * P;
            const long long iva = neto * 21 / 100;
            const long long factura = asiento++;
            const long long pago = asiento++;
            db->Ejecutar(QStringLiteral("INSERT INTO AsiCabeza (Asiento, Fecha, TComp, NComp, "
                                        "Cuenta, Monto, Pagado, Origen) VALUES (?, ?, 'FC', "
                                        "?, ?, ?, ?, 1)"),
                         {factura, fecha, factura, kProveedor, neto + iva, neto + iva});
            Lineas(*db, factura, fecha, neto, iva);
            db->Ejecutar(QStringLiteral("INSERT INTO AsiCabeza (Asiento, Fecha, TComp, NComp, "
                                        "Cuenta, Monto, Pagado, Origen) VALUES (?, ?, 'OP', "
                                        "?, ?, ?, ?, 2)"),
                         {pago, fecha, pago, kProveedor, neto + iva, neto + iva});
            db->Ejecutar(QStringLiteral("INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, "
                                        "APLICADO, MONTO) VALUES (?, ?, ?, ?)"),
                         {kProveedor, pago, factura, neto + iva});
        }
        // Carried vouchers of three earlier years, settled by June payments.
        for (int anio = 1; anio <= 3; ++anio)
            for (int i = 0; i < nTransportados; ++i) {
                const long long aplicado = 1000 + i;
                const long long monto = 121 * P;
                const long long pago = asiento++;
                db->Ejecutar(QStringLiteral("INSERT INTO SaldosPend (Asiento, Ejercicio, "
                                            "Fecha, Cuenta, TComp, Monto, PagadoOriginal, "
                                            "Pagado) VALUES (?, ?, '2024-11-02', ?, 'FC', ?, "
                                            "0, ?)"),
                             {aplicado, anio, kProveedor, monto, monto});
                db->Ejecutar(QStringLiteral("INSERT INTO AsiCabeza (Asiento, Fecha, TComp, "
                                            "NComp, Cuenta, Monto, Pagado, Origen) VALUES (?, "
                                            "'2025-06-20', 'OP', ?, ?, ?, ?, 2)"),
                             {pago, pago, kProveedor, monto, monto});
                db->Ejecutar(QStringLiteral("INSERT INTO APLIC_ACTUALPEND (CUENTA, "
                                            "APLICANTE, APLICADO, EJERCICIO, MONTO) VALUES "
                                            "(?, ?, ?, ?, ?)"),
                             {kProveedor, pago, aplicado, anio, monto});
            }
        tr.Confirmar();
    }
    for (int anio = 1; anio <= 3; ++anio) {
        auto previo = BaseDatos::Abrir(previos[anio - 1], kClaveBench);
        Transaccion tr(*previo);
        for (int i = 0; i < nTransportados; ++i)
            Lineas(*previo, 1000 + i, QStringLiteral("2024-11-02"), 100 * P, 21 * P);
        tr.Confirmar();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    QCommandLineOption carpeta(QStringLiteral("carpeta"), QStringLiteral("Working folder."),
                               QStringLiteral("DIR"));
    QCommandLineOption generados(QStringLiteral("generados"),
                                 QStringLiteral("Entries of the generated year (default 200000)."),
                                 QStringLiteral("N"), QStringLiteral("200000"));
    QCommandLineOption comprobantes(
        QStringLiteral("comprobantes"),
        QStringLiteral("Invoices of the supplier, each with its payment (default 2000)."),
        QStringLiteral("N"), QStringLiteral("2000"));
    QCommandLineOption transportados(
        QStringLiteral("transportados"),
        QStringLiteral("Carried vouchers per earlier year, three years (default 100)."),
        QStringLiteral("N"), QStringLiteral("100"));
    QCommandLineOption veces(QStringLiteral("veces"), QStringLiteral("Runs (default 20)."),
                             QStringLiteral("N"), QStringLiteral("20"));
    p.addOptions({carpeta, generados, comprobantes, transportados, veces});
    p.process(app);

    EntornoBench entorno;
    PrepararEntornoBench(p.value(carpeta), entorno);
    const int nFacturas = std::max(1, p.value(comprobantes).toInt());
    const int nTransportados = std::max(0, p.value(transportados).toInt());
    const int nVeces = std::max(1, p.value(veces).toInt());
    QString ruta;
    try {
        // The routes file is made anew for every run; the years are generated once (a marker
        // beside the current year says so) and used again by later runs in the same folder.
        QDir().mkpath(gRutaServidor);
        const QString rutas = QDir(gRutaServidor).filePath(kArchivoRutas);
        QFile::remove(rutas);
        CrearBaseRutaEn(rutas, kClaveBench);
        AbrirBaseRutas();
        auto archivo = [](int numero, const QString& nombre) {
            AgregarRuta(*gDbRutas, numero, kEmpresa, nombre);
            const QString carpetaAnio =
                gRutaServidor + "/" + kCarpetaSociedad + "/" + kEmpresa + "/" + nombre;
            QDir().mkpath(carpetaAnio);
            return carpetaAnio + "/" + nombre + kExtensionBase;
        };
        ruta = archivo(4, QStringLiteral("2025"));
        QStringList previos;
        for (int anio = 1; anio <= 3; ++anio)
            previos << archivo(anio, QString::number(2021 + anio));
        const QString marca = ruta + QStringLiteral(".%1.%2.%3.ok")
                                         .arg(p.value(generados))
                                         .arg(nFacturas)
                                         .arg(nTransportados);
        if (!QFile::exists(marca)) {
            QElapsedTimer t;
            t.start();
            for (const QString& r : previos + QStringList{ruta}) {
                QFile::remove(r);
                CrearBaseEmpresa(r, kClaveBench);
            }
            Generar(ruta, previos, std::max(1, p.value(generados).toInt()), nFacturas,
                    nTransportados);
            Salida(QStringLiteral("Generado: %1 asientos; el proveedor con %2 facturas y %2 pagos, "
                                  "%3 transportados de 3 ejercicios anteriores, en %4 s")
                       .arg(p.value(generados))
                       .arg(nFacturas)
                       .arg(3 * nTransportados)
                       .arg(t.elapsed() / 1000.0, 0, 'f', 1));
            QFile(marca).open(QIODevice::WriteOnly);
        }
        PrepararBaseTemporal();
        AbrirBaseEjercicio(ruta);
    } catch (...) {
        Salida(QStringLiteral("No se pudo preparar el ejercicio: ") + ErrorActual().descripcion);
        return 1;
    }

    BaseDatos& db = *gDbEjercicio;
    Importe resultado;
    double peor = 0;
    std::vector<double> tiempos, tiemposPlano;
    QElapsedTimer r;
    try {
        for (int i = 0; i < nVeces; ++i) {
            r.start();
            resultado = CalcularRetencionGanancias(db, kMes, kProveedor, "R1", 1);
            const double s = r.nsecsElapsed() / 1e9;
            peor = std::max(peor, s);
            tiempos.push_back(s);
        }
    } catch (...) {
        Salida(QStringLiteral("El cálculo falló: ") + ErrorActual().descripcion);
        return 1;
    }
    const Importe base = BaseRetencionGanancias(db, kMes, kProveedor, "R1");

    SQLite::Database plano(ruta.toStdString(), SQLite::OPEN_READONLY, 5000);
    SQLite::Statement q(plano, kPlano);
    for (int i = 0; i < nVeces; ++i) {
        r.start();
        q.reset();
        q.bind(1, kProveedor.toStdString());
        q.bind(2, std::string("2025-06"));
        q.executeStep();
        tiemposPlano.push_back(r.nsecsElapsed() / 1e9);
    }
    const double medio = bench::Mediana(tiempos);
    const double medioPlano = bench::Mediana(tiemposPlano);
    Salida(QStringLiteral("Retención del mes: %1 (base %2)")
               .arg(FormatoImporte(resultado), FormatoImporte(base)));
    Salida(QStringLiteral("CalcularRetencionGanancias: mediana %1 s, peor %2 s; SQLite plano "
                          "(sin los ejercicios anteriores) %3 s; razón %4; %5 (%6 s)")
               .arg(medio, 0, 'f', 4)
               .arg(peor, 0, 'f', 4)
               .arg(medioPlano, 0, 'f', 4)
               .arg(medioPlano > 0 ? QString::number(medio / medioPlano, 'f', 2) : QString("-"))
               .arg(peor <= kLimiteS ? QStringLiteral("dentro del límite")
                                     : QStringLiteral("FUERA DEL LÍMITE"))
               .arg(kLimiteS));
    return peor <= kLimiteS ? 0 : 2;
}
