#include "asiento_contado.h"

#include <map>
#include <optional>
#include <set>

#include "asientos.h"
#include "basedatos.h"
#include "formato.h"
#include "numeracion.h"
#include "recibo.h"
#include "reintento.h"
#include "sentencia.h"

struct SentenciasContado::Datos {
    BaseDatos* db = nullptr;
    std::optional<SentenciaPreparada> existe, duplicado, renglon, cabeza, movimiento, ocasional,
        quitarComprobante, comprobante, leerLineas, guardarLineas;
    // Ready for `base`: the statements of another connection are finalized.
    void Para(BaseDatos& base) {
        if (db == &base) return;
        for (auto* q : {&existe, &duplicado, &renglon, &cabeza, &movimiento, &ocasional,
                        &quitarComprobante, &comprobante, &leerLineas, &guardarLineas})
            q->reset();
        db = &base;
    }
};

SentenciasContado::SentenciasContado() : d(std::make_unique<Datos>()) {}
SentenciasContado::~SentenciasContado() = default;

std::vector<FilaContado> LeerLineasContado(BaseDatos& db, SentenciasContado& s) {
    s.d->Para(db);
    return LeerLineasContado(db, s.d->leerLineas);
}

void GuardarLineasContado(BaseDatos& db, const std::vector<FilaContado>& lineas,
                          SentenciasContado& s) {
    s.d->Para(db);
    GuardarLineasContado(db, lineas, s.d->guardarLineas);
}

namespace {

// Binds UTF-8 kept by the caller until the statement has run.
void AtarTexto(SentenciaPreparada& q, int i, const QByteArray& b) {
    q.Texto(i, std::string_view(b.constData(), static_cast<size_t>(b.size())));
}

// The buffers a line's texts are bound from (Utf8En), each written just before the statements
// that bind it run; the day and the description serve all the rows of one line.
enum Utf8Linea {
    kDd,
    kCuenDesc,
    kDetalle,
    kLComp,
    kCuentaCon,
    kGto,
    kCamp,
    kNe,
    kRp,
    kDetalleMov,
    kNombreCon,
    kNumDoc,
    kCheque,
    kCuentaGto,
    kNeRenglon,
    kCuentaRenglon,
    kNombreOcasional,
    kNumDocOcasional,
    kUtf8Linea
};

// The statement in `lugar`, prepared on `db` at its first use.
SentenciaPreparada& Sentencia(BaseDatos& db, std::optional<SentenciaPreparada>& lugar,
                              const QString& sql) {
    if (!lugar) lugar.emplace(db, sql);
    return *lugar;
}

// A line's amounts rounded to cents, its total their signed sum (so every entry balances).
struct Montos {
    Importe grav, noGravEx, iva, retPer, total;
};
Montos MontosDe(const FilaContado& f) {
    auto r = [&](const QString& t) { return f.Monto(t).Redondear(2, Redondeo::MitadLejosDeCero); };
    Montos m{r(f.grav), r(f.noGravEx), r(f.iva), r(f.retPer), {}};
    const QString marca = f.rp.trimmed();
    if (marca != u"R" && marca != u"P") m.retPer = Importe();
    m.total = m.grav + m.noGravEx + m.iva + (marca == u"R" ? -m.retPer : m.retPer);
    return m;
}

long long EnteroDe(const QString& t) {
    const auto n = LeerNumero(t.trimmed());
    return n ? static_cast<long long>(*n) : 0;
}

class Escritor {
  public:
    Escritor(BaseDatos& db, const EntradaContado& e)
        : db_(db), e_(e), c_(e.cabecera), s_(e.sentencias ? *e.sentencias->d : propias_) {
        s_.Para(db_);
    }

    EscrituraContado Escribir();

  private:
    // What the entry lines of one voucher line share.
    struct Renglones {
        long long asiento;
        QVariant dd;                            // the line's day as SQL text
        std::string_view ddUtf8, cuenDescUtf8;  // it and the lines' description, as bound
    };
    bool Linea(const FilaContado& f, const Montos& m);
    bool NumeroNuevo(const FilaContado& f, long long& n);
    long long Candidato();
    long long ContadorAsiento();
    // The counter as this voucher leaves it, written once after its lines.
    void FijarContadorAsiento(long long n);
    void EscribirContadorAsiento();
    bool AsientoEnRango(long long n);
    // Today as a date column takes it (Null without a date).
    void AtarHoy(SentenciaPreparada& q, int i) {
        hoySql_.isValid() ? AtarTexto(q, i, hoyUtf8_) : q.Nulo(i);
    }
    void Renglon(const Renglones& g, std::string_view cuenta, std::string_view iva, double unidad,
                 const Importe& importe, bool debe);
    std::string_view Utf8(Utf8Linea k, QStringView s) { return Utf8En(utf8_[k], s); }
    bool Duplicados(const std::vector<FilaContado>& lineas);
    bool FilasSinAsientoVigentes(const std::vector<FilaContado>& lineas);
    bool ExisteAsiento(long long n);
    QVariant FilaSinAsiento(const FilaContado& f);
    void Finanzas(const std::vector<FilaContado>& lineas, const std::set<long long>& escritas,
                  const std::map<long long, long long>& cargados);
    void Contadores();

    BaseDatos& db_;
    const EntradaContado& e_;
    const CabeceraContado& c_;
    SentenciasContado::Datos propias_;
    SentenciasContado::Datos& s_;
    EscrituraContado r_;
    QDate fecha_, fComp_;
    // The voucher's dates and today's as SQL text, made once for all its rows.
    QVariant fechaSql_, fCompSql_, hoySql_;
    // The same as UTF-8 with the voucher's other texts, bound by the statements that add rows.
    QByteArray fechaUtf8_, fCompUtf8_, hoyUtf8_, cuentaDispUtf8_, codigoCampoUtf8_, tipoCompUtf8_;
    std::string utf8_[kUtf8Linea];
    long long numero_ = 0;
    QString numeroTexto_;  // the voucher's number as entries' details begin
    Importe debe_, haber_;
    // The entry counter as read or written in this transaction (no one else writes it while
    // the write lock is held), whether Numeros has its row, and the workstation's range of
    // entry numbers: each read once per voucher.
    std::optional<long long> contador_;
    bool contadorPendiente_ = false;  // contador_ not written yet
    bool conFilaNumeros_ = false;
    std::optional<RangoNumeracion> rango_;
};

EscrituraContado Escritor::Escribir() {
    numero_ = c_.Numero();
    numeroTexto_ = NumeroReciboTexto(numero_);
    fecha_ = LeerFecha(c_.fecha);
    fComp_ = LeerFecha(c_.fComp);
    fechaSql_ = FechaSql(fecha_);
    fCompSql_ = FechaSql(fComp_);
    fechaUtf8_ = fechaSql_.toString().toUtf8();
    fCompUtf8_ = fCompSql_.toString().toUtf8();
    hoySql_ = FechaSql(e_.hoy);
    hoyUtf8_ = hoySql_.toString().toUtf8();
    cuentaDispUtf8_ = c_.cuentaDisp.trimmed().toUtf8();
    codigoCampoUtf8_ = e_.codigoCampo.toUtf8();
    tipoCompUtf8_ = c_.tipoComp.trimmed().toUtf8();
    const auto contador = ContadorContado(c_.operacion);
    if (!contador || numero_ <= 0 || !fecha_.isValid() || !fComp_.isValid())
        throw ErrorOperacion(0,
                             QStringLiteral("Comprobante sin operación, número o fechas válidos"));

    // A new voucher whose number another workstation took meanwhile.
    if (!c_.Existente() && LeerComprobanteContado(db_, c_.operacion, numero_)) {
        r_.resultado = EscrituraContado::ComprobanteExistente;
        return r_;
    }
    std::vector<FilaContado> lineas =
        e_.lineas ? *e_.lineas : LeerLineasContado(db_, s_.leerLineas);
    if (!Duplicados(lineas) || !FilasSinAsientoVigentes(lineas)) return r_;

    // Lines with an amount not marked for deletion; a saved line marked, or brought to 0,
    // loses its entry. None left: the voucher goes whole.
    std::vector<Montos> montos;
    montos.reserve(lineas.size());
    bool alguna = false;
    for (const FilaContado& f : lineas) {
        montos.push_back(MontosDe(f));
        if (!f.Marcada() && !montos.back().total.EsCero()) alguna = true;
    }
    if (!alguna) {
        std::vector<long long> asientos;
        for (const FilaContado& f : lineas) asientos.push_back(f.asiento);
        if (BorrarComprobanteContado(db_, c_.operacion, numero_, asientos).resultado !=
            BorradoContado::Borrado) {
            r_.resultado = EscrituraContado::Conciliado;
            return r_;
        }
        r_.resultado = EscrituraContado::Eliminado;
        GuardarLineasContado(db_, lineas, s_.guardarLineas);
        return r_;
    }

    // The entry each saved line was loaded with, by ITEM: the allocations loaded from FonFinan
    // name it.
    std::map<long long, long long> cargados;
    for (const FilaContado& f : lineas)
        if (!f.Nueva() && f.asiento > 0) cargados[f.item] = f.asiento;
    std::set<long long> escritas;  // ITEMs of the lines posted now
    for (size_t k = 0; k < lineas.size(); ++k) {
        FilaContado& f = lineas[k];
        const Montos& m = montos[k];
        const bool quitar = f.Marcada() || m.total.EsCero();
        if (f.asiento > 0 && f.conciliado == 0 && !CuentasConciliadas(db_, f.asiento).isEmpty()) {
            // Reconciled since it was loaded: neither rewritten nor deleted.
            r_.resultado = EscrituraContado::Conciliado;
            r_.asiento = f.asiento;
            return r_;
        }
        if (quitar) {
            if (f.asiento > 0 && f.conciliado == 0)
                db_.Ejecutar(QStringLiteral("DELETE FROM AsiCabeza WHERE Asiento = ?"),
                             {f.asiento});
            else if (const QVariant id = FilaSinAsiento(f); id.isValid())
                // No entry whose cascade would take it: the row itself goes.
                db_.Ejecutar(QStringLiteral("DELETE FROM FonMovCon WHERE rowid = ?"), {id});
            continue;
        }
        if (f.asiento > 0 && f.conciliado != 0) {
            escritas.insert(f.item);
            continue;
        }
        if (!Linea(f, m)) return r_;
        escritas.insert(f.item);
        // As the work table keeps it once saved.
        f.asiento = r_.asiento;
        f.total = TextoImporteLinea(m.total);
    }

    EscribirContadorAsiento();

    // The header: deleted and written again.
    SentenciaPreparada& quitar =
        Sentencia(db_, s_.quitarComprobante,
                  QStringLiteral("DELETE FROM FonContado WHERE TOper = ? AND NumRec = ?"));
    quitar.Entero(1, c_.operacion);
    quitar.Entero(2, numero_);
    quitar.Ejecutar();
    SentenciaPreparada& cabecera =
        Sentencia(db_, s_.comprobante,
                  QStringLiteral("INSERT INTO FonContado (TOper, NumRec, Fecha, FComp, CuentaDisp) "
                                 "VALUES (?, ?, ?, ?, ?)"));
    cabecera.Entero(1, c_.operacion);
    cabecera.Entero(2, numero_);
    AtarTexto(cabecera, 3, fechaUtf8_);
    AtarTexto(cabecera, 4, fCompUtf8_);
    AtarTexto(cabecera, 5, cuentaDispUtf8_);
    cabecera.Ejecutar();
    Finanzas(lineas, escritas, cargados);
    Contadores();
    // The work table as the window shows a saved voucher: each line with its entry and total.
    GuardarLineasContado(db_, lineas, s_.guardarLineas);
    return r_;
}

// The duplicate test of the new lines: one query on the voucher identity of the entries and
// the voucher number at the start of their description.
bool Escritor::Duplicados(const std::vector<FilaContado>& lineas) {
    std::set<long long> propios;
    for (const FilaContado& f : lineas)
        if (!f.Nueva() && f.asiento > 0) propios.insert(f.asiento);
    const QString& prefijo = numeroTexto_;
    SentenciaPreparada& q = Sentencia(
        db_, s_.duplicado,
        QStringLiteral("SELECT Asiento FROM AsiCabeza WHERE TComp = ? AND LComp = ? AND BComp = ? "
                       "AND NComp = ? AND Detalle >= ? AND Detalle < ? AND CAST(substr(Detalle, "
                       "1, 6) AS INTEGER) = ? ORDER BY Asiento LIMIT 1"));
    const QByteArray desde = prefijo.toUtf8();
    const QByteArray hasta = (prefijo + QChar(0xFFFF)).toUtf8();
    for (const FilaContado& f : lineas) {
        if (!f.Nueva()) continue;
        AtarTexto(q, 1, tipoCompUtf8_);
        q.Texto(2, Utf8(kLComp, QStringView(f.lComp).trimmed()));
        q.Entero(3, EnteroDe(f.bComp));
        q.Entero(4, EnteroDe(f.nComp));
        AtarTexto(q, 5, desde);
        AtarTexto(q, 6, hasta);
        q.Entero(7, numero_);
        std::optional<long long> otro;
        {
            ReinicioAlSalir reinicio(q);
            if (q.Paso()) otro = q.LeerValor(0).toLongLong();
        }
        if (otro && !propios.count(*otro)) {
            r_.resultado = EscrituraContado::ComprobanteDuplicado;
            r_.asiento = *otro;
            r_.linea = f;
            return false;
        }
    }
    return true;
}

// Every saved line without an entry still has its stored row as it was loaded: a row another
// workstation posted, changed or deleted since refuses the save (posting the stale line again
// would post it twice), before anything is written. Identical lines need as many identical rows.
bool Escritor::FilasSinAsientoVigentes(const std::vector<FilaContado>& lineas) {
    std::map<QString, long long> libres;  // rows left per content, counted once
    for (const FilaContado& f : lineas) {
        if (!f.GuardadaSinAsiento()) continue;
        auto it = libres.find(f.huellaMov);
        if (it == libres.end()) {
            const QVariant n =
                db_.Valor(QStringLiteral("SELECT COUNT(*) FROM FonMovCon WHERE TOper = ? AND "
                                         "NumRec = ? AND (Asiento IS NULL OR Asiento <= 0) AND "
                                         "%1 = ?")
                              .arg(kHuellaMovCon),
                          {c_.operacion, numero_, f.huellaMov});
            it = libres.emplace(f.huellaMov, n.toLongLong()).first;
        }
        if (it->second-- <= 0) {
            r_.resultado = EscrituraContado::MovimientoCambiado;
            r_.linea = f;
            return false;
        }
    }
    return true;
}

// The rowid of the voucher's FonMovCon row a saved line without an entry was loaded from:
// still without one, with the content it had (the first such row of identical ones); none when
// the line has no stored row or it changed meanwhile.
QVariant Escritor::FilaSinAsiento(const FilaContado& f) {
    if (!f.GuardadaSinAsiento()) return {};
    return db_.Valor(QStringLiteral("SELECT rowid FROM FonMovCon WHERE TOper = ? AND NumRec = ? "
                                    "AND (Asiento IS NULL OR Asiento <= 0) AND %1 = ? ORDER BY "
                                    "rowid LIMIT 1")
                         .arg(kHuellaMovCon),
                     {c_.operacion, numero_, f.huellaMov});
}

bool Escritor::ExisteAsiento(long long n) {
    SentenciaPreparada& q = Sentencia(
        db_, s_.existe, QStringLiteral("SELECT 1 FROM AsiCabeza WHERE Asiento = ? LIMIT 1"));
    struct Reinicio {
        SentenciaPreparada& q;
        ~Reinicio() { q.Reiniciar(); }
    } reinicio{q};
    q.Entero(1, n);
    return q.Paso();
}

long long Escritor::ContadorAsiento() {
    if (!contador_) contador_ = LeerContador(db_, Contador::Asiento);
    return *contador_;
}

void Escritor::FijarContadorAsiento(long long n) {
    contador_ = n;
    contadorPendiente_ = true;
    conFilaNumeros_ = true;
}

// Nothing of the posting reads the stored counter before the voucher's counters are worked out:
// one write for all its lines.
void Escritor::EscribirContadorAsiento() {
    if (!contadorPendiente_) return;
    FijarContador(db_, Contador::Asiento, *contador_);
    contadorPendiente_ = false;
}

bool Escritor::AsientoEnRango(long long n) {
    if (!rango_) rango_ = LeerRango(Contador::Asiento);
    return n >= rango_->desde && n <= rango_->hasta;
}

// The candidate for a new entry; 0 when the counter gives none.
long long Escritor::Candidato() {
    if (!e_.proximoAsientoSiguiente) return std::max(MayorAsientoEnUso(db_), 0LL) + 1;
    if (!conFilaNumeros_)
        conFilaNumeros_ = db_.Valor(QStringLiteral("SELECT 1 FROM Numeros LIMIT 1")).isValid();
    if (!conFilaNumeros_) {
        if (!rango_) rango_ = LeerRango(Contador::Asiento);
        const long long desde = rango_->desde;
        FijarContadorAsiento(desde);
        return desde;
    }
    const long long v = ContadorAsiento();
    return v < 0 ? 0 : v + 1;
}

bool Escritor::NumeroNuevo(const FilaContado& f, long long& n) {
    const auto confirmado = e_.asientosConfirmados.find(f.item);
    n = confirmado != e_.asientosConfirmados.end() ? confirmado->second : Candidato();
    r_.asiento = n;
    if (n <= 0) {
        r_.resultado = EscrituraContado::NumeroAsientoInvalido;
        return false;
    }
    if (ExisteAsiento(n)) {
        r_.resultado = c_.Existente() ? EscrituraContado::ConfirmarAsiento
                                      : EscrituraContado::AsientoExistente;
        r_.item = f.item;
        return false;
    }
    if (!AsientoEnRango(n)) {
        r_.resultado = EscrituraContado::AsientoFueraDeRango;
        return false;
    }
    return true;
}

// Each entry line binds its values straight from UTF-8 kept for the voucher and the line; a
// value bound already (the entry, its dates, the description) is not bound again.
void Escritor::Renglon(const Renglones& g, std::string_view cuenta, std::string_view iva,
                       double unidad, const Importe& importe, bool debe) {
    const Importe d = debe ? importe : Importe();
    const Importe h = debe ? Importe() : importe;
    SentenciaPreparada& q = Sentencia(
        db_, s_.renglon,
        QStringLiteral("INSERT INTO AsiReng (Asiento, Fecha, FComp, FVenc, Cuenta, CuenDesc, "
                       "unidad, PreUni, CAMP, IVA, IB, Debe, Haber, Conciliado) VALUES (?, ?, ?, "
                       "?, ?, ?, ?, 0, '', ?, '', ?, ?, 0)"));
    q.Entero(1, g.asiento);
    AtarTexto(q, 2, fechaUtf8_);
    q.Texto(3, g.ddUtf8);
    AtarTexto(q, 4, fCompUtf8_);
    q.Texto(5, cuenta);
    q.Texto(6, g.cuenDescUtf8);
    q.Real(7, unidad);
    q.Texto(8, iva);
    q.Entero(9, d.Diezmilesimos());
    q.Entero(10, h.Diezmilesimos());
    q.Ejecutar();
    debe_ += d;
    haber_ += h;
}

bool Escritor::Linea(const FilaContado& f, const Montos& m) {
    const bool cobro = c_.operacion == kContadoCobro;
    const QDate dd(fecha_.year(), static_cast<int>(Val(f.mes)), static_cast<int>(Val(f.dia)));
    if (!dd.isValid()) {
        // The checks refuse it first; no line reaches the journal without its date.
        r_.resultado = EscrituraContado::DiaInvalido;
        r_.item = f.item;
        return false;
    }
    long long n = f.asiento;
    const bool nuevo = n <= 0;
    if (nuevo) {
        if (!NumeroNuevo(f, n)) return false;
    } else {
        db_.Ejecutar(QStringLiteral("DELETE FROM AsiReng WHERE Asiento = ?"), {n});
        if (!ExisteAsiento(n)) {
            r_.resultado = EscrituraContado::AsientoInexistente;
            r_.asiento = n;
            return false;
        }
    }
    r_.asiento = n;
    Renglones g{n, FechaSql(dd), {}, {}};
    g.ddUtf8 = Utf8(kDd, g.dd.toString());
    g.cuenDescUtf8 =
        Utf8(kCuenDesc, f.detalle.isEmpty() ? QStringLiteral(" ") : f.detalle.left(30));
    const QString detalle =
        f.detalle.trimmed().isEmpty() ? QStringLiteral(" ") : f.detalle.left(23);
    const QString asientoDetalle = numeroTexto_ + QLatin1Char('-') + detalle;
    const QString lComp = f.lComp.trimmed();
    const long long bComp = EnteroDe(f.bComp);
    const long long nComp = EnteroDe(f.nComp);
    const QString cuentaCon = f.cuentaCon.trimmed();
    // The header: a new entry is written whole at once; a posted one keeps its number and
    // Carga, the rest written again.
    if (nuevo) {
        SentenciaPreparada& q = Sentencia(
            db_, s_.cabeza,
            QStringLiteral("INSERT INTO AsiCabeza (CodCampo, Origen, Fecha, FComp, FVenc, "
                           "Detalle, TComp, LComp, BComp, NComp, JProd, JCom, Prod, Cuenta, "
                           "Monto, Pagado, Modificado, Asiento, Carga) VALUES (?, 2, ?, ?, ?, ?, "
                           "?, ?, ?, ?, '', '', '', ?, 0, 0, ?, ?, ?)"));
        AtarTexto(q, 1, codigoCampoUtf8_);
        AtarTexto(q, 2, fechaUtf8_);
        q.Texto(3, g.ddUtf8);
        AtarTexto(q, 4, fCompUtf8_);
        q.Texto(5, Utf8(kDetalle, asientoDetalle));
        AtarTexto(q, 6, tipoCompUtf8_);
        q.Texto(7, Utf8(kLComp, lComp));
        q.Entero(8, bComp);
        q.Entero(9, nComp);
        q.Texto(10, Utf8(kCuentaCon, cuentaCon));
        AtarHoy(q, 11);
        q.Entero(12, n);
        AtarHoy(q, 13);
        q.Ejecutar();
    } else {
        db_.Ejecutar(
            QStringLiteral("UPDATE AsiCabeza SET CodCampo = ?, Origen = 2, Fecha = ?, FComp "
                           "= ?, FVenc = ?, Detalle = ?, TComp = ?, LComp = ?, BComp = ?, "
                           "NComp = ?, JProd = '', JCom = '', Prod = '', Cuenta = ?, Monto "
                           "= 0, Pagado = 0, Modificado = ? WHERE Asiento = ?"),
            {e_.codigoCampo, fechaSql_, g.dd, fCompSql_, asientoDetalle, c_.tipoComp.trimmed(),
             lComp, bComp, nComp, cuentaCon, hoySql_, n});
    }

    debe_ = haber_ = Importe();
    const double numeroCheque = LeerNumero(f.cheque.trimmed()).value_or(0.0);
    Renglon(
        g,
        std::string_view(cuentaDispUtf8_.constData(), static_cast<size_t>(cuentaDispUtf8_.size())),
        {}, numeroCheque, m.total, cobro);

    // The FonMovCon row: edited in place for a posted line, else added.
    const QString gto =
        f.cuentaGto.trimmed().isEmpty() ? QString(8, QLatin1Char(' ')) : f.cuentaGto.trimmed();
    const QString marca = f.rp.trimmed();
    const QString rp = marca == u"R" || marca == u"P" ? marca : QString();
    const QString detalleMov = f.detalle.trimmed().isEmpty() ? QStringLiteral(" ") : f.detalle;
    const QString cheque = f.cheque.trimmed();
    // The row's values in the order of its statements (the edits end with their key).
    const auto valores = [&] {
        return Parametros{c_.operacion,
                          numero_,
                          fechaSql_,
                          g.dd,
                          c_.cuentaDisp.trimmed(),
                          gto,
                          lComp,
                          bComp,
                          nComp,
                          f.camp.trimmed(),
                          m.grav.Diezmilesimos(),
                          f.ne.trimmed(),
                          m.noGravEx.Diezmilesimos(),
                          m.iva.Diezmilesimos(),
                          m.total.Diezmilesimos(),
                          rp,
                          m.retPer.Diezmilesimos(),
                          f.alicuota,
                          detalleMov,
                          cuentaCon,
                          f.nombreCon,
                          f.numDoc,
                          cheque,
                          n};
    };
    static const QString kCambiarMovimiento = QStringLiteral(
        "UPDATE FonMovCon SET TOper = ?, NumRec = ?, Fecha = ?, dd = ?, CuentaDisp = ?, "
        "CuentaGto = ?, LComp = ?, BComp = ?, NComp = ?, Camp = ?, Grav = ?, NE = ?, NoGravEx = "
        "?, IVA = ?, Total = ?, RP = ?, RetPer = ?, Alicuota = ?, Detalle = ?, CuentaCon = ?, "
        "NombreCon = ?, NumDoc = ?, Cheque = ?");
    int cambiadas = 0;
    if (f.asiento > 0) {
        cambiadas =
            db_.Ejecutar(kCambiarMovimiento + QStringLiteral(" WHERE Asiento = ?"), valores());
    } else if (const QVariant id = FilaSinAsiento(f); id.isValid()) {
        // The stored row takes the new entry: the line is posted once, never duplicated.
        Parametros p = valores();
        p.push_back(id);
        cambiadas =
            db_.Ejecutar(kCambiarMovimiento + QStringLiteral(", Asiento = ? WHERE rowid = ?"), p);
    }
    if (cambiadas == 0) {
        SentenciaPreparada& q = Sentencia(
            db_, s_.movimiento,
            QStringLiteral("INSERT INTO FonMovCon (TOper, NumRec, Fecha, dd, CuentaDisp, "
                           "CuentaGto, LComp, BComp, NComp, Camp, Grav, NE, NoGravEx, IVA, Total, "
                           "RP, RetPer, Alicuota, Detalle, CuentaCon, NombreCon, NumDoc, Cheque, "
                           "Asiento, Carga) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        q.Entero(1, c_.operacion);
        q.Entero(2, numero_);
        AtarTexto(q, 3, fechaUtf8_);
        q.Texto(4, g.ddUtf8);
        AtarTexto(q, 5, cuentaDispUtf8_);
        q.Texto(6, Utf8(kGto, gto));
        q.Texto(7, Utf8(kLComp, lComp));
        q.Entero(8, bComp);
        q.Entero(9, nComp);
        q.Texto(10, Utf8(kCamp, QStringView(f.camp).trimmed()));
        q.Entero(11, m.grav.Diezmilesimos());
        q.Texto(12, Utf8(kNe, QStringView(f.ne).trimmed()));
        q.Entero(13, m.noGravEx.Diezmilesimos());
        q.Entero(14, m.iva.Diezmilesimos());
        q.Entero(15, m.total.Diezmilesimos());
        q.Texto(16, Utf8(kRp, rp));
        q.Entero(17, m.retPer.Diezmilesimos());
        q.Entero(18, f.alicuota);
        q.Texto(19, Utf8(kDetalleMov, detalleMov));
        q.Texto(20, Utf8(kCuentaCon, cuentaCon));
        q.Texto(21, Utf8(kNombreCon, f.nombreCon));
        q.Texto(22, Utf8(kNumDoc, f.numDoc));
        q.Texto(23, Utf8(kCheque, cheque));
        q.Entero(24, n);
        AtarHoy(q, 25);
        q.Ejecutar();
    }

    const std::string_view cuentaGto = Utf8(kCuentaGto, QStringView(f.cuentaGto).trimmed());
    if (!m.grav.EsCero()) Renglon(g, cuentaGto, "G", 0, m.grav, !cobro);
    if (!m.noGravEx.EsCero())
        Renglon(g, cuentaGto, Utf8(kNeRenglon, QStringView(f.ne).trimmed()), 0, m.noGravEx, !cobro);
    if (!m.iva.EsCero()) {
        const QString cuenta = e_.iva.CuentaIva(f.alicuota);
        if (cuenta.isEmpty()) {
            r_.resultado = EscrituraContado::AlicuotaSinDefinir;
            return false;
        }
        Renglon(g, Utf8(kCuentaRenglon, cuenta), {}, 0, m.iva, !cobro);
    }
    if (!m.retPer.EsCero()) {
        const bool retencion = f.rp.trimmed() == u"R";
        const QString cuenta = CuentasIvaContado::Cuenta(retencion ? e_.iva.ctaRet : e_.iva.ctaPer);
        if (cuenta.isEmpty()) {
            r_.resultado = retencion ? EscrituraContado::SinCuentaRetencion
                                     : EscrituraContado::SinCuentaPercepcion;
            return false;
        }
        Renglon(g, Utf8(kCuentaRenglon, cuenta), {}, 0, m.retPer, retencion ? cobro : !cobro);
    }
    if (debe_ != haber_) {
        r_.resultado = EscrituraContado::NoBalancea;
        r_.diferencia = debe_ - haber_;
        return false;
    }
    SentenciaPreparada& ocasional = Sentencia(
        db_, s_.ocasional,
        QStringLiteral("INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (?, ?, ?) ON "
                       "CONFLICT (Asiento) DO UPDATE SET CUIT = excluded.CUIT, Nombre = "
                       "excluded.Nombre"));
    ocasional.Entero(1, n);
    ocasional.Texto(2, Utf8(kNumDocOcasional, f.numDoc));
    ocasional.Texto(
        3, Utf8(kNombreOcasional,
                QStringView(f.nombreCon).left(std::min<qsizetype>(25, f.nombreCon.size()))));
    ocasional.Ejecutar();
    r_.generados.push_back(n);
    // Only new entries move the counter, and never back.
    if (nuevo && n > ContadorAsiento()) FijarContadorAsiento(n);
    return true;
}

// The allocation rows of the lines posted now; rows of lines marked, removed or brought to 0
// are not written (their saved rows are deleted). A row added in the window names its line by
// ITEM, a loaded one by the entry its line was loaded with; a loaded row that names no line of
// the voucher (no entry, as older data stores it, or an entry none of its lines carries) is kept,
// rewritten in place with its own entry.
void Escritor::Finanzas(const std::vector<FilaContado>& lineas, const std::set<long long>& escritas,
                        const std::map<long long, long long>& cargados) {
    struct Fila {
        long long rowid, item, asiento, numFin;
        QString borrar, cenCos, cuentaFin, importe;
    };
    std::vector<Fila> filas;
    {
        Consulta q = db_.Preparar(QStringLiteral(
            "SELECT rowid, ITEM, Asiento, NumFin, BORRAR, CenCos, CuentaFin, Importe FROM "
            "temporal.FinTmpContado ORDER BY rowid"));
        while (q.Siguiente())
            filas.push_back({q.Entero(0), q.EsNulo(1) ? -1 : q.Entero(1),
                             q.EsNulo(2) ? -1 : q.Entero(2), q.EsNulo(3) ? -1 : q.Entero(3),
                             q.Texto(4).trimmed(), q.Texto(5).trimmed(), q.Texto(6).trimmed(),
                             q.Texto(7)});
    }
    const bool pago = c_.operacion == kContadoPago;
    for (const Fila& r : filas) {
        const FilaContado* linea = nullptr;
        for (const FilaContado& f : lineas) {
            const auto cargado = cargados.find(f.item);
            const bool suya = r.item >= 0 ? f.item == r.item
                                          : r.asiento > 0 && cargado != cargados.end() &&
                                                cargado->second == r.asiento;
            if (suya) linea = &f;
        }
        Importe monto = LeerImporte(r.importe.trimmed()).value_or(Importe());
        if (monto < Importe()) monto = -monto;
        if (pago) monto = -monto;
        const bool marcada = r.borrar == u"X";
        const bool suelta = !linea && r.numFin > 0;
        const bool escribir = !marcada && (suelta || (linea && escritas.count(linea->item) &&
                                                      linea->asiento > 0 && !monto.EsCero()));
        if (!escribir) {
            if (r.numFin > 0)
                db_.Ejecutar(QStringLiteral("DELETE FROM FonFinan WHERE NumFin = ?"), {r.numFin});
            continue;
        }
        // A kept row without a line keeps the entry it has (Null stays Null).
        const QVariant asiento = linea            ? QVariant(linea->asiento)
                                 : r.asiento >= 0 ? QVariant(r.asiento)
                                                  : QVariant();
        const Parametros valores{asiento,
                                 fechaSql_,
                                 fCompSql_,
                                 c_.operacion,
                                 numero_,
                                 r.cenCos,
                                 r.cuentaFin,
                                 monto.Diezmilesimos(),
                                 c_.cuentaDisp.trimmed()};
        Parametros conClave = valores;
        conClave.push_back(r.numFin);
        const int cambiadas =
            r.numFin > 0
                ? db_.Ejecutar(
                      QStringLiteral("UPDATE FonFinan SET Origen = 1, Asiento = COALESCE(?, "
                                     "Asiento), Fecha = ?, FComp = ?, TOper = ?, NumRec = ?, "
                                     "CenCos = ?, CuentaFin = ?, Moneda = '0', Monto = ?, "
                                     "CuentaDisp = ? WHERE NumFin = ?"),
                      conClave)
                : 0;
        // A row without a line that is gone meanwhile is not made again.
        if (cambiadas > 0 || suelta) continue;
        Parametros nuevo = valores;
        nuevo.push_back(hoySql_);
        db_.Ejecutar(
            QStringLiteral("INSERT INTO FonFinan (Origen, Asiento, Fecha, FComp, TOper, NumRec, "
                           "CenCos, CuentaFin, Moneda, Monto, CuentaDisp, Carga) VALUES (1, ?, "
                           "?, ?, ?, ?, ?, ?, '0', ?, ?, ?)"),
            nuevo);
    }
}

void Escritor::Contadores() {
    if (e_.proximoComprobanteUltimo) {
        FijarContador(db_, *ContadorContado(c_.operacion), numero_);
        return;
    }
    RecalcularNumeros(db_, kRecalculoContado);
}

}  // namespace

EscrituraContado EscribirComprobanteContado(BaseDatos& db, const EntradaContado& e) {
    Escritor w(db, e);
    return w.Escribir();
}

QString MensajeAsientoComprobanteContado(const CabeceraContado& c, const FilaContado& f,
                                         long long asiento) {
    const QString operacion = TextosOperacionContado().value(c.operacion).mid(3).trimmed();
    return QStringLiteral("Ya existe un asiento para el ") + operacion + QLatin1Char(' ') +
           c.numero + QStringLiteral("\nComprobante ") + f.lComp.trimmed() + QLatin1Char(' ') +
           QStringLiteral("%1").arg(EnteroDe(f.bComp), 4, 10, QLatin1Char('0')) + QLatin1Char('-') +
           QStringLiteral("%1").arg(EnteroDe(f.nComp), 8, 10, QLatin1Char('0')) +
           QStringLiteral("\nAsiento: ") + QString::number(asiento);
}

QString PreguntaConfirmarAsiento(long long candidato) {
    return QStringLiteral("Se intentó usar el nro de asiento ") + QString::number(candidato) +
           QStringLiteral(
               " para una imputación del comprobante, pero el asiento ya existe. "
               "Ingresar otro nro de asiento para la imputación.");
}

long long PropuestaConfirmarAsiento(BaseDatos& db, bool siguiente) {
    if (!siguiente) return std::max(MayorAsientoEnUso(db), 0LL) + 1;
    if (!db.Valor(QStringLiteral("SELECT 1 FROM Numeros LIMIT 1")).isValid()) return -1;
    return LeerContador(db, Contador::Asiento) + 1;
}

QString MensajeEscrituraContado(const EscrituraContado& e, const CabeceraContado& c) {
    switch (e.resultado) {
        case EscrituraContado::NumeroAsientoInvalido:
            return QStringLiteral(
                "Número de asiento inválido. Asígnarlo en la opción 'Números de "
                "Comprobantes' en el menú de Configuración.");
        case EscrituraContado::AsientoExistente:
            return MensajeAsientoExistente(e.asiento);
        case EscrituraContado::AsientoFueraDeRango:
            return MensajeFueraDeRango(Contador::Asiento, e.asiento);
        case EscrituraContado::AsientoInexistente:
            return QStringLiteral("Error: El asiento ") + QString::number(e.asiento) +
                   QStringLiteral(" ya no existe. Operación cancelada.");
        case EscrituraContado::MovimientoCambiado:
            return MensajeMovimientoCambiado(e.linea.lComp, e.linea.bComp, e.linea.nComp);
        case EscrituraContado::AlicuotaSinDefinir:
            return QStringLiteral(
                "Usted incluyó un comprobante con una alícuota de IVA sin definir. Para definirla "
                "debe ir al menú TABLAS\\IVA y colocar en los campos correspondientes las cuentas "
                "de IVA necesarias.");
        case EscrituraContado::SinCuentaRetencion:
            return QStringLiteral(
                "Usted incluyó un comprobante con una RETENCIÓN, pero no definió la CUENTA DE "
                "RETENCIONES que va a utilizarse para generar el asiento. Para definirla debe ir "
                "al menú TABLAS\\IVA y colocar en el campos correspondiente la cuenta de "
                "retención.");
        case EscrituraContado::SinCuentaPercepcion:
            return QStringLiteral(
                "Usted incluyó un comprobante con una PERCEPCIÓN, pero no definió la CUENTA DE "
                "PERCEPCIONES que va a utilizarse para generar el asiento. Para definirla debe ir "
                "al menú TABLAS\\IVA y colocar en el campo correspondiente la cuenta de "
                "percepción.");
        case EscrituraContado::NoBalancea:
            return MensajeNoBalancea(QString::number(e.asiento), e.diferencia);
        case EscrituraContado::ComprobanteExistente:
            return MensajeReciboExistente(c.Numero());
        case EscrituraContado::ComprobanteDuplicado:
            return MensajeAsientoComprobanteContado(c, e.linea, e.asiento);
        case EscrituraContado::Conciliado:
            return kMsgConciliadoContado;
        case EscrituraContado::DiaInvalido:
            return kMsgDiaInvalido;
        case EscrituraContado::Eliminado:
            return kMsgComprobanteEliminado;
        case EscrituraContado::Grabado:
        case EscrituraContado::ConfirmarAsiento:
            return QString();
    }
    return QString();
}
