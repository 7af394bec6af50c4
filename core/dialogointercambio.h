#pragma once
// Base of the small modal dialogs that answer through gParamIntercambio: the answer is written
// when the dialog ends; Esc, a cancel button or the close box leave the empty text. The dialog
// sees key presses before its controls (it filters every child it installs itself on).

#include <QDialog>

class QKeyEvent;

class DialogoIntercambio : public QDialog {
    Q_OBJECT
  public:
    // Leaves without an answer: the slot emptied, the dialog rejected.
    void Cancelar();

  protected:
    using QDialog::QDialog;
    // Writes the answer to the slot and accepts the dialog.
    void Entregar(const QString& respuesta);
    // Keys seen before the controls; true when the key was consumed.
    virtual bool Tecla(QKeyEvent* e) = 0;

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    bool terminado_ = false;
};
