#include "control_asientos.h"

#include <QHash>
#include <QSet>

#include <SQLiteCpp/Statement.h>

#include "asientos.h"
#include "basedatos.h"
#include "cuentas_iva.h"
#include "importe.h"
#include "rutinas.h"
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

// The headers of the range, read into memory in one statement.
std::vector<CabeceraControl> LeerCabeceras(BaseDatos& db, const RangoAsientos& r) {
    Parametros v;
    const QString donde = CondicionRango(r, v);
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Asiento, TComp, Cuenta FROM AsiCabeza%1 ORDER BY Asiento")
            .arg(donde),
        v);
    std::vector<CabeceraControl> cabeceras;
    while (q.Siguiente()) cabeceras.push_back({q.Entero(0), q.Texto(1), q.Texto(2)});
    return cabeceras;
}

// A statement of the scratch database prepared once for a run.
std::unique_ptr<SQLite::Statement> PrepararSentencia(BaseDatos& db, const QString& sql) {
    try {
        return std::make_unique<SQLite::Statement>(db.Sql(), sql.toStdString());
    } catch (const SQLite::Exception& e) {
        throw ErrorSqlite(e, db.Ruta());
    }
}

// The rows of the listing, one per listed entry in entry order, written into the work table
// `tabla` through one prepared statement that takes the header columns from the entry itself
// (texts Null as empty, as the headers are read) and the finding as given. Made once the work
// tables exist.
class FilasAsientos {
  public:
    FilasAsientos(BaseDatos& db, const QString& tabla)
        : db_(db),
          st_(PrepararSentencia(
              db_, QStringLiteral("INSERT INTO temporal.%1 SELECT ifnull(Fecha, ''), Asiento, "
                                  "ifnull(TComp, ''), ifnull(LComp, ''), BComp, NComp, "
                                  "ifnull(Detalle, ''), ?2 FROM AsiCabeza WHERE Asiento = ?1")
                       .arg(tabla))) {}
    void Agregar(long long asiento, const QString& estado) {
        try {
            st_->bind(1, static_cast<int64_t>(asiento));
            st_->bind(2, estado.toUtf8().constData());
            st_->exec();
            st_->reset();
        } catch (const SQLite::Exception& e) {
            st_->tryReset();
            throw ErrorSqlite(e, db_.Ruta());
        }
    }

  private:
    BaseDatos& db_;
    std::unique_ptr<SQLite::Statement> st_;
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

// The frame of the four entry checks, in committed slices: the tables are made and the headers
// read into memory; then each slice of headers reads what its check needs, examines its headers
// and writes one row per listed header, in its own work transaction; the poll runs between
// slices, with nothing open. `preparar` reads the set-up in the first step. Listed by entry,
// the rows go straight into Informe; in another order into Informe2, and Informe is made from
// it in that order.
ResultadoControl RecorrerAsientos(BaseDatos& db, const RangoAsientos& rango, bool soloProblemas,
                                  OrdenControl orden, const SondeoControl& sondeo,
                                  const QString& columnaEstado,
                                  const std::function<void()>& preparar,
                                  const ChequeoTramo& chequeo) {
    // The year read once; a cache larger than 4 MB showed no gain on the control benchmark,
    // only memory (16 MB: the same times, 22 MB more at the peak).
    const CacheAmpliada cache(db, 4 * 1024, {"main", "temporal"});
    if (!sondeo(QString())) return ResultadoControl::Cancelado;
    const QString ordenInforme = OrdenAsientos(orden);
    std::optional<TrabajoControl> trabajo;
    std::optional<FilasAsientos> filas;
    std::vector<CabeceraControl> cabeceras;
    {
        Transaccion t(db, TipoTransaccion::Trabajo);
        trabajo.emplace(db, ColumnasAsientos(columnaEstado));
        filas.emplace(
            db, ordenInforme.isEmpty() ? QStringLiteral("Informe") : QStringLiteral("Informe2"));
        if (preparar) preparar();
        t.Confirmar();
    }
    cabeceras = LeerCabeceras(db, rango);
    const auto cancelado = [&] {
        VaciarTablasTrabajo(db, {QStringLiteral("Informe"), QStringLiteral("Informe2")});
        return ResultadoControl::Cancelado;
    };
    size_t desde = 0;
    while (desde < cabeceras.size()) {
        if (!sondeo(kProcesandoAsiento + QString::number(cabeceras[desde].asiento)))
            return cancelado();
        // A slice never parts the headers of one entry number.
        size_t hasta = std::min(cabeceras.size(), desde + kTramoControl);
        while (hasta < cabeceras.size() && cabeceras[hasta].asiento == cabeceras[hasta - 1].asiento)
            ++hasta;
        Transaccion t(db, TipoTransaccion::Trabajo);
        {
            const EstadoAsiento estado =
                chequeo({cabeceras[desde].asiento, cabeceras[hasta - 1].asiento});
            for (size_t i = desde; i < hasta; ++i) {
                const std::optional<QString> e = estado(cabeceras[i]);
                // "Problems only" leaves out the findings that begin with "OK".
                if (e && !(soloProblemas && e->startsWith(kOK)))
                    filas->Agregar(cabeceras[i].asiento, *e);
            }
        }
        t.Confirmar();
        desde = hasta;
    }
    if (cabeceras.empty()) return ResultadoControl::SinFilas;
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
            // merged with the headers in entry order.
            struct Totales {
                std::optional<Consulta> q;
                bool hay = false;
            };
            auto t = std::make_shared<Totales>();
            Parametros v;
            const QString donde = CondicionRango(tramo, v);
            t->q.emplace(db.Preparar(QStringLiteral("SELECT Asiento, Sum(Debe), Sum(Haber) FROM "
                                                    "AsiReng%1 GROUP BY Asiento ORDER BY Asiento")
                                         .arg(donde),
                                     v));
            t->hay = t->q->Siguiente();
            return [t](const CabeceraControl& c) -> std::optional<QString> {
                Consulta& totales = *t->q;
                while (t->hay && totales.Entero(0) < c.asiento) t->hay = totales.Siguiente();
                if (!t->hay || totales.Entero(0) != c.asiento) return EstadoBalanceo(false, {}, {});
                return EstadoBalanceo(true, totales.Valor(1), totales.Valor(2));
            };
        });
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
