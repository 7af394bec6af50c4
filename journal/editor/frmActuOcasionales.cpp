/*
 * Asks for the tax number and name of a party and answers through the global exchange slots. The
 * constructor builds the controls, copies the entry number out of its slot, empties the slots and
 * proposes the stored party. From then on eventFilter drives the dialog: releasing a typed key in
 * a field refills and shows the list, and Enter goes through EnterEnCampo, which picks the list or
 * the next control. TomarDeLista copies a list row back into the fields. Aceptar fills the slots
 * and Salir empties them; both set respondido_, which tells closeEvent that an answer was already
 * given.
 */
#include "frmActuOcasionales.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "accesibilidad.h"
#include "asientos.h"
#include "basedatos.h"
#include "campos_comprobante.h"
#include "disposicion.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// A LIKE pattern that finds the text anywhere, with the pattern characters taken literally.
QString PatronContiene(const QString& texto) {
    // The backslash must be doubled first, or it would double the ones added for % and _. For
    // example, 50%_a becomes %50\%\_a%. The queries name the same character in ESCAPE. An empty
    // text gives %%, which matches any name that is not null.
    QString t = texto;
    t.replace(u'\\', QStringLiteral("\\\\"));
    t.replace(u'%', QStringLiteral("\\%"));
    t.replace(u'_', QStringLiteral("\\_"));
    return u'%' + t + u'%';
}

// A stored CUIT as the masked field takes it: eleven digits are written "##-########-#";
// any other text is taken as it stands.
QString CuitConMascara(const QString& cuit) {
    // Only the digits are counted, so 20123456789 and 20-12345678-9 both come out as
    // 20-12345678-9: two digits, eight from position 2, and the last one. With ten digits the text
    // is returned unchanged.
    QString digitos;
    for (QChar c : cuit)
        if (EsDigitoAscii(c)) digitos += c;
    if (digitos.size() != 11) return cuit;
    return digitos.left(2) + u'-' + digitos.mid(2, 8) + u'-' + digitos.right(1);
}

}  // namespace

frmActuOcasionales::frmActuOcasionales(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QDialog(padre), db_(std::move(db)) {
    setObjectName(QStringLiteral("frmActuOcasionales"));
    setWindowTitle(kTituloOcasionales);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Pixeles(6795), Pixeles(2385));
    AplicarColorFondo(this, gColorFondoFormularios);

    auto* lblCuit = new QLabel(QStringLiteral("&C.U.I.T.:"), this);
    lblCuit->setObjectName(QStringLiteral("Label1_0"));
    lblCuit->setGeometry(Pixeles(240), Pixeles(300), Pixeles(1000), Pixeles(285));
    medCUIT = new QLineEdit(this);
    medCUIT->setObjectName(QStringLiteral("medCUIT"));
    medCUIT->setInputMask(QStringLiteral("99-99999999-9; "));
    medCUIT->setGeometry(Pixeles(1320), Pixeles(240), Pixeles(1800), Pixeles(330));
    lblCuit->setBuddy(medCUIT);

    auto* lblNombre = new QLabel(QStringLiteral("&Nombre:"), this);
    lblNombre->setObjectName(QStringLiteral("Label1_1"));
    lblNombre->setGeometry(Pixeles(240), Pixeles(780), Pixeles(1000), Pixeles(285));
    txtNombre = new QLineEdit(this);
    txtNombre->setObjectName(QStringLiteral("Text_2"));
    txtNombre->setMaxLength(25);
    txtNombre->setGeometry(Pixeles(1320), Pixeles(720), Pixeles(5235), Pixeles(330));
    lblNombre->setBuddy(txtNombre);

    auto* aceptar = new QPushButton(this);
    aceptar->setObjectName(QStringLiteral("cmdBotones_0"));
    aceptar->setGeometry(Pixeles(3720), Pixeles(1560), Pixeles(1335), Pixeles(420));
    auto* salir = new QPushButton(this);
    salir->setObjectName(QStringLiteral("cmdBotones_1"));
    salir->setGeometry(Pixeles(5220), Pixeles(1560), Pixeles(1335), Pixeles(420));
    ConfigurarBotones(this);
    // With autoDefault on, QDialog could press one of these buttons when Enter is typed elsewhere.
    // Enter on a focused button is handled in eventFilter instead.
    for (auto* b : {aceptar, salir}) b->setAutoDefault(false);
    connect(aceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(salir, &QPushButton::clicked, this, [this] { Salir(); });

    // The list gets no position here; MostrarLista places it under the field being typed in.
    List1 = new QTreeWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Ocasionales"));
    List1->setRootIsDecorated(false);
    List1->setHeaderHidden(true);
    List1->setColumnCount(2);
    List1->setSortingEnabled(false);
    List1->header()->resizeSection(0, Pixeles(1800));
    List1->hide();
    connect(List1, &QTreeWidget::itemDoubleClicked, this, [this] { TomarDeLista(); });

    setTabOrder(medCUIT, txtNombre);
    setTabOrder(txtNombre, aceptar);
    setTabOrder(aceptar, salir);
    AplicarFuenteFormulario(this);
    EscalarAlTexto(this);  // room for the captions in the user's font
    // Key, focus and list behaviour all live in eventFilter, so a new input control must be added
    // here to take part in it.
    for (QWidget* w : {static_cast<QWidget*>(medCUIT), static_cast<QWidget*>(txtNombre),
                       static_cast<QWidget*>(List1), static_cast<QWidget*>(aceptar),
                       static_cast<QWidget*>(salir)})
        w->installEventFilter(this);

    // The entry number is copied before its slot is emptied, because the same slot carries the
    // answer. Slot 3 of the extras is left alone here, since showEvent still has to read it.
    const QString asiento = gParamIntercambio;
    gParamIntercambio.clear();
    gParamIntercambio2.clear();
    gParamIntercambioExtra[1].clear();
    gParamIntercambioExtra[2].clear();
    CargarOcasional(asiento);

    if (!padre) CentrarVentana(this);
    medCUIT->setFocus();
}

// The global connection is looked up on each call and may be null, so callers test the result
// before using it.
BaseDatos* frmActuOcasionales::Db() const {
    return db_ ? db_.get() : gDbEjercicio.get();
}

// Sets both fields in every case. Without a readable number, a connection or a matching row they
// get the empty CUIT and an empty name. If an entry has several rows, the one with the lowest
// rowid is proposed.
void frmActuOcasionales::CargarOcasional(const QString& asiento) {
    const auto numero = LeerNumero(asiento.trimmed());
    BaseDatos* db = Db();
    QString cuit = kCuitVacio;
    QString nombre;
    if (numero && db) {
        ConReintento([&] {
            Consulta q = db->Preparar(QStringLiteral("SELECT CUIT, Nombre FROM Ocasionales "
                                                     "WHERE Asiento = ? ORDER BY rowid LIMIT 1"),
                                      {static_cast<long long>(*numero)});
            if (q.Siguiente()) {
                // A stored CUIT that is null or blank keeps the empty CUIT set above, while the
                // name is still taken from the row.
                if (!q.Texto(0).trimmed().isEmpty()) cuit = q.Texto(0);
                nombre = q.Texto(1);
            }
        });
    }
    medCUIT->setText(cuit);
    txtNombre->setText(nombre);
}

bool frmActuOcasionales::fnCaracteresInvalidos(const QString& Cadena, bool bPermiteGuion) {
    return Cadena.contains(u'\'') || (!bPermiteGuion && Cadena.contains(u'-'));
}

// Reads the matches into memory first and builds the list items afterwards, so a repeated query
// never leaves half a list on screen.
void frmActuOcasionales::BuscarOcasionales(Campo por) {
    List1->clear();
    BaseDatos* db = Db();
    std::vector<std::pair<QString, QString>> filas;
    if (db) {
        const bool porNombre = por == Campo::Nombre;
        // The mask always shows its second hyphen, so only the first 11 characters are searched:
        // 20-123 followed by blanks is trimmed to 20-123. A complete 20-12345678-9 is searched as
        // 20-12345678, without the last digit. An untouched field leaves just a hyphen.
        const QString texto =
            porNombre ? txtNombre->text().trimmed() : medCUIT->displayText().left(11).trimmed();
        ConReintento([&] {
            // The block may run again after a failure, and rows from the broken attempt would
            // otherwise appear twice.
            filas.clear();
            Consulta q = db->Preparar(
                porNombre ? QStringLiteral("SELECT DISTINCT CUIT, Nombre FROM Ocasionales WHERE "
                                           "Nombre LIKE ? ESCAPE '\\' ORDER BY Nombre COLLATE ES")
                          : QStringLiteral("SELECT DISTINCT CUIT, Nombre FROM Ocasionales WHERE "
                                           "CUIT LIKE ? ESCAPE '\\' ORDER BY CUIT"),
                {PatronContiene(texto)});
            while (q.Siguiente())
                filas.emplace_back(q.EsNulo(0) ? kCuitVacio : q.Texto(0), q.Texto(1));
        });
    }
    // Real rows are keyed from key1 upwards; key0 is kept for the placeholder, and SoloMarcador
    // relies on that.
    int n = 0;
    for (const auto& [cuit, nombre] : filas) {
        auto* item = new QTreeWidgetItem(List1, {cuit, nombre});
        item->setData(0, Qt::UserRole, QStringLiteral("key%1").arg(++n));
    }
    if (filas.empty()) {
        auto* item = new QTreeWidgetItem(List1, {kCuitVacio, kListaVacia});
        item->setData(0, Qt::UserRole, QStringLiteral("key0"));
    }
    if (List1->topLevelItemCount() > 0) List1->setCurrentItem(List1->topLevelItem(0));
}

void frmActuOcasionales::MostrarLista(Campo bajo) {
    if (List1->isVisible()) return;
    const QWidget* campo = bajo == Campo::Nombre ? static_cast<QWidget*>(txtNombre) : medCUIT;
    // QRect's bottom() is the last row inside the field, so one is added: a field at y 100 with
    // height 22 ends at 121 and the list starts at 122. The width is that of the name field for
    // both fields.
    List1->setGeometry(campo->x(), campo->geometry().bottom() + 1, txtNombre->width(),
                       Pixeles(bajo == Campo::Nombre ? 1300 : 1500));
    List1->raise();
    List1->show();
}

void frmActuOcasionales::OcultarLista() {
    List1->hide();
}

bool frmActuOcasionales::SoloMarcador() const {
    // The test uses the key and not the visible text, so a party really named like the placeholder
    // is not mistaken for it. It ignores visibility: a hidden list still counts until the next
    // search refills it.
    return List1->topLevelItemCount() == 1 &&
           List1->topLevelItem(0)->data(0, Qt::UserRole).toString() == QStringLiteral("key0");
}

bool frmActuOcasionales::ListaConPartes() const {
    return List1->isVisible() && List1->topLevelItemCount() > 0 && !SoloMarcador();
}

// Decides where Enter leads. After a search without matches the list closes and focus goes on,
// from CUIT to name or from name to the accept button. With parties on show, focus enters the list
// so one can be chosen. If the list is hidden or was never filled, focus simply goes on.
void frmActuOcasionales::EnterEnCampo(Campo campo) {
    QWidget* destino = campo == Campo::Nombre ? findChild<QWidget*>(QStringLiteral("cmdBotones_0"))
                                              : static_cast<QWidget*>(txtNombre);
    if (SoloMarcador()) {
        OcultarLista();
        destino->setFocus();
    } else if (ListaConPartes()) {
        List1->setFocus();
        if (!List1->currentItem()) List1->setCurrentItem(List1->topLevelItem(0));
    } else {
        destino->setFocus();
    }
}

void frmActuOcasionales::TomarDeLista() {
    QTreeWidgetItem* item = List1->currentItem();
    if (!item) item = List1->topLevelItem(0);
    if (!item) return;
    // A row with an empty CUIT leaves the field as it was; other values are brought to the
    // hyphenated form first.
    if (!item->text(0).isEmpty()) medCUIT->setText(CuitConMascara(item->text(0)));
    // The placeholder's text must not end up as a name, so the field is emptied and gets the focus
    // for typing. A real party is complete, so focus goes straight to the accept button.
    if (SoloMarcador()) {
        txtNombre->clear();
        OcultarLista();
        txtNombre->setFocus();
    } else {
        txtNombre->setText(item->text(1));
        // Hiding a list that has the focus makes Qt move the focus by itself, so the wanted
        // control is focused afterwards.
        OcultarLista();
        findChild<QWidget*>(QStringLiteral("cmdBotones_0"))->setFocus();
    }
}

bool frmActuOcasionales::Aceptar() {
    const QString nombre = txtNombre->text().trimmed();
    // The placeholder text is refused like an empty name, even when it was typed by hand.
    if (nombre.isEmpty() || nombre == kListaVacia) {
        MsgInformacion(kMsgDebeIngresarNombre);
        txtNombre->setFocus();
        return false;
    }
    gParamIntercambio = QStringLiteral("OK");
    gParamIntercambio2 = medCUIT->displayText();
    gParamIntercambioExtra[1] = nombre;
    // Set before closing, so that a close event arriving later does not run Salir and wipe the
    // answer just written.
    respondido_ = true;
    accept();
    return true;
}

void frmActuOcasionales::Salir() {
    gParamIntercambio.clear();
    gParamIntercambio2.clear();
    gParamIntercambioExtra[1].clear();
    respondido_ = true;
    reject();
}

void frmActuOcasionales::closeEvent(QCloseEvent* e) {
    // Closing from the title bar comes here without an answer and is turned into a cancel. After a
    // button or Esc the flag is already set and the slots stay as they are.
    if (!respondido_) Salir();
    QDialog::closeEvent(e);
}

void frmActuOcasionales::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Runs after the constructor has put the focus in the CUIT field, so this request wins. It is
    // cleared once used, or the next dialog would also open in the name field.
    if (gParamIntercambioExtra[3] == QStringLiteral("NOMBRE")) {
        gParamIntercambioExtra[3].clear();
        txtNombre->setFocus();
    }
}

void frmActuOcasionales::mousePressEvent(QMouseEvent* e) {
    // Clicks that no control takes arrive here, so clicking the empty background closes the list.
    OcultarLista();
    QDialog::mousePressEvent(e);
}

void frmActuOcasionales::keyPressEvent(QKeyEvent* e) {
    // Esc goes through Salir and not QDialog's own handling, so the answer slots are emptied too.
    if (e->key() == Qt::Key_Escape) {
        Salir();
        return;
    }
    if (EsEnter(e->key())) return;  // no default button
    QDialog::keyPressEvent(e);
}

// Returning true stops the event before the control sees it; whatever is not consumed falls
// through to the base class or, for the list, to the list itself.
bool frmActuOcasionales::eventFilter(QObject* objeto, QEvent* evento) {
    const auto tipo = evento->type();
    if (tipo == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const int tecla = k->key();
        // The list is tested before the general Esc rule: Esc here closes only the list, while in
        // a field or on a button it cancels the whole dialog. Other keys, such as the arrows, stay
        // with the list.
        if (objeto == List1) {
            if (tecla == Qt::Key_Escape) {
                OcultarLista();
                return true;
            }
            if (EsEnter(tecla)) {
                TomarDeLista();
                return true;
            }
            return false;
        }
        if (tecla == Qt::Key_Escape) {
            Salir();
            return true;
        }
        // The CUIT takes digits only (0 to 9).
        if (objeto == medCUIT && FiltrarTeclaCampo(medCUIT, TipoCampo::Numero, {}, k)) return true;
        if (objeto == txtNombre) {
            if (EsEnter(tecla)) {
                EnterEnCampo(Campo::Nombre);
                return true;
            }
            // Arrows and similar keys carry no text and pass. Hyphens are allowed in a name, so
            // only an apostrophe is stopped, with a message.
            if (!k->text().isEmpty() && fnCaracteresInvalidos(k->text(), true)) {
                MsgExclamacion(kMsgCaracterNoPermitido + k->text());
                return true;
            }
        } else if (objeto == medCUIT) {
            if (EsEnter(tecla)) {
                // Enter proposes the name of the earliest row stored with exactly the CUIT shown.
                // With no such row the name field is emptied, even if something was typed there.
                // Setting the text from code causes no key release, so no new search starts.
                const QString cuit = medCUIT->displayText().trimmed();
                QString nombre;
                if (BaseDatos* db = Db())
                    ConReintento([&] {
                        const QVariant v = db->Valor(
                            QStringLiteral("SELECT Nombre FROM Ocasionales WHERE CUIT = ? ORDER "
                                           "BY rowid LIMIT 1"),
                            {cuit});
                        nombre = v.isValid() ? v.toString() : QString();
                    });
                txtNombre->setText(nombre);
                EnterEnCampo(Campo::Cuit);
                return true;
            }
        } else if (EsEnter(tecla)) {
            if (auto* b = qobject_cast<QPushButton*>(objeto)) {
                b->click();
                return true;
            }
        }
    } else if (tipo == QEvent::KeyRelease) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Enter or Tab can move the focus on press, and the release then reaches the newly focused
        // field. Without this exclusion that release would start a search and open the list again.
        const bool navegacion = EsEnter(tecla) || tecla == Qt::Key_Escape || tecla == Qt::Key_Tab ||
                                tecla == Qt::Key_Backtab;
        if (!navegacion && (objeto == txtNombre || objeto == medCUIT)) {
            const Campo campo = objeto == txtNombre ? Campo::Nombre : Campo::Cuit;
            BuscarOcasionales(campo);
            MostrarLista(campo);
        }
    } else if (tipo == QEvent::FocusIn) {
        if (objeto == medCUIT) ColorCampoConFoco(medCUIT);
        if (objeto == txtNombre) SeleccionarTexto(txtNombre);
    } else if (tipo == QEvent::FocusOut) {
        if (objeto == medCUIT) ColorCampoSinFoco(medCUIT);
        if (objeto == txtNombre) QuitarSeleccion(txtNombre);
        // Only the list losing focus hides it; a field losing focus does not, because EnterEnCampo
        // moves from the field into the open list.
        if (objeto == List1) OcultarLista();
    }
    return QDialog::eventFilter(objeto, evento);
}
