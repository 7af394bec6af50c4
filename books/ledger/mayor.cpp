#include "mayor.h"

#include <memory>

#include "CR10.h"
#include "archivo_spooler.h"
#include "armado_mayor.h"
#include "basedatos.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "ventana_informe.h"

ModoMayor ModoMayorDesdePalabra(const QString& palabra) {
    if (palabra == kPalabraMayorREI) return ModoMayor::REI;
    if (palabra == kPalabraMayorCotizado) return ModoMayor::Cotizado;
    return ModoMayor::Normal;
}

QString PlantillaMayor(bool sinPU, bool hoja, bool spoolex) {
    if (sinPU) return hoja ? QStringLiteral("Mayor4.Rpt") : QStringLiteral("Mayor3.Rpt");
    if (hoja) return QStringLiteral("Mayor.Rpt");
    return spoolex ? QStringLiteral("Mayor2_Matriz.Rpt") : QStringLiteral("Mayor2.Rpt");
}

QString MensajeArchivoMayorListo() {
    return QStringLiteral("El archivo ") + NombreArchivoSpooler(kPrefijoArchivoMayor) +
           QStringLiteral(" ya esta listo para imprimir");
}

FinMayor GenerarMayor(const PedidoMayor& p, const AvisosMayor& avisos, QWidget* padre) {
    auto antesDeMostrar = [&] {
        if (avisos.antesDeMostrar) avisos.antesDeMostrar();
    };
    // The folder first: a refused folder writes nothing.
    if (p.spoolex) {
        antesDeMostrar();
        if (!ComprobarCarpetaSpooler(p.carpetaSpooler)) return FinMayor::Rechazado;
    }
    if (!gDbEjercicio) return FinMayor::Abandonado;
    auto armado = std::make_shared<ArmadoMayor>(*gDbEjercicio, p);
    // The progress is told when the account changes; the poll runs at every line.
    int cuentaAvisada = -1;
    std::function<bool()> sondeo = [&] {
        if (avisos.progreso && armado->IndiceCuentaActual() != cuentaAvisada) {
            cuentaAvisada = armado->IndiceCuentaActual();
            avisos.progreso(armado->CuentaActual());
        }
        return !avisos.sondeo || avisos.sondeo();
    };
    if (!sondeo()) return FinMayor::Cancelado;
    ReglaReintento regla;
    if (!regla.Ejecutar([&] { armado->Preparar(); })) return FinMayor::Abandonado;
    // The text file needs every line: read them in one pass from the start.
    if (p.spoolex) armado->FijarLineasPorIndice(0);

    // The whole table for the text file; the first block for the screen.
    const long long primero = p.spoolex ? kBloqueMayor : kPrimerBloqueMayor;
    bool quedan = true;
    do {
        if (!sondeo()) {
            ConReintento([&] { VaciarTablasTrabajo(*gDbEjercicio, {kTablaMayor}); });
            return FinMayor::Cancelado;
        }
        if (!regla.Ejecutar([&] { quedan = armado->Escribir(primero, sondeo); }))
            return FinMayor::Abandonado;
        if (armado->Cancelado()) return FinMayor::Cancelado;
    } while (quedan && p.spoolex);

    const QString plantilla = PlantillaMayor(p.sinPU, p.hoja, p.spoolex);
    CR10 visor(padre);
    PrepararVisorInforme(visor, kTituloMayor, plantilla, kTablaMayor);
    antesDeMostrar();
    if (p.spoolex) {
        const ResultadoSpooler r =
            EscribirArchivoSpooler(visor, plantilla, p.carpetaSpooler, kPrefijoArchivoMayor);
        if (r == ResultadoSpooler::Rechazado) return FinMayor::Rechazado;
        if (r != ResultadoSpooler::Escrito) return FinMayor::SinArchivo;
        MsgInformacion(MensajeArchivoMayorListo());
        return FinMayor::Escrito;
    }
    if (quedan) {
        // The rest is written while the viewer lays its pages out; a failure there ends the
        // viewer with its message.
        visor.ProductorFilas = [armado] {
            ReglaReintento reglaBloque;
            bool mas = false;
            if (!reglaBloque.Ejecutar([&] { mas = armado->Escribir(kBloqueMayor); }))
                throw reglaBloque.UltimoError();
            return mas;
        };
    }
    visor.PrintReport();
    return FinMayor::Mostrado;
}
