/*
 * Puts each case in a throw-away installation and takes it apart again. SetUp saves the window
 * registry, makes the folders, points the settings and globals at them, and installs the scripted
 * messages, the recorded program end and the fake clock. TearDown checks the messages first, then
 * uninstalls all that and puts the registry back. The helpers for years and Conta.txt work inside
 * those folders, so they need SetUp to have run.
 */
#include "entorno.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <utility>
#include <vector>

#include "basedatos.h"
#include "constantes.h"
#include "esquema.h"
#include "finprograma.h"
#include "globales.h"
#include "regional.h"
#include "rutas.h"
#include "rutinas.h"
#include "ventanas.h"
#include "verificador.h"

namespace {

// The windows registered when a case starts: a case that takes a window's factory away or
// puts a stand-in in its place leaves the registry as it found it for the cases after it.
std::vector<std::pair<QString, FabricaVentana>>& VentanasAlEmpezar() {
    static std::vector<std::pair<QString, FabricaVentana>> v;
    return v;
}

void GuardarVentanas() {
    auto& v = VentanasAlEmpezar();
    v.clear();
    // QuitarVentana hands back the factory while taking the window out, so each one is registered
    // again at once; `f` is moved into the list only after that use.
    for (const QString& n : VentanasRegistradas()) {
        FabricaVentana f = QuitarVentana(n);
        RegistrarVentana(n, f);
        v.emplace_back(n, std::move(f));
    }
}

void RestaurarVentanas() {
    // Emptying the registry first also drops the windows a case added, which the saved list does
    // not name.
    for (const QString& n : VentanasRegistradas()) QuitarVentana(n);
    for (const auto& [n, f] : VentanasAlEmpezar()) RegistrarVentana(n, f);
}

}  // namespace

void EntornoPrueba::SetUp() {
    GuardarVentanas();
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    programa_ = dir_->filePath(QStringLiteral("Programa"));
    servidor_ = dir_->filePath(QStringLiteral("Servidor"));
    for (const QString& c : {kCarpetaReports, kCarpetaTemporal, kCarpetaImagenes})
        QDir().mkpath(programa_ + "/" + c);
    for (const QString& c : {kCarpetaSociedad, kCarpetaBackup}) QDir().mkpath(servidor_ + "/" + c);

    // Both calls are needed: the first makes default QSettings objects use INI files, the second
    // puts the user's INI files under the temporary folder instead of the real one.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       dir_->filePath(QStringLiteral("config")));

    ReiniciarGlobales();
    gCarpetaPrograma = programa_;
    gRutaServidor = servidor_;
    gClaveBase = kClavePrueba;

    // Every test starts on a workstation with the Argentine regional values.
    EscribirConfiguracionRegional(ConfiguracionArgentina());
    RecargarConfiguracionRegional();

    mensajes = std::make_shared<MensajesGuion>();
    InstalarPresentador(mensajes);
    InstalarFinPrograma([this](int c) { finales.push_back(c); });
    InstalarReloj(&reloj);
}

void EntornoPrueba::TearDown() {
    // Read while `mensajes` still holds the case's record, and with EXPECT rather than ASSERT so
    // that the steps below run whatever these checks find.
    EXPECT_TRUE(mensajes->conEscrituraAbierta.isEmpty())
        << "Mensajes con una transacción de escritura abierta: "
        << mensajes->conEscrituraAbierta.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(mensajes->reintentosSinGuion.isEmpty())
        << "Pedidos de reintento que la prueba no esperaba: "
        << mensajes->reintentosSinGuion.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(mensajes->preguntasSinGuion.isEmpty())
        << "Preguntas que la prueba no respondió: "
        << mensajes->preguntasSinGuion.join(QStringLiteral(" | ")).toStdString();
    InstalarPresentador(nullptr);
    // The function installed in SetUp captures this fixture, so it must not stay installed after
    // the case.
    InstalarFinPrograma(nullptr);
    InstalarReloj(nullptr);
    InstalarListaImpresoras(nullptr);
    ReiniciarGlobales();
    RecargarConfiguracionRegional();
    RestaurarVentanas();
    dir_.reset();
}

QString EntornoPrueba::Ruta(const QString& relativa) const {
    return dir_->filePath(relativa);
}

void EntornoPrueba::CrearBaseEmpresa(const QString& ruta) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    ::CrearBaseEmpresa(ruta, kClavePrueba);
}

QString EntornoPrueba::CrearEjercicio(int numero, const QString& empresa,
                                      const QString& ejercicio) {
    const QString rutas = QDir(servidor_).filePath(kArchivoRutas);
    // The first call of a case creates and opens the routes database; later calls reuse it and
    // only add their row, so a case can have several years.
    if (!QFile::exists(rutas)) CrearBaseRutaEn(rutas, kClavePrueba);
    if (!gDbRutas) gDbRutas = BaseDatos::Abrir(rutas, kClavePrueba);
    AgregarRuta(*gDbRutas, numero, empresa, ejercicio);
    // For company "Demo" and year "2025" the path under the company folder is Demo/2025/2025 plus
    // the extension.
    const QString archivo = servidor_ + "/" + kCarpetaSociedad + "/" + empresa + "/" + ejercicio +
                            "/" + ejercicio + kExtensionBase;
    CrearBaseEmpresa(archivo);
    return archivo;
}

void EntornoPrueba::EscribirConta(const QString& empresa, int numero, const QString& codigo) {
    QFile f(QDir(programa_).filePath(kArchivoConta));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    auto linea = [&](const char* clave, const QString& valor) {
        // The key fills ten columns and the value follows: "CLIENTE" gets three spaces after it,
        // "EJERCICIO" one. A key longer than ten would not be cut and would shift its value.
        f.write((QString::fromLatin1(clave).leftJustified(10) + valor + "\r\n").toLatin1());
    };
    linea("CLIENTE", empresa);
    linea("EJERCICIO", QString::number(numero));
    linea("CUENTAS", CodigoVerificador(empresa));
    linea("SERVIDOR", servidor_);
    linea("CODIGO", codigo);
    // Computed from `codigo` exactly as written in the line before, trailing spaces included; the
    // two must change together.
    linea("CODVER", CodigoVerificador(codigo));
    linea("CODCLA", QStringLiteral("0"));
}
