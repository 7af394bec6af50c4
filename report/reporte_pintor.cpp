#include "reporte_pintor.h"

#include <QFontInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>

#include "reporte_error.h"
#include "reporte_informe.h"
#include "reporte_paginador.h"

namespace {
// Reference units per point: text is shaped with its font at this many pixels per point
// (1152 dpi), where hinting no longer moves glyphs, and drawn scaled to the device.
constexpr double kUnidadesPorPunto = 16;

// The device text is shaped on: 72 dpi, so a font of N points is N reference units high per
// point of its size.
const QPaintDevice* DispositivoReferencia() {
    static const QImage imagen = [] {
        QImage i(1, 1, QImage::Format_Mono);
        const int puntosPorMetro = qRound(72 / 0.0254);
        i.setDotsPerMeterX(puntosPorMetro);
        i.setDotsPerMeterY(puntosPorMetro);
        return i;
    }();
    return &imagen;
}

// A font of the template at the reference size.
struct FuenteReferencia {
    QFont fuente;
    bool monoespaciada = false;
};

std::vector<FuenteReferencia> Fuentes(const std::vector<FuenteInforme>& fuentes,
                                      const Maquetacion& m) {
    std::vector<FuenteReferencia> r;
    for (const auto& f : fuentes) {
        FuenteReferencia x;
        x.fuente = QFont(f.nombre);
        const QString n = f.nombre.toLower();
        if (n.contains(QLatin1String("courier")) || n.contains(QLatin1String("mono")))
            x.fuente.setStyleHint(QFont::TypeWriter);
        x.fuente.setPointSizeF(std::max(0.5, f.tamano * m.escalaFuente) * kUnidadesPorPunto);
        x.fuente.setBold(f.negrita);
        x.fuente.setItalic(f.cursiva);
        x.fuente.setUnderline(f.subrayado);
        x.fuente.setHintingPreference(QFont::PreferNoHinting);
        // Underlined cells are drawn one by one, so the line does not run under the blanks
        // between them.
        x.monoespaciada = QFontInfo(x.fuente).fixedPitch() && !f.subrayado;
        r.push_back(x);
    }
    return r;
}

// A text shaped on one line at the reference size: glyphs from its top-left corner, the width
// it takes and its height above and below the baseline, in reference units.
struct Forma {
    std::vector<QGlyphRun> glifos;
    double ancho = 0, ascenso = 0, descenso = 0;
};

Forma Formar(const QString& texto, const QFont& fuente) {
    QTextLayout disposicion(texto, fuente, DispositivoReferencia());
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::NoWrap);
    opcion.setUseDesignMetrics(true);
    disposicion.setTextOption(opcion);
    disposicion.beginLayout();
    QTextLine linea = disposicion.createLine();
    disposicion.endLayout();
    Forma f;
    if (!linea.isValid()) return f;
    const auto glifos = disposicion.glyphRuns();
    f.glifos.assign(glifos.begin(), glifos.end());
    f.ancho = linea.naturalTextWidth();
    f.ascenso = linea.ascent();
    f.descenso = linea.descent();
    return f;
}

// The advance of one character of a monospaced font, as Formar places them.
double AvanceMono(const QFont& fuente) {
    return Formar(QStringLiteral("MMMMMMMMMM"), fuente).ancho / 10;
}
}  // namespace

PaginaCompuesta::PaginaCompuesta(const PaginaInforme& pagina, const Maquetacion& m,
                                 const std::vector<FuenteInforme>& fuentesInforme) {
    const auto fuentes = Fuentes(fuentesInforme, m);
    std::vector<double> avances(fuentes.size(), 0);
    const double k = kUnidadesPorPunto;
    const double x0 = m.margenIzquierdo;
    std::vector<QString> lineas(fuentes.size());

    const auto componer = [&](const LineaInforme& l, double y) {
        const double alto = l.alto * m.altoLinea;
        // Top of a text of the shape `f` centred in the line, in points.
        const auto arriba = [&](const Forma& f) {
            return y + (alto - (f.ascenso + f.descenso) / k) / 2;
        };
        for (QString& t : lineas) t.clear();
        for (const auto& c : l.celdas) {
            const double izquierda = x0 + (c.columna - 1) * m.anchoColumna;
            const double ancho = c.ancho * m.anchoColumna;
            if (c.raya) {
                const double medio = y + alto / 2;
                rayas_.emplace_back(izquierda, medio, izquierda + ancho, medio);
                continue;
            }
            if (c.texto.isEmpty() || fuentes.empty()) continue;
            const size_t i =
                static_cast<size_t>(std::clamp<int>(c.fuente, 0, int(fuentes.size()) - 1));
            if (fuentes[i].monoespaciada) {
                // The line's cells of a monospaced font are drawn as one text, one character
                // per column.
                QString& t = lineas[i];
                const QString s = c.TextoAncho();
                const int desde = c.columna - 1;
                if (t.size() < desde + s.size()) t = t.leftJustified(desde + s.size(), u' ');
                t.replace(desde, s.size(), s);
                continue;
            }
            const bool izquierdo = !c.relleno.isNull() || c.alineacion == Alineacion::Izquierda;
            Forma f = Formar(c.relleno.isNull() ? c.texto : c.TextoAncho(), fuentes[i].fuente);
            const double natural = f.ancho / k;
            Texto t;
            t.origen = QPointF(izquierda, arriba(f));
            if (natural > ancho) {
                t.condensado = ancho / natural;
            } else if (!izquierdo) {
                const double libre = ancho - natural;
                t.origen.rx() += c.alineacion == Alineacion::Derecha ? libre : libre / 2;
            }
            t.glifos = std::move(f.glifos);
            textos_.push_back(std::move(t));
        }
        for (size_t i = 0; i < lineas.size(); ++i) {
            QString& t = lineas[i];
            while (!t.isEmpty() && t.back() == u' ') t.chop(1);
            if (t.isEmpty()) continue;
            if (avances[i] <= 0) avances[i] = AvanceMono(fuentes[i].fuente);
            Forma f = Formar(t, fuentes[i].fuente);
            // Every glyph of the font has the same advance: stretching the positions puts
            // each character on its column without changing its shape.
            const double estirar = avances[i] > 0 ? m.anchoColumna * k / avances[i] : 1;
            for (QGlyphRun& g : f.glifos) {
                QList<QPointF> posiciones = g.positions();
                for (QPointF& q : posiciones) q.rx() *= estirar;
                g.setPositions(posiciones);
            }
            Texto x;
            x.origen = QPointF(x0, arriba(f));
            x.glifos = std::move(f.glifos);
            textos_.push_back(std::move(x));
        }
    };

    RecorrerLineas(pagina, m, componer);
}

void RecorrerLineas(const PaginaInforme& pagina, const Maquetacion& m,
                    const std::function<void(const LineaInforme&, double)>& hacer) {
    double y = m.margenSuperior;
    for (const auto& l : pagina.cuerpo) {
        hacer(l, y);
        y += l.alto * m.altoLinea;
    }
    int altoPie = 0;
    for (const auto& l : pagina.pie) altoPie += l.alto;
    y = m.margenSuperior + (m.lineasPorPagina - altoPie) * m.altoLinea;
    for (const auto& l : pagina.pie) {
        hacer(l, y);
        y += l.alto * m.altoLinea;
    }
}

void PaginaCompuesta::Pintar(QPainter& p, double escala) const {
    p.save();
    QPen raya(Qt::black);
    raya.setWidthF(std::max(1.0, 0.6 * escala));
    p.setPen(raya);
    for (const QLineF& r : rayas_) p.drawLine(QLineF(r.p1() * escala, r.p2() * escala));
    p.setPen(Qt::black);
    const QTransform base = p.transform();
    const double k = escala / kUnidadesPorPunto;
    for (const Texto& t : textos_) {
        p.setTransform(
            QTransform(k * t.condensado, 0, 0, k, t.origen.x() * escala, t.origen.y() * escala) *
            base);
        for (const QGlyphRun& g : t.glifos) p.drawGlyphRun(QPointF(), g);
    }
    p.restore();
}

namespace {
void PintarTodo(QPainter& p, QPagedPaintDevice& dispositivo, const std::shared_ptr<Informe>& inf,
                const Maquetacion& m, double escala, RangoPaginas rango) {
    Paginador pag(inf, m);
    pag.LeerPorAdelantado();
    for (int i = 1; i < rango.desde; ++i)
        if (!pag.Siguiente(nullptr)) return;
    PaginaInforme pagina;
    bool primera = true;
    while ((rango.hasta <= 0 || pag.Estado().ordinal < rango.hasta) && pag.Siguiente(&pagina)) {
        if (!primera && !dispositivo.newPage())
            throw ErrorInforme(kErrorSalidaInforme,
                               QStringLiteral("No se pudo empezar una página nueva."));
        primera = false;
        PintarPagina(p, pagina, m, inf->plantilla().fuentes, escala);
    }
}

QPageLayout Diseno(const Maquetacion& m) {
    return QPageLayout(QPageSize(m.papel),
                       m.apaisado ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}
}  // namespace

void PintarPagina(QPainter& p, const PaginaInforme& pagina, const Maquetacion& m,
                  const std::vector<FuenteInforme>& fuentes, double escala) {
    PaginaCompuesta(pagina, m, fuentes).Pintar(p, escala);
}

void EscribirPdf(const std::shared_ptr<Informe>& informe, const QString& ruta,
                 const QString& titulo, RangoPaginas rango) {
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        throw ErrorInforme(
            kErrorSalidaInforme,
            QStringLiteral("No se puede crear el archivo %1: %2").arg(ruta, f.errorString()));
    const Maquetacion m = informe->MaquetacionGrafica();
    {
        QPdfWriter w(&f);
        w.setResolution(300);
        w.setPageLayout(Diseno(m));
        w.setTitle(titulo.isEmpty() ? informe->NombrePlantilla() : titulo);
        w.setCreator(QStringLiteral("Tallyra"));
        QPainter p;
        if (!p.begin(&w))
            throw ErrorInforme(kErrorSalidaInforme,
                               QStringLiteral("No se pudo escribir el PDF %1").arg(ruta));
        PintarTodo(p, w, informe, m, w.resolution() / 72.0, rango);
        p.end();
    }
    // commit() does not report a failure to write out what was still buffered: flush first.
    if (!f.flush() || !f.commit())
        throw ErrorInforme(
            kErrorSalidaInforme,
            QStringLiteral("No se pudo grabar el archivo %1: %2").arg(ruta, f.errorString()));
}

void ImprimirInforme(const std::shared_ptr<Informe>& informe, QPrinter& impresora,
                     const QString& titulo) {
    const Maquetacion m = informe->MaquetacionGrafica();
    // A report that cannot be laid out fails before anything reaches the printer.
    {
        Paginador prueba(informe, m);
        prueba.LeerPorAdelantado();
        while (prueba.Siguiente(nullptr)) {
        }
    }
    impresora.setFullPage(true);
    impresora.setPageLayout(Diseno(m));
    impresora.setDocName(titulo.isEmpty() ? informe->NombrePlantilla() : titulo);
    QPainter p;
    if (!p.begin(&impresora))
        throw ErrorInforme(
            kErrorSalidaInforme,
            QStringLiteral("No se pudo empezar a imprimir en %1.").arg(impresora.printerName()));
    RangoPaginas rango;
    if (impresora.printRange() == QPrinter::PageRange && impresora.fromPage() > 0)
        rango = {impresora.fromPage(), impresora.toPage()};
    PintarTodo(p, impresora, informe, m, impresora.resolution() / 72.0, rango);
    p.end();
}
