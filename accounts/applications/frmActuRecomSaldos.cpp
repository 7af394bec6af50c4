/*
 * Runs the balance recomposition behind a question, asked when the window gains the activation or
 * its button is pressed. Both ways lead through Preguntar to Recomponer, which makes two passes,
 * current-year vouchers first and carried ones second. preguntando_ marks a question or run under
 * way; volviendo_ remembers that the activation was lost meanwhile, so that coming back from a
 * message box does not ask again.
 */
#include "frmActuRecomSaldos.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cursorespera.h"
#include "disposicion.h"
#include "globales.h"
#include "mensajes.h"
#include "recomposicion.h"
#include "reintento.h"
#include "rutinas.h"

frmActuRecomSaldos::frmActuRecomSaldos(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QWidget(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmActuRecomSaldos"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(CaptionVentana(kTituloRecomSaldos));

    auto* texto = new QLabel(
        QStringLiteral("Recalcula los importes aplicados de los comprobantes del ejercicio y de "
                       "los saldos transportados a partir de sus aplicaciones."),
        this);
    texto->setObjectName(QStringLiteral("lblExplicacion"));
    texto->setWordWrap(true);
    cmdBotones[0] = new QPushButton(this);
    cmdBotones[0]->setObjectName(QStringLiteral("cmdBotones_0"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(texto);
    raiz->addWidget(cmdBotones[0], 0, Qt::AlignHCenter);

    AplicarColorFondo(this, gColorFondoFormularios);
    ConfigurarBotones(this);
    AplicarFuenteFormulario(this);
    connect(cmdBotones[0], &QPushButton::clicked, this, &frmActuRecomSaldos::Preguntar);
    // The window sees the keys of its button first.
    cmdBotones[0]->installEventFilter(this);

    // A word-wrapped label has no natural width, so 48 average characters set it. Measured after
    // the form font is applied, since the window is then frozen at the resulting size.
    texto->setMinimumWidth(texto->fontMetrics().averageCharWidth() * 48);
    adjustSize();
    setFixedSize(size());
    CentrarVentana(this);
}

void frmActuRecomSaldos::Preguntar() {
    if (preguntando_) return;
    preguntando_ = true;
    if (MsgPreguntaSi(kMsgIniciaRecomposicion)) Recomponer();
    preguntando_ = false;
}

bool frmActuRecomSaldos::Recomponer() {
    if (!db_) return false;
    // Preguntar calls this with the flag already true, other callers may not; restoring the
    // earlier value suits both.
    const bool antes = preguntando_;
    preguntando_ = true;
    bool terminado = false;
    {
        CursorEspera espera;
        bool hay = true;
        // A cancelled retry or a pass that returns false leaves terminado false and the window
        // open; the carried pass starts only after the current-year pass returns true.
        if (ConReintento([&] { hay = HayComprobantes(*db_); })) {
            if (!hay) {
                espera.Restaurar();
                MsgInformacion(kMsgSinComprobantes);
                terminado = true;
            } else if (RecomponerSaldosPagados(*db_, kTodosLosAsientos, std::nullopt) &&
                       RecomponerSaldosPagados(*db_, kTodosLosAsientos, kTodosLosEjercicios)) {
                espera.Restaurar();
                MsgInformacion(kMsgRecomposicionFinalizada);
                terminado = true;
            }
        }
    }
    preguntando_ = antes;
    if (terminado) close();
    return terminado;
}

bool frmActuRecomSaldos::event(QEvent* evento) {
    switch (evento->type()) {
        case QEvent::WindowActivate:
            // Tested before preguntando_, which may already be false again when the activation
            // returns. An unset property gives an invalid QVariant, which differs from false, so
            // only an explicit false suppresses the question.
            if (volviendo_) {
                volviendo_ = false;
            } else if (!preguntando_ && property("corridaAlActivarse") != QVariant(false)) {
                // Asked once the activation is over, not inside it.
                QTimer::singleShot(0, this, [this] {
                    // The window may have closed or lost the activation before the timer fires;
                    // then nothing is asked.
                    if (isVisible() && isActiveWindow()) Preguntar();
                });
            }
            break;
        case QEvent::WindowDeactivate:
            if (preguntando_) volviendo_ = true;
            break;
        default:
            break;
    }
    return QWidget::event(evento);
}

bool frmActuRecomSaldos::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void frmActuRecomSaldos::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(evento);
}
