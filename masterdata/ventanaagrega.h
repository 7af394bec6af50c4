#pragma once
// Shape of the small settings windows (currencies, counters, ranges, automatic vouchers): the
// fields above one frame "Agrega" with the buttons cmdConfirma (write), cmdModiCuenta (modify)
// and cmdSalir (exit), pictures only. The window sees key presses before its controls and is
// told once when it is first activated (where it shows the stored values).

#include "ventanateclas.h"

class QFrame;
class QLabel;
class QPushButton;

class VentanaAgrega : public VentanaTeclas {
    Q_OBJECT
  public:
    QFrame* Agrega = nullptr;
    QPushButton* cmdConfirma = nullptr;
    QPushButton* cmdModiCuenta = nullptr;
    QPushButton* cmdSalir = nullptr;

  protected:
    // `titulo` gives the caption "<titulo> - <company>  [<year>]".
    VentanaAgrega(const QString& titulo, QWidget* padre);
    // The frame with the three buttons, to be placed by the window.
    QFrame* CrearAgrega();
    // After every control exists: colours, fonts, pictures, field look (FiltroCampos; the
    // given fields take the masked look) and the window's key filter.
    void PrepararControles(const QList<QWidget*>& mascaras = {});

    virtual void PrimeraActivacion() {}
    // A control took or lost the focus.
    virtual void FocoEntra(QWidget* control) { Q_UNUSED(control); }
    virtual void FocoSale(QWidget* control) { Q_UNUSED(control); }

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool Cerrando() const { return cerrando_; }

  private:
    bool activada_ = false;
    bool cerrando_ = false;
};

bool EsTeclaEnter(int tecla);
