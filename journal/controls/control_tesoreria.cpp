#include "control_tesoreria.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "basedatos.h"
#include "clave_texto.h"
#include "formato.h"
#include "rutinas.h"
#include "sentencia.h"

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

// Texts kept for a run at addresses that do not move (views of them stay valid while it
// lives): what the run reads and then writes.
class TextosCorrida {
  public:
    std::string_view Guardar(std::string_view t) {
        if (t.empty()) return {};
        if (libre_ < t.size()) {
            const size_t largo = std::max(kBloque, t.size());
            bloques_.push_back(std::make_unique<char[]>(largo));
            libre_ = largo;
            proximo_ = bloques_.back().get();
        }
        std::memcpy(proximo_, t.data(), t.size());
        const std::string_view r(proximo_, t.size());
        proximo_ += t.size();
        libre_ -= t.size();
        return r;
    }
    std::string_view Guardar(const QString& t) {
        const QByteArray b = t.toUtf8();
        return Guardar(std::string_view(b.constData(), static_cast<size_t>(b.size())));
    }

  private:
    static constexpr size_t kBloque = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> bloques_;
    char* proximo_ = nullptr;
    size_t libre_ = 0;
};

// A value of a work table's row as it is bound: Null, an integer, a real, a text or bytes
// (these two as UTF-8 views of texts the run keeps).
struct Celda {
    enum Tipo : unsigned char { Nulo, Entero, Real, Texto, Bytes };
    Celda() = default;
    Celda(long long n) : tipo(Entero), entero(n) {}
    Celda(std::string_view t) : tipo(Texto), texto(t) {}
    Tipo tipo = Nulo;
    long long entero = 0;
    double real = 0;
    std::string_view texto;
};

// A value as a row of Consulta values carries it (the type the value is bound by).
Celda CeldaDe(const QVariant& v, TextosCorrida& textos) {
    Celda c;
    if (!v.isValid() || v.isNull()) return c;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return Celda(v.toLongLong());
        case QMetaType::Double:
            c.tipo = Celda::Real;
            c.real = v.toDouble();
            return c;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            c.tipo = Celda::Bytes;
            c.texto =
                textos.Guardar(std::string_view(b.constData(), static_cast<size_t>(b.size())));
            return c;
        }
        default:
            return Celda(textos.Guardar(v.toString()));
    }
}

QVariant VarianteDe(const Celda& c) {
    switch (c.tipo) {
        case Celda::Nulo:
            break;
        case Celda::Entero:
            return QVariant(static_cast<qlonglong>(c.entero));
        case Celda::Real:
            return QVariant(c.real);
        case Celda::Texto:
            return QVariant(
                QString::fromUtf8(c.texto.data(), static_cast<qsizetype>(c.texto.size())));
        case Celda::Bytes:
            return QVariant(QByteArray(c.texto.data(), static_cast<qsizetype>(c.texto.size())));
    }
    return QVariant();
}

void AtarCelda(SentenciaPreparada& s, int n, const Celda& c) {
    switch (c.tipo) {
        case Celda::Nulo:
            s.Nulo(n);
            break;
        case Celda::Entero:
            s.Entero(n, c.entero);
            break;
        case Celda::Real:
            s.Real(n, c.real);
            break;
        case Celda::Texto:
            s.Texto(n, c.texto);
            break;
        case Celda::Bytes:
            s.BytesCopia(n, QByteArray(c.texto.data(), static_cast<qsizetype>(c.texto.size())));
            break;
    }
}

// A column read as text as a Consulta row gives it, kept by the run.
std::string_view TextoLeido(const SentenciaPreparada& q, int i, TextosCorrida& textos) {
    std::string bufer;
    return textos.Guardar(q.LeerTextoComoConsulta(i, bufer));
}
// A column's integer as the Consulta value of the column converts to one; nothing for Null.
std::optional<long long> EnteroDeValor(const SentenciaPreparada& q, int i) {
    switch (sqlite3_column_type(q.st(), i)) {
        case SQLITE_NULL:
            return std::nullopt;
        case SQLITE_INTEGER:
            return q.LeerEntero(i);
        default:
            return q.LeerValor(i).toLongLong();
    }
}
// Amounts and numbers read as a Consulta row reads them as numbers, Null as `nulo`.
long long NumeroLeido(const SentenciaPreparada& q, int i, long long nulo = 0) {
    return q.EsNulo(i) ? nulo : q.LeerNumero(i);
}

// The operation of a voucher as its position in "CPT" (-1 for Null): of a current-account
// receipt 0 collection, 1 payment, any other transfer; of a cash voucher 0 collection, any
// other payment.
int OperacionCtaCte(std::optional<long long> toper) {
    if (!toper) return -1;
    return *toper == 0 ? 0 : *toper == 1 ? 1 : 2;
}
int OperacionContado(std::optional<long long> toper) {
    if (!toper) return -1;
    return *toper == 0 ? 0 : 1;
}
std::string_view LetraDe(int operacion) {
    static constexpr std::string_view kLetras[] = {"C", "P", "T"};
    return operacion < 0 ? std::string_view() : kLetras[operacion];
}

// The voucher types and the entry column's texts in UTF-8, made once a run.
struct TextosTesoreria {
    explicit TextosTesoreria(const TiposTesoreria& t)
        : tipos(t),
          ctacte{t.Cobro.toStdString(), t.PAGO.toStdString(), t.Trans.toStdString()},
          contado{t.CobroCo.toStdString(), t.PagoCo.toStdString()},
          claveCtaCte{ClaveTexto(t.Cobro).toStdString(), ClaveTexto(t.PAGO).toStdString(),
                      ClaveTexto(t.Trans).toStdString()} {}
    static size_t CtaCte(int operacion) {
        return operacion < 0 ? 2 : static_cast<size_t>(operacion);
    }
    static size_t Contado(int operacion) { return operacion == 0 ? 0 : 1; }
    const QString& TipoCtaCte(int operacion) const {
        return operacion == 0 ? tipos.Cobro : operacion == 1 ? tipos.PAGO : tipos.Trans;
    }
    const QString& TipoContado(int operacion) const {
        return operacion == 0 ? tipos.CobroCo : tipos.PagoCo;
    }
    const TiposTesoreria& tipos;
    std::string ctacte[3], contado[2];  // the types by operation
    std::string claveCtaCte[3];         // their keys (empty: the type matches nothing)
    const std::string asientoNulo = kErrAsientoNulo.toStdString();
    const std::string perdioAsiento = kErrPerdioAsiento.toStdString();
    const std::string sinImputaciones = kErrSinImputaciones.toStdString();
    const std::string asientoContableNulo = kErrAsientoContableNulo.toStdString();
    const std::string inexistente = kAsientoInexistente.toStdString();
};

// The entry column of a current-account receipt that names entry `asiento` (nothing: Null):
// the entry must exist (`hallado`), carry the operation's voucher type (its key `claveTipo`;
// empty: it matches nothing) and the receipt's counterparty account. An entry number is written
// into `numero`.
std::string_view HallazgoRecibo(std::optional<long long> asiento, bool hallado,
                                std::string_view tcompAsiento, std::string_view cuentaAsiento,
                                std::string_view claveTipo, std::string_view cuentaDest,
                                const TextosTesoreria& t, std::string& numero) {
    if (!asiento) return t.asientoNulo;
    std::string b1, b2, b3;
    if (!hallado || claveTipo.empty() || ClaveTexto(tcompAsiento, b1) != claveTipo ||
        ClaveTexto(cuentaAsiento, b2) != ClaveTexto(cuentaDest, b3))
        return t.perdioAsiento;
    numero = std::to_string(*asiento);
    return numero;
}
// The entry column of a cash line.
std::string_view HallazgoLinea(std::optional<long long> asiento, bool hallado,
                               const TextosTesoreria& t, std::string& numero) {
    if (!asiento) return t.asientoContableNulo;
    numero = std::to_string(*asiento);
    if (!hallado) numero += t.inexistente;
    return numero;
}

QString Progreso(const QString& tipo, long long numero) {
    return kProcesandoComprobante + tipo + u' ' + QString::number(numero);
}

// A current-account receipt as the listings show it.
struct Recibo {
    std::string_view cuentaDisp, fecha, cuentaDest;
    std::string_view asiento;  // the entry column (read only with the entries)
    long long numero = -1;     // Null: -1
    long long monto = 0;       // amount and withholdings
    int operacion = -1;
    bool extranjera = false;  // in the second currency
};

// The current-account receipts of the selection, in the listings' order; with `conAsiento`
// also the entry column of each.
std::vector<Recibo> LeerRecibos(BaseDatos& db, const SeleccionTesoreria& s, bool conAsiento,
                                const TextosTesoreria& t, TextosCorrida& textos) {
    Parametros v;
    const QString donde = Condicion(s, QStringLiteral("f.Fecha"), QStringLiteral("f.CuentaDisp"),
                                    QStringLiteral("f.TOper"), v);
    SentenciaPreparada q(
        db, QStringLiteral("SELECT f.CuentaDisp, f.Fecha, f.TOper, f.NumRec, f.ImpDisp, f.ImpRet1, "
                           "f.ImpRet2, f.CuentaDest, f.Moneda%1 FROM FonCabeza f%2%3 ORDER BY "
                           "f.CuentaDisp, f.Fecha, f.NumRec, f.rowid")
                .arg(conAsiento
                         ? QStringLiteral(", f.Asiento, a.Asiento IS NOT NULL, a.TComp, a.Cuenta")
                         : QString(),
                     conAsiento ? QStringLiteral(" LEFT JOIN AsiCabeza a ON a.Asiento = f.Asiento")
                                : QString(),
                     donde));
    q.AtarParametros(v);
    std::vector<Recibo> r;
    ConexionTomada tomada(db.Sql());
    while (q.Paso()) {
        Recibo f;
        f.cuentaDisp = TextoLeido(q, 0, textos);
        f.fecha = TextoLeido(q, 1, textos);
        f.operacion = OperacionCtaCte(EnteroDeValor(q, 2));
        f.numero = NumeroLeido(q, 3, -1);
        f.monto = NumeroLeido(q, 4) + NumeroLeido(q, 5) + NumeroLeido(q, 6);
        f.cuentaDest = TextoLeido(q, 7, textos);
        f.extranjera = !q.EsNulo(8) && q.LeerNumero(8) != 0;
        if (conAsiento) {
            std::string tcomp, cuenta, numero;
            const std::string_view h = HallazgoRecibo(
                EnteroDeValor(q, 9), q.LeerEntero(10) != 0, q.LeerTextoComoConsulta(11, tcomp),
                q.LeerTextoComoConsulta(12, cuenta),
                t.claveCtaCte[TextosTesoreria::CtaCte(f.operacion)], f.cuentaDest, t, numero);
            f.asiento = h.data() == numero.data() ? textos.Guardar(h) : h;
        }
        r.push_back(f);
    }
    return r;
}

// A cash voucher as the listings show it.
struct Contado {
    std::string_view fecha;
    std::pair<long long, long long> clave;  // operation and number as numbers, Null as -1
    int operacion = -1;
};

// The cash vouchers of the selection, in the listings' order.
std::vector<Contado> LeerContado(BaseDatos& db, const SeleccionTesoreria& s,
                                 TextosCorrida& textos) {
    Parametros v;
    const QString donde = Condicion(s, QStringLiteral("Fecha"), QStringLiteral("CuentaDisp"),
                                    QStringLiteral("TOper"), v);
    SentenciaPreparada q(db, QStringLiteral("SELECT Fecha, TOper, NumRec FROM FonContado%1 ORDER "
                                            "BY Fecha, NumRec, CuentaDisp, rowid")
                                 .arg(donde));
    q.AtarParametros(v);
    std::vector<Contado> r;
    ConexionTomada tomada(db.Sql());
    while (q.Paso())
        r.push_back({TextoLeido(q, 0, textos),
                     {NumeroLeido(q, 1, -1), NumeroLeido(q, 2, -1)},
                     OperacionContado(EnteroDeValor(q, 1))});
    return r;
}

// A line of a cash voucher as the listings show it.
struct LineaContado {
    std::string_view cuentaDisp, cuentaGto;
    std::string_view asiento;  // the entry column (read only with the entries)
    long long total = 0;
};

// The lines of the cash vouchers, read in one pass ordered by voucher key and then as stored.
// A voucher finds the lines whose operation and number are stored as the integers of its key,
// as the database finds them for those numbers bound.
class LineasContado {
  public:
    // The lines whose disposal account meets `donde` (a condition on m.CuentaDisp with its
    // values `v`, or empty), with `primera` only the first stored of each voucher; with
    // `conAsiento` also each line's entry column.
    LineasContado(BaseDatos& db, const TextosTesoreria* conAsiento, const QString& donde,
                  const Parametros& v, bool primera, TextosCorrida& textos) {
        SentenciaPreparada q(
            db,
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
                             : QStringLiteral(" ORDER BY m.TOper, m.NumRec, m.rowid")));
        q.AtarParametros(v);
        ConexionTomada tomada(db.Sql());
        while (q.Paso()) {
            claves_.emplace_back(q.LeerEntero(0), q.LeerEntero(1));
            LineaContado l{
                TextoLeido(q, 2, textos), TextoLeido(q, 3, textos), {}, NumeroLeido(q, 4)};
            if (conAsiento) {
                std::string numero;
                const std::string_view h =
                    HallazgoLinea(EnteroDeValor(q, 5), q.LeerEntero(6) != 0, *conAsiento, numero);
                l.asiento = h.data() == numero.data() ? textos.Guardar(h) : h;
            }
            lineas_.push_back(l);
        }
    }
    // The lines of the voucher of key `clave`, in stored order.
    std::span<const LineaContado> De(std::pair<long long, long long> clave) const {
        const auto [desde, hasta] = std::equal_range(claves_.begin(), claves_.end(), clave);
        return std::span<const LineaContado>(lineas_).subspan(
            static_cast<size_t>(desde - claves_.begin()), static_cast<size_t>(hasta - desde));
    }

  private:
    std::vector<std::pair<long long, long long>> claves_;
    std::vector<LineaContado> lineas_;
};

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
long long EnteroInicial(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r'))) ++i;
    const bool negativo = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    long long n = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        const int d = t[i] - '0';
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
    std::string_view texto;
};

// A value that is not of the column's kind (never so in the listings) is read as its Consulta
// value converts (a text kept by the run).
ValorOrden ValorParaOrden(const Celda& c, ClaveOrden clave, TextosCorrida& textos) {
    if (c.tipo == Celda::Nulo) return {};
    const auto texto = [&] {
        return c.tipo == Celda::Texto ? c.texto : textos.Guardar(VarianteDe(c).toString());
    };
    switch (clave) {
        case ClaveOrden::Texto:
        case ClaveOrden::SinCaso:
            return {2, 0, texto()};
        case ClaveOrden::Entero:
            return {1, c.tipo == Celda::Entero ? c.entero : VarianteDe(c).toLongLong(), {}};
        case ClaveOrden::EnteroInicial:
            return {1, EnteroInicial(texto()), {}};
    }
    return {};
}

int CompararValor(const ValorOrden& a, const ValorOrden& b, ClaveOrden clave) {
    if (a.clase != b.clase) return a.clase < b.clase ? -1 : 1;
    if (a.clase == 1) return a.numero == b.numero ? 0 : (a.numero < b.numero ? -1 : 1);
    if (a.clase == 2) return CompararComoLaBase(a.texto, b.texto, clave == ClaveOrden::SinCaso);
    return 0;
}

// Rows written into a work table this many to a statement while a slice has as many left.
constexpr size_t kFilasPorSentencia = 16;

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
        columnas_ = static_cast<size_t>(columnas.count(u',')) + 1;
        const auto sql = [&](size_t filas) {
            QStringList marcas;
            for (size_t i = 0; i < columnas_; ++i) marcas << QStringLiteral("?");
            const QString fila = u'(' + marcas.join(QStringLiteral(", ")) + u')';
            QStringList valores;
            for (size_t i = 0; i < filas; ++i) valores << fila;
            return QStringLiteral("INSERT INTO temporal.%1 VALUES %2")
                .arg(enMemoria_ ? QStringLiteral("Informe") : QStringLiteral("Informe2"),
                     valores.join(QStringLiteral(", ")));
        };
        uno_.emplace(db_, sql(1));
        if (enMemoria_) varios_.emplace(db_, sql(kFilasPorSentencia));
        return sondeo_(QString());
    }
    // The texts the run keeps while its rows wait to be written.
    TextosCorrida& Textos() { return textos_; }
    // A row of the work table, the values in column order (texts the run keeps), through one
    // prepared statement (or kept, in memory).
    void Agregar(std::initializer_list<Celda> valores) {
        if (enMemoria_) {
            celdas_.insert(celdas_.end(), valores.begin(), valores.end());
            return;
        }
        AtarFila(*uno_, 0, valores.begin());
        uno_->Ejecutar();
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
    template <typename Examinar>
    bool RecorrerRecibos(const std::vector<Recibo>& recibos, const TextosTesoreria& t,
                         const Examinar& examinar) {
        return Recorrer(
            recibos, [&](const Recibo& r) { return Progreso(t.TipoCtaCte(r.operacion), r.numero); },
            examinar);
    }
    template <typename Examinar>
    bool RecorrerContado(const std::vector<Contado>& contado, const TextosTesoreria& t,
                         const Examinar& examinar) {
        return Recorrer(
            contado,
            [&](const Contado& c) { return Progreso(t.TipoContado(c.operacion), c.clave.second); },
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
    ResultadoControl CerrarEnMemoria(const std::function<bool(const Celda* fila)>& quitar,
                                     const OrdenFilas& orden) {
        const size_t filas = celdas_.size() / columnas_;
        std::vector<size_t> indices;
        indices.reserve(filas);
        for (size_t i = 0; i < filas; ++i)
            if (!quitar || !quitar(Fila(i))) indices.push_back(i);
        // Each row's order values made once.
        const size_t k = orden.size();
        std::vector<ValorOrden> valores(indices.size() * k);
        for (size_t i = 0; i < indices.size(); ++i)
            for (size_t j = 0; j < k; ++j)
                valores[i * k + j] =
                    ValorParaOrden(Fila(indices[i])[static_cast<size_t>(orden[j].columna)],
                                   orden[j].clave, textos_);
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
                    ConexionTomada tomada(db_.Sql());
                    size_t i = desde;
                    for (; hasta - i >= kFilasPorSentencia; i += kFilasPorSentencia) {
                        for (size_t f = 0; f < kFilasPorSentencia; ++f)
                            AtarFila(*varios_, f * columnas_, Fila(indices[i + f]));
                        varios_->Ejecutar();
                    }
                    for (; i < hasta; ++i) {
                        AtarFila(*uno_, 0, Fila(indices[i]));
                        uno_->Ejecutar();
                    }
                }))
            return Cancelado();
        // A listing without rows still polls once, as the copy from Informe2 does.
        if (indices.empty() && !sondeo_(QString())) return Cancelado();
        return ResultadoControl::Listo;
    }

  private:
    const Celda* Fila(size_t i) const { return celdas_.data() + i * columnas_; }
    // A row's values bound from parameter `desde` + 1 on.
    void AtarFila(SentenciaPreparada& s, size_t desde, const Celda* fila) const {
        for (size_t c = 0; c < columnas_; ++c)
            AtarCelda(s, static_cast<int>(desde + c + 1), fila[c]);
    }

    BaseDatos& db_;
    const SondeoControl& sondeo_;
    const CacheAmpliada cache_;
    std::optional<TrabajoControl> trabajo_;
    std::optional<SentenciaPreparada> uno_, varios_;
    size_t columnas_ = 0;
    bool enMemoria_ = false;
    TextosCorrida textos_;
    std::vector<Celda> celdas_;  // the rows kept in memory, `columnas_` values each
};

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
    const TextosTesoreria t(tipos);
    TextosCorrida& textos = corrida.Textos();
    const std::vector<Recibo> recibos = LeerRecibos(db, s, true, t, textos);
    if (!corrida.RecorrerRecibos(recibos, t, [&](const Recibo& r) {
            corrida.Agregar({LetraDe(r.operacion), r.fecha,
                             std::string_view(t.ctacte[TextosTesoreria::CtaCte(r.operacion)]),
                             r.numero, r.cuentaDisp, r.cuentaDest, r.monto, r.asiento});
        }))
        return corrida.Cancelado();
    // The lines of the cash vouchers within the account range, with their entry column.
    Parametros vLineas;
    const QString dondeLineas =
        Condicion(s, QString(), QStringLiteral("m.CuentaDisp"), QString(), vLineas);
    const LineasContado lineas(db, &t, dondeLineas.mid(7), vLineas, false, textos);
    const std::vector<Contado> contado = LeerContado(db, s, textos);
    if (!corrida.RecorrerContado(contado, t, [&](const Contado& c) {
            const std::string_view letra = LetraDe(c.operacion);
            const std::string_view tipo = t.contado[TextosTesoreria::Contado(c.operacion)];
            const std::span<const LineaContado> suyas = lineas.De(c.clave);
            for (const LineaContado& l : suyas)
                corrida.Agregar({letra, c.fecha, tipo, c.clave.second, l.cuentaDisp, l.cuentaGto,
                                 l.total, l.asiento});
            if (suyas.empty())
                corrida.Agregar({letra, c.fecha, tipo, c.clave.second, std::string_view(),
                                 std::string_view(), 0LL, std::string_view(t.sinImputaciones)});
        }))
        return corrida.Cancelado();
    if (recibos.empty() && contado.empty()) return ResultadoControl::SinFilas;
    // "Problems only" leaves out the rows whose entry column is an entry number alone.
    const auto sinProblema = [](const Celda* fila) {
        const Celda& c = fila[7];
        std::string otro;
        const std::string_view asiento =
            c.tipo == Celda::Texto ? c.texto : (otro = VarianteDe(c).toString().toStdString());
        return !asiento.empty() && std::all_of(asiento.begin(), asiento.end(),
                                               [](char d) { return d >= '0' && d <= '9'; });
    };
    // Columns: 1 Fecha, 2 TComp, 3 NComp, 7 Asiento.
    const OrdenFilas porFecha{
        {1, ClaveOrden::Texto}, {2, ClaveOrden::SinCaso}, {3, ClaveOrden::Entero}};
    const OrdenFilas porComprobante{
        {2, ClaveOrden::SinCaso}, {3, ClaveOrden::Entero}, {1, ClaveOrden::Texto}};
    const OrdenFilas porAsiento{{7, ClaveOrden::EnteroInicial}};
    return corrida.CerrarEnMemoria(
        soloProblemas ? std::function<bool(const Celda*)>(sinProblema) : nullptr,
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
                a.numero = q.EsNulo(4) ? -1LL : q.Entero(4);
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
    TextosCorrida& textos = corrida.Textos();
    const std::string ok = kOK.toStdString(), perdido = kErrPerdioComprobante.toStdString();
    if (!corrida.Recorrer(
            asientos,
            [](const AsientoAutomatico& a) {
                return kProcesandoAsiento + QString::number(a.asiento);
            },
            [&](const AsientoAutomatico& a) {
                corrida.Agregar({a.asiento, LetraDe(a.toper), textos.Guardar(a.fecha),
                                 textos.Guardar(a.tcomp), CeldaDe(a.numero, textos), Celda(),
                                 textos.Guardar(a.cuenta), Celda(),
                                 std::string_view(a.hallado ? ok : perdido)});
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
    const TextosTesoreria t(tipos);
    TextosCorrida& textos = corrida.Textos();
    const std::vector<Recibo> recibos = LeerRecibos(db, s, false, t, textos);
    if (!corrida.RecorrerRecibos(recibos, t, [&](const Recibo& r) {
            corrida.Agregar({r.fecha, LetraDe(r.operacion),
                             std::string_view(t.ctacte[TextosTesoreria::CtaCte(r.operacion)]),
                             r.numero, r.cuentaDisp, r.cuentaDest,
                             std::string_view(r.extranjera ? "S" : "P"), r.monto});
        }))
        return corrida.Cancelado();
    // A cash voucher is listed once, with the accounts and the amount of its first line.
    const LineasContado lineas(db, nullptr, QString(), {}, true, textos);
    const std::vector<Contado> contado = LeerContado(db, s, textos);
    if (!corrida.RecorrerContado(contado, t, [&](const Contado& c) {
            const std::span<const LineaContado> suyas = lineas.De(c.clave);
            if (suyas.empty()) return;
            const LineaContado& l = suyas.front();
            corrida.Agregar({c.fecha, LetraDe(c.operacion),
                             std::string_view(t.contado[TextosTesoreria::Contado(c.operacion)]),
                             c.clave.second, l.cuentaDisp, l.cuentaGto, std::string_view(),
                             l.total});
        }))
        return corrida.Cancelado();
    if (recibos.empty() && contado.empty()) return ResultadoControl::SinFilas;
    // By date, operation and type (columns 0, 1, 2).
    return corrida.CerrarEnMemoria(
        nullptr, {{0, ClaveOrden::Texto}, {1, ClaveOrden::Texto}, {2, ClaveOrden::SinCaso}});
}
