// Times the report engine on a ledger-shaped work table of 1,000,000 rows, and prints:
//   - the first page of the report viewer once the table is complete (rows read in place, as
//     the ledger's viewer reads them; and with the copy of the data file that the report
//     control's preview takes);
//   - the first page from the start of a run that writes the table in blocks (the viewer
//     calling the window's producer), then the page count and the last page once all is known;
//   - the whole report as plain text, beside the same bytes written by plain C over SQLite (the
//     floor; the two files compared), alternating for --vueltas rounds, their medians and
//     ratio (target 1.5);
//   - the first 100 pages as PDF;
//   - the peak memory of the run.
// Targets: text 2 s, first page 0.3 s (complete table) and 1 s (from the start of a run in
// blocks), PDF of 100 pages 2 s, memory 300 MB.
//
//   tallyra-bench-informes [--carpeta DIR] [--filas N] [--solo-generar]
//                          [--medir todo|vista|copia|bloques|texto|sqlite|pdf] [--vueltas N]
//
// Without --carpeta everything lives in a temporary folder. With --carpeta the table is
// generated there the first time and used again, so that a timing tool that starts the
// program several times does not count the generation; --medir runs one measurement only.

#include <sys/resource.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

#include "CR10.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "cryReport.h"
#include "globales.h"
#include "reintento.h"
#include "reporte_informe.h"
#include "reporte_pintor.h"
#include "reporte_texto.h"
#include "reporte_visor.h"

namespace {

using bench::Segundos;
const char* const kPlantilla = R"(# A general ledger of the shape of Mayor2
[informe]
columnas = 124
fuente = Courier New, 8
numero_inicial = DesdeHoja + 1
[formulas]
Empresa = 'EMPRESA DE PRUEBA S.A.'
DesdeHoja = 0
[calculos]
importe Neto = Debe - Haber
[grupo 1]
campo = Cuenta
[encabezado pagina]
linea
  formula Empresa col=1 ancho=50
  texto "LIBRO MAYOR" col=55
  texto "Hoja" col=112
  pagina col=117 ancho=6 formato=0000
linea
  suprimir si #primera_pagina
  texto "Transporte" col=3
  suma Debe importe ambito=anterior col=76 ancho=15
  suma Haber importe ambito=anterior col=92 ancho=15
[encabezado grupo 1]
linea
  texto "Cuenta:" col=1
  campo Cuenta col=9 ancho=8
  campo Nombre col=18 ancho=40
  campo Acumulado col=60 ancho=30
[detalle]
linea
  campo Fecha col=3 ancho=8
  campo Asiento col=12 ancho=7 alinear=derecha
  campo TipoComp col=20 ancho=2
  campo Comprob col=23 ancho=12
  campo Comentario col=36 ancho=39
  campo Debe importe blanco_si_cero col=76 ancho=15
  campo Haber importe blanco_si_cero col=92 ancho=15
  suma Neto ambito=grupo1 col=108 ancho=17
[pie grupo 1]
linea
  texto "SALDO FINAL:" col=3
  suma Debe importe ambito=grupo1 col=76 ancho=15
  suma Haber importe ambito=grupo1 col=92 ancho=15
  suma Neto ambito=grupo1 col=108 ancho=17
[pie pagina]
linea
  suprimir si #ultima_pagina
  texto "A transportar" col=3
  suma Debe importe col=76 ancho=15
  suma Haber importe col=92 ancho=15
)";

// The ledger's work table: the columns the template prints and as many it does not.
const char* const kColumnas =
    "Cuenta TEXT, Nombre TEXT, Acumulado TEXT, AcuUnidad REAL, AcuPreUni REAL, AcuDebe "
    "INTEGER, AcuHaber INTEGER, AcuSaldo INTEGER, NomUnid TEXT, Cheque TEXT, Unidad REAL, "
    "PreUni REAL, TotPreUni REAL, TotPreUni2 REAL, NomUnid2 TEXT, Promedia INTEGER, Fecha TEXT, "
    "MesAMostrar TEXT, Asiento TEXT, Comentario TEXT, TipoComp TEXT, Comprob TEXT, Debe INTEGER, "
    "Haber INTEGER, Saldo INTEGER, NComp TEXT, LComp TEXT, BComp TEXT, Mes TEXT, Trans TEXT, "
    "SaldoMes INTEGER";

// Rows `desde` to `hasta` - 1 of the ledger: 1,000 lines per account.
QString InsertarFilas(long long desde, long long hasta) {
    // Built by concatenation: the printf patterns of the SQL must not meet QString::arg.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT ") + QString::number(desde) +
           QStringLiteral(" UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ") +
           QString::number(hasta) +
           QStringLiteral(
               ") INSERT INTO frmInfMayor (Cuenta, Nombre, Acumulado, NomUnid, Fecha, "
               "MesAMostrar, Asiento, Comentario, TipoComp, Comprob, Debe, Haber, Saldo, Mes) "
               "SELECT 11010000 + i / 1000, 'Cuenta número ' || (11010000 + i / 1000), "
               "CASE WHEN i % 1000 = 0 THEN '(Acumulado hasta 01/01/2024)' ELSE '' END, '', "
               "printf('%02d/%02d/24', 1 + i % 28, 1 + (i / 84) % 12), printf('%02d/24', 1 + "
               "(i / 84) % 12), i + 1, 'Movimiento de prueba ' || i, 'FA', printf('A "
               "0001-%05d', i % 100000), CASE WHEN i % 3 = 0 THEN 0 ELSE (i % 7) * 123456 END, "
               "CASE WHEN i % 3 = 0 THEN (i % 5) * 98765 ELSE 0 END, 0, '2024-01/24' FROM n");
}

void CrearTabla(BaseDatos& db) {
    CrearTablaTrabajo(db, QStringLiteral("frmInfMayor"), QString::fromLatin1(kColumnas),
                      QStringLiteral("main"));
}

void Generar(const QString& datos, long long filas) {
    auto db = QFileInfo::exists(datos) ? BaseDatos::Abrir(datos, QString())
                                       : BaseDatos::Crear(datos, QString());
    CrearTabla(*db);
    Transaccion t(*db);
    db->Ejecutar(InsertarFilas(0, filas));
    t.Confirmar();
}

long MemoriaPicoMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

void PrepararCR10(CR10& v, const QString& plantilla, const QString& datos) {
    v.Init();
    v.TableName = QStringLiteral("frmInfMayor");
    v.WindowTitle = QStringLiteral("Mayor");
    v.DataFiles[0] = datos;
    v.ReportFileName = plantilla;
    v.Formulas[0] = FormulaTexto(QStringLiteral("Empresa"), QStringLiteral("EMPRESA S.A."));
    v.Destination = QStringLiteral("0");
}

// The viewer on the complete table, as the ledger's CR10 shows it.
void MedirVista(const QString& plantilla, const QString& datos) {
    QElapsedTimer t;
    t.start();
    CR10 v;
    PrepararCR10(v, plantilla, datos);
    if (!v.PrepararInforme()) return;
    v.MostrarInforme();
    Salida(QStringLiteral("Primera página del visor (tabla completa): %1 s").arg(Segundos(t)));
    t.restart();
    v.Visor()->CompletarPaginas();
    v.Visor()->Ultima();
    Salida(QStringLiteral("Cuenta de las %1 páginas y última página: %2 s (%3)")
               .arg(v.Visor()->PaginasContadas())
               .arg(Segundos(t))
               .arg(v.findChild<QLabel*>(QStringLiteral("lblRegistros"))->text()));
}

// The report control's preview, which first copies the data file.
void MedirCopia(const QString& plantilla, const QString& datos) {
    QElapsedTimer t;
    t.start();
    cryReport& r = ControlInforme();
    r.DataFiles[0] = datos;
    r.ReportFileName = plantilla;
    r.WindowTitle = QStringLiteral("Mayor");
    r.Destination = 0;
    // The template reads frmInfMayor; the control gives no table name, so a copy of the
    // template names it.
    r.PrintReport();
    Salida(QStringLiteral("Primera página de la vista previa (con copia de los datos): %1 s")
               .arg(Segundos(t)));
    ReiniciarControlInforme();
}

// A run that writes the table into a new scratch file in blocks of 50,000 rows and hands the
// viewer its producer after the first.
void MedirBloques(const QString& plantilla, const QString& datos, long long filas) {
    constexpr long long kBloque = 50000;
    QFile::remove(datos);
    QElapsedTimer t;
    t.start();
    auto db = BaseDatos::Crear(datos, QString());
    CrearTabla(*db);
    long long escritas = 0;
    auto escribir = [&] {
        Transaccion tr(*db);
        const long long hasta = std::min(filas, escritas + kBloque);
        db->Ejecutar(InsertarFilas(escritas, hasta));
        tr.Confirmar();
        escritas = hasta;
        return escritas < filas;
    };
    escribir();
    CR10 v;
    PrepararCR10(v, plantilla, datos);
    v.ProductorFilas = escribir;
    if (!v.PrepararInforme()) return;
    v.MostrarInforme();
    Salida(QStringLiteral("Primera página desde el comienzo de una corrida por bloques: %1 s "
                          "(%2 filas escritas)")
               .arg(Segundos(t))
               .arg(escritas));
    t.restart();
    v.Visor()->CompletarPaginas();
    v.Visor()->Ultima();
    Salida(QStringLiteral("Resto de la tabla escrita y %1 páginas contadas: %2 s (%3)")
               .arg(v.Visor()->PaginasContadas())
               .arg(Segundos(t))
               .arg(v.findChild<QLabel*>(QStringLiteral("lblRegistros"))->text()));
}

double MedirTexto(const QString& plantilla, const QString& datos, const QString& salida) {
    QElapsedTimer t;
    t.start();
    auto informe = Informe::Abrir(plantilla, datos, QStringLiteral("frmInfMayor"));
    EscribirTextoPlano(informe, salida);
    const double s = Segundos(t);
    Salida(
        QStringLiteral("Texto plano (%1 MB): %2 s").arg(QFileInfo(salida).size() / 1048576).arg(s));
    return s;
}

// The same bytes as the engine's plain text (the template above, one continuous page), written
// by plain C over the SQLite C interface: the floor of the work. The two files are compared
// byte for byte by the caller.
namespace plano {

// `texto` (UTF-8) as single-byte text in `ancho` columns from `d`, left or right aligned and
// cut to the width; characters outside Latin-1 become '?'. Returns the characters put.
int Celda(char* d, const unsigned char* texto, int bytes, int ancho, bool derecha) {
    char t[256];
    int n = 0;
    for (int i = 0; i < bytes && n < ancho;) {
        unsigned c = texto[i];
        if (c < 0x80) {
            t[n++] = static_cast<char>(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < bytes) {
            const unsigned u = ((c & 0x1F) << 6) | (texto[i + 1] & 0x3F);
            t[n++] = static_cast<char>(u < 256 ? u : '?');
            i += 2;
        } else {
            t[n++] = '?';
            i += (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        }
    }
    const int antes = derecha ? ancho - n : 0;
    std::memcpy(d + antes, t, static_cast<size_t>(n));
    return n;
}

// Ten-thousandths as "12.345,68" (half away from zero to cents) right aligned in `ancho`
// columns ending at `fin` (exclusive); nothing for zero when `blanco`.
void Importe(char* fin, int ancho, long long v, bool blanco) {
    long long c = v >= 0 ? (v + 50) / 100 : -((-v + 50) / 100);
    if (blanco && c == 0) return;
    const bool negativo = c < 0;
    unsigned long long a = negativo ? -c : c;
    char t[40];
    char* p = t + sizeof t;
    *--p = static_cast<char>('0' + a % 10);
    a /= 10;
    *--p = static_cast<char>('0' + a % 10);
    a /= 10;
    *--p = ',';
    int k = 0;
    do {
        if (k == 3) {
            *--p = '.';
            k = 0;
        }
        *--p = static_cast<char>('0' + a % 10);
        a /= 10;
        ++k;
    } while (a);
    if (negativo) *--p = '-';
    const int n = static_cast<int>(t + sizeof t - p);
    std::memcpy(fin - std::min(n, ancho), p + std::max(0, n - ancho),
                static_cast<size_t>(std::min(n, ancho)));
}

struct Archivo {
    FILE* f;
    std::vector<char> bufer;
    // Ends the line of `largo` columns at `linea`: blanks at its end dropped, CR LF.
    void Linea(const char* linea, int largo) {
        while (largo > 0 && linea[largo - 1] == ' ') --largo;
        bufer.insert(bufer.end(), linea, linea + largo);
        bufer.push_back('\r');
        bufer.push_back('\n');
        if (bufer.size() > (1u << 20)) Vaciar();
    }
    void Vaciar() {
        std::fwrite(bufer.data(), 1, bufer.size(), f);
        bufer.clear();
    }
};

}  // namespace plano

double MedirPlano(const QString& datos, const QString& salida) {
    using namespace plano;
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(datos).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT Cuenta, Nombre, Acumulado, Fecha, Asiento, TipoComp, Comprob, "
                       "Comentario, Debe, Haber FROM frmInfMayor ORDER BY rowid",
                       -1, &st, nullptr);
    Archivo out{std::fopen(QFile::encodeName(salida).constData(), "wb"), {}};
    out.bufer.reserve((1u << 20) + 4096);
    char l[160];
    auto blanco = [&] { std::memset(l, ' ', sizeof l); };
    auto texto = [&](int col, int i, int ancho, bool derecha = false) {
        Celda(l + col - 1, sqlite3_column_text(st, i), sqlite3_column_bytes(st, i), ancho, derecha);
    };
    blanco();
    {
        static const char empresa[] = "EMPRESA DE PRUEBA S.A.";
        std::memcpy(l, empresa, sizeof empresa - 1);
        std::memcpy(l + 54, "LIBRO MAYOR", 11);
        std::memcpy(l + 111, "Hoja", 4);
        std::memcpy(l + 118, "0001", 4);
        out.Linea(l, 123);
    }
    std::string cuenta;
    bool primera = true;
    long long debe = 0, haber = 0;
    auto pie = [&] {
        blanco();
        std::memcpy(l + 2, "SALDO FINAL:", 12);
        Importe(l + 90, 15, debe, false);
        Importe(l + 106, 15, haber, false);
        Importe(l + 124, 17, debe - haber, false);
        out.Linea(l, 124);
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        const char* c = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const size_t cn = static_cast<size_t>(sqlite3_column_bytes(st, 0));
        if (primera || cuenta.size() != cn || std::memcmp(cuenta.data(), c, cn) != 0) {
            if (!primera) pie();
            primera = false;
            cuenta.assign(c, cn);
            debe = haber = 0;
            blanco();
            std::memcpy(l, "Cuenta:", 7);
            texto(9, 0, 8);
            texto(18, 1, 40);
            texto(60, 2, 30);
            out.Linea(l, 89);
        }
        const long long d = sqlite3_column_int64(st, 8), h = sqlite3_column_int64(st, 9);
        debe += d;
        haber += h;
        blanco();
        texto(3, 3, 8);
        texto(12, 4, 7, true);
        texto(20, 5, 2);
        texto(23, 6, 12);
        texto(36, 7, 39);
        Importe(l + 90, 15, d, true);
        Importe(l + 106, 15, h, true);
        Importe(l + 124, 17, debe - haber, false);
        out.Linea(l, 124);
    }
    if (!primera) pie();
    out.Vaciar();
    std::fclose(out.f);
    sqlite3_finalize(st);
    sqlite3_close(db);
    const double s = Segundos(t);
    Salida(QStringLiteral("Mismos bytes con C y SQLite (piso): %1 s").arg(s));
    return s;
}

// Whether two files hold the same bytes (read a block at a time).
bool MismosBytes(const QString& x, const QString& y) {
    QFile a(x), b(y);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd())
        if (a.read(1 << 20) != b.read(1 << 20)) return false;
    return true;
}

void MedirPdf(const QString& plantilla, const QString& datos, const QString& salida) {
    QElapsedTimer t;
    t.start();
    auto informe = Informe::Abrir(plantilla, datos, QStringLiteral("frmInfMayor"));
    EscribirPdf(informe, salida, QStringLiteral("Mayor"), {1, 100});
    Salida(QStringLiteral("PDF de las primeras 100 páginas (%1 KB): %2 s")
               .arg(QFileInfo(salida).size() / 1024)
               .arg(Segundos(t)));
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"carpeta", "Carpeta de trabajo (se reutiliza la tabla generada).", "DIR"});
    p.addOption({"filas", "Filas de la tabla de trabajo.", "N", "1000000"});
    p.addOption({"solo-generar", "Solo genera la tabla."});
    p.addOption({"medir", "todo, vista, copia, bloques, texto, sqlite o pdf.", "QUE", "todo"});
    p.addOption({"vueltas", "Vueltas del texto y su piso, alternados (3).", "N", "3"});
    p.process(app);
    const long long filas = p.value("filas").toLongLong();
    const QString medir = p.value("medir");
    const int vueltas = std::max(1, p.value("vueltas").toInt());

    EntornoBench entorno;
    const QString raiz = PrepararEntornoBench(p.value("carpeta"), entorno);
    gClaveBase.clear();
    const QString datos = QDir(raiz).filePath(QStringLiteral("Temporal.db"));
    const QString plantilla = QDir(raiz).filePath(QStringLiteral("Mayor2.rpt"));
    {
        QFile f(plantilla);
        f.open(QIODevice::WriteOnly);
        f.write(kPlantilla);
    }
    // The report control reads the table the template names.
    const QString plantillaControl = QDir(raiz).filePath(QStringLiteral("Mayor2C.rpt"));
    {
        QFile f(plantillaControl);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(kPlantilla).replace("[informe]\n", "[informe]\ntabla = frmInfMayor\n"));
    }
    const QString marca = QDir(raiz).filePath(QStringLiteral("filas-%1").arg(filas));
    if (!QFileInfo::exists(marca) || !QFileInfo::exists(datos)) {
        QElapsedTimer t;
        t.start();
        QFile::remove(datos);
        Generar(datos, filas);
        QFile(marca).open(QIODevice::WriteOnly);
        Salida(QStringLiteral("Tabla de %1 filas generada en %2 s").arg(filas).arg(Segundos(t)));
    }
    if (p.isSet("solo-generar")) return 0;

    const bool todo = medir == QLatin1String("todo");
    try {
        if (todo || medir == QLatin1String("vista")) MedirVista(plantilla, datos);
        if (todo || medir == QLatin1String("copia")) MedirCopia(plantillaControl, datos);
        if (todo || medir == QLatin1String("pdf"))
            MedirPdf(plantilla, datos, QDir(raiz).filePath(QStringLiteral("Mayor.pdf")));
        // Text and its floor alternate for the rounds asked; the medians and their ratio.
        const bool conTexto = todo || medir == QLatin1String("texto");
        const bool conPlano = conTexto || medir == QLatin1String("sqlite");
        std::vector<double> textos, planos;
        for (int v = 0; v < vueltas && (conTexto || conPlano); ++v) {
            if (conTexto)
                textos.push_back(
                    MedirTexto(plantilla, datos, QDir(raiz).filePath(QStringLiteral("MAYOR.TXT"))));
            if (conPlano)
                planos.push_back(
                    MedirPlano(datos, QDir(raiz).filePath(QStringLiteral("PLANO.TXT"))));
        }
        if (!textos.empty() && !planos.empty()) {
            const double texto = bench::Mediana(textos), plano = bench::Mediana(planos);
            const bool iguales = MismosBytes(QDir(raiz).filePath(QStringLiteral("MAYOR.TXT")),
                                             QDir(raiz).filePath(QStringLiteral("PLANO.TXT")));
            Salida(QStringLiteral("Texto plano, mediana de %1: %2 s; %3 (2 s); piso C plano %4 s; "
                                  "relación %5; %6 (1,5); archivos %7")
                       .arg(textos.size())
                       .arg(texto, 0, 'f', 3)
                       .arg(bench::Limite(texto <= 2.0))
                       .arg(plano, 0, 'f', 3)
                       .arg(texto / plano, 0, 'f', 2)
                       .arg(bench::Limite(texto <= 1.5 * plano))
                       .arg(iguales ? QStringLiteral("idénticos") : QStringLiteral("DISTINTOS")));
        }
        if (todo || medir == QLatin1String("bloques"))
            MedirBloques(plantilla, QDir(raiz).filePath(QStringLiteral("Bloques.db")), filas);
    } catch (const ErrorOperacion& e) {
        Salida(QStringLiteral("Error: %1").arg(e.descripcion));
        return 1;
    }
    for (const QString& m : entorno.mensajes->textos) Salida(QStringLiteral("Mensaje: ") + m);
    Salida(QStringLiteral("Memoria máxima: %1 MB; %2 (300 MB)")
               .arg(MemoriaPicoMb())
               .arg(bench::Limite(MemoriaPicoMb() <= 300)));
    return 0;
}
