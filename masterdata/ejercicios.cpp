/*
 * Creates a company's new accounting year as a database file and lists it in RUTAS. CrearEjercicio
 * drives a CreacionEjercicio through its stages: the request, the search for the previous year,
 * the folder, the inheritance question, the database and the listing. The database is built under
 * a temporary name and renamed when complete, and the RUTAS row comes last, so a listed year has
 * its file. Until that row is confirmed, leaving early lets Limpieza remove what was made. The
 * list, validation and inheritance routines also work on databases given by the caller.
 */
#include "ejercicios.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <map>

#include "actualizacion.h"
#include "archivos.h"
#include "basedatos.h"
#include "configuracion.h"
#include "constantes.h"
#include "cursorespera.h"
#include "esquema.h"
#include "estado.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutas.h"
#include "sociedades.h"
#include "verificador.h"

namespace {

const QString kTablaPlan = QStringLiteral("PlanCuentas");
// Written when the source has no CUIT: the mask with its digits left blank.
const QString kMascaraCuitVacia = QStringLiteral("  -        - ");
const QString kPreguntaHerencia =
    QStringLiteral("¿ Hereda la información del ultimo ejercicio en la lista de la empresa ");

bool MismoTexto(const QString& a, const QString& b) {
    // " Acme " and "ACME" are the same company or year under this rule.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The listed columns that both tables have, in the listed order.
QStringList ColumnasComunes(BaseDatos& origen, BaseDatos& nuevo, const QString& tabla,
                            const QStringList& columnas) {
    // The order matters: columns, placeholders and values are later matched by position.
    QStringList r;
    for (const QString& c : columnas)
        if (origen.ExisteColumna(tabla, c) && nuevo.ExisteColumna(tabla, c)) r << c;
    return r;
}

// The first row of a one-row table, added when there is none, gets these values (columns the
// table lacks are left out).
void FijarPrimeraFila(BaseDatos& db, const QString& tabla,
                      const std::vector<std::pair<QString, QVariant>>& valores) {
    // The UPDATE below needs a row to change, so an empty table first gets one made of its
    // defaults.
    if (!db.Valor(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(CitarNombreSql(tabla))).isValid())
        db.Ejecutar(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(CitarNombreSql(tabla)));
    QStringList asignaciones;
    Parametros params;
    for (const auto& [columna, valor] : valores) {
        if (!db.ExisteColumna(tabla, columna)) continue;
        asignaciones << CitarNombreSql(columna) + QStringLiteral(" = ?");
        params.push_back(valor);
    }
    // Without columns the UPDATE would have an empty SET, which is not valid SQL.
    if (asignaciones.isEmpty()) return;
    // MIN(rowid) limits the change to the first row if the table holds several. Both names are
    // replaced in a single arg call, so a "%2" inside a table name would not be taken for a
    // placeholder.
    db.Ejecutar(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT MIN(rowid) FROM %1)")
                    .arg(CitarNombreSql(tabla), asignaciones.join(QStringLiteral(", "))),
                params);
}

// The first row of a source table, by column name (only the columns it has).
std::optional<std::map<QString, QVariant>> PrimeraFila(BaseDatos& db, const QString& tabla,
                                                       const QStringList& columnas) {
    QStringList presentes;
    for (const QString& c : columnas)
        if (db.ExisteColumna(tabla, c)) presentes << c;
    // The caller gets nullopt both here and for an empty table; either way there is nothing to
    // take.
    if (presentes.isEmpty()) return std::nullopt;
    QStringList citadas;
    for (const QString& c : presentes) citadas << CitarNombreSql(c);
    auto c = db.Preparar(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1")
                             .arg(citadas.join(QStringLiteral(", ")), CitarNombreSql(tabla)));
    if (!c.Siguiente()) return std::nullopt;
    std::map<QString, QVariant> fila;
    // Keys are kept in capitals because column names differ in case between databases and lists;
    // Campo looks them up the same way.
    for (int i = 0; i < presentes.size(); ++i) fila[presentes[i].toUpper()] = c.Valor(i);
    return fila;
}

QVariant Campo(const std::optional<std::map<QString, QVariant>>& fila, const QString& columna) {
    // No row, no such column and an unset value look alike to the caller, which then applies its
    // default.
    if (!fila) return {};
    const auto it = fila->find(columna.toUpper());
    return it == fila->end() ? QVariant() : it->second;
}

QVariant TextoONulo(const QVariant& v, const QVariant& defecto) {
    // Just a missing or null value is replaced; an empty text in the source is kept.
    return (!v.isValid() || v.isNull()) ? defecto : v;
}

// Fills the new year's parameters from the previous year's, with the dates moved forward. The
// source may lack the table or its row: the dates then span the current calendar year and the
// minimum withholding is 0.
void HeredarParametros(BaseDatos& origen, BaseDatos& nuevo) {
    const QString t = QStringLiteral("Parametros");
    if (!nuevo.ExisteTabla(t)) return;
    std::optional<std::map<QString, QVariant>> fila;
    if (origen.ExisteTabla(t))
        fila = PrimeraFila(
            origen, t,
            {QStringLiteral("EjerFecha1"), QStringLiteral("EjerFecha2"),
             QStringLiteral("RetMinima"), QStringLiteral("REI"), QStringLiteral("ADC"),
             QStringLiteral("DOMICILIO"), QStringLiteral("LOCALIDAD"), QStringLiteral("Provincia"),
             QStringLiteral("CuentaAper"), QStringLiteral("CUIT"), QStringLiteral("ASIAPER")});
    const int anio = QDate::currentDate().year();
    // Gives the stored date one year later, or the default when it is missing or unreadable. A
    // stored closing date of 2023-12-31 gives 2024-12-31.
    auto fecha = [&](const QString& columna, bool cierre, const QDate& defecto) {
        const QDate d = FechaDeSql(Campo(fila, columna).toString());
        return d.isValid() ? FechaAnioSiguiente(d, cierre) : defecto;
    };
    // First pass: the dates, the system folder and the minimum withholding.
    FijarPrimeraFila(
        nuevo, t,
        {{QStringLiteral("EjerFecha1"),
          FechaSql(fecha(QStringLiteral("EjerFecha1"), false, QDate(anio, 1, 1)))},
         {QStringLiteral("EjerFecha2"),
          FechaSql(fecha(QStringLiteral("EjerFecha2"), true, QDate(anio, 12, 31)))},
         {QStringLiteral("RutaSistema"), gRutaServidor},
         {QStringLiteral("RetMinima"), TextoONulo(Campo(fila, QStringLiteral("RetMinima")), 0LL)}});
    // Without a source row the second pass is skipped, so the new database keeps its own company
    // data instead of having it blanked.
    if (!fila) return;
    // Second pass: the company's data and the opening entry.
    std::vector<std::pair<QString, QVariant>> valores;
    for (const char* c : {"REI", "ADC", "DOMICILIO", "LOCALIDAD", "Provincia", "CuentaAper"}) {
        const QString col = QString::fromLatin1(c);
        valores.emplace_back(col, TextoONulo(Campo(fila, col), QString()));
    }
    valores.emplace_back(QStringLiteral("CUIT"),
                         TextoONulo(Campo(fila, QStringLiteral("CUIT")), kMascaraCuitVacia));
    valores.emplace_back(QStringLiteral("ASIAPER"),
                         TextoONulo(Campo(fila, QStringLiteral("ASIAPER")), 1LL));
    FijarPrimeraFila(nuevo, t, valores);
}

}  // namespace

// The counters start from this workstation's ranges; the previous year's are not read.
void IniciarNumeros(BaseDatos& nuevo) {
    const QString t = QStringLiteral("Numeros");
    if (!nuevo.ExisteTabla(t)) return;
    // Pairs of a column of Numeros and the workstation setting that holds its first number.
    const std::pair<const char*, const char*> contadores[] = {
        {"ASIENTO", "Asiento Desde"},         {"COBRO_CC", "Cobro Cta. Cte. Desde"},
        {"PAGO_CC", "Pago Cta. Cte. Desde"},  {"TRANS_CC", "Transferencia Cta. Cte. Desde"},
        {"COBRO_CON", "Cobro Contado Desde"}, {"PAGO_CON", "Pago Contado Desde"},
        {"RETENCION", "Retenciones Desde"},
    };
    std::vector<std::pair<QString, QVariant>> valores;
    for (const auto& [columna, opcion] : contadores)
        valores.emplace_back(QString::fromLatin1(columna),
                             NumeroInicial(LeerValor(QString::fromUtf8(opcion))));
    // Overwrites the counters of the first row, so it belongs to the creation of a year and not to
    // one already in use.
    FijarPrimeraFila(nuevo, t, valores);
}

namespace {

// Appends the source rows with the listed columns; a row the new table refuses is left out.
void CopiarTabla(BaseDatos& origen, BaseDatos& nuevo, const TablaHerencia& t,
                 const QStringList& columnas, const std::function<void(const QString&)>& estado) {
    QStringList citadas, marcas;
    for (const QString& c : columnas) {
        citadas << CitarNombreSql(c);
        marcas << QStringLiteral("?");
    }
    const QString lista = citadas.join(QStringLiteral(", "));
    // A one-row table has its first row overwritten; appending would leave the row the template
    // may bring in front of the inherited one.
    if (t.unaFila) {
        const auto fila = PrimeraFila(origen, t.tabla, columnas);
        if (!fila) return;
        if (estado) estado(t.estado);
        std::vector<std::pair<QString, QVariant>> valores;
        for (const QString& c : columnas) valores.emplace_back(c, Campo(fila, c));
        FijarPrimeraFila(nuevo, t.tabla, valores);
        return;
    }
    // OR IGNORE skips a row that breaks a uniqueness or NOT NULL rule, so where the template
    // already brings a key its row stays.
    const QString insertar =
        QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
            .arg(CitarNombreSql(t.tabla), lista, marcas.join(QStringLiteral(", ")));
    auto c = origen.Preparar(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(lista, CitarNombreSql(t.tabla)));
    bool primera = true;
    while (c.Siguiente()) {
        // The status is shown with the first row, so an empty table shows none.
        if (primera && estado) estado(t.estado);
        primera = false;
        Parametros valores;
        for (int i = 0; i < columnas.size(); ++i) valores.push_back(c.Valor(i));
        nuevo.Ejecutar(insertar, valores);
    }
}

// Path of a year's database from its RUTAS values, each segment matched without regard to case;
// empty when a name cannot be a folder name.
QString RutaBaseEjercicio(const FilaEjercicio& f) {
    const QString sociedad = f.sociedad.trimmed();
    const QString nombre = f.nombre.trimmed();
    // Both values become path segments, so they are checked before a path is built with them.
    if (!NombreSeguroCarpeta(sociedad) || !NombreSeguroCarpeta(nombre)) return {};
    // Company Acme and year 2023 give the server folder, then kCarpetaSociedad, Acme, 2023, and
    // the file named 2023 plus kExtensionBase.
    QString ruta = BuscarArchivo(gRutaServidor, kCarpetaSociedad);
    ruta = BuscarArchivo(ruta, sociedad);
    ruta = BuscarArchivo(ruta, nombre);
    return BuscarArchivo(ruta, nombre + kExtensionBase);
}

// Removes what a failed creation made: the temporary and final files and the folders it
// created, when they are empty.
struct Limpieza {
    QStringList archivos;
    QStringList carpetas;  // innermost first
    // Listar turns this off once the year is listed; until then the destructor undoes the work.
    bool activa = true;
    ~Limpieza() {
        if (!activa) return;
        // Files go before folders, because rmdir removes a folder only when it is empty.
        for (const QString& a : archivos) {
            QFile::remove(a);
            // SQLite's rollback journal, which an interrupted write can leave beside the database.
            QFile::remove(a + QStringLiteral("-journal"));
        }
        // A folder that holds something else makes rmdir fail and so stays.
        for (const QString& c : carpetas) QDir().rmdir(c);
    }
};

QString FalloCreacion(const QString& paso, const QString& detalle) {
    // The detail goes on a second line, and only when there is one.
    QString texto = QStringLiteral("No se ha creado el ejercicio: falló ") + paso + u'.';
    if (!detalle.isEmpty()) texto += u'\n' + detalle;
    return texto;
}

// Copies the template in blocks of 1 MiB into a temporary file that is already open. On failure it
// gives false with the reason in error, leaving the partial copy for Limpieza.
bool CopiarPlantilla(const QString& plantilla, QTemporaryFile& destino, QString* error) {
    QFile origen(plantilla);
    if (!origen.open(QIODevice::ReadOnly)) {
        *error = origen.errorString();
        return false;
    }
    while (!origen.atEnd()) {
        const QByteArray bloque = origen.read(1 << 20);
        // An empty block alone is not a failure; the error state tells the two apart.
        if (bloque.isEmpty() && origen.error() != QFileDevice::NoError) {
            *error = origen.errorString();
            return false;
        }
        if (destino.write(bloque) != bloque.size()) {
            *error = destino.errorString();
            return false;
        }
    }
    // Writes are buffered, so a full disk may show up only here; the bytes must also be out before
    // the database is opened by name.
    if (!destino.flush()) {
        *error = destino.errorString();
        return false;
    }
    destino.close();
    return true;
}

}  // namespace

void AsegurarBaseRutas() {
    // Repeated calls cost nothing once the list is open.
    if (gDbRutas) return;
    // The file has to exist before it is opened, so a first run creates it.
    if (!ExisteArchivo(gRutaServidor, kArchivoRutas)) CrearBaseRuta();
    AbrirBaseRutas();
}

// Gives the rows without comparing REGISTRO, unlike LeerEjercicios. The duplicate check relies on
// this: a row left out there still occupies its name.
std::vector<FilaEjercicio> LeerTodasLasRutas(BaseDatos& rutas) {
    std::vector<FilaEjercicio> r;
    auto c = rutas.Preparar(
        QStringLiteral("SELECT EJERCICIO, SOCIEDAD, NOMBRE FROM RUTAS ORDER BY EJERCICIO"));
    while (c.Siguiente()) r.push_back({static_cast<int>(c.Entero(0)), c.Texto(1), c.Texto(2)});
    return r;
}

std::vector<FilaEjercicio> LeerEjercicios(BaseDatos& rutas) {
    std::vector<FilaEjercicio> r;
    auto c = rutas.Preparar(QStringLiteral(
        "SELECT EJERCICIO, SOCIEDAD, REGISTRO, NOMBRE FROM RUTAS ORDER BY EJERCICIO"));
    while (c.Siguiente()) {
        // A row with a null in one of the four columns is left out.
        if (c.EsNulo(0) || c.EsNulo(1) || c.EsNulo(2) || c.EsNulo(3)) continue;
        const QString sociedad = c.Texto(1);
        // The stored REGISTRO must equal the number computed from the trimmed company name; rows
        // that differ are not offered as years.
        if (c.Real(2) != CodigoVerificador(sociedad.trimmed()).toDouble()) continue;
        r.push_back({static_cast<int>(c.Entero(0)), sociedad, c.Texto(3)});
    }
    return r;
}

std::optional<int> ProponerCodigoEjercicio(BaseDatos& rutas) {
    const QVariant maximo = rutas.Valor(QStringLiteral("SELECT MAX(EJERCICIO) FROM RUTAS"));
    // MAX over an empty table gives null: there is no code to continue from, and the caller gets
    // no proposal.
    if (!maximo.isValid() || maximo.isNull() || maximo.toString().isEmpty()) return std::nullopt;
    const long long mayor = maximo.toLongLong();
    // With 12 as the highest code it proposes 13; a negative maximum is raised to 0 and gives 1.
    if (mayor < kCodigoEjercicioMaximo) return static_cast<int>(std::max(0LL, mayor) + 1);
    // The four digits are used up at the top: the lowest free code.
    const QVariant libre = rutas.Valor(
        QStringLiteral(
            "SELECT MIN(c) FROM (SELECT 1 AS c WHERE NOT EXISTS (SELECT 1 FROM RUTAS WHERE "
            "EJERCICIO = 1) UNION ALL SELECT EJERCICIO + 1 FROM RUTAS r WHERE EJERCICIO BETWEEN 1 "
            "AND ? AND NOT EXISTS (SELECT 1 FROM RUTAS s WHERE s.EJERCICIO = r.EJERCICIO + 1))"),
        {kCodigoEjercicioMaximo - 1});
    if (!libre.isValid() || libre.isNull() || libre.toString().isEmpty()) return std::nullopt;
    return libre.toInt();
}

std::optional<QString> ValidarCodigoEjercicio(int codigo, BaseDatos& rutas) {
    // Only the lower limit is checked here; the upper one is applied in Pedir.
    if (codigo <= 0) return kTextoCodigoCero;
    if (rutas.Valor(QStringLiteral("SELECT 1 FROM RUTAS WHERE EJERCICIO = ?"), {codigo}).isValid())
        return kTextoCodigoExiste;
    return std::nullopt;
}

std::optional<QString> ValidarNombreEjercicio(const QString& nombre) {
    // The tests run from the most specific message to the general one, so a name with several
    // faults shows the first that applies. An empty name is turned away by Pedir before this is
    // called.
    if (nombre.size() > kLargoNombreEjercicio) return kTextoNombreLargo;
    for (QChar c : nombre)
        if (c.isSpace()) return kTextoNombreEspacios;
    for (QChar c : {QChar(u'\\'), QChar(u'/'), QChar(u'&')})
        if (nombre.contains(c)) return kTextoNombreCaracteres;
    if (!NombreSeguroCarpeta(nombre)) return kTextoNombreInvalido;
    return std::nullopt;
}

std::optional<QString> EjercicioDuplicado(BaseDatos& rutas, const QString& empresa,
                                          const QString& nombre) {
    // The comparison is made here and not in SQL so that trimming and case follow MismoTexto,
    // accented letters included.
    for (const FilaEjercicio& f : LeerTodasLasRutas(rutas))
        if (MismoTexto(f.sociedad, empresa) && MismoTexto(f.nombre, nombre))
            return QStringLiteral("Ya existe el ejercicio ") + nombre.trimmed().toUpper() +
                   QStringLiteral(" para la sociedad ") + empresa.trimmed().toUpper();
    return std::nullopt;
}

QString RutaPlantilla() {
    return BuscarArchivo(gRutaServidor, kArchivoTemplate);
}

bool VerificarPlantilla() {
    const QString nombre = gRutaServidor + u'/' + kArchivoTemplate;
    // The message shows the expected path, while the file is opened by the path that BuscarArchivo
    // finds, which may differ in case.
    const QString ruta = RutaPlantilla();
    if (!QFileInfo(ruta).isFile()) {
        MsgCritico(QStringLiteral("No se encontró el archivo ") + nombre +
                   QStringLiteral(". No se podrán hacer aperturas de nuevos ejercicios si no "
                                  "existe ese archivo"));
        return false;
    }
    bool correcta = false;
    // A failure to open counts the same as a missing chart table: the template cannot be used. The
    // message waits until the database is closed.
    try {
        auto db = BaseDatos::Abrir(ruta, gClaveBase, true);
        correcta = db->ExisteTabla(kTablaPlan);
    } catch (...) {
        correcta = false;
    }
    if (!correcta)
        MsgExclamacion(QStringLiteral("El archivo ") + nombre +
                       QStringLiteral(" no es el correcto o esta dañado"));
    return correcta;
}

// Moves a date one year on. An opening or closing date needs its own rule around the end of
// February, where a plain year step gives the wrong day.
QDate FechaAnioSiguiente(const QDate& fecha, bool cierre) {
    if (!fecha.isValid()) return {};
    const int anio = fecha.year() + 1;
    // A month end stays a month end: closing on 2023-02-28 gives 2024-02-29, and 2024-02-29 gives
    // 2025-02-28.
    if (cierre && fecha.day() == fecha.daysInMonth()) {
        const QDate primero(anio, fecha.month(), 1);
        return QDate(anio, fecha.month(), primero.daysInMonth());
    }
    // An opening on 2024-02-29 gives 2025-03-01; addYears would step back to February 28, inside
    // the year that closes that day.
    if (!cierre && fecha.month() == 2 && fecha.day() == 29 && !QDate::isLeapYear(anio))
        return QDate(anio, 3, 1);
    return fecha.addYears(1);
}

// The tables copied to a new year, in copying order, with their columns and status text.
// Parametros and Numeros are handled separately. Data outside these lists is not inherited, so a
// new table or column to be carried over must be added here.
const std::vector<TablaHerencia>& TablasHerencia() {
    auto l = [](std::initializer_list<const char*> c) {
        QStringList r;
        for (const char* s : c) r << QString::fromLatin1(s);
        return r;
    };
    // Built on the first call and shared afterwards; a trailing true marks the tables that hold a
    // single row.
    static const std::vector<TablaHerencia> tablas{
        {QStringLiteral("CENCOS"), l({"Numero", "NOMBRE", "Sumariza", "IMPUTABLE"}),
         QStringLiteral("Traspasando centros de resultados...")},
        {QStringLiteral("CUENTASFIN"), l({"Numero", "NOMBRE"}),
         QStringLiteral("Traspasando cuentas financieras...")},
        {QStringLiteral("COTIZACIONES"),
         l({"FECHA", "Moneda1", "Moneda2", "Moneda3", "Moneda4", "Moneda5"}),
         QStringLiteral("Traspasando cotizaciones...")},
        {QStringLiteral("IB_COEF"), l({"Pcia", "pa1", "pa2", "ANO1", "ANO2"}),
         QStringLiteral("Traspasando coeficientes de ingresos brutos...")},
        {QStringLiteral("PLANCUENTAS"),
         l({"Numero", "NOMBRE", "IMPUTABLE", "TipoAjuste", "Sumariza", "Reflejo", "CENCOS",
            "CUENTAFIN", "unidad", "TipoCuenta", "UNIDAD2", "Promedia"}),
         QStringLiteral("Traspasando plan de cuentas...")},
        {QStringLiteral("PLANCUENTASRESUMEN"), l({"Numero", "NOMBRE", "IMPUTABLE", "Sumariza"}),
         QStringLiteral("Traspasando plan de cuentas resumen...")},
        {QStringLiteral("DATOSIVACOMPRAS"),
         l({"CredFiscal1", "CredFiscal2", "NotaCred1", "PerCompras", "RETEN", "NotaCredPer",
            "CredFiscal3", "NotaCred2", "CredFiscal4", "DevReten"}),
         QStringLiteral("Traspasando datos de iva compras..."), true},
        {QStringLiteral("DATOSIVAVENTAS"),
         l({"PerVentas", "DebFiscal1", "DebFiscal2", "DebFiscal3", "DebFiscal4", "NotaCred1",
            "NotaCred2", "NotaCred3", "NotaCred4", "RetNoInsc", "Reten1", "Reten2", "DevReten",
            "ConsFin"}),
         QStringLiteral("Traspasando datos de iva ventas..."), true},
        {QStringLiteral("DEUDORES"),
         l({"Numero", "Contacto", "DOMICILIO", "LOCALIDAD", "Provincia", "CUIT", "CondIVA",
            "Telefonos", "Telefax", "EMAIL", "CodPos"}),
         QStringLiteral("Traspasando datos de deudores...")},
        {QStringLiteral("PROVEEDORES"),
         l({"Numero", "Contacto", "CODRET", "Inscripto", "DOMICILIO", "LOCALIDAD", "Provincia",
            "CUIT", "CondIVA", "Telefonos", "Telefax", "EMAIL", "CodPos"}),
         QStringLiteral("Traspasando datos de proveedores...")},
        {QStringLiteral("IB_CUENTAS"), l({"Provincia", "CUERET", "CUESFAVOR", "CUEOTROSP"}),
         QStringLiteral("Traspasando cuentas de ingresos brutos...")},
        {QStringLiteral("IB_ALICUOTAS"), l({"Provincia", "Producto", "NOMBRE", "Alicuota"}),
         QStringLiteral("Traspasando alicuotas de ingresos brutos...")},
        {QStringLiteral("INDICES"),
         l({"Year", "Enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto",
            "septiembre", "octubre", "noviembre", "diciembre"}),
         QStringLiteral("Traspasando índices...")},
        {QStringLiteral("MONEDAS"), l({"Moneda1", "Moneda2", "Moneda3", "Moneda4", "Moneda5"}),
         QStringLiteral("Traspasando monedas..."), true},
        {QStringLiteral("PROVINCIAS"), l({"CODIGO", "NOMBRE"}),
         QStringLiteral("Traspasando provincias...")},
        {QStringLiteral("RETENCIONES"),
         l({"CODIGO", "MINIMO", "INSC", "NOINSC", "Concepto", "CuentaRet", "RetMinima"}),
         QStringLiteral("Traspasando definición de retenciones a las ganancias...")},
        {QStringLiteral("RETEN_ESCALA"),
         l({"CODRET", "INSNOINS", "DEMASDE", "HASTA", "IMPORTE", "EXCEDENTE", "MASEL"}),
         QStringLiteral("Traspasando escala aplicable...")},
        {QStringLiteral("TASASIVA"), l({"Cuenta", "TASA"}),
         QStringLiteral("Traspasando tasas de iva...")},
        {QStringLiteral("TIPOCOMP"),
         l({"CODIGO", "NOMBRE", "Subdiario", "AfectaIB", "CtaCte", "DH"}),
         QStringLiteral("Traspasando tipos de comprobante...")},
        {QStringLiteral("MODELOS"), l({"CODIGO", "Cuenta", "DH"}),
         QStringLiteral("Traspasando modelos de asiento...")},
        {QStringLiteral("DEFCOMP"), l({"Cobro", "PAGO", "Trans", "CobroCo", "PagoCo"}),
         QStringLiteral("Traspasando definición de comprobantes..."), true},
    };
    return tablas;
}

QStringList HeredarEjercicio(BaseDatos& origen, BaseDatos& nuevo,
                             const std::function<void(const QString&)>& estado) {
    QStringList omitidas;
    // One transaction for the whole inheritance: if a step throws, Confirmar is not reached and a
    // new attempt does not add to half-copied tables.
    Transaccion t(nuevo);
    HeredarParametros(origen, nuevo);
    IniciarNumeros(nuevo);
    for (const TablaHerencia& tabla : TablasHerencia()) {
        if (!origen.ExisteTabla(tabla.tabla) || !nuevo.ExisteTabla(tabla.tabla)) {
            // A table missing on either side is reported to the caller and is not an error.
            omitidas << tabla.tabla;
            continue;
        }
        const QStringList columnas = ColumnasComunes(origen, nuevo, tabla.tabla, tabla.columnas);
        // Tables that share no column are passed over without being reported.
        if (!columnas.isEmpty()) CopiarTabla(origen, nuevo, tabla, columnas, estado);
    }
    t.Confirmar();
    return omitidas;
}

bool QuitarRutaEjercicio(BaseDatos& rutas, const QString& empresa, const QString& nombre) {
    for (const FilaEjercicio& f : LeerTodasLasRutas(rutas))
        if (MismoTexto(f.sociedad, empresa) && MismoTexto(f.nombre, nombre)) {
            // Only the list row goes. The database file stays on disk, which is why
            // PrepararCarpeta looks for one before using a folder.
            rutas.Ejecutar(QStringLiteral("DELETE FROM RUTAS WHERE EJERCICIO = ?"), {f.ejercicio});
            return true;
        }
    return false;
}

namespace {

// What the user asked for: company, code and year name.
struct PedidoEjercicio {
    QString empresa;
    int codigo = 0;
    QString nombre;
};

// Stages of a new year. Each shows its own refusal or failure and gives false; the cursor is
// restored before any message.
class CreacionEjercicio {
  public:
    CreacionEjercicio(QWidget* ventana, const std::function<void()>& recargarArbol)
        : ventana_(ventana), recargarArbol_(recargarArbol) {}

    // 1-4: company, code and name from the dialogs, with the checks of the name.
    bool Pedir(const DialogosEjercicio& dialogos);
    // 5, 8-9: the name is free within the company; the source of the inheritance exists.
    bool BuscarOrigen();
    // 7: the year's folder (a file left there by a year removed from the list is never
    // replaced).
    bool PrepararCarpeta();
    // 13: the inheritance question; the template of a company's first year has nothing to give.
    void PreguntarHerencia();
    // 10, 12, 14: the copy of the template under a temporary name, its schema, the inheritance
    // (or the counters alone) and its check; then the final name.
    bool ArmarBase();
    // 11: the RUTAS row, last.
    bool Listar();
    void Terminar();

  private:
    bool Falla(const QString& texto) {
        // Message boxes would otherwise show under the wait cursor.
        cursor_.Restaurar();
        MsgExclamacion(texto);
        return false;
    }
    void Recargar() {
        if (recargarArbol_) recargarArbol_();
    }

    QWidget* ventana_;
    std::function<void()> recargarArbol_;
    PedidoEjercicio pedido_;
    // The company's latest listed year; empty for its first one, and then nothing can be
    // inherited.
    std::optional<FilaEjercicio> anterior_;
    // The previous year's database, or the template when there is no previous year.
    QString origen_;
    QString carpeta_;
    QString archivo_;
    bool heredar_ = false;
    CursorEspera cursor_{false};
    // Lives as long as the creation, so its cleanup runs when CrearEjercicio returns, at whichever
    // stage.
    Limpieza limpieza_;
};

bool CreacionEjercicio::Pedir(const DialogosEjercicio& dialogos) {
    QString empresa, registro;
    // A missing dialog function counts as a cancelled dialog, here and below.
    if (!dialogos.elegirSociedad || !dialogos.elegirSociedad(empresa, registro)) return false;
    pedido_.empresa = empresa.trimmed();
    // The company name becomes a folder name, so it is validated before anything is built on it.
    if (const auto motivo = ValidarNombreEmpresa(pedido_.empresa)) return Falla(*motivo);
    const std::optional<int> codigo = dialogos.pedirCodigo ? dialogos.pedirCodigo() : std::nullopt;
    // A cancelled or out-of-range code ends the creation without a message. Whether the code is
    // taken is settled later by the key of RUTAS, in Listar.
    if (!codigo || *codigo <= 0 || *codigo > kCodigoEjercicioMaximo) return false;
    pedido_.codigo = *codigo;
    pedido_.nombre = dialogos.pedirNombre ? dialogos.pedirNombre().trimmed() : QString();
    if (pedido_.nombre.isEmpty()) return false;
    if (const auto motivo = ValidarNombreEjercicio(pedido_.nombre)) {
        MsgExclamacion(*motivo);
        Recargar();
        return false;
    }
    return true;
}

bool CreacionEjercicio::BuscarOrigen() {
    cursor_.Poner();
    try {
        AsegurarBaseRutas();
    } catch (...) {
        cursor_.Restaurar();
        MsgCritico(ErrorActual().descripcion);
        return false;
    }
    std::optional<QString> duplicado;
    // The block may run several times, so it sets its results afresh on each attempt.
    if (!ConReintento([&] {
            duplicado = EjercicioDuplicado(*gDbRutas, pedido_.empresa, pedido_.nombre);
            anterior_.reset();
            // Rows come in code order and the last match wins: with years 3 and 7 for the company,
            // 7 is the previous one.
            for (const FilaEjercicio& f : LeerEjercicios(*gDbRutas))
                if (MismoTexto(f.sociedad, pedido_.empresa)) anterior_ = f;
        }))
        return false;
    if (duplicado) return Falla(*duplicado);
    // For a first year the template stands in as origin, which here just confirms that the file
    // exists before folders are made.
    origen_ = anterior_ ? RutaBaseEjercicio(*anterior_) : RutaPlantilla();
    if (origen_.isEmpty() || !QFileInfo(origen_).isFile()) return Falla(kTextoSinAnterior);
    return true;
}

bool CreacionEjercicio::PrepararCarpeta() {
    const QString carpetaSociedades = BuscarArchivo(gRutaServidor, kCarpetaSociedad);
    const QString carpetaEmpresa = QDir(carpetaSociedades).filePath(pedido_.empresa);
    carpeta_ = QDir(carpetaEmpresa).filePath(pedido_.nombre);
    archivo_ = QDir(carpeta_).filePath(pedido_.nombre + kExtensionBase);
    // Searched through BuscarArchivo so that a file whose name differs in case is found too.
    if (QFileInfo::exists(BuscarArchivo(carpeta_, pedido_.nombre + kExtensionBase)))
        return Falla(QStringLiteral("Ya existe el archivo ") + archivo_ +
                     QStringLiteral(", de un ejercicio quitado de la lista. No se lo "
                                    "reemplaza: elija otro nombre para el ejercicio."));
    // Noted before mkpath, while it can still be told which folders are new; those already there
    // are not removed on failure. The inner folder goes first, as Limpieza expects.
    for (const QString& c : {carpeta_, carpetaEmpresa})
        if (!QFileInfo::exists(c)) limpieza_.carpetas << c;
    // Makes both levels in one call and also succeeds when they exist.
    if (!QDir().mkpath(carpeta_))
        return Falla(FalloCreacion(QStringLiteral("la creación de la carpeta ") + carpeta_, {}));
    return true;
}

void CreacionEjercicio::PreguntarHerencia() {
    // heredar_ stays false, so ArmarBase sets just the counters.
    if (!anterior_) return;
    cursor_.Restaurar();
    heredar_ = MsgBox(kPreguntaHerencia + pedido_.empresa + QStringLiteral(" ?"), Icono::Pregunta,
                      Botones::SiNo, Respuesta::Si) == Respuesta::Si;
    cursor_.Poner();
}

bool CreacionEjercicio::ArmarBase() {
    QTemporaryFile temporal(
        QDir(carpeta_).filePath(pedido_.nombre + QStringLiteral(".XXXXXX.nuevo")));
    // The file is kept under its final name on success, so its removal is left to Limpieza. It is
    // made in the year's own folder, which keeps the later rename within one volume.
    temporal.setAutoRemove(false);
    QString error;
    if (!temporal.open())
        return Falla(
            FalloCreacion(QStringLiteral("la copia de la plantilla"), temporal.errorString()));
    // Noted as soon as the file exists, so a failure in the copy already removes it.
    limpieza_.archivos << temporal.fileName();
    if (!CopiarPlantilla(RutaPlantilla(), temporal, &error))
        return Falla(FalloCreacion(QStringLiteral("la copia de la plantilla"), error));

    // Names the step under way; the catch below puts it in the message, so it must change before
    // each step starts.
    QString paso;
    try {
        paso = QStringLiteral("la apertura de la base nueva");
        auto nueva = BaseDatos::Abrir(temporal.fileName(), gClaveBase);
        // A schema newer than this program knows cannot be brought up to date by
        // ActualizarEsquema, so the creation stops.
        if (nueva->VersionEsquema() > kVersionEsquema)
            throw ErrorOperacion(0, QStringLiteral("La plantilla fue grabada por una versión más "
                                                   "nueva del programa."));
        paso = QStringLiteral("la actualización de la estructura");
        if (!ActualizarEsquema(*nueva)) throw ErrorOperacion(0, QString());
        // Used directly instead of ConReintento because its last error is needed for the message
        // when the retries are given up.
        ReglaReintento regla;
        if (heredar_) {
            paso = QStringLiteral("la apertura del ejercicio anterior ") + origen_;
            auto fuente = BaseDatos::Abrir(origen_, gClaveBase, true);
            paso = QStringLiteral("la herencia del ejercicio anterior");
            auto estado = [this](const QString& texto) { MostrarEstado(ventana_, texto); };
            if (!regla.Ejecutar([&] { HeredarEjercicio(*fuente, *nueva, estado); }))
                throw regla.UltimoError();
        } else {
            // Without inheritance the counters still start from this workstation's ranges.
            paso = QStringLiteral("los contadores de numeración");
            if (!regla.Ejecutar([&] {
                    // IniciarNumeros opens no transaction of its own; HeredarEjercicio wraps it in
                    // its own one.
                    Transaccion t(*nueva);
                    IniciarNumeros(*nueva);
                    t.Confirmar();
                }))
                throw regla.UltimoError();
        }
        paso = QStringLiteral("la verificación de la base nueva");
        // SQLite answers with the single row "ok" when it finds no damage; otherwise the first row
        // describes a problem and becomes the detail.
        const QVariant chequeo = nueva->Valor(QStringLiteral("PRAGMA integrity_check"));
        if (chequeo.toString() != QStringLiteral("ok")) throw ErrorOperacion(0, chequeo.toString());
    } catch (...) {
        return Falla(FalloCreacion(paso, ErrorActual().descripcion));
    }

    // The final name: refused when another workstation made the same file meanwhile.
    if (!QFile::rename(temporal.fileName(), archivo_))
        return Falla(FalloCreacion(QStringLiteral("el nombre final del archivo ") + archivo_,
                                   QStringLiteral("Otro puesto puede estar creando el mismo "
                                                  "ejercicio.")));
    // Added after the rename has succeeded: were it noted earlier, a refused rename would make
    // Limpieza delete the other workstation's file. The temporary name may stay in the list, since
    // removing a file that is gone does nothing.
    limpieza_.archivos << archivo_;
    return true;
}

bool CreacionEjercicio::Listar() {
    // The key refuses a code taken meanwhile, and a name taken meanwhile is seen after the
    // insertion, inside the same transaction.
    std::optional<QString> rechazo;
    const auto& p = pedido_;
    if (!ConReintento([&] {
            // A new attempt must not carry over the refusal of an earlier one.
            rechazo.reset();
            Transaccion t(*gDbRutas);
            try {
                AgregarRuta(*gDbRutas, p.codigo, p.empresa, p.nombre);
            } catch (const SQLite::Exception& e) {
                // A constraint failure means the code is taken, which a retry cannot cure; other
                // errors go on to the retry rule.
                if (e.getErrorCode() != SQLITE_CONSTRAINT) throw;
                rechazo = QStringLiteral("El código %1 ya fue usado por otro ejercicio.")
                              .arg(p.codigo, 4, 10, QLatin1Char('0'));
                // Returns without Confirmar and without throwing: the insertion is dropped, no
                // retry follows, and the refusal is shown after the block.
                return;
            }
            int iguales = 0;
            for (const FilaEjercicio& f : LeerTodasLasRutas(*gDbRutas))
                if (MismoTexto(f.sociedad, p.empresa) && MismoTexto(f.nombre, p.nombre)) ++iguales;
            // The count includes the row just inserted, so 1 is normal and 2 means another
            // workstation listed the same year.
            if (iguales > 1) {
                rechazo = EjercicioDuplicado(*gDbRutas, p.empresa, p.nombre);
                return;
            }
            t.Confirmar();
        }))
        return Falla(FalloCreacion(QStringLiteral("el alta en la lista de ejercicios"), {}));
    if (rechazo)
        return Falla(FalloCreacion(QStringLiteral("el alta en la lista de ejercicios"), *rechazo));
    // The row is confirmed and points to the files, so from here on they must not be removed.
    limpieza_.activa = false;
    return true;
}

void CreacionEjercicio::Terminar() {
    MostrarEstado(ventana_, QStringLiteral("OK"));
    // The new row is already stored, so the reloaded tree can show it before the user reads the
    // message.
    Recargar();
    cursor_.Restaurar();
    MsgInformacion(kTextoEjercicioCreado);
}

}  // namespace

bool CrearEjercicio(QWidget* ventana, const DialogosEjercicio& dialogos,
                    const std::function<void()>& recargarArbol) {
    CreacionEjercicio c(ventana, recargarArbol);
    // The order is needed: the origin search uses the company and name asked for, and the folder
    // comes after the duplicate check so that a refused request makes none. A false stage has
    // already shown its message or was cancelled.
    if (!c.Pedir(dialogos) || !c.BuscarOrigen() || !c.PrepararCarpeta()) return false;
    c.PreguntarHerencia();
    // The database has its final name before it is listed; if the listing fails, the object's
    // destructor removes the file again.
    if (!c.ArmarBase() || !c.Listar()) return false;
    c.Terminar();
    return true;
}
