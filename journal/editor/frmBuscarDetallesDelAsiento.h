#pragma once
// "Detalles": the pick-list of the descriptions already used in the entry being edited (the
// header description and the remarks of the editor's lines in AsieTmp), each non-blank one
// once, sorted. Opened modally from the editor's remark field; the chosen description comes
// back in gParamIntercambio (empty when nothing was chosen).
//
// Controls: grdGrilla (one column "Detalle"). The window sees keys before the list: with an
// empty list any key closes it; Esc closes it; Enter takes the current row.

#include <memory>

#include "lista_detalles.h"

class BaseDatos;

inline const QString kTituloDetalles = QStringLiteral("Detalles");  // 3165

class frmBuscarDetallesDelAsiento : public VentanaListaDetalles {
    Q_OBJECT
  public:
    // Builds the scratch table DETALLES from `detalleCabecera` and AsieTmp on `db`
    // (gDbEjercicio when null). Failures while building it are ignored step by step.
    explicit frmBuscarDetallesDelAsiento(const QString& detalleCabecera, QWidget* padre = nullptr,
                                         std::shared_ptr<BaseDatos> db = {});
};
