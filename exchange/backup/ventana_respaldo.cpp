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
#include "basedatos.h"
#include "campos_proceso.h"
#include "constantes.h"
#include "corrida_larga.h"
#include "globales.h"
#include "rutinas.h"
#include "selector_carpeta.h"
#include "turno_trabajo.h"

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
    lblEstado = new QLabel(this);
    lblEstado->setObjectName(QStringLiteral("lblEstado"));
    lblEstado->setAccessibleName(QStringLiteral("Estado"));
    lblEstado->setAlignment(Qt::AlignCenter);
    lblEstado->setWordWrap(true);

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
        if (captions[i].isEmpty()) NombrarBotonIcono(cmdBotones[i], pistas[i]);
        botones->addWidget(cmdBotones[i]);
    }
    botones->addStretch();
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Comenzar(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, [this] {
        if (corriendo_)
            Cancelar();
        else
            close();
    });

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(lblTitulo);
    raiz->addWidget(lblCarpeta);
    raiz->addWidget(Carpeta);
    raiz->addWidget(lblNombre);
    cuerpo_ = new QVBoxLayout;
    raiz->addLayout(cuerpo_);
    raiz->addWidget(pb);
    raiz->addWidget(lblEstado);
    raiz->addLayout(botones);
}

VentanaRespaldo::~VentanaRespaldo() = default;

void VentanaRespaldo::Terminar() {
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    adjustSize();
    setFixedSize(size().expandedTo(sizeHint()));
    Centrar(this);
    Carpeta->Drive1->setFocus(Qt::OtherFocusReason);
}

void VentanaRespaldo::Empezar(const QString& caption) {
    corriendo_ = true;
    cancelar_ = false;
    lblEstado->clear();
    cmdBotones[0]->setEnabled(false);
    QPushButton* salir = cmdBotones[1];
    textoSalir_ = salir->text();
    nombreSalir_ = salir->accessibleName();
    pistaSalir_ = salir->toolTip();
    const QString cancelar = QStringLiteral("Cancelar");
    if (!textoSalir_.isEmpty()) salir->setText(QStringLiteral("&Cancelar"));
    salir->setAccessibleName(cancelar);
    salir->setToolTip(cancelar);
    salir->setFocus(Qt::OtherFocusReason);
    corrida_ = std::make_unique<CorridaLarga>(this, [this] { Cancelar(); });
    setWindowTitle(caption);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void VentanaRespaldo::Acabar() {
    escritura_.reset();
    // Keys pressed while a step held the events belong to the run: Esc then stops nothing and
    // does not close the window once the run is over.
    if (AbiertoEnConexiones().isEmpty()) AtenderEventos();
    corrida_.reset();
    QPushButton* salir = cmdBotones[1];
    salir->setText(textoSalir_);
    salir->setAccessibleName(nombreSalir_);
    salir->setToolTip(pistaSalir_);
    for (QPushButton* b : cmdBotones) b->setEnabled(true);
    setWindowTitle(caption_);
    QApplication::restoreOverrideCursor();
    corriendo_ = false;
}

void VentanaRespaldo::Cancelar() {
    if (corriendo_) cancelar_ = true;
}

void VentanaRespaldo::MostrarCancelado() {
    lblEstado->setText(kTextoProcesoCancelado);
}

Seguimiento VentanaRespaldo::Seguir() {
    Seguimiento s;
    s.progreso = [this](int porcentaje) {
        pb->setValue(porcentaje);
        // Nothing is held between the run's steps: the window answers input, paints and
        // answers the accessibility bus.
        AtenderEventos();
    };
    s.cancelado = [this] { return cancelar_; };
    s.escritura = [this](bool empieza) {
        if (!empieza) {
            escritura_.reset();
            return;
        }
        escritura_ = std::make_unique<PasoIninterrumpible>(
            cmdBotones[1], [this](const QString& aviso) { lblEstado->setText(aviso); });
    };
    return s;
}

void VentanaRespaldo::closeEvent(QCloseEvent* e) {
    if (corriendo_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

bool VentanaRespaldo::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (w && w->window() == this && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            if (!corriendo_) close();
            return true;
        }
        if (w == Carpeta->Drive1 && EsEnter(k->key())) {
            cmdBotones[0]->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
