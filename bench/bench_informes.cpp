// Times the report engine on a ledger-shaped work table of 1,000,000 rows, and prints:
//   - the first page of the report viewer once the table is complete (rows read in place, as
//     the ledger's viewer reads them; and with the copy of the data file that the report
//     control's preview takes);
//   - the first page from the start of a run that writes the table in blocks (the viewer
//     calling the window's producer), then the page count and the last page once all is known;
//   - the whole report as plain text, beside the same rows written as fixed-column text by
//     plain SQLite and formatting code, and their ratio;
//   - the first 100 pages as PDF;
//   - the peak memory of the run.
// Targets: text 2 s, first page 0.3 s (complete table) and 1 s (from the start of a run in
// blocks), PDF of 100 pages 2 s, memory 500 MB.
//
//   tallyra-bench-informes [--carpeta DIR] [--filas N] [--solo-generar]
//                          [--medir todo|vista|copia|bloques|texto|sqlite|pdf]
//
// Without --carpeta everything lives in a temporary folder. With --carpeta the table is
// generated there the first time and used again, so that a timing tool that starts the
// program several times does not count the generation; --medir runs one measurement only.

#include <sys/resource.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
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

// The same rows as fixed-column text by plain SQLite and snprintf: the floor of the work.
double MedirSqlite(const QString& datos, const QString& salida) {
    QElapsedTimer t;
    t.start();
    SQLite::Database db(QFile::encodeName(datos).toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement st(db,
                         "SELECT Cuenta, Fecha, Asiento, TipoComp, Comprob, Comentario, Debe, "
                         "Haber FROM frmInfMayor ORDER BY rowid");
    QSaveFile f(salida);
    f.open(QIODevice::WriteOnly);
    std::string bufer;
    char linea[256];
    std::string cuenta;
    long long saldo = 0;
    while (st.executeStep()) {
        if (cuenta != st.getColumn(0).getString()) {
            cuenta = st.getColumn(0).getString();
            saldo = 0;
            bufer += "Cuenta: " + cuenta + "\r\n";
        }
        const long long debe = st.getColumn(6).getInt64(), haber = st.getColumn(7).getInt64();
        saldo += debe - haber;
        const int n = std::snprintf(
            linea, sizeof linea, "  %-8s %7s %-2s %-12s %-39.39s %15.2f %15.2f %17.2f\r\n",
            st.getColumn(1).getText(), st.getColumn(2).getText(), st.getColumn(3).getText(),
            st.getColumn(4).getText(), st.getColumn(5).getText(), debe / 10000.0, haber / 10000.0,
            saldo / 10000.0);
        bufer.append(linea, n);
        if (bufer.size() > (1 << 20)) {
            f.write(bufer.data(), static_cast<qint64>(bufer.size()));
            bufer.clear();
        }
    }
    f.write(bufer.data(), static_cast<qint64>(bufer.size()));
    f.commit();
    const double s = Segundos(t);
    Salida(QStringLiteral("Mismas filas como texto con SQLite y snprintf: %1 s").arg(s));
    return s;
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
    p.process(app);
    const long long filas = p.value("filas").toLongLong();
    const QString medir = p.value("medir");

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
        double texto = 0, sqlite = 0;
        if (todo || medir == QLatin1String("texto"))
            texto = MedirTexto(plantilla, datos, QDir(raiz).filePath(QStringLiteral("MAYOR.TXT")));
        if (todo || medir == QLatin1String("sqlite"))
            sqlite = MedirSqlite(datos, QDir(raiz).filePath(QStringLiteral("SQLITE.TXT")));
        if (texto > 0 && sqlite > 0)
            Salida(QStringLiteral("Relación texto del motor / SQLite: %1")
                       .arg(texto / sqlite, 0, 'f', 2));
        if (todo || medir == QLatin1String("bloques"))
            MedirBloques(plantilla, QDir(raiz).filePath(QStringLiteral("Bloques.db")), filas);
    } catch (const ErrorOperacion& e) {
        Salida(QStringLiteral("Error: %1").arg(e.descripcion));
        return 1;
    }
    for (const QString& m : entorno.mensajes->textos) Salida(QStringLiteral("Mensaje: ") + m);
    Salida(QStringLiteral("Memoria máxima: %1 MB").arg(MemoriaPicoMb()));
    return 0;
}
