#include "ventana_informe_ctacte.h"

#include <QLineEdit>

#include "formato.h"
#include "mensajes.h"
#include "reintento.h"

namespace {
const QString kEspere = QStringLiteral("Espere, por favor..");
}

AvanceInforme VentanaInformeCtaCte::Avance() {
    reloj_.invalidate();
    return [this](const QString& estado) {
        if (!Sondear()) return false;
        if (!estado.isEmpty() && (!reloj_.isValid() || reloj_.elapsed() >= 100)) {
            reloj_.restart();
            MostrarEstadoTexto(estado);
        }
        return true;
    };
}

bool VentanaInformeCtaCte::Armar(const std::function<FinInformeCtaCte(const AvanceInforme&)>& armar,
                                 bool sinMovimientosExclamacion) {
    ultimoFin_ = FinInformeCtaCte::Cancelado;
    if (!Db()) return false;
    MostrarEstadoTexto(kEspere);
    FinInformeCtaCte fin = FinInformeCtaCte::Cancelado;
    const AvanceInforme avance = Avance();
    const bool hecho = ConReintento([&] { fin = armar(avance); });
    MostrarEstadoTexto(kTextoComenzarListadoInforme);
    if (!hecho) return false;
    ultimoFin_ = fin;
    PunteroNormal();
    switch (fin) {
        case FinInformeCtaCte::SinCuentas:
            MsgExclamacion(kTextoNoHayCuentasInforme);
            return false;
        case FinInformeCtaCte::SinMovimientos:
            if (sinMovimientosExclamacion)
                MsgExclamacion(kTextoNoHayMovimientosInforme);
            else
                MsgInformacion(kTextoNoHayMovimientosInforme);
            return false;
        case FinInformeCtaCte::Cancelado:
            return false;
        case FinInformeCtaCte::Listo:
            break;
    }
    return true;
}

QDate VentanaInformeCtaCte::FechaODefecto(const QLineEdit* campo) const {
    const QDate d = LeerFecha(campo->displayText());
    return d.isValid() ? d : LeerFecha(DefectoDe(const_cast<QLineEdit*>(campo)));
}
