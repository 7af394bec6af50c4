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

#include <QString>
#include <atomic>

#include "reintento.h"

class BaseDatos;

struct ResultadoConsola {
    enum class Estado {
        Hecho,
        Fallo,        // `error` says why; nothing was changed by the failed step
        Inexistente,  // the entry has no header: nothing deleted
        Cancelado,    // stopped by the user (or a retry prompt cancelled): nothing changed
    };
    Estado estado = Estado::Hecho;
    ErrorOperacion error{0, {}};
};

// Opens `ruta` with the database password `clave` and runs `sql` as one statement, as the
// engine executes it (autocommit). `cancelar`, when given, may be set from another thread while
// the statement runs: the statement then stops, SQLite undoes whatever it had changed, and the
// answer is Cancelado. The connection is closed, with no transaction left open, on return.
ResultadoConsola EjecutarInstruccionConsola(const QString& ruta, const QString& clave,
                                            const QString& sql,
                                            const std::atomic<bool>* cancelar = nullptr);
// Opens `ruta` with `clave` and drops the view named `nombre` (without regard to case).
ResultadoConsola EliminarConsultaConsola(const QString& ruta, const QString& clave,
                                         const QString& nombre);
// Deletes entry `asiento` of `db` with its lines and the rows that hang on it, in one write
// transaction that first checks that its header exists (a number without header deletes
// nothing: other rows, such as cash lines taken over from the DOS system, may carry it).
ResultadoConsola EliminarAsientoConsola(BaseDatos& db, long long asiento);

// "Se produjo el error N: descripción"
QString TextoErrorConsola(const ErrorOperacion& e);
