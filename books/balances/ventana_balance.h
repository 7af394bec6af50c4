#pragma once
// What the balance-sheet windows share on the report-window frame: the account and date range
// fields with their captions, the option boxes (units, columns by level, and in the adjusted
// sheet the R.E.I. entry), the layout, the keys (Enter in the account fields and the option
// boxes moves on without checking the account; Esc closes from the account fields and the
// first date field) and the run's poll and pointer.

#include <QString>
#include <array>

#include "balances.h"
#include "ventana_informe.h"

class QCheckBox;
class QGridLayout;
class QLayout;

class VentanaBalance : public VentanaInforme {
    Q_OBJECT
  public:
    QLineEdit* medCuentaD = nullptr;
    QLineEdit* medCuentaH = nullptr;
    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    // Check_0 units, Check_1 columns by level, Check_2 the R.E.I. entry (adjusted sheet only).
    std::array<QCheckBox*, 3> Check{};

  protected:
    struct Rotulos {
        QString cuentaD, cuentaH, fechaD, fechaH;
        QString pistaCuentas, pistaFechas;
    };
    VentanaBalance(const char* nombre, const QString& titulo, Variante variante, QWidget* padre);
    static Variante VarianteFechas(SalidaFecha salida) {
        Variante v;
        v.fechas = salida;
        return v;
    }

    // The four fields and the option boxes (`opciones` 2 or 3), the buttons and the status
    // line; the range grid is returned for the window's own rows.
    QGridLayout* CrearCampos(const Rotulos& rotulos, int opciones);
    // The window's layout: the range grid, `extra` (may be null), the options, the buttons.
    void Disponer(QGridLayout* rango, QLayout* extra);
    // The tab order from the first field through `intermedios` and the options to the buttons.
    void OrdenTabulacion(std::initializer_list<QWidget*> intermedios);

    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
    AvisosBalance Avisos();
    RangoCuentas Rango() const;
    QString Plantilla() const;

    Periodo ejercicio_;  // the fiscal year's dates, read at load
};
