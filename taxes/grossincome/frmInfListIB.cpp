/*
 * Runs the month's tax process on a worker, fills a list with the jurisdictions it reports and
 * shows the page of the selected one. Procesar copies the typed values into a request before the
 * worker starts, and the worker's notices come back to the window's thread to fill List1 and move
 * the bars. Each list item carries its page's file as hidden data, which Imprimir joins to the
 * same folder that the run was given. The amount in txtOtros is filtered key by key in eventFilter
 * and TeclaOtros, then rewritten by SalirOtros when the field is left or a run starts.
 */
#include "frmInfListIB.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "archivos.h"
#include "basedatos.h"
#include "campodecimal.h"
#include "cursorespera.h"
#include "estado.h"
#include "formato.h"
#include "frmWebReport.h"
#include "globales.h"
#include "ingresosbrutos.h"
#include "mensajes.h"
#include "mesanio.h"
#include "procesoib.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kTextoComenzar = QStringLiteral("Comenzar con el listado");  // 3000
const QString kExplicacion = QStringLiteral(
    "Para comenzar con el proceso de ingresos brutos pulsar el botón Aceptar. De esa manera se "
    "comienza a realizar el proceso jurisdicción por jurisdicción. En la lista que se encuentra "
    "a la derecha de la pantalla irán apareciendo las jurisdicciones que tienen movimientos, y "
    "haciendo un 'click' sobre la jurisdicción y pulsando el botón Imprimir se procederá a la "
    "impresión por pantalla de los movimientos, los cuales podrán ser emitidos por impresora.");

// The program's Temporal folder, where the pages go.
QString CarpetaPaginas() {
    const QString carpeta = BuscarArchivo(gCarpetaPrograma, QStringLiteral("Temporal"));
    // Creates the folder if it is missing and does nothing harmful if it exists, so both the run
    // and Imprimir can call this.
    QDir().mkpath(carpeta);
    return carpeta;
}

}  // namespace

frmInfListIB::frmInfListIB(QWidget* padre)
    : VentanaMesIB(QStringLiteral("frmInfListIB"), kTituloProcesoIB, padre) {
    CursorEspera cursor;
    cboProceso = new QComboBox(this);
    cboProceso->setObjectName(QStringLiteral("cboProceso"));
    cboProceso->addItems({QStringLiteral("Producto"), QStringLiteral("Nomenclador")});
    cboProceso->setCurrentIndex(0);
    txtOtros = new QLineEdit(this);
    txtOtros->setObjectName(QStringLiteral("txtOtros"));
    txtOtros->setAlignment(Qt::AlignRight);
    txtOtros->setMinimumWidth(txtOtros->fontMetrics().horizontalAdvance(QString(18, u'0')));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Jurisdicciones"));
    cmdImprimir = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
    cmdImprimir->setAutoDefault(true);
    cmdImprimir->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    auto barra = [this](const char* nombre, const QString& accesible) {
        auto* b = new QProgressBar(this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAccessibleName(accesible);
        b->setRange(0, 100);
        b->setValue(0);
        return b;
    };
    Barra1 = barra("Barra1", QStringLiteral("Avance de las jurisdicciones"));
    Barra2 = barra("Barra2", QStringLiteral("Avance de los productos"));

    auto etiqueta = [this](const QString& texto, QWidget* campo) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(campo);
        return l;
    };
    auto* explicacion = new QLabel(kExplicacion, this);
    explicacion->setWordWrap(true);
    auto* datos = new QGridLayout;
    datos->addWidget(campos_->etiquetaMes, 0, 0);
    datos->addWidget(medMes, 0, 1, Qt::AlignLeft);
    datos->addWidget(campos_->etiquetaAnio, 1, 0);
    datos->addWidget(medYear, 1, 1, Qt::AlignLeft);
    datos->addWidget(etiqueta(QStringLiteral("&Procesar por:"), cboProceso), 2, 0);
    datos->addWidget(cboProceso, 2, 1, Qt::AlignLeft);
    datos->addWidget(etiqueta(QStringLiteral("Monto de &Otros Pagos:"), txtOtros), 3, 0);
    datos->addWidget(txtOtros, 3, 1, Qt::AlignLeft);
    datos->addWidget(explicacion, 4, 0, 1, 2);
    datos->setRowStretch(5, 1);
    auto* lista = new QVBoxLayout;
    lista->addWidget(etiqueta(QStringLiteral("&Jurisdicciones:"), List1));
    lista->addWidget(List1, 1);
    lista->addWidget(cmdImprimir, 0, Qt::AlignRight);
    auto* arriba = new QHBoxLayout;
    arriba->addLayout(datos, 3);
    arriba->addLayout(lista, 2);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdCancelPrn);
    botones->addStretch();
    for (QPushButton* b : cmdBotones) botones->addWidget(b);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(arriba, 1);
    principal->addWidget(Barra1);
    principal->addWidget(Barra2);
    principal->addLayout(botones);
    principal->addWidget(Estado);

    // The tab order differs from the layout: txtOtros comes before cboProceso although it is
    // placed below it. The list and its print button come last, after the controls that start and
    // stop the run.
    QWidget* orden[] = {medMes,        medYear,      txtOtros, cboProceso, cmdBotones[0],
                        cmdBotones[1], cmdCancelPrn, List1,    cmdImprimir};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Procesar(); });
    connect(cmdImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    Preparar();
    PistaCampo(txtOtros, QStringLiteral("Ingresar el Monto de Otros Pagos del Mes"));
    resize(sizeHint().expandedTo(QSize(640, 400)));
}

// QListWidget::item gives null for a row outside the list, which becomes an empty name here.
QString frmInfListIB::ArchivoDeItem(int fila, const QListWidget* lista) {
    const QListWidgetItem* it = lista->item(fila);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

// cmdCancelPrn is left out on purpose of the lock, since it must work during a run. The list and
// cmdImprimir are included because the list is being refilled then.
void frmInfListIB::HabilitarEntrada(bool habilitar) {
    for (QWidget* w : std::initializer_list<QWidget*>{medMes, medYear, cboProceso, txtOtros,
                                                      cmdBotones[0], List1, cmdImprimir})
        w->setEnabled(habilitar);
}

bool frmInfListIB::Procesar() {
    if (EnCurso()) return false;
    // The run can be started without the focus leaving txtOtros, so the amount is put in its final
    // form here too, before it is read.
    SalirOtros();
    const std::optional<MesAnio> mesAnio = MesAnioDeLaCorrida();
    if (!mesAnio) return false;
    CursorEspera cursor;
    // Everything the worker needs is copied from the widgets and globals now, because widgets may
    // be used only on the window's thread. A blank amount leaves the request's default, and -1
    // stands for a fiscal year start or end that has no valid date.
    PedidoProcesoIB pedido;
    pedido.mes = mesAnio->mes;
    pedido.anio = mesAnio->anio;
    if (!txtOtros->text().trimmed().isEmpty()) pedido.otrosPagos = ValorMoneda(txtOtros->text());
    pedido.anioInicio = gFechaInicioEjercicio.isValid() ? gFechaInicioEjercicio.year() : -1;
    pedido.anioFin = gFechaFinEjercicio.isValid() ? gFechaFinEjercicio.year() : -1;
    pedido.carpeta = CarpetaPaginas();
    pedido.momento = ahora();

    // The run's notices come from its worker: the window shows them on its own thread.
    AvisosProcesoIB avisos;
    avisos.cancelado = Cancelacion();
    avisos.estado = EstadoDesdeHilo();
    avisos.barraJurisdicciones = BarraDesdeHilo(Barra1);
    avisos.barraProductos = BarraDesdeHilo(Barra2);
    // Every listed jurisdiction is added, in order.
    const QPointer<frmInfListIB> ventana(this);
    // The name and file are captured by value because the notice may run after the worker has
    // moved on. The window may also be gone by then, so the pointer is tested inside the notice,
    // on the window's thread, just before use. The new item belongs to List1, which deletes it.
    avisos.conMovimiento = [ventana](const QString& nombre, const QString& archivo) {
        AvisarVentana([ventana, nombre, archivo] {
            if (!ventana) return;
            auto* it = new QListWidgetItem(nombre, ventana->List1);
            it->setData(Qt::UserRole, archivo);
        });
    };

    // The old list is emptied only once the run is granted: a refused month leaves the earlier
    // run's jurisdictions there to be printed.
    if (!EmpezarCorrida()) return false;
    List1->clear();
    HabilitarEntrada(false);
    ResultadoProcesoIB r;
    // Interrumpido is the starting value so that a run that never reaches ProcesarIngresosBrutos,
    // for want of a database or because its retry prompt was cancelled, counts as unfinished. With
    // r.error empty it ends without a message.
    r.fin = FinProcesoIB::Interrumpido;
    if (gDbEjercicio) {
        // The pages and the work table on the run's worker; a step given up because of the
        // stop is a stop.
        const bool corrida = EnHilo([&] {
            // The run's connection opens like any step (another workstation may hold the
            // file for a moment).
            BaseDatos* db = nullptr;
            if (ConReintento([&] { db = &DbEjercicio(); }))
                r = ProcesarIngresosBrutos(*db, pedido, avisos);
        });
        // A stop changes the ending only if the worker failed or the run was left Interrumpido. A
        // run that reached Finalizado just before the stop was noticed keeps that result and its
        // message.
        if (Detenida() && (!corrida || r.fin == FinProcesoIB::Interrumpido))
            r.fin = FinProcesoIB::Cancelado;
    }
    HabilitarEntrada(true);
    Barra1->setValue(0);
    Barra2->setValue(0);
    cursor.Restaurar();
    switch (r.fin) {
        case FinProcesoIB::SinProvincias:
            MsgExclamacion(kMsgSinProvinciasIB);
            break;
        case FinProcesoIB::Finalizado:
            MsgInformacion(kMsgProcesoFinalizadoIB);
            MostrarEstado(Estado, kTextoComenzar);
            break;
        // Nothing is shown yet: MostrarCancelada is called after TerminarCorrida, at the end.
        case FinProcesoIB::Cancelado:
            break;
        case FinProcesoIB::Interrumpido:
            if (!r.error.isEmpty()) MsgExclamacion(r.error);
            MostrarEstado(Estado, kTextoComenzar);
            break;
    }
    // The list decides, not r.fin, because a run that stopped early may already have listed
    // jurisdictions whose pages can be shown. setCurrentRow also selects the row, which Imprimir
    // requires. This follows HabilitarEntrada, as a disabled widget would refuse the focus.
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
        List1->setFocus(Qt::OtherFocusReason);
    } else {
        cmdBotones[0]->setFocus(Qt::OtherFocusReason);
    }
    TerminarCorrida();
    if (r.fin == FinProcesoIB::Cancelado) MostrarCancelada();
    return r.fin == FinProcesoIB::Finalizado;
}

// An item can be current without being selected, so both are checked. True means that the viewer
// was called for the page.
bool frmInfListIB::Imprimir() {
    QListWidgetItem* it = List1->currentItem();
    if (!it || !it->isSelected()) {
        MsgInformacion(kMsgNadaParaImprimir);
        return false;
    }
    const QString ruta = QDir(CarpetaPaginas()).filePath(it->data(Qt::UserRole).toString());
    MostrarPaginaHtml(ruta, kTituloPaginaIB, true, this);
    return true;
}

// True means the key is used up and the field must not see it; false lets the field insert it as
// usual. The text must hold at least one character, which eventFilter ensures.
bool frmInfListIB::TeclaOtros(const QString& texto) {
    // The text that stays once the selection is replaced.
    QString resto = txtOtros->text();
    if (txtOtros->hasSelectedText())
        resto.remove(txtOtros->selectionStart(), txtOtros->selectedText().size());
    const QChar c = texto[0];
    // A minus is accepted only as the first character. With "12" in the field it is swallowed, but
    // if "12" is wholly selected, resto is empty and the field becomes "-".
    if (c == u'-') {
        if (resto.isEmpty()) txtOtros->setText(QStringLiteral("-"));
        return true;
    }
    // Three outcomes: no value refuses the key; the same character returns false and is typed by
    // the field itself; a different one is inserted here in place of the key, replacing any
    // selection just as typing would.
    const auto admitido = CaracterDecimal(resto, c, true);
    if (admitido && *admitido != c) txtOtros->insert(QString(*admitido));
    return !admitido || *admitido != c;
}

// Text that cannot be read as an amount is replaced by the default Importe. The result has two
// decimals and at least one digit before them. An empty field is left alone here; the callers that
// want a 0 put it in first.
void frmInfListIB::SalirOtros() {
    const QString t = txtOtros->text().trimmed();
    if (t.isEmpty()) return;
    const Importe valor = LeerImporte(t).value_or(Importe());
    txtOtros->setText(Formato(valor, QStringLiteral("#############0.00")));
}

// Enter follows a shorter path than Tab: from txtOtros it goes straight to the accept button and
// skips cboProceso. An empty amount becomes 0 on the way, and SalirOtros formats it when the focus
// leaves.
QWidget* frmInfListIB::SiguienteEnter(QWidget* origen) {
    if (origen == medMes) return medYear;
    if (origen == medYear) return txtOtros;
    if (origen == cboProceso) return cmdBotones[0];
    if (origen == List1) return cmdImprimir;
    if (origen == txtOtros) {
        if (txtOtros->text().trimmed().isEmpty()) txtOtros->setText(QStringLiteral("0"));
        return cmdBotones[0];
    }
    return nullptr;
}

bool frmInfListIB::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (w == txtOtros && evento->type() == QEvent::FocusOut) {
        // An empty field stays empty until it is left: then it reads 0.
        if (txtOtros->text().trimmed().isEmpty()) txtOtros->setText(QStringLiteral("0"));
        // The event is not consumed: it goes on to the base class below, so the field still gets
        // its own focus handling.
        SalirOtros();
    }
    if (w == txtOtros && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const QString t = k->text();
        // Shortcuts with Ctrl or Alt pass by untouched, and so do keys without a printable
        // character, such as the arrows, Backspace and Enter. What is left is a single typed
        // character for TeclaOtros to judge.
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && t.size() == 1 &&
            t[0].isPrint())
            return TeclaOtros(t);
    }
    return VentanaMesIB::eventFilter(objeto, evento);
}
