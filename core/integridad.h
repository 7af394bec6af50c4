#pragma once
// The full integrity check of a large year file (pages, rows and every index against its
// table), run after the main window shows: on a thread of its own, so the user can start
// working at once, and on a copy of the file taken under one short read lock, so that other
// workstations' saves do not wait for the check. The copy lives in a temporary folder of the
// system's ("tallyra-comprobacion-XXXXXX"); one that a killed run left behind is removed by the
// next check. When the file fails the check, the open year is marked damaged (every later write
// is refused) and the user is told which file and how to repair it, and, when this workstation
// saved into it since the load, which entries it wrote. When there is no room for the copy the
// live file is not checked (that would keep the other workstations waiting for seconds): the
// user is told that the check could not be made, where and how much room it needs. A stop (a
// new load, a restore, the end of the program) ends the check at once, its copy included: the
// window's thread does not wait for the copy or the check to run to their end.

#include <QString>
#include <memory>

class BaseDatos;

// Starts the check of the file of `db`. A check still running is cancelled first.
void IniciarComprobacionDiferida(const std::shared_ptr<BaseDatos>& db, const QString& clave);
// Stops a check still running (a new load, the end of the program); nothing is reported.
void CancelarComprobacionDiferida();
// Waits for the running check and delivers its result now (tests and benchmarks).
void EsperarComprobacionDiferida();
// Whether a check is still working on its thread.
bool ComprobacionDiferidaEnCurso();

// What the user is told when the check's copy finds no room in `carpeta` (it needs the file's
// size and a margin, EspacioNecesario).
QString MensajeSinLugarComprobacion(const QString& archivo, const QString& carpeta,
                                    long long necesarios, long long libres);
