#pragma once
// The date and account range that opens the filter of several report windows.

#include <QString>
#include <Qt>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The range's controls, as the window created them.
struct CamposRangoFechasCuentas {
    QLineEdit* fechaD;
    QLineEdit* fechaH;
    QLineEdit* cuentaD;
    QLabel* nombreD;  // the panel with the name of the account
    QLineEdit* cuentaH;
    QLabel* nombreH;
};

// Makes the label of a field (the window's CrearEtiqueta).
using EtiquetaDeCampo = std::function<QLabel*(const QString& texto, QWidget* campo)>;

// Rows 0 to 3 of `rejilla`: "&Desde Fecha:", "&Hasta Fecha:", "Desde &Cuenta:" and
// "Hasta C&uenta:", each label in column 0 and its field in column 1 (placed by `alineacion`),
// the account names in column 2, which takes the spare width.
void DisponerRangoFechasCuentas(QGridLayout* rejilla, const CamposRangoFechasCuentas& campos,
                                const EtiquetaDeCampo& etiqueta, Qt::Alignment alineacion = {});
