// Times the recomposition of applied amounts on a large generated year with current accounts:
// the whole year as the recomposition window runs it (current-year vouchers, then carried
// ones), and one voucher at a time, on its own and inside a caller's transaction as the
// applications window does. Each figure is set beside the same work done through plain SQLite
// (one UPDATE with correlated sums, every row written) and the ratio. Also times the
// pending-voucher list of the busiest account and the reading of one applicant.
//
//   tallyra-bench-aplicaciones [--carpeta DIR] [--generados N] [--muestras N]
//
// Without --carpeta the files live in a temporary folder removed by the run.

#include <SQLiteCpp/Database.h>
#include <QDir>

#include <algorithm>
#include <vector>

#include "aplicaciones.h"
#include "basedatos.h"
#include "comprobantes_pendientes.h"
#include "comun_bench.h"
#include "constantes.h"
#include "esquema.h"
#include "generador.h"
#include "globales.h"
#include "recomposicion.h"
#include "reintento.h"
#include "rutas.h"

namespace {

// The first limit is in seconds and the second in milliseconds. bench::Cifra is given seconds, so
// the second is divided by 1e3 where it is used: 5 ms is passed as 0.005.
constexpr double kLimiteEjercicioS = 5.0;
constexpr double kLimiteComprobanteMs = 5.0;

// The whole recomposition through plain SQLite: every row written.
const char* const kPlanoActuales = bench::kRecomposicionPlana;
const char* const kPlanoTransportados = bench::kRecomposicionPlanaTransportados;

QString Ms(double ms) {
    return QString::number(ms, 'f', 3) + QStringLiteral(" ms");
}

// Counts the rows whose Pagado differs from the sum of their applications, so 0 means that
// everything agrees. A voucher of the year adds what it applies to current vouchers, what is
// applied to it and what it applies to carried ones: 30, 100 and 20 give 150. A carried voucher
// adds only what is applied to it, matched by number and fiscal year. COALESCE makes the expected
// amount 0 when there are no applications.
long long Desajustes(BaseDatos& db) {
    return db
               .Valor(QStringLiteral(
                   "SELECT count(*) FROM AsiCabeza c WHERE Pagado <> COALESCE((SELECT SUM(MONTO) "
                   "FROM APLIC_ACTUAL WHERE APLICANTE = c.Asiento), 0) + COALESCE((SELECT "
                   "SUM(MONTO) FROM APLIC_ACTUAL WHERE APLICADO = c.Asiento), 0) + "
                   "COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUALPEND WHERE APLICANTE = "
                   "c.Asiento), 0)"))
               .toLongLong() +
           db.Valor(QStringLiteral("SELECT count(*) FROM SaldosPend s WHERE Pagado <> "
                                   "COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUALPEND WHERE "
                                   "APLICADO = s.Asiento AND EJERCICIO = s.Ejercicio), 0)"))
               .toLongLong();
}

struct Tiempos {
    double promedio = 0;
    double maximo = 0;
};

// Times each step separately, unlike bench::Medir, which gives one figure for a whole call.
// `promedio` holds the running sum until the division at the end: steps of 2, 4 and 9 ms give an
// average of 5 and a maximum of 9. With no steps both stay 0.
template <class F>
Tiempos Medir(int veces, F&& paso) {
    Tiempos t;
    QElapsedTimer r;
    for (int i = 0; i < veces; ++i) {
        r.start();
        paso(i);
        const double ms = r.nsecsElapsed() / 1e6;
        t.promedio += ms;
        t.maximo = std::max(t.maximo, ms);
    }
    if (veces > 0) t.promedio /= veces;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption muestras =
        OpcionNumero(QStringLiteral("muestras"),
                     QStringLiteral("Vouchers recomposed one by one (default 2000)."), 2000);
    ProgramaAnio programa(argc, argv, 0, {muestras}, QStringLiteral("generados"));
    const QString ruta = programa.Archivo(QStringLiteral("Aplicaciones") + kExtensionBase);
    OpcionesGenerador o = programa.Generador();
    // The figures below need vouchers with an account and applications between them, so the
    // generator is asked for current accounts.
    o.cuentasCorrientes = true;
    if (!PrepararAnioBench(ruta, o, [&](BaseDatos& db, double segundos) {
            InformarGenerado(
                QStringLiteral("%1 asientos, %2 comprobantes de cuenta corriente, %3 "
                               "aplicaciones (%4 a transportados), %5 transportados")
                    .arg(db.Valor(QStringLiteral("SELECT count(*) FROM AsiCabeza")).toLongLong())
                    .arg(db.Valor(QStringLiteral("SELECT count(*) FROM AsiCabeza WHERE Cuenta "
                                                 "IS NOT NULL"))
                             .toLongLong())
                    .arg(AplicacionesBench(db))
                    .arg(db.Valor(QStringLiteral("SELECT count(*) FROM APLIC_ACTUALPEND"))
                             .toLongLong())
                    .arg(db.Valor(QStringLiteral("SELECT count(*) FROM SaldosPend")).toLongLong()),
                segundos, ruta);
        }))
        return 1;
    // Dereferenced only after PrepararAnioBench has succeeded.
    BaseDatos& db = *gDbEjercicio;
    // A second connection to the same file. SQLite admits one writer at a time, so each block of
    // plain writes finishes its transaction before the program's connection writes again.
    auto conexion = bench::ConexionPlana(ruta, true);
    SQLite::Database& plano = *conexion;
    // Puts every paid amount back to 0, so that the plain run and the program's run start from the
    // same outdated state.
    auto anular = [&] {
        bench::EnTransaccion(plano, [&] {
            plano.exec("UPDATE AsiCabeza SET Pagado = 0");
            plano.exec("UPDATE SaldosPend SET Pagado = 0");
        });
    };
    auto todoPlano = [&] {
        bench::EnTransaccion(plano, [&] {
            plano.exec(kPlanoActuales);
            plano.exec(kPlanoTransportados);
        });
    };
    const QString piso = QStringLiteral("SQLite plano");
    // Gathers the outcome of every check for the exit code. `&=` does not short-circuit, so a
    // measurement still runs after an earlier one has failed.
    bool bien = true;

    // ---- The whole year, as the recomposition window runs it.
    anular();
    const double sPlano = bench::Medir(todoPlano);
    anular();
    // Without a fiscal year the call covers the vouchers of the current year; the next one, with
    // kTodosLosEjercicios, covers the carried ones. The figure reported is the sum of both.
    const double sActuales =
        bench::Medir([&] { bien &= RecomponerSaldosPagados(db, kTodosLosAsientos, std::nullopt); });
    const double sTransportados = bench::Medir(
        [&] { bien &= RecomponerSaldosPagados(db, kTodosLosAsientos, kTodosLosEjercicios); });
    const double sEjercicio = sActuales + sTransportados;
    // Counted here, while the amounts are still those the program wrote; the plain run further
    // down writes them all again.
    const long long desajustes = Desajustes(db);
    bien &= desajustes == 0;
    bench::Cifra(QStringLiteral("Recomposición del ejercicio, todos los importes desactualizados "
                                "(comprobantes del ejercicio %1 s, transportados %2 s)")
                     .arg(sActuales, 0, 'f', 3)
                     .arg(sTransportados, 0, 'f', 3),
                 sEjercicio, piso, sPlano, {kLimiteEjercicioS});
    // Nothing is reset first, so this measures a pass over amounts that are already right. The
    // plain statements beside it write every row even so.
    const double sOtraVez = bench::Medir([&] {
        bien &= RecomponerSaldosPagados(db, kTodosLosAsientos, std::nullopt);
        bien &= RecomponerSaldosPagados(db, kTodosLosAsientos, kTodosLosEjercicios);
    });
    bench::Cifra(QStringLiteral("Recomposición del ejercicio ya al día"), sOtraVez, piso,
                 bench::Medir(todoPlano), {kLimiteEjercicioS});
    Salida(QStringLiteral("Importes que no coinciden con las aplicaciones: %1").arg(desajustes));

    // ---- One voucher at a time: applicants and applied vouchers, spread over the year.
    const int n = programa.Numero(muestras);
    std::vector<long long> actuales;
    {
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT Asiento FROM AsiCabeza WHERE Cuenta IS NOT NULL ORDER BY Asiento"));
        std::vector<long long> todos;
        while (q.Siguiente()) todos.push_back(q.Entero(0));
        // Steps through the list by a large prime, so the sample is spread over the year instead
        // of taken from its start. With 10000 vouchers the positions are 0, 7919, 5838 and so on.
        // The remainder keeps the index in range, and vouchers repeat when more are asked for than
        // exist.
        for (int i = 0; i < n && !todos.empty(); ++i)
            actuales.push_back(todos[(static_cast<size_t>(i) * 7919) % todos.size()]);
    }
    std::vector<std::pair<long long, long long>> transportados;
    {
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT Asiento, Ejercicio FROM SaldosPend ORDER BY Ejercicio, Asiento"));
        while (q.Siguiente()) transportados.emplace_back(q.Entero(0), q.Entero(1));
    }
    // Equals the number asked for, or 0 when no voucher has an account.
    const int m = static_cast<int>(actuales.size());
    // Gives the sampled vouchers a wrong amount before each of the four runs, so that each run
    // finds outdated rows and not the result of the one before.
    auto desactualizar = [&] {
        bench::EnTransaccion(plano, [&] {
            SQLite::Statement s(plano, "UPDATE AsiCabeza SET Pagado = -1 WHERE Asiento = ?");
            for (long long a : actuales) {
                s.bind(1, static_cast<int64_t>(a));
                s.exec();
                s.reset();
            }
        });
    };
    desactualizar();
    // Passing the database rather than a transaction makes each call open and commit its own, so
    // the cost of the commit is part of each time.
    const Tiempos solo = Medir(m, [&](int i) {
        bien &= RecomponerSaldosPagados(db, actuales[static_cast<size_t>(i)], std::nullopt);
    });
    desactualizar();
    // Prepared once outside the timed steps, so parsing is not measured. The condition is appended
    // to the text of the whole-year statement, which therefore must not end in a WHERE of its own.
    SQLite::Statement unPlano(plano, std::string(kPlanoActuales) + " WHERE Asiento = ?");
    auto recomponerPlano = [&](int i) {
        unPlano.bind(1, static_cast<int64_t>(actuales[static_cast<size_t>(i)]));
        unPlano.exec();
        unPlano.reset();
    };
    const Tiempos soloPlano =
        Medir(m, [&](int i) { bench::EnTransaccion(plano, [&] { recomponerPlano(i); }); });
    desactualizar();
    Tiempos adentro;
    // All the vouchers share one transaction, and its commit falls outside the times taken. The
    // figures are assigned inside the lambda, so if the write is tried again, those of the last
    // attempt remain.
    bien &= EscribirConReintento(db, [&](Transaccion& t) {
                adentro = Medir(m, [&](int i) {
                    RecomponerSaldosPagados(t, actuales[static_cast<size_t>(i)], std::nullopt);
                });
                return true;
            }) == ResultadoEscritura::Confirmada;
    desactualizar();
    Tiempos adentroPlano;
    bench::EnTransaccion(plano, [&] { adentroPlano = Medir(m, recomponerPlano); });
    const int k = std::min<int>(m, static_cast<int>(transportados.size()));
    auto transportado = [&](int i) -> const std::pair<long long, long long>& {
        // The same spreading with a smaller step: among 100 carried vouchers it takes positions 0,
        // 31, 62. An empty list makes k 0, so the remainder is never computed with a zero size.
        return transportados[(static_cast<size_t>(i) * 131) % transportados.size()];
    };
    // These rows are already up to date, since desactualizar touches only AsiCabeza; the plain run
    // after it starts from the same state.
    const Tiempos unTransportado = Medir(k, [&](int i) {
        bien &= RecomponerSaldosPagados(db, transportado(i).first, transportado(i).second);
    });
    SQLite::Statement unTransportadoPlano(
        plano, std::string(kPlanoTransportados) + " WHERE Asiento = ? AND Ejercicio = ?");
    const Tiempos transportadoPlano = Medir(k, [&](int i) {
        bench::EnTransaccion(plano, [&] {
            unTransportadoPlano.bind(1, static_cast<int64_t>(transportado(i).first));
            unTransportadoPlano.bind(2, static_cast<int64_t>(transportado(i).second));
            unTransportadoPlano.exec();
            unTransportadoPlano.reset();
        });
    });
    // The sampled rows were last written by the plain statements, so this also confirms that the
    // floor reaches the same amounts as the program.
    bien &= Desajustes(db) == 0;
    bench::Cifra(QStringLiteral("Un comprobante, con su propia transacción (%1 comprobantes; "
                                "máximo %2), promedio")
                     .arg(m)
                     .arg(Ms(solo.maximo)),
                 solo.promedio / 1e3, piso, soloPlano.promedio / 1e3, {kLimiteComprobanteMs / 1e3});
    bench::Cifra(QStringLiteral("Un comprobante, dentro de la transacción del llamador (máximo "
                                "%1), promedio")
                     .arg(Ms(adentro.maximo)),
                 adentro.promedio / 1e3, piso, adentroPlano.promedio / 1e3,
                 {kLimiteComprobanteMs / 1e3});
    bench::Cifra(QStringLiteral("Un comprobante transportado, con su propia transacción (%1; "
                                "máximo %2), promedio")
                     .arg(k)
                     .arg(Ms(unTransportado.maximo)),
                 unTransportado.promedio / 1e3, piso, transportadoPlano.promedio / 1e3);

    // ---- The picker's list of the busiest account and one applicant read, beside plain SQLite
    // reading the same rows.
    const QString cuenta = db.Valor(QStringLiteral("SELECT Cuenta FROM AsiCabeza WHERE Cuenta IS "
                                                   "NOT NULL GROUP BY Cuenta ORDER BY count(*) "
                                                   "DESC LIMIT 1"))
                               .toString();
    QString error;
    // ArmarBuscTmp reports failure through its text; an empty one means the list was built.
    const double sLista = bench::Medir([&] { error = ArmarBuscTmp(db, cuenta, true); });
    bien &= error.isEmpty();
    const long long filas =
        db.Valor(QStringLiteral("SELECT count(*) FROM temporal.BuscTmp")).toLongLong();
    long long filasPlano = 0;
    // The floors write the same rows into a scratch table, as the program writes its own.
    const double sListaPlano = bench::Medir([&] {
        // ?1 appears twice but is bound once, so both halves read the same account. The NULL
        // columns give the two halves the same shape, and the order is by the four voucher
        // columns, TComp to NComp.
        filasPlano = bench::CopiarFilas(
            plano,
            "SELECT Asiento, NULL AS Ejercicio, TComp, LComp, BComp, NComp, Detalle, Monto, "
            "Pagado, NULL AS PagadoOriginal FROM AsiCabeza WHERE Cuenta = ?1 UNION ALL SELECT "
            "Asiento, Ejercicio, TComp, LComp, BComp, NComp, Detalle, Monto, Pagado, "
            "PagadoOriginal FROM SaldosPend WHERE Cuenta = ?1 ORDER BY 3, 4, 5, 6",
            {cuenta.toStdString()});
    });
    bench::Cifra(QStringLiteral("Comprobantes de la cuenta %1 para elegir (todos: %2 filas; "
                                "SQLite %3)")
                     .arg(cuenta)
                     .arg(filas)
                     .arg(filasPlano),
                 sLista, piso, sListaPlano);
    const long long aplicante =
        db.Valor(QStringLiteral("SELECT APLICANTE FROM APLIC_ACTUAL WHERE CUENTA = ? LIMIT 1"),
                 {cuenta})
            .toLongLong();
    // Created before the clock starts, so that only filling it and reading the applicant are
    // timed.
    CrearApliTmp(db);
    bool leido = false;
    const double sAplicante =
        bench::Medir([&] { leido = ArmarApliTmp(db, cuenta, aplicante).has_value(); });
    bien &= leido;
    // The left join keeps an application even when its applied voucher has no row in AsiCabeza.
    const double sAplicantePlano = bench::Medir([&] {
        bench::CopiarFilas(plano,
                           "SELECT a.APLICADO, a.MONTO, c.TComp, c.LComp, c.BComp, c.NComp, "
                           "c.Fecha, c.Monto FROM APLIC_ACTUAL a LEFT JOIN AsiCabeza c ON "
                           "c.Asiento = a.APLICADO WHERE a.APLICANTE = ?",
                           {std::to_string(aplicante)});
    });
    bench::Cifra(QStringLiteral("Un aplicante con sus aplicaciones"), sAplicante, piso,
                 sAplicantePlano);

    bien &= bench::InformarMensajes(programa.entorno);
    // Comes last because `db` refers to the year's database, which must not be used after this.
    CerrarAnioBench();
    return bien ? 0 : 1;
}
