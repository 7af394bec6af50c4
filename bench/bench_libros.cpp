// Times the general ledger of every account over a large generated year (200,000 entries,
// 1,000,000 lines, 2,000 accounts, units and prices on the stock accounts) and prints, per
// round:
//   - the ledger to its first page in the report viewer (target 1 s), with the rows written
//     by then, beside the first page's work done by plain SQLite (the first 2,000 lines read
//     through the accounts' index), and the time until the viewer has received the rest and
//     counted its pages, beside every line read;
//   - the ledger as the text file for Spoolex, "MAYOR.TXT <computer>" (target 5 s);
//   - the same lines in account and date order with their vouchers and running balances,
//     written as fixed-column text by plain SQLite and formatting code, and the ratio;
//   - a check: every account's last balance in the ledger equals the sum of debits minus
//     credits of its lines up to the "to" date, by one plain SQL sum.
// Rounds alternate the measurements so that all of them see the same disk; after them, the
// medians of the first page and of the text file beside their floors' (the text file's ratio
// target <= 1.5).
//
//   tallyra-bench-libros [--carpeta DIR] [--asientos N] [--vueltas N] [--solo-generar]
//                        [--medir todo|pantalla|tabla|texto|sqlite]
//
// Without --carpeta everything lives in a temporary folder. With --carpeta the year is
// generated there the first time and used again afterwards.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <map>

#include "CR10.h"
#include "archivo_spooler.h"
#include "armado_mayor.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "esquema.h"
#include "frmInfMayor.h"
#include "generador.h"
#include "globales.h"
#include "mayor.h"
#include "reintento.h"
#include "reporte_plantilla.h"
#include "reporte_texto.h"
#include "reporte_visor.h"
#include "rutas.h"

namespace {

using bench::S;
using bench::Segundos;

PedidoMayor Anio(bool spoolex, const QString& carpeta) {
    PedidoMayor p;
    p.desde = QDate(2025, 1, 1);
    p.hasta = QDate(2025, 12, 31);
    p.spoolex = spoolex;
    p.carpetaSpooler = carpeta;
    return p;
}

long long FilasMayor() {
    return gDbEjercicio->Valor(QStringLiteral("SELECT count(*) FROM temporal.frmInfMayor"))
        .toLongLong();
}

struct Pantalla {
    double primeraPagina = -1;
    long long filasAlMostrar = 0;
    double resto = -1;
    QString registros;
};

// The ledger window as the user opens it: the whole year, every account.
std::unique_ptr<frmInfMayor> Ventana(bool spoolex, const QString& carpeta) {
    gParamIntercambio.clear();
    auto v = std::make_unique<frmInfMayor>();
    v->show();
    QCoreApplication::processEvents();
    v->chkSpoolex->setChecked(spoolex);
    v->txtCarpetaSpooler->setText(carpeta);
    return v;
}

// The ledger on screen from "Aceptar": the first page, then the rest received and every page
// counted.
Pantalla MedirPantalla() {
    Pantalla r;
    auto ventana = Ventana(false, {});
    QElapsedTimer t;
    bench::AlMostrarVisor alMostrar([&](CR10* v) {
        if (r.primeraPagina >= 0) return;
        r.primeraPagina = Segundos(t);
        r.filasAlMostrar = FilasMayor();
        QTimer::singleShot(0, v, [&r, v] {
            QElapsedTimer resto;
            resto.start();
            v->Visor()->CompletarPaginas();
            r.resto = Segundos(resto);
            r.registros = v->findChild<QLabel*>(QStringLiteral("lblRegistros"))->text();
            v->close();
        });
    });
    t.start();
    ventana->Aceptar();
    if (ventana->UltimoFin() != FinMayor::Mostrado)
        throw ErrorOperacion(0, QStringLiteral("El mayor no se mostró"));
    return r;
}

// The work table alone, written whole.
double MedirTabla() {
    QElapsedTimer t;
    t.start();
    ArmadoMayor a(*gDbEjercicio, Anio(false, {}));
    a.Preparar();
    a.Completar();
    return Segundos(t);
}

// The ledger as the text file for Spoolex, from "Aceptar".
double MedirTexto(const QString& carpeta) {
    auto ventana = Ventana(true, carpeta);
    QElapsedTimer t;
    t.start();
    ventana->Aceptar();
    const double s = Segundos(t);
    if (ventana->UltimoFin() != FinMayor::Escrito)
        throw ErrorOperacion(0, QStringLiteral("El archivo del mayor no se escribió"));
    return s;
}

// The ledger's lines in account and date order with their vouchers, as plain SQLite reads them:
// `lectura` says how AsiReng is read, `resto` what follows the order.
std::string LineasMayor(const char* lectura, const std::string& resto = {}) {
    return std::string(
               "SELECT r.Cuenta, p.Nombre, r.Fecha, r.Asiento, c.TComp, c.LComp, c.BComp, "
               "c.NComp, r.CuenDesc, r.unidad, r.PreUni, r.Debe, r.Haber FROM AsiReng r ") +
           lectura +
           " JOIN PlanCuentas p ON p.Numero = r.Cuenta LEFT JOIN AsiCabeza c ON c.Asiento = "
           "r.Asiento WHERE r.Fecha BETWEEN '2025-01-01' AND '2025-12-31' ORDER BY r.Cuenta, "
           "r.Fecha, r.Asiento, r.rowid" +
           resto;
}
// Every line, in one pass over the table.
const std::string kLineasMayor = LineasMayor("NOT INDEXED");
// The first page's lines: the first block the ledger writes before its viewer shows, read
// through the accounts' index as the ledger reads its first accounts.
const std::string kPrimerasLineasMayor =
    LineasMayor("INDEXED BY AsiReng_Cuenta", " LIMIT " + std::to_string(kPrimerBloqueMayor));

// The same lines as fixed-column text by plain SQLite and snprintf: account headers, the
// lines in date and entry order with the voucher and the running balance, the closing line.
double MedirSqlite(const QString& base, const QString& salida, long long* lineas) {
    QElapsedTimer t;
    t.start();
    auto db = bench::ConexionPlana(base);
    SQLite::Statement st(*db, kLineasMayor);
    bench::TextoPlano f(salida);
    std::string cuenta;
    long long saldo = 0, n = 0;
    auto cerrar = [&] {
        if (!cuenta.empty()) f.Linea("%33sSALDO FINAL:%103.2f\r\n", "", saldo / 10000.0);
    };
    while (st.executeStep()) {
        if (cuenta != st.getColumn(0).getString()) {
            cerrar();
            cuenta = st.getColumn(0).getString();
            saldo = 0;
            f.Linea("Cuenta: %-8s %-40s\r\n", cuenta.c_str(), st.getColumn(1).getText());
        }
        const long long debe = st.getColumn(11).getInt64(), haber = st.getColumn(12).getInt64();
        saldo += debe - haber;
        const std::string fecha = st.getColumn(2).getString();
        f.Linea(
            "%.2s/%.2s/%.2s %7lld %-2s %1s %04lld-%05lld %-30.30s %14.2f %12.2f %15.2f %15.2f "
            "%16.2f\r\n",
            fecha.c_str() + 8, fecha.c_str() + 5, fecha.c_str() + 2,
            static_cast<long long>(st.getColumn(3).getInt64()), st.getColumn(4).getText(),
            st.getColumn(5).getText(), static_cast<long long>(st.getColumn(6).getInt64()),
            static_cast<long long>(st.getColumn(7).getInt64() % 100000), st.getColumn(8).getText(),
            st.getColumn(9).getDouble(), st.getColumn(10).getDouble(), debe / 10000.0,
            haber / 10000.0, saldo / 10000.0);
        ++n;
    }
    cerrar();
    f.Cerrar();
    if (lineas) *lineas = n;
    return Segundos(t);
}

// Accounts whose last ledger balance differs from the plain sum of their lines up to the
// "to" date; the number of accounts compared.
int Comprobar(int* comparadas) {
    std::map<QString, long long> ultimo;
    {
        Consulta q = gDbEjercicio->Preparar(
            QStringLiteral("SELECT Cuenta, Saldo FROM temporal.frmInfMayor ORDER BY rowid"));
        while (q.Siguiente()) ultimo[q.Texto(0)] = q.Entero(1);
    }
    std::map<QString, long long> suma;
    {
        // The ledger runs its balances on the stored amounts (fractions of a cent included) and
        // rounds only where it prints, so its last balance is the exact sum of the lines.
        Consulta q = gDbEjercicio->Preparar(QStringLiteral(
            "SELECT Cuenta, sum(Debe - Haber) FROM AsiReng WHERE Fecha <= '2025-12-31' "
            "GROUP BY Cuenta"));
        while (q.Siguiente()) suma[q.Texto(0)] = q.Entero(1);
    }
    int distintas = 0;
    for (const auto& [cuenta, saldo] : ultimo)
        if (suma.find(cuenta) == suma.end() || suma[cuenta] != saldo) ++distintas;
    *comparadas = static_cast<int>(ultimo.size());
    return distintas;
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption soloGenerar = OpcionSoloGenerar();
    const QCommandLineOption medir(QStringLiteral("medir"),
                                   QStringLiteral("todo, pantalla, tabla, texto or sqlite."),
                                   QStringLiteral("QUE"), QStringLiteral("todo"));
    ProgramaAnio programa(argc, argv, 3, {soloGenerar, medir});
    FijarEjercicioBench();
    OpcionesGenerador o = programa.Generador();
    o.unidadesYPrecios = true;
    const QString ruta = RutaAnioBench(programa.raiz, QStringLiteral("Libros"), o.asientos);
    const QString spool = programa.Archivo(QStringLiteral("Spool"));
    const QString textoPlano = programa.Archivo(QStringLiteral("SQLITE.TXT"));
    int salida = 0;
    try {
        QDir().mkpath(spool);
        PrepararAnioInformes(ruta, o);
        if (programa.Marcada(soloGenerar)) return 0;

        AbrirAnioBench(ruta);
        const QString archivo = QDir(spool).filePath(NombreArchivoSpooler(kPrefijoArchivoMayor));
        const int n = programa.Vueltas();
        const QString que = programa.Valor(medir);
        if (que != QLatin1String("todo")) {
            // One measurement alone (for a profiler).
            double s = 0;
            if (que == QLatin1String("pantalla")) s = MedirPantalla().primeraPagina;
            if (que == QLatin1String("tabla")) s = MedirTabla();
            if (que == QLatin1String("texto")) s = MedirTexto(spool);
            if (que == QLatin1String("motor")) {
                MedirTabla();
                QElapsedTimer t;
                t.start();
                auto inf = Informe::Abrir(
                    QDir(gCarpetaPrograma)
                        .filePath(kCarpetaReports + QStringLiteral("/Mayor2_Matriz.Rpt")),
                    gRutaTemporal, kTablaMayor);
                EscribirTextoPlano(inf, programa.Archivo(QStringLiteral("MOTOR.TXT")));
                s = Segundos(t);
            }
            if (que == QLatin1String("sqlite")) s = MedirSqlite(ruta, textoPlano, nullptr);
            Salida(QStringLiteral("%1: %2").arg(que, S(s)));
            return 0;
        }
        // The first page and the text file beside their floors, round by round; their medians
        // after the rounds.
        bench::Pareja primeraPagina, textoSpoolex;
        const QString pisoPrimera =
            QStringLiteral("primeros %1 renglones leídos con SQLite solo por el índice de cuentas")
                .arg(kPrimerBloqueMayor);
        long long lineas = 0;
        for (int v = 1; v <= n; ++v) {
            const Pantalla pantalla = MedirPantalla();
            const double tabla = MedirTabla();
            const double texto = MedirTexto(spool);
            int comparadas = 0;
            const int distintas = Comprobar(&comparadas);
            const long long filas = FilasMayor();
            // The first page's lines read by plain SQLite (the floor of the first page); every
            // line read, every column taken out (the floor of the rest), and written into a
            // scratch table (of the table).
            const double primeras = bench::MedirLectura(ruta, kPrimerasLineasMayor, true);
            const double lectura = bench::MedirLectura(ruta, kLineasMayor, true);
            const double copia = bench::MedirCopia(ruta, kLineasMayor);
            const double sqlite = MedirSqlite(ruta, textoPlano, &lineas);
            primeraPagina.Agregar(pantalla.primeraPagina, primeras);
            textoSpoolex.Agregar(texto, sqlite);
            const QString pisoLectura =
                QStringLiteral("mismos renglones leídos con SQLite solo (%1)").arg(lineas);
            Salida(QStringLiteral("Vuelta %1").arg(v));
            bench::Cifra(QStringLiteral("  Mayor de todas las cuentas, primera página del visor "
                                        "(%1 filas escritas)")
                             .arg(pantalla.filasAlMostrar),
                         pantalla.primeraPagina, pisoPrimera, primeras, {1.0});
            bench::Cifra(QStringLiteral("  Resto recibido y páginas contadas por el visor (%1)")
                             .arg(pantalla.registros),
                         pantalla.resto, pisoLectura, lectura);
            bench::Cifra(QStringLiteral("  Tabla de trabajo frmInfMayor sola"), tabla,
                         QStringLiteral("mismos renglones a una tabla con SQLite solo"), copia);
            bench::Cifra(QStringLiteral("  Mayor de todas las cuentas, archivo para Spoolex (%1 "
                                        "filas, %2 MB)")
                             .arg(filas)
                             .arg(QFileInfo(archivo).size() / 1048576.0, 0, 'f', 1),
                         texto,
                         QStringLiteral("mismos renglones como texto con SQLite y snprintf (%1)")
                             .arg(lineas),
                         sqlite, {5.0});
            Salida(QStringLiteral("  Comprobación: %1 cuentas, %2 con el último saldo distinto "
                                  "de la suma de sus renglones")
                       .arg(comparadas)
                       .arg(distintas));
            if (distintas > 0) salida = 1;
        }
        primeraPagina.CifraMediana(
            QStringLiteral("Mayor de todas las cuentas, primera página del visor, mediana de %1 "
                           "vueltas")
                .arg(n),
            pisoPrimera, {1.0});
        textoSpoolex.CifraMediana(
            QStringLiteral(
                "Mayor de todas las cuentas, archivo para Spoolex, mediana de %1 vueltas")
                .arg(n),
            QStringLiteral("mismos renglones como texto con SQLite y snprintf (%1)").arg(lineas),
            {5.0, 1.5});
    } catch (...) {
        Salida(QStringLiteral("Error: ") + ErrorActual().descripcion);
        salida = 1;
    }
    bench::InformarMensajes(programa.entorno, [](const QString& m) {
        return m.startsWith(QStringLiteral("El archivo MAYOR.TXT"));
    });
    bench::InformarMemoria();
    CerrarAnioBench();
    QFile::remove(textoPlano);
    return salida;
}
