#pragma once
// Compaction of the open year's database (menu "Compactar base de datos").
//
// The file is locked for the whole operation (a connection of its own in exclusive locking
// mode, so no other connection or workstation can read or write meanwhile), compacted with
// VACUUM INTO into "2" + the file name in the same folder, and the copy is verified: it must
// pass the integrity check, open with the database password and hold the same tables with the
// same number of rows. Only then is the original copied to "<file>.bak" and the compacted
// pages written into the original through SQLite's backup API: one journaled transaction, so
// the replacement is atomic and every open connection (gDbEjercicio included) keeps working on
// the compacted file without a reload. Any failure leaves the original as it was.
//
// The menu command runs the compaction on a worker thread (hilo_corrida.h) while the main window
// answers: Esc there stops it, and the file is as it was, until the replacement begins; from
// then on the status panel says that step cannot be interrupted. Other windows that read or
// write the year meanwhile meet the busy rule, as if another workstation held it.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "hilo_corrida.h"

class BaseDatos;
class PasoIninterrumpible;
class QAbstractButton;
class ReglaReintento;
class frmAAAPrincipal;

struct ResultadoCompactacion {
    bool compactada = false;
    bool cancelada = false;       // the user cancelled at the retry prompt
    bool detenida = false;        // the run was stopped before the replacement: nothing changed
    QString error;                // what failed
    QString copiaSeguridad;       // the .bak kept of the original
    bool originalIntacto = true;  // false only when a failed replacement could not be undone
};

inline const QString kTextoAntesDeCompactar = QStringLiteral(
    "Antes de compactar la base de datos de este ejercicio es necesario asegurarse de que nadie "
    "más esté usando este ejercicio en la red.");
inline const QString kTextoConfirmarCompactar =
    QStringLiteral("¿Desea compactar la base de datos?");
inline const QString kTextoCompactada = QStringLiteral("La base de datos ha sido compactada");

// Why a year cannot be held exclusively yet (the retry prompt's description).
inline const QString kTextoEjercicioEnUsoOtroPuesto = QStringLiteral(
    "El ejercicio está siendo usado en otro puesto de trabajo: espere a que termine lo que "
    "está grabando, o ciérrelo allí.");

// The compacted copy and the backup beside a database file.
QString RutaCompactada(const QString& ruta);
QString RutaCopiaSeguridad(const QString& ruta);

// Writes every page of `origen` into `destino` through SQLite's backup API, in one transaction
// of the destination that reads one consistent state of the source (other connections may go
// on reading it meanwhile). Throws ErrorOperacion; a source busy with another workstation's
// commit is a transient failure, for the retry rule.
void CopiarPaginas(BaseDatos& origen, BaseDatos& destino);

// An exclusive hold on a database file: a connection of its own in exclusive locking mode, so
// that no other connection of this program or of another workstation reads or writes the file
// until the hold is released. Obtained under `regla` (a busy file is waited for, then the
// retry prompt); nullptr when the user cancelled, the error in regla.UltimoError().
std::shared_ptr<BaseDatos> BloquearBaseExclusiva(const QString& ruta, const QString& clave,
                                                 ReglaReintento& regla);

// Whether the year's file is whole after a replacement was tried, and where its former content
// was kept.
struct Reemplazo {
    QString copiaSeguridad;       // "<file>.bak", once written
    bool originalIntacto = true;  // false only when a failed replacement could not be undone
};

// Replaces the year held by `bloqueo` (BloquearBaseExclusiva) with a verified copy: the file is
// first kept as "<file>.bak", then every page of `copia` is written into it through SQLite's
// backup API in one journaled transaction, and the result must pass the quick check; when it
// does not, the original is put back from the .bak. The caller has verified the copy. Throws
// ErrorOperacion saying what failed; `r` tells whether the original is whole.
void ReemplazarEjercicioDesdeCopia(BaseDatos& bloqueo, BaseDatos& copia, const QString& clave,
                                   Reemplazo& r);

// ---- The replacement of a held year past a run's point of no return (compaction, restore)

// The window's side of such a run, made on the window's thread for one run: until the
// replacement begins, the window's stop (Pedir: Esc, its cancel button, closing it) stops the
// run; from then on the window says the step cannot be interrupted (PasoIninterrumpible on
// `boton` and `aviso`) and its stops are ignored.
class ParadaReemplazo {
  public:
    ParadaReemplazo(QAbstractButton* boton, std::function<void(const QString&)> aviso);
    ~ParadaReemplazo();
    ParadaReemplazo(const ParadaReemplazo&) = delete;
    ParadaReemplazo& operator=(const ParadaReemplazo&) = delete;

    DetencionCorrida& Detencion() { return detencion_; }
    void Pedir();
    // From the run, on any thread: true when the replacement begins, false when it ends.
    void Escritura(bool empieza);

  private:
    DetencionCorrida detencion_;
    QPointer<QAbstractButton> boton_;
    std::function<void(const QString&)> aviso_;
    std::unique_ptr<PasoIninterrumpible> paso_;
    bool reemplazando_ = false;
};

// The run's side, right before it replaces the year: Comenzar crosses the run's point of no
// return and tells `escritura` that the uninterruptible step begins (EmpezarEscritura); false -
// no notice, or the notice taken back - when a stop (`detenido`, or the run's own) was asked
// before the notice showed: nothing may be changed then. A stop asked once it shows waits for
// the step. Terminar (or the end of the object) tells that the step ended.
class PasoReemplazo {
  public:
    explicit PasoReemplazo(std::function<void(bool)> escritura);
    ~PasoReemplazo();
    PasoReemplazo(const PasoReemplazo&) = delete;
    PasoReemplazo& operator=(const PasoReemplazo&) = delete;

    bool Comenzar(const std::function<bool()>& detenido);
    void Terminar();

  private:
    std::function<void(bool)> escritura_;
    bool avisado_ = false;
};

// Compacts the database at `ruta` (see above). Shows only the retry prompt of a busy file. On
// a run's worker a stop interrupts the copy and its check and is honoured up to the
// replacement (detenida); `escritura` is told when the replacement begins and ends.
ResultadoCompactacion CompactarBaseDatos(const QString& ruta, const QString& clave,
                                         const std::function<void(bool)>& escritura = {});

// The menu command on <gCarpetaEjercicio>/<gArchivoEjercicio>: the notice about other users,
// the question (Yes preselected; any other answer does nothing), the compaction on a worker
// (see above; the main window `ventana`, or the program's when null, takes Esc and shows the
// state in its status panel, "Proceso cancelado" after a stop), then "La base de datos ha sido
// compactada" or what failed in a critical box. A second request while one runs does nothing.
void CompactarEjercicio(frmAAAPrincipal* ventana = nullptr);
