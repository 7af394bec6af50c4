/*
 * Builds a month's report in two stages: a worker fills the work table, then the window's thread
 * opens the preview. ArmarControlIB takes the month and year, claims the run, locks the entry
 * controls and waits for the worker, which learns of a stop through the callbacks in
 * AvisosControlIB. Two values then decide the ending: hecho says whether the step was completed,
 * resultado what it found.
 */
#include "frmInfControlIB.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "controlib.h"
#include "cursorespera.h"
#include "estado.h"
#include "globales.h"
#include "mensajes.h"
#include "mesanio.h"
#include "reintento.h"
#include "rutinas.h"
#include "ventana_informe.h"

namespace {

const QString kTextoComenzar = QStringLiteral("Comenzar con el listado");  // 3000

}  // namespace

frmInfControlIB::frmInfControlIB(QWidget* padre)
    : VentanaMesIB(QStringLiteral("frmInfControlIB"), kTituloControlIB, padre) {
    // The command buttons become children of this frame because a disabled parent disables its
    // children: one call locks them all during a run. cmdCancelPrn stays outside it and remains
    // usable.
    Agrega = new QFrame(this);
    Agrega->setObjectName(QStringLiteral("Agrega"));
    auto* datos = new QGridLayout;
    datos->addWidget(campos_->etiquetaMes, 0, 0);
    datos->addWidget(medMes, 0, 1, Qt::AlignLeft);
    datos->addWidget(campos_->etiquetaAnio, 1, 0);
    datos->addWidget(medYear, 1, 1, Qt::AlignLeft);
    datos->setColumnStretch(2, 1);
    auto* marco = new QHBoxLayout(Agrega);
    marco->setContentsMargins(0, 0, 0, 0);
    marco->addStretch();
    for (QPushButton* b : cmdBotones) {
        b->setParent(Agrega);
        marco->addWidget(b);
    }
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
    AplicarColorFondo(Agrega, gColorFondoFormularios);
    Preparar();
    resize(sizeHint().expandedTo(QSize(360, 170)));
}

QWidget* frmInfControlIB::SiguienteEnter(QWidget* origen) {
    if (origen == medMes) return medYear;
    if (origen == medYear) return cmdBotones[0];
    return nullptr;
}

// The refusals come before EmpezarCorrida, so they owe no TerminarCorrida; past that point the
// code runs through to it without an early return.
bool frmInfControlIB::ArmarControlIB() {
    if (EnCurso()) return false;
    const std::optional<MesAnio> mesAnio = MesAnioDeLaCorrida();
    if (!mesAnio) return false;
    if (!EmpezarCorrida()) return false;
    CursorEspera cursor;
    Agrega->setEnabled(false);
    medMes->setEnabled(false);
    medYear->setEnabled(false);
    AvisosControlIB avisos;
    avisos.cancelado = Cancelacion();
    avisos.estado = EstadoDesdeHilo();
    // The starting values describe a run that completed nothing, so a block that never finishes
    // cannot pass for a built report.
    ResultadoControlIB resultado = ResultadoControlIB::Cancelado;
    bool hecho = false;
    // The work table on the run's worker, the preview on the window's thread.
    const bool corrida = EnHilo([&] {
        hecho = ConReintento([&] {
            resultado = ArmarInformeControlIB(DbEjercicio(), mesAnio->mes, mesAnio->anio, avisos);
        });
    });
    // A step given up because of the stop is a stop; an error the run let through is said by
    // TerminarCorrida.
    if (Detenida() && (!corrida || !hecho)) {
        // For example, a stop that makes the step fail leaves hecho false; raising it here leads
        // to MostrarCancelada below, while Cancel at a retry prompt without a stop keeps it false
        // and restores the start text.
        hecho = true;
        resultado = ResultadoControlIB::Cancelado;
    }
    // The preview's own result replaces hecho, so a table that was built but not shown still
    // returns false.
    if (hecho && resultado == ResultadoControlIB::Armado)
        hecho = ImprimirInforme(kTituloControlIB, kPlantillaControlIB);
    cursor.Restaurar();
    medMes->setEnabled(true);
    medYear->setEnabled(true);
    Agrega->setEnabled(true);
    // The button can take the focus only now that its frame is enabled again.
    cmdBotones[0]->setFocus(Qt::OtherFocusReason);
    TerminarCorrida();
    if (hecho && resultado == ResultadoControlIB::SinDatos) {
        MsgExclamacion(kMsgSinDatosControlIB);
        return false;
    }
    // Stopped by CANCELAR or Esc (a retry prompt's Cancel leaves hecho false).
    if (hecho && resultado == ResultadoControlIB::Cancelado)
        MostrarCancelada();
    else
        MostrarEstado(Estado, kTextoComenzar);
    return hecho && resultado == ResultadoControlIB::Armado;
}
