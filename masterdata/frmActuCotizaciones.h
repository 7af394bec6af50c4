#pragma once
// "Carga de cotizaciones": the rates grid "grdGrilla" edits Cotizaciones in place, one row per
// date, column 0 the date and one column per currency headed by its name. A row is written
// when the user leaves it; a bad date or rate, or a date that already has a row, is reported
// and the row keeps what the user typed (the cursor stays on it). F5 deletes the current row,
// F6 adds one dated today (written when left), F1 shows the keys, Esc closes.

#include <QDialog>
#include <QString>
#include <array>

#include "modelo_grilla.h"

class QPushButton;
class VistaGrilla;

// A row of the grid as typed: its Cotizaciones row (0: not written yet), the date and the five
// rates.
struct FilaTasas {
    long long id = 0;
    QString fecha;
    std::array<QString, 5> tasas;
};

class frmActuCotizaciones : public QDialog {
    Q_OBJECT
  public:
    explicit frmActuCotizaciones(QWidget* padre = nullptr);

    // Writes the pending row, if any. False (message shown, row kept) when it cannot be
    // written.
    bool GrabarPendiente();
    void BorrarFila();   // F5
    void AgregarFila();  // F6
    int FilaPendiente() const { return pendiente_; }

    VistaGrilla* grdGrilla;
    QPushButton* cmdBotones_1;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    bool Tecla(int tecla);
    void Cargar();

    ModeloTabla<FilaTasas>* tasas_;
    int pendiente_ = -1;  // row typed into and not written yet
    bool volviendo_ = false;
    bool activada_ = false;
};
