/*
 * Runs the modal lookups and ties them to the keys of a line edit. FiltroBusqueda watches the
 * field's events and, on the right key, calls the search function it was given; a non-empty result
 * goes into the field and is announced with Elegido. The lookup routines hold a BusquedaEnCurso
 * while their window runs, which keeps the shared counter behind BusquedaAbierta. They also clear
 * the global exchange values before returning.
 */
#include "campocuenta.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "frmActuPlanDeCuentas.h"
#include "frmBuscar.h"
#include "frmBuscarPlanDeCuentas.h"
#include "frmBuscarPlanDeCuentasReflejo.h"
#include "globales.h"

namespace {

// A count and not a flag, so that closing a lookup opened from within another one does not report
// the outer one as closed.
int gBusquedasAbiertas = 0;

// Counts a lookup as open for the length of a scope.
// On leaving, the calling window is made active again, so its field keeps the focus.
struct BusquedaEnCurso {
    explicit BusquedaEnCurso(QWidget* padre) : padre_(padre) { ++gBusquedasAbiertas; }
    ~BusquedaEnCurso() {
        --gBusquedasAbiertas;
        // The guarded pointer turns null if the parent is destroyed while the modal window runs.
        if (padre_ && padre_->isVisible()) padre_->window()->activateWindow();
    }
    QPointer<QWidget> padre_;
};

}  // namespace

bool BusquedaAbierta() {
    return gBusquedasAbiertas > 0;
}

QString BuscarCuenta(QWidget* padre, const FiltroCuentas& filtro) {
    // Declared before the window so that it is destroyed after it: the caller is activated once
    // the lookup window is gone.
    BusquedaEnCurso abierta(padre);
    frmBuscarPlanDeCuentas ventana(filtro, padre);
    ventana.exec();
    gParamIntercambio.clear();
    return ventana.Resultado();
}

QString BuscarCuentaResumen(QWidget* padre) {
    BusquedaEnCurso abierta(padre);
    // Cleared beforehand as well, so that the window is not built with a value left by an earlier
    // exchange.
    gParamIntercambio.clear();
    frmBuscarPlanDeCuentasReflejo ventana(padre);
    ventana.exec();
    gParamIntercambio.clear();
    return ventana.Resultado();
}

QString BuscarGenerico(QWidget* padre, const QString& sql, const QString& campo) {
    BusquedaEnCurso abierta(padre);
    const QString resultado = BuscarEnConsulta(sql, campo, padre);
    LimpiarIntercambio();
    return resultado;
}

void AbrirPlanDeCuentas(QWidget* padre) {
    // No BusquedaEnCurso here: the chart window does not count for BusquedaAbierta.
    frmActuPlanDeCuentas ventana(padre);
    ventana.exec();
}

FiltroBusqueda::FiltroBusqueda(QLineEdit* campo, Buscador buscar, bool insertAbrePlan)
    : QObject(campo), campo_(campo), buscar_(std::move(buscar)), insertAbrePlan_(insertAbrePlan) {
    campo->installEventFilter(this);
}

FiltroBusqueda* FiltroBusqueda::Instalar(QLineEdit* campo, Buscador buscar, bool insertAbrePlan) {
    return new FiltroBusqueda(campo, std::move(buscar), insertAbrePlan);
}

FiltroBusqueda* FiltroBusqueda::InstalarCuenta(QLineEdit* campo, const FiltroCuentas& filtro,
                                               bool insertAbrePlan) {
    return Instalar(
        campo, [filtro](QWidget* padre) { return BuscarCuenta(padre, filtro); }, insertAbrePlan);
}

bool FiltroBusqueda::Abrir() {
    // The modal window may receive the release of Ctrl instead of the field, so the pending state
    // is dropped first.
    controlSolo_ = false;
    const QString valor = buscar_(campo_->window());
    // An empty result means cancelled: the field keeps its text and no signal is sent.
    if (valor.isEmpty()) return false;
    campo_->setText(valor);
    emit Elegido(valor);
    return true;
}

bool FiltroBusqueda::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != campo_) return false;
    switch (evento->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (k->key() == Qt::Key_Control) {
                // A first press arms the lookup; auto-repeat keeps the state as it was. After
                // Ctrl+C with Ctrl still held, the repeated presses therefore do not arm it again.
                controlSolo_ = !k->isAutoRepeat() || controlSolo_;
                return false;
            }
            // Another key makes this a combination, so the later release of Ctrl opens nothing.
            controlSolo_ = false;
            if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
                Abrir();
                return true;
            }
            if (k->key() == Qt::Key_Insert && insertAbrePlan_ && k->modifiers() == Qt::NoModifier) {
                AbrirPlanDeCuentas(campo_->window());
                emit PlanCerrado();
                return true;
            }
            return false;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (k->key() == Qt::Key_Control && !k->isAutoRepeat() && controlSolo_) {
                Abrir();
                return true;
            }
            return false;
        }
        case QEvent::FocusOut:
            // Ctrl may be released in another control; without this, a later release here could
            // open the lookup.
            controlSolo_ = false;
            return false;
        default:
            return false;
    }
}
