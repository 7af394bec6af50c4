#pragma once
// What a computed report is made of, before any output draws it: pages of lines of cells at
// character columns, and the page geometry the lines were laid out for.

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <optional>
#include <vector>

#include "reporte_plantilla.h"

struct CeldaInforme {
    QString texto;  // already cut to the width (numbers that do not fit show as '*')
    int columna = 1;
    int ancho = 1;
    Alineacion alineacion = Alineacion::Izquierda;
    QChar relleno;  // null: blanks
    int fuente = 0;
    bool raya = false;             // a rule: `texto` is its character repeated
    std::optional<double> numero;  // the value, for spreadsheets
    QString formatoNumero;         // spreadsheet number format of `numero`

    // The cell as fixed-width text: aligned and filled to `ancho` characters.
    QString TextoAncho() const;
};

struct LineaInforme {
    std::vector<CeldaInforme> celdas;
    int alto = 1;  // in lines of the page grid
};

// The line as fixed-column text written into `bufer` (each cell aligned and filled to its
// width, a later cell over an earlier one); returns its length without trailing blanks. The
// buffer keeps its capacity from line to line.
qsizetype ComponerLinea(const LineaInforme& linea, QString& bufer);
// One cell placed in `linea`, a line of single-byte text (characters outside Latin-1 become
// '?'), as ComponerLinea places it.
void ColocarCeldaUnByte(char* linea, const CeldaInforme& c);
// The same for a cell whose text is already single-byte: `n` characters `texto`.
void ColocarTextoUnByte(char* linea, int columna, int ancho, Alineacion alineacion, QChar relleno,
                        const char* texto, qsizetype n);

struct PaginaInforme {
    int numero = 0;                    // as printed
    int ordinal = 0;                   // 1 for the first page
    std::vector<LineaInforme> cuerpo;  // from the top
    std::vector<LineaInforme> pie;     // the page footer, at the foot
};

// How pages are cut and where a line lands on paper. Distances in points (1/72 inch).
struct Maquetacion {
    int lineasPorPagina = 0;  // 0: one continuous page
    bool usarAlto = true;     // lines taller than one (alto) take their height
    QPageSize::PageSizeId papel = QPageSize::A4;
    bool apaisado = false;
    double anchoPapel = 0, altoPapel = 0;
    double margenIzquierdo = 0, margenSuperior = 0;
    double anchoColumna = 0;  // one character column
    double altoLinea = 0;     // one line of the grid
    double escalaFuente = 1;  // applied to every font size of the template

    // The page grid for paper output: the template's paper and margins, its columns spread
    // over the printable width, the font made smaller when the columns would not hold it.
    static Maquetacion Grafica(const Plantilla& p, QPageSize::PageSizeId papel, bool apaisado);
    // Plain text: the template's lines per page (0 continuous), every line one line high.
    static Maquetacion Texto(const Plantilla& p);
    // Spreadsheets and tab-separated text: one continuous page.
    static Maquetacion Continua();
};
