#pragma once
// Report templates: the text files of the Reports folder, in the format described in
// Reports/README.md. A template is read once into a Plantilla; the engine binds a copy of it
// to the columns of its data tables.

#include <QPageSize>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

#include "reporte_expresion.h"

enum class Alineacion { Defecto, Izquierda, Derecha, Centro };
enum class TipoElemento {
    Texto,
    Campo,
    Calculo,
    Formula,
    Suma,
    Cuenta,
    Primero,
    Ultimo,
    Pagina,
    Fecha,
    Raya
};
enum class Ambito { Informe, Pagina, Grupo, Anterior };
enum class TipoBanda {
    EncabezadoInforme,
    EncabezadoPagina,
    EncabezadoGrupo,
    Detalle,
    PieGrupo,
    PiePagina,
    PieInforme
};

// Lines a band may hold.
inline constexpr int kMaximoLineasBanda = 64;

struct FuenteInforme {
    QString nombre;
    double tamano = 10;
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;
    bool operator==(const FuenteInforme&) const = default;
};

struct ElementoPlantilla {
    TipoElemento tipo = TipoElemento::Texto;
    QString texto;    // literal text; the character of a rule; the expression of a `calculo`
    QString nombre;   // column, computed field or formula; "*" counts rows
    QString alterno;  // column used when the table lacks `nombre`
    int columna = 1;  // first character column, from 1
    int ancho = 0;
    Alineacion alineacion = Alineacion::Defecto;
    QString formato;
    bool importe = false;  // money
    bool letras = false;   // money in Spanish words
    QString moneda;        // the currency word of `letras` ("Pesos" when empty)
    bool blancoSiCero = false;
    QChar relleno;  // fills the width; null: blanks
    int fuente = -1;
    Ambito ambito = Ambito::Informe;
    int grupo = 0;
    int linea = 0;     // line of the template file
    int formula = -1;  // index of a `formula` element's formula
    // Set when the template is bound to a table:
    int indice = -1;      // column in the data rows
    int acumulador = -1;  // aggregate slot
};

struct LineaPlantilla {
    std::vector<ElementoPlantilla> elementos;
    int alto = 1;
    int ancho = 0;  // set when the template is read: the last column an element reaches
    std::optional<Expresion> suprimir;
    std::optional<Expresion> blanquear;
    int lineaSuprimir = 0, lineaBlanquear = 0;  // lines of the template file
};

struct BandaPlantilla {
    explicit BandaPlantilla(TipoBanda t = TipoBanda::Detalle, int g = 0) : tipo(t), grupo(g) {}
    TipoBanda tipo;
    int grupo;
    std::vector<LineaPlantilla> lineas;
    std::optional<Expresion> suprimir;
    std::optional<Expresion> blanquear;
    int lineaSuprimir = 0, lineaBlanquear = 0;  // lines of the template file
    int fuente = -1;
    // Set when the template is read: no condition anywhere in the band, and its height.
    bool fija = true;
    int altoLineas = 0;  // lines, each one high (plain text)
    int altoGrilla = 0;  // lines with their heights (paper)
    bool Vacia() const { return lineas.empty(); }
};

struct GrupoPlantilla {
    QString campo;
    QString alterno;
    bool salto = false;
    int indice = -1;
    int linea = 0;  // of "campo =" in the template file
};

struct FormulaPlantilla {
    QString nombre;
    QVariant valor;  // text or number
};

// A computed field: a value of each row made from its columns and the formulas, used like a
// column of the table.
struct CalculoPlantilla {
    QString nombre;
    Expresion expresion;
    bool importe = false;
    int linea = 0;
};

// The main report or a further data block ([datos Nombre]): its table, selection, computed
// fields, groups and bands.
struct ParteInforme {
    QString nombre;  // empty for the main report
    QString tabla;
    std::optional<Expresion> seleccion;
    int lineaSeleccion = 0;      // of "seleccion =" in the template file
    bool imprimirVacio = false;  // headers and footers also without rows
    bool salto = false;          // a block starts on a new page
    std::vector<CalculoPlantilla> calculos;
    std::vector<GrupoPlantilla> grupos;
    BandaPlantilla encabezado{TipoBanda::EncabezadoInforme};
    std::vector<BandaPlantilla> encabezadosGrupo;  // index: group - 1
    BandaPlantilla detalle{TipoBanda::Detalle};
    std::vector<BandaPlantilla> piesGrupo;
    BandaPlantilla pie{TipoBanda::PieInforme};
};

struct Plantilla {
    QString archivo;
    QPageSize::PageSizeId papel = QPageSize::A4;
    bool apaisado = false;
    double margenes[4] = {10, 10, 10, 10};  // mm: left, top, right, bottom
    int columnas = 80;
    int fuente = 0;  // index of the report's font
    double interlineado = 1.15;
    int lineasTexto = 0;  // lines per page of the plain text; 0: one continuous page
    Expresion numeroInicial = Expresion::Interpretar(QStringLiteral("1"));
    std::vector<FormulaPlantilla> formulas;
    std::vector<ParteInforme> partes;  // [0] is the main report
    BandaPlantilla encabezadoPagina{TipoBanda::EncabezadoPagina};
    BandaPlantilla piePagina{TipoBanda::PiePagina};
    std::vector<FuenteInforme> fuentes;  // [0] is the report's font

    ParteInforme& Principal() { return partes.front(); }
    const ParteInforme& Principal() const { return partes.front(); }
    const BandaPlantilla& Banda(int parte, TipoBanda t, int grupo = 0) const;
    BandaPlantilla& Banda(int parte, TipoBanda t, int grupo = 0);
    // Every band of a part, in layout order; the page bands belong to the main report.
    std::vector<BandaPlantilla*> Bandas(int parte);
    int IndiceFormula(const QString& nombre) const;  // -1 when the template lacks it
};

// The template file for a path: the folder and the file name are both matched without regard
// to case (".rpt" finds ".Rpt"); backslashes are taken as separators. Empty when none exists.
QString BuscarPlantilla(const QString& ruta);

// Reads a template file. Throws ErrorInforme (missing or invalid template).
Plantilla LeerPlantilla(const QString& ruta);
// Reads a template from text; `archivo` names it in messages.
Plantilla InterpretarPlantilla(const QString& texto, const QString& archivo);

// Copies every template (a file ending in ".rpt", any case) of `origen` into `destino`,
// replacing files of the same name. The number copied, or -1 with `error` on a failure.
int CopiarPlantillas(const QString& origen, const QString& destino, QString* error = nullptr);

// Text without accents, in lower case: how section names and keywords are compared.
QString NormalizarClave(const QString& s);
