// The Tallyra program: per-user settings as INI files, the program folder is the executable's
// folder, the database password comes from the installation, then the start.

#include <QSettings>

#include "aplicacion.h"
#include "carga.h"
#include "claveinstalacion.h"
#include "finprograma.h"
#include "globales.h"
#include "mensajes.h"
#include "registro.h"
#include "temporales.h"
#include "traduccion_qt.h"

int main(int argc, char* argv[]) {
    AplicacionTallyra app(argc, argv);
    CargarTraduccionQt();
    QSettings::setDefaultFormat(QSettings::IniFormat);
    gCarpetaPrograma = QCoreApplication::applicationDirPath();
    if (!LeerClaveInstalacion(gCarpetaPrograma)) {
        MsgCritico(QStringLiteral(
            "No se encontró la clave de la base de datos de esta instalación (Instalacion.ini "
            "en la carpeta del programa). Vuelva a instalar el programa."));
        TerminarPrograma(1);
        return 1;
    }
    // What runs killed half-way left in the program's temporary folders.
    BarrerTemporalesAlIniciar(gCarpetaPrograma);
    RegistrarSubsistemas();
    return Main();
}
