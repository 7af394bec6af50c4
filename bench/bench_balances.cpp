// Times the four balance sheets over a large generated year (200,000 entries, 1,000,000 lines,
// 2,000 accounts, a third of the postable accounts "Por Indices", monthly indices, a rate for
// every weekday, a summarised chart of 150 accounts) and prints, per round:
//   - each sheet from "Aceptar" to its first preview page (target 1 s each): historical in the
//     report viewer, summarised, adjusted and converted through the report control;
//   - the R.E.I. entry from "Aceptar" (the adjusted build and the write), then deleted again;
//   - the three reads the builds rest on, each beside the same statement run by plain SQLite
//     (sums with units per account, the (account, date) groups, the missing-account anti-join),
//     with the query plan SQLite chose for them.
// The adjusted and converted sheets and the R.E.I. entry stand beside the cheapest plain-SQLite
// way to their (account, date) sums: the period's lines stepped along the account index and
// adjacent lines of one account (ASCII case aside) and date added in C, which costs about half
// of SQLite's own GROUP BY (printed too, as the grouped read's floor).
// With --indice the covering index AsiReng (Cuenta, Fecha, Asiento, Debe, Haber, unidad) is
// created on the benchmark's own file first (and dropped at the end), to measure the reads as
// they will run once the schema has it.
//
//   tallyra-bench-balances [--carpeta DIR] [--asientos N] [--vueltas N] [--indice]

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <cstring>
#include <functional>

#include "CR10.h"
#include "asiento_rei.h"
#include "balances.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "cryReport.h"
#include "esquema.h"
#include "frmInfBalanceAjustado.h"
#include "frmInfBalanceConvertido.h"
#include "frmInfBalanceHistorico.h"
#include "frmInfBalanceHistoricoResumen.h"
#include "generador.h"
#include "globales.h"
#include "reintento.h"
#include "reporte_plantilla.h"
#include "rutas.h"

namespace {

using bench::Segundos;

// The balance sheets' own data on a generated year: adjustable accounts, the R.E.I. account,
// indices, rates and the summarised chart with its mapping. One transaction.
void DatosDeBalances(BaseDatos& db) {
    Transaccion t(db);
    db.Ejecutar(
        QStringLiteral("UPDATE PlanCuentas SET TipoAjuste = 1 WHERE IMPUTABLE = 0 AND "
                       "CAST(substr(Numero, 3) AS INTEGER) % 3 = 0"));
    db.Ejecutar(
        QStringLiteral("INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, Sumariza, "
                       "TipoAjuste) VALUES ('599999', 'R.E.I.', 0, '59', 0)"));
    db.Ejecutar(QStringLiteral("UPDATE Parametros SET REI = '599999'"));
    for (int anio : {2024, 2025}) {
        Parametros v{anio};
        for (int m = 0; m < 12; ++m) v.emplace_back(100.0 + (anio - 2024) * 40 + m * 3.5);
        db.Ejecutar(QStringLiteral("INSERT INTO Indices (Year, Enero, febrero, marzo, abril, mayo, "
                                   "junio, julio, agosto, septiembre, octubre, noviembre, "
                                   "diciembre) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    v);
    }
    db.Ejecutar(QStringLiteral("INSERT INTO Monedas (Moneda1) VALUES ('Dólar')"));
    for (QDate d(2025, 1, 1); d.year() == 2025; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            db.Ejecutar(QStringLiteral("INSERT INTO Cotizaciones (Fecha, Moneda1) VALUES (?, ?)"),
                        {FechaSql(d), 900.0 + d.dayOfYear()});
    for (int s = 0; s < 50; ++s) {
        db.Ejecutar(QStringLiteral("INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE, "
                                   "Sumariza) VALUES (?, ?, 1, '')"),
                    {QStringLiteral("R%1").arg(s, 2, 10, QLatin1Char('0')),
                     QStringLiteral("Rubro %1").arg(s)});
        for (int h = 0; h < 2; ++h)
            db.Ejecutar(QStringLiteral("INSERT INTO PlanCuentasResumen (Numero, Nombre, "
                                       "IMPUTABLE, Sumariza) VALUES (?, ?, 0, ?)"),
                        {QStringLiteral("R%1%2").arg(s, 2, 10, QLatin1Char('0')).arg(h),
                         QStringLiteral("Partida %1.%2").arg(s).arg(h),
                         QStringLiteral("R%1").arg(s, 2, 10, QLatin1Char('0'))});
    }
    db.Ejecutar(QStringLiteral(
        "UPDATE PlanCuentas SET Reflejo = 'R' || substr('0' || (CAST(substr(Numero, 1, 2) AS "
        "INTEGER) - 10), -2) || (CAST(substr(Numero, 3) AS INTEGER) % 2) WHERE IMPUTABLE = 0"));
    t.Confirmar();
}

double Historico() {
    frmInfBalanceHistorico v;
    v.show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    double primera = -1;
    bench::AlMostrarVisor al([&](CR10* visor) {
        if (primera < 0) primera = Segundos(t);
        QTimer::singleShot(0, visor, [visor] { visor->close(); });
    });
    t.start();
    v.Aceptar();
    return primera;
}

// A window printing through the report control: "Aceptar" returns with the preview on its
// first page.
template <typename Ventana>
double PorControl(const std::function<void(Ventana&)>& preparar = {}) {
    Ventana v;
    v.show();
    QCoreApplication::processEvents();
    if (preparar) preparar(v);
    QElapsedTimer t;
    t.start();
    const bool mostrado = v.Aceptar();
    const double s = Segundos(t);
    ControlInforme().CerrarVistas();
    return mostrado ? s : -1;
}

void PrepararAjustado(frmInfBalanceAjustado& v) {
    v.cboMes->setCurrentIndex(11);
    v.medYear->setText(QStringLiteral("2025"));
}

// One read through the program's connection and through plain SQLite; the rows counted.
struct Lectura {
    double programa = 0, sqlite = 0;
    long long filas = 0;
    QString plan;
};

const char* const kSumas =
    "SELECT Cuenta, sum(Debe - Haber), sum(unidad) FROM AsiReng WHERE Fecha >= '2025-01-01' AND "
    "Fecha <= '2025-12-31' AND Asiento <> 9999998 GROUP BY Cuenta";
const char* const kGrupos =
    "SELECT Cuenta, Fecha, sum(Debe - Haber), sum(unidad) FROM AsiReng WHERE Fecha >= "
    "'2025-01-01' AND Fecha <= '2025-12-31' AND Asiento <> 9999998 GROUP BY Cuenta, Fecha";
const char* const kAntiJoin =
    "SELECT r.Asiento, r.Cuenta FROM AsiReng r WHERE r.Cuenta IN (SELECT c FROM (SELECT "
    "DISTINCT Cuenta AS c FROM AsiReng) WHERE trim(c) <> '' AND NOT EXISTS (SELECT 1 FROM "
    "PlanCuentas p WHERE p.Numero = c)) ORDER BY r.Asiento, r.rowid";

const char* const kRenglones =
    "SELECT Cuenta, Fecha, Debe - Haber, unidad FROM AsiReng WHERE Fecha >= '2025-01-01' AND "
    "Fecha <= '2025-12-31' AND Asiento <> 9999998 ORDER BY Cuenta, Fecha";

// The (account, date) sums from the lines of kRenglones, kept in order: a group ends where the
// account (ASCII letters folded) or the date changes. The groups.
long long SumarRenglones(SQLite::Database& db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.getHandle(), kRenglones, -1, &st, nullptr) != SQLITE_OK)
        throw SQLite::Exception(db.getHandle(), sqlite3_errcode(db.getHandle()));
    std::string cuenta, fecha;
    struct Suma {
        long long importe;
        double unidad;
    };
    std::vector<Suma> sumas;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* c = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const size_t nc = static_cast<size_t>(sqlite3_column_bytes(st, 0));
        const auto* f = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const size_t nf = static_cast<size_t>(sqlite3_column_bytes(st, 1));
        const bool misma = !sumas.empty() && nc == cuenta.size() && nf == fecha.size() &&
                           std::memcmp(f, fecha.data(), nf) == 0 &&
                           sqlite3_strnicmp(c, cuenta.data(), static_cast<int>(nc)) == 0;
        if (!misma) {
            cuenta.assign(c ? c : "", nc);
            fecha.assign(f ? f : "", nf);
            sumas.push_back({0, 0});
        }
        sumas.back().importe += sqlite3_column_int64(st, 2);
        sumas.back().unidad += sqlite3_column_double(st, 3);
    }
    sqlite3_finalize(st);
    return static_cast<long long>(sumas.size());
}

// The plan SQLite chooses for `sql`, its steps joined.
QString Plan(SQLite::Database& base, const char* sql) {
    SQLite::Statement plan(base, std::string("EXPLAIN QUERY PLAN ") + sql);
    QStringList pasos;
    while (plan.executeStep()) pasos << QString::fromStdString(plan.getColumn(3).getString());
    return pasos.join(QStringLiteral("; "));
}

Lectura Leer(const QString& ruta, const char* sql, const std::function<long long()>& programa) {
    Lectura l;
    l.programa = bench::Medir([&] { l.filas = programa(); });
    auto base = bench::ConexionPlana(ruta);
    l.plan = Plan(*base, sql);
    l.sqlite = bench::Medir([&] { bench::LeerFilas(*base, sql); });
    return l;
}

void Informar(const QString& que, const Lectura& l) {
    bench::Cifra(QStringLiteral("  %1 (%2 filas)").arg(que).arg(l.filas), l.programa,
                 QStringLiteral("SQLite solo"), l.sqlite);
    Salida(QStringLiteral("    plan: ") + l.plan);
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption indice(QStringLiteral("indice"),
                                    QStringLiteral("Measure with the covering index of AsiReng."));
    ProgramaAnio programa(argc, argv, 3, {indice});
    FijarEjercicioBench();
    OpcionesGenerador o = programa.Generador();
    o.unidadesYPrecios = true;
    const QString ruta = RutaAnioBench(programa.raiz, QStringLiteral("Balances"), o.asientos);
    int salida = 0;
    try {
        PrepararAnioInformes(ruta, o, [&](BaseDatos& db, double segundos) {
            DatosDeBalances(db);
            InformarGenerado(DetalleGenerado(o), segundos, ruta);
        });
        AbrirAnioBench(ruta);
        BaseDatos& db = *gDbEjercicio;
        const bool conIndice = programa.Marcada(indice);
        if (conIndice) {
            QElapsedTimer t;
            t.start();
            db.Ejecutar(
                QStringLiteral("CREATE INDEX IF NOT EXISTS BenchAsiRengCubre ON AsiReng "
                               "(Cuenta, Fecha, Asiento, Debe, Haber, unidad)"));
            Salida(QStringLiteral("Índice de cobertura creado en %1").arg(bench::S(Segundos(t))));
        }
        Salida(conIndice ? QStringLiteral("Con el índice de cobertura de AsiReng")
                         : QStringLiteral("Sin el índice de cobertura de AsiReng (solo "
                                          "AsiReng_Cuenta (Cuenta, Fecha))"));
        const Periodo anio{QDate(2025, 1, 1), QDate(2025, 12, 31)};
        const int n = programa.Vueltas();
        for (int v = 1; v <= n; ++v) {
            Salida(QStringLiteral("Vuelta %1").arg(v));
            const double historico = Historico();
            const double resumido = PorControl<frmInfBalanceHistoricoResumen>();
            const double ajustado = PorControl<frmInfBalanceAjustado>(PrepararAjustado);
            const double convertido = PorControl<frmInfBalanceConvertido>();
            const double rei = PorControl<frmInfBalanceAjustado>([](frmInfBalanceAjustado& w) {
                PrepararAjustado(w);
                w.Check[2]->setChecked(true);
            });
            const long long renglonesREI =
                db.Valor(QStringLiteral("SELECT count(*) FROM AsiReng WHERE Asiento = 9999998"))
                    .toLongLong();
            EscribirConReintento(db, [&] {
                db.Ejecutar(QStringLiteral("DELETE FROM AsiCabeza WHERE Asiento = 9999998"));
                return true;
            });
            // The reads the sheets rest on, beside plain SQLite: the floors of the sheets
            // (the historical and summarised ones read the sums per account, the adjusted and
            // converted ones and the R.E.I. entry the (account, date) groups).
            const Lectura sumas = Leer(ruta, kSumas, [&] {
                return static_cast<long long>(SumasPorCuenta(db, anio).size());
            });
            const Lectura grupos = Leer(ruta, kGrupos, [&] {
                long long g = 0;
                GruposCuentaFecha(db, anio, [&](const GrupoCuentaFecha&) {
                    ++g;
                    return true;
                });
                return g;
            });
            const Lectura antiJoin = Leer(ruta, kAntiJoin, [&] {
                return static_cast<long long>(LineasSinCuenta(db).size());
            });
            // The cheapest plain way to the same groups: the lines in index order, summed in C.
            Lectura renglones;
            {
                auto base = bench::ConexionPlana(ruta);
                renglones.plan = Plan(*base, kRenglones);
                renglones.sqlite = bench::Medir([&] { renglones.filas = SumarRenglones(*base); });
                renglones.programa = grupos.programa;
            }
            const QString pisoSumas = QStringLiteral("piso: sumas por cuenta con SQLite solo");
            const QString pisoGrupos =
                QStringLiteral("piso: renglones en orden de cuenta sumados con SQLite solo");
            bench::Cifra(QStringLiteral("  Histórico, primera página del visor"), historico,
                         pisoSumas, sumas.sqlite, {1.0});
            bench::Cifra(QStringLiteral("  Resumido, vista previa"), resumido, pisoSumas,
                         sumas.sqlite, {1.0});
            bench::Cifra(QStringLiteral("  Ajustado, vista previa"), ajustado, pisoGrupos,
                         renglones.sqlite, {1.0, 3.0});
            bench::Cifra(QStringLiteral("  Ajustado, vista previa"), ajustado,
                         QStringLiteral("piso anterior: GROUP BY cuenta, fecha con SQLite solo"),
                         grupos.sqlite);
            bench::Cifra(QStringLiteral("  Convertido, vista previa"), convertido, pisoGrupos,
                         renglones.sqlite, {1.0, 3.0});
            bench::Cifra(QStringLiteral("  Convertido, vista previa"), convertido,
                         QStringLiteral("piso anterior: GROUP BY cuenta, fecha con SQLite solo"),
                         grupos.sqlite);
            bench::Cifra(QStringLiteral("  Asiento R.E.I. (balance ajustado y grabación, %1 "
                                        "renglones)")
                             .arg(renglonesREI),
                         rei, pisoGrupos, renglones.sqlite);
            Informar(QStringLiteral("Sumas con unidades por cuenta"), sumas);
            Informar(QStringLiteral("Grupos (cuenta, fecha)"), grupos);
            Salida(QStringLiteral("  Grupos (cuenta, fecha) de renglones en orden sumados con "
                                  "SQLite solo: %1 (%2 grupos)")
                       .arg(bench::Tiempo(renglones.sqlite))
                       .arg(renglones.filas));
            Salida(QStringLiteral("    plan: ") + renglones.plan);
            Informar(QStringLiteral("Renglones de cuentas inexistentes (anti-join)"), antiJoin);
        }
        if (conIndice) db.Ejecutar(QStringLiteral("DROP INDEX IF EXISTS BenchAsiRengCubre"));
    } catch (...) {
        Salida(QStringLiteral("Error: ") + ErrorActual().descripcion);
        salida = 1;
    }
    bench::InformarMensajes(programa.entorno, [](const QString& m) {
        return m == MensajeREIGenerado() || m == kTextoVerBalanceREI;
    });
    CerrarAnioBench();
    return salida;
}
