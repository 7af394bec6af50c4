/*
 * Runs the month, year and closing-index controls that a window embeds. The month and year choose
 * the index shown in the label, which is refreshed when focus leaves a watched control. F1 on the
 * year, or Control pressed and released alone, opens a search for the year; the window must pass
 * its key and focus events on.
 */
#include "campo_indice_cierre.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "campocuenta.h"
#include "formato.h"
#include "indices.h"
#include "rutinas.h"

CampoIndiceCierre::CampoIndiceCierre(QWidget* ventana) : ventana_(ventana) {
    cboMes = new QComboBox(ventana);
    cboMes->setObjectName(QStringLiteral("cboMes"));
    medYear = new QLineEdit(ventana);
    medYear->setObjectName(QStringLiteral("medYear"));
    medYear->setMaxLength(4);
    medYear->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), medYear));
    medYear->setFixedWidth(ventana->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    medYear->setAccessibleName(QStringLiteral("Año del índice de cierre"));
    Label1_5 = new QLabel(QStringLiteral("0,00"), ventana);
    Label1_5->setObjectName(QStringLiteral("Label1_5"));
    Label1_5->setAccessibleName(QStringLiteral("Indice de cierre"));
}

void CampoIndiceCierre::CargarMeses() {
    // Added in calendar order, so the current index plus one is the month number used elsewhere.
    for (int m = 1; m <= 12; ++m) cboMes->addItem(NombreMes(m));
    cboMes->setCurrentIndex(0);
}

void CampoIndiceCierre::MostrarIndiceCierre() {
    const int anio = static_cast<int>(Val(medYear->text()));
    medYear->setText(Formato(static_cast<double>(anio), QStringLiteral("0000")));
    Label1_5->setText(Formato(IndiceMes(anio, cboMes->currentIndex() + 1), QString()));
}

void CampoIndiceCierre::BuscarAnio() {
    // Clears the pending Control press so that one press can't open the search twice.
    controlSolo_ = false;
    // The month's name doubles as the column name in Indices.
    const QString sql = QStringLiteral("select year as Año,") +
                        NombreMes(cboMes->currentIndex() + 1) + QStringLiteral(" from Indices");
    const QString elegido = BuscarGenerico(ventana_, sql, QStringLiteral("Año")).trimmed();
    // An empty choice keeps the year already typed.
    if (!elegido.isEmpty()) medYear->setText(elegido);
    medYear->setFocus(Qt::OtherFocusReason);
}

bool CampoIndiceCierre::Tecla(QWidget* origen, const QKeyEvent* k) {
    // The keypad flag is ignored; F1 with Shift, Control or Alt is not taken.
    if (origen != medYear || k->key() != Qt::Key_F1 ||
        (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    BuscarAnio();
    return true;
}

bool CampoIndiceCierre::Evento(QEvent* evento) {
    if (evento->type() == QEvent::FocusOut) MostrarIndiceCierre();
    // Any other key pressed meanwhile resets this, so Ctrl+C doesn't open the search on release.
    if (evento->type() == QEvent::KeyPress)
        controlSolo_ = static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Control;
    if (evento->type() == QEvent::KeyRelease && controlSolo_ &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Control) {
        BuscarAnio();
        return true;
    }
    return false;
}
