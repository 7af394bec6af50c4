/*
 * Packs rows into one byte stream per statement and plays them back against SQLite. The FilasLote
 * setters append a marker byte and its payload, FinFila counts the row, and Ejecutar walks the
 * same bytes with LeerValor to bind and step a statement prepared once for its rows. The stream
 * holds no row separators, so writer and reader stay aligned only through the markers and the
 * parameter count. Steps of code sit in the same list and run in their turn.
 */
#include "lote_escritura.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "basedatos.h"
#include "reintento.h"

namespace {

// The first byte of every stored value; it decides how many bytes follow: none for kNulo, eight
// for numbers and dates, a varint length and the text for kTexto. A new marker needs its case in
// LeerValor, or the reader loses its place.
enum Marca : char { kNulo = 0, kEntero = 1, kReal = 2, kTexto = 3, kFecha = 4 };

constexpr long long kFilasPorAviso = 4096;

// UTF-16 to UTF-8 into `destino`; returns the bytes written (at most 3 per unit).
size_t Utf8(QStringView t, char* destino) {
    auto* d = reinterpret_cast<unsigned char*>(destino);
    size_t n = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        char32_t c = t[i].unicode();
        // A pair takes two units and gives four bytes, so the bound of three bytes per unit that
        // Texto reserves still holds.
        if (QChar::isHighSurrogate(c) && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), t[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            // A surrogate without its partner has no UTF-8 form; the replacement character keeps
            // the output valid.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            d[n++] = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            d[n++] = static_cast<unsigned char>(0xC0 | (c >> 6));
            d[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            d[n++] = static_cast<unsigned char>(0xE0 | (c >> 12));
            d[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            d[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            d[n++] = static_cast<unsigned char>(0xF0 | (c >> 18));
            d[n++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            d[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            d[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    return n;
}

// Seven bits of the length fit in each byte: 127 takes one byte, 128 takes two.
size_t LargoVarint(size_t v) {
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// Lowest seven bits first, with the high bit set on every byte but the last: 300 becomes 0xAC
// 0x02.
void EscribirVarint(size_t v, char* p) {
    while (v >= 0x80) {
        *p++ = static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    *p = static_cast<char>(v);
}

// Reverses EscribirVarint and leaves `p` on the first byte of the text: 0xAC 0x02 gives 44 + (2 <<
// 7) = 300.
size_t LeerVarint(const char*& p) {
    size_t v = 0;
    int corrimiento = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= static_cast<size_t>(b & 0x7F) << corrimiento;
        if (!(b & 0x80)) return v;
        corrimiento += 7;
    }
}

// One stored value, read at `p`, which moves past it.
struct ValorLote {
    char marca = kNulo;
    long long entero = 0;  // kEntero; the day number of kFecha
    double real = 0;
    const char* texto = nullptr;  // kTexto: UTF-8, not terminated
    int largo = 0;
};

// The text of the result points into the batch's buffer, so it is valid only until that buffer
// grows or is freed.
ValorLote LeerValor(const char*& p) {
    ValorLote v;
    v.marca = *p++;
    switch (v.marca) {
        case kEntero:
        case kFecha: {
            long long n;
            // Values follow one another without padding, so `p` may be unaligned for a long long;
            // memcpy reads it at any address.
            std::memcpy(&n, p, sizeof n);
            p += sizeof n;
            v.entero = n;
            break;
        }
        case kReal:
            std::memcpy(&v.real, p, sizeof v.real);
            p += sizeof v.real;
            break;
        case kTexto:
            v.largo = static_cast<int>(LeerVarint(p));
            v.texto = p;
            p += v.largo;
            break;
        default:
            break;
    }
    return v;
}

// "YYYY-MM-DD" of a day number into `destino`; returns its length.
int TextoFecha(long long dia, char* destino, size_t lugar) {
    int a = 0, m = 0, d = 0;
    QDate::fromJulianDay(dia).getDate(&a, &m, &d);
    return std::snprintf(destino, lugar, "%04d-%02d-%02d", a, m, d);
}

// The value a parameter holds in a row, as text for the error of a refused row.
QString TextoValor(int parametro, const char* fila, int parametros) {
    // Values differ in width, so the one wanted is reached only by decoding those before it. This
    // runs just for a refused row.
    const char* p = fila;
    for (int i = 1; i <= parametros; ++i) {
        const ValorLote v = LeerValor(p);
        if (i != parametro) continue;
        char fecha[16];
        switch (v.marca) {
            case kEntero:
                return QString::number(v.entero);
            case kReal:
                return QString::number(v.real);
            case kTexto:
                return QString::fromUtf8(v.texto, v.largo);
            case kFecha:
                return QString::fromLatin1(fecha, TextoFecha(v.entero, fecha, sizeof fecha));
            default:
                return {};
        }
    }
    return {};
}

}  // namespace

BuferLote::~BuferLote() {
    std::free(datos_);
}

char* BuferLote::Agregar(size_t n) {
    // Doubling keeps the number of reallocations low: with 4000 of 4096 bytes used, asking for 200
    // more gives 8192. The returned pointer is good only until the next call, which may move the
    // block.
    if (tamanio_ + n > capacidad_) {
        const size_t nueva = std::max(capacidad_ * 2, std::max<size_t>(tamanio_ + n, 4096));
        // realloc moves large blocks by remapping their pages, without a copy.
        char* d = static_cast<char*>(std::realloc(datos_, nueva));
        // datos_ is replaced only after this check, since a failed realloc leaves the old block
        // allocated and the destructor must still free it.
        if (!d) throw std::bad_alloc();
        datos_ = d;
        capacidad_ = nueva;
    }
    char* p = datos_ + tamanio_;
    tamanio_ += n;
    return p;
}

FilasLote::FilasLote(QString sql, int parametros, int parametroClave, QString nombreClave)
    : sql_(std::move(sql)),
      parametros_(parametros),
      parametroClave_(parametroClave),
      nombreClave_(std::move(nombreClave)) {}

void FilasLote::Agregar(const void* p, size_t n) {
    std::memcpy(datos_.Agregar(n), p, n);
}

FilasLote& FilasLote::Nulo() {
    *datos_.Agregar(1) = kNulo;
    ++valoresFila_;
    return *this;
}

FilasLote& FilasLote::Entero(long long v) {
    *datos_.Agregar(1) = kEntero;
    Agregar(&v, sizeof v);
    ++valoresFila_;
    return *this;
}

FilasLote& FilasLote::Real(double v) {
    *datos_.Agregar(1) = kReal;
    Agregar(&v, sizeof v);
    ++valoresFila_;
    return *this;
}

FilasLote& FilasLote::Texto(QStringView t) {
    // The UTF-8 size is unknown before converting, so the worst case is reserved and the excess
    // cut off afterwards, which avoids a second pass or a temporary buffer.
    const size_t maximo = static_cast<size_t>(t.size()) * 3;
    const size_t antes = datos_.Tamanio();
    char* base = datos_.Agregar(1 + LargoVarint(maximo) + maximo);
    *base = kTexto;
    const size_t lugarLargo = LargoVarint(maximo);
    const size_t n = Utf8(t, base + 1 + lugarLargo);
    const size_t largo = LargoVarint(n);
    // The length may need fewer bytes than reserved: 50 ASCII letters reserve 150, a two-byte
    // length, but 50 fits in one, so the text moves back one byte. The ranges can overlap, hence
    // memmove.
    if (largo != lugarLargo) std::memmove(base + 1 + largo, base + 1 + lugarLargo, n);
    EscribirVarint(n, base + 1);
    datos_.Recortar(antes + 1 + largo + n);
    ++valoresFila_;
    return *this;
}

FilasLote& FilasLote::Fecha(const QDate& d) {
    if (!d.isValid()) return Nulo();
    *datos_.Agregar(1) = kFecha;
    const qint64 dia = d.toJulianDay();
    Agregar(&dia, sizeof dia);
    ++valoresFila_;
    return *this;
}

FilasLote& FilasLote::Valor(const QVariant& v) {
    // A null variant can still carry a type, so this comes before the switch; otherwise a null
    // number would be stored as 0.
    if (!v.isValid() || v.isNull()) return Nulo();
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            return Entero(v.toLongLong());
        case QMetaType::Double:
            return Real(v.toDouble());
        case QMetaType::QDate:
            return Fecha(v.toDate());
        default:
            return Texto(v.toString());
    }
}

void FilasLote::FinFila() {
    // Ejecutar reads exactly parametros_ values per row; one too many or too few would shift every
    // later row of the statement.
    Q_ASSERT(valoresFila_ == parametros_);
    valoresFila_ = 0;
    ++filas_;
}

FilasLote& LoteEscritura::Tabla(const QString& sql, int parametros, int parametroClave,
                                const QString& nombreClave) {
    // Each FilasLote is held by pointer, so the reference returned stays valid when later calls
    // make the vector grow.
    pasos_.push_back(
        std::unique_ptr<FilasLote>(new FilasLote(sql, parametros, parametroClave, nombreClave)));
    return *pasos_.back();
}

void LoteEscritura::Sentencia(const QString& sql) {
    // A row without values adds no bytes but counts as one, which makes Ejecutar step the
    // statement once.
    Tabla(sql, 0).FinFila();
}

void LoteEscritura::Paso(std::function<void(BaseDatos&)> paso, long long filas) {
    FilasLote& f = Tabla(QString(), 0);
    f.funcion_ = std::move(paso);
    f.filas_ = filas;
}

bool LoteEscritura::Vacio() const {
    // A step of code counts even with zero rows, because it may write all the same.
    for (const auto& p : pasos_)
        if (p->filas_ > 0 || p->funcion_) return false;
    return true;
}

long long LoteEscritura::TotalFilas() const {
    long long n = 0;
    for (const auto& p : pasos_) n += p->filas_;
    return n;
}

void LoteEscritura::Ejecutar(
    BaseDatos& db, const std::function<void(long long hechas, long long total)>& avance) const {
    // The batch is only read here and the position and count are local, so a repeated run starts
    // again from the first row.
    const long long total = TotalFilas();
    long long hechas = 0;
    ConexionTomada tomada(db.Sql());
    for (const auto& paso : pasos_) {
        if (paso->funcion_) {
            paso->funcion_(db);
            hechas += paso->filas_;
            if (avance) avance(hechas, total);
            continue;
        }
        // A statement that received no rows is not even prepared.
        if (paso->filas_ == 0) continue;
        sqlite3* conexion = db.Sql().getHandle();
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = paso->sql_.toUtf8();
        const int preparada = sqlite3_prepare_v2(conexion, sql.constData(),
                                                 static_cast<int>(sql.size()), &st, nullptr);
        // Owns the statement before the result is checked, so every exit finalizes it; after a
        // failed prepare `st` is null, which sqlite3_finalize accepts.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> final(st, sqlite3_finalize);
        if (preparada != SQLITE_OK)
            throw ErrorSqlite(SQLite::Exception(conexion, preparada), db.Ruta());
        const char* p = paso->datos_.Datos();
        char fecha[16];
        for (long long fila = 0; fila < paso->filas_; ++fila) {
            const char* inicioFila = p;
            for (int i = 1; i <= paso->parametros_; ++i) {
                const ValorLote v = LeerValor(p);
                switch (v.marca) {
                    case kEntero:
                        sqlite3_bind_int64(st, i, v.entero);
                        break;
                    case kReal:
                        sqlite3_bind_double(st, i, v.real);
                        break;
                    case kTexto:
                        // SQLite reads the text straight from the batch's buffer, which does not
                        // change during the run, so no copy is made.
                        sqlite3_bind_text(st, i, v.texto, v.largo, SQLITE_STATIC);
                        break;
                    case kFecha:
                        // All dates of a row share the one `fecha` buffer, so SQLite must copy
                        // each before the next overwrites it.
                        sqlite3_bind_text(st, i, fecha, TextoFecha(v.entero, fecha, sizeof fecha),
                                          SQLITE_TRANSIENT);
                        break;
                    default:
                        sqlite3_bind_null(st, i);
                        break;
                }
            }
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
                // Built before the reset, while the connection still holds the message and
                // extended code of this failure.
                const SQLite::Exception e(conexion, rc);
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
                // The low byte is the primary code, so extended ones match too:
                // SQLITE_CONSTRAINT_PRIMARYKEY is 1555, and 1555 & 0xFF is 19, SQLITE_CONSTRAINT.
                if ((rc & 0xFF) == SQLITE_CONSTRAINT && paso->parametroClave_ > 0) {
                    ErrorOperacion r(
                        e.getExtendedErrorCode(),
                        QString::fromUtf8(e.what()) + QStringLiteral(" (") + paso->nombreClave_ +
                            u' ' +
                            TextoValor(paso->parametroClave_, inicioFila, paso->parametros_) + u')',
                        false, QStringLiteral("SQLite"));
                    r.archivo = db.Ruta();
                    throw r;
                }
                throw ErrorSqlite(e, db.Ruta());
            }
            // A stepped statement must be reset before it is bound again. Its bindings survive the
            // reset, but the next row replaces every one of them.
            sqlite3_reset(st);
            if (++hechas % kFilasPorAviso == 0 && avance) avance(hechas, total);
        }
        sqlite3_clear_bindings(st);
    }
    // Reports the remainder too: 5000 rows of one statement are announced at 4096 and then here at
    // 5000.
    if (avance) avance(hechas, total);
}
