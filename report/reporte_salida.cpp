/*
 * Routes a finished report to the writer of its format, and obtains the printer or the save path
 * from the desktop. Both desktop requests first look at a replaceable function held for the whole
 * process and fall back to the Qt dialogs when it is empty. An installed replacement therefore
 * affects every later call, whoever makes it.
 */
#include "reporte_salida.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "reporte_error.h"
#include "reporte_pintor.h"
#include "reporte_texto.h"
#include "reporte_xlsx.h"

namespace {
// Built on the first call, so installing a replacement during static initialisation is fine. The
// reference lets the installer assign the same object that is read later.
ProveedorImpresora& Proveedor() {
    static ProveedorImpresora p;
    return p;
}
SelectorArchivo& Selector() {
    static SelectorArchivo s;
    return s;
}
}  // namespace

void ExportarInforme(const std::shared_ptr<Informe>& informe, FormatoExportacion formato,
                     const QString& ruta, const QString& titulo, const QString& separador) {
    if (!separador.isEmpty()) return EscribirTextoSeparado(informe, ruta, separador);
    switch (formato) {
        case FormatoExportacion::TextoPlano:
            return EscribirTextoPlano(informe, ruta);
        case FormatoExportacion::TextoTabulado:
            return EscribirTextoSeparado(informe, ruta);
        case FormatoExportacion::Excel:
            return EscribirXlsx(informe, ruta);
        case FormatoExportacion::Word:
            return EscribirRtf(informe, ruta);
        case FormatoExportacion::Pdf:
            return EscribirPdf(informe, ruta, titulo);
    }
    // Reached only by a number cast to the enum outside its values, such as 5.
    throw ErrorInforme(kErrorSalidaInforme, QStringLiteral("Formato de exportación desconocido."));
}

std::unique_ptr<QPrinter> ObtenerImpresora(QWidget* padre, bool elegir) {
    // Asked before the printer check, so a replacement works on a machine without printers.
    if (Proveedor()) return Proveedor()(padre, elegir);
    // Having no default printer is not enough to fail: one available printer lets the call go on.
    if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty())
        throw ErrorInforme(kErrorSalidaInforme,
                           QStringLiteral("No hay ninguna impresora instalada en este equipo."));
    auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (elegir) {
        // The dialog works on this same printer object, so the user's choice is already in it when
        // it is returned.
        QPrintDialog d(impresora.get(), padre);
        if (d.exec() != QDialog::Accepted) return nullptr;
    }
    return impresora;
}

void InstalarProveedorImpresora(ProveedorImpresora p) {
    Proveedor() = std::move(p);
}

QString ElegirArchivoGuardar(QWidget* padre, const QString& titulo, const QString& filtro,
                             const QString& propuesto) {
    if (Selector()) return Selector()(padre, titulo, filtro, propuesto);
    // Qt takes the proposed path before the filter, the reverse of this function's parameters. An
    // existing name is returned without asking about replacement.
    return QFileDialog::getSaveFileName(padre, titulo, propuesto, filtro, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void InstalarSelectorArchivo(SelectorArchivo s) {
    Selector() = std::move(s);
}
