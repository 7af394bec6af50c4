// The import window frmActuImportar against a second installation's year of the same company
// and year: the round trip of every table, the preview, the refusals that leave the year file
// byte for byte (counters included), and the treasury vouchers the year already holds.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "archivos.h"
#include "constantes.h"
#include "frmActuImportar.h"
#include "importacion_paquete.h"
#include "numeracion.h"
#include "proceso_hijo.h"
#include "prueba_paquetes.h"
#include "prueba_zip.h"
#include "selector_carpeta.h"
#include "temporales.h"
#include "turno_trabajo.h"
#include "vigia_corrida.h"

namespace {

// Statements of the import's phases, as the worker begins them: the package's verification,
// and the write of the year.
const QString kVerificacionPaquete = QStringLiteral("PRAGMA main.integrity_check");
const QString kGrabacionAnio = QStringLiteral("INSERT INTO main.AsiCabeza");

class ImportacionPrueba : public PaquetesPrueba {
  protected:
    void SetUp() override {
        PaquetesPrueba::SetUp();
        destino = BaseDeOtraInstalacion();
        rutaDestino = destino->Ruta();
        destino->Ejecutar(
            "INSERT INTO Numeros (ASIENTO, COBRO_CC, PAGO_CC, TRANS_CC, COBRO_CON, PAGO_CON, "
            "RETENCION) VALUES (3, 1, 1, 1, 1, 1, 1)");
    }
    void TearDown() override {
        InstalarEspacioLibre({});
        destino.reset();
        PaquetesPrueba::TearDown();
    }
    QString Temporal() const { return QDir(CarpetaPrograma()).filePath(kCarpetaTemporal); }
    QString BaseDeTrabajo() const { return QDir(CarpetaTrabajoPaquete()).filePath("Exportar.db"); }

    // The import (or the preview) through the window, answering "Pulsar [Aceptar]" with OK,
    // then `despues`; the messages shown.
    QStringList Importar(const QString& clave = "zip123", bool vista = false,
                         std::vector<Respuesta> despues = {}) {
        mensajes->mostrados.clear();
        frmActuImportar w(VentanaPrincipal(), destino);
        Mostrar(&w);
        w.Origen->FijarCarpeta(carpeta);
        w.txtClave1->setText(clave);
        mensajes->Responder(Respuesta::Aceptar);
        for (Respuesta r : despues) mensajes->Responder(r);
        QTest::mouseClick(vista ? w.cmdVer : w.cmdBotones[0], Qt::LeftButton);
        return Mostrados();
    }

    // Every row of the tables an import writes, in a stable order, without the columns the
    // import leaves to their defaults (Modificado, Conciliado, ORDEN) or numbers anew (NumFin).
    static QStringList Contenido(BaseDatos& b) {
        QStringList r;
        const std::pair<const char*, const char*> tablas[] = {
            {"AsiCabeza",
             "Asiento, Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, NComp, JProd, JCom, "
             "Prod, Cuenta, Monto, Pagado, Origen, Carga, CodCampo"},
            {"AsiReng",
             "Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, Debe, Haber, unidad, PreUni, CAMP, "
             "IVA, IB"},
            {"Ocasionales", "*"},
            {"SaldosPend", "*"},
            {"APLIC_ACTUAL", "*"},
            {"APLIC_ACTUALPEND", "*"},
            {"Reten_Archivo", "*"},
            {"FonCabeza", "*"},
            {"FonContado", "*"},
            {"FonMovCon", "*"},
            {"FonFinan",
             "Origen, Asiento, Fecha, FComp, TOper, NumRec, NRO, CenCos, CuentaFin, Moneda, "
             "Monto, CuentaDisp, Carga"},
        };
        for (const auto& [t, c] : tablas) {
            r << QStringLiteral("## %1").arg(t);
            QStringList filas = Filas(b, QStringLiteral("SELECT %2 FROM %1").arg(t, c));
            filas.sort();
            r << filas;
        }
        return r;
    }

    std::shared_ptr<BaseDatos> destino;
    QString rutaDestino;
};

}  // namespace

TEST_F(ImportacionPrueba, IdaYVueltaDeTodasLasTablas) {
    DatosCompletos(*db);
    HacerPaquete(Todo());
    EXPECT_EQ(Importar(),
              (QStringList{"Pulsar [Aceptar] para comenzar", "Importación finalizada"}));
    EXPECT_EQ(Contenido(*destino), Contenido(*db));
    EXPECT_EQ(Filas(*destino, "SELECT count(*) FROM FonMovCon").first(), "3");
    // The counters follow the numbers now in use ("Próximo Asiento" "Siguiente": the entry
    // counter stays, but never below the highest entry imported).
    EXPECT_EQ(Filas(*destino,
                    "SELECT ASIENTO, COBRO_CC, PAGO_CC, TRANS_CC, COBRO_CON, PAGO_CON, "
                    "RETENCION FROM Numeros"),
              QStringList{"21|30|0|5|15|0|1"});
    EXPECT_EQ(destino->Valor("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(ImportacionPrueba, VistaPrevia) {
    Asiento(*db, 1, "2025-02-01", "AS", 12, "1101", 10000, "Primero");
    db->Ejecutar("UPDATE AsiCabeza SET BComp = NULL WHERE Asiento = 1");
    HacerPaquete(Todo());
    EXPECT_EQ(Importar("zip123", true), QStringList{"Pulsar [Aceptar] para comenzar"});
    const QStringList texto = TextoDeLaVista();
    const QString linea = texto.filter("Primero").value(0);
    EXPECT_TRUE(linea.contains("01/02/2025 0000001  AS A 0000-00000012")) << linea.toStdString();
    ReiniciarControlInforme();

    SeleccionExportacion nada = Todo();
    nada.asientoD = nada.asientoH = 800;
    HacerPaquete(nada);
    EXPECT_EQ(Importar("zip123", true),
              (QStringList{"Pulsar [Aceptar] para comenzar", "No hay asientos"}));
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    // Nor is an empty package imported.
    EXPECT_EQ(Importar(), (QStringList{"Pulsar [Aceptar] para comenzar", "No hay asientos"}));
}

// The second import of the same package finds every number in use: it lists them all with
// both load dates and writes nothing, counters included.
TEST_F(ImportacionPrueba, ElMismoPaqueteDosVeces) {
    DatosCompletos(*db);
    HacerPaquete(Todo());
    Importar();
    ReiniciarControlInforme();
    destino->Ejecutar("UPDATE AsiCabeza SET Carga = '2025-09-01' WHERE Asiento = 2");
    const QByteArray antes = Bytes(rutaDestino);
    EXPECT_EQ(Importar(), (QStringList{"Pulsar [Aceptar] para comenzar",
                                       "Importación finalizada\n\nNo se importó ningún asiento: "
                                       "hay números de asiento del archivo que ya existen en este "
                                       "ejercicio."}));
    EXPECT_EQ(Bytes(rutaDestino), antes);
    EXPECT_EQ(Filas(*db, "SELECT Comprob, Carga1, Carga2 FROM temporal.Informe"),
              (QStringList{"00000001|01/02/2025|01/02/2025", "00000002|01/09/2025|02/02/2025",
                           "00000011|03/02/2025|03/02/2025", "00000012|03/02/2025|03/02/2025",
                           "00000013|03/02/2025|03/02/2025", "00000020|04/02/2025|04/02/2025",
                           "00000021|05/02/2025|05/02/2025"}));
    const QStringList texto = TextoDeLaVista();
    EXPECT_FALSE(texto.filter("Ultima modificación del original").isEmpty());
    EXPECT_FALSE(texto.filter("00000002").isEmpty());
}

TEST_F(ImportacionPrueba, UnAsientoFueraDelEjercicio) {
    for (int i = 1; i <= 100; ++i) Asiento(*db, i, i == 57 ? "2026-01-01" : "2025-05-10");
    SeleccionExportacion s = Todo();
    s.fechaH = QDate(2026, 1, 31);
    HacerPaquete(s);
    const QByteArray antes = Bytes(rutaDestino);
    EXPECT_EQ(Importar(), QStringList{"Pulsar [Aceptar] para comenzar"});
    EXPECT_EQ(Filas(*db, "SELECT Comprob, Carga1 FROM temporal.Informe"),
              QStringList{"57|01/01/2026"});
    EXPECT_FALSE(TextoDeLaVista().filter("La fecha no corresponde al ejercicio").isEmpty());
    EXPECT_EQ(Bytes(rutaDestino), antes);
}

// Refusals that leave the year file as it was, byte for byte.
TEST_F(ImportacionPrueba, RechazosQueNoDejanRastro) {
    DatosCompletos(*db);
    struct Caso {
        const char* nombre;
        QString preparar;
        QString deshacer;
        QString clave;
        QString mensaje;
    };
    const std::vector<Caso> casos = {
        {"cuenta", "UPDATE PlanCuentas SET Numero = '4199' WHERE Numero = '4101'",
         "UPDATE PlanCuentas SET Numero = '4101' WHERE Numero = '4199'", "zip123",
         "La Cuenta 4101 no existe en el plan de cuentas"},
        {"definicion", "UPDATE DefComp SET PagoCo = 'XX'", "UPDATE DefComp SET PagoCo = 'PC'",
         "zip123",
         "La Definición de Comprobantes de este ejercicio debe ser la misma que la del ejercicio "
         "del archivo a importar. La importación ha sido cancelada."},
        {"sin definicion", "DELETE FROM DefComp",
         "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('RC', 'OP', 'TR', "
         "'CC', 'PC')",
         "zip123",
         "La Definición de Comprobantes de este ejercicio debe ser la misma que la del ejercicio "
         "del archivo a importar. La importación ha sido cancelada."},
        {"clave del zip", "SELECT 1", "SELECT 1", "otra",
         "Error: La contraseña puede ser incorrecta"},
    };
    HacerPaquete(Todo());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        destino->Ejecutar(c.preparar);
        const QByteArray antes = Bytes(rutaDestino);
        EXPECT_EQ(Importar(c.clave), (QStringList{"Pulsar [Aceptar] para comenzar", c.mensaje}));
        EXPECT_EQ(Bytes(rutaDestino), antes);
        destino->Ejecutar(c.deshacer);
    }

    // A package made with another database password, or without one, is refused.
    const QString ajena = QStringLiteral(
        "Error: El archivo de la exportación no fue hecho con la contraseña de la base de datos "
        "de esta instalación (%1). La importación ha sido cancelada.");
    HacerPaquete(Todo(), "zip123", "OtraClave99");
    EXPECT_EQ(Importar().last(),
              ajena.arg("está protegido con otra contraseña de la base de datos"));
    HacerPaquete(Todo(), "zip123", QString());
    EXPECT_EQ(Importar().last(),
              ajena.arg("no está protegido con la contraseña de la base de datos"));
    EXPECT_EQ(Filas(*destino, "SELECT count(*) FROM AsiCabeza"), QStringList{"0"});

    // No package under this company's and year's names.
    QDir(carpeta + "/Tallyra Exportación-Acme SA").removeRecursively();
    mensajes->mostrados.clear();
    frmActuImportar w(VentanaPrincipal(), destino);
    Mostrar(&w);
    w.Origen->FijarCarpeta(carpeta);
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"No existe una exportación en\n" + carpeta +
                                       "/Tallyra Exportación-Acme SA/2025/Exportar.zip\n"});
}

// A pending-balance, party or application row that cannot be written takes the whole import
// back, with its message.
TEST_F(ImportacionPrueba, UnaFilaQueFallaDeshaceTodo) {
    DatosCompletos(*db);
    HacerPaquete(Todo());
    destino->Ejecutar(
        "CREATE TRIGGER NoAplicar BEFORE INSERT ON APLIC_ACTUALPEND BEGIN SELECT "
        "RAISE(ABORT, 'aplicación rechazada'); END");
    const QByteArray antes = Bytes(rutaDestino);
    const QStringList vistos = Importar("zip123", false, {Respuesta::Cancelar});
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_TRUE(vistos[1].contains("aplicación rechazada")) << vistos[1].toStdString();
    EXPECT_EQ(Bytes(rutaDestino), antes);
}

// Application rows whose entries are neither in the package nor in the year are left out; the
// rest goes in.
TEST_F(ImportacionPrueba, AplicacionesHuerfanasQuedanAfuera) {
    Asiento(*db, 2, "2025-02-02", "FV", 101, "1301", 5000000);
    Asiento(*db, 21, "2025-02-05", "AS", 0, "1301", 100);
    db->Ejecutar(
        "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES ('1301', "
        "21, 2, 100), ('1301', 21, 777, 50), ('1301', 888, 2, 70)");
    // The year to import into holds entry 888 already.
    Asiento(*destino, 888, "2025-01-20", "AS", 0, "1301", 70);
    // 888 is no entry of the loaded year: its row reaches the package through entry 2 only.
    HacerPaquete(Todo());
    EXPECT_EQ(Importar().last(), "Importación finalizada");
    EXPECT_EQ(Filas(*destino, "SELECT APLICANTE, APLICADO, MONTO FROM APLIC_ACTUAL ORDER BY rowid"),
              (QStringList{"21|2|100", "888|2|70"}));
}

// Treasury vouchers the year holds already: under another entry they are not imported, with the
// same entries they are not appended twice; both are named.
TEST_F(ImportacionPrueba, ComprobantesDeTesoreriaQueElEjercicioYaTiene) {
    DatosCompletos(*db);
    HacerPaquete(Todo());
    destino->Ejecutar("INSERT INTO FonCabeza (Asiento, TOper, NumRec) VALUES (99, 2, 5)");
    destino->Ejecutar("INSERT INTO FonContado (TOper, NumRec, Fecha) VALUES (0, 15, '2025-02-03')");
    destino->Ejecutar(
        "INSERT INTO FonMovCon (TOper, NumRec, Asiento) VALUES (0, 15, 11), (0, "
        "15, 12), (0, 15, 13)");
    destino->Ejecutar("INSERT INTO Reten_Archivo (NUMRET, ASIENTO) VALUES (44, 21)");
    EXPECT_EQ(Importar().last(),
              "Importación finalizada\n\nNo se importaron estos comprobantes de tesorería porque "
              "el ejercicio ya los tiene con otro asiento:\nTransferencia de cuenta corriente Nº "
              "5\n\nEstos comprobantes ya estaban en el ejercicio y no se agregaron otra vez:\n"
              "Cobranza de contado Nº 15\nCertificado de retención Nº 44 (asiento 0000021)");
    EXPECT_EQ(Filas(*destino, "SELECT TOper, NumRec, Asiento FROM FonCabeza ORDER BY TOper"),
              (QStringList{"0|30|21", "2|5|99"}));
    EXPECT_EQ(Filas(*destino, "SELECT count(*) FROM FonMovCon"), QStringList{"3"});
    EXPECT_EQ(Filas(*destino, "SELECT ORIGEN, TOPER, NUMREC FROM FonFinan"), QStringList{"0|0|30"});
    EXPECT_EQ(Filas(*destino, "SELECT count(*) FROM Reten_Archivo"), QStringList{"1"});
    EXPECT_EQ(Filas(*destino, "SELECT count(*) FROM AsiCabeza"), QStringList{"7"});
}

TEST_F(ImportacionPrueba, TeclasDeLaVentana) {
    frmActuImportar w(VentanaPrincipal(), destino);
    Mostrar(&w);
    EXPECT_EQ(QApplication::focusWidget(), w.Origen->Drive1);
    QTest::keyClick(w.Origen->Drive1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.txtClave1);
    QTest::keyClick(w.txtClave1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdBotones[0]);
    EXPECT_EQ(w.txtClave1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.txtClave1->maxLength(), 50);
    QTest::keyClick(w.cmdBotones[0], Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// A package whose database holds far more than the archive declares is refused as a damaged
// archive without writing more than it declares; one declared as it is but no package database
// is refused once extracted, and removed; one without room, before anything is written. Nothing
// is left in the program's Temporal folder, and the year stays as it was.
TEST_F(ImportacionPrueba, UnPaqueteQueNoCumpleLoQueDeclara) {
    const QByteArray antes = Bytes(rutaDestino);
    ZipConMiembro(RutaPaquete(carpeta), "Exportar.db", DatosBomba());
    DeclararTamano(RutaPaquete(carpeta), 8192);
    const long long escritos = BytesEscritos();
    EXPECT_EQ(Importar(), (QStringList{"Pulsar [Aceptar] para comenzar",
                                       "Error: No se puede abrir el archivo ZIP."}));
    EXPECT_LT(BytesEscritos() - escritos, 1024 * 1024);
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList());
    EXPECT_FALSE(QFileInfo::exists(BaseDeTrabajo()));

    ZipConMiembro(RutaPaquete(carpeta), "Exportar.db", DatosBomba());
    EXPECT_EQ(Importar(), (QStringList{"Pulsar [Aceptar] para comenzar",
                                       "Error: El archivo de la exportación no se puede usar: no "
                                       "es una base de datos. La importación ha sido cancelada."
                                       "\n\nDetalle técnico: file is not a database"}));
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList());
    EXPECT_FALSE(QFileInfo::exists(BaseDeTrabajo()));

    InstalarEspacioLibre([](const QString&) { return 20LL * 1024 * 1024; });
    EXPECT_EQ(Importar(),
              (QStringList{"Pulsar [Aceptar] para comenzar",
                           "Error: No hay espacio suficiente en la carpeta " + Temporal() +
                               " para descomprimir el archivo ZIP: se necesitan 21 "
                               "MB y hay 20 MB libres."}));
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList());
    EXPECT_FALSE(QFileInfo::exists(BaseDeTrabajo()));
    EXPECT_EQ(Bytes(rutaDestino), antes);
}

// A package database that fails the integrity check is refused in the program's words; what
// the check found follows apart, as the technical detail.
TEST_F(ImportacionPrueba, UnPaqueteDanadoDiceSuDetalleTecnicoAparte) {
    DatosCompletos(*db);
    const QString base = Ruta("danado.db");
    ASSERT_TRUE(CrearBasePaquete(*db, base, kClavePrueba));
    ASSERT_TRUE(LlenarPaquete(*db, base, Todo(), {}));
    QByteArray bytes = Bytes(base);
    // The b-tree page of AsiReng: its cells point past the end of the page.
    const long long pagina =
        BaseDatos::Abrir(base, kClavePrueba)
            ->Valor("SELECT rootpage FROM sqlite_master WHERE name = 'AsiReng'")
            .toLongLong();
    const qsizetype inicio = static_cast<qsizetype>((pagina - 1) * 4096);
    for (qsizetype i = inicio + 8; i < inicio + 40; ++i) bytes[i] = char(0xFF);
    ZipConMiembro(RutaPaquete(carpeta), "Exportar.db", bytes);
    const QByteArray antes = Bytes(rutaDestino);
    const QStringList vistos = Importar(QString());
    ASSERT_EQ(vistos.size(), 2);
    const QString frase = vistos[1].section(QStringLiteral("\n\n"), 0, 0);
    const QString detalle = vistos[1].section(QStringLiteral("\n\n"), 1);
    EXPECT_EQ(frase,
              "Error: El archivo de la exportación no se puede usar: no pasó la verificación de "
              "integridad. La importación ha sido cancelada.")
        << vistos[1].toStdString();
    EXPECT_TRUE(detalle.startsWith("Detalle técnico: ") && detalle.size() > 20)
        << detalle.toStdString();
    EXPECT_EQ(Bytes(rutaDestino), antes);
}

// An import killed while it unzips (kill -9) leaves the year as it was; the next import removes
// what it left, leaves another process's run alone and imports.
TEST_F(ImportacionPrueba, UnaImportacionMatadaNoDejaRastro) {
    DatosCompletos(*db);
    HacerPaquete(Todo());
    const QByteArray antes = Bytes(rutaDestino);
    {
        ProcesoHijo matado([&](const ProcesoHijo::Listo& listo) {
            DescomprimirPaquete(RutaPaquete(carpeta), "zip123", kClavePrueba, Temporal(),
                                BaseDeTrabajo(), [&](int) { listo({}); });
        });
        ASSERT_TRUE(matado.EstaListo());
    }
    const QStringList dejado = TemporalesEn(Temporal());
    EXPECT_EQ(dejado.size(), 1);
    EXPECT_TRUE(dejado.value(0).startsWith("importacion-"));
    EXPECT_FALSE(QFileInfo::exists(BaseDeTrabajo()));
    EXPECT_EQ(Bytes(rutaDestino), antes);

    ProcesoHijo vivo([&](const ProcesoHijo::Listo& listo) {
        CarpetaTemporal t(Temporal(), kTemporalImportacion);
        listo(QFile::encodeName(QFileInfo(t.Ruta()).fileName()).toStdString());
    });
    ASSERT_TRUE(vivo.EstaListo());
    EXPECT_EQ(Importar(),
              (QStringList{"Pulsar [Aceptar] para comenzar", "Importación finalizada"}));
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList{QString::fromStdString(vivo.Texto())});
    EXPECT_EQ(Contenido(*destino), Contenido(*db));
}

namespace {

enum class FaseImportacion {
    Inicio,           // the first poll of the unzip
    Descomprimiendo,  // while the package is unzipped
    AntesDeGrabar,    // the last poll before the write
    Grabando,         // while the year is written (past the point of no return)
};

struct ParadaImportacion {
    FaseImportacion fase;
    bool tecla;  // Esc from the password field; otherwise a click on the cancel button
};

class ImportacionDetenida : public ImportacionPrueba,
                            public ::testing::WithParamInterface<ParadaImportacion> {
  protected:
    void TearDown() override {
        FijarGanchoEventos({});
        ImportacionPrueba::TearDown();
    }
};

std::string NombreParadaImportacion(const ::testing::TestParamInfo<ParadaImportacion>& i) {
    static const char* const fases[] = {"Inicio", "Descomprimiendo", "AntesDeGrabar", "Grabando"};
    return std::string(fases[static_cast<int>(i.param.fase)]) + (i.param.tecla ? "Esc" : "Clic");
}

}  // namespace

// An import stopped by Esc or by "Salir" - the cancel while it runs - at its start, as it
// unzips or just before the write stops there: the year as it was, nothing of the package left,
// "Proceso cancelado". Pressed while the year is written, neither stops anything: the window
// says that step cannot be interrupted, the cancel is greyed, and the import ends.
TEST_P(ImportacionDetenida, AlDescomprimirYAlGrabar) {
    DatosCompletos(*db);
    HacerPaquete(Todo());
    const QStringList antes = Contenido(*destino);
    const QByteArray bytesAntes = Huella(rutaDestino);
    frmActuImportar w(VentanaPrincipal(), destino);
    Mostrar(&w);
    w.Origen->FijarCarpeta(carpeta);
    w.txtClave1->setText("zip123");
    const ParadaImportacion p = GetParam();
    const bool escritura = p.fase == FaseImportacion::Grabando;
    int parada = -1, sondeos = 0, despues = 0;
    bool corriendo = false, habilitado = true;
    QString aviso, descripcion;
    FijarGanchoEventos([&] {
        if (parada >= 0) {
            ++despues;
            return;
        }
        ++sondeos;
        const QString estado = w.Label1_2->text();
        switch (p.fase) {
            case FaseImportacion::Inicio:
                if (!w.Corriendo()) return;
                break;
            case FaseImportacion::Descomprimiendo:
                if (!estado.startsWith("Leyendo Exportación")) return;
                break;
            case FaseImportacion::AntesDeGrabar:
                if (estado != "Espere, por favor..") return;
                break;
            case FaseImportacion::Grabando:
                if (estado != "Grabando: este paso no puede interrumpirse") return;
                break;
        }
        parada = sondeos;
        QPushButton* cancelar = w.cmdBotones[1];
        aviso = estado;
        descripcion = cancelar->accessibleDescription();
        habilitado = cancelar->isEnabled();
        corriendo = w.Corriendo() && cancelar->accessibleName() == "Cancelar" &&
                    cancelar->text() == "Cancelar" && !w.cmdBotones[0]->isEnabled();
        if (p.tecla)
            QCoreApplication::postEvent(
                w.txtClave1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        else
            QTimer::singleShot(0, cancelar,
                               [cancelar] { QTest::mouseClick(cancelar, Qt::LeftButton); });
    });
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Aceptar);
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    FijarGanchoEventos({});

    ASSERT_GT(parada, 0) << "la importación no llegó a esa pausa";
    EXPECT_TRUE(corriendo);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Corriendo());
    EXPECT_EQ(w.cmdBotones[1]->text(), "Salir");
    EXPECT_TRUE(w.cmdBotones[1]->isEnabled());
    EXPECT_TRUE(w.cmdBotones[0]->isEnabled());
    EXPECT_EQ(w.pb->value(), 0);
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList());
    if (escritura) {
        EXPECT_EQ(descripcion, "Grabando: este paso no puede interrumpirse");
        EXPECT_FALSE(habilitado);
        EXPECT_EQ(Mostrados(),
                  (QStringList{"Pulsar [Aceptar] para comenzar", "Importación finalizada"}));
        EXPECT_EQ(w.Label1_2->text(), "");
        EXPECT_EQ(w.cmdBotones[1]->accessibleDescription(), "");
        EXPECT_EQ(Contenido(*destino), Contenido(*db));
    } else {
        EXPECT_TRUE(habilitado);
        EXPECT_LE(despues, 1);
        EXPECT_EQ(Mostrados(), QStringList{"Pulsar [Aceptar] para comenzar"});
        EXPECT_EQ(w.Label1_2->text(), "Proceso cancelado");
        EXPECT_EQ(Contenido(*destino), antes);
        EXPECT_EQ(Huella(rutaDestino), bytesAntes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paradas, ImportacionDetenida,
    ::testing::Values(ParadaImportacion{FaseImportacion::Inicio, true},
                      ParadaImportacion{FaseImportacion::Inicio, false},
                      ParadaImportacion{FaseImportacion::Descomprimiendo, true},
                      ParadaImportacion{FaseImportacion::Descomprimiendo, false},
                      ParadaImportacion{FaseImportacion::AntesDeGrabar, true},
                      ParadaImportacion{FaseImportacion::AntesDeGrabar, false},
                      ParadaImportacion{FaseImportacion::Grabando, true},
                      ParadaImportacion{FaseImportacion::Grabando, false}),
    NombreParadaImportacion);

namespace {

// The package of every entry of the large year, made once for the test program (zip password
// "zip123"), imported into a year of another installation with the large year's chart.
class ImportacionGrande : public ImportacionPrueba {
  protected:
    bool Grande() const override { return true; }
    void SetUp() override {
        ImportacionPrueba::SetUp();
        if (HasFatalFailure()) return;
        destino->Adjuntar(rutaEjercicio, QStringLiteral("grande"));
        for (const char* t : {"PlanCuentas", "DefComp"}) {
            destino->Ejecutar(QStringLiteral("DELETE FROM main.%1").arg(t));
            destino->Ejecutar(QStringLiteral("INSERT INTO main.%1 SELECT * FROM grande.%1").arg(t));
        }
        destino->Separar(QStringLiteral("grande"));
        static QTemporaryDir guardado;
        const QString zip = guardado.filePath(QStringLiteral("Exportar.zip"));
        if (!QFileInfo::exists(zip)) {
            HacerPaquete(Todo());
            ASSERT_TRUE(QFile::copy(RutaPaquete(carpeta), zip));
        } else {
            QDir().mkpath(CarpetaPaquete(carpeta));
            ASSERT_TRUE(QFile::copy(zip, RutaPaquete(carpeta)));
        }
    }
    void TearDown() override {
        FijarGanchoEventos({});
        ImportacionPrueba::TearDown();
    }
    long long Renglones() const {
        return destino->Valor("SELECT count(*) FROM AsiReng").toLongLong();
    }
};

}  // namespace

// The window answers all along the import of a large package (the unzip, the package's
// verification, the date check and the one write of the year with the counters): the worker
// verifies the package while the window handles its events, and no turn of the window's thread
// takes a quarter of a second of processor.
TEST_F(ImportacionGrande, LaVentanaAtiendeDuranteTodaLaImportacion) {
    frmActuImportar w(VentanaPrincipal(), destino);
    Mostrar(&w);
    w.Origen->FijarCarpeta(carpeta);
    w.txtClave1->setText("zip123");
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Aceptar);
    VigiaCorrida vigia;
    vigia.Fase(kVerificacionPaquete);
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    vigia.Terminar();
    EXPECT_EQ(Mostrados(),
              (QStringList{"Pulsar [Aceptar] para comenzar", "Importación finalizada"}));
    ComprobarVentanaAtendida(vigia);
    EXPECT_EQ(Renglones(), kAsientosGrandes * 5LL);
}

namespace {

struct ParadaGrande {
    bool grabando;  // while the year is written; otherwise while the package is verified
    bool tecla;
};

class ImportacionGrandeDetenida : public ImportacionGrande,
                                  public ::testing::WithParamInterface<ParadaGrande> {};

}  // namespace

// Stopped when the package's verification begins (it and the date check are single long
// statements, interrupted at once), the import ends at once, leaves the year byte for byte as
// it was and says "Proceso cancelado"; pressed while the year is written (the window says so),
// the stop is not taken and the import ends whole.
TEST_P(ImportacionGrandeDetenida, SeDetieneAntesDeGrabarYNoDuranteLaGrabacion) {
    frmActuImportar w(VentanaPrincipal(), destino);
    Mostrar(&w);
    w.Origen->FijarCarpeta(carpeta);
    w.txtClave1->setText("zip123");
    const ParadaGrande p = GetParam();
    const QByteArray antes = Huella(rutaDestino);
    VigiaCorrida vigia;
    QString estado;
    vigia.Fase(p.grabando ? kGrabacionAnio : kVerificacionPaquete, [&] {
        estado = w.Label1_2->text();
        if (p.tecla)
            QTest::keyClick(w.txtClave1, Qt::Key_Escape);
        else
            QTest::mouseClick(w.cmdBotones[1], Qt::LeftButton);
        vigia.MarcarDetencion();
    });
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Aceptar);
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    vigia.Terminar();
    ASSERT_EQ(vigia.Estado(), VigiaCorrida::EstadoFase::Atendida)
        << "la importación no llegó a esa pausa";
    EXPECT_TRUE(w.isVisible());
    if (p.grabando) {
        EXPECT_EQ(estado, "Grabando: este paso no puede interrumpirse");
        EXPECT_EQ(Mostrados(),
                  (QStringList{"Pulsar [Aceptar] para comenzar", "Importación finalizada"}));
        EXPECT_EQ(Renglones(), kAsientosGrandes * 5LL);
        EXPECT_EQ(w.Label1_2->text(), "");
    } else {
        EXPECT_EQ(estado, "Leyendo Exportación 100%");
        ComprobarDetencionInmediata(vigia);
        EXPECT_EQ(Mostrados(), QStringList{"Pulsar [Aceptar] para comenzar"});
        EXPECT_EQ(w.Label1_2->text(), "Proceso cancelado");
        EXPECT_EQ(Huella(rutaDestino), antes);
        EXPECT_FALSE(QFileInfo::exists(BaseDeTrabajo()));
    }
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Paradas, ImportacionGrandeDetenida,
                         ::testing::Values(ParadaGrande{false, true}, ParadaGrande{false, false},
                                           ParadaGrande{true, true}, ParadaGrande{true, false}),
                         [](const ::testing::TestParamInfo<ParadaGrande>& i) {
                             return std::string(i.param.grabando ? "Grabando" : "Verificando") +
                                    (i.param.tecla ? "Esc" : "Clic");
                         });
