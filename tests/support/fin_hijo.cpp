/*
 * Runs one test case of this same program in a child process, so that the case can really end the
 * program, and collects what the child noted. CorrerEnHijo passes the path of a notes file in an
 * environment variable, whose presence is also what EsHijo tests. In the child,
 * AnotarProgramaEnHijo turns messages, changed texts and the program's end into prefixed lines of
 * that file, and EsperarFinEnHijo runs the event loop meanwhile. The parent reads the lines back
 * once the child has ended.
 */
#include "fin_hijo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>

#include "finprograma.h"
#include "mensajes.h"

namespace {

const char* const kVariable = "TALLYRA_FIN_HIJO";

// Notes every new text a label or a button paints: the main window's status line (MostrarEstado
// repaints it at once) and what the runs' windows say of how a run goes.
class AnotadorEstado : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returns false on every path, so the widgets still get their events. The first text seen on a
    // widget is only remembered: painting "A", "A", "B" notes just "ESTADO B".
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Paint) return false;
        QString texto;
        if (auto* etiqueta = qobject_cast<QLabel*>(objeto))
            texto = etiqueta->text();
        else if (auto* boton = qobject_cast<QAbstractButton*>(objeto))
            texto = boton->text();
        else
            return false;
        auto [it, nueva] = ultimos_.try_emplace(objeto, texto);
        if (!nueva && it->second == texto) return false;
        it->second = texto;
        if (!nueva) AnotarEnHijo(QStringLiteral("ESTADO ") + texto);
        return false;
    }

  private:
    std::map<const QObject*, QString> ultimos_;
};

}  // namespace

QStringList FinEnHijo::Con(const QString& prefijo) const {
    QStringList r;
    for (const QString& l : lineas)
        if (l.startsWith(prefijo + u' ')) r << l.mid(prefijo.size() + 1);
    return r;
}

FinEnHijo CorrerEnHijo(const QString& caso, const QStringList& entorno, int guardaMs) {
    FinEnHijo r;
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("hijo.txt"));
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Only the first "=" separates, so "A=b=c" sets A to "b=c".
    for (const QString& v : entorno) e.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
    // Set after the caller's variables, so none of them can replace the path.
    e.insert(QString::fromLatin1(kVariable), archivo);
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=") + caso,
             QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!p.waitForStarted()) return r;
    r.termino = p.waitForFinished(guardaMs);
    if (!r.termino) {
        p.kill();
        p.waitForFinished();
    }
    // A crash or the kill above gives -1, which no normal exit status shares.
    r.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.salida = QString::fromLocal8Bit(p.readAll()).right(4000);
    QFile f(archivo);
    if (f.open(QIODevice::ReadOnly))
        r.lineas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return r;
}

bool EsHijo() {
    return qEnvironmentVariableIsSet(kVariable);
}

void AnotarEnHijo(const QString& linea) {
    // Opened and flushed for each line because the child may end without unwinding, and its notes
    // must be in the file by then.
    QFile f(qEnvironmentVariable(kVariable));
    if (!f.open(QIODevice::Append)) return;
    f.write(linea.toUtf8() + '\n');
    f.flush();
}

void AnotarProgramaEnHijo(MensajesGuion& mensajes, QWidget* principal) {
    mensajes.alMostrar = [](const Mensaje& m) { AnotarEnHijo(QStringLiteral("MENSAJE ") + m.texto); };
    if (auto* estado = principal ? principal->findChild<QLabel*>(QStringLiteral("Estado")) : nullptr)
        estado->repaint();
    qApp->installEventFilter(new AnotadorEstado(qApp));
    InstalarFinPrograma([](int codigo) {
        AnotarEnHijo(QStringLiteral("FIN %1").arg(codigo));
        // The program's own end from here on.
        InstalarFinPrograma(nullptr);
        // With the handler taken out, this call no longer comes back into this function; FIN has
        // to be noted before it.
        TerminarPrograma(codigo);
    });
}

void EsperarFinEnHijo() {
    QEventLoop bucle;
    bucle.exec();
    // Reached only when the loop quits without the program's end having come. The line and status
    // 4 tell the parent so, and _Exit skips the destructors and exit handlers.
    AnotarEnHijo(QStringLiteral("SIN FIN"));
    std::_Exit(4);
}
