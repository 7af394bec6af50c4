#pragma once
// The preview of a report: the page on screen with page navigation, zoom and printing.
// Pages are laid out when they are shown; the number of pages is counted while the event loop
// is idle (calling the window's producer of rows for the blocks it has not written yet; a
// producer may let events other than input run while it waits, and the count is not entered
// again meanwhile),
// keeping only the layout state at the start of each page, so the first page of a long report
// shows at once and memory does not grow with the rows. A failure found while counting (a
// value that is not a number) is shown once and the viewer then reports `fallo`.
//
// Controls (objectName): "cmdPrimera", "cmdAnterior", "cmdSiguiente", "cmdUltima",
// "lblPagina" ("Página n de m"), "cboZoom", "cmdImprimirVista", "Hoja" (the page, which takes
// the viewer's focus). A screen reader reads the page as a document named "Página n" (see
// PaginaLeible): its lines are the page's printed lines, as the plain-text output writes them.

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "reporte_modelo.h"
#include "reporte_paginador.h"

class ErrorOperacion;
class Informe;
class QComboBox;
class QLabel;
class QScrollArea;
class QTimer;
class QToolButton;
class HojaInforme;

class VisorInforme : public QWidget {
    Q_OBJECT
  public:
    explicit VisorInforme(QWidget* padre = nullptr);
    ~VisorInforme() override;

    // Shows the report from its first page, laid out for its current paper and orientation.
    // Throws ErrorInforme when the first page cannot be laid out.
    void FijarInforme(std::shared_ptr<Informe> informe);
    const std::shared_ptr<Informe>& informe() const { return informe_; }
    // Lets the report go (its data file is closed) and shows nothing.
    void Limpiar();
    // The count of the pages, which goes on while events run, held (`pausa`) or going on again.
    void PausarConteo(bool pausa);

    int PaginaActual() const { return actual_; }  // from 1
    int PaginasContadas() const { return static_cast<int>(inicios_.size()); }
    bool TotalConocido() const { return completo_; }
    const PaginaInforme& PaginaMostrada() const { return pagina_; }
    const Maquetacion& maquetacion() const { return m_; }

    void IrAPagina(int n);
    void Primera() { IrAPagina(1); }
    void Anterior() { IrAPagina(actual_ - 1); }
    void SiguientePagina() { IrAPagina(actual_ + 1); }
    void Ultima();
    // Counts every page now.
    void CompletarPaginas();

    // Percent of the real size; 0 fits the page width.
    void FijarZoom(int porciento);
    int Zoom() const { return zoom_; }
    // Screen pixels per point of the page shown.
    double Escala() const { return escala_; }

    // Print dialog, then every page. False when cancelled or failed (the failure is shown).
    bool Imprimir();
    void MostrarBotonImprimir(bool mostrar);

  signals:
    // After each slice of counting (pages counted, rows written by the producer).
    void avance();
    // The report could not be laid out; the message was shown.
    void fallo();

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    // Page Up, Page Down, Home and End turn the pages; true when the key was one of them.
    bool TeclaPagina(QKeyEvent* e);
    bool ContarPaginas(int cuantas);  // false when the count is complete
    void Fallar(const ErrorOperacion& e);
    void Mostrar();
    void Actualizar();

    std::shared_ptr<Informe> informe_;
    Maquetacion m_;
    std::unique_ptr<Paginador> contador_;
    std::unique_ptr<Paginador> lector_;
    std::vector<EstadoPaginador> inicios_;  // state at the start of each counted page
    bool completo_ = false;
    bool contando_ = false;  // a count is under way (its producer may let events run)
    int actual_ = 0;
    int zoom_ = 100;
    double escala_ = 1;
    PaginaInforme pagina_;

    QToolButton* primera_;
    QToolButton* anterior_;
    QToolButton* siguiente_;
    QToolButton* ultima_;
    QLabel* etiqueta_;
    QComboBox* zoomCombo_;
    QToolButton* imprimir_;
    QScrollArea* area_;
    HojaInforme* hoja_;
    QTimer* temporizador_;
};

// The buttons both report windows (the viewer CR10 and the report control's preview) show under
// the report, on the left: "&Salir" ("cmdSalir") closes `ventana`, "Imprimir" ("cmdImprimir")
// prints the report (the viewer's own print button is hidden). Returns the row, to which the
// caller may add its further controls.
class QHBoxLayout;
QHBoxLayout* CrearBotonesVisor(QWidget* ventana, VisorInforme* visor);

// The preview window of the report control: a top-level window with the viewer and the
// buttons of CrearBotonesVisor (Esc closes it too); deleted when closed.
class VistaPreviaInforme : public QWidget {
    Q_OBJECT
  public:
    VistaPreviaInforme(std::shared_ptr<Informe> informe, const QString& titulo);
    VisorInforme* Visor() const { return visor_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    VisorInforme* visor_;
};
