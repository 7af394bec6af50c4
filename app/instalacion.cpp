/*
 * Builds a complete installation on disk from a set of options, and sets the maintenance password
 * of one that exists. CrearInstalacion tests all its options before it writes, then works in an
 * order where later steps use earlier results: folders, templates, stored password, template
 * database, copies of it, demo data, route row, company list, regional values and Conta.txt. A
 * failed step returns false with a text, and exceptions from the database steps are turned into
 * the same kind of result. The last steps also set the program's global variables, so the running
 * process is left pointing at the new installation.
 */
#include "instalacion.h"

#include <QCoreApplication>
#include <QDate>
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
#include "reintento.h"
#include "reporte_plantilla.h"
#include "rutas.h"
#include "sociedades.h"
#include "verificador.h"

bool ClaveValida(const QString& clave) {
    // The character classes are spelled out so that only unaccented letters and decimal digits
    // match; "ñ" or a blank makes the password invalid. The expression is static, so it is built
    // once.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{10}$"));
    return re.match(clave).hasMatch();
}

QString GenerarClave() {
    // I, O, l, 0 and 1 are left out because they are easily confused when a password is copied by
    // hand. The 57 characters left all satisfy ClaveValida, and so must any character added here.
    static const QString letras =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString c;
    // The system generator draws from the operating system's random source, so there is no seed to
    // set or to repeat.
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < 10; ++i) c.append(letras.at(rng->bounded(letras.size())));
    return c;
}

namespace {
bool CarpetaVacia(const QString& ruta) {
    const QDir d(ruta);
    // A folder that does not exist counts as empty, since it can still be created. Hidden and
    // system entries are listed too, so a folder holding just a dot file is not empty.
    return !d.exists() ||
           d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
               .isEmpty();
}
}  // namespace

namespace {
// The demo year: fiscal dates of the calendar year named by the year, the opening entry
// number and a small chart of accounts, so the program starts ready to post.
void PrepararDatosDemo(const QString& ruta, const OpcionesInstalacion& o) {
    auto db = BaseDatos::Abrir(ruta, o.clave);
    // The parameters and the whole chart go into one transaction, and nothing is committed before
    // Confirmar at the end.
    Transaccion t(*db);
    bool ok = false;
    const int anio = o.ejercicio.toInt(&ok);
    // The fiscal year's name need not be a number: "2026" gives 2026, while "Demo" or "1900" falls
    // back to the current calendar year.
    const int a = ok && anio > 1900 ? anio : QDate::currentDate().year();
    // Clears the table first, so that the row inserted next is the only one.
    db->Ejecutar(QStringLiteral("DELETE FROM Parametros"));
    db->Ejecutar(QStringLiteral("INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER, "
                                "DOMICILIO, LOCALIDAD) VALUES (?, ?, 1, ?, ?)"),
                 {FechaSql(QDate(a, 1, 1)), FechaSql(QDate(a, 12, 31)),
                  QStringLiteral("Av. de Mayo 1234"), QStringLiteral("Buenos Aires")});
    struct Cuenta {
        const char* numero;
        const char* nombre;
        int imputable;  // 0 postable, 1 summary
        const char* tipo;
        const char* sumariza;
    };
    // Each summary account stands before the accounts that name it in their last column: "1", then
    // "11", then "1101". Keep that order when adding accounts, as the rows are inserted in
    // sequence.
    static const Cuenta kPlan[] = {
        {"1", "ACTIVO", 1, "9", ""},
        {"11", "CAJA Y BANCOS", 1, "9", "1"},
        {"1101", "Caja", 0, "1", "11"},
        {"1102", "Banco Nación cuenta corriente", 0, "1", "11"},
        {"12", "CRÉDITOS", 1, "9", "1"},
        {"1201", "Deudores por ventas", 0, "3", "12"},
        {"1202", "IVA Crédito Fiscal", 0, "9", "12"},
        {"2", "PASIVO", 1, "9", ""},
        {"21", "DEUDAS COMERCIALES", 1, "9", "2"},
        {"2101", "Proveedores", 0, "2", "21"},
        {"2102", "IVA Débito Fiscal", 0, "9", "21"},
        {"3", "PATRIMONIO NETO", 1, "9", ""},
        {"3101", "Capital social", 0, "9", "3"},
        {"4", "INGRESOS", 1, "9", ""},
        {"4101", "Ventas", 0, "6", "4"},
        {"5", "EGRESOS", 1, "9", ""},
        {"5101", "Compras", 0, "7", "5"},
        {"5102", "Gastos generales", 0, "8", "5"},
    };
    // The literals hold accented letters, hence fromUtf8. Unidad is "CHEQUE" just for accounts of
    // type "1", here 1101 and 1102; the others get a null string.
    for (const Cuenta& c : kPlan)
        db->Ejecutar(QStringLiteral("INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, "
                                    "TipoCuenta, Sumariza, Unidad) VALUES (?, ?, ?, ?, ?, ?)"),
                     {QString::fromUtf8(c.numero), QString::fromUtf8(c.nombre), c.imputable,
                      QString::fromUtf8(c.tipo), QString::fromUtf8(c.sumariza),
                      QString::fromUtf8(c.tipo) == QStringLiteral("1") ? QStringLiteral("CHEQUE")
                                                                       : QString()});
    t.Confirmar();
}
}  // namespace

bool CrearInstalacion(const OpcionesInstalacion& o, QString* error) {
    // Lets each check report and leave in one statement. The caller may pass a null `error` when
    // the text is not wanted.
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
    // Tested before anything is written, so files already in either folder are left alone.
    if (!CarpetaVacia(o.carpetaPrograma) || !CarpetaVacia(o.carpetaServidor))
        return fallar(QStringLiteral("Ya existe una instalación en %1 o en %2; no se la modifica.")
                          .arg(o.carpetaPrograma, o.carpetaServidor));

    // Absolute paths, because they are kept in global variables below and must not depend on the
    // working directory.
    const QString programa = QDir(o.carpetaPrograma).absolutePath();
    const QString servidor = QDir(o.carpetaServidor).absolutePath();
    try {
        // mkpath also creates missing parents, so the program folder itself appears with its first
        // subfolder.
        for (const QString& c : {kCarpetaReports, kCarpetaTemporal, kCarpetaImagenes})
            if (!QDir().mkpath(QDir(programa).filePath(c)))
                return fallar(QStringLiteral("No se pudo crear la carpeta %1").arg(c));
        for (const QString& c : {kCarpetaSociedad, kCarpetaBackup})
            if (!QDir().mkpath(QDir(servidor).filePath(c)))
                return fallar(QStringLiteral("No se pudo crear la carpeta %1").arg(c));

        // The report templates.
        QString plantillas = o.carpetaPlantillas;
        if (plantillas.isEmpty()) {
            const QString junto =
                QCoreApplication::applicationDirPath() + QStringLiteral("/Reports");
            plantillas = QFileInfo(junto).isDir() ? junto : QStringLiteral(TALLYRA_CARPETA_REPORTS);
        }
        // A negative result is the failure signal of CopiarPlantillas; zero or more lets the
        // installation go on.
        QString errorPlantillas;
        if (CopiarPlantillas(plantillas, QDir(programa).filePath(kCarpetaReports),
                             &errorPlantillas) < 0)
            return fallar(errorPlantillas);

        if (!GrabarClaveInstalacion(programa, o.clave))
            return fallar(QStringLiteral("No se pudo grabar la clave de la instalación."));

        // Routes, template and test databases.
        CrearBaseRutaEn(QDir(servidor).filePath(kArchivoRutas), o.clave);
        // The template is built once and then copied for the test base and the demo year, so the
        // three start with the same tables and open with the same password.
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
        PrepararDatosDemo(QDir(carpetaAnio).filePath(o.ejercicio + kExtensionBase), o);
        {
            // The row is added after the year's database has been filled, so the routes never name
            // a base that is not there. The block limits the life of this connection.
            auto rutas = BaseDatos::Abrir(QDir(servidor).filePath(kArchivoRutas), o.clave);
            AgregarRuta(*rutas, o.numeroEjercicio, o.empresa, o.ejercicio);
        }
        // The company list names the demo company.
        if (const auto rechazo = AgregarSociedad(servidor, o.empresa, true))
            return fallar(*rechazo);

        // Argentine regional values for this user, so the first start passes the check.
        EscribirConfiguracionRegional(ConfiguracionArgentina());
        // Reloaded after writing, so that this process works with the new values too.
        RecargarConfiguracionRegional();

        // Conta.txt naming the demo year and this workstation.
        gCarpetaPrograma = programa;
        gRutaServidor = servidor;
        // Padded with blanks or cut to exactly 10 characters: "PUESTO01" gains two blanks. The
        // verifier on the next line is computed from the padded text, so the order matters.
        gCodigoCampo = o.codigoPuesto.leftJustified(10, QLatin1Char(' '), true);
        gCodVer = CodigoVerificador(gCodigoCampo).toLongLong();
        gCodCla = 0;
        // The workstation code is not among the arguments, so the globals above have to be set
        // before this call.
        if (!GuardarEjercicioActual(QString::number(o.numeroEjercicio), o.empresa,
                                    CodigoVerificador(o.empresa).toLongLong()))
            return fallar(QStringLiteral("No se pudo escribir Conta.txt."));
    } catch (...) {
        // ErrorActual is called inside the handler, while the exception is still the current one.
        return fallar(ErrorActual().descripcion);
    }
    return true;
}

// Checks the installation first, then the password, and writes only when both pass. Unlike in
// CrearInstalacion, `error` must not be null.
bool FijarClaveMantenimiento(const QString& carpetaPrograma, const QString& clave, QString* error) {
    if (!QFileInfo::exists(ArchivoInstalacion(carpetaPrograma))) {
        *error = QStringLiteral(
                     "%1 no es la carpeta de programa de una instalación (no tiene "
                     "Instalacion.ini)")
                     .arg(QDir::toNativeSeparators(carpetaPrograma));
        return false;
    }
    if (!ClaveMantenimientoValida(clave)) {
        *error = QStringLiteral("La contraseña de mantenimiento debe tener exactamente 7 dígitos");
        return false;
    }
    if (!GrabarClaveMantenimiento(carpetaPrograma, clave)) {
        *error = QStringLiteral("No se pudo escribir %1")
                     .arg(QDir::toNativeSeparators(ArchivoInstalacion(carpetaPrograma)));
        return false;
    }
    return true;
}
