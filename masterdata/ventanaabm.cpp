/*
 * Gives maintenance dialogs their buttons, field helpers, keyboard navigation and notice of fields
 * being left. A derived window creates its controls, calls PrepararControles once they all exist,
 * and declares the Enter order with Encadenar. From then on eventFilter sees the events of the
 * controls first: keys go to Tecla, and a watched field losing focus goes to CampoDejado. The
 * Transicion counter and cerrando_ silence those leaving reports while the window moves focus
 * itself or closes.
 */
#include "ventanaabm.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "basedatos.h"
#include "campocuenta.h"
#include "disposicion.h"
#include "globales.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// Visibility is asked relative to the window, so a field counts as available even before the
// window is shown; a null widget does not.
bool Disponible(QWidget* w) {
    return w && w->isEnabled() && w->isVisibleTo(w->window());
}

}  // namespace

VentanaABM::VentanaABM(const QString& titulo, int anchoTwips, int altoTwips, QWidget* padre)
    : QDialog(padre), anchoTwips_(anchoTwips), altoTwips_(altoTwips) {
    // Fixed single border, no maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(CaptionVentana(titulo));
}

QWidget* VentanaABM::CrearBotones(const QStringList& textos) {
    auto* zona = new QWidget(this);
    auto* pila = new QGridLayout(zona);
    pila->setContentsMargins(0, 0, 0, 0);
    // Builds one row of three buttons. `primero` is the offset into both the object names and the
    // captions: row 1 starts at 3, so its second button takes entry 4, "cmdBorra". A caption list
    // that is too short leaves the remaining buttons without text.
    auto crearFila = [&](const QString& nombre, int primero) {
        auto* f = new QFrame(zona);
        f->setObjectName(nombre);
        auto* h = new QHBoxLayout(f);
        h->setContentsMargins(0, 0, 0, 0);
        h->addStretch();
        QPushButton* b[3];
        static const char* const kNombres[] = {"cmdConfirma", "cmdModiCuenta", "cmdSalir",
                                               "cmdModifica", "cmdBorra",      "cmdAnula"};
        for (int i = 0; i < 3; ++i) {
            const int n = primero + i;
            b[i] = new QPushButton(f);
            b[i]->setObjectName(QString::fromLatin1(kNombres[n]));
            if (n < textos.size()) b[i]->setText(textos[n]);
            b[i]->setMinimumSize(80, 32);
            h->addWidget(b[i]);
        }
        h->addStretch();
        pila->addWidget(f, 0, 0);  // both rows in the same place
        f->hide();
        return std::array<QPushButton*, 3>{b[0], b[1], b[2]};
    };
    const auto fila0 = crearFila(QStringLiteral("Frame1_0"), 0);
    const auto fila1 = crearFila(QStringLiteral("Frame1_1"), 3);
    // Each button was created with its frame as parent, so the parent of the first one is the row
    // itself.
    Frame1_0 = static_cast<QFrame*>(fila0[0]->parentWidget());
    Frame1_1 = static_cast<QFrame*>(fila1[0]->parentWidget());
    cmdConfirma = fila0[0];
    cmdModiCuenta = fila0[1];
    cmdSalir = fila0[2];
    cmdModifica = fila1[0];
    cmdBorra = fila1[1];
    cmdAnula = fila1[2];
    // Both rows start hidden and then give the layout no height; this minimum keeps the button
    // area from collapsing.
    zona->setMinimumHeight(36);
    return zona;
}

QLineEdit* VentanaABM::CrearCampo(const char* nombre, int largo) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setMaxLength(largo);
    return e;
}

QComboBox* VentanaABM::CrearLista(const char* nombre, const QStringList& items) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(nombre));
    c->addItems(items);
    return c;
}

const QStringList& VentanaABM::SiNo() {
    static const QStringList kSiNo{QStringLiteral("Sí"), QStringLiteral("No")};
    return kSiNo;
}

QLabel* VentanaABM::CrearEtiqueta(const QString& texto, QWidget* campo) {
    auto* l = new QLabel(texto, this);
    if (campo) l->setBuddy(campo);
    return l;
}

QLabel* VentanaABM::CrearEtiquetaNombre(const char* nombre) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setMinimumWidth(200);
    return l;
}

QLabel* VentanaABM::CrearAviso(const char* nombre) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setAccessibleName(QStringLiteral("Aviso"));
    l->setWordWrap(true);
    return l;
}

// Leaving through close() runs closeEvent, which sets cerrando_ before the window disappears.
void VentanaABM::ConectarCierre() {
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdAnula, &QPushButton::clicked, this, &QWidget::close);
}

// Needs CrearBotones to have run, since it uses both frames. The key filter is put on the children
// found at this moment, so a control created later would get neither Enter navigation nor leaving
// reports.
void VentanaABM::PrepararControles(const QList<QWidget*>& mascaras,
                                   const QList<QWidget*>& vigilados) {
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarColorFondo(Frame1_0, gColorFondoFormularios);
    AplicarColorFondo(Frame1_1, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    IconosBotonesABM(this);
    FiltroCampos* filtro = FiltroCampos::Instalar(this);
    for (QWidget* m : mascaras) filtro->Agregar(m, FiltroCampos::Trato::Mascara);
    // Installed last, so the window sees keys before the field filters.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    vigilados_ = vigilados;
}

void VentanaABM::FijarTamano() {
    const QSize documentado(Pixeles(anchoTwips_), Pixeles(altoTwips_));
    // Takes the larger value in each dimension: a hint of 500x300 against a documented 480x320
    // gives 500x320. The layout must be complete by now, because the hint comes from it.
    setFixedSize(sizeHint().expandedTo(documentado));
}

int VentanaABM::FilaVisible() const {
    // isHidden looks at the frame's own flag, so the answer is right even while the window is not
    // yet on screen.
    if (Frame1_0 && !Frame1_0->isHidden()) return 0;
    if (Frame1_1 && !Frame1_1->isHidden()) return 1;
    return -1;
}

// Any value other than 0 or 1 hides both rows. Hiding the row that holds the focus makes Qt move
// it, and the guard keeps that move from being reported as a field left.
void VentanaABM::MostrarFila(int fila) {
    Transicion t(this);
    Frame1_0->setVisible(fila == 0);
    Frame1_1->setVisible(fila == 1);
}

void VentanaABM::Encadenar(QWidget* campo, QWidget* destino) {
    siguiente_.insert(campo, destino);
}

void VentanaABM::IrABotones() {
    QPushButton* b = FilaVisible() == 0 ? cmdConfirma : FilaVisible() == 1 ? cmdModifica : nullptr;
    if (b && b->isEnabled()) b->setFocus(Qt::TabFocusReason);
}

// With A chained to B and B to C, Enter in A goes to C when B is disabled. The walk ends at the
// buttons when it meets a null destination, a field with no entry, or the limit of 64 steps.
void VentanaABM::IrA(QWidget* destino) {
    // Follow the chain past disabled or hidden fields; guard against a loop in it.
    for (int paso = 0; destino && paso < 64; ++paso) {
        if (Disponible(destino)) {
            destino->setFocus(Qt::TabFocusReason);
            return;
        }
        if (!siguiente_.contains(destino)) break;
        destino = siguiente_.value(destino);
    }
    IrABotones();
}

void VentanaABM::IrSiguiente(QWidget* campo) {
    // A field without an entry yields nullptr, which IrA takes to the buttons.
    IrA(siguiente_.value(campo));
}

VentanaABM::NombreCodigo VentanaABM::EtiquetarNombre(TablaNombres tabla, QLineEdit* campo,
                                                     QLabel* etiqueta) {
    if (campo->text().trimmed().isEmpty()) {
        etiqueta->setText(QStringLiteral(" "));
        return NombreCodigo::Blanco;
    }
    std::optional<QString> nombre;
    // A false result means the read did not complete, which is kept apart from a code that does
    // not exist.
    if (!ConReintento([&] { nombre = NombreDe(DbEjercicio(), tabla, campo->text()); }))
        return NombreCodigo::Cancelado;
    if (!nombre) return NombreCodigo::Inexistente;
    etiqueta->setText(*nombre);
    return NombreCodigo::Hallado;
}

void VentanaABM::ChequearCodigo(TablaNombres tabla, QLineEdit* campo, QLabel* etiqueta,
                                const QString& mensaje) {
    // Cancelado also returns here: a failed read does not prove the code wrong, so the typed text
    // stays.
    if (EtiquetarNombre(tabla, campo, etiqueta) != NombreCodigo::Inexistente) return;
    MsgExclamacion(mensaje);
    campo->clear();
    etiqueta->setText(QStringLiteral(" "));
}

// False covers both a cancelled read and a refused parent, so the caller must not save in either
// case; only the refusal shows a message.
bool VentanaABM::ValidarPadre(TablaPlan tabla, QLineEdit* numero, QLineEdit* sumariza) {
    QString mensaje;
    if (!ConReintento([&] {
            mensaje = ValidarSumariza(DbEjercicio(), tabla, numero->text(), sumariza->text());
        }))
        return false;
    if (mensaje.isEmpty()) return true;
    MsgExclamacion(mensaje);
    Transicion t(this);
    sumariza->setFocus(Qt::OtherFocusReason);
    return false;
}

void VentanaABM::MostrarGuardada() {
    modo_ = Modo::Cambio;
    MostrarFila(1);
    // The focus moves to the button before the fields are disabled, because Qt would push it
    // elsewhere if the focused field were disabled.
    cmdModifica->setFocus(Qt::OtherFocusReason);
    HabilitarCampos(this, false);
}

void VentanaABM::EditarFila(QWidget* codigo, QWidget* primero) {
    // The order matters: a disabled field cannot take focus, so fields are enabled first. The code
    // is locked and the other row hidden only after the focus has moved to `primero`. The guard
    // covers the whole sequence.
    Transicion t(this);
    HabilitarCampos(this, true);
    primero->setFocus(Qt::OtherFocusReason);
    codigo->setEnabled(false);
    MostrarFila(0);
}

bool VentanaABM::EscapeEnCodigo(QWidget* origen, QWidget* codigo) {
    if (origen != codigo) return false;
    close();
    return true;
}

void VentanaABM::EnterEnCodigo(QWidget* primero, const std::function<void()>& salir) {
    salir();
    // The mode is read after `salir` has run, since `salir` may change it or close the window.
    if (modo_ == Modo::Alta && isVisible()) {
        Transicion t(this);
        primero->setFocus(Qt::TabFocusReason);
    }
}

void VentanaABM::CodigoRequerido(QLineEdit* codigo, QLabel* aviso, const QString& texto) {
    codigo->setFocus(Qt::OtherFocusReason);
    aviso->setText(texto);
    // The accessibility event is sent only when the description changes, so repeating the same
    // refusal does not announce it again.
    if (codigo->accessibleDescription() != texto) {
        codigo->setAccessibleDescription(texto);
        QAccessibleEvent cambio(codigo, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&cambio);
    }
    // The connection is made once per field, or each refusal would add another. The lambda keeps
    // the notice and text of that first call, so a field should come with the same pair every
    // time.
    if (avisados_.contains(codigo)) return;
    avisados_.insert(codigo);
    connect(codigo, &QLineEdit::textChanged, this, [codigo, aviso, texto] {
        aviso->clear();
        if (codigo->accessibleDescription() == texto) codigo->setAccessibleDescription(QString());
    });
}

// Esc is consumed whatever Escape does, so QDialog does not reject the window by itself. Enter on
// a control outside the chain returns false and goes on to that control, such as a button.
bool VentanaABM::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        Escape(origen);
        return true;
    }
    if (EsEnter(tecla) && siguiente_.contains(origen)) {
        IrSiguiente(origen);
        return true;
    }
    return false;
}

bool VentanaABM::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // Child dialogs and popups are windows of their own, and their events are left alone.
    if (!w || w->window() != this) return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // The keypad's Enter carries KeypadModifier, so it is masked out to act like Return;
        // Shift+Enter or Ctrl+Esc still goes to the control.
        const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
        if (m == Qt::NoModifier && Tecla(w, k->key())) return true;
    } else if (evento->type() == QEvent::FocusOut && vigilados_.contains(w)) {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        const bool otraVentana = razon == Qt::ActiveWindowFocusReason ||
                                 razon == Qt::PopupFocusReason || razon == Qt::MenuBarFocusReason;
        if (!otraVentana && !cerrando_ && isVisible() && !EnTransicion() && !BusquedaAbierta()) {
            // Held during CampoDejado so that messages or focus changes made there do not trigger
            // another leaving report. The focus event itself still goes on to the field, which
            // needs it for its own state.
            Transicion t(this);
            CampoDejado(w);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void VentanaABM::keyPressEvent(QKeyEvent* evento) {
    // Receives keys that the focused control did not accept, with the window itself as origin.
    if (Tecla(this, evento->key())) return;
    QDialog::keyPressEvent(evento);
}

void VentanaABM::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Reset on each show so that a window closed and opened again reports its fields; centring
    // happens only the first time, keeping a position chosen by the user.
    cerrando_ = false;
    if (centrada_) return;
    centrada_ = true;
    CentrarVentana(this);
}

void VentanaABM::closeEvent(QCloseEvent* evento) {
    // Set before the base handler, since hiding the window takes the focus from its field and that
    // must not count as leaving it.
    cerrando_ = true;
    QDialog::closeEvent(evento);
}
