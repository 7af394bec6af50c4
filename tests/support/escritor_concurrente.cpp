/*
 * Drives the helper program as a separate process and follows its commits through its log file.
 * The constructor starts the writer and waits for its first rows, Pausar and Seguir stop and
 * resume it by signal, and Detener ends it and sorts the log into confirmed rows and errors. The
 * free functions at the end run the same helper for a single try and judge by its exit status.
 */
#include "escritor_concurrente.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

EscritorConcurrente::EscritorConcurrente(const QString& base, const QString& tabla,
                                         const QString& registro, int primeras)
    : registro_(registro) {
    proceso_.setProgram(QStringLiteral(TALLYRA_ESCRITOR_PRUEBA));
    proceso_.setArguments({base, tabla, registro});
    proceso_.setProcessChannelMode(QProcess::ForwardedChannels);
    proceso_.start();
    iniciado_ = proceso_.waitForStarted(10000) && EsperarConfirmadas(primeras);
}

EscritorConcurrente::~EscritorConcurrente() {
    // kill sends SIGKILL, which also ends a process left stopped by Pausar.
    if (proceso_.state() != QProcess::NotRunning) {
        proceso_.kill();
        proceso_.waitForFinished(5000);
    }
}

int EscritorConcurrente::ContarConfirmadas() const {
    QFile f(registro_);
    // A log that does not exist yet counts as zero rows, so waiting can begin before the helper
    // has created it.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return static_cast<int>(f.readAll().count("ok "));
}

bool EscritorConcurrente::EsperarConfirmadas(int mas) {
    // The goal is relative to the rows already there: with 12 confirmed and `mas` 5 it waits for
    // 17.
    const int meta = ContarConfirmadas() + mas;
    QElapsedTimer reloj;
    reloj.start();
    while (ContarConfirmadas() < meta) {
        if (reloj.elapsed() > 30000 || proceso_.state() == QProcess::NotRunning) return false;
        QThread::msleep(5);
    }
    return true;
}

void EscritorConcurrente::Senal(int senal) {
    // processId is 0 when nothing runs, and signalling pid 0 would reach the test's own process
    // group, hence the check.
    if (proceso_.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(proceso_.processId()), senal);
}

void EscritorConcurrente::Pausar() {
    Senal(SIGSTOP);
}

void EscritorConcurrente::Seguir() {
    Senal(SIGCONT);
}

void EscritorConcurrente::Detener() {
    // SIGTERM lets the helper finish its current pass and close its log. A stopped process handles
    // it only once resumed, so after Pausar call Seguir first, or this waits ten seconds and kills
    // it.
    if (proceso_.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(proceso_.processId()), SIGTERM);
        if (!proceso_.waitForFinished(10000)) {
            proceso_.kill();
            proceso_.waitForFinished(5000);
        }
    }
    confirmadas_.clear();
    errores_.clear();
    QFile f(registro_);
    if (!f.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        // "ok 17" gives 17; the closing "fin" line matches neither prefix and is passed over.
        if (linea.startsWith("ok "))
            confirmadas_.push_back(linea.mid(3).toLongLong());
        else if (linea.startsWith("error "))
            errores_ << QString::fromUtf8(linea);
    }
}

namespace {
// One try of the helper program in `modo` (--probar, --leer) on `ruta`: whether it could.
bool IntentoEnOtroProceso(const QString& modo, const QString& ruta) {
    QProcess p;
    p.setProgram(QStringLiteral(TALLYRA_ESCRITOR_PRUEBA));
    p.setArguments({modo, ruta});
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    // Only a process that never ends takes this long; it guards the test against hanging.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    // A busy file (1) and any other failure (2) both come back as false.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
}  // namespace

bool EscribibleEnOtroProceso(const QString& ruta) {
    return IntentoEnOtroProceso(QStringLiteral("--probar"), ruta);
}

bool LegibleEnOtroProceso(const QString& ruta) {
    return IntentoEnOtroProceso(QStringLiteral("--leer"), ruta);
}
