/*
 * Gathers the choices for the applications report, checks them and runs the report. Type and entry
 * number exclude each other: eventFilter empties one when the focus leaves the other with a value,
 * and Generar gives the number precedence. Tecla handles Enter and F1, while eventFilter adds a
 * lone Ctrl as a second way into the lookups. AceptarTipo and Generar both check the type through
 * NombreTipo, which separates a missing type from a read that was cancelled. Generar fills the
 * request, builds the report data and prints once the building has succeeded.
 */
#include "frmInfMovPendApli.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "cuentas_marcadas.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmBuscarAsientos2.h"
#include "grilla_marcas.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"
#include "ventana_informe.h"

namespace {

const QString kPistaFechaD =
    QStringLiteral("Ingresar desde qué fecha comenzar a listar. Dejar en blanco para todos");
const QString kPistaFechaH =
    QStringLiteral("Ingresar hasta qué fecha comenzar a listar. Dejar en blanco para todos");
const QString kPistaTipo =
    QStringLiteral("Ingresar el tipo de comprobante. Dejar en blanco para todos");
const QString kPistaNumero =
    QStringLiteral("Ingresar el número de asiento. Dejar en blanco para todos");
// Serves both as the text of an unset number and as the seven-digit format, so entry 123 is
// written 0000123. Val of this text is 0, which the rest of the code reads as no entry chosen.
const QString kSinNumero = QStringLiteral("0000000");

VentanaInforme::Variante VarianteMovApli() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::Ejercicio;
    return v;
}

}  // namespace

// The controls are created before the layout and the focus order, since both take their pointers.
// CrearBotones and CrearListaCuentas therefore also have to run before Disponer, which receives
// cmdBotones, grdCuentas and fraBusquedas.
frmInfMovPendApli::frmInfMovPendApli(QWidget* padre)
    : VentanaInformeCtaCte("frmInfMovPendApli", kTituloMovApli, VarianteMovApli(), padre) {
    CursorEspera espera;
    medFechaD = CrearCampoFecha("medFechaD", kPistaFechaD, true);
    medFechaH = CrearCampoFecha("medFechaH", kPistaFechaH);
    txtTComp = new QLineEdit(this);
    txtTComp->setObjectName(QStringLiteral("txtTComp"));
    txtTComp->setMaxLength(2);
    // The field holds two characters but is sized for four wide ones plus 12 pixels, which leaves
    // room for the frame.
    txtTComp->setFixedWidth(txtTComp->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 12);
    FijarPista(txtTComp, kPistaTipo);
    lblTComp = CrearPanelNombre("lblTComp", QStringLiteral("Nombre del tipo de comprobante"));
    medNumero = CrearCampoAsiento("medNumero", kPistaNumero, true);
    // The default is the zero text, not a blank, so an untouched field already reads as no entry.
    FijarDefecto(medNumero, kSinNumero);
    chkActual = new QCheckBox(QStringLiteral("Ejercicio actual"), this);
    chkActual->setObjectName(QStringLiteral("chkActual"));
    chkActual->setChecked(true);

    CrearBotones();
    CrearEstado();
    CrearListaCuentas(kTablaCuentasMovApli, QStringLiteral("Nº Cuenta"),
                      QStringLiteral("Descripcion de la Cuenta"), QStringLiteral("Nº de Cuenta"),
                      QStringLiteral("Descripcion de la Cuenta"));

    auto* rango = new QGridLayout;
    rango->addWidget(CrearEtiqueta(QStringLiteral("Fecha &Desde"), medFechaD), 0, 0);
    rango->addWidget(medFechaD, 0, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Fecha &Hasta"), medFechaH), 1, 0);
    rango->addWidget(medFechaH, 1, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("&T.Comp.:"), txtTComp), 2, 0);
    rango->addWidget(txtTComp, 2, 1, Qt::AlignLeft);
    rango->addWidget(lblTComp, 2, 2);
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Nº de Asiento:"), medNumero), 3, 0);
    rango->addWidget(medNumero, 3, 1);
    rango->addWidget(chkActual, 3, 2);
    rango->setColumnStretch(2, 1);
    Disponer(rango,
             {medFechaD, medFechaH, txtTComp, medNumero, chkActual, grdCuentas->grdGrilla,
              fraBusquedas->optBuscar[0], fraBusquedas->optBuscar[1], fraBusquedas->txtBuscar,
              fraBusquedas->cmdBuscar, cmdBotones[0], cmdBotones[1]});

    Preparar();
    IconoBotonBuscar(this);
    // The table of marked accounts is prepared before Cargar fills the list from it. With no
    // database this step is skipped.
    if (Db())
        ConReintento(
            [&] { CrearCuentasMarcadas(*Db(), kTablaCuentasMovApli, TiposCuentaAplicaciones()); });
    grdCuentas->Cargar();
    adjustSize();
    medFechaD->setFocus();
}

frmInfMovPendApli::~frmInfMovPendApli() = default;

// Two results travel separately: the return value says whether the read was completed, and nombre
// says whether the type exists. Callers must test the return value first, or a cancelled read
// would be reported as an unknown type.
bool frmInfMovPendApli::NombreTipo(const QString& codigo, std::optional<QString>& nombre) {
    // Emptied at once, so a name from an earlier call cannot pass for the result of this one.
    nombre.reset();
    if (!Db()) return true;
    return ConReintento([&] {
        Consulta q = Db()->Preparar(QStringLiteral("SELECT Nombre FROM TipoComp WHERE Codigo = ?"),
                                    {codigo});
        // The code is bound as a parameter, so quotes typed in the field stay data. The name is
        // assigned anew in each attempt, and a retry leaves no half result.
        nombre = q.Siguiente() ? std::optional<QString>(q.Texto(0)) : std::nullopt;
    });
}

bool frmInfMovPendApli::AceptarTipo() {
    const QString codigo = txtTComp->text().trimmed();
    // A blank type is accepted here without a query, so Enter can move on to the number field.
    if (codigo.isEmpty()) return true;
    std::optional<QString> nombre;
    // A cancelled read returns before the field is touched, so the typed code stays there for
    // another try.
    if (!NombreTipo(codigo, nombre)) return false;
    if (!nombre) {
        MsgExclamacion(kMsgTipoInexistenteAplicaciones);
        txtTComp->clear();
        lblTComp->clear();
        txtTComp->setFocus(Qt::OtherFocusReason);
        return false;
    }
    lblTComp->setText(*nombre);
    // Capitals are written back after the lookup has succeeded; the query itself receives the code
    // as typed, without its outer blanks.
    txtTComp->setText(codigo.toUpper());
    return true;
}

bool frmInfMovPendApli::AceptarNumero() {
    // The text is turned into a whole number and rewritten in seven digits before any check, so 45
    // becomes 0000045 even when no lookup follows.
    const auto numero = static_cast<long long>(Val(medNumero->text()));
    medNumero->setText(Formato(static_cast<double>(numero), kSinNumero));
    // Zero means no entry, and with chkActual off the number belongs to a carried voucher, so
    // AsiCabeza is not asked about it.
    if (numero == 0 || !chkActual->isChecked() || !Db()) return true;
    // Starts as true so that a cancelled retry prompt lets the number through: a failed read does
    // not prove that the entry is missing.
    bool existe = true;
    ConReintento([&] {
        existe = Db()->Valor(QStringLiteral("SELECT 1 FROM AsiCabeza WHERE Asiento = ?"), {numero})
                     .isValid();
    });
    if (existe) return true;
    MsgExclamacion(kMsgAsientoInexistenteAplicaciones);
    medNumero->setText(kSinNumero);
    medNumero->setFocus(Qt::OtherFocusReason);
    return false;
}

void frmInfMovPendApli::BuscarTipo() {
    const QString elegido =
        BuscarGenerico(this, QStringLiteral("SELECT CODIGO,NOMBRE FROM TIPOCOMP ORDER BY CODIGO"),
                       QStringLiteral("CODIGO"));
    // The lookup was a window of its own, so this one is activated again before its field takes
    // the focus. A hidden window is left alone.
    if (isVisible()) activateWindow();
    txtTComp->setFocus(Qt::OtherFocusReason);
    // An empty answer means nothing was chosen, and the typed type is kept.
    if (!elegido.isEmpty()) txtTComp->setText(elegido.trimmed());
}

void frmInfMovPendApli::BuscarNumero() {
    const QString elegido = BuscarAsiento2(this, DbCompartida());
    if (isVisible()) activateWindow();
    medNumero->setFocus(Qt::OtherFocusReason);
    // The chosen entry gets the same seven digits that AceptarNumero writes.
    if (!elegido.isEmpty()) medNumero->setText(Formato(Val(elegido), kSinNumero));
}

// Returning true marks the key as dealt with, even when the value was refused and the focus stays.
// Keys with modifiers and other fields return false.
bool frmInfMovPendApli::Tecla(QWidget* origen, QKeyEvent* k) {
    if (!SinModificadores(k)) return false;
    if (k->key() == Qt::Key_F1 && (origen == txtTComp || origen == medNumero)) {
        origen == txtTComp ? BuscarTipo() : BuscarNumero();
        return true;
    }
    if (!EsEnter(k->key())) return false;
    if (origen == txtTComp) {
        // Moving the focus also fires FocusOut on the type field, and eventFilter then resets the
        // number to zeros if a type was entered.
        if (AceptarTipo()) medNumero->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (origen == medNumero) {
        if (AceptarNumero()) grdCuentas->grdGrilla->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (origen == chkActual) {
        grdCuentas->grdGrilla->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool frmInfMovPendApli::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtTComp || objeto == medNumero) {
        if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            // Every key press in the two fields rewrites the flag, so it stays set just while Ctrl
            // is the last key pressed. In Ctrl+C the C clears it, and releasing Ctrl then opens no
            // lookup.
            controlSolo_ = k->key() == Qt::Key_Control && !k->isAutoRepeat();
        } else if (evento->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (k->key() == Qt::Key_Control && !k->isAutoRepeat() && controlSolo_) {
                // Cleared before the lookup opens, so the same press cannot start a second one.
                controlSolo_ = false;
                objeto == txtTComp ? BuscarTipo() : BuscarNumero();
                return true;
            }
        } else if (evento->type() == QEvent::FocusOut) {
            // Both fields share the flag. Without this reset, Ctrl pressed in one field and
            // released in the other would open a lookup there.
            controlSolo_ = false;
            // The type and the entry number exclude each other.
            if (objeto == txtTComp && !txtTComp->text().trimmed().isEmpty())
                medNumero->setText(kSinNumero);
            // The zero text does not count as a number, so just passing through the field keeps
            // the type and its name.
            if (objeto == medNumero && Val(medNumero->text()) != 0) {
                txtTComp->clear();
                lblTComp->clear();
            }
        }
    }
    return VentanaInformeCtaCte::eventFilter(objeto, evento);
}

bool frmInfMovPendApli::Generar() {
    PedidoAplicaciones p;
    p.actual = chkActual->isChecked();
    p.asiento = static_cast<long long>(Val(medNumero->text()));
    // A number other than 0 decides alone: the type is neither read into the request nor checked.
    if (p.asiento == 0) {
        p.tipo = txtTComp->text().trimmed();
        std::optional<QString> nombre;
        if (!p.tipo.isEmpty() && !NombreTipo(p.tipo, nombre)) return false;
        if (!nombre) {
            PunteroNormal();
            MsgExclamacion(kMsgTipoInexistenteAplicaciones);
            txtTComp->clear();
            lblTComp->clear();
            txtTComp->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // The dates are read into p before Armar, because its callback uses p by reference.
    if (!LeerRangoFechas(medFechaD, medFechaH, p.desde, p.hasta)) return false;
    if (!Armar([&](const AvanceInforme& a) { return ArmarInformeAplicaciones(*Db(), p, a); },
               false))
        return false;
    return ImprimirInforme(kTituloMovApli, kPlantillaMovApli);
}
