#include "basedatos.h"

#include <sqlite3.h>
#include <xxhash.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <mutex>
#include <thread>

#include "clave.h"
#include "esquema.h"
#include "reintento.h"
#include "turno_trabajo.h"
#include "vfs_agrupado.h"

namespace {

// Set once, before the library's first use. Every connection of the program is used by one
// thread at a time (the reading thread of a report and the integrity check have their own), so
// the library takes no lock of its own on every call; and it keeps no memory statistics (the
// program never asks for them), which would take one process-wide lock on every allocation.
const bool kSqliteConfigurado = [] {
    const bool hilos = sqlite3_config(SQLITE_CONFIG_MULTITHREAD) == SQLITE_OK;
    const bool memoria = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    return hilos && memoria;
}();

#ifdef __GLIBC__
// A connection gives its page cache back when it closes (the year's at every change of year,
// a report's at its end): the freed memory is kept for the next connection instead of being
// handed back to the system at once and faulted in again page by page, up to kRetenidaMb; a
// block of kDirectaMb or more comes from the system and goes back to it whole.
constexpr int kRetenidaMb = 16;
constexpr int kDirectaMb = 4;
const bool kMemoriaConfigurada = [] {
    return mallopt(M_TRIM_THRESHOLD, kRetenidaMb << 20) == 1 &&
           mallopt(M_MMAP_THRESHOLD, kDirectaMb << 20) == 1;
}();
#endif

// Table inside every password-protected database holding the password's verifier.

std::string U8(const QString& s) {
    return s.toStdString();
}

// Primary weights: letters without their accents, ñ between n and o; then accents; then case.
std::vector<int> PesosPrimarios(const QString& s, QString* secundario) {
    std::vector<int> pesos;
    pesos.reserve(s.size());
    for (QChar c : s) {
        const QChar l = c.toLower();
        if (l == QChar(0x00F1)) {  // ñ
            pesos.push_back(('n' << 1) | 1);
            if (secundario) secundario->append(QChar('0'));
            continue;
        }
        const QString d = QString(l).normalized(QString::NormalizationForm_D);
        const QChar base = d.isEmpty() ? l : d.at(0);
        pesos.push_back(base.unicode() << 1);
        if (secundario) secundario->append(d.size() > 1 ? d.at(1) : QChar('0'));
    }
    return pesos;
}

int CompararColacion(void*, int la, const void* a, int lb, const void* b) {
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), la);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lb);
    return CompararEspanol(sa, sb);
}

void BindValor(SQLite::Statement& st, int i, const QVariant& v, std::vector<QByteArray>& textos) {
    const ValorSql x = ValorParaSql(v, textos);
    switch (x.tipo) {
        case ValorSql::Tipo::Nulo:
            st.bind(i);
            break;
        case ValorSql::Tipo::Entero:
            st.bind(i, static_cast<int64_t>(x.entero));
            break;
        case ValorSql::Tipo::Real:
            st.bind(i, x.real);
            break;
        case ValorSql::Tipo::Texto:
            st.bindNoCopy(i, x.texto);
            break;
        case ValorSql::Tipo::Bytes:
            st.bind(i, x.bytes.constData(), static_cast<int>(x.bytes.size()));
            break;
    }
}

}  // namespace

ValorSql ValorParaSql(const QVariant& v, std::vector<QByteArray>& textos) {
    ValorSql x;
    const auto texto = [&](QByteArray utf8) {
        // The UTF-8 text lives in `textos` until the statement is reset: no copy.
        textos.push_back(std::move(utf8));
        x.tipo = ValorSql::Tipo::Texto;
        x.texto = textos.back().constData();
    };
    const int tipo = v.typeId();
    // The common case first: a text (a null one too, which is bound as ''); ASCII, the usual
    // case, without the UTF-8 codec.
    if (tipo == QMetaType::QString) {
        const QString& t = *static_cast<const QString*>(v.constData());
        if (std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x80; }))
            texto(t.toLatin1());
        else
            texto(t.toUtf8());
        return x;
    }
    if (!v.isValid() || v.isNull()) return x;
    // Whole numbers read straight from the value.
    if (tipo == QMetaType::LongLong || tipo == QMetaType::Int) {
        x.tipo = ValorSql::Tipo::Entero;
        x.entero = tipo == QMetaType::LongLong ? *static_cast<const qlonglong*>(v.constData())
                                               : *static_cast<const int*>(v.constData());
        return x;
    }
    switch (tipo) {
        case QMetaType::Bool:
            x.tipo = ValorSql::Tipo::Entero;
            x.entero = v.toBool() ? 1 : 0;
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
            x.tipo = ValorSql::Tipo::Entero;
            x.entero = v.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            x.tipo = ValorSql::Tipo::Real;
            x.real = v.toDouble();
            break;
        case QMetaType::QDate: {
            const QVariant fecha = FechaSql(v.toDate());
            if (fecha.isValid()) texto(fecha.toString().toUtf8());
            break;
        }
        case QMetaType::QByteArray:
            x.tipo = ValorSql::Tipo::Bytes;
            x.bytes = v.toByteArray();
            break;
        default:
            texto(v.toString().toUtf8());
            break;
    }
    return x;
}

int CompararEspanol(const QString& a, const QString& b) {
    QString sa, sb;
    const auto pa = PesosPrimarios(a, &sa);
    const auto pb = PesosPrimarios(b, &sb);
    if (pa != pb)
        return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end()) ? -1 : 1;
    if (sa != sb) return sa < sb ? -1 : 1;
    if (a != b) return a < b ? 1 : -1;  // lower case first
    return 0;
}

// ---- Errors

ErrorSqlite::ErrorSqlite(const SQLite::Exception& e, QString a)
    : SQLite::Exception(e), archivo(std::move(a)) {}

bool EsCodigoDanado(int codigo) {
    const int primario = codigo & 0xFF;
    return primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB;
}

namespace {
// Runs an SQLite call; its failure is rethrown naming the file.
template <typename F>
auto EnArchivo(const QString& archivo, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const ErrorSqlite&) {
        throw;
    } catch (const SQLite::Exception& e) {
        throw ErrorSqlite(e, archivo);
    }
}

// Statements kept per SQL text, at most this many texts and copies of one text.
constexpr size_t kMaximoTextos = 256;
constexpr size_t kMaximoCopias = 4;
}  // namespace

namespace {
// The hash of an SQL text: xxHash (XXH3, 64 bits) over its whole UTF-16 text, so that texts of
// one length with the same beginning and end (the code's often differ only in the middle) have
// hashes of their own.
uint64_t HashSql(const QString& s) {
    return XXH3_64bits(s.constData(), static_cast<size_t>(s.size()) * sizeof(char16_t));
}
}  // namespace

struct CacheSentencias {
    using Libres = std::vector<std::unique_ptr<SQLite::Statement>>;
    struct Entrada {
        QString sql;  // the code's SQL text as given, so a hit costs no conversion
        Libres libres;
    };
    // By the text's hash; texts of one hash are told apart by comparing them whole.
    std::unordered_multimap<uint64_t, Entrada> entradas;
    // Counts the times `entradas` was emptied: a Consulta keeps the place of its text's entry,
    // valid while no emptying happened since it was taken.
    unsigned long generacion = 0;
    BaseDatos::CuentasCache cuentas;

    // The entries last found by the place of their text's characters: the code passes its SQL
    // as literals and texts built once, so the same text comes back at the same place and is
    // found without hashing it. A hit is still compared whole with the entry's own copy; an
    // entry is stable until the next emptying, which the generation tells.
    struct Atajo {
        const QChar* datos = nullptr;
        Entrada* entrada = nullptr;
        unsigned long generacion = 0;
    };
    static constexpr size_t kAtajos = 64;
    std::array<Atajo, kAtajos> atajos{};

    static size_t PosicionAtajo(const QChar* datos) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(datos) * 0x9E3779B97F4A7C15ULL) >>
                                   58) &
               (kAtajos - 1);
    }

    Libres& Lugar(const QString& sql) {
        Atajo& a = atajos[PosicionAtajo(sql.constData())];
        if (a.entrada && a.datos == sql.constData() && a.generacion == generacion &&
            a.entrada->sql == sql)
            return a.entrada->libres;
        Entrada& e = Buscar(sql);
        a = {sql.constData(), &e, generacion};
        return e.libres;
    }

  private:
    Entrada& Buscar(const QString& sql) {
        const uint64_t h = HashSql(sql);
        for (auto [it, fin] = entradas.equal_range(h); it != fin; ++it) {
            if (it->second.sql == sql) return it->second;
            ++cuentas.comparacionesAjenas;
        }
        if (entradas.size() >= kMaximoTextos) {
            entradas.clear();
            ++generacion;
        }
        // A text of its own: one given over characters of the caller's (fromRawData) could
        // change under the entry and make it equal to whatever text is there now.
        return entradas.emplace(h, Entrada{QString(sql.constData(), sql.size()), {}})->second;
    }
};

// ---- Consulta

Consulta::Consulta(std::unique_ptr<SQLite::Statement> st, QString sql,
                   std::weak_ptr<CacheSentencias> cache, QString archivo)
    : st_(std::move(st)),
      sql_(std::move(sql)),
      cache_(std::move(cache)),
      archivo_(std::move(archivo)) {}

Consulta::Consulta(Consulta&& o) noexcept
    : st_(std::move(o.st_)),
      sql_(std::move(o.sql_)),
      cache_(std::move(o.cache_)),
      archivo_(std::move(o.archivo_)),
      textos_(std::move(o.textos_)),
      lugar_(o.lugar_),
      generacion_(o.generacion_) {}

Consulta::~Consulta() {
    if (!st_) return;
    // Reset at once: a statement left mid-way would keep the file's read lock.
    st_->tryReset();
    try {
        st_->clearBindings();
    } catch (...) {
        return;
    }
    auto cache = cache_.lock();
    if (!cache) return;
    auto& libres = lugar_ && generacion_ == cache->generacion ? *lugar_ : cache->Lugar(sql_);
    if (libres.size() < kMaximoCopias) libres.push_back(std::move(st_));
}

bool Consulta::Siguiente() {
    return EnArchivo(archivo_, [&] { return st_->executeStep(); });
}
int Consulta::Columnas() const {
    return st_->getColumnCount();
}
QString Consulta::NombreColumna(int i) const {
    return QString::fromUtf8(st_->getColumnName(i));
}
bool Consulta::EsNulo(int i) const {
    return st_->isColumnNull(i);
}
namespace {
QString TextoDeColumna(const SQLite::Column& c) {
    return QString::fromUtf8(c.getText(), c.getBytes());
}
}  // namespace
// The column's type is asked once per value read.
QString Consulta::Texto(int i) const {
    const SQLite::Column c = st_->getColumn(i);
    const int tipo = c.getType();
    if (tipo == SQLITE_NULL) return {};
    if (tipo == SQLITE_FLOAT) return QString::number(c.getDouble(), 'g', 15);
    return TextoDeColumna(c);
}
long long Consulta::Entero(int i) const {
    const SQLite::Column c = st_->getColumn(i);
    const int tipo = c.getType();
    if (tipo == SQLITE_NULL) return 0;
    if (tipo == SQLITE_TEXT) return TextoDeColumna(c).trimmed().toLongLong();
    return c.getInt64();
}
double Consulta::Real(int i) const {
    return st_->getColumn(i).getDouble();
}
QDate Consulta::Fecha(int i) const {
    return FechaDeSql(Texto(i));
}
QVariant Consulta::Valor(int i) const {
    const SQLite::Column c = st_->getColumn(i);
    const int tipo = c.getType();
    if (tipo == SQLITE_NULL) return QVariant();
    if (tipo == SQLITE_INTEGER) return QVariant(static_cast<qlonglong>(c.getInt64()));
    if (tipo == SQLITE_FLOAT) return QVariant(c.getDouble());
    if (tipo == SQLITE_BLOB)
        return QVariant(QByteArray(static_cast<const char*>(c.getBlob()), c.getBytes()));
    return QVariant(TextoDeColumna(c));
}
int Consulta::Indice(const QString& columna) const {
    return st_->getColumnIndex(U8(columna).c_str());
}

FilaMemoria::FilaMemoria(const Consulta& q) {
    const int n = q.Columnas();
    valores_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) valores_.push_back(q.Valor(i));
}

bool FilaMemoria::EsNulo(int i) const {
    return !Valor(i).isValid();
}

QString FilaMemoria::Texto(int i) const {
    const QVariant v = Valor(i);
    if (!v.isValid()) return {};
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

long long FilaMemoria::Entero(int i) const {
    const QVariant v = Valor(i);
    if (!v.isValid()) return 0;
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed().toLongLong();
    if (v.typeId() == QMetaType::Double) return static_cast<long long>(v.toDouble());
    return v.toLongLong();
}

double FilaMemoria::Real(int i) const {
    const QVariant v = Valor(i);
    return v.isValid() ? v.toDouble() : 0.0;
}

QDate FilaMemoria::Fecha(int i) const {
    return FechaDeSql(Texto(i));
}

std::vector<FilaMemoria> LeerFilas(Consulta q) {
    std::vector<FilaMemoria> filas;
    while (q.Siguiente()) filas.emplace_back(q);
    return filas;
}

// ---- BaseDatos

namespace {
// How long SQLite itself waits for another workstation's lock before a statement reports the
// file busy; the retry rule then goes on trying quietly up to its limit.
constexpr int kEsperaOcupadoMs = 250;

ErrorOperacion ErrorDeApertura(const SQLite::Exception& e, const QString& ruta) {
    const int c = e.getErrorCode();
    if (c == SQLITE_BUSY || c == SQLITE_LOCKED)
        return ErrorOperacion(e.getExtendedErrorCode(),
                              TextoBloqueado(ruta, QString::fromUtf8(e.what())), true,
                              QStringLiteral("SQLite"));
    if (EsCodigoDanado(c)) return ErrorDanada(ruta, QString::fromUtf8(e.what()));
    return ErrorOperacion(e.getExtendedErrorCode(),
                          QStringLiteral("No se pudo abrir el archivo %1: %2")
                              .arg(ruta, QString::fromUtf8(e.what())));
}

// The password check, before anything else is read from the file. A verifier the program did
// not write (missing row, wrong types, an iteration count outside its range), or none where
// one is required, is refused at once as a damaged or foreign file.
void ComprobarVerificador(SQLite::Database& db, const QString& ruta, const QString& clave,
                          bool exigido) {
    if (!db.tableExists(kTablaSeguridad)) {
        if (exigido) throw ErrorDanada(ruta, kMotivoSinVerificador);
        return;
    }
    const LecturaVerificador l = LeerVerificador(db.getHandle());
    if (l.estado != LecturaVerificador::Estado::Leido)
        throw ErrorDanada(ruta, kMotivoVerificadorNoValido);
    if (!ComprobarClave(clave, l.verificador))
        throw ErrorOperacion(
            3031,
            QStringLiteral("No es una contraseña válida para la base de datos '%1'.").arg(ruta));
}
}  // namespace

ConexionTomada::ConexionTomada(SQLite::Database& db) : mutex_(sqlite3_db_mutex(db.getHandle())) {
    sqlite3_mutex_enter(mutex_);  // no-op without a mutex (a single-thread build)
}

ConexionTomada::~ConexionTomada() {
    sqlite3_mutex_leave(mutex_);
}

void RegistrarConexion(BaseDatos* db, bool alta);

BaseDatos::BaseDatos(std::unique_ptr<SQLite::Database> db, QString ruta)
    : db_(std::move(db)), ruta_(std::move(ruta)), cache_(std::make_shared<CacheSentencias>()) {
    RegistrarConexion(this, true);
}

BaseDatos::~BaseDatos() {
    RegistrarConexion(this, false);
    cache_.reset();
}

void BaseDatos::Preparar() {
    sqlite3_create_collation_v2(db_->getHandle(), "ES", SQLITE_UTF8, nullptr, CompararColacion,
                                nullptr);
    db_->exec("PRAGMA foreign_keys = ON");
    if (!(sqlite3_db_readonly(db_->getHandle(), "main") == 1))
        db_->exec("PRAGMA journal_mode = DELETE");
}

std::shared_ptr<BaseDatos> BaseDatos::Abrir(const QString& ruta, const QString& clave,
                                            bool soloLectura) {
    return AbrirArchivo(ruta, clave, soloLectura, false);
}

std::shared_ptr<BaseDatos> BaseDatos::AbrirProtegida(const QString& ruta, const QString& clave,
                                                     bool soloLectura) {
    return AbrirArchivo(ruta, clave, soloLectura, true);
}

std::shared_ptr<BaseDatos> BaseDatos::AbrirArchivo(const QString& ruta, const QString& clave,
                                                   bool soloLectura, bool exigirVerificador) {
    const QFileInfo fi(ruta);
    if (ruta.isEmpty() || !fi.exists() || !fi.isFile())
        throw ErrorOperacion(3024,
                             QStringLiteral("No se pudo encontrar el archivo '%1'.").arg(ruta));
    try {
        // The busy timeout is part of the open, so the very first read already waits for a
        // workstation that holds the file for a moment.
        auto db = std::make_unique<SQLite::Database>(
            U8(ruta).c_str(), soloLectura ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE,
            kEsperaOcupadoMs, VfsAgrupado());
        // One read lock for the whole check: another workstation's save can only make the
        // first read wait (busy), never the verifier's read look like a damaged one.
        db->exec("BEGIN");
        // Reading the schema tells a database from any other file.
        db->exec("SELECT count(*) FROM sqlite_master");
        ComprobarVerificador(*db, ruta, clave, exigirVerificador);
        db->exec("COMMIT");
        auto b = std::shared_ptr<BaseDatos>(new BaseDatos(std::move(db), ruta));
        b->soloLectura_ = soloLectura;
        b->Preparar();
        return b;
    } catch (const SQLite::Exception& e) {
        throw ErrorDeApertura(e, ruta);
    }
}

std::shared_ptr<BaseDatos> BaseDatos::Crear(const QString& ruta, const QString& clave) {
    if (QFileInfo::exists(ruta))
        throw ErrorOperacion(3204, QStringLiteral("La base de datos '%1' ya existe.").arg(ruta));
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(U8(ruta).c_str(),
                                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                kEsperaOcupadoMs, VfsAgrupado());
    } catch (const SQLite::Exception& e) {
        throw ErrorOperacion(e.getExtendedErrorCode(),
                             QStringLiteral("No se pudo crear el archivo '%1': %2")
                                 .arg(ruta, QString::fromUtf8(e.what())));
    }
    auto b = std::shared_ptr<BaseDatos>(new BaseDatos(std::move(db), ruta));
    EnArchivo(ruta, [&] { b->Preparar(); });
    if (!clave.isEmpty()) {
        const VerificadorClave v = CrearVerificador(clave);
        b->Ejecutar(QStringLiteral("CREATE TABLE %1 (Sal BLOB NOT NULL, Iteraciones INTEGER NOT "
                                   "NULL, Verificador BLOB NOT NULL)")
                        .arg(QString::fromLatin1(kTablaSeguridad)));
        b->Ejecutar(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)")
                        .arg(QString::fromLatin1(kTablaSeguridad)),
                    {v.sal, v.iteraciones, v.verificador});
    }
    return b;
}

std::shared_ptr<BaseDatos> BaseDatos::CrearEnMemoria(const QString& nombre) {
    const QString uri = QStringLiteral("file:/%1?vfs=memdb").arg(nombre);
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(
            U8(uri), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_URI,
            kEsperaOcupadoMs);
    } catch (const SQLite::Exception& e) {
        throw ErrorOperacion(e.getExtendedErrorCode(),
                             QStringLiteral("No se pudo crear la base de datos en memoria '%1': %2")
                                 .arg(nombre, QString::fromUtf8(e.what())));
    }
    auto b = std::shared_ptr<BaseDatos>(new BaseDatos(std::move(db), uri));
    EnArchivo(uri, [&] {
        b->Preparar();
        b->db_->exec("PRAGMA journal_mode = MEMORY");
    });
    return b;
}

namespace {
// Statements after which the answers of the catalogue may have changed.
bool CambiaEsquema(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace()) ++i;
    if (i == sql.size()) return false;
    const QStringView resto = QStringView(sql).mid(i);
    // Only the words with the text's first letter are compared whole.
    const char16_t primera = sql[i].toUpper().unicode();
    for (const char* palabra :
         {"CREATE", "DROP", "ALTER", "ATTACH", "DETACH", "ROLLBACK", "PRAGMA"})
        if (primera == static_cast<char16_t>(palabra[0]) &&
            resto.startsWith(QLatin1String(palabra), Qt::CaseInsensitive))
            return true;
    return false;
}
}  // namespace

void BaseDatos::OlvidarCatalogo() {
    catalogo_.clear();
    cerrojo_.reset();
}

const QString& BaseDatos::CerrojoPrincipal() {
    if (cerrojo_) return *cerrojo_;
    // Kept only once the catalogue was read: a failed read is asked again next time.
    cerrojo_ = BuscarCerrojoPrincipal();
    return *cerrojo_;
}

QString BaseDatos::BuscarCerrojoPrincipal() {
    if (trabajo_.empty() || soloLectura_) return {};
    {
        // Any other file attached (another year, a file being exchanged) is locked with the
        // main one, as BEGIN IMMEDIATE does.
        Consulta bases = Preparar(QStringLiteral("PRAGMA database_list"));
        while (bases.Siguiente()) {
            const QString nombre = bases.Texto(1);
            if (nombre != u"main" && nombre != u"temp" && !trabajo_.contains(nombre)) return {};
        }
    }
    // A table of the main file that no trigger and no foreign key involves: deleting no row
    // of it takes the write lock and runs nothing else. Not the password's verifier. The
    // catalogue is read in two plain statements; only a table whose text says REFERENCES can
    // hold a foreign key, so only those tables' lists are read. The texts are searched by
    // SQLite (ASCII letters in either case, as its keywords are read), not brought over.
    const auto clave = [](const QString& nombre) { return nombre.toLower(); };
    struct Tabla {
        QString nombre;
        bool conClaves = false;
        bool virtual_ = false;
    };
    std::vector<Tabla> tablas;
    QSet<QString> conDisparador, referidas;
    {
        Consulta c = Preparar(QStringLiteral(
            "SELECT type = 'trigger', name, tbl_name, sql LIKE '%REFERENCES%', sql LIKE "
            "'CREATE VIRTUAL%' FROM main.sqlite_master WHERE sql IS NOT NULL AND type IN "
            "('table', 'trigger') ORDER BY rowid"));
        while (c.Siguiente()) {
            if (c.Entero(0) != 0)
                conDisparador.insert(clave(c.Texto(2)));
            else
                tablas.push_back({c.Texto(1), c.Entero(3) != 0, c.Entero(4) != 0});
        }
    }
    {
        Consulta c = Preparar(
            QStringLiteral("SELECT tbl_name FROM temp.sqlite_master WHERE type = 'trigger'"));
        while (c.Siguiente()) conDisparador.insert(clave(c.Texto(0)));
    }
    QSet<QString> propias;  // tables with a foreign key of their own
    for (const Tabla& t : tablas) {
        if (!t.conClaves) continue;
        Consulta f = Preparar(
            QStringLiteral("SELECT \"table\" FROM pragma_foreign_key_list(?, 'main')"), {t.nombre});
        while (f.Siguiente()) {
            propias.insert(clave(t.nombre));
            referidas.insert(clave(f.Texto(0)));
        }
    }
    const QString seguridad = clave(QString::fromLatin1(kTablaSeguridad));
    for (const Tabla& t : tablas) {
        const QString k = clave(t.nombre);
        if (t.virtual_ || k.startsWith(QLatin1String("sqlite")) || k == seguridad ||
            conDisparador.contains(k) || propias.contains(k) || referidas.contains(k) ||
            !IdentificadorValido(t.nombre))
            continue;
        return QStringLiteral("DELETE FROM main.%1 WHERE 0").arg(t.nombre);
    }
    return {};
}

int BaseDatos::Ejecutar(const QString& sql, const Parametros& params) {
    if (params.empty()) {
        // Schema changes and scripts run as text; any other single statement is kept
        // prepared like the ones with parameters.
        if (CambiaEsquema(sql)) {
            OlvidarCatalogo();
            return EnArchivo(ruta_, [&] { return db_->exec(U8(sql)); });
        }
        if (sql.contains(u';') || sql.startsWith(QLatin1String("SAVEPOINT")) ||
            sql.startsWith(QLatin1String("RELEASE")))
            return EnArchivo(ruta_, [&] { return db_->exec(U8(sql)); });
    }
    Consulta c = Preparar(sql, params);
    c.Siguiente();
    return sqlite3_changes(db_->getHandle());
}

int BaseDatos::EjecutarFila(const QString& sql, std::span<const ValorFila> valores) {
    // Every text of the row in one buffer, sized once so that nothing bound into it moves: an
    // ASCII text (the usual case) copied byte for byte, any other as UTF-8.
    size_t largo = 0;
    for (const ValorFila& v : valores)
        if (v.tipo == ValorFila::Tipo::Texto) largo += static_cast<size_t>(v.texto.size()) * 3 + 1;
    std::string textos;
    textos.reserve(largo);
    Consulta c = Preparar(sql);
    EnArchivo(ruta_, [&] {
        int n = 0;
        for (const ValorFila& v : valores) {
            ++n;
            switch (v.tipo) {
                case ValorFila::Tipo::Nulo:
                    c.st_->bind(n);
                    break;
                case ValorFila::Tipo::Entero:
                    c.st_->bind(n, static_cast<int64_t>(v.entero));
                    break;
                case ValorFila::Tipo::Real:
                    c.st_->bind(n, v.real);
                    break;
                case ValorFila::Tipo::Texto: {
                    const size_t desde = textos.size();
                    const size_t largoTexto = static_cast<size_t>(v.texto.size());
                    textos.resize(desde + largoTexto);
                    char* destino = textos.data() + desde;
                    const char16_t* origen = v.texto.utf16();
                    char16_t todos = 0;
                    for (size_t i = 0; i < largoTexto; ++i) {
                        todos |= origen[i];
                        destino[i] = static_cast<char>(origen[i]);
                    }
                    if (todos >= 0x80) {
                        textos.resize(desde);
                        textos.append(v.texto.toUtf8().constData());
                    }
                    textos.push_back('\0');
                    c.st_->bindNoCopy(n, textos.data() + desde);
                    break;
                }
            }
        }
    });
    c.Siguiente();
    return sqlite3_changes(db_->getHandle());
}

void BaseDatos::EjecutarScript(const QString& sql) {
    ComprobarHilo();
    OlvidarCatalogo();
    EnArchivo(ruta_, [&] { db_->exec(U8(sql)); });
}

void BaseDatos::AtarAlHilo() {
    hilo_ = std::this_thread::get_id();
}

void BaseDatos::ComprobarHilo() const {
    if (hilo_ != std::thread::id() && hilo_ != std::this_thread::get_id())
        AvisarFallaProgramacion(
            QStringLiteral("La conexión de %1 se usó desde otro hilo").arg(ruta_));
}

BaseDatos::CuentasCache BaseDatos::CuentasCacheSentencias() const {
    return cache_->cuentas;
}

Consulta BaseDatos::Preparar(const QString& sql, const Parametros& params) {
    ComprobarHilo();
    std::unique_ptr<SQLite::Statement> st;
    auto& libres = cache_->Lugar(sql);
    if (!libres.empty()) {
        st = std::move(libres.back());
        libres.pop_back();
    } else {
        st = EnArchivo(ruta_, [&] { return std::make_unique<SQLite::Statement>(*db_, U8(sql)); });
        ++cache_->cuentas.preparadas;
    }
    Consulta c(std::move(st), sql, cache_, ruta_);
    c.lugar_ = &libres;
    c.generacion_ = cache_->generacion;
    EnArchivo(ruta_, [&] {
        c.textos_.reserve(params.size());
        for (size_t i = 0; i < params.size(); ++i)
            BindValor(*c.st_, static_cast<int>(i + 1), params[i], c.textos_);
    });
    return c;
}

QVariant BaseDatos::Valor(const QString& sql, const Parametros& params) {
    Consulta c = Preparar(sql, params);
    if (!c.Siguiente()) return QVariant();
    QVariant v = c.Valor(0);
    return v.isValid() ? v : QVariant(QMetaType(QMetaType::QString));
}

long long BaseDatos::UltimoId() const {
    return db_->getLastInsertRowid();
}

BaseDatos::MarcaCambios BaseDatos::Cambios(const char* esquema) {
    MarcaCambios m;
    sqlite3* h = db_->getHandle();
    m.filas = sqlite3_total_changes64(h);
    if (sqlite3_file_control(h, esquema, SQLITE_FCNTL_DATA_VERSION, &m.version) != SQLITE_OK)
        m.filas = -1;
    return m;
}

namespace {
// The catalogue's key of a name: its parts joined by dots, in lower case. The key is written
// in place into a string sized once, folding ASCII letters as it goes; a name beyond ASCII
// (rare) is lowered as a whole afterwards. The tables' existence is asked on every save, and
// a year's load keys every table of the file.
QString LlaveCatalogo(std::initializer_list<QStringView> partes) {
    qsizetype largo = -1;
    for (QStringView p : partes) largo += p.size() + 1;
    QString llave(largo < 0 ? 0 : largo, Qt::Uninitialized);
    char16_t* destino = reinterpret_cast<char16_t*>(llave.data());
    char16_t todos = 0;
    bool primera = true;
    for (QStringView p : partes) {
        if (!primera) *destino++ = u'.';
        primera = false;
        for (const QChar ch : p) {
            const char16_t c = ch.unicode();
            todos |= c;
            *destino++ = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
        }
    }
    if (todos >= 0x80) return std::move(llave).toLower();
    return llave;
}
}  // namespace

// A schema's tables, or a table's columns, are read whole at the first probe of one of them
// (one statement where a probe each took one); the key "*" in their place says they were.
bool BaseDatos::ExisteTabla(const QString& tabla, const QString& esquema) {
    if (!IdentificadorValido(esquema)) return false;
    const QString llave = LlaveCatalogo({esquema, tabla});
    if (auto it = catalogo_.find(llave); it != catalogo_.end()) return it->second;
    const QString leidas = LlaveCatalogo({esquema, u"*"});
    if (catalogo_.find(leidas) == catalogo_.end()) {
        Consulta c = Preparar(
            QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view')")
                .arg(esquema));
        while (c.Siguiente()) catalogo_[LlaveCatalogo({esquema, c.Texto(0)})] = true;
        catalogo_[leidas] = true;
        if (auto it = catalogo_.find(llave); it != catalogo_.end()) return it->second;
    }
    catalogo_[llave] = false;
    return false;
}

bool BaseDatos::ExisteColumna(const QString& tabla, const QString& columna,
                              const QString& esquema) {
    if (!IdentificadorValido(esquema)) return false;
    const QString llave = LlaveCatalogo({esquema, tabla, columna});
    if (auto it = catalogo_.find(llave); it != catalogo_.end()) return it->second;
    const QString leidas = LlaveCatalogo({esquema, tabla, u"*"});
    if (catalogo_.find(leidas) == catalogo_.end()) {
        // The pragma itself, not its table-valued form: that one runs the same pragma inside
        // and copies every column of every row as text. A prepared pragma still checks the
        // schema's version at each run, so a kept one answers for the schema as it is now.
        Consulta c = Preparar(
            QStringLiteral("PRAGMA %1.table_info(%2)").arg(esquema, CitarNombreSql(tabla)));
        while (c.Siguiente()) catalogo_[LlaveCatalogo({esquema, tabla, c.Texto(1)})] = true;
        catalogo_[leidas] = true;
        if (auto it = catalogo_.find(llave); it != catalogo_.end()) return it->second;
    }
    catalogo_[llave] = false;
    return false;
}

void BaseDatos::Adjuntar(const QString& ruta, const QString& esquema) {
    if (!IdentificadorValido(esquema)) throw ErrorOperacion(0, QStringLiteral("Esquema no válido"));
    OlvidarCatalogo();
    Ejecutar(QStringLiteral("ATTACH DATABASE ? AS %1").arg(esquema), {ruta});
    Ejecutar(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(esquema));
}

void BaseDatos::AdjuntarTrabajo(const QString& ruta, const QString& esquema) {
    if (!IdentificadorValido(esquema)) throw ErrorOperacion(0, QStringLiteral("Esquema no válido"));
    OlvidarCatalogo();
    try {
        Ejecutar(QStringLiteral("ATTACH DATABASE ? AS %1").arg(esquema), {ruta});
        // Work tables are rebuilt at every start: a lost commit costs nothing.
        Ejecutar(QStringLiteral("PRAGMA %1.journal_mode = MEMORY").arg(esquema));
        Ejecutar(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(esquema));
        // The pages of an emptied or dropped work table are freed without being overwritten
        // (the library's build overwrites them by default): its rows are copies of the year's,
        // and a report's next run drops hundreds of thousands of them.
        Ejecutar(QStringLiteral("PRAGMA %1.secure_delete = OFF").arg(esquema));
        // Reading its schema tells a usable scratch database from a damaged file.
        Ejecutar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(esquema));
    } catch (const ErrorSqlite& e) {
        throw ErrorSqlite(e, ruta);
    }
    trabajo_.insert(esquema);
}

void BaseDatos::Separar(const QString& esquema) {
    if (!IdentificadorValido(esquema)) return;
    OlvidarCatalogo();
    Ejecutar(QStringLiteral("DETACH DATABASE %1").arg(esquema));
    trabajo_.erase(esquema);
}

bool BaseDatos::EnTransaccion() const {
    return sqlite3_get_autocommit(db_->getHandle()) == 0;
}

namespace {
// Called by the watching triggers once per row written; counts in the connection's counter.
void ContarCambioVigilado(sqlite3_context* contexto, int, sqlite3_value**) {
    static_cast<std::atomic<unsigned long long>*>(sqlite3_user_data(contexto))->fetch_add(1);
    sqlite3_result_null(contexto);
}
}  // namespace

long long BaseDatos::VigilarTablas(const QStringList& tablas) {
    if (!funcionVigia_) {
        // Not deterministic (it must run for every row) and callable from this connection's
        // own temporary triggers.
        const int rc = sqlite3_create_function_v2(db_->getHandle(), "tallyra_cambio_vigilado", 0,
                                                  SQLITE_UTF8, &cambiosVigilados_,
                                                  ContarCambioVigilado, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throw ErrorSqlite(SQLite::Exception(db_->getHandle(), rc), ruta_);
        funcionVigia_ = true;
    }
    Transaccion t(*this, TipoTransaccion::Trabajo);
    // Read first: the transaction keeps this schema (no other connection changes it before the
    // commit), and the catalogue's answers are read anew under it.
    const long long version = Valor(QStringLiteral("PRAGMA main.schema_version")).toLongLong();
    OlvidarCatalogo();
    for (const QString& tabla : tablas) {
        if (!IdentificadorValido(tabla)) continue;
        const bool existe = ExisteTabla(tabla);
        for (const char* operacion : {"INSERT", "UPDATE", "DELETE"}) {
            const QString nombre =
                QStringLiteral("vigia_%1_%2").arg(tabla, QLatin1String(operacion));
            // Made anew: one left from a table of the same name that was dropped may not
            // be attached to this one.
            Ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(nombre));
            if (existe)
                Ejecutar(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON main.%3 BEGIN "
                                        "SELECT tallyra_cambio_vigilado(); END")
                             .arg(nombre, QLatin1String(operacion), tabla));
        }
    }
    t.Confirmar();
    return version;
}

int BaseDatos::VersionEsquema() {
    return Valor(QStringLiteral("PRAGMA user_version")).toInt();
}

void BaseDatos::FijarVersionEsquema(int v) {
    Ejecutar(QStringLiteral("PRAGMA user_version = %1").arg(v));
}

QString BaseDatos::ComprobarIntegridad() {
    QStringList problemas;
    auto c = Preparar(QStringLiteral("PRAGMA main.integrity_check(20)"));
    while (c.Siguiente()) {
        const QString r = HallazgoIntegridad(c.Texto(0));
        if (!r.isEmpty()) problemas << r;
    }
    return problemas.join(u'\n');
}

QString HallazgoIntegridad(const QString& fila) {
    QString t = fila.trimmed();
    if (t.startsWith(QStringLiteral("*** in database "))) {
        const qsizetype fin = t.indexOf(QStringLiteral("***"), 3);
        t = fin < 0 ? QString() : t.mid(fin + 3).trimmed();
    }
    return t.compare(QStringLiteral("ok"), Qt::CaseInsensitive) == 0 ? QString() : t;
}

void BaseDatos::MarcarDanada(const QString& detalle) {
    danada_ = detalle.isEmpty() ? QStringLiteral("la comprobación de integridad falló") : detalle;
}

// ---- Transaccion

namespace {
// Per thread: the rule is about the user-interface thread waiting on a message.
int& Abiertas() {
    thread_local int n = 0;
    return n;
}

// The open connections and the thread each was opened on, for AbiertoEnConexiones.
struct ConexionesAbiertas {
    std::mutex m;
    std::vector<std::pair<BaseDatos*, std::thread::id>> lista;
};
// Never destroyed: a run's worker may close its connections while the process ends (exit
// from inside a message, when the display goes away), after the other statics are gone.
ConexionesAbiertas& Conexiones() {
    static auto* c = new ConexionesAbiertas;
    return *c;
}

std::function<void(const QString&)>& AvisoFalla() {
    static auto* aviso = new std::function<void(const QString&)>;
    return *aviso;
}
}  // namespace

int TransaccionesEscrituraAbiertas() {
    return Abiertas();
}

namespace {
// Runs a statement without parameters kept prepared in the connection's cache; false when it
// failed.
bool PasoSinFalla(BaseDatos& db, const QString& sql) noexcept {
    try {
        db.Preparar(sql).Siguiente();
        return true;
    } catch (...) {
        return false;
    }
}
}  // namespace

void BaseDatos::CerrarLecturaAgrupada() {
    if (!lecturaAgrupada_) return;
    lecturaAgrupada_ = false;
    // A read transaction: its end only lets the shared lock go.
    if (EnTransaccion()) PasoSinFalla(*this, QStringLiteral("COMMIT"));
}

LecturaAgrupada::LecturaAgrupada(BaseDatos& db) : db_(db) {
    if (db_.EnTransaccion() || db_.lecturaAgrupada_) return;
    if (PasoSinFalla(db_, QStringLiteral("BEGIN"))) {
        db_.lecturaAgrupada_ = true;
        ++db_.lecturas_;
    }
}

LecturaAgrupada::~LecturaAgrupada() {
    db_.CerrarLecturaAgrupada();
}

void CerrarLecturasAgrupadas() {
    std::vector<BaseDatos*> propias;
    {
        auto& c = Conexiones();
        std::lock_guard<std::mutex> l(c.m);
        for (const auto& [db, hilo] : c.lista)
            if (hilo == std::this_thread::get_id()) propias.push_back(db);
    }
    for (BaseDatos* db : propias) db->CerrarLecturaAgrupada();
}

void RegistrarConexion(BaseDatos* db, bool alta) {
    auto& c = Conexiones();
    std::lock_guard<std::mutex> l(c.m);
    if (alta)
        c.lista.emplace_back(db, std::this_thread::get_id());
    else
        c.lista.erase(std::remove_if(c.lista.begin(), c.lista.end(),
                                     [db](const auto& e) { return e.first == db; }),
                      c.lista.end());
}

void BaseDatos::UsarEnEsteHilo() {
    auto& c = Conexiones();
    std::lock_guard<std::mutex> l(c.m);
    for (auto& [db, hilo] : c.lista)
        if (db == this) hilo = std::this_thread::get_id();
}

QString AbiertoEnConexiones(bool conLecturas) {
    auto& c = Conexiones();
    std::lock_guard<std::mutex> l(c.m);
    for (const auto& [db, hilo] : c.lista) {
        // Read-only connections (a report's data, a background check) lock nothing that a
        // save or another workstation waits for.
        if (hilo != std::this_thread::get_id() || db->SoloLectura()) continue;
        if (db->ConTransaccion()) return QStringLiteral("una transacción en %1").arg(db->Ruta());
        sqlite3* h = db->Sql().getHandle();
        if (!conLecturas) continue;
        for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st))
            if (sqlite3_stmt_busy(st))
                return QStringLiteral("una lectura en curso en %1 (%2)")
                    .arg(db->Ruta(), QString::fromUtf8(sqlite3_sql(st)).left(80));
    }
    return {};
}

void AvisarFallaProgramacion(const QString& detalle) {
    if (AvisoFalla())
        AvisoFalla()(detalle);
    else
        qCritical("Falla del programa: %s", qUtf8Printable(detalle));
}

std::function<void(const QString&)> InstalarAvisoFallaProgramacion(
    std::function<void(const QString&)> aviso) {
    return std::exchange(AvisoFalla(), std::move(aviso));
}

bool BaseDatos::PasarLecturaAEscritura() {
    if (!lecturaAgrupada_ || Danada()) return false;
    // The checks' read group goes on as the write when the lock is free this moment: nothing
    // could be written between the checks and the write, and the file's lock and page cache
    // are not taken again. When another workstation holds the lock (SQLite does not wait with
    // a read open, or the two would wait on each other), the caller ends the group and waits
    // as usual.
    try {
        const QString cerrojo = CerrojoPrincipal();
        if (cerrojo.isEmpty()) return false;
        Preparar(cerrojo).Siguiente();
        lecturaAgrupada_ = false;
        return true;
    } catch (...) {
        return false;
    }
}

void BaseDatos::ComenzarEscritura() {
    const QString cerrojo = CerrojoPrincipal();
    if (cerrojo.isEmpty()) {
        Preparar(QStringLiteral("BEGIN IMMEDIATE")).Siguiente();
        return;
    }
    Preparar(QStringLiteral("BEGIN")).Siguiente();
    try {
        Preparar(cerrojo).Siguiente();
    } catch (...) {
        const ErrorOperacion e = ErrorActual();
        PasoSinFalla(*this, QStringLiteral("ROLLBACK"));
        // Busy or damaged: what BEGIN IMMEDIATE would have answered. Anything else (the
        // table went with a schema change) falls back on it.
        if (e.transitorio || e.danada) throw;
        cerrojo_.emplace();
        Preparar(QStringLiteral("BEGIN IMMEDIATE")).Siguiente();
    }
}

Transaccion::Transaccion(BaseDatos& db, TipoTransaccion tipo) : db_(db) {
    const bool escritura = tipo == TipoTransaccion::Escritura;
    if (!escritura && db_.lecturaAgrupada_ && db_.EnTransaccion()) {
        // The read group's deferred BEGIN goes on as the work transaction: the reads made so
        // far and the work rows end together, and the files' locks are not taken again.
        db_.lecturaAgrupada_ = false;
        ++db_.transacciones_;
        return;
    }
    const unsigned long long grupo = db_.LecturaAgrupadaAbierta();
    if (escritura && db_.PasarLecturaAEscritura()) {
        lecturaContinuada_ = grupo;
    } else {
        db_.CerrarLecturaAgrupada();
        if (db_.EnTransaccion()) {
            terminada_ = true;
            const QString detalle =
                QStringLiteral(
                    "Una operación intentó comenzar una transacción en %1 mientras "
                    "otra tenía la suya abierta. No se grabó nada de esta operación.")
                    .arg(db_.Ruta());
            AvisarFallaProgramacion(detalle);
            throw ErrorOperacion(kErrorTransaccionAbierta, detalle);
        }
        if (!escritura) {
            db_.Preparar(QStringLiteral("BEGIN")).Siguiente();
            ++db_.transacciones_;
            return;
        }
        if (db_.Danada()) throw ErrorDanada(db_.Ruta(), db_.DetalleDanada());
        db_.ComenzarEscritura();
    }
    escritura_ = true;
    ++Abiertas();
    ++db_.transacciones_;
}

Transaccion::Transaccion(Transaccion& exterior) : db_(exterior.db_) {
    if (exterior.terminada_ || !db_.EnTransaccion())
        throw ErrorOperacion(kErrorTransaccionAbierta,
                             QStringLiteral("El paso no tiene la transacción de su operación "
                                            "abierta en %1.")
                                 .arg(db_.Ruta()));
    // Named by its depth: no two open savepoints share a name, and the few texts there are
    // stay prepared like any other statement instead of being parsed at every step.
    nivel_ = exterior.nivel_ + 1;
    savepoint_ = QStringLiteral("sp%1").arg(nivel_);
    db_.Preparar(QStringLiteral("SAVEPOINT ") + savepoint_).Siguiente();
}

Transaccion::~Transaccion() {
    if (terminada_) return;
    try {
        Deshacer();
    } catch (...) {
    }
    Terminar();
}

void Transaccion::Terminar() {
    if (terminada_) return;
    terminada_ = true;
    if (escritura_) --Abiertas();
    if (savepoint_.isEmpty()) --db_.transacciones_;
}

void Transaccion::Confirmar() {
    if (terminada_) return;
    if (savepoint_.isEmpty()) {
        db_.Preparar(QStringLiteral("COMMIT")).Siguiente();
        if (escritura_) ++db_.escriturasConfirmadas_;
    } else
        db_.Preparar(QStringLiteral("RELEASE ") + savepoint_).Siguiente();
    Terminar();
}

void Transaccion::Deshacer() {
    if (terminada_) return;
    struct AlFinal {
        Transaccion* t;
        ~AlFinal() { t->Terminar(); }
    } alFinal{this};
    if (savepoint_.isEmpty()) {
        if (db_.EnTransaccion()) db_.Ejecutar(QStringLiteral("ROLLBACK"));
    } else {
        db_.Ejecutar(QStringLiteral("ROLLBACK TO %1").arg(savepoint_));
        db_.Ejecutar(QStringLiteral("RELEASE %1").arg(savepoint_));
    }
}

ResultadoEscritura EscribirConReintento(BaseDatos& db,
                                        const std::function<bool(Transaccion&)>& cuerpo,
                                        ReglaReintento* regla) {
    std::optional<ReglaReintento> propia;
    if (!regla) regla = &propia.emplace();
    bool confirmada = false;
    const bool corrio = regla->Ejecutar([&] {
        confirmada = false;
        Transaccion t(db);
        if (cuerpo(t)) {
            t.Confirmar();
            confirmada = true;
        }
    });
    if (!corrio) return ResultadoEscritura::Cancelada;
    return confirmada ? ResultadoEscritura::Confirmada : ResultadoEscritura::Rechazada;
}

ResultadoEscritura EscribirConReintento(BaseDatos& db, const std::function<bool()>& cuerpo,
                                        ReglaReintento* regla) {
    return EscribirConReintento(
        db, std::function<bool(Transaccion&)>([&](Transaccion&) { return cuerpo(); }), regla);
}

bool EscribirEnTramos(BaseDatos& db, size_t total, size_t largo,
                      const std::function<bool(size_t)>& sondeo,
                      const std::function<void(size_t, size_t)>& tramo) {
    largo = std::max<size_t>(largo, 1);
    for (size_t desde = 0; desde < total; desde += largo) {
        if (sondeo && !sondeo(desde)) return false;
        Transaccion t(db, TipoTransaccion::Trabajo);
        tramo(desde, std::min(total, desde + largo));
        t.Confirmar();
    }
    return true;
}

void VaciarTablasTrabajo(BaseDatos& db, const QStringList& tablas, const QString& esquema) {
    if (!IdentificadorValido(esquema)) return;
    Transaccion t(db, TipoTransaccion::Trabajo);
    for (const QString& tabla : tablas)
        if (IdentificadorValido(tabla) && db.ExisteTabla(tabla, esquema))
            db.Ejecutar(QStringLiteral("DELETE FROM %1.%2").arg(esquema, tabla));
    t.Confirmar();
}

// ---- helpers

bool IdentificadorValido(const QString& nombre) {
    // Plain identifiers (every catalogue probe asks) are told without the expression.
    const auto letra = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    };
    bool simple = !nombre.isEmpty() && letra(nombre.front().unicode());
    for (qsizetype i = 1; simple && i < nombre.size(); ++i) {
        const char16_t c = nombre[i].unicode();
        simple = letra(c) || (c >= u'0' && c <= u'9');
    }
    if (simple) return true;
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(nombre).hasMatch();
}

void CrearTablaTrabajo(BaseDatos& db, const QString& nombre, const QString& columnas,
                       const QString& esquema) {
    if (!IdentificadorValido(nombre) || !IdentificadorValido(esquema))
        throw ErrorOperacion(0, QStringLiteral("Nombre de tabla no válido: %1").arg(nombre));
    // A shared work table belongs to the run that holds it.
    if (TurnoTablasTrabajo::EsCompartida(nombre))
        if (const QString otra = TurnoTablasTrabajo::Ocupante(); !otra.isEmpty())
            throw ErrorOperacion(3008, MensajeTurnoOcupado(otra));
    // Dropping a table reads every page of it (20 ms for 150,000 rows): a large one without
    // indexes is set aside under a name of its own in a moment and dropped when nobody waits
    // (DescartarTablasApartadas, after a report's run). Smaller ones, and those with an index
    // (whose name would be taken), go at once.
    const QString apartada = kPrefijoTablaApartada + nombre;
    // Whether it exists, and whether it is a plain rowid table without an index.
    const QVariant simple = db.Valor(
        QStringLiteral("SELECT t.sql NOT LIKE '%WITHOUT ROWID%' AND NOT EXISTS (SELECT 1 FROM "
                       "%1.sqlite_master i WHERE i.type = 'index' AND i.tbl_name = t.name) FROM "
                       "%1.sqlite_master t WHERE t.type = 'table' AND t.name = ? COLLATE NOCASE")
            .arg(esquema),
        {nombre});
    // Work tables are written in rowid order from 1: the last rowid tells the size well enough.
    const bool apartar =
        simple.isValid() && simple.toLongLong() != 0 &&
        db.Valor(QStringLiteral("SELECT max(_rowid_) FROM %1.%2").arg(esquema, nombre))
                .toLongLong() >= kFilasTablaApartada;
    if (apartar) {
        db.Ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(esquema, apartada));
        db.Ejecutar(
            QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3").arg(esquema, nombre, apartada));
    } else if (simple.isValid()) {
        db.Ejecutar(QStringLiteral("DROP TABLE %1.%2").arg(esquema, nombre));
    }
    db.Ejecutar(QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(esquema, nombre, columnas));
}

void DescartarTablasApartadas(BaseDatos& db, const QString& esquema) {
    if (!IdentificadorValido(esquema)) return;
    QStringList apartadas;
    {
        auto q = db.Preparar(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = "
                                            "'table' AND substr(name, 1, ?) = ?")
                                 .arg(esquema),
                             {kPrefijoTablaApartada.size(), kPrefijoTablaApartada});
        while (q.Siguiente()) apartadas << q.Texto(0);
    }
    for (const QString& t : apartadas)
        db.Ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(esquema, CitarNombreSql(t)));
}

QByteArray ListaJson(std::span<const long long> numeros) {
    QByteArray r(static_cast<qsizetype>(numeros.size()) * 21 + 2, Qt::Uninitialized);
    char* p = r.data();
    char* const fin = p + r.size();
    *p++ = '[';
    for (size_t i = 0; i < numeros.size(); ++i) {
        if (i > 0) *p++ = ',';
        p = std::to_chars(p, fin, numeros[i]).ptr;
    }
    *p++ = ']';
    r.truncate(p - r.data());
    return r;
}

QVariant FechaSql(const QDate& d) {
    if (!d.isValid()) return QVariant();
    // Every date bound or stored goes through here: "yyyy-MM-dd" written by hand for the
    // years 1 to 9999, any other year as the calendar writes it.
    int anio = 0, mes = 0, dia = 0;
    d.getDate(&anio, &mes, &dia);
    if (anio < 1 || anio > 9999) return d.toString(QStringLiteral("yyyy-MM-dd"));
    char texto[10];
    const auto digitos = [&](int valor, int desde, int cuantos) {
        for (int i = desde + cuantos - 1; i >= desde; --i, valor /= 10)
            texto[i] = static_cast<char>('0' + valor % 10);
    };
    digitos(anio, 0, 4);
    texto[4] = '-';
    digitos(mes, 5, 2);
    texto[7] = '-';
    digitos(dia, 8, 2);
    return QString::fromLatin1(texto, sizeof texto);
}

QDate FechaDeSql(const QString& s) {
    // "yyyy-MM-dd" read by hand: this runs for every date column of every row read.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return {};
    int partes[3] = {0, 0, 0};
    const int desde[3] = {0, 5, 8};
    const int largo[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = desde[p]; i < desde[p] + largo[p]; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9') return {};
            partes[p] = partes[p] * 10 + (c - u'0');
        }
    const QDate d(partes[0], partes[1], partes[2]);
    return d.isValid() ? d : QDate();
}

CacheAmpliada::CacheAmpliada(BaseDatos& db, long long kib,
                             std::initializer_list<const char*> esquemas)
    : db_(db) {
    for (const char* e : esquemas) {
        const QString esquema = QString::fromLatin1(e);
        const long long antes =
            db_.Valor(QStringLiteral("PRAGMA %1.cache_size").arg(esquema)).toLongLong();
        db_.Ejecutar(QStringLiteral("PRAGMA %1.cache_size = %2").arg(esquema).arg(-kib));
        antes_.emplace_back(esquema, antes);
    }
}

CacheAmpliada::~CacheAmpliada() {
    for (const auto& [esquema, antes] : antes_) {
        try {
            db_.Ejecutar(QStringLiteral("PRAGMA %1.cache_size = %2").arg(esquema).arg(antes));
        } catch (...) {
        }
    }
    // The pages over the former size go back to the heap now, not at the next statement.
    sqlite3_db_release_memory(db_.Sql().getHandle());
}
