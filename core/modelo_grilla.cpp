/*
 * Answers Qt's model calls from the rows and columns a derived model supplies. Views read through
 * data: display text goes through Mostrado, which prefers the text being typed over the formatted
 * stored text, while edit text comes straight from Texto. Edits enter through setData and end in
 * the derived Escribir. At most one cell is being typed at a time, and a model reset forgets it.
 */
#include "modelo_grilla.h"

ModeloGrilla::ModeloGrilla(QStringList titulos, QObject* padre)
    : QAbstractTableModel(padre), titulos_(std::move(titulos)) {
    // Rows read again are no longer being typed.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        tecleada_ = QPersistentModelIndex();
        tecleado_.clear();
    });
}

QString ModeloGrilla::Titulo(int columna) const {
    return titulos_.value(columna);
}

QString ModeloGrilla::Mostrado(int fila, int columna) const {
    // The persistent index follows its cell when rows are inserted or removed above it. If its own
    // row is removed it turns invalid, and the leftover typed text is ignored.
    if (tecleada_.isValid() && tecleada_.row() == fila && tecleada_.column() == columna)
        return tecleado_;
    const QString valor = Texto(fila, columna);
    // formatos_ reaches only as far as the last column given a format. Setting one on column 3
    // alone gives size 4, with empty functions in 0 to 2, which show the stored text.
    if (columna < 0 || columna >= static_cast<int>(formatos_.size())) return valor;
    const FormatoColumna& f = formatos_[static_cast<size_t>(columna)];
    return f ? f(valor) : valor;
}

void ModeloGrilla::FijarFormato(int columna, FormatoColumna formato) {
    if (columna < 0 || columna >= titulos_.size()) return;
    if (static_cast<int>(formatos_.size()) <= columna)
        formatos_.resize(static_cast<size_t>(columna) + 1);
    formatos_[static_cast<size_t>(columna)] = std::move(formato);
    if (CantidadFilas() > 0)
        emit dataChanged(index(0, columna), index(CantidadFilas() - 1, columna), {Qt::DisplayRole});
}

void ModeloGrilla::FijarTecleado(int fila, int columna, const QString& texto) {
    const QModelIndex i = index(fila, columna);
    if (!i.isValid()) return;
    // The cell left behind must be repainted with its stored text before the index moves on.
    if (tecleada_.isValid() && tecleada_ != i) QuitarTecleado();
    if (tecleada_ == i && tecleado_ == texto) return;
    tecleada_ = i;
    tecleado_ = texto;
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void ModeloGrilla::QuitarTecleado() {
    const QModelIndex i = tecleada_;
    // The state is cleared before the signal, because views answer it by calling data again and
    // must then get the stored text. The copy in i still says which cell to repaint.
    tecleada_ = QPersistentModelIndex();
    tecleado_.clear();
    if (i.isValid()) emit dataChanged(i, i, {Qt::DisplayRole});
}

void ModeloGrilla::FijarTitulo(int columna, const QString& titulo) {
    if (columna < 0 || columna >= titulos_.size() || titulos_[columna] == titulo) return;
    titulos_[columna] = titulo;
    emit headerDataChanged(Qt::Horizontal, columna, columna);
}

int ModeloGrilla::rowCount(const QModelIndex& padre) const {
    // In a table only the invisible root has rows, so a valid parent, which is a cell, has none.
    return padre.isValid() ? 0 : CantidadFilas();
}

int ModeloGrilla::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(titulos_.size());
}

namespace {

bool Valido(const QAbstractItemModel* m, const QModelIndex& i) {
    return i.isValid() && i.model() == m && !i.parent().isValid() && i.row() < m->rowCount() &&
           i.column() < m->columnCount();
}

}  // namespace

QVariant ModeloGrilla::data(const QModelIndex& indice, int rol) const {
    if (!Valido(this, indice)) return QVariant();
    if (rol == Qt::DisplayRole) return Mostrado(indice.row(), indice.column());
    if (rol == Qt::EditRole) return Texto(indice.row(), indice.column());
    return QVariant();
}

QVariant ModeloGrilla::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 &&
        seccion < titulos_.size())
        return titulos_[seccion];
    return QAbstractTableModel::headerData(seccion, orientacion, rol);
}

Qt::ItemFlags ModeloGrilla::flags(const QModelIndex& indice) const {
    if (!Valido(this, indice)) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (Escribible(indice.row(), indice.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloGrilla::setData(const QModelIndex& indice, const QVariant& valor, int rol) {
    if (rol != Qt::EditRole || !Valido(this, indice)) return false;
    return Escribir(indice.row(), indice.column(), valor.toString());
}

void ModeloGrilla::AvisarFila(int fila) {
    // Without columns the last index would be column -1, so there is nothing to announce.
    if (fila < 0 || fila >= CantidadFilas() || titulos_.isEmpty()) return;
    emit dataChanged(index(fila, 0), index(fila, static_cast<int>(titulos_.size()) - 1));
}
