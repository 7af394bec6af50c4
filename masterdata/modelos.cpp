/*
 * Stores an entry template as one row per account, with DH telling the side, and reads it back
 * into two lists. Row order carries the line order: GrabarModelo inserts in the order given and
 * LeerModelo sorts by rowid.
 */
#include "modelos.h"

#include "basedatos.h"

bool ExisteModelo(BaseDatos& db, const QString& codigo) {
    return db.Valor(QStringLiteral("SELECT 1 FROM Modelos WHERE Codigo = ? LIMIT 1"), {codigo})
        .isValid();
}

Modelo LeerModelo(BaseDatos& db, const QString& codigo) {
    Modelo m;
    // The LEFT JOIN keeps lines whose account is not in the chart, with an empty name.
    Consulta q = db.Preparar(
        QStringLiteral("SELECT m.Cuenta, m.DH, p.Nombre FROM Modelos m LEFT JOIN PlanCuentas p "
                       "ON p.Numero = m.Cuenta WHERE m.Codigo = ? ORDER BY m.rowid"),
        {codigo});
    while (q.Siguiente()) {
        LineaModelo l{q.Texto(0), q.Texto(2)};
        // A row whose DH is neither 0 nor 1 is left out.
        if (q.Entero(1) == 1)
            m.haber.push_back(l);
        else if (q.Entero(1) == 0)
            m.debe.push_back(l);
    }
    return m;
}

void GrabarModelo(BaseDatos& db, const QString& codigo, const QStringList& debe,
                  const QStringList& haber) {
    Transaccion t(db);
    db.Ejecutar(QStringLiteral("DELETE FROM Modelos WHERE Codigo = ?"), {codigo});
    const QString insertar =
        QStringLiteral("INSERT INTO Modelos (Codigo, Cuenta, DH) VALUES (?, ?, ?)");
    for (int dh = 0; dh < 2; ++dh) {
        for (const QString& cuenta : dh == 0 ? debe : haber) {
            // Blank entries are skipped, so two lists without accounts leave the code with no
            // rows.
            const QString c = cuenta.trimmed();
            if (!c.isEmpty()) db.Ejecutar(insertar, {codigo, c, dh});
        }
    }
    t.Confirmar();
}

void BorrarModelo(BaseDatos& db, const QString& codigo) {
    db.Ejecutar(QStringLiteral("DELETE FROM Modelos WHERE Codigo = ?"), {codigo});
}
