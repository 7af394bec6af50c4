#include "ventanames.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "corrida_larga.h"
#include "estado.h"
#include "globales.h"
#include "ingresosbrutos.h"
#include "mensajes.h"
#include "pistas.h"
#include "reintento.h"
#include "rutinas.h"
#include "turno_trabajo.h"

VentanaMesIB::VentanaMesIB(const QString& nombre, const QString& titulo, QWidget* padre)
    : VentanaTeclas(padre), titulo_(titulo) {
    setObjectName(nombre);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(CaptionVentana(titulo));
    campos_ = new CamposMesAnio(this);
    medMes = campos_->medMes;
    medYear = campos_->medYear;
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(this);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        cmdBotones[i]->setAutoDefault(true);
    }
    ConfigurarBotones(this);
    cmdCancelPrn = new QPushButton(QStringLiteral("CANCELAR"), this);
    cmdCancelPrn->setObjectName(QStringLiteral("cmdCancelPrn"));
    cmdCancelPrn->setAutoDefault(true);
    cmdCancelPrn->hide();
    Estado = CrearEstado(this);
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCancelPrn, &QPushButton::clicked, this, [this] { detencion_.Pedir(); });
}

VentanaMesIB::~VentanaMesIB() = default;

void VentanaMesIB::Preparar() {
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    FiltroCampos::Instalar(this);
    // After the field look, which takes the focus events of the fields.
    campos_->Vigilar();
    pistas_ = new PistasEstado(Estado);
    pistas_->Agregar(medMes, QStringLiteral("Ingresar el Mes de Proceso"));
    pistas_->Agregar(medYear, QStringLiteral("Ingresar el Año de Proceso"));
    pistas_->AgregarBotones({{cmdBotones[0], QStringLiteral("Comenzar con el proceso")},
                             {cmdBotones[1], kTextoVolverMenu}});
    FiltrarTeclas();
    medMes->setFocus();
}

void VentanaMesIB::PistaCampo(QWidget* control, const QString& pista) {
    if (pistas_) pistas_->Agregar(control, pista);
}

std::optional<MesAnio> VentanaMesIB::MesAnioDeLaCorrida() {
    const std::optional<MesAnio> mesAnio = campos_->Leer();
    if (!mesAnio) {
        MsgInformacion(kMsgIngresarMesAnio);
        medMes->setFocus(Qt::OtherFocusReason);
    }
    return mesAnio;
}

bool VentanaMesIB::EmpezarCorrida() {
    // The shared work tables are this run's until it ends.
    turno_ = std::make_unique<TurnoTablasTrabajo>(QStringLiteral("informe (%1)").arg(titulo_));
    if (!*turno_) {
        turno_.reset();
        return false;
    }
    enCurso_ = true;
    detencion_.Reiniciar();
    // Esc from any control stops the run, as CANCELAR does.
    corrida_ =
        std::make_unique<CorridaLarga>(this, [this] { detencion_.Pedir(); }, cmdCancelPrn);
    cmdCancelPrn->show();
    cmdCancelPrn->setFocus(Qt::OtherFocusReason);
    return true;
}

void VentanaMesIB::TerminarCorrida() {
    corrida_.reset();
    detencion_.Reiniciar();
    cmdCancelPrn->hide();
    enCurso_ = false;
    turno_.reset();
    MostrarExcepcion(std::exchange(falla_, nullptr));
    if (cerrarAlTerminar_) close();
}

void VentanaMesIB::MostrarCancelada() {
    MostrarEstado(Estado, kTextoProcesoCancelado);
}

std::function<bool()> VentanaMesIB::Cancelacion() {
    return [this] {
        // On the worker this runs the tests' events hook only.
        AtenderEventos();
        return detencion_.Pedida();
    };
}

bool VentanaMesIB::EnHilo(const std::function<void()>& trabajo) {
    try {
        CorrerEnHilo(detencion_, trabajo);
        return true;
    } catch (const CorridaDetenida&) {
    } catch (...) {
        // Said by TerminarCorrida, once the window is idle again.
        falla_ = std::current_exception();
    }
    return false;
}

namespace {
// A notice from the worker shown on the window's thread by at most one queued call at a time,
// which shows the latest value: a run that tells its progress faster than the window paints it
// (each value is painted at once) does not pile up paints in the window's queue.
template <class T>
std::function<void(const T&)> UltimoEnVentana(std::function<void(const T&)> mostrar) {
    struct Pendiente {
        std::mutex m;
        std::optional<T> valor;
    };
    auto p = std::make_shared<Pendiente>();
    return [p, mostrar = std::move(mostrar)](const T& valor) {
        {
            const std::lock_guard<std::mutex> l(p->m);
            const bool enCola = p->valor.has_value();
            p->valor = valor;
            if (enCola) return;
        }
        AvisarVentana([p, mostrar] {
            std::optional<T> v;
            {
                const std::lock_guard<std::mutex> l(p->m);
                v = std::exchange(p->valor, std::nullopt);
            }
            if (v) mostrar(*v);
        });
    };
}
}  // namespace

std::function<void(const QString&)> VentanaMesIB::EstadoDesdeHilo() {
    return UltimoEnVentana<QString>([ventana = QPointer<VentanaMesIB>(this)](const QString& t) {
        if (ventana) MostrarEstado(ventana->Estado, t);
    });
}

std::function<void(int)> VentanaMesIB::BarraDesdeHilo(QProgressBar* barra) {
    return UltimoEnVentana<int>([barra = QPointer<QProgressBar>(barra)](const int& v) {
        if (barra) barra->setValue(v);
    });
}

bool VentanaMesIB::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        // During a run Esc is the run's (CorridaLarga).
        if (enCurso_) return true;
        if (origen == medMes || origen == medYear)
            close();
        else
            medMes->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
    QWidget* siguiente = SiguienteEnter(origen);
    if (!siguiente) return false;
    siguiente->setFocus(Qt::TabFocusReason);
    return true;
}

bool VentanaMesIB::TeclaDeVentana(const QKeyEvent* k) const {
    const auto mods = k->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier || mods == Qt::ShiftModifier;
}

void VentanaMesIB::closeEvent(QCloseEvent* evento) {
    if (enCurso_) {
        // The run stops at once and the window closes then.
        detencion_.Pedir();
        cerrarAlTerminar_ = true;
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}
