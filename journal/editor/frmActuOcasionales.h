#pragma once
// The occasional-party dialog "Datos para el I.V.A.": tax number (CUIT) and name of the
// customer or supplier of a VAT voucher whose entry names no customer or supplier account.
//
// In: an entry number in gParamIntercambio (its stored party is proposed); "NOMBRE" in
// gParamIntercambioExtra[3] puts the focus in the name field. The dialog empties
// gParamIntercambio, gParamIntercambio2 and gParamIntercambioExtra[1..2] when it loads.
// Out: "Aceptar" with a name gives "OK" in gParamIntercambio, the CUIT field as shown (hyphens
// and blanks included) in gParamIntercambio2 and the name in gParamIntercambioExtra[1]; any
// other ending leaves the three empty.
//
// Controls: Label1_0 "&C.U.I.T.:", medCUIT (mask "##-########-#", blanks as prompt),
// Label1_1 "&Nombre:", Text_2 (name, 25 characters), cmdBotones_0 "Aceptar", cmdBotones_1
// "Salir", List1 (earlier parties: CUIT and name; hidden until something is typed).

#include <QDialog>
#include <memory>

class BaseDatos;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kTituloOcasionales = QStringLiteral("Datos para el I.V.A.");  // 3218
inline const QString kMsgDebeIngresarNombre = QStringLiteral("Debe ingresar el nombre");
inline const QString kMsgCaracterNoPermitido =
    QStringLiteral("Ha ingresado un caracter no permitido ");
inline const QString kListaVacia = QStringLiteral("(Vacío)");

class frmActuOcasionales : public QDialog {
    Q_OBJECT
  public:
    // Reads the party of Ocasionales on `db` (gDbEjercicio when null).
    explicit frmActuOcasionales(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // True when the text holds an apostrophe or, unless hyphens are allowed, a hyphen.
    static bool fnCaracteresInvalidos(const QString& Cadena, bool bPermiteGuion);

    enum class Campo { Nombre, Cuit };
    // Fills List1 with the earlier parties whose name (or CUIT) contains what the field holds,
    // each pair once; the placeholder "(Vacío)" when there is none.
    void BuscarOcasionales(Campo por);
    // Shows the list under the field (only refilled when it is already shown).
    void MostrarLista(Campo bajo);
    void OcultarLista();
    // Enter or a double click in the list.
    void TomarDeLista();
    // "Aceptar": true when the dialog answered and closed.
    bool Aceptar();
    // "Salir": the cancelled answer.
    void Salir();

    QLineEdit* medCUIT = nullptr;
    QLineEdit* txtNombre = nullptr;  // Text(2)
    QTreeWidget* List1 = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    void CargarOcasional(const QString& asiento);
    bool SoloMarcador() const;  // the list holds only the "(Vacío)" item
    bool ListaConPartes() const;
    void EnterEnCampo(Campo campo);
    BaseDatos* Db() const;

    std::shared_ptr<BaseDatos> db_;
    bool respondido_ = false;
};
