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
    return QDate(partes[0], partes[1], partes[2]);
}

}  // namespace

SaldoBalance& SaldoBalance::operator+=(const SaldoBalance& otro) {
    if (calculado || otro.calculado) calculado = Valor() + otro.Valor();
    exacto += otro.exacto;
    return *this;
}

QString TextoImporteBalance(double saldo) {
    return Formato(saldo, kFormatoImporteBalance).rightJustified(kAnchoImporte);
}

QString TextoImporteBalance(const SaldoBalance& saldo) {
    if (saldo.calculado) return TextoImporteBalance(*saldo.calculado);
    // Rounded once, from the exact value.
    return Formato(saldo.exacto.Redondear(2, Redondeo::MitadLejosDeCero), kFormatoImporteBalance)
        .rightJustified(kAnchoImporte);
}

int DesplazamientoNivel(int col) {
    // Halves go to the even number.
    return static_cast<int>(std::nearbyint(col / 2.0));
}

QString Linea2Balance(int col, const SaldoBalance& saldo) {
    return QString(DesplazamientoNivel(col), u' ') + TextoImporteBalance(saldo);
}

bool RangoCuentas::Dentro(const QString& cuenta) const {
    if (!desde.isEmpty() && cuenta.compare(desde, Qt::CaseInsensitive) < 0) return false;
    if (!hasta.isEmpty() && cuenta.compare(hasta, Qt::CaseInsensitive) > 0) return false;
    return true;
}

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

std::optional<std::vector<FilaBalance>> ArmarFilasBalance(
    const std::vector<CuentaBalance>& plan, const RangoCuentas& rango,
    const std::function<void(const CuentaBalance&, FilaBalance&)>& saldos,
    const OpcionesFilas& opciones) {
    // A summary account in range opens its group with a separator.
    std::vector<CuentaArbol> cuentas;
    cuentas.reserve(plan.size());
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
        f.unidad = 0;
        if (saldos) saldos(c, f);
        f.col = r.col;
        f.sumariza = std::move(r.sumariza);
        f.linea = std::move(r.linea);
        f.linea2 = Linea2Balance(f.col, f.saldo);
        filas.push_back(std::move(f));
    }
    return filas;
}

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
    std::stable_sort(sumarias.begin(), sumarias.end(),
                     [&](size_t a, size_t b) { return filas[a].col > filas[b].col; });
    for (size_t i : sumarias) {
        if (sondeo && !sondeo()) return false;
        FilaBalance& f = filas[i];
        SaldoBalance saldo;
        double unidad = 0;
        auto it = hijos.constFind(ClaveTexto(f.cuenta));
        if (it != hijos.constEnd())
            for (size_t h : *it) {
                saldo += filas[h].saldo;
                unidad += filas[h].unidad.value_or(0);
            }
        f.saldo = saldo;
        if (unidades) f.unidad = unidad;
        f.linea2 = Linea2Balance(f.col, f.saldo);
    }
    return true;
}

void FiltrarRangoBalance(std::vector<FilaBalance>& filas, const RangoCuentas& rango) {
    std::erase_if(filas, [&](const FilaBalance& f) {
        if (f.Separador()) return false;
        return !rango.Dentro(f.cuenta) || f.linea.trimmed().isEmpty();
    });
}

void EscribirInformeBalance(BaseDatos& db, const std::vector<FilaBalance>& filas) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, kTablaBalance,
                      QStringLiteral("Linea TEXT, Linea2 TEXT, Cuenta TEXT, Imputable TEXT, "
                                     "Sumariza TEXT, Reflejo TEXT, Col INTEGER, Saldo REAL, "
                                     "Unidad REAL"));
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
        db.Ejecutar(sqlFila, {f.linea, f.linea2, f.cuenta, f.imputable, f.sumariza, f.col,
                              f.saldo.Valor(), f.unidad ? QVariant(*f.unidad) : QVariant()});
    }
    t.Confirmar();
}

QHash<QString, SumaCuenta> SumasPorCuenta(BaseDatos& db, const Periodo& periodo) {
    QHash<QString, SumaCuenta> sumas;
    Consulta q = db.Preparar(QStringLiteral("SELECT Cuenta, sum(Debe - Haber), sum(unidad) FROM "
                                            "AsiReng WHERE %1 GROUP BY Cuenta")
                                 .arg(QLatin1String(kCondicionPeriodo)),
                             {Cota(periodo.desde), Cota(periodo.hasta), kAsientoAjuste});
    while (q.Siguiente()) {
        SumaCuenta& s = sumas[ClaveTexto(q.Texto(0))];
        s.saldo += Importe::DesdeDiezmilesimos(q.Entero(1));
        s.unidad += q.Real(2);
    }
    return sumas;
}

namespace {

// The (account, date) groups of a read, in the order read. Half a million of them: compact rows
// (the account and date texts made once per change) in blocks of a fixed size, never moved as
// the read grows.
class GruposLeidos {
  public:
    // A group whose account is `cuenta` (Null when `nula`, as stored otherwise) and whose date
    // is `fecha` (Null when `sinFecha`), with its first sums.
    void Abrir(bool nula, std::string_view cuenta, bool sinFecha, std::string_view fecha,
               long long importe, double unidad) {
        if (primera_ || nula != anteriorNula_ || cuentaAnterior_ != cuenta) {
            anteriorNula_ = nula;
            cuentaAnterior_ = cuenta;
            if (nula) {
                cuenta_ = -1;
            } else {
                cuentas_.push_back(
                    QString::fromUtf8(cuenta.data(), static_cast<qsizetype>(cuenta.size()))
                        .trimmed());
                cuenta_ = static_cast<int>(cuentas_.size()) - 1;
            }
        }
        if (primera_ || sinFecha != anteriorSinFecha_ || fechaAnterior_ != fecha) {
            anteriorSinFecha_ = sinFecha;
            fechaAnterior_ = fecha;
            const QDate d = sinFecha ? QDate() : FechaTexto(fechaAnterior_.c_str());
            dia_ = d.isValid() ? static_cast<int>(d.toJulianDay()) : kSinFecha;
        }
        primera_ = false;
        if (bloques_.empty() || bloques_.back().size() == kBloque) {
            bloques_.emplace_back();
            bloques_.back().reserve(kBloque);
        }
        bloques_.back().push_back({cuenta_, dia_, importe, unidad});
    }
    // The sums of the group opened last; false when the money sum leaves the integers.
    bool Sumar(long long importe, std::optional<double> unidad) {
        Leido& l = bloques_.back().back();
        if (unidad) l.unidad += *unidad;
        return !__builtin_add_overflow(l.importe, importe, &l.importe);
    }
    void Vaciar() { *this = GruposLeidos(); }
    // Each group to `cada`; false when it stopped them.
    bool Entregar(const std::function<bool(const GrupoCuentaFecha&)>& cada) const {
        GrupoCuentaFecha g;
        int cuentaActual = -2;
        for (const std::vector<Leido>& bloque : bloques_)
            for (const Leido& l : bloque) {
                if (l.cuenta != cuentaActual) {
                    cuentaActual = l.cuenta;
                    g.cuentaNula = l.cuenta < 0;
                    g.cuenta = g.cuentaNula ? QString() : cuentas_[static_cast<size_t>(l.cuenta)];
                }
                g.fecha = l.dia == kSinFecha ? QDate() : QDate::fromJulianDay(l.dia);
                g.importe = Importe::DesdeDiezmilesimos(l.importe);
                g.unidad = l.unidad;
                if (!cada(g)) return false;
            }
        return true;
    }

  private:
    struct Leido {
        int cuenta;  // into `cuentas_`; -1 for Null
        int dia;     // Julian day (a four-digit year's fits); kSinFecha for Null or unreadable
        long long importe;
        double unidad;
    };
    static constexpr int kSinFecha = std::numeric_limits<int>::min();
    static constexpr size_t kBloque = 16384;
    std::vector<QString> cuentas_;
    std::vector<std::vector<Leido>> bloques_;
    std::string cuentaAnterior_, fechaAnterior_;
    int cuenta_ = -1, dia_ = kSinFecha;
    bool primera_ = true, anteriorNula_ = false, anteriorSinFecha_ = false;
};

// A statement over the period's lines of AsiReng: SELECT `columnas` … WHERE kCondicionPeriodo
// `cola`, with the period's bounds and the entry left out bound.
class LecturaPeriodo {
  public:
    LecturaPeriodo(BaseDatos& db, const Periodo& periodo, const char* columnas, const char* cola)
        : q(db, QStringLiteral("SELECT %1 FROM AsiReng WHERE %2 %3")
                    .arg(QLatin1String(columnas), QLatin1String(kCondicionPeriodo),
                         QLatin1String(cola))) {
        cotas_[0] = Cota(periodo.desde).toString().toUtf8();
        cotas_[1] = Cota(periodo.hasta).toString().toUtf8();
        for (int i = 0; i < 2; ++i)
            if (cotas_[i].isEmpty())
                q.Nulo(i + 1);
            else
                q.Texto(i + 1, std::string_view(cotas_[i].constData(),
                                                static_cast<size_t>(cotas_[i].size())));
        q.Entero(3, kAsientoAjuste);
    }
    SentenciaPreparada q;

  private:
    QByteArray cotas_[2];  // the texts bound
};

// Two account texts the database's NOCASE collation finds equal: the same length, equal once
// the ASCII letters are folded.
bool IgualesSinCaso(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto plegar = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (a[i] != b[i] && plegar(a[i]) != plegar(b[i])) return false;
    }
    return true;
}

// The groups added up here from the period's lines in the order of the account index (account
// without regard to ASCII case, then date): the order in which the database's own grouping
// visits them, so each group's account is its first line's, as the database's is, and its sums
// are added in the same order. Stepping the lines and adding adjacent ones costs less than
// half of the database's grouping. False (and `grupos` left to be emptied) at a value the
// plain sums cannot take as the database's sum() does: an amount that is not an integer (a
// stored real or text), units that are not a real, an account or date that is not text, a sum
// beyond the integers.
bool SumarLineasEnOrden(BaseDatos& db, const Periodo& periodo, GruposLeidos& grupos) {
    LecturaPeriodo lectura(db, periodo, "Cuenta, Fecha, Debe - Haber, unidad",
                           "ORDER BY Cuenta, Fecha");
    SentenciaPreparada& q = lectura.q;
    sqlite3_stmt* st = q.st();
    const ConexionTomada tomada(db.Sql());
    std::string cuenta, fecha;  // the open group's, as its first line has them
    bool cuentaNula = false, sinFecha = false, abierto = false;
    while (q.Paso()) {
        const int tipoCuenta = sqlite3_column_type(st, 0);
        const int tipoFecha = sqlite3_column_type(st, 1);
        const int tipoUnidad = sqlite3_column_type(st, 3);
        if ((tipoCuenta != SQLITE_NULL && tipoCuenta != SQLITE_TEXT) ||
            (tipoFecha != SQLITE_NULL && tipoFecha != SQLITE_TEXT) ||
            sqlite3_column_type(st, 2) != SQLITE_INTEGER ||
            (tipoUnidad != SQLITE_NULL && tipoUnidad != SQLITE_FLOAT))
            return false;
        const bool nula = tipoCuenta == SQLITE_NULL, fechaNula = tipoFecha == SQLITE_NULL;
        const std::string_view c = nula ? std::string_view() : q.LeerTexto(0);
        const std::string_view f = fechaNula ? std::string_view() : q.LeerTexto(1);
        const long long importe = sqlite3_column_int64(st, 2);
        const std::optional<double> unidad =
            tipoUnidad == SQLITE_NULL ? std::nullopt : std::optional(sqlite3_column_double(st, 3));
        if (abierto && nula == cuentaNula && fechaNula == sinFecha && f == fecha &&
            (nula || c == cuenta || IgualesSinCaso(c, cuenta))) {
            if (!grupos.Sumar(importe, unidad)) return false;
            continue;
        }
        abierto = true;
        cuentaNula = nula;
        sinFecha = fechaNula;
        cuenta = c;
        fecha = f;
        // sum() starts from 0 and leaves Null out.
        grupos.Abrir(nula, c, fechaNula, f, importe, unidad.value_or(0) + 0.0);
    }
    return true;
}

// The same groups from the database's own grouping.
void AgruparLineas(BaseDatos& db, const Periodo& periodo, GruposLeidos& grupos) {
    LecturaPeriodo lectura(db, periodo, "Cuenta, Fecha, sum(Debe - Haber), sum(unidad)",
                           "GROUP BY Cuenta, Fecha");
    SentenciaPreparada& q = lectura.q;
    const ConexionTomada tomada(db.Sql());
    while (q.Paso()) {
        const bool nula = q.EsNulo(0), sinFecha = q.EsNulo(1);
        grupos.Abrir(nula, nula ? std::string_view() : q.LeerTexto(0), sinFecha,
                     sinFecha ? std::string_view() : q.LeerTexto(1), q.LeerEntero(2),
                     q.LeerReal(3));
    }
}

}  // namespace

bool GruposCuentaFecha(BaseDatos& db, const Periodo& periodo,
                       const std::function<bool(const GrupoCuentaFecha&)>& cada) {
    // Each statement is finished before the first group is handed over, so that `cada` may poll
    // the events with no read in course.
    GruposLeidos grupos;
    if (!SumarLineasEnOrden(db, periodo, grupos)) {
        grupos.Vaciar();
        AgruparLineas(db, periodo, grupos);
    }
    return grupos.Entregar(cada);
}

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

bool ConfirmarLineasSinCuenta(const std::vector<LineaSinCuenta>& lineas,
                              const std::function<void()>& antes) {
    if (!lineas.empty() && antes) antes();
    for (const LineaSinCuenta& l : lineas)
        if (MsgBox(PreguntaLineaSinCuenta(l), Icono::Exclamacion, Botones::AceptarCancelar) !=
            Respuesta::Aceptar)
            return false;
    return true;
}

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
