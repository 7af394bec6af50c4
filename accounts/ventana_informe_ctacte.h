#pragma once
// The report-window frame as the current-account reports use it: the run's poll with the
// progress text (shown at most every tenth of a second), and the messages of a run that ends
// without a report.

#include <QElapsedTimer>

#include "informe_ctacte.h"
#include "ventana_informe.h"

class VentanaInformeCtaCte : public VentanaInforme {
    Q_OBJECT
  public:
    FinInformeCtaCte UltimoFin() const { return ultimoFin_; }

  protected:
    using VentanaInforme::VentanaInforme;

    // The poll handed to the building routine: lets events run, shows the progress text now
    // and then, answers false once "CANCELAR" was pressed.
    AvanceInforme Avance();
    // Runs `armar` under the retry rule with "Espere, por favor.." shown, then tells the user
    // why there is no report ("No hay cuentas" / "No hay movimientos" with the icon given).
    // True when the work table is complete. The status line ends with "Comenzar con el
    // listado".
    bool Armar(const std::function<FinInformeCtaCte(const AvanceInforme&)>& armar,
               bool sinMovimientosExclamacion);

    // The date of a field; a text that is not a date gives the field's default.
    QDate FechaODefecto(const QLineEdit* campo) const;

    FinInformeCtaCte ultimoFin_ = FinInformeCtaCte::Cancelado;

  private:
    QElapsedTimer reloj_;
};
