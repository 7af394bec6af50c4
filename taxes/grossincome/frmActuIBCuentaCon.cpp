/*
 * Drives the edit of the two accounts kept for one jurisdiction, led by the Enter key. Enter in
 * the code field reads the jurisdiction and its stored row together, and the outcome picks the
 * state: with no row the account fields open blank, with a row they are filled and locked until
 * Editar. Enter in an account field names the account and moves the focus on. Aceptar and Eliminar
 * write under a retry prompt and, once confirmed, return through Inactivo to waiting for a code.
 * provincia_ and modo_ carry the state between these steps.
 */
#include "frmActuIBCuentaCon.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "basedatos.h"
#include "campocuenta.h"
#include "cursorespera.h"
#include "globales.h"
#include "ingresosbrutos.h"
#include "mensajes.h"
#include "pistas.h"
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"

frmActuIBCuentaCon::frmActuIBCuentaCon(QWidget* padre)
    : VentanaABM(QStringLiteral("Cuentas contables"), 6600, 3300, padre) {
    setObjectName(QStringLiteral("frmActuIBCuentaCon"));
    txtProvincia = CrearCampo("txtProvincia", 2);
    lblProvincia = CrearEtiquetaNombre("lblProvincia");
    lblProvincia->setAccessibleName(QStringLiteral("Nombre de Provincia"));
    static const char* const kCampos[] = {"medCuenta_0", "medCuenta_1"};
    static const char* const kNombres[] = {"lblCuenta_0", "lblCuenta_1"};
    for (int i = 0; i < 2; ++i) {
        medCuenta[i] = CrearCampo(kCampos[i], 8);
        medCuenta[i]->setText(kCuentaIBVacia);
        lblCuenta[i] = CrearEtiquetaNombre(kNombres[i]);
    }
    lblCuenta[0]->setAccessibleName(QStringLiteral("Nombre de la cuenta de retenciones"));
    lblCuenta[1]->setAccessibleName(QStringLiteral("Nombre de la cuenta de saldo a favor"));
    Estado = CrearEstado(this);

    auto* grilla = new QGridLayout;
    grilla->addWidget(CrearEtiqueta(QStringLiteral("&Provincia:"), txtProvincia), 0, 0);
    grilla->addWidget(txtProvincia, 0, 1);
    grilla->addWidget(lblProvincia, 0, 2);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("&Retenciones:"), medCuenta[0]), 1, 0);
    grilla->addWidget(medCuenta[0], 1, 1);
    grilla->addWidget(lblCuenta[0], 1, 2);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("&Saldo a favor:"), medCuenta[1]), 2, 0);
    grilla->addWidget(medCuenta[1], 2, 1);
    grilla->addWidget(lblCuenta[1], 2, 2);
    grilla->setColumnStretch(2, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grilla);
    principal->addStretch();
    principal->addWidget(CrearBotones());
    principal->addWidget(Estado);

    // The loop links each widget to its successor, so nine entries give eight links; the "i + 1"
    // bound keeps the last entry from being paired with one past the end. The buttons follow the
    // order of this array, not that of their creation.
    QWidget* orden[] = {txtProvincia, medCuenta[0], medCuenta[1], cmdConfirma, cmdModiCuenta,
                        cmdSalir,     cmdModifica,  cmdBorra,     cmdAnula};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    FiltroBusqueda::Instalar(txtProvincia, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarProvinciasIB, QStringLiteral("CODIGO"));
    });
    for (QLineEdit* cuenta : medCuenta) FiltroBusqueda::InstalarCuenta(cuenta);

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuIBCuentaCon::Aceptar);
    connect(cmdModiCuenta, &QPushButton::clicked, this, &frmActuIBCuentaCon::Editar);
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuIBCuentaCon::Editar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuIBCuentaCon::Eliminar);
    ConectarCierre();

    PrepararControles({medCuenta[0], medCuenta[1]}, {});
    // After the field look, which takes the focus events of the fields.
    auto* pistas = new PistasEstado(Estado);
    pistas->Agregar(txtProvincia,
                    QStringLiteral("Ingresar el Código de Provincia [F1] Buscar - [Esc] Salida"));
    pistas->Agregar(medCuenta[0], QStringLiteral("Ingresar la Cuenta Contable para las "
                                                 "Retenciones [F1] Buscar"));
    pistas->Agregar(medCuenta[1], QStringLiteral("Ingresar la Cuenta Contable para el Saldo a "
                                                 "Favor [F1] Buscar"));
    pistas->AgregarBotones({{cmdConfirma, QStringLiteral("Confirma los Datos")},
                            {cmdModiCuenta, QStringLiteral("Modifica los Datos")},
                            {cmdSalir, kTextoVolverMenu},
                            {cmdModifica, QStringLiteral("Modificar Ingreso de Alícuotas")},
                            {cmdBorra, QStringLiteral("Borrar Datos")},
                            {cmdAnula, kTextoVolverMenu}});
    // The widths are measured in the field's own font with the wide letter W, so they follow
    // whatever font is in force. They are set before FijarTamano so that the size settled there
    // can take them into account.
    txtProvincia->setMinimumWidth(
        txtProvincia->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")));
    for (QLineEdit* cuenta : medCuenta)
        cuenta->setMinimumWidth(
            cuenta->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWW")));
    FijarTamano();
    txtProvincia->setFocus();
}

// The fields are enabled before the focus is set, because Qt ignores setFocus on a disabled widget
// and EnterProvincia leaves txtProvincia disabled while a new row is typed. The buttons go last:
// hiding one that still had the focus would make Qt choose the next widget by itself. With
// borrarCodigo false the code stays in its field, ready for another Enter.
void frmActuIBCuentaCon::Inactivo(bool borrarCodigo) {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    provincia_.clear();
    HabilitarCampos(this, true);
    for (int i = 0; i < 2; ++i) {
        medCuenta[i]->setText(kCuentaIBVacia);
        lblCuenta[i]->clear();
    }
    lblProvincia->clear();
    if (borrarCodigo) txtProvincia->clear();
    txtProvincia->setFocus(Qt::OtherFocusReason);
    MostrarFila(-1);
}

// Enter on an empty code closes the window. Otherwise the trimmed code is written back to the
// field, so the text Aceptar reads later is the one looked up here. A cancelled retry prompt
// leaves the window as it was, with the code still typed.
void frmActuIBCuentaCon::EnterProvincia() {
    const QString codigo = txtProvincia->text().trimmed();
    txtProvincia->setText(codigo);
    if (codigo.isEmpty()) {
        close();
        return;
    }
    CursorEspera cursor;
    std::optional<ProvinciaIB> provincia;
    std::optional<CuentasIB> cuentas;
    if (!ConReintento([&] {
            BaseDatos& db = DbEjercicio();
            provincia = BuscarProvinciaIB(db, codigo);
            // A retry runs this whole block again, so a row read by a failed attempt is dropped
            // first. Without a jurisdiction the accounts are not looked for, and cuentas stays
            // empty.
            cuentas.reset();
            if (provincia) cuentas = LeerCuentasIB(db, codigo);
        }))
        return;
    cursor.Restaurar();
    Transicion t(this);
    if (!provincia) {
        MsgExclamacion(kMsgProvinciaInexistente);
        lblProvincia->clear();
        txtProvincia->clear();
        txtProvincia->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Set once the jurisdiction is known to exist; Eliminar relies on it and does not read the
    // field.
    provincia_ = codigo;
    if (!cuentas) {
        modo_ = Modo::Alta;
        MostrarFila(0);
        HabilitarCampos(this, true);
        for (int i = 0; i < 2; ++i) {
            medCuenta[i]->setText(kCuentaIBVacia);
            lblCuenta[i]->clear();
        }
        // The focus leaves the code field before that field is disabled, since disabling the
        // focused widget makes Qt pass the focus on by itself.
        medCuenta[0]->setFocus(Qt::TabFocusReason);
        // The code stays as found until the row is confirmed or Esc is pressed.
        txtProvincia->setEnabled(false);
    } else {
        modo_ = Modo::Cambio;
        MostrarCuentasIB(cuentas->retenciones, cuentas->saldoAFavor);
        MostrarFila(1);
        // The button row is shown first, because a hidden button cannot take the focus at once,
        // and the fields are locked afterwards, when none of them needs to hold it.
        cmdAnula->setFocus(Qt::TabFocusReason);
        HabilitarCampos(this, false);
    }
    lblProvincia->setText(provincia->nombre);
}

// Both accounts are named even if the first is refused. A refused one is blanked in its field
// alone; the stored row changes when Aceptar writes it.
void frmActuIBCuentaCon::MostrarCuentasIB(const QString& ret, const QString& favor) {
    medCuenta[0]->setText(ret);
    medCuenta[1]->setText(favor);
    NombrarCuenta(0);
    NombrarCuenta(1);
}

// A blank account is accepted and clears the name; a cancelled look-up returns false and leaves
// the typed text, so Enter can be repeated. The text is selected after a refusal only if the field
// has the focus, as MostrarCuentasIB also calls this while the focus is elsewhere.
bool frmActuIBCuentaCon::NombrarCuenta(int indice) {
    QLineEdit* campo = medCuenta[indice];
    QLabel* etiqueta = lblCuenta[indice];
    CursorEspera cursor;
    const NombreCodigo r = EtiquetarNombre(TablaNombres::PlanCuentas, campo, etiqueta);
    cursor.Restaurar();
    if (r == NombreCodigo::Blanco) etiqueta->clear();
    if (r != NombreCodigo::Inexistente) return r != NombreCodigo::Cancelado;
    MsgBox(kMsgCuentaInexistente, Icono::Informacion);
    campo->setText(kCuentaIBVacia);
    etiqueta->clear();
    if (campo->hasFocus()) campo->selectAll();
    return false;
}

// A refused or cancelled account keeps the focus where it is. From the first account the focus
// goes to the second, blank or not. From a blank second account it jumps to cmdConfirma, provided
// button row 0, the one shown for a new jurisdiction, is visible.
void frmActuIBCuentaCon::EnterCuenta(int indice) {
    const bool blanco = medCuenta[indice]->text().trimmed().isEmpty();
    if (!NombrarCuenta(indice)) return;
    Transicion t(this);
    if (indice == 0)
        medCuenta[1]->setFocus(Qt::TabFocusReason);
    else if (!blanco)
        MoverFoco(medCuenta[1], true);
    else if (FilaVisible() == 0)
        cmdConfirma->setFocus(Qt::TabFocusReason);
}

void frmActuIBCuentaCon::Aceptar() {
    const QString codigo = txtProvincia->text().trimmed();
    if (codigo.isEmpty()) {
        Inactivo(true);
        return;
    }
    // Both texts are copied before the write, so a retry stores the same values. Unless the write
    // is confirmed, the fields keep what was typed and the button can be pressed again.
    const CuentasIB cuentas{medCuenta[0]->text(), medCuenta[1]->text()};
    CursorEspera cursor;
    // The row is sought again inside the transaction: one stored meanwhile by another
    // workstation is changed, not added twice.
    if (EscribirConReintento(DbEjercicio(), [&] {
            GrabarCuentasIB(DbEjercicio(), codigo, cuentas);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return;
    cursor.Restaurar();
    Inactivo(true);
}

// With provincia_ empty the first test fails, nothing is deleted and the window is just reset. An
// unconfirmed delete leaves the row on screen.
void frmActuIBCuentaCon::Eliminar() {
    if (!provincia_.isEmpty() && EscribirConReintento(DbEjercicio(), [&] {
            BorrarCuentasIB(DbEjercicio(), provincia_);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return;
    Inactivo(true);
}

void frmActuIBCuentaCon::Editar() {
    EditarFila(txtProvincia, medCuenta[0]);
}

// Both the main Return and the keypad Enter count. On any widget other than the three fields the
// key goes to the base class, as do all other keys.
bool frmActuIBCuentaCon::Tecla(QWidget* origen, int tecla) {
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return VentanaABM::Tecla(origen, tecla);
    if (origen == txtProvincia)
        EnterProvincia();
    else if (origen == medCuenta[0])
        EnterCuenta(0);
    else if (origen == medCuenta[1])
        EnterCuenta(1);
    else
        return VentanaABM::Tecla(origen, tecla);
    return true;
}

// When EscapeEnCodigo has not dealt with the key, the edit is dropped but the code is kept: Esc in
// an account field of jurisdiction 5 leaves 5 typed, and Enter reads its row again.
void frmActuIBCuentaCon::Escape(QWidget* origen) {
    if (EscapeEnCodigo(origen, txtProvincia)) return;
    Inactivo(false);
}
