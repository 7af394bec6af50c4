#pragma once
// "Control de Ingresos Brutos": lists, for a month and year typed, every entry whose voucher
// type counts for gross income with its gross-income amount under Art. 2 or Art. 13, on the
// report control's preview (ContrIB.Rpt). While the list is built only "CANCELAR" works;
// closing the window cancels it.

#include <QDialog>

class CamposMesAnio;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmInfControlIB : public QDialog {
    Q_OBJECT
  public:
    explicit frmInfControlIB(QWidget* padre = nullptr);

    // cmdBotones(0): builds Informe and prints it. False when the month or year was refused,
    // the month has no entries, or the build was cancelled (by CANCELAR or at a retry prompt).
    bool ArmarControlIB();

    QLineEdit* medMes;
    QLineEdit* medYear;
    QFrame* Agrega;
    QPushButton* cmdBotones[2];
    QPushButton* cmdCancelPrn;
    QLabel* Estado;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    bool Tecla(QWidget* origen, int tecla);

    CamposMesAnio* campos_;
    bool enCurso_ = false;
    bool cancelado_ = false;
    bool cerrarAlTerminar_ = false;
};
