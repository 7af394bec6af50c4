// Times the trial balance and the four journals over a large generated year (200,000 entries,
// 1,000,000 lines, 2,000 accounts) and prints, per round:
//   - the trial balance of every account for the whole year with opening balances (target
//     0.3 s), beside the same grouped pass by plain SQLite written into a work table, and a
//     check of every account's balance against a plain sum of its lines;
//   - each journal of the whole year: its work table, then the book as plain text through its
//     template (target 5 s for both, at most 3 times the floor), beside the same journal's rows
//     read the fastest way by plain SQLite (DiarioSqlite) and written into a work table and as
//     fixed-column text by snprintf, and a check that the book's rows are the floor's, in
//     order;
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

// A text with its ASCII letters folded, as NOCASE compares it.
std::string Plegada(std::string k) {
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

// An account as the chart finds it: blanks trimmed, letters folded.
std::string ClaveCuenta(const std::string& cuenta) {
    const size_t i = cuenta.find_first_not_of(' ');
    if (i == std::string::npos) return {};
    return Plegada(cuenta.substr(i, cuenta.find_last_not_of(' ') - i + 1));
}

// A journal by plain SQLite, doing the book's work the fastest way: the year's lines read
// once in stored order with the book's filters (an entry, a date in the period; lines without
// an account only number the bound journals' entries), each line's key kept in memory and the
// lines sorted there by the book's order: the general journal by the line's date, entry,
// credit, debit and line; the bound ones by the entry's number (the opening entry first, the
// others by their first line's date), then the line's date and the line; the summarised ones
// summed per entry, date and summary account. Every row is written into the book's work table
// in a scratch file attached as the program attaches its work database, and as a fixed-column
// line of text by snprintf. The rows.
long long DiarioSqlite(const QString& base, TipoDiario tipo, const QString& salida) {
    const bool resumen = tipo == TipoDiario::Resumen || tipo == TipoDiario::ResumenCopiativo;
    const bool copiativo = tipo == TipoDiario::Copiativo || tipo == TipoDiario::ResumenCopiativo;
    auto db = bench::ConexionConTrabajo(base, TrabajoPlano());
    db->exec(resumen ? "CREATE TABLE trabajo.Informe (Asiento INTEGER, Fecha TEXT, Detalle TEXT, "
                       "Cuenta TEXT, Nombre TEXT, VDebe INTEGER, VHaber INTEGER)"
                     : "CREATE TABLE trabajo.Informe (Asiento INTEGER, Fecha TEXT, Detalle TEXT, "
                       "Cuenta TEXT, Nombre TEXT, CuenDesc TEXT, Debe INTEGER, Haber INTEGER)");
    // The chart's names and summary accounts, by the account's key.
    struct Plan {
        std::string nombre, resumen;
    };
    std::unordered_map<std::string, Plan> plan;
    {
        SQLite::Statement q(*db,
                            "SELECT Numero, substr(coalesce(Nombre, ''), 1, 40), "
                            "CASE WHEN trim(coalesce(Reflejo, '')) = '' THEN '0' ELSE Reflejo "
                            "END FROM PlanCuentas");
        while (q.executeStep())
            plan[ClaveCuenta(q.getColumn(0).getString())] = {q.getColumn(1).getString(),
                                                             q.getColumn(2).getString()};
    }
    std::unordered_map<std::string, std::string> nombresResumen;
    if (resumen) {
        SQLite::Statement q(*db, "SELECT Numero, coalesce(Nombre, '') FROM PlanCuentasResumen");
        while (q.executeStep())
            nombresResumen[Plegada(q.getColumn(0).getString())] = q.getColumn(1).getString();
    }
    // The distinct stored accounts and dates of the lines, each kept once.
    struct Cuenta {
        std::string texto, nombre, resumen;
        bool blanca;
    };
    std::vector<Cuenta> cuentas;
    std::unordered_map<std::string, int> idCuenta;
    std::vector<std::string> fechas;  // 'YYYY-MM-DD' as stored
    std::unordered_map<std::string, int> idFecha;
    struct Linea {
        long long rowid, asiento, debe, haber;
        int fecha, cuenta;
    };
    std::vector<Linea> lineas;
    {
        SQLite::Statement q(*db,
                            "SELECT rowid, Asiento, Fecha, coalesce(Cuenta, ''), coalesce(Debe, "
                            "0), coalesce(Haber, 0) FROM AsiReng WHERE Asiento <> 0 AND Fecha "
                            ">= '2025-01-01' AND Fecha <= '2025-12-31'");
        std::string ultimaFecha, ultimaCuenta;
        int fecha = -1, cuenta = -1;
        while (q.executeStep()) {
            const SQLite::Column f = q.getColumn(2);
            const char* ft = static_cast<const char*>(f.getBlob());
            if (fecha < 0 || ultimaFecha.compare(0, std::string::npos, ft, f.getBytes()) != 0) {
                ultimaFecha.assign(ft, f.getBytes());
                auto [it, nueva] = idFecha.try_emplace(ultimaFecha, int(fechas.size()));
                if (nueva) fechas.push_back(ultimaFecha);
                fecha = it->second;
            }
            const SQLite::Column c = q.getColumn(3);
            const char* ct = static_cast<const char*>(c.getBlob());
            if (cuenta < 0 || ultimaCuenta.compare(0, std::string::npos, ct, c.getBytes()) != 0) {
                ultimaCuenta.assign(ct, c.getBytes());
                auto [it, nueva] = idCuenta.try_emplace(ultimaCuenta, int(cuentas.size()));
                if (nueva) {
                    const std::string k = ClaveCuenta(ultimaCuenta);
                    const auto p = plan.find(k);
                    cuentas.push_back({ultimaCuenta, p == plan.end() ? "" : p->second.nombre,
                                       p == plan.end() ? "" : p->second.resumen, k.empty()});
                }
                cuenta = it->second;
            }
            lineas.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(),
                              q.getColumn(4).getInt64(), q.getColumn(5).getInt64(), fecha, cuenta});
        }
    }
    // The dates ranked in text order; the printed dates.
    std::vector<int> rango(fechas.size());
    std::vector<std::string> impresas(fechas.size());
    {
        std::vector<int> orden(fechas.size());
        for (size_t i = 0; i < orden.size(); ++i) orden[i] = static_cast<int>(i);
        std::sort(orden.begin(), orden.end(), [&](int x, int y) { return fechas[x] < fechas[y]; });
        for (size_t i = 0; i < orden.size(); ++i) rango[orden[i]] = static_cast<int>(i);
        for (size_t i = 0; i < fechas.size(); ++i) {
            const std::string& f = fechas[i];
            impresas[i] = f.size() >= 10
                              ? f.substr(8, 2) + '/' + f.substr(5, 2) + '/' + f.substr(0, 4)
                              : std::string();
        }
    }
    for (Linea& l : lineas) l.fecha = rango[l.fecha];
    std::vector<std::string> porRango(fechas.size());
    for (size_t i = 0; i < fechas.size(); ++i) porRango[rango[i]] = impresas[i];
    // The bound journals' entry numbers: by the first line's date and the entry, the opening
    // entry of the bound journal first.
    std::unordered_map<long long, long long> numeros;
    if (copiativo) {
        std::unordered_map<long long, int> primera;
        for (const Linea& l : lineas) {
            auto [it, nueva] = primera.try_emplace(l.asiento, l.fecha);
            if (!nueva && l.fecha < it->second) it->second = l.fecha;
        }
        std::vector<std::pair<int, long long>> orden;
        for (const auto& [a, f] : primera)
            if (!(tipo == TipoDiario::Copiativo && a == 1)) orden.push_back({f, a});
        std::sort(orden.begin(), orden.end());
        long long n = tipo == TipoDiario::Copiativo ? 1 : 0;
        if (tipo == TipoDiario::Copiativo && primera.count(1)) numeros[1] = 1;
        for (const auto& [f, a] : orden) numeros[a] = ++n;
    }
    // Lines without an account are not printed.
    std::erase_if(lineas, [&](const Linea& l) { return cuentas[l.cuenta].blanca; });
    const auto numero = [&](const Linea& l) { return copiativo ? numeros[l.asiento] : l.asiento; };
    if (copiativo) {
        for (Linea& l : lineas) l.asiento = numero(l) << 24 | (l.asiento & 0xFFFFFF);
    }
    if (tipo == TipoDiario::General)
        std::sort(lineas.begin(), lineas.end(), [](const Linea& x, const Linea& y) {
            return std::tie(x.fecha, x.asiento, x.haber, x.debe, x.rowid) <
                   std::tie(y.fecha, y.asiento, y.haber, y.debe, y.rowid);
        });
    else if (tipo == TipoDiario::Resumen)
        std::sort(lineas.begin(), lineas.end(), [](const Linea& x, const Linea& y) {
            return std::tie(x.fecha, x.asiento, x.rowid) < std::tie(y.fecha, y.asiento, y.rowid);
        });
    else
        std::sort(lineas.begin(), lineas.end(), [](const Linea& x, const Linea& y) {
            return std::tie(x.asiento, x.fecha, x.rowid) < std::tie(y.asiento, y.fecha, y.rowid);
        });
    // The entries' details.
    std::unordered_map<long long, std::string> detalles;
    {
        SQLite::Statement q(*db,
                            "SELECT Asiento, substr(coalesce(Detalle, ''), 1, 30) FROM AsiCabeza");
        while (q.executeStep()) detalles[q.getColumn(0).getInt64()] = q.getColumn(1).getString();
    }
    const std::string sinDetalle;
    SQLite::Statement insertar(*db, resumen ? "INSERT INTO trabajo.Informe VALUES (?, ?, ?, ?, ?, "
                                              "?, ?)"
                                            : "INSERT INTO trabajo.Informe VALUES (?, ?, ?, ?, ?, "
                                              "'', ?, ?)");
    bench::TextoPlano f(salida);
    long long filas = 0;
    const auto escribir = [&](long long asiento, const std::string& fecha,
                              const std::string& detalle, const std::string& cuenta,
                              const std::string& nombre, long long debe, long long haber) {
        insertar.bind(1, static_cast<int64_t>(asiento));
        insertar.bindNoCopy(2, fecha);
        insertar.bindNoCopy(3, detalle);
        insertar.bindNoCopy(4, cuenta);
        insertar.bindNoCopy(5, nombre);
        insertar.bind(6, static_cast<int64_t>(debe));
        insertar.bind(7, static_cast<int64_t>(haber));
        insertar.exec();
        insertar.reset();
        f.Linea("%07lld %s %-30.30s %-8s %-40.40s %15.2f %15.2f\r\n", asiento, fecha.c_str(),
                detalle.c_str(), cuenta.c_str(), nombre.c_str(), debe / 10000.0, haber / 10000.0);
        ++filas;
    };
    const auto detalle = [&](long long asiento) -> const std::string& {
        const auto d = detalles.find(copiativo ? (asiento & 0xFFFFFF) : asiento);
        return d == detalles.end() ? sinDetalle : d->second;
    };
    const auto impreso = [&](long long asiento) { return copiativo ? asiento >> 24 : asiento; };
    db->exec("BEGIN");
    if (!resumen) {
        for (const Linea& l : lineas) {
            const Cuenta& c = cuentas[l.cuenta];
            escribir(impreso(l.asiento), porRango[l.fecha], detalle(l.asiento), c.texto, c.nombre,
                     l.debe, l.haber);
        }
    } else {
        // One row per entry, date and summary account, in the accounts' byte order.
        std::map<std::string, std::pair<long long, long long>> grupos;
        const std::string inexistente = kCuentaResumenInexistente.toStdString();
        for (size_t i = 0; i < lineas.size();) {
            const Linea& l0 = lineas[i];
            grupos.clear();
            size_t j = i;
            for (; j < lineas.size() && lineas[j].asiento == l0.asiento &&
                   lineas[j].fecha == l0.fecha;
                 ++j) {
                auto& g = grupos[cuentas[lineas[j].cuenta].resumen];
                g.first += lineas[j].debe;
                g.second += lineas[j].haber;
            }
            for (const auto& [cuenta, g] : grupos) {
                const auto n = nombresResumen.find(Plegada(cuenta));
                escribir(impreso(l0.asiento), porRango[l0.fecha], detalle(l0.asiento), cuenta,
                         n == nombresResumen.end() ? inexistente : n->second, g.first, g.second);
            }
            i = j;
        }
    }
    db->exec("COMMIT");
    f.Cerrar();
    return filas;
}

// Rows of the program's work table that differ, in place, from the floor's (with the rows one
// has beyond the other): the floor's table is read from its scratch file.
long long DiferenciasConPiso(TipoDiario tipo) {
    const bool resumen = tipo == TipoDiario::Resumen || tipo == TipoDiario::ResumenCopiativo;
    const QString columnas =
        resumen ? QStringLiteral("Asiento Fecha Detalle Cuenta Nombre VDebe VHaber")
                : QStringLiteral("Asiento Fecha Detalle Cuenta Nombre CuenDesc Debe Haber");
    QStringList distintas;
    for (const QString& c : columnas.split(u' '))
        distintas << QStringLiteral("a.%1 IS NOT b.%1").arg(c);
    gDbEjercicio->Ejecutar(QStringLiteral("ATTACH DATABASE ? AS plano"), {TrabajoPlano()});
    const long long n =
        gDbEjercicio
            ->Valor(QStringLiteral("SELECT (SELECT count(*) FROM temporal.Informe a JOIN "
                                   "plano.Informe b ON b.rowid = a.rowid WHERE %1) + abs((SELECT "
                                   "count(*) FROM temporal.Informe) - (SELECT count(*) FROM "
                                   "plano.Informe))")
                        .arg(distintas.join(QStringLiteral(" OR "))))
            .toLongLong();
    gDbEjercicio->Ejecutar(QStringLiteral("DETACH DATABASE plano"));
    return n;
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
                const long long distintas = DiferenciasConPiso(tipo);
                if (distintas > 0) salida = 1;
                bench::Cifra(QStringLiteral("  %1 del año, tabla (%2 s) y texto (%3 MB), %4 filas")
                                 .arg(QString::fromLatin1(nombre))
                                 .arg(l.tabla, 0, 'f', 3)
                                 .arg(l.mb, 0, 'f', 1)
                                 .arg(l.filas),
                             l.texto,
                             QStringLiteral("piso SQLite y snprintf (%1 filas)").arg(filasPlanas),
                             plano, {5.0, 3.0});
                Salida(QStringLiteral("  Comprobación: %1 filas del libro distintas de las del "
                                      "piso")
                           .arg(distintas));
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
