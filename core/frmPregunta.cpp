/*
 * Puts a question with two answers and returns the choice as a number. Preguntar writes the
 * question, captions and preselection into the global slots, and the constructor copies and clears
 * them, so they must be filled before the dialog is built. A click or Enter goes through
 * Responder, which leaves "1" or "2" for Preguntar to read after exec.
 */
#include "frmPregunta.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "constantes.h"
#include "globales.h"
#include "rutinas.h"

frmPregunta::frmPregunta(QWidget* padre) : DialogoIntercambio(padre) {
    const QString pregunta = gParamIntercambio;
    const QString titulo = gParamIntercambio2;
    // Entry 0 is a filler so that the indexes match cmdOpcion and the answers 1 and 2.
    const QString textos[3] = {
        {},
        gParamIntercambioExtra[1].isEmpty() ? QStringLiteral("&Sí") : gParamIntercambioExtra[1],
        gParamIntercambioExtra[2].isEmpty() ? QStringLiteral("&No") : gParamIntercambioExtra[2]};
    // Only "2", with or without surrounding spaces, preselects the second button; other text
    // leaves the first.
    const bool segunda = gParamIntercambioExtra[3].trimmed() == QLatin1String("2");
    LimpiarIntercambio();

    setObjectName(QStringLiteral("frmPregunta"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(titulo.isEmpty() ? kTituloPrograma : titulo);

    Label1 = new QLabel(pregunta, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (int i = 1; i <= 2; ++i) {
        cmdOpcion[i] = new QPushButton(textos[i], this);
        cmdOpcion[i]->setObjectName(QStringLiteral("cmdOpcion_%1").arg(i));
        cmdOpcion[i]->setAutoDefault(false);
        // The number is captured by value, so each button keeps its own after the loop ends.
        connect(cmdOpcion[i], &QPushButton::clicked, this, [this, i] { Responder(i); });
        botones->addWidget(cmdOpcion[i]);
    }
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addLayout(botones);
    l->setSizeConstraint(QLayout::SetFixedSize);
    Label1->setMinimumWidth(300);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    // The initial focus is also the default answer, because Enter replies with the focused button.
    cmdOpcion[segunda ? 2 : 1]->setFocus(Qt::OtherFocusReason);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// The slots carry text, so the number travels as a string.
void frmPregunta::Responder(int opcion) {
    Entregar(QString::number(opcion));
}

bool frmPregunta::Tecla(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Cancelar();
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter answers with the button that has the focus (the preselected one at first).
        QWidget* foco = focusWidget();
        // Focus anywhere but on the second button, or nowhere, counts as answer 1.
        Responder(foco == cmdOpcion[2] ? 2 : 1);
        return true;
    }
    return false;
}

// All the slots the dialog reads are written on each call, so nothing left from an earlier dialog
// slips in.
int Preguntar(const QString& pregunta, const QString& opcion1, const QString& opcion2,
              const QString& titulo, bool segundaPorDefecto, QWidget* padre) {
    gParamIntercambio = pregunta;
    gParamIntercambio2 = titulo;
    gParamIntercambioExtra[1] = opcion1;
    gParamIntercambioExtra[2] = opcion2;
    gParamIntercambioExtra[3] = segundaPorDefecto ? QStringLiteral("2") : QString();
    frmPregunta d(padre);
    d.exec();
    const QString r = gParamIntercambio;
    // Text other than "1" or "2", such as the empty slot after Esc, gives 0.
    return r == QLatin1String("1") ? 1 : r == QLatin1String("2") ? 2 : 0;
}
