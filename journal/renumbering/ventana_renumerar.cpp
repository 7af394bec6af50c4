/*
 * Builds and drives the window common to both renumberings: three number fields, two buttons and a
 * status line. The constructor lays out these shared controls, the subclass adds its own, and
 * Terminar then applies colours, fonts, filters and the fixed size. Rango turns the fields into a
 * block, which Renumerar takes through limit check, free-number check, question and move, calling
 * back into the functions it is given for the check and the move. Keys go to the subclass's Tecla
 * before a control acts on them.
 */
#include "ventana_renumerar.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "campos_proceso.h"
#include "cursorespera.h"
#include "estado.h"
#include "fin_ejercicio.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

VentanaRenumerar::VentanaRenumerar(QWidget* padre, const QString& nombre,
                                   const std::array<QString, 3>& titulos)
    : QWidget(padre) {
    setObjectName(nombre);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* raiz = new QVBoxLayout(this);
    campos = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        med[i] = CampoTexto(QStringLiteral("med_%1").arg(i).toLatin1().constData(), 7, 1100, this);
        // Only zero to seven digits can be typed, so a typed number lies between 0 and 9999999,
        // with no sign or separator. An empty field is allowed too.
        med[i]->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,7}")), med[i]));
        campos->addWidget(EtiquetaCampo(titulos[i], this, med[i]), i + 1, 0);
        campos->addWidget(med[i], i + 1, 1, Qt::AlignLeft);
    }
    campos->setColumnStretch(2, 1);
    raiz->addLayout(campos);
    BotonesProceso botones = CrearBotonesProceso(this);
    Agrega = botones.Agrega;
    cmdBotones = botones.cmdBotones;
    raiz->addSpacing(Pixeles(200));
    raiz->addWidget(Agrega);
    Estado = LineaEstado(this);
    raiz->addWidget(Estado);
    // Aceptar is pure virtual in this class, so the constructor only connects it. The call is
    // resolved on the click, when the subclass exists.
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
}

// findChildren picks up only the controls that exist at this moment: one added after Terminar
// would not pass its keys and focus changes to eventFilter, and would not be counted in the fixed
// size.
void VentanaRenumerar::Terminar(const QString& titulo) {
    CursorEspera espera;
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarColorFondo(Agrega, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    ConfigurarBotones(this);
    setWindowTitle(CaptionVentana(titulo));
    FiltroCampos* filtro = FiltroCampos::Instalar(this);
    for (QLineEdit* m : med) filtro->Agregar(m, FiltroCampos::Trato::Mascara);
    // Installed last: the window sees its controls' keys and focus changes first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // Measured after the fonts are applied, and set before adjustSize so that the size frozen
    // below already has room for the caption.
    setMinimumWidth(Estado->fontMetrics().horizontalAdvance(windowTitle()) + Pixeles(1500));
    adjustSize();
    setFixedSize(size());
    Centrar(this);
}

long long VentanaRenumerar::Numero(int i) const {
    return static_cast<long long>(Val(med[i]->text()));
}

RangoRenumeracion VentanaRenumerar::Rango() const {
    // Filled by position: the fields must stay in the order desde, hasta, nuevo of
    // RangoRenumeracion.
    return {Numero(0), Numero(1), Numero(2)};
}

void VentanaRenumerar::FormatearCampo(int i) {
    // A blank field stays blank, so it can still be told from a typed 0, which becomes "0000000";
    // "123" becomes "0000123".
    if (med[i]->text().trimmed().isEmpty()) return;
    med[i]->setText(QString::number(Numero(i)).rightJustified(7, QLatin1Char('0')));
}

void VentanaRenumerar::Renumerar(
    const RangoRenumeracion& r, long long limite, const QString& excedido, const QString& control,
    const QString& pregunta, const QString& movimiento,
    const std::function<bool(const AvanceRenumeracion&)>& controlar,
    const std::function<ResultadoRenumeracion(const AvanceRenumeracion&)>& mover) {
    // Moving 100..150 to 9999960 ends at 10000010, past a limit of 9999999, and is refused before
    // the database is touched. An empty block has no last target, so it skips this test.
    if (!r.Vacio() && r.UltimoDestino() > limite) {
        MsgExclamacion(excedido);
        return;
    }
    // The prefix is captured by value because the returned function outlives this call. With 120
    // moving to 620 the line shows the prefix followed by "120 --> 620".
    auto avance = [this](const QString& prefijo) -> AvanceRenumeracion {
        return [this, prefijo](long long numero, long long destino) {
            MostrarEstado(Estado, prefijo + QString::number(numero) + QStringLiteral(" --> ") +
                                      QString::number(destino));
        };
    };
    bool libre = false;
    {
        CursorEspera espera;
        MostrarEstado(Estado, control + QString::number(r.desde) + QStringLiteral(" --> ") +
                                  QString::number(r.nuevo));
        // A false answer from ConReintento means the check was given up, so libre says nothing
        // about the range: the run ends without a message. The enclosing block ends the wait
        // cursor before any message or question appears.
        if (!ConReintento([&] { libre = controlar(avance(control)); })) {
            MostrarEstado(Estado, QString());
            return;
        }
    }
    if (!libre) {
        MsgExclamacion(kMsgRangoOcupado);
        MostrarEstado(Estado, QString());
        return;
    }
    if (!MsgPreguntaSi(pregunta)) return;
    // Keeps the buttons from being pressed during the move; they come back only after the closing
    // message.
    Agrega->setEnabled(false);
    ResultadoRenumeracion resultado;
    {
        CursorEspera espera;
        MostrarEstado(Estado, movimiento + QString::number(r.desde) + QStringLiteral(" --> ") +
                                  QString::number(r.nuevo));
        resultado = mover(avance(movimiento));
        MostrarEstado(Estado, QString());
    }
    // Ocupado is still possible after a successful check, since a target can be taken while the
    // question is open and the move checks again. Cancelado gets no message.
    if (resultado == ResultadoRenumeracion::Ocupado) MsgExclamacion(kMsgRangoOcupado);
    if (resultado == ResultadoRenumeracion::FueraDeRango) MsgExclamacion(excedido);
    if (resultado == ResultadoRenumeracion::Hecho) MsgInformacion(kMsgProcesoFinalizado);
    Agrega->setEnabled(true);
}

bool VentanaRenumerar::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // A child can be a window of its own, such as a drop-down list; its events are left alone.
    if (!w || w->window() != this) return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::KeyPress:
            if (Tecla(w, static_cast<QKeyEvent*>(evento))) return true;
            break;
        case QEvent::FocusIn:
            if (w == med[0] || w == med[1] || w == med[2])
                MostrarEstado(Estado, kPistaDesdeHasta);
            else if (w == cmdBotones[0])
                MostrarEstado(Estado, kTextoComenzarProceso);
            else if (w == cmdBotones[1])
                MostrarEstado(Estado, kPistaVolverMenu);
            break;
        case QEvent::FocusOut: {
            if (w != med[2]) break;
            // Switching windows or opening a popup or menu does not really leave the field, so the
            // rule about the new start is not applied then.
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason ||
                razon == Qt::MenuBarFocusReason || liberarFoco_ || !isVisible() || Numero(2) != 0)
                break;
            // The new start is needed: the focus goes back to it.
            QTimer::singleShot(0, med[2], [this] {
                // Runs after the focus change has finished, so the conditions are tested again:
                // the window may have been closed or liberarFoco_ set in the meantime.
                if (isVisible() && !liberarFoco_ && Numero(2) == 0) Enfocar(med[2]);
            });
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(objeto, evento);
}

void VentanaRenumerar::keyPressEvent(QKeyEvent* evento) {
    // Reached when the window itself has the focus or a control did not accept the key. In the
    // second case Tecla can see the same key again, now with the window as its origin.
    if (Tecla(this, evento)) return;
    QWidget::keyPressEvent(evento);
}
