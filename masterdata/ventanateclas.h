#pragma once
// Key plumbing of the windows that see key presses before their controls: a key press on a
// control of the window (or on the window itself) goes to the window's Tecla first; a key it
// does not consume goes on to the control as usual. The base of VentanaAgrega and of the
// windows that need no more than that.

#include <QDialog>
#include <QList>

class QKeyEvent;

class VentanaTeclas : public QDialog {
    Q_OBJECT
  protected:
    using QDialog::QDialog;

    // Keys seen before the controls; true when consumed.
    virtual bool Tecla(QWidget* origen, int tecla) = 0;
    // Whether a key pressed on a control goes to Tecla: by default one without modifiers (the
    // numeric block's aside).
    virtual bool TeclaDeVentana(const QKeyEvent* k) const;
    // Puts the window's filter on `controles`, or on every control of the window when none are
    // given. Called last, so that the window sees keys before the field filters.
    void FiltrarTeclas(const QList<QWidget*>& controles = {});

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // A key on the window itself: Tecla, else the dialog's own handling.
    void keyPressEvent(QKeyEvent* evento) override;
};
