/*
 * Collects an account range and a date range, builds the listing of carried vouchers from them and
 * sends it to print. Enter walks through the four fields to the accept button, checking accounts
 * and reformatting dates on the way. Aceptar takes the filter from the fields, builds the listing
 * while still processing window events, and prints only if rows were found. The flags ejecutando_
 * and cancelar_ link that loop with the cancel button and closeEvent, which can both act while it
 * runs.
 */
#include "frmInfCompTransportados.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "campos_proceso.h"
#include "cursorespera.h"
#include "estado.h"
#include "fin_ejercicio.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "informe_transportados.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"

frmInfCompTransportados::frmInfCompTransportados(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QWidget(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmInfCompTransportados"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    CursorEspera espera;
    // The controls must exist before the colour, font and button calls below, which work on them,
    // and before the first account field takes the focus.
    ConstruirControles();
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarColorFondo(Agrega, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    ConfigurarBotones(this);
    setWindowTitle(CaptionVentana(kTituloSaldosTransportados));
    adjustSize();
    Centrar(this);
    med[0]->setFocus();
}

void frmInfCompTransportados::ConstruirControles() {
    auto* campos = new QGridLayout;
    const char* nombres[] = {"med_0", "med_1", "med_2", "med_3"};
    const QString titulos[] = {QStringLiteral("&Desde Cuenta:"), QStringLiteral("&Hasta Cuenta:"),
                               QStringLiteral("D&esde Fecha:"), QStringLiteral("H&asta Fecha:")};
    for (int i = 0; i < 4; ++i) {
        med[i] = CampoTexto(nombres[i], 8, 1300, this);
        // Only the date fields are masked. A space marks an empty position, so displayText keeps
        // day, month and year in their places even when half filled.
        if (i >= 2) med[i]->setInputMask(QStringLiteral("99/99/9999; "));
        campos->addWidget(EtiquetaCampo(titulos[i], this, med[i]), i, 0);
        campos->addWidget(med[i], i, 1);
    }
    for (int i = 0; i < 2; ++i) {
        lblCuenta[i] = PanelValor(i == 0 ? "lblCuenta_0" : "lblCuenta_1",
                                  i == 0 ? QStringLiteral("Nombre de la cuenta desde")
                                         : QStringLiteral("Nombre de la cuenta hasta"),
                                  3600, this);
        campos->addWidget(lblCuenta[i], i, 2);
        FiltroBusqueda::InstalarCuenta(med[i], FiltroCuentas::ClientesProveedores());
    }
    campos->setColumnStretch(2, 1);

    BotonesProceso botones = CrearBotonesProceso(this);
    Agrega = botones.Agrega;
    cmdBotones = botones.cmdBotones;
    cmdCancelPrn = new QPushButton(kTextoCancelarImpresion, this);
    cmdCancelPrn->setObjectName(QStringLiteral("cmdCancelPrn"));
    cmdCancelPrn->setAutoDefault(false);
    cmdCancelPrn->hide();
    Estado = LineaEstado(this);

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addSpacing(Pixeles(200));
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addWidget(Agrega, 1);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);

    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCancelPrn, &QPushButton::clicked, this, [this] { cancelar_ = true; });
    // This filter goes in before the window's own, because Qt calls the most recently installed
    // filter first.
    FiltroCampos* filtro = FiltroCampos::Instalar(this);
    for (QLineEdit* m : med) filtro->Agregar(m, FiltroCampos::Trato::Mascara);
    // Installed last: the window sees its controls' keys and focus changes first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Takes the fields as typed, without checking them: accounts are only looked up when Enter is
// pressed in their field, so a range accepted with the mouse may hold an unchecked number.
FiltroTransportados frmInfCompTransportados::Filtro() const {
    FiltroTransportados f;
    f.desdeCuenta = med[0]->text().trimmed();
    f.hastaCuenta = med[1]->text().trimmed();
    f.desde = LeerFecha(med[2]->displayText());
    f.hasta = LeerFecha(med[3]->displayText());
    return f;
}

bool frmInfCompTransportados::ValidarCuenta(int i) {
    const QString numero = med[i]->text().trimmed();
    // An empty account is accepted and only clears the name beside it.
    if (numero.isEmpty()) {
        lblCuenta[i]->clear();
        return true;
    }
    std::optional<CuentaPlan> cuenta;
    // If the read is given up, the field keeps its text and the false result stops Enter from
    // moving on.
    if (!ConReintento([&] { cuenta = LeerCuenta(*db_, numero); })) return false;
    if (!cuenta) {
        MsgExclamacion(kMsgCuentaInexistente);
        lblCuenta[i]->clear();
        med[i]->clear();
        Enfocar(med[i]);
        return false;
    }
    lblCuenta[i]->setText(cuenta->nombre.trimmed());
    return true;
}

// Rewrites a readable date in the standard format. Anything else stays as typed, so the user can
// correct it.
void frmInfCompTransportados::SalirFecha(int i) {
    const QDate d = LeerFecha(med[i]->displayText());
    if (d.isValid()) med[i]->setText(FormatoFecha(d));
}

bool frmInfCompTransportados::Aceptar() {
    // The building loop processes events, so a second call could arrive while the first is still
    // running; ejecutando_ turns it away.
    if (!db_ || ejecutando_) return false;
    ejecutando_ = true;
    cancelar_ = false;
    Agrega->setEnabled(false);
    cmdCancelPrn->show();
    // Starts as cancelled, so a build that never completes prints nothing.
    ResultadoListado r = ResultadoListado::Cancelado;
    bool armado = false;
    {
        // The enclosing block ends the wait cursor before any message or print step below.
        CursorEspera espera;
        QElapsedTimer reloj;
        reloj.start();
        // Read once before the loop: edits made in the fields while events are processed, or a
        // repeated attempt, do not alter the range in use.
        const FiltroTransportados f = Filtro();
        armado = ConReintento([&] {
            r = ArmarListadoTransportados(*db_, f, [&](long long asiento) {
                // Run for each voucher reported, so that a click on the cancel button or a close
                // request is noticed before the next one. Returning false asks the builder to
                // stop.
                QApplication::processEvents();
                if (cancelar_) return false;
                // The status line is refreshed at most once every 100 ms; a run of one second
                // shows about ten numbers, however many vouchers pass.
                if (reloj.elapsed() >= 100) {
                    reloj.restart();
                    MostrarEstado(Estado,
                                  QStringLiteral("Procesando Asiento ") + QString::number(asiento));
                }
                return true;
            });
        });
    }
    cmdCancelPrn->hide();
    Agrega->setEnabled(true);
    cancelar_ = false;
    // Released before the message and the printing, so closing the window is no longer taken as a
    // cancellation.
    ejecutando_ = false;
    bool impreso = false;
    // A cancelled or failed build matches neither branch and goes back to the starting hint
    // without a message.
    if (armado && r == ResultadoListado::SinFilas) {
        MostrarEstado(Estado, QString());
        MsgInformacion(kMsgNoHayAsientos);
    } else if (armado && r == ResultadoListado::Listo) {
        impreso = ImprimirInformeEmpresa(kTituloSaldosTransportados, kPlantillaTransportados);
    }
    MostrarEstado(Estado, kTextoComenzarListado);
    return impreso;
}

bool frmInfCompTransportados::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // Widgets belonging to another window, such as a dialog opened from here, are left alone.
    if (!w || w->window() != this) return QWidget::eventFilter(objeto, evento);
    // Field index: 0 and 1 are accounts, 2 and 3 are dates, -1 is anything else.
    const int i = w == med[0] ? 0 : w == med[1] ? 1 : w == med[2] ? 2 : w == med[3] ? 3 : -1;
    switch (evento->type()) {
        case QEvent::FocusIn: {
            static const QString pistas[] = {kPistaDesdeCuentaListado, kPistaHastaCuentaListado,
                                             kPistaDesdeFechaListado, kPistaHastaFechaListado};
            if (i >= 0)
                MostrarEstado(Estado, pistas[i]);
            else if (w == cmdBotones[0])
                MostrarEstado(Estado, kTextoComenzarListado);
            else if (w == cmdBotones[1])
                MostrarEstado(Estado, kPistaVolverMenu);
            break;
        }
        case QEvent::FocusOut:
            // Leaving a date field by any route reformats it; accounts are not checked here, so
            // leaving one by mouse or Tab raises no message from this handler.
            if (i >= 2) SalirFecha(i);
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            // The keypad flag is masked out so that the numeric pad's Enter works like the main
            // one. Combinations with Shift, Ctrl or Alt pass on untouched.
            if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) break;
            if (CerrarConEscape(this, k)) return true;
            if (i < 0 || !EsEnter(k->key())) break;
            // A refused account consumes the key, which keeps the cursor in the field.
            if (i < 2 && !ValidarCuenta(i)) return true;
            if (i >= 2) SalirFecha(i);
            // From the last date, index 3, the next stop is the accept button.
            Enfocar(i < 3 ? static_cast<QWidget*>(med[i + 1]) : cmdBotones[0]);
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(objeto, evento);
}

void frmInfCompTransportados::keyPressEvent(QKeyEvent* evento) {
    if (!CerrarConEscape(this, evento)) QWidget::keyPressEvent(evento);
}

void frmInfCompTransportados::closeEvent(QCloseEvent* evento) {
    // The close request can arrive from inside Aceptar's loop, which still uses this window. It is
    // therefore turned into a cancellation, and the user closes again once the loop has ended.
    if (ejecutando_) {
        cancelar_ = true;
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}
