/*
 * Builds the about box and the help window directly and compares their public widgets with
 * expected texts, sizes and positions. Expected pixel values go through Px, so that tests and
 * windows share one rounding of twips. Key and mouse events are sent straight to the windows,
 * whose visibility and result are then read. For the help window, Leer copies the lines of one
 * opening into a Disposicion, which outlives that window and can be compared with the next
 * opening.
 */
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include "entorno.h"
#include "frmAcercaDe.h"
#include "frmAyuda.h"

namespace {

class AcercaDe : public EntornoPrueba {};

// Rounds to the nearest pixel at 15 twips each: Px(200) is 207 / 15 = 13. Integer division cuts
// towards zero, so this holds for positive values; for a leftward or upward move the callers
// negate the result.
constexpr int Px(int twips) {
    return (twips + 7) / 15;
}

// One flat colour, so that reading any single pixel tells which logo a window shows.
QPixmap Liso(const QColor& c) {
    QPixmap p(40, 40);
    p.fill(c);
    return p;
}

// Texts and places are kept in label order, and the comparison covers both, so two equal lines
// that swapped places count as a difference.
struct Disposicion {
    QStringList textos;
    std::vector<QRect> lugares;
    bool operator==(const Disposicion&) const = default;
};

Disposicion Leer(const frmAyuda& w) {
    Disposicion d;
    for (const QLabel* l : w.Label1) {
        d.textos << l->text();
        d.lugares.push_back(l->geometry());
    }
    return d;
}

}  // namespace

TEST_F(AcercaDe, MuestraTituloYVersion) {
    frmAbout w;
    EXPECT_EQ(w.objectName(), "frmAbout");
    EXPECT_EQ(w.windowTitle(), "Acerca de Tallyra");
    EXPECT_EQ(w.lblTitle->text(), "Tallyra");
    EXPECT_EQ(w.lblModulo->text(), "Tallyra");
    EXPECT_TRUE(w.lblTitle->font().bold());
    EXPECT_DOUBLE_EQ(w.lblTitle->font().pointSizeF(), 27.75);
    EXPECT_TRUE(w.lblModulo->font().italic());
    EXPECT_TRUE(w.lblVersion->font().italic());
    // Compared with the program's own numbers, so a new revision needs no change here; only major
    // and minor are pinned below.
    const VersionPrograma v = VersionDelPrograma();
    EXPECT_EQ(w.lblVersion->text(),
              QString("Versión %1.%2.%3").arg(v.mayor).arg(v.menor).arg(v.revision));
    // The program is version 7.0, the same the main window's status bar shows.
    EXPECT_TRUE(w.lblVersion->text().startsWith("Versión 7.0."))
        << w.lblVersion->text().toStdString();
    // No part may carry a leading zero: 7.0.5 matches, 7.0.05 does not.
    EXPECT_TRUE(QRegularExpression("^Versión (0|[1-9]\\d*)\\.(0|[1-9]\\d*)\\.(0|[1-9]\\d*)$")
                    .match(w.lblVersion->text())
                    .hasMatch());
    EXPECT_EQ(TextoVersion({1, 2, 30}), "Versión 1.2.30");
    EXPECT_EQ(TextoVersion({0, 1, 0}), "Versión 0.1.0");
    EXPECT_EQ(w.cmdOK->text(), "Aceptar");
    // 6750 by 6420 twips gives 450 by 428 pixels.
    EXPECT_EQ(w.size(), QSize(Px(6750), Px(6420)));
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w.imgLogo->size(), QSize(Px(2295), Px(2295)));
    EXPECT_FALSE(w.imgLogo->pixmap().isNull());
}

TEST_F(AcercaDe, EscYEnterCierran) {
    {
        frmAbout w;
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        // Both keys hide the window, so the result is what tells the two ways out apart.
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    {
        frmAbout w;
        w.show();
        QTest::keyClick(&w, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    {
        frmAbout w;
        w.show();
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(AcercaDe, ElLogoSeCopiaDeLaVentanaPrincipal) {
    QWidget principal;
    principal.setObjectName("frmAAAPrincipal");
    auto* imgLogo = new QLabel(&principal);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setPixmap(Liso(Qt::red));
    frmAbout w;
    EXPECT_EQ(w.imgLogo->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));

    frmAbout dado(nullptr, Liso(Qt::green));  // a logo handed over wins
    EXPECT_EQ(dado.imgLogo->pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));
}

TEST_F(AcercaDe, RecomendacionesConSusDiezTextos) {
    frmAyuda w;
    EXPECT_EQ(w.windowTitle(), "Ayuda");
    w.CargarRecomendaciones("soporte@ejemplo.com.ar");
    EXPECT_EQ(w.windowTitle(), "Recomendaciones");
    EXPECT_EQ(w.Label1[0]->text(),
              "Utilice una UPS para evitar problemas de energía en la PC que contiene la base de "
              "datos (cortes de luz)");
    EXPECT_EQ(w.Label1[4]->text(), "Participe de nuestros cursos de capacitación");
    EXPECT_EQ(w.Label1[7]->text(),
              "Tener Internet banda ancha y una casilla de e-mail, para agilizar la comunicación "
              "con nuestros técnicos");
    EXPECT_TRUE(w.Label1[8]->text().contains("soporte@ejemplo.com.ar"));
    EXPECT_TRUE(w.Label1[9]->text().startsWith("Si usted desea una solución rápida y total"));
    for (int i = 0; i < frmAyuda::kLineas; ++i) {
        const QLabel* l = w.Label1[static_cast<size_t>(i)];
        EXPECT_EQ(l->objectName(), QString("Label1_%1").arg(i));
        EXPECT_FALSE(l->font().bold());
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_FALSE(l->wordWrap());
        // The label is at least as wide as its text, so nothing is cut off without wrapping.
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));  // one line
        if (i > 0) {
            const QLabel* a = w.Label1[static_cast<size_t>(i - 1)];
            // Each line starts 13 pixels, Px(200), below the end of the one before.
            EXPECT_EQ(l->y(), a->y() + l->height() + Px(200));
            EXPECT_EQ(l->x(), a->x());
        }
    }
    // The horizontal bar reaches the end of the longest line.
    EXPECT_GT(w.HScroll1->maximum(), 0);
    EXPECT_EQ(w.VScroll1->minimum(), 0);
    EXPECT_EQ(w.VScroll1->maximum(), 100);
}

TEST_F(AcercaDe, RecomendacionesAbiertasDosVecesIguales) {
    Disposicion primera, segunda;
    {
        frmAyuda w;
        w.CargarRecomendaciones("soporte@ejemplo.com.ar");
        w.show();
        w.VScroll1->setValue(30);  // scrolled away before closing
        w.close();
        // Closing only hides this window, which lives until the end of the block, so its labels
        // can still be read.
        primera = Leer(w);
    }
    {
        frmAyuda w;
        w.CargarRecomendaciones("soporte@ejemplo.com.ar");
        w.show();
        segunda = Leer(w);
        EXPECT_EQ(w.Picture1->pos(), QPoint(0, 0));
    }
    EXPECT_EQ(primera, segunda);
    EXPECT_EQ(primera.textos.size(), 10);
}

TEST_F(AcercaDe, LasBarrasMuevenElPanel) {
    frmAyuda w;
    w.CargarRecomendaciones();
    w.VScroll1->setValue(3);
    // The bar's value is scaled before rounding: 3 steps of 100 twips give Px(300) = 20 pixels,
    // where three times Px(100) would give 21.
    EXPECT_EQ(w.Picture1->y(), -Px(300));
    w.HScroll1->setValue(2);
    EXPECT_EQ(w.Picture1->x(), -Px(200));
    EXPECT_EQ(w.Picture1->y(), -Px(300));
    w.VScroll1->setValue(0);
    w.HScroll1->setValue(0);
    EXPECT_EQ(w.Picture1->pos(), QPoint(0, 0));
    // Without a mailbox the request names the support mailbox in general.
    EXPECT_TRUE(w.Label1[8]->text().contains("soporte técnico"));
}
