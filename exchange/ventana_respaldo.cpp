/*
 * Builds the window that backup and restore share: title, folder field, year name, progress bar
 * and two buttons, with cuerpo_ left free for further controls. Terminar has to run after those
 * controls exist, since it filters and sizes what it finds at that moment. A run is bracketed by
 * Empezar and Acabar, which share corriendo_; while it is set, closing and Escape have no effect.
 * Progreso supplies the callback that moves the bar meanwhile.
 */
#include "ventana_respaldo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "accesibilidad.h"
#include "campos_proceso.h"
#include "constantes.h"
#include "globales.h"
#include "rutinas.h"
#include "selector_carpeta.h"

QProgressBar* CrearBarraProgreso(QWidget* padre) {
    auto* pb = new QProgressBar(padre);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setAccessibleName(QStringLiteral("Progreso"));
    pb->setRange(0, 100);
    pb->setValue(0);
    return pb;
}

VentanaRespaldo::VentanaRespaldo(const Textos& textos, QWidget* padre)
    : QWidget(padre), caption_(textos.caption) {
    setObjectName(QString::fromLatin1(textos.nombre));
    // Qt::Window makes it a top-level window even when it has a parent.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(caption_);
    setWindowIcon(style()->standardIcon(textos.icono));

    lblTitulo = new QLabel(textos.titulo, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    lblTitulo->setFont(f);

    Carpeta = new SelectorCarpeta(kAjusteCarpetaBackup,
                                  QDir(gRutaServidor).filePath(kCarpetaBackup), this);
    lblCarpeta = EtiquetaCampo(textos.etiquetaCarpeta, this, Carpeta->Drive1);
    lblCarpeta->setObjectName(QStringLiteral("lblCarpeta"));

    lblNombre = new QLabel(gNombreEjercicio, this);
    lblNombre->setObjectName(QStringLiteral("lblNombre"));
    lblNombre->setAccessibleName(QStringLiteral("Ejercicio"));
    lblNombre->setAlignment(Qt::AlignCenter);
    lblNombre->setFrameShape(QFrame::Panel);
    lblNombre->setFrameShadow(QFrame::Sunken);

    pb = CrearBarraProgreso(this);

    auto* botones = new QHBoxLayout;
    const QString captions[2] = {textos.comenzar, textos.salir};
    const QString pistas[2] = {textos.pistaComenzar, QStringLiteral("Salir")};
    const QStyle::StandardPixmap iconos[2] = {textos.icono, QStyle::SP_DialogCloseButton};
    botones->addStretch();
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(captions[i], this);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        cmdBotones[i]->setIcon(style()->standardIcon(iconos[i]));
        cmdBotones[i]->setAutoDefault(false);
        // A button without a caption shows just its icon, so its hint goes along to name it.
        if (captions[i].isEmpty()) NombrarBotonIcono(cmdBotones[i], pistas[i]);
        botones->addWidget(cmdBotones[i]);
    }
    botones->addStretch();
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Comenzar(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(lblTitulo);
    raiz->addWidget(lblCarpeta);
    raiz->addWidget(Carpeta);
    raiz->addWidget(lblNombre);
    // Empty here; whatever is added later appears between the year name and the progress bar.
    cuerpo_ = new QVBoxLayout;
    raiz->addLayout(cuerpo_);
    raiz->addWidget(pb);
    raiz->addLayout(botones);
}

void VentanaRespaldo::Terminar() {
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    // Children created after this call get no filter and so miss the Escape handling.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    adjustSize();
    // Takes the larger value of each dimension: 400x200 with a hint of 380x220 gives 400x220.
    setFixedSize(size().expandedTo(sizeHint()));
    Centrar(this);
    Carpeta->Drive1->setFocus(Qt::OtherFocusReason);
}

// Needs exactly one Acabar on each way out of the run: override cursors stack, and corriendo_
// would keep the window from closing.
void VentanaRespaldo::Empezar(const QString& caption) {
    corriendo_ = true;
    for (QPushButton* b : cmdBotones) b->setEnabled(false);
    setWindowTitle(caption);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void VentanaRespaldo::Acabar() {
    for (QPushButton* b : cmdBotones) b->setEnabled(true);
    setWindowTitle(caption_);
    QApplication::restoreOverrideCursor();
    corriendo_ = false;
}

// The function returned captures this window, so it must not be called after the window is gone.
ProgresoZip VentanaRespaldo::Progreso() {
    return [this](int porcentaje) {
        pb->setValue(porcentaje);
        // The bar is painted; the user's input waits for the end of the run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void VentanaRespaldo::closeEvent(QCloseEvent* e) {
    // The title bar's close button still works during a run, so disabling the buttons is not
    // enough.
    if (corriendo_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

bool VentanaRespaldo::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // Children that belong to another window, such as a dialog, keep their own keys.
    if (w && w->window() == this && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            // Escape is swallowed during a run too, without closing.
            if (!corriendo_) close();
            return true;
        }
        // Enter moves on to the start button without pressing it.
        if (w == Carpeta->Drive1 && EsEnter(k->key())) {
            cmdBotones[0]->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
