#pragma once
// The cash voucher window's logic without its screen: the header state (CabeceraContado), the
// VAT accounts of the operation, choosing the operation and proposing the number, confirming a
// number (a new voucher or a saved one loaded into the work tables), the checks of the header's
// account fields, the closed-VAT-period check, the cheque search, the save (F2) and the
// deletion (F3).
//
// Messages go through the message service; the focus moves that refusals ask for go through
// `enfocar` with the control's name ("cboTOper", "Med_0", "Med_1", "Med_3", "Text_0",
// "Text_1", "cboIVA", "grdGrilla1").

#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "asiento_contado.h"
#include "asientos.h"
#include "basedatos.h"
#include "campos_comprobante.h"
#include "contado.h"
#include "cuentas_iva_contado.h"
#include "importe.h"

class BaseDatos;
class SuperficieImpresion;

class EditorContado {
  public:
    // Reads the parameters' dates and the two allocation settings and creates the work tables.
    // Throws ErrorOperacion.
    explicit EditorContado(std::shared_ptr<BaseDatos> db);

    CabeceraContado cabecera;
    CuentasIvaContado iva;
    ParametrosAsientos parametros;
    // The fiscal year of `parametros`.
    PeriodoEjercicio Ejercicio() const;
    bool editarFinanzas = false;  // "Editar Aplicaciones Financieras Contado" is "Si"

    std::function<void(const QString& control)> enfocar;
    std::function<QDate()> hoy;
    // The dialogs of the save, replaceable by tests: the entry number asked for a taken one
    // (the typed answer; empty when cancelled) and the list of generated entries.
    std::function<QString(const QString& pregunta, const QString& propuesta)> pedirAsiento;
    std::function<void(const QStringList& asientos)> mostrarGenerados;
    // The printer the receipt goes to; nullptr when the system has none.
    std::function<std::shared_ptr<SuperficieImpresion>()> abrirImpresora;

    BaseDatos& Db() { return *db_; }
    const std::shared_ptr<BaseDatos>& DbCompartida() const { return db_; }
    QDate Hoy() const;
    // A blank line dated on the voucher date.
    FilaContado LineaEnBlanco() const;

    // ---- Operation and number
    // The operation choice: voucher type, VAT accounts, a new voucher, realisation date
    // emptied. False when a retry prompt was cancelled.
    bool ElegirOperacion(int toper);
    // NuevoComprobanteContado: the proposal, control amount emptied, lines emptied, mode and
    // reference date emptied.
    bool Nuevo();
    // LimpiarCabeceraContado: today's date, no cash account.
    void LimpiarCabecera();
    enum class Confirmacion { Invalido, FueraDeRango, Cancelado, Agregar, Modificar };
    // Leaving the number field: 0 refused ("Número de recibo inválido", six blanks); a stored
    // voucher is read (dates, cash account, lines, allocations, control amount = total);
    // another number must lie in the workstation's range. Warnings of the loading are shown.
    Confirmacion ConfirmarNumero();

    // ---- Fields
    enum class Cuenta { Vacia, Valida, Rechazada };
    // Leaving Text(0): the account exists and is postable; one of another kind than financial
    // is asked for ("¿ Desea ingresar la Cuenta de todas formas ?"). A refused account is
    // emptied. The name goes to nombreDisp.
    Cuenta SalirCuentaDisp();
    // Leaving Text(1) for the current line: exists, postable; the CUIT and the name of a
    // registered party. `cuit` and `nombre` are the line's fields, changed in place.
    Cuenta SalirCuentaCon(QString& cuenta, QString& cuit, QString& nombre);
    // ControlarIvaCerradoContado: true (after its message) when the voucher must be refused.
    bool ControlarIvaCerrado();
    // The same on the lines already read.
    bool ControlarIvaCerrado(const std::vector<FilaContado>& lineas);
    Importe TotalLineas();
    // The cheque search with the typed answer; true when a voucher was found (its operation
    // and number are set; the caller then confirms the number).
    bool LocalizarCheque(const QString& respuesta);

    // ---- F2, F3
    // The whole save; true when it was committed (the window then prepares the next voucher).
    bool Grabar();
    // The deletion: checks, question, one write transaction. True when deleted.
    bool Borrar();

    // Set when the last save posted at least one line (the print question follows).
    bool ultimoGrabadoConLineas = false;
    // The entry numbers typed in "Confirmar Nro de Asiento" during the save, by line ITEM.
    std::map<long long, long long> asientosConfirmados;

    // ControlarComprobanteContado: the checks before saving, in order; false after the message
    // of the first that fails.
    bool Controlar();
    // ConfirmarNumeroAsiento: the number typed for a taken one; -1 when cancelled or unusable.
    long long ConfirmarNumeroAsiento(long long candidato);

  private:
    void Enfocar(const QString& control);
    // Controlar on the lines read once; they end normalised (blank amounts 0, blank day and
    // month the voucher's). The normalised lines are written when a check after the
    // normalisation refuses, and when all pass if `guardarSiPasa`.
    bool Controlar(std::vector<FilaContado>& lineas, bool guardarSiPasa);
    // The lines written back to the work table, with blank allocation amounts made 0, in one
    // work transaction. False when a retry prompt was cancelled.
    bool GuardarLineasControladas(const std::vector<FilaContado>& lineas);

    std::shared_ptr<BaseDatos> db_;
    // The posting's statements, kept from one save to the next (they go before db_).
    SentenciasContado sentencias_;
    // The scratch database's changes when the last clearing left its blank line (`enBlanco_`)
    // and no allocation; any change after it (a line typed, a save) tells them apart.
    BaseDatos::MarcaCambios lineasEnBlanco_;
    FilaContado enBlanco_;
};
