/*
 * Shows a dialog that takes a database path and a statement or query name, asks for a password and
 * a confirmation, and runs the chosen operation on a worker thread. Ejecutar and EliminarConsulta
 * share OperarSobreLaBase, which works on the path in the field; EliminarAsiento keeps its own
 * sequence and works on db_. They all run through EnHilo, which resets detencion_, swaps the
 * buttons and turns exceptions into a ResultadoConsola. Cancelar only asks for a stop, and a close
 * asked during a run waits in cerrarAlTerminar_ until CerrarSiSePidio ends the operation.
 */
#include "frmMiniAccess.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <utility>

#include "accesibilidad.h"
#include "basedatos.h"
#include "campos_proceso.h"
#include "claveinstalacion.h"
#include "consola_mantenimiento.h"
#include "disposicion.h"
#include "formato.h"
#include "frmInputBox.h"
#include "globales.h"
#include "importe.h"
#include "mensajes.h"
#include "rutinas.h"

namespace {

const QString kInstruccionCancelada =
    QStringLiteral("La instrucción fue cancelada; la base de datos quedó como estaba.");
// A stop asked once the statement was writing the file (a VACUUM copying the pages back) did
// not stop it.
const QString kInstruccionNoInterrumpible = QStringLiteral(
    "No pudo detenerse: ya estaba grabando la base de datos y ese paso no puede interrumpirse.");

// A whole entry number from the typed answer: a number in the regional format rounded to the
// nearest whole number, halves to the even one; nothing when it is not a number or not one an
// entry can have.
std::optional<long long> NumeroAsiento(const QString& respuesta) {
    const auto importe = LeerImporte(respuesta);
    if (!importe) return std::nullopt;
    // The rounded amount comes back in ten-thousandths, so the division is exact: 12.5 rounds to
    // 12, is read as 120000 and gives 12, while 13.5 gives 14.
    const long long n = importe->Redondear(0, Redondeo::MitadPar).Diezmilesimos() / 10000;
    // The bounds are those of a signed 32-bit integer, so 2147483648 is refused. Zero and negative
    // numbers pass; whether such an entry exists is left to the deletion itself.
    if (n < -2147483648LL || n > 2147483647LL) return std::nullopt;
    return n;
}

// The width a line edit needs to show `texto` whole.
int AnchoParaTexto(const QLineEdit* e, const QString& texto) {
    // A trial frame of this width is laid out only to measure what the style takes from it. If the
    // contents come back 994 wide, the frame costs 6, and a 300 pixel text without text margins
    // needs 300 + 6 + 8 = 314.
    constexpr int kAncho = 1000;
    QStyleOptionFrame o;
    o.initFrom(e);
    o.rect = QRect(0, 0, kAncho, e->sizeHint().height());
    const QRect contenido = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
    const QMargins m = e->textMargins();
    // The edit's own inner margin on each side.
    return QFontMetrics(e->font()).horizontalAdvance(texto) + (kAncho - contenido.width()) +
           m.left() + m.right() + 2 * 4;
}

QPushButton* Boton(const char* nombre, const QString& texto, const QString& accesible,
                   QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAccessibleName(accesible);
    // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter in the path
    // field would press one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Without a connection from the caller the dialog works on the open year's, gDbEjercicio. The
// pointer is shared, so the connection lives at least as long as the dialog holds it.
frmMiniAccess::frmMiniAccess(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QDialog(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmMiniAccess"));
    setWindowTitle(QStringLiteral("Mini Access"));
    // Kept as an assignable callable, so the way of choosing a file can be replaced without
    // touching Examinar. An empty string means that nothing was chosen.
    elegirArchivo = [this] {
        QFileDialog d(this,
                      QStringLiteral("Localice la ruta de la base con la cual quiere trabajar"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        // Save mode also accepts a name that does not exist yet. The overwrite question is turned
        // off below because the dialog only hands back a path and writes nothing.
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setOption(QFileDialog::DontConfirmOverwrite);
        d.setNameFilters(
            {QStringLiteral("Bases de datos (*.db)"), QStringLiteral("Todos los archivos (*)")});
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
        return d.selectedFiles().first();
    };
    ConstruirControles();
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    Centrar(this);
}

frmMiniAccess::~frmMiniAccess() = default;

void frmMiniAccess::ConstruirControles() {
    txtRutaBase = new QLineEdit(this);
    txtRutaBase->setObjectName(QStringLiteral("txtRutaBase"));
    txtRutaBase->setMaxLength(255);
    txtRutaBase->setMinimumWidth(Pixeles(5400));
    MostrarTextoEntero(txtRutaBase);
    // A path given to the field (by the opener, by "&Examinar"; not one being typed) shows
    // from its beginning, whole where the screen has room for it.
    connect(txtRutaBase, &QLineEdit::textChanged, this, [this] {
        // setText clears the modified flag before textChanged is emitted, while typing sets it.
        // Without this test each keystroke would send the cursor back to the beginning.
        if (txtRutaBase->isModified()) return;
        AjustarAnchoRuta();
        txtRutaBase->setCursorPosition(0);
    });
    lblBaseDatos = EtiquetaCampo(QStringLiteral("&Base de datos:"), this, txtRutaBase);
    lblBaseDatos->setObjectName(QStringLiteral("lblBaseDatos"));

    cmdExaminar =
        Boton("cmdExaminar", QStringLiteral("&Examinar"), QStringLiteral("Examinar"), this);
    txtQuery = new QPlainTextEdit(this);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    txtQuery->setAccessibleName(QStringLiteral("Instrucción o nombre de la consulta"));
    // Tab would otherwise be inserted in the text, and the keyboard could not go on to the buttons
    // in the order set below.
    txtQuery->setTabChangesFocus(true);
    txtQuery->setMinimumHeight(Pixeles(2400));
    cmdEjecutar =
        Boton("cmdEjecutar", QStringLiteral("E&je&cutar"), QStringLiteral("Ejecutar"), this);
    cmdEliminarQRY = Boton("cmdEliminarQRY", QStringLiteral("Eliminar QRY"),
                           QStringLiteral("Eliminar QRY"), this);
    cmdEliminarAsi = Boton("cmdEliminarAsi", QStringLiteral("Eliminar Asiento"),
                           QStringLiteral("Eliminar Asiento"), this);
    cmdCancelar =
        Boton("cmdCancelar", QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), this);
    // MostrarEnCurso gives the window a busy cursor that its children inherit; a cursor of its own
    // keeps this button looking clickable during a run.
    cmdCancelar->setCursor(Qt::ArrowCursor);
    cmdCancelar->hide();
    cmdSalir = Boton("cmdSalir", QStringLiteral("&Salir"), QStringLiteral("Salir"), this);

    connect(cmdExaminar, &QPushButton::clicked, this, &frmMiniAccess::Examinar);
    connect(cmdEjecutar, &QPushButton::clicked, this, &frmMiniAccess::Ejecutar);
    connect(cmdEliminarQRY, &QPushButton::clicked, this, &frmMiniAccess::EliminarConsulta);
    connect(cmdEliminarAsi, &QPushButton::clicked, this, &frmMiniAccess::EliminarAsiento);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmMiniAccess::Cancelar);
    // reject is virtual, so this connection reaches the override in this class and not the plain
    // close of QDialog.
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::reject);

    auto* grilla = new QGridLayout(this);
    grilla->addWidget(lblBaseDatos, 0, 0);
    grilla->addWidget(txtRutaBase, 0, 1);
    grilla->addWidget(cmdExaminar, 0, 2);
    grilla->addWidget(txtQuery, 1, 0, 1, 3);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdEjecutar);
    botones->addWidget(cmdEliminarQRY);
    botones->addWidget(cmdEliminarAsi);
    botones->addWidget(cmdCancelar);
    botones->addStretch(1);
    botones->addWidget(cmdSalir);
    grilla->addLayout(botones, 2, 0, 1, 3);
    grilla->setColumnStretch(1, 1);

    setTabOrder(txtRutaBase, cmdExaminar);
    setTabOrder(cmdExaminar, txtQuery);
    setTabOrder(txtQuery, cmdEjecutar);
    setTabOrder(cmdEjecutar, cmdEliminarQRY);
    setTabOrder(cmdEliminarQRY, cmdEliminarAsi);
    // Cancel keeps its place in the chain even though it starts hidden: Qt passes over hidden
    // widgets when Tab is pressed.
    setTabOrder(cmdEliminarAsi, cmdCancelar);
    setTabOrder(cmdCancelar, cmdSalir);
    // The opener gives the path: the statement is what is typed first.
    txtQuery->setFocus();
}

void frmMiniAccess::AjustarAnchoRuta() {
    const int minimo = Pixeles(5400);
    // The minimum goes back to its base before the layout is measured. Otherwise the width left by
    // an earlier long path would be counted in `resto` as space needed by the other controls.
    txtRutaBase->setMinimumWidth(minimo);
    // What the window needs beside the field, and the most its screen gives it.
    const int resto = layout()->totalMinimumSize().width() - minimo;
    const QMargins marco = MarcoVentana(this);
    const int tope = AreaDisponible(this).width() - marco.left() - marco.right() - resto;
    const int deseado = AnchoParaTexto(txtRutaBase, txtRutaBase->text());
    // With a base of 360, 160 for the rest, a screen of 1366 and a frame of 8 on each side, the
    // limit is 1190: a path needing 900 gets 900, one needing 1500 gets 1190 and one needing 200
    // keeps 360. The base wins even if the limit falls below it.
    txtRutaBase->setMinimumWidth(std::max(minimo, std::min(deseado, tope)));
    // The window is only ever widened here, so a size the user enlarged is kept when a shorter
    // path arrives.
    if (isVisible() && width() < minimumSizeHint().width()) {
        resize(minimumSizeHint().width(), height());
        ColocarVentana(this);
    }
}

QString frmMiniAccess::fnInputBox2(const QString& prompt, const QString& titulo,
                                   const QString& defecto, const QString& mascara,
                                   const QString& soloNumeros, short largoMaximo, QWidget* padre) {
    // `soloNumeros` is a switch in the form of text: whatever non-empty string it holds turns the
    // numbers-only entry on.
    return PedirTexto(prompt, titulo, defecto, mascara, !soloNumeros.isEmpty(), largoMaximo, padre);
}

// Asks again for each operation; no earlier correct answer is remembered.
bool frmMiniAccess::ClaveCorrecta() {
    const QString respuesta =
        fnInputBox2(QStringLiteral("Ingresar contraseña:"), QStringLiteral("Contraseña"), {},
                    QStringLiteral("*"), {}, 0, this);
    return ComprobarClaveMantenimiento(gCarpetaPrograma, respuesta);
}

void frmMiniAccess::Examinar() {
    if (EnCurso()) return;
    const QString ruta = elegirArchivo();
    // setText also fires the textChanged handler, which fits the field to the new path. A
    // cancelled choice leaves the old path in place.
    if (!ruta.isEmpty()) txtRutaBase->setText(ruta);
}

// Runs `paso` only after the password and then the confirmation. `paso` is called on the worker
// thread, so it must not touch widgets. It should not answer Inexistente either: that state has no
// branch here and would be announced with `hecho`.
void frmMiniAccess::OperarSobreLaBase(
    const QString& claveIncorrecta, const QString& pregunta,
    const std::function<ResultadoConsola(const QString& ruta, const QString& texto)>& paso,
    const QString& hecho) {
    if (!ClaveCorrecta()) {
        MsgExclamacion(claveIncorrecta);
        return;
    }
    if (MsgBox(pregunta, Icono::Pregunta, Botones::SiNo, Respuesta::Si) != Respuesta::Si) return;
    const ResultadoConsola r =
        EnHilo([paso, ruta = txtRutaBase->text().trimmed(), texto = txtQuery->toPlainText()] {
            return paso(ruta, texto);
        });
    // The information only after success: a failure shows its error alone.
    if (r.estado == ResultadoConsola::Estado::Fallo) {
        MsgCritico(TextoErrorConsola(r));
        return;
    }
    // The result and the stop request are read together: Cancelado with a request means the stop
    // worked, Cancelado without one stays silent, and success with a request gets both sentences.
    // This relies on detencion_ keeping its request until the next EnHilo resets it.
    if (r.estado == ResultadoConsola::Estado::Cancelado) {
        // Stopped by the user; after Cancel at a retry prompt (another workstation held the
        // file) the prompt said it all.
        if (detencion_.Pedida()) MsgInformacion(kInstruccionCancelada);
    } else if (detencion_.Pedida())
        MsgInformacion(hecho + QStringLiteral("\n") + kInstruccionNoInterrumpible);
    else
        MsgInformacion(hecho);
    txtQuery->setFocus();
}

// Runs `paso` on the worker and returns its result, with every exception turned into a state so
// that the buttons and corriendo_ are restored on each way out. Cancelar has effect only between
// the two assignments of corriendo_.
ResultadoConsola frmMiniAccess::EnHilo(const std::function<ResultadoConsola()>& paso,
                                       const std::shared_ptr<BaseDatos>& base) {
    corriendo_ = true;
    // A request left from the previous run would otherwise count against this one.
    detencion_.Reiniciar();
    MostrarEnCurso(true);
    ResultadoConsola r;
    try {
        r = CorrerEnHilo<ResultadoConsola>(detencion_, paso, base);
    } catch (const CorridaDetenida&) {
        // The assignment never happened, so `r` still holds its default state, Hecho. Each handler
        // has to set `estado`, or an interrupted operation would be announced as done.
        r.estado = ResultadoConsola::Estado::Cancelado;
    } catch (...) {
        // The year's connection whose retry prompt was cancelled ends the operation as a
        // Cancel at any of its prompts does.
        r.error = ErrorActual();
        r.estado = r.error.cancelado ? ResultadoConsola::Estado::Cancelado
                                     : ResultadoConsola::Estado::Fallo;
    }
    MostrarEnCurso(false);
    corriendo_ = false;
    return r;
}

void frmMiniAccess::CerrarSiSePidio() {
    // The exchange clears the request as it reads it, so it closes the dialog once. The base class
    // is called directly because the run is over, and callers do this last, after their messages.
    if (std::exchange(cerrarAlTerminar_, false)) QDialog::reject();
}

void frmMiniAccess::MostrarEnCurso(bool enCurso) {
    // The fields stay as they are: the running operation and its file were copied.
    for (QPushButton* b : {cmdExaminar, cmdEjecutar, cmdEliminarQRY, cmdEliminarAsi, cmdSalir})
        b->setEnabled(!enCurso);
    // Enabled anew for each run, since Cancelar disables it once pressed.
    cmdCancelar->setEnabled(enCurso);
    cmdCancelar->setVisible(enCurso);
    if (enCurso) {
        setCursor(Qt::BusyCursor);
        // The button that started the run has just been disabled, so the keyboard focus moves to
        // the one that can still act.
        cmdCancelar->setFocus();
    } else {
        unsetCursor();
    }
}

void frmMiniAccess::Cancelar() {
    if (!corriendo_) return;
    // This only records the request; the window returns to normal when the worker ends and EnHilo
    // goes on.
    detencion_.Pedir();
    cmdCancelar->setEnabled(false);
}

// Salir, Escape and the window's close button all arrive here. During a run the dialog stays open,
// because EnHilo is still waiting in it and will use its members; the close is noted and the stop
// requested.
void frmMiniAccess::reject() {
    if (EnCurso()) {
        cerrarAlTerminar_ = true;
        Cancelar();
        return;
    }
    QDialog::reject();
}

void frmMiniAccess::Ejecutar() {
    if (EnCurso()) return;
    OperarSobreLaBase(
        QStringLiteral("La contraseña es incorrecta"), QStringLiteral("¿Confirma la consulta?"),
        [clave = gClaveBase](const QString& ruta, const QString& sql) {
            return EjecutarInstruccionConsola(ruta, clave, sql);
        },
        QStringLiteral("La instrucción ha sido ejecutada"));
    CerrarSiSePidio();
}

// Takes the text of the same field as Ejecutar, here as the name of the view to drop.
void frmMiniAccess::EliminarConsulta() {
    if (EnCurso()) return;
    OperarSobreLaBase(
        QStringLiteral("Contraseña incorrecta"), QStringLiteral("¿Confirma la Eliminación?"),
        [clave = gClaveBase](const QString& ruta, const QString& nombre) {
            return EliminarConsultaConsola(ruta, clave, nombre);
        },
        QStringLiteral("La consulta ha sido eliminada"));
    CerrarSiSePidio();
}

// Works on the file of db_, whatever path the field shows. The number is asked before the
// password, so an unusable answer ends the operation early.
void frmMiniAccess::EliminarAsiento() {
    if (EnCurso()) return;
    const auto numero =
        NumeroAsiento(fnInputBox2(QStringLiteral("Nro. de Asiento a Eliminar:"),
                                  QStringLiteral("Eliminar Asiento"), {}, {}, {}, 0, this));
    if (!numero) {
        MsgExclamacion(QStringLiteral("Debe ingresar un número de asiento"));
        return;
    }
    if (!ClaveCorrecta()) {
        MsgExclamacion(QStringLiteral("La contraseña es incorrecta"));
        return;
    }
    // The question shows the number after rounding, so a typed 12.5 is confirmed as 12, the entry
    // that will really be deleted.
    if (MsgBox(QStringLiteral("ELIMINA el Asiento %1?").arg(*numero), Icono::Pregunta,
               Botones::SiNo, Respuesta::Si) != Respuesta::Si)
        return;
    // On the run's own connection to the open year (the file of db_).
    const ResultadoConsola r = EnHilo(
        [n = *numero] {
            const std::shared_ptr<BaseDatos> ejercicio = ConexionEjercicioCorrida();
            return EliminarAsientoConsola(*ejercicio, n);
        },
        db_);
    switch (r.estado) {
        case ResultadoConsola::Estado::Hecho:
            MsgInformacion(QStringLiteral("Asiento %1 eliminado.").arg(*numero));
            break;
        case ResultadoConsola::Estado::Inexistente:
            MsgExclamacion(QStringLiteral("Número de Asiento Inexistente"));
            break;
        case ResultadoConsola::Estado::Fallo:
            MsgCritico(TextoErrorConsola(r));
            break;
        case ResultadoConsola::Estado::Cancelado:
            break;  // the retry prompt named the error, or the user stopped it
    }
    CerrarSiSePidio();
}

void frmMiniAccess::keyPressEvent(QKeyEvent* evento) {
    // Escape takes the same way as closing the window, so during a run it asks for a stop.
    // Modifiers are not looked at: Shift+Escape counts too.
    if (evento->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}
