/*
 * Lets the user look up, create, change, copy and delete accounts of the chart. Leaving the number
 * field decides the path: an account that is found is loaded into the fields in change mode, and
 * an unknown number opens empty fields in add mode. Accepting gathers the fields into one
 * CuentaPlan, saves it under the retry rule and returns the window to its idle state, as deleting
 * does. The handlers share modo_, which tells the save whether the account is new, and cargando_,
 * which keeps the two list handlers quiet while code sets the lists. Whether txtNombre is enabled
 * serves throughout as the test for "the fields may be edited".
 */
#include "frmActuPlanDeCuentas.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "cursorespera.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// The position in these two lists is the value stored with the account, since Leer saves
// currentIndex: "1 - Por Indices" is saved as 1, and "Totaliza" as 1. Reordering the entries would
// change the meaning of accounts already saved.
const QStringList kAjustes{QStringLiteral("0 - No Ajustable"), QStringLiteral("1 - Por Indices")};
const QStringList kPromedia{QStringLiteral("Promedia"), QStringLiteral("Totaliza")};
const QString kSqlCentros = QStringLiteral("select NUMERO,NOMBRE from CENCOS order by NUMERO");
const QString kSqlCuentasFin =
    QStringLiteral("select NUMERO,NOMBRE from CUENTASFIN order by NUMERO");
// A column that both selects above return, so one constant serves both lookups.
const QString kCampoNumero = QStringLiteral("NUMERO");
// Why a blank number keeps the focus (the window gives no message of its own).
const QString kAvisoNumeroRequerido =
    QStringLiteral("Ingresar un número de cuenta. Enter con el número en blanco cierra la ventana");

}  // namespace

// The lists are set here directly under cargando_, because CambioTipo and CambioImputable would
// otherwise run for a window that has no account yet, and the second can query the database.
frmActuPlanDeCuentas::frmActuPlanDeCuentas(QWidget* padre)
    : VentanaABM(QStringLiteral("Plan de Cuentas"), 8310, 6615, padre) {
    setObjectName(QStringLiteral("frmActuPlanDeCuentas"));
    CursorEspera espera;
    Construir();
    // Opening state: first entries, "Totaliza".
    cargando_ = true;
    cboTipoCuenta->setCurrentIndex(0);
    cboImputable->setCurrentIndex(0);
    cboTipoAjuste->setCurrentIndex(0);
    cboPromedia->setCurrentIndex(1);
    cboImputaAsientos->setCurrentIndex(0);
    cargando_ = false;
    txtNumero->setFocus();
}

// Creates the controls first, since the rows, the tab order, the Enter chain and the filters below
// all use their pointers. The list signals are connected near the end, so filling the lists does
// not reach the handlers.
void frmActuPlanDeCuentas::Construir() {
    txtNumero = CrearCampo("txtNumero", 8);
    txtNombre = CrearCampo("txtNombre", 40);
    cboTipoCuenta = CrearLista("cboTipoCuenta", TiposCuenta());
    cboImputable = CrearLista("cboImputable", SiNo());
    cboTipoAjuste = CrearLista("cboTipoAjuste", kAjustes);
    medSumariza = CrearCampo("medSumariza", 8);
    medReflejo = CrearCampo("medReflejo", 8);
    medCenCos = CrearCampo("medCenCos", 6);
    txtCuentaFin = CrearCampo("txtCuentaFin", 3);
    txtUnidad = CrearCampo("txtUnidad", 10);
    txtUnidad2 = CrearCampo("txtUnidad2", 10);
    cboPromedia = CrearLista("cboPromedia", kPromedia);
    cboImputaAsientos = CrearLista("cboImputaAsientos", SiNo());
    lblSumariza = CrearEtiquetaNombre("lblSumariza");
    lblReflejo = CrearEtiquetaNombre("lblReflejo");
    lblCenCos = CrearEtiquetaNombre("lblCenCos");
    lblCuentaFin = CrearEtiquetaNombre("lblCuentaFin");
    lblAviso = CrearAviso("lblAviso");

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    actCopiar = Toolbar1->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                    QStringLiteral("Copiar"));
    actCopiar->setObjectName(QStringLiteral("Copiar"));
    actCopiar->setToolTip(QStringLiteral("Copiar campos"));
    actPegar = Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogApplyButton),
                                   QStringLiteral("Pegar"));
    actPegar->setObjectName(QStringLiteral("Pegar"));
    actPegar->setToolTip(QStringLiteral("Pegar campos"));
    // There is nothing to paste until the first copy, which enables this action.
    actPegar->setEnabled(false);
    connect(actCopiar, &QAction::triggered, this, [this] { CopiarPegarCampos(false); });
    connect(actPegar, &QAction::triggered, this, [this] { CopiarPegarCampos(true); });

    auto* grilla = new QGridLayout;
    int fila = 0;
    // Each call fills one grid row and moves fila on: label in column 0, field in column 1 and,
    // where given, the label for the looked-up name in column 2. A null label leaves column 0
    // empty, as for cboPromedia.
    auto agregar = [&](QLabel* etiqueta, QWidget* campo, QLabel* nombre = nullptr) {
        if (etiqueta) grilla->addWidget(etiqueta, fila, 0);
        grilla->addWidget(campo, fila, 1);
        if (nombre) grilla->addWidget(nombre, fila, 2);
        ++fila;
    };
    agregar(CrearEtiqueta(QStringLiteral("Cuenta Nº"), txtNumero), txtNumero, lblAviso);
    agregar(CrearEtiqueta(QStringLiteral("Nombre de la Cuenta:"), txtNombre), txtNombre);
    grilla->addWidget(txtNombre, fila - 1, 1, 1, 2);
    agregar(CrearEtiqueta(QStringLiteral("Cuenta Tipo"), cboTipoCuenta), cboTipoCuenta);
    agregar(CrearEtiqueta(QStringLiteral("Imputable"), cboImputable), cboImputable);
    agregar(CrearEtiqueta(QStringLiteral("Ajuste por Inflacion:"), cboTipoAjuste), cboTipoAjuste);
    agregar(CrearEtiqueta(QStringLiteral("&Sumariza dentro de la Cuenta"), medSumariza),
            medSumariza, lblSumariza);
    agregar(CrearEtiqueta(QStringLiteral("Plan de Ctas. &Resumido"), medReflejo), medReflejo,
            lblReflejo);
    agregar(CrearEtiqueta(QStringLiteral("&Centro de Resultados:"), medCenCos), medCenCos,
            lblCenCos);
    agregar(CrearEtiqueta(QStringLiteral("Cuenta &Financiera:"), txtCuentaFin), txtCuentaFin,
            lblCuentaFin);
    agregar(CrearEtiqueta(QStringLiteral("&Unidad 1:"), txtUnidad), txtUnidad);
    agregar(CrearEtiqueta(QStringLiteral("Uni&dad 2:"), txtUnidad2), txtUnidad2);
    agregar(nullptr, cboPromedia);
    agregar(CrearEtiqueta(QStringLiteral("Permite imputar en los asientos?"), cboImputaAsientos),
            cboImputaAsientos);

    auto* principal = new QVBoxLayout(this);
    // As the layout's menu bar, the toolbar sits at the top of the window, outside the margins of
    // the contents.
    principal->setMenuBar(Toolbar1);
    principal->addLayout(grilla);
    principal->addStretch();
    principal->addWidget(CrearBotones({QStringLiteral("Aceptar"), QStringLiteral("Editar"),
                                       QStringLiteral("Salir"), QStringLiteral("Editar"),
                                       QStringLiteral("Eliminar"), QStringLiteral("Cancelar")}));

    // Tab follows the table, with the kind before the name.
    const QList<QWidget*> orden{txtNumero,         cboTipoCuenta, txtNombre,     cboImputable,
                                cboTipoAjuste,     medSumariza,   medReflejo,    medCenCos,
                                txtCuentaFin,      txtUnidad,     txtUnidad2,    cboPromedia,
                                cboImputaAsientos, cmdConfirma,   cmdModiCuenta, cmdSalir,
                                cmdModifica,       cmdBorra,      cmdAnula};
    // Links neighbours in pairs, so the 19 widgets need 18 calls; the bound i + 1 keeps the last
    // pair inside the list.
    for (int i = 0; i + 1 < orden.size(); ++i) setTabOrder(orden[i], orden[i + 1]);
    // Enter.
    Encadenar(txtNombre, cboTipoCuenta);
    // Enter takes the name before the kind, the reverse of Tab. A field added to the window needs
    // a place in both sequences.
    Encadenar(cboTipoCuenta, cboImputable);
    Encadenar(cboImputable, cboTipoAjuste);
    Encadenar(cboTipoAjuste, medSumariza);
    Encadenar(medSumariza, medReflejo);
    Encadenar(medReflejo, medCenCos);
    Encadenar(medCenCos, txtCuentaFin);
    Encadenar(txtCuentaFin, txtUnidad);
    Encadenar(txtUnidad, txtUnidad2);
    Encadenar(txtUnidad2, cboPromedia);
    Encadenar(cboPromedia, cboImputaAsientos);
    Encadenar(cboImputaAsientos, nullptr);

    FiltroBusqueda::InstalarCuenta(txtNumero);
    FiltroBusqueda::InstalarCuenta(medSumariza);
    // The reflected account belongs to the summary chart, so it has its own search, unlike the
    // number and the parent account, which share the search of the main chart.
    FiltroBusqueda::Instalar(medReflejo, [](QWidget* p) { return BuscarCuentaResumen(p); });
    FiltroBusqueda::Instalar(
        medCenCos, [](QWidget* p) { return BuscarGenerico(p, kSqlCentros, kCampoNumero); });
    FiltroBusqueda::Instalar(
        txtCuentaFin, [](QWidget* p) { return BuscarGenerico(p, kSqlCuentasFin, kCampoNumero); });

    // currentIndexChanged also fires when code changes the index, so the flag is what separates a
    // choice by the user from a value being loaded.
    connect(cboTipoCuenta, &QComboBox::currentIndexChanged, this, [this] {
        if (!cargando_) CambioTipo();
    });
    connect(cboImputable, &QComboBox::currentIndexChanged, this, [this] {
        if (!cargando_) CambioImputable();
    });
    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuPlanDeCuentas::Aceptar);
    connect(cmdModiCuenta, &QPushButton::clicked, this, &frmActuPlanDeCuentas::EditarCampos);
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuPlanDeCuentas::Editar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuPlanDeCuentas::Eliminar);
    ConectarCierre();

    PrepararControles({medSumariza, medReflejo, medCenCos},
                      {txtNumero, medSumariza, medReflejo, medCenCos, txtCuentaFin});
    FijarTamano();
}

// ---- States

void frmActuPlanDeCuentas::FijarCombo(QComboBox* combo, int indice) {
    cargando_ = true;
    combo->setCurrentIndex(indice >= 0 && indice < combo->count() ? indice : 0);
    cargando_ = false;
}

// Empties everything except the number, which Alta needs to keep; Inactivo clears that itself. As
// FijarCombo silences the handlers, the enabled states are brought into line by AplicarReglas at
// the end.
void frmActuPlanDeCuentas::Limpiar() {
    Transicion t(this);
    FijarCombo(cboTipoCuenta, 0);
    txtNombre->clear();
    FijarCombo(cboImputable, 0);
    FijarCombo(cboTipoAjuste, 0);
    for (QLineEdit* e : {medSumariza, medReflejo, medCenCos, txtCuentaFin, txtUnidad, txtUnidad2})
        e->clear();
    for (QLabel* l : {lblSumariza, lblReflejo, lblCenCos, lblCuentaFin}) l->clear();
    FijarCombo(cboPromedia, 0);
    FijarCombo(cboImputaAsientos, 0);
    AplicarReglas();
}

// Brings the enabled states in line with the lists without touching the database or clearing the
// reflected account, which CambioImputable does. A financial account has its first unit fixed to
// kUnidadCheque, and the reflected account is open only for entry 0 of Imputable.
void frmActuPlanDeCuentas::AplicarReglas() {
    if (!txtNombre->isEnabled()) return;  // locked: the rules apply when editing starts
    const bool financiera = cboTipoCuenta->currentIndex() == kTipoFinanciera;
    txtUnidad->setEnabled(!financiera);
    if (financiera) txtUnidad->setText(kUnidadCheque);
    medReflejo->setEnabled(cboImputable->currentIndex() == 0);
}

// The number field is enabled before it gets the focus, because Qt does not give the focus to a
// disabled widget and Editar may have disabled it. The fields are enabled before Limpiar, as
// AplicarReglas does nothing while txtNombre is locked.
void frmActuPlanDeCuentas::Inactivo() {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    txtNumero->setEnabled(true);
    txtNumero->clear();
    txtNumero->setFocus(Qt::OtherFocusReason);
    HabilitarCampos(this, true);
    Limpiar();
    MostrarFila(-1);
}

// The typed number stays in its field and is the one Aceptar will save. Enabling comes before
// Limpiar so that its closing rules take effect.
void frmActuPlanDeCuentas::Alta() {
    modo_ = Modo::Alta;
    HabilitarCampos(this, true);
    Limpiar();
    MostrarFila(0);
}

void frmActuPlanDeCuentas::SalirNumero() {
    Transicion t(this);
    if (txtNumero->text().trimmed().isEmpty()) {
        CodigoRequerido(txtNumero, lblAviso, kAvisoNumeroRequerido);
        return;
    }
    // If the user gives up on the read, the method ends without choosing a mode, since it is not
    // known whether the account exists.
    bool existe = false;
    if (!ConReintento([&] { existe = LeerCuenta(DbEjercicio(), txtNumero->text()).has_value(); }))
        return;
    if (!existe) {
        Alta();
        return;
    }
    // MostrarCuenta reads the account a second time and leaves modo_ alone; when it fails, Alta
    // replaces this mode.
    modo_ = Modo::Cambio;
    if (!MostrarCuenta()) {  // deleted meanwhile, or the read was cancelled
        Alta();
        return;
    }
    MostrarGuardada();
}

// Loads the account, runs the rules and checks on it, then restores the lock if there was one.
// When the read fails or finds nothing, it returns before any field has changed.
bool frmActuPlanDeCuentas::MostrarCuenta() {
    Transicion t(this);
    std::optional<CuentaPlan> c;
    if (!ConReintento([&] { c = LeerCuenta(DbEjercicio(), txtNumero->text()); }) || !c)
        return false;
    // CambioTipo and CambioImputable enable txtUnidad and medReflejo without looking at the lock,
    // so the state is remembered here and applied again after the checks.
    const bool bloqueado = !txtNombre->isEnabled();
    HabilitarCampos(this, true);  // the rules and checks below act as on an editable account
    txtNumero->setText(c->numero);
    txtNombre->setText(c->nombre);
    FijarCombo(cboTipoCuenta, c->tipoCuenta);
    FijarCombo(cboImputable, c->imputable);
    FijarCombo(cboTipoAjuste, c->tipoAjuste);
    FijarCombo(cboPromedia, c->promedia);
    medSumariza->setText(c->sumariza);
    medReflejo->setText(c->reflejo);
    medCenCos->setText(c->cenCos);
    txtCuentaFin->setText(c->cuentaFin);
    txtUnidad->setText(c->unidad);
    txtUnidad2->setText(c->unidad2);
    // Entry 0 stands for true, the reverse of the usual 0 and 1; Leer converts it back the same
    // way.
    FijarCombo(cboImputaAsientos, c->imputaAsientos ? 0 : 1);
    ChequearCampos();
    if (bloqueado) HabilitarCampos(this, false);
    return true;
}

// The focus moves to the name before the number is disabled, since Qt would otherwise pass it on
// to another widget by itself. With the number disabled, the account being changed cannot be
// switched for another halfway.
void frmActuPlanDeCuentas::Editar() {
    Transicion t(this);
    HabilitarCampos(this, true);
    AplicarReglas();
    txtNombre->setFocus(Qt::OtherFocusReason);
    txtNumero->setEnabled(false);
    MostrarFila(0);
}

// Unlike Editar, this leaves the number enabled and the button row as it is, and starts at the
// kind of account.
void frmActuPlanDeCuentas::EditarCampos() {
    Transicion t(this);
    HabilitarCampos(this, true);
    AplicarReglas();
    cboTipoCuenta->setFocus(Qt::OtherFocusReason);
}

// ---- Field rules and checks

void frmActuPlanDeCuentas::CambioTipo() {
    const bool financiera = cboTipoCuenta->currentIndex() == kTipoFinanciera;
    txtUnidad->setEnabled(!financiera);
    if (financiera) txtUnidad->setText(kUnidadCheque);
}

// Entry 1 is refused for an account that has movements: the user is told and the list goes back to
// 0. If the query is cancelled the choice stands, and Aceptar asks again before saving.
void frmActuPlanDeCuentas::CambioImputable() {
    if (cboImputable->currentIndex() == 1) {
        bool movimientos = false;
        if (ConReintento(
                [&] { movimientos = CuentaTieneMovimientos(DbEjercicio(), txtNumero->text()); }) &&
            movimientos) {
            MsgExclamacion(kMsgTieneMovimientos);
            FijarCombo(cboImputable, 0);
        }
    }
    // The index is read again because the refusal above may have reset it, and FijarCombo does not
    // run this handler a second time. For entry 1 the reflected account is cleared as well as
    // locked, so no old value gets saved.
    const bool resumen = cboImputable->currentIndex() == 1;
    if (resumen) {
        medReflejo->clear();
        lblReflejo->setText(QStringLiteral(" "));
    }
    medReflejo->setEnabled(!resumen);
}

// An unknown parent is only noted in its label here; the refusal comes from ValidarSumariza when
// saving.
void frmActuPlanDeCuentas::ChequearSumariza() {
    if (EtiquetarNombre(TablaNombres::PlanCuentas, medSumariza, lblSumariza) ==
        NombreCodigo::Inexistente)
        lblSumariza->setText(kMsgCuentaInexistente);
}

void frmActuPlanDeCuentas::ChequearReflejo() {
    ChequearCodigo(TablaNombres::PlanCuentasResumen, medReflejo, lblReflejo, kMsgCuentaInexistente);
}

void frmActuPlanDeCuentas::ChequearCenCos() {
    ChequearCodigo(TablaNombres::CenCos, medCenCos, lblCenCos, kMsgCentroInexistentePlan);
}

void frmActuPlanDeCuentas::ChequearCuentaFin() {
    ChequearCodigo(TablaNombres::CuentasFin, txtCuentaFin, lblCuentaFin, kMsgCuentaFinInexistente);
}

// CambioImputable goes first because it may clear medReflejo, which ChequearReflejo then looks up.
// It can also query movements and show a message, so loading or pasting an account with entry 1
// may do so too.
void frmActuPlanDeCuentas::ChequearCampos() {
    CambioImputable();
    CambioTipo();
    ChequearSumariza();
    ChequearReflejo();
    ChequearCenCos();
    ChequearCuentaFin();
}

// Leaving the number can change the mode of the whole window, while the other fields listed here
// just refresh their own name label. Fields not listed need no check on leaving.
void frmActuPlanDeCuentas::CampoDejado(QWidget* campo) {
    if (campo == txtNumero)
        SalirNumero();
    else if (campo == medSumariza)
        ChequearSumariza();
    else if (campo == medReflejo)
        ChequearReflejo();
    else if (campo == medCenCos)
        ChequearCenCos();
    else if (campo == txtCuentaFin)
        ChequearCuentaFin();
}

// ---- Saving and deleting

CuentaPlan frmActuPlanDeCuentas::Leer() const {
    // Only the number is trimmed; the other texts go out as typed. List values are plain
    // positions, so they rely on the order of the entries.
    CuentaPlan c;
    c.numero = txtNumero->text().trimmed();
    c.nombre = txtNombre->text();
    c.tipoCuenta = cboTipoCuenta->currentIndex();
    c.imputable = cboImputable->currentIndex();
    c.tipoAjuste = cboTipoAjuste->currentIndex();
    c.sumariza = medSumariza->text();
    c.reflejo = medReflejo->text();
    c.cenCos = medCenCos->text();
    c.cuentaFin = txtCuentaFin->text();
    c.unidad = txtUnidad->text();
    c.unidad2 = txtUnidad2->text();
    c.promedia = cboPromedia->currentIndex();
    c.imputaAsientos = cboImputaAsientos->currentIndex() == 0;
    return c;
}

bool frmActuPlanDeCuentas::ValidarSumariza() {
    return ValidarPadre(TablaPlan::Cuentas, txtNumero, medSumariza);
}

// The parent check runs before the test for a blank number, so a refused parent keeps the window
// as it is even when there is no number. A blank number that gets past it resets the window
// without saving.
void frmActuPlanDeCuentas::Aceptar() {
    if (!ValidarSumariza()) return;
    if (txtNumero->text().trimmed().isEmpty()) {
        Inactivo();
        return;
    }
    // The fields are read once, before the retried step, so every attempt works with the same
    // values.
    const CuentaPlan cuenta = Leer();
    enum class Resultado { Grabada, Inexistente, Movimientos } resultado = Resultado::Grabada;
    bool advertir = false;
    ReglaReintento regla;
    // The step may run more than once, so it shows no messages: it records its outcome in
    // resultado and advertir, and the user is told after it has finished.
    const bool hecho = regla.Ejecutar([&] {
        BaseDatos& db = DbEjercicio();
        // Entry lines may have been posted since Imputable was chosen.
        if (cuenta.imputable == 1 && CuentaTieneMovimientos(db, cuenta.numero)) {
            resultado = Resultado::Movimientos;
            return;
        }
        // Any mode other than Cambio saves the account as new. A false result is reported below as
        // an account that does not exist.
        if (!GrabarCuenta(db, cuenta, modo_ != Modo::Cambio)) {
            resultado = Resultado::Inexistente;
            return;
        }
        resultado = Resultado::Grabada;
        advertir =
            CorrespondeAdvertenciaTipo(db, cuenta.sumariza, cuenta.imputable, cuenta.tipoCuenta);
    });
    // The save was given up, so the typed values stay in the window and can be accepted again.
    if (!hecho) return;
    if (resultado == Resultado::Movimientos) {
        MsgExclamacion(kMsgTieneMovimientos);
        // FijarCombo skips CambioImputable, so the reflected account has to be opened by hand to
        // match entry 0.
        FijarCombo(cboImputable, 0);
        medReflejo->setEnabled(true);
        return;
    }
    if (resultado == Resultado::Inexistente) {
        MsgBox(kMsgCuentaInexistente);
        return;
    }
    // This is a warning about kinds, not a refusal: the account is already saved and the window
    // resets afterwards.
    if (advertir) MsgExclamacion(MensajeAdvertenciaTipo(cuenta.sumariza.trimmed(), cuenta.numero));
    Inactivo();
}

// The window resets after an actual deletion; if the user declines, cancels the retry or the
// account has movements, it stays on display.
void frmActuPlanDeCuentas::Eliminar() {
    if (!MsgPreguntaSi(kMsgEliminarCuenta, true)) return;
    bool borrada = false;
    const QString numero = txtNumero->text();
    if (!ConReintento([&] { borrada = BorrarCuenta(DbEjercicio(), numero); })) return;
    if (!borrada) {
        MsgExclamacion(kMsgTieneMovimientos);
        return;
    }
    Inactivo();
}

// ---- Copy and paste

void frmActuPlanDeCuentas::CopiarPegarCampos(bool pegar) {
    if (!pegar) {
        // The positions in this list are what the paste below relies on, from 0 for the kind to 10
        // for the entries permission. Number and name are left out, as they belong to one account.
        // Lists are copied by their text and found again with findText.
        copia_ = {cboTipoCuenta->currentText(),
                  cboImputable->currentText(),
                  cboTipoAjuste->currentText(),
                  medSumariza->text(),
                  medReflejo->text(),
                  medCenCos->text(),
                  txtCuentaFin->text(),
                  txtUnidad->text(),
                  txtUnidad2->text(),
                  cboPromedia->currentText(),
                  cboImputaAsientos->currentText()};
        actPegar->setEnabled(true);
        return;
    }
    // An empty copia_ means nothing has been copied yet; a list of another length could not be
    // indexed up to 10.
    if (copia_.size() != 11) return;
    if (!txtNombre->isEnabled()) {
        MsgExclamacion(kMsgNoSePuedePegar);
        return;
    }
    Transicion t(this);
    FijarCombo(cboTipoCuenta, cboTipoCuenta->findText(copia_[0]));
    FijarCombo(cboTipoAjuste, cboTipoAjuste->findText(copia_[2]));
    medSumariza->setText(copia_[3]);
    medReflejo->setText(copia_[4]);
    medCenCos->setText(copia_[5]);
    txtCuentaFin->setText(copia_[6]);
    txtUnidad->setText(copia_[7]);
    txtUnidad2->setText(copia_[8]);
    FijarCombo(cboPromedia, cboPromedia->findText(copia_[9]));
    FijarCombo(cboImputaAsientos, cboImputaAsientos->findText(copia_[10]));
    FijarCombo(cboImputable, cboImputable->findText(copia_[1]));
    // The lists were set silently, so the rules run now on the complete set. A pasted financial
    // kind puts kUnidadCheque over the pasted unit, and a pasted entry 1 of Imputable is taken
    // back if this account has movements.
    ChequearCampos();
    txtNombre->setFocus(Qt::OtherFocusReason);
}

// ---- Keys

bool frmActuPlanDeCuentas::Tecla(QWidget* origen, int tecla) {
    if (origen == txtNumero && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
        if (txtNumero->text().trimmed().isEmpty()) {
            close();
            return true;
        }
        EnterEnCodigo(txtNombre, [this] { SalirNumero(); });
        return true;
    }
    return VentanaABM::Tecla(origen, tecla);
}

// When EscapeEnCodigo does not take the key, the window goes back to idle and unsaved changes are
// dropped without asking.
void frmActuPlanDeCuentas::Escape(QWidget* origen) {
    if (!EscapeEnCodigo(origen, txtNumero)) Inactivo();
}
