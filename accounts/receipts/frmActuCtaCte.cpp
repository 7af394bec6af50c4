/*
 * Runs the receipt window: it builds the fields and grids, copies their texts to and from the
 * editor's header, and turns the user's actions into calls on EditorRecibo. Choosing an operation
 * clears the receipt, proposes a number and confirms it; saving closes pending edits, copies the
 * fields to the header, calls the editor and shows what it left there. The fields hold what is
 * typed and the header catches up when SincronizarCabecera runs, so totals and the save depend on
 * that call coming first. The grids ask the window for account, operation, entry and total through
 * callbacks. The editor is created late and may be missing after a failed load, which is why many
 * methods test for it.
 */
#include "frmActuCtaCte.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "aplicaciones_recibo.h"
#include "basedatos.h"
#include "campocuenta.h"
#include "campos_proceso.h"
#include "configuracion.h"
#include "cursorespera.h"
#include "editor_recibo.h"
#include "estado.h"
#include "finanzas_recibo.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "frmActuAsientos.h"
#include "globales.h"
#include "grilla_ctacte.h"
#include "grilla_finanzas.h"
#include "mensajes.h"
#include "opciones.h"
#include "reintento.h"
#include "retencion_recibo.h"
#include "rutinas.h"

QString TextoTeclasRecibo() {
    return QStringLiteral(
        "F2  = Grabar comprobante\nF3  = Eliminar comprobante\nF4  = Imprimir comprobante\nF5  "
        "= Eliminar imputación nueva\nF6  = Ir a la lista de comprobantes\nF7  = Ir a la lista de "
        "imputaciones financieras\nF11 = Imprimir constancia de retención a las ganancias");
}

namespace {

// A panel that shows an amount.
QLabel* PanelImporte(const char* nombre, const QString& accesible, QWidget* padre) {
    QLabel* l = PanelValor(nombre, accesible, 1800, padre);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Position of the combo's blank item, right after the operations 0 to 2. An index below it is
// passed to the editor as the operation itself.
constexpr int kIndiceSinOperacion = 3;

}  // namespace

frmActuCtaCte::frmActuCtaCte(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : MarcoComprobante(padre, QStringLiteral("frmActuCtaCte")),
      db_(db ? std::move(db) : gDbEjercicio) {
    ConstruirControles();
    ConstruirMenus();
    FormLoad();
}

frmActuCtaCte::~frmActuCtaCte() = default;

// Needs a loaded editor: the pointer stays null when its construction failed in FormLoad. The same
// holds for Cabecera().
EditorRecibo& frmActuCtaCte::Editor() {
    return *editor_;
}

const CabeceraRecibo& frmActuCtaCte::Cabecera() const {
    return editor_->cabecera;
}

// ---- Building

void frmActuCtaCte::ConstruirControles() {
    auto* raiz = ConstruirRaiz(12000, 8400);
    QWidget* p = ConstruirPanel(0);
    auto* arriba = new QVBoxLayout(p);

    // Row 1: operation, number, dates, description.
    cboTOper = new QComboBox(p);
    cboTOper->setObjectName(QStringLiteral("cboTOper"));
    cboTOper->addItems(TextosOperacion());
    // It opens on its blank item: the combo and its list are named for the screen reader.
    cboTOper->setAccessibleName(QStringLiteral("C/P/T"));
    cboTOper->view()->setAccessibleName(QStringLiteral("C/P/T"));
    txtNumero = Campo(QStringLiteral("txtNumero"), 6, 900, p);
    // The part of the mask after the semicolon makes a space the blank character, so an empty date
    // shows as two slashes with spaces around them.
    medFecha = Campo(QStringLiteral("medFecha"), 10, 1300, p, QStringLiteral("99/99/9999; "));
    medFComp = Campo(QStringLiteral("medFComp"), 10, 1300, p, QStringLiteral("99/99/9999; "));
    txtDetalle = Campo(QStringLiteral("txtDetalle"), 30, 0, p);
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(EtiquetaCampo(QStringLiteral("&C/P/T:"), p, cboTOper));
    fila1->addWidget(cboTOper);
    fila1->addWidget(EtiquetaCampo(QStringLiteral("&Nro.:"), p, txtNumero));
    fila1->addWidget(txtNumero);
    fila1->addWidget(EtiquetaCampo(QStringLiteral("&Fecha:"), p, medFecha));
    fila1->addWidget(medFecha);
    fila1->addWidget(EtiquetaCampo(QStringLiteral("&Realiz.:"), p, medFComp));
    fila1->addWidget(medFComp);
    fila1->addWidget(EtiquetaCampo(QStringLiteral("&Detalle:"), p, txtDetalle));
    fila1->addWidget(txtDetalle, 1);
    arriba->addLayout(fila1);

    // Rows 2 to 5: the financial account and the withholdings with their amounts.
    const QString titulos[4] = {QStringLiteral("C&uenta Finan.:"),
                                QStringLiteral("Ret. Imp. &Gan.:"), QStringLiteral("Otra Ret.:"),
                                QStringLiteral("&Ret. de IVA:")};
    const QString importes[4] = {QStringLiteral("I&mporte:"), QStringLiteral("Imp&orte:"),
                                 QStringLiteral("Impor&te:"), QStringLiteral("Impor&te:")};
    static const char* const kNombresCuentas[3] = {"lblCuentas_0", "lblCuentas_1", "lblCuentas_2"};
    const QString accesiblesImporte[4] = {QStringLiteral("Importe de la cuenta financiera"),
                                          QStringLiteral("Importe de la retención a las ganancias"),
                                          QStringLiteral("Importe de otra retención"),
                                          QStringLiteral("Importe de la retención de IVA")};
    const QString nombres[3] = {QStringLiteral("Nombre de la cuenta financiera"),
                                QStringLiteral("Nombre de la cuenta de retención a las ganancias"),
                                QStringLiteral("Nombre de la cuenta de otra retención")};
    auto* grilla = new QGridLayout;
    // One grid line per account: title, code, name, amount title and amount in columns 0 to 4. The
    // fourth line, VAT withholding, has no name panel; its column 2 takes the certificate number
    // added after the loop.
    for (int i = 0; i < 4; ++i) {
        txtCuentas[i] = Campo(QStringLiteral("txtCuentas_%1").arg(i), 8, 1200, p);
        txtImp[i] = Campo(QStringLiteral("txtImp_%1").arg(i), 16, 1800, p);
        txtImp[i]->setAlignment(Qt::AlignRight);
        txtImp[i]->setAccessibleName(accesiblesImporte[i]);
        auto* titulo = EtiquetaCampo(titulos[i], p, txtCuentas[i]);
        // MostrarFilaIva finds the labels of the fourth line by these object names, as no member
        // keeps them. With another name the label would not be found and would stay visible when
        // the line is hidden.
        titulo->setObjectName(QStringLiteral("lblTitulo_%1").arg(i));
        grilla->addWidget(titulo, i, 0);
        grilla->addWidget(txtCuentas[i], i, 1);
        if (i < 3) {
            lblCuentas[i] = PanelValor(kNombresCuentas[i], nombres[i], 3500, p);
            grilla->addWidget(lblCuentas[i], i, 2);
        }
        auto* titImp = EtiquetaCampo(importes[i], p, txtImp[i]);
        titImp->setObjectName(QStringLiteral("lblTituloImporte_%1").arg(i));
        grilla->addWidget(titImp, i, 3);
        grilla->addWidget(txtImp[i], i, 4);
    }
    txtNumRet = Campo(QStringLiteral("txtNumRet"), 8, 1200, p);
    lblNumRet = EtiquetaCampo(QStringLiteral("Nro. de retención:"), p, txtNumRet);
    lblNumRet->setObjectName(QStringLiteral("lblNumRet"));
    auto* filaIva = new QHBoxLayout;
    filaIva->addWidget(lblNumRet);
    filaIva->addWidget(txtNumRet);
    filaIva->addStretch();
    grilla->addLayout(filaIva, 3, 2);
    grilla->setColumnStretch(2, 1);

    // Row 6: the destination and the receipt's total.
    txtCuentaDest = Campo(QStringLiteral("txtCuentaDest"), 8, 1200, p);
    lblCuentaDest =
        PanelValor("lblCuentaDest", QStringLiteral("Nombre de la cuenta destino"), 3500, p);
    lblImporte = PanelImporte("lblImporte", QStringLiteral("Total del comprobante"), p);
    grilla->addWidget(EtiquetaCampo(QStringLiteral("Cuenta &Dest:"), p, txtCuentaDest), 4, 0);
    grilla->addWidget(txtCuentaDest, 4, 1);
    grilla->addWidget(lblCuentaDest, 4, 2);
    grilla->addWidget(EtiquetaCampo(QStringLiteral("Total:"), p, lblImporte), 4, 3);
    grilla->addWidget(lblImporte, 4, 4);
    arriba->addLayout(grilla);

    // Row 7: currency, cheque, bank.
    cboMoneda = new QComboBox(p);
    cboMoneda->setObjectName(QStringLiteral("cboMoneda"));
    txtCheque = Campo(QStringLiteral("txtCheque"), 10, 1400, p);
    cmdCheque = BotonCheque("cmdCheque", p);
    txtBanco = Campo(QStringLiteral("txtBanco"), 20, 2800, p);
    auto* fila7 = new QHBoxLayout;
    fila7->addWidget(EtiquetaCampo(QStringLiteral("Mon&eda:"), p, cboMoneda));
    fila7->addWidget(cboMoneda);
    fila7->addWidget(EtiquetaCampo(QStringLiteral("C&heque:"), p, txtCheque));
    fila7->addWidget(txtCheque);
    fila7->addWidget(cmdCheque);
    fila7->addWidget(EtiquetaCampo(QStringLiteral("&Banco:"), p, txtBanco));
    fila7->addWidget(txtBanco);
    fila7->addStretch();
    arriba->addLayout(fila7);
    raiz->addWidget(Campos[0]);

    // The applications grid and its strip.
    grdGrilla1 = new GrillaCtaCte(db_, this);
    auto* tituloGrilla1 = EtiquetaCampo(kTituloGrillaCtaCte, this, grdGrilla1);
    raiz->addWidget(tituloGrilla1);
    raiz->addWidget(grdGrilla1, 1);
    lblTotCtaCte =
        PanelImporte("lblTotCtaCte", QStringLiteral("Total imputado en cta. cte."), this);
    lblTransportado =
        PanelValor("lblTransportado", QStringLiteral("¿Asiento transportado?"), 500, this);
    auto* tira1 = new QHBoxLayout;
    tira1->addWidget(
        EtiquetaCampo(QStringLiteral("¿Asiento transportado?"), this, lblTransportado));
    tira1->addWidget(lblTransportado);
    tira1->addStretch();
    tira1->addWidget(lblTotCtaCte);
    tira1->addSpacing(Pixeles(300));
    raiz->addLayout(tira1);

    // The allocation grid.
    grdGrilla2 = new GrillaFinanzas(db_, this);
    raiz->addWidget(EtiquetaCampo(kTituloGrillaFinanzas, this, grdGrilla2));
    raiz->addWidget(grdGrilla2, 1);

    // Lower panel.
    auto* abajo = new QVBoxLayout(ConstruirPanel(1));
    lblTotFinan =
        PanelImporte("lblTotFinan", QStringLiteral("Total imputado financieramente"), Campos[1]);
    lblAsiento[0] = EtiquetaCampo(QStringLiteral("Asiento generado:"), Campos[1]);
    lblAsiento[0]->setObjectName(QStringLiteral("lblAsiento_0"));
    lblAsiento[1] = PanelValor("lblAsiento_1", QStringLiteral("Asiento generado"), 1200, Campos[1]);
    // The label is created before the panel it names, so the two are linked here and not in
    // EtiquetaCampo.
    lblAsiento[0]->setBuddy(lblAsiento[1]);
    cmdCargarFinAutom = new QPushButton(kTextoAutomatico, Campos[1]);
    cmdCargarFinAutom->setObjectName(QStringLiteral("cmdCargarFinAutom"));
    // In a dialog an auto-default button can be pressed by Enter, a key the fields here use for
    // themselves.
    cmdCargarFinAutom->setAutoDefault(false);
    auto* fila8 = new QHBoxLayout;
    fila8->addWidget(lblAsiento[0]);
    fila8->addWidget(lblAsiento[1]);
    fila8->addWidget(cmdCargarFinAutom);
    fila8->addStretch();
    fila8->addWidget(lblTotFinan);
    fila8->addSpacing(Pixeles(300));
    abajo->addLayout(fila8);
    Estado = LineaEstado(Campos[1]);
    abajo->addWidget(Estado);
    raiz->addWidget(Campos[1]);

    // The tab order with each field's kind. The header's amounts put "-" in front of what is
    // typed, take a comma into an empty field and "0" with Enter; Enter in the date of the
    // operation tests the year, and a year without dates closes the window. Cheque and
    // certificate numbers take points.
    ReglaCampo importe;
    importe.menosAdelante = true;
    importe.comaEnVacio = true;
    importe.ceroConEnter = true;
    ReglaCampo fecha;
    fecha.ejercicio = true;
    fecha.sinEjercicioCierra = true;
    ReglaCampo conPuntos;
    conPuntos.otros = QStringLiteral(".");
    DeclararCampos({{cboTOper},
                    {txtNumero, TipoCampo::Numero},
                    {medFecha, TipoCampo::Fecha, fecha},
                    {medFComp, TipoCampo::Fecha},
                    {txtDetalle},
                    {txtCuentas[0], TipoCampo::Cuenta},
                    {txtImp[0], TipoCampo::Importe, importe},
                    {txtCuentas[1], TipoCampo::Cuenta},
                    {txtImp[1], TipoCampo::Importe, importe},
                    {txtCuentas[2], TipoCampo::Cuenta},
                    {txtImp[2], TipoCampo::Importe, importe},
                    {txtCuentas[3], TipoCampo::Cuenta},
                    {txtNumRet, TipoCampo::Numero, conPuntos},
                    {txtImp[3], TipoCampo::Importe, importe},
                    {txtCuentaDest, TipoCampo::Cuenta},
                    {cboMoneda},
                    {txtCheque, TipoCampo::Numero, conPuntos},
                    {txtBanco},
                    {grdGrilla1},
                    {grdGrilla2},
                    {cmdCargarFinAutom}});

    grdGrilla1->lblTotal = lblTotCtaCte;
    grdGrilla1->lblTransportado = lblTransportado;
    // These callbacks look at editor_ when they are called, not now: the grids exist before
    // FormLoad creates the editor. Until then they answer operation 0, entry -1 and a total of
    // zero.
    grdGrilla1->cuenta = [this] { return txtCuentaDest->text().trimmed(); };
    grdGrilla1->operacion = [this] { return editor_ ? editor_->cabecera.operacion : 0; };
    grdGrilla1->asientoRecibo = [this] { return editor_ ? editor_->cabecera.asiento : -1; };
    grdGrilla1->totalRecibo = [this] {
        // The total is worked out from the header's texts, so the fields are copied there first;
        // otherwise an amount just typed would be left out of what the grid compares or proposes.
        SincronizarCabecera();
        return editor_ ? editor_->cabecera.Total() : Importe();
    };
    grdGrilla1->busqueda = [this](bool b) { busqueda_ = b; };
    grdGrilla2->lblTotal = lblTotFinan;
    // The casts give both grids their common base type, which the braced list needs to hold them
    // together. Their hints end up in the window's status line.
    for (GrillaRecibo* g :
         {static_cast<GrillaRecibo*>(grdGrilla1), static_cast<GrillaRecibo*>(grdGrilla2)})
        connect(g, &GrillaRecibo::Pista, this,
                [this](const QString& texto) { MostrarEstado(this, texto); });
    connect(cmdCargarFinAutom, &QPushButton::clicked, this,
            &frmActuCtaCte::CargarFinanzasAutomaticas);
    // Qt emits activated when the user picks an item, not on setCurrentIndex, so FormLoad and
    // AbrirCheque can set the combo without starting a receipt.
    connect(cboTOper, &QComboBox::activated, this, &frmActuCtaCte::ElegirOperacion);

    // Account lookups: F1 or Ctrl alone; Insert opens the chart.
    FiltroBusqueda::InstalarCuenta(txtCuentas[0], FiltroCuentas::Financieras(), true);
    // The loop begins at 1 because the first account has its own lookup above, limited to
    // financial accounts; these three take an empty filter.
    for (int i = 1; i < 4; ++i) FiltroBusqueda::InstalarCuenta(txtCuentas[i], {}, true);
    // The destination's lookup offers the accounts of the operation.
    FiltroBusqueda::Instalar(
        txtCuentaDest,
        [this](QWidget* padre) {
            // The filter is built at each lookup and so follows the current operation: types 3 and
            // 4 for a collection, 2 and 4 for a payment, financial accounts for a transfer. With
            // the VAT-withholding option on, it stays at its defaults whatever the operation.
            FiltroCuentas filtro;
            if (editor_ && !editor_->retencionIva) {
                const int op = editor_->cabecera.operacion;
                if (op == kCobro)
                    filtro.tipos = {QStringLiteral("3"), QStringLiteral("4")};
                else if (op == kPago)
                    filtro.tipos = {QStringLiteral("2"), QStringLiteral("4")};
                else if (op == kTransferencia)
                    filtro = FiltroCuentas::Financieras();
            }
            return BuscarCuenta(padre, filtro);
        },
        true);
    FiltroBusqueda::Instalar(txtNumero, [this](QWidget*) { return BuscarNumero(); });
    FiltroCampos::Instalar(this);
    // Installed last: the window sees the keys and focus changes of its controls first.
    InstalarFiltros();
}

void frmActuCtaCte::ConstruirMenus() {
    // The base call has to come first: during it MenuImpresion creates mnuImprimirRetencion, which
    // is disabled below.
    MarcoComprobante::ConstruirMenus(
        {QStringLiteral("Nuevo comprobante"), QStringLiteral("Grabar comprobante"),
         QStringLiteral("Imprimir comprobante"), QStringLiteral("Eliminar comprobante"), true});
    // Printing the receipt and the withholding certificate: their items stay disabled while
    // nothing provides them (MenusConfirmado).
    mnuImprimir->setEnabled(false);
    mnuImprimirRetencion->setEnabled(false);
}

void frmActuCtaCte::MenuEdicion(QMenu* archivo) {
    AccionLocalizarCheque(archivo);
}

void frmActuCtaCte::MenuImpresion(QMenu* archivo) {
    mnuImprimirRetencion =
        Accion(archivo, "mnuImprimirRetencion", QStringLiteral("Imprimir constancia de retención"));
    connect(mnuImprimirRetencion, &QAction::triggered, this, &frmActuCtaCte::ImprimirConstancia);
}

// Every step's error is kept and shown at the end.
void frmActuCtaCte::FormLoad() {
    CursorEspera espera;
    AplicarAspecto(kTituloCtaCte, {grdGrilla1, grdGrilla2});
    // The editor's constructor reads the database and can throw. As a load step of its own, its
    // failure leaves editor_ null while the rest of the window is still set up.
    PasoCarga([&] {
        editor_ = std::make_unique<EditorRecibo>(db_);
        editor_->enfocar = [this](const QString& control) { EnfocarControl(control); };
        InstalarRetencionEImpresion(*editor_);
    });
    LeerConDefecto(kOpcAlertaAplicaciones, kSi);
    LeerConDefecto(QStringLiteral("Editar Aplicaciones Financieras Cuenta Corriente"), kNo);
    // The header stores the position in this combo as the currency, so the order of the items
    // matters: "Pesos" is 0.
    cboMoneda->addItem(QStringLiteral("Pesos"));
    Quieto([&] {
        cboTOper->setCurrentIndex(kIndiceSinOperacion);
        for (QLineEdit* i : txtImp) i->setText(kImporteCero);
        lblImporte->setText(Formato(Importe(), kPatronTotal));
        MostrarFilaIva();
        // The editor's constructor creates the work tables the grids read, so without an editor
        // there is nothing to refresh.
        if (editor_) {
            grdGrilla1->Refrescar();
            grdGrilla2->Refrescar();
        }
    });
    // MenusTrasLimpiar leaves the New and Cancel items alone, so they are disabled separately
    // here, where no receipt has been started yet.
    MenusTrasLimpiar();
    mnuNuevo->setEnabled(false);
    mnuCancelar->setEnabled(false);
    FinCarga(espera, {grdGrilla1, grdGrilla2});
}

// ---- Menus

void frmActuCtaCte::MenusTrasLimpiar() {
    for (QAction* a : {mnuGrabar, mnuImprimir, mnuEliminar, mnuImprimirRetencion})
        a->setEnabled(false);
}

// Sets the menus once a number is confirmed. A stored receipt can be deleted and, if printing is
// provided, printed; a new one can be saved or replaced by another new one. The certificate also
// needs the receipt to have withholdings. The editor must exist.
void frmActuCtaCte::MenusConfirmado() {
    const CabeceraRecibo& c = editor_->cabecera;
    const bool existente = c.Existente();
    mnuNuevo->setEnabled(!existente);
    mnuGrabar->setEnabled(true);
    mnuCancelar->setEnabled(true);
    mnuImprimir->setEnabled(existente && editor_->imprimirRecibo != nullptr);
    mnuEliminar->setEnabled(existente);
    mnuImprimirRetencion->setEnabled(existente && c.tieneRetenciones &&
                                     editor_->imprimirConstancia != nullptr);
}

// ---- Header <-> fields

void frmActuCtaCte::SincronizarCabecera() {
    if (!editor_) return;
    CabeceraRecibo& c = editor_->cabecera;
    c.numero = txtNumero->text();
    // displayText() keeps the mask's blanks, so day, month and year stay at fixed positions even
    // in a half-filled date; text() would drop them.
    c.fecha = medFecha->displayText();
    c.fComp = medFComp->displayText();
    c.detalle = txtDetalle->text();
    for (int i = 0; i < 4; ++i) {
        c.cuentas[i] = txtCuentas[i]->text();
        c.importes[i] = txtImp[i]->text();
    }
    c.numRet = txtNumRet->text();
    c.cuentaDest = txtCuentaDest->text();
    // A combo with nothing selected gives -1, which becomes 0, the first currency.
    c.moneda = std::max(cboMoneda->currentIndex(), 0);
    c.cheque = txtCheque->text();
    c.banco = txtBanco->text();
}

// The reverse of SincronizarCabecera. The account names are not part of what it shows, so
// LimpiarComprobante clears those panels itself.
void frmActuCtaCte::MostrarCabecera() {
    const CabeceraRecibo& c = editor_->cabecera;
    txtNumero->setText(c.numero);
    medFecha->setText(c.fecha);
    medFComp->setText(c.fComp);
    txtDetalle->setText(c.detalle);
    for (int i = 0; i < 4; ++i) {
        txtCuentas[i]->setText(c.cuentas[i]);
        txtImp[i]->setText(c.importes[i]);
    }
    txtNumRet->setText(c.numRet);
    txtCuentaDest->setText(c.cuentaDest);
    cboMoneda->setCurrentIndex(c.moneda);
    txtCheque->setText(c.cheque);
    txtBanco->setText(c.banco);
    MostrarAsiento();
}

void frmActuCtaCte::MostrarAsiento() {
    const long long a = editor_ ? editor_->cabecera.asiento : -1;
    // A receipt without an entry carries -1, shown as an empty panel and not as a number.
    lblAsiento[1]->setText(a > 0 ? QString::number(a) : QString());
}

// The VAT-withholding row shows for collections while the option is on; its number field only
// once an account has been accepted.
void frmActuCtaCte::MostrarFilaIva() {
    const bool visible = editor_ && editor_->retencionIva && editor_->cabecera.operacion == kCobro;
    // The two labels are looked up by name and may come back null, hence the test in the loop.
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtCuentas[3], txtImp[3], findChild<QLabel*>(QStringLiteral("lblTitulo_3")),
             findChild<QLabel*>(QStringLiteral("lblTituloImporte_3"))})
        if (w) w->setVisible(visible);
    const bool numero = visible && !txtNumRet->text().trimmed().isEmpty();
    txtNumRet->setVisible(numero);
    lblNumRet->setVisible(numero);
}

// Copies the fields into the header before adding up, so it must run after new header values have
// been shown. Called earlier, it would overwrite them with the old texts still in the fields.
void frmActuCtaCte::MostrarTotales() {
    if (!editor_) return;
    SincronizarCabecera();
    lblImporte->setText(Formato(editor_->cabecera.Total(), kPatronTotal));
    grdGrilla1->Totalizar();
    grdGrilla2->Totalizar();
}

// ---- Actions

void frmActuCtaCte::ElegirOperacion(int indice) {
    if (!editor_) return;
    Quieto([&] {
        // Index 0, 1 or 2 is the operation itself; the blank item at 3, or -1 for no selection,
        // becomes kSinOperacion.
        const int toper = indice >= 0 && indice < kIndiceSinOperacion ? indice : kSinOperacion;
        // False means the retry prompt was cancelled; the fields and grids are then left as they
        // were.
        if (!editor_->ElegirOperacion(toper)) return;
        MostrarFilaIva();
        // Applications are closed for a transfer. The editor already holds the new operation at
        // this point, which the clearing that follows depends on, because LimpiarComprobante reads
        // it.
        grdGrilla1->setEnabled(toper != kTransferencia);
        NuevoComprobante();
        // With no operation there is no proposed number to confirm, so the work ends after the
        // clearing.
        if (toper == kSinOperacion) return;
        // The proposed number is confirmed at once and the focus goes on to the date.
        Enfocar(txtNumero);
        ConfirmarNumero();
    });
}

void frmActuCtaCte::ProximoRecibo() {
    NuevoComprobante();
    txtCuentaDest->setEnabled(true);
}

void frmActuCtaCte::LimpiarComprobante() {
    cboTOper->setEnabled(true);
    // Without an operation no number can be proposed, so the fields stay as they are and the focus
    // goes to the combo where one is chosen.
    if (editor_->cabecera.operacion == kSinOperacion) {
        Enfocar(cboTOper);
        return;
    }
    CursorEspera espera;
    // If the retry prompt is cancelled, the window stops here and keeps showing its previous
    // texts.
    if (!editor_->Nuevo()) return;
    txtNumero->setEnabled(true);
    // Nuevo has put the proposed number, dates and empty amounts in the header; they go to the
    // fields now, before MostrarTotales copies the fields back.
    MostrarCabecera();
    for (QLabel* l : lblCuentas) l->clear();
    lblCuentaDest->clear();
    // The number is emptied before MostrarFilaIva, which hides its field when the text is blank.
    txtNumRet->clear();
    MostrarFilaIva();
    // Nuevo also reset the work tables to one blank row each, so both grids read them again before
    // the totals are shown.
    grdGrilla1->Refrescar();
    grdGrilla2->Refrescar();
    grdGrilla2->setEnabled(editor_->cabecera.operacion != kTransferencia);
    MostrarTotales();
    MenusTrasLimpiar();
    Enfocar(cboTOper);
}

// ---- Save, cancel, print

bool frmActuCtaCte::ComprobarAntesDeGrabar() {
    // Goes from the field being edited to the grids and then the header; the first refusal stops
    // the save. The editor reads the grids' rows from their work tables, so an edit still open in
    // a cell must be confirmed before Escribir.
    if (!ComprobarCampoActual()) return false;
    if (!grdGrilla1->ConfirmarParaGrabar() || !grdGrilla2->ConfirmarEdicion()) return false;
    SincronizarCabecera();
    return true;
}

bool frmActuCtaCte::Escribir() {
    const bool grabado = editor_->Grabar();
    Quieto([&] {
        // The editor may have reformatted the amounts or changed the number, even when the save
        // was refused. They go to the fields before MostrarTotales, which would otherwise copy the
        // old texts over the header.
        for (int i = 0; i < 4; ++i) txtImp[i]->setText(editor_->cabecera.importes[i]);
        txtNumero->setText(editor_->cabecera.numero);
        MostrarTotales();
        MostrarAsiento();
    });
    // A receipt committed whose later step failed stays on screen, stored.
    if (!grabado && editor_->cabecera.Existente()) MenusConfirmado();
    return grabado;
}

// No question: the receipt prints when something provides its printing.
bool frmActuCtaCte::PrepararImpresion() {
    return editor_->imprimirRecibo != nullptr;
}

void frmActuCtaCte::ImprimirComprobante() {
    // Calling an empty std::function throws, so this relies on PrepararImpresion having answered
    // true or on the menu item being enabled.
    editor_->imprimirRecibo(*editor_);
}

void frmActuCtaCte::ImprimirConstancia() {
    // Tested here as well because F11 arrives through TeclaPropia, without passing by the menu
    // item and its enabled state.
    if (editor_ && editor_->imprimirConstancia) editor_->imprimirConstancia(*editor_);
}

bool frmActuCtaCte::ConfirmarEdiciones() {
    // If the first grid refuses its edit, the second is not asked, so a single refusal is dealt
    // with at a time.
    return grdGrilla1->ConfirmarEdicion() && grdGrilla2->ConfirmarEdicion();
}

bool frmActuCtaCte::BorrarComprobante() {
    return editor_->Borrar();
}

void frmActuCtaCte::IrAGrilla() {
    // An empty grid has no cell to go to, so the focus stays where it is.
    if (grdGrilla1->CantidadFilas() == 0) return;
    Enfocar(grdGrilla1);
    grdGrilla1->IrA(0, GrillaCtaCte::kAsiento);
}

void frmActuCtaCte::IrAGrilla2() {
    if (grdGrilla2->CantidadFilas() == 0) return;
    Enfocar(grdGrilla2);
    grdGrilla2->IrA(0, GrillaFinanzas::kCentro);
}

void frmActuCtaCte::AbrirCheque(const QString& texto) {
    // Text that is not a number ends the search without a message.
    const auto numero = LeerNumero(texto.trimmed());
    if (!numero) return;
    std::optional<std::pair<int, long long>> hallado;
    {
        // The inner block ends the wait cursor before a message can be shown. When the user gives
        // up at the retry prompt, the method returns with the receipt on screen untouched.
        CursorEspera espera;
        if (!ConReintento(
                [&] { hallado = BuscarCheque(editor_->Db(), static_cast<long long>(*numero)); }))
            return;
    }
    if (!hallado) {
        MsgInformacion(kMsgChequeInexistente);
        return;
    }
    cboTOper->setEnabled(true);
    // Setting the index does not emit activated, so the steps the combo's handler would take
    // follow here by hand: operation, VAT row, applications grid and clearing.
    cboTOper->setCurrentIndex(hallado->first);
    if (!editor_->ElegirOperacion(hallado->first)) return;
    MostrarFilaIva();
    grdGrilla1->setEnabled(hallado->first != kTransferencia);
    NuevoComprobante();
    // NuevoComprobante leaves a proposed number behind. The mode is cleared and the number
    // replaced with the one found for the cheque, so that the confirmation looks up that receipt
    // and not the proposed one.
    editor_->cabecera.modo.clear();
    txtNumero->setText(NumeroReciboTexto(hallado->second));
    ConfirmarNumero();
}

void frmActuCtaCte::CargarFinanzasAutomaticas() {
    if (!editor_) return;
    // A transfer takes no financial allocation, so the user is told so and the question is not
    // asked.
    if (editor_->cabecera.operacion == kTransferencia) {
        MsgExclamacion(kMsgTransferenciaSinFinanzas);
        return;
    }
    // The automatic allocation has no rule of its own: answering changes nothing.
    MsgPreguntaSi(kMsgCargarFinanzasAutomatico);
}

void frmActuCtaCte::TeclasRapidas() {
    MsgInformacion(TextoTeclasRecibo());
}

// ---- Events

QWidget* frmActuCtaCte::CampoEntrada() const {
    return cboTOper;
}

bool frmActuCtaCte::EsTeclaFormulario(int tecla) const {
    // Keep this in step with TeclaPropia, which acts on the same two keys; the remaining keys are
    // left to the base window.
    return tecla == Qt::Key_F7 || tecla == Qt::Key_F11 ||
           MarcoComprobante::EsTeclaFormulario(tecla);
}

// F7 goes to the allocations' grid, F11 prints the withholding certificate.
bool frmActuCtaCte::TeclaPropia(int tecla) {
    if (tecla == Qt::Key_F7)
        IrAGrilla2();
    else if (tecla == Qt::Key_F11)
        ImprimirConstancia();
    else
        return false;
    // True reports the key as handled; for other keys the branch above returns false.
    return true;
}

PeriodoEjercicio frmActuCtaCte::Ejercicio() const {
    // The dates were read when the editor was built, and one whose parameter is empty is invalid.
    // The editor must exist.
    return PeriodoEjercicio::DeFechas(editor_->ejercicioDesde, editor_->ejercicioHasta);
}
