#include "sentencias_recibo.h"

#include <algorithm>

void SentenciasRecibo::Para(BaseDatos& db) {
    if (db_ == &db) return;
    for (auto& s : sentencias_) s.reset();
    recomposicion_.reset();
    db_ = &db;
}

SentenciaPreparada& SentenciasRecibo::Sentencia(BaseDatos& db, Clave clave, const char* sql) {
    Para(db);
    std::optional<SentenciaPreparada>& s = sentencias_[static_cast<size_t>(clave)];
    if (!s) s.emplace(db, QString::fromUtf8(sql));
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
    const QByteArray& b = textos_.emplace_back(ascii ? s.toLatin1() : s.toUtf8());
    return {b.constData(), static_cast<size_t>(b.size())};
}

void TextosRecibo::Fecha(SentenciaPreparada& q, int i, const QDate& d) {
    const QVariant v = FechaSql(d);
    if (v.isNull())
        q.Nulo(i);
    else
        q.Texto(i, (*this)(v.toString()));
}
