// Times the trial balance and the four journals over a large generated year (200,000 entries,
// 1,000,000 lines, 2,000 accounts) and prints, per round:
//   - the trial balance of every account for the whole year with opening balances (target
//     0.3 s), beside the same grouped pass by plain SQLite, and a check of every account's
//     balance against a plain sum of its lines;
//   - each journal of the whole year: its work table, then the book as plain text through its
//     template (target 5 s for both), beside the general journal's lines written as
//     fixed-column text by plain SQLite and snprintf;
//   - the size of AsiReng's covering account index.
//
//   tallyra-bench-diario [--carpeta DIR] [--asientos N] [--vueltas N]
//
// Without --carpeta everything lives in a temporary folder. With --carpeta the year is
// generated there the first time and used again afterwards.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "diario.h"
#include "esquema.h"
#include "generador.h"
#include "globales.h"
#include "reintento.h"
#include "reporte_informe.h"
#include "reporte_plantilla.h"
#include "reporte_texto.h"
#include "rutas.h"
#include "sumas.h"

namespace {

using bench::Segundos;

const QDate kDesde(2025, 1, 1);
const QDate kHasta(2025, 12, 31);

// The trial balance of every account; the accounts written.
double MedirSumas(long long* filas) {
    PedidoSumas p;
    p.desde = kDesde.addMonths(3);  // with opening balances
    p.hasta = kHasta;
    QElapsedTimer t;
    t.start();
    *filas = ArmarSumas(*gDbEjercicio, p);
    return Segundos(t);
}

// The same sums by plain SQLite: one grouped pass, read into memory.
double MedirSumasSqlite(const QString& base) {
    QElapsedTimer t;
    t.start();
    auto db = bench::ConexionPlana(base);
    SQLite::Statement st(*db,
                         "SELECT Cuenta, sum(CASE WHEN Fecha < '2025-04-01' THEN Debe - Haber "
                         "ELSE 0 END), sum(CASE WHEN Fecha >= '2025-04-01' AND Asiento <> "
                         "9999998 THEN Debe ELSE 0 END), sum(CASE WHEN Fecha >= '2025-04-01' "
                         "AND Asiento <> 9999998 THEN Haber ELSE 0 END) FROM AsiReng WHERE "
                         "Fecha <= '2025-12-31' GROUP BY Cuenta");
    long long n = 0;
    while (st.executeStep()) n += st.getColumn(1).getInt64() != 0;
    return Segundos(t);
}

// Accounts whose trial-balance balance differs from the plain sum of their lines.
int ComprobarSumas() {
    Consulta q = gDbEjercicio->Preparar(QStringLiteral(
        "SELECT count(*) FROM temporal.Informe i LEFT JOIN (SELECT Cuenta, sum(Debe - Haber) AS "
        "S FROM AsiReng WHERE Fecha <= '2025-12-31' GROUP BY Cuenta) s ON s.Cuenta = i.Cuenta "
        "WHERE coalesce(s.S, 0) <> i.Saldo"));
    q.Siguiente();
    return static_cast<int>(q.Entero(0));
}

struct Libro {
    double tabla = 0;
    double texto = 0;
    long long filas = 0;
    double mb = 0;
};

Libro MedirDiario(TipoDiario tipo, const QString& salida) {
    PedidoDiario p;
    p.tipo = tipo;
    p.desde = kDesde;
    p.hasta = kHasta;
    p.renumerar = 1;
    p.asientoApertura = 1;
    Libro r;
    QElapsedTimer t;
    t.start();
    r.filas = ArmarDiario(*gDbEjercicio, p).value_or(-1);
    r.tabla = Segundos(t);
    auto inf =
        Informe::Abrir(QDir(gCarpetaPrograma)
                           .filePath(kCarpetaReports + u'/' + PlantillaDiario(tipo, false, false)),
                       gRutaTemporal);
    inf->AplicarFormula(FormulaTexto(QStringLiteral("Empresa"), gNombreEmpresa));
    inf->AplicarFormula(FormulaTexto(QStringLiteral("Titulo"), TituloLibroDiario(tipo)));
    EscribirTextoPlano(inf, salida);
    r.texto = Segundos(t);
    r.mb = QFileInfo(salida).size() / 1048576.0;
    return r;
}

// The general journal's lines in book order, as plain SQLite reads them.
const char* const kLineasDiario =
    "SELECT r.Asiento, r.Fecha, c.Detalle, r.Cuenta, p.Nombre, r.Debe, r.Haber FROM AsiReng r "
    "LEFT JOIN AsiCabeza c ON c.Asiento = r.Asiento LEFT JOIN PlanCuentas p ON p.Numero = "
    "r.Cuenta WHERE r.Fecha BETWEEN '2025-01-01' AND '2025-12-31' ORDER BY r.Fecha, r.Asiento, "
    "r.Haber, r.Debe";

// The general journal's lines by plain SQLite and snprintf: entry, date, description, account,
// name, debit and credit in fixed columns.
double MedirDiarioSqlite(const QString& base, const QString& salida) {
    QElapsedTimer t;
    t.start();
    auto db = bench::ConexionPlana(base);
    SQLite::Statement st(*db, kLineasDiario);
    bench::TextoPlano f(salida);
    while (st.executeStep()) {
        const std::string fecha = st.getColumn(1).getString();
        f.Linea("%07lld %.2s/%.2s/%.4s %-30.30s %-8s %-40.40s %15.2f %15.2f\r\n",
                static_cast<long long>(st.getColumn(0).getInt64()), fecha.c_str() + 8,
                fecha.c_str() + 5, fecha.c_str(), st.getColumn(2).getText(),
                st.getColumn(3).getText(), st.getColumn(4).getText(),
                st.getColumn(5).getInt64() / 10000.0, st.getColumn(6).getInt64() / 10000.0);
    }
    f.Cerrar();
    return Segundos(t);
}

// The pages of an index, in MB (-1 when the build lacks the dbstat table).
double MegasIndice(const QString& indice) {
    try {
        return gDbEjercicio
                   ->Valor(QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name = ?"),
                           {indice})
                   .toDouble() /
               1048576.0;
    } catch (...) {
        return -1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ProgramaAnio programa(argc, argv, 2);
    const QString& raiz = programa.raiz;
    FijarEjercicioBench(kDesde, kHasta);
    OpcionesGenerador o = programa.Generador();
    const QString ruta = RutaAnioBench(raiz, QStringLiteral("Diario"), o.asientos);
    const QString texto = QDir(raiz).filePath(QStringLiteral("DIARIO.TXT"));
    const QString textoPlano = QDir(raiz).filePath(QStringLiteral("SQLITE.TXT"));
    int salida = 0;
    try {
        PrepararAnioInformes(ruta, o);
        AbrirAnioBench(ruta);
        Salida(QStringLiteral("Archivo del ejercicio: %1 MB; índice AsiReng_Cuenta: %2 MB")
                   .arg(QFileInfo(ruta).size() / 1048576.0, 0, 'f', 1)
                   .arg(MegasIndice(QStringLiteral("AsiReng_Cuenta")), 0, 'f', 1));
        const int n = programa.Vueltas();
        for (int v = 1; v <= n; ++v) {
            Salida(QStringLiteral("Vuelta %1").arg(v));
            long long cuentas = 0;
            const double sumas = MedirSumas(&cuentas);
            const double sumasSqlite = MedirSumasSqlite(ruta);
            const int distintas = ComprobarSumas();
            bench::Cifra(QStringLiteral("  Sumas y saldos de todas las cuentas, con saldos "
                                        "iniciales (%1 cuentas)")
                             .arg(cuentas),
                         sumas, QStringLiteral("misma pasada agrupada con SQLite"), sumasSqlite,
                         {0.3, 3.0});
            Salida(QStringLiteral("  Comprobación: %1 cuentas con el saldo distinto de la suma de "
                                  "sus renglones")
                       .arg(distintas));
            if (distintas > 0) salida = 1;
            const double sqlite = MedirDiarioSqlite(ruta, textoPlano);
            const double tablaSqlite = bench::MedirCopia(ruta, kLineasDiario);
            const std::pair<TipoDiario, const char*> libros[] = {
                {TipoDiario::General, "Diario general"},
                {TipoDiario::Resumen, "Diario resumido"},
                {TipoDiario::Copiativo, "Diario copiativo"},
                {TipoDiario::ResumenCopiativo, "Diario copiativo resumido"},
            };
            for (const auto& [tipo, nombre] : libros) {
                const Libro l = MedirDiario(tipo, texto);
                // As the report windows do once a run is over (not timed): the work tables the
                // run set aside are dropped, so that the next report does not pay for them.
                DescartarTablasApartadas(*gDbEjercicio);
                bench::Cifra(QStringLiteral("  %1 del año, tabla de trabajo (%2 filas)")
                                 .arg(QString::fromLatin1(nombre))
                                 .arg(l.filas),
                             l.tabla,
                             QStringLiteral("piso SQLite (renglones del diario general a una "
                                            "tabla)"),
                             tablaSqlite);
                bench::Cifra(QStringLiteral("  %1 del año, tabla y texto en total (%2 MB)")
                                 .arg(QString::fromLatin1(nombre))
                                 .arg(l.mb, 0, 'f', 1),
                             l.texto,
                             QStringLiteral("piso SQLite y snprintf (renglones del diario "
                                            "general)"),
                             sqlite, {5.0, 1.5});
            }
        }
        bench::InformarMemoria();
    } catch (...) {
        Salida(QStringLiteral("Error: ") + ErrorActual().descripcion);
        salida = 1;
    }
    bench::InformarMensajes(programa.entorno);
    CerrarAnioBench();
    QFile::remove(texto);
    QFile::remove(textoPlano);
    return salida;
}
