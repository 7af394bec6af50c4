/*
 * Decides what typing leaves in a grid cell, how the cell is painted and how its editor behaves. A
 * typed character reaches Tecla, which builds the text that would result and passes it to
 * Admisible; that asks the column's own CrearValidador for a validator and refuses only what comes
 * back Invalid. The same factory supplies the editor's validator, so both follow one rule. The
 * editor mainly displays: its key events are sent on to the grid view, and its text enters the
 * model through setModelData.
 */
#include "delegados_grilla.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>

#include "formato.h"

std::optional<QChar> CaracterDecimal(const QString& texto, QChar c, bool comaInicial) {
    // Converted before the comma test, so a point obeys the comma's limits: "12" takes it as ",",
    // while "1,5" refuses it as a second comma.
    if (c == u'.') c = u',';
    if (c == u',') {
        if (texto.contains(u',') || (!comaInicial && texto.isEmpty())) return std::nullopt;
        return c;
    }
    if (c >= u'0' && c <= u'9') return c;
    return std::nullopt;
}

// ---- Validators

ValidadorTexto::ValidadorTexto(int largo, bool sinBlancos, QObject* padre)
    : QValidator(padre), largo_(largo), sinBlancos_(sinBlancos) {}

QValidator::State ValidadorTexto::validate(QString& texto, int&) const {
    if (largo_ > 0 && texto.size() > largo_) return Invalid;
    // Tabs and line breaks count as non-printable and are refused even where blanks are allowed.
    for (QChar c : texto)
        if (!c.isPrint() || (sinBlancos_ && c.isSpace())) return Invalid;
    return Acceptable;
}

ValidadorImporte::ValidadorImporte(int largo, int decimales, bool libre, QObject* padre)
    : QValidator(padre), largo_(largo), decimales_(decimales), libre_(libre) {}

QValidator::State ValidadorImporte::validate(QString& texto, int&) const {
    // Checked ahead of the free form, so that form is bounded too; the minus and the comma count
    // towards the length.
    if (largo_ > 0 && texto.size() > largo_) return Invalid;
    if (libre_) return Acceptable;
    qsizetype i = 0;
    if (i < texto.size() && texto[i] == u'-') ++i;
    qsizetype enteros = 0;
    while (i < texto.size() && texto[i].isDigit()) ++i, ++enteros;
    // Empty text and a lone "-" are Intermediate, not Invalid; otherwise a minus could never be
    // typed ahead of its digits.
    if (i == texto.size()) return enteros > 0 ? Acceptable : Intermediate;
    if (texto[i] != u',') return Invalid;
    ++i;
    qsizetype decimales = 0;
    while (i < texto.size() && texto[i].isDigit()) ++i, ++decimales;
    if (i != texto.size()) return Invalid;
    // With two decimals allowed, "12,34" passes and "12,345" is Invalid; "12," passes as well, so
    // the comma can be typed before its decimals.
    if (decimales_ >= 0 && decimales > decimales_) return Invalid;
    return Acceptable;
}

ValidadorFecha::ValidadorFecha(QObject* padre) : QValidator(padre) {}

QValidator::State ValidadorFecha::validate(QString& texto, int&) const {
    if (texto.size() > 10) return Invalid;
    for (QChar c : texto)
        if (!c.isDigit() && c != u'/') return Invalid;
    // An unfinished date such as "31/1" must not be Invalid, or no date could be typed character
    // by character.
    return EsFecha(texto) ? Acceptable : Intermediate;
}

// ---- DelegadoCelda

DelegadoCelda::DelegadoCelda(int largo, QObject* padre)
    : QStyledItemDelegate(padre), largo_(largo) {}

std::optional<QString> DelegadoCelda::Tecla(const QString& base, const QString&, QChar c) const {
    if (puntoAComa && c == u'.') c = u',';
    const QString texto = base + c;
    if (!Admisible(texto)) return std::nullopt;
    return texto;
}

QValidator* DelegadoCelda::CrearValidador(QObject* padre) const {
    return new ValidadorTexto(largo_, false, padre);
}

Qt::Alignment DelegadoCelda::Alineacion() const {
    return alineacion;
}

bool DelegadoCelda::Admisible(const QString& texto) const {
    // Built anew for each call through the virtual factory, so a derived column gets its own rule;
    // it has no parent and must be deleted here.
    QValidator* v = CrearValidador(nullptr);
    // validate takes a modifiable reference, so it works on a copy and the caller's text stays as
    // it was.
    QString t = texto;
    int posicion = static_cast<int>(t.size());
    const bool admisible = v->validate(t, posicion) != QValidator::Invalid;
    delete v;
    return admisible;
}

// The model's display text is the column's format of the stored text (Mostrar): painted as
// it is, so that what is painted is what a screen reader reads and what is copied.
QString DelegadoCelda::displayText(const QVariant& valor, const QLocale&) const {
    return valor.toString();
}

QWidget* DelegadoCelda::createEditor(QWidget* padre, const QStyleOptionViewItem&,
                                     const QModelIndex&) const {
    // The view keeps the keyboard: the editor shows what is being typed.
    auto* editor = new QLineEdit(padre);
    editor->setFrame(false);
    editor->setFocusPolicy(Qt::NoFocus);
    editor->setAlignment(Alineacion());
    // The editor owns its validator, which is destroyed with it.
    editor->setValidator(CrearValidador(editor));
    // A maximum length of 0 would let the editor hold nothing, whereas here 0 means no limit.
    if (largo_ > 0) editor->setMaxLength(largo_);
    editor->setAccessibleName(QStringLiteral("Celda en edición"));
    // Focus given to the editor goes to the grid.
    if (auto* vista = qobject_cast<QAbstractItemView*>(padre ? padre->parentWidget() : nullptr))
        editor->setFocusProxy(vista);
    return editor;
}

void DelegadoCelda::setEditorData(QWidget* editor, const QModelIndex& indice) const {
    // The edit role, not the display role, so the editor receives the stored text rather than its
    // formatted form.
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(indice.data(Qt::EditRole).toString());
}

void DelegadoCelda::setModelData(QWidget* editor, QAbstractItemModel* modelo,
                                 const QModelIndex& indice) const {
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        modelo->setData(indice, e->text(), Qt::EditRole);
}

void DelegadoCelda::initStyleOption(QStyleOptionViewItem* opcion, const QModelIndex& indice) const {
    QStyledItemDelegate::initStyleOption(opcion, indice);
    // Set after the base call, which may fill in the model's own alignment and would overwrite
    // this one.
    opcion->displayAlignment = Alineacion();
    // What cannot be typed shows in the window colour.
    if (grisSiBloqueada && !(indice.flags() & Qt::ItemIsEditable)) {
        const QWidget* vista = opcion->widget;
        opcion->backgroundBrush = vista ? vista->palette().window() : QPalette().window();
    }
}

bool DelegadoCelda::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
        // Returning false here skips the base filter, which would otherwise commit and close the
        // editor on these events.
        case QEvent::FocusOut:
        case QEvent::Hide:
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Keys the editor gets anyway go to the grid.
            if (auto* editor = qobject_cast<QWidget*>(objeto))
                if (auto* vista = qobject_cast<QAbstractItemView*>(
                        editor->parentWidget() ? editor->parentWidget()->parentWidget()
                                               : nullptr)) {
                    // Delivered at once to the view, two levels up (editor, viewport, view);
                    // returning true then keeps the editor from handling the same key a second
                    // time.
                    QCoreApplication::sendEvent(vista, evento);
                    return true;
                }
            return false;
        default:
            return QStyledItemDelegate::eventFilter(objeto, evento);
    }
}

// ---- DelegadoCuenta

DelegadoCuenta::DelegadoCuenta(int largo, QObject* padre) : DelegadoCelda(largo, padre) {}

QValidator* DelegadoCuenta::CrearValidador(QObject* padre) const {
    return new ValidadorTexto(largo_, false, padre);
}

// ---- DelegadoImporte

DelegadoImporte::DelegadoImporte(Opciones opciones, QObject* padre)
    : DelegadoCelda(opciones.largo, padre), opciones_(opciones) {
    alineacion = Qt::AlignRight | Qt::AlignVCenter;
    puntoAComa = true;
}

std::optional<QString> DelegadoImporte::Tecla(const QString& base, const QString& actual,
                                              QChar c) const {
    // In the free form "-" is an ordinary character, added at the end; the base version still
    // turns "." into "," because the constructor sets puntoAComa.
    if (opciones_.libre) return DelegadoCelda::Tecla(base, actual, c);
    QString texto;
    // Tested before the general minus rule: where the column allows it, a first "-" replaces the
    // cell's text instead of negating it.
    if (c == u'-' && opciones_.menosInicial && base.isEmpty()) {
        texto = QStringLiteral("-");
    } else if (c == u'-') {
        if (!opciones_.signo) return std::nullopt;
        // A minus goes in front of the amount there is, once; the key itself is not typed.
        const QString cifra = base.isEmpty() ? actual : base;
        if (cifra.isEmpty() || cifra.contains(u'-')) return std::nullopt;
        texto = u'-' + cifra;
    } else {
        const auto admitido = CaracterDecimal(base, c, opciones_.comaInicial);
        if (!admitido) return std::nullopt;
        // A lone "-" is not empty for CaracterDecimal, so a comma after it is accepted even
        // without comaInicial, and "-," becomes "-0,".
        texto = base + *admitido;
        // A comma that starts the number stands after a 0.
        if (texto == QStringLiteral(",") || texto == QStringLiteral("-,"))
            texto.insert(texto.size() - 1, u'0');
    }
    // Checked on the finished text, so an added minus or 0 that exceeds the length, or a digit
    // beyond the allowed decimals, refuses the key.
    if (!Admisible(texto)) return std::nullopt;
    return texto;
}

QValidator* DelegadoImporte::CrearValidador(QObject* padre) const {
    return new ValidadorImporte(opciones_.largo, opciones_.decimales, opciones_.libre, padre);
}

// Amounts that read as numbers show in the standard number format.
QString DelegadoImporte::Mostrar(const QString& valor) const {
    if (!opciones_.formatear) return valor;
    const QString t = valor.trimmed();
    if (opciones_.real) {
        if (const auto v = LeerNumero(t)) return Formato(*v, QStringLiteral("Standard"));
    } else if (const auto v = LeerImporte(t)) {
        return Formato(*v, QStringLiteral("Standard"));
    }
    // Text that does not read as a number is shown exactly as stored, with the blanks that were
    // trimmed only for reading.
    return valor;
}

// ---- DelegadoFecha

DelegadoFecha::DelegadoFecha(QObject* padre) : DelegadoCelda(10, padre) {}

std::optional<QString> DelegadoFecha::Tecla(const QString& base, const QString&, QChar c) const {
    // No point conversion here: a "." reaches the validator as it is and is refused, as is an
    // eleventh character.
    const QString texto = base + c;
    if (!Admisible(texto)) return std::nullopt;
    return texto;
}

QValidator* DelegadoFecha::CrearValidador(QObject* padre) const {
    return new ValidadorFecha(padre);
}
