#pragma once
// The save (F2) and delete (F3) of the entry editor, without its window: the checks on the
// header fields and the grid's work table AsieTmp, and the writing of header, lines,
// occasional party and counter in one transaction of the company connection. The editor
// window keeps a CabeceraAsiento in step with its fields, calls Grabar or Borrar and reads
// the fields back (after a duplicate number the number field holds the next free number).
//
// Messages go through the message service; the focus moves that some refusals ask for go
// through `enfocar` with the control's name ("medFecha", "txtJProd", "txtJCom", "txtProd",
// "grdGrilla").

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "asientos.h"

class BaseDatos;
class QWidget;

class EditorAsiento {
  public:
    // Works on the company connection (scratch database attached as "temporal"); reads the
    // Parametros values as the editor does when it loads. Throws ErrorOperacion.
    explicit EditorAsiento(std::shared_ptr<BaseDatos> db);
    EditorAsiento();  // on gDbEjercicio
    ~EditorAsiento();
    EditorAsiento(const EditorAsiento&) = delete;
    EditorAsiento& operator=(const EditorAsiento&) = delete;

    CabeceraAsiento cabecera;
    ParametrosAsientos parametros;

    // Hooks for the window: focus moves, and how the occasional-party dialog is shown (by
    // default frmActuOcasionales, modal over `ventana`). Today's date can be fixed by tests.
    std::function<void(const QString& control)> enfocar;
    // The window's grid: a line the chain completed (its account's name and kind) and the line
    // the focus goes to when the chain refuses its account.
    std::function<bool(int fila, const RenglonAsiento& r)> cambiarRenglon;
    std::function<void(int fila)> irARenglon;
    std::function<void()> mostrarOcasionales;
    std::function<QDate()> hoy;
    QWidget* ventana = nullptr;

    // F2: the whole chain. True when the entry was written and committed; the window then
    // proposes the next entry keeping the dates.
    bool Grabar();
    // F3. True when the entry was deleted; the window then starts a new entry.
    bool Borrar();

    // Links of the chain, each with its own messages (see the .cpp for the order).
    bool ControlarFechaEjercicio();
    bool ControlarCuentaEnRenglones();
    bool ControlarRelacionCtaCte();
    bool ControlarIvaIngresosBrutos();
    bool ControlarIngresosBrutos();
    // Every line's account is a postable account of the chart (a template or a stored entry may
    // name one removed or made a summary account since); each line gets its account's kind,
    // which the campaign test reads.
    bool ControlarCuentasRenglones();
    bool AfectaIvaCerrado();
    // The account of the first line (with an account) that is a supplier or customer
    // account, among the lines read at the start of the save; "" when none or when the retry
    // prompt was cancelled.
    QString CuentaClienteProveedor();
    // Writes the entry's occasional party from the hand-over slots (inside the save's
    // transaction).
    void GrabarOcasional();
    // The steps of the writing that write nothing: gross-income fields and closed VAT period,
    // campaigns of kind-5 lines, and the occasional party of a VAT voucher without customer or
    // supplier line (asked here, so no write lock is held while the dialog waits).
    bool PrepararGrabacion();
    // What the writing found. The save's transaction commits only on Grabado; the message of
    // any other outcome shows after the roll-back, so no lock is held while it waits.
    struct Escritura {
        enum Resultado { Grabado, Duplicado, Inexistente, NoBalancea } resultado = Grabado;
        long long nuevo = 0;  // Duplicado: the next free number
        Importe diferencia;   // NoBalancea: debit minus credit of the written lines
    };
    // Header (a number taken meanwhile gives the next free one), lines, occasional party, the
    // balance of the written lines and the entry counter, on the open write transaction. Shows
    // nothing; database failures throw.
    Escritura EscribirAsiento();
    bool InformarEscritura(const Escritura& e);

    // Entry number of the number field (its numeric value; 0 when it is not a number).
    long long Numero() const;
    // The lines read from AsieTmp at the start of the current save.
    const std::vector<RenglonAsiento>& Renglones() const { return renglones_; }
    // Reads AsieTmp again (the chain does this itself).
    bool LeerRenglones();

  private:
    // What the checks read of the reference tables, kept between saves (see the .cpp).
    struct Referencias;
    // The statements of the write, prepared on the first save and kept (see the .cpp).
    struct Escritor;
    void Enfocar(const QString& control);
    long long NumeroLibre();
    std::shared_ptr<BaseDatos> db_;
    std::vector<RenglonAsiento> renglones_;
    bool grabarOcasional_ = false;  // PrepararGrabacion took an occasional party
    std::unique_ptr<Referencias> referencias_;
    LectorAsieTmp lectorRenglones_;
    std::unique_ptr<Escritor> escritor_;
};
