// The installation tool's routine: folders, databases, password setting, demo year, Conta.txt.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "basedatos.h"
#include "claveinstalacion.h"
#include "conta.h"
#include "constantes.h"
#include "entorno.h"
#include "globales.h"
#include "instalacion.h"
#include "rutas.h"
#include "verificador.h"

class InstalacionPrueba : public EntornoPrueba {
protected:
    OpcionesInstalacion Opciones() {
        OpcionesInstalacion o;
        o.carpetaPrograma = Ruta("inst/Programa");
        o.carpetaServidor = Ruta("inst/Servidor");
        o.clave = QStringLiteral("Abc123Def4");
        return o;
    }
};

TEST_F(InstalacionPrueba, CreaUnaInstalacionQueCargaElEjercicioDemo) {
    const auto o = Opciones();
    QString error;
    ASSERT_TRUE(CrearInstalacion(o, &error)) << error.toStdString();
    for (const char* c : {"Reports", "Temporal", "Imagenes"})
        EXPECT_TRUE(QFileInfo(o.carpetaPrograma + "/" + c).isDir()) << c;
    for (const char* c : {"Sociedad", "Backup"})
        EXPECT_TRUE(QFileInfo(o.carpetaServidor + "/" + c).isDir()) << c;
    EXPECT_TRUE(QFileInfo::exists(o.carpetaPrograma + "/Prueba.db"));
    EXPECT_TRUE(QFileInfo::exists(o.carpetaServidor + "/Template.db"));
    // The password file is private to its owner.
    const auto permisos = QFileInfo(ArchivoInstalacion(o.carpetaPrograma)).permissions();
    EXPECT_FALSE(permisos & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // A fresh run reads Conta.txt, the password and opens the demo year.
    ReiniciarGlobales();
    gCarpetaPrograma = QDir(o.carpetaPrograma).absolutePath();
    ASSERT_TRUE(LeerClaveInstalacion(gCarpetaPrograma));
    EXPECT_EQ(gClaveBase, o.clave);
    ASSERT_TRUE(LeerConta());
    EXPECT_EQ(gNombreEmpresa, o.empresa);
    EXPECT_EQ(gNumeroEjercicio, 1);
    EXPECT_EQ(CodigoVerificador(gNombreEmpresa), gCodigoEmpresa);
    EXPECT_EQ(CodigoVerificador(gCodigoCampo).toLongLong(), gCodVer);
    AbrirBaseRutas();
    ASSERT_TRUE(CargarRutaEjercicio(gNumeroEjercicio));
    EXPECT_EQ(gDbRutas->Valor("SELECT REGISTRO FROM RUTAS").toDouble(),
              CodigoVerificador(o.empresa).toDouble());
    PrepararBaseTemporal();
    AbrirBaseEjercicio(RutaEjercicio(gNumeroEjercicio, true));
    EXPECT_TRUE(gDbEjercicio->ExisteTabla("AsiCabeza"));
    EXPECT_EQ(gDbEjercicio->VersionEsquema(), kVersionEsquema);
    EXPECT_THROW(BaseDatos::Abrir(o.carpetaServidor + "/Baseruta.db", "Otra123456"), ErrorOperacion);
    // The demo year is ready to post: fiscal dates and a chart, and its company is listed.
    EXPECT_EQ(gDbEjercicio->Valor("SELECT EjerFecha1 FROM Parametros").toString(), "2026-01-01");
    EXPECT_EQ(gDbEjercicio->Valor("SELECT EjerFecha2 FROM Parametros").toString(), "2026-12-31");
    EXPECT_EQ(gDbEjercicio->Valor("SELECT Unidad FROM PlanCuentas WHERE Numero = '1101'").toString(),
              "CHEQUE");
    EXPECT_EQ(gDbEjercicio->Valor("SELECT count(*) FROM PlanCuentas WHERE IMPUTABLE = 0 AND "
                                  "Sumariza NOT IN (SELECT Numero FROM PlanCuentas)").toInt(), 0);
    QFile lista(o.carpetaServidor + "/Sociedad.txt");
    ASSERT_TRUE(lista.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(lista.readAll()).contains(o.empresa));
}

TEST_F(InstalacionPrueba, NoSobrescribeNiAceptaClavesInvalidas) {
    auto o = Opciones();
    QString error;
    o.clave = "corta";
    EXPECT_FALSE(CrearInstalacion(o, &error));
    EXPECT_FALSE(QFileInfo::exists(o.carpetaPrograma));
    o = Opciones();
    ASSERT_TRUE(CrearInstalacion(o, &error));
    const QString conta = o.carpetaPrograma + "/Conta.txt";
    QFile f(conta);
    f.open(QIODevice::ReadOnly);
    const QByteArray antes = f.readAll();
    f.close();
    EXPECT_FALSE(CrearInstalacion(o, &error));
    EXPECT_TRUE(error.contains("Ya existe")) << error.toStdString();
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), antes);
}

namespace {

// tallyra-instalar run with `argumentos` and `entrada` on its standard input: exit code and what
// it wrote on both outputs.
struct SalidaInstalar {
    int codigo = -1;
    QString texto;
};
SalidaInstalar Instalar(const QStringList& argumentos, const QByteArray& entrada) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(TALLYRA_INSTALAR), argumentos);
    if (!p.waitForStarted()) return {};
    p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAll())};
}

QByteArray Contenido(const QString& archivo) {
    QFile f(archivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

TEST_F(InstalacionPrueba, LaClaveDeMantenimientoSeFijaSobreUnaInstalacionExistente) {
    const auto o = Opciones();
    QString error;
    ASSERT_TRUE(CrearInstalacion(o, &error)) << error.toStdString();
    const QString ini = ArchivoInstalacion(o.carpetaPrograma);
    // A new installation has none: no answer opens the guarded operations.
    EXPECT_FALSE(HayClaveMantenimiento(o.carpetaPrograma));
    EXPECT_FALSE(ComprobarClaveMantenimiento(o.carpetaPrograma, QString()));
    EXPECT_FALSE(ComprobarClaveMantenimiento(o.carpetaPrograma, QStringLiteral("1234567")));

    // Values that are not 7 digits are refused and leave the file as it was.
    const QByteArray antes = Contenido(ini);
    for (const char* mala : {"123456", "12345678", "12345a7", "", " 1234567"}) {
        EXPECT_FALSE(FijarClaveMantenimiento(o.carpetaPrograma, QString::fromLatin1(mala), &error))
            << mala;
        EXPECT_EQ(error, QStringLiteral("La contraseña de mantenimiento debe tener exactamente 7 "
                                        "dígitos"));
    }
    EXPECT_EQ(Contenido(ini), antes);

    ASSERT_TRUE(FijarClaveMantenimiento(o.carpetaPrograma, QStringLiteral("0412345"), &error));
    EXPECT_TRUE(HayClaveMantenimiento(o.carpetaPrograma));
    EXPECT_TRUE(ComprobarClaveMantenimiento(o.carpetaPrograma, QStringLiteral("0412345")));
    for (const char* otra : {"0412346", "412345", "0412345 ", ""})
        EXPECT_FALSE(ComprobarClaveMantenimiento(o.carpetaPrograma, QString::fromLatin1(otra)))
            << otra;
    // Only a salted verifier is kept: the value itself is nowhere in the file, the database
    // password stays, and the file stays private.
    const QByteArray despues = Contenido(ini);
    EXPECT_FALSE(despues.contains("0412345"));
    EXPECT_TRUE(despues.contains("[Mantenimiento]"));
    ReiniciarGlobales();
    ASSERT_TRUE(LeerClaveInstalacion(o.carpetaPrograma));
    EXPECT_EQ(gClaveBase, o.clave);
    EXPECT_FALSE(QFileInfo(ini).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // A folder without an installation is refused naming it.
    EXPECT_FALSE(FijarClaveMantenimiento(Ruta("otra"), QStringLiteral("1234567"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no es la carpeta de programa de una instalación")))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Ruta("otra/Instalacion.ini")));
}

TEST_F(InstalacionPrueba, ElInstaladorLeeLaClaveDeMantenimientoDeLaEntradaEstandar) {
    const auto o = Opciones();
    QString error;
    ASSERT_TRUE(CrearInstalacion(o, &error)) << error.toStdString();
    const QString ini = ArchivoInstalacion(o.carpetaPrograma);

    // Never from the command line: a value given there is a usage error and sets nothing.
    SalidaInstalar s = Instalar(
        {QStringLiteral("--clave-mantenimiento"), o.carpetaPrograma, QStringLiteral("7654321")},
        QByteArray());
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.texto.contains(QStringLiteral("Uso: tallyra-instalar"))) << s.texto.toStdString();
    EXPECT_FALSE(HayClaveMantenimiento(o.carpetaPrograma));

    // A bad value from the input is refused without echoing it.
    s = Instalar({QStringLiteral("--clave-mantenimiento"), o.carpetaPrograma}, "76543\n");
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.texto.contains(
        QStringLiteral("La contraseña de mantenimiento debe tener exactamente 7 dígitos")))
        << s.texto.toStdString();
    EXPECT_FALSE(s.texto.contains(QStringLiteral("76543")));
    EXPECT_FALSE(HayClaveMantenimiento(o.carpetaPrograma));

    // The value piped in (with a Windows line end) is set, and never shown or stored.
    s = Instalar({QStringLiteral("--clave-mantenimiento"), o.carpetaPrograma}, "7654321\r\n");
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QStringLiteral("Contraseña de mantenimiento establecida")))
        << s.texto.toStdString();
    EXPECT_FALSE(s.texto.contains(QStringLiteral("7654321")));
    EXPECT_FALSE(Contenido(ini).contains("7654321"));
    EXPECT_TRUE(ComprobarClaveMantenimiento(o.carpetaPrograma, QStringLiteral("7654321")));

    // An existing installation is not made again: the ordinary mode still refuses it.
    s = Instalar({o.carpetaPrograma, o.carpetaServidor}, QByteArray());
    EXPECT_NE(s.codigo, 0);
    EXPECT_TRUE(ComprobarClaveMantenimiento(o.carpetaPrograma, QStringLiteral("7654321")));
}
