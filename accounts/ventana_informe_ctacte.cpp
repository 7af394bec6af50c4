/*
 * Runs the build of a report's work tables on a worker and turns the way it ended into a status
 * text, a message and a yes or no for the calling window. Armar starts the worker, which passes
 * the poll from Avance to the building routine; that poll carries progress out and the stop
 * request in. The outcome stays in ultimoFin_ after the run. The rest builds the window:
 * CrearListaCuentas has to come before Disponer, which places the list if it exists.
 */
#include "ventana_informe_ctacte.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "cuentas_marcadas.h"
#include "grilla_marcas.h"

#include <vector>

#include "formato.h"
#include "mensajes.h"
#include "reintento.h"

namespace {
const QString kEspere = QStringLiteral("Espere, por favor..");
const QString kPistaOpciones = QStringLiteral("Seleccionar el tipo de búsqueda");  // 3003
const QString kPistaBuscar = QStringLiteral("Ingresar la cadena a buscar");        // 3004
const QString kPistaLista =
    QStringLiteral("Seleccionar con la barra - Moverse con las teclas cursoras");  // 3002
}  // namespace

// Invalidating the clock lets the first text of a run show at once. With texts at 0, 40 and 120
// ms, the first and third are shown and the second is dropped, not kept for later.
AvanceInforme VentanaInformeCtaCte::Avance() {
    reloj_.invalidate();
    return [this](const QString& estado) {
        if (!Sondear()) return false;
        // An empty text is a pure poll: the stop request is still checked, but the status line and
        // the clock stay as they are.
        if (!estado.isEmpty() && (!reloj_.isValid() || reloj_.elapsed() >= 100)) {
            reloj_.restart();
            MostrarEstadoTexto(estado);
        }
        return true;
    };
}

bool VentanaInformeCtaCte::Armar(const std::function<FinInformeCtaCte(const AvanceInforme&)>& armar,
                                 bool sinMovimientosExclamacion) {
    // Set before any early exit, so a missing database, an exception or a stop all leave Cancelado
    // instead of the previous run's outcome.
    ultimoFin_ = FinInformeCtaCte::Cancelado;
    if (!Db()) return false;
    MostrarEstadoTexto(kEspere);
    FinInformeCtaCte fin = FinInformeCtaCte::Cancelado;
    bool hecho = false;
    try {
        // The work tables are built on the run's worker, on its own connection.
        hecho = EnHilo<bool>([&] {
            // Made once outside the retry, so repeated attempts share one clock. A retry calls
            // `armar` again from its beginning, so `armar` must cope with what an earlier attempt
            // left.
            const AvanceInforme avance = Avance();
            return ConReintento([&] { fin = armar(avance); });
        });
    } catch (...) {
        // A stop, or what the frame shows once the window is idle (VentanaInforme::Aceptar).
        MostrarEstadoTexto(kTextoComenzarListadoInforme);
        throw;
    }
    MostrarEstadoTexto(kTextoComenzarListadoInforme);
    // A stop asked after the last poll is still honoured: nothing is handed over.
    if (!hecho || Detenida()) return false;
    // Recorded only after the stop check, so a build that finished just as the user stopped it
    // still counts as Cancelado.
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
    // The default goes through the same reader but is not checked again, so the result is an
    // invalid date if the default is not a date either.
    const QDate d = LeerFecha(campo->displayText());
    return d.isValid() ? d : LeerFecha(DefectoDe(const_cast<QLineEdit*>(campo)));
}

void VentanaInformeCtaCte::CrearListaCuentas(const QString& tabla, const QString& tituloNumero,
                                             const QString& tituloNombre,
                                             const QString& opcionNumero,
                                             const QString& opcionNombre) {
    grdCuentas = new GrillaMarcas(DbCompartida(), tabla,
                                  {{QStringLiteral("Numero"), tituloNumero, 1300},
                                   {QStringLiteral("Nombre"), tituloNombre, 4200}},
                                  this);
    grdCuentas->cmdAnularSel->hide();
    FijarPista(grdCuentas->grdGrilla, kPistaLista);
    // The search frame works on the list, so the list has to be created first.
    fraBusquedas = new BusquedaCuentas(QStringLiteral("&Búsquedas"), opcionNumero, opcionNombre,
                                       grdCuentas, this);
    for (QWidget* o : fraBusquedas->optBuscar) FijarPista(o, kPistaOpciones);
    FijarPista(fraBusquedas->txtBuscar, kPistaBuscar);
    FijarPista(fraBusquedas->cmdBuscar, QString());
    // The button is looked up when Enter arrives, not when the connection is made.
    connect(grdCuentas, &GrillaMarcas::Enter, this,
            [this] { cmdBotones[0]->setFocus(Qt::TabFocusReason); });
}

void VentanaInformeCtaCte::Disponer(QLayout* rango, std::initializer_list<QWidget*> orden) {
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(rango);
    // A null list means the window has none; a stretch then takes the free space and keeps the
    // footer at the bottom.
    if (grdCuentas) {
        auto* lista = new QHBoxLayout;
        lista->addWidget(grdCuentas, 1);
        lista->addWidget(fraBusquedas);
        raiz->addLayout(lista, 1);
    } else {
        raiz->addStretch();
    }
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);
    const std::vector<QWidget*> v(orden);
    // Chains neighbours: three widgets give two calls. Writing i + 1 < size() keeps an empty list
    // from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < v.size(); ++i) setTabOrder(v[i], v[i + 1]);
}
