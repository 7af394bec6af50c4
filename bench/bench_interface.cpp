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
// runs only the import (for farm-bench's whole-process time and peak memory), "--modo plano"
// only plain SQLite. Without --carpeta the files live in a temporary folder removed by the run.

#include <shapefil.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QApplication>
#include <QCommandLineParser>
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
#include "esquema.h"
#include "globales.h"
#include "marco_lectura.h"
#include "reintento.h"

namespace {

using bench::Limite;
using bench::Razon;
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

void Comprobar(bool ok, const char* que) {
    if (!ok) throw ErrorOperacion(0, QStringLiteral("No se pudo escribir %1").arg(que));
}

struct Dbf {
    DBFHandle h;
    explicit Dbf(const QString& ruta) {
        h = DBFCreateEx(QFile::encodeName(ruta).constData(), "LDID/2");
        Comprobar(h != nullptr, "un archivo DBF");
    }
    ~Dbf() { DBFClose(h); }
    void Campo(const char* nombre, DBFFieldType tipo, int ancho, int decimales = 0) {
        Comprobar(DBFAddField(h, nombre, tipo, ancho, decimales) >= 0, nombre);
    }
    void Valor(int fila, int campo, const std::string& v) {
        DBFWriteAttributeDirectly(h, fila, campo, const_cast<char*>(v.c_str()));
    }
};

void GenerarDos(const QString& carpeta, const Conjunto& c) {
    {
        Dbf m(QDir(carpeta).filePath(QStringLiteral("SDMOVIM.DBF")));
        for (auto [n, t, a, d] :
             std::initializer_list<std::tuple<const char*, DBFFieldType, int, int>>{
                 {"MONAS", FTInteger, 7, 0},
                 {"MOFECHA", FTDate, 8, 0},
                 {"MOFVENC", FTDate, 8, 0},
                 {"MOFIMP", FTDate, 8, 0},
                 {"MODET", FTString, 30, 0},
                 {"MOTICOM", FTString, 2, 0},
                 {"F_LETRA", FTString, 1, 0},
                 {"F_NUMCOMP", FTInteger, 4, 0},
                 {"MONCOMP", FTInteger, 8, 0},
                 {"MOJPRO", FTString, 2, 0},
                 {"MOJCOM", FTString, 2, 0},
                 {"MOPROD", FTString, 3, 0},
                 {"F_CUENTA", FTString, 8, 0},
                 {"F_MONTO", FTDouble, 14, 2},
                 {"F_SALDO", FTDouble, 14, 2}})
            m.Campo(n, t, a, d);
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
        Dbf r(QDir(carpeta).filePath(QStringLiteral("SDASIENT.DBF")));
        for (auto [n, t, a, d] :
             std::initializer_list<std::tuple<const char*, DBFFieldType, int, int>>{
                 {"MONAS", FTInteger, 7, 0},
                 {"ASRENG", FTInteger, 3, 0},
                 {"MOFECHA", FTDate, 8, 0},
                 {"ASFV", FTDate, 8, 0},
                 {"ASCUENTA", FTString, 8, 0},
                 {"ASDESCR", FTString, 30, 0},
                 {"ASUNIDAD", FTDouble, 10, 2},
                 {"ASPU", FTDouble, 12, 4},
                 {"ASCAM", FTString, 1, 0},
                 {"ASIVA", FTString, 1, 0},
                 {"ASINGBRU", FTString, 1, 0},
                 {"ASDEBE", FTDouble, 14, 2},
                 {"ASHABER", FTDouble, 14, 2}})
            r.Campo(n, t, a, d);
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
        Dbf s(QDir(carpeta).filePath(QStringLiteral("SDASISUJ.DBF")));
        s.Campo("F_MONAS", FTInteger, 7);
        s.Campo("F_CUIT", FTString, 13);
        s.Campo("F_NOMBRE", FTString, 40);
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
    const QString ruta = QDir(raiz).filePath(nombre + kExtensionBase);
    BorrarArchivoBase(ruta);
    auto db = CrearBaseEmpresa(ruta, kClaveBench);
    db->Ejecutar(QStringLiteral(
        "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('RC', 'PG', 'TR', "
        "'CC', 'PC')"));
    return ruta;
}

// Notes when the run starts writing: the reading of the DOS files ends there.
struct VistaBench : VistaLecturaSilenciosa {
    explicit VistaBench(const QElapsedTimer& t) : reloj(t) {}
    void Etapa(EtapaLectura e) override {
        if (e == EtapaLectura::Grabando) lectura = Segundos(reloj);
        VistaLecturaSilenciosa::Etapa(e);
    }
    const QElapsedTimer& reloj;
    double lectura = 0;
};

double Nuestro(const QString& raiz, const QString& carpetaDos, const Conjunto& c) {
    const QString ruta = AnioVacio(raiz, QStringLiteral("Nuestro"));
    auto db = BaseDatos::Abrir(ruta, kClaveBench);
    QElapsedTimer t;
    VistaBench vista(t);
    MarcoLectura marco(vista, *db);
    t.start();
    ImportarAsientosDOS(marco, QDir(carpetaDos).filePath(QStringLiteral("SDMOVIM.DBF")),
                        QStringLiteral("OPA6"));
    const double s = Segundos(t);
    Salida(QStringLiteral("  lectura de los archivos DOS %1 s, grabación %2 s")
               .arg(vista.lectura, 0, 'f', 3)
               .arg(s - vista.lectura, 0, 'f', 3));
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

// The same rows by plain SQLite: prepared statements, one transaction, the same page cache as
// the import's write.
double Plano(const QString& raiz, const Conjunto& c) {
    const QString ruta = AnioVacio(raiz, QStringLiteral("Plano"));
    SQLite::Database db(ruta.toStdString(), SQLite::OPEN_READWRITE);
    db.exec("PRAGMA cache_size = -65536");
    QElapsedTimer t;
    t.start();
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
    return Segundos(t);
}

double MemoriaPicoMb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
                                QStringLiteral("Entries of the DOS files (default 200000)."),
                                QStringLiteral("N"), QStringLiteral("200000"));
    QCommandLineOption renglones(QStringLiteral("renglones"),
                                 QStringLiteral("Lines of the DOS files (default 1000000)."),
                                 QStringLiteral("M"), QStringLiteral("1000000"));
    QCommandLineOption vueltas(QStringLiteral("vueltas"),
                               QStringLiteral("Rounds alternating the two (default 1)."),
                               QStringLiteral("R"), QStringLiteral("1"));
    QCommandLineOption modo(QStringLiteral("modo"),
                            QStringLiteral("ambos, nuestro (the import only) or plano."),
                            QStringLiteral("MODO"), QStringLiteral("ambos"));
    p.addOptions({carpeta, asientos, renglones, vueltas, modo});
    p.process(app);

    EntornoBench entorno;
    const QString raiz = PrepararEntornoBench(p.value(carpeta), entorno);
    gCodigoCampo = QStringLiteral("PUESTO01");
    Conjunto c{std::max(1LL, p.value(asientos).toLongLong()), 0};
    c.renglones = std::max(c.asientos, p.value(renglones).toLongLong());
    const QString carpetaDos =
        QDir(raiz).filePath(QStringLiteral("DOS-%1-%2").arg(c.asientos).arg(c.renglones));
    const QString marca = QDir(carpetaDos).filePath(QStringLiteral("generado.ok"));
    const bool nuestro = p.value(modo) != QStringLiteral("plano");
    const bool plano = p.value(modo) != QStringLiteral("nuestro");
    std::vector<double> sNuestro;
    std::vector<double> sPlano;
    try {
        if (nuestro && !QFile::exists(marca)) {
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
        for (int v = 0; v < std::max(1, p.value(vueltas).toInt()); ++v) {
            if (nuestro) sNuestro.push_back(Nuestro(raiz, carpetaDos, c));
            if (plano) sPlano.push_back(Plano(raiz, c));
        }
    } catch (...) {
        Salida(QStringLiteral("Falló: ") + ErrorActual().descripcion);
        return 1;
    }
    if (!entorno.mensajes->textos.isEmpty() &&
        entorno.mensajes->textos.last() != QStringLiteral("Importación finalizada")) {
        Salida(QStringLiteral("Mensaje inesperado: ") + entorno.mensajes->textos.last());
        return 1;
    }
    const double n = Mediana(sNuestro);
    const double q = Mediana(sPlano);
    const double memoria = MemoriaPicoMb();
    if (nuestro)
        Salida(QStringLiteral("Importación de asientos DOS (%1 asientos, %2 renglones): %3 s; %4 "
                              "(%5 s)")
                   .arg(c.asientos)
                   .arg(c.renglones)
                   .arg(n, 0, 'f', 3)
                   .arg(Limite(n <= kLimiteS))
                   .arg(kLimiteS, 0, 'f', 0));
    if (plano) Salida(QStringLiteral("SQLite plano, las mismas filas: %1 s").arg(q, 0, 'f', 3));
    if (nuestro && plano)
        Salida(QStringLiteral("Razón: %1; %2 (%3)")
                   .arg(Razon(n, q), Limite(n <= kLimiteRazon * q))
                   .arg(kLimiteRazon, 0, 'f', 1));
    Salida(QStringLiteral("Memoria pico del proceso: %1 MB; %2 (%3 MB)")
               .arg(memoria, 0, 'f', 0)
               .arg(Limite(memoria <= kLimiteMemoriaMb))
               .arg(kLimiteMemoriaMb, 0, 'f', 0));
    return 0;
}
