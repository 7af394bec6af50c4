#include "compactacion.h"

#include <sqlite3.h>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <memory>

#include "archivos.h"
#include "basedatos.h"
#include "copia_base.h"
#include "corrida_larga.h"
#include "cursorespera.h"
#include "esquema.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "inicio_escritura.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

[[noreturn]] void Fallar(const QString& texto) {
    throw ErrorOperacion(0, texto);
}

QString Integridad(BaseDatos& db, const char* pragma) {
    auto c = db.Preparar(QString::fromLatin1(pragma));
    QStringList filas;
    while (c.Siguiente()) {
        const QString fila = c.Texto(0);
        const QString hallazgo = HallazgoIntegridad(fila);
        filas << (hallazgo.isEmpty() ? fila : hallazgo);
    }
    return filas.join(QStringLiteral("; "));
}

QStringList Tablas(BaseDatos& db) {
    QStringList t;
    auto c = db.Preparar(
        QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name"));
    while (c.Siguiente()) t << c.Texto(0);
    return t;
}

// Same tables with the same number of rows in both databases.
void CompararContenido(BaseDatos& original, BaseDatos& copia) {
    const QStringList tablas = Tablas(original);
    if (Tablas(copia) != tablas)
        Fallar(QStringLiteral("la copia compactada no tiene las mismas tablas"));
    for (const QString& t : tablas) {
        const QString sql = QStringLiteral("SELECT count(*) FROM main.%1").arg(CitarNombreSql(t));
        if (original.Valor(sql).toLongLong() != copia.Valor(sql).toLongLong())
            Fallar(QStringLiteral("la copia compactada no tiene las mismas filas en %1").arg(t));
    }
}

}  // namespace

void CopiarPaginas(BaseDatos& origen, BaseDatos& destino) {
    sqlite3* d = destino.Sql().getHandle();
    sqlite3_backup* b = sqlite3_backup_init(d, "main", origen.Sql().getHandle(), "main");
    if (!b) Fallar(QString::fromUtf8(sqlite3_errmsg(d)));
    const int paso = sqlite3_backup_step(b, -1);
    const int fin = sqlite3_backup_finish(b);
    const int error = paso != SQLITE_DONE ? paso : fin;
    if (error == SQLITE_DONE || error == SQLITE_OK) return;
    const QString texto = QStringLiteral("no se pudo copiar el contenido de la base de datos (%1)")
                              .arg(QString::fromUtf8(sqlite3_errstr(error)));
    const int primario = error & 0xFF;
    // Another workstation writing the source at that moment: the retry rule waits for it.
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED)
        throw ErrorOperacion(error, texto, true, QStringLiteral("SQLite"));
    Fallar(texto);
}

QString RutaCompactada(const QString& ruta) {
    const QFileInfo fi(ruta);
    return QDir(fi.absolutePath()).filePath(QStringLiteral("2") + fi.fileName());
}

QString RutaCopiaSeguridad(const QString& ruta) {
    return ruta + QStringLiteral(".bak");
}

std::shared_ptr<BaseDatos> BloquearBaseExclusiva(const QString& ruta, const QString& clave,
                                                 ReglaReintento& regla) {
    std::shared_ptr<BaseDatos> bloqueo;
    if (!regla.Ejecutar([&] {
            bloqueo.reset();
            try {
                auto db = BaseDatos::Abrir(ruta, clave);
                db->Ejecutar(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
                db->Ejecutar(QStringLiteral("BEGIN EXCLUSIVE"));
                db->Ejecutar(QStringLiteral("COMMIT"));
                bloqueo = db;
            } catch (...) {
                // The wait's prompt says why in the user's words, not the engine's.
                ErrorOperacion e = ErrorActual();
                if (e.transitorio && !e.danada) e.descripcion = kTextoEjercicioEnUsoOtroPuesto;
                throw e;
            }
        }))
        return nullptr;
    return bloqueo;
}

void ReemplazarEjercicioDesdeCopia(BaseDatos& bloqueo, BaseDatos& copia, const QString& clave,
                                   Reemplazo& r) {
    const QString ruta = bloqueo.Ruta();
    const QString respaldo = RutaCopiaSeguridad(ruta);
    // The original is kept before anything is written into it: copied from the hold itself,
    // never by the file's path (that would drop the hold's lock, see copia_base.h).
    try {
        CopiarArchivoBase(bloqueo, respaldo, true);
    } catch (...) {
        Fallar(QStringLiteral("no se pudo guardar la copia de seguridad '%1' (%2)")
                   .arg(respaldo, ErrorActual().descripcion));
    }
    r.copiaSeguridad = respaldo;

    CopiarPaginas(copia, bloqueo);
    const QString despues = Integridad(bloqueo, "PRAGMA quick_check");
    if (despues == QLatin1String("ok")) return;
    // Put the original back from its copy.
    try {
        auto anterior = BaseDatos::Abrir(respaldo, clave, true);
        CopiarPaginas(*anterior, bloqueo);
    } catch (...) {
        r.originalIntacto = false;
        Fallar(
            QStringLiteral("la base reemplazada no pasó la verificación (%1) y no se pudo volver "
                           "a la copia '%2'")
                .arg(despues, respaldo));
    }
    Fallar(QStringLiteral("la base reemplazada no pasó la verificación (%1)").arg(despues));
}

ParadaReemplazo::ParadaReemplazo(QAbstractButton* boton, std::function<void(const QString&)> aviso)
    : boton_(boton), aviso_(std::move(aviso)) {}

ParadaReemplazo::~ParadaReemplazo() = default;

void ParadaReemplazo::Pedir() {
    if (!reemplazando_) detencion_.Pedir();
}

void ParadaReemplazo::Escritura(bool empieza) {
    EnVentana([this, empieza] {
        if (!empieza) {
            paso_.reset();
            reemplazando_ = false;
            return;
        }
        // Stops are ignored from here on, also the ones the notice's own events bring.
        reemplazando_ = true;
        paso_ = std::make_unique<PasoIninterrumpible>(boton_, aviso_);
    });
}

PasoReemplazo::PasoReemplazo(std::function<void(bool)> escritura)
    : escritura_(std::move(escritura)) {}

PasoReemplazo::~PasoReemplazo() {
    Terminar();
}

bool PasoReemplazo::Comenzar(const std::function<bool()>& detenido) {
    // A stop asked between the point and the notice is still honoured: nothing was written yet.
    // One asked once the notice shows waits for the replacement.
    if (!EmpezarEscritura([this] {
            if (!escritura_) return;
            escritura_(true);
            avisado_ = true;
        }))
        return false;
    if (!detenido() && !DetencionPedida()) return true;
    Terminar();
    return false;
}

void PasoReemplazo::Terminar() {
    // A stop asked during the write acts from here on.
    FinSinRetorno();
    if (!avisado_) return;
    avisado_ = false;
    try {
        escritura_(false);
    } catch (const CorridaDetenida&) {
        // The window no longer waits for the run (the program ends): nothing to take back.
    }
}

ResultadoCompactacion CompactarBaseDatos(const QString& rutaDada, const QString& clave,
                                         const std::function<void(bool)>& escritura) {
    ResultadoCompactacion r;
    const QFileInfo fi(rutaDada);
    if (rutaDada.isEmpty() || !fi.isFile()) {
        r.error = QStringLiteral("no existe el archivo '%1'").arg(rutaDada);
        return r;
    }
    const QString ruta = fi.absoluteFilePath();
    const QString compactada = RutaCompactada(ruta);
    // On a run's worker the window's connections hold nothing (CorrerEnHilo sees to it).
    if (EnHiloVentanas() && gDbEjercicio && gDbEjercicio->EnTransaccion()) {
        r.error = QStringLiteral("hay una operación en curso sobre el ejercicio");
        return r;
    }

    // The lock: no other connection reads or writes until `bloqueo` is closed.
    ReglaReintento regla;
    std::shared_ptr<BaseDatos> bloqueo = BloquearBaseExclusiva(ruta, clave, regla);
    if (!bloqueo) {
        // A stopped run gives the wait up without asking.
        r.detenida = DetencionPedida();
        r.cancelada = !r.detenida;
        r.error = regla.UltimoError().descripcion;
        return r;
    }

    Reemplazo reemplazo;
    std::shared_ptr<BaseDatos> nueva;
    try {
        BorrarArchivoBase(compactada);
        {
            // Until the replacement a stop interrupts the copy and its check.
            const ConexionInterrumpible interrumpible(DetencionActual(), *bloqueo);
            try {
                bloqueo->Ejecutar(QStringLiteral("VACUUM main INTO ?"), {compactada});
            } catch (...) {
                Fallar(QStringLiteral("no se pudo compactar (%1)").arg(ErrorActual().descripcion));
            }
            try {
                nueva = BaseDatos::Abrir(compactada, clave, true);
            } catch (...) {
                Fallar(QStringLiteral("la copia compactada no se pudo abrir (%1)")
                           .arg(ErrorActual().descripcion));
            }
            const ConexionInterrumpible interrumpibleCopia(DetencionActual(), *nueva);
            const QString verificacion = Integridad(*nueva, "PRAGMA integrity_check");
            if (verificacion != QLatin1String("ok"))
                Fallar(QStringLiteral("la copia compactada no pasó la verificación (%1)")
                           .arg(verificacion));
            CompararContenido(*bloqueo, *nueva);
        }
        PasoReemplazo paso(escritura);
        if (paso.Comenzar([] { return DetencionPedida(); })) {
            ReemplazarEjercicioDesdeCopia(*bloqueo, *nueva, clave, reemplazo);
            r.compactada = true;
        } else {
            r.detenida = true;
        }
    } catch (...) {
        r.error = ErrorActual().descripcion;
        // An interrupted statement, or a step that gave up, of a run asked to stop.
        r.detenida = DetencionPedida() && reemplazo.copiaSeguridad.isEmpty();
    }
    r.copiaSeguridad = reemplazo.copiaSeguridad;
    r.originalIntacto = reemplazo.originalIntacto;
    // The copy goes while the year is still held: what the hold leaves is the hold's.
    nueva.reset();
    BorrarArchivoBase(compactada);
    bloqueo.reset();
    return r;
}

void CompactarEjercicio(frmAAAPrincipal* ventana) {
    static bool enCurso = false;
    if (enCurso) return;
    MsgInformacion(kTextoAntesDeCompactar);
    if (MsgBox(kTextoConfirmarCompactar, Icono::Pregunta, Botones::SiNo, Respuesta::Si) !=
        Respuesta::Si)
        return;
    if (!ventana) ventana = VentanaPrincipalSiExiste();
    const QPointer<frmAAAPrincipal> principal = ventana;
    auto estado = [principal](const QString& texto) {
        if (principal) principal->FijarEstado(texto);
    };
    ResultadoCompactacion r;
    if (gCarpetaEjercicio.isEmpty() || gArchivoEjercicio.isEmpty()) {
        r.error = QStringLiteral("no hay un ejercicio abierto");
    } else if (gDbEjercicio && gDbEjercicio->EnTransaccion()) {
        r.error = QStringLiteral("hay una operación en curso sobre el ejercicio");
    } else {
        struct EnCurso {
            EnCurso() { enCurso = true; }
            ~EnCurso() { enCurso = false; }
        } marca;
        estado(QString());
        const QString ruta = BuscarArchivo(gCarpetaEjercicio, gArchivoEjercicio);
        const QString clave = gClaveBase;
        CursorEspera espera;
        ParadaReemplazo parada(nullptr, estado);
        {
            // Esc from any control of the main window stops the run until the replacement.
            const CorridaLarga corrida(principal, [&parada] { parada.Pedir(); });
            // The year is held for the whole run: nothing else the user could open meanwhile
            // may keep the run, and every other workstation, waiting for the window.
            const RetencionEntrada retencion;
            try {
                r = CorrerEnHilo<ResultadoCompactacion>(parada.Detencion(), [&] {
                    return CompactarBaseDatos(
                        ruta, clave, [&parada](bool empieza) { parada.Escritura(empieza); });
                });
            } catch (const CorridaDetenida&) {
                r = {};
                r.detenida = true;
            }
        }
    }
    if (r.compactada) {
        MsgInformacion(kTextoCompactada);
        return;
    }
    if (r.detenida) {
        estado(kTextoProcesoCancelado);
        return;
    }
    if (r.cancelada) return;
    QString texto =
        QStringLiteral("No se pudo compactar la base de datos: ") + r.error + QStringLiteral(".");
    if (r.originalIntacto) texto += QStringLiteral("\nLa base de datos no fue modificada.");
    MsgCritico(texto);
}
