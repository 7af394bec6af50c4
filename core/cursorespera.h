#pragma once
// The hourglass pointer for the length of a scope; Restaurar() puts the arrow back early
// (before a message). Does nothing without a GUI application (tests of plain logic).

#include <QCursor>
#include <QGuiApplication>

class CursorEspera {
  public:
    CursorEspera() { Poner(); }
    // false: the pointer is put later, with Poner().
    explicit CursorEspera(bool poner) {
        if (poner) Poner();
    }
    ~CursorEspera() { Restaurar(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

    void Poner() {
        if (puesto_ || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        puesto_ = true;
    }
    void Restaurar() {
        if (!puesto_) return;
        puesto_ = false;
        // The retry prompt may have cleared the pointer stack already.
        if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }

  private:
    bool puesto_ = false;
};
