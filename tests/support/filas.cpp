/*
 * Turns a query's rows into text lines in the order it returns them, telling Null from empty text.
 */
#include "filas.h"

QStringList FilasDeConsulta(BaseDatos& db, const QString& sql, const Parametros& valores) {
    QStringList r;
    Consulta q = db.Preparar(sql, valores);
    while (q.Siguiente()) {
        QStringList c;
        for (int i = 0; i < q.Columnas(); ++i)
            c << (q.EsNulo(i) ? QStringLiteral("<null>") : q.Texto(i));
        r << c.join(u'|');
    }
    return r;
}
