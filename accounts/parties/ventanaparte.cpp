/*
 * Drives the form that adds, shows, changes and deletes the party row of one chart account. The
 * constructor makes the common fields and their grid; Completar, called once the derived window
 * has its own fields, places them, sets the Enter and Tab orders and connects the buttons. Leaving
 * the number reaches SalirCuenta through CampoDejado, which reads account and row and chooses
 * between add mode and the stored display. Confirmar and Borrar write through EscribirConReintento
 * and, once the write is confirmed, end in Inactivo. The accepted number is kept in cuenta_ as the
 * chart spells it, and Borrar deletes by it, not by the field's text.
 */
#include "ventanaparte.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "asientos.h"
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

namespace {

// As wide as its longest text in the field's font (set once the fonts are applied).
void AnchoCampo(QLineEdit* campo) {
    // Two spare characters and 8 pixels go on top of the field's limit: a field of 2 characters is
    // as wide as four zeros plus 8 pixels.
    campo->setFixedWidth(
        campo->fontMetrics().horizontalAdvance(QString(campo->maxLength() + 2, u'0')) + 8);
}

}  // namespace

VentanaParte::VentanaParte(TablaPartes tabla, const QString& titulo, QWidget* padre)
    : VentanaABM(titulo, 7200, 5400, padre), tabla_(tabla) {
    txtCuenta = CrearCampo("txtCuenta", 8);
    lblNombre = CrearEtiquetaNombre("lblNombre");
    lblNombre->setAccessibleName(QStringLiteral("Nombre de la cuenta"));
    txtContacto = CrearCampo("txtContacto", 30);
    txtDomicilio = CrearCampo("txtDomicilio", 30);
    txtLocalidad = CrearCampo("txtLocalidad", 30);
    txtCodPos = CrearCampo("txtCodPos", 10);
    txtProvincia = CrearCampo("txtProvincia", 2);
    lblProvincia = CrearEtiquetaNombre("lblProvincia");
    lblProvincia->setAccessibleName(QStringLiteral("Nombre de la provincia"));
    medCUIT = CrearCampo("medCUIT", 13);
    // The blank after the semicolon is the mask's prompt, so displayText of an untouched field
    // still has its two hyphens. An empty CUIT is therefore recognised by comparing with
    // kCuitVacio, not with an empty string.
    medCUIT->setInputMask(QStringLiteral("99-99999999-9; "));
    txtCondIVA = CrearCampo("txtCondIVA", 23);
    txtTelefonos = CrearCampo("txtTelefonos", 15);
    txtTelefax = CrearCampo("txtTelefax", 15);
    txtEMAIL = CrearCampo("txtEMAIL", 35);

    grilla_ = new QGridLayout;
    const std::pair<QString, QLineEdit*> filas[] = {
        {QStringLiteral("Cod. &Cuenta:"), txtCuenta},
        {QStringLiteral("&Titular:"), txtContacto},
        {QStringLiteral("&Domicilio:"), txtDomicilio},
        {QStringLiteral("&Localidad:"), txtLocalidad},
        {QStringLiteral("Codigo Postal:"), txtCodPos},
        {QStringLiteral("&Provincia:"), txtProvincia},
        {QStringLiteral("C.&U.I.T."), medCUIT},
        {QStringLiteral("I.V.A.:"), txtCondIVA},
        {QStringLiteral("T&eléfonos:"), txtTelefonos},
        {QStringLiteral("Fax:"), txtTelefax},
        {QStringLiteral("e-&mail:"), txtEMAIL},
    };
    for (int i = 0; i < static_cast<int>(std::size(filas)); ++i) {
        grilla_->addWidget(CrearEtiqueta(filas[i].first, filas[i].second), i, 0);
        const int largo = filas[i].second->maxLength();
        // Fields longer than 10 characters span columns 1 and 2. The number and the province are
        // shorter and stay in column 1, which leaves column 2 of their rows for the name labels.
        grilla_->addWidget(filas[i].second, i, 1, 1, largo > 10 ? 2 : 1, Qt::AlignLeft);
    }
    // Rows 0 and 5 are the places of txtCuenta and txtProvincia in `filas`; a field inserted
    // before either one must move these numbers too.
    grilla_->addWidget(lblNombre, 0, 2);
    grilla_->addWidget(lblProvincia, 5, 2);
    grilla_->setColumnStretch(2, 1);

    FiltroBusqueda::InstalarCuenta(txtCuenta, tabla == TablaPartes::Deudores
                                                  ? FiltroCuentas::Clientes()
                                                  : FiltroCuentas::Proveedores());
    FiltroBusqueda::Instalar(txtProvincia, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarProvinciasIB, QStringLiteral("CODIGO"));
    });
}

// A derived constructor must end up here once: until then grilla_ belongs to no layout and no
// button is connected.
void VentanaParte::Completar(QWidget* extra, const QList<QWidget*>& orden) {
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grilla_);
    if (extra) principal->addWidget(extra);
    principal->addStretch();
    principal->addWidget(CrearBotones());

    QList<QWidget*> cadena{txtCuenta,    txtContacto,  txtDomicilio, txtLocalidad,
                           txtCodPos,    txtProvincia, medCUIT,      txtCondIVA,
                           txtTelefonos, txtTelefax,   txtEMAIL};
    cadena << orden;
    // The buttons join `cadena` only after this loop, so they take part in the Tab order but not
    // in the Enter chain, whose last field gets nullptr as its next one.
    for (int i = 1; i < cadena.size(); ++i)
        Encadenar(cadena[i], i + 1 < cadena.size() ? cadena[i + 1] : nullptr);
    cadena << cmdConfirma << cmdModiCuenta << cmdSalir << cmdModifica << cmdBorra << cmdAnula;
    for (int i = 0; i + 1 < cadena.size(); ++i) setTabOrder(cadena[i], cadena[i + 1]);

    connect(cmdConfirma, &QPushButton::clicked, this, &VentanaParte::Confirmar);
    connect(cmdModiCuenta, &QPushButton::clicked, this, &VentanaParte::ModificarCuenta);
    connect(cmdModifica, &QPushButton::clicked, this, &VentanaParte::Modificar);
    connect(cmdBorra, &QPushButton::clicked, this, &VentanaParte::Borrar);
    ConectarCierre();
    for (auto [boton, pista] : {std::pair{cmdConfirma, QStringLiteral("Confirmar los datos")},
                                {cmdModiCuenta, QStringLiteral("Modificar la cuenta")},
                                {cmdSalir, kTextoVolverMenu},
                                {cmdModifica, QStringLiteral("Modificar los datos")},
                                {cmdBorra, QStringLiteral("Borrar los datos")},
                                {cmdAnula, kTextoVolverMenu}})
        PistaBoton(boton, pista);

    // Only line edits among the derived window's fields are added here, whereas the Enter and Tab
    // orders take every widget of `orden`.
    QList<QWidget*> vigilados{txtCuenta, txtProvincia};
    for (QWidget* w : orden)
        if (qobject_cast<QLineEdit*>(w)) vigilados << w;
    PrepararControles({txtCuenta, medCUIT}, vigilados);
    // The widths are measured in the font the fields have by now and must be set before the
    // window's size is fixed. The search by type also reaches the line edits inside `extra`.
    for (QLineEdit* e : findChildren<QLineEdit*>()) AnchoCampo(e);
    FijarTamano();
    txtCuenta->setFocus();
}

// Leaves txtCuenta, lblNombre and cuenta_ alone: SalirCuenta calls it in add mode, when the
// account has just been accepted.
void VentanaParte::Limpiar() {
    for (QLineEdit* e : {txtContacto, txtDomicilio, txtLocalidad, txtCodPos, txtProvincia, medCUIT,
                         txtCondIVA, txtTelefonos, txtTelefax, txtEMAIL})
        e->clear();
    lblProvincia->clear();
    LimpiarExtra();
}

void VentanaParte::MostrarDatos(const DatosParte& d) {
    txtCuenta->setText(d.numero);
    txtContacto->setText(d.contacto);
    txtDomicilio->setText(d.domicilio);
    txtLocalidad->setText(d.localidad);
    txtCodPos->setText(d.codPos);
    txtProvincia->setText(d.provincia);
    // The name of the province is not sought here; SalirProvincia writes it when that field is
    // left, so the name of an earlier row must not remain.
    lblProvincia->clear();
    // A CUIT stored without its mask's shape shows the empty mask.
    medCUIT->setText(CuitConMascara(d.cuit) ? d.cuit : QString());
    txtCondIVA->setText(d.condIva);
    txtTelefonos->setText(d.telefonos);
    txtTelefax->setText(d.telefax);
    txtEMAIL->setText(d.email);
    MostrarExtra(d);
}

// With cuenta_ empty, a later Borrar has nothing to delete and simply comes back here.
void VentanaParte::Inactivo() {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    cuenta_.clear();
    Limpiar();
    HabilitarCampos(this, true);
    MostrarFila(-1);
    txtCuenta->clear();
    lblNombre->clear();
    txtCuenta->setFocus(Qt::OtherFocusReason);
}

// Runs both when the focus leaves the number and when Enter is pressed in it. An empty number, a
// cancelled read or an unknown account puts the focus back in the field; a cancelled read also
// leaves the typed number in place.
void VentanaParte::SalirCuenta() {
    Transicion t(this);
    const QString numero = txtCuenta->text().trimmed();
    if (numero.isEmpty()) {
        txtCuenta->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The account whose row is being typed: what was typed stays.
    if (FilaVisible() == 0 && numero.compare(cuenta_, Qt::CaseInsensitive) == 0) {
        // After Enter the focus is still in the number and has to be moved on; if the user has
        // already gone to another field, it stays there.
        if (txtCuenta->hasFocus()) txtContacto->setFocus(Qt::TabFocusReason);
        return;
    }
    CursorEspera cursor;
    std::optional<CuentaPlan> cuenta;
    std::optional<DatosParte> parte;
    // The block may run again after a failure, so both results are set anew on each attempt. The
    // row is sought by the chart's spelling of the number, not by the one typed.
    if (!ConReintento([&] {
            cuenta = LeerCuenta(DbEjercicio(), numero);
            parte.reset();
            if (cuenta) parte = LeerParte(DbEjercicio(), tabla_, cuenta->numero);
        })) {
        txtCuenta->setFocus(Qt::OtherFocusReason);
        return;
    }
    cursor.Restaurar();
    if (!cuenta) {
        MsgExclamacion(kMsgCuentaInexistente);
        txtCuenta->clear();
        lblNombre->clear();
        txtCuenta->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Set before the two cases part, since the add mode below shows this spelling and the test at
    // the top of the method compares with it.
    cuenta_ = cuenta->numero;
    if (!parte) {
        modo_ = Modo::Alta;
        Limpiar();
        HabilitarCampos(this, true);
        txtCuenta->setText(cuenta_);
        lblNombre->setText(cuenta->nombre.trimmed());
        MostrarFila(0);
        txtContacto->setFocus(Qt::TabFocusReason);
        return;
    }
    MostrarDatos(*parte);
    lblNombre->setText(cuenta->nombre.trimmed());
    MostrarGuardada();
}

void VentanaParte::Rechazar(QWidget* campo, const QString& mensaje) {
    Transicion t(this);
    MsgExclamacion(mensaje);
    campo->setFocus(Qt::OtherFocusReason);
}

void VentanaParte::Confirmar() {
    // This test comes before the one for the account, so a wholly blank form gets the CUIT
    // message. The silent return to the idle state needs a CUIT typed and an empty number.
    if (medCUIT->displayText() == kCuitVacio) {
        Rechazar(medCUIT, kMsgCuitVacio);
        return;
    }
    if (txtCuenta->text().trimmed().isEmpty()) {
        Inactivo();
        return;
    }
    DatosParte d;
    d.numero = txtCuenta->text().trimmed();
    d.contacto = txtContacto->text();
    d.domicilio = txtDomicilio->text();
    d.localidad = txtLocalidad->text();
    d.codPos = txtCodPos->text();
    d.provincia = txtProvincia->text().trimmed();
    // displayText keeps the positions left blank, which text() would drop, so what is stored has
    // the layout seen on the screen.
    d.cuit = medCUIT->displayText();
    d.condIva = txtCondIVA->text();
    d.telefonos = txtTelefonos->text();
    d.telefax = txtTelefax->text();
    d.email = txtEMAIL->text();
    TomarExtra(d);
    // The account and the codes are checked again inside the transaction: a row is never
    // written for an account, jurisdiction or regime that is not there.
    QWidget* campo = nullptr;
    QString mensaje;
    CursorEspera cursor;
    const ResultadoEscritura escrito = EscribirConReintento(DbEjercicio(), [&] {
        BaseDatos& db = DbEjercicio();
        // A retry runs this block from the start; a field refused in an earlier attempt must not
        // be reported for a later one.
        campo = nullptr;
        if (const auto cuenta = LeerCuenta(db, d.numero)) {
            // The row is written under the chart's own spelling even if the number was retyped in
            // other capitals.
            d.numero = cuenta->numero;
        } else {
            campo = txtCuenta;
            mensaje = kMsgCuentaInexistente;
            return false;
        }
        if (!d.provincia.isEmpty() && !BuscarProvinciaIB(db, d.provincia)) {
            campo = txtProvincia;
            mensaje = kMsgProvinciaParteInexistente;
            return false;
        }
        if (!ValidarExtra(campo, mensaje)) return false;
        GrabarParte(db, tabla_, d);
        return true;
    });
    cursor.Restaurar();
    // Nothing was written and the form keeps what was typed, so the user can confirm again.
    if (escrito == ResultadoEscritura::Cancelada) return;
    if (escrito == ResultadoEscritura::Rechazada) {
        // A code refused when its field was left has been said already.
        if (campo && focusWidget() != campo) Rechazar(campo, mensaje);
        return;
    }
    Inactivo();
}

// Without an accepted account the write is skipped and the form just goes idle. A deletion that is
// not confirmed leaves the row on screen.
void VentanaParte::Borrar() {
    if (!cuenta_.isEmpty() && EscribirConReintento(DbEjercicio(), [&] {
            BorrarParte(DbEjercicio(), tabla_, cuenta_);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return;
    Inactivo();
}

void VentanaParte::Modificar() {
    EditarFila(txtCuenta, txtContacto);
}

void VentanaParte::ModificarCuenta() {
    Transicion t(this);
    HabilitarCampos(this, true);
    txtContacto->setFocus(Qt::OtherFocusReason);
}

void VentanaParte::EnterCuentaVacia() {
    Transicion t(this);
    txtCuenta->setFocus(Qt::OtherFocusReason);
}

// The province is optional: an empty code passes here and in Confirmar. A code that is not found
// brings its message and takes the focus back to the field.
void VentanaParte::SalirProvincia() {
    const QString codigo = txtProvincia->text().trimmed();
    if (codigo.isEmpty()) {
        lblProvincia->clear();
        return;
    }
    std::optional<ProvinciaIB> provincia;
    if (!ConReintento([&] { provincia = BuscarProvinciaIB(DbEjercicio(), codigo); })) return;
    if (!provincia) {
        Rechazar(txtProvincia, kMsgProvinciaParteInexistente);
        return;
    }
    lblProvincia->setText(provincia->nombre);
}

void VentanaParte::CampoDejado(QWidget* campo) {
    if (campo == txtCuenta)
        SalirCuenta();
    else if (campo == txtProvincia)
        SalirProvincia();
}

bool VentanaParte::Tecla(QWidget* origen, int tecla) {
    // Enter in the number does not follow the Enter chain, because SalirCuenta decides where the
    // focus goes according to what it finds.
    if (origen == txtCuenta && EsEnter(tecla)) {
        if (txtCuenta->text().trimmed().isEmpty())
            EnterCuentaVacia();
        else
            SalirCuenta();
        return true;
    }
    return VentanaABM::Tecla(origen, tecla);
}

bool VentanaParte::CierraConEscape(QWidget* campo) const {
    return campo == txtProvincia;
}

// The order matters: the number's own handling comes first, then the fields that close the window.
// From any other field Inactivo discards what was typed without asking.
void VentanaParte::Escape(QWidget* origen) {
    if (EscapeEnCodigo(origen, txtCuenta)) return;
    if (CierraConEscape(origen)) {
        close();
        return;
    }
    Inactivo();
}
