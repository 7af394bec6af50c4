/*
 * Runs the window that asks for a date range, a layout, a currency and a set of funds accounts,
 * and turns them into an HTML page. The constructor builds the controls, reads the stored defaults
 * and currencies, then creates and fills the scratch tables behind the account list. Generar
 * freezes the choices into a PedidoEOAF and, on a worker, recreates the report tables, calculates,
 * emits the rows and writes the file; the worker's outcome decides which message or page the user
 * gets. The marks in EOAF_CuenTmp are shared state: the list edits them and the calculation reads
 * them through the request. The remaining methods handle focus, keys and the default dates.
 */
#include "frmInfEOAF.h"

#include <QAbstractItemView>
#include <QComboBox>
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
#include "busqueda_cuentas.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmWebReport.h"
#include "globales.h"
#include "grilla_marcas.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "monedas.h"
#include "pagina_eoaf.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kPistaFechas =
    QStringLiteral("Ingresar el rango de impresión por fecha o cuenta. Dejar en blanco para todos");
const QString kPistaTipo = QStringLiteral("Seleccionar el Tipo de Listado a emitir");
const QString kPistaLista =
    QStringLiteral("Seleccionar con la barra - Moverse con las teclas cursoras");
const QString kPistaBuscar = QStringLiteral("Ingresar la cadena a buscar");
const QString kPistaOpcionesBuscar = QStringLiteral("Seleccionar el tipo de búsqueda");

VentanaInforme::Variante VarianteEOAF() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::DefectoYEjercicio;
    return v;
}

}  // namespace

// The order matters: the controls must exist before defaults, currencies or list rows can be put
// in them, and the parameters must be read before their dates are registered. Without a database
// parametros_ keeps its initial values, so both default dates are empty and the opening entry is
// 0.
frmInfEOAF::frmInfEOAF(QWidget* padre)
    : VentanaInforme("frmInfEOAF", kTituloEOAF, VarianteEOAF(), padre) {
    CursorEspera espera;
    ConstruirControles();
    Preparar();
    IconoBotonBuscar(this);
    if (Db()) ConReintento([&] { parametros_ = LeerParametrosEOAF(*Db()); });
    // The fields stay empty: the defaults come when either is left.
    FijarDefecto(medFechaD, parametros_.fechaD);
    FijarDefecto(medFechaH, parametros_.fechaH);
    CargarMonedas();
    // The middle option is the starting layout, the same one Tipo falls back to when neither of
    // the others is checked.
    optTipo[1]->setChecked(true);
    optBuscar[0]->setChecked(true);
    PrepararTablas();
    adjustSize();
    medFechaD->setFocus();
}

frmInfEOAF::~frmInfEOAF() = default;

void frmInfEOAF::ConstruirControles() {
    Frame1_0 = new QGroupBox(QStringLiteral("Rango de Impresión"), this);
    Frame1_0->setObjectName(QStringLiteral("Frame1_0"));
    medFechaD = CrearCampoFecha("medFechaD", kPistaFechas, true);
    medFechaH = CrearCampoFecha("medFechaH", kPistaFechas);
    auto* rango = new QGridLayout(Frame1_0);
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Desde Fecha:"), medFechaD), 0, 0);
    rango->addWidget(medFechaD, 0, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Hasta Fecha:"), medFechaH), 1, 0);
    rango->addWidget(medFechaH, 1, 1);
    rango->setColumnStretch(2, 1);

    auto* frameTipo = new QFrame(this);
    frameTipo->setObjectName(QStringLiteral("Frame1_4"));
    auto* tipos = new QVBoxLayout(frameTipo);
    const QString textosTipo[3] = {QStringLiteral("Centro de Resultados y de Disponibilidades"),
                                   QStringLiteral("Cuenta Financiera y de Disponibilidades"),
                                   QStringLiteral("Centro de Resultados y Cuenta Financiera")};
    // The position of each option is its meaning: 0, 1 and 2 match the values of TipoEOAF, and
    // Tipo tests these positions. Reordering the texts alone would make the window produce a
    // different layout from the one chosen.
    for (int i = 0; i < 3; ++i) {
        optTipo[i] = new QRadioButton(textosTipo[i], frameTipo);
        optTipo[i]->setObjectName(QStringLiteral("optTipo_%1").arg(i));
        FijarPista(optTipo[i], kPistaTipo);
        tipos->addWidget(optTipo[i]);
    }
    QLabel* label2 = CrearEtiqueta(QStringLiteral("&Tipo de Listado"), frameTipo);
    label2->setBuddy(optTipo[0]);
    label2->setObjectName(QStringLiteral("Label1_2"));

    cboMoneda = new QComboBox(this);
    cboMoneda->setObjectName(QStringLiteral("cboMoneda"));
    cboMoneda->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The list may be empty (no Monedas row): its drop-down is named on its own.
    cboMoneda->view()->setAccessibleName(QStringLiteral("Monedas"));
    QLabel* label3 = CrearEtiqueta(QStringLiteral("Seleccionar la &Moneda"), cboMoneda);
    label3->setObjectName(QStringLiteral("Label1_3"));

    // The grid is tied to the scratch table by name here, before this window has created it; its
    // rows are loaded only when PrepararTablas calls Cargar. The column names must therefore match
    // those that CrearTablasEOAF creates.
    grdCuentas = new GrillaMarcas(DbCompartida(), QStringLiteral("EOAF_CuenTmp"),
                                  {{QStringLiteral("Numero"), QStringLiteral("Cuenta"), 1300},
                                   {QStringLiteral("Nombre"), QStringLiteral("Nombre"), 4200}},
                                  this);
    // The list has no clearing button here: marks are undone one by one.
    grdCuentas->cmdAnularSel->hide();
    FijarPista(grdCuentas->grdGrilla, kPistaLista);

    Frame1_3 =
        new BusquedaCuentas(QStringLiteral("&Búsquedas"), QStringLiteral("Buscar por Número"),
                            QStringLiteral("Buscar por Nombre"), grdCuentas, this);
    Frame1_3->setObjectName(QStringLiteral("Frame1_3"));
    Frame1_3->focoALista = false;
    // These members are second names for controls the search box has already made, so that the tab
    // order, the hints, Tecla and eventFilter can reach them directly.
    optBuscar = Frame1_3->optBuscar;
    txtBuscar = Frame1_3->txtBuscar;
    cmdBuscar = Frame1_3->cmdBuscar;
    FijarPista(txtBuscar, kPistaBuscar);
    FijarPista(cmdBuscar, QString());
    for (QRadioButton* o : optBuscar) FijarPista(o, kPistaOpcionesBuscar);

    CrearBotones();
    // A run cannot be interrupted: no cancel button.
    delete cmdCancelPrn;
    // Deleting a widget detaches it from its Qt parent but does not reset a pointer to it, so the
    // member is cleared to keep it from dangling.
    cmdCancelPrn = nullptr;
    CrearEstado();

    auto* opciones = new QVBoxLayout;
    opciones->addWidget(label2);
    opciones->addWidget(frameTipo);
    auto* moneda = new QHBoxLayout;
    moneda->addWidget(label3);
    moneda->addWidget(cboMoneda);
    moneda->addStretch();
    opciones->addLayout(moneda);
    opciones->addStretch();

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Frame1_0);
    arriba->addLayout(opciones, 1);

    auto* lista = new QHBoxLayout;
    lista->addWidget(grdCuentas, 1);
    lista->addWidget(Frame1_3);

    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(Agrega);

    // Installing the root layout on the window also makes the window the parent of the widgets
    // placed through the nested layouts.
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(arriba);
    raiz->addLayout(lista, 1);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);

    // Each call puts its second widget right after its first, so the chain has to be declared from
    // the first control to the last; a call moved out of sequence would change the resulting
    // order.
    setTabOrder(medFechaD, medFechaH);
    setTabOrder(medFechaH, optTipo[0]);
    setTabOrder(optTipo[0], optTipo[1]);
    setTabOrder(optTipo[1], optTipo[2]);
    setTabOrder(optTipo[2], cboMoneda);
    setTabOrder(cboMoneda, grdCuentas->grdGrilla);
    setTabOrder(grdCuentas->grdGrilla, optBuscar[0]);
    setTabOrder(optBuscar[0], optBuscar[1]);
    setTabOrder(optBuscar[1], txtBuscar);
    setTabOrder(txtBuscar, cmdBuscar);
    setTabOrder(cmdBuscar, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);

    // Enter in the account list jumps over the search controls straight to the first button.
    connect(grdCuentas, &GrillaMarcas::Enter, this,
            [this] { cmdBotones[0]->setFocus(Qt::TabFocusReason); });
    connect(Frame1_3, &BusquedaCuentas::Buscado, this, [this] { MostrarEstadoTexto(QString()); });
}

// The position in the combo is the currency number less one, so a blank name gets a substitute
// text instead of being skipped. With a blank third name the list shows "Moneda 3" at index 2, and
// Pedido still turns that index into currency 3.
void frmInfEOAF::CargarMonedas() {
    std::optional<NombresMonedas> nombres;
    if (Db()) ConReintento([&] { nombres = LeerMonedas(*Db()); });
    cboMoneda->clear();
    // Without a row of Monedas the list stays empty.
    if (!nombres) return;
    for (int i = 0; i < 5; ++i) {
        const QString nombre = (*nombres)[static_cast<size_t>(i)].trimmed();
        cboMoneda->addItem(nombre.isEmpty() ? QStringLiteral("Moneda %1").arg(i + 1) : nombre);
    }
    cboMoneda->setCurrentIndex(0);
}

// Creation and filling are retried separately, each attempt with its own transaction, so a
// repeated fill does not drop and create the tables again. The grid is loaded last, once the rows
// are committed.
void frmInfEOAF::PrepararTablas() {
    if (Db()) {
        ConReintento([&] {
            Transaccion t(*Db(), TipoTransaccion::Trabajo);
            CrearTablasEOAF(*Db());
            t.Confirmar();
        });
        ConReintento([&] {
            Transaccion t(*Db(), TipoTransaccion::Trabajo);
            CargarCuentasEOAF(*Db());
            t.Confirmar();
        });
    }
    grdCuentas->Cargar();
    // The counter shows nothing until the first mark.
    grdCuentas->lblContador->clear();
}

// The first and third options are tested; anything else, including no option checked, means the
// layout by financial account.
TipoEOAF frmInfEOAF::Tipo() const {
    if (optTipo[0]->isChecked()) return TipoEOAF::Centros;
    if (optTipo[2]->isChecked()) return TipoEOAF::CentrosCuentasFin;
    return TipoEOAF::CuentasFin;
}

void frmInfEOAF::BuscarEnLista() {
    Frame1_3->Buscar();
}

// Copies the controls into a plain value, so the run does not depend on what the user changes
// afterwards. The dates come already validated from Generar.
PedidoEOAF frmInfEOAF::Pedido(const QDate& desde, const QDate& hasta) const {
    PedidoEOAF p;
    p.tipo = Tipo();
    p.desde = desde;
    p.hasta = hasta;
    // A single mark restricts the run to the marked accounts; with none, the request covers the
    // whole list.
    p.marcadas = grdCuentas->Marcados() > 0;
    // An empty combo has index -1 and gives currency 0, outside the valid 1 to 5; Generar refuses
    // the layout by financial account in that case before using the request.
    p.moneda = cboMoneda->currentIndex() + 1;
    p.inicioEjercicio = parametros_.inicioEjercicio;
    p.asientoApertura = parametros_.asientoApertura;
    return p;
}

// Returns true only when the page has been written and handed to the viewer. Input errors end it
// before any table is touched; later failures come back from the worker as a Fin value and are
// reported here, after it has finished.
bool frmInfEOAF::Generar() {
    if (!Db()) return false;
    // A field left blank takes its default, as leaving it does.
    for (QLineEdit* campo : {medFechaD, medFechaH})
        if (EsFechaVacia(campo->displayText())) campo->setText(DefectoDe(campo));
    QDate desde, hasta;
    if (!LeerRangoFechas(medFechaD, medFechaH, desde, hasta)) return false;
    const PedidoEOAF p = Pedido(desde, hasta);
    // Only this layout converts amounts to the chosen currency, so an empty currency list does not
    // block the other two.
    if (p.tipo == TipoEOAF::CuentasFin && cboMoneda->count() == 0) {
        PunteroNormal();
        MsgExclamacion(kMsgElegirMonedaEOAF);
        cboMoneda->setFocus(Qt::OtherFocusReason);
        return false;
    }

    // The heading is read from the controls before the worker starts, so the texts on the page
    // belong to the same moment as the request.
    EncabezadoEOAF encabezado;
    encabezado.empresa = gNombreEmpresa;
    encabezado.desde = medFechaD->text();
    encabezado.hasta = medFechaH->text();
    encabezado.moneda = cboMoneda->currentText();
    const QString ruta = RutaPaginaEOAF(p.tipo);

    // The work tables and the page are made on the run's worker while the window answers.
    enum class Fin { Escrita, Abandonada, SinCuentas, SinPagina };
    QString error;
    // The lambda uses this function's locals by reference. That holds because EnHilo hands back
    // the lambda's result, so the locals outlive the work.
    const Fin fin = EnHilo<Fin>([&] {
        // The report tables are made again (other windows use the same names); the list and
        // its marks stay.
        if (!ConReintento([&] {
                Transaccion t(*Db(), TipoTransaccion::Trabajo);
                CrearTablasInformeEOAF(*Db());
                t.Confirmar();
            }))
            return Fin::Abandonada;

        // Each step's status text; a stop asked meanwhile ends the run there.
        const AvisoEOAF aviso = [this](const QString& texto) {
            MostrarEstadoTexto(texto);
            // The callback returns nothing, so an exception is the only way to leave a calculation
            // halfway when Sondear answers false.
            if (!Sondear()) throw CorridaDetenida();
        };
        // Starts true because the layout by financial account returns no such flag; the other two
        // overwrite it on each attempt.
        bool hayCuentas = true;
        const bool calculado = ConReintento([&] {
            switch (p.tipo) {
                case TipoEOAF::Centros:
                    hayCuentas = CalcularEOAFCentros(*Db(), p, aviso);
                    break;
                case TipoEOAF::CuentasFin:
                    CalcularEOAFCuentasFin(*Db(), p, aviso);
                    break;
                case TipoEOAF::CentrosCuentasFin:
                    hayCuentas = CalcularEOAFCentrosCuentasFin(*Db(), p, aviso);
                    break;
            }
        });
        if (!calculado) return Fin::Abandonada;
        if (!hayCuentas) return Fin::SinCuentas;

        // Kept outside the retried block and assigned whole, so a second attempt replaces the page
        // instead of adding rows to it. Emission has its own retry and does not repeat the
        // calculation.
        PaginaEOAF pagina;
        const bool emitido = ConReintento([&] {
            switch (p.tipo) {
                case TipoEOAF::Centros:
                    pagina = EmitirEOAFCentros(*Db(), p, aviso);
                    break;
                case TipoEOAF::CuentasFin:
                    pagina = EmitirEOAFCuentasFin(*Db(), p, aviso);
                    break;
                case TipoEOAF::CentrosCuentasFin:
                    pagina = EmitirEOAFCentrosCuentasFin(*Db(), p);
                    break;
            }
        });
        if (!emitido) return Fin::Abandonada;
        // The layout by centre and financial account emits without the callback, so this is where
        // a stop requested during that step is noticed, before the file is written.
        if (!Sondear()) return Fin::Abandonada;
        return GuardarPaginaEOAF(ruta, HtmlEOAF(pagina, encabezado), &error) ? Fin::Escrita
                                                                             : Fin::SinPagina;
    });
    // On anything but success the last progress text is cleared, so it does not suggest that work
    // is still going on.
    if (fin != Fin::Escrita) MostrarEstadoTexto(QString());
    // An abandoned run ends without a message from this function.
    if (fin == Fin::Abandonada) return false;
    if (fin == Fin::SinCuentas) {
        PunteroNormal();
        MsgExclamacion(kTextoNoHayCuentasInforme);
        return false;
    }
    if (fin == Fin::SinPagina) {
        PunteroNormal();
        MsgExclamacion(QStringLiteral("No se pudo escribir la página ") + ruta +
                       QStringLiteral(": ") + error);
        return false;
    }
    MostrarEstadoTexto(kTextoComenzarListadoInforme);
    PunteroNormal();
    // Recorded only once the file is written, so a failed run leaves the previous path in place.
    ultimaPagina_ = ruta;
    MostrarPaginaHtml(ruta, kTituloPaginaEOAF, false, this);
    return true;
}

// Makes Enter move the focus forward from the layout options and the search text. True means the
// key has been dealt with; other keys and controls return false.
bool frmInfEOAF::Tecla(QWidget* origen, QKeyEvent* k) {
    const bool opcionTipo = std::find(optTipo.begin(), optTipo.end(), origen) != optTipo.end();
    if ((opcionTipo || origen == txtBuscar) && EnterSolo(k)) {
        MoverFoco(origen, true);
        return true;
    }
    return false;
}

void frmInfEOAF::FocoEntra(QWidget* control) {
    if (control == txtBuscar) txtBuscar->selectAll();
}

// Example: leaving the from-date with the to-date still empty fills the to-date with its default
// and leaves the from-date as typed. The test is for a valid date, not for blankness, so a
// half-typed date in the other field is replaced too. The event then goes on to the base class,
// whose answer is returned.
bool frmInfEOAF::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusOut) {
        if (objeto == txtBuscar) txtBuscar->deselect();
        // Leaving either date field gives the other its default when it holds no date.
        if (objeto == medFechaD || objeto == medFechaH) {
            QLineEdit* otro = objeto == medFechaD ? medFechaH : medFechaD;
            if (!LeerFecha(otro->displayText()).isValid()) otro->setText(DefectoDe(otro));
        }
    }
    return VentanaInforme::eventFilter(objeto, evento);
}
