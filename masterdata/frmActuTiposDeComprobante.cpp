/*
 * Maintains voucher types in a single form that looks up a code, then adds, changes or deletes its
 * row. SalirCodigo decides between a new type and a stored one and records the choice in modo_ and
 * mostrado_, from which Grabar and Eliminar take the key. The debit/credit list depends on the
 * current-account field, so ActualizarDH has to run again whenever the fields are enabled as a
 * group. Grabar leaves the form filled when the write is refused and empties it when the write
 * succeeds.
 */
#include "frmActuTiposDeComprobante.h"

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
#include "tipocomp.h"

namespace {

// Letters typed into the box become capitals.
void Mayusculas(QLineEdit* campo) {
    // textEdited fires for user edits but not for setText, so the correction below does not
    // trigger itself.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& t) {
        const QString m = t.toUpper();
        if (m == t) return;
        // setText moves the cursor to the end, so its place is saved first. Typing "c" before an
        // existing "V" gives "CV" with the cursor still after the C.
        const int cursor = campo->cursorPosition();
        campo->setText(m);
        campo->setCursorPosition(cursor);
    });
}

}  // namespace

frmActuTiposDeComprobante::frmActuTiposDeComprobante(QWidget* padre)
    : VentanaABM(QStringLiteral("Tipos de comprobante"), 7200, 4200, padre) {
    setObjectName(QStringLiteral("frmActuTiposDeComprobante"));
    auto texto = [this](const char* nombre, int largo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setMaxLength(largo);
        return e;
    };
    txtCodigo = texto("txtCodigo", 2);
    txtNombre = texto("txtNombre", 20);
    txtSubdiario = texto("txtSubdiario", 2);
    txtCtaCte = texto("txtCtaCte", 2);
    cboAfectaIB = new QComboBox(this);
    cboAfectaIB->setObjectName(QStringLiteral("cboAfectaIB"));
    // The order matters: index 0 is written as "S" and index 1 as "N" in Grabar.
    cboAfectaIB->addItems({QStringLiteral("Sí"), QStringLiteral("No")});
    cboDH = new QComboBox(this);
    cboDH->setObjectName(QStringLiteral("cboDH"));
    // The index is the stored dh value: 0 for blank, 1 for Debe, 2 for Haber.
    cboDH->addItems({QString(), QStringLiteral("Debe"), QStringLiteral("Haber")});
    Mayusculas(txtSubdiario);
    Mayusculas(txtCtaCte);

    auto* g = new QGridLayout;
    int fila = 0;
    // Adds one row and advances fila, which is captured by reference. The buddy link lets the & in
    // a label work as a shortcut, so Alt+H goes to cboDH.
    auto agregar = [&](const QString& etiqueta, QWidget* campo, const QString& ayuda = {}) {
        auto* l = new QLabel(etiqueta, this);
        l->setBuddy(campo);
        g->addWidget(l, fila, 0);
        g->addWidget(campo, fila, 1);
        if (!ayuda.isEmpty()) g->addWidget(new QLabel(ayuda, this), fila, 2);
        ++fila;
    };
    agregar(QStringLiteral("Codigo del Tipo de Comprobante:"), txtCodigo);
    agregar(QStringLiteral("Descripcion:"), txtNombre);
    agregar(QStringLiteral("Interviene en Iva Compras o Iva Ventas (C/V)"), txtSubdiario,
            QStringLiteral("C=Compras V=Ventas Vacio=Ninguno"));
    agregar(QStringLiteral("¿Interviene en el proceso de &Ingresos Brutos?"), cboAfectaIB);
    agregar(QStringLiteral("Suma o Resta en las Cuentas Corrientes? (+/- )"), txtCtaCte,
            QStringLiteral("Vacio = No afecta"));
    agregar(QStringLiteral("Verifica Debe / &Haber?"), cboDH);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(g);
    principal->addStretch();
    principal->addWidget(CrearBotones());

    setTabOrder(txtCodigo, txtNombre);
    setTabOrder(txtNombre, txtSubdiario);
    setTabOrder(txtSubdiario, cboAfectaIB);
    setTabOrder(cboAfectaIB, txtCtaCte);
    setTabOrder(txtCtaCte, cboDH);
    setTabOrder(cboDH, cmdConfirma);
    // txtSubdiario and txtCtaCte are not chained here, because Tecla checks their text before
    // choosing where Enter goes.
    Encadenar(txtNombre, txtSubdiario);
    Encadenar(cboAfectaIB, txtCtaCte);
    Encadenar(cboDH, nullptr);

    FiltroBusqueda::Instalar(txtCodigo, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarTipoComp, QStringLiteral("CODIGO"));
    });
    // textChanged also fires when code sets the text, so loading or clearing a type updates cboDH
    // as well as typing does.
    connect(txtCtaCte, &QLineEdit::textChanged, this, &frmActuTiposDeComprobante::ActualizarDH);

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuTiposDeComprobante::Grabar);
    connect(cmdModiCuenta, &QPushButton::clicked, this,
            [this] { txtNombre->setFocus(Qt::OtherFocusReason); });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuTiposDeComprobante::Editar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuTiposDeComprobante::Eliminar);
    connect(cmdAnula, &QPushButton::clicked, this, &QWidget::close);

    PrepararControles({}, {txtCodigo, txtCtaCte});
    FijarTamano();
    txtCodigo->setFocus();
}

// A type that does not touch current accounts has no side to verify. Callers run this after
// HabilitarCampos(this, true), so that the dependency has the last word on cboDH.
void frmActuTiposDeComprobante::ActualizarDH() {
    cboDH->setEnabled(!txtCtaCte->text().trimmed().isEmpty());
}

void frmActuTiposDeComprobante::LimpiarCampos() {
    txtNombre->clear();
    txtSubdiario->clear();
    cboAfectaIB->setCurrentIndex(0);
    txtCtaCte->clear();
    cboDH->setCurrentIndex(0);
}

// Differs from Escape in that it also clears the code, since the row just written or deleted is
// finished with.
void frmActuTiposDeComprobante::Vaciar() {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    mostrado_.clear();
    HabilitarCampos(this, true);
    LimpiarCampos();
    ActualizarDH();
    txtCodigo->clear();
    MostrarFila(-1);
    txtCodigo->setFocus(Qt::OtherFocusReason);
}

void frmActuTiposDeComprobante::SalirCodigo() {
    Transicion t(this);
    if (txtCodigo->text().trimmed().isEmpty()) {
        txtCodigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    std::optional<TipoComprobante> tipo;
    // If the read fails, the mode and the fields stay as they were.
    if (!ConReintento([&] { tipo = LeerTipoComp(DbEjercicio(), txtCodigo->text()); })) return;
    if (!tipo) {
        // An unknown code means a new type. The typed code stays in its field, and Grabar uses it
        // as the key.
        modo_ = Modo::Alta;
        mostrado_.clear();
        HabilitarCampos(this, true);
        LimpiarCampos();
        ActualizarDH();
        MostrarFila(0);
        return;
    }
    modo_ = Modo::Cambio;
    mostrado_ = tipo->codigo;
    txtNombre->setText(tipo->nombre);
    txtSubdiario->setText(tipo->subdiario);
    // An empty flag counts as "S"; a value other than "S" or empty shows as No.
    cboAfectaIB->setCurrentIndex(
        tipo->afectaIB == QLatin1String("S") || tipo->afectaIB.isEmpty() ? 0 : 1);
    txtCtaCte->setText(tipo->ctaCte);
    // Values outside the list fall back to the blank entry, so a stored 3 or -1 shows as 0.
    cboDH->setCurrentIndex(tipo->dh >= 0 && tipo->dh <= 2 ? tipo->dh : 0);
    MostrarFila(1);
    cmdModifica->setFocus(Qt::OtherFocusReason);
    // Comes last because setting txtCtaCte above can enable cboDH through ActualizarDH. The focus
    // is already on cmdModifica, so it is not left on a field being disabled.
    HabilitarCampos(this, false);
}

void frmActuTiposDeComprobante::Editar() {
    Transicion t(this);
    HabilitarCampos(this, true);
    // The code is the key of the row, so it stays locked during a change. modo_ is still Cambio
    // from SalirCodigo, which makes Grabar update instead of insert.
    txtCodigo->setEnabled(false);
    ActualizarDH();
    txtNombre->setFocus(Qt::OtherFocusReason);
    MostrarFila(0);
}

void frmActuTiposDeComprobante::Grabar() {
    if (txtCodigo->text().trimmed().isEmpty()) {
        Vaciar();
        return;
    }
    TipoComprobante tipo;
    // For a change the key comes from the row that was loaded, not from the field.
    tipo.codigo = modo_ == Modo::Cambio ? mostrado_ : txtCodigo->text();
    tipo.nombre = txtNombre->text();
    tipo.subdiario = txtSubdiario->text();
    tipo.afectaIB = cboAfectaIB->currentIndex() == 0 ? QStringLiteral("S") : QStringLiteral("N");
    tipo.ctaCte = txtCtaCte->text();
    // A disabled list may still show an old choice. If the user picks Haber (2) and then empties
    // txtCtaCte, 0 is written.
    tipo.dh = cboDH->isEnabled() ? cboDH->currentIndex() : 0;
    ResultadoTipoComp r = ResultadoTipoComp::Grabado;
    if (!ConReintento([&] { r = GrabarTipoComp(DbEjercicio(), tipo, modo_ != Modo::Cambio); }))
        return;
    Transicion t(this);
    switch (r) {
        case ResultadoTipoComp::Grabado:
            Vaciar();
            return;
        case ResultadoTipoComp::SubdiarioInvalido:
            MsgExclamacion(kMsgSubdiarioInvalido);
            // A disabled widget cannot take the focus, so the field is enabled before the user is
            // sent back to it with its text selected.
            txtSubdiario->setEnabled(true);
            txtSubdiario->setFocus(Qt::OtherFocusReason);
            SeleccionarTexto(txtSubdiario);
            return;
        case ResultadoTipoComp::CtaCteInvalida:
            MsgExclamacion(kMsgCtaCteInvalida);
            txtCtaCte->setEnabled(true);
            txtCtaCte->setFocus(Qt::OtherFocusReason);
            SeleccionarTexto(txtCtaCte);
            return;
        case ResultadoTipoComp::Inexistente:
            MsgExclamacion(kMsgTipoCompInexistente);
            return;
    }
}

void frmActuTiposDeComprobante::Eliminar() {
    // The loaded code is preferred over the typed one. On refusal the form stays as it is, so the
    // user can still see the type concerned.
    const QString codigo = mostrado_.isEmpty() ? txtCodigo->text() : mostrado_;
    bool borrado = false;
    if (!ConReintento([&] { borrado = BorrarTipoComp(DbEjercicio(), codigo); })) return;
    if (!borrado) {
        MsgExclamacion(kMsgTipoCompConModelo);
        return;
    }
    Vaciar();
}

void frmActuTiposDeComprobante::CampoDejado(QWidget* campo) {
    if (campo == txtCodigo)
        SalirCodigo();
    else if (campo == txtCtaCte)
        ActualizarDH();
}

bool frmActuTiposDeComprobante::Tecla(QWidget* origen, int tecla) {
    if (!EsEnter(tecla)) return VentanaABM::Tecla(origen, tecla);
    if (origen == txtCodigo) {
        if (txtCodigo->text().trimmed().isEmpty()) {
            close();
            return true;
        }
        SalirCodigo();
        // Only a new type moves on to the description. For a stored one SalirCodigo has already
        // put the focus on cmdModifica.
        if (modo_ == Modo::Alta) {
            Transicion t(this);
            txtNombre->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    if (origen == txtSubdiario) {
        // A rejected code is wiped and the focus stays, so Enter does not get past this field with
        // an invalid value.
        if (SubdiarioValido(txtSubdiario->text()))
            IrA(cboAfectaIB);
        else
            txtSubdiario->clear();
        return true;
    }
    if (origen == txtCtaCte) {
        if (!CtaCteValido(txtCtaCte->text())) {
            txtCtaCte->clear();
            return true;
        }
        // Must run before the next line, which reads the enabled state of cboDH to choose between
        // that list and the confirm button.
        ActualizarDH();
        // The cast gives both branches a common type, as QComboBox and QPushButton pointers do not
        // convert to each other.
        IrA(cboDH->isEnabled() ? static_cast<QWidget*>(cboDH) : cmdConfirma);
        return true;
    }
    return VentanaABM::Tecla(origen, tecla);
}

// On the code field Escape closes the window. Elsewhere it drops the entry without saving but
// leaves the code text in place, so the user can look it up again.
void frmActuTiposDeComprobante::Escape(QWidget* origen) {
    if (origen == txtCodigo) {
        close();
        return;
    }
    Transicion t(this);
    modo_ = Modo::Ninguno;
    mostrado_.clear();
    HabilitarCampos(this, true);
    LimpiarCampos();
    ActualizarDH();
    MostrarFila(-1);
    txtCodigo->setFocus(Qt::OtherFocusReason);
}
