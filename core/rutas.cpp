#include "rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "archivos.h"
#include "basedatos.h"
#include "constantes.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "verificador.h"

const char* const kDdlRutas =
    "CREATE TABLE IF NOT EXISTS RUTAS ("
    " EJERCICIO INTEGER PRIMARY KEY,"
    " SOCIEDAD TEXT COLLATE NOCASE,"
    " REGISTRO REAL,"
    " NOMBRE TEXT COLLATE NOCASE)";

bool ProbarAbrirBase(const QString& ruta, const QString& clave) {
    try {
        auto db = BaseDatos::Abrir(ruta, clave);
        return true;
    } catch (...) {
        MsgCritico(ErrorActual().descripcion);
        return false;
    }
}

QString RutaBaseRutas() { return BuscarArchivo(gRutaServidor, kArchivoRutas); }

namespace {
struct FilaRuta {
    QString sociedad;
    QString nombre;
};

std::optional<FilaRuta> LeerRuta(int numero) {
    if (!gDbRutas) return std::nullopt;
    auto c = gDbRutas->Preparar(
        QStringLiteral("SELECT SOCIEDAD, NOMBRE FROM RUTAS WHERE EJERCICIO = ?"), {numero});
    if (!c.Siguiente()) return std::nullopt;
    return FilaRuta{c.Texto(0), c.Texto(1)};
}

// A Null or empty company gives an empty folder segment, as stored; names that would leave
// their folder are refused.
bool SegmentoSeguro(const QString& s) { return s.isEmpty() || NombreSeguroCarpeta(s); }
}  // namespace

QString RutaEjercicio(int numero, bool conArchivo) {
    const auto fila = LeerRuta(numero);
    if (!fila) return {};
    if (!SegmentoSeguro(fila->sociedad) || !SegmentoSeguro(fila->nombre)) return {};
    QString ruta = gRutaServidor + "/" + kCarpetaSociedad + "/" + fila->sociedad + "/" + fila->nombre;
    if (conArchivo) ruta += "/" + fila->nombre + kExtensionBase;
    return ruta;
}

bool CargarRutaEjercicio(int numero) {
    gCarpetaEjercicio.clear();
    gArchivoEjercicio.clear();
    gNombreEjercicio.clear();
    const auto fila = LeerRuta(numero);
    if (!fila || !SegmentoSeguro(fila->sociedad) || !SegmentoSeguro(fila->nombre)) return false;
    gCarpetaEjercicio = RutaEjercicio(numero, false);
    gArchivoEjercicio = fila->nombre + kExtensionBase;
    gNombreEjercicio = fila->nombre;
    return true;
}

int BuscarNumeroEjercicio(const QString& empresa, const QString& ejercicio) {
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
    if (!NombreSeguroCarpeta(empresa, &motivo) || !NombreSeguroCarpeta(ejercicio, &motivo))
        throw ErrorOperacion(0, motivo);
    rutas.Ejecutar(
        QStringLiteral("INSERT INTO RUTAS (EJERCICIO, SOCIEDAD, REGISTRO, NOMBRE) VALUES (?,?,?,?)"),
        {numero, empresa, CodigoVerificador(empresa).toDouble(), ejercicio});
}

void PrepararBaseTemporal() {
    QDir(gCarpetaPrograma).mkpath(kCarpetaTemporal);
    gRutaTemporal = QDir(BuscarArchivo(gCarpetaPrograma, kCarpetaTemporal)).filePath(kArchivoTemporal);
    if (gDbTemporal) return;  // still open from the previous load: reuse it
    QFile::remove(gRutaTemporal);
    try {
        BaseDatos::Crear(gRutaTemporal, QString());
        gDbTemporal = BaseDatos::Abrir(gRutaTemporal, QString());
    } catch (...) {
        gDbTemporal.reset();
    }
}

void AbrirBaseRutas() {
    gDbRutas.reset();
    gDbRutas = BaseDatos::Abrir(RutaBaseRutas(), gClaveBase);
}

std::shared_ptr<BaseDatos> AbrirBaseEmpresa(const QString& ruta, const QString& clave,
                                            const QString& rutaTemporal) {
    auto db = BaseDatos::Abrir(ruta, clave);
    if (!rutaTemporal.isEmpty()) db->Adjuntar(rutaTemporal, QStringLiteral("temporal"));
    return db;
}

void AbrirBaseEjercicio(const QString& ruta) {
    gDbEjercicio.reset();
    gDbEjercicio = AbrirBaseEmpresa(ruta, gClaveBase, gRutaTemporal);
}
