/*
 * Ties each control report to the shared window frame. A constructor hands VentanaControl the
 * window's name, title, template and a DisenoControl from one of the three builders below; the
 * base class shows the window and collects its fields into a PedidoControl. Correr then passes
 * that request to the matching report function and returns its result unchanged. Correr runs on
 * the run's worker, so it takes the user's choices from the request rather than from the widgets.
 */
#include "ventanas_control.h"

namespace {

const QString kMostrarConProblemas =
    QStringLiteral("&Mostrar solamente los asientos con problemas");

// Relies on the defaults of DisenoControl for the rest: tesoreria stays false, which selects the
// entry range, and the list starts ordered by entry. An empty pistaCheck leaves the check box
// without a hint.
DisenoControl DisenoAsientos(const QString& textoCheck, const QString& pistaCheck) {
    DisenoControl d;
    d.textoCheck = textoCheck;
    d.pistaCheck = pistaCheck;
    return d;
}

// The design holds nombreCheck as a bare pointer, so pass a string literal or other text that
// outlives the window.
DisenoControl DisenoTesoreria(const char* nombreCheck, const QString& textoCheck,
                              bool fechasAlCargar) {
    DisenoControl d;
    d.tesoreria = true;
    d.nombreCheck = nombreCheck;
    d.textoCheck = textoCheck;
    d.ordenInicial = OrdenControl::Comprobante;
    d.fechasAlCargar = fechasAlCargar;
    return d;
}

// textoCheck stays empty, so this window has no check box, and ordenes is off; its Correr
// therefore has neither choice to pass on.
DisenoControl DisenoMovRegis() {
    DisenoControl d;
    d.tesoreria = true;
    d.ordenes = false;
    d.pistaTipo = QStringLiteral("Seleccionar los tipos de operaciones a listar");
    d.textoCancelar = kTextoCancelarInforme;
    return d;
}

}  // namespace

frmInfControlAsientosIVA::frmInfControlAsientosIVA(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaControl("frmInfControlAsientosIVA", kTituloControlIva, kPlantillaControlIva,
                     DisenoAsientos(kMostrarConProblemas, kPistaSinBalancear), padre,
                     std::move(db)) {
    // Set in the body because a derived class cannot initialise a base member in its initialiser
    // list; it replaces the default VistaInforme::Normal.
    vistaPrevia = VistaInforme::Maximizada;
}

ResultadoControl frmInfControlAsientosIVA::Correr(const PedidoControl& p,
                                                  const SondeoControl& sondeo) {
    // Db() has to be called here, on the worker, where it gives the run's own connection.
    return GenerarControlIva(*Db(), p.rango, p.soloProblemas, p.orden, sondeo);
}

frmInfControlAsientosIB::frmInfControlAsientosIB(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaControl(
          "frmInfControlAsientosIB", kTituloControlAsientosIB, kPlantillaControlAsientosIB,
          DisenoAsientos(kMostrarConProblemas, kPistaSinBalancear), padre, std::move(db)) {
    vistaPrevia = VistaInforme::Maximizada;
}

ResultadoControl frmInfControlAsientosIB::Correr(const PedidoControl& p,
                                                 const SondeoControl& sondeo) {
    return GenerarControlIngresosBrutos(*Db(), p.rango, p.soloProblemas, p.orden, sondeo);
}

// Keeps the base default for vistaPrevia, so the preview opens as a normal window.
frmInfControlBalanceo::frmInfControlBalanceo(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaControl(
          "frmInfControlBalanceo", kTituloControlBalanceo, kPlantillaControlBalanceo,
          DisenoAsientos(QStringLiteral("&Mostrar solamente los asientos desbalanceados"),
                         kPistaSinBalancear),
          padre, std::move(db)) {}

ResultadoControl frmInfControlBalanceo::Correr(const PedidoControl& p,
                                               const SondeoControl& sondeo) {
    return GenerarControlBalanceo(*Db(), p.rango, p.soloProblemas, p.orden, sondeo);
}

// The empty QString means no hint for the check box; the preview stays a normal window here too.
frmInfControlAsientosCuenta::frmInfControlAsientosCuenta(QWidget* padre,
                                                         std::shared_ptr<BaseDatos> db)
    : VentanaControl("frmInfControlAsientosCuenta", kTituloControlCuentas, kPlantillaControlCuentas,
                     DisenoAsientos(kMostrarConProblemas, QString()), padre, std::move(db)) {}

ResultadoControl frmInfControlAsientosCuenta::Correr(const PedidoControl& p,
                                                     const SondeoControl& sondeo) {
    return GenerarControlCuentas(*Db(), p.rango, p.soloProblemas, p.orden, sondeo);
}

frmInfControlComp::frmInfControlComp(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaControl(
          "frmInfControlComp", kTituloControlComp, kPlantillaControlComp,
          DisenoTesoreria("chkDesbal",
                          QStringLiteral("&Mostrar solamente los comprobantes con problemas"),
                          false),
          padre, std::move(db)) {
    vistaPrevia = VistaInforme::Maximizada;
}

ResultadoControl frmInfControlComp::Correr(const PedidoControl& p, const SondeoControl& sondeo) {
    // Treasury windows read p.seleccion where the entry windows read p.rango. Tipos() returns a
    // reference to the window's own list, which must not change while the worker reads it.
    return GenerarControlComprobantes(*Db(), p.seleccion, Tipos(), p.soloProblemas, p.orden,
                                      sondeo);
}

// The final true has the fiscal year's dates written into the date fields at load, unlike the
// other two treasury windows.
frmInfControlAsientos::frmInfControlAsientos(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaControl("frmInfControlAsientos", kTituloControlAsiAutom, kPlantillaControlAsiAutom,
                     DisenoTesoreria("chkMal", kMostrarConProblemas, true), padre, std::move(db)) {
    vistaPrevia = VistaInforme::Maximizada;
}

ResultadoControl frmInfControlAsientos::Correr(const PedidoControl& p,
                                               const SondeoControl& sondeo) {
    return GenerarControlAsientosAutomaticos(*Db(), p.seleccion, Tipos(), p.soloProblemas, p.orden,
                                             sondeo);
}

frmInfMovRegis::frmInfMovRegis(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaControl("frmInfMovRegis", kTituloMovRegis, kPlantillaMovRegis, DisenoMovRegis(), padre,
                     std::move(db)) {
    vistaPrevia = VistaInforme::Maximizada;
}

ResultadoControl frmInfMovRegis::Correr(const PedidoControl& p, const SondeoControl& sondeo) {
    // Neither p.soloProblemas nor p.orden is passed, since DisenoMovRegis offers no control to set
    // them.
    return GenerarMovimientosRegistrados(*Db(), p.seleccion, Tipos(), sondeo);
}
