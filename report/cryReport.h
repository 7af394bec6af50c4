#pragma once
// The report control of the main window: one instance for the whole run, through which report
// windows print. A run sets the settings it needs and calls PrintReport; settings a run does
// not set keep the value the previous run left.
//
//   cryReport& r = ControlInforme();
//   r.Formulas.fill(QString());
//   r.WindowTitle = "Control de Balanceo de Asientos";
//   r.WindowTop = r.WindowLeft = 0; r.WindowWidth = ...; r.WindowHeight = ...;
//   r.WindowState = 0;
//   r.DataFiles[0] = gRutaTemporal;
//   r.ReportFileName = gCarpetaPrograma + "/Reports/ContBala.Rpt";
//   r.WindowState = 2;
//   r.Formulas[0] = FormulaTexto("Empresa", gNombreEmpresa);
//   r.Destination = 0;
//   r.PrintReport();   // under the window's retry rule: it throws ErrorOperacion
//
// Destination 0 opens a preview window of its own (the engine's: the caller neither waits for
// it nor closes it) on the first page while the rest is laid out; it holds a copy of the data
// file taken at that moment (or, with a producer, once the producer has written the last
// block), so the caller may drop or re-create its work tables while the preview is open.
// Destination 1 prints every page on the system's default printer; destination 2 writes the
// plain text (PrintFileType 2) at PrintFileName. When no row passes the selection and the
// template does not print when empty, destinations 1 and 2 show "El informe no tiene
// registros." and write nothing.
//
// A window that writes a long work table in blocks may give ProductorFilas (see
// Informe::FijarProductor) after writing the first block: the preview then shows the first
// page at once and the producer is called for the rest; printing and the file still get the
// whole report. Unlike the other settings it belongs to one run: PrintReport takes it.

#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "reporte_informe.h"  // FormulaTexto, FormulaNumero

class VistaPreviaInforme;

class cryReport {
  public:
    cryReport() = default;
    cryReport(const cryReport&) = delete;
    cryReport& operator=(const cryReport&) = delete;
    ~cryReport();

    QString ReportFileName;
    QString WindowTitle;
    int WindowLeft = 0;
    int WindowTop = 0;
    int WindowWidth = 0;
    int WindowHeight = 0;
    int WindowState = 0;  // 0 normal, 2 maximized
    std::array<QString, 1> DataFiles;
    std::array<QString, 51> Formulas;
    int Destination = 0;    // 0 window, 1 printer, 2 file
    int PrintFileType = 0;  // 2 plain text
    QString PrintFileName;
    std::function<bool()> ProductorFilas;

    // Produces the report with the settings as they stand; returns 0. A missing template, a
    // rejected formula, an unreadable data file or a failed output throws ErrorOperacion.
    int PrintReport();

    // The preview windows still open, oldest first.
    std::vector<VistaPreviaInforme*> VistasAbiertas() const;
    void CerrarVistas();

  private:
    std::vector<QPointer<VistaPreviaInforme>> vistas_;
};

// The control of the run (the main window holds this one).
cryReport& ControlInforme();
// Closes its previews and gives every setting its initial value (tests).
void ReiniciarControlInforme();
