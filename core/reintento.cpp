#include "reintento.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>
#include <QGuiApplication>

#include <thread>

#include "basedatos.h"
#include "hilo_corrida.h"
#include "mensajes.h"

ErrorOperacion::ErrorOperacion(int n, const QString& d, bool t, const QString& f)
    : std::runtime_error(d.toStdString()), numero(n), descripcion(d), transitorio(t), fuente(f) {}

QString TextoBloqueado(const QString& archivo, const QString& detalle) {
    return QStringLiteral("El archivo %1 está bloqueado por otro puesto: %2").arg(archivo, detalle);
}

ErrorOperacion ErrorDanada(const QString& archivo, const QString& detalle) {
    ErrorOperacion e(3343, detalle, false, QStringLiteral("SQLite"));
    e.danada = true;
    e.archivo = archivo;
    return e;
}

namespace {
QString PrincipioMensajeDanada(const ErrorOperacion& e) {
    const QString archivo = e.archivo.isEmpty() ? QStringLiteral("en uso") : e.archivo;
    return QStringLiteral(
               "La base de datos %1 está dañada o no es una base de datos de "
               "Tallyra (%2).\n\n")
        .arg(archivo, e.descripcion);
}
const QString kRecuperarla = QStringLiteral(
    "Puede intentar recuperarla con \"Reparar base de datos\" del menú Herramientas.");
}  // namespace

QString MensajeBaseDanada(const ErrorOperacion& e) {
    return PrincipioMensajeDanada(e) + QStringLiteral("No se ha grabado nada en ella. ") +
           kRecuperarla;
}

QString MensajeBaseDanadaTrasGrabar(const ErrorOperacion& e, const QList<long long>& asientos) {
    constexpr int kNombrados = 20;
    QString grabado = QStringLiteral("Desde que se cargó el ejercicio se grabaron datos en ella");
    if (!asientos.isEmpty()) {
        QStringList numeros;
        for (int i = 0; i < asientos.size() && i < kNombrados; ++i)
            numeros << QString::number(asientos[i]);
        grabado += asientos.size() == 1 ? QStringLiteral(", entre ellos el asiento ")
                                        : QStringLiteral(", entre ellos los asientos ");
        grabado += numeros.join(QStringLiteral(", "));
        if (asientos.size() > kNombrados)
            grabado += QStringLiteral(" y %1 más").arg(asientos.size() - kNombrados);
    }
    return PrincipioMensajeDanada(e) + grabado +
           QStringLiteral(
               ": revíselos después de recuperarla. Desde ahora no se grabará nada más en "
               "ella. ") +
           kRecuperarla;
}

namespace {
ErrorOperacion DeSqlite(const SQLite::Exception& e, const QString& archivo) {
    const int codigo = e.getErrorCode();
    if (EsCodigoDanado(codigo)) return ErrorDanada(archivo, QString::fromUtf8(e.what()));
    const bool transitorio = codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED;
    const QString detalle = QString::fromUtf8(e.what());
    // Another workstation holds the file (its compaction, its restore, a large save).
    ErrorOperacion r(e.getExtendedErrorCode(),
                     transitorio && !archivo.isEmpty() ? TextoBloqueado(archivo, detalle) : detalle,
                     transitorio, QStringLiteral("SQLite"));
    r.archivo = archivo;
    return r;
}
}  // namespace

ErrorOperacion ErrorActual() {
    try {
        throw;
    } catch (const ErrorOperacion& e) {
        return e;
    } catch (const ErrorSqlite& e) {
        return DeSqlite(e, e.archivo);
    } catch (const SQLite::Exception& e) {
        return DeSqlite(e, {});
    } catch (const std::exception& e) {
        return ErrorOperacion(0, QString::fromUtf8(e.what()));
    } catch (...) {
        return ErrorOperacion(0, QStringLiteral("Error desconocido"));
    }
}

void MostrarError(const ErrorOperacion& e) {
    if (e.cancelado) return;
    MsgCritico(e.danada ? MensajeBaseDanada(e) : e.descripcion);
}

void MostrarExcepcion() {
    try {
        try {
            throw;
        } catch (const CorridaDetenida&) {
            return;
        } catch (...) {
            MostrarError(ErrorActual());
        }
    } catch (...) {
        // The message itself could not be shown (the program ends): nothing more to do.
    }
}

void MostrarExcepcion(const std::exception_ptr& e) {
    if (!e) return;
    try {
        std::rethrow_exception(e);
    } catch (...) {
        MostrarExcepcion();
    }
}

namespace {
class RelojReal : public Reloj {
  public:
    std::chrono::steady_clock::time_point Ahora() override {
        return std::chrono::steady_clock::now();
    }
    void Dormir(std::chrono::milliseconds ms) override { std::this_thread::sleep_for(ms); }
};
Reloj*& RelojInstalado() {
    static Reloj* r = nullptr;
    return r;
}
}  // namespace

Reloj& RelojSistema() {
    static RelojReal real;
    return RelojInstalado() ? *RelojInstalado() : real;
}

void InstalarReloj(Reloj* reloj) {
    RelojInstalado() = reloj;
}

QString MensajeReintento(const ErrorOperacion& e) {
    if (e.descripcion == QStringLiteral("Error de automatización"))
        return QStringLiteral(
            "Error de automatización. Salga de Tallyra y entre nuevamente, es probable que este "
            "error se corrija saliendo del programa. ¿Desea reintentar?");
    return QStringLiteral("Se ha producido el error %1. %2 ¿Desea reintentar?")
        .arg(e.numero)
        .arg(e.descripcion);
}

QString MensajeNoGrabado(const ErrorOperacion& e) {
    return QStringLiteral("No se pudo grabar: %1\n\nLo que se estaba grabando no se grabó.")
        .arg(e.descripcion);
}

QString MensajeReintentoFuente(const ErrorOperacion& e) {
    return QStringLiteral("Se ha producido un error en %1. %2 ¿Desea reintentar?")
        .arg(e.fuente, e.descripcion);
}

ReglaReintento::ReglaReintento(std::chrono::seconds limite, Aviso aviso, const QString& operacion)
    : reloj_(RelojSistema()),
      inicio_(reloj_.Ahora()),
      limite_(limite),
      aviso_(aviso),
      operacion_(operacion) {}

const ErrorOperacion& ReglaReintento::UltimoError() const {
    static const ErrorOperacion kSinError(0, {});
    return ultimo_ ? *ultimo_ : kSinError;
}

void ReglaReintento::Reiniciar() {
    inicio_ = reloj_.Ahora();
}

QString ReglaReintento::TextoAviso(const ErrorOperacion& e) const {
    switch (aviso_) {
        case Aviso::Fuente:
            return MensajeReintentoFuente(e);
        case Aviso::Operacion:
            return operacion_ + QStringLiteral(" - ") + e.descripcion;
        case Aviso::Numero:
            break;
    }
    return MensajeReintento(e);
}

bool ReglaReintento::Ejecutar(const std::function<void()>& paso) {
    for (;;) {
        std::exception_ptr falla;
        try {
            paso();
            return true;
        } catch (...) {
            falla = std::current_exception();
            ultimo_ = ErrorActual();
        }
        // A run asked to stop gives up at once: nothing is repeated and nobody is asked. A stop
        // that waits for the run's write past its point of no return does not: the write goes
        // on within the limit.
        if (DetencionPedida()) return false;
        // A failure whose own prompt the user answered with Cancel (a step under a rule of its
        // own) ends the operation: it is not asked about again.
        if (ultimo_->cancelado) return false;
        // Quiet repetition of transient failures while the clock is within the limit.
        const ErrorOperacion& e = *ultimo_;
        if (e.transitorio && !e.danada && reloj_.Ahora() - inicio_ <= limite_) {
            reloj_.Dormir(std::chrono::milliseconds(50));
            continue;
        }
        // Nobody is asked while a transaction is open (another workstation may wait for our
        // write lock, and the prompt would let other windows act inside it): the rule that
        // runs the whole transaction asks after its roll-back.
        if (!AbiertoEnConexiones(false).isEmpty()) std::rethrow_exception(falla);
        EnVentana([] {
            if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
        });
        if (e.danada) {
            MsgCritico(MensajeBaseDanada(e));
            return false;
        }
        // The user already asked the run to stop (the program may be ending): the write that
        // could not be done is not offered again, it is reported plainly.
        if (const DetencionCorrida* d = DetencionActual(); d && d->Diferida()) {
            MsgCritico(MensajeNoGrabado(e));
            return false;
        }
        const Respuesta r = MsgBox(TextoAviso(e), Icono::Pregunta, Botones::ReintentarCancelar,
                                   Respuesta::Reintentar);
        if (r != Respuesta::Reintentar) return false;
        Reiniciar();
    }
}

bool ConReintento(const std::function<void()>& paso) {
    return ReglaReintento().Ejecutar(paso);
}
