/*
 * Fills the work tables from which the journal report prints. ArmarDiario joins the lines of
 * AsiReng with their entry header and account, filters them by the request and writes them in
 * printing order, in one transaction confirmed only at the end. The bound kinds first number the
 * selected entries in DiarioAsientos and print that number instead of the entry's own. The
 * summarised kinds go through Informe2 and are then added up into Informe, whose columns therefore
 * differ by kind. The functions before it build the SQL pieces.
 */
#include "diario.h"

#include <QStringList>

#include "basedatos.h"

namespace {

const QString kColumnasInforme = QStringLiteral(
    "Asiento INTEGER, Fecha TEXT, Detalle TEXT, Cuenta TEXT, Nombre TEXT, CuenDesc TEXT, "
    "Debe INTEGER, Haber INTEGER");
const QString kColumnasInforme2 = QStringLiteral(
    "Asiento INTEGER, Fecha TEXT, Detalle TEXT, Cuenta TEXT, Nombre TEXT, Debe INTEGER, "
    "Haber INTEGER");
const QString kColumnasAgrupado = QStringLiteral(
    "Asiento INTEGER, Fecha TEXT, Detalle TEXT, Cuenta TEXT, Nombre TEXT, VDebe INTEGER, "
    "VHaber INTEGER");
// One row per entry: the key makes a second insert of the same entry fail, so the opening entry,
// inserted apart, must be left out of the general insert.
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
    // Stores the value and returns its numbered placeholder: the first call gives ?1, the second
    // ?2. The text holding it must run with the same object's valores.
    QString Valor(const QVariant& v) {
        valores.push_back(v);
        return QStringLiteral("?%1").arg(valores.size());
    }
    QString Donde() const { return textos.join(QStringLiteral(" AND ")); }
};

// An invalid date leaves that end open. Any date bound drops lines whose Fecha is null, since the
// comparison is then not true; a lower bound also drops an empty one.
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
    // The numbers are positions in the list of OrdenesDiario, with 0 in the default. Haber sorts
    // before Debe so that debit lines come first: a line with Haber 0 precedes one with Haber 100
    // of the same entry and date.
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
QString OrdenDentroDelAsiento(TipoDiario tipo, int orden) {
    if (tipo == TipoDiario::ResumenCopiativo) return QStringLiteral("r.Fecha, r.Cuenta, r.rowid");
    // Position 4 exists only in the Copiativo list. Position 3 has no case here because it acts
    // earlier, on the numbering of the entries in ArmarDiario.
    switch (orden) {
        case 1:
            return QStringLiteral("r.Fecha, r.Cuenta, r.rowid");
        case 4:
            return QStringLiteral("r.Fecha, r.Haber, r.Debe, r.rowid");
        default:
            return QStringLiteral("r.Fecha, r.rowid");
    }
}

// The columns of one printed line of the entry `numero`. The summarised journals print the
// summary account (Reflejo; "0" when the account has none, empty when it is not in the chart)
// and its name, or the line's remark with the check box.
QString ColumnasLinea(const QString& numero, const PedidoDiario& p) {
    const QString detalle = QStringLiteral("substr(coalesce(c.Detalle, ''), 1, 30)");
    const QString comun = QStringLiteral("%1, %2, %3, ").arg(numero, kFechaTexto, detalle);
    const QString importes = QStringLiteral("coalesce(r.Debe, 0), coalesce(r.Haber, 0)");
    if (EsResumen(p.tipo)) {
        const QString cuenta = QStringLiteral(
            "CASE WHEN pc.Numero IS NULL THEN '' WHEN trim(coalesce(pc.Reflejo, '')) = '' THEN "
            "'0' ELSE pc.Reflejo END");
        const QString nombre =
            p.descAdicional ? QStringLiteral("coalesce(r.CuenDesc, '')")
                            : QStringLiteral(
                                  "coalesce((SELECT coalesce(s.Nombre, '') FROM PlanCuentasResumen "
                                  "s WHERE s.Numero = %1), '%2')")
                                  .arg(cuenta, kCuentaResumenInexistente);
        return comun + cuenta + QStringLiteral(", ") + nombre + QStringLiteral(", ") + importes;
    }
    return comun + QStringLiteral("r.Cuenta, substr(coalesce(pc.Nombre, ''), 1, 40), ") +
           (p.descAdicional ? QStringLiteral("substr(coalesce(r.CuenDesc, ''), 1, 30)")
                            : QStringLiteral("''")) +
           QStringLiteral(", ") + importes;
}

// Left joins keep a line whose entry has no header or whose account is not in the chart; inner
// joins would drop its amounts from the book. The leading blank separates this text from the FROM
// clause it is appended to.
const QString kUniones = QStringLiteral(
    " LEFT JOIN AsiCabeza c ON c.Asiento = r.Asiento LEFT JOIN PlanCuentas pc ON pc.Numero = "
    "r.Cuenta");

// Writes the selected lines into Informe (or Informe2) in the book's order: `desde` is the FROM
// clause with its joins to the lines r, `orden` the ORDER BY text.
long long EscribirLineas(BaseDatos& db, const PedidoDiario& p, const QString& numero,
                         const QString& desde, const Condiciones& c, const QString& orden) {
    const QString destino =
        EsResumen(p.tipo) ? QStringLiteral(
                                "temporal.Informe2 (Asiento, Fecha, Detalle, Cuenta, Nombre, Debe, "
                                "Haber)")
                          : QStringLiteral(
                                "temporal.Informe (Asiento, Fecha, Detalle, Cuenta, Nombre, "
                                "CuenDesc, Debe, Haber)");
    // Inserting in sorted order gives ascending rowids, which the grouping step later relies on to
    // keep the book's order. The result is the count of lines written.
    return db.Ejecutar(
        QStringLiteral("INSERT INTO %1 SELECT %2 FROM %3%4 WHERE %5 ORDER BY %6")
            .arg(destino, ColumnasLinea(numero, p), desde, kUniones, c.Donde(), orden),
        c.valores);
}

}  // namespace

QStringList OrdenesDiario(TipoDiario tipo) {
    QStringList o{QStringLiteral("Por Fecha y Asiento"),
                  QStringLiteral("Por Fecha, Asiento y Cuenta"), QStringLiteral("Sólo por Fecha"),
                  QStringLiteral("Sólo por Asiento")};
    if (tipo == TipoDiario::Copiativo) o << QStringLiteral("Por Fecha, Debe, Haber");
    return o;
}

// With `legal` and remarks the name is DiarioLe_CuenDesc.Rpt, without either DiarioA4.Rpt. The
// summarised kinds never take the suffix, as their Informe has no CuenDesc column.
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
    // No row, a null and a blank text all give -1, which as asientoApertura excludes no positively
    // numbered entry and selects none as the opening one.
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty()) return -1;
    return v.toLongLong();
}

// Returns the number of rows in Informe (groups, for the summarised kinds), or nullopt when
// `sondeo` answers false at one of the checks between steps. An empty `sondeo` never stops the
// run.
std::optional<long long> ArmarDiario(BaseDatos& db, const PedidoDiario& p,
                                     const std::function<bool()>& sondeo) {
    auto seguir = [&] { return !sondeo || sondeo(); };
    // The whole year's lines are sorted once: a larger page cache keeps the sort in memory.
    const QVariant cache = db.Valor(QStringLiteral("PRAGMA cache_size"));
    // A negative cache_size counts KiB in SQLite: 262144 KiB are 256 MiB.
    db.Ejecutar(QStringLiteral("PRAGMA cache_size = -262144"));
    // Puts the earlier cache size back on each way out, early returns and exceptions included. The
    // destructor swallows errors because one thrown during unwinding would end the program.
    struct Restaurar {
        BaseDatos& db;
        QVariant cache;
        ~Restaurar() {
            try {
                db.Ejecutar(QStringLiteral("PRAGMA cache_size = %1").arg(cache.toLongLong()));
            } catch (...) {
            }
        }
    } restaurar{db, cache};
    Transaccion t(db, TipoTransaccion::Trabajo);
    if (EsResumen(p.tipo)) {
        CrearTablaTrabajo(db, QStringLiteral("Informe2"), kColumnasInforme2);
        // An Informe of an earlier run may have other columns; it is created again after Informe2
        // is filled.
        db.Ejecutar(QStringLiteral("DROP TABLE IF EXISTS temporal.Informe"));
    } else {
        CrearTablaTrabajo(db, QStringLiteral("Informe"), kColumnasInforme);
    }
    if (!seguir()) return std::nullopt;

    long long lineas = 0;
    if (!EsCopiativo(p.tipo)) {
        Condiciones c;
        c.textos << kConEntrada << kConCuenta;
        CondicionFechas(c, p);
        CondicionAsientos(c, p);
        const QString orden = p.tipo == TipoDiario::Resumen
                                  ? QStringLiteral("r.Fecha, r.Asiento, r.Cuenta, r.rowid")
                                  : OrdenGeneral(p.orden);
        lineas = EscribirLineas(db, p, QStringLiteral("r.Asiento"), QStringLiteral("AsiReng r"), c,
                                orden);
    } else {
        // The entries of the selection, numbered in the order of their first lines.
        CrearTablaTrabajo(db, QStringLiteral("DiarioAsientos"), kColumnasAsientos);
        const bool apertura = p.tipo == TipoDiario::Copiativo;
        Condiciones e;
        e.textos << kConEntrada;
        CondicionFechas(e, p);
        CondicionAsientos(e, p);
        if (apertura) e.textos << QStringLiteral("r.Asiento <> ") + e.Valor(p.asientoApertura);
        // Position 3 numbers by entry number alone; otherwise the entry's earliest date decides
        // and its number breaks ties.
        const QString clave = p.tipo == TipoDiario::Copiativo && p.orden == 3
                                  ? QStringLiteral("Asiento")
                                  : QStringLiteral("Primera, Asiento");
        // The bound journal's opening entry carries the first number, the others follow it;
        // the summarised bound journal starts its first entry at the first number.
        const long long base = apertura ? p.renumerar : p.renumerar - 1;
        // With renumerar 10, Copiativo uses base 10: the opening entry takes 10 and the others 11,
        // 12 and so on. ResumenCopiativo uses base 9, so its first entry is 10.
        db.Ejecutar(QStringLiteral("INSERT INTO temporal.DiarioAsientos (Asiento, Primera, Numero) "
                                   "SELECT Asiento, Primera, %1 + row_number() OVER (ORDER BY %2) "
                                   "FROM (SELECT r.Asiento AS Asiento, min(coalesce(r.Fecha, '')) "
                                   "AS Primera FROM AsiReng r WHERE %3 GROUP BY r.Asiento)")
                        .arg(base)
                        .arg(clave, e.Donde()),
                    e.valores);
        // The opening entry obeys the date range but not the entry range, so it stays in when the
        // request starts at a later entry.
        if (apertura) {
            Condiciones a;
            a.textos << QStringLiteral("r.Asiento = ") + a.Valor(p.asientoApertura);
            CondicionFechas(a, p);
            db.Ejecutar(QStringLiteral("INSERT INTO temporal.DiarioAsientos (Asiento, Primera, "
                                       "Numero) SELECT r.Asiento, min(coalesce(r.Fecha, '')), %1 "
                                       "FROM AsiReng r WHERE %2 GROUP BY r.Asiento")
                            .arg(p.renumerar)
                            .arg(a.Donde()),
                        a.valores);
        }
        if (!seguir()) return std::nullopt;
        // The dates are tested again because the join brings in all lines of an entry, also those
        // outside the range when its lines have different dates.
        Condiciones c;
        c.textos << kConCuenta;
        CondicionFechas(c, p);
        lineas = EscribirLineas(
            db, p, QStringLiteral("e.Numero"),
            QStringLiteral("temporal.DiarioAsientos e JOIN AsiReng r ON r.Asiento = e.Asiento"), c,
            QStringLiteral("e.Numero, ") + OrdenDentroDelAsiento(p.tipo, p.orden));
    }
    if (!seguir()) return std::nullopt;

    long long filas = lineas;
    if (EsResumen(p.tipo) && lineas > 0) {
        CrearTablaTrabajo(db, QStringLiteral("Informe"), kColumnasAgrupado);
        // The window takes the lowest rowid of an entry and date over its groups, so blocks keep
        // the book's order while accounts are sorted inside each. If accounts 5 and 3 of one entry
        // stand in rows 1 and 2, both groups sort by 1 and account 3 comes out first.
        filas = db.Ejecutar(QStringLiteral(
            "INSERT INTO temporal.Informe (Asiento, Fecha, Detalle, Cuenta, Nombre, VDebe, VHaber) "
            "SELECT Asiento, Fecha, Detalle, Cuenta, Nombre, SUM(Debe), SUM(Haber) FROM "
            "temporal.Informe2 GROUP BY Asiento, Fecha, Detalle, Cuenta, Nombre ORDER BY "
            "MIN(MIN(rowid)) OVER (PARTITION BY Asiento, Fecha), Cuenta, Nombre"));
        if (!seguir()) return std::nullopt;
    } else if (EsResumen(p.tipo)) {
        CrearTablaTrabajo(db, QStringLiteral("Informe"), kColumnasAgrupado);
    }
    t.Confirmar();
    return filas;
}
