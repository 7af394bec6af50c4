/*
 * Lets the user pick accounting entries and packs them into an archive with a password. The accept
 * button reaches Generar, which checks the marks and hands over to ExportarInformacion; that one
 * reads the fields, asks for confirmation and passes a plain request to Exportar on a worker
 * thread. The worker answers with a state and a zip result, which the window thread turns into
 * messages. The worker's progress and caption reach the widgets through calls posted to the window
 * thread. The scratch table of marked entries has to be created before it is filled, and filled
 * before the grid shows it.
 */
#include "frmActuExportar.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "archivos.h"
#include "basedatos.h"
#include "carpetas_intercambio.h"
#include "constantes.h"
#include "cursorespera.h"
#include "formato.h"
#include "globales.h"
#include "grilla_marcas.h"
#include "mensajes.h"
#include "paquete_exportacion.h"
#include "reintento.h"
#include "rutinas.h"
#include "selector_carpeta.h"
#include "turno_trabajo.h"
#include "ventana_respaldo.h"
#include "zip_intercambio.h"

namespace {

VentanaInforme::Variante VarianteExportacion() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::DefectoYEjercicio;
    v.escapeCierra = true;
    return v;
}

QLineEdit* CampoClave(const char* nombre, QWidget* padre) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setMaxLength(50);
    return e;
}

}  // namespace

frmActuExportar::frmActuExportar(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaInforme("frmActuExportar", kTituloExportacion, VarianteExportacion(), padre,
                     std::move(db)) {
    hoy = [] { return QDate::currentDate(); };
    ConstruirControles();
    CargarDefectos(false, false, true);

    // The fiscal year's bounds: an empty date field takes them when it is left.
    if (Db()) {
        // The lambda may run more than once, so it just assigns the two dates again. With no row
        // in Parametros both dates stay invalid and the fields below get empty defaults.
        ConReintento([&] {
            Consulta q = Db()->Preparar(
                QStringLiteral("SELECT EjerFecha1, EjerFecha2 FROM Parametros LIMIT 1"));
            if (q.Siguiente()) {
                inicioEjercicio_ = q.Fecha(0);
                finEjercicio_ = q.Fecha(1);
            }
        });
    }
    FijarDefecto(medFechaD,
                 inicioEjercicio_.isValid() ? FormatoFecha(inicioEjercicio_) : QString());
    FijarDefecto(medFechaH, finEjercicio_.isValid() ? FormatoFecha(finEjercicio_) : QString());

    Preparar();
    if (pb) pb->setValue(0);
    ElegirModo(0);
    CrearSeleccionAsientos();
    CargarSeleccionAsientos();
    MostrarPagina(kPaginaFechas);
    resize(sizeHint().expandedTo(QSize(Pixeles(7500), Pixeles(5200))));
    medFechaD->setFocus(Qt::OtherFocusReason);
}

void frmActuExportar::ConstruirControles() {
    TS = new QTabWidget(this);
    TS->setObjectName(QStringLiteral("TS"));
    TS->setAccessibleName(QStringLiteral("Páginas"));
    std::array<QWidget*, 4> frames{};
    const QString titulos[] = {QStringLiteral("&Fechas"), QStringLiteral("&Asientos"),
                               QStringLiteral("&Destino"), QStringLiteral("&Contraseña")};
    // The index ties together the tab position, the title and the Pagina constant used below to
    // pick a frame. Index 2, for instance, is titled Destino and is reached as kPaginaDestino, so
    // a new page must take the same place in all three.
    for (int i = 0; i < 4; ++i) {
        frames[i] = new QWidget(TS);
        frames[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        TS->addTab(frames[i], titulos[i]);
    }

    // Fechas
    medFechaD = CrearCampoFecha("medFechaD");
    medFechaH = CrearCampoFecha("medFechaH");
    auto* fechas = new QFormLayout(frames[kPaginaFechas]);
    fechas->addRow(CrearEtiqueta(QStringLiteral("&Desde Fecha:"), medFechaD), medFechaD);
    fechas->addRow(CrearEtiqueta(QStringLiteral("&Hasta Fecha:"), medFechaH), medFechaH);

    // Asientos
    const QString modos[] = {QStringLiteral("por Rango de Asientos"),
                             QStringLiteral("por Selección individual de Asientos")};
    for (int i = 0; i < 2; ++i) {
        optAsiento[i] = new QRadioButton(modos[i], frames[kPaginaAsientos]);
        optAsiento[i]->setObjectName(QStringLiteral("optAsiento_%1").arg(i));
        // Changing the choice emits toggled for both buttons, and the one being switched off is
        // ignored here. ElegirModo checks the button again, but setChecked on a checked button
        // emits nothing, so the two do not call each other endlessly.
        connect(optAsiento[i], &QRadioButton::toggled, this, [this, i](bool elegido) {
            if (elegido) ElegirModo(i);
        });
        connect(optAsiento[i], &QRadioButton::clicked, this,
                [this, i] { optAsiento[i]->setFocus(Qt::OtherFocusReason); });
    }
    medAsientoD = CrearCampoAsiento("medAsientoD");
    medAsientoH = CrearCampoAsiento("medAsientoH");
    lblAsientoD = CrearEtiqueta(QStringLiteral("D&esde Asiento:"), medAsientoD);
    lblAsientoH = CrearEtiqueta(QStringLiteral("H&asta Asiento:"), medAsientoH);
    grdAsientos = new GrillaMarcas(
        DbCompartida(), kTablaSeleccionExportacion,
        {{QStringLiteral("fecha"), QStringLiteral("Fecha"), 1100},
         {QStringLiteral("asiento"), QStringLiteral("Asiento"), 900},
         {QStringLiteral("tcomp"), QStringLiteral("TC"), 450},
         {QStringLiteral("ncomp"), QStringLiteral("Nro"), 1100},
         {QStringLiteral("detalle"), QStringLiteral("Detalle del asiento"), 3500}},
        frames[kPaginaAsientos],
        {QStringLiteral(" asiento seleccionado"), QStringLiteral(" asientos seleccionados")});
    grdAsientos->setObjectName(QStringLiteral("Data1"));
    grdAsientos->grdGrilla->setAccessibleName(QStringLiteral("Asientos a exportar"));
    connect(grdAsientos, &GrillaMarcas::Enter, this, &frmActuExportar::EnterEnGrilla);
    auto* numeros = new QFormLayout;
    numeros->addRow(lblAsientoD, medAsientoD);
    numeros->addRow(lblAsientoH, medAsientoH);
    auto* asientos = new QVBoxLayout(frames[kPaginaAsientos]);
    asientos->addWidget(optAsiento[0]);
    asientos->addWidget(optAsiento[1]);
    asientos->addLayout(numeros);
    asientos->addWidget(grdAsientos, 1);

    // Destino
    Destino =
        new SelectorCarpeta(kAjusteCarpetaExportacion, QDir::homePath(), frames[kPaginaDestino]);
    auto* destino = new QVBoxLayout(frames[kPaginaDestino]);
    destino->addWidget(
        CrearEtiqueta(QStringLiteral("&Destino de la Exportación:"), Destino->Drive1));
    destino->addWidget(Destino);
    destino->addStretch();

    // Contraseña
    txtObs = CampoClave("txtObs", frames[kPaginaClave]);
    txtClave1 = CampoClave("txtClave1", frames[kPaginaClave]);
    txtClave2 = CampoClave("txtClave2", frames[kPaginaClave]);
    for (QLineEdit* e : {txtClave1, txtClave2}) e->setEchoMode(QLineEdit::Password);
    auto* clave = new QFormLayout(frames[kPaginaClave]);
    clave->addRow(CrearEtiqueta(QStringLiteral("&Observaciones:"), txtObs), txtObs);
    clave->addRow(CrearEtiqueta(QStringLiteral("&Contraseña del Archivo"), txtClave1), txtClave1);
    clave->addRow(CrearEtiqueta(QStringLiteral("&Repetir contraseña"), txtClave2), txtClave2);

    CrearBotones(QStringLiteral("Cancelar"));
    connect(cmdBotones[1], &QPushButton::clicked, this, [] { gParamIntercambio.clear(); });
    pb = CrearBarraProgreso(this);

    auto* botones = new QHBoxLayout;
    botones->addWidget(Agrega);
    botones->addWidget(cmdCancelPrn);
    botones->addStretch();
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(TS, 1);
    raiz->addLayout(botones);
    raiz->addWidget(pb);

    QWidget* orden[] = {medFechaD,
                        medFechaH,
                        optAsiento[0],
                        optAsiento[1],
                        medAsientoD,
                        medAsientoH,
                        grdAsientos->grdGrilla,
                        grdAsientos->cmdAnularSel,
                        Destino->Drive1,
                        Destino->cmdExaminar,
                        txtObs,
                        txtClave1,
                        txtClave2,
                        cmdBotones[0],
                        cmdBotones[1]};
    // Each call links one widget to its neighbour, so the 15 widgets give 14 links, and the links
    // have to be made in this order.
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);
}

void frmActuExportar::CrearSeleccionAsientos() {
    if (!Db()) return;
    ConReintento([&] {
        // The :: below selects the free function, which the member of the same name would
        // otherwise hide.
        Transaccion t(*Db(), TipoTransaccion::Trabajo);
        ::CrearSeleccionAsientos(*Db());
        t.Confirmar();
    });
}

void frmActuExportar::CargarSeleccionAsientos() {
    if (!Db()) return;
    {
        CursorEspera espera;
        ConReintento([&] { ::CargarSeleccionAsientos(*Db()); });
    }
    grdAsientos->Cargar();
}

void frmActuExportar::MostrarPagina(int pagina) {
    TS->setCurrentIndex(pagina);
}

// Brings the buttons and the visible widgets into line, whether the call comes from code or from a
// button's toggled signal. A value other than 1 means range mode, so the argument cannot leave
// both buttons unchecked.
void frmActuExportar::ElegirModo(int modo) {
    const bool seleccion = modo == 1;
    optAsiento[seleccion ? 1 : 0]->setChecked(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblAsientoD, lblAsientoH, medAsientoD, medAsientoH})
        w->setVisible(!seleccion);
    grdAsientos->setVisible(seleccion);
}

bool frmActuExportar::ModoSeleccion() const {
    return optAsiento[1]->isChecked();
}

// Enter in the list moves on to the destination page if at least one entry is marked; otherwise
// the focus goes back to the list. Generar repeats the test, since the accept button can be
// pressed without passing through here.
void frmActuExportar::EnterEnGrilla() {
    if (grdAsientos->Marcados() == 0) {
        MsgExclamacion(kTextoDebeSeleccionarAsiento);
        grdAsientos->grdGrilla->setFocus(Qt::OtherFocusReason);
        return;
    }
    MostrarPagina(kPaginaDestino);
    Destino->Drive1->setFocus(Qt::OtherFocusReason);
}

// Input that is not a number widens the range instead of failing: the lower field falls back to 0
// and the upper one to 9999999. So 12 becomes 0000012, while two fields without a number become
// 0000000 and 9999999.
void frmActuExportar::NormalizarNumeros() {
    const QString d = medAsientoD->text().trimmed();
    const QString h = medAsientoH->text().trimmed();
    medAsientoD->setText(Formato(EsNumerico(d) ? Val(d) : 0, QStringLiteral("0000000")));
    medAsientoH->setText(Formato(EsNumerico(h) ? Val(h) : 9999999, QStringLiteral("0000000")));
}

// Tests the date as typed and, when that cannot be read, the default the field would take. Both
// bounds count as inside: with a year from 1 January to 31 December, 31 December passes and the
// next day does not. If neither text gives a valid date the answer is false, so an empty field
// without a default is not held back.
bool frmActuExportar::FueraDelEjercicio(QLineEdit* campo) const {
    QDate d = LeerFecha(campo->displayText());
    if (!d.isValid()) d = LeerFecha(DefectoDe(campo));
    return d.isValid() && (d < gFechaInicioEjercicio || d > gFechaFinEjercicio);
}

// Names the widget that follows a field across pages. The page is shown before its widget is
// returned, because a widget on a hidden tab cannot take the focus. Fields not handled here give
// null.
QWidget* frmActuExportar::SiguienteDe(QLineEdit* campo) {
    if (campo == medFechaH) {
        // The leaving check of a date outside the year runs here, while its page is shown: the
        // focus stays.
        if (FueraDelEjercicio(medFechaH)) {
            QString texto = medFechaH->displayText();
            ValidarFechaEjercicio(texto);
            return medFechaH;
        }
        MostrarPagina(kPaginaAsientos);
        return optAsiento[0];
    }
    if (campo == medAsientoH) {
        MostrarPagina(kPaginaDestino);
        return Destino->Drive1;
    }
    return nullptr;
}

// Moves the focus along on a plain Enter and returns true when it has used the key. The keypad
// modifier is masked out, so Enter on the numeric keypad counts too, while Shift or Ctrl with
// Enter returns false.
bool frmActuExportar::Tecla(QWidget* origen, QKeyEvent* k) {
    if (!EsEnter(k->key()) || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (origen == optAsiento[0] || origen == optAsiento[1]) {
        if (ModoSeleccion())
            grdAsientos->grdGrilla->setFocus(Qt::TabFocusReason);
        else
            medAsientoD->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Enter goes straight to the password and passes over the observation field, which comes first
    // in the tab order.
    if (origen == Destino->Drive1) {
        MostrarPagina(kPaginaClave);
        txtClave1->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (origen == txtObs || origen == txtClave1) {
        (origen == txtObs ? txtClave1 : txtClave2)->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (origen == txtClave2) {
        cmdBotones[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool frmActuExportar::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusOut && (objeto == medFechaD || objeto == medFechaH)) {
        // A date outside the year keeps the focus: its page is shown again first.
        auto* campo = static_cast<QLineEdit*>(objeto);
        // The field is already hidden when a change of page took the focus away. It can take the
        // focus back only once its page is showing, so the switch comes before the base filter
        // runs.
        if (!campo->isVisible() && FueraDelEjercicio(campo)) MostrarPagina(kPaginaFechas);
        const bool r = VentanaInforme::eventFilter(objeto, evento);
        if (campo == medFechaH) NormalizarNumeros();
        return r;
    }
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == txtObs) SeleccionarTexto(txtObs);
    }
    if (evento->type() == QEvent::FocusOut) {
        if (objeto == txtObs) QuitarSeleccion(txtObs);
        const bool r = VentanaInforme::eventFilter(objeto, evento);
        // Padding comes after the base filter, which therefore still sees the text as it was
        // typed.
        if (objeto == medAsientoD || objeto == medAsientoH) NormalizarNumeros();
        return r;
    }
    return VentanaInforme::eventFilter(objeto, evento);
}

// Turns the fields into plain values for the worker. A bad date range shows the date page and
// returns false, leaving s untouched. The entry numbers are filled in both modes; individual tells
// which kind of choice applies.
bool frmActuExportar::LeerSeleccion(SeleccionExportacion& s) {
    QDate d, h;
    if (!LeerRangoFechas(medFechaD, medFechaH, d, h)) {
        MostrarPagina(kPaginaFechas);
        return false;
    }
    // The padding has to come first: it replaces blanks by the widest range, so Val below reads 0
    // and 9999999.
    NormalizarNumeros();
    s.fechaD = d.isValid() ? d : inicioEjercicio_;
    s.fechaH = h.isValid() ? h : finEjercicio_;
    s.individual = ModoSeleccion();
    s.asientoD = static_cast<long long>(Val(medAsientoD->text()));
    s.asientoH = static_cast<long long>(Val(medAsientoH->text()));
    return true;
}

bool frmActuExportar::Generar() {
    if (ModoSeleccion() && grdAsientos->Marcados() == 0) {
        PunteroNormal();
        MsgExclamacion(kTextoDebeSeleccionarAsiento);
        MostrarPagina(kPaginaAsientos);
        grdAsientos->grdGrilla->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The window is put back however the run ended (what it let through is shown by Aceptar).
    struct AlTerminar {
        // The destructor also runs when ExportarInformacion returns early or throws. Because the
        // object is created after the check on marks, a refusal there leaves the title and the bar
        // alone.
        frmActuExportar& w;
        ~AlTerminar() {
            w.pb->setValue(0);
            w.FijarTitulo(kTituloExportacionTerminada);
        }
    } alTerminar{*this};
    return ExportarInformacion();
}

// Runs on the worker and works from the request p, not from the fields. The steps build on each
// other: work folder, empty package database, copied rows, archive, log row. An early return with
// the default state Detenida means a stop or a failed step, and r.zip holds the result of the
// archive step. The archive is removed again on the two unsuccessful exits that come after its
// completion.
frmActuExportar::Exportacion frmActuExportar::Exportar(const PedidoExportacion& p) {
    Exportacion r;
    if (!CrearCarpetaIntercambio(CarpetaTrabajoPaquete(), kOperacionCarpetaExportacion)) return r;
    const QString rutaBase =
        QDir(CarpetaTrabajoPaquete()).filePath(kNombreBasePaquete + kExtensionBase);
    BorrarArchivoBase(RutaBasePaquete());
    // A mismatch ends the run before a package database is created or rows are copied.
    if (p.clave != p.repeticion) {
        r.estado = Exportacion::Estado::ClavesDistintas;
        return r;
    }
    // The package database carries this installation's password verifier from its creation.
    if (!CrearBasePaquete(*Db(), rutaBase, p.claveBase) || !Sondear()) return r;
    // The posted caption change may be carried out after the window is gone, so it holds a guarded
    // pointer that turns null with the window.
    const QPointer<frmActuExportar> ventana(this);
    AvisosExportacion avisos;
    avisos.caption = [ventana](const QString& c) {
        AvisarVentana([ventana, c] {
            if (ventana) ventana->setWindowTitle(c);
        });
    };
    avisos.progreso = [this](int valor) { AvisarProgreso(valor); };
    if (!LlenarPaquete(*Db(), rutaBase, p.seleccion, avisos) || !Sondear()) return r;
    AvisarProgreso(0);

    // Nothing is held while the archive is written: "Cancelar" or Esc stop the zip, which then
    // leaves no archive behind. Each percent is a poll of the run (on the worker AtenderEventos
    // only runs the tests' events hook).
    r.zip = ComprimirArchivo(
        p.rutaZip, rutaBase, kNombreBasePaquete + kExtensionBase, p.clave,
        [this](int valor) {
            AvisarProgreso(valor);
            AtenderEventos();
        },
        [this] { return !Sondear(); });
    if (!r.zip.Correcto()) return r;
    // The log row is the point of no return: a stop the user asked for until now takes back
    // the archive just written (none was there before), and nothing of the export is left.
    // (On the worker AtenderEventos only runs the tests' hook: the run's last poll.)
    AtenderEventos();
    if (!PuntoSinRetorno()) {
        QFile::remove(p.rutaZip);
        // The zip itself succeeded, so its result is overwritten to make the caller report a
        // cancellation.
        r.zip.resultado = ResultadoZip::Cancelado;
        return r;
    }
    // The log tells only of packages that were written: its row goes in now, under the retry
    // rule (a stop waits for it); one that could not be written takes the archive back.
    if (!RegistrarExportacion(*Db(), p.proceso, p.seleccion, p.observaciones)) {
        QFile::remove(p.rutaZip);
        r.estado = Exportacion::Estado::SinRegistro;
        return r;
    }
    r.estado = Exportacion::Estado::Escrita;
    return r;
}

void frmActuExportar::AvisarProgreso(int valor) {
    AvisarVentana([barra = QPointer<QProgressBar>(pb), valor] {
        if (barra) barra->setValue(valor);
    });
}

// Does the window-thread half of the run: validate, ask, start the worker, report. The checks go
// from the selection to the folder to an existing package, and the question comes after them, so
// the user is not asked about a run they would refuse.
bool frmActuExportar::ExportarInformacion() {
    if (!Db() || Detenida()) return false;
    PedidoExportacion p;
    if (!LeerSeleccion(p.seleccion)) return false;
    const QString carpeta = Destino->Carpeta();
    if (const QString problema = ProblemaCarpeta(carpeta); !problema.isEmpty()) {
        PunteroNormal();
        MostrarProblemaCarpeta(problema, kOperacionExportacion);
        return false;
    }
    // An existing package is never replaced.
    p.rutaZip = RutaPaquete(carpeta);
    if (QFileInfo::exists(p.rutaZip)) {
        PunteroNormal();
        MsgExclamacion(kTextoExisteExportacion + u'\n' + QDir::toNativeSeparators(p.rutaZip) +
                       u'\n' + kTextoNoSePudoRealizar + kOperacionExportacion);
        return false;
    }
    if (!CrearCarpetaIntercambio(CarpetaPaquete(carpeta), kOperacionCarpetaExportacion))
        return false;
    PunteroNormal();
    if (Detenida() || MsgBox(kTextoPulsarAceptar, Icono::Exclamacion, Botones::AceptarCancelar) !=
                          Respuesta::Aceptar)
        return false;
    Destino->Recordar();
    // Widgets belong to the window thread, so their text is copied into the request now. The
    // worker lambda refers to p, which stays alive until EnHilo has returned.
    p.clave = txtClave1->text();
    p.repeticion = txtClave2->text();
    p.claveBase = gClaveBase;
    p.observaciones = txtObs->text();
    p.proceso = hoy();

    // The folders, the copy of the rows, the zip and the log row on the run's worker.
    const Exportacion r = EnHilo<Exportacion>([&] { return Exportar(p); });
    PunteroNormal();
    if (r.estado == Exportacion::Estado::ClavesDistintas) {
        MsgCritico(kTextoClavesDistintas);
        MostrarPagina(kPaginaClave);
        txtClave2->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (r.estado == Exportacion::Estado::SinRegistro) {
        // The retry rule said why.
        pb->setValue(0);
        return false;
    }
    // What is left here is a stop or a failed step. Without the zip library the bar is not
    // touched; otherwise it goes back to zero before the message.
    if (r.estado != Exportacion::Estado::Escrita) {
        if (r.zip.resultado != ResultadoZip::SinLibreria) pb->setValue(0);
        MostrarErrorZip(r.zip);
        return false;
    }
    pb->setValue(0);
    MsgInformacion(kTextoExportacionFinalizada);
    return true;
}
