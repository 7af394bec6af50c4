/*
 * Adds a withholding frame with two fields to the shared party window, and overrides the base
 * class's steps for clearing, showing, collecting and checking data so that they cover those
 * fields. The regime code is looked up in the database when its field is left and again in
 * ValidarExtra.
 */
#include "frmActuProveedores.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "basedatos.h"
#include "campocuenta.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "reintento.h"
#include "retenciones.h"
#include "ventanas.h"

frmActuProveedores::frmActuProveedores(QWidget* padre)
    : VentanaParte(TablaPartes::Proveedores, kTituloProveedores, padre) {
    setObjectName(QStringLiteral("frmActuProveedores"));
    fraRetencion = new QGroupBox(QStringLiteral("Retención Ganancias"), this);
    fraRetencion->setObjectName(QStringLiteral("fraRetencion"));
    txtCodRet = CrearCampo("txtCodRet", 3);
    cboInscripto = CrearLista("cboInscripto", kOpcionesInscripto);
    auto* g = new QGridLayout(fraRetencion);
    g->addWidget(CrearEtiqueta(QStringLiteral("Codigo:"), txtCodRet), 0, 0);
    g->addWidget(txtCodRet, 0, 1, Qt::AlignLeft);
    g->addWidget(CrearEtiqueta(QStringLiteral("Inscripto: (Si / No)"), cboInscripto), 0, 2);
    g->addWidget(cboInscripto, 0, 3, Qt::AlignLeft);
    g->setColumnStretch(4, 1);

    FiltroBusqueda::Instalar(txtCodRet, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarRetenciones, QStringLiteral("CODIGO"));
    });
    // Hands over the frame and its fields, so all three must exist by now.
    Completar(fraRetencion, {txtCodRet, cboInscripto});
}

void frmActuProveedores::AbrirRetenciones() {
    const QString nombre = QStringLiteral("frmActuRetenciones");
    if (!VentanaRegistrada(nombre)) return;
    // The codes are read from the database when the field is left, so a regime added there
    // is known at once.
    MostrarVentanaModal(CrearVentana(nombre, this));
    // Brings the user back to the code field once the modal window has closed.
    activateWindow();
    txtCodRet->setFocus(Qt::OtherFocusReason);
}

void frmActuProveedores::LimpiarExtra() {
    txtCodRet->clear();
    cboInscripto->setCurrentIndex(0);
}

void frmActuProveedores::MostrarExtra(const DatosParte& d) {
    txtCodRet->setText(d.codRet);
    cboInscripto->setCurrentIndex(d.inscripto);
}

void frmActuProveedores::TomarExtra(DatosParte& d) {
    d.codRet = txtCodRet->text().trimmed();
    // A combo box with nothing selected reports -1, which is stored as 0, the first choice.
    d.inscripto = std::max(cboInscripto->currentIndex(), 0);
}

bool frmActuProveedores::ValidarExtra(QWidget*& campo, QString& mensaje) {
    // A blank code is valid, since the regime is optional. On success campo and mensaje stay
    // untouched; on failure they name the field and the text to show.
    if (txtCodRet->text().trimmed().isEmpty() ||
        LeerRegimenRetencion(DbEjercicio(), txtCodRet->text()))
        return true;
    campo = txtCodRet;
    mensaje = kMsgRetencionInexistente;
    return false;
}

void frmActuProveedores::EnterCuentaVacia() {
    close();
}

bool frmActuProveedores::CierraConEscape(QWidget* campo) const {
    return campo == txtCodRet || VentanaParte::CierraConEscape(campo);
}

bool frmActuProveedores::Tecla(QWidget* origen, int tecla) {
    if (origen == txtCodRet && tecla == Qt::Key_Insert) {
        AbrirRetenciones();
        return true;
    }
    return VentanaParte::Tecla(origen, tecla);
}

void frmActuProveedores::CampoDejado(QWidget* campo) {
    if (campo != txtCodRet) {
        VentanaParte::CampoDejado(campo);
        return;
    }
    const QString codigo = txtCodRet->text().trimmed();
    if (codigo.isEmpty()) return;
    std::optional<RegimenRetencion> regimen;
    // When the read is given up, regimen is still empty. Returning here keeps that from being
    // reported as a code that does not exist.
    if (!ConReintento([&] { regimen = LeerRegimenRetencion(DbEjercicio(), codigo); })) return;
    if (!regimen) Rechazar(txtCodRet, kMsgRetencionInexistente);
}
