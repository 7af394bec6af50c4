#pragma once
// "Imputaciones Financieras": the allocation of one cash voucher line to result centres and
// financial accounts, edited in the shared allocation grid over the line's rows of
// FinTmpContado. Opened modally by the cash voucher window with the line's entry in
// gParamIntercambio, its ITEM in gParamIntercambioExtra[1] and its total in
// gParamIntercambioExtra[2]. Esc, F2 or "Salir" close it, unless the allocated total exceeds
// the line's total.
//
// Controls: grdGrilla2, lblImporte (the line's total), lblTotal (allocated), cmdBotones_1
// "Salir", Estado.

#include <QDialog>
#include <memory>

#include "importe.h"

class BaseDatos;
class GrillaFinanzas;
class QLabel;
class QPushButton;

inline const QString kTituloFinanzasContado = QStringLiteral("Imputaciones Financieras");

class frmActuContado_Finan : public QDialog {
    Q_OBJECT
  public:
    explicit frmActuContado_Finan(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    GrillaFinanzas* grdGrilla2 = nullptr;
    QLabel* lblImporte = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* cmdSalir = nullptr;
    QLabel* Estado = nullptr;

    long long asiento = -1;
    long long item = -1;
    Importe totalLinea;

    // Closes unless over-allocated (then the message, and it stays). True when closed.
    bool Salir();

  protected:
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;
};
