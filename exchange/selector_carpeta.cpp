/*
 * Holds one folder path as editable text, shown with native separators and handed out trimmed,
 * with forward slashes. The constructor fills it from the remembered setting or the default;
 * afterwards typing, FijarCarpeta and the dialog change the text alone. Nothing is stored until
 * the owner calls Recordar, so an abandoned choice leaves the setting untouched.
 */
#include "selector_carpeta.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "configuracion.h"

SelectorCarpeta::SelectorCarpeta(const QString& ajuste, const QString& defecto, QWidget* padre)
    : QWidget(padre), ajuste_(ajuste) {
    Drive1 = new QLineEdit(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setMaxLength(255);
    Drive1->setMinimumWidth(Drive1->fontMetrics().horizontalAdvance(QString(40, u'n')));
    cmdExaminar = new QPushButton(QStringLiteral("..."), this);
    cmdExaminar->setObjectName(QStringLiteral("cmdExaminar"));
    cmdExaminar->setToolTip(QStringLiteral("Elegir la carpeta"));
    cmdExaminar->setAccessibleName(QStringLiteral("Elegir la carpeta"));
    cmdExaminar->setAutoDefault(false);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(Drive1, 1);
    fila->addWidget(cmdExaminar);
    // Focus given to the composite widget lands in the text field.
    setFocusProxy(Drive1);

    elegirCarpeta = [this](const QString& actual) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Carpeta"), actual);
    };
    connect(cmdExaminar, &QPushButton::clicked, this, &SelectorCarpeta::Examinar);

    const QString guardada = ajuste_.isEmpty() ? QString() : LeerValor(ajuste_);
    // An empty setting and kValorFaltante both count as nothing remembered.
    FijarCarpeta(guardada.isEmpty() || guardada == kValorFaltante ? defecto : guardada);
}

QString SelectorCarpeta::Carpeta() const {
    return QDir::fromNativeSeparators(Drive1->text().trimmed());
}

void SelectorCarpeta::FijarCarpeta(const QString& carpeta) {
    Drive1->setText(QDir::toNativeSeparators(carpeta));
}

void SelectorCarpeta::Recordar() const {
    // A blank field is not stored, so the last folder remembered survives.
    if (!ajuste_.isEmpty() && !Carpeta().isEmpty()) GrabarValor(ajuste_, Carpeta());
}

void SelectorCarpeta::Examinar() {
    if (!elegirCarpeta) return;
    const QString elegida = elegirCarpeta(Carpeta());
    if (!elegida.isEmpty()) FijarCarpeta(elegida);
    Drive1->setFocus(Qt::OtherFocusReason);
}
