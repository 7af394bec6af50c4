/*
 * Runs the modal dialog that proposes a supplier's withholding and hands back an amount and an
 * account. The constructor builds the controls and FormLoad does the first computation, so by the
 * time showEvent runs the proposal is known and it can decide whether to stay open. Afterwards the
 * event filter drives the fields: Enter moves forward, and on the regime code it also computes
 * again. Each way of closing ends in done, which settles the result. The flag fallo_ separates an
 * amount left empty by a failure from a proposal of nothing.
 */
#include "frmRetencion.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "basedatos.h"
#include "calculo_retencion.h"
#include "campocuenta.h"
#include "campos_proceso.h"
#include "cursorespera.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "partes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "retenciones.h"
#include "rutinas.h"
#include "validacion.h"

namespace {

const QString kPatronMonto = QStringLiteral("########,##0.00");

// A read that failed: said, unless its retry prompt was answered Cancel.
void AvisarFallo(const ErrorOperacion& e) {
    if (!e.cancelado) MsgCritico(kMsgCalculoFallido + e.descripcion);
}

}  // namespace

// The database is read in here, so a question or an error box can appear before the dialog itself
// is visible.
frmRetencion::frmRetencion(QWidget* padre, std::shared_ptr<BaseDatos> db, const QString& proveedor,
                           const QDate& fechaRecibo)
    : QDialog(padre),
      db_(db ? std::move(db) : gDbEjercicio),
      proveedor_(proveedor),
      fechaRecibo_(fechaRecibo) {
    setObjectName(QStringLiteral("frmRetencion"));
    setModal(true);
    ConstruirControles();
    FormLoad();
}

frmRetencion::~frmRetencion() = default;

void frmRetencion::ConstruirControles() {
    setWindowTitle(kTituloRetenciones);
    auto* raiz = new QVBoxLayout(this);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(Frame1);

    medFecha = CampoTexto("medFecha", 10, 1300, Frame1);
    // Missing digits are shown as spaces. The date is read with displayText(), which keeps those
    // spaces in place, whereas text() drops them.
    medFecha->setInputMask(QStringLiteral("99/99/9999; "));
    txtCodRet = CampoTexto("txtCodRet", 3, 700, Frame1);
    lblNomRet = PanelValor("lblNomRet", QStringLiteral("Concepto del régimen"), 4200, Frame1);
    // A concept holds up to 100 characters: it wraps rather than widening the dialog.
    lblNomRet->setWordWrap(true);
    txtCuentaRet = CampoTexto("txtCuentaRet", 8, 1300, Frame1);
    lblCuentaRet = PanelValor("lblCuentaRet", QStringLiteral("Nombre de la cuenta de retención"),
                              4200, Frame1);
    txtMonto = CampoTexto("txtMonto", 16, 2000, Frame1);
    txtMonto->setAlignment(Qt::AlignRight);

    g->addWidget(EtiquetaCampo(QStringLiteral("&Fecha:"), Frame1, medFecha), 0, 0);
    g->addWidget(medFecha, 0, 1, Qt::AlignLeft);
    g->addWidget(EtiquetaCampo(QStringLiteral("&Código de Retención:"), Frame1, txtCodRet), 1, 0);
    g->addWidget(txtCodRet, 1, 1, Qt::AlignLeft);
    g->addWidget(lblNomRet, 1, 2);
    g->addWidget(EtiquetaCampo(QStringLiteral("Cue&nta de Retención:"), Frame1, txtCuentaRet), 2,
                 0);
    g->addWidget(txtCuentaRet, 2, 1, Qt::AlignLeft);
    g->addWidget(lblCuentaRet, 2, 2);
    g->addWidget(EtiquetaCampo(QStringLiteral("&Monto de Retención:"), Frame1, txtMonto), 3, 0);
    g->addWidget(txtMonto, 3, 1, Qt::AlignLeft);
    g->setColumnStretch(2, 1);
    raiz->addWidget(Frame1);

    const BotonesProceso b = CrearBotonesProceso(this);
    cmdBotones[0] = b.cmdBotones[0];
    cmdBotones[1] = b.cmdBotones[1];
    raiz->addWidget(b.Agrega);
    ConfigurarBotones(this);
    for (QPushButton* p : cmdBotones) p->setAccessibleName(p->text());

    setTabOrder(medFecha, txtCodRet);
    setTabOrder(txtCodRet, txtCuentaRet);
    setTabOrder(txtCuentaRet, txtMonto);
    setTabOrder(txtMonto, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);

    FiltroBusqueda::Instalar(txtCodRet, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarRetenciones, QStringLiteral("CODIGO"));
    });
    FiltroBusqueda::InstalarCuenta(txtCuentaRet);
    FiltroCampos::Instalar(this);
    // Qt calls the filter installed last first, so this dialog sees a field's keys before the
    // filters installed on that field above. Moving this line up would change who handles Enter
    // and Escape.
    for (QLineEdit* c : {medFecha, txtCodRet, txtCuentaRet, txtMonto}) c->installEventFilter(this);
    connect(cmdBotones[0], &QPushButton::clicked, this, &frmRetencion::Aceptar);
    connect(cmdBotones[1], &QPushButton::clicked, this, &frmRetencion::Salir);
}

void frmRetencion::FormLoad() {
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarColorFondo(Frame1, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    medFecha->setText(fechaRecibo_.isValid() ? FormatoFecha(fechaRecibo_) : QString());
    CursorEspera espera;
    // Another workstation may hold the year for a moment: every read waits under the retry
    // rule (EsperarOcupado).
    try {
        // Read once, for the month of the receipt's date; each later proposal subtracts this same
        // figure.
        EsperarOcupado([&] { retenido_ = RetenidoEnMes(*db_, proveedor_, fechaRecibo_); });
    } catch (const ErrorOperacion& e) {
        espera.Restaurar();
        AvisarFallo(e);
        // Keeps showEvent from taking the empty amount for "nothing to withhold" and closing the
        // dialog.
        fallo_ = true;
        return;
    }
    espera.Restaurar();
    if (!CalcularRetencionProveedor()) return;
    // The regime's minimum is applied only to this first proposal, and needs the code that
    // CalcularRetencionProveedor has just put in txtCodRet. With a minimum of 90, a proposal of
    // 45.50 becomes "0,00", which can then make showEvent close the dialog. With no minimum, or if
    // this read fails, the limit is zero and the proposal stays as it is.
    std::optional<Importe> minima;
    try {
        if (const auto r = LeerRegimenRetencion(*db_, txtCodRet->text())) minima = r->retMinima;
    } catch (const ErrorOperacion&) {
    }
    const auto monto = LeerImporte(txtMonto->text().trimmed());
    if (monto && *monto < minima.value_or(Importe())) txtMonto->setText(kImporteCeroRetencion);
}

// Works in two waits with a possible question between them: first the supplier and regime are
// read, then the amount is computed. The question stays outside both, so a retried read does not
// ask it again.
bool frmRetencion::CalcularRetencionProveedor() {
    CursorEspera espera;
    QString codigo;
    int tipo = 0;
    try {
        // This block may run more than once, so it must stay repeatable. primerCalculo_ is cleared
        // only after the supplier was read; if a later read then fails, the next pass finds the
        // code already in txtCodRet.
        EsperarOcupado([&] {
            if (const auto p = LeerParte(*db_, TablaPartes::Proveedores, proveedor_)) {
                codigo = p->codRet.trimmed();
                tipo = p->inscripto;
            }
            if (primerCalculo_) {
                txtCodRet->setText(codigo);
                primerCalculo_ = false;
            }
            const auto r = LeerRegimenRetencion(*db_, txtCodRet->text());
            // An unknown code empties the concept and the account, so nothing from the previous
            // regime remains on view.
            lblNomRet->setText(r ? r->concepto.value_or(QString()) : QString());
            txtCuentaRet->setText(r ? r->cuentaRet.trimmed() : QString());
            MostrarCuenta();
        });
    } catch (const ErrorOperacion& e) {
        espera.Restaurar();
        AvisarFallo(e);
        txtMonto->clear();
        fallo_ = true;
        return false;
    }
    espera.Restaurar();
    if (tipo != kInscripto && tipo != kNoInscripto) {
        Mensaje m;
        m.texto = kPreguntaInscripto;
        m.icono = Icono::Pregunta;
        m.botones = Botones::SiNo;
        m.titulo = kTituloPreguntaInscripto;
        // Any answer but Yes counts as kNoInscripto. The answer lives only in this local variable,
        // so the question returns with the next computation.
        tipo = MsgBox(m) == Respuesta::Si ? kInscripto : kNoInscripto;
    }
    Importe monto;
    try {
        CursorEspera calculo;
        EsperarOcupado([&] {
            // Uses the date in the field, which the user may have changed, not fechaRecibo_.
            monto = CalcularRetencionGanancias(*db_, LeerFecha(medFecha->displayText()), proveedor_,
                                               txtCodRet->text(), tipo);
        });
    } catch (const ErrorOperacion& e) {
        AvisarFallo(e);
        txtMonto->clear();
        fallo_ = true;
        return false;
    }
    // Cleared only here, once both the reads and the computation have succeeded.
    fallo_ = false;
    // A computed 1500 with 400 already withheld proposes 1100; a computed 300 would give -100 and
    // shows "0,00" instead.
    const Importe propuesta = monto - retenido_;
    txtMonto->setText(propuesta > Importe() ? Formato(propuesta, kPatronMonto).trimmed()
                                            : kImporteCeroRetencion);
    return true;
}

void frmRetencion::MostrarCuenta() {
    const QString cuenta = txtCuentaRet->text().trimmed();
    std::optional<QString> nombre;
    if (!cuenta.isEmpty()) nombre = NombreDe(*db_, TablaNombres::PlanCuentas, cuenta);
    lblCuentaRet->setText(nombre.value_or(QString()));
}

void frmRetencion::Aceptar() {
    // The values are stored before accept(), because that call goes straight into done and ends
    // the dialog.
    resultado_ = txtMonto->text();
    cuentaResultado_ = txtCuentaRet->text().trimmed();
    accept();
}

void frmRetencion::Salir() {
    reject();
}

// accept() and reject() both pass through here, including a reject from Escape or the window's
// close button. The result is reset before QDialog::done, so whoever is told that the dialog
// finished already reads "CANCEL".
void frmRetencion::done(int r) {
    if (r != QDialog::Accepted) {
        resultado_ = kResultadoCancelado;
        cuentaResultado_.clear();
    }
    QDialog::done(r);
}

void frmRetencion::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!primeraActivacion_) return;
    primeraActivacion_ = false;
    const auto monto = LeerImporte(txtMonto->text().trimmed());
    // An empty or unreadable amount counts as nothing, unless a failure left it so.
    const bool nada = !fallo_ && (!monto || *monto <= Importe());
    if (nada && txtCodRet->text().trimmed() != kRegimenSinCierre) {
        // exec() starts its event loop only after the show event, so a reject made here would come
        // before there is a loop to end. The zero timer delays it until the loop runs.
        QTimer::singleShot(0, this, &frmRetencion::Salir);
        return;
    }
    Enfocar(txtMonto);
}

bool frmRetencion::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusOut && objeto == medFecha) {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        // Only leaving by Tab, Shift+Tab or the mouse checks the date. Losing the focus to another
        // window, such as a message box, has a different reason and must not start the check
        // again.
        if (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason ||
            razon == Qt::MouseFocusReason) {
            QString texto = medFecha->displayText();
            if (!ValidarFechaEjercicio(texto)) {
                // The focus change is still under way at this point, so returning to the field
                // waits for the next turn of the event loop.
                QTimer::singleShot(0, medFecha, [this] { Enfocar(medFecha); });
            } else {
                medFecha->setText(texto);
            }
        }
        // Not consumed: the line edit needs its own FocusOut to finish losing the focus.
        return false;
    }
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    const int tecla = k->key();
    if (objeto == txtCodRet && tecla == Qt::Key_Escape) {
        Salir();
        return true;
    }
    // From here on Enter is consumed for the four fields; otherwise it could reach QDialog, which
    // clicks the default button.
    if (!EsEnter(tecla)) return QDialog::eventFilter(objeto, evento);
    if (objeto == medFecha) {
        QString texto = medFecha->displayText();
        // A refused date consumes the key without moving, so the cursor stays in the field.
        if (!ValidarFechaEjercicio(texto)) return true;
        medFecha->setText(texto);
        Enfocar(txtCodRet);
        return true;
    }
    if (objeto == txtCodRet) {
        // The only point where a changed date or code leads to a new proposal. It replaces any
        // amount typed by hand, and the focus moves on even if the computation fails.
        CalcularRetencionProveedor();
        Enfocar(txtCuentaRet);
        return true;
    }
    if (objeto == txtCuentaRet) {
        MostrarCuenta();
        Enfocar(txtMonto);
        return true;
    }
    if (objeto == txtMonto) {
        Enfocar(cmdBotones[0]);
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
