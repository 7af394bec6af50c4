/*
 * Keeps one shared, modeless wait window that stays readable while the caller's work blocks the
 * event loop. Ventana creates it on demand, Mostrar and Mensaje paint at once instead of waiting
 * for events, and Cerrar detaches it so that the next Ventana starts afresh.
 */
#include "frmMess.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "constantes.h"
#include "disposicion.h"
#include "globales.h"
#include "rutinas.h"

namespace {
// A QPointer turns null when the window is destroyed by whatever route, so no dangling pointer is
// handed out.
QPointer<frmMess>& Unica() {
    static QPointer<frmMess> ventana;
    return ventana;
}
}  // namespace

frmMess* frmMess::Ventana() {
    if (!Unica()) Unica() = new frmMess();
    return Unica();
}

bool frmMess::Existe() {
    return !Unica().isNull();
}

frmMess::frmMess(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmMess"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(kTituloPrograma);
    setModal(false);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    // The program's logo is the application's icon.
    const QIcon icono = QApplication::windowIcon();
    if (!icono.isNull()) imgLogo->setPixmap(icono.pixmap(64, 64));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);
    Label1->setMinimumWidth(300);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    lblEmpresa = new QLabel(QStringLiteral("Brenmoor Software"), this);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    // Hidden explicitly, otherwise showing the window would show the bar too.
    PB->setVisible(false);

    auto* g = new QGridLayout(this);
    g->addWidget(imgLogo, 0, 0, Qt::AlignCenter);
    g->addWidget(lblEmpresa, 1, 0, Qt::AlignCenter);
    g->addWidget(Label1, 0, 1);
    g->addWidget(Label2, 1, 1);
    g->addWidget(PB, 2, 0, 1, 2);
    AplicarColorFondo(this, gColorFondoFormularios);
}

// Pending events run before this returns, so other handlers may execute in the middle of the
// caller's work.
void frmMess::Mostrar() {
    show();
    raise();
    CentrarVentana(this);
    repaint();
    QCoreApplication::processEvents();
}

void frmMess::Mensaje(const QString& sMensaje) {
    Label1->setText(sMensaje);
    Label1->repaint();
}

// The shared pointer is cleared at once although deletion waits for the event loop; a Ventana call
// in between gets a new window. The comparison keeps a late call on an old window from detaching
// its successor.
void frmMess::Cerrar() {
    hide();
    if (Unica() == this) Unica() = nullptr;
    deleteLater();
}
