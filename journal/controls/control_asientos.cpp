#include "control_asientos.h"

#include <QHash>
#include <QSet>
#include <limits>

#include "asientos.h"
#include "basedatos.h"
#include "cuentas_iva.h"
#include "importe.h"
#include "rutinas.h"
#include "sentencia.h"
#include "tipocomp.h"

namespace {

bool EsNuloOVacio(const QVariant& v) {
    return v.isNull() || v.toString().isEmpty();
}

// Informe2 of the four entry checks; the last column is the finding.
QString ColumnasAsientos(const QString& estado) {
    return QStringLiteral(
               "Fecha TEXT, Asiento INTEGER, TComp TEXT COLLATE NOCASE, LComp TEXT COLLATE NOCASE, "
               "BComp INTEGER, NComp INTEGER, Detalle TEXT, %1 TEXT")
        .arg(estado);
}

QString OrdenAsientos(OrdenControl orden) {
    switch (orden) {
        case OrdenControl::Fecha:
            return QStringLiteral("Fecha, Asiento");
        case OrdenControl::Comprobante:
            return QStringLiteral("TComp, LComp, BComp, NComp, Fecha");
        case OrdenControl::Asiento:
            break;
    }
    return QString();  // written in entry order
}

// The range condition on a table's Asiento column and its bound values.
QString CondicionRango(const RangoAsientos& r, Parametros& valores) {
    QStringList c;
    if (r.desde) {
        c << QStringLiteral("Asiento >= ?");
        valores.push_back(*r.desde);
    }
    if (r.hasta) {
        c << QStringLiteral("Asiento <= ?");
        valores.push_back(*r.hasta);
    }
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
}

// What the checks read of the entry headers of the range, in entry number order.
struct CabeceraControl {
    long long asiento = 0;
    QString tcomp, cuenta;
};

// The range's bounds bound in order on a statement of CondicionRango.
void AtarRango(SentenciaPreparada& q, const Parametros& valores) {
    for (size_t i = 0; i < valores.size(); ++i)
        q.Entero(static_cast<int>(i) + 1, valores[i].toLongLong());
}

// A text column as Consulta::Texto reads it.
QString TextoComoConsulta(const SentenciaPreparada& q, int i) {
    std::string bufer;
    const std::string_view t = q.LeerTextoComoConsulta(i, bufer);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The headers of the range in entry order, read a slice at a time by a seek on the table's key
// (an entry number has one header), each slice's statement finished before the slice is
// handed over. Only the slice in course is held: the year's headers are never all in memory,
// and the pages a slice reads are those its rows are then written from.
class LectorCabeceras {
  public:
    // `tipoYCuenta`: whether the check reads the headers' type and account.
    LectorCabeceras(BaseDatos& db, const RangoAsientos& r, bool tipoYCuenta)
        : db_(db),
          q_(db, tipoYCuenta ? QStringLiteral("SELECT Asiento, TComp, Cuenta FROM AsiCabeza WHERE "
                                              "Asiento >= ?1 AND Asiento <= ?2 ORDER BY Asiento "
                                              "LIMIT ?3")
                             : QStringLiteral("SELECT Asiento FROM AsiCabeza WHERE Asiento >= ?1 "
                                              "AND Asiento <= ?2 ORDER BY Asiento LIMIT ?3")),
          tipoYCuenta_(tipoYCuenta),
          desde_(r.desde.value_or(std::numeric_limits<long long>::min())),
          hasta_(r.hasta.value_or(std::numeric_limits<long long>::max())) {
        tramo_.reserve(kTramoControl);
    }
    // The next slice of at most kTramoControl headers; empty at the end.
    const std::vector<CabeceraControl>& Siguiente() {
        tramo_.clear();
        if (fin_ || desde_ > hasta_) return tramo_;
        q_.Entero(1, desde_);
        q_.Entero(2, hasta_);
        q_.Entero(3, static_cast<long long>(kTramoControl));
        {
            const ConexionTomada tomada(db_.Sql());
            while (q_.Paso())
                tramo_.push_back({q_.LeerEntero(0),
                                  tipoYCuenta_ ? TextoComoConsulta(q_, 1) : QString(),
                                  tipoYCuenta_ ? TextoComoConsulta(q_, 2) : QString()});
            q_.Reiniciar();
        }
        if (tramo_.size() < kTramoControl ||
            tramo_.back().asiento == std::numeric_limits<long long>::max())
            fin_ = true;
        else
            desde_ = tramo_.back().asiento + 1;
        return tramo_;
    }

  private:
    BaseDatos& db_;
    SentenciaPreparada q_;
    bool tipoYCuenta_;
    long long desde_, hasta_;
    bool fin_ = false;
    std::vector<CabeceraControl> tramo_;
};

// The rows of the listing, one per listed entry in entry order, written into the work table
// `tabla` through one prepared statement that takes the header columns from the entry itself
// (texts Null as empty, as the headers are read) and the finding as given. Made once the work
// tables exist.
class FilasAsientos {
  public:
    FilasAsientos(BaseDatos& db, const QString& tabla)
        : st_(db, QStringLiteral("INSERT INTO temporal.%1 SELECT ifnull(Fecha, ''), Asiento, "
                                 "ifnull(TComp, ''), ifnull(LComp, ''), BComp, NComp, "
                                 "ifnull(Detalle, ''), ?2 FROM AsiCabeza WHERE Asiento = ?1")
                      .arg(tabla)) {}
    void Agregar(long long asiento, const QString& estado) {
        // Most findings repeat the one before ("OK"): its text is made and bound once.
        if (estado != ultimo_) {
            ultimo_ = estado;
            utf8_ = estado.toUtf8();
            utf8_.truncate(qstrlen(utf8_.constData()));  // bound as a C text, as ever
        }
        st_.Entero(1, asiento);
        st_.Texto(2, std::string_view(utf8_.constData(), static_cast<size_t>(utf8_.size())));
        st_.Ejecutar();
    }

  private:
    SentenciaPreparada st_;
    QString ultimo_;
    QByteArray utf8_;
};

// The lines of the range, read alongside the headers (both in entry order).
class LectorRenglones {
  public:
    // `columnaCuenta`: the account column, or '' when the check does not read it.
    LectorRenglones(BaseDatos& db, const RangoAsientos& r, const QString& columnaCodigo,
                    const QString& columnaCuenta = QStringLiteral("Cuenta"))
        : q_(Consultar(db, r, columnaCodigo, columnaCuenta)) {
        hay_ = q_.Siguiente();
    }
    // The rows of entry `asiento`; those of lower entries are passed over.
    std::vector<RenglonControl> De(long long asiento) {
        std::vector<RenglonControl> r;
        while (hay_ && q_.Entero(0) < asiento) hay_ = q_.Siguiente();
        while (hay_ && q_.Entero(0) == asiento) {
            r.push_back({q_.Valor(1), q_.Texto(2)});
            hay_ = q_.Siguiente();
        }
        return r;
    }

  private:
    static Consulta Consultar(BaseDatos& db, const RangoAsientos& r, const QString& columna,
                              const QString& cuenta) {
        Parametros v;
        const QString donde = CondicionRango(r, v);
        // The lines as stored, in entry order along the entry index: the checks ask whether
        // some line carries a code, so repeated lines change nothing and no sort is needed.
        return db.Preparar(QStringLiteral("SELECT Asiento, %1, %2 FROM AsiReng%3 ORDER BY Asiento")
                               .arg(columna, cuenta, donde),
                           v);
    }
    Consulta q_;
    bool hay_ = false;
};

// The finding of one header (nothing: the entry is not listed).
using EstadoAsiento = std::function<std::optional<QString>(const CabeceraControl&)>;
// The check of one slice of headers, made at the slice's start (what it reads of the lines is
// read then) and dropped at its end.
using ChequeoTramo = std::function<EstadoAsiento(const RangoAsientos& tramo)>;

// The frame of the four entry checks, in committed slices: the tables are made; then each slice
// of headers is read, reads what its check needs, examines its headers and writes one row per
// listed header, in its own work transaction; the poll runs between slices, with nothing open.
// `preparar` reads the set-up in the first step. Listed by entry, the rows go straight into
// Informe; in another order into Informe2, and Informe is made from it in that order.
// `tipoYCuenta`: whether the check reads the headers' type and account.
ResultadoControl RecorrerAsientos(BaseDatos& db, const RangoAsientos& rango, bool soloProblemas,
                                  OrdenControl orden, const SondeoControl& sondeo,
                                  const QString& columnaEstado,
                                  const std::function<void()>& preparar,
                                  const ChequeoTramo& chequeo, bool tipoYCuenta = true) {
    // The year read once; a cache larger than 4 MB showed no gain on the control benchmark,
    // only memory (16 MB: the same times, 22 MB more at the peak).
    const CacheAmpliada cache(db, 4 * 1024, {"main", "temporal"});
    if (!sondeo(QString())) return ResultadoControl::Cancelado;
    const QString ordenInforme = OrdenAsientos(orden);
    std::optional<TrabajoControl> trabajo;
    std::optional<FilasAsientos> filas;
    {
        Transaccion t(db, TipoTransaccion::Trabajo);
        trabajo.emplace(db, ColumnasAsientos(columnaEstado));
        filas.emplace(
            db, ordenInforme.isEmpty() ? QStringLiteral("Informe") : QStringLiteral("Informe2"));
        if (preparar) preparar();
        t.Confirmar();
    }
    const auto cancelado = [&] {
        VaciarTablasTrabajo(db, {QStringLiteral("Informe"), QStringLiteral("Informe2")});
        return ResultadoControl::Cancelado;
    };
    LectorCabeceras lector(db, rango, tipoYCuenta);
    bool alguna = false;
    for (;;) {
        const std::vector<CabeceraControl>& cabeceras = lector.Siguiente();
        if (cabeceras.empty()) break;
        alguna = true;
        if (!sondeo(kProcesandoAsiento + QString::number(cabeceras.front().asiento)))
            return cancelado();
        Transaccion t(db, TipoTransaccion::Trabajo);
        {
            const EstadoAsiento estado =
                chequeo({cabeceras.front().asiento, cabeceras.back().asiento});
            for (const CabeceraControl& c : cabeceras) {
                const std::optional<QString> e = estado(c);
                // "Problems only" leaves out the findings that begin with "OK".
                if (e && !(soloProblemas && e->startsWith(kOK))) filas->Agregar(c.asiento, *e);
            }
        }
        t.Confirmar();
    }
    if (!alguna) return ResultadoControl::SinFilas;
    if (!sondeo(QString())) return cancelado();
    if (!ordenInforme.isEmpty()) {
        Transaccion t(db, TipoTransaccion::Trabajo);
        trabajo->Cerrar(QString(), ordenInforme);
        t.Confirmar();
    }
    return ResultadoControl::Listo;
}

}  // namespace

// ---- Voucher types

TablaTipos TablaTipos::Leer(BaseDatos& db) {
    TablaTipos t;
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Codigo, Subdiario, AfectaIB, CtaCte FROM TipoComp ORDER BY rowid"));
    while (q.Siguiente()) t.Agregar({q.Texto(0), q.Valor(1), q.Valor(2), q.Texto(3)});
    return t;
}

void TablaTipos::Agregar(const TipoControl& t) {
    tipos_.push_back(t);
    buscados_.clear();
    // The first type of a key is the one found.
    const QString clave = ClaveTexto(t.codigo);
    if (!indice_.contains(clave)) indice_.insert(clave, static_cast<int>(tipos_.size()) - 1);
}

const TipoControl* TablaTipos::Buscar(const QString& codigo) const {
    auto b = buscados_.constFind(codigo);
    if (b == buscados_.constEnd()) {
        const auto it = indice_.constFind(ClaveTexto(codigo));
        b = buscados_.insert(codigo, it == indice_.constEnd() ? -1 : *it);
    }
    return *b < 0 ? nullptr : &tipos_[static_cast<size_t>(*b)];
}

// ---- Checks

namespace {
// A book's VAT accounts as the keys under which the database finds them equal (blank ones
// dropped); nothing when the book has no set-up row. Made once a run.
using ClavesIva = std::optional<QSet<QString>>;

ClavesIva ClavesCuentasIva(const std::optional<QStringList>& cuentas) {
    if (!cuentas) return std::nullopt;
    QSet<QString> claves;
    for (const QString& c : *cuentas) {
        const QString t = c.trimmed();
        if (!t.isEmpty()) claves.insert(ClaveTexto(t));
    }
    return claves;
}

// A VAT code of one letter, upper case; 0 for any other code.
char16_t LetraIva(const QVariant& codigo) {
    if (codigo.isNull()) return 0;
    const QString c = codigo.toString();
    return c.size() == 1 ? c.front().toUpper().unicode() : 0;
}

int ControlarIva(const std::vector<RenglonControl>& renglones, const ClavesIva& cuentasIva) {
    bool base = false, gravado = false;
    for (const RenglonControl& r : renglones) {
        const char16_t c = LetraIva(r.codigo);
        if (c == u'G' || c == u'N' || c == u'E' || c == u'Z') base = true;
        if (c == u'G' || c == u'Y') gravado = true;
    }
    if (!base) return 1;
    if (!gravado || !cuentasIva) return 0;
    for (const RenglonControl& r : renglones)
        if (cuentasIva->contains(ClaveTexto(r.cuenta))) return 0;
    return 2;
}
}  // namespace

int ControlarIvaAsiento(const std::vector<RenglonControl>& renglones,
                        const std::optional<QStringList>& cuentasIva) {
    return ControlarIva(renglones, ClavesCuentasIva(cuentasIva));
}

bool ControlarIBAsiento(const std::vector<RenglonControl>& renglones) {
    for (const RenglonControl& r : renglones) {
        const QString s = r.codigo.toString().trimmed();
        if (s == u"+" || s == u"-") return true;
    }
    return false;
}

namespace {
// The findings every entry check starts with: the type not found, or found under an empty code.
std::optional<QString> EstadoTipo(const TipoControl* tipo, const QString& tcomp) {
    if (!tipo) return kErrTipoNoDefinido + tcomp;
    if (tcomp.trimmed().isEmpty()) return kErrTipoIlegible;
    return std::nullopt;
}
}  // namespace

namespace {
QString EstadoIvaClaves(const TipoControl* tipo, const QString& tcomp,
                        const std::vector<RenglonControl>& renglones, const ClavesIva& ventas,
                        const ClavesIva& compras) {
    if (auto e = EstadoTipo(tipo, tcomp)) return *e;
    if (EsNuloOVacio(tipo->subdiario)) return kErrSinSubdiario1 + tcomp + kErrSinSubdiario2;
    const QString libro = tipo->subdiario.toString().trimmed().toUpper();
    if (libro.isEmpty()) return kOK;
    if (libro != u"C" && libro != u"V") return {};
    switch (ControlarIva(renglones, libro == u"V" ? ventas : compras)) {
        case 1:
            return kErrFaltaBase;
        case 2:
            return kErrFaltaCuentaIva;
        default:
            return kOK;
    }
}
}  // namespace

QString EstadoIva(const TipoControl* tipo, const QString& tcomp,
                  const std::vector<RenglonControl>& renglones,
                  const std::optional<QStringList>& ventas,
                  const std::optional<QStringList>& compras) {
    return EstadoIvaClaves(tipo, tcomp, renglones, ClavesCuentasIva(ventas),
                           ClavesCuentasIva(compras));
}

QString EstadoIngresosBrutos(const TipoControl* tipo, const QString& tcomp,
                             const std::vector<RenglonControl>& renglones) {
    if (auto e = EstadoTipo(tipo, tcomp)) return *e;
    if (EsNuloOVacio(tipo->afectaIB)) return kErrSinSubdiario1 + tcomp + kErrSinAfectaIB2;
    if (!AfectaIngresosBrutos(tipo->afectaIB.toString())) return kOK;
    return ControlarIBAsiento(renglones) ? kOK : kErrFaltaSignoIB;
}

QString EstadoBalanceo(bool hayRenglones, const QVariant& debe, const QVariant& haber) {
    if (!hayRenglones) return kErrSinCuerpo;
    if (debe.isNull() || haber.isNull()) return kErrSinSaldo;
    const Importe diferencia = Importe::DesdeDiezmilesimos(debe.toLongLong() - haber.toLongLong());
    return CeroADosDecimales(diferencia) ? kOK : kErrNoBalancea;
}

std::optional<QString> EstadoCuentas(const TipoControl* tipo, const QString& tcomp,
                                     const QString& cuenta) {
    if (!tipo || tcomp.trimmed().isEmpty()) return std::nullopt;
    if (tipo->ctaCte.trimmed().isEmpty()) return std::nullopt;
    return cuenta.trimmed().isEmpty() ? kErrCuentaVacia : kOK;
}

// ---- Runs

ResultadoControl GenerarControlIva(BaseDatos& db, const RangoAsientos& rango, bool soloProblemas,
                                   OrdenControl orden, const SondeoControl& sondeo) {
    std::optional<TablaTipos> tipos;
    ClavesIva ventas, compras;
    return RecorrerAsientos(
        db, rango, soloProblemas, orden, sondeo, QStringLiteral("Estado"),
        [&] {
            tipos = TablaTipos::Leer(db);
            // The set-up of both books read once.
            ventas = ClavesCuentasIva(LeerCuentasIvaLibro(db, QStringLiteral("V")));
            compras = ClavesCuentasIva(LeerCuentasIvaLibro(db, QStringLiteral("C")));
        },
        [&](const RangoAsientos& tramo) -> EstadoAsiento {
            auto renglones = std::make_shared<LectorRenglones>(db, tramo, QStringLiteral("IVA"));
            return [&, renglones](const CabeceraControl& c) -> std::optional<QString> {
                return EstadoIvaClaves(tipos->Buscar(c.tcomp), c.tcomp, renglones->De(c.asiento),
                                       ventas, compras);
            };
        });
}

ResultadoControl GenerarControlIngresosBrutos(BaseDatos& db, const RangoAsientos& rango,
                                              bool soloProblemas, OrdenControl orden,
                                              const SondeoControl& sondeo) {
    std::optional<TablaTipos> tipos;
    return RecorrerAsientos(
        db, rango, soloProblemas, orden, sondeo, QStringLiteral("Estado"),
        [&] { tipos = TablaTipos::Leer(db); },
        [&](const RangoAsientos& tramo) -> EstadoAsiento {
            auto renglones = std::make_shared<LectorRenglones>(db, tramo, QStringLiteral("IB"),
                                                               QStringLiteral("''"));
            return [&, renglones](const CabeceraControl& c) -> std::optional<QString> {
                return EstadoIngresosBrutos(tipos->Buscar(c.tcomp), c.tcomp,
                                            renglones->De(c.asiento));
            };
        });
}

ResultadoControl GenerarControlBalanceo(BaseDatos& db, const RangoAsientos& rango,
                                        bool soloProblemas, OrdenControl orden,
                                        const SondeoControl& sondeo) {
    return RecorrerAsientos(
        db, rango, soloProblemas, orden, sondeo, QStringLiteral("Balancea"), {},
        [&](const RangoAsientos& tramo) -> EstadoAsiento {
            // One grouped pass over the slice's lines (read from the index of their totals),
            // merged with the headers in entry order, stepped on the statement itself.
            struct Totales {
                Totales(BaseDatos& db, const QString& sql) : q(db, sql) {}
                SentenciaPreparada q;
                bool hay = false;
            };
            Parametros v;
            const QString donde = CondicionRango(tramo, v);
            auto t = std::make_shared<Totales>(
                db, QStringLiteral("SELECT Asiento, Sum(Debe), Sum(Haber) FROM AsiReng%1 GROUP BY "
                                   "Asiento ORDER BY Asiento")
                        .arg(donde));
            AtarRango(t->q, v);
            t->hay = t->q.Paso();
            return [t](const CabeceraControl& c) -> std::optional<QString> {
                SentenciaPreparada& totales = t->q;
                while (t->hay && totales.LeerNumero(0) < c.asiento) t->hay = totales.Paso();
                if (!t->hay || totales.LeerNumero(0) != c.asiento)
                    return EstadoBalanceo(false, {}, {});
                return EstadoBalanceo(true, totales.LeerValor(1), totales.LeerValor(2));
            };
        },
        false);
}

ResultadoControl GenerarControlCuentas(BaseDatos& db, const RangoAsientos& rango,
                                       bool soloProblemas, OrdenControl orden,
                                       const SondeoControl& sondeo) {
    std::optional<TablaTipos> tipos;
    return RecorrerAsientos(
        db, rango, soloProblemas, orden, sondeo, QStringLiteral("Estado"),
        [&] { tipos = TablaTipos::Leer(db); },
        [&](const RangoAsientos&) -> EstadoAsiento {
            return [&](const CabeceraControl& c) {
                return EstadoCuentas(tipos->Buscar(c.tcomp), c.tcomp, c.cuenta);
            };
        });
}

// ---- Work table

TrabajoControl::TrabajoControl(BaseDatos& db, const QString& columnas)
    : db_(db), columnas_(columnas) {
    // Both tables made now: dropping a table while a reading statement is open is refused.
    CrearTablaTrabajo(db_, QStringLiteral("Informe"), columnas_);
    CrearTablaTrabajo(db_, QStringLiteral("Informe2"), columnas_);
    const int n = static_cast<int>(columnas_.count(u',')) + 1;
    QStringList marcas;
    for (int i = 0; i < n; ++i) marcas << QStringLiteral("?");
    insertar_ = QStringLiteral("INSERT INTO temporal.Informe2 VALUES (%1)")
                    .arg(marcas.join(QStringLiteral(", ")));
}

void TrabajoControl::Agregar(const std::vector<QVariant>& valores) {
    db_.Ejecutar(insertar_, valores);
    ++filas_;
}

void TrabajoControl::Cerrar(const QString& condicionBorrar, const QString& orden) {
    if (!condicionBorrar.isEmpty())
        db_.Ejecutar(QStringLiteral("DELETE FROM temporal.Informe2 WHERE %1").arg(condicionBorrar));
    db_.Ejecutar(QStringLiteral("INSERT INTO temporal.Informe SELECT * FROM temporal.Informe2 "
                                "ORDER BY %1rowid")
                     .arg(orden.isEmpty() ? QString() : orden + QStringLiteral(", ")));
}
