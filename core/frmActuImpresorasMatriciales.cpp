/*
 * Maintains the printer definitions in the table ImpresorasMatriciales of the open fiscal year.
 * Three functions read, save and delete one row by its code, and a modal form works on top of
 * them. The form is driven by modo_: Vacio until a code is looked up, Agrega when the code is
 * unknown, Modifica when its row was found. Leaving the code box or pressing Enter there runs
 * SalirCodigo, which picks the mode and shows one of two button frames. A successful save or
 * delete ends in Reiniciar, which goes back to Vacio.
 */
#include "frmActuImpresorasMatriciales.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "accesibilidad.h"
#include "basedatos.h"
#include "cursorespera.h"
#include "frmBuscar.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// The flags are stored as the letters "S" and "N"; BuscarImpresora reads back everything but "S"
// as false.
QString SN(bool b) {
    return b ? QStringLiteral("S") : QStringLiteral("N");
}

// A whole number typed in a box (blanks around it allowed).
std::optional<long long> Entero(const QString& texto) {
    bool ok = false;
    // ok turns false for empty text, for other characters and for values outside the range of long
    // long: " 12 " gives 12, while "" and "12.5" give no value.
    const long long v = texto.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// Throws where Entero returns no value. GrabarImpresora converts its numbers before it runs any
// SQL, so bad text stops the save with nothing written.
long long EnteroObligatorio(const QString& texto) {
    const auto v = Entero(texto);
    if (!v) throw ErrorOperacion(0, kTextoNumeroInvalido);
    return *v;
}

}  // namespace

// Codes can repeat in the table, so the row with the lowest rowid is taken. GrabarImpresora and
// BorrarImpresora choose by the same rule, so the row on screen is the one that gets changed or
// deleted. The constant 1 fills column 0, which is why the fields are read from index 1.
std::optional<DefinicionImpresora> BuscarImpresora(BaseDatos& db, const QString& codigo) {
    auto c = db.Preparar(
        QStringLiteral(
            "SELECT 1, Codigo, Nombre, RenglonesXPagina, RenglonesEncabezado, "
            "ImprimeEnLPT, NombreEnLaRed, CodigoComprimido, CodigoNuevaPagina, "
            "ImprimeNroPagina, ImprimeTotalesIVA, VistaPrevia FROM ImpresorasMatriciales "
            "WHERE Codigo = ? ORDER BY Codigo, rowid LIMIT 1"),
        {codigo});
    if (!c.Siguiente()) return std::nullopt;
    DefinicionImpresora d;
    // Makes GrabarImpresora try an update before it inserts.
    d.guardada = true;
    d.codigo = c.Texto(1);
    d.nombre = c.Texto(2);
    // The line counts and the port stay text, as the boxes hold them; they become numbers again in
    // GrabarImpresora.
    d.renglonesPagina = c.Texto(3);
    d.renglonesEncabezado = c.Texto(4);
    // A null port is shown as "1", and the next save of this record writes that number into the
    // row.
    d.lpt = c.EsNulo(5) ? QStringLiteral("1") : c.Texto(5);
    d.nombreEnLaRed = c.Texto(6);
    d.codigoComprimido = c.Texto(7);
    d.codigoNuevaPagina = c.Texto(8);
    d.numeroPagina = c.Texto(9) == QLatin1String("S");
    d.totalesIva = c.Texto(10) == QLatin1String("S");
    d.vistaPrevia = c.Texto(11) == QLatin1String("S");
    return d;
}

// Updates a record that came from the table and inserts it when it is new or when the update found
// no row. It runs inside the caller's transaction and does not commit.
void GrabarImpresora(Transaccion& t, DefinicionImpresora& d) {
    BaseDatos& db = t.Db();
    // The order must match both the SET list of the update and the column list of the insert after
    // Codigo, since the markers are filled by position.
    const Parametros valores = {d.nombre,
                                EnteroObligatorio(d.renglonesPagina),
                                EnteroObligatorio(d.renglonesEncabezado),
                                EnteroObligatorio(d.lpt),
                                d.nombreEnLaRed,
                                d.codigoComprimido,
                                d.codigoNuevaPagina,
                                SN(d.numeroPagina),
                                SN(d.totalesIva),
                                SN(d.vistaPrevia)};
    int cambiadas = 0;
    if (d.guardada) {
        Parametros p = valores;
        // The code goes last because its marker stands in the subquery at the end of the
        // statement.
        p.push_back(d.codigo);
        cambiadas = db.Ejecutar(
            QStringLiteral("UPDATE ImpresorasMatriciales SET Nombre = ?, RenglonesXPagina = ?, "
                           "RenglonesEncabezado = ?, ImprimeEnLPT = ?, NombreEnLaRed = ?, "
                           "CodigoComprimido = ?, CodigoNuevaPagina = ?, ImprimeNroPagina = ?, "
                           "ImprimeTotalesIVA = ?, VistaPrevia = ? WHERE rowid = (SELECT rowid "
                           "FROM ImpresorasMatriciales WHERE Codigo = ? ORDER BY rowid LIMIT 1)"),
            p);
    }
    // Also reached with a stored record whose row has gone since it was read; the edited data is
    // then inserted as a new row.
    if (cambiadas == 0) {
        Parametros p = valores;
        // Here the code goes first, as Codigo leads the column list.
        p.insert(p.begin(), d.codigo);
        db.Ejecutar(QStringLiteral("INSERT INTO ImpresorasMatriciales (Codigo, Nombre, "
                                   "RenglonesXPagina, RenglonesEncabezado, ImprimeEnLPT, "
                                   "NombreEnLaRed, CodigoComprimido, CodigoNuevaPagina, "
                                   "ImprimeNroPagina, ImprimeTotalesIVA, VistaPrevia) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    p);
        d.guardada = true;
    }
}

// Removes one row even when the code occurs more than once; the next row with that code is then
// what BuscarImpresora finds. With no match nothing is deleted.
void BorrarImpresora(BaseDatos& db, const QString& codigo) {
    db.Ejecutar(QStringLiteral("DELETE FROM ImpresorasMatriciales WHERE rowid = (SELECT rowid FROM "
                               "ImpresorasMatriciales WHERE Codigo = ? ORDER BY rowid LIMIT 1)"),
                {codigo});
}

// ---- Window

frmActuImpresorasMatriciales::frmActuImpresorasMatriciales(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmActuImpresorasMatriciales"));
    setModal(true);
    ConstruirControles();
    // Needs the finished controls: it places the frames and installs the key filter on the
    // children that exist by now.
    Form_Load();
}

frmActuImpresorasMatriciales::~frmActuImpresorasMatriciales() = default;

void frmActuImpresorasMatriciales::ConstruirControles() {
    setFixedSize(Pixeles(7600), Pixeles(6000));
    struct Campo {
        QLineEdit** campo;
        const char* nombre;
        const char* etiqueta;
        int maximo;
    };
    // One row per text box: the member to set, its object name, its caption and its maximum
    // length. A length of 0 sets no limit and marks the three numeric boxes. The order gives both
    // the layout and the default tab order.
    const Campo campos[] = {
        {&txtCodigo, "txtCodigo", "Codigo de la Impresora", 2},
        {&txtNombre, "txtNombre", "Nombre", 50},
        {&txtRenglonesPagina, "txtRenglonesPagina", "Cantidad de renglones por &Pagina", 0},
        {&txtRenglonesEncabezado, "txtRenglonesEncabezado", "Cantidad de renglones del &Encabezado",
         0},
        {&txtLPT, "txtLPT", "Imprimir en el &LPT", 0},
        {&txtNombreEnLaRed, "txtNombreEnLaRed", "Ubicacion de la impresora en la red", 255},
        {&txtComprimida, "txtComprimida", "Codigo de letra Comprimida", 10},
        {&txtCodigoNuevaPAgina, "txtCodigoNuevaPAgina", "Codigo de Nueva Pagina", 10},
    };
    int y = 12;
    for (const Campo& c : campos) {
        auto* etiqueta = new QLabel(QString::fromUtf8(c.etiqueta), this);
        etiqueta->setGeometry(12, y + 3, 230, 20);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(c.nombre));
        if (c.maximo > 0) e->setMaxLength(c.maximo);
        const bool corto = c.maximo > 0 && c.maximo <= 10;
        // Numeric boxes and those of up to 10 characters are 90 wide, the others 250: txtCodigo
        // with 2 gets 90, txtNombre with 50 gets 250.
        e->setGeometry(246, y, corto || c.maximo == 0 ? 90 : 250, 24);
        // The buddy makes the "&" letter of a caption jump to its box, such as Alt+L for txtLPT.
        etiqueta->setBuddy(e);
        *c.campo = e;
        y += 30;
    }
    chkNumeroPagina = new QCheckBox(QStringLiteral("Imprimir &Numero de pagina"), this);
    chkNumeroPagina->setObjectName(QStringLiteral("chkNumeroPagina"));
    chkTotalesDeIVA = new QCheckBox(
        QStringLiteral("Imprimir Totales de IVA en Listados de IVA Compras / Ventas"), this);
    chkTotalesDeIVA->setObjectName(QStringLiteral("chkTotalesDeIVA"));
    chkPreview = new QCheckBox(QStringLiteral("Visualizar por Pantalla"), this);
    chkPreview->setObjectName(QStringLiteral("chkPreview"));
    // y carries on from the text boxes: eight rows of 30 from 12 end at 252, so the check boxes
    // sit at 252, 278 and 304.
    for (QCheckBox* c : {chkNumeroPagina, chkTotalesDeIVA, chkPreview}) {
        c->setGeometry(12, y, 480, 22);
        y += 26;
    }

    // Creates one icon button in a frame and stores it in the given member. Auto-default is off
    // because QDialog would otherwise click such a button when Enter is pressed in a field.
    auto boton = [this](QFrame* marco, QPushButton** b, const char* nombre, const QString& ayuda,
                        int x) {
        *b = new QPushButton(marco);
        (*b)->setObjectName(QString::fromLatin1(nombre));
        (*b)->setToolTip(ayuda);
        (*b)->setAutoDefault(false);
        (*b)->setGeometry(x, 4, 48, 40);
    };
    Frame1_0 = new QFrame(this);
    Frame1_0->setObjectName(QStringLiteral("Frame1_0"));
    Frame1_1 = new QFrame(this);
    Frame1_1->setObjectName(QStringLiteral("Frame1_1"));
    // Frame1_0 serves while a record is being typed (save, go to the name, leave); Frame1_1 serves
    // a record that was found and is still locked (edit, delete, leave).
    boton(Frame1_0, &cmdConfirma, "cmdConfirma", QStringLiteral("Grabar"), 0);
    boton(Frame1_0, &cmdModiCuenta, "cmdModiCuenta", QStringLiteral("Modificar"), 54);
    boton(Frame1_0, &cmdSalir, "cmdSalir", QStringLiteral("Salir"), 108);
    boton(Frame1_1, &cmdModifica, "cmdModifica", QStringLiteral("Modificar"), 0);
    boton(Frame1_1, &cmdBorra, "cmdBorra", QStringLiteral("Borrar"), 54);
    boton(Frame1_1, &cmdAnula, "cmdAnula", QStringLiteral("Salir"), 108);

    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuImpresorasMatriciales::Confirmar);
    connect(cmdModiCuenta, &QPushButton::clicked, this, [this] { txtNombre->setFocus(); });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuImpresorasMatriciales::Modificar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuImpresorasMatriciales::Borrar);
    connect(cmdAnula, &QPushButton::clicked, this, &QWidget::close);
}

void frmActuImpresorasMatriciales::Form_Load() {
    CursorEspera espera;
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarColorFondo(Frame1_0, gColorFondoFormularios);
    AplicarColorFondo(Frame1_1, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    IconosBotonesABM(this);
    setWindowTitle(CaptionVentana(kTituloImpresoras));
    // Both frames take the same place, so at most one may be visible; code that shows one hides
    // the other first.
    for (QFrame* f : {Frame1_0, Frame1_1}) {
        f->setGeometry(Pixeles(50), Pixeles(5000), 160, 48);
        f->hide();
    }
    // Fields select their text on focus and move on with Enter; the window sees keys first.
    FiltroCampos::Instalar(this);
    // Qt calls the filter installed last first, so this loop has to follow FiltroCampos::Instalar.
    // Children created later would not be watched.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    EscalarAlTexto(this);  // room for the captions in the user's font
    txtCodigo->setFocus();
}

// Fills every field except the code box, which the callers handle themselves. A default
// DefinicionImpresora resets the fields.
void frmActuImpresorasMatriciales::Mostrar(const DefinicionImpresora& d) {
    txtNombre->setText(d.nombre);
    txtRenglonesPagina->setText(d.renglonesPagina);
    txtRenglonesEncabezado->setText(d.renglonesEncabezado);
    txtLPT->setText(d.lpt);
    txtNombreEnLaRed->setText(d.nombreEnLaRed);
    txtComprimida->setText(d.codigoComprimido);
    txtCodigoNuevaPAgina->setText(d.codigoNuevaPagina);
    chkNumeroPagina->setChecked(d.numeroPagina);
    chkTotalesDeIVA->setChecked(d.totalesIva);
    chkPreview->setChecked(d.vistaPrevia);
}

// While a stored record is edited, the code comes from codigoMostrado_ and not from the box, so
// the save goes to the row that was looked up. The numbers are taken over as typed; Confirmar
// checks them beforehand.
DefinicionImpresora frmActuImpresorasMatriciales::Leer() const {
    DefinicionImpresora d;
    d.guardada = modo_ == Modo::Modifica;
    d.codigo = modo_ == Modo::Modifica ? codigoMostrado_ : txtCodigo->text().trimmed();
    d.nombre = txtNombre->text();
    d.renglonesPagina = txtRenglonesPagina->text();
    d.renglonesEncabezado = txtRenglonesEncabezado->text();
    d.lpt = txtLPT->text();
    d.nombreEnLaRed = txtNombreEnLaRed->text();
    d.codigoComprimido = txtComprimida->text();
    d.codigoNuevaPagina = txtCodigoNuevaPAgina->text();
    d.numeroPagina = chkNumeroPagina->isChecked();
    d.totalesIva = chkTotalesDeIVA->isChecked();
    d.vistaPrevia = chkPreview->isChecked();
    return d;
}

void frmActuImpresorasMatriciales::HabilitarTodo(bool habilitar) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtCodigo, txtNombre, txtRenglonesPagina, txtRenglonesEncabezado, txtLPT,
             txtNombreEnLaRed, txtComprimida, txtCodigoNuevaPAgina, chkNumeroPagina,
             chkTotalesDeIVA, chkPreview})
        w->setEnabled(habilitar);
}

// Drops whatever is on screen and gets ready for the next code. Enabling comes before the focus
// call because a disabled code box cannot take the focus.
void frmActuImpresorasMatriciales::Reiniciar() {
    modo_ = Modo::Vacio;
    codigoMostrado_.clear();
    HabilitarTodo(true);
    Mostrar(DefinicionImpresora{});
    txtCodigo->clear();
    Frame1_0->hide();
    Frame1_1->hide();
    txtCodigo->setFocus();
}

// Looks up the typed code and sets the mode from the result. Enter runs it directly, and the focus
// change that follows runs it again through a timer; the comparison with codigoMostrado_ stops
// that second run, which in Agrega would blank the fields the user has begun to fill.
void frmActuImpresorasMatriciales::SalirCodigo() {
    // The search window takes the focus from the code box, which must not start a look-up while
    // the user is still choosing.
    if (buscando_) return;
    const QString codigo = txtCodigo->text().trimmed();
    if (codigo.isEmpty()) return;
    // The definition of this code is already on screen.
    if (modo_ != Modo::Vacio && codigo == codigoMostrado_) return;
    std::optional<DefinicionImpresora> d;
    {
        CursorEspera espera;
        ReglaReintento regla;
        // On failure the method returns before modo_ and codigoMostrado_ change, so the same code
        // can be tried again. Finding no row is not a failure: d just stays empty.
        if (!regla.Ejecutar([&] {
                if (!gDbEjercicio)
                    throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto."));
                d = BuscarImpresora(*gDbEjercicio, codigo);
            }))
            return;
    }
    codigoMostrado_ = codigo;
    if (!d) {
        modo_ = Modo::Agrega;
        HabilitarTodo(true);
        Mostrar(DefinicionImpresora{});
        Frame1_1->hide();
        Frame1_0->show();
        return;
    }
    modo_ = Modo::Modifica;
    Mostrar(*d);
    // A found record is locked, its code box included, until Modificar unlocks it, so the choice
    // is to edit, delete or leave.
    HabilitarTodo(false);
    Frame1_0->hide();
    Frame1_1->show();
    cmdModifica->setFocus();
}

// Lets the user pick a code in frmBuscar. gParamIntercambio carries the query in and the chosen
// code out, so it is set before the window is created and read right after it closes.
void frmActuImpresorasMatriciales::Buscar() {
    buscando_ = true;
    gParamIntercambio =
        QStringLiteral("select CODIGO,NOMBRE from ImpresorasMatriciales order by CODIGO");
    gParamIntercambio2 = QStringLiteral("CODIGO");
    {
        frmBuscar buscar(this);
        buscar.exec();
    }
    const QString elegido = gParamIntercambio;
    // The slot is shared, so it is emptied once the result has been copied.
    gParamIntercambio.clear();
    buscando_ = false;
    // The code is only put in the box; the look-up follows when the user presses Enter or leaves
    // the field.
    if (!elegido.isEmpty()) txtCodigo->setText(elegido.left(txtCodigo->maxLength()));
    txtCodigo->setFocus();
}

// Covers the three fields that GrabarImpresora converts, so the user gets a message and the cursor
// in the first wrong box before a write is started.
bool frmActuImpresorasMatriciales::ValidarNumeros() {
    for (QLineEdit* e : {txtRenglonesPagina, txtRenglonesEncabezado, txtLPT}) {
        if (Entero(e->text())) continue;
        MsgExclamacion(kTextoNumeroInvalido);
        e->setFocus();
        return false;
    }
    return true;
}

// Saves the form in one transaction. The callback returns false for a new code that is already in
// the table, which leads to the message for an existing code. Only a completed write resets the
// form; after a cancelled or refused one the typed data stays on screen.
void frmActuImpresorasMatriciales::Confirmar() {
    if (txtCodigo->text().trimmed().isEmpty()) {
        Reiniciar();
        return;
    }
    if (!ValidarNumeros()) return;
    DefinicionImpresora d = Leer();
    ResultadoEscritura r = ResultadoEscritura::Cancelada;
    {
        if (!gDbEjercicio) return;
        CursorEspera espera;
        r = EscribirConReintento(*gDbEjercicio, [&](Transaccion& t) {
            // Codes stay unique: another workstation may have added this one meanwhile.
            if (!d.guardada && BuscarImpresora(*gDbEjercicio, d.codigo)) return false;
            GrabarImpresora(t, d);
            return true;
        });
    }
    if (r == ResultadoEscritura::Cancelada) return;
    if (r == ResultadoEscritura::Rechazada) {
        MsgExclamacion(kTextoCodigoExistente);
        return;
    }
    Reiniciar();
}

// Unlocks the fields of a found record. modo_ stays Modifica, so Leer marks the record as stored
// and the save becomes an update.
void frmActuImpresorasMatriciales::Modificar() {
    HabilitarTodo(true);
    // The code identifies the row being edited, so it is locked again after HabilitarTodo has
    // enabled everything.
    txtCodigo->setEnabled(false);
    Frame1_1->hide();
    Frame1_0->show();
    txtNombre->setFocus();
}

void frmActuImpresorasMatriciales::Borrar() {
    // Only in Modifica does codigoMostrado_ name a row that was found in the table.
    if (modo_ != Modo::Modifica || !gDbEjercicio) return;
    CursorEspera espera;
    if (EscribirConReintento(*gDbEjercicio, [&] {
            BorrarImpresora(*gDbEjercicio, codigoMostrado_);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return;
    // espera would otherwise last until the end of the method, so the normal cursor is brought
    // back before the form is reset.
    espera.Restaurar();
    Reiniciar();
}

void frmActuImpresorasMatriciales::Abandonar() {
    Reiniciar();
}

// Handles the special keys and the loss of focus of the code box for all children. Returning true
// swallows a key, so neither the field nor the filter installed earlier acts on it as well.
bool frmActuImpresorasMatriciales::eventFilter(QObject* objeto, QEvent* e) {
    if (e->type() == QEvent::KeyPress && objeto->isWidgetType() &&
        static_cast<QWidget*>(objeto)->window() == this) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enCodigo = objeto == txtCodigo;
        // Escape works in two steps: in any other control it drops the record and returns to the
        // code box, and there it closes the window.
        if (k->key() == Qt::Key_Escape) {
            if (enCodigo)
                close();
            else
                Abandonar();
            return true;
        }
        if (enCodigo && (k->key() == Qt::Key_F1 || k->key() == Qt::Key_Control)) {
            Buscar();
            return true;
        }
        // Enter on an empty code closes the window. Otherwise the code is looked up at once: a new
        // one moves on to the name, a found one has already put the focus on cmdModifica, and
        // after a failed look-up the cursor stays here.
        if (enCodigo && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (txtCodigo->text().trimmed().isEmpty()) {
                close();
                return true;
            }
            SalirCodigo();
            if (modo_ == Modo::Agrega) txtNombre->setFocus();
            return true;
        }
        if (objeto == txtNombre && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            txtRenglonesPagina->setFocus();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut && objeto == txtCodigo) {
        const auto motivo = static_cast<QFocusEvent*>(e)->reason();
        // Switching to another window or opening a popup such as the context menu does not count
        // as leaving the box, nor does losing the focus while the form is hidden.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && !buscando_ &&
            isVisible()) {
            if (txtCodigo->text().trimmed().isEmpty()) {
                // An empty code keeps the focus in its box.
                QTimer::singleShot(0, this, [this] {
                    // The timer fires after the event is done, and the form may have moved on by
                    // then, so the state is checked again.
                    if (modo_ == Modo::Vacio && txtCodigo->isEnabled()) txtCodigo->setFocus();
                });
            } else {
                // The focus change finishes first; then the code is looked up.
                QTimer::singleShot(0, this, [this] { SalirCodigo(); });
            }
        }
    }
    // Loss of focus is passed on as well, so the box still does its own handling.
    return QDialog::eventFilter(objeto, e);
}

// Catches Escape when it reaches the dialog itself, since the filter is installed on the children
// only. QDialog would close on that key; here the form is reset instead.
void frmActuImpresorasMatriciales::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Abandonar();
        return;
    }
    QDialog::keyPressEvent(e);
}
