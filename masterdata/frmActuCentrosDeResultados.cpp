/*
 * Drives the form that adds, changes and deletes one result centre. Leaving the code field looks
 * the centre up: a stored one sets modo_ to Cambio and puts its code in mostrado_, an unknown one
 * sets Alta and empties mostrado_. Aceptar and Eliminar rely on those two to choose the key and
 * the kind of write, and Inactivo returns the form to a blank code afterwards. Database work runs
 * through ConReintento; when that gives false, the step stops and the form stays as it is.
 */
#include "frmActuCentrosDeResultados.h"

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
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// As wide as the two code fields (6). The emptiness tests trim first, so a field filled with
// blanks counts as having no code.
const QString kSeisBlancos = QStringLiteral("      ");
const QString kSqlCentros = QStringLiteral("select NUMERO,NOMBRE from CENCOS order by NUMERO");
// IMPUTABLE holds the position in the Si/No list, where 1 is "No". The parent search therefore
// offers the centres that were answered "No" to "El Centro es Imputable?".
const QString kSqlCentrosResumen =
    QStringLiteral("select NUMERO,NOMBRE from CENCOS where IMPUTABLE=1 order by NUMERO");

}  // namespace

frmActuCentrosDeResultados::frmActuCentrosDeResultados(QWidget* padre)
    : VentanaABM(QStringLiteral("Centros de resultado"), 8385, 5310, padre) {
    setObjectName(QStringLiteral("frmActuCentrosDeResultados"));
    medCodigo = CrearCampo("medCodigo", 6);
    txtNombre = CrearCampo("txtNombre", 40);
    medSumariza = CrearCampo("medSumariza", 6);
    cboImputable = CrearLista("cboImputable", SiNo());
    lblSumariza = CrearEtiquetaNombre("lblSumariza");

    auto* grilla = new QGridLayout;
    grilla->addWidget(CrearEtiqueta(QStringLiteral("Codigo del Centro:"), medCodigo), 0, 0);
    grilla->addWidget(medCodigo, 0, 1);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("Descripcion:"), txtNombre), 1, 0);
    grilla->addWidget(txtNombre, 1, 1, 1, 2);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("Sumarizar en el Centro:"), medSumariza), 2, 0);
    grilla->addWidget(medSumariza, 2, 1);
    grilla->addWidget(lblSumariza, 2, 2);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("El Centro es Imputable?"), cboImputable), 3, 0);
    grilla->addWidget(cboImputable, 3, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grilla);
    principal->addStretch();
    principal->addWidget(CrearBotones());

    setTabOrder(medCodigo, txtNombre);
    setTabOrder(txtNombre, medSumariza);
    setTabOrder(medSumariza, cboImputable);
    setTabOrder(cboImputable, cmdConfirma);
    Encadenar(medCodigo, txtNombre);
    Encadenar(txtNombre, medSumariza);
    Encadenar(medSumariza, cboImputable);
    Encadenar(cboImputable, nullptr);  // the save button, or "Editar" while a centre is shown

    FiltroBusqueda::Instalar(medCodigo, [](QWidget* p) {
        return BuscarGenerico(p, kSqlCentros, QStringLiteral("NUMERO"));
    });
    FiltroBusqueda::Instalar(medSumariza, [](QWidget* p) {
        return BuscarGenerico(p, kSqlCentrosResumen, QStringLiteral("NUMERO"));
    });

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuCentrosDeResultados::Aceptar);
    connect(cmdModiCuenta, &QPushButton::clicked, this, [this] {
        Transicion t(this);
        txtNombre->setFocus(Qt::OtherFocusReason);
    });
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuCentrosDeResultados::Editar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuCentrosDeResultados::Eliminar);
    ConectarCierre();

    PrepararControles({medCodigo, medSumariza}, {medCodigo, medSumariza});
    FijarTamano();
    cboImputable->setCurrentIndex(1);  // "No" at opening
    medCodigo->setFocus();
}

void frmActuCentrosDeResultados::Limpiar() {
    txtNombre->clear();
    // Position 0, the opposite of the "No" (position 1) that the constructor selects at opening.
    cboImputable->setCurrentIndex(0);
    medSumariza->setText(kSeisBlancos);
    lblSumariza->clear();
}

// Returns to the idle state with no mode and no stored code. The code field is enabled before it
// gets the focus, because Qt ignores setFocus on a disabled widget.
void frmActuCentrosDeResultados::Inactivo() {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    mostrado_.clear();
    medCodigo->setEnabled(true);
    medCodigo->setText(kSeisBlancos);
    medCodigo->setFocus(Qt::OtherFocusReason);
    ColorCampoConFoco(medCodigo);
    HabilitarCampos(this, true);
    Limpiar();
    // This form passes -1 while idle, 0 for a code that was not found and 1 for a stored centre.
    MostrarFila(-1);
}

void frmActuCentrosDeResultados::SalirCodigo() {
    Transicion t(this);
    if (medCodigo->text().trimmed().isEmpty()) {
        close();
        return;
    }
    // Empty after a successful read means that no centre has this code, which is what makes it a
    // new one; a failed read leaves through the return below and changes no mode.
    std::optional<CentroResultado> c;
    if (!ConReintento([&] { c = LeerCentro(DbEjercicio(), medCodigo->text()); })) return;
    HabilitarCampos(this, true);
    if (!c) {
        modo_ = Modo::Alta;
        mostrado_.clear();
        Limpiar();
        MostrarFila(0);
        return;
    }
    modo_ = Modo::Cambio;
    // Kept apart from the field, so that saving and deleting use the code as it was read.
    mostrado_ = c->numero;
    medCodigo->setText(c->numero);
    txtNombre->setText(c->nombre);
    cboImputable->setCurrentIndex(c->imputable);
    medSumariza->setText(c->sumariza.isEmpty() ? kSeisBlancos : c->sumariza);
    // The parent's name is not looked up here; SalirSumariza fills the label when the parent field
    // is left.
    lblSumariza->clear();
    MostrarFila(1);
    cmdModifica->setFocus(Qt::OtherFocusReason);
}

void frmActuCentrosDeResultados::SalirSumariza() {
    // Blank is a valid answer: the centre then sits at the top level.
    if (medSumariza->text().trimmed().isEmpty()) {
        lblSumariza->setText(QStringLiteral(" "));
        return;
    }
    std::optional<CentroResultado> c;
    if (!ConReintento([&] { c = LeerCentro(DbEjercicio(), medSumariza->text()); })) return;
    if (!c) {
        MsgExclamacion(kMsgCentroInexistente);
        medSumariza->setFocus(Qt::OtherFocusReason);
        return;
    }
    lblSumariza->setText(c->nombre.trimmed().isEmpty() ? QString() : c->nombre);
}

void frmActuCentrosDeResultados::Editar() {
    EditarFila(medCodigo, txtNombre);
}

void frmActuCentrosDeResultados::Aceptar() {
    if (medCodigo->text().trimmed().isEmpty()) {
        Inactivo();
        return;
    }
    CentroResultado c;
    // During a change the key is the stored code, so text in the code field cannot send the update
    // to another centre.
    c.numero = modo_ == Modo::Cambio ? mostrado_ : medCodigo->text().trimmed();
    c.nombre = txtNombre->text();
    c.imputable = cboImputable->currentIndex();
    c.sumariza = medSumariza->text();
    QString rechazo;
    bool grabado = false;
    const bool hecho = ConReintento([&] {
        // The parent check and the write share one block, so a repeated attempt checks again
        // before it writes. A rejected parent leaves grabado false, which is why rechazo has to be
        // looked at first below.
        rechazo = ValidarSumarizaCentro(DbEjercicio(), c.numero, c.sumariza);
        // The last argument asks for an insert in any mode other than Cambio.
        if (rechazo.isEmpty()) grabado = GrabarCentro(DbEjercicio(), c, modo_ != Modo::Cambio);
    });
    if (!hecho) return;
    if (!rechazo.isEmpty()) {
        MsgExclamacion(rechazo);
        Transicion t(this);
        medSumariza->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!grabado) {
        MsgExclamacion(kMsgCentroInexistente);
        return;
    }
    Inactivo();
}

void frmActuCentrosDeResultados::Eliminar() {
    if (!MsgPreguntaSi(kMsgEliminarCuenta, true)) return;
    bool borrado = false;
    // Without a stored centre on the form mostrado_ is empty, and the typed code is used instead.
    const QString codigo = mostrado_.isEmpty() ? medCodigo->text() : mostrado_;
    if (!ConReintento([&] { borrado = BorrarCentro(DbEjercicio(), codigo); })) return;
    if (!borrado) {
        MsgExclamacion(kMsgCentroConImputaciones);
        return;
    }
    Inactivo();
}

void frmActuCentrosDeResultados::CampoDejado(QWidget* campo) {
    if (campo == medCodigo)
        SalirCodigo();
    else if (campo == medSumariza)
        SalirSumariza();
}

bool frmActuCentrosDeResultados::Tecla(QWidget* origen, int tecla) {
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // Enter on the code is handled here so that the lookup runs through EnterEnCodigo; other keys
    // keep the base window's behaviour.
    if (enter && origen == medCodigo) {
        EnterEnCodigo(txtNombre, [this] { SalirCodigo(); });
        return true;
    }
    return VentanaABM::Tecla(origen, tecla);
}

void frmActuCentrosDeResultados::Escape(QWidget* origen) {
    // EscapeEnCodigo gets the first say. When it declines, the whole form is reset and unsaved
    // changes are dropped.
    if (!EscapeEnCodigo(origen, medCodigo)) Inactivo();
}
