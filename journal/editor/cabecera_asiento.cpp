// The voucher header of the entry editor: look-ups, and the window's handlers for the header
// fields (Enter, leaving a field, lookup and maintenance keys).

#include "cabecera_asiento.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "asientos.h"
#include "basedatos.h"
#include "campocuenta.h"
#include "clave_texto.h"
#include "cursorespera.h"
#include "editor_asiento.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "frmActuAsientos.h"
#include "frmBuscar.h"
#include "frmBuscarDetallesDelAsiento.h"
#include "globales.h"
#include "grilla_asiento.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"
#include "tipocomp.h"
#include "ventanas.h"

// ---- Texts

QString MensajeComprobanteExistente(const QString& cuenta) {
    // The account goes in as the caller gives it. SalirNumeroComprobante and SalirCuenta pass the
    // field's text untrimmed.
    return kMsgComprobanteExistente + QLatin1Char(' ') + cuenta;
}

// ---- Look-ups

std::optional<DatosTipoComp> LeerDatosTipoComp(BaseDatos& db, const QString& codigo) {
    // Both sides are trimmed and compared without case, so more than one row can match, such as
    // "FC" and " fc". The lowest rowid then wins, which keeps the answer the same from one call to
    // the next.
    Consulta q =
        db.Preparar(QStringLiteral("SELECT Nombre, Subdiario, AfectaIB, CtaCte, DH FROM TipoComp "
                                   "WHERE trim(Codigo) = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"),
                    {SinEspaciosAlBorde(codigo).toString()});
    if (!q.Siguiente()) return std::nullopt;
    DatosTipoComp d;
    d.nombre = q.Texto(0);
    d.subdiario = q.Texto(1).trimmed();
    // Trimming and upper-casing first lets the three flags below work on one form: " n " counts as
    // "N", and a blank value counts as Null.
    const QString afecta = q.Texto(2).trimmed().toUpper();
    d.afecta = AfectaIngresosBrutos(afecta);
    d.afectaNulo = afecta.isEmpty();
    d.afectaNo = afecta == u"N";
    d.ctaCte = !q.Texto(3).trimmed().isEmpty();
    d.dh = q.EsNulo(4) ? 0 : static_cast<int>(q.Entero(4));
    return d;
}

// Nullopt means there is no such row, while an empty string means a row without a name.
// ValidarJurisdiccion refuses the first and accepts the second.
std::optional<QString> NombreProvincia(BaseDatos& db, const QString& codigo) {
    Consulta q = db.Preparar(QStringLiteral("SELECT Nombre FROM Provincias WHERE Codigo = ?"),
                             {codigo.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    return q.Texto(0);
}

// The product code is looked up together with its jurisdiction. More than one row may carry the
// same pair, and the lowest rowid gives the name.
std::optional<QString> NombreProducto(BaseDatos& db, const QString& provincia,
                                      const QString& producto) {
    Consulta q = db.Preparar(
        QStringLiteral("SELECT Nombre FROM IB_Alicuotas WHERE Provincia = ? AND Producto = ? "
                       "ORDER BY rowid LIMIT 1"),
        {provincia.trimmed(), producto.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    return q.Texto(0);
}

QString CuentaEditor::TipoGrilla() const {
    // Kind "10" cut to one character would read as kind "1", so it gets a letter of its own.
    // LeerAsientoEditor applies the same rule to stored lines; change both together.
    return tipo == u"10" ? QStringLiteral("A") : tipo.left(1);
}

std::optional<CuentaEditor> LeerCuentaEditor(BaseDatos& db, const QString& numero) {
    Consulta q = db.Preparar(QStringLiteral("SELECT Nombre, IMPUTABLE, TipoCuenta, Unidad, "
                                            "Unidad2 FROM PlanCuentas WHERE Numero = ?"),
                             {numero.trimmed()});
    if (!q.Siguiente()) return std::nullopt;
    CuentaEditor c;
    c.nombre = q.Texto(0);
    // The column works in reverse of the flag: a value other than 0 marks a summary account, which
    // ChequearCuentaLeida refuses.
    c.imputable = q.EsNulo(1) || q.Entero(1) == 0;
    c.tipo = q.Texto(2).trimmed();
    c.unidad = q.Texto(3);
    c.unidad2 = q.Texto(4);
    return c;
}

CuentaChequeada ChequearCuentaEditor(BaseDatos& db, const QString& cuenta, CuentaEditor& datos) {
    std::optional<CuentaEditor> leida;
    {
        // The inner block ends the wait cursor before ChequearCuentaLeida can open a message.
        CursorEspera espera;
        // A read given up is reported apart from a missing account, so the caller can leave the
        // user's text as it is.
        if (!ConReintento([&] { leida = LeerCuentaEditor(db, cuenta); }))
            return CuentaChequeada::Cancelada;
    }
    return ChequearCuentaLeida(leida, datos);
}

CuentaChequeada ChequearCuentaLeida(const std::optional<CuentaEditor>& leida, CuentaEditor& datos) {
    if (!leida) {
        MsgExclamacion(kMsgCuentaInexistente);
        return CuentaChequeada::Inexistente;
    }
    if (!leida->imputable) {
        MsgExclamacion(kMsgCuentaImputable);
        return CuentaChequeada::Resumen;
    }
    // The caller's structure is written here alone, so after a refusal or a cancelled read it
    // still holds what it held before the call.
    datos = *leida;
    return CuentaChequeada::Valida;
}

bool EsCuentaClienteProveedor(BaseDatos& db, const QString& cuenta) {
    // The table is tested first because a query on a missing one would fail instead of finding
    // nothing. The table names come from this fixed list; the account goes in as a bound value. It
    // is compared as received, so callers trim it.
    for (const QString& tabla : {QStringLiteral("Proveedores"), QStringLiteral("Deudores")})
        if (db.ExisteTabla(tabla) &&
            db.Valor(QStringLiteral("SELECT 1 FROM %1 WHERE Numero = ?").arg(tabla), {cuenta})
                .isValid())
            return true;
    return false;
}

bool EsCuentaCtaCteSinFicha(BaseDatos& db, const QString& cuenta) {
    const QString numero = cuenta.trimmed();
    // COALESCE turns a Null kind into "0", so an invalid value can stand for a missing account and
    // nothing else.
    const QVariant tipo =
        db.Valor(QStringLiteral("SELECT COALESCE(trim(TipoCuenta), '0') FROM PlanCuentas WHERE "
                                "Numero = ?"),
                 {numero});
    if (!tipo.isValid()) return false;
    static const QStringList kTipos{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                    QStringLiteral("9")};
    if (!kTipos.contains(tipo.toString())) return false;
    return !EsCuentaClienteProveedor(db, numero);
}

bool ComprobanteDuplicado(BaseDatos& db, const ClaveComprobante& c) {
    // The entry's own number is excluded, so a stored entry does not clash with itself. A Null
    // type or letter equals an empty one, but a row with a Null point of sale or number matches
    // nothing, since SQL equality with Null is not true. Those two are compared as numbers: a
    // typed "0003" and "00000125" look for 3 and 125.
    return db
        .Valor(QStringLiteral(
                   "SELECT 1 FROM AsiCabeza WHERE Cuenta = ? AND Asiento <> ? AND "
                   "trim(COALESCE(TComp, '')) = ? COLLATE NOCASE AND trim(COALESCE(LComp, '')) = "
                   "? COLLATE NOCASE AND BComp = ? AND NComp = ? LIMIT 1"),
               {c.cuenta.trimmed(), c.asiento, c.tComp.trimmed(), c.lComp.trimmed(),
                static_cast<long long>(Val(c.bComp)), static_cast<long long>(Val(c.nComp))})
        .isValid();
}

// ---- The window's header fields

namespace {

// The lookup flag of the window for the length of a scope.
struct BanderaBusqueda {
    // While the flag is up, SalirTipo and SalirCuenta skip their checks, so focus lost to the
    // picker does not get a half-typed code refused. The destructor lowers it on whatever path the
    // lookup returns. It goes to false and not to its former value, so two of these must not be
    // nested on one flag.
    explicit BanderaBusqueda(bool& b) : b_(b) { b_ = true; }
    ~BanderaBusqueda() { b_ = false; }
    bool& b_;
};

}  // namespace

// Ties a lookup to each of these header fields. Only the type and the account raise busqueda_,
// because their leave handlers are the ones that test it.
void frmActuAsientos::PrepararCabecera() {
    FiltroBusqueda::Instalar(txtNumero, [this](QWidget*) { return BuscarNumero(); });
    FiltroBusqueda::Instalar(txtTComp, [this](QWidget* padre) {
        BanderaBusqueda b(busqueda_);
        return BuscarGenerico(padre, kSqlBuscarTiposComp, QStringLiteral("CODIGO"));
    });
    FiltroBusqueda::Instalar(
        txtCuenta,
        [this](QWidget* padre) {
            BanderaBusqueda b(busqueda_);
            // Customers, suppliers, and customers and suppliers.
            return BuscarCuenta(padre, FiltroCuentas{{QStringLiteral("3"), QStringLiteral("2"),
                                                      QStringLiteral("4")}});
        },
        true);
    for (QLineEdit* j : {txtJProd, txtJCom})
        FiltroBusqueda::Instalar(j, [](QWidget* padre) {
            // No flag is needed here: SalirCampo has no branch for the gross-income fields, so
            // losing the focus to the picker checks nothing.
            return BuscarGenerico(padre, kSqlBuscarProvincias, QStringLiteral("CODIGO"));
        });
    FiltroBusqueda::Instalar(txtProd, [this](QWidget* padre) {
        // The list is narrowed to the producing jurisdiction in txtJProd, the same pair that
        // ValidarProducto checks afterwards.
        const QString r = BuscarEnConsulta(kSqlBuscarProductos, QStringLiteral("PRODUCTO"), padre,
                                           {txtJProd->text().trimmed()});
        LimpiarIntercambio();
        return r;
    });
    FiltroBusqueda::Instalar(txtLComp, [](QWidget*) {
        // The letter has no table to pick from, so the lookup shows the letters in use and returns
        // an empty text.
        MsgInformacion(kMsgLetras);
        return QString();
    });
    FiltroBusqueda::Instalar(txtCuentaDesc, [this](QWidget* padre) {
        grdGrilla->GuardarObservacion();
        // The picker answers through this global. Emptying it first makes a picker closed without
        // a choice give an empty text instead of a leftover, and emptying it afterwards keeps the
        // answer from reaching the next reader.
        gParamIntercambio.clear();
        frmBuscarDetallesDelAsiento picker(txtDetalle->text(), padre, db_);
        picker.exec();
        const QString r = gParamIntercambio.trimmed();
        gParamIntercambio.clear();
        return r;
    });
}

// The header's own keys; Enter in the other fields, Up and the digits are the field kinds'.
bool frmActuAsientos::TeclaCabecera(QWidget* campo, QKeyEvent* k) {
    // True means the key was consumed here; false hands it on to the field's own handling.
    const int tecla = k->key();
    if (EnterSolo(k)) {
        if (campo == medNComp) {
            EnterNumeroComprobante();
        } else if (campo == txtCuenta || campo == txtCuentaDesc) {
            // Nothing is checked at this point. Moving the focus makes txtCuenta a field left, and
            // SalirCuenta does the check.
            Enfocar(grdGrilla);
        } else if (campo == txtJProd) {
            // The jurisdictions and the product are checked on Enter because SalirCampo does
            // nothing for them.
            ValidarJurisdiccion(txtJProd, lblJProd, true);
        } else if (campo == txtJCom) {
            ValidarJurisdiccion(txtJCom, lblJCom, true);
        } else if (campo == txtProd) {
            ValidarProducto(true);
        } else {
            return false;
        }
        return true;
    }
    // Modifiers must be absent, so Shift+Insert and Ctrl+Insert keep their usual paste and copy.
    if (tecla == Qt::Key_Insert && k->modifiers() == Qt::NoModifier) {
        if (campo == txtTComp) {
            AbrirVentanaModal(QStringLiteral("frmActuTiposDeComprobante"));
            return true;
        }
        if (campo == txtJProd || campo == txtJCom || campo == txtProd) {
            AbrirVentanaModal(QStringLiteral("frmActuAlicIngresosBrutos"));
            return true;
        }
        return false;
    }
    if (campo == txtLComp) {
        // Backspace passes; a digit (of any script) is refused; anything else is upper-cased.
        const QString t = k->text();
        // Backspace carries a control character, which is not printable, and arrows carry no text,
        // so both fall through to the line edit. Ctrl and Alt combinations pass too, which keeps
        // the shortcuts working.
        if (t.size() != 1 || !t[0].isPrint() ||
            (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // Typing "a" inserts "A"; typing "5" inserts nothing, yet true is still returned so the
        // line edit does not add it. Using insert() replaces a selection and respects the field's
        // length limit.
        if (!t[0].isNumber()) txtLComp->insert(t.toUpper());
        return true;
    }
    return false;
}

void frmActuAsientos::SalirCampo(QWidget* campo) {
    // Fields without a branch, such as the detail and the gross-income codes, can be left without
    // a check.
    if (campo == txtNumero)
        SalirNumero();
    else if (campo == medFecha)
        SalirFecha();
    else if (campo == medFVenc)
        SalirVencimiento();
    else if (campo == medBComp)
        SalirBoca();
    else if (campo == medNComp)
        SalirNumeroComprobante();
    else if (campo == txtTComp)
        SalirTipo();
    else if (campo == txtCuenta)
        SalirCuenta();
}

void frmActuAsientos::SalirFecha() {
    const QString fecha = medFecha->displayText();
    // The entry date fills the other two only where they hold no valid date, so dates already
    // typed survive a later change of this one.
    if (!EsFecha(medFComp->displayText())) medFComp->setText(fecha);
    if (!EsFecha(medFVenc->displayText())) medFVenc->setText(fecha);
    // For a new entry the reference date follows the field. For a stored one it stays as
    // CargarAsiento set it.
    if (Modo() == kModoAgregar) editor_->cabecera.fechaAlCargar = fecha;
}

void frmActuAsientos::SalirVencimiento() {
    if (EsFecha(medFVenc->displayText())) return;
    MsgExclamacion(kMsgDebeIngresarVencimiento);
    // Today's date is put in before the focus returns, so leaving the field again passes the test
    // above.
    medFVenc->setText(FormatoFecha(hoy()));
    Enfocar(medFVenc);
}

void frmActuAsientos::SalirBoca() {
    // Pads to four digits: "3" becomes "0003".
    medBComp->setText(Formato(Val(medBComp->displayText()), QStringLiteral("0000")));
}

void frmActuAsientos::EnterNumeroComprobante() {
    // A disabled control cannot take the focus, so the next stop depends on what SalirTipo left
    // enabled: the account, else the jurisdictions when the type affects gross income, else the
    // lines.
    if (txtCuenta->isEnabled())
        Enfocar(txtCuenta);
    else if (editor_->cabecera.afectaIB)
        Enfocar(txtJProd);
    else
        Enfocar(grdGrilla);
}

void frmActuAsientos::SalirNumeroComprobante() {
    const QString cuenta = txtCuenta->text().trimmed();
    // The test needs a counterparty and a new entry. A current-account number without a customer
    // or supplier record is exempt, as it is in SalirCuenta.
    if (cuenta.isEmpty() || Modo() != kModoAgregar || CuentaSinFicha(cuenta)) return;
    if (!Duplicado()) return;
    MsgExclamacion(MensajeComprobanteExistente(txtCuenta->text()));
    // Here the number is what gets reset, and the account stays. SalirCuenta, meeting the same
    // duplicate, clears the account and keeps the number.
    medNComp->setText(QStringLiteral("00000000"));
    Enfocar(medNComp);
}

bool frmActuAsientos::CuentaSinFicha(const QString& cuenta) {
    bool sinFicha = false;
    // A cancelled read answers false, so the callers go on to the duplicate test as for an account
    // with a record.
    if (!ConReintento([&] { sinFicha = EsCuentaCtaCteSinFicha(*db_, cuenta); })) return false;
    return sinFicha;
}

bool frmActuAsientos::Duplicado() {
    // The values follow the order in which ClaveComprobante declares its members. Five of the six
    // are texts, so two swapped by mistake would still compile.
    const ClaveComprobante clave{txtCuenta->text(),       NumeroCampo(),
                                 txtTComp->text(),        txtLComp->text(),
                                 medBComp->displayText(), medNComp->displayText()};
    bool duplicado = false;
    if (!ConReintento([&] { duplicado = ComprobanteDuplicado(*db_, clave); })) return false;
    return duplicado;
}

void frmActuAsientos::LimpiarIngresosBrutos(bool habilitar) {
    // The names go together with the codes, so no label is left describing an emptied field.
    for (QLineEdit* c : {txtJProd, txtJCom, txtProd}) {
        c->clear();
        c->setEnabled(habilitar);
    }
    for (QLabel* l : {lblJProd, lblJCom, lblProd}) l->clear();
}

void frmActuAsientos::MostrarTipo(const QString& codigo) {
    // The frame follows cab.afectaIB, so the caller must set that flag before calling.
    tipoAplicado_ = codigo;
    frIIBB->setVisible(editor_->cabecera.afectaIB);
}

void frmActuAsientos::SalirTipo() {
    // Applies the voucher type to the header flags, the grid and the gross-income frame. It runs
    // when the field is left and also from CargarAsiento, which fills the field and sets the mode
    // first.
    CabeceraAsiento& cab = editor_->cabecera;
    // With the picker open the code may be incomplete, so only the frame is brought in line with
    // the type already in force.
    if (busqueda_) {
        frIIBB->setVisible(cab.afectaIB);
        return;
    }
    const QString tipo = txtTComp->text().trimmed();
    if (tipo.isEmpty()) {
        // No type: no book, no gross income, no current account.
        lblTComp->clear();
        cab.subdiario.clear();
        grdGrilla->FijarSubdiario(QString());
        cab.afectaIB = false;
        cab.ctaCte = false;
        for (QLineEdit* c : {txtJProd, txtJCom, txtProd}) c->setEnabled(true);
        grdGrilla->BloquearIB(false);
        MostrarTipo(QString());
        return;
    }
    std::optional<DatosTipoComp> datos;
    {
        CursorEspera espera;
        // On a cancelled read the flags, the grid and the fields keep the state of the previous
        // type.
        if (!ConReintento([&] { datos = LeerDatosTipoComp(*db_, tipo); })) return;
    }
    if (!datos) {
        MsgExclamacion(kMsgTipoComprobanteInexistente);
        // The refused code is erased, but the header flags still describe the type applied before,
        // and the frame is shown or hidden to match them.
        txtTComp->clear();
        lblTComp->clear();
        Enfocar(txtTComp);
        frIIBB->setVisible(cab.afectaIB);
        return;
    }
    lblTComp->setText(datos->nombre);
    // The previous type may have disabled the fields and locked the grid's column, so both are
    // released before this type's own rule is applied.
    for (QLineEdit* c : {txtJProd, txtJCom, txtProd}) c->setEnabled(true);
    grdGrilla->BloquearIB(false);
    cab.subdiario = datos->subdiario;
    grdGrilla->FijarSubdiario(datos->subdiario);
    cab.afectaIB = datos->afecta;
    // Only an explicit "N" clears and locks. A blank value hides the frame through cab.afectaIB
    // but leaves the codes in place.
    if (datos->afectaNo) {
        LimpiarIngresosBrutos(false);
        grdGrilla->BloquearIB(true);
    }
    cab.ctaCte = datos->ctaCte;
    // Without a current account there is no counterparty, so the account, its name and the amount
    // go together.
    if (!datos->ctaCte) {
        txtCuenta->clear();
        lblCuenta->clear();
        txtCuenta->setEnabled(false);
        MostrarMonto(QStringLiteral("0,00"));
    } else if (!cab.tieneAplicaciones) {
        // An entry with applications keeps its counterparty account.
        txtCuenta->setEnabled(true);
    }
    // The template is for new entries. CargarAsiento sets the modify mode before calling this,
    // which protects the lines of a stored entry.
    if (Modo() == kModoAgregar) CargarModelo();
    txtTComp->setText(tipo.toUpper());
    MostrarTipo(tipo.toUpper());
}

void frmActuAsientos::SalirCuenta() {
    if (busqueda_) return;
    const QString cuenta = txtCuenta->text().trimmed();
    if (cuenta.isEmpty()) {
        lblCuenta->clear();
        return;
    }
    // A disabled field is emptied without asking for the focus, as it could not take it.
    auto vaciar = [&] {
        txtCuenta->clear();
        lblCuenta->clear();
        if (txtCuenta->isEnabled()) Enfocar(txtCuenta);
    };
    CuentaEditor datos;
    switch (ChequearCuentaEditor(*db_, cuenta, datos)) {
        case CuentaChequeada::Cancelada:
            // The account was neither confirmed nor refused, so the text and the name beside it
            // stay.
            return;
        case CuentaChequeada::Inexistente:
            // The grid is moved to its account column before vaciar, whose request for the focus
            // comes last and so returns the user to the header field when it is enabled.
            if (grdGrilla->FilaActual() >= 0)
                grdGrilla->IrA(grdGrilla->FilaActual(), GrillaAsiento::kCuenta);
            vaciar();
            return;
        case CuentaChequeada::Resumen:
            vaciar();
            return;
        case CuentaChequeada::Valida:
            break;
    }
    // Mirrors SalirNumeroComprobante for the case where the number was typed before the account.
    if (Modo() == kModoAgregar && !CuentaSinFicha(cuenta) && Duplicado()) {
        MsgExclamacion(MensajeComprobanteExistente(txtCuenta->text()));
        vaciar();
        return;
    }
    lblCuenta->setText(datos.nombre);
    // The counterparty line of a current-account voucher: the current line, when it has none.
    const int fila = grdGrilla->FilaActual();
    if (editor_->cabecera.ctaCte && Modo() == kModoAgregar && fila >= 0 &&
        grdGrilla->Renglon(fila).cuenta.trimmed().isEmpty()) {
        // The line is edited as a copy and handed back whole through CambiarRenglon, so its other
        // columns keep their values.
        RenglonAsiento r = grdGrilla->Renglon(fila);
        r.cuenta = cuenta;
        r.nombre = datos.nombre;
        r.tipoCuenta = datos.TipoGrilla();
        grdGrilla->CambiarRenglon(fila, r);
    }
}

// True means empty or found; false means missing or a cancelled read. With `mover` false a good
// code leaves the focus alone, which suits the load, but a missing one still takes the focus to
// its field.
bool frmActuAsientos::ValidarJurisdiccion(QLineEdit* campo, QLabel* nombre, bool mover) {
    const QString codigo = campo->text().trimmed();
    // Enter goes from the producing jurisdiction to the selling one, and from there to the
    // product.
    QWidget* siguiente = campo == txtJProd ? txtJCom : txtProd;
    if (codigo.isEmpty()) {
        nombre->clear();
        if (mover) Enfocar(siguiente);
        return true;
    }
    std::optional<QString> n;
    if (!ConReintento([&] { n = NombreProvincia(*db_, codigo); })) return false;
    if (!n) {
        MsgExclamacion(kMsgJurisdiccionInexistente);
        campo->clear();
        nombre->clear();
        Enfocar(campo);
        return false;
    }
    nombre->setText(*n);
    if (mover) Enfocar(siguiente);
    return true;
}

bool frmActuAsientos::ValidarProducto(bool mover) {
    const QString codigo = txtProd->text().trimmed();
    if (codigo.isEmpty()) {
        lblProd->clear();
        // The cast gives both branches one pointer type, which the conditional operator needs.
        if (mover) Enfocar(txtCuenta->isEnabled() ? static_cast<QWidget*>(txtCuenta) : grdGrilla);
        return true;
    }
    std::optional<QString> n;
    // The same product code can exist under several jurisdictions, so the name depends on what
    // txtJProd holds at this moment.
    if (!ConReintento([&] { n = NombreProducto(*db_, txtJProd->text(), codigo); })) return false;
    if (!n) {
        MsgExclamacion(kMsgProductoInexistente);
        txtProd->clear();
        lblProd->clear();
        Enfocar(txtProd);
        return false;
    }
    lblProd->setText(*n);
    if (mover) Enfocar(grdGrilla);
    return true;
}

void frmActuAsientos::AbrirVentanaModal(const QString& nombre) {
    // For an unregistered window the key does nothing, though TeclaCabecera still reports it as
    // taken.
    if (!VentanaRegistrada(nombre)) return;
    MostrarVentanaModal(CrearVentana(nombre, this));
    activateWindow();
}

void frmActuAsientos::SincronizarCabecera() {
    // Copies the fields as shown into the editor's header. The mode, the book and the flags
    // derived from the type are not touched; the handlers above and CargarAsiento keep those.
    CabeceraAsiento& c = editor_->cabecera;
    c.numero = txtNumero->text();
    c.fecha = medFecha->displayText();
    c.fComp = medFComp->displayText();
    c.fVenc = medFVenc->displayText();
    c.detalle = txtDetalle->text();
    // Normalised as SalirTipo writes it back, so the header holds the same code even if the field
    // has not been left yet.
    c.tComp = txtTComp->text().trimmed().toUpper();
    c.lComp = txtLComp->text();
    c.bComp = medBComp->displayText();
    c.nComp = medNComp->displayText();
    c.jProd = txtJProd->text().trimmed();
    c.jCom = txtJCom->text().trimmed();
    c.prod = txtProd->text().trimmed();
    c.cuenta = txtCuenta->text().trimmed();
    c.cuentaHabilitada = txtCuenta->isEnabled();
    c.monto = lblMonto->text().trimmed();
}
