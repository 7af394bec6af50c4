/*
 * Edits the brackets of one scale in a grid whose cells go to the database one at a time, with no
 * overall save. The constructor takes the regime and type from two globals, and Cargar then fills
 * the model with texts and rowids. Enter and the grid's own callback both store through
 * GuardarCelda, which changes the model after the write is confirmed. Deleting a bracket reloads
 * the grid from the database.
 */
#include "frmActuEscalaAplicable.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "delegados_grilla.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "retenciones.h"
#include "rutinas.h"
#include "vista_grilla.h"

namespace {

// Turns a null gDbEjercicio into an ErrorOperacion instead of dereferencing it. The pointer is
// read anew at each use, so no reference to the database is kept in the window.
BaseDatos& Db() {
    if (!gDbEjercicio) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    return *gDbEjercicio;
}

// The enum value doubles as the grid column, and GuardarCelda casts the other way. The grid's
// columns must therefore keep the order of ColumnaEscala.
constexpr int kColumnaTasa = static_cast<int>(ColumnaEscala::MasEl);

// A null value shows as an empty cell, which keeps it apart from a stored zero, shown as a
// formatted amount.
QString TextoValor(const std::optional<Importe>& v) {
    return v ? FormatoImporte(*v) : QString();
}

// The brackets live in the window; each cell is written when it is left (GuardarCelda).
ModeloTabla<TramoGrilla>* CrearModelo() {
    using Modelo = ModeloTabla<TramoGrilla>;
    const QStringList titulos = {QStringLiteral("De más de $"), QStringLiteral("Hasta $"),
                                 QStringLiteral("$"), QStringLiteral("Más el %"),
                                 QStringLiteral("Sobre el excedente de $")};
    std::vector<Modelo::Columna> columnas;
    for (int c = 0; c < kColumnasEscala; ++c) {
        // Each pair of accessors captures its own copy of the index. The lambdas outlive the loop,
        // so a reference to the counter would dangle.
        const size_t i = static_cast<size_t>(c);
        columnas.push_back({titulos[c],
                            [i](const TramoGrilla& t) { return t.valores[i]; },
                            [i](TramoGrilla& t, const QString& v) { t.valores[i] = v; },
                            {}});
    }
    return new Modelo(std::move(columnas), {});
}

}  // namespace

// The order matters near the end: the key must be copied before Cargar uses it, and the rows must
// be loaded before the columns are sized to their contents.
frmActuEscalaAplicable::frmActuEscalaAplicable(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmActuEscalaAplicable"));
    setWindowTitle(kTituloEscala);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    tramos_ = CrearModelo();
    grdGrilla = new VistaGrilla(tramos_, true, this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(kTituloEscala);
    grdGrilla->verticalHeader()->setDefaultSectionSize(20);
    // Digits and one comma, never first; the rate takes six characters, the amounts thirteen.
    for (int c = 0; c < kColumnasEscala; ++c)
        grdGrilla->FijarDelegado(c, new DelegadoImporte({.largo = c == kColumnaTasa ? 6 : 13,
                                                         .decimales = -1,
                                                         .signo = false,
                                                         .formatear = false}));
    // The grid stores an edited cell through this callback; false tells it that the value was not
    // written.
    grdGrilla->guardarCelda = [this](int fila, int columna, const QString& texto) {
        return GuardarCelda(fila, columna, texto);
    };
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    // Without this, Enter inside the dialog could press the button and close the window.
    cmdCerrar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdCerrar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(grdGrilla, 1);
    principal->addLayout(botones);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    AplicarFormatoGrilla(grdGrilla);
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);

    // Seen before the grid's own handling and the typing.
    grdGrilla->installEventFilter(this);
    cmdCerrar->installEventFilter(this);

    codigo_ = gParamIntercambio;
    // "2", with or without blanks around it, selects type 2; anything else, an empty text
    // included, counts as type 1.
    tipo_ = gParamIntercambio2.trimmed() == QStringLiteral("2") ? 2 : 1;
    gParamIntercambio.clear();
    gParamIntercambio2.clear();
    Cargar();

    grdGrilla->resizeColumnsToContents();
    int ancho = grdGrilla->verticalHeader()->sizeHint().width() + 2 * grdGrilla->frameWidth() + 24;
    for (int c = 0; c < kColumnasEscala; ++c) {
        grdGrilla->setColumnWidth(c, std::max(grdGrilla->columnWidth(c), 110));
        ancho += grdGrilla->columnWidth(c);
    }
    // At least the documented 7860 by 2010 twips.
    setFixedSize(std::max(ancho, 524), std::max(sizeHint().height(), 200));
}

// Prepares the scale in a write of its own and then reads it, in that order, so that the line
// added to an empty scale is among the rows read. If the write is not confirmed, the || skips the
// read, and after either failure the grid keeps the rows it had.
void frmActuEscalaAplicable::Cargar() {
    std::vector<TramoEscala> tramos;
    if (EscribirConReintento(Db(),
                              [&] {
                                  PrepararEscala(Db(), codigo_, tipo_);
                                  return true;
                              }) != ResultadoEscritura::Confirmada ||
        !ConReintento([&] { tramos = LeerEscala(Db(), codigo_, tipo_); }))
        return;
    std::vector<TramoGrilla> filas;
    for (const TramoEscala& t : tramos) {
        TramoGrilla f;
        f.rowid = t.rowid;
        for (int c = 0; c < kColumnasEscala; ++c)
            f.valores[static_cast<size_t>(c)] = TextoValor(t.valores[c]);
        filas.push_back(f);
    }
    // An open editor belongs to a row that is about to be replaced, so it is dropped first.
    grdGrilla->CancelarEdicion();
    tramos_->FijarFilas(std::move(filas));
}

void frmActuEscalaAplicable::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Later shows leave the current cell alone; the first one puts it at the top left.
    if (activada_) return;
    activada_ = true;
    grdGrilla->setFocus(Qt::OtherFocusReason);
    if (grdGrilla->CantidadFilas() > 0) grdGrilla->IrA(0, 0);
}

// A row outside the grid returns true, because there is nothing to store and that is no failure.
bool frmActuEscalaAplicable::GuardarCelda(int fila, int columna, const QString& texto) {
    if (fila < 0 || fila >= grdGrilla->CantidadFilas()) return true;
    // A value that is not a number is stored as 0; amounts and the rate keep two decimals.
    const Importe valor = ImporteTecleado(texto);
    // The changes are made on a copy, so a cancelled write leaves the model's row as it was.
    TramoGrilla t = tramos_->Fila(fila);
    long long rowid = t.rowid;
    if (EscribirConReintento(Db(), [&] {
            rowid = GrabarValorEscala(Db(), t.rowid, static_cast<ColumnaEscala>(columna), valor,
                                      codigo_, tipo_);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return false;
    // The rowid returned by the write is kept because later writes and the deletion find the
    // bracket by it. The cell then shows the stored amount in its standard format, not the text as
    // typed.
    t.rowid = rowid;
    t.valores[static_cast<size_t>(columna)] = FormatoImporte(valor);
    tramos_->CambiarFila(fila, t);
    return true;
}

// Stores the current cell and then moves on. With two rows of five columns, Enter at row 0, column
// 4 goes to row 1, column 0; at row 1, column 4 it adds row 2 and goes to its first cell.
void frmActuEscalaAplicable::EnterCelda() {
    const int fila = grdGrilla->FilaActual();
    const int columna = grdGrilla->ColumnaActual();
    if (fila < 0 || columna < 0) return;
    // The cell as it stands, typed into or not, is written.
    const QString texto = grdGrilla->Texto(fila, columna);
    // The text has been read above, before the editor is dropped. With no edit pending, the move
    // below has nothing to store a second time.
    grdGrilla->CancelarEdicion();
    if (!GuardarCelda(fila, columna, texto)) return;
    if (columna + 1 < kColumnasEscala) {
        grdGrilla->IrA(fila, columna + 1);
        return;
    }
    if (fila + 1 < grdGrilla->CantidadFilas()) {
        grdGrilla->IrA(fila + 1, 0);
        return;
    }
    // The new bracket is added to the database first, so its row in the grid starts with a real
    // rowid and five empty texts.
    long long rowid = 0;
    if (EscribirConReintento(Db(), [&] {
            rowid = AgregarTramoEscala(Db(), codigo_, tipo_);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return;
    TramoGrilla t;
    t.rowid = rowid;
    tramos_->AgregarFila(t);
    grdGrilla->IrA(grdGrilla->CantidadFilas() - 1, 0);
}

void frmActuEscalaAplicable::BorrarTramo() {
    const int fila = grdGrilla->FilaActual();
    if (fila < 0 || !MsgPreguntaSi(kMsgBorrarTramo, true)) return;
    // Reached after a yes, so a no leaves both the edit and the bracket alone.
    grdGrilla->CancelarEdicion();
    const long long rowid = tramos_->Fila(fila).rowid;
    if (EscribirConReintento(Db(), [&] {
            // The deletion and the replacement line belong to the same write, so the scale is not
            // left empty between them.
            BorrarTramoEscala(Db(), rowid);
            // A scale always offers a line to type into.
            if (LeerEscala(Db(), codigo_, tipo_).empty()) AgregarTramoEscala(Db(), codigo_, tipo_);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return;
    Cargar();
    // The cursor stays at the same position or moves up to the new last row: deleting row 2 of
    // three leaves two rows, and min(2, 1) gives row 1.
    if (grdGrilla->CantidadFilas() > 0)
        grdGrilla->IrA(std::min(fila, grdGrilla->CantidadFilas() - 1), 0);
}

bool frmActuEscalaAplicable::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // The keypad's Enter carries KeypadModifier, so that flag is masked out. Combinations with
        // Shift, Ctrl or Alt go on to the normal handling.
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            switch (k->key()) {
                case Qt::Key_Escape:
                    // Closing through close() runs closeEvent, which stores a cell still being
                    // edited.
                    close();
                    return true;
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    // Enter and F5 act on the grid alone; on the button they fall through to the
                    // dialog.
                    if (objeto != grdGrilla) break;
                    EnterCelda();
                    return true;
                case Qt::Key_F5:
                    if (objeto != grdGrilla) break;
                    BorrarTramo();
                    return true;
                default:
                    break;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmActuEscalaAplicable::closeEvent(QCloseEvent* evento) {
    // A cell typed into and not stored yet is stored as Enter would.
    grdGrilla->ConfirmarEdicion();
    QDialog::closeEvent(evento);
}
