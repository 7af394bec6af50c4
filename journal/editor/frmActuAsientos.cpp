/*
 * Builds the entry window and takes the user from an entry number to a saved, deleted or printed
 * entry. The constructor sets up widgets, menus and the EditorAsiento; while editor_ is null,
 * NuevoAsiento and SalirNumero return without doing anything. Leaving the number field loads that
 * number, locks the field and opens the menus. On save the fields go to the editor's cabecera,
 * Grabar runs, and the amount and number are read back, while the lines travel through the work
 * table AsieTmp. After a save, a delete or a cancel, NuevoAsiento puts fields, flags, work table
 * and menus back together, so a new piece of per-entry state has to be reset there too.
 */
#include "frmActuAsientos.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

#include "asientos.h"
#include "basedatos.h"
#include "cabecera_asiento.h"
#include "cursorespera.h"
#include "editor_asiento.h"
#include "estado.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "frmBuscarAsientos.h"
#include "globales.h"
#include "grilla_asiento.h"
#include "impresion.h"
#include "mensajes.h"
#include "numeracion.h"
#include "reintento.h"
#include "rutinas.h"

QString MensajeNumeroLargo(const QString& numero) {
    return QStringLiteral("El asiento ") + numero +
           QStringLiteral(
               " no se puede cargar porque el número de asiento supera los 7 caracteres");
}

QString TextoTeclasRapidas() {
    return QStringLiteral(
        "F2 = Grabar asiento\nF3 = Eliminar asiento\nF4 = Imprimir asiento\nF5 = Eliminar "
        "imputación\nF6 = Ir a la lista de imputaciones\nInsert = Agrega imputación\nInsert en "
        "la columna Cuenta = Edita el plan de cuentas");
}

namespace {

const QString kTextoAyuda = QStringLiteral(
    "Ingreso de Asientos\n\n"
    "1. Escriba el número del asiento (se propone el siguiente libre) o búsquelo con [F1]. Un "
    "asiento existente se carga para modificarlo.\n"
    "2. Complete la fecha y los datos del comprobante: tipo, descripción, letra, boca, número y "
    "cuenta corriente. El tipo de comprobante carga su modelo de asiento.\n"
    "3. Escriba los renglones: cuenta ([F1] busca), observación, unidades y precio, códigos de "
    "I.V.A. e I.B., debe y haber. [F1] en debe o haber completa el importe que balancea el "
    "asiento; [F9] abre la calculadora.\n"
    "4. [F2] graba, [F3] borra, [F4] imprime; [Esc] cancela la operación.\n\n"
    "[Enter] pasa al campo siguiente y la flecha hacia arriba vuelve al anterior.");

QLabel* Etiqueta(const QString& texto, QWidget* padre, QWidget* compania = nullptr) {
    auto* l = new QLabel(texto, padre);
    // The buddy is what makes the & letter of a label work: with "&Fecha:" tied to medFecha, Alt+F
    // moves the focus into the date. Without a buddy the label is plain text.
    if (compania) l->setBuddy(compania);
    return l;
}

// A sunken label for text the program looks up and the user cannot type, such as an account's
// name. The object name must be plain Latin-1 text; the parent widget owns and deletes the label.
QLabel* Nombre(const char* nombre, QWidget* padre) {
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(Pixeles(1800));
    return l;
}

}  // namespace

// A null db means the shared connection gDbEjercicio. The order of the calls matters: FormLoad
// resets the entry, which writes to the fields and switches the menu actions, so both must have
// been built by then.
frmActuAsientos::frmActuAsientos(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : MarcoComprobante(padre, QStringLiteral("frmActuAsientos")),
      db_(db ? std::move(db) : gDbEjercicio) {
    // Set before FormLoad, because the first reset already calls hoy() for the entry date and an
    // empty std::function would throw. Both hooks can be replaced later on.
    hoy = [] { return QDate::currentDate(); };
    abrirImpresora = [] {
        return std::shared_ptr<SuperficieImpresion>(AbrirImpresoraSistema(kTituloAsientos));
    };
    ConstruirControles();
    ConstruirMenus();
    PrepararCabecera();
    FormLoad();
}

frmActuAsientos::~frmActuAsientos() = default;

// ---- Building

void frmActuAsientos::ConstruirControles() {
    auto* raiz = ConstruirRaiz(11700, 7800);

    // Upper panel: entry number and voucher header.
    auto* arriba = new QVBoxLayout(ConstruirPanel(0));

    // Qt input mask: each 9 takes a digit, the slashes are fixed, and the character after the
    // semicolon (a space) stands for a position not typed yet.
    const QString mascaraFecha = QStringLiteral("99/99/9999; ");
    txtNumero = Campo(QStringLiteral("txtNumero"), 9, 1300, Campos[0]);
    medFecha = Campo(QStringLiteral("medFecha"), 10, 1300, Campos[0], mascaraFecha);
    medFComp = Campo(QStringLiteral("medFComp"), 10, 1300, Campos[0], mascaraFecha);
    medFVenc = Campo(QStringLiteral("medFVenc"), 10, 1300, Campos[0], mascaraFecha);
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(Etiqueta(QStringLiteral("Asiento Nº:"), Campos[0], txtNumero));
    fila1->addWidget(txtNumero);
    fila1->addSpacing(12);
    fila1->addWidget(Etiqueta(QStringLiteral("&Fecha:"), Campos[0], medFecha));
    fila1->addWidget(medFecha);
    fila1->addWidget(Etiqueta(QStringLiteral("Fecha Comp.:"), Campos[0], medFComp));
    fila1->addWidget(medFComp);
    fila1->addWidget(Etiqueta(QStringLiteral("&Vencimiento:"), Campos[0], medFVenc));
    fila1->addWidget(medFVenc);
    fila1->addStretch();
    // Image 0 goes with cab.imagenNoGenerado and image 1 with cab.imagenOtroCampo; FormLoad gives
    // them the matching tooltips. Both start hidden, and the layout places image 1 to the left of
    // image 0.
    for (int i = 0; i < 2; ++i) {
        Image1[i] = new QLabel(Campos[0]);
        Image1[i]->setObjectName(QStringLiteral("Image1_%1").arg(i));
        const QStyle::StandardPixmap figura =
            i == 0 ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxWarning;
        Image1[i]->setPixmap(style()->standardIcon(figura).pixmap(24, 24));
        Image1[i]->hide();
    }
    fila1->addWidget(Image1[1]);
    fila1->addWidget(Image1[0]);
    arriba->addLayout(fila1);

    txtTComp = Campo(QStringLiteral("txtTComp"), 2, 500, Campos[0]);
    lblTComp = Nombre("lblTComp", Campos[0]);
    txtDetalle = Campo(QStringLiteral("txtDetalle"), 30, 0, Campos[0]);
    auto* fila2 = new QHBoxLayout;
    fila2->addWidget(Etiqueta(QStringLiteral("&Tipo Comp:"), Campos[0], txtTComp));
    fila2->addWidget(txtTComp);
    fila2->addWidget(lblTComp);
    fila2->addWidget(Etiqueta(QStringLiteral("Descrip:"), Campos[0], txtDetalle));
    fila2->addWidget(txtDetalle, 1);
    arriba->addLayout(fila2);

    txtLComp = Campo(QStringLiteral("txtLComp"), 1, 400, Campos[0]);
    medBComp = Campo(QStringLiteral("medBComp"), 4, 700, Campos[0], QStringLiteral("9999; "));
    medNComp = Campo(QStringLiteral("medNComp"), 8, 1200, Campos[0], QStringLiteral("99999999; "));
    txtCuenta = Campo(QStringLiteral("txtCuenta"), 8, 1200, Campos[0]);
    lblCuenta = Nombre("lblCuenta", Campos[0]);
    lblMonto = new QLabel(Campos[0]);
    lblMonto->setObjectName(QStringLiteral("lblMonto"));
    lblMonto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblMonto->setFrameShape(QFrame::Panel);
    lblMonto->setFrameShadow(QFrame::Sunken);
    lblMonto->setMinimumWidth(Pixeles(1600));
    auto* fila3 = new QHBoxLayout;
    fila3->addWidget(Etiqueta(QStringLiteral("Letra"), Campos[0], txtLComp));
    fila3->addWidget(txtLComp);
    fila3->addWidget(Etiqueta(QStringLiteral("Boca"), Campos[0], medBComp));
    fila3->addWidget(medBComp);
    fila3->addWidget(Etiqueta(QStringLiteral("Numero"), Campos[0], medNComp));
    fila3->addWidget(medNComp);
    fila3->addSpacing(12);
    fila3->addWidget(Etiqueta(QStringLiteral("C&uenta Contable:"), Campos[0], txtCuenta));
    fila3->addWidget(txtCuenta);
    fila3->addWidget(lblCuenta, 1);
    fila3->addWidget(Etiqueta(QStringLiteral("Monto Comp:"), Campos[0], lblMonto));
    fila3->addWidget(lblMonto);
    arriba->addLayout(fila3);

    frIIBB = new QGroupBox(QStringLiteral("Ingresos Brutos"), Campos[0]);
    frIIBB->setObjectName(QStringLiteral("frIIBB"));
    txtJProd = Campo(QStringLiteral("txtJProd"), 2, 0, frIIBB);
    txtJCom = Campo(QStringLiteral("txtJCom"), 2, 0, frIIBB);
    txtProd = Campo(QStringLiteral("txtProd"), 2, 0, frIIBB);
    lblJProd = Nombre("lblJProd", frIIBB);
    lblJCom = Nombre("lblJCom", frIIBB);
    lblProd = Nombre("lblProd", frIIBB);
    auto* fila4 = new QHBoxLayout(frIIBB);
    const std::tuple<const char*, QLineEdit*, QLabel*> iibb[] = {{"J.&Prod:", txtJProd, lblJProd},
                                                                 {"% J.C&om:", txtJCom, lblJCom},
                                                                 {"&Alíc.Prod:", txtProd, lblProd}};
    for (const auto& [texto, campo, nombre] : iibb) {
        campo->setFixedWidth(Pixeles(500));
        // The texts are const char literals and one holds an accented letter, so they are read as
        // UTF-8; fromLatin1 would break "Alíc".
        fila4->addWidget(Etiqueta(QString::fromUtf8(texto), frIIBB, campo));
        fila4->addWidget(campo);
        fila4->addWidget(nombre, 1);
    }
    // Hidden until a voucher type calls for it; ReiniciarAsiento hides it again for each new
    // entry.
    frIIBB->hide();
    arriba->addWidget(frIIBB);
    raiz->addWidget(Campos[0]);

    // The line grid.
    grdGrilla = new GrillaAsiento(db_, this);
    // Passed as a function rather than a value, so the grid gets the panel's state at the moment
    // it asks.
    grdGrilla->panelHabilitado = [this] { return PanelHabilitado(); };
    raiz->addWidget(grdGrilla, 1);

    // Lower panel: the line's remark and account name, the totals, the status line.
    auto* abajo = new QVBoxLayout(ConstruirPanel(1));
    txtCuentaDesc = Campo(QStringLiteral("txtCuentaDesc"), 25, 0, Campos[1]);
    lblNombreCuenta = Nombre("lblNombreCuenta", Campos[1]);
    lblTotalDebe = new QLabel(QStringLiteral("0,00"), Campos[1]);
    lblTotalDebe->setObjectName(QStringLiteral("lblTotalDebe"));
    lblTotalHaber = new QLabel(QStringLiteral("0,00"), Campos[1]);
    lblTotalHaber->setObjectName(QStringLiteral("lblTotalHaber"));
    lblDiferencia = new QLabel(QStringLiteral("0,00"), Campos[1]);
    lblDiferencia->setObjectName(QStringLiteral("lblDiferencia"));
    for (QLabel* t : {lblTotalDebe, lblTotalHaber, lblDiferencia}) {
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setFrameShape(QFrame::Panel);
        t->setFrameShadow(QFrame::Sunken);
    }
    auto* fila5 = new QHBoxLayout;
    fila5->addWidget(Etiqueta(QStringLiteral("Observaciones"), Campos[1], txtCuentaDesc));
    fila5->addWidget(txtCuentaDesc, 1);
    fila5->addWidget(lblTotalDebe);
    fila5->addWidget(lblTotalHaber);
    // This row and the next end with the same spacing, and Acomodar gives the three amounts one
    // width, so the difference stands right below the credit total.
    fila5->addSpacing(Pixeles(400));
    abajo->addLayout(fila5);
    auto* fila6 = new QHBoxLayout;
    fila6->addWidget(Etiqueta(QStringLiteral("Nombre de Cuenta:"), Campos[1]));
    fila6->addWidget(lblNombreCuenta, 1);
    fila6->addWidget(lblDiferencia);
    fila6->addSpacing(Pixeles(400));
    abajo->addLayout(fila6);
    Estado = new QLabel(Campos[1]);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setFrameShape(QFrame::Panel);
    Estado->setFrameShadow(QFrame::Sunken);
    abajo->addWidget(Estado);
    raiz->addWidget(Campos[1]);

    // The labels belong to this window and the grid gets pointers to them. They are handed over
    // before FormLoad, whose reset asks the grid for its first CalcularTotales.
    grdGrilla->lblTotalDebe = lblTotalDebe;
    grdGrilla->lblTotalHaber = lblTotalHaber;
    grdGrilla->lblDiferencia = lblDiferencia;

    // The tab order with each field's kind. The entry number takes any text: a number that is
    // not one is refused when the field is left. Enter in the entry date tests the year.
    ReglaCampo numeroAsiento;
    numeroAsiento.letras = true;
    ReglaCampo fechaAsiento;
    fechaAsiento.ejercicio = true;
    DeclararCampos({{txtNumero, TipoCampo::Numero, numeroAsiento},
                    {medFecha, TipoCampo::Fecha, fechaAsiento},
                    {medFComp, TipoCampo::Fecha},
                    {medFVenc, TipoCampo::Fecha},
                    {txtTComp},
                    {txtDetalle},
                    {txtLComp},
                    {medBComp, TipoCampo::Numero},
                    {medNComp, TipoCampo::Numero},
                    {txtCuenta, TipoCampo::Cuenta},
                    {txtJProd},
                    {txtJCom},
                    {txtProd},
                    {grdGrilla},
                    {txtCuentaDesc}});

    // A column dragged by the user changes the width that the totals copy, so they are laid out
    // again.
    connect(grdGrilla->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { Acomodar(); });
    connect(grdGrilla, &GrillaAsiento::Pista, this,
            [this](const QString& texto) { MostrarEstado(this, texto); });
    connect(grdGrilla, &GrillaAsiento::IrAObservaciones, this, [this] { Enfocar(txtCuentaDesc); });
    connect(grdGrilla, &GrillaAsiento::RenglonActual, this,
            [this](const QString& nombre, const QString& observacion) {
                lblNombreCuenta->setText(nombre);
                // An equal text is left alone: setText would move the cursor to the end and drop
                // the field's undo history.
                if (txtCuentaDesc->text() != observacion) {
                    // Showing the remark of another line must not look like typing. Without the
                    // blocker, textChanged would send the text back to the grid through
                    // FijarObservacion.
                    const QSignalBlocker b(txtCuentaDesc);
                    txtCuentaDesc->setText(observacion);
                }
            });
    connect(txtCuentaDesc, &QLineEdit::textChanged, this,
            [this](const QString& texto) { grdGrilla->FijarObservacion(texto); });

    // The window sees the keys and focus changes of its fields first.
    InstalarFiltros();
}

void frmActuAsientos::ConstruirMenus() {
    // The base class's name must be spelled out, because this class's own ConstruirMenus, which
    // takes no arguments, hides the one that takes the texts.
    MarcoComprobante::ConstruirMenus(
        {QStringLiteral("Nuevo asiento"), QStringLiteral("Grabar asiento"),
         QStringLiteral("Imprimir asiento"), QStringLiteral("Eliminar asiento")});
}

void frmActuAsientos::MenuAyuda(QMenu* ayuda) {
    mnuVerAyuda = Accion(ayuda, "mnuVerAyuda", QStringLiteral("Ver Ayuda..."));
    connect(mnuVerAyuda, &QAction::triggered, this, &frmActuAsientos::VerAyuda);
}

// Every step's error is kept and shown at the end.
void frmActuAsientos::FormLoad() {
    CursorEspera espera;
    setWindowTitle(kTituloAsientos);
    AplicarColorFondo(frIIBB, gColorFondoFormularios);
    PasoCarga([&] {
        auto editor = std::make_unique<EditorAsiento>(db_);
        // The lines' work table: without it the editor is not set up.
        CrearAsieTmp(*db_);
        // Reached only when CrearAsieTmp did not throw. Otherwise the local editor is destroyed
        // and editor_ stays null, which Activo reports and Modo, NuevoAsiento and SalirNumero test
        // for.
        editor_ = std::move(editor);
        editor_->ventana = this;
        // Wrapped in a lambda instead of copied, so a date function set on the window later also
        // reaches the editor. The hooks capture this, so the editor must not be used after the
        // window is gone.
        editor_->hoy = [this] { return hoy(); };
        editor_->enfocar = [this](const QString& control) { EnfocarControl(control); };
        // The row numbers in this hook and the next are passed to the grid unchanged, so the
        // editor's line order must be the grid's row order.
        editor_->cambiarRenglon = [this](int fila, const RenglonAsiento& r) {
            return grdGrilla->CambiarRenglon(fila, r);
        };
        editor_->irARenglon = [this](int fila) {
            // The cell is chosen first and the focus moved afterwards, so the user lands on the
            // account that was refused.
            grdGrilla->IrA(fila, GrillaAsiento::kCuenta);
            Enfocar(grdGrilla);
        };
    });
    AplicarAspecto(kTituloAsientos, {grdGrilla});
    // The voucher amount has room for the largest amount in the user's font.
    lblMonto->setMinimumWidth(std::max(Pixeles(1600), lblMonto->fontMetrics().horizontalAdvance(
                                                          QStringLiteral("99.999.999.999.999,99")) +
                                                          2 * lblMonto->frameWidth() + 4));
    if (editor_) NuevoAsiento(true);
    txtTComp->clear();
    lblTComp->clear();
    busqueda_ = false;
    MostrarEstado(this, kTextoTeclas);
    Image1[0]->setToolTip(kMsgNoGenerado);
    Image1[1]->setToolTip(kMsgOtroCampo);
    grdGrilla->setColumnHidden(GrillaAsiento::kCamp, true);
    FinCarga(espera, {Campos[1], grdGrilla});
}

// ---- State

QString frmActuAsientos::Modo() const {
    // Without an editor the answer is the mode for adding, so the mode can be asked even when the
    // set-up failed.
    return editor_ ? editor_->cabecera.modo : kModoAgregar;
}

// Precondition for this and the next two getters: editor_ is set. They dereference it without a
// test, so a caller that may run after a failed set-up checks Activo first.
EditorAsiento& frmActuAsientos::Editor() {
    return *editor_;
}

const CabeceraAsiento& frmActuAsientos::Cabecera() const {
    return editor_->cabecera;
}

const ParametrosAsientos& frmActuAsientos::ParametrosEditor() const {
    return editor_->parametros;
}

long long frmActuAsientos::NumeroCampo() const {
    // The cast cuts off any fraction.
    return static_cast<long long>(Val(txtNumero->text()));
}

// The state of the upper panel stands for the whole entry: the grid asks for it through
// panelHabilitado, and MostrarPista shows no hints while it is disabled.
bool frmActuAsientos::PanelHabilitado() const {
    return Campos[0]->isEnabled();
}

void frmActuAsientos::MostrarMonto(const QString& texto) {
    // Pads on the left to 18 characters: "0,00" gets 14 spaces in front, and a longer text stays
    // whole. Code that compares or keeps the label's text has to trim it first, as SalirNumero
    // does.
    lblMonto->setText(texto.trimmed().rightJustified(18));
}

// ---- New entry

void frmActuAsientos::NuevoAsiento(bool fechas) {
    // Cleared before the editor test. While it is set, ActualizarMenus treats the entry as stored
    // even though its mode is not the one for modifying.
    sinCabecera_ = false;
    if (!editor_) return;
    Quieto([&] { ReiniciarAsiento(fechas); });
}

// Brings fields, cabecera, grid and work table back to an empty entry with the next number
// proposed. With fechas true the entry date becomes today and the other two dates are emptied;
// with false all three stay as they are, for entering several vouchers of the same day.
void frmActuAsientos::ReiniciarAsiento(bool fechas) {
    CursorEspera espera;
    CabeceraAsiento& cab = editor_->cabecera;
    cab.tieneAplicaciones = false;
    // The panels and the grid may have been disabled for the previous entry. The casts give the
    // initializer list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(Campos[0]), static_cast<QWidget*>(Campos[1]),
                       static_cast<QWidget*>(grdGrilla)})
        w->setEnabled(true);

    long long proximo = 0;
    // The number is read before any field is cleared, so when ConReintento gives false the texts
    // on screen are still those of the previous entry.
    if (!ConReintento([&] { proximo = ProximoNumero(*db_, Contador::Asiento); })) return;
    txtNumero->setEnabled(true);
    const QString numero = NumeroAsientoTexto(proximo);
    // A number whose text has more than seven characters, such as 10000000, is not proposed; the
    // field shows eight nines instead.
    txtNumero->setText(numero.size() > 7 ? QStringLiteral("99999999") : numero);
    if (fechas) {
        medFecha->setText(FormatoFecha(hoy()));
        medFComp->setText(QString());
        medFVenc->setText(QString());
    }

    for (QLabel* i : Image1) i->hide();
    // The flags are reset together with the icons, because ActualizarMenus decides by the flags
    // and not by what is visible.
    cab.imagenNoGenerado = cab.imagenOtroCampo = false;
    txtDetalle->clear();
    LimpiarIngresosBrutos(true);
    txtCuenta->clear();
    lblCuenta->clear();
    txtLComp->setText(QStringLiteral(" "));
    medBComp->setText(QString());
    medNComp->setText(QString());
    txtCuenta->setEnabled(true);
    MostrarMonto(QStringLiteral("0,00"));
    // The voucher type goes too: its facts (book, gross income, current account) would
    // otherwise stay behind a hidden gross-income frame.
    txtTComp->clear();
    lblTComp->clear();
    cab.subdiario.clear();
    cab.afectaIB = false;
    cab.ctaCte = false;
    tipoAplicado_.clear();
    grdGrilla->FijarSubdiario(QString());
    grdGrilla->BloquearIB(false);
    grdGrilla->ReiniciarColumnas();

    // The table is emptied before Refrescar and CalcularTotales, so both work on a table without
    // lines.
    if (!ConReintento([&] { VaciarAsieTmp(*db_); })) return;
    grdGrilla->Refrescar();
    grdGrilla->CalcularTotales();

    // Until a number has been accepted there is nothing to save, cancel, print or delete.
    // ActualizarMenus turns this around once SalirNumero has loaded the number.
    mnuNuevo->setEnabled(true);
    for (QAction* a : {mnuGrabar, mnuCancelar, mnuImprimir, mnuEliminar}) a->setEnabled(false);
    frIIBB->hide();
    cab.modo = kModoAgregar;
    // These two describe a loaded entry; left in place, the values of the last one would pass to
    // the new entry.
    cab.fechaAlCargar.clear();
    cab.montoAlCargar.clear();
}

// ---- Entry-number field

QString frmActuAsientos::BuscarNumero() {
    QString r;
    {
        // The dialog takes the focus from the number field. While busqueda_ is set SalirNumero
        // returns at once; otherwise opening the search would count as leaving the field and load
        // the number in it.
        busqueda_ = true;
        // The dialog hands its choice over in this global. It is emptied before, so that closing
        // without a choice gives an empty text, and again after reading, so that no later reader
        // finds an old number.
        gParamIntercambio.clear();
        frmBuscarAsientos buscar(this, db_);
        buscar.exec();
        r = gParamIntercambio.trimmed();
        gParamIntercambio.clear();
        busqueda_ = false;
    }
    activateWindow();
    if (r.isEmpty()) return {};
    // Measured on the text before converting it: "1234567" passes and "12345678" is refused with a
    // message. The caller gets an empty text both for that and for a search without a choice.
    if (r.size() > 7) {
        MsgExclamacion(MensajeNumeroLargo(r));
        return {};
    }
    return NumeroAsientoTexto(r.toLongLong());
}

// Accepts the typed number in this order: numeric test, load, lock of the field, range test,
// menus, focus to the date. Each refusal puts the focus back in the number field and leaves the
// menus as they were.
void frmActuAsientos::SalirNumero() {
    if (busqueda_ || !editor_) return;
    QuitarSeleccion(txtNumero);
    const double valor = Val(txtNumero->text());
    // Written as a negated comparison so that a NaN is refused too, along with 0, negatives and
    // fractions below 1.
    if (!(valor >= 1)) {
        MsgExclamacion(kMsgNumeroNoPositivo);
        Enfocar(txtNumero);
        return;
    }
    const long long numero = static_cast<long long>(valor);
    // Up to 9999999 the field gets the usual entry-number text; a larger one, such as 12345678, is
    // written with its plain digits.
    txtNumero->setText(numero <= 9999999 ? NumeroAsientoTexto(numero) : QString::number(numero));
    {
        // The block limits the life of the wait cursor object, so it is gone before the range
        // message below can appear.
        CursorEspera espera;
        if (!CargarAsiento()) {
            txtNumero->setEnabled(true);
            Enfocar(txtNumero);
            return;
        }
        // Taken right after loading, before the user can change a line, and trimmed because
        // MostrarMonto pads the label with spaces.
        editor_->cabecera.montoAlCargar = lblMonto->text().trimmed();
        // Locked from here on, so the loaded lines cannot end up under another number. The reset
        // for the next entry unlocks it.
        txtNumero->setEnabled(false);
        SalirCuenta();
    }
    // The mode is known only after loading, so this test comes late. A stored entry is let through
    // whatever its number; for a new one the number must lie in the counter's range.
    if (Modo() != kModoModificar && !NumeroEnRango(Contador::Asiento, numero)) {
        MsgExclamacion(MensajeFueraDeRango(Contador::Asiento, numero));
        txtNumero->setEnabled(true);
        Enfocar(txtNumero);
        return;
    }
    ActualizarMenus();
    Enfocar(medFecha);
}

// Sets the menus for a number already accepted, so editor_ must be set and the entry loaded. Save
// is on for new and stored entries; print and delete need something stored.
void frmActuAsientos::ActualizarMenus() {
    const CabeceraAsiento& cab = editor_->cabecera;
    // Lines without a header are stored too: F3 deletes them.
    const bool existente = cab.modo == kModoModificar || sinCabecera_;
    mnuNuevo->setEnabled(false);
    mnuGrabar->setEnabled(true);
    mnuCancelar->setEnabled(true);
    mnuImprimir->setEnabled(existente);
    mnuEliminar->setEnabled(existente);
    // The flags overrule the settings above. This one is tested first, so with both set neither
    // save nor delete is possible; with imagenOtroCampo alone, delete is on whatever existente
    // says.
    if (cab.imagenNoGenerado) {
        mnuGrabar->setEnabled(false);
        mnuEliminar->setEnabled(false);
    } else if (cab.imagenOtroCampo) {
        mnuGrabar->setEnabled(false);
        mnuEliminar->setEnabled(true);
    }
}

// ---- Form keys and actions

void frmActuAsientos::LimpiarComprobante() {
    NuevoAsiento(true);
    Enfocar(txtNumero);
}

void frmActuAsientos::TrasCancelar() {
    NuevoAsiento(true);
    // The reset returns early, before enabling this field, when the next number could not be read.
    // It is enabled here as well, because a disabled field cannot take the focus.
    txtNumero->setEnabled(true);
    Enfocar(txtNumero);
}

bool frmActuAsientos::ComprobarAntesDeGrabar() {
    // Grabar reads the lines from AsieTmp and not from the cells, so an edit still open in the
    // grid has to be confirmed before it runs.
    return grdGrilla->ConfirmarEdicion();
}

bool frmActuAsientos::Escribir() {
    // Grabar checks and writes cabecera, not the widgets, so the fields are copied into it first.
    SincronizarCabecera();
    const bool grabado = editor_->Grabar();
    // Read back after a refusal too: on a duplicate number cabecera.numero holds the next free
    // one, and the user must see it before trying again.
    MostrarMonto(editor_->cabecera.monto);
    txtNumero->setText(editor_->cabecera.numero);
    return grabado;
}

void frmActuAsientos::TrasGrabar() {
    // false keeps the dates for the next voucher. Cancelling and deleting pass true and go back to
    // today.
    NuevoAsiento(false);
    Enfocar(txtNumero);
}

bool frmActuAsientos::ConfirmarEdiciones() {
    return grdGrilla->ConfirmarEdicion();
}

void frmActuAsientos::SincronizarCampos() {
    SincronizarCabecera();
}

bool frmActuAsientos::BorrarComprobante() {
    // Borrar works on cabecera, so SincronizarCampos must have brought it in step with the fields.
    return editor_->Borrar();
}

void frmActuAsientos::TrasBorrar() {
    NuevoAsiento(true);
    Enfocar(txtNumero);
}

bool frmActuAsientos::PrepararImpresion() {
    // Confirms an open cell edit before printing, for the same reason as before a save.
    return grdGrilla->ConfirmarEdicion();
}

QString frmActuAsientos::PreguntaImprimir() const {
    return kMsgImprimirAsiento;
}

void frmActuAsientos::ImprimirComprobante() {
    ImprimirAsientoDirecto();
}

void frmActuAsientos::IrAGrilla() {
    if (grdGrilla->CantidadRenglones() == 0) return;
    // Goes to the first line but keeps the current column. A negative column, which is how Qt
    // reports that there is none, becomes 0.
    grdGrilla->IrA(0, std::max(grdGrilla->ColumnaActual(), 0));
    Enfocar(grdGrilla);
}

void frmActuAsientos::TeclasRapidas() {
    MsgInformacion(TextoTeclasRapidas());
}

void frmActuAsientos::VerAyuda() {
    MsgInformacion(kTextoAyuda);
}

// ---- Events

void frmActuAsientos::MostrarPista(QWidget* campo) {
    // With the panel disabled the status line keeps the text it has.
    if (!PanelHabilitado()) return;
    QString texto = kTextoTeclas;
    if (campo == txtNumero)
        texto = kPistaNumero;
    else if (campo == txtTComp)
        texto = kPistaTipo;
    else if (campo == txtCuenta)
        texto = kPistaCuenta;
    else if (campo == txtJProd)
        texto = kPistaJProd;
    else if (campo == txtJCom)
        texto = kPistaJCom;
    else if (campo == txtProd)
        texto = kPistaProd;
    MostrarEstado(this, texto);
}

bool frmActuAsientos::Activo() const {
    return editor_ != nullptr;
}

QWidget* frmActuAsientos::CampoEntrada() const {
    return txtNumero;
}

bool frmActuAsientos::TeclaCampo(QWidget* campo, QKeyEvent* k) {
    // For a widget that is not a text field, such as the grid, the cast gives null and the key is
    // reported as not handled.
    return qobject_cast<QLineEdit*>(campo) && TeclaCabecera(campo, k);
}

// The fields select their text and show their hint even while the editor is not set up.
bool frmActuAsientos::FocoSinEditor() const {
    return true;
}

void frmActuAsientos::EntraCampo(QWidget* campo) {
    if (qobject_cast<QLineEdit*>(campo)) MostrarPista(campo);
}

// The remark is kept in its line on every focus-out, a move to another window included.
void frmActuAsientos::DejaCampo(QWidget* campo) {
    if (campo == txtCuentaDesc) grdGrilla->GuardarObservacion();
}

PeriodoEjercicio frmActuAsientos::Ejercicio() const {
    // The period is built from the parameters on each call, so nothing has to be refreshed when
    // they change. Needs editor_ to be set.
    const ParametrosAsientos& p = editor_->parametros;
    return PeriodoEjercicio::DeParametros(p.ejerFecha1, p.ejerFecha2);
}

void frmActuAsientos::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    Acomodar();
}

// The totals stand under the amount columns.
void frmActuAsientos::Acomodar() {
    const int ancho = grdGrilla->columnWidth(GrillaAsiento::kDebe);
    // All three amounts take the width of the debit column, the credit total included, so they
    // stay equal when the credit column has another width.
    for (QLabel* t : {lblTotalDebe, lblTotalHaber, lblDiferencia}) t->setFixedWidth(ancho);
    Estado->setMinimumWidth(0);
}

void frmActuAsientos::showEvent(QShowEvent* evento) {
    // The amounts are laid out before the base class handles the show, so they already match the
    // column when the window appears.
    Acomodar();
    MarcoComprobante::showEvent(evento);
}
