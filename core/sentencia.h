#pragma once
// A statement of a BaseDatos connection prepared once and stepped directly: typed bindings that
// skip a value already bound, and column reads as views of SQLite's own storage, for the long
// runs that read or write hundreds of thousands of rows (the ledger), or a row's values bound
// at once and run (a work table filled row by row). It is finalized when it goes; errors throw
// ErrorSqlite naming the file. Hold a ConexionTomada over a run of steps.

#include <sqlite3.h>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "basedatos.h"

// "YYYY-MM-DD..." as yyyymmdd; 0 when it is not a date.
inline int FechaDeTexto(const unsigned char* t, int n) {
    if (!t || n < 10 || t[4] != '-' || t[7] != '-') return 0;
    int partes[3] = {0, 0, 0};
    const int desde[3] = {0, 5, 8};
    const int largo[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = desde[p]; i < desde[p] + largo[p]; ++i) {
            if (t[i] < '0' || t[i] > '9') return 0;
            partes[p] = partes[p] * 10 + (t[i] - '0');
        }
    if (!QDate::isValid(partes[0], partes[1], partes[2])) return 0;
    return partes[0] * 10000 + partes[1] * 100 + partes[2];
}

// `s` as UTF-8 in `bufer`, whose storage serves again at its next use (an ASCII text is copied
// byte for byte): a view to bind until the buffer is written again.
inline std::string_view Utf8En(std::string& bufer, QStringView s) {
    bufer.resize(static_cast<size_t>(s.size()));
    char* p = bufer.data();
    for (const QChar c : s) {
        if (c.unicode() >= 0x80) {
            const QByteArray b = s.toUtf8();
            bufer.assign(b.constData(), static_cast<size_t>(b.size()));
            break;
        }
        *p++ = static_cast<char>(c.unicode());
    }
    return bufer;
}

// UTF-8 read from a statement as QString::fromUtf8 makes it, an ASCII text copied straight.
inline QString TextoDeUtf8(std::string_view t) {
    const qsizetype n = static_cast<qsizetype>(t.size());
    if (n == 0 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= 0; }))
        return QString::fromUtf8(t.data(), n);
    QString s(n, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (const char c : t) *d++ = static_cast<char16_t>(c);
    return s;
}

class SentenciaPreparada {
  public:
    SentenciaPreparada(BaseDatos& db, const QString& sql) : db_(db) {
        const QByteArray texto = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db.Sql().getHandle(), texto.constData(),
                                          static_cast<int>(texto.size()), &st_, nullptr);
        if (rc != SQLITE_OK) Fallar(rc);
        atados_.resize(static_cast<size_t>(sqlite3_bind_parameter_count(st_)) + 1);
    }
    ~SentenciaPreparada() { sqlite3_finalize(st_); }
    SentenciaPreparada(const SentenciaPreparada&) = delete;
    SentenciaPreparada& operator=(const SentenciaPreparada&) = delete;

    sqlite3_stmt* st() const { return st_; }
    BaseDatos& Db() const { return db_; }
    // The next row; false at the end.
    bool Paso() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fallar(rc);
    }
    void Ejecutar() {
        const int rc = sqlite3_step(st_);
        sqlite3_reset(st_);
        if (rc != SQLITE_DONE) Fallar(rc);
    }
    // Binds `valores` from 1 as every statement of BaseDatos binds its values (ValorParaSql)
    // and runs the statement once: a work table filled row by row, with no cache look-up
    // per row.
    void Ejecutar(const Parametros& valores) {
        textos_.clear();
        for (size_t i = 0; i < valores.size(); ++i) {
            if (i + 1 < atados_.size()) atados_[i + 1] = {};
            const ValorSql x = ValorParaSql(valores[i], textos_);
            const int n = static_cast<int>(i) + 1;
            int rc = SQLITE_OK;
            switch (x.tipo) {
                case ValorSql::Tipo::Nulo:
                    rc = sqlite3_bind_null(st_, n);
                    break;
                case ValorSql::Tipo::Entero:
                    rc = sqlite3_bind_int64(st_, n, x.entero);
                    break;
                case ValorSql::Tipo::Real:
                    rc = sqlite3_bind_double(st_, n, x.real);
                    break;
                case ValorSql::Tipo::Texto:
                    rc = sqlite3_bind_text(st_, n, x.texto, -1, SQLITE_STATIC);
                    break;
                case ValorSql::Tipo::Bytes:
                    rc = sqlite3_bind_blob(st_, n, x.bytes.constData(),
                                           static_cast<int>(x.bytes.size()), SQLITE_TRANSIENT);
                    break;
            }
            if (rc != SQLITE_OK) Fallar(rc);
        }
        Ejecutar();
    }
    void Reiniciar() { sqlite3_reset(st_); }
    // The bindings skip a value already bound to the parameter: a repeated number, or the
    // same text storage (SQLite reads it at the step, so the text there is the one wanted).
    // An empty view binds the empty text, not Null. The text must outlive the next step.
    void Texto(int i, std::string_view s) {
        const char* p = s.empty() ? "" : s.data();
        Atado& a = atados_[static_cast<size_t>(i)];
        if (a.tipo == SQLITE_TEXT && a.p == p && a.n == s.size()) return;
        a = {SQLITE_TEXT, 0, 0, p, s.size()};
        sqlite3_bind_text(st_, i, p, static_cast<int>(s.size()), SQLITE_STATIC);
    }
    void Entero(int i, long long v) {
        Atado& a = atados_[static_cast<size_t>(i)];
        if (a.tipo == SQLITE_INTEGER && a.i == v) return;
        a = {SQLITE_INTEGER, v, 0, nullptr, 0};
        sqlite3_bind_int64(st_, i, v);
    }
    void Real(int i, double v) {
        Atado& a = atados_[static_cast<size_t>(i)];
        if (a.tipo == SQLITE_FLOAT && a.d == v) return;
        a = {SQLITE_FLOAT, 0, v, nullptr, 0};
        sqlite3_bind_double(st_, i, v);
    }
    void Nulo(int i) {
        Atado& a = atados_[static_cast<size_t>(i)];
        if (a.tipo == SQLITE_NULL) return;
        a = {SQLITE_NULL, 0, 0, nullptr, 0};
        sqlite3_bind_null(st_, i);
    }
    void TextoCopia(int i, const QString& s) {
        const QByteArray b = s.toUtf8();
        atados_[static_cast<size_t>(i)] = {};
        sqlite3_bind_text(st_, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    // The values of a condition built as Parametros, bound in order from 1: Null, a whole
    // number as an integer, anything else as its text.
    void AtarParametros(const Parametros& valores) {
        for (size_t i = 0; i < valores.size(); ++i) {
            const QVariant& v = valores[i];
            const int n = static_cast<int>(i) + 1;
            if (v.isNull())
                Nulo(n);
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                Entero(n, v.toLongLong());
            else
                TextoCopia(n, v.toString());
        }
    }
    void BytesCopia(int i, const QByteArray& b) {
        atados_[static_cast<size_t>(i)] = {};
        sqlite3_bind_blob(st_, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }

    bool EsNulo(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }
    long long LeerEntero(int i) const { return sqlite3_column_int64(st_, i); }
    double LeerReal(int i) const { return sqlite3_column_double(st_, i); }
    std::string_view LeerTexto(int i) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return t ? std::string_view(t, static_cast<size_t>(sqlite3_column_bytes(st_, i)))
                 : std::string_view();
    }
    int Fecha(int i) const {
        return FechaDeTexto(sqlite3_column_text(st_, i), sqlite3_column_bytes(st_, i));
    }
    // A column's value and its number as a row read through Consulta gives them (Valor:
    // Null, integer, real, bytes or text; Numero: Null as 0, a text trimmed and read).
    QVariant LeerValor(int i) const {
        switch (sqlite3_column_type(st_, i)) {
            case SQLITE_NULL:
                return QVariant();
            case SQLITE_INTEGER:
                return QVariant(static_cast<qlonglong>(LeerEntero(i)));
            case SQLITE_FLOAT:
                return QVariant(LeerReal(i));
            case SQLITE_BLOB:
                return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, i)),
                                           sqlite3_column_bytes(st_, i)));
            default: {
                const std::string_view t = LeerTexto(i);
                return QVariant(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
            }
        }
    }
    // A column read into text as a row read through Consulta gives it: Null empty, a real in
    // 15 significant digits (made in `bufer`), anything else its text as stored.
    // The column is looked up once for both its kind and its text.
    std::string_view LeerTextoComoConsulta(int i, std::string& bufer) const {
        sqlite3_value* v = sqlite3_column_value(st_, i);
        switch (sqlite3_value_type(v)) {
            case SQLITE_NULL:
                return {};
            case SQLITE_FLOAT:
                bufer = QString::number(sqlite3_value_double(v), 'g', 15).toStdString();
                return bufer;
            default: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                return t ? std::string_view(t, static_cast<size_t>(sqlite3_value_bytes(v)))
                         : std::string_view();
            }
        }
    }
    long long LeerNumero(int i) const {
        switch (sqlite3_column_type(st_, i)) {
            case SQLITE_NULL:
                return 0;
            case SQLITE_TEXT: {
                const std::string_view t = LeerTexto(i);
                return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()))
                    .trimmed()
                    .toLongLong();
            }
            default:
                return LeerEntero(i);
        }
    }

  private:
    [[noreturn]] void Fallar(int rc) {
        throw ErrorSqlite(SQLite::Exception(db_.Sql().getHandle(), rc), db_.Ruta());
    }
    struct Atado {
        int tipo = 0;  // 0: nothing known
        long long i = 0;
        double d = 0;
        const char* p = nullptr;
        size_t n = 0;
    };
    BaseDatos& db_;
    sqlite3_stmt* st_ = nullptr;
    std::vector<Atado> atados_;       // by parameter number, from 1
    std::vector<QByteArray> textos_;  // the texts Ejecutar(valores) bound, until its next run
};

// Resets a statement when it goes, however the read of its rows ends: a statement left running
// would not take new values at its next use.
class ReinicioAlSalir {
  public:
    explicit ReinicioAlSalir(SentenciaPreparada& q) : q_(q) {}
    ~ReinicioAlSalir() { q_.Reiniciar(); }
    ReinicioAlSalir(const ReinicioAlSalir&) = delete;
    ReinicioAlSalir& operator=(const ReinicioAlSalir&) = delete;

  private:
    SentenciaPreparada& q_;
};

// The rows of a query, each made by `hacer(texto, entero, esNulo)` from column readers that read
// as Consulta reads them (Texto, Entero, EsNulo): through Consulta, or through a kept statement,
// stepped under its connection held (ConexionTomada) and reset once read or on a failed step.
template <typename Fila, typename Hacer>
std::vector<Fila> FilasLeidas(Consulta& q, const Hacer& hacer) {
    std::vector<Fila> filas;
    while (q.Siguiente())
        filas.push_back(hacer([&](int i) { return q.Texto(i); }, [&](int i) { return q.Entero(i); },
                              [&](int i) { return q.EsNulo(i); }));
    return filas;
}
template <typename Fila, typename Hacer>
std::vector<Fila> FilasLeidas(SentenciaPreparada& q, const Hacer& hacer) {
    std::string bufer;
    const auto texto = [&](int i) { return TextoDeUtf8(q.LeerTextoComoConsulta(i, bufer)); };
    std::vector<Fila> filas;
    filas.reserve(8);
    const ReinicioAlSalir reinicio(q);
    const ConexionTomada tomada(q.Db().Sql());
    while (q.Paso())
        filas.push_back(hacer(
            texto, [&](int i) { return q.LeerNumero(i); }, [&](int i) { return q.EsNulo(i); }));
    return filas;
}
