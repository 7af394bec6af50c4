// The header fields of the receipt window: their keys, hints and the checks made when a field
// is left (number, dates, accounts, destination, amounts, VAT-withholding certificate).

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Calculator.h"
#include "aplicaciones_recibo.h"
#include "basedatos.h"
#include "cabecera_asiento.h"
#include "campocuenta.h"
#include "campos_proceso.h"
#include "cursorespera.h"
#include "editor_recibo.h"
#include "estado.h"
#include "finanzas_recibo.h"
#include "formato.h"
#include "frmActuCtaCte.h"
#include "grilla_ctacte.h"
#include "grilla_finanzas.h"
#include "mensajes.h"
#include "partes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// Links the widgets of the receipt header to editor_->cabecera, the data that the editor loads and
// saves. Entering a field shows its hint; leaving it runs a check that shows derived data, or
// gives a message and takes the focus back. ConfirmarNumero comes first in a receipt's life, since
// it loads or starts the receipt and fills both grids, and the later checks work on what it left
// in cabecera. busqueda_ keeps the checks quiet while a search has the focus, and
// ComprobarCampoActual repeats the focused field's check for a command that leaves the focus where
// it is.
const QString kPistaOperacion = QStringLiteral("Ingresar el tipo de operación");  // 3008
const QString kPistaNumeroRecibo =
    QStringLiteral("Ingresar el nro. de comprobante - [F1] Buscar - [ENTER] Confirmar");  // 3006
const QString kPistaFecha = QStringLiteral("Ingresar la fecha de la operación");          // 3007
const QString kPistaRealizacion = QStringLiteral("Ingresar la Fecha de Realización");
const QString kPistaDetalle = QStringLiteral("Ingresar una Descripción de la Operación");
// Indexed like txtCuentas: 0 is the financial account, 1 and 2 the withholdings, 3 the VAT
// withholding. txtImp and the cuentas and importes of cabecera follow the same order, so one index
// serves them together.
const QString kPistaCuentas[4] = {
    QStringLiteral("Ingresar la Cuenta Financiera - [F1] Buscar - [Insert] Agregar"),
    QStringLiteral("Ingresar la Cuenta de Retención - [F1] Buscar - [Insert] Agregar"),
    QStringLiteral("Ingresar la Cuenta de Retención - [F1] Buscar - [Insert] Agregar"),
    QStringLiteral("Ingresar la Cuenta de Retención de I.V.A. - [F1] Buscar - [Insert] Agregar")};
const QString kPistaDestino =
    QStringLiteral("Ingresar la Cuenta Destino - [F1] Buscar - [Insert] Agregar");
const QString kPistaCheque = QStringLiteral("Ingresar el Nro. de Cheque");
const QString kPistaBanco = QStringLiteral("Ingresar el Nombre de Banco");
const QString kPistaImporteFinanciero =
    QStringLiteral("Ingresar el Importe de la Cuenta Financiera");
const QString kPistaImporteRetencion = QStringLiteral("Ingresar el Importe de la Retención");
const QString kPistaNumeroRetencion = QStringLiteral("Ingresar el Nro de Comprobante de Retención");

}  // namespace

// ---- Keys and hints

// The window's own keys; the fields' kinds take the rest (Enter, Up, what each field takes).
bool frmActuCtaCte::TeclaCampo(QWidget* campo, QKeyEvent* k) {
    const int tecla = k->key();
    if ((campo == txtCuentaDest || campo == cboMoneda) && EnterSolo(k)) {
        Enfocar(txtCheque);
        return true;
    }
    if (campo == txtBanco && EnterSolo(k)) {
        // Enter in the bank field goes on to the first grid that is enabled and has rows,
        // applications before finances. With neither, the focus stays but the key still counts as
        // taken.
        if (grdGrilla1->isEnabled() && grdGrilla1->CantidadFilas() > 0) {
            grdGrilla1->IrA(0, GrillaCtaCte::kAsiento);
            Enfocar(grdGrilla1);
        } else if (grdGrilla2->isEnabled() && grdGrilla2->CantidadFilas() > 0) {
            grdGrilla2->IrA(0, GrillaFinanzas::kCentro);
            Enfocar(grdGrilla2);
        }
        return true;
    }
    // F9 in an amount: the calculator.
    const auto m = k->modifiers() & ~Qt::KeypadModifier;
    // The keypad flag has been masked out, so it cannot spoil the comparison. F9 and Shift+F9 open
    // the calculator; with Ctrl or Alt the key is left to others.
    if (tecla == Qt::Key_F9 && (m == Qt::NoModifier || m == Qt::ShiftModifier))
        for (QLineEdit* imp : txtImp)
            if (campo == imp) {
                AbrirCalculadora(imp);
                return true;
            }
    return false;
}

void frmActuCtaCte::EntraCampo(QWidget* campo) {
    QString texto;
    bool pista = true;
    if (campo == cboTOper)
        texto = kPistaOperacion;
    else if (campo == txtNumero)
        texto = kPistaNumeroRecibo;
    else if (campo == medFecha)
        texto = kPistaFecha;
    else if (campo == medFComp)
        texto = kPistaRealizacion;
    else if (campo == txtDetalle)
        texto = kPistaDetalle;
    else if (campo == txtCuentaDest)
        texto = kPistaDestino;
    else if (campo == txtCheque)
        texto = kPistaCheque;
    else if (campo == txtBanco)
        texto = kPistaBanco;
    else if (campo == txtNumRet)
        texto = kPistaNumeroRetencion;
    else if (campo == txtImp[0])
        texto = kPistaImporteFinanciero;
    else if (campo == txtImp[1] || campo == txtImp[2])
        texto = kPistaImporteRetencion;
    else if (campo == static_cast<QWidget*>(cmdCargarFinAutom))
        texto = kPistaAutomatico;
    else
        pista = false;
    // Runs after the chain above, which has set pista to false for an account field; a match sets
    // it back to true.
    for (int i = 0; i < 4; ++i)
        if (campo == txtCuentas[i]) {
            texto = kPistaCuentas[i];
            pista = true;
        }
    // A widget without a hint leaves the previous text standing.
    if (pista) MostrarEstado(this, texto);
}

// ---- Leaving a field

void frmActuCtaCte::SalirCampo(QWidget* campo) {
    auto* e = qobject_cast<QLineEdit*>(campo);
    // Combos and buttons have no check on leaving.
    if (!e) return;
    if (e == txtNumero) {
        ConfirmarNumero();
    } else if (e == medFComp) {
        SalirRealizacion();
    } else if (e == txtCuentaDest) {
        SalirDestino();
    } else if (e == txtNumRet) {
        SalirNumeroRetencion();
    } else {
        for (int i = 0; i < 4; ++i) {
            // The result is dropped on purpose here: a refusal has already shown its message and
            // moved the focus. ComprobarCampoActual is where the result decides something.
            if (e == txtCuentas[i]) SalirCuenta(i);
            if (e == txtImp[i]) SalirImporte();
        }
    }
}

// Confirming the number: a stored receipt is loaded, another number starts a new one; the
// grids are filled; the operation and the number are fixed; a new number is checked against
// the workstation's range.
void frmActuCtaCte::ConfirmarNumero() {
    // Opening the search takes the focus from the number, which would otherwise confirm a
    // half-typed one. A disabled field means that the number is already confirmed, and loading
    // again would overwrite the edits.
    if (busqueda_ || BusquedaAbierta() || !txtNumero->isEnabled()) return;
    SincronizarCabecera();
    const EditorRecibo::Confirmacion r = editor_->ConfirmarNumero();
    // Shown before the result is tested because the editor rewrites the number even when it
    // refuses it: 0 comes back in the receipt format.
    txtNumero->setText(editor_->cabecera.numero);
    if (r == EditorRecibo::Confirmacion::Invalido || r == EditorRecibo::Confirmacion::Cancelado) {
        Enfocar(txtNumero);
        return;
    }
    const CabeceraRecibo& c = editor_->cabecera;
    const bool existente = r == EditorRecibo::Confirmacion::Modificar;
    if (existente) {
        MostrarCabecera();
        {
            CursorEspera espera;
            std::optional<CuentaEditor> financiera;
            // The name is read directly and not through SalirCuenta(0), which could warn about the
            // kind of an account already stored and ask whether to keep it. If the account is not
            // found, the label is left blank.
            ConReintento([&] { financiera = LeerCuentaEditor(editor_->Db(), c.cuentas[0]); });
            lblCuentas[0]->setText(financiera ? financiera->nombre : QString());
        }
        for (int i = 1; i <= 2; ++i) SalirCuenta(i);
        // The VAT-withholding account shows with its certificate number as stored.
        lblCuentaDest->clear();
        // The editor has just set destinoAceptado to the stored destination, so this call does not
        // take it for a replacement and the filled grids survive. For a payment it also reads the
        // supplier's regime again.
        SalirDestino();
        // Must follow the SalirCuenta calls above: each accepted account overwrites the bank field
        // with the financial account's name, and the stored bank would be lost.
        txtBanco->setText(c.banco);
        MostrarFilaIva();
    }
    grdGrilla1->Refrescar();
    grdGrilla2->Refrescar();
    // A transfer has no allocation: the editor leaves its finance table blank.
    grdGrilla2->setEnabled(c.operacion != kTransferencia);
    if (existente) Enfocar(txtCheque);
    txtNumero->setEnabled(false);
    cboTOper->setEnabled(false);
    MostrarTotales();
    MostrarAsiento();
    // Stored receipts skip this check, so one numbered outside this workstation's range can still
    // be opened and changed.
    if (!existente && !editor_->ControlarRangoNumero()) {
        txtNumero->setEnabled(true);
        Enfocar(txtNumero);
        return;
    }
    MenusConfirmado();
    // Moves on to the date only if the focus is still on the confirmed fields or nowhere; a user
    // who has clicked another field stays there.
    if (!existente && (focusWidget() == txtNumero || focusWidget() == cboTOper || !focusWidget()))
        Enfocar(medFecha);
}

// Refuses a realisation date earlier than the operation date: with an operation on 10/05, 10/05
// passes and 09/05 is cleared. If either date cannot be read there is nothing to compare and the
// check passes; the save tests both dates by itself.
bool frmActuCtaCte::SalirRealizacion() {
    const QDate operacion = LeerFecha(medFecha->displayText());
    const QDate realizacion = LeerFecha(medFComp->displayText());
    if (!operacion.isValid() || !realizacion.isValid() || realizacion >= operacion) return true;
    MsgExclamacion(kMsgRealizacionAnterior);
    medFComp->setText(QString());
    Enfocar(medFComp);
    ColorCampoConFoco(medFComp);
    return false;
}

// The account fields: the account must exist and be postable; the financial account should
// be of kind 1 (the user may keep another after the warning). An accepted account shows its
// name and the bank field takes the financial account's name; the VAT-withholding account of a
// collection goes on to its certificate number.
bool frmActuCtaCte::SalirCuenta(int i) {
    if (busqueda_ || BusquedaAbierta()) return true;
    QLineEdit* campo = txtCuentas[i];
    const QString numero = campo->text().trimmed();
    auto ocultarNumero = [this] {
        txtNumRet->clear();
        MostrarFilaIva();
    };
    // An empty account is accepted here; whether one is required is decided at the save. Emptying
    // the VAT account also zeroes its amount and drops its certificate number, so that the totals
    // do not keep an amount without an account.
    if (numero.isEmpty()) {
        if (i == 3) {
            txtImp[3]->setText(kImporteCero);
            ocultarNumero();
            MostrarTotales();
            Enfocar(txtImp[3]);
        } else {
            lblCuentas[i]->clear();
        }
        return true;
    }
    std::optional<CuentaEditor> cuenta;
    {
        CursorEspera espera;
        // A read that was given up says nothing about the account, so the typed text stays and
        // only the result is false.
        if (!ConReintento([&] { cuenta = LeerCuentaEditor(editor_->Db(), numero); })) return false;
    }
    auto rechazar = [&](const QString& mensaje) {
        MsgExclamacion(mensaje);
        // Index 3 is left out because the VAT account has no name label here; its certificate row
        // is reset instead.
        if (i < 3) lblCuentas[i]->clear();
        campo->clear();
        if (i == 3) ocultarNumero();
        Enfocar(campo);
        return false;
    };
    if (!cuenta) return rechazar(kMsgCuentaInexistente);
    if (!cuenta->imputable) return rechazar(kMsgCuentaImputable);
    if (i == 0 && cuenta->tipo != u"1") {
        MsgExclamacion(kMsgCuentaDebeSerFinanciera);
        if (!MsgPreguntaSi(kMsgIngresarDeTodasFormas)) {
            lblCuentas[0]->clear();
            campo->clear();
            Enfocar(campo);
            return false;
        }
    }
    if (i < 3) {
        lblCuentas[i]->setText(cuenta->nombre);
        txtBanco->setText(lblCuentas[0]->text());
        return true;
    }
    if (editor_->cabecera.operacion == kCobro) {
        txtNumRet->setVisible(true);
        lblNumRet->setVisible(true);
        Enfocar(txtNumRet);
    } else {
        ocultarNumero();
        Enfocar(txtImp[3]);
    }
    return true;
}

// The destination: it must exist and be postable; a collection or a payment refuses a
// financial account and a transfer warns about any other; a payment remembers the supplier's
// withholding regime. Replacing the accepted destination sets the grid's rows aside (their
// applications are removed when the receipt is saved), starts both grids again and fixes the
// field until the receipt is cleared.
bool frmActuCtaCte::SalirDestino() {
    CabeceraRecibo& c = editor_->cabecera;
    const QString numero = txtCuentaDest->text().trimmed();
    if (numero.isEmpty()) {
        lblCuentaDest->clear();
        return true;
    }
    if (busqueda_ || BusquedaAbierta()) return true;
    // Takes a pointer so that null can refuse without a message, for a user who has just answered
    // no to the question.
    auto rechazar = [&](const QString* mensaje) {
        if (mensaje) MsgExclamacion(*mensaje);
        txtCuentaDest->clear();
        lblCuentaDest->clear();
        Enfocar(txtCuentaDest);
        return false;
    };
    std::optional<CuentaEditor> cuenta;
    {
        CursorEspera espera;
        if (!ConReintento([&] { cuenta = LeerCuentaEditor(editor_->Db(), numero); })) return false;
    }
    if (!cuenta) return rechazar(&kMsgCuentaInexistente);
    if (!cuenta->imputable) return rechazar(&kMsgCuentaImputable);
    // Cleared before the lookup so that the regime of a previous supplier cannot stay with a new
    // destination. Only a payment whose supplier is found fills them again.
    c.codRet.clear();
    c.inscripto = 0;
    if (c.operacion == kCobro || c.operacion == kPago) {
        if (cuenta->tipo == u"1") return rechazar(&kMsgCuentaNoFinanciera);
        if (c.operacion == kPago) {
            std::optional<DatosParte> parte;
            ConReintento(
                [&] { parte = LeerParte(editor_->Db(), TablaPartes::Proveedores, numero); });
            if (parte) {
                c.codRet = parte->codRet.trimmed();
                c.inscripto = parte->inscripto;
            }
        }
    } else if (c.operacion == kTransferencia && !cuenta->tipo.isEmpty() && cuenta->tipo != u"1") {
        // A destination with an empty tipo passes without this warning, whereas SalirCuenta(0)
        // warns about it too.
        MsgExclamacion(kMsgCuentaDebeSerFinanciera);
        if (!MsgPreguntaSi(kMsgIngresarDeTodasFormas)) return rechazar(nullptr);
    }
    lblCuentaDest->setText(cuenta->nombre);
    // Keeps the first accepted destination through a later replacement: after A and then B,
    // primerDestino is A and destinoAceptado is B.
    if (c.primerDestino.isEmpty()) c.primerDestino = numero;
    // In a disabled field the destination is already fixed, so the call just refreshes the name
    // and regime.
    if (!txtCuentaDest->isEnabled()) return true;
    // With nothing accepted yet, the number is simply recorded. The same account typed again, even
    // in other case, is no replacement and keeps the grids; a different one starts them again.
    if (!c.destinoAceptado.isEmpty() &&
        numero.compare(c.destinoAceptado, Qt::CaseInsensitive) != 0) {
        c.destinoAceptado = numero;
        ConReintento([&] {
            // The copy must come before the resets, which would otherwise wipe the rows it sets
            // aside.
            CopiarAplicacionesCtaCte(editor_->Db());
            ReiniciarCtaCte(editor_->Db());
            ReiniciarFinanzas(editor_->Db());
        });
        // Grabar passes this flag on to GrabarAplicacionesRecibo.
        c.destinoReemplazado = true;
        grdGrilla1->Refrescar();
        grdGrilla2->Refrescar();
        MostrarTotales();
        txtCuentaDest->setEnabled(false);
        Enfocar(txtCheque);
    } else {
        c.destinoAceptado = numero;
    }
    return true;
}

// Sends the four amounts through the editor and back, not just the one being left. Empty, zero or
// unreadable text becomes a formatted zero, so this check never refuses.
void frmActuCtaCte::SalirImporte() {
    SincronizarCabecera();
    editor_->FormatearImportes();
    for (int i = 0; i < 4; ++i) txtImp[i]->setText(editor_->cabecera.importes[i]);
    MostrarTotales();
}

// Keeps the certificate number as a plain whole number: 0012 becomes 12, and zero leaves the field
// empty.
void frmActuCtaCte::SalirNumeroRetencion() {
    const long long numero = static_cast<long long>(Val(txtNumRet->text()));
    txtNumRet->setText(numero != 0 ? QString::number(numero) : QString());
    if (numero == 0) MostrarFilaIva();
}

// Returns the chosen number in receipt format without confirming it, or an empty string if nothing
// was chosen or the number is already fixed.
QString frmActuCtaCte::BuscarNumero() {
    if (!editor_ || !txtNumero->isEnabled()) return {};
    busqueda_ = true;
    const QString r = BuscarGenerico(this, SqlBuscarRecibos(editor_->cabecera.operacion),
                                     QStringLiteral("NUMERO"));
    // Reset before the focus returns to the number, so that leaving the field confirms it again.
    busqueda_ = false;
    activateWindow();
    Enfocar(txtNumero);
    if (r.trimmed().isEmpty()) return {};
    return NumeroReciboTexto(static_cast<long long>(Val(r)));
}

// Returns false when the calling command must stop. The focused widget is taken once at the start,
// because the checks themselves move the focus.
bool frmActuCtaCte::ComprobarCampoActual() {
    QWidget* w = focusWidget();
    bool sigue = true;
    Quieto([&] {
        if (w == txtNumero && txtNumero->isEnabled()) {
            // The number is confirmed first, as leaving it would; the save waits for the next
            // F2.
            ConfirmarNumero();
            sigue = false;
        } else if (w == txtCuentaDest) {
            sigue = SalirDestino();
        } else if (w == medFComp) {
            sigue = SalirRealizacion();
        } else {
            for (int i = 0; i < 4; ++i) {
                if (w == txtCuentas[i]) sigue = SalirCuenta(i);
                if (w == txtImp[i]) SalirImporte();
            }
        }
    });
    return sigue;
}
