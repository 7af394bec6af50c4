/*
 * Makes a generated year once per file name and test program, and gives later calls the path of
 * that finished file.
 */
#include "ejercicio_generado.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "basedatos.h"
#include "entorno.h"
#include "esquema.h"

QString EjercicioGenerado(const QString& archivo, const OpcionesGenerador& opciones,
                          const std::function<void(BaseDatos&)>& retoque) {
    static QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(archivo);
    if (QFileInfo::exists(ruta)) return ruta;
    // Generated under another name and renamed at the end, so an interrupted generation is never
    // taken for a finished year by the check above.
    const QString haciendo = ruta + QStringLiteral(".generando");
    {
        auto db = ::CrearBaseEmpresa(haciendo, kClavePrueba);
        GenerarEjercicio(*db, opciones);
        if (retoque) retoque(*db);
    }
    QDir().rename(haciendo, ruta);
    return ruta;
}
