/*
 * Judges whether a database file can be used and turns the verdict into an exception, a retry or a
 * message. JuzgarBase returns the first test that fails, ValidarBase throws it as an ErrorDanada,
 * and AbrirBaseValidada runs the open and that validation as one step under EsperarOcupado.
 * AbrirEjercicioMostrandoError is the outer layer, where exceptions become a message and a null
 * pointer. A busy error has to pass through JuzgarBase and ValidarBase as an exception, because
 * the retry rule reacts to what the step throws.
 */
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

// `detalle` is written without a null test, and only for FaltanTablas and Danado; the other
// results leave it as the caller had it.
FallaArchivo JuzgarBase(BaseDatos& db, const QStringList& tablas, Comprobacion comprobacion,
                        QString* detalle) {
    // The open compared a verifier that is there; a file without one was not made by this
    // installation, whatever tables it has.
    if (!db.ExisteTabla(QString::fromLatin1(kTablaSeguridad))) return FallaArchivo::SinVerificador;
    QStringList faltan;
    for (const QString& t : tablas)
        if (!db.ExisteTabla(t)) faltan << t;
    if (!faltan.isEmpty()) {
        *detalle = faltan.join(QStringLiteral(", "));
        return FallaArchivo::FaltanTablas;
    }
    // Ninguna does not prove that the integrity check ran. By size the comparison is strict: a
    // file of exactly 12,582,912 bytes is checked, one byte more skips it.
    if (comprobacion == Comprobacion::Ninguna ||
        (comprobacion == Comprobacion::SegunTamano &&
         QFileInfo(db.Ruta()).size() > kLimiteComprobacionInmediata))
        return FallaArchivo::Ninguna;
    QString problemas;
    try {
        problemas = db.ComprobarIntegridad();
    } catch (...) {
        const ErrorOperacion e = ErrorActual();
        // Damage can also arrive as an exception, and then its description stands in for the list
        // of problems. The bare rethrow keeps the original exception, which EsperarOcupado needs
        // to recognise a busy file.
        if (!e.danada) throw;
        problemas = e.descripcion;
    }
    if (problemas.isEmpty()) return FallaArchivo::Ninguna;
    *detalle = problemas.section(u'\n', 0, 0);
    return FallaArchivo::Danado;
}

void ValidarBase(BaseDatos& db, const QStringList& tablas, Comprobacion comprobacion) {
    QString detalle;
    switch (JuzgarBase(db, tablas, comprobacion, &detalle)) {
        case FallaArchivo::Ninguna:
            return;
        case FallaArchivo::SinVerificador:
            throw ErrorDanada(db.Ruta(), kMotivoSinVerificador);
        case FallaArchivo::FaltanTablas:
            throw ErrorDanada(db.Ruta(), QStringLiteral("faltan las tablas ") + detalle);
        // Of the values JuzgarBase returns, only Danado gets here.
        default:
            throw ErrorDanada(db.Ruta(), detalle);
    }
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
            // An error marked both transient and damaged is not retried. What is not rethrown is
            // kept in `error`, so the rule sees a finished step and neither repeats it nor
            // prompts.
            if (e.transitorio && !e.danada) throw;
            error = e;
        }
    });
    if (!hecho) {
        if (cancelado) *cancelado = true;
        ErrorOperacion e = regla.UltimoError();
        // A damaged file's message was shown by the rule too.
        e.cancelado = true;
        throw e;
    }
    // The kept error leaves from here, outside the rule, once Ejecutar has returned.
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
            // `db` receives the connection only after validation, so a step that throws never
            // leaves an unvalidated database in it.
            auto abierta = BaseDatos::AbrirProtegida(ruta, clave, soloLectura);
            ValidarBase(*abierta, tablas, comprobacion);
            db = std::move(abierta);
        },
        cancelado);
    return db;
}

std::shared_ptr<BaseDatos> AbrirEjercicioMostrandoError(const QString& ruta, const QString& clave,
                                                        bool* danada) {
    if (danada) *danada = false;
    bool cancelado = false;
    try {
        return AbrirBaseValidada(ruta, clave, TablasEmpresa(), Comprobacion::SegunTamano, false,
                                 &cancelado);
    } catch (...) {
        // The exception after a Cancel still carries the last error, so this test has to come
        // before the message. `danada` stays false in that case.
        if (cancelado) return nullptr;  // the user answered the prompt
        const ErrorOperacion e = ErrorActual();
        if (danada) *danada = e.danada;
        MsgCritico(e.danada ? MensajeBaseDanada(e) : e.descripcion);
        return nullptr;
    }
}
