/*
 * Shows the companies in a one-column grid and hands the chosen one back through two global
 * strings. The constructor clears those strings, loads the list and puts the focus on the grid;
 * Aceptar then copies the current row into them and Salir clears them again. Grid rows and
 * sociedades_ share the same index, so they must be filled together and in the same order.
 */
#include "frmBuscarSociedades.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

#include "cursorespera.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

frmBuscarSociedades::frmBuscarSociedades(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmBuscarSociedades"));
    setWindowTitle(kTituloBuscarSociedades);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Pixeles(5730), Pixeles(6180));
    AplicarColorFondo(this, gColorFondoFormularios);

    grilla_ = new QTableWidget(0, 1, this);
    grilla_->setObjectName(QStringLiteral("grdGrilla"));
    grilla_->setAccessibleName(QStringLiteral("Sociedades"));
    grilla_->setGeometry(0, 0, Pixeles(5730), Pixeles(5475));
    grilla_->setHorizontalHeaderLabels({QStringLiteral("NOMBRE DE LA EMPRESA")});
    grilla_->horizontalHeader()->setStretchLastSection(true);
    grilla_->verticalHeader()->setVisible(false);
    grilla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla_->setSelectionMode(QAbstractItemView::SingleSelection);
    AplicarFormatoGrilla(grilla_);

    auto* aceptar = new QPushButton(this);
    aceptar->setObjectName(QStringLiteral("cmdBotones_0"));
    aceptar->setGeometry(Pixeles(2760), Pixeles(5640), Pixeles(1335), Pixeles(420));
    auto* salir = new QPushButton(this);
    salir->setObjectName(QStringLiteral("cmdBotones_1"));
    salir->setGeometry(Pixeles(4260), Pixeles(5640), Pixeles(1335), Pixeles(420));
    ConfigurarBotones(this);
    // Without this QDialog could treat one of the buttons as the default and press it on Enter.
    for (auto* b : {aceptar, salir}) b->setAutoDefault(false);
    connect(aceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(salir, &QPushButton::clicked, this, [this] { Salir(); });
    connect(grilla_, &QTableWidget::cellDoubleClicked, this, [this] { Aceptar(); });
    grilla_->installEventFilter(this);

    // Cleared up front, so closing the dialog by Escape or the title bar also leaves both strings
    // empty.
    gParamIntercambio.clear();
    gParamIntercambio2.clear();
    CargarSociedades();
    grilla_->setFocus();
}

void frmBuscarSociedades::CargarSociedades() {
    // Grid and vector are emptied before reading, so a failed read leaves no old rows to choose
    // from.
    grilla_->setRowCount(0);
    sociedades_.clear();
    std::optional<std::vector<Sociedad>> lista;
    {
        // The inner scope ends the wait cursor before a message box can appear.
        CursorEspera cursor;
        if (!ConReintento([&] { lista = LeerSociedades(gRutaServidor); })) return;
    }
    if (!lista) {
        MsgExclamacion(kTextoSinSociedades);
        return;
    }
    sociedades_ = std::move(*lista);
    grilla_->setRowCount(static_cast<int>(sociedades_.size()));
    for (int i = 0; i < grilla_->rowCount(); ++i)
        grilla_->setItem(i, 0, new QTableWidgetItem(sociedades_[static_cast<size_t>(i)].nombre));
    // Selecting the first row lets Enter accept at once. With no companies there is no current
    // row, and Aceptar returns empty strings.
    if (!sociedades_.empty()) grilla_->setCurrentCell(0, 0);
}

void frmBuscarSociedades::Aceptar() {
    gParamIntercambio.clear();
    gParamIntercambio2.clear();
    const int fila = grilla_->currentRow();
    // The dialog is accepted even without a valid row, so callers must test the name for empty and
    // not rely on the dialog result alone.
    if (fila >= 0 && fila < static_cast<int>(sociedades_.size())) {
        gParamIntercambio = sociedades_[static_cast<size_t>(fila)].nombre;
        gParamIntercambio2 = sociedades_[static_cast<size_t>(fila)].registro;
    }
    accept();
}

void frmBuscarSociedades::Salir() {
    gParamIntercambio.clear();
    gParamIntercambio2.clear();
    reject();
}

// Sees the grid's keys before the grid does. Enter accepts the row, while Home and End jump to the
// first and last company; the table's own handling would move between columns of the same row.
bool frmBuscarSociedades::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == grilla_ && evento->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(evento)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                Aceptar();
                return true;
            case Qt::Key_Home:
                if (grilla_->rowCount() > 0) grilla_->setCurrentCell(0, 0);
                return true;
            // With 12 rows this selects row 11. On an empty grid the key is consumed without
            // effect.
            case Qt::Key_End:
                if (grilla_->rowCount() > 0) grilla_->setCurrentCell(grilla_->rowCount() - 1, 0);
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
