// Times the trial balance and the four journals over a large generated year (200,000 entries,
// 1,000,000 lines, 2,000 accounts) and prints, per round:
//   - the trial balance of every account for the whole year with opening balances (target
//     0.3 s), beside the same grouped pass by plain SQLite written into a work table, and a
//     check of every account's balance against a plain sum of its lines;
//   - each journal of the whole year: its work table, then the book as plain text through its
//     template (target 5 s for both, at most 3 times the floor), beside the same journal's rows
//     read the fastest way by plain SQLite (DiarioSqlite) and written into a work table and as
//     fixed-column text by snprintf;
//   then the medians of the rounds.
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
#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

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

// The scratch file of the floors' work tables, beside the program's work database.
QString TrabajoPlano() {
    return gRutaTemporal + QStringLiteral(".plano");
}

// The same trial balance by plain SQLite: one grouped pass over the lines, the chart joined,
// every account written with its running totals into the report's work table in a scratch
// file attached as the program attaches its work database.
double MedirSumasSqlite(const QString& base) {
    QElapsedTimer t;
    t.start();
    auto db = bench::ConexionConTrabajo(base, TrabajoPlano());
    db->exec(
        "CREATE TABLE trabajo.Informe (Linea TEXT, Nombre TEXT, Cuenta TEXT, Imputable TEXT, "
        "Sumariza TEXT, Col INTEGER, SaldoIni INTEGER, Debe INTEGER, Haber INTEGER, Saldo "
        "INTEGER, TotSaldoIni INTEGER, TotDebe INTEGER, TotHaber INTEGER, TotSaldo INTEGER)");
    db->exec(
        "INSERT INTO trabajo.Informe SELECT p.Numero || '  ' || p.Nombre, p.Nombre, p.Numero, "
        "CASE WHEN p.IMPUTABLE = 0 THEN 'S' ELSE 'N' END, p.Sumariza, 0, coalesce(s.I, 0), "
        "coalesce(s.D, 0), coalesce(s.H, 0), coalesce(s.I + s.D - s.H, 0), sum(coalesce(s.I, 0)) "
        "OVER w, sum(coalesce(s.D, 0)) OVER w, sum(coalesce(s.H, 0)) OVER w, sum(coalesce(s.I + "
        "s.D - s.H, 0)) OVER w FROM PlanCuentas p LEFT JOIN (SELECT Cuenta, sum(CASE WHEN Fecha < "
        "'2025-04-01' THEN Debe - Haber ELSE 0 END) AS I, sum(CASE WHEN Fecha >= '2025-04-01' AND "
        "Asiento <> 9999998 THEN Debe ELSE 0 END) AS D, sum(CASE WHEN Fecha >= '2025-04-01' AND "
        "Asiento <> 9999998 THEN Haber ELSE 0 END) AS H FROM AsiReng WHERE Fecha <= '2025-12-31' "
        "GROUP BY Cuenta) s ON s.Cuenta = p.Numero WINDOW w AS (ORDER BY p.Numero ROWS UNBOUNDED "
        "PRECEDING) ORDER BY p.Numero");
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

// A journal by plain SQLite, doing the book's work the fastest way: the entries walked in
// date order along AsiCabeza_Fecha, each entry's lines through AsiReng_Asiento, ordered within
// the entry (the general journal by credit and debit, the bound ones as stored) or summed per
// summary account (the summarised ones); the bound journals numbered from the opening entry.
// Every row is written into the book's work table in a scratch file attached as the program
// attaches its work database, and as a fixed-column line of text by snprintf. The rows.
long long DiarioSqlite(const QString& base, TipoDiario tipo, const QString& salida) {
    const bool resumen = tipo == TipoDiario::Resumen || tipo == TipoDiario::ResumenCopiativo;
    const bool copiativo = tipo == TipoDiario::Copiativo || tipo == TipoDiario::ResumenCopiativo;
    auto db = bench::ConexionConTrabajo(base, TrabajoPlano());
    db->exec(resumen ? "CREATE TABLE trabajo.Informe (Asiento INTEGER, Fecha TEXT, Detalle TEXT, "
                       "Cuenta TEXT, Nombre TEXT, VDebe INTEGER, VHaber INTEGER)"
                     : "CREATE TABLE trabajo.Informe (Asiento INTEGER, Fecha TEXT, Detalle TEXT, "
                       "Cuenta TEXT, Nombre TEXT, CuenDesc TEXT, Debe INTEGER, Haber INTEGER)");
    // The chart's names, and the summary account of each account with the summary names.
    std::unordered_map<std::string, std::pair<std::string, std::string>> plan;
    {
        SQLite::Statement q(*db,
                            "SELECT Numero, substr(coalesce(Nombre, ''), 1, 40), "
                            "CASE WHEN trim(coalesce(Reflejo, '')) = '' THEN '0' ELSE Reflejo "
                            "END FROM PlanCuentas");
        while (q.executeStep())
            plan[q.getColumn(0).getString()] = {q.getColumn(1).getString(),
                                                q.getColumn(2).getString()};
    }
    std::unordered_map<std::string, std::string> nombresResumen;
    if (resumen) {
        SQLite::Statement q(*db, "SELECT Numero, coalesce(Nombre, '') FROM PlanCuentasResumen");
        while (q.executeStep())
            nombresResumen[q.getColumn(0).getString()] = q.getColumn(1).getString();
    }
    SQLite::Statement cabezas(*db,
                              "SELECT Asiento, Fecha, substr(coalesce(Detalle, ''), 1, 30) FROM "
                              "AsiCabeza INDEXED BY AsiCabeza_Fecha WHERE Fecha BETWEEN "
                              "'2025-01-01' AND '2025-12-31' ORDER BY Fecha, Asiento");
    SQLite::Statement renglones(*db,
                                "SELECT rowid, Cuenta, coalesce(Debe, 0), coalesce(Haber, 0) FROM "
                                "AsiReng INDEXED BY AsiReng_Asiento WHERE Asiento = ? AND Fecha "
                                "BETWEEN '2025-01-01' AND '2025-12-31'");
    SQLite::Statement insertar(*db, resumen ? "INSERT INTO trabajo.Informe VALUES (?, ?, ?, ?, ?, "
                                              "?, ?)"
                                            : "INSERT INTO trabajo.Informe VALUES (?, ?, ?, ?, ?, "
                                              "'', ?, ?)");
    bench::TextoPlano f(salida);
    struct Renglon {
        long long rowid;
        std::string cuenta;
        long long debe, haber;
    };
    std::vector<Renglon> lineas;
    std::map<std::string, std::pair<long long, long long>> grupos;
    long long numero = 0, filas = 0;
    // The bound journal's opening entry carries the first number.
    if (tipo == TipoDiario::Copiativo) numero = 1;
    const auto escribir = [&](long long asiento, const std::string& fecha,
                              const std::string& detalle, const std::string& cuenta,
                              const std::string& nombre, long long debe, long long haber) {
        insertar.bind(1, static_cast<int64_t>(asiento));
        insertar.bind(2, fecha);
        insertar.bind(3, detalle);
        insertar.bind(4, cuenta);
        insertar.bind(5, nombre);
        insertar.bind(6, static_cast<int64_t>(debe));
        insertar.bind(7, static_cast<int64_t>(haber));
        insertar.exec();
        insertar.reset();
        f.Linea("%07lld %s %-30.30s %-8s %-40.40s %15.2f %15.2f\r\n", asiento, fecha.c_str(),
                detalle.c_str(), cuenta.c_str(), nombre.c_str(), debe / 10000.0, haber / 10000.0);
        ++filas;
    };
    const auto asiento = [&](long long a, const std::string& fechaSql, const std::string& detalle,
                             long long impreso) {
        renglones.bind(1, static_cast<int64_t>(a));
        lineas.clear();
        while (renglones.executeStep())
            lineas.push_back({renglones.getColumn(0).getInt64(), renglones.getColumn(1).getString(),
                              renglones.getColumn(2).getInt64(),
                              renglones.getColumn(3).getInt64()});
        renglones.reset();
        const std::string fecha =
            fechaSql.size() >= 10
                ? fechaSql.substr(8, 2) + '/' + fechaSql.substr(5, 2) + '/' + fechaSql.substr(0, 4)
                : std::string();
        if (resumen) {
            grupos.clear();
            for (const Renglon& r : lineas) {
                const auto p = plan.find(r.cuenta);
                auto& g = grupos[p == plan.end() ? std::string() : p->second.second];
                g.first += r.debe;
                g.second += r.haber;
            }
            for (const auto& [cuenta, g] : grupos) {
                const auto n = nombresResumen.find(cuenta);
                escribir(impreso, fecha, detalle, cuenta,
                         n == nombresResumen.end() ? std::string() : n->second, g.first, g.second);
            }
            return;
        }
        if (!copiativo)
            std::sort(lineas.begin(), lineas.end(), [](const Renglon& x, const Renglon& y) {
                return std::tie(x.haber, x.debe, x.rowid) < std::tie(y.haber, y.debe, y.rowid);
            });
        for (const Renglon& r : lineas) {
            const auto p = plan.find(r.cuenta);
            escribir(impreso, fecha, detalle, r.cuenta,
                     p == plan.end() ? std::string() : p->second.first, r.debe, r.haber);
        }
    };
    db->exec("BEGIN");
    if (tipo == TipoDiario::Copiativo) {
        SQLite::Statement apertura(*db,
                                   "SELECT Fecha, substr(coalesce(Detalle, ''), 1, 30) FROM "
                                   "AsiCabeza WHERE Asiento = 1");
        if (apertura.executeStep())
            asiento(1, apertura.getColumn(0).getString(), apertura.getColumn(1).getString(), 1);
    }
    while (cabezas.executeStep()) {
        const long long a = cabezas.getColumn(0).getInt64();
        if (tipo == TipoDiario::Copiativo && a == 1) continue;
        asiento(a, cabezas.getColumn(1).getString(), cabezas.getColumn(2).getString(),
                copiativo ? ++numero : a);
    }
    db->exec("COMMIT");
    f.Cerrar();
    return filas;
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
    ProgramaAnio programa(argc, argv, 5);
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
        const std::pair<TipoDiario, const char*> libros[] = {
            {TipoDiario::General, "Diario general"},
            {TipoDiario::Resumen, "Diario resumido"},
            {TipoDiario::Copiativo, "Diario copiativo"},
            {TipoDiario::ResumenCopiativo, "Diario copiativo resumido"},
        };
        bench::Pareja sumasPareja, diarios[std::size(libros)];
        for (int v = 1; v <= n; ++v) {
            Salida(QStringLiteral("Vuelta %1").arg(v));
            long long cuentas = 0;
            const double sumas = MedirSumas(&cuentas);
            const double sumasSqlite = MedirSumasSqlite(ruta);
            sumasPareja.Agregar(sumas, sumasSqlite);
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
            for (size_t i = 0; i < std::size(libros); ++i) {
                const auto& [tipo, nombre] = libros[i];
                const Libro l = MedirDiario(tipo, texto);
                // As the report windows do once a run is over (not timed): the work tables the
                // run set aside are dropped, so that the next report does not pay for them.
                DescartarTablasApartadas(*gDbEjercicio);
                long long filasPlanas = 0;
                const double plano =
                    bench::Medir([&] { filasPlanas = DiarioSqlite(ruta, tipo, textoPlano); });
                diarios[i].Agregar(l.texto, plano);
                bench::Cifra(QStringLiteral("  %1 del año, tabla (%2 s) y texto (%3 MB), %4 filas")
                                 .arg(QString::fromLatin1(nombre))
                                 .arg(l.tabla, 0, 'f', 3)
                                 .arg(l.mb, 0, 'f', 1)
                                 .arg(l.filas),
                             l.texto,
                             QStringLiteral("piso SQLite y snprintf (%1 filas)").arg(filasPlanas),
                             plano, {5.0, 3.0});
            }
        }
        Salida(QStringLiteral("Medianas de %1 vueltas:").arg(n));
        sumasPareja.CifraMediana(QStringLiteral("Sumas y saldos"),
                                 QStringLiteral("piso SQLite (pasada agrupada a la tabla)"),
                                 {0.3, 3.0});
        for (size_t i = 0; i < std::size(libros); ++i)
            diarios[i].CifraMediana(
                QStringLiteral("%1, tabla y texto").arg(QString::fromLatin1(libros[i].second)),
                QStringLiteral("piso SQLite y snprintf (sus filas a la tabla y al texto)"),
                {5.0, 3.0});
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
