#include "reintento.h"

#include <QGuiApplication>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <thread>

#include "mensajes.h"

ErrorOperacion::ErrorOperacion(int n, const QString& d, bool t, const QString& f)
    : std::runtime_error(d.toStdString()), numero(n), descripcion(d), transitorio(t), fuente(f) {}

ErrorOperacion ErrorActual() {
    try {
        throw;
    } catch (const ErrorOperacion& e) {
        return e;
    } catch (const SQLite::Exception& e) {
        const int codigo = e.getErrorCode();
        const bool transitorio = codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED;
        return ErrorOperacion(e.getExtendedErrorCode(), QString::fromUtf8(e.what()), transitorio,
                              QStringLiteral("SQLite"));
    } catch (const std::exception& e) {
        return ErrorOperacion(0, QString::fromUtf8(e.what()));
    } catch (...) {
        return ErrorOperacion(0, QStringLiteral("Error desconocido"));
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

void InstalarReloj(Reloj* reloj) { RelojInstalado() = reloj; }

QString MensajeReintento(const ErrorOperacion& e) {
    if (e.descripcion == QStringLiteral("Error de automatización"))
        return QStringLiteral(
            "Error de automatización. Salga de Tallyra y entre nuevamente, es probable que este "
            "error se corrija saliendo del programa. ¿Desea reintentar?");
    return QStringLiteral("Se ha producido el error %1. %2 ¿Desea reintentar?")
        .arg(e.numero)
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

void ReglaReintento::Reiniciar() { inicio_ = reloj_.Ahora(); }

QString ReglaReintento::TextoAviso(const ErrorOperacion& e) const {
    switch (aviso_) {
        case Aviso::Fuente: return MensajeReintentoFuente(e);
        case Aviso::Operacion: return operacion_ + QStringLiteral(" - ") + e.descripcion;
        case Aviso::Numero: break;
    }
    return MensajeReintento(e);
}

bool ReglaReintento::Ejecutar(const std::function<void()>& paso) {
    for (;;) {
        try {
            paso();
            return true;
        } catch (...) {
            ultimo_ = ErrorActual();
        }
        // Quiet repetition of transient failures while the clock is within the limit.
        if (ultimo_.transitorio && reloj_.Ahora() - inicio_ <= limite_) {
            reloj_.Dormir(std::chrono::milliseconds(50));
            continue;
        }
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
        const Respuesta r = MsgBox(TextoAviso(ultimo_), Icono::Pregunta,
                                   Botones::ReintentarCancelar, Respuesta::Reintentar);
        if (r != Respuesta::Reintentar) return false;
        Reiniciar();
    }
}

bool ConReintento(const std::function<void()>& paso) { return ReglaReintento().Ejecutar(paso); }
