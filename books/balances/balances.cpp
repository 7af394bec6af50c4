/*
 * Builds the rows of the historical, summarised, adjusted and converted balance sheets from a
 * chart and the period's movements. A run object carries the database, the cancel poll, the
 * messages and one retry rule through each build. The path is the same in outline: read inside
 * retried steps, stop if there is nothing to show, match amounts to chart rows by account key,
 * then total, filter and write in a common ending. The full-chart builds also ask about lines on
 * accounts the chart lacks before any row is made. Formula and print helpers at the end serve the
 * report once the table is written.
 */
#include "balances.h"

#include <QSet>
#include <algorithm>
#include <unordered_map>

#include "basedatos.h"
#include "clave_texto.h"
#include "consultas.h"
#include "cotizaciones.h"
#include "formato.h"
#include "indices.h"
#include "mensajes.h"
#include "reintento.h"
#include "reporte_informe.h"
#include "ventana_informe.h"

namespace {

// One run: its retry rule, poll and messages.
class Corrida {
  public:
    // Both arguments are kept by reference, so they must outlive the run; a defaulted `avisos`
    // lasts until the build call returns.
    Corrida(BaseDatos& db, const AvisosBalance& avisos) : db(db), avisos_(avisos) {}

    // A retried step starts again from its top, so whatever it fills must be assigned whole or
    // cleared first. False means the user gave up, and callers answer Abandonado.
    bool Paso(const std::function<void()>& paso) { return regla_.Ejecutar(paso); }
    // Without a poll function the answer is true, so the run can't be cancelled that way.
    bool Sondeo() const { return !avisos_.sondeo || avisos_.sondeo(); }
    // The function holds a pointer to this object and must not be used after it is gone.
    std::function<bool()> FuncionSondeo() const {
        return [this] { return Sondeo(); };
    }
    void Antes() const {
        if (avisos_.antesDeMostrar) avisos_.antesDeMostrar();
    }
    void Informar(const QString& texto) const {
        Antes();
        MsgInformacion(texto);
    }
    // "No hay cuentas" or "No hay movimientos" when the chart or the movements are empty.
    bool Vacio(bool sinCuentas, bool sinMovimientos) const {
        // A missing chart wins over missing movements, so at most one message shows.
        if (sinCuentas)
            Informar(kTextoNoHayCuentasInforme);
        else if (sinMovimientos)
            Informar(kTextoNoHayMovimientosInforme);
        return sinCuentas || sinMovimientos;
    }
    void Avisar(const QString& texto) const {
        Antes();
        MsgCritico(texto);
    }
    // The question on each line whose account the chart lacks; false: cancelled or abandoned.
    bool ConfirmarCuentas(FinBalance& fin) {
        // `fin` is written only when the answer is false; callers set it beforehand and return it
        // just in that case.
        std::vector<LineaSinCuenta> lineas;
        // The lines are collected first and the questions come after the step, so no dialog waits
        // on an open read and a retry asks nothing twice.
        if (!Paso([&] { lineas = LineasSinCuenta(db); })) {
            fin = FinBalance::Abandonado;
            return false;
        }
        if (!ConfirmarLineasSinCuenta(lineas, [this] { Antes(); })) {
            fin = FinBalance::Cancelado;
            return false;
        }
        return true;
    }
    // Roll-up, range filter and the work table.
    FinBalance Terminar(std::optional<std::vector<FilaBalance>>& filas, const RangoCuentas& rango,
                        bool unidades) {
        // Totals come before the range filter: a summary account inside the range must still add
        // up children outside it, which the filter is about to drop. Empty `filas` means the row
        // build was already cancelled.
        if (!filas || !SumarizarBalance(*filas, unidades, FuncionSondeo()))
            return FinBalance::Cancelado;
        // Last chance to cancel before the work table is replaced.
        if (!Sondeo()) return FinBalance::Cancelado;
        FiltrarRangoBalance(*filas, rango);
        if (!Paso([&] { EscribirInformeBalance(db, *filas); })) return FinBalance::Abandonado;
        return FinBalance::Armado;
    }

    BaseDatos& db;

  private:
    const AvisosBalance& avisos_;
    ReglaReintento regla_;
};

// The poll inside the options refers to `c`, so the options can't outlive the run.
OpcionesFilas Opciones(const Corrida& c, bool separadorPrimera = false) {
    OpcionesFilas o;
    o.separadorPrimera = separadorPrimera;
    o.sondeo = c.FuncionSondeo();
    return o;
}

// An amount of the period rounded to cents, half away from zero.
Importe Centavos(const Importe& i) {
    // For example 10.005 gives 10.01 and -10.005 gives -10.01.
    return i.Redondear(2, Redondeo::MitadLejosDeCero);
}

// An index as a whole number of ten-thousandths. Indices are kept to four decimals (halves to
// the even digit, as IndiceCuatroDecimales reads them), so an index read is taken as it is.
long long DiezmilesimosIndice(double indice) {
    // For example 1.2345 becomes 12345, an integer that can serve as an exact numerator or
    // denominator.
    return Importe::DesdeDouble(indice, Redondeo::MitadPar).Diezmilesimos();
}

}  // namespace

// If the read never completes, both dates stay invalid, which as a period means open bounds.
Periodo LeerEjercicioBalance(BaseDatos& db) {
    Periodo p;
    ConReintento([&] {
        const FechasEjercicio f = LeerFechasEjercicio(db);
        p.desde = f.inicio;
        p.hasta = f.fin;
    });
    return p;
}

QString AvisoTipoAjusteNulo(const QString& cuenta) {
    return QStringLiteral("AVISO: En la cuenta ") + cuenta +
           QStringLiteral(", el tipo de ajuste es nulo");
}

// Sums come ready from one grouped read, and each chart row looks up its own by key. Units are set
// on the rows, but the ending is told not to total them upward.
FinBalance ArmarBalanceHistorico(BaseDatos& db, const Periodo& periodo, const RangoCuentas& rango,
                                 const AvisosBalance& avisos) {
    Corrida c(db, avisos);
    std::vector<CuentaBalance> plan;
    QHash<QString, SumaCuenta> sumas;
    if (!c.Paso([&] {
            plan = LeerPlan(db);
            sumas = SumasPorCuenta(db, periodo);
        }))
        return FinBalance::Abandonado;
    // Emptiness is judged on the whole period, not the account range, so a range without movements
    // still gives a sheet.
    if (c.Vacio(plan.empty(), sumas.isEmpty())) return FinBalance::Vacio;
    FinBalance fin = FinBalance::Armado;
    if (!c.ConfirmarCuentas(fin)) return fin;
    auto filas = ArmarFilasBalance(
        plan, rango,
        [&](const CuentaBalance& cuenta, FilaBalance& f) {
            auto it = sumas.constFind(ClaveTexto(cuenta.numero));
            // An account without movements keeps the values the row was created with.
            if (it == sumas.constEnd()) return;
            f.saldo = it->saldo;
            f.unidad = it->unidad;
        },
        Opciones(c));
    return c.Terminar(filas, rango, false);
}

// Works in two hops: sums by full-chart account, then those sums gathered under the account named
// in Reflejo. The rows come from the summarised chart and look up the gathered sums.
FinBalance ArmarBalanceResumido(BaseDatos& db, const Periodo& periodo, const RangoCuentas& rango,
                                const AvisosBalance& avisos) {
    Corrida c(db, avisos);
    std::vector<CuentaBalance> plan;
    QHash<QString, SumaCuenta> sumas;
    QHash<QString, SumaCuenta> porReflejo;
    if (!c.Paso([&] {
            plan = LeerPlan(db, true);
            sumas = SumasPorCuenta(db, periodo);
            // This table is added to, not assigned, so a retry without clearing would count the
            // first attempt's amounts twice.
            porReflejo.clear();
            Consulta q = db.Preparar(QStringLiteral(
                "SELECT Numero, Reflejo FROM PlanCuentas WHERE trim(Reflejo) <> ''"));
            while (q.Siguiente()) {
                auto it = sumas.constFind(ClaveTexto(q.Texto(0)));
                // Accounts with a blank number or no movements in the period contribute nothing.
                if (q.Texto(0).trimmed().isEmpty() || it == sumas.constEnd()) continue;
                // Several accounts may name the same target: with balances 100 and 50 it ends at
                // 150. The first one creates the entry at zero.
                SumaCuenta& s = porReflejo[ClaveTexto(q.Texto(1))];
                s.saldo += it->saldo;
                s.unidad += it->unidad;
            }
        }))
        return FinBalance::Abandonado;
    if (c.Vacio(plan.empty(), sumas.isEmpty())) return FinBalance::Vacio;
    auto filas = ArmarFilasBalance(
        plan, rango,
        [&](const CuentaBalance& cuenta, FilaBalance& f) {
            // Summary accounts take nothing here; their balance comes from the roll-up of their
            // children.
            if (!cuenta.imputable) return;
            auto it = porReflejo.constFind(ClaveTexto(cuenta.numero));
            if (it == porReflejo.constEnd()) return;
            f.saldo = it->saldo;
            f.unidad = it->unidad;
        },
        Opciones(c));
    return c.Terminar(filas, rango, true);
}

// Reads account types, then walks the (account, date) groups restating each one, and only then
// shows warnings and builds rows. The R.E.I. row is overwritten and `rei` filled before the
// ending, because the ending removes rows outside the range.
FinBalance ArmarBalanceAjustado(BaseDatos& db, const PedidoAjustado& p, SaldosREI* rei,
                                const AvisosBalance& avisos) {
    Corrida c(db, avisos);
    std::vector<CuentaBalance> plan;
    // TipoAjuste by account: 1 restates, Null warns.
    QHash<QString, QVariant> tipos;
    if (!c.Paso([&] {
            plan = LeerPlan(db);
            tipos.clear();
            Consulta q = db.Preparar(QStringLiteral("SELECT Numero, TipoAjuste FROM PlanCuentas"));
            while (q.Siguiente()) tipos.insert(ClaveTexto(q.Texto(0)), q.Valor(1));
        }))
        return FinBalance::Abandonado;
    // Only the chart can be tested yet; movements are known after the groups are read.
    if (c.Vacio(plan.empty(), false)) return FinBalance::Vacio;

    // Restated and historical sums by account key; nodes stay where they are, so the group
    // loop keeps a pointer to the current account's. Each group's restated amount is its cents
    // times closing index / its index, exact: the sums are rounded once, where printed.
    struct Acumulado {
        ImporteAmpliado saldo;
        double unidad = 0;
        Importe historico;
    };
    std::unordered_map<QString, Acumulado> saldos;
    QStringList tipoNulo;  // accounts warned about, in the order met
    bool cuentaNula = false;
    long long grupos = 0;
    bool cancelado = false;
    // Ten-thousandths of the indices, by year * 100 + month.
    QHash<int, long long> indices;
    // Converted once, as the common numerator of the restating ratios.
    const long long cierre = DiezmilesimosIndice(p.indiceCierre);
    if (!c.Paso([&] {
            // The sums are added to, so each attempt starts from nothing. The index cache is kept:
            // months already read stay valid for the next attempt.
            saldos.clear();
            tipoNulo.clear();
            cuentaNula = cancelado = false;
            grupos = 0;
            QString ultima;
            // Tells the first group apart from a later one; a blank account that isn't Null would
            // otherwise equal the initial empty `ultima` and skip its lookup.
            bool hayUltima = false;
            Acumulado* acumulado = nullptr;
            QVariant tipo;
            // A false from the callback stops the read without an error, so cancelling passes
            // through the retry rule as a success and is checked afterwards.
            cancelado = !GruposCuentaFecha(db, p.periodo, [&](const GrupoCuentaFecha& g) {
                ++grupos;
                // Polls once every 256 groups.
                if ((grupos & 255) == 0 && !c.Sondeo()) return false;
                // Lines with a Null account are left out of the sums but still count as movements;
                // one warning covers them all.
                if (g.cuentaNula) {
                    cuentaNula = true;
                    return true;
                }
                // Groups arrive in account order, so the chart and the accumulator are looked up
                // only when the account changes.
                if (!hayUltima || g.cuenta != ultima) {
                    hayUltima = true;
                    ultima = g.cuenta;
                    const QString clave = ClaveTexto(g.cuenta);
                    auto t = tipos.constFind(clave);
                    // An account the chart lacks has no row.
                    acumulado = t == tipos.constEnd() ? nullptr : &saldos[clave];
                    tipo = t == tipos.constEnd() ? QVariant() : *t;
                    // Only noted here; the messages wait until the read has ended.
                    if (acumulado && tipo.isNull() && !tipoNulo.contains(g.cuenta))
                        tipoNulo << g.cuenta;
                }
                if (!acumulado) return true;
                Razon coeficiente;  // 1
                // Any other type, Null included, keeps the ratio 1 and goes in at its historical
                // value.
                if (!tipo.isNull() && tipo.toInt() == 1) {
                    // An undated group, or a month whose index is 0, keeps this index of 1, which
                    // also avoids a zero denominator.
                    long long i = 10000;  // 1
                    if (g.fecha.isValid()) {
                        // March 2024 gives 202403; the index is read once per month.
                        const int mes = g.fecha.year() * 100 + g.fecha.month();
                        auto it = indices.constFind(mes);
                        if (it == indices.constEnd())
                            it = indices.insert(mes, DiezmilesimosIndice(IndiceFecha(db, g.fecha)));
                        if (*it != 0) i = *it;
                    }
                    // With closing index 1.5000 and month index 1.2000, the ratio is 15000/12000
                    // and 100.00 becomes 125.00.
                    coeficiente = {cierre, i};
                }
                // Cents are fixed before restating, while the historical sum below takes the
                // amount as read: 10.005 enters here as 10.01 and there as 10.005. Units are not
                // restated.
                acumulado->saldo += ImporteAmpliado::Producto(Centavos(g.importe), coeficiente);
                acumulado->unidad += g.unidad;
                acumulado->historico += g.importe;
                return true;
            });
        }))
        return FinBalance::Abandonado;
    if (cancelado) return FinBalance::Cancelado;
    // Counts every group met, even those on Null or missing accounts.
    if (c.Vacio(false, grupos == 0)) return FinBalance::Vacio;
    for (const QString& cuenta : tipoNulo) c.Avisar(AvisoTipoAjusteNulo(cuenta));
    if (cuentaNula) c.Avisar(kTextoCuentaNula);
    FinBalance fin = FinBalance::Armado;
    if (!c.ConfirmarCuentas(fin)) return fin;

    auto filas = ArmarFilasBalance(
        plan, p.rango,
        [&](const CuentaBalance& cuenta, FilaBalance& f) {
            auto it = saldos.find(ClaveTexto(cuenta.numero));
            if (it == saldos.end()) return;
            f.saldo = it->second.saldo;
            f.unidad = it->second.unidad;
        },
        Opciones(c));
    // The rows are used directly below, so a cancelled build must leave here rather than in the
    // common ending.
    if (!filas) return FinBalance::Cancelado;

    // The R.E.I. account's row: its plain balance with the lines of entry 9999998.
    const QString claveREI = ClaveTexto(p.cuentaREI);
    // A blank R.E.I. account, or one the chart lacks, changes no row.
    if (!claveREI.isEmpty()) {
        auto fila = std::find_if(filas->begin(), filas->end(), [&](const FilaBalance& f) {
            return !f.Separador() && ClaveTexto(f.cuenta) == claveREI;
        });
        if (fila != filas->end()) {
            // The sum travels as a whole number of ten-thousandths, so 12.34 is 123400. No lines
            // give 0, and an invalid date is bound as Null, which leaves that side of the period
            // open.
            long long total = 0;
            if (!c.Paso([&] {
                    total =
                        db.Valor(
                              QStringLiteral("SELECT coalesce(sum(Debe - Haber), 0) FROM AsiReng "
                                             "WHERE %1 AND (?2 IS NULL OR Fecha >= ?2) AND (?3 IS "
                                             "NULL OR Fecha <= ?3)")
                                  .arg(CondicionCuentaIgual(QStringLiteral("Cuenta"),
                                                            QStringLiteral("?1"))),
                              {p.cuentaREI.trimmed(),
                               p.periodo.desde.isValid() ? FechaSql(p.periodo.desde) : QVariant(),
                               p.periodo.hasta.isValid() ? FechaSql(p.periodo.hasta) : QVariant()})
                            .toLongLong();
                }))
                return FinBalance::Abandonado;
            // Replaces the restated balance before the roll-up, so the accounts above include this
            // plain amount.
            fila->saldo = Importe::DesdeDiezmilesimos(total);
            // The amount alone: this row's text has no level shift.
            fila->linea2 = TextoImporteBalance(fila->saldo);
        }
    }
    // Filled before the range filter so that accounts outside the range are kept. It therefore
    // already holds values if the run is cancelled or abandoned later.
    if (rei) {
        rei->reexpresados.clear();
        rei->historicos.clear();
        for (const FilaBalance& f : *filas)
            if (f.imputable == QStringLiteral("S"))
                rei->reexpresados.insert(ClaveTexto(f.cuenta), f.saldo.Valor());
        // Only accounts with movements in the period have an entry here, whereas every postable
        // row has one in the restated table.
        for (const auto& [clave, a] : saldos) rei->historicos.insert(clave, a.historico);
    }
    return c.Terminar(filas, p.rango, true);
}

// Converts group by group at each date's rate and sums the unrounded quotients. A day without a
// rate doesn't stop the run: it is converted at 1 and reported to the caller.
FinBalance ArmarBalanceConvertido(BaseDatos& db, const Periodo& periodo, const RangoCuentas& rango,
                                  int moneda, QList<QDate>* sinCotizacion,
                                  const AvisosBalance& avisos) {
    Corrida c(db, avisos);
    std::vector<CuentaBalance> plan;
    if (!c.Paso([&] { plan = LeerPlan(db); })) return FinBalance::Abandonado;
    if (c.Vacio(plan.empty(), false)) return FinBalance::Vacio;
    QSet<QString> enPlan;
    for (const CuentaBalance& cuenta : plan) enPlan.insert(ClaveTexto(cuenta.numero));

    std::unordered_map<QString, double> saldos;
    // Kept across retries; 0 marks a day already searched without a usable rate, so it isn't
    // searched again.
    QHash<qint64, double> tasas;  // by day
    QSet<qint64> faltantes;
    long long grupos = 0;
    bool cancelado = false;
    if (!c.Paso([&] {
            saldos.clear();
            // Rebuilt on each attempt from the cached zeros, so no missing day is lost on a retry.
            faltantes.clear();
            grupos = 0;
            QString ultima;
            bool hayUltima = false;
            double* saldo = nullptr;
            cancelado = !GruposCuentaFecha(db, periodo, [&](const GrupoCuentaFecha& g) {
                ++grupos;
                if ((grupos & 255) == 0 && !c.Sondeo()) return false;
                // Null accounts are passed over without a warning here, yet they count as
                // movements.
                if (g.cuentaNula) return true;
                if (!hayUltima || g.cuenta != ultima) {
                    hayUltima = true;
                    ultima = g.cuenta;
                    const QString clave = ClaveTexto(g.cuenta);
                    saldo = enPlan.contains(clave) ? &saldos[clave] : nullptr;
                }
                if (!saldo) return true;
                // Undated groups stay at 1 and are not listed as missing a rate.
                double tasa = 1;
                if (g.fecha.isValid()) {
                    const qint64 dia = g.fecha.toJulianDay();
                    auto it = tasas.constFind(dia);
                    if (it == tasas.constEnd()) {
                        const std::optional<double> t = CotizacionHallada(db, moneda, g.fecha);
                        it = tasas.insert(dia, t.value_or(0));
                    }
                    // At a rate of 4, 1000 adds 250; without a rate it adds 1000 and the day is
                    // noted.
                    if (*it == 0)
                        faltantes.insert(dia);
                    else
                        tasa = *it;
                }
                *saldo += g.importe.ADouble() / tasa;
                return true;
            });
        }))
        return FinBalance::Abandonado;
    if (cancelado) return FinBalance::Cancelado;
    if (c.Vacio(false, grupos == 0)) return FinBalance::Vacio;
    // The set has no order, so the days are sorted before the list is replaced. This precedes the
    // question on accounts, so the list is filled even if that is cancelled.
    if (sinCotizacion) {
        sinCotizacion->clear();
        QList<qint64> dias(faltantes.begin(), faltantes.end());
        std::sort(dias.begin(), dias.end());
        for (qint64 d : dias) sinCotizacion->append(QDate::fromJulianDay(d));
    }
    FinBalance fin = FinBalance::Armado;
    if (!c.ConfirmarCuentas(fin)) return fin;
    auto filas = ArmarFilasBalance(
        plan, rango,
        [&](const CuentaBalance& cuenta, FilaBalance& f) {
            auto it = saldos.find(ClaveTexto(cuenta.numero));
            if (it != saldos.end()) f.saldo = SaldoBalance::Calculado(it->second);
            // Converted rows carry no units; the table gets Null, not 0.
            f.unidad.reset();
        },
        Opciones(c, true));
    return c.Terminar(filas, rango, true);
}

QString MensajeSinCotizacion(const QList<QDate>& fechas) {
    constexpr int kMaximo = 30;
    QStringList textos;
    for (int i = 0; i < fechas.size() && i < kMaximo; ++i) textos << FormatoFecha(fechas[i]);
    // Exactly 30 dates show without the ellipsis; the 31st brings it.
    if (fechas.size() > kMaximo) textos << QStringLiteral("…");
    return kTextoSinCotizacion + textos.join(QStringLiteral(", "));
}

// The order matters: the position in this list decides the slot each formula takes.
QStringList FormulasBalance::Lista() const {
    return {FormulaTexto(QStringLiteral("Fechas"), fechas),
            FormulaTexto(QStringLiteral("Titulo"), titulo),
            FormulaTexto(QStringLiteral("Subtitulo"), subtitulo),
            FormulaTexto(QStringLiteral("Linea"), linea)};
}

void FormulasBalance::Aplicar(std::array<QString, 51>& f) const {
    const QStringList lista = Lista();
    // Shifts by one, so item 0 lands in slot 1; slot 0 and those after the list are left
    // untouched.
    for (qsizetype i = 0; i < lista.size(); ++i) f[static_cast<size_t>(i + 1)] = lista[i];
}

// Call it only after a build answered Armado, since it prints whatever rows the work table holds.
bool ImprimirBalanceControl(const QString& tituloVentana, const QString& plantilla,
                            const FormulasBalance& formulas) {
    return ImprimirInforme(tituloVentana, plantilla, formulas.Lista());
}
