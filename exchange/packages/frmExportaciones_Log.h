#pragma once
// "Log de Exportaciones": the rows of EXPORTACIONES present when the window opened, one per
// package written: "Proceso", "Desde Fecha", "Hasta Fecha" and "Observaciones" (the entry range
// is not shown). Opened modeless from the menu; Esc closes it.
//
// Controls: DBGrid1 (the list, filling the window).

#include <QWidget>
#include <memory>

class BaseDatos;
class QTableWidget;

class frmExportaciones_Log : public QWidget {
    Q_OBJECT
  public:
    // Reads `db` (gDbEjercicio when null).
    explicit frmExportaciones_Log(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // Reads the log again (under the retry rule).
    void Cargar();

    QTableWidget* DBGrid1 = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    std::shared_ptr<BaseDatos> db_;
};
