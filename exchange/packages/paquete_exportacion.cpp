/*
 * Builds an export package: a separate, keyed database file with chosen accounting entries of the
 * year and the rows that belong to them. CrearSeleccionAsientos and CargarSeleccionAsientos
 * prepare the list on which single entries can be marked; CrearBasePaquete makes the empty file,
 * LlenarPaquete attaches it as `paquete` and fills it, and RegistrarExportacion logs the run in
 * the year. Rows are copied inside the engine by INSERT ... SELECT from `main`. The entry headers
 * have to go first, because the later copies are filtered, directly or through another copied
 * table, by what `paquete.AsiCabeza` already holds.
 */
#include "paquete_exportacion.h"

#include <QStringList>

#include <array>
#include <chrono>
#include <vector>

#include "adjunto_paquete.h"
#include "archivos.h"
#include "basedatos.h"
#include "defcomp.h"
#include "reintento.h"

namespace {

const QString kPrefijoCaption = QStringLiteral("Exportando");

// Either callback may be unset. An empty caption or a negative progress leaves that part of the
// display as it is, so one call can change just the text (-1) or just the bar ({}).
void Avisar(const AvisosExportacion& a, const QString& caption, int progreso) {
    if (a.caption && !caption.isEmpty()) a.caption(caption);
    if (a.progreso && progreso >= 0) a.progreso(progreso);
}

// The entries of the package, as a condition on a column of another table.
const QString kAsientosPaquete = QStringLiteral("(SELECT Asiento FROM paquete.AsiCabeza)");

QStringList TablasPaquete() {
    QStringList t;
    for (const char* n : kTablasPaqueteAsientos) t << QString::fromLatin1(n);
    for (const char* n : kTablasPaqueteTesoreria) t << QString::fromLatin1(n);
    return t;
}

// How a voucher type names a treasury voucher: the table that holds it and its operation.
enum class ClaseTesoreria { CobroContado, PagoContado, Cobro, Pago, Transferencia, Ninguna };

// The first match wins, with the cash codes tested before the current-account ones, so a type that
// fits several codes still lands in a single class and its vouchers are looked up in one table
// only.
ClaseTesoreria Clasificar(const CodigosDefComp& c, const QString& tipo) {
    // The fields of CodigosDefComp follow kCamposDefComp: Cobro, PAGO, Trans, CobroCo, PagoCo.
    if (EsTipoDefComp(c[3], tipo)) return ClaseTesoreria::CobroContado;
    if (EsTipoDefComp(c[4], tipo)) return ClaseTesoreria::PagoContado;
    if (EsTipoDefComp(c[0], tipo)) return ClaseTesoreria::Cobro;
    if (EsTipoDefComp(c[1], tipo)) return ClaseTesoreria::Pago;
    if (EsTipoDefComp(c[2], tipo)) return ClaseTesoreria::Transferencia;
    return ClaseTesoreria::Ninguna;
}

// Placeholders for an IN list: 3 gives "?,?,?" and 0 gives an empty text, which is why callers
// skip a class that has no types.
QString Marcadores(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(u',');
}

}  // namespace

void CrearSeleccionAsientos(BaseDatos& db) {
    CrearTablaTrabajo(db, kTablaSeleccionExportacion,
                      QStringLiteral("marca TEXT, asiento INTEGER, fecha TEXT, tcomp TEXT, "
                                     "ncomp TEXT, detalle TEXT"));
}

// Refills the list from the year's entries, which also clears every mark. The date is stored as
// dd/mm/yyyy text, which does not sort by time, so the chronological order comes from the order of
// insertion.
void CargarSeleccionAsientos(BaseDatos& db) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.%1").arg(kTablaSeleccionExportacion));
    db.Ejecutar(QStringLiteral(
                    "INSERT INTO temporal.%1 (marca, asiento, fecha, tcomp, ncomp, detalle) "
                    "SELECT '', Asiento, strftime('%d/%m/%Y', Fecha), TComp, CAST(NComp AS TEXT), "
                    "substr(Detalle, 1, 50) FROM main.AsiCabeza ORDER BY Fecha, Asiento")
                    .arg(kTablaSeleccionExportacion));
    t.Confirmar();
}

// Each attempt starts from a deleted file, so a retry never meets tables left by the one before.
bool CrearBasePaquete(BaseDatos& db, const QString& ruta, const QString& clave) {
    ReglaReintento regla(std::chrono::seconds(1));
    return regla.Ejecutar([&] {
        // The package's tables are made from the company tables' own definitions, so that each
        // has exactly their columns, types and comparisons.
        QStringList definiciones;
        for (const QString& t : TablasPaquete()) {
            const QVariant sql = db.Valor(QStringLiteral("SELECT sql FROM main.sqlite_master "
                                                         "WHERE type = 'table' AND name = ? "
                                                         "COLLATE NOCASE"),
                                          {t});
            // A table the company lacks is left out of the package too; ExportarTesoreria
            // therefore asks whether a treasury table exists before it fills it.
            if (sql.isValid() && !sql.isNull()) definiciones << sql.toString();
        }
        BorrarArchivoBase(ruta);
        try {
            auto paquete = BaseDatos::Crear(ruta, clave);
            Transaccion t(*paquete);
            for (const QString& d : definiciones) paquete->EjecutarScript(d);
            // Indexes have their own rows in sqlite_master and do not come with the table
            // definitions, so this one is made by hand. It keeps an entry number from appearing
            // twice, which the joins on AsiCabeza in ExportarTesoreria count on.
            paquete->Ejecutar(QStringLiteral(
                "CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKey ON AsiCabeza (Asiento)"));
            t.Confirmar();
        } catch (...) {
            // `t` and `paquete` are already out of scope here, so the half-made file is removed
            // after they are gone. The rethrow leaves the decision to retry with the rule.
            BorrarArchivoBase(ruta);
            throw;
        }
    });
}

// Needs the package attached as `paquete` with its tables made, and opens no transaction of its
// own: LlenarPaquete supplies both. Progress runs from 0 to 70 here and ExportarTesoreria carries
// it on to 100.
void ExportarAsientos(BaseDatos& db, const SeleccionExportacion& s,
                      const AvisosExportacion& avisos) {
    Avisar(avisos, kPrefijoCaption + QStringLiteral("..."), 0);
    Avisar(avisos, kPrefijoCaption + QStringLiteral(" Asientos..."), -1);
    // Conditions and values must grow in step, since the placeholders are positional. With only a
    // start date and entries 10 to 20 the filter is "Fecha >= ? AND Asiento BETWEEN ? AND ?" with
    // the date, 10 and 20.
    QStringList condicion;
    Parametros valores;
    if (s.fechaD.isValid()) {
        condicion << QStringLiteral("Fecha >= ?");
        valores.push_back(FechaSql(s.fechaD));
    }
    if (s.fechaH.isValid()) {
        condicion << QStringLiteral("Fecha <= ?");
        valores.push_back(FechaSql(s.fechaH));
    }
    // Marked entries replace the number range, but the dates above still narrow them. One of the
    // two branches always adds a condition, so the WHERE is never left empty.
    if (s.individual) {
        condicion << QStringLiteral(
                         "Asiento IN (SELECT asiento FROM temporal.%1 WHERE marca = 'X')")
                         .arg(kTablaSeleccionExportacion);
    } else {
        condicion << QStringLiteral("Asiento BETWEEN ? AND ?");
        valores.push_back(s.asientoD);
        valores.push_back(s.asientoH);
    }
    // SELECT * matches columns by position; that holds because CrearBasePaquete made the table
    // from the company's own definition.
    db.Ejecutar(
        QStringLiteral("INSERT INTO paquete.AsiCabeza SELECT * FROM main.AsiCabeza WHERE ") +
            condicion.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY Asiento"),
        valores);
    Avisar(avisos, {}, 20);
    db.Ejecutar(QStringLiteral("INSERT INTO paquete.AsiReng SELECT r.* FROM main.AsiReng r WHERE "
                               "r.Asiento IN %1 ORDER BY r.Asiento, r.rowid")
                    .arg(kAsientosPaquete));
    Avisar(avisos, {}, 50);
    db.Ejecutar(QStringLiteral("INSERT INTO paquete.Ocasionales SELECT o.* FROM main.Ocasionales "
                               "o WHERE o.Asiento IN %1 ORDER BY o.rowid")
                    .arg(kAsientosPaquete));

    Avisar(avisos, kPrefijoCaption + QStringLiteral(" Aplicaciones..."), 60);
    // An application is taken when either of its two entries is in the package, so the other one
    // may be absent from it. The pending applications below go by the applying entry alone.
    db.Ejecutar(QStringLiteral("INSERT INTO paquete.APLIC_ACTUAL SELECT a.* FROM main.APLIC_ACTUAL "
                               "a WHERE a.APLICANTE IN %1 OR a.APLICADO IN %1 ORDER BY a.rowid")
                    .arg(kAsientosPaquete));
    db.Ejecutar(QStringLiteral("INSERT INTO paquete.APLIC_ACTUALPEND SELECT a.* FROM "
                               "main.APLIC_ACTUALPEND a WHERE a.APLICANTE IN %1 ORDER BY a.rowid")
                    .arg(kAsientosPaquete));
    // Must follow the copy of APLIC_ACTUALPEND, which it reads: the balances taken are those the
    // copied applications point to, matched by entry and fiscal year together.
    db.Ejecutar(QStringLiteral(
        "INSERT INTO paquete.SaldosPend SELECT s.* FROM main.SaldosPend s WHERE (s.Asiento, "
        "s.Ejercicio) IN (SELECT APLICADO, EJERCICIO FROM paquete.APLIC_ACTUALPEND) ORDER BY "
        "s.rowid"));
    db.Ejecutar(QStringLiteral("INSERT INTO paquete.Reten_Archivo SELECT r.* FROM "
                               "main.Reten_Archivo r WHERE r.ASIENTO IN %1 ORDER BY r.rowid")
                    .arg(kAsientosPaquete));
    Avisar(avisos, {}, 70);
}

// Runs after ExportarAsientos in the same transaction, as the exported headers decide which
// vouchers go along.
void ExportarTesoreria(BaseDatos& db, const AvisosExportacion& avisos) {
    auto enPaquete = [&](const char* t) {
        return db.ExisteTabla(QString::fromLatin1(t), kEsquemaPaquete);
    };
    const long long asientos =
        db.Valor(QStringLiteral("SELECT count(*) FROM paquete.AsiCabeza")).toLongLong();
    if (asientos == 0) {
        // A package without entries carries neither the definitions nor treasury tables.
        for (const char* t : kTablasPaqueteTesoreria)
            if (enPaquete(t))
                db.Ejecutar(QStringLiteral("DROP TABLE paquete.%1").arg(QString::fromLatin1(t)));
        Avisar(avisos, {}, 100);
        return;
    }
    Avisar(avisos, kPrefijoCaption + QStringLiteral(" Tesorería..."), 75);
    if (enPaquete("DefComp"))
        db.Ejecutar(QStringLiteral("INSERT INTO paquete.DefComp SELECT * FROM main.DefComp"));

    // The voucher types of the exported entries, each judged once by the DefComp rule.
    CodigosDefComp codigos{};
    if (auto leidos = LeerDefComp(db)) codigos = *leidos;
    // Indexed by the enum's value, so the order of ClaseTesoreria matters; Ninguna would be index
    // 5, past the end, and is filtered out before the array is touched.
    std::array<QVariantList, 5> tipos;  // by ClaseTesoreria
    {
        Consulta q =
            db.Preparar(QStringLiteral("SELECT DISTINCT TComp FROM paquete.AsiCabeza "
                                       "WHERE TComp IS NOT NULL"));
        while (q.Siguiente()) {
            const ClaseTesoreria c = Clasificar(codigos, q.Texto(0));
            if (c != ClaseTesoreria::Ninguna) tipos[static_cast<size_t>(c)] << q.Texto(0);
        }
    }
    // The operation comes first and the types after it, in the order in which the queries place
    // "TOper = ?" and the IN list.
    auto conTipos = [&](ClaseTesoreria c, int operacion) {
        Parametros v{operacion};
        for (const QVariant& t : tipos[static_cast<size_t>(c)]) v.push_back(t);
        return v;
    };
    const auto marcas = [&](ClaseTesoreria c) {
        return Marcadores(static_cast<int>(tipos[static_cast<size_t>(c)].size()));
    };

    // Current-account receipts: the receipt of the entry itself.
    if (enPaquete("FonCabeza") && db.ExisteTabla(QStringLiteral("FonCabeza"))) {
        const std::pair<ClaseTesoreria, int> clases[] = {{ClaseTesoreria::Cobro, 0},
                                                         {ClaseTesoreria::Pago, 1},
                                                         {ClaseTesoreria::Transferencia, 2}};
        for (const auto& [clase, operacion] : clases) {
            if (tipos[static_cast<size_t>(clase)].isEmpty()) continue;
            // An entry number is unique in the package, so the join cannot copy a receipt twice.
            db.Ejecutar(QStringLiteral("INSERT INTO paquete.FonCabeza SELECT f.* FROM "
                                       "main.FonCabeza f JOIN paquete.AsiCabeza a ON a.Asiento "
                                       "= f.Asiento WHERE f.TOper = ? AND a.TComp IN (%1) ORDER "
                                       "BY f.rowid")
                            .arg(marcas(clase)),
                        conTipos(clase, operacion));
        }
    }
    Avisar(avisos, {}, 85);

    // Cash vouchers: those with a line posted by an exported entry, with all their lines.
    if (enPaquete("FonContado") && db.ExisteTabla(QStringLiteral("FonContado")) &&
        db.ExisteTabla(QStringLiteral("FonMovCon"))) {
        const std::pair<ClaseTesoreria, int> clases[] = {{ClaseTesoreria::CobroContado, 0},
                                                         {ClaseTesoreria::PagoContado, 1}};
        for (const auto& [clase, operacion] : clases) {
            if (tipos[static_cast<size_t>(clase)].isEmpty()) continue;
            // The operation is bound twice, once for the voucher and once for its lines, and
            // conTipos already begins with it. For PagoContado with types A and B the values are
            // 1, 1, A, B.
            Parametros v{operacion};
            for (const QVariant& p : conTipos(clase, operacion)) v.push_back(p);
            db.Ejecutar(QStringLiteral("INSERT INTO paquete.FonContado SELECT c.* FROM "
                                       "main.FonContado c WHERE c.TOper = ? AND c.NumRec IN "
                                       "(SELECT m.NumRec FROM main.FonMovCon m JOIN "
                                       "paquete.AsiCabeza a ON a.Asiento = m.Asiento WHERE "
                                       "m.TOper = ? AND a.TComp IN (%1)) ORDER BY c.rowid")
                            .arg(marcas(clase)),
                        v);
        }
        // Goes by voucher and not by entry, so lines posted by entries outside the package come
        // along and each voucher stays whole.
        if (enPaquete("FonMovCon"))
            db.Ejecutar(QStringLiteral(
                "INSERT INTO paquete.FonMovCon SELECT m.* FROM main.FonMovCon m WHERE (m.TOper, "
                "m.NumRec) IN (SELECT TOper, NumRec FROM paquete.FonContado) ORDER BY m.rowid"));
    }
    Avisar(avisos, {}, 95);

    // The allocations of those vouchers.
    if (enPaquete("FonFinan") && db.ExisteTabla(QStringLiteral("FonFinan"))) {
        // Receipts and cash vouchers are both keyed by TOper and NumRec, so the same pair can
        // occur in both tables; ORIGEN tells whose allocation it is, 0 for FonCabeza and 1 for
        // FonContado.
        QStringList de;
        if (enPaquete("FonCabeza"))
            de << QStringLiteral(
                "(f.ORIGEN = 0 AND (f.TOper, f.NumRec) IN (SELECT TOper, NumRec "
                "FROM paquete.FonCabeza))");
        if (enPaquete("FonContado"))
            de << QStringLiteral(
                "(f.ORIGEN = 1 AND (f.TOper, f.NumRec) IN (SELECT TOper, NumRec "
                "FROM paquete.FonContado))");
        if (!de.isEmpty())
            db.Ejecutar(QStringLiteral("INSERT INTO paquete.FonFinan SELECT f.* FROM main.FonFinan "
                                       "f WHERE ") +
                        de.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY f.rowid"));
    }
    Avisar(avisos, {}, 100);
}

// A retry repeats the whole body, attaching included, and the progress starts again from 0.
bool LlenarPaquete(BaseDatos& db, const QString& ruta, const SeleccionExportacion& seleccion,
                   const AvisosExportacion& avisos, long long* asientos) {
    ReglaReintento regla;
    return regla.Ejecutar([&] {
        // Declared before the transaction so that it is destroyed after it: SQLite refuses to
        // detach a database while a transaction is open.
        AdjuntoPaquete adjunto(db, ruta, false);
        // One read of the year: the package holds one consistent state of it. Only the package
        // is written.
        Transaccion t(db, TipoTransaccion::Trabajo);
        ExportarAsientos(db, seleccion, avisos);
        ExportarTesoreria(db, avisos);
        // Counted before the commit, so the caller should use the number only when the run has
        // succeeded; a null pointer skips the count.
        if (asientos)
            *asientos =
                db.Valor(QStringLiteral("SELECT count(*) FROM paquete.AsiCabeza")).toLongLong();
        t.Confirmar();
    });
}

// True only when the row was committed. The number range is stored for an individual selection as
// well, and nothing in the row tells which entries were marked.
bool RegistrarExportacion(BaseDatos& db, const QDate& proceso, const SeleccionExportacion& s,
                          const QString& observaciones) {
    return EscribirConReintento(db, [&] {
        db.Ejecutar(QStringLiteral("INSERT INTO EXPORTACIONES (PROCESO, FECHAD, FECHAH, ASIENTOD, "
                                   "ASIENTOH, OBS) VALUES (?, ?, ?, ?, ?, ?)"),
                    {FechaSql(proceso), FechaSql(s.fechaD), FechaSql(s.fechaH), s.asientoD,
                     s.asientoH, observaciones});
        return true;
    }) == ResultadoEscritura::Confirmada;
}
