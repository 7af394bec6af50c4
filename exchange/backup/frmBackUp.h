#pragma once
// "Backup": zips the loaded year's database into "<folder>/Tallyra Backup-<company>/<year>.zip"
// (respaldo.h). Opened modeless from the menu and the toolbar, and modally when the program
// ends, which goes on once the window has closed, whatever happened in it.
//
// Controls: those of VentanaRespaldo and Check1 "Reemplazar si ya existe un backup".

#include "ventana_respaldo.h"

class QCheckBox;

class frmBackUp : public VentanaRespaldo {
    Q_OBJECT
  public:
    explicit frmBackUp(QWidget* padre = nullptr);

    // Start: the checks of the path, the two notices, the snapshot and the zip, the outcome.
    void Comenzar() override;

    QCheckBox* Check1 = nullptr;
};
