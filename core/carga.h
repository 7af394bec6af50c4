#pragma once
// Program start and the load of the current fiscal year: the regional check, Conta.txt, the
// routes, scratch and company databases, the schema upgrade, the per-user options and the
// main window. Every stop shows its message and ends the program through TerminarPrograma.

#include <QString>
#include <memory>

class BaseDatos;

// Texts of the load.
inline const QString kTextoCargandoEjercicio = QStringLiteral("Cargando ejercicio...");
inline const QString kTextoFaltanFechas = QStringLiteral("Faltan definir las fechas del ejercicio");
inline const QString kTextoEstablecerEjercicio =
    QStringLiteral("Establecer el Ejercicio a utilizar");

// Fills gOpcionesFijas with the fixed feature values (1, 3, 8 and 9 true besides 0).
void InicializarOpciones();

// Loads the fiscal year named in Conta.txt. True when everything is loaded and the main window
// is shown; false when the program was ended (after its message). Called at start, by the
// companies-and-years window after it rewrote Conta.txt, and by the main window's year
// drop-down.
bool CargarEjercicio();

// Makes gCarpetaEjercicio/gArchivoEjercicio the company database gDbEjercicio, with the
// scratch database attached: the database the year loop already opened when it is given,
// else the file is opened and checked here. When no file matches that path, a critical
// message explains it and the program folder's test database takes the year's place. False
// (after a message naming the file and the reason) when no company database could be used.
bool AbrirBaseCargada(std::shared_ptr<BaseDatos> abierta = nullptr);

// The start without the event loop: the load, the fixed options, the companies-and-years
// window in query mode (when it is available), the news panel and the integrity checks of the
// entries. False when the program was ended.
bool IniciarPrograma();

// The program's entry routine: IniciarPrograma, then BuclePrincipal.
int Main();
// The event loop until the program ends. When the loop returns some other way (its last window
// closed, ended from outside) the program ends through TerminarPrograma like every other end.
// Returns the exit code (when the tests' handler of the end returns).
int BuclePrincipal();
