#include "compactacion.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <memory>

#include "archivos.h"
#include "basedatos.h"
#include "copia_base.h"
#include "cursorespera.h"
#include "esquema.h"
#include "globales.h"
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

ResultadoCompactacion CompactarBaseDatos(const QString& rutaDada, const QString& clave) {
    ResultadoCompactacion r;
    const QFileInfo fi(rutaDada);
    if (rutaDada.isEmpty() || !fi.isFile()) {
        r.error = QStringLiteral("no existe el archivo '%1'").arg(rutaDada);
        return r;
    }
    const QString ruta = fi.absoluteFilePath();
    const QString compactada = RutaCompactada(ruta);
    if (gDbEjercicio && gDbEjercicio->EnTransaccion()) {
        r.error = QStringLiteral("hay una operación en curso sobre el ejercicio");
        return r;
    }

    // The lock: no other connection reads or writes until `bloqueo` is closed.
    ReglaReintento regla;
    std::shared_ptr<BaseDatos> bloqueo = BloquearBaseExclusiva(ruta, clave, regla);
    if (!bloqueo) {
        r.cancelada = true;
        r.error = regla.UltimoError().descripcion;
        return r;
    }

    Reemplazo reemplazo;
    try {
        BorrarArchivoBase(compactada);
        try {
            bloqueo->Ejecutar(QStringLiteral("VACUUM main INTO ?"), {compactada});
        } catch (...) {
            Fallar(QStringLiteral("no se pudo compactar (%1)").arg(ErrorActual().descripcion));
        }
        std::shared_ptr<BaseDatos> nueva;
        try {
            nueva = BaseDatos::Abrir(compactada, clave);
        } catch (...) {
            Fallar(QStringLiteral("la copia compactada no se pudo abrir (%1)")
                       .arg(ErrorActual().descripcion));
        }
        const QString verificacion = Integridad(*nueva, "PRAGMA integrity_check");
        if (verificacion != QLatin1String("ok"))
            Fallar(QStringLiteral("la copia compactada no pasó la verificación (%1)")
                       .arg(verificacion));
        CompararContenido(*bloqueo, *nueva);
        ReemplazarEjercicioDesdeCopia(*bloqueo, *nueva, clave, reemplazo);
        r.compactada = true;
    } catch (...) {
        r.error = ErrorActual().descripcion;
    }
    r.copiaSeguridad = reemplazo.copiaSeguridad;
    r.originalIntacto = reemplazo.originalIntacto;
    bloqueo.reset();
    BorrarArchivoBase(compactada);
    return r;
}

void CompactarEjercicio() {
    MsgInformacion(kTextoAntesDeCompactar);
    if (MsgBox(kTextoConfirmarCompactar, Icono::Pregunta, Botones::SiNo, Respuesta::Si) !=
        Respuesta::Si)
        return;
    ResultadoCompactacion r;
    {
        CursorEspera espera;
        if (gCarpetaEjercicio.isEmpty() || gArchivoEjercicio.isEmpty())
            r.error = QStringLiteral("no hay un ejercicio abierto");
        else
            r = CompactarBaseDatos(BuscarArchivo(gCarpetaEjercicio, gArchivoEjercicio), gClaveBase);
    }
    if (r.compactada) {
        MsgInformacion(kTextoCompactada);
        return;
    }
    if (r.cancelada) return;
    QString texto =
        QStringLiteral("No se pudo compactar la base de datos: ") + r.error + QStringLiteral(".");
    if (r.originalIntacto) texto += QStringLiteral("\nLa base de datos no fue modificada.");
    MsgCritico(texto);
}
