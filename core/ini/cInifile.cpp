#include "cInifile.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Buffer sizes of the profile reader, terminating NUL included.
constexpr int kBufferValor = 255;
constexpr int kBufferLista = 8192;
// Pixels a restored window keeps from the screen's edges.
constexpr int kMargen = 4;

// ---- The profile reader and writer

struct Renglon {
    enum class Tipo { Otro, Seccion, Clave };
    QString texto;  // the line as in the file, without its line end
    Tipo tipo = Tipo::Otro;
    QString nombre;                // section or key name, trimmed
    std::optional<QString> valor;  // keys: the text after '=', trimmed (none without '=')
};

Renglon Analizar(const QString& texto, bool dentroDeSeccion) {
    Renglon r;
    r.texto = texto;
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return r;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype cierre = t.lastIndexOf(QLatin1Char(']'));
        r.tipo = Renglon::Tipo::Seccion;
        r.nombre = (cierre > 0 ? t.mid(1, cierre - 1) : t.mid(1)).trimmed();
        return r;
    }
    if (!dentroDeSeccion) return r;
    r.tipo = Renglon::Tipo::Clave;
    const qsizetype igual = t.indexOf(QLatin1Char('='));
    if (igual < 0) {
        r.nombre = t;
    } else {
        r.nombre = t.left(igual).trimmed();
        r.valor = t.mid(igual + 1).trimmed();
    }
    return r;
}

bool MismoNombre(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

class ArchivoPerfil {
  public:
    // Reads the file; a missing or unreadable file reads as empty, but one that is there and
    // cannot be read whole is marked so that no write replaces it.
    explicit ArchivoPerfil(const QString& ruta) {
        if (ruta.isEmpty()) return;
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) {
            legible_ = !QFileInfo::exists(ruta);
            return;
        }
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            legible_ = false;
            return;
        }
        const QString texto = QString::fromLatin1(bytes);
        qsizetype inicio = 0;
        bool enSeccion = false;
        while (inicio < texto.size()) {
            qsizetype fin = texto.indexOf(QLatin1Char('\n'), inicio);
            qsizetype siguiente = fin < 0 ? texto.size() : fin + 1;
            if (fin < 0) fin = texto.size();
            if (fin > inicio && texto.at(fin - 1) == QLatin1Char('\r')) --fin;
            Renglon r = Analizar(texto.mid(inicio, fin - inicio), enSeccion);
            if (r.tipo == Renglon::Tipo::Seccion) enSeccion = true;
            renglones_.push_back(std::move(r));
            inicio = siguiente;
        }
    }

    // False when the file is there but could not be read.
    bool Legible() const { return legible_; }

    // Index of the header of the first section of that name, or -1.
    qsizetype BuscarSeccion(const QString& nombre, qsizetype desde = 0) const {
        const QString buscado = nombre.trimmed();
        for (qsizetype i = desde; i < qsizetype(renglones_.size()); ++i)
            if (renglones_[i].tipo == Renglon::Tipo::Seccion &&
                MismoNombre(renglones_[i].nombre, buscado))
                return i;
        return -1;
    }
    // End (exclusive) of the section whose header is at `cabecera`.
    qsizetype FinSeccion(qsizetype cabecera) const {
        qsizetype i = cabecera + 1;
        while (i < qsizetype(renglones_.size()) && renglones_[i].tipo != Renglon::Tipo::Seccion)
            ++i;
        return i;
    }
    // Index of the first key of that name in the first section of its name, or -1.
    qsizetype BuscarClave(const QString& seccion, const QString& clave) const {
        const qsizetype s = BuscarSeccion(seccion);
        if (s < 0) return -1;
        const QString buscada = clave.trimmed();
        for (qsizetype i = s + 1; i < FinSeccion(s); ++i)
            if (renglones_[i].tipo == Renglon::Tipo::Clave &&
                MismoNombre(renglones_[i].nombre, buscada))
                return i;
        return -1;
    }

    std::optional<QString> Valor(const QString& seccion, const QString& clave) const {
        const qsizetype i = BuscarClave(seccion, clave);
        if (i < 0) return std::nullopt;
        return renglones_[i].valor;
    }
    QStringList Claves(const QString& seccion) const {
        QStringList claves;
        const qsizetype s = BuscarSeccion(seccion);
        if (s < 0) return claves;
        for (qsizetype i = s + 1; i < FinSeccion(s); ++i)
            if (renglones_[i].tipo == Renglon::Tipo::Clave) claves << renglones_[i].nombre;
        return claves;
    }
    QStringList Secciones() const {
        QStringList nombres;
        for (const Renglon& r : renglones_)
            if (r.tipo == Renglon::Tipo::Seccion &&
                !nombres.contains(r.nombre, Qt::CaseInsensitive))
                nombres << r.nombre;
        return nombres;
    }

    // Sets a key, adding the section at the end of the file or the key at the end of its
    // section when missing. False when nothing changed.
    bool Asignar(const QString& seccion, const QString& clave, const QString& valor) {
        const qsizetype i = BuscarClave(seccion, clave);
        if (i >= 0) {
            Renglon& r = renglones_[i];
            if (r.valor && *r.valor == valor.trimmed()) return false;
            r.texto = r.nombre + QLatin1Char('=') + valor;
            r.valor = valor.trimmed();
            return true;
        }
        Renglon nuevo = Analizar(clave.trimmed() + QLatin1Char('=') + valor, true);
        qsizetype s = BuscarSeccion(seccion);
        if (s < 0) {
            if (!renglones_.empty() && !renglones_.back().texto.trimmed().isEmpty())
                renglones_.push_back(Analizar(QString(), false));
            renglones_.push_back(
                Analizar(QLatin1Char('[') + seccion.trimmed() + QLatin1Char(']'), false));
            renglones_.push_back(std::move(nuevo));
            return true;
        }
        // After the section's last line that is not blank.
        qsizetype despues = s + 1;
        for (qsizetype k = s + 1; k < FinSeccion(s); ++k)
            if (!renglones_[k].texto.trimmed().isEmpty()) despues = k + 1;
        renglones_.insert(renglones_.begin() + despues, std::move(nuevo));
        return true;
    }
    bool QuitarClave(const QString& seccion, const QString& clave) {
        const qsizetype i = BuscarClave(seccion, clave);
        if (i < 0) return false;
        renglones_.erase(renglones_.begin() + i);
        return true;
    }
    // Removes every section of that name with its lines.
    bool QuitarSeccion(const QString& seccion) {
        bool cambio = false;
        for (qsizetype s = BuscarSeccion(seccion); s >= 0; s = BuscarSeccion(seccion, s)) {
            renglones_.erase(renglones_.begin() + s, renglones_.begin() + FinSeccion(s));
            cambio = true;
        }
        return cambio;
    }

    // Written whole to a temporary file beside the old one and renamed over it, so a failed
    // write leaves the old file as it was. A symbolic link stays and its target is replaced;
    // the old file's permissions stay, and its owner and group as far as this process may set
    // them (the file may be shared). A folder that refuses new files refuses the write.
    bool Guardar(const QString& ruta) const {
        QByteArray datos;
        for (const Renglon& r : renglones_) datos += r.texto.toLatin1() + "\r\n";
        QSaveFile f(ruta);
        if (!f.open(QIODevice::WriteOnly)) return false;
        ConservarDueno(ruta, f.handle());
        // commit() does not report a failed flush of what is still buffered (a short write
        // under a size limit or on a full disk), so flush first; an uncommitted file is
        // discarded.
        return f.write(datos) == datos.size() && f.flush() && f.commit();
    }

  private:
    // Gives the new file `fd` the owner and group of the file at `ruta` (a link followed),
    // the group alone when the owner cannot be given; nothing when there is no old file.
    static void ConservarDueno(const QString& ruta, int fd) {
        struct stat viejo {};
        struct stat nuevo {};
        if (fd < 0 || ::stat(QFile::encodeName(ruta).constData(), &viejo) != 0 ||
            ::fstat(fd, &nuevo) != 0)
            return;
        if (viejo.st_uid == nuevo.st_uid && viejo.st_gid == nuevo.st_gid) return;
        if (::fchown(fd, viejo.st_uid, viejo.st_gid) == 0) return;
        // Failing that, the group alone; failing both, the new file keeps this process's.
        [[maybe_unused]] const int soloGrupo = ::fchown(fd, uid_t(-1), viejo.st_gid);
    }

    std::vector<Renglon> renglones_;
    bool legible_ = true;
};

// Applies a change to the file and writes it back when anything changed: the writer's result,
// non-zero on success.
template <typename Cambio>
qint32 Reescribir(const QString& ruta, Cambio cambio) {
    if (ruta.isEmpty()) return 0;
    ArchivoPerfil archivo(ruta);
    if (!archivo.Legible()) return 0;
    return (!cambio(archivo) || archivo.Guardar(ruta)) ? 1 : 0;
}

bool TieneSaltoDeLinea(const QString& s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

bool SeccionValida(const QString& s) {
    return !s.trimmed().isEmpty() && !TieneSaltoDeLinea(s) && !s.contains(QLatin1Char(']'));
}

bool ClaveValida(const QString& k) {
    const QString t = k.trimmed();
    return !t.isEmpty() && !TieneSaltoDeLinea(k) && !t.contains(QLatin1Char('=')) &&
           !t.startsWith(QLatin1Char('[')) && !t.startsWith(QLatin1Char(';'));
}

// The text as a single-byte string: characters outside Latin-1 become '?'.
QString UnByte(const QString& s) {
    return QString::fromLatin1(s.toLatin1());
}

// A value as the reader hands it back: one pair of enclosing quotes dropped.
QString SinComillas(const QString& v) {
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// A NUL-terminated list as the reader fills a buffer of `tamano` characters: cut to
// tamano - 2 characters when it does not fit.
QString ListaConNulos(const QStringList& nombres, int tamano) {
    QString lista;
    for (const QString& n : nombres) lista += n + QChar(0);
    if (lista.size() > tamano - 2) lista.truncate(tamano - 2);
    return lista;
}

QStringList CortarEnNulos(const QString& lista, bool conVacios) {
    QStringList piezas;
    qsizetype inicio = 0;
    for (qsizetype nulo = lista.indexOf(QChar(0)); nulo >= 0;
         nulo = lista.indexOf(QChar(0), inicio)) {
        const QString pieza = lista.mid(inicio, nulo - inicio);
        if (conVacios || !pieza.isEmpty()) piezas << pieza;
        inicio = nulo + 1;
    }
    return piezas;
}

}  // namespace

QString cInifile::Value() const {
    const ArchivoPerfil archivo(ruta_);
    const auto valor = archivo.Valor(UnByte(seccion_), UnByte(clave_));
    const QString texto = valor ? SinComillas(*valor) : UnByte(defecto_);
    return texto.left(kBufferValor - 1);
}

void cInifile::setValue(const QString& texto) {
    QString limpio = texto;
    limpio.remove(QChar(0));
    if (!SeccionValida(seccion_) || !ClaveValida(clave_) || TieneSaltoDeLinea(limpio)) {
        ultimoCodigo_ = 0;
        return;
    }
    ultimoCodigo_ = Reescribir(ruta_, [&](ArchivoPerfil& a) {
        return a.Asignar(UnByte(seccion_), UnByte(clave_), UnByte(limpio));
    });
}

void cInifile::DeleteKey() {
    ultimoCodigo_ = Reescribir(
        ruta_, [&](ArchivoPerfil& a) { return a.QuitarClave(UnByte(seccion_), UnByte(clave_)); });
}

void cInifile::DeleteSection() {
    ultimoCodigo_ =
        Reescribir(ruta_, [&](ArchivoPerfil& a) { return a.QuitarSeccion(UnByte(seccion_)); });
}

QString cInifile::INISection() const {
    if (seccion_.trimmed().isEmpty()) return QString();
    const QString lista =
        ListaConNulos(ArchivoPerfil(ruta_).Claves(UnByte(seccion_)), kBufferLista);
    return lista.isEmpty() ? UnByte(defecto_).left(kBufferLista - 1) : lista;
}

void cInifile::setINISection(const QString&) {
    DeleteSection();
}

QString cInifile::Sections() const {
    return ListaConNulos(ArchivoPerfil(ruta_).Secciones(), kBufferLista);
}

void cInifile::EnumerateCurrentSection(QStringList& claves, qint32& cantidad) const {
    claves = CortarEnNulos(INISection(), true);
    cantidad = qint32(claves.size());
}

void cInifile::EnumerateAllSections(QStringList& secciones, qint32& cantidad) const {
    secciones = CortarEnNulos(Sections(), false);
    cantidad = qint32(secciones.size());
}

qint32 cInifile::CLngDefault(const QString& texto, qint32 defecto) {
    const QString t = texto.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok) v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return defecto;
    const double redondeado = std::nearbyint(v);  // ties to even
    if (redondeado < -2147483648.0 || redondeado > 2147483647.0) return defecto;
    return qint32(redondeado);
}

void cInifile::SaveFormPosition(QWidget* ventana) {
    const QString clave = clave_;
    if (!ventana) {
        ultimoCodigo_ = 0;
        return;
    }
    auto escribir = [this](const char* nombre, const QString& valor) {
        clave_ = QString::fromLatin1(nombre);
        setValue(valor);
        return Success();
    };
    bool ok = true;
    if (!ventana->isMinimized()) {
        const bool maximizada = ventana->isMaximized();
        ok = escribir("Maximised", maximizada ? QStringLiteral("1") : QStringLiteral("0"));
        if (ok && !maximizada) {
            ok = escribir("Left", QString::number(ventana->x())) &&
                 escribir("Top", QString::number(ventana->y())) &&
                 escribir("Width", QString::number(ventana->width())) &&
                 escribir("Height", QString::number(ventana->height()));
        }
    }
    clave_ = clave;
    if (!ok) ultimoCodigo_ = 0;
}

void cInifile::LoadFormPosition(QWidget* ventana, int anchoMinimo, int altoMinimo) {
    const QString clave = clave_;
    const QString defecto = defecto_;
    auto restaurar = [&] {
        clave_ = clave;
        defecto_ = defecto;
    };
    QScreen* pantalla = ventana ? ventana->screen() : nullptr;
    if (!pantalla) pantalla = QGuiApplication::primaryScreen();
    if (!ventana || !pantalla) {
        ultimoCodigo_ = 0;
        return;
    }
    defecto_ = QStringLiteral("FAIL");
    auto leer = [this](const char* nombre, int actual) {
        clave_ = QString::fromLatin1(nombre);
        return int(CLngDefault(Value(), actual));
    };
    int izquierda = leer("Left", ventana->x());
    int arriba = leer("Top", ventana->y());
    int ancho = std::max(leer("Width", ventana->width()), anchoMinimo);
    int alto = std::max(leer("Height", ventana->height()), altoMinimo);

    // Keep the window 4 pixels inside the screen, along one axis at a time.
    auto ajustar = [](int& origen, int& tamano, int limite) {
        if (origen < kMargen) origen = kMargen;
        if (origen + tamano > limite - kMargen) {
            origen = std::max(limite - kMargen - tamano, kMargen);
            if (origen + tamano > limite - kMargen) tamano = limite - origen - kMargen;
        }
    };
    const QRect r = pantalla->geometry();
    ajustar(izquierda, ancho, r.width());
    ajustar(arriba, alto, r.height());
    if (ancho >= anchoMinimo && alto >= altoMinimo) {
        ventana->move(izquierda, arriba);
        ventana->resize(ancho, alto);
    }
    clave_ = QStringLiteral("Maximised");
    if (CLngDefault(Value(), 0) != 0) ventana->showMaximized();
    restaurar();
}
