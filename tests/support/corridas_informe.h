#pragma once
// The long runs of report windows (ventana_informe.h) on a large generated year, as a user runs
// them: a table of runs (a window opened by its registered name, its options) is run whole,
// watching that the window answers while its worker works (vigia_corrida.h), or stopped by Esc,
// by a click on the cancel button or by the window's close box, at the start or at a named step
// of its worker.

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "entorno.h"
#include "generador.h"

class BaseDatos;
class QWidget;
class VentanaInforme;

// One run of a window.
// Closes the report viewers and every window and lets go of the year, scratch and routes
// connections: what a long run's test leaves before the environment goes.
void CerrarVentanasYBases();

struct CorridaInforme {
    const char* caso;
    const char* ventana;                     // its registered form name
    std::function<void(QWidget*)> preparar;  // options before "Aceptar"
};

// How and when a run is stopped.
enum class ComoDetener { Esc, Clic, Cierre };  // Cierre: the window's close box
enum class CuandoDetener {
    Inicio,  // before the first step
    Medio,   // while the worker works
};
struct DetencionInforme {
    const char* caso;  // of the table of runs
    ComoDetener como;
    CuandoDetener cuando;
    // Medio: when the `vez`-th statement of the worker whose text contains `fase` begins (by
    // default the first that reads the entries' lines: the long work of every run).
    const char* fase = "AsiReng";
    int vez = 1;
};

class PruebaCorridasInforme : public EntornoPrueba {
  protected:
    // The company "Empresa Grande S.A." (year 1) and "Otra Empresa S.A." (year 2), both copies of
    // the year `clave` generated with `o` and then `completar` (EjercicioGenerado), the first open;
    // the program's report templates from `plantillas`; a report viewer is closed as soon as it
    // shows.
    void Preparar(const QString& clave, const OpcionesGenerador& o,
                  const std::function<void(BaseDatos&)>& completar, const QString& plantillas);
    void TearDown() override;

    // The window of a run, prepared and shown.
    std::unique_ptr<VentanaInforme> Abrir(const CorridaInforme& c);
    // "Aceptar"; a preview it opens is closed. Whether a report was handed over.
    static bool Correr(VentanaInforme& v);
    // The open year file's contents, read while nothing holds it.
    QByteArray Huella() const;
    // Where a stopped run says so: the status line, else the place of the cancel button.
    static QString TextoDetenida(const VentanaInforme& v);
    // Stops `v` as `como` says (from the window's thread).
    static void Detener(VentanaInforme& v, ComoDetener como);

    // Every run of `corridas` from "Aceptar" until its report is handed over: a report, and the
    // window answering while the worker writes the work tables (ComprobarVentanaAtendida).
    void ComprobarPausas(const std::vector<CorridaInforme>& corridas);
    // Every stop of `detenciones`: the run ends at once (ComprobarDetencionInmediata) without a
    // report and without a message, "Proceso cancelado" shows and stays when the focus moves,
    // the window stays open and the year file is as it was.
    void ComprobarDetenciones(const std::vector<CorridaInforme>& corridas,
                              const std::vector<DetencionInforme>& detenciones);
    static const CorridaInforme& Corrida(const std::vector<CorridaInforme>& corridas,
                                         const char* caso);

    QString ruta;  // the open year

  private:
    QTimer cerrarVisor_;
};
