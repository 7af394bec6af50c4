#pragma once
// "Definir rangos de numeración": the workstation's fourteen numbering ranges, shown and kept
// with eight digits. Boxes: objectName "txtFields_0" … "txtFields_13" in the order of the
// range settings (kRangosRegistro); status label "Estado".

#include "ventanaagrega.h"

class QLabel;
class QLineEdit;

class frmActuDefinirRangos : public VentanaAgrega {
    Q_OBJECT
  public:
    explicit frmActuDefinirRangos(QWidget* padre = nullptr);

    // Reads the fourteen settings (a missing one is created with its default) into the boxes.
    bool LeerRangos();
    // Writes the boxes to their settings and closes; stays open when the user cancels.
    void Grabar();

    QLineEdit* txtFields[14];
    QLabel* Estado;

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void FocoEntra(QWidget* control) override;
    void FocoSale(QWidget* control) override;
};

// A range value as the window shows and stores it: its leading number with eight digits.
QString TextoRango(const QString& texto);
