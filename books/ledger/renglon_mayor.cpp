/*
 * Turns a journal line into the computed cells of a ledger row. Dates travel as yyyymmdd integers
 * with 0 standing for no date, and the text functions split them by division. The voucher columns
 * go into one shared buffer and can be found again only through the returned lengths. PreciosMayor
 * keeps running sums, so its results depend on calling NuevoMes before the first Agregar of each
 * new month.
 */
#include "renglon_mayor.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "formato.h"

int FechaEntera(const QDate& fecha) {
    return fecha.isValid() ? fecha.year() * 10000 + fecha.month() * 100 + fecha.day() : 0;
}

QDate FechaDeEntera(int fecha) {
    // 20240315 splits into 2024, 3 and 15; zero and negative values give a null QDate.
    return fecha > 0 ? QDate(fecha / 10000, fecha / 100 % 100, fecha % 100) : QDate();
}

QString FechaMayor(int fecha) {
    if (fecha <= 0) return {};
    return QStringLiteral("%1/%2/%3")
        .arg(fecha % 100, 2, 10, QLatin1Char('0'))
        .arg(fecha / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(fecha / 10000 % 100, 2, 10, QLatin1Char('0'));
}

QString ClaveMesMayor(int fecha) {
    if (fecha <= 0) return {};
    return QStringLiteral("%1-%2/%3")
        .arg(fecha / 10000, 4, 10, QLatin1Char('0'))
        .arg(fecha / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(fecha / 10000 % 100, 2, 10, QLatin1Char('0'));
}

QString MesAMostrarMayor(const QString& claveMes) {
    // Drops the five characters "yyyy-", so it relies on the four-digit year that ClaveMesMayor
    // writes.
    return claveMes.mid(5);
}

namespace {
// Appends |n| with at least `digitos` digits, zeros in front.
void AgregarCeros(std::string& destino, long long n, int digitos) {
    char b[24];
    // The negation is done in unsigned arithmetic because the most negative long long has no
    // positive counterpart. The sign is not written: -7 with 4 digits becomes "0007".
    const unsigned long long v =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    const auto fin = std::to_chars(b, b + sizeof b, v).ptr;
    const int largo = static_cast<int>(fin - b);
    // A number wider than `digitos` is kept whole: 12345 with 4 digits stays "12345", so callers
    // must use the measured length.
    destino.append(static_cast<size_t>(std::max(0, digitos - largo)), '0');
    destino.append(b, fin);
}
}  // namespace

std::array<size_t, 5> AgregarComprobanteMayor(std::string& destino, std::string_view tipo,
                                              std::string_view letra, std::optional<long long> boca,
                                              std::optional<long long> numero) {
    while (!letra.empty() && letra.front() == ' ') letra.remove_prefix(1);
    while (!letra.empty() && letra.back() == ' ') letra.remove_suffix(1);
    if (letra.empty()) letra = " ";
    std::array<size_t, 5> largos{};
    size_t desde = destino.size();
    // Each column's length is what was appended since the previous call, so it must run right
    // after its column is complete. Text already in `destino` is not counted.
    auto cerrar = [&](size_t i) {
        largos[i] = destino.size() - desde;
        desde = destino.size();
    };
    destino.append(tipo);
    cerrar(0);
    destino.append(letra);
    destino += ' ';
    AgregarCeros(destino, boca.value_or(0), 4);
    destino += '-';
    // Keeps the last five digits: 123456 shows as 23456 here and as 00123456 in the number column.
    AgregarCeros(destino, numero ? *numero % 100000 : 0, 5);
    cerrar(1);
    AgregarCeros(destino, numero.value_or(0), 8);
    cerrar(2);
    destino.append(letra);
    cerrar(3);
    AgregarCeros(destino, boca.value_or(0), 4);
    cerrar(4);
    return largos;
}

bool EsUnidadCheque(const QString& nombreUnidad) {
    return nombreUnidad.trimmed().compare(QLatin1String("CHEQUE"), Qt::CaseInsensitive) == 0;
}

QString ColumnaUnidadMayor(double unidad, bool cuentaCheque) {
    if (unidad == 0) return {};
    if (cuentaCheque) return QStringLiteral("CH: ") + Formato(unidad, QString());
    return Formato(unidad, QStringLiteral("########,##0.00"));
}

PreciosMayor::PreciosMayor(bool promedia, bool financiera, double aperturaUnidades,
                           double aperturaPrecios, double aperturaImporte)
    : promedia_(promedia) {
    unidadesMes_ = unidades_ = aperturaUnidades;
    // A financial account drops the opening amount but keeps the opening units set above, so those
    // still weigh in its divisors.
    importeMes_ = importe_ = financiera ? 0 : aperturaImporte;
    precios_ = financiera ? 0 : aperturaPrecios;
}

void PreciosMayor::NuevoMes() {
    // Averaging accounts have no month pair; their sum runs on across months.
    if (promedia_) return;
    unidadesMes_ = 0;
    importeMes_ = 0;
}

void PreciosMayor::Agregar(double unidad, double precio) {
    if (promedia_) {
        precios_ += precio;
        return;
    }
    unidadesMes_ += unidad;
    unidades_ += unidad;
    importeMes_ += unidad * precio;
    importe_ += unidad * precio;
}

double PreciosMayor::TotPreUni() const {
    if (promedia_) return precios_;
    // The divisor 1 avoids a division by zero: 5 units at 10 and -5 at 12, from zero openings,
    // leave an amount of -10, which is returned as it is.
    return importeMes_ / (unidadesMes_ == 0 ? 1 : unidadesMes_);
}

double PreciosMayor::TotPreUni2() const {
    if (promedia_) return precios_;
    return importe_ / (unidades_ == 0 ? 1 : unidades_);
}
