#include "informe_aplicaciones.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "basedatos.h"
#include "clave_texto.h"
#include "cuentas_marcadas.h"
#include "rutinas.h"
#include "sentencia.h"

namespace {

const QString kColumnasInforme = QStringLiteral(
    "CUENTA TEXT, NOMBRE TEXT, ASIENTO INTEGER, FCOMP TEXT, TCOMP TEXT, LCOMP TEXT, NCOMP TEXT, "
    "COMPROB TEXT, DETCOMP TEXT, TOTALCOMP INTEGER, IMPCOMP INTEGER, SALDCOMP INTEGER, SUBTCOMP "
    "INTEGER, ASIAPLI INTEGER, FAPLI TEXT, TAPLI TEXT, LAPLI TEXT, NAPLI TEXT, DETAPLI TEXT, "
    "PENDIENTE TEXT, PENDIENTE2 TEXT, IMPAPLI INTEGER, SALDAPLI INTEGER, SUBTAPLI INTEGER, "
    "SECCION INTEGER");

// Two columns the report's data leaves to its layout carry what the template needs to tell the
// vouchers apart and to total the account: SECCION numbers the listed vouchers of the run (two
// vouchers carried from different years may share entry number, date and identity), TOTALCOMP
// holds the voucher's signed amount on the first row written for it only.
const QString kInsertar = QStringLiteral(
    "INSERT INTO temporal.Informe (CUENTA, NOMBRE, ASIENTO, FCOMP, TCOMP, LCOMP, NCOMP, COMPROB, "
    "DETCOMP, TOTALCOMP, IMPCOMP, SALDCOMP, SUBTCOMP, ASIAPLI, FAPLI, TAPLI, LAPLI, NAPLI, "
    "DETAPLI, PENDIENTE, PENDIENTE2, IMPAPLI, SALDAPLI, SUBTAPLI, SECCION) VALUES (?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Columns of kInsertar, from 1.
enum Col {
    cCuenta = 1,
    cNombre,
    cAsiento,
    cFComp,
    cTComp,
    cLComp,
    cNComp,
    cComprob,
    cDetComp,
    cTotalComp,
    cImpComp,
    cSaldComp,
    cSubtComp,
    cAsiApli,
    cFApli,
    cTApli,
    cLApli,
    cNApli,
    cDetApli,
    cPendiente,
    cPendiente2,
    cImpApli,
    cSaldApli,
    cSubtApli,
    cSeccion
};

const QString kColumnasComprobante =
    QStringLiteral("Asiento, Cuenta, Fecha, Detalle, TComp, LComp, BComp, NComp");

// A voucher as the report prints it (UTF-8): the date as dd/mm/yyyy, the number as
// "bbbb-nnnnnnnn", account and type trimmed.
struct Comprobante {
    long long asiento = 0;
    std::string cuenta, fecha, detalle, tipo, letra, numero;
    long long monto = 0;
    long long pagadoOriginal = 0;
    long long ejercicio = 0;
};

// The columns of kColumnasComprobante, from column `desde` of the row.
Comprobante LeerComprobante(const SentenciaPreparada& q, int desde = 0) {
    Comprobante c;
    std::string bufer;
    c.asiento = q.LeerNumero(desde);
    c.cuenta = Recortado(q.LeerTexto(desde + 1), bufer);
    AgregarFechaInforme(c.fecha, q.LeerTexto(desde + 2));
    c.detalle = q.LeerTexto(desde + 3);
    c.tipo = Recortado(q.LeerTexto(desde + 4), bufer);
    c.letra = q.LeerTexto(desde + 5);
    c.numero = NumeroComprobante(q.LeerValor(desde + 6), q.LeerValor(desde + 7)).toStdString();
    return c;
}

// An array kept in blocks that never move: nothing read is copied again as the array grows, and
// the blocks are small enough to come from memory the process already holds (a large array
// grown by doubling takes fresh pages from the system at every run).
template <typename T>
class Bloques {
  public:
    static constexpr size_t kPorBloque = 128;
    T& operator[](size_t i) { return bloques_[i / kPorBloque][i % kPorBloque]; }
    const T& operator[](size_t i) const { return bloques_[i / kPorBloque][i % kPorBloque]; }
    size_t size() const { return cuantos_; }
    bool empty() const { return cuantos_ == 0; }
    // A new element, value-initialized, at the end.
    T& Agregar() {
        if (cuantos_ % kPorBloque == 0) bloques_.push_back(std::make_unique<T[]>(kPorBloque));
        const size_t i = cuantos_++;
        return (*this)[i];
    }

  private:
    std::vector<std::unique_ptr<T[]>> bloques_;
    size_t cuantos_ = 0;
};

constexpr size_t kNinguna = static_cast<size_t>(-1);

// One application of a list: the other voucher's key (its year for a carried one, 0 for one of
// this year) and the next application of the same list (kNinguna after the last).
struct Aplicacion {
    long long otro = 0;
    long long ejercicioOtro = 0;
    long long monto = 0;
    size_t siguiente = kNinguna;
};

// The applications of the listed vouchers in one array as read, chained into lists by account
// key (as the database compares keys) and voucher (with its year for the carried ones), each
// list in written order.
struct ClaveLista {
    std::string cuenta;
    long long asiento = 0;
    long long ejercicio = 0;
    bool operator==(const ClaveLista& o) const {
        return asiento == o.asiento && ejercicio == o.ejercicio && cuenta == o.cuenta;
    }
};
struct HashLista {
    size_t operator()(const ClaveLista& k) const {
        size_t h = std::hash<std::string>{}(k.cuenta);
        h ^= std::hash<long long>{}(k.asiento) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= std::hash<long long>{}(k.ejercicio) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
};
struct Listas {
    struct Cadena {
        size_t primera = kNinguna, ultima = kNinguna;
    };
    Bloques<Aplicacion> filas;
    std::unordered_map<ClaveLista, Cadena, HashLista> cadenas;

    // A new application at the end of the array, added to the list of `clave`.
    Aplicacion& Agregar(ClaveLista&& clave) {
        const size_t i = filas.size();
        Aplicacion& a = filas.Agregar();
        Cadena& cadena = cadenas[std::move(clave)];
        if (cadena.ultima == kNinguna)
            cadena.primera = i;
        else
            filas[cadena.ultima].siguiente = i;
        cadena.ultima = i;
        return a;
    }
};

// The other vouchers the lists name, each read once: keys gathered while the lists are read,
// then read in key order (the table's own order), so that each page of the table is read once
// however many applications name its vouchers.
class Otros {
  public:
    using Clave = std::pair<long long, long long>;  // year (0: this year's vouchers), entry
    void Pedir(long long ejercicio, long long asiento) { claves_.emplace_back(ejercicio, asiento); }
    // Reads the vouchers asked for through `sql`, which takes the key as ?1 (year) and ?2
    // (entry) or the entry alone as ?1.
    void Leer(BaseDatos& db, const QString& sql, bool conEjercicio) {
        std::sort(claves_.begin(), claves_.end());
        claves_.erase(std::unique(claves_.begin(), claves_.end()), claves_.end());
        comprobantes_.assign(claves_.size(), std::nullopt);
        if (claves_.empty()) return;
        SentenciaPreparada q(db, sql);
        ConexionTomada tomada(db.Sql());
        for (size_t i = 0; i < claves_.size(); ++i) {
            if (conEjercicio) {
                q.Entero(1, claves_[i].first);
                q.Entero(2, claves_[i].second);
            } else {
                q.Entero(1, claves_[i].second);
            }
            if (q.Paso()) comprobantes_[i] = LeerComprobante(q);
            q.Reiniciar();
        }
    }
    // The voucher read for the key; nullptr when there is none.
    const Comprobante* Buscar(long long ejercicio, long long asiento) const {
        const Clave clave(ejercicio, asiento);
        const auto it = std::lower_bound(claves_.begin(), claves_.end(), clave);
        if (it == claves_.end() || *it != clave) return nullptr;
        const auto& c = comprobantes_[static_cast<size_t>(it - claves_.begin())];
        return c ? &*c : nullptr;
    }

  private:
    std::vector<Clave> claves_;
    std::vector<std::optional<Comprobante>> comprobantes_;
};

class Armado {
  public:
    Armado(BaseDatos& db, const PedidoAplicaciones& p, const AvanceInforme& avance)
        : db_(db), p_(p), avance_(avance), lados_(LadosTiposComprobante(db)) {}

    FinInformeCtaCte Correr();

  private:
    // Keeps the sign on side "+", negates it otherwise.
    long long ConSigno(const std::string& tipo, long long monto) {
        auto it = signos_.find(tipo);
        if (it == signos_.end()) {
            const auto lado = lados_.constFind(ClaveTipo(QString::fromStdString(tipo)));
            const bool mantiene =
                lado == lados_.constEnd() || (lado->has_value() && **lado == QStringLiteral("+"));
            it = signos_.emplace(tipo, mantiene).first;
        }
        return it->second ? monto : -monto;
    }
    // The condition that picks the listed vouchers out of their table, and its values.
    QString Condicion(Parametros& params) const;
    Bloques<Comprobante> Listados();
    std::optional<Comprobante> Transportado(long long asiento);
    // The carried vouchers of the applicants missing from this year's vouchers, read before the
    // rows are written (the writing reads nothing of the year file).
    void LeerTransportados();
    const Comprobante* BuscarTransportado(long long asiento) const;
    // Whether column `i` of the row names a listed voucher.
    bool Listado(const SentenciaPreparada& q, int i) const {
        return sqlite3_column_type(q.st(), i) == SQLITE_INTEGER &&
               std::binary_search(listados_.begin(), listados_.end(), q.LeerEntero(i));
    }
    // The lists of every listed voucher, each application table read once, and the other
    // vouchers they name.
    void LeerListas();
    // The first application of the voucher's list in `listas` (kNinguna: none).
    size_t Lista(const Listas& listas, long long asiento, long long ejercicio = 0) const;
    // The rows of the list that starts at `primera`.
    void Escribir(const Comprobante& c, const Listas& listas, size_t primera, int cual);
    // The rows of one listed voucher of the account.
    void EscribirComprobante(const Comprobante& c);

    BaseDatos& db_;
    const PedidoAplicaciones& p_;
    const AvanceInforme& avance_;
    LadosTipos lados_;
    std::unordered_map<std::string, bool> signos_;  // stored type: keeps its sign
    std::optional<SentenciaPreparada> insertar_, transportado_;
    std::vector<long long> listados_;  // the listed vouchers' entries, sorted
    Listas aplicantes_, aplicados_, transportados_;
    Otros otrosActuales_, otrosTransportados_;
    std::vector<std::pair<long long, Comprobante>> transportadosLeidos_;  // by entry, sorted
    // The account in hand: its key and its chart number and name as the report prints them.
    std::string clave_, numero_, nombre_;
    // The voucher in hand: its number without the dash and its identity (type, letter, number).
    std::string numeroComp_, comprob_;
    long long impComp_ = 0;
    long long b_ = 0, t_ = 0;
    long long seccion_ = 0;  // the listed voucher's number in the run
    bool primera_ = true;
};

QString Armado::Condicion(Parametros& params) const {
    QString sql;
    if (p_.asiento != 0) {
        sql += QStringLiteral("Asiento = ?");
        params.emplace_back(p_.asiento);
    } else {
        sql += QStringLiteral("TComp = ?");
        params.emplace_back(p_.tipo.trimmed());
    }
    if (p_.actual && (p_.desde.isValid() || p_.hasta.isValid())) {
        sql += QStringLiteral(
            " AND Fecha IS NOT NULL AND (? IS NULL OR Fecha >= ?) AND (? IS NULL "
            "OR Fecha <= ?)");
        params.insert(params.end(), {FechaSql(p_.desde), FechaSql(p_.desde), FechaSql(p_.hasta),
                                     FechaSql(p_.hasta)});
    }
    return sql;
}

Bloques<Comprobante> Armado::Listados() {
    Parametros params;
    const QString sql =
        QStringLiteral(
            "SELECT %1, Monto, %2 FROM %3 WHERE %4 ORDER BY Cuenta, Fecha, TComp, "
            "LComp, BComp, NComp")
            .arg(kColumnasComprobante,
                 p_.actual ? QStringLiteral("0, 0") : QStringLiteral("PagadoOriginal, Ejercicio"),
                 p_.actual ? QStringLiteral("AsiCabeza") : QStringLiteral("SaldosPend"),
                 Condicion(params));
    Bloques<Comprobante> r;
    SentenciaPreparada q(db_, sql);
    q.AtarParametros(params);
    ConexionTomada tomada(db_.Sql());
    while (q.Paso()) {
        Comprobante& c = r.Agregar();
        c = LeerComprobante(q);
        c.monto = q.LeerNumero(8);
        c.pagadoOriginal = q.LeerNumero(9);
        c.ejercicio = q.LeerNumero(10);
    }
    return r;
}

// An applicant that is not a voucher of this year: the carried voucher of that entry number
// (the earliest year's), within the dates asked.
std::optional<Comprobante> Armado::Transportado(long long asiento) {
    if (!transportado_) {
        QString sql = QStringLiteral("SELECT %1 FROM SaldosPend WHERE Asiento = ?1")
                          .arg(kColumnasComprobante);
        if (p_.desde.isValid() || p_.hasta.isValid())
            sql += QStringLiteral(
                " AND Fecha IS NOT NULL AND (?2 IS NULL OR Fecha >= ?2) AND (?3 IS NULL OR "
                "Fecha <= ?3)");
        sql += QStringLiteral(" ORDER BY Ejercicio LIMIT 1");
        transportado_.emplace(db_, sql);
        if (p_.desde.isValid() || p_.hasta.isValid())
            transportado_->AtarParametros({QVariant(), FechaSql(p_.desde), FechaSql(p_.hasta)});
    }
    SentenciaPreparada& q = *transportado_;
    q.Entero(1, asiento);
    std::optional<Comprobante> c;
    if (q.Paso()) c = LeerComprobante(q);
    q.Reiniciar();
    return c;
}

void Armado::LeerListas() {
    // Listing by type, each application table is read through in written order (no probe per
    // listed voucher, no sort); one entry is still found through the indexes.
    const bool uno = p_.asiento != 0;
    // One read transaction for every read here: the lock taken and the cache checked once, not
    // at each voucher looked up.
    const LecturaAgrupada grupo(db_);
    std::string bufer;
    const auto clave = [&](const SentenciaPreparada& q) {
        return std::string(ClaveTexto(q.LeerTexto(0), bufer));
    };
    if (p_.actual) {
        // Applicants (the listed voucher applied) and current-year vouchers applied, by one read.
        SentenciaPreparada q(
            db_,
            uno ? QStringLiteral("SELECT CUENTA, APLICANTE, APLICADO, MONTO FROM "
                                 "APLIC_ACTUAL WHERE APLICANTE = ?1 OR APLICADO = ?1 ORDER "
                                 "BY rowid")
                : QStringLiteral("SELECT CUENTA, APLICANTE, APLICADO, MONTO FROM APLIC_ACTUAL"));
        if (uno) q.Entero(1, p_.asiento);
        {
            ConexionTomada tomada(db_.Sql());
            while (q.Paso()) {
                // An application without account belongs to no listed voucher.
                if (q.EsNulo(0)) continue;
                if (Listado(q, 2)) {
                    Aplicacion& a = aplicantes_.Agregar(ClaveLista{clave(q), q.LeerEntero(2), 0});
                    a.otro = q.LeerNumero(1);
                    a.monto = q.LeerNumero(3);
                    otrosActuales_.Pedir(0, a.otro);
                }
                if (Listado(q, 1)) {
                    Aplicacion& a = aplicados_.Agregar(ClaveLista{clave(q), q.LeerEntero(1), 0});
                    a.otro = q.LeerNumero(2);
                    a.monto = q.LeerNumero(3);
                    otrosActuales_.Pedir(0, a.otro);
                }
            }
        }
        // Carried vouchers applied.
        SentenciaPreparada p(
            db_, uno ? QStringLiteral("SELECT CUENTA, APLICANTE, APLICADO, EJERCICIO, MONTO FROM "
                                      "APLIC_ACTUALPEND WHERE APLICANTE = ?1 ORDER BY rowid")
                     : QStringLiteral("SELECT CUENTA, APLICANTE, APLICADO, EJERCICIO, MONTO FROM "
                                      "APLIC_ACTUALPEND"));
        if (uno) p.Entero(1, p_.asiento);
        {
            ConexionTomada tomada(db_.Sql());
            while (p.Paso()) {
                if (p.EsNulo(0) || !Listado(p, 1)) continue;
                Aplicacion& a = transportados_.Agregar(ClaveLista{clave(p), p.LeerEntero(1), 0});
                a.otro = p.LeerNumero(2);
                a.ejercicioOtro = p.LeerNumero(3);
                a.monto = p.LeerNumero(4);
                otrosTransportados_.Pedir(a.ejercicioOtro, a.otro);
            }
        }
    } else {
        // A carried voucher's applicants are its year's: the year is part of the key.
        SentenciaPreparada q(
            db_, uno ? QStringLiteral("SELECT CUENTA, APLICANTE, APLICADO, EJERCICIO, MONTO FROM "
                                      "APLIC_ACTUALPEND WHERE APLICADO = ?1 ORDER BY rowid")
                     : QStringLiteral("SELECT CUENTA, APLICANTE, APLICADO, EJERCICIO, MONTO FROM "
                                      "APLIC_ACTUALPEND"));
        if (uno) q.Entero(1, p_.asiento);
        ConexionTomada tomada(db_.Sql());
        while (q.Paso()) {
            if (q.EsNulo(0) || q.EsNulo(3) || !Listado(q, 2)) continue;
            Aplicacion& a =
                aplicantes_.Agregar(ClaveLista{clave(q), q.LeerEntero(2), q.LeerNumero(3)});
            a.otro = q.LeerNumero(1);
            a.monto = q.LeerNumero(4);
            otrosActuales_.Pedir(0, a.otro);
        }
    }
    otrosActuales_.Leer(
        db_,
        QStringLiteral("SELECT %1 FROM AsiCabeza WHERE Asiento = ?1").arg(kColumnasComprobante),
        false);
    otrosTransportados_.Leer(
        db_,
        QStringLiteral("SELECT %1 FROM SaldosPend WHERE Ejercicio = ?1 AND Asiento = ?2")
            .arg(kColumnasComprobante),
        true);
    if (p_.actual) LeerTransportados();
}

void Armado::LeerTransportados() {
    std::vector<long long> asientos;
    for (size_t i = 0; i < aplicantes_.filas.size(); ++i) {
        const long long otro = aplicantes_.filas[i].otro;
        if (!otrosActuales_.Buscar(0, otro)) asientos.push_back(otro);
    }
    std::sort(asientos.begin(), asientos.end());
    asientos.erase(std::unique(asientos.begin(), asientos.end()), asientos.end());
    for (long long asiento : asientos)
        if (std::optional<Comprobante> c = Transportado(asiento))
            transportadosLeidos_.emplace_back(asiento, std::move(*c));
    transportado_.reset();
}

const Comprobante* Armado::BuscarTransportado(long long asiento) const {
    const auto it = std::lower_bound(
        transportadosLeidos_.begin(), transportadosLeidos_.end(), asiento,
        [](const std::pair<long long, Comprobante>& x, long long a) { return x.first < a; });
    return it != transportadosLeidos_.end() && it->first == asiento ? &it->second : nullptr;
}

size_t Armado::Lista(const Listas& listas, long long asiento, long long ejercicio) const {
    const auto it = listas.cadenas.find(ClaveLista{clave_, asiento, ejercicio});
    return it == listas.cadenas.end() ? kNinguna : it->second.primera;
}

// Writes the rows of one list: 1 applicants, 2 current-year vouchers applied, 3 carried
// vouchers applied, 4 applicants of a carried voucher.
void Armado::Escribir(const Comprobante& c, const Listas& listas, size_t primera, int cual) {
    SentenciaPreparada& ins = *insertar_;
    for (size_t i = primera; i != kNinguna; i = listas.filas[i].siguiente) {
        const Aplicacion& a = listas.filas[i];
        const Comprobante* otro = cual == 3 ? otrosTransportados_.Buscar(a.ejercicioOtro, a.otro)
                                            : otrosActuales_.Buscar(0, a.otro);
        bool pendiente = cual == 3;
        // An applicant missing from this year's vouchers may be a carried one.
        if (cual == 1 && !otro) {
            otro = BuscarTransportado(a.otro);
            pendiente = otro != nullptr;
        }
        if (!otro) continue;
        const bool primeraFila = primera_;
        if (primera_) {
            b_ += impComp_;
            t_ += impComp_;
            primera_ = false;
        }
        const long long saldComp = b_, subtComp = t_;
        const long long impApli = ConSigno(otro->tipo, a.monto);
        b_ += impApli;
        t_ += impApli;
        ins.Texto(cCuenta, c.cuenta);
        ins.Texto(cNombre, nombre_);
        ins.Entero(cAsiento, c.asiento);
        ins.Texto(cFComp, c.fecha);
        ins.Texto(cTComp, c.tipo);
        ins.Texto(cLComp, c.letra);
        ins.Texto(cNComp, c.numero);
        ins.Texto(cComprob, comprob_);
        ins.Texto(cDetComp, c.detalle);
        if (primeraFila)
            ins.Entero(cTotalComp, impComp_);
        else
            ins.Nulo(cTotalComp);
        ins.Entero(cImpComp, impComp_);
        ins.Entero(cSaldComp, saldComp);
        ins.Entero(cSubtComp, subtComp);
        ins.Entero(cAsiApli, otro->asiento);
        ins.Texto(cFApli, otro->fecha);
        ins.Texto(cTApli, otro->tipo);
        ins.Texto(cLApli, otro->letra);
        ins.Texto(cNApli, otro->numero);
        ins.Texto(cDetApli, otro->detalle);
        ins.Texto(cPendiente, p_.actual && pendiente ? "T" : "");
        ins.Texto(cPendiente2, p_.actual ? "" : "T");
        ins.Entero(cImpApli, impApli);
        ins.Entero(cSaldApli, b_);
        ins.Entero(cSubtApli, t_);
        ins.Entero(cSeccion, seccion_);
        ins.Ejecutar();
    }
}

void Armado::EscribirComprobante(const Comprobante& c) {
    ++seccion_;
    b_ = 0;
    primera_ = true;
    impComp_ = ConSigno(c.tipo, p_.actual ? c.monto : c.monto - c.pagadoOriginal);
    comprob_ = c.tipo + c.letra;
    for (char ch : c.numero)
        if (ch != '-') comprob_ += ch;
    const size_t primera = Lista(aplicantes_, c.asiento, p_.actual ? 0 : c.ejercicio);
    if (primera != kNinguna) b_ = t_ = 0;
    Escribir(c, aplicantes_, primera, p_.actual ? 1 : 4);
    if (!p_.actual) return;
    Escribir(c, aplicados_, Lista(aplicados_, c.asiento), 2);
    Escribir(c, transportados_, Lista(transportados_, c.asiento), 3);
}

FinInformeCtaCte Armado::Correr() {
    {
        Transaccion t(db_, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(db_, QStringLiteral("Informe"), kColumnasInforme);
        t.Confirmar();
    }
    if (!avance_(QString())) return FinInformeCtaCte::Cancelado;
    const Bloques<Comprobante> listados = Listados();
    if (!avance_(QString())) return FinInformeCtaCte::Cancelado;
    const std::vector<CuentaElegida> cuentas =
        CuentasDelInforme(db_, kTablaCuentasMovApli, TiposCuentaAplicaciones());
    if (listados.empty()) return FinInformeCtaCte::SinMovimientos;
    std::unordered_map<std::string, std::vector<size_t>> porCuenta;
    for (size_t i = 0; i < listados.size(); ++i)
        porCuenta[ClaveTexto(std::string_view(listados[i].cuenta))].push_back(i);

    for (size_t i = 0; i < listados.size(); ++i) listados_.push_back(listados[i].asiento);
    std::sort(listados_.begin(), listados_.end());
    listados_.erase(std::unique(listados_.begin(), listados_.end()), listados_.end());
    LeerListas();

    const auto cancelado = [&] {
        insertar_.reset();
        return FinInformeCtaCte::Cancelado;
    };
    // The rows are written in one work transaction (a stop rolls it back); the poll runs
    // before each account and every kComprobantesPorSondeo vouchers.
    constexpr size_t kComprobantesPorSondeo = 2000;
    Transaccion t(db_, TipoTransaccion::Trabajo);
    insertar_.emplace(db_, kInsertar);
    size_t hastaSondeo = kComprobantesPorSondeo;
    for (const CuentaElegida& cuenta : cuentas) {
        const QString estado = QStringLiteral("Procesando Cuenta ") + cuenta.numero;
        if (!avance_(estado)) return cancelado();
        b_ = t_ = 0;
        clave_ = ClaveTexto(cuenta.numero).toStdString();
        const auto it = porCuenta.find(clave_);
        if (it == porCuenta.end()) continue;
        nombre_ = cuenta.nombre.toStdString();
        ConexionTomada tomada(db_.Sql());
        for (size_t i : it->second) {
            if (--hastaSondeo == 0) {
                hastaSondeo = kComprobantesPorSondeo;
                if (!avance_(estado)) return cancelado();
            }
            EscribirComprobante(listados[i]);
        }
    }
    insertar_.reset();
    t.Confirmar();
    return FinInformeCtaCte::Listo;
}

}  // namespace

QStringList TiposCuentaAplicaciones() {
    return {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("4")};
}

FinInformeCtaCte ArmarInformeAplicaciones(BaseDatos& db, const PedidoAplicaciones& p,
                                          const AvanceInforme& avance) {
    return Armado(db, p, avance).Correr();
}
