#pragma once
// The company picker: the valid companies of Sociedad.txt in file order. Out: the company name
// in gParamIntercambio and its check value (as text) in gParamIntercambio2; both empty when
// the user leaves with "Salir" or nothing is chosen.
//
// Controls: grdGrilla (one column "NOMBRE DE LA EMPRESA"), cmdBotones_0 "Aceptar",
// cmdBotones_1 "Salir".

#include <QDialog>
#include <vector>

#include "sociedades.h"

class QTableWidget;

inline const QString kTituloBuscarSociedades = QStringLiteral("Buscar sociedades");

class frmBuscarSociedades : public QDialog {
    Q_OBJECT
  public:
    explicit frmBuscarSociedades(QWidget* padre = nullptr);

    // Reads the list of gRutaServidor into the grid.
    void CargarSociedades();
    // Returns the current row (nothing when there is none) and closes.
    void Aceptar();
    void Salir();

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    QTableWidget* grilla_ = nullptr;
    std::vector<Sociedad> sociedades_;
};
