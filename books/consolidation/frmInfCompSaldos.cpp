/*
 * Turns two account bounds and a closing date into a request, has the work tables built for it on
 * a worker, and prints them. The constructor creates the fields, lays them out and then sets the
 * defaults. On accepting, the date is checked and the fields are copied before the worker starts,
 * so the build works from that copy and not from the controls. Its callback both polls for a stop
 * and feeds the status line, and the result decides between a message, a silent end and the
 * printing.
 */
#include "frmInfCompSaldos.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "arbolcuentas.h"
#include "basedatos.h"
#include "cursorespera.h"
#include "ejercicios_consolidar.h"
#include "formato.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

VentanaInforme::Variante VarianteComposicion() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::DefectoYEjercicio;
    return v;
}

}  // namespace

frmInfCompSaldos::frmInfCompSaldos(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaInforme("frmInfCompSaldos", kTituloComposicionSaldos, VarianteComposicion(), padre,
                     std::move(db)) {
    CursorEspera espera;
    lblCuentaD = CrearPanelNombre("lblCuentaD", QStringLiteral("Nombre de la cuenta desde"));
    lblCuentaH = CrearPanelNombre("lblCuentaH", QStringLiteral("Nombre de la cuenta hasta"));
    medCuentaD = CrearCampoCuenta(
        "medCuentaD", lblCuentaD,
        QStringLiteral("Ingresar la cuenta desde la cual comenzar a listar"), true);
    medCuentaH =
        CrearCampoCuenta("medCuentaH", lblCuentaH,
                         QStringLiteral("Ingresar la cuenta hasta la cual comenzar a listar"));
    medFechaH = CrearCampoFecha(
        "medFechaH", QStringLiteral("Ingresar la fecha hasta la cual comenzar a listar"), true);
    CrearBotones();
    CrearEstado();

    auto* campos = new QGridLayout;
    campos->addWidget(CrearEtiqueta(QStringLiteral("Nº &Cuenta Desde"), medCuentaD), 0, 0);
    campos->addWidget(medCuentaD, 0, 1);
    campos->addWidget(lblCuentaD, 0, 2);
    campos->addWidget(CrearEtiqueta(QStringLiteral("Nº C&uenta Hasta"), medCuentaH), 1, 0);
    campos->addWidget(medCuentaH, 1, 1);
    campos->addWidget(lblCuentaH, 1, 2);
    campos->addWidget(CrearEtiqueta(QStringLiteral("&Fecha Hasta:"), medFechaH), 2, 0);
    campos->addWidget(medFechaH, 2, 1);
    campos->setColumnStretch(2, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addStretch();
    raiz->addLayout(pie);
    raiz->addWidget(Estado);
    // The same path that SiguienteDe gives for Enter; change the two together so that both keys
    // agree.
    setTabOrder(medCuentaD, medCuentaH);
    setTabOrder(medCuentaH, medFechaH);
    setTabOrder(medFechaH, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);

    Preparar();
    // The "to" date is the end of the fiscal year; the accounts start empty.
    CargarDefectos(false, false, false);
    // The year end is set both as the value the field falls back to and as its opening text.
    FijarDefecto(medFechaH, Defectos().fechaH);
    medFechaH->setText(Defectos().fechaH);
    adjustSize();
    medCuentaD->setFocus();
}

FiltroCuentas frmInfCompSaldos::CuentasDeBusqueda() const {
    return FiltroCuentas::ClientesProveedores();
}

QWidget* frmInfCompSaldos::SiguienteDe(QLineEdit* campo) {
    if (campo == medCuentaD) return medCuentaH;
    if (campo == medCuentaH) return medFechaH;
    if (campo == medFechaH) return cmdBotones[0];
    return nullptr;
}

PedidoComposicion frmInfCompSaldos::Pedido() const {
    PedidoComposicion p;
    // Trimmed so that a field holding only blanks counts as an open bound.
    p.cuentaD = medCuentaD->text().trimmed();
    p.cuentaH = medCuentaH->text().trimmed();
    p.hasta = LeerFecha(medFechaH->displayText());
    return p;
}

bool frmInfCompSaldos::Generar() {
    if (!Db()) return false;
    // An invalid date in the request would mean no limit at all, so it is refused here instead of
    // listing vouchers of the whole year.
    if (const auto d = FechaDe(medFechaH); d && !d->isValid()) {
        MsgExclamacion(kTextoFechaIncorrectaInforme);
        medFechaH->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const PedidoComposicion p = Pedido();
    QElapsedTimer reloj;
    reloj.start();
    // Starts as cancelled, so if the build never gets to give a result, nothing is printed.
    ResultadoComposicion r = ResultadoComposicion::Cancelado;
    // The work tables are built on the run's worker while the window answers.
    const bool armado = EnHilo<bool>([&] {
        return ConReintento([&] {
            r = ArmarComposicionSaldos(*Db(), p, [&](const QString& cuenta, long long asiento) {
                // The poll stands outside the time test, so a stop is noticed at each call even
                // when the status text is not refreshed.
                if (!Sondear()) return false;
                // Limits how often the status line is rewritten. With calls at 60, 110 and 170 ms,
                // the second writes and restarts the clock, and the third then reads 60 and is
                // skipped.
                if (reloj.elapsed() >= 100) {
                    reloj.restart();
                    QString texto = QStringLiteral("Procesando Cuenta ") + cuenta;
                    // Zero is what the call made before each account passes, so the text then
                    // names the account alone.
                    if (asiento != 0)
                        texto += QStringLiteral(" - Asiento ") + QString::number(asiento);
                    MostrarEstadoTexto(texto);
                }
                return true;
            });
        });
    });
    PunteroNormal();
    MostrarEstadoTexto(kTextoComenzarListadoInforme);
    // Giving up at the retry prompt and stopping the build both end here without a message, since
    // the user asked for it.
    if (!armado || r == ResultadoComposicion::Cancelado) return false;
    if (r == ResultadoComposicion::SinCuentas) {
        MsgExclamacion(kTextoNoHayCuentasInforme);
        return false;
    }
    if (r == ResultadoComposicion::SinMovimientos) {
        MsgExclamacion(kTextoNoHayMovimientosInforme);
        return false;
    }
    return ImprimirInforme(kTituloComposicionSaldos, kPlantillaComposicionSaldos);
}
