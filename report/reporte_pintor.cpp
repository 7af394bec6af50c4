#include "reporte_pintor.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "reporte_error.h"
#include "reporte_informe.h"
#include "reporte_paginador.h"

namespace {
// A font of the template as it is drawn on one device. Monospaced fonts get the letter
// spacing that makes one character exactly one column of the grid, so that a whole line of
// such cells is drawn as one string.
struct FuentePintura {
    QFont fuente;
    bool porLinea = false;
    double ascenso = 0, descenso = 0;
};

std::vector<FuentePintura> Fuentes(QPainter& p, const std::vector<FuenteInforme>& fuentes,
                                   const Maquetacion& m, double escala) {
    const int dpi = p.device() ? p.device()->logicalDpiY() : 72;
    const double factor = escala * 72.0 / std::max(1, dpi);
    std::vector<FuentePintura> r;
    for (const auto& f : fuentes) {
        FuentePintura x;
        x.fuente = QFont(f.nombre);
        const QString n = f.nombre.toLower();
        if (n.contains(QLatin1String("courier")) || n.contains(QLatin1String("mono")))
            x.fuente.setStyleHint(QFont::TypeWriter);
        x.fuente.setPointSizeF(std::max(0.5, f.tamano * m.escalaFuente * factor));
        x.fuente.setBold(f.negrita);
        x.fuente.setItalic(f.cursiva);
        x.fuente.setUnderline(f.subrayado);
        const QFontMetricsF fm(x.fuente, p.device());
        x.ascenso = fm.ascent();
        x.descenso = fm.descent();
        if (QFontInfo(x.fuente).fixedPitch() && !f.subrayado) {
            const double avance = fm.horizontalAdvance(QLatin1Char('M'));
            x.fuente.setLetterSpacing(QFont::AbsoluteSpacing, m.anchoColumna * escala - avance);
            x.porLinea = true;
        }
        r.push_back(x);
    }
    return r;
}

void PintarLinea(QPainter& p, const LineaInforme& l, double y, const Maquetacion& m,
                 const std::vector<FuentePintura>& fuentes, double escala) {
    const double alto = l.alto * m.altoLinea * escala;
    const double x0 = m.margenIzquierdo * escala;
    std::vector<QString> lineas(fuentes.size());
    for (const auto& c : l.celdas) {
        const QRectF r(x0 + (c.columna - 1) * m.anchoColumna * escala, y,
                       c.ancho * m.anchoColumna * escala, alto);
        if (c.raya) {
            QPen pen(Qt::black);
            pen.setWidthF(std::max(1.0, 0.6 * escala));
            p.setPen(pen);
            const double medio = y + alto / 2;
            p.drawLine(QPointF(r.left(), medio), QPointF(r.right(), medio));
            continue;
        }
        if (c.texto.isEmpty()) continue;
        const size_t k = static_cast<size_t>(std::clamp<int>(c.fuente, 0, int(fuentes.size()) - 1));
        if (fuentes[k].porLinea) {
            QString& t = lineas[k];
            const QString s = c.TextoAncho();
            const int desde = c.columna - 1;
            if (t.size() < desde + s.size()) t = t.leftJustified(desde + s.size(), u' ');
            t.replace(desde, s.size(), s);
            continue;
        }
        p.setFont(fuentes[k].fuente);
        p.setPen(Qt::black);
        const int a = Qt::AlignVCenter |
                      (!c.relleno.isNull() || c.alineacion == Alineacion::Izquierda ? Qt::AlignLeft
                       : c.alineacion == Alineacion::Derecha                        ? Qt::AlignRight
                                                             : Qt::AlignHCenter);
        p.drawText(r, a, c.relleno.isNull() ? c.texto : c.TextoAncho());
    }
    for (size_t k = 0; k < lineas.size(); ++k) {
        QString& t = lineas[k];
        while (!t.isEmpty() && t.back() == u' ') t.chop(1);
        if (t.isEmpty()) continue;
        p.setFont(fuentes[k].fuente);
        p.setPen(Qt::black);
        const double base =
            y + (alto - fuentes[k].ascenso - fuentes[k].descenso) / 2 + fuentes[k].ascenso;
        p.drawText(QPointF(x0, base), t);
    }
}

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
                  const std::vector<FuenteInforme>& fuentesInforme, double escala) {
    const auto fuentes = Fuentes(p, fuentesInforme, m, escala);
    double y = m.margenSuperior * escala;
    for (const auto& l : pagina.cuerpo) {
        PintarLinea(p, l, y, m, fuentes, escala);
        y += l.alto * m.altoLinea * escala;
    }
    int altoPie = 0;
    for (const auto& l : pagina.pie) altoPie += l.alto;
    y = (m.margenSuperior + (m.lineasPorPagina - altoPie) * m.altoLinea) * escala;
    for (const auto& l : pagina.pie) {
        PintarLinea(p, l, y, m, fuentes, escala);
        y += l.alto * m.altoLinea * escala;
    }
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
