#pragma once
// The frame every reader of the interface window runs in. The run's file and database work
// happens on a worker thread (hilo_corrida.h) with the run's own connection to the year, while
// the window's thread keeps handling events; the window reads the fields and asks its questions
// before, and shows the outcome after. A run has two phases:
// 1. Reading: the reader opens its files (read-only, through MarcoLectura::Abrir), converts
//    every record into the rows it will write (MarcoLectura::Lote) and reports its progress
//    (MarcoLectura::Avance): the caption and the progress bar follow it and a stop asked from
//    the window (Esc, "Cancelar", closing it) ends the run with nothing written. No
//    transaction is open during this phase.
// 2. Writing: right before it the run checks for a stop (its point of no return); then the rows
//    are written in one write transaction under the retry rule, no dialog waits inside it and
//    the window says the step cannot be interrupted. Cancel at the retry prompt rolls the whole
//    run back. A stop asked from then on (the window's, Esc, the program's end) waits for the
//    write; when the year stays held past the retry rule's limit the rule says plainly that
//    nothing was written.
// At the end the frame shows what the run came to: "Importación finalizada" (information)
// after a written run, the refusal of a file that cannot be read as the reader needs it
// (exclamation, nothing written), the refusal of a step that found the year changed
// (EscrituraRechazada: critical, after the roll-back), nothing after a stop or after Cancel at a
// retry prompt (also the one of the year's own connection, when another workstation holds the
// year), any other error of the run as the windows show errors (MostrarError). Captions and
// progress bar end as the reader's TitulosLectura say.
//
// A reader is a function (MarcoLectura&, path of the chosen file, variant) registered by name
// with RegistrarLectorImportacion (lectores_importacion.h); the window calls it through the
// frame's Ejecutar. What a reader does before Ejecutar (its questions) and after it (a report)
// runs on the window's thread; what it hands to Ejecutar runs on the worker.

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "hilo_corrida.h"
#include "lote_escritura.h"
#include "tabla_dbase.h"

class BaseDatos;

enum class EtapaLectura { Leyendo, Grabando, Terminada };

// What a run shows in its window: the interface window, or a silent one (tests, benchmarks).
// The run calls FijarTitulo, FijarProgreso and Cancelado from its worker: a view that shows
// them in widgets hands them to the window's thread. Titulo, Etapa, Detener and Reiniciar are
// called on the window's thread.
class VistaLectura {
  public:
    virtual ~VistaLectura() = default;
    virtual QString Titulo() const = 0;
    virtual void FijarTitulo(const QString& titulo) = 0;
    virtual void FijarProgreso(int porcentaje) = 0;  // 0 to 100
    // The run is reading, writing (past its point of no return) or over: the window offers
    // "Cancelar" only while reading and takes no other input until the run is over.
    virtual void Etapa(EtapaLectura etapa) = 0;
    // True when the run must stop: a stop was asked (Detener).
    virtual bool Cancelado() { return detencion_.Pedida(); }

    // A poll of the run, between its steps with nothing open: the tests' events hook runs (on
    // the window's thread), then Cancelado.
    bool Sondear();
    // Asks the run to stop (Esc, "Cancelar", closing the window): its statement in progress is
    // interrupted. Past its point of no return the stop waits for the write (DetencionCorrida).
    void Detener();
    // A new run: no stop asked.
    void Reiniciar();
    DetencionCorrida& Detencion() { return detencion_; }
    // On the run's worker, right before its point of no return (EmpezarEscritura): false when a
    // stop was asked (the run must end having changed nothing). Otherwise the view goes to
    // EtapaLectura::Grabando.
    bool CruzarPuntoSinRetorno();

  private:
    DetencionCorrida detencion_;
};

// The year on the thread that asks: on a run's worker the run's own connection to the year
// file (hilo_corrida.h), elsewhere `base`.
BaseDatos& ConexionDeCorrida(BaseDatos& base);

// A view without a window: keeps caption and progress; `cancelar` (when set) is asked at
// every poll, on the run's worker (so are FijarTitulo and FijarProgreso).
class VistaLecturaSilenciosa : public VistaLectura {
  public:
    QString Titulo() const override { return titulo; }
    void FijarTitulo(const QString& t) override { titulo = t; }
    void FijarProgreso(int p) override { progreso = p; }
    void Etapa(EtapaLectura e) override { etapas.push_back(e); }
    bool Cancelado() override { return VistaLectura::Cancelado() || (cancelar && cancelar()); }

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
// message (a stop was asked, or the user cancelled a retry prompt while reading).
struct LecturaCancelada {};

// Thrown by readers for a file that cannot be read as the run needs it (besides ErrorDbase):
// the run ends with `mensaje` (exclamation) and nothing written.
struct ArchivoRechazado {
    QString mensaje;
};

enum class FinLectura {
    Finalizada,  // written (or nothing to write) and "Importación finalizada" shown
    Cancelada,   // stopped before the write or cancelled at the retry prompt: nothing written
    Rechazada,   // a file, a step or an error refused with its message: nothing written
};

class MarcoLectura {
  public:
    // Imports into the year file of `db` (its connection is used on the window's thread, a
    // connection of the run's own to the same file on the worker).
    MarcoLectura(VistaLectura& vista, std::shared_ptr<BaseDatos> db);
    ~MarcoLectura();

    // The year, on the thread that asks.
    BaseDatos& Db();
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
    // 100) and polls (VistaLectura::Sondear), at most every 50 ms (and at the last step); throws
    // LecturaCancelada when a stop was asked. `titulo` is only called when the caption is shown.
    void Avance(long long hechos, long long total, const std::function<QString()>& titulo = {});
    // Sets the caption at once (and polls).
    void Titulo(const QString& titulo);
    // Moves the bar without a caption of its own; false readers keep the bar at 0.
    void ConProgreso(bool progreso) { conProgreso_ = progreso; }
    // Whether a written run ends with "Importación finalizada" (a reader that shows a report
    // of its own instead says no; it may say so from a step of the write).
    void ConMensajeFinal(bool mensaje) { mensajeFinal_ = mensaje; }
    // Runs `f` on the worker once the run's reading and writing are over, however they ended,
    // before the run's connection closes (what the reader set up on it: attached files).
    void AlTerminar(std::function<void()> f) { finales_.push_back(std::move(f)); }

    // The whole run: hourglass pointer; on the worker, `leer` reads into Lote(), then the point
    // of no return and the one write transaction; then the end as the reader's TitulosLectura
    // say (see the top of this file).
    FinLectura Ejecutar(const TitulosLectura& titulos, const std::function<void()>& leer);
    // How the last Ejecutar ended; nullopt before the first (the window reads it after the
    // reader returns).
    std::optional<FinLectura> Fin() const { return fin_; }
    // Whether it ended because the user gave up waiting for the year another workstation held
    // (Cancel at the retry prompt of the busy file, at the year's open or at the write).
    bool EsperaAbandonada() const { return esperaAbandonada_; }

  private:
    // How the worker's part ended: the outcome and the message it leaves for the window.
    struct Desenlace {
        FinLectura fin = FinLectura::Finalizada;
        QString mensaje;
        bool critico = false;
    };
    FinLectura EjecutarLectura(const TitulosLectura& titulos, const std::function<void()>& leer);
    Desenlace Correr(const std::function<void()>& leer);
    Desenlace Grabar();
    void Mostrar(long long hechos, long long total);
    void Terminar(const TitulosLectura& titulos, const QString& tituloInicial, bool finalizada);

    VistaLectura& vista_;
    std::shared_ptr<BaseDatos> db_;
    QDate hoy_;
    LoteEscritura lote_;
    QElapsedTimer reloj_;
    bool primerAvance_ = true;
    bool conProgreso_ = true;
    bool mensajeFinal_ = true;
    int ultimoProgreso_ = -1;
    std::optional<FinLectura> fin_;
    bool esperaAbandonada_ = false;  // written on the run's worker, read after the run
    std::vector<std::function<void()>> finales_;
    // Files read in a code page the header did not name: "SDPLAN.DBF (0x64)".
    std::vector<QString> paginasSupuestas_;
};

// The closing message of a written run.
inline const QString kTextoImportacionFinalizada = QStringLiteral("Importación finalizada");
