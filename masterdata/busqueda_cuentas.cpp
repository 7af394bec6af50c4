/*
 * Builds a small search frame and runs the search in the account list beside it. A click on the
 * button calls Buscar, which reads the checked option and the text, asks the list for the row,
 * settles the current row and the focus, and then emits Buscado. The key filter on the text moves
 * the focus to the button without starting a search.
 */
#include "busqueda_cuentas.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "grilla_marcas.h"
#include "rutinas.h"

// The list is kept as a bare pointer and used without a null test, so it must exist for as long as
// searches can be made.
BusquedaCuentas::BusquedaCuentas(const QString& titulo, const QString& porNumero,
                                 const QString& porNombre, GrillaMarcas* grilla, QWidget* padre)
    : QGroupBox(titulo, padre), grilla_(grilla) {
    setObjectName(QStringLiteral("fraBusquedas"));
    optBuscar[0] = new QRadioButton(porNumero, this);
    optBuscar[1] = new QRadioButton(porNombre, this);
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setAccessibleName(QStringLiteral("Texto a buscar"));
    cmdBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    // Keeps Enter pressed in another control of a dialog from clicking this button.
    cmdBuscar->setAutoDefault(false);
    auto* lb = new QVBoxLayout(this);
    for (int i = 0; i < 2; ++i) {
        optBuscar[i]->setObjectName(QStringLiteral("optBuscar_%1").arg(i));
        lb->addWidget(optBuscar[i]);
    }
    lb->addWidget(txtBuscar);
    lb->addWidget(cmdBuscar);
    lb->addStretch();
    optBuscar[0]->setChecked(true);
    txtBuscar->installEventFilter(this);
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { Buscar(); });
}

int BusquedaCuentas::Buscar() {
    const bool porNumero = optBuscar[0]->isChecked();
    const int fila =
        grilla_->Buscar(porNumero ? QStringLiteral("Numero") : QStringLiteral("Nombre"),
                        txtBuscar->text().trimmed(), porNumero);
    // A failed search moves to the first row only on request and only if there is one; otherwise
    // the current row stays.
    if (fila < 0 && primeraSiNoHay && grilla_->CantidadFilas() > 0)
        grilla_->grdGrilla->setCurrentCell(0, 1);
    if (focoALista) grilla_->grdGrilla->setFocus(Qt::OtherFocusReason);
    // Emitted last, so receivers find the current row and the focus already settled.
    emit Buscado(fila);
    return fila;
}

bool BusquedaCuentas::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtBuscar && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // The keypad flag is masked out so that the keypad's Enter counts too; Shift+Enter and the
        // like go on to the base class.
        if (EsEnter(k->key()) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            cmdBuscar->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QGroupBox::eventFilter(objeto, evento);
}
