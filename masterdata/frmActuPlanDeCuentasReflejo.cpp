#include "frmActuPlanDeCuentasReflejo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kOchoBlancos = QStringLiteral("        ");

BaseDatos& Db() {
    if (!gDbEjercicio) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    return *gDbEjercicio;
}

}  // namespace

frmActuPlanDeCuentasReflejo::frmActuPlanDeCuentasReflejo(QWidget* padre)
    : VentanaABM(QStringLiteral("Plan de cuentas resumido"), 8385, 5295, padre) {
    setObjectName(QStringLiteral("frmActuPlanDeCuentasReflejo"));
    txtNumero = new QLineEdit(this);
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtNumero->setMaxLength(8);
    txtNombre = new QLineEdit(this);
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    txtNombre->setMaxLength(40);
    cboImputable = new QComboBox(this);
    cboImputable->setObjectName(QStringLiteral("cboImputable"));
    cboImputable->addItems({QStringLiteral("Sí"), QStringLiteral("No")});
    medSumariza = new QLineEdit(this);
    medSumariza->setObjectName(QStringLiteral("medSumariza"));
    medSumariza->setMaxLength(8);
    lblSumariza = new QLabel(this);
    lblSumariza->setObjectName(QStringLiteral("lblSumariza"));
    lblSumariza->setMinimumWidth(200);

    auto* grilla = new QGridLayout;
    auto etiqueta = [this](const QString& t, QWidget* campo) {
        auto* l = new QLabel(t, this);
        l->setBuddy(campo);
        return l;
    };
    grilla->addWidget(etiqueta(QStringLiteral("Codigo de Cuenta:"), txtNumero), 0, 0);
    grilla->addWidget(txtNumero, 0, 1);
    grilla->addWidget(etiqueta(QStringLiteral("Descripcion:"), txtNombre), 1, 0);
    grilla->addWidget(txtNombre, 1, 1, 1, 2);
    grilla->addWidget(etiqueta(QStringLiteral("Imputable ?"), cboImputable), 2, 0);
    grilla->addWidget(cboImputable, 2, 1);
    grilla->addWidget(etiqueta(QStringLiteral("Sumarizar en la Cuenta"), medSumariza), 3, 0);
    grilla->addWidget(medSumariza, 3, 1);
    grilla->addWidget(lblSumariza, 3, 2);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grilla);
    principal->addStretch();
    principal->addWidget(CrearBotones());

    setTabOrder(txtNumero, txtNombre);
    setTabOrder(txtNombre, cboImputable);
    setTabOrder(cboImputable, medSumariza);
    setTabOrder(medSumariza, cmdConfirma);
    Encadenar(txtNombre, cboImputable);
    Encadenar(cboImputable, medSumariza);
    Encadenar(medSumariza, nullptr);

    FiltroBusqueda::Instalar(txtNumero, [](QWidget* p) { return BuscarCuentaResumen(p); });
    FiltroBusqueda::Instalar(medSumariza, [](QWidget* p) { return BuscarCuentaResumen(p); });

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuPlanDeCuentasReflejo::Aceptar);
    connect(cmdModiCuenta, &QPushButton::clicked, this, &frmActuPlanDeCuentasReflejo::Editar);
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuPlanDeCuentasReflejo::Editar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuPlanDeCuentasReflejo::Eliminar);
    connect(cmdAnula, &QPushButton::clicked, this, &QWidget::close);

    PrepararControles({medSumariza}, {txtNumero});
    FijarTamano();
    cboImputable->setCurrentIndex(1);  // "No" at opening
    txtNumero->setFocus();
}

void frmActuPlanDeCuentasReflejo::Limpiar() {
    txtNombre->clear();
    cboImputable->setCurrentIndex(0);
    medSumariza->setText(kOchoBlancos);
    lblSumariza->clear();
}

void frmActuPlanDeCuentasReflejo::Inactivo() {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    mostrada_.clear();
    txtNumero->setEnabled(true);
    txtNumero->clear();
    txtNumero->setFocus(Qt::OtherFocusReason);
    HabilitarCampos(this, true);
    Limpiar();
    MostrarFila(-1);
}

void frmActuPlanDeCuentasReflejo::Alta() {
    modo_ = Modo::Alta;
    mostrada_.clear();
    HabilitarCampos(this, true);
    Limpiar();
    MostrarFila(0);
}

void frmActuPlanDeCuentasReflejo::SalirNumero() {
    Transicion t(this);
    if (txtNumero->text().trimmed().isEmpty()) {
        txtNumero->setFocus(Qt::OtherFocusReason);
        return;
    }
    bool existe = false;
    if (!ConReintento([&] { existe = LeerCuentaResumen(Db(), txtNumero->text()).has_value(); }))
        return;
    if (!existe || !MostrarCuenta()) {
        Alta();
        return;
    }
    modo_ = Modo::Cambio;
    MostrarFila(1);
    cmdModifica->setFocus(Qt::OtherFocusReason);
    HabilitarCampos(this, false);
}

bool frmActuPlanDeCuentasReflejo::MostrarCuenta() {
    std::optional<CuentaResumen> c;
    if (!ConReintento([&] { c = LeerCuentaResumen(Db(), txtNumero->text()); }) || !c) return false;
    mostrada_ = c->numero;
    txtNumero->setText(c->numero);
    txtNombre->setText(c->nombre);
    cboImputable->setCurrentIndex(c->imputable);
    medSumariza->setText(c->sumariza.isEmpty() ? kOchoBlancos : c->sumariza);
    EtiquetaSumariza();
    return true;
}

void frmActuPlanDeCuentasReflejo::EtiquetaSumariza() {
    if (medSumariza->text().trimmed().isEmpty()) {
        lblSumariza->setText(QStringLiteral(" "));
        return;
    }
    std::optional<QString> nombre;
    if (!ConReintento([&] {
            nombre = NombreDe(Db(), TablaNombres::PlanCuentasResumen, medSumariza->text());
        }))
        return;
    lblSumariza->setText(nombre ? *nombre : kMsgCuentaInexistente);
}

void frmActuPlanDeCuentasReflejo::Editar() {
    Transicion t(this);
    HabilitarCampos(this, true);
    txtNombre->setFocus(Qt::OtherFocusReason);
    txtNumero->setEnabled(false);
    MostrarFila(0);
}

bool frmActuPlanDeCuentasReflejo::ValidarSumariza() {
    QString mensaje;
    if (!ConReintento([&] {
            mensaje =
                ::ValidarSumariza(Db(), TablaPlan::Resumen, txtNumero->text(), medSumariza->text());
        }))
        return false;
    if (mensaje.isEmpty()) return true;
    MsgExclamacion(mensaje);
    Transicion t(this);
    medSumariza->setFocus(Qt::OtherFocusReason);
    return false;
}

void frmActuPlanDeCuentasReflejo::Aceptar() {
    if (!ValidarSumariza()) return;
    if (txtNumero->text().trimmed().isEmpty()) {
        Inactivo();
        txtNumero->setText(kOchoBlancos);
        SeleccionarTexto(txtNumero);
        return;
    }
    CuentaResumen c;
    c.numero = modo_ == Modo::Cambio ? mostrada_ : txtNumero->text().trimmed();
    c.nombre = txtNombre->text();
    c.imputable = cboImputable->currentIndex();
    c.sumariza = medSumariza->text();
    bool grabada = false;
    if (!ConReintento([&] { grabada = GrabarCuentaResumen(Db(), c, modo_ != Modo::Cambio); }))
        return;
    if (!grabada) {
        MsgBox(kMsgCuentaInexistente);
        return;
    }
    Inactivo();
    txtNumero->setText(kOchoBlancos);
    SeleccionarTexto(txtNumero);
}

void frmActuPlanDeCuentasReflejo::Eliminar() {
    if (!MsgPreguntaSi(kMsgEliminarCuenta, true)) return;
    bool borrada = false;
    const QString numero = mostrada_.isEmpty() ? txtNumero->text() : mostrada_;
    if (!ConReintento([&] { borrada = BorrarCuentaResumen(Db(), numero); })) return;
    if (!borrada) {
        MsgExclamacion(kMsgReflejoEnUso);
        return;
    }
    Inactivo();
    txtNumero->setText(kOchoBlancos);
    SeleccionarTexto(txtNumero);
}

void frmActuPlanDeCuentasReflejo::CampoDejado(QWidget* campo) {
    if (campo == txtNumero) SalirNumero();
}

bool frmActuPlanDeCuentasReflejo::Tecla(QWidget* origen, int tecla) {
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (enter && origen == txtNumero) {
        if (txtNumero->text().trimmed().isEmpty()) {
            close();
            return true;
        }
        SalirNumero();
        if (modo_ == Modo::Alta) {
            Transicion t(this);
            txtNombre->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    if (enter && origen == medSumariza) {
        EtiquetaSumariza();
        IrSiguiente(medSumariza);
        return true;
    }
    return VentanaABM::Tecla(origen, tecla);
}

void frmActuPlanDeCuentasReflejo::Escape(QWidget* origen) {
    if (origen == txtNumero) {
        close();
        return;
    }
    Inactivo();
}
