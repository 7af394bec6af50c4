#pragma once
// Another workstation committing into a year file while the test runs an operation on it: a
// process of its own (tallyra-escritor-prueba), so that the file's locks are really shared
// between two processes, as between two workstations.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

class EscritorConcurrente {
  public:
    // Starts committing rows numbered from 1 into `tabla` (a column `n`) of `base`, and waits
    // until it has committed `primeras` of them.
    EscritorConcurrente(const QString& base, const QString& tabla, const QString& registro,
                        int primeras = 5);
    ~EscritorConcurrente();
    EscritorConcurrente(const EscritorConcurrente&) = delete;
    EscritorConcurrente& operator=(const EscritorConcurrente&) = delete;

    bool Iniciado() const { return iniciado_; }
    // Waits until `mas` further rows are committed; false when they did not come in 30 s.
    bool EsperarConfirmadas(int mas);
    // Stops the process and reads its log.
    void Detener();
    // The rows it has been told were committed so far.
    int ContarConfirmadas() const;
    // Stops the process where it is, and lets it go on: stopped, it tries nothing, and keeps
    // only a lock it held already.
    void Pausar();
    void Seguir();

    // After Detener: the rows it was told were committed, in order; the failures it saw other
    // than a busy or locked file.
    const std::vector<long long>& Confirmadas() const { return confirmadas_; }
    const QStringList& Errores() const { return errores_; }

  private:
    void Senal(int senal);

    QProcess proceso_;
    QString registro_;
    bool iniciado_ = false;
    std::vector<long long> confirmadas_;
    QStringList errores_;
};

// Whether another process that does not wait could take the database at `ruta` for a write this
// moment (it writes nothing). A lock this process lost on the file shows there, however this
// process's own SQLite still counts it.
bool EscribibleEnOtroProceso(const QString& ruta);
// Whether another process that does not wait could read the database at `ruta` this moment.
bool LegibleEnOtroProceso(const QString& ruta);
