#include "validacion.h"

#include <QFileInfo>
#include <optional>

#include "basedatos.h"
#include "clave.h"
#include "mensajes.h"
#include "reintento.h"

QStringList TablasEmpresa() {
    return {QStringLiteral("Parametros"), QStringLiteral("PlanCuentas"),
            QStringLiteral("AsiCabeza"), QStringLiteral("AsiReng")};
}

void ValidarBase(BaseDatos& db, const QStringList& tablas, Comprobacion comprobacion) {
    // The open compared a verifier that is there; a file without one was not made by this
    // installation, whatever tables it has.
    if (!db.ExisteTabla(QString::fromLatin1(kTablaSeguridad)))
        throw ErrorDanada(db.Ruta(), kMotivoSinVerificador);
    QStringList faltan;
    for (const QString& t : tablas)
        if (!db.ExisteTabla(t)) faltan << t;
    if (!faltan.isEmpty())
        throw ErrorDanada(db.Ruta(),
                          QStringLiteral("faltan las tablas ") + faltan.join(QStringLiteral(", ")));
    if (comprobacion == Comprobacion::Ninguna ||
        (comprobacion == Comprobacion::SegunTamano &&
         QFileInfo(db.Ruta()).size() > kLimiteComprobacionInmediata))
        return;
    const QString problemas = db.ComprobarIntegridad();
    if (!problemas.isEmpty()) throw ErrorDanada(db.Ruta(), problemas.section(u'\n', 0, 0));
}

void ValidarBaseEmpresa(BaseDatos& db) {
    ValidarBase(db, TablasEmpresa(), Comprobacion::SegunTamano);
}

void EsperarOcupado(const std::function<void()>& paso, bool* cancelado) {
    if (cancelado) *cancelado = false;
    std::optional<ErrorOperacion> error;
    ReglaReintento regla;
    // Only a busy file goes through the rule; any other failure ends the operation at once.
    const bool hecho = regla.Ejecutar([&] {
        error.reset();
        try {
            paso();
        } catch (...) {
            ErrorOperacion e = ErrorActual();
            if (e.transitorio && !e.danada) throw;
            error = e;
        }
    });
    if (!hecho) {
        if (cancelado) *cancelado = true;
        throw regla.UltimoError();
    }
    if (error) throw *error;
}

std::shared_ptr<BaseDatos> AbrirBaseValidada(const QString& ruta, const QString& clave,
                                             const QStringList& tablas, Comprobacion comprobacion,
                                             bool soloLectura, bool* cancelado) {
    std::shared_ptr<BaseDatos> db;
    EsperarOcupado(
        [&] {
            // A busy step starts again from a new connection.
            db.reset();
            auto abierta = BaseDatos::AbrirProtegida(ruta, clave, soloLectura);
            ValidarBase(*abierta, tablas, comprobacion);
            db = std::move(abierta);
        },
        cancelado);
    return db;
}

std::shared_ptr<BaseDatos> AbrirEjercicioMostrandoError(const QString& ruta, const QString& clave) {
    bool cancelado = false;
    try {
        return AbrirBaseValidada(ruta, clave, TablasEmpresa(), Comprobacion::SegunTamano, false,
                                 &cancelado);
    } catch (...) {
        if (cancelado) return nullptr;  // the user answered the prompt
        const ErrorOperacion e = ErrorActual();
        MsgCritico(e.danada ? MensajeBaseDanada(e) : e.descripcion);
        return nullptr;
    }
}
