/*
 * Adds the income-tax withholding to a payment already saved, and prints or reprints its
 * certificate. Its functions are installed as callbacks on the editor and share the editor's
 * header, which holds the amounts as text. The withholding step changes that header first, writes
 * from a copy of it and puts the old values back if the write does not go through. Printing takes
 * its data from the same header, so it must run while the payment is on screen.
 */
#include "retencion_recibo.h"

#include <QApplication>

#include "archivo_retencion.h"
#include "basedatos.h"
#include "constancia_retencion.h"
#include "cursorespera.h"
#include "editor_recibo.h"
#include "formato.h"
#include "frmRetencion.h"
#include "impresion_recibo.h"
#include "mensajes.h"
#include "numeracion.h"
#include "reintento.h"

namespace {

const QString kPatronRetencion = QStringLiteral("########,##0.00");

ReglaReintento Regla(const char* operacion) {
    return ReglaReintento(std::chrono::seconds(5), ReglaReintento::Aviso::Operacion,
                          QString::fromUtf8(operacion));
}

QString TextoImporteRetencion(const Importe& v) {
    return Formato(v, kPatronRetencion).trimmed();
}

}  // namespace

void InstalarRetencionEImpresion(EditorRecibo& ed) {
    ed.pasoRetencion = PasoRetencion;
    ed.imprimirRecibo = ImprimirComprobanteRecibo;
    ed.imprimirConstancia = ReimprimirConstancia;
}

// True lets the save go on, even when no withholding was added: no regime, one already typed, no
// account, or a number out of range. False is returned only when the write was not confirmed.
bool PasoRetencion(EditorRecibo& ed) {
    CabeceraRecibo& c = ed.cabecera;
    BaseDatos& db = ed.Db();
    bool usa = false;
    {
        ReglaReintento regla = Regla("Usa Retenciones");
        // If this read is given up, nothing has been changed yet and the payment stays as saved.
        if (!regla.Ejecutar([&] { usa = ProveedorUsaRetenciones(db, c.cuentaDest); })) return true;
    }
    if (!usa) return true;
    // A withholding typed on the payment is the user's: the computed one would replace it and
    // leave the header, the applications and the allocation disagreeing.
    if (!c.ImporteCampo(1).EsCero()) {
        MsgInformacion(kMsgRetencionTecleada);
        return true;
    }

    // Ask first, with nothing held.
    QString resultado, cuentaRet;
    {
        frmRetencion dialogo(QApplication::activeWindow(), ed.DbCompartida(), c.cuentaDest,
                             LeerFecha(c.fecha));
        dialogo.exec();
        // The results are copied out because the dialog is destroyed at the end of this block,
        // before the transaction starts.
        resultado = dialogo.Resultado();
        cuentaRet = dialogo.CuentaResultado().trimmed();
    }
    Importe retencion;
    // A text that cannot be read as an amount leaves the withholding at zero.
    if (const auto v = LeerImporte(resultado.trimmed())) retencion = *v;
    // Rounding comes before the subtraction so that the amount filed equals the two-decimal text
    // in the header: 10.125 becomes 10.13 in both.
    retencion = retencion.Redondear(2, Redondeo::MitadLejosDeCero);

    const CabeceraRecibo guardada = c;
    auto volver = [&] {
        c = guardada;
        ed.FormatearImportes();
    };
    // The withholding moves out of the financial amount and the total stays the same: 1000.00 with
    // 35.50 withheld becomes 964.50 plus 35.50.
    c.importes[0] = TextoImporteRetencion(c.ImporteCampo(0) - retencion);
    if (retencion > Importe()) {
        if (cuentaRet.isEmpty()) {
            volver();
            MsgExclamacion(kMsgFaltaCuentaRetencion + QStringLiteral(". ") +
                           kMsgRetencionNoGrabada);
            return true;
        }
        c.cuentas[1] = cuentaRet;
        c.importes[1] = TextoImporteRetencion(retencion);
    }

    // One write transaction: the filing and the rewrite of the entry and the receipt.
    CabeceraRecibo reescrita = c;
    // The receipt is already stored, so it is rewritten as a modification. Only the copy changes
    // mode, not the header on screen.
    reescrita.modo = kModoReciboModificar;
    const QDate hoy = ed.hoy ? ed.hoy() : QDate::currentDate();
    std::optional<long long> numero;
    long long fuera = -1;
    EscrituraRecibo escritura;
    ReglaReintento regla = Regla("Grabar Retención");
    CursorEspera espera;
    const ResultadoEscritura escrito = EscribirConReintento(
        db,
        [&] {
            // The block can run again on a retry, so what a former attempt left is cleared first.
            // An old `fuera` would otherwise report a range error after a successful write.
            numero.reset();
            fuera = -1;
            if (retencion > Importe()) {
                numero = ArchivarRetencion(
                    db, {LeerFecha(c.fecha), c.cuentaDest, c.asiento, retencion}, &fuera);
                if (!numero) return false;
            }
            // The paid amount is read inside the transaction, so the rewritten entry carries the
            // current value.
            const Importe pagado = Importe::DesdeDiezmilesimos(
                db.Valor(QStringLiteral("SELECT COALESCE(Pagado, 0) FROM AsiCabeza WHERE "
                                        "Asiento = ?"),
                         {c.asiento})
                    .toLongLong());
            escritura = EscribirAsientoYRecibo(db, reescrita, pagado, hoy, ed.Sentencias());
            return escritura.resultado == EscrituraRecibo::Grabado;
        },
        &regla);
    espera.Restaurar();
    // This test goes before the general one because a number out of range also leaves the write
    // unconfirmed, and it needs its own message and result.
    if (fuera >= 0) {
        volver();
        MsgExclamacion(MensajeFueraDeRango(Contador::Retencion, fuera));
        return true;
    }
    if (escrito != ResultadoEscritura::Confirmada) {
        volver();
        MsgCritico(kMsgErrorGrabarRetencion + QStringLiteral(". ") + kMsgRetencionNoGrabada);
        return false;
    }
    // There is a number only if a withholding was filed. Declining affects the printing alone, as
    // the data is already committed.
    if (numero && MsgBox(kPreguntaImprimirRetencion, Icono::Pregunta, Botones::AceptarCancelar,
                         Respuesta::Cancelar) == Respuesta::Aceptar)
        ImprimirConstanciaRetencion(ed, *numero);
    return true;
}

bool ImprimirConstanciaRetencion(EditorRecibo& ed, long long numero) {
    const CabeceraRecibo& c = ed.cabecera;
    return ImprimirConstancia(
        ed.Db(), {c.fecha, c.cuentaDest, c.codRet, c.Numero(), c.Total(), c.ImporteCampo(1)},
        numero);
}

void ReimprimirConstancia(EditorRecibo& ed) {
    const CabeceraRecibo& c = ed.cabecera;
    if (c.operacion != kPago || !c.Existente() || c.asiento <= 0) {
        MsgInformacion(kMsgComprobanteSinRetencion);
        return;
    }
    long long numero = -1;
    // -1 stays in place when the entry has no withholding, whereas a read given up ends here
    // without a further message.
    if (!ConReintento([&] { numero = NumeroRetencionDelAsiento(ed.Db(), c.asiento); })) return;
    if (numero < 0) {
        MsgInformacion(kMsgPagoSinRetencion);
        return;
    }
    if (MsgBox(kPreguntaReimprimirRetencion, Icono::Pregunta, Botones::SiNo) == Respuesta::No)
        return;
    ImprimirConstanciaRetencion(ed, numero);
}
