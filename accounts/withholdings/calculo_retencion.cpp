#include "calculo_retencion.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "basedatos.h"
#include "globales.h"
#include "reintento.h"
#include "retenciones.h"
#include "rutas.h"
#include "validacion.h"

namespace {

Importe ImporteColumna(Consulta& q, int i) {
    return Importe::DesdeDiezmilesimos(q.EsNulo(i) ? 0 : q.Entero(i));
}

// The four VAT-credit accounts of the purchase set-up, trimmed; Null for an empty slot so that
// it matches no line.
Parametros CuentasCreditoFiscal(BaseDatos& db) {
    Parametros r(4, QVariant());
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT CredFiscal1, CredFiscal2, CredFiscal3, CredFiscal4 FROM DatosIvaCompras LIMIT 1"));
    if (q.Siguiente())
        for (int i = 0; i < 4; ++i) {
            const QString c = q.Texto(i).trimmed();
            if (!c.isEmpty()) r[i] = c;
        }
    return r;
}

// The VAT of a set of entries of one database, each entry once: per entry, the sum over its
// lines on one of the accounts of their debit, or their credit when the debit is 0, taken as it
// stands. One read for the whole set, handed over as a JSON list (a bound value); each entry's
// lines are found through the index by entry ("+Cuenta" keeps the year-wide index by account
// out of it), with no work table between (an IN list would build one at every run).
Importe IvaDeAsientos(BaseDatos& db, const std::vector<long long>& asientos,
                      const Parametros& cuentasIva) {
    if (asientos.empty()) return Importe();
    Parametros p{QString::fromLatin1(ListaJson(asientos))};
    p.insert(p.end(), cuentasIva.begin(), cuentasIva.end());
    Consulta q = db.Preparar(
        QStringLiteral("SELECT (SELECT SUM(CASE WHEN COALESCE(r.Debe, 0) <> 0 THEN r.Debe ELSE "
                       "COALESCE(r.Haber, 0) END) FROM AsiReng r WHERE r.Asiento = j.value AND "
                       "(+r.Cuenta = ?2 OR +r.Cuenta = ?3 OR +r.Cuenta = ?4 OR +r.Cuenta = ?5)) "
                       "FROM json_each(?1) j"),
        p);
    Importe iva;
    while (q.Siguiente()) {
        const QVariant v = q.Valor(0);
        iva += Importe::DesdeDiezmilesimos(v.isNull() ? 0 : v.toLongLong());
    }
    return iva;
}

// The payments of the month among the applying vouchers of a set of applications: adds each
// one's applied amount once (across every pass).
struct Pagos {
    std::set<long long> contados;
    Importe total;
    void Contar(long long aplicante, const Importe& pagado) {
        if (contados.insert(aplicante).second) total += pagado;
    }
};

}  // namespace

QString PrefijoMes(const QDate& fecha) {
    return fecha.toString(QStringLiteral("yyyy-MM"));
}

namespace {

// BaseRetencionGanancias, inside the caller's read group.
Importe BaseDelMes(BaseDatos& db, const QDate& fecha, const QString& cuenta,
                   const QString& regimen) {
    const QString proveedor = cuenta.trimmed();
    const QString mes = PrefijoMes(fecha);
    const Parametros cuentasIva = CuentasCreditoFiscal(db);
    const QString tipoPago =
        db.Valor(QStringLiteral("SELECT PAGO FROM DefComp LIMIT 1")).toString().trimmed();
    Pagos pagos;

    // This year's vouchers of the supplier hit by a payment of the month and fully applied,
    // each once, with the payments that hit them.
    std::vector<long long> saldados;
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT ap.APLICADO, ap.APLICANTE, a.Pagado, v.Cuenta, "
                           "COALESCE(v.Monto, 0) - COALESCE(v.Pagado, 0) FROM APLIC_ACTUAL ap "
                           "JOIN AsiCabeza a ON a.Asiento = ap.APLICANTE JOIN AsiCabeza v ON "
                           "v.Asiento = ap.APLICADO WHERE ap.CUENTA = ? AND substr(a.Fecha, 1, 7) "
                           "= ? ORDER BY ap.APLICADO, ap.rowid"),
            {proveedor, mes});
        std::optional<long long> anterior;
        while (q.Siguiente()) {
            pagos.Contar(q.Entero(1), ImporteColumna(q, 2));
            const long long aplicado = q.Entero(0);
            if (anterior == aplicado) continue;
            anterior = aplicado;
            if (q.Texto(3).trimmed() == proveedor && q.Entero(4) == 0) saldados.push_back(aplicado);
        }
    }
    Importe iva = IvaDeAsientos(db, saldados, cuentasIva);

    // Vouchers carried from earlier years, grouped by their year.
    std::map<long long, std::vector<long long>> transportados;  // year -> fully applied ones
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT ap.APLICADO, ap.EJERCICIO, ap.APLICANTE, a.Pagado, s.Cuenta, "
                           "COALESCE(s.Monto, 0) - COALESCE(s.Pagado, 0) - "
                           "COALESCE(s.PagadoOriginal, 0) FROM APLIC_ACTUALPEND ap JOIN "
                           "SaldosPend s ON s.Asiento = ap.APLICADO AND s.Ejercicio = "
                           "ap.EJERCICIO JOIN AsiCabeza a ON a.Asiento = ap.APLICANTE WHERE "
                           "ap.CUENTA = ? AND substr(a.Fecha, 1, 7) = ? ORDER BY ap.APLICADO, "
                           "ap.EJERCICIO, ap.rowid"),
            {proveedor, mes});
        std::pair<long long, long long> anterior{-1, -1};
        while (q.Siguiente()) {
            const std::pair<long long, long long> clave{q.Entero(0), q.Entero(1)};
            pagos.Contar(q.Entero(2), ImporteColumna(q, 3));
            if (clave == anterior) continue;
            anterior = clave;
            if (q.Texto(4).trimmed() == proveedor && q.Entero(5) == 0)
                transportados[clave.second].push_back(clave.first);
        }
    }
    // Each earlier year's database is opened once, for one grouped read of its vouchers.
    for (const auto& [ejercicio, asientos] : transportados) {
        const QString ruta = RutaEjercicio(static_cast<int>(ejercicio), true);
        if (ruta.isEmpty())
            throw ErrorOperacion(
                0,
                QStringLiteral("No se encontró la base de datos del ejercicio %1").arg(ejercicio));
        // Another workstation may hold that year (its compaction, its restore): the open and
        // its read wait under the retry rule; after a Cancel its error goes on as it is.
        Importe ivaPrevio;
        try {
            EsperarOcupado([&] {
                const std::shared_ptr<BaseDatos> previo = BaseDatos::Abrir(ruta, gClaveBase, true);
                ivaPrevio = IvaDeAsientos(*previo, asientos, cuentasIva);
            });
        } catch (const ErrorOperacion& e) {
            if (e.cancelado) throw;
            throw ErrorOperacion(e.numero,
                                 QStringLiteral("No se pudo abrir la base de datos del ejercicio "
                                                "%1 (%2): %3")
                                     .arg(ejercicio)
                                     .arg(ruta, e.descripcion));
        }
        iva += ivaPrevio;
    }

    // The unapplied remainder of the month's payment vouchers.
    Importe resto;
    if (!tipoPago.isEmpty()) {
        const QVariant v = db.Valor(
            QStringLiteral("SELECT SUM(COALESCE(Monto, 0) - COALESCE(Pagado, 0)) FROM AsiCabeza "
                           "WHERE Cuenta = ? AND trim(TComp) = ? AND substr(Fecha, 1, 7) = ? AND "
                           "COALESCE(Monto, 0) - COALESCE(Pagado, 0) <> 0"),
            {proveedor, tipoPago, mes});
        resto = Importe::DesdeDiezmilesimos(v.isNull() ? 0 : v.toLongLong());
    }

    Importe minimo;
    if (const auto r = LeerRegimenRetencion(db, regimen); r && r->minimo) minimo = *r->minimo;
    return pagos.total - iva + resto - minimo;
}

}  // namespace

// The computations read the year's file in one read transaction: it is locked and its page
// cache checked once, not at every statement.
Importe BaseRetencionGanancias(BaseDatos& db, const QDate& fecha, const QString& cuenta,
                               const QString& regimen) {
    LecturaAgrupada lectura(db);
    return BaseDelMes(db, fecha, cuenta, regimen);
}

Importe RetencionSobreBase(BaseDatos& db, const Importe& base, const QString& regimen, int tipo) {
    const auto r = LeerRegimenRetencion(db, regimen);
    double tasa = 0;
    if (r) tasa = (tipo == kInscripto ? r->insc : tipo == kNoInscripto ? r->noInsc : 0).value_or(0);
    std::vector<TramoEscala> tramos;
    for (const TramoEscala& t : LeerEscala(db, regimen, tipo))
        if (t.valores[static_cast<int>(ColumnaEscala::DeMasDe)]) tramos.push_back(t);

    Importe resultado;
    if (tramos.empty()) {
        if (tasa != 0)
            resultado = base.Multiplicar(TasaExacta::DesdeDouble(tasa), Redondeo::MitadLejosDeCero);
    } else {
        auto valor = [](const TramoEscala& t, ColumnaEscala c) {
            return t.valores[static_cast<int>(c)].value_or(Importe());
        };
        for (const TramoEscala& t : tramos) {
            // A bracket without an upper limit is open-ended.
            const auto& hasta = t.valores[static_cast<int>(ColumnaEscala::Hasta)];
            if (base < valor(t, ColumnaEscala::DeMasDe) || (hasta && base > *hasta)) continue;
            // MASEL is a percentage kept in a currency column.
            const TasaExacta masEl = TasaExacta::DesdeImporte(valor(t, ColumnaEscala::MasEl));
            resultado = valor(t, ColumnaEscala::Importe) +
                        (base - valor(t, ColumnaEscala::Excedente))
                            .Multiplicar(masEl, Redondeo::MitadLejosDeCero);
            break;
        }
    }
    return resultado < Importe() ? Importe() : resultado;
}

Importe CalcularRetencionGanancias(BaseDatos& db, const QDate& fecha, const QString& cuenta,
                                   const QString& regimen, int tipo) {
    LecturaAgrupada lectura(db);
    return RetencionSobreBase(db, BaseDelMes(db, fecha, cuenta, regimen), regimen, tipo);
}

Importe CalcularRetencionGanancias(const QDate& fecha, const QString& cuenta,
                                   const QString& regimen, int tipo) {
    if (!gDbEjercicio) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    return CalcularRetencionGanancias(*gDbEjercicio, fecha, cuenta, regimen, tipo);
}

Importe RetenidoEnMes(BaseDatos& db, const QString& cuenta, const QDate& fecha) {
    const QVariant v = db.Valor(QStringLiteral("SELECT SUM(IMPORTE) FROM Reten_Archivo WHERE "
                                               "trim(PROV) = ? AND substr(FECHA, 1, 7) = ?"),
                                {cuenta.trimmed(), PrefijoMes(fecha)});
    return Importe::DesdeDiezmilesimos(v.isNull() ? 0 : v.toLongLong());
}
