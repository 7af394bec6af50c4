/*
 * Gives voucher windows their common frame: it builds menus, panels and fields, and routes the
 * keys and focus changes of the child widgets through one event filter. The concrete window
 * supplies the voucher through hooks, whose defaults here do little or answer a neutral value. A
 * key is offered to the form first, then to the field's hook, then to the rule declared for that
 * field in campos_. While transicion_ is not zero, a field that loses the focus skips its leave
 * check. The root layout must exist before the menus, and the child widgets before their filters
 * are installed.
 */
#include "marco_comprobante.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "cursorespera.h"
#include "formato.h"
#include "frmInputBox.h"
#include "globales.h"
#include "reintento.h"
#include "rutinas.h"
#include "transicion.h"

MarcoComprobante::MarcoComprobante(QWidget* padre, const QString& nombre) : QWidget(padre) {
    setObjectName(nombre);
    // A widget with a parent is normally drawn inside it. This flag keeps it a separate window
    // still owned by the parent, and eventFilter relies on that when it compares window() with
    // this.
    setWindowFlag(Qt::Window, true);
}

MarcoComprobante::~MarcoComprobante() = default;

// ---- Building

QVBoxLayout* MarcoComprobante::ConstruirRaiz(int ancho, int alto) {
    resize(Pixeles(ancho), Pixeles(alto));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 0, 4, 4);
    raiz->setSpacing(4);
    return raiz;
}

QFrame* MarcoComprobante::ConstruirPanel(int indice) {
    Campos[indice] = new QFrame(this);
    Campos[indice]->setObjectName(QStringLiteral("Campos_%1").arg(indice));
    Campos[indice]->setFrameShape(QFrame::StyledPanel);
    return Campos[indice];
}

QAction* MarcoComprobante::Accion(QMenu* menu, const char* nombre, const QString& texto) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    return a;
}

QAction* MarcoComprobante::AccionLocalizarCheque(QMenu* menu) {
    mnuLocalizarCheque = Accion(menu, "mnuLocalizarCheque", kTituloLocalizarCheque);
    connect(mnuLocalizarCheque, &QAction::triggered, this, &MarcoComprobante::LocalizarCheque);
    return mnuLocalizarCheque;
}

QPushButton* MarcoComprobante::BotonCheque(const char* nombre, QWidget* padre) {
    auto* b = new QPushButton(QStringLiteral("..."), padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(kTituloLocalizarCheque);
    b->setAccessibleName(kTituloLocalizarCheque);
    // The click itself then takes no focus from the field being edited, so it does not set off
    // that field's leave check.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + Pixeles(240));
    connect(b, &QPushButton::clicked, this, &MarcoComprobante::LocalizarCheque);
    return b;
}

QLineEdit* MarcoComprobante::Campo(const QString& nombre, int largo, int ancho, QWidget* padre,
                                   const QString& mascara) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    // A mask fixes the length by itself, so largo counts only without one.
    if (mascara.isEmpty())
        e->setMaxLength(largo);
    else
        e->setInputMask(mascara);
    // A width of zero or less leaves the size to the layout.
    if (ancho > 0) e->setFixedWidth(Pixeles(ancho));
    return e;
}

// Replaces the earlier declaration. The order given is both the tab order and the order
// EnterEntrada follows: fields A, B, C are linked A to B, then B to C. Writing the bound as i + 1
// keeps an empty list from wrapping the unsigned size.
void MarcoComprobante::DeclararCampos(std::initializer_list<CampoDeclarado> campos) {
    campos_.assign(campos.begin(), campos.end());
    for (size_t i = 0; i + 1 < campos_.size(); ++i)
        setTabOrder(campos_[i].control, campos_[i + 1].control);
}

std::vector<QWidget*> MarcoComprobante::OrdenCampos() const {
    std::vector<QWidget*> orden;
    for (const CampoDeclarado& c : campos_) orden.push_back(c.control);
    return orden;
}

// The answer points into campos_, so it must not be kept across another DeclararCampos. Null means
// the control was not declared, and the key handling then applies no field rule.
const CampoDeclarado* MarcoComprobante::Declaracion(const QWidget* control) const {
    for (const CampoDeclarado& c : campos_)
        if (c.control == control) return &c;
    return nullptr;
}

void MarcoComprobante::ConstruirMenus(const MenusComprobante& menus) {
    menuPrincipal = new QMenuBar(this);
    menuPrincipal->setObjectName(QStringLiteral("menuPrincipal"));
    // Needs the layout made by ConstruirRaiz; layout() is null before that.
    layout()->setMenuBar(menuPrincipal);
    QMenu* archivo = menuPrincipal->addMenu(QStringLiteral("Archivo"));
    mnuNuevo = Accion(archivo, "mnuNuevo", menus.nuevo);
    mnuGrabar = Accion(archivo, "mnuGrabar", menus.grabar);
    mnuCancelar = Accion(archivo, "mnuCancelar", QStringLiteral("Cancelar operación"));
    MenuEdicion(archivo);
    archivo->addSeparator();
    mnuImprimir = Accion(archivo, "mnuImprimir", menus.imprimir);
    MenuImpresion(archivo);
    if (menus.separarEliminar) archivo->addSeparator();
    mnuEliminar = Accion(archivo, "mnuEliminar", menus.eliminar);
    archivo->addSeparator();
    mnuSalir = Accion(archivo, "mnuSalir", QStringLiteral("Salir"));
    QMenu* ayuda = menuPrincipal->addMenu(QStringLiteral("Ayuda"));
    MenuAyuda(ayuda);
    mnuTeclas = Accion(ayuda, "mnuTeclas", QStringLiteral("Teclas rápidas"));

    connect(mnuNuevo, &QAction::triggered, this, [this] { MenuNuevo(); });
    connect(mnuGrabar, &QAction::triggered, this, &MarcoComprobante::Grabar);
    connect(mnuCancelar, &QAction::triggered, this, [this] { MenuCancelar(); });
    connect(mnuImprimir, &QAction::triggered, this, &MarcoComprobante::Imprimir);
    connect(mnuEliminar, &QAction::triggered, this, [this] { Borrar(); });
    connect(mnuSalir, &QAction::triggered, this, &QWidget::close);
    connect(mnuTeclas, &QAction::triggered, this, [this] { TeclasRapidas(); });
}

void MarcoComprobante::AplicarAspecto(const QString& titulo,
                                      std::initializer_list<QAbstractItemView*> grillas) {
    // A window may have built fewer panels, so null ones are skipped.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Campos[0]),
                       static_cast<QWidget*>(Campos[1])})
        if (w) AplicarColorFondo(w, gColorFondoFormularios);
    setWindowTitle(CaptionVentana(titulo));
    AplicarFuenteFormulario(this);
    for (QAbstractItemView* g : grillas) AplicarFormatoGrilla(g);
}

// Reaches the children at every depth, but only those that exist now: a widget created later sends
// its keys and focus changes past eventFilter. A second call does not double the handling, because
// Qt keeps one installation per filter object.
void MarcoComprobante::InstalarFiltros() {
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Runs one step of the load and keeps its error text, so that a failing step does not stop the
// following ones. FinCarga shows all the texts together.
void MarcoComprobante::PasoCarga(const std::function<void()>& paso) {
    try {
        paso();
    } catch (...) {
        erroresCarga_ << ErrorActual().descripcion;
    }
}

void MarcoComprobante::FinCarga(CursorEspera& espera, std::initializer_list<QWidget*> sinEditor) {
    // Without an active editor the window stays open but cannot edit. Panel 0 must have been built
    // by then, while a null action is skipped. mnuSalir and mnuTeclas stay enabled, so the window
    // can still be closed from its menu.
    if (!Activo()) {
        Campos[0]->setEnabled(false);
        for (QWidget* w : sinEditor) w->setEnabled(false);
        for (QAction* a :
             {mnuNuevo, mnuGrabar, mnuCancelar, mnuImprimir, mnuEliminar, mnuLocalizarCheque})
            if (a) a->setEnabled(false);
    }
    // The wait cursor goes before the message, which waits for the user.
    espera.Restaurar();
    // Taking the list empties it, so a later load does not repeat old errors.
    const QStringList errores = std::exchange(erroresCarga_, {});
    if (!errores.isEmpty()) MsgExclamacion(errores.join(QLatin1Char('\n')));
}

// ---- Default hooks

void MarcoComprobante::EnterEntrada() {
    // Goes to the field declared right after the entry field. If the entry field is the last one
    // or was not declared, the focus stays where it is.
    const std::vector<QWidget*> orden = OrdenCampos();
    for (size_t i = 0; i + 1 < orden.size(); ++i)
        if (orden[i] == CampoEntrada()) {
            Enfocar(orden[i + 1]);
            return;
        }
}

// Keys the entry field swallows when pressed without modifiers. Esc is not among them because
// eventFilter has handled it before asking.
bool MarcoComprobante::EsTeclaFormulario(int tecla) const {
    return tecla == Qt::Key_F2 || tecla == Qt::Key_F3 || tecla == Qt::Key_F4 || tecla == Qt::Key_F6;
}

// True means the key was used up. After false the same press can come here again, since Qt passes
// an unaccepted key on to the parent widgets, so an override should act only when it answers true.
bool MarcoComprobante::TeclaPropia(int) {
    return false;
}

bool MarcoComprobante::TeclaCampo(QWidget*, QKeyEvent*) {
    return false;
}

void MarcoComprobante::EntraCampo(QWidget*) {}

void MarcoComprobante::DejaCampo(QWidget*) {}

// True lets eventFilter handle focus changes while the editor is not active; keys are still left
// alone then.
bool MarcoComprobante::FocoSinEditor() const {
    return false;
}

void MarcoComprobante::LimpiarComprobante() {}

// False means nothing was deleted, and Borrar then skips TrasBorrar.
bool MarcoComprobante::BorrarComprobante() {
    return false;
}

void MarcoComprobante::TrasBorrar() {}

PeriodoEjercicio MarcoComprobante::Ejercicio() const {
    return {};
}

bool MarcoComprobante::RecibeFoco(QWidget* w, QFocusEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(w);
    // FocoDelCampo has already given the event to the field. Answering true for a line field keeps
    // Qt from delivering it a second time.
    if (campo) FocoDelCampo(campo, evento);
    EntraCampo(w);
    return campo != nullptr;
}

// A line field's own handling and look run on every focus-out, a move to another window
// included; its leave checks only within the window.
bool MarcoComprobante::SaleCampo(QWidget* w, QFocusEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(w);
    if (campo) FocoDelCampo(campo, evento);
    DejaCampo(w);
    if (!campo) return false;
    const auto razon = evento->reason();
    const bool otraVentana = razon == Qt::ActiveWindowFocusReason ||
                             razon == Qt::PopupFocusReason || razon == Qt::MenuBarFocusReason;
    // Moving to another field by Tab runs the check; switching to another program or opening a
    // menu does not. Under Quieto, a focus change made by the check itself does not start another
    // one.
    if (!otraVentana && transicion_ == 0 && isVisible() && Activo()) Quieto([&] { SalirCampo(w); });
    return true;
}

bool MarcoComprobante::ConfirmarEdiciones() {
    return true;
}

void MarcoComprobante::SincronizarCampos() {}

void MarcoComprobante::AbrirCheque(const QString&) {}

void MarcoComprobante::MenuEdicion(QMenu*) {}
void MarcoComprobante::MenuImpresion(QMenu*) {}
void MarcoComprobante::MenuAyuda(QMenu*) {}

void MarcoComprobante::MenuNuevo() {
    NuevoComprobante();
}

void MarcoComprobante::NuevoComprobante() {
    // Clearing the voucher may move the focus, which must not check fields that are being emptied.
    if (Activo()) Quieto([this] { LimpiarComprobante(); });
}

void MarcoComprobante::MenuCancelar() {
    Cancelar();
}

// An empty text means no message after saving.
QString MarcoComprobante::MensajeGrabado() const {
    return QString();
}

bool MarcoComprobante::PrepararImpresion() {
    return true;
}

// An empty question prints without asking.
QString MarcoComprobante::PreguntaImprimir() const {
    return QString();
}

Respuesta MarcoComprobante::DefectoImprimir() const {
    return Respuesta::Si;
}

// ---- Actions

void MarcoComprobante::Grabar() {
    // The steps are check, write, message, follow-up. A refused check or a failed write returns
    // before TrasGrabar, so the follow-up runs only after a successful write. The message text is
    // taken before TrasGrabar can change the voucher it describes.
    if (!Activo() || !ComprobarAntesDeGrabar()) return;
    if (!Escribir()) return;
    // Told only once the write is committed.
    const QString mensaje = MensajeGrabado();
    if (!mensaje.isEmpty()) MsgInformacion(mensaje);
    Quieto([this] { TrasGrabar(); });
}

void MarcoComprobante::Imprimir() {
    if (!Activo() || !PrepararImpresion()) return;
    const QString pregunta = PreguntaImprimir();
    // Any answer other than Si stops the printing.
    if (!pregunta.isEmpty() &&
        MsgBox(pregunta, Icono::Pregunta, Botones::SiNo, DefectoImprimir()) != Respuesta::Si)
        return;
    ImprimirComprobante();
}

void MarcoComprobante::Cancelar() {
    if (!Activo() || !MsgPreguntaSi(kMsgCancelarOperacion)) return;
    Quieto([this] { TrasCancelar(); });
}

void MarcoComprobante::Borrar() {
    // Pending edits are confirmed and the fields synchronised before the delete, so that
    // BorrarComprobante works on the settled state. TrasBorrar runs only when it answers true.
    if (!Activo() || !ConfirmarEdiciones()) return;
    SincronizarCampos();
    if (!BorrarComprobante()) return;
    Quieto([this] { TrasBorrar(); });
}

void MarcoComprobante::LocalizarCheque() {
    if (!Activo()) return;
    const QString texto =
        PedirTexto(kPreguntaCheque, kTituloLocalizarCheque, {}, {}, false, 0, this);
    // The prompt was a window of its own, so this one is made active again before AbrirCheque
    // runs. The text is passed on without a test for empty.
    activateWindow();
    Quieto([&] { AbrirCheque(texto); });
}

void MarcoComprobante::Quieto(const std::function<void()>& cambio) {
    // The guard covers the whole of cambio and is released at the end of the scope, also when
    // cambio throws.
    Transicion t(transicion_);
    cambio();
}

void MarcoComprobante::FocoDelCampo(QLineEdit* campo, QFocusEvent* evento) {
    // The field handles the event first, because its own focus handling can change the selection
    // that is set below. The call goes through QObject, where event() is public, and still reaches
    // the field's override.
    static_cast<QObject*>(campo)->event(evento);
    const bool entra = evento->type() == QEvent::FocusIn;
    // Fields with a mask show the focus by colour, the others by selecting their text.
    if (!campo->inputMask().isEmpty())
        entra ? ColorCampoConFoco(campo) : ColorCampoSinFoco(campo);
    else if (entra)
        SeleccionarTexto(campo);
    else
        QuitarSeleccion(campo);
}

void MarcoComprobante::Enfocar(QWidget* campo) {
    // isVisibleTo(this) is also true while the window itself is not shown yet, so the focus can be
    // prepared before showing. A null, disabled or hidden field leaves the focus unchanged.
    if (campo && campo->isEnabled() && campo->isVisibleTo(this))
        campo->setFocus(Qt::OtherFocusReason);
}

void MarcoComprobante::EnfocarControl(const QString& nombre) {
    Enfocar(findChild<QWidget*>(nombre));
}

// ---- Field kinds

bool MarcoComprobante::TeclaDeTipo(QWidget* w, QKeyEvent* k) {
    // Enter and Up are used up even when the focus cannot move, for example on a date that does
    // not read. Other keys are judged by the field's declared type and rule. A widget that is not
    // a declared line field is left to Qt.
    auto* campo = qobject_cast<QLineEdit*>(w);
    const CampoDeclarado* d = Declaracion(w);
    if (!campo || !d) return false;
    if (EnterSolo(k)) {
        EnterCampo(campo, *d);
        return true;
    }
    if (SinModificadores(k) && k->key() == Qt::Key_Up) {
        MoverFoco(campo, false);
        return true;
    }
    return FiltrarTeclaDeclarada(w, k);
}

bool MarcoComprobante::FiltrarTeclaDeclarada(QWidget* w, QKeyEvent* k) {
    auto* campo = qobject_cast<QLineEdit*>(w);
    const CampoDeclarado* d = Declaracion(w);
    return campo && d && FiltrarTeclaCampo(campo, d->tipo, d->regla, k);
}

// Enter moves on as Tab does; an amount drops its selection first (an empty one may take "0"),
// a date goes only when it is one (rewritten dd/mm/yyyy, tested against the year when declared).
void MarcoComprobante::EnterCampo(QLineEdit* campo, const CampoDeclarado& d) {
    if (d.tipo == TipoCampo::Importe) {
        campo->deselect();
        if (d.regla.ceroConEnter && campo->text().isEmpty()) campo->setText(QStringLiteral("0"));
    } else if (d.tipo == TipoCampo::Fecha && !d.regla.enterLibre && !EnterFecha(campo, d.regla)) {
        return;
    }
    MoverFoco(campo, true);
}

bool MarcoComprobante::EnterFecha(QLineEdit* campo, const ReglaCampo& regla) {
    // displayText keeps the blank characters of a mask in place, whereas text() drops them.
    const QDate fecha = LeerFecha(campo->displayText());
    // No message here: the focus simply stays in the field.
    if (!fecha.isValid()) return false;
    if (regla.ejercicio) {
        const PeriodoEjercicio periodo = Ejercicio();
        // With no period defined, this rule ends the whole window. Without sinEjercicioCierra the
        // date goes on to the range test below.
        if (!periodo.Definido() && regla.sinEjercicioCierra) {
            MsgExclamacion(kMsgFaltanFechasEjercicio);
            close();
            return false;
        }
        campo->setText(FormatoFecha(fecha));
        // A date outside the year is explained and then emptied. The focus is set again after the
        // message box, and the colour is applied directly in case the field never lost the focus.
        if (!periodo.Contiene(fecha)) {
            MsgExclamacion(periodo.MensajeFuera());
            campo->setText(QString());
            Enfocar(campo);
            ColorCampoConFoco(campo);
            return false;
        }
        return true;
    }
    campo->setText(FormatoFecha(fecha));
    return true;
}

// ---- Keys and events

bool MarcoComprobante::TeclaFormulario(int tecla) {
    // Gets the key code alone, so callers must rule out modifiers first. The fixed keys answer
    // true even when their action did nothing, such as F2 after a refused check; otherwise the
    // press would go on to the field.
    switch (tecla) {
        case Qt::Key_Escape:
            Cancelar();
            return true;
        case Qt::Key_F2:
            Grabar();
            return true;
        case Qt::Key_F3:
            Borrar();
            return true;
        case Qt::Key_F4:
            Imprimir();
            return true;
        case Qt::Key_F6:
            IrAGrilla();
            return true;
        default:
            return TeclaPropia(tecla);
    }
}

bool MarcoComprobante::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // Menus and dialogs that are children of this window but windows of their own are left to Qt.
    if (!w || w->window() != this || !(Activo() || FocoSinEditor()))
        return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::KeyPress: {
            if (!Activo()) break;
            auto* k = static_cast<QKeyEvent*>(evento);
            // Keys of the numeric pad carry their own modifier; without removing it they would not
            // count as plain keys.
            const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
            // The entry field sees no window keys: Esc closes the window, Enter moves on.
            if (w == CampoEntrada()) {
                if (m == Qt::NoModifier && k->key() == Qt::Key_Escape) {
                    close();
                    return true;
                }
                if (EnterSolo(k)) {
                    EnterEntrada();
                    return true;
                }
                // Swallowed without acting: F2 in the entry field must not save.
                if (m == Qt::NoModifier && EsTeclaFormulario(k->key())) return true;
                if (FiltrarTeclaDeclarada(w, k)) return true;
                break;
            }
            // The form's keys come first, so a field's hook does not see a plain Esc or F2. The
            // hook in turn comes before the declared rule and can override its Enter or Up.
            if (m == Qt::NoModifier && TeclaFormulario(k->key())) return true;
            if (TeclaCampo(w, k) || TeclaDeTipo(w, k)) return true;
            break;
        }
        case QEvent::FocusIn:
            if (RecibeFoco(w, static_cast<QFocusEvent*>(evento))) return true;
            break;
        case QEvent::FocusOut:
            if (SaleCampo(w, static_cast<QFocusEvent*>(evento))) return true;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(objeto, evento);
}

void MarcoComprobante::keyPressEvent(QKeyEvent* evento) {
    // Serves keys pressed while the window itself has the focus, and those its children did not
    // accept.
    if (Activo() && (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        TeclaFormulario(evento->key()))
        return;
    QWidget::keyPressEvent(evento);
}

void MarcoComprobante::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    transicion_ = 0;  // a window closed and shown again
    // A window shown again keeps the field that had the focus.
    if (!focusWidget()) Enfocar(CampoEntrada());
}

void MarcoComprobante::closeEvent(QCloseEvent* evento) {
    // Raised before the window hides, so that the focus-out this causes runs no leave check. After
    // an accepted close it stays raised until showEvent resets it; a refused close takes it back,
    // for example from 0 to 1 and to 0 again.
    ++transicion_;
    QWidget::closeEvent(evento);
    if (!evento->isAccepted()) --transicion_;
}
