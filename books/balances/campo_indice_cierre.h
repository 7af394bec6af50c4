#pragma once
// The closing index's controls of the restated reports: the month (cboMes), the year
// (medYear: up to four digits) and the index read for them (Label1_5). Leaving the year shows
// it with four digits and the month's index; F1, or Ctrl pressed and released alone, looks the
// years of Indices up for the month chosen. The window lays the controls out, gives medYear its
// hint (kPistaAnioIndice) and hands the year's keys and events over.

#include <QString>

class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

inline const QString kPistaAnioIndice =
    QStringLiteral("Ingresar el año del índice de cierre - [F1] Buscar");

class CampoIndiceCierre {
  public:
    // The controls, children of `ventana`.
    explicit CampoIndiceCierre(QWidget* ventana);

    // The twelve months, January chosen.
    void CargarMeses();
    // Four digits in the year and the month's index in Label1_5.
    void MostrarIndiceCierre();
    // The years of Indices with the month's column; the one chosen goes into the year.
    void BuscarAnio();
    // F1 in the year; true when the key was taken.
    bool Tecla(QWidget* origen, const QKeyEvent* k);
    // An event of the year field (leaving it, Ctrl alone); true when taken.
    bool Evento(QEvent* evento);

    QComboBox* cboMes = nullptr;
    QLineEdit* medYear = nullptr;
    QLabel* Label1_5 = nullptr;

  private:
    QWidget* ventana_;
    bool controlSolo_ = false;  // Ctrl is down in medYear and no other key came since
};
