#include "numeracion.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "basedatos.h"
#include "configuracion.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

struct DatosContador {
    const char* columna;
    const char* desde;
    const char* hasta;
    const char* palabra;  // kind in the out-of-range message
    const char* tabla;    // vouchers whose NumRec the counter follows
    int operacion;        // their TOper
};

const std::array<DatosContador, 7> kContadores = {{
    {"ASIENTO", "Asiento Desde", "Asiento Hasta", "El nro. de asiento ", nullptr, 0},
    {"COBRO_CC", "Cobro Cta. Cte. Desde", "Cobro Cta. Cte. Hasta", "El nro. de cobro ", "FonCabeza",
     0},
    {"PAGO_CC", "Pago Cta. Cte. Desde", "Pago Cta. Cte. Hasta", "El nro. de pago ", "FonCabeza", 1},
    {"TRANS_CC", "Transferencia Cta. Cte. Desde", "Transferencia Cta. Cte. Hasta",
     "El nro. de transferencia ", "FonCabeza", 2},
    {"COBRO_CON", "Cobro Contado Desde", "Cobro Contado Hasta", "El nro. de cobro ", "FonContado",
     0},
    {"PAGO_CON", "Pago Contado Desde", "Pago Contado Hasta", "El nro. de pago ", "FonContado", 1},
    {"RETENCION", "Retenciones Desde", "Retenciones Hasta", "El nro. de retención ", nullptr, 0},
}};

const DatosContador& Datos(Contador c) {
    return kContadores[static_cast<size_t>(c)];
}

// The stored value of a counter: nothing when there is no row, an invalid QVariant inside
// when the value is Null.
std::optional<QVariant> ValorContador(BaseDatos& db, Contador c) {
    // Built once per counter: every save reads one.
    static const auto kSql = [] {
        std::array<QString, kContadores.size()> r;
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = QStringLiteral("SELECT %1 FROM Numeros ORDER BY rowid LIMIT 1")
                       .arg(QLatin1String(kContadores[i].columna));
        return r;
    }();
    Consulta q = db.Preparar(kSql[static_cast<size_t>(c)]);
    if (!q.Siguiente()) return std::nullopt;
    return q.EsNulo(0) ? QVariant() : QVariant(q.Entero(0));
}

// The entry counter kept as it is: a missing row gives `sinFila`, an empty value 0 (the highest
// number in use then takes its place, see RecalcularNumeros).
long long AsientoSinCambio(BaseDatos& db, long long sinFila) {
    const auto v = ValorContador(db, Contador::Asiento);
    if (!v) return sinFila;
    return v->isValid() ? v->toLongLong() : 0;
}

// The statement that recalculates the entry counter and the voucher counters `desde`..`hasta`
// on the counters' row, the same values the step-by-step recalculation writes: the entry
// counter is the larger of its base (when ?1, the stored counter, an empty one as 0; otherwise
// ?2) and the highest entry in use, never below 0; each voucher counter is the highest number
// in use of its operation, 0 when there is none. It changes no row when the row is missing.
QString SentenciaRecalculo(const Contador* desde, const Contador* hasta) {
    QString sql = QStringLiteral(
        "UPDATE Numeros SET ASIENTO = max(CASE WHEN ?1 THEN COALESCE(CAST(ASIENTO AS INTEGER), "
        "0) ELSE ?2 END, COALESCE((SELECT MAX(Asiento) FROM AsiCabeza WHERE Asiento NOT IN (?3, "
        "?4)), -1), 0)");
    for (const Contador* c = desde; c != hasta; ++c) {
        const DatosContador& d = Datos(*c);
        sql += QStringLiteral(", %1 = COALESCE((SELECT MAX(NumRec) FROM %2 WHERE TOper = %3), 0)")
                   .arg(QLatin1String(d.columna), QLatin1String(d.tabla))
                   .arg(d.operacion);
    }
    return sql + QStringLiteral(" WHERE rowid = (SELECT MIN(rowid) FROM Numeros)");
}

}  // namespace

QString ColumnaContador(Contador c) {
    return QString::fromLatin1(Datos(c).columna);
}

namespace {
// The range's option names, made once (every save of a voucher checks its range).
template <const char* DatosContador::*campo>
const QString& ClaveRango(Contador c) {
    static const auto kClaves = [] {
        std::array<QString, kContadores.size()> r;
        for (size_t i = 0; i < r.size(); ++i) r[i] = QString::fromUtf8(kContadores[i].*campo);
        return r;
    }();
    return kClaves[static_cast<size_t>(c)];
}
}  // namespace

QString ClaveRangoDesde(Contador c) {
    return ClaveRango<&DatosContador::desde>(c);
}

QString ClaveRangoHasta(Contador c) {
    return ClaveRango<&DatosContador::hasta>(c);
}

long long LeerContador(BaseDatos& db, Contador c) {
    const auto v = ValorContador(db, c);
    return v && v->isValid() ? v->toLongLong() : -1;
}

void FijarContador(BaseDatos& db, Contador c, long long valor) {
    const QString col = ColumnaContador(c);
    // Built once per counter: every save writes one.
    static const auto kSql = [] {
        std::array<QString, kContadores.size()> r;
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = QStringLiteral(
                       "UPDATE Numeros SET %1 = ? WHERE rowid = (SELECT MIN(rowid) FROM Numeros)")
                       .arg(QLatin1String(kContadores[i].columna));
        return r;
    }();
    const int cambiadas = db.Ejecutar(kSql[static_cast<size_t>(c)], {valor});
    if (cambiadas == 0)
        db.Ejecutar(QStringLiteral("INSERT INTO Numeros (%1) VALUES (?)").arg(col), {valor});
}

std::optional<long long> MayorReciboEnUso(BaseDatos& db, Contador c) {
    const DatosContador& d = Datos(c);
    if (!d.tabla) return std::nullopt;
    const QString tabla = QString::fromLatin1(d.tabla);
    if (!db.ExisteTabla(tabla)) return std::nullopt;
    const QVariant v = db.Valor(
        QStringLiteral("SELECT MAX(NumRec) FROM %1 WHERE TOper = ?").arg(tabla), {d.operacion});
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

long long MayorAsientoEnUso(BaseDatos& db) {
    const QVariant v =
        db.Valor(QStringLiteral("SELECT MAX(Asiento) FROM AsiCabeza WHERE Asiento NOT IN (?, ?)"),
                 {kAsientoCierre, kAsientoAjuste});
    return v.isValid() && !v.isNull() ? v.toLongLong() : -1;
}

namespace {
long long ProximoDeValor(Contador c, const std::optional<QVariant>& v) {
    const bool vacio = !v || !v->isValid();
    if (c == Contador::Retencion)
        return vacio ? NumeroInicial(LeerValor(ClaveRangoDesde(c))) : v->toLongLong();
    if (c == Contador::Asiento) {
        if (vacio) return 2;
        const long long n = v->toLongLong() + 1;
        return n == 0 ? 2 : n;
    }
    return vacio ? 1 : v->toLongLong() + 1;
}
}  // namespace

long long ProximoNumero(BaseDatos& db, Contador c) {
    return ProximoDeValor(c, ValorContador(db, c));
}

std::optional<long long> ProximoNumeroConFila(BaseDatos& db, Contador c) {
    const auto v = ValorContador(db, c);
    if (!v) return std::nullopt;
    return ProximoDeValor(c, v);
}

long long ProximoNumero(Contador c) {
    if (!gDbEjercicio) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    return ProximoNumero(*gDbEjercicio, c);
}

RangoNumeracion LeerRango(Contador c) {
    RangoNumeracion r;
    // Both limits through one opening of the settings store (each opening reads the file).
    const std::vector<long long> v =
        LeerOpcionesNumericas({ClaveRangoDesde(c), ClaveRangoHasta(c)});
    const long long desde = v[0];
    const long long hasta = v[1];
    if (desde >= 0) r.desde = desde;
    if (hasta >= 0) r.hasta = hasta;
    return r;
}

bool NumeroEnRango(Contador c, long long numero) {
    const RangoNumeracion r = LeerRango(c);
    return numero >= r.desde && numero <= r.hasta;
}

QString MensajeFueraDeRango(Contador c, long long numero) {
    return QString::fromUtf8(Datos(c).palabra) + QString::number(numero) +
           QStringLiteral("  no entra dentro del rango de numeración");
}

bool ControlarRango(Contador c, long long numero) {
    if (NumeroEnRango(c, numero)) return true;
    MsgExclamacion(MensajeFueraDeRango(c, numero));
    return false;
}

bool RecalcularNumeros(BaseDatos& db, int tipo, long long numero) {
    if (tipo != kRecalculoAsiento && tipo != kRecalculoContado && tipo != kRecalculoCtaCte)
        return true;
    ReglaReintento regla;
    const bool siguiente = gProximoAsientoSiguiente;

    static const Contador kContado[] = {Contador::CobroContado, Contador::PagoContado};
    static const Contador kCtaCte[] = {Contador::CobroCtaCte, Contador::PagoCtaCte,
                                       Contador::TransCtaCte};
    const Contador* inicio = tipo == kRecalculoContado ? std::begin(kContado) : std::begin(kCtaCte);
    const Contador* fin = tipo == kRecalculoContado ? std::end(kContado) : std::end(kCtaCte);
    if (tipo == kRecalculoAsiento) inicio = fin;

    // Vouchers saved into a file that has its counters' row and voucher table: one statement.
    if (tipo != kRecalculoAsiento && db.ExisteTabla(QString::fromLatin1(Datos(*inicio).tabla))) {
        const bool baseGuardada = siguiente && (tipo == kRecalculoContado || numero <= 0);
        const long long base = siguiente && !baseGuardada ? numero : 0;
        // Built once per kind: every save of a voucher runs it.
        static const QString kSqlContado =
            SentenciaRecalculo(std::begin(kContado), std::end(kContado));
        static const QString kSqlCtaCte =
            SentenciaRecalculo(std::begin(kCtaCte), std::end(kCtaCte));
        const QString& sql = tipo == kRecalculoContado ? kSqlContado : kSqlCtaCte;
        int cambiadas = 0;
        if (!regla.Ejecutar([&] {
                cambiadas =
                    db.Ejecutar(sql, {baseGuardada ? 1 : 0, base, kAsientoCierre, kAsientoAjuste});
            }))
            return false;
        if (cambiadas > 0) return true;
    }

    // An entry's save under "Ultimo" into a file that has its counters' row: the counter becomes
    // the highest entry in use, 2 when there is none (as the steps below give), in one statement.
    if (tipo == kRecalculoAsiento && !siguiente) {
        static const QString kSqlUltimo = QStringLiteral(
            "UPDATE Numeros SET ASIENTO = (SELECT CASE WHEN m >= 0 THEN m ELSE 2 END FROM (SELECT "
            "MAX(Asiento) AS m FROM AsiCabeza WHERE Asiento NOT IN (?1, ?2))) WHERE rowid = "
            "(SELECT MIN(rowid) FROM Numeros)");
        int cambiadas = 0;
        if (!regla.Ejecutar([&] {
                cambiadas = db.Ejecutar(kSqlUltimo, {kAsientoCierre, kAsientoAjuste});
            }))
            return false;
        if (cambiadas > 0) return true;
    }

    // The entry counter first, then the treasury counters of the kind, each written before the
    // next query runs.
    if (!regla.Ejecutar([&] {
            long long asiento = 0;
            const long long mayor = MayorAsientoEnUso(db);
            if (tipo == kRecalculoAsiento) {
                if (siguiente) {
                    // A missing row or an empty counter counts as 0: the next one is 1.
                    asiento = AsientoSinCambio(db, 0) + 1;
                } else {
                    asiento = mayor < 0 ? 2 : mayor;
                }
            } else if (!siguiente) {
                asiento = std::max(mayor, 0LL);
            } else if (tipo == kRecalculoContado) {
                asiento = AsientoSinCambio(db, 1);
            } else {
                asiento = numero > 0 ? numero : AsientoSinCambio(db, 0);
            }
            // The counter never stands below an entry in use (an empty one never becomes -1):
            // the next number proposed is then free.
            asiento = std::max(asiento, mayor);
            if (asiento < 0) asiento = 0;
            FijarContador(db, Contador::Asiento, asiento);
        }))
        return false;

    for (const Contador* c = inicio; c != fin; ++c) {
        if (!regla.Ejecutar([&] { FijarContador(db, *c, MayorReciboEnUso(db, *c).value_or(0)); }))
            return false;
    }
    return true;
}

bool RecalcularNumeros(int tipo, long long numero) {
    if (tipo != kRecalculoAsiento && tipo != kRecalculoContado && tipo != kRecalculoCtaCte)
        return true;
    if (!gDbEjercicio) return false;  // no year open: nothing could be written
    return RecalcularNumeros(*gDbEjercicio, tipo, numero);
}
