#pragma once
// What the two renumbering windows share: the three number fields med_0 (first number), med_1
// (last number) and med_2 (new start) with their focus colours, the hint "Ingresar desde /
// hasta", the frame "Agrega" with "Aceptar" and "Salir", the status line, and the rule that the
// focus does not leave the new-start field while it reads 0. Each window adds its keys and its
// "Aceptar".

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "renumeracion.h"

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class VentanaRenumerar : public QWidget {
    Q_OBJECT
  public:
    // The numbers of the three fields (a field's numeric value; empty reads 0).
    RangoRenumeracion Rango() const;
    // "Aceptar".
    virtual void Aceptar() = 0;

    std::array<QLineEdit*, 3> med{};
    QFrame* Agrega = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};
    QLabel* Estado = nullptr;

  protected:
    // `titulos` are the three fields' captions.
    VentanaRenumerar(QWidget* padre, const QString& nombre, const std::array<QString, 3>& titulos);
    // Finishes the window once the subclass has added its controls above the fields (row 0 of
    // `campos` is free; the fields take rows 1 to 3): colours, fonts, captions, filters, size.
    void Terminar(const QString& titulo);
    // A field's number.
    long long Numero(int i) const;
    // Writes the field's number with seven digits ("" stays "").
    void FormatearCampo(int i);
    // The run of "Aceptar" once its inputs are checked: a block whose targets would pass
    // `limite` is refused with `excedido`; the free-number check (`control`, the number, " --> "
    // and its target in the status line for each number checked; a target in use gives text
    // 3208), the question, then the move with the frame disabled (`movimiento`, the number,
    // " --> " and its target for each number moved) and "Proceso finalizado".
    void Renumerar(const RangoRenumeracion& r, long long limite, const QString& excedido,
                   const QString& control, const QString& pregunta, const QString& movimiento,
                   const std::function<bool(const AvanceRenumeracion&)>& controlar,
                   const std::function<ResultadoRenumeracion(const AvanceRenumeracion&)>& mover);
    // Keys seen before the controls; true when handled.
    virtual bool Tecla(QWidget* origen, QKeyEvent* k) = 0;
    // While true the new-start field may be left with 0 (the window moves the focus itself).
    bool liberarFoco_ = false;

    QGridLayout* campos = nullptr;

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
};
