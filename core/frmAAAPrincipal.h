#pragma once
// The main window frmAAAPrincipal: menus, toolbar, quick links, the news panel, the status
// bar with its progress bar, the year drop-down and the exit. It is created by the first year
// load and lives until the program ends; a year switch hides and shows it again.
//
// Controls keep their documented names as object names; control arrays are "<name>_<index>"
// (lnkInteractivo_0 .. lnkInteractivo_11). Menu items are QActions named after their menu
// controls (mnuPCuenGeneral …), toolbar buttons QActions named after their keys
// (Registracion_Contable …). Status panel 1 is the label "Estado", panel 2 "Panel2", panel 3
// "Panel3". Windows of other subsystems are opened only through the window registry; items
// whose window is not registered are disabled.

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "rutinas.h"

class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTextBrowser;
class QToolBar;

// Texts of the main window.
inline const QString kTextoAbandonar = QStringLiteral("¿ Desea abandonar Koval Tallyra?");
inline const QString kTituloSalir = QStringLiteral("Salir de Tallyra");
inline const QString kTextoCerrando = QStringLiteral("Cerrando Tallyra...");
inline const QString kTituloActivacion = QStringLiteral("Koval Tallyra");

class frmAAAPrincipal : public QMainWindow {
    Q_OBJECT
  public:
    // The prerequisite a window needs before it opens.
    enum class Chequeo { Ninguno, Fechas, ComprobantesYFechas };
    // Modeless default instance (a second request brings it forward), modal, or a new
    // modeless instance each time.
    enum class Apertura { Normal, Modal, NuevaInstancia };
    // Window state the toolbar gives the opened window.
    enum class EstadoVentana { SinCambio, Normal, Maximizada };

    explicit frmAAAPrincipal(QWidget* padre = nullptr);
    ~frmAAAPrincipal() override;

    // Status panels 1 (current activity) and 2 (version).
    void FijarEstado(const QString& texto);
    QString Estado() const;
    void FijarVersion(const QString& texto);
    QLabel* PanelEstado() const { return estado_; }
    QProgressBar* PB() const { return pb_; }

    // Visibility of the two withholding items (mnuRetenciones, mnuInfRetenciones).
    void MostrarRetenciones(bool visibles);
    // Background colour (0xBBGGRR) of the window's client area around the central panel.
    void FijarColorFondo(long color);

    // Fills the news panel with the local news page of the program folder.
    void MostrarInfoWEB();

    // Lays the quick links and the maker's links out again.
    void ReacomodarLinks();
    bool DisposicionForzada() const { return forzarDisposicion_; }

    // The year drop-down of the toolbar button "Ejercicios": one entry per fiscal year of the
    // current company in RUTAS order (text: year name, object name "k" + name).
    void CargarMenuEjercicios();
    void FijarEntradasEjercicios(const QStringList& nombres);
    QMenu* MenuEjercicios() const { return menuEjercicios_; }

    // Switches to the fiscal year of the current company with that name (an entry of the year
    // drop-down): confirmation, closing of the open working windows, Conta.txt and the load.
    // True when the year was switched.
    bool CambiarEjercicio(const QString& nombre);

    // Asks every open working window (any other visible window but `excepto`) to close. False,
    // as soon as one refuses (unsaved edits); the windows closed before it stay closed.
    bool CerrarVentanasTrabajo(QWidget* excepto = nullptr);

    // Opens a registered window after its prerequisites; `preparar` runs once the checks have
    // passed, right before the window is created or brought forward (it writes the hand-over
    // slot). Returns the shown modeless window; nullptr when it is not registered, a check
    // failed, or it was shown modally (and is closed again).
    QWidget* AbrirFormulario(const QString& nombre, Chequeo chequeo = Chequeo::Ninguno,
                             Apertura apertura = Apertura::Normal,
                             EstadoVentana estado = EstadoVentana::SinCambio,
                             const std::function<void()>& preparar = {});

    // Enables each menu item, toolbar button and quick link whose window is registered.
    void ActualizarDisponibilidad();

    // Commands of the menu and the maker's links.
    void AbrirMiniAccess();
    void AbrirAcercaDe();
    void AbrirRecomendaciones();
    // The toolbar button "Ejercicios": the companies-and-years window in full mode.
    void AbrirEjercicios();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

  private:
    void ConstruirControles();
    void ColocarPaneles(bool conNovedades);
    void CentrarEncabezado();
    void Activar();

    QWidget* centro_ = nullptr;
    QWidget* picWzd_ = nullptr;
    QWidget* picture3_ = nullptr;
    QTextBrowser* wbPropaganda_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* estado_ = nullptr;
    QLabel* panel2_ = nullptr;
    QLabel* panel3_ = nullptr;
    QProgressBar* pb_ = nullptr;
    QMenu* menuEjercicios_ = nullptr;
    bool forzarDisposicion_ = false;
    // The user already said Yes to leaving, and the end waited for the runs.
    bool salidaConfirmada_ = false;
    // Default instances of the modeless windows opened from here.
    QHash<QString, QPointer<QWidget>> instancias_;
};

// The main window: created on first use (which runs its load), then the same one.
frmAAAPrincipal* VentanaPrincipal();
// The main window when it exists, else nullptr.
frmAAAPrincipal* VentanaPrincipalSiExiste();
// Destroys the main window (tests; the program ends through its exit instead).
void DescargarVentanaPrincipal();

// Shows a window modally and returns when it has closed: a dialog is executed, any other
// window becomes an application-modal window with its own event loop and is deleted on close.
void MostrarVentanaModal(QWidget* ventana);
