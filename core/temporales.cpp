#include "temporales.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "compactacion.h"
#include "constantes.h"
#include "copia_base.h"

namespace {

namespace fs = std::filesystem;

const char kMarca[] = ".tallyra-en-uso";
// The marker's first line: what tells our folders from anyone else's.
const QByteArray kPrimeraLinea = QByteArrayLiteral("Tallyra: carpeta temporal en uso");
// What of a marker is read: far more than any marker of ours holds.
constexpr qint64 kLargoMarca = 4096;
// A folder without its mark, or with an empty one, may be one that is being made right now.
constexpr qint64 kGraciaSinMarca = 60 * 60;
// How old another workstation's folder must be before its free lock is believed.
constexpr qint64 kPlazoOtroPuesto = 24 * 60 * 60;

QByteArray Nativo(const QString& ruta) {
    return QFile::encodeName(ruta);
}

QString TextoError(int numero) {
    return QString::fromLocal8Bit(std::strerror(numero));
}

// The first line of a small system file, empty when it cannot be read.
QByteArray LeerLinea(const QByteArray& ruta) {
    QFile f(QFile::decodeName(ruta));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readLine(4096).trimmed();
}

QByteArray Arranque() {
    return LeerLinea(QByteArrayLiteral("/proc/sys/kernel/random/boot_id"));
}

// When the process started, in clock ticks since the boot (field 22 of its stat line, after the
// command name in parentheses); empty when it cannot be read.
QByteArray InicioProceso(long long pid) {
    const QByteArray linea = LeerLinea("/proc/" + QByteArray::number(pid) + "/stat");
    const qsizetype fin = linea.lastIndexOf(')');
    if (fin < 0) return {};
    const QList<QByteArray> campos = linea.mid(fin + 2).split(' ');
    // Fields from the third on: the start time is the 20th of them.
    return campos.size() > 19 ? campos[19] : QByteArray();
}

QByteArray Puesto() {
    return QSysInfo::machineHostName().toUtf8();
}

QByteArray ContenidoMarca() {
    const long long pid = ::getpid();
    return kPrimeraLinea + "\npuesto=" + Puesto() + "\nproceso=" + QByteArray::number(pid) +
           "\ninicio=" + InicioProceso(pid) + "\narranque=" + Arranque() + '\n';
}

// True while the process `pid` that started at `inicio` in the boot `arranque` still runs on
// this workstation. When that cannot be told, it is taken to run.
bool ProcesoVivo(long long pid, const QByteArray& inicio, const QByteArray& arranque) {
    if (!arranque.isEmpty() && !Arranque().isEmpty() && arranque != Arranque()) return false;
    if (pid <= 0) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    const QByteArray actual = InicioProceso(pid);
    // The same process id with another start time is another program.
    return inicio.isEmpty() || actual.isEmpty() || actual == inicio;
}

bool Antiguo(const struct stat& st, qint64 segundos) {
    return QDateTime::currentSecsSinceEpoch() - static_cast<qint64>(st.st_mtime) > segundos;
}

bool NombreTemporal(const QString& nombre, const QString& prefijo) {
    if (nombre.size() != prefijo.size() + 7 || !nombre.startsWith(prefijo) ||
        nombre[prefijo.size()] != u'-')
        return false;
    for (qsizetype i = prefijo.size() + 1; i < nombre.size(); ++i) {
        const char16_t c = nombre[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// Whether the folder holds nothing but, at most, the marker.
bool SoloLaMarca(const fs::path& carpeta) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(carpeta, ec))
        if (e.path().filename() != kMarca) return false;
    return !ec;
}

// Removes the folder with everything in it, the marker last (its lock held meanwhile by the
// caller when there is one). Links inside are removed, never followed.
bool Quitar(const fs::path& carpeta) {
    std::error_code ec;
    std::vector<fs::path> contenido;
    for (const fs::directory_entry& e : fs::directory_iterator(carpeta, ec))
        if (e.path().filename() != kMarca) contenido.push_back(e.path());
    for (const fs::path& p : contenido) fs::remove_all(p, ec);
    fs::remove(carpeta / kMarca, ec);
    fs::remove(carpeta, ec);
    return !fs::exists(fs::symlink_status(carpeta, ec));
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// The judgement of one folder named as a temporary folder (see the header); true when it was
// removed.
bool BarrerCarpeta(const QString& ruta) {
    const QByteArray nativa = Nativo(ruta);
    struct stat st {};
    if (::lstat(nativa.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const fs::path carpeta(nativa.toStdString());
    const QByteArray marca = nativa + '/' + kMarca;
    struct stat sm {};
    if (::lstat(marca.constData(), &sm) != 0) {
        // Made and never marked: removed once it is surely no longer being made, when empty.
        if (errno != ENOENT || !SoloLaMarca(carpeta) || !Antiguo(st, kGraciaSinMarca)) return false;
        return Quitar(carpeta);
    }
    if (!S_ISREG(sm.st_mode)) return false;
    Descriptor fd(::open(marca.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.fd() < 0) return false;
    bool conBloqueo = true;
    if (::flock(fd.fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR) return false;  // in use
        conBloqueo = false;  // this file system offers no locks
    }
    QByteArray contenido(kLargoMarca, '\0');
    const ssize_t n = ::read(fd.fd(), contenido.data(), static_cast<size_t>(kLargoMarca));
    if (n < 0) return false;
    contenido.truncate(n);
    if (contenido.isEmpty()) {
        // Its maker was killed before it wrote the marker, or is about to write it.
        if (!SoloLaMarca(carpeta) || !Antiguo(sm, kGraciaSinMarca)) return false;
        return Quitar(carpeta);
    }
    const QList<QByteArray> lineas = contenido.split('\n');
    if (lineas.first() != kPrimeraLinea) return false;  // not ours
    QByteArray puesto, inicio, arranque;
    long long pid = 0;
    for (const QByteArray& l : lineas) {
        const qsizetype igual = l.indexOf('=');
        if (igual < 0) continue;
        const QByteArray clave = l.left(igual), valor = l.mid(igual + 1);
        if (clave == "puesto")
            puesto = valor;
        else if (clave == "proceso")
            pid = valor.toLongLong();
        else if (clave == "inicio")
            inicio = valor;
        else if (clave == "arranque")
            arranque = valor;
    }
    const bool propio = puesto == Puesto();
    if (conBloqueo) {
        if (!propio && !Antiguo(sm, kPlazoOtroPuesto)) return false;
    } else if (!propio || ProcesoVivo(pid, inicio, arranque)) {
        return false;
    }
    return Quitar(carpeta);
}

}  // namespace

QStringList PrefijosTemporales() {
    return {kTemporalBackup, kTemporalRestauracion, kTemporalImportacion};
}

CarpetaTemporal::CarpetaTemporal(const QString& carpeta, const QString& prefijo) {
    if (!QDir().mkpath(carpeta)) {
        error_ =
            QStringLiteral("No se pudo crear la carpeta %1").arg(QDir::toNativeSeparators(carpeta));
        return;
    }
    QByteArray plantilla = Nativo(QDir(carpeta).filePath(prefijo + QStringLiteral("-XXXXXX")));
    if (!::mkdtemp(plantilla.data())) {
        error_ = QStringLiteral("No se pudo crear una carpeta temporal en %1: %2")
                     .arg(QDir::toNativeSeparators(carpeta), TextoError(errno));
        return;
    }
    const QString ruta = QFile::decodeName(plantilla);
    const QByteArray marca = plantilla + '/' + kMarca;
    auto fallar = [&](int numero) {
        if (marca_ >= 0) ::close(marca_);
        marca_ = -1;
        std::error_code ec;
        fs::remove_all(fs::path(plantilla.toStdString()), ec);
        error_ = QStringLiteral("No se pudo marcar la carpeta temporal %1: %2")
                     .arg(QDir::toNativeSeparators(ruta), TextoError(numero));
    };
    marca_ = ::open(marca.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (marca_ < 0) {
        fallar(errno);
        return;
    }
    // A sweep of another process may hold the lock for the moment it takes to judge the folder
    // (it leaves a folder whose marker is still empty).
    for (int intento = 0; ::flock(marca_, LOCK_EX | LOCK_NB) != 0; ++intento) {
        if (errno != EWOULDBLOCK && errno != EINTR) break;  // no locks here: the marker tells
        if (intento == 500) {
            fallar(EWOULDBLOCK);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const QByteArray contenido = ContenidoMarca();
    if (::write(marca_, contenido.constData(), static_cast<size_t>(contenido.size())) !=
        static_cast<ssize_t>(contenido.size())) {
        fallar(errno ? errno : EIO);
        return;
    }
    ruta_ = ruta;
}

CarpetaTemporal::~CarpetaTemporal() {
    Eliminar();
}

CarpetaTemporal::CarpetaTemporal(CarpetaTemporal&& otra) noexcept
    : ruta_(std::move(otra.ruta_)), marca_(otra.marca_), error_(std::move(otra.error_)) {
    otra.ruta_.clear();
    otra.marca_ = -1;
}

CarpetaTemporal& CarpetaTemporal::operator=(CarpetaTemporal&& otra) noexcept {
    if (this != &otra) {
        Eliminar();
        ruta_ = std::move(otra.ruta_);
        marca_ = otra.marca_;
        error_ = std::move(otra.error_);
        otra.ruta_.clear();
        otra.marca_ = -1;
    }
    return *this;
}

QString CarpetaTemporal::Archivo(const QString& nombre) const {
    return QDir(ruta_).filePath(nombre);
}

void CarpetaTemporal::Soltar() {
    if (marca_ >= 0) ::close(marca_);
    marca_ = -1;
    ruta_.clear();
}

bool CarpetaTemporal::Eliminar() {
    if (ruta_.isEmpty()) return true;
    // Removed while its lock is still held: no sweep judges it half removed.
    const bool quitada = Quitar(fs::path(Nativo(ruta_).toStdString()));
    Soltar();
    return quitada;
}

QString CarpetaTemporal::Entregar() {
    const QString ruta = ruta_;
    Soltar();
    return ruta;
}

int BarrerTemporales(const QString& carpeta, const QString& prefijo) {
    return BarrerTemporales(carpeta, QStringList{prefijo});
}

int BarrerTemporales(const QString& carpeta, const QStringList& prefijos) {
    if (carpeta.isEmpty()) return 0;
    QStringList filtros;
    for (const QString& p : prefijos) filtros << p + QStringLiteral("-*");
    const QDir dir(carpeta);
    int quitadas = 0;
    for (const QString& nombre :
         dir.entryList(filtros, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        for (const QString& p : prefijos) {
            if (!NombreTemporal(nombre, p)) continue;
            if (BarrerCarpeta(dir.filePath(nombre))) ++quitadas;
            break;
        }
    }
    return quitadas;
}

bool EsCarpetaTemporal(const QString& ruta) {
    const QFileInfo carpeta(ruta);
    const QString nombre = carpeta.fileName();
    QStringList prefijos = PrefijosTemporales();
    prefijos << kTemporalZip << kTemporalComprobacion << kTemporalConsola;
    return std::any_of(prefijos.cbegin(), prefijos.cend(),
                       [&](const QString& p) { return NombreTemporal(nombre, p); }) &&
           carpeta.isDir() && !carpeta.isSymLink() &&
           QFileInfo(QDir(ruta).filePath(QString::fromLatin1(kMarca))).isFile();
}

void BarrerTemporalesAlIniciar(const QString& carpetaPrograma) {
    if (!carpetaPrograma.isEmpty())
        BarrerTemporales(QDir(carpetaPrograma).filePath(kCarpetaTemporal), PrefijosTemporales());
    BarrerTemporales(QDir::tempPath(), QStringList{kTemporalComprobacion, kTemporalConsola});
}

namespace {

// A rollback journal SQLite would not play back: empty, or its header's first byte zero.
bool DiarioAnulado(const QString& diario) {
    QFile f(diario);
    if (!f.open(QIODevice::ReadOnly)) return false;
    char primero = 0;
    return f.read(&primero, 1) <= 0 || primero == 0;
}

}  // namespace

int BarrerRestosEjercicio(const QString& ruta) {
    if (ruta.isEmpty()) return 0;
    const QString diario = ruta + QStringLiteral("-journal");
    const QString compactada = RutaCompactada(ruta);
    const QStringList restos = {compactada + QStringLiteral("-journal"), compactada,
                                RutaCopiaParcial(RutaCopiaSeguridad(ruta))};
    if (!QFileInfo::exists(diario) &&
        std::none_of(restos.cbegin(), restos.cend(),
                     [](const QString& r) { return QFileInfo::exists(r); }))
        return 0;
    // Through SQLite only: its file layer keeps the locks of every connection of this process.
    sqlite3* db = nullptr;
    int quitados = 0;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // Nobody else holds the year or writes it until the lock goes; its read took back a
        // journal that still had a transaction to undo.
        for (const QString& r : restos)
            if (QFile::remove(r)) ++quitados;
        if (QFileInfo::exists(diario) && DiarioAnulado(diario) && QFile::remove(diario)) ++quitados;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return quitados;
}
