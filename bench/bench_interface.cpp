// Times the take-over of the DOS journal entries by the interface: a generated SDMOVIM,
// SDASIENT and SDASISUJ (200,000 entries, 1,000,000 lines, a party for every tenth entry, one
// entry in twenty a transfer) read and written into an empty year, beside plain SQLite
// inserting the same rows into another empty year in one transaction, in the same run; and
// the peak memory of the process.
//
//   tallyra-bench-interface [--carpeta DIR] [--asientos N] [--renglones M] [--vueltas R]
//                           [--modo ambos|nuestro|plano]
//
// The DOS files are made once in the folder (a marker file says they are). "--modo nuestro"
// runs only the import (to time it as a whole process, with its peak memory), "--modo plano"
// only plain SQLite. Without --carpeta the files live in a temporary folder removed by the run.

#include <sqlite3.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <string>
#include <vector>

#include "archivos.h"
#include "asientos_dos.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "dbf_bench.h"
#include "esquema.h"
#include "globales.h"
#include "marco_lectura.h"
#include "reintento.h"

namespace {

using bench::Segundos;

constexpr double kLimiteS = 30.0;
constexpr double kLimiteRazon = 3.0;
constexpr double kLimiteMemoriaMb = 300.0;

const char* const kTipos[] = {"FV", "FC", "AS", "RC", "FV", "AS", "FC", "AS", "FV", "AS",
                              "FC", "AS", "FV", "AS", "FC", "AS", "FV", "AS", "FC", "TR"};

// The generated set: everything a row holds is a function of the entry's and the line's
// numbers, so the DOS files and the plain inserts get the same values.
struct Conjunto {
    long long asientos;
    long long renglones;
    int RenglonesDe(long long n) const {
        const long long base = renglones / asientos;
        const long long resto = renglones % asientos;
        return static_cast<int>(base + (n <= resto ? 1 : 0));
    }
};

std::string Fecha(long long n) {
    const QDate d = QDate(2025, 1, 1).addDays(n % 365);
    return d.toString(QStringLiteral("yyyyMMdd")).toStdString();
}
std::string FechaSql(long long n) {
    const QDate d = QDate(2025, 1, 1).addDays(n % 365);
    return d.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}
std::string Tipo(long long n) {
    return kTipos[n % 20];
}
std::string Cuenta(long long n, int j) {
    return std::to_string(11000 + (n * 7 + j * 131) % 900);
}
// Cents of a line: debit lines first, the last line credits their sum.
long long Centavos(long long n, int j, int lineas) {
    if (j < lineas - 1) return 100 + (n * 37 + j * 1013) % 99900;
    long long suma = 0;
    for (int i = 0; i < lineas - 1; ++i) suma += Centavos(n, i, lineas);
    return suma;
}
std::string Pesos(long long centavos) {
    return std::to_string(centavos / 100) + '.' + (centavos % 100 < 10 ? "0" : "") +
           std::to_string(centavos % 100);
}
bool ConOcasional(long long n) {
    return n % 10 == 0;
}

using Dbf = ArchivoDbfBench;

void GenerarDos(const QString& carpeta, const Conjunto& c) {
    {
        Dbf m(QDir(carpeta).filePath(QStringLiteral("SDMOVIM.DBF")), kDisenoSdmovim);
        for (long long n = 1; n <= c.asientos; ++n) {
            const int f = static_cast<int>(n - 1);
            const int lineas = c.RenglonesDe(n);
            m.Valor(f, 0, std::to_string(n));
            m.Valor(f, 1, Fecha(n));
            m.Valor(f, 2, Fecha(n + 30));
            m.Valor(f, 3, Fecha(n));
            m.Valor(f, 4, "Comprobante " + std::to_string(n));
            m.Valor(f, 5, Tipo(n));
            m.Valor(f, 6, "A");
            m.Valor(f, 7, "1");
            m.Valor(f, 8, std::to_string(n));
            m.Valor(f, 12, Cuenta(n, 0));
            m.Valor(f, 13, Pesos(Centavos(n, lineas - 1, lineas)));
            m.Valor(f, 14, "0.00");
        }
    }
    {
        Dbf r(QDir(carpeta).filePath(QStringLiteral("SDASIENT.DBF")), kDisenoSdasient);
        int f = 0;
        for (long long n = 1; n <= c.asientos; ++n) {
            const int lineas = c.RenglonesDe(n);
            for (int j = 0; j < lineas; ++j, ++f) {
                const long long centavos = Centavos(n, j, lineas);
                const bool debe = j < lineas - 1;
                r.Valor(f, 0, std::to_string(n));
                r.Valor(f, 1, std::to_string(j + 1));
                r.Valor(f, 2, Fecha(n));
                r.Valor(f, 3, Fecha(n + 30));
                r.Valor(f, 4, Cuenta(n, j));
                r.Valor(f, 5, "Cuenta " + Cuenta(n, j));
                r.Valor(f, 6, "0.00");
                r.Valor(f, 7, "0.0000");
                r.Valor(f, 9, j == 0 ? "G" : "");
                r.Valor(f, 11, debe ? Pesos(centavos) : "0.00");
                r.Valor(f, 12, debe ? "0.00" : Pesos(centavos));
            }
        }
    }
    {
        Dbf s(QDir(carpeta).filePath(QStringLiteral("SDASISUJ.DBF")), kDisenoSdasisuj);
        int f = 0;
        for (long long n = 1; n <= c.asientos; ++n) {
            if (!ConOcasional(n)) continue;
            s.Valor(f, 0, std::to_string(n));
            s.Valor(f, 1, "20-12345678-9");
            s.Valor(f, 2, "Cliente ocasional " + std::to_string(n));
            ++f;
        }
    }
}

// An empty year from the template, with the automatic-voucher types of the generated set.
QString AnioVacio(const QString& raiz, const QString& nombre) {
    const QString ruta = AnioVacioBench(raiz, nombre);
    BaseDatos::Abrir(ruta, kClaveBench)
        ->Ejecutar(QStringLiteral("INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) "
                                  "VALUES ('RC', 'PG', 'TR', 'CC', 'PC')"));
    return ruta;
}

double Nuestro(const QString& raiz, const QString& carpetaDos, const Conjunto& c) {
    const QString ruta = AnioVacio(raiz, QStringLiteral("Nuestro"));
    auto db = BaseDatos::Abrir(ruta, kClaveBench);
    const double s = TiempoImportacion(
        *db, QStringLiteral("lectura de los archivos DOS"), [&](MarcoLectura& marco) {
            ImportarAsientosDOS(marco, QDir(carpetaDos).filePath(QStringLiteral("SDMOVIM.DBF")),
                                QStringLiteral("OPA6"));
        });
    const long long cabeceras =
        db->Valor(QStringLiteral("SELECT count(*) FROM AsiCabeza")).toLongLong();
    const long long renglones =
        db->Valor(QStringLiteral("SELECT count(*) FROM AsiReng")).toLongLong();
    if (cabeceras != c.asientos || renglones != c.renglones)
        throw ErrorOperacion(0, QStringLiteral("La importación dejó %1 asientos y %2 renglones")
                                    .arg(cabeceras)
                                    .arg(renglones));
    return s;
}

// The same rows by plain SQLite: prepared statements, one transaction.
void CargarPlano(SQLite::Database& db, const Conjunto& c) {
    db.exec("BEGIN IMMEDIATE");
    SQLite::Statement cab(db,
                          "INSERT INTO AsiCabeza (Asiento, Fecha, FVenc, FComp, Detalle, TComp, "
                          "LComp, BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, Origen, "
                          "Carga, Modificado, CodCampo) VALUES (?, ?, ?, ?, ?, ?, 'A', 1, ?, '', "
                          "'', '', ?, ?, 0, ?, '2025-07-01', '2025-07-01', 'PUESTO01')");
    SQLite::Statement ren(db,
                          "INSERT INTO AsiReng (Asiento, Fecha, FVenc, FComp, Cuenta, CuenDesc, "
                          "unidad, PreUni, CAMP, IVA, IB, Debe, Haber) VALUES (?, ?, ?, ?, ?, ?, "
                          "0.0, 0.0, '', ?, '', ?, ?)");
    SQLite::Statement suj(db, "INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (?, ?, ?)");
    SQLite::Statement tra(db, "UPDATE AsiCabeza SET Cuenta = ? WHERE Asiento = ?");
    for (long long n = 1; n <= c.asientos; ++n) {
        const int lineas = c.RenglonesDe(n);
        const std::string tipo = Tipo(n);
        cab.bind(1, static_cast<int64_t>(n));
        cab.bind(2, FechaSql(n));
        cab.bind(3, FechaSql(n + 30));
        cab.bind(4, FechaSql(n));
        cab.bind(5, "Comprobante " + std::to_string(n));
        cab.bind(6, tipo);
        cab.bind(7, static_cast<int64_t>(n));
        cab.bind(8, Cuenta(n, 0));
        cab.bind(9, static_cast<int64_t>(Centavos(n, lineas - 1, lineas) * 100));
        cab.bind(10, tipo == "RC" || tipo == "TR" ? 2 : 1);
        cab.exec();
        cab.reset();
    }
    for (long long n = 1; n <= c.asientos; ++n) {
        const int lineas = c.RenglonesDe(n);
        for (int j = 0; j < lineas; ++j) {
            const long long diezmilesimos = Centavos(n, j, lineas) * 100;
            const bool debe = j < lineas - 1;
            ren.bind(1, static_cast<int64_t>(n));
            ren.bind(2, FechaSql(n));
            ren.bind(3, FechaSql(n + 30));
            ren.bind(4, FechaSql(n));
            ren.bind(5, Cuenta(n, j));
            ren.bind(6, "Cuenta " + Cuenta(n, j));
            ren.bind(7, j == 0 ? "G" : "");
            ren.bind(8, static_cast<int64_t>(debe ? diezmilesimos : 0));
            ren.bind(9, static_cast<int64_t>(debe ? 0 : diezmilesimos));
            ren.exec();
            ren.reset();
        }
    }
    for (long long n = 1; n <= c.asientos; ++n) {
        if (!ConOcasional(n)) continue;
        suj.bind(1, static_cast<int64_t>(n));
        suj.bind(2, "20-12345678-9");
        suj.bind(3, "Cliente ocasional " + std::to_string(n));
        suj.exec();
        suj.reset();
    }
    for (long long n = 1; n <= c.asientos; ++n) {
        if (Tipo(n) != "TR") continue;
        const int lineas = c.RenglonesDe(n);
        tra.bind(1, Cuenta(n, std::max(0, lineas - 2)));
        tra.bind(2, static_cast<int64_t>(n));
        tra.exec();
        tra.reset();
    }
    db.exec("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption asientos =
        OpcionNumero(QStringLiteral("asientos"),
                     QStringLiteral("Entries of the DOS files (default 200000)."), 200000);
    const QCommandLineOption renglones(QStringLiteral("renglones"),
                                       QStringLiteral("Lines of the DOS files (default 1000000)."),
                                       QStringLiteral("M"), QStringLiteral("1000000"));
    ProgramaComparacion programa(argc, argv, {asientos, renglones});
    const OpcionesComparacion& opciones = programa.Opciones();
    const QString& raiz = programa.raiz;
    gCodigoCampo = QStringLiteral("PUESTO01");
    Conjunto c{std::max(1LL, programa.Valor(asientos).toLongLong()), 0};
    c.renglones = std::max(c.asientos, programa.Valor(renglones).toLongLong());
    const QString carpetaDos =
        QDir(raiz).filePath(QStringLiteral("DOS-%1-%2").arg(c.asientos).arg(c.renglones));
    const QString marca = QDir(carpetaDos).filePath(QStringLiteral("generado.ok"));
    bench::Pareja rondas;
    return programa.CorrerImportacion(
        [&] {
            if (opciones.Nuestro() && !QFile::exists(marca)) {
                QDir().mkpath(carpetaDos);
                QElapsedTimer t;
                t.start();
                GenerarDos(carpetaDos, c);
                QFile f(marca);
                f.open(QIODevice::WriteOnly);
                Salida(QStringLiteral("Archivos DOS: %1 asientos, %2 renglones, generados en %3 s")
                           .arg(c.asientos)
                           .arg(c.renglones)
                           .arg(Segundos(t), 0, 'f', 1));
            }
            rondas = opciones.RondasCarga([&] { return Nuestro(raiz, carpetaDos, c); },
                                          [&] { return AnioVacio(raiz, QStringLiteral("Plano")); },
                                          [&](SQLite::Database& db) { CargarPlano(db, c); });
        },
        [&] {
            rondas.Comparacion(
                QStringLiteral("Importación de asientos DOS (%1 asientos, %2 renglones)")
                    .arg(c.asientos)
                    .arg(c.renglones),
                QStringLiteral("SQLite plano, las mismas filas"), kLimiteS, kLimiteRazon);
            bench::InformarMemoria(kLimiteMemoriaMb);
        });
}
