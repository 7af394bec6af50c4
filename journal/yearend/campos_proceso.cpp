/*
 * Builds the controls that the windows put together and gives each its object name and, where
 * needed, its accessible name and size. Widgets are made under the parent passed in, so Qt's
 * ownership deletes them and callers hold plain pointers. Widths arrive in twips and go through
 * Pixeles; the helpers at the end act on windows and controls that already exist.
 */
#include "campos_proceso.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "accesibilidad.h"
#include "disposicion.h"
#include "frmAAAPrincipal.h"

QLabel* EtiquetaCampo(const QString& texto, QWidget* padre, QWidget* campo) {
    auto* l = new QLabel(texto, padre);
    if (campo) {
        l->setBuddy(campo);
        // A name the field already has is kept. Otherwise "&Cuenta:" gives "Cuenta": the mnemonic
        // mark is removed, then one final colon, then outer spaces.
        if (campo->accessibleName().isEmpty()) {
            QString nombre = texto;
            nombre.remove(QLatin1Char('&'));
            if (nombre.endsWith(QLatin1Char(':'))) nombre.chop(1);
            campo->setAccessibleName(nombre.trimmed());
        }
    }
    return l;
}

QLineEdit* CampoTexto(const char* nombre, int largo, int ancho, QWidget* padre) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setMaxLength(largo);
    e->setFixedWidth(Pixeles(ancho));
    return e;
}

QLabel* PanelValor(const char* nombre, const QString& accesible, int ancho, QWidget* padre) {
    QLabel* l = CrearPanel(padre, QString::fromLatin1(nombre), accesible);
    l->setMinimumWidth(Pixeles(ancho));
    return l;
}

QLabel* LineaEstado(QWidget* padre) {
    QLabel* l = CrearPanel(padre, QStringLiteral("Estado"), QStringLiteral("Estado"));
    l->setMinimumHeight(l->fontMetrics().height() + 6);
    return l;
}

BotonesProceso CrearBotonesProceso(QWidget* padre) {
    BotonesProceso b;
    b.Agrega = new QFrame(padre);
    b.Agrega->setObjectName(QStringLiteral("Agrega"));
    auto* fila = new QHBoxLayout(b.Agrega);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addStretch();
    for (int i = 0; i < 2; ++i) {
        b.cmdBotones[i] = new QPushButton(b.Agrega);
        b.cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        // In a dialog an auto-default button would answer an Enter pressed in another field.
        b.cmdBotones[i]->setAutoDefault(false);
        b.cmdBotones[i]->setMinimumWidth(Pixeles(1200));
        fila->addWidget(b.cmdBotones[i]);
    }
    return b;
}

void Enfocar(QWidget* control) {
    // isVisibleTo asks whether the control would show once its window does, so this also works
    // before the window is shown, when isVisible is still false.
    if (control && control->isEnabled() && control->isVisibleTo(control->window()))
        control->setFocus(Qt::OtherFocusReason);
}

bool CerrarConEscape(QWidget* ventana, const QKeyEvent* evento) {
    if (evento->key() != Qt::Key_Escape) return false;
    ventana->close();
    return true;
}

void Centrar(QWidget* ventana) {
    CentrarVentana(ventana);
}
