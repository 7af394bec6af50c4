#pragma once
// "Recuperar Backup": replaces the loaded year's database with the one kept in
// "<folder>/Tallyra Backup-<company>/<year>.zip" (respaldo.h), then opens the year again as the
// load does (an older backup is brought up to the current schema). Always modal. The open
// working windows are asked to close first; a file that fails its verification is never
// written, and the year stays open as it was.
//
// Controls: those of VentanaRespaldo ("C&omenzar", "&Salir").

#include "ventana_respaldo.h"

class frmRestore : public VentanaRespaldo {
    Q_OBJECT
  public:
    explicit frmRestore(QWidget* padre = nullptr);

    // "C&omenzar": the checks of the path, the notices, the closing of the working windows, the
    // restore, the outcome and the load of the year.
    void Comenzar() override;
};
