/*
 * General helpers for the program's windows: look of controls, keyboard movement, value
 * conversion, in-memory query results, lookups and file checks. FiltroCampos::Instalar classifies
 * a window's fields, and its event filter then sends focus changes to the selection and colour
 * functions and keys to MoverFoco. Both BuscarEnRecordset versions scan through Buscar, which
 * leaves the comparison to ValorCoincide. The file checks share one folder search and differ in
 * how they report a folder that cannot be read. Fonts, grid colours, captions and the valid date
 * range come from globals, which must be loaded before those functions are used.
 */
#include "rutinas.h"

#include <dirent.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "accesibilidad.h"
#include "archivos.h"
#include "basedatos.h"
#include "configuracion.h"
#include "disposicion.h"
#include "globales.h"
#include "mensajes.h"

namespace {

// Inner parts of compound controls (the edit of a combo or spin box, a grid's cell editor, a
// combo's drop-down list) are not fields of the window.
bool DentroDeCompuesto(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
        // The window itself has been tested by now and ends the climb. A field of a dialog whose
        // parent is a grid is therefore not taken for a part of that grid.
        if (p->isWindow()) break;
    }
    // A combo's drop-down is a window of its own whose owner chain leads to the combo.
    for (const QObject* o = w->parent(); o; o = o->parent())
        if (qobject_cast<const QComboBox*>(o)) return true;
    return false;
}

// Controls of the window itself, not of a dialog or pop-up that belongs to it.
bool EsCampoPropio(const QWidget* w, const QWidget* ventana) {
    return w->window() == ventana->window() && !DentroDeCompuesto(w);
}

bool EsTextoMultilinea(const QWidget* w) {
    return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

bool EsCampoDeTexto(const QWidget* w) {
    // Date and time edits count as text fields here, because in Qt they derive from
    // QAbstractSpinBox.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           EsTextoMultilinea(w);
}

// The picture of a button found by name; a button without a caption is named by `texto`.
void FijarIcono(QWidget* ventana, const char* nombre, QStyle::StandardPixmap pixmap,
                const QString& texto) {
    auto* b = ventana->findChild<QAbstractButton*>(QString::fromLatin1(nombre));
    // A missing button is skipped, so one list of names can serve windows that have only some of
    // them.
    if (!b) return;
    b->setIcon(b->style()->standardIcon(pixmap, nullptr, b));
    if (b->text().trimmed().isEmpty()) NombrarBotonIcono(b, texto);
}

void FijarColores(QWidget* campo, const QColor& fondo, const QColor& texto) {
    // Starts from the field's own palette to keep its other colours. setColor without a group sets
    // the active, inactive and disabled states alike, so a disabled field shows these colours too.
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, texto);
    campo->setPalette(p);
}

// Gives access to the protected focus step so the focus moves exactly as with Tab.
class AccesoFoco : public QWidget {
  public:
    using QWidget::focusNextPrevChild;
};

}  // namespace

// ---- Window set-up

void ConfigurarBotones(QWidget* ventana) {
    if (!ventana) return;
    if (auto* b = ventana->findChild<QAbstractButton*>(QStringLiteral("cmdBotones_0")))
        b->setText(QStringLiteral("Aceptar"));
    if (auto* b = ventana->findChild<QAbstractButton*>(QStringLiteral("cmdBotones_1")))
        b->setText(QStringLiteral("Salir"));
}

void IconosBotonesABM(QWidget* ventana) {
    if (!ventana) return;
    FijarIcono(ventana, "cmdConfirma", QStyle::SP_DialogSaveButton, QStringLiteral("Aceptar"));
    FijarIcono(ventana, "cmdModiCuenta", QStyle::SP_FileDialogDetailedView,
               QStringLiteral("Editar"));
    FijarIcono(ventana, "cmdModifica", QStyle::SP_FileDialogDetailedView, QStringLiteral("Editar"));
    FijarIcono(ventana, "cmdSalir", QStyle::SP_DialogCancelButton, QStringLiteral("Salir"));
    FijarIcono(ventana, "cmdAnula", QStyle::SP_DialogCancelButton, QStringLiteral("Cancelar"));
    FijarIcono(ventana, "cmdBorra", QStyle::SP_TrashIcon, QStringLiteral("Eliminar"));
}

void IconoBotonBuscar(QWidget* ventana) {
    if (!ventana) return;
    FijarIcono(ventana, "cmdBuscar", QStyle::SP_FileDialogContentsView, QStringLiteral("Buscar"));
    FijarIcono(ventana, "cmdBuscar2", QStyle::SP_FileDialogContentsView, QStringLiteral("Buscar"));
}

void AplicarFuenteFormulario(QWidget* ventana) {
    if (!ventana) return;
    // Labels, radio buttons and check boxes take the font in any case; this option adds the text
    // fields.
    const bool campos = EsSi(gOpcionesFuente[8]);
    // A fraction is cut off, so 10.5 gives 10. Zero or less becomes 8, because setPointSize needs
    // a positive size.
    int tamano = static_cast<int>(NumeroInicial(gOpcionesFuente[3]));
    if (tamano <= 0) tamano = 8;
    // The style options are stored as text: "True" in any letter case turns one on and anything
    // else turns it off.
    const auto verdadero = [](const QString& s) {
        return s.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    };

    const auto controles = ventana->findChildren<QWidget*>();
    for (QWidget* w : controles) {
        if (!EsCampoPropio(w, ventana)) continue;
        bool participa = qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w) ||
                         qobject_cast<QCheckBox*>(w);
        if (!participa && campos) participa = EsCampoDeTexto(w);
        if (!participa) continue;
        // The label named Estado keeps the font it was given elsewhere.
        if (qobject_cast<QLabel*>(w) && w->objectName() == QLatin1String("Estado")) continue;
        QFont f = w->font();
        // Without a stored family the control keeps its own, while size and styles still change.
        if (!gOpcionesFuente[2].isEmpty()) f.setFamily(gOpcionesFuente[2]);
        f.setPointSize(tamano);
        f.setBold(verdadero(gOpcionesFuente[4]));
        f.setItalic(verdadero(gOpcionesFuente[5]));
        f.setStrikeOut(verdadero(gOpcionesFuente[6]));
        f.setUnderline(verdadero(gOpcionesFuente[7]));
        w->setFont(f);
    }
}

void AplicarFormatoGrilla(QAbstractItemView* grilla) {
    if (!grilla) return;
    QPalette p = grilla->palette();
    p.setColor(QPalette::Base, ColorDesdeVB(gColorFondoGrillas));
    const OpcionesRejilla o = LeerOpcionesRejilla();
    // Only table views have grid lines; other item views still get the colours and font.
    if (auto* tabla = qobject_cast<QTableView*>(grilla)) tabla->setShowGrid(o.mostrarLineas);
    QFont f = grilla->font();
    if (!o.nombreFuente.isEmpty()) f.setFamily(o.nombreFuente);
    p.setColor(QPalette::Text, ColorDesdeVB(static_cast<long>(o.colorFuente)));
    f.setPointSize(o.formato.tamano > 0 ? o.formato.tamano : 8);
    f.setBold(o.formato.negrita);
    f.setItalic(o.formato.cursiva);
    f.setStrikeOut(o.formato.tachado);
    f.setUnderline(o.formato.subrayado);
    grilla->setPalette(p);
    grilla->setFont(f);
    // Called last, when the grid already has the new font.
    AjustarFilas(grilla);
}

void HabilitarCampos(QWidget* ventana, bool habilitar) {
    if (!ventana) return;
    const auto controles = ventana->findChildren<QWidget*>();
    for (QWidget* w : controles) {
        if (!EsCampoPropio(w, ventana)) continue;
        // Check boxes, push buttons and labels are not in this list and keep their state.
        if (EsCampoDeTexto(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractItemView*>(w))
            w->setEnabled(habilitar);
    }
}

void AplicarSkin(QWidget*, const QString&) {}

QColor ColorDesdeVB(long color) {
    // A long can have 64 bits, so a negative 32-bit value arrives with its upper half filled; the
    // mask leaves the low 32. For example -2147483643 becomes 0x80000005, which has the high bit
    // set and index 5, and gives the palette's Base colour.
    const auto v = static_cast<unsigned long>(color) & 0xFFFFFFFFul;
    // With the high bit set, the low byte is an index of a system colour, answered from the
    // application's palette so that it follows the desktop theme. Indexes without a case get the
    // Window colour.
    if (v & 0x80000000ul) {
        const QPalette p = QApplication::palette();
        switch (v & 0xFFu) {
            case 5:
                return p.color(QPalette::Base);  // window background
            case 8:
                return p.color(QPalette::Text);  // window text
            case 13:
                return p.color(QPalette::Highlight);  // selection
            case 14:
                return p.color(QPalette::HighlightedText);
            case 15:
                return p.color(QPalette::Button);  // button face
            case 18:
                return p.color(QPalette::ButtonText);  // button text
            default:
                return p.color(QPalette::Window);
        }
    }
    // Red is in the lowest byte and blue in the third, the reverse of the usual RRGGBB: 255 is
    // pure red and 16711680 (0xFF0000) is pure blue.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

void AplicarColorFondo(QWidget* control, long color) {
    if (!control) return;
    QPalette p = control->palette();
    p.setColor(QPalette::Window, ColorDesdeVB(color));
    control->setPalette(p);
    // Without this a child widget may leave its background to its parent, and the colour set above
    // would not show.
    control->setAutoFillBackground(true);
}

QString CaptionVentana(const QString& titulo) {
    // "Cuentas" with company "Norte" and year "2024" gives "Cuentas - Norte  [2024]", with two
    // spaces before the bracket.
    return titulo + QStringLiteral(" - ") + gNombreEmpresa + QStringLiteral("  [") +
           gNombreEjercicio + QStringLiteral("]");
}

// ---- Field look and keys

void SeleccionarTexto(QWidget* campo) {
    if (auto* e = qobject_cast<QLineEdit*>(campo)) {
        e->setSelection(0, e->text().length());
        // With an input mask, text() can be shorter than what is displayed because blank positions
        // are dropped, so a selection by its length could stop short.
        if (e->text().isEmpty() || !e->inputMask().isEmpty()) e->selectAll();
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(campo)) {
        s->selectAll();
    } else if (auto* c = qobject_cast<QComboBox*>(campo)) {
        // A combo that is not editable has no line edit and nothing to select.
        if (c->lineEdit()) c->lineEdit()->selectAll();
    } else if (auto* t = qobject_cast<QTextEdit*>(campo)) {
        t->selectAll();
    } else if (auto* pt = qobject_cast<QPlainTextEdit*>(campo)) {
        pt->selectAll();
    }
}

void QuitarSeleccion(QWidget* campo) {
    QLineEdit* e = qobject_cast<QLineEdit*>(campo);
    if (!e) {
        // An editable combo is treated through its line edit; one that is not editable matches no
        // branch and stays as it is.
        if (auto* c = qobject_cast<QComboBox*>(campo)) e = c->lineEdit();
    }
    if (e) {
        e->deselect();
        // Position 0 also scrolls a long text back to its beginning.
        e->setCursorPosition(0);
        return;
    }
    if (auto* s = qobject_cast<QAbstractSpinBox*>(campo)) {
        // The spin box's own edit is reached through its children.
        if (auto* le = s->findChild<QLineEdit*>()) {
            le->deselect();
            le->setCursorPosition(0);
        }
    } else if (auto* t = qobject_cast<QTextEdit*>(campo)) {
        // textCursor returns a copy, so it must be set back to take effect. Moving it without
        // keeping the anchor is what removes the selection.
        QTextCursor c = t->textCursor();
        c.setPosition(0);
        t->setTextCursor(c);
    } else if (auto* pt = qobject_cast<QPlainTextEdit*>(campo)) {
        QTextCursor c = pt->textCursor();
        c.setPosition(0);
        pt->setTextCursor(c);
    }
}

void ColorCampoConFoco(QWidget* campo) {
    if (!campo) return;
    SeleccionarTexto(campo);
    FijarColores(campo, kColorFondoConFoco, kColorTextoConFoco);
}

void ColorCampoSinFoco(QWidget* campo) {
    if (!campo) return;
    QuitarSeleccion(campo);
    FijarColores(campo, kColorFondoSinFoco, kColorTextoSinFoco);
}

bool MoverFoco(QWidget* control, bool adelante) {
    if (!control) return false;
    QWidget* ventana = control->window();
    // Qt steps from the window's focus widget, not from the object the call is made on, so the
    // control must hold the focus first. One that cannot take it is left alone and the step starts
    // from the current field.
    if (ventana->focusWidget() != control && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
    // The using declaration still names QWidget's own member, so this pointer can be applied to
    // any QWidget without a cast. The function is virtual, so a widget's override is still the one
    // called.
    static const auto paso = &AccesoFoco::focusNextPrevChild;
    return (control->*paso)(adelante);
}

bool NavegarTeclado(QWidget* campo, int tecla) {
    return NavegarTecladoControl(campo, tecla);
}

bool NavegarTecladoControl(QWidget* control, int tecla) {
    // The result tells the event filter whether the key was used: false, also when there is
    // nowhere to move, lets the field receive it.
    if (EsEnter(tecla)) return MoverFoco(control, true);
    if (tecla == Qt::Key_Up) return MoverFoco(control, false);
    return false;
}

bool EnterComoTabCombo(QWidget* combo, int tecla) {
    // Up is left to the combo, which uses it to change the selected item.
    if (EsEnter(tecla)) return MoverFoco(combo, true);
    return false;
}

// ---- Field filter

FiltroCampos::FiltroCampos(QObject* padre) : QObject(padre) {}

bool FiltroCampos::TratoPorDefecto(QWidget* w, Trato* trato) {
    // Leaves out the line edit inside a spin box or combo, which would otherwise be registered as
    // a second field and react twice.
    if (!w || DentroDeCompuesto(w)) return false;
    Trato t;
    // Spin boxes share the treatment of masked edits. Multi-line edits get none, so Enter keeps
    // inserting a line in them.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        t = e->inputMask().isEmpty() ? Trato::Texto : Trato::Mascara;
    else if (qobject_cast<QAbstractSpinBox*>(w))
        t = Trato::Mascara;
    else if (qobject_cast<QComboBox*>(w))
        t = Trato::Combo;
    else
        return false;
    if (trato) *trato = t;
    return true;
}

FiltroCampos* FiltroCampos::Instalar(QWidget* ventana) {
    // The window owns the filter, so it lives as long as the window and the caller need not delete
    // it.
    auto* filtro = new FiltroCampos(ventana);
    const auto controles = ventana->findChildren<QWidget*>();
    for (QWidget* w : controles) {
        Trato t;
        if (w->window() == ventana->window() && TratoPorDefecto(w, &t)) filtro->Agregar(w, t);
    }
    return filtro;
}

void FiltroCampos::Agregar(QWidget* campo, Trato trato) {
    if (!campo) return;
    // A field that is already registered only changes its treatment; the filter and the connection
    // are not installed twice.
    if (!campos_.contains(campo)) {
        campo->installEventFilter(this);
        // Removes the key when the field dies, so that a later object at the same address is not
        // taken for it.
        connect(campo, &QObject::destroyed, this, [this](QObject* o) { campos_.erase(o); });
    }
    campos_[campo] = trato;
    // Masked fields get their resting colours now, since no focus-out event may have reached them
    // yet. A field holding the focus is left as it is.
    if (trato == Trato::Mascara && !campo->hasFocus())
        FijarColores(campo, kColorFondoSinFoco, kColorTextoSinFoco);
}

void FiltroCampos::Quitar(QWidget* campo) {
    // erase returns how many keys it removed, so an unregistered field is untouched. The
    // connection to destroyed stays, and erasing an absent key does nothing.
    if (campos_.erase(campo)) campo->removeEventFilter(this);
}

bool FiltroCampos::eventFilter(QObject* objeto, QEvent* evento) {
    const auto it = campos_.find(objeto);
    if (it == campos_.end()) return false;
    // The cast is valid because Agregar, which fills the map, accepts only widgets.
    auto* w = static_cast<QWidget*>(objeto);
    const Trato trato = it->second;

    switch (evento->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // Combos handle their focus alone, with no change of look.
            if (trato != Trato::Texto && trato != Trato::Mascara) return false;
            // The field handles its own focus change first (a masked edit moves its cursor
            // there), then it gets the look.
            static_cast<QObject*>(w)->event(evento);
            const bool entra = evento->type() == QEvent::FocusIn;
            if (trato == Trato::Mascara)
                entra ? ColorCampoConFoco(w) : ColorCampoSinFoco(w);
            else
                entra ? SeleccionarTexto(w) : QuitarSeleccion(w);
            return true;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            // Combinations such as Ctrl+Up or Shift+Enter stay with the field. The keypad flag is
            // not tested, so the keypad's Enter moves on like the main one.
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
                return false;
            if (trato == Trato::Combo) {
                if (auto* c = qobject_cast<QComboBox*>(w); c && c->view() && c->view()->isVisible())
                    return false;  // Enter picks from the open list
                return EnterComoTabCombo(w, k->key());
            }
            // In a spin box this makes Up go to the previous field instead of raising the value.
            return NavegarTecladoControl(w, k->key());
        }
        default:
            return false;
    }
}

// ---- Values

QVariant ValorSiNulo(const QVariant& valor, const QVariant& defecto) {
    // An empty string is not Null and is returned as it is.
    return valor.isNull() ? defecto : valor;
}

QString NumeroOCero(const QVariant& texto) {
    if (texto.isNull()) return QStringLiteral("0");
    const QString s = texto.toString();
    // A numeric text is returned exactly as written, without being reformatted.
    return EsNumerico(s) ? s : QStringLiteral("0");
}

Importe ValorMoneda(const QString& texto) {
    return LeerImporte(texto).value_or(Importe());
}

QString FormatoImporte(double valor) {
    // NaN and infinity are answered here, before the conversion; a finite value too large for
    // Importe throws and gives "0" as well.
    if (!std::isfinite(valor)) return QStringLiteral("0");
    try {
        return FormatoImporte(Importe::DesdeDouble(valor, Redondeo::MitadLejosDeCero));
    } catch (const std::overflow_error&) {
        return QStringLiteral("0");
    }
}

QString FormatoImporte(const QString& texto) {
    const auto i = LeerImporte(texto);
    return i ? FormatoImporte(*i) : QStringLiteral("0");
}

bool ValidarFechaEjercicio(QString& fecha) {
    // A field with nothing but blanks, slashes and underscores, such as "__/__/____", counts as
    // empty. It is accepted with no message and left unchanged.
    bool vacia = true;
    for (QChar c : fecha)
        if (c != QLatin1Char(' ') && c != QLatin1Char('/') && c != QLatin1Char('_')) vacia = false;
    if (vacia) return true;

    const QDate d = LeerFecha(fecha);
    if (d.isValid()) {
        // The caller's text is rewritten in the short format even when the date then proves to be
        // outside the year.
        fecha = FechaCorta(d);
        // Both limits are included. When either one is not set, no date can pass and the message
        // is shown.
        if (gFechaInicioEjercicio.isValid() && gFechaFinEjercicio.isValid() &&
            d >= gFechaInicioEjercicio && d <= gFechaFinEjercicio)
            return true;
    }
    MsgExclamacion(QStringLiteral("La fecha no corresponde al ejercicio"));
    return false;
}

// ---- Recordset

TablaFilas::TablaFilas(QStringList columnas, std::vector<std::vector<QVariant>> filas)
    : columnas_(std::move(columnas)), filas_(std::move(filas)) {
    // A table with rows starts on the first one; a negative current row means there is none.
    if (!filas_.empty()) actual_ = 0;
}

TablaFilas TablaFilas::DesdeConsulta(Consulta& consulta) {
    QStringList columnas;
    const int n = consulta.Columnas();
    for (int i = 0; i < n; ++i) columnas << consulta.NombreColumna(i);
    std::vector<std::vector<QVariant>> filas;
    // Reads the query to its end, so the table no longer depends on it afterwards.
    while (consulta.Siguiente()) {
        std::vector<QVariant> fila;
        fila.reserve(n);
        for (int i = 0; i < n; ++i) fila.push_back(consulta.Valor(i));
        filas.push_back(std::move(fila));
    }
    return TablaFilas(std::move(columnas), std::move(filas));
}

int TablaFilas::Indice(const QString& columna) const {
    // With repeated column names the first one wins. The -1 for an unknown name can go straight to
    // Valor, which answers it with an invalid value.
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].compare(columna, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant TablaFilas::Valor(int fila, int columna) const {
    if (fila < 0 || fila >= CantidadFilas() || columna < 0) return QVariant();
    const auto& f = filas_[static_cast<size_t>(fila)];
    // Rows are not required to be as long as the column list; a missing cell reads as an invalid
    // value.
    return columna < static_cast<int>(f.size()) ? f[static_cast<size_t>(columna)] : QVariant();
}

void TablaFilas::Agregar(std::vector<QVariant> fila) {
    filas_.push_back(std::move(fila));
    // The first row added to an empty table becomes the current one; later additions do not move
    // it.
    if (actual_ < 0) actual_ = 0;
}

void TablaFilas::MoverA(int fila) {
    // The range runs from -1 (no row) to the row count (past the last one). With 3 rows,
    // MoverA(99) leaves 3.
    actual_ = std::clamp(fila, -1, CantidadFilas());
}

bool TablaFilas::MoverPrimero() {
    actual_ = CantidadFilas() > 0 ? 0 : -1;
    return actual_ == 0;
}

bool TablaFilas::MoverSiguiente() {
    // Stops one past the last row: with 3 rows it goes from 2 to 3, and further calls stay there.
    // From -1 it steps onto row 0.
    if (actual_ < CantidadFilas()) ++actual_;
    return !FinDatos();
}

namespace {

bool EsTipoNumerico(const QVariant& v) {
    // Booleans are not in the list, so ValorCoincide compares a boolean key as text.
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

bool EsTipoEntero(const QVariant& v) {
    return EsTipoNumerico(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

QDate FechaDeValor(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    // The database's date format is tried first and the typed one only if that fails. A text in
    // neither gives an invalid date.
    QDate d = FechaDeSql(s);
    if (!d.isValid()) d = LeerFecha(s);
    return d;
}

QString TextoDeResultado(const QVariant& v) {
    // A row that is found with a Null result gives "0"; the caller's default is kept for a key
    // that is not found.
    if (v.isNull()) return QStringLiteral("0");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Formato(v.toDouble(), QString());
    if (v.typeId() == QMetaType::QDate) return FechaCorta(v.toDate());
    return v.toString();
}

QString SinBlancosFinales(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return s.left(n);
}

// Scans rows 0..filas-1 without moving any current row.
QString Buscar(int filas, const std::function<QVariant(int, int)>& valor, int colClave,
               int colResultado, const QVariant& clave, const QString& defecto) {
    // An unknown column arrives as -1 and gives the default, as do an empty table and a Null key.
    if (filas <= 0 || colClave < 0 || colResultado < 0 || clave.isNull()) return defecto;
    for (int f = 0; f < filas; ++f)
        if (ValorCoincide(valor(f, colClave), clave))
            return TextoDeResultado(valor(f, colResultado));
    return defecto;
}

}  // namespace

bool EsEnter(int tecla) {
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

bool SinModificadores(const QKeyEvent* k) {
    // Qt marks the keypad's Enter with KeypadModifier; removing that flag lets it count as pressed
    // alone.
    return (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool EnterSolo(const QKeyEvent* k) {
    return EsEnter(k->key()) && SinModificadores(k);
}

bool ValorCoincide(const QVariant& campo, const QVariant& clave) {
    // Null matches nothing, not even another Null, as in SQL.
    if (campo.isNull() || clave.isNull()) return false;
    if (EsTipoNumerico(clave)) {
        bool ok = false;
        // Whole numbers are compared as such because a double is exact only up to 2^53:
        // 9007199254740993 would equal 9007199254740992.
        if (EsTipoEntero(clave) && EsTipoEntero(campo))
            return campo.toLongLong() == clave.toLongLong();
        // A text field is converted for a numeric key, so " 12 " matches 12. "12a" does not
        // convert and never matches.
        const double c =
            EsTipoNumerico(campo) ? campo.toDouble(&ok) : campo.toString().trimmed().toDouble(&ok);
        return ok && c == clave.toDouble();
    }
    if (clave.typeId() == QMetaType::QDate || clave.typeId() == QMetaType::QDateTime) {
        // Only the day counts: a time part is dropped from both sides, and a field that is not a
        // date does not match.
        const QDate c = FechaDeValor(campo);
        return c.isValid() && c == FechaDeValor(clave);
    }
    // The field loses only its trailing blanks and the key loses both ends, so a field "AB  "
    // matches a key " ab", while leading blanks in the field count.
    return SinBlancosFinales(campo.toString())
               .compare(clave.toString().trimmed(), Qt::CaseInsensitive) == 0;
}

QString BuscarEnRecordset(TablaFilas& rs, const QString& campoClave, const QVariant& valorClave,
                          const QString& campoResultado, const QString& defecto) {
    const int actual = rs.FilaActual();
    const QString r = Buscar(
        rs.CantidadFilas(), [&rs](int f, int c) { return rs.Valor(f, c); }, rs.Indice(campoClave),
        rs.Indice(campoResultado), valorClave, defecto);
    rs.MoverA(actual);
    return r;
}

QString BuscarEnRecordset(QAbstractItemView* grilla, const QString& campoClave,
                          const QVariant& valorClave, const QString& campoResultado,
                          const QString& defecto) {
    if (!grilla || !grilla->model()) return defecto;
    QAbstractItemModel* m = grilla->model();
    const QModelIndex actual = grilla->currentIndex();
    // Columns are found by their header text, so the names passed must be the ones the grid
    // displays.
    const auto columna = [m](const QString& nombre) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString().compare(nombre, Qt::CaseInsensitive) ==
                0)
                return c;
        return -1;
    };
    const QString r = Buscar(
        m->rowCount(),
        [m](int f, int c) {
            const QModelIndex i = m->index(f, c);
            // The edit value comes first because it keeps its type, whereas the displayed one may
            // be formatted text.
            const QVariant v = m->data(i, Qt::EditRole);
            return v.isValid() ? v : m->data(i, Qt::DisplayRole);
        },
        columna(campoClave), columna(campoResultado), valorClave, defecto);
    if (grilla->currentIndex() != actual) grilla->setCurrentIndex(actual);
    return r;
}

QString NombreMes(int mes) {
    static const char* const nombres[] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                          "Mayo",       "Junio",   "Julio",     "Agosto",
                                          "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    // Months count from 1 and the array from 0, so 3 reads nombres[2], "Marzo". Anything outside 1
    // to 12 gives the text "Error" instead of reading past the array.
    if (mes < 1 || mes > 12) return QStringLiteral("Error");
    return QString::fromLatin1(nombres[mes - 1]);
}

QString InvertirCadena(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = texto.size(); i > 0; --i) r.append(texto[i - 1]);
    return r;
}

// ---- Files

namespace {

// Separates a file that is absent from a folder that could not be read, which
// ExisteArchivoDispositivo reports to the user.
enum class Lectura { Encontrado, NoEncontrado, Falla };

QString DescripcionError(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return QStringLiteral("Permiso denegado");
        case EIO:
            return QStringLiteral("Error de entrada/salida");
        case ENAMETOOLONG:
            return QStringLiteral("Nombre de archivo demasiado largo");
        case ENOTCONN:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ESTALE:
            return QStringLiteral("El dispositivo de red no está disponible");
        case ENODEV:
        case ENXIO:
        case ENOMEDIUM:
            return QStringLiteral("El dispositivo no está disponible");
        default:
            // Codes without a case get the system's own text, in the language of its locale.
            return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Looks for a plain file matching the path's name (wildcards * and ?, case ignored) in its
// folder. A missing folder is "not found"; a folder that cannot be read is a failure.
Lectura BuscarCoincidencia(const QString& ruta, QString* motivo) {
    if (ruta.trimmed().isEmpty()) return Lectura::NoEncontrado;
    // "datos/foto*.jpg" splits into folder "datos" and name "foto*.jpg"; without a slash the
    // folder is the current one. Wildcards work only in the name, since the folder part is opened
    // literally.
    const QString limpia = QDir::fromNativeSeparators(ruta.trimmed());
    const int barra = limpia.lastIndexOf(QLatin1Char('/'));
    const QString carpeta =
        barra < 0 ? QStringLiteral(".") : (barra == 0 ? QStringLiteral("/") : limpia.left(barra));
    const QString nombre = limpia.mid(barra + 1);
    if (nombre.isEmpty()) return Lectura::NoEncontrado;

    const QByteArray local = QFile::encodeName(carpeta);
    DIR* dir = ::opendir(local.constData());
    if (!dir) {
        // Copied at once, because later calls can overwrite errno.
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) return Lectura::NoEncontrado;
        if (motivo) *motivo = DescripcionError(e);
        return Lectura::Falla;
    }
    // Builds an expression from the wildcards: "foto?.jp*" becomes "foto.\.jp.*". Other characters
    // are escaped so that a dot or bracket in a name stands for itself.
    QString patron;
    for (QChar c : nombre) {
        if (c == QLatin1Char('*'))
            patron += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            patron += QLatin1Char('.');
        else
            patron += QRegularExpression::escape(QString(c));
    }
    // Anchored so the whole name must match; otherwise "a.txt" would also find "data.txt".
    const QRegularExpression re(QRegularExpression::anchoredPattern(patron),
                                QRegularExpression::CaseInsensitiveOption);
    // Hidden entries only match a name that asks for them.
    const bool ocultos = nombre.startsWith(QLatin1Char('.'));
    Lectura r = Lectura::NoEncontrado;
    for (;;) {
        // readdir returns null both at the end of the folder and on an error, and only errno tells
        // them apart. It must be zeroed before each call, or an older error would look like a
        // failed read.
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0) {
                if (motivo) *motivo = DescripcionError(errno);
                r = Lectura::Falla;
            }
            // Leaves the loop instead of returning, so the folder is closed on this path too.
            break;
        }
        const QString n = QFile::decodeName(e->d_name);
        if (n == QLatin1String(".") || n == QLatin1String("..")) continue;
        if (n.startsWith(QLatin1Char('.')) && !ocultos) continue;
        if (!re.match(n).hasMatch()) continue;
        // A folder whose name matches is passed over and the search goes on. isFile follows
        // symbolic links, so a link to a file counts.
        if (QFileInfo(carpeta + QLatin1Char('/') + n).isFile() && !n.trimmed().isEmpty()) {
            r = Lectura::Encontrado;
            break;
        }
    }
    ::closedir(dir);
    return r;
}

}  // namespace

bool ExisteArchivo(const QString& ruta) {
    // A folder that cannot be read answers false here with no message; ExisteArchivoDispositivo is
    // the one that shows the reason.
    return BuscarCoincidencia(ruta, nullptr) == Lectura::Encontrado;
}

bool ExisteImagen(const QString& ruta) {
    return ExisteArchivo(ruta);
}

bool ExisteArchivoDispositivo(const QString& ruta) {
    QString motivo;
    const Lectura r = BuscarCoincidencia(ruta, &motivo);
    if (r == Lectura::Falla) {
        MsgExclamacion(QStringLiteral("Error al intentar leer el dispositivo") + QLatin1Char('\n') +
                       motivo);
        return false;
    }
    return r == Lectura::Encontrado;
}

namespace {
std::function<QStringList()>& ListaImpresoras() {
    // A local static is built on first use, so a list can be installed even during start-up,
    // whatever the order in which globals are initialised.
    static std::function<QStringList()> lista;
    return lista;
}
}  // namespace

void InstalarListaImpresoras(std::function<QStringList()> lista) {
    ListaImpresoras() = std::move(lista);
}

bool HayImpresora() {
    const auto& lista = ListaImpresoras();
    // An installed function replaces Qt's printer list completely, even when it returns no names.
    // Installing an empty function brings Qt's list back.
    return !(lista ? lista() : QPrinterInfo::availablePrinterNames()).isEmpty();
}

void AbrirDocumento(const QString& documento) {
    if (documento.trimmed().isEmpty()) return;
    const QUrl url =
        QUrl::fromUserInput(documento.trimmed(), QDir::currentPath(), QUrl::AssumeLocalFile);
    if (url.isValid()) QDesktopServices::openUrl(url);
}

void SegUsuarios() {
    // Pending events are handled before this returns, so other handlers of the program can run
    // inside the call.
    QCoreApplication::processEvents();
}
void SegNiveles() {
    QCoreApplication::processEvents();
}
void SegControlAccesos() {
    QCoreApplication::processEvents();
}
void SegCambiarClave() {
    QCoreApplication::processEvents();
}
void SegCerrarSesion() {
    QCoreApplication::processEvents();
}
