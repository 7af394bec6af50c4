#pragma once
// "Retenciones a las Ganancias": the withholding dialog of a payment. Proposes the month's
// income-tax withholding of the supplier (CalcularRetencionGanancias less what the archive
// already holds for the month) and lets the user confirm or change the regime, the withholding
// account and the amount.
//
// In: the supplier's account and the receipt's date. Out (Resultado, CuentaResultado): with
// "Aceptar", the amount as typed and the trimmed account; in every other case "CANCEL" and no
// account.
//
// When the first computation proposes nothing (0 or less) and the regime is not "000", the
// dialog closes by itself as it shows. A computation that fails says so and leaves the dialog
// open with an empty amount; its reads wait for another workstation that holds a year under
// the retry rule, and a Cancel of its prompt leaves the dialog so with nothing more said.
//
// Controls: Frame1 with medFecha, txtCodRet and lblNomRet, txtCuentaRet and lblCuentaRet,
// txtMonto; cmdBotones_0 "Aceptar" and cmdBotones_1 "Salir".

#include <QDate>
#include <QDialog>
#include <memory>

#include "importe.h"

class BaseDatos;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

inline const QString kResultadoCancelado = QStringLiteral("CANCEL");
inline const QString kImporteCeroRetencion = QStringLiteral("0,00");
inline const QString kRegimenSinCierre = QStringLiteral("000");
inline const QString kPreguntaInscripto = QStringLiteral("¿El proveedor es Inscripto?");
inline const QString kTituloPreguntaInscripto = QStringLiteral("Retenciones a las ganancias");
inline const QString kMsgCalculoFallido =
    QStringLiteral("No se pudo calcular la retención a las ganancias: ");

class frmRetencion : public QDialog {
    Q_OBJECT
  public:
    // Reads `db` (gDbEjercicio when null).
    frmRetencion(QWidget* padre, std::shared_ptr<BaseDatos> db, const QString& proveedor,
                 const QDate& fechaRecibo);
    ~frmRetencion() override;

    QFrame* Frame1 = nullptr;
    QLineEdit* medFecha = nullptr;
    QLineEdit* txtCodRet = nullptr;
    QLabel* lblNomRet = nullptr;
    QLineEdit* txtCuentaRet = nullptr;
    QLabel* lblCuentaRet = nullptr;
    QLineEdit* txtMonto = nullptr;
    QPushButton* cmdBotones[2] = {};

    // What the dialog handed back: the amount text, or "CANCEL".
    const QString& Resultado() const { return resultado_; }
    const QString& CuentaResultado() const { return cuentaResultado_; }
    // The amount already withheld from the supplier in the receipt's month.
    const Importe& Retenido() const { return retenido_; }

    // Reads the supplier and the regime (the supplier's own the first time, the code in
    // txtCodRet afterwards), asks the kind when the supplier has none and shows the proposal.
    // False when the computation failed (its message shown, the amount emptied).
    bool CalcularRetencionProveedor();
    void Aceptar();
    void Salir();

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void done(int r) override;

  private:
    void ConstruirControles();
    void FormLoad();
    void MostrarCuenta();

    std::shared_ptr<BaseDatos> db_;
    QString proveedor_;
    QDate fechaRecibo_;
    Importe retenido_;
    QString resultado_ = kResultadoCancelado;
    QString cuentaResultado_;
    bool primerCalculo_ = true;
    bool primeraActivacion_ = true;
    bool fallo_ = false;
};
