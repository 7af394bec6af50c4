// Times the VAT books on a large generated year (200,000 VAT vouchers, 1,000,000 lines: three of
// four sales, one of four purchases) and prints, per round:
//   - the whole-year sales book to its first preview page (the run, Informe ordered by voucher
//     date, the rates, the report control's preview with its copy of the data): target 5 s;
//   - the same book as the text file for Spoolex: target 10 s;
//   - the whole-year purchase book to its first preview page;
//   - the sales book's columns, rates and ordered rows computed by plain SQLite (one grouped
//     query over the same tables into a scratch file of its own, then the ordered copy), and
//     the ratio of the first figure to it.
// Rounds alternate the measurements so that all of them see the same disk.
//
//   tallyra-bench-libroiva [--carpeta DIR] [--asientos N] [--vueltas N] [--solo-generar]
//
// Without --carpeta everything lives in a temporary folder. With --carpeta the year is generated
// there the first time and used again afterwards.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "archivo_spooler.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "cryReport.h"
#include "esquema.h"
#include "generador.h"
#include "globales.h"
#include "libro_iva.h"
#include "reintento.h"
#include "reporte_plantilla.h"
#include "rutas.h"

namespace {

using bench::S;
using bench::Segundos;

// One run of a book over the whole year; its seconds.
double Libro(LibroIva libro, bool spooler, const QString& carpeta, long long* comprobantes) {
    ReiniciarControlInforme();
    PedidoLibroIva p;
    p.libro = libro;
    p.fechaDesde = QStringLiteral("01/01/2025");
    p.fechaHasta = QStringLiteral("31/12/2025");
    p.spooler = spooler;
    p.carpetaSpooler = carpeta;
    QElapsedTimer t;
    t.start();
    const ResultadoLibroIva r = ArmarLibroIva(p);
    const double s = Segundos(t);
    if (r.fin != FinLibroIva::Terminado)
        throw ErrorOperacion(0, QStringLiteral("El libro no terminó"));
    if (!spooler && ControlInforme().VistasAbiertas().size() != 1)
        throw ErrorOperacion(0, QStringLiteral("No se abrió la vista previa"));
    if (comprobantes) *comprobantes = r.comprobantes;
    ReiniciarControlInforme();
    return s;
}

// The sales book's grouped columns, rates and ordered rows by plain SQLite.
double PlanoSqlite(const QString& base, const QString& trabajo, long long* filas) {
    QFile::remove(trabajo);
    QElapsedTimer t;
    t.start();
    SQLite::Database db(base.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("ATTACH DATABASE '" + trabajo.toStdString() + "' AS p");
    db.exec("PRAGMA p.synchronous = OFF");
    auto cuenta = [&](const char* campo) {
        SQLite::Statement q(db, std::string("SELECT ") + campo + " FROM DatosIvaVentas");
        q.executeStep();
        return q.getColumn(0).getString();
    };
    const std::string d1 = cuenta("DebFiscal1"), d2 = cuenta("DebFiscal2"),
                      d3 = cuenta("DebFiscal3"), nc = cuenta("NotaCred1"), pv = cuenta("PerVentas");
    db.exec(
        "CREATE TABLE p.Informe2 (Fecha TEXT, TComp TEXT, Asiento TEXT, Prov TEXT, CUIT TEXT, "
        "Gravado INTEGER, NoGravEx INTEGER, Otros INTEGER, Tasa1 INTEGER, IVA1 INTEGER, Tasa2 "
        "INTEGER, IVA2 INTEGER, IvaNC INTEGER, Percep INTEGER, Total INTEGER, FechaReal TEXT)");
    db.exec("CREATE TABLE p.Informe AS SELECT * FROM p.Informe2 WHERE 0");
    db.exec("BEGIN");
    SQLite::Statement ins(
        db,
        "INSERT INTO p.Informe2 SELECT strftime('%d/%m/%Y', c.FComp), c.TComp, c.Asiento, "
        "substr(coalesce(o.Nombre, pc.Nombre, ''), 1, 30), coalesce(o.CUIT, d.CUIT, pr.CUIT, ''), "
        "g, ne, ot, t1, i1, t2, i2, inc, pe, g + ne + ot + i1 + i2 + inc - pe, c.FComp FROM "
        "(SELECT r.Asiento, "
        "sum(CASE WHEN r.IVA = 'G' THEN m ELSE 0 END) g, "
        "sum(CASE WHEN r.IVA IN ('N', 'E') THEN m ELSE 0 END) ne, "
        "sum(CASE r.IVA WHEN 'Z' THEN m WHEN 'X' THEN -m ELSE 0 END) ot, "
        "max(CASE WHEN r.Cuenta = ?1 THEN ti.Tasa * 10000 ELSE 0 END) t1, "
        "sum(CASE WHEN r.Cuenta = ?1 THEN m ELSE 0 END) i1, "
        "max(CASE WHEN r.Cuenta IN (?2, ?3) THEN ti.Tasa * 10000 ELSE 0 END) t2, "
        "sum(CASE WHEN r.Cuenta IN (?2, ?3) THEN m ELSE 0 END) i2, "
        "sum(CASE WHEN r.Cuenta = ?4 THEN m ELSE 0 END) inc, "
        "sum(CASE WHEN r.Cuenta = ?5 THEN m ELSE 0 END) pe "
        "FROM (SELECT Asiento, Cuenta, upper(IVA) IVA, CASE WHEN Debe <> 0 THEN Debe ELSE Haber "
        "END m FROM AsiReng WHERE Fecha BETWEEN '2025-01-01' AND '2025-12-31') r "
        "LEFT JOIN TasasIva ti ON ti.Cuenta = r.Cuenta GROUP BY r.Asiento) v "
        "JOIN AsiCabeza c ON c.Asiento = v.Asiento JOIN TipoComp tc ON tc.Codigo = c.TComp AND "
        "tc.Subdiario = 'V' LEFT JOIN Ocasionales o ON o.Asiento = c.Asiento "
        "LEFT JOIN PlanCuentas pc ON pc.Numero = c.Cuenta LEFT JOIN Deudores d ON "
        "d.Numero = c.Cuenta LEFT JOIN Proveedores pr ON pr.Numero = c.Cuenta "
        "WHERE c.Fecha BETWEEN '2025-01-01' AND '2025-12-31' ORDER BY c.Fecha, c.Asiento");
    for (int i = 1; i <= 5; ++i)
        ins.bind(i, std::vector<std::string>{d1, d2, d3, nc, pv}[size_t(i - 1)]);
    ins.exec();
    db.exec(
        "INSERT INTO p.Informe SELECT * FROM p.Informe2 WHERE Total <> 0 ORDER BY FechaReal, "
        "rowid");
    db.exec(
        "CREATE TABLE p.Tasas AS SELECT Tasa, sum(Importe) AS Importe FROM (SELECT Tasa1 AS "
        "Tasa, IVA1 AS Importe FROM p.Informe2 WHERE Tasa1 > 0 UNION ALL SELECT Tasa2, IVA2 FROM "
        "p.Informe2 WHERE Tasa2 > 0) GROUP BY Tasa");
    db.exec("COMMIT");
    SQLite::Statement n(db, "SELECT count(*) FROM p.Informe");
    n.executeStep();
    if (filas) *filas = n.getColumn(0).getInt64();
    return Segundos(t);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    QCommandLineOption carpeta(QStringLiteral("carpeta"), QStringLiteral("Working folder."),
                               QStringLiteral("DIR"));
    QCommandLineOption asientos(QStringLiteral("asientos"),
                                QStringLiteral("VAT vouchers of the year (default 200000)."),
                                QStringLiteral("N"), QStringLiteral("200000"));
    QCommandLineOption vueltas(QStringLiteral("vueltas"),
                               QStringLiteral("Rounds of the measurements (default 3)."),
                               QStringLiteral("N"), QStringLiteral("3"));
    QCommandLineOption soloGenerar(QStringLiteral("solo-generar"),
                                   QStringLiteral("Make the year and stop."));
    p.addOptions({carpeta, asientos, vueltas, soloGenerar});
    p.process(app);

    EntornoBench entorno;
    const QString raiz = PrepararEntornoBench(p.value(carpeta), entorno);
    FijarEjercicioBench();
    const int total = std::max(1, p.value(asientos).toInt());
    const QString ruta =
        QDir(raiz).filePath(QStringLiteral("LibroIva%1").arg(total) + kExtensionBase);
    const QString spool = QDir(raiz).filePath(QStringLiteral("Spool"));
    int salida = 0;
    try {
        PrepararInformesBench(QStringLiteral(TALLYRA_CARPETA_REPORTS));
        QDir().mkpath(spool);
        CrearAnioUnaVez(ruta, [&](BaseDatos& db) {
            OpcionesGenerador o;
            o.asientos = total;
            o.comprobantesIva = true;
            QElapsedTimer t;
            t.start();
            GenerarEjercicio(db, o);
            Salida(QStringLiteral("Generado: %1 comprobantes, %2 renglones en %3 (%4 MB)")
                       .arg(o.asientos)
                       .arg(static_cast<long long>(o.asientos) * 5)
                       .arg(S(Segundos(t)))
                       .arg(QFileInfo(ruta).size() / 1048576.0, 0, 'f', 1));
        });
        if (p.isSet(soloGenerar)) return 0;

        PrepararBaseTemporal();
        AbrirBaseEjercicio(ruta);
        const int n = std::max(1, p.value(vueltas).toInt());
        for (int v = 1; v <= n; ++v) {
            long long ventas = 0, compras = 0, plano = 0;
            const double pantalla = Libro(LibroIva::Ventas, false, spool, &ventas);
            const double texto = Libro(LibroIva::Ventas, true, spool, nullptr);
            const double archivo =
                QFileInfo(
                    QDir(spool).filePath(NombreArchivoSpooler(QStringLiteral("IVAVENTAS.TXT"))))
                    .size() /
                1048576.0;
            const double libroCompras = Libro(LibroIva::Compras, false, spool, &compras);
            const double sqlite =
                PlanoSqlite(ruta, QDir(raiz).filePath(QStringLiteral("Plano.db")), &plano);
            Salida(QStringLiteral("Vuelta %1").arg(v));
            Salida(QStringLiteral("  IVA Ventas del año, primera página de la vista previa: %1 "
                                  "(%2 comprobantes; objetivo 5 s)")
                       .arg(S(pantalla))
                       .arg(ventas));
            Salida(QStringLiteral("  IVA Ventas del año, archivo para Spoolex: %1 (%2 MB; objetivo "
                                  "10 s)")
                       .arg(S(texto))
                       .arg(archivo, 0, 'f', 1));
            Salida(QStringLiteral("  IVA Compras del año, primera página de la vista previa: %1 "
                                  "(%2 comprobantes)")
                       .arg(S(libroCompras))
                       .arg(compras));
            Salida(QStringLiteral("  Mismas columnas, tasas y orden con SQLite solo: %1 (%2 filas)")
                       .arg(S(sqlite))
                       .arg(plano));
            Salida(
                QStringLiteral("  Relación libro / SQLite: %1").arg(pantalla / sqlite, 0, 'f', 2));
        }
    } catch (...) {
        Salida(QStringLiteral("Error: ") + ErrorActual().descripcion);
        salida = 1;
    }
    QStringList otros;
    for (const QString& m : entorno.mensajes->textos)
        if (m != kTextoProcesoFinalizado) otros << m;
    if (!otros.isEmpty()) Salida(QStringLiteral("Mensajes: ") + otros.join(QStringLiteral(" | ")));
    ReiniciarControlInforme();
    gDbEjercicio.reset();
    gDbTemporal.reset();
    return salida;
}
