// A file rewritten through a temporary one and a rename: a write that fails (here, past the
// process's file-size limit) answers failure and leaves the old file byte for byte.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include "archivos.h"

namespace {

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// GuardarArchivo in a child process whose files may not grow past `limite` bytes: its answer
// (1 written, 0 refused), -1 when the child did not end normally.
int GuardarConLimite(const QString& ruta, const QByteArray& datos, rlim_t limite) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limite, limite};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(3);
        _exit(GuardarArchivo(ruta, datos) ? 1 : 0);
    }
    int estado = 0;
    if (pid < 0 || waitpid(pid, &estado, 0) != pid || !WIFEXITED(estado)) return -1;
    return WEXITSTATUS(estado);
}

}  // namespace

TEST(GuardarArchivo, UnaEscrituraQueNoEntraDejaElArchivoAnterior) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath("Conta.txt");
    const QByteArray viejo = QByteArray("EMPRESA\r\n").repeated(100);
    ASSERT_TRUE(GuardarArchivo(ruta, viejo));

    // Larger than the limit, written out in one piece or from the write buffer at the end:
    // refused, the old file whole, nothing else left in the folder.
    for (const int tamano : {40000, 3000}) {
        SCOPED_TRACE(tamano);
        EXPECT_EQ(GuardarConLimite(ruta, QByteArray(tamano, 'x'), 2048), 0);
        EXPECT_EQ(Leer(ruta), viejo);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Conta.txt"});
    }

    // Within the limit: written.
    EXPECT_EQ(GuardarConLimite(ruta, QByteArray(2000, 'y'), 2048), 1);
    EXPECT_EQ(Leer(ruta), QByteArray(2000, 'y'));
}
