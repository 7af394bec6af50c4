/*
 * Copies one master table of the open year into a database file made for it. The list position
 * selects a row of a fixed table, which gives both the source table and the name of its copy. The
 * copy is filled under a temporary name through the year's own connection, and takes the chosen
 * name only once it is complete.
 */
#include "exportacion_maestros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "adjunto_paquete.h"
#include "archivos.h"
#include "basedatos.h"
#include "carpetas_intercambio.h"
#include "constantes.h"
#include "hilo_corrida.h"
#include "reintento.h"

namespace {

const QString kEsquemaExportacion = QStringLiteral("exportacion");
// The longest entry, "Definición de Comprobantes", has 26 characters, so each one ends in at least
// one blank.
constexpr int kAnchoEntrada = 27;

// A name beside `ruta` that no file has: the new file is made under it and renamed at the end.
QString RutaProvisional(const QString& ruta) {
    const QFileInfo fi(ruta);
    for (;;) {
        // The random number becomes eight hexadecimal digits: "plan.db" with 255 gives
        // ".plan.db.000000ff.tmp". Staying in the same folder lets the final rename work without
        // moving data.
        const QString candidata = fi.dir().filePath(
            QStringLiteral(".%1.%2.tmp")
                .arg(fi.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!QFileInfo::exists(candidata)) return candidata;
    }
}

ResultadoExportacion Fallida(const QString& motivo) {
    return {ResultadoExportacion::Estado::Fallida,
            motivo + u'\n' + kTextoNoSePudoRealizar + kOperacionExportacion};
}

}  // namespace

const std::array<TablaExportable, kTablasExportables>& TablasExportables() {
    // The position here is the list position that ExportarTablaMaestra receives, so the order must
    // match what the user sees. A row missing against kTablasExportables would compile and leave
    // null pointers.
    static const std::array<TablaExportable, kTablasExportables> tablas = {{
        {"Plan de Cuentas", "PlanCuentas", "PLANCUENTAS"},
        {"Plan de Cuentas Resumen", "PlanCuentasResumen", "PLANCUENTASRESUMEN"},
        {"Centros de Resultados", "CenCos", "CENCOS"},
        {"Cuentas Financieras", "CuentasFin", "CUENTASFIN"},
        {"Deudores", "Deudores", "DEUDORES"},
        {"Proveedores", "Proveedores", "PROVEEDORES"},
        {"Tipos de Comprobante", "TipoComp", "TIPOCOMP"},
        {"Datos IVA Compras", "DatosIvaCompras", "DATOSIVACOMPRAS"},
        {"Datos IVA Ventas", "DatosIvaVentas", "DATOSIVAVENTAS"},
        {"Definición de Comprobantes", "DefComp", "DEFCOMP"},
    }};
    return tablas;
}

QStringList EntradasExportacion() {
    QStringList e;
    // Decoded before padding, so that the accented letter counts as one character and not as two
    // bytes.
    for (const TablaExportable& t : TablasExportables())
        e << QString::fromUtf8(t.entrada).leftJustified(kAnchoEntrada, u' ');
    return e;
}

QString RutaExportacion(const QString& elegida) {
    const QString ruta = elegida.trimmed();
    // Only a dot in the file name counts: "datos.2020/plan" becomes "datos.2020/plan.db", while
    // "plan.txt" stays as typed.
    if (ruta.isEmpty() || !QFileInfo(ruta).suffix().isEmpty()) return ruta;
    return ruta + kExtensionBase;
}

QString TextoArchivoExistente(const QString& ruta) {
    return QStringLiteral("El archivo ") + ruta +
           QStringLiteral(" ya existe en la carpeta ingresada");
}

ResultadoExportacion ExportarTablaMaestra(BaseDatos& db, int entrada, const QString& ruta,
                                          const QString& clave) {
    using Estado = ResultadoExportacion::Estado;
    if (entrada < 0 || entrada >= kTablasExportables) return {Estado::Cancelada, {}};
    const TablaExportable& t = TablasExportables()[static_cast<size_t>(entrada)];
    const QFileInfo destino(ruta);
    if (destino.exists() || ExisteArchivo(destino.path(), destino.fileName()))
        return {Estado::Existente, TextoArchivoExistente(ruta)};

    const QString provisional = RutaProvisional(ruta);
    try {
        BaseDatos::Crear(provisional, clave);
    } catch (...) {
        // The reason is taken before the deletion, and the message names the chosen path, not the
        // temporary one.
        const QString motivo = ErrorActual().descripcion;
        BorrarArchivoBase(provisional);
        return Fallida(QStringLiteral("No se pudo crear el archivo %1: %2").arg(ruta, motivo));
    }

    // The table as a make-table copy: its columns and types, every row, no key or index.
    ReglaReintento regla;
    const bool copiada = regla.Ejecutar([&] {
        // Declared before the transaction and so destroyed after it: the new file is still
        // attached when the transaction ends, on every attempt.
        AdjuntoPaquete adjunto(db, provisional, false, kEsquemaExportacion);
        Transaccion tr(db, TipoTransaccion::Trabajo);
        const QString copia = QString::fromLatin1(t.copia);
        // A repeated attempt starts without the table, whatever the former one left. The names
        // come from the fixed table above, never from the user.
        db.Ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(kEsquemaExportacion, copia));
        db.Ejecutar(QStringLiteral("CREATE TABLE %1.%2 AS SELECT * FROM main.%3")
                        .arg(kEsquemaExportacion, copia, QString::fromLatin1(t.tabla)));
        tr.Confirmar();
    });
    if (!copiada) {
        BorrarArchivoBase(provisional);
        return {Estado::Cancelada, {}};
    }

    // A stop asked until now leaves no file.
    if (!PuntoSinRetorno()) {
        BorrarArchivoBase(provisional);
        return {Estado::Cancelada, {}};
    }
    // The chosen name only now, and never over a file that appeared meanwhile.
    QFile archivo(provisional);
    if (QFileInfo::exists(ruta) || !archivo.rename(ruta)) {
        // Looked up again because a file that has just appeared also makes the rename fail, and
        // its own text says more than errorString().
        const QString motivo =
            QFileInfo::exists(ruta) ? TextoArchivoExistente(ruta) : archivo.errorString();
        BorrarArchivoBase(provisional);
        return Fallida(QStringLiteral("No se pudo guardar el archivo %1: %2").arg(ruta, motivo));
    }
    return {};
}
