#include "registro_intercambio.h"

#include "frmActuExportar.h"
#include "frmActuImportar.h"
#include "frmBackUp.h"
#include "frmExportaciones_Log.h"
#include "frmRestore.h"
#include "ventanas.h"

void RegistrarIntercambio() {
    // Backup and restore of the year; export and import of entry packages with their log.
    RegistrarVentanaDe<frmBackUp>(QStringLiteral("frmBackUp"));
    RegistrarVentanaDe<frmRestore>(QStringLiteral("frmRestore"));
    RegistrarVentanaDe<frmActuExportar>(QStringLiteral("frmActuExportar"));
    RegistrarVentanaDe<frmExportaciones_Log>(QStringLiteral("frmExportaciones_Log"));
    RegistrarVentanaDe<frmActuImportar>(QStringLiteral("frmActuImportar"));
}
