#pragma once
// The list in which the user marks single rows ("Individuales" of the process and report
// windows): the rows of a work table of the scratch database that has a column `Marca` ("X"
// for a marked row, empty otherwise), in written order, with the mark in the first column and
// the columns given after it. Space or a double click toggles the current row's mark in the
// work table, Home and End go to the first and the last row, the counter shows how many rows
// are marked and "Anular Selección" clears every mark. Enter is the window's: the list emits
// Enter. The list looks raised while it has the focus and flat otherwise.
//
// Controls: grdGrilla (the list), lblContador (the counter), cmdAnularSel.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class BaseDatos;
class QLabel;
class QPushButton;
class QTableWidget;

inline const QString kTextoAnularSeleccion = QStringLiteral("Anular Selección");

// A column of the work table shown in the list: its name (fixed text of the code), heading and
// width in twips.
struct ColumnaMarcas {
    QString columna;
    QString titulo;
    int ancho = 1500;
};

// The counter's words after the number: one for exactly one marked row, the other for any
// other count.
struct PalabrasContador {
    QString singular = QStringLiteral(" cuenta seleccionada");
    QString plural = QStringLiteral(" cuentas seleccionadas");
};

class GrillaMarcas : public QWidget {
    Q_OBJECT
  public:
    // `tabla` is a work table in the schema "temporal" of `db`. Nothing is read until Cargar.
    GrillaMarcas(std::shared_ptr<BaseDatos> db, const QString& tabla,
                 std::vector<ColumnaMarcas> columnas, QWidget* padre = nullptr,
                 PalabrasContador palabras = {});

    // Reads the rows and their marks again, under the retry rule; the first row becomes
    // current. False when the user cancelled the retry prompt (the list is then empty).
    bool Cargar();
    // Toggles the mark of a row (the current one by default) in the work table and in the list.
    // False when there is no such row or the retry prompt was cancelled (nothing changed).
    bool AlternarMarca(int fila = -1);
    // Clears every mark of the work table; the counter shows 0.
    bool AnularSeleccion();

    int CantidadFilas() const { return static_cast<int>(filas_.size()); }
    int FilaActual() const;
    bool Marcada(int fila) const;
    int Marcados() const { return marcados_; }
    // The values of a shown column in the marked rows, in list order.
    QStringList ValoresMarcados(const QString& columna) const;
    // The value of a shown column in a row.
    QString Valor(int fila, const QString& columna) const;
    // The number of marked rows followed by its words.
    QString TextoContador() const;
    // The next row after the current one whose value of `columna` begins with `texto`
    // (`alComienzo`) or holds it, without regard to case, starting again from the first row
    // (the current row is the last one tried). A found row becomes current. -1 when none.
    int Buscar(const QString& columna, const QString& texto, bool alComienzo);

    QTableWidget* grdGrilla = nullptr;
    QLabel* lblContador = nullptr;
    QPushButton* cmdAnularSel = nullptr;

  signals:
    void Enter();
    void MarcasCambiadas(int marcados);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    struct Fila {
        long long rowid = 0;
        bool marcada = false;
        QStringList valores;
    };
    void Mostrar();
    void MostrarMarca(int fila);
    void MostrarContador();
    int IndiceColumna(const QString& columna) const;

    std::shared_ptr<BaseDatos> db_;
    QString tabla_;
    std::vector<ColumnaMarcas> columnas_;
    PalabrasContador palabras_;
    std::vector<Fila> filas_;
    int marcados_ = 0;
};
