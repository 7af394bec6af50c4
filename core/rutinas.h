#pragma once
// Small routines every window calls from its load and focus events: button captions and
// pictures, fonts, grid look, field colours, Enter as Tab, value conversions and file checks.
// None keeps state; each acts on the window, control or value it is given.
//
// Key codes are Qt's (Qt::Key_Return / Qt::Key_Enter for Enter, Qt::Key_Up for the Up arrow).

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <unordered_map>
#include <vector>

#include "clave_texto.h"
#include "formato.h"
#include "importe.h"

class QKeyEvent;
class QWidget;
class QAbstractItemView;
class Consulta;

// ---- Window set-up (load event)

// Twips of the original layout units, 15 to a pixel (96 dpi), rounded to the nearest pixel.
inline constexpr int kTwipsPorPixel = 15;
constexpr int Twips(int pixeles) {
    return pixeles * kTwipsPorPixel;
}
constexpr int Pixeles(int twips) {
    return (twips + (twips >= 0 ? 7 : -7)) / kTwipsPorPixel;
}

// "Aceptar" on the button named "cmdBotones_0" and "Salir" on "cmdBotones_1"; missing ones
// are skipped.
void ConfigurarBotones(QWidget* ventana);
// Pictures of the maintenance buttons, found by name: cmdConfirma (confirm), cmdModiCuenta and
// cmdModifica (modify), cmdSalir and cmdAnula (leave or cancel), cmdBorra (delete).
void IconosBotonesABM(QWidget* ventana);
// Search picture on cmdBuscar and cmdBuscar2.
void IconoBotonBuscar(QWidget* ventana);
// The user's character font (gOpcionesFuente 2..7) on labels, option buttons and check boxes,
// and on text and masked fields when option 8 ("Afectar fuente de los campos de ingreso de
// datos") is yes. The label named "Estado" keeps its font.
void AplicarFuenteFormulario(QWidget* ventana);
// Grid colour, row lines (QTableView only), font and text colour from the per-user grid
// options; each missing option is written with its default.
void AplicarFormatoGrilla(QAbstractItemView* grilla);
// Enabled of every text box, masked field (line edits, spin and date boxes), option button,
// combo box and grid of the window. Check boxes and buttons are left alone.
void HabilitarCampos(QWidget* ventana, bool habilitar);
// The skin option has no effect.
void AplicarSkin(QWidget* ventana, const QString& skin);

// A stored colour (0xBBGGRR, or a system colour 0x800000nn) as a QColor.
QColor ColorDesdeVB(long color);
// Background colour of a window or frame (autoFillBackground on).
void AplicarColorFondo(QWidget* control, long color);

// Caption of a window: "<titulo> - <company>  [<year>]".
QString CaptionVentana(const QString& titulo);

// ---- Field look and keys (focus and key events)

// Whole text selected (line edits, spin boxes, editable combos, text edits).
void SeleccionarTexto(QWidget* campo);
// Selection cleared and the cursor at the start.
void QuitarSeleccion(QWidget* campo);
// Whole text selected; blue back colour, white text.
void ColorCampoConFoco(QWidget* campo);
// Selection cleared; white back colour, dark grey (0x404040) text.
void ColorCampoSinFoco(QWidget* campo);
inline const QColor kColorFondoConFoco{0, 0, 255};
inline const QColor kColorTextoConFoco{255, 255, 255};
inline const QColor kColorFondoSinFoco{255, 255, 255};
inline const QColor kColorTextoSinFoco{0x40, 0x40, 0x40};

// Enter of either keyboard block.
bool EsEnter(int tecla);
// A key pressed without Shift, Ctrl, Alt or Meta (a key of the numeric block counts as plain).
bool SinModificadores(const QKeyEvent* k);
// Enter without modifiers: the only Enter that moves on or confirms in a field. Enter with Shift,
// Ctrl, Alt or Meta does nothing there.
bool EnterSolo(const QKeyEvent* k);

// Enter: focus to the next control in tab order (as Tab would); Up: to the previous one (as
// Shift+Tab). Other keys are left alone. The key itself is not consumed: the caller decides.
// True when the focus was moved.
bool NavegarTeclado(QWidget* campo, int tecla);
bool NavegarTecladoControl(QWidget* control, int tecla);
// Enter only.
bool EnterComoTabCombo(QWidget* combo, int tecla);
// Moves the focus from `control` as Tab (adelante) or Shift+Tab would.
bool MoverFoco(QWidget* control, bool adelante);

// Event filter that gives fields their focus behaviour and Enter/Up navigation, so a window
// sets it up in one line: `FiltroCampos::Instalar(this);` after building its controls.
// Masked fields (line edits with an input mask, spin and date boxes) take the focus colours;
// other line edits select their text on focus and drop the selection on leaving; Enter moves
// on and Up moves back from text and masked fields; combo boxes move on with Enter only (Up
// still changes their item). The Enter or Up key that moved the focus is consumed, so it does
// not also reach the window's default button or the next field.
class FiltroCampos : public QObject {
    Q_OBJECT
  public:
    enum class Trato { Texto, Mascara, Combo, Control };
    explicit FiltroCampos(QObject* padre);
    // Creates a filter owned by the window and adds every field it has now.
    static FiltroCampos* Instalar(QWidget* ventana);
    // Adds (or re-classifies) one control; Control = Enter/Up navigation only.
    void Agregar(QWidget* campo, Trato trato);
    void Quitar(QWidget* campo);
    // The treatment Instalar gives a widget; false when it is not a field.
    static bool TratoPorDefecto(QWidget* w, Trato* trato);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    std::unordered_map<QObject*, Trato> campos_;
    bool reenviando_ = false;
};

// ---- Values

// The default when the value is Null (invalid QVariant or a null of any type), else the value.
QVariant ValorSiNulo(const QVariant& valor, const QVariant& defecto);
// The text, or "0" when it is Null or not a number in the regional format.
QString NumeroOCero(const QVariant& texto);
// The text as an amount, 0 when it is not a number.
Importe ValorMoneda(const QString& texto);
// An amount with thousands grouping and two decimals (FormatoImporte(Importe) of formato.h);
// "0" when not a number (NaN, infinities, out of range, or a text that is not a number).
// Stored amounts (INTEGER ten-thousandths) go through Importe, never through these.
QString FormatoImporte(double valor);
QString FormatoImporte(const QString& texto);
// The empty date mask passes (any text of blanks and the two slashes: "  /  /    ", "//", "");
// a valid date is rewritten as the regional short date and passes when it lies within
// gFechaInicioEjercicio..gFechaFinEjercicio; anything else shows "La fecha no corresponde al
// ejercicio" (exclamation) and gives false.
bool ValidarFechaEjercicio(QString& fecha);

// A small recordset: named columns, rows of values and a current row (-1 before the first).
class TablaFilas {
  public:
    TablaFilas() = default;
    TablaFilas(QStringList columnas, std::vector<std::vector<QVariant>> filas);
    // Reads every remaining row of a query.
    static TablaFilas DesdeConsulta(Consulta& consulta);

    const QStringList& Columnas() const { return columnas_; }
    int CantidadFilas() const { return static_cast<int>(filas_.size()); }
    int Indice(const QString& columna) const;  // case-insensitive; -1 when missing
    QVariant Valor(int fila, int columna) const;
    QVariant Valor(int fila, const QString& columna) const { return Valor(fila, Indice(columna)); }
    void Agregar(std::vector<QVariant> fila);

    int FilaActual() const { return actual_; }
    void MoverA(int fila);  // clamped to -1 .. CantidadFilas()
    bool MoverPrimero();
    bool MoverSiguiente();
    bool FinDatos() const { return actual_ >= CantidadFilas() || actual_ < 0; }
    QVariant Campo(const QString& columna) const { return Valor(actual_, columna); }

  private:
    QStringList columnas_;
    std::vector<std::vector<QVariant>> filas_;
    int actual_ = -1;
};

// True when a stored value equals the key value: numbers (integer, double) and dates compare
// as values, anything else as text, the key trimmed, without regard to case.
bool ValorCoincide(const QVariant& campo, const QVariant& clave);

// The result field of the first row whose key field equals the key value, as text ("0" when
// Null); the default when there is none, the recordset is empty or a field is unknown. The
// current row is remembered and restored in every case.
QString BuscarEnRecordset(TablaFilas& rs, const QString& campoClave, const QVariant& valorClave,
                          const QString& campoResultado, const QString& defecto = QString());
// The same over a grid's model: columns named by their horizontal header text; the view's
// current index is remembered and restored.
QString BuscarEnRecordset(QAbstractItemView* grilla, const QString& campoClave,
                          const QVariant& valorClave, const QString& campoResultado,
                          const QString& defecto = QString());

// "Enero" .. "Diciembre" for 1..12, "Error" otherwise.
QString NombreMes(int mes);
QString InvertirCadena(const QString& texto);

// ---- Files, printer, shell

// False for a blank path; else true when a file (not a folder) matches the path, its name
// matched without regard to case; "*" and "?" in the name are wildcards. Any failure: false.
bool ExisteArchivo(const QString& ruta);
// As ExisteArchivo (a blank path is false).
bool ExisteImagen(const QString& ruta);
// As ExisteImagen; when the folder exists but cannot be read shows "Error al intentar leer el
// dispositivo", a line break and the reason, and gives false.
bool ExisteArchivoDispositivo(const QString& ruta);
// False when the system knows no printer.
bool HayImpresora();
// Replaces the look-up of the system's printers (tests); nullptr restores it.
void InstalarListaImpresoras(std::function<QStringList()> lista);
// Opens a file, folder or link with the desktop's associated program.
void AbrirDocumento(const QString& documento);

// Security hooks: let pending events run once; there are no users or access rights.
void SegUsuarios();
void SegNiveles();
void SegControlAccesos();
void SegCambiarClave();
void SegCerrarSesion();
