/*
 * Rebuilds a damaged SQLite database from the rows that can still be read. RepararBaseDatos copies
 * the original to a working file; if the integrity check fails there, Reconstruir recreates the
 * schema in a second file, fills it table by table through CopiaTabla and verifies the result.
 * Only then is the original copied beside itself and the new file renamed over it, with the
 * program's own connections to it closed before the swap and reopened after. Helpers report
 * failure by throwing through Fallar; RepararBaseDatos turns that into a result, which
 * MensajeReparacion puts into words.
 */
#include "reparacion.h"

#include <sqlite3.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "archivos.h"
#include "basedatos.h"
#include "clave.h"
#include "copia_base.h"
#include "esquema.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"

namespace {

// Besides being scan limits, these two mark "no row read yet" in CopiaTabla: a scan that reads
// nothing leaves its extreme at the value it started with.
constexpr long long kMinimo = std::numeric_limits<long long>::min();
constexpr long long kMaximo = std::numeric_limits<long long>::max();
// Starting points tried inside a stretch of a table that neither end could read.
constexpr int kSondas = 64;

// Throws with number 0 and not transient, so a retry rule would not repeat it quietly. The text
// ends up inside a longer message, so it carries no final period.
[[noreturn]] void Fallar(const QString& texto) {
    throw ErrorOperacion(0, texto);
}

QString Sufijo(const QString& ruta, const char* sufijo) {
    return ruta + QString::fromLatin1(sufijo);
}

// A raw connection: the repair copies values exactly as stored and must keep going past
// errors, which the data layer does not do.
class Conexion {
  public:
    // SQLite can hand back a handle even when the open fails. The message is read from it first,
    // and it is closed here because the destructor does not run when a constructor throws.
    Conexion(const QString& ruta, int flags) {
        const int rc = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString e =
                db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("sin memoria");
            sqlite3_close_v2(db_);
            db_ = nullptr;
            Fallar(QStringLiteral("no se pudo abrir '%1': %2").arg(ruta, e));
        }
        // Locks held by others are waited for up to two seconds inside SQLite before a call
        // reports busy.
        sqlite3_busy_timeout(db_, 2000);
    }
    ~Conexion() { Cerrar(); }
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;
    // Can be called early, before a file is renamed or opened by other code; the pointer is
    // cleared, so the destructor's second call does nothing.
    void Cerrar() {
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    sqlite3* db() const { return db_; }
    QString Error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }
    // Runs statements without results; false (and the error) on failure.
    bool Ejecutar(const QString& sql, QString* error = nullptr) {
        // SQLite allocates this text and it must be released with sqlite3_free, which accepts
        // null. When there is no text, the generic one for the code is used.
        char* msg = nullptr;
        const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &msg);
        if (rc != SQLITE_OK && error) *error = QString::fromUtf8(msg ? msg : sqlite3_errstr(rc));
        sqlite3_free(msg);
        return rc == SQLITE_OK;
    }

  private:
    sqlite3* db_ = nullptr;
};

class Sentencia {
  public:
    Sentencia(Conexion& c, const QString& sql) {
        rc_ = sqlite3_prepare_v2(c.db(), sql.toUtf8().constData(), -1, &st_, nullptr);
    }
    ~Sentencia() { sqlite3_finalize(st_); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    bool Valida() const { return rc_ == SQLITE_OK && st_; }
    sqlite3_stmt* st() const { return st_; }
    int Paso() { return sqlite3_step(st_); }
    QString Texto(int i) const {
        // An SQL NULL becomes a null QString. The catalogue relies on it: automatic indexes have a
        // NULL sql there, and isEmpty() then skips them.
        const auto* t = sqlite3_column_text(st_, i);
        return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    }

  private:
    sqlite3_stmt* st_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// Healthy means exactly one row reading "ok". A check that cannot start or stops midway also
// counts as failed, with the connection's error as the detail.
bool IntegridadConexion(Conexion& c, QString* detalle) {
    Sentencia s(c, QStringLiteral("PRAGMA integrity_check"));
    if (!s.Valida()) {
        if (detalle) *detalle = c.Error();
        return false;
    }
    QStringList filas;
    int rc;
    while ((rc = s.Paso()) == SQLITE_ROW) filas << s.Texto(0);
    if (rc != SQLITE_DONE) {
        if (detalle) *detalle = c.Error();
        return false;
    }
    const bool ok = filas.size() == 1 && filas.first() == QLatin1String("ok");
    if (!ok && detalle) {
        *detalle = filas.value(0);
        for (const QString& f : filas)
            if (const QString h = HallazgoIntegridad(f); !h.isEmpty()) {
                *detalle = h;
                break;
            }
    }
    return ok;
}

// One row of sqlite_master; sql is the statement that recreates the object.
struct Objeto {
    QString tipo;
    QString nombre;
    QString sql;
};

// Any read error here ends the repair: with part of the schema missing, whole tables would vanish
// from the rebuilt file without being reported.
std::vector<Objeto> LeerCatalogo(Conexion& c) {
    Sentencia s(c, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY rowid"));
    if (!s.Valida())
        Fallar(QStringLiteral("no se pudo leer la estructura de la base de datos (%1)")
                   .arg(c.Error()));
    std::vector<Objeto> objetos;
    int rc;
    while ((rc = s.Paso()) == SQLITE_ROW) objetos.push_back({s.Texto(0), s.Texto(1), s.Texto(2)});
    if (rc != SQLITE_DONE)
        Fallar(QStringLiteral("no se pudo leer la estructura de la base de datos (%1)")
                   .arg(c.Error()));
    return objetos;
}

// SQLite reserves this prefix and refuses to create such objects by statement. It makes them
// itself when the tables that need them are created.
bool EsInterna(const QString& nombre) {
    return nombre.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// Copies the rows of one table that can be read. True when every row was read.
class CopiaTabla {
  public:
    CopiaTabla(Conexion& origen, Conexion& destino, const QString& tabla)
        : origen_(origen), destino_(destino), tabla_(tabla) {}

    // Tries a forward scan, then a backward one, then probes in the gap between them. After the
    // first scan fails the answer stays false, even if the later ones recover everything they
    // reach.
    bool Copiar() {
        // The columns come from the new file, whose table was just created from the same SQL, so
        // this list does not depend on damaged pages.
        Sentencia info(destino_,
                       QStringLiteral("PRAGMA table_xinfo(%1)").arg(CitarNombreSql(tabla_)));
        if (!info.Valida()) Fallar(destino_.Error());
        // Field 6 is the "hidden" flag. Only 0 is an ordinary column; generated and hidden ones
        // cannot be given a value in an INSERT.
        while (info.Paso() == SQLITE_ROW)
            if (sqlite3_column_int(info.st(), 6) == 0) columnas_ << CitarNombreSql(info.Texto(1));
        if (columnas_.isEmpty()) return true;
        const QString lista = columnas_.join(QStringLiteral(", "));

        // Only prepared, never run: it fails for a WITHOUT ROWID table. With a rowid, rows keep
        // their number in the copy and the scans can start from any point; without one, only the
        // forward scan is possible.
        conRowid_ =
            Sentencia(origen_,
                      QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(CitarNombreSql(tabla_)))
                .Valida();
        QStringList marcas;
        for (int i = 0; i < columnas_.size() + (conRowid_ ? 1 : 0); ++i)
            marcas << QStringLiteral("?");
        // OR IGNORE skips a row whose rowid or unique key is already in the copy, so the first one
        // read stays and the scan goes on.
        insercion_ = std::make_unique<Sentencia>(
            destino_,
            QStringLiteral("INSERT OR IGNORE INTO %1 (%2%3) VALUES (%4)")
                .arg(CitarNombreSql(tabla_), conRowid_ ? QStringLiteral("rowid, ") : QString(),
                     lista, marcas.join(QStringLiteral(", "))));
        if (!insercion_->Valida()) Fallar(destino_.Error());

        const QString base = QStringLiteral("SELECT %1%2 FROM %3")
                                 .arg(conRowid_ ? QStringLiteral("rowid, ") : QString(), lista,
                                      CitarNombreSql(tabla_));
        // Ends as the last rowid read before the error, which is where the backward scan must
        // stop.
        long long ultimo = kMinimo;
        if (Recorrer(base, {}, kMaximo, &ultimo, true)) return true;
        if (!conRowid_) return false;

        // Backwards from the end down to the last row read forwards.
        long long primero = kMaximo;
        const bool atrasCompleto =
            Recorrer(base + QStringLiteral(" WHERE rowid > ? ORDER BY rowid DESC"), ultimo, kMinimo,
                     &primero, false);
        // With nothing read backwards there is no upper end for the gap, so no probing is done.
        if (atrasCompleto || primero == kMaximo) return false;

        // From points spread over the stretch neither scan could read.
        const long long desde = ultimo == kMinimo ? 0 : ultimo;
        if (primero <= desde + 1) return false;
        // Splits the gap into 65 stretches. With 1000 as the last row read forwards and 7500 as
        // the last read backwards, the step is 6500 / 65 = 100, and the scans cover 1001 to 1099,
        // 1100 to 1199 and so on, up to 7400 to 7499.
        const long double paso = static_cast<long double>(primero - desde) / (kSondas + 1);
        long long inicio = desde + 1;
        for (int k = 1; k <= kSondas + 1; ++k) {
            const long long fin = k <= kSondas ? desde + static_cast<long long>(paso * k) : primero;
            // In a gap narrower than the number of probes several ends round to the same rowid,
            // and those empty stretches are skipped.
            if (fin > inicio) {
                long long visto = kMinimo;
                // The result is ignored on purpose: an error ends this stretch only, and the next
                // one starts beyond the bad page if it can.
                Recorrer(base + QStringLiteral(" WHERE rowid >= ? ORDER BY rowid"), inicio, fin,
                         &visto, true);
            }
            // Keeps the start from moving back. With a gap from 10 to 13 the first ends round down
            // to 10, while the start must stay at 11.
            inicio = std::max(inicio, fin);
        }
        return false;
    }

  private:
    // Reads rows from `sql` (bound to `desde` when given) until the end, an error or a rowid
    // reaching `hasta`; copies each one. True when the end was reached without an error.
    bool Recorrer(const QString& sql, std::optional<long long> desde, long long hasta,
                  long long* extremo, bool adelante) {
        // Each scan prepares its own statement, so an error in one does not affect the next.
        Sentencia s(origen_, sql);
        if (!s.Valida()) return false;
        if (desde) sqlite3_bind_int64(s.st(), 1, *desde);
        int rc;
        while ((rc = s.Paso()) == SQLITE_ROW) {
            if (conRowid_) {
                const long long id = sqlite3_column_int64(s.st(), 0);
                // The limit itself is excluded and tested before the insert, because that row was
                // already copied by another scan or belongs to the next stretch.
                if (adelante ? id >= hasta : id <= hasta) return true;
                *extremo = id;
            }
            Insertar(s);
        }
        return rc == SQLITE_DONE;
    }

    // Column i goes to parameter i + 1: the SELECT and the INSERT are built from the same column
    // list, both with the rowid in front when there is one. Values are passed on with their stored
    // type, with no conversion to text.
    void Insertar(Sentencia& fila) {
        sqlite3_stmt* ins = insercion_->st();
        const int n = sqlite3_column_count(fila.st());
        for (int i = 0; i < n; ++i)
            sqlite3_bind_value(ins, i + 1, sqlite3_column_value(fila.st(), i));
        // The code is kept before the reset, which makes the statement ready for the next row. Its
        // low byte is the primary code: 2067, a broken UNIQUE, gives 19, SQLITE_CONSTRAINT.
        const int rc = sqlite3_step(ins);
        sqlite3_reset(ins);
        sqlite3_clear_bindings(ins);
        // A row that breaks a constraint of its own table is left out; anything else stops.
        if (rc != SQLITE_DONE && (rc & 0xFF) != SQLITE_CONSTRAINT)
            Fallar(QStringLiteral("no se pudo escribir la tabla %1 (%2)")
                       .arg(tabla_, destino_.Error()));
    }

    Conexion& origen_;
    Conexion& destino_;
    QString tabla_;
    QStringList columnas_;
    bool conRowid_ = false;
    std::unique_ptr<Sentencia> insercion_;
};

long long Pragma(Conexion& c, const char* nombre, long long defecto) {
    Sentencia s(c, QStringLiteral("PRAGMA %1").arg(QString::fromLatin1(nombre)));
    if (!s.Valida() || s.Paso() != SQLITE_ROW) return defecto;
    return sqlite3_column_int64(s.st(), 0);
}

// The password verifier of the copy: a readable one that does not match refuses the repair.
// True when it could not be read (a new one is written into the rebuilt file).
bool ComprobarVerificador(Conexion& c, const QString& clave) {
    const LecturaVerificador l = LeerVerificador(c.db());
    if (l.estado != LecturaVerificador::Estado::Leido) return true;
    if (!ComprobarClave(clave, l.verificador))
        Fallar(QStringLiteral("no es una contraseña válida para esta base de datos"));
    return false;
}

void EscribirVerificador(Conexion& c, const QString& clave) {
    const VerificadorClave v = CrearVerificador(clave);
    Sentencia s(c, QStringLiteral("INSERT INTO %1 (Sal, Iteraciones, Verificador) VALUES (?, ?, ?)")
                       .arg(QString::fromLatin1(kTablaSeguridad)));
    if (!s.Valida()) Fallar(c.Error());
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes during the bind.
    sqlite3_bind_blob(s.st(), 1, v.sal.constData(), static_cast<int>(v.sal.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(s.st(), 2, v.iteraciones);
    sqlite3_bind_blob(s.st(), 3, v.verificador.constData(), static_cast<int>(v.verificador.size()),
                      SQLITE_TRANSIENT);
    if (s.Paso() != SQLITE_DONE) Fallar(c.Error());
}

// Carries over the AUTOINCREMENT counters, so numbers of deleted rows are not given out again. If
// the highest row is 40 and the stored counter 55, copying the rows leaves 40; this restores 55
// and the next row gets 56.
void CopiarSecuencias(Conexion& origen, Conexion& destino) {
    Sentencia existe(destino,
                     QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'"));
    if (!existe.Valida() || existe.Paso() != SQLITE_ROW) return;
    Sentencia lectura(origen, QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    // Returns before the DELETE: when the source's counters cannot be read, those that the copied
    // rows produced are kept.
    if (!lectura.Valida()) return;
    destino.Ejecutar(QStringLiteral("DELETE FROM sqlite_sequence"));
    Sentencia ins(destino, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
    while (lectura.Paso() == SQLITE_ROW) {
        sqlite3_bind_value(ins.st(), 1, sqlite3_column_value(lectura.st(), 0));
        sqlite3_bind_value(ins.st(), 2, sqlite3_column_value(lectura.st(), 1));
        ins.Paso();
        sqlite3_reset(ins.st());
    }
}

// Rebuilds `origen` into the new file `nuevo`. Returns the tables with unreadable rows.
QStringList Reconstruir(Conexion& origen, const QString& nuevo, const QString& clave) {
    const std::vector<Objeto> catalogo = LeerCatalogo(origen);
    bool conSeguridad = false;
    for (const Objeto& o : catalogo)
        if (o.tipo == QLatin1String("table") &&
            o.nombre.compare(QString::fromLatin1(kTablaSeguridad), Qt::CaseInsensitive) == 0)
            conSeguridad = true;
    // The password is checked before the new file exists, so a wrong one ends the repair with
    // nothing built. A database without the security table skips the check.
    const bool verificadorPerdido = conSeguridad && ComprobarVerificador(origen, clave);

    Conexion destino(nuevo, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    QString error;
    // The page size has to be set before anything is written to the new file; afterwards it would
    // have no effect on it.
    destino.Ejecutar(
        QStringLiteral("PRAGMA page_size = %1").arg(Pragma(origen, "page_size", 4096)));
    destino.Ejecutar(QStringLiteral("PRAGMA journal_mode = DELETE"));
    if (!destino.Ejecutar(QStringLiteral("BEGIN"), &error)) Fallar(error);

    // All tables are created first, with their rows, indexes and triggers following in the same
    // transaction.
    for (const Objeto& o : catalogo) {
        if (o.tipo != QLatin1String("table") || EsInterna(o.nombre) || o.sql.isEmpty()) continue;
        if (!destino.Ejecutar(o.sql, &error))
            Fallar(QStringLiteral("no se pudo crear la tabla %1 (%2)").arg(o.nombre, error));
    }
    QStringList incompletas;
    for (const Objeto& o : catalogo) {
        if (o.tipo != QLatin1String("table") || EsInterna(o.nombre) || o.sql.isEmpty()) continue;
        if (o.sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive)) continue;
        if (!CopiaTabla(origen, destino, o.nombre).Copiar()) incompletas << o.nombre;
    }
    CopiarSecuencias(origen, destino);
    if (conSeguridad) {
        Sentencia filas(
            destino,
            QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(kTablaSeguridad)));
        // A new verifier is also needed when the old one was readable but its row did not reach
        // the copy. The DELETE removes whatever a damaged table did deliver, so exactly one row
        // remains.
        if (verificadorPerdido ||
            (filas.Paso() == SQLITE_ROW && sqlite3_column_int(filas.st(), 0) == 0)) {
            destino.Ejecutar(
                QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(kTablaSeguridad)));
            EscribirVerificador(destino, clave);
        }
    }
    // These come after the rows so that triggers do not fire during the copy and the indexes are
    // built from the final data. Views precede triggers because an INSTEAD OF trigger needs its
    // view. A unique index that the recovered rows break makes the repair fail.
    for (const char* tipo : {"index", "view", "trigger"}) {
        for (const Objeto& o : catalogo) {
            if (o.tipo != QLatin1String(tipo) || o.sql.isEmpty() || EsInterna(o.nombre)) continue;
            if (!destino.Ejecutar(o.sql, &error))
                Fallar(QStringLiteral("no se pudo crear %1 (%2)").arg(o.nombre, error));
        }
    }
    destino.Ejecutar(
        QStringLiteral("PRAGMA user_version = %1").arg(Pragma(origen, "user_version", 0)));
    if (!destino.Ejecutar(QStringLiteral("COMMIT"), &error))
        Fallar(QStringLiteral("no se pudo grabar la base reconstruida (%1)").arg(error));

    if (!IntegridadConexion(destino, &error))
        Fallar(QStringLiteral("la base reconstruida no pasó la verificación (%1)").arg(error));
    // Closed before BaseDatos opens the file and before the caller renames it.
    destino.Cerrar();
    if (conSeguridad) {
        // Opens the rebuilt file the way the program does, with the user's password, and drops the
        // connection at once. A failure here still leaves the original in place.
        try {
            BaseDatos::Abrir(nuevo, clave);
        } catch (...) {
            Fallar(QStringLiteral("la base reconstruida no se pudo abrir (%1)")
                       .arg(ErrorActual().descripcion));
        }
    }
    return incompletas;
}

bool MismoArchivo(const QString& a, const QString& b) {
    // The canonical path resolves links and relative parts, and is empty for a file that does not
    // exist; without the test two missing files would count as the same.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool TieneCabeceraSqlite(const QString& ruta) {
    // The length is given explicitly because the header's sixteenth byte is a zero, which would
    // otherwise end the array at fifteen.
    return LeerPrincipioArchivo(ruta, 16) == QByteArray("SQLite format 3\0", 16);
}

// The exact bytes of the file at `ruta` (see CopiarArchivoBase), read on a read-only connection
// of its own: a pending journal is copied beside the copy, never rolled back in the original.
// A file busy with another workstation's commit is waited for under the retry rule.
void CopiarOriginal(const QString& ruta, const QString& destino, bool durable) {
    Conexion original(ruta, SQLITE_OPEN_READONLY);
    ReglaReintento regla;
    // False means the user cancelled the retry prompt or the failure was one that is not repeated;
    // either way the repair stops here.
    if (!regla.Ejecutar([&] { CopiarArchivoBase(original.db(), destino, durable); }))
        Fallar(QStringLiteral("no se pudo copiar la base de datos (%1)")
                   .arg(regla.UltimoError().descripcion));
}

}  // namespace

QString RutaCopiaOriginal(const QString& ruta, const QString& marcaTiempo) {
    return ruta + QStringLiteral(".original-") + marcaTiempo;
}

bool ComprobarIntegridad(const QString& ruta, QString* detalle) {
    try {
        Conexion c(ruta, SQLITE_OPEN_READONLY);
        return IntegridadConexion(c, detalle);
    } catch (...) {
        // A file that cannot even be opened counts as not intact, with the reason in the detail.
        if (detalle) *detalle = ErrorActual().descripcion;
        return false;
    }
}

ResultadoReparacion RepararBaseDatos(const QString& rutaDada, const QString& clave) {
    ResultadoReparacion r;
    const QFileInfo fi(rutaDada);
    if (!fi.exists() || !fi.isFile()) {
        r.error = QStringLiteral("no existe el archivo '%1'").arg(rutaDada);
        return r;
    }
    const QString ruta = fi.absoluteFilePath();
    if (!TieneCabeceraSqlite(ruta)) {
        r.error = QStringLiteral("el archivo no es una base de datos o su encabezado está dañado");
        return r;
    }
    // The working files sit beside the database, so the final rename stays within one folder.
    const QString trabajo = Sufijo(ruta, ".reparando");
    const QString nuevo = Sufijo(ruta, ".reparada");
    const QString diario = Sufijo(ruta, "-journal");
    // Leftovers of an interrupted repair must go first: the new file is opened with CREATE, which
    // would open an existing one and find its tables already there.
    BorrarArchivoBase(trabajo);
    BorrarArchivoBase(nuevo);
    // Deletes both working files on every way out. It is declared outside the try block, so the
    // connection to the working copy is closed before its destructor runs. After a successful swap
    // the rebuilt file no longer has this name.
    struct Limpieza {
        QString a, b;
        ~Limpieza() {
            BorrarArchivoBase(a);
            BorrarArchivoBase(b);
        }
    } limpieza{trabajo, nuevo};

    try {
        // Everything is read from a private copy, with the pending journal if there is one.
        CopiarOriginal(ruta, trabajo, false);
        // Opened for writing so that SQLite can roll a pending journal back into the copy. Damage
        // that was only an unfinished commit disappears this way on the copy.
        Conexion origen(trabajo, SQLITE_OPEN_READWRITE);
        QString detalle;
        if (IntegridadConexion(origen, &detalle)) {
            r.estado = ResultadoReparacion::Estado::Sana;
            return r;
        }
        r.tablasIncompletas = Reconstruir(origen, nuevo, clave);
        origen.Cerrar();

        // The repaired file takes the original's place; the original is kept beside it.
        const QString copia = RutaCopiaOriginal(
            ruta, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        // Noted before the connections are dropped, since afterwards nothing would tell which ones
        // have to be reopened.
        const bool ejercicio = gDbEjercicio && MismoArchivo(gDbEjercicio->Ruta(), ruta);
        const bool rutas = gDbRutas && MismoArchivo(gDbRutas->Ruta(), ruta);
        // The kept copy is complete before the original is touched, and any failure up to here
        // leaves the original in its place.
        CopiarOriginal(ruta, copia, true);
        // The program's own connections must release the file before it is replaced; they would
        // otherwise go on using the old one.
        if (ejercicio) gDbEjercicio.reset();
        if (rutas) gDbRutas.reset();
        QString error;
        // A pending journal of the damaged file must not be applied to the new one.
        const bool conDiario = QFile::exists(diario);
        // The journal moves before the database. If its rename fails, nothing else has changed and
        // the database is not replaced.
        bool ok = !conDiario || RenombrarArchivo(diario, Sufijo(copia, "-journal"), &error);
        if (ok) {
            ok = RenombrarArchivo(nuevo, ruta, &error);
            // Returns the journal to the original, which is still in place and needs it to roll
            // back its unfinished commit.
            if (!ok && conDiario) RenombrarArchivo(Sufijo(copia, "-journal"), diario, nullptr);
        }
        if (!ok) QFile::remove(copia);
        // Runs whether or not the swap worked, so the program gets its connections back on the
        // repaired file or on the original. A failure to reopen becomes a notice and does not turn
        // a finished repair into a failed one.
        try {
            if (ejercicio) AbrirBaseEjercicio(ruta);
            if (rutas) AbrirBaseRutas();
        } catch (...) {
            r.aviso = ErrorActual().descripcion;
        }
        // Raised only after reopening, so a failed swap does not leave the program without its
        // databases.
        if (!ok) Fallar(QStringLiteral("no se pudo reemplazar la base de datos (%1)").arg(error));
        r.copiaOriginal = copia;
        r.estado = ResultadoReparacion::Estado::Reparada;
    } catch (...) {
        r.estado = ResultadoReparacion::Estado::Fallida;
        r.error = ErrorActual().descripcion;
        // The list describes a rebuilt file that was discarded, so it is not reported.
        r.tablasIncompletas.clear();
    }
    return r;
}

QString MensajeReparacion(const ResultadoReparacion& r) {
    switch (r.estado) {
        case ResultadoReparacion::Estado::Sana:
            return kTextoReparacionFinalizada;
        case ResultadoReparacion::Estado::Reparada: {
            QString t = kTextoReparacionFinalizada +
                        QStringLiteral("\n\nLa base de datos original se conservó en ") +
                        r.copiaOriginal + QStringLiteral(".");
            if (!r.tablasIncompletas.isEmpty())
                t += QStringLiteral("\nNo se pudieron recuperar todas las filas de: ") +
                     r.tablasIncompletas.join(QStringLiteral(", ")) + QStringLiteral(".");
            if (!r.aviso.isEmpty()) t += QStringLiteral("\n") + r.aviso;
            return t;
        }
        // Leaves the switch for the failure text below, which adds the final period to the error
        // itself.
        case ResultadoReparacion::Estado::Fallida:
            break;
    }
    return QStringLiteral("No se pudo reparar la base de datos: ") + r.error +
           QStringLiteral(".\nLa base de datos original no fue modificada.");
}
