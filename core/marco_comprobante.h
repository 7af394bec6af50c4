#pragma once
// The frame every voucher editor is: a window with a menu bar, an upper panel of header fields
// (Campos_0), the editor's grids, a lower panel (Campos_1) with the status line, the menus of
// the add and change modes, the key table (Esc cancels, F2 saves, F3 deletes, F4 prints, F6 goes
// to the grid), the save flow (checks, one write, the message after it), the print question,
// the delete flow, the cheque search, the load's failure, the leave checks of the fields, and
// the field kinds (campos_comprobante.h): each editor declares its fields in their tab order
// with their kinds and exceptions, and adds only its fields, grids and rules through the hooks
// below.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

#include "campos_comprobante.h"
#include "mensajes.h"

class QAbstractItemView;
class QAction;
class QFocusEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QVBoxLayout;
class CursorEspera;

inline const QString kMsgCancelarOperacion =
    QStringLiteral("¿Desea cancelar la operación?");  // 3174
inline const QString kTituloLocalizarCheque = QStringLiteral("Localizar cheque");
inline const QString kPreguntaCheque = QStringLiteral("Ingresar el número de cheque a localizar:");

// The captions of the frame's own menu items and how the file menu is split.
struct MenusComprobante {
    QString nuevo;
    QString grabar;
    QString imprimir;
    QString eliminar;
    bool separarEliminar = true;  // a separator between printing and deleting
};

class MarcoComprobante : public QWidget {
    Q_OBJECT
  public:
    ~MarcoComprobante() override;

    // ---- Controls of the frame
    QMenuBar* menuPrincipal = nullptr;
    QAction* mnuNuevo = nullptr;
    QAction* mnuGrabar = nullptr;
    QAction* mnuCancelar = nullptr;
    QAction* mnuImprimir = nullptr;
    QAction* mnuEliminar = nullptr;
    QAction* mnuSalir = nullptr;
    QAction* mnuTeclas = nullptr;
    QAction* mnuLocalizarCheque = nullptr;  // editors that search cheques (AccionLocalizarCheque)
    QFrame* Campos[2] = {};
    QLabel* Estado = nullptr;

    // ---- Actions (keys and menus call these)
    void Grabar();    // F2: the checks, one write, the message after it
    void Imprimir();  // F4: the question, then the print
    void Cancelar();  // Esc: asks, then clears
    // F3: the edits in progress confirmed, the fields into the editor, the delete, the reset.
    virtual void Borrar();
    // The cheque search: asks the number ("Localizar cheque"), then opens what carries it.
    void LocalizarCheque();
    // "Nuevo comprobante": the editor's reset, as the window's own change.
    virtual void NuevoComprobante();
    virtual void IrAGrilla() = 0;  // F6
    virtual void TeclasRapidas() = 0;

    // The fields as declared: the window's tab order.
    std::vector<QWidget*> OrdenCampos() const;
    // The declaration of a field (nullptr when it has none).
    const CampoDeclarado* Declaracion(const QWidget* control) const;

  protected:
    // A top-level window named `nombre`.
    MarcoComprobante(QWidget* padre, const QString& nombre);

    // ---- Building
    // The window's size (twips) and its main layout.
    QVBoxLayout* ConstruirRaiz(int ancho, int alto);
    // Campos_<indice>: a framed panel of the window.
    QFrame* ConstruirPanel(int indice);
    // The menu bar: Archivo (new, save, cancel, MenuEdicion, print, MenuImpresion, delete,
    // exit) and Ayuda (MenuAyuda, quick keys).
    void ConstruirMenus(const MenusComprobante& menus);
    static QAction* Accion(QMenu* menu, const char* nombre, const QString& texto);
    // "Localizar cheque" in a menu, and the "..." button beside a cheque field: both search.
    QAction* AccionLocalizarCheque(QMenu* menu);
    QPushButton* BotonCheque(const char* nombre, QWidget* padre);
    // A field of the window: at most `largo` characters, or the input mask given; `ancho` twips
    // wide (0: as the layout gives).
    static QLineEdit* Campo(const QString& nombre, int largo, int ancho, QWidget* padre,
                            const QString& mascara = {});
    // The fields in their tab order, each with its kind and its exceptions: the tab order is
    // set from the list.
    void DeclararCampos(std::initializer_list<CampoDeclarado> campos);
    // The background, the caption, the font and the grids' format.
    void AplicarAspecto(const QString& titulo, std::initializer_list<QAbstractItemView*> grillas);
    // Every child's events come to eventFilter.
    void InstalarFiltros();
    // A step of the load: its failure is kept and told by FinCarga.
    void PasoCarga(const std::function<void()>& paso);
    // The end of the load: without the editor's logic the upper panel, the controls given and the
    // voucher's menu items are disabled; then the failures kept are told.
    void FinCarga(CursorEspera& espera, std::initializer_list<QWidget*> sinEditor);

    // ---- Hooks
    // False while the editor's logic could not be set up: keys and fields do nothing.
    virtual bool Activo() const = 0;
    // The field the window starts in; it sees no window keys: Esc closes the window, Enter
    // runs EnterEntrada.
    virtual QWidget* CampoEntrada() const = 0;
    // Enter in the entry field: to the next declared field.
    virtual void EnterEntrada();
    // The keys the entry field swallows.
    virtual bool EsTeclaFormulario(int tecla) const;
    // A key of the window past the frame's own (F7, F11 ...).
    virtual bool TeclaPropia(int tecla);
    // A key of the editor's own in a field, before the field's kind sees it: true when it was
    // handled.
    virtual bool TeclaCampo(QWidget* campo, QKeyEvent* k);
    // A control gains the focus (a line field after its own handling and look).
    virtual void EntraCampo(QWidget* campo);
    // True when the fields' focus handling runs even while the editor is not set up (keys
    // and leave checks still do nothing then).
    virtual bool FocoSinEditor() const;
    // A control loses the focus, to another window too (a line field after its own handling
    // and look).
    virtual void DejaCampo(QWidget* campo);
    // The leave checks of a line field: only within the window, while the editor is set up and
    // the window is not changing its own state.
    virtual void SalirCampo(QWidget* campo) = 0;
    // The fiscal year that date fields with the year test are checked against.
    virtual PeriodoEjercicio Ejercicio() const;
    // The menu items an editor adds to the file and help menus.
    virtual void MenuEdicion(QMenu* archivo);
    virtual void MenuImpresion(QMenu* archivo);
    virtual void MenuAyuda(QMenu* ayuda);
    virtual void MenuNuevo();
    virtual void MenuCancelar();
    // The save: the checks before the write (false refuses it, and nothing is written), the
    // one write (true when it was committed), the message after the commit (none when empty)
    // and the window's step after a save.
    virtual bool ComprobarAntesDeGrabar() = 0;
    virtual bool Escribir() = 0;
    virtual QString MensajeGrabado() const;
    virtual void TrasGrabar() = 0;
    // The reset for a new voucher (NuevoComprobante).
    virtual void LimpiarComprobante();
    // The cancel's reset.
    virtual void TrasCancelar() = 0;
    // The delete: the edits in progress confirmed (false stops it), the fields handed to the
    // editor, the delete itself (true when done) and the window's step after it.
    virtual bool ConfirmarEdiciones();
    virtual void SincronizarCampos();
    virtual bool BorrarComprobante();
    virtual void TrasBorrar();
    // The cheque search's second half: the voucher that carries the number typed.
    virtual void AbrirCheque(const QString& texto);
    // The print: its preparation (false stops it), its question (none when empty) with the
    // default answer, and the print itself.
    virtual bool PrepararImpresion();
    virtual QString PreguntaImprimir() const;
    virtual Respuesta DefectoImprimir() const;
    virtual void ImprimirComprobante() = 0;

    // ---- Helpers
    // The window changes its own state (a reset, a voucher shown, the focus moved by the
    // window): while `cambio` runs the leave checks and the change handlers stay quiet.
    void Quieto(const std::function<void()>& cambio);
    // True while such a change runs.
    bool EnCambio() const { return transicion_ > 0; }
    bool TeclaFormulario(int tecla);
    // A line field's own focus handling, then its look: a plain field selects its text on
    // focus in and clears the selection on focus out; a masked one takes the focus colours.
    static void FocoDelCampo(QLineEdit* campo, QFocusEvent* evento);
    void Enfocar(QWidget* campo);
    void EnfocarControl(const QString& nombre);

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

    int transicion_ = 0;  // the window changes its own state: leave checks are quiet (Quieto)

  private:
    // The kind's keys of a declared line field: Enter, Up and the key rule.
    bool TeclaDeTipo(QWidget* control, QKeyEvent* k);
    // The key rule only (the entry field's Enter is the window's).
    bool FiltrarTeclaDeclarada(QWidget* control, QKeyEvent* k);
    void EnterCampo(QLineEdit* campo, const CampoDeclarado& d);
    // Enter in a date: false when the focus stays.
    bool EnterFecha(QLineEdit* campo, const ReglaCampo& regla);
    bool RecibeFoco(QWidget* campo, QFocusEvent* evento);
    bool SaleCampo(QWidget* campo, QFocusEvent* evento);

    std::vector<CampoDeclarado> campos_;
    QStringList erroresCarga_;
};
