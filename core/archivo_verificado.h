#pragma once
// A database file that comes from outside the year folder (a backup about to be restored, an
// exchange package, a file handed over by another installation) is used only once it has
// proved itself: it carries the verifier of a database password and that password is this
// installation's, it holds the tables the caller needs, and the full integrity check passes,
// whatever the file's size. A file without a verifier is refused: it was not written by an
// installation that shares this one's password.

#include <QString>
#include <QStringList>
#include <memory>

#include "validacion.h"

class BaseDatos;

struct ArchivoVerificado {
    std::shared_ptr<BaseDatos> db;  // open when the file passed
    FallaArchivo falla = FallaArchivo::Ninguna;
    QString detalle;  // what failed, in words for a message
    // For a file that is no database or failed the integrity check: the failure in the
    // program's words alone, and the engine's own text (both also in `detalle`), for a message
    // that shows the engine's text apart as the technical detail.
    QString motivo;
    QString tecnico;
    bool Valido() const { return falla == FallaArchivo::Ninguna; }
};

// Checks the file at `ruta` against the password `clave` and the tables `tablas` (names
// compared without regard to case), in that order, and opens it (read-only unless asked) when
// it passes. A file another workstation holds is waited for under the retry rule (Ocupado
// after a Cancel), never taken for a damaged one. On a long run's worker (hilo_corrida.h) the
// run's stop interrupts the check, which then throws CorridaDetenida; it throws nothing else.
ArchivoVerificado AbrirArchivoVerificado(const QString& ruta, const QString& clave,
                                         const QStringList& tablas, bool soloLectura = true);
