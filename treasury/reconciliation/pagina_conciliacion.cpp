/*
 * Produces the bank reconciliation page in three stages: read, render, show.
 * LeerPaginaConciliacion gathers rows and sums from two databases into one plain structure,
 * HtmlConciliacion turns that structure into text without touching a database, and
 * ImprimirConciliacion runs both, saves the file and opens the viewer. The helpers in the unnamed
 * namespace serve either the reading or the rendering, and the rendering ones append to a shared
 * list of lines, so their call order is the order of the page.
 */
#include "pagina_conciliacion.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "archivos.h"
#include "base_conciliacion.h"
#include "basedatos.h"
#include "conciliacion.h"
#include "constantes.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmWebReport.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

QString Esc(const QString& texto) {
    return texto.toHtmlEscaped();
}

// Only the amount expression is put into the SQL text, picked from two fixed literals; account,
// dates and state are bound as parameters. Both period ends are included. A cheque line with Haber
// 150 and Debe 0 gives 150, and a deposit line with Debe 80 and Haber 0 gives 80, so ordinary
// items of either kind come out positive. Entry number and rowid settle the order of lines with
// the same date.
std::vector<FilaPaginaConciliacion> LineasEnEstado(BaseDatos& db, const QString& cuenta,
                                                   const QDate& desde, const QDate& hasta,
                                                   int estado) {
    // State 2 is a cheque (credit less debit), state 3 a deposit (debit less credit).
    Consulta q = db.Preparar(
        QStringLiteral("SELECT FVenc, unidad, %1 FROM AsiReng WHERE Cuenta = ? AND FVenc >= ? "
                       "AND FVenc <= ? AND Conciliado = ? ORDER BY FVenc, Asiento, rowid")
            .arg(estado == kChequeNoDebitado ? QStringLiteral("Haber - Debe")
                                             : QStringLiteral("Debe - Haber")),
        {cuenta, FechaSql(desde), FechaSql(hasta), estado});
    std::vector<FilaPaginaConciliacion> filas;
    // Indexes 0, 1 and 2 follow the column order of the SELECT and must change with it.
    while (q.Siguiente())
        filas.push_back({q.Fecha(0), TextoChequeConciliacion(q.Valor(1)),
                         Importe::DesdeDiezmilesimos(q.Entero(2))});
    return filas;
}

// Takes no period, so the rows are not filtered by date here. An item without an amount is listed
// with a default Importe instead of being dropped.
std::vector<FilaPaginaConciliacion> FilasLista(BaseDatos& db, ListaAjuste lista) {
    std::vector<FilaPaginaConciliacion> filas;
    for (const FilaAjuste& f : LeerAjustes(db, lista))
        filas.push_back({f.fecha, f.cheque, f.importe.value_or(Importe())});
    return filas;
}

// A section title, as every section of the page starts.
void Titulo(QStringList& l, const QString& texto, int tamano) {
    // The size is filled in before the title is joined on, so a percent sign in the title is not
    // taken for a placeholder.
    l << QStringLiteral("<center><font size=\"%1\"><strong><ins>").arg(tamano) + texto +
             QStringLiteral("</ins></strong></font></center>")
      << QStringLiteral("<br/>");
}

// A dated section: its title, the heading and one row per item.
void Seccion(QStringList& l, const QString& titulo,
             const std::vector<FilaPaginaConciliacion>& filas) {
    // With no rows the section still appears, with its title and the heading row alone.
    Titulo(l, titulo, 3);
    l << QStringLiteral("<table border=\"2\">")
      << QStringLiteral(
             "<tr><td>Fecha</td><td>Nro. cheque</td><td align=\"right\">Importe</td></tr>");
    // Only the cheque text is escaped, as the date and amount come from the formatting functions.
    for (const FilaPaginaConciliacion& f : filas)
        l << QStringLiteral("<tr><td>") + FormatoFecha(f.fecha) + QStringLiteral("</td><td>") +
                 Esc(f.cheque) + QStringLiteral("</td><td align=\"right\">") +
                 FormatoImporte(f.importe) + QStringLiteral("</td></tr>");
    l << QStringLiteral("</table>") << QStringLiteral("<br/>");
}

}  // namespace

DatosPaginaConciliacion LeerPaginaConciliacion(BaseDatos& empresa, BaseDatos& conciliacion,
                                               const QString& cuenta, const QString& nombre,
                                               const QDate& desde, const QDate& hasta) {
    DatosPaginaConciliacion d;
    d.cuenta = cuenta;
    d.nombre = nombre;
    d.desde = desde;
    d.hasta = hasta;
    d.chequesNoDebitados = LineasEnEstado(empresa, cuenta, desde, hasta, kChequeNoDebitado);
    d.depositosNoAcreditados = LineasEnEstado(empresa, cuenta, desde, hasta, kDepositoNoAcreditado);
    // The sums are indexed by the numeric value of ListaAjuste, so the enum's order and the
    // array's order must agree.
    const auto sumas = SumasAjustes(conciliacion);
    d.gastos = sumas[static_cast<size_t>(ListaAjuste::GastosBancarios)];
    d.iva = sumas[static_cast<size_t>(ListaAjuste::Iva)];
    d.impuesto = sumas[static_cast<size_t>(ListaAjuste::ImpuestoCheque)];
    // The credits list supplies the cheques and the debits list the deposits, the same sides that
    // count as positive in LineasEnEstado.
    d.chequesNoContabilizados = FilasLista(conciliacion, ListaAjuste::Creditos);
    d.depositosNoContabilizados = FilasLista(conciliacion, ListaAjuste::Debitos);
    return d;
}

QString HtmlConciliacion(const DatosPaginaConciliacion& d) {
    QStringList l;
    l << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html>") << QStringLiteral("<head>")
      << QStringLiteral("<meta charset=\"utf-8\"/>")
      << QStringLiteral("<title>") + kTituloConciliacion + QStringLiteral("</title>")
      << QStringLiteral("</head>") << QStringLiteral("<body>");
    Titulo(l, QStringLiteral("CONCILIACION BANCARIA"), 4);
    l << QStringLiteral("<table border=\"2\">")
      << QStringLiteral("<tr><td>Cuenta: ") + Esc(d.cuenta) + QStringLiteral(" - ") +
             Esc(d.nombre) + QStringLiteral("</td></tr>")
      << QStringLiteral("</table>") << QStringLiteral("<br/>")
      << QStringLiteral("<table border=\"2\">")
      << QStringLiteral("<tr><td>Desde fecha : ") + FormatoFecha(d.desde) +
             QStringLiteral("</td><td>Hasta fecha : ") + FormatoFecha(d.hasta) +
             QStringLiteral("</td></tr>")
      << QStringLiteral("</table>") << QStringLiteral("<br/>");
    Seccion(l, QStringLiteral("Cheques no debitados por el banco"), d.chequesNoDebitados);
    Seccion(l, QStringLiteral("Depósitos no acreditados por el banco"), d.depositosNoAcreditados);
    // Adds one row to l, so it may be called only between the lines that open and close the totals
    // table. The label goes in unescaped, which suits the fixed texts passed below.
    auto total = [&](const QString& etiqueta, const QString& importe) {
        l << QStringLiteral("<tr><td>") + etiqueta + QStringLiteral("</td><td align=\"right\">") +
                 importe + QStringLiteral("</td></tr>");
    };
    l << QStringLiteral("<table border=\"2\">");
    total(QStringLiteral("Gastos Bancarios"), FormatoImporte(d.gastos));
    // The VAT sum is written as a plain number (decimal comma, no grouping, no trailing zeros).
    total(QStringLiteral("I.V.A."), Formato(d.iva, QString()));
    total(QStringLiteral("Imp. Deb. y Créditos"), FormatoImporte(d.impuesto));
    l << QStringLiteral("</table>") << QStringLiteral("<br/>");
    Seccion(l, QStringLiteral("Cheques no contabilizados"), d.chequesNoContabilizados);
    Seccion(l, QStringLiteral("Depósitos no contabilizados"), d.depositosNoContabilizados);
    l << QStringLiteral("</body>") << QStringLiteral("</html>");
    // The join puts a break only between lines; the one added at the end closes the last line too.
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString RutaPaginaConciliacion() {
    // The inner call resolves the folder, and its result is the base in which the outer call
    // resolves the file name.
    return BuscarArchivo(BuscarArchivo(gCarpetaPrograma, kCarpetaTemporal),
                         kArchivoPaginaConciliacion);
}

bool ImprimirConciliacion(BaseDatos& empresa, BaseDatos& conciliacion, const QString& cuenta,
                          const QString& nombre, const QDate& desde, const QDate& hasta,
                          QWidget* padre) {
    const QString ruta = RutaPaginaConciliacion();
    QString error;
    {
        // The enclosing block limits the wait cursor to reading and writing, so it is gone before
        // a message or the viewer opens.
        CursorEspera espera;
        DatosPaginaConciliacion datos;
        // The lambda assigns the whole structure, so a repeated attempt replaces the earlier data
        // instead of adding rows to it. If reading fails for good, the function leaves before the
        // folder or the file is touched.
        if (!ConReintento([&] {
                datos = LeerPaginaConciliacion(empresa, conciliacion, cuenta, nombre, desde, hasta);
            }))
            return false;
        // Creates any missing parent folders as well, and an existing folder is no error.
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        GuardarArchivo(ruta, HtmlConciliacion(datos).toUtf8(), &error);
    }
    // The error text is the only sign of a failed write: empty means the page was saved and can be
    // shown.
    if (!error.isEmpty()) {
        MsgExclamacion(QStringLiteral("No se pudo escribir el archivo ") +
                       QDir::toNativeSeparators(ruta) + QStringLiteral(": ") + error);
        return false;
    }
    MostrarPaginaHtml(ruta, kTituloConciliacion, true, padre);
    return true;
}
