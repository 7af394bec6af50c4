#pragma once
// "Importación de información": takes an entry package made by another installation of the
// same company and year from "<folder>/Tallyra Exportación-<company>/<year>/Exportar.zip",
// shows a preview of its entries (cmdVer, ImpoVer.Rpt) and imports it ("Aceptar"; see
// importacion_paquete.h): entries outside the fiscal year and entry numbers in use are listed
// with AsiRech.Rpt and refuse the whole package. Every preview and every import unzips the
// package again into the work folder. Opened modeless from the menu; "Salir" or Esc close it.
//
// Controls: Label1_2 (the status line across the top), Drive1 and cmdExaminar (the folder),
// txtClave1 (the package's password), cmdVer, cmdBotones_0 "Aceptar", cmdBotones_1 "Salir", pb.
//
// The unzip, the package's verification, its reading and the import's write run on a worker
// thread with connections of their own (hilo_corrida.h) while the window answers; the window's
// thread reads the fields, asks and shows the outcome. While a run goes on, "Salir" is its
// cancel ("Cancelar"); Esc from any control and closing the window do the same (CorridaLarga):
// the unzip stops between its blocks and a running statement is interrupted, leaving nothing of
// the package and the year as it was, and the status line says "Proceso cancelado" until the
// next run. The import's one write is the point of no return (PuntoSinRetorno right before it):
// it cannot stop - a stop asked meanwhile, also the program's end, waits for it - and meanwhile
// the status line and the greyed cancel say so. A run holds the work table Informe
// (TurnoTablasTrabajo) until it ends. What a run could not do is shown once the window is idle
// again; after Cancel at a retry prompt (another workstation holding the year) nothing more is
// said.

#include <QDate>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "hilo_corrida.h"
#include "importacion_paquete.h"
#include "reintento.h"

class BaseDatos;
class PasoIninterrumpible;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SelectorCarpeta;

class frmActuImportar : public QWidget {
    Q_OBJECT
  public:
    // Imports into `db` (gDbEjercicio when null).
    explicit frmActuImportar(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
    ~frmActuImportar() override;

    // Finds the package, asks to start and unzips its database into the work folder, which must
    // then pass its verification. True when it can be read.
    bool DescomprimirExportacion();
    // cmdVer: the preview of the package's entries.
    void VistaPreviaImportacion();
    // The package's entries against the fiscal year; true when all lie inside it.
    bool ControlarFechasImportacion();
    // "Aceptar": the whole import.
    void ImportarInformacion();

    // The buttons' runs: hourglass, buttons disabled meanwhile.
    void Aceptar();
    void Ver();
    bool Corriendo() const { return corriendo_; }

    QLabel* Label1_2 = nullptr;
    SelectorCarpeta* Origen = nullptr;
    QLineEdit* txtClave1 = nullptr;
    QPushButton* cmdVer = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};
    QProgressBar* pb = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    // A run of a button: the buttons disabled meanwhile, one run at a time.
    void Correr(void (frmActuImportar::*corrida)());
    // The cancel while a run goes on (once the write has begun, it waits for the write).
    void PedirDetencion();
    // Runs `trabajo` on the run's worker, with its own connection to the year of db_. Nothing
    // when the run was stopped (detenido_ then tells it).
    template <class T>
    std::optional<T> EnHilo(const std::function<T()>& trabajo);
    // The worker's poll between its steps: false once the run was asked to stop.
    bool Sondear();
    // The status line and the progress bar, from any thread.
    void MostrarTexto(const QString& texto);
    void AvisarProgreso(int valor);
    void Habilitar(bool si);
    // Prints AsiRech.Rpt with its two column captions.
    void ImprimirRechazados(const QString& desc1, const QString& desc2);

    // The worker's part of the import: the point of no return, the one write of the year and,
    // after it, the rejections' work table or the counters.
    struct Escritura {
        bool empezada = false;  // false: stopped before the write
        ResultadoImportacion r;
        std::optional<ErrorOperacion> error;  // the package or the year could not be read
    };
    Escritura Escribir();

    std::shared_ptr<BaseDatos> db_;
    QDate inicioEjercicio_;
    QDate finEjercicio_;
    DetencionCorrida detencion_;
    bool corriendo_ = false;
    bool detenido_ = false;  // the run stopped on the user's request
    std::unique_ptr<PasoIninterrumpible> paso_;
};
