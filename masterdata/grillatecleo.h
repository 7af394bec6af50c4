#pragma once
// Typing into the current cell of a table widget without an editor, as the data grids of the
// maintenance windows do: the first character after a cell became current replaces its text,
// the following ones are appended, Backspace removes the last character. Each character is
// offered to the window first, which may refuse it or put another one.

#include <QChar>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QTableWidget;

class TecleoGrilla : public QObject {
    Q_OBJECT
  public:
    // `texto` is the text the character is added to (empty when it replaces the cell).
    using Admitir =
        std::function<std::optional<QChar>(int fila, int columna, const QString& texto, QChar c)>;
    // Owned by the grid.
    static TecleoGrilla* Instalar(QTableWidget* grilla, Admitir admitir);
    // The next character typed replaces the cell again (after the window set its text).
    void Reiniciar() { tecleando_ = false; }

  signals:
    void Editada(int fila, int columna);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    TecleoGrilla(QTableWidget* grilla, Admitir admitir);
    QTableWidget* grilla_;
    Admitir admitir_;
    bool tecleando_ = false;
};
