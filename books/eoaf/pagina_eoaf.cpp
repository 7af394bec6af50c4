/*
 * Turns a finished statement into one HTML string and stores it on disk. HtmlEOAF writes the head,
 * the company table and the title table, then the main table, handing each row to Fila, which
 * picks the cells by the row's form. The page type selects the title, the heading of the label
 * column and the file name. Nothing is kept between calls: the caller builds the text, asks for
 * the path and passes both to GuardarPaginaEOAF.
 */
#include "pagina_eoaf.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "archivos.h"
#include "constantes.h"
#include "formato.h"
#include "globales.h"

namespace {

const QString kGuiones40 = QString(40, u'-');
const QString kGuiones25 = QString(25, u'-');

QString Esc(const QString& texto) {
    return texto.toHtmlEscaped();
}

// The combined layout leaves the switch and takes the return below it, so the function yields a
// title for whatever value it is given. EtiquetaEncabezado is built the same way.
QString TituloDe(TipoEOAF tipo) {
    switch (tipo) {
        case TipoEOAF::Centros:
            return QStringLiteral(
                "ESTADO DE ORIGEN Y APLICACIÓN DE FONDOS POR CENTRO DE RESULTADOS");
        case TipoEOAF::CuentasFin:
            return QStringLiteral("ESTADO DE ORIGEN Y APLICACIÓN DE FONDOS POR CUENTA FINANCIERA");
        case TipoEOAF::CentrosCuentasFin:
            break;
    }
    return QStringLiteral(
        "ESTADO DE ORIGEN Y APLICACIÓN DE FONDOS POR CENTRO DE RESULTADOS Y CUENTA FINANCIERA");
}

QString EtiquetaEncabezado(TipoEOAF tipo) {
    switch (tipo) {
        case TipoEOAF::Centros:
            return QStringLiteral("Centro de Resultados");
        case TipoEOAF::CuentasFin:
            return QStringLiteral("Cuentas Financieras");
        case TipoEOAF::CentrosCuentasFin:
            break;
    }
    return QStringLiteral("Centros de Resultados");
}

// Expects text that is already escaped: escaping after this step would turn the bold tags into
// visible characters.
QString Negrita(const QString& texto, bool negrita) {
    return negrita ? QStringLiteral("<B>") + texto + QStringLiteral("</B>") : texto;
}

QString CeldaImporte(const Importe& valor, bool negrita) {
    return QStringLiteral("<TD ALIGN=Right>") + Negrita(FormatoImporteEOAF(valor), negrita) +
           QStringLiteral("</TD>");
}

// Every form but Titulo must fill the label column, the page's columns and the total column, or
// the table loses its alignment. Titulo writes just its label cell. Importes and Subtotal take
// their cells from the row, so celdas needs one amount per page column, in the same order.
QString Fila(const FilaEOAF& f, int columnas) {
    QString l;
    switch (f.forma) {
        case FilaEOAF::Forma::Titulo:
            return QStringLiteral("<TR><TD><B>") + Esc(f.etiqueta) +
                   QStringLiteral("</B></TD></TR>");
        case FilaEOAF::Forma::Regla: {
            const QString celda = QStringLiteral("<TD><HR WIDTH=100% SIZE=8></TD>");
            l = QStringLiteral("<TR>");
            // Two cells more than the page's columns, for the label and the total: with 3 columns
            // the rule has 5 cells.
            for (int i = 0; i < columnas + 2; ++i) l += celda;
            return l + QStringLiteral("</TR>");
        }
        case FilaEOAF::Forma::Separador:
            l = QStringLiteral("<TR><TD>") + kGuiones40 + QStringLiteral("</TD>");
            for (int i = 0; i < columnas; ++i)
                l += QStringLiteral("<TD ALIGN=Right>") + kGuiones25 + QStringLiteral("</TD>");
            return l + QStringLiteral("<TD ALIGN=Right>") + kGuiones25 +
                   QStringLiteral("</TD></TR>");
        // Dashes stand in for the label; the amounts are added after the switch, shared with
        // Importes.
        case FilaEOAF::Forma::Subtotal:
            l = QStringLiteral("<TR><TD>") + kGuiones40 + QStringLiteral("</TD>");
            break;
        case FilaEOAF::Forma::Importes:
            l = QStringLiteral("<TR><TD>") + Negrita(Esc(f.etiqueta), f.etiquetaNegrita) +
                QStringLiteral("</TD>");
            break;
    }
    for (const Importe& i : f.celdas) l += CeldaImporte(i, f.importesNegrita);
    return l + CeldaImporte(f.total, f.totalNegrita) + QStringLiteral("</TR>");
}

}  // namespace

QString FormatoImporteEOAF(const Importe& valor) {
    // Negative amounts keep their parentheses and take the thousands point too, so that one
    // column does not show 1.000,00 above (1000,00).
    return Formato(valor, QStringLiteral("############,##0.00;(#,##0.00)"));
}

// The lines are collected in a list and joined at the end. Texts that come from the caller pass
// through Esc, while the fixed Spanish texts go in as they are.
QString HtmlEOAF(const PaginaEOAF& pagina, const EncabezadoEOAF& e) {
    QStringList l;
    l << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>")
      << QStringLiteral("<META charset=\"utf-8\">")
      << QStringLiteral("<TITLE>Estado de Origen y Aplicación de Fondos</TITLE>")
      << QStringLiteral("</HEAD>") << QStringLiteral("<BODY>") << QStringLiteral("<BR>")
      << QStringLiteral("<TABLE UNITS=Relative BORDER=2>")
      << QStringLiteral("<TR><TD>Establecimiento: ") + Esc(e.empresa) + QStringLiteral("</TD></TR>")
      << QStringLiteral("</TABLE>") << QStringLiteral("<BR>")
      << QStringLiteral("<TABLE UNITS=Relative BORDER=2 NOWRAP>");
    QString titulo = QStringLiteral("<TR><TD><B><CENTER>") + TituloDe(pagina.tipo) +
                     QStringLiteral("</CENTER></B></TD><TD ALIGN=Center>") + Esc(e.desde) +
                     QStringLiteral(" - ") + Esc(e.hasta) + QStringLiteral(" </TD>");
    if (pagina.tipo == TipoEOAF::CuentasFin)
        titulo += QStringLiteral("<TD ALIGN=Center>Expresado en ") + Esc(e.moneda) +
                  QStringLiteral("</TD>");
    l << titulo + QStringLiteral("</TR>");
    l << QStringLiteral("</TABLE>") << QStringLiteral("<BR>")
      << QStringLiteral("<TABLE UNITS=Right BORDER=2 NOWRAP>");

    // Two rows grow together in one loop, so the dashes and the headings have the same number of
    // cells. The dashes, kept on one line by NOWRAP, give each column a minimum width.
    QString guiones = QStringLiteral("<TR><TD NOWRAP>") + kGuiones40 + QStringLiteral("</TD>");
    QString encabezado =
        QStringLiteral("<TR><TD>") + EtiquetaEncabezado(pagina.tipo) + QStringLiteral("</TD>");
    for (const QString& c : pagina.columnas) {
        guiones += QStringLiteral("<TH NOWRAP>") + kGuiones25 + QStringLiteral("</TH>");
        encabezado += QStringLiteral("<TH>") + Esc(c) + QStringLiteral("</TH>");
    }
    l << guiones + QStringLiteral("<TD NOWRAP>") + kGuiones25 + QStringLiteral("</TD></TR>");
    l << encabezado + QStringLiteral("<TD ALIGN=Right>") +
             QStringLiteral("Total Cuenta Financiera").rightJustified(50, u' ') +
             QStringLiteral("</TD></TR>");

    const int columnas = static_cast<int>(pagina.columnas.size());
    for (const FilaEOAF& f : pagina.filas) {
        // The blank row goes before the row that asks for it, whatever its form.
        if (f.saltoAntes) l << QStringLiteral("<TR><TD>&nbsp;</TD></TR>");
        l << Fila(f, columnas);
    }
    l << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    // The join puts CR LF between lines and none after the last, hence the one added here.
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The file number is the enumerator's value plus one, so value 0 gives EOAF1.htm. Reordering the
// enumerators would change which file each layout writes.
QString RutaPaginaEOAF(TipoEOAF tipo) {
    const QString temporal = BuscarArchivo(gCarpetaPrograma, kCarpetaTemporal);
    return BuscarArchivo(temporal, QStringLiteral("EOAF%1.htm").arg(static_cast<int>(tipo) + 1));
}

// The folder is created first, since the write needs it; mkpath also succeeds when it already
// exists. The encoding must stay UTF-8 to agree with the charset declared in the page's head.
bool GuardarPaginaEOAF(const QString& ruta, const QString& html, QString* error) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    return GuardarArchivo(ruta, html.toUtf8(), error);
}
