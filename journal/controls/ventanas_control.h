#pragma once
// The control report windows (ventana_control.h), one class per form:
//   frmInfControlAsientosIVA     the VAT codes of the entries of a range (ContIVA.Rpt)
//   frmInfControlAsientosIB      their gross-income signs (ContIngB.Rpt)
//   frmInfControlBalanceo        their balance (ContBala.Rpt)
//   frmInfControlAsientosCuenta  the party account of current-account entries (ContCuen.Rpt)
//   frmInfControlComp            treasury vouchers and their entries (ContComp.Rpt)
//   frmInfControlAsientos        automatic entries and their vouchers (ContAsi.Rpt)
//   frmInfMovRegis               registered treasury movements (MovRegis.Rpt)
// Each reads `db` (gDbEjercicio when null).

#include "ventana_control.h"

class frmInfControlAsientosIVA : public VentanaControl {
    Q_OBJECT
  public:
    explicit frmInfControlAsientosIVA(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

  protected:
    ResultadoControl Correr(const PedidoControl& pedido, const SondeoControl& sondeo) override;
};

class frmInfControlAsientosIB : public VentanaControl {
    Q_OBJECT
  public:
    explicit frmInfControlAsientosIB(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

  protected:
    ResultadoControl Correr(const PedidoControl& pedido, const SondeoControl& sondeo) override;
};

class frmInfControlBalanceo : public VentanaControl {
    Q_OBJECT
  public:
    explicit frmInfControlBalanceo(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

  protected:
    ResultadoControl Correr(const PedidoControl& pedido, const SondeoControl& sondeo) override;
};

class frmInfControlAsientosCuenta : public VentanaControl {
    Q_OBJECT
  public:
    explicit frmInfControlAsientosCuenta(QWidget* padre = nullptr,
                                         std::shared_ptr<BaseDatos> db = {});

  protected:
    ResultadoControl Correr(const PedidoControl& pedido, const SondeoControl& sondeo) override;
};

class frmInfControlComp : public VentanaControl {
    Q_OBJECT
  public:
    explicit frmInfControlComp(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

  protected:
    ResultadoControl Correr(const PedidoControl& pedido, const SondeoControl& sondeo) override;
};

class frmInfControlAsientos : public VentanaControl {
    Q_OBJECT
  public:
    explicit frmInfControlAsientos(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

  protected:
    ResultadoControl Correr(const PedidoControl& pedido, const SondeoControl& sondeo) override;
};

class frmInfMovRegis : public VentanaControl {
    Q_OBJECT
  public:
    explicit frmInfMovRegis(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

  protected:
    ResultadoControl Correr(const PedidoControl& pedido, const SondeoControl& sondeo) override;
};
