/*
 * Builds the rows of an accounts balance and stores them in a work table for the report. The chart
 * is read into a flat list, laid out as tree rows whose balances come from a caller's callback,
 * and the summary rows are then totalled from their children. The range filter belongs after that
 * totalling, since a row dropped earlier would be missing from its parent's sum. Two readers sum
 * the journal over a period, per account or per account and date, and the last functions deal with
 * lines on unknown accounts and the report's texts.
 */
#include "balance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "arbol_listado.h"
#include "basedatos.h"
#include "clave_texto.h"
#include "formato.h"
#include "importe.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "sentencia.h"

namespace {

// The width of "-999.999.999.999,99": every amount of the money type's printed range lines up.
constexpr int kAnchoImporte = 19;
const QString kFormatoImporteBalance = QStringLiteral("##########,##0.00");

// Period bounds as bound values: Null for an open bound.
QVariant Cota(const QDate& d) {
    return d.isValid() ? FechaSql(d) : QVariant();
}

// The period's condition on AsiReng.Fecha (?1 from, ?2 to) and the entry left out (?3).
constexpr const char* kCondicionPeriodo =
    "(?1 IS NULL OR Fecha >= ?1) AND (?2 IS NULL OR Fecha <= ?2) AND Asiento <> ?3";

// A stored "yyyy-mm-dd" read on its bytes; anything else is an invalid date.
QDate FechaTexto(const char* t) {
    // The index moves on at each dash, so "2024-03-15" fills 2024, 3 and 15. A byte that fits
    // neither test ends the read, the terminating zero included, so no byte past a short text is
    // touched.
    int partes[3] = {0, 0, 0};
    for (int i = 0, p = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            if (t[i] != '-') return {};
            ++p;
        } else if (t[i] >= '0' && t[i] <= '9') {
            partes[p] = partes[p] * 10 + (t[i] - '0');
        } else {
            return {};  // the end of a shorter text too
        }
    }
    // QDate itself rejects impossible parts: "2023-02-30" passes the loop but gives an invalid
    // date. Text after the tenth byte is ignored, so a time of day does no harm.
    return QDate(partes[0], partes[1], partes[2]);
}

}  // namespace

// One calculated side is enough to make the sum calculated, and it stays so through later
// additions. With neither side calculated, the sum lives in the amount alone.
SaldoBalance& SaldoBalance::operator+=(const SaldoBalance& otro) {
    // Has to come before the amount changes, so that Valor() sees this balance as it was before
    // the addition.
    if (calculado || otro.calculado) calculado = Valor() + otro.Valor();
    importe += otro.importe;
    return *this;
}

QString TextoImporteBalance(double saldo) {
    // A text longer than the width is not cut: it keeps all its digits and sticks out of the
    // column.
    return Formato(saldo, kFormatoImporteBalance).rightJustified(kAnchoImporte);
}

QString TextoImporteBalance(const SaldoBalance& saldo) {
    if (saldo.calculado) return TextoImporteBalance(*saldo.calculado);
    return Formato(saldo.importe, kFormatoImporteBalance).rightJustified(kAnchoImporte);
}

// Under the default rounding mode columns 1, 3, 5 and 7 give 0, 2, 2 and 4 spaces, so neighbouring
// levels can share an indent.
int DesplazamientoNivel(int col) {
    // Halves go to the even number.
    return static_cast<int>(std::nearbyint(col / 2.0));
}

// The indent goes before the padded amount, so deeper levels print further right: column 4 gives 2
// spaces and then the 19 characters.
QString Linea2Balance(int col, const SaldoBalance& saldo) {
    return QString(DesplazamientoNivel(col), u' ') + TextoImporteBalance(saldo);
}

// Both ends are included and an empty end is open. The comparison is on text, not on numbers or
// tree levels: with "2" as the upper end, "2" is in but "21" is out, because a longer text sorts
// after its own prefix.
bool RangoCuentas::Dentro(const QString& cuenta) const {
    if (!desde.isEmpty() && cuenta.compare(desde, Qt::CaseInsensitive) < 0) return false;
    if (!hasta.isEmpty() && cuenta.compare(hasta, Qt::CaseInsensitive) > 0) return false;
    return true;
}

// Both tables give the same four columns, so the reading loop serves either. Account and parent
// numbers are trimmed here because they are matched as keys later; the name is kept as stored.
std::vector<CuentaBalance> LeerPlan(BaseDatos& db, bool resumen) {
    std::vector<CuentaBalance> plan;
    Consulta q = db.Preparar(
        resumen ? QStringLiteral("SELECT Numero, Nombre, IMPUTABLE, Sumariza FROM "
                                 "PlanCuentasResumen ORDER BY Numero")
                : QStringLiteral("SELECT Numero, Nombre, IMPUTABLE, Sumariza FROM PlanCuentas "
                                 "ORDER BY Numero"));
    while (q.Siguiente()) {
        CuentaBalance c;
        c.numero = q.Texto(0).trimmed();
        c.nombre = q.Texto(1);
        c.imputable = !EsCuentaResumen(q, 2);
        c.sumariza = q.Texto(3).trimmed();
        plan.push_back(std::move(c));
    }
    return plan;
}

// Rows come out in the order of the tree lines, with summary rows not yet totalled here. An empty
// result means that the tree could not be completed, which differs from a list with no rows.
std::optional<std::vector<FilaBalance>> ArmarFilasBalance(
    const std::vector<CuentaBalance>& plan, const RangoCuentas& rango,
    const std::function<void(const CuentaBalance&, FilaBalance&)>& saldos,
    const OpcionesFilas& opciones) {
    // A summary account in range opens its group with a separator.
    std::vector<CuentaArbol> cuentas;
    cuentas.reserve(plan.size());
    // One entry per chart account, in the same order: the index that each tree line carries is
    // used below to go back to the plan.
    for (const CuentaBalance& c : plan)
        cuentas.push_back({c.numero, c.nombre, c.sumariza, !c.imputable && rango.Dentro(c.numero)});
    std::optional<std::vector<RenglonArbol>> renglones = ArmarRenglonesArbol(cuentas, opciones);
    if (!renglones) return std::nullopt;
    std::vector<FilaBalance> filas;
    filas.reserve(renglones->size());
    for (RenglonArbol& r : *renglones) {
        FilaBalance f;
        if (r.separador) {
            f.imputable = QStringLiteral("X");
            filas.push_back(std::move(f));
            continue;
        }
        const CuentaBalance& c = plan[static_cast<size_t>(r.cuenta)];
        f.cuenta = c.numero;
        f.imputable = c.imputable ? QStringLiteral("S") : QStringLiteral("N");
        // Set before the callback, which may replace the zero or clear it.
        f.unidad = 0;
        // Runs before the second line is made, because that text prints the balance set here. The
        // column, parent and line texts are assigned afterwards, so a value the callback puts
        // there is lost.
        if (saldos) saldos(c, f);
        f.col = r.col;
        f.sumariza = std::move(r.sumariza);
        f.linea = std::move(r.linea);
        f.linea2 = Linea2Balance(f.col, f.saldo);
        filas.push_back(std::move(f));
    }
    return filas;
}

// Replaces the balance of each summary row with the sum of its direct children; other rows keep
// theirs. When the poll returns false the work stops at once, leaving some summary rows totalled
// and others not.
bool SumarizarBalance(std::vector<FilaBalance>& filas, bool unidades,
                      const std::function<bool()>& sondeo) {
    // Children by parent key; summary rows deepest first.
    QHash<QString, std::vector<size_t>> hijos;
    std::vector<size_t> sumarias;
    for (size_t i = 0; i < filas.size(); ++i) {
        const FilaBalance& f = filas[i];
        if (f.Separador()) continue;
        if (!f.sumariza.isEmpty()) hijos[ClaveTexto(f.sumariza)].push_back(i);
        if (f.imputable == QStringLiteral("N")) sumarias.push_back(i);
    }
    // A summary may itself be a child, so it must be totalled before its parent reads it. With
    // postings of 100 and 50 under a summary at column 4, that row becomes 150 first, and its
    // parent at column 2 then adds 150. This relies on a child's column being greater than its
    // parent's.
    std::stable_sort(sumarias.begin(), sumarias.end(),
                     [&](size_t a, size_t b) { return filas[a].col > filas[b].col; });
    for (size_t i : sumarias) {
        if (sondeo && !sondeo()) return false;
        FilaBalance& f = filas[i];
        SaldoBalance saldo;
        double unidad = 0;
        // A summary without children is not skipped: its previous balance is replaced by the fresh
        // one.
        auto it = hijos.constFind(ClaveTexto(f.cuenta));
        if (it != hijos.constEnd())
            for (size_t h : *it) {
                saldo += filas[h].saldo;
                unidad += filas[h].unidad.value_or(0);
            }
        f.saldo = saldo;
        if (unidades) f.unidad = unidad;
        // The text made with the row still shows the balance from before the sum, so it is made
        // again.
        f.linea2 = Linea2Balance(f.col, f.saldo);
    }
    return true;
}

// Separators stay even when their whole group is removed. A row in range still goes if its line
// text is blank.
void FiltrarRangoBalance(std::vector<FilaBalance>& filas, const RangoCuentas& rango) {
    std::erase_if(filas, [&](const FilaBalance& f) {
        if (f.Separador()) return false;
        return !rango.Dentro(f.cuenta) || f.linea.trimmed().isEmpty();
    });
}

// Creating the table and filling it share one transaction, confirmed after the last row. Rows are
// inserted in list order, and no column records that order.
void EscribirInformeBalance(BaseDatos& db, const std::vector<FilaBalance>& filas) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, kTablaBalance,
                      QStringLiteral("Linea TEXT, Linea2 TEXT, Cuenta TEXT, Imputable TEXT, "
                                     "Sumariza TEXT, Reflejo TEXT, Col INTEGER, Saldo REAL, "
                                     "Unidad REAL"));
    // A separator fills one column and leaves the others Null. The table name is spelled out in
    // both inserts, so it must agree with kTablaBalance.
    const QString sqlSeparador =
        QStringLiteral("INSERT INTO temporal.Informe (Imputable) VALUES ('X')");
    const QString sqlFila = QStringLiteral(
        "INSERT INTO temporal.Informe (Linea, Linea2, Cuenta, Imputable, Sumariza, Reflejo, "
        "Col, Saldo, Unidad) VALUES (?, ?, ?, ?, ?, '', ?, ?, ?)");
    for (const FilaBalance& f : filas) {
        if (f.Separador()) {
            db.Ejecutar(sqlSeparador);
            continue;
        }
        // A row without units is stored as Null, which the report can tell from zero units.
        db.Ejecutar(sqlFila, {f.linea, f.linea2, f.cuenta, f.imputable, f.sumariza, f.col,
                              f.saldo.Valor(), f.unidad ? QVariant(*f.unidad) : QVariant()});
    }
    t.Confirmar();
}

QHash<QString, SumaCuenta> SumasPorCuenta(BaseDatos& db, const Periodo& periodo) {
    QHash<QString, SumaCuenta> sumas;
    // An entry line with a Null date fails the comparison with a bound, so it counts only when
    // both ends of the period are open.
    Consulta q = db.Preparar(QStringLiteral("SELECT Cuenta, sum(Debe - Haber), sum(unidad) FROM "
                                            "AsiReng WHERE %1 GROUP BY Cuenta")
                                 .arg(QLatin1String(kCondicionPeriodo)),
                             {Cota(periodo.desde), Cota(periodo.hasta), kAsientoAjuste});
    while (q.Siguiente()) {
        // Groups whose account texts share a key meet in one entry, hence the additions below
        // instead of plain assignments.
        SumaCuenta& s = sumas[ClaveTexto(q.Texto(0))];
        s.saldo += Importe::DesdeDiezmilesimos(q.Entero(1));
        s.unidad += q.Real(2);
    }
    return sumas;
}

// Hands over the groups one by one and returns false as soon as the callback does; a period with
// no groups returns true. Groups are not merged by key as in the per-account sums, so account
// texts that differ only in outer spaces arrive separately.
bool GruposCuentaFecha(BaseDatos& db, const Periodo& periodo,
                       const std::function<bool(const GrupoCuentaFecha&)>& cada) {
    // Half a million groups: read on the statement itself into compact rows (the account and
    // date texts made once per change), and the statement finished before the first group is
    // handed over, so that `cada` may poll the events with no read in course. The rows lie in
    // blocks of a fixed size, never moved as the read grows.
    struct Leido {
        int cuenta;  // into `cuentas`; -1 for Null
        int dia;     // Julian day (a four-digit year's fits); kSinFecha for Null or unreadable
        long long importe;
        double unidad;
    };
    constexpr int kSinFecha = std::numeric_limits<int>::min();
    constexpr size_t kBloque = 16384;
    std::vector<QString> cuentas;
    std::vector<std::vector<Leido>> bloques;
    {
        SentenciaPreparada q(db, QStringLiteral("SELECT Cuenta, Fecha, sum(Debe - Haber), "
                                                "sum(unidad) FROM AsiReng WHERE ") +
                                     QLatin1String(kCondicionPeriodo) +
                                     QStringLiteral(" GROUP BY Cuenta, Fecha"));
        // Kept in named variables so that the bound bytes outlive the whole read. An open bound
        // gives an empty text, which is bound as Null.
        const QByteArray cotas[2] = {Cota(periodo.desde).toString().toUtf8(),
                                     Cota(periodo.hasta).toString().toUtf8()};
        for (int i = 0; i < 2; ++i)
            if (cotas[i].isEmpty())
                q.Nulo(i + 1);
            else
                q.Texto(i + 1, std::string_view(cotas[i].constData(),
                                                static_cast<size_t>(cotas[i].size())));
        q.Entero(3, kAsientoAjuste);
        const ConexionTomada tomada(db.Sql());
        std::string cuentaAnterior, fechaAnterior;
        int cuenta = -1;
        int dia = kSinFecha;
        bool primera = true, anteriorNula = false;
        while (q.Paso()) {
            const bool nula = q.EsNulo(0);
            const std::string_view texto = nula ? std::string_view() : q.LeerTexto(0);
            // The column's text is only good until the next step, so the comparison is with a
            // copy. The first-row flag is needed because an empty account equals the initial empty
            // copy, and the Null flag because Null and empty text look alike as views.
            if (primera || nula != anteriorNula || cuentaAnterior != texto) {
                anteriorNula = nula;
                cuentaAnterior = texto;
                if (nula) {
                    cuenta = -1;
                } else {
                    cuentas.push_back(
                        QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()))
                            .trimmed());
                    cuenta = static_cast<int>(cuentas.size()) - 1;
                }
            }
            const std::string_view fecha = q.EsNulo(1) ? std::string_view() : q.LeerTexto(1);
            // Null and empty dates count as the same text here, since both end up as no date.
            if (primera || fechaAnterior != fecha) {
                fechaAnterior = fecha;
                // Parsed from the copy, because the parser needs a terminating zero and a view
                // does not promise one.
                const QDate d = FechaTexto(fechaAnterior.c_str());
                dia = d.isValid() ? static_cast<int>(d.toJulianDay()) : kSinFecha;
            }
            primera = false;
            // Each block reserves its full size up front: 40,000 groups take three blocks, the
            // last holding 7,232.
            if (bloques.empty() || bloques.back().size() == kBloque) {
                bloques.emplace_back();
                bloques.back().reserve(kBloque);
            }
            bloques.back().push_back({cuenta, dia, q.LeerEntero(2), q.LeerReal(3)});
        }
    }
    GrupoCuentaFecha g;
    // Neither a valid index nor the -1 of a Null account, so the first row always sets the
    // account.
    int cuentaActual = -2;
    for (const std::vector<Leido>& bloque : bloques)
        for (const Leido& l : bloque) {
            // One group object is reused for all calls, and its account changes only here. A
            // callback that wants to keep a group must copy it.
            if (l.cuenta != cuentaActual) {
                cuentaActual = l.cuenta;
                g.cuentaNula = l.cuenta < 0;
                g.cuenta = g.cuentaNula ? QString() : cuentas[static_cast<size_t>(l.cuenta)];
            }
            g.fecha = l.dia == kSinFecha ? QDate() : QDate::fromJulianDay(l.dia);
            g.importe = Importe::DesdeDiezmilesimos(l.importe);
            g.unidad = l.unidad;
            if (!cada(g)) return false;
        }
    return true;
}

// The recursion gives the smallest account, then the next greater one, until none is left: "1.1"
// and "1.2" yield those two and a final Null, which stops it. The blank test drops that Null too.
// Each line keeps its account as stored, untrimmed, and lines come by entry and then by row.
std::vector<LineaSinCuenta> LineasSinCuenta(BaseDatos& db) {
    std::vector<LineaSinCuenta> lineas;
    // The accounts in use that the chart lacks, then their lines. The accounts in use are
    // found by a seek on the account index from each one to the next (one per account, in
    // place of a pass over every line's entry); accounts equal but for case are one, as the
    // index's collation has them.
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT r.Asiento, r.Cuenta FROM AsiReng r WHERE r.Cuenta IN (WITH RECURSIVE d(c) AS "
        "(SELECT min(Cuenta) FROM AsiReng UNION ALL SELECT (SELECT min(Cuenta) FROM AsiReng "
        "WHERE Cuenta > d.c) FROM d WHERE d.c IS NOT NULL) SELECT c FROM d WHERE trim(c) <> '' "
        "AND NOT EXISTS (SELECT 1 FROM PlanCuentas p WHERE p.Numero = trim(c))) ORDER BY "
        "r.Asiento, r.rowid"));
    while (q.Siguiente()) lineas.push_back({q.Entero(0), q.Texto(1)});
    return lineas;
}

QString PreguntaLineaSinCuenta(const LineaSinCuenta& l) {
    return QStringLiteral("El asiento ") + QString::number(l.asiento) +
           QStringLiteral(" tiene una imputación a una cuenta que no existe\nCuenta: ") + l.cuenta +
           QStringLiteral("\n¿Desea continuar de todos modos?");
}

// Asks once per line, not per account, so three lines on one missing account mean three questions.
// The first answer other than accept stops everything; an empty list passes with no question.
bool ConfirmarLineasSinCuenta(const std::vector<LineaSinCuenta>& lineas,
                              const std::function<void()>& antes) {
    // Runs once, before the first message, and not at all when there is nothing to ask.
    if (!lineas.empty() && antes) antes();
    for (const LineaSinCuenta& l : lineas)
        if (MsgBox(PreguntaLineaSinCuenta(l), Icono::Exclamacion, Botones::AceptarCancelar) !=
            Respuesta::Aceptar)
            return false;
    return true;
}

// An open start shows the exercise's first date only if the period has an end; with both ends open
// the fixed phrase is used even when that date is known. An open end falls back on the exercise's
// last date, or on nothing.
QString TextoPeriodoBalance(const Periodo& periodo, const QDate& inicioEjercicio,
                            const QDate& finEjercicio) {
    const QString desde = periodo.desde.isValid()
                              ? FormatoFecha(periodo.desde)
                              : (inicioEjercicio.isValid() && periodo.hasta.isValid()
                                     ? FormatoFecha(inicioEjercicio)
                                     : QStringLiteral("Comienzo del Ejercicio"));
    const QString hasta = periodo.hasta.isValid()  ? FormatoFecha(periodo.hasta)
                          : finEjercicio.isValid() ? FormatoFecha(finEjercicio)
                                                   : QString();
    return QStringLiteral("Desde el ") + desde + QStringLiteral(" Hasta el ") + hasta;
}

QString PlantillaBalance(bool unidades, bool columnas) {
    if (columnas) return unidades ? QStringLiteral("Balance4.Rpt") : QStringLiteral("Balance3.Rpt");
    return unidades ? QStringLiteral("Balance2.Rpt") : QStringLiteral("Balance.Rpt");
}
