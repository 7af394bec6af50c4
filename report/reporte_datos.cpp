#include "reporte_datos.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>

#include "basedatos.h"
#include "esquema.h"
#include "globales.h"
#include "reporte_error.h"
#include "reporte_valor.h"

namespace {
std::shared_ptr<BaseDatos> AbrirLectura(const QString& ruta) {
    try {
        return BaseDatos::Abrir(ruta, gClaveBase, true);
    } catch (const ErrorOperacion& e) {
        if (e.transitorio) throw;
        throw ErrorInforme(kErrorDatosInforme,
                           QStringLiteral("No se puede abrir el archivo de datos del informe: %1")
                               .arg(e.descripcion));
    } catch (const SQLite::Exception&) {
        throw;  // busy or locked: the retry rule
    }
}
}  // namespace

std::shared_ptr<ArchivoDatos> ArchivoDatos::Abrir(const QString& ruta) {
    std::shared_ptr<ArchivoDatos> a(new ArchivoDatos);
    a->ruta_ = ruta;
    a->rutaLeida_ = ruta;
    a->db_ = AbrirLectura(ruta);
    return a;
}

ArchivoDatos::~ArchivoDatos() {
    CerrarFilas();
    db_.reset();  // closes the private copy before its folder goes
}

sqlite3* ArchivoDatos::Filas() {
    if (filas_) return filas_;
    // The file was opened (and its password checked) by db_ already; the same wait for a
    // workstation that holds it for a moment.
    const int espera = db_->Valor(QStringLiteral("PRAGMA busy_timeout")).toInt();
    const int rc = sqlite3_open_v2(
        QFile::encodeName(rutaLeida_).constData(), &filas_,
        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (CopiaEnMemoria() ? SQLITE_OPEN_URI : 0),
        nullptr);
    if (rc != SQLITE_OK) {
        const QString detalle = QString::fromUtf8(filas_ ? sqlite3_errmsg(filas_) : "");
        CerrarFilas();
        throw ErrorInforme(
            kErrorDatosInforme,
            QStringLiteral("No se puede abrir el archivo de datos del informe: %1").arg(detalle));
    }
    sqlite3_busy_timeout(filas_, espera);
    return filas_;
}

void ArchivoDatos::CerrarFilas() {
    for (const SentenciaGuardada& s : sentencias_) sqlite3_finalize(s.st);
    sentencias_.clear();
    sqlite3_close_v2(filas_);
    filas_ = nullptr;
}

sqlite3_stmt* ArchivoDatos::SentenciaFilas(const void* dueno, const QByteArray& sql) {
    for (const SentenciaGuardada& s : sentencias_)
        if (s.dueno == dueno && s.sql == sql) return s.st;
    sqlite3* h = Filas();
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(h, sql.constData(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) throw SQLite::Exception(h, rc);
    sentencias_.push_back({dueno, sql, st});
    return st;
}

void ArchivoDatos::SoltarSentencias(const void* dueno) {
    std::erase_if(sentencias_, [dueno](const SentenciaGuardada& s) {
        if (s.dueno != dueno) return false;
        sqlite3_finalize(s.st);
        return true;
    });
}

namespace {
// The file at `ruta` as a URI of the file system's own access (for a connection whose files
// are otherwise looked for elsewhere).
QString UriArchivo(const QString& ruta) {
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return QStringLiteral("file:") +
           QString::fromLatin1(QUrl::toPercentEncoding(QDir::fromNativeSeparators(ruta), "/")) +
           QStringLiteral("?vfs=") +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(vfs ? vfs->zName : "")));
}
}  // namespace

long long ArchivoDatos::CotaFilas(const QStringList& tablas) {
    long long total = 0;
    for (const QString& tabla : tablas) {
        // The highest rowid is found without reading the table, and is never below its rows.
        // A table that cannot be asked (gone, or without rowid) gives no bound.
        try {
            total += std::max(0LL, db_->Valor(QStringLiteral("SELECT max(_rowid_) FROM %1")
                                                  .arg(CitarNombreSql(tabla.trimmed())))
                                       .toLongLong());
        } catch (...) {
            return -1;
        }
    }
    return total;
}

void ArchivoDatos::Fijar(const QStringList& tablas) {
    if (fijado_) return;
    // Small tables are copied into memory (nothing written to disk, nothing opened again);
    // large ones into a private file, so that a big report does not hold its rows in memory.
    const long long cota = CotaFilas(tablas);
    const bool enMemoria = cota >= 0 && cota < kFilasCopiaEnMemoria;
    std::unique_ptr<QTemporaryDir> dir;
    QString destino;
    if (!enMemoria) {
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            throw ErrorInforme(
                kErrorDatosInforme,
                QStringLiteral("No se puede crear la copia de los datos del informe."));
        destino = dir->filePath(QStringLiteral("datos.db"));
    }
    auto fallar = [&](const QString& detalle) {
        return ErrorInforme(kErrorDatosInforme,
                            QStringLiteral("No se puede copiar el archivo de datos del informe "
                                           "%1: %2")
                                .arg(ruta_, detalle));
    };
    // Only the tables the report reads, each as it was declared and in written order. One
    // transaction of the copy reads them all under one shared lock of the data file: no
    // connection can write it meanwhile.
    std::shared_ptr<BaseDatos> copia;
    try {
        if (enMemoria) {
            // A name of this process no other copy has (each preview reads its own).
            static std::atomic<unsigned long long> copias{0};
            copia = BaseDatos::CrearEnMemoria(QStringLiteral("tallyra-informe-%1-%2")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(++copias));
        } else {
            copia = BaseDatos::Crear(destino, QString());
            // A private throw-away file: nothing to keep if the machine stops, so the copy is
            // not synced to disk (a failed copy is still rolled back, and its folder goes).
            copia->Ejecutar(QStringLiteral("PRAGMA journal_mode = MEMORY"));
            copia->Ejecutar(QStringLiteral("PRAGMA synchronous = OFF"));
        }
        // A database attached to the copy in memory would be looked for in memory too: the
        // data file is named with the file system's own access.
        copia->Ejecutar(QStringLiteral("ATTACH DATABASE ? AS origen"),
                        {enMemoria ? UriArchivo(ruta_) : ruta_});
        {
            Transaccion t(*copia, TipoTransaccion::Trabajo);
            QStringList hechas;
            for (const QString& tabla : tablas) {
                Consulta q = copia->Preparar(
                    QStringLiteral("SELECT name, sql FROM origen.sqlite_master WHERE type = "
                                   "'table' AND name = ? COLLATE NOCASE"),
                    {tabla.trimmed()});
                if (!q.Siguiente()) continue;
                const QString nombre = q.Texto(0);
                const QString crear = q.Texto(1);
                if (hechas.contains(nombre, Qt::CaseInsensitive)) continue;
                hechas << nombre;
                copia->EjecutarScript(crear);
                // Without an index the table is read in written order however it is read, and
                // the plain statement lets SQLite move its records as they are stored (no
                // decoding of each row); with one, the order is asked for.
                const bool indizada =
                    copia
                        ->Valor(QStringLiteral("SELECT count(*) FROM origen.sqlite_master WHERE "
                                               "type = 'index' AND tbl_name = ?"),
                                {nombre})
                        .toLongLong() > 0;
                copia->Ejecutar(
                    QStringLiteral("INSERT INTO main.%1 SELECT * FROM origen.%1%2")
                        .arg(CitarNombreSql(nombre),
                             indizada ? QStringLiteral(" ORDER BY _rowid_") : QString()));
            }
            t.Confirmar();
        }
        copia->Separar(QStringLiteral("origen"));
        // The connection that made the copy reads it from now on; nothing writes to it again.
        copia->Ejecutar(QStringLiteral("PRAGMA query_only = ON"));
    } catch (const ErrorOperacion& e) {
        throw fallar(e.descripcion);
    } catch (const SQLite::Exception& e) {
        throw fallar(QString::fromUtf8(e.what()));
    }
    CerrarFilas();
    db_ = std::move(copia);
    rutaLeida_ = db_->Ruta();
    copia_ = std::move(dir);
    fijado_ = true;
}

std::shared_ptr<FuenteDatos> FuenteDatos::Abrir(std::shared_ptr<ArchivoDatos> archivo,
                                                const QString& tabla) {
    std::shared_ptr<FuenteDatos> f(new FuenteDatos);
    f->archivo_ = std::move(archivo);
    BaseDatos& db = f->archivo_->Db();
    const QVariant real =
        db.Valor(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                                "COLLATE NOCASE"),
                 {tabla.trimmed()});
    if (!real.isValid())
        throw ErrorInforme(
            kErrorDatosInforme,
            QStringLiteral("No existe la tabla %1 en %2").arg(tabla, f->archivo_->Ruta()));
    f->tabla_ = real.toString();
    auto c = db.Preparar(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {f->tabla_});
    while (c.Siguiente()) f->columnasTabla_ << c.Texto(0);
    f->Preparar();
    return f;
}

FuenteDatos::~FuenteDatos() {
    if (archivo_) archivo_->SoltarSentencias(this);
}

void FuenteDatos::TerminarLectura() {
    if (abierta_) sqlite3_reset(abierta_);
    abierta_ = nullptr;
}

bool FuenteDatos::TieneColumna(const QString& columna) const {
    return columnasTabla_.contains(columna.trimmed(), Qt::CaseInsensitive);
}

int FuenteDatos::Usar(const QString& columna) {
    for (int i = 0; i < usadas_.size(); ++i)
        if (usadas_[i].compare(columna.trimmed(), Qt::CaseInsensitive) == 0) return reservadas_ + i;
    for (const QString& c : columnasTabla_) {
        if (c.compare(columna.trimmed(), Qt::CaseInsensitive) == 0) {
            usadas_ << c;
            Preparar();
            return reservadas_ + static_cast<int>(usadas_.size()) - 1;
        }
    }
    return -1;
}

void FuenteDatos::Preparar() {
    QString lista;
    for (const QString& c : usadas_) lista += QStringLiteral(", ") + CitarNombreSql(c);
    consulta_ =
        QStringLiteral("SELECT _rowid_%1 FROM %2 WHERE _rowid_ > ? ORDER BY _rowid_ LIMIT ?")
            .arg(lista, CitarNombreSql(tabla_))
            .toUtf8();
    repeticiones_.assign(usadas_.size(), Repeticion{});
}

long long FuenteDatos::TotalFilas() {
    return archivo_->Db()
        .Valor(QStringLiteral("SELECT count(*) FROM %1").arg(CitarNombreSql(tabla_)))
        .toLongLong();
}

QVariant ValorPropio(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return v;
    const QString& s = *static_cast<const QString*>(v.constData());
    // A text in a block's memory is never "detached"; a shared one is copied too (cheap, rare).
    if (s.isDetached() || s.isNull()) return v;
    return QVariant(QString(s.constData(), s.size()));
}

namespace {
// Pieces of memory that never move while a block is in use, given out in order and used
// again by the next block read into the same block.
template <typename Caracter>
struct PiezasBloque {
    std::vector<std::unique_ptr<Caracter[]>> piezas;
    std::vector<size_t> tamanos;
    int actual = -1;  // the piece being filled
    Caracter* libre = nullptr;
    size_t quedan = 0;

    // Room for `n` characters.
    Caracter* Tomar(size_t n) {
        if (n > quedan) Pieza(n);
        Caracter* r = libre;
        libre += n;
        quedan -= n;
        return r;
    }
    // The next piece with room for `n` characters (one of a block used before, or a new one).
    void Pieza(size_t n) {
        while (++actual < static_cast<int>(piezas.size()))
            if (tamanos[actual] >= n) {
                libre = piezas[actual].get();
                quedan = tamanos[actual];
                return;
            }
        const size_t tam = std::max<size_t>(n, size_t{1} << 15);
        piezas.emplace_back(new Caracter[tam]);
        tamanos.push_back(tam);
        actual = static_cast<int>(piezas.size()) - 1;
        libre = piezas.back().get();
        quedan = tam;
    }
    void Vaciar() {
        actual = -1;
        libre = nullptr;
        quedan = 0;
    }
};

// The rows of one block and the texts they show, as UTF-16 (or as UTF-8 bytes, see
// FuenteDatos::Leer) in pieces that never move while the block is in use.
struct BloqueFilas {
    // The rows of the block: the first `usadas` (the others, of a block read before, wait to
    // be written over).
    std::vector<FilaDatos> filas;
    size_t usadas = 0;
    PiezasBloque<char16_t> utf16;
    PiezasBloque<char> utf8;

    // A text that is ASCII as a string over the block's memory (no allocation of its own);
    // any other as a string of its own.
    QString Texto(const char* t, int bytes) {
        const size_t n = static_cast<size_t>(bytes);
        // ASCII when no byte has its high bit: eight at a time, then the rest.
        uint64_t altos = 0;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t ocho;
            std::memcpy(&ocho, t + i, 8);
            altos |= ocho;
        }
        for (; i < n; ++i) altos |= static_cast<unsigned char>(t[i]);
        if (altos & 0x8080808080808080ULL) return QString::fromUtf8(t, bytes);
        char16_t* d = utf16.Tomar(n);
        for (i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(t[i]);
        return QString::fromRawData(reinterpret_cast<const QChar*>(d), bytes);
    }
    // The bytes of a text copied into the block's memory, eight at a time, and whether a text
    // element shows them as they are (FilaDatos::TextoCrudo::talCual).
    FilaDatos::TextoCrudo Bytes(const char* t, int bytes) {
        const size_t n = static_cast<size_t>(bytes);
        char* d = utf8.Tomar(n);
        uint64_t malos = 0;
        uint64_t ocho;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::memcpy(&ocho, t + i, 8);
            std::memcpy(d + i, &ocho, 8);
            malos |= NoImprimibles(ocho);
        }
        if (i < n) {
            if (n >= 8) {
                // The last eight bytes again (they overlap what was copied).
                std::memcpy(&ocho, t + n - 8, 8);
                std::memcpy(d + n - 8, &ocho, 8);
            } else {
                // A short text, padded with blanks (printable) for the check.
                ocho = 0x2020202020202020ULL;
                char* o = reinterpret_cast<char*>(&ocho);
                for (size_t k = 0; k < n; ++k) d[k] = o[k] = t[k];
            }
            malos |= NoImprimibles(ocho);
        }
        return {d, bytes, TextoAsciiTalCual(d, bytes, malos)};
    }
    // Empty, its memory kept.
    void Vaciar() {
        usadas = 0;
        utf16.Vaciar();
        utf8.Vaciar();
    }
};
}  // namespace

// Blocks given back by the last of their rows (on the layout's thread) and taken by the next
// read (on the reading thread).
struct ReservaBloquesFilas {
    static constexpr size_t kMaximo = 4;
    std::mutex m;
    std::vector<std::unique_ptr<BloqueFilas>> libres;

    // The old rows go here, on the reading thread, outside the lock.
    std::unique_ptr<BloqueFilas> Tomar() {
        std::unique_ptr<BloqueFilas> b;
        {
            const std::lock_guard<std::mutex> l(m);
            if (libres.empty()) return std::make_unique<BloqueFilas>();
            b = std::move(libres.back());
            libres.pop_back();
        }
        b->Vaciar();
        return b;
    }
    void Devolver(BloqueFilas* b) {
        std::unique_ptr<BloqueFilas> bloque(b);
        const std::lock_guard<std::mutex> l(m);
        if (libres.size() < kMaximo) libres.push_back(std::move(bloque));
    }
};

namespace {
// `v` made to hold `x`. A value of the same kind stored inside the QVariant (the numbers and
// texts of a row) is written over in place, with no QVariant made or destroyed: the rows of
// a block read before are written over this way.
template <typename T>
void PonerValor(QVariant& v, T&& x) {
    using Tipo = std::decay_t<T>;
    QVariant::DataPtr& d = v.data_ptr();
    if (!d.is_null && !d.is_shared && d.typeId() == QMetaType::fromType<Tipo>().id())
        *static_cast<Tipo*>(const_cast<void*>(v.constData())) = std::forward<T>(x);
    else
        v = QVariant::fromValue(std::forward<T>(x));
}
// Read in place: most cells written over are Null already.
inline void PonerNulo(QVariant& v) {
    if (v.data_ptr().packedType != 0) v = QVariant();
}
}  // namespace

std::vector<FilaPtr> FuenteDatos::Leer(long long despuesDe, int maximo, bool enBloque,
                                       const std::vector<bool>* comoTexto, bool seguir) {
    if (!enBloque) comoTexto = nullptr;
    // The statement is prepared once and reset after each block (nothing stays open between
    // blocks), unless the caller goes on reading (see `seguir`).
    sqlite3_stmt* st = archivo_->SentenciaFilas(this, consulta_);
    sqlite3* h = sqlite3_db_handle(st);
    const bool sigue =
        seguir && abierta_ == st && ultimaAbierta_ == despuesDe && sqlite3_stmt_busy(st);
    if (!sigue) TerminarLectura();
    abierta_ = nullptr;
    // Reset when the call ends, unless it is left open for the next one.
    struct Cierre {
        sqlite3_stmt* st;
        bool abierta = false;
        ~Cierre() {
            if (!abierta) sqlite3_reset(st);
        }
    } cierre{st};
    int rc = SQLITE_DONE;
    if (!sigue) {
        sqlite3_bind_int64(st, 1, despuesDe);
        sqlite3_bind_int(st, 2, seguir ? kFilasPorLectura : maximo);
        leidasAbierta_ = 0;
    }
    // Each row on its own unless asked: a preview keeps the few rows its page starts hold, not
    // their block.
    std::vector<FilaPtr> filas;
    filas.reserve(maximo);
    std::shared_ptr<BloqueFilas> bloque;
    if (enBloque) {
        if (!reserva_) reserva_ = std::make_shared<ReservaBloquesFilas>();
        std::weak_ptr<ReservaBloquesFilas> reserva = reserva_;
        bloque.reset(reserva_->Tomar().release(), [reserva](BloqueFilas* b) {
            if (const auto r = reserva.lock())
                r->Devolver(b);
            else
                delete b;
        });
        bloque->filas.reserve(static_cast<size_t>(maximo));
    }
    // A text kept from an earlier block may lie in that block's memory: the repeated texts
    // start again with each block.
    auto olvidar = [this] {
        for (Repeticion& r : repeticiones_) {
            r.texto.clear();
            r.valor.clear();
            r.hay = false;
        }
    };
    if (enBloque) olvidar();
    // ... and end with it, however the block ends.
    struct AlSalir {
        std::function<void()> f;
        ~AlSalir() {
            if (f) f();
        }
    } alSalir{enBloque ? std::function<void()>(olvidar) : std::function<void()>()};
    const int n = static_cast<int>(usadas_.size());
    QVarLengthArray<bool, 64> columnasCrudas(n);  // the columns whose texts stay as bytes
    for (int i = 0; i < n; ++i) columnasCrudas[i] = comoTexto && (*comoTexto)[i];
    const bool* crudo = columnasCrudas.constData();
    int leidas = 0;
    while (leidas < maximo && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++leidas;
        FilaDatos* f;
        if (bloque) {
            if (bloque->usadas == bloque->filas.size()) bloque->filas.emplace_back();
            f = &bloque->filas[bloque->usadas++];
        } else {
            filas.push_back(std::make_shared<FilaDatos>());
            f = const_cast<FilaDatos*>(filas.back().get());
        }
        f->rowid = sqlite3_column_int64(st, 0);
        // A row written over keeps its values, each written over below; its computed fields
        // are filled before anyone reads them.
        if (f->valores.size() != reservadas_ + n) f->valores.resize(reservadas_ + n);
        QVariant* valores = f->valores.data() + reservadas_;
        const qsizetype nTextos = comoTexto ? reservadas_ + n : 0;
        if (f->textos.size() != nTextos) f->textos.resize(nTextos);
        FilaDatos::TextoCrudo* textos = comoTexto ? f->textos.data() + reservadas_ : nullptr;
        // Each column's value is taken once and read from there (the connection is this
        // thread's alone while the block is read).
        for (int i = 0; i < n; ++i) {
            sqlite3_value* v = sqlite3_column_value(st, i + 1);
            const int tipo = sqlite3_value_type(v);
            if (tipo == SQLITE_TEXT && crudo[i]) {
                const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const int bytes = sqlite3_value_bytes(v);
                PonerNulo(valores[i]);
                textos[i] =
                    bytes > 0 ? bloque->Bytes(t, bytes) : FilaDatos::TextoCrudo{"", 0, true};
                continue;
            }
            if (textos) textos[i].bytes = -1;
            switch (tipo) {
                case SQLITE_NULL:
                    PonerNulo(valores[i]);
                    break;
                case SQLITE_INTEGER:
                    PonerEntero(valores[i], sqlite3_value_int64(v));
                    break;
                case SQLITE_FLOAT:
                    PonerValor(valores[i], sqlite3_value_double(v));
                    break;
                case SQLITE_BLOB: {
                    const char* b = static_cast<const char*>(sqlite3_value_blob(v));
                    PonerValor(valores[i], QByteArray(b, sqlite3_value_bytes(v)));
                    break;
                }
                default: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                    const int bytes = sqlite3_value_bytes(v);
                    Repeticion& r = repeticiones_[i];
                    // Kept up while at least one text in four repeats (and over the first rows).
                    if (r.lecturas < 64 || r.aciertos * 4 >= r.lecturas) {
                        ++r.lecturas;
                        if (r.hay && r.texto.size() == static_cast<size_t>(bytes) &&
                            std::memcmp(r.texto.data(), t, bytes) == 0) {
                            ++r.aciertos;
                            PonerValor(valores[i], r.valor);
                            break;
                        }
                        r.texto.assign(t, bytes);
                        r.valor = bloque && bytes > 0 ? bloque->Texto(t, bytes)
                                                      : QString::fromUtf8(t, bytes);
                        r.hay = true;
                        PonerValor(valores[i], r.valor);
                        break;
                    }
                    PonerValor(valores[i], bloque && bytes > 0 ? bloque->Texto(t, bytes)
                                                               : QString::fromUtf8(t, bytes));
                }
            }
        }
        if (completar_ && !bloque) completar_(*f);
    }
    leidasAbierta_ += leidas;
    if (leidas == maximo && rc == SQLITE_ROW) {
        // The rows go on past this block, unless the open read gave all it may (an empty
        // answer must only ever mean the end of the table).
        if (seguir && leidasAbierta_ < kFilasPorLectura) {
            cierre.abierta = true;
            abierta_ = st;
            ultimaAbierta_ = sqlite3_column_int64(st, 0);
        }
    } else if (rc != SQLITE_DONE) {
        throw SQLite::Exception(h, rc);
    }
    if (bloque) {
        for (size_t k = 0; k < bloque->usadas; ++k) filas.emplace_back(bloque, &bloque->filas[k]);
    }
    return filas;
}
