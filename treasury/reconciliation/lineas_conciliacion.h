#pragma once
// The reconciliation window's list of journal lines: a read-only table model over the lines
// read for the account, columns "Fecha", "Asiento", "Comentarios", "Cheque", "Debe", "Haber"
// (two decimals with grouping) and "Estado". A line's state changes only through the state
// chooser; the list keeps a changed line until it is read again.

#include <QAbstractTableModel>
#include <vector>

#include "conciliacion.h"

class ModeloLineasConciliacion : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void Fijar(std::vector<LineaConciliacion> lineas);
    void Vaciar() { Fijar({}); }
    LineaConciliacion* Linea(int fila);
    // The row's cells shown again (after its state changed).
    void Actualizar(int fila);

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int s, Qt::Orientation o, int rol = Qt::DisplayRole) const override;

  private:
    std::vector<LineaConciliacion> lineas_;
};
