/*
 * Edits the gross-income coefficients of each jurisdiction for the first and last year of the open
 * period, in a grid over the working table CoefTmp. The constructor creates and loads that table;
 * from then on each change is written to it first and to the grid's rows after, and the totals are
 * added up again. IB_COEF is touched only on confirming, which reads CoefTmp back, checks both
 * yearly totals and replaces the rows in one transaction. Leaving by Escape or "Salir" therefore
 * discards what was edited. Keys reach Tecla through the event filter before the grid sees them.
 */
#include "frmActuCoefIngBrutos.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cursorespera.h"
#include "delegados_grilla.h"
#include "estado.h"
#include "globales.h"
#include "mensajes.h"
#include "pistas.h"
#include "reintento.h"
#include "rutinas.h"
#include "vista_grilla.h"

namespace {

const QString kPistaGrilla =
    QStringLiteral("Mover el cursor con las teclas de desplazamiento");  // 3232
const QString kPistaMarca = QStringLiteral("Indique si es el primer año de la jurisdicción");
const QString kPistaCoeficiente = QStringLiteral("Ingresar el coeficiente de la jurisdicción");
const QString kAyudaMarca = QStringLiteral("Primer Año de Actividad Comercial - (Si/No)");
const QString kAyudaCoeficiente = QStringLiteral("Coeficiente de Ingresos Brutos");
constexpr int kLargoCelda = 7;

// Turns a missing database into an ErrorOperacion with a readable message, in place of a null
// dereference.
BaseDatos& Db() {
    if (!gDbEjercicio) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    return *gDbEjercicio;
}

bool EsMarca(int columna) {
    return columna == frmActuCoefIngBrutos::kPA1 || columna == frmActuCoefIngBrutos::kPA2;
}

bool EsCoeficiente(int columna) {
    return columna == frmActuCoefIngBrutos::kAno1 || columna == frmActuCoefIngBrutos::kAno2;
}

// Gives a reference into the row, so assigning to it changes f, and it must not outlive f. Every
// column not listed falls to ano2, so callers have to pass a valid column.
QString& Campo(FilaCoefTmp& f, int columna) {
    switch (columna) {
        case frmActuCoefIngBrutos::kCodigo:
            return f.codigo;
        case frmActuCoefIngBrutos::kNombre:
            return f.nombre;
        case frmActuCoefIngBrutos::kPA1:
            return f.pa1;
        case frmActuCoefIngBrutos::kAno1:
            return f.ano1;
        case frmActuCoefIngBrutos::kPA2:
            return f.pa2;
        default:
            return f.ano2;
    }
}

QString Anio(int anio) {
    return QStringLiteral("Año %1").arg(anio);
}

// The rows of CoefTmp live in the window; each change is stored by the window itself.
ModeloTabla<FilaCoefTmp>* CrearModelo(const AniosEjercicioIB& anios) {
    using Modelo = ModeloTabla<FilaCoefTmp>;
    const QStringList titulos{QStringLiteral("Cód."),  QStringLiteral("Nombre"),
                              QStringLiteral("P.Año"), Anio(anios.inicio),
                              QStringLiteral("P.Año"), Anio(anios.fin)};
    std::vector<Modelo::Columna> columnas;
    for (int c = 0; c < frmActuCoefIngBrutos::kColumnas; ++c) {
        // The cast is needed only because Campo takes a row it could modify. The lambda returns a
        // copy of the text and leaves the row untouched.
        Modelo::Columna col{
            titulos[c],
            [c](const FilaCoefTmp& f) { return Campo(const_cast<FilaCoefTmp&>(f), c); },
            {},
            {}};
        // Only the two coefficient columns get a writer; the marks change through AlternarMarca,
        // and code and name are not edited here.
        if (EsCoeficiente(c))
            col.escribir = [c](FilaCoefTmp& f, const QString& t) { Campo(f, c) = t; };
        columnas.push_back(std::move(col));
    }
    return new Modelo(std::move(columnas), {});
}

}  // namespace

frmActuCoefIngBrutos::frmActuCoefIngBrutos(QWidget* padre) : QDialog(padre) {
    CursorEspera cursor;
    setObjectName(QStringLiteral("frmActuCoefIngBrutos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(CaptionVentana(kTituloCoeficientesIB));

    AniosEjercicioIB anios;
    // Read before the grid is built, because the years form the column titles and, further down,
    // the accessible names of the totals.
    ConReintento([&] { anios = LeerAniosEjercicioIB(Db()); });
    filas_ = CrearModelo(anios);
    grdGrilla = new VistaGrilla(filas_, false, this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(QStringLiteral("Coeficientes de las jurisdicciones"));
    grdGrilla->verticalHeader()->setDefaultSectionSize(20);
    grdGrilla->horizontalHeader()->setSectionResizeMode(kNombre, QHeaderView::Stretch);
    for (int c : {kCodigo, kNombre}) grdGrilla->FijarDelegado(c, new DelegadoCelda());
    for (int c : {kPA1, kPA2}) {
        auto* marca = new DelegadoCelda();
        marca->alineacion = Qt::AlignCenter;
        marca->grisSiBloqueada = false;
        grdGrilla->FijarDelegado(c, marca);
    }
    // Digits and one comma (a first comma stands after a 0), seven characters.
    for (int c : {kAno1, kAno2})
        grdGrilla->FijarDelegado(c, new DelegadoImporte({.largo = kLargoCelda,
                                                         .decimales = -1,
                                                         .signo = false,
                                                         .comaInicial = true,
                                                         .formatear = false}));
    // An edit that ends inside the grid goes through the same storing step as Enter, and its
    // result tells the grid whether the value was kept.
    grdGrilla->guardarCelda = [this](int fila, int columna, const QString& texto) {
        return GuardarCoeficiente(fila, columna, texto);
    };
    // The current cell can also move while a button has the focus; the check keeps the button's
    // hint from being overwritten then.
    grdGrilla->celdaActual = [this](int, int columna, int, int) {
        if (grdGrilla->hasFocus()) PistaColumna(columna);
    };

    auto* titulo = new QLabel(QStringLiteral("Total de Coeficientes (debe ser 1.000)"), this);
    lblTotAno1 = new QLabel(QStringLiteral("0,000"), this);
    lblTotAno1->setObjectName(QStringLiteral("lblTotAno1"));
    lblTotAno2 = new QLabel(QStringLiteral("0,000"), this);
    lblTotAno2->setObjectName(QStringLiteral("lblTotAno2"));
    for (QLabel* l : {lblTotAno1, lblTotAno2}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("00,0000")));
    }
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(this);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        // Tecla leaves Enter alone outside the grid, so auto-default is what lets it press the
        // focused button.
        cmdBotones[i]->setAutoDefault(true);
    }
    ConfigurarBotones(this);
    Estado = CrearEstado(this);

    lblTotAno1->setAccessibleName(QStringLiteral("Total ") + Anio(anios.inicio));
    lblTotAno2->setAccessibleName(QStringLiteral("Total ") + Anio(anios.fin));

    auto* totales = new QHBoxLayout;
    totales->addStretch();
    totales->addWidget(titulo);
    totales->addWidget(lblTotAno1);
    totales->addWidget(lblTotAno2);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : cmdBotones) botones->addWidget(b);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(grdGrilla, 1);
    principal->addLayout(totales);
    principal->addLayout(botones);
    principal->addWidget(Estado);
    setTabOrder(grdGrilla, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    AplicarFormatoGrilla(grdGrilla);
    auto* pistas = new PistasEstado(Estado);
    pistas->AgregarBotones({{cmdBotones[0], QStringLiteral("Confirmar")},  // 3030
                            {cmdBotones[1], QStringLiteral("Salir")}});    // 3031

    connect(grdGrilla, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { AlternarMarca(i.row(), i.column()); });
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { GrabarCoeficientes(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    // Seen before the typing, which the grid's filter does.
    grdGrilla->installEventFilter(this);
    // On the buttons the filter adds only Escape, since Tecla ignores their other keys.
    for (QPushButton* b : cmdBotones) b->installEventFilter(this);

    // If the working table cannot be created the load is skipped and the window opens with an
    // empty grid.
    if (ConReintento([&] { CrearCoefTmp(Db()); })) CargarCoeficientes();
    // The name column is left out because it stretches over the remaining width.
    for (int c : {kCodigo, kPA1, kAno1, kPA2, kAno2})
        grdGrilla->setColumnWidth(c, grdGrilla->fontMetrics().horizontalAdvance(
                                         c == kAno1 || c == kAno2 ? QStringLiteral("Año 00000000")
                                                                  : QStringLiteral("P.Año00")));
    resize(QSize(640, 420).expandedTo(sizeHint()));
}

// Refills CoefTmp and reads it back in one retry block, so a rerun repeats both steps. The grid
// keeps its present rows if that fails.
void frmActuCoefIngBrutos::CargarCoeficientes() {
    std::vector<FilaCoefTmp> filas;
    if (!ConReintento([&] {
            CargarCoefTmp(Db());
            filas = LeerCoefTmp(Db());
        }))
        return;
    // An open editor belongs to a row about to be replaced, so it is dropped first.
    grdGrilla->CancelarEdicion();
    filas_->FijarFilas(std::move(filas));
    MostrarTotalesCoeficientes();
}

// Adds up the rows on screen; GrabarCoeficientes uses the stored ones.
void frmActuCoefIngBrutos::MostrarTotalesCoeficientes() {
    const TotalesCoeficientes t = SumarCoeficientes(Filas());
    lblTotAno1->setText(FormatoTotalCoeficientes(t.ano1));
    lblTotAno2->setText(FormatoTotalCoeficientes(t.ano2));
}

// The table goes first and the grid follows only on success, so the screen never shows a value
// that CoefTmp refused. The retry rule is set for five seconds.
bool frmActuCoefIngBrutos::CambiarFila(int fila, const FilaCoefTmp& f) {
    ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Fuente);
    const bool hecho = regla.Ejecutar([&] { GuardarFilaCoefTmp(Db(), f); });
    if (hecho) filas_->CambiarFila(fila, f);
    return hecho;
}

// A position outside the grid, or a column that is not a coefficient, has nothing to store and
// counts as success. Otherwise a copy of the row is changed and passed on; if storing fails the
// grid's row still has the old value.
bool frmActuCoefIngBrutos::GuardarCoeficiente(int fila, int columna, const QString& texto) {
    if (fila < 0 || fila >= grdGrilla->CantidadFilas() || !EsCoeficiente(columna)) return true;
    FilaCoefTmp f = filas_->Fila(fila);
    Campo(f, columna) = NormalizarCoeficiente(texto);
    const bool hecho = CambiarFila(fila, f);
    MostrarTotalesCoeficientes();
    return hecho;
}

// Enter walks the row. Code, name and marks move one column right; the first year's coefficient
// jumps over the second mark to the second year's; that one goes to the start of the next row or,
// on the last row, to the confirm button. The step of columna + 1 cannot run off the grid because
// the last column is a coefficient.
void frmActuCoefIngBrutos::EnterGrilla() {
    const int fila = grdGrilla->FilaActual();
    const int columna = grdGrilla->ColumnaActual();
    if (fila < 0 || columna < 0) return;
    if (EsCoeficiente(columna)) {
        // The cell as it stands, typed into or not, is written with four decimals.
        const QString texto = grdGrilla->Texto(fila, columna);
        // The text was taken beforehand because cancelling closes the editor. Storing is then done
        // once, explicitly, and a failure leaves the cursor in the cell.
        grdGrilla->CancelarEdicion();
        if (!GuardarCoeficiente(fila, columna, texto)) return;
        if (columna == kAno1)
            grdGrilla->IrA(fila, kAno2);
        else if (fila + 1 < grdGrilla->CantidadFilas())
            grdGrilla->IrA(fila + 1, kCodigo);
        else
            cmdBotones[0]->setFocus(Qt::TabFocusReason);
    } else {
        grdGrilla->IrA(fila, columna + 1);
    }
    MostrarTotalesCoeficientes();
}

// Flips the first-year mark, from a double click or the space bar. Other columns only have their
// pending edit confirmed and the totals refreshed.
void frmActuCoefIngBrutos::AlternarMarca(int fila, int columna) {
    if (fila < 0 || fila >= grdGrilla->CantidadFilas()) return;
    // Must come before the row is copied: a coefficient still being typed would otherwise be
    // missing from the copy, and the older value would be stored over it.
    if (!grdGrilla->ConfirmarEdicion()) return;
    if (EsMarca(columna)) {
        FilaCoefTmp f = filas_->Fila(fila);
        QString& marca = Campo(f, columna);
        if (marca == kMarcaSi) {
            marca = kMarcaNo;
        } else {
            marca = kMarcaSi;
            // Relies on each mark column standing just before its coefficient. Setting the mark
            // also sets the coefficient; clearing it leaves the coefficient as it is.
            Campo(f, columna + 1) = kCoeficientePrimerAnio;
        }
        // If this fails, the grid goes on showing the former mark and coefficient.
        CambiarFila(fila, f);
    }
    MostrarTotalesCoeficientes();
}

// Returns true only once the coefficients are written and the window is closing. Each earlier exit
// leaves the window open with the work in CoefTmp.
bool frmActuCoefIngBrutos::GrabarCoeficientes() {
    if (!grdGrilla->ConfirmarEdicion()) return false;
    CursorEspera cursor;
    std::vector<FilaCoefTmp> filas;
    // The rows are read back from the table, so the totals checked are those of exactly the rows
    // that will be written.
    if (!ConReintento([&] { filas = LeerCoefTmp(Db()); })) return false;
    const TotalesCoeficientes t = SumarCoeficientes(filas);
    lblTotAno1->setText(FormatoTotalCoeficientes(t.ano1));
    lblTotAno2->setText(FormatoTotalCoeficientes(t.ano2));
    // Both years must pass. Coefficients of 0,5000, 0,3000 and 0,2000 add up to the 1.000 that the
    // window's label asks for.
    if (!TotalCoeficientesValido(t.ano1) || !TotalCoeficientesValido(t.ano2)) {
        // Restored early so the message does not appear under the wait cursor.
        cursor.Restaurar();
        MsgExclamacion(kMsgTotalCoeficientes);
        grdGrilla->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Every row is replaced in one transaction: a failure leaves IB_COEF as it was.
    if (EscribirConReintento(Db(), [&] {
            GrabarCoeficientesIB(Db(), filas);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return false;
    cursor.Restaurar();
    close();
    return true;
}

void frmActuCoefIngBrutos::PistaColumna(int columna) {
    MostrarEstado(Estado, EsMarca(columna)         ? kPistaMarca
                          : EsCoeficiente(columna) ? kPistaCoeficiente
                                                   : kPistaGrilla);
}

// Qt sends this event each time the window is shown, so activada_ limits the initial placing to
// the first time and later ones keep the user's cell.
void frmActuCoefIngBrutos::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (activada_) return;
    activada_ = true;
    grdGrilla->setFocus(Qt::OtherFocusReason);
    if (grdGrilla->CantidadFilas() > 0) grdGrilla->IrA(0, kCodigo);
}

// True means the key goes no further. Escape closes the window from anywhere; the remaining keys
// count only when they come from the grid.
bool frmActuCoefIngBrutos::Tecla(QObject* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        close();
        return true;
    }
    if (origen != grdGrilla) return false;
    const int columna = grdGrilla->ColumnaActual();
    switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EnterGrilla();
            return true;
        case Qt::Key_F1:
            if (EsMarca(columna)) MsgInformacion(kAyudaMarca);
            if (EsCoeficiente(columna)) MsgInformacion(kAyudaCoeficiente);
            // Used up on every column, though only marks and coefficients have a help text.
            return true;
        case Qt::Key_Space:
            // Outside the mark columns the space is passed on to the grid's own handling.
            if (!EsMarca(columna)) return false;
            AlternarMarca(grdGrilla->FilaActual(), columna);
            return true;
        case Qt::Key_Backspace:
            // Only a coefficient is typed into.
            return !EsCoeficiente(columna);
        default:
            return false;
    }
}

// The hint on gaining focus is a general one, replaced by the column's own when the current cell
// changes. The focus event itself is not stopped.
bool frmActuCoefIngBrutos::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == grdGrilla && evento->type() == QEvent::FocusIn)
        MostrarEstado(Estado, kPistaGrilla);
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // The Enter of the numeric keypad carries the keypad modifier, so it is masked out;
        // combinations with Shift, Ctrl or Alt are left to the grid.
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(objeto, k->key()))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Gets the keys that no child widget used. With the window itself as origin, Tecla acts only on
// Escape.
void frmActuCoefIngBrutos::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(this, evento->key())) return;
    QDialog::keyPressEvent(evento);
}
