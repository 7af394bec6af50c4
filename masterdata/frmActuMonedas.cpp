/*
 * Edits the five currency names as one set: MostrarMonedas loads them on first activation and
 * again on Esc, and Grabar writes all five in one call. Tecla leads Enter from name to name and
 * reveals the hidden buttons after the last.
 */
#include "frmActuMonedas.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cursorespera.h"
#include "globales.h"
#include "monedas.h"
#include "reintento.h"

frmActuMonedas::frmActuMonedas(QWidget* padre)
    : VentanaAgrega(QStringLiteral("Definición de monedas"), padre) {
    setObjectName(QStringLiteral("frmActuMonedas"));
    auto* grilla = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        txtMoneda[i] = new QLineEdit(this);
        txtMoneda[i]->setObjectName(QStringLiteral("txtMoneda%1").arg(i + 1));
        txtMoneda[i]->setMaxLength(13);
        auto* l = new QLabel(QStringLiteral("Moneda &%1:").arg(i + 1), this);
        l->setBuddy(txtMoneda[i]);
        grilla->addWidget(l, i, 0);
        grilla->addWidget(txtMoneda[i], i, 1);
    }
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grilla);
    principal->addWidget(CrearAgrega());
    Agrega->hide();
    for (int i = 0; i < 4; ++i) setTabOrder(txtMoneda[i], txtMoneda[i + 1]);

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuMonedas::Grabar);
    connect(cmdModiCuenta, &QPushButton::clicked, this,
            [this] { txtMoneda[0]->setFocus(Qt::OtherFocusReason); });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);

    PrepararControles();
    txtMoneda[0]->setFocus();
}

void frmActuMonedas::PrimeraActivacion() {
    MostrarMonedas();
}

// True also covers an empty table: the boxes then keep their text. Only a cancelled read gives
// false.
bool frmActuMonedas::MostrarMonedas() {
    std::optional<NombresMonedas> nombres;
    if (!ConReintento([&] { nombres = LeerMonedas(DbEjercicio()); })) return false;
    if (!nombres) return true;
    for (int i = 0; i < 5; ++i) txtMoneda[i]->setText((*nombres)[static_cast<size_t>(i)]);
    return true;
}

// A cancelled write returns before close(), so the typed names survive.
void frmActuMonedas::Grabar() {
    NombresMonedas n;
    for (int i = 0; i < 5; ++i) n[static_cast<size_t>(i)] = txtMoneda[i]->text();
    CursorEspera espera;
    if (!ConReintento([&] { GrabarMonedas(DbEjercicio(), n); })) return;
    espera.Restaurar();
    close();
}

bool frmActuMonedas::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        // After Esc the focus goes to the third name, from which Esc closes. So from the second,
        // fourth or fifth name the first Esc restores the names and the next one closes the
        // window.
        const bool cerrar = origen == txtMoneda[0] || origen == txtMoneda[2];
        Agrega->hide();
        MostrarMonedas();
        txtMoneda[2]->setFocus(Qt::OtherFocusReason);
        if (cerrar) close();
        return true;
    }
    if (!EsTeclaEnter(tecla)) return false;
    // Stops at the fourth box; the fifth has no successor and leads to the buttons instead. Enter
    // elsewhere returns false and is left unhandled here.
    for (int i = 0; i < 4; ++i) {
        if (origen == txtMoneda[i]) {
            txtMoneda[i + 1]->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (origen == txtMoneda[4]) {
        Agrega->show();
        cmdConfirma->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}
