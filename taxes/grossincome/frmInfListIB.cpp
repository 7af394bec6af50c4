#include "frmInfListIB.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
#include "pistas.h"
#include "procesoib.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kTextoComenzar = QStringLiteral("Comenzar con el listado");  // 3000
const QString kExplicacion = QStringLiteral(
    "Para comenzar con el proceso de ingresos brutos pulsar el botón Confirmar. De esa manera se "
    "comienza a realizar el proceso jurisdicción por jurisdicción. En la lista que se encuentra "
    "a la derecha de la pantalla irán apareciendo las jurisdicciones que tienen movimientos, y "
    "haciendo un 'click' sobre la jurisdicción y pulsando el botón Imprimir se procederá a la "
    "impresión por pantalla de los movimientos, los cuales podrán ser emitidos por impresora.");

bool EsEnter(int tecla) {
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

// The program's Temporal folder, where the pages go.
QString CarpetaPaginas() {
    const QString carpeta = BuscarArchivo(gCarpetaPrograma, QStringLiteral("Temporal"));
    QDir().mkpath(carpeta);
    return carpeta;
}

}  // namespace

frmInfListIB::frmInfListIB(QWidget* padre) : QDialog(padre) {
    CursorEspera cursor;
    setObjectName(QStringLiteral("frmInfListIB"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(CaptionVentana(kTituloProcesoIB));

    campos_ = new CamposMesAnio(this);
    medMes = campos_->medMes;
    medYear = campos_->medYear;
    cboProceso = new QComboBox(this);
    cboProceso->setObjectName(QStringLiteral("cboProceso"));
    cboProceso->addItems({QStringLiteral("Producto"), QStringLiteral("Nomenclador")});
    cboProceso->setCurrentIndex(0);
    txtOtros = new QLineEdit(this);
    txtOtros->setObjectName(QStringLiteral("txtOtros"));
    txtOtros->setAlignment(Qt::AlignRight);
    txtOtros->setMinimumWidth(txtOtros->fontMetrics().horizontalAdvance(QString(18, u'0')));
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
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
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
    Estado = CrearEstado(this);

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

    QWidget* orden[] = {medMes,        medYear,      txtOtros, cboProceso, cmdBotones[0],
                        cmdBotones[1], cmdCancelPrn, List1,    cmdImprimir};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Procesar(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCancelPrn, &QPushButton::clicked, this, [this] { cancelado_ = true; });
    connect(cmdImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    FiltroCampos::Instalar(this);
    campos_->Vigilar();
    // After the field look, which takes the focus events of the fields.
    auto* pistas = new PistasEstado(Estado);
    pistas->Agregar(medMes, QStringLiteral("Ingresar el Mes de Proceso"));
    pistas->Agregar(medYear, QStringLiteral("Ingresar el Año de Proceso"));
    pistas->Agregar(txtOtros, QStringLiteral("Ingresar el Monto de Otros Pagos del Mes"));
    pistas->AgregarBotones({{cmdBotones[0], QStringLiteral("Comenzar con el proceso")},
                            {cmdBotones[1], kTextoVolverMenu}});
    // Installed last, so the window sees keys before the field filters.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    resize(sizeHint().expandedTo(QSize(640, 400)));
    medMes->setFocus();
}

QString frmInfListIB::ArchivoDeItem(int fila, const QListWidget* lista) {
    const QListWidgetItem* it = lista->item(fila);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

void frmInfListIB::HabilitarEntrada(bool habilitar) {
    for (QWidget* w : std::initializer_list<QWidget*>{medMes, medYear, cboProceso, txtOtros,
                                                      cmdBotones[0], List1, cmdImprimir})
        w->setEnabled(habilitar);
}

bool frmInfListIB::Procesar() {
    if (enCurso_) return false;
    SalirOtros();
    const std::optional<MesAnio> mesAnio = campos_->Leer();
    if (!mesAnio) {
        MsgInformacion(kMsgIngresarMesAnio);
        medMes->setFocus(Qt::OtherFocusReason);
        return false;
    }
    CursorEspera cursor;
    PedidoProcesoIB pedido;
    pedido.mes = mesAnio->mes;
    pedido.anio = mesAnio->anio;
    if (!txtOtros->text().trimmed().isEmpty()) pedido.otrosPagos = ValorMoneda(txtOtros->text());
    pedido.anioInicio = gFechaInicioEjercicio.isValid() ? gFechaInicioEjercicio.year() : -1;
    pedido.anioFin = gFechaFinEjercicio.isValid() ? gFechaFinEjercicio.year() : -1;
    pedido.carpeta = CarpetaPaginas();
    pedido.momento = ahora();

    AvisosProcesoIB avisos;
    avisos.cancelado = [this] {
        QCoreApplication::processEvents();
        return cancelado_;
    };
    avisos.estado = [this](const QString& texto) { MostrarEstado(Estado, texto); };
    avisos.barraJurisdicciones = [this](int v) { Barra1->setValue(v); };
    avisos.barraProductos = [this](int v) { Barra2->setValue(v); };
    avisos.conMovimiento = [this](const QString& nombre, const QString& archivo) {
        auto* it = new QListWidgetItem(nombre, List1);
        it->setData(Qt::UserRole, archivo);
    };

    enCurso_ = true;
    cancelado_ = false;
    List1->clear();
    HabilitarEntrada(false);
    cmdCancelPrn->show();
    cmdCancelPrn->setFocus(Qt::OtherFocusReason);
    ResultadoProcesoIB r;
    if (!gDbEjercicio)
        r.fin = FinProcesoIB::Interrumpido;
    else
        r = ProcesarIngresosBrutos(*gDbEjercicio, pedido, avisos);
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
        case FinProcesoIB::Cancelado:
            break;
        case FinProcesoIB::Interrumpido:
            if (!r.error.isEmpty()) MsgExclamacion(r.error);
            MostrarEstado(Estado, kTextoComenzar);
            break;
    }
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
        List1->setFocus(Qt::OtherFocusReason);
    } else {
        cmdBotones[0]->setFocus(Qt::OtherFocusReason);
    }
    cancelado_ = false;
    cmdCancelPrn->hide();
    enCurso_ = false;
    if (cerrarAlTerminar_) close();
    return r.fin == FinProcesoIB::Finalizado;
}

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

bool frmInfListIB::TeclaOtros(const QString& texto) {
    // The text that stays once the selection is replaced.
    QString resto = txtOtros->text();
    if (txtOtros->hasSelectedText())
        resto.remove(txtOtros->selectionStart(), txtOtros->selectedText().size());
    const QChar c = texto[0];
    if (c == u'-') {
        if (resto.isEmpty()) txtOtros->setText(QStringLiteral("-"));
        return true;
    }
    const auto admitido = CaracterDecimal(resto, c, true);
    if (admitido && *admitido != c) txtOtros->insert(QString(*admitido));
    return !admitido || *admitido != c;
}

void frmInfListIB::SalirOtros() {
    const QString t = txtOtros->text().trimmed();
    if (t.isEmpty()) return;
    const Importe valor = LeerImporte(t).value_or(Importe());
    txtOtros->setText(Formato(valor, QStringLiteral("#############0.00")));
}

bool frmInfListIB::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        if (enCurso_) return true;
        if (origen == medMes || origen == medYear)
            close();
        else
            medMes->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!EsEnter(tecla)) return false;
    QWidget* siguiente = nullptr;
    if (origen == medMes) siguiente = medYear;
    if (origen == medYear) siguiente = txtOtros;
    if (origen == cboProceso) siguiente = cmdBotones[0];
    if (origen == List1) siguiente = cmdImprimir;
    if (origen == txtOtros) {
        if (txtOtros->text().trimmed().isEmpty()) txtOtros->setText(QStringLiteral("0"));
        siguiente = cmdBotones[0];
    }
    if (!siguiente) return false;
    siguiente->setFocus(Qt::TabFocusReason);
    return true;
}

bool frmInfListIB::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (w == txtOtros && evento->type() == QEvent::FocusOut) {
        // An empty field stays empty until it is left: then it reads 0.
        if (txtOtros->text().trimmed().isEmpty()) txtOtros->setText(QStringLiteral("0"));
        SalirOtros();
    }
    if (w && w->window() == this && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) && Tecla(w, k->key()))
            return true;
        const QString t = k->text();
        if (w == txtOtros && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && t.size() == 1 &&
            t[0].isPrint())
            return TeclaOtros(t);
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmInfListIB::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(this, evento->key())) return;
    QDialog::keyPressEvent(evento);
}

void frmInfListIB::closeEvent(QCloseEvent* evento) {
    if (enCurso_) {
        // The run stops at its next test and the window closes then.
        cancelado_ = true;
        cerrarAlTerminar_ = true;
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}
