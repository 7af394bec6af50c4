#pragma once
// The frame shared by the backup and restore windows: the title label across the top, the
// folder that holds the backups (Drive1 with its label), the year's name, the progress bar and
// the two picture buttons (start, leave). Esc or the leave button close the window. A run works
// on a worker thread while the window answers (hilo_corrida.h): the leave button, named
// "Cancelar" meanwhile ("&Cancelar" where it shows a caption: Alt+C then stops the run like
// Esc), Esc from any control (CorridaLarga) and closing the window stop it at once, and a
// stopped run says "Proceso cancelado" under the bar (a window closed meanwhile closes once the
// run has ended); during a step that cannot stop the window says so, and every stop - its own,
// Esc, the program's end - waits for that step. What a run could not do is shown once the
// window is idle again (nothing more after Cancel at a retry prompt).
//
// Controls: lblTitulo, lblCarpeta, Drive1 and cmdExaminar (SelectorCarpeta), lblNombre, pb,
// lblEstado, cmdBotones_0, cmdBotones_1.

#include <QString>
#include <QStyle>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "respaldo.h"
#include "zip_intercambio.h"

class CorridaLarga;
class ParadaReemplazo;

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class SelectorCarpeta;

// The progress bar "pb" of the exchange windows (percent).
QProgressBar* CrearBarraProgreso(QWidget* padre);

// How a run of VentanaRespaldo::Correr ended.
enum class FinCorridaRespaldo {
    Hecha,     // the work ran to its end (its outcome tells what it did)
    Detenida,  // a stop interrupted the work
    Fallida,   // the work let an error through: shown already (nothing after a cancelled prompt)
};

class VentanaRespaldo : public QWidget {
    Q_OBJECT
  public:
    // The start button's run.
    virtual void Comenzar() = 0;
    bool Corriendo() const { return corriendo_; }

    SelectorCarpeta* Carpeta = nullptr;
    QLabel* lblTitulo = nullptr;
    QLabel* lblCarpeta = nullptr;
    QLabel* lblNombre = nullptr;
    QProgressBar* pb = nullptr;
    QLabel* lblEstado = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};

  protected:
    struct Textos {
        const char* nombre;       // the form's name
        QString caption;          // the window's caption
        QString titulo;           // the title label
        QString etiquetaCarpeta;  // the label over the folder
        QString comenzar;         // the start button's caption (empty: a picture only)
        QString pistaComenzar;    // its tooltip and accessible name
        QString salir;            // the leave button's caption (empty: a picture only)
        QStyle::StandardPixmap icono;
    };
    VentanaRespaldo(const Textos& textos, QWidget* padre);
    ~VentanaRespaldo() override;

    // Where extra controls go, between the year's name and the progress bar.
    QVBoxLayout* Cuerpo() const { return cuerpo_; }
    // Lays the window out once the subclass has added its controls.
    void Terminar();

    // Runs `trabajo` on a worker thread in the running state (the start button disabled, the
    // leave button made the run's cancel and its stop button, `caption`, the hourglass), puts
    // the window back afterwards and then shows what the work let through. `trabajo` is given
    // what the run reports and asks between its steps: the bar, the tests' events hook, the stop
    // asked for, the uninterruptible step.
    FinCorridaRespaldo Correr(const QString& caption,
                              const std::function<void(const Seguimiento&)>& trabajo);
    // The status of a run the user stopped.
    void MostrarCancelado();

    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    Seguimiento Seguir();
    void Empezar(const QString& caption);
    void Acabar();
    void Cancelar();
    QString caption_;
    QVBoxLayout* cuerpo_ = nullptr;
    bool corriendo_ = false;
    bool cerrarAlAcabar_ = false;  // the window was closed while the run went on
    std::unique_ptr<ParadaReemplazo> parada_;
    std::unique_ptr<CorridaLarga> corrida_;
    // The leave button as it was before a run made it the cancel.
    QString textoSalir_, nombreSalir_, pistaSalir_;
};
