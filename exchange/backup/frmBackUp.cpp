/*
 * Lets the user back up the loaded year, on top of the layout and run handling inherited from
 * VentanaRespaldo. Comenzar checks the folder, gets the user's consent, hands HacerBackup to
 * Correr and turns the state left in the result into a message. Everything the work needs is
 * gathered before the run starts, and its result is read only after Correr has returned.
 */
#include "frmBackUp.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QVBoxLayout>

#include "basedatos.h"
#include "carpetas_intercambio.h"
#include "constantes.h"
#include "globales.h"
#include "mensajes.h"
#include "respaldo.h"
#include "selector_carpeta.h"

frmBackUp::frmBackUp(QWidget* padre)
    : VentanaRespaldo(
          {"frmBackUp", QStringLiteral("Backup"),
           QStringLiteral("BACKUP / RESPALDO DE INFORMACION"),
           QStringLiteral("El Backup de realizara en la siguiente unidad de disco"), QString(),
           QStringLiteral("Realizar el backup"), QString(), QStyle::SP_DialogSaveButton},
          padre) {
    // Added before Terminar, which fixes the window's size and puts the key filter on the children
    // that exist by then.
    Check1 = new QCheckBox(QStringLiteral("Reemplazar si ya existe un backup"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(false);
    Cuerpo()->addWidget(Check1);
    Terminar();
}

void frmBackUp::Comenzar() {
    // A second start during a run is ignored, and without a loaded year there is nothing to copy.
    if (Corriendo() || !gDbEjercicio) return;
    const QString carpeta = Carpeta->Carpeta();
    if (const QString problema = ProblemaCarpeta(carpeta); !problema.isEmpty()) {
        MostrarProblemaCarpeta(problema, kOperacionBackup);
        return;
    }
    const QString ruta = RutaBackup(carpeta);
    // An existing backup is replaced only when asked to, and only once the new one is whole.
    if (QFileInfo::exists(ruta) && !Check1->isChecked()) {
        MsgExclamacion(kTextoExisteBackup + u'\n' + QDir::toNativeSeparators(ruta) + u'\n' +
                       kTextoNoSePudoRealizar + kOperacionBackup);
        return;
    }
    if (!CrearCarpetaIntercambio(CarpetaBackup(carpeta), kOperacionBackup)) return;
    MsgExclamacion(kTextoAsegureseNadie + QStringLiteral("el backup."));
    if (MsgBox(kTextoPulsarAceptar, Icono::Exclamacion, Botones::AceptarCancelar) !=
        Respuesta::Aceptar)
        return;
    // The folder is remembered only once the user has accepted; a refusal above leaves the
    // remembered one alone.
    Carpeta->Recordar();

    const QString miembro = gArchivoEjercicio;
    const QString temporal = QDir(gCarpetaPrograma).filePath(kCarpetaTemporal);
    ResultadoBackup r;
    // The snapshot comes from the run's own connection to the year.
    const FinCorridaRespaldo fin = Correr(kTextoAguarde, [&](const Seguimiento& s) {
        r = HacerBackup(DbEjercicio(), ruta, miembro, temporal, s);
    });
    if (fin == FinCorridaRespaldo::Fallida) {
        // What the run let through was shown.
        pb->setValue(0);
        return;
    }
    // A stop that arrives as an exception skips the assignment to r, whose state would still be
    // the default Hecho and would announce a finished backup.
    if (fin == FinCorridaRespaldo::Detenida) r.estado = ResultadoBackup::Estado::Detenido;
    switch (r.estado) {
        case ResultadoBackup::Estado::Hecho:
            pb->setValue(0);
            MsgInformacion(kTextoBackupFinalizado);
            return;
        case ResultadoBackup::Estado::ErrorZip:
            if (r.zip.resultado != ResultadoZip::SinLibreria) pb->setValue(0);
            MostrarErrorZip(r.zip);
            return;
        case ResultadoBackup::Estado::ErrorCopia:
            pb->setValue(0);
            MsgExclamacion(r.error + u'\n' + kTextoNoSePudoRealizar + kOperacionBackup);
            return;
        // No message here: the user already saw the failure at the retry prompt and chose to
        // cancel.
        case ResultadoBackup::Estado::Cancelado:
            pb->setValue(0);
            return;
        case ResultadoBackup::Estado::Detenido:
            pb->setValue(0);
            MostrarCancelado();
            return;
    }
}
