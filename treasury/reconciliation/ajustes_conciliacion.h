#pragma once
// The adjustment lists of the bank reconciliation as the window edits them: a table model over
// one list of the reconciliation database, the delegate that checks and filters what is typed
// into its cells, and the floating panel with the grid and its buttons.
//
// Every cell can be edited; a changed cell is written at once (one row, under the retry rule).
// Rows are added and deleted only with the panel's buttons.
//
// Cells:
//   Fecha        a date typed dd/mm/yyyy; anything else is refused with "La fecha es
//                incorrecta" and the cell keeps the focus.
//   Nro. Cheque  at most 10 characters; more are refused with "El nro. de cheque supera los 10
//                dígitos" and the cell keeps the focus.
//   Concepto     any text.
//   Importe      digits; "." becomes ","; "," unless the cell already holds one (a selection
//                that the key replaces aside); "-" puts a minus in front of a cell that holds
//                text without one (ignored otherwise); Backspace and the editing keys; every
//                other character is refused. Shown as a plain number.

#include <QAbstractTableModel>
#include <QFrame>
#include <QStyledItemDelegate>
#include <memory>
#include <optional>
#include <vector>

#include "base_conciliacion.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

inline const QString kMsgChequeLargo =
    QStringLiteral("El nro. de cheque supera los 10 dígitos");  // 3032
inline const QString kMsgFechaIncorrectaConciliacion =
    QStringLiteral("La fecha es incorrecta");  // 3182
// "Eliminar" on a list without rows.
inline const QString kMsgSinFilaAjuste = QStringLiteral("No hay registro activo.");
inline constexpr int kLargoChequeAjuste = 10;

class ModeloAjustes : public QAbstractTableModel {
    Q_OBJECT
  public:
    ModeloAjustes(std::shared_ptr<BaseDatos> db, QObject* padre = nullptr);

    // Shows another list (read at once).
    void FijarLista(ListaAjuste lista);
    ListaAjuste Lista() const { return lista_; }
    // Reads the rows again, under the retry rule.
    bool Leer();

    ColumnaAjuste Columna(int columna) const;
    int ColumnaDe(ColumnaAjuste c) const;  // -1 when the list has no such column
    long long RowId(int fila) const;

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int s, Qt::Orientation o, int rol = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    // Takes the text of a cell's editor (EditRole): checks it (the message shown on a refusal)
    // and writes it. False when refused or cancelled at the retry prompt.
    bool setData(const QModelIndex& i, const QVariant& valor, int rol = Qt::EditRole) override;

    // The check of a typed text for a column: the refusal's message, empty when it passes.
    static QString Rechazo(ColumnaAjuste c, const QString& texto);

  signals:
    // A row was written, added or deleted.
    void Cambiado();

  private:
    std::shared_ptr<BaseDatos> db_;
    ListaAjuste lista_ = ListaAjuste::ImpuestoCheque;
    std::vector<FilaAjuste> filas_;
};

// "-" typed into an amount (a cell or a statement balance): a text without a minus gets one in
// front; an empty text or one that has it already stays as it is.
void TeclaMenos(QLineEdit* campo);

class DelegadoAjustes : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& opcion,
                          const QModelIndex& i) const override;
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* modelo,
                      const QModelIndex& i) const override;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// A panel of adjustment lists: the caption, the grid and "Agregar", "Eliminar", "Cancelar".
// The first panel shows the lists without dates, the second the cheques and deposits not
// booked. Controls (objectName): DBGrid1_<n> (the grid), cmdBotones_<b>, cmdBotones_<b+1>,
// cmdBotones_<b+2>, lblTitulo_<n>.
class PanelAjustes : public QFrame {
    Q_OBJECT
  public:
    // `numero`: 0 for the first panel, 1 for the second; `primerBoton`: the index of its
    // "Agregar" button (8 or 11).
    PanelAjustes(std::shared_ptr<BaseDatos> db, int numero, int primerBoton, QWidget* padre);

    // Shows a list in the panel (read at once) and the panel itself.
    void Abrir(ListaAjuste lista);
    // Reads the shown list again (the current cell stays where it was).
    void Refrescar();

    // The buttons. Each ends with the focus on the grid (Cancelar: hidden) and emits Cambiado
    // so the window recomputes the sums and the difference.
    bool Agregar();
    bool Eliminar();
    void Cancelar();

    ModeloAjustes* modelo = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* lblTitulo = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdEliminar = nullptr;
    QPushButton* cmdCancelar = nullptr;

  signals:
    // A row was written, added or deleted, or the panel was closed: the sums are to be read.
    void Cambiado();

  private:
    std::shared_ptr<BaseDatos> db_;
};
