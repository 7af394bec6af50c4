#pragma once
// The income-tax withholding of a payment and its certificate, as the receipt window runs them.
//
// The save's withholding step runs after the receipt has been committed: the dialog
// (frmRetencion) is shown with nothing held, then one write transaction files the withholding
// (range checked first, earlier rows marked "S", archive row, counter) and writes the entry and
// the receipt again with the withholding account and amount and the reduced financial amount;
// the certificate is offered after the commit. Whatever fails leaves the payment as first
// saved, and the screen's fields go back to it.
//
// The certificate ("Constancia de retención") is constancia_retencion.h's.

#include <QString>

class EditorRecibo;

inline const QString kPreguntaImprimirRetencion =
    QStringLiteral("¿Desea imprimir el comprobante de la Retención a las Ganancias?");
inline const QString kPreguntaReimprimirRetencion =
    QStringLiteral("¿Desea imprimir el comprobante de retención a las ganancias?");
inline const QString kMsgComprobanteSinRetencion =
    QStringLiteral("Este comprobante no tiene calculado retención a las ganancias");
inline const QString kMsgPagoSinRetencion =
    QStringLiteral("Este pago no tiene calculado retención a las ganancias");
inline const QString kMsgRetencionNoGrabada =
    QStringLiteral("El pago quedó grabado sin la retención a las ganancias.");
inline const QString kMsgRetencionTecleada = QStringLiteral(
    "El pago ya tiene una retención a las ganancias ingresada: se mantiene y no se calcula "
    "otra.");

// Installs the withholding step, the receipt's printing (F4 and the question at the end of a
// save) and the certificate's reprint (F11) on the receipt's logic.
void InstalarRetencionEImpresion(EditorRecibo& ed);

// The save's step for a payment: nothing unless the supplier has a regime; a payment that
// already carries an income-tax withholding typed by the user keeps it (with a message) and
// gets none computed. False when the save is to end here (the filing failed; the payment stays
// as first saved).
bool PasoRetencion(EditorRecibo& ed);

// Prints the certificate of that number from the receipt on screen. False when the user
// cancelled the retry prompt.
bool ImprimirConstanciaRetencion(EditorRecibo& ed, long long numero);

// F11: the checks, the question and the certificate of the stored payment.
void ReimprimirConstancia(EditorRecibo& ed);
