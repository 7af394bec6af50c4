#include "ventanalistadopartes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "basedatos.h"
#include "campocuenta.h"
#include "corrida_larga.h"
#include "cursorespera.h"
#include "estado.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "ingresosbrutos.h"
#include "mensajes.h"
#include "pistas.h"
#include "reintento.h"
#include "rutinas.h"
#include "turno_trabajo.h"
#include "ventana_informe.h"

namespace {

const QString kTextoComenzar = QStringLiteral("Comenzar con el listado");      // 3000
const QString kTextoRango = QStringLiteral("Ingresar el rango de impresión");  // 3238
constexpr qint64 kIntervaloProgresoMs = 100;

}  // namespace

VentanaListadoPartes::VentanaListadoPartes(TablaPartes tabla, const QString& titulo,
                                           const QString& sinFilas, const QString& progreso,
                                           const QString& plantillaNumero,
                                           const QString& plantillaNombre, QWidget* padre)
    : QDialog(padre),
      tabla_(tabla),
      titulo_(titulo),
      sinFilas_(sinFilas),
      progreso_(progreso),
      plantillas_{plantillaNumero, plantillaNombre} {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(CaptionVentana(titulo));
    cboListado = new QComboBox(this);
    cboListado->setObjectName(QStringLiteral("cboListado"));
    cboListado->addItems({QStringLiteral("Número de Cuenta"), QStringLiteral("Nombre")});
    auto campo = [this](const char* nombre, int largo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setMaxLength(largo);
        return e;
    };
    medCuentaD = campo("medCuentaD", 8);
    medCuentaH = campo("medCuentaH", 8);
    txtLetraD = campo("txtLetraD", 1);
    txtLetraH = campo("txtLetraH", 1);
    fraBotones = new QFrame(this);
    fraBotones->setObjectName(QStringLiteral("fraBotones"));
    auto* botones = new QHBoxLayout(fraBotones);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addStretch();
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(fraBotones);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        cmdBotones[i]->setAutoDefault(true);
        botones->addWidget(cmdBotones[i]);
    }
    ConfigurarBotones(this);
    cmdCancelar = new QPushButton(QStringLiteral("CANCELAR"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);
    cmdCancelar->hide();
    Estado = CrearEstado(this);

    auto* g = new QGridLayout;
    auto fila = [&](int f, const QString& texto, QWidget* control) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(control);
        g->addWidget(l, f, 0);
        g->addWidget(control, f, 1, Qt::AlignLeft);
    };
    fila(0, QStringLiteral("&Realizar listado por:"), cboListado);
    fila(1, QStringLiteral("&Desde Cuenta:"), medCuentaD);
    fila(2, QStringLiteral("&Hasta Cuenta:"), medCuentaH);
    fila(3, QStringLiteral("Desde &Letra:"), txtLetraD);
    fila(4, QStringLiteral("Hasta L&etra:"), txtLetraH);
    g->setColumnStretch(2, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelar);
    pie->addWidget(fraBotones, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(g);
    principal->addStretch();
    principal->addLayout(pie);
    principal->addWidget(Estado);

    QWidget* orden[] = {cboListado, medCuentaD,    medCuentaH,    txtLetraD,
                        txtLetraH,  cmdBotones[0], cmdBotones[1], cmdCancelar};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    for (QLineEdit* c : {medCuentaD, medCuentaH}) FiltroBusqueda::InstalarCuenta(c);
    connect(cboListado, &QComboBox::currentIndexChanged, this, &VentanaListadoPartes::ElegirOrden);
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Listar(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCancelar, &QPushButton::clicked, this, &VentanaListadoPartes::Cancelar);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    FiltroCampos* filtro = FiltroCampos::Instalar(this);
    for (QLineEdit* c : {medCuentaD, medCuentaH, txtLetraD, txtLetraH})
        filtro->Agregar(c, FiltroCampos::Trato::Mascara);
    // After the field look, which takes the focus events of the fields.
    auto* pistas = new PistasEstado(Estado);
    // A stopped listing's "Proceso cancelado" stays until the next run.
    auto pista = [this](const QString& texto) {
        return [this, texto] { return cancelada_ ? kTextoProcesoCancelado : texto; };
    };
    for (QLineEdit* c : {medCuentaD, medCuentaH, txtLetraD, txtLetraH}) {
        pistas->Agregar(c, pista(kTextoRango));
        c->setFixedWidth(c->fontMetrics().horizontalAdvance(QString(c->maxLength() + 3, u'0')) + 8);
    }
    pistas->Agregar(cmdBotones[0], pista(kTextoComenzar));
    pistas->Agregar(cmdBotones[1], pista(kTextoVolverMenu));
    // Installed last, so the window sees keys before the field filters.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    ElegirOrden(0);
    resize(sizeHint().expandedTo(QSize(380, 240)));
    cboListado->setFocus();
}

void VentanaListadoPartes::ElegirOrden(int orden) {
    const bool porNumero = orden == 0;
    medCuentaD->setEnabled(porNumero);
    medCuentaH->setEnabled(porNumero);
    txtLetraD->setEnabled(!porNumero);
    txtLetraH->setEnabled(!porNumero);
}

bool VentanaListadoPartes::Detenido() {
    // On the run's worker this only runs the tests' events hook on the window's thread.
    AtenderEventos();
    return detencion_.Pedida();
}

bool VentanaListadoPartes::Listar() {
    if (corriendo_) return false;
    // The shared work tables are this run's until it ends.
    const TurnoTablasTrabajo turno(QStringLiteral("informe (%1)").arg(titulo_));
    if (!turno) return false;
    corriendo_ = true;
    cancelada_ = false;
    detencion_.Reiniciar();
    fraBotones->setEnabled(false);
    cmdCancelar->show();
    bool hecho = false;
    std::exception_ptr falla;
    {
        // Esc from any control stops the listing, as CANCELAR does.
        const CorridaLarga corrida(this, [this] { Cancelar(); }, cmdCancelar);
        try {
            hecho = Ejecutar();
        } catch (const CorridaDetenida&) {
            hecho = false;
        } catch (...) {
            // What the run could not do (another workstation held the year past the retry
            // rule's limit ...) is said once the window is idle again.
            hecho = false;
            falla = std::current_exception();
        }
    }
    cancelada_ = !hecho && !falla && detencion_.Pedida();
    fraBotones->setEnabled(true);
    detencion_.Reiniciar();
    cmdCancelar->hide();
    corriendo_ = false;
    // After the focus has left the hidden CANCELAR (its new control shows its hint, which does
    // not replace "Proceso cancelado").
    MostrarEstado(Estado, cancelada_ ? kTextoProcesoCancelado : kTextoComenzar);
    MostrarExcepcion(falla);
    return hecho;
}

bool VentanaListadoPartes::Ejecutar() {
    const bool porNombre = cboListado->currentIndex() == 1;
    const QString desde = porNombre ? txtLetraD->text() : medCuentaD->text();
    const QString hasta = porNombre ? txtLetraH->text() : medCuentaH->text();
    const OrdenListado orden = porNombre ? OrdenListado::PorNombre : OrdenListado::PorNumero;
    CursorEspera cursor;
    enum class Fin { Listo, SinFilas, Interrumpido };
    // The work table is written on the run's worker, on its own connection, while the window
    // answers; the progress goes to the status line at most every tenth of a second.
    const Fin fin = CorrerEnHilo<Fin>(detencion_, [&] {
        // The run's connection opens like any step (another workstation may hold the year).
        BaseDatos* conexion = nullptr;
        if (Detenido() || !ConReintento([&] {
                conexion = &DbEjercicio();
                CrearInformePartes(*conexion);
            }) ||
            Detenido())
            return Fin::Interrumpido;
        BaseDatos& db = *conexion;
        std::vector<FilaListadoParte> filas;
        if (!ConReintento([&] { filas = LeerListadoPartes(db, tabla_, orden, desde, hasta); }))
            return Fin::Interrumpido;
        if (filas.empty()) return Fin::SinFilas;
        bool completo = true;
        QElapsedTimer reloj;
        // The step writes the whole table again when it is retried.
        if (!ConReintento([&] {
                CrearInformePartes(db);
                completo = EscribirInformePartes(db, filas, [&](int i) {
                    if (!reloj.isValid() || reloj.elapsed() >= kIntervaloProgresoMs) {
                        reloj.start();
                        AvisarVentana([estado = QPointer<QLabel>(Estado),
                                       texto = progreso_ + filas[static_cast<size_t>(i)].numero] {
                            if (estado) MostrarEstado(estado, texto);
                        });
                    }
                    return !Detenido();
                });
            }) ||
            !completo || Detenido())
            return Fin::Interrumpido;
        return Fin::Listo;
    });
    if (fin == Fin::SinFilas && !detencion_.Pedida()) {
        cursor.Restaurar();
        MsgInformacion(sinFilas_);
        return false;
    }
    // A stop asked after the last poll is still honoured: nothing is printed.
    if (fin != Fin::Listo || detencion_.Pedida()) return false;
    return ImprimirInforme(titulo_, plantillas_[porNombre ? 1 : 0]);
}

bool VentanaListadoPartes::Tecla(QWidget* origen, int tecla) {
    // While a listing runs Enter on "CANCELAR" cancels it (Esc is the run's, CorridaLarga);
    // nothing else acts.
    if (corriendo_) {
        if (EsEnter(tecla) && origen == cmdCancelar) Cancelar();
        return tecla == Qt::Key_Escape || EsEnter(tecla);
    }
    const bool campo = origen == cboListado || origen == medCuentaD || origen == medCuentaH ||
                       origen == txtLetraD || origen == txtLetraH;
    if (tecla == Qt::Key_Escape) {
        if (campo)
            close();
        else
            cboListado->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!EsEnter(tecla)) return false;
    QWidget* destino = nullptr;
    if (origen == cboListado)
        destino = cboListado->currentIndex() == 0 ? medCuentaD : txtLetraD;
    else if (origen == medCuentaD)
        destino = medCuentaH;
    else if (origen == txtLetraD)
        destino = txtLetraH;
    else if (origen == medCuentaH || origen == txtLetraH)
        destino = cmdBotones[0];
    if (!destino) return false;
    destino->setFocus(Qt::TabFocusReason);
    return true;
}

bool VentanaListadoPartes::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (w && w->window() == this && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(w, k->key()))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void VentanaListadoPartes::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(this, evento->key())) return;
    QDialog::keyPressEvent(evento);
}

void VentanaListadoPartes::closeEvent(QCloseEvent* evento) {
    // Closing while a listing runs cancels it; the window closes once it has stopped.
    if (corriendo_) {
        Cancelar();
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}
