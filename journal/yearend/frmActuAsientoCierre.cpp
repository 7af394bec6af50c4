/*
 * Window that takes a voucher type and hands it to GenerarAsientoCierre, which does the closing
 * entry itself. The controls' key and focus events pass through eventFilter before the controls
 * see them, and that is where leaving the type field leads to SalirTipo, the code check. Two
 * flags, busqueda_ and saliendo_, are shared by the lookups, the check and the filter: while
 * either is set, losing the focus starts no check. Aceptar passes the text on without calling
 * SalirTipo and closes the window on success.
 */
#include "frmActuAsientoCierre.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "campos_proceso.h"
#include "cierre.h"
#include "cursorespera.h"
#include "estado.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"
#include "tipocomp.h"
#include "ventanas.h"

// The order matters: fonts and button setup change the size hints, so adjustSize comes after them,
// and setFixedSize then freezes the size it gave. hoy gets its default here and is called at each
// "Aceptar", so a replacement set later takes effect.
frmActuAsientoCierre::frmActuAsientoCierre(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QWidget(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmActuAsientoCierre"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    hoy = [] { return QDate::currentDate(); };
    CursorEspera espera;
    ConstruirControles();
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    ConfigurarBotones(this);
    setWindowTitle(CaptionVentana(kTituloAsientoCierre));
    adjustSize();
    setFixedSize(size());
    Centrar(this);
    txtTComp->setFocus();
}

void frmActuAsientoCierre::ConstruirControles() {
    txtTComp = CampoTexto("txtTComp", 2, 500, this);
    Label1_1 = EtiquetaCampo(
        QStringLiteral("&Tipo de comprobante del asiento de cierre a generar:"), this, txtTComp);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    lblTComp = PanelValor("lblTComp", QStringLiteral("Nombre del tipo de comprobante"), 3600, this);
    BotonesProceso botones = CrearBotonesProceso(this);
    cmdBotones = botones.cmdBotones;
    Estado = LineaEstado(this);
    // The status line holds the longest hint whole.
    Estado->setMinimumWidth(Estado->fontMetrics().horizontalAdvance(kPistaTipoCierre) +
                            2 * Estado->frameWidth() + Estado->margin() * 2 + 8);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Label1_1);
    auto* fila = new QHBoxLayout;
    fila->addWidget(txtTComp);
    fila->addWidget(lblTComp, 1);
    raiz->addLayout(fila);
    raiz->addSpacing(Pixeles(240));
    raiz->addWidget(botones.Agrega);
    raiz->addWidget(Estado);

    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    FiltroBusqueda::Instalar(txtTComp, [this](QWidget* padre) {
        // Set around the whole lookup, since opening it takes the focus from the field and the
        // half-typed code must not be checked then.
        busqueda_ = true;
        const QString r = BuscarGenerico(padre, kSqlBuscarTipoComp, QStringLiteral("CODIGO"));
        busqueda_ = false;
        Enfocar(txtTComp);
        return r;
    });
    setTabOrder(txtTComp, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);
    // Installed last: the window sees its controls' keys and focus changes first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Trims the code before looking it up, so " ab " is searched as "ab" and, when found, written back
// as "AB". A failed read also returns false, but leaves the field and the shown name as they were.
bool frmActuAsientoCierre::SalirTipo() {
    const QString codigo = txtTComp->text().trimmed();
    if (codigo.isEmpty()) {
        lblTComp->clear();
        return true;
    }
    std::optional<QString> nombre;
    {
        CursorEspera espera;
        if (!ConReintento([&] { nombre = NombreTipoComp(*db_, codigo); })) return false;
    }
    if (!nombre) {
        // The message box and the return of the focus cause focus events of their own; the flag
        // keeps them from starting this check again.
        saliendo_ = true;
        MsgExclamacion(kMsgTipoCompInexistente);
        txtTComp->clear();
        lblTComp->clear();
        Enfocar(txtTComp);
        saliendo_ = false;
        return false;
    }
    txtTComp->setText(codigo.toUpper());
    lblTComp->setText(*nombre);
    return true;
}

bool frmActuAsientoCierre::Aceptar() {
    if (!db_) return false;
    // The callback lets the generator put the cursor back in the type field. When it returns false
    // the window stays open with the text in place.
    const bool generado =
        GenerarAsientoCierre(*db_, txtTComp->text(), Estado, hoy(), [this] { Enfocar(txtTComp); });
    if (generado) close();
    return generado;
}

// Does nothing when that window is not registered. busqueda_ stays set until the modal window
// returns, and the code is checked the next time the field loses the focus.
void frmActuAsientoCierre::AbrirTiposDeComprobante() {
    if (!VentanaRegistrada(QStringLiteral("frmActuTiposDeComprobante"))) return;
    busqueda_ = true;
    MostrarVentanaModal(CrearVentana(QStringLiteral("frmActuTiposDeComprobante"), this));
    busqueda_ = false;
    activateWindow();
    Enfocar(txtTComp);
}

bool frmActuAsientoCierre::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || w->window() != this) return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            // Enter on the numeric keypad carries KeypadModifier, so that bit is ignored; with
            // Ctrl, Alt or Shift the key goes on to the control.
            if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) break;
            if (CerrarConEscape(this, k)) return true;
            if (w == txtTComp && EsEnter(k->key())) {
                Enfocar(cmdBotones[0]);
                return true;
            }
            if (w == txtTComp && k->key() == Qt::Key_Insert) {
                AbrirTiposDeComprobante();
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (w == txtTComp) {
                SeleccionarTexto(txtTComp);
                MostrarEstado(Estado, kPistaTipoCierre);
            }
            break;
        case QEvent::FocusOut: {
            if (w != txtTComp) break;
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            // Switching windows or opening a menu or popup is not leaving the field, nor is hiding
            // the window as it closes.
            if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason ||
                razon == Qt::MenuBarFocusReason || busqueda_ || saliendo_ || BusquedaAbierta() ||
                !isVisible())
                break;
            // The field handles its focus loss first, because SalirTipo may give the focus back to
            // it. The cast reaches event(), which is protected in QWidget but public in QObject.
            // Returning true then stops a second delivery.
            static_cast<QObject*>(w)->event(evento);
            QuitarSeleccion(txtTComp);
            SalirTipo();
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(objeto, evento);
}

void frmActuAsientoCierre::keyPressEvent(QKeyEvent* evento) {
    if (!CerrarConEscape(this, evento)) QWidget::keyPressEvent(evento);
}
