#pragma once
// Typing of the rates and amounts of the withholding windows: digits and one decimal comma ("."
// is typed as ","), a given number of characters at the most, and, where allowed, a leading
// minus sign typed into an empty field. Backspace and keys without a character always pass.

#include <QChar>
#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;

struct ReglaCifras {
    int largo = 13;             // characters the text may hold
    bool comaInicial = true;    // a comma may be the first character
    bool menosInicial = false;  // a minus sign may be typed into an empty text
};

// The character a key puts into `texto` (what the character is added to), or nothing when it
// is refused.
std::optional<QChar> CaracterCifra(const QString& texto, QChar c, const ReglaCifras& regla);

// Key filter of a line edit applying CaracterCifra; owned by the field. The field's own
// maximum length is left free, so a formatted value longer than what may be typed still fits.
class FiltroCifras : public QObject {
  public:
    static FiltroCifras* Instalar(QLineEdit* campo, const ReglaCifras& regla);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    FiltroCifras(QLineEdit* campo, const ReglaCifras& regla);
    ReglaCifras regla_;
};
