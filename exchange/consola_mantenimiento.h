#pragma once
// What the maintenance console does, callable without its window: one SQL statement run on a
// chosen database, a stored query (a view) dropped from it, one entry of the open year deleted.
//
// The statement is run on purpose as typed (that is the console's job, behind the maintenance
// password), but exactly one statement, and it cannot reach any other file: ATTACH and DETACH
// are refused by the connection's authorizer and VACUUM INTO by its program.

#include <QString>

#include "reintento.h"

class BaseDatos;

struct ResultadoConsola {
    enum class Estado {
        Hecho,
        Fallo,        // `error` says why; nothing was changed by the failed step
        Inexistente,  // the entry has no header: nothing deleted
        Cancelado,    // the retry prompt was cancelled: nothing deleted
    };
    Estado estado = Estado::Hecho;
    ErrorOperacion error{0, {}};
};

// Opens `ruta` with the database password `clave` and runs `sql` as one statement.
ResultadoConsola EjecutarInstruccionConsola(const QString& ruta, const QString& clave,
                                            const QString& sql);
// Opens `ruta` with `clave` and drops the view named `nombre` (without regard to case).
ResultadoConsola EliminarConsultaConsola(const QString& ruta, const QString& clave,
                                         const QString& nombre);
// Deletes entry `asiento` of `db` with its lines and the rows that hang on it, in one write
// transaction that first checks that its header exists (a number without header deletes
// nothing: other rows, such as cash lines taken over from the DOS system, may carry it).
ResultadoConsola EliminarAsientoConsola(BaseDatos& db, long long asiento);

// "Se produjo el error N: descripción"
QString TextoErrorConsola(const ErrorOperacion& e);
