#pragma once
// The program's application object. Every event goes through it: what an event handler lets
// through (a window's button, a timer, a queued call, a run's end handed back to its window) is
// shown by the window's thread with the program's messages and the program goes on; nothing
// reaches Qt's event loop, which cannot carry an exception.

#include <QApplication>

class AplicacionTallyra : public QApplication {
  public:
    AplicacionTallyra(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};
