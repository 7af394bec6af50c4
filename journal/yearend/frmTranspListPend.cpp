/*
 * Shows the pending vouchers in a modal window and turns the user's choice into a bool.
 * ConfirmarSaldosPendientes empties gParamIntercambio, runs the window and reads the answer back
 * from that global, so the global is the only channel between the two. The constructor fills the
 * list once and wires the buttons.
 */
#include "frmTranspListPend.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "campos_proceso.h"
#include "globales.h"
#include "mensajes.h"
#include "rutinas.h"
#include "transporte.h"

namespace {

// The headings over the list's columns (see LineaPendiente).
QString Titulos() {
    // The widths mirror LineaPendiente: 8 of date plus a space, 7 of entry plus two spaces, 30 of
    // description plus a space, then 16, a space and 16, 82 characters in all. Change both
    // together or the headings drift off the columns.
    return QStringLiteral("Fecha").leftJustified(9) + QStringLiteral("Asiento").leftJustified(9) +
           QStringLiteral("Detalle").leftJustified(31) +
           QStringLiteral("Monto").rightJustified(16) + u' ' +
           QStringLiteral("Pendiente").rightJustified(16);
}

}  // namespace

frmTranspListPend::frmTranspListPend(const QStringList& lineas, QWidget* padre)
    : DialogoIntercambio(padre) {
    setObjectName(QStringLiteral("frmTranspListPend"));
    setModal(true);
    setWindowTitle(kTituloSaldosPendientes);
    const QFont fija = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    lblTitulos = new QLabel(Titulos(), this);
    lblTitulos->setObjectName(QStringLiteral("lblTitulos"));
    lblTitulos->setFont(fija);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Asientos con saldo pendiente"));
    List1->setFont(fija);
    List1->addItems(lineas);
    if (List1->count() > 0) List1->setCurrentRow(0);
    const QFontMetrics medida(fija);
    List1->setMinimumWidth(medida.horizontalAdvance(Titulos()) + 40);
    List1->setMinimumHeight(medida.height() * 14);
    lblNota = new QLabel(kNotaSaldosPendientes, this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setWordWrap(true);
    BotonesProceso botones = CrearBotonesProceso(this);
    cmdBotones = botones.cmdBotones;

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(lblTitulos);
    raiz->addWidget(List1, 1);
    raiz->addWidget(lblNota);
    raiz->addWidget(botones.Agrega);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    ConfigurarBotones(this);
    // Set again after AplicarFuenteFormulario, because the columns line up only in a fixed-pitch
    // font.
    lblTitulos->setFont(fija);
    List1->setFont(fija);
    connect(cmdBotones[0], &QPushButton::clicked, this, &frmTranspListPend::Aceptar);
    connect(cmdBotones[1], &QPushButton::clicked, this, [this] { Entregar(QStringLiteral("NO")); });
    // Runs after all the controls exist; findChildren is recursive, so nested buttons get the
    // filter too.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    List1->setFocus(Qt::OtherFocusReason);
}

void frmTranspListPend::Aceptar() {
    const bool si = MsgBox(kMsgConfirmaTransporte, Icono::Exclamacion, Botones::SiNo,
                           Respuesta::No) == Respuesta::Si;
    Entregar(si ? QStringLiteral("SI") : QStringLiteral("NO"));
}

bool frmTranspListPend::Tecla(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Cancelar();
        return true;
    }
    return false;
}

bool ConfirmarSaldosPendientes(const QStringList& lineas, QWidget* padre) {
    // A leftover "SI" would otherwise count as a yes when the window closes without an answer.
    gParamIntercambio.clear();
    frmTranspListPend ventana(lineas, padre);
    ventana.exec();
    // Both "NO" and an empty answer give false.
    const bool si = gParamIntercambio == u"SI";
    gParamIntercambio.clear();
    return si;
}
