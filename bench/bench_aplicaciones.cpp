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
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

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

using bench::Limite;
using bench::Razon;

constexpr double kLimiteEjercicioS = 5.0;
constexpr double kLimiteComprobanteMs = 5.0;

// The whole recomposition through plain SQLite: every row written.
const char* const kPlanoActuales =
    "UPDATE AsiCabeza SET Pagado = COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUAL WHERE "
    "APLICANTE = AsiCabeza.Asiento), 0) + COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUAL WHERE "
    "APLICADO = AsiCabeza.Asiento), 0) + COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUALPEND "
    "WHERE APLICANTE = AsiCabeza.Asiento), 0)";
const char* const kPlanoTransportados =
    "UPDATE SaldosPend SET Pagado = COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUALPEND WHERE "
    "APLICADO = SaldosPend.Asiento AND EJERCICIO = SaldosPend.Ejercicio), 0)";

QString Ms(double ms) {
    return QString::number(ms, 'f', 3) + QStringLiteral(" ms");
}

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    QCommandLineOption carpeta(QStringLiteral("carpeta"), QStringLiteral("Working folder."),
                               QStringLiteral("DIR"));
    QCommandLineOption generados(QStringLiteral("generados"),
                                 QStringLiteral("Entries of the generated year (default 200000)."),
                                 QStringLiteral("N"), QStringLiteral("200000"));
    QCommandLineOption muestras(QStringLiteral("muestras"),
                                QStringLiteral("Vouchers recomposed one by one (default 2000)."),
                                QStringLiteral("N"), QStringLiteral("2000"));
    p.addOptions({carpeta, generados, muestras});
    p.process(app);

    EntornoBench entorno;
    const QString raiz = PrepararEntornoBench(p.value(carpeta), entorno);
    const QString ruta = QDir(raiz).filePath(QStringLiteral("Aplicaciones") + kExtensionBase);
    OpcionesGenerador o;
    o.asientos = std::max(1, p.value(generados).toInt());
    o.cuentasCorrientes = true;
    try {
        QFile::remove(ruta);
        CrearBaseEmpresa(ruta, kClaveBench);
        {
            auto db = BaseDatos::Abrir(ruta, kClaveBench);
            QElapsedTimer t;
            t.start();
            GenerarEjercicio(*db, o);
            Salida(
                QStringLiteral("Generado: %1 asientos, %2 comprobantes de cuenta corriente, %3 "
                               "aplicaciones (%4 a transportados), %5 transportados en %6 s "
                               "(%7 MB)")
                    .arg(db->Valor(QStringLiteral("SELECT count(*) FROM AsiCabeza")).toLongLong())
                    .arg(db->Valor(QStringLiteral("SELECT count(*) FROM AsiCabeza WHERE Cuenta "
                                                  "IS NOT NULL"))
                             .toLongLong())
                    .arg(db->Valor(QStringLiteral("SELECT (SELECT count(*) FROM APLIC_ACTUAL) "
                                                  "+ (SELECT count(*) FROM APLIC_ACTUALPEND)"))
                             .toLongLong())
                    .arg(db->Valor(QStringLiteral("SELECT count(*) FROM APLIC_ACTUALPEND"))
                             .toLongLong())
                    .arg(db->Valor(QStringLiteral("SELECT count(*) FROM SaldosPend")).toLongLong())
                    .arg(t.elapsed() / 1000.0, 0, 'f', 1)
                    .arg(QFileInfo(ruta).size() / 1048576.0, 0, 'f', 1));
        }
        PrepararBaseTemporal();
        AbrirBaseEjercicio(ruta);
    } catch (...) {
        Salida(QStringLiteral("No se pudo preparar el ejercicio: ") + ErrorActual().descripcion);
        return 1;
    }
    BaseDatos& db = *gDbEjercicio;
    SQLite::Database plano(ruta.toStdString(), SQLite::OPEN_READWRITE, 5000);
    auto planoEnTransaccion = [&](const auto& paso) {
        plano.exec("BEGIN IMMEDIATE");
        paso();
        plano.exec("COMMIT");
    };
    auto anular = [&] {
        planoEnTransaccion([&] {
            plano.exec("UPDATE AsiCabeza SET Pagado = 0");
            plano.exec("UPDATE SaldosPend SET Pagado = 0");
        });
    };
    bool bien = true;

    // ---- The whole year, as the recomposition window runs it.
    QElapsedTimer r;
    anular();
    r.start();
    planoEnTransaccion([&] {
        plano.exec(kPlanoActuales);
        plano.exec(kPlanoTransportados);
    });
    const double sPlano = r.nsecsElapsed() / 1e9;
    anular();
    r.start();
    bien &= RecomponerSaldosPagados(db, kTodosLosAsientos, std::nullopt);
    const double sActuales = r.nsecsElapsed() / 1e9;
    r.start();
    bien &= RecomponerSaldosPagados(db, kTodosLosAsientos, kTodosLosEjercicios);
    const double sTransportados = r.nsecsElapsed() / 1e9;
    const double sEjercicio = sActuales + sTransportados;
    const long long desajustes = Desajustes(db);
    bien &= desajustes == 0;
    Salida(QStringLiteral("Recomposición del ejercicio (todos los importes desactualizados): %1 s "
                          "(comprobantes del ejercicio %2 s, transportados %3 s); SQLite plano "
                          "%4 s; razón %5; %6 (%7 s)")
               .arg(sEjercicio, 0, 'f', 3)
               .arg(sActuales, 0, 'f', 3)
               .arg(sTransportados, 0, 'f', 3)
               .arg(sPlano, 0, 'f', 3)
               .arg(Razon(sEjercicio, sPlano))
               .arg(Limite(sEjercicio <= kLimiteEjercicioS))
               .arg(kLimiteEjercicioS));
    r.start();
    bien &= RecomponerSaldosPagados(db, kTodosLosAsientos, std::nullopt);
    bien &= RecomponerSaldosPagados(db, kTodosLosAsientos, kTodosLosEjercicios);
    const double sOtraVez = r.nsecsElapsed() / 1e9;
    r.start();
    planoEnTransaccion([&] {
        plano.exec(kPlanoActuales);
        plano.exec(kPlanoTransportados);
    });
    const double sPlanoOtraVez = r.nsecsElapsed() / 1e9;
    Salida(QStringLiteral("Recomposición del ejercicio ya al día: %1 s; SQLite plano %2 s; razón "
                          "%3; %4")
               .arg(sOtraVez, 0, 'f', 3)
               .arg(sPlanoOtraVez, 0, 'f', 3)
               .arg(Razon(sOtraVez, sPlanoOtraVez))
               .arg(Limite(sOtraVez <= kLimiteEjercicioS)));
    Salida(QStringLiteral("Importes que no coinciden con las aplicaciones: %1").arg(desajustes));

    // ---- One voucher at a time: applicants and applied vouchers, spread over the year.
    const int n = std::max(1, p.value(muestras).toInt());
    std::vector<long long> actuales;
    {
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT Asiento FROM AsiCabeza WHERE Cuenta IS NOT NULL ORDER BY Asiento"));
        std::vector<long long> todos;
        while (q.Siguiente()) todos.push_back(q.Entero(0));
        for (int i = 0; i < n && !todos.empty(); ++i)
            actuales.push_back(todos[(static_cast<size_t>(i) * 7919) % todos.size()]);
    }
    std::vector<std::pair<long long, long long>> transportados;
    {
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT Asiento, Ejercicio FROM SaldosPend ORDER BY Ejercicio, Asiento"));
        while (q.Siguiente()) transportados.emplace_back(q.Entero(0), q.Entero(1));
    }
    const int m = static_cast<int>(actuales.size());
    auto desactualizar = [&] {
        planoEnTransaccion([&] {
            SQLite::Statement s(plano, "UPDATE AsiCabeza SET Pagado = -1 WHERE Asiento = ?");
            for (long long a : actuales) {
                s.bind(1, static_cast<int64_t>(a));
                s.exec();
                s.reset();
            }
        });
    };
    desactualizar();
    const Tiempos solo = Medir(m, [&](int i) {
        bien &= RecomponerSaldosPagados(db, actuales[static_cast<size_t>(i)], std::nullopt);
    });
    desactualizar();
    SQLite::Statement unPlano(plano, std::string(kPlanoActuales) + " WHERE Asiento = ?");
    const Tiempos soloPlano = Medir(m, [&](int i) {
        planoEnTransaccion([&] {
            unPlano.bind(1, static_cast<int64_t>(actuales[static_cast<size_t>(i)]));
            unPlano.exec();
            unPlano.reset();
        });
    });
    desactualizar();
    Tiempos adentro;
    bien &= EscribirConReintento(db, [&](Transaccion& t) {
        adentro = Medir(m, [&](int i) {
            RecomponerSaldosPagados(t, actuales[static_cast<size_t>(i)], std::nullopt);
        });
        return true;
    }) == ResultadoEscritura::Confirmada;
    desactualizar();
    Tiempos adentroPlano;
    planoEnTransaccion([&] {
        adentroPlano = Medir(m, [&](int i) {
            unPlano.bind(1, static_cast<int64_t>(actuales[static_cast<size_t>(i)]));
            unPlano.exec();
            unPlano.reset();
        });
    });
    const int k = std::min<int>(m, static_cast<int>(transportados.size()));
    const Tiempos transportado = Medir(k, [&](int i) {
        const auto& [a, e] = transportados[(static_cast<size_t>(i) * 131) % transportados.size()];
        bien &= RecomponerSaldosPagados(db, a, e);
    });
    bien &= Desajustes(db) == 0;
    Salida(QStringLiteral("Un comprobante, con su propia transacción (%1 comprobantes): promedio "
                          "%2, máximo %3; SQLite plano %4; razón %5; %6 (%7 ms)")
               .arg(m)
               .arg(Ms(solo.promedio), Ms(solo.maximo), Ms(soloPlano.promedio),
                    Razon(solo.promedio, soloPlano.promedio),
                    Limite(solo.promedio <= kLimiteComprobanteMs))
               .arg(kLimiteComprobanteMs));
    Salida(QStringLiteral("Un comprobante, dentro de la transacción del llamador: promedio %1, "
                          "máximo %2; SQLite plano %3; razón %4; %5")
               .arg(Ms(adentro.promedio), Ms(adentro.maximo), Ms(adentroPlano.promedio),
                    Razon(adentro.promedio, adentroPlano.promedio),
                    Limite(adentro.promedio <= kLimiteComprobanteMs)));
    Salida(QStringLiteral("Un comprobante transportado, con su propia transacción (%1): promedio "
                          "%2, máximo %3")
               .arg(k)
               .arg(Ms(transportado.promedio), Ms(transportado.maximo)));

    // ---- The picker's list of the busiest account and one applicant read.
    const QString cuenta = db.Valor(QStringLiteral("SELECT Cuenta FROM AsiCabeza WHERE Cuenta IS "
                                                   "NOT NULL GROUP BY Cuenta ORDER BY count(*) "
                                                   "DESC LIMIT 1"))
                               .toString();
    r.start();
    const QString error = ArmarBuscTmp(db, cuenta, true);
    const double msLista = r.nsecsElapsed() / 1e6;
    bien &= error.isEmpty();
    const long long filas =
        db.Valor(QStringLiteral("SELECT count(*) FROM temporal.BuscTmp")).toLongLong();
    const long long aplicante =
        db.Valor(QStringLiteral("SELECT APLICANTE FROM APLIC_ACTUAL WHERE CUENTA = ? LIMIT 1"),
                 {cuenta})
            .toLongLong();
    CrearApliTmp(db);
    r.start();
    const bool leido = ArmarApliTmp(db, cuenta, aplicante).has_value();
    const double msAplicante = r.nsecsElapsed() / 1e6;
    bien &= leido;
    Salida(QStringLiteral("Comprobantes de la cuenta %1 para elegir (todos): %2 filas en %3; un "
                          "aplicante con sus aplicaciones: %4")
               .arg(cuenta)
               .arg(filas)
               .arg(Ms(msLista), Ms(msAplicante)));

    if (!entorno.mensajes->textos.isEmpty())
        Salida(QStringLiteral("Mensajes: ") +
               entorno.mensajes->textos.join(QStringLiteral(" | ")).replace(u'\n', u' '));
    bien &= entorno.mensajes->textos.isEmpty() && entorno.finales.empty();
    gDbEjercicio.reset();
    gDbTemporal.reset();
    return bien ? 0 : 1;
}
