/*
 * Runs the window of the historical balance sheet and serves as base for the summarised one.
 * Generar reads the period, has ArmarEnHilo call Armar on the worker, and passes the heading text
 * to Imprimir. Armar and Imprimir are virtual, so a derived window changes the build and the
 * output while the sequence stays here.
 */
#include "frmInfBalanceHistorico.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

#include "CR10.h"
#include "cursorespera.h"
#include "mensajes.h"

frmInfBalanceHistorico::frmInfBalanceHistorico(QWidget* padre)
    : frmInfBalanceHistorico("frmInfBalanceHistorico", kTituloBalanceHistorico, padre) {}

// While this constructor runs, virtual calls stop at this class, so nothing in it may count on an
// override of the derived window.
frmInfBalanceHistorico::frmInfBalanceHistorico(const char* nombre, const QString& titulo,
                                               QWidget* padre)
    : VentanaBalance(nombre, titulo, VarianteFechas(SalidaFecha::Ejercicio), padre) {
    CursorEspera espera;
    QGridLayout* rango = CrearCampos(
        {QStringLiteral("&Desde Cuenta:"), QStringLiteral("&Hasta Cuenta:"),
         QStringLiteral("Desde &Fecha:"), QStringLiteral("Hasta F&echa:"),
         QStringLiteral("Ingresar el rango de cuentas (vacío: sin límite) - [F1] Buscar"),
         QStringLiteral("Ingresar el rango de fechas (vacío: todo el ejercicio)")},
        2);
    Disponer(rango, nullptr);
    OrdenTabulacion({});
    Preparar();
    if (Db()) ejercicio_ = LeerEjercicioBalance(*Db());
    adjustSize();
    medCuentaD->setFocus();
}

// periodo is written only on success; an empty field becomes a null QDate, the open bound.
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

FinBalance frmInfBalanceHistorico::Armar(const Periodo& periodo, const RangoCuentas& rango) {
    if (!Db()) return FinBalance::Abandonado;
    return ArmarBalanceHistorico(*Db(), periodo, rango, Avisos());
}

FinBalance frmInfBalanceHistorico::ArmarEnHilo(const Periodo& periodo) {
    // The account fields are read here, on the window's thread, and the worker gets the finished
    // range.
    const RangoCuentas rango = Rango();
    return EnHilo<FinBalance>([&] { return Armar(periodo, rango); });
}

// Bad dates and a stopped run both come back as Cancelado. Generar has no such catch, so there
// CorridaDetenida goes on to its caller.
FinBalance frmInfBalanceHistorico::GenerarBalanceHistorico() {
    Periodo periodo;
    if (!LeerPeriodo(periodo)) return FinBalance::Cancelado;
    try {
        return ArmarEnHilo(periodo);
    } catch (const CorridaDetenida&) {
        return FinBalance::Cancelado;
    }
}

bool frmInfBalanceHistorico::Generar() {
    Periodo periodo;
    if (!LeerPeriodo(periodo)) return false;
    if (ArmarEnHilo(periodo) != FinBalance::Armado) return false;
    PunteroNormal();
    return Imprimir(TextoPeriodoBalance(periodo, ejercicio_.desde, ejercicio_.hasta));
}

bool frmInfBalanceHistorico::Imprimir(const QString& fechas) {
    CR10 visor(this);
    PrepararVisorInforme(visor, Titulo(), Plantilla(), kTablaBalance);
    // The formulas must be filled before PrintReport; the two empty ones leave the lines used by
    // other sheets blank.
    FormulasBalance{fechas, QStringLiteral("BALANCE HISTÓRICO"), QString(), QString()}.Aplicar(
        visor.Formulas);
    visor.PrintReport();
    return true;
}
