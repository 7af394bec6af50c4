// The program start and the load of the fiscal year: every stop in its order with its text,
// the test-database fallback, the fiscal dates, the per-user defaults, the regional check.

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "actualizacion.h"
#include "basedatos.h"
#include "carga.h"
#include "carga_prueba.h"
#include "configuracion.h"
#include "constantes.h"
#include "conta.h"
#include "entorno.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "integridad.h"
#include "regional.h"
#include "reloj_otro_puesto.h"
#include "rutas.h"
#include "validacion.h"
#include "ventanas.h"
#include "verificacionregional.h"
#include "verificador.h"

// Runs CargarEjercicio and IniciarPrograma against real files: Conta.txt, a routes database and
// year databases written through the Carga fixture. A test prepares the files, queues the answers
// to the messages it expects, runs the load and then checks the texts in order, the exit codes in
// `finales` and the global state. Answers must be queued first because the messages appear during
// the load. Loops over cases call TearDown and SetUp, since open databases, folders and globals
// are shared. Later tests damage a year file and demand that its bytes stay as they were; the
// Regional ones alter the regional settings and expect a refusal or a repair.
TEST_F(Carga, CadaParadaEnSuOrdenConSuTexto) {
    // The two trailing blanks are part of the code, and the verifier is computed from the text
    // that includes them.
    const QString codigo = QStringLiteral("PUESTO01  ");
    const QString codver = CodigoVerificador(codigo);
    // `preparar` is a function, not data, because the files can be written only after the case's
    // own SetUp has made its folders.
    struct Caso {
        const char* descripcion;
        std::function<void()> preparar;
        QStringList textos;  // empty entries: any text (the engine's refusal)
        bool basesAbiertas;  // routes and scratch open when it stopped
        std::vector<Respuesta> respuestas;
    };
    // The server folder changes with each case's fresh environment.
    auto rutaRutas = [this] { return QDir(CarpetaServidor()).filePath(kArchivoRutas).toLower(); };
    // The rows follow the order of the checks, and some break two things at once to show which is
    // met first: with no routes database and year -1, the message is about the missing file and
    // not about the year.
    const std::vector<Caso> casos = {
        {"sin Conta.txt",
         [&] { Ejercicio(1, "2024"); },
         {QStringLiteral("No se ha encontrado el archivo Conta.txt")},
         false,
         {}},
        {"CUENTAS que no corresponde a la empresa, antes que la base de rutas",
         [&] { ContaCon(kEmpresa, 1, QStringLiteral("12345"), codigo, QStringLiteral("0")); },
         {QStringLiteral("Error: CONTA.TXT formato desconocido")},
         false,
         {}},
        {"sin base de rutas, antes que el ejercicio -1",
         [&] { ContaCon(kEmpresa, -1, CodigoVerificador(kEmpresa), codigo, codver); },
         {QStringLiteral("Error: No existe el archivo. ")},
         false,
         {}},
        {"ejercicio por defecto -1",
         [&] {
             Ejercicio(1, "2024");
             ContaCon(kEmpresa, -1, CodigoVerificador(kEmpresa), codigo, codver);
         },
         {QStringLiteral("Error: No se ha podido encontrar el ejercicio establecido por defecto")},
         true,
         {}},
        {"ejercicio sin fila en RUTAS: dónde se buscó, luego la pregunta; No termina",
         [&] {
             // Only year 1 is registered while Conta.txt asks for 9. The notice takes Aceptar, and
             // answering No to the question that follows ends the program.
             Ejercicio(1, "2024");
             ContaCon(kEmpresa, 9, CodigoVerificador(kEmpresa), codigo, QStringLiteral("0"));
         },
         {QStringLiteral("No se pudo encontrar el ejercicio nro. 9 en el archivo %RUTAS%."),
          QStringLiteral("Error: No se ha podido encontrar el ejercicio nro. 9\n") + kPregunta},
         true,
         {Respuesta::Aceptar, Respuesta::No}},
        {"EJERCICIO fuera de rango: formato desconocido, no el ejercicio 1",
         [&] {
             Ejercicio(1, "2024");
             ContaCon(kEmpresa, 1, CodigoVerificador(kEmpresa), codigo, codver);
             // Opened without text translation, so the "\r\n" line ends stay in the bytes and the
             // replacement below can match them.
             QFile f(QDir(CarpetaPrograma()).filePath(kArchivoConta));
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             QByteArray texto = f.readAll();
             f.close();
             // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, a year that exists here,
             // and the load would go on with the wrong number instead of stopping.
             texto.replace("EJERCICIO 1\r\n", "EJERCICIO 4294967297\r\n");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(texto);
         },
         {QStringLiteral("Error: CONTA.TXT formato desconocido")},
         false,
         {}},
        {"CODVER que no corresponde, sólo con las bases abiertas",
         [&] {
             // Everything but CODVER is right, so the load gets past the opening of the databases
             // before it stops; hence basesAbiertas is true.
             Ejercicio(1, "2024");
             ContaCon(kEmpresa, 1, CodigoVerificador(kEmpresa), codigo, QStringLiteral("77"));
         },
         {QStringLiteral("Conta.txt: Codigo - Formato Desconocido")},
         true,
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        // A fresh environment per case keeps databases, messages and files of one row from
        // reaching the next. `finales` is emptied by hand so that it counts this case's exits
        // alone.
        TearDown();
        SetUp();
        finales.clear();
        c.preparar();
        Arrancar();
        for (Respuesta r : c.respuestas) mensajes->Responder(r);

        EXPECT_FALSE(CargarEjercicio());

        // The exit is recorded and not carried out, so the test can go on and look at the state
        // the load left. Exactly one exit with code 1 is required.
        EXPECT_EQ(finales, std::vector<int>{1});
        ASSERT_EQ(mensajes->mostrados.size(), static_cast<size_t>(c.textos.size()));
        for (int i = 0; i < c.textos.size(); ++i) {
            QString esperado = c.textos[i];
            // Paths change with each environment, so the table holds markers. A text ending in
            // "archivo. " gets the routes path in lower case, while %RUTAS% is replaced by the
            // path as it is written.
            if (esperado.endsWith(QStringLiteral("archivo. "))) esperado += rutaRutas();
            esperado.replace(QStringLiteral("%RUTAS%"),
                             QDir(CarpetaServidor()).filePath(kArchivoRutas));
            if (!esperado.isEmpty()) {
                EXPECT_EQ(mensajes->mostrados[i].texto.toStdString(), esperado.toStdString());
            }
        }
        const Mensaje& ultimo = mensajes->mostrados.back();
        // The last message is either the yes/no question, with Yes as its default button, or a
        // critical stop.
        if (ultimo.botones == Botones::SiNo) {
            EXPECT_EQ(ultimo.icono, Icono::Pregunta);
            EXPECT_EQ(BotonPorDefecto(ultimo), Respuesta::Si);
        } else {
            EXPECT_EQ(ultimo.icono, Icono::Critico);
        }
        EXPECT_EQ(gDbRutas != nullptr, c.basesAbiertas);
        EXPECT_EQ(gDbTemporal != nullptr, c.basesAbiertas);
        // A load that stops must not have created the main window.
        EXPECT_EQ(VentanaPrincipalSiExiste(), nullptr);
    }
}

TEST_F(Carga, ElCodigoDelPuestoSeControlaDespuesDeAbrirLasBasesYLasOpciones) {
    Ejercicio(1, "2024");
    ContaCon(kEmpresa, 1, CodigoVerificador(kEmpresa), QStringLiteral("PUESTO01  "),
             QStringLiteral("77"));
    Arrancar();
    EXPECT_FALSE(CargarEjercicio());
    EXPECT_EQ(mensajes->Textos(), QStringList{"Conta.txt: Codigo - Formato Desconocido"});
    // The open year and its name show how far the load went before the workstation's code was
    // checked. The option values below narrow it further: one has been written, the other still
    // reads as kValorFaltante.
    EXPECT_NE(gDbEjercicio, nullptr);
    EXPECT_EQ(gNombreEjercicio, "2024");
    // Step 8 ran, step 14 did not.
    EXPECT_EQ(LeerValor(kOpcProximoAsiento), kSiguiente);
    EXPECT_EQ(LeerValor(kOpcRetencionesGanancias), kValorFaltante);
}

TEST_F(Carga, PrimerArranqueEscribeCadaValorPorDefecto) {
    Ejercicio(1, "2024");
    EscribirConta(kEmpresa, 1);
    Arrancar();

    ASSERT_TRUE(CargarEjercicio());

    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    EXPECT_TRUE(finales.empty());
    // These are the texts found in the per-user options after a first start in which Conta.txt and
    // the year are sound and nobody has chosen anything.
    const std::vector<std::pair<QString, QString>> esperados = {
        {kOpcProximoAsiento, "Siguiente"},
        {kOpcProximoComprobante, "Siguiente"},
        {kOpcRetencionIvaCobros, "No"},
        {kOpcFuenteNombre, "Ms Sans Serif"},
        {kOpcFuenteColor, "0"},
        {kOpcFuenteFormato, "08NNNN"},
        {kOpcAfectarCampos, "No"},
        {kOpcRetencionesGanancias, "No"},
        {kOpcVistaPrevia, "No"},
        {kOpcOrdenarCuentas, "No"},
        {kOpcRutaSistema, CarpetaPrograma()},
    };
    for (const auto& [nombre, valor] : esperados)
        EXPECT_EQ(LeerValor(nombre), valor) << nombre.toStdString();
    // The ranges come from the program's own table, so one added there is checked here without
    // touching the test.
    for (const auto& r : kRangosRegistro)
        EXPECT_EQ(LeerValor(r.nombre), r.defecto) << r.nombre.toStdString();
    // Both options hold "Siguiente", but the two flags have opposite senses: the first is true for
    // that word and the second is true for the other choice.
    EXPECT_TRUE(gProximoAsientoSiguiente);
    EXPECT_FALSE(gProximoComprobanteUltimo);
    EXPECT_FALSE(gRetencionesGanancias);
    EXPECT_EQ(gOpcionesFuente[2], "Ms Sans Serif");
    // The stored "08NNNN" is split when loaded: the leading 08 is the third entry's text, and an N
    // corresponds to "False" in the fourth.
    EXPECT_EQ(gOpcionesFuente[3], "08");
    EXPECT_EQ(gOpcionesFuente[4], "False");

    // The run-wide values of the year.
    EXPECT_EQ(gNombreEmpresa, kEmpresa);
    EXPECT_EQ(gNumeroEjercicio, 1);
    EXPECT_EQ(gNombreEjercicio, "2024");
    EXPECT_EQ(gFechaInicioEjercicio, QDate(2024, 1, 1));
    EXPECT_EQ(gFechaFinEjercicio, QDate(2024, 12, 31));
    EXPECT_EQ(QFileInfo(gRutaBaseRuta).fileName(), kArchivoRutas);
    ASSERT_NE(gDbEjercicio, nullptr);
    EXPECT_EQ(QFileInfo(gDbEjercicio->Ruta()).fileName(), "2024" + kExtensionBase);
    EXPECT_NE(gDbTemporal, nullptr);

    // The window is looked up without creating it, so a null here means that the load itself never
    // made one.
    frmAAAPrincipal* principal = VentanaPrincipalSiExiste();
    ASSERT_NE(principal, nullptr);
    EXPECT_TRUE(principal->isVisible());
    EXPECT_EQ(principal->windowTitle(), "Tallyra - Empresa Uno  [2024]");
    EXPECT_EQ(principal->findChild<QLabel*>("Panel2")->text(), "Versión 7.0");
}

TEST_F(Carga, OpcionesFijas) {
    InicializarOpciones();
    // The comparison is by position: entries 0, 1, 3, 8 and 9 are on and the rest are off.
    // Reordering the options breaks this even if the number of true values stays the same.
    const std::array<bool, 17> esperadas = {true,  true,  false, true,  false, false,
                                            false, false, true,  true,  false, false,
                                            false, false, false, false, false};
    EXPECT_EQ(gOpcionesFijas, esperadas);
}

TEST_F(Carga, SinFechaDeInicioTomaHoyYAvisaUnaVez) {
    // The null QVariant leaves the start date out. Only the missing date is replaced by today; the
    // end date given here must survive.
    Ejercicio(1, "2024", QVariant(), "2024-12-31");
    EscribirConta(kEmpresa, 1);
    Arrancar();
    ASSERT_TRUE(CargarEjercicio());
    EXPECT_EQ(mensajes->Textos(), QStringList{kTextoFaltanFechas});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(gFechaInicioEjercicio, QDate::currentDate());
    EXPECT_EQ(gFechaFinEjercicio, QDate(2024, 12, 31));
}

TEST_F(Carga, SinFilaDeParametrosAmbasFechasSonHoy) {
    // CrearEjercicio is called directly so that the year has no parameters row. Two dates are then
    // missing, but there is still a single message.
    CrearEjercicio(1, kEmpresa, "2024");
    EscribirConta(kEmpresa, 1);
    Arrancar();
    ASSERT_TRUE(CargarEjercicio());
    EXPECT_EQ(mensajes->Textos(), QStringList{kTextoFaltanFechas});
    EXPECT_EQ(gFechaInicioEjercicio, QDate::currentDate());
    EXPECT_EQ(gFechaFinEjercicio, QDate::currentDate());
}

TEST_F(Carga, SinElArchivoDelEjercicioSeUsaLaBaseDePrueba) {
    CrearBaseEmpresa(QDir(CarpetaPrograma()).filePath(kArchivoPrueba));
    // AbrirBaseCargada takes the folder, file and name from these globals, so they are set by hand
    // without going through Conta.txt. The 2030 folder is never created.
    gCarpetaEjercicio = QDir(CarpetaServidor()).filePath("Sociedad/Empresa Uno/2030");
    gArchivoEjercicio = "2030" + kExtensionBase;
    gNombreEjercicio = "2030";

    EXPECT_TRUE(AbrirBaseCargada());

    // The path is built from literals, because by now the fallback has overwritten the globals
    // with the location of the test database.
    const QString esperado =
        "NO SE HA PODIDO ENCONTRAR EL EJERCICIO " +
        QDir(CarpetaServidor()).filePath("Sociedad/Empresa Uno/2030/2030" + kExtensionBase) +
        "\n\n Posibles causas:\n\n - La base de datos ya no existe en ese directorio \n"
        " - Si está trabajando en red, verifique que puede tener acceso al servidor\n\n"
        "Ahora se utilizará el ejercicio de Prueba";
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, esperado);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
    // Name, folder and file change together; if one kept its old value, the title or a later
    // opening would refer to the year that was not found.
    EXPECT_EQ(gNombreEjercicio, "Este ejercicio es de PRUEBA");
    EXPECT_EQ(gCarpetaEjercicio, CarpetaPrograma());
    EXPECT_EQ(gArchivoEjercicio, kArchivoPrueba);
    ASSERT_NE(gDbEjercicio, nullptr);
    EXPECT_EQ(QFileInfo(gDbEjercicio->Ruta()).fileName(), kArchivoPrueba);
}

TEST_F(Carga, ElArchivoDelEjercicioSeEncuentraSinImportarMayusculas) {
    const QString ruta = Ejercicio(1, "2024");
    gCarpetaEjercicio = QFileInfo(ruta).absolutePath();
    // Only the extension changes case. On a file system that distinguishes case this exact name
    // does not exist, so the file has to be found by a search that ignores it.
    gArchivoEjercicio = "2024" + kExtensionBase.toUpper();
    gNombreEjercicio = "2024";
    PrepararBaseTemporal();
    EXPECT_TRUE(AbrirBaseCargada());
    // No fallback: the file is there under another case.
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_EQ(gNombreEjercicio, "2024");
    ASSERT_NE(gDbEjercicio, nullptr);
    // The open database reports the name as it is on disk, not as it was asked for.
    EXPECT_EQ(gDbEjercicio->Ruta(), ruta);
}

TEST_F(Carga, SiAlEstablecerElEjercicioNoHayVentanaLoDiceYTermina) {
    Ejercicio(1, "2024");
    EscribirConta(kEmpresa, 9);
    Arrancar();
    // The first answer dismisses the notice that year 9 was not found and the second accepts
    // setting the year. No window is registered for that, so a third message follows.
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Si);

    EXPECT_FALSE(CargarEjercicio());

    ASSERT_EQ(mensajes->mostrados.size(), 3u);
    EXPECT_TRUE(mensajes->mostrados[1].texto.endsWith(kPregunta));
    EXPECT_EQ(mensajes->mostrados[2].icono, Icono::Critico);
    EXPECT_EQ(mensajes->mostrados[2].texto,
              "No se puede establecer el ejercicio actual: la ventana de empresas y ejercicios no "
              "está disponible en esta instalación.");
    // With no window to offer, the load ends after saying so and does not go back to the question.
    EXPECT_EQ(finales, std::vector<int>{1});
}

TEST_F(Carga, CerrarLaVentanaDeEjerciciosSinElegirVuelveAPreguntar) {
    Ejercicio(1, "2024");
    EscribirConta(kEmpresa, 9);
    Arrancar();
    // An empty script registers a window that closes without choosing a year.
    RegistrarEjercicios({});
    // Conta.txt still names year 9 after the window closes, so the same pair of messages comes
    // back: notice, Yes, notice, No. The final No is what ends the loop, which is why the window
    // opens once but the question appears twice.
    for (Respuesta r : {Respuesta::Aceptar, Respuesta::Si, Respuesta::Aceptar, Respuesta::No})
        mensajes->Responder(r);

    EXPECT_FALSE(CargarEjercicio());

    EXPECT_EQ(mensajes->Textos().filter(kPregunta).size(), 2);
    EXPECT_EQ(ventanasEjercicios, std::vector<QString>{"Consulta"});
    EXPECT_EQ(finales, std::vector<int>{1});
}

TEST_F(Carga, ElegirUnEjercicioEnLaVentanaCargaEseEjercicio) {
    Ejercicio(1, "2024");
    EscribirConta(kEmpresa, 9);
    Arrancar();
    QString titulo;
    // The script runs while the outer CargarEjercicio is still waiting on the window, so the load
    // inside it is nested. The title is copied now because the window is gone by the time it is
    // compared.
    RegistrarEjercicios([&](EjerciciosGuion* v) {
        titulo = v->tituloAlMostrar;
        // The window rewrites Conta.txt and loads the chosen year itself.
        EscribirConta(kEmpresa, 1);
        EXPECT_TRUE(CargarEjercicio());
    });
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Si);

    // The outer call has to report success on the strength of the nested load, with no second
    // question and no exit.
    EXPECT_TRUE(CargarEjercicio());

    EXPECT_EQ(titulo, kTextoEstablecerEjercicio);
    EXPECT_EQ(mensajes->Textos().filter(kPregunta).size(), 1);
    EXPECT_TRUE(finales.empty());
    EXPECT_EQ(gNumeroEjercicio, 1);
    EXPECT_EQ(gNombreEjercicio, "2024");
    EXPECT_TRUE(VentanaPrincipal()->isVisible());
}

TEST_F(Carga, LosColoresDeParametrosValenDesdeLaSegundaCarga) {
    const QString ruta = Ejercicio(1, "2024");
    {
        // The inner block closes this connection before the load opens the same file.
        auto db = BaseDatos::Abrir(ruta, kClavePrueba);
        db->Ejecutar(QStringLiteral("UPDATE Parametros SET Color1 = ?, Color2 = ?, Color3 = ?"),
                     {0x112233, 0x445566, QVariant()});
    }
    EscribirConta(kEmpresa, 1);
    Arrancar();
    ASSERT_TRUE(CargarEjercicio());
    // The first load of the main window: black main window, grey forms.
    EXPECT_EQ(gColorFondoPrincipal, 0);
    EXPECT_EQ(gColorFondoFormularios, 0xC0C0C0);
    EXPECT_EQ(gColorFondoGrillas, 0xDFDFDF);

    // Holding a copy keeps the first scratch database alive, so a new one could not appear at the
    // same address and pass the comparison by chance.
    auto temporal = gDbTemporal;
    ASSERT_TRUE(CargarEjercicio());
    EXPECT_EQ(gColorFondoPrincipal, 0x112233);
    EXPECT_EQ(gColorFondoFormularios, 0x445566);
    // A later load keeps the open scratch database with its work tables.
    EXPECT_EQ(gDbTemporal, temporal);
}

TEST_F(Carga, LaVersionMasNuevaDelArchivoCaeEnLaBaseDePrueba) {
    const QString ruta = Ejercicio(1, "2024");
    {
        auto db = BaseDatos::Abrir(ruta, kClavePrueba);
        // One above the schema version this program knows. The load must turn to the test database
        // instead of opening a layout it cannot interpret.
        db->FijarVersionEsquema(kVersionEsquema + 1);
    }
    // The fallback needs this file; it is placed in the program folder, where the load looks for
    // it.
    CrearBaseEmpresa(QDir(CarpetaPrograma()).filePath(kArchivoPrueba));
    EscribirConta(kEmpresa, 1);
    Arrancar();
    ASSERT_TRUE(CargarEjercicio());
    EXPECT_EQ(gNombreEjercicio, kNombreEjercicioPrueba);
    EXPECT_EQ(VentanaPrincipal()->windowTitle(),
              "Tallyra - Empresa Uno  [Este ejercicio es de PRUEBA]");
}

TEST_F(Carga, ElInicioMuestraLaVentanaDeEjerciciosEnConsultaSiExiste) {
    Ejercicio(1, "2024");
    EscribirConta(kEmpresa, 1);
    Arrancar();
    QString titulo = QStringLiteral("-");
    // The captured title must differ from the one used to set a year. The list of opened windows
    // shows that the script really ran, since the initial "-" would also differ.
    RegistrarEjercicios([&](EjerciciosGuion* v) { titulo = v->tituloAlMostrar; });

    ASSERT_TRUE(IniciarPrograma());

    EXPECT_EQ(ventanasEjercicios, std::vector<QString>{"Consulta"});
    EXPECT_NE(titulo, kTextoEstablecerEjercicio);
    EXPECT_TRUE(VentanaPrincipal()->findChild<QWidget*>("wbPropaganda_0")->isVisible());
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(Carga, ElInicioSigueSinLaVentanaDeEjercicios) {
    Ejercicio(1, "2024");
    EscribirConta(kEmpresa, 1);
    Arrancar();
    ASSERT_TRUE(IniciarPrograma());
    // The exchange slot must be empty after the start, so that no leftover parameter reaches the
    // next window that reads it.
    EXPECT_TRUE(gParamIntercambio.isEmpty());
    EXPECT_TRUE(finales.empty());
    EXPECT_TRUE(VentanaPrincipal()->isVisible());
}

// ---- Files held by another workstation, damaged or foreign files, the scratch database

namespace {
// A database of another program whose tables are named like a company's, without the
// password's verifier.
void ArchivoAjeno(const QString& ruta, bool wal) {
    // The year file is replaced, not edited. The four table names match a company's, so checking
    // names alone would accept the file; its columns and its missing verifier are what set it
    // apart.
    ASSERT_TRUE(QFile::remove(ruta));
    auto db = BaseDatos::Crear(ruta, QString());
    // SQLite records WAL mode in the file itself, so it outlasts this connection and the load
    // meets it on opening.
    if (wal) db->Ejecutar("PRAGMA journal_mode = WAL");
    db->EjecutarScript(
        "CREATE TABLE Parametros (Clave TEXT, Valor TEXT);"
        "CREATE TABLE PlanCuentas (Codigo TEXT, Descripcion TEXT);"
        "CREATE TABLE AsiCabeza (Id INTEGER PRIMARY KEY, Fecha TEXT);"
        "CREATE TABLE AsiReng (Id INTEGER, Importe REAL);"
        "INSERT INTO Parametros VALUES ('moneda', 'ARS');"
        "INSERT INTO AsiCabeza VALUES (1, '2024-05-01');"
        "INSERT INTO AsiReng VALUES (1, 10.5);");
}
}  // namespace

TEST_F(Carga, OtroPuestoConElArchivoBloqueadoNoLlevaAlEjercicioDePrueba) {
    const QString ruta = Ejercicio(1, "2024");
    CrearBaseEmpresa(QDir(CarpetaPrograma()).filePath(kArchivoPrueba));
    EscribirConta(kEmpresa, 1);
    Arrancar();
    // Another workstation holds the year file exclusively (a long save) until the load has found
    // it busy and waited.
    RelojConOtroPuesto relojOtro;
    // The load waits through the installed clock, so replacing it lets the test act at the very
    // moment the load goes to sleep. It is local to the test and must be replaced again before it
    // goes out of scope.
    InstalarReloj(&relojOtro);
    std::promise<void> tomado, soltar;
    // The first sleep releases the other thread, which commits and frees the file for the next
    // try. A promise can be fulfilled only once, so the hook must not run twice; the check after
    // the load relies on it being empty once used.
    relojOtro.alDormir = [&] { soltar.set_value(); };
    std::thread otro([&] {
        // The connection is opened, used and closed within the thread that stands for the other
        // workstation.
        auto db = BaseDatos::Abrir(ruta, kClavePrueba);
        db->Ejecutar("BEGIN EXCLUSIVE");
        tomado.set_value();
        soltar.get_future().wait();
        db->Ejecutar("COMMIT");
    });
    // The load may start only when the lock is held; otherwise it could finish first and the test
    // would prove nothing.
    tomado.get_future().wait();

    const bool cargado = CargarEjercicio();
    // A load that did not wait leaves the other workstation holding the file: it lets it go now.
    if (relojOtro.alDormir) relojOtro.alDormir();
    // Joined before any assertion, because an ASSERT that returned early would destroy a running
    // std::thread and terminate the whole test program.
    otro.join();
    InstalarReloj(&reloj);

    // At least one wait proves that the load really ran into the lock.
    EXPECT_GE(relojOtro.esperas, 1);
    EXPECT_TRUE(cargado);
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    EXPECT_EQ(gNombreEjercicio, "2024");
    ASSERT_NE(gDbEjercicio, nullptr);
    EXPECT_EQ(gDbEjercicio->Ruta(), ruta);
}

TEST_F(Carga, UnArchivoDanadoOAjenoSeRechazaNombrandoloYSinTocarlo) {
    // `danar` receives the path of a filled, valid year and spoils it. An empty `motivo` means the
    // reason in the message is not compared.
    struct Caso {
        const char* descripcion;
        std::function<void(const QString&)> danar;
        QString motivo = {};  // the reason the message gives in brackets, when it matters
    };
    const QString sinVerificador = QStringLiteral("no tiene el verificador de la contraseña");
    const std::vector<Caso> casos = {
        {"archivo de 0 bytes",
         [](const QString& r) {
             // SQLite takes an empty file for a new, empty database, so opening it raises no error
             // by itself; the load has to notice that nothing is there.
             QFile f(r);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         }},
        // The header counts one page more than the file holds: found, but damaged.
        {"sin su última página",
         [](const QString& r) {
             QFile f(r);
             ASSERT_TRUE(f.resize(f.size() - 4096));
         }},
        {"basura en una página de los renglones",
         [](const QString& r) {
             // The page number is read through a connection that closes at the end of the block,
             // before the raw bytes of that page are overwritten.
             long long pagina = 0;
             {
                 auto db = BaseDatos::Abrir(r, kClavePrueba);
                 pagina = db->Valor("SELECT rootpage FROM sqlite_master WHERE name = 'AsiReng'")
                              .toLongLong();
             }
             EnsuciarPagina(r, pagina);
         }},
        {"un verificador con 2.000.000.000 de iteraciones",
         [](const QString& r) {
             auto db = BaseDatos::Abrir(r, kClavePrueba);
             // The count is stored in the file, so a damaged file can ask for any amount of work.
             // Carrying out two thousand million iterations would hang the load; the number has to
             // be refused first.
             db->Ejecutar("UPDATE TallyraSeguridad SET Iteraciones = 2000000000");
         }},
        {"sin la tabla Parametros",
         [](const QString& r) {
             auto db = BaseDatos::Abrir(r, kClavePrueba);
             db->Ejecutar("DROP TABLE Parametros");
         }},
        {"sin la tabla AsiReng",
         [](const QString& r) {
             auto db = BaseDatos::Abrir(r, kClavePrueba);
             db->Ejecutar("DROP TABLE AsiReng");
         }},
        {"un archivo ajeno con las cuatro tablas de una empresa y sin contraseña",
         [](const QString& r) { ArchivoAjeno(r, false); }, sinVerificador},
        {"el mismo archivo ajeno en modo WAL", [](const QString& r) { ArchivoAjeno(r, true); },
         sinVerificador},
        {"sin el verificador de la contraseña",
         [](const QString& r) {
             auto db = BaseDatos::Abrir(r, kClavePrueba);
             db->Ejecutar("DROP TABLE TallyraSeguridad");
         },
         sinVerificador},
        {"un renglón que falta en un índice",
         [](const QString& r) {
             QuitarEntradaDeIndice(r, 200);
             // Pages and rows are sound: only the index check tells.
             auto db = BaseDatos::Abrir(r, kClavePrueba, true);
             // quick_check leaves out the comparison of index contents with table rows that
             // integrity_check makes. An "ok" here confirms that this row depends on that
             // comparison and not on some other damage.
             ASSERT_EQ(db->Valor("PRAGMA quick_check").toString(), "ok");
         },
         QStringLiteral("missing from index AsiReng_Cuenta")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        TearDown();
        SetUp();
        finales.clear();
        const QString ruta = Ejercicio(1, "2024");
        // The rows give the table and its index enough content to damage; entry 200, removed in
        // one case, lies among the 400 written.
        LlenarRenglones(ruta);
        // The test database is within reach on purpose: a load that wrongly fell back to it would
        // succeed, and the checks on the result and on the name would show it.
        CrearBaseEmpresa(QDir(CarpetaPrograma()).filePath(kArchivoPrueba));
        c.danar(ruta);
        // Taken after the damage, so any later difference was made by the load.
        const QByteArray antes = Contenido(ruta);
        EscribirConta(kEmpresa, 1);
        Arrancar();
        // Aceptar dismisses the damage notice, and No declines to set another year, which ends the
        // program.
        mensajes->Responder(Respuesta::Aceptar);
        mensajes->Responder(Respuesta::No);

        EXPECT_FALSE(CargarEjercicio());

        ASSERT_EQ(mensajes->mostrados.size(), 2u) << mensajes->Textos().join(" | ").toStdString();
        const Mensaje& aviso = mensajes->mostrados[0];
        EXPECT_EQ(aviso.icono, Icono::Critico);
        EXPECT_TRUE(aviso.texto.startsWith("La base de datos " + ruta + " está dañada"))
            << aviso.texto.toStdString();
        EXPECT_TRUE(aviso.texto.contains("\"Reparar base de datos\"")) << aviso.texto.toStdString();
        if (!c.motivo.isEmpty()) {
            EXPECT_TRUE(aviso.texto.contains(c.motivo)) << aviso.texto.toStdString();
        }
        // The year was found: the question does not call it missing.
        EXPECT_EQ(mensajes->mostrados[1].texto,
                  "Error: No se ha podido abrir el ejercicio nro. 1: su base de datos está dañada "
                  "o no es una base de datos de Tallyra\n¿Desea establecer el ejercicio actual?");
        EXPECT_EQ(finales, std::vector<int>{1});
        EXPECT_NE(gNombreEjercicio, kNombreEjercicioPrueba);
        // All connections are closed before the file is read, so that anything written on closing
        // is part of the comparison too.
        gDbEjercicio.reset();
        gDbRutas.reset();
        gDbTemporal.reset();
        EXPECT_EQ(Contenido(ruta), antes);
    }
}

TEST_F(Carga, SinCarpetaTemporalUsableLoDiceNombrandoLaBaseTemporal) {
    const QString ruta = Ejercicio(1, "2024");
    EscribirConta(kEmpresa, 1);
    const QString temporal = QDir(CarpetaPrograma()).filePath(kCarpetaTemporal);
    QDir(temporal).removeRecursively();
    {
        // A plain file takes the name of the temporary folder, so the folder can be neither used
        // nor created.
        QFile f(temporal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no soy una carpeta");
    }
    const QByteArray antesEjercicio = Contenido(ruta);
    const QByteArray antesRutas = Contenido(QDir(CarpetaServidor()).filePath(kArchivoRutas));
    Arrancar();

    EXPECT_FALSE(CargarEjercicio());

    ASSERT_EQ(mensajes->mostrados.size(), 1u) << mensajes->Textos().join(" | ").toStdString();
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
    EXPECT_TRUE(mensajes->mostrados[0].texto.startsWith(
        "No se puede usar la base de datos temporal " + temporal + "/" + kArchivoTemporal))
        << mensajes->mostrados[0].texto.toStdString();
    EXPECT_EQ(finales, std::vector<int>{1});
    EXPECT_EQ(Contenido(ruta), antesEjercicio);
    EXPECT_EQ(Contenido(QDir(CarpetaServidor()).filePath(kArchivoRutas)), antesRutas);
    // The obstacle must still be there: the program may not delete what it finds under that name
    // to make room. The year and the routes file are compared for the same reason.
    EXPECT_EQ(Contenido(temporal), QByteArray("no soy una carpeta"));
}

TEST_F(Carga, LasCarpetasYElArchivoDelEjercicioSeEncuentranSinImportarMayusculas) {
    const QString ruta = Ejercicio(1, "Ejercicio 2024");
    // Another installation wrote the folders and the file in capitals.
    const QString sociedad = QDir(CarpetaServidor()).filePath(kCarpetaSociedad);
    // Company folder, year folder and file are renamed one after another, while the routes
    // database keeps the old spelling. Each level of the path therefore has to be matched without
    // regard to case.
    ASSERT_TRUE(QDir(sociedad).rename(kEmpresa, kEmpresa.toUpper()));
    const QString empresa = QDir(sociedad).filePath(kEmpresa.toUpper());
    ASSERT_TRUE(QDir(empresa).rename("Ejercicio 2024", "EJERCICIO 2024"));
    const QString anio = QDir(empresa).filePath("EJERCICIO 2024");
    ASSERT_TRUE(QFile::rename(QDir(anio).filePath("Ejercicio 2024" + kExtensionBase),
                              QDir(anio).filePath("EJERCICIO 2024" + kExtensionBase.toUpper())));
    // If the search failed, this database would be loaded instead and the year's name below would
    // be wrong.
    CrearBaseEmpresa(QDir(CarpetaPrograma()).filePath(kArchivoPrueba));
    EscribirConta(kEmpresa, 1);
    Arrancar();

    ASSERT_TRUE(CargarEjercicio());

    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    // The name keeps the spelling it was registered with, while the folder and file are those
    // found on disk.
    EXPECT_EQ(gNombreEjercicio, "Ejercicio 2024");
    EXPECT_EQ(gCarpetaEjercicio, anio);
    ASSERT_NE(gDbEjercicio, nullptr);
    EXPECT_EQ(gDbEjercicio->Ruta(), QDir(anio).filePath("EJERCICIO 2024.DB"));
    Q_UNUSED(ruta);
}

TEST_F(Carga, UnEjercicioElegidoAlEstablecerloSeCargaUnaSolaVez) {
    // The chosen year has no dates: each load of it says so once.
    Ejercicio(1, "2024", QVariant(), QVariant());
    EscribirConta(kEmpresa, 9);
    Arrancar();
    RegistrarEjercicios([&](EjerciciosGuion*) {
        EscribirConta(kEmpresa, 1);
        EXPECT_TRUE(CargarEjercicio());
    });
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Si);

    EXPECT_TRUE(CargarEjercicio());

    // The nested load in the window's script gives one message; a second would mean that the outer
    // call had loaded the year again after the window closed.
    EXPECT_EQ(mensajes->Textos().filter(kTextoFaltanFechas).size(), 1);
    EXPECT_EQ(gNombreEjercicio, "2024");
    EXPECT_TRUE(finales.empty());
}

TEST_F(Carga, UnEjercicioGrandeSeCompruebaDespuesYSiEstaDanadoNoAceptaGrabaciones) {
    const QString ruta = Ejercicio(1, "2024");
    EscribirConta(kEmpresa, 1);
    Arrancar();
    ASSERT_TRUE(CargarEjercicio());
    ASSERT_TRUE(mensajes->mostrados.empty());
    // The file goes bad while the year is open (say, a lost write of another workstation).
    long long pagina = 0;
    {
        LlenarRenglones(ruta);
        pagina = gDbEjercicio->Valor("SELECT rootpage FROM sqlite_master WHERE name = 'AsiReng'")
                     .toLongLong();
    }
    // The damage is done after the load has already accepted the file, so only a later check can
    // discover it.
    EnsuciarPagina(ruta, pagina);
    const QByteArray antes = Contenido(ruta);

    // The deferred check is started by hand here, and the next call waits until it has finished
    // and its message has been recorded.
    IniciarComprobacionDiferida(gDbEjercicio, kClavePrueba);
    EsperarComprobacionDiferida();

    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(
        mensajes->mostrados[0].texto.startsWith("La base de datos " + ruta + " está dañada"));
    EXPECT_TRUE(gDbEjercicio->Danada());
    // A save is refused with the same message, nothing written.
    mensajes->mostrados.clear();
    // The INSERT itself is valid; the refusal comes from the damage mark on the database. The
    // caller gets Cancelada as a result, not an exception.
    EXPECT_EQ(EscribirConReintento(
                  *gDbEjercicio,
                  [] {
                      gDbEjercicio->Ejecutar(
                          "INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (1, '2024-01-02')");
                      return true;
                  }),
              ResultadoEscritura::Cancelada);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains(ruta));
    // `antes` was read after the page was spoiled, so equality means that neither the check nor
    // the refused save wrote anything.
    EXPECT_EQ(Contenido(ruta), antes);
}

TEST_F(Carga, UnEjercicioGrandeConUnIndiceDanadoAbreYAlTerminarLaComprobacionNoAceptaGrabaciones) {
    const QString ruta = Ejercicio(1, "2024");
    LlenarRenglones(ruta);
    {
        // An image in the parameters makes the file larger than the size checked at load.
        auto db = BaseDatos::Abrir(ruta, kClavePrueba);
        // The blob alone exceeds the limit by 4096 bytes, so the file is over it whatever the
        // other tables take up, and the full check is left for later.
        db->Ejecutar("UPDATE Parametros SET Imagen = zeroblob(?)",
                     {kLimiteComprobacionInmediata + 4096});
    }
    // The entry goes last, once the connection above is closed, so that nothing written through it
    // can follow the damage.
    QuitarEntradaDeIndice(ruta, 200);
    EscribirConta(kEmpresa, 1);
    Arrancar();

    ASSERT_TRUE(CargarEjercicio());
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    // The load accepts the year without a word, since the damage is not yet known; this is the
    // state before the check, to be compared with the one after it.
    EXPECT_FALSE(gDbEjercicio->Danada());
    const QByteArray antes = Contenido(ruta);
    // The check starts once the program is idle on its main window.
    QCoreApplication::processEvents();
    EsperarComprobacionDiferida();

    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    const Mensaje& aviso = mensajes->mostrados[0];
    EXPECT_EQ(aviso.icono, Icono::Critico);
    EXPECT_TRUE(aviso.texto.startsWith("La base de datos " + ruta + " está dañada"))
        << aviso.texto.toStdString();
    EXPECT_TRUE(aviso.texto.contains("missing from index AsiReng_Cuenta"))
        << aviso.texto.toStdString();
    EXPECT_TRUE(gDbEjercicio->Danada());
    // Every later write is refused with the same reason; the year stays readable.
    try {
        // The refusal comes from the constructor, before any statement of the transaction;
        // reaching the next line is therefore the failure.
        Transaccion t(*gDbEjercicio);
        ADD_FAILURE() << "a write transaction began on a damaged year";
    } catch (const ErrorOperacion& e) {
        // The flag tells a damaged file from other failed operations, and the path tells which
        // file it was.
        EXPECT_TRUE(e.danada);
        EXPECT_EQ(e.archivo, ruta);
    }
    EXPECT_EQ(gDbEjercicio->Valor("SELECT count(*) FROM AsiReng").toInt(), 400);
    EXPECT_EQ(Contenido(ruta), antes);
}

// ---- Regional settings

namespace {
// Adds to the loading fixture a way to change one regional setting. Writing the value is not
// enough: the settings are reloaded at once, so that the check that follows works with the new
// value.
class Regional : public Carga {
  protected:
    void Fijar(const QString& clave, const QString& valor) {
        EscribirValorRegional(clave, valor);
        RecargarConfiguracionRegional();
    }
};
}  // namespace

TEST_F(Regional, LaConfiguracionArgentinaPasaSinMensajeNiEscritura) {
    const QString archivo = ArchivoConfiguracion();
    // The time of the last change to the settings file shows whether a passing check wrote
    // anything.
    const QDateTime antes = QFileInfo(archivo).lastModified();
    // One date has a one-digit day and month and the other has two digits in both, so a correct
    // format must pass whatever zeros the day needs.
    for (const QDate& d : {QDate(2024, 3, 5), QDate(2024, 12, 14), QDate::currentDate()})
        EXPECT_TRUE(VerificarConfiguracionRegional(true, d));
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_EQ(QFileInfo(archivo).lastModified(), antes);
}

TEST_F(Regional, CadaConfiguracionDistintaFallaConSuExplicacion) {
    struct Caso {
        const char* descripcion;
        QString clave;
        QString valor;
        QDate hoy;
        bool fecha;
    };
    // On 14/12/2024 the formats d/M/yyyy and dd/MM/yyyy give the same text, so comparing a
    // formatted date would miss the difference. The second row demands that it be found on such a
    // day too.
    const std::vector<Caso> casos = {
        {"día y mes sin ceros", kRegionalFechaCorta, "d/M/yyyy", QDate(2024, 3, 5), true},
        {"día y mes sin ceros en un día de dos cifras", kRegionalFechaCorta, "d/M/yyyy",
         QDate(2024, 12, 14), true},
        {"mes primero", kRegionalFechaCorta, "MM/dd/yyyy", QDate(2024, 12, 14), true},
        {"año de dos cifras", kRegionalFechaCorta, "dd/MM/yy", QDate(2024, 12, 14), true},
        {"guiones", kRegionalFechaCorta, "dd-MM-yyyy", QDate(2024, 12, 14), true},
        {"punto decimal", kRegionalSeparadorDecimal, ".", QDate(2024, 12, 14), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        TearDown();
        SetUp();
        // The thousands separator becomes a comma first, so that the decimal point does not leave
        // both separators equal and the case tests the decimal sign alone.
        if (c.clave == kRegionalSeparadorDecimal) Fijar(kRegionalSeparadorMiles, ",");
        Fijar(c.clave, c.valor);
        // The first argument decides whether the explanation is shown. The result is false either
        // way, but the silent call must leave no message.
        EXPECT_FALSE(VerificarConfiguracionRegional(false, c.hoy));
        EXPECT_TRUE(mensajes->mostrados.empty());
        EXPECT_FALSE(VerificarConfiguracionRegional(true, c.hoy));
        ASSERT_EQ(mensajes->mostrados.size(), 1u);
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
        EXPECT_EQ(mensajes->mostrados[0].texto,
                  c.fecha ? ExplicacionRegionalFecha() : ExplicacionRegionalNumero());
    }
    EXPECT_TRUE(ExplicacionRegionalFecha().startsWith(
        "El formato de la fecha configurado en Windows es diferente a la que requiere esta "
        "aplicación para funcionar correctamente. Dirigirse al botón 'Inicio', "
        "'Configuración', 'Panel de Control', 'Configuración regional'. En la solapa "
        "'Configuración regional' elegir 'Español (Argentina)'; en la solapa 'Fecha' en el "
        "campo 'Formato de fecha corta' elegir el valor dd/MM/yyyy o el valor dd/MM/yyyy. Y "
        "luego volver a ejecutar este software."));
    EXPECT_TRUE(ExplicacionRegionalNumero().endsWith(
        "en la solapa 'Números' en el campo 'Signo decimal' colocar una coma (,) y en el campo "
        "'Separador de miles' colocar un punto (.) y luego volver a ejecutar este software."));
}

TEST_F(Regional, LaCargaReparaLaConfiguracionYTermina) {
    struct Caso {
        const char* descripcion;
        // Pairs of setting and value, written in this order; the second case needs two of them to
        // swap the separators.
        std::vector<std::pair<QString, QString>> valores;
    };
    const std::vector<Caso> casos = {
        {"fecha corta d/M/yyyy", {{kRegionalFechaCorta, "d/M/yyyy"}}},
        {"punto decimal", {{kRegionalSeparadorDecimal, "."}, {kRegionalSeparadorMiles, ","}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        TearDown();
        SetUp();
        finales.clear();
        Ejercicio(1, "2024");
        EscribirConta(kEmpresa, 1);
        Arrancar();
        // The currency symbol is wrong in every case although no row is about it: the repair must
        // restore the whole configuration, not just the setting that failed the check. The reload
        // in Fijar comes after this write.
        EscribirValorRegional(kRegionalSimboloMoneda, "US$");
        for (const auto& [clave, valor] : c.valores) Fijar(clave, valor);

        // The load returns false even though the repair worked, because this run ends and the user
        // starts the program again.
        EXPECT_FALSE(CargarEjercicio());

        EXPECT_EQ(finales, std::vector<int>{1});
        // The repair takes effect at once: no explanation, nothing else of the load ran.
        EXPECT_TRUE(mensajes->mostrados.empty());
        // With no routes database open, the regional check is shown to come before the databases.
        EXPECT_EQ(gDbRutas, nullptr);
        // Read again from storage, so that the comparison is with what was saved and not with
        // values kept in memory.
        RecargarConfiguracionRegional();
        EXPECT_EQ(LeerConfiguracionRegional(), ConfiguracionArgentina());
        EXPECT_TRUE(VerificarConfiguracionRegional(false));
    }
}

TEST_F(Regional, FijarDevuelveVerdaderoSoloSinTextoDeError) {
    Fijar(kRegionalSeparadorDecimal, ".");
    QString error;
    EXPECT_TRUE(FijarConfiguracionRegional(error));
    EXPECT_TRUE(error.isEmpty());
    // The text is both input and output: one that arrives filled comes back unchanged and makes
    // the result false. The settings are put right all the same, so false does not mean that
    // nothing was written.
    QString conTexto = kErrorRegionalInicial;
    EXPECT_FALSE(FijarConfiguracionRegional(conTexto));
    EXPECT_EQ(conTexto, kErrorRegionalInicial);
    EXPECT_EQ(LeerConfiguracionRegional(), ConfiguracionArgentina());
}
