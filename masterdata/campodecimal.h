#pragma once
// Typing of decimal numbers (rates, indices): digits and one decimal comma, "." taken as ",";
// Backspace always passes; any other character is refused.

#include <QChar>
#include <QObject>
#include <QString>
#include <optional>

#include "delegados_grilla.h"

class QLineEdit;

// The rule of each character: CaracterDecimal (delegados_grilla.h), shared with the amount
// cells of the grids.

// Key filter of a line edit applying CaracterDecimal; owned by the field.
class FiltroDecimal : public QObject {
  public:
    static FiltroDecimal* Instalar(QLineEdit* campo, bool comaInicial);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    FiltroDecimal(QLineEdit* campo, bool comaInicial);
    bool comaInicial_;
};
