/*
 * Reads the voucher's lines and allocation rows, then draws them from top to bottom on a print
 * surface. In ImprimirContado, y carries the vertical position from block to block and returns to
 * 150 on a new page. The lines are filtered first, and that selection decides the groups, the
 * total, the allocation rows and who signs. Reading is kept apart from drawing, so the drawing
 * code works only on the data it is handed.
 */
#include "impresion_contado.h"

#include <algorithm>

#include "basedatos.h"
#include "editor_contado.h"
#include "formato.h"
#include "globales.h"
#include "impresion.h"
#include "impresion_comprobante.h"

namespace {

const QString kPatronLineas = QStringLiteral("##########,##0.00");
const QString kPatronSuma = QStringLiteral("#########0.00");
// A line amount: right-aligned in a field of 16 characters.
const QString kCampo16 = QString(16, QLatin1Char('0'));

// An amount right-aligned in a field of 16 characters in Courier New at the size in effect.
void Campo16(SuperficieImpresion& s, int x, double y, const Importe& v, bool negrita = false) {
    const QString t = Formato(v, kPatronLineas).rightJustified(16);
    ImprimirTextoAlineado(s, x, static_cast<int>(y), t, true, kCampo16, kFuenteImportesComprobante,
                          0, negrita);
}

}  // namespace

DatosImpresionContado LeerDatosImpresionContado(BaseDatos& db) {
    DatosImpresionContado d;
    d.lineas = LeerLineasContado(db);
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT ITEM, Asiento, BORRAR, CenCos, CuentaFin, Descrip1, Descrip2, Importe FROM "
        "temporal.FinTmpContado WHERE Importe IS NOT NULL ORDER BY rowid"));
    while (q.Siguiente()) {
        FilaFinanzas f;
        // NULL becomes -1 for the entry and the item alike, and ImprimirContado relies on that to
        // choose which of the two links a row to its line. Columns are read by position, so the
        // order of the SELECT must stay.
        f.asiento = q.EsNulo(1) ? -1 : q.Entero(1);
        f.borrar = q.Texto(2).trimmed();
        f.cenCos = q.Texto(3);
        f.cuentaFin = q.Texto(4);
        f.descrip1 = q.Texto(5);
        f.descrip2 = q.Texto(6);
        f.importe = q.Texto(7);
        d.finanzas.emplace_back(q.EsNulo(0) ? -1 : q.Entero(0), f);
    }
    return d;
}

void ImprimirContado(SuperficieImpresion& s, const CabeceraContado& c, const QString& empresa,
                     const DatosImpresionContado& d) {
    const bool cobro = c.operacion == kContadoCobro;
    // The lines printed: not marked, with an amount.
    std::vector<FilaContado> lineas;
    for (const FilaContado& f : d.lineas)
        if (!f.Marcada() && !f.TotalGuardado().EsCero()) lineas.push_back(f);
    // A group ends when the name changes, so equal names must be adjacent; the stable sort keeps
    // the stored order within a name. B, A, B prints as A, B, B in two groups.
    std::stable_sort(lineas.begin(), lineas.end(), [](const FilaContado& a, const FilaContado& b) {
        return a.nombreCon < b.nombreCon;
    });

    EncabezadoComprobante e;
    e.empresa = empresa;
    e.palabra = PalabraComprobante(TextosOperacionContado().value(c.operacion));
    e.clase = QStringLiteral("CONTADO");
    e.numero = c.numero;
    e.fecha = c.fecha;
    e.fComp = c.fComp;
    // Taken from the first stored line, even when that line is not among those printed.
    e.detalle = d.lineas.empty() ? QString() : d.lineas.front().detalle;
    e.xDetalle = 6000;
    e.fuenteDetalle = kFuenteTituloComprobante;
    ImprimirEncabezadoComprobante(s, e);
    TextoComprobante(s, 200, 1250, QStringLiteral("Cuenta Financiera: ") + c.cuentaDisp);
    TextoComprobante(s, 2600, 1250, c.nombreDisp);

    double y = s.ActualY();
    Importe total;
    int grupos = 0;
    QString grupo;
    const double limite = s.AltoPagina() - 2000;
    if (!lineas.empty()) {
        y += 300;
        s.Linea(200, y, 10950, y);
        y += 20;
        const std::pair<int, const char*> titulos[] = {
            {200, "Asiento"},      {1000, "Día"},       {1400, "Mes"},     {1800, "Cta.Gto."},
            {2800, "Comprobante"}, {4500, "C"},         {4950, "Gravado"}, {6600, "Ng./Ex."},
            {8000, "I.V.A."},      {9000, "Ret./Per."}, {10500, "Total"}};
        for (const auto& [x, t] : titulos)
            TextoComprobante(s, x, y, QString::fromUtf8(t), kFuenteComprobante, 9, true);
        y += 250;
        s.Linea(200, y, 10950, y);
        for (const FilaContado& f : lineas) {
            // The count is tested as well because the first name may be blank, equal to the
            // initial grupo, and would then get no heading. A line with a heading moves y by 740,
            // one without by 180.
            if (grupos == 0 || f.nombreCon != grupo) {
                y += 360;
                TextoComprobante(s, 200, y,
                                 QStringLiteral("Cta.Con.: ") + f.cuentaCon +
                                     QStringLiteral("   Nombre: ") + f.nombreCon +
                                     QStringLiteral("  CUIT: ") + f.numDoc +
                                     QStringLiteral("  Cheque: ") + f.cheque,
                                 kFuenteComprobante, 9, true, true);
                y += 380;
                ++grupos;
                grupo = f.nombreCon;
            } else {
                y += 180;
            }
            TextoComprobante(s, 200, y,
                             f.asiento > 0 ? QString::number(f.asiento) : QStringLiteral("ERROR"));
            TextoComprobante(s, 1000, y, f.dia);
            TextoComprobante(s, 1400, y, f.mes);
            TextoComprobante(s, 1800, y, f.cuentaGto);
            TextoComprobante(s, 2800, y, f.lComp);
            TextoComprobante(s, 3000, y,
                             QStringLiteral("-%1").arg(static_cast<long long>(Val(f.bComp)), 4, 10,
                                                       QLatin1Char('0')));
            TextoComprobante(s, 3500, y,
                             QStringLiteral("%1").arg(static_cast<long long>(Val(f.nComp)), 8, 10,
                                                      QLatin1Char('0')));
            TextoComprobante(s, 4500, y, f.camp);
            Campo16(s, 4200, y, f.Monto(f.grav));
            TextoComprobante(s, 5700, y, f.ne.isEmpty() ? QStringLiteral(" ") : f.ne);
            Campo16(s, 5700, y, f.Monto(f.noGravEx));
            Campo16(s, 6950, y, f.Monto(f.iva));
            TextoComprobante(s, 8600, y, f.rp.isEmpty() ? QStringLiteral(" ") : f.rp,
                             kFuenteImportesComprobante, 0);
            Campo16(s, 8150, y, f.Monto(f.retPer));
            Campo16(s, 9400, y, f.TotalGuardado());
            total += f.TotalGuardado();
            // Tested after drawing, so a line may pass limite into the 2000 units kept below it.
            // The group heading is not repeated on the new page.
            if (y >= limite) {
                s.NuevaPagina();
                y = 150;
            }
        }
        y += 300;
        s.Linea(200, y, 10950, y);
        y += 50;
        Campo16(s, 9400, y, total, true);
    }

    // Allocation: the rows of the lines printed.
    std::vector<FilaFinanzas> finanzas;
    for (const auto& [item, f] : d.finanzas) {
        bool suya = false;
        for (const FilaContado& l : lineas)
            if ((item >= 0 && l.item == item) ||
                (item < 0 && f.asiento > 0 && l.asiento == f.asiento))
                suya = true;
        if (suya && f.borrar != u"X") finanzas.push_back(f);
    }
    const bool sinTabla =
        finanzas.empty() || (finanzas.size() == 1 && finanzas.front().ImporteAsignado().EsCero());
    const double pie = s.AltoPagina() - 2900;
    if (!sinTabla) {
        // Height reserved for the table, 1450 plus 200 a row, so 3 rows take 2050. A table that
        // would run into the footer moves whole to a new page, so this sum must follow changes in
        // what ImprimirImputacionFinanciera draws.
        const double alto = 500 + 300 + 200 + 200.0 * static_cast<double>(finanzas.size()) + 450;
        if (y + alto > pie) {
            s.NuevaPagina();
            y = 150;
        }
        ImprimirImputacionFinanciera(s, y, finanzas, 9800, kPatronSuma);
    } else if (y > pie) {
        // Even without a table the footer needs its 2900 units at the bottom.
        s.NuevaPagina();
        y = 150;
    }

    // Footer: the counterparty named and signing only when the voucher has one.
    PieComprobante p;
    p.cobro = cobro;
    if (grupos == 1) p.nombre = grupo;
    p.total = total;
    p.lineaFirma = grupos == 1;
    // On a collection the company signs, however many counterparties there are; otherwise the
    // counterparty signs if there is just one.
    if (cobro)
        p.firma = empresa.trimmed();
    else if (grupos == 1)
        p.firma = grupo.trimmed();
    ImprimirPieComprobante(s, p);
    s.FinDocumento();
}

// Both lambdas share d: the first fills it and the second draws from it, so the read has to run
// first. They refer to locals and must not outlive this call.
bool ImprimirComprobanteDirecto(EditorContado& ed) {
    DatosImpresionContado d;
    return ImprimirComprobanteLeido(
        [&] { d = LeerDatosImpresionContado(ed.Db()); }, ed.abrirImpresora,
        [&](SuperficieImpresion& s) { ImprimirContado(s, ed.cabecera, gNombreEmpresa, d); });
}
