// The export of one master table from the interface window: every entry of the list writes its
// table in capitals with all rows (also none) beside the password's verifier; ".db" added to a
// name without extension; an existing file refused and never replaced; an apostrophe in the path;
// the file opens only with the database password; customers exported and read back into another
// year; a step that fails leaves no file, nor does a stop; the window's list, keys and dialog.
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "archivo_verificado.h"
#include "exportacion_maestros.h"
#include "frmActuInterface.h"
#include "maestros_windows.h"
#include "prueba_windows.h"
#include "teclado.h"

namespace {

class ExportacionMaestrosPrueba : public WindowsPrueba, public TecladoPrueba {
  protected:
    void SetUp() override {
        WindowsPrueba::SetUp();
        carpeta = Ruta(QStringLiteral("Exportados"));
        QDir().mkpath(carpeta);
        ventana = std::make_unique<frmActuInterface>(nullptr, db);
        ventana->elegirArchivo = [this](const frmActuInterface::PedidoArchivo& p) {
            pedidos.push_back(p);
            return respuestaDialogo;
        };
    }
    void TearDown() override {
        ventana.reset();
        WindowsPrueba::TearDown();
    }
    // Exports list entry `entrada` through the window to the path the dialog answers.
    void Exportar(int entrada, const QString& ruta) {
        ventana->cboExportar->setCurrentIndex(entrada);
        respuestaDialogo = ruta;
        ventana->cmdExportar->click();
    }
    QStringList Tablas(BaseDatos& b) {
        return FilasDe(b, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    }
    QStringList ArchivosDeLaCarpeta() {
        return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                       QDir::Name);
    }

    QString carpeta;
    std::unique_ptr<frmActuInterface> ventana;
    std::vector<frmActuInterface::PedidoArchivo> pedidos;
    QString respuestaDialogo;
};

}  // namespace

TEST_F(ExportacionMaestrosPrueba, CadaEntradaEscribeSuTablaEnMayusculasConTodasLasFilas) {
    db->Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE) VALUES ('1', 'ACTIVO', 1), "
        "('1101', 'Caja', 0)");
    db->Ejecutar("INSERT INTO Deudores (Numero, Contacto, EMAIL) VALUES ('1301', 'Uno', 'x@y.z')");
    db->Ejecutar("INSERT INTO DefComp (Cobro) VALUES ('RC')");
    const QStringList copias = {
        "PLANCUENTAS", "PLANCUENTASRESUMEN", "CENCOS",          "CUENTASFIN",     "DEUDORES",
        "PROVEEDORES", "TIPOCOMP",           "DATOSIVACOMPRAS", "DATOSIVAVENTAS", "DEFCOMP"};
    const QStringList tablas = {
        "PlanCuentas", "PlanCuentasResumen", "CenCos",          "CuentasFin",     "Deudores",
        "Proveedores", "TipoComp",           "DatosIvaCompras", "DatosIvaVentas", "DefComp"};
    ASSERT_EQ(ventana->cboExportar->count(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        mensajes->mostrados.clear();
        const QString ruta = carpeta + QStringLiteral("/tabla%1").arg(i);
        Exportar(i, ruta);
        EXPECT_EQ(mensajes->Textos(), QStringList{"La exportación ha finalizado"});
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
        // ".db" was added to the name without extension.
        ASSERT_TRUE(QFileInfo::exists(ruta + ".db"));
        auto b = BaseDatos::Abrir(ruta + ".db", kClavePrueba, true);
        EXPECT_EQ(Tablas(*b), (QStringList{copias[i], "TallyraSeguridad"}));
        EXPECT_EQ(FilasDe(*b, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(copias[i])),
                  Filas(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(tablas[i])));
        // Every column, none of the keys or indexes.
        EXPECT_EQ(
            FilasDe(*b, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(copias[i])),
            Filas(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tablas[i])));
        EXPECT_EQ(FilasDe(*b, "SELECT count(*) FROM sqlite_master WHERE type = 'index'"),
                  QStringList{"0"});
    }
    // The dialog: its title, filter and proposed name.
    ASSERT_EQ(pedidos.size(), 10u);
    EXPECT_EQ(pedidos[9].titulo, "Ingrese el nombre del archivo a exportar");
    EXPECT_EQ(pedidos[9].filtro, "Archivos Access (*.Mdb *.db);;Todos los archivos (*)");
    EXPECT_EQ(pedidos[9].propuesto, "Definición de Comprobantes");
    EXPECT_TRUE(pedidos[9].guardar);
    // Nothing else was left in the folder.
    EXPECT_EQ(ArchivosDeLaCarpeta().size(), 10);
}

TEST_F(ExportacionMaestrosPrueba, UnArchivoExistenteNoSeReemplaza) {
    const QString ruta = carpeta + "/Plan.db";
    Exportar(0, ruta);
    db->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre) VALUES ('9', 'Nueva')");
    const QByteArray antes = [&] {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    mensajes->mostrados.clear();
    Exportar(0, "  " + ruta + " ");
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"El archivo " + ruta + " ya existe en la carpeta ingresada"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    // The name in other capitals is the same file.
    mensajes->mostrados.clear();
    Exportar(0, carpeta + "/PLAN.DB");
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"El archivo " + carpeta + "/PLAN.DB ya existe en la carpeta ingresada"});
}

TEST_F(ExportacionMaestrosPrueba, UnApostrofoEnLaRutaYSoloConLaContrasena) {
    db->Ejecutar("INSERT INTO CenCos (Numero, Nombre) VALUES ('01', 'Centro')");
    const QString carpetaApostrofo = carpeta + "/D'Angelo";
    QDir().mkpath(carpetaApostrofo);
    const QString ruta = carpetaApostrofo + "/O'Brien.mdb";
    Exportar(2, ruta);
    EXPECT_EQ(mensajes->Textos(), QStringList{"La exportación ha finalizado"});
    const ArchivoVerificado ajena = AbrirArchivoVerificado(ruta, "Otra123456", {"CENCOS"});
    EXPECT_EQ(ajena.falla, FallaArchivo::ClaveDistinta);
    EXPECT_THROW(BaseDatos::Abrir(ruta, "Otra123456"), ErrorOperacion);
    const ArchivoVerificado propia = AbrirArchivoVerificado(ruta, kClavePrueba, {"CENCOS"});
    ASSERT_TRUE(propia.Valido()) << propia.detalle.toStdString();
    EXPECT_EQ(FilasDe(*propia.db, "SELECT Numero, Nombre FROM CENCOS"), QStringList{"01|Centro"});
}

TEST_F(ExportacionMaestrosPrueba, DeudoresExportadosYLeidosEnOtroAnio) {
    db->Ejecutar(
        "INSERT INTO Deudores (Numero, Contacto, Domicilio, CodPos, CUIT, EMAIL) VALUES ('1301', "
        "'Uno', 'Calle 1', '1000', '20-12345678-9', 'uno@correo.ar'), ('1302', 'Dos', NULL, NULL, "
        "NULL, 'dos@correo.ar')");
    const QString ruta = carpeta + "/Deudores.db";
    Exportar(4, ruta);
    ASSERT_EQ(mensajes->Textos(), QStringList{"La exportación ha finalizado"});
    // Another year reads them back through its "(Windows)" line reader.
    auto otro = OtroAnio();
    otro.reset();
    auto destino = BaseDatos::Abrir(Otro("2024.db"), kClavePrueba);
    {
        MarcoLectura marco(vista, destino);
        ImportarDeudoresMdb(marco, ruta, QString());
    }
    EXPECT_EQ(
        FilasDe(*destino,
                "SELECT Numero, Contacto, Domicilio, CUIT, CodPos, EMAIL FROM "
                "Deudores ORDER BY Numero"),
        (QStringList{"1301|Uno|Calle 1|20-12345678-9|<null>|<null>", "1302|Dos|||<null>|<null>"}));
}

TEST_F(ExportacionMaestrosPrueba, UnPasoQueFallaNoDejaArchivo) {
    // A folder that does not exist: the file cannot be made.
    const QString ruta = carpeta + "/no/existe/Plan.db";
    Exportar(0, ruta);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
    EXPECT_TRUE(mensajes->Textos()[0].startsWith("No se pudo crear el archivo " + ruta + ": "))
        << mensajes->Textos()[0].toStdString();
    EXPECT_TRUE(mensajes->Textos()[0].endsWith("\nNo se ha podido realizar la Exportación."));
    EXPECT_FALSE(QFileInfo::exists(ruta));
    // A table the copy cannot read (the year lacks it): retry prompt, Cancel, no file left.
    db->Ejecutar("ALTER TABLE DefComp RENAME TO DefCompVieja");
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Cancelar);
    Exportar(9, carpeta + "/Definicion.db");
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(ArchivosDeLaCarpeta().isEmpty()) << ArchivosDeLaCarpeta().join(u' ').toStdString();
}

TEST_F(ExportacionMaestrosPrueba, LaListaYSusTeclas) {
    const QStringList entradas = {"Plan de Cuentas            ", "Plan de Cuentas Resumen    ",
                                  "Centros de Resultados      ", "Cuentas Financieras        ",
                                  "Deudores                   ", "Proveedores                ",
                                  "Tipos de Comprobante       ", "Datos IVA Compras          ",
                                  "Datos IVA Ventas           ", "Definición de Comprobantes "};
    QStringList mostradas;
    for (int i = 0; i < ventana->cboExportar->count(); ++i)
        mostradas << ventana->cboExportar->itemText(i);
    EXPECT_EQ(mostradas, entradas);
    EXPECT_EQ(ventana->cboExportar->currentIndex(), 0);
    EXPECT_EQ(ventana->lblLabel_2->text(), "Exportacion");
    // Enter in the list moves to its "...", which exports; a cancelled dialog does nothing.
    Activar(*ventana);
    ventana->cboExportar->setFocus();
    Tecla(Qt::Key_Down);
    EXPECT_EQ(ventana->cboExportar->currentIndex(), 1);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), ventana->cmdExportar);
    respuestaDialogo = QString();
    Tecla(Qt::Key_Return);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].propuesto, "Plan de Cuentas Resumen");
    EXPECT_TRUE(mensajes->mostrados.empty());
    respuestaDialogo = carpeta + "/Resumen";
    Tecla(Qt::Key_Return);
    EXPECT_EQ(mensajes->Textos(), QStringList{"La exportación ha finalizado"});
    EXPECT_TRUE(QFileInfo::exists(carpeta + "/Resumen.db"));
}

// Esc on a control of the window or a click on "Cancelar" as soon as the export runs (both reach
// the window before its first step) stops it: no file is left, nothing is shown but "Proceso
// cancelado", and the next export writes the file.
TEST_F(ExportacionMaestrosPrueba, DetenidaNoDejaArchivoYLoDice) {
    db->Ejecutar("INSERT INTO Deudores (Numero, Contacto) VALUES ('1301', 'Uno')");
    const QString ruta = carpeta + QStringLiteral("/Deudores.db");
    Activar(*ventana);
    for (const bool tecla : {true, false}) {
        SCOPED_TRACE(tecla ? "Esc" : "clic");
        ventana->elegirArchivo = [&](const frmActuInterface::PedidoArchivo&) {
            // Sent while the dialog answers: handled once the export runs.
            if (tecla)
                QCoreApplication::postEvent(
                    ventana->ProgressBar1,
                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                QMetaObject::invokeMethod(
                    ventana->cmdCancelar,
                    [this] { QTest::mouseClick(ventana->cmdCancelar, Qt::LeftButton); },
                    Qt::QueuedConnection);
            return ruta;
        };
        ventana->cboExportar->setCurrentIndex(4);
        ventana->cmdExportar->click();
        EXPECT_TRUE(mensajes->mostrados.empty());
        EXPECT_EQ(ArchivosDeLaCarpeta(), QStringList{});
        EXPECT_EQ(ventana->lblAviso->text(), "Proceso cancelado");
        EXPECT_FALSE(ventana->cmdCancelar->isVisible());
        EXPECT_TRUE(ventana->isVisible());
    }
    ventana->elegirArchivo = [&](const frmActuInterface::PedidoArchivo&) { return ruta; };
    ventana->cmdExportar->click();
    EXPECT_EQ(mensajes->Textos(), QStringList{"La exportación ha finalizado"});
    EXPECT_EQ(ArchivosDeLaCarpeta(), QStringList{"Deudores.db"});
    EXPECT_TRUE(ventana->lblAviso->text().isEmpty());
}
