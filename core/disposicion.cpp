#include "disposicion.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "frmAAAPrincipal.h"
#include "rutinas.h"

namespace {

// Gives access to the header's measure of a section's contents: the member is named through a
// class that makes it public, and called on the header itself (no cast to a class the header
// is not).
class AccesoEncabezado : public QHeaderView {
  public:
    using QHeaderView::sectionSizeFromContents;
};
constexpr QSize (QHeaderView::*kMedidaSeccion)(int) const =
    &AccesoEncabezado::sectionSizeFromContents;

// Controls whose inner parts Tab does not visit one by one (the edit of a spin or combo box,
// the viewport of a list or of a text box).
bool Compuesto(const QWidget* w) {
    if (qobject_cast<const QScrollArea*>(w)) return false;
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w);
}

// A control Tab stops at, of the window itself (not inside a compound control).
bool ParadaTab(const QWidget* w, const QWidget* ventana) {
    if (w == ventana || w->isWindow() || w->window() != ventana) return false;
    if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) return false;
    for (const QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (Compuesto(p)) return false;
    return true;
}

// True when some Tab stop lies inside `w`.
bool ContieneParadas(const QWidget* w, const QWidget* ventana) {
    if (Compuesto(w)) return false;
    for (const QObject* o : w->children()) {
        const auto* h = qobject_cast<const QWidget*>(o);
        if (h && !h->isWindow() && (ParadaTab(h, ventana) || ContieneParadas(h, ventana)))
            return true;
    }
    return false;
}

// The Tab stops of `contenedor` shown now, in reading order, group by group.
void RecorrerGrupo(QWidget* contenedor, QWidget* ventana, std::vector<QWidget*>& salida) {
    std::vector<QWidget*> items;
    for (QObject* o : contenedor->children()) {
        auto* h = qobject_cast<QWidget*>(o);
        if (!h || h->isWindow() || !h->isVisibleTo(ventana)) continue;
        if (ParadaTab(h, ventana) || ContieneParadas(h, ventana)) items.push_back(h);
    }
    for (QWidget* h : OrdenLectura(items)) {
        if (ParadaTab(h, ventana)) salida.push_back(h);
        if (ContieneParadas(h, ventana)) RecorrerGrupo(h, ventana, salida);
    }
}

// Pixels of the title bar: the style's height of one, or a line of the font and its margins.
int AltoBarraTitulo(const QWidget* ventana, const QFontMetrics& fm) {
    QStyleOptionTitleBar o;
    o.initFrom(ventana);
    const int estilo = ventana->style()->pixelMetric(QStyle::PM_TitleBarHeight, &o, ventana);
    return std::max(estilo, fm.height() + 12);
}

}  // namespace

QScreen* PantallaDe(const QWidget* ventana) {
    if (ventana) {
        const QWidget* w = ventana->window();
        if (w->windowHandle() && w->isVisible() && w->screen()) return w->screen();
        if (const QWidget* padre = w->parentWidget())
            if (QScreen* s = padre->window()->screen()) return s;
        if (w->windowHandle() && w->windowHandle()->screen()) return w->windowHandle()->screen();
    }
    if (const QWidget* activa = QApplication::activeWindow())
        if (QScreen* s = activa->screen()) return s;
    return QGuiApplication::primaryScreen();
}

QRect AreaDisponible(const QWidget* ventana) {
    const QScreen* s = PantallaDe(ventana);
    return s ? s->availableGeometry() : QRect();
}

namespace {

constexpr const char* kColocacion = "tallyraColocacion";
constexpr const char* kPedida = "tallyraColocacionPedida";
constexpr const char* kMarcoUsado = "tallyraMarcoUsado";
// While the rule places the window: the moves and resizes it makes are its own.
constexpr const char* kAplicando = "tallyraColocando";
// The watch of a placement (Vigilar): the inner rectangle the window got, the placements the
// watch made and its looks on the timer.
constexpr const char* kPuesta = "tallyraColocacionPuesta";
constexpr const char* kAplicaciones = "tallyraColocacionAplicaciones";
constexpr const char* kVueltas = "tallyraColocacionVueltas";
constexpr const char* kVigia = "tallyraVigiaColocacion";
constexpr const char* kRevisionPedida = "tallyraColocacionRevisionPedida";
constexpr int kIntervaloVigia = 50;    // ms between the timer's looks
constexpr int kVueltasVigia = 60;      // the watch ends after 3 s even when never confirmed
constexpr int kAplicacionesVigia = 8;  // never a fight with a window manager that insists

// The frame as the window system tells it; nothing while it has not said.
std::optional<QMargins> MarcoConocido(const QWidget* w) {
    if (w->windowFlags() & Qt::FramelessWindowHint) return QMargins();
    if (const QWindow* v = w->windowHandle()) {
        const QMargins m = v->frameMargins();
        if (!m.isNull()) return m;
    }
    if (w->isVisible()) {
        const QRect marco = w->frameGeometry();
        const QRect interior = w->geometry();
        if (marco != interior)
            return QMargins(interior.left() - marco.left(), interior.top() - marco.top(),
                            marco.right() - interior.right(), marco.bottom() - interior.bottom());
    }
    return std::nullopt;
}

QRect Empacar(const QMargins& m) {
    return QRect(QPoint(m.left(), m.top()), QPoint(m.right(), m.bottom()));
}

// The main window when it is shown and not minimised, and is not `ventana` itself.
const QWidget* Principal(const QWidget* ventana) {
    const QWidget* p = VentanaPrincipalSiExiste();
    if (!p || p == ventana || !p->isVisible() || p->isMinimized()) return nullptr;
    return p;
}

bool Maximizada(const QWidget* ventana) {
    return ventana->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

// Places the window by the rule it keeps; the inner rectangle the window has then, none when
// the rule left its geometry to the window system (maximised) or there is no screen.
std::optional<QRect> Aplicar(QWidget* ventana) {
    struct Aplicando {
        QWidget* v;
        explicit Aplicando(QWidget* w) : v(w) { v->setProperty(kAplicando, true); }
        ~Aplicando() { v->setProperty(kAplicando, QVariant()); }
    } aplicando(ventana);
    const auto colocacion = static_cast<Colocacion>(ventana->property(kColocacion).toInt());
    if (colocacion == Colocacion::Maximizada) {
        ventana->setWindowState((ventana->windowState() & ~Qt::WindowFullScreen) |
                                Qt::WindowMaximized);
        return std::nullopt;
    }
    const Qt::WindowStates estado = ventana->windowState();
    if (estado & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // Maximised on the main window's screen.
        const QWidget* principal = Principal(ventana);
        if (!principal || !principal->screen() || ventana->screen() == principal->screen())
            return std::nullopt;
        ventana->setWindowState(estado & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        QRect r = ventana->geometry();
        r.moveCenter(principal->screen()->availableGeometry().center());
        ventana->setGeometry(r);
        ventana->setWindowState(estado);
        return std::nullopt;
    }
    const QWidget* principal = colocacion == Colocacion::Centrada ? Principal(ventana) : nullptr;
    const QScreen* pantalla = principal ? principal->screen() : PantallaDe(ventana);
    if (!pantalla) return std::nullopt;
    const QRect area = pantalla->availableGeometry();
    if (area.isEmpty()) return std::nullopt;
    const QMargins marco = MarcoVentana(ventana);
    ventana->setProperty(kMarcoUsado, Empacar(marco));
    const QRect util = area.marginsRemoved(marco);  // where the inner rectangle may go
    const QRect pedida = ventana->property(kPedida).toRect();
    QRect r =
        pedida.isValid() ? pedida.translated(pantalla->geometry().topLeft()) : ventana->geometry();
    const QSize minimo = ventana->minimumSize();
    r.setWidth(std::max(std::min(r.width(), util.width()), minimo.width()));
    r.setHeight(std::max(std::min(r.height(), util.height()), minimo.height()));
    if (colocacion == Colocacion::Centrada) {
        // The frame's centre over the main window's frame, or over the area.
        QRect f = r.marginsAdded(marco);
        f.moveCenter(principal ? principal->frameGeometry().center() : area.center());
        r = f.marginsRemoved(marco);
    }
    // Inside the usable area; a window larger than the screen keeps its top-left corner on it.
    r.moveLeft(std::max(util.left(), std::min(r.left(), util.right() + 1 - r.width())));
    r.moveTop(std::max(util.top(), std::min(r.top(), util.bottom() + 1 - r.height())));
    if (r.size() != ventana->size() && ventana->minimumSize() == ventana->maximumSize())
        ventana->setFixedSize(r.size());
    // The inner rectangle: the frame goes around it where the window system has said.
    if (r != ventana->geometry()) ventana->setGeometry(r);
    return ventana->geometry();
}

// ---- The watch of a placement
//
// The window system tells a window's frame when it likes: before the window is shown, after
// the last move it reports, or twice; it may tell it without any event at all, and it may put
// the window at a place of its own before it has taken the rule's. So a placement is watched
// until the window system has confirmed it: the frame known and the one the rule used, and the
// window where the rule put it. Until then every look (each move, resize or paint of the window,
// and a timer) applies the rule again when the frame known now is another one or the window is
// not where it was put; a window the user moves after that stays where it is.

QTimer* Vigia(const QWidget* ventana) {
    return ventana->findChild<QTimer*>(QLatin1String(kVigia), Qt::FindDirectChildrenOnly);
}

bool Vigilada(const QWidget* ventana) {
    return ventana->property(kPuesta).isValid();
}

void Terminar(QWidget* ventana) {
    if (QTimer* t = Vigia(ventana)) t->stop();
    ventana->setProperty(kPuesta, QVariant());
}

void Mirar(QWidget* ventana, bool vuelta);

// Watches the placement that left the window at `puesta`.
void Vigilar(QWidget* ventana, const std::optional<QRect>& puesta) {
    if (!puesta) {
        Terminar(ventana);
        return;
    }
    ventana->setProperty(kPuesta, *puesta);
    ventana->setProperty(kAplicaciones, 0);
    ventana->setProperty(kVueltas, 0);
    QTimer* t = Vigia(ventana);
    if (!t) {
        t = new QTimer(ventana);
        t->setObjectName(QLatin1String(kVigia));
        t->setInterval(kIntervaloVigia);
        QObject::connect(t, &QTimer::timeout, ventana, [ventana] { Mirar(ventana, true); });
    }
    t->start();
}

// One look of the watch; `vuelta` for the timer's.
void Mirar(QWidget* ventana, bool vuelta) {
    if (!ventana->isVisible() || Maximizada(ventana)) {
        Terminar(ventana);
        return;
    }
    const auto marco = MarcoConocido(ventana);
    const bool otroMarco = marco && Empacar(*marco) != ventana->property(kMarcoUsado).toRect();
    const bool movida = ventana->geometry() != ventana->property(kPuesta).toRect();
    if (marco && !otroMarco && !movida) {
        Terminar(ventana);  // confirmed
        return;
    }
    const int aplicaciones = ventana->property(kAplicaciones).toInt();
    if ((otroMarco || movida) && aplicaciones < kAplicacionesVigia) {
        const std::optional<QRect> puesta = Aplicar(ventana);
        if (!puesta) {
            Terminar(ventana);
            return;
        }
        ventana->setProperty(kPuesta, *puesta);
        ventana->setProperty(kAplicaciones, aplicaciones + 1);
    }
    if (!vuelta) return;
    const int vueltas = ventana->property(kVueltas).toInt() + 1;
    ventana->setProperty(kVueltas, vueltas);
    if (vueltas >= kVueltasVigia) Terminar(ventana);
}

// Applies the rule and, on a window shown, watches the placement.
void Colocar(QWidget* ventana) {
    const std::optional<QRect> puesta = Aplicar(ventana);
    if (ventana->isVisible()) Vigilar(ventana, puesta);
}

}  // namespace

QMargins MarcoVentana(const QWidget* ventana) {
    if (!ventana) return {};
    const QWidget* w = ventana->window();
    if (const auto m = MarcoConocido(w)) return *m;
    // Not told yet: a title bar and thin borders.
    const int borde = 4;
    return {borde, AltoBarraTitulo(w, QFontMetrics(QApplication::font())), borde, borde};
}

void ColocarVentana(QWidget* ventana, Colocacion colocacion, const QRect& pedida) {
    if (!ventana) return;
    ventana->setProperty(kColocacion, static_cast<int>(colocacion));
    ventana->setProperty(kPedida, pedida);
    Colocar(ventana);
}

void ColocarAlMostrar(QWidget* ventana) {
    if (!ventana || !ventana->isWindow()) return;
    if (!ventana->property(kColocacion).isValid()) {
        // The main window stays where the program put it.
        if (ventana == VentanaPrincipalSiExiste())
            ventana->setProperty(kColocacion, static_cast<int>(Colocacion::Actual));
        else
            ventana->setProperty(kColocacion, static_cast<int>(Colocacion::Centrada));
    }
    Colocar(ventana);
}

void RevisarColocacion(QWidget* ventana) {
    if (!ventana || !ventana->isWindow() || !ventana->property(kColocacion).isValid()) return;
    if (ventana->property(kAplicando).isValid() || Maximizada(ventana)) return;
    if (Vigilada(ventana)) {
        Mirar(ventana, false);
        return;
    }
    // Confirmed before: only a frame told anew places it again.
    const auto marco = MarcoConocido(ventana);
    if (!marco || Empacar(*marco) == ventana->property(kMarcoUsado).toRect()) return;
    Colocar(ventana);
}

void RevisarColocacionLuego(QWidget* ventana) {
    if (!ventana || !ventana->property(kColocacion).isValid() ||
        ventana->property(kRevisionPedida).isValid())
        return;
    ventana->setProperty(kRevisionPedida, true);
    QTimer::singleShot(0, ventana, [ventana] {
        ventana->setProperty(kRevisionPedida, QVariant());
        RevisarColocacion(ventana);
    });
}

int AnchoTitulo(const QWidget* ventana) {
    const QString titulo = ventana ? ventana->windowTitle() : QString();
    if (titulo.isEmpty()) return 0;
    QFont f = QApplication::font();
    f.setBold(true);
    const QFontMetrics fm(f);
    const int boton = AltoBarraTitulo(ventana, fm);
    // Icon, minimise, maximise and close; a margin at each end.
    return fm.horizontalAdvance(titulo) + 4 * boton + 16;
}

std::vector<QWidget*> OrdenLectura(std::vector<QWidget*> controles) {
    std::stable_sort(controles.begin(), controles.end(), [](QWidget* a, QWidget* b) {
        return a->geometry().top() < b->geometry().top();
    });
    std::vector<QWidget*> orden;
    orden.reserve(controles.size());
    size_t i = 0;
    while (i < controles.size()) {
        // A row: the first control left and the ones whose middle lies within its height.
        const QRect primero = controles[i]->geometry();
        size_t fin = i + 1;
        while (fin < controles.size() &&
               controles[fin]->geometry().center().y() <= primero.bottom())
            ++fin;
        std::vector<QWidget*> fila(controles.begin() + static_cast<std::ptrdiff_t>(i),
                                   controles.begin() + static_cast<std::ptrdiff_t>(fin));
        std::stable_sort(fila.begin(), fila.end(), [](QWidget* a, QWidget* b) {
            const QRect ra = a->geometry(), rb = b->geometry();
            return ra.left() != rb.left() ? ra.left() < rb.left() : ra.top() < rb.top();
        });
        orden.insert(orden.end(), fila.begin(), fila.end());
        i = fin;
    }
    return orden;
}

void OrdenarTabulacion(QWidget* ventana) {
    if (!ventana) return;
    // The stops as Tab visits them now, hidden ones included.
    std::vector<QWidget*> actual;
    std::unordered_set<QWidget*> vistos;
    for (QWidget* w = ventana->nextInFocusChain(); w && w != ventana && vistos.insert(w).second;
         w = w->nextInFocusChain())
        if (ParadaTab(w, ventana)) actual.push_back(w);

    std::vector<QWidget*> orden;
    RecorrerGrupo(ventana, ventana, orden);
    // Hidden stops follow the stop they followed before.
    std::unordered_set<QWidget*> ubicados(orden.begin(), orden.end());
    QWidget* anterior = nullptr;
    for (QWidget* w : actual) {
        if (!ubicados.count(w)) {
            auto pos = anterior ? std::find(orden.begin(), orden.end(), anterior) : orden.end();
            orden.insert(anterior && pos != orden.end() ? pos + 1 : orden.begin(), w);
            ubicados.insert(w);
        }
        anterior = w;
    }
    for (size_t i = 0; i + 1 < orden.size(); ++i) QWidget::setTabOrder(orden[i], orden[i + 1]);
}

int AltoFila(const QFont& fuente) {
    return std::max(Pixeles(285), QFontMetrics(fuente).height() + 4);
}

void AjustarFilas(QAbstractItemView* vista) {
    auto* tabla = qobject_cast<QTableView*>(vista);
    if (!tabla) return;
    const int alto = AltoFila(tabla->font());
    QHeaderView* h = tabla->verticalHeader();
    const int antes = h->defaultSectionSize();
    h->setMinimumSectionSize(std::min(alto, h->minimumSectionSize()));
    h->setDefaultSectionSize(alto);
    for (int i = 0; i < h->count(); ++i)
        if (h->sectionSize(i) == antes) h->resizeSection(i, alto);
}

void AjustarEncabezados(QAbstractItemView* vista) {
    QHeaderView* h = nullptr;
    if (auto* tabla = qobject_cast<QTableView*>(vista))
        h = tabla->horizontalHeader();
    else
        h = vista ? vista->findChild<QHeaderView*>() : nullptr;
    if (!h || h->orientation() != Qt::Horizontal || h->isHidden() || !h->model()) return;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i)) continue;
        const QHeaderView::ResizeMode modo = h->sectionResizeMode(i);
        if (modo != QHeaderView::Interactive && modo != QHeaderView::Fixed) continue;
        const int necesario = (h->*kMedidaSeccion)(i).width();
        if (h->sectionSize(i) < necesario) h->resizeSection(i, necesario);
    }
}
