#pragma once
// "Cuentas I.V.A. Compras": the accounts of the purchase VAT set-up (DatosIvaCompras), their
// rates (TasasIva) and whether the perception is added to the invoice total or subtracted
// from it (drop-down "cboPerComprasSumaResta": "Suma" stores "S", "Resta" "R"; no choice
// stores an empty text). See VentanaCuentasIva for the other controls and keys; in the
// perception and third-party withholding fields only the account rule moves the focus, and in
// the latter only F1 opens the lookup.

#include "ventana_cuentas_iva.h"

class QComboBox;

inline const QString kTituloCuentasIvaCompras = QStringLiteral("Cuentas I.V.A. Compras");

class frmActuIvaCompras : public VentanaCuentasIva {
    Q_OBJECT
  public:
    explicit frmActuIvaCompras(QWidget* padre = nullptr);

    QComboBox* cboPerComprasSumaResta = nullptr;

  protected:
    // "Suma" for "S"; "Resta" for Null or anything else.
    void MostrarSumaResta(const QVariant& valor) override;
    // The first letter of the choice; empty when nothing is chosen.
    QString SumaResta() const override;
};
