/*
 * Gathers the header description and the line remarks into a scratch table, then lets SQL drop
 * blanks and repeats and sort what remains. Each database step runs on its own inside Ignorando,
 * so the window still opens with whatever could be collected.
 */
#include "frmBuscarDetallesDelAsiento.h"

#include "basedatos.h"
#include "globales.h"
#include "rutinas.h"

namespace {

template <typename F>
void Ignorando(F paso) {
    try {
        paso();
    } catch (...) {
    }
}

}  // namespace

frmBuscarDetallesDelAsiento::frmBuscarDetallesDelAsiento(const QString& detalleCabecera,
                                                         QWidget* padre,
                                                         std::shared_ptr<BaseDatos> db)
    : VentanaListaDetalles(padre, {.nombre = QStringLiteral("frmBuscarDetallesDelAsiento"),
                                   .titulo = kTituloDetalles,
                                   .columnas = {QStringLiteral("Detalle")},
                                   .columnaRespuesta = 0,
                                   .vaciaCierra = true,
                                   .dobleClicElige = true}) {
    setFixedSize(Pixeles(4620), Pixeles(1365) + 60);

    // Cleared before the early return below, so a window built without a database leaves no answer
    // from an earlier search.
    gParamIntercambio.clear();
    if (!db) db = gDbEjercicio;
    if (!db) return;
    BaseDatos& b = *db;
    Ignorando([&] {
        CrearTablaTrabajo(b, QStringLiteral("DETALLES"), QStringLiteral("DETALLE TEXT(40)"));
    });
    Ignorando([&] {
        b.Ejecutar(QStringLiteral("INSERT INTO temporal.DETALLES (DETALLE) VALUES (?)"),
                   {detalleCabecera});
    });
    // A null remark becomes an empty string here, which the trim filter of the query below drops.
    Ignorando([&] {
        b.Ejecutar(
            QStringLiteral("INSERT INTO temporal.DETALLES (DETALLE) SELECT "
                           "COALESCE(CuenDesc, '') FROM temp.AsieTmp ORDER BY rowid"));
    });
    // Declared outside the guarded step: if reading fails halfway, the rows already fetched are
    // still listed.
    std::vector<QStringList> filas;
    Ignorando([&] {
        Consulta q = b.Preparar(QStringLiteral(
            "SELECT DETALLE FROM temporal.DETALLES WHERE trim(DETALLE) <> '' GROUP BY DETALLE "
            "ORDER BY DETALLE COLLATE ES"));
        while (q.Siguiente()) filas.push_back({q.Texto(0)});
    });
    Llenar(filas);
}
