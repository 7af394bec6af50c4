/*
 * Loads and saves the workstation's selection, kept in Conta.txt as lines with a ten-character
 * keyword and its value. LeerConta fills the run-wide variables; both saving functions copy them
 * into a ContenidoConta, change the fields at stake and hand it to Reescribir, which goes through
 * a backup and an intermediate file. Saving does not touch the run-wide variables, so new values
 * count only after the next LeerConta. The two checks judge what is in those variables and so
 * belong after a load.
 */
#include "conta.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <limits>
#include <optional>

#include "archivos.h"
#include "configuracion.h"
#include "constantes.h"
#include "finprograma.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "verificador.h"

namespace {

const QString kArchivoContaBak = QStringLiteral("Conta.Bak");
const QString kArchivoConta2 = QStringLiteral("Conta2.txt");

constexpr int kErrorAccesoArchivo = 75;

// Throws the failure of a file step; the retry rule repeats it quietly.
[[noreturn]] void FallaArchivo(const QString& ruta) {
    throw ErrorOperacion(kErrorAccesoArchivo,
                         QStringLiteral("Error de acceso a la ruta o el archivo: %1")
                             .arg(QFileInfo(ruta).fileName()),
                         true);
}

// The values of the seven lines, in the order they are written.
struct ContenidoConta {
    QString cliente;
    QString ejercicio;
    // Check value of cliente; VerificarCodigoCuentas compares the two after a load.
    QString cuentas;
    QString servidor;
    QString codigo;
    // Check value of codigo, compared in VerificarCodigoCampo.
    long long codVer = 0;
    long long codCla = 0;
};

// Works on a copy, so a cancelled rewrite leaves the run-wide values as they were.
ContenidoConta ContenidoActual() {
    ContenidoConta c;
    c.cliente = gNombreEmpresa;
    c.ejercicio = QString::number(gNumeroEjercicio);
    c.cuentas = gCodigoEmpresa;
    c.servidor = gRutaServidor;
    c.codigo = gCodigoCampo;
    c.codVer = gCodVer;
    c.codCla = gCodCla;
    return c;
}

// Counterpart of LeerConta's left(10) and mid(10): year 5 becomes "EJERCICIO", one blank, "5", CR
// LF.
QByteArray Lineas(const ContenidoConta& c) {
    const std::pair<const char*, QString> lineas[] = {
        {"CLIENTE", c.cliente},
        {"EJERCICIO", c.ejercicio},
        {"CUENTAS", c.cuentas},
        {"SERVIDOR", c.servidor},
        {"CODIGO", c.codigo},
        {"CODVER", QString::number(c.codVer)},
        {"CODCLA", QString::number(c.codCla)},
    };
    QString texto;
    // leftJustified pads but does not cut, so a keyword longer than ten characters would push its
    // value out of its column.
    for (const auto& [clave, valor] : lineas)
        texto +=
            QString::fromLatin1(clave).leftJustified(10, u' ') + valor + QStringLiteral("\r\n");
    return texto.toLatin1();
}

// Rewrites Conta.txt through Conta2.txt, keeping the previous contents in Conta.Bak. Every
// step runs under one retry rule for the whole rewrite.
bool Reescribir(const ContenidoConta& contenido,
                const std::optional<QString>& ejercicioActual = std::nullopt) {
    const QString carpeta = gCarpetaPrograma;
    const QString conta = BuscarArchivo(carpeta, kArchivoConta);
    const QString bak = BuscarArchivo(carpeta, kArchivoContaBak);
    const QString conta2 = BuscarArchivo(carpeta, kArchivoConta2);
    ReglaReintento regla;

    // The file is absent on a first installation.
    if (!regla.Ejecutar([&] {
            // An empty file is enough: the backup copy and the opening for reading below need
            // something to work on.
            if (QFileInfo::exists(conta)) return;
            QFile f(conta);
            if (!f.open(QIODevice::WriteOnly)) FallaArchivo(conta);
        }))
        return false;
    if (!regla.Ejecutar([&] {
            if (!CopiarArchivo(conta, bak)) FallaArchivo(bak);
        }))
        return false;
    // The current file is opened for reading while the new one is written, so that a file
    // held by another process stops the rewrite before anything changes.
    QFile anterior(conta);
    QFile nuevo(conta2);
    if (!regla.Ejecutar([&] {
            // A repeated attempt may find this file already open, because only the second open
            // failed; opening it again would fail.
            if (!anterior.isOpen() && !anterior.open(QIODevice::ReadOnly)) FallaArchivo(conta);
            if (!nuevo.open(QIODevice::WriteOnly | QIODevice::Truncate)) FallaArchivo(conta2);
        }))
        return false;
    const QByteArray bytes = Lineas(contenido);
    if (!regla.Ejecutar([&] {
            if (!nuevo.isOpen() && !nuevo.open(QIODevice::WriteOnly | QIODevice::Truncate))
                FallaArchivo(conta2);
            // Each attempt starts from an empty file. A short write counts as a failure, and flush
            // brings out errors that would otherwise wait in QFile's buffer.
            if (!nuevo.seek(0) || !nuevo.resize(0) || nuevo.write(bytes) != bytes.size() ||
                !nuevo.flush()) {
                // Closed so that the next attempt opens it afresh.
                nuevo.close();
                FallaArchivo(conta2);
            }
        }))
        return false;
    anterior.close();
    nuevo.close();
    // Conta.txt is replaced as a whole: it is either the old file or the new one.
    if (!regla.Ejecutar([&] {
            QFile origen(conta2);
            if (!origen.open(QIODevice::ReadOnly)) FallaArchivo(conta2);
            const QByteArray datos = origen.readAll();
            if (!GuardarArchivo(conta, datos)) FallaArchivo(conta);
        }))
        return false;
    // Conta.txt already has the new contents here, so a false from this step or the next does not
    // mean that the file is unchanged.
    if (!regla.Ejecutar([&] {
            if (QFileInfo::exists(conta2) && !QFile::remove(conta2)) FallaArchivo(conta2);
        }))
        return false;
    // Stored last, so a rewrite cancelled earlier does not change the option.
    if (ejercicioActual &&
        !regla.Ejecutar([&] { GrabarValor(kOpcEjercicioActual, *ejercicioActual); }))
        return false;
    return true;
}

}  // namespace

namespace {
// A year number that does not fit the program's numbers makes the file an unknown format.
bool gEjercicioFueraDeRango = false;

// The leading whole number of the EJERCICIO value; nullopt when it does not fit an int.
std::optional<int> NumeroEjercicio(const QString& texto) {
    // All parts are optional, so the pattern matches any text: "2024/25" gives 2024, "-12x" gives
    // -12 and a text without leading digits gives 0.
    static const QRegularExpression kInicio(QStringLiteral(R"(^\s*([-+]?)(\d*))"));
    const auto m = kInicio.match(texto);
    const QString digitos = m.captured(2);
    // The largest int, 2147483647, has ten digits. Longer runs are refused before conversion,
    // leading zeros included; ten digits such as 3000000000 pass here and fail the range test
    // below.
    if (digitos.size() > 10) return std::nullopt;
    const long long n = digitos.isEmpty() ? 0 : digitos.toLongLong();
    const long long v = m.captured(1) == u"-" ? -n : n;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}
}  // namespace

bool LeerConta() {
    const QString ruta = BuscarArchivo(gCarpetaPrograma, kArchivoConta);
    if (!QFileInfo(ruta).isFile()) {
        MsgCritico(QStringLiteral("No se ha encontrado el archivo Conta.txt"));
        TerminarPrograma(1);
        return false;
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return true;
    const QString texto = QString::fromLatin1(f.readAll());
    gEjercicioFueraDeRango = false;
    // CR LF comes first so that the pair counts as one line end, not two.
    static const QRegularExpression kFinLinea(QStringLiteral("\r\n|\r|\n"));
    for (const QString& linea : texto.split(kFinLinea)) {
        const QString clave = linea.left(10).trimmed().toUpper();
        // Cuts the value to the given width and is empty on a short line. CODIGO is the one text
        // kept untrimmed, and goes with its blanks to CodigoVerificador.
        auto valor = [&](qsizetype largo) { return linea.mid(10, largo); };
        if (clave == u"CLIENTE")
            gNombreEmpresa = valor(50).trimmed();
        else if (clave == u"EJERCICIO") {
            const auto n = NumeroEjercicio(valor(255).trimmed());
            // Remembered apart because the 0 stored below could also be a year read from the file;
            // VerificarCodigoCuentas refuses on this flag.
            gEjercicioFueraDeRango = !n;
            gNumeroEjercicio = n.value_or(0);
        } else if (clave == u"CUENTAS")
            gCodigoEmpresa = valor(50).trimmed();
        else if (clave == u"SERVIDOR")
            gRutaServidor = valor(255).trimmed();
        else if (clave == u"CODIGO")
            gCodigoCampo = valor(10);
        else if (clave == u"CODVER")
            gCodVer = NumeroInicial(valor(20));
        else if (clave == u"CODCLA")
            gCodCla = NumeroInicial(valor(30));
    }
    return true;
}

bool GuardarEjercicioActual(const QString& numero, const QString& empresa, long long verificador) {
    ContenidoConta c = ContenidoActual();
    c.cliente = empresa;
    c.ejercicio = numero.trimmed();
    // After the next load this must equal, as text, the check value of empresa, so the caller has
    // to pass the two as a matching pair.
    c.cuentas = QString::number(verificador);
    return Reescribir(c, c.ejercicio);
}

bool GuardarServidor(const QString& carpeta) {
    ContenidoConta c = ContenidoActual();
    c.servidor = carpeta;
    // Without a second argument the stored "Ejercicio actual" stays as it is.
    return Reescribir(c);
}

bool VerificarCodigoCuentas() {
    return !gEjercicioFueraDeRango && CodigoVerificador(gNombreEmpresa) == gCodigoEmpresa;
}

bool VerificarCodigoCampo() {
    // Compared as numbers because CODVER is held as one, while CUENTAS is compared as text.
    return NumeroInicial(CodigoVerificador(gCodigoCampo)) == gCodVer;
}
