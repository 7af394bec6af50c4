#include "frmActuModelosDeAsientos.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "estado.h"
#include "globales.h"
#include "grillatecleo.h"
#include "mensajes.h"
#include "modelos.h"
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"
#include "tipocomp.h"

namespace {

QTableWidget* CrearGrilla(QWidget* padre, const char* nombre) {
    auto* g = new QTableWidget(0, 2, padre);
    g->setObjectName(QString::fromLatin1(nombre));
    g->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Nombre")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setColumnWidth(0, 90);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setFrameShadow(QFrame::Plain);
    g->setMinimumHeight(180);
    return g;
}

// A row: the account (typed) and its name (shown only).
void PonerFila(QTableWidget* g, int fila, const QString& cuenta, const QString& nombre) {
    auto* c = new QTableWidgetItem(cuenta);
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    auto* n = new QTableWidgetItem(nombre);
    n->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    g->setItem(fila, 0, c);
    g->setItem(fila, 1, n);
}

void AgregarFila(QTableWidget* g, const QString& cuenta = {}, const QString& nombre = {}) {
    const int fila = g->rowCount();
    g->insertRow(fila);
    PonerFila(g, fila, cuenta, nombre);
}

}  // namespace

frmActuModelosDeAsientos::frmActuModelosDeAsientos(QWidget* padre)
    : VentanaABM(QStringLiteral("Modelos de asiento"), 9000, 6000, padre) {
    setObjectName(QStringLiteral("frmActuModelosDeAsientos"));
    txtCodigo = new QLineEdit(this);
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setMaxLength(8);
    txtCodigo->setMaximumWidth(90);
    lblCodigo = new QLabel(this);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    grdDebe = CrearGrilla(this, "grdDebe");
    grdHaber = CrearGrilla(this, "grdHaber");
    grdDebe->setAccessibleName(QStringLiteral("Cuentas del debe"));
    grdHaber->setAccessibleName(QStringLiteral("Cuentas del haber"));
    Estado = new QLabel(this);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setFrameShape(QFrame::Panel);
    Estado->setFrameShadow(QFrame::Sunken);

    auto* cabeza = new QHBoxLayout;
    auto* l = new QLabel(QStringLiteral("&Tipo de Comprobante:"), this);
    l->setBuddy(txtCodigo);
    cabeza->addWidget(l);
    cabeza->addWidget(txtCodigo);
    cabeza->addWidget(lblCodigo, 1);
    auto* grillas = new QGridLayout;
    grillas->addWidget(new QLabel(QStringLiteral("Debe"), this), 0, 0);
    grillas->addWidget(new QLabel(QStringLiteral("Haber"), this), 0, 1);
    grillas->addWidget(grdDebe, 1, 0);
    grillas->addWidget(grdHaber, 1, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(cabeza);
    principal->addLayout(grillas, 1);
    principal->addWidget(CrearBotones());
    principal->addWidget(Estado);

    setTabOrder(txtCodigo, grdDebe);
    setTabOrder(grdDebe, grdHaber);
    setTabOrder(grdHaber, cmdConfirma);

    for (int i = 0; i < 2; ++i) {
        QTableWidget* g = i == 0 ? grdDebe : grdHaber;
        tecleo_[i] = TecleoGrilla::Instalar(
            g, [](int, int columna, const QString& texto, QChar c) -> std::optional<QChar> {
                if (columna != 0 || texto.size() >= 8) return std::nullopt;
                return c;
            });
        AplicarFormatoGrilla(g);
    }
    FiltroBusqueda::Instalar(txtCodigo, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarTipoComp, QStringLiteral("CODIGO"));
    });

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuModelosDeAsientos::Grabar);
    connect(cmdModiCuenta, &QPushButton::clicked, this, [this] {
        Transicion t(this);
        HabilitarCampos(this, true);
        IrAGrilla(grdDebe);
    });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuModelosDeAsientos::Editar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuModelosDeAsientos::Eliminar);
    connect(cmdAnula, &QPushButton::clicked, this, &QWidget::close);

    PrepararControles({}, {txtCodigo});
    LimpiarGrillas();
    FijarTamano();
    txtCodigo->setFocus();
}

QTableWidget* frmActuModelosDeAsientos::Grilla(QObject* o) const {
    if (o == grdDebe || o == grdDebe->viewport()) return grdDebe;
    if (o == grdHaber || o == grdHaber->viewport()) return grdHaber;
    return nullptr;
}

void frmActuModelosDeAsientos::LimpiarGrillas() {
    for (QTableWidget* g : {grdDebe, grdHaber}) {
        g->setRowCount(0);
        AgregarFila(g);
        g->setCurrentCell(0, 0);
    }
}

void frmActuModelosDeAsientos::Restablecer() {
    txtCodigo->setEnabled(true);
    lblCodigo->clear();
    LimpiarGrillas();
}

void frmActuModelosDeAsientos::Vaciar(bool borrarCodigo) {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    HabilitarCampos(this, true);
    MostrarFila(-1);
    Restablecer();
    if (borrarCodigo) txtCodigo->clear();
    txtCodigo->setFocus(Qt::OtherFocusReason);
}

void frmActuModelosDeAsientos::IrAGrilla(QTableWidget* grilla) {
    if (!grilla->isEnabled()) return;
    grilla->setFocus(Qt::OtherFocusReason);
    grilla->setCurrentCell(std::max(grilla->currentRow(), 0), 0);
}

void frmActuModelosDeAsientos::SalirCodigo() {
    Transicion t(this);
    const QString codigo = txtCodigo->text().trimmed();
    if (codigo.isEmpty()) {
        txtCodigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    std::optional<TipoComprobante> tipo;
    bool hayModelo = false;
    Modelo modelo;
    const bool leido = ConReintento([&] {
        tipo = LeerTipoComp(DbEjercicio(), codigo);
        hayModelo = tipo && ExisteModelo(DbEjercicio(), codigo);
        if (hayModelo) modelo = LeerModelo(DbEjercicio(), codigo);
    });
    if (!leido) return;
    if (!tipo) {
        MsgExclamacion(kMsgTipoCompInexistente);
        lblCodigo->clear();
        txtCodigo->clear();
        txtCodigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!hayModelo) {
        modo_ = Modo::Alta;
        LimpiarGrillas();
        MostrarFila(0);
        HabilitarCampos(this, true);
        grdDebe->setFocus(Qt::OtherFocusReason);
    } else {
        modo_ = Modo::Cambio;
        for (int i = 0; i < 2; ++i) {
            QTableWidget* g = i == 0 ? grdDebe : grdHaber;
            const auto& lineas = i == 0 ? modelo.debe : modelo.haber;
            g->setRowCount(0);
            for (const LineaModelo& l : lineas) AgregarFila(g, l.cuenta, l.nombre);
            if (lineas.empty()) AgregarFila(g);
            g->setCurrentCell(0, 0);
        }
        HabilitarCampos(this, false);
        MostrarFila(1);
        cmdModifica->setFocus(Qt::OtherFocusReason);
    }
    grdDebe->setCurrentCell(std::max(grdDebe->currentRow(), 0), 0);
    lblCodigo->setText(tipo->nombre);
}

void frmActuModelosDeAsientos::Editar() {
    Transicion t(this);
    HabilitarCampos(this, true);
    txtCodigo->setEnabled(false);
    MostrarFila(0);
    IrAGrilla(grdDebe);
}

QStringList frmActuModelosDeAsientos::Cuentas(QTableWidget* g) const {
    QStringList r;
    for (int f = 0; f < g->rowCount(); ++f)
        r << (g->item(f, 0) ? g->item(f, 0)->text() : QString());
    return r;
}

void frmActuModelosDeAsientos::Grabar() {
    const QString codigo = txtCodigo->text().trimmed();
    if (codigo.isEmpty()) {
        Vaciar(true);
        return;
    }
    const QStringList debe = Cuentas(grdDebe);
    const QStringList haber = Cuentas(grdHaber);
    if (!ConReintento([&] { GrabarModelo(DbEjercicio(), codigo, debe, haber); })) return;
    Vaciar(true);
}

void frmActuModelosDeAsientos::Eliminar() {
    const QString codigo = txtCodigo->text().trimmed();
    if (!ConReintento([&] { BorrarModelo(DbEjercicio(), codigo); })) return;
    Vaciar(true);
}

void frmActuModelosDeAsientos::AceptarCuenta(QTableWidget* g) {
    const int fila = g->currentRow();
    if (fila < 0) return;
    QTableWidgetItem* item = g->item(fila, 0);
    const QString cuenta = item ? item->text().trimmed() : QString();
    std::optional<QString> nombre;
    if (!ConReintento([&] { nombre = NombreDe(DbEjercicio(), TablaNombres::PlanCuentas, cuenta); }))
        return;
    const int i = g == grdDebe ? 0 : 1;
    if (!nombre) {
        MsgExclamacion(kMsgCuentaInexistente);
        PonerFila(g, fila, QString(), g->item(fila, 1) ? g->item(fila, 1)->text() : QString());
        g->setCurrentCell(fila, 0);
        tecleo_[i]->Reiniciar();
        activateWindow();
        g->setFocus(Qt::OtherFocusReason);
        return;
    }
    PonerFila(g, fila, cuenta, *nombre);
    if (fila + 1 >= g->rowCount()) AgregarFila(g);
    g->setCurrentCell(fila + 1, 0);
    tecleo_[i]->Reiniciar();
}

void frmActuModelosDeAsientos::BuscarCuentaEn(QTableWidget* g) {
    const int fila = g->currentRow();
    if (fila < 0) return;
    const QString cuenta = BuscarCuenta(this).trimmed();
    activateWindow();
    g->setFocus(Qt::OtherFocusReason);
    if (cuenta.isEmpty()) return;
    PonerFila(g, fila, cuenta, g->item(fila, 1) ? g->item(fila, 1)->text() : QString());
    g->setCurrentCell(fila, 0);
    AceptarCuenta(g);
}

void frmActuModelosDeAsientos::CampoDejado(QWidget* campo) {
    if (campo == txtCodigo) SalirCodigo();
}

bool frmActuModelosDeAsientos::eventFilter(QObject* objeto, QEvent* evento) {
    QTableWidget* g = Grilla(objeto);
    if (g && objeto == g) {
        switch (evento->type()) {
            case QEvent::FocusIn:
                g->setFrameShadow(QFrame::Raised);
                MostrarEstado(Estado, QStringLiteral("Ingresar el número de la cuenta"));
                break;
            case QEvent::FocusOut:
                g->setFrameShadow(QFrame::Plain);
                break;
            case QEvent::KeyPress: {
                auto* k = static_cast<QKeyEvent*>(evento);
                controlSolo_ = k->key() == Qt::Key_Control && !k->isAutoRepeat();
                break;
            }
            case QEvent::KeyRelease: {
                auto* k = static_cast<QKeyEvent*>(evento);
                if (k->key() == Qt::Key_Control && !k->isAutoRepeat() && controlSolo_) {
                    controlSolo_ = false;
                    BuscarCuentaEn(g);
                    return true;
                }
                break;
            }
            default:
                break;
        }
    } else if (evento->type() == QEvent::FocusIn) {
        static const struct {
            const char* nombre;
            const char* texto;
        } kEstados[] = {
            {"txtCodigo", "Ingresar el Tipo de Comprobante [F1] Buscar - [Esc] Salida"},
            {"cmdConfirma", "Confirmar"},
            {"cmdModiCuenta", "Modificar datos existentes"},
            {"cmdSalir", "Salir"},
            {"cmdModifica", "Modificar Modelo"},
            {"cmdBorra", "Borrar Modelo"},
            {"cmdAnula", "Volver al menú anterior"},
        };
        for (const auto& e : kEstados)
            if (objeto->objectName() == QLatin1String(e.nombre))
                MostrarEstado(Estado, QString::fromUtf8(e.texto));
    }
    return VentanaABM::eventFilter(objeto, evento);
}

bool frmActuModelosDeAsientos::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_F6 || tecla == Qt::Key_F7) {
        IrAGrilla(tecla == Qt::Key_F6 ? grdDebe : grdHaber);
        return true;
    }
    if (origen == txtCodigo && EsEnter(tecla)) {
        SalirCodigo();
        return true;
    }
    if (QTableWidget* g = Grilla(origen); g && g->currentColumn() == 0) {
        if (EsEnter(tecla)) {
            AceptarCuenta(g);
            return true;
        }
        if (tecla == Qt::Key_F1) {
            BuscarCuentaEn(g);
            return true;
        }
    }
    return VentanaABM::Tecla(origen, tecla);
}

void frmActuModelosDeAsientos::Escape(QWidget* origen) {
    if (origen == txtCodigo) {
        close();
        return;
    }
    Vaciar(false);
}
