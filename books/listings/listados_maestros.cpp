/*
 * Reads the master tables into TablaListado values and writes such a value into the work table
 * Informe. Each reader sets the column definitions, the names of the columns it fills and the
 * rows, whose values must follow the order of those names. It also adds one progress entry per
 * row, blank where there is nothing to announce, and sets fuenteVacia when its source counts as
 * empty. EscribirListado then creates the table and inserts the rows in slices, announcing
 * progress and polling for cancellation as it goes.
 */
#include "listados_maestros.h"

#include "arbol_listado.h"
#include "formato.h"
#include "monedas.h"
#include "plancuentas.h"
#include "reporte_informe.h"

namespace {

const QString kSinNombreMoneda = QStringLiteral("SIN NOMBRE");
const QString kProcesandoCuenta = QStringLiteral("Procesando Cuenta ");
const QString kProcesandoComprobante = QStringLiteral("Procesando Comprobante ");
// Rows written in one committed slice.
constexpr size_t kTramoListado = 256;

// A text column: empty for Null.
QVariant Texto(const Consulta& q, int i) {
    return q.Texto(i);
}

// Outer blanks and case do not matter, so "v " equals "V"; an empty text matches none of the
// letters used here.
bool Igual(const QString& valor, const char* letra) {
    return valor.trimmed().compare(QLatin1String(letra), Qt::CaseInsensitive) == 0;
}

// An account of the chart listing with the columns its row carries besides the tree's.
struct CuentaLeida {
    CuentaArbol arbol;
    // Read back by position: imputable, number as stored, Unidad, Unidad2, Reflejo.
    Parametros extra;
};

}  // namespace

FinListado EscribirListado(BaseDatos& db, const TablaListado& t,
                           const std::function<bool()>& sondeo,
                           const std::function<void(const QString&)>& progreso) {
    {
        // The block closes this transaction before the slices begin, as they are committed
        // separately.
        Transaccion tr(db, TipoTransaccion::Trabajo);
        CrearTablaTrabajo(db, QStringLiteral("Informe"), t.columnas);
        tr.Confirmar();
    }
    QStringList marcas;
    // One placeholder per name: Cuenta and Nombre give "(Cuenta, Nombre) VALUES (?,?)". A column
    // declared in t.columnas but not named stays Null.
    for (qsizetype i = 0; i < t.nombres.size(); ++i) marcas << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO temporal.Informe (%1) VALUES (%2)")
                            .arg(t.nombres.join(QStringLiteral(", ")), marcas.join(u','));
    const bool escrito = EscribirEnTramos(
        db, t.filas.size(), kTramoListado,
        [&](size_t desde) {
            // `desde` is the first row of a slice, so with slices of 256 only the keys of rows 0,
            // 256, 512 and so on are announced. A progress list shorter than that yields a blank
            // key, which is not reported.
            const QString clave = desde < static_cast<size_t>(t.progreso.size())
                                      ? t.progreso[static_cast<qsizetype>(desde)]
                                      : QString();
            if (progreso && !clave.isEmpty()) progreso(clave);
            // Without a poll function the writing cannot be cancelled.
            return !sondeo || sondeo();
        },
        [&](size_t desde, size_t hasta) {
            // Each row must hold exactly as many values as there are names, in the same order.
            for (size_t i = desde; i < hasta; ++i) db.Ejecutar(sql, t.filas[i]);
        });
    if (!escrito) {
        // Slices committed before the cancellation cannot be rolled back, so the table is emptied
        // instead of leaving a partial listing.
        VaciarTablasTrabajo(db, {QStringLiteral("Informe")});
        return FinListado::Cancelado;
    }
    return FinListado::Listo;
}

TablaListado LeerListadoCentrosDeResultados(BaseDatos& db) {
    TablaListado t;
    t.columnas = QStringLiteral("Cuenta TEXT, Nombre TEXT, Sumariza TEXT");
    t.nombres = {QStringLiteral("Cuenta"), QStringLiteral("Nombre"), QStringLiteral("Sumariza")};
    Consulta q =
        db.Preparar(QStringLiteral("SELECT Numero, Nombre, Sumariza FROM CenCos ORDER BY Numero"));
    while (q.Siguiente()) {
        t.filas.push_back({Texto(q, 0), Texto(q, 1), Texto(q, 2)});
        t.progreso << kProcesandoCuenta + q.Texto(0);
    }
    t.fuenteVacia = t.filas.empty();
    return t;
}

TablaListado LeerListadoCuentasFinancieras(BaseDatos& db) {
    TablaListado t;
    t.columnas = QStringLiteral("Cuenta TEXT, Nombre TEXT");
    t.nombres = {QStringLiteral("Cuenta"), QStringLiteral("Nombre")};
    // Numero breaks ties, so accounts with equal names keep a fixed order.
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Numero, Nombre FROM CuentasFin ORDER BY Nombre COLLATE ES, Numero"));
    while (q.Siguiente()) {
        t.filas.push_back({Texto(q, 0), Texto(q, 1)});
        t.progreso << kProcesandoCuenta + q.Texto(0);
    }
    t.fuenteVacia = t.filas.empty();
    return t;
}

TablaListado LeerPlanDeCuentasReflejo(BaseDatos& db) {
    TablaListado t;
    t.columnas = QStringLiteral("Linea TEXT, Cuenta TEXT, Sumariza TEXT, Col INTEGER");
    t.nombres = {QStringLiteral("Linea"), QStringLiteral("Cuenta"), QStringLiteral("Sumariza"),
                 QStringLiteral("Col")};
    std::vector<CuentaArbol> cuentas;
    QStringList numeros;
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT Numero, Nombre, Sumariza, IMPUTABLE FROM PlanCuentasResumen ORDER BY Numero"));
    while (q.Siguiente()) {
        // The tree works with the trimmed number while `numeros` keeps it as stored. Both lists
        // grow together, so the index in a tree row is valid for either.
        cuentas.push_back({q.Texto(0).trimmed(), q.Texto(1), q.Texto(2), EsCuentaResumen(q, 3)});
        numeros << q.Texto(0);
    }
    t.fuenteVacia = cuentas.empty();
    // Uses the default options: no separator before the first account and no polling, so the build
    // cannot be cancelled.
    for (const RenglonArbol& r : ArmarRenglonesArbol(cuentas)) {
        // The empty row prints as an empty line.
        if (r.separador) {
            t.filas.push_back({QString(), QString(), QString(), QVariant()});
            t.progreso << QString();
            continue;
        }
        t.filas.push_back({r.linea, numeros[r.cuenta], r.sumariza, r.col});
        t.progreso << QString();
    }
    return t;
}

TablaListado LeerPlanDeCuentasIntegrado(BaseDatos& db) {
    TablaListado t;
    t.columnas = QStringLiteral(
        "Cuenta TEXT, Nombre TEXT, Reflejo TEXT, CenCos TEXT, CenCosNom TEXT, CuentaFin TEXT, "
        "CuentaFinNom TEXT");
    t.nombres = {QStringLiteral("Cuenta"),      QStringLiteral("Nombre"),
                 QStringLiteral("Reflejo"),     QStringLiteral("CenCos"),
                 QStringLiteral("CenCosNom"),   QStringLiteral("CuentaFin"),
                 QStringLiteral("CuentaFinNom")};
    // The left joins keep an account whose CenCos or CuentaFin is blank or matches no row; only
    // the joined name is then missing. Inner joins would drop the account from the listing.
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT p.Numero, p.Nombre, p.Reflejo, p.CenCos, c.Nombre, p.CuentaFin, f.Nombre "
        "FROM PlanCuentas p "
        "LEFT JOIN CenCos c ON c.Numero = trim(p.CenCos) "
        "LEFT JOIN CuentasFin f ON f.Numero = trim(p.CuentaFin) "
        "ORDER BY p.Numero"));
    while (q.Siguiente()) {
        Parametros f;
        // The seven selected columns stand in the order of t.nombres, so they are copied by
        // position.
        for (int i = 0; i < 7; ++i) f.push_back(q.Texto(i));
        t.filas.push_back(std::move(f));
        t.progreso << kProcesandoCuenta + q.Texto(0);
    }
    t.fuenteVacia = t.filas.empty();
    return t;
}

TablaListado LeerListadoCotizaciones(BaseDatos& db) {
    TablaListado t;
    t.columnas = QStringLiteral(
        "Fecha TEXT, Moneda1 REAL, Moneda2 REAL, Moneda3 REAL, Moneda4 REAL, Moneda5 REAL");
    t.nombres = {QStringLiteral("Fecha"),   QStringLiteral("Moneda1"), QStringLiteral("Moneda2"),
                 QStringLiteral("Moneda3"), QStringLiteral("Moneda4"), QStringLiteral("Moneda5")};
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT Fecha, Moneda1, Moneda2, Moneda3, Moneda4, Moneda5 FROM Cotizaciones "
        "ORDER BY Fecha"));
    // Records that the table had rows at all, even ones skipped below for a blank date. A table
    // holding only such rows gives no lines but does not count as empty.
    bool alguna = false;
    while (q.Siguiente()) {
        alguna = true;
        const QString fecha = q.Texto(0).trimmed();
        if (fecha.isEmpty()) continue;
        const QDate d = FechaDeSql(fecha);
        // A text that cannot be read as a date is printed as stored, so its rates are not lost.
        Parametros f{d.isValid() ? FormatoFecha(d) : fecha};
        // A Null rate is written as 0.
        for (int i = 1; i <= 5; ++i) f.push_back(q.EsNulo(i) ? 0.0 : q.Real(i));
        t.filas.push_back(std::move(f));
        t.progreso << QString();
    }
    t.fuenteVacia = !alguna;
    // Either branch sets all five formulas. Names count from 0 and formulas from 1, so name 0 goes
    // to Moneda1. A blank name is replaced by kSinNombreMoneda, but when no names can be read the
    // five texts are empty.
    if (const std::optional<NombresMonedas> nombres = LeerMonedas(db)) {
        for (int i = 0; i < 5; ++i) {
            const QString& n = (*nombres)[static_cast<size_t>(i)];
            t.formulas << FormulaTexto(QStringLiteral("Moneda%1").arg(i + 1),
                                       n.trimmed().isEmpty() ? kSinNombreMoneda : n);
        }
    } else {
        for (int i = 1; i <= 5; ++i)
            t.formulas << FormulaTexto(QStringLiteral("Moneda%1").arg(i), QString());
    }
    return t;
}

TablaListado LeerListadoTiposDeComprobantes(BaseDatos& db) {
    TablaListado t;
    t.columnas = QStringLiteral(
        "Codigo TEXT, Nombre TEXT, Subdiario TEXT, AfectaIB TEXT, Signo TEXT, DH TEXT, IVA TEXT");
    t.nombres = {QStringLiteral("Codigo"),   QStringLiteral("Nombre"), QStringLiteral("Subdiario"),
                 QStringLiteral("AfectaIB"), QStringLiteral("Signo"),  QStringLiteral("DH")};
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH FROM TipoComp ORDER BY Codigo"));
    while (q.Siguiente()) {
        const QString codigo = q.Texto(0);
        // Rows without a code are skipped, and since fuenteVacia is taken from the rows kept, a
        // table with only such rows counts as empty.
        if (codigo.trimmed().isEmpty()) continue;
        const QString subdiario = q.Texto(2);
        const QString afecta = q.Texto(3).trimmed();
        const QString signo = q.Texto(4);
        QString dh;
        // Missing values are tested first to keep them apart from a stored 0, which gives an empty
        // cell. After that 1 is "Debe" and any other number, such as 2 or -1, is "Haber".
        if (q.EsNulo(5) || q.Texto(5).trimmed().isEmpty())
            dh = QStringLiteral("XXXXX");
        else if (q.Entero(5) == 0)
            dh = QString();
        else if (q.Entero(5) == 1)
            dh = QStringLiteral("Debe");
        else
            dh = QStringLiteral("Haber");
        // A blank AfectaIB counts as yes: "" and "s" give "Sí", "N" gives "No". Signo is filled
        // from CtaCte, with "X" for a blank, and a Subdiario other than V or C leaves its cell
        // empty.
        t.filas.push_back(
            {codigo, q.Texto(1),
             Igual(subdiario, "V")   ? QStringLiteral("Ventas")
             : Igual(subdiario, "C") ? QStringLiteral("Compras")
                                     : QString(),
             afecta.isEmpty() || Igual(afecta, "S") ? QStringLiteral("Sí") : QStringLiteral("No"),
             signo.trimmed().isEmpty() ? QStringLiteral("X") : signo, dh});
        t.progreso << kProcesandoComprobante + codigo;
    }
    t.fuenteVacia = t.filas.empty();
    return t;
}

TablaListado LeerPlanDeCuentasGlobal(BaseDatos& db, const QString& desde, const QString& hasta,
                                     bool completo) {
    const QString d = desde.trimmed();
    const QString h = hasta.trimmed();
    // An empty bound makes its own condition true for every row: with desde empty and hasta "5",
    // only the upper limit filters.
    const QString rango = QStringLiteral(
        " WHERE (? = '' OR Numero >= ?) AND (? = '' OR Numero <= ?) ORDER BY Numero");
    // Each limit is given twice because the placeholders are positional and each condition uses
    // its limit twice.
    const Parametros limites{d, d, h, h};
    TablaListado t;
    if (completo) {
        t.columnas = QStringLiteral(
            "Numero TEXT, Nombre TEXT, Tipo TEXT, Imputable TEXT, TipoAjuste TEXT, Sumariza "
            "TEXT, Reflejo TEXT, CenCos TEXT, CuentaFin TEXT, Unidad TEXT, Unidad2 TEXT, IE "
            "TEXT, Promedia TEXT");
        t.nombres = {
            QStringLiteral("Numero"),    QStringLiteral("Nombre"),     QStringLiteral("Tipo"),
            QStringLiteral("Imputable"), QStringLiteral("TipoAjuste"), QStringLiteral("Sumariza"),
            QStringLiteral("Reflejo"),   QStringLiteral("CenCos"),     QStringLiteral("CuentaFin"),
            QStringLiteral("Unidad"),    QStringLiteral("Unidad2"),    QStringLiteral("Promedia")};
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Numero, Nombre, TipoCuenta, IMPUTABLE, TipoAjuste, Sumariza, "
                           "Reflejo, CenCos, CuentaFin, Unidad, Unidad2, Promedia FROM "
                           "PlanCuentas") +
                rango,
            limites);
        while (q.Siguiente()) {
            // A Null or blank value gives an empty cell; otherwise `a` when the number equals
            // `si`, else `b`. So TipoAjuste 0 gives "N" and 3 gives "S", while Promedia 1 gives
            // "P" and 0 gives "T".
            const auto letra = [&q](int i, long long si, const char* a, const char* b) {
                if (q.EsNulo(i) || q.Texto(i).trimmed().isEmpty()) return QString();
                return QString::fromLatin1(q.Entero(i) == si ? a : b);
            };
            // Only a stored 0 gives "S"; Null and any other number give "N". The letters run
            // opposite to TipoAjuste, where 0 is "N".
            const QString imputable =
                !q.EsNulo(3) && q.Entero(3) == 0 ? QStringLiteral("S") : QStringLiteral("N");
            t.filas.push_back({q.Texto(0), q.Texto(1), q.Texto(2), imputable, letra(4, 0, "N", "S"),
                               q.Texto(5), q.Texto(6), q.Texto(7), q.Texto(8), q.Texto(9),
                               q.Texto(10), letra(11, 1, "P", "T")});
            t.progreso << QString();
        }
        t.fuenteVacia = t.filas.empty();
        return t;
    }
    t.columnas = QStringLiteral(
        "Linea TEXT, NewPage INTEGER, Imputable TEXT, Cuenta TEXT, Sumariza TEXT, Col INTEGER, "
        "Unidad TEXT, Unidad2 TEXT, Reflejo TEXT");
    t.nombres = {QStringLiteral("Linea"),  QStringLiteral("NewPage"),  QStringLiteral("Imputable"),
                 QStringLiteral("Cuenta"), QStringLiteral("Sumariza"), QStringLiteral("Col"),
                 QStringLiteral("Unidad"), QStringLiteral("Unidad2"),  QStringLiteral("Reflejo")};
    std::vector<CuentaArbol> cuentas;
    std::vector<CuentaLeida> leidas;
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Numero, Nombre, Sumariza, IMPUTABLE, Unidad, Unidad2, Reflejo FROM "
                       "PlanCuentas") +
            rango,
        limites);
    while (q.Siguiente()) {
        CuentaLeida c;
        c.arbol = {q.Texto(0).trimmed(), q.Texto(1), q.Texto(2), EsCuentaResumen(q, 3)};
        const QString imputable =
            !q.EsNulo(3) && q.Entero(3) == 0 ? QStringLiteral("S") : QStringLiteral("N");
        c.extra = {imputable, q.Texto(0), q.Texto(4), q.Texto(5), q.Texto(6)};
        // The tree part is copied before `c` is moved into `leidas`; in the other order it would
        // be taken from a moved-from object.
        cuentas.push_back(c.arbol);
        leidas.push_back(std::move(c));
    }
    t.fuenteVacia = cuentas.empty();
    for (const RenglonArbol& r : ArmarRenglonesArbol(cuentas)) {
        // Added ahead of the branch so that separators get an entry too and the list stays aligned
        // with the rows.
        t.progreso << QString();
        if (r.separador) {
            // A separator carries only NewPage = 1, with the other eight columns Null; account
            // rows leave NewPage Null, so the column tells the two kinds apart.
            t.filas.push_back({QVariant(), 1, QVariant(), QVariant(), QVariant(), QVariant(),
                               QVariant(), QVariant(), QVariant()});
            continue;
        }
        // Valid only past the separator check, since a separator has index -1. `leidas` was filled
        // in step with `cuentas`, so the index fits both.
        const Parametros& e = leidas[static_cast<size_t>(r.cuenta)].extra;
        t.filas.push_back({r.linea, QVariant(), e[0], e[1], r.sumariza, r.col, e[2], e[3], e[4]});
    }
    return t;
}
