/*
 * Maintains the withholding regimes one at a time, driven by the code typed in the first field.
 * SalirCodigo looks the code up and either opens an empty form for a new regime or shows the
 * stored one locked. Leaving a field goes through CampoDejado and Enter through Tecla, and both
 * lead to the same checks and formatting. Confirmar and Borrar write to the database and return to
 * rest through Inactivo, which empties the form. codigo_ keeps the last code looked up, so that
 * going back to it while typing does not wipe the other fields.
 */
#include "frmActuRetenciones.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "cifras.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmActuEscalaAplicable.h"
#include "globales.h"
#include "ingresosbrutos.h"
#include "mensajes.h"
#include "pistas.h"
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// Shown in place of null values. The texts are padded to 6 and 13 characters, the same lengths the
// key filters below allow for rates and amounts.
const QString kTasaVacia = QStringLiteral("  0,00");
const QString kMinimoVacio = QStringLiteral("         0,00");

}  // namespace

frmActuRetenciones::frmActuRetenciones(QWidget* padre)
    : VentanaABM(kTituloRetenciones, 7800, 5400, padre) {
    setObjectName(QStringLiteral("frmActuRetenciones"));
    txtCodigo = CrearCampo("txtCodigo", 3);
    txtConcepto = CrearCampo("txtConcepto", 100);
    // Rates and amounts: what may be typed is held by their key filter; the field itself takes
    // the formatted value.
    txtInsc = CrearCampo("txtInsc", 32);
    txtNoInsc = CrearCampo("txtNoInsc", 32);
    txtMinimo = CrearCampo("txtMinimo", 32);
    txtFields = CrearCampo("txtFields", 8);
    lblCuenta = CrearEtiquetaNombre("lblCuenta");
    lblCuenta->setAccessibleName(QStringLiteral("Nombre de la cuenta de retención"));
    txtRetMinima = CrearCampo("txtRetMinima", 32);
    for (QLineEdit* c : {txtInsc, txtNoInsc, txtMinimo, txtRetMinima})
        c->setAlignment(Qt::AlignRight);
    FiltroCifras::Instalar(txtInsc, {6});
    FiltroCifras::Instalar(txtNoInsc, {6});
    FiltroCifras::Instalar(txtMinimo, {13});
    FiltroCifras::Instalar(txtRetMinima, {13, true, true});
    // Both buttons show the same text, so the accessible name and the tooltip are what tell them
    // apart.
    auto escala = [this](const char* nombre, const QString& accesible) {
        auto* b = new QPushButton(QStringLiteral("Escala Aplicable"), this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(false);
        b->setAccessibleName(accesible);
        b->setToolTip(accesible);
        return b;
    };
    cmdEscalaInsc = escala("cmdEscalaInsc", QStringLiteral("Escala Aplicable a Inscriptos"));
    cmdEscalaNoInsc = escala("cmdEscalaNoInsc", QStringLiteral("Escala Aplicable a No Inscriptos"));
    Estado = CrearEstado(this);

    auto* g = new QGridLayout;
    // Puts a label in column 0 and its field in column 1. The concept is placed by hand below
    // because it spans three columns.
    auto fila = [&](int f, const QString& texto, QLineEdit* campo) {
        g->addWidget(CrearEtiqueta(texto, campo), f, 0);
        g->addWidget(campo, f, 1, Qt::AlignLeft);
    };
    fila(0, QStringLiteral("&Tipo de Regimen:"), txtCodigo);
    g->addWidget(CrearEtiqueta(QStringLiteral("C&oncepto:"), txtConcepto), 1, 0);
    g->addWidget(txtConcepto, 1, 1, 1, 3);
    fila(2, QStringLiteral("Alícuota &Inscripto:"), txtInsc);
    fila(3, QStringLiteral("Alícuota &No Inscripto:"), txtNoInsc);
    fila(4, QStringLiteral("Mínimo no sujeto a &Retención:"), txtMinimo);
    fila(5, QStringLiteral("Cue&nta de Retención:"), txtFields);
    fila(6, QStringLiteral("R&etención mínima:"), txtRetMinima);
    for (int f : {2, 3}) g->addWidget(new QLabel(QStringLiteral("%"), this), f, 2);
    g->addWidget(cmdEscalaInsc, 2, 3, Qt::AlignLeft);
    g->addWidget(cmdEscalaNoInsc, 3, 3, Qt::AlignLeft);
    g->addWidget(lblCuenta, 5, 2, 1, 2);
    g->setColumnStretch(3, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(g);
    principal->addStretch();
    principal->addWidget(CrearBotones());
    principal->addWidget(Estado);

    QWidget* orden[] = {txtCodigo,   txtConcepto,  txtInsc,     txtNoInsc,     txtMinimo,
                        txtFields,   txtRetMinima, cmdConfirma, cmdModiCuenta, cmdSalir,
                        cmdModifica, cmdBorra,     cmdAnula,    cmdEscalaInsc, cmdEscalaNoInsc};
    // Links each widget to the one after it: 15 widgets make 14 pairs, and the bound i + 1 stops
    // before reading past the end.
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);
    // Sets the field that IrSiguiente goes to after each one. txtCodigo is left out because
    // SalirCodigo chooses where the focus goes, and the last field has no successor.
    Encadenar(txtConcepto, txtInsc);
    Encadenar(txtInsc, txtNoInsc);
    Encadenar(txtNoInsc, txtMinimo);
    Encadenar(txtMinimo, txtFields);
    Encadenar(txtFields, txtRetMinima);
    Encadenar(txtRetMinima, nullptr);

    FiltroBusqueda::Instalar(txtCodigo, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarRetenciones, QStringLiteral("CODIGO"));
    });
    FiltroBusqueda::InstalarCuenta(txtFields);

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuRetenciones::Confirmar);
    connect(cmdModiCuenta, &QPushButton::clicked, this, &frmActuRetenciones::ModificarCuenta);
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuRetenciones::Modificar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuRetenciones::Borrar);
    // The type passed here, 1 for registered and 2 for not registered, decides which scale the
    // window opens.
    connect(cmdEscalaInsc, &QPushButton::clicked, this, [this] { AbrirEscala(1); });
    connect(cmdEscalaNoInsc, &QPushButton::clicked, this, [this] { AbrirEscala(2); });
    ConectarCierre();

    PrepararControles({}, {txtCodigo, txtInsc, txtNoInsc, txtMinimo, txtFields, txtRetMinima});
    // After the field look, which takes the focus events of the fields.
    auto* pistas = new PistasEstado(Estado);
    pistas->Agregar(txtCodigo, QStringLiteral("Ingresar el Código de la Retención [F1] Buscar - "
                                              "[Esc] Salida"));
    pistas->Agregar(txtConcepto, QStringLiteral("Ingresar el Nombre de la Retención"));
    pistas->Agregar(txtInsc, QStringLiteral("Ingresar la Alícuota de Inscripto a Retener"));
    pistas->Agregar(txtNoInsc, QStringLiteral("Ingresar la Alícuota de No Inscripto a Retener"));
    pistas->Agregar(txtMinimo, QStringLiteral("Ingresar el Importe Mínimo no sujeto a Retención"));
    pistas->Agregar(txtFields, QStringLiteral("Ingresar la Cuenta de Retención - [F1] Buscar"));
    pistas->Agregar(txtRetMinima, QStringLiteral("Ingresar Mínima Retención a tomar en cuenta al "
                                                 "hacer el proceso"));
    // The tooltips change with the code, so the status line is given a function that reads the
    // current text, not a copy made now.
    for (QPushButton* b : {cmdConfirma, cmdModiCuenta, cmdModifica, cmdBorra, cmdSalir, cmdAnula})
        pistas->Agregar(b, [b] { return b->toolTip(); });
    // Widths in the fields' font, once it is applied: what is typed, or the formatted value.
    for (auto [campo, letras] : {std::pair{txtCodigo, 4},
                                 {txtConcepto, 50},
                                 {txtInsc, 10},
                                 {txtNoInsc, 10},
                                 {txtMinimo, 18},
                                 {txtFields, 9},
                                 {txtRetMinima, 18}})
        campo->setFixedWidth(campo->fontMetrics().horizontalAdvance(QString(letras + 2, u'0')) + 8);
    FijarPistasCodigo();
    // The size is fixed after the field widths above are set, and Inactivo comes last because it
    // touches controls created throughout the constructor.
    FijarTamano();
    Inactivo();
}

// Puts the current code into the hints of the four action buttons. It has to run again whenever
// the code is looked up or cleared, or the hints would name the previous regime.
void frmActuRetenciones::FijarPistasCodigo() {
    const QString codigo = txtCodigo->text().trimmed();
    PistaBoton(cmdConfirma, QStringLiteral("Confirma la Retención ") + codigo);
    PistaBoton(cmdModiCuenta, QStringLiteral("Modifica la Retención ") + codigo);
    PistaBoton(cmdModifica, QStringLiteral("Modificar la Retención ") + codigo);
    PistaBoton(cmdBorra, QStringLiteral("Borrar la Retención ") + codigo);
    PistaBoton(cmdSalir, kTextoVolverMenu);
    PistaBoton(cmdAnula, kTextoVolverMenu);
}

// With false the code survives, which add mode needs: the new code stays while the values of the
// regime shown before are removed.
void frmActuRetenciones::Limpiar(bool codigo) {
    if (codigo) txtCodigo->clear();
    for (QLineEdit* c : {txtConcepto, txtInsc, txtNoInsc, txtMinimo, txtFields, txtRetMinima})
        c->clear();
    lblCuenta->clear();
}

// The rest state: no mode, no code, empty fields, no button row and both scales disabled. Clearing
// codigo_ together with the field keeps the earlier code from being taken as the one in progress.
void frmActuRetenciones::Inactivo() {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    codigo_.clear();
    Limpiar(true);
    HabilitarCampos(this, true);
    MostrarFila(-1);
    cmdEscalaInsc->setEnabled(false);
    cmdEscalaNoInsc->setEnabled(false);
    FijarPistasCodigo();
    txtCodigo->setFocus(Qt::OtherFocusReason);
}

// The message comes first and the focus goes back to the field once it has been dismissed.
void frmActuRetenciones::Rechazar(QWidget* campo, const QString& mensaje) {
    Transicion t(this);
    MsgExclamacion(mensaje);
    campo->setFocus(Qt::OtherFocusReason);
}

void frmActuRetenciones::MostrarRegimen(const RegimenRetencion& r) {
    txtCodigo->setText(r.codigo);
    // A null concept becomes a single space, while a null minimum withholding further down is
    // shown as a formatted zero.
    txtConcepto->setText(r.concepto.value_or(QStringLiteral(" ")));
    txtInsc->setText(r.insc ? FormatoAlicuota(*r.insc) : kTasaVacia);
    txtNoInsc->setText(r.noInsc ? FormatoAlicuota(*r.noInsc) : kTasaVacia);
    txtMinimo->setText(r.minimo ? FormatoImporte(*r.minimo) : kMinimoVacio);
    txtFields->setText(r.cuentaRet);
    // ChequearCuenta reads txtFields, so the field is filled first. A stored account that no
    // longer exists, or is now a summary one, is reported and emptied here too.
    ChequearCuenta();
    txtRetMinima->setText(FormatoImporte(r.retMinima.value_or(Importe())));
}

// Decides what the typed code means. Blank keeps the focus here, the code already being typed
// changes nothing, an unknown one starts a new regime and a known one is shown locked. Both Enter
// and leaving the field end up here.
void frmActuRetenciones::SalirCodigo() {
    Transicion t(this);
    const QString codigo = txtCodigo->text().trimmed();
    if (codigo.isEmpty()) {
        txtCodigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The regime being typed: what was typed stays.
    if (FilaVisible() == 0 && codigo.compare(codigo_, Qt::CaseInsensitive) == 0) {
        // The comparison ignores case, so "ab1" after "AB1" is not looked up again. The focus
        // moves on only if it is still in the code, so a click on another field is respected.
        if (txtCodigo->hasFocus()) txtConcepto->setFocus(Qt::TabFocusReason);
        return;
    }
    CursorEspera cursor;
    std::optional<RegimenRetencion> regimen;
    if (!ConReintento([&] { regimen = LeerRegimenRetencion(DbEjercicio(), codigo); })) {
        // A cancelled retry returns to the code before codigo_ or the other fields have changed.
        txtCodigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The normal cursor is back before the steps below, which may show a message about the
    // account.
    cursor.Restaurar();
    // A stored regime supplies its own spelling of the code; a new one keeps the code as typed.
    codigo_ = regimen ? regimen->codigo.trimmed() : codigo;
    FijarPistasCodigo();
    if (!regimen) {
        // A regime is stored before its scales can be typed.
        modo_ = Modo::Alta;
        Limpiar(false);
        HabilitarCampos(this, true);
        cmdEscalaInsc->setEnabled(false);
        cmdEscalaNoInsc->setEnabled(false);
        // Row 0 is the editing row, and its being visible is what the early return above tests.
        MostrarFila(0);
        txtConcepto->setFocus(Qt::TabFocusReason);
        return;
    }
    MostrarRegimen(*regimen);
    cmdEscalaInsc->setEnabled(true);
    cmdEscalaNoInsc->setEnabled(true);
    MostrarGuardada();
}

bool frmActuRetenciones::ChequearCuenta() {
    const QString numero = txtFields->text().trimmed();
    // An empty account passes here so that the user can move on; Confirmar looks the account up
    // again before storing.
    if (numero.isEmpty()) {
        lblCuenta->clear();
        return true;
    }
    std::optional<CuentaPlan> cuenta;
    // A cancelled retry returns false without touching the field, unlike a refused account, which
    // is erased.
    if (!ConReintento([&] { cuenta = LeerCuenta(DbEjercicio(), numero); })) return false;
    // A value of 1 in imputable marks a summary account, which cannot take postings, so it is
    // refused just like a missing one.
    if (!cuenta || cuenta->imputable == 1) {
        // The field is emptied before the message. Leaving it again then finds it blank and does
        // not repeat the refusal.
        txtFields->clear();
        lblCuenta->clear();
        Rechazar(txtFields, cuenta ? kMsgCuentaDebeSerImputable : kMsgCuentaInexistente);
        return false;
    }
    lblCuenta->setText(cuenta->nombre.trimmed());
    return true;
}

// The two rates are parsed and formatted as rates, and other fields as amounts. The result goes
// back into the field and is parsed again on later exits and on confirming, so the formatted text
// must remain readable to the same parser.
void frmActuRetenciones::FormatearCifra(QLineEdit* campo) {
    campo->deselect();
    const QString t = campo->text();
    campo->setText(campo == txtInsc || campo == txtNoInsc ? FormatoAlicuota(TasaTecleada(t))
                                                          : FormatoImporte(ImporteTecleado(t)));
}

void frmActuRetenciones::EnterCifra(QLineEdit* campo) {
    // A blank figure is turned into an explicit zero before it is formatted and the focus moves
    // on.
    if (campo->text().trimmed().isEmpty()) campo->setText(QStringLiteral("0"));
    FormatearCifra(campo);
    Transicion t(this);
    IrSiguiente(campo);
}

// Builds the regime from the texts on screen, parsing the figures again, so it does not depend on
// each field having been left and formatted first.
void frmActuRetenciones::Confirmar() {
    RegimenRetencion r;
    r.codigo = txtCodigo->text().trimmed();
    r.concepto = txtConcepto->text();
    r.insc = TasaTecleada(txtInsc->text());
    r.noInsc = TasaTecleada(txtNoInsc->text());
    r.minimo = ImporteTecleado(txtMinimo->text());
    r.cuentaRet = txtFields->text().trimmed();
    r.retMinima = ImporteTecleado(txtRetMinima->text());
    // The account is checked again inside the transaction: a regime is never stored without a
    // postable account of the chart.
    QString rechazo;
    CursorEspera cursor;
    const ResultadoEscritura escrito = EscribirConReintento(DbEjercicio(), [&] {
        BaseDatos& db = DbEjercicio();
        const std::optional<CuentaPlan> cuenta = LeerCuenta(db, r.cuentaRet);
        // The reason is assigned afresh on each attempt, so a retry does not carry over an earlier
        // refusal. It lives outside the lambda because the code after the write needs it.
        rechazo = !cuenta                  ? kMsgCuentaInexistente
                  : cuenta->imputable == 1 ? kMsgCuentaDebeSerImputable
                                           : QString();
        // False stands for two cases: a refused account, which leaves a reason in rechazo, and an
        // empty code, which leaves none. The code below tells them apart by that text.
        if (!rechazo.isEmpty() || r.codigo.isEmpty()) return false;
        GrabarRegimenRetencion(db, r);
        return true;
    });
    cursor.Restaurar();
    // After a cancelled retry the form stays as it is, so the user can confirm again.
    if (escrito == ResultadoEscritura::Cancelada) return;
    // Without a code there is nothing to store: the window goes back to rest.
    if (escrito == ResultadoEscritura::Rechazada && !rechazo.isEmpty()) {
        // An account refused when its field was left has been said already.
        if (focusWidget() != txtFields) Rechazar(txtFields, rechazo);
        // What was typed is kept so that the account can be corrected.
        return;
    }
    Inactivo();
}

void frmActuRetenciones::Borrar() {
    const QString codigo = txtCodigo->text().trimmed();
    // An empty code short-circuits the test, so nothing is deleted and the form is just reset. A
    // deletion that is not confirmed leaves the regime on screen.
    if (!codigo.isEmpty() && EscribirConReintento(DbEjercicio(), [&] {
            BorrarRegimenRetencion(DbEjercicio(), codigo);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return;
    Inactivo();
}

void frmActuRetenciones::Modificar() {
    EditarFila(txtCodigo, txtConcepto);
}

// Reopens the fields for editing without reading the regime again, so the values on screen are
// kept.
void frmActuRetenciones::ModificarCuenta() {
    Transicion t(this);
    HabilitarCampos(this, true);
    txtConcepto->setFocus(Qt::OtherFocusReason);
}

void frmActuRetenciones::AbrirEscala(int tipo) {
    const QString codigo = txtCodigo->text().trimmed();
    if (codigo.isEmpty()) return;
    // Both globals must be set before the window is constructed, because its constructor copies
    // and clears them.
    gParamIntercambio = codigo;
    gParamIntercambio2 = QString::number(tipo);
    {
        // The block destroys the scale window before this one is activated again.
        frmActuEscalaAplicable escala(this);
        escala.exec();
    }
    activateWindow();
}

// The last branch treats any other line edit as a figure. txtConcepto is one as well and is not in
// the list given to PrepararControles; if it were reported here, its text would be replaced by an
// amount.
void frmActuRetenciones::CampoDejado(QWidget* campo) {
    if (campo == txtCodigo)
        SalirCodigo();
    else if (campo == txtFields)
        ChequearCuenta();
    else if (auto* c = qobject_cast<QLineEdit*>(campo))
        FormatearCifra(c);
}

// Enter on a blank code closes the window, and on a filled one looks it up. Other keys, and Enter
// on the concept or a button, go to VentanaABM.
bool frmActuRetenciones::Tecla(QWidget* origen, int tecla) {
    if (!EsEnter(tecla)) return VentanaABM::Tecla(origen, tecla);
    if (origen == txtCodigo) {
        if (txtCodigo->text().trimmed().isEmpty())
            close();
        else
            SalirCodigo();
    } else if (origen == txtInsc || origen == txtNoInsc || origen == txtMinimo) {
        EnterCifra(static_cast<QLineEdit*>(origen));
    } else if (origen == txtRetMinima) {
        // Just the blank case is filled in here; the formatting is left to CampoDejado.
        if (txtRetMinima->text().trimmed().isEmpty()) txtRetMinima->setText(QStringLiteral("0"));
        IrSiguiente(txtRetMinima);
    } else if (origen == txtFields) {
        // The focus advances when the account passes. After a refusal Rechazar has already put it
        // back in this field.
        if (ChequearCuenta()) {
            Transicion t(this);
            IrSiguiente(txtFields);
        }
    } else {
        return VentanaABM::Tecla(origen, tecla);
    }
    return true;
}

// Escape in the code is left to EscapeEnCodigo. Elsewhere the form is reset and what was typed is
// dropped without a question.
void frmActuRetenciones::Escape(QWidget* origen) {
    if (EscapeEnCodigo(origen, txtCodigo)) return;
    Inactivo();
}
