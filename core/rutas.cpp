/*
 * Finds a fiscal year's folder and file from its RUTAS row, and opens the databases a load works
 * with, which are kept in globals. A path lookup reads the row through gDbRutas, checks both names
 * and then resolves them under gRutaServidor; without that connection it finds nothing.
 * PrepararBaseTemporal has to come before a company database is put in use, because it sets the
 * gRutaTemporal that is attached to it. Changing the company connection first detaches the scratch
 * database and lets go of the connections kept by long runs.
 */
#include "rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "archivos.h"
#include "basedatos.h"
#include "constantes.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "reintento.h"
#include "validacion.h"
#include "verificador.h"

// EJERCICIO as the primary key makes the year number unique across companies, so adding a second
// row with the same number fails. IF NOT EXISTS lets the statement run on a file that already has
// the table.
const char* const kDdlRutas =
    "CREATE TABLE IF NOT EXISTS RUTAS ("
    " EJERCICIO INTEGER PRIMARY KEY,"
    " SOCIEDAD TEXT COLLATE NOCASE,"
    " REGISTRO REAL,"
    " NOMBRE TEXT COLLATE NOCASE)";

std::shared_ptr<BaseDatos> AbrirBaseEsperando(const QString& ruta, const QString& clave,
                                              bool* cancelado) {
    std::shared_ptr<BaseDatos> db;
    // The lambda stores the connection in a captured variable, so a later attempt that succeeds
    // still delivers it.
    EsperarOcupado([&] { db = BaseDatos::Abrir(ruta, clave); }, cancelado);
    return db;
}

std::shared_ptr<BaseDatos> AbrirBaseMostrandoError(const QString& ruta, const QString& clave) {
    bool cancelado = false;
    try {
        return AbrirBaseEsperando(ruta, clave, &cancelado);
    } catch (...) {
        // ErrorActual takes no argument and reads the exception being handled, so it has to be
        // called inside the handler.
        const ErrorOperacion e = ErrorActual();
        if (cancelado) return nullptr;  // the user answered the prompt
        MsgCritico(e.danada ? MensajeBaseDanada(e) : e.descripcion);
        return nullptr;
    }
}

bool ProbarAbrirBase(const QString& ruta, const QString& clave) {
    return AbrirBaseMostrandoError(ruta, clave) != nullptr;
}

bool UsarEjercicioPrueba(const QString& mensaje) {
    if (!mensaje.isEmpty()) MsgCritico(mensaje);
    // The globals change before the test database is opened. When this returns false they already
    // name the test year, with gDbEjercicio null.
    gCarpetaEjercicio = gCarpetaPrograma;
    gArchivoEjercicio = kArchivoPrueba;
    gNombreEjercicio = kNombreEjercicioPrueba;
    gDbEjercicio.reset();
    auto db =
        AbrirEjercicioMostrandoError(BuscarArchivo(gCarpetaPrograma, kArchivoPrueba), gClaveBase);
    if (!db) return false;
    try {
        UsarBaseEjercicio(db);
        return true;
    } catch (...) {
        gDbEjercicio.reset();
        MsgCritico(MensajeBaseTemporal(ErrorActual()));
        return false;
    }
}

QString RutaBaseRutas() {
    return BuscarArchivo(gRutaServidor, kArchivoRutas);
}

namespace {
struct FilaRuta {
    QString sociedad;
    QString nombre;
};

std::optional<FilaRuta> LeerRuta(int numero) {
    // No routes connection and no matching row give the same empty result, so callers cannot tell
    // them apart.
    if (!gDbRutas) return std::nullopt;
    auto c = gDbRutas->Preparar(
        QStringLiteral("SELECT SOCIEDAD, NOMBRE FROM RUTAS WHERE EJERCICIO = ?"), {numero});
    if (!c.Siguiente()) return std::nullopt;
    return FilaRuta{c.Texto(0), c.Texto(1)};
}

// A Null or empty company gives an empty folder segment, as stored; names that would leave
// their folder are refused.
bool SegmentoSeguro(const QString& s) {
    return s.isEmpty() || NombreSeguroCarpeta(s);
}
}  // namespace

QString RutaEjercicio(int numero, bool conArchivo) {
    const auto fila = LeerRuta(numero);
    if (!fila) return {};
    if (!SegmentoSeguro(fila->sociedad) || !SegmentoSeguro(fila->nombre)) return {};
    // Every name along the path is matched without regard to case.
    QStringList nombres{kCarpetaSociedad, fila->sociedad, fila->nombre};
    // With company "Norte" and year "2024" the path is kCarpetaSociedad, "Norte", "2024" and, for
    // the file, "2024" again followed by kExtensionBase.
    if (conArchivo) nombres << fila->nombre + kExtensionBase;
    return BuscarRuta(gRutaServidor, nombres);
}

bool CargarRutaEjercicio(int numero) {
    // Cleared first, so a false return leaves all three empty instead of naming the previous year.
    gCarpetaEjercicio.clear();
    gArchivoEjercicio.clear();
    gNombreEjercicio.clear();
    const auto fila = LeerRuta(numero);
    if (!fila || !SegmentoSeguro(fila->sociedad) || !SegmentoSeguro(fila->nombre)) return false;
    gCarpetaEjercicio = RutaEjercicio(numero, false);
    // The name comes from the resolved path, whose letter case can differ from the one in NOMBRE.
    gArchivoEjercicio = QFileInfo(RutaEjercicio(numero, true)).fileName();
    gNombreEjercicio = fila->nombre;
    return true;
}

int BuscarNumeroEjercicio(const QString& empresa, const QString& ejercicio) {
    // A missing routes connection gives -1 too, the same as no row.
    if (!gDbRutas) return -1;
    QVariant v;
    ConReintento([&] {
        v = gDbRutas->Valor(QStringLiteral("SELECT EJERCICIO FROM RUTAS WHERE RTRIM(SOCIEDAD) = "
                                           "RTRIM(?) COLLATE NOCASE AND RTRIM(NOMBRE) = RTRIM(?) "
                                           "COLLATE NOCASE"),
                            {empresa, ejercicio});
    });
    if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return -1;
    return v.toInt();
}

void CrearBaseRutaEn(const QString& ruta, const QString& clave) {
    auto db = BaseDatos::Crear(ruta, clave);
    db->Ejecutar(QString::fromLatin1(kDdlRutas));
}

void CrearBaseRuta() {
    if (ExisteArchivo(gRutaServidor, kArchivoRutas)) return;
    try {
        CrearBaseRutaEn(QDir(gRutaServidor).filePath(kArchivoRutas), gClaveBase);
    } catch (...) {
        MsgCritico(ErrorActual().descripcion);
    }
}

void AgregarRuta(BaseDatos& rutas, int numero, const QString& empresa, const QString& ejercicio) {
    QString motivo;
    // The second name is checked only when the first passes, so `motivo` holds the reason for the
    // first name refused. Unlike in SegmentoSeguro, an empty name gets no exemption here.
    if (!NombreSeguroCarpeta(empresa, &motivo) || !NombreSeguroCarpeta(ejercicio, &motivo))
        throw ErrorOperacion(0, motivo);
    // REGISTRO is computed from the company name alone, so rows with the same company text carry
    // the same number.
    rutas.Ejecutar(
        QStringLiteral(
            "INSERT INTO RUTAS (EJERCICIO, SOCIEDAD, REGISTRO, NOMBRE) VALUES (?,?,?,?)"),
        {numero, empresa, CodigoVerificador(empresa).toDouble(), ejercicio});
}

QString MensajeBaseTemporal(const ErrorOperacion& e) {
    // The three values go in one call to arg, which replaces them in a single pass; a "%1" inside
    // a path or error text is left alone.
    return QStringLiteral(
               "No se puede usar la base de datos temporal %1 de este puesto: %2\n\n"
               "Verifique que la carpeta %3 exista y se pueda escribir.")
        .arg(gRutaTemporal, e.descripcion, QFileInfo(gRutaTemporal).absolutePath());
}

void PrepararBaseTemporal() {
    QDir(gCarpetaPrograma).mkpath(kCarpetaTemporal);
    // Set even when the open scratch database is reused, since the company connections attach it
    // by this path.
    gRutaTemporal =
        QDir(BuscarArchivo(gCarpetaPrograma, kCarpetaTemporal)).filePath(kArchivoTemporal);
    if (gDbTemporal) return;  // still open from the previous load: reuse it
    // The long runs' kept connections must not keep the file about to be replaced.
    SoltarConexionesCorridas();
    try {
        if (!QFileInfo(QFileInfo(gRutaTemporal).absolutePath()).isDir())
            throw ErrorOperacion(0, QStringLiteral("%1 no es una carpeta")
                                        .arg(QFileInfo(gRutaTemporal).absolutePath()));
        if (QFileInfo::exists(gRutaTemporal) && !QFile::remove(gRutaTemporal))
            throw ErrorOperacion(0, QStringLiteral("no se pudo borrar la base anterior"));
        // The connection returned by Crear is dropped at once; the one kept is opened on the
        // finished file.
        BaseDatos::Crear(gRutaTemporal, QString());
        gDbTemporal = BaseDatos::Abrir(gRutaTemporal, QString());
    } catch (...) {
        gDbTemporal.reset();
        // The file name is added to a local copy, so that copy is thrown; a bare rethrow would
        // lose it.
        ErrorOperacion e = ErrorActual();
        e.archivo = gRutaTemporal;
        throw e;
    }
}

void AbrirBaseRutas() {
    // Dropped first, so a failed opening leaves gDbRutas null and the lookups answer "not found"
    // instead of using the old connection.
    gDbRutas.reset();
    gDbRutas = BaseDatos::Abrir(RutaBaseRutas(), gClaveBase);
}

std::shared_ptr<BaseDatos> AbrirBaseEmpresa(const QString& ruta, const QString& clave,
                                            const QString& rutaTemporal) {
    // Touches no global and does not bind the connection to a thread; AbrirBaseEjercicio does both
    // afterwards. An empty `rutaTemporal` opens the database with nothing attached.
    auto db = BaseDatos::Abrir(ruta, clave);
    if (!rutaTemporal.isEmpty()) db->AdjuntarTrabajo(rutaTemporal, QStringLiteral("temporal"));
    return db;
}

namespace {
// The company connection in use lets the scratch database go before another one takes it
// (it keeps the scratch file locked while attached), even when a window still holds it.
void SoltarBaseEjercicio() {
    // The long runs' kept connections go with the year they were opened on.
    SoltarConexionesCorridas();
    if (!gDbEjercicio) return;
    try {
        gDbEjercicio->Separar(QStringLiteral("temporal"));
    } catch (...) {
        // Not attached, or a statement still open on it: nothing to let go of.
    }
    // Reached even when the detach failed, so the global is null on return in either case.
    gDbEjercicio.reset();
}
}  // namespace

void UsarBaseEjercicio(std::shared_ptr<BaseDatos> db) {
    // Passing the connection already in use skips the release, which would detach and drop it. For
    // another one, the global stays null until the last line, so a failed attach leaves no
    // half-prepared connection there.
    if (db != gDbEjercicio) SoltarBaseEjercicio();
    if (!gRutaTemporal.isEmpty()) db->AdjuntarTrabajo(gRutaTemporal, QStringLiteral("temporal"));
    // Long runs work on connections of their own (hilo_corrida.h).
    db->AtarAlHilo();
    gDbEjercicio = std::move(db);
}

void AbrirBaseEjercicio(const QString& ruta) {
    // The old connection goes before the new one is opened, so when the opening throws no year's
    // database is in use.
    SoltarBaseEjercicio();
    gDbEjercicio = AbrirBaseEmpresa(ruta, gClaveBase, gRutaTemporal);
    gDbEjercicio->AtarAlHilo();
}
