#include "carga.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <optional>

#include "actualizacion.h"
#include "archivos.h"
#include "basedatos.h"
#include "configuracion.h"
#include "constantes.h"
#include "conta.h"
#include "controles.h"
#include "finprograma.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutas.h"
#include "rutinas.h"
#include "ventanas.h"
#include "verificacionregional.h"

namespace {

const QString kFormularioEjercicios = QStringLiteral("frmActuEjercicios");
const QString kConsulta = QStringLiteral("Consulta");
constexpr long kColorPrincipalPorDefecto = 0xC08080;
constexpr long kColorFormulariosPorDefecto = 0xE1D709;
constexpr long kColorGrillasPorDefecto = 0xDFDFDF;
constexpr long kColorEstablecerEjercicio = 0xFFFF00;

// Ends the program after a stop of the load.
bool Terminar(const QString& mensaje) {
    if (!mensaje.isEmpty()) MsgCritico(mensaje);
    TerminarPrograma(1);
    return false;
}

void RestaurarCursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Steps that ignore their own failure.
template <typename F>
void Ignorando(F&& paso) {
    try {
        paso();
    } catch (...) {
    }
}

QString MensajeEjercicioFaltante(const QString& ruta) {
    return QStringList{
        QStringLiteral("NO SE HA PODIDO ENCONTRAR EL EJERCICIO ") + ruta,
        QString(),
        QStringLiteral(" Posibles causas:"),
        QString(),
        QStringLiteral(" - La base de datos ya no existe en ese directorio "),
        QStringLiteral(
            " - Si está trabajando en red, verifique que puede tener acceso al servidor"),
        QString(),
        QStringLiteral("Ahora se utilizará el ejercicio de Prueba"),
    }
        .join(u'\n');
}

// Shows the companies-and-years window modally in query mode so the user can choose the year.
// False when the window is not available in this installation.
bool MostrarEjerciciosConsulta(bool establecer) {
    if (!VentanaRegistrada(kFormularioEjercicios)) return false;
    gParamIntercambio = kConsulta;
    QWidget* ventana = CrearVentana(kFormularioEjercicios, VentanaPrincipal());
    if (!ventana) return false;
    if (establecer) {
        AplicarColorFondo(ventana, kColorEstablecerEjercicio);
        ventana->setWindowTitle(kTextoEstablecerEjercicio);
    }
    MostrarVentanaModal(ventana);
    return true;
}

// The year loop: reads Conta.txt and opens the databases until the year named there can be
// opened. False when the program was ended.
bool BucleEjercicio() {
    for (;;) {
        if (!LeerConta()) return false;
        if (!VerificarCodigoCuentas())
            return Terminar(QStringLiteral("Error: CONTA.TXT formato desconocido"));
        if (!ExisteArchivo(gRutaServidor, kArchivoRutas))
            return Terminar(QStringLiteral("Error: No existe el archivo. ") +
                            QDir(gRutaServidor).filePath(kArchivoRutas).toLower());
        if (!ProbarAbrirBase(RutaBaseRutas(), gClaveBase)) return Terminar({});

        gRutaBaseRuta = RutaBaseRutas();
        Ignorando([] { PrepararBaseTemporal(); });
        Ignorando([] { AbrirBaseRutas(); });

        if (gNumeroEjercicio == -1)
            return Terminar(QStringLiteral("Error: No se ha podido encontrar") +
                            QStringLiteral(" el ejercicio establecido por defecto"));

        QString ruta;
        bool fila = false;
        Ignorando([&] {
            ruta = RutaEjercicio(gNumeroEjercicio, true);
            fila = CargarRutaEjercicio(gNumeroEjercicio);
        });
        // The test-open runs also without a row, so the user sees the engine's refusal.
        const bool abre = ProbarAbrirBase(ruta, gClaveBase);
        if (fila && abre) return true;

        const QString pregunta = QStringLiteral("Error: No se ha podido encontrar") +
                                 QStringLiteral(" el ejercicio nro. ") +
                                 QString::number(gNumeroEjercicio) + u'\n' +
                                 QStringLiteral("¿Desea establecer el ejercicio actual?");
        if (MsgBox(pregunta, Icono::Pregunta, Botones::SiNo, Respuesta::Si) != Respuesta::Si)
            return Terminar({});
        if (!MostrarEjerciciosConsulta(true))
            return Terminar(QStringLiteral(
                "No se puede establecer el ejercicio actual: la ventana de empresas y ejercicios "
                "no está disponible en esta instalación."));
    }
}

// Start and end of the fiscal year from the general parameters; today where missing.
void LeerFechasEjercicio() {
    QDate inicio;
    QDate fin;
    if (gDbEjercicio) {
        ReglaReintento regla;
        regla.Ejecutar([&] {
            inicio = QDate();
            fin = QDate();
            auto c = gDbEjercicio->Preparar(QStringLiteral("SELECT * FROM Parametros LIMIT 1"));
            if (!c.Siguiente()) return;
            inicio = c.Fecha(QStringLiteral("EjerFecha1"));
            fin = c.Fecha(QStringLiteral("EjerFecha2"));
        });
    }
    const QDate hoy = QDate::currentDate();
    const bool faltan = !inicio.isValid() || !fin.isValid();
    gFechaInicioEjercicio = inicio.isValid() ? inicio : hoy;
    gFechaFinEjercicio = fin.isValid() ? fin : hoy;
    if (faltan) MsgExclamacion(kTextoFaltanFechas);
}

bool ServidorVacio() {
    const QDir servidor(gRutaServidor);
    return gRutaServidor.isEmpty() || !servidor.exists() ||
           servidor.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

// Colours of the general parameters. Throws when the query cannot be opened.
void LeerColores() {
    if (!gDbEjercicio)
        throw ErrorOperacion(0, QStringLiteral("No hay una base de datos de ejercicio abierta."));
    std::optional<std::array<QVariant, 3>> fila;
    ReglaReintento regla;
    if (!regla.Ejecutar([&] {
            fila.reset();
            auto c = gDbEjercicio->Preparar(QStringLiteral(
                "SELECT Color1, Color2, Color3, UsarImagen, Imagen FROM Parametros LIMIT 1"));
            if (c.Siguiente()) fila = std::array<QVariant, 3>{c.Valor(0), c.Valor(1), c.Valor(2)};
        }))
        throw regla.UltimoError();
    gColorFondoPrincipal = kColorPrincipalPorDefecto;
    gColorFondoFormularios = kColorFormulariosPorDefecto;
    gColorFondoGrillas = kColorGrillasPorDefecto;
    if (!fila) return;
    auto color = [](const QVariant& v, long& destino) {
        if (v.isValid() && !v.isNull()) destino = static_cast<long>(v.toLongLong());
    };
    color((*fila)[0], gColorFondoPrincipal);
    color((*fila)[1], gColorFondoFormularios);
    color((*fila)[2], gColorFondoGrillas);
}

QString LeerSkin() {
    QString skin;
    if (!gDbEjercicio) return skin;
    ReglaReintento regla;
    if (!regla.Ejecutar([&] {
            skin.clear();
            if (!gDbEjercicio->ExisteColumna(QStringLiteral("Parametros"),
                                             QStringLiteral("Skin_Name")))
                return;
            const QVariant v =
                gDbEjercicio->Valor(QStringLiteral("SELECT Skin_Name FROM Parametros LIMIT 1"));
            if (v.isValid() && !v.isNull()) skin = v.toString();
        }))
        throw regla.UltimoError();
    return skin;
}

}  // namespace

void InicializarOpciones() {
    gOpcionesFijas.fill(false);
    for (int i : {0, 1, 3, 8, 9}) gOpcionesFijas[static_cast<size_t>(i)] = true;
}

bool AbrirBaseCargada() {
    const QString ruta = gCarpetaEjercicio + u'/' + gArchivoEjercicio;
    const QString archivo = BuscarArchivo(gCarpetaEjercicio, gArchivoEjercicio);
    if (!gArchivoEjercicio.isEmpty() && QFileInfo(archivo).isFile()) {
        Ignorando([&] { AbrirBaseEjercicio(archivo); });
        return gDbEjercicio != nullptr;
    }
    gDbEjercicio.reset();

    MsgCritico(MensajeEjercicioFaltante(ruta));
    gCarpetaEjercicio = gCarpetaPrograma;
    gArchivoEjercicio = kArchivoPrueba;
    gNombreEjercicio = kNombreEjercicioPrueba;
    try {
        AbrirBaseEjercicio(BuscarArchivo(gCarpetaPrograma, kArchivoPrueba));
    } catch (...) {
        gDbEjercicio.reset();
        MsgCritico(ErrorActual().descripcion);
    }
    return gDbEjercicio != nullptr;
}

bool CargarEjercicio() {
    // Regional settings: a workstation that differs is repaired and the program ends, so the
    // user starts again on the corrected settings.
    if (!VerificarConfiguracionRegional(false)) {
        QString error = kErrorRegionalInicial;
        FijarConfiguracionRegional(error);
        VerificarConfiguracionRegional(true);
        TerminarPrograma(1);
        return false;
    }
    InicializarOpciones();
    if (!BucleEjercicio()) return false;

    AbrirBaseCargada();
    Ignorando([] { LeerFechasEjercicio(); });
    if (ServidorVacio())
        MsgExclamacion(
            QStringLiteral("Falta configurar el directorio del sistema que actúa como servidor"));
    Ignorando([] { LeerOpcionesCarga(); });
    if (!VerificarCodigoCampo())
        return Terminar(QStringLiteral("Conta.txt: Codigo - Formato Desconocido"));
    Ignorando([] { GuardarRutaSistema(); });
    Ignorando([] { ActualizarEstructuraBase(); });

    try {
        LeerColores();
        frmAAAPrincipal* principal = VentanaPrincipal();
        principal->FijarEstado(kTextoCargandoEjercicio);
        principal->setWindowTitle(kTituloPrograma + QStringLiteral(" - ") + gNombreEmpresa +
                                  QStringLiteral("  [") + gNombreEjercicio + u']');
        principal->FijarColorFondo(gColorFondoPrincipal);

        LeerOpcionesVentana();
        principal->MostrarRetenciones(gRetencionesGanancias);

        principal->show();
        principal->FijarVersion(QStringLiteral("Versión ") + QString::number(kVersionMayor) + u'.' +
                                QString::number(kVersionMenor));
        principal->CargarMenuEjercicios();

        gNombreSkin = LeerSkin();
        AplicarSkin(principal, gNombreSkin);
        // At rest panel 1 holds no activity text.
        principal->FijarEstado(QString());
    } catch (...) {
        const ErrorOperacion e = ErrorActual();
        RestaurarCursor();
        return Terminar(e.descripcion);
    }
    return true;
}

bool IniciarPrograma() {
    if (!CargarEjercicio()) return false;
    InicializarOpciones();
    // The user sees the companies and years and may keep the loaded year or choose another.
    MostrarEjerciciosConsulta(false);
    frmAAAPrincipal* principal = VentanaPrincipal();
    principal->MostrarInfoWEB();
    principal->update();
    ControlesPreliminares(principal->PanelEstado());
    return true;
}

int Main() {
    if (!IniciarPrograma()) return 1;
    return QApplication::exec();
}
