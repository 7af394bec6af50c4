#include "control_tesoreria.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "basedatos.h"
#include "clave_texto.h"
#include "formato.h"
#include "rutinas.h"

namespace {

// A condition on a date column and an account column by the selection's bounds (each bound
// only when given), and on the operation when `operacion` names its column.
QString Condicion(const SeleccionTesoreria& s, const QString& fecha, const QString& cuenta,
                  const QString& operacion, Parametros& valores) {
    QStringList c;
    if (!fecha.isEmpty() && s.desde.isValid()) {
        c << fecha + QStringLiteral(" >= ?");
        valores.push_back(FechaSql(s.desde));
    }
    if (!fecha.isEmpty() && s.hasta.isValid()) {
        c << fecha + QStringLiteral(" <= ?");
        valores.push_back(FechaSql(s.hasta));
    }
    if (!s.cuentaD.trimmed().isEmpty()) {
        c << cuenta + QStringLiteral(" >= ?");
        valores.push_back(s.cuentaD.trimmed());
    }
    if (!s.cuentaH.trimmed().isEmpty()) {
        c << cuenta + QStringLiteral(" <= ?");
        valores.push_back(s.cuentaH.trimmed());
    }
    if (!operacion.isEmpty() && s.tipo > 0) {
        c << operacion + QStringLiteral(" = ?");
        valores.push_back(s.tipo - 1);
    }
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
}

// The current-account receipts of the selection; with `conAsiento` also the entry each names
// (columns 9 to 12).
Consulta LeerRecibos(BaseDatos& db, const SeleccionTesoreria& s, bool conAsiento) {
    Parametros v;
    const QString donde = Condicion(s, QStringLiteral("f.Fecha"), QStringLiteral("f.CuentaDisp"),
                                    QStringLiteral("f.TOper"), v);
    return db.Preparar(
        QStringLiteral("SELECT f.CuentaDisp, f.Fecha, f.TOper, f.NumRec, f.ImpDisp, f.ImpRet1, "
                       "f.ImpRet2, f.CuentaDest, f.Moneda%1 FROM FonCabeza f%2%3 ORDER BY "
                       "f.CuentaDisp, f.Fecha, f.NumRec, f.rowid")
            .arg(conAsiento
                     ? QStringLiteral(", f.Asiento, a.Asiento IS NOT NULL, a.TComp, a.Cuenta")
                     : QString(),
                 conAsiento ? QStringLiteral(" LEFT JOIN AsiCabeza a ON a.Asiento = f.Asiento")
                            : QString(),
                 donde),
        v);
}

// The cash vouchers of the selection.
Consulta LeerContado(BaseDatos& db, const SeleccionTesoreria& s) {
    Parametros v;
    const QString donde = Condicion(s, QStringLiteral("Fecha"), QStringLiteral("CuentaDisp"),
                                    QStringLiteral("TOper"), v);
    return db.Preparar(QStringLiteral("SELECT Fecha, TOper, NumRec, CuentaDisp FROM FonContado%1 "
                                      "ORDER BY Fecha, NumRec, CuentaDisp, rowid")
                           .arg(donde),
                       v);
}

// Amounts read as stored (ten-thousandths), Null as 0.
template <typename Fila>
long long Monto(const Fila& q, int i) {
    return q.EsNulo(i) ? 0 : q.Entero(i);
}

template <typename Fila>
QVariant NumeroONegativo(const Fila& q, int i) {
    return q.EsNulo(i) ? QVariant(-1LL) : QVariant(q.Entero(i));
}

// A treasury voucher as the listings show it: operation letter, voucher type, number.
struct Voucher {
    QString letra, tipo;
    QVariant numero;
};
template <typename Fila>
Voucher VoucherCtaCte(const Fila& q, const TiposTesoreria& t) {
    Voucher v{LetraCtaCte(q.Valor(2)), {}, NumeroONegativo(q, 3)};
    v.tipo = TipoCtaCte(v.letra, t);
    return v;
}
Voucher VoucherContado(const FilaMemoria& q, const TiposTesoreria& t) {
    Voucher v{LetraContado(q.Valor(1)), {}, NumeroONegativo(q, 2)};
    v.tipo = TipoContado(v.letra, t);
    return v;
}
// The key of a cash voucher (a row of LeerContado): its operation and number, Null as -1.
std::pair<long long, long long> ClaveContado(const FilaMemoria& q) {
    return {q.EsNulo(1) ? -1LL : q.Entero(1), q.EsNulo(2) ? -1LL : q.Entero(2)};
}

// A line of a cash voucher as the listings show it.
struct LineaContado {
    QString cuentaDisp, cuentaGto;
    long long total = 0;
    QVariant asiento;      // read only with the entries
    bool hallado = false;  // its entry exists
};

// The lines of the cash vouchers, read in one pass ordered by voucher key and then as stored.
// A voucher finds the lines whose operation and number are stored as the integers of its key,
// as the database finds them for those numbers bound.
class LineasContado {
  public:
    // The lines whose disposal account meets `donde` (a condition on m.CuentaDisp with its
    // values `v`, or empty), with `primera` only the first stored of each voucher; with
    // `conAsiento` also each line's entry and whether it exists.
    LineasContado(BaseDatos& db, bool conAsiento, const QString& donde, const Parametros& v,
                  bool primera) {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT m.TOper, m.NumRec, m.CuentaDisp, m.CuentaGto, m.Total%1 FROM "
                           "FonMovCon m%2 WHERE typeof(m.TOper) = 'integer' AND typeof(m.NumRec) "
                           "= 'integer'%3%4")
                .arg(conAsiento ? QStringLiteral(", m.Asiento, a.Asiento IS NOT NULL")
                     : primera  ? QStringLiteral(", min(m.rowid)")
                                : QString(),
                     conAsiento ? QStringLiteral(" LEFT JOIN AsiCabeza a ON a.Asiento = m.Asiento")
                                : QString(),
                     donde.isEmpty() ? QString() : QStringLiteral(" AND ") + donde,
                     primera ? QStringLiteral(" GROUP BY m.TOper, m.NumRec ORDER BY m.TOper, "
                                              "m.NumRec")
                             : QStringLiteral(" ORDER BY m.TOper, m.NumRec, m.rowid")),
            v);
        while (q.Siguiente()) {
            claves_.emplace_back(q.Entero(0), q.Entero(1));
            LineaContado l{q.Texto(2), q.Texto(3), Monto(q, 4), {}, false};
            if (conAsiento) {
                l.asiento = q.Valor(5);
                l.hallado = q.Entero(6) != 0;
            }
            lineas_.push_back(std::move(l));
        }
    }
    // The lines of voucher `q` (a row of LeerContado), in stored order.
    std::span<const LineaContado> De(const FilaMemoria& q) const {
        const auto [desde, hasta] =
            std::equal_range(claves_.begin(), claves_.end(), ClaveContado(q));
        return std::span<const LineaContado>(lineas_).subspan(
            static_cast<size_t>(desde - claves_.begin()), static_cast<size_t>(hasta - desde));
    }

  private:
    std::vector<std::pair<long long, long long>> claves_;
    std::vector<LineaContado> lineas_;
};

QString Progreso(const QString& tipo, const QVariant& numero) {
    return kProcesandoComprobante + tipo + u' ' + numero.toString();
}

QString OrdenTesoreria(OrdenControl orden, const QString& asiento) {
    switch (orden) {
        case OrdenControl::Fecha:
            return QStringLiteral("Fecha, TComp, NComp");
        case OrdenControl::Comprobante:
            return QStringLiteral("TComp, NComp, Fecha");
        case OrdenControl::Asiento:
            break;
    }
    return asiento;
}

// A column of a listing's order, compared as the work table compares what the run writes into
// it: a text as its UTF-8 bytes (`SinCaso`: ASCII letters folded, as NOCASE does), an integer as
// a number, `EnteroInicial` a text by the integer it begins with (as CAST AS INTEGER reads it);
// a Null value first.
enum class ClaveOrden { Texto, SinCaso, Entero, EnteroInicial };
struct ColumnaOrden {
    int columna;
    ClaveOrden clave;
};
using OrdenFilas = std::vector<ColumnaOrden>;

// The integer a text begins with, blanks before it passed over; 0 when it begins with none.
long long EnteroInicial(const QString& t) {
    qsizetype i = 0;
    while (i < t.size() && (t[i] == u' ' || (t[i] >= u'\t' && t[i] <= u'\r'))) ++i;
    const bool negativo = i < t.size() && t[i] == u'-';
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    long long n = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        const int d = t[i].unicode() - u'0';
        if (n > (std::numeric_limits<long long>::max() - d) / 10)
            return negativo ? std::numeric_limits<long long>::min()
                            : std::numeric_limits<long long>::max();
        n = n * 10 + d;
    }
    return negativo ? -n : n;
}

// A value of an order column made ready for comparing: Null first, then numbers, then texts.
struct ValorOrden {
    int clase = 0;  // 0 Null, 1 number, 2 text
    long long numero = 0;
    QString texto;
};

ValorOrden ValorParaOrden(const QVariant& v, ClaveOrden clave) {
    if (!v.isValid() || v.isNull()) return {};
    switch (clave) {
        case ClaveOrden::Texto:
        case ClaveOrden::SinCaso:
            return {2, 0, v.toString()};
        case ClaveOrden::Entero:
            return {1, v.toLongLong(), {}};
        case ClaveOrden::EnteroInicial:
            return {1, EnteroInicial(v.toString()), {}};
    }
    return {};
}

int CompararValor(const ValorOrden& a, const ValorOrden& b, ClaveOrden clave) {
    if (a.clase != b.clase) return a.clase < b.clase ? -1 : 1;
    if (a.clase == 1) return a.numero == b.numero ? 0 : (a.numero < b.numero ? -1 : 1);
    if (a.clase == 2) return CompararComoLaBase(a.texto, b.texto, clave == ClaveOrden::SinCaso);
    return 0;
}

// The frame of a treasury control run: Informe and Informe2 made in a first committed step,
// then the rows read into memory and examined a slice at a time, each slice its own committed
// work transaction (its rows written into Informe2, or kept in memory and written into
// Informe once, in their order, in committed slices too); the poll runs between steps, with
// nothing open. A cancelled run empties the work tables.
class CorridaTesoreria {
  public:
    CorridaTesoreria(BaseDatos& db, const SondeoControl& sondeo)
        : db_(db), sondeo_(sondeo), cache_(db, 16 * 1024, {"main", "temporal"}) {}
    // Polls, creates the work table of `columnas` and polls again. False when a poll cancelled
    // the run (Cancelado() then answers it). With `enMemoria` the rows are kept in memory and
    // written once into Informe, in their order, by CerrarEnMemoria.
    bool Comenzar(const QString& columnas, bool enMemoria = false) {
        enMemoria_ = enMemoria;
        if (!sondeo_(QString())) return false;
        {
            Transaccion t(db_, TipoTransaccion::Trabajo);
            trabajo_.emplace(db_, columnas);
            t.Confirmar();
        }
        QStringList marcas;
        for (qsizetype i = columnas.count(u','); i >= 0; --i) marcas << QStringLiteral("?");
        insertar_.emplace(
            db_, QStringLiteral("INSERT INTO temporal.%1 VALUES (%2)")
                     .arg(enMemoria_ ? QStringLiteral("Informe") : QStringLiteral("Informe2"),
                          marcas.join(QStringLiteral(", "))));
        return sondeo_(QString());
    }
    // A row of the work table, the values in column order, through one prepared statement (or
    // kept, in memory).
    void Agregar(Parametros valores) {
        if (enMemoria_)
            filas_.push_back(std::move(valores));
        else
            insertar_->Ejecutar(valores);
    }
    bool Sondear(const QString& progreso) { return sondeo_(progreso); }
    // `examinar(fila)` for every row, a slice at a time; `progreso(fila)` is shown before each
    // slice. False when the poll cancelled the run.
    template <typename Fila, typename Progreso, typename Examinar>
    bool Recorrer(const std::vector<Fila>& filas, const Progreso& progreso,
                  const Examinar& examinar) {
        return EscribirEnTramos(
            db_, filas.size(), kTramoControl,
            [&](size_t desde) { return sondeo_(progreso(filas[desde])); },
            [&](size_t desde, size_t hasta) {
                for (size_t i = desde; i < hasta; ++i) examinar(filas[i]);
            });
    }
    // The same over current-account receipts or cash vouchers, showing the voucher in hand.
    bool RecorrerRecibos(const std::vector<FilaMemoria>& filas, const TiposTesoreria& tipos,
                         const std::function<void(const FilaMemoria&)>& examinar) {
        return Recorrer(
            filas,
            [&](const FilaMemoria& q) {
                const Voucher v = VoucherCtaCte(q, tipos);
                return Progreso(v.tipo, v.numero);
            },
            examinar);
    }
    bool RecorrerContado(const std::vector<FilaMemoria>& filas, const TiposTesoreria& tipos,
                         const std::function<void(const FilaMemoria&)>& examinar) {
        return Recorrer(
            filas,
            [&](const FilaMemoria& q) {
                const Voucher v = VoucherContado(q, tipos);
                return Progreso(v.tipo, v.numero);
            },
            examinar);
    }
    // A cancelled run removes what it wrote to its work tables.
    ResultadoControl Cancelado() {
        if (trabajo_)
            VaciarTablasTrabajo(db_, {QStringLiteral("Informe"), QStringLiteral("Informe2")});
        return ResultadoControl::Cancelado;
    }
    ResultadoControl Cerrar(const QString& condicionBorrar, const QString& orden) {
        if (!sondeo_(QString())) return Cancelado();
        Transaccion t(db_, TipoTransaccion::Trabajo);
        trabajo_->Cerrar(condicionBorrar, orden);
        t.Confirmar();
        return ResultadoControl::Listo;
    }

    // The rows kept in memory written into Informe in committed slices: those `quitar` selects
    // left out, the rest ordered by `orden`, the order they were added in breaking ties (as
    // Cerrar orders them). The poll runs before each slice.
    ResultadoControl CerrarEnMemoria(const std::function<bool(const Parametros&)>& quitar,
                                     const OrdenFilas& orden) {
        std::vector<size_t> indices;
        indices.reserve(filas_.size());
        for (size_t i = 0; i < filas_.size(); ++i)
            if (!quitar || !quitar(filas_[i])) indices.push_back(i);
        // Each row's order values made once.
        const size_t k = orden.size();
        std::vector<ValorOrden> valores(indices.size() * k);
        for (size_t i = 0; i < indices.size(); ++i)
            for (size_t j = 0; j < k; ++j)
                valores[i * k + j] = ValorParaOrden(
                    filas_[indices[i]][static_cast<size_t>(orden[j].columna)], orden[j].clave);
        std::vector<size_t> posiciones(indices.size());
        for (size_t i = 0; i < posiciones.size(); ++i) posiciones[i] = i;
        std::stable_sort(posiciones.begin(), posiciones.end(), [&](size_t a, size_t b) {
            for (size_t j = 0; j < k; ++j) {
                const int r = CompararValor(valores[a * k + j], valores[b * k + j], orden[j].clave);
                if (r != 0) return r < 0;
            }
            return false;
        });
        for (size_t& p : posiciones) p = indices[p];
        indices = std::move(posiciones);
        if (!EscribirEnTramos(
                db_, indices.size(), kTramoControl, [&](size_t) { return sondeo_(QString()); },
                [&](size_t desde, size_t hasta) {
                    for (size_t i = desde; i < hasta; ++i) insertar_->Ejecutar(filas_[indices[i]]);
                }))
            return Cancelado();
        // A listing without rows still polls once, as the copy from Informe2 does.
        if (indices.empty() && !sondeo_(QString())) return Cancelado();
        return ResultadoControl::Listo;
    }

  private:
    BaseDatos& db_;
    const SondeoControl& sondeo_;
    const CacheAmpliada cache_;
    std::optional<TrabajoControl> trabajo_;
    std::optional<SentenciaRepetida> insertar_;
    bool enMemoria_ = false;
    std::vector<Parametros> filas_;
};

bool MismoTipo(const QString& tipo, const QString& tcomp) {
    return !tipo.trimmed().isEmpty() && MismaClave(tipo.trimmed(), tcomp.trimmed());
}

}  // namespace

TiposTesoreria LeerTiposTesoreria(BaseDatos& db) {
    TiposTesoreria t;
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT Cobro, PAGO, Trans, CobroCo, PagoCo FROM DefComp ORDER BY rowid LIMIT 1"));
    if (q.Siguiente()) {
        t.Cobro = q.Texto(0);
        t.PAGO = q.Texto(1);
        t.Trans = q.Texto(2);
        t.CobroCo = q.Texto(3);
        t.PagoCo = q.Texto(4);
    }
    return t;
}

QString LetraCtaCte(const QVariant& toper) {
    if (toper.isNull()) return {};
    const long long o = toper.toLongLong();
    return o == 0 ? QStringLiteral("C") : o == 1 ? QStringLiteral("P") : QStringLiteral("T");
}

QString LetraContado(const QVariant& toper) {
    if (toper.isNull()) return {};
    return toper.toLongLong() == 0 ? QStringLiteral("C") : QStringLiteral("P");
}

QString TipoCtaCte(const QString& letra, const TiposTesoreria& t) {
    return letra == u"C" ? t.Cobro : letra == u"P" ? t.PAGO : t.Trans;
}

QString TipoContado(const QString& letra, const TiposTesoreria& t) {
    return letra == u"C" ? t.CobroCo : t.PagoCo;
}

QString HallazgoCtaCte(const QVariant& asiento, bool hallado, const QString& tcompAsiento,
                       const QString& cuentaAsiento, const QString& tipo,
                       const QString& cuentaDest) {
    if (asiento.isNull()) return kErrAsientoNulo;
    if (!hallado || !MismoTipo(tipo, tcompAsiento) ||
        !MismaClave(cuentaAsiento.trimmed(), cuentaDest.trimmed()))
        return kErrPerdioAsiento;
    return QString::number(asiento.toLongLong());
}

QString HallazgoLineaContado(const QVariant& asiento, bool hallado) {
    if (asiento.isNull()) return kErrAsientoContableNulo;
    const QString n = QString::number(asiento.toLongLong());
    return hallado ? n : n + kAsientoInexistente;
}

namespace {
// The DefComp types as keys (empty: the type matches nothing), made once a run; an automatic
// entry's type is looked up by its key.
struct ClavesTesoreria {
    explicit ClavesTesoreria(const TiposTesoreria& t)
        : cobroCo(Clave(t.CobroCo)),
          pagoCo(Clave(t.PagoCo)),
          ctacte{Clave(t.Cobro), Clave(t.PAGO), Clave(t.Trans)} {}
    static QString Clave(const QString& tipo) { return ClaveTexto(tipo); }
    QString cobroCo, pagoCo;
    QString ctacte[3];  // by operation: collection, payment, transfer
};

bool MismaClaveTipo(const QString& clave, const QString& claveTcomp) {
    return !clave.isEmpty() && clave == claveTcomp;
}

// The voucher of an entry whose type has the key `claveTcomp`; the description is read only
// for a cash type.
std::optional<VoucherDeAsiento> VoucherDeClave(const QString& claveTcomp,
                                               const std::function<QVariant()>& detalle,
                                               const ClavesTesoreria& t) {
    const auto contado = [&](int toper) {
        const QVariant d = detalle();
        VoucherDeAsiento v;
        v.contado = true;
        v.toper = toper;
        v.numero = d.isNull() ? -1 : static_cast<long long>(Val(d.toString().left(6)));
        return v;
    };
    if (MismaClaveTipo(t.cobroCo, claveTcomp)) return contado(0);
    if (MismaClaveTipo(t.pagoCo, claveTcomp)) return contado(1);
    for (int toper = 0; toper < 3; ++toper)
        if (MismaClaveTipo(t.ctacte[toper], claveTcomp)) {
            VoucherDeAsiento v;
            v.toper = toper;
            return v;
        }
    return std::nullopt;
}
}  // namespace

std::optional<VoucherDeAsiento> VoucherDe(const QString& tcomp, const QVariant& detalle,
                                          const TiposTesoreria& t) {
    return VoucherDeClave(
        ClavesTesoreria::Clave(tcomp), [&] { return detalle; }, ClavesTesoreria(t));
}

ResultadoControl GenerarControlComprobantes(BaseDatos& db, const SeleccionTesoreria& s,
                                            const TiposTesoreria& tipos, bool soloProblemas,
                                            OrdenControl orden, const SondeoControl& sondeo) {
    CorridaTesoreria corrida(db, sondeo);
    if (!corrida.Comenzar(
            QStringLiteral("TOper TEXT, Fecha TEXT, TComp TEXT COLLATE NOCASE, NComp INTEGER, "
                           "CuentaDisp TEXT, CuentaDest TEXT, Monto INTEGER, Asiento TEXT"),
            true))
        return corrida.Cancelado();
    const std::vector<FilaMemoria> recibos = LeerFilas(LeerRecibos(db, s, true));
    if (!corrida.RecorrerRecibos(recibos, tipos, [&](const FilaMemoria& q) {
            const auto [letra, tipo, numero] = VoucherCtaCte(q, tipos);
            const long long monto = Monto(q, 4) + Monto(q, 5) + Monto(q, 6);
            corrida.Agregar({letra, q.Texto(1), tipo, numero, q.Texto(0), q.Texto(7), monto,
                             HallazgoCtaCte(q.Valor(9), q.Entero(10) != 0, q.Texto(11), q.Texto(12),
                                            tipo, q.Texto(7))});
        }))
        return corrida.Cancelado();
    // The lines of the cash vouchers within the account range, with whether their entry exists.
    Parametros vLineas;
    const QString dondeLineas =
        Condicion(s, QString(), QStringLiteral("m.CuentaDisp"), QString(), vLineas);
    const LineasContado lineas(db, true, dondeLineas.mid(7), vLineas, false);
    const std::vector<FilaMemoria> contado = LeerFilas(LeerContado(db, s));
    if (!corrida.RecorrerContado(contado, tipos, [&](const FilaMemoria& q) {
            const auto [letra, tipo, numero] = VoucherContado(q, tipos);
            const std::span<const LineaContado> suyas = lineas.De(q);
            for (const LineaContado& l : suyas)
                corrida.Agregar({letra, q.Texto(0), tipo, numero, l.cuentaDisp, l.cuentaGto,
                                 l.total, HallazgoLineaContado(l.asiento, l.hallado)});
            if (suyas.empty())
                corrida.Agregar({letra, q.Texto(0), tipo, numero, QString(), QString(), 0LL,
                                 kErrSinImputaciones});
        }))
        return corrida.Cancelado();
    if (recibos.empty() && contado.empty()) return ResultadoControl::SinFilas;
    // "Problems only" leaves out the rows whose entry column is an entry number alone.
    const auto sinProblema = [](const Parametros& fila) {
        const QString asiento = fila[7].toString();
        return !asiento.isEmpty() && std::all_of(asiento.begin(), asiento.end(),
                                                 [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // Columns: 1 Fecha, 2 TComp, 3 NComp, 7 Asiento.
    const OrdenFilas porFecha{
        {1, ClaveOrden::Texto}, {2, ClaveOrden::SinCaso}, {3, ClaveOrden::Entero}};
    const OrdenFilas porComprobante{
        {2, ClaveOrden::SinCaso}, {3, ClaveOrden::Entero}, {1, ClaveOrden::Texto}};
    const OrdenFilas porAsiento{{7, ClaveOrden::EnteroInicial}};
    return corrida.CerrarEnMemoria(
        soloProblemas ? std::function<bool(const Parametros&)>(sinProblema) : nullptr,
        orden == OrdenControl::Fecha         ? porFecha
        : orden == OrdenControl::Comprobante ? porComprobante
                                             : porAsiento);
}

namespace {

// The ASCII-only fold of the database's NOCASE comparison: two texts are equal under it
// exactly when their folds are.
QString PlegadoNocase(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    return r;
}

// An automatic entry of the control with the voucher it names, as read in one pass.
struct AsientoAutomatico {
    long long asiento = 0;
    int toper = 0;
    QString fecha, tcomp, cuenta;
    QVariant numero;
    bool hallado = false;
};

// The automatic entries of the selection in entry order, each with whether its voucher still
// exists, read set-based: one statement over the entries of the period and account range with
// the current-account receipts each carries (the receipt index by entry), and, for the cash
// types, the cash vouchers' numbers read once. The vouchers are sought among all vouchers,
// whatever the selection.
std::vector<AsientoAutomatico> LeerAsientosAutomaticos(BaseDatos& db, const SeleccionTesoreria& s,
                                                       const TiposTesoreria& tipos) {
    const ClavesTesoreria claves(tipos);
    // The type of an entry as spelt, classified by the key rule once per spelling.
    QHash<QString, std::optional<VoucherDeAsiento>> porClase;
    const auto clase = [&](const QString& tcomp) {
        auto c = porClase.constFind(tcomp);
        if (c == porClase.cend())
            c = porClase.insert(
                tcomp, VoucherDeClave(
                           ClavesTesoreria::Clave(tcomp), [] { return QVariant(); }, claves));
        return *c;
    };
    // The spellings of the automatic types among the entries: one of each spelling the type
    // column tells apart (a seek per spelling on its index), so that the entries are then read
    // by that index. Spellings the column finds equal have one key.
    QStringList automaticos;
    {
        Consulta q = db.Preparar(QStringLiteral(
            "WITH RECURSIVE t(TComp) AS (SELECT min(TComp) FROM AsiCabeza UNION ALL SELECT "
            "(SELECT min(a.TComp) FROM AsiCabeza a WHERE a.TComp > t.TComp) FROM t WHERE "
            "t.TComp IS NOT NULL) SELECT TComp FROM t WHERE TComp IS NOT NULL"));
        while (q.Siguiente())
            if (clase(q.Texto(0))) automaticos << q.Texto(0);
    }
    std::vector<AsientoAutomatico> r;
    if (automaticos.isEmpty()) return r;
    Parametros v;
    QString donde = Condicion(s, QStringLiteral("a.Fecha"), QStringLiteral("a.Cuenta"), {}, v);
    QStringList marcas;
    for (const QString& t : automaticos) {
        marcas << QStringLiteral("?");
        v.push_back(t);
    }
    donde += (donde.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
             QStringLiteral("a.TComp IN (") + marcas.join(QStringLiteral(", ")) + u')';
    // The cash vouchers by operation and number (both integers, as a number bound compares).
    QSet<QPair<long long, long long>> contado;
    if (!claves.cobroCo.isEmpty() || !claves.pagoCo.isEmpty()) {
        Consulta q =
            db.Preparar(QStringLiteral("SELECT TOper, NumRec FROM FonContado WHERE typeof(TOper) = "
                                       "'integer' AND typeof(NumRec) = 'integer'"));
        while (q.Siguiente()) contado.insert({q.Entero(0), q.Entero(1)});
    }
    Consulta q = db.Preparar(
        QStringLiteral("SELECT a.Asiento, a.TComp, a.Cuenta, a.Detalle, a.NComp, a.Fecha, "
                       "f.rowid IS NOT NULL, f.TOper, f.CuentaDest, f.NumRec FROM AsiCabeza a "
                       "LEFT JOIN FonCabeza f ON f.Asiento = a.Asiento%1 ORDER BY a.Asiento, "
                       "f.rowid")
            .arg(donde),
        v);
    long long ultimo = 0;
    bool enCurso = false;   // the row of the entry in hand is r.back()
    bool resuelto = false;  // its receipt is found (or it needs none)
    QString destino;        // the entry's account, trimmed and folded
    while (q.Siguiente()) {
        const long long asiento = q.Entero(0);
        if (!enCurso || asiento != ultimo) {
            ultimo = asiento;
            enCurso = false;
            const QString tcomp = q.Texto(1);
            const std::optional<VoucherDeAsiento> c = clase(tcomp);
            if (!c) continue;
            AsientoAutomatico a;
            a.asiento = asiento;
            a.toper = c->toper;
            a.fecha = q.Texto(5);
            a.tcomp = tcomp;
            a.cuenta = q.Texto(2);
            if (c->contado) {
                const long long numero =
                    VoucherDeClave(
                        ClavesTesoreria::Clave(tcomp), [&] { return q.Valor(3); }, claves)
                        ->numero;
                a.numero = numero;
                a.hallado = contado.contains({c->toper, numero});
                resuelto = true;
            } else {
                a.numero = NumeroONegativo(q, 4);
                resuelto = false;
                destino = PlegadoNocase(a.cuenta.trimmed());
            }
            r.push_back(std::move(a));
            enCurso = true;
        }
        // The entry's first receipt (in stored order) of its operation to its account.
        if (resuelto || q.Entero(6) == 0) continue;
        AsientoAutomatico& a = r.back();
        // As the database compares: an integer operation, an account equal under NOCASE.
        const QVariant operacion = q.Valor(7);
        if (operacion.typeId() == QMetaType::LongLong && operacion.toLongLong() == a.toper &&
            !q.EsNulo(8) && PlegadoNocase(q.Texto(8)) == destino) {
            a.hallado = true;
            a.numero = q.Valor(9);
            resuelto = true;
        }
    }
    return r;
}

}  // namespace

ResultadoControl GenerarControlAsientosAutomaticos(BaseDatos& db, const SeleccionTesoreria& s,
                                                   const TiposTesoreria& tipos, bool soloProblemas,
                                                   OrdenControl orden,
                                                   const SondeoControl& sondeo) {
    CorridaTesoreria corrida(db, sondeo);
    if (!corrida.Comenzar(
            QStringLiteral("Asiento INTEGER, TOper TEXT, Fecha TEXT, TComp TEXT COLLATE NOCASE, "
                           "NComp INTEGER, CuentaDisp TEXT, CuentaDest TEXT, Monto INTEGER, Obs "
                           "TEXT")))
        return corrida.Cancelado();
    // Read whole before anything is written: nothing stays open while the poll runs.
    const std::vector<AsientoAutomatico> asientos = LeerAsientosAutomaticos(db, s, tipos);
    bool conFilas = !asientos.empty();
    if (!conFilas) {
        Parametros v;
        conFilas =
            db.Valor(
                  QStringLiteral("SELECT 1 FROM AsiCabeza%1 LIMIT 1")
                      .arg(Condicion(s, QStringLiteral("Fecha"), QStringLiteral("Cuenta"), {}, v)),
                  v)
                .isValid();
    }
    const QString letras = QStringLiteral("CPT");
    if (!corrida.Recorrer(
            asientos,
            [](const AsientoAutomatico& a) {
                return kProcesandoAsiento + QString::number(a.asiento);
            },
            [&](const AsientoAutomatico& a) {
                corrida.Agregar({a.asiento, QString(letras.at(a.toper)), a.fecha, a.tcomp, a.numero,
                                 QVariant(), a.cuenta, QVariant(),
                                 a.hallado ? kOK : kErrPerdioComprobante});
            }))
        return corrida.Cancelado();
    if (!conFilas) return ResultadoControl::SinFilas;
    QStringList borrar;
    if (soloProblemas) borrar << QStringLiteral("Obs = 'OK'");
    if (s.tipo > 0 && s.tipo < kOperacionesTesoreria.size())
        borrar << QStringLiteral("TOper <> '%1'").arg(letras.at(s.tipo - 1));
    return corrida.Cerrar(borrar.join(QStringLiteral(" OR ")),
                          OrdenTesoreria(orden, QString()));  // written in entry order
}

ResultadoControl GenerarMovimientosRegistrados(BaseDatos& db, const SeleccionTesoreria& s,
                                               const TiposTesoreria& tipos,
                                               const SondeoControl& sondeo) {
    CorridaTesoreria corrida(db, sondeo);
    if (!corrida.Comenzar(
            QStringLiteral("Fecha TEXT, TOper TEXT, TComp TEXT COLLATE NOCASE, NComp INTEGER, "
                           "CuentaDisp TEXT, CuentaDest TEXT, Moneda TEXT, Monto INTEGER"),
            true))
        return corrida.Cancelado();
    // The receipts read whole as the rows they write (date, operation, type, number, ...).
    std::vector<Parametros> recibos;
    {
        Consulta q = LeerRecibos(db, s, false);
        while (q.Siguiente()) {
            const auto [letra, tipo, numero] = VoucherCtaCte(q, tipos);
            const QString moneda =
                q.EsNulo(8) || q.Entero(8) == 0 ? QStringLiteral("P") : QStringLiteral("S");
            recibos.push_back({q.Texto(1), letra, tipo, numero, q.Texto(0), q.Texto(7), moneda,
                               Monto(q, 4) + Monto(q, 5) + Monto(q, 6)});
        }
    }
    if (!corrida.Recorrer(
            recibos, [](const Parametros& fila) { return Progreso(fila[2].toString(), fila[3]); },
            [&](const Parametros& fila) { corrida.Agregar(fila); }))
        return corrida.Cancelado();
    // A cash voucher is listed once, with the accounts and the amount of its first line.
    const LineasContado lineas(db, false, QString(), {}, true);
    const std::vector<FilaMemoria> contado = LeerFilas(LeerContado(db, s));
    if (!corrida.RecorrerContado(contado, tipos, [&](const FilaMemoria& q) {
            const auto [letra, tipo, numero] = VoucherContado(q, tipos);
            const std::span<const LineaContado> suyas = lineas.De(q);
            if (suyas.empty()) return;
            const LineaContado& l = suyas.front();
            corrida.Agregar(
                {q.Texto(0), letra, tipo, numero, l.cuentaDisp, l.cuentaGto, QString(), l.total});
        }))
        return corrida.Cancelado();
    if (recibos.empty() && contado.empty()) return ResultadoControl::SinFilas;
    // By date, operation and type (columns 0, 1, 2).
    return corrida.CerrarEnMemoria(
        nullptr, {{0, ClaveOrden::Texto}, {1, ClaveOrden::Texto}, {2, ClaveOrden::SinCaso}});
}
