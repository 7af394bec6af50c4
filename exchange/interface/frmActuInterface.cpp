/*
 * Runs the window in which the user picks an import line, chooses its file and starts the reader,
 * and from which the OPA write is started too. Both runs get their file through ElegirArchivo,
 * which keeps the folder for the next dialog, and both live inside a CorridaEnCurso. That object
 * sets importando_, which bars a second run and turns Escape and closing into a request to stop.
 * Title and progress may be reported from another thread and are handed over to the window's own;
 * Etapa decides which controls are usable at each stage.
 */
#include "frmActuInterface.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "actualizar_numeradores.h"
#include "archivos.h"
#include "basedatos.h"
#include "campos_proceso.h"
#include "claveinstalacion.h"
#include "cursorespera.h"
#include "frmInputBox.h"
#include "globales.h"
#include "grabar_opa.h"
#include "hilo_corrida.h"
#include "lectores_importacion.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kTituloInterface = QStringLiteral("Interface");

// The proposed file name of a line: its last 12 characters without surrounding blanks.
QString ArchivoDeLinea(const QString& linea) {
    // Twelve characters hold a name of eight, a dot and an extension of three. For a line ending
    // in "AFLOW.DBF", which has nine, the three blanks taken along are trimmed off.
    return linea.right(12).trimmed();
}

QString TextoLinea(int posicion) {
    // The position is not checked here: a negative one would turn into a huge index, so callers
    // must rule it out first.
    return QString::fromUtf8(LineasImportacion()[static_cast<size_t>(posicion)].texto);
}

// A file (not a folder) at the path, its name matched without regard to case.
bool ExisteArchivoElegido(const QString& ruta) {
    const QFileInfo fi(ruta);
    return QFileInfo(BuscarArchivo(fi.path(), fi.fileName())).isFile();
}

}  // namespace

const QString kFiltroArchivosAccess =
    QStringLiteral("Archivos Access (*.Mdb *.db);;Todos los archivos (*)");

QString TextoRutaIncorrecta(const QString& ruta) {
    return ruta + QStringLiteral(" no es una ruta correcta");
}

frmActuInterface::frmActuInterface(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QWidget(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmActuInterface"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Called at each import and not once here, so a window left open past midnight hands the
    // reader the new day.
    hoy = [] { return QDate::currentDate(); };
    elegirArchivo = [this](const PedidoArchivo& p) {
        QFileDialog d(this, p.titulo, p.carpeta);
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(p.guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // An existing file is refused by the export itself, with its own message.
        if (p.guardar) d.setOption(QFileDialog::DontConfirmOverwrite);
        // A typed name that does not exist comes back, and is refused with its message.
        d.setFileMode(QFileDialog::AnyFile);
        d.setNameFilters(p.filtro.split(QStringLiteral(";;")));
        if (!p.propuesto.isEmpty()) d.selectFile(p.propuesto);
        // An empty path stands for a cancelled dialog, and ElegirArchivo passes it on as such.
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
        return d.selectedFiles().first();
    };
    CursorEspera espera;
    ConstruirControles();
    ConstruirExportacion();
    setWindowTitle(kTituloInterface);
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    for (int i = 0; i < kLineasImportacion; ++i) cboArchivo->addItem(TextoLinea(i));
    // Connected after the entries are in, so that filling the list does not call SeleccionarLinea.
    connect(cboArchivo, &QComboBox::currentIndexChanged, this, &frmActuInterface::SeleccionarLinea);
    cboArchivo->setCurrentIndex(0);
    // Adding the first entry already made 0 the current index, so setting it again emits no
    // signal; without this call the file label would start empty.
    SeleccionarLinea(0);
    resize(Pixeles(9015), Pixeles(3315));
    // Takes the larger of the two sizes in each direction, after fonts and entries are set: a wide
    // font or a long line enlarges the window instead of being cut off.
    setFixedSize(size().expandedTo(sizeHint()));
    Centrar(this);
    cboArchivo->setFocus();
}

frmActuInterface::~frmActuInterface() = default;

void frmActuInterface::ConstruirControles() {
    lblLabel_0 = new QLabel(QStringLiteral("Importacion"), this);
    lblLabel_0->setObjectName(QStringLiteral("lblLabel_0"));
    QFont negrita = lblLabel_0->font();
    negrita.setBold(true);
    lblLabel_0->setFont(negrita);

    cboArchivo = new QComboBox(this);
    cboArchivo->setObjectName(QStringLiteral("cboArchivo"));
    cboArchivo->setAccessibleName(QStringLiteral("Importacion"));
    // The lines are laid out in columns with blanks, so the file names line up only in a
    // fixed-pitch font. The style hint asks for a similar one where Courier New is not installed.
    QFont fija(QStringLiteral("Courier New"));
    fija.setStyleHint(QFont::Monospace);
    fija.setFixedPitch(true);
    fija.setPointSizeF(14.25);
    fija.setBold(true);
    cboArchivo->setFont(fija);
    cboArchivo->setEditable(false);
    cboArchivo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboArchivo->setMaxVisibleItems(kLineasImportacion);
    cboArchivo->view()->setAccessibleName(QStringLiteral("Importacion"));
    QPalette p = cboArchivo->palette();
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    cboArchivo->setPalette(p);
    // Enter is caught in eventFilter before the list handles the key itself.
    cboArchivo->installEventFilter(this);
    lblLabel_0->setBuddy(cboArchivo);

    cmdImportar = new QPushButton(QStringLiteral("..."), this);
    cmdImportar->setObjectName(QStringLiteral("cmdImportar"));
    cmdImportar->setAccessibleName(QStringLiteral("Importar"));
    cmdImportar->setToolTip(QStringLiteral("Importar el archivo de la línea elegida"));
    cmdImportar->setAutoDefault(true);
    cmdImportar->setMinimumSize(Pixeles(1770), Pixeles(450));
    connect(cmdImportar, &QPushButton::clicked, this, &frmActuInterface::Importar);

    lblLabel_1 = new QLabel(this);
    lblLabel_1->setObjectName(QStringLiteral("lblLabel_1"));

    lblAviso = new QLabel(this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setAlignment(Qt::AlignCenter);
    lblAviso->setWordWrap(true);
    lblAviso->setMinimumHeight(Pixeles(855));
    QPalette rojo = lblAviso->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    lblAviso->setPalette(rojo);

    cmdGrabarEnOPA = new QPushButton(QStringLiteral("Grabar en OPA NO USAR"), this);
    cmdGrabarEnOPA->setObjectName(QStringLiteral("cmdGrabarEnOPA"));
    cmdGrabarEnOPA->setAutoDefault(true);
    cmdGrabarEnOPA->setMinimumSize(Pixeles(1770), Pixeles(450));
    connect(cmdGrabarEnOPA, &QPushButton::clicked, this, &frmActuInterface::GrabarEnOpa);

    cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(true);
    // Etapa shows it while a run lasts and hides it again at the end.
    cmdCancelar->hide();
    connect(cmdCancelar, &QPushButton::clicked, this, &frmActuInterface::CancelarImportacion);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("Progreso de la importación"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(Pixeles(510) / 2);

    grilla = new QGridLayout;
    grilla->setContentsMargins(Pixeles(285), Pixeles(225), Pixeles(165), Pixeles(120));
    grilla->setHorizontalSpacing(Pixeles(180));
    grilla->addWidget(lblLabel_0, 0, 0);
    grilla->addWidget(cboArchivo, 0, 1);
    grilla->addWidget(cmdImportar, 0, 2);
    grilla->addWidget(lblLabel_1, 1, 1);
    // Row 2 is the export's.
    grilla->setRowMinimumHeight(2, Pixeles(450));
    grilla->addWidget(lblAviso, 3, 0, 1, 3);
    // Under the labels and the start of the lists, without widening the labels' column.
    grilla->addWidget(cmdGrabarEnOPA, 4, 0, 1, 2, Qt::AlignLeft);
    grilla->addWidget(cmdCancelar, 4, 2);
    grilla->setColumnStretch(1, 1);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    principal->addLayout(grilla);
    principal->addStretch(1);
    principal->addWidget(ProgressBar1);

    setTabOrder(cboArchivo, cmdImportar);
    setTabOrder(cmdImportar, cmdGrabarEnOPA);
}

// Besides following the list, this is called just before a run to wipe the notice that the former
// run left.
void frmActuInterface::SeleccionarLinea(int posicion) {
    if (posicion < 0 || posicion >= kLineasImportacion) return;
    const QString linea = TextoLinea(posicion);
    // Later lines do not end in a file name, so their last twelve characters would show as a
    // meaningless piece of text.
    if (posicion <= kUltimaLineaConArchivo)
        lblLabel_1->setText(QStringLiteral("Archivo DBF: ") + ArchivoDeLinea(linea));
    else
        lblLabel_1->clear();
    lblAviso->clear();
    // Compared with the whole text, inner blanks included: a change to this line in the import
    // table must be repeated here, or the notice no longer appears.
    if (linea == QStringLiteral("Pagos/Cobros/Trans. Cta.Cte. (DOS)           AFLOW.DBF"))
        lblAviso->setText(QStringLiteral(
            "Antes debieron haberse procesado: Definicion de Comprobantes y Asientos"));
}

// Checks the line, asks for the file and the confirmation, runs the reader and then the counters,
// and reports only once the run is closed. Leaving before the CorridaEnCurso is made changes no
// data.
void frmActuInterface::Importar() {
    if (importando_) return;
    const int posicion = cboArchivo->currentIndex();
    if (posicion < 0 || posicion == kLineaTablaIva) return;
    const LineaImportacion& linea = LineasImportacion()[static_cast<size_t>(posicion)];
    // A null pointer has two causes: the line names no reader, or it names one that is not found.
    // The next check ends only the second case; the first goes on through the questions, and fin
    // then stays empty.
    const LectorImportacion* lector =
        linea.lector ? BuscarLectorImportacion(QString::fromLatin1(linea.lector)) : nullptr;
    // A line whose reader is not built does nothing, as the VAT-table line.
    if (linea.lector && !lector) return;

    const bool access = posicion > kUltimaLineaDos;
    PedidoArchivo pedido;
    pedido.titulo = QStringLiteral("Localice el archivo a importar");
    pedido.filtro = access ? kFiltroArchivosAccess
                           : QStringLiteral("Archivos DBase (*.Dbf);;Todos los archivos (*)");
    // A DOS line proposes the file name it ends in; an Access line has none to propose.
    pedido.propuesto = access ? QString() : ArchivoDeLinea(TextoLinea(posicion));
    pedido.carpeta = carpeta_;
    // Empty both when the user cancels and when the path is wrong, which ElegirArchivo has already
    // told, so nothing more is said here.
    const QString ruta = ElegirArchivo(pedido);
    if (ruta.isEmpty()) return;
    if (posicion == kLineaAplicaciones)
        MsgExclamacion(QStringLiteral(
            "Para que la importación de las Aplicaciones se realice correctamente, la "
            "Definición de Comprobantes debe ser igual a la del sistema en DOS"));
    if (!MsgPreguntaSi(QStringLiteral("La importación agrega los datos al sistema manteniendo "
                                      "los datos viejos. ¿Desea comenzar?"),
                       true))
        return;

    // The notice of the chosen line, in place of a former run's end.
    SeleccionarLinea(posicion);
    // Both outlive the block below because they are reported after it. An empty fin means that no
    // reader got as far as its run.
    std::optional<FinLectura> fin;
    std::optional<ErrorOperacion> falla;
    {
        // The inner block ends the run before any message: its destructor clears importando_ and
        // gives the controls back, so an error is not shown over a locked window.
        const CorridaEnCurso corrida(*this);
        try {
            bool esperaAbandonada = false;
            if (lector) {
                MarcoLectura marco(*this, db_);
                marco.FijarHoy(hoy());
                (*lector)(marco, ruta, QString::fromLatin1(linea.variante));
                // Read only after the reader returns. If it throws, fin stays empty and the jump
                // to the handler passes over the counters as well.
                fin = marco.Fin();
                esperaAbandonada = marco.EsperaAbandonada();
            }
            // Also after a stopped run: the counters follow what the year holds. One short
            // write that nothing stops. Not when the reader ended before its run (its question,
            // a retry prompt of the window's own) nor when the user gave up waiting for the year
            // another workstation holds: it would only be asked again.
            if (linea.numeradores && fin && !esperaAbandonada) {
                // A stop object of its own, so a stop asked of the reader does not carry over to
                // this write.
                DetencionCorrida propia;
                CorrerEnHilo(
                    propia, [] { ActualizarNumeradores(DbEjercicio()); }, db_);
            }
        } catch (...) {
            falla = ErrorActual();
        }
    }
    // A run stopped by "Cancelar", Esc or the retry prompt's Cancel wrote nothing: it says so
    // once the window takes input again; what a run let through is shown then.
    if (fin == FinLectura::Cancelada) lblAviso->setText(kTextoProcesoCancelado);
    if (falla) MostrarError(*falla);
}

void frmActuInterface::GrabarEnOpa() {
    if (importando_) return;
    // Any answer but the maintenance password ends here without a word.
    const QString clave = PedirTexto(QStringLiteral("Contraseña"), QStringLiteral("Contraseña"), {},
                                     QStringLiteral("*"), false, 0, this);
    if (!ComprobarClaveMantenimiento(gCarpetaPrograma, clave)) return;
    // The dialog as its last use in the window left it, to open a file; only the chosen file's
    // folder matters.
    PedidoArchivo pedido = ultimoPedido_;
    pedido.carpeta = carpeta_;
    pedido.guardar = false;
    // The path itself is not kept: ElegirArchivo has stored its folder in carpeta_, and that is
    // what GrabarEnOPA receives.
    if (ElegirArchivo(pedido).isEmpty()) return;
    if (!MsgPreguntaSi(QStringLiteral("¿ OK ?"), true)) return;

    ResultadoGrabarOpa r;
    std::optional<ErrorOperacion> falla;
    // The notice of the chosen line, in place of a former run's end.
    SeleccionarLinea(cboArchivo->currentIndex());
    {
        const CorridaEnCurso corrida(*this);
        CursorEspera espera;
        FijarTitulo(QStringLiteral("Espere, por favor.."));
        FijarProgreso(0);
        // Locks the other controls and offers "Cancelar" before the work begins.
        Etapa(EtapaLectura::Leyendo);
        try {
            r = GrabarEnOPA(*this, db_, carpeta_);
        } catch (...) {
            // The DOS files stay as they were.
            falla = ErrorActual();
            // A throw leaves r without a result, so it is marked as cancelled. A failure that was
            // a Cancel at a retry prompt passes the test below and ends in the Cancelada case; any
            // other is shown and returns before the switch.
            r = ResultadoGrabarOpa{};
            r.fin = ResultadoGrabarOpa::Fin::Cancelada;
        }
    }
    FijarProgreso(0);
    // What the run let through; nothing more after Cancel at a retry prompt (the year's own).
    if (falla && !falla->cancelado) {
        FijarTitulo(kTituloInterface);
        MostrarError(*falla);
        return;
    }
    // Each end replaces the waiting title set before the run. Only a finished one leaves
    // "Importación de datos"; the others go back to "Interface".
    switch (r.fin) {
        case ResultadoGrabarOpa::Fin::Terminada:
            FijarTitulo(QStringLiteral("Importación de datos"));
            MsgInformacion(TextoResumenGrabarOpa(r));
            break;
        case ResultadoGrabarOpa::Fin::Detenida:
            FijarTitulo(kTituloInterface);
            MsgExclamacion(r.motivo + QStringLiteral("\n\nSe detuvo la grabación."));
            break;
        case ResultadoGrabarOpa::Fin::Cancelada:
            FijarTitulo(kTituloInterface);
            lblAviso->setText(kTextoProcesoCancelado);
            break;
    }
}

QString frmActuInterface::ElegirArchivo(const PedidoArchivo& pedido) {
    // Stored even if the dialog is then cancelled, since GrabarEnOpa starts from the last request
    // made.
    ultimoPedido_ = pedido;
    const QString ruta = elegirArchivo(pedido).trimmed();
    if (ruta.isEmpty()) return {};
    // Only a file to be read must exist already; a path for saving normally names a new one.
    if (!pedido.guardar && !ExisteArchivoElegido(ruta)) {
        MsgExclamacion(TextoRutaIncorrecta(ruta));
        return {};
    }
    // Reached only with an accepted path, so a cancelled or refused choice keeps the former
    // folder.
    carpeta_ = QFileInfo(ruta).path();
    return ruta;
}

// Notes which control has the focus while it is still enabled, because Etapa disables most of them
// and a disabled control loses it. The flag is set last: if making the CorridaLarga throws, the
// destructor does not run, and importando_ must not be left true.
frmActuInterface::CorridaEnCurso::CorridaEnCurso(frmActuInterface& ventana)
    : ventana_(ventana),
      foco_(ventana.focusWidget()),
      corrida_(std::make_unique<CorridaLarga>(
          &ventana, [&ventana] { ventana.CancelarImportacion(); }, ventana.cmdCancelar)) {
    ventana_.importando_ = true;
}

// The order matters. Etapa enables the controls and moves the focus to cmdImportar; only then can
// the control that had it before pass the isEnabled() test and take it back. In an inactive window
// the focus is left alone. The members, corrida_ among them, are destroyed after this body.
frmActuInterface::CorridaEnCurso::~CorridaEnCurso() {
    ventana_.importando_ = false;
    ventana_.Etapa(EtapaLectura::Terminada);
    if (foco_ && foco_->isEnabled() && ventana_.isActiveWindow())
        foco_->setFocus(Qt::OtherFocusReason);
}

// Only a request: importando_ stays true until the CorridaEnCurso is destroyed, so the window
// remains locked while the run winds down.
void frmActuInterface::CancelarImportacion() {
    if (importando_) Detener();
}

QString frmActuInterface::Titulo() const {
    return windowTitle();
}

// Called from another thread, it passes itself on to the window's thread, where the test fails and
// the title is set. The text is captured by value, and the QPointer turns null if the window is
// destroyed first, so a late notice does nothing.
void frmActuInterface::FijarTitulo(const QString& titulo) {
    if (!EnHiloVentanas()) {
        AvisarVentana([ventana = QPointer<frmActuInterface>(this), titulo] {
            if (ventana) ventana->FijarTitulo(titulo);
        });
        return;
    }
    setWindowTitle(titulo);
}

// Handed over in the same way as the title. The bar runs from 0 to 100 and ignores values outside:
// 120 would leave it where it was.
void frmActuInterface::FijarProgreso(int porcentaje) {
    if (!EnHiloVentanas()) {
        AvisarVentana([ventana = QPointer<frmActuInterface>(this), porcentaje] {
            if (ventana) ventana->FijarProgreso(porcentaje);
        });
        return;
    }
    ProgressBar1->setValue(porcentaje);
}

// Leyendo locks the controls and offers "Cancelar"; Grabando keeps that button visible but
// disabled; Terminada hides it and unlocks the rest. The enabling comes before the focus changes
// below, because a disabled control cannot take the focus.
void frmActuInterface::Etapa(EtapaLectura etapa) {
    const bool leyendo = etapa == EtapaLectura::Leyendo;
    const bool terminada = etapa == EtapaLectura::Terminada;
    for (QWidget* w : std::initializer_list<QWidget*>{cboArchivo, cmdImportar, cboExportar,
                                                      cmdExportar, cmdGrabarEnOPA})
        w->setEnabled(terminada);
    cmdCancelar->setVisible(!terminada);
    cmdCancelar->setEnabled(leyendo);
    // The write is one transaction: "Cancelar" stays in sight and the window says why it no
    // longer stops the run.
    if (etapa == EtapaLectura::Grabando && !escritura_) {
        // Made once per write: previo is the notice shown at this moment. Were it made again at a
        // repeated Grabando, it would take the replacement text for the original and bring that
        // back at the end.
        escritura_ = std::make_unique<PasoIninterrumpible>(
            cmdCancelar, [this, previo = lblAviso->text()](const QString& aviso) {
                lblAviso->setText(aviso.isEmpty() ? previo : aviso);
            });
    } else if (etapa != EtapaLectura::Grabando) {
        escritura_.reset();
    }
    // The control that was used has just been disabled, so the focus goes to "Cancelar", where the
    // keyboard can stop the run. At the end it moves only in an active window, and Grabando does
    // not move it.
    if (leyendo)
        cmdCancelar->setFocus(Qt::OtherFocusReason);
    else if (terminada && isActiveWindow())
        cmdImportar->setFocus(Qt::OtherFocusReason);
}

bool frmActuInterface::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == cboArchivo && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // With the list closed, Enter goes on to the button, and returning true keeps the key from
        // the list. With it open, the key passes through, so that it can choose the highlighted
        // entry.
        if (EsEnter(tecla->key()) && !cboArchivo->view()->isVisible()) {
            cmdImportar->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // The same rule for the export list and its own button.
    if (objeto == cboExportar && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (EsEnter(tecla->key()) && !cboExportar->view()->isVisible()) {
            cmdExportar->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void frmActuInterface::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        // During a run Escape only asks it to stop; a second Escape, once it has ended, closes the
        // window.
        if (importando_)
            CancelarImportacion();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void frmActuInterface::closeEvent(QCloseEvent* evento) {
    // A run ends first: closing asks it to cancel, and the window stays.
    if (importando_) {
        CancelarImportacion();
        // The wish to close is not remembered: after the run has ended the user must close the
        // window again.
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}
