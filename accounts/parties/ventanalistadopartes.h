#pragma once
// The customer and supplier listings are twins: the accounts of the chart of the listing's
// kinds in a range, by account number or by name, with their party data (or the marker "**
// Datos no cargados **" when the account has none), written into the work table Informe and
// printed through the listing's template on the report control's preview. A range with only
// its first bound runs to the end, one with only its second from the start.
//
// Controls: cboListado ("&Realizar listado por:" "Número de Cuenta" / "Nombre"), medCuentaD and
// medCuentaH (account numbers; F1 or Ctrl alone opens the account lookup), txtLetraD and
// txtLetraH (letters), the frame fraBotones with cmdBotones_0 "Aceptar" and cmdBotones_1
// "Salir", cmdCancelar ("CANCELAR", shown while a listing runs) and the status line Estado.

#include <QDialog>
#include <QString>

#include "hilo_corrida.h"
#include "partes.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class VentanaListadoPartes : public QDialog {
    Q_OBJECT
  public:
    // "Aceptar": fills Informe on the run's worker (its own connection to the year) while the
    // window answers, then prints it. False when no account lies in the range (after its
    // message), the run was cancelled ("CANCELAR" or a retry prompt) or printing failed. A run
    // stopped by "CANCELAR", Esc or closing the window says "Proceso cancelado" in the status
    // line until the next run (a control's hint does not replace it). What the run could not do
    // is shown once the window is idle again; nothing goes further.
    bool Listar();
    // "CANCELAR", or Esc from any control while a listing runs: the listing stops before its
    // next account (a statement it runs is interrupted). Any thread.
    void Cancelar() { detencion_.Pedir(); }
    bool Corriendo() const { return corriendo_; }

    QComboBox* cboListado;
    QLineEdit* medCuentaD;
    QLineEdit* medCuentaH;
    QLineEdit* txtLetraD;
    QLineEdit* txtLetraH;
    QFrame* fraBotones;
    QPushButton* cmdBotones[2];
    QPushButton* cmdCancelar;
    QLabel* Estado;

  protected:
    // `progreso` precedes each account's number in the status line; the templates are those of
    // the listing by account number and by name.
    VentanaListadoPartes(TablaPartes tabla, const QString& titulo, const QString& sinFilas,
                         const QString& progreso, const QString& plantillaNumero,
                         const QString& plantillaNombre, QWidget* padre);

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    bool Tecla(QWidget* origen, int tecla);
    void ElegirOrden(int orden);
    bool Ejecutar();
    // The run's poll (on its worker): true once the listing was asked to stop.
    bool Detenido();

    const TablaPartes tabla_;
    const QString titulo_;
    const QString sinFilas_;
    const QString progreso_;
    const QString plantillas_[2];
    DetencionCorrida detencion_;
    bool cancelada_ = false;  // the last run was stopped
    bool corriendo_ = false;
};
