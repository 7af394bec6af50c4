#include "registro_intercambio.h"

#include "frmActuExportar.h"
#include "frmActuImportar.h"
#include "frmActuInterface.h"
#include "frmBackUp.h"
#include "frmExportaciones_Log.h"
#include "frmRestore.h"
#include "lectores_importacion.h"
#include "ventanas.h"

void RegistrarIntercambio() {
    // The interface with the older systems: its readers and its window.
    RegistrarLectoresImportacion();
    RegistrarVentanaDe<frmActuInterface>(QStringLiteral("frmActuInterface"));
    // Backup and restore of the year; export and import of entry packages with their log.
    RegistrarVentanaDe<frmBackUp>(QStringLiteral("frmBackUp"));
    RegistrarVentanaDe<frmRestore>(QStringLiteral("frmRestore"));
    RegistrarVentanaDe<frmActuExportar>(QStringLiteral("frmActuExportar"));
    RegistrarVentanaDe<frmExportaciones_Log>(QStringLiteral("frmExportaciones_Log"));
    RegistrarVentanaDe<frmActuImportar>(QStringLiteral("frmActuImportar"));
}
