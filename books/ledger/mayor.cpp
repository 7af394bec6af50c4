#include "mayor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "CR10.h"
#include "archivo_spooler.h"
#include "armado_mayor.h"
#include "basedatos.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutas.h"
#include "turno_trabajo.h"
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

namespace {

// The producers' connection to the year, kept from one viewer's producer to the next so that a
// ledger opened again finds its pages cached; it is used again only for the same year, password
// and scratch database, and not once the year was let go (GeneracionConexionesCorridas).
struct ConexionProductorMayor {
    std::mutex m;
    std::shared_ptr<BaseDatos> db;
    QString ruta, clave, temporal;
    unsigned long generacion = 0;

    static ConexionProductorMayor& Una() {
        static ConexionProductorMayor& c = *[] {
            auto* nueva = new ConexionProductorMayor;
            // Closed whenever the year is let go, not only when the next viewer finds it stale.
            AlSoltarConexionesCorridas([nueva] {
                std::shared_ptr<BaseDatos> cerrar;
                const std::lock_guard<std::mutex> l(nueva->m);
                cerrar = std::move(nueva->db);
                nueva->db.reset();
            });
            return nueva;
        }();
        return c;
    }
    std::shared_ptr<BaseDatos> Tomar(const QString& r, const QString& c, const QString& t) {
        std::shared_ptr<BaseDatos> tomada;
        {
            const std::lock_guard<std::mutex> l(m);
            tomada = std::move(db);
            db.reset();
            if (tomada && ruta == r && clave == c && temporal == t &&
                generacion == GeneracionConexionesCorridas()) {
                // Opened by an earlier producer's thread: this one uses it now.
                tomada->UsarEnEsteHilo();
                return tomada;
            }
        }
        return nullptr;  // one kept for something else closes here
    }
    void Devolver(std::shared_ptr<BaseDatos> d, const QString& r, const QString& c,
                  const QString& t, unsigned long g) {
        if (!d || d->EnTransaccion() || g != GeneracionConexionesCorridas()) return;
        std::shared_ptr<BaseDatos> anterior;
        const std::lock_guard<std::mutex> l(m);
        anterior = std::move(db);
        db = std::move(d);
        ruta = r;
        clave = c;
        temporal = t;
        generacion = g;
    }
};

// The viewer's producer of the blocks after the first. The run's connection closed with the
// run and the window's connection belongs to the window's thread, so the armado goes on on a
// thread of its own with a connection of its own to the year (opened and closed there). The
// viewer asks for a block on the window's thread and waits for it in a local event loop that
// handles every event but input: the viewer paints and answers meanwhile (the one-pass read of
// a large year takes seconds), and what the user types or clicks waits until the block is in,
// so nothing reaches the viewer half-way through its layout. The run's stop interrupts the
// block in hand (its connection is the run's, ConexionInterrumpible): the wait ends at once,
// with nothing retried or asked, and no block follows.
class ProductorMayor {
  public:
    // `detencion`: the run's stop (null: none).
    ProductorMayor(std::shared_ptr<ArmadoMayor> armado, const QString& ruta,
                   DetencionCorrida* detencion)
        : e_(std::make_shared<Estado>()) {
        e_->armado = std::move(armado);
        e_->ruta = ruta;
        e_->detencion = detencion;
        e_->clave = gClaveBase;
        e_->temporal = gRutaTemporal;
        hilo_ = std::thread([e = e_] { Trabajar(e); });
    }
    ~ProductorMayor() {
        {
            const std::lock_guard<std::mutex> l(e_->m);
            e_->fin = true;
        }
        e_->cambio.notify_all();
        hilo_.join();
    }
    ProductorMayor(const ProductorMayor&) = delete;
    ProductorMayor& operator=(const ProductorMayor&) = delete;

    // The window's thread: writes the next block; false once the table is complete, or once the
    // run was stopped. A block that could not be written throws its error (the viewer says it).
    bool Siguiente() {
        if (Detenida()) return false;
        long long pedido = 0;
        {
            const std::lock_guard<std::mutex> l(e_->m);
            // A request made while another waits (the viewer's count inside another action's
            // wait) waits for the same block.
            if (e_->hechos == e_->pedidos) ++e_->pedidos;
            pedido = e_->pedidos;
        }
        e_->cambio.notify_all();
        Esperar(pedido);
        // Stopped meanwhile: the block was interrupted, and it is not an error to say.
        if (Detenida()) return false;
        const std::lock_guard<std::mutex> l(e_->m);
        if (e_->error) std::rethrow_exception(e_->error);
        return e_->quedan;
    }

  private:
    struct Estado {
        std::shared_ptr<ArmadoMayor> armado;
        QString ruta, clave, temporal;
        DetencionCorrida* detencion = nullptr;
        std::mutex m;
        std::condition_variable cambio;
        long long pedidos = 0, hechos = 0;
        bool quedan = true;
        bool fin = false;
        std::exception_ptr error;
        // The loops that wait for a block, with the request each waits for (the window's
        // thread only).
        std::vector<std::pair<long long, QPointer<QEventLoop>>> esperas;
    };

    bool Detenida() const { return e_->detencion && e_->detencion->Pedida(); }

    bool Hecho(long long pedido) const {
        const std::lock_guard<std::mutex> l(e_->m);
        return e_->hechos >= pedido;
    }

    void Esperar(long long pedido) {
        QEventLoop bucle;
        e_->esperas.emplace_back(pedido, &bucle);
        const NivelEventos nivel;
        // The loop ends once the block is in (or when the program ends).
        if (!Hecho(pedido)) bucle.exec(QEventLoop::ExcludeUserInputEvents);
        std::erase_if(e_->esperas, [&](const auto& p) { return p.second == &bucle; });
        // Ended from outside (the program ends): the block is still waited for, with the events
        // other than input running (a retry prompt of the block shows through them). An end
        // that stops the run (finprograma.h) interrupts the block: the wait ends at once.
        while (!Hecho(pedido)) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            std::unique_lock<std::mutex> l(e_->m);
            e_->cambio.wait_for(l, std::chrono::milliseconds(10),
                                [&] { return e_->hechos >= pedido; });
        }
    }

    static void Trabajar(const std::shared_ptr<Estado>& estado) {
        Estado& e = *estado;
        std::shared_ptr<BaseDatos> db;
        // While the connection is used here, the run's stop interrupts its statements.
        std::optional<ConexionInterrumpible> interrumpible;
        unsigned long generacion = 0;
        std::exception_ptr error;
        for (;;) {
            {
                std::unique_lock<std::mutex> l(e.m);
                e.cambio.wait(l, [&] { return e.fin || e.pedidos > e.hechos; });
                if (e.fin) break;
            }
            bool quedan = false;
            if (!error) {
                try {
                    ReglaReintento regla;
                    if (!regla.Ejecutar([&] {
                            try {
                                // The connection opens at the first block, like any step
                                // (another workstation may hold the file for a moment).
                                if (!db) {
                                    generacion = GeneracionConexionesCorridas();
                                    db = ConexionProductorMayor::Una().Tomar(e.ruta, e.clave,
                                                                             e.temporal);
                                    if (!db) db = AbrirBaseEmpresa(e.ruta, e.clave, e.temporal);
                                    interrumpible.emplace(e.detencion, *db);
                                    e.armado->UsarConexion(*db);
                                }
                                quedan = e.armado->EscribirDurante(kBloqueMayor, kMsBloqueMayor);
                            } catch (...) {
                                // Interrupted by the run's stop (or failed once it was asked):
                                // nothing is repeated, and nobody is asked.
                                if (!e.detencion || !e.detencion->Pedida()) throw;
                                ErrorOperacion detenida = ErrorActual();
                                detenida.cancelado = true;
                                throw detenida;
                            }
                        }))
                        error = std::make_exception_ptr(regla.UltimoError());
                } catch (...) {
                    // Whatever the rule's prompt threw goes to the viewer too.
                    error = std::current_exception();
                }
            }
            long long hechos = 0;
            {
                const std::lock_guard<std::mutex> l(e.m);
                hechos = e.hechos = e.pedidos;
                e.quedan = quedan;
                e.error = error;
            }
            e.cambio.notify_all();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [estado, hechos] {
                    for (const auto& [pedido, bucle] : estado->esperas)
                        if (bucle && pedido <= hechos) bucle->quit();
                },
                Qt::QueuedConnection);
        }
        // What the armado holds on the connection goes before it closes, on this thread.
        if (db) {
            e.armado->SoltarConexion();
            interrumpible.reset();
            // Kept for the next viewer when it is whole (the armado let go of what it held).
            if (!error)
                ConexionProductorMayor::Una().Devolver(std::move(db), e.ruta, e.clave, e.temporal,
                                                       generacion);
        }
        db.reset();
    }

    std::shared_ptr<Estado> e_;
    std::thread hilo_;
};

}  // namespace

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
    const QString plantilla = PlantillaMayor(p.sinPU, p.hoja, p.spoolex);
    // The text as the viewer would write it: the work table, formula 0 "Empresa", every row.
    InformeTexto texto;
    texto.datos = gRutaTemporal;
    texto.tabla = kTablaMayor;
    texto.formulas = {FormulaTexto(QStringLiteral("Empresa"), gNombreEmpresa)};
    texto.todasLasFilas = true;

    FinMayor fin = FinMayor::Mostrado;
    std::shared_ptr<ArmadoMayor> armado;
    bool quedan = true;
    // The table (and the file) on the run's connection.
    auto construir = [&] {
        // The progress is told when the account changes; the poll runs at every slice.
        int cuentaAvisada = -1;
        std::function<bool()> sondeo = [&] {
            if (avisos.progreso && armado && armado->IndiceCuentaActual() != cuentaAvisada) {
                cuentaAvisada = armado->IndiceCuentaActual();
                avisos.progreso(armado->CuentaActual());
            }
            return !avisos.sondeo || avisos.sondeo();
        };
        // A stop that gave up a step under the rule is a stop, not an abandoned run.
        auto abandonado = [] {
            return DetencionPedida() ? FinMayor::Cancelado : FinMayor::Abandonado;
        };
        if (!sondeo()) {
            fin = FinMayor::Cancelado;
            return;
        }
        ReglaReintento regla;
        // The run's connection to the year opens like any step (another workstation may hold
        // the file for a moment).
        if (!regla.Ejecutar([&] {
                if (!armado) armado = std::make_shared<ArmadoMayor>(DbEjercicio(), p);
                armado->Preparar();
            })) {
            fin = abandonado();
            return;
        }
        // The text file needs every line: read them in one pass from the start.
        if (p.spoolex) armado->FijarLineasPorIndice(0);
        // The whole table for the text file; the first block for the screen.
        const long long primero = p.spoolex ? kBloqueMayor : kPrimerBloqueMayor;
        do {
            if (!sondeo()) {
                ConReintento([&] { VaciarTablasTrabajo(DbEjercicio(), {kTablaMayor}); });
                fin = FinMayor::Cancelado;
                return;
            }
            if (!regla.Ejecutar([&] { quedan = armado->Escribir(primero, sondeo); })) {
                fin = abandonado();
                return;
            }
            if (armado->Cancelado()) {
                fin = FinMayor::Cancelado;
                return;
            }
        } while (quedan && p.spoolex);
        if (!p.spoolex) return;
        armado.reset();
        antesDeMostrar();
        const ResultadoSpooler r =
            EscribirArchivoSpooler(texto, plantilla, p.carpetaSpooler, kPrefijoArchivoMayor);
        if (r == ResultadoSpooler::Cancelado && DetencionPedida()) {
            fin = FinMayor::Cancelado;
        } else if (r == ResultadoSpooler::Rechazado) {
            fin = FinMayor::Rechazado;
        } else if (r != ResultadoSpooler::Escrito) {
            fin = FinMayor::SinArchivo;
        } else {
            MsgInformacion(MensajeArchivoMayorListo());
            fin = FinMayor::Escrito;
        }
    };
    // What the armado keeps prepared on the run's connection goes with the run, on its thread.
    auto armar = [&] {
        try {
            construir();
        } catch (...) {
            armado.reset();
            throw;
        }
        if (armado) armado->SoltarConexion();
    };
    if (avisos.enHilo)
        avisos.enHilo(armar);
    else
        armar();
    if (fin != FinMayor::Mostrado) return fin;
    DetencionCorrida* const detencion = avisos.detencion;
    auto detenida = [detencion] { return detencion && detencion->Pedida(); };
    // Stopped while the worker handed the first block over: no viewer.
    if (detenida()) return FinMayor::Cancelado;

    // The viewer, on the window's thread; a stop asked while it is up (the program's end, which
    // stops every run and waits for it) closes it (CR10).
    CR10 visor(padre);
    PrepararVisorInforme(visor, kTituloMayor, plantilla, kTablaMayor);
    antesDeMostrar();
    if (quedan) {
        // The rest is written while the viewer lays its pages out; a failure there ends the
        // viewer with its message, the run's stop with no message.
        auto productor =
            std::make_shared<ProductorMayor>(std::move(armado), gDbEjercicio->Ruta(), detencion);
        visor.ProductorFilas = [productor] { return productor->Siguiente(); };
    }
    armado.reset();
    visor.PrintReport();
    return detenida() ? FinMayor::Cancelado : FinMayor::Mostrado;
}
