#pragma once
// The window of a long run (a report, a book, an import, a backup) while the run goes on.
//
// The run lets events run between its committed slices (AtenderEventos, nothing open on any
// connection). Meanwhile Esc from any control of its window stops the run, as its cancel button
// does: both call the window's cancel action and the run stops at its next poll. A step that
// must hold one write for its whole length (PasoIninterrumpible) says so in the window while it
// lasts. A run that was stopped shows "Proceso cancelado" where the window has no text of its
// own for it.
//
// While a run waits at its point of no return or holds the year (RetencionEntrada), the window's
// thread handles only the runs' stops - Esc or the cancel button's mnemonic in a run's window, its
// cancel button, closing the window - and input to what was opened since (the run's own
// questions): every other key, click or shortcut is refused, so that nothing opened meanwhile
// keeps the run waiting for the window. So is a press that comes as no input (a screen reader's
// press action of a button, which Qt makes an animated click): the button is put back and nothing
// it is connected to runs. Closing another window waits: it is done once the hold ends.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;

inline const QString kTextoProcesoCancelado = QStringLiteral("Proceso cancelado");
inline const QString kTextoPasoIninterrumpible =
    QStringLiteral("Grabando: este paso no puede interrumpirse");

class CorridaLarga : public QObject {
  public:
    // While it lives, Esc in `ventana` or any of its controls calls `cancelar`. `ventana`, its
    // close box and `boton` (the run's cancel button, when it has one) are the run's stop while
    // input is held (RetencionEntrada).
    CorridaLarga(QWidget* ventana, std::function<void()> cancelar,
                 QAbstractButton* boton = nullptr);
    ~CorridaLarga() override;
    CorridaLarga(const CorridaLarga&) = delete;
    CorridaLarga& operator=(const CorridaLarga&) = delete;

    // Whether Esc asked the run to stop.
    bool PedidaPorTecla() const { return porTecla_; }
    // Whether `evento` sent to `objeto` is the stop of a live run (see above): Esc or the cancel
    // button's mnemonic in its window, a click or key on its cancel button, its close box.
    static bool EsParada(QObject* objeto, QEvent* evento);
    // Whether `w` is a live run's cancel button.
    static bool EsBotonParada(const QWidget* w);
    // How many runs have their window's stop now (the window's thread).
    static int EnCurso();
    // Asks each of them to stop, as Esc would (the program ends).
    static void DetenerTodas();

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    // Whether the key event is the cancel button's mnemonic.
    bool EsMnemonico(QEvent* evento) const;
    QPointer<QWidget> ventana_;
    QPointer<QAbstractButton> boton_;
    std::function<void()> cancelar_;
    bool porTecla_ = false;
};

// While one lives (the window's thread only), input is held as said above. They nest: the
// windows that count as opened since are those opened after the outermost one began.
class RetencionEntrada {
  public:
    RetencionEntrada();
    ~RetencionEntrada();
    RetencionEntrada(const RetencionEntrada&) = delete;
    RetencionEntrada& operator=(const RetencionEntrada&) = delete;
};
// Whether input is held now.
bool EntradaRetenida();
// The closes of windows a hold kept back, done now (otherwise they are done as soon as events
// run after the hold); nothing while input is still held.
void CerrarVentanasRetenidas();
// An action's handler (a menu item, a toolbar button) that a screen reader can press without
// any input (Qt triggers the action at once): while input is held it does nothing but beep.
std::function<void()> FueraDeRetencion(std::function<void()> accion);

// A step that cannot stop once begun (one write transaction): while it lives, `aviso` says so
// (kTextoPasoIninterrumpible) and `boton` - the run's cancel button, kept visible - tells the
// same to a screen reader; the window paints the notice before the step begins. Afterwards both
// are put back as they were.
class PasoIninterrumpible {
  public:
    PasoIninterrumpible(QAbstractButton* boton, std::function<void(const QString&)> aviso);
    ~PasoIninterrumpible();
    PasoIninterrumpible(const PasoIninterrumpible&) = delete;
    PasoIninterrumpible& operator=(const PasoIninterrumpible&) = delete;

  private:
    QPointer<QAbstractButton> boton_;
    std::function<void(const QString&)> aviso_;
    QString descripcion_;
    bool habilitado_ = true;
};
