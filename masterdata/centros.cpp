/*
 * Reads, saves, validates and deletes result centres, and tells whether allocations use a value.
 * Saving and deleting go through the shared row routines GrabarFila and BorrarFila, with the
 * statements and values supplied here. GrabarCentro does not check the parent itself, so a caller
 * runs ValidarSumarizaCentro first. BorrarCentro brings its own allocation check.
 */
#include "centros.h"

#include <QSet>

#include "basedatos.h"
#include "filamaestra.h"

std::optional<CentroResultado> LeerCentro(BaseDatos& db, const QString& numero) {
    Consulta c = db.Preparar(
        QStringLiteral("SELECT Numero, Nombre, IMPUTABLE, Sumariza FROM CenCos WHERE Numero = ?"),
        {numero.trimmed()});
    if (!c.Siguiente()) return std::nullopt;
    CentroResultado r;
    r.numero = c.Texto(0);
    r.nombre = c.EsNulo(1) ? QStringLiteral(" ") : c.Texto(1);
    // Any stored value other than 1, null included, reads as 0.
    r.imputable = (!c.EsNulo(2) && c.Entero(2) == 1) ? 1 : 0;
    r.sumariza = c.Texto(3);
    return r;
}

bool GrabarCentro(BaseDatos& db, const CentroResultado& centro, bool alta) {
    // One value list serves both statements, so the INSERT names Numero last to match the place of
    // the key in the UPDATE.
    return GrabarFila(
        db, alta,
        QStringLiteral("INSERT INTO CenCos (Nombre, IMPUTABLE, Sumariza, "
                       "Numero) VALUES (?,?,?,?)"),
        QStringLiteral("UPDATE CenCos SET Nombre = ?, IMPUTABLE = ?, "
                       "Sumariza = ? WHERE Numero = ?"),
        {centro.nombre, centro.imputable, centro.sumariza.trimmed(), centro.numero.trimmed()});
}

QString ValidarSumarizaCentro(BaseDatos& db, const QString& numero, const QString& sumariza) {
    const QString propio = numero.trimmed();
    QString paso = sumariza.trimmed();
    if (paso.isEmpty()) return {};
    if (!db.Valor(QStringLiteral("SELECT 1 FROM CenCos WHERE Numero = ?"), {paso}).isValid())
        return kMsgCentroInexistente;
    // Walk up from the chosen parent; meeting the centre itself means the parent is the centre
    // or one of its descendants. A loop already stored in the table ends the walk.
    QSet<QString> vistos;
    // With 3 under 2 and 2 under 1 stored, giving 1 the parent 3 walks 3, 2, 1 and meets the
    // centre itself: a cycle.
    while (!paso.isEmpty()) {
        if (paso.compare(propio, Qt::CaseInsensitive) == 0) return kMsgCentroCiclo;
        // Keys are compared without case, so the visited set holds them in capitals.
        const QString clave = paso.toUpper();
        if (vistos.contains(clave)) break;
        vistos.insert(clave);
        const QVariant arriba =
            db.Valor(QStringLiteral("SELECT Sumariza FROM CenCos WHERE Numero = ?"), {paso});
        // A parent that is missing or blank ends the walk at the top.
        paso = arriba.isValid() ? arriba.toString().trimmed() : QString();
    }
    return {};
}

bool ExistenImputaciones(BaseDatos& db, const QString& columna, const QString& valor) {
    // The column name is joined into the SQL text, since a name cannot be a bound parameter; this
    // fixed list limits what can get there.
    static const QSet<QString> kColumnas{QStringLiteral("CenCos"), QStringLiteral("CuentaFin")};
    if (!kColumnas.contains(columna)) return false;
    if (!db.ExisteTabla(QStringLiteral("FonFinan")) ||
        !db.ExisteColumna(QStringLiteral("FonFinan"), columna))
        return false;
    return db
        .Valor(QStringLiteral("SELECT 1 FROM FonFinan WHERE trim(") + columna +
                   QStringLiteral(") = ? COLLATE NOCASE LIMIT 1"),
               {valor.trimmed()})
        .isValid();
}

bool BorrarCentro(BaseDatos& db, const QString& numero) {
    // The check is handed over as a function for BorrarFila to run as part of the deletion.
    return BorrarFila(db, QStringLiteral("DELETE FROM CenCos WHERE Numero = ?"), numero,
                      [&] { return ExistenImputaciones(db, QStringLiteral("CenCos"), numero); });
}
