#include "reporte_paginador.h"

#include <QDate>
#include <QRegularExpression>

#include "formato.h"
#include "importe.h"
#include "reporte_error.h"

namespace {
constexpr int kBloqueFilas = 2000;

bool PatronDeFecha(const QString& f) {
    static const QRegularExpression re(QStringLiteral("[dDyY]|mm"));
    return !f.contains(u'#') && !f.contains(u'0') && re.match(f).hasMatch();
}

QDate FechaIso(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T].*)?$"));
    if (!re.match(s).hasMatch()) return {};
    return QDate::fromString(s.left(10), Qt::ISODate);
}

QString SinControles(QString s) {
    for (QChar& c : s)
        if (c.unicode() < 32 || c.unicode() == 127) c = u' ';
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

bool MismaClave(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (EsValorNumerico(a) && EsValorNumerico(b)) return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}
}  // namespace

QString TextoValorInforme(const QVariant& v, const ElementoPlantilla& e,
                          std::optional<double>* numero, bool* esNumero) {
    *esNumero = false;
    QString t;
    if (v.isNull() || !v.isValid()) return {};
    if (e.importe && (EsValorNumerico(v) || v.typeId() == QMetaType::QString)) {
        Importe imp;
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            imp = Importe::DesdeDiezmilesimos(v.toLongLong());
        else {
            bool ok = false;
            const double d = v.toString().toDouble(&ok);
            if (!ok) return SinControles(v.toString()).left(e.ancho);
            imp = Importe::DesdeDouble(d, Redondeo::MitadLejosDeCero);
        }
        *esNumero = true;
        if (e.blancoSiCero && imp.EsCero()) return {};
        *numero = imp.ADouble();
        t = Formato(imp, e.formato.isEmpty() ? QStringLiteral("#,##0.00") : e.formato);
    } else if (EsValorNumerico(v)) {
        *esNumero = true;
        const double d = v.toDouble();
        if (e.blancoSiCero && d == 0.0) return {};
        *numero = d;
        if (!e.formato.isEmpty())
            t = Formato(d, e.formato);
        else if (v.typeId() == QMetaType::Double)
            t = Formato(d, QString());
        else
            t = QString::number(v.toLongLong());
    } else {
        const QString s = v.toString();
        const QDate f = FechaIso(s);
        if (f.isValid())
            t = FormatoFecha(f, e.formato.isEmpty() || !PatronDeFecha(e.formato)
                                    ? QStringLiteral("dd/mm/yyyy")
                                    : e.formato);
        else
            t = SinControles(s);
    }
    if (t.size() > e.ancho) t = *esNumero ? QString(e.ancho, u'*') : t.left(e.ancho);
    return t;
}

Paginador::Paginador(std::shared_ptr<Informe> informe, const Maquetacion& m)
    : inf_(std::move(informe)), m_(m) {
    const Plantilla& p = inf_->plantilla();
    e_.acumulados.resize(inf_->Acumuladores().size());
    e_.anteriores.resize(inf_->Acumuladores().size());
    for (const auto& l : p.piePagina.lineas) altoPie_ += m_.usarAlto ? l.alto : 1;
    numeroInicial_ = inf_->NumeroInicial();
}

void Paginador::Restaurar(const EstadoPaginador& e) {
    e_ = e;
    bufer_.clear();
    pos_ = 0;
}

FilaPtr Paginador::SiguienteFila() {
    for (;;) {
        if (pos_ >= bufer_.size()) {
            bufer_ = inf_->Datos().Leer(e_.ultimoRowid, kBloqueFilas);
            pos_ = 0;
            if (bufer_.empty()) return nullptr;
        }
        FilaPtr f = bufer_[pos_++];
        e_.ultimoRowid = f->rowid;
        if (inf_->Selecciona(*f)) return f;
    }
}

bool Paginador::Cambia(const FilaDatos& f, int grupo) const {
    const int i = inf_->plantilla().grupos[grupo - 1].indice;
    return !MismaClave(f.valores[i], e_.claves[grupo - 1]);
}

void Paginador::Generar() {
    const int grupos = static_cast<int>(inf_->plantilla().grupos.size());
    FilaPtr f = SiguienteFila();
    int desde = 1;
    if (!e_.empezado) {
        e_.empezado = true;
        e_.pendientes.push_back({TipoBanda::EncabezadoInforme, 0, f});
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
                e_.pendientes.push_back({TipoBanda::PieGrupo, g, e_.filaAnterior});
        e_.pendientes.push_back({TipoBanda::PieInforme, 0, e_.filaAnterior});
        e_.agotado = true;
        return;
    }
    if (e_.filaAnterior)
        for (int g = grupos; g >= desde; --g)
            e_.pendientes.push_back({TipoBanda::PieGrupo, g, e_.filaAnterior});
    for (int g = desde; g <= grupos; ++g)
        e_.pendientes.push_back({TipoBanda::EncabezadoGrupo, g, f});
    e_.pendientes.push_back({TipoBanda::Detalle, 0, f});
    e_.claves.resize(grupos);
    for (int g = 1; g <= grupos; ++g)
        e_.claves[g - 1] = f->valores[inf_->plantilla().grupos[g - 1].indice];
    e_.filaAnterior = f;
}

std::vector<Paginador::Visible> Paginador::Visibles(const EventoInforme& ev, int pagina,
                                                    bool ultima) const {
    const BandaPlantilla& b = inf_->plantilla().Banda(ev.banda, ev.grupo);
    std::vector<Visible> v;
    if (b.lineas.empty()) return v;
    ContextoExpresion c;
    const FilaDatos* fila = ev.fila.get();
    c.columna = [fila](int i) { return fila && i >= 0 ? fila->valores[i] : QVariant(); };
    c.formula = [this](const QString& n) { return inf_->Formula(n); };
    c.pagina = pagina;
    c.primeraPagina = e_.ordinal == 1;
    c.ultimaPagina = ultima;
    if (b.suprimir && b.suprimir->Evaluar(c)) return v;
    const bool bandaBlanca = b.blanquear && b.blanquear->Evaluar(c);
    for (const auto& l : b.lineas) {
        if (l.suprimir && l.suprimir->Evaluar(c)) continue;
        v.push_back({&l, bandaBlanca || (l.blanquear && l.blanquear->Evaluar(c))});
    }
    return v;
}

int Paginador::Alto(const std::vector<Visible>& v) const {
    int a = 0;
    for (const auto& x : v) a += m_.usarAlto ? x.linea->alto : 1;
    return a;
}

// Height of the group headers at the front of the queue and of the detail that follows them.
int Paginador::AltoEncabezadoConDetalle() const {
    int a = 0;
    const int pagina = numeroInicial_ + e_.ordinal - 1;
    for (const auto& ev : e_.pendientes) {
        a += Alto(Visibles(ev, pagina, false));
        if (ev.banda != TipoBanda::EncabezadoGrupo) break;
    }
    return a;
}

void Paginador::Acumular(const FilaDatos& f) {
    const auto& defs = inf_->Acumuladores();
    for (size_t i = 0; i < defs.size(); ++i) {
        const auto& d = defs[i];
        auto& a = e_.acumulados[i];
        const QVariant v = d.indice >= 0 ? f.valores[d.indice] : QVariant(1);
        if (v.isNull()) continue;
        ++a.cuenta;
        if (!a.primero.isValid()) a.primero = v;
        a.ultimo = v;
        if (d.funcion != TipoElemento::Suma) continue;
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            if (__builtin_add_overflow(a.sumaEntera, v.toLongLong(), &a.sumaEntera))
                throw ErrorInforme(kErrorSalidaInforme,
                                   QStringLiteral("Una suma del informe excede el máximo."));
        } else {
            bool ok = false;
            const double d2 = v.toString().toDouble(&ok);
            if (!ok) continue;
            a.sumaReal += d2;
            a.entero = false;
        }
    }
}

void Paginador::ReiniciarGrupo(int g) {
    const auto& defs = inf_->Acumuladores();
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].ambito == Ambito::Grupo && defs[i].grupo >= g) e_.acumulados[i] = {};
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
            if (a.entero) return a.sumaEntera;
            return static_cast<double>(a.sumaEntera) + a.sumaReal;
    }
}

CeldaInforme Paginador::Celda(const ElementoPlantilla& e, const FilaDatos* fila, int pagina) const {
    CeldaInforme c;
    c.columna = e.columna;
    c.ancho = e.ancho;
    c.fuente = e.fuente;
    c.relleno = e.relleno;
    QVariant v;
    switch (e.tipo) {
        case TipoElemento::Texto:
            c.texto = SinControles(e.texto).left(e.ancho);
            c.alineacion =
                e.alineacion == Alineacion::Defecto ? Alineacion::Izquierda : e.alineacion;
            return c;
        case TipoElemento::Raya:
            c.raya = true;
            c.texto = QString(e.ancho, e.texto.at(0));
            return c;
        case TipoElemento::Campo:
            v = fila ? fila->valores[e.indice] : QVariant();
            break;
        case TipoElemento::Formula:
            v = inf_->Formula(e.nombre);
            break;
        case TipoElemento::Pagina:
            v = pagina;
            break;
        case TipoElemento::Fecha:
            c.texto = FormatoFecha(QDate::currentDate(), e.formato).left(e.ancho);
            c.alineacion =
                e.alineacion == Alineacion::Defecto ? Alineacion::Izquierda : e.alineacion;
            return c;
        default:
            v = ValorAcumulado(e.acumulador);
            break;
    }
    bool esNumero = false;
    c.texto = TextoValorInforme(v, e, &c.numero, &esNumero);
    if (c.numero) c.formatoNumero = e.importe ? QStringLiteral("#,##0.00") : e.formato;
    c.alineacion = e.alineacion != Alineacion::Defecto
                       ? e.alineacion
                       : (esNumero ? Alineacion::Derecha : Alineacion::Izquierda);
    return c;
}

LineaInforme Paginador::Linea(const Visible& v, const FilaDatos* fila, int pagina) const {
    LineaInforme l;
    l.alto = m_.usarAlto ? v.linea->alto : 1;
    if (v.blanca) return l;
    l.celdas.reserve(v.linea->elementos.size());
    for (const auto& e : v.linea->elementos) l.celdas.push_back(Celda(e, fila, pagina));
    return l;
}

bool Paginador::Siguiente(PaginaInforme* pagina, const SumideroLineas* sumidero) {
    if (e_.fin) return false;
    ++e_.ordinal;
    const int numero = numeroInicial_ + e_.ordinal - 1;
    const bool paginado = m_.lineasPorPagina > 0;
    const bool dibujar = pagina || sumidero;
    if (pagina) {
        *pagina = PaginaInforme{};
        pagina->numero = numero;
        pagina->ordinal = e_.ordinal;
    }
    auto poner = [&](const std::vector<Visible>& vis, const FilaDatos* fila, bool pie) {
        if (!dibujar) return;
        for (const auto& v : vis) {
            LineaInforme l = Linea(v, fila, numero);
            if (sumidero)
                (*sumidero)(l, pie);
            else
                (pie ? pagina->pie : pagina->cuerpo).push_back(std::move(l));
        }
    };

    if (e_.pendientes.empty() && !e_.agotado) Generar();
    // Start of the page: page aggregates restart, the brought-forward values are taken.
    const auto& defs = inf_->Acumuladores();
    for (size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].ambito == Ambito::Pagina) e_.acumulados[i] = {};
        if (defs[i].ambito == Ambito::Anterior) e_.anteriores[i] = e_.acumulados[i];
    }
    const EventoInforme cabeza{
        TipoBanda::EncabezadoPagina, 0,
        e_.pendientes.empty() ? e_.ultimaColocada : e_.pendientes.front().fila};
    const auto visCabeza = Visibles(cabeza, numero, false);
    poner(visCabeza, cabeza.fila.get(), false);
    int usado = Alto(visCabeza);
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
        const auto vis = Visibles(ev, numero, false);
        const int alto = Alto(vis);
        if (paginado && datos && ev.banda == TipoBanda::EncabezadoGrupo &&
            inf_->plantilla().grupos[ev.grupo - 1].salto)
            break;
        if (paginado && cuerpo) {
            const int necesario =
                ev.banda == TipoBanda::EncabezadoGrupo ? AltoEncabezadoConDetalle() : alto;
            if (usado + necesario > capacidad) break;
        }
        const EventoInforme actual = ev;
        e_.pendientes.pop_front();
        if (actual.banda == TipoBanda::EncabezadoGrupo) ReiniciarGrupo(actual.grupo);
        if (actual.banda == TipoBanda::Detalle) {
            Acumular(*actual.fila);
            ++e_.filas;
        }
        poner(vis, actual.fila.get(), false);
        usado += alto;
        cuerpo = cuerpo || alto > 0;
        datos = datos || (alto > 0 && actual.banda != TipoBanda::EncabezadoInforme);
        if (actual.fila) e_.ultimaColocada = actual.fila;
    }
    e_.fin = e_.pendientes.empty() && e_.agotado;
    const EventoInforme pie{TipoBanda::PiePagina, 0, e_.ultimaColocada};
    const auto visPie = Visibles(pie, numero, e_.fin);
    if (sumidero && paginado) {
        const LineaInforme blanca;
        for (int i = usado + Alto(visPie); i < m_.lineasPorPagina; ++i) (*sumidero)(blanca, false);
    }
    poner(visPie, pie.fila.get(), true);
    return true;
}
