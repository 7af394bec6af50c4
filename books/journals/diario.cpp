#include "diario.h"

#include <SQLiteCpp/Statement.h>
#include <QStringList>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "basedatos.h"

namespace {

const QString kColumnasInforme = QStringLiteral(
    "Asiento INTEGER, Fecha TEXT, Detalle TEXT, Cuenta TEXT, Nombre TEXT, CuenDesc TEXT, "
    "Debe INTEGER, Haber INTEGER");
// The printed lines in book order: the line's rowid in AsiReng and its entry's number.
const QString kColumnasRenglones =
    QStringLiteral("Orden INTEGER PRIMARY KEY, Renglon INTEGER, Numero INTEGER");
const QString kColumnasAgrupado = QStringLiteral(
    "Asiento INTEGER, Fecha TEXT, Detalle TEXT, Cuenta TEXT, Nombre TEXT, VDebe INTEGER, "
    "VHaber INTEGER");
const QString kColumnasAsientos =
    QStringLiteral("Asiento INTEGER PRIMARY KEY, Primera TEXT, Numero INTEGER");

// The line's date as the book prints it.
const QString kFechaTexto = QStringLiteral(
    "CASE WHEN coalesce(r.Fecha, '') = '' THEN '' ELSE substr(r.Fecha, 9, 2) || '/' || "
    "substr(r.Fecha, 6, 2) || '/' || substr(r.Fecha, 1, 4) END");

bool EsResumen(TipoDiario t) {
    return t == TipoDiario::Resumen || t == TipoDiario::ResumenCopiativo;
}
bool EsCopiativo(TipoDiario t) {
    return t == TipoDiario::Copiativo || t == TipoDiario::ResumenCopiativo;
}

// Conditions on the lines r, with their values.
struct Condiciones {
    QStringList textos;
    Parametros valores;
    QString Valor(const QVariant& v) {
        valores.push_back(v);
        return QStringLiteral("?%1").arg(valores.size());
    }
    QString Donde() const { return textos.join(QStringLiteral(" AND ")); }
};

void CondicionFechas(Condiciones& c, const PedidoDiario& p) {
    if (p.desde.isValid()) c.textos << QStringLiteral("r.Fecha >= ") + c.Valor(FechaSql(p.desde));
    if (p.hasta.isValid()) c.textos << QStringLiteral("r.Fecha <= ") + c.Valor(FechaSql(p.hasta));
}

void CondicionAsientos(Condiciones& c, const PedidoDiario& p) {
    if (p.asientoD) c.textos << QStringLiteral("r.Asiento >= ") + c.Valor(*p.asientoD);
    if (p.asientoH) c.textos << QStringLiteral("r.Asiento <= ") + c.Valor(*p.asientoH);
}

const QString kConEntrada = QStringLiteral("coalesce(r.Asiento, 0) <> 0");
const QString kConCuenta = QStringLiteral("trim(coalesce(r.Cuenta, '')) <> ''");

// The general journal's order of the lines (the lines' own order breaks ties).
QString OrdenGeneral(int orden) {
    switch (orden) {
        case 1:
            return QStringLiteral("r.Fecha, r.Asiento, r.Cuenta, r.Haber, r.Debe, r.rowid");
        case 2:
            return QStringLiteral("r.Fecha, r.Haber, r.Debe, r.rowid");
        case 3:
            return QStringLiteral("r.Asiento, r.Haber, r.Debe, r.rowid");
        default:
            return QStringLiteral("r.Fecha, r.Asiento, r.Haber, r.Debe, r.rowid");
    }
}

// The bound journal's order of the lines within one entry.
QString OrdenDentroDelAsiento(int orden) {
    switch (orden) {
        case 1:
            return QStringLiteral("r.Fecha, r.Cuenta, r.rowid");
        case 4:
            return QStringLiteral("r.Fecha, r.Haber, r.Debe, r.rowid");
        default:
            return QStringLiteral("r.Fecha, r.rowid");
    }
}

// The summary-chart account of the line r's account (Reflejo; "0" when the account has none,
// empty when it is not in the chart), compared as written.
const QString kCuentaResumen = QStringLiteral(
    "(CASE WHEN pc.Numero IS NULL THEN '' WHEN trim(coalesce(pc.Reflejo, '')) = '' THEN '0' ELSE "
    "pc.Reflejo END) COLLATE BINARY");

// Writes the selected lines into Informe in the book's order: `desde` is the FROM clause with
// its joins to the lines r, `numero` the printed entry number, `orden` the ORDER BY text. The
// order is settled first over the lines' keys alone (a narrow sort), then the printed columns
// are read in that order.
long long EscribirLineas(BaseDatos& db, const PedidoDiario& p, const QString& numero,
                         const QString& desde, const Condiciones& c, const QString& orden) {
    CrearTablaTrabajo(db, QStringLiteral("DiarioRenglones"), kColumnasRenglones);
    db.Ejecutar(QStringLiteral("INSERT INTO temporal.DiarioRenglones (Renglon, Numero) SELECT "
                               "r.rowid, %1 FROM %2 WHERE %3 ORDER BY %4")
                    .arg(numero, desde, c.Donde(), orden),
                c.valores);
    // The chart's printed names, keyed like PlanCuentas: one lookup a line in place of two.
    db.Ejecutar(QStringLiteral("DROP TABLE IF EXISTS temporal.DiarioNombres"));
    db.Ejecutar(
        QStringLiteral("CREATE TABLE temporal.DiarioNombres (Numero TEXT COLLATE NOCASE "
                       "PRIMARY KEY, Nombre TEXT) WITHOUT ROWID"));
    db.Ejecutar(
        QStringLiteral("INSERT INTO temporal.DiarioNombres SELECT Numero, "
                       "substr(coalesce(Nombre, ''), 1, 40) FROM PlanCuentas"));
    const QString cuenDesc = p.descAdicional
                                 ? QStringLiteral("substr(coalesce(r.CuenDesc, ''), 1, 30)")
                                 : QStringLiteral("''");
    return db.Ejecutar(
        QStringLiteral(
            "INSERT INTO temporal.Informe (Asiento, Fecha, Detalle, Cuenta, Nombre, CuenDesc, "
            "Debe, Haber) SELECT o.Numero, %1, substr(coalesce(c.Detalle, ''), 1, 30), r.Cuenta, "
            "coalesce(n.Nombre, ''), %2, coalesce(r.Debe, 0), coalesce(r.Haber, 0) FROM "
            "temporal.DiarioRenglones o CROSS JOIN AsiReng r ON r.rowid = o.Renglon LEFT JOIN "
            "AsiCabeza c ON c.Asiento = r.Asiento LEFT JOIN temporal.DiarioNombres n ON "
            "n.Numero = trim(r.Cuenta) ORDER BY o.Orden")
            .arg(kFechaTexto, cuenDesc));
}

// The summarised journal's groups, one row per entry, date, summary account and name, in the
// order of the entries read.
const QString kColumnasGrupos = QStringLiteral(
    "Asiento INTEGER, Entrada INTEGER, Fecha TEXT, Cuenta TEXT, Nombre TEXT, VDebe INTEGER, "
    "VHaber INTEGER, Primera TEXT");

// A text column's bytes (valid until the next step).
std::string_view Bytes(SQLite::Statement& q, int i) {
    const SQLite::Column c = q.getColumn(i);
    return {static_cast<const char*>(c.getBlob()), static_cast<size_t>(c.getBytes())};
}

// Binds the conditions' values in order.
void Enlazar(SQLite::Statement& q, const Parametros& valores) {
    for (size_t i = 0; i < valores.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const QVariant& v = valores[i];
        if (v.isNull())
            q.bind(n);
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            q.bind(n, static_cast<int64_t>(v.toLongLong()));
        else
            q.bind(n, v.toString().toStdString());
    }
}

// Values worked out by one SQL expression of a stored text, once per distinct text: the
// year's lines repeat a few hundred dates and a few thousand accounts. `sql` reads its
// values from ?1, the stored text (Null for a Null).
class Memo {
  public:
    Memo(BaseDatos& db, const char* sql) : q_(db.Sql(), sql) {}
    const std::vector<std::string>& Valores(SQLite::Statement& origen, int i) {
        const SQLite::Column c = origen.getColumn(i);
        const bool nulo = c.isNull();
        const std::string_view t = Bytes(origen, i);
        if (!hay_ || nulo != nulo_ || t != ultimo_) {
            hay_ = true;
            nulo_ = nulo;
            ultimo_.assign(t);
            auto& v = (nulo ? nulos_ : textos_)[nulo ? std::string() : ultimo_];
            if (v.empty()) {
                if (nulo)
                    q_.bind(1);
                else
                    q_.bindNoCopy(1, ultimo_);
                if (!q_.executeStep()) throw SQLite::Exception("sin fila");
                for (int k = 0; k < q_.getColumnCount(); ++k) v.emplace_back(Bytes(q_, k));
                q_.reset();
            }
            valores_ = &v;
        }
        return *valores_;
    }

  private:
    SQLite::Statement q_;
    std::unordered_map<std::string, std::vector<std::string>> textos_, nulos_;
    bool hay_ = false, nulo_ = false;
    std::string ultimo_;
    const std::vector<std::string>* valores_ = nullptr;
};

// Reads the selected lines entry by entry (along the entries' index, no sort) and writes one
// row of DiarioGrupos per entry, printed date, summary account and name, with the first line
// of its entry and date (`Primera`): a line's group is found among its own entry's few
// groups, in place of sorting the year's lines by every key. The printed date and the summary
// account are the book's own SQL expressions, worked out once per stored date and account;
// texts are grouped and compared by their bytes, as SQLite's BINARY collation does. Printed
// numbers are one per entry.
void EscribirGrupos(BaseDatos& db, const PedidoDiario& p, const QString& numero,
                    const QString& desde, const Condiciones& c) {
    CrearTablaTrabajo(db, QStringLiteral("DiarioGrupos"), kColumnasGrupos);
    Memo fechas(db, QStringLiteral("SELECT %1, coalesce('1' || r.Fecha, '0') FROM (SELECT ?1 AS "
                                   "Fecha) r")
                        .arg(kFechaTexto)
                        .toStdString()
                        .c_str());
    Memo cuentas(db, QStringLiteral("SELECT %1 FROM (SELECT ?1 AS Cuenta) r LEFT JOIN PlanCuentas "
                                    "pc ON pc.Numero = trim(r.Cuenta)")
                         .arg(kCuentaResumen)
                         .toStdString()
                         .c_str());
    SQLite::Statement lee(
        db.Sql(),
        QStringLiteral("SELECT %1, r.Asiento, r.Fecha, r.Cuenta, %2, coalesce(r.Debe, 0), "
                       "coalesce(r.Haber, 0) FROM %3 WHERE %4 ORDER BY r.Asiento")
            .arg(
                numero,
                p.descAdicional ? QStringLiteral("coalesce(r.CuenDesc, '')") : QStringLiteral("''"),
                desde, c.Donde())
            .toStdString());
    Enlazar(lee, c.valores);
    SQLite::Statement escribe(db.Sql(),
                              "INSERT INTO temporal.DiarioGrupos (Asiento, Entrada, Fecha, Cuenta, "
                              "Nombre, VDebe, VHaber, Primera) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    struct Grupo {
        std::string fecha, cuenta, nombre, primera;
        long long debe = 0, haber = 0;
    };
    std::vector<Grupo> grupos;  // the current entry's
    long long asiento = 0, entrada = 0;
    auto volcar = [&] {
        for (const Grupo& g : grupos) {
            // The entry's first line on the group's date.
            const std::string* primera = &g.primera;
            for (const Grupo& o : grupos)
                if (o.fecha == g.fecha && o.primera < *primera) primera = &o.primera;
            escribe.bind(1, static_cast<int64_t>(asiento));
            escribe.bind(2, static_cast<int64_t>(entrada));
            escribe.bindNoCopy(3, g.fecha);
            escribe.bindNoCopy(4, g.cuenta);
            escribe.bindNoCopy(5, g.nombre);
            escribe.bind(6, static_cast<int64_t>(g.debe));
            escribe.bind(7, static_cast<int64_t>(g.haber));
            escribe.bindNoCopy(8, *primera);
            escribe.exec();
            escribe.reset();
        }
        grupos.clear();
    };
    bool primera = true;
    while (lee.executeStep()) {
        const long long a = lee.getColumn(0).getInt64();
        const long long e = lee.getColumn(1).getInt64();
        if (primera || a != asiento || e != entrada) {
            volcar();
            asiento = a;
            entrada = e;
            primera = false;
        }
        const std::vector<std::string>& f = fechas.Valores(lee, 2);
        const std::string& cuenta = cuentas.Valores(lee, 3).front();
        const std::string_view nombre = Bytes(lee, 4);
        auto g = std::find_if(grupos.begin(), grupos.end(), [&](const Grupo& x) {
            return x.fecha == f[0] && x.cuenta == cuenta && x.nombre == nombre;
        });
        if (g == grupos.end()) {
            grupos.push_back({f[0], cuenta, std::string(nombre), f[1]});
            g = std::prev(grupos.end());
        } else if (f[1] < g->primera) {
            g->primera = f[1];
        }
        g->debe += lee.getColumn(5).getInt64();
        g->haber += lee.getColumn(6).getInt64();
    }
    volcar();
}

// Writes the summarised journal into Informe from the lines: one row per entry, date, summary
// account and name (the line's remark with the check box), with its debits and credits. The
// entries follow their first lines in the order of dates and entries (`numeroPrimero`: of
// printed numbers and dates), their rows by summary account.
long long EscribirResumen(BaseDatos& db, const PedidoDiario& p, const QString& numero,
                          const QString& desde, const Condiciones& c, bool numeroPrimero) {
    EscribirGrupos(db, p, numero, desde, c);
    const QString orden = numeroPrimero ? QStringLiteral("g.Asiento, g.Primera")
                                        : QStringLiteral("g.Primera, g.Asiento");
    const QString nombre = p.descAdicional
                               ? QStringLiteral("g.Nombre")
                               : QStringLiteral(
                                     "coalesce((SELECT coalesce(s.Nombre, '') FROM "
                                     "PlanCuentasResumen s WHERE s.Numero = g.Cuenta COLLATE "
                                     "NOCASE), '%1')")
                                     .arg(kCuentaResumenInexistente);
    return db.Ejecutar(
        QStringLiteral(
            "INSERT INTO temporal.Informe (Asiento, Fecha, Detalle, Cuenta, Nombre, VDebe, VHaber) "
            "SELECT g.Asiento, g.Fecha, substr(coalesce(c.Detalle, ''), 1, 30), g.Cuenta, %1, "
            "g.VDebe, g.VHaber FROM temporal.DiarioGrupos g LEFT JOIN AsiCabeza c ON c.Asiento = "
            "g.Entrada ORDER BY %2, g.Cuenta, g.Nombre")
            .arg(nombre, orden));
}

}  // namespace

QStringList OrdenesDiario(TipoDiario tipo) {
    QStringList o{QStringLiteral("Por Fecha y Asiento"),
                  QStringLiteral("Por Fecha, Asiento y Cuenta"), QStringLiteral("Sólo por Fecha"),
                  QStringLiteral("Sólo por Asiento")};
    if (tipo == TipoDiario::Copiativo) o << QStringLiteral("Por Fecha, Debe, Haber");
    return o;
}

QString PlantillaDiario(TipoDiario tipo, bool legal, bool descAdicional) {
    const bool desc = descAdicional && !EsResumen(tipo);
    return QStringLiteral("Diario%1%2.Rpt")
        .arg(legal ? QStringLiteral("Le") : QStringLiteral("A4"),
             desc ? QStringLiteral("_CuenDesc") : QString());
}

QString TituloDiario(TipoDiario tipo) {
    switch (tipo) {
        case TipoDiario::General:
            return kTituloDiario;
        case TipoDiario::Resumen:
            return kTituloDiarioResumen;
        default:
            return kTituloDiarioCopiativo;
    }
}

QString TituloLibroDiario(TipoDiario tipo) {
    switch (tipo) {
        case TipoDiario::General:
            return QStringLiteral("LIBRO DIARIO");
        case TipoDiario::Resumen:
            return QStringLiteral("LIBRO DIARIO RESUMEN");
        case TipoDiario::Copiativo:
            return QStringLiteral("LIBRO DIARIO COPIATIVO");
        case TipoDiario::ResumenCopiativo:
            return QStringLiteral("LIBRO COPIATIVO RESUMEN");
    }
    return {};
}

long long LeerAsientoApertura(BaseDatos& db) {
    const QVariant v =
        db.Valor(QStringLiteral("SELECT ASIAPER FROM Parametros ORDER BY rowid LIMIT 1"));
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty()) return -1;
    return v.toLongLong();
}

std::optional<long long> ArmarDiario(BaseDatos& db, const PedidoDiario& p,
                                     const std::function<bool()>& sondeo) {
    // Each step is one statement in its own committed work transaction; the poll runs between
    // steps, with nothing open. A cancelled run empties what it wrote.
    const QStringList tablas{QStringLiteral("Informe"), QStringLiteral("DiarioAsientos"),
                             QStringLiteral("DiarioRenglones"), QStringLiteral("DiarioNombres"),
                             QStringLiteral("DiarioGrupos")};
    auto seguir = [&] {
        if (!sondeo || sondeo()) return true;
        VaciarTablasTrabajo(db, tablas);
        return false;
    };
    auto paso = [&](const std::function<void()>& f) {
        Transaccion t(db, TipoTransaccion::Trabajo);
        f();
        t.Confirmar();
    };
    // The whole year's lines are sorted and written once: somewhat larger page caches keep the
    // sort's runs and the work tables' pages in memory. Measured on a year of a million lines,
    // 16 MB does as well as 64 or 256 MB, which only raise the memory of the run.
    const CacheAmpliada cache(db, 16 * 1024, {"main", "temporal"});
    paso([&] {
        CrearTablaTrabajo(db, QStringLiteral("Informe"),
                          EsResumen(p.tipo) ? kColumnasAgrupado : kColumnasInforme);
    });
    if (!seguir()) return std::nullopt;

    long long filas = 0;
    if (!EsCopiativo(p.tipo)) {
        Condiciones c;
        c.textos << kConEntrada << kConCuenta;
        CondicionFechas(c, p);
        CondicionAsientos(c, p);
        paso([&] {
            if (p.tipo == TipoDiario::Resumen)
                filas = EscribirResumen(db, p, QStringLiteral("r.Asiento"),
                                        QStringLiteral("AsiReng r"), c, false);
            else
                filas = EscribirLineas(db, p, QStringLiteral("r.Asiento"),
                                       QStringLiteral("AsiReng r"), c, OrdenGeneral(p.orden));
        });
    } else {
        // The entries of the selection, numbered in the order of their first lines.
        const bool apertura = p.tipo == TipoDiario::Copiativo;
        paso([&] {
            CrearTablaTrabajo(db, QStringLiteral("DiarioAsientos"), kColumnasAsientos);
            Condiciones e;
            e.textos << kConEntrada;
            CondicionFechas(e, p);
            CondicionAsientos(e, p);
            if (apertura) e.textos << QStringLiteral("r.Asiento <> ") + e.Valor(p.asientoApertura);
            const QString clave = p.tipo == TipoDiario::Copiativo && p.orden == 3
                                      ? QStringLiteral("Asiento")
                                      : QStringLiteral("Primera, Asiento");
            // The bound journal's opening entry carries the first number, the others follow
            // it; the summarised bound journal starts its first entry at the first number.
            const long long base = apertura ? p.renumerar : p.renumerar - 1;
            db.Ejecutar(
                QStringLiteral("INSERT INTO temporal.DiarioAsientos (Asiento, Primera, Numero) "
                               "SELECT Asiento, Primera, %1 + row_number() OVER (ORDER BY %2) "
                               "FROM (SELECT r.Asiento AS Asiento, min(coalesce(r.Fecha, '')) "
                               "AS Primera FROM AsiReng r WHERE %3 GROUP BY r.Asiento)")
                    .arg(base)
                    .arg(clave, e.Donde()),
                e.valores);
            if (apertura) {
                Condiciones a;
                a.textos << QStringLiteral("r.Asiento = ") + a.Valor(p.asientoApertura);
                CondicionFechas(a, p);
                db.Ejecutar(QStringLiteral("INSERT INTO temporal.DiarioAsientos (Asiento, "
                                           "Primera, Numero) SELECT r.Asiento, "
                                           "min(coalesce(r.Fecha, '')), %1 FROM AsiReng r WHERE "
                                           "%2 GROUP BY r.Asiento")
                                .arg(p.renumerar)
                                .arg(a.Donde()),
                            a.valores);
            }
        });
        if (!seguir()) return std::nullopt;
        Condiciones c;
        c.textos << kConCuenta;
        CondicionFechas(c, p);
        paso([&] {
            if (p.tipo == TipoDiario::ResumenCopiativo) {
                // Read along the lines' entry index, each line finding its entry's number.
                filas = EscribirResumen(
                    db, p, QStringLiteral("e.Numero"),
                    QStringLiteral(
                        "temporal.DiarioAsientos e JOIN AsiReng r ON r.Asiento = e.Asiento"),
                    c, true);
            } else {
                // The entries in number order, each one's lines through the entry index: only
                // the lines within one entry are sorted.
                db.Ejecutar(
                    QStringLiteral("CREATE INDEX IF NOT EXISTS temporal.DiarioAsientos_Numero ON "
                                   "DiarioAsientos (Numero)"));
                filas = EscribirLineas(
                    db, p, QStringLiteral("e.Numero"),
                    QStringLiteral("temporal.DiarioAsientos e CROSS JOIN "
                                   "AsiReng r ON r.Asiento = e.Asiento"),
                    c, QStringLiteral("e.Numero, ") + OrdenDentroDelAsiento(p.orden));
            }
        });
    }
    if (!seguir()) return std::nullopt;
    return filas;
}
