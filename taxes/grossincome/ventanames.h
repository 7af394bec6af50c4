#pragma once
// Frame of the gross-income windows that work over a month: the month and year fields with
// their labels, the standard button pair ("Aceptar" runs, "Salir" closes), "CANCELAR" and the
// status line, with their hints; Enter moves to the field the window names, Esc closes from the
// month or year and goes back to the month elsewhere. A run does its database and file work on
// a worker thread (EnHilo) while the window answers: "CANCELAR", or Esc from any control of the
// window (CorridaLarga), stops it at once; closing the window stops the run and closes the
// window once the run has stopped. A stopped run says "Proceso cancelado" in the status line
// (MostrarCancelada) until the next run.

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "hilo_corrida.h"
#include "mesanio.h"
#include "ventanateclas.h"

class CorridaLarga;
class PistasEstado;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TurnoTablasTrabajo;

class VentanaMesIB : public VentanaTeclas {
    Q_OBJECT
  public:
    QLineEdit* medMes;
    QLineEdit* medYear;
    QPushButton* cmdBotones[2];
    QPushButton* cmdCancelPrn;
    QLabel* Estado;

  protected:
    VentanaMesIB(const QString& nombre, const QString& titulo, QWidget* padre);
    ~VentanaMesIB() override;

    // Call at the end of the window's constructor, once every control exists: background,
    // fonts, field look, hints and the key filter on every control.
    void Preparar();
    // A further control's status hint; after Preparar.
    void PistaCampo(QWidget* control, const QString& pista);
    // The control Enter moves to from `origen`; nullptr when Enter is left to the control.
    virtual QWidget* SiguienteEnter(QWidget* origen) = 0;

    // The month and year of a run; nullopt, after kMsgIngresarMesAnio with the focus back in
    // the month, when they are refused.
    std::optional<MesAnio> MesAnioDeLaCorrida();
    // A run: takes the shared work tables (false, with the message naming the run in progress,
    // when another run holds them), then CANCELAR shown and focused while it goes on.
    bool EmpezarCorrida();
    // After the run: CANCELAR hidden, what the run let through shown (EnHilo); the window
    // closes when that was asked during the run.
    void TerminarCorrida();
    // After TerminarCorrida, for a run that was stopped: "Proceso cancelado" in the status line
    // (once the focus has moved, so that no control's hint covers it).
    void MostrarCancelada();
    bool EnCurso() const { return enCurso_; }
    // The poll of the run's worker: true once CANCELAR was pressed, Esc typed or the window
    // asked to close.
    std::function<bool()> Cancelacion();
    // Runs the run's database and file work on a worker thread with a connection of its own
    // (DbEjercicio() there) while the window answers; false when a stop interrupted it or it
    // let an error through (kept for TerminarCorrida to show: Detenida() tells which).
    bool EnHilo(const std::function<void()>& trabajo);
    bool Detenida() const { return detencion_.Pedida(); }
    // The status line and a progress bar, from the worker (the latest value is shown when the
    // window's thread next handles events).
    std::function<void(const QString&)> EstadoDesdeHilo();
    std::function<void(int)> BarraDesdeHilo(QProgressBar* barra);

    bool Tecla(QWidget* origen, int tecla) override;
    // Shift passes too.
    bool TeclaDeVentana(const QKeyEvent* k) const override;
    void closeEvent(QCloseEvent* evento) override;

    CamposMesAnio* campos_;

  private:
    PistasEstado* pistas_ = nullptr;
    QString titulo_;
    std::unique_ptr<TurnoTablasTrabajo> turno_;
    std::unique_ptr<CorridaLarga> corrida_;
    bool enCurso_ = false;
    DetencionCorrida detencion_;
    std::exception_ptr falla_;  // what the last run let through, until TerminarCorrida
    bool cerrarAlTerminar_ = false;
};
