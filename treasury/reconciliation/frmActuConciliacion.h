#pragma once
// "Conciliación Bancaria": reconciles one account of the chart with the bank's statement. The
// account's journal lines are listed with their state; Space, Enter or a double click on a
// line opens the state chooser and the chosen state is written into that line at once. The
// statement's balances and the five lists of items the books lack (the reconciliation
// database) give, with the total reconciled, the difference that must be zero before
// "Grabar conciliación" confirms. The window's parameters are kept in the reconciliation
// database whenever it closes.
//
// The window opens modally; when its database cannot be created or opened the reason is shown
// and the window does not open.
//
// Controls (objectName): txtFields_0 (account) with lblCuenta, med_0 and med_1 (period),
// txtFields_1 and txtFields_2 (statement balances), lblDif; Frame1 with cmdBotones_3 ..
// cmdBotones_7 (the adjustment sums); grdGrilla (the lines); Check1 "Mostrar solo los
// movimientos conciliados", lblTotalConci, cmdBotones_1 "Salir"; the panels pic_2 and pic_3
// (ajustes_conciliacion.h); Estado; menu actions mnuGrabar, mnuImprimir, mnuSalir, mnuEstados.

#include <QDialog>
#include <array>
#include <map>
#include <memory>

#include "conciliacion.h"

class BaseDatos;
class ModeloLineasConciliacion;
class PanelAjustes;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

inline const QString kMsgConfirmaConciliacion =
    QStringLiteral("¿Confirma la conciliación?");  // 3028
inline const QString kMsgAbandonaConciliacion =
    QStringLiteral("¿Abandona la conciliación?");  // 3027, 3029
inline const QString kMsgDiferenciaNoCero = QStringLiteral("La diferencia debe ser cero");  // 3020
inline const QString kMsgLineaCambiadaConciliacion = QStringLiteral(
    "El movimiento fue modificado en otro puesto de trabajo. La lista se leerá nuevamente.");

class frmActuConciliacion : public QDialog {
    Q_OBJECT
  public:
    // Works on `db` (gDbEjercicio when null) and the reconciliation database of the year folder
    // gCarpetaEjercicio.
    explicit frmActuConciliacion(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
    ~frmActuConciliacion() override;

    // The reconciliation database is open (the window can work).
    bool Cargado() const { return conciliacion_ != nullptr; }
    BaseDatos* BaseConciliacion() const { return conciliacion_.get(); }

    // Reads the account's lines into the grid, then the adjustment sums and the totals. False
    // when the retry prompt was cancelled (the grid and labels stay as they were).
    bool CargarMovimientosConciliacion();
    // Reads the shown panels and the five sums again and puts the sums on their buttons.
    void CalcularAjustesConciliacion();
    // The total reconciled and the difference, shown.
    bool CalcularTotalConciliado();
    // The state chooser for a line of the grid (the current one by default).
    void CambiarEstado(int fila = -1);
    // The Click of an adjustment button: its panel with its list.
    void AbrirLista(ListaAjuste lista);

    // Menu commands.
    bool GrabarConciliacion();
    bool ImprimirConciliacion();
    void Salir();
    void EstadosDeConciliacion();

    Importe TotalConciliadoMostrado() const { return total_; }
    Importe Diferencia() const { return diferencia_; }
    ModeloLineasConciliacion* Lineas() const { return modeloLineas_; }
    PanelAjustes* Panel(ListaAjuste lista) const;

    std::array<QLineEdit*, 3> txtFields{};
    std::array<QLineEdit*, 2> med{};
    QLabel* lblCuenta = nullptr;
    QLabel* lblDif = nullptr;
    QLabel* lblTotalConci = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::map<int, QPushButton*> cmdBotones;  // 1 "Salir", 3 .. 7 the adjustment sums
    QTableView* grdGrilla = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Estado = nullptr;
    std::array<PanelAjustes*, 2> pic{};  // pic_2 and pic_3
    QAction* mnuGrabar = nullptr;
    QAction* mnuImprimir = nullptr;
    QAction* mnuSalir = nullptr;
    QAction* mnuEstados = nullptr;

    int exec() override;
    void setVisible(bool visible) override;
    void reject() override;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void Construir();
    void LeerCampos();
    CamposConciliacion CamposActuales() const;
    QDate FechaDe(int i) const;
    QString Cuenta() const;
    // Leaving a field.
    void SalirCuenta();
    void SalirFecha(int i);
    void SalirSaldo();
    bool TeclaSaldo(QLineEdit* campo, QKeyEvent* k);
    // The five sums read and put on their buttons.
    void LeerSumas();
    void MostrarSumas();
    void MostrarEstadoTexto(const QString& texto);

    std::shared_ptr<BaseDatos> db_;
    std::shared_ptr<BaseDatos> conciliacion_;
    ModeloLineasConciliacion* modeloLineas_ = nullptr;
    long long asientoApertura_ = 1;
    std::array<Importe, kCantidadListasAjuste> sumas_{};
    Importe total_, diferencia_;
    bool confirmado_ = false;  // "Grabar conciliación" answered Yes
    bool saliendo_ = false;    // "Salir" answered Yes
    bool cerrado_ = false;
    bool enCheck_ = false;  // a leaving check is showing its message
};
