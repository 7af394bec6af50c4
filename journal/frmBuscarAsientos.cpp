/*
 * Lets the user find an entry in a list and hands its number back through the global
 * gParamIntercambio. The constructor copies entry headers and voucher types into memory and fills
 * the table from them; after that the database is not used for searching. Both searches differ
 * just in the test they pass to one shared walk, which starts at the current row. Keys reach the
 * window through an event filter on its controls, which sends them to Tecla. Elegir and Salir set
 * the answer and mark the window as finished before closing it.
 */
#include "frmBuscarAsientos.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cabecera_asiento.h"
#include "campocuenta.h"
#include "cursorespera.h"
#include "disposicion.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// A stored text equal to a typed one: Null matches nothing; blanks around either and letter
// case do not count.
bool TextoIgual(const QVariant& guardado, const QString& tecleado) {
    // A Null would turn into empty text and match an empty box without this test.
    if (!guardado.isValid() || guardado.isNull()) return false;
    return guardado.toString().trimmed().compare(tecleado.trimmed(), Qt::CaseInsensitive) == 0;
}

// toLongLong turns a Null into 0, so Null is ruled out first; otherwise it would match a typed 0.
bool NumeroIgual(const QVariant& guardado, long long tecleado) {
    if (!guardado.isValid() || guardado.isNull()) return false;
    return guardado.toLongLong() == tecleado;
}

}  // namespace

frmBuscarAsientos::frmBuscarAsientos(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QDialog(padre) {
    setObjectName(QStringLiteral("frmBuscarAsientos"));
    setWindowTitle(kTituloBuscarAsientos);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    CursorEspera espera;
    // Emptied before anything else, so that an answer left by an earlier window cannot pass for
    // this one's.
    gParamIntercambio.clear();

    grdGrilla = new QTableWidget(0, 2, this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(QStringLiteral("Asientos"));
    grdGrilla->setHorizontalHeaderLabels(
        {QStringLiteral("Asiento Nº"), QStringLiteral("Descripcion del Asiento")});
    grdGrilla->setColumnWidth(0, Pixeles(1300));
    grdGrilla->horizontalHeader()->setStretchLastSection(true);
    grdGrilla->verticalHeader()->hide();
    grdGrilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGrilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGrilla->setTabKeyNavigation(false);
    grdGrilla->setMinimumSize(Pixeles(6500), Pixeles(3000));
    AplicarFormatoGrilla(grdGrilla);

    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setMaxLength(40);
    auto* lblBuscar = new QLabel(QStringLiteral("&Buscar:"), this);
    lblBuscar->setBuddy(txtBuscar);
    for (int i = 0; i < 2; ++i) {
        optBuscar[i] = new QRadioButton(
            i == 0 ? QStringLiteral("Asiento") : QStringLiteral("Descripcion"), this);
        optBuscar[i]->setObjectName(QStringLiteral("optBuscar_%1").arg(i));
    }
    optBuscar[0]->setChecked(true);
    cmdBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    // Without this, QDialog could press the button on Enter in another control. Enter is dealt
    // with in Tecla.
    cmdBuscar->setAutoDefault(false);

    Check1 = new QCheckBox(QStringLiteral("Buscar por tipo de comprobante"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    auto* marco = new QGroupBox(QStringLiteral("Busqueda por Comprobante"), this);
    marco->setObjectName(QStringLiteral("Frame1"));
    // Makes a voucher box whose width in twips follows its length: 450 for one character, 1500 for
    // eight.
    auto campo = [&](const char* nombre, int largo) {
        auto* e = new QLineEdit(marco);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setMaxLength(largo);
        e->setFixedWidth(Pixeles(300 + 150 * largo));
        return e;
    };
    txtTComp = campo("txtTComp", 2);
    txtLComp = campo("txtLComp", 1);
    txtBComp = campo("txtBComp", 4);
    txtNComp = campo("txtNComp", 8);
    cmdBuscar2 = new QPushButton(QStringLiteral("Buscar"), marco);
    cmdBuscar2->setObjectName(QStringLiteral("cmdBuscar2"));
    cmdBuscar2->setAutoDefault(false);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(grdGrilla, 1);
    auto* texto = new QHBoxLayout;
    texto->addWidget(lblBuscar);
    texto->addWidget(txtBuscar, 1);
    texto->addWidget(optBuscar[0]);
    texto->addWidget(optBuscar[1]);
    texto->addWidget(cmdBuscar);
    raiz->addLayout(texto);
    raiz->addWidget(Check1);
    auto* comprobante = new QHBoxLayout(marco);
    comprobante->addWidget(txtTComp);
    comprobante->addWidget(new QLabel(QStringLiteral("Letra"), marco));
    comprobante->addWidget(txtLComp);
    comprobante->addWidget(new QLabel(QStringLiteral("Boca"), marco));
    comprobante->addWidget(txtBComp);
    comprobante->addWidget(new QLabel(QStringLiteral("Nº"), marco));
    comprobante->addWidget(txtNComp);
    comprobante->addStretch();
    comprobante->addWidget(cmdBuscar2);
    raiz->addWidget(marco);

    // The order of keyboard travel. Each widget is linked to the next, so the 11 entries make 10
    // links, and a new control must be put in its place here.
    QWidget* orden[] = {grdGrilla, txtBuscar, optBuscar[0], optBuscar[1], cmdBuscar, Check1,
                        txtTComp,  txtLComp,  txtBComp,     txtNComp,     cmdBuscar2};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(marco),
                       static_cast<QWidget*>(optBuscar[0]), static_cast<QWidget*>(optBuscar[1]),
                       static_cast<QWidget*>(Check1)})
        AplicarColorFondo(w, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    IconoBotonBuscar(this);

    connect(cmdBuscar, &QPushButton::clicked, this, [this] { BuscarTexto(); });
    connect(cmdBuscar2, &QPushButton::clicked, this, [this] { BuscarComprobante(); });
    // Unticking the box hides the type field, and BuscarComprobante then leaves the type out. Both
    // start on, so they agree before the first toggle.
    connect(Check1, &QCheckBox::toggled, txtTComp, &QWidget::setVisible);
    connect(grdGrilla, &QTableWidget::cellDoubleClicked, this, [this] { Elegir(); });
    FiltroBusqueda::Instalar(txtTComp, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarTiposComp, QStringLiteral("CODIGO"));
    });

    // Entries and voucher types, read once.
    if (!db) db = gDbEjercicio;
    // With no database given and none open, the window still opens, with an empty list.
    if (db) {
        // The lists are cleared inside the step so that a retry after a partial read does not
        // repeat rows.
        ConReintento([&] {
            filas_.clear();
            tipos_.clear();
            Consulta q = db->Preparar(
                QStringLiteral("SELECT Asiento, Detalle, TComp, LComp, BComp, NComp FROM "
                               "AsiCabeza ORDER BY Asiento"));
            while (q.Siguiente())
                filas_.push_back(
                    {q.Entero(0), q.Texto(1), q.Valor(2), q.Valor(3), q.Valor(4), q.Valor(5)});
            Consulta t =
                db->Preparar(QStringLiteral("SELECT Codigo FROM TipoComp ORDER BY Codigo"));
            while (t.Siguiente()) tipos_ << t.Texto(0);
        });
    }
    // Row i of the table shows filas_[i]. The searches and Elegir use the table's row as an index
    // into filas_, so sorting or removing rows in the table alone would return the wrong entry.
    grdGrilla->setRowCount(CantidadFilas());
    for (int i = 0; i < CantidadFilas(); ++i) {
        auto* numero = new QTableWidgetItem(QString::number(filas_[i].asiento));
        numero->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdGrilla->setItem(i, 0, numero);
        grdGrilla->setItem(i, 1, new QTableWidgetItem(filas_[i].detalle));
    }
    // Makes the first entry current, so Enter right after opening chooses it.
    if (CantidadFilas() > 0) grdGrilla->setCurrentCell(0, 0);

    FiltroCampos::Instalar(this);
    // Installed last: the window sees keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    grdGrilla->setFocus(Qt::OtherFocusReason);
    // The size is fixed after the fonts and contents are in place, since both affect what the
    // layout needs.
    adjustSize();
    setFixedSize(size());
    CentrarVentana(this);
}

// Gives -1 for an empty list, which Elegir turns into an empty answer and Buscar into a walk with
// no rows.
int frmBuscarAsientos::FilaActual() const {
    return CantidadFilas() > 0 ? grdGrilla->currentRow() : -1;
}

// Visits each row once at most and stops at the first that meets the test. With five rows and row
// 2 current, the order is 3, 4, 1, 0, 2. With no current row (-1) the first loop covers the whole
// list and the other two tests do nothing.
bool frmBuscarAsientos::Buscar(const std::function<bool(const Fila&)>& cumple) {
    const int actual = FilaActual();
    int encontrada = -1;
    for (int i = actual + 1; i < CantidadFilas() && encontrada < 0; ++i)
        if (cumple(filas_[i])) encontrada = i;
    for (int i = actual - 1; i >= 0 && encontrada < 0; --i)
        if (cumple(filas_[i])) encontrada = i;
    // The current row itself last: it alone may be the one sought.
    if (encontrada < 0 && actual >= 0 && cumple(filas_[actual])) encontrada = actual;
    if (encontrada < 0) return false;
    // The list takes the focus so that Enter chooses the row found.
    grdGrilla->setCurrentCell(encontrada, 0);
    grdGrilla->setFocus(Qt::OtherFocusReason);
    return true;
}

// The text may be anywhere in the number or description: "12" finds entries 12, 112 and 120. An
// empty text is contained in everything, so it just moves to the next row.
bool frmBuscarAsientos::BuscarTexto() {
    const QString texto = txtBuscar->text();
    const bool porAsiento = optBuscar[0]->isChecked();
    const bool hallado = Buscar([&](const Fila& f) {
        const QString donde = porAsiento ? QString::number(f.asiento) : f.detalle;
        return donde.contains(texto, Qt::CaseInsensitive);
    });
    if (!hallado) MsgInformacion(kMsgNoSeEncontroBusqueda);
    return hallado;
}

// The number boxes are normalised first, so they show the number being looked for even when the
// focus has not left them. Point of sale and number are then compared as integers, so leading
// zeros do not count.
bool frmBuscarAsientos::BuscarComprobante() {
    SalirCampo(txtBComp);
    SalirCampo(txtNComp);
    const bool conTipo = Check1->isChecked();
    const QString tipo = txtTComp->text();
    const QString letra = txtLComp->text();
    const auto boca = static_cast<long long>(Val(txtBComp->text()));
    const auto numero = static_cast<long long>(Val(txtNComp->text()));
    const bool hallado = Buscar([&](const Fila& f) {
        // Without the type, letter, point of sale and number must still all match.
        if (conTipo && !TextoIgual(f.tComp, tipo)) return false;
        return TextoIgual(f.lComp, letra) && NumeroIgual(f.bComp, boca) &&
               NumeroIgual(f.nComp, numero);
    });
    if (!hallado) MsgInformacion(kMsgBusquedaNoEncontrada);
    return hallado;
}

// The answer and terminado_ are set before accept, so that a close event coming from it does not
// empty the answer.
void frmBuscarAsientos::Elegir() {
    const int fila = FilaActual();
    gParamIntercambio = fila >= 0 ? QString::number(filas_[fila].asiento) : QString();
    terminado_ = true;
    accept();
}

// Leaves the answer empty, and marks the window as finished just as Elegir does.
void frmBuscarAsientos::Salir() {
    gParamIntercambio.clear();
    terminado_ = true;
    reject();
}

// Enter in the type box. An empty type goes on to the letter; a typed one must be among the types
// read at opening, ignoring case and surrounding blanks, or the focus stays here.
void frmBuscarAsientos::EnterTipo() {
    const QString tipo = txtTComp->text().trimmed();
    if (!tipo.isEmpty()) {
        CursorEspera espera;
        const bool existe = std::any_of(tipos_.begin(), tipos_.end(), [&](const QString& c) {
            return c.trimmed().compare(tipo, Qt::CaseInsensitive) == 0;
        });
        if (!existe) {
            // The wait cursor is taken off before the message, which waits for the user.
            espera.Restaurar();
            MsgExclamacion(kMsgTipoComprobanteInexistente);
            txtTComp->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    txtLComp->setFocus(Qt::OtherFocusReason);
}

// Puts a field in its standard form: type and letter in capitals, point of sale 7 as "0007",
// number 123 as "00000123". Doing it twice gives the same text, so the focus change and the search
// can both call it. Other widgets are left alone.
void frmBuscarAsientos::SalirCampo(QWidget* campo) {
    if (campo == txtTComp || campo == txtLComp) {
        auto* e = static_cast<QLineEdit*>(campo);
        e->setText(e->text().toUpper());
    } else if (campo == txtBComp) {
        txtBComp->setText(Formato(Val(txtBComp->text()), QStringLiteral("0000")));
    } else if (campo == txtNComp) {
        txtNComp->setText(Formato(Val(txtNComp->text()), QStringLiteral("00000000")));
    }
}

// Returns true when the key has been used, which stops it from reaching the control. Esc is tested
// first, so it closes the window from whichever control has the focus.
bool frmBuscarAsientos::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        Salir();
        return true;
    }
    if (origen == grdGrilla) {
        if (EsEnter(tecla)) {
            Elegir();
            return true;
        }
        // Home and End go to the first and last entry, where the table would by itself move
        // between columns.
        if ((tecla == Qt::Key_Home || tecla == Qt::Key_End) && CantidadFilas() > 0) {
            grdGrilla->setCurrentCell(tecla == Qt::Key_Home ? 0 : CantidadFilas() - 1, 0);
            return true;
        }
        // On an empty list the two keys are used up without effect; other keys go on to the table.
        return tecla == Qt::Key_Home || tecla == Qt::Key_End;
    }
    if (!EsEnter(tecla)) return false;
    // Enter on either option starts the search, while in the text box it just moves the focus.
    if (origen == optBuscar[0] || origen == optBuscar[1]) {
        BuscarTexto();
    } else if (origen == txtBuscar) {
        MoverFoco(txtBuscar, true);
    } else if (origen == txtTComp) {
        EnterTipo();
    } else if (origen == txtLComp) {
        txtBComp->setFocus(Qt::OtherFocusReason);
    } else if (origen == txtBComp) {
        txtNComp->setFocus(Qt::OtherFocusReason);
    } else if (origen == txtNComp) {
        cmdBuscar2->setFocus(Qt::OtherFocusReason);
    } else if (origen == cmdBuscar) {
        BuscarTexto();
    } else if (origen == cmdBuscar2) {
        BuscarComprobante();
    } else {
        return false;
    }
    return true;
}

// Watches the window's controls. Widgets whose window is another one, such as a popup, are passed
// over. Apart from keys that Tecla uses, events continue to their control.
bool frmBuscarAsientos::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (w && w->window() == this) {
        if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            // The keypad's Enter carries KeypadModifier, so that flag is ignored. Combinations
            // with Shift, Ctrl or Alt are not treated here.
            if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(w, k->key()))
                return true;
        } else if (evento->type() == QEvent::FocusIn && w == grdGrilla) {
            // The raised frame shows that the list has the focus; it goes flat again on leaving.
            grdGrilla->setFrameShadow(QFrame::Raised);
        } else if (evento->type() == QEvent::FocusOut) {
            if (w == grdGrilla) grdGrilla->setFrameShadow(QFrame::Plain);
            // Switching to another window or opening a popup also sends FocusOut, but the user has
            // not finished with the field, so its text is not rewritten then.
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
                SalirCampo(w);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Receives keys that no control used. With the window itself as origin, Tecla acts on Esc alone.
void frmBuscarAsientos::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(this, evento->key())) return;
    // Enter is swallowed here, as QDialog would otherwise press its default button.
    if (EsEnter(evento->key())) return;
    QDialog::keyPressEvent(evento);
}

// Closing from the title bar reaches this with terminado_ still false and counts as choosing
// nothing.
void frmBuscarAsientos::closeEvent(QCloseEvent* evento) {
    if (!terminado_) gParamIntercambio.clear();
    QDialog::closeEvent(evento);
}

// exec returns once the window is closed. The answer is copied before the global is emptied, so no
// later reader finds an old number there.
QString BuscarAsiento(QWidget* padre, std::shared_ptr<BaseDatos> db) {
    gParamIntercambio.clear();
    frmBuscarAsientos ventana(padre, std::move(db));
    ventana.exec();
    const QString r = gParamIntercambio;
    gParamIntercambio.clear();
    return r;
}
