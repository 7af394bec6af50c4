// Times "Asientos (Windows)" of the interface: every entry of the large generated year (200,000
// entries, 1,000,000 lines, a party for every tenth entry) appended into an empty year, in
// alternating rounds beside plain SQLite doing the same work: the full check of the source file
// (the integrity check the import runs on it, on a read-only connection of its own) and
// INSERT ... SELECT of the same rows from the same file into another empty year. The check, the
// copy and the whole are each reported against their floor (medians).
//
//   tallyra-bench-asientos-windows [--carpeta DIR] [--asientos N] [--vueltas R]
//                                  [--modo ambos|nuestro|plano]
//
// The source year is made once in the folder (a marker file says it is). "--modo nuestro" runs
// only the import (to time it as a whole process), "--modo plano" only plain SQLite.
// Without --carpeta everything lives in a temporary folder removed by the run.

#include <SQLiteCpp/Database.h>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

#include "asientos_windows.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "generador.h"
#include "globales.h"
#include "marco_lectura.h"
#include "reintento.h"

namespace {

using bench::Segundos;

constexpr double kLimiteS = 30.0;
constexpr double kLimiteRazon = 3.0;

// A party for every tenth entry of the generated year.
void AgregarOcasionales(BaseDatos& db) {
    db.Ejecutar(QStringLiteral(
        "INSERT INTO Ocasionales (Asiento, CUIT, Nombre) SELECT Asiento, '20-12345678-9', "
        "'Cliente ocasional ' || Asiento FROM AsiCabeza WHERE Asiento % 10 = 0"));
}

long long Contar(BaseDatos& db, const char* tabla) {
    return db.Valor(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(tabla)))
        .toLongLong();
}

// Our seconds: checking the source file (up to the first write) and copying its rows.
struct Tiempos {
    double verificacion = 0;
    double copia = 0;
};

Tiempos Nuestro(const QString& raiz, const QString& origen, BaseDatos& fuente) {
    const QString ruta = AnioVacioBench(raiz, QStringLiteral("Nuestro"));
    auto db = BaseDatos::Abrir(ruta, kClaveBench);
    QElapsedTimer t;
    VistaBench vista(t);
    MarcoLectura marco(vista, db);
    t.start();
    ImportarAsientosMdb(marco, origen, {});
    const Tiempos s{vista.lectura, Segundos(t) - vista.lectura};
    for (const char* tabla : {"AsiCabeza", "AsiReng", "Ocasionales"})
        if (Contar(*db, tabla) != Contar(fuente, tabla))
            throw ErrorOperacion(0, QStringLiteral("La importación dejó %1 filas de %2")
                                        .arg(Contar(*db, tabla))
                                        .arg(QString::fromLatin1(tabla)));
    return s;
}

// The check of the source file by plain SQLite: a read-only connection of its own, the tables
// looked up and the integrity check the import runs (its first 20 findings), every row read.
double VerificarPlano(const QString& origen) {
    return bench::Medir([&] {
        auto db = bench::ConexionPlana(origen);
        bench::LeerFilas(*db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        SQLite::Statement q(*db, "PRAGMA main.integrity_check(20)");
        while (q.executeStep())
            if (q.getColumn(0).getString() != "ok")
                throw ErrorOperacion(0, QStringLiteral("El archivo de origen está dañado"));
    });
}

// The same rows by plain SQLite: the file attached, INSERT ... SELECT in one transaction.
void CargarPlano(SQLite::Database& db, const QString& origen) {
    SQLite::Statement adjuntar(db, "ATTACH DATABASE ? AS fuente");
    adjuntar.bind(1, origen.toStdString());
    adjuntar.exec();
    db.exec("BEGIN IMMEDIATE");
    db.exec(
        "INSERT INTO main.AsiCabeza (Asiento, Fecha, FComp, FVenc, Carga, Detalle, TComp, LComp, "
        "BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, Origen, CodCampo) SELECT "
        "Asiento, Fecha, FComp, FVenc, Carga, Detalle, TComp, LComp, BComp, NComp, JProd, JCom, "
        "Prod, Cuenta, Monto, Pagado, Origen, CodCampo FROM fuente.AsiCabeza ORDER BY Asiento");
    db.exec(
        "INSERT INTO main.AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, unidad, "
        "PreUni, CAMP, IVA, IB, Debe, Haber) SELECT Asiento, Fecha, FComp, FVenc, Cuenta, "
        "CuenDesc, unidad, PreUni, CAMP, IVA, IB, Debe, Haber FROM fuente.AsiReng ORDER BY "
        "Asiento, rowid");
    db.exec(
        "INSERT INTO main.Ocasionales (Asiento, CUIT, Nombre) SELECT Asiento, CUIT, Nombre FROM "
        "fuente.Ocasionales ORDER BY rowid");
    db.exec("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption asientos = OpcionGenerados(QStringLiteral("asientos"));
    ProgramaComparacion programa(argc, argv, {asientos});
    const OpcionesComparacion& opciones = programa.Opciones();
    const QString& raiz = programa.raiz;
    FijarEjercicioBench();
    OpcionesGenerador o;
    o.asientos = programa.Numero(asientos);
    const QString origen = RutaAnioBench(raiz, QStringLiteral("OrigenWindows"), o.asientos);
    bench::Pareja verificacion, copia, total;
    return programa.CorrerImportacion(
        [&] {
            QElapsedTimer t;
            t.start();
            GenerarAnioBench(
                origen, o, [](BaseDatos& db, double) { AgregarOcasionales(db); },
                GeneracionBench::UnaVez);
            auto fuente = BaseDatos::Abrir(origen, kClaveBench, true);
            Salida(QStringLiteral("Año de origen: %1 asientos, %2 renglones, %3 ocasionales (%4 s)")
                       .arg(Contar(*fuente, "AsiCabeza"))
                       .arg(Contar(*fuente, "AsiReng"))
                       .arg(Contar(*fuente, "Ocasionales"))
                       .arg(Segundos(t), 0, 'f', 1));
            // Each round: ours as a whole (its check and its copy timed apart), then the two
            // floors.
            for (int v = 0; v < opciones.Vueltas(); ++v) {
                Tiempos n;
                if (opciones.Nuestro()) {
                    n = Nuestro(raiz, origen, *fuente);
                    verificacion.nuestro.push_back(n.verificacion);
                    copia.nuestro.push_back(n.copia);
                    total.nuestro.push_back(n.verificacion + n.copia);
                }
                if (opciones.Plano()) {
                    const double pv = VerificarPlano(origen);
                    const double pc =
                        bench::CargaPlana(AnioVacioBench(raiz, QStringLiteral("Plano")),
                                          [&](SQLite::Database& db) { CargarPlano(db, origen); });
                    verificacion.plano.push_back(pv);
                    copia.plano.push_back(pc);
                    total.plano.push_back(pv + pc);
                }
            }
        },
        [&] {
            const QString vueltas =
                QStringLiteral(" (medianas de %1 vueltas)").arg(opciones.Vueltas());
            verificacion.Comparacion(
                QStringLiteral("Verificación del archivo de origen") + vueltas,
                QStringLiteral("SQLite plano, integrity_check(20) del mismo archivo"), kLimiteS,
                kLimiteRazon);
            copia.Comparacion(QStringLiteral("Copia de los asientos") + vueltas,
                              QStringLiteral("SQLite plano, INSERT ... SELECT de las mismas filas"),
                              kLimiteS, kLimiteRazon);
            total.Comparacion(
                QStringLiteral("Asientos de otro ejercicio en un año vacío") + vueltas,
                QStringLiteral("SQLite plano, verificación y copia"), kLimiteS, kLimiteRazon);
            bench::InformarMemoria();
        });
}
