#include "actualizacion.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>

#include "archivos.h"
#include "basedatos.h"
#include "constantes.h"
#include "cursorespera.h"
#include "esquema.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutas.h"
#include "validacion.h"

namespace {

// ---- Catalogue

struct Indice {
    QString nombre;
    bool unico = false;
    QStringList columnas;  // empty entries for expressions
};

QStringList ColumnasIndice(BaseDatos& db, const QString& indice) {
    QStringList cols;
    auto c = db.Preparar(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                         {indice});
    while (c.Siguiente()) cols << c.Texto(0);
    return cols;
}

std::vector<Indice> IndicesDe(BaseDatos& db, const QString& tabla) {
    std::vector<Indice> r;
    auto c =
        db.Preparar(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?)"), {tabla});
    while (c.Siguiente()) r.push_back({c.Texto(0), c.Entero(1) != 0, {}});
    for (auto& i : r) i.columnas = ColumnasIndice(db, i.nombre);
    return r;
}

bool MismasColumnas(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].isEmpty() || a[i].compare(b[i], Qt::CaseInsensitive) != 0) return false;
    return true;
}

// True when some index of the table covers exactly these columns, unique when asked.
bool HayIndiceEquivalente(BaseDatos& db, const QString& tabla, const QStringList& columnas,
                          bool unico) {
    for (const auto& i : IndicesDe(db, tabla))
        if (MismasColumnas(i.columnas, columnas) && (i.unico || !unico)) return true;
    return false;
}

// An index of that name (any case) on that table.
bool ExisteIndiceDe(BaseDatos& db, const QString& tabla, const QString& indice) {
    return db
        .Valor(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? "
                              "COLLATE NOCASE AND tbl_name = ? COLLATE NOCASE"),
               {indice, tabla})
        .isValid();
}

// The file's catalogue read in one statement, for the steps that test every object of the
// current schema against it: by name (ASCII letters in either case, as SQL names compare).
// Only an index is asked for its table and its text, so only indexes bring them.
struct ObjetoArchivo {
    bool indice = false;
    QString tabla, sql;
};
class CatalogoArchivo {
  public:
    explicit CatalogoArchivo(BaseDatos& db) {
        auto c = db.Preparar(
            QStringLiteral("SELECT name, type = 'index', CASE type WHEN 'index' THEN tbl_name END, "
                           "CASE type WHEN 'index' THEN sql END FROM sqlite_master"));
        while (c.Siguiente()) {
            const bool indice = c.Entero(1) != 0;
            objetos_.insert(Clave(c.Texto(0)),
                            indice ? ObjetoArchivo{true, c.Texto(2), c.Texto(3)} : ObjetoArchivo{});
        }
    }
    const ObjetoArchivo* Buscar(const QString& nombre) const {
        const auto it = objetos_.constFind(Clave(nombre));
        return it == objetos_.cend() ? nullptr : &*it;
    }
    // An index of that name on that table.
    const ObjetoArchivo* Indice(const QString& tabla, const QString& nombre) const {
        const ObjetoArchivo* o = Buscar(nombre);
        return o && o->indice && Clave(o->tabla) == Clave(tabla) ? o : nullptr;
    }

  private:
    static QString Clave(const QString& nombre) {
        QString r = nombre;
        for (QChar& ch : r)
            if (ch >= u'A' && ch <= u'Z') ch = QChar(ch.unicode() + (u'a' - u'A'));
        return r;
    }
    QHash<QString, ObjetoArchivo> objetos_;
};

// The file's catalogue for the upgrade's steps: read again only when the schema changed since.
class CatalogoVigente {
  public:
    const CatalogoArchivo& De(BaseDatos& db) {
        const long long version = db.Valor(QStringLiteral("PRAGMA schema_version")).toLongLong();
        if (!catalogo_ || version != version_) {
            catalogo_.emplace(db);
            version_ = version;
        }
        return *catalogo_;
    }

  private:
    std::optional<CatalogoArchivo> catalogo_;
    long long version_ = 0;
};

// Two rows with the same non-null values in these columns.
bool HayDuplicados(BaseDatos& db, const QString& tabla, const QStringList& columnas) {
    QStringList citadas, noNulas;
    for (const QString& c : columnas) {
        citadas << CitarNombreSql(c);
        noNulas << CitarNombreSql(c) + QStringLiteral(" IS NOT NULL");
    }
    return db
        .Valor(QStringLiteral("SELECT 1 FROM %1 WHERE %2 GROUP BY %3 HAVING COUNT(*) > 1 LIMIT 1")
                   .arg(CitarNombreSql(tabla), noNulas.join(QStringLiteral(" AND ")),
                        citadas.join(QStringLiteral(", "))))
        .isValid();
}

// ---- Column changes

// Adds the column when the table exists and lacks it; true when it was added.
bool AgregarColumna(BaseDatos& db, const QString& tabla, const QString& columna,
                    const QString& definicion) {
    if (!db.ExisteTabla(tabla) || db.ExisteColumna(tabla, columna)) return false;
    db.Ejecutar(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(tabla, columna, definicion));
    return true;
}

// Drops the column when the table has it, together with the indexes that name it.
void QuitarColumna(BaseDatos& db, const QString& tabla, const QString& columna) {
    if (!db.ExisteTabla(tabla) || !db.ExisteColumna(tabla, columna)) return;
    for (const auto& i : IndicesDe(db, tabla)) {
        if (i.nombre.startsWith(QStringLiteral("sqlite_autoindex_"), Qt::CaseInsensitive)) continue;
        for (const QString& c : i.columnas)
            if (c.compare(columna, Qt::CaseInsensitive) == 0) {
                db.Ejecutar(QStringLiteral("DROP INDEX %1").arg(CitarNombreSql(i.nombre)));
                break;
            }
    }
    db.Ejecutar(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(tabla, columna));
}

// ---- The current schema, as the registered modules build it

struct ObjetoReferencia {
    QString nombre, tabla, sql;
};

struct IndiceReferencia {
    QString nombre, tabla, sql;
    bool unico = false;
    QStringList columnas;  // empty entries for expressions
};

// What the registered modules build, in the order they build it: the same for the whole run
// unless a module is registered again.
struct DescripcionEsquema {
    quint64 generacion = 0;
    std::vector<ObjetoReferencia> tablas;
    std::vector<IndiceReferencia> indices;
    std::vector<ObjetoReferencia> vistasYDisparadores;
};

// Read from a throw-away in-memory database holding every registered table, index, trigger and
// view; the connection is closed before returning.
std::shared_ptr<const DescripcionEsquema> DescribirEsquema(quint64 generacion) {
    auto d = std::make_shared<DescripcionEsquema>();
    d->generacion = generacion;
    auto ref = BaseDatos::Crear(QStringLiteral(":memory:"), QString());
    AplicarEsquema(*ref);
    {
        auto c = ref->Preparar(QStringLiteral(
            "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'table' AND sql IS NOT "
            "NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
        while (c.Siguiente()) d->tablas.push_back({c.Texto(0), c.Texto(1), c.Texto(2)});
    }
    {
        auto c = ref->Preparar(QStringLiteral(
            "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT "
            "NULL ORDER BY rowid"));
        while (c.Siguiente()) d->indices.push_back({c.Texto(0), c.Texto(1), c.Texto(2), false, {}});
    }
    for (auto& i : d->indices) {
        i.columnas = ColumnasIndice(*ref, i.nombre);
        for (const auto& e : IndicesDe(*ref, i.tabla))
            if (e.nombre == i.nombre) i.unico = e.unico;
    }
    {
        auto c = ref->Preparar(QStringLiteral(
            "SELECT name, tbl_name, sql FROM sqlite_master WHERE type IN ('view', 'trigger') AND "
            "sql IS NOT NULL ORDER BY rowid"));
        while (c.Siguiente())
            d->vistasYDisparadores.push_back({c.Texto(0), c.Texto(1), c.Texto(2)});
    }
    return d;
}

// The description of the current schema, made on first use and again only after a
// registration changed the schema.
std::shared_ptr<const DescripcionEsquema> EsquemaReferencia() {
    static std::mutex mutex;
    static std::shared_ptr<const DescripcionEsquema> actual;
    std::lock_guard<std::mutex> lock(mutex);
    const quint64 generacion = GeneracionEsquema();
    if (!actual || actual->generacion != generacion) actual = DescribirEsquema(generacion);
    return actual;
}

// Tables of the current schema that the file lacks are created as they are now.
void CrearTablasFaltantes(BaseDatos& db, const DescripcionEsquema& ref,
                          const CatalogoArchivo& archivo) {
    for (const auto& t : ref.tablas)
        if (!archivo.Buscar(t.nombre)) db.Ejecutar(t.sql);
}

// Indexes, triggers and views of the current schema that the file lacks. An index is left out
// when an index of the same columns is already there, when a column is missing, or when it is
// unique and the rows already repeat a value (the rows are kept; nothing is deleted).
void CrearObjetosFaltantes(BaseDatos& db, const DescripcionEsquema& ref,
                           const CatalogoArchivo& archivo) {
    // Each object of the current schema is looked for once, under a name of its own: the
    // catalogue as it was before any of them was made answers.
    for (const auto& i : ref.indices) {
        if (archivo.Buscar(i.nombre) || !db.ExisteTabla(i.tabla)) continue;
        bool faltaColumna = i.columnas.isEmpty();
        for (const QString& c : i.columnas)
            if (c.isEmpty() || !db.ExisteColumna(i.tabla, c)) faltaColumna = true;
        if (faltaColumna) continue;
        if (HayIndiceEquivalente(db, i.tabla, i.columnas, i.unico)) continue;
        if (i.unico && HayDuplicados(db, i.tabla, i.columnas)) continue;
        db.Ejecutar(i.sql);
    }
    for (const auto& o : ref.vistasYDisparadores)
        if (!archivo.Buscar(o.nombre) && db.ExisteTabla(o.tabla)) db.Ejecutar(o.sql);
}

// Indexes of the current schema whose columns changed since the file was made (AsiReng_Cuenta
// became a covering index): the file's index of that name is dropped when the new one can be
// built, so that CrearObjetosFaltantes builds it as it is now.
void IndicesCambiados(BaseDatos& db, const DescripcionEsquema& ref,
                      const CatalogoArchivo& archivo) {
    for (const auto& i : ref.indices) {
        if (!db.ExisteTabla(i.tabla)) continue;
        const ObjetoArchivo* actual = archivo.Indice(i.tabla, i.nombre);
        // An index made by the same text as now has the same columns.
        if (!actual || actual->sql == i.sql) continue;
        const QStringList& nuevas = i.columnas;
        if (nuevas.isEmpty() || MismasColumnas(ColumnasIndice(db, i.nombre), nuevas)) continue;
        bool sePuede = true;
        for (const QString& c : nuevas)
            if (c.isEmpty() || !db.ExisteColumna(i.tabla, c)) sePuede = false;
        if (!sePuede || (i.unico && HayDuplicados(db, i.tabla, nuevas))) continue;
        db.Ejecutar(QStringLiteral("DROP INDEX %1").arg(CitarNombreSql(i.nombre)));
    }
}

// ---- The key of the treasury allocations

// The column list of a CREATE TABLE text split at its top-level commas.
QStringList PartesDefinicion(const QString& cuerpo) {
    QStringList partes;
    QString actual;
    int nivel = 0;
    QChar cierre;
    for (QChar ch : cuerpo) {
        if (!cierre.isNull()) {
            actual += ch;
            if (ch == cierre) cierre = QChar();
            continue;
        }
        if (ch == '\'' || ch == '"' || ch == '`')
            cierre = ch;
        else if (ch == '[')
            cierre = QLatin1Char(']');
        else if (ch == '(')
            ++nivel;
        else if (ch == ')')
            --nivel;
        else if (ch == ',' && nivel == 0) {
            partes << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += ch;
    }
    if (!actual.trimmed().isEmpty()) partes << actual.trimmed();
    return partes;
}

QString PrimerNombre(const QString& parte) {
    static const QRegularExpression re(QStringLiteral(
        R"re(^\s*(?:"([^"]*)"|\[([^\]]*)\]|`([^`]*)`|([A-Za-z_][A-Za-z0-9_$]*)))re"));
    const auto m = re.match(parte);
    if (!m.hasMatch()) return {};
    for (int i = 1; i <= 4; ++i)
        if (!m.captured(i).isNull()) return m.captured(i);
    return {};
}

bool EsRestriccionTabla(const QString& parte) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(CONSTRAINT|PRIMARY|UNIQUE|CHECK|FOREIGN)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(parte).hasMatch();
}

// The definition of the rebuilt table: NumFin becomes the auto-increment key; another key of
// the old table stays a unique constraint.
QString DefinicionNuevaFonFinan(const QString& sqlViejo, const QString& nombreNuevo) {
    const qsizetype abre = sqlViejo.indexOf(QLatin1Char('('));
    const qsizetype cierra = sqlViejo.lastIndexOf(QLatin1Char(')'));
    if (abre < 0 || cierra <= abre)
        throw ErrorOperacion(0, QStringLiteral("Definición de FonFinan no reconocida"));
    static const QRegularExpression clave(QStringLiteral(R"(\bPRIMARY\s+KEY\b(\s+(ASC|DESC)\b)?)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression autoinc(QStringLiteral(R"(\bAUTOINCREMENT\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString kNumFin = QStringLiteral("NumFin INTEGER PRIMARY KEY AUTOINCREMENT");
    QStringList columnas, restricciones;
    bool conNumFin = false;
    for (QString p : PartesDefinicion(sqlViejo.mid(abre + 1, cierra - abre - 1))) {
        if (!EsRestriccionTabla(p) &&
            PrimerNombre(p).compare(QStringLiteral("NumFin"), Qt::CaseInsensitive) == 0) {
            columnas << kNumFin;
            conNumFin = true;
            continue;
        }
        p.replace(clave, QStringLiteral("UNIQUE"));
        p.remove(autoinc);
        (EsRestriccionTabla(p) ? restricciones : columnas) << p;
    }
    if (!conNumFin) columnas << kNumFin;
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(nombreNuevo, (columnas + restricciones).join(QStringLiteral(", ")));
}

// Without an index named NumFin the table is rebuilt with NumFin as an auto-increment key:
// existing rows get new consecutive numbers (in the order of their old numbers), and the other
// columns, indexes and triggers of the table are kept.
void ClaveFonFinan(BaseDatos& db) {
    const QString tabla = QStringLiteral("FonFinan");
    if (!db.ExisteTabla(tabla) || ExisteIndiceDe(db, tabla, QStringLiteral("NumFin"))) return;
    const QString sqlViejo =
        db.Valor(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                                "COLLATE NOCASE"),
                 {tabla})
            .toString();
    const QString nuevo = QStringLiteral("FonFinan_Nuevo");
    db.Ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1").arg(nuevo));
    db.Ejecutar(DefinicionNuevaFonFinan(sqlViejo, nuevo));

    QStringList columnas;
    {
        auto c = db.Preparar(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"),
                             {tabla});
        while (c.Siguiente())
            if (c.Texto(0).compare(QStringLiteral("NumFin"), Qt::CaseInsensitive) != 0)
                columnas << CitarNombreSql(c.Texto(0));
    }
    const bool teniaNumFin = db.ExisteColumna(tabla, QStringLiteral("NumFin"));
    if (!columnas.isEmpty())
        db.Ejecutar(
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY %4")
                .arg(nuevo, columnas.join(QStringLiteral(", ")), tabla,
                     teniaNumFin ? QStringLiteral("NumFin, rowid") : QStringLiteral("rowid")));
    else
        db.Ejecutar(QStringLiteral("INSERT INTO %1 (NumFin) SELECT NULL FROM %2 ORDER BY rowid")
                        .arg(nuevo, tabla));

    // Indexes and triggers of the old table go with it; they are made again on the new one.
    QStringList objetos;
    {
        auto c = db.Preparar(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', "
                           "'trigger') AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL "
                           "ORDER BY type, rowid"),
            {tabla});
        while (c.Siguiente()) objetos << c.Texto(0);
    }
    db.Ejecutar(QStringLiteral("DROP TABLE %1").arg(tabla));
    // Triggers of other tables (the entry cascades) name FonFinan while it is briefly missing.
    db.Ejecutar(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        db.Ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(nuevo, tabla));
    } catch (...) {
        db.Ejecutar(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    db.Ejecutar(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    for (const QString& sql : objetos) db.Ejecutar(sql);
    db.Ejecutar(QStringLiteral("CREATE UNIQUE INDEX NumFin ON FonFinan (NumFin)"));
}

// ---- The steps

void UnidadCuentasFinancieras(BaseDatos& db) {
    const QString t = QStringLiteral("PlanCuentas");
    if (!db.ExisteTabla(t) || !db.ExisteColumna(t, QStringLiteral("TipoCuenta")) ||
        !db.ExisteColumna(t, QStringLiteral("Unidad")))
        return;
    db.Ejecutar(
        QStringLiteral("UPDATE PlanCuentas SET Unidad = 'CHEQUE' WHERE TipoCuenta = '1' "
                       "AND IFNULL(TRIM(Unidad), '') = ''"));
}

void OrdenRenglones(BaseDatos& db) {
    // The default gives every existing line 0.
    AgregarColumna(db, QStringLiteral("AsiReng"), QStringLiteral("ORDEN"),
                   QStringLiteral("INTEGER DEFAULT 0"));
}

void RetencionesTerceros(BaseDatos& db) {
    const QString t = QStringLiteral("DatosIvaCompras");
    AgregarColumna(db, t, QStringLiteral("RetTerceros"), QStringLiteral("TEXT COLLATE NOCASE"));
    AgregarColumna(db, t, QStringLiteral("PerComprasSumaResta"), QStringLiteral("TEXT"));
}

void FechaModificacion(BaseDatos& db) {
    const QString t = QStringLiteral("AsiCabeza");
    if (AgregarColumna(db, t, QStringLiteral("Modificado"), QStringLiteral("TEXT")) &&
        db.ExisteColumna(t, QStringLiteral("Carga")))
        db.Ejecutar(QStringLiteral("UPDATE AsiCabeza SET Modificado = Carga"));
}

void ConciliadoRenglones(BaseDatos& db) {
    AgregarColumna(db, QStringLiteral("AsiReng"), QStringLiteral("Conciliado"),
                   QStringLiteral("INTEGER DEFAULT 0"));
}

void TablaExportaciones(BaseDatos& db) {
    if (db.ExisteTabla(QStringLiteral("EXPORTACIONES"))) return;
    db.EjecutarScript(QString::fromLatin1(kDdlExportaciones));
}

void ImputaAsientos(BaseDatos& db) {
    AgregarColumna(db, QStringLiteral("PlanCuentas"), QStringLiteral("ImputaAsientos"),
                   QStringLiteral("INTEGER"));
}

// One rate row per date. When dates already repeat, the rows are kept and the index waits.
void ClaveCotizaciones(BaseDatos& db, const CatalogoArchivo& archivo) {
    const QString t = QStringLiteral("Cotizaciones");
    const QString indice = QStringLiteral("Cotizaciones_Fecha");
    const QString crear =
        QStringLiteral("CREATE UNIQUE INDEX Cotizaciones_Fecha ON Cotizaciones (Fecha)");
    const QStringList fecha{QStringLiteral("Fecha")};
    if (!db.ExisteTabla(t) || !db.ExisteColumna(t, fecha[0])) return;
    // The index this step makes, made as it makes it, is there.
    if (const ObjetoArchivo* i = archivo.Indice(t, indice); i && i->sql == crear) return;
    if (ExisteIndiceDe(db, t, QStringLiteral("primarykey")) ||
        HayIndiceEquivalente(db, t, fecha, true))
        return;
    if (HayDuplicados(db, t, fecha)) return;
    if (ExisteIndiceDe(db, t, indice)) db.Ejecutar(QStringLiteral("DROP INDEX %1").arg(indice));
    db.Ejecutar(crear);
}

void ColumnasViejasFonCabeza(BaseDatos& db) {
    QuitarColumna(db, QStringLiteral("FonCabeza"), QStringLiteral("tcambio"));
    QuitarColumna(db, QStringLiteral("FonCabeza"), QStringLiteral("conci"));
}

void ColumnasParametros(BaseDatos& db) {
    const QString t = QStringLiteral("Parametros");
    for (const char* c : {"tcambio", "mpdescrip", "msdescrip", "mpcod", "mscod", "fontname",
                          "fontformat", "fontcolor"})
        QuitarColumna(db, t, QString::fromLatin1(c));
    AgregarColumna(db, t, QStringLiteral("CierreIVA1"), QStringLiteral("TEXT"));
    AgregarColumna(db, t, QStringLiteral("CierreIVA2"), QStringLiteral("TEXT"));
    AgregarColumna(db, t, QStringLiteral("Skin_Name"), QStringLiteral("TEXT"));
}

void ColumnasViejasFonFinan(BaseDatos& db) {
    QuitarColumna(db, QStringLiteral("FonFinan"), QStringLiteral("tcambio"));
}

// Runs every time: the first two currencies are always the local one and the dollar.
void MonedasPrincipales(BaseDatos& db) {
    const QString t = QStringLiteral("Monedas");
    if (!db.ExisteTabla(t) || !db.ExisteColumna(t, QStringLiteral("Moneda1")) ||
        !db.ExisteColumna(t, QStringLiteral("Moneda2")))
        return;
    const QString pesos = QStringLiteral("Pesos"), dolares = QStringLiteral("Dólares");
    if (!db.Valor(QStringLiteral("SELECT 1 FROM Monedas LIMIT 1")).isValid()) {
        db.Ejecutar(QStringLiteral("INSERT INTO Monedas (Moneda1, Moneda2) VALUES (?, ?)"),
                    {pesos, dolares});
        return;
    }
    db.Ejecutar(QStringLiteral("UPDATE Monedas SET Moneda1 = ?1, Moneda2 = ?2 WHERE rowid = "
                               "(SELECT MIN(rowid) FROM Monedas) AND (Moneda1 IS NOT ?1 COLLATE "
                               "BINARY OR Moneda2 IS NOT ?2 COLLATE BINARY)"),
                {pesos, dolares});
}

void RelacionesSaldosPend(BaseDatos& db) {
    const QString t = QStringLiteral("SaldosPend");
    for (const char* i : {"PlanCuentasSaldosPend", "TipoCompSaldosPend"})
        if (ExisteIndiceDe(db, t, QString::fromLatin1(i)))
            db.Ejecutar(QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(i)));
}

void CuentasIvaCompras(BaseDatos& db) {
    for (const char* c : {"CredFiscal5", "NotaCred3", "NotaCred4", "NotaCred5", "CredFiscal6"})
        AgregarColumna(db, QStringLiteral("DatosIvaCompras"), QString::fromLatin1(c),
                       QStringLiteral("TEXT COLLATE NOCASE"));
}

void CuentasIvaVentas(BaseDatos& db) {
    for (const char* c : {"DebFiscal5", "NotaCred4", "NotaCred5", "DebFiscal6"})
        AgregarColumna(db, QStringLiteral("DatosIvaVentas"), QString::fromLatin1(c),
                       QStringLiteral("TEXT COLLATE NOCASE"));
}

void TablaImpresorasMatriciales(BaseDatos& db) {
    if (db.ExisteTabla(QStringLiteral("ImpresorasMatriciales"))) return;
    db.Ejecutar(QStringLiteral(
        "CREATE TABLE ImpresorasMatriciales (Codigo TEXT COLLATE NOCASE, Nombre TEXT COLLATE "
        "NOCASE, RenglonesXPagina INTEGER, RenglonesEncabezado INTEGER, ImprimeEnLPT INTEGER, "
        "NombreEnLaRed TEXT, CodigoComprimido TEXT, CodigoNuevaPagina TEXT, ImprimeNroPagina "
        "TEXT, ImprimeTotalesIVA TEXT, VistaPrevia TEXT)"));
}

}  // namespace

QString MensajeEjercicioNoEncontrado(const QString& ruta) {
    return QStringList{QStringLiteral("NO SE HA PODIDO ENCONTRAR EL EJERCICIO ") + ruta,
                       QString(),
                       QStringLiteral(" Posibles causas:"),
                       QString(),
                       QStringLiteral(" - La base de datos ya no existe en ese directorio "),
                       QStringLiteral(" - Si está trabajando en red, verifique que puede tener "
                                      "acceso al servidor"),
                       QStringLiteral(" - El archivo CONTA.TXT puede tener el directorio del "
                                      "ejercicio erróneo"),
                       QStringLiteral(" - La base de datos puede estar dañada"),
                       QString(),
                       QStringLiteral("Ahora se utilizará el ejercicio de Prueba")}
        .join(QLatin1Char('\n'));
}

QString MensajeEjercicioPosterior(const QString& ruta, int version) {
    return QStringList{QStringLiteral("EL EJERCICIO ") + ruta +
                           QStringLiteral(" FUE GRABADO POR UNA VERSIÓN MÁS NUEVA DE ") +
                           kTituloPrograma.toUpper(),
                       QString(),
                       QStringLiteral(" Versión de la estructura del archivo: %1").arg(version),
                       QStringLiteral(" Versión que admite este programa: %1").arg(kVersionEsquema),
                       QString(),
                       QStringLiteral(" Actualice el programa en esta computadora para trabajar "
                                      "con ese ejercicio. El archivo no se ha modificado."),
                       QString(),
                       QStringLiteral("Ahora se utilizará el ejercicio de Prueba")}
        .join(QLatin1Char('\n'));
}

bool ActualizarEsquema(BaseDatos& db) {
    std::shared_ptr<const DescripcionEsquema> ref;
    CatalogoVigente catalogo;
    const std::function<void(BaseDatos&)> pasos[] = {
        [&](BaseDatos& b) {
            ref = EsquemaReferencia();
            CrearTablasFaltantes(b, *ref, catalogo.De(b));
        },
        UnidadCuentasFinancieras,
        OrdenRenglones,
        RetencionesTerceros,
        FechaModificacion,
        ConciliadoRenglones,
        TablaExportaciones,
        ImputaAsientos,
        [&](BaseDatos& b) { ClaveCotizaciones(b, catalogo.De(b)); },
        ColumnasViejasFonCabeza,
        ColumnasParametros,
        ColumnasViejasFonFinan,
        MonedasPrincipales,
        RelacionesSaldosPend,
        CuentasIvaCompras,
        CuentasIvaVentas,
        TablaImpresorasMatriciales,
        ClaveFonFinan,
        [&](BaseDatos& b) { IndicesCambiados(b, *ref, catalogo.De(b)); },
        [&](BaseDatos& b) { CrearObjetosFaltantes(b, *ref, catalogo.De(b)); },
        [](BaseDatos& b) {
            if (b.VersionEsquema() != kVersionEsquema) b.FijarVersionEsquema(kVersionEsquema);
        },
    };
    ReglaReintento regla;
    // Every step in one write transaction, each a savepoint of it: a current year, where every
    // step finds nothing to do, takes the file's write lock once instead of once per step. A
    // step that fails is undone alone, the steps before it are committed, and the rest go one
    // by one below from it (its failure is then met by the retry rule, as ever).
    size_t siguiente = 0;
    std::optional<Transaccion> todos;
    if (!regla.Ejecutar([&] { todos.emplace(db); })) return false;
    try {
        for (; siguiente < std::size(pasos); ++siguiente) {
            Transaccion paso(*todos);
            pasos[siguiente](db);
            paso.Confirmar();
        }
    } catch (...) {
    }
    try {
        todos->Confirmar();
    } catch (...) {
        siguiente = 0;
    }
    todos.reset();
    for (; siguiente < std::size(pasos); ++siguiente) {
        // Each step is whole or not at all, so a retry starts it again from its catalogue test.
        const bool hecho = regla.Ejecutar([&] {
            Transaccion t(db);
            pasos[siguiente](db);
            t.Confirmar();
        });
        if (!hecho) return false;
    }
    return true;
}

void RegistrarEsquemaActualizacion() {
    RegistrarModuloEsquema(QStringLiteral("exportaciones"), QString::fromLatin1(kDdlExportaciones));
}

void ActualizarEstructuraBase(const QString& carpeta, const QString& archivo) {
    const QString dir = carpeta.isEmpty() ? gCarpetaEjercicio : carpeta;
    const QString arch = archivo.isEmpty() ? gArchivoEjercicio : archivo;

    // Folders the program expects; a failure here is not the upgrade's concern.
    if (!gRutaServidor.isEmpty())
        for (const QString& c : {kCarpetaSociedad, kCarpetaBackup})
            if (!ExisteArchivo(gRutaServidor, c)) QDir(gRutaServidor).mkpath(c);
    if (!gCarpetaPrograma.isEmpty() && !ExisteArchivo(gCarpetaPrograma, kCarpetaImagenes))
        QDir(gCarpetaPrograma).mkpath(kCarpetaImagenes);

    const QString ruta = dir + QLatin1Char('/') + arch;
    const QString archivoReal = BuscarArchivo(dir, arch);
    // The year in use is upgraded on its open connection; another file on one of its own.
    std::shared_ptr<BaseDatos> db;
    if (gDbEjercicio &&
        QFileInfo(gDbEjercicio->Ruta()).canonicalFilePath() ==
            QFileInfo(archivoReal).canonicalFilePath() &&
        !QFileInfo(archivoReal).canonicalFilePath().isEmpty())
        db = gDbEjercicio;
    const bool faltaRutas = !gDbRutas && !QFileInfo(RutaBaseRutas()).isFile();
    if (faltaRutas || (!db && !QFileInfo(archivoReal).isFile())) {
        UsarEjercicioPrueba(MensajeEjercicioNoEncontrado(ruta));
        return;
    }
    int version = 0;
    bool cancelado = false;
    try {
        // A foreign file or one that lost its company tables is refused, never rebuilt; a file
        // held by another workstation is waited for (the catalogue and the version are read
        // again after the scratch database was attached).
        if (!db)
            db = AbrirBaseValidada(archivoReal, gClaveBase, TablasEmpresa(),
                                   Comprobacion::SegunTamano, false, &cancelado);
        EsperarOcupado(
            [&] {
                ValidarBase(*db, TablasEmpresa(), Comprobacion::Ninguna);
                version = db->VersionEsquema();
            },
            &cancelado);
    } catch (...) {
        if (cancelado) return;  // the user answered the retry prompt
        const ErrorOperacion e = ErrorActual();
        // A file held by another workstation is not a missing one: nothing switches years.
        MsgCritico(e.danada ? MensajeBaseDanada(e)
                            : QStringLiteral("No se pudo actualizar la estructura de %1: %2")
                                  .arg(ruta, e.descripcion));
        return;
    }
    if (version > kVersionEsquema) {
        const bool enUso = db == gDbEjercicio;
        db.reset();
        if (enUso) gDbEjercicio.reset();
        UsarEjercicioPrueba(MensajeEjercicioPosterior(ruta, version));
        return;
    }
    CursorEspera cursor;
    ActualizarEsquema(*db);
}
