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

// The compacted copy and the backup beside a database file.
QString RutaCompactada(const QString& ruta);
QString RutaCopiaSeguridad(const QString& ruta);

// Compacts the database at `ruta` (see above). Shows only the retry prompt of a busy file.
ResultadoCompactacion CompactarBaseDatos(const QString& ruta, const QString& clave);

// The menu command on <gCarpetaEjercicio>/<gArchivoEjercicio>: the notice about other users,
// the question (Yes preselected; any other answer does nothing), the compaction, then
// "La base de datos ha sido compactada" or what failed in a critical box.
void CompactarEjercicio();
