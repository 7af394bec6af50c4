/*
 * Finds the exchange rate that applies on a date and maintains the table of rates.
 * CotizacionHallada does the search; the two CotizacionDelDia forms turn its empty result into 1,
 * and the one without a database adds the retry rule over gDbEjercicio. The remaining functions
 * serve row editing, identify rows by rowid and leave errors to the caller.
 */
#include "cotizaciones.h"

#include "basedatos.h"
#include "globales.h"
#include "reintento.h"

double CotizacionDelDia(BaseDatos& db, int moneda, const QDate& fecha) {
    return CotizacionHallada(db, moneda, fecha).value_or(1);
}

std::optional<double> CotizacionHallada(BaseDatos& db, int moneda, const QDate& fecha) {
    // The number becomes part of the column name in the query, so its range is checked before the
    // text is built.
    if (moneda < 1 || moneda > 5 || !fecha.isValid()) return std::nullopt;
    // The latest dated row on or before the date; rows without a date never count.
    Consulta q = db.Preparar(QStringLiteral("SELECT Moneda%1 FROM Cotizaciones WHERE Fecha <= ? "
                                            "AND Fecha GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-"
                                            "[0-9][0-9]' ORDER BY Fecha DESC LIMIT 1")
                                 .arg(moneda),
                             {FechaSql(fecha)});
    // Dates stored as yyyy-mm-dd sort as text. With rows for 2024-03-01 and 2024-03-08, asking for
    // 2024-03-05 takes the first. If that row's rate is empty the search does not go further back.
    if (!q.Siguiente() || q.EsNulo(0)) return std::nullopt;
    const double tasa = q.Real(0);
    if (tasa == 0) return std::nullopt;
    return tasa;
}

double CotizacionDelDia(int moneda, const QDate& fecha) {
    double r = 1;
    if (!gDbEjercicio) return r;
    // The result is reassigned on a new attempt; a cancelled retry gives the neutral rate.
    if (!ConReintento([&] { r = CotizacionDelDia(*gDbEjercicio, moneda, fecha); })) return 1;
    return r;
}

namespace {

Parametros ValoresFila(const FilaCotizacion& f) {
    // The date and then the five rates, the order of the placeholders in both the INSERT and the
    // UPDATE.
    Parametros p{FechaSql(f.fecha)};
    for (const auto& t : f.tasas) p.emplace_back(t ? QVariant(*t) : QVariant());
    return p;
}

}  // namespace

int BorrarCotizacionesSinFecha(BaseDatos& db) {
    std::vector<long long> sinFecha;
    {
        // The ids are gathered first, and the query ends with this block, so no read is open on
        // the table while its rows are deleted.
        Consulta q = db.Preparar(QStringLiteral("SELECT rowid, Fecha FROM Cotizaciones"));
        while (q.Siguiente())
            if (!FechaDeSql(q.Texto(1)).isValid()) sinFecha.push_back(q.Entero(0));
    }
    // One transaction: the rows go together or not at all.
    Transaccion t(db);
    for (long long id : sinFecha)
        db.Ejecutar(QStringLiteral("DELETE FROM Cotizaciones WHERE rowid = ?"), {id});
    t.Confirmar();
    return static_cast<int>(sinFecha.size());
}

std::vector<FilaCotizacion> LeerCotizaciones(BaseDatos& db) {
    std::vector<FilaCotizacion> filas;
    Consulta q = db.Preparar(
        QStringLiteral("SELECT rowid, Fecha, Moneda1, Moneda2, Moneda3, Moneda4, Moneda5 FROM "
                       "Cotizaciones ORDER BY Fecha, rowid"));
    while (q.Siguiente()) {
        FilaCotizacion f;
        f.id = q.Entero(0);
        f.fecha = FechaDeSql(q.Texto(1));
        // A field holding only blanks counts as empty, which keeps it apart from a rate of 0.
        for (int i = 0; i < 5; ++i)
            if (!q.EsNulo(2 + i) && !q.Texto(2 + i).trimmed().isEmpty())
                f.tasas[static_cast<size_t>(i)] = q.Real(2 + i);
        filas.push_back(f);
    }
    return filas;
}

bool ExisteCotizacion(BaseDatos& db, const QDate& fecha, long long excepto) {
    // Leaving out the row's own id lets an edited row keep its date. The default 0 fits a new row,
    // since SQLite's automatic rowids start at 1.
    return db
        .Valor(QStringLiteral("SELECT 1 FROM Cotizaciones WHERE Fecha = ? AND rowid <> ?"),
               {FechaSql(fecha), excepto})
        .isValid();
}

long long AgregarCotizacion(BaseDatos& db, const FilaCotizacion& fila) {
    db.Ejecutar(QStringLiteral("INSERT INTO Cotizaciones (Fecha, Moneda1, Moneda2, Moneda3, "
                               "Moneda4, Moneda5) VALUES (?, ?, ?, ?, ?, ?)"),
                ValoresFila(fila));
    return db.UltimoId();
}

bool ActualizarCotizacion(BaseDatos& db, const FilaCotizacion& fila) {
    Parametros p = ValoresFila(fila);
    // The id goes last, for the WHERE clause.
    p.emplace_back(fila.id);
    return db.Ejecutar(QStringLiteral("UPDATE Cotizaciones SET Fecha = ?, Moneda1 = ?, Moneda2 = "
                                      "?, Moneda3 = ?, Moneda4 = ?, Moneda5 = ? WHERE rowid = ?"),
                       p) > 0;
}

void BorrarCotizacion(BaseDatos& db, long long id) {
    db.Ejecutar(QStringLiteral("DELETE FROM Cotizaciones WHERE rowid = ?"), {id});
}
