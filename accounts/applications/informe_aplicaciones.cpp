#include "informe_aplicaciones.h"

#include <optional>
#include <vector>

#include "basedatos.h"
#include "cuentas_marcadas.h"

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

Comprobante LeerComprobante(const Consulta& q) {
    Comprobante c;
    c.asiento = q.Entero(0);
    c.cuenta = q.Texto(1).trimmed();
    c.fecha = q.Texto(2);
    c.detalle = q.Texto(3);
    c.tipo = q.Texto(4).trimmed();
    c.letra = q.Texto(5);
    c.boca = q.Valor(6);
    c.numero = q.Valor(7);
    return c;
}

struct Aplicacion {
    long long otro = 0;
    long long ejercicio = 0;
    long long monto = 0;
};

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
    std::vector<Comprobante> Listados();
    std::optional<Comprobante> DelEjercicio(long long asiento);
    std::optional<Comprobante> Transportado(long long asiento, std::optional<long long> ejercicio,
                                            bool enRango);
    std::vector<Aplicacion> Lista(const QString& sql, const Parametros& params, bool conEjercicio);
    void Escribir(const QString& nombre, const Comprobante& c, const std::vector<Aplicacion>& lista,
                  int cual);
    // The rows of one listed voucher of the account.
    void EscribirComprobante(const CuentaElegida& cuenta, const Comprobante& c);

    BaseDatos& db_;
    const PedidoAplicaciones& p_;
    const AvanceInforme& avance_;
    LadosTipos lados_;
    long long impComp_ = 0;
    long long b_ = 0, t_ = 0;
    long long seccion_ = 0;  // the listed voucher's number in the run
    bool primera_ = true;
};

std::vector<Comprobante> Armado::Listados() {
    QString sql =
        QStringLiteral("SELECT %1, Monto, %2 FROM %3 WHERE ")
            .arg(kColumnasComprobante,
                 p_.actual ? QStringLiteral("0, 0") : QStringLiteral("PagadoOriginal, Ejercicio"),
                 p_.actual ? QStringLiteral("AsiCabeza") : QStringLiteral("SaldosPend"));
    Parametros params;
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
    sql += QStringLiteral(" ORDER BY Cuenta, Fecha, TComp, LComp, BComp, NComp");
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

std::optional<Comprobante> Armado::DelEjercicio(long long asiento) {
    Consulta q = db_.Preparar(
        QStringLiteral("SELECT %1 FROM AsiCabeza WHERE Asiento = ?").arg(kColumnasComprobante),
        {asiento});
    if (!q.Siguiente()) return std::nullopt;
    return LeerComprobante(q);
}

std::optional<Comprobante> Armado::Transportado(long long asiento,
                                                std::optional<long long> ejercicio, bool enRango) {
    QString sql =
        QStringLiteral("SELECT %1 FROM SaldosPend WHERE Asiento = ?").arg(kColumnasComprobante);
    Parametros params{asiento};
    if (ejercicio) {
        sql += QStringLiteral(" AND Ejercicio = ?");
        params.emplace_back(*ejercicio);
    }
    if (enRango && (p_.desde.isValid() || p_.hasta.isValid())) {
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

std::vector<Aplicacion> Armado::Lista(const QString& sql, const Parametros& params,
                                      bool conEjercicio) {
    std::vector<Aplicacion> r;
    Consulta q = db_.Preparar(sql, params);
    while (q.Siguiente()) {
        Aplicacion a;
        a.otro = q.Entero(0);
        a.monto = q.Entero(1);
        if (conEjercicio) a.ejercicio = q.Entero(2);
        r.push_back(a);
    }
    return r;
}

// Writes the rows of one list: 1 applicants, 2 current-year vouchers applied, 3 carried
// vouchers applied, 4 applicants of a carried voucher.
void Armado::Escribir(const QString& nombre, const Comprobante& c,
                      const std::vector<Aplicacion>& lista, int cual) {
    for (const Aplicacion& a : lista) {
        std::optional<Comprobante> otro;
        bool pendiente = false;
        switch (cual) {
            case 1:
                otro = DelEjercicio(a.otro);
                if (!otro) {
                    otro = Transportado(a.otro, std::nullopt, true);
                    pendiente = otro.has_value();
                }
                break;
            case 2:
            case 4:
                otro = DelEjercicio(a.otro);
                break;
            case 3:
                otro = Transportado(a.otro, a.ejercicio, false);
                pendiente = true;
                break;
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
        const QString comprob =
            c.tipo + c.letra + NumeroComprobante(c.boca, c.numero).remove(QLatin1Char('-'));
        db_.Ejecutar(kInsertar, {c.cuenta,
                                 nombre,
                                 c.asiento,
                                 FechaInforme(c.fecha),
                                 c.tipo,
                                 c.letra,
                                 NumeroComprobante(c.boca, c.numero),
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
    std::vector<Aplicacion> primera;
    if (p_.actual)
        primera = Lista(QStringLiteral("SELECT APLICANTE, MONTO FROM APLIC_ACTUAL WHERE +CUENTA = "
                                       "? AND APLICADO = ? ORDER BY rowid"),
                        {cuenta.numero, c.asiento}, false);
    else
        primera = Lista(QStringLiteral("SELECT APLICANTE, MONTO FROM APLIC_ACTUALPEND WHERE "
                                       "+CUENTA = ? AND APLICADO = ? AND EJERCICIO = ? ORDER BY "
                                       "rowid"),
                        {cuenta.numero, c.asiento, c.ejercicio}, false);
    if (!primera.empty()) b_ = t_ = 0;
    Escribir(cuenta.nombre, c, primera, p_.actual ? 1 : 4);
    if (!p_.actual) return;
    Escribir(cuenta.nombre, c,
             Lista(QStringLiteral("SELECT APLICADO, MONTO FROM APLIC_ACTUAL WHERE +CUENTA = ? AND "
                                  "APLICANTE = ? ORDER BY rowid"),
                   {cuenta.numero, c.asiento}, false),
             2);
    Escribir(cuenta.nombre, c,
             Lista(QStringLiteral("SELECT APLICADO, MONTO, EJERCICIO FROM APLIC_ACTUALPEND WHERE "
                                  "+CUENTA = ? AND APLICANTE = ? ORDER BY rowid"),
                   {cuenta.numero, c.asiento}, true),
             3);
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
        porCuenta[listados[i].cuenta.toUpper()].push_back(i);

    const auto cancelado = [&] {
        VaciarTablasTrabajo(db_, {QStringLiteral("Informe")});
        return FinInformeCtaCte::Cancelado;
    };
    for (const CuentaElegida& cuenta : cuentas) {
        if (!avance_(QStringLiteral("Procesando Cuenta ") + cuenta.numero)) return cancelado();
        b_ = t_ = 0;
        const auto it = porCuenta.constFind(cuenta.numero.toUpper());
        if (it == porCuenta.constEnd()) continue;
        for (size_t i : *it) {
            // Each voucher's rows in one committed work transaction; the poll runs before it,
            // with nothing open.
            if (!avance_(QString())) return cancelado();
            Transaccion t(db_, TipoTransaccion::Trabajo);
            EscribirComprobante(cuenta, listados[i]);
            t.Confirmar();
        }
    }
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
