#pragma once
// The journal windows' common form, on the report-window frame with the entry-number range:
// "Nº Asiento Desde/Hasta", "Fecha Desde/Hasta", the order list (general and bound journal),
// the paper list "A4"/"Legal", the check box for the lines' remarks and, in the bound
// journals, "Renumerar asiento". Builds the journal with ArmarDiario (diario.h) and prints it
// through the report viewer (general journal) or the report control (the other three).
//
// A blank bound of either range is open on that side. Leaving a date field checks it against
// the fiscal year (the bound journal first puts the fiscal-year date back into a field that
// holds no date); leaving an entry field with a text that is not a number puts its default
// back. Esc closes from the entry fields and "Fecha Desde" (and "Renumerar asiento"); elsewhere
// it goes to the first field. Enter in "Renumerar asiento" stays there while it is blank,
// otherwise writes seven digits and goes to "Aceptar"; leaving it writes its value with seven
// digits. In the order and paper lists every key (but Tab and Esc) is taken by the list and
// then moves the focus on, as a Tab after it would.
//
// Controls (objectName): medAsientoD, medAsientoH, medFechaD, medFechaH, cboOrden, cboPapel,
// chkDescAdicional, medRenum; Agrega with cmdBotones_0 and cmdBotones_1; cmdCancelPrn
// "CANCELAR".

#include "diario.h"
#include "ventana_informe.h"

class QCheckBox;
class QComboBox;

class VentanaDiario : public VentanaInforme {
    Q_OBJECT
  public:
    ~VentanaDiario() override;

    TipoDiario Tipo() const { return tipo_; }
    // What the fields ask for; false (after its message) when a date is not a date.
    bool Pedido(PedidoDiario& p);

    QLineEdit* medAsientoD = nullptr;
    QLineEdit* medAsientoH = nullptr;
    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    QComboBox* cboOrden = nullptr;  // general and bound journal only
    QComboBox* cboPapel = nullptr;
    QCheckBox* chkDescAdicional = nullptr;
    QLineEdit* medRenum = nullptr;  // bound journals only

  protected:
    VentanaDiario(const char* nombre, TipoDiario tipo, QWidget* padre);

    bool Generar() override;
    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
    QWidget* SiguienteDe(QLineEdit* campo) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void ConstruirControles();
    void FormatearRenumerar();

    TipoDiario tipo_;
    long long asientoApertura_ = -1;
    bool reenviando_ = false;  // a key is being handed to a list
};
