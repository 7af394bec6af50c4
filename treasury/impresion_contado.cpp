/*
 * Reads a cash voucher from the work tables and draws it from top to bottom: header, lines,
 * allocation and footer. A running height y passes through the sections and decides the page
 * breaks, while the footer has a fixed place near the bottom of the page. The lines section also
 * yields the total and the number of groups, which the footer needs for the amount in words, the
 * name and the signature. ImprimirComprobanteDirecto finishes the reading before it opens the
 * printer, so a repeated read cannot leave a half-printed page.
 */
#include "impresion_contado.h"

#include <algorithm>

#include "basedatos.h"
#include "clsNum2Let.h"
#include "cursorespera.h"
#include "editor_contado.h"
#include "formato.h"
#include "globales.h"
#include "impresion.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

const QString kArialContado = QStringLiteral("Arial");
const QString kSansContado = QStringLiteral("Ms Sans Serif");
const QString kCourierContado = QStringLiteral("Courier New");
const QString kPatronLineas = QStringLiteral("##########,##0.00");
const QString kPatronSuma = QStringLiteral("#########0.00");
// A line amount: right-aligned in a field of 16 characters.
const QString kCampo16 = QString(16, QLatin1Char('0'));

// Defaults to Arial 9; heights are kept as double and cut to whole twips here.
void Escribir(SuperficieImpresion& s, int x, double y, const QString& texto,
              const QString& fuente = kArialContado, double tamanio = 9, bool negrita = false,
              bool subrayado = false) {
    ImprimirTextoAlineado(s, x, static_cast<int>(y), texto, false, {}, fuente, tamanio, negrita,
                          subrayado);
}

// An amount right-aligned in a field of 16 characters in Courier New at the size in effect.
void Campo16(SuperficieImpresion& s, int x, double y, const Importe& v, bool negrita = false) {
    const QString t = Formato(v, kPatronLineas).rightJustified(16);
    ImprimirTextoAlineado(s, x, static_cast<int>(y), t, true, kCampo16, kCourierContado, 0,
                          negrita);
}

// Right-aligned to end at x in Courier New 9.
void Fin(SuperficieImpresion& s, int x, double y, const Importe& v, bool negrita = false) {
    ImprimirTextoEn(s, x, static_cast<int>(y), Formato(v, kPatronSuma), true, kCourierContado, 9,
                    negrita);
}

// Chooses by the first letter of the operation's text. An operation without a known text gives
// five blanks, so the title and the number are still printed.
QString PalabraContado(int toper) {
    const QString texto = TextosOperacionContado().value(toper);
    if (texto.startsWith(u'C')) return QStringLiteral("COBRO ");
    if (texto.startsWith(u'P')) return QStringLiteral("PAGO ");
    return QStringLiteral("     ");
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
        // -1 stands for no entry, and below for no ITEM; ImprimirContado tests for these values
        // when it matches rows with lines.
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
    // The filter uses the stored total, not one computed from the line's amounts.
    for (const FilaContado& f : d.lineas)
        if (!f.Marcada() && !f.TotalGuardado().EsCero()) lineas.push_back(f);
    // Equal names must be adjacent, because a group starts when the name changes. The stable sort
    // keeps the work table's order within a name.
    std::stable_sort(lineas.begin(), lineas.end(), [](const FilaContado& a, const FilaContado& b) {
        return a.nombreCon < b.nombreCon;
    });
    // Taken from the first line read, even if that line itself is not printed.
    const QString detalle = d.lineas.empty() ? QString() : d.lineas.front().detalle;

    // Header.
    const QString palabra = PalabraContado(c.operacion);
    Escribir(s, 200, 100, empresa, kArialContado, 9, true, true);
    Escribir(s, 3400, 100, QStringLiteral("COMPROBANTE DE ") + palabra + QStringLiteral("CONTADO"),
             kSansContado, 11, true, true);
    // left(5) drops the blank that ends "COBRO ", which the title needs before "CONTADO".
    Escribir(s, 200, 800, palabra.left(5) + QStringLiteral(" Nro: ") + c.numero, kArialContado, 10,
             true);
    Escribir(s, 2600, 800, QStringLiteral("Fecha: ") + c.fecha);
    Escribir(s, 4300, 800, QStringLiteral("Realiz: ") + c.fComp);
    Escribir(s, 6000, 800, QStringLiteral("Detalle: ") + detalle, kSansContado, 9);
    s.Linea(200, 1050, 10900, 1050);
    Escribir(s, 200, 1250, QStringLiteral("Cuenta Financiera: ") + c.cuentaDisp);
    Escribir(s, 2600, 1250, c.nombreDisp);

    // Starts at the height the surface reports after the header's last text.
    double y = s.ActualY();
    Importe total;
    int grupos = 0;
    QString grupo;
    // Lines may run down to 2000 twips above the page's bottom edge.
    const double limite = s.AltoPagina() - 2000;
    if (!lineas.empty()) {
        y += 300;
        s.Linea(200, y, 10950, y);
        y += 20;
        const std::pair<int, const char*> titulos[] = {
            {200, "Asiento"}, {1000, "Día"},    {1400, "Mes"},     {1800, "Cta.Gto."},
            {2800, "Comprobante"}, {4500, "C"}, {4950, "Gravado"}, {6600, "Ng./Ex."},
            {8000, "I.V.A."}, {9000, "Ret./Per."}, {10500, "Total"}};
        for (const auto& [x, t] : titulos) Escribir(s, x, y, QString::fromUtf8(t), kArialContado, 9, true);
        y += 250;
        s.Linea(200, y, 10950, y);
        for (const FilaContado& f : lineas) {
            // The test of grupos is needed for a first line with an empty name, which equals the
            // initial grupo and would get no heading. The account, CUIT and cheque in the heading
            // are those of the group's first line.
            if (grupos == 0 || f.nombreCon != grupo) {
                y += 360;
                Escribir(s, 200, y,
                         QStringLiteral("Cta.Con.: ") + f.cuentaCon + QStringLiteral("   Nombre: ") +
                             f.nombreCon + QStringLiteral("  CUIT: ") + f.numDoc +
                             QStringLiteral("  Cheque: ") + f.cheque,
                         kArialContado, 9, true, true);
                y += 380;
                ++grupos;
                grupo = f.nombreCon;
            } else {
                y += 180;
            }
            // An entry number that is not positive prints as ERROR.
            Escribir(s, 200, y, f.asiento > 0 ? QString::number(f.asiento) : QStringLiteral("ERROR"));
            Escribir(s, 1000, y, f.dia);
            Escribir(s, 1400, y, f.mes);
            Escribir(s, 1800, y, f.cuentaGto);
            Escribir(s, 2800, y, f.lComp);
            // Branch 3 prints as "-0003" right after the letter; the number is padded to eight
            // digits.
            Escribir(s, 3000, y, QStringLiteral("-%1").arg(static_cast<long long>(Val(f.bComp)), 4, 10, QLatin1Char('0')));
            Escribir(s, 3500, y, QStringLiteral("%1").arg(static_cast<long long>(Val(f.nComp)), 8, 10, QLatin1Char('0')));
            Escribir(s, 4500, y, f.camp);
            // x is where the 16-character field begins, not where the amount ends. The size comes
            // from the text written before it, so these calls rely on the preceding Escribir
            // having set 9.
            Campo16(s, 4200, y, f.Monto(f.grav));
            Escribir(s, 5700, y, f.ne.isEmpty() ? QStringLiteral(" ") : f.ne);
            Campo16(s, 5700, y, f.Monto(f.noGravEx));
            Campo16(s, 6950, y, f.Monto(f.iva));
            Escribir(s, 8600, y, f.rp.isEmpty() ? QStringLiteral(" ") : f.rp, kCourierContado, 0);
            Campo16(s, 8150, y, f.Monto(f.retPer));
            Campo16(s, 9400, y, f.TotalGuardado());
            total += f.TotalGuardado();
            // Tested after drawing, so the line that crosses the limit stays on this page and the
            // next one starts at 150 on a new page. If it was the last line, the rule and the
            // total go there.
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
    // A row with an ITEM belongs to the line with the same item; one without is matched by its
    // entry number, if positive. The flag adds a row once even if several lines match.
    for (const auto& [item, f] : d.finanzas) {
        bool suya = false;
        for (const FilaContado& l : lineas)
            if ((item >= 0 && l.item == item) || (item < 0 && f.asiento > 0 && l.asiento == f.asiento))
                suya = true;
        if (suya && f.borrar != u"X") finanzas.push_back(f);
    }
    // A single row with a zero amount counts as no allocation, and the table is left out.
    const bool sinTabla = finanzas.empty() || (finanzas.size() == 1 && finanzas.front().ImporteAsignado().EsCero());
    const double pie = s.AltoPagina() - 2900;
    if (!sinTabla) {
        // The table's full height, matching the steps below: three rows take 500 + 300 + 200 + 600
        // + 450 = 2050. If that would reach past the top of the footer, the whole table starts on
        // a new page.
        const double alto = 500 + 300 + 200 + 200.0 * static_cast<double>(finanzas.size()) + 450;
        if (y + alto > pie) {
            s.NuevaPagina();
            y = 150;
        }
        y += 500;
        s.Linea(200, y + 100, 3700, y + 100);
        s.Linea(6800, y + 100, 10950, y + 100);
        Escribir(s, 3900, y, QStringLiteral("IMPUTACION FINANCIERA"), kSansContado, 10, true);
        y += 300;
        Escribir(s, 200, y, QStringLiteral("Centro de Resultados"), kArialContado, 9, true);
        Escribir(s, 4500, y, QStringLiteral("Cuenta Financiera"), kArialContado, 9, true);
        Escribir(s, 10250, y, QStringLiteral("Importe"), kArialContado, 9, true);
        y += 200;
        Importe asignado;
        for (const FilaFinanzas& f : finanzas) {
            y += 200;
            // A row without a cost centre prints "***".
            Escribir(s, 200, y, f.cenCos.trimmed().isEmpty() ? QStringLiteral("***") : f.cenCos);
            Escribir(s, 1000, y, f.descrip1);
            Escribir(s, 4500, y, f.cuentaFin);
            Escribir(s, 5000, y, f.descrip2);
            Fin(s, 9800, y, f.ImporteAsignado());
            asignado += f.ImporteAsignado();
        }
        y += 300;
        s.Linea(200, y, 10950, y);
        y += 150;
        Fin(s, 9800, y, asignado, true);
    } else if (y > pie) {
        // Without an allocation table the lines may still have run below the footer's top; the
        // footer then goes to a new page.
        s.NuevaPagina();
        y = 150;
    }

    // Footer.
    double p = pie;
    // Printed at the fixed height pie, however short the content above is.
    Escribir(s, 200, p, cobro ? QStringLiteral("Recibimos de") : QStringLiteral("Entregamos a"));
    // The name is printed only when the voucher has a single group; with several the space stays
    // blank.
    if (grupos == 1) Escribir(s, 1400, p, grupo, kArialContado, 9, true);
    p += 300;
    clsNum2Let letras;
    // The words are made from the sum of the printed lines, so they agree with the total above;
    // with no lines the sum is zero.
    letras.setNumero(total);
    Escribir(s, 200, p, QStringLiteral("la cantidad de ") + letras.ALetra().trimmed());
    p += 1000;
    if (grupos == 1) s.Linea(5000, p - 100, 8700, p - 100);
    // A collection is signed for the company, a payment for the counterparty, and the latter only
    // if there is just one. Names are cut to 50 characters.
    if (cobro)
        Escribir(s, 5800, p, QStringLiteral("Firma p/ ") + empresa.trimmed().left(50), kArialContado, 9, true);
    else if (grupos == 1)
        Escribir(s, 5800, p, QStringLiteral("Firma p/ ") + grupo.trimmed().left(50), kArialContado, 9, true);
    s.FinDocumento();
}

bool ImprimirComprobanteDirecto(EditorContado& ed) {
    DatosImpresionContado d;
    {
        CursorEspera espera;
        ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Operacion,
                             QStringLiteral("Imprimir Comprobante"));
        // Each attempt assigns a complete new d, so rows from a failed read do not pile up. If the
        // rule gives up, nothing has been printed.
        if (!regla.Ejecutar([&] { d = LeerDatosImpresionContado(ed.Db()); })) return false;
    }
    // A missing opener and an opener that returns null end alike, with the message and false.
    const std::shared_ptr<SuperficieImpresion> s = ed.abrirImpresora ? ed.abrirImpresora() : nullptr;
    if (!s) {
        MsgExclamacion(kMsgSinImpresora);
        return false;
    }
    CursorEspera espera;
    ImprimirContado(*s, ed.cabecera, gNombreEmpresa, d);
    return true;
}
