/*
 * Builds the chart of accounts as a tree of two levels. A first query makes every summary account
 * (IMPUTABLE = 1) a root and indexes it by number; a second hangs each remaining account under the
 * root its Sumariza names. The order matters, since the second pass relies on a complete index.
 * Summary accounts are not nested in one another.
 */
#include "arbolcuentas.h"

#include <QHash>

#include "basedatos.h"
#include "rutinas.h"

QString TextoNodo(const QString& numero, const QString& nombre) {
    return numero + QStringLiteral(" - ") + nombre;
}

std::vector<NodoCuenta> ArmarArbolCuentas(BaseDatos& db, TablaPlan tabla,
                                          const FiltroCuentas& filtro) {
    QString condicion;
    Parametros valores;
    if (tabla == TablaPlan::Cuentas && !filtro.tipos.isEmpty()) {
        // A copy, because asking for type "9" also brings in type "A".
        QStringList tipos = filtro.tipos;
        if (tipos.contains(QStringLiteral("9")) && !tipos.contains(QStringLiteral("A")))
            tipos << QStringLiteral("A");
        QStringList marcas;
        for (const QString& tipo : tipos) {
            marcas << QStringLiteral("?");
            valores.push_back(tipo);
        }
        // One placeholder per type; both queries reuse this condition with the same values.
        condicion = QStringLiteral(" AND trim(TipoCuenta) COLLATE NOCASE IN (") +
                    marcas.join(u',') + QStringLiteral(")");
    }
    const QString desde = QStringLiteral(" FROM ") + NombreTablaPlan(tabla);
    const QString orden = QStringLiteral(" ORDER BY Numero");

    std::vector<NodoCuenta> arbol;
    QHash<QString, size_t> indice;  // trimmed number of a summary node -> position
    {
        Consulta c = db.Preparar(QStringLiteral("SELECT Numero, Nombre") + desde +
                                     QStringLiteral(" WHERE IMPUTABLE = 1") + condicion + orden,
                                 valores);
        while (c.Siguiente()) {
            NodoCuenta n;
            n.numero = c.Texto(0);
            n.texto = TextoNodo(n.numero, c.Texto(1));
            n.resumen = true;
            // Taken before the push_back, so size() is the position the node is about to get.
            // Positions stay valid when the vector grows, where pointers would not.
            indice.insert(ClaveNormalizada(n.numero.trimmed()), arbol.size());
            arbol.push_back(std::move(n));
        }
    }
    // Postable rows: anything that is not a summary row (a missing IMPUTABLE included).
    Consulta c = db.Preparar(QStringLiteral("SELECT Numero, Nombre, Sumariza") + desde +
                                 QStringLiteral(" WHERE (IMPUTABLE IS NULL OR IMPUTABLE <> 1)") +
                                 condicion + orden,
                             valores);
    while (c.Siguiente()) {
        NodoCuenta n;
        n.numero = c.Texto(0);
        n.texto = TextoNodo(n.numero, c.Texto(1));
        const auto it = indice.constFind(ClaveNormalizada(c.Texto(2).trimmed()));
        if (it != indice.constEnd()) {
            arbol[*it].hijos.push_back(std::move(n));
        } else {
            // No such parent, or one the type filter left out: the account becomes a root itself,
            // placed after the summary accounts and not among them by number.
            n.resumen = true;
            arbol.push_back(std::move(n));
        }
    }
    return arbol;
}
