/*
 * Unpacks and verifies a package, then reads it as the attached schema "paquete" next to the year
 * ("main") and the work tables ("temporal"). DescomprimirPaquete leaves a verified database at a
 * fixed path, which the preview, the date check and ImportarPaquete each attach for themselves.
 * ImportarPaquete makes its refusal checks first and then writes entries, pending balances,
 * applications and treasury vouchers inside one retried write. Entries must be new to the year,
 * while balances and applications replace their matches, and vouchers already held are skipped and
 * named in the result.
 */
#include "importacion_paquete.h"

#include <chrono>

#include <QDir>

#include "adjunto_paquete.h"
#include "archivo_verificado.h"
#include "archivos.h"
#include "basedatos.h"
#include "carpetas_intercambio.h"
#include "constantes.h"
#include "defcomp.h"
#include "detalle_tecnico.h"
#include "formato.h"
#include "reintento.h"
#include "rutinas.h"
#include "sentencia.h"
#include "temporales.h"

namespace {

const QString kInforme = QStringLiteral("Informe");
// Both layouts belong to the same work table, so a preview and a list of rejections cannot exist
// at the same time: whichever is filled last is the one a report finds.
const QString kColumnasVista = QStringLiteral(
    "fecha TEXT, asiento INTEGER, detalle TEXT, tComp TEXT, lComp TEXT, bComp TEXT, nComp TEXT");
const QString kColumnasRechazos = QStringLiteral("Comprob TEXT, Carga1 TEXT, Carga2 TEXT");

// A stored date of the package when it is one; Null otherwise.
QString Fecha(const QString& columna) {
    // SQLite's date() returns the normalised day, so only text already in the plain form survives:
    // '2024-03-05' stays, while '2024-02-30' (normalised to '2024-03-01') and '2024-03-05 10:00'
    // become Null. IS instead of = makes the comparison well defined for Null too.
    return QStringLiteral("CASE WHEN date(%1) IS %1 THEN %1 END").arg(columna);
}

// The application rows kept: the applying entry, and the applied entry (or pending balance),
// exist in the package or in the year.
const QString kAplicacionesConocidas = QStringLiteral(
    "(a.APLICANTE IN (SELECT Asiento FROM paquete.AsiCabeza) OR a.APLICANTE IN (SELECT Asiento "
    "FROM main.AsiCabeza)) AND (a.APLICADO IN (SELECT Asiento FROM paquete.AsiCabeza) OR "
    "a.APLICADO IN (SELECT Asiento FROM main.AsiCabeza))");

// Gives the name used in the final message: FonCabeza with operation 1 and number 15 gives "Pago
// de cuenta corriente Nº 15". The operation is the index into the table's own list, so its range
// is tested first; an operation outside it gets the general name.
QString NombreVoucher(const QString& tabla, long long operacion, long long numero) {
    static const QString kCtaCte[] = {QStringLiteral("Cobranza de cuenta corriente"),
                                      QStringLiteral("Pago de cuenta corriente"),
                                      QStringLiteral("Transferencia de cuenta corriente")};
    static const QString kContado[] = {QStringLiteral("Cobranza de contado"),
                                       QStringLiteral("Pago de contado")};
    QString tipo = QStringLiteral("Comprobante de tesorería");
    if (tabla == QLatin1String("FonCabeza") && operacion >= 0 && operacion < 3)
        tipo = kCtaCte[operacion];
    else if (tabla == QLatin1String("FonContado") && operacion >= 0 && operacion < 2)
        tipo = kContado[operacion];
    return QStringLiteral("%1 Nº %2").arg(tipo).arg(numero);
}

// Keeps a long list from outgrowing a message box: 23 names give the first 20 and then "y 3 más",
// while exactly 20 are shown with no extra line.
QString ListaAcotada(const QStringList& lista) {
    constexpr int kMaximo = 20;
    QStringList l = lista.mid(0, kMaximo);
    if (lista.size() > kMaximo) l << QStringLiteral("y %1 más").arg(lista.size() - kMaximo);
    return l.join(u'\n');
}

// Compares the five voucher codes of both sides, position by position and without surrounding
// blanks. A package lacking the table counts as different; a table without a row counts as five
// blank codes, so two undefined sides agree.
bool MismaDefinicion(BaseDatos& db) {
    if (!db.ExisteTabla(QStringLiteral("DefComp"), kEsquemaPaquete)) return false;
    CodigosDefComp propia{};
    if (auto c = LeerDefComp(db)) propia = *c;
    CodigosDefComp ajena{};
    QStringList columnas;
    // The columns are selected in the order of kCamposDefComp, which is what lets the results be
    // compared by index with the codes LeerDefComp returns.
    for (const QString& c : kCamposDefComp) columnas << QStringLiteral("coalesce(%1, '')").arg(c);
    Consulta q = db.Preparar(QStringLiteral("SELECT %1 FROM paquete.DefComp LIMIT 1")
                                 .arg(columnas.join(QStringLiteral(", "))));
    if (q.Siguiente())
        for (int i = 0; i < 5; ++i) ajena[static_cast<size_t>(i)] = q.Texto(i);
    for (size_t i = 0; i < propia.size(); ++i)
        if (!MismaClave(propia[i].trimmed(), ajena[i].trimmed())) return false;
    return true;
}

// Copies the entries and their lines under the package's own numbers. ImportarPaquete must have
// found no number in use before this runs, since nothing here looks for a collision in AsiCabeza.
// Missing values become the defaults in the SELECT, and descriptions are cut to 30 characters. The
// count kept in the result is that of the entry heads, not of the lines.
void EscribirAsientos(BaseDatos& db, ResultadoImportacion& r) {
    r.asientos = db.Ejecutar(
        QStringLiteral(
            "INSERT INTO main.AsiCabeza (Asiento, Fecha, FComp, FVenc, Carga, Detalle, TComp, "
            "LComp, "
            "JProd, JCom, Prod, Cuenta, CodCampo, Monto, Pagado, BComp, NComp, Origen) SELECT "
            "coalesce(Asiento, 0), %1, %2, %3, %4, coalesce(substr(Detalle, 1, 30), ''), "
            "coalesce(TComp, ''), coalesce(LComp, ''), coalesce(JProd, ''), coalesce(JCom, ''), "
            "coalesce(Prod, ''), coalesce(Cuenta, ''), coalesce(CodCampo, ''), coalesce(Monto, 0), "
            "coalesce(Pagado, 0), coalesce(BComp, 0), coalesce(NComp, 0), coalesce(Origen, 1) FROM "
            "paquete.AsiCabeza ORDER BY Asiento")
            .arg(Fecha(QStringLiteral("Fecha")), Fecha(QStringLiteral("FComp")),
                 Fecha(QStringLiteral("FVenc")), Fecha(QStringLiteral("Carga"))));
    // The lines of the package's entries, in their order within each entry.
    db.Ejecutar(
        QStringLiteral(
            "INSERT INTO main.AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, unidad, "
            "PreUni, CAMP, IVA, IB, Debe, Haber) SELECT coalesce(r.Asiento, 0), %1, %2, %3, "
            "coalesce(r.Cuenta, ''), coalesce(substr(r.CuenDesc, 1, 30), ''), coalesce(r.unidad, "
            "0), "
            "coalesce(r.PreUni, 0), coalesce(r.CAMP, ''), coalesce(r.IVA, ''), coalesce(r.IB, ''), "
            "coalesce(r.Debe, 0), coalesce(r.Haber, 0) FROM paquete.AsiReng r WHERE r.Asiento IN "
            "(SELECT Asiento FROM paquete.AsiCabeza) ORDER BY r.Asiento, r.rowid")
            .arg(Fecha(QStringLiteral("r.Fecha")), Fecha(QStringLiteral("r.FComp")),
                 Fecha(QStringLiteral("r.FVenc"))));
    // This table is optional in a package. Here a row for the same entry is overwritten instead of
    // refused, and reading in rowid order makes the last row win when the package repeats an
    // entry. Names are cut to 25 characters.
    if (db.ExisteTabla(QStringLiteral("Ocasionales"), kEsquemaPaquete))
        db.Ejecutar(QStringLiteral(
            "INSERT INTO main.Ocasionales (Asiento, CUIT, Nombre) SELECT coalesce(o.Asiento, 0), "
            "coalesce(o.CUIT, ''), coalesce(substr(o.Nombre, 1, 25), '') FROM paquete.Ocasionales "
            "o WHERE o.Asiento IN (SELECT Asiento FROM paquete.AsiCabeza) ORDER BY o.rowid ON "
            "CONFLICT (Asiento) DO UPDATE SET CUIT = excluded.CUIT, Nombre = excluded.Nombre"));
}

// Inserts or replaces the pending balances, identified by year and entry together: if the year
// holds (2023, 40) with 100 paid and the package brings it with 250, the result is 250, not 350.
// Balances the package does not mention stay untouched.
void EscribirSaldosPendientes(BaseDatos& db) {
    if (!db.ExisteTabla(QStringLiteral("SaldosPend"), kEsquemaPaquete)) return;
    // "WHERE true" filters nothing but has to stay: without a WHERE, SQLite takes the ON of ON
    // CONFLICT for a join condition of the SELECT and rejects the statement.
    db.Ejecutar(
        QStringLiteral(
            "INSERT INTO main.SaldosPend (Asiento, Ejercicio, Monto, Pagado, PagadoOriginal, "
            "Origen, "
            "Cuenta, TComp, LComp, Detalle, BComp, NComp, Fecha) SELECT s.Asiento, s.Ejercicio, "
            "s.Monto, s.Pagado, s.PagadoOriginal, s.Origen, coalesce(s.Cuenta, ''), "
            "coalesce(s.TComp, ''), coalesce(s.LComp, ''), coalesce(s.Detalle, ''), "
            "coalesce(s.BComp, -1), coalesce(s.NComp, -1), %1 FROM paquete.SaldosPend s WHERE true "
            "ORDER BY s.rowid ON CONFLICT (Ejercicio, Asiento) DO UPDATE SET Monto = "
            "excluded.Monto, "
            "Pagado = excluded.Pagado, PagadoOriginal = excluded.PagadoOriginal, Origen = "
            "excluded.Origen, Cuenta = excluded.Cuenta, TComp = excluded.TComp, LComp = "
            "excluded.LComp, Detalle = excluded.Detalle, BComp = excluded.BComp, NComp = "
            "excluded.NComp, Fecha = excluded.Fecha")
            .arg(Fecha(QStringLiteral("s.Fecha"))));
}

// The rows of a package table of applications, after the clean-up and with the import's
// values, the last one of each (applying, applied) pair.
QString UltimasAplicaciones(const QString& tabla, const QString& condicion, const QString& otras,
                            const QString& nulo) {
    return QStringLiteral(
               "SELECT * FROM (SELECT %3, a.rowid AS orden, row_number() OVER (PARTITION BY "
               "coalesce(a.APLICANTE, %4), coalesce(a.APLICADO, %4) ORDER BY a.rowid DESC) AS n "
               "FROM paquete.%1 a WHERE %2) WHERE n = 1")
        .arg(tabla, condicion, otras, nulo);
}

// Brings in both application tables the same way: pairs the year already has are updated, the rest
// are inserted. The package's amount replaces the year's, so 300 in the year and 450 in the
// package end as 450. Reducing the package to one row per pair beforehand matters to both steps:
// the update has one definite source row, and the insert cannot add a pair twice.
void EscribirAplicaciones(BaseDatos& db) {
    const QString actual = UltimasAplicaciones(
        QStringLiteral("APLIC_ACTUAL"), kAplicacionesConocidas,
        QStringLiteral("coalesce(a.CUENTA, '') AS CUENTA_I, coalesce(a.APLICANTE, 0) AS "
                       "APLICANTE_I, coalesce(a.APLICADO, 0) AS APLICADO_I, coalesce(a.MONTO, 0) "
                       "AS MONTO_I"),
        QStringLiteral("0"));
    db.Ejecutar(QStringLiteral("UPDATE main.APLIC_ACTUAL AS m SET CUENTA = u.CUENTA_I, MONTO = "
                               "u.MONTO_I FROM (%1) AS u WHERE m.APLICANTE = u.APLICANTE_I AND "
                               "m.APLICADO = u.APLICADO_I")
                    .arg(actual));
    // NOT EXISTS leaves out the pairs the update has just handled, so running the import's rows
    // through both statements touches each pair in the year once with an insert or an update of
    // its values.
    db.Ejecutar(QStringLiteral("INSERT INTO main.APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) "
                               "SELECT u.CUENTA_I, u.APLICANTE_I, u.APLICADO_I, u.MONTO_I FROM "
                               "(%1) AS u WHERE NOT EXISTS (SELECT 1 FROM main.APLIC_ACTUAL m "
                               "WHERE m.APLICANTE = u.APLICANTE_I AND m.APLICADO = u.APLICADO_I) "
                               "ORDER BY u.orden")
                    .arg(actual));

    // Applications to pending balances: the applied balance exists in the package or the year.
    QString saldos = QStringLiteral("a.APLICADO IN (SELECT Asiento FROM main.SaldosPend)");
    // The package's balance table may only be named in the SQL when it exists; otherwise preparing
    // the statement would fail. The year's own balances are then the only ones accepted.
    if (db.ExisteTabla(QStringLiteral("SaldosPend"), kEsquemaPaquete))
        saldos = QStringLiteral("(a.APLICADO IN (SELECT Asiento FROM paquete.SaldosPend) OR %1)")
                     .arg(saldos);
    const QString pendientes = UltimasAplicaciones(
        QStringLiteral("APLIC_ACTUALPEND"),
        QStringLiteral("(a.APLICANTE IN (SELECT Asiento FROM paquete.AsiCabeza) OR a.APLICANTE "
                       "IN (SELECT Asiento FROM main.AsiCabeza)) AND ") +
            saldos,
        QStringLiteral("coalesce(a.CUENTA, '') AS CUENTA_I, coalesce(a.APLICANTE, -1) AS "
                       "APLICANTE_I, coalesce(a.APLICADO, -1) AS APLICADO_I, a.EJERCICIO AS "
                       "EJERCICIO_I, coalesce(a.MONTO, 0) AS MONTO_I"),
        QStringLiteral("-1"));
    // The pair alone identifies the row here as well; EJERCICIO is one of the values overwritten,
    // not part of the match.
    db.Ejecutar(QStringLiteral("UPDATE main.APLIC_ACTUALPEND AS m SET CUENTA = u.CUENTA_I, MONTO "
                               "= u.MONTO_I, EJERCICIO = u.EJERCICIO_I FROM (%1) AS u WHERE "
                               "m.APLICANTE = u.APLICANTE_I AND m.APLICADO = u.APLICADO_I")
                    .arg(pendientes));
    db.Ejecutar(QStringLiteral("INSERT INTO main.APLIC_ACTUALPEND (CUENTA, APLICANTE, APLICADO, "
                               "EJERCICIO, MONTO) SELECT u.CUENTA_I, u.APLICANTE_I, u.APLICADO_I, "
                               "u.EJERCICIO_I, u.MONTO_I FROM (%1) AS u WHERE NOT EXISTS (SELECT "
                               "1 FROM main.APLIC_ACTUALPEND m WHERE m.APLICANTE = u.APLICANTE_I "
                               "AND m.APLICADO = u.APLICADO_I) ORDER BY u.orden")
                    .arg(pendientes));
}

// A treasury table takes part only when both the package and the year have it; if either side
// lacks it, that group is skipped without an error.
bool HayTabla(BaseDatos& db, const QString& tabla) {
    return db.ExisteTabla(tabla, kEsquemaPaquete) && db.ExisteTabla(tabla);
}

// Appends the package rows of `tabla` that `condicion` (on the package row "p") keeps, with
// the columns both tables have (but `sin`).
void Anexar(BaseDatos& db, const QString& tabla, const QString& condicion,
            const QStringList& sin = {}) {
    // Naming the shared columns explicitly lets both tables differ in column set or order. A
    // column found only in the year gets its default, one found only in the package is not carried
    // over, and with none in common there is nothing to insert.
    const QStringList columnas = ColumnasComunesPaquete(db, tabla, sin);
    if (columnas.isEmpty()) return;
    QStringList deP;
    for (const QString& c : columnas) deP << QStringLiteral("p.") + c;
    db.Ejecutar(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM paquete.%1 p WHERE %4 "
                               "ORDER BY p.rowid")
                    .arg(tabla, columnas.join(QStringLiteral(", ")), deP.join(QStringLiteral(", ")),
                         condicion));
}

// The vouchers of a package table that the year holds already: split between those held with
// the same entries and those held under another entry.
void VouchersExistentes(BaseDatos& db, const QString& tabla, const QString& otroAsiento,
                        ResultadoImportacion& r) {
    // The third column is the caller's SQL test, evaluated per voucher: nonzero puts the name in
    // enOtroAsiento, zero in yaExistentes. Call it before appending to the same table, because
    // afterwards the newly imported vouchers would also be found in the year.
    Consulta q = db.Preparar(QStringLiteral("SELECT p.TOper, p.NumRec, %2 FROM paquete.%1 p JOIN "
                                            "main.%1 e ON e.TOper = p.TOper AND e.NumRec = "
                                            "p.NumRec ORDER BY p.rowid")
                                 .arg(tabla, otroAsiento));
    while (q.Siguiente()) {
        const QString nombre = NombreVoucher(tabla, q.Entero(0), q.Entero(1));
        (q.Entero(2) != 0 ? r.enOtroAsiento : r.yaExistentes) << nombre;
    }
}

// Imports receipts, cash vouchers and withholding certificates, each group independent of the
// others. Within a group the order is fixed: name what the year already holds, append the
// dependent rows, and append the vouchers last. A voucher is identified by TOper and NumRec
// together.
void EscribirTesoreria(BaseDatos& db, ResultadoImportacion& r) {
    const QString nuevoCtaCte = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM main.FonCabeza e WHERE e.TOper = %1.TOper AND e.NumRec = "
        "%1.NumRec)");
    const QString nuevoContado = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM main.FonContado e WHERE e.TOper = %1.TOper AND e.NumRec = "
        "%1.NumRec)");
    const bool finan = HayTabla(db, QStringLiteral("FonFinan"));

    // Current-account receipts. The allocations of a new receipt go in before the receipt, while
    // "new" still means absent from the year.
    if (HayTabla(db, QStringLiteral("FonCabeza"))) {
        VouchersExistentes(db, QStringLiteral("FonCabeza"),
                           QStringLiteral("e.Asiento IS NOT p.Asiento"), r);
        // FonFinan serves both kinds of voucher, and ORIGEN tells them apart: 0 here and 1 for
        // cash vouchers. Without that test a receipt and a cash voucher with equal TOper and
        // NumRec would bring each other's rows. NumFin is left out, so the package's numbering is
        // not carried into the year.
        if (finan)
            Anexar(db, QStringLiteral("FonFinan"),
                   QStringLiteral("p.ORIGEN = 0 AND (p.TOper, p.NumRec) IN (SELECT TOper, NumRec "
                                  "FROM paquete.FonCabeza) AND ") +
                       nuevoCtaCte.arg(QStringLiteral("p")),
                   {QStringLiteral("NumFin")});
        Anexar(db, QStringLiteral("FonCabeza"), nuevoCtaCte.arg(QStringLiteral("p")));
    }

    // Cash vouchers: the year holds one under another entry when one of its lines is posted by
    // an entry that none of the package's lines of that voucher names.
    if (HayTabla(db, QStringLiteral("FonContado")) && HayTabla(db, QStringLiteral("FonMovCon"))) {
        // If the package's lines of a voucher name entries 10 and 11, a line in the year posted by
        // 10 counts as the same voucher, while one posted by 12 puts it under another entry. Null
        // entries are excluded from the inner list because a single Null would keep NOT IN from
        // ever being true.
        VouchersExistentes(
            db, QStringLiteral("FonContado"),
            QStringLiteral("EXISTS (SELECT 1 FROM main.FonMovCon m WHERE m.TOper = p.TOper AND "
                           "m.NumRec = p.NumRec AND m.Asiento NOT IN (SELECT q.Asiento FROM "
                           "paquete.FonMovCon q WHERE q.TOper = p.TOper AND q.NumRec = p.NumRec "
                           "AND q.Asiento IS NOT NULL))"),
            r);
        // Shared by the lines and the allocations: the voucher's head must be in the package, so
        // rows without a head stay out, and the voucher must still be absent from the year. Both
        // appends therefore have to come before FonContado's own.
        const QString deVoucherNuevo = QStringLiteral(
                                           "(p.TOper, p.NumRec) IN (SELECT TOper, NumRec FROM "
                                           "paquete.FonContado) AND ") +
                                       nuevoContado.arg(QStringLiteral("p"));
        Anexar(db, QStringLiteral("FonMovCon"), deVoucherNuevo);
        if (finan)
            Anexar(db, QStringLiteral("FonFinan"),
                   QStringLiteral("p.ORIGEN = 1 AND ") + deVoucherNuevo,
                   {QStringLiteral("NumFin")});
        Anexar(db, QStringLiteral("FonContado"), nuevoContado.arg(QStringLiteral("p")));
    }

    // Withholding certificates: one already filed for the same entry is not filed twice.
    if (HayTabla(db, QStringLiteral("Reten_Archivo"))) {
        // IS treats two Nulls as equal, so a certificate without a number is also recognised as
        // already filed for its entry.
        const QString existe = QStringLiteral(
            "EXISTS (SELECT 1 FROM main.Reten_Archivo e WHERE e.NUMRET IS p.NUMRET AND e.ASIENTO "
            "IS p.ASIENTO)");
        {
            Consulta q = db.Preparar(
                QStringLiteral("SELECT p.NUMRET, p.ASIENTO FROM paquete.Reten_Archivo p WHERE %1 "
                               "ORDER BY p.rowid")
                    .arg(existe));
            while (q.Siguiente())
                r.yaExistentes << QStringLiteral("Certificado de retención Nº %1 (asiento %2)")
                                      .arg(q.Texto(0),
                                           Formato(q.Entero(1), QStringLiteral("0000000")));
        }
        // Certificates of entries that are not in the package are left out. The duplicates were
        // listed just above, before this insert could make the new certificates look like existing
        // ones.
        Anexar(db, QStringLiteral("Reten_Archivo"),
               QStringLiteral("p.ASIENTO IN (SELECT Asiento FROM paquete.AsiCabeza) AND NOT ") +
                   existe);
    }
}

}  // namespace

QStringList TablasRequeridasPaquete() {
    return {QStringLiteral("AsiCabeza"), QStringLiteral("AsiReng"), QStringLiteral("APLIC_ACTUAL"),
            QStringLiteral("APLIC_ACTUALPEND")};
}

// Returns an empty text when the file can be used, otherwise the full message for the user. A
// wrong password or a missing verifier gets its own sentence, because the remedy differs from that
// of a damaged or incomplete file.
QString ProblemaPaquete(const QString& ruta, const QString& clave) {
    const ArchivoVerificado v = AbrirArchivoVerificado(ruta, clave, TablasRequeridasPaquete());
    if (v.Valido()) return {};
    if (v.falla == FallaArchivo::ClaveDistinta || v.falla == FallaArchivo::SinVerificador)
        return QStringLiteral(
                   "Error: El archivo de la exportación no fue hecho con la contraseña "
                   "de la base de datos de esta instalación (%1). La importación ha "
                   "sido cancelada.")
            .arg(v.detalle);
    // What the engine said follows the sentence, apart, as the technical detail.
    return ConDetalleTecnico(QStringLiteral("Error: El archivo de la exportación no se puede "
                                            "usar: %1. La importación ha sido cancelada.")
                                 .arg(v.tecnico.isEmpty() ? v.detalle : v.motivo),
                             v.tecnico);
}

// Extracts into a temporary folder, verifies there and only then moves the database to `destino`.
// Failures of the extraction and stops are told in r.zip; everything else is told in r.problema,
// so a caller has to look at both before reading the file.
PaqueteDescomprimido DescomprimirPaquete(const QString& rutaZip, const QString& clave,
                                         const QString& claveBase, const QString& carpetaTemporal,
                                         const QString& destino, const ProgresoZip& progreso,
                                         const CanceladoZip& cancelado) {
    PaqueteDescomprimido r;
    BarrerTemporales(carpetaTemporal, kTemporalImportacion);
    CarpetaTemporal temporal(carpetaTemporal, kTemporalImportacion);
    if (!temporal.Valida()) {
        r.problema = temporal.Error() + u'\n' + kTextoNoSePudoRealizar + kOperacionImportacion;
        return r;
    }
    const QString miembro = kNombreBasePaquete + kExtensionBase;
    const QString extraido = temporal.Archivo(miembro);
    r.zip = ExtraerArchivo(rutaZip, miembro, extraido, clave, progreso, cancelado);
    if (!r.zip.Correcto()) return r;
    // A package is read only once it has proved itself. A stop during the check (which it
    // interrupts) is a stop, not a finding.
    r.problema = ProblemaPaquete(extraido, claveBase);
    // An interrupted check also returns a problem text, so the stop is tested before that text is
    // believed. `cancelado` may be empty, hence the first half of the condition.
    if (cancelado && cancelado()) {
        r.problema.clear();
        r.zip.resultado = ResultadoZip::Cancelado;
        return r;
    }
    if (!r.problema.isEmpty()) return r;
    QString error;
    // The database left by an earlier run is removed only at this point, after the new one has
    // passed; a package that fails or is stopped leaves it in place.
    BorrarArchivoBase(destino);
    // Renaming avoids copying the data but can fail, for instance between two volumes; copying is
    // then tried, and only the failure of both becomes a problem.
    if (!RenombrarArchivo(extraido, destino, &error) && !CopiarArchivo(extraido, destino))
        r.problema = QStringLiteral(
                         "Error: No se pudo copiar el archivo de la exportación a %1: "
                         "%2.\n")
                         .arg(QDir::toNativeSeparators(destino), error) +
                     kTextoNoSePudoRealizar + kOperacionImportacion;
    return r;
}

// Fills the work table for the preview report and returns the number of entries. Numbers are
// padded as they are printed: BComp 3 becomes 0003 and NComp 125 becomes 00000125. The year itself
// is not written.
long long LlenarVistaPreviaImportacion(BaseDatos& db, const QString& rutaPaquete) {
    AdjuntoPaquete adjunto(db, rutaPaquete, true);
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, kInforme, kColumnasVista);
    const long long n = db.Ejecutar(QStringLiteral(
        "INSERT INTO temporal.Informe (fecha, asiento, detalle, tComp, lComp, bComp, nComp) "
        "SELECT strftime('%d/%m/%Y', Fecha), coalesce(Asiento, -1), coalesce(Detalle, ''), "
        "coalesce(TComp, ''), coalesce(LComp, ''), printf('%04d', coalesce(BComp, 0)), "
        "printf('%08d', coalesce(NComp, 0)) FROM paquete.AsiCabeza ORDER BY Asiento"));
    t.Confirmar();
    return n;
}

ControlFechasPaquete ControlarFechasPaquete(BaseDatos& db, const QString& rutaPaquete,
                                            const QDate& inicio, const QDate& fin) {
    ControlFechasPaquete r;
    AdjuntoPaquete adjunto(db, rutaPaquete, true);
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, kInforme, kColumnasRechazos);
    r.asientos = db.Valor(QStringLiteral("SELECT count(*) FROM paquete.AsiCabeza")).toLongLong();
    // Both limits belong to the year: an entry dated exactly on `inicio` or `fin` passes. A limit
    // bound as Null switches off its side of the test. The rows inserted are the rejected entries,
    // so the statement's count is the number of rejections, and zero leaves an empty work table.
    r.rechazados = db.Ejecutar(
        QStringLiteral("INSERT INTO temporal.Informe (Comprob, Carga1) SELECT CAST(Asiento AS "
                       "TEXT), strftime('%d/%m/%Y', Fecha) FROM paquete.AsiCabeza WHERE (?1 IS NOT "
                       "NULL AND Fecha < ?1) OR (?2 IS NOT NULL AND Fecha > ?2) ORDER BY rowid"),
        {FechaSql(inicio), FechaSql(fin)});
    t.Confirmar();
    return r;
}

// Checks and writes inside the same retried write, so that the answer to "is this number free?"
// still holds when the entries go in. The three refusals return before the first insert and tell
// their reason in `estado`, with the account or the entries concerned. The package is attached
// once, outside the block that may be repeated.
ResultadoImportacion ImportarPaquete(BaseDatos& db, const QString& rutaPaquete) {
    using Estado = ResultadoImportacion::Estado;
    ResultadoImportacion r;
    AdjuntoPaquete adjunto(db, rutaPaquete, true);
    ReglaReintento regla(std::chrono::seconds(1));
    const ResultadoEscritura hecho = EscribirConReintento(
        db,
        [&] {
            // A repeated attempt must not inherit the lists or counters of the one before, which
            // would name vouchers twice.
            r = ResultadoImportacion();
            // Every line's account in the chart; the first missing one in the package's order.
            const QVariant falta = db.Valor(QStringLiteral(
                "SELECT coalesce(r.Cuenta, '') FROM paquete.AsiReng r WHERE NOT EXISTS (SELECT 1 "
                "FROM main.PlanCuentas c WHERE c.Numero = r.Cuenta) ORDER BY r.rowid LIMIT 1"));
            // Any row found means a refusal. A line without an account matches nothing in the
            // chart, so it is refused too, with an empty code in `cuenta`.
            if (falta.isValid()) {
                r.estado = Estado::CuentaInexistente;
                r.cuenta = falta.toString();
                return false;
            }
            if (!MismaDefinicion(db)) {
                r.estado = Estado::DefinicionDistinta;
                return false;
            }
            {
                Consulta q = db.Preparar(QStringLiteral(
                    "SELECT p.Asiento, c.Carga, p.Carga FROM paquete.AsiCabeza p JOIN "
                    "main.AsiCabeza c ON c.Asiento = p.Asiento ORDER BY p.rowid"));
                // All the entries in use are gathered, not just the first, with the load dates of
                // both sides, so that EscribirAsientosEnUso can list them together.
                while (q.Siguiente())
                    r.enUso.push_back(
                        {q.Entero(0), FechaDeSql(q.Texto(1)), FechaDeSql(q.Texto(2))});
            }
            if (!r.enUso.empty()) {
                r.estado = Estado::AsientosEnUso;
                return false;
            }
            EscribirAsientos(db, r);
            EscribirSaldosPendientes(db);
            EscribirAplicaciones(db);
            EscribirTesoreria(db, r);
            r.estado = Estado::Importado;
            return true;
        },
        &regla);
    if (hecho == ResultadoEscritura::Cancelada) {
        // After a cancelled write nothing gathered by the attempts applies, so the caller receives
        // only the state.
        r = ResultadoImportacion();
        r.estado = Estado::Cancelado;
    }
    return r;
}

// Puts the refused entries into the work table in the rejections layout: the number with eight
// digits (1234 as 00001234), then the year's load date and the package's. A missing date leaves
// its column without text.
void EscribirAsientosEnUso(BaseDatos& db, const std::vector<AsientoEnUso>& enUso) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, kInforme, kColumnasRechazos);
    SentenciaPreparada fila(
        db,
        QStringLiteral("INSERT INTO temporal.Informe (Comprob, Carga1, Carga2) VALUES (?, ?, ?)"));
    for (const AsientoEnUso& a : enUso)
        fila.Ejecutar({Formato(a.asiento, QStringLiteral("00000000")),
                       a.cargaEjercicio.isValid() ? FormatoFecha(a.cargaEjercicio) : QString(),
                       a.cargaPaquete.isValid() ? FormatoFecha(a.cargaPaquete) : QString()});
    t.Confirmar();
}

// Builds the closing message from the result. Each paragraph appears only when its list has names,
// and vouchers held under another entry come first because those were left out of the import,
// while the others are already in the year.
QString MensajeImportacionFinalizada(const ResultadoImportacion& r) {
    QString texto = kTextoImportacionFinalizada;
    if (!r.enOtroAsiento.isEmpty())
        texto += QStringLiteral(
                     "\n\nNo se importaron estos comprobantes de tesorería porque el "
                     "ejercicio ya los tiene con otro asiento:\n") +
                 ListaAcotada(r.enOtroAsiento);
    if (!r.yaExistentes.isEmpty())
        texto += QStringLiteral(
                     "\n\nEstos comprobantes ya estaban en el ejercicio y no se "
                     "agregaron otra vez:\n") +
                 ListaAcotada(r.yaExistentes);
    return texto;
}
