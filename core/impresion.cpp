/*
 * Places text on a page in twips and gives the two surfaces that receive it, one drawing through
 * QPainter and one keeping a record in memory. The alignment functions set a temporary font,
 * measure with it, fix the position and print, and they reach the surface through its virtual
 * methods alone. The painter surface converts twips to device pixels in each measuring or drawing
 * call and starts its painter on the first drawing or page call. Both surfaces move their current
 * position the same way, so a routine runs alike on either.
 */
#include "impresion.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <cmath>

#include "rutinas.h"

namespace {

constexpr double kTwipsPorPulgada = 1440.0;

// Saves the surface's font and sets the call's own; puts the saved font back when it ends.
class FuenteTemporal {
  public:
    // An empty name turns the whole object off: size, bold and underline are then ignored too.
    FuenteTemporal(SuperficieImpresion& s, const QString& nombre, double tamanio, bool negrita,
                   bool subrayado)
        : s_(s), activa_(!nombre.isEmpty()) {
        if (!activa_) return;
        guardada_ = s.Fuente();
        FuenteImpresion f = guardada_;
        f.nombre = nombre;
        if (tamanio > 0) f.tamanio = tamanio;
        f.negrita = negrita;
        f.subrayado = subrayado;
        s.FijarFuente(f);
    }
    ~FuenteTemporal() {
        if (activa_) s_.FijarFuente(guardada_);
    }
    // A copy would put the saved font back a second time.
    FuenteTemporal(const FuenteTemporal&) = delete;
    FuenteTemporal& operator=(const FuenteTemporal&) = delete;

  private:
    SuperficieImpresion& s_;
    bool activa_;
    FuenteImpresion guardada_;
};

int Redondear(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

void ImprimirTextoAlineado(SuperficieImpresion& s, int& x, int y, const QString& texto,
                           bool alinearDerecha, const QString& textoReferencia,
                           const QString& fuente, double tamanio, bool negrita, bool subrayado,
                           bool centrar) {
    // Must come before any width is measured, since the widths below depend on the font set here.
    FuenteTemporal f(s, fuente, tamanio, negrita, subrayado);
    // With a reference 900 twips wide and a text of 400, x = 1000 becomes 1500 and both end at
    // 1900. x is also the result, so a caller that reuses it for the next row must reset it first.
    if (alinearDerecha) x = Redondear(x + s.AnchoTexto(textoReferencia) - s.AnchoTexto(texto));
    if (centrar) x = Redondear(s.AnchoPagina() / 2 - s.AnchoTexto(texto) / 2);
    s.FijarPosicion(x, y);
    s.Imprimir(texto);
}

void ImprimirTextoEn(SuperficieImpresion& s, int& x, int y, const QString& texto,
                     bool alinearDerecha, const QString& fuente, double tamanio, bool negrita,
                     bool subrayado, bool centrar, int desplazamiento, double limiteDerecho) {
    const QString nombre =
        fuente.isEmpty() || !alinearDerecha ? fuente : QStringLiteral("Courier New");
    FuenteTemporal f(s, nombre, tamanio, negrita, subrayado);
    if (alinearDerecha) x = Redondear(x - s.AnchoTexto(texto));
    if (centrar) {
        // With a limit of 10000, an offset of 400 and a text 1000 wide, x is 5200 - 500 - 500 =
        // 4200 and the text is printed at 4600.
        x = Redondear((limiteDerecho + desplazamiento) / 2 - s.AnchoTexto(texto) / 2) - 500;
    }
    s.FijarPosicion(x + desplazamiento, y);
    s.Imprimir(texto);
}

double LimiteSaltoPagina(const SuperficieImpresion& s) {
    // A printable height of 15120 on paper of 15840 gives 15120 - 720 = 14400.
    return s.AltoPagina() - (s.AltoPapel() - s.AltoPagina());
}

// Only the surface's position goes back to the top; y is a copy, so on true the caller must
// restart its own.
bool SaltarPaginaSiLlega(SuperficieImpresion& s, double y, double limite) {
    if (y < limite) return false;
    s.NuevaPagina();
    return true;
}

// ---- QPainter

namespace {

QFont FuenteQt(const FuenteImpresion& f, QPaintDevice* dispositivo) {
    QFont q(f.nombre);
    q.setPointSizeF(f.tamanio > 0 ? f.tamanio : 10);
    q.setBold(f.negrita);
    q.setUnderline(f.subrayado);
    // Bound to the device so that points resolve at its resolution and measured widths match what
    // is drawn.
    return QFont(q, dispositivo);
}

}  // namespace

SuperficiePintor::SuperficiePintor(QPagedPaintDevice* dispositivo) : dispositivo_(dispositivo) {}

// propio_ is declared before dispositivo_, so it already holds the device when get() is called.
SuperficiePintor::SuperficiePintor(std::unique_ptr<QPagedPaintDevice> dispositivo)
    : propio_(std::move(dispositivo)), dispositivo_(propio_.get()) {}

SuperficiePintor::~SuperficiePintor() {
    if (pintor_ && pintor_->isActive()) pintor_->end();
}

double SuperficiePintor::DpiX() const {
    return dispositivo_->logicalDpiX();
}
double SuperficiePintor::DpiY() const {
    return dispositivo_->logicalDpiY();
}

// Does nothing while a painter is active. After FinDocumento it makes a new one and the page count
// starts again at 1.
void SuperficiePintor::Empezar() {
    if (pintor_ && pintor_->isActive()) return;
    pintor_ = std::make_unique<QPainter>();
    pintor_->begin(dispositivo_);
    paginas_ = 1;
}

void SuperficiePintor::FijarPosicion(double x, double y) {
    x_ = x;
    y_ = y;
}

// Needs no painter, so measuring does not start the document.
double SuperficiePintor::AnchoTexto(const QString& texto) const {
    const QFontMetricsF m(FuenteQt(fuente_, dispositivo_), dispositivo_);
    return m.horizontalAdvance(texto) * kTwipsPorPulgada / DpiX();
}

double SuperficiePintor::AltoTexto(const QString&) const {
    const QFontMetricsF m(FuenteQt(fuente_, dispositivo_), dispositivo_);
    return m.height() * kTwipsPorPulgada / DpiY();
}

double SuperficiePintor::AnchoPagina() const {
    return dispositivo_->width() * kTwipsPorPulgada / DpiX();
}

double SuperficiePintor::AltoPagina() const {
    return dispositivo_->height() * kTwipsPorPulgada / DpiY();
}

double SuperficiePintor::AltoPapel() const {
    return dispositivo_->pageLayout().fullRect(QPageLayout::Point).height() *
           20;  // 20 twips a point
}

void SuperficiePintor::Imprimir(const QString& texto) {
    Empezar();
    const QFont f = FuenteQt(fuente_, dispositivo_);
    pintor_->setFont(f);
    const QFontMetricsF m(f, dispositivo_);
    const double px = x_ * DpiX() / kTwipsPorPulgada;
    const double py = y_ * DpiY() / kTwipsPorPulgada;
    // drawText takes the baseline, so the ascent is added to make y the top of the text.
    pintor_->drawText(QPointF(px, py + m.ascent()), texto);
    x_ = 0;
    y_ += m.height() * kTwipsPorPulgada / DpiY();
}

void SuperficiePintor::Linea(double x1, double y1, double x2, double y2) {
    Empezar();
    const double fx = DpiX() / kTwipsPorPulgada;
    const double fy = DpiY() / kTwipsPorPulgada;
    pintor_->drawLine(QPointF(x1 * fx, y1 * fy), QPointF(x2 * fx, y2 * fy));
    x_ = x2;
    y_ = y2;
}

void SuperficiePintor::NuevaPagina() {
    // As the first operation this leaves page one blank and the count at 2.
    Empezar();
    dispositivo_->newPage();
    ++paginas_;
    x_ = 0;
    y_ = 0;
}

void SuperficiePintor::FinDocumento() {
    if (pintor_ && pintor_->isActive()) pintor_->end();
    pintor_.reset();
    x_ = 0;
    y_ = 0;
}

std::unique_ptr<SuperficieImpresion> AbrirImpresoraSistema(const QString& documento) {
    if (!HayImpresora()) return nullptr;
    auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    impresora->setDocName(documento);
    return std::make_unique<SuperficiePintor>(std::move(impresora));
}

// ---- Recording

SuperficieGrabada::SuperficieGrabada(double anchoPagina, double altoPagina, double altoPapel)
    : ancho_(anchoPagina), alto_(altoPagina), altoPapel_(altoPapel) {}

void SuperficieGrabada::FijarPosicion(double x, double y) {
    x_ = x;
    y_ = y;
}

void SuperficieGrabada::FijarFuente(const FuenteImpresion& fuente) {
    fuente_ = fuente;
    fuentesFijadas.push_back(fuente);
}

double SuperficieGrabada::AnchoEn(const QString& texto, const FuenteImpresion& fuente) {
    // Four characters at size 10 measure 400 twips, or 440 in bold.
    const double porCaracter = fuente.tamanio * 10 * (fuente.negrita ? 1.1 : 1.0);
    return texto.size() * porCaracter;
}

double SuperficieGrabada::AnchoTexto(const QString& texto) const {
    return AnchoEn(texto, fuente_);
}

double SuperficieGrabada::AltoTexto(const QString&) const {
    return fuente_.tamanio * 24;
}

void SuperficieGrabada::Imprimir(const QString& texto) {
    // Stored before the position moves, so the record holds where the text began.
    textos.push_back({pagina, x_, y_, texto, fuente_, AnchoTexto(texto)});
    x_ = 0;
    y_ += AltoTexto(texto);
}

void SuperficieGrabada::Linea(double x1, double y1, double x2, double y2) {
    trazos.push_back({pagina, x1, y1, x2, y2});
    x_ = x2;
    y_ = y2;
}

void SuperficieGrabada::NuevaPagina() {
    ++pagina;
    x_ = 0;
    y_ = 0;
}

void TextoComprobante(SuperficieImpresion& s, int x, double y, const QString& texto,
                      const QString& fuente, double tamanio, bool negrita, bool subrayado) {
    // y loses its fraction (1234.9 prints at 1234).
    ImprimirTextoAlineado(s, x, static_cast<int>(y), texto, false, {}, fuente, tamanio, negrita,
                          subrayado);
}
