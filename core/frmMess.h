#pragma once
// The wait window: a modeless window with a one-line message, shown while a long operation
// runs. There is one: Ventana() gives it (creating it when needed), so showing it twice
// without closing keeps one window with the latest message. Cerrar() closes and releases it.
//
// Controls (objectName): "imgLogo", "Label1" (the message, bold and centred), "Label2" (a
// second centred line), "lblEmpresa" (the maker's name), "PB" (a progress bar kept hidden).

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;

class frmMess : public QDialog {
    Q_OBJECT
  public:
    // The one wait window.
    static frmMess* Ventana();
    // True while a wait window exists (between its first use and Cerrar).
    static bool Existe();

    // Shows the window without making it modal, paints it at once and lets pending events run
    // once, so it is visible before the caller's work goes on.
    void Mostrar();
    // Sets the message and repaints it at once.
    void Mensaje(const QString& sMensaje);
    // Closes and releases the window.
    void Cerrar();

    QLabel* imgLogo;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* lblEmpresa;
    QProgressBar* PB;

  private:
    explicit frmMess(QWidget* padre = nullptr);
};
