/*
 * Copies the master tables of a source database into the open year. Most tables are described as a
 * list of fields with the values that stand in for Null, and one shared routine reads all their
 * rows into memory, closes the source and queues the inserts in the run's batch. The chart of
 * accounts has its own path, because an account the year already holds needs an answer from the
 * user: the answers are collected first and applied in a later step of the same batch. The last
 * function registers the readers under text names, through which they are looked up.
 */
#include "maestros_windows.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSet>
#include <map>
#include <optional>
#include <vector>

#include "asientos_windows.h"
#include "basedatos.h"
#include "esquema.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "lectores_importacion.h"
#include "lote_escritura.h"
#include "marco_lectura.h"
#include "mensajes.h"
#include "origen_windows.h"
#include "reintento.h"
#include "sentencia.h"

namespace {

using Fila = std::vector<QVariant>;

// A field a reader copies, with the value written for an empty (Null) source value.
struct CampoMaestro {
    const char* nombre;
    // A default that is itself a null QVariant leaves the Null as it is.
    QVariant vacio;
};

// The choice also affects the columns: when replacing, columns that no reader lists are copied too
// if both tables have them, since deleting the rows would otherwise lose their contents.
enum class ModoMaestro {
    Agrega,     // every source row is added
    Reemplaza,  // the year's rows are replaced by the source's
};

// The readers fill this in by position, so a new member belongs at the end. The first entry of
// campos has a special role: its value names a refused row, and sinPrimerCampoSeSalta tests it.
struct MiembroMaestro {
    const char* tabla;
    std::vector<CampoMaestro> campos;
    ModoMaestro modo = ModoMaestro::Agrega;
    const char* nombreClave = "";  // names a refused row: "Cuenta 1101"
    // Exchange rates: a row whose first field is empty is passed over.
    bool sinPrimerCampoSeSalta = false;
};

// The default is decoded as Latin-1, whereas nombreClave is decoded as UTF-8; plain ASCII reads
// the same in both.
QVariant Texto(const char* t = "") {
    return QString::fromLatin1(t);
}
// A 64-bit whole number, the width FilasLote stores for integers.
QVariant Cero() {
    return 0LL;
}

// Keeps the order of the list, on which the pairing of values with defaults by index depends.
QStringList Nombres(const std::vector<CampoMaestro>& campos) {
    QStringList n;
    for (const CampoMaestro& c : campos) n << QString::fromLatin1(c.nombre);
    return n;
}

// Names are quoted one by one, so a column whose name is an SQL keyword still works.
QString ListaSql(const QStringList& nombres) {
    QStringList c;
    for (const QString& n : nombres) c << CitarNombreSql(n);
    return c.join(QStringLiteral(", "));
}

// 3 gives "?, ?, ?". The count has to equal the number of names in the matching ListaSql.
QString Marcadores(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// Every row of a table of the source, the fields given, in the file's order. All of it is
// read before anything else happens: no lock of the source is held while events run.
std::vector<Fila> LeerFilas(OrigenWindows& origen, const QString& tabla,
                            const QStringList& campos) {
    // Each row holds its values in the order of campos, so index i means the same field in the
    // row, in the column list and in the defaults.
    std::vector<Fila> filas;
    try {
        Consulta q = origen.Db().Preparar(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                              .arg(ListaSql(campos), CitarNombreSql(tabla)));
        while (q.Siguiente()) {
            Fila f;
            f.reserve(static_cast<size_t>(campos.size()));
            for (int i = 0; i < campos.size(); ++i) f.push_back(q.Valor(i));
            filas.push_back(std::move(f));
        }
    } catch (...) {
        // Called inside the handler, while the exception that stopped the reading is still the
        // current one.
        origen.RechazarLectura();
    }
    return filas;
}

// The columns of one of the year's tables, read under the retry rule; Cancel ends the run.
QStringList ColumnasAnio(BaseDatos& db, const QString& tabla) {
    QStringList c;
    if (!ConReintento([&] {
            // A retry may follow an attempt that broke off halfway, and without this the names
            // already read would appear twice.
            c.clear();
            Consulta q = db.Preparar(
                QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {tabla});
            while (q.Siguiente()) c << q.Texto(0);
        }))
        throw LecturaCancelada{};
    return c;
}

QString TextoAvance(long long n, long long total) {
    return QStringLiteral("%1 de %2 registros...").arg(n).arg(total);
}

// Only Null is replaced; an empty text or a 0 in the source is written as it stands.
QVariant ValorO(const QVariant& v, const QVariant& vacio) {
    return v.isNull() ? vacio : v;
}

// Reads the whole table, closes the source and then queues one INSERT with a row of values per
// source row. Nothing in the year changes here; the batch does the writing afterwards.
void ImportarMiembro(MarcoLectura& marco, const QString& ruta, const MiembroMaestro& m) {
    const QString tabla = QString::fromLatin1(m.tabla);
    marco.ConProgreso(false);
    marco.Ejecutar({}, [&] {
        const QStringList listados = Nombres(m.campos);
        // listados stays as the set of columns the source must have, while campos may grow by
        // optional ones.
        QStringList campos = listados;
        // Runs parallel to campos: whatever adds a name to one must add a default to the other.
        std::vector<QVariant> vacios;
        for (const CampoMaestro& c : m.campos) vacios.push_back(c.vacio);
        std::vector<Fila> filas;
        {
            // The block ends the source's life before the batch is filled, so it is not held open
            // during the write.
            OrigenWindows origen(marco, ruta, {tabla}, gClaveBase);
            origen.ExigirColumnas(tabla, listados);
            if (m.modo == ModoMaestro::Reemplaza) {
                // Every column of the year's table that the source also has; those the reader
                // does not list are copied as they are.
                QSet<QString> enOrigen;
                // SQLite ignores case in column names, so "PAGO" in one file and "Pago" in the
                // other are the same column and must match here.
                for (const QString& c : origen.Columnas(tabla)) enOrigen.insert(c.toLower());
                for (const QString& c : ColumnasAnio(marco.Db(), tabla)) {
                    // A column that only the year has is left out of the INSERT and takes the
                    // default of its table. One already listed is skipped so that it is not named
                    // twice.
                    if (!enOrigen.contains(c.toLower()) || campos.contains(c, Qt::CaseInsensitive))
                        continue;
                    campos << c;
                    // An unlisted column gets a null default, so its Null values stay Null.
                    vacios.emplace_back();
                }
            }
            filas = LeerFilas(origen, tabla, campos);
        }
        const long long total = static_cast<long long>(filas.size());
        // This return comes before the DELETE is queued: an empty source table leaves the year's
        // rows in place even when replacing.
        if (total == 0) return;

        LoteEscritura& lote = marco.Lote();
        // The batch runs its statements in the order they were added, so the DELETE must be queued
        // before the inserts or it would remove the new rows.
        if (m.modo == ModoMaestro::Reemplaza)
            lote.Sentencia(QStringLiteral("DELETE FROM %1").arg(CitarNombreSql(tabla)));
        // The 1 makes the first field the one that names a refused row, as in "Cuenta 1101". The
        // reference stays valid while the batch grows, because the batch holds its steps through
        // pointers.
        FilasLote& destino =
            lote.Tabla(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(CitarNombreSql(tabla), ListaSql(campos), Marcadores(campos.size())),
                       static_cast<int>(campos.size()), 1, QString::fromUtf8(m.nombreClave));
        long long n = 0;
        for (const Fila& f : filas) {
            ++n;
            // The test looks at the source value, before any default is applied. A row passed over
            // still counts in n, so the progress reaches the total.
            if (m.sinPrimerCampoSeSalta && f[0].isNull()) {
                marco.Avance(n, total);
                continue;
            }
            marco.Avance(n, total, [&] { return TextoAvance(n, total); });
            // One value per column has to be given before FinFila closes the row.
            for (size_t i = 0; i < f.size(); ++i) destino.Valor(ValorO(f[i], vacios[i]));
            destino.FinFila();
        }
    });
}

// The fields of the chart that travel, the number first.
std::vector<CampoMaestro> CamposPlan() {
    // ImportarPlanCuentasMdb relies on the first two positions: the number gives the key and is
    // left out of updates, and the name appears in the question.
    return {{"Numero", Texto("00000000")}, {"Nombre", Texto()},    {"Sumariza", Texto()},
            {"TipoCuenta", Texto("0")},    {"Unidad", Texto()},    {"Unidad2", Texto()},
            {"TipoAjuste", Cero()},        {"IMPUTABLE", Cero()},  {"Reflejo", Texto()},
            {"CenCos", Texto()},           {"CuentaFin", Texto()}, {"Promedia", Cero()}};
}

// The first account of the chart (in the order of its numbers) for each key.
std::map<QString, long long> CuentasPorClave(BaseDatos& db) {
    // try_emplace keeps the first rowid found for a key. If the chart holds both "0101" and "101",
    // they share the key "101" and the one that sorts first, "0101", is the account used.
    std::map<QString, long long> cuentas;
    Consulta q =
        db.Preparar(QStringLiteral("SELECT rowid, Numero FROM PlanCuentas ORDER BY Numero"));
    while (q.Siguiente()) cuentas.try_emplace(ClaveNumeroCuenta(q.Texto(1)), q.Entero(0));
    return cuentas;
}

// The arrow pointer while a question waits, the hourglass again afterwards.
class PunteroNormal {
  public:
    PunteroNormal() {
        // Without a graphical application there is no cursor to override; puesto_ then stays false
        // and the destructor does nothing.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        puesto_ = true;
    }
    ~PunteroNormal() {
        // Overrides form a stack, so exactly the one pushed by the constructor is taken off.
        if (puesto_ && QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time and take off the hourglass underneath.
    PunteroNormal(const PunteroNormal&) = delete;
    PunteroNormal& operator=(const PunteroNormal&) = delete;

  private:
    bool puesto_ = false;
};

}  // namespace

// Makes account numbers comparable whatever their padding: " 00110 " and "110" both give "110",
// while "A01" gives "T:a01". The prefix keeps text keys apart from numeric ones. Empty text and
// "0000" both give "0", which is also the key of the "00000000" written for a Null number.
QString ClaveNumeroCuenta(const QString& numero) {
    const QString t = numero.trimmed();
    bool digitos = true;
    for (const QChar c : t) digitos = digitos && c >= u'0' && c <= u'9';
    if (!digitos) return QStringLiteral("T:") + t.toLower();
    // The last character is never skipped, so a number made of zeros keeps one. The size is
    // signed: for an empty text the bound is -1 and the loop does not start.
    qsizetype i = 0;
    while (i < t.size() - 1 && t[i] == u'0') ++i;
    const QString n = t.mid(i);
    return n.isEmpty() ? QStringLiteral("0") : n;
}

QString PreguntaSobreescribirCuenta(const QString& nombre) {
    return QStringLiteral("La Cuenta ") + nombre +
           QStringLiteral(" ya existe en este ejercicio.\n¿Desea sobreescribirla?");
}

QString TextoCuentaSobreescribirInexistente() {
    return QStringLiteral("Error: la cuenta a sobreescribir ya no existe");
}

// Sorts the source's accounts into two groups: those whose key is new go straight into an INSERT,
// and those already known are put to the user one at a time. Accepted ones are updated in a step
// queued after the inserts.
void ImportarPlanCuentasMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    const QString tabla = QStringLiteral("PlanCuentas");
    const std::vector<CampoMaestro> campos = CamposPlan();
    const QStringList nombres = Nombres(campos);
    marco.ConProgreso(true);
    marco.Ejecutar({}, [&] {
        std::vector<Fila> filas;
        {
            OrigenWindows origen(marco, ruta, {tabla}, gClaveBase);
            origen.ExigirColumnas(tabla, nombres);
            filas = LeerFilas(origen, tabla, nombres);
        }
        const long long total = static_cast<long long>(filas.size());
        if (total == 0) return;
        // The chart as it stands now: the questions are asked before anything is written.
        std::map<QString, long long> enAnio;
        if (!ConReintento([&] { enAnio = CuentasPorClave(marco.Db()); })) throw LecturaCancelada{};
        // Keys added by this same run. A second source row with such a key leads to the question
        // too, instead of a second insert.
        QSet<QString> agregadas;

        // Builds the row to be written with its defaults filled in; the original row is still
        // needed to tell which values were Null.
        auto completa = [&](const Fila& f) {
            Fila v;
            for (size_t i = 0; i < f.size(); ++i) v.push_back(ValorO(f[i], campos[i].vacio));
            return v;
        };
        // Queued before the update step, so that an account added by this run already exists when
        // a later row of the source overwrites it.
        FilasLote& nuevas =
            marco.Lote().Tabla(QStringLiteral("INSERT INTO PlanCuentas (%1) VALUES (%2)")
                                   .arg(ListaSql(nombres), Marcadores(nombres.size())),
                               static_cast<int>(nombres.size()), 1, QStringLiteral("Cuenta"));
        // Shared with the queued step, which runs after this function's locals are gone.
        auto sobreescribir = std::make_shared<std::vector<std::pair<QString, Fila>>>();

        long long n = 0;
        for (const Fila& f : filas) {
            ++n;
            marco.Avance(n, total, [&] { return TextoAvance(n, total); });
            const Fila v = completa(f);
            const QString clave = ClaveNumeroCuenta(f[0].isNull() ? QString() : f[0].toString());
            if (!enAnio.count(clave) && !agregadas.contains(clave)) {
                for (const QVariant& x : v) nuevas.Valor(x);
                nuevas.FinFila();
                agregadas.insert(clave);
                continue;
            }
            // Starts as "no answer", which is treated like Cancel below, so a question that was
            // never answered cannot overwrite an account.
            Respuesta r = Respuesta::Ninguna;
            // The name shown is the one in the source, which may differ from the name the year has
            // for the account.
            const QString pregunta =
                PreguntaSobreescribirCuenta(f[1].isNull() ? QString() : f[1].toString());
            // Pointer and question on the window's thread; the run waits for the answer.
            EnVentana([&] {
                const PunteroNormal puntero;
                r = MsgBox(pregunta, Icono::Pregunta, Botones::SiNoCancelar, Respuesta::Si);
            });
            // Cancel gives up the whole run, including the accounts already accepted, since
            // nothing has been written yet.
            if (r == Respuesta::Cancelar || r == Respuesta::Ninguna) throw LecturaCancelada{};
            // On No the row is dropped and the year's account stays as it is.
            if (r == Respuesta::Si) sobreescribir->emplace_back(clave, v);
        }
        if (sobreescribir->empty()) return;
        // Inside the write: the account is looked for again; one that is gone refuses the run.
        marco.Lote().Paso(
            [sobreescribir, nombres](BaseDatos& db) {
                // The rowids read before the questions may be out of date by now, and they lack
                // the accounts the inserts have just added, so the chart is read again.
                const std::map<QString, long long> cuentas = CuentasPorClave(db);
                QStringList asignaciones;
                // Starts at 1 to leave Numero alone: if the source has "0101" and the year "101",
                // the account is updated and keeps its number as "101".
                for (qsizetype i = 1; i < nombres.size(); ++i)
                    asignaciones << CitarNombreSql(nombres[i]) + QStringLiteral(" = ?");
                SentenciaPreparada actualizar(
                    db, QStringLiteral("UPDATE PlanCuentas SET %1 WHERE rowid = ?")
                            .arg(asignaciones.join(QStringLiteral(", "))));
                // Rows are applied in the source's order, so if two accepted rows share a key, the
                // later one prevails.
                for (const auto& [clave, v] : *sobreescribir) {
                    const auto it = cuentas.find(clave);
                    if (it == cuentas.end())
                        throw EscrituraRechazada{TextoCuentaSobreescribirInexistente()};
                    // The values follow the order of the SET list, and the rowid goes last for the
                    // WHERE. The twelve fields of the chart give eleven values plus the rowid.
                    Parametros p(v.begin() + 1, v.end());
                    p.push_back(it->second);
                    actualizar.Ejecutar(p);
                }
            },
            static_cast<long long>(sobreescribir->size()));
    });
}

// Unlike the full chart, this one asks nothing: its rows are plain inserts, and one that is
// refused is named by its number.
void ImportarPlanResumenMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta,
                    {"PlanCuentasResumen",
                     {{"Numero", Texto("00000000")},
                      {"Nombre", Texto()},
                      {"Sumariza", Texto()},
                      {"IMPUTABLE", Cero()}},
                     ModoMaestro::Agrega,
                     "Cuenta"});
}

void ImportarCentrosResultadoMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta,
                    {"CenCos",
                     {{"Numero", Texto("000000")},
                      {"Nombre", Texto()},
                      {"Sumariza", Texto()},
                      {"IMPUTABLE", Cero()}},
                     ModoMaestro::Agrega,
                     "Centro"});
}

void ImportarCuentasFinancierasMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta,
                    {"CuentasFin",
                     {{"Numero", Texto("000")}, {"Nombre", Texto()}},
                     ModoMaestro::Agrega,
                     "Cuenta financiera"});
}

// A Null AfectaIB is written as "N" and a Null DH as 0, while the other fields become empty texts.
void ImportarTiposComprobanteMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta,
                    {"TipoComp",
                     {{"Codigo", Texto()},
                      {"Nombre", Texto()},
                      {"Subdiario", Texto()},
                      {"AfectaIB", Texto("N")},
                      {"CtaCte", Texto()},
                      {"DH", Cero()}},
                     ModoMaestro::Agrega,
                     "Tipo de comprobante"});
}

void ImportarProvinciasMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta,
                    {"Provincias",
                     {{"Codigo", Texto()}, {"Nombre", Texto()}},
                     ModoMaestro::Agrega,
                     "Provincia"});
}

// One of the tables that are replaced whole. No key name is given, because the rows that could
// clash are deleted first.
void ImportarDatosIvaComprasMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta,
                    {"DatosIvaCompras",
                     {{"CredFiscal1", Texto()},
                      {"CredFiscal2", Texto()},
                      {"CredFiscal3", Texto()},
                      {"CredFiscal4", Texto()},
                      {"NotaCred1", Texto()},
                      {"NotaCred2", Texto()},
                      {"PerCompras", Texto()}},
                     ModoMaestro::Reemplaza});
}

void ImportarDatosIvaVentasMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta,
                    {"DatosIvaVentas",
                     {{"DebFiscal1", Texto()},
                      {"DebFiscal2", Texto()},
                      {"DebFiscal3", Texto()},
                      {"DebFiscal4", Texto()},
                      {"NotaCred1", Texto()},
                      {"NotaCred2", Texto()},
                      {"NotaCred3", Texto()},
                      {"NotaCred4", Texto()},
                      {"RetNoInsc", Texto()},
                      {"Reten1", Texto()},
                      {"Reten2", Texto()},
                      {"PerVentas", Texto()},
                      {"DevReten", Texto()}},
                     ModoMaestro::Reemplaza});
}

void ImportarDefinicionComprobantesMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta,
                    {"DefComp",
                     {{"Cobro", Texto()},
                      {"PAGO", Texto()},
                      {"Trans", Texto()},
                      {"CobroCo", Texto()},
                      {"PagoCo", Texto()}},
                     ModoMaestro::Reemplaza});
}

namespace {

// Customers and suppliers share their fields (e-mail, withholding regime and the postal code
// do not travel).
MiembroMaestro Partes(const char* tabla) {
    // The struct keeps the table name as a bare pointer, so the argument has to outlive it; the
    // callers pass literals.
    return {tabla,
            {{"Numero", Texto("00000000")},
             {"Contacto", Texto()},
             {"Domicilio", Texto()},
             {"Localidad", Texto()},
             {"Provincia", Texto()},
             {"CUIT", Texto()},
             {"CondIVA", Texto()},
             {"Telefonos", Texto()},
             {"Telefax", Texto()}},
            ModoMaestro::Agrega,
            "Cuenta"};
}

}  // namespace

void ImportarDeudoresMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta, Partes("Deudores"));
}

void ImportarProveedoresMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta, Partes("Proveedores"));
}

void ImportarModelosMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta,
                    {"Modelos",
                     {{"Codigo", Texto()}, {"Cuenta", Texto()}, {"DH", Cero()}},
                     ModoMaestro::Agrega,
                     "Modelo"});
}

// Fecha must stay first, because the final true makes rows with a Null in the first field be
// passed over. Its null default is therefore never written.
void ImportarCotizacionesMdb(MarcoLectura& marco, const QString& ruta, const QString&) {
    ImportarMiembro(marco, ruta,
                    {"Cotizaciones",
                     {{"Fecha", QVariant()},
                      {"Moneda1", Cero()},
                      {"Moneda2", Cero()},
                      {"Moneda3", Cero()},
                      {"Moneda4", Cero()},
                      {"Moneda5", Cero()}},
                     ModoMaestro::Agrega,
                     "Fecha",
                     true});
}

void RegistrarLectoresWindows() {
    // The texts are the keys for looking a reader up. Renaming a function does not change its key,
    // and changing a key cuts off whoever asks for the old one.
    const std::pair<const char*, LectorImportacion> lectores[] = {
        {"ImportarPlanCuentasMdb", ImportarPlanCuentasMdb},
        {"ImportarPlanResumenMdb", ImportarPlanResumenMdb},
        {"ImportarCentrosResultadoMdb", ImportarCentrosResultadoMdb},
        {"ImportarCuentasFinancierasMdb", ImportarCuentasFinancierasMdb},
        {"ImportarTiposComprobanteMdb", ImportarTiposComprobanteMdb},
        {"ImportarProvinciasMdb", ImportarProvinciasMdb},
        {"ImportarDatosIvaComprasMdb", ImportarDatosIvaComprasMdb},
        {"ImportarDatosIvaVentasMdb", ImportarDatosIvaVentasMdb},
        {"ImportarAsientosMdb", ImportarAsientosMdb},
        {"ImportarDefinicionComprobantesMdb", ImportarDefinicionComprobantesMdb},
        {"ImportarDeudoresMdb", ImportarDeudoresMdb},
        {"ImportarProveedoresMdb", ImportarProveedoresMdb},
        {"ImportarModelosMdb", ImportarModelosMdb},
        {"ImportarCotizacionesMdb", ImportarCotizacionesMdb},
    };
    for (const auto& [nombre, lector] : lectores)
        RegistrarLectorImportacion(QString::fromLatin1(nombre), lector);
}
