#pragma once
// The control report windows on the report-window frame (ventana_informe.h): a range of entry
// numbers (medAsientoD, medAsientoH) or the treasury selection (medFechaD, medFechaH,
// medCuentaD with lblCuentaD, medCuentaH with lblCuentaH, cboTipo), the order options
// optOrden_0 "Ordenar por Fecha", optOrden_1 "Ordenar por Comprobante", optOrden_2 "Ordenar por
// Asiento", the problems-only check box, the frame Agrega with "Aceptar" and "Salir",
// cmdCancelPrn and the status line Estado.
//
// Keys: Esc in the first field closes the window, elsewhere it goes to the first field; Enter
// on an order option, the check box or cboTipo goes to "Aceptar". Enter in an entry field that
// holds a number looks it up: an unknown entry shows "Número de Asiento Inexistente", empties
// the field and keeps the focus. Leaving a date field puts the fiscal year's date into each date
// field that holds no date and checks the left one against the fiscal year. A blank bound of
// either range is open.
//
// "Aceptar" runs the window's check (Correr) under the retry rule on the run's worker while the
// window answers: "Procesando ..." in the status line, "No hay movimientos" when nothing was read,
// else Informe handed to the report control; "Comenzar con el listado" at the end. Cancel at the
// retry prompt or the cancel button ends the run without a report.

#include <array>
#include <memory>

#include "asientos.h"
#include "control_tesoreria.h"
#include "ventana_informe.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

inline const QString kPistaRangoAsientos =
    QStringLiteral("Ingresar el Rango de Asientos. Dejar en blanco para todos");
inline const QString kPistaRangoFechas =
    QStringLiteral("Ingresar el Rango de Fechas. Dejar en blanco para todos");
inline const QString kPistaRangoCuentas =
    QStringLiteral("Ingresar el Rango de Cuentas. Dejar en blanco para todos");
inline const QString kPistaOrden = QStringLiteral("Seleccionar la Forma de Ordenamiento");
inline const QString kPistaTiposOperaciones =
    QStringLiteral("Seleccionar los Tipos de Operaciones a listar");
inline const QString kPistaSinBalancear =
    QStringLiteral("Activar la casilla para ver solo los asientos sin balancear");
inline const QString kTextoCancelarControl = QStringLiteral("Cancelar impresión");

// What tells one control window from another.
struct DisenoControl {
    bool tesoreria = false;  // the treasury selection; else the entry range
    const char* nombreCheck = "chkDesbal";
    QString textoCheck;   // empty: no check box
    QString pistaCheck;   // empty: no hint
    bool ordenes = true;  // the order options
    OrdenControl ordenInicial = OrdenControl::Asiento;
    bool fechasAlCargar = false;  // the fiscal year's dates written at load
    QString pistaTipo = kPistaTiposOperaciones;
    QString textoCancelar = kTextoCancelarControl;
};

// What a control run reads from its window's fields before it starts.
struct PedidoControl {
    RangoAsientos rango;
    SeleccionTesoreria seleccion;
    bool soloProblemas = false;
    OrdenControl orden = OrdenControl::Asiento;
};

class VentanaControl : public VentanaInforme {
    Q_OBJECT
  public:
    // Entry range.
    QLineEdit* medAsientoD = nullptr;
    QLineEdit* medAsientoH = nullptr;
    // Treasury selection.
    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    QLineEdit* medCuentaD = nullptr;
    QLineEdit* medCuentaH = nullptr;
    QLabel* lblCuentaD = nullptr;
    QLabel* lblCuentaH = nullptr;
    QComboBox* cboTipo = nullptr;
    // Options.
    std::array<QRadioButton*, 3> optOrden{};
    QCheckBox* chkDesbal = nullptr;  // chkMal in frmInfControlAsientos

    RangoAsientos Rango() const;
    OrdenControl Orden() const;
    bool SoloProblemas() const;
    // The treasury selection of the fields; false (with the message shown) when a date field
    // holds a text that is not a date.
    bool Seleccion(SeleccionTesoreria& s);
    const TiposTesoreria& Tipos() const { return tipos_; }

  protected:
    VentanaControl(const char* nombre, const QString& titulo, const QString& plantilla,
                   const DisenoControl& diseno, QWidget* padre, std::shared_ptr<BaseDatos> db);

    // The window's check, on the run's worker (Db() is the run's connection there);
    // ResultadoControl::Cancelado when it stopped.
    virtual ResultadoControl Correr(const PedidoControl& pedido, const SondeoControl& sondeo) = 0;
    // How the preview opens: a normal window of the screen's size, or maximised (the entry-code
    // and treasury controls).
    VistaInforme vistaPrevia = VistaInforme::Normal;

    bool Generar() override;
    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
    QWidget* SiguienteDe(QLineEdit* campo) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    bool AsientoExiste(QLineEdit* campo);
    QString plantilla_;
    DisenoControl diseno_;
    TiposTesoreria tipos_;
};
