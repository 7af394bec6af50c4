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
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "archivo_spooler.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "cryReport.h"
#include "datos_iva.h"
#include "esquema.h"
#include "generador.h"
#include "globales.h"
#include "libro_iva.h"
#include "reintento.h"
#include "reporte_plantilla.h"
#include "rutas.h"

namespace {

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

// A book's grouped columns, rates and ordered rows by plain SQLite (the vouchers of the
// journal `subdiario`: 'V' sales, 'C' purchases; the sales book reads its accounts from
// DatosIvaVentas, the purchase book is given them); with `texto`, the rows then written as
// fixed-column text by snprintf (the floor of the text file).
double PlanoSqlite(const QString& base, const QString& trabajo, char subdiario,
                   std::vector<std::string> cuentas, long long* filas, const QString& texto = {}) {
    QFile::remove(trabajo);
    QElapsedTimer t;
    t.start();
    const auto conexion = bench::AbrirPlano(base, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 0);
    SQLite::Database& db = *conexion;
    db.exec("ATTACH DATABASE '" + trabajo.toStdString() + "' AS p");
    db.exec("PRAGMA p.synchronous = OFF");
    auto cuenta = [&](const char* campo) {
        SQLite::Statement q(db, std::string("SELECT ") + campo + " FROM DatosIvaVentas");
        q.executeStep();
        return q.getColumn(0).getString();
    };
    if (cuentas.empty())
        cuentas = {cuenta("DebFiscal1"), cuenta("DebFiscal2"), cuenta("DebFiscal3"),
                   cuenta("NotaCred1"), cuenta("PerVentas")};
    cuentas.resize(5);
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
        "tc.Subdiario = ?6 LEFT JOIN Ocasionales o ON o.Asiento = c.Asiento "
        "LEFT JOIN PlanCuentas pc ON pc.Numero = c.Cuenta LEFT JOIN Deudores d ON "
        "d.Numero = c.Cuenta LEFT JOIN Proveedores pr ON pr.Numero = c.Cuenta "
        "WHERE c.Fecha BETWEEN '2025-01-01' AND '2025-12-31' ORDER BY c.Fecha, c.Asiento");
    for (int i = 1; i <= 5; ++i) ins.bind(i, cuentas[size_t(i - 1)]);
    ins.bind(6, std::string(1, subdiario));
    ins.exec();
    db.exec(
        "INSERT INTO p.Informe SELECT * FROM p.Informe2 WHERE Total <> 0 ORDER BY FechaReal, "
        "rowid");
    db.exec(
        "CREATE TABLE p.Tasas AS SELECT Tasa, sum(Importe) AS Importe FROM (SELECT Tasa1 AS "
        "Tasa, IVA1 AS Importe FROM p.Informe2 WHERE Tasa1 > 0 UNION ALL SELECT Tasa2, IVA2 FROM "
        "p.Informe2 WHERE Tasa2 > 0) GROUP BY Tasa");
    db.exec("COMMIT");
    if (!texto.isEmpty()) {
        bench::TextoPlano f(texto);
        SQLite::Statement q(db,
                            "SELECT Fecha, TComp, Asiento, Prov, CUIT, Gravado, NoGravEx, Otros, "
                            "IVA1, IVA2, IvaNC, Percep, Total FROM p.Informe ORDER BY rowid");
        while (q.executeStep())
            f.Linea(
                "%-10s %-2s %8s %-30.30s %-13s %14.2f %14.2f %14.2f %14.2f %14.2f %14.2f "
                "%14.2f %15.2f\r\n",
                q.getColumn(0).getText(), q.getColumn(1).getText(), q.getColumn(2).getText(),
                q.getColumn(3).getText(), q.getColumn(4).getText(),
                q.getColumn(5).getInt64() / 10000.0, q.getColumn(6).getInt64() / 10000.0,
                q.getColumn(7).getInt64() / 10000.0, q.getColumn(8).getInt64() / 10000.0,
                q.getColumn(9).getInt64() / 10000.0, q.getColumn(10).getInt64() / 10000.0,
                q.getColumn(11).getInt64() / 10000.0, q.getColumn(12).getInt64() / 10000.0);
        f.Cerrar();
    }
    SQLite::Statement n(db, "SELECT count(*) FROM p.Informe");
    n.executeStep();
    if (filas) *filas = n.getColumn(0).getInt64();
    return Segundos(t);
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption soloGenerar = OpcionSoloGenerar();
    ProgramaAnio programa(argc, argv, 3, {soloGenerar});
    FijarEjercicioBench();
    OpcionesGenerador o = programa.Generador();
    o.comprobantesIva = true;
    const QString ruta = RutaAnioBench(programa.raiz, QStringLiteral("LibroIva"), o.asientos);
    const QString spool = programa.Archivo(QStringLiteral("Spool"));
    const QString trabajo = programa.Archivo(QStringLiteral("Plano.db"));
    const QString textoPlano = programa.Archivo(QStringLiteral("PLANO.TXT"));
    int salida = 0;
    try {
        QDir().mkpath(spool);
        PrepararAnioInformes(ruta, o, [&](BaseDatos&, double segundos) {
            InformarGenerado(QStringLiteral("%1 comprobantes, %2 renglones")
                                 .arg(o.asientos)
                                 .arg(static_cast<long long>(o.asientos) * 5),
                             segundos, ruta);
        });
        if (programa.Marcada(soloGenerar)) return 0;

        AbrirAnioBench(ruta);
        std::vector<std::string> cuentasCompras;
        for (const QString& c : CuentasDatosIva(*gDbEjercicio, LibroIva::Compras))
            cuentasCompras.push_back(c.toStdString());
        const int n = programa.Vueltas();
        for (int v = 1; v <= n; ++v) {
            long long ventas = 0, compras = 0, plano = 0, planoCompras = 0;
            const double pantalla = Libro(LibroIva::Ventas, false, spool, &ventas);
            const double sqlite = PlanoSqlite(ruta, trabajo, 'V', {}, &plano);
            const double texto = Libro(LibroIva::Ventas, true, spool, nullptr);
            const double sqliteTexto = PlanoSqlite(ruta, trabajo, 'V', {}, nullptr, textoPlano);
            const double archivo =
                QFileInfo(
                    QDir(spool).filePath(NombreArchivoSpooler(QStringLiteral("IVAVENTAS.TXT"))))
                    .size() /
                1048576.0;
            const double libroCompras = Libro(LibroIva::Compras, false, spool, &compras);
            const double sqliteCompras =
                PlanoSqlite(ruta, trabajo, 'C', cuentasCompras, &planoCompras);
            Salida(QStringLiteral("Vuelta %1").arg(v));
            bench::Cifra(QStringLiteral("  IVA Ventas del año, primera página de la vista previa "
                                        "(%1 comprobantes)")
                             .arg(ventas),
                         pantalla,
                         bench::PisoPorCapa(QStringLiteral("mismas columnas, tasas y orden "
                                                           "con SQLite solo (%1 filas)")
                                                .arg(plano)),
                         sqlite, {5.0, 3.0});
            bench::Cifra(QStringLiteral("  IVA Ventas del año, archivo para Spoolex (%1 MB)")
                             .arg(archivo, 0, 'f', 1),
                         texto,
                         bench::PisoPorCapa(QStringLiteral("lo mismo con SQLite solo y snprintf")),
                         sqliteTexto, {10.0, 1.5});
            bench::Cifra(
                QStringLiteral("  IVA Compras del año, primera página de la vista previa "
                               "(%1 comprobantes)")
                    .arg(compras),
                libroCompras,
                bench::PisoPorCapa(
                    QStringLiteral("mismas columnas con SQLite solo (%1 filas)").arg(planoCompras)),
                sqliteCompras, {5.0, 3.0});
        }
    } catch (...) {
        Salida(QStringLiteral("Error: ") + ErrorActual().descripcion);
        salida = 1;
    }
    bench::InformarMensajes(programa.entorno,
                            [](const QString& m) { return m == kTextoProcesoFinalizado; });
    ReiniciarControlInforme();
    CerrarAnioBench();
    QFile::remove(trabajo);
    QFile::remove(textoPlano);
    return salida;
}
