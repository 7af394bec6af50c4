/*
 * Prepares the pieces of a ledger line: dates packed into integers and their texts, the voucher
 * column, the units column and rounded amounts. These free functions keep no state. PreciosMayor
 * does: it starts from the opening figures, takes each line through Agregar, drops the month's
 * sums in NuevoMes and gives the unit price for the month or for the whole run.
 */
#include "renglon_mayor.h"

#include <cstdlib>

#include "formato.h"

// 5 March 2024 becomes 20240305, so comparing the integers compares the dates. An invalid date
// becomes 0, which the functions below take as no date.
int FechaEntera(const QDate& fecha) {
    return fecha.isValid() ? fecha.year() * 10000 + fecha.month() * 100 + fecha.day() : 0;
}

QDate FechaDeEntera(int fecha) {
    return fecha > 0 ? QDate(fecha / 10000, fecha / 100 % 100, fecha % 100) : QDate();
}

QString FechaMayor(int fecha) {
    if (fecha <= 0) return {};
    return QStringLiteral("%1/%2/%3")
        .arg(fecha % 100, 2, 10, QLatin1Char('0'))
        .arg(fecha / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(fecha / 10000 % 100, 2, 10, QLatin1Char('0'));
}

// 20240305 gives "2024-03/24": the front part sorts by year and month, and the part after the dash
// is what is shown.
QString ClaveMesMayor(int fecha) {
    if (fecha <= 0) return {};
    return QStringLiteral("%1-%2/%3")
        .arg(fecha / 10000, 4, 10, QLatin1Char('0'))
        .arg(fecha / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(fecha / 10000 % 100, 2, 10, QLatin1Char('0'));
}

// Skips the five characters of "2024-" and leaves "03/24". An empty key stays empty.
QString MesAMostrarMayor(const QString& claveMes) {
    return claveMes.mid(5);
}

namespace {
bool Nulo(const QVariant& v) {
    return !v.isValid() || v.isNull();
}
long long Entero(const QVariant& v) {
    return static_cast<long long>(Val(v.toString()));
}
// The sign is dropped and the width is a minimum: 12345 asked for with 4 digits keeps all five.
QString Ceros(long long n, int digitos) {
    return QStringLiteral("%1").arg(std::llabs(n), digitos, 10, QLatin1Char('0'));
}
}  // namespace

ComprobanteMayor ArmarComprobanteMayor(const QVariant& tipo, const QVariant& letra,
                                       const QVariant& boca, const QVariant& numero) {
    ComprobanteMayor c;
    c.tipo = Nulo(tipo) ? QString() : tipo.toString();
    const QString l = Nulo(letra) ? QString() : letra.toString().trimmed();
    c.letra = l.isEmpty() ? QStringLiteral(" ") : l;
    c.boca = Nulo(boca) ? QStringLiteral("0000") : Ceros(Entero(boca), 4);
    c.numero = Nulo(numero) ? QStringLiteral("00000000") : Ceros(Entero(numero), 8);
    const QString cinco =
        Nulo(numero) ? QStringLiteral("00000") : Ceros(Entero(numero) % 100000, 5);
    // Only the last five digits of the number go into the column: letter A, boca 1 and number
    // 123456 give "A 0001-23456", while numero holds "00123456".
    c.columna = c.letra + u' ' + c.boca + u'-' + cinco;
    return c;
}

bool EsUnidadCheque(const QString& nombreUnidad) {
    return nombreUnidad.trimmed().compare(QLatin1String("CHEQUE"), Qt::CaseInsensitive) == 0;
}

QString ColumnaUnidadMayor(double unidad, bool cuentaCheque) {
    if (unidad == 0) return {};
    if (cuentaCheque) return QStringLiteral("CH: ") + Formato(unidad, QString());
    return Formato(unidad, QStringLiteral("########,##0.00"));
}

long long RedondearCentavos(long long v) {
    // The remainder has the sign of v, so halves round away from zero: 150 gives 200, 149 gives
    // 100 and -150 gives -200.
    const long long resto = v % 100;
    if (resto == 0) return v;
    const long long base = v - resto;
    if (resto >= 50) return base + 100;
    if (resto <= -50) return base - 100;
    return base;
}

PreciosMayor::PreciosMayor(bool promedia, bool financiera, double aperturaUnidades,
                           double aperturaPrecios, double aperturaImporte)
    : promedia_(promedia) {
    unidadesMes_ = unidades_ = aperturaUnidades;
    // A financial account starts without opening amount or prices but keeps its opening units.
    importeMes_ = importe_ = financiera ? 0 : aperturaImporte;
    precios_ = financiera ? 0 : aperturaPrecios;
}

void PreciosMayor::NuevoMes() {
    if (promedia_) return;
    unidadesMes_ = 0;
    importeMes_ = 0;
}

// With promedia_ the prices are just added up and the units ignored. Otherwise each price is
// weighted by its units: 10 at 2 and 30 at 4 make 140 over 40 units, which is 3.5.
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
    // With zero units the divisor is 1, so the result is the amount itself.
    return importeMes_ / (unidadesMes_ == 0 ? 1 : unidadesMes_);
}

double PreciosMayor::TotPreUni2() const {
    if (promedia_) return precios_;
    return importe_ / (unidades_ == 0 ? 1 : unidades_);
}
