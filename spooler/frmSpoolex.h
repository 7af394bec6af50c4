#pragma once
// Spoolex's one window: the print files of the program folder, the printer definitions of
// Spoolex.ini with their fields, and the print run (F10). F5 goes to the file list, F9 to the
// printer list, whatever control has the focus.
//
// Controls keep their documented names: List1, Frame1, List2, txtRenglonesPagina,
// txtRenglonesEncabezado, txtEntrePaginas, txtLPT, txtComprimida, cmdAgregarImpresora,
// cmdGuardarImpresora, Command1, chkNumeroPagina (never visible), chkTotalesDeIVA, chkPreview,
// cmdImprimir, cmdSalir, Label1 (status), Label2_5 and Label3 (the network note).

#include <QString>
#include <QWidget>

#include "cInifile.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

inline const QString kTextoProcesando = QStringLiteral("Procesando Archivo. Aguarde..");
inline const QString kTextoImpresionFinalizada = QStringLiteral("Impresion Finalizada");
inline const QString kTextoFaltaArchivo = QStringLiteral("Debe seleccionar el archivo a imprimir");
inline const QString kTextoFaltaEncabezado = QStringLiteral(
    "Falta indicar los renglones del encabezado. Debe seleccionar una configuracion de "
    "impresora");
inline const QString kTextoFaltaPagina = QStringLiteral(
    "Falta indicar los renglones de la pagina. Debe seleccionar una configuracion de impresora");
inline const QString kTextoFaltaPuerto = QStringLiteral(
    "Falta indicar el numero de puerto de la impresora. Debe seleccionar una configuracion de "
    "impresora");
inline const QString kTextoEncabezadoFueraDeRango = QStringLiteral(
    "Los renglones del encabezado deben ser por lo menos 1 y como maximo los renglones de la "
    "pagina menos 2. Debe corregir la configuracion de impresora");
inline const QString kTextoComprimidaInvalida = QStringLiteral(
    "El codigo de letra comprimida debe ser un numero entre 0 y 255. Debe corregir la "
    "configuracion de impresora");
inline const QString kTextoNombreImpresoraInvalido = QStringLiteral(
    "El nombre de la impresora no puede contener los caracteres [ ] = ; ni saltos de linea");

class frmSpoolex : public QWidget {
    Q_OBJECT
  public:
    // `carpeta`: the program folder (where the print files, Spoolex.ini and WRITE.TXT lie).
    explicit frmSpoolex(const QString& carpeta, QWidget* padre = nullptr);
    ~frmSpoolex() override;

    QString Carpeta() const { return carpeta_; }

    void LeerImpresora();      // loads the chosen printer's definition
    void AgregarImpresora();   // cmdAgregarImpresora
    void GuardarImpresora();   // cmdGuardarImpresora
    void QuitarImpresora();    // Command1
    void cmdImprimir_Click();  // the print run (also F10)

    QListWidget* List1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QListWidget* List2 = nullptr;
    QLineEdit* txtRenglonesPagina = nullptr;
    QLineEdit* txtRenglonesEncabezado = nullptr;
    QLineEdit* txtEntrePaginas = nullptr;
    QLineEdit* txtLPT = nullptr;
    QLineEdit* txtComprimida = nullptr;
    QPushButton* cmdAgregarImpresora = nullptr;
    QPushButton* cmdGuardarImpresora = nullptr;
    QPushButton* Command1 = nullptr;
    QCheckBox* chkNumeroPagina = nullptr;
    QCheckBox* chkTotalesDeIVA = nullptr;
    QCheckBox* chkPreview = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdSalir = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2_5 = nullptr;
    QLabel* Label3 = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void ConstruirControles();
    void Form_Load();
    void CargarArchivos();
    void CargarImpresoras();
    QString ImpresoraElegida() const;
    // Runs after the checks: layout, then preview or port. False when it failed (reported).
    bool Imprimir(const QString& archivo);
    bool Teclas(int tecla);

    QString carpeta_;
    cInifile ini_;
    bool centrada_ = false;
};
