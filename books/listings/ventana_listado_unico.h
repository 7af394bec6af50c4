#pragma once
// The frame of the one-shot listings of master data: a small window that, once activated, runs
// its listing as "Aceptar" would (the work table Informe, then the template on the report
// control's preview) and closes itself, whatever the outcome. Its controls are those of every
// report window: the frame Agrega with "Aceptar" and "Salir", the cancel button (when the
// listing can be cancelled), the label "Pulse 'Confirmar' para comenzar" and the status line.
//
// The run on activation can be held back by setting the property "corridaAlActivarse" to
// false before the window is shown (the window walk does, to read the window).

#include <functional>
#include <optional>

#include "listados_maestros.h"
#include "ventana_informe.h"

class QLabel;

using LectorListado = std::function<TablaListado(BaseDatos&)>;

// What a listing's run tells its window.
struct PasosListado {
    std::function<bool()> sondeo;                  // before each row; false cancels
    std::function<void(const QString&)> progreso;  // each row's status text
    std::function<void()> antesDelMensaje;         // before the message for an empty source
};

// The work of a master-data listing's run (on its worker, `db` the run's connection): reads the
// source and writes Informe, every step under the retry rule. Nothing when the run was stopped
// or abandoned at a retry prompt; else the table read (the formulas and whether the source was
// empty).
std::optional<TablaListado> ArmarListado(BaseDatos& db, const LectorListado& leer,
                                         const PasosListado& pasos);
// The outcome of a listing built (the window's thread): says `sinFilas` (when given) for an
// empty source and otherwise hands `plantilla` with the listing's formulas to the report
// control's preview titled `titulo`, under the retry rule. True when the report was handed
// over.
bool EntregarListado(const TablaListado& t, const QString& titulo, const QString& plantilla,
                     const QString& sinFilas, const PasosListado& pasos);

class VentanaListadoUnico : public VentanaInforme {
    Q_OBJECT
  public:
    QLabel* Label1 = nullptr;  // "Pulse 'Confirmar' para comenzar"

  protected:
    struct Definicion {
        const char* nombre;
        QString titulo;      // caption and report window
        QString plantilla;   // file name in Reports
        QString sinFilas;    // shown when the source has no row ("": an empty report)
        LectorListado leer;  // reads the source rows; throws ErrorOperacion
        bool cancelable = true;
    };
    VentanaListadoUnico(const Definicion& d, QWidget* padre);

    bool Generar() override;
    bool event(QEvent* e) override;

  private:
    void Correr();
    Definicion def_;
    bool lanzada_ = false;
};
