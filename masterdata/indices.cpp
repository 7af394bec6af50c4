/*
 * Reads and writes the monthly values of Indices, rounding them to four decimals in both
 * directions. The versions without a database run the others on gDbEjercicio under the retry rule
 * and fall back to a fixed result when no year is open or the prompt is cancelled. A missing row
 * and an empty month are kept apart until each lookup chooses its default.
 */
#include "indices.h"

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "basedatos.h"
#include "configuracion.h"
#include "globales.h"
#include "importe.h"
#include "reintento.h"

namespace {

// Month columns of Indices, January first.
const std::array<const char*, 12> kColumnasMes = {
    "Enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
    "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

// The month's stored value, to four decimals: nothing when the year has no row, Null inside
// when it is empty.
std::optional<QVariant> ValorMes(BaseDatos& db, int anio, int mes) {
    // The column name comes from the fixed list, as it cannot be bound; mes must be 1 to 12, or
    // the index leaves the array.
    Consulta q = db.Preparar(QStringLiteral("SELECT %1 FROM Indices WHERE Year = ?")
                                 .arg(QString::fromLatin1(kColumnasMes[mes - 1])),
                             {anio});
    if (!q.Siguiente()) return std::nullopt;
    return q.EsNulo(0) ? QVariant() : QVariant(IndiceCuatroDecimales(q.Real(0)));
}

}  // namespace

double IndiceCuatroDecimales(double valor) {
    // Infinity and NaN become 0 before the conversion.
    if (!std::isfinite(valor)) return 0;
    try {
        return Importe::DesdeDouble(valor, Redondeo::MitadPar).ADouble();
    } catch (const std::overflow_error&) {
        return valor;  // beyond any index; kept as it is
    }
}

double IndiceMes(BaseDatos& db, int anio, int mes) {
    if (mes < 1 || mes > 12) return 1;
    const auto v = ValorMes(db, anio, mes);
    return v && v->isValid() ? v->toDouble() : 1;
}

double IndiceFecha(BaseDatos& db, const QDate& fecha) {
    if (!fecha.isValid()) return 0;
    const auto v = ValorMes(db, fecha.year(), fecha.month());
    // Unlike IndiceMes, a missing year gives 0 here, while an empty month gives 1 in both.
    if (!v) return 0;
    return v->isValid() ? v->toDouble() : 1;
}

double IndiceMes(int anio, int mes) {
    double r = 1;
    if (!gDbEjercicio) return r;
    if (!ConReintento([&] { r = IndiceMes(*gDbEjercicio, anio, mes); })) return 1;
    return r;
}

double IndiceFecha(const QDate& fecha) {
    double r = 0;
    if (!gDbEjercicio) return r;
    if (!ConReintento([&] { r = IndiceFecha(*gDbEjercicio, fecha); })) return 0;
    return r;
}

std::optional<ValoresIndices> LeerIndices(BaseDatos& db, int anio) {
    QStringList columnas;
    for (const char* c : kColumnasMes) columnas << QString::fromLatin1(c);
    Consulta q = db.Preparar(
        QStringLiteral("SELECT %1 FROM Indices WHERE Year = ?").arg(columnas.join(u',')), {anio});
    if (!q.Siguiente()) return std::nullopt;
    ValoresIndices v;
    for (int i = 0; i < 12; ++i)
        if (!q.EsNulo(i)) v[static_cast<size_t>(i)] = IndiceCuatroDecimales(q.Real(i));
    return v;
}

bool GrabarIndices(BaseDatos& db, int anio, const std::array<double, 12>& valores, bool alta) {
    QStringList columnas, asignaciones;
    Parametros p;
    for (size_t i = 0; i < 12; ++i) {
        const QString c = QString::fromLatin1(kColumnasMes[i]);
        columnas << c;
        asignaciones << c + QStringLiteral(" = ?");
        p.emplace_back(IndiceCuatroDecimales(valores[i]));
    }
    // The year goes last because Year is the final placeholder of both statements: twelve months
    // plus one make 13 values.
    p.emplace_back(anio);
    Transaccion t(db);
    const int filas =
        alta ? db.Ejecutar(QStringLiteral("INSERT INTO Indices (%1, Year) VALUES (%2)")
                               .arg(columnas.join(u','), QStringLiteral("?,").repeated(12) + u'?'),
                           p)
             : db.Ejecutar(QStringLiteral("UPDATE Indices SET %1 WHERE Year = ?")
                               .arg(asignaciones.join(u',')),
                           p);
    // Leaving without Confirmar drops the transaction.
    if (filas == 0) return false;
    t.Confirmar();
    return true;
}

void BorrarIndices(BaseDatos& db, int anio) {
    db.Ejecutar(QStringLiteral("DELETE FROM Indices WHERE Year = ?"), {anio});
}

int AnioTipeado(const QString& texto) {
    const long long n = NumeroInicial(texto);
    // Two-digit years split at 30: 29 gives 2029 and 30 gives 1930, while 100 stays 100. A
    // negative number or one above 9999 gives 2000.
    if (n < 0 || n > 9999) return 2000;  // no date can be made of it
    if (n < 30) return 2000 + static_cast<int>(n);
    if (n < 100) return 1900 + static_cast<int>(n);
    return static_cast<int>(n);
}
