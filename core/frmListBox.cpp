/*
 * Shows lines of text in a modal list that the user can only read and close. MostrarLista builds
 * the dialog on the stack, labels and fills it, and blocks in exec until it closes, ignoring the
 * result.
 */
#include "frmListBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "accesibilidad.h"
#include "constantes.h"
#include "globales.h"
#include "rutinas.h"

frmListBox::frmListBox(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmListBox"));
    // No control box: the button is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral(" "));
    setAccessibleName(kTituloPrograma);  // the caption is left blank

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    Label1->setBuddy(List1);
    cmdBotones_1 = new QPushButton(this);
    cmdBotones_1->setObjectName(QStringLiteral("cmdBotones_1"));
    ConfigurarBotones(this);
    connect(cmdBotones_1, &QPushButton::clicked, this, &QDialog::accept);

    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(cmdBotones_1);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addWidget(List1);
    l->addLayout(abajo);
    // Only a starting size: unlike a layout with SetFixedSize, this one lets the list grow with
    // the window.
    resize(320, 300);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
}

// Sets both texts together; calling setText on Label1 directly would leave the list with a stale
// accessible name.
void frmListBox::FijarEtiqueta(const QString& etiqueta) {
    Label1->setText(etiqueta);
    List1->setAccessibleName(SinMnemonicos(etiqueta));
}

// Each string becomes one row, and an empty list still opens the window.
void MostrarLista(const QString& etiqueta, const QStringList& lineas, QWidget* padre) {
    frmListBox d(padre);
    d.FijarEtiqueta(etiqueta);
    d.List1->addItems(lineas);
    d.exec();
}
