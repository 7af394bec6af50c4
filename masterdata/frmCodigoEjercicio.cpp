#include "frmCodigoEjercicio.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "basedatos.h"
#include "ejercicios.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {
QString CuatroDigitos(long long n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}
}  // namespace

frmCodigoEjercicio::frmCodigoEjercicio(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmCodigoEjercicio"));
    setWindowTitle(kTituloCodigoEjercicio);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(8580), Pixeles(7140));
    AplicarColorFondo(this, gColorFondoFormularios);

    auto* etiqueta = new QLabel(QStringLiteral("Codigo interno del ejercicio a Crear:"), this);
    etiqueta->setObjectName(QStringLiteral("Label1_0"));
    etiqueta->setGeometry(Pixeles(240), Pixeles(240), Pixeles(3000), Pixeles(300));

    medCodigo_ = new QLineEdit(this);
    medCodigo_->setObjectName(QStringLiteral("medCodigo"));
    medCodigo_->setInputMask(QStringLiteral("0000; "));
    medCodigo_->setGeometry(Pixeles(3360), Pixeles(180), Pixeles(900), Pixeles(330));

    lista_ = new QTreeWidget(this);
    lista_->setObjectName(QStringLiteral("List1"));
    lista_->setRootIsDecorated(false);
    lista_->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre del ejercicio"),
                             QStringLiteral("Sociedad")});
    lista_->setGeometry(Pixeles(240), Pixeles(720), Pixeles(8100), Pixeles(5400));
    lista_->header()->resizeSection(0, Pixeles(900));
    lista_->header()->resizeSection(1, Pixeles(3600));

    auto* aceptar = new QPushButton(this);
    aceptar->setObjectName(QStringLiteral("cmdBotones_0"));
    aceptar->setGeometry(Pixeles(5460), Pixeles(6360), Pixeles(1335), Pixeles(420));
    auto* salir = new QPushButton(this);
    salir->setObjectName(QStringLiteral("cmdBotones_1"));
    salir->setGeometry(Pixeles(6960), Pixeles(6360), Pixeles(1335), Pixeles(420));
    ConfigurarBotones(this);
    for (auto* b : {aceptar, salir}) b->setAutoDefault(false);
    connect(aceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(salir, &QPushButton::clicked, this, [this] { Salir(); });

    FiltroCampos::Instalar(this);
    for (QWidget* w : {static_cast<QWidget*>(medCodigo_), static_cast<QWidget*>(lista_),
                       static_cast<QWidget*>(aceptar), static_cast<QWidget*>(salir)})
        w->installEventFilter(this);

    CargarListaEjercicios();
    medCodigo_->setFocus();
}

void frmCodigoEjercicio::CargarListaEjercicios() {
    std::vector<FilaEjercicio> filas;
    std::optional<int> propuesta;
    ConReintento([&] {
        AsegurarBaseRutas();
        filas = LeerTodasLasRutas(*gDbRutas);
        propuesta = ProponerCodigoEjercicio(*gDbRutas);
    });
    lista_->clear();
    for (const FilaEjercicio& f : filas)
        new QTreeWidgetItem(lista_, {QString::number(f.ejercicio), f.nombre, f.sociedad});
    if (filas.empty())
        new QTreeWidgetItem(
            lista_, {QStringLiteral("----"), QStringLiteral("(Vacío)"), QStringLiteral("(Vacío)")});
    if (propuesta) medCodigo_->setText(CuatroDigitos(*propuesta));
}

void frmCodigoEjercicio::FormatearCodigo() {
    medCodigo_->setText(CuatroDigitos(medCodigo_->text().trimmed().toLongLong()));
}

bool frmCodigoEjercicio::Aceptar() {
    FormatearCodigo();
    const int codigo = medCodigo_->text().toInt();
    std::optional<QString> rechazo;
    if (codigo <= 0)
        rechazo = kTextoCodigoCero;
    else if (!ConReintento([&] {
                 AsegurarBaseRutas();
                 rechazo = ValidarCodigoEjercicio(codigo, *gDbRutas);
             }))
        return false;
    if (rechazo) {
        MsgExclamacion(*rechazo);
        medCodigo_->setFocus();
        return false;
    }
    gParamIntercambio = medCodigo_->text();
    accept();
    return true;
}

void frmCodigoEjercicio::Salir() {
    gParamIntercambio = QStringLiteral("-1");
    reject();
}

bool frmCodigoEjercicio::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Aceptar();
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            Salir();
            return true;
        }
    } else if (evento->type() == QEvent::FocusOut && objeto == medCodigo_) {
        FormatearCodigo();
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmCodigoEjercicio::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Aceptar();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        Salir();
        return;
    }
    QDialog::keyPressEvent(e);
}
