/*
 * Reads and writes the five currency names in the row of Monedas with the lowest rowid, so both
 * functions work on the same row even if the table holds more.
 */
#include "monedas.h"

#include "basedatos.h"

std::optional<NombresMonedas> LeerMonedas(BaseDatos& db) {
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT Moneda1, Moneda2, Moneda3, Moneda4, Moneda5 FROM Monedas ORDER BY rowid LIMIT 1"));
    if (!q.Siguiente()) return std::nullopt;
    NombresMonedas n;
    for (int i = 0; i < 5; ++i) n[static_cast<size_t>(i)] = q.Texto(i);
    return n;
}

void GrabarMonedas(BaseDatos& db, const NombresMonedas& n) {
    const Parametros valores{n[0], n[1], n[2], n[3], n[4]};
    Transaccion t(db);
    const int filas = db.Ejecutar(
        QStringLiteral("UPDATE Monedas SET Moneda1 = ?, Moneda2 = ?, Moneda3 = ?, Moneda4 = ?, "
                       "Moneda5 = ? WHERE rowid = (SELECT MIN(rowid) FROM Monedas)"),
        valores);
    // In an empty table MIN(rowid) is Null and the update matches nothing, so the row is inserted
    // within the same transaction.
    if (filas == 0)
        db.Ejecutar(QStringLiteral("INSERT INTO Monedas (Moneda1, Moneda2, Moneda3, Moneda4, "
                                   "Moneda5) VALUES (?, ?, ?, ?, ?)"),
                    valores);
    t.Confirmar();
}
