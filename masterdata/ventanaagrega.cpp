/*
 * Base for entry dialogs with a single row of buttons, passing focus and key events to its hooks.
 * A derived window builds its controls, calling CrearAgrega if it wants the row, and then
 * PrepararControles. Key presses go through VentanaTeclas, while focus changes reach FocoEntra and
 * FocoSale. The first show calls PrimeraActivacion.
 */
#include "ventanaagrega.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "globales.h"
#include "rutinas.h"

// Qt gives the main Enter key and the keypad one different codes.
bool EsTeclaEnter(int tecla) {
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

VentanaAgrega::VentanaAgrega(const QString& titulo, QWidget* padre) : VentanaTeclas(padre) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(CaptionVentana(titulo));
}

// The frame is returned without being placed; the caller adds it to its own layout.
QFrame* VentanaAgrega::CrearAgrega() {
    Agrega = new QFrame(this);
    Agrega->setObjectName(QStringLiteral("Agrega"));
    auto* h = new QHBoxLayout(Agrega);
    h->addStretch();
    auto boton = [&](const char* nombre) {
        auto* b = new QPushButton(Agrega);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setMinimumSize(80, 32);
        h->addWidget(b);
        return b;
    };
    cmdConfirma = boton("cmdConfirma");
    cmdModiCuenta = boton("cmdModiCuenta");
    cmdSalir = boton("cmdSalir");
    h->addStretch();
    return Agrega;
}

void VentanaAgrega::PrepararControles(const QList<QWidget*>& mascaras) {
    AplicarColorFondo(this, gColorFondoFormularios);
    // Agrega is null in a window that did not call CrearAgrega, which is allowed.
    if (Agrega) AplicarColorFondo(Agrega, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    IconosBotonesABM(this);
    FiltroCampos* filtro = FiltroCampos::Instalar(this);
    for (QWidget* m : mascaras) filtro->Agregar(m, FiltroCampos::Trato::Mascara);
    FiltrarTeclas();
}

bool VentanaAgrega::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // Events of widgets in another window, such as a child dialog, skip the hooks.
    if (!w || w->window() != this) return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::KeyPress:
            return VentanaTeclas::eventFilter(objeto, evento);
        case QEvent::FocusIn:
            FocoEntra(w);
            break;
        case QEvent::FocusOut: {
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            // Focus lost to another window or a popup does not count as leaving the field, as the
            // user may come back to it.
            const bool otraVentana =
                razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason;
            if (!otraVentana && !cerrando_ && isVisible()) FocoSale(w);
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void VentanaAgrega::keyPressEvent(QKeyEvent* evento) {
    // Tecla has the first say, with the window as origin; Esc and Enter that it declines are
    // dropped below.
    if (TeclaDeVentana(evento) && Tecla(this, evento->key())) return;
    // Esc and Enter never reach the dialog's own handling (reject, default button).
    if (evento->key() == Qt::Key_Escape || EsTeclaEnter(evento->key())) return;
    QDialog::keyPressEvent(evento);
}

void VentanaAgrega::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    cerrando_ = false;
    if (activada_) return;
    // Marked before the call, so a show event caused by PrimeraActivacion cannot run it twice.
    activada_ = true;
    PrimeraActivacion();
}

void VentanaAgrega::closeEvent(QCloseEvent* evento) {
    // Raised before the base handler so that focus lost through closing does not reach FocoSale;
    // showEvent lowers it again.
    cerrando_ = true;
    QDialog::closeEvent(evento);
}
