// Times two runs of the interface with the older DOS systems, each beside plain SQLite doing the
// same database work in the same run:
//
// - "contado": the take-over of generated DOS cash vouchers (100,000 lines in AFMOVCON, two to a
//   voucher, their 50,000 headers in AFCONTAD and a counterparty record for each voucher in
//   AFCTACON) into an empty year, beside plain SQLite inserting the same FonContado and
//   FonMovCon rows into another empty year in one transaction. Limit 20 s.
// - "grabar": the write-back of a large generated year (200,000 entries, 1,000,000 lines, their
//   occasional parties, the chart, customers and suppliers) into empty DOS files, beside plain
//   SQLite reading the same rows of the year. Limit 60 s.
//
//   tallyra-bench-tesoreria-dos [--carpeta DIR] [--fase contado|grabar|ambas] [--lineas N]
//                               [--asientos N] [--vueltas R] [--modo ambos|nuestro|plano]
//
// The DOS cash files and the large year are made once in the folder (marker files say they
// are); the DOS files written back into are made empty again before every run. "--modo nuestro"
// runs only the program's side (to time it as a whole process), "--modo plano" only plain
// SQLite. Without --carpeta the files live in a temporary folder removed by the run.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <string>
#include <vector>

#include "basedatos.h"
#include "comun_bench.h"
#include "dbf_bench.h"
#include "generador.h"
#include "globales.h"
#include "grabar_opa.h"
#include "marco_lectura.h"
#include "reintento.h"
#include "tesoreria_dos.h"

namespace {

using bench::Segundos;

constexpr double kLimiteContadoS = 20.0;
constexpr double kLimiteGrabarS = 60.0;
// The DOS generator, the plain inserts and the check after the import all derive the voucher from
// this number, so they change together.
constexpr int kLineasPorComprobante = 2;

// Throws, so callers need no return after it; a failed check ends the round instead of letting a
// wrong result be timed.
void Fallar(const QString& que) {
    throw ErrorOperacion(0, que);
}

// ---- Cash vouchers. Everything a record holds is a function of the voucher's and the line's
// numbers, so the DOS files and the plain inserts get the same values.

// Voucher v (from 1): collections and payments by turns, each numbered on its own.
std::string Tc(long long v) {
    // Odd vouchers are "C" and even ones "P". Operacion follows the same parity with 0 and 1, the
    // values the plain inserts put in TOper, so the two must change together.
    return v % 2 ? "C" : "P";
}
int Operacion(long long v) {
    return v % 2 ? 0 : 1;
}
// Vouchers 1 and 2 both get number 1, and 3 and 4 get 2. The number alone therefore repeats; only
// together with Tc or Operacion does it identify a voucher.
long long Recibo(long long v) {
    return (v + 1) / 2;
}
// The remainder keeps each date inside 2025, which has 365 days: voucher 364 falls on 31 December
// and 365 is back on 1 January.
std::string FechaDos(long long v) {
    return QDate(2025, 1, 1).addDays(v % 365).toString(QStringLiteral("yyyyMMdd")).toStdString();
}
// The same day as FechaDos for the same v, written with dashes; a change to the day formula has to
// be made in both.
std::string FechaSql(long long v) {
    return QDate(2025, 1, 1).addDays(v % 365).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}
// Accounts run from 510000 to 510899. The two lines of voucher 1 go to 510007 and 510020.
std::string CuentaGasto(long long v, int j) {
    return std::to_string(510000 + (v * 7 + j * 13) % 900);
}
// A 40-character name: the line's detail keeps its first 30.
std::string Nombre(long long v) {
    // The prefix has 33 characters and the number seven, which makes exactly 40. The number lies
    // beyond character 30, so the detail cut from this name is the same for each voucher.
    std::string s = "Proveedor de servicios generales " + std::to_string(1000000 + v);
    s.resize(40, ' ');
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
// Voucher 1 gives "30-10000001-1", 13 characters, the width of F_CUIT. The last digit is a
// constant and not worked out from the others.
std::string Cuit(long long v) {
    return "30-" + std::to_string(10000000 + v % 90000000) + "-1";
}
// Hundredths, from 100 to 999,999, so a net amount is never zero. Voucher 1 gives 137 for its
// first line and 1150 for its second.
long long Centavos(long long v, int j) {
    return 100 + (v * 37 + j * 1013) % 999900;
}
// The DOS side takes amounts as text with a point and two decimals; 105 gives "1.05", with the
// zero added by hand because to_string does not pad. The sign is not handled, and the amounts here
// are positive.
std::string Pesos(long long centavos) {
    return std::to_string(centavos / 100) + '.' + (centavos % 100 < 10 ? "0" : "") +
           std::to_string(centavos % 100);
}
// The plain inserts store amounts as integers in ten-thousandths: 1.37 is 137 hundredths and goes
// in as 13700.
long long Diezmilesimos(long long centavos) {
    return centavos * 100;
}

void GenerarContado(const QString& carpeta, long long lineas) {
    // Rounds up, so an odd line count leaves a last voucher with a single line: 5 lines make 3
    // vouchers. ContadoNuestro and CargarContadoPlano use the same formula.
    const long long comprobantes = (lineas + kLineasPorComprobante - 1) / kLineasPorComprobante;
    {
        // The block ends this writer's life before the next file is started; the counterparty file
        // below does the same.
        ArchivoDbfBench c(QDir(carpeta).filePath(QStringLiteral("AFCONTAD.DBF")),
                          {{"F_TC", FTString, 1},
                           {"F_REC", FTInteger, 8},
                           {"F_FECHA", FTDate, 8},
                           {"F_FECHREL", FTDate, 8},
                           {"F_DISP", FTString, 8}});
        for (long long v = 1; v <= comprobantes; ++v) {
            // Records count from 0 and vouchers from 1.
            const int f = static_cast<int>(v - 1);
            c.Valor(f, 0, Tc(v));
            c.Valor(f, 1, std::to_string(Recibo(v)));
            c.Valor(f, 2, FechaDos(v));
            c.Valor(f, 3, FechaDos(v + 1));
            c.Valor(f, 4, "110001");
        }
    }
    {
        ArchivoDbfBench p(QDir(carpeta).filePath(QStringLiteral("AFCTACON.DBF")),
                          {{"F_TC", FTString, 1},
                           {"F_REC", FTInteger, 8},
                           {"F_NOMBRE", FTString, 40},
                           {"F_CUENTA", FTString, 8},
                           {"F_CUIT", FTString, 13},
                           {"F_CHEQUE", FTString, 10}});
        for (long long v = 1; v <= comprobantes; ++v) {
            const int f = static_cast<int>(v - 1);
            p.Valor(f, 0, Tc(v));
            p.Valor(f, 1, std::to_string(Recibo(v)));
            p.Valor(f, 2, Nombre(v));
            // Counterparties share ten accounts, 21000 to 21009, by the last digit of the voucher;
            // CargarContadoPlano builds the same text for CuentaCon.
            p.Valor(f, 3, "2100" + std::to_string(v % 10));
            p.Valor(f, 4, Cuit(v));
            p.Valor(f, 5, std::to_string(1000000 + v));
        }
    }
    ArchivoDbfBench l(QDir(carpeta).filePath(QStringLiteral("AFMOVCON.DBF")),
                      {{"F_TC", FTString, 1},
                       {"F_REC", FTInteger, 8},
                       {"F_FECHA", FTDate, 8},
                       {"F_DISP", FTString, 8},
                       {"F_CTAGTO", FTString, 8},
                       {"F_LETRA", FTString, 1},
                       {"F_NUMCOMP", FTInteger, 4},
                       {"F_COMP", FTInteger, 8},
                       {"F_CAMP", FTString, 1},
                       {"F_GRAV", FTDouble, 14, 2},
                       {"F_NGREXE", FTDouble, 14, 2},
                       {"F_IVA", FTDouble, 14, 2},
                       {"F_TOTAL", FTDouble, 14, 2},
                       {"F_RETPER", FTDouble, 14, 2},
                       {"F_NE", FTString, 1},
                       {"F_RP", FTString, 1},
                       {"F_ASI", FTInteger, 7}});
    for (long long i = 0; i < lineas; ++i) {
        const long long v = i / kLineasPorComprobante + 1;
        const int j = static_cast<int>(i % kLineasPorComprobante);
        const int f = static_cast<int>(i);
        // Integer division drops the fraction: 137 gives 2877 / 100 = 28. The plain side has to
        // compute it in the same way, or the two databases would differ by a hundredth here and
        // there.
        const long long grav = Centavos(v, j), iva = grav * 21 / 100;
        l.Valor(f, 0, Tc(v));
        l.Valor(f, 1, std::to_string(Recibo(v)));
        l.Valor(f, 2, FechaDos(v));
        l.Valor(f, 3, "110001");
        l.Valor(f, 4, CuentaGasto(v, j));
        l.Valor(f, 5, "A");
        l.Valor(f, 6, "1");
        l.Valor(f, 7, std::to_string(v));
        // The second argument is the position in the field list above, so inserting a field there
        // shifts these numbers. Position 8, F_CAMP, is not set; the plain inserts put an empty
        // text in Camp.
        l.Valor(f, 9, Pesos(grav));
        l.Valor(f, 10, "0.00");
        l.Valor(f, 11, Pesos(iva));
        l.Valor(f, 12, Pesos(grav + iva));
        l.Valor(f, 13, "0.00");
        l.Valor(f, 14, "N");
        l.Valor(f, 15, "R");
        l.Valor(f, 16, std::to_string(i + 1));
    }
}

// Each round starts from a year asked for empty, and the time returned is the one
// TiempoImportacion gives for the import alone. The counts are taken afterwards, so checking costs
// nothing in the figure.
double ContadoNuestro(const QString& raiz, const QString& carpetaDos, long long lineas) {
    const QString ruta = AnioVacioBench(raiz, QStringLiteral("ContadoNuestro"));
    auto db = BaseDatos::Abrir(ruta, kClaveBench);
    const double s = TiempoImportacion(
        db, QStringLiteral("lectura de los archivos DOS"), [&](MarcoLectura& marco) {
            // Only the path of AFMOVCON is passed. The checks below show whether the headers and
            // counterparties arrived too.
            ImportarContadoDOS(marco, QDir(carpetaDos).filePath(QStringLiteral("AFMOVCON.DBF")),
                               {});
        });
    const long long comprobantes = (lineas + kLineasPorComprobante - 1) / kLineasPorComprobante;
    const long long cabeceras =
        db->Valor(QStringLiteral("SELECT count(*) FROM FonContado")).toLongLong();
    const long long conContraparte =
        db->Valor(QStringLiteral("SELECT count(*) FROM FonMovCon WHERE NombreCon IS NOT NULL"))
            .toLongLong();
    // For 100,000 lines this expects 50,000 headers and a counterparty name on each of the 100,000
    // lines. An import that skipped rows would look fast, so it counts as a failure.
    if (cabeceras != comprobantes || conContraparte != lineas)
        Fallar(QStringLiteral("La importación dejó %1 comprobantes y %2 renglones con contraparte")
                   .arg(cabeceras)
                   .arg(conContraparte));
    return s;
}

void CargarContadoPlano(SQLite::Database& db, long long lineas, const std::string& carga) {
    // One transaction around both loops; without it SQLite would commit after each insert and the
    // floor would mostly measure disk syncs.
    db.exec("BEGIN IMMEDIATE");
    SQLite::Statement cab(db,
                          "INSERT INTO FonContado (TOper, NumRec, Fecha, FComp, CuentaDisp) VALUES "
                          "(?, ?, ?, ?, '110001')");
    // Parameters are numbered because ?1 fills both dd and Fecha. Columns whose value is the same
    // in each row are literals, matching the constants GenerarContado writes.
    SQLite::Statement ren(
        db,
        "INSERT INTO FonMovCon (dd, Fecha, Carga, TOper, CuentaDisp, CuentaGto, LComp, BComp, "
        "NComp, Camp, Grav, NoGravEx, IVA, Total, RetPer, NE, RP, NumRec, Asiento, Alicuota, "
        "Detalle, CuentaCon, NombreCon, NumDoc, Cheque) VALUES (?1, ?1, ?2, ?3, '110001', ?4, 'A', "
        "1, ?5, '', ?6, 0, ?7, ?8, 0, 'N', 'R', ?9, ?10, 0, ?11, ?12, ?13, ?14, ?15)");
    const long long comprobantes = (lineas + kLineasPorComprobante - 1) / kLineasPorComprobante;
    for (long long v = 1; v <= comprobantes; ++v) {
        cab.bind(1, Operacion(v));
        // The cast picks the int64_t overload of bind; a plain long long is ambiguous where
        // int64_t is long.
        cab.bind(2, static_cast<int64_t>(Recibo(v)));
        cab.bind(3, FechaSql(v));
        cab.bind(4, FechaSql(v + 1));
        cab.exec();
        // SQLite refuses new bindings on a statement that has run and not been reset, so the reset
        // comes before the next turn of the loop.
        cab.reset();
    }
    for (long long i = 0; i < lineas; ++i) {
        const long long v = i / kLineasPorComprobante + 1;
        const int j = static_cast<int>(i % kLineasPorComprobante);
        const long long grav = Centavos(v, j), iva = grav * 21 / 100;
        const std::string nombre = Nombre(v);
        ren.bind(1, FechaSql(v));
        ren.bind(2, carga);
        ren.bind(3, Operacion(v));
        ren.bind(4, CuentaGasto(v, j));
        ren.bind(5, static_cast<int64_t>(v));
        ren.bind(6, static_cast<int64_t>(Diezmilesimos(grav)));
        ren.bind(7, static_cast<int64_t>(Diezmilesimos(iva)));
        ren.bind(8, static_cast<int64_t>(Diezmilesimos(grav + iva)));
        ren.bind(9, static_cast<int64_t>(Recibo(v)));
        // The entry number is the line's position from 1, as F_ASI has it in the DOS file.
        ren.bind(10, static_cast<int64_t>(i + 1));
        ren.bind(11, nombre.substr(0, 30));
        ren.bind(12, "2100" + std::to_string(v % 10));
        ren.bind(13, nombre);
        ren.bind(14, Cuit(v));
        ren.bind(15, std::to_string(1000000 + v));
        ren.exec();
        ren.reset();
    }
    db.exec("COMMIT");
}

// Loads into a year of its own, apart from the one the program imports into, so neither side meets
// the other's rows. Carga gets one fixed date, 2025-01-01, in each row.
double ContadoPlano(const QString& raiz, long long lineas) {
    const QString ruta = AnioVacioBench(raiz, QStringLiteral("ContadoPlano"));
    const std::string carga = FechaSql(0);
    return bench::CargaPlana(ruta,
                             [&](SQLite::Database& db) { CargarContadoPlano(db, lineas, carga); });
}

// ---- Write-back

// The six DOS files, empty.
void DosVacios(const QString& carpeta) {
    QDir(carpeta).removeRecursively();
    if (!QDir().mkpath(carpeta)) Fallar(QStringLiteral("No se pudo crear ") + carpeta);
    const std::pair<const char*, DisenoDbfBench> archivos[] = {
        {"SDMOVIM.DBF", kDisenoSdmovim},   {"SDASIENT.DBF", kDisenoSdasient},
        {"SDASISUJ.DBF", kDisenoSdasisuj}, {"SDPLAN.DBF", kDisenoSdplan},
        {"SDDEUDOR.DBF", kDisenoParteDos}, {"SDPROVEE.DBF", kDisenoParteDos}};
    // Each writer is a temporary that is given no records and destroyed at the end of the
    // statement. Customers and suppliers use the same layout.
    for (const auto& [nombre, diseno] : archivos)
        ArchivoDbfBench(QDir(carpeta).filePath(QString::fromLatin1(nombre)), diseno);
}

// SQL parameters cannot stand for a table name, so it goes into the text of the query; pass only
// fixed names.
long long Contar(BaseDatos& db, const char* tabla) {
    return db.Valor(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(tabla)))
        .toLongLong();
}

// The clock covers GrabarEnOPA alone: emptying the files comes before it and the counts after it.
// The year's connection belongs to the caller and is shared by the rounds.
double GrabarNuestro(const std::shared_ptr<BaseDatos>& anio, const QString& carpetaDos) {
    BaseDatos& db = *anio;
    DosVacios(carpetaDos);
    VistaLecturaSilenciosa vista;
    QElapsedTimer t;
    t.start();
    const ResultadoGrabarOpa r = GrabarEnOPA(vista, anio, carpetaDos);
    const double s = Segundos(t);
    if (r.fin != ResultadoGrabarOpa::Fin::Terminada)
        Fallar(QStringLiteral("La grabación no terminó: ") + r.motivo);
    // Every entry has its header and an occasional party at most once.
    const long long ocasionales =
        db.Valor(QStringLiteral("SELECT count(DISTINCT Asiento) FROM Ocasionales")).toLongLong();
    // The totals the write-back reports are compared with counts taken from the year itself, so a
    // run that left entries, accounts or parties out fails instead of passing as a quick one.
    if (r.asientos != Contar(db, "AsiCabeza") || r.cuentas != Contar(db, "PlanCuentas") ||
        r.deudores != Contar(db, "Deudores") || r.proveedores != Contar(db, "Proveedores") ||
        r.ocasionales != ocasionales)
        Fallar(QStringLiteral("La grabación informó: ") + TextoResumenGrabarOpa(r));
    Salida(QStringLiteral("  %1").arg(
        TextoResumenGrabarOpa(r).replace(QStringLiteral("\n\n"), QStringLiteral("; "))));
    return s;
}

// The rows the write-back reads, read by plain SQLite: every column of them taken out of the
// statement.
double GrabarPlano(const QString& ruta) {
    // A connection of its own for each round, opened before the clock starts, so opening the file
    // is not part of the floor.
    const auto conexion = bench::ConexionPlana(ruta);
    SQLite::Database& db = *conexion;
    // A negative cache_size is in KiB, so this is 64 MiB.
    db.exec("PRAGMA cache_size = -65536");
    // Entries, lines and occasional parties come out by entry number, and the last two by rowid
    // within an entry, so the sorting or index walk this needs is part of the floor.
    const char* const consultas[] = {
        "SELECT Asiento, Fecha, TComp, Detalle, NComp, FVenc, JCom, JProd, Prod, Cuenta, Monto, "
        "Pagado, LComp, BComp, FComp FROM AsiCabeza ORDER BY Asiento",
        "SELECT Asiento, Fecha, Cuenta, CuenDesc, unidad, PreUni, Debe, Haber, IVA, IB, FVenc "
        "FROM AsiReng ORDER BY Asiento, rowid",
        "SELECT Asiento, CUIT, NOMBRE FROM Ocasionales ORDER BY Asiento, rowid",
        "SELECT Numero, NOMBRE, Sumariza, TipoCuenta, unidad, TipoAjuste, IMPUTABLE FROM "
        "PlanCuentas ORDER BY Numero",
        "SELECT Numero, Contacto, DOMICILIO, LOCALIDAD, Provincia, CUIT, CondIVA, Telefonos, "
        "Telefax FROM Proveedores ORDER BY Numero",
        "SELECT Numero, Contacto, DOMICILIO, LOCALIDAD, Provincia, CUIT, CondIVA, Telefonos, "
        "Telefax FROM Deudores ORDER BY Numero"};
    QElapsedTimer t;
    t.start();
    long long filas = 0;
    for (const char* sql : consultas) filas += bench::LeerFilas(db, sql, true);
    const double s = Segundos(t);
    // No rows at all would mean an empty year and a floor with no meaning, so the round fails.
    if (filas == 0) Fallar(QStringLiteral("SQLite plano no leyó nada"));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption fase(QStringLiteral("fase"),
                                  QStringLiteral("contado, grabar or ambas (default)."),
                                  QStringLiteral("FASE"), QStringLiteral("ambas"));
    const QCommandLineOption lineas =
        OpcionNumero(QStringLiteral("lineas"),
                     QStringLiteral("Lines of the DOS cash file (default 100000)."), 100000);
    const QCommandLineOption asientos = OpcionNumero(
        QStringLiteral("asientos"),
        QStringLiteral("Entries of the year written back (default 200000, five lines each)."),
        200000);
    ProgramaComparacion programa(argc, argv, {fase, lineas, asientos});
    const OpcionesComparacion& opciones = programa.Opciones();
    const QString& raiz = programa.raiz;
    gCodigoCampo = QStringLiteral("PUESTO01");
    // Each phase is left out only when the other is named, so "ambas", or a text that is neither
    // name, runs both.
    const bool contado = programa.Valor(fase) != QStringLiteral("grabar");
    const bool grabar = programa.Valor(fase) != QStringLiteral("contado");
    // Zero, negative numbers and text that is not a number end up as 1, so the generators get at
    // least one line or entry.
    const long long nLineas = std::max(1LL, programa.Valor(lineas).toLongLong());
    const int nAsientos = std::max(1, programa.Valor(asientos).toInt());
    return programa.CorrerImportacion(
        [&] {
            if (contado) {
                // The line count is part of the folder's name, so a run with another --lineas
                // makes its own files and does not reuse ones of the wrong size.
                const QString carpetaDos =
                    QDir(raiz).filePath(QStringLiteral("CONTADO-%1").arg(nLineas));
                const QString marca = QDir(carpetaDos).filePath(QStringLiteral("generado.ok"));
                // The plain side computes its rows and does not read the DOS files, so they are
                // not made when it runs alone.
                if (opciones.Nuestro() && !QFile::exists(marca)) {
                    QDir().mkpath(carpetaDos);
                    QElapsedTimer t;
                    t.start();
                    GenerarContado(carpetaDos, nLineas);
                    // Opening for writing creates the empty marker, and the temporary closes it at
                    // once. It comes after the generation, so a run cut short leaves no marker and
                    // the next one generates again.
                    QFile(marca).open(QIODevice::WriteOnly);
                    Salida(
                        QStringLiteral("Archivos DOS de contado: %1 renglones, generados en %2 s")
                            .arg(nLineas)
                            .arg(Segundos(t), 0, 'f', 1));
                }
                opciones
                    .Rondas([&] { return ContadoNuestro(raiz, carpetaDos, nLineas); },
                            [&] { return ContadoPlano(raiz, nLineas); })
                    .Comparacion(
                        QStringLiteral("Importación de contado DOS (%1 renglones)").arg(nLineas),
                        QStringLiteral("SQLite plano, las mismas filas"), kLimiteContadoS);
            }
            if (grabar) {
                // The name carries the entry count, for the same reason as the cash folder's.
                const QString ruta =
                    QDir(raiz).filePath(QStringLiteral("Grabar-%1.db").arg(nAsientos));
                QElapsedTimer t;
                t.start();
                // The message is printed inside the callback, so it appears only when a year is
                // really generated; its time counts from before CrearAnioUnaVez and takes in the
                // creation of the file.
                CrearAnioUnaVez(ruta, [&](BaseDatos& db) {
                    OpcionesGenerador o;
                    o.asientos = nAsientos;
                    o.comprobantesIva = true;  // customers, suppliers and occasional parties
                    GenerarEjercicio(db, o);
                    Salida(QStringLiteral("Año generado: %1 asientos en %2 s")
                               .arg(nAsientos)
                               .arg(Segundos(t), 0, 'f', 1));
                });
                const QString carpetaDos = QDir(raiz).filePath(QStringLiteral("OPA"));
                // Declared outside the block so that the figures outlive the connection, which is
                // released before the folder is removed and the comparison printed.
                bench::Pareja rondas;
                {
                    auto db = BaseDatos::Abrir(ruta, kClaveBench);
                    rondas = opciones.Rondas([&] { return GrabarNuestro(db, carpetaDos); },
                                             [&] { return GrabarPlano(ruta); });
                }
                // The written DOS files are of no use after the rounds and can be made again from
                // the year, which stays for the next run when the folder is kept.
                QDir(carpetaDos).removeRecursively();
                rondas.Comparacion(
                    QStringLiteral("Grabación en los archivos DOS (%1 asientos)").arg(nAsientos),
                    QStringLiteral("SQLite plano, leyendo las mismas filas"), kLimiteGrabarS);
            }
        },
        [&] { bench::InformarMemoria(); });
}
