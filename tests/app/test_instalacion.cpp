// The installation tool's routine: folders, databases, password setting, demo year, Conta.txt.
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
