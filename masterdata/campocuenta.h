#pragma once
// Lookups opened from a field. Any account field takes the account lookup in one line:
//
//     FiltroBusqueda::InstalarCuenta(txtCuenta, FiltroCuentas::Financieras());
//
// F1, or the Ctrl key pressed and released alone, opens the lookup modally; a choice replaces
// the field's text (and is then checked by the caller as a typed value when the field is
// left). With `insertAbrePlan`, Insert opens the chart window modally so that a missing
// account can be added; the caller looks the account up again afterwards (signal PlanCerrado).

#include <QObject>
#include <QString>
#include <functional>

#include "arbolcuentas.h"

class QLineEdit;
class QWidget;

// The account lookup, modally; the chosen number (summary or postable), empty when cancelled.
QString BuscarCuenta(QWidget* padre, const FiltroCuentas& filtro = FiltroCuentas::Todas());
// The summarised-chart lookup, modally.
QString BuscarCuentaResumen(QWidget* padre);
// The generic lookup frmBuscar over a fixed query of the program, returning the field named
// `campo` of the chosen row; empty when cancelled.
QString BuscarGenerico(QWidget* padre, const QString& sql, const QString& campo);
// The chart window frmActuPlanDeCuentas, modally.
void AbrirPlanDeCuentas(QWidget* padre);
// True while a lookup opened by one of these routines is showing (field checks on leaving a
// field do nothing meanwhile).
bool BusquedaAbierta();

class FiltroBusqueda : public QObject {
    Q_OBJECT
  public:
    using Buscador = std::function<QString(QWidget* padre)>;

    // The filter is owned by the field.
    static FiltroBusqueda* Instalar(QLineEdit* campo, Buscador buscar, bool insertAbrePlan = false);
    static FiltroBusqueda* InstalarCuenta(QLineEdit* campo,
                                          const FiltroCuentas& filtro = FiltroCuentas::Todas(),
                                          bool insertAbrePlan = false);

    // Opens the lookup as F1 would; true when a value was chosen.
    bool Abrir();

  signals:
    void Elegido(const QString& valor);  // the field has just taken a chosen value
    void PlanCerrado();                  // the chart window opened with Insert has closed

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    FiltroBusqueda(QLineEdit* campo, Buscador buscar, bool insertAbrePlan);
    QLineEdit* campo_;
    Buscador buscar_;
    bool insertAbrePlan_;
    bool controlSolo_ = false;  // Ctrl is down and no other key came since
};
