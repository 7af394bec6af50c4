#pragma once
// What the maintenance console does, callable without its window: one SQL statement run on a
// chosen database, a stored query (a view) dropped from it, one entry of the open year deleted.
//
// The statement is run on purpose as typed (that is the console's job, behind the maintenance
// password), but exactly one statement, on a connection of its own that reaches nothing beyond
// that file's rows and schema objects. Its authorizer refuses ATTACH and DETACH (they name other
// files by path), every PRAGMA except those that only read, and the SQL functions that load
// code into the program or hand it a tokenizer by address (load_extension, fts3_tokenizer);
// VACUUM INTO is refused by looking at the statement's program. The connection also runs in
// SQLite's defensive mode (no writable schema, no writes to a virtual table's own tables) with
// extension loading and the two-argument fts3_tokenizer switched off.
//
// No single step of a statement runs for long: the connection takes no statement text, and
// makes or reads no text or blob, longer than kLargoMaximoConsola bytes, and no LIKE or GLOB
// pattern longer than kLargoMaximoPatronConsola, so that one function call (a replace over a
// huge text, say) ends in a moment and a stop of the run (hilo_corrida.h: the console's Cancel,
// Esc, closing it) ends the statement at once; SQLite then undoes what it had changed.
//
// A statement that reads the file and writes nothing runs on a copy of the file taken step by
// step with SQLite's backup API (copia_base.h: each step under a read lock of its own, which
// a commit of another workstation waits for at most one step), in a temporary folder of the
// system's ("tallyra-consola-XXXXXX", removed afterwards; one a killed run left is removed by
// the next statement or the program's next start). In the rollback journal the year files use, a
// reader holds its read lock until its statement ends and a commit must wait for every reader: a
// long read on the file itself would keep every other workstation's save waiting for as long as it
// runs. A statement that writes runs on the file itself, as one statement of the engine: other
// workstations wait for it as for any save. A plain VACUUM rewrites the whole file: it runs
// under the exclusive hold of the compaction (compactacion.h), taken under the retry rule.
//
// Another workstation may hold the file (its compaction, its restore, a large save): the open
// and the statement that meet it are tried again under the retry rule (quiet waits, then the
// question; what met the held file changed nothing), and Cancel at the question ends the
// operation as Cancelado.

#include <QString>

#include "reintento.h"

class BaseDatos;

// The longest statement text, text or blob of the console's connection (bytes).
inline constexpr int kLargoMaximoConsola = 100000;
// The longest LIKE or GLOB pattern of the console's connection.
inline constexpr int kLargoMaximoPatronConsola = 100;

struct ResultadoConsola {
    enum class Estado {
        Hecho,
        Fallo,        // `error` says why; nothing was changed by the failed step
        Inexistente,  // the entry has no header: nothing deleted
        Cancelado,    // stopped by the user (or a retry prompt cancelled): nothing changed
    };
    Estado estado = Estado::Hecho;
    ErrorOperacion error{0, {}};  // the description is the program's sentence
    QString tecnico;              // what the engine said in its own words, when it said it
};

// Opens `ruta` with the database password `clave` and runs `sql` as one statement, as the
// engine executes it (autocommit). On a run's worker (hilo_corrida.h) a stop of the run ends
// the statement (or the copy it reads): SQLite undoes whatever it had changed, and the answer
// is Cancelado. The connections are closed, with no transaction left open, on return.
ResultadoConsola EjecutarInstruccionConsola(const QString& ruta, const QString& clave,
                                            const QString& sql);
// Opens `ruta` with `clave` and drops the view named `nombre` (without regard to case).
ResultadoConsola EliminarConsultaConsola(const QString& ruta, const QString& clave,
                                         const QString& nombre);
// Deletes entry `asiento` of `db` with its lines and the rows that hang on it, in one write
// transaction that first checks that its header exists (a number without header deletes
// nothing: other rows, such as cash lines taken over from the DOS system, may carry it).
ResultadoConsola EliminarAsientoConsola(BaseDatos& db, long long asiento);

// "Se produjo el error N: " and the description; what the engine said follows as the
// technical detail.
QString TextoErrorConsola(const ResultadoConsola& r);
