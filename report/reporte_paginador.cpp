#include "reporte_paginador.h"

#include <sqlite3.h>
#include <QDate>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "formato.h"
#include "reporte_error.h"
#include "reporte_valor.h"

namespace {
// Rows are read in blocks that start small and double up to kBloqueFilas: a page (the first
// one shown, or one returned to) needs a few dozen rows, a count of every page wants long
// blocks.
constexpr int kPrimerBloque = 128;
constexpr int kBloqueFilas = 2000;
constexpr int kBloqueAdelantado = 10000;
// The blocks read on the layout's thread (LeerEnBloques): two of them, used in turn, stay in
// the processor's cache.
constexpr int kBloqueEnLinea = 256;

bool MismaClave(const QVariant& a, const QVariant& b) {
    // Texts first: a key repeated down the rows shares one string (see FuenteDatos::Leer).
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        const QString& x = *static_cast<const QString*>(a.constData());
        const QString& y = *static_cast<const QString*>(b.constData());
        return (x.size() == y.size() && x.constData() == y.constData()) || x == y;
    }
    const bool na = ValorNulo(a), nb = ValorNulo(b);
    if (na || nb) return na == nb;
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(a.constData()) ==
               *static_cast<const QString*>(b.constData());
    if (EsValorNumerico(a) && EsValorNumerico(b)) return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

// `n` bytes (between sizeof(T) and twice that) copied as two moves of T that overlap in the
// middle.
template <typename T>
inline void CopiarSolapado(char* d, const char* s, int n) {
    T a, b;
    std::memcpy(&a, s, sizeof(T));
    std::memcpy(&b, s + n - sizeof(T), sizeof(T));
    std::memcpy(d, &a, sizeof(T));
    std::memcpy(d + n - sizeof(T), &b, sizeof(T));
}

// `n` bytes copied (none when `n` is not above 0): a cell's few characters without a call.
inline void CopiarCorto(char* d, const char* s, int n) {
    if (n > 16) {
        std::memcpy(d, s, static_cast<size_t>(n));
    } else if (n >= 8) {
        CopiarSolapado<uint64_t>(d, s, n);
    } else if (n >= 4) {
        CopiarSolapado<uint32_t>(d, s, n);
    } else {
        for (int k = 0; k < n; ++k) d[k] = s[k];
    }
}

bool Agrega(long long& total, long long v) {
    return !__builtin_add_overflow(total, v, &total);
}
}  // namespace

// The blocks of a complete table after a row, read in order on a thread of its own, which
// keeps up to kEnEspera blocks ready so that it never waits for the layout to take one (nor the
// layout for it, while it keeps ahead). It alone uses the source while it runs.
class LecturaAdelantada {
  public:
    // `comoTexto`: see FuenteDatos::Leer (empty for none).
    LecturaAdelantada(FuenteDatos* fuente, long long despues, std::vector<bool> comoTexto)
        : comoTexto_(std::move(comoTexto)),
          hilo_([this, fuente, despues] { Leer(fuente, despues); }) {}
    ~LecturaAdelantada() {
        {
            const std::lock_guard<std::mutex> l(m_);
            parar_ = true;
        }
        cambio_.notify_all();
        hilo_.join();
    }
    // The next block; empty at the end of the table. Rethrows a failed read.
    std::vector<FilaPtr> Tomar() {
        std::unique_lock<std::mutex> l(m_);
        cambio_.wait(l, [this] { return !listos_.empty() || fin_; });
        if (listos_.empty()) {
            if (error_) std::rethrow_exception(error_);
            return {};
        }
        std::vector<FilaPtr> b = std::move(listos_.front());
        listos_.pop_front();
        l.unlock();
        cambio_.notify_all();
        return b;
    }

  private:
    static constexpr size_t kEnEspera = 2;
    void Leer(FuenteDatos* fuente, long long despues) {
        try {
            for (;;) {
                {
                    std::unique_lock<std::mutex> l(m_);
                    cambio_.wait(l, [this] { return parar_ || listos_.size() < kEnEspera; });
                    if (parar_) break;
                }
                std::vector<FilaPtr> b = fuente->Leer(despues, kBloqueAdelantado, true,
                                                      comoTexto_.empty() ? nullptr : &comoTexto_);
                if (b.empty()) break;
                despues = b.back()->rowid;
                {
                    const std::lock_guard<std::mutex> l(m_);
                    listos_.push_back(std::move(b));
                }
                cambio_.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> l(m_);
            error_ = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> l(m_);
            fin_ = true;
        }
        cambio_.notify_all();
    }

    std::mutex m_;
    std::condition_variable cambio_;
    std::deque<std::vector<FilaPtr>> listos_;
    bool parar_ = false;
    bool fin_ = false;
    std::exception_ptr error_;
    const std::vector<bool> comoTexto_;
    std::thread hilo_;  // last: it starts once the rest is in place
};

Paginador::Paginador(std::shared_ptr<Informe> informe, const Maquetacion& m)
    : inf_(std::move(informe)), m_(m), bloque_(kPrimerBloque) {
    const Plantilla& p = inf_->plantilla();
    e_.acumulados.resize(inf_->Acumuladores().size());
    e_.anteriores.resize(inf_->Acumuladores().size());
    acumuladoresParte_.resize(static_cast<size_t>(inf_->Partes()));
    for (size_t i = 0; i < inf_->Acumuladores().size(); ++i) {
        const DefinicionAcumulador& d = inf_->Acumuladores()[i];
        PlanAcumulados& plan = acumuladoresParte_[static_cast<size_t>(d.parte)];
        if (d.funcion != TipoElemento::Suma || d.indice < 0) {
            plan.otros.push_back(i);
            continue;
        }
        auto c = std::find_if(plan.sumas.begin(), plan.sumas.end(),
                              [&](const SumasColumna& x) { return x.columna == d.indice; });
        if (c == plan.sumas.end()) c = plan.sumas.insert(plan.sumas.end(), {d.indice, {}});
        c->sumas.push_back({i, d.importe});
    }
    altoPie_ = m_.usarAlto ? p.piePagina.altoGrilla : p.piePagina.altoLineas;
    numeroInicial_ = inf_->NumeroInicial();
    fecha_ = FormatoFecha(QDate::currentDate(), QStringLiteral("dd/mm/yyyy"));
    separadores_ = SeparadoresInforme::Actuales();
}

Paginador::~Paginador() {
    DescartarAdelanto();
}

void Paginador::Restaurar(const EstadoPaginador& e) {
    DescartarAdelanto();
    e_ = e;
    bufer_.clear();
    pos_ = 0;
    bloque_ = kPrimerBloque;
}

void Paginador::DescartarAdelanto() {
    adelanto_.reset();
    // A read left open for the next block (LeerEnBloques) ends here.
    if (enBloques_ && e_.parte < inf_->Partes()) inf_->Datos(e_.parte).TerminarLectura();
}

FilaPtr Paginador::SiguienteFila() {
    for (;;) {
        if (pos_ >= bufer_.size()) {
            // The block just finished goes while the next one is still being read (rows the
            // layout still holds stay alive).
            bufer_.clear();
            // A block read ahead comes without its computed fields: they are worked out here,
            // row by row, while the second thread reads the next block.
            porCompletar_ = adelanto_ != nullptr || enBloques_;
            if (adelanto_) {
                bufer_ = adelanto_->Tomar();
            } else if (enBloques_) {
                if (comoTexto_ && parteTexto_ != e_.parte) {
                    columnasTexto_ = inf_->ColumnasSoloTexto(e_.parte);
                    parteTexto_ = e_.parte;
                }
                bufer_ = inf_->Leer(e_.parte, e_.ultimoRowid, kBloqueEnLinea, true,
                                    comoTexto_ ? &columnasTexto_ : nullptr, true);
            } else {
                bufer_ = inf_->Leer(e_.parte, e_.ultimoRowid, bloque_);
                bloque_ = std::min(kBloqueFilas, bloque_ * 2);
            }
            pos_ = 0;
            if (bufer_.empty()) return nullptr;
            // The next blocks on a second thread: only a complete table is read there (the
            // producer belongs to the window's thread), and this thread reads no rows while it
            // runs, so the source is never used by two threads at once.
            if (!adelanto_ && adelantar_ && !enBloques_ && inf_->DatosCompletos() &&
                sqlite3_threadsafe())
                adelanto_ = std::make_unique<LecturaAdelantada>(
                    &inf_->Datos(e_.parte), bufer_.back()->rowid,
                    comoTexto_ ? inf_->ColumnasSoloTexto(e_.parte) : std::vector<bool>());
        }
        // Taken out of the block's list: whoever keeps the row holds it from here.
        FilaPtr f = std::move(bufer_[pos_++]);
        if (porCompletar_) inf_->Datos(e_.parte).Completar(*f);
        e_.ultimoRowid = f->rowid;
        if (inf_->Selecciona(e_.parte, *f)) return f;
    }
}

void Paginador::SiguienteParte() {
    DescartarAdelanto();
    ++e_.parte;
    e_.ultimoRowid = 0;
    e_.empezado = false;
    e_.filaAnterior.reset();
    bufer_.clear();
    pos_ = 0;
    bloque_ = kPrimerBloque;
}

bool Paginador::Cambia(const FilaDatos& f, int grupo) const {
    const int i = inf_->plantilla().partes[e_.parte].grupos[grupo - 1].indice;
    return !MismaClave(f.valores[i], e_.filaAnterior->valores[i]);
}

void Paginador::Generar() {
    const auto& partes = inf_->plantilla().partes;
    while (e_.pendientes.empty() && !e_.agotado) {
        if (e_.parte >= static_cast<int>(partes.size())) {
            e_.agotado = true;
            return;
        }
        const int k = e_.parte;
        const ParteInforme& pt = partes[k];
        const int grupos = static_cast<int>(pt.grupos.size());
        FilaPtr f = SiguienteFila();
        int desde = 1;
        if (!e_.empezado) {
            e_.empezado = true;
            if (!f && !pt.imprimirVacio) {
                SiguienteParte();
                continue;
            }
            e_.pendientes.push_back({TipoBanda::EncabezadoInforme, k, 0, f});
        } else if (f) {
            desde = grupos + 1;
            for (int g = 1; g <= grupos; ++g)
                if (Cambia(*f, g)) {
                    desde = g;
                    break;
                }
        }
        if (!f) {
            if (e_.filaAnterior)
                for (int g = grupos; g >= 1; --g)
                    e_.pendientes.push_back({TipoBanda::PieGrupo, k, g, e_.filaAnterior});
            e_.pendientes.push_back({TipoBanda::PieInforme, k, 0, e_.filaAnterior});
            SiguienteParte();
            return;
        }
        if (e_.filaAnterior)
            for (int g = grupos; g >= desde; --g)
                e_.pendientes.push_back({TipoBanda::PieGrupo, k, g, e_.filaAnterior});
        for (int g = desde; g <= grupos; ++g)
            e_.pendientes.push_back({TipoBanda::EncabezadoGrupo, k, g, f});
        e_.pendientes.push_back({TipoBanda::Detalle, k, 0, f});
        e_.filaAnterior = std::move(f);
    }
}

const FilaDatos* Paginador::FilaDePagina() const {
    if (!e_.pendientes.empty() && e_.pendientes.front().parte == 0 && e_.pendientes.front().fila)
        return e_.pendientes.front().fila.get();
    return e_.principal.get();
}

Paginador::Visibles Paginador::Calcular(const EventoInforme& ev, int pagina, bool ultima) const {
    Visibles v;
    const BandaPlantilla& b = inf_->plantilla().Banda(ev.parte, ev.banda, ev.grupo);
    v.banda = &b;
    const int n = static_cast<int>(b.lineas.size());
    if (n == 0) return v;
    if (b.fija) {
        v.lineas = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
        v.alto = m_.usarAlto ? b.altoGrilla : b.altoLineas;
        return v;
    }
    const bool paginaBanda =
        ev.banda == TipoBanda::EncabezadoPagina || ev.banda == TipoBanda::PiePagina;
    const FilaDatos* fila = paginaBanda ? FilaDePagina() : ev.fila.get();
    const auto& partes = inf_->plantilla().partes;
    // A page header belongs to the part that follows it, a page footer to the part placed last.
    int parte = ev.parte;
    if (ev.banda == TipoBanda::EncabezadoPagina)
        parte = e_.pendientes.empty() ? e_.parteColocada : e_.pendientes.front().parte;
    else if (ev.banda == TipoBanda::PiePagina)
        parte = e_.parteColocada;
    ContextoExpresion c;
    c.bloque = &partes[parte].nombre;
    c.valores = fila ? fila->valores.data() : nullptr;
    c.fila = fila ? fila->rowid : 0;
    c.formulas = &inf_->Formulas();
    c.plantilla = &inf_->NombreParaMensajes();
    c.pagina = pagina;
    c.primeraPagina = e_.ordinal == 1;
    c.ultimaPagina = ultima;
    if (b.suprimir && b.suprimir->Evaluar(c)) return v;
    const bool bandaBlanca = b.blanquear && b.blanquear->Evaluar(c);
    for (int i = 0; i < n; ++i) {
        const LineaPlantilla& l = b.lineas[i];
        if (l.suprimir && l.suprimir->Evaluar(c)) continue;
        v.lineas |= uint64_t{1} << i;
        if (bandaBlanca || (l.blanquear && l.blanquear->Evaluar(c))) v.blancas |= uint64_t{1} << i;
        v.alto += m_.usarAlto ? l.alto : 1;
    }
    return v;
}

// Height of the report and group headers at the front of the queue and of the band that
// follows them.
int Paginador::AltoEncabezadoConSiguiente(int pagina) const {
    int a = 0;
    for (const auto& ev : e_.pendientes) {
        a += Calcular(ev, pagina, false).alto;
        if (ev.banda != TipoBanda::EncabezadoGrupo && ev.banda != TipoBanda::EncabezadoInforme)
            break;
    }
    return a;
}

void Paginador::Acumular(int parte, const FilaDatos& f) {
    const PlanAcumulados& plan = acumuladoresParte_[static_cast<size_t>(parte)];
    // The usual case first: sums of a column of whole numbers (ten-thousandths for money),
    // the column read once for all its sums.
    for (const SumasColumna& c : plan.sumas) {
        const long long* entero = EnteroCelda(f.valores[c.columna]);
        for (const SumaColumna& s : c.sumas) {
            auto& a = e_.acumulados[s.slot];
            if (entero && (s.importe || !a.real)) {
                if (!Agrega(a.entero, *entero))
                    FallarSumaExcedida(inf_->Acumuladores()[s.slot].columna);
                ++a.cuenta;
            } else {
                AcumularValor(s.slot, f);
            }
        }
    }
    for (const size_t slot : plan.otros) AcumularValor(slot, f);
}

void Paginador::AcumularValor(size_t slot, const FilaDatos& f) {
    {
        const auto& d = inf_->Acumuladores()[slot];
        auto& a = e_.acumulados[slot];
        static const QVariant uno(1);
        const QVariant& v = d.indice >= 0 ? f.valores[d.indice] : uno;
        const long long* entero = EnteroCelda(v);
        if (!entero && TipoNoNulo(v) == QMetaType::UnknownType) return;
        if (d.funcion == TipoElemento::Suma) {
            bool ok = true;
            if (entero && (d.importe || !a.real)) {
                // A whole number (ten-thousandths for money) added in place, as below.
                ok = Agrega(a.entero, *entero);
            } else if (d.importe) {
                const ImporteLeido imp = LeerImporteValor(v);
                if (imp.estado == ImporteLeido::Estado::Vacio) return;
                if (imp.estado == ImporteLeido::Estado::NoNumero)
                    FallarValorNoNumerico(inf_->NombrePlantilla(), d.columna, f.rowid, v);
                ok = Agrega(a.entero, imp.importe.Diezmilesimos());
            } else {
                const NumeroLeido n = LeerNumeroValor(v);
                if (n.estado == NumeroLeido::Estado::Vacio) return;
                if (n.estado == NumeroLeido::Estado::NoNumero)
                    FallarValorNoNumerico(inf_->NombrePlantilla(), d.columna, f.rowid, v);
                if (n.estado == NumeroLeido::Estado::Real || a.real) {
                    a.real = true;
                    a.suma += n.ADouble();
                } else {
                    ok = Agrega(a.entero, n.entero);
                }
            }
            if (!ok) FallarSumaExcedida(d.columna);
        }
        ++a.cuenta;
        // Kept past the row: with a text of its own.
        if (d.funcion == TipoElemento::Primero && !a.primero.isValid()) a.primero = ValorPropio(v);
        if (d.funcion == TipoElemento::Ultimo) a.ultimo = ValorPropio(v);
    }
}

void Paginador::FallarSumaExcedida(const QString& columna) const {
    throw ErrorInforme(kErrorValorInforme,
                       QStringLiteral("Plantilla %1: la suma de la columna %2 excede el máximo.")
                           .arg(inf_->NombrePlantilla(), columna));
}

void Paginador::ReiniciarGrupo(int parte, int g) {
    const auto& defs = inf_->Acumuladores();
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].parte == parte && defs[i].ambito == Ambito::Grupo && defs[i].grupo >= g)
            e_.acumulados[i] = {};
}

const long long* Paginador::EnteroAcumulado(int slot) const {
    const auto& d = inf_->Acumuladores()[slot];
    const auto& a = d.ambito == Ambito::Anterior ? e_.anteriores[slot] : e_.acumulados[slot];
    if (d.funcion == TipoElemento::Cuenta) return &a.cuenta;
    if (d.funcion == TipoElemento::Suma && !a.real) return &a.entero;
    return nullptr;
}

QVariant Paginador::ValorAcumulado(int slot) const {
    const auto& d = inf_->Acumuladores()[slot];
    const auto& a = d.ambito == Ambito::Anterior ? e_.anteriores[slot] : e_.acumulados[slot];
    switch (d.funcion) {
        case TipoElemento::Cuenta:
            return a.cuenta;
        case TipoElemento::Primero:
            return a.primero.isValid() ? a.primero : QVariant();
        case TipoElemento::Ultimo:
            return a.ultimo.isValid() ? a.ultimo : QVariant();
        default:
            if (a.real) return static_cast<double>(a.entero) + a.suma;
            return a.entero;
    }
}

// The value an element shows; nullptr for a text, a rule or a date. `propio` holds a value made
// here (page number, aggregate).
const QVariant* Paginador::ValorElemento(const ElementoPlantilla& e, const FilaDatos* fila,
                                         int pagina, QVariant& propio) const {
    static const QVariant nulo;
    switch (e.tipo) {
        case TipoElemento::Texto:
        case TipoElemento::Raya:
        case TipoElemento::Fecha:
            return nullptr;
        case TipoElemento::Campo:
        case TipoElemento::Calculo:
            return fila ? &fila->valores[e.indice] : &nulo;
        case TipoElemento::Formula:
            return &inf_->Formulas()[e.formula];
        case TipoElemento::Pagina:
            return numeroInicial_ ? &(propio = pagina) : &nulo;
        default:
            return &(propio = ValorAcumulado(e.acumulador));
    }
}

void Paginador::Celda(const ElementoPlantilla& e, const FilaDatos* fila, int pagina,
                      CeldaInforme& c, const QVariant* valor) const {
    // A reused cell may still show a text of a row that is gone: it is let go unread.
    if (!c.texto.isDetached()) c.texto = QString();
    c.columna = e.columna;
    c.ancho = e.ancho;
    c.fuente = e.fuente;
    c.relleno = e.relleno;
    c.raya = false;
    c.numero.reset();
    c.formatoNumero.clear();
    QVariant propio;  // a value made here (page number, aggregate)
    const QVariant* v = valor ? valor : ValorElemento(e, fila, pagina, propio);
    switch (e.tipo) {
        case TipoElemento::Texto:
            c.texto = e.texto;
            c.alineacion =
                e.alineacion == Alineacion::Defecto ? Alineacion::Izquierda : e.alineacion;
            return;
        case TipoElemento::Raya:
            c.raya = true;
            c.texto = QString(e.ancho, e.texto.at(0));
            return;
        case TipoElemento::Fecha:
            c.texto = e.formato == QLatin1String("dd/mm/yyyy")
                          ? fecha_
                          : FormatoFecha(QDate::currentDate(), e.formato);
            c.texto.truncate(e.ancho);
            c.alineacion =
                e.alineacion == Alineacion::Defecto ? Alineacion::Izquierda : e.alineacion;
            return;
        default:
            break;
    }
    bool esNumero = false, invalido = false;
    TextoValorInforme(*v, e, &c.numero, &esNumero, &invalido, separadores_, &c.texto);
    if (invalido) {
        if (e.tipo == TipoElemento::Formula)
            throw ErrorInforme(kErrorValorInforme,
                               QStringLiteral("Plantilla %1: la fórmula %2 vale \"%3\", que no es "
                                              "un importe.")
                                   .arg(inf_->NombrePlantilla(), e.nombre, v->toString()));
        FallarValorNoNumerico(inf_->NombrePlantilla(),
                              e.tipo == TipoElemento::Calculo ? e.texto : e.nombre,
                              fila ? fila->rowid : 0, *v);
    }
    if (c.numero) c.formatoNumero = e.importe ? QStringLiteral("#,##0.00") : e.formato;
    c.alineacion = e.alineacion != Alineacion::Defecto
                       ? e.alineacion
                       : (esNumero ? Alineacion::Derecha : Alineacion::Izquierda);
}

// While pages are only counted, the money values that would print are still checked, so a
// text that is not a number stops the count as it stops every output.
void Paginador::ValidarImportes(const Visibles& v, const FilaDatos* fila) const {
    if (!fila || !v.banda) return;
    for (size_t i = 0; i < v.banda->lineas.size(); ++i) {
        if (!(v.lineas >> i & 1) || (v.blancas >> i & 1)) continue;
        for (const auto& e : v.banda->lineas[i].elementos) {
            if (!e.importe || (e.tipo != TipoElemento::Campo && e.tipo != TipoElemento::Calculo))
                continue;
            const QVariant& x = fila->valores[e.indice];
            if (x.typeId() == QMetaType::QString &&
                LeerImporteValor(x).estado == ImporteLeido::Estado::NoNumero)
                FallarValorNoNumerico(inf_->NombrePlantilla(),
                                      e.tipo == TipoElemento::Calculo ? e.texto : e.nombre,
                                      fila->rowid, x);
        }
    }
}

void Paginador::Linea(const LineaPlantilla& lp, bool blanca, const FilaDatos* fila, int pagina,
                      LineaInforme& l) const {
    l.alto = m_.usarAlto ? lp.alto : 1;
    if (blanca) {
        l.celdas.clear();
        return;
    }
    l.celdas.resize(lp.elementos.size());
    for (size_t i = 0; i < lp.elementos.size(); ++i)
        Celda(lp.elementos[i], fila, pagina, l.celdas[i]);
}

const std::vector<Paginador::CeldaTexto>& Paginador::PlanTexto(const LineaPlantilla& l) const {
    if (&l == ultimaLineaTexto_) return *ultimoPlanTexto_;
    auto [it, nuevo] = planesTexto_.try_emplace(&l);
    if (nuevo) {
        for (const ElementoPlantilla& e : l.elementos) {
            CeldaTexto c;
            c.e = &e;
            if (e.tipo == TipoElemento::Campo) {
                c.via = CeldaTexto::Via::Campo;
                c.indice = e.indice;
            } else if (e.tipo == TipoElemento::Suma || e.tipo == TipoElemento::Cuenta) {
                c.via = CeldaTexto::Via::Acumulado;
                c.indice = e.acumulador;
            }
            c.libre = e.relleno.isNull() || e.relleno == u' ';
            c.corto = e.ancho >= 0 && e.ancho <= static_cast<int>(sizeof(TextoUnByte::texto));
            c.texto = e.alineacion != Alineacion::Defecto ? e.alineacion : Alineacion::Izquierda;
            c.numero = e.alineacion != Alineacion::Defecto ? e.alineacion : Alineacion::Derecha;
            c.inicio = e.columna - 1;
            c.ancho = e.ancho;
            c.fin = c.inicio + e.ancho;
            it->second.push_back(c);
        }
    }
    ultimaLineaTexto_ = &l;
    ultimoPlanTexto_ = &it->second;
    return it->second;
}

void Paginador::LineaTexto(const LineaPlantilla& lp, bool blanca, const FilaDatos* fila, int pagina,
                           QByteArray& b) const {
    qsizetype largo = blanca ? 0 : lp.ancho;
    const qsizetype desde = b.size();
    b.resize(desde + largo + 2);
    char* d = b.data() + desde;
    std::memset(d, ' ', static_cast<size_t>(largo));
    // From here to the end the line holds only the blanks it was filled with: a cell there
    // with blanks for its fill writes its characters alone.
    qsizetype enBlanco = 0;
    // The `n` characters at `datos` into the cell (a number to the right unless the element
    // says otherwise).
    auto colocar = [&](const CeldaTexto& c, bool esNumero, const char* datos, int n) {
        const Alineacion a = esNumero ? c.numero : c.texto;
        if (c.libre && c.inicio >= enBlanco) {
            n = std::min(n, c.ancho);
            const int falta = c.ancho - n;
            const int antes = a == Alineacion::Derecha  ? falta
                              : a == Alineacion::Centro ? falta / 2
                                                        : 0;
            CopiarCorto(d + c.inicio + antes, datos, n);
        } else {
            ColocarTextoUnByte(d, c.e->columna, c.ancho, a, c.e->relleno, datos, n);
        }
        enBlanco = std::max<qsizetype>(enBlanco, c.fin);
    };
    const int crudos = fila ? static_cast<int>(fila->textos.size()) : 0;
    TextoUnByte t;
    QVariant propio;  // a value made here, for one element at a time
    // Whatever the short roads do not take (and the errors) as the other outputs have it; what
    // it writes is not followed, so no cell after it skips its fill.
    auto caminoLargo = [&](const ElementoPlantilla& e, const QVariant* v) {
        Celda(e, fila, pagina, celdaTexto_, v);
        ColocarCeldaUnByte(d, celdaTexto_);
        enBlanco = largo;
    };
    static const std::vector<CeldaTexto> kSinCeldas;
    for (const CeldaTexto& c : blanca ? kSinCeldas : PlanTexto(lp)) {
        const ElementoPlantilla& e = *c.e;
        // The usual cells first: a text kept as its bytes, a whole number or money in the row,
        // a sum or count of whole numbers.
        const long long* entero = nullptr;
        if (c.via == CeldaTexto::Via::Campo && fila) {
            if (c.indice < crudos && fila->textos[c.indice].bytes >= 0) {
                const FilaDatos::TextoCrudo& x = fila->textos[c.indice];
                // Printable ASCII goes in as it is (the short road of TextoUtf8UnByte, whose
                // check the reading made).
                if (x.talCual && c.corto) {
                    colocar(c, false, x.datos, x.bytes);
                } else if (TextoUtf8UnByte(x.datos, x.bytes, e.ancho, &t)) {
                    colocar(c, t.esNumero, t.datos, t.largo);
                } else {
                    // Read as a QString for the long road.
                    propio = QString::fromUtf8(x.datos, x.bytes);
                    if (TextoValorUnByte(propio, e, separadores_, &t))
                        colocar(c, t.esNumero, t.datos, t.largo);
                    else
                        caminoLargo(e, &propio);
                }
                continue;
            }
            entero = EnteroCelda(fila->valores[c.indice]);
        } else if (c.via == CeldaTexto::Via::Acumulado) {
            entero = EnteroAcumulado(c.indice);
        }
        if (entero && TextoEnteroUnByte(*entero, e, separadores_, &t)) {
            colocar(c, t.esNumero, t.datos, t.largo);
            continue;
        }
        const QVariant* v = ValorElemento(e, fila, pagina, propio);
        if (v && TextoValorUnByte(*v, e, separadores_, &t))
            colocar(c, t.esNumero, t.datos, t.largo);
        else
            caminoLargo(e, v);
    }
    while (largo > 0 && d[largo - 1] == ' ') --largo;
    d[largo] = '\r';
    d[largo + 1] = '\n';
    b.truncate(desde + largo + 2);
}

bool Paginador::Siguiente(PaginaInforme* pagina, const SumideroLineas* sumidero,
                          const SumideroTexto* texto) {
    if (e_.fin) return false;
    ++e_.ordinal;
    const int numero = numeroInicial_ ? *numeroInicial_ + e_.ordinal - 1 : 0;
    const bool paginado = m_.lineasPorPagina > 0;
    const bool dibujar = pagina || sumidero || texto;
    const auto& partes = inf_->plantilla().partes;
    if (pagina) {
        *pagina = PaginaInforme{};
        pagina->numero = numero;
        pagina->ordinal = e_.ordinal;
    }
    auto poner = [&](const Visibles& vis, const FilaDatos* fila, bool pie) {
        if (!dibujar) {
            ValidarImportes(vis, fila);
            return;
        }
        for (size_t i = 0; i < vis.banda->lineas.size(); ++i) {
            if (!(vis.lineas >> i & 1)) continue;
            if (texto) {
                LineaTexto(vis.banda->lineas[i], vis.blancas >> i & 1, fila, numero, *texto->bufer);
                if (texto->bufer->size() >= texto->limite) texto->lineaHecha();
            } else if (sumidero) {
                Linea(vis.banda->lineas[i], vis.blancas >> i & 1, fila, numero, linea_);
                (*sumidero)(linea_, pie);
            } else {
                LineaInforme l;
                Linea(vis.banda->lineas[i], vis.blancas >> i & 1, fila, numero, l);
                // The page outlives the blocks of rows: its texts are its own.
                if (adelantar_ || enBloques_)
                    for (CeldaInforme& c : l.celdas)
                        if (!c.texto.isDetached() && !c.texto.isNull())
                            c.texto = QString(c.texto.constData(), c.texto.size());
                (pie ? pagina->pie : pagina->cuerpo).push_back(std::move(l));
            }
        }
    };

    if (e_.pendientes.empty() && !e_.agotado) Generar();
    // Start of the page: page aggregates restart, the brought-forward values are taken.
    const auto& defs = inf_->Acumuladores();
    for (size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].ambito == Ambito::Pagina) e_.acumulados[i] = {};
        if (defs[i].ambito == Ambito::Anterior) e_.anteriores[i] = e_.acumulados[i];
    }
    const EventoInforme cabeza{TipoBanda::EncabezadoPagina, 0, 0, {}};
    const Visibles visCabeza = Calcular(cabeza, numero, false);
    poner(visCabeza, FilaDePagina(), false);
    int usado = visCabeza.alto;
    const int capacidad = m_.lineasPorPagina - altoPie_;
    bool cuerpo = false;  // some line below the page header
    bool datos = false;   // some band of the rows (a group with "salto" starts a new page after it)
    for (;;) {
        if (e_.pendientes.empty()) {
            if (e_.agotado) break;
            Generar();
            continue;
        }
        const EventoInforme& ev = e_.pendientes.front();
        if (paginado && datos && ev.banda == TipoBanda::EncabezadoGrupo &&
            partes[ev.parte].grupos[ev.grupo - 1].salto)
            break;
        if (paginado && cuerpo && ev.banda == TipoBanda::EncabezadoInforme && ev.parte > 0 &&
            partes[ev.parte].salto)
            break;
        const Visibles vis = Calcular(ev, numero, false);
        if (paginado && cuerpo) {
            const bool encabezado =
                ev.banda == TipoBanda::EncabezadoGrupo || ev.banda == TipoBanda::EncabezadoInforme;
            const int necesario = encabezado ? AltoEncabezadoConSiguiente(numero) : vis.alto;
            if (usado + necesario > capacidad) break;
        }
        EventoInforme actual = e_.pendientes.Sacar();
        if (actual.banda == TipoBanda::EncabezadoGrupo) ReiniciarGrupo(actual.parte, actual.grupo);
        if (actual.banda == TipoBanda::Detalle) {
            Acumular(actual.parte, *actual.fila);
            ++e_.filas;
        }
        poner(vis, actual.fila.get(), false);
        usado += vis.alto;
        cuerpo = cuerpo || vis.alto > 0;
        datos = datos || (vis.alto > 0 && actual.banda != TipoBanda::EncabezadoInforme);
        if (actual.fila && actual.parte == 0) e_.principal = std::move(actual.fila);
        if (vis.alto > 0) e_.parteColocada = actual.parte;
    }
    e_.fin = e_.pendientes.empty() && e_.agotado;
    const EventoInforme pie{TipoBanda::PiePagina, 0, 0, {}};
    const Visibles visPie = Calcular(pie, numero, e_.fin);
    if (texto && paginado) {
        for (int i = usado + visPie.alto; i < m_.lineasPorPagina; ++i) {
            texto->bufer->append("\r\n", 2);
            if (texto->bufer->size() >= texto->limite) texto->lineaHecha();
        }
    } else if (sumidero && paginado) {
        const LineaInforme blanca;
        for (int i = usado + visPie.alto; i < m_.lineasPorPagina; ++i) (*sumidero)(blanca, false);
    }
    poner(visPie, e_.principal.get(), true);
    return true;
}
