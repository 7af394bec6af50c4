#pragma once
// A child process of the test, made with fork(), that runs one piece of the program and stops
// where it says it is ready: the test then kills it there with SIGKILL (as kill -9 or a power
// cut would end the program, with no destructor run) or keeps it alive while it checks what a
// live process keeps. The child never returns into the test: it ends with _exit.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

class ProcesoHijo {
  public:
    // What the child calls where it is to wait: it hands the test a line of text (a path, say)
    // and waits to be killed.
    using Listo = std::function<void(const std::string& texto)>;

    // Starts the child on `trabajo` and waits until it is ready. EstaListo() tells whether it got
    // there (a child that ended before did not), Texto() what it handed over.
    explicit ProcesoHijo(const std::function<void(const Listo&)>& trabajo) {
        int tubo[2];
        if (::pipe(tubo) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(tubo[0]);
            const int aviso = tubo[1];
            const Listo listo = [aviso](const std::string& texto) {
                const std::string linea = texto + '\n';
                if (::write(aviso, linea.data(), linea.size()) ==
                    static_cast<ssize_t>(linea.size()))
                    for (;;) ::pause();
                ::_exit(3);
            };
            try {
                trabajo(listo);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(1);
        }
        ::close(tubo[1]);
        // The line ends at its line break; a child that ends first closes the pipe.
        for (char c = 0; pid_ > 0;) {
            const ssize_t n = ::read(tubo[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1) break;
            if (c == '\n') {
                listo_ = true;
                break;
            }
            texto_ += c;
        }
        ::close(tubo[0]);
    }
    ~ProcesoHijo() { Matar(); }
    ProcesoHijo(const ProcesoHijo&) = delete;
    ProcesoHijo& operator=(const ProcesoHijo&) = delete;

    bool EstaListo() const { return listo_; }
    const std::string& Texto() const { return texto_; }
    pid_t Pid() const { return pid_; }

    // Kills the child with SIGKILL and waits for its end.
    void Matar() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    bool listo_ = false;
    std::string texto_;
};
