/*
 * Appends the journal entries of a source database to the open year with SQL that reads one
 * attached database and writes another on the same connection. The new numbers are worked out
 * first, in memory, from sets of numbers; the changes are stored in trabajo.Informe, and the
 * statements that copy headers, lines and their parties join that table to translate a number. The
 * reader only checks the source, attaches both databases and queues the write, so the attachments
 * must last until the queued step has run. The report of renumbered entries is printed from the
 * work database after the run has finished.
 */
#include "asientos_windows.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <optional>

#include "adjunto_paquete.h"
#include "archivos.h"
#include "basedatos.h"
#include "constantes.h"
#include "globales.h"
#include "lote_escritura.h"
#include "marco_lectura.h"
#include "numeracion.h"
#include "origen_windows.h"
#include "reintento.h"
#include "sentencia.h"
#include "ventana_informe.h"

namespace {

// The statements in AnexarAsientos spell these two schema names out as "fuente." and "trabajo.",
// so a change here has to be made there too.
const QString kEsquemaFuente = QStringLiteral("fuente");
const QString kEsquemaTrabajo = QStringLiteral("trabajo");
const QString kPlantillaAsientosDuplicados = QStringLiteral("ImpoAsi.Rpt");
const QString kTituloAsientosDuplicados = QStringLiteral("Asientos duplicados");
// Entries whose lines go in one statement between two progress steps.
constexpr size_t kAsientosPorTramo = 4000;

// These three lists name the columns the copying statements read from the source. A column added
// to one of those SELECTs belongs here as well, so that its absence is found before the write
// begins.
const QStringList kCamposCabecera = {"Asiento", "Fecha",  "FComp", "FVenc",  "Carga",  "Detalle",
                                     "TComp",   "LComp",  "BComp", "NComp",  "JProd",  "JCom",
                                     "Prod",    "Cuenta", "Monto", "Pagado", "Origen", "CodCampo"};
const QStringList kCamposRenglon = {"Asiento",  "Fecha",  "FComp",  "FVenc", "Cuenta",
                                    "CuenDesc", "unidad", "PreUni", "CAMP",  "IVA",
                                    "IB",       "Debe",   "Haber"};
const QStringList kCamposOcasional = {"Asiento", "CUIT", "Nombre"};

// The new number of a renumbered entry of the file, else its own.
const QString kNumeroEnAnio = QStringLiteral("coalesce(i.Nuevo, %1.Asiento)");

// Writes the file's entries into the year (the source attached as "fuente", the work database
// as "trabajo"), inside the caller's write transaction. The number of entries renumbered.
long long AnexarAsientos(BaseDatos& db, VistaLectura& vista, long long totalRenglones) {
    // The ascending order is needed twice: RenumerarAsientos gives out numbers in this order, and
    // the stretches of lines further down use the first and last number of a slice as the bounds
    // of a BETWEEN.
    std::vector<long long> delArchivo;
    {
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT Asiento FROM fuente.AsiCabeza WHERE Asiento IS NOT NULL ORDER BY Asiento"));
        while (q.Siguiente()) delArchivo.push_back(q.Entero(0));
    }
    // Holds all the entry numbers of the year, closing and adjustment included, so a closing entry
    // in the file is renumbered when the year already has one.
    std::unordered_set<long long> enUso;
    {
        Consulta q = db.Preparar(QStringLiteral("SELECT Asiento FROM main.AsiCabeza"));
        while (q.Siguiente()) enUso.insert(q.Entero(0));
    }
    // The numbers of the year's parties and of the file's parties without an entry: a renumbered
    // entry taking one would carry a party that is not its own.
    std::unordered_set<long long> apartados;
    {
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT Asiento FROM main.Ocasionales UNION SELECT o.Asiento FROM fuente.Ocasionales "
            "o WHERE o.Asiento IS NOT NULL AND NOT EXISTS (SELECT 1 FROM fuente.AsiCabeza s "
            "WHERE s.Asiento = o.Asiento)"));
        while (q.Siguiente()) apartados.insert(q.Entero(0));
    }
    // enUso is changed by this call: it comes back holding the file's numbers as well as the
    // year's.
    const std::vector<RenumeracionAsiento> renumerados =
        RenumerarAsientos(delArchivo, enUso, MayorAsientoEnUso(db), apartados);

    // Informe: the entries renumbered, which also tells the statements below their numbers.
    db.Ejecutar(QStringLiteral("DELETE FROM trabajo.Informe"));
    {
        // The parameters are the old number, the new one and the old one again. Selecting from the
        // source header brings its Detalle along, cut to 30 characters.
        SentenciaPreparada informe(
            db, QStringLiteral("INSERT INTO trabajo.Informe (Asiento, Detalle, Nuevo) SELECT ?, "
                               "substr(coalesce(Detalle, ''), 1, 30), ? FROM fuente.AsiCabeza "
                               "WHERE Asiento = ?"));
        for (const RenumeracionAsiento& r : renumerados)
            informe.Ejecutar({r.origen, r.nuevo, r.origen});
    }

    // The LEFT JOIN keeps the headers that have no row in Informe; for them i.Nuevo is Null and
    // coalesce falls back on the entry's own number. An inner join would copy the renumbered
    // entries alone.
    db.Ejecutar(
        QStringLiteral(
            "INSERT INTO main.AsiCabeza (Asiento, Fecha, FComp, FVenc, Carga, Detalle, TComp, "
            "LComp, BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, Origen, CodCampo) "
            "SELECT %1, s.Fecha, s.FComp, s.FVenc, s.Carga, coalesce(s.Detalle, ''), "
            "coalesce(s.TComp, ''), coalesce(s.LComp, ''), coalesce(s.BComp, 0), "
            "coalesce(s.NComp, 0), coalesce(s.JProd, ''), coalesce(s.JCom, ''), "
            "coalesce(s.Prod, ''), coalesce(s.Cuenta, ''), coalesce(s.Monto, 0), "
            "coalesce(s.Pagado, 0), coalesce(s.Origen, 0), coalesce(s.CodCampo, '') FROM "
            "fuente.AsiCabeza s LEFT JOIN trabajo.Informe i ON i.Asiento = s.Asiento WHERE "
            "s.Asiento IS NOT NULL ORDER BY s.Asiento")
            .arg(kNumeroEnAnio.arg(QStringLiteral("s"))));

    // The lines of the file's entries, a stretch of entries at a time for the caption.
    const QString renglones =
        QStringLiteral(
            "INSERT INTO main.AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, unidad, "
            "PreUni, CAMP, IVA, IB, Debe, Haber) SELECT %1, r.Fecha, r.FComp, r.FVenc, "
            "coalesce(r.Cuenta, ''), coalesce(r.CuenDesc, ''), coalesce(r.unidad, 0), "
            "coalesce(r.PreUni, 0), coalesce(r.CAMP, ''), coalesce(r.IVA, ''), coalesce(r.IB, ''), "
            "coalesce(r.Debe, 0), coalesce(r.Haber, 0) FROM fuente.AsiCabeza s JOIN "
            "fuente.AsiReng r ON r.Asiento = s.Asiento LEFT JOIN trabajo.Informe i ON i.Asiento "
            "= s.Asiento WHERE s.Asiento BETWEEN ? AND ? ORDER BY s.Asiento, r.rowid")
            .arg(kNumeroEnAnio.arg(QStringLiteral("r")));
    // Counts lines, not entries, to match the total shown. Lines in the file that belong to no
    // entry are part of the total but are not copied, so the count may end below it.
    long long hechos = 0;
    // With 9000 entries the slices are the positions 0-3999, 4000-7999 and 8000-8999. An empty
    // file never enters the loop, so the subtraction of 1 below cannot wrap around.
    for (size_t desde = 0; desde < delArchivo.size(); desde += kAsientosPorTramo) {
        const size_t hasta = std::min(delArchivo.size(), desde + kAsientosPorTramo) - 1;
        hechos += db.Ejecutar(renglones, {delArchivo[desde], delArchivo[hasta]});
        vista.FijarTitulo(
            QStringLiteral("Importando %1 de %2 registros...").arg(hechos).arg(totalRenglones));
        // 2500 lines of 10000 give 25. The test on the total avoids a division by zero when the
        // file has no lines.
        vista.FijarProgreso(totalRenglones > 0 ? static_cast<int>(std::min<long long>(
                                                     100, hechos * 100 / totalRenglones))
                                               : 0);
    }

    // The party of each copied entry: the first of the file's rows for it.
    db.Ejecutar(
        QStringLiteral("INSERT INTO main.Ocasionales (Asiento, CUIT, Nombre) SELECT %1, o.CUIT, "
                       "o.Nombre FROM fuente.Ocasionales o JOIN fuente.AsiCabeza s ON s.Asiento "
                       "= o.Asiento LEFT JOIN trabajo.Informe i ON i.Asiento = o.Asiento WHERE "
                       "o.rowid = (SELECT min(p.rowid) FROM fuente.Ocasionales p WHERE p.Asiento "
                       "= o.Asiento) ORDER BY o.rowid")
            .arg(kNumeroEnAnio.arg(QStringLiteral("o"))));
    // The parties of no entry of the file, under their own numbers where the year (with the
    // entries just appended) has neither an entry nor a party.
    db.Ejecutar(QStringLiteral(
        "INSERT INTO main.Ocasionales (Asiento, CUIT, Nombre) SELECT o.Asiento, o.CUIT, o.Nombre "
        "FROM fuente.Ocasionales o WHERE o.Asiento IS NOT NULL AND o.rowid = (SELECT "
        "min(p.rowid) FROM fuente.Ocasionales p WHERE p.Asiento = o.Asiento) AND NOT EXISTS "
        "(SELECT 1 FROM fuente.AsiCabeza s WHERE s.Asiento = o.Asiento) AND NOT EXISTS (SELECT "
        "1 FROM main.AsiCabeza a WHERE a.Asiento = o.Asiento) AND NOT EXISTS (SELECT 1 FROM "
        "main.Ocasionales y WHERE y.Asiento = o.Asiento) ORDER BY o.rowid"));
    // Zero tells the caller that there is nothing to report and that the usual closing message
    // applies.
    return static_cast<long long>(renumerados.size());
}

// The work database made anew, with its one table, empty.
void CrearBaseTrabajo(const QString& ruta) {
    // A file that cannot be removed is emptied instead.
    BorrarArchivoBase(ruta);
    std::shared_ptr<BaseDatos> b = QFileInfo::exists(ruta) ? BaseDatos::Abrir(ruta, QString())
                                                           : BaseDatos::Crear(ruta, QString());
    // The DROP matters when the old file could not be removed and was opened again with its table.
    // The index serves the joins on Informe.Asiento.
    b->EjecutarScript(QStringLiteral(
        "DROP TABLE IF EXISTS Informe; CREATE TABLE Informe (Asiento INTEGER, Detalle TEXT, "
        "Nuevo INTEGER); CREATE INDEX Informe_Asiento ON Informe (Asiento);"));
}

void ImprimirAsientosDuplicados(const QString& baseTrabajo) {
    ImprimirInforme(kTituloAsientosDuplicados, kPlantillaAsientosDuplicados, {},
                    VistaInforme::Normal, baseTrabajo);
}

}  // namespace

QString RutaBaseTrabajoInterface() {
    const QString carpeta = BuscarArchivo(gCarpetaPrograma, kCarpetaTemporal);
    return BuscarArchivo(carpeta, QStringLiteral("frmActuInterface") + kExtensionBase);
}

// Works on numbers alone, without a database. With the file's 5, 6, 7, a year using 5 and 6 and a
// highest number of 6, entry 5 becomes 7, 6 becomes 8, and 7, free at the start but taken by now,
// becomes 9. With the file's 3 and 10 and a year using only 10, entry 3 stays and 10 becomes 4:
// the number follows the last one appended, not the highest.
std::vector<RenumeracionAsiento> RenumerarAsientos(const std::vector<long long>& delArchivo,
                                                   std::unordered_set<long long>& enUso,
                                                   long long mayorEnUso,
                                                   const std::unordered_set<long long>& apartados) {
    const auto reservado = [](long long n) { return n == kAsientoCierre || n == kAsientoAjuste; };
    std::vector<RenumeracionAsiento> r;
    std::optional<long long> ultimo;  // the ordinary number written last in the run
    for (const long long n : delArchivo) {
        // The insertion tests the number and claims it in one step. A free number is kept even if
        // it is in apartados, which bars only the numbers given out below.
        if (enUso.insert(n).second) {
            // A closing or adjustment number that is kept does not become the last one, or the
            // next renumbered entry would continue from the top of the range.
            if (!reservado(n)) ultimo = n;
            continue;
        }
        // The -1 of a year without ordinary entries is raised to 0, so the first number given is
        // 1. After 9999997 the search passes over both reserved numbers and goes on at 10000000.
        long long nuevo = (ultimo ? *ultimo : std::max(mayorEnUso, 0LL)) + 1;
        while (reservado(nuevo) || enUso.count(nuevo) || apartados.count(nuevo)) ++nuevo;
        enUso.insert(nuevo);
        ultimo = nuevo;
        r.push_back({n, nuevo});
    }
    return r;
}

void ImportarAsientosMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    const QString baseTrabajo = RutaBaseTrabajoInterface();
    // Declared outside the run's function because the queued step still reads through the
    // attachments after that function has returned, and the closing handler below holds them by
    // reference.
    std::unique_ptr<OrigenWindows> origen;
    std::optional<AdjuntoPaquete> fuente;
    std::optional<AdjuntoPaquete> trabajo;
    // Attached to the run's connection, and let go on it.
    marco.AlTerminar([&] {
        // Both databases are detached before origen goes, since fuente is attached from the path
        // that origen supplies.
        trabajo.reset();
        fuente.reset();
        origen.reset();
    });
    // Shared with the queued step, which fills it in; it is read again once the run is over.
    auto renumerados = std::make_shared<long long>(0);
    marco.ConProgreso(true);
    const FinLectura fin =
        marco.Ejecutar({QStringLiteral("Importación de datos"), std::nullopt}, [&] {
            QDir().mkpath(QFileInfo(baseTrabajo).path());
            // The work database has to exist with its table before it can be attached further
            // down.
            if (!ConReintento([&] { CrearBaseTrabajo(baseTrabajo); })) throw LecturaCancelada{};
            BaseDatos& db = marco.Db();
            origen = std::make_unique<OrigenWindows>(
                marco, ruta, QStringList{"AsiCabeza", "AsiReng", "Ocasionales"}, gClaveBase);
            origen->ExigirColumnas(QStringLiteral("AsiCabeza"), kCamposCabecera);
            origen->ExigirColumnas(QStringLiteral("AsiReng"), kCamposRenglon);
            origen->ExigirColumnas(QStringLiteral("Ocasionales"), kCamposOcasional);
            // The year's own file would lock itself out of its commit.
            if (QFileInfo(origen->RutaBase()).canonicalFilePath() ==
                QFileInfo(db.Ruta()).canonicalFilePath())
                throw ArchivoRechazado{TextoArchivoRechazado(
                    ruta, QStringLiteral("es la base de datos del ejercicio abierto."))};
            long long totalRenglones = 0;
            try {
                totalRenglones =
                    origen->Db().Valor(QStringLiteral("SELECT count(*) FROM AsiReng")).toLongLong();
            } catch (...) {
                origen->RechazarLectura();
            }
            marco.Titulo(QStringLiteral("Importando 0 de %1 registros...").arg(totalRenglones));
            if (!ConReintento([&] {
                    // A failed attempt may have attached the source and then been refused the work
                    // database. Letting both go first frees the schema names for the next attempt.
                    trabajo.reset();
                    fuente.reset();
                    fuente.emplace(db, origen->RutaBase(), true, kEsquemaFuente);
                    trabajo.emplace(db, baseTrabajo, false, kEsquemaTrabajo);
                }))
                throw LecturaCancelada{};
            // Nothing is copied at this point: the step is queued for the write. It captures the
            // count and the total by value because the locals of this function are gone when it
            // runs.
            marco.Lote().Paso(
                [&marco, renumerados, totalRenglones](BaseDatos& b) {
                    *renumerados = AnexarAsientos(b, marco.Vista(), totalRenglones);
                    // A run that renumbered prints its report in place of the closing message.
                    marco.ConMensajeFinal(*renumerados == 0);
                },
                totalRenglones);
        });
    // A cancelled or failed run prints nothing, even if the step had already counted renumbered
    // entries.
    if (fin == FinLectura::Finalizada && *renumerados > 0) ImprimirAsientosDuplicados(baseTrabajo);
}
