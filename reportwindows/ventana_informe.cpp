/*
 * Gives the report windows their shared behaviour: range fields with keys and checks, and the run
 * of a report. The Crear... members record the fields in `campos_`, `orden_` and `pistas_`;
 * Preparar then installs the event filter, which looks controls up there and sends keys to
 * TeclaCampo and lost focus to SalirCampo. Aceptar wraps Generar in the running state, while
 * Cancelar and Sondear meet in `detencion_`. `enCheck_` keeps message boxes and lookups from
 * setting off the leaving checks. The free functions hand a template to the viewer or to the
 * report control.
 */
#include "ventana_informe.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "CR10.h"
#include "basedatos.h"
#include "constantes.h"
#include "consultas.h"
#include "corrida_larga.h"
#include "cryReport.h"
#include "cursorespera.h"
#include "disposicion.h"
#include "estado.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "reporte_visor.h"
#include "rutinas.h"
#include "turno_trabajo.h"
#include "ventanas.h"

namespace {

constexpr int kIntervaloSondeoMs = 40;

QString RutaPlantilla(const QString& plantilla) {
    return gCarpetaPrograma + u'/' + kCarpetaReports + u'/' + plantilla;
}

QSize TamanoPantalla() {
    const QScreen* pantalla = PantallaDe(nullptr);
    return pantalla ? pantalla->geometry().size() : QSize();
}

// Shows a lookup modally (created by the caller, nullptr when not registered); its answer from
// the hand-over slot, trimmed.
QString AbrirBusqueda(QWidget* ventana) {
    // Both paths leave the global slot empty, so a choice cannot pass for the answer of a later
    // lookup.
    if (!ventana) {
        gParamIntercambio.clear();
        return {};
    }
    MostrarVentanaModal(ventana);
    const QString elegido = gParamIntercambio.trimmed();
    gParamIntercambio.clear();
    return elegido;
}

}  // namespace

// An empty string counts as blank as well. "  /  /    " gives true, while "01/  /    " gives false
// at its first digit and so goes on to the date check.
bool EsFechaVacia(const QString& texto) {
    for (QChar c : texto)
        if (c != u' ' && c != u'/') return false;
    return true;
}

DefectosInforme LeerDefectosInforme(BaseDatos& db) {
    DefectosInforme d;
    const QString hoy = FormatoFecha(QDate::currentDate());
    // Today goes in first and each bound is replaced on its own: a year with a valid start and no
    // valid end runs from that start to today.
    d.fechaD = d.fechaH = hoy;
    const FechasEjercicio ejercicio = LeerFechasEjercicio(db);
    if (ejercicio.inicio.isValid()) d.fechaD = FormatoFecha(ejercicio.inicio);
    if (ejercicio.fin.isValid()) d.fechaH = FormatoFecha(ejercicio.fin);
    d.cuentaD = db.Valor(QStringLiteral("SELECT min(Numero) FROM PlanCuentas")).toString();
    d.cuentaH = db.Valor(QStringLiteral("SELECT max(Numero) FROM PlanCuentas")).toString();
    return d;
}

void PrepararVisorInforme(CR10& v, const QString& titulo, const QString& plantilla,
                          const QString& tabla) {
    v.Init();
    v.Formulas.fill(QString());
    v.TableName = tabla;
    v.WindowTitle = titulo;
    v.WindowTop = 0;
    v.WindowLeft = 0;
    const QSize pantalla = TamanoPantalla();
    v.WindowHeight = Twips(pantalla.height());
    v.WindowWidth = Twips(pantalla.width());
    v.setWindowState(Qt::WindowNoState);
    v.DataFiles[0] = gRutaTemporal;
    v.ReportFileName = RutaPlantilla(plantilla);
    v.setWindowState(Qt::WindowMaximized);
    v.Formulas[0] = FormulaTexto(QStringLiteral("Empresa"), gNombreEmpresa);
    v.Destination = QStringLiteral("0");
}

void PrepararControlInforme(cryReport& r, const QString& titulo, const QString& plantilla,
                            const QStringList& formulas, VistaInforme vista, const QString& datos) {
    r.Formulas.fill(QString());
    r.WindowTitle = titulo;
    r.WindowTop = 0;
    r.WindowLeft = 0;
    const QSize pantalla = TamanoPantalla();
    r.WindowHeight = pantalla.height();
    r.WindowWidth = pantalla.width();
    r.WindowState = 0;
    r.DataFiles[0] = datos.isEmpty() ? gRutaTemporal : datos;
    r.ReportFileName = RutaPlantilla(plantilla);
    if (vista == VistaInforme::Maximizada) r.WindowState = 2;
    r.Formulas[0] = FormulaTexto(QStringLiteral("Empresa"), gNombreEmpresa);
    // Slot 0 holds the company, so formulas[0] goes to slot 1 and formulas[1] to slot 2. The loop
    // ends when the list or the slots run out; entries beyond the last slot are dropped without a
    // message.
    for (qsizetype i = 0; i < formulas.size() && i + 1 < static_cast<qsizetype>(r.Formulas.size());
         ++i)
        r.Formulas[static_cast<size_t>(i + 1)] = formulas[i];
    r.Destination = 0;
}

void MostrarInforme(const QString& titulo, const QString& plantilla, const QStringList& formulas,
                    VistaInforme vista, const QString& datos) {
    cryReport& r = ControlInforme();
    PrepararControlInforme(r, titulo, plantilla, formulas, vista, datos);
    r.PrintReport();
}

bool ImprimirInforme(const QString& titulo, const QString& plantilla, const QStringList& formulas,
                     VistaInforme vista, const QString& datos) {
    return ConReintento([&] { MostrarInforme(titulo, plantilla, formulas, vista, datos); });
}

// A null `db` falls back to the global connection, and `db_` shares ownership, so the connection
// stays alive as long as the window does. The caption is set later, in Preparar.
VentanaInforme::VentanaInforme(const char* nombre, const QString& titulo, Variante variante,
                               QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QWidget(padre), db_(db ? std::move(db) : gDbEjercicio), titulo_(titulo), variante_(variante) {
    setObjectName(QString::fromLatin1(nombre));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
}

VentanaInforme::~VentanaInforme() = default;

BaseDatos* VentanaInforme::Db() const {
    return DbCompartida().get();
}

// Chosen by thread at the time of the call: the run's own connection on the worker, or `db_` if
// the worker has none, and `db_` on the window's thread. A result should not be carried from one
// thread to the other.
std::shared_ptr<BaseDatos> VentanaInforme::DbCompartida() const {
    if (!EnHiloVentanas())
        if (std::shared_ptr<BaseDatos> propia = ConexionEjercicioCorrida()) return propia;
    return db_;
}

void VentanaInforme::FijarTitulo(const QString& titulo) {
    titulo_ = titulo;
    setWindowTitle(CaptionVentana(titulo_));
}

// Common part of the three field makers. `campos_` is a hash without order, so `orden_` keeps the
// creation order that CargarDefectos and PrimerCampo depend on. A field made after Preparar would
// get no event filter, hence none of the keys and checks.
QLineEdit* VentanaInforme::CrearCampo(const char* nombre, TipoCampo tipo, const QString& pista,
                                      bool escCierra) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nombre));
    Campo c;
    c.tipo = tipo;
    c.escCierra = escCierra;
    campos_.insert(e, c);
    orden_ << e;
    if (!pista.isEmpty()) pistas_.insert(e, pista);
    return e;
}

QLineEdit* VentanaInforme::CrearCampoFecha(const char* nombre, const QString& pista,
                                           bool escCierra) {
    QLineEdit* e = CrearCampo(nombre, TipoCampo::Fecha, pista, escCierra);
    // The mask admits digits and shows a space for each missing one. For a masked field text()
    // leaves those blanks out, which is why the date checks in this class read displayText().
    e->setInputMask(QStringLiteral("99/99/9999; "));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/000000")) + 12);
    return e;
}

QLineEdit* VentanaInforme::CrearCampoCuenta(const char* nombre, QLabel* nombreCuenta,
                                            const QString& pista, bool escCierra) {
    QLineEdit* e = CrearCampo(nombre, TipoCampo::Cuenta, pista, escCierra);
    e->setMaxLength(8);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    campos_[e].nombreCuenta = nombreCuenta;
    return e;
}

QLineEdit* VentanaInforme::CrearCampoAsiento(const char* nombre, const QString& pista,
                                             bool escCierra) {
    QLineEdit* e = CrearCampo(nombre, TipoCampo::Asiento, pista, escCierra);
    e->setMaxLength(7);
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}")), e));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 12);
    return e;
}

QLabel* VentanaInforme::CrearEtiqueta(const QString& texto, QWidget* campo) {
    auto* l = new QLabel(texto, this);
    if (campo) {
        l->setBuddy(campo);
        // A name given beforehand wins. Otherwise "&Desde Fecha:" becomes "Desde Fecha", as the
        // mnemonic sign and the final colon mean nothing to a screen reader.
        if (campo->accessibleName().isEmpty()) {
            QString nombre = texto;
            nombre.remove(u'&');
            if (nombre.endsWith(u':')) nombre.chop(1);
            campo->setAccessibleName(nombre.trimmed());
        }
    }
    return l;
}

QLabel* VentanaInforme::CrearPanelNombre(const char* nombre, const QString& accesible) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setAccessibleName(accesible);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QString(40, u'n')));
    return l;
}

void VentanaInforme::CrearBotones(const QString& textoCancelar) {
    Agrega = new QFrame(this);
    Agrega->setObjectName(QStringLiteral("Agrega"));
    auto* fila = new QHBoxLayout(Agrega);
    fila->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(Agrega);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        cmdBotones[i]->setAutoDefault(false);
        fila->addWidget(cmdBotones[i]);
    }
    textoCancelar_ = textoCancelar;
    // A child of the window and not of Agrega: the run disables that frame, and this button must
    // stay usable meanwhile.
    cmdCancelPrn = new QPushButton(textoCancelar, this);
    cmdCancelPrn->setObjectName(QStringLiteral("cmdCancelPrn"));
    cmdCancelPrn->setAutoDefault(false);
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCancelPrn, &QPushButton::clicked, this, &VentanaInforme::Cancelar);
}

void VentanaInforme::CrearEstado() {
    Estado = new QLabel(this);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setAccessibleName(QStringLiteral("Estado"));
    Estado->setFrameShape(QFrame::Panel);
    Estado->setFrameShadow(QFrame::Sunken);
    Estado->setMinimumHeight(Estado->fontMetrics().height() + 6);
}

void VentanaInforme::FijarPista(QWidget* control, const QString& pista) {
    pistas_.insert(control, pista);
}

void VentanaInforme::CargarDefectos(bool fechas, bool cuentas, bool asientos) {
    // When the user gives up the retry, `defectos_` keeps what it had: at first empty dates and
    // accounts, and the fixed entry range. The fields are still filled from it.
    if (db_) ConReintento([&] { defectos_ = LeerDefectosInforme(*db_); });
    // Counts the fields per kind, indexed by the enum's values 0 to 2, so a new kind needs a
    // larger array. With three date fields the first takes fechaD, the second fechaH, and the
    // third has n = 2 and is skipped.
    std::array<int, 3> vistos{};
    for (QLineEdit* e : orden_) {
        Campo& c = campos_[e];
        const int n = vistos[static_cast<size_t>(c.tipo)]++;
        if (n > 1) continue;
        QString valor;
        bool cargar = false;
        switch (c.tipo) {
            case TipoCampo::Fecha:
                valor = n == 0 ? defectos_.fechaD : defectos_.fechaH;
                cargar = fechas;
                break;
            case TipoCampo::Cuenta:
                valor = n == 0 ? defectos_.cuentaD : defectos_.cuentaH;
                cargar = cuentas;
                break;
            case TipoCampo::Asiento:
                valor = n == 0 ? defectos_.asientoD : defectos_.asientoH;
                cargar = asientos;
                break;
        }
        // Recorded even when the text is not loaded: SalirCampo and DefectoDe use the default
        // whatever the flags said.
        c.defecto = valor;
        if (cargar) e->setText(valor);
    }
}

void VentanaInforme::FijarDefecto(QLineEdit* campo, const QString& defecto) {
    auto it = campos_.find(campo);
    if (it != campos_.end()) it->defecto = defecto;
}

void VentanaInforme::FijarSalidaFecha(QLineEdit* campo, SalidaFecha salida) {
    auto it = campos_.find(campo);
    if (it != campos_.end()) it->salida = salida;
}

QString VentanaInforme::DefectoDe(QLineEdit* campo) const {
    const Campo* c = DatosCampo(campo);
    return c ? c->defecto : QString();
}

QLabel* VentanaInforme::EtiquetaDe(QLineEdit* campo) const {
    const Campo* c = DatosCampo(campo);
    return c ? c->nombreCuenta : nullptr;
}

void VentanaInforme::Preparar() {
    AplicarColorFondo(this, gColorFondoFormularios);
    // The form, its frames, option buttons and check boxes.
    for (QWidget* w : findChildren<QWidget*>()) {
        // An exact type test: QLabel derives from QFrame, so a cast would also recolour the name
        // panels and the status line.
        const bool marco = w->metaObject() == &QFrame::staticMetaObject;
        if (marco || qobject_cast<QGroupBox*>(w) || qobject_cast<QRadioButton*>(w) ||
            qobject_cast<QCheckBox*>(w))
            AplicarColorFondo(w, gColorFondoFormularios);
    }
    AplicarFuenteFormulario(this);
    ConfigurarBotones(this);
    // Hints need the status line to show in, and cmdBotones must already exist, so CrearBotones
    // comes before Preparar in such a window.
    if (Estado) {
        FijarPista(cmdBotones[0], kTextoComenzarListadoInforme);
        FijarPista(cmdBotones[1], kTextoVolverMenuInforme);
    }
    setWindowTitle(CaptionVentana(titulo_));
    if (cmdCancelPrn) cmdCancelPrn->hide();
    detencion_.Reiniciar();
    FiltroCampos* filtro = FiltroCampos::Instalar(this);
    for (QLineEdit* e : orden_) filtro->Agregar(e, FiltroCampos::Trato::Mascara);
    // The window's other masked boxes ("med...": a year, a first number) look alike on focus.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->objectName().startsWith(QStringLiteral("med")) && !campos_.contains(e))
            filtro->Agregar(e, FiltroCampos::Trato::Mascara);
    // Installed after the field filter: the window sees keys and focus changes first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Refuses a second run while one is under way, and a window whose button frame is missing or
// disabled. Exceptions from Generar are kept in `falla`, so the idle state is restored on that
// path too.
bool VentanaInforme::Aceptar() {
    if (corriendo_ || !Agrega || !Agrega->isEnabled()) return false;
    // The shared work tables are this run's until it ends.
    const TurnoTablasTrabajo turno(QStringLiteral("informe (%1)").arg(titulo_));
    if (!turno) return false;
    corriendo_ = true;
    detencion_.Reiniciar();
    canceladaVisible_ = false;
    primerSondeo_ = true;
    bool entregado = false;
    std::exception_ptr falla;
    const std::vector<VistaPreviaInforme*> vistasAntes = ControlInforme().VistasAbiertas();
    {
        // Esc from any control stops the run, as CANCELAR does.
        const CorridaLarga corrida(this, [this] { Cancelar(); }, cmdCancelPrn);
        CursorEspera espera;
        // Lent to PunteroNormal, which restores the pointer in the middle of the run. It points at
        // a local object, so `terminar` must set it to null before this block ends.
        espera_ = &espera;
        if (cmdCancelPrn) {
            // The caption and the enabled state may be left from a stopped run, when
            // MostrarCancelada used this button as its message.
            cmdCancelPrn->setText(textoCancelar_);
            cmdCancelPrn->setAccessibleName(textoCancelar_);
            cmdCancelPrn->setEnabled(true);
            cmdCancelPrn->show();
        }
        Agrega->setEnabled(false);
        // The running state is on screen, and CANCELAR answers, before the first step.
        AtenderEventos();
        auto terminar = [&] {
            espera_ = nullptr;
            Agrega->setEnabled(true);
            if (cmdCancelPrn) cmdCancelPrn->hide();
        };
        try {
            // A stop already asked is seen at the procedure's first poll, which records how
            // the run ended.
            // The report's copy of its tables is made on the run's worker too.
            EntregaCorrida entrega(detencion_);
            entregado = Generar();
        } catch (const CorridaDetenida&) {
            // The worker's statement was interrupted by the stop.
            entregado = false;
        } catch (...) {
            // What the run could not do (another workstation held the year past the retry
            // rule's limit, a damaged file ...) is said once the window is idle again; the
            // window stays open and the program goes on.
            entregado = false;
            falla = std::current_exception();
        }
        terminar();
        // Judged before the flag is cleared below. A stop asked after the report was handed over
        // is not announced, since the report did come out.
        if (detencion_.Pedida() && !entregado) MostrarCancelada();
        detencion_.Reiniciar();
    }
    // Until here closeEvent turns a close into a stop, so the window does not close under its own
    // run.
    corriendo_ = false;
    if (falla) MostrarExcepcion(falla);
    // The preview this run opened, if any.
    VistaPreviaInforme* vista = nullptr;
    // With previews A and B before the run and A, B and C now, C is not in the earlier list and is
    // the one to wait for.
    for (VistaPreviaInforme* v : ControlInforme().VistasAbiertas())
        if (std::find(vistasAntes.begin(), vistasAntes.end(), v) == vistasAntes.end()) vista = v;
    DescartarApartadasDespues(db_, vista);
    return entregado;
}

void DescartarApartadasDespues(const std::shared_ptr<BaseDatos>& db, QWidget* vista) {
    // The weak pointer lets the database close while the drop is still pending; the drop then
    // finds nothing to do.
    auto descartar = [debil = std::weak_ptr<BaseDatos>(db)] {
        const std::shared_ptr<BaseDatos> db = debil.lock();
        if (!db || db->EnTransaccion()) return;
        try {
            DescartarTablasApartadas(*db);
        } catch (const ErrorOperacion&) {
        } catch (const SQLite::Exception&) {
        }
    };
    // Not before the preview's first page is on screen: when it closes (nobody waits for a
    // closed window), or, without a preview, when the events run next. A table that cannot go
    // then goes at the next run.
    QObject* app = QCoreApplication::instance();
    // Tied to the application object and not to the report window, which may be closed before its
    // preview. The zero timer lets the preview's destruction finish before the tables are dropped.
    if (vista)
        QObject::connect(vista, &QObject::destroyed, app,
                         [app, descartar] { QTimer::singleShot(0, app, descartar); });
    else
        QTimer::singleShot(0, app, descartar);
}

// The stop flag is read on each call, the events run under the interval. Counting from the end of
// the last round, calls at 15 and 30 ms skip the events and one at 45 ms runs them. The flag is
// read after them, so a CANCELAR click handled in this round is answered by this same call.
bool VentanaInforme::Sondear() {
    if (primerSondeo_ || !sondeo_.isValid() || sondeo_.elapsed() >= kIntervaloSondeoMs) {
        primerSondeo_ = false;
        // On the worker this only runs the tests' hook on the window's thread.
        AtenderEventos();
        sondeo_.restart();
    }
    return !detencion_.Pedida();
}

void VentanaInforme::MostrarCancelada() {
    // In the status line; a window without one shows it where CANCELAR was, until the next run.
    if (Estado) {
        MostrarEstadoTexto(kTextoProcesoCancelado);
        canceladaVisible_ = true;
    } else if (cmdCancelPrn) {
        cmdCancelPrn->setText(kTextoProcesoCancelado);
        cmdCancelPrn->setAccessibleName(kTextoProcesoCancelado);
        cmdCancelPrn->setEnabled(false);
        cmdCancelPrn->show();
    }
}

void VentanaInforme::PunteroNormal() {
    if (!EnHiloVentanas()) {
        // From the worker the call is passed to the window's thread. The QPointer turns null if
        // the window is gone by then, and a call that arrives after the run finds `espera_` null
        // and does nothing.
        AvisarVentana([ventana = QPointer<VentanaInforme>(this)] {
            if (ventana) ventana->PunteroNormal();
        });
        return;
    }
    if (espera_) espera_->Restaurar();
}

void VentanaInforme::MostrarEstadoTexto(const QString& texto) {
    if (!EnHiloVentanas()) {
        AvisarVentana([ventana = QPointer<VentanaInforme>(this), texto] {
            if (ventana) ventana->MostrarEstadoTexto(texto);
        });
        return;
    }
    if (Estado) MostrarEstado(Estado, texto);
}

std::optional<QDate> VentanaInforme::FechaDe(const QLineEdit* campo) {
    const QString texto = campo->displayText();
    if (EsFechaVacia(texto)) return std::nullopt;
    return LeerFecha(texto);
}

bool VentanaInforme::LeerRangoFechas(QLineEdit* desde, QLineEdit* hasta, QDate& d, QDate& h) {
    // The from field is checked first, and the first bad one ends the reading; `d` may already be
    // set by then, so use the dates only after a true answer. The two are not compared with each
    // other.
    for (QLineEdit* campo : {desde, hasta}) {
        const std::optional<QDate> f = FechaDe(campo);
        if (f && !f->isValid()) {
            PunteroNormal();
            MsgExclamacion(kTextoFechaIncorrectaInforme);
            campo->setFocus(Qt::OtherFocusReason);
            return false;
        }
        (campo == desde ? d : h) = f ? *f : QDate();
    }
    return true;
}

QLineEdit* VentanaInforme::PrimerCampo() const {
    return orden_.isEmpty() ? nullptr : orden_.first();
}

const VentanaInforme::Campo* VentanaInforme::DatosCampo(const QObject* o) const {
    auto it = campos_.constFind(o);
    return it == campos_.constEnd() ? nullptr : &*it;
}

void VentanaInforme::Avanzar(QLineEdit* campo) {
    if (QWidget* siguiente = SiguienteDe(campo))
        siguiente->setFocus(Qt::TabFocusReason);
    else
        MoverFoco(campo, true);
}

QWidget* VentanaInforme::SiguienteDe(QLineEdit*) {
    return nullptr;
}

bool VentanaInforme::Tecla(QWidget*, QKeyEvent*) {
    return false;
}

void VentanaInforme::FocoEntra(QWidget*) {}

// Enter works in two steps. Under the rule Defecto, a wrong date is reported and emptied by
// AceptarEnter but still counts as accepted; Avanzar then makes the field lose the focus, and
// SalirCampo finds it blank and puts the default in.
void VentanaInforme::EnterEnCampo(QLineEdit* campo) {
    const Campo* c = DatosCampo(campo);
    if (!c) return;
    // A message box takes the focus away: the leaving check waits for the move below.
    enCheck_ = true;
    const bool avanzar = AceptarEnter(campo, *c);
    enCheck_ = false;
    if (avanzar) Avanzar(campo);
}

bool VentanaInforme::AceptarEnter(QLineEdit* campo, const Campo& c) {
    switch (c.tipo) {
        case TipoCampo::Fecha: {
            const QString texto = campo->displayText();
            if (!EsFechaVacia(texto)) {
                const QDate d = LeerFecha(texto);
                if (d.isValid()) {
                    campo->setText(FormatoFecha(d));
                } else {
                    MsgExclamacion(kTextoFechaIncorrectaInforme);
                    campo->setText(QString());
                }
            }
            return true;
        }
        case TipoCampo::Cuenta:
            return AceptarCuenta(campo, c);
        case TipoCampo::Asiento: {
            const QString texto = campo->text().trimmed();
            // "123" becomes "0000123"; a blank stays blank.
            if (!texto.isEmpty()) campo->setText(Formato(Val(texto), QStringLiteral("0000000")));
            return true;
        }
    }
    return true;
}

bool VentanaInforme::AceptarCuenta(QLineEdit* campo, const Campo& c) {
    const QString numero = campo->text().trimmed();
    if (numero.isEmpty()) {
        if (c.nombreCuenta) c.nombreCuenta->clear();
        return true;
    }
    if (!db_) return true;
    // Set anew on each attempt, as the lambda may run more than once. The inner block ends the
    // hourglass before the message for an unknown account.
    QVariant nombre;
    bool existe = false;
    {
        CursorEspera espera;
        // Giving up the retry keeps the text and the focus where they are, without calling the
        // account unknown.
        if (!ConReintento([&] {
                Consulta q = db_->Preparar(
                    QStringLiteral("SELECT Nombre FROM PlanCuentas WHERE Numero = ?"), {numero});
                existe = q.Siguiente();
                nombre = existe ? q.Valor(0) : QVariant();
            }))
            return false;
    }
    if (!existe) {
        MsgExclamacion(kTextoCuentaInexistenteInforme);
        campo->clear();
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (c.nombreCuenta) c.nombreCuenta->setText(nombre.isNull() ? QString() : nombre.toString());
    return true;
}

// The lookup takes the focus from the field, so `enCheck_` holds back SalirCampo until it closes.
// An empty answer leaves the text alone. A chosen account does not refresh the name beside it
// here; AceptarCuenta does that on Enter.
void VentanaInforme::Buscar(QLineEdit* campo, const Campo& c) {
    controlSolo_ = false;
    enCheck_ = true;
    QString elegido;
    gParamIntercambio.clear();
    if (c.tipo == TipoCampo::Cuenta)
        elegido =
            AbrirBusqueda(CrearBusquedaCuentas(FormularioCuentas(), CuentasDeBusqueda(), this));
    else if (c.tipo == TipoCampo::Asiento)
        elegido = AbrirBusqueda(CrearVentana(QStringLiteral("frmBuscarAsientos"), this));
    enCheck_ = false;
    if (isVisible()) activateWindow();
    campo->setFocus(Qt::OtherFocusReason);
    if (elegido.isEmpty()) return;
    if (c.tipo == TipoCampo::Asiento)
        campo->setText(Formato(Val(elegido), QStringLiteral("0000000")));
    else
        campo->setText(elegido);
}

void VentanaInforme::SalirCampo(QLineEdit* campo, const Campo& c) {
    switch (c.tipo) {
        case TipoCampo::Fecha: {
            QString texto = campo->displayText();
            const QDate d = LeerFecha(texto);
            // The field's own rule wins over the window's. Under Defecto a blank or wrong date
            // becomes the default; under Ejercicio the same text stays, a blank being accepted
            // without the year check.
            const SalidaFecha s = c.salida.value_or(variante_.fechas);
            if (s == SalidaFecha::Formato) {
                if (d.isValid()) campo->setText(FormatoFecha(d));
                return;
            }
            if ((s == SalidaFecha::Defecto || s == SalidaFecha::DefectoYEjercicio) && !d.isValid())
                texto = c.defecto;
            else if (d.isValid())
                texto = FormatoFecha(d);
            if (s == SalidaFecha::Defecto) {
                campo->setText(texto);
                return;
            }
            if (EsFechaVacia(texto)) {
                campo->setText(QString());
                return;
            }
            if (!LeerFecha(texto).isValid()) return;  // left for the run to refuse
            const bool dentro = ValidarFechaEjercicio(texto);
            campo->setText(texto);
            // The field is losing the focus at this moment; `enCheck_`, set by eventFilter, keeps
            // this step from starting another check.
            if (!dentro) campo->setFocus(Qt::OtherFocusReason);
            return;
        }
        case TipoCampo::Cuenta:
            if (variante_.cuentaVaciaADefecto && campo->text().trimmed().isEmpty())
                campo->setText(c.defecto);
            return;
        case TipoCampo::Asiento:
            // No padding here: "123" left with Tab stays as typed, while Enter would make it
            // "0000123".
            if (!EsNumerico(campo->text().trimmed())) campo->setText(c.defecto);
            return;
    }
}

// False lets the key go on to the field, so typing and arrows work as in any line edit. The keypad
// flag is masked out because Enter on the numeric pad carries it; Shift+F1 and Ctrl+Enter are left
// alone.
bool VentanaInforme::TeclaCampo(QLineEdit* campo, const Campo& c, QKeyEvent* k) {
    if (c.tipo != TipoCampo::Fecha && k->key() == Qt::Key_F1 &&
        (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Buscar(campo, c);
        return true;
    }
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (EsEnter(k->key())) {
        EnterEnCampo(campo);
        return true;
    }
    return false;
}

bool VentanaInforme::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // A child that lies in another window, such as the drop-down list of a combo box, keeps its
    // normal keys and focus.
    if (!w || w->window() != this) return QWidget::eventFilter(objeto, evento);
    auto* campo = qobject_cast<QLineEdit*>(w);
    const Campo* c = DatosCampo(w);
    switch (evento->type()) {
        case QEvent::FocusIn: {
            // A stopped run's "Proceso cancelado" stays until the next run.
            auto it = pistas_.constFind(w);
            if (it != pistas_.constEnd() && !canceladaVisible_) MostrarEstadoTexto(*it);
            FocoEntra(w);
            break;
        }
        case QEvent::FocusOut:
            controlSolo_ = false;
            // SalirCampo may show a message or take the focus back, and both can bring further
            // focus events; the flag lets one check run at a time.
            if (c && campo && !enCheck_) {
                enCheck_ = true;
                SalirCampo(campo, *c);
                enCheck_ = false;
            }
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (k->key() == Qt::Key_Control) {
                // Arms the lookup for the release. Another key disarms it below, so Ctrl+C copies
                // and opens nothing; losing the focus or holding Ctrl until it repeats disarms it
                // too.
                controlSolo_ = c && c->tipo != TipoCampo::Fecha && !k->isAutoRepeat();
                break;
            }
            controlSolo_ = false;
            if (k->key() == Qt::Key_Escape &&
                (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (variante_.escapeCierra || (c && c->escCierra)) {
                    close();
                } else if (QLineEdit* destino = CampoDeEscape()) {
                    destino->setFocus(Qt::OtherFocusReason);
                }
                return true;
            }
            // The hook comes after plain Esc and Ctrl, which it does not see, and before the field
            // keys, which it can override.
            if (Tecla(w, k)) return true;
            if (c && campo) return TeclaCampo(campo, *c, k);
            if (qobject_cast<QComboBox*>(w) && EsEnter(k->key()) &&
                (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                MoverFoco(w, true);
                return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (k->key() == Qt::Key_Control && !k->isAutoRepeat() && controlSolo_ && c && campo) {
                controlSolo_ = false;
                Buscar(campo, *c);
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(objeto, evento);
}

// Serves Esc when the window itself has the focus, as Preparar puts the filter on the children and
// not on the window. `escCierra` plays no part here, and modifiers are not looked at.
void VentanaInforme::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        if (variante_.escapeCierra)
            close();
        else if (QLineEdit* destino = CampoDeEscape())
            destino->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget::keyPressEvent(evento);
}

void VentanaInforme::closeEvent(QCloseEvent* evento) {
    // Generar is still on the stack and uses this object, so the close is refused and turned into
    // a stop. The window stays open once the run has ended; closing it takes a second request.
    if (corriendo_) {
        Cancelar();
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}
