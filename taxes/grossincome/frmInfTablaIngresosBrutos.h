#pragma once
// Gross-income rates listing: every product of every jurisdiction with its name and rate, for
// all jurisdictions or a range of codes, written into the work table Informe and printed
// through the template TabIngBr.Rpt on the report control's preview.

#include "ventanateclas.h"

class QLabel;
class QLineEdit;
class QPushButton;

inline const QString kTituloTablaIB = QStringLiteral("Tabla de Ingresos Brutos");  // 3094
inline const QString kPlantillaTablaIB = QStringLiteral("TabIngBr.Rpt");

class frmInfTablaIngresosBrutos : public VentanaTeclas {
    Q_OBJECT
  public:
    explicit frmInfTablaIngresosBrutos(QWidget* padre = nullptr);

    // cmdBotones(0): fills Informe and prints it. False when no rate lies in the range (after
    // its message), or a step was cancelled at the retry prompt.
    bool Listar();

    QLineEdit* medCodigoD;
    QLineEdit* medCodigoH;
    QPushButton* cmdBotones[2];
    QLabel* Estado;

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
};
