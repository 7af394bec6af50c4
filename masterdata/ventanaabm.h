#pragma once
// Shape shared by the maintenance windows with a code field: two rows of three buttons in one
// place (Frame1_0: cmdConfirma, cmdModiCuenta, cmdSalir while a row is added or edited;
// Frame1_1: cmdModifica, cmdBorra, cmdAnula while an existing row is shown), both hidden in
// the empty state. The window sees key presses before its controls: Enter follows the chain
// each window declares, Esc goes to the window's own handler. A field's "leaving" is reported
// when the focus moves to another control of the window (not to another window, such as a
// lookup or a message), never while the window itself is changing its state.

#include <QDialog>
#include <QHash>
#include <QSet>
#include <functional>

class BaseDatos;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
enum class TablaNombres;
enum class TablaPlan;

class VentanaABM : public QDialog {
    Q_OBJECT
  public:
    QFrame* Frame1_0 = nullptr;
    QFrame* Frame1_1 = nullptr;
    QPushButton* cmdConfirma = nullptr;
    QPushButton* cmdModiCuenta = nullptr;
    QPushButton* cmdSalir = nullptr;
    QPushButton* cmdModifica = nullptr;
    QPushButton* cmdBorra = nullptr;
    QPushButton* cmdAnula = nullptr;

    // The row of buttons shown: 0 add and edit, 1 shown row, -1 none.
    int FilaVisible() const;

    // What the window is doing with the code typed: nothing yet, adding it, showing or editing
    // the stored row.
    enum class Modo { Ninguno, Alta, Cambio };
    Modo ModoActual() const { return modo_; }

  protected:
    // `titulo` gives the caption "<titulo> - <company>  [<year>]"; the size is in twips.
    // `conTextos` puts the captions on the buttons (otherwise pictures only).
    VentanaABM(const QString& titulo, int anchoTwips, int altoTwips, QWidget* padre);
    // The six buttons, in a widget to be placed by the window.
    QWidget* CrearBotones(const QStringList& textos = {});
    // Controls of the window, named after their documented names.
    QLineEdit* CrearCampo(const char* nombre, int largo);
    QComboBox* CrearLista(const char* nombre, const QStringList& items);
    // The "Sí" / "No" choices of a yes/no list (index 0 yes).
    static const QStringList& SiNo();
    // The caption of a field (its buddy), and a label that shows the name of a code.
    QLabel* CrearEtiqueta(const QString& texto, QWidget* campo = nullptr);
    QLabel* CrearEtiquetaNombre(const char* nombre);
    // cmdSalir and cmdAnula close the window.
    void ConectarCierre();
    // After every control exists: field look (FiltroCampos), masked look for the given fields,
    // the window's key filter and the leaving reports of the watched fields.
    void PrepararControles(const QList<QWidget*>& mascaras, const QList<QWidget*>& vigilados);
    // Size at least the documented one; centred on the screen when first shown.
    void FijarTamano();

    void MostrarFila(int fila);
    // Enter in `campo` moves the focus to `destino` (nullptr: the first button of the row
    // shown); a disabled or hidden destination passes the focus on along the chain.
    void Encadenar(QWidget* campo, QWidget* destino);
    void IrA(QWidget* destino);
    void IrABotones();
    void IrSiguiente(QWidget* campo);
    // The name label beside a code field, read under the retry rule: " " for a blank code, the
    // name for a code found; otherwise the label is left as it was.
    enum class NombreCodigo { Blanco, Cancelado, Hallado, Inexistente };
    NombreCodigo EtiquetarNombre(TablaNombres tabla, QLineEdit* campo, QLabel* etiqueta);
    // As EtiquetarNombre, and a code not found is refused: `mensaje`, field emptied, label blank.
    void ChequearCodigo(TablaNombres tabla, QLineEdit* campo, QLabel* etiqueta,
                        const QString& mensaje);
    // The parent check of a chart before saving; shows the refusal and focuses the parent field.
    bool ValidarPadre(TablaPlan tabla, QLineEdit* numero, QLineEdit* sumariza);
    // A stored row is shown: change mode, its fields locked, the focus on "Editar".
    void MostrarGuardada();
    // "Editar" on a shown row: fields enabled, the code locked, the focus on `primero`, the add
    // and edit row of buttons.
    void EditarFila(QWidget* codigo, QWidget* primero);
    // Esc: in the code field closes the window; true when it did (elsewhere the window goes back
    // to its idle state).
    bool EscapeEnCodigo(QWidget* origen, QWidget* codigo);
    // Enter in the code field: `salir` leaves it; when that started a new row (and left the
    // window open) the focus goes to `primero`.
    void EnterEnCodigo(QWidget* primero, const std::function<void()>& salir);
    // A notice beside a code field: empty until CodigoRequerido fills it, wrapped rather than
    // cut, read by a screen reader as "Aviso" with its text as value.
    QLabel* CrearAviso(const char* nombre);
    // A blank code keeps the focus in its field and `texto` says why, in the notice and as the
    // field's accessible description (told to a screen reader as it changes). Both go as soon
    // as the field's text changes.
    void CodigoRequerido(QLineEdit* codigo, QLabel* aviso, const QString& texto);

    // Keys seen before the controls. The default handles Enter along the chain and Esc
    // through Escape(); true when the key was consumed.
    virtual bool Tecla(QWidget* origen, int tecla);
    virtual void Escape(QWidget* origen) = 0;
    // A watched field was left by the user.
    virtual void CampoDejado(QWidget* campo) { Q_UNUSED(campo); }

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

    // True while the window changes its own state (leaving reports are ignored meanwhile).
    bool EnTransicion() const { return transicion_ > 0; }
    struct Transicion {
        explicit Transicion(VentanaABM* v) : v_(v) { ++v_->transicion_; }
        ~Transicion() { --v_->transicion_; }
        VentanaABM* v_;
    };

    Modo modo_ = Modo::Ninguno;

  private:
    QHash<QWidget*, QWidget*> siguiente_;
    QList<QWidget*> vigilados_;
    QSet<QLineEdit*> avisados_;  // code fields whose notice goes when their text changes
    int transicion_ = 0;
    bool cerrando_ = false;
    bool centrada_ = false;
    int anchoTwips_;
    int altoTwips_;
};
