#pragma once
// The table model of the typed grids (entry lines, receipt applications and allocation, the
// applications window, the master-data grids): one row of the grid is one row of a table (a
// work table of the scratch database or a permanent one), held in memory as a value of the
// row type T and stored in the table before the grid shows a change.
//
// Every column shows a text of the row and is typed when it has a writer and the row lets it be
// typed. EditRole is the text as stored (what an editor starts from); DisplayRole is that text
// as the column shows it (its format, FijarFormato, which the grid view takes from the
// column's delegate; while a cell is typed, the typed text), the one text that is painted, read
// by a screen reader and copied.
// setData stores the typed text through the column's writer; a grid whose typing needs more (a
// look-up, a check) does it in its view before or after.
//
// Storage runs under the retry rule: a change the user gave up on at the retry prompt is not
// shown, and the call reports false.

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "reintento.h"

class ModeloGrilla : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ModeloGrilla(QStringList titulos, QObject* padre = nullptr);

    // ---- What every typed grid model answers
    virtual int CantidadFilas() const = 0;
    // The stored text of a cell; empty outside the table.
    virtual QString Texto(int fila, int columna) const = 0;
    // True when the cell takes typing (the column has a writer and the row allows it).
    virtual bool Escribible(int fila, int columna) const = 0;
    // Stores a typed text into the cell; false when nothing was stored (no such cell, not
    // typed, or the retry prompt was cancelled).
    virtual bool Escribir(int fila, int columna, const QString& texto) = 0;

    // The text a cell shows: what is being typed into it, else its stored text in its column's
    // format.
    QString Mostrado(int fila, int columna) const;
    // The text being typed into a cell (the grid view's editor shows it), until QuitarTecleado.
    void FijarTecleado(int fila, int columna, const QString& texto);
    void QuitarTecleado();
    // How a column shows its stored text (none: as stored).
    using FormatoColumna = std::function<QString(const QString&)>;
    void FijarFormato(int columna, FormatoColumna formato);

    // Column captions (the entry grid changes its unit captions as accounts are confirmed).
    QString Titulo(int columna) const;
    void FijarTitulo(int columna, const QString& titulo);

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion,
                        int rol = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol = Qt::EditRole) override;

  protected:
    // Every cell of a row changed.
    void AvisarFila(int fila);

  private:
    QStringList titulos_;
    std::vector<FormatoColumna> formatos_;
    QPersistentModelIndex tecleada_;  // the cell being typed
    QString tecleado_;
};

// A grid model over the rows of type T of one table.
template <class T>
class ModeloTabla : public ModeloGrilla {
  public:
    // A column: its caption, the text it shows of a row, and, for a typed column, how a typed
    // text goes into the row (and, optionally, on which rows it may be typed).
    struct Columna {
        QString titulo;
        std::function<QString(const T&)> leer;
        std::function<void(T&, const QString&)> escribir;
        std::function<bool(const T&)> escribible;
    };
    // The table: each routine throws ErrorOperacion on a database failure; `agregar` inserts
    // a row and sets its key in the value it is given. A routine left empty keeps that change
    // in memory only (a grid whose window writes its rows itself leaves them all empty).
    struct Almacen {
        std::function<std::vector<T>()> leer;
        std::function<void(const T&)> guardar;
        std::function<void(T&)> agregar;
        std::function<void(const T&)> quitar;
    };

    ModeloTabla(std::vector<Columna> columnas, Almacen almacen, QObject* padre = nullptr)
        : ModeloGrilla(Titulos(columnas), padre),
          columnas_(std::move(columnas)),
          almacen_(std::move(almacen)) {}

    const T& Fila(int fila) const { return filas_.at(static_cast<size_t>(fila)); }
    const std::vector<T>& Filas() const { return filas_; }

    // Reads the table again. False (and the rows left as they were) when the retry prompt was
    // cancelled.
    bool Refrescar() {
        if (!almacen_.leer) return true;
        std::vector<T> nuevas;
        if (!ConReintento([&] { nuevas = almacen_.leer(); })) return false;
        FijarFilas(std::move(nuevas));
        return true;
    }
    // Shows these rows (as read, or built by the window).
    void FijarFilas(std::vector<T> filas) {
        beginResetModel();
        filas_ = std::move(filas);
        endResetModel();
    }
    // Stores a changed row, then shows it.
    bool CambiarFila(int fila, const T& f) {
        if (fila < 0 || fila >= CantidadFilas()) return false;
        if (almacen_.guardar && !ConReintento([&] { almacen_.guardar(f); })) {
            AvisarFila(fila);
            return false;
        }
        filas_[static_cast<size_t>(fila)] = f;
        AvisarFila(fila);
        return true;
    }
    // Adds a row at the end of the table and of the grid.
    bool AgregarFila(T f = T{}) {
        if (almacen_.agregar && !ConReintento([&] { almacen_.agregar(f); })) return false;
        const int n = CantidadFilas();
        beginInsertRows(QModelIndex(), n, n);
        filas_.push_back(std::move(f));
        endInsertRows();
        return true;
    }
    // Removes a row from the table and the grid.
    bool QuitarFila(int fila) {
        if (fila < 0 || fila >= CantidadFilas()) return false;
        if (almacen_.quitar && !ConReintento([&] { almacen_.quitar(Fila(fila)); })) return false;
        beginRemoveRows(QModelIndex(), fila, fila);
        filas_.erase(filas_.begin() + fila);
        endRemoveRows();
        return true;
    }
    // Changes a row in memory only (a value the table keeps elsewhere, such as a remark typed
    // in a field beside the grid); GuardarFila stores it later.
    void CambiarEnMemoria(int fila, const T& f) {
        if (fila < 0 || fila >= CantidadFilas()) return;
        filas_[static_cast<size_t>(fila)] = f;
        AvisarFila(fila);
    }
    bool GuardarFila(int fila) {
        if (fila < 0 || fila >= CantidadFilas()) return false;
        return !almacen_.guardar || ConReintento([&] { almacen_.guardar(Fila(fila)); });
    }

    int CantidadFilas() const override { return static_cast<int>(filas_.size()); }
    QString Texto(int fila, int columna) const override {
        if (!Existe(fila, columna)) return QString();
        const Columna& c = columnas_[static_cast<size_t>(columna)];
        return c.leer ? c.leer(Fila(fila)) : QString();
    }
    bool Escribible(int fila, int columna) const override {
        if (!Existe(fila, columna)) return false;
        const Columna& c = columnas_[static_cast<size_t>(columna)];
        return c.escribir && (!c.escribible || c.escribible(Fila(fila)));
    }
    bool Escribir(int fila, int columna, const QString& texto) override {
        if (!Escribible(fila, columna)) return false;
        T f = Fila(fila);
        columnas_[static_cast<size_t>(columna)].escribir(f, texto);
        return CambiarFila(fila, f);
    }

  private:
    static QStringList Titulos(const std::vector<Columna>& columnas) {
        QStringList t;
        for (const Columna& c : columnas) t << c.titulo;
        return t;
    }
    bool Existe(int fila, int columna) const {
        return fila >= 0 && fila < CantidadFilas() && columna >= 0 &&
               columna < static_cast<int>(columnas_.size());
    }

    std::vector<Columna> columnas_;
    Almacen almacen_;
    std::vector<T> filas_;
};
