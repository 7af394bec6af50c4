/*
 * Runs a report from the settings in one shared control and sends it to a preview, the printer or
 * a text file. PrintReport checks the settings, opens the template, applies the formulas and the
 * row producer, and then branches on Destination. Previews outlive the call, so the control tracks
 * them with pointers that turn null when a window is deleted, and removes the remaining ones on
 * reset or when the program quits.
 */
#include "cryReport.h"

#include <QApplication>
#include <QCursor>
#include <QPrinter>
#include <memory>

#include "cursorespera.h"
#include "disposicion.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "reporte_error.h"
#include "reporte_pintor.h"
#include "reporte_salida.h"
#include "reporte_texto.h"
#include "reporte_visor.h"

namespace {
std::unique_ptr<cryReport>& Instancia() {
    static std::unique_ptr<cryReport> r;
    return r;
}
}  // namespace

cryReport& ControlInforme() {
    if (!Instancia()) {
        Instancia() = std::make_unique<cryReport>();
        // Previews still open when the program quits let their copies of the rows go.
        static const bool conectado = [] {
            // Connected once. The handler looks the control up at quit time, so it reaches the one
            // in place then, even after ReiniciarControlInforme has replaced it.
            if (auto* app = QCoreApplication::instance())
                QObject::connect(app, &QCoreApplication::aboutToQuit, [] {
                    if (Instancia()) Instancia()->CerrarVistas();
                });
            return true;
        }();
        (void)conectado;
    }
    return *Instancia();
}

void ReiniciarControlInforme() {
    if (Instancia()) Instancia()->CerrarVistas();
    Instancia() = std::make_unique<cryReport>();
}

cryReport::~cryReport() {
    // The control is a static object and may be destroyed after the application, when widgets can
    // no longer be deleted.
    if (QApplication::instance()) CerrarVistas();
}

std::vector<VistaPreviaInforme*> cryReport::VistasAbiertas() const {
    std::vector<VistaPreviaInforme*> v;
    for (const auto& p : vistas_)
        if (p) v.push_back(p.data());
    return v;
}

void cryReport::CerrarVistas() {
    // Deleted directly, not just closed, so that their data is released at once.
    for (auto& p : vistas_)
        if (p) delete p.data();
    vistas_.clear();
}

int cryReport::PrintReport() {
    if (Destination < 0 || Destination > 2)
        throw ErrorInforme(kErrorSalidaInforme,
                           QStringLiteral("Destino de informe %1 desconocido.").arg(Destination));
    if (Destination == 2 && PrintFileType != 2)
        throw ErrorInforme(
            kErrorSalidaInforme,
            QStringLiteral("Tipo de archivo de informe %1 no admitido.").arg(PrintFileType));
    if (Destination == 2 && PrintFileName.trimmed().isEmpty())
        throw ErrorInforme(kErrorSalidaInforme,
                           QStringLiteral("Falta el nombre del archivo del informe."));
    CursorEspera espera;
    // The producer belongs to this run only.
    std::function<bool()> productor = std::move(ProductorFilas);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; otherwise
    // the next run could find a producer.
    ProductorFilas = nullptr;
    auto informe = Informe::Abrir(ReportFileName, DataFiles[0]);
    informe->AplicarFormulas(Formulas);
    informe->FijarProductor(std::move(productor));
    if (Destination == 0) {
        // Off the window's thread when a window's run hands this report over.
        CorrerEnEntrega([&] { informe->FijarDatos(); });
        auto* vista = new VistaPreviaInforme(informe, WindowTitle);
        // Entries of windows already gone are dropped here, or the list would grow with each
        // preview.
        vistas_.erase(std::remove_if(vistas_.begin(), vistas_.end(), [](auto& p) { return !p; }),
                      vistas_.end());
        vistas_.emplace_back(vista);
        // The asked rectangle is clamped so that the frame, title bar included, is on the screen.
        if (WindowState == 2)
            ColocarVentana(vista, Colocacion::Maximizada);
        else if (WindowWidth > 0 && WindowHeight > 0)
            ColocarVentana(vista, Colocacion::Actual,
                           QRect(WindowLeft, WindowTop, WindowWidth, WindowHeight));
        vista->show();
        return 0;
    }
    // Only printer and file runs reach this test; a preview opens even without rows.
    if (informe->SinContenido()) {
        // The wait cursor is lifted first, since the message waits for the user.
        espera.Restaurar();
        MsgInformacion(kMensajeInformeSinRegistros);
        return 0;
    }
    if (Destination == 2) {
        EscribirTextoPlano(informe, PrintFileName.trimmed());
        return 0;
    }
    auto impresora = ObtenerImpresora(nullptr, false);
    // Without a printer nothing is printed and the result is still 0.
    if (impresora) ImprimirInforme(informe, *impresora, WindowTitle);
    return 0;
}
