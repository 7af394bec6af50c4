#pragma once
// "Mini Access": the maintenance console, modal. Behind the maintenance password it runs one SQL
// statement on the database of txtRutaBase, drops a stored query (a view) from it, or deletes
// one entry of the open year (whatever txtRutaBase names). The opener puts the open year's file
// into txtRutaBase; "&Examinar" chooses another.
//
// Controls: lblBaseDatos "&Base de datos:" with txtRutaBase (255 characters), cmdExaminar
// "&Examinar", txtQuery (the statement, or the query's name), cmdEjecutar "E&je&cutar",
// cmdEliminarQRY "Eliminar QRY", cmdEliminarAsi "Eliminar Asiento", cmdCancelar "Cancelar"
// (shown while a statement runs), cmdSalir "&Salir"; Esc closes it. The focus starts in
// txtQuery.
//
// Each operation runs on a worker thread (hilo_corrida.h) with connections of its own, while
// this window waits with nothing open on its connections: it keeps repainting and answering,
// and "Cancelar" stops the operation at once (the running statement is interrupted and SQLite
// undoes what it had changed). Meanwhile no other action of the console starts, and Esc or
// closing the window first stops the operation, then closes. A file another workstation holds
// is waited for under the retry rule; after Cancel at its prompt nothing more is said.
//
// txtRutaBase shows the path it was given from its beginning: the window widens for it as far
// as its screen lets it, and a path still longer is told whole by its tooltip and accessible
// description, as the read-only fields of the program do (MostrarTextoEntero).

#include <QDialog>
#include <functional>
#include <memory>

#include "consola_mantenimiento.h"
#include "hilo_corrida.h"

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
    // Returns the typed text; empty after Esc or when the dialog was closed. The dialog opens
    // over `padre` (nullptr: the active window).
    static QString fnInputBox2(const QString& prompt, const QString& titulo, const QString& defecto,
                               const QString& mascara, const QString& soloNumeros,
                               short largoMaximo, QWidget* padre = nullptr);

    void Examinar();
    void Ejecutar();
    void EliminarConsulta();
    void EliminarAsiento();
    // Stops the running statement; nothing when none runs.
    void Cancelar();
    // Esc, "&Salir" and closing the window: while a statement runs, it is stopped first and the
    // window closes once it has stopped.
    void reject() override;

    // The file dialog of "&Examinar"; tests replace it. An empty answer means cancelled.
    std::function<QString()> elegirArchivo;

    QLabel* lblBaseDatos = nullptr;
    QLineEdit* txtRutaBase = nullptr;
    QPushButton* cmdExaminar = nullptr;
    QPlainTextEdit* txtQuery = nullptr;
    QPushButton* cmdEjecutar = nullptr;
    QPushButton* cmdEliminarQRY = nullptr;
    QPushButton* cmdEliminarAsi = nullptr;
    QPushButton* cmdCancelar = nullptr;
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
    // Runs `paso` on a worker thread (with a connection of its own to the file of `base`, when
    // given) and waits for it with the window's events running and "Cancelar" shown.
    ResultadoConsola EnHilo(const std::function<ResultadoConsola()>& paso,
                            const std::shared_ptr<BaseDatos>& base = {});
    // Closes the window when Esc or closing it came while an operation ran.
    void CerrarSiSePidio();
    // The path field as wide as its text needs, as far as the window's screen lets it.
    void AjustarAnchoRuta();
    // The controls while a statement runs (only "Cancelar" acts) or once it has ended.
    void MostrarEnCurso(bool enCurso);
    bool EnCurso() const { return corriendo_; }

    std::shared_ptr<BaseDatos> db_;
    DetencionCorrida detencion_;
    bool corriendo_ = false;
    bool cerrarAlTerminar_ = false;  // Esc or close came while it ran
};
