#pragma once
// "Interface": takes data over into the open year from the files of the older systems. The
// user picks a line of the import list `cboArchivo`, presses "..." (`cmdImportar`), picks the
// file and confirms; the window runs the reader the line names (lectores_importacion.h)
// through the readers' frame (marco_lectura.h), and after the readers that bring entry or
// voucher numbers it sets the counters again (ActualizarNumeradores).
//
// Controls: lblLabel_0 "Importacion", cboArchivo (the 36 lines, monospaced), cmdImportar "...",
// lblLabel_1 (the proposed DOS file name of the line), lblAviso (a red warning), cmdCancelar
// "Cancelar" (shown while a run reads its files) and ProgressBar1 along the bottom edge.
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
    // "Cancelar" (or Esc) while a run reads: the run ends with nothing written.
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

    std::shared_ptr<BaseDatos> db_;
    bool importando_ = false;
    bool cancelar_ = false;
    QString carpeta_;  // the folder of the last file chosen
};

// The texts the window shows.
QString TextoRutaIncorrecta(const QString& ruta);  // ruta + " no es una ruta correcta"
