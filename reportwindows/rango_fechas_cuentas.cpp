/*
 * Lays out the four label and field rows in a caller's grid, one table row at a time, through the
 * label maker the window passes in.
 */
#include "rango_fechas_cuentas.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

void DisponerRangoFechasCuentas(QGridLayout* rejilla, const CamposRangoFechasCuentas& campos,
                                const EtiquetaDeCampo& etiqueta, Qt::Alignment alineacion) {
    const std::pair<QString, QLineEdit*> filas[] = {
        {QStringLiteral("&Desde Fecha:"), campos.fechaD},
        {QStringLiteral("&Hasta Fecha:"), campos.fechaH},
        {QStringLiteral("Desde &Cuenta:"), campos.cuentaD},
        {QStringLiteral("Hasta C&uenta:"), campos.cuentaH},
    };
    // Parallel to `filas`: the date rows 0 and 1 have no name panel, so null makes the loop leave
    // column 2 empty there.
    QLabel* const nombres[] = {nullptr, nullptr, campos.nombreD, campos.nombreH};
    for (int fila = 0; fila < 4; ++fila) {
        const auto& [texto, campo] = filas[fila];
        rejilla->addWidget(etiqueta(texto, campo), fila, 0);
        rejilla->addWidget(campo, fila, 1, alineacion);
        if (nombres[fila]) rejilla->addWidget(nombres[fila], fila, 2);
    }
    rejilla->setColumnStretch(2, 1);
}
