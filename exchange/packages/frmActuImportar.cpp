/*
 * Reads a package made by the export and brings its entries into the year's database, or shows
 * them in a preview. Import and preview both go through Correr, which reserves the work tables,
 * turns the exit button into a cancel button and catches errors. Inside it the steps follow in
 * order: unpack and verify the archive, check the dates against the fiscal year, then write; the
 * preview needs just the first. Heavy work runs on a worker thread, while messages and reports
 * stay on the window thread. A stop is a shared request that the worker polls, and detenido_
 * carries it back to the label.
 */
#include "frmActuImportar.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <chrono>

#include "accesibilidad.h"
#include "archivos.h"
#include "basedatos.h"
#include "campos_proceso.h"
#include "carpetas_intercambio.h"
#include "constantes.h"
#include "corrida_larga.h"
#include "cursorespera.h"
#include "estado.h"
#include "globales.h"
#include "importacion_paquete.h"
#include "inicio_escritura.h"
#include "mensajes.h"
#include "numeracion.h"
#include "reintento.h"
#include "reporte_informe.h"
#include "rutinas.h"
#include "selector_carpeta.h"
#include "turno_trabajo.h"
#include "ventana_informe.h"
#include "ventana_respaldo.h"
#include "zip_intercambio.h"

namespace {
const QString kMiembroPaquete = kNombreBasePaquete + kExtensionBase;
}  // namespace

frmActuImportar::frmActuImportar(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QWidget(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmActuImportar"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(kTituloImportacion);

    Label1_2 = new QLabel(this);
    Label1_2->setObjectName(QStringLiteral("Label1_2"));
    Label1_2->setAccessibleName(QStringLiteral("Estado"));
    Label1_2->setAlignment(Qt::AlignCenter);
    Label1_2->setMinimumHeight(Label1_2->fontMetrics().height() + 6);
    QFont negrita = Label1_2->font();
    negrita.setBold(true);
    Label1_2->setFont(negrita);
    QPalette azul = Label1_2->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    Label1_2->setPalette(azul);

    // This is the same setting key that the export window uses, so the two windows share one
    // remembered folder.
    Origen = new SelectorCarpeta(kAjusteCarpetaExportacion, QDir::homePath(), this);
    txtClave1 = new QLineEdit(this);
    txtClave1->setObjectName(QStringLiteral("txtClave1"));
    txtClave1->setMaxLength(50);
    txtClave1->setEchoMode(QLineEdit::Password);

    cmdVer = new QPushButton(this);
    cmdVer->setObjectName(QStringLiteral("cmdVer"));
    cmdVer->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdVer->setAutoDefault(false);
    NombrarBotonIcono(cmdVer, QStringLiteral("Vista previa de los asientos a importar"));

    BotonesProceso botones = CrearBotonesProceso(this);
    cmdBotones = botones.cmdBotones;
    QPalette verde = cmdBotones[0]->palette();
    verde.setColor(QPalette::Button, QColor(0xC0, 0xFF, 0xC0));
    cmdBotones[0]->setPalette(verde);
    cmdBotones[0]->setAutoFillBackground(true);

    pb = CrearBarraProgreso(this);

    auto* campos = new QGridLayout;
    campos->addWidget(
        EtiquetaCampo(QStringLiteral("&Origen de la Exportación:"), this, Origen->Drive1), 0, 0);
    campos->addWidget(Origen, 0, 1);
    campos->addWidget(EtiquetaCampo(QStringLiteral("&Contraseña:"), this, txtClave1), 1, 0);
    campos->addWidget(txtClave1, 1, 1);
    auto* fila = new QHBoxLayout;
    fila->addWidget(cmdVer);
    fila->addStretch();
    fila->addWidget(botones.Agrega);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Label1_2);
    raiz->addLayout(campos);
    raiz->addLayout(fila);
    raiz->addWidget(pb);

    connect(cmdVer, &QPushButton::clicked, this, &frmActuImportar::Ver);
    connect(cmdBotones[0], &QPushButton::clicked, this, &frmActuImportar::Aceptar);
    // During a run this button asks for a stop and leaves the window open; otherwise it closes it.
    connect(cmdBotones[1], &QPushButton::clicked, this, [this] {
        if (corriendo_) {
            PedirDetencion();
            return;
        }
        gParamIntercambio.clear();
        close();
    });
    QWidget* orden[] = {Origen->Drive1, Origen->cmdExaminar, txtClave1,
                        cmdVer,         cmdBotones[0],       cmdBotones[1]};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    ConfigurarBotones(this);
    // This has to follow the creation of the widgets: one added later would miss the Enter and Esc
    // handling of eventFilter.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // The fiscal year's bounds, against which the package's dates are checked.
    if (db_)
        ConReintento([&] {
            Consulta q = db_->Preparar(
                QStringLiteral("SELECT EjerFecha1, EjerFecha2 FROM Parametros LIMIT 1"));
            if (q.Siguiente()) {
                inicioEjercicio_ = q.Fecha(0);
                finEjercicio_ = q.Fecha(1);
            }
        });
    adjustSize();
    setFixedSize(size().expandedTo(sizeHint()));
    Centrar(this);
    Origen->Drive1->setFocus(Qt::OtherFocusReason);
}

frmActuImportar::~frmActuImportar() = default;

// Can be called from the worker too: off the window thread it posts a call to itself, and the
// guarded pointer drops the text if the window has gone by then.
void frmActuImportar::MostrarTexto(const QString& texto) {
    if (!EnHiloVentanas()) {
        AvisarVentana([ventana = QPointer<frmActuImportar>(this), texto] {
            if (ventana) ventana->MostrarTexto(texto);
        });
        return;
    }
    MostrarEstado(Label1_2, texto);
}

void frmActuImportar::AvisarProgreso(int valor) {
    AvisarVentana([barra = QPointer<QProgressBar>(pb), valor] {
        if (barra) barra->setValue(valor);
    });
}

bool frmActuImportar::Sondear() {
    // On the worker this only runs the tests' hook on the window's thread.
    AtenderEventos();
    return !DetencionPedida();
}

void frmActuImportar::Habilitar(bool si) {
    for (QPushButton* b : cmdBotones) b->setEnabled(si);
    cmdVer->setEnabled(si);
}

void frmActuImportar::PedirDetencion() {
    // The write of the year, once begun, is not stopped: the stop waits for it.
    if (corriendo_) detencion_.Pedir();
}

// Runs one of the two operations with the window in its busy state, and undoes that state
// afterwards. A call made while a run is on, or one that does not get the work tables, returns
// before anything changes. An exception from the run is kept in falla, so the restoring code below
// is reached either way.
void frmActuImportar::Correr(void (frmActuImportar::*corrida)()) {
    if (corriendo_) return;
    // The work table Informe is this run's until it ends.
    const TurnoTablasTrabajo turno(QStringLiteral("informe (%1)").arg(kTituloImportacion));
    if (!turno) return;
    corriendo_ = true;
    detenido_ = false;
    // Clears a stop left from an earlier run, which would otherwise cancel this one at its first
    // poll.
    detencion_.Reiniciar();
    Habilitar(false);
    // "Salir" is the run's cancel meanwhile.
    QPushButton* salir = cmdBotones[1];
    const QString texto = salir->text();
    const QString nombre = salir->accessibleName();
    const QString pista = salir->toolTip();
    const QString cancelar = QStringLiteral("Cancelar");
    salir->setText(cancelar);
    salir->setAccessibleName(cancelar);
    salir->setToolTip(cancelar);
    salir->setEnabled(true);
    std::optional<ErrorOperacion> falla;
    {
        const CorridaLarga esc(this, [this] { PedirDetencion(); }, salir);
        try {
            (this->*corrida)();
        } catch (...) {
            // Shown once the window is idle again.
            falla = ErrorActual();
        }
    }
    detencion_.Reiniciar();
    salir->setText(texto);
    salir->setAccessibleName(nombre);
    salir->setToolTip(pista);
    Habilitar(true);
    corriendo_ = false;
    if (falla) {
        // A run that throws skips its own tidying up, so the notice of the uninterruptible step,
        // the bar and the label are reset here before the message.
        paso_.reset();
        pb->setValue(0);
        MostrarTexto(QString());
        MostrarError(*falla);
    }
}

// Runs the work on the worker and gives no value when the run was stopped. A stop asked for while
// the work was finishing counts too: the result is dropped even though it is complete. Other
// exceptions pass through to Correr.
template <class T>
std::optional<T> frmActuImportar::EnHilo(const std::function<T()>& trabajo) {
    try {
        std::optional<T> r = CorrerEnHilo<T>(detencion_, trabajo, db_);
        if (detencion_.Pedida()) detenido_ = true;
        return detenido_ ? std::nullopt : r;
    } catch (const CorridaDetenida&) {
        detenido_ = true;
        return std::nullopt;
    }
}

// The label is written after Correr has restored the window: the cancelled text if the run was
// stopped, otherwise blank, which removes the waiting text.
void frmActuImportar::Aceptar() {
    Correr(&frmActuImportar::ImportarInformacion);
    MostrarTexto(detenido_ ? kTextoProcesoCancelado : QString());
}

void frmActuImportar::Ver() {
    Correr(&frmActuImportar::VistaPreviaImportacion);
    if (detenido_) MostrarTexto(kTextoProcesoCancelado);
}

// Leaves a verified package database in the work folder, which the preview, the date check and the
// write then read; true is returned in that case alone. The folder and the archive are checked
// before the question is asked. Declining the question returns false without marking the run as
// stopped.
bool frmActuImportar::DescomprimirExportacion() {
    const QString carpeta = Origen->Carpeta();
    if (const QString problema = ProblemaCarpeta(carpeta); !problema.isEmpty()) {
        MostrarProblemaCarpeta(problema, kOperacionImportacion);
        return false;
    }
    const QString rutaZip = RutaPaquete(carpeta);
    if (!QFileInfo(rutaZip).isFile()) {
        MsgExclamacion(kTextoNoExisteExportacion + u'\n' + QDir::toNativeSeparators(rutaZip) +
                       u'\n');
        return false;
    }
    if (!CrearCarpetaIntercambio(CarpetaTrabajoPaquete(), kOperacionCarpetaImportacion))
        return false;
    // The database of an earlier import goes before the new archive is opened, so that a declined
    // or failed run does not leave old entries to be taken for new ones.
    BorrarArchivoBase(RutaBasePaquete());
    if (MsgBox(kTextoPulsarAceptar, Icono::Exclamacion, Botones::AceptarCancelar) !=
        Respuesta::Aceptar)
        return false;
    Origen->Recordar();

    // The unzip and the package's verification on the run's worker.
    std::optional<PaqueteDescomprimido> paquete;
    {
        CursorEspera espera;
        // The passwords and the paths are captured by value on the window thread. The worker uses
        // these copies and reaches the label and the bar through the posting methods.
        paquete = EnHilo<PaqueteDescomprimido>(
            [this, rutaZip, clave = txtClave1->text(), claveBase = gClaveBase,
             temporal = QDir(gCarpetaPrograma).filePath(kCarpetaTemporal),
             destino = QDir(CarpetaTrabajoPaquete()).filePath(kMiembroPaquete)] {
                return DescomprimirPaquete(
                    rutaZip, clave, claveBase, temporal, destino,
                    [this](int p) {
                        AvisarProgreso(p);
                        MostrarTexto(QStringLiteral("Leyendo Exportación %1%").arg(p));
                    },
                    [this] { return !Sondear(); });
            });
    }
    // A stop can show up in two ways: as no result from EnHilo or as a cancelled zip. Both set
    // detenido_, so the callers see one outcome.
    if (!paquete || paquete->zip.resultado == ResultadoZip::Cancelado) {
        detenido_ = true;
        pb->setValue(0);
        MostrarTexto(QString());
        return false;
    }
    const EstadoZip& zip = paquete->zip;
    if (!zip.Correcto()) {
        if (zip.resultado != ResultadoZip::SinLibreria) pb->setValue(0);
        MostrarTexto(QString());
        MostrarErrorZip(zip);
        return false;
    }
    pb->setValue(0);
    // The archive opened correctly, but the check of the database in it found a problem, whose
    // text is shown to the user.
    if (!paquete->problema.isEmpty()) {
        MostrarTexto(QString());
        MsgExclamacion(paquete->problema);
        return false;
    }
    return true;
}

// Fills the preview on the worker and prints the report on the window thread. The count decides
// what follows: no value is a stop, -1 a cancelled retry, 0 shows a message, and 12, say, opens
// the report.
void frmActuImportar::VistaPreviaImportacion() {
    if (!db_ || !DescomprimirExportacion()) return;
    // -1: the user cancelled the retry prompt.
    std::optional<long long> asientos;
    {
        CursorEspera espera;
        asientos = EnHilo<long long>([] {
            long long n = -1;
            ReglaReintento regla(std::chrono::seconds(1));
            regla.Ejecutar([&] {
                n = LlenarVistaPreviaImportacion(*ConexionEjercicioCorrida(), RutaBasePaquete());
            });
            return n;
        });
    }
    pb->setValue(0);
    MostrarTexto(QString());
    if (!asientos || *asientos < 0) return;
    if (*asientos == 0) {
        MsgInformacion(kTextoPaqueteSinAsientos);
        return;
    }
    ImprimirInforme(kTituloImportacion, kPlantillaVistaImportacion);
}

void frmActuImportar::ImprimirRechazados(const QString& desc1, const QString& desc2) {
    ImprimirInforme(kTituloAsientosRechazados, kPlantillaAsientosRechazados,
                    {FormulaTexto(QStringLiteral("Desc1"), desc1),
                     FormulaTexto(QStringLiteral("Desc2"), desc2)});
}

// Unpacks the package and lets the import go on only when it has entries and none is rejected for
// its date. One is enough to refuse: with 40 entries and 1 rejected, the report of rejected
// entries is printed and nothing is imported.
bool frmActuImportar::ControlarFechasImportacion() {
    if (!db_ || !DescomprimirExportacion()) return false;
    // Entries -1: the user cancelled the retry prompt.
    const std::optional<ControlFechasPaquete> control =
        EnHilo<ControlFechasPaquete>([inicio = inicioEjercicio_, fin = finEjercicio_] {
            ControlFechasPaquete c;
            c.asientos = -1;
            ConReintento([&] {
                c = ControlarFechasPaquete(*ConexionEjercicioCorrida(), RutaBasePaquete(), inicio,
                                           fin);
            });
            return c;
        });
    MostrarTexto(QString());
    if (!control || control->asientos < 0) return false;
    if (control->asientos == 0) {
        MsgInformacion(kTextoPaqueteSinAsientos);
        return false;
    }
    if (control->rechazados > 0) {
        ImprimirRechazados(QStringLiteral("La fecha no corresponde al ejercicio"), QString());
        return false;
    }
    return true;
}

// The writing half, run on the worker. It reports through the returned value: empezada says
// whether the write was entered, error what went wrong after that, and r how the import ended. The
// caller needs them apart, because a stop before the start and a failure after it are shown
// differently.
frmActuImportar::Escritura frmActuImportar::Escribir() {
    Escritura e;
    // A stop the user asked for until now is honoured; from here on the write is one
    // transaction that a stop waits for, and the window says so while it lasts.
    e.empezada = Sondear() && EmpezarEscritura([this] {
                     // Made when the write begins and released by ImportarInformacion or, after an
                     // exception, by Correr. An empty notice brings back the waiting text.
                     paso_ = std::make_unique<PasoIninterrumpible>(
                         cmdBotones[1], [this](const QString& aviso) {
                             MostrarTexto(aviso.isEmpty() ? kTextoEspereImportacion : aviso);
                         });
                 });
    if (!e.empezada) return e;
    try {
        BaseDatos& db = *ConexionEjercicioCorrida();
        e.r = ImportarPaquete(db, RutaBasePaquete());
        using Estado = ResultadoImportacion::Estado;
        if (e.r.estado == Estado::AsientosEnUso)
            // Nothing was written: the counters stay as they were.
            ConReintento([&] { EscribirAsientosEnUso(db, e.r.enUso); });
        if (e.r.estado == Estado::Importado) {
            // The entry counter by the "Próximo Asiento" rule, the cash and the current-account
            // counters to the highest numbers now in use.
            RecalcularNumeros(db, kRecalculoContado, 0);
            RecalcularNumeros(db, kRecalculoCtaCte, 0);
        }
    } catch (...) {
        // Kept here so that empezada still reaches the caller together with the error; an
        // exception leaving the worker would carry the error alone.
        e.error = ErrorActual();
    }
    return e;
}

// Chains the date check, the write and the message for its outcome. The date check unpacks the
// archive, so it must come before Escribir, which reads the work database.
void frmActuImportar::ImportarInformacion() {
    if (!ControlarFechasImportacion()) return;
    MostrarTexto(kTextoEspereImportacion);
    // EnHilo would drop the result if a stop was asked for during the write, and a finished import
    // would then be announced as cancelled. Calling CorrerEnHilo directly keeps the result.
    std::optional<Escritura> escrita;
    {
        CursorEspera espera;
        // What the run says it did: a stop that came once the write began waited for it.
        try {
            escrita = CorrerEnHilo<Escritura>(
                detencion_, [this] { return Escribir(); }, db_);
        } catch (const CorridaDetenida&) {
        }
    }
    // The write is over: the window stops saying it cannot be interrupted.
    paso_.reset();
    pb->setValue(0);
    if (!escrita || !escrita->empezada) {
        detenido_ = true;
        return;
    }
    if (escrita->error) {
        MostrarTexto(QString());
        // Nothing more after Cancel at the retry prompt of the year's own connection.
        if (!escrita->error->cancelado) MsgExclamacion(escrita->error->descripcion);
        return;
    }
    const ResultadoImportacion& r = escrita->r;
    using Estado = ResultadoImportacion::Estado;
    // Each outcome has its own message except Cancelado, which ends silently. The waiting text
    // still on the label is cleared by Aceptar.
    switch (r.estado) {
        case Estado::CuentaInexistente:
            MsgExclamacion(QStringLiteral("La Cuenta ") + r.cuenta +
                           QStringLiteral(" no existe en el plan de cuentas"));
            return;
        case Estado::DefinicionDistinta:
            MsgExclamacion(kTextoDefinicionDistinta);
            return;
        case Estado::Cancelado:
            return;
        case Estado::AsientosEnUso:
            ImprimirRechazados(QStringLiteral("Ultima modificación del original"),
                               QStringLiteral("Ultima modificación del importado"));
            MsgInformacion(kTextoImportacionFinalizada + QStringLiteral("\n\n") +
                           kTextoNadaImportado);
            return;
        case Estado::Importado:
            MsgInformacion(MensajeImportacionFinalizada(r));
            return;
    }
}

// Handles key presses of the child widgets. Esc goes through close, so during a run closeEvent
// turns it into a stop request. Plain Enter walks from the folder to the password and then to the
// accept button. The window() test leaves out children that are windows of their own.
bool frmActuImportar::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (w && w->window() == this && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
        if (EsEnter(k->key()) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (w == Origen->Drive1) {
                txtClave1->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (w == txtClave1) {
                cmdBotones[0]->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void frmActuImportar::closeEvent(QCloseEvent* evento) {
    // Closing the window during a run stops the run instead.
    if (corriendo_) {
        PedirDetencion();
        // Ignoring the event keeps the window open while the worker, whose callbacks refer to it,
        // is still running.
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}
