#pragma once
// The frame of the one-shot listings of master data: a small window that, once activated, runs
// its listing as "Aceptar" would (the work table Informe, then the template on the report
// control's preview) and closes itself, whatever the outcome. Its controls are those of every
// report window: the frame Agrega with "Aceptar" and "Salir", the cancel button (when the
// listing can be cancelled), the label "Pulse 'Confirmar' para comenzar" and the status line.
//
// The run on activation can be held back by setting the property "corridaAlActivarse" to
// false before the window is shown (the window walk does, to read the window).

#include "listados_maestros.h"
#include "ventana_informe.h"

class QLabel;

class VentanaListadoUnico : public VentanaInforme {
    Q_OBJECT
  public:
    QLabel* Label1 = nullptr;  // "Pulse 'Confirmar' para comenzar"

  protected:
    struct Definicion {
        const char* nombre;
        QString titulo;     // caption and report window
        QString plantilla;  // file name in Reports
        QString sinFilas;   // shown when the source has no row ("": an empty report)
        bool cancelable = true;
    };
    VentanaListadoUnico(const Definicion& d, QWidget* padre);

    // Reads the source rows. Throws ErrorOperacion.
    virtual TablaListado Leer(BaseDatos& db) = 0;

    bool Generar() override;
    bool event(QEvent* e) override;

  private:
    void Correr();
    Definicion def_;
    bool lanzada_ = false;
};
