#pragma once
// The generic lookup: shows the first two columns of a query over the company database and
// returns one field of the chosen row.
//
// Hand-over: gParamIntercambio holds the query (a fixed SELECT of the calling code; any values
// it needs go in as bound parameters through the constructor), gParamIntercambio2 the name of
// the field to return ("CODIGO", "NUMERO"). Both are copied and emptied at load. On closing,
// gParamIntercambio holds that field of the chosen row as text; empty when the user cancelled
// or the query gave no rows.
//
// The search compares the typed text with the loaded rows in memory (contains, without regard
// to case); the typed text never becomes part of any SQL.
//
// Controls (objectName): "txtBuscar", "optBuscar_0", "optBuscar_1", "cmdBuscar", "grdGrilla".

#include <QDialog>
#include <QString>
#include <memory>

#include "basedatos.h"
#include "rutinas.h"

class QLineEdit;
class QRadioButton;
class QPushButton;
class QTableWidget;
class QLabel;

class frmBuscar : public QDialog {
    Q_OBJECT
  public:
    // Runs the query on `db` (the year's database gDbEjercicio when null) under the retry rule.
    explicit frmBuscar(QWidget* padre = nullptr, const Parametros& parametros = {},
                       std::shared_ptr<BaseDatos> db = nullptr);

    // "Buscar": the next row after the current one whose column chosen by the options contains
    // the typed text; when none, the nearest such row before it; when none either, the current
    // row itself. Found: the grid gets the focus on that row and true. Not found: the message
    // "Búsqueda no encontrada" (information) and the current row stays.
    bool Buscar();
    // Enter: the returned field of the current row into gParamIntercambio, and close.
    void Elegir();
    // Esc: close without a result.
    void Salir();

    int FilaActual() const;
    int CantidadFilas() const { return filas_.CantidadFilas(); }
    const TablaFilas& Filas() const { return filas_; }

    QLabel* lblBuscar;
    QLineEdit* txtBuscar;
    QRadioButton* optBuscar[2];
    QPushButton* cmdBuscar;
    QTableWidget* grdGrilla;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    void Cargar(const QString& sql, const Parametros& parametros, BaseDatos* db);
    bool Coincide(int fila, int columna, const QString& texto) const;
    void Terminar(const QString& resultado);
    bool Tecla(QObject* objeto, QKeyEvent* evento);

    QString campo_;
    TablaFilas filas_;
    bool terminado_ = false;
};

// Text shown when a search finds nothing.
inline const QString kTextoBusquedaNoEncontrada = QStringLiteral("Búsqueda no encontrada");

// Sets the slots, shows the lookup modally and returns the chosen value (empty: cancelled).
QString BuscarEnConsulta(const QString& sql, const QString& campo, QWidget* padre = nullptr,
                         const Parametros& parametros = {});
