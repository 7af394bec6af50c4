/*
 * Shows the program's title, picture and version in a small white modal dialog that one button
 * accepts. The constructor creates and places the controls, then calls Form_Load, which fills in
 * the texts and the picture. The picture is the one the caller passes, else the one found in an
 * open main window, else one painted here at run time, so the box has a picture even when no main
 * window exists. The version numbers are fixed at build time through three macros.
 */
#include "frmAcercaDe.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "constantes.h"
#include "disposicion.h"
#include "rutinas.h"

#ifndef TALLYRA_VERSION_MAYOR
// Zeros apply when the build sets no version, and the text then reads "Versión 0.0.0". Only the
// first macro is tested, so a build that defines it must define the other two as well.
#define TALLYRA_VERSION_MAYOR 0
#define TALLYRA_VERSION_MENOR 0
#define TALLYRA_VERSION_REVISION 0
#endif

namespace {

// Finds the window by object name, so this code needs neither its class nor its header. A null
// pixmap means no such window or no picture in it, and Form_Load then falls back to LogoTallyra.
QPixmap LogoDeVentanaPrincipal() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("frmAAAPrincipal")) continue;
        if (auto* img = w->findChild<QLabel*>(QStringLiteral("imgLogo"))) {
            const QPixmap p = img->pixmap();
            if (!p.isNull()) return p;
        }
    }
    return QPixmap();
}

}  // namespace

VersionPrograma VersionDelPrograma() {
    return {TALLYRA_VERSION_MAYOR, TALLYRA_VERSION_MENOR, TALLYRA_VERSION_REVISION};
}

QString TextoVersion(const VersionPrograma& v) {
    // Each arg() fills the lowest marker still open, so the order of the calls matters: {2, 5, 1}
    // gives "Versión 2.5.1".
    return QStringLiteral("Versión %1.%2.%3").arg(v.mayor).arg(v.menor).arg(v.revision);
}

QPixmap LogoTallyra() {
    // A ledger page: a dark blue rounded square, ruled lines and a white "T".
    QPixmap p(256, 256);
    // A new pixmap has undefined content; clearing it first keeps the corners outside the rounded
    // square transparent.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath marco;
    marco.addRoundedRect(QRectF(8, 8, 240, 240), 36, 36);
    g.fillPath(marco, QColor(0x1F, 0x3A, 0x68));
    g.setPen(QPen(QColor(0x6F, 0x8F, 0xC0), 4));
    // y takes the values 170, 195 and 220, three lines below the foot of the "T" at 154.
    for (int y = 170; y <= 220; y += 25) g.drawLine(40, y, 216, y);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    // The bar and the stem are both centred on x = 128: 56 + 144 / 2 and 113 + 30 / 2.
    g.drawRect(56, 44, 144, 30);
    g.drawRect(113, 44, 30, 110);
    return p;
}

frmAbout::frmAbout(QWidget* padre, const QPixmap& logo) : QDialog(padre) {
    setObjectName(QStringLiteral("frmAbout"));
    // CustomizeWindowHint drops the default title bar set, leaving just the title and the close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Pixeles(6750), Pixeles(6420));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setScaledContents(true);
    imgLogo->setGeometry((width() - Pixeles(2295)) / 2, Pixeles(240), Pixeles(2295), Pixeles(2295));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont ft = lblTitle->font();
    ft.setPointSizeF(27.75);
    ft.setBold(true);
    lblTitle->setFont(ft);
    lblTitle->setGeometry(Pixeles(120), Pixeles(2700), width() - 2 * Pixeles(120), Pixeles(840));

    QFont fe = font();
    fe.setPointSizeF(9.75);
    fe.setItalic(true);
    fe.setStretch(QFont::Condensed);
    lblModulo = new QLabel(this);
    lblModulo->setObjectName(QStringLiteral("lblModulo"));
    lblModulo->setAlignment(Qt::AlignCenter);
    lblModulo->setFont(fe);
    lblModulo->setGeometry(Pixeles(120), Pixeles(3720), width() - 2 * Pixeles(120), Pixeles(360));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setFont(fe);
    lblVersion->setGeometry(Pixeles(120), Pixeles(4140), width() - 2 * Pixeles(120), Pixeles(360));

    cmdOK = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdOK->setGeometry((width() - Pixeles(1260)) / 2, Pixeles(5400), Pixeles(1260), Pixeles(375));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Must stay last, because it writes to the labels created above.
    Form_Load(logo);
}

void frmAbout::Form_Load(const QPixmap& logo) {
    lblModulo->setText(kTituloPrograma);
    setWindowTitle(QStringLiteral("Acerca de ") + kTituloPrograma);
    QPixmap imagen = logo.isNull() ? LogoDeVentanaPrincipal() : logo;
    if (imagen.isNull()) imagen = LogoTallyra();
    imgLogo->setPixmap(imagen);
    lblVersion->setText(TextoVersion(VersionDelPrograma()));
    lblTitle->setText(kTituloPrograma);
}

void frmAbout::showEvent(QShowEvent* e) {
    // Centred on the screen.
    CentrarVentana(this);
    QDialog::showEvent(e);
}
