#pragma once
// The base of the grids typed into from the keyboard (entry lines, applications, receipt
// rows): no cell editor (the grid types into its cells itself), one cell selected, rows 285
// twips high, Tab not moving between cells.
//
// Keys: Ctrl pressed and released with no other key between calls ControlSolo(); any other
// key goes to TeclaGrilla(); what that leaves moves the cursor when it is an arrow, Home,
// End, Page Up or Page Down (and Tab or Shift+Tab where the grid lets them through) and is
// ignored otherwise.

#include <QTableWidget>

class GrillaTeclado : public QTableWidget {
    Q_OBJECT
  public:
    GrillaTeclado(int columnas, bool pasaTab, QWidget* padre);

  protected:
    // A key other than Ctrl alone; true when the grid took it.
    virtual bool TeclaGrilla(QKeyEvent* k) = 0;
    // Ctrl pressed and released alone.
    virtual void ControlSolo() = 0;

    void keyPressEvent(QKeyEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;

    bool controlSolo_ = false;  // Ctrl is down and no other key came since

  private:
    bool pasaTab_;
};
