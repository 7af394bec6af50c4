/*
 * Prints a balance converted to one of up to five currencies, for an account range and a period
 * that may both be left open. The constructor creates the controls, lets the frame prepare them
 * and then loads the fiscal year and the currency names. Generar insists on a chosen currency;
 * GenerarBalanceConvertido reads the fields, has the balance built, reports the dates without a
 * rate and prints. The position in the currency list is the currency's number less one, so the
 * list's order must not change.
 */
#include "frmInfBalanceConvertido.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cursorespera.h"
#include "mensajes.h"
#include "monedas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kPistaCuentas =
    QStringLiteral("Ingresar el rango de cuentas (vacío: sin límite) - [F1] Buscar");
const QString kPistaFechas =
    QStringLiteral("Ingresar el rango de fechas (vacío: todo el ejercicio)");

// Starts from the frame's default settings and changes just what happens on leaving a date field.
VentanaInforme::Variante VarianteConvertido() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::Ejercicio;
    return v;
}

}  // namespace

// Construir must run first, since Preparar and the loading below work on the controls it creates.
// Without a database the window still opens, with an empty currency list.
frmInfBalanceConvertido::frmInfBalanceConvertido(QWidget* padre)
    : VentanaInforme("frmInfBalanceConvertido", kTituloBalanceConvertido, VarianteConvertido(),
                     padre) {
    CursorEspera espera;
    Construir();
    Preparar();
    if (Db()) {
        ejercicio_ = LeerEjercicioBalance(*Db());
        std::optional<NombresMonedas> nombres;
        ConReintento([&] { nombres = LeerMonedas(*Db()); });
        // Without the row the list stays empty.
        if (nombres)
            for (int i = 0; i < 5; ++i) {
                const QString n = (*nombres)[static_cast<size_t>(i)].trimmed();
                // An unnamed currency gets a substitute instead of being skipped: if the third
                // name is blank the entry reads "Moneda 3", and the fourth keeps its place.
                // Dropping an entry would shift the numbers of those after it.
                cboMoneda->addItem(n.isEmpty() ? QStringLiteral("Moneda %1").arg(i + 1) : n);
            }
    }
    // With an empty list the index is -1, which Generar refuses.
    cboMoneda->setCurrentIndex(cboMoneda->count() > 0 ? 0 : -1);
    adjustSize();
    medCuentaD->setFocus();
}

void frmInfBalanceConvertido::Construir() {
    medCuentaD = CrearCampoCuenta("medCuentaD", nullptr, kPistaCuentas, true);
    medCuentaH = CrearCampoCuenta("medCuentaH", nullptr, kPistaCuentas, true);
    medFechaD = CrearCampoFecha("medFechaD", kPistaFechas, true);
    medFechaH = CrearCampoFecha("medFechaH", kPistaFechas);
    cboMoneda = new QComboBox(this);
    cboMoneda->setObjectName(QStringLiteral("cboMoneda"));
    Check[0] = new QCheckBox(QStringLiteral("Incluir Unidades en el informe"), this);
    Check[1] = new QCheckBox(
        QStringLiteral("Mostrar los saldos de las cuentas &encolumnados para exportar a Excel"),
        this);
    for (int i = 0; i < 2; ++i) Check[i]->setObjectName(QStringLiteral("Check_%1").arg(i));
    CrearBotones();
    CrearEstado();

    auto* rango = new QGridLayout;
    rango->addWidget(CrearEtiqueta(QStringLiteral("Nº Cuenta Desde:"), medCuentaD), 0, 0);
    rango->addWidget(medCuentaD, 0, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Nº Cuenta Hasta:"), medCuentaH), 1, 0);
    rango->addWidget(medCuentaH, 1, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Fecha Desde:"), medFechaD), 2, 0);
    rango->addWidget(medFechaD, 2, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Fecha Hasta:"), medFechaH), 3, 0);
    rango->addWidget(medFechaH, 3, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Moneda"), cboMoneda), 4, 0);
    rango->addWidget(cboMoneda, 4, 1, 1, 2);
    // The spare width goes to the third column, so the account and date fields keep their size;
    // the currency list spans into it.
    rango->setColumnStretch(2, 1);

    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);

    // Giving the window to this layout installs it, and the two inner layouts, created without a
    // parent, become owned when they are added.
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(rango);
    raiz->addWidget(Check[0]);
    raiz->addWidget(Check[1]);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);

    // Each call places the second control right after the first, so the chain has to be built from
    // first to last.
    setTabOrder(medCuentaD, medCuentaH);
    setTabOrder(medCuentaH, medFechaD);
    setTabOrder(medFechaD, medFechaH);
    setTabOrder(medFechaH, cboMoneda);
    setTabOrder(cboMoneda, Check[0]);
    setTabOrder(Check[0], Check[1]);
    setTabOrder(Check[1], cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);
}

// Returning false leaves the key to the frame, which is how Enter in the date fields and in the
// currency list gets there. The account fields and options just pass the focus on, with no check
// of the account.
bool frmInfBalanceConvertido::Tecla(QWidget* origen, QKeyEvent* k) {
    if (!EsEnter(k->key()) || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (origen == medCuentaD || origen == medCuentaH || origen == Check[0] || origen == Check[1]) {
        MoverFoco(origen, true);
        return true;
    }
    return false;
}

bool frmInfBalanceConvertido::Generar() {
    if (cboMoneda->currentIndex() < 0) {
        PunteroNormal();
        MsgExclamacion(kTextoElegirMoneda);
        cboMoneda->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return GenerarBalanceConvertido();
}

bool frmInfBalanceConvertido::GenerarBalanceConvertido() {
    if (!Db()) return false;
    const std::optional<QDate> d = FechaDe(medFechaD);
    const std::optional<QDate> h = FechaDe(medFechaH);
    // An empty field has no value and passes; a text that is no date has an invalid one and stops
    // the run.
    if ((d && !d->isValid()) || (h && !h->isValid())) {
        PunteroNormal();
        MsgExclamacion(kTextoFechasConvertido);
        return false;
    }
    // An empty end becomes a null date. With just "Fecha Hasta" filled, the period has a null
    // start and that end.
    const Periodo periodo{d.value_or(QDate()), h.value_or(QDate())};
    const RangoCuentas rango{medCuentaD->text().trimmed(), medCuentaH->text().trimmed()};
    AvisosBalance avisos;
    // The callbacks hold this window's pointer, so they may be used just while it exists; here
    // they serve one call made from the window itself.
    avisos.sondeo = [this] { return Sondear(); };
    avisos.antesDeMostrar = [this] { PunteroNormal(); };
    QList<QDate> sinCotizacion;
    // List index 2, the third entry, asks for currency 3.
    if (ArmarBalanceConvertido(*Db(), periodo, rango, cboMoneda->currentIndex() + 1, &sinCotizacion,
                               avisos) != FinBalance::Armado)
        return false;
    PunteroNormal();
    // Missing rates do not cancel the report: the user is told which dates had none, and printing
    // follows.
    if (!sinCotizacion.isEmpty()) MsgInformacion(MensajeSinCotizacion(sinCotizacion));
    return ImprimirBalanceControl(
        Titulo(), PlantillaBalance(Check[0]->isChecked(), Check[1]->isChecked()),
        {TextoPeriodoBalance(periodo, ejercicio_.desde, ejercicio_.hasta),
         QStringLiteral("BALANCE CONVERTIDO"), QString(),
         QStringLiteral("Convertido a ") + cboMoneda->currentText().trimmed()});
}
