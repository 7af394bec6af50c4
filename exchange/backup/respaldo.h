#pragma once
// Backup and restore of the loaded year's database, callable without a screen (the windows
// frmBackUp and frmRestore ask the questions and show the outcomes).
//
// Backup: a snapshot of the open year is taken from its connection in short steps
// (CopiarBaseEnPasos: one consistent state; other workstations may go on working, their later
// commits are not in it) into a temporary file, which is zipped under the year file's name at
// level 9 without a password.
//
// Both run on a worker thread (hilo_corrida.h) while their window answers; the backup's
// snapshot comes from the run's own connection to the year. They report progress and ask
// whether to stop (Seguimiento, or the run's stop) between their steps, and a stop interrupts
// their long statements: a backup stops anywhere, leaving no snapshot and no archive; a restore
// stops before the year is held - its point of no return (EmpezarEscritura) - leaving the year as
// it was. Holding and replacing the year is one step that cannot stop: `escritura` is told when
// it begins and when it ends, and a stop asked meanwhile waits for it.
//
// Restore: the member of the year file's name is extracted into a temporary file, which must
// prove itself before anything is written: the password verifier of this installation, the
// company tables and the full integrity check, and a schema not newer than the program's. Only
// then is the year file held exclusively (the retry rule waits for other workstations' work in
// progress) and replaced from that copy by the compaction's write-back (the former content
// kept as "<file>.bak", one journaled transaction, undone on failure). A program idle on
// another workstation holds no lock: it is not detected and reads the restored year at its
// next step.

#include <QString>
#include <functional>
#include <memory>

#include "zip_intercambio.h"

class BaseDatos;

inline const QString kTextoAsegureseNadie =
    QStringLiteral("Asegúrese de que nadie esté usando este ejercicio al realizar ");
inline const QString kTextoExisteBackup = QStringLiteral("Existe un backup realizado en ");
inline const QString kTextoBackupFinalizado = QStringLiteral("Backup finalizado");
inline const QString kTextoReemplazaraEjercicio = QStringLiteral(
    "Tenga en cuenta que se reemplazará la información de este ejercicio por la "
    "que está guardada en el Backup.");
inline const QString kTextoRecuperacionFinalizada =
    QStringLiteral("La recuperación del Backup ha finalizado");
inline const QString kTextoEjercicioAbiertoPorOtro = QStringLiteral(
    "Error: No se ha podido recuperar el backup debido a que el ejercicio se "
    "encuentra abierto por algún usuario.");
inline const QString kTextoAguarde = QStringLiteral("AGUARDE, POR FAVOR...");

struct Seguimiento {
    ProgresoZip progreso;                 // percent of the current phase (on the run's thread)
    CanceladoZip cancelado;               // true: the user stopped the run
    std::function<void(bool)> escritura;  // true before the uninterruptible step, false after
};

struct ResultadoBackup {
    // Cancelado: the user cancelled at the retry prompt; Detenido: the user stopped the run.
    enum class Estado { Hecho, Cancelado, Detenido, ErrorCopia, ErrorZip } estado = Estado::Hecho;
    EstadoZip zip;  // ErrorZip
    QString error;  // ErrorCopia: what failed
};

// Zips a snapshot of `db` (its main database) into `rutaZip` as the member `miembro`; the
// snapshot lives in a temporary folder under `carpetaTemporal` while it is zipped. The snapshot
// runs under the retry rule: a busy source is waited for, any other failure asks at once;
// Cancelado when the user cancelled at the prompt.
ResultadoBackup HacerBackup(BaseDatos& db, const QString& rutaZip, const QString& miembro,
                            const QString& carpetaTemporal, const Seguimiento& seguimiento = {});

struct ResultadoRestauracion {
    enum class Estado {
        Restaurado,
        ErrorZip,        // the member could not be extracted (`zip`)
        Invalido,        // the extracted file failed its verification (`detalle`)
        Bloqueado,       // the year could not be held exclusively: the user cancelled the wait
        ErrorReemplazo,  // the write-back failed (`detalle`, `originalIntacto`)
        Detenido,        // the user stopped it before the year was held, or once it was past
                         // its point of no return and the year stayed held by another
                         // workstation past the retry rule's limit (the rule said so): nothing
                         // was done
    } estado = Estado::Restaurado;
    EstadoZip zip;
    QString detalle;
    bool originalIntacto = true;
    QString copiaSeguridad;  // the .bak kept of the year
};

// Restores the year file `rutaEjercicio` from the member `miembro` of `rutaZip` (see above); the
// extracted copy lives in a temporary folder under `carpetaTemporal`. The caller has closed
// every window working on the year and opens the year again after a restore.
ResultadoRestauracion RestaurarBackup(const QString& rutaZip, const QString& miembro,
                                      const QString& rutaEjercicio, const QString& clave,
                                      const QString& carpetaTemporal,
                                      const Seguimiento& seguimiento = {});

// The message of a restored file that failed its verification.
QString MensajeBackupInvalido(const QString& detalle);
