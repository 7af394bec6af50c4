#pragma once
// The full integrity check of a large year file (pages, rows and every index against its
// table), run after the main window shows: on a thread of its own, so the user can start
// working at once, and on a copy of the file taken under one short read lock, so that other
// workstations' saves do not wait for the check. When the file
// fails it, the open year is marked damaged (every later write is refused) and the user is
// told which file and how to repair it.

#include <QString>
#include <memory>

class BaseDatos;

// Starts the check of the file of `db`. A check still running is cancelled first.
void IniciarComprobacionDiferida(const std::shared_ptr<BaseDatos>& db, const QString& clave);
// Stops a check still running (a new load, the end of the program); nothing is reported.
void CancelarComprobacionDiferida();
// Waits for the running check and delivers its result now (tests and benchmarks).
void EsperarComprobacionDiferida();
