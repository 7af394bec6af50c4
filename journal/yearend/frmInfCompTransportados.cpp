/*
 * Collects an account range and a date range, has ArmarListadoTransportados build the work tables
 * from them and prints the report from those tables. The constructor creates and lays out the
 * fields with the helpers of VentanaInforme, which is also the base whose Generar this class
 * overrides. Generar takes the filter once, runs the build through EnHilo with a callback that
 * polls for cancelling and shows progress, and prints when rows were found.
 */
#include "frmInfCompTransportados.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campos_proceso.h"
#include "cursorespera.h"
#include "fin_ejercicio.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "informe_transportados.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {
// A function, because the options must exist before the base constructor runs, ahead of this
// class's own members.
VentanaInforme::Variante VarianteTransportados() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::Formato;
    v.escapeCierra = true;
    return v;
}
}  // namespace

frmInfCompTransportados::frmInfCompTransportados(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaInforme("frmInfCompTransportados", kTituloSaldosTransportados, VarianteTransportados(),
                     padre, std::move(db)) {
    CursorEspera espera;
    // The name panels come first, since each account field is given its panel on creation.
    lblCuenta[0] = CrearPanelNombre("lblCuenta_0", QStringLiteral("Nombre de la cuenta desde"));
    lblCuenta[1] = CrearPanelNombre("lblCuenta_1", QStringLiteral("Nombre de la cuenta hasta"));
    med[0] = CrearCampoCuenta("med_0", lblCuenta[0], kPistaDesdeCuentaListado);
    med[1] = CrearCampoCuenta("med_1", lblCuenta[1], kPistaHastaCuentaListado);
    med[2] = CrearCampoFecha("med_2", kPistaDesdeFechaListado);
    med[3] = CrearCampoFecha("med_3", kPistaHastaFechaListado);
    CrearBotones(kTextoCancelarImpresion);
    CrearEstado();

    auto* campos = new QGridLayout;
    // The ampersands mark four different letters, D, H, E and A, so the shortcuts do not clash
    // although the words repeat.
    const QString titulos[] = {QStringLiteral("&Desde Cuenta:"), QStringLiteral("&Hasta Cuenta:"),
                               QStringLiteral("D&esde Fecha:"), QStringLiteral("H&asta Fecha:")};
    for (int i = 0; i < 4; ++i) {
        campos->addWidget(CrearEtiqueta(titulos[i], med[i]), i, 0);
        campos->addWidget(med[i], i, 1);
    }
    campos->addWidget(lblCuenta[0], 0, 2);
    campos->addWidget(lblCuenta[1], 1, 2);
    campos->setColumnStretch(2, 1);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addSpacing(Pixeles(200));
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);

    Preparar();
    adjustSize();
    Centrar(this);
    med[0]->setFocus();
}

FiltroCuentas frmInfCompTransportados::CuentasDeBusqueda() const {
    return FiltroCuentas::ClientesProveedores();
}

FiltroTransportados frmInfCompTransportados::Filtro() const {
    FiltroTransportados f;
    f.desdeCuenta = med[0]->text().trimmed();
    f.hastaCuenta = med[1]->text().trimmed();
    // The dates are read from the text as displayed; the range is not checked or reordered here.
    f.desde = LeerFecha(med[2]->displayText());
    f.hasta = LeerFecha(med[3]->displayText());
    return f;
}

bool frmInfCompTransportados::Generar() {
    if (!Db()) return false;
    // Starts as cancelled, so a run that ends without a result prints nothing.
    ResultadoListado r = ResultadoListado::Cancelado;
    QElapsedTimer reloj;
    reloj.start();
    // Read before the worker starts: the worker uses this copy and does not touch the fields.
    const FiltroTransportados f = Filtro();
    // The work tables are built on the run's worker while the window answers.
    const bool armado = EnHilo<bool>([&] {
        return ConReintento([&] {
            r = ArmarListadoTransportados(*Db(), f, [&](long long asiento) {
                // Cancelling is polled at each call, while the status text changes at most once
                // per 100 ms. With calls at 40, 90 and 120 ms, just the third writes its number
                // and restarts the clock. Returning false stops the build.
                if (!Sondear()) return false;
                if (reloj.elapsed() >= 100) {
                    reloj.restart();
                    MostrarEstadoTexto(QStringLiteral("Procesando Asiento ") +
                                       QString::number(asiento));
                }
                return true;
            });
        });
    });
    PunteroNormal();
    bool impreso = false;
    // An empty listing gives a message and a ready one is printed; a cancelled or failed run
    // passes both tests by and returns false.
    if (armado && r == ResultadoListado::SinFilas) {
        MostrarEstadoTexto(QString());
        MsgInformacion(kMsgNoHayAsientos);
    } else if (armado && r == ResultadoListado::Listo) {
        impreso = ImprimirInforme(kTituloSaldosTransportados, kPlantillaTransportados, {},
                                  VistaInforme::Normal);
    }
    MostrarEstadoTexto(kTextoComenzarListado);
    return impreso;
}
