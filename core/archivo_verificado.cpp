#include "archivo_verificado.h"

#include <QFileInfo>

#include "basedatos.h"
#include "clave.h"
#include "hilo_corrida.h"
#include "reintento.h"

namespace {

ArchivoVerificado Falla(FallaArchivo falla, const QString& detalle) {
    ArchivoVerificado r;
    r.falla = falla;
    r.detalle = detalle;
    return r;
}

// A failure whose cause the engine told: the program's words, then its text in parentheses.
ArchivoVerificado FallaDelMotor(FallaArchivo falla, const QString& motivo, const QString& tecnico) {
    ArchivoVerificado r = Falla(falla, QStringLiteral("%1 (%2)").arg(motivo, tecnico));
    r.motivo = motivo;
    r.tecnico = tecnico;
    return r;
}

// The words of a failure found by the check of an open file.
ArchivoVerificado Juicio(FallaArchivo falla, const QString& detalle) {
    switch (falla) {
        case FallaArchivo::SinVerificador:
            return Falla(falla,
                         QStringLiteral("no está protegido con la contraseña de la base de datos"));
        case FallaArchivo::FaltanTablas:
            return Falla(falla, QStringLiteral("le faltan las tablas %1").arg(detalle));
        case FallaArchivo::Danado:
            return FallaDelMotor(falla, QStringLiteral("no pasó la verificación de integridad"),
                                 detalle);
        default:
            return Falla(falla, detalle);
    }
}

}  // namespace

ArchivoVerificado AbrirArchivoVerificado(const QString& ruta, const QString& clave,
                                         const QStringList& tablas, bool soloLectura) {
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
        return Falla(FallaArchivo::NoEncontrado, QStringLiteral("no existe el archivo"));
    ArchivoVerificado r;
    bool cancelado = false;
    try {
        EsperarOcupado(
            [&] {
                r = ArchivoVerificado{};
                // A read-only connection of its own: nothing is written into the file while it
                // is being judged. The open compares the verifier when there is one.
                auto db = BaseDatos::Abrir(ruta, clave, true);
                // A stop of the run this thread works for interrupts the check.
                const ConexionInterrumpible detenible(DetencionActual(), *db);
                QString detalle;
                FallaArchivo falla;
                falla = JuzgarBase(*db, tablas, Comprobacion::Completa, &detalle);
                if (falla != FallaArchivo::Ninguna) {
                    r = Juicio(falla, detalle);
                    return;
                }
                r.db = soloLectura ? std::move(db) : BaseDatos::Abrir(ruta, clave, false);
            },
            &cancelado);
    } catch (...) {
        if (DetencionPedida()) throw CorridaDetenida();
        const ErrorOperacion e = ErrorActual();
        if (cancelado) return Falla(FallaArchivo::Ocupado, e.descripcion);
        if (e.numero == 3031)
            return Falla(FallaArchivo::ClaveDistinta,
                         QStringLiteral("está protegido con otra contraseña de la base de datos"));
        if (e.danada && e.descripcion == kMotivoVerificadorNoValido)
            return Falla(FallaArchivo::SinVerificador, e.descripcion);
        if (e.danada)
            return FallaDelMotor(FallaArchivo::NoEsBase, QStringLiteral("no es una base de datos"),
                                 e.descripcion);
        return Falla(FallaArchivo::NoEsBase, e.descripcion);
    }
    // A check the stop interrupted says nothing of the file.
    if (!r.Valido() && DetencionPedida()) throw CorridaDetenida();
    return r;
}
