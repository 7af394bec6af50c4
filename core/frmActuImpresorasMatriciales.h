#pragma once
// Dot-matrix printer definitions (table ImpresorasMatriciales of the company database), kept
// by the maintenance window frmActuImpresorasMatriciales: typing a code that does not exist
// starts a new definition ("Agrega"), an existing one is shown read-only for change or
// deletion ("Modifica"). Deleting asks nothing. Opened modally.
//
// Controls keep their documented names: txtCodigo, txtNombre, txtRenglonesPagina,
// txtRenglonesEncabezado, txtLPT, txtNombreEnLaRed, txtComprimida, txtCodigoNuevaPAgina,
// chkNumeroPagina, chkTotalesDeIVA, chkPreview; the button frames Frame1_0 (cmdConfirma,
// cmdModiCuenta, cmdSalir) and Frame1_1 (cmdModifica, cmdBorra, cmdAnula).

#include <QDialog>
#include <QString>
#include <optional>

class BaseDatos;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class Transaccion;

// One printer definition. The numeric columns keep the text of their boxes until they are
// written; a new definition starts with 0, 0 and port 1.
struct DefinicionImpresora {
    bool guardada = false;  // stored under its code (false for a new definition)
    QString codigo;         // the key: the table has no other
    QString nombre;
    QString renglonesPagina = QStringLiteral("0");
    QString renglonesEncabezado = QStringLiteral("0");
    QString lpt = QStringLiteral("1");
    QString nombreEnLaRed;
    QString codigoComprimido;
    QString codigoNuevaPagina;
    bool numeroPagina = false;
    bool totalesIva = false;
    bool vistaPrevia = false;
};

// The first definition with that code (compared without regard to case); Null texts read as
// empty, a Null port as 1, a switch is on only when its column is "S".
std::optional<DefinicionImpresora> BuscarImpresora(BaseDatos& db, const QString& codigo);
// Writes the definition inside the caller's write transaction: a new row for a new one (then it
// is `guardada`), else the first row with its code (a new row when that code is gone
// meanwhile). The numeric boxes must hold whole numbers (ErrorOperacion otherwise).
void GrabarImpresora(Transaccion& t, DefinicionImpresora& d);
// Deletes the first definition with that code; nothing when there is none.
void BorrarImpresora(BaseDatos& db, const QString& codigo);

inline const QString kTituloImpresoras = QStringLiteral("Impresoras Matriciales");
inline const QString kTextoNumeroInvalido =
    QStringLiteral("El valor ingresado debe ser un número entero");
inline const QString kTextoCodigoExistente =
    QStringLiteral("Ya existe una impresora con ese código");

class frmActuImpresorasMatriciales : public QDialog {
    Q_OBJECT
  public:
    enum class Modo { Vacio, Agrega, Modifica };

    explicit frmActuImpresorasMatriciales(QWidget* padre = nullptr);
    ~frmActuImpresorasMatriciales() override;

    Modo ModoActual() const { return modo_; }

    // Leaving the code box: starts a new definition or shows the existing one.
    void SalirCodigo();
    // F1 or Ctrl in the code box: the generic lookup over the definitions.
    void Buscar();
    // cmdConfirma, cmdModifica, cmdBorra and Esc outside the code box.
    void Confirmar();
    void Modificar();
    void Borrar();
    void Abandonar();

    QLineEdit* txtCodigo = nullptr;
    QLineEdit* txtNombre = nullptr;
    QLineEdit* txtRenglonesPagina = nullptr;
    QLineEdit* txtRenglonesEncabezado = nullptr;
    QLineEdit* txtLPT = nullptr;
    QLineEdit* txtNombreEnLaRed = nullptr;
    QLineEdit* txtComprimida = nullptr;
    QLineEdit* txtCodigoNuevaPAgina = nullptr;
    QCheckBox* chkNumeroPagina = nullptr;
    QCheckBox* chkTotalesDeIVA = nullptr;
    QCheckBox* chkPreview = nullptr;
    QFrame* Frame1_0 = nullptr;
    QFrame* Frame1_1 = nullptr;
    QPushButton* cmdConfirma = nullptr;
    QPushButton* cmdModiCuenta = nullptr;
    QPushButton* cmdSalir = nullptr;
    QPushButton* cmdModifica = nullptr;
    QPushButton* cmdBorra = nullptr;
    QPushButton* cmdAnula = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void ConstruirControles();
    void Form_Load();
    void Mostrar(const DefinicionImpresora& d);
    DefinicionImpresora Leer() const;
    void HabilitarTodo(bool habilitar);
    void Reiniciar();  // fields enabled and cleared, frames hidden, focus in an empty code
    bool ValidarNumeros();

    Modo modo_ = Modo::Vacio;
    QString codigoMostrado_;
    bool buscando_ = false;
};
