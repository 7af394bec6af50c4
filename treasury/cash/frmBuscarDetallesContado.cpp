/*
 * Fills a two-column pick list with account and name pairs read once in the constructor; the base
 * class, set up through its options, runs the list and gives the answer.
 */
#include "frmBuscarDetallesContado.h"

#include "basedatos.h"
#include "campos_proceso.h"
#include "contado.h"
#include "globales.h"
#include "rutinas.h"

frmBuscarDetallesContado::frmBuscarDetallesContado(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaListaDetalles(padre, {.nombre = QStringLiteral("frmBuscarDetallesContado"),
                                   .titulo = kTituloNombresContado,
                                   .columnas = {QStringLiteral("Cuenta"), QStringLiteral("Nombre")},
                                   .columnaRespuesta = 1,
                                   .vaciaCierra = false,
                                   .dobleClicElige = false}) {
    resize(Pixeles(5400), Pixeles(2400));

    if (!db) db = gDbEjercicio;
    std::vector<std::pair<QString, QString>> nombres;
    try {
        if (db) nombres = NombresDeLineas(*db);
    } catch (...) {
        nombres.clear();
    }
    std::vector<QStringList> filas;
    // The cells must follow the order of columnas, because columnaRespuesta = 1 answers the second
    // one, the name.
    for (const auto& [cuenta, nombre] : nombres) filas.push_back({cuenta, nombre});
    Llenar(filas);
    Centrar(this);
}
