/*
 * Lays cells out as fixed-width text and works out the page grid the pagination counts in. The
 * QString and single-byte roads share the same placing rules for alignment, fill and cutting, so a
 * cell lands alike in both. A whole line is measured, blanked and then filled cell by cell, while
 * the single-byte functions write straight into a line the caller has already sized. The layout
 * builders set only what their kind of output needs and leave the other fields at their defaults.
 */
#include "reporte_modelo.h"

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kPuntosPorMm = 72.0 / 25.4;
constexpr double kAnchoCaracterMono = 0.6;  // a monospaced character is 0.6 of the font size
}  // namespace

QString CeldaInforme::TextoAncho() const {
    const QChar r = relleno.isNull() ? QChar(u' ') : relleno;
    // A rule is never padded, even when its text is shorter than the cell.
    if (raya || texto.size() >= ancho) return texto.left(ancho);
    const int falta = ancho - static_cast<int>(texto.size());
    switch (alineacion) {
        case Alineacion::Derecha:
            return QString(falta, r) + texto;
        case Alineacion::Centro:
            // The odd blank goes to the right: 3 characters in a cell of 8 get 2 before and 3
            // after.
            return QString(falta / 2, r) + texto + QString(falta - falta / 2, r);
        default:
            return texto + QString(falta, r);
    }
}

namespace {
// A cell's `n` characters `t` at `destino` (its first column), each through `poner`: aligned
// and filled to `ancho` with `r`; a rule, or a text as wide as the cell, cut to it.
template <typename Caracter, typename Fuente, typename Poner>
void Colocar(Caracter* destino, const Fuente* t, qsizetype n, int ancho, Alineacion alineacion,
             bool raya, Caracter r, Poner poner) {
    // Cut first, so that the fill below cannot be negative and nothing is written past the cell.
    n = std::min<qsizetype>(n, ancho);
    // Cells are short: plain loops rather than calls to memmove.
    if (raya || n >= ancho) {
        for (qsizetype k = 0; k < n; ++k) destino[k] = poner(t[k]);
        return;
    }
    const qsizetype falta = ancho - n;
    const qsizetype antes = alineacion == Alineacion::Derecha  ? falta
                            : alineacion == Alineacion::Centro ? falta / 2
                                                               : 0;
    for (qsizetype k = 0; k < antes; ++k) destino[k] = r;
    for (qsizetype k = 0; k < n; ++k) destino[antes + k] = poner(t[k]);
    for (qsizetype k = antes + n; k < ancho; ++k) destino[k] = r;
}

char UnByte(QChar c) {
    return c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
}

// The line's cells into `d` (already `largo` characters long), each character through `poner`;
// returns the length without trailing blanks.
template <typename Caracter, typename Poner>
qsizetype Componer(const LineaInforme& linea, Caracter* d, qsizetype largo, Poner poner) {
    std::fill(d, d + largo, Caracter(' '));
    for (const auto& c : linea.celdas)
        Colocar(d + c.columna - 1, c.texto.constData(), c.texto.size(), c.ancho, c.alineacion,
                c.raya, poner(c.relleno.isNull() ? QChar(u' ') : c.relleno), poner);
    while (largo > 0 && d[largo - 1] == Caracter(' ')) --largo;
    return largo;
}

// The furthest right edge, not the last cell's, since cells may overlap: column 1 width 10 and
// column 5 width 3 give 10. No cells give 0.
qsizetype Largo(const LineaInforme& linea) {
    qsizetype largo = 0;
    for (const auto& c : linea.celdas) largo = std::max<qsizetype>(largo, c.columna - 1 + c.ancho);
    return largo;
}
}  // namespace

qsizetype ComponerLinea(const LineaInforme& linea, QString& bufer) {
    const qsizetype largo = Largo(linea);
    // Sized before the cells are written through the raw pointer. It stays at this size
    // afterwards, so the caller must go by the returned length.
    bufer.resize(largo);
    return Componer(linea, bufer.data(), largo, [](QChar c) { return c; });
}

// No bounds are checked: `linea` must hold at least columna - 1 + ancho bytes. Only the cell's own
// bytes are touched.
void ColocarCeldaUnByte(char* linea, const CeldaInforme& c) {
    Colocar(linea + c.columna - 1, c.texto.constData(), c.texto.size(), c.ancho, c.alineacion,
            c.raya, UnByte(c.relleno.isNull() ? QChar(u' ') : c.relleno), UnByte);
}

void ColocarTextoUnByte(char* linea, int columna, int ancho, Alineacion alineacion, QChar relleno,
                        const char* texto, qsizetype n) {
    // As Colocar, the bytes moved whole.
    char* destino = linea + columna - 1;
    n = std::min<qsizetype>(n, ancho);
    const qsizetype falta = ancho - n;
    const qsizetype antes = alineacion == Alineacion::Derecha  ? falta
                            : alineacion == Alineacion::Centro ? falta / 2
                                                               : 0;
    const char r = UnByte(relleno.isNull() ? QChar(u' ') : relleno);
    // The fill is written too: a cell goes over whatever an earlier one put there.
    std::memset(destino, r, static_cast<size_t>(antes));
    std::memcpy(destino + antes, texto, static_cast<size_t>(n));
    std::memset(destino + antes + n, r, static_cast<size_t>(falta - antes));
}

Maquetacion Maquetacion::Grafica(const Plantilla& p, QPageSize::PageSizeId papel, bool apaisado) {
    Maquetacion m;
    m.papel = papel;
    m.apaisado = apaisado;
    const QSizeF tam = QPageSize(papel).size(QPageSize::Point);
    // Landscape swaps the two sides of the paper.
    m.anchoPapel = apaisado ? tam.height() : tam.width();
    m.altoPapel = apaisado ? tam.width() : tam.height();
    m.margenIzquierdo = p.margenes[0] * kPuntosPorMm;
    m.margenSuperior = p.margenes[1] * kPuntosPorMm;
    // At least one inch is kept, so wide margins cannot leave a zero or negative width.
    const double ancho =
        std::max(72.0, m.anchoPapel - (p.margenes[0] + p.margenes[2]) * kPuntosPorMm);
    const double alto =
        std::max(72.0, m.altoPapel - (p.margenes[1] + p.margenes[3]) * kPuntosPorMm);
    m.anchoColumna = ancho / std::max(1, p.columnas);
    const double base = p.fuentes.empty() ? 10.0 : p.fuentes[0].tamano;
    // The largest font size whose characters fit a column: 80 columns over 480 points are 6 points
    // each, which holds size 10, so a base of 12 is scaled by 10/12.
    const double cabe = m.anchoColumna / kAnchoCaracterMono;
    m.escalaFuente = cabe < base ? cabe / base : 1.0;
    m.altoLinea = base * m.escalaFuente * p.interlineado;
    // The small addition keeps a height that divides exactly from losing a line to rounding.
    m.lineasPorPagina = std::max(3, static_cast<int>(std::floor(alto / m.altoLinea + 1e-9)));
    return m;
}

Maquetacion Maquetacion::Texto(const Plantilla& p) {
    Maquetacion m;
    m.lineasPorPagina = p.lineasTexto;
    m.usarAlto = false;
    return m;
}

// With lineasPorPagina left at 0, the paginator skips every page break.
Maquetacion Maquetacion::Continua() {
    Maquetacion m;
    m.usarAlto = false;
    return m;
}
