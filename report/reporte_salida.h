#pragma once
// The outputs of a report by format, and the two things of the desktop that outputs ask for:
// the printer and the name of a file to save. Tests replace both.

#include <QString>
#include <functional>
#include <memory>

class Informe;
class QPrinter;
class QWidget;

// The formats of an export (the codes of CR10::Exportar's `Tipo`).
enum class FormatoExportacion {
    TextoPlano = 0,     // fixed columns, the dot-matrix contract
    TextoTabulado = 1,  // values separated by tabs
    Excel = 2,          // .xlsx workbook
    Word = 3,           // RTF document
    Pdf = 4,
};

// Shown instead of printing or writing a file when no row of the table passes the selection.
inline const QString kMensajeInformeSinRegistros = QStringLiteral("El informe no tiene registros.");

// Writes the report in the format; `separador`, when not empty, makes the text
// character-separated with it whatever the format. Throws ErrorInforme.
void ExportarInforme(const std::shared_ptr<Informe>& informe, FormatoExportacion formato,
                     const QString& ruta, const QString& titulo = {},
                     const QString& separador = {});

// The printer of a report: the system's default printer, or with `elegir` the one the user
// takes in the print dialog. nullptr when the user cancels the dialog. Throws ErrorInforme
// when the workstation has no printer.
std::unique_ptr<QPrinter> ObtenerImpresora(QWidget* padre, bool elegir);
using ProveedorImpresora = std::function<std::unique_ptr<QPrinter>(QWidget* padre, bool elegir)>;
// Replaces how printers are obtained; nullptr restores the system's.
void InstalarProveedorImpresora(ProveedorImpresora p);

// The save dialog: the chosen path, or an empty text when the user cancels.
QString ElegirArchivoGuardar(QWidget* padre, const QString& titulo, const QString& filtro,
                             const QString& propuesto);
using SelectorArchivo = std::function<QString(QWidget* padre, const QString& titulo,
                                              const QString& filtro, const QString& propuesto)>;
// Replaces the save dialog; nullptr restores the system's.
void InstalarSelectorArchivo(SelectorArchivo s);
