#include "turno_trabajo.h"

#include <QCoreApplication>
#include <QStringList>

#include <atomic>

#include "basedatos.h"
#include "hilo_corrida.h"
#include "mensajes.h"

namespace {

int& Nivel() {
    static int n = 0;
    return n;
}

// The run holding the shared tables and the event level it runs at.
struct Ocupacion {
    QString corrida;
    int nivel = 0;
    bool tomada = false;
};
Ocupacion& Actual() {
    static Ocupacion o;
    return o;
}

std::function<void()>& Gancho() {
    static std::function<void()> g;
    return g;
}
// Whether a hook is installed, for the workers (the hook itself is read on the window's thread).
std::atomic<bool> hayGancho{false};

}  // namespace

bool AtenderEventos() {
    CerrarLecturasAgrupadas();
    if (!EnHiloVentanas()) {
        // A run's worker: the window's thread handles its own events. The tests' hook runs
        // there, and the input it sends is handled before the run goes on.
        if (hayGancho.load())
            EnVentana([] {
                const NivelEventos nivel;
                if (const std::function<void()> gancho = Gancho()) gancho();
                QCoreApplication::processEvents();
            });
        return true;
    }
    if (const QString abierto = AbiertoEnConexiones(); !abierto.isEmpty()) {
        AvisarFallaProgramacion(
            QStringLiteral("Se pidió atender eventos con %1 abierta").arg(abierto));
        return false;
    }
    const NivelEventos nivel;
    if (const std::function<void()> gancho = Gancho()) gancho();
    QCoreApplication::processEvents();
    return true;
}

void FijarGanchoEventos(std::function<void()> gancho) {
    hayGancho.store(static_cast<bool>(gancho));
    Gancho() = std::move(gancho);
}

int NivelAtencionEventos() {
    return Nivel();
}

QString MensajeTurnoOcupado(const QString& corrida) {
    return QStringLiteral("Hay otro %1 en proceso. Espere a que termine.").arg(corrida);
}

TurnoTablasTrabajo::TurnoTablasTrabajo(const QString& corrida, bool avisar) {
    Ocupacion& o = Actual();
    if (o.tomada) {
        if (avisar) MsgExclamacion(MensajeTurnoOcupado(o.corrida));
        return;
    }
    o = Ocupacion{corrida, Nivel(), true};
    tomado_ = true;
}

TurnoTablasTrabajo::~TurnoTablasTrabajo() {
    if (tomado_) Actual() = Ocupacion{};
}

QString TurnoTablasTrabajo::Ocupante() {
    // A worker works for the run that took the turn on the window's thread before it began.
    if (!EnHiloVentanas()) return {};
    const Ocupacion& o = Actual();
    return o.tomada && Nivel() > o.nivel ? o.corrida : QString();
}

NivelEventos::NivelEventos() {
    ++Nivel();
}

NivelEventos::~NivelEventos() {
    --Nivel();
}

bool TurnoTablasTrabajo::EsCompartida(const QString& tabla) {
    static const QStringList compartidas{QStringLiteral("Informe"), QStringLiteral("Informe2"),
                                         QStringLiteral("Informe3"), QStringLiteral("Tasas")};
    return compartidas.contains(tabla, Qt::CaseInsensitive);
}
