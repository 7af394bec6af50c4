/*
 * Asks for the code of a fiscal year to create, next to a list of the existing ones, and returns
 * it as text in gParamIntercambio. The constructor loads the list and a proposed code from the
 * routes database. Aceptar normalises the entry, validates it against that database and closes
 * only when no objection comes back. Salir hands back "-1" instead of a code.
 */
#include "frmCodigoEjercicio.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "ejercicios.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {
// Pads with zeros to at least four digits: 7 becomes "0007". Longer numbers are not cut.
QString CuatroDigitos(long long n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}
}  // namespace

frmCodigoEjercicio::frmCodigoEjercicio(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmCodigoEjercicio"));
    setWindowTitle(kTituloCodigoEjercicio);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    AplicarColorFondo(this, gColorFondoFormularios);

    auto* etiqueta = new QLabel(QStringLiteral("Codigo interno del ejercicio a Crear:"), this);
    etiqueta->setObjectName(QStringLiteral("Label1_0"));

    medCodigo_ = new QLineEdit(this);
    medCodigo_->setObjectName(QStringLiteral("medCodigo"));
    // Each of the four places takes a digit or stays blank, so short codes can be typed without
    // leading zeros.
    medCodigo_->setInputMask(QStringLiteral("0000; "));
    // Leaves room for five digits plus a margin, so four still fit when the font is wider than the
    // base size allows.
    medCodigo_->setFixedWidth(std::max(
        Pixeles(900), medCodigo_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12));
    etiqueta->setBuddy(medCodigo_);

    lista_ = new QTreeWidget(this);
    lista_->setObjectName(QStringLiteral("List1"));
    lista_->setAccessibleName(QStringLiteral("Ejercicios existentes"));
    lista_->setRootIsDecorated(false);
    lista_->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre del ejercicio"),
                             QStringLiteral("Sociedad")});
    lista_->header()->resizeSection(0, Pixeles(900));
    lista_->header()->resizeSection(1, Pixeles(3600));

    auto* aceptar = new QPushButton(this);
    aceptar->setObjectName(QStringLiteral("cmdBotones_0"));
    auto* salir = new QPushButton(this);
    salir->setObjectName(QStringLiteral("cmdBotones_1"));
    ConfigurarBotones(this);
    for (auto* b : {aceptar, salir}) {
        b->setAutoDefault(false);
        b->setMinimumSize(Pixeles(1335), Pixeles(420));
    }
    connect(aceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(salir, &QPushButton::clicked, this, [this] { Salir(); });

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(etiqueta);
    arriba->addWidget(medCodigo_);
    arriba->addStretch();
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(aceptar);
    abajo->addWidget(salir);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(Pixeles(240), Pixeles(180), Pixeles(240), Pixeles(240));
    v->addLayout(arriba);
    v->addWidget(lista_, 1);
    v->addLayout(abajo);
    // At least the documented size (8580 x 7140 twips), fixed.
    setFixedSize(sizeHint().expandedTo(QSize(Pixeles(8580), Pixeles(7140))));

    FiltroCampos::Instalar(this);
    // Qt runs the filter installed last first, so this dialog sees Enter and Escape before a
    // filter placed earlier on the same widget.
    for (QWidget* w : {static_cast<QWidget*>(medCodigo_), static_cast<QWidget*>(lista_),
                       static_cast<QWidget*>(aceptar), static_cast<QWidget*>(salir)})
        w->installEventFilter(this);

    CargarListaEjercicios();
    medCodigo_->setFocus();
}

void frmCodigoEjercicio::CargarListaEjercicios() {
    std::vector<FilaEjercicio> filas;
    std::optional<int> propuesta;
    ConReintento([&] {
        AsegurarBaseRutas();
        filas = LeerTodasLasRutas(*gDbRutas);
        propuesta = ProponerCodigoEjercicio(*gDbRutas);
    });
    lista_->clear();
    for (const FilaEjercicio& f : filas)
        new QTreeWidgetItem(lista_, {QString::number(f.ejercicio), f.nombre, f.sociedad});
    if (filas.empty())
        new QTreeWidgetItem(
            lista_, {QStringLiteral("----"), QStringLiteral("(Vacío)"), QStringLiteral("(Vacío)")});
    // Without a proposal the field keeps its current text.
    if (propuesta) medCodigo_->setText(CuatroDigitos(*propuesta));
}

// Blank input converts to 0 and becomes "0000", which Aceptar rejects; "12" becomes "0012".
void frmCodigoEjercicio::FormatearCodigo() {
    medCodigo_->setText(CuatroDigitos(medCodigo_->text().trimmed().toLongLong()));
}

bool frmCodigoEjercicio::Aceptar() {
    FormatearCodigo();
    const int codigo = medCodigo_->text().toInt();
    // Holds the reason for refusal; empty means the code is accepted. Zero is refused without
    // touching the database.
    std::optional<QString> rechazo;
    if (codigo <= 0)
        rechazo = kTextoCodigoCero;
    else if (!ConReintento([&] {
                 AsegurarBaseRutas();
                 rechazo = ValidarCodigoEjercicio(codigo, *gDbRutas);
             }))
        return false;
    if (rechazo) {
        MsgExclamacion(*rechazo);
        medCodigo_->setFocus();
        return false;
    }
    // Passes the padded text, so code 12 is handed over as "0012".
    gParamIntercambio = medCodigo_->text();
    accept();
    return true;
}

void frmCodigoEjercicio::Salir() {
    // Accepted codes are greater than zero, so "-1" cannot be mistaken for one.
    gParamIntercambio = QStringLiteral("-1");
    reject();
}

bool frmCodigoEjercicio::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Consumed here, so the focused list or button does not act on the key as well.
            Aceptar();
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            Salir();
            return true;
        }
    } else if (evento->type() == QEvent::FocusOut && objeto == medCodigo_) {
        // The event is not consumed: the line edit still needs it for its own focus handling.
        FormatearCodigo();
    }
    return QDialog::eventFilter(objeto, evento);
}

// Covers keys that reach the dialog itself. QDialog would answer Escape with a plain reject, and
// "-1" would not be written.
void frmCodigoEjercicio::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Aceptar();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        Salir();
        return;
    }
    QDialog::keyPressEvent(e);
}
