#include "informe_aplicaciones.h"

#include <optional>
#include <vector>

#include "basedatos.h"
#include "clave_texto.h"
#include "cuentas_marcadas.h"
#include "rutinas.h"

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

const QString kColumnasComprobante =
    QStringLiteral("Asiento, Cuenta, Fecha, Detalle, TComp, LComp, BComp, NComp");

struct Comprobante {
    long long asiento = 0;
    QString cuenta, fecha, detalle, tipo, letra;
    QVariant boca, numero;
    long long monto = 0;
    long long pagadoOriginal = 0;
    long long ejercicio = 0;
};

// The columns of kColumnasComprobante, from column `desde` of the row.
Comprobante LeerComprobante(const Consulta& q, int desde = 0) {
    Comprobante c;
    c.asiento = q.Entero(desde);
    c.cuenta = q.Texto(desde + 1).trimmed();
    c.fecha = q.Texto(desde + 2);
    c.detalle = q.Texto(desde + 3);
    c.tipo = q.Texto(desde + 4).trimmed();
    c.letra = q.Texto(desde + 5);
    c.boca = q.Valor(desde + 6);
    c.numero = q.Valor(desde + 7);
    return c;
}

// One application of a list, with the other voucher as the join found it.
struct Aplicacion {
    long long otro = 0;
    long long monto = 0;
    std::optional<Comprobante> comprobante;
};

// The applications of the listed vouchers, grouped by account (as the database compares keys)
// and voucher (with its year for the carried ones), each list in written order.
struct ClaveLista {
    QString cuenta;
    long long asiento = 0;
    long long ejercicio = 0;
    bool operator==(const ClaveLista& o) const {
        return asiento == o.asiento && ejercicio == o.ejercicio && cuenta == o.cuenta;
    }
};
size_t qHash(const ClaveLista& k, size_t semilla = 0) {
    return qHashMulti(semilla, k.cuenta, k.asiento, k.ejercicio);
}
using Listas = QHash<ClaveLista, std::vector<Aplicacion>>;

class Armado {
  public:
    Armado(BaseDatos& db, const PedidoAplicaciones& p, const AvanceInforme& avance)
        : db_(db), p_(p), avance_(avance), lados_(LadosTiposComprobante(db)) {}

    FinInformeCtaCte Correr();

  private:
    // Keeps the sign on side "+", negates it otherwise.
    long long ConSigno(const QString& tipo, long long monto) const {
        const auto lado = lados_.constFind(ClaveTipo(tipo));
        if (lado == lados_.constEnd()) return monto;
        return lado->has_value() && **lado == QStringLiteral("+") ? monto : -monto;
    }
    // The condition that picks the listed vouchers out of their table, and its values.
    QString Condicion(Parametros& params) const;
    std::vector<Comprobante> Listados();
    std::optional<Comprobante> Transportado(long long asiento);
    // One list of every listed voucher by one statement: the application table's rows whose
    // column `propia` names a listed voucher, joined to the other voucher (`otra`, the column
    // naming it, in `tablaOtra`).
    Listas LeerListas(const QString& tabla, const QString& propia, const QString& otra,
                      bool otraTransportada);
    const std::vector<Aplicacion>& Lista(const Listas& listas, const QString& cuenta,
                                         long long asiento, long long ejercicio = 0) const;
    void Escribir(const QString& nombre, const Comprobante& c, const std::vector<Aplicacion>& lista,
                  int cual);
    // The rows of one listed voucher of the account.
    void EscribirComprobante(const CuentaElegida& cuenta, const Comprobante& c);

    BaseDatos& db_;
    const PedidoAplicaciones& p_;
    const AvanceInforme& avance_;
    LadosTipos lados_;
    std::optional<SentenciaRepetida> insertar_;
    Listas aplicantes_, aplicados_, transportados_;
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

std::vector<Comprobante> Armado::Listados() {
    Parametros params;
    const QString sql =
        QStringLiteral(
            "SELECT %1, Monto, %2 FROM %3 WHERE %4 ORDER BY Cuenta, Fecha, TComp, "
            "LComp, BComp, NComp")
            .arg(kColumnasComprobante,
                 p_.actual ? QStringLiteral("0, 0") : QStringLiteral("PagadoOriginal, Ejercicio"),
                 p_.actual ? QStringLiteral("AsiCabeza") : QStringLiteral("SaldosPend"),
                 Condicion(params));
    std::vector<Comprobante> r;
    Consulta q = db_.Preparar(sql, params);
    while (q.Siguiente()) {
        Comprobante c = LeerComprobante(q);
        c.monto = q.Entero(8);
        c.pagadoOriginal = q.Entero(9);
        c.ejercicio = q.Entero(10);
        r.push_back(std::move(c));
    }
    return r;
}

// An applicant that is not a voucher of this year: the carried voucher of that entry number
// (the earliest year's), within the dates asked.
std::optional<Comprobante> Armado::Transportado(long long asiento) {
    QString sql =
        QStringLiteral("SELECT %1 FROM SaldosPend WHERE Asiento = ?").arg(kColumnasComprobante);
    Parametros params{asiento};
    if (p_.desde.isValid() || p_.hasta.isValid()) {
        sql += QStringLiteral(
            " AND Fecha IS NOT NULL AND (? IS NULL OR Fecha >= ?) AND (? IS NULL "
            "OR Fecha <= ?)");
        params.insert(params.end(), {FechaSql(p_.desde), FechaSql(p_.desde), FechaSql(p_.hasta),
                                     FechaSql(p_.hasta)});
    }
    sql += QStringLiteral(" ORDER BY Ejercicio LIMIT 1");
    Consulta q = db_.Preparar(sql, params);
    if (!q.Siguiente()) return std::nullopt;
    return LeerComprobante(q);
}

Listas Armado::LeerListas(const QString& tabla, const QString& propia, const QString& otra,
                          bool otraTransportada) {
    Parametros params;
    const QString condicion = Condicion(params);
    // A carried voucher's applicants are its year's: the year is part of the key.
    const bool conEjercicio =
        tabla == QStringLiteral("APLIC_ACTUALPEND") && propia == QStringLiteral("APLICADO");
    // The other voucher: of this year by its entry (the key), carried by its year and entry.
    const QString union_ =
        otraTransportada
            ? QStringLiteral(
                  "SaldosPend o ON o.Ejercicio = coalesce(ap.EJERCICIO, 0) AND "
                  "o.Asiento = coalesce(ap.%1, 0)")
                  .arg(otra)
            : QStringLiteral("AsiCabeza o ON o.Asiento = coalesce(ap.%1, 0)").arg(otra);
    QString columnasOtro;
    for (const QString& c : kColumnasComprobante.split(QStringLiteral(", ")))
        columnasOtro += QStringLiteral(", o.") + c;
    const QString sql =
        QStringLiteral(
            "SELECT ap.CUENTA, ap.%1, %2, ap.%3, ap.MONTO, o.rowid%4 FROM %5 ap LEFT "
            "JOIN %6 WHERE ap.%1 IN (SELECT Asiento FROM %7 WHERE %8) ORDER BY ap.rowid")
            .arg(propia, conEjercicio ? QStringLiteral("ap.EJERCICIO") : QStringLiteral("0"), otra,
                 columnasOtro, tabla, union_,
                 p_.actual ? QStringLiteral("AsiCabeza") : QStringLiteral("SaldosPend"), condicion);
    Listas r;
    Consulta q = db_.Preparar(sql, params);
    while (q.Siguiente()) {
        // An application without account, or without year where the year is asked, belongs
        // to no listed voucher.
        if (q.EsNulo(0) || q.EsNulo(1) || (conEjercicio && q.EsNulo(2))) continue;
        Aplicacion a;
        a.otro = q.Entero(3);
        a.monto = q.Entero(4);
        if (!q.EsNulo(5)) a.comprobante = LeerComprobante(q, 6);
        r[ClaveLista{ClaveTexto(q.Texto(0)), q.Entero(1), q.Entero(2)}].push_back(
            std::move(a));
    }
    return r;
}

const std::vector<Aplicacion>& Armado::Lista(const Listas& listas, const QString& cuenta,
                                             long long asiento, long long ejercicio) const {
    static const std::vector<Aplicacion> ninguna;
    const auto it = listas.constFind(ClaveLista{ClaveTexto(cuenta), asiento, ejercicio});
    return it == listas.constEnd() ? ninguna : *it;
}

// Writes the rows of one list: 1 applicants, 2 current-year vouchers applied, 3 carried
// vouchers applied, 4 applicants of a carried voucher.
void Armado::Escribir(const QString& nombre, const Comprobante& c,
                      const std::vector<Aplicacion>& lista, int cual) {
    const QString fechaComp = FechaInforme(c.fecha);
    const QString numeroComp = NumeroComprobante(c.boca, c.numero);
    const QString comprob = c.tipo + c.letra + QString(numeroComp).remove(QLatin1Char('-'));
    for (const Aplicacion& a : lista) {
        std::optional<Comprobante> carried;
        const Comprobante* otro = a.comprobante ? &*a.comprobante : nullptr;
        // An applicant missing from this year's vouchers may be a carried one.
        const bool pendiente =
            cual == 3 || (cual == 1 && !otro && (carried = Transportado(a.otro)));
        if (!otro && carried) otro = &*carried;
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
        insertar_->Ejecutar({c.cuenta,
                             nombre,
                             c.asiento,
                             fechaComp,
                             c.tipo,
                             c.letra,
                             numeroComp,
                             comprob,
                             c.detalle,
                             primeraFila ? QVariant(impComp_) : QVariant(),
                             impComp_,
                             saldComp,
                             subtComp,
                             otro->asiento,
                             FechaInforme(otro->fecha),
                             otro->tipo,
                             otro->letra,
                             NumeroComprobante(otro->boca, otro->numero),
                             otro->detalle,
                             p_.actual && pendiente ? QStringLiteral("T") : QString(),
                             p_.actual ? QString() : QStringLiteral("T"),
                             impApli,
                             b_,
                             t_,
                             seccion_});
    }
}

void Armado::EscribirComprobante(const CuentaElegida& cuenta, const Comprobante& c) {
    ++seccion_;
    b_ = 0;
    primera_ = true;
    impComp_ = ConSigno(c.tipo, p_.actual ? c.monto : c.monto - c.pagadoOriginal);
    const std::vector<Aplicacion>& primera =
        Lista(aplicantes_, cuenta.numero, c.asiento, p_.actual ? 0 : c.ejercicio);
    if (!primera.empty()) b_ = t_ = 0;
    Escribir(cuenta.nombre, c, primera, p_.actual ? 1 : 4);
    if (!p_.actual) return;
    Escribir(cuenta.nombre, c, Lista(aplicados_, cuenta.numero, c.asiento), 2);
    Escribir(cuenta.nombre, c, Lista(transportados_, cuenta.numero, c.asiento), 3);
}

FinInformeCtaCte Armado::Correr() {
    {
        Transaccion t(db_, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(db_, QStringLiteral("Informe"), kColumnasInforme);
        t.Confirmar();
    }
    if (!avance_(QString())) return FinInformeCtaCte::Cancelado;
    const std::vector<Comprobante> listados = Listados();
    if (!avance_(QString())) return FinInformeCtaCte::Cancelado;
    const std::vector<CuentaElegida> cuentas =
        CuentasDelInforme(db_, kTablaCuentasMovApli, TiposCuentaAplicaciones());
    if (listados.empty()) return FinInformeCtaCte::SinMovimientos;
    QHash<QString, std::vector<size_t>> porCuenta;
    for (size_t i = 0; i < listados.size(); ++i)
        porCuenta[ClaveTexto(listados[i].cuenta)].push_back(i);

    // Every list of every listed voucher, by one statement each.
    if (p_.actual) {
        aplicantes_ = LeerListas(QStringLiteral("APLIC_ACTUAL"), QStringLiteral("APLICADO"),
                                 QStringLiteral("APLICANTE"), false);
        aplicados_ = LeerListas(QStringLiteral("APLIC_ACTUAL"), QStringLiteral("APLICANTE"),
                                QStringLiteral("APLICADO"), false);
        transportados_ = LeerListas(QStringLiteral("APLIC_ACTUALPEND"), QStringLiteral("APLICANTE"),
                                    QStringLiteral("APLICADO"), true);
    } else {
        aplicantes_ = LeerListas(QStringLiteral("APLIC_ACTUALPEND"), QStringLiteral("APLICADO"),
                                 QStringLiteral("APLICANTE"), false);
    }

    const auto cancelado = [&] {
        insertar_.reset();
        VaciarTablasTrabajo(db_, {QStringLiteral("Informe")});
        return FinInformeCtaCte::Cancelado;
    };
    insertar_.emplace(db_, kInsertar);
    // The rows are written in slices of vouchers, each one committed work transaction; the
    // poll runs before each account and each slice, with nothing open.
    constexpr size_t kComprobantesTramo = 500;
    std::optional<Transaccion> t;
    std::optional<ConexionTomada> tomada;
    size_t enTramo = 0;
    const auto cerrar = [&] {
        tomada.reset();
        if (t) t->Confirmar();
        t.reset();
        enTramo = 0;
    };
    for (const CuentaElegida& cuenta : cuentas) {
        cerrar();
        if (!avance_(QStringLiteral("Procesando Cuenta ") + cuenta.numero)) return cancelado();
        b_ = t_ = 0;
        const auto it = porCuenta.constFind(ClaveTexto(cuenta.numero));
        if (it == porCuenta.constEnd()) continue;
        for (size_t i : *it) {
            if (enTramo == kComprobantesTramo) {
                cerrar();
                if (!avance_(QString())) return cancelado();
            }
            if (!t) {
                t.emplace(db_, TipoTransaccion::Trabajo);
                tomada.emplace(db_.Sql());
            }
            EscribirComprobante(cuenta, listados[i]);
            ++enTramo;
        }
    }
    cerrar();
    insertar_.reset();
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
