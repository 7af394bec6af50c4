/*
 * Runs the window of the restated balance sheet: the constructor assembles the ranges, the closing
 * index and the options, and a run goes from Generar through VerificarCuentaREI to
 * EmitirBalanceAjustado. There the index, accounts and dates are settled and gathered in a
 * PedidoAjustado, the work table is built on the worker, and the result is either turned into the
 * R.E.I. entry or printed. cuentaREI_ links the two steps, so the account has to be read before
 * the request is filled. Month and year handling is left to indice_, which the key and event
 * handlers ask first.
 */
#include "frmInfBalanceAjustado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "asiento_rei.h"
#include "basedatos.h"
#include "campo_indice_cierre.h"
#include "campocuenta.h"
#include "corrida_larga.h"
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
    // The window's public pointers are copies of those in indice_, so they must be set here,
    // before the layout, the tab order and the handlers use them.
    indice_ = std::make_unique<CampoIndiceCierre>(this);
    cboMes = indice_->cboMes;
    medYear = indice_->medYear;
    Label1_5 = indice_->Label1_5;
    cboMes->setAccessibleName(QStringLiteral("Mes del índice de cierre"));
    FijarPista(medYear, kPistaAnioIndice);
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
    indice_->CargarMeses();
    // This first reading serves a direct call of EmitirBalanceAjustado; a run through Generar
    // reads the account again.
    if (Db()) ConReintento([&] { cuentaREI_ = LeerCuentaREI(*Db()); });
    adjustSize();
    medCuentaD->setFocus();
}

// Defined here because the header only declares CampoIndiceCierre, and unique_ptr needs the
// complete type to delete it.
frmInfBalanceAjustado::~frmInfBalanceAjustado() = default;

// Generar calls this before looking at Check[2], so the printed report needs the account as well.
// Giving up the retry answers false without the notice and leaves cuentaREI_ as it was.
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
    indice_->MostrarIndiceCierre();
}

bool frmInfBalanceAjustado::Tecla(QWidget* origen, QKeyEvent* k) {
    if (indice_->Tecla(origen, k)) return true;
    if (!EsEnter(k->key()) || !SinModificadores(k)) return false;
    if (origen == medFechaD || origen == medFechaH) {
        auto* campo = static_cast<QLineEdit*>(origen);
        const std::optional<QDate> f = FechaDe(campo);
        // No value means the field holds no date text, and a value that is not valid means text
        // that is no date; just the second is refused here.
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
    return VentanaBalance::Tecla(origen, k);
}

bool frmInfBalanceAjustado::eventFilter(QObject* objeto, QEvent* evento) {
    // medYear is null until the constructor copies it, so testing it first also keeps indice_ from
    // being used before it exists.
    if (objeto == medYear && indice_->Evento(evento)) return true;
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
    // The combo counts from 0 and the months from 1: March is index 2 and is asked for as 3. With
    // year 0 nothing is read and indice stays 0, which the next test refuses.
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
        // Each field is tested again so that a bound already typed stays and just the empty one
        // takes its default.
        if (medCuentaD->text().trimmed().isEmpty()) medCuentaD->setText(d.cuentaD);
        if (medCuentaH->text().trimmed().isEmpty()) medCuentaH->setText(d.cuentaH);
    }
    PedidoAjustado p;
    const std::optional<QDate> d = FechaDe(medFechaD);
    const std::optional<QDate> h = FechaDe(medFechaH);
    // The default replaces a missing date only. A text that is no date arrives as an invalid
    // QDate, passes through value_or unchanged and is refused below.
    p.periodo.desde = d.value_or(LeerFecha(DefectoDe(medFechaD)));
    p.periodo.hasta = h.value_or(LeerFecha(DefectoDe(medFechaH)));
    if (!p.periodo.desde.isValid() || !p.periodo.hasta.isValid()) {
        PunteroNormal();
        MsgExclamacion(kTextoFechasIncorrectas);
        medFechaD->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The dates used go back into the fields because the report heading is later composed from
    // their text.
    medFechaD->setText(FormatoFecha(p.periodo.desde));
    medFechaH->setText(FormatoFecha(p.periodo.hasta));
    p.rango = Rango();
    p.indiceCierre = indice;
    p.cuentaREI = cuentaREI_;

    // Read before the worker starts: the same answer must steer both the build and the ending, and
    // the worker should not read a control.
    const bool rei = Check[2]->isChecked();
    // Past its point of no return the entry is written while the window says that the step
    // cannot be interrupted: a stop asked meanwhile waits for the write.
    const auto grabando = [this](const std::function<void()>& escribir) {
        // Created and destroyed through EnVentana because it works on cmdCancelPrn, while this
        // lambda runs on the worker. If the creation throws, escribir is not called.
        std::unique_ptr<PasoIninterrumpible> paso;
        EnVentana([&] {
            paso = std::make_unique<PasoIninterrumpible>(
                cmdCancelPrn, [ventana = QPointer<frmInfBalanceAjustado>(this)](const QString& t) {
                    if (ventana) ventana->MostrarEstadoTexto(t);
                });
        });
        // Undone on the window's thread too.
        const auto quitar = qScopeGuard([&] {
            // The guard runs inside a destructor, where an escaping exception would end the
            // process. Releasing the pointer leaves the object undeleted on purpose, as its
            // destructor must not run on the worker.
            try {
                EnVentana([&] { paso.reset(); });
            } catch (const CorridaDetenida&) {
                // The program ends: the window goes with it.
                (void)paso.release();
            }
        });
        escribir();
    };
    // The build and the entry on the run's worker, while the window answers.
    FinREI fin = FinREI::Abandonado;
    // The lambda works on this method's locals by reference, which holds because EnHilo hands back
    // the build's result before they go away. fin keeps Abandonado unless the build ends as Armado
    // and the entry was asked for.
    const FinBalance armado = EnHilo<FinBalance>([&] {
        SaldosREI saldos;
        const FinBalance f = ArmarBalanceAjustado(*Db(), p, &saldos, Avisos());
        if (f == FinBalance::Armado && rei) {
            PunteroNormal();
            fin = GenerarAsientoREI(*Db(), p.periodo.hasta, saldos, {}, grabando);
        }
        return f;
    });
    if (armado != FinBalance::Armado) return false;
    PunteroNormal();
    if (rei) {
        // A write given up (Cancel at the retry prompt, the rule's plain notice after a stop)
        // says nothing more, and neither does a stopped run past the entry's own message.
        if (fin == FinREI::Abandonado || Detenida()) return fin == FinREI::Generado;
        MsgInformacion(kTextoVerBalanceREI);
        return fin == FinREI::Generado;
    }
    // Reached only without the R.E.I. entry; the heading repeats the dates, month and year from
    // the controls.
    const QString fechas = QStringLiteral("Desde el ") + medFechaD->text() +
                           QStringLiteral(" Hasta el ") + medFechaH->text();
    const QString linea = QStringLiteral("Índice de ") + cboMes->currentText() +
                          QStringLiteral(" de  ") + medYear->text();
    return ImprimirBalanceControl(Titulo(),
                                  PlantillaBalance(Check[0]->isChecked(), Check[1]->isChecked()),
                                  {fechas, QStringLiteral("BALANCE AJUSTADO"), QString(), linea});
}
