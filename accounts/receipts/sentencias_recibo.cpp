/*
 * Keeps a save's prepared statements for reuse and holds the texts bound to them. Every access
 * first compares the connection with the last one used, and a different one discards all that was
 * prepared.
 */
#include "sentencias_recibo.h"

#include <algorithm>

void SentenciasRecibo::Para(BaseDatos& db) {
    if (db_ == &db) return;
    for (auto& s : sentencias_) s.reset();
    recomposicion_.reset();
    db_ = &db;
}

std::optional<SentenciaPreparada>& SentenciasRecibo::Lugar(BaseDatos& db, Clave clave) {
    Para(db);
    return sentencias_[static_cast<size_t>(clave)];
}

// The text counts only while the place of `clave` is empty. Later calls return the first statement
// even if `sql` differs, so each key must keep a single text.
SentenciaPreparada& SentenciasRecibo::Sentencia(BaseDatos& db, Clave clave, const char* sql) {
    std::optional<SentenciaPreparada>& s = Lugar(db, clave);
    if (!s) s.emplace(db, QString::fromUtf8(sql));
    return *s;
}

SentenciaPreparada& SentenciasRecibo::Sentencia(BaseDatos& db, Clave clave, const QString& sql) {
    std::optional<SentenciaPreparada>& s = Lugar(db, clave);
    if (!s) s.emplace(db, sql);
    return *s;
}

RecomposicionActual& SentenciasRecibo::Recomposicion(BaseDatos& db) {
    Para(db);
    if (!recomposicion_) recomposicion_.emplace(db);
    return *recomposicion_;
}

std::string_view TextosRecibo::operator()(const QString& s) {
    // ASCII, the usual case, without the UTF-8 codec (as the data layer binds a text).
    const bool ascii = std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    // A deque does not move its elements when it grows at the end, so the views already handed out
    // stay valid.
    const QByteArray& b = textos_.emplace_back(ascii ? s.toLatin1() : s.toUtf8());
    return {b.constData(), static_cast<size_t>(b.size())};
}

void TextosRecibo::Fecha(SentenciaPreparada& q, int i, const QDate& d) {
    if (!d.isValid()) {
        q.Nulo(i);
        return;
    }
    for (const auto& [dia, texto] : fechas_)
        if (dia == d) {
            q.Texto(i, texto);
            return;
        }
    const std::string_view texto = (*this)(FechaSql(d).toString());
    // The cached view points into `textos_`, so both must last equally long.
    fechas_.emplace_back(d, texto);
    q.Texto(i, texto);
}
