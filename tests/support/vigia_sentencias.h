#pragma once
// Acting at an exact step of a run. Every connection the test program opens reports the
// statements it begins and ends (InstalarTrazaSentencias, called once by the tests' main).
// While a VigiaSentencias lives, `alComenzar` runs - on the thread that runs the statement,
// right before its first row - for each statement whose text contains `texto` and whose main
// database file ends with `archivo` (any file when empty). A test stops a run on a worker thread
// while one long statement of it runs, holds the run's thread there for a moment, or orders two
// workstations' steps. One watcher at a time.

#include <QString>
#include <atomic>
#include <functional>

struct sqlite3_stmt;

// Every connection opened from now on reports its statements to the watchers.
void InstalarTrazaSentencias();

class VigiaSentencias {
  public:
    VigiaSentencias(QString texto, std::function<void()> alComenzar, QString archivo = {});
    ~VigiaSentencias();
    VigiaSentencias(const VigiaSentencias&) = delete;
    VigiaSentencias& operator=(const VigiaSentencias&) = delete;

    // How many such statements began.
    int Vistas() const { return vistas_.load(); }

  private:
    friend struct VigiaSentenciasTraza;
    QString texto_;
    QString archivo_;
    std::function<void()> alComenzar_;
    std::atomic<int> vistas_{0};
};

// What the run watcher (vigia_corrida.h) is told of every statement of every connection: its
// beginning (after the VigiaSentencias of the moment acted) and its end with the virtual-machine
// steps it ran since it began. One observer at a time; null removes it.
class ObservadorSentencias {
  public:
    virtual ~ObservadorSentencias() = default;
    virtual void Comienza(sqlite3_stmt* sentencia) = 0;
    virtual void Termina(sqlite3_stmt* sentencia, long long pasos) = 0;
};
void FijarObservadorSentencias(ObservadorSentencias* observador);
