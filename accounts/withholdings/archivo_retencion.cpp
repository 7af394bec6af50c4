/*
 * Numbers and files withholdings in Reten_Archivo, and answers whether a supplier is subject to
 * them and which number an entry received. Filing reads the counter, checks its range, retires the
 * supplier's earlier rows, inserts the new one and advances the counter, all on the caller's
 * transaction.
 */
#include "archivo_retencion.h"

#include "basedatos.h"
#include "formato.h"
#include "numeracion.h"

bool ProveedorUsaRetenciones(BaseDatos& db, const QString& cuenta) {
    const QString c = cuenta.trimmed();
    if (c.isEmpty()) return false;
    return db
        .Valor(QStringLiteral("SELECT 1 FROM Proveedores WHERE trim(Numero) = ? AND "
                              "trim(COALESCE(CODRET, '')) <> ''"),
               {c})
        .isValid();
}

long long ProximaRetencion(BaseDatos& db) {
    return ProximoNumero(db, Contador::Retencion);
}

std::optional<long long> ArchivarRetencion(BaseDatos& db, const RetencionPago& r,
                                           long long* fuera) {
    const long long numero = ProximaRetencion(db);
    // Checked before the first write, so a refusal leaves nothing to undo.
    if (!NumeroEnRango(Contador::Retencion, numero)) {
        if (fuera) *fuera = numero;
        return std::nullopt;
    }
    // Must run before the insert, or the new row would be marked "S" as well.
    db.Ejecutar(QStringLiteral("UPDATE Reten_Archivo SET ANULADO = 'S' WHERE trim(PROV) = ?"),
                {r.proveedor.trimmed()});
    db.Ejecutar(
        QStringLiteral("INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE, "
                       "ANULADO) VALUES (?, ?, ?, ?, ?, 'N')"),
        {FechaSql(r.fecha), r.proveedor.trimmed(), numero, r.asiento, r.importe.Diezmilesimos()});
    // After filing number 57 the counter holds 58.
    FijarContador(db, Contador::Retencion, numero + 1);
    return numero;
}

long long NumeroRetencionDelAsiento(BaseDatos& db, long long asiento) {
    const QVariant v = db.Valor(
        QStringLiteral("SELECT NUMRET FROM Reten_Archivo WHERE ASIENTO = ? ORDER BY rowid LIMIT 1"),
        {asiento});
    // No row, a null and a blank text all give -1.
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty()) return -1;
    return v.toLongLong();
}
