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
#include <QVBoxLayout>

#include "globales.h"
#include "rutinas.h"
#include "transicion.h"

MarcoComprobante::MarcoComprobante(QWidget* padre, const QString& nombre) : QWidget(padre) {
    setObjectName(nombre);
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

void MarcoComprobante::ConstruirMenus(const MenusComprobante& menus) {
    menuPrincipal = new QMenuBar(this);
    menuPrincipal->setObjectName(QStringLiteral("menuPrincipal"));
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
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Campos[0]),
                       static_cast<QWidget*>(Campos[1])})
        if (w) AplicarColorFondo(w, gColorFondoFormularios);
    setWindowTitle(CaptionVentana(titulo));
    AplicarFuenteFormulario(this);
    for (QAbstractItemView* g : grillas) AplicarFormatoGrilla(g);
}

void MarcoComprobante::InstalarFiltros() {
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// ---- Default hooks

bool MarcoComprobante::TeclaEntrada(QKeyEvent* k) {
    if (k->key() != Qt::Key_Escape) return false;
    close();
    return true;
}

bool MarcoComprobante::EsTeclaFormulario(int tecla) const {
    return tecla == Qt::Key_F2 || tecla == Qt::Key_F3 || tecla == Qt::Key_F4 || tecla == Qt::Key_F6;
}

bool MarcoComprobante::TeclaPropia(int) {
    return false;
}

bool MarcoComprobante::TeclaCampo(QWidget*, QKeyEvent*) {
    return false;
}

void MarcoComprobante::EntraCampo(QWidget*) {}

bool MarcoComprobante::RecibeFoco(QWidget* campo, QFocusEvent*) {
    EntraCampo(campo);
    return false;
}

bool MarcoComprobante::FocoSinEditor() const {
    return false;
}

bool MarcoComprobante::SaleCampo(QWidget* w, QFocusEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(w);
    if (!campo) return false;
    const auto razon = evento->reason();
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason ||
        razon == Qt::MenuBarFocusReason || transicion_ > 0 || !isVisible())
        return false;
    // The field's own focus handling runs first.
    FocoDelCampo(campo, evento);
    Transicion t(transicion_);
    SalirCampo(w);
    return true;
}

void MarcoComprobante::MenuEdicion(QMenu*) {}
void MarcoComprobante::MenuImpresion(QMenu*) {}
void MarcoComprobante::MenuAyuda(QMenu*) {}

void MarcoComprobante::MenuNuevo() {
    NuevoComprobante();
}

void MarcoComprobante::MenuCancelar() {
    Cancelar();
}

QString MarcoComprobante::MensajeGrabado() const {
    return QString();
}

bool MarcoComprobante::PrepararImpresion() {
    return true;
}

QString MarcoComprobante::PreguntaImprimir() const {
    return QString();
}

Respuesta MarcoComprobante::DefectoImprimir() const {
    return Respuesta::Si;
}

// ---- Actions

void MarcoComprobante::Grabar() {
    if (!Activo() || !ComprobarAntesDeGrabar()) return;
    if (!Escribir()) return;
    // Told only once the write is committed.
    const QString mensaje = MensajeGrabado();
    if (!mensaje.isEmpty()) MsgInformacion(mensaje);
    TrasGrabar();
}

void MarcoComprobante::Imprimir() {
    if (!Activo() || !PrepararImpresion()) return;
    const QString pregunta = PreguntaImprimir();
    if (!pregunta.isEmpty() &&
        MsgBox(pregunta, Icono::Pregunta, Botones::SiNo, DefectoImprimir()) != Respuesta::Si)
        return;
    ImprimirComprobante();
}

void MarcoComprobante::Cancelar() {
    if (!Activo() || !MsgPreguntaSi(kMsgCancelarOperacion)) return;
    TrasCancelar();
}

void MarcoComprobante::FocoDelCampo(QLineEdit* campo, QFocusEvent* evento) {
    static_cast<QObject*>(campo)->event(evento);
    const bool entra = evento->type() == QEvent::FocusIn;
    if (!campo->inputMask().isEmpty())
        entra ? ColorCampoConFoco(campo) : ColorCampoSinFoco(campo);
    else if (entra)
        SeleccionarTexto(campo);
    else
        QuitarSeleccion(campo);
}

void MarcoComprobante::Enfocar(QWidget* campo) {
    if (campo && campo->isEnabled() && campo->isVisibleTo(this))
        campo->setFocus(Qt::OtherFocusReason);
}

void MarcoComprobante::EnfocarControl(const QString& nombre) {
    Enfocar(findChild<QWidget*>(nombre));
}

// ---- Keys and events

bool MarcoComprobante::TeclaFormulario(int tecla) {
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
    if (!w || w->window() != this || !(Activo() || FocoSinEditor()))
        return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::KeyPress: {
            if (!Activo()) break;
            auto* k = static_cast<QKeyEvent*>(evento);
            const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
            // The entry field sees no window keys.
            if (w == CampoEntrada()) {
                if (m != Qt::NoModifier) break;
                if (TeclaEntrada(k) || EsTeclaFormulario(k->key())) return true;
                break;
            }
            if (m == Qt::NoModifier && TeclaFormulario(k->key())) return true;
            if (TeclaCampo(w, k)) return true;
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
    if (Activo() && (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        TeclaFormulario(evento->key()))
        return;
    QWidget::keyPressEvent(evento);
}

void MarcoComprobante::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    transicion_ = 0;  // a window closed and shown again
    if (!focusWidget()) Enfocar(CampoEntrada());
}

void MarcoComprobante::closeEvent(QCloseEvent* evento) {
    ++transicion_;
    QWidget::closeEvent(evento);
    if (!evento->isAccepted()) --transicion_;
}
