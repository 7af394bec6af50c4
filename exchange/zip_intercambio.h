#pragma once
// The one zip layer of the exchange windows (backup, restore, export and import of entry
// packages), over libzip. An archive holds one member, stored without any folder path,
// compressed at level 9 and, when a password is given, encrypted with AES-256 (none when the
// password is empty). One archive on one disk: no spanning over removable disks. A member is
// only ever extracted into a file the caller names, found by its expected name: no path stored
// in the archive is used. Progress is reported per file in percent of its bytes.
//
// An archive is read only up to what it declares: a member is extracted only when the folder
// it goes to has room for its declared size, and never past that size; a member holding more
// or less than it declares, or whose local header disagrees with the archive's directory, is a
// damaged archive. An archive is written in a temporary folder of the program beside it
// (kTemporalZip) and put in its place only once complete, so that a run killed half-way leaves
// no partial archive under the archive's name; the next archive written into that folder
// removes such leftovers.

#include <QString>
#include <functional>

// The outcomes the windows tell apart.
enum class ResultadoZip {
    Correcto,
    DiscoLleno,       // no room left on the disk
    ZipIlegible,      // not a zip archive, or a damaged one
    SinEspacio,       // the destination has no room for the member's declared size
    ClaveIncorrecta,  // wrong or missing password of an encrypted member
    SinLibreria,      // the library cannot do what was asked of it
    Cancelado,        // the caller stopped it: nothing was left behind
    Otro,             // anything else: the library's description and code
};

struct EstadoZip {
    ResultadoZip resultado = ResultadoZip::Correcto;
    int codigo = 0;       // the library's error code; 0 when it worked
    QString descripcion;  // the outcome in words
    bool Correcto() const { return resultado == ResultadoZip::Correcto; }
};

// Percent of the member's bytes processed so far (0 to 100).
using ProgresoZip = std::function<void(int porcentaje)>;
// Asked before the member, between its blocks and, when writing, once more before the archive
// is put in place (it only reads a flag): true stops the run and leaves nothing behind.
using CanceladoZip = std::function<bool()>;

// Writes the file `archivo` into the archive `zip` as its only member `miembro`. An archive of
// that name is replaced only once the new one is complete; a failure leaves no partial file.
// First removes from the archive's folder the temporary folders that killed runs left there.
EstadoZip ComprimirArchivo(const QString& zip, const QString& archivo, const QString& miembro,
                           const QString& clave, const ProgresoZip& progreso = {},
                           const CanceladoZip& cancelado = {});

// Extracts the member of `zip` whose name is `miembro` (without regard to case or to a folder
// stored before it) into the file `destino`, which is replaced. A failure leaves no `destino`.
// SinEspacio, before anything is written, when the folder of `destino` has less free space
// than the member's declared size, 5 % more and 16 MB (EspacioNecesario).
EstadoZip ExtraerArchivo(const QString& zip, const QString& miembro, const QString& destino,
                         const QString& clave, const ProgresoZip& progreso = {},
                         const CanceladoZip& cancelado = {});

// Texts of the outcomes that every exchange window shows the same way.
inline const QString kTextoZipIlegible = QStringLiteral("Error: No se puede abrir el archivo ZIP.");
inline const QString kTextoClaveZipIncorrecta =
    QStringLiteral("Error: La contraseña puede ser incorrecta");
inline const QString kTextoSinLibreria = QStringLiteral("Error: No se puede acceder a la librería");

// Shows the message of an outcome other than success (a cancelled run shows none):
// kTextoDiscoLleno, the texts above (critical for the library, exclamation for the rest), for
// SinEspacio its description (the folder, the space needed and the space free) or, for any other
// outcome, the description, ": " and the code.
void MostrarErrorZip(const EstadoZip& e);
