#include "archivo_verificado.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QFileInfo>

#include "basedatos.h"
#include "clave.h"
#include "reintento.h"

namespace {

ArchivoVerificado Falla(FallaArchivo falla, const QString& detalle) {
    ArchivoVerificado r;
    r.falla = falla;
    r.detalle = detalle;
    return r;
}

}  // namespace

ArchivoVerificado AbrirArchivoVerificado(const QString& ruta, const QString& clave,
                                         const QStringList& tablas, bool soloLectura) {
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
        return Falla(FallaArchivo::NoEncontrado, QStringLiteral("no existe el archivo"));
    try {
        // A connection of its own, read-only: nothing is written into the file while it is
        // being judged.
        SQLite::Database archivo(ruta.toUtf8().toStdString(), SQLite::OPEN_READONLY);
        try {
            archivo.exec("SELECT count(*) FROM sqlite_master");
        } catch (const SQLite::Exception& e) {
            return Falla(FallaArchivo::NoEsBase,
                         QStringLiteral("no es una base de datos (%1)").arg(e.what()));
        }

        const LecturaVerificador l = LeerVerificador(archivo.getHandle());
        if (l.estado == LecturaVerificador::Estado::SinTabla)
            return Falla(FallaArchivo::SinVerificador,
                         QStringLiteral("no está protegido con la contraseña de la base de datos"));
        if (l.estado != LecturaVerificador::Estado::Leido)
            return Falla(FallaArchivo::SinVerificador,
                         QStringLiteral("el verificador de la contraseña no es válido"));
        if (!ComprobarClave(clave, l.verificador))
            return Falla(FallaArchivo::ClaveDistinta,
                         QStringLiteral("está protegido con otra contraseña de la base de datos"));

        QStringList faltan;
        for (const QString& t : tablas) {
            SQLite::Statement q(archivo,
                                "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                                "COLLATE NOCASE");
            q.bind(1, t.toUtf8().toStdString());
            if (!q.executeStep()) faltan << t;
        }
        if (!faltan.isEmpty())
            return Falla(FallaArchivo::FaltanTablas,
                         QStringLiteral("le faltan las tablas %1").arg(faltan.join(u", ")));

        QStringList problemas;
        {
            SQLite::Statement q(archivo, "PRAGMA main.integrity_check(20)");
            while (q.executeStep()) {
                const QString fila = QString::fromUtf8(q.getColumn(0).getText());
                if (fila.compare(QStringLiteral("ok"), Qt::CaseInsensitive) != 0) problemas << fila;
            }
        }
        if (!problemas.isEmpty())
            return Falla(FallaArchivo::Danado,
                         QStringLiteral("no pasó la verificación de integridad (%1)")
                             .arg(problemas.join(QStringLiteral("; "))));
    } catch (const SQLite::Exception& e) {
        const int primario = e.getErrorCode() & 0xFF;
        return Falla(EsCodigoDanado(primario) ? FallaArchivo::Danado : FallaArchivo::NoEsBase,
                     QString::fromUtf8(e.what()));
    }

    ArchivoVerificado r;
    try {
        r.db = BaseDatos::Abrir(ruta, clave, soloLectura);
    } catch (...) {
        return Falla(FallaArchivo::NoEsBase, ErrorActual().descripcion);
    }
    return r;
}
