#pragma once
// The text road to Spoolex, shared by the books that print on dot-matrix printers (the VAT
// books, the general ledger): each report keeps the folder its text goes to in
// ConfigPrinter.ini of the program folder (section of the report, key "CARPETA SPOOLER"), and
// the report engine writes the book's plain text there as "<REPORT>.TXT <computer name>",
// the name by whose beginning Spoolex recognises it.
//
//   if (!GuardarCarpetaSpooler("IVA VENTAS", txtCarpetaSpooler->text())) return;
//   if (!ComprobarCarpetaSpooler(carpeta)) return;          // before the book is built
//   ... work tables ...
//   EscribirArchivoSpooler({gRutaTemporal, {}, formulas}, "ivaventa_matriz.rpt", carpeta,
//                          "IVAVENTAS.TXT", &regla);
//
// The road needs no window: a long run writes the file on its worker (hilo_corrida.h). Its
// messages and the wait window show on the window's thread meanwhile.

#include <QString>
#include <vector>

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
    Cancelado,     // the report failed and the user chose Cancel at the retry prompt, or the
                   // run was stopped meanwhile (no file)
};

// What the engine reads for the text: the data file (the scratch database), its main table
// (empty: the one the template names) and the formulas ("Nombre = valor"; empty ones are
// skipped). `todasLasFilas` drops the template's selection, as the viewer CR10 does; otherwise
// it stays, as the report control keeps it.
struct InformeTexto {
    QString datos;
    QString tabla;
    std::vector<QString> formulas;
    bool todasLasFilas = false;
};

// Writes `informe` through the template `plantilla` of the program's Reports folder as plain
// text into `carpeta`, under NombreArchivoSpooler(prefijo), with the wait window
// (kMensajeGenerandoArchivo) shown meanwhile. An old file of that name (any case) is removed
// first; one that cannot be removed ends the road with MensajeNoSePudoCrear. A missing template
// ends it with MensajeNoExisteArchivo. With no row to print the engine says "El informe no
// tiene registros." and writes nothing (SinRegistros). The report runs under `regla` (a
// failure asks to retry; Cancel gives Cancelado); without a rule a failure is said once as the
// viewer says it (MensajeInformeNoGenerado) and gives SinRegistros. Any thread; on a run's
// worker a stop asked before the text is begun leaves the old file and writes nothing, and one
// asked while it is written ends it without a file (Cancelado).
ResultadoSpooler EscribirArchivoSpooler(const InformeTexto& informe, const QString& plantilla,
                                        const QString& carpeta, const QString& prefijo,
                                        ReglaReintento* regla = nullptr);
