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
// While a run goes on, "Salir" is its cancel ("Cancelar") and Esc from any control does the
// same (CorridaLarga): the unzip and the reading stop at their next poll, leaving nothing of the
// package and the year as it was, and the status line says "Proceso cancelado". The import's one
// write cannot stop: meanwhile the status line and the greyed cancel say so.

#include <QDate>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class BaseDatos;
class CorridaLarga;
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
    void MostrarTexto(const QString& texto);
    void Habilitar(bool si);
    // Lets events run between two steps of a run (nothing held); true when the run was asked
    // to stop, which it then does.
    bool Detener();
    // Prints AsiRech.Rpt with its two column captions.
    void ImprimirRechazados(const QString& desc1, const QString& desc2);

    std::shared_ptr<BaseDatos> db_;
    QDate inicioEjercicio_;
    QDate finEjercicio_;
    bool corriendo_ = false;
    bool cancelar_ = false;  // asked by the cancel button or Esc
    bool detenido_ = false;  // the run stopped on that request
    std::unique_ptr<CorridaLarga> corrida_;
};
