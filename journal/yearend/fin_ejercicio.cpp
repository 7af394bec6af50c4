/*
 * Supplies pieces the year-end processes build on: an SQL rounding expression, the list of
 * reserved entry numbers and the resolution of a typed path to the real file.
 */
#include "fin_ejercicio.h"

#include <QDir>
#include <QFileInfo>

#include "archivos.h"
#include "basedatos.h"
#include "constantes.h"
#include "numeracion.h"

// The single arg call fills every %1. Integer division truncates, so 50 is added to the magnitude
// first: 12349 gives 123, 12350 gives 124 and -12350 gives -124.
QString SqlCentavos(const QString& expresion) {
    return QStringLiteral(
               "(CASE WHEN COALESCE(%1, 0) >= 0 THEN (COALESCE(%1, 0) + 50) / 100 ELSE "
               "-((50 - COALESCE(%1, 0)) / 100) END)")
        .arg(expresion);
}

std::vector<long long> AsientosReservados(BaseDatos& db) {
    std::vector<long long> reservados{kAsientoAjuste, kAsientoCierre};
    const QVariant apertura =
        db.Valor(QStringLiteral("SELECT ASIAPER FROM Parametros ORDER BY rowid LIMIT 1"));
    if (apertura.isValid() && !apertura.isNull()) reservados.push_back(apertura.toLongLong());
    return reservados;
}

// Calls itself on the parent folder, so wrong case at several levels is resolved from an existing
// folder downwards.
QString RutaArchivoExistente(const QString& ruta) {
    if (ruta.trimmed().isEmpty()) return {};
    const QFileInfo fi(QDir::fromNativeSeparators(ruta));
    QString hallada;
    if (fi.exists()) {
        hallada = fi.absoluteFilePath();
    } else {
        // The folder and the name, each matched without regard to case.
        const QString carpeta = RutaArchivoExistente(fi.absolutePath());
        const QString candidata =
            carpeta.isEmpty() ? QString() : BuscarArchivo(carpeta, fi.fileName());
        if (!candidata.isEmpty() && QFileInfo::exists(candidata)) hallada = candidata;
    }
    if (hallada.isEmpty()) return {};
    const QFileInfo final(hallada);
    // The canonical form resolves links, so two routes to one file compare equal.
    return final.canonicalFilePath().isEmpty() ? final.absoluteFilePath()
                                               : final.canonicalFilePath();
}
