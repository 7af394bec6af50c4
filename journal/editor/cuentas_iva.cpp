/*
 * Turns a book's letter into a table and a fixed column list, then reads those columns from one
 * set-up row into a list in the same order.
 */
#include "cuentas_iva.h"

#include "basedatos.h"

const QStringList& CuentasIvaVentas() {
    static const QStringList c{"PerVentas",  "DebFiscal1", "DebFiscal2", "DebFiscal3",
                               "DebFiscal4", "DebFiscal5", "DebFiscal6", "NotaCred1",
                               "NotaCred2",  "NotaCred3",  "NotaCred4",  "NotaCred5",
                               "RetNoInsc",  "Reten1",     "Reten2",     "DevReten"};
    return c;
}

const QStringList& CuentasIvaCompras() {
    static const QStringList c{"CredFiscal1", "CredFiscal2", "CredFiscal3", "CredFiscal4",
                               "CredFiscal5", "NotaCred1",   "NotaCred2",   "NotaCred3",
                               "NotaCred4",   "NotaCred5",   "PerCompras"};
    return c;
}

// The names are pasted into the SQL text because identifiers cannot be bound, so pass only fixed
// names and at least one column.
std::optional<QStringList> LeerCuentasIva(BaseDatos& db, const QString& tabla,
                                          const QStringList& columnas) {
    if (!db.ExisteTabla(tabla)) return std::nullopt;
    // If there are several rows, the lowest rowid wins.
    Consulta q = db.Preparar(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1")
                                 .arg(columnas.join(QStringLiteral(", ")), tabla));
    if (!q.Siguiente()) return std::nullopt;
    QStringList cuentas;
    // Blank fields are kept, so entry i still belongs to column i.
    for (int i = 0; i < columnas.size(); ++i) cuentas << q.Texto(i).trimmed();
    return cuentas;
}

std::optional<QStringList> LeerCuentasIvaLibro(BaseDatos& db, const QString& subdiario) {
    if (subdiario == u"V")
        return LeerCuentasIva(db, QStringLiteral("DatosIvaVentas"), CuentasIvaVentas());
    if (subdiario == u"C")
        return LeerCuentasIva(db, QStringLiteral("DatosIvaCompras"), CuentasIvaCompras());
    // The match is exact: "v" or "V " ends here, and ControlarIvaIngresosBrutos then accepts the
    // entry without comparing accounts.
    return std::nullopt;
}
