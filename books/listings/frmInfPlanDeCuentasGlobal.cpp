/*
 * Lets the user pick an account range and a layout, then produces the chart listing. The
 * constructor builds the controls, lays them out and fixes the tab order. SiguienteDe and Tecla
 * lead the keyboard from the range fields through the options to the first button. Generar reads
 * the choices, has the table built on a worker and delivers it with the template of the chosen
 * layout.
 */
#include "frmInfPlanDeCuentasGlobal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cursorespera.h"
#include "ventana_listado_unico.h"

namespace {

const QString kTituloPlan = QStringLiteral("Plan de Cuentas");
// Indexed by the option number, so the order must match `textos` and optTipo.
const char* const kPlantillas[] = {"PCuenGl1.Rpt", "PCuenGl2.Rpt", "PCuenGl3.Rpt"};

}  // namespace

frmInfPlanDeCuentasGlobal::frmInfPlanDeCuentasGlobal(QWidget* padre)
    : VentanaInforme("frmInfPlanDeCuentasGlobal", kTituloPlan,
                     Variante{SalidaFecha::Formato, false, true}, padre) {
    CursorEspera espera;
    medCuentaD = CrearCampoCuenta("medCuentaD", nullptr);
    medCuentaH = CrearCampoCuenta("medCuentaH", nullptr);
    auto* tipos = new QGroupBox(QStringLiteral("Tipo de listado"), this);
    tipos->setObjectName(QStringLiteral("fraTipo"));
    auto* lt = new QVBoxLayout(tipos);
    const QString textos[] = {QStringLiteral("Codigo y Nombre"),
                              QStringLiteral("Codigo, Nombre y mas datos"),
                              QStringLiteral("Completo")};
    for (int i = 0; i < 3; ++i) {
        optTipo[i] = new QRadioButton(textos[i], tipos);
        optTipo[i]->setObjectName(QStringLiteral("optTipo_%1").arg(i));
        lt->addWidget(optTipo[i]);
    }
    // Comes before the layout and the tab order because both use the button members.
    CrearBotones();

    auto* g = new QGridLayout;
    g->addWidget(CrearEtiqueta(QStringLiteral("Desde &Cuenta:"), medCuentaD), 0, 0);
    g->addWidget(medCuentaD, 0, 1, Qt::AlignLeft);
    g->addWidget(CrearEtiqueta(QStringLiteral("Hasta C&uenta:"), medCuentaH), 1, 0);
    g->addWidget(medCuentaH, 1, 1, Qt::AlignLeft);
    g->setColumnStretch(2, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addWidget(tipos);
    l->addLayout(pie);

    QWidget* orden[] = {medCuentaD, medCuentaH,    optTipo[0],    optTipo[1],
                        optTipo[2], cmdBotones[0], cmdBotones[1], cmdCancelPrn};
    // Each step links a neighbouring pair, so the loop stops one short: eight controls make seven
    // links.
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);
    Preparar();
    optTipo[0]->setChecked(true);
    medCuentaD->setFocus();
}

QWidget* frmInfPlanDeCuentasGlobal::SiguienteDe(QLineEdit* campo) {
    if (campo == medCuentaD) return medCuentaH;
    if (campo == medCuentaH) return optTipo[0];
    return nullptr;
}

bool frmInfPlanDeCuentasGlobal::Tecla(QWidget* origen, QKeyEvent* k) {
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier, so that flag is masked out; with Ctrl,
    // Shift or Alt the key is left unhandled.
    if (enter && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        qobject_cast<QRadioButton*>(origen)) {
        cmdBotones[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool frmInfPlanDeCuentasGlobal::Generar() {
    if (!Db()) return false;
    // Falls back to 0 when neither of the other options is checked. Layouts 0 and 1 read the same
    // table and differ only in the template; 2 asks for the complete one.
    const int tipo = optTipo[2]->isChecked() ? 2 : optTipo[1]->isChecked() ? 1 : 0;
    // The texts are taken before the worker starts, since widgets may be used only from the GUI
    // thread.
    const QString desde = medCuentaD->text();
    const QString hasta = medCuentaH->text();
    PasosListado pasos;
    pasos.sondeo = [this] { return Sondear(); };
    pasos.antesDelMensaje = [this] { PunteroNormal(); };
    // The table is read and written on the run's worker while the window answers.
    const std::optional<TablaListado> t = EnHilo<std::optional<TablaListado>>([&] {
        return ArmarListado(
            *Db(),
            [&](BaseDatos& db) { return LeerPlanDeCuentasGlobal(db, desde, hasta, tipo == 2); },
            pasos);
    });
    // Without a table the run ends in false and nothing is delivered.
    return t && EntregarListado(*t, kTituloPlan, QString::fromLatin1(kPlantillas[tipo]),
                                kTextoNoHayCuentasInforme, pasos);
}
