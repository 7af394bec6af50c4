/*
 * Edits fourteen numbering limits, laid out as seven pairs of lower and upper bound and stored as
 * workstation settings. Labels, boxes and kRangosRegistro share one index, so the three must keep
 * the same order. TextoRango gives a value its eight-digit form when it is read, when its box
 * loses the focus and again when it is written.
 */
#include "frmActuDefinirRangos.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "configuracion.h"
#include "estado.h"
#include "formato.h"
#include "globales.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const char* const kEtiquetas[14] = {
    "Asiento desde:",           "Asiento hasta:",           "Cobro cta. cte. desde:",
    "Cobro cta. cte. hasta:",   "Pago cta. cte. desde:",    "Pago cta. cte. hasta:",
    "Transf. cta. cte. desde:", "Transf. cta. cte. hasta:", "Cobro contado desde:",
    "Cobro contado hasta:",     "Pago contado desde:",      "Pago contado hasta:",
    "Retenciones desde:",       "Retenciones hasta:"};

}  // namespace

// "123" becomes "00000123". Applying it to its own result changes nothing, so a box already put in
// form on losing the focus can go through it again in Grabar.
QString TextoRango(const QString& texto) {
    return Formato(static_cast<double>(DigitosIniciales(texto)), QStringLiteral("00000000"));
}

frmActuDefinirRangos::frmActuDefinirRangos(QWidget* padre)
    : VentanaAgrega(QStringLiteral("Definir rangos de numeración"), padre) {
    setObjectName(QStringLiteral("frmActuDefinirRangos"));
    auto* grilla = new QGridLayout;
    for (int i = 0; i < 14; ++i) {
        txtFields[i] = new QLineEdit(this);
        txtFields[i]->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        txtFields[i]->setMaxLength(8);
        auto* l = new QLabel(QString::fromUtf8(kEtiquetas[i]), this);
        l->setBuddy(txtFields[i]);
        // Each "desde" beside its "hasta".
        grilla->addWidget(l, i / 2, (i % 2) * 2);
        // Box 5, for example, goes in row 2 with its label in column 2 and the box itself in
        // column 3.
        grilla->addWidget(txtFields[i], i / 2, (i % 2) * 2 + 1);
    }
    Estado = new QLabel(this);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setFrameShape(QFrame::Panel);
    Estado->setFrameShadow(QFrame::Sunken);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grilla);
    principal->addWidget(CrearAgrega());
    principal->addWidget(Estado);
    for (int i = 0; i < 13; ++i) setTabOrder(txtFields[i], txtFields[i + 1]);
    setTabOrder(txtFields[13], cmdConfirma);

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuDefinirRangos::Grabar);
    connect(cmdModiCuenta, &QPushButton::clicked, this,
            [this] { txtFields[2]->setFocus(Qt::OtherFocusReason); });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);

    PrepararControles();
    AplicarColorFondo(Agrega, gColorFondoFormularios);
    LeerRangos();
    txtFields[0]->setFocus();
}

// The boxes are filled one at a time. If the user gives up midway, those already read show their
// settings and the rest keep their earlier text.
bool frmActuDefinirRangos::LeerRangos() {
    ReglaReintento regla;
    for (int i = 0; i < 14; ++i) {
        QString valor;
        const auto& r = kRangosRegistro[static_cast<size_t>(i)];
        if (!regla.Ejecutar([&] { valor = LeerConDefecto(r.nombre, r.defecto); })) return false;
        txtFields[i]->setText(TextoRango(valor));
    }
    return true;
}

void frmActuDefinirRangos::Grabar() {
    ReglaReintento regla;
    for (int i = 0; i < 14; ++i) {
        const QString texto = TextoRango(txtFields[i]->text());
        // Put back in the box before writing, so the screen shows exactly the text being stored,
        // also when the window stays open.
        txtFields[i]->setText(texto);
        const auto& r = kRangosRegistro[static_cast<size_t>(i)];
        // Each setting is written separately: giving up at box 6 leaves settings 0 to 5 already
        // stored.
        if (!regla.Ejecutar([&] { GrabarValor(r.nombre, texto); })) return;
    }
    close();
}

// Picks the status text by the control that gains the focus; one that matches no case leaves the
// previous text standing.
void frmActuDefinirRangos::FocoEntra(QWidget* control) {
    if (control == cmdConfirma)
        MostrarEstado(Estado, QStringLiteral("Graba Datos"));
    else if (control == cmdModiCuenta)
        MostrarEstado(Estado, QStringLiteral("Modifica Datos Existentes"));
    else if (control == cmdSalir)
        MostrarEstado(Estado, QStringLiteral("Volver al menú anterior"));
    else if (qobject_cast<QLineEdit*>(control))
        MostrarEstado(Estado,
                      QStringLiteral("Ingresar el rango de la numeración a respetar en Tallyra"));
}

// Compares pointers, so a button losing the focus changes no box.
void frmActuDefinirRangos::FocoSale(QWidget* control) {
    for (QLineEdit* t : txtFields)
        if (control == t) t->setText(TextoRango(t->text()));
}

bool frmActuDefinirRangos::Tecla(QWidget* origen, int tecla) {
    Q_UNUSED(origen);
    if (tecla == Qt::Key_Escape) {
        // Escape does not close this window: it drops unsaved typing by reading the settings
        // again.
        LeerRangos();
        txtFields[2]->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;  // Enter and Up move through the field filter
}
