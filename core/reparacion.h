#pragma once
// Repair of a damaged database file. The file is checked with PRAGMA integrity_check on a
// private copy (so a pending journal is rolled back there, never in the original); a healthy
// file is left untouched. A damaged one is rebuilt into a new file beside it: its tables are
// created from its own catalogue, every row that can still be read is copied (scanning each
// table forwards, backwards and from points inside an unreadable stretch), then indexes,
// views and triggers are created. The new file must pass the integrity check (and open with
// the database password when the original had one) before it takes the original's place by
// an atomic rename; the original is kept beside it. Any failure leaves the original as it was.

#include <QString>
#include <QStringList>

struct ResultadoReparacion {
    enum class Estado { Sana, Reparada, Fallida };
    Estado estado = Estado::Fallida;
    QString error;                  // what failed (Fallida)
    QString copiaOriginal;          // where the damaged original was kept (Reparada)
    QStringList tablasIncompletas;  // tables with rows that could not be read (Reparada)
    QString aviso;                  // a problem after the replacement (reopening the open year)
};

// Checks the database at `ruta` and rebuilds it when damaged. `clave` is the database
// password: a readable verifier that does not match it refuses the repair; an unreadable one
// is replaced by a verifier of `clave`. When the file is the open year's or the routes
// database, that connection is closed for the replacement and opened again afterwards.
ResultadoReparacion RepararBaseDatos(const QString& ruta, const QString& clave);

// True when the file opens and PRAGMA integrity_check answers "ok"; `detalle` receives the
// first problem otherwise. The file is opened read-only.
bool ComprobarIntegridad(const QString& ruta, QString* detalle = nullptr);

// Names of the files the repair leaves beside the original.
QString RutaCopiaOriginal(const QString& ruta, const QString& marcaTiempo);

inline const QString kTextoReparacionFinalizada = QStringLiteral("La reparación ha finalizado");

// The message of a finished repair: "La reparación ha finalizado" (with where the original
// was kept and which tables lost rows, after a rebuild), or what failed.
QString MensajeReparacion(const ResultadoReparacion& r);
