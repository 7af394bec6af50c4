/*
 * Runs the maintenance form for the summarised chart of accounts, from looking up a number to
 * writing or deleting its row. Leaving the number field, or pressing Enter on a number, leads to
 * SalirNumero, which shows the stored account or opens cleared fields for a new one. modo_ and
 * mostrada_ carry that outcome to Aceptar and Eliminar, which take the key from them. After a
 * successful write or delete the form goes back to idle with the number field selected.
 */
#include "frmActuPlanDeCuentasReflejo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// As wide as the 8-character limit of the account fields. The number checks trim first, so a
// blank-filled number counts as empty.
const QString kOchoBlancos = QStringLiteral("        ");

}  // namespace

frmActuPlanDeCuentasReflejo::frmActuPlanDeCuentasReflejo(QWidget* padre)
    : VentanaABM(QStringLiteral("Plan de cuentas resumido"), 8385, 5295, padre) {
    setObjectName(QStringLiteral("frmActuPlanDeCuentasReflejo"));
    txtNumero = CrearCampo("txtNumero", 8);
    txtNombre = CrearCampo("txtNombre", 40);
    cboImputable = CrearLista("cboImputable", SiNo());
    medSumariza = CrearCampo("medSumariza", 8);
    lblSumariza = CrearEtiquetaNombre("lblSumariza");

    auto* grilla = new QGridLayout;
    grilla->addWidget(CrearEtiqueta(QStringLiteral("Codigo de Cuenta:"), txtNumero), 0, 0);
    grilla->addWidget(txtNumero, 0, 1);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("Descripcion:"), txtNombre), 1, 0);
    grilla->addWidget(txtNombre, 1, 1, 1, 2);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("Imputable ?"), cboImputable), 2, 0);
    grilla->addWidget(cboImputable, 2, 1);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("Sumarizar en la Cuenta"), medSumariza), 3, 0);
    grilla->addWidget(medSumariza, 3, 1);
    grilla->addWidget(lblSumariza, 3, 2);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grilla);
    principal->addStretch();
    principal->addWidget(CrearBotones());

    setTabOrder(txtNumero, txtNombre);
    setTabOrder(txtNombre, cboImputable);
    setTabOrder(cboImputable, medSumariza);
    setTabOrder(medSumariza, cmdConfirma);
    Encadenar(txtNombre, cboImputable);
    Encadenar(cboImputable, medSumariza);
    Encadenar(medSumariza, nullptr);

    FiltroBusqueda::Instalar(txtNumero, [](QWidget* p) { return BuscarCuentaResumen(p); });
    FiltroBusqueda::Instalar(medSumariza, [](QWidget* p) { return BuscarCuentaResumen(p); });

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuPlanDeCuentasReflejo::Aceptar);
    connect(cmdModiCuenta, &QPushButton::clicked, this, &frmActuPlanDeCuentasReflejo::Editar);
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuPlanDeCuentasReflejo::Editar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuPlanDeCuentasReflejo::Eliminar);
    ConectarCierre();

    PrepararControles({medSumariza}, {txtNumero});
    FijarTamano();
    cboImputable->setCurrentIndex(1);  // "No" at opening
    txtNumero->setFocus();
}

void frmActuPlanDeCuentasReflejo::Limpiar() {
    txtNombre->clear();
    // Index 0, not the index 1 set at opening, so an account started through Alta begins on the
    // first entry of the list.
    cboImputable->setCurrentIndex(0);
    medSumariza->setText(kOchoBlancos);
    lblSumariza->clear();
}

void frmActuPlanDeCuentasReflejo::Inactivo() {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    // With no number remembered, Eliminar falls back to the text in the number field.
    mostrada_.clear();
    txtNumero->setEnabled(true);
    txtNumero->clear();
    txtNumero->setFocus(Qt::OtherFocusReason);
    HabilitarCampos(this, true);
    Limpiar();
    MostrarFila(-1);
}

void frmActuPlanDeCuentasReflejo::InactivoEnBlanco() {
    Inactivo();
    // Must follow Inactivo, which clears the number field and would wipe the blanks.
    txtNumero->setText(kOchoBlancos);
    SeleccionarTexto(txtNumero);
}

// Starts a new account under the number just typed: Limpiar leaves txtNumero alone, and Aceptar
// later reads the key from it.
void frmActuPlanDeCuentasReflejo::Alta() {
    modo_ = Modo::Alta;
    mostrada_.clear();
    HabilitarCampos(this, true);
    Limpiar();
    MostrarFila(0);
}

void frmActuPlanDeCuentasReflejo::SalirNumero() {
    Transicion t(this);
    if (txtNumero->text().trimmed().isEmpty()) {
        // A blank number looks nothing up and keeps the user in the field.
        txtNumero->setFocus(Qt::OtherFocusReason);
        return;
    }
    bool existe = false;
    if (!ConReintento(
            [&] { existe = LeerCuentaResumen(DbEjercicio(), txtNumero->text()).has_value(); }))
        return;
    // MostrarCuenta reads the row a second time and fills the fields, so a row that disappears
    // between the two reads is also treated as new.
    if (!existe || !MostrarCuenta()) {
        Alta();
        return;
    }
    MostrarGuardada();
}

bool frmActuPlanDeCuentasReflejo::MostrarCuenta() {
    std::optional<CuentaResumen> c;
    if (!ConReintento([&] { c = LeerCuentaResumen(DbEjercicio(), txtNumero->text()); }) || !c)
        return false;
    // The number as stored, not as typed, becomes the key for a later change or delete.
    mostrada_ = c->numero;
    txtNumero->setText(c->numero);
    txtNombre->setText(c->nombre);
    // The stored value is the list index itself; Aceptar writes currentIndex back the same way.
    cboImputable->setCurrentIndex(c->imputable);
    medSumariza->setText(c->sumariza.isEmpty() ? kOchoBlancos : c->sumariza);
    EtiquetaSumariza();
    return true;
}

void frmActuPlanDeCuentasReflejo::EtiquetaSumariza() {
    if (EtiquetarNombre(TablaNombres::PlanCuentasResumen, medSumariza, lblSumariza) ==
        NombreCodigo::Inexistente)
        lblSumariza->setText(kMsgCuentaInexistente);
}

void frmActuPlanDeCuentasReflejo::Editar() {
    EditarFila(txtNumero, txtNombre);
}

bool frmActuPlanDeCuentasReflejo::ValidarSumariza() {
    return ValidarPadre(TablaPlan::Resumen, txtNumero, medSumariza);
}

void frmActuPlanDeCuentasReflejo::Aceptar() {
    // The parent is checked before anything else, so a rejected parent stops even a form whose
    // number is blank.
    if (!ValidarSumariza()) return;
    if (txtNumero->text().trimmed().isEmpty()) {
        InactivoEnBlanco();
        return;
    }
    CuentaResumen c;
    // A change keeps the key of the row that was shown, whatever the number field holds. A new
    // account takes the typed text without outer blanks, so " 1101" is stored as "1101".
    c.numero = modo_ == Modo::Cambio ? mostrada_ : txtNumero->text().trimmed();
    c.nombre = txtNombre->text();
    c.imputable = cboImputable->currentIndex();
    c.sumariza = medSumariza->text();
    bool grabada = false;
    if (!ConReintento(
            [&] { grabada = GrabarCuentaResumen(DbEjercicio(), c, modo_ != Modo::Cambio); }))
        return;
    // A refused write leaves the fields and modo_ as they are, so the user can correct the entry
    // and confirm again.
    if (!grabada) {
        MsgBox(kMsgCuentaInexistente);
        return;
    }
    InactivoEnBlanco();
}

void frmActuPlanDeCuentasReflejo::Eliminar() {
    if (!MsgPreguntaSi(kMsgEliminarCuenta, true)) return;
    bool borrada = false;
    // The remembered number wins over the typed one, so the row deleted is the one on display.
    const QString numero = mostrada_.isEmpty() ? txtNumero->text() : mostrada_;
    if (!ConReintento([&] { borrada = BorrarCuentaResumen(DbEjercicio(), numero); })) return;
    if (!borrada) {
        MsgExclamacion(kMsgReflejoEnUso);
        return;
    }
    InactivoEnBlanco();
}

void frmActuPlanDeCuentasReflejo::CampoDejado(QWidget* campo) {
    if (campo == txtNumero) SalirNumero();
}

bool frmActuPlanDeCuentasReflejo::Tecla(QWidget* origen, int tecla) {
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (enter && origen == txtNumero) {
        // Enter on a blank number closes the window, whereas leaving the blank field in another
        // way puts the focus back through SalirNumero.
        if (txtNumero->text().trimmed().isEmpty()) {
            close();
            return true;
        }
        EnterEnCodigo(txtNombre, [this] { SalirNumero(); });
        return true;
    }
    if (enter && origen == medSumariza) {
        // The parent's name is refreshed before the focus moves on, so the user sees which account
        // the typed number stands for.
        EtiquetaSumariza();
        IrSiguiente(medSumariza);
        return true;
    }
    return VentanaABM::Tecla(origen, tecla);
}

void frmActuPlanDeCuentasReflejo::Escape(QWidget* origen) {
    // EscapeEnCodigo gets the first chance to handle the key; when it declines, the entry in
    // progress is dropped without saving.
    if (!EscapeEnCodigo(origen, txtNumero)) Inactivo();
}
