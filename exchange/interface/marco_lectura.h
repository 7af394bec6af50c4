#pragma once
// The frame every reader of the interface window runs in. A run has two phases:
// 1. Reading: the reader opens its files (read-only, through MarcoLectura::Abrir), converts
//    every record into the rows it will write (MarcoLectura::Lote) and reports its progress
//    (MarcoLectura::Avance): the caption and the progress bar follow it, pending events run
//    about every 50 ms and the window's "Cancelar" ends the run with nothing written. No
//    transaction is open during this phase.
// 2. Writing: the rows are written in one write transaction under the retry rule; no event
//    runs and no dialog waits inside it (caption and progress bar are only repainted). Cancel
//    at the retry prompt rolls the whole run back.
// At the end the frame shows what the run came to: "Importación finalizada" (information)
// after a written run, the refusal of a file that cannot be read as the reader needs it
// (exclamation, nothing written), the refusal of a step that found the year changed
// (EscrituraRechazada: critical, after the roll-back), nothing after a cancel. Captions and
// progress bar end as the reader's TitulosLectura say.
//
// A reader is a function (MarcoLectura&, path of the chosen file, variant) registered by name
// with RegistrarLectorImportacion (lectores_importacion.h); the window calls it through the
// frame's Ejecutar.

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "lote_escritura.h"
#include "tabla_dbase.h"

class BaseDatos;

enum class EtapaLectura { Leyendo, Grabando, Terminada };

// What a run shows in its window: the interface window, or a silent one (tests, benchmarks).
class VistaLectura {
  public:
    virtual ~VistaLectura() = default;
    virtual QString Titulo() const = 0;
    virtual void FijarTitulo(const QString& titulo) = 0;
    virtual void FijarProgreso(int porcentaje) = 0;  // 0 to 100
    // The run is reading, writing or over: the window offers "Cancelar" only while reading and
    // takes no other input until the run is over.
    virtual void Etapa(EtapaLectura etapa) = 0;
    // Runs pending events (never called with a transaction open); true when the user asked
    // to cancel the run.
    virtual bool Cancelado() = 0;
    // Shows caption and progress at once without running events (inside the transaction).
    virtual void Repintar() = 0;
};

// A view without a window: keeps caption and progress; `cancelar` (when set) is asked at
// every event pass.
class VistaLecturaSilenciosa : public VistaLectura {
  public:
    QString Titulo() const override { return titulo; }
    void FijarTitulo(const QString& t) override { titulo = t; }
    void FijarProgreso(int p) override { progreso = p; }
    void Etapa(EtapaLectura e) override { etapas.push_back(e); }
    bool Cancelado() override { return cancelar && cancelar(); }
    void Repintar() override {}

    QString titulo;
    int progreso = 0;
    std::vector<EtapaLectura> etapas;
    std::function<bool()> cancelar;
};

// Captions of a run's end; nullopt keeps the caption the window had when the run started.
struct TitulosLectura {
    std::optional<QString> alFinalizar;
    std::optional<QString> alCancelar;
};

// Thrown by MarcoLectura::Avance and by readers to end the run with nothing written and no
// message (the user pressed "Cancelar", or cancelled a retry prompt while reading).
struct LecturaCancelada {};

// Thrown by readers for a file that cannot be read as the run needs it (besides ErrorDbase):
// the run ends with `mensaje` (exclamation) and nothing written.
struct ArchivoRechazado {
    QString mensaje;
};

enum class FinLectura {
    Finalizada,  // written (or nothing to write) and "Importación finalizada" shown
    Cancelada,   // cancelled while reading or at the retry prompt: nothing written
    Rechazada,   // a file or a step refused with its message: nothing written
};

class MarcoLectura {
  public:
    MarcoLectura(VistaLectura& vista, BaseDatos& db);
    ~MarcoLectura();

    BaseDatos& Db() { return db_; }
    VistaLectura& Vista() { return vista_; }
    // The day the run started (Carga and Modificado of the entries written); tests set it.
    QDate Hoy() const { return hoy_; }
    void FijarHoy(const QDate& hoy) { hoy_ = hoy; }

    // Files of the run, opened read-only. A file whose language-driver byte names no known
    // code page is read as 850 and named in the closing message. Throws ErrorDbase.
    std::unique_ptr<TablaDbase> Abrir(const QString& ruta);
    std::unique_ptr<TablaDbase> Abrir(const QString& carpeta, const QString& nombre);

    LoteEscritura& Lote() { return lote_; }

    // Reading phase: sets the caption (when given) and the bar to hechos × 100 / total (at most
    // 100) and lets events run, at most every 50 ms (and at the last step); throws LecturaCancelada
    // when the user pressed "Cancelar". `titulo` is only called when the caption is shown.
    void Avance(long long hechos, long long total, const std::function<QString()>& titulo = {});
    // Sets the caption at once (and lets events run).
    void Titulo(const QString& titulo);
    // Moves the bar without a caption of its own; false readers keep the bar at 0.
    void ConProgreso(bool progreso) { conProgreso_ = progreso; }
    // Whether a written run ends with "Importación finalizada" (a reader that shows a report
    // of its own instead says no; it may say so from a step of the write).
    void ConMensajeFinal(bool mensaje) { mensajeFinal_ = mensaje; }

    // The whole run: hourglass pointer; `leer` reads into Lote(); then the one write
    // transaction; then the end as the Part of the reader says (see the top of this file).
    FinLectura Ejecutar(const TitulosLectura& titulos, const std::function<void()>& leer);
    // How the last Ejecutar ended; nullopt before the first (the window reads it after the
    // reader returns).
    std::optional<FinLectura> Fin() const { return fin_; }

  private:
    FinLectura EjecutarLectura(const TitulosLectura& titulos, const std::function<void()>& leer);
    void Mostrar(long long hechos, long long total);
    void Terminar(const TitulosLectura& titulos, const QString& tituloInicial, bool finalizada);

    VistaLectura& vista_;
    BaseDatos& db_;
    QDate hoy_;
    LoteEscritura lote_;
    QElapsedTimer reloj_;
    bool primerAvance_ = true;
    bool conProgreso_ = true;
    bool mensajeFinal_ = true;
    int ultimoProgreso_ = -1;
    std::optional<FinLectura> fin_;
    // Files read in a code page the header did not name: "SDPLAN.DBF (0x64)".
    std::vector<QString> paginasSupuestas_;
};

// The closing message of a written run.
inline const QString kTextoImportacionFinalizada = QStringLiteral("Importación finalizada");
