#pragma once
// The start of a run's write past its point of no return, with its window's notice that the
// write cannot be interrupted (the package import, the interface's readers and its write-back,
// the restore, the compaction).

#include <functional>

// On a run's worker, right before its write: the run's point of no return (PuntoSinRetorno:
// false when a stop was asked until then); then, on the window's thread, a stop asked since the
// point - the program's end that the point's hold kept back - is still honoured: nothing was
// written, the stop acts now and the answer is false. Otherwise `aviso` shows the notice there,
// and from then on every stop (also one that the notice's own events bring) waits for the write
// (DetencionCorrida). True when the write may begin; it ends with FinSinRetorno or with the run.
bool EmpezarEscritura(const std::function<void()>& aviso);
