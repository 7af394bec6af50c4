/*
 * Runs a helper process that locks a database file, and speaks with it over two pipes: its output
 * says when the file is held, its input tells it to let go. The constructor blocks until that
 * answer, and Soltar, which the destructor also calls, blocks until the process has ended. The
 * mutex lets Soltar and Retiene be called from different threads.
 */
#include "puesto_retiene.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

QString PreguntaBloqueado(const QString& archivo) {
    return QStringLiteral(
               "Se ha producido el error 5. El archivo %1 está bloqueado por otro puesto: "
               "database is locked ¿Desea reintentar?")
        .arg(archivo);
}

PuestoQueRetiene::PuestoQueRetiene(const QString& base) {
    int entrada[2];
    int salida[2];
    // Close-on-exec keeps the original pipe ends out of the new process; the dup2 copies made
    // below do not carry the flag and stay open. Otherwise the process would hold the write end of
    // its own input and never see it close.
    if (::pipe2(entrada, O_CLOEXEC) != 0) return;
    if (::pipe2(salida, O_CLOEXEC) != 0) {
        ::close(entrada[0]);
        ::close(entrada[1]);
        return;
    }
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, entrada[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&acciones, salida[1], STDOUT_FILENO);
    const std::string programa = TALLYRA_ESCRITOR_PRUEBA;
    const std::string archivo = base.toStdString();
    char* argumentos[] = {const_cast<char*>(programa.c_str()), const_cast<char*>("--retener"),
                          const_cast<char*>(archivo.c_str()), nullptr};
    const int r = posix_spawn(&pid_, programa.c_str(), &acciones, nullptr, argumentos, environ);
    posix_spawn_file_actions_destroy(&acciones);
    ::close(entrada[0]);
    ::close(salida[1]);
    entrada_ = entrada[1];
    if (r != 0) {
        pid_ = -1;
        ::close(salida[0]);
        return;
    }
    // "retenido" once it holds the file; an end of the pipe when it could not.
    std::string linea;
    // The parent has already closed its copy of the write end, so a process that ends without
    // answering gives a read of 0 instead of a wait without end.
    for (char c = 0;;) {
        const ssize_t n = ::read(salida[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1 || c == '\n') break;
        linea += c;
    }
    ::close(salida[0]);
    retiene_ = linea == "retenido";
}

PuestoQueRetiene::~PuestoQueRetiene() {
    Soltar();
}

bool PuestoQueRetiene::Retiene() const {
    const std::lock_guard<std::mutex> l(m_);
    return retiene_;
}

// Can be called again: the descriptor and the process id are set to -1 once used, so a later call
// finds nothing to do.
void PuestoQueRetiene::Soltar() {
    const std::lock_guard<std::mutex> l(m_);
    if (entrada_ >= 0) {
        // The line tells it to let go; the pipe's end does too.
        (void)!::write(entrada_, "\n", 1);
        ::close(entrada_);
        entrada_ = -1;
    }
    if (pid_ > 0) {
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    retiene_ = false;
}
