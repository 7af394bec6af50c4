#pragma once
// The four journal windows (ventana_diario.h): the general journal "Libro Diario", the
// summarised journal "Diario Resumido", the bound journal "Diario Copiativo" (dates preset to
// the fiscal year; needs the opening entry ASIAPER of the parameters) and the summarised bound
// journal.

#include "ventana_diario.h"

class frmInfDiario : public VentanaDiario {
    Q_OBJECT
  public:
    explicit frmInfDiario(QWidget* padre = nullptr);
};

class frmInfDiarioResumen : public VentanaDiario {
    Q_OBJECT
  public:
    explicit frmInfDiarioResumen(QWidget* padre = nullptr);
};

class frmInfDiarioCopiativo : public VentanaDiario {
    Q_OBJECT
  public:
    explicit frmInfDiarioCopiativo(QWidget* padre = nullptr);
};

class frmInfDiarioResumenCopiativo : public VentanaDiario {
    Q_OBJECT
  public:
    explicit frmInfDiarioResumenCopiativo(QWidget* padre = nullptr);
};
