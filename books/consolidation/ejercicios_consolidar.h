#pragma once
// The company/year databases picked for a report over several years: the work table
// Sumas_EjerTmp (every fiscal year of every company in the routes database, with its pick mark
// "X"), the list that shows it, the opening of each picked database, read only, and the frame
// of the report windows over several years (the list and the run over the picked years).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "grilla_marcas.h"
#include "ventana_informe.h"

class BaseDatos;

inline const QString kTablaEjerciciosConsolidar = QStringLiteral("Sumas_EjerTmp");
inline const QString kMsgSeleccionarEjercicio =
    QStringLiteral("Debe seleccionar el menos un ejercicio");
inline const QString kMsgNoSePudoAbrirEjercicio = QStringLiteral("No se pudo abrir el ejercicio ");

// The counter's words of the list ("1 ejercicio seleccionado", "2 ejercicios seleccionados").
PalabrasContador PalabrasEjercicios();

// One picked year.
struct EjercicioElegido {
    int numero = 0;
    QString empresa;
    QString ejercicio;
    QString ruta;  // its database (RutaEjercicio), empty when it has none
    // "<Empresa>: <Ejercicio>", as the messages and the report's header name it.
    QString Nombre() const { return empresa + QStringLiteral(": ") + ejercicio; }
};

// Drops and creates Sumas_EjerTmp on `db` (schema "temporal"). Throws ErrorOperacion.
void CrearTablasEjerciciosAConsolidar(BaseDatos& db);
// Fills it from the routes database, one unmarked row per year, by company and year name.
// Throws ErrorOperacion.
void CargarEjerciciosAConsolidar(BaseDatos& db, BaseDatos& rutas);
// The marked rows in table order, each with the path of its database from the routes database.
std::vector<EjercicioElegido> EjerciciosElegidos(BaseDatos& db);

// The list of Sumas_EjerTmp: the company and the year, Space or a double click marks a row.
GrillaMarcas* CrearGrillaEjercicios(std::shared_ptr<BaseDatos> db, QWidget* padre);

// Opens a picked year's database read only with the installation's password. A busy file is waited
// for under the retry rule; a file that is missing, damaged, foreign or refuses the password shows
// "No se pudo abrir el ejercicio <Empresa>: <Ejercicio>" with the reason, and gives nullptr, as
// does a Cancel at the retry prompt (`cancelado` then true).
std::shared_ptr<BaseDatos> AbrirEjercicioElegido(const EjercicioElegido& e, bool* cancelado);

// Adds each picked year in turn: `antes` runs before each one (a poll that answers false
// stops), then its database is opened read only and handed to `agregar` under the retry rule (a
// failure runs it again; `agregar` answers false to stop). A year that cannot be opened is
// named and left out. On a run's worker the connections are the run's: a stop interrupts their
// statements. False when the run stopped (poll, `agregar`, or a Cancel at a retry prompt);
// `agregados` gets the names of the years added.
bool AgregarEjerciciosElegidos(const std::vector<EjercicioElegido>& elegidos,
                               const std::function<bool()>& antes,
                               const std::function<bool(BaseDatos&)>& agregar,
                               QStringList* agregados);

// A report window over several years: the list grdEjer of every company's years and the run
// over the years marked in it.
class VentanaEjerciciosConsolidar : public VentanaInforme {
    Q_OBJECT
  public:
    // Sumas_EjerTmp made anew and filled from the routes database; the list shows it.
    void CargarEjercicios();
    // The counter of the list.
    void MostrarContadorEjercicios();

    GrillaMarcas* grdEjer = nullptr;

  protected:
    using VentanaInforme::VentanaInforme;
    // Creates grdEjer, its hint `pista` shown while the list has the focus.
    void CrearListaEjercicios(const QString& pista);
    // The fields' check before a run: the first of `campos` that `valido` refuses has `aviso`
    // shown and takes the focus, and the answer is false; true when every one passes.
    static bool ComprobarCampos(const std::vector<QLineEdit*>& campos,
                                const std::function<bool(const QLineEdit*)>& valido,
                                const std::function<void()>& aviso);
    // A field that holds a date (dd/mm/yyyy as typed).
    static bool TieneFecha(const QLineEdit* campo);
    // The run over the marked years: none marked shows kMsgSeleccionarEjercicio and gives the
    // list the focus. Otherwise, on the run's worker while the window answers, each one is
    // opened and handed to `agregar` (AgregarEjerciciosElegidos, "Espere, por favor.." and the
    // poll before each) and, when a year was added, `escribir` writes the work tables (Db() is
    // the run's connection there; false: abandoned); then the pointer and "Comenzar con el
    // listado" come back. False when the run stopped, no year was added or the writing was
    // abandoned; `agregados` gets the names of the years added.
    bool AgregarEjercicios(const std::function<bool(BaseDatos&)>& agregar,
                           const std::function<bool()>& escribir, QStringList& agregados);
};
