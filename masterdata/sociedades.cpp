/*
 * Keeps the list of companies in a text file of line pairs, a name followed by the check code that
 * CodigoVerificador computes from it. Reading skips pairs whose code does not match. Adding
 * validates the name, takes a lock file, reads the list afresh, appends a pair and writes
 * everything back. Refusals return as text and file failures are thrown as ErrorOperacion, so
 * CrearEmpresa can run the addition under ConReintento and show a refusal afterwards.
 */
#include "sociedades.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QStringList>

#include "archivos.h"
#include "frmInputBox.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "verificador.h"

namespace {

constexpr int kErrorAccesoArchivo = 75;
const QString kArchivoBloqueo = QStringLiteral("Sociedad.lck");

// Lines of a text file without their endings; a final line ending gives no extra line.
QStringList Lineas(const QByteArray& datos) {
    // The two-character ending must come first in the pattern; otherwise each "\r\n" would count
    // twice and the extra empty lines would break the pairing.
    static const QRegularExpression kFinLinea(QStringLiteral("\r\n|\n|\r"));
    QStringList lineas = QString::fromLatin1(datos).split(kFinLinea);
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

std::vector<Sociedad> ParesValidos(const QStringList& lineas) {
    std::vector<Sociedad> r;
    for (qsizetype i = 0; i + 1 < lineas.size(); i += 2) {
        const QString nombre = lineas[i].trimmed();
        if (nombre.isEmpty()) continue;
        const QString registro = CodigoVerificador(nombre);
        if (lineas[i + 1].trimmed() == registro) r.push_back({nombre, registro});
    }
    return r;
}

[[noreturn]] void FallaArchivo(const QString& ruta, bool transitorio = true) {
    throw ErrorOperacion(kErrorAccesoArchivo,
                         QStringLiteral("Error de acceso a la ruta o el archivo: %1")
                             .arg(QFileInfo(ruta).fileName()),
                         transitorio);
}

}  // namespace

std::optional<QString> ValidarNombreEmpresa(const QString& texto) {
    const QString nombre = texto.trimmed();
    if (nombre.isEmpty()) return QStringLiteral("Debe ingresar el nombre de la empresa");
    if (nombre.size() > kLargoNombreEmpresa)
        return QStringLiteral("El nombre de la empresa no debe superar los %1 caracteres")
            .arg(kLargoNombreEmpresa);
    QString motivo;
    if (!NombreSeguroCarpeta(nombre, &motivo) || nombre.contains(u'&'))
        return QStringLiteral(
            "El nombre de la empresa no puede ser \".\" ni \"..\" ni contener caracteres de "
            "control ni los caracteres '\\ / : * ? \" < > | &'");
    QStringEncoder latin1(QStringEncoder::Latin1);
    const QByteArray bytes = latin1(nombre);
    // The name must survive a round trip through Latin-1, the encoding of the file, or it would
    // read back differently and fail its check code.
    if (latin1.hasError() || QString::fromLatin1(bytes) != nombre)
        return QStringLiteral(
            "El nombre de la empresa contiene caracteres que no se pueden "
            "guardar en la lista de sociedades");
    return std::nullopt;
}

std::optional<std::vector<Sociedad>> LeerSociedades(const QString& carpetaServidor) {
    const QString ruta = BuscarArchivo(carpetaServidor, kArchivoSociedades);
    // No file gives nullopt, while a file without valid pairs gives an empty list.
    if (!QFileInfo(ruta).isFile()) return std::nullopt;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) FallaArchivo(ruta);
    return ParesValidos(Lineas(f.readAll()));
}

std::optional<QString> AgregarSociedad(const QString& carpetaServidor, const QString& texto,
                                       bool crearArchivo) {
    const QString nombre = texto.trimmed();
    if (const auto motivo = ValidarNombreEmpresa(nombre)) return motivo;

    // Held from before the read until the function returns or throws, so two workstations cannot
    // each write a list that lacks the other's addition.
    QLockFile bloqueo(BuscarArchivo(carpetaServidor, kArchivoBloqueo));
    if (!bloqueo.tryLock(0)) {
        // This error means that someone else holds the lock; other errors, such as a folder
        // without write permission, are reported as not transient.
        if (bloqueo.error() == QLockFile::LockFailedError)
            throw ErrorOperacion(kErrorAccesoArchivo,
                                 QStringLiteral("Otro puesto está modificando la lista de "
                                                "sociedades"),
                                 true);
        FallaArchivo(kArchivoBloqueo, false);
    }

    const QString ruta = BuscarArchivo(carpetaServidor, kArchivoSociedades);
    QByteArray datos;
    if (QFileInfo(ruta).isFile()) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) FallaArchivo(ruta);
        datos = f.readAll();
    } else if (!crearArchivo) {
        return kTextoSinSociedades;
    }

    QStringList lineas = Lineas(datos);
    // Only valid pairs count as existing companies, so a name with a wrong code does not block
    // adding it again.
    for (const Sociedad& s : ParesValidos(lineas))
        if (s.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Ya existe la empresa ") + s.nombre;
    // A name line left without its check line gets an empty one, so the new pair keeps its
    // place.
    if (lineas.size() % 2 != 0) lineas << QString();
    lineas << nombre << CodigoVerificador(nombre);

    QString texto2;
    // Lines of invalid pairs are written back as well, and every ending becomes "\r\n".
    for (const QString& l : lineas) texto2 += l + QStringLiteral("\r\n");
    const QByteArray nuevo = texto2.toLatin1();
    if (!GuardarArchivo(ruta, nuevo)) FallaArchivo(ruta);
    return std::nullopt;
}

bool CrearEmpresa(const std::function<QString()>& pedirNombre) {
    // The name is asked for once, outside the retry, so a repeated attempt uses the same text.
    const QString nombre = pedirNombre().trimmed();
    if (nombre.isEmpty()) return false;
    std::optional<QString> rechazo;
    if (!ConReintento([&] { rechazo = AgregarSociedad(gRutaServidor, nombre); })) return false;
    if (rechazo) {
        MsgExclamacion(*rechazo);
        return false;
    }
    MsgInformacion(kTextoEmpresaCreada);
    return true;
}

bool CrearEmpresa() {
    return CrearEmpresa([] { return PedirTexto(kPromptNuevaEmpresa, kTituloNuevaEmpresa); });
}
