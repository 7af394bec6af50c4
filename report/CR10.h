#pragma once
// The report viewer window: the ledger, the general journal, the trial balance and the
// historical balance sheet print through it. Modal; shows the report with its number of
// records, prints it, switches portrait and landscape, exports it and mails it. With the file
// destination it writes the plain text instead of showing anything.
//
// Calling order: Init; TableName; Formulas cleared; WindowTitle; WindowTop/Left/Height/Width;
// setWindowState(Qt::WindowNoState); DataFiles[0]; ReportFileName;
// setWindowState(Qt::WindowMaximized); Formulas[0] = FormulaTexto("Empresa", gNombreEmpresa);
// Destination (and PrintFileType, PrintFileName); PrintReport.
//
// Failures (a missing template, an unreadable table, a value that is not a number, a failed
// export) are shown in one message naming the template and what failed; the viewer is then not
// shown, and a failure found while the pages of an open report are counted closes it. An
// export that fails writes nothing and leaves an earlier file of that name as it was.
//
// Controls (objectName): "CRViewer" (the report), "cmdSalir", "cmdImprimir", "lblRegistros",
// "fraOrientacion" with "optVertical" and "optApaisado", "cmdAplicar"; menus "mnuExportar"
// (actions "mnuExportar_0".."mnuExportar_4") and "mnuMail" ("mnuMail_0".."mnuMail_3").

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "reporte_informe.h"  // FormulaTexto

class QLabel;
class QRadioButton;
class VisorInforme;

// How the viewer says a report it could not build or write: "No se pudo generar el informe."
// and, on the next line, the reason.
QString MensajeInformeNoGenerado(const QString& descripcion);

class CR10 : public QDialog {
    Q_OBJECT
  public:
    explicit CR10(QWidget* padre = nullptr);
    ~CR10() override;

    QString ReportFileName;
    QString TableName;  // empty: "Informe"
    std::array<QString, 1> DataFiles;
    std::array<QString, 51> Formulas;
    QString SelectionFormula;  // empty: every row (the template's selection is dropped)
    QString WindowTitle;
    QString Destination;    // "0" viewer, "2" file
    QString PrintFileType;  // "2" plain text
    QString PrintFileName;
    int PaperOrientation = 0;  // 0 the template's, 1 portrait, 2 landscape
    int PaperSize = 0;         // 0 the template's; 1 Letter, 5 Legal, 9 A4
    QString MailxDefaulr;
    int WindowTop = 0, WindowLeft = 0, WindowHeight = 0, WindowWidth = 0;
    // A window that writes a long work table in blocks gives its producer after the first
    // block (Informe::FijarProductor): the viewer opens on the first page and the producer is
    // called for the rest; the record count appears once the table is complete. Init clears it.
    std::function<bool()> ProductorFilas;

    // Empties the table, the formulas, the selection and the data file; the orientation goes
    // back to the template's (a landscape book is laid out landscape unless a caller says
    // otherwise).
    void Init();
    // Builds the report and shows it modally, or writes it to the file; always 0. Init runs
    // again when it returns. Shown during a report window's hand-over (EntregaCorrida), the
    // viewer does not open, or goes, once that run is stopped.
    int PrintReport();
    // Exports the open report in format `Tipo` (FormatoExportacion) into ExportRPT under
    // `ArchivoEnExportarRPT`, or else at `FullPath`; character-separated with
    // `CharFieldDelimeter` when it is not empty. False (after a message) on failure.
    bool Exportar(int Tipo, const QString& ArchivoEnExportarRPT, const QString& FullPath,
                  const QString& CharFieldDelimeter);

    // The steps of PrintReport, callable without showing the window:
    // builds the report (false after a message when it cannot);
    bool PrepararInforme();
    // shows it in the viewer with its orientation ("Vertical" or "Apaisado" selected as used),
    // and its record count once the table is complete.
    void MostrarInforme();
    // "Aplicar..": lays the report out again in the chosen orientation.
    void Aplicar();
    // "Exportar" items 0 to 4: save dialog, extension, overwrite question, export.
    bool ExportarItem(int item);
    // "Enviar x Mail" items 0 to 3: the export into ExportRPT (its path, empty when it could
    // not be made), then the mail window.
    QString PrepararAdjunto(int item);
    bool EnviarMail(int item);
    // The template's file name with its last three characters replaced by `extension`.
    QString NombrePropuesto(const QString& extension) const;

    const std::shared_ptr<Informe>& informe() const { return informe_; }
    VisorInforme* Visor() const { return visor_; }

  private:
    // The modal viewer once the report is laid out (see PrintReport).
    void MostrarModal();
    // Whether the run that hands the report over (if any) was asked to stop.
    static bool EntregaDetenida();
    // The viewer put away once that run was stopped.
    void OcultarSiDetenida();
    void ActualizarRegistros();

    std::shared_ptr<Informe> informe_;
    VisorInforme* visor_;
    QLabel* registros_;
    QRadioButton* vertical_;
    QRadioButton* apaisado_;
};
