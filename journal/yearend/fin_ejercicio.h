#pragma once
// What the year-end processes share: their common texts, the cent rounding of stored amounts
// in SQL, the entry numbers they never touch, the opening of another year's company database
// (the hand-over of a work table to the report control is ImprimirInforme, ventana_informe.h).

#include <QString>
#include <memory>
#include <vector>

class BaseDatos;

inline const QString kMsgEspere = QStringLiteral("Espere, por favor..");                 // 3157
inline const QString kTextoComenzarListado = QStringLiteral("Comenzar con el listado");  // 3000
inline const QString kMsgNoHayMovimientos = QStringLiteral("No hay movimientos");        // 3194
inline const QString kPistaVolverMenu = QStringLiteral("Volver al menú anterior");       // 3001

// An SQL expression of a stored amount (INTEGER ten-thousandths, Null as 0) rounded half away
// from zero to whole cents, in cents. `expresion` is fixed text of the code.
QString SqlCentavos(const QString& expresion);

// Entry numbers that neither the renumbering nor any year-end process moves or reuses for
// another entry: the inflation-adjustment entry 9999998, the closing entry 9999999 and the
// opening entry of Parametros.ASIAPER (when set). Throws ErrorOperacion.
std::vector<long long> AsientosReservados(BaseDatos& db);

// A path to an existing file as the system knows it (each name matched without regard to
// case), made absolute and canonical; empty when no file answers to it.
QString RutaArchivoExistente(const QString& ruta);
