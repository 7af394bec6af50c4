#include "archivos.h"

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include "formato.h"

QString BuscarArchivo(const QString& carpeta, const QString& nombre) {
    const QDir dir(carpeta);
    const QString exacta = dir.filePath(nombre);
    if (QFileInfo::exists(exacta)) return exacta;
    const auto entradas = dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot);
    for (const QString& e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return exacta;
}

QString BuscarRuta(const QString& carpeta, const QStringList& nombres) {
    QString ruta = carpeta;
    for (const QString& nombre : nombres) {
        QString siguiente = ruta + u'/' + nombre;
        if (!nombre.isEmpty() && !QFileInfo::exists(siguiente)) {
            // As the shared folders of the older installations did: no case, no edge blanks.
            const auto entradas = QDir(ruta).entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entradas)
                if (e.trimmed().compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) {
                    siguiente = ruta + u'/' + e;
                    break;
                }
        }
        ruta = siguiente;
    }
    return ruta;
}

bool ExisteArchivo(const QString& carpeta, const QString& nombre) {
    return QFileInfo::exists(BuscarArchivo(carpeta, nombre));
}

bool NombreSeguroCarpeta(const QString& nombre, QString* motivo) {
    auto fallar = [&](const QString& m) {
        if (motivo) *motivo = m;
        return false;
    };
    if (nombre.trimmed().isEmpty()) return fallar(QStringLiteral("El nombre está vacío."));
    if (nombre == QStringLiteral(".") || nombre == QStringLiteral(".."))
        return fallar(QStringLiteral("El nombre no puede ser \".\" ni \"..\"."));
    for (QChar c : nombre) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return fallar(QStringLiteral("El nombre contiene caracteres de control."));
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            return fallar(QStringLiteral("El nombre no puede contener el carácter %1").arg(c));
    }
    return true;
}

bool GuardarArchivo(const QString& ruta, const QByteArray& datos, QString* error) {
    QSaveFile f(ruta);
    // commit() does not report a failure to write out what was still buffered: flush first.
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.flush() ||
        !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

bool CopiarArchivo(const QString& origen, const QString& destino) {
    if (QFileInfo::exists(destino) && !QFile::remove(destino)) return false;
    return QFile::copy(origen, destino);
}

bool RenombrarArchivo(const QString& de, const QString& a, QString* error) {
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(de).toStdString()),
                            std::filesystem::path(QFile::encodeName(a).toStdString()), ec);
    if (ec && error) *error = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

namespace {
std::function<long long(const QString&)>& ConsultaEspacio() {
    static std::function<long long(const QString&)> consulta;
    return consulta;
}
}  // namespace

long long EspacioLibre(const QString& carpeta) {
    if (ConsultaEspacio()) return ConsultaEspacio()(carpeta);
    const QStorageInfo disco(carpeta);
    return disco.isValid() ? disco.bytesAvailable() : -1;
}

void InstalarEspacioLibre(std::function<long long(const QString&)> consulta) {
    ConsultaEspacio() = std::move(consulta);
}

long long EspacioNecesario(long long bytes) {
    return bytes + bytes / 20 + kMargenEspacio;
}

QString Megabytes(long long bytes, bool haciaArriba) {
    constexpr long long kMega = 1024 * 1024;
    const long long megas = haciaArriba ? (bytes + kMega - 1) / kMega : bytes / kMega;
    return Formato(static_cast<double>(megas), QStringLiteral("#,##0"));
}

void BorrarArchivoBase(const QString& ruta) {
    QFile::remove(ruta);
    QFile::remove(ruta + QStringLiteral("-journal"));
}
