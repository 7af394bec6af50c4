#include "frmInfBalanceAjustado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "asiento_rei.h"
#include "basedatos.h"
#include "campocuenta.h"
#include "cursorespera.h"
#include "formato.h"
#include "indices.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kPistaCuentas =
    QStringLiteral("Ingresar el rango de cuentas (vacío: todo el plan) - [F1] Buscar");
const QString kPistaFechas = QStringLiteral("Ingresar el rango de fechas de los movimientos");
const QString kPistaAnio = QStringLiteral("Ingresar el año del índice de cierre - [F1] Buscar");

VentanaInforme::Variante VarianteAjustado() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::DefectoYEjercicio;
    return v;
}

bool SinModificadores(const QKeyEvent* k) {
    return (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

frmInfBalanceAjustado::frmInfBalanceAjustado(QWidget* padre)
    : VentanaInforme("frmInfBalanceAjustado", kTituloBalanceAjustado, VarianteAjustado(), padre) {
    CursorEspera espera;
    Construir();
    Preparar();
    CargarDefectos(true, false, false);
    for (int m = 1; m <= 12; ++m) cboMes->addItem(NombreMes(m));
    cboMes->setCurrentIndex(0);
    if (Db()) ConReintento([&] { cuentaREI_ = LeerCuentaREI(*Db()); });
    adjustSize();
    medCuentaD->setFocus();
}

void frmInfBalanceAjustado::Construir() {
    medCuentaD = CrearCampoCuenta("medCuentaD", nullptr, kPistaCuentas, true);
    medCuentaH = CrearCampoCuenta("medCuentaH", nullptr, kPistaCuentas, true);
    medFechaD = CrearCampoFecha("medFechaD", kPistaFechas, true);
    medFechaH = CrearCampoFecha("medFechaH", kPistaFechas);
    cboMes = new QComboBox(this);
    cboMes->setObjectName(QStringLiteral("cboMes"));
    cboMes->setAccessibleName(QStringLiteral("Mes del índice de cierre"));
    medYear = new QLineEdit(this);
    medYear->setObjectName(QStringLiteral("medYear"));
    medYear->setMaxLength(4);
    medYear->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), medYear));
    medYear->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    medYear->setAccessibleName(QStringLiteral("Año del índice de cierre"));
    FijarPista(medYear, kPistaAnio);
    Label1_5 = new QLabel(QStringLiteral("0,00"), this);
    Label1_5->setObjectName(QStringLiteral("Label1_5"));
    Label1_5->setAccessibleName(QStringLiteral("Indice de cierre"));
    Check[0] = new QCheckBox(QStringLiteral("Incluir Unidades en el informe"), this);
    Check[1] = new QCheckBox(
        QStringLiteral("Mostrar los saldos de las cuentas &encolumnados para exportar a Excel"),
        this);
    Check[2] = new QCheckBox(QStringLiteral("Crea el asiento R.E.I.?"), this);
    for (int i = 0; i < 3; ++i) Check[i]->setObjectName(QStringLiteral("Check_%1").arg(i));
    CrearBotones();
    CrearEstado();

    auto* rango = new QGridLayout;
    rango->addWidget(CrearEtiqueta(QStringLiteral("Nº Cuenta Desde:"), medCuentaD), 0, 0);
    rango->addWidget(medCuentaD, 0, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Nº Cuenta Hasta:"), medCuentaH), 1, 0);
    rango->addWidget(medCuentaH, 1, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Fecha Desde:"), medFechaD), 2, 0);
    rango->addWidget(medFechaD, 2, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Fecha Hasta:"), medFechaH), 3, 0);
    rango->addWidget(medFechaH, 3, 1);
    rango->setColumnStretch(2, 1);

    auto* indice = new QHBoxLayout;
    indice->addWidget(CrearEtiqueta(QStringLiteral("&Indice de cierre del al Mes / Año:"), cboMes));
    indice->addWidget(cboMes);
    indice->addWidget(medYear);
    indice->addWidget(Label1_5);
    indice->addStretch();

    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(rango);
    raiz->addLayout(indice);
    for (QCheckBox* c : Check) raiz->addWidget(c);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);

    setTabOrder(medCuentaD, medCuentaH);
    setTabOrder(medCuentaH, medFechaD);
    setTabOrder(medFechaD, medFechaH);
    setTabOrder(medFechaH, cboMes);
    setTabOrder(cboMes, medYear);
    setTabOrder(medYear, Check[0]);
    setTabOrder(Check[0], Check[1]);
    setTabOrder(Check[1], Check[2]);
    setTabOrder(Check[2], cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);
}

bool frmInfBalanceAjustado::VerificarCuentaREI() {
    QString cuenta;
    if (Db() && !ConReintento([&] { cuenta = LeerCuentaREI(*Db()); })) return false;
    cuentaREI_ = cuenta;
    if (!cuenta.isEmpty()) return true;
    PunteroNormal();
    MsgInformacion(kTextoFaltaREI);
    return false;
}

void frmInfBalanceAjustado::MostrarIndiceCierre() {
    const int anio = static_cast<int>(Val(medYear->text()));
    medYear->setText(Formato(static_cast<double>(anio), QStringLiteral("0000")));
    Label1_5->setText(Formato(IndiceMes(anio, cboMes->currentIndex() + 1), QString()));
}

void frmInfBalanceAjustado::BuscarAnio() {
    anioControlSolo_ = false;
    const QString sql = QStringLiteral("select year as Año,") +
                        NombreMes(cboMes->currentIndex() + 1) + QStringLiteral(" from Indices");
    const QString elegido = BuscarGenerico(this, sql, QStringLiteral("Año")).trimmed();
    if (!elegido.isEmpty()) medYear->setText(elegido);
    medYear->setFocus(Qt::OtherFocusReason);
}

bool frmInfBalanceAjustado::Tecla(QWidget* origen, QKeyEvent* k) {
    if (origen == medYear && k->key() == Qt::Key_F1 && SinModificadores(k)) {
        BuscarAnio();
        return true;
    }
    if (!EsEnter(k->key()) || !SinModificadores(k)) return false;
    if (origen == medFechaD || origen == medFechaH) {
        auto* campo = static_cast<QLineEdit*>(origen);
        const std::optional<QDate> f = FechaDe(campo);
        if (!f || f->isValid()) return false;  // the frame's Enter
        MsgExclamacion(kTextoFechasIncorrectas);
        campo->clear();
        MoverFoco(campo, true);
        return true;
    }
    if (origen == medYear) {
        MostrarIndiceCierre();
        Check[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (origen == medCuentaD || origen == medCuentaH || qobject_cast<QCheckBox*>(origen)) {
        MoverFoco(origen, true);
        return true;
    }
    return false;
}

bool frmInfBalanceAjustado::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == medYear) {
        if (evento->type() == QEvent::FocusOut) MostrarIndiceCierre();
        if (evento->type() == QEvent::KeyPress)
            anioControlSolo_ = static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Control;
        if (evento->type() == QEvent::KeyRelease && anioControlSolo_ &&
            static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Control) {
            BuscarAnio();
            return true;
        }
    }
    return VentanaInforme::eventFilter(objeto, evento);
}

bool frmInfBalanceAjustado::Generar() {
    if (!VerificarCuentaREI()) return false;
    return EmitirBalanceAjustado();
}

bool frmInfBalanceAjustado::EmitirBalanceAjustado() {
    if (!Db()) return false;
    const int anio = static_cast<int>(Val(medYear->text()));
    double indice = 0;
    if (anio != 0 &&
        !ConReintento([&] { indice = IndiceMes(*Db(), anio, cboMes->currentIndex() + 1); }))
        return false;
    if (anio == 0 || indice == 0) {
        PunteroNormal();
        MsgExclamacion(kTextoIndiceCero);
        medYear->setFocus(Qt::OtherFocusReason);
        return false;
    }
    Label1_5->setText(Formato(indice, QString()));

    // Empty account fields take the chart's first and last accounts.
    if (medCuentaD->text().trimmed().isEmpty() || medCuentaH->text().trimmed().isEmpty()) {
        DefectosInforme d;
        if (!ConReintento([&] { d = LeerDefectosInforme(*Db()); })) return false;
        if (medCuentaD->text().trimmed().isEmpty()) medCuentaD->setText(d.cuentaD);
        if (medCuentaH->text().trimmed().isEmpty()) medCuentaH->setText(d.cuentaH);
    }
    PedidoAjustado p;
    const std::optional<QDate> d = FechaDe(medFechaD);
    const std::optional<QDate> h = FechaDe(medFechaH);
    p.periodo.desde = d.value_or(LeerFecha(DefectoDe(medFechaD)));
    p.periodo.hasta = h.value_or(LeerFecha(DefectoDe(medFechaH)));
    if (!p.periodo.desde.isValid() || !p.periodo.hasta.isValid()) {
        PunteroNormal();
        MsgExclamacion(kTextoFechasIncorrectas);
        medFechaD->setFocus(Qt::OtherFocusReason);
        return false;
    }
    medFechaD->setText(FormatoFecha(p.periodo.desde));
    medFechaH->setText(FormatoFecha(p.periodo.hasta));
    p.rango = {medCuentaD->text().trimmed(), medCuentaH->text().trimmed()};
    p.indiceCierre = indice;
    p.cuentaREI = cuentaREI_;

    AvisosBalance avisos;
    avisos.sondeo = [this] { return Sondear(); };
    avisos.antesDeMostrar = [this] { PunteroNormal(); };
    SaldosREI saldos;
    if (ArmarBalanceAjustado(*Db(), p, &saldos, avisos) != FinBalance::Armado) return false;
    PunteroNormal();
    if (Check[2]->isChecked()) {
        const FinREI fin = GenerarAsientoREI(*Db(), p.periodo.hasta, saldos);
        MsgInformacion(kTextoVerBalanceREI);
        return fin == FinREI::Generado;
    }
    const QString fechas = QStringLiteral("Desde el ") + medFechaD->text() +
                           QStringLiteral(" Hasta el ") + medFechaH->text();
    const QString linea = QStringLiteral("Índice de ") + cboMes->currentText() +
                          QStringLiteral(" de  ") + medYear->text();
    return ImprimirBalanceControl(Titulo(),
                                  PlantillaBalance(Check[0]->isChecked(), Check[1]->isChecked()),
                                  {fechas, QStringLiteral("BALANCE AJUSTADO"), QString(), linea});
}
