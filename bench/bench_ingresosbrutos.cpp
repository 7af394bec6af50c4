// Times the monthly gross-income process and its control report on a large generated year with
// gross-income data (24 jurisdictions of 10 products, every second entry a sale):
//   - the monthly process of one month, run from its window as the button runs it (pages
//     written, list filled), beside the same readings done through plain SQLite (the
//     jurisdictions the year names, the month's sales summed by jurisdictions and product, and
//     every jurisdiction's credit balance and withholdings) and the ratio;
//   - the control report of the same month from its window to the first preview page, beside
//     plain SQLite reading the month's entries with their gross-income amount into a table.
// Targets: the process 5 s, the control report 2 s.
//
//   tallyra-bench-ingresosbrutos [--carpeta DIR] [--generados N] [--mes M] [--rondas N]
//
// Without --carpeta the files live in a temporary folder removed by the run.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <vector>

#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "cryReport.h"
#include "esquema.h"
#include "frmInfControlIB.h"
#include "frmInfListIB.h"
#include "generador.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"

namespace {

constexpr double kLimiteProcesoS = 5.0;
constexpr double kLimiteControlS = 2.0;

QString Fecha(int anio, int mes) {
    return QDate(anio, mes, 1).toString(QStringLiteral("yyyy-MM-dd"));
}

// The readings of the monthly process through plain SQLite: the jurisdictions the year's
// entries name, the month's sales summed by jurisdictions and product, then each
// jurisdiction's credit balance and withholdings.
long long ProcesoPlano(SQLite::Database& plano, int mes) {
    long long filas = 0;
    SQLite::Statement nombradas(plano,
                                "SELECT JProd FROM AsiCabeza UNION SELECT JCom FROM AsiCabeza");
    while (nombradas.executeStep()) ++filas;
    SQLite::Statement mesSql(
        plano,
        "SELECT c.JProd, c.JCom, c.Prod, SUM(CASE r.IB WHEN '+' THEN r.Haber - r.Debe ELSE "
        "r.Debe - r.Haber END) FROM AsiCabeza c JOIN AsiReng r ON r.Asiento = c.Asiento JOIN "
        "TipoComp t ON t.Codigo = c.TComp WHERE c.Fecha >= ? AND c.Fecha < ? AND r.IB IN ('+', "
        "'-') AND t.AfectaIB = 'S' GROUP BY c.JProd, c.JCom, c.Prod");
    mesSql.bind(1, Fecha(2025, mes).toStdString());
    mesSql.bind(
        2, QDate(2025, mes, 1).addMonths(1).toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    while (mesSql.executeStep()) ++filas;
    SQLite::Statement cuentas(plano, "SELECT CUERET, CUESFAVOR FROM IB_Cuentas ORDER BY Provincia");
    SQLite::Statement saldo(plano,
                            "SELECT COALESCE(SUM(r.Debe - r.Haber), 0) FROM AsiReng r JOIN "
                            "AsiCabeza c ON c.Asiento = r.Asiento WHERE r.Cuenta = ? AND c.Fecha "
                            "< ? AND c.Fecha >= ?");
    auto sumar = [&](const std::string& cuenta, const QString& desde, const QString& hasta) {
        saldo.bind(1, cuenta);
        saldo.bind(2, hasta.toStdString());
        saldo.bind(3, desde.toStdString());
        saldo.executeStep();
        saldo.reset();
    };
    while (cuentas.executeStep()) {
        sumar(cuentas.getColumn(1).getString(), QStringLiteral("0000-00-00"), Fecha(2025, mes));
        sumar(cuentas.getColumn(0).getString(), Fecha(2025, mes),
              QDate(2025, mes, 1).addMonths(1).toString(QStringLiteral("yyyy-MM-dd")));
        filas += 2;
    }
    return filas;
}

// The control report's rows through plain SQLite: the month's entries of the types that count
// with their gross-income amount, written into a table of a scratch file.
long long ControlPlano(SQLite::Database& plano, int mes) {
    plano.exec("DROP TABLE IF EXISTS temporal_plano.Informe");
    plano.exec(
        "CREATE TABLE temporal_plano.Informe (Asiento TEXT, Importe INTEGER, Fecha TEXT, TC "
        "TEXT, Comp TEXT, Prod TEXT, Alic TEXT, Art2 INTEGER, Art13 INTEGER)");
    SQLite::Statement s(
        plano,
        "INSERT INTO temporal_plano.Informe SELECT c.Asiento, c.Monto, strftime('%d/%m/%Y', "
        "c.Fecha), c.TComp, c.LComp || printf('%04d-', c.BComp) || printf('%08d', c.NComp), "
        "a.Nombre, printf('%.2f%%', COALESCE(a.Alicuota, 0)), CASE WHEN c.JProd = c.JCom THEN "
        "ib ELSE 0 END, CASE WHEN c.JProd = c.JCom THEN 0 ELSE ib END FROM (SELECT c.*, (SELECT "
        "SUM(CASE r.IB WHEN '+' THEN r.Haber WHEN '-' THEN -r.Haber ELSE 0 END) FROM AsiReng r "
        "WHERE r.Asiento = c.Asiento) AS ib FROM AsiCabeza c WHERE c.Fecha >= ? AND c.Fecha < ?) "
        "c JOIN TipoComp t ON t.Codigo = c.TComp AND t.AfectaIB = 'S' LEFT JOIN IB_Alicuotas a "
        "ON a.Provincia = c.JProd AND a.Producto = c.Prod ORDER BY c.Asiento");
    s.bind(1, Fecha(2025, mes).toStdString());
    s.bind(2,
           QDate(2025, mes, 1).addMonths(1).toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    plano.exec("BEGIN");
    const long long filas = s.exec();
    plano.exec("COMMIT");
    return filas;
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption mesOpcion =
        OpcionNumero(QStringLiteral("mes"), QStringLiteral("Month (default 6)."), 6);
    const QCommandLineOption rondas =
        OpcionNumero(QStringLiteral("rondas"),
                     QStringLiteral("Interleaved rounds of each timing (default 3)."), 3);
    ProgramaAnio programa(argc, argv, 0, {mesOpcion, rondas}, QStringLiteral("generados"));
    const QString& raiz = programa.raiz;
    auto& entorno = programa.entorno;
    const QString ruta = QDir(raiz).filePath(QStringLiteral("IngresosBrutos") + kExtensionBase);
    OpcionesGenerador o = programa.Generador();
    o.ingresosBrutos = true;
    const int mes = std::clamp(programa.Numero(mesOpcion), 1, 12);
    const int n = programa.Numero(rondas);
    if (!PrepararBench([&] {
            PrepararInformesBench();
            GenerarAnioBench(ruta, o, [&](BaseDatos& db, double segundos) {
                const auto contar = [&](const char* sql) {
                    return db.Valor(QString::fromLatin1(sql)).toLongLong();
                };
                InformarGenerado(
                    QStringLiteral("%1 asientos (%2 ventas, %3 del mes %4), %5 renglones "
                                   "marcados, %6 jurisdicciones, %7 productos")
                        .arg(contar("SELECT count(*) FROM AsiCabeza"))
                        .arg(contar("SELECT count(*) FROM AsiCabeza WHERE TComp = 'FV'"))
                        .arg(db.Valor(
                                   QStringLiteral("SELECT count(*) FROM AsiCabeza WHERE Fecha "
                                                  ">= ? AND Fecha < ?"),
                                   {Fecha(2025, mes), QDate(2025, mes, 1)
                                                          .addMonths(1)
                                                          .toString(QStringLiteral("yyyy-MM-dd"))})
                                 .toLongLong())
                        .arg(mes)
                        .arg(contar("SELECT count(*) FROM AsiReng WHERE IB IN ('+', '-')"))
                        .arg(contar("SELECT count(*) FROM Provincias"))
                        .arg(contar("SELECT count(*) FROM IB_Alicuotas")),
                    segundos, ruta);
            });
            AbrirAnioBench(ruta);
        }))
        return 1;
    FijarEjercicioBench(o.inicio, o.fin);
    gNombreEmpresa = QStringLiteral("EMPRESA DE PRUEBA S.A.");
    auto conexion = bench::ConexionPlana(ruta, true);
    SQLite::Database& plano = *conexion;
    const QString scratchPlano = QDir(raiz).filePath(QStringLiteral("PlanoTemporal.db"));
    QFile::remove(scratchPlano);
    bench::AbrirPlano(scratchPlano, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 0);
    {
        SQLite::Statement a(plano, "ATTACH DATABASE ? AS temporal_plano");
        a.bind(1, scratchPlano.toStdString());
        a.exec();
    }
    bool bien = true;
    const QString textoMes = QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));

    // ---- The monthly process, in rounds interleaved with plain SQLite.
    bench::Pareja proceso, control;
    int listadas = 0;
    long long filasControl = 0;
    for (int i = 0; i < n; ++i) {
        {
            frmInfListIB w;
            w.medMes->setText(textoMes);
            w.medYear->setText(QStringLiteral("2025"));
            w.txtOtros->setText(QStringLiteral("100,00"));
            entorno.mensajes->textos.clear();
            QElapsedTimer t;
            t.start();
            bien &= w.Procesar();
            proceso.nuestro.push_back(t.nsecsElapsed() / 1e9);
            listadas = w.List1->count();
            bien &= entorno.mensajes->textos == QStringList{QStringLiteral("Proceso finalizado")};
        }
        {
            QElapsedTimer t;
            t.start();
            ProcesoPlano(plano, mes);
            proceso.plano.push_back(t.nsecsElapsed() / 1e9);
        }
        {
            frmInfControlIB w;
            w.medMes->setText(textoMes);
            w.medYear->setText(QStringLiteral("2025"));
            entorno.mensajes->textos.clear();
            QElapsedTimer t;
            t.start();
            bien &= w.ArmarControlIB();
            control.nuestro.push_back(t.nsecsElapsed() / 1e9);
            bien &= entorno.mensajes->textos.isEmpty();
            bien &= ControlInforme().VistasAbiertas().size() == 1;
            filasControl =
                gDbEjercicio->Valor(QStringLiteral("SELECT count(*) FROM temporal.Informe"))
                    .toLongLong();
            ReiniciarControlInforme();
        }
        {
            QElapsedTimer t;
            t.start();
            const long long filas = ControlPlano(plano, mes);
            control.plano.push_back(t.nsecsElapsed() / 1e9);
            bien &= filas == filasControl;
        }
    }
    proceso.CifraMediana(
        QStringLiteral("Proceso de ingresos brutos del mes %1 (%2 páginas listadas)")
            .arg(mes)
            .arg(listadas),
        QStringLiteral("SQLite plano (solo las lecturas)"), {kLimiteProcesoS});
    control.CifraMediana(QStringLiteral("Control de ingresos brutos del mes %1 hasta la primera "
                                        "página de la vista previa (%2 asientos)")
                             .arg(mes)
                             .arg(filasControl),
                         QStringLiteral("SQLite plano (las filas en una tabla)"),
                         {kLimiteControlS});
    Salida(QStringLiteral("Rondas: %1 (medianas)").arg(n));
    bench::InformarMensajes(programa.entorno);
    bien &= entorno.finales.empty();
    CerrarAnioBench();
    QFile::remove(scratchPlano);
    return bien ? 0 : 1;
}
