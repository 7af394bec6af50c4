#pragma once
// The lower half of the interface window: one master table of the open year written into a new
// file, protected with the database password, that another installation or another year reads
// back with the matching "(Windows)" line of the import list.
//
// The new file is made under a temporary name beside the chosen path, with the verifier of the
// database password; the year's table is copied whole into it through ATTACH, under its name in
// capitals (every column and every row, without keys or indexes); then it is renamed to the
// chosen path. An existing file is never replaced; a step that fails removes the partial file
// and says what failed, and so does a stop of the run asked before the rename. Callable without
// a screen; the window asks and reports.

#include <QString>
#include <QStringList>
#include <array>

class BaseDatos;

struct TablaExportable {
    const char* entrada;  // the list's text without its blanks
    const char* tabla;    // the year's table
    const char* copia;    // the table's name in the new file
};
inline constexpr int kTablasExportables = 10;
const std::array<TablaExportable, kTablasExportables>& TablasExportables();
// The list's entries, each padded with blanks to 27 characters.
QStringList EntradasExportacion();

// The path the export writes: the chosen one without surrounding blanks, ".db" added when the
// file name has no extension.
QString RutaExportacion(const QString& elegida);

// "El archivo " + ruta + " ya existe en la carpeta ingresada"
QString TextoArchivoExistente(const QString& ruta);
inline const QString kTextoExportacionFinalizada = QStringLiteral("La exportación ha finalizado");

struct ResultadoExportacion {
    enum class Estado {
        Exportada,
        Existente,  // a file of that name is there already: nothing was written
        Fallida,    // `mensaje` says what failed; no file was left behind
        Cancelada,  // cancelled at the retry prompt, or stopped: no file was left behind
    } estado = Estado::Exportada;
    QString mensaje;
};

// Exports the table of list entry `entrada` (0 to 9) of `db` to `ruta` (as RutaExportacion gives
// it), protected with `clave`. The copy reads the year under the retry rule.
ResultadoExportacion ExportarTablaMaestra(BaseDatos& db, int entrada, const QString& ruta,
                                          const QString& clave);
