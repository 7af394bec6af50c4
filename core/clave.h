#pragma once
// Salted PBKDF2 verifier of the database password.

#include <QByteArray>
#include <QString>
#include <optional>

struct sqlite3;

struct VerificadorClave {
    QByteArray sal;
    int iteraciones = 0;
    QByteArray verificador;
};

// Iteration counts the program writes. A verifier outside this range was not made by the
// program: it is refused before any key is derived (an absurd count would freeze the open).
inline constexpr long long kIteracionesMinimas = 60000;
inline constexpr long long kIteracionesMaximas = 60000;
bool IteracionesValidas(long long iteraciones);

VerificadorClave CrearVerificador(const QString& clave);
// True when the password matches the verifier. The key of one salt and count is derived once
// per process; later checks of the same file compare against the remembered result.
bool ComprobarClave(const QString& clave, const VerificadorClave& v);

// The table of a password-protected file that holds its verifier (one row).
inline constexpr const char* kTablaSeguridad = "TallyraSeguridad";
// Why a file without that table is not taken for a database of this installation.
inline const QString kMotivoSinVerificador =
    QStringLiteral("no tiene el verificador de la contraseña");
// Why a file whose verifier the program did not write is not taken for one either.
inline const QString kMotivoVerificadorNoValido =
    QStringLiteral("el verificador de la contraseña no es válido");

// The verifier stored in a file, read on an open connection.
struct LecturaVerificador {
    enum class Estado {
        SinTabla,  // the file has no security table (not protected)
        Invalido,  // no row, or a row the program did not write (wrong types, an iteration
                   // count outside its range)
        Leido
    } estado = Estado::SinTabla;
    VerificadorClave verificador;
};
// Never throws; a statement that fails reads as Invalido (a table that cannot be read).
LecturaVerificador LeerVerificador(sqlite3* db);
