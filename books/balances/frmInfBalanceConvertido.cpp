/*
 * Runs the window of the balance sheet converted to one currency. The constructor fills cboMoneda
 * with five names whose position is the currency's number; Generar insists on a choice and
 * GenerarBalanceConvertido reads the fields, builds on the worker, reports the dates without a
 * rate and prints. ejercicio_, read once on opening, supplies the fiscal year's dates for the
 * heading.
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

frmInfBalanceConvertido::frmInfBalanceConvertido(QWidget* padre)
    : VentanaBalance("frmInfBalanceConvertido", kTituloBalanceConvertido,
                     VarianteFechas(SalidaFecha::Ejercicio), padre) {
    CursorEspera espera;
    QGridLayout* rango = CrearCampos(
        {QStringLiteral("Nº Cuenta Desde:"), QStringLiteral("Nº Cuenta Hasta:"),
         QStringLiteral("Fecha Desde:"), QStringLiteral("Fecha Hasta:"),
         QStringLiteral("Ingresar el rango de cuentas (vacío: sin límite) - [F1] Buscar"),
         QStringLiteral("Ingresar el rango de fechas (vacío: todo el ejercicio)")},
        2);
    cboMoneda = new QComboBox(this);
    cboMoneda->setObjectName(QStringLiteral("cboMoneda"));
    rango->addWidget(CrearEtiqueta(QStringLiteral("Moneda"), cboMoneda), 4, 0);
    rango->addWidget(cboMoneda, 4, 1, 1, 2);
    Disponer(rango, nullptr);
    OrdenTabulacion({cboMoneda});
    Preparar();
    if (Db()) {
        ejercicio_ = LeerEjercicioBalance(*Db());
        // Stays without a value both when there is no row and when the retry is given up; either
        // way the list is empty and Generar refuses to run.
        std::optional<NombresMonedas> nombres;
        ConReintento([&] { nombres = LeerMonedas(*Db()); });
        // Without the row the list stays empty.
        if (nombres)
            for (int i = 0; i < 5; ++i) {
                // A blank name is replaced, not skipped, since skipping would shift the numbers
                // after it: a blank third name shows as "Moneda 3" and keeps index 2.
                const QString n = (*nombres)[static_cast<size_t>(i)].trimmed();
                cboMoneda->addItem(n.isEmpty() ? QStringLiteral("Moneda %1").arg(i + 1) : n);
            }
    }
    cboMoneda->setCurrentIndex(cboMoneda->count() > 0 ? 0 : -1);
    adjustSize();
    medCuentaD->setFocus();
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
    // An empty field passes as an open bound; only a text that is no date stops the run.
    if ((d && !d->isValid()) || (h && !h->isValid())) {
        PunteroNormal();
        MsgExclamacion(kTextoFechasConvertido);
        return false;
    }
    const Periodo periodo{d.value_or(QDate()), h.value_or(QDate())};
    const RangoCuentas rango = Rango();
    // Back from list index to currency number: the first entry, index 0, is currency 1.
    const int moneda = cboMoneda->currentIndex() + 1;
    QList<QDate> sinCotizacion;
    // The build on the run's worker, while the window answers.
    if (EnHilo<FinBalance>([&] {
            return ArmarBalanceConvertido(*Db(), periodo, rango, moneda, &sinCotizacion, Avisos());
        }) != FinBalance::Armado)
        return false;
    PunteroNormal();
    // The notice does not stop the report, which is printed after it is closed.
    if (!sinCotizacion.isEmpty()) MsgInformacion(MensajeSinCotizacion(sinCotizacion));
    return ImprimirBalanceControl(
        Titulo(), Plantilla(),
        {TextoPeriodoBalance(periodo, ejercicio_.desde, ejercicio_.hasta),
         QStringLiteral("BALANCE CONVERTIDO"), QString(),
         QStringLiteral("Convertido a ") + cboMoneda->currentText().trimmed()});
}
