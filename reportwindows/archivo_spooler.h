#pragma once
// The text road to Spoolex, shared by the books that print on dot-matrix printers (the VAT
// books, the general ledger): each report keeps the folder its text goes to in
// ConfigPrinter.ini of the program folder (section of the report, key "CARPETA SPOOLER"), and
// the report control writes the book's plain text there as "<REPORT>.TXT <computer name>",
// the name by whose beginning Spoolex recognises it.
//
//   if (!GuardarCarpetaSpooler("IVA VENTAS", txtCarpetaSpooler->text())) return;
//   if (!ComprobarCarpetaSpooler(carpeta)) return;          // before the book is built
//   ... work tables, formulas, title and data file set on the report control ...
//   EscribirArchivoSpooler(r, "ivaventa_matriz.rpt", carpeta, "IVAVENTAS.TXT", regla);

#include <QString>

class CR10;
class cryReport;
class ReglaReintento;

inline const QString kArchivoConfigPrinter = QStringLiteral("ConfigPrinter.ini");
inline const QString kClaveCarpetaSpooler = QStringLiteral("CARPETA SPOOLER");
inline const QString kMensajeGenerandoArchivo =
    QStringLiteral("Generando Archivo para Imprimir...");
inline const QString kMensajeFaltaCarpetaSpooler =
    QStringLiteral("Debe indicar la carpeta de impresión");
// "No existe la carpeta <folder>"
QString MensajeNoExisteCarpeta(const QString& carpeta);
// "No existe el archivo <path>"
QString MensajeNoExisteArchivo(const QString& ruta);
// "No se pudo crear el archivo <path>. Verifique que el mismo no esta en uso y pruebe
// nuevamente"
QString MensajeNoSePudoCrear(const QString& ruta);

// ConfigPrinter.ini of the program folder (an existing file of any case).
QString RutaConfigPrinter();
// The folder of a report's section ("MAYOR", "IVA VENTAS", "IVA COMPRAS") as typed; empty when
// the file, section or key is missing.
QString LeerCarpetaSpooler(const QString& seccion);
// Stores the folder as typed, creating the file, section and key when missing. False when
// the file could not be written.
bool GrabarCarpetaSpooler(const QString& seccion, const QString& carpeta);
// "No se pudo guardar la carpeta de impresión en <ConfigPrinter.ini path>. Verifique que el
// archivo se pueda modificar."
QString MensajeNoSeGuardoCarpeta();
// GrabarCarpetaSpooler for a report's run: a file that could not be written shows
// MensajeNoSeGuardoCarpeta (exclamation) and gives false, and the run does not go on.
bool GuardarCarpetaSpooler(const QString& seccion, const QString& carpeta);

// The computer's name as the file names carry it: the host name, or the workstation code
// (gCodigoCampo) when the system gives none, or "PUESTO"; separators become '_'.
QString NombreEquipo();
// "<prefijo> <computer name>", such as "IVAVENTAS.TXT PC-CONTABLE".
QString NombreArchivoSpooler(const QString& prefijo);

// True when the folder can take the file: not blank and an existing folder. Otherwise an
// exclamation (kMensajeFaltaCarpetaSpooler or "No existe la carpeta ...") and false.
bool ComprobarCarpetaSpooler(const QString& carpeta);

enum class ResultadoSpooler {
    Escrito,       // the file holds the report
    SinRegistros,  // nothing to print: the engine said so, no file
    Rechazado,     // folder, template or old file refused with a message; no file
    Cancelado,     // the report failed and the user chose Cancel at the retry prompt
};

// Writes the report set up on `r` (formulas, title, data file) through the template
// `plantilla` of the program's Reports folder as plain text into `carpeta`, under
// NombreArchivoSpooler(prefijo), showing the wait window meanwhile. An old file of that name
// (any case) is removed first; one that cannot be removed ends the run with
// MensajeNoSePudoCrear. A missing template ends it with MensajeNoExisteArchivo. The report
// runs under `regla`. Sets ReportFileName, Destination, PrintFileType and PrintFileName.
ResultadoSpooler EscribirArchivoSpooler(cryReport& r, const QString& plantilla,
                                        const QString& carpeta, const QString& prefijo,
                                        ReglaReintento& regla);

// The same road through the report viewer (destination "2", plain text): the viewer shows its
// own failures, so a report that could not be written gives SinRegistros after its message.
ResultadoSpooler EscribirArchivoSpooler(CR10& v, const QString& plantilla, const QString& carpeta,
                                        const QString& prefijo);
