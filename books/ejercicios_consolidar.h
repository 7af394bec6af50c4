#pragma once
// The company/year databases picked for a report over several years: the work table
// Sumas_EjerTmp (every fiscal year of every company in the routes database, with its pick mark
// "X"), the list that shows it and the opening of each picked database, read only.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "grilla_marcas.h"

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
    // "<Empresa>: <Ejercicio>", as the messages and the report's header name it.
    QString Nombre() const { return empresa + QStringLiteral(": ") + ejercicio; }
};

// Drops and creates Sumas_EjerTmp on `db` (schema "temporal"). Throws ErrorOperacion.
void CrearTablasEjerciciosAConsolidar(BaseDatos& db);
// Fills it from the routes database, one unmarked row per year, by company and year name.
// Throws ErrorOperacion.
void CargarEjerciciosAConsolidar(BaseDatos& db, BaseDatos& rutas);
// The marked rows in table order.
std::vector<EjercicioElegido> EjerciciosElegidos(BaseDatos& db);

// The list of Sumas_EjerTmp: the company and the year, Space or a double click marks a row.
GrillaMarcas* CrearGrillaEjercicios(std::shared_ptr<BaseDatos> db, QWidget* padre);

// Opens a picked year's database read only with the installation's password (its path from
// RUTAS). A busy file is waited for under the retry rule; a file that is missing, damaged,
// foreign or refuses the password shows "No se pudo abrir el ejercicio <Empresa>: <Ejercicio>"
// with the reason, and gives nullptr, as does a Cancel at the retry prompt (`cancelado` then
// true).
std::shared_ptr<BaseDatos> AbrirEjercicioElegido(const EjercicioElegido& e, bool* cancelado);

// Adds each picked year in turn: `antes` runs before each one (a poll that answers false
// stops), then its database is opened read only and handed to `agregar` under the retry rule (a
// failure runs it again; `agregar` answers false to stop). A year that cannot be opened is
// named and left out. False when the run stopped (poll, `agregar`, or a Cancel at a retry
// prompt); `agregados` gets the names of the years added.
bool AgregarEjerciciosElegidos(const std::vector<EjercicioElegido>& elegidos,
                               const std::function<bool()>& antes,
                               const std::function<bool(BaseDatos&)>& agregar,
                               QStringList* agregados);

// Prints through the report control in the preview: the title, the template of the program's
// Reports folder, the scratch database, "Empresa" = the company name and the further formula
// elements in slots 1, 2, ... Under the retry rule; false when its prompt was cancelled.
bool ImprimirConControl(const QString& titulo, const QString& plantilla,
                        const QStringList& formulas = {});
