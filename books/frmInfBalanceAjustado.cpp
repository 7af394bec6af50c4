/*
 * Collects an account range, a period and the month and year of a closing index, then builds the
 * adjusted balance from them. Generar first confirms that the REI account is set, then
 * EmitirBalanceAjustado validates the index and the dates, fills empty fields and has the balance
 * built. From there it either generates the REI entry from the balances returned or prints the
 * report. The month list and medYear work as a pair: display, search and run all read both.
 */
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

// The keypad flag is masked out because Qt sets it for the Enter of the numeric keypad, which must
// count as a plain Enter.
bool SinModificadores(const QKeyEvent* k) {
    return (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

frmInfBalanceAjustado::frmInfBalanceAjustado(QWidget* padre)
    : VentanaBalance("frmInfBalanceAjustado", kTituloBalanceAjustado,
                     VarianteFechas(SalidaFecha::DefectoYEjercicio), padre) {
    CursorEspera espera;
    QGridLayout* rango =
        CrearCampos({QStringLiteral("Nº Cuenta Desde:"), QStringLiteral("Nº Cuenta Hasta:"),
                     QStringLiteral("Fecha Desde:"), QStringLiteral("Fecha Hasta:"), kPistaCuentas,
                     kPistaFechas},
                    3);
    cboMes = new QComboBox(this);
    cboMes->setObjectName(QStringLiteral("cboMes"));
    cboMes->setAccessibleName(QStringLiteral("Mes del índice de cierre"));
    medYear = new QLineEdit(this);
    medYear->setObjectName(QStringLiteral("medYear"));
    medYear->setMaxLength(4);
    // Accepts zero to four digits, so the field can be emptied while typing. It limits what the
    // user types; a text set by the program does not go through it.
    medYear->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), medYear));
    medYear->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    medYear->setAccessibleName(QStringLiteral("Año del índice de cierre"));
    FijarPista(medYear, kPistaAnio);
    Label1_5 = new QLabel(QStringLiteral("0,00"), this);
    Label1_5->setObjectName(QStringLiteral("Label1_5"));
    Label1_5->setAccessibleName(QStringLiteral("Indice de cierre"));
    auto* indice = new QHBoxLayout;
    indice->addWidget(CrearEtiqueta(QStringLiteral("&Indice de cierre del al Mes / Año:"), cboMes));
    indice->addWidget(cboMes);
    indice->addWidget(medYear);
    indice->addWidget(Label1_5);
    indice->addStretch();
    Disponer(rango, indice);
    OrdenTabulacion({cboMes, medYear});
    Preparar();
    CargarDefectos(true, false, false);
    // The items go in calendar order because the month number is taken as currentIndex() + 1:
    // index 0 is month 1, index 11 is month 12.
    for (int m = 1; m <= 12; ++m) cboMes->addItem(NombreMes(m));
    cboMes->setCurrentIndex(0);
    // A first reading of the account. A failure here does not stop the window, as
    // VerificarCuentaREI reads it again on each run.
    if (Db()) ConReintento([&] { cuentaREI_ = LeerCuentaREI(*Db()); });
    adjustSize();
    medCuentaD->setFocus();
}

// Reads the account afresh, so a change made while the window is open is picked up. A failed read
// returns before cuentaREI_ is touched and keeps the earlier value; an account that comes back
// empty is stored and stops the run with a message.
bool frmInfBalanceAjustado::VerificarCuentaREI() {
    QString cuenta;
    if (Db() && !ConReintento([&] { cuenta = LeerCuentaREI(*Db()); })) return false;
    cuentaREI_ = cuenta;
    if (!cuenta.isEmpty()) return true;
    PunteroNormal();
    MsgInformacion(kTextoFaltaREI);
    return false;
}

// Rewrites the year with four digits and shows the index of that month. The number is padded, not
// completed with a century: 24 becomes 0024, and an empty field becomes 0000.
void frmInfBalanceAjustado::MostrarIndiceCierre() {
    const int anio = static_cast<int>(Val(medYear->text()));
    medYear->setText(Formato(static_cast<double>(anio), QStringLiteral("0000")));
    Label1_5->setText(Formato(IndiceMes(anio, cboMes->currentIndex() + 1), QString()));
}

// The flag is cleared before the search opens, so that the release of a Control key still held
// cannot start a second one. The month's name is used as a column name in the query, so NombreMes
// must match the columns of Indices. An empty answer leaves the year as it was.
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
        // An empty date is accepted here, because the run replaces it with the field's default;
        // just a text that is no date goes on to the message and is cleared.
        if (!f || f->isValid()) return false;  // the frame's Enter
        MsgExclamacion(kTextoFechasIncorrectas);
        campo->clear();
        MoverFoco(campo, true);
        return true;
    }
    if (origen == medYear) {
        MostrarIndiceCierre();
        // Moving the focus also triggers the FocusOut branch of eventFilter, which formats the
        // year again with the same result.
        Check[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return VentanaBalance::Tecla(origen, k);
}

// Control pressed and released alone in the year field opens the search, like F1. Every key press
// updates the flag, so with Control+C the C sets it to false and the later release of Control does
// nothing. FocusOut is not consumed, and the field still handles it.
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

// The order matters: the check refreshes cuentaREI_, which the second step copies into the
// request.
bool frmInfBalanceAjustado::Generar() {
    if (!VerificarCuentaREI()) return false;
    return EmitirBalanceAjustado();
}

bool frmInfBalanceAjustado::EmitirBalanceAjustado() {
    if (!Db()) return false;
    const int anio = static_cast<int>(Val(medYear->text()));
    double indice = 0;
    // Year 0 means no year was entered, so the database is not asked. The index then keeps its
    // initial 0 and both cases end in the same message.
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
    // An absent value means an empty field and takes the default. A mistyped date is present but
    // invalid, so value_or keeps it and the test below stops the run.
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
    // The dates really used go back to the fields, as the report's heading takes its text from
    // there.
    medFechaD->setText(FormatoFecha(p.periodo.desde));
    medFechaH->setText(FormatoFecha(p.periodo.hasta));
    p.rango = Rango();
    p.indiceCierre = indice;
    p.cuentaREI = cuentaREI_;

    SaldosREI saldos;
    // Any result other than Armado ends the run before an entry or a report is made from
    // incomplete balances.
    if (ArmarBalanceAjustado(*Db(), p, &saldos, Avisos()) != FinBalance::Armado) return false;
    PunteroNormal();
    // With this option the run ends with the entry instead of the printed report, and its result
    // tells whether the entry was generated.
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
