#pragma once
// Typing of decimal numbers (rates, indices): digits and one decimal comma, "." taken as ",";
// Backspace always passes; any other character is refused.

#include <QChar>
#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;

// The character a key puts into a text (",", for "."), or nothing when refused. `texto` is what
// the character is added to. With `comaInicial` false a comma is refused in an empty text.
std::optional<QChar> CaracterDecimal(const QString& texto, QChar c, bool comaInicial);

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
