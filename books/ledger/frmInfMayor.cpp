/*
 * The general ledger's request window: it gathers dates, accounts and options, and runs the report
 * from them. The constructor fixes the mode once, builds the controls and fills a work table with
 * the chart of accounts, where the pick list keeps its marks. Generar stores the spooler folder,
 * reads the dates, counts the marks in that table and passes a PedidoMayor to GenerarMayor, with
 * callbacks for polling, progress and worker threads. How the run ended stays in ultimoFin_. The
 * key handlers make Enter walk through the fields.
 */
#include "frmInfMayor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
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

#include "archivo_spooler.h"
#include "basedatos.h"
#include "busqueda_cuentas.h"
#include "campo_indice_cierre.h"
#include "campocuenta.h"
#include "cursorespera.h"
#include "formato.h"
#include "globales.h"
#include "grilla_marcas.h"
#include "indices.h"
#include "monedas.h"
#include "rango_fechas_cuentas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// The pick list's table, created, filled and counted in this file. The SQL texts below spell the
// name out with its temporal. prefix, so renaming it means changing them too.
const QString kTablaCuentas = QStringLiteral("Mayor_CuenTmp");
const QString kPistaFechas = QStringLiteral("Ingresar el rango de fechas del mayor");
const QString kPistaCuentas = QStringLiteral(
    "Ingresar el rango de cuentas - [F1] Buscar. Sin cuentas marcadas se usa el rango");
const QString kPistaLista =
    QStringLiteral("Marcar o desmarcar la cuenta con la barra espaciadora; [Enter] para comenzar");
const QString kPistaBuscar =
    QStringLiteral("Ingresar el comienzo del número o una parte del nombre de la cuenta");

VentanaInforme::Variante VarianteMayor() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::Defecto;
    v.cuentaVaciaADefecto = true;
    return v;
}

// Only the REI mode gets a suffix; a Cotizado ledger carries the plain title.
QString TituloModo(ModoMayor modo) {
    return modo == ModoMayor::REI ? kTituloMayor + QStringLiteral("-R.E.I.") : kTituloMayor;
}

}  // namespace

frmInfMayor::frmInfMayor(QWidget* padre)
    : VentanaInforme("frmInfMayor", kTituloMayor, VarianteMayor(), padre) {
    CursorEspera espera;
    // Read before anything else because the title, the currency list and the visible rows all
    // depend on it. A later change of the global does not reach this window.
    modo_ = ModoMayorDesdePalabra(gParamIntercambio);
    FijarTitulo(TituloModo(modo_));
    // Must come before the steps below, which use the control pointers assigned in it.
    ConstruirControles();
    Preparar();
    IconoBotonBuscar(this);
    optBuscar[0]->setChecked(true);
    chkSinPU->setChecked(false);
    // The grid was given only the table's name so far; the table has to exist before it is filled
    // and the grid loaded.
    CrearMayorCuenTmp();
    CargarMayorCuenTmp();
    CargarDefectos(true, true, false);
    indice_->CargarMeses();
    // In the other modes the combo stays empty, and Pedido copes with that by asking for currency
    // 1.
    if (modo_ == ModoMayor::Cotizado) CargarMonedas();
    Label1_6->setVisible(modo_ == ModoMayor::Cotizado);
    cboMoneda->setVisible(modo_ == ModoMayor::Cotizado);
    MostrarControlesREI();
    txtCarpetaSpooler->setText(LeerCarpetaSpooler(kSeccionSpoolerMayor));
    // Sized after the mode's rows are shown or hidden, so that hidden rows take no space.
    adjustSize();
    medFechaD->setFocus();
}

// Destroying indice_, a unique_ptr, needs the complete type CampoIndiceCierre, which is included
// here.
frmInfMayor::~frmInfMayor() = default;

void frmInfMayor::ConstruirControles() {
    // The name panels come first because the account fields below are given them.
    lblCuentaD = CrearPanelNombre("lblCuentaD", QStringLiteral("Nombre de la cuenta desde"));
    lblCuentaH = CrearPanelNombre("lblCuentaH", QStringLiteral("Nombre de la cuenta hasta"));
    medFechaD = CrearCampoFecha("medFechaD", kPistaFechas, true);
    medFechaH = CrearCampoFecha("medFechaH", kPistaFechas);
    medCuentaD = CrearCampoCuenta("medCuentaD", lblCuentaD, kPistaCuentas, true);
    medCuentaH = CrearCampoCuenta("medCuentaH", lblCuentaH, kPistaCuentas, true);

    // The first text of each column entry is a field that CrearMayorCuenTmp creates, so the two
    // must change together. The second is the heading: Numero is shown as "Cuenta".
    grdCuentas = new GrillaMarcas(DbCompartida(), kTablaCuentas,
                                  {{QStringLiteral("Numero"), QStringLiteral("Cuenta"), 1300},
                                   {QStringLiteral("Nombre"), QStringLiteral("Nombre"), 4200}},
                                  this);
    grdCuentas->cmdAnularSel->setText(QStringLiteral("X"));
    grdCuentas->cmdAnularSel->setAccessibleName(kTextoAnularSeleccion);
    grdCuentas->cmdAnularSel->setToolTip(kTextoAnularSeleccion);
    FijarPista(grdCuentas->grdGrilla, kPistaLista);

    Frame1_3 = new BusquedaCuentas(QStringLiteral("&Búsquedas"), QStringLiteral("Nº Cuenta"),
                                   QStringLiteral("Nombre Cuenta"), grdCuentas, this);
    Frame1_3->setObjectName(QStringLiteral("Frame1_3"));
    Frame1_3->primeraSiNoHay = true;
    // These three point to controls of the search box, not to new ones; they let the tab order and
    // Tecla name them directly.
    optBuscar = Frame1_3->optBuscar;
    txtBuscar = Frame1_3->txtBuscar;
    cmdBuscar = Frame1_3->cmdBuscar;
    FijarPista(txtBuscar, kPistaBuscar);

    auto opcion = [this](const char* nombre, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QString::fromLatin1(nombre));
        return c;
    };
    chkHoja = opcion("chkHoja", QStringLiteral("Una cuenta por Página"));
    chkSinPU = opcion("chkSinPU", QStringLiteral("Mas espacio para Observaciones"));
    chkMov = opcion("chkMov", QStringLiteral("Cuentas con movimientos"));
    chkSpoolex = opcion("chkSpoolex", QStringLiteral("Imprimir en Impresora Matricial"));
    txtCarpetaSpooler = new QLineEdit(this);
    txtCarpetaSpooler->setObjectName(QStringLiteral("txtCarpetaSpooler"));
    // Measured in the current font, so the field grows with it: with an "n" 7 pixels wide the
    // minimum is 36 x 7 = 252 pixels.
    txtCarpetaSpooler->setMinimumWidth(fontMetrics().horizontalAdvance(QString(36, u'n')));
    QLabel* label7 = CrearEtiqueta(QStringLiteral("Carpeta de Im&presion"), txtCarpetaSpooler);
    label7->setObjectName(QStringLiteral("Label1_7"));

    indice_ = std::make_unique<CampoIndiceCierre>(this);
    // Borrowed from indice_, which must therefore outlive every use of these pointers.
    cboMes = indice_->cboMes;
    medYear = indice_->medYear;
    Label1_5 = indice_->Label1_5;
    FijarPista(medYear, kPistaAnioIndice);
    Label1_2 =
        CrearEtiqueta(QStringLiteral("&Indice de cierre correspodiente al Mes / Año:"), cboMes);
    Label1_2->setObjectName(QStringLiteral("Label1_2"));
    cboMoneda = new QComboBox(this);
    cboMoneda->setObjectName(QStringLiteral("cboMoneda"));
    Label1_6 = CrearEtiqueta(QStringLiteral("Seleccionar la &Moneda"), cboMoneda);
    Label1_6->setObjectName(QStringLiteral("Label1_6"));

    // The buttons and the status line must exist before the layouts and the tab order below place
    // them.
    CrearBotones();
    CrearEstado();

    auto* rango = new QGridLayout;
    DisponerRangoFechasCuentas(
        rango, {medFechaD, medFechaH, medCuentaD, lblCuentaD, medCuentaH, lblCuentaH},
        [this](const QString& texto, QWidget* campo) { return CrearEtiqueta(texto, campo); });

    auto* lista = new QHBoxLayout;
    lista->addWidget(grdCuentas, 1);
    lista->addWidget(Frame1_3);

    auto* opciones = new QGridLayout;
    opciones->addWidget(chkHoja, 0, 0);
    opciones->addWidget(chkSinPU, 0, 1);
    opciones->addWidget(chkMov, 1, 0);
    opciones->addWidget(chkSpoolex, 1, 1);
    opciones->addWidget(label7, 2, 0);
    opciones->addWidget(txtCarpetaSpooler, 2, 1);

    auto* rei = new QHBoxLayout;
    rei->addWidget(Label1_2);
    rei->addWidget(cboMes);
    rei->addWidget(medYear);
    rei->addWidget(Label1_5);
    rei->addStretch();
    auto* moneda = new QHBoxLayout;
    moneda->addWidget(Label1_6);
    moneda->addWidget(cboMoneda);
    moneda->addStretch();

    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(rango);
    // The stretch of 1 gives any extra window height to the pick list; the other rows keep their
    // own.
    raiz->addLayout(lista, 1);
    raiz->addLayout(opciones);
    raiz->addLayout(rei);
    raiz->addLayout(moneda);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);

    // Each call puts the second control right after the first, so the pairs form one chain and
    // must stay in order. A new control needs both neighbouring pairs changed. Controls hidden by
    // the mode stay in the chain, as Qt skips them when tabbing.
    setTabOrder(medFechaD, medFechaH);
    setTabOrder(medFechaH, medCuentaD);
    setTabOrder(medCuentaD, medCuentaH);
    setTabOrder(medCuentaH, grdCuentas->grdGrilla);
    setTabOrder(grdCuentas->grdGrilla, grdCuentas->cmdAnularSel);
    setTabOrder(grdCuentas->cmdAnularSel, optBuscar[0]);
    setTabOrder(optBuscar[0], optBuscar[1]);
    setTabOrder(optBuscar[1], txtBuscar);
    setTabOrder(txtBuscar, cmdBuscar);
    setTabOrder(cmdBuscar, chkHoja);
    setTabOrder(chkHoja, chkSinPU);
    setTabOrder(chkSinPU, chkMov);
    setTabOrder(chkMov, chkSpoolex);
    setTabOrder(chkSpoolex, txtCarpetaSpooler);
    setTabOrder(txtCarpetaSpooler, cboMes);
    setTabOrder(cboMes, medYear);
    setTabOrder(medYear, cboMoneda);
    setTabOrder(cboMoneda, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);

    // Enter in the list jumps over the search box and the options straight to the first button, as
    // the list's hint tells the user.
    connect(grdCuentas, &GrillaMarcas::Enter, this,
            [this] { cmdBotones[0]->setFocus(Qt::TabFocusReason); });
}

void frmInfMayor::MostrarControlesREI() {
    const bool rei = modo_ == ModoMayor::REI;
    // The row is a bare layout with no widget of its own, so each of its controls is switched
    // separately.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1_2, Label1_5, cboMes, medYear})
        w->setVisible(rei);
}

// Always leaves five entries, since Pedido takes the currency number from the position: none may
// be dropped or sorted. Without a database, after a failed read or for a blank name, the third
// entry reads "Moneda 3".
void frmInfMayor::CargarMonedas() {
    std::optional<NombresMonedas> nombres;
    if (Db()) ConReintento([&] { nombres = LeerMonedas(*Db()); });
    cboMoneda->clear();
    for (int i = 0; i < 5; ++i) {
        const QString nombre = nombres ? (*nombres)[static_cast<size_t>(i)].trimmed() : QString();
        cboMoneda->addItem(nombre.isEmpty() ? QStringLiteral("Moneda %1").arg(i + 1) : nombre);
    }
    cboMoneda->setCurrentIndex(0);
}

void frmInfMayor::CrearMayorCuenTmp() {
    if (!Db()) return;
    // The transaction is opened inside the function given to ConReintento, so running it again
    // starts from a new transaction.
    ConReintento([&] {
        Transaccion t(*Db(), TipoTransaccion::Trabajo);
        CrearTablaTrabajo(*Db(), kTablaCuentas,
                          QStringLiteral("Marca TEXT, Numero TEXT, Nombre TEXT"));
        t.Confirmar();
    });
}

// Replaces the whole list with the accounts of PlanCuentas, so marks made earlier are lost with
// their rows. Answers whether the copy went through.
bool frmInfMayor::CargarMayorCuenTmp() {
    if (!Db()) return false;
    const bool copiado = ConReintento([&] {
        Transaccion t(*Db(), TipoTransaccion::Trabajo);
        // The deletion and the refill share one commit, so an emptied list is never committed on
        // its own.
        Db()->Ejecutar(QStringLiteral("DELETE FROM temporal.Mayor_CuenTmp"));
        Db()->Ejecutar(
            QStringLiteral("INSERT INTO temporal.Mayor_CuenTmp (Marca, Numero, Nombre) SELECT "
                           "'', Numero, Nombre FROM PlanCuentas ORDER BY Numero"));
        t.Confirmar();
    });
    // Loaded even when the copy failed, so the grid shows what the table holds.
    grdCuentas->Cargar();
    // The counter shows nothing until the first mark or clearing.
    grdCuentas->lblContador->clear();
    return copiado;
}

void frmInfMayor::BuscarEnLista() {
    Frame1_3->Buscar();
}

void frmInfMayor::MostrarIndiceCierre() {
    indice_->MostrarIndiceCierre();
}

// The caller passes the checked dates and whether any account is marked; the rest is read from the
// controls at the moment of the call. The account range is sent even when there are marks, and the
// flag tells the two cases apart.
PedidoMayor frmInfMayor::Pedido(const QDate& desde, const QDate& hasta, bool marcadas) const {
    PedidoMayor p;
    p.desde = desde;
    p.hasta = hasta;
    p.cuentaD = medCuentaD->text().trimmed();
    p.cuentaH = medCuentaH->text().trimmed();
    p.marcadas = marcadas;
    p.modo = modo_;
    // Turns the combo's position into a number from 1: the first entry gives 1, the fifth 5. An
    // empty combo answers -1, which is raised to 0 and also gives 1.
    p.moneda = std::max(0, cboMoneda->currentIndex()) + 1;
    p.sinPU = chkSinPU->isChecked();
    p.hoja = chkHoja->isChecked();
    p.spoolex = chkSpoolex->isChecked();
    p.carpetaSpooler = txtCarpetaSpooler->text();
    return p;
}

// Answers true only when the ledger was shown or written; ultimoFin_ tells the other endings
// apart.
bool frmInfMayor::Generar() {
    // Holds for the early returns below that set nothing else: an unusable date range or a failed
    // count of marks ends as Cancelado.
    ultimoFin_ = FinMayor::Cancelado;
    // The folder is kept for the next time whatever this run does; one that cannot be kept is
    // said at once and the ledger is not built. The file is written through to the disk: on
    // the worker.
    const QString carpeta = txtCarpetaSpooler->text();
    // The text was copied from the field beforehand because widgets may be used only on the
    // window's own thread.
    if (!EnHilo<bool>([&] { return GuardarCarpetaSpooler(kSeccionSpoolerMayor, carpeta); })) {
        ultimoFin_ = FinMayor::Rechazado;
        txtCarpetaSpooler->setFocus(Qt::OtherFocusReason);
        return false;
    }
    QDate desde, hasta;
    // By now the folder has been stored, even if the dates stop the run here.
    if (!LeerRangoFechas(medFechaD, medFechaH, desde, hasta)) return false;
    // The marks of the pick list as its work table holds them now (the list is the window's).
    long long marcadas = 0;
    // A failed count ends the run instead of passing for "no marks", which would silently switch
    // to the account range. With no database the count stays 0 and the run goes on. Case and
    // surrounding blanks do not matter: " x" counts as a mark.
    if (Db() && !ConReintento([&] {
            marcadas = Db()->Valor(QStringLiteral("SELECT count(*) FROM temporal.Mayor_CuenTmp "
                                                  "WHERE upper(trim(Marca)) = 'X'"))
                           .toLongLong();
        }))
        return false;
    AvisosMayor avisos;
    avisos.sondeo = [this] { return Sondear(); };
    QElapsedTimer reloj;
    reloj.start();
    // Holds reloj by reference, so it may be called only while Generar is running.
    avisos.progreso = [this, &reloj](const QString& cuenta) {
        // At most one status text per 100 ms, so a ledger of many small accounts is not slowed by
        // repainting. With calls at 40, 120 and 130 ms only the second shows, and the next can
        // show from 220 ms on.
        if (reloj.elapsed() < 100) return;
        reloj.restart();
        MostrarEstadoTexto(QStringLiteral("Procesando cuenta ") + cuenta);
    };
    // Once the table is built (before the viewer or a message), the status line is back to
    // the window's resting text.
    avisos.antesDeMostrar = [this] {
        PunteroNormal();
        MostrarEstadoTexto(kTextoComenzarListadoInforme);
    };
    avisos.enHilo = [this](const std::function<void()>& trabajo) { EnHilo(trabajo); };
    avisos.detencion = &Detencion();
    ultimoFin_ = GenerarMayor(Pedido(desde, hasta, marcadas > 0), avisos, this);
    // Repeated here for runs that end without reaching antesDeMostrar, which would leave the last
    // account's name on the status line.
    MostrarEstadoTexto(kTextoComenzarListadoInforme);
    if (ultimoFin_ == FinMayor::Rechazado) txtCarpetaSpooler->setFocus(Qt::OtherFocusReason);
    return ultimoFin_ == FinMayor::Mostrado || ultimoFin_ == FinMayor::Escrito;
}

// The pick list follows the last account field; for any other field the null answer names no
// successor.
QWidget* frmInfMayor::SiguienteDe(QLineEdit* campo) {
    if (campo == medCuentaH) return grdCuentas->grdGrilla;
    return nullptr;
}

// Answers true when the key has been dealt with. Enter in the search text only moves to the search
// button, so a second key press starts the search.
bool frmInfMayor::Tecla(QWidget* origen, QKeyEvent* k) {
    if (origen == txtBuscar && EnterSolo(k)) {
        cmdBuscar->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Asked before the general Enter rule, so that indice_ has the first say on keys in the year
    // field.
    if (indice_->Tecla(origen, k)) return true;
    // Enter leaves these controls for the next one; on a check box or radio button it moves on
    // without changing the choice.
    if ((origen == medYear || origen == txtCarpetaSpooler || qobject_cast<QCheckBox*>(origen) ||
         qobject_cast<QRadioButton*>(origen)) &&
        EnterSolo(k)) {
        MoverFoco(origen, true);
        return true;
    }
    return false;
}

bool frmInfMayor::eventFilter(QObject* objeto, QEvent* evento) {
    // The year field's events go to indice_ first; those it handles stop here and never reach the
    // base window's filter.
    if (objeto == medYear && indice_->Evento(evento)) return true;
    return VentanaInforme::eventFilter(objeto, evento);
}
