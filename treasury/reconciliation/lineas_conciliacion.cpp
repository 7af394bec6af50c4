/*
 * Serves a vector of journal lines to a table view as formatted, read-only cells. Fijar replaces
 * the whole vector inside a model reset, while a single line is edited through the pointer from
 * Linea and then announced with Actualizar. The Columna enum ties the cells, the headings and the
 * column count together.
 */
#include "lineas_conciliacion.h"

#include "formato.h"

namespace {
// The order is the display order, and titulos in headerData must follow it. kColumnas stays last
// because it serves as the count.
enum Columna { kFecha, kAsiento, kComentarios, kCheque, kDebe, kHaber, kEstado, kColumnas };
}  // namespace

void ModeloLineasConciliacion::Fijar(std::vector<LineaConciliacion> lineas) {
    beginResetModel();
    lineas_ = std::move(lineas);
    endResetModel();
}

// The pointer leads into the vector, so it must not be kept across a call to Fijar. A row out of
// range gives null.
LineaConciliacion* ModeloLineasConciliacion::Linea(int fila) {
    return fila >= 0 && fila < rowCount() ? &lineas_[static_cast<size_t>(fila)] : nullptr;
}

void ModeloLineasConciliacion::Actualizar(int fila) {
    if (fila < 0 || fila >= rowCount()) return;
    // The model cannot see a write made through Linea's pointer; this signal makes views read
    // columns 0 to 6 again.
    emit dataChanged(index(fila, 0), index(fila, kColumnas - 1));
}

int ModeloLineasConciliacion::rowCount(const QModelIndex& padre) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return padre.isValid() ? 0 : static_cast<int>(lineas_.size());
}

int ModeloLineasConciliacion::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : kColumnas;
}

QVariant ModeloLineasConciliacion::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= rowCount()) return {};
    const LineaConciliacion& l = lineas_[static_cast<size_t>(i.row())];
    if (rol == Qt::TextAlignmentRole) {
        if (i.column() == kComentarios || i.column() == kFecha) return {};
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (rol != Qt::DisplayRole) return {};
    switch (i.column()) {
        case kFecha:
            return FormatoFecha(l.fvenc);
        case kAsiento:
            // Pads to seven digits: 123 shows as 0000123, and longer numbers are not cut.
            return QStringLiteral("%1").arg(l.asiento, 7, 10, QLatin1Char('0'));
        case kComentarios:
            return l.cuendesc;
        case kCheque:
            return TextoChequeConciliacion(l.unidad);
        case kDebe:
            return FormatoImporte(l.debe);
        case kHaber:
            return FormatoImporte(l.haber);
        case kEstado:
            // A line without a state shows blank, distinct from state 0.
            return l.estado ? QString::number(*l.estado) : QString();
        default:
            return {};
    }
}

QVariant ModeloLineasConciliacion::headerData(int s, Qt::Orientation o, int rol) const {
    if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
    static const char* const titulos[] = {"Fecha", "Asiento", "Comentarios", "Cheque",
                                          "Debe",  "Haber",   "Estado"};
    return s >= 0 && s < kColumnas ? QString::fromUtf8(titulos[s]) : QVariant();
}
