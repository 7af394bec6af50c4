/*
 * Drives the form that adds, changes and deletes one financial account, made up of a code and a
 * description. Leaving the code looks it up: a known code is kept in mostrada_ and shown through
 * MostrarGuardada, while an unknown one sets Alta and opens an empty description. Aceptar and
 * Eliminar take their key from that state, and Inactivo clears the form once they succeed. A false
 * result from ConReintento ends the step and keeps what is on the form.
 */
#include "frmActuCuentasFinancieras.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "cuentasfin.h"
#include "globales.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// As wide as the code field (3); the tests for an empty code trim these blanks away.
const QString kTresBlancos = QStringLiteral("   ");
const QString kSqlCuentasFin =
    QStringLiteral("select NUMERO,NOMBRE from CUENTASFIN order by NUMERO");

}  // namespace

frmActuCuentasFinancieras::frmActuCuentasFinancieras(QWidget* padre)
    : VentanaABM(QStringLiteral("Cuantas financieras"), 8400, 5325, padre) {
    setObjectName(QStringLiteral("frmActuCuentasFinancieras"));
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPointSizeF(9.75);
    fuente.setBold(true);
    txtNumero = CrearCampo("txtNumero", 3);
    txtNumero->setFont(fuente);
    txtDescrip = CrearCampo("txtDescrip", 25);
    txtDescrip->setFont(fuente);

    auto* grilla = new QGridLayout;
    grilla->addWidget(CrearEtiqueta(QStringLiteral("Codigo de la cuenta:"), txtNumero), 0, 0);
    grilla->addWidget(txtNumero, 0, 1);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("Descripcion:"), txtDescrip), 1, 0);
    grilla->addWidget(txtDescrip, 1, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grilla);
    principal->addStretch();
    principal->addWidget(CrearBotones());

    setTabOrder(txtNumero, txtDescrip);
    setTabOrder(txtDescrip, cmdConfirma);
    // Only the description is chained. Enter on the code is taken by Tecla, which has to run the
    // lookup first.
    Encadenar(txtDescrip, nullptr);

    FiltroBusqueda::Instalar(txtNumero, [](QWidget* p) {
        return BuscarGenerico(p, kSqlCuentasFin, QStringLiteral("NUMERO"));
    });

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuCuentasFinancieras::Aceptar);
    connect(cmdModiCuenta, &QPushButton::clicked, this, [this] {
        Transicion t(this);
        // The fields are enabled first, because Qt does not give the focus to a disabled widget.
        HabilitarCampos(this, true);
        txtDescrip->setFocus(Qt::OtherFocusReason);
    });
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuCuentasFinancieras::Editar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuCuentasFinancieras::Eliminar);
    ConectarCierre();

    PrepararControles({}, {txtNumero});
    // Both fields keep their own font whatever the user's font options say.
    txtNumero->setFont(fuente);
    txtDescrip->setFont(fuente);
    FijarTamano();
    txtNumero->setFocus();
}

void frmActuCuentasFinancieras::Inactivo() {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    mostrada_.clear();
    txtNumero->setEnabled(true);
    txtNumero->setText(kTresBlancos);
    txtNumero->setFocus(Qt::OtherFocusReason);
    // Selected after the blanks are set and the focus is in place, so that typing replaces them.
    SeleccionarTexto(txtNumero);
    HabilitarCampos(this, true);
    txtDescrip->clear();
    MostrarFila(-1);
}

void frmActuCuentasFinancieras::SalirNumero() {
    Transicion t(this);
    if (txtNumero->text().trimmed().isEmpty()) {
        // A blank code does not close this window; the focus returns to the field.
        txtNumero->setFocus(Qt::OtherFocusReason);
        return;
    }
    std::optional<QString> nombre;
    if (!ConReintento([&] { nombre = LeerCuentaFinanciera(DbEjercicio(), txtNumero->text()); }))
        return;
    // No value means that the account does not exist. One stored with an empty name still has a
    // value and is treated as found.
    if (!nombre) {
        modo_ = Modo::Alta;
        mostrada_.clear();
        HabilitarCampos(this, true);
        txtDescrip->clear();
        MostrarFila(0);
        return;
    }
    // The lookup returns only the name, so the key kept here is the typed code without its
    // surrounding blanks.
    mostrada_ = txtNumero->text().trimmed();
    txtDescrip->setText(*nombre);
    MostrarGuardada();
}

void frmActuCuentasFinancieras::Editar() {
    EditarFila(txtNumero, txtDescrip);
}

void frmActuCuentasFinancieras::Aceptar() {
    if (txtNumero->text().trimmed().isEmpty()) {
        Inactivo();
        return;
    }
    // During a change the key is the code that was looked up, whatever the field holds now.
    const QString numero = modo_ == Modo::Cambio ? mostrada_ : txtNumero->text().trimmed();
    const QString nombre = txtDescrip->text();
    bool grabada = false;
    if (!ConReintento([&] {
            // Any mode other than Cambio asks for an insert.
            grabada = GrabarCuentaFinanciera(DbEjercicio(), numero, nombre, modo_ != Modo::Cambio);
        }))
        return;
    // The form keeps its contents here, so the typed description is not lost.
    if (!grabada) {
        MsgExclamacion(kMsgCuentaFinInexistente);
        return;
    }
    Inactivo();
}

void frmActuCuentasFinancieras::Eliminar() {
    bool borrada = false;
    // mostrada_ is empty when no stored account is on the form, and the field's text is then used.
    const QString numero = mostrada_.isEmpty() ? txtNumero->text() : mostrada_;
    if (!ConReintento([&] { borrada = BorrarCuentaFinanciera(DbEjercicio(), numero); })) return;
    // A refusal leaves the account on the form, since Inactivo runs only after a successful
    // delete.
    if (!borrada) {
        MsgExclamacion(kMsgCuentaFinConImputaciones);
        return;
    }
    Inactivo();
}

void frmActuCuentasFinancieras::CampoDejado(QWidget* campo) {
    if (campo == txtNumero) SalirNumero();
}

bool frmActuCuentasFinancieras::Tecla(QWidget* origen, int tecla) {
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // The lookup is passed as a callback, so EnterEnCodigo controls the move to the description.
    if (enter && origen == txtNumero) {
        EnterEnCodigo(txtDescrip, [this] { SalirNumero(); });
        return true;
    }
    return VentanaABM::Tecla(origen, tecla);
}

void frmActuCuentasFinancieras::Escape(QWidget* origen) {
    // True means that the key was already dealt with for the code field.
    if (EscapeEnCodigo(origen, txtNumero)) return;
    Transicion t(this);
    // Unlike Inactivo, this leaves the code's text in place: the user returns to the same code
    // with the description cleared and no mode set.
    modo_ = Modo::Ninguno;
    mostrada_.clear();
    HabilitarCampos(this, true);
    txtNumero->setFocus(Qt::OtherFocusReason);
    txtDescrip->clear();
    MostrarFila(-1);
}
