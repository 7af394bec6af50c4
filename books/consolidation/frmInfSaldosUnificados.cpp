/*
 * Adds up balances over the marked company years and prints them under amount filters. Two radio
 * buttons choose which amount box is shown; the same choice decides which amounts are checked and
 * goes into the filters. On a run the fields are validated first, then copied into a request and a
 * set of filters, and only then does the worker start. A single accumulator takes in one year
 * after another and writes the work tables at the end, so nothing is printed from a run that
 * stopped halfway.
 */
#include "frmInfSaldosUnificados.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cursorespera.h"
#include "ejercicios_consolidar.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kPistaRango =
    QStringLiteral("Ingresar el rango de impresión por fecha o cuenta. Dejar en blanco para todos");
const QString kPistaVencidos =
    QStringLiteral("Ingresar la fecha de corte de los vencimientos (no inclusive)");
const QString kPistaNoIncluir =
    QStringLiteral("Ingresar la cuenta que no se incluye en el listado - [F1] Buscar");
const QString kPistaImporte = QStringLiteral("Ingresar el importe");
const QString kPistaLista =
    QStringLiteral("Marcar o desmarcar el ejercicio con la barra espaciadora; [Enter] para seguir");

VentanaInforme::Variante VarianteUnificados() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::Defecto;
    return v;
}

}  // namespace

frmInfSaldosUnificados::frmInfSaldosUnificados(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaEjerciciosConsolidar("frmInfSaldosUnificados", kTituloSaldosUnificados,
                                  VarianteUnificados(), padre, std::move(db)) {
    CursorEspera espera;
    Frame1_0 = new QGroupBox(QStringLiteral("Rango de Impresión"), this);
    Frame1_0->setObjectName(QStringLiteral("Frame1_0"));
    medFechaH = CrearCampoFecha("medFechaH", kPistaRango, true);
    medFechaVencidos = CrearCampoFecha("medFechaVencidos", kPistaVencidos);
    // The cut-off keeps what was typed when left: the run refuses a text that is not a date.
    FijarSalidaFecha(medFechaVencidos, SalidaFecha::Formato);
    lblNoIncluir = CrearPanelNombre("lblNoIncluir", QStringLiteral("Nombre de la cuenta excluida"));
    txtNoIncluir = CrearCampoCuenta("txtNoIncluir", lblNoIncluir, kPistaNoIncluir, true);

    // Builds the amount fields alike. The width is measured in the window's font for twelve whole
    // digits with separators and two decimals, plus a small margin; it caps the size on screen,
    // not the length of the text.
    auto importe = [this](const char* nombre, QWidget* padreCampo) {
        auto* e = new QLineEdit(padreCampo);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000,00")) +
                           16);
        FijarPista(e, kPistaImporte);
        return e;
    };
    optListado[0] = new QRadioButton(QStringLiteral("Saldos mayores o menores a"), Frame1_0);
    optListado[1] = new QRadioButton(QStringLiteral("Todo el listado"), Frame1_0);
    Frame2[0] = new QGroupBox(Frame1_0);
    Frame2[0]->setAccessibleName(QStringLiteral("Saldos mayores o menores a"));
    // This pair has Frame2[0] as parent while optListado has Frame1_0. Qt makes radio buttons
    // exclusive among those of one parent, so choosing here does not clear the choice of listing.
    // Moving both pairs into one frame would break that.
    optSaldos[0] = new QRadioButton(QStringLiteral("Mostrar saldos mayor a"), Frame2[0]);
    optSaldos[1] = new QRadioButton(QStringLiteral("Mostrar saldos menores a"), Frame2[0]);
    txtSaldo = importe("txtSaldo", Frame2[0]);
    txtSaldo->setAccessibleName(QStringLiteral("Importe del saldo"));
    Frame2[1] = new QGroupBox(QStringLiteral("Excluir Saldos"), Frame1_0);
    txtDesde = importe("txtDesde", Frame2[1]);
    txtHasta = importe("txtHasta", Frame2[1]);
    // A child of the window and not of Frame1_0 or Frame2, so it stays visible whichever listing
    // is chosen.
    frExcluirPendiente =
        new QGroupBox(QStringLiteral("Excluir si el Pendiente es un valor entre"), this);
    frExcluirPendiente->setObjectName(QStringLiteral("frExcluirPendiente"));
    txtDesdePendiente = importe("txtDesdePendiente", frExcluirPendiente);
    txtHastaPendiente = importe("txtHastaPendiente", frExcluirPendiente);
    txtDesdePendiente->setAccessibleName(QStringLiteral("Pendiente desde"));
    txtHastaPendiente->setAccessibleName(QStringLiteral("Pendiente hasta"));
    for (int i = 0; i < 2; ++i) {
        optListado[i]->setObjectName(QStringLiteral("optListado_%1").arg(i));
        optSaldos[i]->setObjectName(QStringLiteral("optSaldos_%1").arg(i));
        Frame2[i]->setObjectName(QStringLiteral("Frame2_%1").arg(i));
    }
    CrearListaEjercicios(kPistaLista);
    CrearBotones(QStringLiteral("Cancelar impresión"));
    CrearEstado();

    auto* f20 = new QHBoxLayout(Frame2[0]);
    f20->addWidget(optSaldos[0]);
    f20->addWidget(optSaldos[1]);
    f20->addWidget(txtSaldo);
    auto* f21 = new QHBoxLayout(Frame2[1]);
    f21->addWidget(CrearEtiqueta(QStringLiteral("D&e:"), txtDesde));
    f21->addWidget(txtDesde);
    f21->addWidget(CrearEtiqueta(QStringLiteral("&A:"), txtHasta));
    f21->addWidget(txtHasta);
    f21->addStretch();
    auto* pend = new QHBoxLayout(frExcluirPendiente);
    pend->addWidget(txtDesdePendiente);
    pend->addWidget(new QLabel(QStringLiteral("Y"), frExcluirPendiente));
    pend->addWidget(txtHastaPendiente);
    pend->addStretch();

    auto* rango = new QGridLayout(Frame1_0);
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Saldo a la Fecha:"), medFechaH), 0, 0);
    rango->addWidget(medFechaH, 0, 1);
    rango->addWidget(
        CrearEtiqueta(QStringLiteral("&Vencimientos anteriores a la fecha:"), medFechaVencidos), 1,
        0);
    rango->addWidget(medFechaVencidos, 1, 1);
    rango->addWidget(new QLabel(QStringLiteral("(NO INCLUSIVE)"), Frame1_0), 1, 2);
    rango->addWidget(optListado[0], 2, 0);
    rango->addWidget(optListado[1], 2, 1);
    // Both boxes have a row of their own, but MostrarListado shows one at a time, so the hidden
    // one takes no room.
    rango->addWidget(Frame2[0], 3, 0, 1, 3);
    rango->addWidget(Frame2[1], 4, 0, 1, 3);
    rango->setColumnStretch(2, 1);

    auto* noIncluir = new QHBoxLayout;
    noIncluir->addWidget(CrearEtiqueta(QStringLiteral("&No incluir la cuenta:"), txtNoIncluir));
    noIncluir->addWidget(txtNoIncluir);
    noIncluir->addWidget(lblNoIncluir, 1);

    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Frame1_0);
    raiz->addWidget(frExcluirPendiente);
    raiz->addLayout(noIncluir);
    raiz->addWidget(grdEjer, 1);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);

    // The order on screen, written out because the controls are created in another one. The fields
    // of both amount boxes are in it: Qt passes over hidden widgets when tabbing, so one chain
    // serves both listings.
    QWidget* orden[] = {medFechaH,          medFechaVencidos,  optListado[0],     optListado[1],
                        optSaldos[0],       optSaldos[1],      txtSaldo,          txtDesde,
                        txtHasta,           txtDesdePendiente, txtHastaPendiente, txtNoIncluir,
                        grdEjer->grdGrilla, cmdBotones[0],     cmdBotones[1]};
    for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(orden[i - 1], orden[i]);

    connect(grdEjer, &GrillaMarcas::Enter, this, [this] { MoverFoco(grdEjer->grdGrilla, true); });
    // Changing the listing toggles both buttons, so MostrarListado runs twice. It sets the boxes
    // from the current state, so the repeat changes nothing.
    for (QRadioButton* o : optListado)
        connect(o, &QRadioButton::toggled, this, [this] { MostrarListado(); });

    Preparar();
    FijarDefecto(medFechaH, FormatoFecha(QDate::currentDate()));
    optListado[0]->setChecked(true);
    optSaldos[0]->setChecked(true);
    // Zeros let an untouched form pass the amount check. The two pending bounds are given no
    // starting value here.
    txtSaldo->setText(QStringLiteral("0"));
    txtDesde->setText(QStringLiteral("0"));
    txtHasta->setText(QStringLiteral("0"));
    MostrarListado();
    // Needs grdEjer, so it must follow CrearListaEjercicios. It makes the table anew, so marks
    // from an earlier window are gone.
    CargarEjercicios();
    // Takes the larger of the two sizes in each direction, so a layout that needs more room than
    // the fixed measure is not cut.
    resize(sizeHint().expandedTo(QSize(Pixeles(9000), Pixeles(8000))));
    medFechaH->setFocus();
}

void frmInfSaldosUnificados::MostrarListado() {
    Frame2[0]->setVisible(optListado[0]->isChecked());
    Frame2[1]->setVisible(!optListado[0]->isChecked());
}

// Each point is turned into a comma before parsing, so "12.5" is read as "12,5". A point meant for
// thousands is turned too: "1.234" is handed on as "1,234". An empty result means the text is not
// an amount.
std::optional<Importe> frmInfSaldosUnificados::LeerMonto(const QString& texto) {
    QString t = texto.trimmed();
    t.replace(u'.', u',');
    return LeerImporte(t);
}

bool frmInfSaldosUnificados::ValidarDatosUnificados() {
    if (!ComprobarCampos({medFechaH, medFechaVencidos}, TieneFecha,
                         [] { MsgExclamacion(kMsgIngresarFecha); }))
        return false;
    // Only the amounts on show are checked. In the full listing a wrong text left in txtSaldo does
    // not block the run, which matters because the user could not see the field to correct it.
    const std::vector<QLineEdit*> montos = optListado[0]->isChecked()
                                               ? std::vector<QLineEdit*>{txtSaldo}
                                               : std::vector<QLineEdit*>{txtDesde, txtHasta};
    return ComprobarCampos(
        montos, [](const QLineEdit* campo) { return LeerMonto(campo->text()).has_value(); },
        [] { MsgInformacion(kMsgValorCorrecto); });
}

PedidoUnificados frmInfSaldosUnificados::Pedido() const {
    PedidoUnificados p;
    // Generar validates both dates before asking for the request; a call made without that check
    // can carry invalid dates.
    p.fecha = LeerFecha(medFechaH->displayText());
    p.corte = LeerFecha(medFechaVencidos->displayText());
    p.noIncluir = txtNoIncluir->text().trimmed();
    return p;
}

FiltrosUnificados frmInfSaldosUnificados::Filtros() const {
    FiltrosUnificados f;
    // Passed on without a fallback, so a bound that could not be read stays distinct from a bound
    // of zero. ValidarDatosUnificados does not look at these two.
    f.pendienteD = LeerMonto(txtDesdePendiente->text());
    f.pendienteH = LeerMonto(txtHastaPendiente->text());
    f.mayoresOMenores = optListado[0]->isChecked();
    f.mayores = optSaldos[0]->isChecked();
    // The zero fallback serves the box that is hidden, whose text was not checked; in a run, the
    // amounts on show are already known to parse.
    f.saldo = LeerMonto(txtSaldo->text()).value_or(Importe());
    f.desde = LeerMonto(txtDesde->text()).value_or(Importe());
    f.hasta = LeerMonto(txtHasta->text()).value_or(Importe());
    return f;
}

void frmInfSaldosUnificados::ComprobarNoIncluir() {
    const QString numero = txtNoIncluir->text().trimmed();
    // Cleared first, so the name of the previous account does not remain when the new one is
    // empty, unknown or could not be looked up.
    lblNoIncluir->clear();
    // Empty: no account is left out.
    if (numero.isEmpty() || !Db()) return;
    QVariant nombre;
    if (!ConReintento([&] {
            // The coalesce keeps two cases apart: an account without a name gives an empty text,
            // which is a valid value, while no such account gives an invalid one and brings the
            // warning.
            nombre = Db()->Valor(
                QStringLiteral("SELECT coalesce(Nombre, '') FROM PlanCuentas WHERE Numero = ?"),
                {numero});
        }))
        return;
    if (nombre.isValid())
        lblNoIncluir->setText(nombre.toString());
    else
        MsgExclamacion(kTextoCuentaInexistenteInforme);
}

bool frmInfSaldosUnificados::Tecla(QWidget* origen, QKeyEvent* k) {
    auto* campo = qobject_cast<QLineEdit*>(origen);
    const bool importe = campo && (campo == txtSaldo || campo == txtDesde || campo == txtHasta ||
                                   campo == txtDesdePendiente || campo == txtHastaPendiente);
    // A typed point goes in as a comma, replacing any selected text as normal typing would. Pasted
    // points do not come this way and are turned by LeerMonto.
    if (importe && k->text() == QStringLiteral(".")) {
        campo->insert(QStringLiteral(","));
        return true;
    }
    // Enter moves on as Tab does: the dates and the excluded account are checked on leaving
    // (an unknown account keeps its text).
    const bool rango = origen == medFechaH || origen == medFechaVencidos || origen == txtNoIncluir;
    if ((importe || rango || qobject_cast<QRadioButton*>(origen)) && EsEnter(k->key()) &&
        SinModificadores(k)) {
        MoverFoco(origen, true);
        return true;
    }
    return false;
}

bool frmInfSaldosUnificados::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtNoIncluir && evento->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(evento)->reason();
        // Only leaving by Tab, Shift+Tab or the mouse starts the lookup. Focus lost to another
        // window or a popup does not, so the unknown account warning does not appear while the
        // user is merely switching windows.
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason)
            ComprobarNoIncluir();
    }
    // The event goes on to the base filter in either case, so the lookup is added to the window's
    // own handling and does not replace it.
    return VentanaInforme::eventFilter(objeto, evento);
}

bool frmInfSaldosUnificados::Generar() {
    if (!Db() || !ValidarDatosUnificados()) return false;
    // Lives outside the steps below because it gathers the totals of one year after another until
    // they are written.
    SaldosUnificados saldos(Pedido());
    // Read here, before the worker starts. The filters play no part in the accumulation; they are
    // applied only when the tables are written.
    const FiltrosUnificados filtros = Filtros();
    QStringList agregados;
    // The writing has its own retry, so a busy work database repeats only that step and the years
    // are not read again.
    if (!AgregarEjercicios(
            [&](BaseDatos& base) {
                // The poll is handed down so that a stop can take effect inside a long year and
                // not just between two; a false answer ends the whole run.
                return saldos.AcumularEjercicio(base, [this] { return Sondear(); });
            },
            [&] { return ConReintento([&] { saldos.EscribirInformes(*Db(), filtros); }); },
            agregados))
        return false;
    return ImprimirInforme(kTituloSaldosUnificados, kPlantillaSaldosUnificados);
}
