// Times the month's income-tax withholding computation (CalcularRetencionGanancias) for a
// supplier with many vouchers in a large generated year: invoices with their VAT lines, each
// settled by a payment, spread over the twelve months, plus vouchers carried from three earlier
// years (each with its own database) settled in the computed month. Beside it, run by run in
// turn, its floor: plain SQLite doing the same reads in one read transaction of the year
// (the VAT accounts, the payment type, the month's applications to this year's and to carried
// vouchers, the VAT lines of the settled ones, the remainder, the regime and its scale), then
// each earlier year's route, database and VAT lines, with statements prepared once per file.
// Both give the base; a floor that does not reach the program's base is a failed run.
//   tallyra-bench-retenciones [--carpeta DIR] [--generados N] [--comprobantes N]
//                             [--transportados N] [--veces N]
//
// Without --carpeta the files live in a temporary folder removed by the run. With --carpeta
// the years are generated there the first time (a marker beside the current year names the
// sizes they were made for) and used again by later runs of the same sizes.

#include <sqlite3.h>

#include <SQLiteCpp/Database.h>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "archivos.h"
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

// ---- The floor: plain SQLite C calls, no layer of the program.

struct Sentencia {
    sqlite3_stmt* st = nullptr;
    Sentencia(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Sentencia() { sqlite3_finalize(st); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    bool Paso() {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st)));
        return false;
    }
    void Texto(int i, const std::string& t) {
        sqlite3_bind_text(st, i, t.c_str(), static_cast<int>(t.size()), SQLITE_STATIC);
    }
    long long Entero(int i) const { return sqlite3_column_int64(st, i); }
    std::string Texto(int i) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
    }
};

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The VAT lines of an entry on one of the four accounts (empty slots match nothing).
const char* const kIvaPlano =
    "SELECT SUM(CASE WHEN Debe <> 0 THEN Debe ELSE Haber END) FROM AsiReng WHERE Asiento = ?1 "
    "AND (+Cuenta = ?2 OR +Cuenta = ?3 OR +Cuenta = ?4 OR +Cuenta = ?5)";

long long IvaPlano(sqlite3* db, const std::set<long long>& asientos,
                   const std::vector<std::string>& cuentasIva) {
    Sentencia q(db, kIvaPlano);
    for (int i = 0; i < 4; ++i)
        if (!cuentasIva[static_cast<size_t>(i)].empty())
            q.Texto(i + 2, cuentasIva[static_cast<size_t>(i)]);
    long long iva = 0;
    for (long long a : asientos) {
        sqlite3_bind_int64(q.st, 1, a);
        if (q.Paso()) iva += q.Entero(0);
        sqlite3_reset(q.st);
    }
    return iva;
}

// The base of the month for the supplier, in ten-thousandths, and the withholding at the
// regime's rate for registered suppliers: what CalcularRetencionGanancias computes, read by
// hand. `anio` and `rutas` stay open between runs (the program keeps its year and routes
// connections); each earlier year is opened for the run.
struct Plano {
    long long base = 0;
    long long retencion = 0;
};
Plano CalcularPlano(sqlite3* anio, sqlite3* rutas, const QString& servidor,
                    const std::string& proveedor, const std::string& mes,
                    const std::string& regimen) {
    std::vector<std::string> cuentasIva(4);
    std::string tipoPago;
    long long pagos = 0, iva = 0, resto = 0, minimo = 0;
    double tasa = 0;
    std::map<long long, std::set<long long>> saldados;
    Exec(anio, "BEGIN");
    {
        Sentencia q(anio,
                    "SELECT CredFiscal1, CredFiscal2, CredFiscal3, CredFiscal4, (SELECT PAGO FROM "
                    "DefComp LIMIT 1) FROM DatosIvaCompras LIMIT 1");
        if (q.Paso()) {
            for (int i = 0; i < 4; ++i) cuentasIva[static_cast<size_t>(i)] = q.Texto(i);
            tipoPago = q.Texto(4);
        }
    }
    // The month's applications to this year's vouchers (year 0) and to carried ones: each
    // payment once, and the supplier's vouchers they leave settled, by year.
    std::unordered_set<long long> pagados;
    for (const char* sql :
         {"SELECT ap.APLICANTE, a.Pagado, 0, ap.APLICADO, v.Cuenta = ?1 AND v.Monto = v.Pagado "
          "FROM APLIC_ACTUAL ap JOIN AsiCabeza a ON a.Asiento = ap.APLICANTE JOIN AsiCabeza v ON "
          "v.Asiento = ap.APLICADO WHERE ap.CUENTA = ?1 AND substr(a.Fecha, 1, 7) = ?2",
          "SELECT ap.APLICANTE, a.Pagado, ap.EJERCICIO, ap.APLICADO, s.Cuenta = ?1 AND s.Monto - "
          "s.Pagado - s.PagadoOriginal = 0 FROM APLIC_ACTUALPEND ap JOIN SaldosPend s ON "
          "s.Asiento = ap.APLICADO AND s.Ejercicio = ap.EJERCICIO JOIN AsiCabeza a ON a.Asiento = "
          "ap.APLICANTE WHERE ap.CUENTA = ?1 AND substr(a.Fecha, 1, 7) = ?2"}) {
        Sentencia q(anio, sql);
        q.Texto(1, proveedor);
        q.Texto(2, mes);
        while (q.Paso()) {
            if (pagados.insert(q.Entero(0)).second) pagos += q.Entero(1);
            if (q.Entero(4)) saldados[q.Entero(2)].insert(q.Entero(3));
        }
    }
    iva += IvaPlano(anio, saldados[0], cuentasIva);
    {
        Sentencia q(anio,
                    "SELECT SUM(Monto - Pagado) FROM AsiCabeza WHERE Cuenta = ?1 AND TComp = ?2 "
                    "AND substr(Fecha, 1, 7) = ?3 AND Monto <> Pagado");
        q.Texto(1, proveedor);
        q.Texto(2, tipoPago);
        q.Texto(3, mes);
        if (q.Paso()) resto = q.Entero(0);
    }
    {
        Sentencia q(anio, "SELECT Minimo, Insc FROM Retenciones WHERE Codigo = ?1");
        q.Texto(1, regimen);
        if (q.Paso()) {
            minimo = q.Entero(0);
            tasa = sqlite3_column_double(q.st, 1);
        }
        Sentencia e(anio,
                    "SELECT DEMASDE, HASTA, IMPORTE, MASEL, EXCEDENTE FROM Reten_Escala WHERE "
                    "CODRET = ?1 AND INSNOINS = 1 ORDER BY rowid");
        e.Texto(1, regimen);
        while (e.Paso()) {
        }
    }
    Exec(anio, "COMMIT");
    for (const auto& [ejercicio, asientos] : saldados) {
        if (ejercicio == 0) continue;
        QString ruta;
        {
            Sentencia q(rutas, "SELECT SOCIEDAD, NOMBRE FROM RUTAS WHERE EJERCICIO = ?1");
            sqlite3_bind_int64(q.st, 1, ejercicio);
            if (!q.Paso()) throw std::runtime_error("no route");
            const QString nombre = QString::fromStdString(q.Texto(1));
            ruta = servidor + "/" + kCarpetaSociedad + "/" + QString::fromStdString(q.Texto(0)) +
                   "/" + nombre + "/" + nombre + kExtensionBase;
        }
        auto conexion = bench::ConexionPlana(ruta);
        sqlite3* previo = conexion->getHandle();
        Exec(previo, "BEGIN");
        iva += IvaPlano(previo, asientos, cuentasIva);
        Exec(previo, "COMMIT");
    }
    Plano r;
    r.base = pagos - iva + resto - minimo;
    r.retencion = r.base > 0 ? std::llround(static_cast<double>(r.base) * tasa / 100.0) : 0;
    return r;
}

void Lineas(BaseDatos& db, long long asiento, const QString& fecha, long long neto, long long iva) {
    db.Ejecutar(QStringLiteral("INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES "
                               "(?1, ?2, '51000000', ?3, 0), (?1, ?2, '11900000', ?4, 0), (?1, "
                               "?2, ?5, 0, ?6)"),
                {asiento, fecha, neto, iva, kProveedor, neto + iva});
}

// The current year `ruta` (`generados` entries, the supplier's `nFacturas` invoices with their
// payments, `nTransportados` carried vouchers of each earlier year settled in June) and the
// lines of those vouchers in the three earlier years `previos`, each a new company file.
void Generar(const QString& ruta, const QStringList& previos, int generados, int nFacturas,
             int nTransportados) {
    {
        auto db = NuevoAnioBench(ruta);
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
        auto previo = NuevoAnioBench(previos[anio - 1]);
        Transaccion tr(*previo);
        for (int i = 0; i < nTransportados; ++i)
            Lineas(*previo, 1000 + i, QStringLiteral("2024-11-02"), 100 * P, 21 * P);
        tr.Confirmar();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption generados = OpcionGenerados();
    const QCommandLineOption comprobantes = OpcionNumero(
        QStringLiteral("comprobantes"),
        QStringLiteral("Invoices of the supplier, each with its payment (default 2000)."), 2000);
    const QCommandLineOption transportados = OpcionNumero(
        QStringLiteral("transportados"),
        QStringLiteral("Carried vouchers per earlier year, three years (default 100)."), 100);
    const QCommandLineOption veces =
        OpcionNumero(QStringLiteral("veces"), QStringLiteral("Runs (default 20)."), 20);
    ProgramaBench programa(argc, argv, {generados, comprobantes, transportados, veces});
    const int nGenerados = programa.Numero(generados);
    const int nFacturas = programa.Numero(comprobantes);
    const int nTransportados = programa.Numero(transportados, 0);
    const int nVeces = programa.Numero(veces);
    QString ruta;
    if (!PrepararBench([&] {
            // The routes file is made anew for every run; the years are generated once for
            // their sizes and used again by later runs in the same folder.
            QDir().mkpath(gRutaServidor);
            const QString rutas = QDir(gRutaServidor).filePath(kArchivoRutas);
            BorrarArchivoBase(rutas);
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
            const QString tamanio =
                QStringLiteral("%1.%2.%3").arg(nGenerados).arg(nFacturas).arg(nTransportados);
            CrearConMarcaTamanio(ruta, tamanio, [&] {
                const double s = bench::Medir(
                    [&] { Generar(ruta, previos, nGenerados, nFacturas, nTransportados); });
                Salida(QStringLiteral("Generado: %1 asientos; el proveedor con %2 facturas y %2 "
                                      "pagos, %3 transportados de 3 ejercicios anteriores, en %4 s")
                           .arg(nGenerados)
                           .arg(nFacturas)
                           .arg(3 * nTransportados)
                           .arg(s, 0, 'f', 1));
            });
            AbrirAnioBench(ruta);
        }))
        return 1;

    BaseDatos& db = *gDbEjercicio;
    Importe resultado, base;
    Plano plano;
    bench::Pareja tiempos;
    int salida = 0;
    try {
        auto anioPlano = bench::ConexionPlana(ruta);
        auto rutasPlano = bench::ConexionPlana(QDir(gRutaServidor).filePath(kArchivoRutas));
        // The program and its floor in turn, so that both see the same state of the machine.
        for (int i = 0; i < nVeces; ++i) {
            tiempos.VueltaMedida(
                [&] { resultado = CalcularRetencionGanancias(db, kMes, kProveedor, "R1", 1); },
                [&] {
                    plano = CalcularPlano(anioPlano->getHandle(), rutasPlano->getHandle(),
                                          gRutaServidor, kProveedor.toStdString(),
                                          PrefijoMes(kMes).toStdString(), "R1");
                });
        }
        base = BaseRetencionGanancias(db, kMes, kProveedor, "R1");
    } catch (const ErrorOperacion& e) {
        Salida(QStringLiteral("El cálculo falló: ") + e.descripcion);
        salida = 1;
    } catch (const std::exception& e) {
        Salida(QStringLiteral("SQLite plano falló: ") + QString::fromUtf8(e.what()));
        salida = 1;
    } catch (...) {
        Salida(QStringLiteral("El cálculo falló: ") + ErrorActual().descripcion);
        salida = 1;
    }
    if (salida == 0) {
        const Importe basePlano = Importe::DesdeDiezmilesimos(plano.base);
        const Importe retencionPlano = Importe::DesdeDiezmilesimos(plano.retencion);
        Salida(QStringLiteral("Retención del mes: %1 (base %2); SQLite plano %3 (base %4)")
                   .arg(FormatoImporte(resultado), FormatoImporte(base),
                        FormatoImporte(retencionPlano), FormatoImporte(basePlano)));
        tiempos.CifraMediana(
            QStringLiteral("CalcularRetencionGanancias, mediana de %1").arg(nVeces),
            QStringLiteral("SQLite plano"));
        // The judgement is on the worst run.
        const bool dentro = bench::Cifra(
            QStringLiteral("CalcularRetencionGanancias, peor de %1").arg(nVeces),
            tiempos.PeorNuestra(), QStringLiteral("SQLite plano"), tiempos.PeorPlana(), {kLimiteS});
        if (base != basePlano || resultado != retencionPlano) {
            Salida(QStringLiteral("SQLite plano no llegó a la misma cifra que el programa"));
            salida = 1;
        } else if (!dentro) {
            salida = 2;
        }
    }
    bench::InformarMensajes(programa.entorno);
    CerrarAnioBench();
    gDbRutas.reset();
    return salida;
}
