#pragma once
// The frame every voucher editor is: a window with a menu bar, an upper panel of header fields
// (Campos_0), the editor's grids, a lower panel (Campos_1) with the status line, the menus of
// the add and change modes, the key table (Esc cancels, F2 saves, F3 deletes, F4 prints, F6 goes
// to the grid), the save flow (checks, one write, the message after it), the print question,
// and the leave checks of the fields. Each editor adds only its fields, grids and rules through
// the hooks below.

#include <QString>
#include <QWidget>
#include <initializer_list>

#include "mensajes.h"

class QAbstractItemView;
class QAction;
class QFocusEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QVBoxLayout;

inline const QString kMsgCancelarOperacion =
    QStringLiteral("¿Desea cancelar la operación?");  // 3174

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
    QFrame* Campos[2] = {};
    QLabel* Estado = nullptr;

    // ---- Actions (keys and menus call these)
    void Grabar();    // F2: the checks, one write, the message after it
    void Imprimir();  // F4: the question, then the print
    void Cancelar();  // Esc: asks, then clears
    virtual void NuevoComprobante() = 0;
    virtual void Borrar() = 0;     // F3
    virtual void IrAGrilla() = 0;  // F6
    virtual void TeclasRapidas() = 0;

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
    // The background, the caption, the font and the grids' format.
    void AplicarAspecto(const QString& titulo, std::initializer_list<QAbstractItemView*> grillas);
    // Every child's events come to eventFilter.
    void InstalarFiltros();

    // ---- Hooks
    // False while the editor's logic could not be set up: keys and fields do nothing.
    virtual bool Activo() const = 0;
    // The field the window starts in; it sees no window keys.
    virtual QWidget* CampoEntrada() const = 0;
    // Keys of the entry field (Esc closes the window by default).
    virtual bool TeclaEntrada(QKeyEvent* k);
    // The keys the entry field swallows.
    virtual bool EsTeclaFormulario(int tecla) const;
    // A key of the window past the frame's own (F7, F11 ...).
    virtual bool TeclaPropia(int tecla);
    // A key in a field before the field sees it: true when it was handled.
    virtual bool TeclaCampo(QWidget* campo, QKeyEvent* k);
    virtual void EntraCampo(QWidget* campo);
    // A field gains the focus: EntraCampo by default. True when the event was handled (the
    // field's own handling included).
    virtual bool RecibeFoco(QWidget* campo, QFocusEvent* evento);
    // True when the fields' focus handling runs even while the editor is not set up (keys
    // still do nothing then).
    virtual bool FocoSinEditor() const;
    // Leaving a line field: the field's own handling, then SalirCampo unless the window moves
    // the focus itself. True when the event was handled.
    virtual bool SaleCampo(QWidget* campo, QFocusEvent* evento);
    virtual void SalirCampo(QWidget* campo) = 0;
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
    // The cancel's reset.
    virtual void TrasCancelar() = 0;
    // The print: its preparation (false stops it), its question (none when empty) with the
    // default answer, and the print itself.
    virtual bool PrepararImpresion();
    virtual QString PreguntaImprimir() const;
    virtual Respuesta DefectoImprimir() const;
    virtual void ImprimirComprobante() = 0;

    // ---- Helpers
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

    int transicion_ = 0;  // the window moves the focus itself: leave checks are quiet
};
