#pragma once
// "Recomposición de saldos": recomputes the applied amount of every voucher of the open year,
// current-year and carried, from the application tables. Each time the window becomes active,
// and when its button is pressed, it asks whether to start; Yes recomposes and closes the
// window, No leaves it open and idle. Esc closes it.
//
// Controls: cmdBotones_0 (the button, "Aceptar").

#include <QString>
#include <QWidget>
#include <memory>

class BaseDatos;
class QPushButton;

inline const QString kTituloRecomSaldos = QStringLiteral("Recomposición de saldos");  // 3151
inline const QString kMsgIniciaRecomposicion =
    QStringLiteral("¿ Inicia el proceso de Recomposición de Saldos ?");
inline const QString kMsgRecomposicionFinalizada =
    QStringLiteral("Recomposición de saldos finalizada");  // 3152
inline const QString kMsgSinComprobantes =
    QStringLiteral("El ejercicio no tiene comprobantes ni saldos transportados para recomponer");

class frmActuRecomSaldos : public QWidget {
    Q_OBJECT
  public:
    // Works on `db` (gDbEjercicio when null).
    explicit frmActuRecomSaldos(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // The question, then on Yes the recomposition.
    void Preguntar();
    // Recomposes every current-year and then every carried voucher, says so and closes the
    // window. A year without vouchers gets one message and the window closes; a cancelled
    // retry prompt leaves the window open (running it again completes the work). True when
    // the recomposition ran to the end.
    bool Recomponer();

    QPushButton* cmdBotones[1] = {};

  protected:
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    std::shared_ptr<BaseDatos> db_;
    bool preguntando_ = false;  // the question or the work is under way
    // The window lost the activation to its own question or messages: getting it back is not
    // a new activation.
    bool volviendo_ = false;
};
