#pragma once
// "Renumerar asientos": moves the entries numbered from med_0 to med_1 so that they begin at
// med_2, keeping their gaps and order (renumeracion.h). F1 or Ctrl alone in the first two
// fields opens the entry lookup; Enter writes a field's number with seven digits and moves on
// (from the new start to "Aceptar"); Esc in a field closes the window and elsewhere goes back
// to the first field.
//
// Controls: med_0, med_1, med_2, the frame Agrega with cmdBotones_0 "Aceptar" and
// cmdBotones_1 "Salir", Estado.

#include <memory>

#include "ventana_renumerar.h"

class BaseDatos;

class frmRenumerarAsientos : public VentanaRenumerar {
    Q_OBJECT
  public:
    // Works on `db` (gDbEjercicio when null).
    explicit frmRenumerarAsientos(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // The free-number check, the question and the move, with their messages.
    void Aceptar() override;

  protected:
    bool Tecla(QWidget* origen, QKeyEvent* k) override;

  private:
    std::shared_ptr<BaseDatos> db_;
};
