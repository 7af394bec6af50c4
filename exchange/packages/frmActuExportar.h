#pragma once
// "Exportación de información": the user chooses what goes into an entry package (a date range,
// then a range of entry numbers or entries marked one by one), the folder it goes to, its
// password (typed twice) and an observation for the log, and starts the export run
// ExportarInformacion (paquete_exportacion.h, zip_intercambio.h). Opened modeless from the
// menu; "Salir" or Esc close it.
//
// The pages of the tab strip TS: "&Fechas" (medFechaD, medFechaH), "&Asientos" (optAsiento_0
// "por Rango de Asientos", optAsiento_1 "por Selección individual de Asientos"; medAsientoD and
// medAsientoH in range mode, the marked-entry list over AsieTmpExportar in selection mode),
// "&Destino" (Drive1: the folder) and "&Contraseña" (txtObs, txtClave1, txtClave2). Below them
// cmdBotones_0 "Aceptar", cmdBotones_1 "Salir", cmdCancelPrn "Cancelar" (shown while the
// export runs) and the progress bar pb.
//
// The run reads the fields and asks its question on the window's thread, then makes the work
// folder, copies the rows and writes the archive on a worker thread with a connection of its
// own (EnHilo), while the window answers. "Cancelar", Esc or closing the window stop the copy
// (its running statement is interrupted) or the compression at once, leaving no archive; "Proceso
// cancelado" then stays where "Cancelar" was until the next run. The log row, written by the run
// once the archive is, is the point of no return: a stop asked until then takes back the archive
// just written; one asked afterwards (the program's end too) waits for the row. A row that could
// not be written (the retry rule said why) takes the archive back as well: no package is left
// that the log does not tell of.

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "exportacion_maestros.h"  // kTextoExportacionFinalizada, shared with the interface
#include "paquete_exportacion.h"
#include "ventana_informe.h"
#include "zip_intercambio.h"

class GrillaMarcas;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class SelectorCarpeta;

inline const QString kTituloExportacion = QStringLiteral("Exportación de información");
inline const QString kTituloExportacionTerminada = QStringLiteral("Exportación de Datos");
inline const QString kTextoDebeSeleccionarAsiento = QStringLiteral("Debe seleccionar un asiento");
inline const QString kTextoExisteExportacion =
    QStringLiteral("Existe una exportación realizada en ");
inline const QString kTextoClavesDistintas =
    QStringLiteral("Error: La repetición de la contraseña no coincide");

class frmActuExportar : public VentanaInforme {
    Q_OBJECT
  public:
    enum Pagina { kPaginaFechas = 0, kPaginaAsientos, kPaginaDestino, kPaginaClave };

    // Works on `db` (gDbEjercicio when null) and its scratch database.
    explicit frmActuExportar(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // Re-creates the selection table and fills it with every entry of the year, unmarked.
    void CrearSeleccionAsientos();
    void CargarSeleccionAsientos();
    // The export run of "Aceptar" (see paquete_exportacion.h); it reports every outcome. True
    // when the package was written.
    bool ExportarInformacion();

    void MostrarPagina(int pagina);
    // Range mode (0) or selection mode (1).
    void ElegirModo(int modo);
    bool ModoSeleccion() const;

    // Today's date for the log (tests replace it).
    std::function<QDate()> hoy;

    QTabWidget* TS = nullptr;
    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    std::array<QRadioButton*, 2> optAsiento{};
    QLabel* lblAsientoD = nullptr;
    QLabel* lblAsientoH = nullptr;
    QLineEdit* medAsientoD = nullptr;
    QLineEdit* medAsientoH = nullptr;
    GrillaMarcas* grdAsientos = nullptr;
    SelectorCarpeta* Destino = nullptr;
    QLineEdit* txtObs = nullptr;
    QLineEdit* txtClave1 = nullptr;
    QLineEdit* txtClave2 = nullptr;
    QProgressBar* pb = nullptr;

  protected:
    bool Generar() override;
    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
    QWidget* SiguienteDe(QLineEdit* campo) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void ConstruirControles();
    void EnterEnGrilla();
    // Both number fields as numbers of seven digits (0000000 and 9999999 when not numeric).
    void NormalizarNumeros();
    // True when the date field holds, or would take on leaving, a date outside the year.
    bool FueraDelEjercicio(QLineEdit* campo) const;
    // The entries the run exports (an empty date takes the fiscal-year bound).
    bool LeerSeleccion(SeleccionExportacion& s);

    // What the run's worker is given, read from the window before it starts.
    struct PedidoExportacion {
        SeleccionExportacion seleccion;
        QString rutaZip;
        QString clave, repeticion;  // the two password fields
        QString claveBase;          // the installation's database password
        QDate proceso;              // the log row's day
        QString observaciones;      // the log row's observation
    };
    // How the worker's part ended.
    struct Exportacion {
        enum class Estado {
            Detenida,
            ClavesDistintas,
            SinRegistro,  // the log row could not be written: the archive was taken back
            Escrita,
        } estado = Estado::Detenida;
        EstadoZip zip;  // a failed or stopped zip; Correcto when it did not run
    };
    // The worker's part: the work folder, the package database, the copy, the archive and the
    // log row.
    Exportacion Exportar(const PedidoExportacion& p);
    // The progress bar, from any thread.
    void AvisarProgreso(int valor);

    QDate inicioEjercicio_;
    QDate finEjercicio_;
};
