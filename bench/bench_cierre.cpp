// Times the year-end processes on a large generated year with current accounts, each figure
// beside the same work done through plain SQLite in the same run and the ratio of the two:
//   - the closing entry 9999999 (first run, then a run that replaces it);
//   - renumbering a block of 10,000 entries with their cascades (lines, applications, party);
//   - carrying about 5,000 pending vouchers of a previous year into the large year (the reading
//     of what is pending and the writing of the rows, without the recompositions of applied
//     amounts, which are timed apart).
//
//   tallyra-bench-cierre [--carpeta DIR] [--generados N] [--renumerados N]
//
// Without --carpeta the files live in a temporary folder removed by the run.

#include <SQLiteCpp/Database.h>
#include <QDir>
#include <QElapsedTimer>

#include "basedatos.h"
#include "cierre.h"
#include "comun_bench.h"
#include "constantes.h"
#include "esquema.h"
#include "fin_ejercicio.h"
#include "generador.h"
#include "globales.h"
#include "recomposicion.h"
#include "reintento.h"
#include "renumeracion.h"
#include "rutas.h"
#include "transporte.h"

namespace {

using bench::Segundos;

constexpr double kLimiteCierreS = 5.0;
constexpr double kLimiteRenumeracionS = 2.0;
constexpr double kLimiteTransporteS = 3.0;
// The previous year's number; its own carried vouchers come from years 1 and 2.
constexpr int kNumeroAnterior = 3;

// One figure: ours, plain SQLite, their ratio and the limit.
void Cifra(const QString& que, double nuestro, double plano, double limite) {
    bench::Cifra(que, nuestro, QStringLiteral("SQLite plano"), plano, {limite});
}

// The closing entry as one plain transaction: the same deletion, header and grouped sums (the
// generated amounts are not negative, so the cents need no sign).
const char* const kPlanoCierre[] = {
    "DELETE FROM AsiCabeza WHERE Asiento = 9999999",
    "DELETE FROM AsiReng WHERE Asiento = 9999999",
    "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, FVenc, Detalle, TComp, Monto, Pagado, Origen) "
    "VALUES (9999999, '2025-12-31', '2025-12-31', '2025-12-31', 'ASIENTO DE CIERRE', 'AS', 0, 0, "
    "1)",
    "INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, Debe, Haber) SELECT 9999999, "
    "'2025-12-31', '2025-12-31', '2025-12-31', trim(p.Numero), CASE WHEN s.Saldo < 0 THEN "
    "-s.Saldo * 100 ELSE 0 END, CASE WHEN s.Saldo > 0 THEN s.Saldo * 100 ELSE 0 END FROM "
    "PlanCuentas p JOIN (SELECT trim(Cuenta) AS Cuenta, SUM((Debe + 50) / 100 - (Haber + 50) / "
    "100) AS Saldo FROM AsiReng WHERE Asiento <> 9999999 AND trim(COALESCE(Cuenta, '')) <> '' "
    "GROUP BY trim(Cuenta) COLLATE NOCASE) s ON s.Cuenta = trim(p.Numero) COLLATE NOCASE WHERE "
    "s.Saldo <> 0 ORDER BY p.Numero",
};

struct Ejercicio {
    QString ruta;
    std::shared_ptr<BaseDatos> db;
};

Ejercicio Generar(const QString& raiz, const QString& nombre, OpcionesGenerador o) {
    Ejercicio e;
    e.ruta = QDir(raiz).filePath(nombre + kExtensionBase);
    GenerarAnioBench(e.ruta, o, [&](BaseDatos& db, double segundos) {
        Salida(QStringLiteral("%1: %2 asientos, %3 renglones, %4 comprobantes de cuenta "
                              "corriente, %5 transportados, generado en %6 s")
                   .arg(nombre)
                   .arg(db.Valor(QStringLiteral("SELECT count(*) FROM AsiCabeza")).toLongLong())
                   .arg(db.Valor(QStringLiteral("SELECT count(*) FROM AsiReng")).toLongLong())
                   .arg(db.Valor(QStringLiteral("SELECT count(*) FROM AsiCabeza WHERE Cuenta IS "
                                                "NOT NULL"))
                            .toLongLong())
                   .arg(db.Valor(QStringLiteral("SELECT count(*) FROM SaldosPend")).toLongLong())
                   .arg(segundos, 0, 'f', 1));
    });
    e.db = BaseDatos::Abrir(e.ruta, kClaveBench);
    return e;
}

// The recomposition of a whole year by plain SQLite, in one transaction; its seconds.
double RecomponerPlano(SQLite::Database& plano) {
    return bench::Medir([&] {
        bench::EnTransaccion(plano, [&] {
            plano.exec(bench::kRecomposicionPlana);
            plano.exec(bench::kRecomposicionPlanaTransportados);
        });
    });
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption renumerados =
        OpcionNumero(QStringLiteral("renumerados"),
                     QStringLiteral("Entries renumbered as a block (default 10000)."), 10000);
    ProgramaAnio programa(argc, argv, 0, {renumerados}, QStringLiteral("generados"));
    const QString& raiz = programa.raiz;
    bool bien = true;
    Ejercicio grande;
    Ejercicio anterior;
    if (!PrepararBench([&] {
            OpcionesGenerador o = programa.Generador();
            o.cuentasCorrientes = true;
            grande = Generar(raiz, QStringLiteral("Grande"), o);
            // The generator splits credits below the cent; typed entries are in cents, and the
            // closing entry takes every amount to the cent. Each entry keeps its balance: its
            // last credit line takes the difference.
            grande.db->EjecutarScript(QStringLiteral(
                "BEGIN; UPDATE AsiReng SET Haber = Haber / 100 * 100 WHERE Haber % 100 <> 0; "
                "UPDATE AsiReng SET Haber = Haber + (SELECT SUM(x.Debe) - SUM(x.Haber) FROM "
                "AsiReng x WHERE x.Asiento = AsiReng.Asiento) WHERE rowid IN (SELECT MAX(rowid) "
                "FROM AsiReng WHERE Haber > 0 GROUP BY Asiento); COMMIT;"));
            // The previous year: a smaller year whose current accounts leave about 5,000
            // vouchers pending, some of them carried into it from earlier years.
            OpcionesGenerador a;
            a.asientos = 20000;
            a.inicio = QDate(2024, 1, 1);
            a.fin = QDate(2024, 12, 31);
            a.semilla = 20240101;
            a.cuentasCorrientes = true;
            a.facturas = 1800;
            a.recibos = 1200;
            a.aplicaciones = 2400;
            a.transportados = 2000;
            anterior = Generar(raiz, QStringLiteral("Anterior"), a);
            grande.db.reset();
            AbrirAnioBench(grande.ruta);
        }))
        return 1;
    BaseDatos& db = *gDbEjercicio;
    auto conexion = bench::ConexionPlana(grande.ruta, true);
    SQLite::Database& plano = *conexion;
    auto planoEnTransaccion = [&](const std::function<void()>& paso) {
        bench::EnTransaccion(plano, paso);
    };
    QElapsedTimer r;

    // ---- Closing entry
    r.start();
    planoEnTransaccion([&] {
        for (const char* s : kPlanoCierre) plano.exec(s);
    });
    const double sCierrePlano = Segundos(r);
    r.start();
    ResultadoCierre cierre = EscribirAsientoCierre(db, QStringLiteral("AS"), QDate(2026, 1, 5));
    const double sCierre = Segundos(r);
    bien &= cierre.estado == ResultadoCierre::Generado;
    Cifra(QStringLiteral("Asiento de cierre (%1 renglones)").arg(cierre.renglones), sCierre,
          sCierrePlano, kLimiteCierreS);
    r.start();
    planoEnTransaccion([&] {
        for (const char* s : kPlanoCierre) plano.exec(s);
    });
    const double sOtraPlano = Segundos(r);
    r.start();
    cierre = EscribirAsientoCierre(db, QStringLiteral("AS"), QDate(2026, 1, 5));
    const double sOtra = Segundos(r);
    bien &= cierre.estado == ResultadoCierre::Generado && cierre.debe == cierre.haber;
    Cifra(QStringLiteral("Asiento de cierre que reemplaza al anterior"), sOtra, sOtraPlano,
          kLimiteCierreS);

    // ---- Renumbering a block of entries, with their cascades, and back.
    const long long n = programa.Numero(renumerados);
    const RangoRenumeracion ida{1001, 1000 + n, 5000001};
    const RangoRenumeracion vuelta{5000001, 5000000 + n, 1001};
    const long long dependientes =
        db.Valor(QStringLiteral("SELECT (SELECT count(*) FROM AsiReng WHERE Asiento BETWEEN ?1 "
                                "AND ?2) + (SELECT count(*) FROM APLIC_ACTUAL WHERE APLICANTE "
                                "BETWEEN ?1 AND ?2 OR APLICADO BETWEEN ?1 AND ?2)"),
                 {ida.desde, ida.hasta})
            .toLongLong();
    const long long renglonesAntes =
        db.Valor(QStringLiteral("SELECT count(*) FROM AsiReng WHERE Asiento BETWEEN ? AND ?"),
                 {ida.desde, ida.hasta})
            .toLongLong();
    r.start();
    bien &= RenumerarAsientos(db, ida) == ResultadoRenumeracion::Hecho;
    const double sIda = Segundos(r);
    r.start();
    planoEnTransaccion([&] {
        SQLite::Statement s(plano,
                            "UPDATE AsiCabeza SET Asiento = Asiento + ? WHERE Asiento BETWEEN ? "
                            "AND ?");
        s.bind(1, static_cast<int64_t>(vuelta.Desplazamiento()));
        s.bind(2, static_cast<int64_t>(vuelta.desde));
        s.bind(3, static_cast<int64_t>(vuelta.hasta));
        s.exec();
    });
    const double sVueltaPlano = Segundos(r);
    // Back where they were, with every line.
    const auto renglones = [&](const RangoRenumeracion& x) {
        return db
            .Valor(QStringLiteral("SELECT count(*) FROM AsiReng WHERE Asiento BETWEEN ? AND ?"),
                   {x.desde, x.hasta})
            .toLongLong();
    };
    bien &= renglones(ida) == renglonesAntes && renglones(vuelta) == 0;
    Cifra(QStringLiteral("Renumeración de %1 asientos (%2 filas que los siguen)")
              .arg(n)
              .arg(dependientes),
          sIda, sVueltaPlano, kLimiteRenumeracionS);

    // ---- Carrying pending vouchers from the previous year into the large one.
    SeleccionCuentas todas;
    todas.desde = QStringLiteral("0");
    todas.hasta = QStringLiteral("99999999");
    db.EjecutarScript(QStringLiteral("DELETE FROM SaldosPend; DELETE FROM APLIC_ACTUALPEND;"));
    r.start();
    bien &= RecomponerSaldosPagados(*anterior.db, kTodosLosAsientos, std::nullopt);
    bien &= RecomponerSaldosPagados(*anterior.db, kTodosLosAsientos, kTodosLosEjercicios);
    const double sRecomponerAnterior = Segundos(r);
    PendientesAnterior pendientes;
    double sLeer = 0;
    double sTransporte = 0;
    double sRecomponerActual = 0;
    ResultadoTransporte escrito;
    auto transportar = [&] {
        r.start();
        pendientes = LeerPendientesAnterior(*anterior.db, kNumeroAnterior, todas);
        sLeer = Segundos(r);
        bien &= EscribirConReintento(db, [&](Transaccion& t) {
                    r.start();
                    escrito = TransportarSaldos(db, *anterior.db, pendientes, todas);
                    sTransporte = Segundos(r);
                    r.start();
                    RecomponerSaldosPagados(t, kTodosLosAsientos, std::nullopt);
                    RecomponerSaldosPagados(t, kTodosLosAsientos, kTodosLosEjercicios);
                    sRecomponerActual = Segundos(r);
                    return true;
                }) == ResultadoEscritura::Confirmada;
    };
    transportar();
    const size_t cuantos = pendientes.asientos.size() + pendientes.transportados.size();
    bien &= escrito.agregadas == static_cast<int>(cuantos);
    db.Ejecutar(QStringLiteral("DELETE FROM SaldosPend"));
    // Plain SQLite: the same rows with two INSERT ... SELECT over the attached previous year.
    r.start();
    {
        SQLite::Statement adjuntar(plano, "ATTACH DATABASE ? AS ant");
        adjuntar.bind(1, anterior.ruta.toStdString());
        adjuntar.exec();
    }
    planoEnTransaccion([&] {
        plano.exec(
            "INSERT INTO SaldosPend (Asiento, Ejercicio, Fecha, Cuenta, Detalle, TComp, LComp, "
            "BComp, NComp, Monto, PagadoOriginal, Origen) SELECT c.Asiento, 3, c.Fecha, c.Cuenta, "
            "COALESCE(c.Detalle, ''), c.TComp, COALESCE(c.LComp, ''), COALESCE(c.BComp, 0), "
            "COALESCE(c.NComp, 0), c.Monto, c.Pagado, COALESCE(c.Origen, 1) FROM ant.AsiCabeza c "
            "JOIN ant.PlanCuentas p ON p.Numero = c.Cuenta AND p.TipoCuenta BETWEEN '2' AND '4' "
            "WHERE c.TComp IS NOT NULL AND (c.Monto + 50) / 100 <> (c.Pagado + 50) / 100");
        plano.exec(
            "INSERT INTO SaldosPend (Asiento, Ejercicio, Fecha, Cuenta, Detalle, TComp, LComp, "
            "BComp, NComp, Monto, PagadoOriginal, Origen) SELECT s.Asiento, s.Ejercicio, "
            "s.Fecha, s.Cuenta, s.Detalle, s.TComp, s.LComp, s.BComp, s.NComp, s.Monto, "
            "s.PagadoOriginal + s.Pagado, COALESCE(s.Origen, 1) FROM ant.SaldosPend s JOIN "
            "ant.PlanCuentas p ON p.Numero = s.Cuenta AND p.TipoCuenta BETWEEN '2' AND '4' "
            "WHERE (s.Monto + 50) / 100 <> (s.Pagado + s.PagadoOriginal + 50) / 100");
    });
    plano.exec("DETACH DATABASE ant");
    const double sPlanoTransporte = Segundos(r);
    const long long filasPlano =
        db.Valor(QStringLiteral("SELECT count(*) FROM SaldosPend")).toLongLong();
    bien &= filasPlano == static_cast<long long>(cuantos);
    if (filasPlano != static_cast<long long>(cuantos))
        Salida(QStringLiteral("El transporte plano escribió %1 filas y el nuestro %2")
                   .arg(filasPlano)
                   .arg(cuantos));
    db.Ejecutar(QStringLiteral("DELETE FROM SaldosPend"));
    transportar();
    Cifra(QStringLiteral("Transporte de %1 comprobantes pendientes (lectura %2 s, escritura %3 s)")
              .arg(cuantos)
              .arg(sLeer, 0, 'f', 3)
              .arg(sTransporte, 0, 'f', 3),
          sLeer + sTransporte, sPlanoTransporte, kLimiteTransporteS);
    {
        auto planoAnterior = bench::ConexionPlana(anterior.ruta, true);
        const double sAnteriorPlano = RecomponerPlano(*planoAnterior);
        bench::Cifra(QStringLiteral("Recomposición aparte del ejercicio anterior"),
                     sRecomponerAnterior, QStringLiteral("SQLite plano"), sAnteriorPlano);
    }
    bench::Cifra(QStringLiteral("Recomposición aparte del ejercicio abierto, dentro de la "
                                "transacción"),
                 sRecomponerActual, QStringLiteral("SQLite plano"), RecomponerPlano(plano));
    // Again: every row is refreshed, none added.
    transportar();
    bien &= escrito.agregadas == 0 && escrito.actualizadas == static_cast<int>(cuantos);
    Cifra(QStringLiteral("Transporte repetido (%1 filas actualizadas)").arg(escrito.actualizadas),
          sLeer + sTransporte, sPlanoTransporte, kLimiteTransporteS);

    bien &= bench::InformarMensajes(programa.entorno);
    if (!bien) Salida(QStringLiteral("ALGUN RESULTADO NO FUE EL ESPERADO"));
    anterior.db.reset();
    CerrarAnioBench();
    return bien ? 0 : 1;
}
