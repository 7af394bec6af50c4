#include "marco_lectura.h"

#include <QFileInfo>
#include <algorithm>

#include "basedatos.h"
#include "cursorespera.h"
#include "hilo_corrida.h"
#include "inicio_escritura.h"
#include "mensajes.h"
#include "reintento.h"
#include "turno_trabajo.h"

namespace {

constexpr qint64 kIntervaloAvanceMs = 50;
// Page cache of the year file while a run writes (KiB): the indexes of a large import stay in
// memory instead of being read back from the file.
constexpr long long kCacheEscrituraKib = 64 * 1024;

int Porcentaje(long long hechos, long long total) {
    if (total <= 0) return 0;
    const long long p = hechos * 100 / total;
    return static_cast<int>(std::clamp(p, 0LL, 100LL));
}

}  // namespace

bool VistaLectura::Sondear() {
    // On the worker this only runs the tests' hook, on the window's thread.
    AtenderEventos();
    return Cancelado();
}

void VistaLectura::Detener() {
    detencion_.Pedir();
}

void VistaLectura::Reiniciar() {
    detencion_.Reiniciar();
}

bool VistaLectura::CruzarPuntoSinRetorno() {
    // From here on every stop waits for the write; the window says so meanwhile.
    return EmpezarEscritura([this] { Etapa(EtapaLectura::Grabando); });
}

MarcoLectura::MarcoLectura(VistaLectura& vista, std::shared_ptr<BaseDatos> db)
    : vista_(vista), db_(std::move(db)), hoy_(QDate::currentDate()) {}

MarcoLectura::~MarcoLectura() = default;

BaseDatos& ConexionDeCorrida(BaseDatos& base) {
    if (!EnHiloVentanas())
        if (const std::shared_ptr<BaseDatos> propia = ConexionEjercicioCorrida()) return *propia;
    return base;
}

BaseDatos& MarcoLectura::Db() {
    return ConexionDeCorrida(*db_);
}

std::unique_ptr<TablaDbase> MarcoLectura::Abrir(const QString& ruta) {
    const QFileInfo fi(ruta);
    return Abrir(fi.path(), fi.fileName());
}

std::unique_ptr<TablaDbase> MarcoLectura::Abrir(const QString& carpeta, const QString& nombre) {
    auto t = TablaDbase::Abrir(carpeta, nombre);
    if (!t->IdiomaReconocido())
        paginasSupuestas_.push_back(
            QStringLiteral("%1 (0x%2)")
                .arg(t->Nombre())
                .arg(static_cast<int>(t->ByteIdioma()), 2, 16, QLatin1Char('0')));
    return t;
}

void MarcoLectura::Mostrar(long long hechos, long long total) {
    if (!conProgreso_) return;
    const int p = Porcentaje(hechos, total);
    if (p == ultimoProgreso_) return;
    ultimoProgreso_ = p;
    vista_.FijarProgreso(p);
}

void MarcoLectura::Avance(long long hechos, long long total,
                          const std::function<QString()>& titulo) {
    // The first and the last step always show.
    if (!primerAvance_ && hechos < total && reloj_.isValid() &&
        reloj_.elapsed() < kIntervaloAvanceMs)
        return;
    primerAvance_ = false;
    reloj_.restart();
    if (titulo) vista_.FijarTitulo(titulo());
    Mostrar(hechos, total);
    if (vista_.Sondear()) throw LecturaCancelada{};
}

void MarcoLectura::Titulo(const QString& titulo) {
    vista_.FijarTitulo(titulo);
    if (vista_.Sondear()) throw LecturaCancelada{};
}

void MarcoLectura::Terminar(const TitulosLectura& titulos, const QString& tituloInicial,
                            bool finalizada) {
    const std::optional<QString>& t = finalizada ? titulos.alFinalizar : titulos.alCancelar;
    vista_.FijarTitulo(t ? *t : tituloInicial);
    vista_.Etapa(EtapaLectura::Terminada);
    if (!finalizada) {
        vista_.FijarProgreso(0);
        ultimoProgreso_ = 0;
    }
}

FinLectura MarcoLectura::Ejecutar(const TitulosLectura& titulos,
                                  const std::function<void()>& leer) {
    fin_ = EjecutarLectura(titulos, leer);
    return *fin_;
}

MarcoLectura::Desenlace MarcoLectura::Correr(const std::function<void()>& leer) {
    // What the reader set up on the run's connection goes before it closes, however the run
    // ended (a failure to let it go changes nothing: the connection closes after).
    struct Finales {
        std::vector<std::function<void()>>& f;
        ~Finales() {
            for (auto it = f.rbegin(); it != f.rend(); ++it) {
                try {
                    (*it)();
                } catch (...) {
                }
            }
            f.clear();
        }
    } finales{finales_};
    try {
        leer();
    } catch (const LecturaCancelada&) {
        return {FinLectura::Cancelada, {}, false};
    } catch (const ErrorDbase& e) {
        return {FinLectura::Rechazada, e.Mensaje(), false};
    } catch (const ArchivoRechazado& e) {
        return {FinLectura::Rechazada, e.mensaje, false};
    }
    if (lote_.Vacio()) return {};
    return Grabar();
}

MarcoLectura::Desenlace MarcoLectura::Grabar() {
    const long long total = lote_.TotalFilas();
    auto avance = [&](long long hechas, long long) {
        vista_.FijarTitulo(QStringLiteral("Grabando %1 de %2 registros...").arg(hechas).arg(total));
        ultimoProgreso_ = -1;
        Mostrar(hechas, total);
    };
    avance(0, total);
    // Nothing of the year changes before this point: a stop asked until now is honoured.
    if (!vista_.CruzarPuntoSinRetorno()) return {FinLectura::Cancelada, {}, false};
    BaseDatos& db = Db();
    std::optional<QString> rechazo;
    const CacheAmpliada cache(db, kCacheEscrituraKib, {"main"});
    ReglaReintento regla;
    const ResultadoEscritura escrito = EscribirConReintento(
        db,
        [&] {
            rechazo.reset();
            try {
                lote_.Ejecutar(db, avance);
            } catch (const EscrituraRechazada& e) {
                // Rolled back by the caller; the message waits for the roll-back.
                rechazo = e.mensaje;
                return false;
            }
            return true;
        },
        &regla);
    if (escrito == ResultadoEscritura::Confirmada) return {};
    if (escrito == ResultadoEscritura::Rechazada && rechazo)
        return {FinLectura::Rechazada, *rechazo, true};
    esperaAbandonada_ = regla.UltimoError().transitorio;
    return {FinLectura::Cancelada, {}, false};
}

FinLectura MarcoLectura::EjecutarLectura(const TitulosLectura& titulos,
                                         const std::function<void()>& leer) {
    const QString tituloInicial = vista_.Titulo();
    CursorEspera espera;
    primerAvance_ = true;
    ultimoProgreso_ = -1;
    esperaAbandonada_ = false;
    vista_.Reiniciar();
    vista_.Etapa(EtapaLectura::Leyendo);
    Desenlace d;
    std::optional<ErrorOperacion> falla;
    try {
        CorrerEnHilo(
            vista_.Detencion(), [&] { d = Correr(leer); }, db_);
    } catch (const CorridaDetenida&) {
        // A statement of the run was interrupted by the stop: nothing was written.
        d = {FinLectura::Cancelada, {}, false};
    } catch (...) {
        // What the run let through (the year's connection whose retry prompt was cancelled,
        // a failure no step of the reader expected): nothing was written.
        falla = ErrorActual();
        d = {falla->cancelado ? FinLectura::Cancelada : FinLectura::Rechazada, {}, false};
        esperaAbandonada_ = falla->cancelado && falla->transitorio;
    }
    espera.Restaurar();
    if (d.fin != FinLectura::Finalizada) {
        Terminar(titulos, tituloInicial, false);
        if (falla) {
            MostrarError(*falla);
        } else if (d.fin == FinLectura::Rechazada) {
            if (d.critico)
                MsgCritico(d.mensaje);
            else
                MsgExclamacion(d.mensaje + QStringLiteral("\n\nNo se importó ningún dato."));
        }
        return d.fin;
    }
    Terminar(titulos, tituloInicial, true);
    if (!mensajeFinal_) {
        vista_.FijarProgreso(0);
        return FinLectura::Finalizada;
    }
    QString mensaje = kTextoImportacionFinalizada;
    for (const QString& archivo : paginasSupuestas_)
        mensaje += QStringLiteral(
                       "\n\nEl archivo %1 indica un juego de caracteres desconocido: sus textos "
                       "se leyeron en la página de códigos 850.")
                       .arg(archivo);
    MsgInformacion(mensaje);
    vista_.FijarProgreso(0);
    return FinLectura::Finalizada;
}
