/*
 * Prints a receipt: it reads the account names and the saved rows, then draws header, accounts
 * with amounts, voucher applications, financial allocation and, for collections and payments, a
 * footer. The heading data comes from the editor's memory, while applications and allocations come
 * from the work tables. Reading is kept apart from drawing so that it can be repeated after a
 * database error without touching the printer. The lists share one vertical position, which each
 * block moves down for the next.
 */
#include "impresion_recibo.h"

#include "basedatos.h"
#include "clsNum2Let.h"
#include "editor_recibo.h"
#include "formato.h"
#include "globales.h"
#include "impresion.h"
#include "impresion_comprobante.h"
#include "mensajes.h"
#include "plancuentas.h"

namespace {

// The body's amounts print without thousands separators and those of the lists with them.
const QString kPatronCuerpo = QStringLiteral("#############0.00");
const QString kPatronLista = QStringLiteral("##########,##0.00");
// The body's amounts, the last column of both lists and their sums all end at this position, so
// they line up.
constexpr int kDerechaImportes = 9900;

// Text that cannot be read as an amount prints as zero.
QString Importe2(const QString& texto, const QString& patron) {
    return Formato(LeerImporte(texto.trimmed()).value_or(Importe()), patron).trimmed();
}

// An operation that is not in the list gives an empty text, and so the five blanks of
// PalabraComprobante.
QString PalabraOperacion(int toper) {
    const DatosOperacion* op = Operacion(toper);
    return PalabraComprobante(op ? op->texto : QString());
}

// Rows with an amount, the grid's blank rows (nothing chosen and nothing typed) left out.
template <typename Fila, typename Valor, typename Vacia>
std::vector<Fila> Imprimibles(const std::vector<Fila>& filas, Valor valor, Vacia vacia) {
    std::vector<Fila> r;
    for (const Fila& f : filas) {
        const QString v = valor(f).trimmed();
        // A row without any amount text is left out even when a voucher or an account was chosen
        // on it.
        if (v.isEmpty()) continue;
        // Both conditions are needed: a chosen voucher with amount 0 still prints, and so does a
        // row with nothing chosen but an amount of 50; only a row lacking both is dropped.
        if (vacia(f) && LeerImporte(v).value_or(Importe()).EsCero()) continue;
        r.push_back(f);
    }
    return r;
}

}  // namespace

// Builds a fresh result on each call, so a repeated read does not double the rows.
DatosImpresionRecibo LeerDatosImpresionRecibo(BaseDatos& db, const CabeceraRecibo& c) {
    DatosImpresionRecibo d;
    auto nombre = [&](const QString& cuenta) {
        const QString n = cuenta.trimmed();
        // An empty account is not looked up, and one that is not found prints with an empty name
        // instead of stopping the printout.
        return n.isEmpty() ? QString()
                           : NombreDe(db, TablaNombres::PlanCuentas, n).value_or(QString());
    };
    for (int i = 0; i < 3; ++i) d.nombreCuentas[i] = nombre(c.cuentas[i]);
    d.nombreDestino = nombre(c.cuentaDest);
    d.aplicaciones = LeerFilasCtaCte(db);
    d.finanzas = LeerFilasFinanzas(db);
    return d;
}

void ImprimirReciboDirecto(SuperficieImpresion& s, const CabeceraRecibo& c,
                           const DatosImpresionRecibo& d) {
    EncabezadoComprobante e;
    e.empresa = gNombreEmpresa;
    e.palabra = PalabraOperacion(c.operacion);
    e.clase = QStringLiteral("CTA.CTE.");
    // Both branches give a present value, so a receipt without an entry number prints the label
    // "ASIENTO: " alone.
    e.asiento = c.asiento > 0 ? QString::number(c.asiento) : QString();
    e.numero = c.numero;
    e.fecha = c.fecha;
    e.fComp = c.fComp;
    e.detalle = c.detalle;
    ImprimirEncabezadoComprobante(s, e);

    // Body.
    const QString titulos[] = {QStringLiteral("Cuenta Financiera: "),
                               QStringLiteral("Ret.Imp.Ganan.: "), QStringLiteral("Otra Reten.: ")};
    for (int i = 0; i < 3; ++i) {
        // The three lines fall at 1250, 1550 and 1850, which leaves 2150 for the destination
        // account and 2450 for the cheque.
        const int y = 1250 + 300 * i;
        TextoComprobante(s, 200, y, titulos[i] + c.cuentas[i]);
        TextoComprobante(s, 2600, y, d.nombreCuentas[i]);
        ImporteComprobante(s, kDerechaImportes, y, Importe2(c.importes[i], kPatronCuerpo));
    }
    TextoComprobante(s, 200, 2150, QStringLiteral("Cuenta Destino: ") + c.cuentaDest);
    TextoComprobante(s, 2600, 2150, d.nombreDestino);
    ImporteComprobante(s, kDerechaImportes, 2150, Formato(c.Total(), kPatronCuerpo).trimmed());
    TextoComprobante(s, 200, 2450, QStringLiteral("Cheque Nro: ") + c.cheque);
    // The bank appears only when the cheque number has a value other than zero.
    if (Val(c.cheque) != 0) TextoComprobante(s, 2600, 2450, QStringLiteral("Banco: ") + c.banco);

    // Applications.
    double y = s.ActualY();
    // The position taken just before is where the allocation starts from when there are no
    // applications to list.
    const auto aplicaciones = Imprimibles(
        d.aplicaciones, [](const FilaCtaCte& f) { return f.importe; },
        [](const FilaCtaCte& f) { return f.SinComprobante(); });
    if (!aplicaciones.empty()) {
        s.Linea(200, 3050, 3200, 3050);
        s.Linea(7200, 3050, 10950, 3050);
        TextoComprobante(s, 3400, 2950, QStringLiteral("IMPUTACION CUENTA CORRIENTE"),
                         kFuenteTituloComprobante, 10, true);
        const std::pair<int, const char*> titulosLista[] = {{200, "TC"},
                                                            {1000, "Numero"},
                                                            {3200, "Detalle"},
                                                            {5900, "Saldo Factura"},
                                                            {7750, "Saldo Pendiente"},
                                                            {9550, "Aplicar/Aplicado"}};
        for (const auto& [x, t] : titulosLista)
            TextoComprobante(s, x, 3250, QString::fromLatin1(t), kFuenteComprobante, 9, true);
        // Taken again after the column titles, because the rows must start from where those left
        // the printer and not from the body.
        y = s.ActualY();
        Importe total;
        for (const FilaCtaCte& f : aplicaciones) {
            y += 200;
            TextoComprobante(s, 200, y,
                             f.tComp.trimmed().isEmpty() ? QStringLiteral("**") : f.tComp);
            TextoComprobante(s, 1000, y, f.lComp, kFuenteTituloComprobante);
            // Branch and number are padded with zeros: 3 and 1234 print as "0003-" and "00001234".
            TextoComprobante(s, 1200, y, Formato(Val(f.bComp), QStringLiteral("0000")) + u'-',
                             kFuenteTituloComprobante);
            TextoComprobante(s, 1650, y, Formato(Val(f.nComp), QStringLiteral("00000000")),
                             kFuenteTituloComprobante);
            TextoComprobante(s, 3200, y, f.detalle);
            ImporteComprobante(s, 6000, y, Importe2(f.monto, kPatronLista));
            ImporteComprobante(s, 8100, y, Importe2(f.pendiente, kPatronLista));
            ImporteComprobante(s, kDerechaImportes, y, Importe2(f.importe, kPatronLista));
            total += f.ImporteAplicado();
        }
        // Leaves y on the sum's line, and the allocation's title goes 500 twips below it.
        ImprimirSumaComprobante(s, y, total, kDerechaImportes, kPatronLista);
    }

    // Allocation.
    const auto finanzas = Imprimibles(
        d.finanzas, [](const FilaFinanzas& f) { return f.importe; },
        [](const FilaFinanzas& f) {
            // Either code is enough to make the row count as filled in, so a row with just a
            // centre prints even with amount 0.
            return f.cenCos.trimmed().isEmpty() && f.cuentaFin.trimmed().isEmpty();
        });
    if (!finanzas.empty())
        ImprimirImputacionFinanciera(s, y, finanzas, kDerechaImportes, kPatronLista);

    // Footer of collections and payments.
    if (c.operacion == kCobro || c.operacion == kPago) {
        PieComprobante pie;
        pie.cobro = c.operacion == kCobro;
        pie.nombre = d.nombreDestino.trimmed();
        pie.total = c.Total();
        pie.moneda = QStringLiteral("Pesos");
        pie.lineaFirma = true;
        // The one who receives the money signs: the company on a collection, the destination
        // account's name on a payment.
        pie.firma = pie.cobro ? gNombreEmpresa.trimmed() : d.nombreDestino.trimmed();
        ImprimirPieComprobante(s, pie);
    }
    // Ends the document after the last block, whichever of the optional blocks were drawn.
    s.FinDocumento();
}

bool ImprimirReciboDirecto(EditorRecibo& ed) {
    DatosImpresionRecibo d;
    // Both functions share `d` by reference: the first fills it and the second draws from it. That
    // works because they run in this order, and before this function returns.
    return ImprimirComprobanteLeido(
        [&] { d = LeerDatosImpresionRecibo(ed.Db(), ed.cabecera); }, ed.abrirImpresora,
        [&](SuperficieImpresion& s) { ImprimirReciboDirecto(s, ed.cabecera, d); });
}

void ImprimirComprobanteRecibo(EditorRecibo& ed) {
    const CabeceraRecibo& c = ed.cabecera;
    const DatosOperacion* op = Operacion(c.operacion);
    // The operation must be known before the question is asked, since its word is part of the
    // text.
    if (c.modo.isEmpty() || !op) {
        MsgInformacion(kMsgSinComprobanteActivo);
        return;
    }
    // No is the default answer, so a stray Enter does not print.
    if (MsgBox(QStringLiteral("¿Desea imprimir el comprobante de ") + op->palabra +
                   QStringLiteral("?"),
               Icono::Pregunta, Botones::SiNo, Respuesta::No) != Respuesta::Si)
        return;
    ImprimirReciboDirecto(ed);
}
