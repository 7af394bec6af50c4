#include "instalacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "archivos.h"
#include "basedatos.h"
#include "claveinstalacion.h"
#include "constantes.h"
#include "conta.h"
#include "esquema.h"
#include "globales.h"
#include "regional.h"
#include "reporte_plantilla.h"
#include "reintento.h"
#include "rutas.h"
#include "verificador.h"

bool ClaveValida(const QString& clave) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{10}$"));
    return re.match(clave).hasMatch();
}

QString GenerarClave() {
    static const QString letras =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString c;
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < 10; ++i) c.append(letras.at(rng->bounded(letras.size())));
    return c;
}

namespace {
bool CarpetaVacia(const QString& ruta) {
    const QDir d(ruta);
    return !d.exists() ||
           d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
               .isEmpty();
}
}  // namespace

bool CrearInstalacion(const OpcionesInstalacion& o, QString* error) {
    auto fallar = [&](const QString& m) {
        if (error) *error = m;
        return false;
    };
    if (o.carpetaPrograma.isEmpty() || o.carpetaServidor.isEmpty())
        return fallar(QStringLiteral("Faltan las carpetas del programa y del servidor."));
    if (!ClaveValida(o.clave))
        return fallar(
            QStringLiteral("La clave de las bases de datos debe tener 10 letras o dígitos."));
    QString motivo;
    if (!NombreSeguroCarpeta(o.empresa, &motivo) || !NombreSeguroCarpeta(o.ejercicio, &motivo))
        return fallar(motivo);
    if (!CarpetaVacia(o.carpetaPrograma) || !CarpetaVacia(o.carpetaServidor))
        return fallar(QStringLiteral("Ya existe una instalación en %1 o en %2; no se la modifica.")
                          .arg(o.carpetaPrograma, o.carpetaServidor));

    const QString programa = QDir(o.carpetaPrograma).absolutePath();
    const QString servidor = QDir(o.carpetaServidor).absolutePath();
    try {
        for (const QString& c : {kCarpetaReports, kCarpetaTemporal, kCarpetaImagenes})
            if (!QDir().mkpath(QDir(programa).filePath(c)))
                return fallar(QStringLiteral("No se pudo crear la carpeta %1").arg(c));
        for (const QString& c : {kCarpetaSociedad, kCarpetaBackup})
            if (!QDir().mkpath(QDir(servidor).filePath(c)))
                return fallar(QStringLiteral("No se pudo crear la carpeta %1").arg(c));

        // The report templates.
        QString plantillas = o.carpetaPlantillas;
        if (plantillas.isEmpty()) {
            const QString junto = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports");
            plantillas = QFileInfo(junto).isDir() ? junto : QStringLiteral(TALLYRA_CARPETA_REPORTS);
        }
        QString errorPlantillas;
        if (CopiarPlantillas(plantillas, QDir(programa).filePath(kCarpetaReports), &errorPlantillas) < 0)
            return fallar(errorPlantillas);

        if (!GrabarClaveInstalacion(programa, o.clave))
            return fallar(QStringLiteral("No se pudo grabar la clave de la instalación."));

        // Routes, template and test databases.
        CrearBaseRutaEn(QDir(servidor).filePath(kArchivoRutas), o.clave);
        const QString plantilla = QDir(servidor).filePath(kArchivoTemplate);
        CrearBaseEmpresa(plantilla, o.clave);
        if (!CopiarArchivo(plantilla, QDir(programa).filePath(kArchivoPrueba)))
            return fallar(QStringLiteral("No se pudo crear la base de prueba."));

        // The demo company and its fiscal year: the database first, the RUTAS row last.
        const QString carpetaAnio =
            QDir(servidor).filePath(kCarpetaSociedad + "/" + o.empresa + "/" + o.ejercicio);
        if (!QDir().mkpath(carpetaAnio))
            return fallar(QStringLiteral("No se pudo crear la carpeta del ejercicio."));
        if (!CopiarArchivo(plantilla, QDir(carpetaAnio).filePath(o.ejercicio + kExtensionBase)))
            return fallar(QStringLiteral("No se pudo crear la base del ejercicio."));
        {
            auto rutas = BaseDatos::Abrir(QDir(servidor).filePath(kArchivoRutas), o.clave);
            AgregarRuta(*rutas, o.numeroEjercicio, o.empresa, o.ejercicio);
        }

        // Argentine regional values for this user, so the first start passes the check.
        EscribirConfiguracionRegional(ConfiguracionArgentina());
        RecargarConfiguracionRegional();

        // Conta.txt naming the demo year and this workstation.
        gCarpetaPrograma = programa;
        gRutaServidor = servidor;
        gCodigoCampo = o.codigoPuesto.leftJustified(10, QLatin1Char(' '), true);
        gCodVer = CodigoVerificador(gCodigoCampo).toLongLong();
        gCodCla = 0;
        if (!GuardarEjercicioActual(QString::number(o.numeroEjercicio), o.empresa,
                                    CodigoVerificador(o.empresa).toLongLong()))
            return fallar(QStringLiteral("No se pudo escribir Conta.txt."));
    } catch (...) {
        return fallar(ErrorActual().descripcion);
    }
    return true;
}
