/*
 * Builds and runs the program's main window: menu, toolbar, link panel, news strip and status bar,
 * the opening of other windows by registered name, the change of fiscal year and the exit.
 * AbrirFormulario applies the registration, retention and date checks before a factory makes a
 * window. Resizes of the two panels pass through eventFilter into ColocarPaneles and
 * CentrarEncabezado, and ReacomodarLinks then places the links, with forzarDisposicion_ telling it
 * to ignore its size limits. Changing year and leaving both go through CerrarVentanasTrabajo
 * first, and a single refusal there stops them.
 */
#include "frmAAAPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <vector>

#include "archivos.h"
#include "basedatos.h"
#include "carga.h"
#include "configuracion.h"
#include "constantes.h"
#include "conta.h"
#include "controles.h"
#include "corrida_larga.h"
#include "estado.h"
#include "finprograma.h"
#include "frmAcercaDe.h"
#include "frmAyuda.h"
#include "globales.h"
#include "mensajes.h"
#include "menu_principal.h"
#include "opciones.h"
#include "reintento.h"
#include "rutas.h"
#include "rutinas.h"
#include "ventanas.h"
#include "verificador.h"

namespace {

// The guarded pointer turns null by itself when the window is destroyed, so the functions below
// never hand out a dead window, whoever deleted it.
QPointer<frmAAAPrincipal>& Principal() {
    static QPointer<frmAAAPrincipal> p;
    return p;
}

const QString kFormularioEjercicios = QStringLiteral("frmActuEjercicios");
const QString kFormularioBackup = QStringLiteral("frmBackUp");
const QString kFormularioMiniAccess = QStringLiteral("frmMiniAccess");

// Heights of the news strip and its browser (twips).
constexpr int kAltoNovedades = 1500;
// Taller than the strip on purpose: placed 150 twips above it, the browser reaches 2250 twips down
// and the strip's 1500 cut off the rest.
constexpr int kAltoNavegador = 2400;

// Turns a window made by a factory into a window of its own that is deleted when it closes.
void PrepararVentana(QWidget* w) {
    // A child without this flag would be drawn inside its parent. The flag makes it top-level
    // while the parent still owns it, and it must be set before the window is shown because
    // changing flags hides a widget.
    if (!w->isWindow()) w->setWindowFlag(Qt::Window, true);
    w->setAttribute(Qt::WA_DeleteOnClose, true);
}

// Bottom edge in twips, measured within the parent; the stacking code in ReacomodarLinks continues
// from it.
int Abajo(const QWidget* w) {
    return Twips(w->y() + w->height());
}

// Decodes an HTML page with the charset it declares (UTF-8 when it declares none; Latin-1 for
// a page that is not valid UTF-8 or names a charset the platform does not know).
QString DecodificarPagina(const QByteArray& bytes) {
    QStringDecoder decodificador = QStringDecoder::decoderForHtml(bytes);
    if (decodificador.isValid()) {
        // The call gives only a lazy proxy; storing it in a QString runs the decoding, so hasError
        // means something only after this line.
        QString texto = decodificador(bytes);
        if (!decodificador.hasError()) return texto;
    }
    // Each byte is a valid Latin-1 character, so this last resort cannot fail, though accents may
    // come out wrong.
    return QString::fromLatin1(bytes);
}

}  // namespace

// Creates the window on first use. The pointer is stored only once the constructor has returned,
// so nothing the constructor calls may come back here: it would start a second window.
frmAAAPrincipal* VentanaPrincipal() {
    if (!Principal()) Principal() = new frmAAAPrincipal();
    return Principal();
}

frmAAAPrincipal* VentanaPrincipalSiExiste() {
    return Principal();
}

// Harmless when there is no window. The guarded pointer clears itself, so a later VentanaPrincipal
// builds a new one.
void DescargarVentanaPrincipal() {
    delete Principal().data();
}

// Takes ownership and blocks until the window has gone, so the caller must not use its pointer
// afterwards. Dialogs run their own loop; other widgets get one here.
void MostrarVentanaModal(QWidget* ventana) {
    if (!ventana) return;
    if (auto* d = qobject_cast<QDialog*>(ventana)) {
        // The dialog may already have been deleted while exec ran, for instance with its parent;
        // the guarded pointer is then null and the delete does nothing.
        QPointer<QDialog> p(d);
        d->exec();
        delete p.data();
        return;
    }
    PrepararVentana(ventana);
    ventana->setWindowModality(Qt::ApplicationModal);
    QEventLoop bucle;
    // The loop ends on destruction, not on hiding, so it depends on the delete-on-close attribute
    // set by PrepararVentana. The connection is made before show so that no early close is missed.
    QObject::connect(ventana, &QObject::destroyed, &bucle, &QEventLoop::quit);
    ventana->show();
    bucle.exec();
}

frmAAAPrincipal::frmAAAPrincipal(QWidget* padre) : QMainWindow(padre) {
    setObjectName(QStringLiteral("frmAAAPrincipal"));
    setWindowTitle(kTituloPrograma);
    resize(Pixeles(13500), Pixeles(10500));
    ConstruirControles();
    ReacomodarLinks();
    // The first load shows the main window black and other windows grey, whatever the
    // parameters hold; later loads and the options dialog set the stored colours.
    gColorFondoPrincipal = 0;
    gColorFondoFormularios = 0xC0C0C0;
    AplicarSkin(this, gNombreSkin);
    ActualizarDisponibilidad();
    // The options dialog tells the main window when it saved.
    InstalarAvisoOpciones([this] {
        MostrarRetenciones(gRetencionesGanancias);
        FijarColorFondo(gColorFondoPrincipal);
    });
}

frmAAAPrincipal::~frmAAAPrincipal() {
    // Withdraws the bar registered in ConstruirControles, unless another bar has taken its place
    // since. The child widgets still exist at this point, so pb_ can be compared.
    if (BarraProgreso() == pb_) FijarBarraProgreso(nullptr);
    // The installed notice captures this window and must not outlive it.
    InstalarAvisoOpciones(nullptr);
}

void frmAAAPrincipal::ConstruirControles() {
    ConstruirMenuPrincipal(*this);

    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    menuEjercicios_ = ConstruirBarraHerramientas(*this, toolbar_);

    centro_ = new QWidget(this);
    centro_->setObjectName(QStringLiteral("Centro"));
    setCentralWidget(centro_);
    picWzd_ = new QWidget(centro_);
    picWzd_->setObjectName(QStringLiteral("picWzd"));
    AplicarColorFondo(picWzd_, 0xFFFFFF);
    ConstruirEnlaces(*this, picWzd_, LeerDatosFabricante(gCarpetaPrograma));

    picture3_ = new QWidget(centro_);
    picture3_->setObjectName(QStringLiteral("Picture3"));
    // Starts hidden as a child of the main window; MostrarInfoWEB moves it into picture3_. Until
    // then ColocarPaneles sees another parent and leaves its size alone.
    wbPropaganda_ = new QTextBrowser(this);
    wbPropaganda_->setObjectName(QStringLiteral("wbPropaganda_0"));
    wbPropaganda_->setAccessibleName(QStringLiteral("Novedades"));
    wbPropaganda_->setOpenExternalLinks(true);
    wbPropaganda_->setFrameShape(QFrame::NoFrame);
    wbPropaganda_->setVisible(false);

    statusBar_ = statusBar();
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    estado_ = new QLabel(statusBar_);
    estado_->setObjectName(QStringLiteral("Estado"));
    pb_ = new QProgressBar(statusBar_);
    pb_->setObjectName(QStringLiteral("PB"));
    pb_->setVisible(false);
    pb_->setTextVisible(false);
    panel2_ = new QLabel(statusBar_);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    panel3_ = new QLabel(QStringLiteral("15/08/2014"), statusBar_);
    panel3_->setObjectName(QStringLiteral("Panel3"));
    // Text and progress bar have the same stretch. While hidden the bar takes no room, so the text
    // gets the whole width until the bar is shown.
    statusBar_->addWidget(estado_, 1);
    statusBar_->addWidget(pb_, 1);
    statusBar_->addPermanentWidget(panel2_);
    statusBar_->addPermanentWidget(panel3_);
    FijarBarraProgreso(pb_);

    // The filters go in last because a resize leads to ColocarPaneles, which uses picWzd_,
    // picture3_ and wbPropaganda_ without checking them.
    centro_->installEventFilter(this);
    picWzd_->installEventFilter(this);
}

void frmAAAPrincipal::FijarEstado(const QString& texto) {
    MostrarEstado(estado_, texto);
}
QString frmAAAPrincipal::Estado() const {
    return estado_->text();
}
void frmAAAPrincipal::FijarVersion(const QString& texto) {
    MostrarEstado(panel2_, texto);
}

// Finds the entries by object name, so renaming them where the menu is built breaks the link
// silently: a name that is not found is skipped.
void frmAAAPrincipal::MostrarRetenciones(bool visibles) {
    for (const char* nombre : {"mnuRetenciones", "mnuInfRetenciones"})
        if (QAction* a = findChild<QAction*>(QString::fromLatin1(nombre))) a->setVisible(visibles);
}

void frmAAAPrincipal::FijarColorFondo(long color) {
    // Menus, toolbar and status bar keep the system's colours.
    AplicarColorFondo(centro_, color);
}

namespace {

// A heading whose items are all disabled (or hidden) is disabled too; true when it is enabled.
bool HabilitarEncabezado(QMenu* menu) {
    bool alguno = false;
    for (QAction* a : menu->actions()) {
        // Separators and hidden entries do not count: a heading left with nothing else is
        // disabled.
        if (a->isSeparator() || !a->isVisible()) continue;
        // The recursive call stands first in the "or" so that it always runs. The other way round,
        // one enabled entry would skip it and leave the submenu's own heading out of date.
        if (QMenu* sub = a->menu())
            alguno = HabilitarEncabezado(sub) || alguno;
        else
            alguno = alguno || a->isEnabled();
    }
    menu->menuAction()->setEnabled(alguno);
    return alguno;
}

}  // namespace

void frmAAAPrincipal::ActualizarDisponibilidad() {
    // Entries that carry a window name follow that window's registration; the others keep their
    // state. This comes before the headings, whose state is worked out from their entries.
    for (QAction* a : findChildren<QAction*>()) {
        const QVariant f = a->property(kPropiedadFormulario);
        if (f.isValid()) a->setEnabled(VentanaRegistrada(f.toString()));
    }
    for (QAction* a : menuBar()->actions())
        if (QMenu* m = a->menu()) HabilitarEncabezado(m);
    for (QWidget* w : picWzd_->findChildren<QWidget*>()) {
        const QVariant f = w->property(kPropiedadFormulario);
        if (f.isValid()) w->setEnabled(VentanaRegistrada(f.toString()));
    }
    // Without the companies-and-years window the button opens the year drop-down only.
    if (QAction* ej = findChild<QAction*>(QStringLiteral("Ejercicios")))
        if (auto* tb = qobject_cast<QToolButton*>(toolbar_->widgetForAction(ej)))
            tb->setPopupMode(VentanaRegistrada(kFormularioEjercicios) ? QToolButton::MenuButtonPopup
                                                                      : QToolButton::InstantPopup);
}

// ---- Windows

QWidget* frmAAAPrincipal::AbrirFormulario(const QString& nombre, Chequeo chequeo, Apertura apertura,
                                          EstadoVentana estado,
                                          const std::function<void()>& preparar) {
    // Null comes back when the window is unregistered, held back, refused by a check or not made,
    // and also after a modal window, which no longer exists by then. Callers cannot read null as a
    // failure.
    if (!VentanaRegistrada(nombre)) return nullptr;
    // No window opens while a run holds the year or waits at its point of no return.
    if (EntradaRetenida()) {
        QApplication::beep();
        return nullptr;
    }
    if (chequeo == Chequeo::ComprobantesYFechas) {
        // Both checks run so that each can show its own message.
        const bool comprobantes = VerificarComprobantesAutomaticos();
        const bool fechas = VerificarFechasEjercicio();
        if (!comprobantes || !fechas) return nullptr;
    } else if (chequeo == Chequeo::Fechas && !VerificarFechasEjercicio()) {
        return nullptr;
    }
    // Runs only once the checks have passed and before the window is made, so the new window can
    // find what it sets. It runs as well when an open window is reused.
    if (preparar) preparar();

    if (apertura == Apertura::Modal) {
        MostrarVentanaModal(CrearVentana(nombre, this));
        return nullptr;
    }
    QWidget* ventana = nullptr;
    // Only normal opening reuses a window. The key is in lower case, so two spellings of one name
    // share the same instance.
    if (apertura == Apertura::Normal) ventana = instancias_.value(nombre.toLower());
    if (!ventana) {
        ventana = CrearVentana(nombre, this);
        if (!ventana) return nullptr;
        PrepararVentana(ventana);
        if (apertura == Apertura::Normal) instancias_.insert(nombre.toLower(), ventana);
    }
    switch (estado) {
        case EstadoVentana::Maximizada:
            ventana->showMaximized();
            break;
        case EstadoVentana::Normal:
            ventana->showNormal();
            break;
        case EstadoVentana::SinCambio:
            ventana->show();
            break;
    }
    ventana->raise();
    ventana->activateWindow();
    return ventana;
}

bool frmAAAPrincipal::CerrarVentanasTrabajo(QWidget* excepto) {
    // The list is gathered before anything closes, because closing a window changes the set of
    // top-level widgets and may delete others on the list; the guarded pointers show which are
    // gone.
    std::vector<QPointer<QWidget>> abiertas;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || w == excepto || !w->isVisible() || qobject_cast<QMenu*>(w)) continue;
        const Qt::WindowType tipo = w->windowType();
        // Leaves out popups, tool tips, splash screens and the like, which are top-level too but
        // hold no work.
        if (tipo != Qt::Window && tipo != Qt::Dialog) continue;
        abiertas.emplace_back(w);
    }
    for (const QPointer<QWidget>& w : abiertas) {
        // Stops at the first window that refuses to close. Those closed before it stay closed.
        if (w && w->isVisible() && !w->close()) return false;
    }
    return true;
}

void frmAAAPrincipal::AbrirEjercicios() {
    if (!VentanaRegistrada(kFormularioEjercicios)) return;
    gParamIntercambio.clear();
    AbrirFormulario(kFormularioEjercicios);
    // Hides the news strip and gives its 1500 twips to the link panel. The next resize of centro_
    // brings the strip back.
    ColocarPaneles(false);
}

void frmAAAPrincipal::AbrirAcercaDe() {
    QPixmap logo;
    if (auto* l = picWzd_->findChild<QLabel*>(QStringLiteral("imgLogo"))) logo = l->pixmap();
    MostrarVentanaModal(new frmAbout(this, logo));
}

void frmAAAPrincipal::AbrirRecomendaciones() {
    frmAyuda::MostrarRecomendaciones(this, LeerDatosFabricante(gCarpetaPrograma).correo);
}

void frmAAAPrincipal::AbrirMiniAccess() {
    if (!VentanaRegistrada(kFormularioMiniAccess)) return;
    // Made here and not through AbrirFormulario, because the path has to be written after the
    // window exists and before it is shown; the preparation step there runs too early for that.
    QWidget* ventana = CrearVentana(kFormularioMiniAccess, this);
    if (!ventana) return;
    if (auto* ruta = ventana->findChild<QLineEdit*>(QStringLiteral("txtRutaBase")))
        ruta->setText(QDir(gCarpetaEjercicio).filePath(gArchivoEjercicio));
    MostrarVentanaModal(ventana);
}

// ---- Fiscal years

namespace {
// The years of the current company, in the drop-down and in the switch alike.
const QString kRutasDeLaEmpresa =
    QStringLiteral("TRIM(SOCIEDAD) = TRIM(?) COLLATE NOCASE ORDER BY EJERCICIO");
}  // namespace

void frmAAAPrincipal::CargarMenuEjercicios() {
    QStringList nombres;
    if (gDbRutas) {
        ConReintento([&] {
            // Should the block run again after a partial read, the names already collected would
            // otherwise appear twice.
            nombres.clear();
            auto c = gDbRutas->Preparar(
                QStringLiteral("SELECT NOMBRE, EJERCICIO FROM RUTAS WHERE ") + kRutasDeLaEmpresa,
                {gNombreEmpresa});
            while (c.Siguiente())
                if (!c.EsNulo(0)) nombres << c.Texto(0);
        });
    }
    // Also reached without a routes database: the empty list then clears the drop-down.
    FijarEntradasEjercicios(nombres);
}

void frmAAAPrincipal::FijarEntradasEjercicios(const QStringList& nombres) {
    // The entry that started a year switch may still be running its signal: let it go later.
    for (QAction* a : menuEjercicios_->actions()) {
        menuEjercicios_->removeAction(a);
        a->deleteLater();
    }
    for (const QString& nombre : nombres) {
        QAction* a = menuEjercicios_->addAction(nombre);
        a->setObjectName(QStringLiteral("k") + nombre);
        // The name is captured by copy, since the loop's reference is gone by the time the entry
        // is chosen.
        connect(a, &QAction::triggered, this,
                FueraDeRetencion([this, nombre] { CambiarEjercicio(nombre); }));
    }
}

bool frmAAAPrincipal::CambiarEjercicio(const QString& nombre) {
    QString error;
    try {
        struct Fila {
            QString nombre;
            long long numero;
        };
        // The rows are copied out and the connection closed at the end of the inner block, so
        // nothing stays open while the user thinks over the question or the year loads.
        std::vector<Fila> filas;
        {
            // A connection of its own, under the same company rule as the drop-down's list.
            auto rutas = AbrirBaseEsperando(RutaBaseRutas(), gClaveBase);
            auto c = rutas->Preparar(
                QStringLiteral("SELECT NOMBRE, EJERCICIO FROM RUTAS WHERE ") + kRutasDeLaEmpresa,
                {gNombreEmpresa});
            while (c.Siguiente()) filas.push_back({c.Texto(0), c.Entero(1)});
        }
        for (const Fila& f : filas) {
            // An exact comparison works because the menu's names come from the same query,
            // untrimmed; trimming is only for the question's text.
            if (f.nombre != nombre) continue;
            if (MsgBox(QStringLiteral("¿Confirma el uso del ejercicio ") +
                           f.nombre.trimmed().toUpper() + u'?',
                       Icono::Pregunta, Botones::SiNo, Respuesta::Si) != Respuesta::Si)
                return false;
            // No working window may go on writing into the new year with the old year's data.
            if (!CerrarVentanasTrabajo()) return false;
            // When the choice is not stored, the search goes on to another row of the same name.
            // With none left the result is false and the old year stays loaded.
            if (!GuardarEjercicioActual(QString::number(f.numero), gNombreEmpresa,
                                        CodigoVerificador(gNombreEmpresa).toLongLong()))
                continue;
            hide();
            FijarEstado(kTextoCargandoEjercicio);
            CargarEjercicio();
            return true;
        }
    } catch (...) {
        error = ErrorActual().descripcion;
    }
    // Shown after the handler has ended. A refusal by the user leaves the text empty, so it gives
    // false without a message.
    if (!error.isEmpty()) MsgExclamacion(error);
    return false;
}

// ---- Exit

void frmAAAPrincipal::closeEvent(QCloseEvent* e) {
    // Reads and clears the flag in one step, so a confirmation serves a single close. If a working
    // window refuses further down, the next attempt asks again.
    if (!std::exchange(salidaConfirmada_, false)) {
        Mensaje pregunta{kTextoAbandonar, Icono::Pregunta, Botones::SiNo, Respuesta::No,
                         kTituloSalir};
        if (MsgBox(pregunta) != Respuesta::Si) {
            e->ignore();
            return;
        }
        // A run that works is asked about and stopped; the window closes once every run has
        // ended and said how.
        if (!PrepararFinPrograma([ventana = QPointer<frmAAAPrincipal>(this)] {
                // When the exit has to wait for runs, this close is ignored and the callback later
                // calls close again, which enters here with the flag set and skips the question.
                // The window may be gone by then, hence the guarded pointer.
                if (!ventana) return;
                ventana->salidaConfirmada_ = true;
                ventana->close();
            })) {
            e->ignore();
            return;
        }
    }
    // A working window with unsaved edits may refuse; the program then goes on.
    if (!CerrarVentanasTrabajo()) {
        e->ignore();
        return;
    }
    FijarEstado(kTextoCerrando);
    // Runs while the databases are still open and blocks until its window closes; only then are
    // the connections released. If that window is not registered, the exit simply goes on.
    AbrirFormulario(kFormularioBackup, Chequeo::Ninguno, Apertura::Modal);
    gDbEjercicio.reset();
    gDbTemporal.reset();
    gDbRutas.reset();
    SegCerrarSesion();
    FijarEstado(QString());
    e->accept();
    TerminarPrograma(0);
}

// ---- Activation and layout

void frmAAAPrincipal::Activar() {
    setWindowTitle(kTituloActivacion + QStringLiteral(" - ") + gNombreEmpresa +
                   QStringLiteral("  [") + gNombreEjercicio + u']');
    if (QAction* ej = findChild<QAction*>(QStringLiteral("Ejercicios"))) {
        ej->setText(gNombreEmpresa);
        // The toolbar makes room for the company's name now, not at its next resize.
        if (QWidget* boton = toolbar_->widgetForAction(ej)) boton->updateGeometry();
        toolbar_->layout()->invalidate();
        toolbar_->layout()->activate();
    }
    // Makes the layout below ignore the size limits; ReacomodarLinks lowers the flag again unless
    // the window is maximized.
    forzarDisposicion_ = true;
    ActualizarDisponibilidad();
    ReacomodarLinks();
}

void frmAAAPrincipal::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // The event arrives both on gaining and on losing activation; only the gain refreshes the
    // title, the availability and the links.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Activar();
}

void frmAAAPrincipal::resizeEvent(QResizeEvent* e) {
    // While maximized the flag stays up, so each layout is done in full whatever the screen's
    // size.
    if (isMaximized()) forzarDisposicion_ = true;
    QMainWindow::resizeEvent(e);
}

bool frmAAAPrincipal::eventFilter(QObject* objeto, QEvent* e) {
    // The resizes chain: centro_ leads to ColocarPaneles, which sizes picWzd_, whose own resize
    // centres the heading. The event is still passed on to the widget.
    if (e->type() == QEvent::Resize) {
        if (objeto == centro_)
            ColocarPaneles(true);
        else if (objeto == picWzd_)
            CentrarEncabezado();
    }
    return QMainWindow::eventFilter(objeto, e);
}

void frmAAAPrincipal::ColocarPaneles(bool conNovedades) {
    const int ancho = Twips(centro_->width());
    const int alto = Twips(centro_->height());
    const int arriba = 120;
    // With 9000 twips of height and the news strip, the panel gets 9000 - 120 - 180 - 1500 = 7200
    // and ends at 7320; the strip starts at 7440 and ends at 8940. Without the strip the panel
    // gets 8700.
    const int altoPanel = alto - arriba - 180 - (conNovedades ? kAltoNovedades : 0);
    picWzd_->setGeometry(Pixeles(120), Pixeles(arriba), std::max(0, Pixeles(ancho - 240)),
                         std::max(0, Pixeles(altoPanel)));
    picture3_->setGeometry(Pixeles(120), Pixeles(alto - kAltoNovedades - 60),
                           std::max(0, Pixeles(ancho - 240)), Pixeles(kAltoNovedades));
    picture3_->setVisible(conNovedades);
    // The extra 1000 twips push the browser's right edge, with any vertical scroll bar, outside
    // the strip, which clips it.
    if (wbPropaganda_->parentWidget() == picture3_)
        wbPropaganda_->resize(picture3_->width() + Pixeles(1000), wbPropaganda_->height());
    ReacomodarLinks();
}

void frmAAAPrincipal::CentrarEncabezado() {
    auto* logo = picWzd_->findChild<QLabel*>(QStringLiteral("imgLogo"));
    auto* titulo = picWzd_->findChild<QLabel*>(QStringLiteral("lblTitulo"));
    auto* empresa = picWzd_->findChild<QLabel*>(QStringLiteral("lblEmpresa"));
    // The three labels are placed from one another, so if one is missing none is moved.
    if (!logo || !titulo || !empresa) return;
    const int ancho = picWzd_->width();
    const int alto = picWzd_->height();
    // The logo sits 300 twips above the middle to leave room for the title and the company below
    // it.
    logo->move((ancho - logo->width()) / 2, (alto - logo->height()) / 2 - Pixeles(300));
    titulo->move((ancho - titulo->width()) / 2, logo->y() + logo->height() + Pixeles(100));
    empresa->move((ancho - empresa->width()) / 2, titulo->y() + titulo->height() + Pixeles(100));
}

void frmAAAPrincipal::ReacomodarLinks() {
    if (!picWzd_) return;
    auto enlace = [this](int i) {
        return picWzd_->findChild<QLabel*>(QStringLiteral("lnkInteractivo_%1").arg(i));
    };
    auto control = [this](const char* nombre) {
        return picWzd_->findChild<QLabel*>(QString::fromLatin1(nombre));
    };
    auto fijarArriba = [](QWidget* w, int twips) { w->move(w->x(), Pixeles(twips)); };
    const int H = Twips(height());
    const int W = Twips(width());
    const bool F = forzarDisposicion_;
    QLabel* acceso0 = control("lblAccesoRapido_0");
    QLabel* acceso1 = control("lblAccesoRapido_1");
    // Link 11 stands for the whole set: the loops below use links 0 to 11 without checking them,
    // so the panel must be built with all twelve or without the last.
    if (!acceso0 || !acceso1 || !enlace(11)) return;

    if (H >= 7900 || F) {
        // Each link goes 30 twips below the one before. With the heading's bottom at 1000, the
        // first link sits at 1080; if it is 240 high it ends at 1320 and the next sits at 1350,
        // pixel rounding aside.
        int y = Abajo(acceso0) + 50;
        for (int i = 0; i <= 5; ++i) {
            QLabel* l = enlace(i);
            // Asks whether the link would show once the panel does, so the layout also works
            // before the window is visible. A hidden link leaves no gap.
            if (!l->isVisibleTo(picWzd_)) continue;
            fijarArriba(l, y + 30);
            y = Abajo(l);
        }
        // Stacks links 6 to 10 up from the bottom. With a panel of 8000 and links of 240, it
        // starts at 8000 - 5 * 270 - 300 = 6350 and ends at 7700, 300 above the edge.
        y = Twips(picWzd_->height()) - 5 * (Twips(enlace(1)->height()) + 30) - 300;
        for (int i = 6; i <= 10; ++i) {
            QLabel* l = enlace(i);
            if (!l->isVisibleTo(picWzd_)) continue;
            fijarArriba(l, y + 30);
            y = Abajo(l);
        }
    }
    // In a wide or forced layout links 6 to 10 are moved a second time, now with link 11 under the
    // right-hand heading. The stack placed above stays only in a tall, narrow window.
    if (F || (W >= 10095 && H >= 7900)) {
        // Right-aligned to the window's width, less the panel's margins so no text is cut.
        const int derecha = picWzd_->width() - Pixeles(120);
        int y = Abajo(acceso1) + 50;
        for (int i = 6; i <= 11; ++i) {
            QLabel* l = enlace(i);
            if (!l->isVisibleTo(picWzd_)) continue;
            l->move(derecha - l->width(), Pixeles(y + 30));
            y = Abajo(l);
        }
        // The heading lines up with link 11, unless it is the wider one; then it moves left until
        // it fits.
        acceso1->move(std::min(enlace(11)->x(), derecha - acceso1->width()), acceso1->y());
    }

    // The maker's links column at the bottom right of the panel.
    QLabel* web = control("lnkBrenmoor_0");
    QLabel* correo = control("lnkMailSoporte");
    QLabel* soporte = control("lnkHerramientas");
    QLabel* cursos = control("lnkCursosOnLine");
    QLabel* manuales = control("lblManuales");
    QLabel* recom = control("lnkRecomendaciones");
    QLabel* telefono = control("lblTelefono");
    if (web && correo && soporte && cursos && manuales && recom && telefono) {
        const int arribaWeb = Twips(picWzd_->height()) - 500;
        // The column takes the left edge at which its widest link still fits.
        int ancho = 0;
        for (QLabel* l : {web, correo, soporte, cursos, manuales, recom, telefono})
            ancho = std::max(ancho, l->width());
        const int izquierda = picWzd_->width() - ancho - Pixeles(120);
        web->move(izquierda, Pixeles(arribaWeb));
        // Each link goes 350 twips above the last. In a panel of 8000, web is at 7500, correo at
        // 7150, soporte at 6800, cursos at 6450 and recom at 6100.
        int salto = 350;
        for (QLabel* l : {correo, soporte, cursos, recom}) {
            l->move(izquierda, Pixeles(arribaWeb - salto));
            salto += 350;
        }
        const int arribaRecom = Twips(recom->y());
        manuales->move(izquierda, Pixeles(arribaRecom - Twips(recom->height()) - 50));
        telefono->move(recom->x(), Pixeles(arribaRecom - Twips(recom->height()) -
                                           Twips(manuales->height()) - 100));
        int x = telefono->x();
        for (int i = 0; i < 4; ++i) {
            auto* img = picWzd_->findChild<QLabel*>(QStringLiteral("imgSeguinos_%1").arg(i));
            // The position advances only past icons that exist, so a missing one leaves no hole in
            // the row.
            if (!img) continue;
            img->move(x, Pixeles(Twips(telefono->y()) - 500));
            x = img->x() + img->width() + Pixeles(100);
        }
    }
    // A forced layout serves once. A maximized window keeps the flag.
    if (!isMaximized()) forzarDisposicion_ = false;
}

// ---- News panel

void frmAAAPrincipal::MostrarInfoWEB() {
    // Changing the parent hides the widget and resets its position, so the geometry and the
    // visibility must be set after it.
    wbPropaganda_->setParent(picture3_);
    wbPropaganda_->setGeometry(0, Pixeles(-150), picture3_->width() + Pixeles(1000),
                               Pixeles(kAltoNavegador));
    wbPropaganda_->setToolTip(QString());
    wbPropaganda_->setVisible(true);
    const DatosFabricante datos = LeerDatosFabricante(gCarpetaPrograma);
    const QString archivo = BuscarArchivo(gCarpetaPrograma, datos.novedades);
    QFile f(archivo);
    // The page must be named, be a real file rather than a folder, and open; if any of these
    // fails, the grey notice is shown instead.
    if (!datos.novedades.isEmpty() && QFileInfo(archivo).isFile() && f.open(QIODevice::ReadOnly)) {
        // The page is loaded as text and has no location of its own, so relative images are looked
        // for in its folder.
        wbPropaganda_->setSearchPaths({QFileInfo(archivo).absolutePath()});
        wbPropaganda_->setHtml(DecodificarPagina(f.readAll()));
    } else {
        wbPropaganda_->setHtml(
            QStringLiteral("<p style=\"color:gray\">No hay novedades "
                           "disponibles.</p>"));
    }
    // The browser's top edge lies above the strip: the page starts below it.
    wbPropaganda_->document()->setDocumentMargin(Pixeles(150) + 4);
}
