#pragma once
// Where a printer's port number sends the page file on this workstation. The outputs live in
// the per-user settings file of Spoolex (QSettings INI, organisation "Brenmoor Software",
// application "SpoolexPuertos"; a port that the user's file leaves out is taken from the
// system-wide file of that name, which serves every user of the workstation), one group per
// port:
//
//   [Puerto1]
//   Dispositivo=/dev/usb/lp0
//
//   [Puerto2]
//   Programa=lp
//   Argumentos=-d, MATRICIAL, -o, raw
//
// A device is opened for writing (it must exist); a program is started without a shell with
// its arguments and reads the bytes on its standard input. They are not kept in Spoolex.ini,
// which every user of the shared folder can change.

#include <QString>
#include <QStringList>
#include <optional>

inline const QString kOrganizacionSpoolex = QStringLiteral("Brenmoor Software");
inline const QString kAplicacionPuertos = QStringLiteral("SpoolexPuertos");

struct SalidaPuerto {
    QString dispositivo;
    QString programa;
    QStringList argumentos;
};

// The settings file of the user (where a port is configured).
QString ArchivoConfiguracionPuertos();

// The output of port `puerto`, or nothing when neither a device nor a program is set.
std::optional<SalidaPuerto> LeerSalidaPuerto(int puerto);

// The condensed-print character: a whole number from 0 to 255 typed in the field.
std::optional<char> CaracterComprimido(const QString& codigo);

struct ResultadoEnvio {
    bool ok = true;
    QString error;  // the message for the user when !ok
};

// Hands the condensed-print character, CR LF and the page file to the output of the port.
// Succeeds only once every byte was taken (a program must also end with status 0).
ResultadoEnvio EnviarAImpresora(const QString& archivoPaginas, int puerto, char comprimido);
