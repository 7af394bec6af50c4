#pragma once
// "Asiento de apertura": builds the open year's opening entry from closing entry 9999999 of the
// previous year (apertura.h). The user picks the previous year in the tree of companies and
// years (or browses for its year file, whose whole path goes into the field); "Aceptar" checks
// the path (a file that exists and is not the open year's own file), opens it read-only, lists
// on a report the closing-entry accounts that the open year's chart lacks and, when none is
// missing, checks the parameters and the opening entry's number, asks, and writes the entry.
// Esc or "Salir" close the window.
//
// Controls: Tree (keys in Qt::UserRole as the repair window's tree), Frame1_0 "Carpeta del
// ejercicio Seleccionado" with txtRuta and cmdExaminar "...", cmdBotones_0 "Aceptar",
// cmdBotones_1 "Salir".

#include <QDate>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class BaseDatos;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct AsientoCierreAnterior;

class frmActuAsiAper : public QWidget {
    Q_OBJECT
  public:
    // Writes into `db` (gDbEjercicio when null).
    explicit frmActuAsiAper(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    void CargarArbolEjercicios();
    // A click on a node, or Enter in the tree: a company clears the path, a year fills it.
    void ElegirNodo(QTreeWidgetItem* nodo);
    void Examinar();
    // "Aceptar": the path checks, ControlarCuentasApertura and GenerarAsientoApertura.
    void Aceptar();

    // Browsing for a file; tests replace it. An empty answer means cancelled.
    std::function<QString()> elegirArchivo;
    std::function<QDate()> hoy;

    QTreeWidget* Tree = nullptr;
    QGroupBox* Frame1_0 = nullptr;
    QLineEdit* txtRuta = nullptr;
    QPushButton* cmdExaminar = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    void ConstruirControles();
    // True when every account of the closing lines exists in the open year's chart; otherwise
    // the missing ones are listed on a report (false).
    bool ControlarCuentasApertura(const AsientoCierreAnterior& cierre);
    void GenerarAsientoApertura(const AsientoCierreAnterior& cierre);

    std::shared_ptr<BaseDatos> db_;
};
