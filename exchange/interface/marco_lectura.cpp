#include "marco_lectura.h"

#include <QFileInfo>
#include <algorithm>

#include "basedatos.h"
#include "cursorespera.h"
#include "mensajes.h"

namespace {

constexpr qint64 kIntervaloEventosMs = 50;
// Page cache of the year file while a run writes (KiB): the indexes of a large import stay in
// memory instead of being read back from the file.
constexpr long long kCacheEscrituraKib = 64 * 1024;

int Porcentaje(long long hechos, long long total) {
    if (total <= 0) return 0;
    const long long p = hechos * 100 / total;
    return static_cast<int>(std::clamp(p, 0LL, 100LL));
}

}  // namespace

MarcoLectura::MarcoLectura(VistaLectura& vista, BaseDatos& db)
    : vista_(vista), db_(db), hoy_(QDate::currentDate()) {}

MarcoLectura::~MarcoLectura() = default;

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
        reloj_.elapsed() < kIntervaloEventosMs)
        return;
    primerAvance_ = false;
    reloj_.restart();
    if (titulo) vista_.FijarTitulo(titulo());
    Mostrar(hechos, total);
    if (vista_.Cancelado()) throw LecturaCancelada{};
}

void MarcoLectura::Titulo(const QString& titulo) {
    vista_.FijarTitulo(titulo);
    if (vista_.Cancelado()) throw LecturaCancelada{};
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

FinLectura MarcoLectura::EjecutarLectura(const TitulosLectura& titulos,
                                         const std::function<void()>& leer) {
    const QString tituloInicial = vista_.Titulo();
    CursorEspera espera;
    primerAvance_ = true;
    ultimoProgreso_ = -1;
    vista_.Etapa(EtapaLectura::Leyendo);
    try {
        leer();
    } catch (const LecturaCancelada&) {
        espera.Restaurar();
        Terminar(titulos, tituloInicial, false);
        return FinLectura::Cancelada;
    } catch (const ErrorDbase& e) {
        espera.Restaurar();
        Terminar(titulos, tituloInicial, false);
        MsgExclamacion(e.Mensaje() + QStringLiteral("\n\nNo se importó ningún dato."));
        return FinLectura::Rechazada;
    } catch (const ArchivoRechazado& e) {
        espera.Restaurar();
        Terminar(titulos, tituloInicial, false);
        MsgExclamacion(e.mensaje + QStringLiteral("\n\nNo se importó ningún dato."));
        return FinLectura::Rechazada;
    }

    if (!lote_.Vacio()) {
        vista_.Etapa(EtapaLectura::Grabando);
        const long long total = lote_.TotalFilas();
        auto avance = [&](long long hechas, long long) {
            vista_.FijarTitulo(
                QStringLiteral("Grabando %1 de %2 registros...").arg(hechas).arg(total));
            ultimoProgreso_ = -1;
            Mostrar(hechas, total);
            vista_.Repintar();
        };
        std::optional<QString> rechazo;
        const CacheAmpliada cache(db_, kCacheEscrituraKib, {"main"});
        const ResultadoEscritura escrito = EscribirConReintento(db_, [&] {
            rechazo.reset();
            try {
                lote_.Ejecutar(db_, avance);
            } catch (const EscrituraRechazada& e) {
                // Rolled back by the caller; the message waits for the roll-back.
                rechazo = e.mensaje;
                return false;
            }
            return true;
        });
        if (escrito != ResultadoEscritura::Confirmada) {
            espera.Restaurar();
            Terminar(titulos, tituloInicial, false);
            if (escrito == ResultadoEscritura::Rechazada && rechazo) {
                MsgCritico(*rechazo);
                return FinLectura::Rechazada;
            }
            return FinLectura::Cancelada;
        }
    }
    Terminar(titulos, tituloInicial, true);
    espera.Restaurar();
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
