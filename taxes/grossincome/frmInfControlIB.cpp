#include "frmInfControlIB.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "basedatos.h"
#include "controlib.h"
#include "cryReport.h"
#include "cursorespera.h"
#include "estado.h"
#include "globales.h"
#include "ingresosbrutos.h"
#include "mensajes.h"
#include "mesanio.h"
#include "pistas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kTextoComenzar = QStringLiteral("Comenzar con el listado");  // 3000

BaseDatos& DbEjercicio() {
    if (!gDbEjercicio) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    return *gDbEjercicio;
}

// The report control's settings for the control report; throws ErrorOperacion.
void ImprimirControlIB() {
    cryReport& r = ControlInforme();
    r.Formulas.fill(QString());
    r.WindowTitle = kTituloControlIB;
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    const QRect area = pantalla ? pantalla->geometry() : QRect();
    r.WindowLeft = 0;
    r.WindowTop = 0;
    r.WindowWidth = area.width();
    r.WindowHeight = area.height();
    r.WindowState = 0;
    r.DataFiles[0] = gRutaTemporal;
    r.ReportFileName = gCarpetaPrograma + QStringLiteral("/Reports/") + kPlantillaControlIB;
    r.WindowState = 2;
    r.Formulas[0] = FormulaTexto(QStringLiteral("Empresa"), gNombreEmpresa);
    r.Destination = 0;
    r.PrintReport();
}

}  // namespace

frmInfControlIB::frmInfControlIB(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmInfControlIB"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(CaptionVentana(kTituloControlIB));
    campos_ = new CamposMesAnio(this);
    medMes = campos_->medMes;
    medYear = campos_->medYear;
    Agrega = new QFrame(this);
    Agrega->setObjectName(QStringLiteral("Agrega"));
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(Agrega);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        cmdBotones[i]->setAutoDefault(true);
    }
    ConfigurarBotones(this);
    cmdCancelPrn = new QPushButton(QStringLiteral("CANCELAR"), this);
    cmdCancelPrn->setObjectName(QStringLiteral("cmdCancelPrn"));
    cmdCancelPrn->setAutoDefault(true);
    cmdCancelPrn->hide();
    Estado = CrearEstado(this);

    auto* datos = new QGridLayout;
    datos->addWidget(campos_->etiquetaMes, 0, 0);
    datos->addWidget(medMes, 0, 1, Qt::AlignLeft);
    datos->addWidget(campos_->etiquetaAnio, 1, 0);
    datos->addWidget(medYear, 1, 1, Qt::AlignLeft);
    datos->setColumnStretch(2, 1);
    auto* marco = new QHBoxLayout(Agrega);
    marco->setContentsMargins(0, 0, 0, 0);
    marco->addStretch();
    for (QPushButton* b : cmdBotones) marco->addWidget(b);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdCancelPrn);
    botones->addWidget(Agrega, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(datos);
    principal->addStretch();
    principal->addLayout(botones);
    principal->addWidget(Estado);
    setTabOrder(medMes, medYear);
    setTabOrder(medYear, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);
    setTabOrder(cmdBotones[1], cmdCancelPrn);

    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { ArmarControlIB(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCancelPrn, &QPushButton::clicked, this, [this] { cancelado_ = true; });

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarColorFondo(Agrega, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    FiltroCampos::Instalar(this);
    campos_->Vigilar();
    // After the field look, which takes the focus events of the fields.
    auto* pistas = new PistasEstado(Estado);
    pistas->Agregar(medMes, QStringLiteral("Ingresar el Mes de Proceso"));
    pistas->Agregar(medYear, QStringLiteral("Ingresar el Año de Proceso"));
    pistas->AgregarBotones({{cmdBotones[0], QStringLiteral("Comenzar con el proceso")},
                            {cmdBotones[1], kTextoVolverMenu}});
    // Installed last, so the window sees keys before the field filters.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    resize(sizeHint().expandedTo(QSize(360, 170)));
    medMes->setFocus();
}

bool frmInfControlIB::ArmarControlIB() {
    if (enCurso_) return false;
    const std::optional<MesAnio> mesAnio = campos_->Leer();
    if (!mesAnio) {
        MsgInformacion(kMsgIngresarMesAnio);
        medMes->setFocus(Qt::OtherFocusReason);
        return false;
    }
    CursorEspera cursor;
    enCurso_ = true;
    cancelado_ = false;
    cmdCancelPrn->show();
    cmdCancelPrn->setFocus(Qt::OtherFocusReason);
    Agrega->setEnabled(false);
    medMes->setEnabled(false);
    medYear->setEnabled(false);
    AvisosControlIB avisos;
    avisos.cancelado = [this] {
        QCoreApplication::processEvents();
        return cancelado_;
    };
    avisos.estado = [this](const QString& texto) { MostrarEstado(Estado, texto); };
    ResultadoControlIB resultado = ResultadoControlIB::Cancelado;
    bool hecho = ConReintento([&] {
        resultado = ArmarInformeControlIB(DbEjercicio(), mesAnio->mes, mesAnio->anio, avisos);
    });
    if (hecho && resultado == ResultadoControlIB::Armado) hecho = ConReintento(ImprimirControlIB);
    cursor.Restaurar();
    medMes->setEnabled(true);
    medYear->setEnabled(true);
    Agrega->setEnabled(true);
    cmdBotones[0]->setFocus(Qt::OtherFocusReason);
    cancelado_ = false;
    cmdCancelPrn->hide();
    enCurso_ = false;
    if (hecho && resultado == ResultadoControlIB::SinDatos) {
        MsgExclamacion(kMsgSinDatosControlIB);
        hecho = false;
    } else {
        hecho = hecho && resultado == ResultadoControlIB::Armado;
        MostrarEstado(Estado, kTextoComenzar);
    }
    if (cerrarAlTerminar_) close();
    return hecho;
}

bool frmInfControlIB::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        if (enCurso_) return true;
        if (origen == medMes || origen == medYear)
            close();
        else
            medMes->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
    if (origen == medMes) {
        medYear->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (origen == medYear) {
        cmdBotones[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool frmInfControlIB::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (w && w->window() == this && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(w, k->key()))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmInfControlIB::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(this, evento->key())) return;
    QDialog::keyPressEvent(evento);
}

void frmInfControlIB::closeEvent(QCloseEvent* evento) {
    if (enCurso_) {
        cancelado_ = true;
        cerrarAlTerminar_ = true;
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}
