/*
 * Prints an accounting entry from what the editor window holds at that moment. The window's method
 * copies the header texts from its controls, reads the lines from the temporary work table and
 * only then asks for a print surface. The layout runs down the page on a y coordinate in twips:
 * the header routine returns where the rows start, each row moves y on, and reaching the page
 * limit starts a new page with the header again. Debit and credit totals build up along the rows
 * and close the document.
 */
#include "impresion_asiento.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "basedatos.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmActuAsientos.h"
#include "globales.h"
#include "grilla_asiento.h"
#include "impresion.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

const QString kArial = QStringLiteral("Arial");
const QString kPatronColumna = QStringLiteral("##########0.00");
// Right end of the horizontal rules, which start at x 200.
constexpr int kDerecha = 10900;
// Distance in y from one row to the next. A row that prints no text takes it too.
constexpr int kAltoRenglon = 180;

// Prints a text at (x, y) in Arial 9 (or the given size and style).
void Texto(SuperficieImpresion& s, int x, double y, const QString& texto, double tamanio = 9,
           bool negrita = false, bool subrayado = false, const QString& fuente = kArial) {
    // Positions are worked out as double and cut to whole twips here.
    ImprimirTextoAlineado(s, x, static_cast<int>(y), texto, false, {}, fuente, tamanio, negrita,
                          subrayado);
}

// An amount column: right-aligned where "##########0.00" started at x would end.
void Columna(SuperficieImpresion& s, int x, double y, const QString& texto, bool negrita = false) {
    ImprimirTextoAlineado(s, x, static_cast<int>(y), texto, true, kPatronColumna, kArial, 9,
                          negrita, false);
}

// A quantity or price cell in the column format when it reads as a number, as it stands
// otherwise.
QString Numero(const QString& texto) {
    if (const auto v = LeerNumero(texto)) return Formato(*v, kPatronColumna);
    return texto;
}

// A debit or credit cell the same way, read exactly as money (the totals add the same values).
QString ImporteColumna(const QString& texto) {
    if (const auto v = LeerImporte(texto)) return Formato(*v, kPatronColumna);
    return texto;
}

}  // namespace

std::vector<RenglonImpresion> LeerRenglonesImpresion(BaseDatos& db) {
    std::vector<RenglonImpresion> renglones;
    // The left join keeps lines whose account is not in the chart. Cuenta IS NULL travels as a
    // column of its own because the text read for a Null account is empty, just like that of a
    // blank one, and the printing treats the two differently. The account is trimmed for the join
    // but is returned as stored.
    Consulta q = db.Preparar(QStringLiteral(
        "SELECT t.Cuenta IS NULL, t.Cuenta, p.Nombre, t.CuenDesc, t.Unidad, t.PreUni, t.Camp, "
        "t.IVA, t.IB, t.Debe, t.Haber FROM temp.AsieTmp t LEFT JOIN PlanCuentas p ON "
        "p.Numero = trim(t.Cuenta) ORDER BY t.rowid"));
    while (q.Siguiente()) {
        RenglonImpresion r;
        r.cuentaNula = q.Entero(0) != 0;
        r.cuenta = q.Texto(1);
        r.nombre = q.Texto(2);
        r.cuenDesc = q.Texto(3);
        r.unidad = q.Texto(4);
        r.preUni = q.Texto(5);
        r.camp = q.Texto(6);
        r.iva = q.Texto(7);
        r.ib = q.Texto(8);
        r.debe = q.Texto(9);
        r.haber = q.Texto(10);
        renglones.push_back(r);
    }
    return renglones;
}

// Each band is placed relative to the one above it, so moving one shifts those below. If the
// surface reports y 100 after the title, the entry number goes at 400, the rule at 700 and the
// next three bands at 750, 1050 and 1350.
double ImprimirEncabezadoAsiento(SuperficieImpresion& s, const DatosImpresionAsiento& d,
                                 int pagina) {
    Texto(s, 200, 100, d.empresa, 9, true, true);
    Texto(s, 4400, 100, QStringLiteral("ASIENTO CONTABLE"), 11, true, true,
          QStringLiteral("Ms Sans Serif"));
    Texto(s, 10000, 100, QStringLiteral("Página ") + QString::number(pagina));

    // ActualY depends on the texts printed just before, so the title line must be printed first.
    const double a = s.ActualY() + 300;
    Texto(s, 200, a, QStringLiteral("ASIENTO: ") + d.numero, 10, true);
    Texto(s, 2600, a, QStringLiteral("Fecha: ") + d.fecha);
    Texto(s, 4300, a, QStringLiteral("F.Comp: ") + d.fComp);
    Texto(s, 6200, a, QStringLiteral("Detalle: ") + d.detalle);
    const double regla = a + 300;
    s.Linea(200, regla, kDerecha, regla);

    const double b = regla + 50;
    Texto(s, 200, b, QStringLiteral("T.Comp.: ") + d.tComp);
    Texto(s, 1800, b, d.nombreTComp);
    Texto(s, 4500, b, QStringLiteral("Nro. Comprobante: "));
    Texto(s, 6100, b, d.lComp);
    Texto(s, 6300, b, d.bComp + QStringLiteral("-"));
    Texto(s, 6800, b, d.nComp);
    Texto(s, 8000, b, QStringLiteral("F.Venc: ") + d.fVenc);

    const double c = b + 300;
    Texto(s, 200, c, QStringLiteral("J.Prod: ") + d.jProd);
    Texto(s, 1200, c, d.nombreJProd);
    Texto(s, 4500, c, QStringLiteral("J.Com: ") + d.jCom);
    Texto(s, 5400, c, d.nombreJCom);
    Texto(s, 8000, c, QStringLiteral("Alic. Prod: ") + d.prod);
    Texto(s, 9300, c, d.nombreProd);

    const double dd = c + 300;
    Texto(s, 200, dd, QStringLiteral("Cuenta: ") + d.cuenta);
    Texto(s, 1800, dd, d.nombreCuenta);
    Texto(s, 8000, dd, QStringLiteral("Importe: "));
    // An amount that cannot be read prints as zero. The trim drops any padding from the format, as
    // this figure is left-aligned after its label.
    const Importe monto = LeerImporte(d.monto.trimmed()).value_or(Importe());
    Texto(s, 9000, dd, Formato(monto, QStringLiteral("#############0.00")).trimmed(), 9, true);

    // kX and kTitulos run in parallel, and the loop's bound of 10 is the length of both: a new
    // column needs all three changed, plus its cell in the row printing.
    const double e = s.ActualY() + 100;
    static const int kX[] = {200, 1000, 3200, 5200, 6200, 7200, 7500, 7900, 9000, 10400};
    static const char* const kTitulos[] = {
        "Cuenta", "Nombre", "Descripción Renglón", "Unidad 1", "Unidad 2", "C", "IVA", "IB",
        "Debe",   "Haber"};
    for (int i = 0; i < 10; ++i) Texto(s, kX[i], e, QString::fromUtf8(kTitulos[i]), 9, true);
    const double debajo = s.ActualY() + 100;
    s.Linea(200, debajo, kDerecha, debajo);
    // The first row starts 300 below the rule under the titles.
    return debajo + 300;
}

// The page number, y and both totals live outside the steps and are captured by reference, so each
// step continues from where the previous one left off. A cancelled step returns at once, without
// reaching FinDocumento.
bool ImprimirAsiento(SuperficieImpresion& s, const DatosImpresionAsiento& d) {
    CursorEspera espera;
    ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Operacion,
                         QStringLiteral("Imprimir Comprobante"));
    int pagina = 1;
    double y = 0;
    if (!regla.Ejecutar([&] { y = ImprimirEncabezadoAsiento(s, d, pagina); })) return false;
    // Taken once, after the first header, and used for all pages.
    const double limite = LimiteSaltoPagina(s);
    Importe totalDebe;
    Importe totalHaber;
    for (const RenglonImpresion& r : d.renglones) {
        // A Null account takes no space on the page and adds nothing to the totals.
        if (r.cuentaNula) continue;
        if (!regla.Ejecutar([&] {
                // A blank account that is not Null leaves an empty row: y still moves on by 180,
                // but its amounts are neither printed nor added.
                if (!r.cuenta.trimmed().isEmpty()) {
                    Texto(s, 200, y, r.cuenta);
                    // Name and description are cut to 21 characters to keep them within their
                    // columns, which start at 1000 and 3200.
                    Texto(s, 1000, y, r.nombre.left(21));
                    Texto(s, 3200, y, r.cuenDesc.left(21));
                    // Amount cells start left of their titles (4650 against 5200 here) because
                    // Columna aligns the text to the right end of the pattern.
                    Columna(s, 4650, y, Numero(r.unidad));
                    Columna(s, 5730, y, Numero(r.preUni));
                    Texto(s, 7200, y, r.camp);
                    Texto(s, 7550, y, r.iva);
                    Texto(s, 7900, y, r.ib);
                    Columna(s, 8250, y, ImporteColumna(r.debe));
                    Columna(s, 9600, y, ImporteColumna(r.haber));
                    totalDebe += LeerImporte(r.debe).value_or(Importe());
                    totalHaber += LeerImporte(r.haber).value_or(Importe());
                }
                y += kAltoRenglon;
                // The check follows the advance, so y is ready for whatever comes next. With a
                // limit of 15000, a row printed at 14900 gives 15080 and opens a new page; if it
                // was the last row, the totals go there.
                if (y >= limite) {
                    s.NuevaPagina();
                    ++pagina;
                    y = ImprimirEncabezadoAsiento(s, d, pagina);
                }
            }))
            return false;
    }
    // From y 5000 the closing rule goes at 5280 and the totals at 5430, in the same columns as the
    // rows. FinDocumento comes last because it ends the document.
    return regla.Ejecutar([&] {
        y += 280;
        s.Linea(200, y, kDerecha, y);
        y += 150;
        Columna(s, 8250, y, Formato(totalDebe, kPatronColumna), true);
        Columna(s, 9600, y, Formato(totalHaber, kPatronColumna), true);
        s.FinDocumento();
    });
}

// ---- The window's F4

bool frmActuAsientos::ImprimirAsientoDirecto() {
    // displayText takes a field as the screen shows it, including the blanks of an input mask, so
    // a half-filled date prints as seen.
    DatosImpresionAsiento d;
    d.empresa = gNombreEmpresa;
    d.numero = txtNumero->text();
    d.fecha = medFecha->displayText();
    d.fComp = medFComp->displayText();
    d.detalle = txtDetalle->text();
    d.tComp = txtTComp->text();
    d.nombreTComp = lblTComp->text();
    d.lComp = txtLComp->text();
    d.bComp = medBComp->displayText();
    d.nComp = medNComp->displayText();
    d.fVenc = medFVenc->displayText();
    d.jProd = txtJProd->text();
    d.nombreJProd = lblJProd->text();
    d.jCom = txtJCom->text();
    d.nombreJCom = lblJCom->text();
    d.prod = txtProd->text();
    d.nombreProd = lblProd->text();
    d.cuenta = txtCuenta->text();
    d.nombreCuenta = lblCuenta->text();
    d.monto = lblMonto->text();
    // The lines are read before the surface is opened, so a cancelled read starts no print job.
    // The assignment replaces the whole list on a retry.
    if (!ConReintento([&] { d.renglones = LeerRenglonesImpresion(*db_); })) return false;
    // An unset abrirImpresora and one that returns null end in the same message.
    const std::shared_ptr<SuperficieImpresion> s = abrirImpresora ? abrirImpresora() : nullptr;
    if (!s) {
        MsgExclamacion(kMsgSinImpresora);
        return false;
    }
    return ImprimirAsiento(*s, d);
}
