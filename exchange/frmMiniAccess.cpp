/*
 * Drives a modal dialog that puts three database operations behind a password and a confirmation.
 * Running a statement and dropping a view share one sequence in OperarSobreLaBase, which receives
 * the actual work as a function and acts on the file named in the path box. Deleting an entry
 * follows its own sequence, because it first needs a number, works on the connection kept in db_
 * and has more outcomes to report. In all three the database is touched only after both the
 * password and the question have been answered, and the outcome comes back as a ResultadoConsola
 * that is turned into a message.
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

#include "campos_proceso.h"
#include "claveinstalacion.h"
#include "consola_mantenimiento.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmInputBox.h"
#include "globales.h"
#include "importe.h"
#include "mensajes.h"
#include "rutinas.h"

namespace {

// A whole entry number from the typed answer: a number in the regional format rounded to the
// nearest whole number, halves to the even one; nothing when it is not a number or not one an
// entry can have.
std::optional<long long> NumeroAsiento(const QString& respuesta) {
    // The answer is read as an amount first, so decimals are accepted here and rounded away below.
    const auto importe = LeerImporte(respuesta);
    if (!importe) return std::nullopt;
    // After rounding to 0 decimals the value is a whole number of ten-thousandths, so the division
    // is exact. An answer of two and a half becomes 2, held as 20000, and gives 2; three and a
    // half gives 4.
    const long long n = importe->Redondear(0, Redondeo::MitadPar).Diezmilesimos() / 10000;
    // The limits are those of a signed 32-bit integer. The test is made on a 64-bit value, so a
    // number beyond them is still compared correctly.
    if (n < -2147483648LL || n > 2147483647LL) return std::nullopt;
    return n;
}

QPushButton* Boton(const char* nombre, const QString& texto, const QString& accesible,
                   QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAccessibleName(accesible);
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter in the path box
    // would then press one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The dialog shares ownership of the connection it starts with, so a later change of gDbEjercicio
// does not alter which year an open dialog works on. The controls are built before colour, font
// and position are set, so those calls meet a complete window.
frmMiniAccess::frmMiniAccess(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QDialog(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmMiniAccess"));
    setWindowTitle(QStringLiteral("Mini Access"));
    elegirArchivo = [this] {
        QFileDialog d(this,
                      QStringLiteral("Localice la ruta de la base con la cual quiere trabajar"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        // Save mode accepts a name that does not exist yet. Picking an existing database is the
        // usual case, which is why the overwrite question is switched off below.
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setOption(QFileDialog::DontConfirmOverwrite);
        d.setNameFilters(
            {QStringLiteral("Bases de datos (*.db)"), QStringLiteral("Todos los archivos (*)")});
        // Cancelling gives an empty string, which Examinar takes as no choice.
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
    lblBaseDatos = EtiquetaCampo(QStringLiteral("&Base de datos:"), this, txtRutaBase);
    lblBaseDatos->setObjectName(QStringLiteral("lblBaseDatos"));

    cmdExaminar =
        Boton("cmdExaminar", QStringLiteral("&Examinar"), QStringLiteral("Examinar"), this);
    txtQuery = new QPlainTextEdit(this);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    txtQuery->setAccessibleName(QStringLiteral("Instrucción o nombre de la consulta"));
    // Tab moves on to the next control instead of inserting a tab character into the statement.
    txtQuery->setTabChangesFocus(true);
    txtQuery->setMinimumHeight(Pixeles(2400));
    cmdEjecutar =
        Boton("cmdEjecutar", QStringLiteral("E&je&cutar"), QStringLiteral("Ejecutar"), this);
    cmdEliminarQRY = Boton("cmdEliminarQRY", QStringLiteral("Eliminar QRY"),
                           QStringLiteral("Eliminar QRY"), this);
    cmdEliminarAsi = Boton("cmdEliminarAsi", QStringLiteral("Eliminar Asiento"),
                           QStringLiteral("Eliminar Asiento"), this);
    cmdSalir = Boton("cmdSalir", QStringLiteral("&Salir"), QStringLiteral("Salir"), this);

    connect(cmdExaminar, &QPushButton::clicked, this, &frmMiniAccess::Examinar);
    connect(cmdEjecutar, &QPushButton::clicked, this, &frmMiniAccess::Ejecutar);
    connect(cmdEliminarQRY, &QPushButton::clicked, this, &frmMiniAccess::EliminarConsulta);
    connect(cmdEliminarAsi, &QPushButton::clicked, this, &frmMiniAccess::EliminarAsiento);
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
    botones->addStretch(1);
    botones->addWidget(cmdSalir);
    grilla->addLayout(botones, 2, 0, 1, 3);
    grilla->setColumnStretch(1, 1);

    // Each call continues from the control where the previous one ended; a new control has to be
    // inserted into this chain on both sides.
    setTabOrder(txtRutaBase, cmdExaminar);
    setTabOrder(cmdExaminar, txtQuery);
    setTabOrder(txtQuery, cmdEjecutar);
    setTabOrder(cmdEjecutar, cmdEliminarQRY);
    setTabOrder(cmdEliminarQRY, cmdEliminarAsi);
    setTabOrder(cmdEliminarAsi, cmdSalir);
    txtRutaBase->setFocus();
}

// The digits-only switch is a text, not a bool: "0" turns it on just as "1" does, and only an
// empty string leaves it off.
QString frmMiniAccess::fnInputBox2(const QString& prompt, const QString& titulo,
                                   const QString& defecto, const QString& mascara,
                                   const QString& soloNumeros, short largoMaximo) {
    return PedirTexto(prompt, titulo, defecto, mascara, !soloNumeros.isEmpty(), largoMaximo);
}

// The prompt masks what is typed. Leaving it with Esc returns empty text, which goes through the
// same check as a typed answer.
bool frmMiniAccess::ClaveCorrecta() {
    const QString respuesta =
        fnInputBox2(QStringLiteral("Ingresar contraseña:"), QStringLiteral("Contraseña"), {},
                    QStringLiteral("*"), {}, 0);
    return ComprobarClaveMantenimiento(gCarpetaPrograma, respuesta);
}

void frmMiniAccess::Examinar() {
    const QString ruta = elegirArchivo();
    // A cancelled choice keeps the path that was there.
    if (!ruta.isEmpty()) txtRutaBase->setText(ruta);
}

void frmMiniAccess::OperarSobreLaBase(
    const QString& claveIncorrecta, const QString& pregunta,
    const std::function<ResultadoConsola(const QString& ruta, const QString& texto)>& paso,
    const QString& hecho) {
    if (!ClaveCorrecta()) {
        MsgExclamacion(claveIncorrecta);
        return;
    }
    // Closing the question or answering No ends here with nothing run and no message.
    if (MsgBox(pregunta, Icono::Pregunta, Botones::SiNo, Respuesta::Si) != Respuesta::Si) return;
    ResultadoConsola r;
    {
        // The inner block ends the life of this object before any message box opens; the result is
        // declared outside so that it outlives the block.
        CursorEspera espera;
        // Only the path is trimmed. The text goes to the step exactly as typed, line breaks
        // included.
        r = paso(txtRutaBase->text().trimmed(), txtQuery->toPlainText());
    }
    // The information only after success: a failure shows its error alone.
    if (r.estado != ResultadoConsola::Estado::Hecho) {
        MsgCritico(TextoErrorConsola(r.error));
        return;
    }
    MsgInformacion(hecho);
    txtQuery->setFocus();
}

void frmMiniAccess::Ejecutar() {
    OperarSobreLaBase(
        QStringLiteral("La contraseña es incorrecta"), QStringLiteral("¿Confirma la consulta?"),
        [](const QString& ruta, const QString& sql) {
            // The global is read when the step runs, after the password and the question, not when
            // the button's handler starts.
            return EjecutarInstruccionConsola(ruta, gClaveBase, sql);
        },
        QStringLiteral("La instrucción ha sido ejecutada"));
}

void frmMiniAccess::EliminarConsulta() {
    OperarSobreLaBase(
        QStringLiteral("Contraseña incorrecta"), QStringLiteral("¿Confirma la Eliminación?"),
        [](const QString& ruta, const QString& nombre) {
            // Here the whole text of the box is taken as the name of the view, not as a statement.
            return EliminarConsultaConsola(ruta, gClaveBase, nombre);
        },
        QStringLiteral("La consulta ha sido eliminada"));
}

void frmMiniAccess::EliminarAsiento() {
    // The number is asked for before the password, the reverse of what one might expect from the
    // other two buttons, so an unusable number ends the operation without a password prompt.
    const auto numero =
        NumeroAsiento(fnInputBox2(QStringLiteral("Nro. de Asiento a Eliminar:"),
                                  QStringLiteral("Eliminar Asiento"), {}, {}, {}, 0));
    if (!numero) {
        MsgExclamacion(QStringLiteral("Debe ingresar un número de asiento"));
        return;
    }
    if (!ClaveCorrecta()) {
        MsgExclamacion(QStringLiteral("La contraseña es incorrecta"));
        return;
    }
    if (MsgBox(QStringLiteral("ELIMINA el Asiento %1?").arg(*numero), Icono::Pregunta,
               Botones::SiNo, Respuesta::Si) != Respuesta::Si)
        return;
    ResultadoConsola r;
    {
        CursorEspera espera;
        // The connection must be set by now: it is used directly, and the path box plays no part.
        r = EliminarAsientoConsola(*db_, *numero);
    }
    // Each state has its own case and there is no default, so a compiler can warn when a state is
    // added and not handled here.
    switch (r.estado) {
        case ResultadoConsola::Estado::Hecho:
            MsgInformacion(QStringLiteral("Asiento %1 eliminado.").arg(*numero));
            break;
        case ResultadoConsola::Estado::Inexistente:
            MsgExclamacion(QStringLiteral("Número de Asiento Inexistente"));
            break;
        case ResultadoConsola::Estado::Fallo:
            MsgCritico(TextoErrorConsola(r.error));
            break;
        case ResultadoConsola::Estado::Cancelado:
            break;  // the retry prompt named the error
    }
}

void frmMiniAccess::keyPressEvent(QKeyEvent* evento) {
    // Esc leaves by the same route as cmdSalir; other keys keep the behaviour of QDialog.
    if (evento->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}
