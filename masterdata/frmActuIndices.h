#pragma once
// "Índices": the twelve monthly inflation indices of a year. The year box "medYear" takes a
// four-digit year (5 becomes 2005, 99 becomes 1999); the months are "txtMes_0" … "txtMes_11".
// Deleting acts at once, without a question.

#include "ventanaabm.h"

class QLineEdit;

class frmActuIndices : public VentanaABM {
    Q_OBJECT
  public:
    explicit frmActuIndices(QWidget* padre = nullptr);

    void SalirAnio();
    void Grabar();    // cmdConfirma
    void Eliminar();  // cmdBorra
    void Editar();    // cmdModifica

    QLineEdit* medYear;
    QLineEdit* txtMes[12];

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void Escape(QWidget* origen) override;
    void CampoDejado(QWidget* campo) override;

  private:
    void MesesEnCero();
    int IndiceMes(QWidget* w) const;

    int anio_ = 0;  // the year shown
};
