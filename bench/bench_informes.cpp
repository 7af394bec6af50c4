// Times the report engine on a ledger-shaped work table of 1,000,000 rows, each figure beside
// its floor measured right after it in the same run, and prints:
//   - the first page of the report viewer once the table is complete (rows read in place, as
//     the ledger's viewer reads them), beside plain SQLite opening the file and stepping through
//     the viewer's first block of rows; then the page count and the last page once all is known,
//     beside plain SQLite stepping through every row;
//   - the same first page with the copy of the data file that the report control's preview
//     takes, beside plain SQLite making the same copy and reading the first block from it;
//   - the first page from the start of a run that writes the table in blocks (the viewer
//     calling the window's producer), then the page count and the last page once all is known,
//     beside plain SQLite writing the same blocks and reading the first block, then every row;
//   - the whole report as plain text, beside the same bytes written by plain C over SQLite and
//     committed as the program commits its text (a temporary file in the same folder, written in
//     blocks, synced, renamed over the final name; the two files compared), alternating for
//     --vueltas rounds, their medians and ratio (target 1.5), and the medians of the processor
//     time each side took (every thread; target 1.3). The targets hold at every size: the text
//     is measured at 20,000, 200,000 and 1,000,000 rows (--filas);
//   - the first 100 pages as PDF (no plain floor: laying out PDF pages has no equivalent in
//     SQLite or plain C, the line says so);
//   - the peak memory of the run.
// Targets: text 2 s, first page 0.3 s (complete table) and 1 s (from the start of a run in
// blocks), PDF of 100 pages 2 s, memory 300 MB.
//
//   tallyra-bench-informes [--carpeta DIR] [--filas N] [--solo-generar]
//                          [--medir todo|vista|copia|bloques|texto|sqlite|pdf] [--vueltas N]
//
// Without --carpeta everything lives in a temporary folder. With --carpeta the table is
// generated there the first time (a marker beside it names its rows) and used again, so that a
// timing tool that starts the program several times does not count the generation; --medir
// runs one measurement only.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <cstdio>
#include <cstring>
#include <vector>

#include "CR10.h"
#include "archivos.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "cryReport.h"
#include "globales.h"
#include "reintento.h"
#include "reporte_informe.h"
#include "reporte_pintor.h"
#include "reporte_texto.h"
#include "reporte_visor.h"
#include "vfs_agrupado.h"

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

// Rows ?1 to ?2 - 1 of the ledger: 1,000 lines per account.
const char* const kInsertarFilas =
    "WITH RECURSIVE n(i) AS (SELECT ?1 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?2) INSERT "
    "INTO frmInfMayor (Cuenta, Nombre, Acumulado, NomUnid, Fecha, MesAMostrar, Asiento, "
    "Comentario, TipoComp, Comprob, Debe, Haber, Saldo, Mes) SELECT 11010000 + i / 1000, "
    "'Cuenta número ' || (11010000 + i / 1000), CASE WHEN i % 1000 = 0 THEN '(Acumulado hasta "
    "01/01/2024)' ELSE '' END, '', printf('%02d/%02d/24', 1 + i % 28, 1 + (i / 84) % 12), "
    "printf('%02d/24', 1 + (i / 84) % 12), i + 1, 'Movimiento de prueba ' || i, 'FA', printf('A "
    "0001-%05d', i % 100000), CASE WHEN i % 3 = 0 THEN 0 ELSE (i % 7) * 123456 END, CASE WHEN i "
    "% 3 = 0 THEN (i % 5) * 98765 ELSE 0 END, 0, '2024-01/24' FROM n";

void InsertarFilas(BaseDatos& db, long long desde, long long hasta) {
    db.Ejecutar(QString::fromUtf8(kInsertarFilas), {desde, hasta});
}

void CrearTabla(BaseDatos& db) {
    CrearTablaTrabajo(db, QStringLiteral("frmInfMayor"), QString::fromLatin1(kColumnas),
                      QStringLiteral("main"));
}

void Generar(const QString& datos, long long filas) {
    BorrarArchivoBase(datos);
    auto db = BaseDatos::Crear(datos, QString());
    CrearTabla(*db);
    Transaccion t(*db);
    InsertarFilas(*db, 0, filas);
    t.Confirmar();
}

// ---- The floors of the viewer's figures: plain SQLite on a connection of its own.

// The columns the template prints, in the table's order.
const char* const kFilasPlano =
    "SELECT Cuenta, Nombre, Acumulado, Fecha, Asiento, TipoComp, Comprob, Comentario, Debe, "
    "Haber FROM frmInfMayor ORDER BY rowid";
// The first block of rows the viewer reads before it lays out the first page.
const char* const kPrimerBloquePlano =
    "SELECT Cuenta, Nombre, Acumulado, Fecha, Asiento, TipoComp, Comprob, Comentario, Debe, "
    "Haber FROM frmInfMayor ORDER BY rowid LIMIT 2000";
const QString kPisoPrimeraPagina =
    QStringLiteral("piso SQLite (abrir el archivo y leer el primer bloque de 2000 filas)");
const QString kPisoTodas = QStringLiteral("piso SQLite (leer todas las filas)");

// The file `datos` opened and the first block read.
double PrimerBloquePlano(const QString& datos) {
    return bench::Medir([&] {
        auto db = bench::ConexionPlana(datos);
        bench::LeerFilas(*db, kPrimerBloquePlano, true);
    });
}

// Every row read on a connection to `datos`.
double TodasPlano(const QString& datos) {
    return bench::Medir([&] {
        auto db = bench::ConexionPlana(datos);
        bench::LeerFilas(*db, kFilasPlano, true);
    });
}

// A new file `ruta` for the plain side (an older one removed).
std::unique_ptr<SQLite::Database> NuevoArchivoPlano(const QString& ruta) {
    BorrarArchivoBase(ruta);
    return bench::AbrirPlano(ruta, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 5000);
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
    const double primera = bench::Segundos(t);
    bench::Cifra(QStringLiteral("Primera página del visor (tabla completa)"), primera,
                 bench::PisoPorCapa(kPisoPrimeraPagina), PrimerBloquePlano(datos), {0.3});
    t.restart();
    v.Visor()->CompletarPaginas();
    v.Visor()->Ultima();
    const double resto = bench::Segundos(t);
    bench::Cifra(QStringLiteral("Cuenta de las %1 páginas y última página (%2)")
                     .arg(v.Visor()->PaginasContadas())
                     .arg(v.findChild<QLabel*>(QStringLiteral("lblRegistros"))->text()),
                 resto, bench::PisoPorCapa(kPisoTodas), TodasPlano(datos));
}

// The report control's preview, which first copies the data file.
void MedirCopia(const QString& plantilla, const QString& datos, const QString& copia) {
    cryReport& r = ControlInforme();
    const double s = bench::Medir([&] {
        r.DataFiles[0] = datos;
        r.ReportFileName = plantilla;
        r.WindowTitle = QStringLiteral("Mayor");
        r.Destination = 0;
        // The template reads frmInfMayor; the control gives no table name, so a copy of the
        // template names it.
        r.PrintReport();
    });
    ReiniciarControlInforme();
    // The same copy by plain SQLite: the table's declaration and its rows in written order, in
    // one transaction, then the first block read from the copy.
    const double plano = bench::Medir([&] {
        {
            auto db = NuevoArchivoPlano(copia);
            SQLite::Statement adjuntar(*db, "ATTACH DATABASE ? AS origen");
            adjuntar.bind(1, QFile::encodeName(datos).toStdString());
            adjuntar.exec();
            bench::EnTransaccion(*db, [&] {
                db->exec(db->execAndGet("SELECT sql FROM origen.sqlite_master WHERE type = "
                                        "'table' AND name = 'frmInfMayor'")
                             .getString());
                db->exec(
                    "INSERT INTO main.frmInfMayor SELECT * FROM origen.frmInfMayor ORDER BY "
                    "_rowid_");
            });
            db->exec("DETACH DATABASE origen");
        }
        auto db = bench::ConexionPlana(copia);
        bench::LeerFilas(*db, kPrimerBloquePlano, true);
    });
    BorrarArchivoBase(copia);
    bench::Cifra(QStringLiteral("Primera página de la vista previa (con copia de los datos)"), s,
                 bench::PisoPorCapa(QStringLiteral(
                     "piso SQLite (la misma copia y el primer bloque leído de ella)")),
                 plano);
}

// A run that writes the table into a new scratch file in blocks of 50,000 rows and hands the
// viewer its producer after the first; beside it plain SQLite writing the same blocks into a
// file of its own (`plano`), reading the first block after the first and every row at the end.
void MedirBloques(const QString& plantilla, const QString& datos, const QString& plano,
                  long long filas) {
    constexpr long long kBloque = 50000;
    BorrarArchivoBase(datos);
    QElapsedTimer t;
    t.start();
    auto db = BaseDatos::Crear(datos, QString());
    CrearTabla(*db);
    long long escritas = 0;
    auto escribir = [&] {
        if (escritas >= filas) return false;  // a call after the last block writes nothing
        Transaccion tr(*db);
        const long long hasta = std::min(filas, escritas + kBloque);
        InsertarFilas(*db, escritas, hasta);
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
    const double primera = bench::Segundos(t);
    const long long alPrimera = escritas;
    t.restart();
    v.Visor()->CompletarPaginas();
    v.Visor()->Ultima();
    const double resto = bench::Segundos(t);

    long long planas = 0;
    std::unique_ptr<SQLite::Database> p;
    auto bloquePlano = [&] {
        const long long hasta = std::min(filas, planas + kBloque);
        bench::EnTransaccion(*p, [&] {
            SQLite::Statement q(*p, kInsertarFilas);
            q.bind(1, static_cast<int64_t>(planas));
            q.bind(2, static_cast<int64_t>(hasta));
            q.exec();
        });
        planas = hasta;
    };
    const double primeraPlana = bench::Medir([&] {
        p = NuevoArchivoPlano(plano);
        p->exec(std::string("CREATE TABLE frmInfMayor (") + kColumnas + ")");
        bloquePlano();
        bench::LeerFilas(*p, kPrimerBloquePlano, true);
    });
    const double restoPlano = bench::Medir([&] {
        while (planas < filas) bloquePlano();
        bench::LeerFilas(*p, kFilasPlano, true);
    });
    p.reset();
    BorrarArchivoBase(plano);
    bench::Cifra(QStringLiteral("Primera página desde el comienzo de una corrida por bloques (%1 "
                                "filas escritas)")
                     .arg(alPrimera),
                 primera,
                 bench::PisoPorCapa(QStringLiteral("piso SQLite (archivo nuevo, el primer "
                                                   "bloque escrito y 2000 filas leídas)")),
                 primeraPlana, {1.0});
    bench::Cifra(QStringLiteral("Resto de la tabla escrita y %1 páginas contadas (%2)")
                     .arg(v.Visor()->PaginasContadas())
                     .arg(v.findChild<QLabel*>(QStringLiteral("lblRegistros"))->text()),
                 resto,
                 bench::PisoPorCapa(QStringLiteral("piso SQLite (los demás bloques escritos "
                                                   "y todas las filas leídas)")),
                 restoPlano);
}

double MedirTexto(const QString& plantilla, const QString& datos, const QString& salida) {
    return bench::Medir([&] {
        auto informe = Informe::Abrir(plantilla, datos, QStringLiteral("frmInfMayor"));
        EscribirTextoPlano(informe, salida);
    });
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

// The output file (committed as the program commits its text, see bench::ArchivoPlano).
struct Archivo {
    bench::ArchivoPlano archivo;
    explicit Archivo(const QString& ruta) : archivo(ruta) {}
    // Ends the line of `largo` columns at `linea`: blanks at its end dropped, CR LF.
    void Linea(char* linea, int largo) {
        while (largo > 0 && linea[largo - 1] == ' ') --largo;
        linea[largo] = '\r';
        linea[largo + 1] = '\n';
        archivo.Agregar(linea, static_cast<size_t>(largo) + 2);
    }
    void Confirmar() { archivo.Confirmar(); }
};

}  // namespace plano

double MedirPlano(const QString& datos, const QString& salida) {
    using namespace plano;
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(datos).constData(), &db, SQLITE_OPEN_READONLY, VfsAgrupado());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT Cuenta, Nombre, Acumulado, Fecha, Asiento, TipoComp, Comprob, "
                       "Comentario, Debe, Haber FROM frmInfMayor ORDER BY rowid",
                       -1, &st, nullptr);
    Archivo out(salida);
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
    out.Confirmar();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return Segundos(t);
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
    const double s = bench::Medir([&] {
        auto informe = Informe::Abrir(plantilla, datos, QStringLiteral("frmInfMayor"));
        EscribirPdf(informe, salida, QStringLiteral("Mayor"), {1, 100});
    });
    constexpr double kLimite = 2.0;
    Salida(QStringLiteral("PDF de las primeras 100 páginas (%1 KB): %2; %3 (%4); sin piso: "
                          "componer páginas PDF no tiene equivalente en SQLite ni en C solos")
               .arg(QFileInfo(salida).size() / 1024)
               .arg(bench::Tiempo(s), bench::Limite(s <= kLimite), bench::Tiempo(kLimite)));
}
}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption opcionFilas = OpcionNumero(
        QStringLiteral("filas"),
        QStringLiteral("Rows of the work table (default 1000000). The text's goals hold at "
                       "every size: run --medir texto at 20000, 200000 and 1000000."),
        1000000);
    const QCommandLineOption soloGenerar = OpcionSoloGenerar();
    const QCommandLineOption opcionMedir(
        QStringLiteral("medir"),
        QStringLiteral("todo, vista, copia, bloques, texto, sqlite or pdf (default todo)."),
        QStringLiteral("QUE"), QStringLiteral("todo"));
    const QCommandLineOption opcionVueltas =
        OpcionVueltas(3, QStringLiteral("Rounds of the text and its floor, alternating"));
    ProgramaBench programa(argc, argv, {opcionFilas, soloGenerar, opcionMedir, opcionVueltas});
    const QString& raiz = programa.raiz;
    const long long filas = programa.Numero(opcionFilas);
    const QString medir = programa.Valor(opcionMedir);
    const int vueltas = programa.Numero(opcionVueltas);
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
    const int salida = CorrerBench(programa.entorno, [&] {
        CrearConMarcaTamanio(datos, QString::number(filas), [&] {
            const double s = bench::Medir([&] { Generar(datos, filas); });
            Salida(QStringLiteral("Tabla de %1 filas generada en %2 s").arg(filas).arg(s));
        });
        if (programa.Marcada(soloGenerar)) return 0;

        const bool todo = medir == QLatin1String("todo");
        if (todo || medir == QLatin1String("vista")) MedirVista(plantilla, datos);
        if (todo || medir == QLatin1String("copia"))
            MedirCopia(plantillaControl, datos, QDir(raiz).filePath(QStringLiteral("Copia.db")));
        if (todo || medir == QLatin1String("pdf"))
            MedirPdf(plantilla, datos, QDir(raiz).filePath(QStringLiteral("Mayor.pdf")));
        // Text and its floor alternate for the rounds asked; the medians and their ratio.
        const bool conTexto = todo || medir == QLatin1String("texto");
        const bool conPlano = conTexto || medir == QLatin1String("sqlite");
        const QString texto = QDir(raiz).filePath(QStringLiteral("MAYOR.TXT"));
        const QString textoPlano = QDir(raiz).filePath(QStringLiteral("PLANO.TXT"));
        const QString pisoTexto = bench::PisoPorCapa(QStringLiteral(
            "piso C plano (mismos bytes con C y SQLite, archivo temporal, sync y rename)"));
        bench::Pareja rondas;
        // The processor seconds of each round on each side (every thread of the process).
        struct Cpu {
            std::vector<double> total, sistema;
        } cpuTexto, cpuPlano;
        auto conCpu = [](Cpu& cpu, const std::function<double()>& medir) {
            const double antes = bench::SegundosCpuProceso();
            const double sistema = bench::SegundosSistemaProceso();
            const double s = medir();
            cpu.total.push_back(bench::SegundosCpuProceso() - antes);
            cpu.sistema.push_back(bench::SegundosSistemaProceso() - sistema);
            return s;
        };
        for (int v = 1; v <= vueltas && (conTexto || conPlano); ++v) {
            rondas.Vuelta(conTexto ? [&] {
                return conCpu(cpuTexto, [&] { return MedirTexto(plantilla, datos, texto); });
            }
                                   : std::function<double()>(),
                          [&] {
                              return conCpu(cpuPlano, [&] { return MedirPlano(datos, textoPlano); });
                          });
            const std::vector<double>& textos = rondas.nuestro;
            const std::vector<double>& planos = rondas.plano;
            const QString que = QStringLiteral("Texto plano (%1 MB), vuelta %2")
                                    .arg(QFileInfo(texto).size() / 1048576)
                                    .arg(v);
            if (conTexto && conPlano)
                bench::Cifra(que, textos.back(), pisoTexto, planos.back());
            else if (conTexto)
                Salida(QStringLiteral("%1: %2; sin el piso (--medir texto)")
                           .arg(que, bench::Tiempo(textos.back())));
            else
                Salida(QStringLiteral("%1: %2").arg(pisoTexto, bench::Tiempo(planos.back())));
        }
        if (!rondas.nuestro.empty() && !rondas.plano.empty()) {
            const bool iguales = MismosBytes(texto, textoPlano);
            rondas.CifraMediana(
                QStringLiteral("Texto plano, mediana de %1 (archivos %2)")
                    .arg(rondas.nuestro.size())
                    .arg(iguales ? QStringLiteral("idénticos") : QStringLiteral("DISTINTOS")),
                pisoTexto, {2.0, 1.5});
            const double cpu = bench::Mediana(cpuTexto.total);
            const double cpuPiso = bench::Mediana(cpuPlano.total);
            Salida(QStringLiteral("CPU por informe de texto, mediana de %1: programa %2 (sistema "
                                  "%3); piso %4 (sistema %5); razón %6; %7 (1.3)")
                       .arg(cpuTexto.total.size())
                       .arg(bench::Tiempo(cpu), bench::Tiempo(bench::Mediana(cpuTexto.sistema)),
                            bench::Tiempo(cpuPiso), bench::Tiempo(bench::Mediana(cpuPlano.sistema)),
                            bench::Razon(cpu, cpuPiso), bench::Limite(cpu <= 1.3 * cpuPiso)));
        }
        if (todo || medir == QLatin1String("bloques"))
            MedirBloques(plantilla, QDir(raiz).filePath(QStringLiteral("Bloques.db")),
                         QDir(raiz).filePath(QStringLiteral("BloquesPlano.db")), filas);
        bench::InformarMemoria();
        return 0;
    });
    // What the measurements wrote; the generated table stays for the next run.
    for (const char* archivo : {"MAYOR.TXT", "PLANO.TXT", "Mayor.pdf"})
        QFile::remove(QDir(raiz).filePath(QString::fromLatin1(archivo)));
    BorrarArchivoBase(QDir(raiz).filePath(QStringLiteral("Bloques.db")));
    return salida;
}
