#pragma once
// "Interface": takes data over into the open year from the files of the older systems. The
// user picks a line of the import list `cboArchivo`, presses "..." (`cmdImportar`), picks the
// file and confirms; the window runs the reader the line names (lectores_importacion.h)
// through the readers' frame (marco_lectura.h), and after the readers that bring entry or
// voucher numbers it sets the counters again (ActualizarNumeradores).
//
// Controls: lblLabel_0 "Importacion", cboArchivo (the 36 lines, monospaced), cmdImportar "...",
// lblLabel_1 (the proposed DOS file name of the line), lblAviso (a red warning),
// cmdGrabarEnOPA "Grabar en OPA NO USAR" (the write-back into the DOS files, behind the
// maintenance password), cmdCancelar "Cancelar" (shown while a run reads its files or writes
// back) and ProgressBar1 along the bottom edge.
// Keys: Enter in the list moves to "..."; Esc closes the window, or cancels a run that is
// reading. While a run is on, the window takes no other input and refuses to close.

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>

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
    // "Grabar en OPA NO USAR": the write-back into the DOS files of a chosen folder.
    void GrabarEnOpa();
    // "Cancelar" (or Esc) while a run reads: the run ends with nothing written (a write-back
    // keeps what it wrote).
    void CancelarImportacion();
    bool Importando() const { return importando_; }

    // The file dialog; tests replace it. An empty answer means cancelled.
    struct PedidoArchivo {
        QString titulo;
        QString filtro;     // "Archivos DBase (*.Dbf);;Todos los archivos (*.*)"
        QString propuesto;  // the proposed file name ("SDMOVIM.DBF"), empty for Access files
        QString carpeta;    // where the dialog starts
    };
    std::function<QString(const PedidoArchivo&)> elegirArchivo;
    // The day a run starts (entries take it as their load date); tests fix it.
    std::function<QDate()> hoy;

    QLabel* lblLabel_0 = nullptr;
    QComboBox* cboArchivo = nullptr;
    QPushButton* cmdImportar = nullptr;
    QLabel* lblLabel_1 = nullptr;
    QLabel* lblAviso = nullptr;
    QPushButton* cmdGrabarEnOPA = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    // Rows of the window's grid, so that further controls (the export half) find their place.
    QGridLayout* grilla = nullptr;

    // VistaLectura
    QString Titulo() const override;
    void FijarTitulo(const QString& titulo) override;
    void FijarProgreso(int porcentaje) override;
    void Etapa(EtapaLectura etapa) override;
    bool Cancelado() override;
    void Repintar() override;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    void ConstruirControles();
    // The dialog's answer when it names a file that exists (its folder is remembered); empty
    // after Cancel, or after " no es una ruta correcta" was shown.
    QString ElegirArchivoExistente(const PedidoArchivo& pedido);
    // While it lives the window is running a reader or the write-back; at its end the window
    // takes input again, however the run ended.
    class CorridaEnCurso {
      public:
        explicit CorridaEnCurso(frmActuInterface& ventana);
        ~CorridaEnCurso();
        CorridaEnCurso(const CorridaEnCurso&) = delete;
        CorridaEnCurso& operator=(const CorridaEnCurso&) = delete;

      private:
        frmActuInterface& ventana_;
    };

    std::shared_ptr<BaseDatos> db_;
    bool importando_ = false;
    bool cancelar_ = false;
    QString carpeta_;             // the folder of the last file chosen
    PedidoArchivo ultimoPedido_;  // the file dialog's last settings (the write-back reuses them)
};

// The texts the window shows.
QString TextoRutaIncorrecta(const QString& ruta);  // ruta + " no es una ruta correcta"
