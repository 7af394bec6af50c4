#pragma once
// The company list Sociedad.txt of the server folder: pairs of lines, the company name and the
// check value of the trimmed name. The list is read by the company picker and extended by
// "Nueva Empresa"; a company gets its folder and its first fiscal year later.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

inline const QString kArchivoSociedades = QStringLiteral("Sociedad.txt");
inline constexpr int kLargoNombreEmpresa = 40;

// Texts of the company list.
inline const QString kTextoSinSociedades =
    QStringLiteral("No existe el archivo con las sociedades");
inline const QString kTextoEmpresaCreada = QStringLiteral("La nueva empresa ha sido creada");
inline const QString kPromptNuevaEmpresa = QStringLiteral("Ingresar el Nombre de la Nueva Empresa");
inline const QString kTituloNuevaEmpresa = QStringLiteral("Crear Nueva Empresa");

struct Sociedad {
    QString nombre;    // trimmed
    QString registro;  // check value of the name, as decimal text
};

// Why a company name cannot be used (it becomes a folder name and a Conta.txt value), or
// nothing when it can. The name is taken trimmed: 1 to 40 characters, not "." or "..", no path
// separators, none of : * ? " < > | &, no control characters, and only characters that the
// single-byte list can hold.
std::optional<QString> ValidarNombreEmpresa(const QString& nombre);

// The valid pairs of the list in file order; nothing when no file matches the name in the
// server folder. A pair counts when its trimmed name is not empty and its second line, trimmed,
// is the check value of the trimmed name; a last name line without its check line is ignored.
std::optional<std::vector<Sociedad>> LeerSociedades(const QString& carpetaServidor);

// Adds a company to the list. The list is rewritten as a whole (the old file or the new one,
// never a half-written one) while a lock file keeps other workstations out; every other line is
// kept as it was. The trimmed name is checked by ValidarNombreEmpresa and must not be in the
// list already (compared without regard to case). With crearArchivo the list is created when
// missing (installation); otherwise a missing list is refused. Returns the refusal, or nothing
// when the company was added. Throws ErrorOperacion when the files cannot be read or written; a
// lock held by another workstation is a transient failure, for the retry rule.
std::optional<QString> AgregarSociedad(const QString& carpetaServidor, const QString& nombre,
                                       bool crearArchivo = false);

// "Nueva Empresa": asks the name, adds it to the list of gRutaServidor under the retry rule and
// says so. `pedirNombre` gives the typed text (empty when cancelled); by default the input
// dialog. Refusals are shown as exclamation messages. True when the company was added.
bool CrearEmpresa();
bool CrearEmpresa(const std::function<QString()>& pedirNombre);
