/*
 * Runs the window in which an applicant voucher is applied to other vouchers of one account.
 * Control goes from the account (SalirCuenta) to the entry number (SalirAplicante, which loads the
 * grid), then to the grid and to Aceptar, which checks and saves. `cargado_` and `cuentaCargada_`
 * tell whose applications the grid holds, and `pendiente_` what that applicant has left to apply.
 * Leaving a field starts its check, so `transicion_` and `busqueda_` hold these checks back while
 * the code moves the focus itself or a search is open.
 */
#include "frmActuAplica.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "clave_texto.h"
#include "basedatos.h"
#include "campocuenta.h"
#include "cursorespera.h"
#include "estado.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "frmBuscarCompPendientes.h"
#include "globales.h"
#include "grilla_aplica.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"
#include "transicion.h"

namespace {

QLabel* Etiqueta(const QString& texto, QWidget* padre, QWidget* compania = nullptr) {
    auto* l = new QLabel(texto, padre);
    if (compania) l->setBuddy(compania);
    return l;
}

// A label that shows a value, sunken, named for screen readers.
QLabel* Valor(const char* nombre, const QString& accesible, int ancho, QWidget* padre,
              bool derecha = false) {
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setAccessibleName(accesible);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(Pixeles(ancho));
    if (derecha) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

const QString kCero = QStringLiteral("0,00");

}  // namespace

// Without a database passed in, the window works on gDbEjercicio. Qt::Window makes it a separate
// window even when it has a parent. The controls have to exist before FormLoad, which colours and
// clears them.
frmActuAplica::frmActuAplica(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QWidget(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmActuAplica"));
    setWindowFlag(Qt::Window, true);
    ConstruirControles();
    FormLoad();
}

void frmActuAplica::ConstruirControles() {
    resize(Pixeles(11000), Pixeles(6600));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(4);

    Campos[0] = new QFrame(this);
    Campos[0]->setObjectName(QStringLiteral("Campos_0"));
    Campos[0]->setFrameShape(QFrame::StyledPanel);
    auto* arriba = new QVBoxLayout(Campos[0]);
    for (int i = 0; i < 2; ++i) {
        Text[i] = new QLineEdit(Campos[0]);
        Text[i]->setObjectName(QStringLiteral("Text_%1").arg(i));
        Text[i]->setMaxLength(8);
        Text[i]->setFixedWidth(Pixeles(1300));
    }
    cmdBrow[0] = new QPushButton(QStringLiteral("..."), Campos[0]);
    cmdBrow[0]->setObjectName(QStringLiteral("cmdBrow_0"));
    cmdBrow[0]->setToolTip(QStringLiteral("Buscar cuenta"));
    cmdBrow[0]->setAccessibleName(QStringLiteral("Buscar cuenta"));
    // The button must not take the focus: a click would otherwise make the account field lose it
    // and start SalirCuenta on a half-typed account before the search opens.
    cmdBrow[0]->setFocusPolicy(Qt::NoFocus);
    cmdBrow[0]->setAutoDefault(false);
    lblCuenta = Valor("lblCuenta", QStringLiteral("Nombre de la cuenta"), 3500, Campos[0]);
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(Etiqueta(QStringLiteral("C&uenta:"), Campos[0], Text[0]));
    fila1->addWidget(Text[0]);
    fila1->addWidget(cmdBrow[0]);
    fila1->addWidget(lblCuenta, 1);
    arriba->addLayout(fila1);

    auto* fila2 = new QHBoxLayout;
    fila2->addWidget(Etiqueta(QStringLiteral("&Asiento:"), Campos[0], Text[1]));
    fila2->addWidget(Text[1]);
    fila2->addWidget(Etiqueta(
        QStringLiteral("(No debe ser un asiento transportado de otro ejercicio)"), Campos[0]));
    fila2->addStretch();
    arriba->addLayout(fila2);

    lblTC = Valor("lblTC", QStringLiteral("Tipo de comprobante"), 450, Campos[0]);
    lblLComp = Valor("lblLComp", QStringLiteral("Letra"), 300, Campos[0]);
    lblBComp = Valor("lblBComp", QStringLiteral("Sucursal"), 700, Campos[0]);
    lblNComp = Valor("lblNComp", QStringLiteral("Número"), 1200, Campos[0]);
    lblPendiente = Valor("lblPendiente", QStringLiteral("Total Pendiente"), 1800, Campos[0], true);
    auto* fila3 = new QHBoxLayout;
    fila3->addWidget(Etiqueta(QStringLiteral("Nº de Comp:"), Campos[0], lblTC));
    fila3->addWidget(lblTC);
    fila3->addWidget(lblLComp);
    fila3->addWidget(lblBComp);
    fila3->addWidget(Etiqueta(QStringLiteral("-"), Campos[0]));
    fila3->addWidget(lblNComp);
    fila3->addStretch();
    fila3->addWidget(Etiqueta(QStringLiteral("Total Pendiente:"), Campos[0], lblPendiente));
    fila3->addWidget(lblPendiente);
    fila3->addSpacing(Pixeles(500));
    arriba->addLayout(fila3);
    raiz->addWidget(Campos[0]);

    grdGrilla2 = new GrillaAplica(db_, this);
    raiz->addWidget(grdGrilla2, 1);

    Campos[1] = new QFrame(this);
    Campos[1]->setObjectName(QStringLiteral("Campos_1"));
    Campos[1]->setFrameShape(QFrame::StyledPanel);
    auto* abajo = new QVBoxLayout(Campos[1]);
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(Campos[1]);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        cmdBotones[i]->setAutoDefault(false);
    }
    lblTotal = Valor("lblTotal", QStringLiteral("Total a aplicar"), 1800, Campos[1], true);
    auto* fila4 = new QHBoxLayout;
    fila4->addWidget(cmdBotones[0]);
    fila4->addWidget(cmdBotones[1]);
    fila4->addStretch();
    fila4->addWidget(lblTotal);
    fila4->addSpacing(Pixeles(500));
    abajo->addLayout(fila4);
    Estado = new QLabel(Campos[1]);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setAccessibleName(QStringLiteral("Estado"));
    Estado->setFrameShape(QFrame::Panel);
    Estado->setFrameShadow(QFrame::Sunken);
    abajo->addWidget(Estado);
    raiz->addWidget(Campos[1]);
    // The total stands under the pending amount.
    lblTotal->setFixedWidth(lblPendiente->minimumWidth());
    lblPendiente->setFixedWidth(lblPendiente->minimumWidth());

    QWidget* orden[] = {Text[0], Text[1], grdGrilla2, cmdBotones[0], cmdBotones[1]};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    grdGrilla2->lblTotal = lblTotal;
    // The callbacks read the window's state when they are called, so the grid gets the account,
    // applicant and pending amount as they are at that time. Through `busqueda` it can hold back
    // the field checks as the searches below do.
    grdGrilla2->cuenta = [this] { return Text[0]->text().trimmed(); };
    grdGrilla2->aplicante = [this] { return NumeroAplicante(); };
    grdGrilla2->pendienteAplicante = [this] { return pendiente_; };
    grdGrilla2->busqueda = [this](bool b) { busqueda_ = b; };
    connect(grdGrilla2, &GrillaAplica::Pista, this,
            [this](const QString& texto) { MostrarEstado(this, texto); });
    connect(cmdBotones[0], &QPushButton::clicked, this, &frmActuAplica::Aceptar);
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);

    // While the search is open `busqueda_` makes SalirCuenta return at once; otherwise losing the
    // focus could check an unfinished account.
    FiltroBusqueda::Instalar(Text[0], [this](QWidget* padre) {
        busqueda_ = true;
        const QString r = BuscarCuenta(padre, FiltroCuentas::ClientesProveedores());
        busqueda_ = false;
        Enfocar(Text[0]);
        return r;
    });
    connect(cmdBrow[0], &QPushButton::clicked, this, &frmActuAplica::BuscarCuentaAplica);
    // Only a current-year entry can be the applicant, since the reading looks for it in AsiCabeza
    // alone. A carried one is refused with a message and an empty result.
    FiltroBusqueda::Instalar(Text[1], [this](QWidget* padre) {
        busqueda_ = true;
        const EleccionPendiente e = BuscarComprobantePendiente(
            padre, Text[0]->text(), OperacionPendiente::Cualquiera, true, db_);
        busqueda_ = false;
        activateWindow();
        Enfocar(Text[1]);
        if (e.asiento.isEmpty()) return QString();
        if (e.transportado) {
            MsgExclamacion(kMsgAsientoDeEsteEjercicio);
            Text[1]->clear();
            Enfocar(Text[1]);
            return QString();
        }
        return e.asiento;
    });
    // The findChildren loop below covers the widgets that exist at that moment, so a control has
    // to be created before it to get the window's key and focus handling.
    FiltroCampos::Instalar(this);
    // Installed last: the window sees the keys and focus changes of its controls first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void frmActuAplica::FormLoad() {
    CursorEspera espera;
    setWindowTitle(CaptionVentana(kTituloAplicaciones));
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Campos[0]),
                       static_cast<QWidget*>(Campos[1])})
        AplicarColorFondo(w, gColorFondoFormularios);
    ConfigurarBotones(this);
    AplicarFuenteFormulario(this);
    AplicarFormatoGrilla(grdGrilla2);
    if (db_) {
        ConReintento([&] {
            // The block may run again after an error, so the map starts empty each time.
            cuentas_.clear();
            Consulta q = db_->Preparar(
                QStringLiteral("SELECT Numero, Nombre FROM PlanCuentas WHERE TipoCuenta IN "
                               "('3', '2', '4')"));
            // The key comes from ClaveTexto and SalirCuenta searches with the same function, so
            // the two have to change together.
            while (q.Siguiente())
                cuentas_[ClaveTexto(q.Texto(0))] = {q.Texto(0).trimmed(), q.Texto(1)};
        });
        ConReintento([&] { CrearApliTmp(*db_); });
    }
    grdGrilla2->Refrescar();
    LimpiarCamposAplica();
    busqueda_ = false;
}

// ---- Fields

long long frmActuAplica::NumeroAplicante() const {
    return static_cast<long long>(Val(Text[1]->text()));
}

// A disabled or hidden field is passed over, so callers enable it first. isVisibleTo can be true
// even before the window itself is shown.
void frmActuAplica::Enfocar(QWidget* campo) {
    if (campo && campo->isEnabled() && campo->isVisibleTo(this))
        campo->setFocus(Qt::OtherFocusReason);
}

// Clears the fields together with the members behind them: a `cargado_` left over could let
// Aceptar take the grid as already read for the number typed. ApliTmp and the enabled state of the
// fields are left to the caller.
void frmActuAplica::LimpiarCamposAplica() {
    for (QLineEdit* t : Text) t->clear();
    for (QLabel* l : {lblCuenta, lblTC, lblLComp, lblBComp, lblNComp}) l->clear();
    lblPendiente->setText(kCero);
    lblTotal->setText(kCero);
    pendiente_ = Importe();
    cuentaCargada_.clear();
    cargado_ = 0;
}

void frmActuAplica::BuscarCuentaAplica() {
    // SalirCuenta disables the field once the account is accepted; from then on the search button
    // does nothing until the field is enabled again.
    if (!Text[0]->isEnabled()) return;
    if (auto* f = Text[0]->findChild<FiltroBusqueda*>()) f->Abrir();
}

// Accepts or refuses the typed account. An empty one passes without a message here, and
// GrabarAplicaciones asks for it later. The Transicion keeps focus changes made during the check,
// including those around the message, from starting it again.
void frmActuAplica::SalirCuenta() {
    if (busqueda_ || BusquedaAbierta()) return;
    const QString cuenta = Text[0]->text().trimmed();
    if (cuenta.isEmpty()) return;
    Transicion t(transicion_);
    const auto it = cuentas_.find(ClaveTexto(cuenta));
    if (it == cuentas_.end()) {
        MsgExclamacion(kMsgCuentaInexistente);
        Text[0]->clear();
        Enfocar(Text[0]);
        return;
    }
    lblCuenta->setText(it->second.nombre);
    // The focus moves before the field is disabled; in the other order Qt would choose the next
    // widget by itself.
    Enfocar(Text[1]);
    Text[0]->setEnabled(false);
}

void frmActuAplica::SalirAplicante() {
    // Rewrites the text as the number actually used, so "0012" becomes "12".
    Text[1]->setText(QString::number(NumeroAplicante()));
    if (busqueda_ || BusquedaAbierta()) return;
    LeerAplicante();
}

void frmActuAplica::LeerAplicante() {
    Transicion t(transicion_);
    if (ArmarApliTmp()) {
        grdGrilla2->setFocus(Qt::OtherFocusReason);
        grdGrilla2->IrA(0, GrillaAplica::kAsiento);
    } else {
        Enfocar(Text[1]);
    }
}

bool frmActuAplica::ArmarApliTmp() {
    CursorEspera espera;
    const QString cuenta = Text[0]->text().trimmed();
    const long long aplicante = NumeroAplicante();
    std::optional<Aplicante> a;
    // The :: picks the free function that reads the database; without it the name would mean this
    // method. If the reading is given up, the method returns before it changes the labels or
    // `cargado_`.
    if (!ConReintento([&] { a = ::ArmarApliTmp(*db_, cuenta, aplicante); })) return false;
    // The table has been emptied even when no applicant was found, so the grid is refreshed in
    // both cases.
    grdGrilla2->Refrescar();
    for (QLabel* l : {lblTC, lblLComp, lblBComp, lblNComp}) l->clear();
    if (!a) {
        pendiente_ = Importe();
        lblPendiente->setText(kCero);
        cargado_ = 0;
        cuentaCargada_.clear();
        espera.Restaurar();
        MsgExclamacion(kMsgComprobanteInexistente);
        Text[1]->clear();
        return false;
    }
    pendiente_ = a->pendiente;
    lblPendiente->setText(FormatoImporte(a->pendiente));
    lblTC->setText(a->tComp);
    lblLComp->setText(a->lComp);
    lblBComp->setText(a->bComp);
    lblNComp->setText(a->nComp);
    cargado_ = aplicante;
    cuentaCargada_ = cuenta;
    return true;
}

// ---- Save

void frmActuAplica::Aceptar() {
    const long long aplicante = NumeroAplicante();
    const QString cuenta = Text[0]->text().trimmed();
    // A field typed and not left yet is checked first, as leaving it would: an account not yet
    // accepted, or an applicant other than the one whose applications the grid holds.
    if (!cuenta.isEmpty() && Text[0]->isEnabled()) {
        SalirCuenta();
        return;
    }
    if (!cuenta.isEmpty() && aplicante != 0 &&
        (aplicante != cargado_ || cuenta.compare(cuentaCargada_, Qt::CaseInsensitive) != 0)) {
        // With entry 15 in the grid and 18 typed, F2 reads 18 and stops, so the rows of 15 are not
        // saved for 18. An empty account or entry 0 skips this test and gets its message in
        // GrabarAplicaciones.
        Text[1]->setText(QString::number(aplicante));
        LeerAplicante();
        return;
    }
    if (!grdGrilla2->ConfirmarParaGrabar()) return;
    grdGrilla2->SumarImportesNuevos();
    const std::vector<FilaAplicacion>& filas = grdGrilla2->Filas();
    // This check and the next use the grid and the pending amount read earlier, so a refusal comes
    // before the question is asked; the save repeats them against the database.
    if (const auto repetido = ImputacionRepetida(filas)) {
        MsgExclamacion(MensajeImputacionRepetida(*repetido));
        return;
    }
    // What the saving frees of the applicant's recorded applications may be applied again.
    if (TotalNuevos(filas) > pendiente_ + Liberado(filas)) {
        // With 200 pending and 300 marked for removal, new rows adding up to 500 still pass;
        // anything above ends here.
        MsgExclamacion(kMsgSuperaPendiente);
        return;
    }
    if (!MsgPreguntaSi(kMsgConfirmaAplicacion)) return;
    GrabarAplicaciones();
}

bool frmActuAplica::GrabarAplicaciones() {
    Transicion t(transicion_);
    const QString cuenta = Text[0]->text().trimmed();
    if (cuenta.isEmpty()) {
        MsgExclamacion(kMsgSeleccionarCuenta);
        Text[0]->setEnabled(true);
        Enfocar(Text[0]);
        return false;
    }
    if (NumeroAplicante() == 0) {
        MsgExclamacion(kMsgSeleccionarAsiento);
        Enfocar(Text[1]);
        return false;
    }
    GrabacionAplicaciones g;
    {
        // The block ends the wait cursor before the messages below. The applicant saved is
        // `cargado_`, the one the grid was read for, not the text in the field.
        CursorEspera espera;
        g = ::GrabarAplicaciones(*db_, cuenta, cargado_, grdGrilla2->Filas());
    }
    // A refusal found against the vouchers as they stand at the save (another workstation may
    // have applied them meanwhile) is told after the roll-back.
    if (g.resultado == GrabacionAplicaciones::Repetida) {
        MsgExclamacion(MensajeImputacionRepetida(g.asiento));
        Enfocar(grdGrilla2);
    } else if (g.resultado == GrabacionAplicaciones::SuperaPendiente) {
        MsgExclamacion(kMsgSuperaPendiente);
        Enfocar(grdGrilla2);
    }
    // A cancelled save leaves here without a message. The fields and ApliTmp are not cleared, so
    // the user can correct the rows or try again.
    if (g.resultado != GrabacionAplicaciones::Grabadas) return false;
    MsgInformacion(kMsgAplicacionRealizada);
    // The save is complete by now, and what follows clears the window for the next applicant. The
    // account is enabled before it gets the focus, as Enfocar skips disabled fields.
    ConReintento([&] { ReiniciarApliTmp(*db_); });
    grdGrilla2->Refrescar();
    LimpiarCamposAplica();
    Text[0]->setEnabled(true);
    Enfocar(Text[0]);
    return true;
}

// ---- Reset

void frmActuAplica::Reiniciar() {
    Transicion t(transicion_);
    busqueda_ = true;
    Text[0]->setEnabled(true);
    Enfocar(Text[0]);
    LimpiarCamposAplica();
    ConReintento([&] { ReiniciarApliTmp(*db_); });
    grdGrilla2->Refrescar();
    busqueda_ = false;
}

// ---- Events

bool frmActuAplica::TeclaFormulario(QWidget* origen, int tecla) {
    switch (tecla) {
        case Qt::Key_F2:
            Aceptar();
            return true;
        case Qt::Key_Escape: {
            // Escape in the account field resets and closes the window. From other controls it
            // only resets, which brings the focus to the account, so a second Escape closes.
            const bool cerrar = origen == Text[0];
            Reiniciar();
            if (cerrar) close();
            return true;
        }
        default:
            return false;
    }
}

bool frmActuAplica::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || w->window() != this) return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            // The keys count only without Shift, Ctrl or Alt; the keypad flag is masked out
            // because it tells where a key sits, not that another one is held.
            if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                TeclaFormulario(w, k->key()))
                return true;
            break;
        }
        case QEvent::FocusIn:
            if (w == Text[0])
                MostrarEstado(this, kPistaCuentaAplica);
            else if (w == Text[1])
                MostrarEstado(this, kPistaAsientoAplica);
            break;
        case QEvent::FocusOut: {
            if (w != Text[0] && w != Text[1]) break;
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            // Switching windows or opening a popup or menu does not count as leaving the field,
            // nor does a focus change during a Transicion or while the window is hidden.
            if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason ||
                razon == Qt::MenuBarFocusReason || transicion_ > 0 || !isVisible())
                break;
            // The field's own focus handling runs first.
            static_cast<QObject*>(w)->event(evento);
            QuitarSeleccion(w);
            if (w == Text[0])
                SalirCuenta();
            else
                SalirAplicante();
            // The field has already received the event by hand above, so it must not be delivered
            // a second time.
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(objeto, evento);
}

// Serves keys that reach the window itself. The origin passed is the window and not the account
// field, so Escape resets here without closing.
void frmActuAplica::keyPressEvent(QKeyEvent* evento) {
    if ((evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        TeclaFormulario(this, evento->key()))
        return;
    QWidget::keyPressEvent(evento);
}

void frmActuAplica::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // A window shown again keeps the focus where it was; the account gets it only when no control
    // has it.
    if (!focusWidget()) Enfocar(Text[0]);
}
