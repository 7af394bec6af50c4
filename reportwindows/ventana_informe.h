#pragma once
// The frame of the report windows ("frmInf..."): range fields (dates, accounts, entry numbers)
// with their keys, checks and defaults, the run, close and cancel buttons in their frame
// "Agrega", the optional status line "Estado", the caption, the idle and running states with
// the poll of the generating procedure, and the hand-over of a template to the report viewer
// CR10 or to the report control.
//
// A window builds its controls with the Crear... members, lays them out, calls Preparar() once
// every control exists, and implements Generar(). What differs between windows is told by
// its Variante and by the virtual hooks.
//
// Keys of the range fields (the window sees every key before its controls):
//   date     Enter: a text that is not a date (and not the empty mask "  /  /    ") shows
//            "La fecha es incorrecta" and empties the field; a date is rewritten dd/mm/yyyy;
//            then the focus moves on. Leaving: see SalidaFecha.
//   account  Enter: blank clears the name beside it; an unknown account shows "Cuenta
//            inexistente", empties the field and keeps the focus; a known one shows its name
//            and moves on. F1, or Ctrl pressed and released alone, opens the account lookup
//            (frmBuscarPlanDeCuentas, filtered by CuentasDeBusqueda()); a choice becomes the
//            text.
//   entry    Enter: blank moves on; a number is rewritten with seven digits and moves on. F1
//            or Ctrl opens the entry lookup (frmBuscarAsientos). Leaving with a text that is
//            not a number puts the field's default back.
//   combo    Enter moves on.
//   Esc      closes the window from a field created with `escCierra` (or from any control
//            with Variante::escapeCierra); elsewhere it takes the focus to CampoDeEscape() (by
//            default the first field).
//
// Run ("Aceptar"): hourglass, "CANCELAR" shown, the button frame disabled, the events run once
// (the window paints and answers before the first step), Generar(), the frame enabled, the
// stop cleared, "CANCELAR" hidden. Generar reads the window's fields and asks its questions on
// the window's thread and does its database and file work on a worker (EnHilo, hilo_corrida.h)
// while the window answers. During the run Esc from any control stops it as "CANCELAR" does
// (CorridaLarga): the worker's poll (Sondear) sees it at once and its running statement is
// interrupted. A stopped run says "Proceso cancelado" (MostrarCancelada), which stays in the
// status line until the next run (a field's hint does not replace it). Closing the window
// during a run stops the run instead. A run begun while another run holds the shared work
// tables is refused with "Hay otro <run> en proceso. Espere a que termine."
// (turno_trabajo.h).

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "filtro_cuentas.h"
#include "hilo_corrida.h"

class BaseDatos;
class CR10;
class CursorEspera;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class cryReport;

inline const QString kTextoFechaIncorrectaInforme = QStringLiteral("La fecha es incorrecta");
inline const QString kTextoCuentaInexistenteInforme = QStringLiteral("Cuenta inexistente");
inline const QString kTextoComenzarListadoInforme = QStringLiteral("Comenzar con el listado");
inline const QString kTextoVolverMenuInforme = QStringLiteral("Volver al menú anterior");
inline const QString kTextoNoHayCuentasInforme = QStringLiteral("No hay cuentas");
inline const QString kTextoNoHayMovimientosInforme = QStringLiteral("No hay movimientos");
inline const QString kTextoCancelarInforme = QStringLiteral("CANCELAR");
// The empty text of a date field.
inline const QString kFechaVaciaInforme = QStringLiteral("  /  /    ");

// True for a date field's text that holds nothing but blanks and the two slashes.
bool EsFechaVacia(const QString& texto);

// The default ranges of the report windows.
struct DefectosInforme {
    QString fechaD, fechaH;    // the fiscal-year dates of Parametros as dd/mm/yyyy (today when
                               // empty; both today without a row)
    QString cuentaD, cuentaH;  // the first and the last account of the chart
    QString asientoD = QStringLiteral("0000000");
    QString asientoH = QStringLiteral("9999999");
};
// Reads the defaults from `db`. Throws ErrorOperacion.
DefectosInforme LeerDefectosInforme(BaseDatos& db);

// The viewer settings of a report window's run (formulas cleared, the table, the title, the
// screen's size, the scratch database gRutaTemporal as data file, the template of the
// program's Reports folder, maximised, formula 0 "Empresa", destination "0"); the caller adds
// its further formulas and calls PrintReport.
void PrepararVisorInforme(CR10& v, const QString& titulo, const QString& plantilla,
                          const QString& tabla = {});

// The report control's preview window: maximised, or a normal window of the screen's size.
enum class VistaInforme { Maximizada, Normal };
// The report control's settings of a hand-over, in the documented order: formula slots emptied,
// the title, top and left 0, the screen's size, normal state, data file 0 (`datos`, or the
// scratch database gRutaTemporal when empty), the template of the program's Reports folder,
// maximised (with VistaInforme::Maximizada), formula 0 "Empresa" = the company name and
// `formulas` in slots 1, 2, ... (as FormulaTexto writes them), destination 0 (the preview).
void PrepararControlInforme(cryReport& r, const QString& titulo, const QString& plantilla,
                            const QStringList& formulas = {},
                            VistaInforme vista = VistaInforme::Maximizada,
                            const QString& datos = {});
// The hand-over of a report to the report control's preview: the settings above and the print.
// Throws ErrorOperacion (a missing template, an unreadable data file ...).
void MostrarInforme(const QString& titulo, const QString& plantilla,
                    const QStringList& formulas = {}, VistaInforme vista = VistaInforme::Maximizada,
                    const QString& datos = {});
// MostrarInforme under the retry rule; false when the user cancelled its prompt.
bool ImprimirInforme(const QString& titulo, const QString& plantilla,
                     const QStringList& formulas = {},
                     VistaInforme vista = VistaInforme::Maximizada, const QString& datos = {});
// Drops the work tables that CrearTablaTrabajo set aside on `db` after a report's run: once
// `vista` (the preview the run opened, or null) is closed, or without one when the events run
// next; a transaction open then leaves them for the next run.
void DescartarApartadasDespues(const std::shared_ptr<BaseDatos>& db, QWidget* vista);

class VentanaInforme : public QWidget {
    Q_OBJECT
  public:
    enum class TipoCampo { Fecha, Cuenta, Asiento };
    // What leaving a date field does.
    enum class SalidaFecha {
        Formato,            // a date is rewritten dd/mm/yyyy; any other text stays
        Defecto,            // a text that is not a date takes the field's default
        Ejercicio,          // ValidarFechaEjercicio: a date outside the year keeps the focus
        DefectoYEjercicio,  // the default for a text that is not a date, then the year check
    };
    struct Variante {
        SalidaFecha fechas = SalidaFecha::Formato;
        bool cuentaVaciaADefecto = false;  // an empty account field takes its default on leaving
        bool escapeCierra = false;         // Esc closes the window from any control
    };

    ~VentanaInforme() override;

    QFrame* Agrega = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};
    QPushButton* cmdCancelPrn = nullptr;
    QLabel* Estado = nullptr;  // only in windows that have a status line

    // "Aceptar": the run. True when Generar handed a report over.
    bool Aceptar();
    // "CANCELAR": the running procedure stops at its next poll; a statement its worker runs
    // is interrupted. Any thread.
    void Cancelar() { detencion_.Pedir(); }
    bool Corriendo() const { return corriendo_; }
    // The poll of the generating procedure, from the window's thread or the run's worker:
    // answers false once the run was asked to stop. On the window's thread it also lets pending
    // events run (at most every few hundredths of a second, always at the first poll of a run).
    bool Sondear();
    // Whether the run in progress (or the last one) was asked to stop.
    bool Detenida() const { return detencion_.Pedida(); }

    // Enter in a range field, as the keyboard does it (the focus moves on unless refused).
    void EnterEnCampo(QLineEdit* campo);
    // The account field's name label.
    QLabel* EtiquetaDe(QLineEdit* campo) const;
    // The default a field was given (CargarDefectos or FijarDefecto).
    QString DefectoDe(QLineEdit* campo) const;
    const DefectosInforme& Defectos() const { return defectos_; }

  protected:
    // `titulo` gives the caption "<titulo> - <company>  [<year>]"; reads `db` (gDbEjercicio
    // when null).
    VentanaInforme(const char* nombre, const QString& titulo, Variante variante, QWidget* padre,
                   std::shared_ptr<BaseDatos> db = {});

    // The window's database: on the run's worker, the run's own connection to the same file.
    BaseDatos* Db() const;
    std::shared_ptr<BaseDatos> DbCompartida() const;
    const QString& Titulo() const { return titulo_; }
    void FijarTitulo(const QString& titulo);

    // Controls. Each field is named `nombre` (the documented control name); `pista` is its
    // status hint; `escCierra` makes Esc in it close the window.
    QLineEdit* CrearCampoFecha(const char* nombre, const QString& pista = {},
                               bool escCierra = false);
    QLineEdit* CrearCampoCuenta(const char* nombre, QLabel* nombreCuenta, const QString& pista = {},
                                bool escCierra = false);
    QLineEdit* CrearCampoAsiento(const char* nombre, const QString& pista = {},
                                 bool escCierra = false);
    // A caption; with a field it becomes the field's label (mnemonic and accessible name).
    QLabel* CrearEtiqueta(const QString& texto, QWidget* campo = nullptr);
    // A sunken panel that shows an account's name.
    QLabel* CrearPanelNombre(const char* nombre, const QString& accesible);
    // The frame Agrega with cmdBotones_0 and cmdBotones_1, and cmdCancelPrn with its caption.
    void CrearBotones(const QString& textoCancelar = kTextoCancelarInforme);
    void CrearEstado();
    // The hint shown in Estado while a control has the focus.
    void FijarPista(QWidget* control, const QString& pista);

    // Reads the defaults and writes them into the fields of the given kinds (dates dd/mm/yyyy,
    // the first and the last account, "0000000" and "9999999"), in creation order: the first
    // field of a kind takes the "from" value, the second the "to" value. Under the retry rule.
    void CargarDefectos(bool fechas, bool cuentas, bool asientos);
    void FijarDefecto(QLineEdit* campo, const QString& defecto);
    // What leaving one date field does, in place of the Variante's rule.
    void FijarSalidaFecha(QLineEdit* campo, SalidaFecha salida);

    // After every control exists: colours, fonts, button captions, caption, the key and focus
    // filter; "CANCELAR" hidden.
    void Preparar();

    // The window's generating procedure; true when a report was handed over.
    virtual bool Generar() = 0;
    // The lookup filter of the account fields (every account by default).
    virtual ::FiltroCuentas CuentasDeBusqueda() const { return ::FiltroCuentas::Todas(); }
    // The lookup form of the account fields.
    virtual QString FormularioCuentas() const { return QStringLiteral("frmBuscarPlanDeCuentas"); }
    // Keys of the window's own controls, seen first; true when consumed.
    virtual bool Tecla(QWidget* origen, QKeyEvent* tecla);
    // Where Enter moves from a range field; nullptr: the next control in tab order.
    virtual QWidget* SiguienteDe(QLineEdit* campo);
    // A control took the focus (after its hint was shown).
    virtual void FocoEntra(QWidget* control);

    // The date of a field: nullopt for the empty mask; an invalid date for any other text
    // that is not a date.
    static std::optional<QDate> FechaDe(const QLineEdit* campo);
    // The range of two date fields as the run reads it: a blank bound is open (an invalid
    // QDate). A text that is not a date shows "La fecha es incorrecta", takes the focus and
    // gives false.
    bool LeerRangoFechas(QLineEdit* desde, QLineEdit* hasta, QDate& d, QDate& h);
    // The first range field.
    QLineEdit* PrimerCampo() const;
    // Where Esc outside the fields that close the window takes the focus.
    virtual QLineEdit* CampoDeEscape() const { return PrimerCampo(); }
    // Runs the run's database and file work on a worker thread with a connection of its own
    // (DbEjercicio() there); the window answers meanwhile. `trabajo` touches no widget: it
    // reports through Sondear, MostrarEstadoTexto and PunteroNormal, which may be called from
    // the worker. A stop that interrupted it comes out as CorridaDetenida, which Aceptar takes
    // as a stopped run.
    void EnHilo(const std::function<void()>& trabajo) { CorrerEnHilo(detencion_, trabajo, db_); }
    template <class T>
    T EnHilo(const std::function<T()>& trabajo) {
        return CorrerEnHilo<T>(detencion_, trabajo, db_);
    }
    DetencionCorrida& Detencion() { return detencion_; }
    // The arrow pointer during the run (before the viewer or a message shows). Any thread.
    void PunteroNormal();
    // Any thread (from a worker it is shown when the window's thread next handles events).
    void MostrarEstadoTexto(const QString& texto);
    // A run stopped by CANCELAR or Esc: "Proceso cancelado" in the status line, or in place of
    // CANCELAR in a window without one.
    virtual void MostrarCancelada();

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    struct Campo {
        TipoCampo tipo = TipoCampo::Fecha;
        QLabel* nombreCuenta = nullptr;
        QString defecto;
        bool escCierra = false;
        std::optional<SalidaFecha> salida;  // the field's own rule on leaving
    };
    QLineEdit* CrearCampo(const char* nombre, TipoCampo tipo, const QString& pista, bool escCierra);
    const Campo* DatosCampo(const QObject* o) const;
    bool TeclaCampo(QLineEdit* campo, const Campo& c, QKeyEvent* k);
    bool AceptarEnter(QLineEdit* campo, const Campo& c);
    void SalirCampo(QLineEdit* campo, const Campo& c);
    bool AceptarCuenta(QLineEdit* campo, const Campo& c);
    void Buscar(QLineEdit* campo, const Campo& c);
    void Avanzar(QLineEdit* campo);

    std::shared_ptr<BaseDatos> db_;
    QString titulo_;
    Variante variante_;
    QHash<const QObject*, Campo> campos_;
    QList<QLineEdit*> orden_;  // fields in creation order
    QHash<const QObject*, QString> pistas_;
    DefectosInforme defectos_;
    QString textoCancelar_ = kTextoCancelarInforme;
    DetencionCorrida detencion_;
    bool canceladaVisible_ = false;  // "Proceso cancelado" stays until the next run
    bool corriendo_ = false;
    bool enCheck_ = false;  // a leaving check or a lookup is under way
    bool controlSolo_ = false;
    QElapsedTimer sondeo_;
    bool primerSondeo_ = true;
    CursorEspera* espera_ = nullptr;
};
