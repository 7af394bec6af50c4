#pragma once
// The column kinds of the typed grids: a delegate per kind (how the cell shows, which editor
// and validator it gets, what a typed character does) and its validator.
//
//   DelegadoCelda    text and codes: any printable character up to the column's length
//   DelegadoCuenta   account numbers: no blanks, 8 characters unless told otherwise; a typed
//                    "." stays a point
//   DelegadoImporte  amounts: digits, one decimal comma ("." typed is ","), at most the
//                    column's decimals, a "-" typed puts a minus in front of the text (or, where
//                    the column allows it, starts the amount); shown in the standard number
//                    format and to the right. The free form (units and prices of the entry
//                    lines) takes any character and only turns "." into ","
//   DelegadoFecha    dates dd/mm/yyyy: digits and "/", ten characters
//
// Typing goes through the grid view (vista_grilla.h): the first character typed into a cell
// replaces its text, the following ones are appended, Backspace removes the last one. The view
// asks the column's delegate what a character leaves in the cell (Tecla); the delegate's
// validator has the last word, so a text the kind cannot hold is never typed.

#include <QChar>
#include <QString>
#include <QStyledItemDelegate>
#include <QValidator>
#include <optional>

// Decimal numbers typed in a field or a cell: digits and one decimal comma ("." taken as ","),
// the comma refused in an empty text unless `comaInicial`. The character the key puts, or
// nothing when refused. `texto` is what the character is added to.
std::optional<QChar> CaracterDecimal(const QString& texto, QChar c, bool comaInicial);

// ---- Validators

// Printable text up to `largo` characters (0: any length); `sinBlancos` refuses blanks.
class ValidadorTexto : public QValidator {
    Q_OBJECT
  public:
    ValidadorTexto(int largo, bool sinBlancos, QObject* padre = nullptr);
    State validate(QString& texto, int& posicion) const override;

  private:
    int largo_;
    bool sinBlancos_;
};

// An amount as typed: an optional leading "-", digits, then a decimal comma and at most
// `decimales` digits (-1: any number), `largo` characters at most. The free form takes any
// text up to `largo`.
class ValidadorImporte : public QValidator {
    Q_OBJECT
  public:
    ValidadorImporte(int largo, int decimales, bool libre, QObject* padre = nullptr);
    State validate(QString& texto, int& posicion) const override;

  private:
    int largo_;
    int decimales_;
    bool libre_;
};

// A date as typed: digits and "/" up to ten characters; acceptable when it reads as a date.
class ValidadorFecha : public QValidator {
    Q_OBJECT
  public:
    explicit ValidadorFecha(QObject* padre = nullptr);
    State validate(QString& texto, int& posicion) const override;
};

// ---- Delegates

class DelegadoCelda : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // `largo`: most characters the cell takes (0: no limit).
    explicit DelegadoCelda(int largo = 0, QObject* padre = nullptr);

    // The text a typed character leaves in the cell, or nothing to refuse it. `base` is what the
    // character is added to (empty for the first one: it replaces the cell), `actual` the
    // cell's text as it stands.
    virtual std::optional<QString> Tecla(const QString& base, const QString& actual, QChar c) const;
    // The kind's validator (owned by `padre`).
    virtual QValidator* CrearValidador(QObject* padre) const;
    // The text shown for a stored text. The grid view makes it its column's format in the
    // model (ModeloGrilla::FijarFormato), so the model's display text is already this text:
    // the delegate paints it as it comes.
    virtual QString Mostrar(const QString& valor) const { return valor; }
    virtual Qt::Alignment Alineacion() const;
    // True when the text would pass the kind's validator (an intermediate text passes).
    bool Admisible(const QString& texto) const;

    int Largo() const { return largo_; }
    // A typed "." becomes "," (the entry lines, outside the account column).
    bool puntoAComa = false;
    // Cells that take no typing show in the window colour, unless this column is a mark.
    bool grisSiBloqueada = true;
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter;

    QString displayText(const QVariant& valor, const QLocale& local) const override;
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& opcion,
                          const QModelIndex& indice) const override;
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* modelo,
                      const QModelIndex& indice) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem* opcion, const QModelIndex& indice) const override;
    // The grid view keeps the keyboard and decides when the typed text is stored: the editor's
    // own commit on losing the focus is not wanted.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    int largo_;
};

class DelegadoCuenta : public DelegadoCelda {
    Q_OBJECT
  public:
    explicit DelegadoCuenta(int largo = 8, QObject* padre = nullptr);
    QValidator* CrearValidador(QObject* padre) const override;
};

class DelegadoImporte : public DelegadoCelda {
    Q_OBJECT
  public:
    struct Opciones {
        int largo = 16;
        int decimales = 2;         // -1: any number of decimals
        bool signo = true;         // "-" puts a minus in front
        bool libre = false;        // any character (the entry lines' amounts, units and prices)
        bool real = false;         // shown as a REAL number (unit prices) rather than money
        bool comaInicial = false;  // a comma may be the first character
        bool menosInicial = false;  // a "-" typed first starts the amount
        bool formatear = true;     // shown in the standard number format (else as stored)
    };
    explicit DelegadoImporte(Opciones opciones, QObject* padre = nullptr);
    std::optional<QString> Tecla(const QString& base, const QString& actual,
                                 QChar c) const override;
    QValidator* CrearValidador(QObject* padre) const override;
    QString Mostrar(const QString& valor) const override;
    const Opciones& Opcion() const { return opciones_; }

  private:
    Opciones opciones_;
};

class DelegadoFecha : public DelegadoCelda {
    Q_OBJECT
  public:
    explicit DelegadoFecha(QObject* padre = nullptr);
    std::optional<QString> Tecla(const QString& base, const QString& actual,
                                 QChar c) const override;
    QValidator* CrearValidador(QObject* padre) const override;
};
