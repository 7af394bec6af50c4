#pragma once
// Compaction of the open year's database (menu "Compactar base de datos").
//
// The file is locked for the whole operation (a connection of its own in exclusive locking
// mode, so no other connection or workstation can read or write meanwhile), compacted with
// VACUUM INTO into "2" + the file name in the same folder, and the copy is verified: it must
// pass the integrity check, open with the database password and hold the same tables with the
// same number of rows. Only then is the original copied to "<file>.bak" and the compacted
// pages written into the original through SQLite's backup API: one journaled transaction, so
// the replacement is atomic and every open connection (gDbEjercicio included) keeps working on
// the compacted file without a reload. Any failure leaves the original as it was.

#include <QString>
#include <memory>

class BaseDatos;
class ReglaReintento;

struct ResultadoCompactacion {
    bool compactada = false;
    bool cancelada = false;       // the user cancelled at the retry prompt
    QString error;                // what failed
    QString copiaSeguridad;       // the .bak kept of the original
    bool originalIntacto = true;  // false only when a failed replacement could not be undone
};

inline const QString kTextoAntesDeCompactar = QStringLiteral(
    "Antes de compactar la base de datos de este ejercicio es necesario asegurarse de que nadie "
    "más esté usando este ejercicio en la red.");
inline const QString kTextoConfirmarCompactar =
    QStringLiteral("¿Desea compactar la base de datos?");
inline const QString kTextoCompactada = QStringLiteral("La base de datos ha sido compactada");

// Why a year cannot be held exclusively yet (the retry prompt's description).
inline const QString kTextoEjercicioEnUsoOtroPuesto = QStringLiteral(
    "El ejercicio está siendo usado en otro puesto de trabajo: espere a que termine lo que "
    "está grabando, o ciérrelo allí.");

// The compacted copy and the backup beside a database file.
QString RutaCompactada(const QString& ruta);
QString RutaCopiaSeguridad(const QString& ruta);

// Writes every page of `origen` into `destino` through SQLite's backup API, in one transaction
// of the destination that reads one consistent state of the source (other connections may go
// on reading it meanwhile). Throws ErrorOperacion; a source busy with another workstation's
// commit is a transient failure, for the retry rule.
void CopiarPaginas(BaseDatos& origen, BaseDatos& destino);

// An exclusive hold on a database file: a connection of its own in exclusive locking mode, so
// that no other connection of this program or of another workstation reads or writes the file
// until the hold is released. Obtained under `regla` (a busy file is waited for, then the
// retry prompt); nullptr when the user cancelled, the error in regla.UltimoError().
std::shared_ptr<BaseDatos> BloquearBaseExclusiva(const QString& ruta, const QString& clave,
                                                 ReglaReintento& regla);

// Whether the year's file is whole after a replacement was tried, and where its former content
// was kept.
struct Reemplazo {
    QString copiaSeguridad;       // "<file>.bak", once written
    bool originalIntacto = true;  // false only when a failed replacement could not be undone
};

// Replaces the year held by `bloqueo` (BloquearBaseExclusiva) with a verified copy: the file is
// first kept as "<file>.bak", then every page of `copia` is written into it through SQLite's
// backup API in one journaled transaction, and the result must pass the quick check; when it
// does not, the original is put back from the .bak. The caller has verified the copy. Throws
// ErrorOperacion saying what failed; `r` tells whether the original is whole.
void ReemplazarEjercicioDesdeCopia(BaseDatos& bloqueo, BaseDatos& copia, const QString& clave,
                                   Reemplazo& r);

// Compacts the database at `ruta` (see above). Shows only the retry prompt of a busy file.
ResultadoCompactacion CompactarBaseDatos(const QString& ruta, const QString& clave);

// The menu command on <gCarpetaEjercicio>/<gArchivoEjercicio>: the notice about other users,
// the question (Yes preselected; any other answer does nothing), the compaction, then
// "La base de datos ha sido compactada" or what failed in a critical box.
void CompactarEjercicio();
