/*
 * Supplies the window shared by backup and restore: its layout, its keys and the frame around a
 * long run. A derived constructor adds its controls and ends with Terminar. The start button calls
 * the derived Comenzar, which calls Correr; that puts the window in its running state, executes
 * the work on a worker thread with the callbacks from Seguir, and restores the window before
 * reporting a failure. The second button, the close box and CorridaLarga ask for a stop through
 * Cancelar, while corriendo_ decides whether the window may close at once.
 */
#include "ventana_respaldo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "accesibilidad.h"
#include "basedatos.h"
#include "campos_proceso.h"
#include "compactacion.h"
#include "constantes.h"
#include "corrida_larga.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "reintento.h"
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

    // Created before its label, which needs Drive1; the layout below still places the label above
    // it.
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
    // Index 0 starts the run; index 1 leaves the window, or cancels while a run is on. A button
    // without a caption shows only its icon, so it takes its name from the hint: the backup window
    // passes an empty exit caption and gets "Salir" that way.
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(captions[i], this);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        cmdBotones[i]->setIcon(style()->standardIcon(iconos[i]));
        cmdBotones[i]->setAutoDefault(false);
        if (captions[i].isEmpty()) NombrarBotonIcono(cmdBotones[i], pistas[i]);
        botones->addWidget(cmdBotones[i]);
    }
    botones->addStretch();
    // A close requested during the run is carried out here, after Comenzar has returned and so
    // after its outcome messages. The flag is cleared first so that it cannot close the window
    // again after a later run.
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] {
        Comenzar();
        if (cerrarAlAcabar_) {
            cerrarAlAcabar_ = false;
            close();
        }
    });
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
    // Empty place between the year's name and the progress bar, filled by derived windows through
    // Cuerpo().
    cuerpo_ = new QVBoxLayout;
    raiz->addLayout(cuerpo_);
    raiz->addWidget(pb);
    raiz->addWidget(lblEstado);
    raiz->addLayout(botones);
}

VentanaRespaldo::~VentanaRespaldo() = default;

// Must be the last call of a derived constructor: a control added later would miss the key filter
// and would not count in the fixed size.
void VentanaRespaldo::Terminar() {
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    adjustSize();
    setFixedSize(size().expandedTo(sizeHint()));
    Centrar(this);
    Carpeta->Drive1->setFocus(Qt::OtherFocusReason);
}

// Saves the exit button's text, name and hint before turning it into the cancel button, so that
// Acabar can put them back. Each call needs its Acabar, or the window stays in the running state
// with the wait cursor on.
void VentanaRespaldo::Empezar(const QString& caption) {
    corriendo_ = true;
    lblEstado->clear();
    cmdBotones[0]->setEnabled(false);
    QPushButton* salir = cmdBotones[1];
    textoSalir_ = salir->text();
    nombreSalir_ = salir->accessibleName();
    pistaSalir_ = salir->toolTip();
    const QString cancelar = QStringLiteral("Cancelar");
    // An icon-only button stays without text; only its accessible name and hint change.
    if (!textoSalir_.isEmpty()) salir->setText(QStringLiteral("&Cancelar"));
    salir->setAccessibleName(cancelar);
    salir->setToolTip(cancelar);
    salir->setFocus(Qt::OtherFocusReason);
    // The notice goes through a QPointer, so one that arrives after the window is destroyed is
    // dropped.
    parada_ = std::make_unique<ParadaReemplazo>(
        salir, [ventana = QPointer<VentanaRespaldo>(this)](const QString& aviso) {
            if (ventana) ventana->lblEstado->setText(aviso);
        });
    corrida_ = std::make_unique<CorridaLarga>(this, [this] { Cancelar(); }, salir);
    setWindowTitle(caption);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Undoes Empezar. corrida_ goes before parada_ because its callback leads to Cancelar, which uses
// parada_.
void VentanaRespaldo::Acabar() {
    corrida_.reset();
    parada_.reset();
    QPushButton* salir = cmdBotones[1];
    salir->setText(textoSalir_);
    salir->setAccessibleName(nombreSalir_);
    salir->setToolTip(pistaSalir_);
    for (QPushButton* b : cmdBotones) b->setEnabled(true);
    setWindowTitle(caption_);
    // The retry prompt may have cleared the pointer already.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    corriendo_ = false;
}

// Runs the work between Empezar and Acabar and tells how it ended. Hecha means only that no
// exception came out: the work may still have failed or been stopped in its own result, which the
// caller must examine.
FinCorridaRespaldo VentanaRespaldo::Correr(const QString& caption,
                                           const std::function<void(const Seguimiento&)>& trabajo) {
    Empezar(caption);
    const Seguimiento seguimiento = Seguir();
    FinCorridaRespaldo fin = FinCorridaRespaldo::Hecha;
    std::optional<ErrorOperacion> falla;
    try {
        CorrerEnHilo(parada_->Detencion(), [&] { trabajo(seguimiento); });
    } catch (const CorridaDetenida&) {
        fin = FinCorridaRespaldo::Detenida;
    } catch (...) {
        // The year's connection whose retry prompt was cancelled, a damaged file ...
        fin = FinCorridaRespaldo::Fallida;
        // Taken inside the handler, while the exception is current, but shown after Acabar, when
        // the buttons, title and cursor are back to normal.
        falla = ErrorActual();
    }
    Acabar();
    if (falla) MostrarError(*falla);
    return fin;
}

void VentanaRespaldo::Cancelar() {
    // The run's stop, whoever asks it: past the point of no return it waits for the write.
    if (corriendo_ && parada_) parada_->Detencion().Pedir();
}

void VentanaRespaldo::MostrarCancelado() {
    lblEstado->setText(kTextoProcesoCancelado);
}

// Needs parada_, so it is called after Empezar. The stop callbacks hold a plain pointer to it and
// must not be used once Acabar has destroyed it.
Seguimiento VentanaRespaldo::Seguir() {
    Seguimiento s;
    ParadaReemplazo* parada = parada_.get();
    // Called on the worker, which must not touch widgets: the percentage is copied into a call for
    // the window, and that call checks that the window still exists.
    s.progreso = [ventana = QPointer<VentanaRespaldo>(this)](int porcentaje) {
        AvisarVentana([ventana, porcentaje] {
            if (ventana) ventana->pb->setValue(porcentaje);
        });
        // On the worker this only runs the tests' events hook, on the window's thread.
        AtenderEventos();
    };
    s.cancelado = [parada] { return parada->Detencion().Pedida(); };
    s.escritura = [parada](bool empieza) { parada->Escritura(empieza); };
    return s;
}

void VentanaRespaldo::closeEvent(QCloseEvent* e) {
    if (corriendo_) {
        // Closing stops the run; the window goes once the run has ended.
        Cancelar();
        // Read by the start button's handler once Comenzar returns; ignoring the event keeps the
        // window alive until then.
        cerrarAlAcabar_ = true;
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Sees the keys of the children before they do. A child shown in a top-level window of its own is
// left alone. Plain Escape closes an idle window and is swallowed during a run; with a modifier it
// passes through. Enter on Drive1 moves the focus to the start button instead of starting, so a
// second key press is needed to begin.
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
