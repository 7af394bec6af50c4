/*
 * Draws the blocks that vouchers share on a print surface and runs the sequence of reading,
 * opening the printer and drawing. The list blocks take the vertical position by reference and
 * leave it on the last line written, so a caller can stack one under another. The header and the
 * footer stand at fixed places instead, the footer measured from the bottom of the page.
 */
#include "impresion_comprobante.h"

#include "clsNum2Let.h"
#include "cursorespera.h"
#include "formato.h"
#include "impresion.h"
#include "mensajes.h"
#include "reintento.h"

void ImporteComprobante(SuperficieImpresion& s, int x, double y, const QString& texto,
                        bool negrita) {
    ImprimirTextoEn(s, x, static_cast<int>(y), texto, true, kFuenteImportesComprobante, 9, negrita);
}

// The match is on a capital first letter only. The trailing blank separates the word from the
// class in the title, and the five blanks keep the header's layout for an unknown operation.
QString PalabraComprobante(const QString& textoOperacion) {
    if (textoOperacion.startsWith(u'C')) return QStringLiteral("COBRO ");
    if (textoOperacion.startsWith(u'P')) return QStringLiteral("PAGO ");
    if (textoOperacion.startsWith(u'T')) return QStringLiteral("TRANSFERENCIA ");
    return QStringLiteral("     ");
}

void ImprimirEncabezadoComprobante(SuperficieImpresion& s, const EncabezadoComprobante& e) {
    TextoComprobante(s, 200, 100, e.empresa, kFuenteComprobante, 9, true, true);
    TextoComprobante(s, 3400, 100, QStringLiteral("COMPROBANTE DE ") + e.palabra + e.clase,
                     kFuenteTituloComprobante, 11, true, true);
    // A missing value drops the line, whereas a present but empty text still prints the label.
    if (e.asiento)
        TextoComprobante(s, 200, 500, QStringLiteral("ASIENTO: ") + *e.asiento, kFuenteComprobante,
                         10, true);
    // Five characters give "COBRO", "PAGO " or "TRANS", so the long word does not run into the
    // date at 2600.
    TextoComprobante(s, 200, 800, e.palabra.left(5) + QStringLiteral(" Nro: ") + e.numero,
                     kFuenteComprobante, 10, true);
    TextoComprobante(s, 2600, 800, QStringLiteral("Fecha: ") + e.fecha);
    TextoComprobante(s, 4300, 800, QStringLiteral("Realiz: ") + e.fComp);
    TextoComprobante(s, e.xDetalle, 800, QStringLiteral("Detalle: ") + e.detalle,
                     e.fuenteDetalle.isEmpty() ? kFuenteComprobante : e.fuenteDetalle, 9);
    s.Linea(200, 1050, 10900, 1050);
}

void ImprimirSumaComprobante(SuperficieImpresion& s, double& y, const Importe& total, int fin,
                             const QString& patron) {
    // With y at 2000 the rule falls at 2300 and the sum at 2450, where y stays.
    y += 300;
    s.Linea(200, y, 10950, y);
    y += 150;
    ImporteComprobante(s, fin, y, Formato(total, patron).trimmed(), true);
}

void ImprimirImputacionFinanciera(SuperficieImpresion& s, double& y,
                                  const std::vector<FilaFinanzas>& filas, int fin,
                                  const QString& patron) {
    // With y at 2000 the title prints at 2500 between two rules at 2600, the column titles at 2800
    // and the first row at 3200; further rows follow every 200 twips.
    y += 500;
    s.Linea(200, y + 100, 3700, y + 100);
    s.Linea(6800, y + 100, 10950, y + 100);
    TextoComprobante(s, 3900, y, kTituloGrillaFinanzas, kFuenteTituloComprobante, 10, true);
    y += 300;
    TextoComprobante(s, 200, y, QStringLiteral("Centro de Resultados"), kFuenteComprobante, 9,
                     true);
    TextoComprobante(s, 4500, y, QStringLiteral("Cuenta Financiera"), kFuenteComprobante, 9, true);
    TextoComprobante(s, 10250, y, QStringLiteral("Importe"), kFuenteComprobante, 9, true);
    y += 200;
    Importe total;
    for (const FilaFinanzas& f : filas) {
        y += 200;
        TextoComprobante(s, 200, y,
                         f.cenCos.trimmed().isEmpty() ? QStringLiteral("***") : f.cenCos);
        TextoComprobante(s, 1000, y, f.descrip1);
        TextoComprobante(s, 4500, y, f.cuentaFin);
        TextoComprobante(s, 5000, y, f.descrip2);
        ImporteComprobante(s, fin, y, Formato(f.ImporteAsignado(), patron).trimmed());
        // The sum is built from the amounts themselves, not from the formatted texts, so the
        // pattern's rounding does not affect it.
        total += f.ImporteAsignado();
    }
    ImprimirSumaComprobante(s, y, total, fin, patron);
}

void ImprimirPieComprobante(SuperficieImpresion& s, const PieComprobante& pie) {
    // On a page of height H the lines fall at H-2900, H-2600 and H-1600, with the signature rule
    // at H-1700, however long the lists above are.
    double p = s.AltoPagina() - 2900;
    TextoComprobante(s, 200, p,
                     pie.cobro ? QStringLiteral("Recibimos de") : QStringLiteral("Entregamos a"));
    if (pie.nombre) TextoComprobante(s, 1400, p, *pie.nombre, kFuenteComprobante, 9, true);
    p += 300;
    clsNum2Let letras;
    letras.setNumero(pie.total);
    letras.setMoneda(pie.moneda);
    TextoComprobante(s, 200, p, QStringLiteral("la cantidad de ") + letras.ALetra().trimmed());
    p += 1000;
    if (pie.lineaFirma) s.Linea(5000, p - 100, 8700, p - 100);
    if (pie.firma)
        TextoComprobante(s, 5800, p, QStringLiteral("Firma p/ ") + pie.firma->left(50),
                         kFuenteComprobante, 9, true);
}

bool ImprimirComprobanteLeido(
    const std::function<void()>& leer,
    const std::function<std::shared_ptr<SuperficieImpresion>()>& abrirImpresora,
    const std::function<void(SuperficieImpresion&)>& dibujar) {
    {
        CursorEspera espera;
        // The rule may run the reading more than once, so `leer` must replace its results and not
        // add to them. Reading comes before the printer is opened, so a failed read starts no
        // print job.
        ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Operacion,
                             QStringLiteral("Imprimir Comprobante"));
        if (!regla.Ejecutar(leer)) return false;
    }
    // The first wait cursor has ended with its block, so the printer is opened and the message
    // shown without it. An empty function counts as having no printer.
    const std::shared_ptr<SuperficieImpresion> s = abrirImpresora ? abrirImpresora() : nullptr;
    if (!s) {
        MsgExclamacion(kMsgSinImpresora);
        return false;
    }
    CursorEspera espera;
    dibujar(*s);
    return true;
}
