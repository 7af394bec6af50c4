/*
 * Builds the gross-income page as HTML lines and saves it in Windows-1252. The methods of PaginaIB
 * append to the shared lineas_ in the order they are called, so the caller sets the order of the
 * page: Cabecera first, then the bases, rates, tax and balances, and Pie last. Cabecera leaves a
 * table open for the rows, and Pie closes it. Guardar encodes the lines and writes them; no method
 * here empties lineas_, so one object serves one page.
 */
#include "paginaib.h"

#include <QHash>

#include "archivos.h"
#include "formato.h"
#include "regional.h"
#include "rutinas.h"

namespace {

// The characters Windows-1252 puts at 0x80..0x9F, where it differs from Latin-1.
const QHash<char16_t, char>& Windows1252Extra() {
    // Built at the first call and shared by the later ones.
    static const QHash<char16_t, char> tabla = {
        {0x20AC, '\x80'}, {0x201A, '\x82'}, {0x0192, '\x83'}, {0x201E, '\x84'}, {0x2026, '\x85'},
        {0x2020, '\x86'}, {0x2021, '\x87'}, {0x02C6, '\x88'}, {0x2030, '\x89'}, {0x0160, '\x8A'},
        {0x2039, '\x8B'}, {0x0152, '\x8C'}, {0x017D, '\x8E'}, {0x2018, '\x91'}, {0x2019, '\x92'},
        {0x201C, '\x93'}, {0x201D, '\x94'}, {0x2022, '\x95'}, {0x2013, '\x96'}, {0x2014, '\x97'},
        {0x02DC, '\x98'}, {0x2122, '\x99'}, {0x0161, '\x9A'}, {0x203A, '\x9B'}, {0x0153, '\x9C'},
        {0x017E, '\x9E'}, {0x0178, '\x9F'}};
    return tabla;
}

// The fixed tail ",##0.00" takes seven characters, so the pattern comes out as long as ancho: 15
// gives eight "#" and the tail.
QString Patron(int ancho) {
    // "############,##0.00" for 15 characters, one "#" more per character.
    return QString(ancho - 7, u'#') + QStringLiteral(",##0.00");
}

// A name cut or padded with blanks to 20 characters, escaped.
QString Nombre20(const QString& nombre) {
    // Cutting comes before escaping, so an entity is never split and counts as one visible
    // character: "A & B" is padded to 20 and then grows to 24 with "&amp;".
    return EscaparHtml(nombre.left(20).leftJustified(20, u' '));
}

const QString kCeldaMonto = QStringLiteral("<TD ALIGN='Right'>");

}  // namespace

QByteArray AWindows1252(const QString& texto) {
    QByteArray b;
    b.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b.append(static_cast<char>(u));
        } else {
            const auto it = Windows1252Extra().constFind(u);
            b.append(it != Windows1252Extra().constEnd() ? *it : '?');
        }
    }
    return b;
}

// Works in a single pass, so the "&" of an entity it has just written is not escaped again. Quotes
// pass unchanged: the result suits text between tags, not attribute values.
QString EscaparHtml(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == u'&')
            r += QStringLiteral("&amp;");
        else if (c == u'<')
            r += QStringLiteral("&lt;");
        else if (c == u'>')
            r += QStringLiteral("&gt;");
        else
            r += c;
    }
    return r;
}

// Pads on the left but does not cut, so an amount too long for ancho keeps all its digits.
QString MontoPaginaIB(const Importe& valor, int ancho) {
    return Formato(valor, Patron(ancho)).rightJustified(ancho, u' ');
}

// For callers whose totals must agree with the printed lines: 0.005 twice, rounded first, adds up
// to 0.02, while rounding the sum gives 0.01.
Importe ComoSeMuestra(const Importe& valor) {
    return valor.Redondear(2, Redondeo::MitadLejosDeCero);
}

void PaginaIB::Cabecera(int numero, const QDateTime& momento, const QString& codigo,
                        const QString& nombre, double coeficiente, int mes, int anio) {
    lineas_ << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>")
            << QStringLiteral(
                   "<CENTER><FONT SIZE=4><STRONG><INS>INGRESOS BRUTOS</INS></STRONG></FONT>")
            << QStringLiteral("<BR>") << QStringLiteral("</HEAD>") << QStringLiteral("<BODY>")
            << QStringLiteral("<BR>") << QStringLiteral("<TABLE UNITS=Relative BORDER=2>");
    // The number fills %1, then the two-text arg fills %2 and %3 in one pass, so a "%" inside the
    // date or time is not taken for a marker.
    lineas_ << QStringLiteral("<TR><TD>Hoja: %1</TD><TD>%2</TD><TD>%3</TD>")
                   .arg(numero)
                   .arg(FechaCorta(momento.date()),
                        momento.time().toString(LeerConfiguracionRegional().formatoHora));
    lineas_ << QStringLiteral("</TABLE><BR>") << QStringLiteral("<TABLE UNITS=Relative BORDER=2>");
    // The code and the name are data and are escaped; the other values are formatted here.
    lineas_ << QStringLiteral("<TR><TD>Jurisdicción</TD><TD>") + EscaparHtml(codigo) +
                   QStringLiteral("</TD><TD>") + EscaparHtml(nombre) + QStringLiteral("<TD>") +
                   Formato(coeficiente, QStringLiteral("###,###0.000")) + QStringLiteral("</TD>") +
                   QStringLiteral("<TD>Mes de ") + NombreMes(mes) + QStringLiteral(" de ") +
                   QString::number(anio) + QStringLiteral("</TD></TR></TABLE>");
    // This table stays open: the later methods add their rows to it.
    lineas_ << QStringLiteral("<BR>") << QStringLiteral("<TABLE UNITS=Relative BORDER=2>")
            << QStringLiteral(
                   "<TR><TH>Conceptos</TH><TH>  </TH><TH>Artículo 2</TH><TH>Artículo "
                   "13</TH><TH>Totales</TH></TR>")
            << QStringLiteral("<TR><TH>Base imponible del mes</TH></TR>");
}

// The total is added up here from the amounts as received, and gets 16 characters because a sum
// can need one digit more than its parts.
void PaginaIB::Base(const QString& producto, const Importe& base2, const Importe& base13) {
    lineas_ << QStringLiteral("<TR><TD>") + Nombre20(producto) + QStringLiteral("</TD><TD></TD>") +
                   kCeldaMonto + MontoPaginaIB(base2, 15) + kCeldaMonto +
                   MontoPaginaIB(base13, 15) + QStringLiteral("</TD>") + kCeldaMonto +
                   MontoPaginaIB(base2 + base13, 16) + QStringLiteral("</TD></TR>");
}

// The empty strings become blank lines in the saved file.
void PaginaIB::TituloAlicuotas() {
    lineas_ << QString() << QStringLiteral("<TR><TH>Alícuotas</TH></TR>") << QString();
}

// Unlike Base, it prints the total it is given and does not compare it with art2 plus art13.
void PaginaIB::Alicuota(const QString& producto, double alicuota, const Importe& art2,
                        const Importe& art13, const Importe& total) {
    lineas_ << QStringLiteral("<TR><TD>") + Nombre20(producto) + QStringLiteral("</TD><TD>") +
                   Formato(alicuota, QStringLiteral("###,##0.00")).rightJustified(6, u' ') +
                   QStringLiteral(" %</TD>") + kCeldaMonto + MontoPaginaIB(art2, 15) +
                   QStringLiteral("</TD>") + kCeldaMonto + MontoPaginaIB(art13, 15) +
                   QStringLiteral("</TD>") + kCeldaMonto + MontoPaginaIB(total, 16) +
                   QStringLiteral("</TD></TR>");
}

void PaginaIB::Impuesto(const Importe& t2, const Importe& t13, const Importe& tt) {
    const QString celda = QStringLiteral("<TH ALIGN='Right'>");
    lineas_ << QString()
            << QStringLiteral("<TR><TH>Impuesto determinado</TH><TD></TD>") + celda +
                   MontoPaginaIB(t2, 15) + QStringLiteral("</TH>") + celda +
                   MontoPaginaIB(t13, 15) + QStringLiteral("</TH>") + celda +
                   MontoPaginaIB(tt, 15) + QStringLiteral("</TH></TR>");
}

// Prints the figures as received; resultado is not worked out from the others, so the caller must
// pass a consistent set.
void PaginaIB::Saldos(const Importe& saldoAFavor, const Importe& retenciones,
                      const std::optional<Importe>& otrosPagos, const Importe& resultado) {
    auto fila = [&](const QString& concepto, const QString& monto) {
        lineas_ << QStringLiteral("<TR><TD>") + concepto +
                       QStringLiteral("</TD><TD></TD><TD></TD><TD></TD>") + kCeldaMonto + monto +
                       QStringLiteral("</TD></TR>");
    };
    fila(QStringLiteral("Saldo a favor"), MontoPaginaIB(saldoAFavor, 18));
    fila(QStringLiteral("Retenciones"), MontoPaginaIB(retenciones, 18));
    // No value prints as 18 blanks, which keeps it apart from a payment of zero.
    fila(QStringLiteral("Otros pagos"),
         otrosPagos ? MontoPaginaIB(*otrosPagos, 18) : QString(18, u' '));
    // Only a result below zero is labelled as in favour; exactly zero reads "Saldo a pagar". The
    // amount is passed on with its sign.
    const QString concepto =
        resultado < Importe() ? QStringLiteral("Saldo a favor") : QStringLiteral("Saldo a pagar");
    lineas_ << QStringLiteral("<TR><TH>") + concepto +
                   QStringLiteral("</TH><TD></TD><TD></TD><TD></TD><TH ALIGN='Right'>") +
                   MontoPaginaIB(resultado, 18) + QStringLiteral("</TH></TR>");
}

void PaginaIB::Pie() {
    lineas_ << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
}

// Encodes the whole page in memory and hands it over in one call, ending each line with CR LF. A
// character with no Windows-1252 code does not make it fail. error may be null, and is left
// untouched on success.
bool PaginaIB::Guardar(const QString& ruta, QString* error) const {
    QByteArray datos;
    for (const QString& l : lineas_) datos += AWindows1252(l) + "\r\n";
    QString motivo;
    if (GuardarArchivo(ruta, datos, &motivo)) return true;
    if (error) *error = QStringLiteral("No se pudo escribir la página %1: %2").arg(ruta, motivo);
    return false;
}
