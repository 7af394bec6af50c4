/*
 * Shows a list of reconciliation adjustments in a panel and writes each edit to the database as
 * soon as the cell is left. The panel opens a list through the model, which reads its rows and
 * maps column numbers to fields, as some lists have no date or cheque. The delegate's editors
 * check the text before it goes to the model's setData, which checks it again, saves it and then
 * updates the row in memory. Cambiado passes from model to panel to tell the owner that figures
 * may have moved.
 */
#include "ajustes_conciliacion.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "campodecimal.h"
#include "formato.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// Holds the kind of column an editor belongs to; eventFilter also uses its presence to recognise
// the editors made by this delegate.
const char* const kPropiedadColumna = "columnaAjuste";

// The plain number of an amount ("1234,5").
QString TextoImporte(const std::optional<Importe>& i) {
    // An amount that is missing shows as an empty cell, unlike a stored zero.
    return i ? Formato(*i, QString()) : QString();
}

}  // namespace

// ---- Model

ModeloAjustes::ModeloAjustes(std::shared_ptr<BaseDatos> db, QObject* padre)
    : QAbstractTableModel(padre), db_(std::move(db)) {}

// The rows are cleared together with the change of list, because the new list may have other
// columns. If the read that follows fails, the table stays empty instead of showing the former
// list's rows.
void ModeloAjustes::FijarLista(ListaAjuste lista) {
    beginResetModel();
    lista_ = lista;
    filas_.clear();
    endResetModel();
    Leer();
}

bool ModeloAjustes::Leer() {
    // The rows go into a local vector first, so a failed read keeps the ones already shown. The
    // reset is sent either way, and views lose their current cell, which is why the panel sets it
    // again after reading.
    std::vector<FilaAjuste> filas;
    const bool leido = db_ && ConReintento([&] { filas = LeerAjustes(*db_, lista_); });
    beginResetModel();
    if (leido) filas_ = std::move(filas);
    endResetModel();
    return leido;
}

ColumnaAjuste ModeloAjustes::Columna(int columna) const {
    // Undated lists have just the last two fields, so the number is shifted: column 0 becomes 2
    // (Concepto) and column 1 becomes 3 (Importe).
    if (!DefinicionAjuste(lista_).fechada) columna += 2;
    switch (columna) {
        case 0:
            return ColumnaAjuste::Fecha;
        case 1:
            return ColumnaAjuste::Cheque;
        case 2:
            return ColumnaAjuste::Concepto;
        default:
            return ColumnaAjuste::Importe;
    }
}

int ModeloAjustes::ColumnaDe(ColumnaAjuste c) const {
    for (int i = 0; i < columnCount(); ++i)
        if (Columna(i) == c) return i;
    // Reached when the list lacks the field, such as Fecha in an undated list.
    return -1;
}

long long ModeloAjustes::RowId(int fila) const {
    return fila >= 0 && fila < rowCount() ? filas_[static_cast<size_t>(fila)].rowid : 0;
}

int ModeloAjustes::rowCount(const QModelIndex& padre) const {
    // A table has no child rows, so a valid parent gives zero.
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloAjustes::columnCount(const QModelIndex& padre) const {
    if (padre.isValid()) return 0;
    return DefinicionAjuste(lista_).fechada ? 4 : 2;
}

QVariant ModeloAjustes::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= rowCount()) return {};
    const FilaAjuste& f = filas_[static_cast<size_t>(i.row())];
    const ColumnaAjuste c = Columna(i.column());
    if (rol == Qt::TextAlignmentRole && c == ColumnaAjuste::Importe)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Display and edit share one text, which lets setModelData compare the editor with the cell to
    // see whether anything changed.
    if (rol != Qt::DisplayRole && rol != Qt::EditRole) return {};
    switch (c) {
        case ColumnaAjuste::Fecha:
            return FormatoFecha(f.fecha);
        case ColumnaAjuste::Cheque:
            return f.cheque;
        case ColumnaAjuste::Concepto:
            return f.concepto;
        case ColumnaAjuste::Importe:
            return TextoImporte(f.importe);
    }
    return {};
}

QVariant ModeloAjustes::headerData(int s, Qt::Orientation o, int rol) const {
    if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
    switch (Columna(s)) {
        case ColumnaAjuste::Fecha:
            return QStringLiteral("Fecha");
        case ColumnaAjuste::Cheque:
            return QStringLiteral("Nro. Cheque");
        case ColumnaAjuste::Concepto:
            return QStringLiteral("Concepto");
        case ColumnaAjuste::Importe:
            return QStringLiteral("Importe");
    }
    return {};
}

Qt::ItemFlags ModeloAjustes::flags(const QModelIndex& i) const {
    if (!i.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// An empty answer means the text is accepted. The editor and setData share this check, so both
// apply the same rule. A cheque of exactly kLargoChequeAjuste characters passes; descriptions and
// amounts are not refused here.
QString ModeloAjustes::Rechazo(ColumnaAjuste c, const QString& texto) {
    if (c == ColumnaAjuste::Fecha && !LeerFecha(texto).isValid())
        return kMsgFechaIncorrectaConciliacion;
    if (c == ColumnaAjuste::Cheque && texto.size() > kLargoChequeAjuste) return kMsgChequeLargo;
    return {};
}

bool ModeloAjustes::setData(const QModelIndex& i, const QVariant& valor, int rol) {
    if (!i.isValid() || rol != Qt::EditRole || i.row() >= rowCount() || !db_) return false;
    FilaAjuste& f = filas_[static_cast<size_t>(i.row())];
    const ColumnaAjuste c = Columna(i.column());
    const QString texto = valor.toString();
    const QString rechazo = Rechazo(c, texto);
    if (!rechazo.isEmpty()) {
        MsgExclamacion(rechazo);
        return false;
    }
    QVariant escrito;
    switch (c) {
        case ColumnaAjuste::Fecha:
            escrito = LeerFecha(texto);
            break;
        case ColumnaAjuste::Cheque:
        case ColumnaAjuste::Concepto:
            escrito = texto;
            break;
        case ColumnaAjuste::Importe:
            // The amount is stored in ten-thousandths, so "1234,5" becomes 12345000. Text that
            // cannot be read as an amount is stored as zero.
            escrito = LeerImporte(texto).value_or(Importe()).Diezmilesimos();
            break;
    }
    // The database comes first: if it refuses the change, the row in memory keeps its old value
    // and the table goes on showing what is stored.
    if (!ModificarAjuste(*db_, lista_, f.rowid, c, escrito)) return false;
    // The row is updated in place instead of reading the list again, so the order and the current
    // cell stay as they are while the user moves on.
    switch (c) {
        case ColumnaAjuste::Fecha:
            f.fecha = escrito.toDate();
            break;
        case ColumnaAjuste::Cheque:
            f.cheque = texto;
            break;
        case ColumnaAjuste::Concepto:
            f.concepto = texto;
            break;
        case ColumnaAjuste::Importe:
            f.importe = Importe::DesdeDiezmilesimos(escrito.toLongLong());
            break;
    }
    emit dataChanged(i, i);
    emit Cambiado();
    return true;
}

// ---- Amount keys

void TeclaMenos(QLineEdit* campo) {
    // The minus goes in front wherever the cursor is, so "12,5" becomes "-12,5". An empty field or
    // one that already has a minus is left alone, so pressing the key twice does not remove the
    // sign.
    const QString texto = campo->text();
    if (texto.isEmpty() || texto.contains(u'-')) return;
    campo->setText(u'-' + texto);
}

// ---- Delegate

QWidget* DelegadoAjustes::createEditor(QWidget* padre, const QStyleOptionViewItem&,
                                       const QModelIndex& i) const {
    const auto* m = qobject_cast<const ModeloAjustes*>(i.model());
    auto* e = new QLineEdit(padre);
    e->setFrame(false);
    // With a model of another class the editor behaves as a plain description field, without a
    // mask or checks.
    const ColumnaAjuste c = m ? m->Columna(i.column()) : ColumnaAjuste::Concepto;
    e->setProperty(kPropiedadColumna, static_cast<int>(c));
    // The mask fixes the slashes and shows blanks as spaces, so the checks below work on
    // displayText, which keeps them.
    if (c == ColumnaAjuste::Fecha) e->setInputMask(QStringLiteral("99/99/9999; "));
    if (c == ColumnaAjuste::Importe) {
        e->setAlignment(Qt::AlignRight);
        // Digits and one decimal comma; the minus is the delegate's.
        FiltroDecimal::Instalar(e, true);
    }
    e->setAccessibleName(m ? m->headerData(i.column(), Qt::Horizontal).toString() : QString());
    return e;
}

void DelegadoAjustes::setEditorData(QWidget* editor, const QModelIndex& i) const {
    if (auto* e = qobject_cast<QLineEdit*>(editor)) e->setText(i.data(Qt::EditRole).toString());
}

// Skipping an unchanged cell avoids a database write and a Cambiado signal each time the user
// merely passes through it.
void DelegadoAjustes::setModelData(QWidget* editor, QAbstractItemModel* modelo,
                                   const QModelIndex& i) const {
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e) return;
    // An unchanged cell writes nothing.
    const QString texto = e->displayText();
    if (texto == i.data(Qt::EditRole).toString()) return;
    modelo->setData(i, texto, Qt::EditRole);
}

// Checks the text before the editor can close. Keys that end the edit and a real loss of focus
// trigger the check; Escape does not, so an edit can be abandoned with a wrong value in it.
bool DelegadoAjustes::eventFilter(QObject* objeto, QEvent* evento) {
    auto* e = qobject_cast<QLineEdit*>(objeto);
    if (!e || !e->property(kPropiedadColumna).isValid())
        return QStyledItemDelegate::eventFilter(objeto, evento);
    const auto c = static_cast<ColumnaAjuste>(e->property(kPropiedadColumna).toInt());
    bool comprobar = false;
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                comprobar = true;
                break;
            // The view installs the delegate as a filter after createEditor has run, and Qt calls
            // the last filter first, so the minus is handled here before any filter set on the
            // editor earlier.
            case Qt::Key_Minus:
                if (c == ColumnaAjuste::Importe && k->text() == QStringLiteral("-")) {
                    TeclaMenos(e);
                    return true;
                }
                break;
            default:
                break;
        }
    } else if (evento->type() == QEvent::FocusOut) {
        // Switching to another window or opening a popup does not end the edit. This also covers
        // the message box shown below: it takes the focus by activating its own window, which must
        // not start a second check.
        const auto r = static_cast<QFocusEvent*>(evento)->reason();
        comprobar = r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    }
    if (comprobar) {
        // Returning true after the message keeps the base delegate from committing or closing, so
        // the editor stays open with the refused text selected.
        const QString rechazo = ModeloAjustes::Rechazo(c, e->displayText());
        if (!rechazo.isEmpty()) {
            MsgExclamacion(rechazo);
            e->setFocus(Qt::OtherFocusReason);
            e->selectAll();
            return true;
        }
        // A key that ends the edit writes the cell at once (not after the key's event).
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            // The commit must come before the close, since the view needs the open editor to read
            // the text from. Tab and Backtab then open the neighbouring cell, while Enter just
            // closes.
            emit commitData(e);
            emit closeEditor(e, tecla == Qt::Key_Tab       ? QAbstractItemDelegate::EditNextItem
                                : tecla == Qt::Key_Backtab ? QAbstractItemDelegate::EditPreviousItem
                                                           : QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(objeto, evento);
}

// ---- Panel

PanelAjustes::PanelAjustes(std::shared_ptr<BaseDatos> db, int numero, int primerBoton,
                           QWidget* padre)
    : QFrame(padre), db_(db) {
    // Object names come from the two numbers: numero 0 gives pic_2, lblTitulo_0 and DBGrid1_0, and
    // a primerBoton of 3 gives cmdBotones_3 to cmdBotones_5.
    setObjectName(QStringLiteral("pic_%1").arg(numero + 2));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    // The panel has already copied the pointer into db_, so the parameter can be moved; panel and
    // model share one connection.
    modelo = new ModeloAjustes(std::move(db), this);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo_%1").arg(numero));
    lblTitulo->setAlignment(Qt::AlignCenter);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1_%1").arg(numero));
    DBGrid1->setAccessibleName(QStringLiteral("Lista de ajustes"));
    DBGrid1->setModel(modelo);
    // A view does not take ownership of its delegate, so the grid is given as its parent to have
    // it deleted along with it.
    DBGrid1->setItemDelegate(new DelegadoAjustes(DBGrid1));
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(false);
    DBGrid1->setTabKeyNavigation(true);
    AplicarFormatoGrilla(DBGrid1);
    auto boton = [this](int indice, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QStringLiteral("cmdBotones_%1").arg(indice));
        b->setAutoDefault(false);
        return b;
    };
    cmdAgregar = boton(primerBoton, QStringLiteral("Agregar"));
    cmdEliminar = boton(primerBoton + 1, QStringLiteral("Eliminar"));
    cmdCancelar = boton(primerBoton + 2, QStringLiteral("Cancelar"));
    connect(cmdAgregar, &QPushButton::clicked, this, [this] { Agregar(); });
    connect(cmdEliminar, &QPushButton::clicked, this, [this] { Eliminar(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    connect(modelo, &ModeloAjustes::Cambiado, this, &PanelAjustes::Cambiado);
    // Runs on each reset, because the number and meaning of the columns depend on the list. Widths
    // the user has changed go back to these values after every read.
    connect(modelo, &QAbstractItemModel::modelReset, this, [this] {
        DBGrid1->setAccessibleName(lblTitulo->text());
        const int columnas = modelo->columnCount();
        for (int i = 0; i < columnas; ++i) {
            const ColumnaAjuste c = modelo->Columna(i);
            const int ancho = c == ColumnaAjuste::Concepto  ? 3600
                              : c == ColumnaAjuste::Importe ? 1600
                                                            : 1400;
            DBGrid1->setColumnWidth(i, Pixeles(ancho));
        }
    });

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(lblTitulo);
    raiz->addWidget(DBGrid1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAgregar);
    botones->addWidget(cmdEliminar);
    botones->addWidget(cmdCancelar);
    raiz->addLayout(botones);
    // The column widths add up to 5200 for a list of two columns (3600 + 1600) and 8000 for one of
    // four (1400 + 1400 + 3600 + 1600), so the minimum sizes leave some room beside them.
    DBGrid1->setMinimumSize(Pixeles(numero == 0 ? 5700 : 8400), Pixeles(2200));
    hide();
}

void PanelAjustes::Abrir(ListaAjuste lista) {
    // The title must be set before FijarLista, whose reset handler copies it into the grid's
    // accessible name.
    lblTitulo->setText(DefinicionAjuste(lista).titulo);
    modelo->FijarLista(lista);
    adjustSize();
    show();
    raise();
}

void PanelAjustes::Refrescar() {
    // A hidden panel needs no refresh, since Abrir reads the list again.
    if (!isVisible()) return;
    const QModelIndex actual = DBGrid1->currentIndex();
    modelo->Leer();
    // The position is kept by number and not by record, and limited to the rows left: row 4
    // becomes row 2 when three remain.
    if (actual.isValid() && modelo->rowCount() > 0)
        DBGrid1->setCurrentIndex(
            modelo->index(std::min(actual.row(), modelo->rowCount() - 1), actual.column()));
}

bool PanelAjustes::Agregar() {
    long long rowid = 0;
    const bool hecho = db_ && AgregarAjuste(*db_, modelo->Lista(), &rowid);
    if (hecho) {
        modelo->Leer();
        // The new row is found by its rowid, since its place depends on the order in which the
        // list is read. The cursor goes to its amount, ready for typing.
        for (int f = modelo->rowCount() - 1; f >= 0; --f)
            if (modelo->RowId(f) == rowid)
                DBGrid1->setCurrentIndex(
                    modelo->index(f, modelo->ColumnaDe(ColumnaAjuste::Importe)));
    }
    DBGrid1->setFocus(Qt::OtherFocusReason);
    // Sent after a failed attempt as well, so listeners must not take the signal as proof of a new
    // row.
    emit Cambiado();
    return hecho;
}

bool PanelAjustes::Eliminar() {
    // Without a current cell the row is -1, which the check below turns into a message.
    const int fila = DBGrid1->currentIndex().row();
    // Deleting nothing raises no error of the database: the list is checked first.
    if (fila < 0 || fila >= modelo->rowCount()) {
        MsgExclamacion(kMsgSinFilaAjuste);
        DBGrid1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const int columna = std::max(0, DBGrid1->currentIndex().column());
    const bool hecho = db_ && BorrarAjuste(*db_, modelo->Lista(), modelo->RowId(fila));
    if (hecho) {
        modelo->Leer();
        // The cursor stays on the same row number or moves up to the new last one: deleting row 2
        // of three leaves row 1 current.
        if (modelo->rowCount() > 0)
            DBGrid1->setCurrentIndex(
                modelo->index(std::min(fila, modelo->rowCount() - 1), columna));
    }
    DBGrid1->setFocus(Qt::OtherFocusReason);
    emit Cambiado();
    return hecho;
}

// Closes the panel without undoing anything: additions, deletions and edits were already written
// when they were made.
void PanelAjustes::Cancelar() {
    hide();
    emit Cambiado();
}
