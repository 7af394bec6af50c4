#pragma once
// "Interface": takes data over into the open year from the files of the older systems. The
// user picks a line of the import list `cboArchivo`, presses "..." (`cmdImportar`), picks the
// file and confirms; the window runs the reader the line names (lectores_importacion.h)
// through the readers' frame (marco_lectura.h), and after the readers that bring entry or
// voucher numbers it sets the counters again (ActualizarNumeradores).
//
// Controls: lblLabel_0 "Importacion", cboArchivo (the 36 lines, monospaced), cmdImportar "...",
// lblLabel_1 (the proposed DOS file name of the line), lblLabel_2 "Exportacion", cboExportar
// (the ten master tables) with its cmdExportar "..." (exportacion_maestros.h), lblAviso (a red
// warning), cmdGrabarEnOPA "Grabar en OPA NO USAR" (the write-back into the DOS files, behind the
// maintenance password), cmdCancelar "Cancelar" (shown while a run reads its files or writes
// back) and ProgressBar1 along the bottom edge.
// Keys: Enter in a list moves to its "..."; Esc closes the window, or stops a run that is
// reading. A run does its file and database work on a worker thread (marco_lectura.h): the
// window keeps answering, takes no other input and refuses to close while it lasts (closing
// asks it to stop). A run that was stopped (nothing written) says "Proceso cancelado" in
// lblAviso until the next run. What a run could not do (another workstation held the year
// past the retry rule's limit, a damaged file) is shown once the window takes input again;
// after Cancel at a retry prompt nothing more is said.

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "corrida_larga.h"
#include "marco_lectura.h"

class BaseDatos;
class QComboBox;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

class frmActuInterface : public QWidget, public VistaLectura {
    Q_OBJECT
  public:
    // Imports into `db` (gDbEjercicio when null).
    explicit frmActuInterface(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
    ~frmActuInterface() override;

    // Selecting a line: the file-name label and the warning.
    void SeleccionarLinea(int posicion);
    // "...": the dispatcher of the selected line.
    void Importar();
    // The lower "...": the export of the master table selected in cboExportar.
    void Exportar();
    // "Grabar en OPA NO USAR": the write-back into the DOS files of a chosen folder.
    void GrabarEnOpa();
    // "Cancelar" (or Esc, or closing the window) while a run reads: the run ends with nothing
    // written. Past the run's point of no return the stop waits for its write.
    void CancelarImportacion();
    bool Importando() const { return importando_; }

    // The file dialog; tests replace it. An empty answer means cancelled.
    struct PedidoArchivo {
        QString titulo;
        QString filtro;        // "Archivos DBase (*.Dbf);;Todos los archivos (*.*)"
        QString propuesto;     // the proposed file name ("SDMOVIM.DBF"), empty for Access files
        QString carpeta;       // where the dialog starts
        bool guardar = false;  // a file to write (the export), not one to open
    };
    std::function<QString(const PedidoArchivo&)> elegirArchivo;
    // The day a run starts (entries take it as their load date); tests fix it.
    std::function<QDate()> hoy;

    QLabel* lblLabel_0 = nullptr;
    QComboBox* cboArchivo = nullptr;
    QPushButton* cmdImportar = nullptr;
    QLabel* lblLabel_1 = nullptr;
    QLabel* lblLabel_2 = nullptr;
    QComboBox* cboExportar = nullptr;
    QPushButton* cmdExportar = nullptr;
    QLabel* lblAviso = nullptr;
    QPushButton* cmdGrabarEnOPA = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    // Rows of the window's grid, so that further controls (the export half) find their place.
    QGridLayout* grilla = nullptr;

    // VistaLectura (caption and progress from the run's worker go to the window's thread)
    QString Titulo() const override;
    void FijarTitulo(const QString& titulo) override;
    void FijarProgreso(int porcentaje) override;
    void Etapa(EtapaLectura etapa) override;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    void ConstruirControles();
    void ConstruirExportacion();
    // The file dialog's answer without surrounding blanks, its settings kept as the dialog's
    // last ones and its folder remembered; empty after Cancel. A file to open must exist:
    // otherwise " no es una ruta correcta" is shown and the answer is empty.
    QString ElegirArchivo(const PedidoArchivo& pedido);
    // While it lives the window is running an import, an export or the write-back and takes no
    // other input; at its end the window takes input again, however the run ended, and the
    // focus goes back to the control that started it.
    class CorridaEnCurso {
      public:
        explicit CorridaEnCurso(frmActuInterface& ventana);
        ~CorridaEnCurso();
        CorridaEnCurso(const CorridaEnCurso&) = delete;
        CorridaEnCurso& operator=(const CorridaEnCurso&) = delete;

      private:
        frmActuInterface& ventana_;
        QPointer<QWidget> foco_;
        // Esc from any control of the window cancels the run while it reads.
        std::unique_ptr<CorridaLarga> corrida_;
    };

    std::shared_ptr<BaseDatos> db_;
    bool importando_ = false;
    // The write of a run, while it lasts: it cannot stop, and the window says so.
    std::unique_ptr<PasoIninterrumpible> escritura_;
    QString carpeta_;             // the folder of the last file chosen
    PedidoArchivo ultimoPedido_;  // the file dialog's last settings (the write-back reuses them)
};

// The texts the window shows.
QString TextoRutaIncorrecta(const QString& ruta);  // ruta + " no es una ruta correcta"
// The file dialog's filter of the Access lines and of the export: also this system's own files.
extern const QString kFiltroArchivosAccess;
