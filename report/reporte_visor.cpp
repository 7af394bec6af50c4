#include "reporte_visor.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <map>

#include "mensajes.h"
#include "reporte_error.h"
#include "reporte_informe.h"
#include "reporte_pintor.h"
#include "reporte_salida.h"
#include "reporte_texto.h"

// The page as drawn on screen. A screen reader reads it as a document of its printed lines:
// the page's text (the lines as the plain-text output writes them, one per line) and one child
// per line, placed where the line is drawn.
class HojaInforme : public QWidget {
  public:
    struct Linea {
        QString texto;
        QRect rect;
    };

    HojaInforme(QWidget* padre);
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
        ArmarLineas();
        update();
        if (QAccessible::isActive()) {
            QAccessibleEvent nombre(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&nombre);
            QAccessibleEvent hijos(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&hijos);
        }
    }
    const std::vector<Linea>& Lineas() const { return lineas_; }
    int Numero() const { return pagina_ ? pagina_->ordinal : 0; }
    // The page's keys (Page Up, Page Down, Home, End) go to the viewer.
    std::function<bool(QKeyEvent*)> teclas;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::gray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        compuesta_.Pintar(p, escala_);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!teclas || !teclas(e)) QWidget::keyPressEvent(e);
    }

  private:
    // The lines where the page draws them: the body from the top margin, the footer at the
    // foot of the page.
    void ArmarLineas() {
        lineas_.clear();
        if (!pagina_ || !m_) return;
        const auto agregar = [&](const LineaInforme& l, double y) {
            const QString texto = TextoLineaInforme(l);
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
        int altoPie = 0;
        for (const auto& l : pagina_->pie) altoPie += l.alto;
        y = m_->margenSuperior + (m_->lineasPorPagina - altoPie) * m_->altoLinea;
        for (const auto& l : pagina_->pie) {
            agregar(l, y);
            y += l.alto * m_->altoLinea;
        }
    }

    const PaginaInforme* pagina_ = nullptr;
    const Maquetacion* m_ = nullptr;
    const std::vector<FuenteInforme>* fuentes_ = nullptr;
    double escala_ = 1;
    PaginaCompuesta compuesta_;
    std::vector<Linea> lineas_;
};

namespace {

// One printed line of the page.
class LineaAccesible : public QAccessibleInterface {
  public:
    LineaAccesible(HojaInforme* hoja, int indice) : hoja_(hoja), indice_(indice) {}
    bool isValid() const override {
        return hoja_ && indice_ < static_cast<int>(hoja_->Lineas().size());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return hoja_ ? hoja_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return hoja_ ? QAccessible::queryAccessibleInterface(hoja_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        return hoja_->Lineas()[static_cast<size_t>(indice_)].texto;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = hoja_->Lineas()[static_cast<size_t>(indice_)].rect;
        return QRect(hoja_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        if (!isValid() || !hoja_->isVisible()) s.invisible = true;
        return s;
    }

  private:
    QPointer<HojaInforme> hoja_;
    int indice_;
};

// The page: a read-only document whose text is its lines, one per line of text.
class HojaAccesible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit HojaAccesible(HojaInforme* hoja) : QAccessibleWidget(hoja, QAccessible::Document) {}
    ~HojaAccesible() override {
        for (QAccessible::Id id : hijos_) QAccessible::deleteAccessibleInterface(id);
    }
    HojaInforme* Hoja() const { return static_cast<HojaInforme*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return Hoja()->Numero() > 0 ? QStringLiteral("Página %1").arg(Hoja()->Numero())
                                        : QStringLiteral("Página");
        if (t == QAccessible::Value) return Texto();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }
    int childCount() const override { return static_cast<int>(Hoja()->Lineas().size()); }
    QAccessibleInterface* child(int i) const override {
        if (i < 0 || i >= childCount()) return nullptr;
        while (static_cast<int>(hijos_.size()) <= i) {
            auto* l = new LineaAccesible(Hoja(), static_cast<int>(hijos_.size()));
            hijos_.push_back(QAccessible::registerAccessibleInterface(l));
        }
        return QAccessible::accessibleInterface(hijos_[static_cast<size_t>(i)]);
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        for (size_t i = 0; i < hijos_.size(); ++i)
            if (QAccessible::accessibleInterface(hijos_[i]) == c)
                return static_cast<int>(i) < childCount() ? static_cast<int>(i) : -1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint p = Hoja()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (Hoja()->Lineas()[static_cast<size_t>(i)].rect.contains(p)) return child(i);
        return nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text interface: the page read line by line, nothing to select or edit.
    void selection(int, int* inicio, int* fin) const override { *inicio = *fin = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return std::min(cursor_, characterCount()); }
    void setCursorPosition(int posicion) override { cursor_ = std::max(0, posicion); }
    QString text(int inicio, int fin) const override { return Texto().mid(inicio, fin - inicio); }
    int characterCount() const override { return static_cast<int>(Texto().size()); }
    QRect characterRect(int desplazamiento) const override {
        int resto = desplazamiento;
        for (const HojaInforme::Linea& l : Hoja()->Lineas()) {
            if (resto <= l.texto.size()) {
                const int ancho = l.texto.isEmpty()
                                      ? l.rect.width()
                                      : l.rect.width() / static_cast<int>(l.texto.size());
                const QRect r(l.rect.left() + resto * ancho, l.rect.top(), ancho, l.rect.height());
                return QRect(Hoja()->mapToGlobal(r.topLeft()), r.size());
            }
            resto -= static_cast<int>(l.texto.size()) + 1;
        }
        return {};
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* inicio, int* fin) const override {
        *inicio = 0;
        *fin = characterCount();
        return {};
    }

  private:
    QString Texto() const {
        QStringList l;
        for (const HojaInforme::Linea& x : Hoja()->Lineas()) l << x.texto;
        return l.join(u'\n');
    }
    mutable std::vector<QAccessible::Id> hijos_;
    int cursor_ = 0;
};

QAccessibleInterface* FabricaHoja(const QString&, QObject* objeto) {
    if (auto* h = dynamic_cast<HojaInforme*>(objeto)) return new HojaAccesible(h);
    return nullptr;
}

}  // namespace

HojaInforme::HojaInforme(QWidget* padre) : QWidget(padre) {
    setObjectName(QStringLiteral("Hoja"));
    setFocusPolicy(Qt::StrongFocus);
    static const bool instalada = [] {
        QAccessible::installFactory(FabricaHoja);
        return true;
    }();
    (void)instalada;
}

namespace {
// The style's icons of the viewer's buttons, looked up once per style: every preview makes
// the same five, and the style finds each again in its theme (about 0.1 ms apiece). The cache
// belongs to the application and goes with it; a style that goes first takes its icons along.
class IconosVisor : public QObject {
  public:
    using QObject::QObject;
    static QIcon De(QStyle* estilo, QStyle::StandardPixmap icono) {
        static QPointer<IconosVisor> cache;
        if (!cache) {
            QObject* app = QCoreApplication::instance();
            if (!app) return estilo->standardIcon(icono);
            cache = new IconosVisor(app);
        }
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
    zoomCombo_->addItem(QStringLiteral("Ancho de página"), 0);
    for (int z : {50, 75, 100, 125, 150, 200}) zoomCombo_->addItem(QStringLiteral("%1%").arg(z), z);
    zoomCombo_->setCurrentIndex(zoomCombo_->findData(100));
    imprimir_ =
        Boton(this, "cmdImprimirVista", QStyle::SP_DialogSaveButton, QStringLiteral("Imprimir"));
    imprimir_->setText(QStringLiteral("Imprimir"));
    imprimir_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto* barra = new QHBoxLayout;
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
    temporizador_->setInterval(0);
    connect(temporizador_, &QTimer::timeout, this, [this] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 40 && ContarPaginas(20)) {
        }
        if (completo_) temporizador_->stop();
        Actualizar();
        emit avance();
    });
    connect(primera_, &QToolButton::clicked, this, &VisorInforme::Primera);
    connect(anterior_, &QToolButton::clicked, this, &VisorInforme::Anterior);
    connect(siguiente_, &QToolButton::clicked, this, &VisorInforme::SiguientePagina);
    connect(ultima_, &QToolButton::clicked, this, &VisorInforme::Ultima);
    connect(imprimir_, &QToolButton::clicked, this, &VisorInforme::Imprimir);
    connect(zoomCombo_, &QComboBox::activated, this,
            [this](int i) { FijarZoom(zoomCombo_->itemData(i).toInt()); });
}

VisorInforme::~VisorInforme() = default;

void VisorInforme::FijarInforme(std::shared_ptr<Informe> informe) {
    temporizador_->stop();
    informe_ = std::move(informe);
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
    if (!completo_) temporizador_->start();
}

void VisorInforme::Limpiar() {
    temporizador_->stop();
    hoja_->Fijar(nullptr, &m_, nullptr, 1);
    contador_.reset();
    lector_.reset();
    inicios_.clear();
    informe_.reset();
    pagina_ = {};
    completo_ = true;
    actual_ = 0;
    Actualizar();
}

bool VisorInforme::ContarPaginas(int cuantas) {
    if (!contador_) return false;
    try {
        for (int i = 0; i < cuantas && !completo_; ++i) {
            const EstadoPaginador inicio = contador_->Estado();
            if (!contador_->Siguiente(nullptr)) {
                completo_ = true;
                break;
            }
            inicios_.push_back(inicio);
            completo_ = contador_->Estado().fin;
        }
    } catch (const ErrorOperacion& e) {
        completo_ = true;
        if (inicios_.empty()) throw;
        Fallar(e);
    }
    return !completo_;
}

void VisorInforme::Fallar(const ErrorOperacion& e) {
    temporizador_->stop();
    completo_ = true;
    contador_.reset();
    MsgCritico(e.descripcion);
    emit fallo();
}

void VisorInforme::CompletarPaginas() {
    while (ContarPaginas(1000)) {
    }
    temporizador_->stop();
    Actualizar();
    emit avance();
}

void VisorInforme::IrAPagina(int n) {
    if (!informe_) return;
    n = std::max(1, n);
    if (n > PaginasContadas() && !completo_) ContarPaginas(n - PaginasContadas());
    n = std::min(n, PaginasContadas());
    if (n < 1) return;
    try {
        lector_->Restaurar(inicios_[n - 1]);
        lector_->Siguiente(&pagina_);
    } catch (const ErrorOperacion& e) {
        if (actual_ == 0) throw;  // the first page: the caller reports it
        Fallar(e);
        return;
    }
    actual_ = n;
    Mostrar();
}

void VisorInforme::Ultima() {
    CompletarPaginas();
    IrAPagina(PaginasContadas());
}

void VisorInforme::FijarZoom(int porciento) {
    zoom_ = std::max(0, porciento);
    const int i = zoomCombo_->findData(zoom_);
    if (i >= 0) zoomCombo_->setCurrentIndex(i);
    Mostrar();
}

void VisorInforme::Mostrar() {
    if (!informe_ || actual_ < 1) return;
    if (zoom_ == 0)
        escala_ = std::max(100, area_->viewport()->width() - 20) / m_.anchoPapel;
    else
        escala_ = logicalDpiX() / 72.0 * zoom_ / 100.0;
    hoja_->Fijar(&pagina_, &m_, &informe_->plantilla().fuentes, escala_);
    Actualizar();
}

void VisorInforme::Actualizar() {
    const int total = PaginasContadas();
    etiqueta_->setText(QStringLiteral("Página %1 de %2%3")
                           .arg(actual_)
                           .arg(total)
                           .arg(completo_ ? QString() : QStringLiteral("+")));
    primera_->setEnabled(actual_ > 1);
    anterior_->setEnabled(actual_ > 1);
    siguiente_->setEnabled(actual_ < total || !completo_);
    ultima_->setEnabled(actual_ < total || !completo_);
}

bool VisorInforme::Imprimir() {
    if (!informe_) return false;
    try {
        auto impresora = ObtenerImpresora(this, true);
        if (!impresora) return false;
        ImprimirInforme(informe_, *impresora, window()->windowTitle());
        return true;
    } catch (const ErrorOperacion& e) {
        MsgCritico(e.descripcion);
        return false;
    }
}

void VisorInforme::MostrarBotonImprimir(bool mostrar) {
    imprimir_->setVisible(mostrar);
}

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

void VisorInforme::keyPressEvent(QKeyEvent* e) {
    if (!TeclaPagina(e)) QWidget::keyPressEvent(e);
}

QHBoxLayout* CrearBotonesVisor(QWidget* ventana, VisorInforme* visor) {
    visor->MostrarBotonImprimir(false);
    auto* salir = new QPushButton(QStringLiteral("&Salir"), ventana);
    salir->setObjectName(QStringLiteral("cmdSalir"));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), ventana);
    imprimir->setObjectName(QStringLiteral("cmdImprimir"));
    QObject::connect(salir, &QPushButton::clicked, ventana, &QWidget::close);
    QObject::connect(imprimir, &QPushButton::clicked, visor, &VisorInforme::Imprimir);
    auto* fila = new QHBoxLayout;
    fila->addWidget(salir);
    fila->addWidget(imprimir);
    return fila;
}

VistaPreviaInforme::VistaPreviaInforme(std::shared_ptr<Informe> informe, const QString& titulo)
    : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("VistaPreviaInforme"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo);
    visor_ = new VisorInforme(this);
    visor_->setAccessibleName(QStringLiteral("Informe"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(visor_, 1);
    QHBoxLayout* pie = CrearBotonesVisor(this, visor_);
    pie->addStretch();
    l->addLayout(pie);
    connect(visor_, &VisorInforme::fallo, this, &QWidget::close);
    visor_->FijarInforme(std::move(informe));
    visor_->setFocus();
}

void VistaPreviaInforme::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(e);
}
