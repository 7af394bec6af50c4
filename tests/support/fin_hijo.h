#pragma once
// The program's real end, tried in a child process. The test program runs itself again with
// one disabled case of its own and TALLYRA_FIN_HIJO naming a file: that case plays the program
// up to its end - TerminarPrograma without the tests' handler, so that the process ends through
// the program's own exit - and writes what the program told the user into the file, a line at a
// time, as it happens. The test waits for the child's end and reads the file.

#include <QString>
#include <QStringList>

class MensajesGuion;
class QWidget;

struct FinEnHijo {
    bool termino = false;  // the child ended by itself before the guard
    int estado = -1;       // its exit status
    QStringList lineas;    // what it wrote
    QString salida;        // what it printed (to explain a failure)

    // The lines written with `prefijo` ("MENSAJE", "ESTADO" ...), without it, in order.
    QStringList Con(const QString& prefijo) const;
};

// Runs the disabled case `caso` ("Suite.DISABLED_Caso") of this program in a child, with
// `entorno` ("NAME=value") added to its environment. Waits for its end; one that has not ended
// after `guardaMs` (a hang: today's ends take well under a second) is killed.
FinEnHijo CorrerEnHijo(const QString& caso, const QStringList& entorno = {},
                       int guardaMs = 60000);

// In the child: whether this process is one (TALLYRA_FIN_HIJO is set).
bool EsHijo();
// Appends a line to the child's file, written through at once.
void AnotarEnHijo(const QString& linea);
// The child notes: "MENSAJE <text>" for every message `mensajes` shows, "ESTADO <text>" for every
// new text a label or a button paints (the status lines of the main window `principal` and what
// the runs' windows say), and "FIN <code>" when the program ends, before the program's own end ends the
// process with that code.
void AnotarProgramaEnHijo(MensajesGuion& mensajes, QWidget* principal);
// The child hands the events to the program until it ends the process. Should the program
// never end, the parent's guard kills the child.
[[noreturn]] void EsperarFinEnHijo();
