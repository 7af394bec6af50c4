/*
 * Builds and prints the historical balance for an account range and a period, either of which may
 * be left open. Construir lays out the window once; after that a run goes from LeerPeriodo, which
 * validates the dates, through Armar, which fills the balance, to Imprimir, which shows it.
 * GenerarBalanceHistorico covers the first two steps without printing. The fiscal year is read
 * when the window is created and serves the period text of the heading.
 */
#include "frmInfBalanceHistorico.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CR10.h"
#include "basedatos.h"
#include "cursorespera.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kPistaCuentas =
    QStringLiteral("Ingresar el rango de cuentas (vacío: sin límite) - [F1] Buscar");
const QString kPistaFechas =
    QStringLiteral("Ingresar el rango de fechas (vacío: todo el ejercicio)");

VentanaInforme::Variante VarianteBalance() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::Ejercicio;
    return v;
}

// Keypad Enter carries its own modifier flag in Qt, so that flag is ignored; Enter with Shift,
// Control or Alt is not accepted.
bool EnterSolo(const QKeyEvent* k) {
    return EsEnter(k->key()) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

frmInfBalanceHistorico::frmInfBalanceHistorico(QWidget* padre)
    : frmInfBalanceHistorico("frmInfBalanceHistorico", kTituloBalanceHistorico, padre) {}

// The public constructor delegates here. The name and title are parameters, so a window with
// another name and title can be built on the same controls.
frmInfBalanceHistorico::frmInfBalanceHistorico(const char* nombre, const QString& titulo,
                                               QWidget* padre)
    : VentanaInforme(nombre, titulo, VarianteBalance(), padre) {
    CursorEspera espera;
    // Controls first, then Preparar, then the focus: the later steps use what the earlier ones
    // create.
    Construir();
    Preparar();
    if (Db()) ejercicio_ = LeerEjercicioBalance(*Db());
    adjustSize();
    medCuentaD->setFocus();
}

void frmInfBalanceHistorico::Construir() {
    medCuentaD = CrearCampoCuenta("medCuentaD", nullptr, kPistaCuentas, true);
    medCuentaH = CrearCampoCuenta("medCuentaH", nullptr, kPistaCuentas, true);
    medFechaD = CrearCampoFecha("medFechaD", kPistaFechas, true);
    medFechaH = CrearCampoFecha("medFechaH", kPistaFechas);
    Check[0] = new QCheckBox(QStringLiteral("Incluir Unidades en el informe"), this);
    Check[1] = new QCheckBox(
        QStringLiteral("Mostrar los saldos de las cuentas &encolumnados para exportar a Excel"),
        this);
    for (int i = 0; i < 2; ++i) Check[i]->setObjectName(QStringLiteral("Check_%1").arg(i));
    CrearBotones();
    CrearEstado();

    auto* rango = new QGridLayout;
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Desde Cuenta:"), medCuentaD), 0, 0);
    rango->addWidget(medCuentaD, 0, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Hasta Cuenta:"), medCuentaH), 1, 0);
    rango->addWidget(medCuentaH, 1, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Desde &Fecha:"), medFechaD), 2, 0);
    rango->addWidget(medFechaD, 2, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Hasta F&echa:"), medFechaH), 3, 0);
    rango->addWidget(medFechaH, 3, 1);
    // The empty third column absorbs the extra width, so widening the window does not stretch the
    // fields.
    rango->setColumnStretch(2, 1);

    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(rango);
    raiz->addWidget(Check[0]);
    raiz->addWidget(Check[1]);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);

    // The pairs form one chain from the first account field to the last button; a new control has
    // to be inserted between two pairs, in order.
    setTabOrder(medCuentaD, medCuentaH);
    setTabOrder(medCuentaH, medFechaD);
    setTabOrder(medFechaD, medFechaH);
    setTabOrder(medFechaH, Check[0]);
    setTabOrder(Check[0], Check[1]);
    setTabOrder(Check[1], cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);
}

bool frmInfBalanceHistorico::Tecla(QWidget* origen, QKeyEvent* k) {
    if (!EnterSolo(k)) return false;
    // The account fields move on without checking the account; so do the options.
    if (origen == medCuentaD || origen == medCuentaH || origen == Check[0] || origen == Check[1]) {
        MoverFoco(origen, true);
        return true;
    }
    return false;
}

// Writes to periodo when both fields pass, so after false the caller's value is unchanged. Empty
// fields give null dates, an open end, while a mistyped date shows the message and puts the focus
// on the first date field, even if the second was the wrong one.
bool frmInfBalanceHistorico::LeerPeriodo(Periodo& periodo) {
    const std::optional<QDate> d = FechaDe(medFechaD);
    const std::optional<QDate> h = FechaDe(medFechaH);
    if ((d && !d->isValid()) || (h && !h->isValid())) {
        PunteroNormal();
        MsgExclamacion(kTextoFechasIncorrectas);
        medFechaD->setFocus(Qt::OtherFocusReason);
        return false;
    }
    periodo.desde = d.value_or(QDate());
    periodo.hasta = h.value_or(QDate());
    return true;
}

// Spaces around the numbers are removed, so a field holding just blanks counts as empty, with no
// limit on that side.
RangoCuentas frmInfBalanceHistorico::Rango() const {
    return {medCuentaD->text().trimmed(), medCuentaH->text().trimmed()};
}

// Both callbacks capture this window and must not outlive it. One lets the build poll the window
// as it works, the other restores the pointer before something is shown.
AvisosBalance frmInfBalanceHistorico::Avisos() {
    AvisosBalance a;
    a.sondeo = [this] { return Sondear(); };
    a.antesDeMostrar = [this] { PunteroNormal(); };
    return a;
}

// Without a database the result is Abandonado, so callers that compare with Armado need no test of
// their own.
FinBalance frmInfBalanceHistorico::Armar(const Periodo& periodo) {
    if (!Db()) return FinBalance::Abandonado;
    return ArmarBalanceHistorico(*Db(), periodo, Rango(), Avisos());
}

// Dates that fail the check come back as Cancelado, after the user has seen the message; otherwise
// the result is the one Armar gives.
FinBalance frmInfBalanceHistorico::GenerarBalanceHistorico() {
    Periodo periodo;
    if (!LeerPeriodo(periodo)) return FinBalance::Cancelado;
    return Armar(periodo);
}

// Repeats the two steps instead of calling GenerarBalanceHistorico because the period is needed
// again for the heading.
bool frmInfBalanceHistorico::Generar() {
    Periodo periodo;
    if (!LeerPeriodo(periodo)) return false;
    if (Armar(periodo) != FinBalance::Armado) return false;
    // The pointer is restored before printing, so the viewer does not open under the one used
    // while working.
    PunteroNormal();
    Imprimir(TextoPeriodoBalance(periodo, ejercicio_.desde, ejercicio_.hasta));
    return true;
}

// The viewer is a local object and is destroyed on return, so everything it needs must be set
// before PrintReport: the title, template and table first, then the heading formulas. The two
// options together choose the template. The third and fourth formulas stay empty in this report.
void frmInfBalanceHistorico::Imprimir(const QString& fechas) {
    CR10 visor(this);
    PrepararVisorInforme(visor, Titulo(),
                         PlantillaBalance(Check[0]->isChecked(), Check[1]->isChecked()),
                         kTablaBalance);
    FormulasBalance{fechas, QStringLiteral("BALANCE HISTÓRICO"), QString(), QString()}.Aplicar(
        visor.Formulas);
    visor.PrintReport();
}
