/*
 * Window that brings pending vouchers of the previous year into the open one, for a range of
 * accounts or for the marked ones. FormLoad finds the previous year and fills the account list;
 * the mode buttons swap the two frames, and Seleccion turns the current mode into the one value
 * that the later steps share. Aceptar drives the rest in a fixed order: check, ask, recompose the
 * previous year, read what is pending, confirm, and write to the open year in a transaction. Once
 * the first question is accepted, its exits go through Terminar, which resets the status line and
 * moves the focus.
 */
#include "frmTraerSaldos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "campos_proceso.h"
#include "cursorespera.h"
#include "estado.h"
#include "fin_ejercicio.h"
#include "frmAAAPrincipal.h"
#include "frmTranspListPend.h"
#include "globales.h"
#include "grilla_marcas.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "recomposicion.h"
#include "reintento.h"
#include "rutas.h"
#include "rutinas.h"

frmTraerSaldos::frmTraerSaldos(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QWidget(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmTraerSaldos"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    // The default is set before the window can be used, and a caller may replace it afterwards;
    // Aceptar takes an empty function as a refusal.
    confirmarPendientes = [this](const QStringList& lineas) {
        return ConfirmarSaldosPendientes(lineas, this);
    };
    ConstruirControles();
    FormLoad();
}

void frmTraerSaldos::ConstruirControles() {
    Frame1_1 = new QGroupBox(QStringLiteral("Ejercicio anterior"), this);
    Frame1_1->setObjectName(QStringLiteral("Frame1_1"));
    auto* imagen = new QLabel(Frame1_1);
    imagen->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(32, 32));
    imagen->setAccessibleName(QStringLiteral("Ejercicio anterior"));
    lblLabels[0] =
        PanelValor("lblLabels_0", QStringLiteral("Empresa del ejercicio anterior"), 3600, Frame1_1);
    lblLabels[1] = PanelValor("lblLabels_1", QStringLiteral("Ejercicio anterior"), 3600, Frame1_1);
    auto* anterior = new QGridLayout(Frame1_1);
    anterior->addWidget(imagen, 0, 0, 2, 1);
    anterior->addWidget(lblLabels[0], 0, 1);
    anterior->addWidget(lblLabels[1], 1, 1);

    Label1_0 = new QLabel(QStringLiteral("Cuentas"), this);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    Option1[0] = new QRadioButton(QStringLiteral("por &Rango"), this);
    Option1[0]->setObjectName(QStringLiteral("Option1_0"));
    Option1[1] = new QRadioButton(QStringLiteral("&Individuales"), this);
    Option1[1]->setObjectName(QStringLiteral("Option1_1"));
    auto* modos = new QHBoxLayout;
    modos->addWidget(Label1_0);
    modos->addWidget(Option1[0]);
    modos->addWidget(Option1[1]);
    modos->addStretch();

    Frame1_3 = new QGroupBox(this);
    Frame1_3->setObjectName(QStringLiteral("Frame1_3"));
    Frame1_3->setAccessibleName(QStringLiteral("Rango de cuentas"));
    txtCuentaD = CampoTexto("txtCuentaD", 8, 1300, Frame1_3);
    txtCuentaH = CampoTexto("txtCuentaH", 8, 1300, Frame1_3);
    lblCuentaD =
        PanelValor("lblCuentaD", QStringLiteral("Nombre de la cuenta desde"), 3600, Frame1_3);
    lblCuentaH =
        PanelValor("lblCuentaH", QStringLiteral("Nombre de la cuenta hasta"), 3600, Frame1_3);
    auto* rango = new QGridLayout(Frame1_3);
    rango->addWidget(EtiquetaCampo(QStringLiteral("&Desde Cuenta:"), Frame1_3, txtCuentaD), 0, 0);
    rango->addWidget(txtCuentaD, 0, 1);
    rango->addWidget(lblCuentaD, 0, 2);
    rango->addWidget(EtiquetaCampo(QStringLiteral("&Hasta Cuenta:"), Frame1_3, txtCuentaH), 1, 0);
    rango->addWidget(txtCuentaH, 1, 1);
    rango->addWidget(lblCuentaH, 1, 2);
    rango->setColumnStretch(2, 1);
    // The empty third row takes the spare height, which keeps the two account rows at the top of
    // the frame.
    rango->setRowStretch(2, 1);

    Frame1_2 = new QGroupBox(this);
    Frame1_2->setObjectName(QStringLiteral("Frame1_2"));
    Frame1_2->setAccessibleName(QStringLiteral("Cuentas individuales"));
    // The grid works on CuenTmp in the open year's database; its "Numero" column is the one
    // Seleccion reads back.
    grdCuentas = new GrillaMarcas(db_, QStringLiteral("CuenTmp"),
                                  {{QStringLiteral("Numero"), QStringLiteral("Cuenta"), 1300},
                                   {QStringLiteral("Nombre"), QStringLiteral("Nombre"), 4000}},
                                  Frame1_2);
    grdCuentas->grdGrilla->setAccessibleName(QStringLiteral("Cuentas a transportar"));
    auto* lista = new QVBoxLayout(Frame1_2);
    lista->addWidget(grdCuentas);

    BotonesProceso botones = CrearBotonesProceso(this);
    cmdBotones = botones.cmdBotones;
    Estado = LineaEstado(this);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Frame1_1);
    raiz->addLayout(modos);
    raiz->addWidget(Frame1_3, 1);
    raiz->addWidget(Frame1_2, 1);
    raiz->addWidget(botones.Agrega);
    raiz->addWidget(Estado);

    // A change of mode fires toggled on both buttons, once for the one released and once for the
    // one checked. Acting on the checked one alone calls ElegirModo a single time.
    connect(Option1[0], &QRadioButton::toggled, this, [this](bool si) {
        if (si) ElegirModo(true);
    });
    connect(Option1[1], &QRadioButton::toggled, this, [this](bool si) {
        if (si) ElegirModo(false);
    });
    connect(grdCuentas, &GrillaMarcas::Enter, this, [this] { Enfocar(cmdBotones[0]); });
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    for (QLineEdit* campo : {txtCuentaD, txtCuentaH})
        FiltroBusqueda::InstalarCuenta(campo, FiltroCuentas::ClientesProveedores());
    // Each widget is chained to the next, so eight widgets give seven setTabOrder calls, with i
    // from 0 to 6. The controls of both modes are in the chain; Tab skips those in the hidden
    // frame.
    QWidget* orden[] = {Option1[0],
                        Option1[1],
                        txtCuentaD,
                        txtCuentaH,
                        grdCuentas->grdGrilla,
                        grdCuentas->cmdAnularSel,
                        cmdBotones[0],
                        cmdBotones[1]};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);
    // Installed last: the window sees its controls' keys and focus changes first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Runs after ConstruirControles, since it styles and fills the controls made there. A failure to
// find the previous year does not stop the window from opening; Controlar tests for that year when
// the user accepts.
void frmTraerSaldos::FormLoad() {
    CursorEspera espera;
    for (QWidget* w : std::initializer_list<QWidget*>{this, Frame1_1, Frame1_2, Frame1_3,
                                                      Option1[0], Option1[1]})
        AplicarColorFondo(w, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    ConfigurarBotones(this);
    AplicarFormatoGrilla(grdCuentas->grdGrilla);
    setWindowTitle(kTituloTraerSaldos);
    ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Fuente);
    regla.Ejecutar([&] {
        try {
            anterior_ = gDbRutas
                            ? BuscarEjercicioAnterior(*gDbRutas, gNombreEmpresa, gNumeroEjercicio)
                            : EjercicioAnterior{};
        } catch (...) {
            ErrorOperacion e = ErrorActual();
            // An error that names no source gets the name of the lookup before it goes on to the
            // retry rule, which was set up with Aviso::Fuente.
            if (e.fuente.isEmpty()) e.fuente = QStringLiteral("BuscarEjercicioAnterior");
            throw e;
        }
    });
    lblLabels[0]->setText(anterior_.empresa);
    lblLabels[1]->setText(anterior_.nombre);
    // Must come before Cargar, so that the grid shows the accounts just loaded.
    if (db_) ConReintento([&] { CargarCuentasTransporte(*db_); });
    grdCuentas->Cargar();
    Option1[0]->setChecked(true);
    // One of the two frames is hidden before adjustSize, so the window is measured with the range
    // frame alone.
    ElegirModo(true);
    adjustSize();
    Centrar(this);
    Option1[0]->setFocus();
}

void frmTraerSaldos::ElegirModo(bool porRango) {
    Frame1_3->setVisible(porRango);
    Frame1_2->setVisible(!porRango);
}

// Takes one of the two account fields; anything but txtCuentaD is treated as the upper bound. A
// blank field returns true, so Enter can move on, and it is Controlar that later refuses blank
// bounds. When the read fails the text and the name stay as they were and the result is false.
bool frmTraerSaldos::ValidarCuenta(QLineEdit* campo) {
    QLabel* nombre = campo == txtCuentaD ? lblCuentaD : lblCuentaH;
    const QString numero = campo->text().trimmed();
    if (numero.isEmpty()) {
        nombre->clear();
        return true;
    }
    std::optional<CuentaPlan> cuenta;
    if (!ConReintento([&] { cuenta = LeerCuenta(*db_, numero); })) return false;
    if (!cuenta) {
        MsgExclamacion(kMsgCuentaInexistente);
        campo->clear();
        nombre->clear();
        Enfocar(campo);
        return false;
    }
    nombre->setText(cuenta->nombre);
    return true;
}

// The bounds are copied in both modes, but the marked accounts just in list mode, so a reader has
// to look at porRango before using either.
SeleccionCuentas frmTraerSaldos::Seleccion() const {
    SeleccionCuentas s;
    s.porRango = Option1[0]->isChecked();
    s.desde = txtCuentaD->text().trimmed();
    s.hasta = txtCuentaH->text().trimmed();
    if (!s.porRango) s.marcadas = grdCuentas->ValoresMarcados(QStringLiteral("Numero"));
    return s;
}

// The previous year is tested first, as no selection is of use without it. In range mode both
// bounds are required, and the focus goes to the lower one whichever is blank; in list mode at
// least one row must be marked.
bool frmTraerSaldos::Controlar() {
    if (!anterior_.Existe()) {
        MsgExclamacion(kMsgSinEjercicioAnterior);
        return false;
    }
    if (Option1[0]->isChecked()) {
        if (txtCuentaD->text().trimmed().isEmpty() || txtCuentaH->text().trimmed().isEmpty()) {
            MsgInformacion(kMsgFaltaNumeroCuenta);
            Enfocar(txtCuentaD);
            return false;
        }
    } else if (grdCuentas->Marcados() == 0) {
        MsgInformacion(kMsgDebeSeleccionarCuenta);
        Enfocar(grdCuentas->grdGrilla);
        return false;
    }
    return true;
}

// Common ending of Aceptar: clears the progress text, shows the message as information or as a
// warning, and leaves the focus on "Salir". An empty message shows no box, which is how a refusal
// by the user ends.
void frmTraerSaldos::Terminar(const QString& mensaje, bool informacion) {
    MostrarEstado(Estado, QString());
    if (!mensaje.isEmpty()) informacion ? MsgInformacion(mensaje) : MsgExclamacion(mensaje);
    Enfocar(cmdBotones[1]);
}

bool frmTraerSaldos::Aceptar() {
    if (!db_ || !Controlar()) return false;
    // Taken once, so the question, the reading and the writing all work on the same accounts.
    const SeleccionCuentas s = Seleccion();
    if (!MsgPreguntaSi(PreguntaTransporte(anterior_.nombre, s.porRango, s.desde, s.hasta)))
        return false;

    // The previous year's applied amounts are recomposed first, outside the carry.
    MostrarEstado(Estado, kMsgEspere);
    // A negative number means the year was not found. It becomes an empty path, so both failures
    // leave by the same exit.
    const int ejercicio = BuscarNumeroEjercicio(anterior_.empresa, anterior_.nombre);
    const QString ruta = ejercicio < 0 ? QString() : RutaEjercicio(ejercicio, true);
    if (ruta.isEmpty()) {
        Terminar(kMsgSinEjercicioAnterior, false);
        return false;
    }
    std::shared_ptr<BaseDatos> previo;
    {
        CursorEspera espera;
        previo = AbrirBaseMostrandoError(ruta, gClaveBase);
    }
    if (!previo) {
        Terminar(kMsgTransporteCancelado, false);
        return false;
    }
    // The second call, for all fiscal years, runs just when the first succeeded. A failure in
    // either stops here, before anything is written to the open year. Nothing further down undoes
    // this recomposition, even if the user then refuses the carry.
    if (!RecomponerSaldosPagados(*previo, kTodosLosAsientos, std::nullopt, true) ||
        !RecomponerSaldosPagados(*previo, kTodosLosAsientos, kTodosLosEjercicios, true)) {
        Terminar(kMsgTransporteCancelado, false);
        return false;
    }
    MostrarEstado(Estado, QString());

    // What is pending there, and what the open year holds of those accounts.
    PendientesAnterior pendientes;
    int transportadas = 0;
    {
        CursorEspera espera;
        // Both reads must succeed, as the decision below needs the two results together.
        if (!ConReintento([&] {
                pendientes = LeerPendientesAnterior(*previo, ejercicio, s);
                transportadas = FilasTransportadas(*db_, s);
            })) {
            Terminar(kMsgTransporteCancelado, false);
            return false;
        }
    }
    // Nothing pending and no carried rows ends here. Nothing pending but 3 carried rows goes on
    // without a confirmation, since there is no voucher to list. With 2 pending the user is asked,
    // whatever the count of carried rows.
    if (pendientes.Vacio() && transportadas == 0) {
        Terminar(kMsgNoHaySaldosPendientes, true);
        return false;
    }
    // With nothing pending the carry only removes the rows settled since.
    if (!pendientes.Vacio()) {
        QStringList lineas;
        // Entries of that year come first, then those it had itself received from earlier: 2 and 1
        // give three lines.
        for (const auto* grupo : {&pendientes.asientos, &pendientes.transportados})
            for (const ComprobanteTransporte& c : *grupo) lineas << LineaPendiente(c);
        if (!confirmarPendientes || !confirmarPendientes(lineas)) {
            Terminar(QString(), true);
            return false;
        }
    }
    // Paints the window at once, because the write below runs on this same thread and would hold
    // back an ordinary update.
    repaint();

    // The rows and the open year's applied amounts are committed together.
    QElapsedTimer reloj;
    reloj.start();
    const auto progreso = [&](const QString& texto) {
        // At most one text per 100 ms: calls at 60 and 95 ms are dropped, one at 130 ms is shown,
        // and the next can appear from 230 ms on.
        if (reloj.elapsed() < 100) return;
        reloj.restart();
        MostrarEstado(Estado, texto);
    };
    bool hecho = false;
    {
        CursorEspera espera;
        // The carry goes first, so that the two recompositions already count the rows it added or
        // removed. Any result other than Confirmada is reported as cancelled.
        hecho = EscribirConReintento(*db_, [&](Transaccion& t) {
                    TransportarSaldos(*db_, *previo, pendientes, s, progreso);
                    RecomponerSaldosPagados(t, kTodosLosAsientos, std::nullopt);
                    RecomponerSaldosPagados(t, kTodosLosAsientos, kTodosLosEjercicios);
                    return true;
                }) == ResultadoEscritura::Confirmada;
    }
    // The one flag picks both the text and the kind of box: information when committed, a warning
    // otherwise.
    Terminar(hecho ? kMsgTransporteFinalizado : kMsgTransporteCancelado, hecho);
    return hecho;
}

bool frmTraerSaldos::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || w->window() != this) return QWidget::eventFilter(objeto, evento);
    // Hints are shown as the focus arrives and the event still goes on to the control. Controls
    // not named here leave the previous hint standing.
    if (evento->type() == QEvent::FocusIn) {
        if (w == txtCuentaD || w == txtCuentaH) {
            SeleccionarTexto(w);
            MostrarEstado(Estado, w == txtCuentaD ? kPistaDesdeCuentaTransporte
                                                  : kPistaHastaCuentaTransporte);
        } else if (w == cmdBotones[0]) {
            MostrarEstado(Estado, kPistaConfirmarTransporte);
        } else if (w == cmdBotones[1]) {
            MostrarEstado(Estado, QStringLiteral("Salir"));
        }
        return QWidget::eventFilter(objeto, evento);
    }
    if (evento->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    // The keypad bit is ignored so that both Enter keys work alike; other modifiers leave the key
    // to the control.
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(objeto, evento);
    if (CerrarConEscape(this, k)) return true;
    if (!EsEnter(k->key())) return QWidget::eventFilter(objeto, evento);
    if (w == Option1[0] || w == Option1[1]) {
        // From a mode button, Enter goes to the input of the frame on view: the lower bound or the
        // grid.
        Enfocar(Frame1_3->isVisible() ? static_cast<QWidget*>(txtCuentaD) : grdCuentas->grdGrilla);
        return true;
    }
    if (w == txtCuentaD || w == txtCuentaH) {
        // A valid or blank account moves on, from the lower bound to the upper and from there to
        // "Aceptar". On failure the focus is not advanced, and the key is consumed in both cases.
        if (ValidarCuenta(static_cast<QLineEdit*>(w)))
            Enfocar(w == txtCuentaD ? static_cast<QWidget*>(txtCuentaH) : cmdBotones[0]);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// The filter is installed on the child controls and not on the window, so Esc is handled here for
// keys that reach the window itself.
void frmTraerSaldos::keyPressEvent(QKeyEvent* evento) {
    if (!CerrarConEscape(this, evento)) QWidget::keyPressEvent(evento);
}
