#pragma once
// Status-line hints of the gross-income windows: while a control has the focus, the window's
// status label (Estado) shows its hint.

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QLabel;
class QPushButton;
class QWidget;

class PistasEstado : public QObject {
  public:
    // Owned by the status label.
    explicit PistasEstado(QLabel* estado);
    void Agregar(QWidget* control, const QString& pista);
    // A hint worked out when the control takes the focus.
    void Agregar(QWidget* control, std::function<QString()> pista);
    // Buttons: each hint also as the button's tooltip (PistaBoton).
    void AgregarBotones(std::initializer_list<std::pair<QPushButton*, QString>> botones);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    QLabel* estado_;
    QHash<QObject*, std::function<QString()>> pistas_;
};

// A button's hint as its tooltip and, for a button with a picture only, its accessible name.
void PistaBoton(QPushButton* boton, const QString& pista);

// The status label of a window, sunken, named "Estado".
QLabel* CrearEstado(QWidget* ventana);
