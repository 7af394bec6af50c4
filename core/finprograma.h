#pragma once
// Every way the program ends goes through TerminarPrograma. Callers return right after
// calling it: in production it does not come back, unless the end has to wait for runs (below);
// tests install a handler that records.
//
// The program never ends while a run works on a worker (hilo_corrida.h) or the check of a
// large year runs (integridad.h), nor before a run's window has said how its run ended: the end
// asks every run to stop and waits for them. Meanwhile the windows take no input but the
// messages the runs show as they end (corrida_larga.h), and no new run begins.

#include <QString>
#include <functional>

inline const QString kTextoProcesoEnCurso =
    QStringLiteral("Hay un proceso en curso. ¿Desea detenerlo y salir del programa?");

// The window's thread, before an end the user asked for (preguntar) or one the program must
// make. True when the program may end now. Otherwise, when a run works and `preguntar`, the user
// is asked kTextoProcesoEnCurso (No preselected): on No nothing changes and the answer is false.
// Else every run is asked to stop (one past its point of no return ends its write first), and
// `continuar` is called once every run has ended and its window has said how; false. While an
// end waits, another one waits with it (false, and its `continuar` is not called).
bool PrepararFinPrograma(std::function<void()> continuar, bool preguntar = true);
// Whether an end waits for runs.
bool FinProgramaPendiente();

// Ends the program: after its runs (above, without asking), with `codigo` as exit status.
void TerminarPrograma(int codigo = 0);

// Installs the handler; nullptr restores the default (closes the databases and exits).
void InstalarFinPrograma(std::function<void(int)> manejador);
