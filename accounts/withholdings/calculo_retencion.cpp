#include "calculo_retencion.h"

#include <map>
#include <set>
#include <vector>

#include "basedatos.h"
#include "globales.h"
#include "reintento.h"
#include "retenciones.h"
#include "rutas.h"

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

// The VAT of an entry: per line on one of the accounts, its debit, or its credit when the debit
// is 0.
Importe IvaDelAsiento(BaseDatos& db, long long asiento, const Parametros& cuentasIva) {
    Parametros p{asiento};
    p.insert(p.end(), cuentasIva.begin(), cuentasIva.end());
    const QVariant v = db.Valor(
        QStringLiteral("SELECT SUM(CASE WHEN COALESCE(Debe, 0) <> 0 THEN Debe ELSE "
                       "COALESCE(Haber, 0) END) FROM AsiReng WHERE Asiento = ? AND Cuenta IN "
                       "(?, ?, ?, ?)"),
        p);
    return Importe::DesdeDiezmilesimos(v.isNull() ? 0 : v.toLongLong());
}

// The payments of the month among the applying vouchers of a set of applications: adds each
// one's applied amount once (across every pass) and reports whether any was found.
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

Importe BaseRetencionGanancias(BaseDatos& db, const QDate& fecha, const QString& cuenta,
                               const QString& regimen) {
    const QString proveedor = cuenta.trimmed();
    const QString mes = PrefijoMes(fecha);
    const Parametros cuentasIva = CuentasCreditoFiscal(db);
    const QString tipoPago =
        db.Valor(QStringLiteral("SELECT PAGO FROM DefComp LIMIT 1")).toString().trimmed();
    Pagos pagos;

    // This year's vouchers of the supplier hit by a payment of the month.
    std::vector<long long> tocados;
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT ap.APLICADO, ap.APLICANTE, a.Pagado FROM APLIC_ACTUAL ap JOIN "
                           "AsiCabeza a ON a.Asiento = ap.APLICANTE WHERE ap.CUENTA = ? AND "
                           "substr(a.Fecha, 1, 7) = ? AND EXISTS (SELECT 1 FROM AsiCabeza v WHERE "
                           "v.Asiento = ap.APLICADO) ORDER BY ap.APLICADO, ap.rowid"),
            {proveedor, mes});
        while (q.Siguiente()) {
            const long long aplicado = q.Entero(0);
            if (tocados.empty() || tocados.back() != aplicado) tocados.push_back(aplicado);
            pagos.Contar(q.Entero(1), ImporteColumna(q, 2));
        }
    }
    Importe iva;
    for (long long asiento : tocados) {
        Consulta v = db.Preparar(
            QStringLiteral("SELECT Cuenta, COALESCE(Monto, 0) - COALESCE(Pagado, 0) FROM "
                           "AsiCabeza WHERE Asiento = ?"),
            {asiento});
        if (!v.Siguiente() || v.Texto(0).trimmed() != proveedor || v.Entero(1) != 0) continue;
        iva += IvaDelAsiento(db, asiento, cuentasIva);
    }

    // Vouchers carried from earlier years, grouped by their year.
    std::map<long long, std::vector<long long>> saldados;  // year -> fully applied vouchers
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
                saldados[clave.second].push_back(clave.first);
        }
    }
    for (const auto& [ejercicio, asientos] : saldados) {
        const QString ruta = RutaEjercicio(static_cast<int>(ejercicio), true);
        if (ruta.isEmpty())
            throw ErrorOperacion(
                0,
                QStringLiteral("No se encontró la base de datos del ejercicio %1").arg(ejercicio));
        std::shared_ptr<BaseDatos> previo;
        try {
            previo = BaseDatos::Abrir(ruta, gClaveBase, true);
        } catch (const ErrorOperacion& e) {
            throw ErrorOperacion(e.numero,
                                 QStringLiteral("No se pudo abrir la base de datos del ejercicio "
                                                "%1 (%2): %3")
                                     .arg(ejercicio)
                                     .arg(ruta, e.descripcion));
        }
        for (long long asiento : asientos) iva += IvaDelAsiento(*previo, asiento, cuentasIva);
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
    return RetencionSobreBase(db, BaseRetencionGanancias(db, fecha, cuenta, regimen), regimen,
                              tipo);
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
