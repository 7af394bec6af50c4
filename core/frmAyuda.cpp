/*
 * Shows a fixed set of one-line texts in a modal window with hand-made scrolling. The labels sit
 * on Picture1, a surface larger than area_, which clips it; the scroll bars move that surface by
 * negative offsets. The constructor builds everything and Form_Load stacks the labels, after which
 * FijarTexto may replace texts and refit the horizontal range. MostrarRecomendaciones is the
 * ready-made path: build, load the recommendations, run until closed.
 */
#include "frmAyuda.h"
#include "disposicion.h"
#include "rutinas.h"

#include <QLabel>
#include <QScrollBar>
#include <algorithm>

namespace {

// Layout measures are in twips, 1/20 of a point, and go through Pixeles before use: 120 is 6
// points and 200 is 10.
constexpr int kAnchoBarra = 255;  // twips
constexpr int kMargen = 120;      // twips, left and top of the first label
constexpr int kEspacio = 200;     // twips between labels

}  // namespace

frmAyuda::frmAyuda(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmAyuda"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // The size is fixed before any child is placed, because the geometry below is computed from
    // width() and height() and is not recomputed later.
    setFixedSize(Pixeles(11640), Pixeles(8745));
    setWindowTitle(QStringLiteral("Ayuda"));

    const int barra = Pixeles(kAnchoBarra);
    area_ = new QWidget(this);
    area_->setGeometry(0, 0, width() - barra, height() - barra);

    Picture1 = new QWidget(area_);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, Pixeles(50000), Pixeles(12120));
    for (int i = 0; i < kLineas; ++i) {
        auto* l = new QLabel(QStringLiteral("Label1"), Picture1);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        l->setWordWrap(false);
        // Plain text keeps Qt from reading angle brackets or other marks in a text as formatting.
        l->setTextFormat(Qt::PlainText);
        // All labels start at the same spot; Form_Load spreads them out.
        l->move(Pixeles(kMargen), Pixeles(kMargen));
        Label1[static_cast<size_t>(i)] = l;
    }

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setRange(0, 100);
    VScroll1->setGeometry(width() - barra, 0, barra, height() - barra);

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(0, height() - barra, width(), barra);
    // The bar stops one bar width short of the right edge, leaving the corner below the vertical
    // bar free.
    HScroll1 = new QScrollBar(Qt::Horizontal, Picture2);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setGeometry(0, 0, width() - barra, barra);

    connect(VScroll1, &QScrollBar::valueChanged, this, &frmAyuda::VScroll1_Change);
    connect(HScroll1, &QScrollBar::valueChanged, this, &frmAyuda::HScroll1_Change);

    // Comes last because it measures the labels and sets the range of HScroll1, so both must
    // exist.
    Form_Load();
}

// Stacks the labels from top to bottom, each placed from the one before it, so the loop has to run
// in ascending order. The font is set before adjustSize, since the weight changes the measured
// size.
void frmAyuda::Form_Load() {
    for (int i = 0; i < kLineas; ++i) {
        QLabel* l = Label1[static_cast<size_t>(i)];
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
        QFont f = l->font();
        f.setBold(false);
        l->setFont(f);
        l->adjustSize();
        if (i > 0) {
            const QLabel* anterior = Label1[static_cast<size_t>(i - 1)];
            // Adds the label's own height to the previous top. This works because at this point
            // all labels have the same text and font, hence the same height.
            l->move(anterior->x(), anterior->y() + l->height() + Pixeles(kEspacio));
        }
    }
    AjustarRangoHorizontal();
}

// Ignores an index outside 0 to kLineas - 1. The label grows to fit its text but the ones below
// are not moved, so a text should stay on a single line.
void frmAyuda::FijarTexto(int indice, const QString& texto) {
    if (indice < 0 || indice >= kLineas) return;
    QLabel* l = Label1[static_cast<size_t>(indice)];
    l->setText(texto);
    l->adjustSize();
    AjustarRangoHorizontal();
}

void frmAyuda::AjustarRangoHorizontal() {
    // Enough steps of 100 twips to bring the end of the longest line into view.
    int derecha = 0;
    for (const QLabel* l : Label1) derecha = std::max(derecha, l->x() + l->width());
    // What does not fit in the visible area, with a margin after the longest line. It is negative
    // when everything fits.
    const int sobra = Twips(derecha + Pixeles(kMargen) - area_->width());
    // Rounds up so the last stretch can be reached: 250 twips left over give (250 + 99) / 100 = 3
    // steps. A negative remainder ends as 0 and the bar has nothing to scroll.
    HScroll1->setRange(0, std::max(0, (sobra + 99) / 100));
}

void frmAyuda::VScroll1_Change(int valor) {
    // Each step is 100 twips. The offset is computed from the bar's value rather than added to the
    // last position, so rounding to pixels does not build up. The other coordinate is kept, which
    // lets both bars work independently.
    Picture1->move(Picture1->x(), -Pixeles(100 * valor));
}

void frmAyuda::HScroll1_Change(int valor) {
    Picture1->move(-Pixeles(100 * valor), Picture1->y());
}

std::array<QString, frmAyuda::kLineas> frmAyuda::TextosRecomendaciones(
    const QString& correoSoporte) {
    // An address that is empty or only blanks is replaced by a general phrase, so the sentence
    // that asks for a backup still reads complete.
    const QString casilla = correoSoporte.trimmed().isEmpty()
                                ? QStringLiteral("la casilla de soporte técnico de Koval")
                                : correoSoporte.trimmed();
    // The array has kLineas places: a longer list does not compile, and a shorter one would leave
    // empty texts at the end.
    return {
        QStringLiteral("Utilice una UPS para evitar problemas de energía en la PC que contiene la "
                       "base de datos (cortes de luz)"),
        QStringLiteral("Antes de comenzar a trabajar con Koval, lea el manual y reproduzca los "
                       "videos de los cursos de capacitación"),
        QStringLiteral("Tenga un técnico de confianza que verifique el correcto funcionamiento de "
                       "sus computadoras y de la red"),
        QStringLiteral("Si su PC esta en RED deje el servidor de base de datos de Koval, como "
                       "server 'dedicado' y no lo utilice como si fuera una PC común"),
        QStringLiteral("Participe de nuestros cursos de capacitación"),
        QStringLiteral("Si su PC esta lenta no dude en ampliarle la memoria RAM (si es necesario "
                       "compre una PC mas moderna) y adquirir MySql como base de datos de Koval"),
        QStringLiteral("Es de suma importancia que diariamente resguarde sus datos. Ante cualquier "
                       "eventualidad con su PC, usted podrá restablecer todas las operaciones "
                       "hasta la última copia de seguridad (Backup)"),
        QStringLiteral("Tener Internet banda ancha y una casilla de e-mail, para agilizar la "
                       "comunicación con nuestros técnicos"),
        QStringLiteral(
            "Cuando un técnico se lo solicite, envíe una copia de seguridad (Backup) a ") +
            casilla +
            QStringLiteral(", para que nuestro equipo pueda reproducir lo sucedido en su empresa"),
        QStringLiteral("Si usted desea una solución rápida y total, para que el software se "
                       "convierta en una herramienta y arroje prontos resultados, consúltenos por "
                       "las implementaciones que nuestros técnicos ofrecen a domicilio"),
    };
}

void frmAyuda::CargarRecomendaciones(const QString& correoSoporte) {
    const auto textos = TextosRecomendaciones(correoSoporte);
    for (int i = 0; i < kLineas; ++i) FijarTexto(i, textos[static_cast<size_t>(i)]);
    setWindowTitle(QStringLiteral("Recomendaciones"));
}

// The window lives on the stack and exec() blocks until it is closed, so the caller has nothing to
// free.
void frmAyuda::MostrarRecomendaciones(QWidget* padre, const QString& correoSoporte) {
    frmAyuda w(padre);
    w.CargarRecomendaciones(correoSoporte);
    w.exec();
}

void frmAyuda::showEvent(QShowEvent* e) {
    // Centred at every show event, before the base class handles it.
    CentrarVentana(this);
    QDialog::showEvent(e);
}
