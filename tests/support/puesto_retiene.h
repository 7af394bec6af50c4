#pragma once
// Another workstation that holds a year file, as its compaction, its restore or a large save
// does: a process of its own (tallyra-escritor-prueba --retener) holds BEGIN EXCLUSIVE on the
// file from the constructor until Soltar, so that the file's locks are really another
// process's. Soltar may be called from any thread (the retry rule's clock calls it from a run's
// worker) and returns once the process has let the file go.

#include <sys/types.h>
#include <QString>

#include <mutex>

// The retry rule's question for `archivo` held by another workstation, as the rule words it.
QString PreguntaBloqueado(const QString& archivo);

class PuestoQueRetiene {
  public:
    explicit PuestoQueRetiene(const QString& base);
    ~PuestoQueRetiene();
    PuestoQueRetiene(const PuestoQueRetiene&) = delete;
    PuestoQueRetiene& operator=(const PuestoQueRetiene&) = delete;

    // Whether it holds the file (it took it and has not let it go).
    bool Retiene() const;
    void Soltar();

  private:
    mutable std::mutex m_;
    pid_t pid_ = -1;
    int entrada_ = -1;  // the process's standard input
    bool retiene_ = false;
};
