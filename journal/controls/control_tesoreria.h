#pragma once
// The control reports of the treasury vouchers and of the entries they generate, on the frame
// of control_asientos.h: the vouchers of a period with the entry that records each
// (ContComp.Rpt), the generated entries of a period with whether their voucher still exists
// (ContAsi.Rpt), and the registered treasury movements (MovRegis.Rpt).
//
// The treasury selection: the current-account receipts (FonCabeza) and the cash vouchers
// (FonContado, their lines in FonMovCon) whose date lies in the period and whose disposal
// account (CuentaDisp) lies in the account range, of the chosen operation. A blank bound of
// either range is open.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

#include "control_asientos.h"

inline const QString kTituloControlComp = QStringLiteral("Control de Comprobantes");  // 3070
inline const QString kTituloControlAsiAutom =
    QStringLiteral("Control de Asientos Automáticos");                             // 3065
inline const QString kTituloMovRegis = QStringLiteral("Movimientos Registrados");  // 3086
inline const QString kPlantillaControlComp = QStringLiteral("ContComp.Rpt");
inline const QString kPlantillaControlAsiAutom = QStringLiteral("ContAsi.Rpt");
inline const QString kPlantillaMovRegis = QStringLiteral("MovRegis.Rpt");
inline const QString kProcesandoComprobante = QStringLiteral("Procesando Comprobante ");

inline const QString kErrAsientoNulo = QStringLiteral("Error: El número de asiento es nulo");
inline const QString kErrPerdioAsiento =
    QStringLiteral("Error: el comprobante perdió la relación con el asiento");
inline const QString kErrSinImputaciones =
    QStringLiteral("Error: Este comp. contado no tiene imputaciones");
inline const QString kErrAsientoContableNulo =
    QStringLiteral("Error: El número de asiento contable es nulo");
inline const QString kAsientoInexistente = QStringLiteral(" - Asiento Inexistente");
inline const QString kErrPerdioComprobante =
    QStringLiteral("Error: el asiento perdió la relación con el comprobante");

// The operations of cboTipo: "Todas", "Cobros", "Pagos", "Transferencias".
inline const QStringList kOperacionesTesoreria = {QStringLiteral("Todas"), QStringLiteral("Cobros"),
                                                  QStringLiteral("Pagos"),
                                                  QStringLiteral("Transferencias")};

// The voucher types of the automatic vouchers (DefComp), each empty when Null or without a row.
struct TiposTesoreria {
    QString Cobro, PAGO, Trans, CobroCo, PagoCo;
};
TiposTesoreria LeerTiposTesoreria(BaseDatos& db);  // throws ErrorOperacion

struct SeleccionTesoreria {
    QDate desde, hasta;        // invalid: open
    QString cuentaD, cuentaH;  // blank: open
    int tipo = 0;              // position in kOperacionesTesoreria
};

// The voucher an automatic entry names: the cash types first (number: the first six
// characters of the description), then the current-account ones. Nothing for another type; an
// empty DefComp type matches nothing.
struct VoucherDeAsiento {
    bool contado = false;
    int toper = 0;
    long long numero = -1;  // the cash voucher's number (-1 when the description is Null)
};
std::optional<VoucherDeAsiento> VoucherDe(const QString& tcomp, const QVariant& detalle,
                                          const TiposTesoreria& t);

ResultadoControl GenerarControlComprobantes(BaseDatos& db, const SeleccionTesoreria& s,
                                            const TiposTesoreria& tipos, bool soloProblemas,
                                            OrdenControl orden, const SondeoControl& sondeo);
ResultadoControl GenerarControlAsientosAutomaticos(BaseDatos& db, const SeleccionTesoreria& s,
                                                   const TiposTesoreria& tipos, bool soloProblemas,
                                                   OrdenControl orden, const SondeoControl& sondeo);
ResultadoControl GenerarMovimientosRegistrados(BaseDatos& db, const SeleccionTesoreria& s,
                                               const TiposTesoreria& tipos,
                                               const SondeoControl& sondeo);
