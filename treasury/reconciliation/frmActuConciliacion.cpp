/*
 * Drives the modal bank reconciliation window over two databases: the year's books, which give the
 * account's lines, and the reconciliation database, which keeps the adjustment lists and the
 * window's fields. Construction opens that second database, builds the controls, restores the kept
 * fields and loads the lines. Leaving a field, toggling the filter, changing a line's state or
 * editing a panel leads to new figures, and the adjustment sums must be read before the difference
 * that uses them. The difference decides whether the reconciliation can be confirmed. Closing a
 * visible window ends in reject(), which stores the fields and lets the database go.
 */
#include "frmActuConciliacion.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

#include "accesibilidad.h"
#include "ajustes_conciliacion.h"
#include "basedatos.h"
#include "campocuenta.h"
#include "campodecimal.h"
#include "cursorespera.h"
#include "estado.h"
#include "formato.h"
#include "frmActuConciliacionOp.h"
#include "globales.h"
#include "lineas_conciliacion.h"
#include "mensajes.h"
#include "pagina_conciliacion.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kPistaCuenta = QStringLiteral("Ingresar el número de la cuenta");  // 3022
const QString kPistaFechas = QStringLiteral("Ingresar el período de fechas");    // 3021
const QString kPistaSaldoI =
    QStringLiteral("Ingresar el saldo inicial del extracto bancario");  // 3023
const QString kPistaSaldoF = QStringLiteral("Ingresar el saldo final del extracto bancario");
const QString kPistaGrilla =
    QStringLiteral("Seleccionar con la barra - Moverse con las teclas cursoras");  // 3002
const QString kPistaBotones = QStringLiteral("Salir");                             // 3031
const QString kEspere = QStringLiteral("Espere, por favor..");                     // 3157
const QString kComenzar = QStringLiteral("Comenzar con el listado");               // 3000
const QString kCuentaInexistente = QStringLiteral("Cuenta inexistente");           // 3180
const QString kFechaIncorrecta = QStringLiteral("La fecha es incorrecta");         // 3182
const QString kMascaraFecha = QStringLiteral("99/99/9999; ");
// In VB's colour order red is the lowest byte, so 255 is pure red once ColorDesdeVB has converted
// it.
constexpr long kRojo = 255;

// Brings typed text to the standard amount format. Text that cannot be read as an amount becomes
// zero, so a balance field never keeps an unreadable entry after it is left.
QString TextoImporte(const QString& texto) {
    return FormatoImporte(LeerImporte(texto).value_or(Importe()));
}

// A move of the focus inside the window (not a dialog or another window taking it).
bool SalidaPropia(QEvent* e) {
    // The cast holds only for focus events, so callers must have checked the event type first. A
    // message box or an opening menu takes the focus with one of these two reasons, and the
    // field's leaving check must not run for them.
    const auto r = static_cast<QFocusEvent*>(e)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

}  // namespace

// Builds the window in a fixed order: own database, controls, default values, kept fields, lines.
// When the database fails, the object still exists with its controls but conciliacion_ stays null,
// which Cargado() reports and exec() and setVisible() respect.
frmActuConciliacion::frmActuConciliacion(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QDialog(padre), db_(db ? std::move(db) : gDbEjercicio) {
    CursorEspera espera;
    setObjectName(QStringLiteral("frmActuConciliacion"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // The window works on its own database: without it, it says why (nothing more after a
    // Cancel of its retry prompt) and does not open.
    std::optional<ErrorOperacion> fallo;
    try {
        conciliacion_ = CrearBaseConciliacion(gCarpetaEjercicio, gClaveBase);
    } catch (...) {
        // The failure is only noted here and shown further down, once the controls exist and the
        // wait cursor can be taken away.
        fallo = ErrorActual();
    }
    // Must follow the attempt to open the database, because the two adjustment panels receive
    // conciliacion_ when they are made. It runs after a failure too, so that the control pointers
    // used below are valid.
    Construir();
    setWindowTitle(CaptionVentana(kTituloConciliacion));

    // Defaults for a first use: today for both dates and zero for the amounts. LeerCampos then
    // replaces them with what was kept.
    const QString hoy = FormatoFecha(QDate::currentDate());
    for (QLineEdit* f : med) f->setText(hoy);
    txtFields[1]->setText(FormatoImporte(Importe()));
    txtFields[2]->setText(FormatoImporte(Importe()));
    lblDif->setText(FormatoImporte(Importe()));
    lblTotalConci->setText(FormatoImporte(Importe()));
    MostrarSumas();

    if (fallo) {
        // The wait cursor goes before the message, otherwise it would stay over the box the user
        // has to answer.
        espera.Restaurar();
        if (!fallo->cancelado) MsgExclamacion(fallo->descripcion);
        return;
    }
    // Read before the first load, since both the line query and the reconciled total take this
    // number to leave the opening entry out. If the retry prompt is cancelled it keeps its initial
    // 1.
    if (db_) ConReintento([&] { asientoApertura_ = AsientoAperturaConciliacion(*db_); });
    // Comes before the load, which takes the account and the period from the fields and not from
    // the stored record.
    LeerCampos();
    CargarMovimientosConciliacion();
    txtFields[0]->setFocus();
}

frmActuConciliacion::~frmActuConciliacion() = default;

// Creates the controls, connects them and installs the filters. Later steps lean on earlier ones:
// widths are measured with the first field's font, the tab order needs every button to be in the
// map, and the event filter reaches only the children that exist by then.
void frmActuConciliacion::Construir() {
    auto* barra = new QMenuBar(this);
    barra->setObjectName(QStringLiteral("mnuBarra"));
    QMenu* archivo = barra->addMenu(QStringLiteral("&Archivo"));
    archivo->setObjectName(QStringLiteral("mnuArchivo"));
    auto accion = [](QMenu* m, const char* nombre, const QString& texto) {
        QAction* a = m->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        return a;
    };
    mnuGrabar = accion(archivo, "mnuGrabar", QStringLiteral("Grabar conciliación"));
    mnuImprimir = accion(archivo, "mnuImprimir", QStringLiteral("&Imprimir conciliación"));
    archivo->addSeparator();
    mnuSalir = accion(archivo, "mnuSalir", QStringLiteral("Sa&lir"));
    QMenu* ayuda = barra->addMenu(QStringLiteral("A&yuda"));
    ayuda->setObjectName(QStringLiteral("mnuAyuda"));
    mnuEstados = accion(ayuda, "mnuEstados", QStringLiteral("Estados de conciliación"));
    connect(mnuGrabar, &QAction::triggered, this, [this] { GrabarConciliacion(); });
    connect(mnuImprimir, &QAction::triggered, this, [this] { ImprimirConciliacion(); });
    connect(mnuSalir, &QAction::triggered, this, [this] { Salir(); });
    connect(mnuEstados, &QAction::triggered, this, [this] { EstadosDeConciliacion(); });

    auto campo = [this](const char* nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        return e;
    };
    // Makes a caption and names its field after it for screen readers, dropping the mnemonic mark
    // and the final colon: "S. &Inicial:" gives the name "S. Inicial". The buddy link lets the
    // mnemonic move the focus to the field.
    auto etiqueta = [this](const QString& texto, QWidget* buddy) {
        auto* l = new QLabel(texto, this);
        if (buddy) {
            l->setBuddy(buddy);
            QString nombre = texto;
            nombre.remove(u'&');
            if (nombre.endsWith(u':')) nombre.chop(1);
            buddy->setAccessibleName(nombre.trimmed());
        }
        return l;
    };
    // The caption of a panel: the panel keeps its own name and is read as labelled by it.
    auto titulo = [this](const QString& texto, QLabel* panel) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(panel);
        return l;
    };
    // Sizes a read-only panel to hold the given number of digits in its own font, plus 8 pixels of
    // margin.
    auto panelNombre = [this](const char* nombre, const QString& accesible, int caracteres) {
        QLabel* l = CrearPanel(this, QString::fromLatin1(nombre), accesible);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QString(caracteres, u'0')) + 8);
        return l;
    };

    // The top panel: account, period, balances and difference.
    auto* pic0 = new QFrame(this);
    pic0->setObjectName(QStringLiteral("pic_0"));
    txtFields[0] = campo("txtFields_0");
    txtFields[0]->setMaxLength(8);
    txtFields[0]->setFixedWidth(txtFields[0]->fontMetrics().horizontalAdvance(QString(11, u'0')));
    lblCuenta = panelNombre("lblCuenta", QStringLiteral("Nombre de la cuenta"), 30);
    for (int i = 0; i < 2; ++i) {
        med[static_cast<size_t>(i)] = campo(i == 0 ? "med_0" : "med_1");
        med[static_cast<size_t>(i)]->setInputMask(kMascaraFecha);
        med[static_cast<size_t>(i)]->setFixedWidth(
            med[0]->fontMetrics().horizontalAdvance(QStringLiteral("00/00/000000")) + 12);
    }
    txtFields[1] = campo("txtFields_1");
    txtFields[2] = campo("txtFields_2");
    for (int i = 1; i <= 2; ++i) {
        txtFields[static_cast<size_t>(i)]->setAlignment(Qt::AlignRight);
        txtFields[static_cast<size_t>(i)]->setFixedWidth(
            txtFields[0]->fontMetrics().horizontalAdvance(QStringLiteral("-999.999.999.999,99")) +
            12);
    }
    lblDif = panelNombre("lblDif", QStringLiteral("Diferencia"), 18);
    lblDif->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* g0 = new QGridLayout(pic0);
    g0->addWidget(etiqueta(QStringLiteral("&Cuenta:"), txtFields[0]), 0, 0);
    g0->addWidget(txtFields[0], 0, 1);
    g0->addWidget(lblCuenta, 0, 2, 1, 4);
    g0->addWidget(etiqueta(QStringLiteral("&Período a analizar:"), med[0]), 1, 0);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(med[0]);
    periodo->addWidget(new QLabel(QStringLiteral("-"), this));
    periodo->addWidget(med[1]);
    periodo->addStretch();
    med[1]->setAccessibleName(QStringLiteral("Período a analizar hasta"));
    g0->addLayout(periodo, 1, 1, 1, 2);
    g0->addWidget(etiqueta(QStringLiteral("S. &Inicial:"), txtFields[1]), 2, 0);
    g0->addWidget(txtFields[1], 2, 1);
    g0->addWidget(etiqueta(QStringLiteral("S. &Final:"), txtFields[2]), 2, 2, Qt::AlignRight);
    g0->addWidget(txtFields[2], 2, 3);
    g0->addWidget(titulo(QStringLiteral("Dif.:"), lblDif), 2, 4, Qt::AlignRight);
    g0->addWidget(lblDif, 2, 5);
    g0->setColumnStretch(6, 1);

    // The adjustment sums.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* g1 = new QGridLayout(Frame1);
    int columna = 0;
    for (const DefinicionListaAjuste& d : ListasAjuste()) {
        // The buttons are keyed by 3 plus the list's enum value. MostrarSumas and AbrirLista use
        // the same sum to find them, so the offset must change in all three places together.
        const int indice = 3 + static_cast<int>(d.lista);
        auto* b = new QPushButton(Frame1);
        b->setObjectName(QStringLiteral("cmdBotones_%1").arg(indice));
        // Inside a QDialog push buttons are auto-default, and Enter in a field would press one of
        // them. Turning this off leaves Enter to the fields and the grid.
        b->setAutoDefault(false);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-999.999.999,99")) +
                           16);
        // Read as its caption, with the sum it shows as its value.
        NombrarBotonValor(b, d.etiqueta);
        auto* l = new QLabel(d.etiqueta, Frame1);
        l->setBuddy(b);
        g1->addWidget(l, 0, columna);
        g1->addWidget(b, 1, columna++);
        cmdBotones[indice] = b;
        // A copy for the lambda, which outlives the loop variable.
        const ListaAjuste lista = d.lista;
        connect(b, &QPushButton::clicked, this, [this, lista] { AbrirLista(lista); });
    }

    // The lines.
    modeloLineas_ = new ModeloLineasConciliacion(this);
    grdGrilla = new QTableView(this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(QStringLiteral("Movimientos de la cuenta"));
    grdGrilla->setModel(modeloLineas_);
    grdGrilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGrilla->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the next control instead of walking through its cells, as the tab
    // order below expects.
    grdGrilla->setTabKeyNavigation(false);
    grdGrilla->verticalHeader()->hide();
    grdGrilla->verticalHeader()->setDefaultSectionSize(Pixeles(285));
    grdGrilla->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    const int anchos[] = {1300, 1000, 3000, 1200, 1600, 1600, 800};
    for (int i = 0; i < 7; ++i) grdGrilla->setColumnWidth(i, Pixeles(anchos[i]));
    grdGrilla->setMinimumSize(Pixeles(11000), Pixeles(3000));
    AplicarFormatoGrilla(grdGrilla);
    connect(grdGrilla, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { CambiarEstado(i.row()); });

    // The bottom panel.
    auto* pic1 = new QFrame(this);
    pic1->setObjectName(QStringLiteral("pic_1"));
    Check1 = new QCheckBox(QStringLiteral("Mostrar solo los movimientos conciliados"), pic1);
    Check1->setObjectName(QStringLiteral("Check1"));
    lblTotalConci = panelNombre("lblTotalConci", QStringLiteral("Total Conciliado"), 18);
    lblTotalConci->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdBotones[1] = new QPushButton(pic1);
    cmdBotones[1]->setObjectName(QStringLiteral("cmdBotones_1"));
    cmdBotones[1]->setAutoDefault(false);
    auto* g2 = new QHBoxLayout(pic1);
    g2->addWidget(Check1);
    g2->addStretch();
    g2->addWidget(titulo(QStringLiteral("Total Conciliado:"), lblTotalConci));
    g2->addWidget(lblTotalConci);
    g2->addSpacing(Pixeles(600));
    g2->addWidget(cmdBotones[1]);
    connect(cmdBotones[1], &QPushButton::clicked, this, [this] { Salir(); });
    // The old lines go first, so lines of the other kind are not on view while the new ones are
    // read. If the read is cancelled the grid stays empty.
    connect(Check1, &QCheckBox::toggled, this, [this] {
        MostrarEstadoTexto(kEspere);
        modeloLineas_->Vaciar();
        CargarMovimientosConciliacion();
    });

    Estado = new QLabel(this);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setAccessibleName(QStringLiteral("Estado"));
    Estado->setFrameShape(QFrame::Panel);
    Estado->setFrameShadow(QFrame::Sunken);
    Estado->setMinimumHeight(Estado->fontMetrics().height() + 6);

    auto* raiz = new QVBoxLayout(this);
    raiz->setMenuBar(barra);
    raiz->addWidget(pic0);
    raiz->addWidget(Frame1);
    raiz->addWidget(grdGrilla, 1);
    raiz->addWidget(pic1);
    raiz->addWidget(Estado);

    // The panels float over the window, under the button that opened them.
    pic[0] = new PanelAjustes(conciliacion_, 0, 8, this);
    pic[1] = new PanelAjustes(conciliacion_, 1, 11, this);
    // A panel has read its own list: the sums and the difference follow.
    for (PanelAjustes* panel : pic)
        connect(panel, &PanelAjustes::Cambiado, this, [this] {
            // The sums come first because the difference is worked out from sumas_.
            LeerSumas();
            CalcularTotalConciliado();
        });

    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(pic0), static_cast<QWidget*>(Frame1),
          static_cast<QWidget*>(pic1), static_cast<QWidget*>(Check1), static_cast<QWidget*>(pic[0]),
          static_cast<QWidget*>(pic[1])})
        AplicarColorFondo(w, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    ConfigurarBotones(this);

    // The map creates a null entry for a missing key, so every button named here must already have
    // been made above.
    QWidget* const orden[] = {txtFields[0],  med[0],        med[1],        txtFields[1],
                              txtFields[2],  cmdBotones[3], cmdBotones[4], cmdBotones[5],
                              cmdBotones[6], cmdBotones[7], grdGrilla,     Check1,
                              cmdBotones[1]};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    FiltroBusqueda::InstalarCuenta(txtFields[0], FiltroCuentas::Financieras(), true);
    FiltroDecimal::Instalar(txtFields[1], true);
    FiltroDecimal::Instalar(txtFields[2], true);
    FiltroCampos::Instalar(this);
    // Runs last on purpose: Qt calls the most recently installed event filter first, so this
    // window sees keys and focus changes before filters installed earlier on the same widgets.
    // Widgets added after this loop are not watched.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// The lists share two panels, one for lists whose items carry a date and one for the rest, so
// opening a list can replace the one its panel was showing.
PanelAjustes* frmActuConciliacion::Panel(ListaAjuste lista) const {
    return pic[DefinicionAjuste(lista).fechada ? 1 : 0];
}

// Puts the kept fields into the controls. When the read is cancelled nothing is touched, and a
// date that was not stored leaves today's date in place.
void frmActuConciliacion::LeerCampos() {
    std::optional<CamposConciliacion> c;
    if (!ConReintento([&] { c = LeerCamposConciliacion(*conciliacion_); }) || !c) return;
    if (c->desde.isValid()) med[0]->setText(FormatoFecha(c->desde));
    if (c->hasta.isValid()) med[1]->setText(FormatoFecha(c->hasta));
    txtFields[0]->setText(c->cuenta);
    txtFields[1]->setText(FormatoImporte(c->saldoInicial));
    txtFields[2]->setText(FormatoImporte(c->saldoFinal));
}

// Takes the fields as they stand now, including text not yet checked: an unreadable balance counts
// as zero and a date may be invalid. It feeds both the difference and what is stored on closing.
CamposConciliacion frmActuConciliacion::CamposActuales() const {
    CamposConciliacion c;
    c.desde = FechaDe(0);
    c.hasta = FechaDe(1);
    c.cuenta = Cuenta();
    c.saldoInicial = LeerImporte(txtFields[1]->text()).value_or(Importe());
    c.saldoFinal = LeerImporte(txtFields[2]->text()).value_or(Importe());
    return c;
}

QDate frmActuConciliacion::FechaDe(int i) const {
    // text() of a masked field leaves out the blanks, while displayText() keeps each character in
    // its place, so a half-filled date is read in the layout the user sees.
    return LeerFecha(med[static_cast<size_t>(i)]->displayText());
}

QString frmActuConciliacion::Cuenta() const {
    return txtFields[0]->text().trimmed();
}

void frmActuConciliacion::MostrarEstadoTexto(const QString& texto) {
    MostrarEstado(Estado, texto);
}

// Reads the name and the lines together and touches the controls only once both have arrived. An
// account without a row in the chart leaves the name label as it was, so a caller that wants it
// blank clears it beforehand.
bool frmActuConciliacion::CargarMovimientosConciliacion() {
    CursorEspera espera;
    const QString cuenta = Cuenta();
    std::optional<QString> nombre;
    std::vector<LineaConciliacion> lineas;
    const bool leido =
        db_ && ConReintento([&] {
            // The retry rule can run this block again, so a name found by a failed attempt must
            // not survive into the next one.
            nombre.reset();
            Consulta q = db_->Preparar(
                QStringLiteral("SELECT Nombre FROM PlanCuentas WHERE Numero = ?"), {cuenta});
            if (q.Siguiente()) nombre = q.Texto(0);
            lineas = LeerLineasConciliacion(*db_, cuenta, FechaDe(0), FechaDe(1),
                                            Check1->isChecked(), asientoApertura_);
        });
    if (!leido) {
        MostrarEstadoTexto(kComenzar);
        return false;
    }
    if (nombre) lblCuenta->setText(*nombre);
    modeloLineas_->Fijar(std::move(lineas));
    if (modeloLineas_->rowCount() > 0) grdGrilla->setCurrentIndex(modeloLineas_->index(0, 0));
    // This order matters: it refreshes sumas_, which the next call needs for the difference.
    CalcularAjustesConciliacion();
    CalcularTotalConciliado();
    MostrarEstadoTexto(QString());
    return true;
}

// Refreshes the panels as well as the sums, so a list on view and the figure on its button come
// from the same moment.
void frmActuConciliacion::CalcularAjustesConciliacion() {
    if (!conciliacion_) return;
    for (PanelAjustes* p : pic) p->Refrescar();
    LeerSumas();
}

void frmActuConciliacion::LeerSumas() {
    if (!conciliacion_) return;
    std::array<Importe, kCantidadListasAjuste> sumas{};
    // The sums are read into a local array and copied only on success. After a cancelled retry the
    // previous figures stay and are shown again.
    if (ConReintento([&] { sumas = SumasAjustes(*conciliacion_); })) sumas_ = sumas;
    MostrarSumas();
}

void frmActuConciliacion::MostrarSumas() {
    for (const DefinicionListaAjuste& d : ListasAjuste())
        cmdBotones[3 + static_cast<int>(d.lista)]->setText(
            FormatoImporte(sumas_[static_cast<size_t>(d.lista)]));
}

// Reads the reconciled total up to the end date and works out the difference from the balances in
// the fields and the sums already in sumas_. It does not read those sums again, so callers that
// changed them call LeerSumas first. On a cancelled read the members and labels keep their earlier
// values.
bool frmActuConciliacion::CalcularTotalConciliado() {
    Importe total;
    if (!db_ || !ConReintento(
                    [&] { total = TotalConciliado(*db_, Cuenta(), FechaDe(1), asientoApertura_); }))
        return false;
    const CamposConciliacion c = CamposActuales();
    total_ = total;
    diferencia_ = DiferenciaConciliacion(c.saldoInicial, c.saldoFinal, total_, sumas_);
    lblTotalConci->setText(FormatoImporte(total_));
    lblDif->setText(FormatoImporte(diferencia_));
    QPalette p = lblDif->palette();
    // Zero returns the label to the configured text colour and anything else turns it red, so the
    // colour has to be set both ways each time.
    p.setColor(QPalette::WindowText, diferencia_.EsCero()
                                         ? ColorDesdeVB(gOpcionesFuente[1].toLong())
                                         : ColorDesdeVB(kRojo));
    lblDif->setPalette(p);
    return true;
}

// Changes one line's state through the chooser and then renews the figures. A negative row means
// the current one, and where there is no line nothing happens.
void frmActuConciliacion::CambiarEstado(int fila) {
    if (fila < 0) fila = grdGrilla->currentIndex().row();
    LineaConciliacion* linea = modeloLineas_->Linea(fila);
    if (!linea || !db_) return;
    // The global carries the state to the chooser and the answer back: state 2 goes out as "2" and
    // a Null state as empty text. It is read and cleared right after the dialog, so nothing is
    // left for its next user.
    gParamIntercambio = linea->estado ? QString::number(*linea->estado) : QString();
    {
        frmActuConciliacionOp elegir(this);
        elegir.exec();
    }
    activateWindow();
    grdGrilla->setFocus(Qt::OtherFocusReason);
    const QString respuesta = gParamIntercambio;
    gParamIntercambio.clear();
    bool ok = false;
    const int nuevo = respuesta.toInt(&ok);
    // Empty or non-numeric text is no choice, and the row is left unwritten.
    if (!ok) return;
    // The call sets the new state in the record behind this pointer, so on success the model only
    // has to refresh that row and the list is not read again. The pointer must not be used after
    // the reload in the next case.
    switch (CambiarEstadoConciliacion(*db_, *linea, nuevo)) {
        case CambioEstado::Cambiado:
            modeloLineas_->Actualizar(fila);
            break;
        case CambioEstado::EnOtroPuesto:
            MsgExclamacion(kMsgLineaCambiadaConciliacion);
            CargarMovimientosConciliacion();
            // The new list can be shorter: with row 9 chosen and 9 lines left, the selection goes
            // to row 8, the last. An empty list gives row -1, an invalid index that selects
            // nothing.
            grdGrilla->setCurrentIndex(
                modeloLineas_->index(std::min(fila, modeloLineas_->rowCount() - 1), 0));
            // The reload has already renewed sums and totals, so the recalculation below is
            // skipped.
            return;
        case CambioEstado::Cancelado:
            return;
    }
    CalcularAjustesConciliacion();
    CalcularTotalConciliado();
}

// Opens the list in its panel, then places the panel just under its button and above the other
// controls.
void frmActuConciliacion::AbrirLista(ListaAjuste lista) {
    if (!conciliacion_) return;
    CursorEspera espera;
    PanelAjustes* panel = Panel(lista);
    QPushButton* boton = cmdBotones[3 + static_cast<int>(lista)];
    panel->Abrir(lista);
    const QPoint abajo = boton->mapTo(this, QPoint(0, boton->height() + Pixeles(30)));
    // A dated list's panel lines up with the button's right edge, the other with its left edge
    // plus a small indent. With a button at 700, 100 wide, and a panel of 500, the dated panel
    // starts at 300.
    int x = DefinicionAjuste(lista).fechada ? abajo.x() + boton->width() - panel->width()
                                            : abajo.x() + Pixeles(30);
    // Keeps the panel inside the window: at a width of 800 a panel of 500 starts at 300 at most.
    // One wider than the window starts at 0, so its left side stays in view.
    x = std::max(0, std::min(x, width() - panel->width()));
    panel->move(x, abajo.y());
    panel->raise();
}

bool frmActuConciliacion::GrabarConciliacion() {
    // Opening the menu does not count as leaving a balance field, so text just typed may not be in
    // diferencia_ yet. This takes it in before the test.
    SalirSaldo();
    if (!diferencia_.EsCero()) {
        MsgExclamacion(kMsgDiferenciaNoCero);
        return false;
    }
    if (!MsgPreguntaSi(kMsgConfirmaConciliacion, true)) return false;
    // Set before close(), because reject() would otherwise ask whether to abandon what was just
    // confirmed. The line states are already in the books, so confirming only closes the window.
    confirmado_ = true;
    close();
    return true;
}

bool frmActuConciliacion::ImprimirConciliacion() {
    if (!db_ || !conciliacion_) return false;
    // The leading :: picks the free function. Without it the name would mean this method, whose
    // parameters do not match.
    return ::ImprimirConciliacion(*db_, *conciliacion_, Cuenta(), lblCuenta->text(), FechaDe(0),
                                  FechaDe(1), this);
}

void frmActuConciliacion::Salir() {
    if (!MsgPreguntaSi(kMsgAbandonaConciliacion, true)) return;
    // Tells reject() that the question has been answered. Escape and the title bar's button arrive
    // there with this flag unset and are asked then.
    saliendo_ = true;
    close();
}

void frmActuConciliacion::EstadosDeConciliacion() {
    QStringList lineas;
    for (const QString& l : kAyudaEstadosConciliacion) lineas << l;
    MsgInformacion(lineas.join(QLatin1Char('\n')));
}

// ---- Opening and closing

int frmActuConciliacion::exec() {
    // Without its database the window returns at once as rejected, and no modal loop starts.
    if (!Cargado()) return QDialog::Rejected;
    return QDialog::exec();
}

void frmActuConciliacion::setVisible(bool visible) {
    // A window without its database never shows.
    if (visible && !Cargado()) return;
    QDialog::setVisible(visible);
}

// The common end of confirming, leaving, Escape and the title bar's button. It asks only when no
// earlier question was answered, and a No keeps the window open.
void frmActuConciliacion::reject() {
    if (cerrado_) return;
    if (Cargado() && !confirmado_ && !saliendo_ && !MsgPreguntaSi(kMsgAbandonaConciliacion, true))
        return;
    // Set before the dialog hides, since hiding moves the focus and a leaving check would then run
    // on a closing window. It also makes a second call return at once.
    cerrado_ = true;
    // The parameters are kept whether the reconciliation was confirmed or abandoned.
    if (conciliacion_) GuardarCamposConciliacion(*conciliacion_, CamposActuales());
    QDialog::reject();
    // Released only after the fields have been stored. From here Cargado() is false, so this
    // object cannot be shown again.
    conciliacion_.reset();
}

// ---- Fields

void frmActuConciliacion::SalirCuenta() {
    // While the account search is open the field has lost the focus but not been left, and its
    // text may still change.
    if (BusquedaAbierta()) return;
    const QString cuenta = Cuenta();
    if (cuenta.isEmpty()) {
        // Nothing to look for: the list and the name are emptied.
        lblCuenta->clear();
        modeloLineas_->Vaciar();
        // The load still runs with an empty account, so that the total and the difference are
        // renewed as well.
        CargarMovimientosConciliacion();
        return;
    }
    // The account is checked before the grid is emptied, so an unknown number or a cancelled read
    // leaves the lines on view. The inner block ends the wait cursor before a message can appear.
    std::optional<QString> nombre;
    {
        CursorEspera espera;
        if (!db_ || !ConReintento([&] {
                nombre.reset();
                Consulta q = db_->Preparar(
                    QStringLiteral("SELECT Nombre FROM PlanCuentas WHERE Numero = ?"), {cuenta});
                if (q.Siguiente()) nombre = q.Texto(0);
            }))
            return;
    }
    if (!nombre) {
        // Focus changes caused by the message must not start another leaving check while this one
        // is still open, so the flag covers just the time it is shown.
        enCheck_ = true;
        MsgExclamacion(kCuentaInexistente);
        enCheck_ = false;
        txtFields[0]->clear();
        txtFields[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    lblCuenta->setText(*nombre);
    MostrarEstadoTexto(kEspere);
    modeloLineas_->Vaciar();
    CargarMovimientosConciliacion();
}

// Rewrites a valid date in the standard format. An invalid one is reported, replaced with today's
// date and given the focus again, so the field does not keep a date that cannot be read.
void frmActuConciliacion::SalirFecha(int i) {
    QLineEdit* f = med[static_cast<size_t>(i)];
    const QDate d = LeerFecha(f->displayText());
    if (d.isValid()) {
        f->setText(FormatoFecha(d));
        return;
    }
    enCheck_ = true;
    MsgExclamacion(kFechaIncorrecta);
    enCheck_ = false;
    f->setText(FormatoFecha(QDate::currentDate()));
    f->setFocus(Qt::OtherFocusReason);
}

// Tidies both balances, whichever was left, and then renews the difference. Text is rewritten
// first so that the figure and the fields agree.
void frmActuConciliacion::SalirSaldo() {
    for (int i = 1; i <= 2; ++i)
        txtFields[static_cast<size_t>(i)]->setText(
            TextoImporte(txtFields[static_cast<size_t>(i)]->text()));
    CalcularTotalConciliado();
}

// Returns true when the key has been dealt with and must not reach the field. Combinations with
// Ctrl or Alt pass through, which keeps shortcuts and the captions' mnemonics working.
bool frmActuConciliacion::TeclaSaldo(QLineEdit* campo, QKeyEvent* k) {
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (k->key() == Qt::Key_Insert) {
        AbrirPlanDeCuentas(this);
        return true;
    }
    // Digits and the comma are the field's decimal filter.
    if (k->text() != QStringLiteral("-")) return false;
    TeclaMenos(campo);
    return true;
}

// Sees the events of the child widgets before they do: it shows the hint of the control entered,
// runs the check of the field left and handles the keys of the balances and the grid. Only true
// stops an event, and the rest goes on to QDialog.
bool frmActuConciliacion::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // Menus are children too but are windows of their own, so their events are passed on
    // untouched.
    if (!w || w->window() != this) return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::FocusIn: {
            if (w == txtFields[0])
                MostrarEstadoTexto(kPistaCuenta);
            else if (w == med[0] || w == med[1])
                MostrarEstadoTexto(kPistaFechas);
            else if (w == txtFields[1])
                MostrarEstadoTexto(kPistaSaldoI);
            else if (w == txtFields[2])
                MostrarEstadoTexto(kPistaSaldoF);
            else if (w == grdGrilla)
                MostrarEstadoTexto(kPistaGrilla);
            else if (qobject_cast<QPushButton*>(w) &&
                     w->objectName().startsWith(QStringLiteral("cmdBotones_")))
                MostrarEstadoTexto(kPistaBotones);
            break;
        }
        case QEvent::FocusOut:
            // No check runs while one is showing its message, once the window is closing, or when
            // another window or a popup takes the focus.
            if (enCheck_ || cerrado_ || !SalidaPropia(evento)) break;
            if (w == txtFields[0])
                SalirCuenta();
            else if (w == med[0])
                SalirFecha(0);
            else if (w == med[1])
                SalirFecha(1);
            else if ((w == txtFields[1] || w == txtFields[2]) && !BusquedaAbierta())
                SalirSaldo();
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (w == txtFields[1] || w == txtFields[2]) {
                if (TeclaSaldo(static_cast<QLineEdit*>(w), k)) return true;
            } else if (w == grdGrilla && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                switch (k->key()) {
                    case Qt::Key_Space:
                    case Qt::Key_Return:
                    case Qt::Key_Enter:
                        CambiarEstado();
                        return true;
                    // In a table Home and End normally move within the row. Here they go to the
                    // first or last line and keep the column, using column 0 when nothing is
                    // current. The key is consumed even when the list is empty.
                    case Qt::Key_Home:
                    case Qt::Key_End:
                        if (modeloLineas_->rowCount() > 0)
                            grdGrilla->setCurrentIndex(modeloLineas_->index(
                                k->key() == Qt::Key_Home ? 0 : modeloLineas_->rowCount() - 1,
                                grdGrilla->currentIndex().column() < 0
                                    ? 0
                                    : grdGrilla->currentIndex().column()));
                        return true;
                    default:
                        break;
                }
            }
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(objeto, evento);
}
