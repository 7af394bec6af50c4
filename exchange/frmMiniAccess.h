#pragma once
// "Mini Access": the maintenance console, modal. Behind the maintenance password it runs one SQL
// statement on the database of txtRutaBase, drops a stored query (a view) from it, or deletes
// one entry of the open year (whatever txtRutaBase names). The opener puts the open year's file
// into txtRutaBase; "&Examinar" chooses another.
//
// Controls: lblBaseDatos "&Base de datos:" with txtRutaBase (255 characters), cmdExaminar
// "&Examinar", txtQuery (the statement, or the query's name), cmdEjecutar "E&je&cutar",
// cmdEliminarQRY "Eliminar QRY", cmdEliminarAsi "Eliminar Asiento", cmdSalir "&Salir"; Esc
// closes it.

#include <QDialog>
#include <functional>
#include <memory>

#include "consola_mantenimiento.h"

class BaseDatos;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmMiniAccess : public QDialog {
    Q_OBJECT
  public:
    // Deletes entries from `db` (gDbEjercicio when null).
    explicit frmMiniAccess(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
    ~frmMiniAccess() override;

    // Asks for one line of text through the text-input dialog: prompt, caption, initial text,
    // mask character (empty: none), digits only (any non-empty text), maximum length (0: none).
    // Returns the typed text; empty after Esc or when the dialog was closed.
    static QString fnInputBox2(const QString& prompt, const QString& titulo, const QString& defecto,
                               const QString& mascara, const QString& soloNumeros,
                               short largoMaximo);

    void Examinar();
    void Ejecutar();
    void EliminarConsulta();
    void EliminarAsiento();

    // The file dialog of "&Examinar"; tests replace it. An empty answer means cancelled.
    std::function<QString()> elegirArchivo;

    QLabel* lblBaseDatos = nullptr;
    QLineEdit* txtRutaBase = nullptr;
    QPushButton* cmdExaminar = nullptr;
    QPlainTextEdit* txtQuery = nullptr;
    QPushButton* cmdEjecutar = nullptr;
    QPushButton* cmdEliminarQRY = nullptr;
    QPushButton* cmdEliminarAsi = nullptr;
    QPushButton* cmdSalir = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    void ConstruirControles();
    // The password prompt; true when the answer is the maintenance password.
    bool ClaveCorrecta();
    // "E&je&cutar" and "Eliminar QRY": the password (`claveIncorrecta` when wrong), the question,
    // then `paso` on the path of txtRutaBase and the text of txtQuery; `hecho` after success, the
    // error alone after a failure.
    void OperarSobreLaBase(
        const QString& claveIncorrecta, const QString& pregunta,
        const std::function<ResultadoConsola(const QString& ruta, const QString& texto)>& paso,
        const QString& hecho);

    std::shared_ptr<BaseDatos> db_;
};
