#pragma once
// The retry rule: a failing step of a database or shared-file operation is repeated quietly
// while the failure is transient (busy or locked) until the operation's clock shows more
// than the limit; then the user is asked to retry or cancel. Permanent errors ask at once.

#include <QList>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

// A failure of a database or file step, with the number and description that the retry
// prompt shows.
class ErrorOperacion : public std::runtime_error {
  public:
    ErrorOperacion(int numero, const QString& descripcion, bool transitorio = false,
                   const QString& fuente = {});
    int numero;
    QString descripcion;
    bool transitorio;
    QString fuente;
    // A damaged file, or one that is not a database of the program: never retried.
    bool danada = false;
    // The user answered its retry prompt with Cancel: it was shown already.
    bool cancelado = false;
    QString archivo;  // the database file the failure happened on, when known
};

// The description of a busy or locked file: "El archivo <archivo> está bloqueado por otro
// puesto: <detalle>".
QString TextoBloqueado(const QString& archivo, const QString& detalle);
// The failure of a damaged or foreign database file.
ErrorOperacion ErrorDanada(const QString& archivo, const QString& detalle);
// Its one message: names the file and points to the repair window.
QString MensajeBaseDanada(const ErrorOperacion& e);
// The same message for damage found after this workstation saved into the file (the check of a
// large year runs while the user works): it says so, naming the entries written (`asientos`,
// when known), instead of saying that nothing was written.
QString MensajeBaseDanadaTrasGrabar(const ErrorOperacion& e, const QList<long long>& asientos);

// Shows an error the way the windows do: a damaged file's one message (MensajeBaseDanada), any
// other error's description (critical); nothing for one whose retry prompt the user cancelled.
void MostrarError(const ErrorOperacion& e);
// What a window's handler or a run let through, shown by the window's thread that started it
// (MostrarError); a stopped run (CorridaDetenida) shows nothing. Call only inside a catch block;
// it never throws.
void MostrarExcepcion();
// The same for an exception kept (null: nothing).
void MostrarExcepcion(const std::exception_ptr& e);

// Converts any exception in flight (SQLite, ErrorOperacion, std::exception) into an
// ErrorOperacion. Call only inside a catch block.
ErrorOperacion ErrorActual();

// Monotonic clock with a sleep, replaceable in tests.
class Reloj {
  public:
    virtual ~Reloj() = default;
    virtual std::chrono::steady_clock::time_point Ahora() = 0;
    virtual void Dormir(std::chrono::milliseconds ms) = 0;
};
Reloj& RelojSistema();
// Replaces the clock used by new retry rules; nullptr restores the system clock.
void InstalarReloj(Reloj* reloj);

// The retry prompt for an error.
QString MensajeReintento(const ErrorOperacion& e);
// A write past a run's point of no return that could not be done once the run was asked to
// stop: "No se pudo grabar: <descripción>" and that it was not written.
QString MensajeNoGrabado(const ErrorOperacion& e);
// "Se ha producido un error en <fuente>. <descripción> ¿Desea reintentar?"
QString MensajeReintentoFuente(const ErrorOperacion& e);

class ReglaReintento {
  public:
    enum class Aviso { Numero, Fuente, Operacion };

    // The operation's clock starts here.
    explicit ReglaReintento(std::chrono::seconds limite = std::chrono::seconds(5),
                            Aviso aviso = Aviso::Numero, const QString& operacion = {});

    // Runs one step of the operation under the rule. True when it ran; false when the user
    // chose Cancel (the error is then in UltimoError()). A damaged file is never retried: its
    // message shows once and the step fails. While a write transaction is open nothing is
    // shown: once the quiet repetition is over the failure goes on to the rule that runs the
    // whole transaction, which asks after the roll-back. On a run whose stop waits for its
    // write past the point of no return nobody is asked to retry: once the quiet repetition is
    // over the step fails and MensajeNoGrabado says so.
    bool Ejecutar(const std::function<void()>& paso);

    // Restarts the operation's clock.
    void Reiniciar();
    const ErrorOperacion& UltimoError() const;

  private:
    QString TextoAviso(const ErrorOperacion& e) const;
    Reloj& reloj_;
    std::chrono::steady_clock::time_point inicio_;
    std::chrono::seconds limite_;
    Aviso aviso_;
    QString operacion_;
    // Made at the first failure: most steps run once, and a rule is made for every one.
    std::optional<ErrorOperacion> ultimo_;
};

// Runs one step as a whole operation under the rule (5 seconds). True when it ran.
bool ConReintento(const std::function<void()>& paso);
