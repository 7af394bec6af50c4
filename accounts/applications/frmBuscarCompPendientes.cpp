#include "frmBuscarCompPendientes.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cabecera_asiento.h"
#include "campocuenta.h"
#include "cursorespera.h"
#include "disposicion.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "frmBuscar.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// A stored text equal to a typed one, without regard to blanks around them or to case; Null
// (an empty stored text) matches nothing.
bool TextoIgual(const QString& guardado, const QString& tecleado) {
    if (guardado.isNull()) return false;
    return guardado.trimmed().compare(tecleado.trimmed(), Qt::CaseInsensitive) == 0;
}

bool NumeroIgual(const QVariant& guardado, long long tecleado) {
    return guardado.isValid() && !guardado.isNull() && guardado.toLongLong() == tecleado;
}

// Widths in twips of the columns; Detalle and Cuenta take what is left.
constexpr int kAnchos[] = {200, 900, 400, 300, 600, 1100, 2600, 2200, 1300, 900, 900};

}  // namespace

frmBuscarCompPendientes::frmBuscarCompPendientes(QWidget* padre, std::shared_ptr<BaseDatos> db,
                                                 const QString& cuentaPedida,
                                                 OperacionPendiente operacion, bool todos)
    : QDialog(padre), db_(db ? std::move(db) : gDbEjercicio), operacion_(operacion) {
    setObjectName(QStringLiteral("frmBuscarCompPendientes"));
    setWindowTitle(kTituloBuscarComprobantes);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    CursorEspera espera;

    const QString cuenta = cuentaPedida.trimmed();

    ConstruirControles();
    QString error;
    if (db_) {
        error = ArmarBuscTmp(*db_, cuenta, todos);
        try {
            filas_ = LeerBuscTmp(*db_);
            Consulta q = db_->Preparar(QStringLiteral("SELECT Codigo, CtaCte FROM TipoComp"));
            while (q.Siguiente()) tipos_[ClaveTexto(q.Texto(0))] = q.Texto(1).trimmed();
        } catch (...) {
            error = ErrorActual().descripcion;
        }
    }
    Llenar();
    optBuscar[0]->setChecked(true);
    espera.Restaurar();
    if (!error.isEmpty()) MsgCritico(error);
}

void frmBuscarCompPendientes::ConstruirControles() {
    grdGrilla = new QTableWidget(0, static_cast<int>(std::size(kAnchos)), this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(QStringLiteral("Comprobantes"));
    grdGrilla->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Asiento"), QStringLiteral("TC"), QStringLiteral("L"),
         QStringLiteral("Suc."), QStringLiteral("Nro."), QStringLiteral("Detalle"),
         QStringLiteral("Cuenta"), QStringLiteral("Pendiente"), QStringLiteral("¿Transp.?"),
         QStringLiteral("Ejercicio")});
    int ancho = 0;
    for (size_t c = 0; c < std::size(kAnchos); ++c) {
        grdGrilla->setColumnWidth(static_cast<int>(c), Pixeles(kAnchos[c]));
        ancho += kAnchos[c];
    }
    grdGrilla->verticalHeader()->hide();
    grdGrilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGrilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGrilla->setTabKeyNavigation(false);
    grdGrilla->setMinimumSize(Pixeles(ancho + 600), Pixeles(3600));
    grdGrilla->setFrameShadow(QFrame::Plain);
    AplicarFormatoGrilla(grdGrilla);

    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setMaxLength(50);
    auto* lblBuscar = new QLabel(QStringLiteral("&Buscar:"), this);
    lblBuscar->setBuddy(txtBuscar);
    optBuscar[0] = new QRadioButton(QStringLiteral("&Número"), this);
    optBuscar[1] = new QRadioButton(QStringLiteral("&Detalle"), this);
    for (int i = 0; i < 2; ++i) optBuscar[i]->setObjectName(QStringLiteral("optBuscar_%1").arg(i));
    cmdBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setAutoDefault(false);

    auto* marco = new QGroupBox(QStringLiteral("Buscar por Número de Comprobante"), this);
    marco->setObjectName(QStringLiteral("Frame1"));
    auto campo = [&](const char* nombre, int largo) {
        auto* e = new QLineEdit(marco);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setMaxLength(largo);
        e->setFixedWidth(Pixeles(300 + 150 * largo));
        return e;
    };
    txtTComp = campo("txtTComp", 2);
    txtLComp = campo("txtLComp", 1);
    txtBComp = campo("txtBComp", 4);
    txtNComp = campo("txtNComp", 8);
    txtLComp->setAccessibleName(QStringLiteral("Letra"));
    txtBComp->setAccessibleName(QStringLiteral("Sucursal"));
    txtNComp->setAccessibleName(QStringLiteral("Número"));
    cmdBuscar2 = new QPushButton(QStringLiteral("Buscar"), marco);
    cmdBuscar2->setObjectName(QStringLiteral("cmdBuscar2"));
    cmdBuscar2->setAccessibleName(QStringLiteral("Buscar por número de comprobante"));
    cmdBuscar2->setAutoDefault(false);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(grdGrilla, 1);
    auto* texto = new QHBoxLayout;
    texto->addWidget(lblBuscar);
    texto->addWidget(txtBuscar, 1);
    texto->addWidget(optBuscar[0]);
    texto->addWidget(optBuscar[1]);
    texto->addWidget(cmdBuscar);
    raiz->addLayout(texto);
    auto* comprobante = new QHBoxLayout(marco);
    auto* lblTipo = new QLabel(QStringLiteral("T.Comp:"), marco);
    lblTipo->setBuddy(txtTComp);
    comprobante->addWidget(lblTipo);
    comprobante->addWidget(txtTComp);
    auto* lblNumero = new QLabel(QStringLiteral("Letra/Sucursal/Número:"), marco);
    lblNumero->setBuddy(txtLComp);
    comprobante->addWidget(lblNumero);
    comprobante->addWidget(txtLComp);
    comprobante->addWidget(txtBComp);
    comprobante->addWidget(txtNComp);
    comprobante->addStretch();
    comprobante->addWidget(cmdBuscar2);
    raiz->addWidget(marco);

    QWidget* orden[] = {grdGrilla, txtBuscar, optBuscar[0], optBuscar[1], cmdBuscar,
                        txtTComp,  txtLComp,  txtBComp,     txtNComp,     cmdBuscar2};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(marco),
                       static_cast<QWidget*>(optBuscar[0]), static_cast<QWidget*>(optBuscar[1])})
        AplicarColorFondo(w, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    IconoBotonBuscar(this);

    connect(cmdBuscar, &QPushButton::clicked, this, [this] { BuscarTexto(); });
    connect(cmdBuscar2, &QPushButton::clicked, this, [this] { BuscarComprobante(); });
    connect(grdGrilla, &QTableWidget::cellDoubleClicked, this, [this] { Elegir(); });
    FiltroBusqueda::Instalar(txtTComp, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarTiposComp, QStringLiteral("CODIGO"));
    });
    FiltroCampos::Instalar(this);
    // Installed last: the window sees keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void frmBuscarCompPendientes::Llenar() {
    grdGrilla->setRowCount(CantidadFilas());
    auto celda = [&](int fila, int columna, const QString& texto, bool derecha = false) {
        auto* it = new QTableWidgetItem(texto);
        if (derecha) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdGrilla->setItem(fila, columna, it);
    };
    for (int i = 0; i < CantidadFilas(); ++i) {
        const ComprobantePendiente& f = filas_[static_cast<size_t>(i)];
        celda(i, 0, QString());
        celda(i, 1, QString::number(f.asiento), true);
        celda(i, 2, f.tComp);
        celda(i, 3, f.lComp);
        celda(i, 4, f.bComp.isNull() ? QString() : Formato(f.bComp.toDouble(), "0000"), true);
        celda(i, 5, f.nComp.isNull() ? QString() : Formato(f.nComp.toDouble(), "00000000"), true);
        celda(i, 6, f.detalle);
        celda(i, 7, f.cuenta);
        celda(i, 8, Formato(f.pendiente, QStringLiteral("Standard")), true);
        celda(i, 9, f.transportado ? QStringLiteral("S") : QStringLiteral("N"));
        celda(i, 10, f.ejercicio.isNull() ? QString() : f.ejercicio.toString(), true);
    }
    if (CantidadFilas() > 0) grdGrilla->setCurrentCell(0, 1);
    grdGrilla->setFocus(Qt::OtherFocusReason);
    adjustSize();
    CentrarVentana(this);
}

int frmBuscarCompPendientes::FilaActual() const {
    return CantidadFilas() > 0 ? grdGrilla->currentRow() : -1;
}

bool frmBuscarCompPendientes::Buscar(
    const std::function<bool(const ComprobantePendiente&)>& cumple) {
    const int actual = FilaActual();
    int encontrada = -1;
    for (int i = actual + 1; i < CantidadFilas() && encontrada < 0; ++i)
        if (cumple(Fila(i))) encontrada = i;
    for (int i = actual - 1; i >= 0 && encontrada < 0; --i)
        if (cumple(Fila(i))) encontrada = i;
    if (encontrada < 0 && actual >= 0 && cumple(Fila(actual))) encontrada = actual;
    if (encontrada < 0) {
        MsgInformacion(kTextoBusquedaNoEncontrada);
        return false;
    }
    grdGrilla->setCurrentCell(encontrada, 1);
    grdGrilla->setFocus(Qt::OtherFocusReason);
    return true;
}

bool frmBuscarCompPendientes::BuscarTexto() {
    const QString texto = txtBuscar->text();
    const bool porNumero = optBuscar[0]->isChecked();
    return Buscar([&](const ComprobantePendiente& f) {
        const QString donde = porNumero ? QString::number(f.asiento) : f.detalle;
        return donde.contains(texto, Qt::CaseInsensitive);
    });
}

bool frmBuscarCompPendientes::BuscarComprobante() {
    const QString tipo = txtTComp->text();
    const QString letra = txtLComp->text();
    const auto boca = static_cast<long long>(Val(txtBComp->text()));
    const auto numero = static_cast<long long>(Val(txtNComp->text()));
    return Buscar([&](const ComprobantePendiente& f) {
        return TextoIgual(f.tComp, tipo) && TextoIgual(f.lComp, letra) &&
               NumeroIgual(f.bComp, boca) && NumeroIgual(f.nComp, numero);
    });
}

void frmBuscarCompPendientes::Elegir() {
    const int fila = FilaActual();
    if (fila < 0) {
        // Nothing to choose: only a lookup for any voucher closes.
        if (operacion_ == OperacionPendiente::Cualquiera) Terminar(nullptr);
        return;
    }
    const auto tipo = tipos_.find(ClaveTexto(Fila(fila).tComp));
    const QString direccion = tipo == tipos_.end() ? QString() : tipo->second;
    if (!PuedeElegir(operacion_, direccion)) return;
    Terminar(&Fila(fila));
}

void frmBuscarCompPendientes::Salir() {
    Terminar(nullptr);
}

void frmBuscarCompPendientes::Terminar(const ComprobantePendiente* elegido) {
    eleccion_ = {};
    if (elegido) {
        eleccion_.asiento = QString::number(elegido->asiento);
        eleccion_.transportado = elegido->transportado;
        if (elegido->transportado) eleccion_.ejercicio = elegido->ejercicio.toString();
    }
    terminado_ = true;
    if (elegido)
        accept();
    else
        reject();
}

void frmBuscarCompPendientes::EnterTipo() {
    const QString tipo = txtTComp->text().trimmed();
    if (!tipo.isEmpty() && tipos_.find(ClaveTexto(tipo)) == tipos_.end()) {
        MsgExclamacion(kMsgTipoComprobanteInexistente);
        txtTComp->setFocus(Qt::OtherFocusReason);
        return;
    }
    txtLComp->setFocus(Qt::OtherFocusReason);
}

bool frmBuscarCompPendientes::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        Salir();
        return true;
    }
    if (origen == grdGrilla) {
        if (EsEnter(tecla)) {
            Elegir();
            return true;
        }
        if (tecla == Qt::Key_Home || tecla == Qt::Key_End) {
            if (CantidadFilas() > 0)
                grdGrilla->setCurrentCell(tecla == Qt::Key_Home ? 0 : CantidadFilas() - 1, 1);
            return true;
        }
        return false;
    }
    if (!EsEnter(tecla)) return false;
    if (origen == optBuscar[0] || origen == optBuscar[1] || origen == cmdBuscar) {
        BuscarTexto();
    } else if (origen == txtBuscar) {
        MoverFoco(txtBuscar, true);
    } else if (origen == txtTComp) {
        EnterTipo();
    } else if (origen == txtLComp) {
        txtBComp->setFocus(Qt::OtherFocusReason);
    } else if (origen == txtBComp) {
        txtNComp->setFocus(Qt::OtherFocusReason);
    } else if (origen == txtNComp) {
        cmdBuscar2->setFocus(Qt::OtherFocusReason);
    } else if (origen == cmdBuscar2) {
        BuscarComprobante();
    } else {
        // Enter in the window itself chooses, as on the list.
        Elegir();
    }
    return true;
}

bool frmBuscarCompPendientes::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (w && w->window() == this) {
        if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(w, k->key()))
                return true;
        } else if (evento->type() == QEvent::FocusIn && w == grdGrilla) {
            grdGrilla->setFrameShadow(QFrame::Raised);
        } else if (evento->type() == QEvent::FocusOut && w == grdGrilla) {
            grdGrilla->setFrameShadow(QFrame::Plain);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmBuscarCompPendientes::keyPressEvent(QKeyEvent* evento) {
    if ((evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(this, evento->key()))
        return;
    QDialog::keyPressEvent(evento);
}

void frmBuscarCompPendientes::closeEvent(QCloseEvent* evento) {
    if (!terminado_) eleccion_ = {};
    QDialog::closeEvent(evento);
}

EleccionPendiente BuscarComprobantePendiente(QWidget* padre, const QString& cuenta,
                                             OperacionPendiente operacion, bool todos,
                                             std::shared_ptr<BaseDatos> db) {
    frmBuscarCompPendientes ventana(padre, std::move(db), cuenta, operacion, todos);
    ventana.exec();
    return ventana.Eleccion();
}
