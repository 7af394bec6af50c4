#pragma once
// The closing entry 9999999 of the fiscal year: for every account of the chart, the balance of
// all its lines over the year (each amount taken to the cent) closed by one line on the
// opposite side, dated at the end of the year. The earlier closing entry is replaced in the
// same write transaction, and the entry is committed only when it balances: a refusal, a
// cancelled retry prompt or an entry that does not balance leave the earlier one as it was.

#include <QDate>
#include <QString>
#include <functional>

#include "importe.h"

class BaseDatos;
class QLabel;

inline const QString kTituloAsientoCierre = QStringLiteral("Asiento de cierre");  // 3040
inline const QString kDetalleCierre = QStringLiteral("ASIENTO DE CIERRE");
inline const QString kPistaTipoCierre =
    QStringLiteral("Ingresar el tipo de comprobante - [F1] Buscar - [Insert] Agregar");
inline const QString kMsgGenerarCierre = QStringLiteral("¿Desea generar el asiento de cierre?");
inline const QString kMsgNoHayCuentas = QStringLiteral("No hay cuentas");  // 3190
inline const QString kMsgNoHayAsientosRegistrados = QStringLiteral("No hay asientos registrados");
inline const QString kMsgCierreNoBalancea =
    QStringLiteral("El asiento no balancea. No se ha realizado el cierre");
inline const QString kMsgCierreGenerado = QStringLiteral("El asiento ha sido generado");

struct ResultadoCierre {
    enum Estado { Generado, SinCuentas, SinAsientos, SinMovimientos, NoBalancea, Cancelado };
    Estado estado = Cancelado;
    int renglones = 0;  // lines written
    Importe debe;
    Importe haber;
};

// Writes closing entry 9999999 with voucher type `tipo` in one write transaction under the retry
// rule (it commits only a generated entry). `hoy` dates the load and stands in for a missing
// Parametros.EjerFecha2. `avance` gets "Procesando Cuenta " and each account of the chart, in
// number order, as the account's balance is closed. Shows nothing.
ResultadoCierre EscribirAsientoCierre(BaseDatos& db, const QString& tipo, const QDate& hoy,
                                      const std::function<void(const QString&)>& avance = {});

// The whole of "Aceptar": the voucher type (trimmed, upper case) must be a voucher type (else
// "Tipo de comprobante inexistente" and `enfocarTipo`), the question must be answered Yes, then
// the entry is written with "Espere, por favor.." in the status line and the outcome shown.
// True when the entry was generated (the window then closes).
bool GenerarAsientoCierre(BaseDatos& db, const QString& tipo, QLabel* estado, const QDate& hoy,
                          const std::function<void()>& enfocarTipo);
