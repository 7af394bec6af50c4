/*
 * Builds the print window by hand, fills its two lists and carries a print from the chosen file to
 * the text viewer or the printer port. The controls must exist and be connected before Form_Load,
 * because selecting a printer there already fires LeerImpresora, which fills the fields. A print
 * reads those fields and not the ini file, so edits count even when they were not saved.
 * cmdImprimir_Click checks the input; Imprimir then lays out the pages through PaginarArchivo and
 * opens or sends the resulting page file. The event filter lets the function keys reach the same
 * methods from the controls.
 */
#include "frmSpoolex.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "archivo_matricial.h"
#include "impresoras_spoolex.h"
#include "salida_puerto.h"
#include "servicios_spoolex.h"

namespace {

const QString kTextoEstado =
    QStringLiteral("Elija el archivo (F5) y la impresora (F9) y presione F10 para imprimir");
const QString kTextoNotaRed =
    QStringLiteral("Para que Spoolex funcione correctamente debe ser ejecutado desde una unidad ") +
    QStringLiteral("\"mapeada\"") +
    QStringLiteral(
        " en la red, por ejemplo (F:)   Esa unidad debe ser el servidor de  Koval, "
        "Tallyra, etc. Si experimenta problemas de puerto de impresion verifique si "
        "la unidad de red existe y SI es la correcta.");

// Captions mark their Alt key with '&'; accessible names need the plain text, so "Imprimir en el
// &LPT" becomes "Imprimir en el LPT".
QString SinMnemonico(QString texto) {
    return texto.remove(QLatin1Char('&'));
}

// The selected entry's text, or empty when none is selected.
QString TextoElegido(const QListWidget* lista) {
    // Looks at the selection and not at the current row, because a list view can have a current
    // row that is not selected.
    const auto elegidos = lista->selectedItems();
    return elegidos.isEmpty() ? QString() : elegidos.first()->text();
}

}  // namespace

// The hints leave a title bar with a close button but none to minimise or maximise. carpeta_ is
// cleaned before the body runs because Form_Load already builds paths from it.
frmSpoolex::frmSpoolex(const QString& carpeta, QWidget* padre)
    : QWidget(padre, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      carpeta_(QDir::cleanPath(carpeta)) {
    setObjectName(QStringLiteral("frmSpoolex"));
    // Closing does not delete the object; that stays with its parent or whoever created it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ConstruirControles();
    Form_Load();
}

frmSpoolex::~frmSpoolex() = default;

// The lambdas create controls as children of the window; those of the printer frame are moved into
// Frame1 further down. Qt's parent tree owns them, so the member pointers are never deleted by
// hand.
void frmSpoolex::ConstruirControles() {
    // Stores the new list in the member passed by address and returns its label, which the caller
    // still has to place in a layout.
    auto etiquetaLista = [this](const QString& texto, QListWidget** lista, const char* nombre) {
        auto* etiqueta = new QLabel(texto, this);
        *lista = new QListWidget(this);
        (*lista)->setObjectName(QString::fromLatin1(nombre));
        (*lista)->setSelectionMode(QAbstractItemView::SingleSelection);
        (*lista)->setAccessibleName(texto);
        etiqueta->setBuddy(*lista);
        etiqueta->setAccessibleName(texto);
        return etiqueta;
    };
    auto boton = [this](const QString& texto, const char* nombre) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAccessibleName(SinMnemonico(texto));
        b->setAutoDefault(false);
        return b;
    };
    auto casilla = [this](const QString& texto, const char* nombre) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setAccessibleName(SinMnemonico(texto));
        return c;
    };

    // Left: the print files and the run.
    QLabel* etiquetaArchivos =
        etiquetaLista(QStringLiteral("F5 - SELECCIONE EL ARCHIVO A IMPRIMIR"), &List1, "List1");
    QFont grande(QStringLiteral("Arial"));
    grande.setPointSizeF(14.25);
    grande.setBold(true);
    List1->setFont(grande);
    List1->setMinimumSize(420, 260);
    chkTotalesDeIVA =
        casilla(QStringLiteral("Imprimir Totales de IVA en Listados de IVA Compras / Ventas"),
                "chkTotalesDeIVA");
    chkPreview = casilla(QStringLiteral("Visualizar por Pantalla"), "chkPreview");
    cmdImprimir = boton(QStringLiteral("F10 - Imprimir"), "cmdImprimir");
    cmdSalir = boton(QStringLiteral("Salir"), "cmdSalir");
    auto* botonesImprimir = new QHBoxLayout;
    botonesImprimir->addWidget(cmdImprimir);
    botonesImprimir->addWidget(cmdSalir);
    botonesImprimir->addStretch();
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(etiquetaArchivos);
    izquierda->addWidget(List1, 1);
    izquierda->addWidget(chkTotalesDeIVA);
    izquierda->addWidget(chkPreview);
    izquierda->addLayout(botonesImprimir);

    // Right: the printer definitions.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    QLabel* etiquetaImpresoras =
        etiquetaLista(QStringLiteral("F9 - CONFIGURACION DE IMPRESORAS"), &List2, "List2");
    List2->setMinimumHeight(120);
    auto* campos = new QFormLayout;
    // Pairs the address of a member with its object name and caption, so that the loop can create
    // the field and store it there. The order of the rows is the order on screen.
    struct Campo {
        QLineEdit** campo;
        const char* nombre;
        const char* etiqueta;
    };
    const Campo lista[] = {
        {&txtRenglonesPagina, "txtRenglonesPagina", "Cantidad de renglones por &Pagina"},
        {&txtRenglonesEncabezado, "txtRenglonesEncabezado",
         "Cantidad de renglones del &Encabezado"},
        {&txtEntrePaginas, "txtEntrePaginas", "Renglones entre Paginas"},
        {&txtLPT, "txtLPT", "Imprimir en el &LPT"},
        {&txtComprimida, "txtComprimida", "Codigo de letra Comprimida"},
    };
    for (const Campo& c : lista) {
        const QString texto = QString::fromLatin1(c.etiqueta);
        auto* etiqueta = new QLabel(texto, Frame1);
        etiqueta->setAccessibleName(SinMnemonico(texto));
        auto* e = new QLineEdit(Frame1);
        e->setObjectName(QString::fromLatin1(c.nombre));
        e->setAccessibleName(SinMnemonico(texto));
        e->setMaximumWidth(90);
        // The buddy makes the caption's Alt key work: Alt+P moves the focus to txtRenglonesPagina.
        // addRow does not make this link when the label is passed as a widget.
        etiqueta->setBuddy(e);
        campos->addRow(etiqueta, e);
        *c.campo = e;
    }
    chkNumeroPagina = casilla(QStringLiteral("Imprimir &Numero de pagina"), "chkNumeroPagina");
    // No layout holds this box, so it needs its parent set here, and it must be hidden explicitly
    // or it would appear together with Frame1. GuardarImpresora still reads its state.
    chkNumeroPagina->setParent(Frame1);
    chkNumeroPagina->setVisible(false);
    cmdAgregarImpresora = boton(QStringLiteral("Agregar Impresora..."), "cmdAgregarImpresora");
    cmdGuardarImpresora = boton(QStringLiteral("Guardar Impresora"), "cmdGuardarImpresora");
    Command1 = boton(QStringLiteral("Quitar Impresora"), "Command1");
    auto* botonesImpresora = new QHBoxLayout;
    for (QPushButton* b : {cmdAgregarImpresora, cmdGuardarImpresora, Command1}) {
        b->setParent(Frame1);
        botonesImpresora->addWidget(b);
    }
    etiquetaImpresoras->setParent(Frame1);
    List2->setParent(Frame1);
    auto* marco = new QVBoxLayout(Frame1);
    marco->addWidget(etiquetaImpresoras);
    marco->addWidget(List2, 1);
    marco->addLayout(campos);
    marco->addLayout(botonesImpresora);

    auto* arriba = new QHBoxLayout;
    arriba->addLayout(izquierda, 1);
    arriba->addWidget(Frame1);

    // Bottom: the network note and the status line.
    Label2_5 = new QLabel(QStringLiteral("PARA UTILIZAR SPOOLEX EN RED"), this);
    Label2_5->setObjectName(QStringLiteral("Label2_5"));
    QFont negrita = Label2_5->font();
    negrita.setBold(true);
    Label2_5->setFont(negrita);
    Label3 = new QLabel(kTextoNotaRed, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label1 = new QLabel(kTextoEstado, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFrameShape(QFrame::StyledPanel);
    Label1->setFrameShadow(QFrame::Sunken);
    for (QLabel* l : {Label2_5, Label3, Label1}) l->setAccessibleName(l->text());
    // Replaces the name the loop has just given, because this label's text changes during a print.
    Label1->setAccessibleName(QStringLiteral("Estado"));

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(arriba, 1);
    principal->addWidget(Label2_5);
    principal->addWidget(Label3);
    principal->addWidget(Label1);
    // Holds the window at the size its layout asks for, so the user cannot resize it.
    principal->setSizeConstraint(QLayout::SetFixedSize);

    // Each call puts its second control right after its first, so the calls must follow the
    // visiting order. A new control has to be linked in between two neighbours of this chain.
    setTabOrder(List1, chkTotalesDeIVA);
    setTabOrder(chkTotalesDeIVA, chkPreview);
    setTabOrder(chkPreview, cmdImprimir);
    setTabOrder(cmdImprimir, cmdSalir);
    setTabOrder(cmdSalir, List2);
    setTabOrder(List2, txtRenglonesPagina);
    setTabOrder(txtRenglonesPagina, txtRenglonesEncabezado);
    setTabOrder(txtRenglonesEncabezado, txtEntrePaginas);
    setTabOrder(txtEntrePaginas, txtLPT);
    setTabOrder(txtLPT, txtComprimida);
    setTabOrder(txtComprimida, cmdAgregarImpresora);
    setTabOrder(cmdAgregarImpresora, cmdGuardarImpresora);
    setTabOrder(cmdGuardarImpresora, Command1);

    // The window sees every key before its controls.
    installEventFilter(this);
    // findChildren goes down through Frame1 too but finds only what exists now, so this must come
    // after the controls are built. A control added later would receive its keys before the window
    // does.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // Selections made from code load the fields as well: Form_Load and AgregarImpresora count on
    // it, while QuitarImpresora blocks it.
    connect(List2, &QListWidget::itemSelectionChanged, this, &frmSpoolex::LeerImpresora);
    connect(cmdAgregarImpresora, &QPushButton::clicked, this, &frmSpoolex::AgregarImpresora);
    connect(cmdGuardarImpresora, &QPushButton::clicked, this, &frmSpoolex::GuardarImpresora);
    connect(Command1, &QPushButton::clicked, this, &frmSpoolex::QuitarImpresora);
    connect(cmdImprimir, &QPushButton::clicked, this, &frmSpoolex::cmdImprimir_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
}

// The order matters: ini_ needs its path before CargarImpresoras reads the sections, and List2
// must be filled before a row can be selected.
void frmSpoolex::Form_Load() {
    setWindowTitle(QStringLiteral("Spoolex v%1.%2.%3")
                       .arg(SPOOLEX_VERSION_MAYOR)
                       .arg(SPOOLEX_VERSION_MENOR)
                       .arg(SPOOLEX_VERSION_REVISION));
    CargarArchivos();
    const QString rutaIni = ArchivoEnCarpeta(carpeta_, kArchivoIniSpoolex);
    ini_.setPath(rutaIni);
    const QString titulo = QStringLiteral("Configuracion de Impresoras (") +
                           QDir::toNativeSeparators(rutaIni) + QLatin1Char(')');
    Frame1->setTitle(titulo);
    Frame1->setAccessibleName(titulo);
    CargarImpresoras();
    // Fires LeerImpresora for the first printer. With no printers the fields stay blank, and a
    // print stops at the first number it misses.
    if (List2->count() > 0) List2->setCurrentRow(0);
}

void frmSpoolex::CargarArchivos() {
    const QStringList nombres =
        QDir(carpeta_).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    if (nombres.isEmpty()) return;
    List1->clear();
    for (const QString& nombre : nombres) {
        if (!EsArchivoImprimible(nombre)) continue;
        // The text is only for display; UserRole keeps the name as it is on disk, which is the one
        // Imprimir opens. A file " mayor.txt" is shown as "MAYOR.TXT" but opened under its own
        // name.
        auto* item = new QListWidgetItem(nombre.trimmed().toUpper(), List1);
        item->setData(Qt::UserRole, nombre);
    }
}

// Rebuilds the list from the ini file alone, so a printer that was added but not saved disappears.
// No row is selected afterwards.
void frmSpoolex::CargarImpresoras() {
    List2->clear();
    List2->addItems(NombresImpresoras(ini_));
}

QString frmSpoolex::ImpresoraElegida() const {
    return TextoElegido(List2);
}

// Replaces what the fields hold, including edits not yet saved. With nothing selected they keep
// their contents.
void frmSpoolex::LeerImpresora() {
    const QString nombre = ImpresoraElegida();
    if (nombre.isEmpty()) return;
    const DefinicionImpresoraSpoolex d = LeerDefinicion(ini_, nombre);
    txtRenglonesPagina->setText(d.renglonesPagina);
    txtRenglonesEncabezado->setText(d.renglonesEncabezado);
    txtEntrePaginas->setText(d.entrePaginas);
    txtLPT->setText(d.lpt);
    txtComprimida->setText(d.comprimida);
    chkNumeroPagina->setChecked(d.numeroPagina);
    chkNumeroPagina->setChecked(true);
}

// Adds the name to the list only; the ini file is not written until GuardarImpresora runs. The
// name is put in capitals, as LeerDefinicion does when it looks up the section.
void frmSpoolex::AgregarImpresora() {
    const auto respuesta = PedirTexto(QStringLiteral("Ingrese el nombre de la nueva impresora"),
                                      QStringLiteral("Agregar Impresora"));
    if (!respuesta) return;
    const QString nombre = respuesta->trimmed().toUpper();
    if (nombre.isEmpty()) return;
    if (!NombreImpresoraValido(nombre)) {
        AvisoInformacion(kTextoNombreImpresoraInvalido);
        return;
    }
    // MatchFixedString compares whole texts without regard to case, so entering "laser" when
    // "Laser" is listed selects that entry and adds no second one.
    const auto iguales = List2->findItems(nombre, Qt::MatchFixedString);
    if (!iguales.isEmpty()) {
        List2->setCurrentItem(iguales.first());
        return;
    }
    List2->addItem(nombre);
    List2->setCurrentRow(List2->count() - 1);
}

// Does not check the numbers, which is left to the print. The fields are not reloaded either:
// after saving "66,5" the field still shows it until the printer is selected again, though 66 was
// stored.
void frmSpoolex::GuardarImpresora() {
    const QString nombre = ImpresoraElegida();
    if (nombre.trimmed().isEmpty()) return;
    DefinicionImpresoraSpoolex d;
    d.renglonesPagina = txtRenglonesPagina->text();
    d.renglonesEncabezado = txtRenglonesEncabezado->text();
    d.entrePaginas = txtEntrePaginas->text();
    d.lpt = txtLPT->text();
    d.comprimida = txtComprimida->text();
    d.numeroPagina = chkNumeroPagina->isChecked();
    if (!GrabarDefinicion(ini_, nombre, d)) {
        AvisoExclamacion(QStringLiteral("No se pudieron guardar los datos de la impresora %1 en %2")
                             .arg(nombre, QDir::toNativeSeparators(ini_.Path())));
        return;
    }
    AvisoInformacion(QStringLiteral("Datos de la impresora ") + nombre +
                     QStringLiteral(" guardados"));
}

void frmSpoolex::QuitarImpresora() {
    const QString nombre = ImpresoraElegida();
    if (nombre.isEmpty()) return;
    if (!PreguntaSi(QStringLiteral("¿ Seguro quiere quitar la configuracion de la impresora ") +
                        nombre + QStringLiteral(" ?"),
                    false))
        return;
    // DeleteSection acts on the section set last, so the name must be set immediately before it.
    ini_.setSection(nombre);
    ini_.DeleteSection();
    if (!ini_.Success())
        AvisoExclamacion(QStringLiteral("No se pudo quitar la impresora %1 de %2")
                             .arg(nombre, QDir::toNativeSeparators(ini_.Path())));
    const QSignalBlocker bloqueo(List2);  // the fields keep what they showed
    // Runs after a failed delete too, so the list shows what the ini file holds. Nothing is
    // selected then, and GuardarImpresora does nothing until a printer is chosen.
    CargarImpresoras();
}

// The checks go one at a time, and the first that fails shows its message and ends the print
// before a page file is written.
void frmSpoolex::cmdImprimir_Click() {
    const auto elegidos = List1->selectedItems();
    if (elegidos.isEmpty() || elegidos.first()->text().trimmed().isEmpty()) {
        AvisoInformacion(kTextoFaltaArchivo);
        List1->setFocus();
        return;
    }
    // Tests only that each text is a number: "66,5" passes and is later read as 66, while a blank
    // is refused instead of counting as 0.
    const struct {
        QLineEdit* campo;
        const QString& texto;
    } numeros[] = {{txtRenglonesEncabezado, kTextoFaltaEncabezado},
                   {txtRenglonesPagina, kTextoFaltaPagina},
                   {txtLPT, kTextoFaltaPuerto}};
    for (const auto& n : numeros) {
        if (!EsNumero(n.campo->text())) {
            AvisoInformacion(n.texto);
            // The focus goes to the printer list and not to the field, because these messages ask
            // the user to choose a configuration.
            List2->setFocus();
            return;
        }
    }
    // A header must leave room on the page: with E >= P - 1 the layout never ends a page,
    // with no header there is no line to number.
    const int P = ValorNumerico(txtRenglonesPagina->text());
    const int E = ValorNumerico(txtRenglonesEncabezado->text());
    // With P = 66 the header may have 1 to 64 lines; with P = 3 only 1; a smaller P leaves no
    // valid header.
    if (E < 1 || E > P - 2) {
        AvisoInformacion(kTextoEncabezadoFueraDeRango);
        txtRenglonesEncabezado->setFocus();
        return;
    }
    const QString previo = Label1->text();
    Label1->setText(kTextoProcesando);
    // Draws the label at once. The print keeps the event loop busy, so an ordinary update would
    // wait until it had ended.
    Label1->repaint();
    const bool ok = Imprimir(elegidos.first()->data(Qt::UserRole).toString());
    // Restored on failure too. Imprimir has by then told the user what went wrong, so only success
    // needs a message here.
    Label1->setText(previo);
    if (ok) AvisoInformacion(kTextoImpresionFinalizada);
}

bool frmSpoolex::Imprimir(const QString& archivo) {
    // The port's character is checked before anything is laid out or sent.
    std::optional<char> comprimido;
    // Only the port uses this character, so a preview works even when the code in the field is
    // invalid.
    if (!chkPreview->isChecked()) {
        comprimido = CaracterComprimido(txtComprimida->text());
        if (!comprimido) {
            AvisoExclamacion(kTextoComprimidaInvalida);
            txtComprimida->setFocus();
            return false;
        }
    }
    Paginacion p;
    p.renglonesPagina = ValorNumerico(txtRenglonesPagina->text());
    p.renglonesEncabezado = ValorNumerico(txtRenglonesEncabezado->text());
    // This field is optional, unlike the three checked before the print: a blank gives 0, and "-2"
    // is raised to 0, both meaning no blank lines.
    p.entrePaginas = std::max(0, ValorNumerico(txtEntrePaginas->text()));
    p.totalesIva = chkTotalesDeIVA->isChecked();
    const ResultadoPasada r = PaginarArchivo(carpeta_, QDir(carpeta_).filePath(archivo),
                                             TipoArchivoMatricial(archivo), p);
    if (!r.ok) {
        AvisoExclamacion(r.error);
        return false;
    }
    const QString paginas = ArchivoEnCarpeta(carpeta_, kArchivoPaginas);
    // Both outcomes of the preview return, so the code after this branch runs only with the
    // preview off. That is the case in which comprimido was filled above, and reading *comprimido
    // depends on it.
    if (chkPreview->isChecked()) {
        if (AbrirConVisor(paginas)) return true;
        AvisoExclamacion(QStringLiteral("No se pudo abrir %1 con el visor de textos del escritorio")
                             .arg(QDir::toNativeSeparators(paginas)));
        return false;
    }
    const ResultadoEnvio envio =
        EnviarAImpresora(paginas, ValorNumerico(txtLPT->text()), *comprimido);
    if (!envio.ok) AvisoExclamacion(envio.error);
    return envio.ok;
}

// True tells eventFilter that the key was used. F10 goes through the whole print, message boxes
// included, before it returns.
bool frmSpoolex::Teclas(int tecla) {
    switch (tecla) {
        case Qt::Key_F5:
            List1->setFocus(Qt::ShortcutFocusReason);
            return true;
        case Qt::Key_F9:
            List2->setFocus(Qt::ShortcutFocusReason);
            return true;
        case Qt::Key_F10:
            cmdImprimir_Click();
            return true;
        default:
            return false;
    }
}

bool frmSpoolex::eventFilter(QObject* objeto, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, e);
    auto* tecla = static_cast<QKeyEvent*>(e);
    // Keys with a modifier pass on, so Shift+F10 does not print. Returning true also keeps the key
    // from travelling up to the parent, which has this same filter and would start a second print.
    if (tecla->modifiers() == Qt::NoModifier && Teclas(tecla->key())) return true;
    // Up or Down in a list with nothing chosen chooses its first entry.
    auto* lista = qobject_cast<QListWidget*>(objeto);
    if (lista && (tecla->key() == Qt::Key_Down || tecla->key() == Qt::Key_Up) &&
        lista->selectedItems().isEmpty() && lista->count() > 0) {
        lista->setCurrentRow(0);
        // Row 0 may already be current without being selected, and then setCurrentRow need not
        // select it; this makes sure. Left to the list, Down could move from that row straight to
        // the second entry.
        lista->item(0)->setSelected(true);
        return true;
    }
    return QWidget::eventFilter(objeto, e);
}

void frmSpoolex::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Centres only the first time, so a window shown again stays where the user left it.
    if (centrada_) return;
    centrada_ = true;
    if (QScreen* pantalla = screen()) {
        QRect marco = frameGeometry();
        marco.moveCenter(pantalla->availableGeometry().center());
        move(marco.topLeft());
    }
}

// The Salir button arrives here as well, through QWidget::close, so both ways of closing share
// this exit.
void frmSpoolex::closeEvent(QCloseEvent* e) {
    e->accept();
    TerminarSpoolex(0);
}
