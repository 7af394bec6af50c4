#pragma once
// Whether a database file may be used as what the caller takes it for: a protected database of
// this installation (its password's verifier present and matching), holding the tables the
// caller needs, and sound (the integrity check, indexes included). A file held by another
// workstation is never taken for a damaged one: busy and locked failures go to the retry rule.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class BaseDatos;

// How much of the integrity check runs before the file is used.
enum class Comprobacion {
    // The full check for a file up to kLimiteComprobacionInmediata; a larger one is left to
    // the deferred check on a thread of its own once it is open (integridad.h).
    SegunTamano,
    // The full check whatever the size (a file brought from outside, about to be copied in).
    Completa,
    // None: the verifier and the tables only (a file checked when it was opened).
    Ninguna,
};

// Company-database files up to this size are checked in full while the year loads: at most
// about 0.3 s of checking on a workstation of today (a generated year of 12 MB, 15,000 entries
// of five lines, took 0.22-0.25 s); larger ones once the main window shows.
inline constexpr long long kLimiteComprobacionInmediata = 12LL * 1024 * 1024;

// The tables every year file has.
QStringList TablasEmpresa();

// Why a database file may not be used.
enum class FallaArchivo {
    Ninguna,
    NoEncontrado,    // no such file
    NoEsBase,        // not a database, or one that cannot be read at all
    SinVerificador,  // no password verifier, or one the program did not write
    ClaveDistinta,   // protected with another database password
    FaltanTablas,    // a required table is missing
    Danado,          // the integrity check failed
    Ocupado,         // another workstation held it and the user cancelled the wait
};

// Judges an open database as ValidarBase does and says what fails: SinVerificador, FaltanTablas
// (`detalle` lists them, joined by ", ") or Danado (`detalle` is the first problem found).
// Throws only a busy or locked file's transient error, for the caller's retry rule. Reads only.
FallaArchivo JuzgarBase(BaseDatos& db, const QStringList& tablas, Comprobacion comprobacion,
                        QString* detalle);

// Checks an open database: the password's verifier is present (the open already compared it
// with the password), the tables are there (compared without regard to case) and, as
// `comprobacion` says, PRAGMA integrity_check passes. Throws the damaged-file error naming the
// file (ErrorDanada) for a file that fails; a busy or locked file throws its transient error
// for the caller's retry rule. Reads only.
void ValidarBase(BaseDatos& db, const QStringList& tablas, Comprobacion comprobacion);

// A company database: ValidarBase with the company tables, checked by size.
void ValidarBaseEmpresa(BaseDatos& db);

// Runs `paso` as one operation under the retry rule for busy files: a busy or locked failure
// is repeated quietly, then the Retry/Cancel prompt shows; any other failure ends it at once
// and is thrown to the caller unshown. After a Cancel (or a stop of the run) the last error is
// thrown with `cancelado` and its own flag `cancelado` set: nothing more is shown for it.
void EsperarOcupado(const std::function<void()>& paso, bool* cancelado = nullptr);

// Opens `ruta` with the password only when the file passes ValidarBase (with `tablas` and
// `comprobacion`), the open and every check under one retry rule for busy files (EsperarOcupado).
// Throws ErrorOperacion: `danada` for a damaged or foreign file (no verifier, a verifier the
// program did not write, a missing table, a failed check), error 3031 for another password,
// the open's own error otherwise; `cancelado` is set when the user cancelled the prompt. A file
// that is refused is left as it was: nothing is written to it before it has passed.
std::shared_ptr<BaseDatos> AbrirBaseValidada(const QString& ruta, const QString& clave,
                                             const QStringList& tablas, Comprobacion comprobacion,
                                             bool soloLectura = false, bool* cancelado = nullptr);

// A year file (company tables, checked by size), opened read-write. A failure shows its own
// message: a damaged or foreign file names itself and points to the repair window, the rest
// show the error's description (critical); nothing after a Cancel. nullptr when not opened;
// `danada` then tells whether the file was found damaged or foreign.
std::shared_ptr<BaseDatos> AbrirEjercicioMostrandoError(const QString& ruta, const QString& clave,
                                                        bool* danada = nullptr);
