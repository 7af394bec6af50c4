#pragma once
// "Aplicaciones de Comprobantes": the applications report's window on the report-window frame.
// A voucher type ("&T.Comp.:", F1 or Ctrl looks the types up) or one entry ("&Nº de Asiento:",
// F1 or Ctrl opens frmBuscarAsientos2) chooses the vouchers, the two excluding each other;
// "Ejercicio actual" chooses the current year's vouchers or the carried ones; optional entry
// dates (a blank bound is open); the accounts marked in the list (customers and suppliers),
// or all of them when none is marked.
//
// Controls (objectName): medFechaD, medFechaH, txtTComp, lblTComp, medNumero, chkActual, the
// account list (grdGrilla, lblContador), fraBusquedas with optBuscar_0 "Nº de Cuenta",
// optBuscar_1 "Descripcion de la Cuenta", txtBuscar and cmdBuscar; Agrega with cmdBotones_0
// and cmdBotones_1, cmdCancelPrn "CANCELAR", Estado.

#include "informe_aplicaciones.h"
#include "ventana_informe_ctacte.h"

class QCheckBox;

inline const QString kMsgTipoInexistenteAplicaciones =
    QStringLiteral("Tipo de comprobante inexistente");  // 3198
inline const QString kMsgAsientoInexistenteAplicaciones =
    QStringLiteral("Número de Asiento Inexistente");  // 3169

class frmInfMovPendApli : public VentanaInformeCtaCte {
    Q_OBJECT
  public:
    explicit frmInfMovPendApli(QWidget* padre = nullptr);
    ~frmInfMovPendApli() override;

    // Enter in the type field: an unknown type is refused (emptied, focus stays); a known one
    // shows its name and is written in capitals. False when refused, or when the type could
    // not be read (its retry prompt was cancelled: the field stays as it is).
    bool AceptarTipo();
    // Enter in the number field: seven digits; with "Ejercicio actual" a number other than 0
    // must be an entry of the year. False when refused.
    bool AceptarNumero();

    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    QLineEdit* txtTComp = nullptr;
    QLabel* lblTComp = nullptr;
    QLineEdit* medNumero = nullptr;
    QCheckBox* chkActual = nullptr;

  protected:
    bool Generar() override;
    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    // The name of a voucher type into `nombre` (nullopt when there is no such type); false when
    // its retry prompt was answered Cancel (nothing more is said).
    bool NombreTipo(const QString& codigo, std::optional<QString>& nombre);
    void BuscarTipo();
    void BuscarNumero();

    bool controlSolo_ = false;
};
