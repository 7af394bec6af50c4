#pragma once
// "Asiento de cierre": asks for the voucher type under which closing entry 9999999 of the open
// year is recorded and rebuilds it (cierre.h). The type field takes F1 (the voucher-type
// lookup) and Insert (the voucher-type window, modal); leaving it checks the code. "Aceptar"
// generates the entry and closes the window when it was generated; Esc or "Salir" close it.
//
// Controls: Label1_1, txtTComp, lblTComp, cmdBotones_0 "Aceptar", cmdBotones_1 "Salir",
// Estado.

#include <QDate>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class BaseDatos;
class QLabel;
class QLineEdit;
class QPushButton;

class frmActuAsientoCierre : public QWidget {
    Q_OBJECT
  public:
    // Works on `db` (gDbEjercicio when null).
    explicit frmActuAsientoCierre(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // "Aceptar". True when the entry was generated.
    bool Aceptar();
    // Leaving the type field: an empty field clears the name; a known code is upper-cased and
    // its name shown; an unknown one gives "Tipo de comprobante inexistente", is emptied and
    // keeps the focus (false).
    bool SalirTipo();

    std::function<QDate()> hoy;

    QLabel* Label1_1 = nullptr;
    QLineEdit* txtTComp = nullptr;
    QLabel* lblTComp = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};
    QLabel* Estado = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    void ConstruirControles();
    void AbrirTiposDeComprobante();

    std::shared_ptr<BaseDatos> db_;
    bool busqueda_ = false;  // the lookup is open: leaving the field checks nothing
    bool saliendo_ = false;  // the check on leaving is showing its message
};
