#include "copia_base.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "archivos.h"
#include "basedatos.h"
#include "hilo_corrida.h"
#include "reintento.h"

namespace {

QString Descripcion(int codigo) {
    return QString::fromUtf8(sqlite3_errstr(codigo));
}

bool Ocupado(int codigo) {
    return (codigo & 0xFF) == SQLITE_BUSY || (codigo & 0xFF) == SQLITE_LOCKED;
}

// The failure of a copy of `archivo`, classified for the retry rule.
[[noreturn]] void FallarCopia(int codigo, const QString& archivo, const QString& detalle) {
    if (EsCodigoDanado(codigo)) throw ErrorDanada(archivo, detalle);
    ErrorOperacion e(
        codigo, QStringLiteral("no se pudo copiar la base de datos %1 (%2)").arg(archivo, detalle),
        Ocupado(codigo), QStringLiteral("SQLite"));
    e.archivo = archivo;
    throw e;
}

// A file of this process's own making, written in blocks and synced on request.
class Salida {
  public:
    explicit Salida(const QString& ruta) : ruta_(ruta) {
        fd_ = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                     0644);
        if (fd_ < 0) error_ = errno;
    }
    ~Salida() {
        if (fd_ >= 0) ::close(fd_);
    }
    Salida(const Salida&) = delete;
    Salida& operator=(const Salida&) = delete;
    bool Escribir(const char* datos, size_t n) {
        while (n > 0 && fd_ >= 0) {
            const ssize_t escritos = ::write(fd_, datos, n);
            if (escritos < 0) {
                if (errno == EINTR) continue;
                error_ = errno;
                return false;
            }
            datos += escritos;
            n -= static_cast<size_t>(escritos);
        }
        return fd_ >= 0;
    }
    bool Cerrar(bool sincronizar) {
        if (fd_ < 0) return false;
        if (sincronizar && ::fsync(fd_) != 0) error_ = errno;
        if (::close(fd_) != 0 && error_ == 0) error_ = errno;
        fd_ = -1;
        return error_ == 0;
    }
    // What went wrong, in words; a full disk names its folder.
    QString Error() const {
        if (SinLugar())
            return QStringLiteral("no hay lugar en el disco para la copia en %1")
                .arg(QDir::toNativeSeparators(QFileInfo(ruta_).absolutePath()));
        return QStringLiteral("%1: %2").arg(ruta_, QString::fromLocal8Bit(std::strerror(error_)));
    }
    int Codigo() const { return SinLugar() ? SQLITE_FULL : SQLITE_IOERR; }

  private:
    // The disk, a quota or the file-size limit leave no room.
    bool SinLugar() const { return error_ == ENOSPC || error_ == EDQUOT || error_ == EFBIG; }
    QString ruta_;
    int fd_ = -1;
    int error_ = 0;
};

// Writes the whole content of a file open through SQLite's file layer into `destino`; false
// when `entreBloques` stopped it (`destino` is left for the caller to remove).
bool CopiarContenido(sqlite3_file* origen, const QString& archivo, const QString& destino,
                     bool durable, const std::function<bool(int)>& entreBloques = {}) {
    sqlite3_int64 tamano = 0;
    int rc = origen->pMethods->xFileSize(origen, &tamano);
    if (rc != SQLITE_OK) FallarCopia(rc, archivo, Descripcion(rc));
    Salida salida(destino);
    constexpr int kBloque = 1 << 20;
    std::vector<char> bloque(kBloque);
    for (sqlite3_int64 desde = 0; desde < tamano; desde += kBloque) {
        const int n = static_cast<int>(std::min<sqlite3_int64>(kBloque, tamano - desde));
        rc = origen->pMethods->xRead(origen, bloque.data(), n, desde);
        // The size was read under the same lock: a short read is the file's own damage and is
        // copied as the layer gives it (zeros).
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
            FallarCopia(rc, archivo, Descripcion(rc));
        if (!salida.Escribir(bloque.data(), static_cast<size_t>(n)))
            FallarCopia(salida.Codigo(), archivo, salida.Error());
        if (entreBloques &&
            !entreBloques(static_cast<int>((desde + n) * 100 / std::max<sqlite3_int64>(tamano, 1))))
            return false;
    }
    if (!salida.Cerrar(durable)) FallarCopia(salida.Codigo(), archivo, salida.Error());
    return true;
}

// Puts a complete copy in its place.
void Colocar(const QString& parcial, const QString& destino, bool durable, const QString& archivo) {
    QString error;
    if (!RenombrarArchivo(parcial, destino, &error)) FallarCopia(SQLITE_CANTOPEN, archivo, error);
    if (!durable) return;
    const int fd = ::open(QFile::encodeName(QFileInfo(destino).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A file opened through SQLite's own file layer (the default VFS).
class ArchivoSqlite {
  public:
    explicit ArchivoSqlite(const QString& ruta)
        : vfs_(sqlite3_vfs_find(nullptr)),
          nombre_(QFile::encodeName(QFileInfo(ruta).absoluteFilePath())) {
        if (!vfs_) return;
        memoria_ = std::make_unique<std::max_align_t[]>(
            (static_cast<size_t>(vfs_->szOsFile) + sizeof(std::max_align_t) - 1) /
            sizeof(std::max_align_t));
        archivo_ = reinterpret_cast<sqlite3_file*>(memoria_.get());
        archivo_->pMethods = nullptr;
        int salida = 0;
        if (vfs_->xOpen(vfs_, nombre_.constData(), archivo_,
                        SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &salida) != SQLITE_OK &&
            archivo_->pMethods) {
            archivo_->pMethods->xClose(archivo_);
            archivo_->pMethods = nullptr;
        }
    }
    ~ArchivoSqlite() {
        if (Abierto()) archivo_->pMethods->xClose(archivo_);
    }
    ArchivoSqlite(const ArchivoSqlite&) = delete;
    ArchivoSqlite& operator=(const ArchivoSqlite&) = delete;
    bool Abierto() const { return archivo_ && archivo_->pMethods; }
    sqlite3_file* Archivo() const { return archivo_; }

  private:
    sqlite3_vfs* vfs_;
    QByteArray nombre_;  // the layer keeps a pointer to it while the file is open
    std::unique_ptr<std::max_align_t[]> memoria_;
    sqlite3_file* archivo_ = nullptr;
};

// The shared lock of a copy: a read transaction of the connection, or, for a file the
// connection cannot read, a lock of its file handle itself. Released as it was taken.
class CerrojoCopia {
  public:
    CerrojoCopia(sqlite3* db, sqlite3_file* archivo, const QString& ruta)
        : db_(db), archivo_(archivo) {
        const bool libre = sqlite3_get_autocommit(db) != 0;
        if (libre && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            FallarCopia(sqlite3_extended_errcode(db), ruta, QString::fromUtf8(sqlite3_errmsg(db)));
        transaccion_ = libre;
        // Reading the catalogue takes the shared lock (and rolls a hot journal back).
        const int rc =
            sqlite3_exec(db, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return;
        const int extendido = sqlite3_extended_errcode(db);
        const QString mensaje = QString::fromUtf8(sqlite3_errmsg(db));
        Terminar();
        if (Ocupado(rc) || !libre) FallarCopia(extendido, ruta, mensaje);
        // Damaged, or a hot journal the connection may not roll back: the handle's own lock.
        const int cerrojo = archivo_->pMethods->xLock(archivo_, SQLITE_LOCK_SHARED);
        if (cerrojo != SQLITE_OK) FallarCopia(cerrojo, ruta, Descripcion(cerrojo));
        propio_ = true;
    }
    ~CerrojoCopia() { Terminar(); }
    CerrojoCopia(const CerrojoCopia&) = delete;
    CerrojoCopia& operator=(const CerrojoCopia&) = delete;
    // The connection could not read the file: its journal may still be pending.
    bool Propio() const { return propio_; }

  private:
    void Terminar() {
        if (propio_) archivo_->pMethods->xUnlock(archivo_, SQLITE_LOCK_NONE);
        propio_ = false;
        // A read transaction: its end lets the shared lock go (COMMIT leaves a statement the
        // caller may have under way as it is; ROLLBACK would abort it).
        if (transaccion_ && !sqlite3_get_autocommit(db_) &&
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        transaccion_ = false;
    }
    sqlite3* db_;
    sqlite3_file* archivo_;
    bool transaccion_ = false;
    bool propio_ = false;
};

}  // namespace

QString RutaCopiaParcial(const QString& destino) {
    return destino + QStringLiteral(".parcial");
}

bool CopiarArchivoBase(sqlite3* conexion, const QString& destino, bool durable,
                       const std::function<bool(int)>& entreBloques) {
    const char* nombre = sqlite3_db_filename(conexion, "main");
    const QString archivo = nombre ? QString::fromUtf8(nombre) : QString();
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(conexion, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        !f->pMethods)
        FallarCopia(SQLITE_CANTOPEN, archivo, QStringLiteral("la base de datos no está abierta"));
    const QString parcial = RutaCopiaParcial(destino);
    const QString diario = archivo + QStringLiteral("-journal");
    const QString copiaDiario = destino + QStringLiteral("-journal");
    BorrarArchivoBase(parcial);
    QFile::remove(copiaDiario);

    bool completa = true;
    try {
        CerrojoCopia cerrojo(conexion, f, archivo);
        // Under the shared lock a pending journal stays as it is (rolling it back takes the
        // file exclusively), so the file and its journal are copied in one state.
        if (cerrojo.Propio() && QFileInfo::exists(diario)) {
            ArchivoSqlite j(diario);
            if (j.Abierto()) CopiarContenido(j.Archivo(), diario, copiaDiario, durable);
        }
        completa = CopiarContenido(f, archivo, parcial, durable, entreBloques);
    } catch (...) {
        BorrarArchivoBase(parcial);
        QFile::remove(copiaDiario);
        throw;
    }
    if (!completa) {
        BorrarArchivoBase(parcial);
        QFile::remove(copiaDiario);
        return false;
    }
    Colocar(parcial, destino, durable, archivo);
    return true;
}

namespace {

// The destination connection and the backup between them, both closed on every way out.
class CopiaEnPasos {
  public:
    CopiaEnPasos(sqlite3* origen, const QString& parcial) {
        const int rc = sqlite3_open_v2(QFile::encodeName(parcial).constData(), &destino_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            error_ = rc;
            return;
        }
        // A file of our own, renamed only when whole: no journal of its own is needed.
        sqlite3_exec(destino_, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                     nullptr);
        copia_ = sqlite3_backup_init(destino_, "main", origen, "main");
        if (!copia_) error_ = sqlite3_extended_errcode(destino_);
    }
    ~CopiaEnPasos() { Cerrar(); }
    CopiaEnPasos(const CopiaEnPasos&) = delete;
    CopiaEnPasos& operator=(const CopiaEnPasos&) = delete;
    sqlite3_backup* Copia() const { return copia_; }
    int Error() const { return error_; }
    QString Mensaje() const {
        return destino_ ? QString::fromUtf8(sqlite3_errmsg(destino_)) : Descripcion(error_);
    }
    int Cerrar() {
        int rc = SQLITE_OK;
        if (copia_) rc = sqlite3_backup_finish(copia_);
        copia_ = nullptr;
        if (destino_ && sqlite3_close(destino_) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_IOERR;
        destino_ = nullptr;
        return rc;
    }

  private:
    sqlite3* destino_ = nullptr;
    sqlite3_backup* copia_ = nullptr;
    int error_ = SQLITE_OK;
};

}  // namespace

bool CopiarBaseEnPasos(sqlite3* conexion, const QString& destino,
                       const std::function<bool(int porcentaje)>& entrePasos) {
    const char* nombre = sqlite3_db_filename(conexion, "main");
    const QString archivo = nombre ? QString::fromUtf8(nombre) : QString();
    const QString parcial = RutaCopiaParcial(destino);
    BorrarArchivoBase(parcial);
    bool enUnPaso = false;
    {
        CopiaEnPasos copia(conexion, parcial);
        if (!copia.Copia()) {
            const int error = copia.Error();
            const QString mensaje = copia.Mensaje();
            copia.Cerrar();
            BorrarArchivoBase(parcial);
            FallarCopia(error, archivo, mensaje);
        }
        int reinicios = 0;
        int copiadas = 0;
        int ocupado = 0;
        for (;;) {
            const int rc = sqlite3_backup_step(copia.Copia(), kPaginasPorPaso);
            if (rc == SQLITE_DONE) break;
            if (Ocupado(rc)) {
                // Another workstation's commit holds the file for a moment; a hold that lasts
                // goes to the retry rule.
                if (++ocupado > 500) {
                    copia.Cerrar();
                    BorrarArchivoBase(parcial);
                    FallarCopia(rc, archivo, Descripcion(rc));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            ocupado = 0;
            if (rc != SQLITE_OK) {
                // A file the backup API cannot read (damaged, a pending journal): the copy of
                // its bytes says what it can.
                enUnPaso = true;
                break;
            }
            const int total = sqlite3_backup_pagecount(copia.Copia());
            const int hechas = total - sqlite3_backup_remaining(copia.Copia());
            // Another connection's commit starts the copy over from the first page: a step that
            // does not go past the pages already copied began again.
            if (hechas <= copiadas && ++reinicios > kReiniciosCopia) {
                enUnPaso = true;
                break;
            }
            copiadas = hechas;
            if (entrePasos &&
                !entrePasos(total > 0
                                ? static_cast<int>(static_cast<long long>(hechas) * 100 / total)
                                : 100)) {
                copia.Cerrar();
                BorrarArchivoBase(parcial);
                return false;
            }
        }
        const int cierre = copia.Cerrar();
        if (!enUnPaso && cierre != SQLITE_OK) {
            BorrarArchivoBase(parcial);
            FallarCopia(cierre, archivo, Descripcion(cierre));
        }
    }
    if (enUnPaso) {
        BorrarArchivoBase(parcial);
        // Under one read lock nothing else runs between its blocks; a stop of the run still
        // ends it there.
        return CopiarArchivoBase(conexion, destino, false, [](int) { return !DetencionPedida(); });
    }
    Colocar(parcial, destino, false, archivo);
    return true;
}

bool CopiarArchivoBase(BaseDatos& conexion, const QString& destino, bool durable,
                       const std::function<bool(int)>& entreBloques) {
    return CopiarArchivoBase(conexion.Sql().getHandle(), destino, durable, entreBloques);
}

QByteArray LeerPrincipioArchivo(const QString& ruta, int n) {
    ArchivoSqlite f(ruta);
    sqlite3_int64 tamano = 0;
    if (!f.Abierto() || f.Archivo()->pMethods->xFileSize(f.Archivo(), &tamano) != SQLITE_OK)
        return {};
    QByteArray datos(static_cast<int>(std::min<sqlite3_int64>(n, tamano)), '\0');
    if (datos.isEmpty()) return datos;
    const int rc =
        f.Archivo()->pMethods->xRead(f.Archivo(), datos.data(), static_cast<int>(datos.size()), 0);
    return rc == SQLITE_OK ? datos : QByteArray();
}
