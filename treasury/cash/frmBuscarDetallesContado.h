#pragma once
// "Nombres": the counterparty names already typed in the lines of the cash voucher being
// edited (MovTmpContado), blank ones left out, once per line in line order, with their
// accounts. Opened modally from the name field of a line; Enter answers the current row's name
// in gParamIntercambio, Esc the empty text; Enter on an empty list leaves the slot as the
// caller set it.
//
// Controls: grdGrilla ("Cuenta", "Nombre").

#include <memory>

#include "lista_detalles.h"

class BaseDatos;

inline const QString kTituloNombresContado = QStringLiteral("Nombres");

class frmBuscarDetallesContado : public VentanaListaDetalles {
    Q_OBJECT
  public:
    // Reads the lines on `db` (gDbEjercicio when null); a failing read leaves the list empty.
    explicit frmBuscarDetallesContado(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
};
