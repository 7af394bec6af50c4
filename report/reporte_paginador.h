#pragma once
// Lays a report out into pages, one page at a time, reading the rows in written order. The
// state at the start of a page can be kept and restored, so a preview can return to any page
// without holding the pages it is not showing.
//
// Order of the bands: the page header at the top of every page; then the main report and
// after it each data block, in template order. A part (the main report or a block) prints its
// report header; for each row the footers of the groups that end, the headers of the groups
// that start (a group with "salto" starts a new page) and the detail; at the end the footers
// of every group and its report footer. A part without rows prints nothing unless it prints
// when empty. The page footer goes at the foot of every page. A band is kept whole on one
// page, and a report or group header is kept with what follows it. Aggregates are running
// values: they include every row of their part laid out so far in their scope.

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "reporte_informe.h"
#include "reporte_modelo.h"
#include "reporte_valor.h"

struct AcumuladoInforme {
    long long cuenta = 0;
    bool real = false;     // a REAL value came: the sum is `entero` + `suma`
    long long entero = 0;  // the sum: ten-thousandths for money, the integer otherwise
    double suma = 0;
    QVariant primero, ultimo;
};

struct EventoInforme {
    TipoBanda banda = TipoBanda::Detalle;
    int parte = 0;
    int grupo = 0;
    FilaPtr fila;
};

// The bands queued for layout, first in first out. A copy takes only the bands still queued
// and an empty queue holds no memory: the state at the start of every page is kept.
class ColaEventos {
  public:
    ColaEventos() = default;
    ColaEventos(const ColaEventos& o) : v_(o.begin(), o.end()) {}
    ColaEventos& operator=(const ColaEventos& o) {
        if (this != &o) v_.assign(o.begin(), o.end()), primero_ = 0;
        return *this;
    }
    ColaEventos(ColaEventos&& o) noexcept
        : v_(std::move(o.v_)), primero_(std::exchange(o.primero_, 0)) {
        o.v_.clear();
    }
    ColaEventos& operator=(ColaEventos&& o) noexcept {
        v_ = std::move(o.v_);
        primero_ = std::exchange(o.primero_, 0);
        o.v_.clear();
        return *this;
    }

    bool empty() const { return primero_ == v_.size(); }
    const EventoInforme& front() const { return v_[primero_]; }
    void push_back(EventoInforme ev) { v_.push_back(std::move(ev)); }
    // The front band, taken out of the queue.
    EventoInforme Sacar() {
        EventoInforme ev = std::move(v_[primero_]);
        pop_front();
        return ev;
    }
    void pop_front() {
        v_[primero_++].fila.reset();
        if (primero_ == v_.size()) {
            v_.clear();
            primero_ = 0;
        }
    }
    std::vector<EventoInforme>::const_iterator begin() const {
        return v_.begin() + static_cast<std::ptrdiff_t>(primero_);
    }
    std::vector<EventoInforme>::const_iterator end() const { return v_.end(); }

  private:
    std::vector<EventoInforme> v_;
    size_t primero_ = 0;
};

struct EstadoPaginador {
    int parte = 0;              // the part whose rows are being read
    long long ultimoRowid = 0;  // its last row taken from its table
    bool empezado = false;      // its first row was read
    bool agotado = false;       // every part was read and the closing bands are queued
    bool fin = false;           // no more pages
    int ordinal = 0;            // pages laid out
    long long filas = 0;        // detail rows laid out
    ColaEventos pendientes;
    FilaPtr filaAnterior;   // of the part being read
    FilaPtr principal;      // the main report's last row placed: what the page bands read
    int parteColocada = 0;  // the part of the last band placed
    std::vector<AcumuladoInforme> acumulados;
    std::vector<AcumuladoInforme> anteriores;  // report values at the start of the page
};

class LecturaAdelantada;

// Receives the lines of a page as they are laid out (`pie` for the page footer). In paged
// layouts blank lines fill the page before its footer.
using SumideroLineas = std::function<void(const LineaInforme& linea, bool pie)>;
// Receives the lines as single-byte text (characters outside Latin-1 become '?'), each as
// ComponerLinea composes it and ended by CR LF, added at the end of `bufer`; `lineaHecha` runs
// after a line that leaves `bufer` with `limite` bytes or more (the receiver takes what is
// there). The values go straight from the rows into the bytes.
struct SumideroTexto {
    QByteArray* bufer = nullptr;
    qsizetype limite = 0;
    std::function<void()> lineaHecha;
};

class Paginador {
  public:
    Paginador(std::shared_ptr<Informe> informe, const Maquetacion& m);
    ~Paginador();
    Paginador(const Paginador&) = delete;
    Paginador& operator=(const Paginador&) = delete;

    // Lays out the next page into `pagina` (its lines go to `sumidero` or, as single-byte
    // text, to `texto` instead when one is given; with none, the page is only counted). False when
    // there are no more pages; every report has at least one page. Throws ErrorInforme (a value
    // that is not a number).
    bool Siguiente(PaginaInforme* pagina, const SumideroLineas* sumidero = nullptr,
                   const SumideroTexto* texto = nullptr);

    const EstadoPaginador& Estado() const { return e_; }
    void Restaurar(const EstadoPaginador& e);
    // For outputs that go through the whole report in order: while a block of rows is laid
    // out, the next one is read on a second thread (once the table is complete).
    void LeerPorAdelantado() { adelantar_ = true; }
    // For an output that goes through the whole report in order and lays out a row in about
    // the time it takes to read it (the plain text): the rows are read on this thread in blocks
    // of a few hundred, whose memory the next blocks use again. A second thread would cost
    // more than it saves there: its start and hand-overs on a small report, and on a busy
    // machine the wait for a free processor.
    void LeerEnBloques() { enBloques_ = true; }
    // For the plain text (with LeerEnBloques and lines to a SumideroTexto): the blocks keep the
    // texts of the columns only printed as their bytes.
    void LeerComoTexto() { comoTexto_ = true; }
    const Maquetacion& maquetacion() const { return m_; }

  private:
    // The lines of a band that print, as bits (a band has at most 64 lines).
    struct Visibles {
        const BandaPlantilla* banda = nullptr;
        uint64_t lineas = 0;
        uint64_t blancas = 0;
        int alto = 0;
    };
    FilaPtr SiguienteFila();
    void Generar();
    void SiguienteParte();
    const FilaDatos* FilaDePagina() const;
    Visibles Calcular(const EventoInforme& ev, int pagina, bool ultima) const;
    int AltoEncabezadoConSiguiente(int pagina) const;
    void Acumular(int parte, const FilaDatos& f);
    // One aggregate of a row, whatever its function and value.
    void AcumularValor(size_t slot, const FilaDatos& f);
    [[noreturn]] void FallarSumaExcedida(const QString& columna) const;
    void ReiniciarGrupo(int parte, int g);
    void Linea(const LineaPlantilla& l, bool blanca, const FilaDatos* fila, int pagina,
               LineaInforme& linea) const;
    // `valor`, when given, is the element's value.
    void Celda(const ElementoPlantilla& e, const FilaDatos* fila, int pagina, CeldaInforme& celda,
               const QVariant* valor = nullptr) const;
    const QVariant* ValorElemento(const ElementoPlantilla& e, const FilaDatos* fila, int pagina,
                                  QVariant& propio) const;
    // How LineaTexto writes an element of a template line, decided once for the line.
    struct CeldaTexto {
        const ElementoPlantilla* e = nullptr;
        enum class Via : unsigned char { Campo, Acumulado, Otra } via = Via::Otra;
        bool libre = false;  // its fill is blank: its characters alone are written
        bool corto = false;  // a width TextoUnByte holds (0 to 256)
        Alineacion texto = Alineacion::Izquierda;
        Alineacion numero = Alineacion::Derecha;
        int indice = -1;  // the row's slot (Campo) or the aggregate (Acumulado)
        int inicio = 0, ancho = 0, fin = 0;
    };
    const std::vector<CeldaTexto>& PlanTexto(const LineaPlantilla& l) const;
    // The line as single-byte text ended by CR LF, added at the end of `bufer`.
    void LineaTexto(const LineaPlantilla& l, bool blanca, const FilaDatos* fila, int pagina,
                    QByteArray& bufer) const;
    void ValidarImportes(const Visibles& v, const FilaDatos* fila) const;
    QVariant ValorAcumulado(int slot) const;
    // The whole number an aggregate shows (a count, or a sum of whole numbers); nullptr for
    // any other.
    const long long* EnteroAcumulado(int slot) const;
    bool Cambia(const FilaDatos& f, int grupo) const;

    std::shared_ptr<Informe> inf_;
    Maquetacion m_;
    EstadoPaginador e_;
    void DescartarAdelanto();

    std::vector<FilaPtr> bufer_;
    size_t pos_ = 0;
    int bloque_ = 0;             // rows of the next read
    bool porCompletar_ = false;  // bufer_ was read ahead: its computed fields are to be filled
    bool adelantar_ = false;
    bool enBloques_ = false;
    bool comoTexto_ = false;
    std::vector<bool> columnasTexto_;              // of the part being read (comoTexto_)
    int parteTexto_ = -1;                          // the part columnasTexto_ belongs to
    std::unique_ptr<LecturaAdelantada> adelanto_;  // the blocks after bufer_
    // The aggregates of each part: the sums, by the column they add up, and the others.
    struct SumaColumna {
        size_t slot = 0;
        bool importe = false;
    };
    struct SumasColumna {
        int columna = -1;
        std::vector<SumaColumna> sumas;
    };
    struct PlanAcumulados {
        std::vector<SumasColumna> sumas;
        std::vector<size_t> otros;
    };
    std::vector<PlanAcumulados> acumuladoresParte_;
    int altoPie_ = 0;
    std::optional<int> numeroInicial_;
    QString fecha_;  // today, as the `fecha` elements of the default format show it
    SeparadoresInforme separadores_;
    LineaInforme linea_;               // reused from line to line when the lines go to a sink
    mutable CeldaInforme celdaTexto_;  // reused by the cells of single-byte lines
    // The plans of the template lines written as single-byte text, and the last one used.
    mutable std::unordered_map<const LineaPlantilla*, std::vector<CeldaTexto>> planesTexto_;
    mutable const LineaPlantilla* ultimaLineaTexto_ = nullptr;
    mutable const std::vector<CeldaTexto>* ultimoPlanTexto_ = nullptr;
};
