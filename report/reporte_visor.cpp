/*
 * Shows a report on screen one page at a time, with zoom and printing. The viewer runs two
 * paginators over the same report: `contador_` moves forward and saves in `inicios_` the state
 * before each page, and `lector_` restores one of those states to lay out the page asked for. The
 * count advances in short slices from a timer, so the first page is visible while the total still
 * grows. The sheet widget borrows the current page by pointer, draws it and publishes its lines as
 * text. A report has to be set before moving between pages.
 */
#include "reporte_visor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <map>

#include "mensajes.h"
#include "pagina_leible.h"
#include "reporte_error.h"
#include "reporte_informe.h"
#include "reporte_pintor.h"
#include "reporte_salida.h"
#include "reporte_texto.h"

// The page as drawn on screen. A screen reader reads it as a document of its printed lines, as
// the plain-text output writes them.
class HojaInforme : public QWidget, public PaginaLeible {
  public:
    HojaInforme(QWidget* padre);
    // Keeps the three pointers without owning them, so they must stay alive until the next call. A
    // null page empties the sheet but leaves its size as it was.
    void Fijar(const PaginaInforme* p, const Maquetacion* m, const std::vector<FuenteInforme>* f,
               double escala) {
        pagina_ = p;
        m_ = m;
        fuentes_ = f;
        escala_ = escala;
        // Set once per page: the zoom only scales it.
        compuesta_ = p && f ? PaginaCompuesta(*p, *m, *f) : PaginaCompuesta();
        if (p)
            setFixedSize(static_cast<int>(m->anchoPapel * escala),
                         static_cast<int>(m->altoPapel * escala));
        // The lines are rebuilt before the change is announced, so that whoever reacts to it reads
        // those of the new page.
        ArmarLineas();
        update();
        AvisarPaginaCambiada(this);
    }
    QString NombrePagina() const override {
        // A page without an ordinal is named without a number.
        return pagina_ && pagina_->ordinal > 0 ? QStringLiteral("Página %1").arg(pagina_->ordinal)
                                               : QStringLiteral("Página");
    }
    const std::vector<Linea>& LineasPagina() const override { return lineas_; }
    // The page's keys (Page Up, Page Down, Home, End) go to the viewer.
    std::function<bool(QKeyEvent*)> teclas;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::gray);
        // A one-pixel outline is drawn one pixel beyond the right and bottom of its rectangle;
        // without the adjustment those two sides would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        compuesta_.Pintar(p, escala_);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // The base class ignores the event, which lets Qt pass an unused key to the parent
        // widgets.
        if (!teclas || !teclas(e)) QWidget::keyPressEvent(e);
    }

  private:
    // The lines where the page draws them: the body from the top margin, the footer at the
    // foot of the page.
    void ArmarLineas() {
        // Runs again at every zoom, because the rectangles are in widget pixels and depend on
        // `escala_`.
        lineas_.clear();
        if (!pagina_ || !m_) return;
        const auto agregar = [&](const LineaInforme& l, double y) {
            const QString texto = TextoLineaInforme(l);
            // At least one column wide, so that an empty line still has a rectangle.
            const double ancho = std::max<qsizetype>(1, texto.size()) * m_->anchoColumna;
            lineas_.push_back({texto, QRectF(m_->margenIzquierdo * escala_, y * escala_,
                                             ancho * escala_, l.alto * m_->altoLinea * escala_)
                                          .toAlignedRect()});
        };
        double y = m_->margenSuperior;
        for (const auto& l : pagina_->cuerpo) {
            agregar(l, y);
            y += l.alto * m_->altoLinea;
        }
        // The footer is placed from below, so its height is needed before its first line: with 60
        // lines per page and a footer of 3, it starts 57 lines under the top margin, however short
        // the body is.
        int altoPie = 0;
        for (const auto& l : pagina_->pie) altoPie += l.alto;
        y = m_->margenSuperior + (m_->lineasPorPagina - altoPie) * m_->altoLinea;
        for (const auto& l : pagina_->pie) {
            agregar(l, y);
            y += l.alto * m_->altoLinea;
        }
    }

    // Borrowed from the viewer and its report.
    const PaginaInforme* pagina_ = nullptr;
    const Maquetacion* m_ = nullptr;
    const std::vector<FuenteInforme>* fuentes_ = nullptr;
    double escala_ = 1;
    PaginaCompuesta compuesta_;
    std::vector<Linea> lineas_;
};

HojaInforme::HojaInforme(QWidget* padre) : QWidget(padre) {
    setObjectName(QStringLiteral("Hoja"));
    setFocusPolicy(Qt::StrongFocus);
    PrepararPaginaLeible(this);
}

namespace {
// The style's icons of the viewer's buttons, looked up once per style: every preview makes
// the same five, and the style finds each again in its theme (about 0.1 ms apiece). The cache
// belongs to the application and goes with it; a style that goes first takes its icons along.
class IconosVisor : public QObject {
  public:
    using QObject::QObject;
    static QIcon De(QStyle* estilo, QStyle::StandardPixmap icono) {
        // Becomes null by itself when the application destroys the cache, so a later call starts a
        // new one instead of using a dead object.
        static QPointer<IconosVisor> cache;
        if (!cache) {
            QObject* app = QCoreApplication::instance();
            // Without an application there is no owner for the cache, and the icon is returned
            // without keeping it.
            if (!app) return estilo->standardIcon(icono);
            cache = new IconosVisor(app);
        }
        // An empty entry means the style is seen for the first time, so the connection is made
        // only once. The entry must go with the style because its key is an address, which a later
        // style could receive.
        auto& delEstilo = cache->iconos_[estilo];
        if (delEstilo.empty())
            QObject::connect(estilo, &QObject::destroyed, cache.data(),
                             [c = cache.data(), estilo] { c->iconos_.erase(estilo); });
        const auto it = delEstilo.find(icono);
        if (it != delEstilo.end()) return it->second;
        return delEstilo.emplace(icono, estilo->standardIcon(icono)).first->second;
    }

  private:
    std::map<const QStyle*, std::map<QStyle::StandardPixmap, QIcon>> iconos_;
};

QToolButton* Boton(QWidget* padre, const char* nombre, QStyle::StandardPixmap icono,
                   const QString& ayuda) {
    auto* b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setIcon(IconosVisor::De(padre->style(), icono));
    b->setToolTip(ayuda);
    // The button may show only an icon, so the tooltip also serves as the name a screen reader
    // says.
    b->setAccessibleName(ayuda);
    b->setAutoRaise(true);
    return b;
}
}  // namespace

VisorInforme::VisorInforme(QWidget* padre) : QWidget(padre) {
    setFocusPolicy(Qt::StrongFocus);
    primera_ =
        Boton(this, "cmdPrimera", QStyle::SP_MediaSkipBackward, QStringLiteral("Primera página"));
    anterior_ =
        Boton(this, "cmdAnterior", QStyle::SP_MediaSeekBackward, QStringLiteral("Página anterior"));
    siguiente_ = Boton(this, "cmdSiguiente", QStyle::SP_MediaSeekForward,
                       QStringLiteral("Página siguiente"));
    ultima_ =
        Boton(this, "cmdUltima", QStyle::SP_MediaSkipForward, QStringLiteral("Última página"));
    etiqueta_ = new QLabel(this);
    etiqueta_->setObjectName(QStringLiteral("lblPagina"));
    zoomCombo_ = new QComboBox(this);
    zoomCombo_->setObjectName(QStringLiteral("cboZoom"));
    // The item's data is the percentage; 0 stands for fitting the width, as Mostrar reads it.
    zoomCombo_->addItem(QStringLiteral("Ancho de página"), 0);
    for (int z : {50, 75, 100, 125, 150, 200}) zoomCombo_->addItem(QStringLiteral("%1%").arg(z), z);
    zoomCombo_->setCurrentIndex(zoomCombo_->findData(100));
    imprimir_ =
        Boton(this, "cmdImprimirVista", QStyle::SP_DialogSaveButton, QStringLiteral("Imprimir"));
    imprimir_->setText(QStringLiteral("Imprimir"));
    imprimir_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto* barra = new QHBoxLayout;
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(primera_), static_cast<QWidget*>(anterior_),
                       static_cast<QWidget*>(etiqueta_), static_cast<QWidget*>(siguiente_),
                       static_cast<QWidget*>(ultima_), static_cast<QWidget*>(zoomCombo_),
                       static_cast<QWidget*>(imprimir_)})
        barra->addWidget(w);
    barra->addStretch();

    area_ = new QScrollArea(this);
    area_->setAccessibleName(QStringLiteral("Páginas del informe"));
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
    hoja_ = new HojaInforme(area_);
    area_->setWidget(hoja_);
    // The page takes the viewer's focus, so that a screen reader reads it; its keys turn pages.
    hoja_->teclas = [this](QKeyEvent* e) { return TeclaPagina(e); };
    setFocusProxy(hoja_);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(barra);
    l->addWidget(area_, 1);

    temporizador_ = new QTimer(this);
    // An interval of 0 fires whenever the event loop has nothing pending, so the count uses idle
    // time.
    temporizador_->setInterval(0);
    connect(temporizador_, &QTimer::timeout, this, [this] {
        // A producer that waits for its rows lets events run: the count goes on afterwards.
        if (contando_) return;
        QElapsedTimer t;
        t.start();
        // Counts 20 pages at a time until 40 ms have passed or nothing is left, then returns to
        // the event loop so that the window keeps responding.
        while (t.elapsed() < 40 && ContarPaginas(20)) {
        }
        // Left running, a timer of interval 0 would keep the processor busy for nothing.
        if (completo_) temporizador_->stop();
        Actualizar();
        emit avance();
    });
    connect(primera_, &QToolButton::clicked, this, &VisorInforme::Primera);
    connect(anterior_, &QToolButton::clicked, this, &VisorInforme::Anterior);
    connect(siguiente_, &QToolButton::clicked, this, &VisorInforme::SiguientePagina);
    connect(ultima_, &QToolButton::clicked, this, &VisorInforme::Ultima);
    connect(imprimir_, &QToolButton::clicked, this, &VisorInforme::Imprimir);
    // `activated` is emitted only when the user chooses, so the setCurrentIndex inside FijarZoom
    // does not come back here.
    connect(zoomCombo_, &QComboBox::activated, this,
            [this](int i) { FijarZoom(zoomCombo_->itemData(i).toInt()); });
}

VisorInforme::~VisorInforme() = default;

// Requires a report, which is used at once. An error while laying out the first page leaves
// through here to the caller, with `actual_` still 0 and no saved states.
void VisorInforme::FijarInforme(std::shared_ptr<Informe> informe) {
    temporizador_->stop();
    informe_ = std::move(informe);
    // Comes before the paginators because both are built with this layout.
    m_ = informe_->MaquetacionGrafica();
    contador_ = std::make_unique<Paginador>(informe_, m_);
    lector_ = std::make_unique<Paginador>(informe_, m_);
    inicios_.clear();
    completo_ = false;
    actual_ = 0;
    // The first page is laid out once, by the count, and shown.
    const EstadoPaginador inicio = contador_->Estado();
    contador_->Siguiente(&pagina_);
    inicios_.push_back(inicio);
    completo_ = contador_->Estado().fin;
    actual_ = 1;
    Mostrar();
    // A report of one page is already complete and never starts the timer.
    if (!completo_) temporizador_->start();
}

// Resuming does nothing without a report or once the count has ended.
void VisorInforme::PausarConteo(bool pausa) {
    if (pausa)
        temporizador_->stop();
    else if (contador_ && !completo_)
        temporizador_->start();
}

void VisorInforme::Limpiar() {
    temporizador_->stop();
    // First of all the sheet lets go of `pagina_` and of the report's fonts, both of which are
    // released below.
    hoja_->Fijar(nullptr, &m_, nullptr, 1);
    contador_.reset();
    lector_.reset();
    inicios_.clear();
    informe_.reset();
    pagina_ = {};
    // With nothing to count, this keeps the "+" off the label and disables the next and last
    // buttons.
    completo_ = true;
    actual_ = 0;
    Actualizar();
}

// Counts up to `cuantas` more pages and says whether any may remain. False also means that there
// is no counter or that a count is already running.
bool VisorInforme::ContarPaginas(int cuantas) {
    if (!contador_) return false;
    // Not inside itself (see the timer).
    if (contando_) return false;
    // The flag is restored on every way out, including an exception.
    const QScopedValueRollback<bool> contando(contando_, true);
    try {
        for (int i = 0; i < cuantas && !completo_; ++i) {
            const EstadoPaginador inicio = contador_->Estado();
            // The null argument asks for the advance alone, without receiving the page. When there
            // was no further page, the state taken just before is discarded.
            if (!contador_->Siguiente(nullptr)) {
                completo_ = true;
                break;
            }
            inicios_.push_back(inicio);
            completo_ = contador_->Estado().fin;
        }
    } catch (const ErrorOperacion& e) {
        completo_ = true;
        // With no page counted there is nothing to show, and the error belongs to the caller;
        // otherwise it is reported here.
        if (inicios_.empty()) throw;
        Fallar(e);
    }
    return !completo_;
}

void VisorInforme::Fallar(const ErrorOperacion& e) {
    // The count is closed before the message, so that if events run while it is shown the timer
    // does not resume. The signal goes last because its receiver may close the window.
    temporizador_->stop();
    completo_ = true;
    contador_.reset();
    MsgCritico(e.descripcion);
    emit fallo();
}

// Counts to the end without returning to the event loop between batches. If a count is already
// under way, it does nothing.
void VisorInforme::CompletarPaginas() {
    if (contando_) return;
    while (ContarPaginas(1000)) {
    }
    temporizador_->stop();
    Actualizar();
    emit avance();
}

void VisorInforme::IrAPagina(int n) {
    if (!informe_) return;
    n = std::max(1, n);
    // Counts just the pages that are lacking. With 12 counted and 15 asked for it tries 3 more; if
    // the report ends at 13, the next line settles for page 13.
    if (n > PaginasContadas() && !completo_) ContarPaginas(n - PaginasContadas());
    n = std::min(n, PaginasContadas());
    if (n < 1) return;
    try {
        // Page n starts from the state at index n - 1. Using `lector_` leaves the position of the
        // count undisturbed.
        lector_->Restaurar(inicios_[n - 1]);
        lector_->Siguiente(&pagina_);
    } catch (const ErrorOperacion& e) {
        if (actual_ == 0) throw;  // the first page: the caller reports it
        Fallar(e);
        return;
    }
    // Changed only after the page was laid out, so a failure keeps the previous number.
    actual_ = n;
    Mostrar();
}

// The last page is known only when the count ends. If a count was already running, this goes to
// the last page counted so far.
void VisorInforme::Ultima() {
    CompletarPaginas();
    IrAPagina(PaginasContadas());
}

void VisorInforme::FijarZoom(int porciento) {
    zoom_ = std::max(0, porciento);
    // A percentage that is not in the list is still applied; the combo box just keeps its
    // selection.
    const int i = zoomCombo_->findData(zoom_);
    if (i >= 0) zoomCombo_->setCurrentIndex(i);
    Mostrar();
}

void VisorInforme::Mostrar() {
    if (!informe_ || actual_ < 1) return;
    // Fitting leaves 20 pixels free and never goes below 100 pixels of width. Otherwise the scale
    // is pixels per point, 72 to the inch: 96 dpi at 150 % gives 2.
    if (zoom_ == 0)
        escala_ = std::max(100, area_->viewport()->width() - 20) / m_.anchoPapel;
    else
        escala_ = logicalDpiX() / 72.0 * zoom_ / 100.0;
    hoja_->Fijar(&pagina_, &m_, &informe_->plantilla().fuentes, escala_);
    Actualizar();
}

void VisorInforme::Actualizar() {
    const int total = PaginasContadas();
    // The "+" tells that the total may still grow.
    etiqueta_->setText(QStringLiteral("Página %1 de %2%3")
                           .arg(actual_)
                           .arg(total)
                           .arg(completo_ ? QString() : QStringLiteral("+")));
    primera_->setEnabled(actual_ > 1);
    anterior_->setEnabled(actual_ > 1);
    // Stays enabled on the last page counted while the count goes on, since IrAPagina can count
    // further.
    siguiente_->setEnabled(actual_ < total || !completo_);
    ultima_->setEnabled(actual_ < total || !completo_);
}

bool VisorInforme::Imprimir() {
    if (!informe_) return false;
    try {
        auto impresora = ObtenerImpresora(this, true);
        // Without a printer it returns false and shows no message from here.
        if (!impresora) return false;
        ImprimirInforme(informe_, *impresora, window()->windowTitle());
        return true;
    } catch (const ErrorOperacion& e) {
        // Errors are shown here and not passed on, because a button's signal has no caller to
        // handle them.
        MsgCritico(e.descripcion);
        return false;
    }
}

void VisorInforme::MostrarBotonImprimir(bool mostrar) {
    imprimir_->setVisible(mostrar);
}

// Serves both the sheet and the viewer. True means the key was used, even when the report was
// already on its first or last page.
bool VisorInforme::TeclaPagina(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_PageDown:
            SiguientePagina();
            return true;
        case Qt::Key_PageUp:
            Anterior();
            return true;
        case Qt::Key_Home:
            Primera();
            return true;
        case Qt::Key_End:
            Ultima();
            return true;
        default:
            return false;
    }
}

// Receives the keys that the focused child, such as a button, did not use.
void VisorInforme::keyPressEvent(QKeyEvent* e) {
    if (!TeclaPagina(e)) QWidget::keyPressEvent(e);
}

QHBoxLayout* CrearBotonesVisor(QWidget* ventana, VisorInforme* visor) {
    // Hides the viewer's own button so that printing is not offered twice.
    visor->MostrarBotonImprimir(false);
    auto* salir = new QPushButton(QStringLiteral("&Salir"), ventana);
    salir->setObjectName(QStringLiteral("cmdSalir"));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), ventana);
    imprimir->setObjectName(QStringLiteral("cmdImprimir"));
    QObject::connect(salir, &QPushButton::clicked, ventana, &QWidget::close);
    QObject::connect(imprimir, &QPushButton::clicked, visor, &VisorInforme::Imprimir);
    // Returned without a parent: the caller must put it into a layout of the window.
    auto* fila = new QHBoxLayout;
    fila->addWidget(salir);
    fila->addWidget(imprimir);
    return fila;
}

VistaPreviaInforme::VistaPreviaInforme(std::shared_ptr<Informe> informe, const QString& titulo)
    : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("VistaPreviaInforme"));
    // The window destroys itself when closed, so it must be created with `new` and not kept in a
    // plain pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo);
    visor_ = new VisorInforme(this);
    visor_->setAccessibleName(QStringLiteral("Informe"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(visor_, 1);
    QHBoxLayout* pie = CrearBotonesVisor(this, visor_);
    pie->addStretch();
    l->addLayout(pie);
    // A failure in a later page closes the preview once its message has been shown. One in the
    // first page is thrown out of this constructor by the FijarInforme below.
    connect(visor_, &VisorInforme::fallo, this, &QWidget::close);
    visor_->FijarInforme(std::move(informe));
    visor_->setFocus();
}

void VistaPreviaInforme::keyPressEvent(QKeyEvent* e) {
    // Escape gets here because neither the sheet nor the viewer uses it.
    if (e->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(e);
}
