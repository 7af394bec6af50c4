#pragma once
// Lays a report out into pages, one page at a time, reading the rows in written order. The
// state at the start of a page can be kept and restored, so a preview can return to any page
// without holding the pages it is not showing.
//
// Order of the bands: the page header at the top of every page; the report header after it on
// the first page; for each row the footers of the groups that end, the headers of the groups
// that start (a group with "salto" starts a new page) and the detail; at the end the footers of
// every group and the report footer; the page footer at the foot of every page. A band is kept
// whole on one page, and a group header is kept with the first detail that follows it.
// Aggregates are running values: they include every row laid out so far in their scope.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "reporte_informe.h"
#include "reporte_modelo.h"

struct AcumuladoInforme {
    long long cuenta = 0;
    bool entero = true;
    long long sumaEntera = 0;
    double sumaReal = 0;
    QVariant primero, ultimo;
};

struct EventoInforme {
    TipoBanda banda = TipoBanda::Detalle;
    int grupo = 0;
    FilaPtr fila;
};

struct EstadoPaginador {
    long long ultimoRowid = 0;  // last row taken from the source
    bool empezado = false;      // the first row was read
    bool agotado = false;       // the source gave its last row and the closing bands are queued
    bool fin = false;           // no more pages
    int ordinal = 0;            // pages laid out
    long long filas = 0;        // detail rows laid out
    std::deque<EventoInforme> pendientes;
    FilaPtr filaAnterior;
    FilaPtr ultimaColocada;
    std::vector<QVariant> claves;
    std::vector<AcumuladoInforme> acumulados;
    std::vector<AcumuladoInforme> anteriores;  // report values at the start of the page
};

// Receives the lines of a page as they are laid out (`pie` for the page footer). In paged
// layouts blank lines fill the page before its footer.
using SumideroLineas = std::function<void(const LineaInforme& linea, bool pie)>;

class Paginador {
  public:
    Paginador(std::shared_ptr<Informe> informe, const Maquetacion& m);

    // Lays out the next page into `pagina` (its lines go to `sumidero` instead when one is
    // given; with neither, the page is only counted). False when there are no more pages;
    // every report has at least one page.
    bool Siguiente(PaginaInforme* pagina, const SumideroLineas* sumidero = nullptr);

    const EstadoPaginador& Estado() const { return e_; }
    void Restaurar(const EstadoPaginador& e);
    const Maquetacion& maquetacion() const { return m_; }

  private:
    struct Visible {
        const LineaPlantilla* linea;
        bool blanca;
    };
    FilaPtr SiguienteFila();
    void Generar();
    std::vector<Visible> Visibles(const EventoInforme& ev, int pagina, bool ultima) const;
    int Alto(const std::vector<Visible>& v) const;
    int AltoEncabezadoConDetalle() const;
    void Acumular(const FilaDatos& f);
    void ReiniciarGrupo(int g);
    LineaInforme Linea(const Visible& v, const FilaDatos* fila, int pagina) const;
    CeldaInforme Celda(const ElementoPlantilla& e, const FilaDatos* fila, int pagina) const;
    QVariant ValorAcumulado(int slot) const;
    bool Cambia(const FilaDatos& f, int grupo) const;

    std::shared_ptr<Informe> inf_;
    Maquetacion m_;
    EstadoPaginador e_;
    std::vector<FilaPtr> bufer_;
    size_t pos_ = 0;
    int altoPie_ = 0;
    int numeroInicial_ = 1;
};

// The text of a value as a report element shows it (format, money, blank when zero, date),
// cut to the element's width; `numero` receives the value for spreadsheets.
QString TextoValorInforme(const QVariant& v, const ElementoPlantilla& e,
                          std::optional<double>* numero, bool* esNumero);
