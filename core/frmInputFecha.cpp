/*
 * Asks for a date in a modal dialog that takes its input and returns its result through the global
 * gParamIntercambio slots. PedirFecha fills the slots before it builds the dialog, because the
 * constructor reads and empties them. Aceptar hands over a date only if it parses and, when asked,
 * passes the fiscal year check. PedirFecha then parses the slot's text back into a QDate.
 */
#include "frmInputFecha.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "constantes.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "rutinas.h"

frmInputFecha::frmInputFecha(QWidget* padre) : DialogoIntercambio(padre) {
    // Copied before LimpiarIntercambio below, which wipes these slots.
    const QString prompt = gParamIntercambio;
    const QString titulo = gParamIntercambio2;
    const QDate inicial = LeerFecha(gParamIntercambioExtra[1]);
    soloEjercicio_ = gParamIntercambioExtra[2].trimmed().compare(QLatin1String("Ejercicio"),
                                                                 Qt::CaseInsensitive) == 0;
    LimpiarIntercambio();

    setObjectName(QStringLiteral("frmInputFecha"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(titulo.isEmpty() ? kTituloPrograma : titulo);

    Label1 = new QLabel(prompt, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    mskFecha = new QLineEdit(this);
    mskFecha->setObjectName(QStringLiteral("mskFecha"));
    // Each 9 takes a digit and the space after the semicolon is the blank, so an untouched field
    // holds just the two slashes among spaces.
    mskFecha->setInputMask(QStringLiteral("99/99/9999; "));
    if (inicial.isValid()) mskFecha->setText(FormatoFecha(inicial));
    Label1->setBuddy(mskFecha);
    // With a blank prompt the buddy label gives the field no name for screen readers.
    if (prompt.trimmed().isEmpty()) mskFecha->setAccessibleName(QStringLiteral("Fecha"));

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(this);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        // Push buttons in a QDialog are auto-default unless told otherwise; here Tecla decides
        // what Enter does.
        cmdBotones[i]->setAutoDefault(false);
        botones->addWidget(cmdBotones[i]);
    }
    ConfigurarBotones(this);
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &frmInputFecha::Cancelar);

    auto* l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addWidget(mskFecha);
    l->addLayout(botones);
    l->setSizeConstraint(QLayout::SetFixedSize);
    Label1->setMinimumWidth(260);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    mskFecha->setFocus(Qt::OtherFocusReason);
    // Coloured by hand, since the filter that colours the field on FocusIn is not installed yet.
    ColorCampoConFoco(mskFecha);
    // Must follow the creation of the children: a widget added later would not be filtered.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool frmInputFecha::Aceptar() {
    QString texto = mskFecha->displayText();
    const QDate fecha = LeerFecha(texto);
    if (!fecha.isValid()) {
        MsgExclamacion(QStringLiteral("La fecha es incorrecta"));
        mskFecha->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // No message is shown here because the shared check reports its own refusal.
    if (soloEjercicio_ && !ValidarFechaEjercicio(texto)) {
        mskFecha->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Delivers the parsed date formatted anew, not the text as typed.
    Entregar(FormatoFecha(fecha));
    return true;
}

// Returns true for a key it has dealt with, even when Aceptar refuses the date and the dialog
// stays open. Enter accepts from anywhere except the second button, where it cancels.
bool frmInputFecha::Tecla(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Cancelar();
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (focusWidget() == cmdBotones[1])
            Cancelar();
        else
            Aceptar();
        return true;
    }
    return false;
}

bool frmInputFecha::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
        case QEvent::FocusIn:
            if (objeto == mskFecha) ColorCampoConFoco(mskFecha);
            break;
        case QEvent::FocusOut:
            if (objeto == mskFecha) ColorCampoSinFoco(mskFecha);
            break;
        default:
            break;
    }
    return DialogoIntercambio::eventFilter(objeto, evento);
}

QDate PedirFecha(const QString& prompt, const QString& titulo, const QDate& inicial,
                 bool soloEjercicio, QWidget* padre) {
    gParamIntercambio = prompt;
    gParamIntercambio2 = titulo;
    gParamIntercambioExtra[1] = inicial.isValid() ? FormatoFecha(inicial) : QString();
    gParamIntercambioExtra[2] = soloEjercicio ? QStringLiteral("Ejercicio") : QString();
    frmInputFecha d(padre);
    d.exec();
    // A cancelled dialog leaves the slot empty, which parses to a null date.
    return LeerFecha(gParamIntercambio);
}
