#include "carga.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <array>
#include <optional>

#include "actualizacion.h"
#include "archivos.h"
#include "basedatos.h"
#include "configuracion.h"
#include "constantes.h"
#include "consultas.h"
#include "conta.h"
#include "controles.h"
#include "finprograma.h"
#include "frmAAAPrincipal.h"
#include "frmAcercaDe.h"
#include "globales.h"
#include "integridad.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutas.h"
#include "rutinas.h"
#include "temporales.h"
#include "validacion.h"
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

// A year number without a row in the routes database: the message names where it looked.
QString MensajeEjercicioSinRuta(int numero) {
    return QStringLiteral("No se pudo encontrar el ejercicio nro. %1 en el archivo %2.")
        .arg(numero)
        .arg(RutaBaseRutas());
}

// Loads that ran to their end in this process. A year chosen in the companies-and-years
// window that the year loop shows is loaded by that window before the loop resumes.
int gCargasCompletas = 0;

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

enum class Bucle { Abierto, YaCargado, Terminado };

// The year loop: reads Conta.txt and opens the databases until the year named there opens
// and passes its checks; the open year is left in `ejercicio`.
Bucle BucleEjercicio(std::shared_ptr<BaseDatos>& ejercicio) {
    for (;;) {
        if (!LeerConta()) return Bucle::Terminado;
        if (!VerificarCodigoCuentas()) {
            Terminar(QStringLiteral("Error: CONTA.TXT formato desconocido"));
            return Bucle::Terminado;
        }
        if (!ExisteArchivo(gRutaServidor, kArchivoRutas)) {
            Terminar(QStringLiteral("Error: No existe el archivo. ") +
                     QDir(gRutaServidor).filePath(kArchivoRutas).toLower());
            return Bucle::Terminado;
        }
        // The routes database opened here is the one the program keeps.
        auto rutas = AbrirBaseMostrandoError(RutaBaseRutas(), gClaveBase);
        if (!rutas) {
            Terminar({});
            return Bucle::Terminado;
        }
        gRutaBaseRuta = RutaBaseRutas();
        try {
            PrepararBaseTemporal();
        } catch (...) {
            Terminar(MensajeBaseTemporal(ErrorActual()));
            return Bucle::Terminado;
        }
        gDbRutas = std::move(rutas);

        if (gNumeroEjercicio == -1) {
            Terminar(QStringLiteral("Error: No se ha podido encontrar") +
                     QStringLiteral(" el ejercicio establecido por defecto"));
            return Bucle::Terminado;
        }

        QString ruta;
        bool fila = false;
        bool cancelado = false;
        // The routes database held by another workstation is waited for; a Cancel there says
        // nothing of the year, which is then asked for.
        Ignorando([&] {
            EsperarOcupado(
                [&] {
                    ruta = RutaEjercicio(gNumeroEjercicio, true);
                    fila = CargarRutaEjercicio(gNumeroEjercicio);
                },
                &cancelado);
        });
        ejercicio.reset();
        bool danada = false;
        if (!cancelado && !fila)
            MsgCritico(MensajeEjercicioSinRuta(gNumeroEjercicio));
        else if (!cancelado) {
            // What a compaction or a restore killed in its hold of the year left beside it.
            BarrerRestosEjercicio(ruta);
            ejercicio = AbrirEjercicioMostrandoError(ruta, gClaveBase, &danada);
        }
        if (ejercicio) return Bucle::Abierto;

        // A year found damaged was found: the question says why it does not open.
        const QString pregunta =
            (danada
                 ? QStringLiteral("Error: No se ha podido abrir el ejercicio nro. %1: su base de "
                                  "datos está dañada o no es una base de datos de Tallyra")
                 : QStringLiteral("Error: No se ha podido encontrar el ejercicio nro. %1"))
                .arg(gNumeroEjercicio) +
            u'\n' + QStringLiteral("¿Desea establecer el ejercicio actual?");
        if (MsgBox(pregunta, Icono::Pregunta, Botones::SiNo, Respuesta::Si) != Respuesta::Si) {
            Terminar({});
            return Bucle::Terminado;
        }
        const int cargas = gCargasCompletas;
        if (!MostrarEjerciciosConsulta(true)) {
            Terminar(QStringLiteral(
                "No se puede establecer el ejercicio actual: la ventana de empresas y ejercicios "
                "no está disponible en esta instalación."));
            return Bucle::Terminado;
        }
        // A year chosen there has been loaded already: it is not loaded a second time.
        if (gCargasCompletas != cargas) return Bucle::YaCargado;
    }
}

// Start and end of the fiscal year from the general parameters; today where missing.
void LeerFechasEjercicio() {
    QDate inicio;
    QDate fin;
    if (gDbEjercicio) {
        ReglaReintento regla;
        regla.Ejecutar([&] {
            const FechasEjercicio f = LeerFechasEjercicio(*gDbEjercicio);
            inicio = f.inicio;
            fin = f.fin;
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

bool AbrirBaseCargada(std::shared_ptr<BaseDatos> abierta) {
    const QString ruta = gCarpetaEjercicio + u'/' + gArchivoEjercicio;
    const QString archivo = BuscarArchivo(gCarpetaEjercicio, gArchivoEjercicio);
    if (!abierta && (gArchivoEjercicio.isEmpty() || !QFileInfo(archivo).isFile())) {
        gDbEjercicio.reset();
        return UsarEjercicioPrueba(MensajeEjercicioFaltante(ruta));
    }
    if (!abierta) {
        abierta = AbrirEjercicioMostrandoError(archivo, gClaveBase);
        if (!abierta) return false;
    }
    try {
        UsarBaseEjercicio(std::move(abierta));
    } catch (...) {
        gDbEjercicio.reset();
        MsgCritico(MensajeBaseTemporal(ErrorActual()));
        return false;
    }
    return true;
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
    CancelarComprobacionDiferida();
    std::shared_ptr<BaseDatos> ejercicio;
    switch (BucleEjercicio(ejercicio)) {
        case Bucle::Terminado:
            return false;
        case Bucle::YaCargado:
            return true;
        case Bucle::Abierto:
            break;
    }
    // A year that passed the loop's checks but cannot be used (its scratch database) stops
    // here with the reason: nothing later may run without a company database.
    if (!AbrirBaseCargada(std::move(ejercicio))) return Terminar({});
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
        // The built version, the same the about box shows: major and minor only.
        const VersionPrograma v = VersionDelPrograma();
        principal->FijarVersion(QStringLiteral("Versión %1.%2").arg(v.mayor).arg(v.menor));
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
    ++gCargasCompletas;
    // A large year file is checked once the program is idle on its main window: after the
    // start-up checks of the entries, which read the same file.
    if (gDbEjercicio && QFileInfo(gDbEjercicio->Ruta()).size() > kLimiteComprobacionInmediata) {
        std::weak_ptr<BaseDatos> base = gDbEjercicio;
        QTimer::singleShot(0, VentanaPrincipal(), [base] {
            if (auto db = base.lock(); db && db == gDbEjercicio)
                IniciarComprobacionDiferida(db, gClaveBase);
        });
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
    return BuclePrincipal();
}

int BuclePrincipal() {
    const int codigo = QApplication::exec();
    // The event loop ended without the program's end (its last window closed, or it was ended
    // from outside): the same end as every other. A nested loop would end at once now, so the
    // loop runs again while the end waits for its runs, and nothing ends it but the end.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TerminarPrograma(codigo);
    while (FinProgramaPendiente()) QApplication::exec();
    return codigo;
}
