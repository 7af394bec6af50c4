#pragma once
// What the two VAT book windows share ("I.V.A. Ventas", "I.V.A. Compras"): the range of entry
// dates, the first page number, entry-number or voucher-number mode, the dot-matrix option
// with its spooler folder, and the run of the book (ArmarLibroIva) with its cancel button.
//
// Controls (objectName): "medFechaD", "medFechaH" (masked dates), "medHoja" (page), "optTipo_0"
// "Mostrar el Nº del Asiento", "optTipo_1" "Mostrar el Nº del Comprobante", "chkSpoolex",
// "txtCarpetaSpooler", "cmdBotones_0" "Aceptar", "cmdBotones_1" "Salir" (in the frame
// "fraBotones"), "cmdCancelPrn" "CANCELAR" (shown while the book runs), "Label2" (the hint
// about the party's kind), "Estado" (status line).
//
// Keys: Esc moves to "Fecha Desde", and closes the window from "Fecha Desde" or the page field;
// while the book runs, Esc from any control stops it as "CANCELAR" does (and so does closing
// the window), at once: the book works on a worker thread while the window answers. While the
// book fills missing voucher dates (its one write to the company file, past its point of no
// return) the window says that step cannot be interrupted, and a stop asked then - the
// window's or the program's end - takes effect once it is over. A stopped book says "Proceso
// cancelado" in the status line until the next run; what the run could not do is said once the
// window is idle again.
// Enter in a date checks it ("La fecha es incorrecta" empties it) and moves on; leaving an
// empty date puts the fiscal year's start (or end) back, and a date outside the fiscal year
// keeps the focus ("La fecha no corresponde al ejercicio"). Enter in the page field moves on
// only when it holds a number, which is shown as six digits; Enter on the mode options or the
// dot-matrix option moves to "Aceptar".

#include <QString>
#include <memory>

#include "hilo_corrida.h"
#include "libro_iva.h"
#include "ventanaagrega.h"

class PasoIninterrumpible;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

inline const QString kTextoFechaIncorrectaIva = QStringLiteral("La fecha es incorrecta");
inline const QString kHintFechas = QStringLiteral("Ingresar el Rango de Impresión - [F1] Buscar");
inline const QString kHintHoja =
    QStringLiteral("Ingresar el nro. de hoja para empezar a enumerar - [F1] Buscar");
inline const QString kHintTipo = QStringLiteral(
    "Seleccionar si desea mostrarlo por nro. de asiento o de comprobante - [F1] Buscar");

class VentanaLibroIva : public VentanaAgrega {
    Q_OBJECT
  public:
    ~VentanaLibroIva() override;

    LibroIva Libro() const { return libro_; }

    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    QLineEdit* medHoja = nullptr;
    QRadioButton* optTipo[2] = {};
    QCheckBox* chkSpoolex = nullptr;
    QLineEdit* txtCarpetaSpooler = nullptr;
    QFrame* fraBotones = nullptr;
    QPushButton* cmdBotones[2] = {};
    QPushButton* cmdCancelPrn = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Estado = nullptr;

    // "Aceptar": writes the spooler folder back to ConfigPrinter.ini, then runs the book with the
    // window's fields. A folder that cannot be written is said ("No se pudo guardar la carpeta
    // de impresión en ...") and the book is not run (Rechazado).
    void Aceptar();
    // "CANCELAR": the running book stops at once (after the step that cannot stop, during it).
    void Cancelar();
    bool Corriendo() const { return corriendo_; }
    const ResultadoLibroIva& UltimoResultado() const { return resultado_; }
    // What a run would be asked from the fields as they stand.
    PedidoLibroIva Pedido() const;

  protected:
    VentanaLibroIva(LibroIva libro, const QString& textoSpoolex, const QString& textoAyuda,
                    QWidget* padre);
    bool Tecla(QWidget* origen, int tecla) override;
    void FocoEntra(QWidget* control) override;
    void FocoSale(QWidget* control) override;
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

  private:
    // Enter in a date field.
    void AceptarFecha(QLineEdit* campo);
    // Leaving a date field: the fiscal date for a text that is not a date, then the fiscal
    // year check. False (focus back) when the date is outside the fiscal year.
    bool SalirFecha(QLineEdit* campo);
    void CargarValores();

    LibroIva libro_;
    QString ejerFecha1_;  // fiscal year as "dd/mm/yyyy"; empty when not a date
    QString ejerFecha2_;
    bool corriendo_ = false;
    DetencionCorrida detencion_;
    std::unique_ptr<PasoIninterrumpible> ininterrumpible_;
    bool canceladaVisible_ = false;  // "Proceso cancelado" stays until the next run
    bool centrada_ = false;
    ResultadoLibroIva resultado_;
};
