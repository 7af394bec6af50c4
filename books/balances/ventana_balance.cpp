/*
 * Builds the part of the window that the balance reports have in common and turns its fields into
 * the account range and template of a run. CrearCampos comes first, since the other methods use
 * the widgets it makes. Its grid, with any rows a window adds, then goes to Disponer, while
 * OrdenTabulacion chains the same widgets for the Tab key.
 */
#include "ventana_balance.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "rutinas.h"

VentanaBalance::VentanaBalance(const char* nombre, const QString& titulo, Variante variante,
                               QWidget* padre)
    : VentanaInforme(nombre, titulo, variante, padre) {}

QGridLayout* VentanaBalance::CrearCampos(const Rotulos& r, int opciones) {
    medCuentaD = CrearCampoCuenta("medCuentaD", nullptr, r.pistaCuentas, true);
    medCuentaH = CrearCampoCuenta("medCuentaH", nullptr, r.pistaCuentas, true);
    medFechaD = CrearCampoFecha("medFechaD", r.pistaFechas, true);
    medFechaH = CrearCampoFecha("medFechaH", r.pistaFechas);
    const QString textos[3] = {
        QStringLiteral("Incluir Unidades en el informe"),
        QStringLiteral("Mostrar los saldos de las cuentas &encolumnados para exportar a Excel"),
        QStringLiteral("Crea el asiento R.E.I.?")};
    // With `opciones` 2, Check[2] stays null, so the loops over Check test each slot. Plantilla
    // reads the first two untested and needs at least 2 here.
    for (int i = 0; i < opciones && i < 3; ++i) {
        Check[i] = new QCheckBox(textos[i], this);
        Check[i]->setObjectName(QStringLiteral("Check_%1").arg(i));
    }
    CrearBotones();
    CrearEstado();

    auto* rango = new QGridLayout;
    // The pairs refer to the captions inside `r` without copying them, so they must not outlive
    // this call.
    const std::pair<const QString&, QLineEdit*> filas[] = {{r.cuentaD, medCuentaD},
                                                           {r.cuentaH, medCuentaH},
                                                           {r.fechaD, medFechaD},
                                                           {r.fechaH, medFechaH}};
    int fila = 0;
    for (const auto& [rotulo, campo] : filas) {
        rango->addWidget(CrearEtiqueta(rotulo, campo), fila, 0);
        rango->addWidget(campo, fila++, 1);
    }
    // Column 2 gets no widget here and takes the spare width, keeping captions and fields
    // together.
    rango->setColumnStretch(2, 1);
    return rango;
}

void VentanaBalance::Disponer(QGridLayout* rango, QLayout* extra) {
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);
    // Built on `this`, the layout becomes the window's own and takes over `rango` and `extra`.
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(rango);
    if (extra) raiz->addLayout(extra);
    for (QCheckBox* c : Check)
        if (c) raiz->addWidget(c);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);
}

void VentanaBalance::OrdenTabulacion(std::initializer_list<QWidget*> intermedios) {
    QList<QWidget*> orden{medCuentaD, medCuentaH, medFechaD, medFechaH};
    orden.append(QList<QWidget*>(intermedios));
    for (QCheckBox* c : Check)
        if (c) orden << c;
    orden << cmdBotones[0] << cmdBotones[1];
    // Links neighbours front to back: two options and no `intermedios` give 8 widgets and 7 links.
    for (qsizetype i = 1; i < orden.size(); ++i) setTabOrder(orden[i - 1], orden[i]);
}

bool VentanaBalance::Tecla(QWidget* origen, QKeyEvent* k) {
    // The keypad flag is masked out so that its Enter counts too; Shift+Enter, for one, is left
    // unhandled.
    if (!EsEnter(k->key()) || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // A null `origen` would match an empty slot of Check, hence the test of `origen` below.
    const bool opcion = std::find(Check.begin(), Check.end(), origen) != Check.end();
    if (origen == medCuentaD || origen == medCuentaH || (origen && opcion)) {
        MoverFoco(origen, true);
        return true;
    }
    return false;
}

// Both callbacks capture `this`, so the window must outlive the returned value.
AvisosBalance VentanaBalance::Avisos() {
    AvisosBalance a;
    a.sondeo = [this] { return Sondear(); };
    a.antesDeMostrar = [this] { PunteroNormal(); };
    return a;
}

RangoCuentas VentanaBalance::Rango() const {
    return {medCuentaD->text().trimmed(), medCuentaH->text().trimmed()};
}

QString VentanaBalance::Plantilla() const {
    return PlantillaBalance(Check[0]->isChecked(), Check[1]->isChecked());
}
