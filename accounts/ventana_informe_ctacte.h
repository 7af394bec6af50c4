#pragma once
// The report-window frame as the current-account reports use it: the building of the work
// tables on the run's worker with its poll and progress text (shown at most every tenth of a
// second), the messages of a run that ends without a report, the marked-account list with its
// search frame, and the window's layout.

#include <QElapsedTimer>
#include <initializer_list>

#include "informe_ctacte.h"
#include "ventana_informe.h"

class BusquedaCuentas;
class GrillaMarcas;
class QLayout;

class VentanaInformeCtaCte : public VentanaInforme {
    Q_OBJECT
  public:
    FinInformeCtaCte UltimoFin() const { return ultimoFin_; }

    // The marked-account list and its search frame, where the window has them.
    GrillaMarcas* grdCuentas = nullptr;
    BusquedaCuentas* fraBusquedas = nullptr;

  protected:
    using VentanaInforme::VentanaInforme;

    // The poll handed to the building routine (on the run's worker): shows the progress text
    // now and then, answers false once the run was asked to stop.
    AvanceInforme Avance();
    // Runs `armar` on the run's worker (its connection is Db() there) under the retry rule
    // with "Espere, por favor.." shown while the window answers, then, on the window's thread,
    // tells the user why there is no report ("No hay cuentas" / "No hay movimientos" with the
    // icon given). True when the work table is complete and no stop was asked. The status line
    // ends with "Comenzar con el listado".
    bool Armar(const std::function<FinInformeCtaCte(const AvanceInforme&)>& armar,
               bool sinMovimientosExclamacion);

    // The marked-account list over the work table `tabla` (columns Numero and Nombre with
    // their headings) and its search frame "&Búsquedas" with the two options; their hints;
    // Enter in the list goes to "Aceptar". After CrearBotones.
    void CrearListaCuentas(const QString& tabla, const QString& tituloNumero,
                           const QString& tituloNombre, const QString& opcionNumero,
                           const QString& opcionNombre);
    // The window's layout: the range part, the list beside its search frame (where there is
    // one), "CANCELAR" and the button frame, the status line; the tab order given.
    void Disponer(QLayout* rango, std::initializer_list<QWidget*> orden);

    // The date of a field; a text that is not a date gives the field's default.
    QDate FechaODefecto(const QLineEdit* campo) const;

    FinInformeCtaCte ultimoFin_ = FinInformeCtaCte::Cancelado;

  private:
    QElapsedTimer reloj_;
};
