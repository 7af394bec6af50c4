/*
 * Binds the voucher fields to an EditorContado, which holds the header, and to a grid, which holds
 * the lines. Choosing an operation or confirming a number makes the editor fill its data, which is
 * then shown. In the other direction, leaving a field copies the screen back through
 * SincronizarCabecera or GuardarLinea, and saving, deleting and printing do so again before the
 * editor works. Two members steer this: filaLinea_ says which grid line the fields belong to, and
 * saltar_ lets one exit of a Med field pass unchecked. Lookups and child dialogs exchange values
 * through the global gParamIntercambio variables.
 */
#include "frmActuContado.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "campos_proceso.h"
#include "cursorespera.h"
#include "editor_contado.h"
#include "estado.h"
#include "formato.h"
#include "frmActuAsientos.h"
#include "frmActuContado_Finan.h"
#include "frmActuOcasionales.h"
#include "frmBuscarDetallesContado.h"
#include "globales.h"
#include "grilla_contado.h"
#include "impresion_contado.h"
#include "mensajes.h"
#include "recibo.h"
#include "reintento.h"
#include "rutinas.h"

QString TextoTeclasContado() {
    return QStringLiteral(
        "F2 = Grabar comprobante\rF3 = Eliminar comprobante\rF4 = Imprimir comprobante\rF5 = "
        "Eliminar imputación nueva\rF6 = Ir a la lista de comprobantes\rF8 = Editar imputaciones "
        "financieras");
}

namespace {

const QString kPistaOperacionContado = QStringLiteral("Ingresar el tipo de operación");  // 3008

// A status-line hint for one control. EntraCampo finds it by comparing control with the widget's
// objectName, so a row works only if its name matches the one given in ConstruirControles; texto
// is read as UTF-8.
struct Pista {
    const char* control;
    const char* texto;
};
const Pista kPistas[] = {
    {"Med_0", "Ingresar el Nro. de Comprobante - [F1] Buscar"},
    {"Med_1", "Ingresar la Fecha del Cobro / Pago"},
    {"Med_3", "Ingresar la fecha de realizalización del Cobro / Pago"},
    {"Med_2", "Ingresar el Nro. de C.U.I.T."},
    {"Text_0", "Ingresar la Cuenta de Disponibilidades - [F1] Buscar - [Insert] Agregar"},
    {"Text_1", "Ingresar la Cuenta Destino - [F1] Buscar - [Insert] Agregar"},
    {"Text_2", "Nombre de la Cuenta - [F1] Buscar"},
    {"Text_3", "Ingresar el Nro. de Cheque"},
    {"Text_5", "Ingresar el Detalle de la Imputación"},
};

}  // namespace

// The order of the three calls matters: FormLoad uses mnuFinanzas, the fields and the grid, so the
// controls and menus must exist by then. The editor is created last, which is why the callbacks
// set up in ConstruirControles test editor_ before using it.
frmActuContado::frmActuContado(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : MarcoComprobante(padre, QStringLiteral("frmActuContado")),
      db_(db ? std::move(db) : gDbEjercicio) {
    ConstruirControles();
    ConstruirMenus();
    FormLoad();
}

// Defined here and not in the header because destroying the unique_ptr needs the complete
// EditorContado type, which the header only declares.
frmActuContado::~frmActuContado() = default;

// Needs Activo() to be true: editor_ stays null when its construction fails in FormLoad, and this
// dereferences it without a test. The same holds for Cabecera.
EditorContado& frmActuContado::Editor() {
    return *editor_;
}

const CabeceraContado& frmActuContado::Cabecera() const {
    return editor_->cabecera;
}

// ---- Building

void frmActuContado::ConstruirControles() {
    auto* raiz = ConstruirRaiz(13000, 8400);
    QWidget* p = ConstruirPanel(0);
    auto* arriba = new QVBoxLayout(p);

    cboTOper = new QComboBox(p);
    cboTOper->setObjectName(QStringLiteral("cboTOper"));
    cboTOper->addItems(TextosOperacionContado());
    Med[0] = Campo(QStringLiteral("Med_0"), 6, 900, p);
    // The character after the semicolon in the mask is its blank, a space. An untouched date
    // therefore displays as spaces between the two slashes, and that displayed form is what goes
    // to the header. The indexes follow no screen order: Med[3] sits between Med[1] and Med[2].
    Med[1] = Campo(QStringLiteral("Med_1"), 10, 1300, p, QStringLiteral("99/99/9999; "));
    Med[3] = Campo(QStringLiteral("Med_3"), 10, 1300, p, QStringLiteral("99/99/9999; "));
    Med[2] = Campo(QStringLiteral("Med_2"), 13, 1600, p, QStringLiteral("99-99999999-9; "));
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(EtiquetaCampo(QStringLiteral("Cob/&Pago:"), p, cboTOper));
    fila1->addWidget(cboTOper);
    fila1->addWidget(EtiquetaCampo(QStringLiteral("Nº"), p, Med[0]));
    fila1->addWidget(Med[0]);
    fila1->addWidget(EtiquetaCampo(QStringLiteral("&Fecha:"), p, Med[1]));
    fila1->addWidget(Med[1]);
    fila1->addWidget(EtiquetaCampo(QStringLiteral("R&ealización:"), p, Med[3]));
    fila1->addWidget(Med[3]);
    fila1->addStretch();
    arriba->addLayout(fila1);

    Text[0] = Campo(QStringLiteral("Text_0"), 8, 1200, p);
    lblCuentaDisp =
        PanelValor("lblCuentaDisp", QStringLiteral("Nombre de la cuenta financiera"), 4000, p);
    auto* fila2 = new QHBoxLayout;
    fila2->addWidget(EtiquetaCampo(QStringLiteral("C&ta Fin:"), p, Text[0]));
    fila2->addWidget(Text[0]);
    fila2->addWidget(lblCuentaDisp, 1);
    arriba->addLayout(fila2);

    Text[1] = Campo(QStringLiteral("Text_1"), 8, 1200, p);
    Text[2] = Campo(QStringLiteral("Text_2"), 30, 3200, p);
    Text[3] = Campo(QStringLiteral("Text_3"), 10, 1400, p);
    cmdBuscarCheque = BotonCheque("cmdBuscarCheque", p);
    auto* fila3 = new QHBoxLayout;
    fila3->addWidget(EtiquetaCampo(QStringLiteral("&Cta .Con:"), p, Text[1]));
    fila3->addWidget(Text[1]);
    fila3->addWidget(EtiquetaCampo(QStringLiteral("N&ombre:"), p, Text[2]));
    fila3->addWidget(Text[2]);
    fila3->addWidget(EtiquetaCampo(QStringLiteral("CUI&T:"), p, Med[2]));
    fila3->addWidget(Med[2]);
    fila3->addWidget(EtiquetaCampo(QStringLiteral("C&heque:"), p, Text[3]));
    fila3->addWidget(Text[3]);
    fila3->addWidget(cmdBuscarCheque);
    fila3->addStretch();
    arriba->addLayout(fila3);

    cboIVA = new QComboBox(p);
    cboIVA->setObjectName(QStringLiteral("cboIVA"));
    cboIVA->setMinimumWidth(Pixeles(3500));
    // As wide as its longest item (the notice that no VAT account is loaded included).
    cboIVA->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // (Measuring its items makes its list: named for the screen reader as the combo is.)
    cboIVA->view()->setAccessibleName(QStringLiteral("Cuenta de IVA"));
    cboTasa = new QComboBox(p);
    cboTasa->setObjectName(QStringLiteral("cboTasa"));
    // The rate has no life of its own: it is kept at the same index as cboIVA, so it takes no
    // focus and is missing from the tab order below.
    cboTasa->setFocusPolicy(Qt::NoFocus);
    Text[5] = Campo(QStringLiteral("Text_5"), 30, 0, p);
    auto* fila4 = new QHBoxLayout;
    fila4->addWidget(EtiquetaCampo(QStringLiteral("Cuenta de IVA"), p, cboIVA));
    fila4->addWidget(cboIVA);
    fila4->addWidget(EtiquetaCampo(QStringLiteral("Alicuota"), p, cboTasa));
    fila4->addWidget(cboTasa);
    fila4->addWidget(EtiquetaCampo(QStringLiteral("Descripcion de la &Imputación"), p, Text[5]));
    fila4->addWidget(Text[5], 1);
    arriba->addLayout(fila4);

    cmdEdit = new QPushButton(p);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdEdit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdEdit->setToolTip(QStringLiteral("Modificar el importe de control"));
    cmdEdit->setAccessibleName(QStringLiteral("Modificar el importe de control"));
    // Without focus of its own, the button does not pull it from Text[4] when clicked. Otherwise
    // the exit check of Text[4] would disable the field first, and the click would then enable it
    // again instead of closing it.
    cmdEdit->setFocusPolicy(Qt::NoFocus);
    cmdEdit->setAutoDefault(false);
    Text[4] = Campo(QStringLiteral("Text_4"), 16, 1800, p);
    Text[4]->setAlignment(Qt::AlignRight);
    // Narrow enough at the least for the window to fit a 1024×768 screen; they share the row's
    // width left over.
    lblCtaRet = PanelValor("lblCtaRet", QStringLiteral("Cta. Retenciones:"), 3200, p);
    lblCtaPer = PanelValor("lblCtaPer", QStringLiteral("Cta. Percepciones:"), 3200, p);
    // Their notices of a missing account are whole sentences: wrapped, not cut.
    for (QLabel* l : {lblCtaRet, lblCtaPer}) l->setWordWrap(true);
    auto* fila5 = new QHBoxLayout;
    fila5->addWidget(cmdEdit);
    fila5->addWidget(EtiquetaCampo(QStringLiteral("Importe de control:"), p, Text[4]));
    fila5->addWidget(Text[4]);
    fila5->addWidget(EtiquetaCampo(QStringLiteral("Cta. Retenciones:"), p, lblCtaRet));
    fila5->addWidget(lblCtaRet, 1);
    fila5->addWidget(EtiquetaCampo(QStringLiteral("Cta. Percepciones:"), p, lblCtaPer));
    fila5->addWidget(lblCtaPer, 1);
    arriba->addLayout(fila5);
    raiz->addWidget(Campos[0]);

    grdGrilla1 = new GrillaContado(db_, this);
    raiz->addWidget(grdGrilla1, 1);

    auto* abajo = new QVBoxLayout(ConstruirPanel(1));
    lblTotMov = PanelValor("lblTotMov", QStringLiteral("Total del comprobante"), 1800, Campos[1]);
    lblTotMov->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblAsiento = PanelValor("lblAsiento", QStringLiteral("Nº de Asiento de la Imputacion:"), 1200,
                            Campos[1]);
    lblCuentaGto =
        PanelValor("lblCuentaGto", QStringLiteral("Nombre de la cuenta de gasto"), 4000, Campos[1]);
    auto* fila6 = new QHBoxLayout;
    fila6->addWidget(
        EtiquetaCampo(QStringLiteral("Nº de Asiento de la Imputacion:"), Campos[1], lblAsiento));
    fila6->addWidget(lblAsiento);
    fila6->addWidget(lblCuentaGto, 1);
    // The window's own caption beside the total stays as it is; the total is read by its name.
    fila6->addWidget(EtiquetaCampo(QStringLiteral("Contador de movimientos"), Campos[1]));
    fila6->addWidget(lblTotMov);
    fila6->addSpacing(Pixeles(300));
    abajo->addLayout(fila6);
    Estado = LineaEstado(Campos[1]);
    abajo->addWidget(Estado);
    raiz->addWidget(Campos[1]);

    // The tab order with each field's kind. Enter in the dates moves on whatever they hold
    // (they are tested when saving); the control amount takes other characters as typed (its
    // leave rewrites a number and the save zeroes anything else); cheque numbers take points.
    ReglaCampo fecha;
    fecha.enterLibre = true;
    ReglaCampo control;
    control.otrosCaracteres = true;
    ReglaCampo conPuntos;
    conPuntos.otros = QStringLiteral(".");
    // cmdEdit and cboTasa are left out, in line with their NoFocus policy. Text[4] is listed
    // although it starts disabled, since cmdEdit can enable it at any time.
    DeclararCampos({{cboTOper},
                    {Med[0], TipoCampo::Numero},
                    {Med[1], TipoCampo::Fecha, fecha},
                    {Med[3], TipoCampo::Fecha, fecha},
                    {Text[0], TipoCampo::Cuenta},
                    {Text[1], TipoCampo::Cuenta},
                    {Text[2]},
                    {Med[2], TipoCampo::Numero},
                    {Text[3], TipoCampo::Numero, conPuntos},
                    {cboIVA},
                    {Text[5]},
                    {Text[4], TipoCampo::Importe, control},
                    {grdGrilla1}});

    grdGrilla1->lblTotal = lblTotMov;
    // The grid gets functions, not values, so it reads the date, the rate and the VAT index as
    // they stand on the screen at the moment it asks.
    grdGrilla1->fechaComprobante = [this] { return LeerFecha(Med[1]->displayText()); };
    grdGrilla1->tasa = [this] { return cboTasa->currentText(); };
    grdGrilla1->alicuota = [this] { return cboIVA->currentIndex(); };
    grdGrilla1->editarFinanzas = [this] { return editor_ && editor_->editarFinanzas; };
    grdGrilla1->abrirFinanzas = [this](int fila) { AbrirFinanzas(fila); };
    connect(grdGrilla1, &GrillaRecibo::Pista, this,
            [this](const QString& texto) { MostrarEstado(this, texto); });
    connect(grdGrilla1, &GrillaContado::LineaActual, this,
            [this](int fila) { MostrarLinea(fila); });
    connect(grdGrilla1, &GrillaContado::LineaCompletada, this, [this] { Enfocar(Text[1]); });
    // MostrarLinea ends with this same refresh but returns before it when the VAT list is empty;
    // this second connection covers that case too.
    connect(grdGrilla1, &GrillaContado::LineaActual, this,
            [this] { grdGrilla1->RefrescarTituloIva(); });
    // A toggle: the first click opens the control amount for typing and a second one closes it.
    // Leaving the field also closes it, in SalirCampo.
    connect(cmdEdit, &QPushButton::clicked, this, [this] {
        if (Text[4]->isEnabled()) {
            Text[4]->setEnabled(false);
        } else {
            Text[4]->setEnabled(true);
            Enfocar(Text[4]);
        }
    });
    // The activated signal comes only from the user's choice. Code that calls setCurrentIndex, as
    // FormLoad and AbrirCheque do, does not start a new operation by it.
    connect(cboTOper, &QComboBox::activated, this, &frmActuContado::ElegirOperacion);
    connect(cboIVA, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Changes made by code while lists or lines are being shown must not reach GuardarLinea,
        // or the index being displayed would be written back as if the user had picked it.
        if (EnCambio()) return;
        cboTasa->setCurrentIndex(i);
        GuardarLinea();
        grdGrilla1->RefrescarTituloIva();
    });

    // Lookups: F1 or Ctrl alone; Insert opens the chart.
    FiltroBusqueda::Instalar(Med[0], [this](QWidget* padre) {
        const QString n = BuscarGenerico(padre, SqlBuscarContado(cboTOper->currentIndex()),
                                         QStringLiteral("NUMERO"))
                              .trimmed();
        // An empty answer is returned as it is, so that closing the search without a choice is not
        // turned into a number by Val and NumeroReciboTexto.
        return n.isEmpty() ? QString() : NumeroReciboTexto(static_cast<long long>(Val(n)));
    });
    FiltroBusqueda::InstalarCuenta(Text[0], FiltroCuentas::Financieras(), true);
    FiltroBusqueda::Instalar(
        Text[1],
        [this](QWidget* padre) {
            FiltroCuentas filtro;
            // The filter is built at each search, so it follows the operation then selected: a
            // payment offers account types 2 and 4, anything else 3 and 4.
            filtro.tipos = {cboTOper->currentIndex() == kContadoPago ? QStringLiteral("2")
                                                                     : QStringLiteral("3"),
                            QStringLiteral("4")};
            return BuscarCuenta(padre, filtro);
        },
        true);
    FiltroBusqueda::Instalar(Text[2], [this](QWidget*) { return BuscarNombre(); });
    FiltroBusqueda::Instalar(Med[2], [this](QWidget*) { return BuscarCuit(); });
    FiltroCampos::Instalar(this);
    InstalarFiltros();
}

void frmActuContado::ConstruirMenus() {
    MarcoComprobante::ConstruirMenus(
        {QStringLiteral("Nuevo comprobante"), QStringLiteral("Grabar comprobante"),
         QStringLiteral("Imprimir comprobante"), QStringLiteral("Eliminar comprobante"), false});
}

void frmActuContado::MenuEdicion(QMenu* archivo) {
    mnuFinanzas = Accion(archivo, "mnuFinanzas", QStringLiteral("Editar imputaciones financieras"));
    AccionLocalizarCheque(archivo);
    connect(mnuFinanzas, &QAction::triggered, this, &frmActuContado::EditarFinanzas);
}

void frmActuContado::MenuCancelar() {
    // Set before Cancelar so that the focus leaving a Med field does not confirm a number or copy
    // a date in a voucher that is being dropped.
    saltar_ = true;
    Cancelar();
}

// Every step's error is kept and shown at the end.
void frmActuContado::FormLoad() {
    CursorEspera espera;
    AplicarAspecto(kTituloContado, {grdGrilla1});
    PasoCarga([&] {
        // If this throws, editor_ stays null: the block below is skipped, Activo answers false and
        // most handlers return at once.
        editor_ = std::make_unique<EditorContado>(db_);
        editor_->enfocar = [this](const QString& control) { EnfocarControl(control); };
    });
    mnuFinanzas->setEnabled(false);
    Text[4]->setEnabled(false);
    if (editor_)
        Quieto([&] {
            // Must come before ElegirOperacion, which begins by reading the fields into the
            // header; with the fields still blank it would overwrite the editor's starting values.
            MostrarCabecera();
            cboTOper->setCurrentIndex(kContadoSinOperacion);
            ElegirOperacion(kContadoSinOperacion);
            // ElegirOperacion has just enabled the number, so it is disabled after that call. It
            // opens again once the user picks an operation.
            Med[0]->setEnabled(false);
        });
    FinCarga(espera, {grdGrilla1});
}

// ---- Menus and fields

void frmActuContado::MenusAbiertos(bool abierto) {
    for (QAction* a : {mnuGrabar, mnuImprimir, mnuEliminar}) a->setEnabled(abierto);
}

// Copies what the user can type in the header. The operation and the name of the cash account are
// not read back, because the editor sets them. Dates use displayText, which keeps the mask's
// blanks, where text() would drop them.
void frmActuContado::SincronizarCabecera() {
    if (!editor_) return;
    CabeceraContado& c = editor_->cabecera;
    c.numero = Med[0]->text();
    c.fecha = Med[1]->displayText();
    c.fComp = Med[3]->displayText();
    c.cuentaDisp = Text[0]->text();
    c.control = Text[4]->text();
}

void frmActuContado::MostrarCabecera() {
    const CabeceraContado& c = editor_->cabecera;
    Med[0]->setText(c.numero);
    Med[1]->setText(c.fecha);
    Med[3]->setText(c.fComp);
    Text[0]->setText(c.cuentaDisp);
    lblCuentaDisp->setText(c.nombreDisp);
    Text[4]->setText(c.control);
}

// Refills both lists from the editor, item by item in parallel, so one index serves for account
// and rate. Filling a combo moves its index, hence the quiet block: without it the first account
// would be stored in the current line. The lists may be empty, and then nothing is selected.
void frmActuContado::MostrarListasIva() {
    const CuentasIvaContado& iva = editor_->iva;
    Quieto([&] {
        cboIVA->clear();
        cboTasa->clear();
        cboIVA->addItems(iva.textos);
        cboTasa->addItems(iva.tasas);
        if (cboIVA->count() > 0) {
            cboIVA->setCurrentIndex(0);
            cboTasa->setCurrentIndex(0);
        }
    });
    lblCtaRet->setText(iva.ctaRet);
    lblCtaPer->setText(iva.ctaPer);
}

// The bound fields show the grid's current line; a line without a VAT account takes the first
// one, a line whose account lies past the list is told so (3254).
void frmActuContado::MostrarLinea(int fila) {
    if (!editor_ || fila < 0 || fila >= grdGrilla1->CantidadFilas()) return;
    // Tells a change of line from a redraw of the same one, so the warning about the VAT account
    // appears once per visit and not at each redraw. RefrescarGrilla resets filaLinea_, so a
    // reload counts as a new visit.
    const bool nueva = fila != filaLinea_;
    filaLinea_ = fila;
    FilaContado f = grdGrilla1->Fila(fila);
    Text[1]->setText(f.cuentaCon);
    Text[2]->setText(f.nombreCon);
    Med[2]->setText(f.numDoc);
    Text[3]->setText(f.cheque);
    Text[5]->setText(f.detalle);
    lblAsiento->setText(f.asiento > 0 ? QString::number(f.asiento) : QString());
    lblCuentaGto->setText(f.nombre);
    if (cboIVA->count() == 0) return;
    // With three accounts loaded, index 2 gives 3 > 3, false, and selects the third; index 3 gives
    // 4 > 3 and warns. An index of -1 passes this test and is turned into 0 below, in the grid's
    // line as well as on the screen.
    if (f.alicuota + 1 > cboIVA->count()) {
        if (nueva) MsgExclamacion(kMsgAlicuotaIncorrecta);
    } else {
        if (f.alicuota < 0) {
            f.alicuota = 0;
            grdGrilla1->CambiarLinea(fila, f);
        }
        Quieto([&] {
            cboIVA->setCurrentIndex(f.alicuota);
            cboTasa->setCurrentIndex(f.alicuota);
        });
    }
    grdGrilla1->RefrescarTituloIva();
}

// The bound fields into the current line.
void frmActuContado::GuardarLinea() {
    // Writes to the line the fields were filled from, not to the one the grid stands on now; the
    // two can differ while the focus is moving. With filaLinea_ at -1 nothing is written.
    const int fila = filaLinea_;
    if (!editor_ || fila < 0 || fila >= grdGrilla1->CantidadFilas()) return;
    FilaContado f = grdGrilla1->Fila(fila);
    FilaContado antes = f;
    f.cuentaCon = Text[1]->text();
    f.nombreCon = Text[2]->text();
    f.numDoc = Med[2]->displayText();
    f.cheque = Text[3]->text();
    f.detalle = Text[5]->text();
    // With no VAT accounts loaded the index is -1, and the line keeps the value it had.
    if (cboIVA->currentIndex() >= 0) f.alicuota = cboIVA->currentIndex();
    // An unchanged line is not sent to the grid, so merely passing through the fields does not
    // count as a change.
    if (f.cuentaCon == antes.cuentaCon && f.nombreCon == antes.nombreCon &&
        f.numDoc == antes.numDoc && f.cheque == antes.cheque && f.detalle == antes.detalle &&
        f.alicuota == antes.alicuota)
        return;
    grdGrilla1->CambiarLinea(fila, f);
}

void frmActuContado::RefrescarGrilla() {
    // Forgets the old line before the grid is refilled, so the fields, which still show it, cannot
    // be saved into a different voucher's row. MostrarLinea(0) then binds them to the first line,
    // or does nothing when the grid is empty.
    filaLinea_ = -1;
    grdGrilla1->Refrescar();
    MostrarLinea(0);
}

// ---- Actions

void frmActuContado::ElegirOperacion(int indice) {
    if (!editor_) return;
    Quieto([&] {
        // Anything outside the real operations, such as -1 for an empty combo, counts as no
        // operation, and the grid is then disabled.
        const int toper =
            indice >= 0 && indice < kContadoSinOperacion ? indice : kContadoSinOperacion;
        // The order matters from here on. The typed header is read first because MostrarCabecera
        // rewrites the fields later, and the VAT lists are filled before RefrescarGrilla because
        // showing the first line selects an item in them.
        SincronizarCabecera();
        editor_->ElegirOperacion(toper);
        MostrarListasIva();
        grdGrilla1->setEnabled(toper != kContadoSinOperacion);
        cboTOper->setEnabled(true);
        Med[0]->setEnabled(true);
        MostrarCabecera();
        RefrescarGrilla();
        MenusAbiertos(false);
    });
}

// Starts a fresh voucher in the editor and then redraws from it. When `cabecera` is false the
// fields are not read first, so what is shown again is the header as the editor holds it after the
// save.
void frmActuContado::Limpiar(bool cabecera) {
    if (cabecera) {
        SincronizarCabecera();
        editor_->cabecera.fComp = editor_->cabecera.fecha;
    }
    editor_->Nuevo();
    if (cabecera) editor_->LimpiarCabecera();
    cboTOper->setEnabled(true);
    Med[0]->setEnabled(true);
    MostrarCabecera();
    // RefrescarGrilla rewrites the cheque only if the grid has a line, so it is emptied
    // beforehand.
    Text[3]->clear();
    RefrescarGrilla();
    MenusAbiertos(false);
    Enfocar(cboTOper);
}

void frmActuContado::LimpiarComprobante() {
    Limpiar(true);
}

void frmActuContado::TrasCancelar() {
    Limpiar(true);
}

// Passes the typed number to the editor. An invalid, out-of-range or cancelled answer sends the
// focus back to the number and leaves the menus and the operation as they were. Any other answer
// locks the operation and the number, so they cannot change under the voucher being edited, and
// opens the menus.
void frmActuContado::ConfirmarNumero() {
    SincronizarCabecera();
    const EditorContado::Confirmacion r = editor_->ConfirmarNumero();
    MostrarCabecera();
    if (r == EditorContado::Confirmacion::Invalido ||
        r == EditorContado::Confirmacion::FueraDeRango ||
        r == EditorContado::Confirmacion::Cancelado) {
        Enfocar(Med[0]);
        return;
    }
    Text[4]->setEnabled(false);
    cboTOper->setEnabled(false);
    Med[0]->setEnabled(false);
    RefrescarGrilla();
    MenusAbiertos(true);
}

void frmActuContado::IrAGrilla() {
    if (grdGrilla1->CantidadFilas() == 0) return;
    Enfocar(grdGrilla1);
    grdGrilla1->IrA(0, GrillaContado::kDia);
}

void frmActuContado::EditarFinanzas() {
    grdGrilla1->TeclaF8();
}

void frmActuContado::AbrirFinanzas(int fila) {
    if (!editor_ || fila < 0 || fila >= grdGrilla1->CantidadFilas()) return;
    const FilaContado& f = grdGrilla1->Fila(fila);
    // A line without an entry (new, or saved without one) has its rows by ITEM.
    gParamIntercambio = QString::number(f.asiento > 0 ? f.asiento : -1);
    gParamIntercambio2 = f.total;
    gParamIntercambioExtra[1] = QString::number(f.item);
    gParamIntercambioExtra[2] = f.total;
    frmActuContado_Finan finanzas(this, db_);
    finanzas.exec();
    activateWindow();
}

bool frmActuContado::ComprobarAntesDeGrabar() {
    if (!grdGrilla1->ConfirmarEdicion()) return false;
    // Must run before the move to the first line: MostrarLinea(0) overwrites the fields and
    // filaLinea_, and anything typed for the previous line would be lost. A grid edit that cannot
    // be confirmed stops the save before this point.
    GuardarLinea();
    SincronizarCabecera();
    // The checks start from the first line, as F6 shows it.
    if (grdGrilla1->CantidadFilas() > 0) {
        grdGrilla1->IrA(0, GrillaContado::kDia);
        MostrarLinea(0);
    }
    return true;
}

bool frmActuContado::Escribir() {
    // While the editor saves, the focus may leave a Med field, and its check would confirm the
    // number again in the middle of the save. The flag is lowered afterwards in case no such exit
    // used it up.
    saltar_ = true;
    const bool grabado = editor_->Grabar();
    saltar_ = false;
    MostrarCabecera();
    grdGrilla1->Refrescar();
    // The lines may have changed in the save, their entry numbers for instance, so the current one
    // is shown anew; without a current line the first is taken. This happens whether or not the
    // save succeeded.
    filaLinea_ = -1;
    MostrarLinea(grdGrilla1->FilaActual() < 0 ? 0 : grdGrilla1->FilaActual());
    return grabado;
}

// The next voucher of the same operation keeps the dates and the cash account.
void frmActuContado::TrasGrabar() {
    Limpiar(false);
}

bool frmActuContado::ConfirmarEdiciones() {
    return grdGrilla1->ConfirmarEdicion();
}

void frmActuContado::SincronizarCampos() {
    GuardarLinea();
    SincronizarCabecera();
}

bool frmActuContado::BorrarComprobante() {
    return editor_->Borrar();
}

void frmActuContado::TrasBorrar() {
    Limpiar(true);
}

bool frmActuContado::PrepararImpresion() {
    // The receipt is printed from the editor's data, so what is still only on the screen is copied
    // over first.
    GuardarLinea();
    SincronizarCabecera();
    return true;
}

QString frmActuContado::PreguntaImprimir() const {
    return kMsgImprimirContado;
}

Respuesta frmActuContado::DefectoImprimir() const {
    return Respuesta::No;
}

void frmActuContado::ImprimirComprobante() {
    ImprimirComprobanteDirecto(*editor_);
}

void frmActuContado::AbrirCheque(const QString& texto) {
    // When the cheque is not found, or the search is given up, the voucher on the screen stays
    // untouched.
    if (!editor_->LocalizarCheque(texto)) return;
    cboTOper->setEnabled(true);
    cboTOper->setCurrentIndex(editor_->cabecera.operacion);
    MostrarListasIva();
    grdGrilla1->setEnabled(true);
    Med[0]->setEnabled(true);
    // ConfirmarNumero reads the number from the field, so the one found must be in it before the
    // call. Setting the combo by code above did not run ElegirOperacion, which would have replaced
    // the located header.
    Med[0]->setText(editor_->cabecera.numero);
    ConfirmarNumero();
}

void frmActuContado::TeclasRapidas() {
    MsgInformacion(TextoTeclasContado());
}

// ---- Fields

bool frmActuContado::Ocasional() {
    bool ocasional = false;
    if (!ConReintento([&] { ocasional = EsCuentaOcasional(editor_->Db(), Text[1]->text()); }))
        return false;
    return ocasional;
}

// The occasional-party dialog of the line: its entry's stored party (nothing for a new line),
// the focus on the name or the CUIT. True when it answered a name and a CUIT.
bool frmActuContado::DialogoOcasional(const QString& foco) {
    const int fila = filaLinea_;
    const long long asiento =
        fila >= 0 && fila < grdGrilla1->CantidadFilas() ? grdGrilla1->Fila(fila).asiento : -1;
    gParamIntercambio = asiento > 0 ? QString::number(asiento) : QString();
    // These two slots bring the answer back, the CUIT here and the name in the next. They are
    // emptied first so that a dialog closed without an answer does not leave values of an earlier
    // exchange to be taken for one.
    gParamIntercambio2.clear();
    gParamIntercambioExtra[1].clear();
    gParamIntercambioExtra[2] = Text[1]->text();
    gParamIntercambioExtra[3] = foco;
    frmActuOcasionales dialogo(this, db_);
    dialogo.exec();
    activateWindow();
    return !gParamIntercambio2.isEmpty() && !gParamIntercambioExtra[1].isEmpty();
}

// F1 in the name: the occasional party, or the names typed in the voucher for a registered
// counterparty.
QString frmActuContado::BuscarNombre() {
    if (!editor_) return QString();
    if (!Ocasional()) {
        gParamIntercambio.clear();
        frmBuscarDetallesContado picker(this, db_);
        picker.exec();
        activateWindow();
        return gParamIntercambio.trimmed();
    }
    if (!DialogoOcasional(QStringLiteral("NOMBRE"))) return QString();
    // The lookup puts only its returned text in the field where F1 was pressed, so the other half
    // of the answer is set here by hand. BuscarCuit does the same the other way round.
    Med[2]->setText(gParamIntercambio2);
    return gParamIntercambioExtra[1];
}

QString frmActuContado::BuscarCuit() {
    if (!editor_ || !Ocasional() || !DialogoOcasional(QStringLiteral("CUIT"))) return QString();
    Text[2]->setText(gParamIntercambioExtra[1]);
    return gParamIntercambio2;
}

void frmActuContado::SalirCampo(QWidget* campo) {
    if (!editor_) return;
    const bool med = campo == Med[0] || campo == Med[1] || campo == Med[2] || campo == Med[3];
    // The flag serves one exit only: the first Med field left uses it up, while leaving a Text
    // field neither looks at it nor clears it.
    if (med && saltar_) {
        saltar_ = false;
        return;
    }
    if (campo == Med[0]) {
        // Opening a search also takes the focus away; the field is not checked until the search
        // has closed, since its value may still change.
        if (BusquedaAbierta()) return;
        const long long n = static_cast<long long>(Val(Med[0]->text()));
        Med[0]->setText(NumeroReciboTexto(n));
        ConfirmarNumero();
        return;
    }
    if (campo == Med[1] || campo == Med[3]) {
        // A realisation date that is not valid takes the voucher date. As EnterEntrada empties it
        // for each new voucher, leaving the first date fills in both.
        if (!EsFecha(Med[3]->displayText())) Med[3]->setText(Med[1]->displayText());
        SincronizarCabecera();
        if (editor_->cabecera.modo == kModoContadoAgregar)
            editor_->cabecera.fechaReferencia = editor_->cabecera.fecha;
        return;
    }
    if (campo == Text[0]) {
        if (BusquedaAbierta()) return;
        SincronizarCabecera();
        editor_->SalirCuentaDisp();
        MostrarCabecera();
        return;
    }
    if (campo == Text[1]) {
        if (BusquedaAbierta()) return;
        QString cuenta = Text[1]->text();
        QString cuit = Med[2]->displayText();
        QString nombre = Text[2]->text();
        // The three values go in as typed and may come back changed by the editor, so all of them
        // are shown again before the line is stored.
        editor_->SalirCuentaCon(cuenta, cuit, nombre);
        Text[1]->setText(cuenta);
        Med[2]->setText(cuit);
        Text[2]->setText(nombre);
        GuardarLinea();
        return;
    }
    if (campo == Text[4]) {
        // A readable number is rewritten with two decimals, so 12 gains two zeros; other text
        // stays as typed.
        if (const auto v = LeerImporte(Text[4]->text().trimmed()))
            Text[4]->setText(Formato(*v, QStringLiteral("#############0.00")));
        Text[4]->setEnabled(false);
        SincronizarCabecera();
        return;
    }
    if (campo == Text[2] || campo == Med[2] || campo == Text[3] || campo == Text[5]) GuardarLinea();
}

// The VAT list's own keys; the fields' kinds take the rest.
bool frmActuContado::TeclaCampo(QWidget* campo, QKeyEvent* k) {
    if (campo == cboIVA) {
        // Up would otherwise change the selected account, and with it the line's VAT; here it goes
        // back to the cheque instead.
        if (k->key() == Qt::Key_Up) {
            Enfocar(Text[3]);
            return true;
        }
        if (EnterSolo(k)) {
            Enfocar(Text[5]);
            return true;
        }
    }
    return false;
}

// ---- Events

bool frmActuContado::Activo() const {
    return editor_ != nullptr;
}

QWidget* frmActuContado::CampoEntrada() const {
    return cboTOper;
}

void frmActuContado::EnterEntrada() {
    // The number is disabled once a voucher has been confirmed, and Enter must not then wipe its
    // realisation date.
    if (!Med[0]->isEnabled()) return;
    editor_->cabecera.fComp = kFechaVaciaContado;
    Med[3]->setText(kFechaVaciaContado);
    Enfocar(Med[0]);
}

void frmActuContado::EntraCampo(QWidget* w) {
    if (w == cboTOper) {
        MostrarEstado(this, kPistaOperacionContado);
    } else if (w == grdGrilla1) {
        mnuFinanzas->setEnabled(true);
    } else {
        // A control without a row in the table, such as cboIVA or Text_4, leaves the previous hint
        // in place. The grid sends its own hints through its Pista signal.
        for (const Pista& p : kPistas)
            if (w->objectName() == QLatin1String(p.control))
                MostrarEstado(this, QString::fromUtf8(p.texto));
    }
}

void frmActuContado::DejaCampo(QWidget* w) {
    if (w != grdGrilla1) return;
    // F8 acts on the grid's current line, so its menu entry is open only while the grid has the
    // focus.
    mnuFinanzas->setEnabled(false);
    MostrarEstado(this, QStringLiteral("[F2] Grabar"));
}
