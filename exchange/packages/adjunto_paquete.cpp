/*
 * Attaches a second database file to an open connection for the lifetime of an object, and works
 * out which columns a table has in both the main database and the package. The comparison reads
 * the fixed package schema, so an attachment under that name must be alive when it is called.
 */
#include "adjunto_paquete.h"

#include <sqlite3.h>

#include <QSet>
#include <QUrl>

#include "basedatos.h"
#include "esquema.h"
#include "reintento.h"

namespace {

QStringList Columnas(BaseDatos& db, const QString& esquema, const QString& tabla) {
    QStringList c;
    Consulta q = db.Preparar(
        QStringLiteral("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"), {tabla, esquema});
    while (q.Siguiente()) c << q.Texto(0);
    return c;
}

}  // namespace

AdjuntoPaquete::AdjuntoPaquete(BaseDatos& db, const QString& ruta, bool soloLectura,
                               const QString& esquema)
    : db_(db), esquema_(esquema) {
    // Read-only through a URI when the library takes URIs (a plain path otherwise: the import
    // never writes into it either way).
    const bool uri = sqlite3_compileoption_used("USE_URI") == 1;
    QString nombre = ruta;
    if (soloLectura && uri)
        nombre =
            QUrl::fromLocalFile(ruta).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    db_.Adjuntar(nombre, esquema_);
}

AdjuntoPaquete::~AdjuntoPaquete() {
    try {
        db_.Separar(esquema_);
    } catch (...) {
    }
}

QStringList ColumnasComunesPaquete(BaseDatos& db, const QString& tabla, const QStringList& sin) {
    QSet<QString> enPaquete;
    // SQL names ignore case, so both sides are compared in lower case, while the result keeps
    // main's spelling.
    for (const QString& c : Columnas(db, kEsquemaPaquete, tabla)) enPaquete.insert(c.toLower());
    QStringList comunes;
    for (const QString& c : Columnas(db, QStringLiteral("main"), tabla)) {
        if (!enPaquete.contains(c.toLower())) continue;
        if (sin.contains(c, Qt::CaseInsensitive)) continue;
        comunes << CitarNombreSql(c);
    }
    return comunes;
}
