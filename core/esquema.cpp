/*
 * Keeps program-wide lists of DDL modules and of tables tied to an AsiCabeza row, and applies both
 * to a database. AplicarEsquema sees only what is registered by then, so registration comes first.
 * Changes to either list raise a generation number, which tells a caller holding an older one that
 * the lists have moved.
 */
#include "esquema.h"

#include "basedatos.h"
#include "constantes.h"
#include "reintento.h"

#include <atomic>

namespace {
std::atomic<quint64> gGeneracion{0};
// Built on first call, so registrations made during static initialisation find the list ready.
std::vector<ModuloEsquema>& Modulos() {
    static std::vector<ModuloEsquema> m;
    return m;
}
std::vector<std::pair<QString, QString>>& Dependientes() {
    static std::vector<std::pair<QString, QString>> d;
    return d;
}
}  // namespace

void RegistrarModuloEsquema(const QString& nombre, const QString& ddl) {
    for (auto& m : Modulos())
        if (m.nombre == nombre) {
            // Compared before the overwrite: registering identical text again leaves the
            // generation alone.
            if (m.ddl != ddl) ++gGeneracion;
            m.ddl = ddl;
            return;
        }
    Modulos().push_back({nombre, ddl});
    ++gGeneracion;
}

quint64 GeneracionEsquema() {
    return gGeneracion.load();
}

const std::vector<ModuloEsquema>& ModulosEsquema() {
    return Modulos();
}

void RegistrarDependienteAsiento(const QString& tabla, const QString& columna) {
    // Both names are pasted into the trigger SQL as they are, so only valid identifiers may enter.
    if (!IdentificadorValido(tabla) || !IdentificadorValido(columna)) return;
    // The first registration of a table wins, even if a later one names another column.
    for (const auto& d : Dependientes())
        if (d.first.compare(tabla, Qt::CaseInsensitive) == 0) return;
    Dependientes().emplace_back(tabla, columna);
    ++gGeneracion;
}

const std::vector<std::pair<QString, QString>>& DependientesAsiento() {
    return Dependientes();
}

void CrearCascadasAsiento(BaseDatos& db) {
    if (!db.ExisteTabla(QStringLiteral("AsiCabeza"))) return;
    for (const auto& [tabla, columna] : Dependientes()) {
        if (!db.ExisteTabla(tabla)) continue;
        db.Ejecutar(QStringLiteral("CREATE TRIGGER IF NOT EXISTS AsiCabeza_Borrar_%1 AFTER DELETE "
                                   "ON AsiCabeza BEGIN DELETE FROM %1 WHERE %2 = OLD.Asiento; END")
                        .arg(tabla, columna));
        db.Ejecutar(QStringLiteral("CREATE TRIGGER IF NOT EXISTS AsiCabeza_Renumerar_%1 AFTER "
                                   "UPDATE OF Asiento ON AsiCabeza WHEN NEW.Asiento <> "
                                   "OLD.Asiento BEGIN UPDATE %1 SET %2 = NEW.Asiento WHERE %2 = "
                                   "OLD.Asiento; END")
                        .arg(tabla, columna));
    }
}

void AplicarEsquema(BaseDatos& db) {
    Transaccion t(db);
    for (const auto& m : Modulos()) db.EjecutarScript(m.ddl);
    // Follows the scripts because tables that do not exist yet get no triggers.
    CrearCascadasAsiento(db);
    t.Confirmar();
}

std::shared_ptr<BaseDatos> CrearBaseEmpresa(const QString& ruta, const QString& clave) {
    auto db = BaseDatos::Crear(ruta, clave);
    AplicarEsquema(*db);
    db->FijarVersionEsquema(kVersionEsquema);
    return db;
}

QString CitarNombreSql(const QString& nombre) {
    QString n = nombre;
    // Inner quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}
