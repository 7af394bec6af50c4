#pragma once
// "Ingreso de Asientos": the journal-entry editor. The user types or recalls an entry number
// (an existing entry loads for change, a free one starts a new entry), the voucher header in
// the upper panel and the lines in the grid; F2 saves, F3 deletes, F4 prints.
//
// The window keeps the header texts in its fields and the lines in the work table AsieTmp
// (through the grid); the save and delete chains are EditorAsiento's (editor_asiento.h), to
// which the window hands its fields before each call. Its behaviour is split by subject:
//   frmActuAsientos.cpp    load, new-entry reset, number field, form keys, menus, layout
//   cabecera_asiento.cpp   the voucher header fields
//   grilla_asiento.cpp     the line grid (class GrillaAsiento)
//   carga_asiento.cpp      loading an entry (CargarAsiento)
//   modelo_editor.cpp      entry templates (CargarModelo)
//   impresion_asiento.cpp  direct printing (ImprimirAsientoDirecto)
//
// Controls keep their documented names as object names; arrays are "<name>_<index>"
// (Campos_0, Campos_1, Image1_0, Image1_1). Menu items are QActions named after their menu
// controls (mnuNuevo …). The account-name label under the grid is "lblNombreCuenta".

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "marco_comprobante.h"

class BaseDatos;
class EditorAsiento;
class GrillaAsiento;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class SuperficieImpresion;
struct CabeceraAsiento;
struct ParametrosAsientos;

inline const QString kTituloAsientos = QStringLiteral("Ingreso de Asientos");              // 3217
inline const QString kMsgImprimirAsiento = QStringLiteral("¿Desea imprimir el asiento?");  // 3187
inline const QString kMsgCargandoAsiento = QStringLiteral("Cargando Asiento...");          // 3253
inline const QString kMsgReemplazarRenglones = QStringLiteral(
    "El asiento ya tiene renglones ingresados. ¿Desea reemplazarlos por los del modelo del "
    "tipo de comprobante?");
// "El asiento N no se puede cargar porque el número de asiento supera los 7 caracteres"
QString MensajeNumeroLargo(const QString& numero);
// The quick-keys box of "Teclas rápidas".
QString TextoTeclasRapidas();

class frmActuAsientos : public MarcoComprobante {
    Q_OBJECT
  public:
    // Works on `db` (gDbEjercicio when null), whose connection has the scratch database
    // attached as "temporal".
    explicit frmActuAsientos(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
    ~frmActuAsientos() override;

    // ---- Controls (the menu bar, the panels and Estado are the frame's)
    QAction* mnuVerAyuda = nullptr;

    QLineEdit* txtNumero = nullptr;
    QLineEdit* medFecha = nullptr;
    QLineEdit* medFComp = nullptr;
    QLineEdit* medFVenc = nullptr;
    QLineEdit* txtTComp = nullptr;
    QLabel* lblTComp = nullptr;
    QLineEdit* txtDetalle = nullptr;
    QLineEdit* txtLComp = nullptr;
    QLineEdit* medBComp = nullptr;
    QLineEdit* medNComp = nullptr;
    QLineEdit* txtCuenta = nullptr;
    QLabel* lblCuenta = nullptr;
    QLabel* lblMonto = nullptr;
    QGroupBox* frIIBB = nullptr;
    QLineEdit* txtJProd = nullptr;
    QLabel* lblJProd = nullptr;
    QLineEdit* txtJCom = nullptr;
    QLabel* lblJCom = nullptr;
    QLineEdit* txtProd = nullptr;
    QLabel* lblProd = nullptr;
    QLabel* Image1[2] = {};
    GrillaAsiento* grdGrilla = nullptr;
    QLineEdit* txtCuentaDesc = nullptr;
    QLabel* lblNombreCuenta = nullptr;
    QLabel* lblTotalDebe = nullptr;
    QLabel* lblTotalHaber = nullptr;
    QLabel* lblDiferencia = nullptr;

    // ---- State
    // "Agregar" or "Modificar".
    QString Modo() const;
    // The save and delete chain with the window's state (mode, voucher-type facts, stored
    // entry date, amount at load, applications flag, status images). Tests may set its hooks.
    EditorAsiento& Editor();
    const CabeceraAsiento& Cabecera() const;
    const ParametrosAsientos& ParametrosEditor() const;

    // ---- Actions (keys and menus call these; F2, F4 and Esc are the frame's)
    // The reset for a new entry; `fechas` also resets the three dates.
    void NuevoAsiento(bool fechas);
    // Loads the entry of the number field into the header and the grid. False when the user
    // cancelled a retry prompt (the load ends where it stood).
    bool CargarAsiento();
    // Puts the voucher type's entry template into the grid.
    void CargarModelo();
    // Prints what the window shows on the surface of `abrirImpresora`. False when there is
    // no printer or the user cancelled a retry prompt.
    bool ImprimirAsientoDirecto();
    void IrAGrilla() override;  // F6
    void TeclasRapidas() override;
    void VerAyuda();

    // Today's date (tests fix it).
    std::function<QDate()> hoy;
    // The surface F4 prints on; by default the system's printer.
    std::function<std::shared_ptr<SuperficieImpresion>()> abrirImpresora;

  protected:
    bool Activo() const override;
    QWidget* CampoEntrada() const override;
    bool TeclaCampo(QWidget* campo, QKeyEvent* k) override;
    // The hint of the field on entering; leaving the remark keeps it in its line.
    void EntraCampo(QWidget* campo) override;
    void DejaCampo(QWidget* campo) override;
    bool FocoSinEditor() const override;
    void SalirCampo(QWidget* campo) override;  // cabecera_asiento.cpp
    PeriodoEjercicio Ejercicio() const override;
    void LimpiarComprobante() override;  // "Nuevo asiento"
    void MenuAyuda(QMenu* ayuda) override;
    // F2: the grid's edit is confirmed, the save chain writes, a new entry follows.
    bool ComprobarAntesDeGrabar() override;
    bool Escribir() override;
    void TrasGrabar() override;
    // F4: the grid's edit is confirmed, then the question.
    bool PrepararImpresion() override;
    QString PreguntaImprimir() const override;
    void ImprimirComprobante() override;
    void TrasCancelar() override;  // Esc: a new entry
    // F3: the grid's edit is confirmed, the delete chain runs, a new entry follows.
    bool ConfirmarEdiciones() override;
    void SincronizarCampos() override;
    bool BorrarComprobante() override;
    void TrasBorrar() override;

    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

  private:
    // frmActuAsientos.cpp
    void ConstruirControles();
    void ConstruirMenus();
    void FormLoad();
    void ReiniciarAsiento(bool fechas);
    void SalirNumero();
    QString BuscarNumero();
    void ActualizarMenus();
    void MostrarPista(QWidget* campo);
    void Acomodar();
    long long NumeroCampo() const;
    void MostrarMonto(const QString& texto);
    bool PanelHabilitado() const;

    // cabecera_asiento.cpp
    void PrepararCabecera();
    bool TeclaCabecera(QWidget* campo, QKeyEvent* k);
    void SalirFecha();
    void SalirVencimiento();
    void SalirBoca();
    void SalirNumeroComprobante();
    void SalirTipo();
    void SalirCuenta();
    void EnterNumeroComprobante();
    // Enter in a jurisdiction or product field: false when the code was refused. With
    // `mover` the focus moves on as Enter does.
    bool ValidarJurisdiccion(QLineEdit* campo, QLabel* nombre, bool mover);
    bool ValidarProducto(bool mover);
    bool Duplicado();
    bool CuentaSinFicha(const QString& cuenta);
    void AbrirVentanaModal(const QString& nombre);
    void MostrarTipo(const QString& codigo);
    void LimpiarIngresosBrutos(bool habilitar);
    // The header as the save chain reads it.
    void SincronizarCabecera();

    std::shared_ptr<BaseDatos> db_;
    std::unique_ptr<EditorAsiento> editor_;
    bool sinCabecera_ = false;  // the loaded number has lines but no header
    bool busqueda_ = false;     // a lookup from the number, type or account field is open
    QString errorCarga_;
    QString tipoAplicado_;  // the voucher type whose facts the window holds
};
