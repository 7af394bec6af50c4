// Every window of the exchange that starts a run, started as the user starts it while another
// workstation holds the year (a process of its own with BEGIN EXCLUSIVE on the file): let go at
// the retry rule's first quiet wait, the run waits and completes as it would alone; held past
// the rule's limit, the question is answered Cancel and the run ends with nothing else said, the
// window idle again, and the same run alone afterwards does its work. The restore keeps its own
// words: it says why it waits, and that the year is open by another user when the user gives
// up.
//
// Then the writes past a run's point of no return (the package import's, the DOS reader's, the
// restore's), met by another workstation that takes the year right after the point: Esc once
// the window says the write cannot be interrupted waits for the write, which is done once the
// other workstation lets go, or, when it holds past the limit, is reported plainly as not
// written, with nothing half-written. And Alt+C, the restore's "&Cancelar", stops a restore
// during its hold as Esc does.
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <optional>

#include "claveinstalacion.h"
#include "compactacion.h"
#include "constantes.h"
#include "corrida_larga.h"
#include "frmActuExportar.h"
#include "frmActuImportar.h"
#include "frmActuInterface.h"
#include "frmBackUp.h"
#include "frmMiniAccess.h"
#include "frmRestore.h"
#include "prueba_grabar_opa.h"
#include "prueba_intercambio.h"
#include "prueba_otro_puesto.h"
#include "prueba_paquetes.h"
#include "respaldo.h"
#include "respuestas_dialogo.h"
#include "selector_carpeta.h"
#include "turno_trabajo.h"
#include "vigia_sentencias.h"

namespace {

// Expected texts are compared word for word and in order with what the message double showed, so a
// change of wording in a window has to be repeated in these constants and in the lists built
// below.
const QString kPreguntaInterface = QStringLiteral(
    "La importación agrega los datos al sistema manteniendo los datos viejos. ¿Desea comenzar?");
const QString kPulsarAceptar = QStringLiteral("Pulsar [Aceptar] para comenzar");
// SetUp records this as the maintenance password, and the console cases later answer the password
// dialog with it. Both sides must use the same constant, or the console would refuse to run.
const QString kClaveConsola = QStringLiteral("7654321");
// These two are zero-based positions in the interface's list of files, passed to setCurrentIndex.
// Inserting or reordering lines in that list makes the cases import another kind of file.
constexpr int kLineaProvinciasDos = 12;
constexpr int kLineaAsientosWindows = 29;

// The order is tied to the name table in NombreVentana, which is indexed by the enumerator's
// value. A new window needs a name at the same position, a case in Corrida and an entry in
// CasosVentanas, because none of the three is derived from the others.
enum class Ventana {
    LectorDos,
    LectorOtroEjercicio,
    ExportarTabla,
    ImportarPaquete,
    VerPaquete,
    ExportarPaquete,
    Backup,
    Restaurar,
    ConsolaInstruccion,
    ConsolaConsulta,
    ConsolaAsiento,
};

// Ventana::Backup has the value 6 and so picks nombres[6], "Backup". There is no bounds check: an
// enumerator without its name would read past the array. The names become part of test names, so
// they may hold only letters, digits and underscores.
const char* NombreVentana(Ventana v) {
    static const char* nombres[] = {"LectorDos",       "LectorOtroEjercicio", "ExportarTabla",
                                    "ImportarPaquete", "VerPaquete",          "ExportarPaquete",
                                    "Backup",          "Restaurar",           "ConsolaInstruccion",
                                    "ConsolaConsulta", "ConsolaAsiento"};
    return nombres[static_cast<int>(v)];
}

// Base of the window tests. Corrida opens one window and describes its run as a set of callbacks
// and expected messages; the tests then decide when the other workstation takes and releases the
// year. The callbacks capture this fixture and read its window members when called, so a
// description must not be used after TearDown.
class VentanasConOtroPuesto : public PaquetesPrueba {
  protected:
    void SetUp() override {
        PaquetesPrueba::SetUp();
        ASSERT_TRUE(GrabarClaveMantenimiento(CarpetaPrograma(), kClaveConsola));
        dos = Ruta(QStringLiteral("DOS"));
        QDir().mkpath(dos);
        SoltarConexionesCorridas();
    }
    // The hooks go first, because tests install lambdas that refer to their own local variables,
    // already gone by now. The other workstation ends next, so that nothing holds the year while
    // the windows are destroyed. The windows go before destino and before the base class takes its
    // environment down.
    void TearDown() override {
        FijarGanchoPuntoSinRetorno({});
        FijarGanchoEventos({});
        otro.Terminar();
        retenedor.reset();
        interface.reset();
        importar.reset();
        exportar.reset();
        backup.reset();
        restaurar.reset();
        consola.reset();
        dialogos.reset();
        destino.reset();
        PaquetesPrueba::TearDown();
    }

    long long Contar(BaseDatos& b, const QString& sql) { return b.Valor(sql).toLongLong(); }

    // The interface window, its file dialog answering `archivo`.
    void AbrirInterface(const QString& archivo) {
        interface = std::make_unique<frmActuInterface>(nullptr, db);
        // A fixed date keeps the result independent of the day the test runs. The file answer
        // below is captured by value because the window calls it long after this method's argument
        // is gone.
        interface->hoy = [] { return QDate(2025, 7, 1); };
        interface->elegirArchivo = [archivo](const frmActuInterface::PedidoArchivo&) {
            return archivo;
        };
        Mostrar(interface.get());
    }
    // Returns the check instead of making it, since it has to look at the window after the run.
    // The argument tells the two endings apart: true after the retry question was answered Cancel,
    // when the notice reads "Proceso cancelado"; false after a finished run, when the notice is
    // empty.
    std::function<void(bool)> InterfaceOciosa() {
        return [this](bool trasPregunta) {
            EXPECT_FALSE(interface->Importando());
            EXPECT_TRUE(interface->cmdImportar->isEnabled());
            EXPECT_TRUE(interface->cmdExportar->isEnabled());
            EXPECT_FALSE(interface->cmdCancelar->isVisible());
            EXPECT_EQ(interface->lblAviso->text(), trasPregunta ? "Proceso cancelado" : "");
        };
    }
    // The import of line `linea` of the interface's list from `archivo`, confirmed.
    void ImportacionInterface(CorridaDeVentana& c, int linea, const QString& archivo) {
        // The window must exist before its list can be set. Only the opening question gets a
        // scripted answer; the closing message is merely expected in the list of texts.
        AbrirInterface(archivo);
        interface->cboArchivo->setCurrentIndex(linea);
        c.responder = [this] { mensajes->Responder(Respuesta::Si); };
        c.iniciar = [this] { QTest::mouseClick(interface->cmdImportar, Qt::LeftButton); };
        c.antes = {kPreguntaInterface};
        c.hecha = {QStringLiteral("Importación finalizada")};
        c.comprobarOciosa = InterfaceOciosa();
    }
    // The provinces' file of the DOS system.
    void ProvinciasDos() {
        // Each field is given as name, type and width, and each record lists its values in that
        // same order. The codes 91 and 92 are the ones ProvinciasLeidas filters by, so other
        // provinces in the table cannot disturb the comparison.
        EscribirDbf(dos + QStringLiteral("/SDPROVIN.DBF"),
                    {{"F_PCIA", 'C', 2}, {"F_DENPCIA", 'C', 30}},
                    std::vector<FilaDbf>{{{QByteArray("91"), QByteArray("Tierra Adentro")}},
                                         {{QByteArray("92"), QByteArray("Islas del Sur")}}});
    }
    QStringList ProvinciasLeidas() {
        return Filas(*db,
                     "SELECT Codigo, Nombre FROM Provincias WHERE Codigo IN ('91', '92') "
                     "ORDER BY Codigo");
    }

    // The package import's window on another installation's year, the package of the loaded
    // year's entries at the chosen folder.
    void AbrirImportacion() {
        // The entries are written to the loaded year and packed before the target year is created.
        // The target therefore starts with no entries, and whatever the checks find there came
        // from the package.
        Asiento(*db, 1, "2025-03-01");
        Asiento(*db, 2, "2025-03-02");
        HacerPaquete(Todo());
        destino = BaseDeOtraInstalacion();
        importar = std::make_unique<frmActuImportar>(VentanaPrincipal(), destino);
        Mostrar(importar.get());
        importar->Origen->FijarCarpeta(carpeta);
        importar->txtClave1->setText(QStringLiteral("zip123"));
    }
    // The argument is ignored because this window looks the same after a finished run and after a
    // cancelled one: label empty, bar at zero and the second button back to "Salir".
    std::function<void(bool)> ImportacionOciosa() {
        return [this](bool) {
            EXPECT_FALSE(importar->Corriendo());
            EXPECT_TRUE(importar->cmdBotones[0]->isEnabled());
            EXPECT_TRUE(importar->cmdVer->isEnabled());
            EXPECT_EQ(importar->cmdBotones[1]->text(), "Salir");
            EXPECT_EQ(importar->Label1_2->text(), "");
            EXPECT_EQ(importar->pb->value(), 0);
        };
    }

    // The year's backup, made alone; the year then gets another entry.
    void BackupPrevio() {
        // The order makes the two outcomes distinguishable. The backup holds entry 1 only, while
        // the year goes on to hold 1 and 2, so a restored year reads {1} and an untouched one {1,
        // 2}.
        Asiento(*db, 1, "2025-03-01");
        QDir().mkpath(CarpetaBackup(carpeta));
        // A failed ASSERT returns from this helper only, not from the test that called it. That is
        // why the tests built on Corrida look at HasFatalFailure before they go on.
        ASSERT_EQ(::HacerBackup(*db, RutaBackup(carpeta), QStringLiteral("2025.db"),
                                QDir(CarpetaPrograma()).filePath(kCarpetaTemporal))
                      .estado,
                  ResultadoBackup::Estado::Hecho);
        Asiento(*db, 2, "2025-03-02");
    }
    void AbrirRestauracion() {
        restaurar = std::make_unique<frmRestore>(VentanaPrincipal());
        Mostrar(restaurar.get());
        restaurar->Carpeta->FijarCarpeta(carpeta);
    }
    // Reads through the global connection at the moment of the call, not through the fixture's db,
    // so after a restore it sees the year that is loaded by then.
    QStringList AsientosDelAnio() {
        return Filas(*gDbEjercicio, "SELECT Asiento FROM AsiCabeza ORDER BY Asiento");
    }

    // Also creates the script for the input dialogs. The console's responders dereference
    // dialogos, so they may only be called once this has run.
    void AbrirConsola() {
        consola = std::make_unique<frmMiniAccess>(nullptr, db);
        consola->txtRutaBase->setText(rutaEjercicio);
        Mostrar(consola.get());
        dialogos.emplace();
    }
    // The maintenance password and Yes to the console's question.
    std::function<void()> ClaveConsolaYSi() {
        // The two answers go to separate scripts: the password to the input dialogs, the Yes to
        // the message boxes. Their relative order here does not matter, but the order inside each
        // script does.
        return [this] {
            dialogos->Responder(kClaveConsola);
            mensajes->Responder(Respuesta::Si);
        };
    }
    std::function<void(bool)> ConsolaOciosa() {
        return [this](bool) {
            for (QPushButton* b : {consola->cmdEjecutar, consola->cmdEliminarQRY,
                                   consola->cmdEliminarAsi, consola->cmdSalir})
                EXPECT_TRUE(b->isEnabled()) << b->accessibleName().toStdString();
            EXPECT_FALSE(consola->cmdCancelar->isVisible());
            EXPECT_TRUE(consola->isVisible());
        };
    }

    CorridaDeVentana Corrida(Ventana v);

    QString dos;
    std::shared_ptr<BaseDatos> destino;
    // A test fills only the window it needs and the rest stay null, so a check for one window must
    // not be called in a case that opened another.
    std::unique_ptr<frmActuInterface> interface;
    std::unique_ptr<frmActuImportar> importar;
    std::unique_ptr<frmActuExportar> exportar;
    std::unique_ptr<frmBackUp> backup;
    std::unique_ptr<frmRestore> restaurar;
    std::unique_ptr<frmMiniAccess> consola;
    std::optional<RespuestasDialogo> dialogos;
    OtroPuestoDePrueba otro{reloj};
    // Created in the middle of a run, from the hook on the point of no return, hence a pointer
    // that stays empty until then. The parameterised window runs use otro instead.
    std::unique_ptr<PuestoQueRetiene> retenedor;
};

// Prepares the data, opens the window and fills in the description, but starts nothing. The year
// to hold is anio; responder scripts the answers and iniciar presses the button. The texts before
// and after the work are antes and hecha. The three checks cover the work done, the data untouched
// and the window idle again. Local values are captured by value, since the callbacks run after
// this method has returned.
CorridaDeVentana VentanasConOtroPuesto::Corrida(Ventana v) {
    CorridaDeVentana c;
    c.anio = rutaEjercicio;
    // A do-nothing default, needed by the table export: it asks no question and sets no responder
    // of its own, yet the responder is called without a test for emptiness.
    c.responder = [] {};
    switch (v) {
        case Ventana::LectorDos: {
            // The provinces of the DOS system (the reader meets the year when it writes).
            ProvinciasDos();
            ImportacionInterface(c, kLineaProvinciasDos, dos + QStringLiteral("/SDPROVIN.DBF"));
            c.comprobarHecha = [this] {
                EXPECT_EQ(ProvinciasLeidas(),
                          (QStringList{"91|Tierra Adentro", "92|Islas del Sur"}));
            };
            c.comprobarIntacta = [this] { EXPECT_EQ(ProvinciasLeidas(), QStringList()); };
            break;
        }
        case Ventana::LectorOtroEjercicio: {
            // The entries of another year of this system (the reader opens the year while it
            // reads), with the counters set afterwards.
            const QString fuente = Ruta(QStringLiteral("fuente/2024.db"));
            {
                auto f = BaseDeOtraInstalacion(QStringLiteral("fuente/2024.db"));
                Asiento(*f, 5, "2025-04-01");
                Asiento(*f, 6, "2025-04-02");
            }
            ImportacionInterface(c, kLineaAsientosWindows, fuente);
            c.comprobarHecha = [this] {
                EXPECT_EQ(AsientosDelAnio(), (QStringList{"5", "6"}));
                // The counter must follow the import: entries 5 and 6 came in, so the highest
                // number is 6.
                EXPECT_EQ(Filas(*db, "SELECT ASIENTO FROM Numeros"), QStringList{"6"});
            };
            c.comprobarIntacta = [this] {
                EXPECT_EQ(AsientosDelAnio(), QStringList());
                // Counts rows with a positive counter instead of comparing the row, so both an
                // empty table and a row still at zero pass as untouched.
                EXPECT_EQ(Contar(*db, "SELECT count(*) FROM Numeros WHERE ASIENTO > 0"), 0);
            };
            break;
        }
        case Ventana::ExportarTabla: {
            // The file must not exist beforehand, because its absence is the proof that a
            // cancelled export left nothing behind.
            const QString archivo = Ruta(QStringLiteral("PlanExportado.db"));
            AbrirInterface(archivo);
            interface->cboExportar->setCurrentIndex(0);
            c.iniciar = [this] { QTest::mouseClick(interface->cmdExportar, Qt::LeftButton); };
            c.hecha = {QStringLiteral("La exportación ha finalizado")};
            c.comprobarHecha = [archivo] {
                auto b = BaseDatos::Abrir(archivo, kClavePrueba, true);
                EXPECT_EQ(b->Valor("SELECT count(*) FROM PLANCUENTAS").toLongLong(), 7);
            };
            c.comprobarIntacta = [archivo] { EXPECT_FALSE(QFileInfo::exists(archivo)); };
            c.comprobarOciosa = InterfaceOciosa();
            break;
        }
        case Ventana::ImportarPaquete:
        case Ventana::VerPaquete: {
            AbrirImportacion();
            // The import writes into the other installation's year, so that file is the one to be
            // held, not the loaded year set at the top. Import and preview share this preparation
            // and differ in the button pressed and in what shows that they worked.
            c.anio = destino->Ruta();
            c.responder = [this] { mensajes->Responder(Respuesta::Aceptar); };
            c.antes = {kPulsarAceptar};
            c.comprobarOciosa = ImportacionOciosa();
            if (v == Ventana::ImportarPaquete) {
                c.iniciar = [this] { QTest::mouseClick(importar->cmdBotones[0], Qt::LeftButton); };
                c.hecha = {QStringLiteral("Importación finalizada")};
                c.comprobarHecha = [this] {
                    EXPECT_EQ(Filas(*destino, "SELECT Asiento FROM AsiCabeza ORDER BY Asiento"),
                              (QStringList{"1", "2"}));
                };
                c.comprobarIntacta = [this] {
                    EXPECT_EQ(Contar(*destino, "SELECT count(*) FROM AsiCabeza"), 0);
                };
            } else {
                // The preview of the package's entries.
                c.iniciar = [this] { QTest::mouseClick(importar->cmdVer, Qt::LeftButton); };
                // The preview ends without a closing message, so hecha stays empty and the proof
                // is the text of the report: entry 1 appears there padded to seven digits,
                // "0000001".
                c.comprobarHecha = [this] {
                    const QStringList texto = TextoDeLaVista();
                    EXPECT_FALSE(texto.filter("0000001").isEmpty())
                        << texto.join('\n').toStdString();
                    ReiniciarControlInforme();
                };
                c.comprobarIntacta = [] { EXPECT_TRUE(ControlInforme().VistasAbiertas().empty()); };
            }
            break;
        }
        case Ventana::ExportarPaquete: {
            Asiento(*db, 1, "2025-03-01");
            exportar = std::make_unique<frmActuExportar>(VentanaPrincipal());
            exportar->hoy = [] { return QDate(2025, 7, 9); };
            Mostrar(exportar.get());
            exportar->Destino->FijarCarpeta(carpeta);
            exportar->txtClave1->setText(QStringLiteral("zip123"));
            exportar->txtClave2->setText(QStringLiteral("zip123"));
            c.responder = [this] { mensajes->Responder(Respuesta::Aceptar); };
            c.iniciar = [this] { QTest::mouseClick(exportar->cmdBotones[0], Qt::LeftButton); };
            c.antes = {kPulsarAceptar};
            c.hecha = {QStringLiteral("La exportación ha finalizado")};
            // A complete export leaves two traces, the package in the folder and one row in
            // EXPORTACIONES. The counterpart below requires both to be missing, so a package
            // without its row, or a row without its package, fails.
            c.comprobarHecha = [this] {
                EXPECT_TRUE(QFileInfo::exists(RutaPaquete(carpeta)));
                EXPECT_EQ(Contar(*db, "SELECT count(*) FROM EXPORTACIONES"), 1);
                EXPECT_EQ(Filas(*AbrirPaquete(), "SELECT Asiento FROM AsiCabeza"),
                          QStringList{"1"});
            };
            c.comprobarIntacta = [this] {
                EXPECT_FALSE(QFileInfo::exists(RutaPaquete(carpeta)));
                EXPECT_EQ(Contar(*db, "SELECT count(*) FROM EXPORTACIONES"), 0);
            };
            c.comprobarOciosa = [this](bool) {
                EXPECT_FALSE(exportar->Corriendo());
                EXPECT_TRUE(exportar->cmdBotones[0]->isEnabled());
                EXPECT_FALSE(exportar->cmdCancelPrn->isVisible());
                EXPECT_EQ(exportar->pb->value(), 0);
            };
            break;
        }
        case Ventana::Backup: {
            Asiento(*db, 1, "2025-03-01");
            backup = std::make_unique<frmBackUp>(VentanaPrincipal());
            Mostrar(backup.get());
            backup->Carpeta->FijarCarpeta(carpeta);
            // One answer for each of the two messages in antes, given in advance because the run
            // shows them while the click is still being handled.
            c.responder = [this] {
                mensajes->Responder(Respuesta::Aceptar);
                mensajes->Responder(Respuesta::Aceptar);
            };
            c.iniciar = [this] { QTest::mouseClick(backup->cmdBotones[0], Qt::LeftButton); };
            c.antes = {QStringLiteral("Asegúrese de que nadie esté usando este ejercicio al "
                                      "realizar el backup."),
                       kPulsarAceptar};
            c.hecha = {QStringLiteral("Backup finalizado")};
            c.comprobarHecha = [this] {
                const QString extraido = Ruta(QStringLiteral("extraido.db"));
                // Removes the result of any earlier extraction, so that the entries read below can
                // only come from the zip just made.
                QFile::remove(extraido);
                ASSERT_TRUE(
                    ExtraerArchivo(RutaBackup(carpeta), "2025.db", extraido, QString()).Correcto());
                EXPECT_EQ(Filas(*BaseDatos::Abrir(extraido, kClavePrueba, true),
                                "SELECT Asiento FROM AsiCabeza"),
                          QStringList{"1"});
            };
            c.comprobarIntacta = [this] { EXPECT_FALSE(QFileInfo::exists(RutaBackup(carpeta))); };
            c.comprobarOciosa = [this](bool) {
                EXPECT_FALSE(backup->Corriendo());
                EXPECT_TRUE(backup->cmdBotones[0]->isEnabled());
                EXPECT_EQ(backup->cmdBotones[1]->accessibleName(), "Salir");
                EXPECT_EQ(backup->lblEstado->text(), "");
                EXPECT_EQ(backup->pb->value(), 0);
            };
            break;
        }
        case Ventana::Restaurar: {
            // It waits for the other workstation's work and reports the year as open by another
            // user when it cannot hold the file.
            BackupPrevio();
            // The backup has to exist before the restore is started, and the year must already
            // differ from it.
            AbrirRestauracion();
            c.responder = [this] {
                for (int i = 0; i < 3; ++i) mensajes->Responder(Respuesta::Aceptar);
            };
            c.iniciar = [this] { QTest::mouseClick(restaurar->cmdBotones[0], Qt::LeftButton); };
            c.antes = {QStringLiteral("Tenga en cuenta que se reemplazará la información de este "
                                      "ejercicio por la que está guardada en el Backup."),
                       QStringLiteral("Asegúrese de que nadie esté usando este ejercicio al "
                                      "realizar la recuperación del backup."),
                       kPulsarAceptar};
            c.hecha = {QStringLiteral("La recuperación del Backup ha finalizado")};
            // The restore alone replaces the general retry question and adds a message after
            // Cancel. The other cases leave both fields at their defaults.
            c.pregunta = QStringLiteral(
                "Se ha producido el error 5. El ejercicio está siendo usado en otro puesto de "
                "trabajo: espere a que termine lo que está grabando, o ciérrelo allí. ¿Desea "
                "reintentar?");
            c.trasCancelar = {QStringLiteral(
                "Error: No se ha podido recuperar el backup debido a que el ejercicio se "
                "encuentra abierto por algún usuario.")};
            c.comprobarHecha = [this] { EXPECT_EQ(AsientosDelAnio(), QStringList{"1"}); };
            c.comprobarIntacta = [this] { EXPECT_EQ(AsientosDelAnio(), (QStringList{"1", "2"})); };
            c.comprobarOciosa = [this](bool) {
                EXPECT_FALSE(restaurar->Corriendo());
                EXPECT_EQ(restaurar->cmdBotones[1]->text(), "&Salir");
                EXPECT_TRUE(restaurar->cmdBotones[0]->isEnabled());
                EXPECT_EQ(restaurar->lblEstado->text(), "");
            };
            break;
        }
        case Ventana::ConsolaInstruccion: {
            AbrirConsola();
            // The year starts with ASIAPER at 1, as the untouched check expects, so 7 can only
            // appear if the instruction was really executed.
            consola->txtQuery->setPlainText(QStringLiteral("UPDATE Parametros SET ASIAPER = 7"));
            c.responder = ClaveConsolaYSi();
            c.iniciar = [this] { QTest::mouseClick(consola->cmdEjecutar, Qt::LeftButton); };
            c.antes = {QStringLiteral("¿Confirma la consulta?")};
            c.hecha = {QStringLiteral("La instrucción ha sido ejecutada")};
            c.comprobarHecha = [this] {
                EXPECT_EQ(Filas(*db, "SELECT ASIAPER FROM Parametros"), QStringList{"7"});
            };
            c.comprobarIntacta = [this] {
                EXPECT_EQ(Filas(*db, "SELECT ASIAPER FROM Parametros"), QStringList{"1"});
            };
            c.comprobarOciosa = ConsolaOciosa();
            break;
        }
        case Ventana::ConsolaConsulta: {
            db->Ejecutar("CREATE VIEW qryPrueba AS SELECT Asiento FROM AsiCabeza");
            AbrirConsola();
            consola->txtQuery->setPlainText(QStringLiteral("qryPrueba"));
            c.responder = ClaveConsolaYSi();
            c.iniciar = [this] { QTest::mouseClick(consola->cmdEliminarQRY, Qt::LeftButton); };
            c.antes = {QStringLiteral("¿Confirma la Eliminación?")};
            c.hecha = {QStringLiteral("La consulta ha sido eliminada")};
            // Counting the name in sqlite_master gives 1 while the view exists and 0 once it is
            // dropped, without having to run the view.
            const QString vista =
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'qryPrueba'");
            c.comprobarHecha = [this, vista] { EXPECT_EQ(Contar(*db, vista), 0); };
            c.comprobarIntacta = [this, vista] { EXPECT_EQ(Contar(*db, vista), 1); };
            c.comprobarOciosa = ConsolaOciosa();
            break;
        }
        case Ventana::ConsolaAsiento: {
            Asiento(*db, 12, "2025-03-01");
            AbrirConsola();
            // The dialogs take their answers in sequence: first the entry number, then the
            // password. Swapped, the console would be asked to delete an entry numbered like the
            // password.
            c.responder = [this] {
                dialogos->Responder(QStringLiteral("12"));
                dialogos->Responder(kClaveConsola);
                mensajes->Responder(Respuesta::Si);
            };
            c.iniciar = [this] { QTest::mouseClick(consola->cmdEliminarAsi, Qt::LeftButton); };
            c.antes = {QStringLiteral("ELIMINA el Asiento 12?")};
            c.hecha = {QStringLiteral("Asiento 12 eliminado.")};
            c.comprobarHecha = [this] { EXPECT_EQ(AsientosDelAnio(), QStringList()); };
            c.comprobarIntacta = [this] { EXPECT_EQ(AsientosDelAnio(), QStringList{"12"}); };
            c.comprobarOciosa = ConsolaOciosa();
            break;
        }
    }
    return c;
}

// With suelta true the other workstation releases the year at the first quiet wait; with false it
// holds on until the retry rule gives up.
struct CasoVentanaRetenida {
    Ventana ventana;
    bool suelta;
};

class VentanaConOtroPuesto : public VentanasConOtroPuesto,
                             public ::testing::WithParamInterface<CasoVentanaRetenida> {};

std::string NombreCasoVentana(const ::testing::TestParamInfo<CasoVentanaRetenida>& i) {
    return std::string(NombreVentana(i.param.ventana)) + (i.param.suelta ? "Suelta" : "Retiene");
}

// Pairs each of the eleven windows with both behaviours, 22 cases in all. The list is written out
// by hand, so an enumerator missing here is silently not tested.
std::vector<CasoVentanaRetenida> CasosVentanas() {
    std::vector<CasoVentanaRetenida> r;
    for (Ventana v : {Ventana::LectorDos, Ventana::LectorOtroEjercicio, Ventana::ExportarTabla,
                      Ventana::ImportarPaquete, Ventana::VerPaquete, Ventana::ExportarPaquete,
                      Ventana::Backup, Ventana::Restaurar, Ventana::ConsolaInstruccion,
                      Ventana::ConsolaConsulta, Ventana::ConsolaAsiento})
        for (bool suelta : {true, false}) r.push_back({v, suelta});
    return r;
}

}  // namespace

TEST_P(VentanaConOtroPuesto, LaCorridaEsperaOTerminaConLaPregunta) {
    const CorridaDeVentana c = Corrida(GetParam().ventana);
    // Corrida can fail inside one of its helpers and still return a half-filled description.
    // Stopping here avoids running it.
    ASSERT_FALSE(HasFatalFailure());
    ProbarConOtroPuesto(c, GetParam().suelta, *mensajes, otro);
}

INSTANTIATE_TEST_SUITE_P(Ventanas, VentanaConOtroPuesto, ::testing::ValuesIn(CasosVentanas()),
                         NombreCasoVentana);

namespace {

// The writes past a run's point of no return.
enum class Escritura { ImportarPaquete, LectorDos, Restaurar };

struct CasoEscritura {
    Escritura escritura;
    bool suelta;
};

// The names follow the order of Escritura, as its value is the index. Restaurar with suelta false
// gives "RestaurarRetiene".
std::string NombreCasoEscritura(const ::testing::TestParamInfo<CasoEscritura>& i) {
    static const char* nombres[] = {"ImportarPaquete", "LectorDos", "Restaurar"};
    return std::string(nombres[static_cast<int>(i.param.escritura)]) +
           (i.param.suelta ? "Suelta" : "Retiene");
}

class EscrituraConOtroPuesto : public VentanasConOtroPuesto,
                               public ::testing::WithParamInterface<CasoEscritura> {};

}  // namespace

// Another workstation takes the year right after the run's point of no return; at the retry
// rule's first quiet wait the window says the write cannot be interrupted and Esc is pressed
// in it. Let go, the write is done and said as without the stop; held past the limit, nobody is
// asked to retry: the write is reported as not done and nothing of it is in the year.
TEST_P(EscrituraConOtroPuesto, EscDespuesDelPuntoEsperaLaEscritura) {
    const CasoEscritura caso = GetParam();
    CorridaDeVentana c;
    QWidget* ventana = nullptr;
    QString noGrabado;
    std::function<void()> comprobarDetenida;
    switch (caso.escritura) {
        case Escritura::ImportarPaquete:
            // Corrida comes first in each branch: it creates the window whose pointer is taken
            // next and sets the path used to build the expected error text.
            c = Corrida(Ventana::ImportarPaquete);
            ventana = importar.get();
            noGrabado = NoGrabadoArchivoRetenido(c.anio);
            // This window clears its label even after a stop, whereas the other two leave "Proceso
            // cancelado" on view, so each case brings its own check.
            comprobarDetenida = [this] { EXPECT_EQ(importar->Label1_2->text(), ""); };
            break;
        case Escritura::LectorDos:
            c = Corrida(Ventana::LectorDos);
            ventana = interface.get();
            noGrabado = NoGrabadoArchivoRetenido(c.anio);
            comprobarDetenida = [this] {
                EXPECT_EQ(interface->lblAviso->text(), "Proceso cancelado");
            };
            break;
        case Escritura::Restaurar:
            c = Corrida(Ventana::Restaurar);
            ventana = restaurar.get();
            noGrabado = NoGrabado(QStringLiteral(
                "El ejercicio está siendo usado en otro puesto de trabajo: espere a que termine "
                "lo que está grabando, o ciérrelo allí."));
            comprobarDetenida = [this] {
                EXPECT_EQ(restaurar->lblEstado->text(), "Proceso cancelado");
            };
            break;
    }
    ASSERT_FALSE(HasFatalFailure());
    bool tomado = false;
    // Calls that do not report a crossing are ignored, and tomado limits the hold to the first
    // one, so a later crossing does not replace the process already holding the year. The lambda
    // refers to locals of this test and is therefore removed as soon as the run ends.
    FijarGanchoPuntoSinRetorno([&](bool cruzado) {
        if (!cruzado || tomado) return;
        tomado = true;
        retenedor = std::make_unique<PuestoQueRetiene>(c.anio);
    });
    bool grabando = false;
    RelojDeLaEscritura relojEscritura;
    relojEscritura.suelta = caso.suelta;
    // Runs when the write goes to sleep because the year is busy. The notice is read before Esc is
    // pressed, so it shows what the user saw at that moment. The release comes last, so that the
    // key arrives while the write is still blocked.
    relojEscritura.alDormir = [&] {
        EnVentana([&] {
            grabando = DiceGrabando();
            QTest::keyClick(ventana, Qt::Key_Escape);
        });
        if (caso.suelta) retenedor->Soltar();
    };
    InstalarReloj(&relojEscritura);
    // Drops what the preparation may have shown, so the texts compared later belong to this run
    // alone.
    mensajes->mostrados.clear();
    c.responder();
    c.iniciar();
    // The fixture's clock returns before the first assertion. An early exit would otherwise leave
    // a pointer to a local clock installed.
    InstalarReloj(&reloj);
    FijarGanchoPuntoSinRetorno({});
    ASSERT_TRUE(tomado) << "la corrida no llegó a su punto sin retorno";
    // In the held case the other process must still own the year, or the reported failure would
    // have had another cause. In the released case it has already let go.
    ASSERT_TRUE(retenedor && (retenedor->Retiene() || caso.suelta));
    // Ends the hold before the checks query the year.
    retenedor.reset();
    EXPECT_GE(relojEscritura.esperas, 1);
    EXPECT_TRUE(grabando);
    EXPECT_TRUE(mensajes->reintentosSinGuion.isEmpty());
    if (caso.suelta) {
        // The texts must equal those of an undisturbed run, which shows that the late Esc added no
        // message and suppressed none.
        EXPECT_EQ(mensajes->Textos(), c.antes + c.hecha);
        c.comprobarHecha();
        c.comprobarOciosa(false);
        return;
    }
    // Exactly one message follows the opening ones: the failure report. A retry question would add
    // another text and fail the comparison.
    EXPECT_EQ(mensajes->Textos(), c.antes + QStringList{noGrabado});
    c.comprobarIntacta();
    comprobarDetenida();
}

INSTANTIATE_TEST_SUITE_P(Paradas, EscrituraConOtroPuesto,
                         ::testing::Values(CasoEscritura{Escritura::ImportarPaquete, true},
                                           CasoEscritura{Escritura::ImportarPaquete, false},
                                           CasoEscritura{Escritura::LectorDos, true},
                                           CasoEscritura{Escritura::LectorDos, false},
                                           CasoEscritura{Escritura::Restaurar, true},
                                           CasoEscritura{Escritura::Restaurar, false}),
                         NombreCasoEscritura);

namespace {

// Alt+C (the restore's "&Cancelar") or Esc, pressed while the restore holds the input.
class RestauracionConTecla : public VentanasConOtroPuesto,
                             public ::testing::WithParamInterface<bool> {};

}  // namespace

// During the restore's hold (from the closing of the working windows to the load of the
// restored year) the cancel button's mnemonic stops the restore as Esc does: pressed while it
// unzips, the year stays as it was and the window says so; pressed while the year is being
// replaced (the restore holds it), neither stops the write and the restore ends whole.
TEST_P(RestauracionConTecla, AltCDetieneLaRestauracionComoEsc) {
    const bool altC = GetParam();
    // A year large enough that its zip takes many percents.
    db->Ejecutar("CREATE TABLE Relleno (Dato BLOB)");
    // 900 rows of 4000 bytes make about 3.6 MB. The bytes are random because they hardly compress;
    // a block of zeros would shrink to almost nothing and the unzipping would pass too quickly to
    // be interrupted.
    db->Ejecutar(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 900) "
        "INSERT INTO Relleno SELECT randomblob(4000) FROM n");
    BackupPrevio();
    // The order of the rounds matters. The first is stopped and leaves the year with entries 1 and
    // 2; the second replaces it and leaves only 1. The other way round, the stopped restore would
    // find a year already reduced to entry 1. One backup serves both.
    for (const bool enEscritura : {false, true}) {
        SCOPED_TRACE(enEscritura ? "al grabar" : "al descomprimir");
        AbrirRestauracion();
        bool pulsada = false, enRetencion = false;
        QString boton;
        // The key, typed in the folder's field.
        const auto pulsar = [&] {
            // The state is noted before the key is sent, since the key may change it. The key goes
            // to the folder's text field and not to the button, so it has to work as a shortcut of
            // the window.
            pulsada = true;
            enRetencion = EntradaRetenida();
            boton = restaurar->cmdBotones[1]->text();
            QLineEdit* campo = restaurar->Carpeta->Drive1;
            if (altC)
                QTest::keyClick(campo, Qt::Key_C, Qt::AltModifier);
            else
                QTest::keyClick(campo, Qt::Key_Escape);
        };
        std::optional<VigiaSentencias> reemplazo;
        if (enEscritura) {
            // For the writing round the trigger is a statement containing locking_mode on the
            // year's own file, the step at which the restore takes its hold.
            reemplazo.emplace(
                QStringLiteral("locking_mode"), [&] { EnVentana(pulsar); },
                QStringLiteral("/2025.db"));
        } else {
            FijarGanchoEventos([&] {
                // Presses once, with the bar between 21 and 79, well inside the unzipping. The
                // zero timer leaves the press to the event loop instead of sending it from within
                // the hook, and is dropped if the window is destroyed first.
                if (pulsada || restaurar->pb->value() <= 20 || restaurar->pb->value() >= 80) return;
                QTimer::singleShot(0, restaurar.get(), pulsar);
            });
        }
        mensajes->mostrados.clear();
        for (int i = 0; i < 3; ++i) mensajes->Responder(Respuesta::Aceptar);
        QTest::mouseClick(restaurar->cmdBotones[0], Qt::LeftButton);
        // Both triggers refer to variables of this round, so they are removed before the round can
        // end, even through a failed assertion.
        FijarGanchoEventos({});
        reemplazo.reset();
        ASSERT_TRUE(pulsada) << "la restauración no llegó a esa pausa";
        EXPECT_TRUE(enRetencion);
        EXPECT_EQ(boton, "&Cancelar");
        EXPECT_FALSE(restaurar->Corriendo());
        EXPECT_EQ(restaurar->cmdBotones[1]->text(), "&Salir");
        if (enEscritura) {
            // Index 3 is the fourth message, after the three opening ones. If it is missing, value
            // returns an empty string, so the comparison fails without reading out of range.
            EXPECT_EQ(mensajes->Textos().value(3), "La recuperación del Backup ha finalizado");
            EXPECT_EQ(restaurar->lblEstado->text(), "");
            EXPECT_EQ(AsientosDelAnio(), QStringList{"1"});
        } else {
            // Only the three opening messages: a stopped restore announces neither success nor
            // failure and just leaves its notice in the window.
            EXPECT_EQ(mensajes->Textos().size(), 3) << mensajes->Textos().join('|').toStdString();
            EXPECT_EQ(restaurar->lblEstado->text(), "Proceso cancelado");
            EXPECT_EQ(AsientosDelAnio(), (QStringList{"1", "2"}));
        }
        // Destroys the window now, because assigning the next one would build it while this one
        // still existed.
        restaurar.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Teclas, RestauracionConTecla, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "AltC" : "Esc"); });

namespace {

// The write-back into the DOS files, from the interface window behind the maintenance
// password, while another workstation holds the year.
class GrabarOpaConOtroPuesto : public GrabarOpaPrueba, public ::testing::WithParamInterface<bool> {
  protected:
    // The other workstation is ended first, then the window, and only then does the base class
    // dismantle the year and the DOS files they were using.
    void TearDown() override {
        otro.Terminar();
        ventana.reset();
        dialogos.reset();
        GrabarOpaPrueba::TearDown();
    }
    std::unique_ptr<frmActuInterface> ventana;
    std::optional<RespuestasDialogo> dialogos;
    OtroPuestoDePrueba otro{reloj};
};

}  // namespace

TEST_P(GrabarOpaConOtroPuesto, LaCorridaEsperaOTerminaConLaPregunta) {
    ArchivosVacios();
    DatosDelAnio();
    // Taken after the files and the year are prepared and before the run. The untouched check
    // compares the whole contents with this copy, so even a single changed byte in a DOS file
    // counts as a write.
    const std::map<QString, QByteArray> antes = ArchivosDos();
    ventana = std::make_unique<frmActuInterface>(nullptr, db);
    ventana->elegirArchivo = [this](const frmActuInterface::PedidoArchivo&) {
        return Dos(QStringLiteral("SDMOVIM.DBF"));
    };
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    dialogos.emplace();
    CorridaDeVentana c;
    c.anio = rutaBase;
    // The window asks for the maintenance password in a dialog and then puts its question in a
    // message box, so each script receives one answer.
    c.responder = [this] {
        dialogos->Responder(kClaveMantenimiento);
        mensajes->Responder(Respuesta::Si);
    };
    c.iniciar = [this] { QTest::mouseClick(ventana->cmdGrabarEnOPA, Qt::LeftButton); };
    c.antes = {QStringLiteral("¿ OK ?")};
    c.hecha = {
        QStringLiteral("Asientos Generados 2\n\nCuentas Generadas 3\n\nDeudores Generados "
                       "1\n\nProveedores Generados 1\n\nOcasionales Generados 1")};
    // The MONAS column of the movements file must hold 1 and 2, in agreement with the two entries
    // announced in the closing message.
    c.comprobarHecha = [this] {
        EXPECT_EQ(Dbf(QStringLiteral("SDMOVIM.DBF"), {QStringLiteral("MONAS")}),
                  (QStringList{"1", "2"}));
    };
    c.comprobarIntacta = [this, antes] { EXPECT_EQ(ArchivosDos(), antes); };
    // Besides the notice, the title tells the endings apart: "Interface" after Cancel and
    // "Importación de datos" after a finished run.
    c.comprobarOciosa = [this](bool trasPregunta) {
        EXPECT_FALSE(ventana->Importando());
        EXPECT_TRUE(ventana->cmdGrabarEnOPA->isEnabled());
        EXPECT_FALSE(ventana->cmdCancelar->isVisible());
        EXPECT_EQ(ventana->windowTitle(), trasPregunta ? "Interface" : "Importación de datos");
        EXPECT_EQ(ventana->lblAviso->text(), trasPregunta ? "Proceso cancelado" : "");
    };
    ProbarConOtroPuesto(c, GetParam(), *mensajes, otro);
}

INSTANTIATE_TEST_SUITE_P(Ventanas, GrabarOpaConOtroPuesto, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "Suelta" : "Retiene"); });
