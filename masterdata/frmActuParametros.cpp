/*
 * Edits the single Parametros row of the fiscal year together with the server folder, which is
 * kept apart in Conta.txt. The first show loads the values; Enter checks the field being left and
 * moves on, while Esc reloads everything. Guardar checks the dates and the CUIT again, writes both
 * places and then sets about ending the program, since the new values need a restart. The Validar
 * methods report a bad value, empty the field and return the focus to it, so a caller only has to
 * stop when one gives false.
 */
#include "frmActuParametros.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <memory>
#include <optional>

#include "basedatos.h"
#include "campocuenta.h"
#include "conta.h"
#include "cursorespera.h"
#include "disposicion.h"
#include "finprograma.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// Eight blanks, the full width of an account field, shown for a NULL account. ValidarCuenta trims
// them, so they count as empty.
const QString kCuentaVacia = QStringLiteral("        ");
const QString kConsultaProvincias =
    QStringLiteral("select CODIGO,NOMBRE from PROVINCIAS order by CODIGO");

// Pads to eight digits, 42 to 00000042; a longer number is not cut.
QString OchoDigitos(long long n) {
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

}  // namespace

// A blank CUIT or the bare mask passes, as the field is optional. Otherwise the hyphens are
// dropped and eleven digits must remain, the last being the check digit. For 20-12345678-6 the
// weighted sum is 148, 148 % 11 is 5 and 11 - 5 gives 6, which matches.
bool CuitValido(const QString& cuit) {
    if (cuit.trimmed().isEmpty() || cuit == kMascaraCuit) return true;
    QString digitos;
    for (QChar c : cuit)
        if (c != u'-') digitos += c;
    if (digitos.size() != 11) return false;
    // isDigit also accepts digits of other scripts, hence the ASCII limit.
    for (QChar c : digitos)
        if (!c.isDigit() || c.unicode() > 127) return false;
    static const int pesos[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int suma = 0;
    for (int i = 0; i < 10; ++i) suma += digitos[i].digitValue() * pesos[i];
    int verificador = 11 - suma % 11;
    // A remainder of 0 gives 11, which stands for 0. A remainder of 1 gives 10, which doesn't fit
    // in one digit, so such a number is refused whatever its last digit.
    if (verificador == 11) verificador = 0;
    if (verificador == 10) return false;
    return digitos[10].digitValue() == verificador;
}

frmActuParametros::frmActuParametros(QWidget* padre) : QWidget(padre) {
    setObjectName(QStringLiteral("frmActuParametros"));
    setWindowTitle(CaptionVentana(kTituloParametros));
    AplicarColorFondo(this, gColorFondoFormularios);
    // Kept in a member so that the file dialog can be replaced. The lambda reads servidor_ only
    // when called, which is why it may be set before that box exists.
    elegirArchivo_ = [this] {
        return QFileDialog::getOpenFileName(this, QString(), servidor_->text(),
                                            QStringLiteral("Todos los archivos (*.*)"));
    };

    auto* rejilla = new QGridLayout;
    int fila = 0;
    // Adds one line of the grid and advances fila, captured by reference; the order of the calls
    // below is therefore the order on screen. The buddy makes the & shortcut of the label reach
    // its field.
    auto agregar = [&](const QString& texto, QWidget* campo, QWidget* extra = nullptr) {
        auto* etiqueta = new QLabel(texto, this);
        etiqueta->setBuddy(campo);
        rejilla->addWidget(etiqueta, fila, 0);
        rejilla->addWidget(campo, fila, 1);
        if (extra) rejilla->addWidget(extra, fila, 2);
        ++fila;
    };

    fecha1_ = Campo("medEjerFecha1", 10);
    fecha1_->setInputMask(QStringLiteral("00/00/0000; "));
    fecha2_ = Campo("medEjerFecha2", 10);
    fecha2_->setInputMask(QStringLiteral("00/00/0000; "));
    rei_ = Campo("medREI", 8);
    adc_ = Campo("medADC", 8);
    domicilio_ = Campo("txtDomicilio", 30);
    asiAper_ = Campo("txtAsiAper", 8);
    localidad_ = Campo("txtLocalidad", 30);
    cuit_ = Campo("medCUIT", 13);
    cuit_->setInputMask(QStringLiteral("00-00000000-0; "));
    provincia_ = Campo("txtProvincia", 2);
    cuentaAper_ = Campo("medCuentaAper", 8);
    servidor_ = Campo("txtServidor", 255);
    lblRei_ = new QLabel(this);
    lblRei_->setObjectName(QStringLiteral("lblREI"));
    lblAdc_ = new QLabel(this);
    lblAdc_->setObjectName(QStringLiteral("lblADC"));
    auto* examinar = new QPushButton(QStringLiteral("&Buscar.."), this);
    examinar->setObjectName(QStringLiteral("cmdExaminar"));
    examinar->setAutoDefault(false);
    connect(examinar, &QPushButton::clicked, this, [this] { Examinar(); });

    agregar(QStringLiteral("Fecha de Inicio:"), fecha1_);
    agregar(QStringLiteral("Fecha de Cierre:"), fecha2_);
    agregar(QStringLiteral("Cuenta &R.E.I.:"), rei_, lblRei_);
    agregar(QStringLiteral("Cuenta &A.D.C.:"), adc_, lblAdc_);
    agregar(QStringLiteral("D&omicilio:"), domicilio_);
    agregar(QStringLiteral("A&siento Apertura:"), asiAper_);
    agregar(QStringLiteral("&Localidad:"), localidad_);
    agregar(QStringLiteral("&CUIT:"), cuit_);
    agregar(QStringLiteral("&Provincia:"), provincia_);
    agregar(QStringLiteral("C&uenta de Resultados Acumulados:"), cuentaAper_);
    // The folder across the widening column, so that it shows whole where the window has room.
    auto* etiquetaServidor = new QLabel(QStringLiteral("Carpeta del Servidor:"), this);
    etiquetaServidor->setBuddy(servidor_);
    rejilla->addWidget(etiquetaServidor, fila, 0);
    rejilla->addWidget(servidor_, fila, 1, 1, 2);
    rejilla->addWidget(examinar, fila, 3);
    rejilla->setColumnStretch(2, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    const char* nombres[] = {"cmdConfirma", "cmdModiCuenta", "cmdSalir"};
    QPushButton* b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = new QPushButton(this);
        b[i]->setObjectName(QString::fromLatin1(nombres[i]));
        b[i]->setAutoDefault(false);
        botones->addWidget(b[i]);
    }
    confirma_ = b[0];
    connect(b[0], &QPushButton::clicked, this, [this] { Guardar(); });
    connect(b[1], &QPushButton::clicked, this, [this] { fecha1_->setFocus(); });
    connect(b[2], &QPushButton::clicked, this, [this] { close(); });

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(rejilla);
    principal->addLayout(botones);

    // Enter order.
    QWidget* orden[] = {fecha1_,    fecha2_, rei_,       adc_,        domicilio_, asiAper_,
                        localidad_, cuit_,   provincia_, cuentaAper_, servidor_,  confirma_};
    // setTabOrder links pairs, so the array is chained from neighbour to neighbour. The Buscar
    // button is not part of this chain.
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    IconosBotonesABM(this);
    AplicarFuenteFormulario(this);
    auto* filtro = FiltroCampos::Instalar(this);
    // The three account fields share the mask treatment and the account search; the province gets
    // its own search below.
    for (QLineEdit* c : {rei_, adc_, cuentaAper_}) {
        filtro->Agregar(c, FiltroCampos::Trato::Mascara);
        FiltroBusqueda::InstalarCuenta(c);
    }
    FiltroBusqueda::Instalar(provincia_, [](QWidget* p) {
        return BuscarGenerico(p, kConsultaProvincias, QStringLiteral("CODIGO"));
    });
    // Installed last, so the window sees Enter and Esc before the field routines.
    for (QLineEdit* c : findChildren<QLineEdit*>()) c->installEventFilter(this);
}

QLineEdit* frmActuParametros::Campo(const char* nombre, int largo) {
    auto* c = new QLineEdit(this);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setMaxLength(largo);
    return c;
}

// Qt sends this event on every show, but only the first one loads, so showing the window again
// doesn't overwrite what was typed.
void frmActuParametros::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (activado_) return;
    activado_ = true;
    MostrarParametros();
}

// Also serves as the undo of Escape. Without a database, a row or a completed read the fields keep
// their contents, yet the folder is still shown and the first date gets the focus.
void frmActuParametros::MostrarParametros() {
    CursorEspera cursor;
    std::optional<std::vector<QVariant>> fila;
    const bool leido =
        gDbEjercicio && ConReintento([&] {
            // Each attempt starts clean, so a retry can't leave a row from a failed one. The
            // lowest rowid is taken, the same row that Guardar updates.
            fila.reset();
            auto c = gDbEjercicio->Preparar(QStringLiteral(
                "SELECT EjerFecha1, EjerFecha2, REI, ADC, DOMICILIO, LOCALIDAD, CUIT, Provincia, "
                "CuentaAper, ASIAPER FROM Parametros ORDER BY rowid LIMIT 1"));
            if (!c.Siguiente()) return;
            std::vector<QVariant> v;
            for (int i = 0; i < 10; ++i) v.push_back(c.Valor(i));
            fila = std::move(v);
        });
    if (leido && fila) {
        const auto& v = *fila;
        auto texto = [](const QVariant& x, const QString& defecto) {
            return (!x.isValid() || x.isNull()) ? defecto : x.toString();
        };
        // A missing or unreadable date becomes an empty field.
        auto fecha = [](const QVariant& x) {
            const QDate d = FechaDeSql(x.toString());
            return d.isValid() ? FormatoFecha(d, QStringLiteral("dd/mm/yyyy")) : QString();
        };
        fecha1_->setText(fecha(v[0]));
        fecha2_->setText(fecha(v[1]));
        rei_->setText(texto(v[2], kCuentaVacia));
        adc_->setText(texto(v[3], kCuentaVacia));
        domicilio_->setText(texto(v[4], {}));
        localidad_->setText(texto(v[5], {}));
        // The bare mask goes in first and stays when the stored CUIT is NULL or empty.
        cuit_->setText(kMascaraCuit);
        if (!texto(v[6], {}).isEmpty()) cuit_->setText(v[6].toString());
        provincia_->setText(texto(v[7], {}));
        cuentaAper_->setText(texto(v[8], kCuentaVacia));
        // NULL leaves the box blank, which keeps it apart from a stored 0, shown as 00000000.
        asiAper_->setText((!v[9].isValid() || v[9].isNull()) ? QString()
                                                             : OchoDigitos(v[9].toLongLong()));
        // The normal cursor returns before the checks, which may open a message. They also fill
        // the two name labels, and they empty a stored account or province that no longer exists.
        cursor.Restaurar();
        ValidarCuenta(rei_, lblRei_);
        ValidarCuenta(adc_, lblAdc_);
        ValidarProvincia();
    }
    MostrarCarpeta(gRutaServidor);
    fecha1_->setFocus();
}

// A good date is written back as dd/mm/yyyy, so the field shows how the input was understood.
bool frmActuParametros::ValidarFecha(QLineEdit* campo) {
    const QDate d = LeerFecha(campo->displayText());
    if (!d.isValid()) {
        MsgExclamacion(kTextoFechaIncorrecta);
        campo->setText(QString());
        campo->setFocus();
        return false;
    }
    campo->setText(FormatoFecha(d, QStringLiteral("dd/mm/yyyy")));
    return true;
}

// An empty account is allowed and clears the label. A missing database or a cancelled read gives
// false without a message and leaves the field as it was. The label may be null, as for
// cuentaAper_, which has none.
bool frmActuParametros::ValidarCuenta(QLineEdit* campo, QLabel* etiqueta) {
    const QString numero = campo->text().trimmed();
    if (numero.isEmpty()) {
        if (etiqueta) etiqueta->clear();
        return true;
    }
    QVariant nombre;
    if (!gDbEjercicio || !ConReintento([&] {
            nombre = gDbEjercicio->Valor(
                QStringLiteral("SELECT Nombre FROM PlanCuentas WHERE Numero = ?"), {numero});
        }))
        return false;
    // An invalid QVariant means that no row was found. An account whose name is NULL still gives a
    // valid one, so it is accepted with an empty label.
    if (!nombre.isValid()) {
        MsgExclamacion(kTextoCuentaInexistente);
        campo->setText(kCuentaVacia);
        campo->setFocus();
        return false;
    }
    if (etiqueta) etiqueta->setText(nombre.isNull() ? QString() : nombre.toString());
    return true;
}

bool frmActuParametros::ValidarProvincia() {
    const QString codigo = provincia_->text().trimmed();
    if (codigo.isEmpty()) return true;
    bool existe = false;
    // Selects the constant 1, so a valid result means that the row exists, whatever its columns
    // hold.
    if (!gDbEjercicio || !ConReintento([&] {
            existe =
                gDbEjercicio
                    ->Valor(QStringLiteral("SELECT 1 FROM Provincias WHERE Codigo = ?"), {codigo})
                    .isValid();
        }))
        return false;
    if (!existe) {
        MsgExclamacion(kTextoProvinciaInexistente);
        provincia_->clear();
        provincia_->setFocus();
        return false;
    }
    return true;
}

// Runs when the box loses the focus: 7 becomes 00000007. A value of 0 shows as 00000000, but
// Guardar stores it as 1.
void frmActuParametros::FormatearAsiento() {
    asiAper_->setText(OchoDigitos(static_cast<long long>(Val(asiAper_->text()))));
}

// Fields without a check just pass the focus on. When a check fails the focus isn't moved here,
// because the Validar method has already placed it. From the folder Enter goes straight to the
// confirm button, past Buscar.
bool frmActuParametros::Enter(QLineEdit* campo) {
    bool seguir = true;
    if (campo == fecha1_ || campo == fecha2_)
        seguir = ValidarFecha(campo);
    else if (campo == rei_)
        seguir = ValidarCuenta(rei_, lblRei_);
    else if (campo == adc_)
        seguir = ValidarCuenta(adc_, lblAdc_);
    else if (campo == cuentaAper_)
        seguir = ValidarCuenta(cuentaAper_, nullptr);
    else if (campo == provincia_)
        seguir = ValidarProvincia();
    if (!seguir) return false;
    if (campo == servidor_)
        confirma_->setFocus();
    else
        MoverFoco(campo, true);
    return true;
}

void frmActuParametros::Escape() {
    // Taken before MostrarParametros, which moves the focus to the first date and would make the
    // test below true every time.
    QWidget* foco = focusWidget();
    const bool cerrar = foco == fecha1_ || foco == rei_ || foco == adc_ || foco == cuentaAper_ ||
                        foco == provincia_;
    // The reload drops whatever was typed. From a field outside the list, such as the address, the
    // first Esc only does this and lands on the first date, where the next one closes.
    MostrarParametros();
    fecha1_->setFocus();
    if (cerrar) close();
}

// The user picks a file, but only its folder is kept, with the separators of the platform. Nothing
// is stored until Guardar.
void frmActuParametros::Examinar() {
    const QString archivo = elegirArchivo_ ? elegirArchivo_() : QString();
    if (archivo.isEmpty()) return;
    MostrarCarpeta(QDir::toNativeSeparators(QFileInfo(archivo).absolutePath()));
}

// Shows the start of a long path and repeats the whole of it in the tooltip and the accessible
// description. A visible window is then widened to fit; a hidden one is left alone.
void frmActuParametros::MostrarCarpeta(const QString& carpeta) {
    servidor_->setText(carpeta);
    servidor_->setCursorPosition(0);
    servidor_->setToolTip(carpeta);
    servidor_->setAccessibleDescription(carpeta);
    if (!isVisible()) return;
    // Wider by what the folder lacks, as far as the available area goes.
    QStyleOptionFrame opcion;
    // Takes the style's real text area instead of the widget width, which includes the frame.
    opcion.initFrom(servidor_);
    const QMargins m = servidor_->textMargins();
    const int visible =
        style()->subElementRect(QStyle::SE_LineEditContents, &opcion, servidor_).width() -
        m.left() - m.right() - 4;
    // With 200 pixels visible and a path of 260, falta is 60 and a window of 500 grows to 560, or
    // to the available width if that is less.
    const int falta = servidor_->fontMetrics().horizontalAdvance(carpeta) - visible;
    if (falta <= 0) return;
    const int ancho =
        std::min(width() + falta, AreaDisponible(this).marginsRemoved(MarcoVentana(this)).width());
    // Without this test a window already wider than the available area would shrink.
    if (ancho <= width()) return;
    resize(ancho, height());
    ColocarAlMostrar(this);
}

// False leaves the window open with its contents. The checks run in screen order and stop at the
// first failure, with the focus on the field to correct; nothing has been written by then.
bool frmActuParametros::Guardar() {
    // displayText keeps the separators of the input mask in place, whereas text() strips its
    // blanks.
    const QDate inicio = LeerFecha(fecha1_->displayText());
    if (!inicio.isValid()) {
        MsgExclamacion(kTextoFechaIncorrecta);
        fecha1_->setFocus();
        return false;
    }
    const QDate cierre = LeerFecha(fecha2_->displayText());
    if (!cierre.isValid()) {
        MsgExclamacion(kTextoFechaIncorrecta);
        fecha2_->setFocus();
        return false;
    }
    // Equal dates are refused too: the year must end after the day it starts.
    if (cierre <= inicio) {
        MsgExclamacion(kTextoFechasInvertidas);
        fecha2_->setFocus();
        return false;
    }
    if (!CuitValido(cuit_->displayText())) {
        MsgExclamacion(kTextoCuitIncorrecto);
        cuit_->setFocus();
        return false;
    }
    if (!gDbEjercicio) return false;
    const long long asiento = static_cast<long long>(Val(asiAper_->text()));
    const QString carpeta = servidor_->text();

    CursorEspera cursor;
    // Conta.txt first (its retry prompt may wait for the user: no lock is held then), then
    // Parametros in one write transaction. When that write fails or is cancelled, Conta.txt
    // goes back to the folder in use, so both stay as they were.
    if (!GuardarServidor(carpeta)) return false;
    const bool escrito = EscribirConReintento(*gDbEjercicio, [&] {
        // The UPDATE needs a row to act on, so an empty table first gets one with default values,
        // in the same transaction.
        if (!gDbEjercicio->Valor(QStringLiteral("SELECT 1 FROM Parametros LIMIT 1")).isValid())
            gDbEjercicio->Ejecutar(QStringLiteral("INSERT INTO Parametros DEFAULT VALUES"));
        // The values are bound by position and must follow the order of the question marks; CUIT
        // stands ninth, after CuentaAper. An entry number of 0 is stored as 1.
        gDbEjercicio->Ejecutar(
            QStringLiteral(
                "UPDATE Parametros SET EjerFecha1 = ?, EjerFecha2 = ?, REI = ?, ADC = ?, "
                "DOMICILIO = ?, LOCALIDAD = ?, Provincia = ?, CuentaAper = ?, CUIT = ?, "
                "ASIAPER = ? WHERE rowid = (SELECT MIN(rowid) FROM Parametros)"),
            {FechaSql(inicio), FechaSql(cierre), rei_->text(), adc_->text(), domicilio_->text(),
             localidad_->text(), provincia_->text(), cuentaAper_->text(), cuit_->displayText(),
             asiento == 0 ? 1LL : asiento});
        return true;
    }) == ResultadoEscritura::Confirmada;
    // The boxes and the window stay as they are, so the user can try again.
    if (!escrito) {
        GuardarServidor(gRutaServidor);
        return false;
    }
    // Back to the normal cursor before the message waits for the user.
    cursor.Restaurar();
    MsgInformacion(kTextoReiniciar);
    close();
    // A run that works in another window is asked about first: the program ends once every run
    // has ended, or goes on when the user keeps it.
    if (PrepararFinPrograma([] { TerminarPrograma(0); })) TerminarPrograma(0);
    return true;
}

// Catches Esc when a button has the focus, as Qt passes an unhandled key up to the parent. In the
// line edits eventFilter takes it first.
void frmActuParametros::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Escape();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Handles the line edits; any other object goes to the base class. Enter and Esc are consumed even
// when a check fails, so the field's own handlers don't act on them a second time.
bool frmActuParametros::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    if (!campo) return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::KeyPress: {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                Enter(campo);
                return true;
            }
            if (tecla == Qt::Key_Escape) {
                Escape();
                return true;
            }
            break;
        }
        case QEvent::FocusOut:
            // Not consumed: the box must still process the loss of focus.
            if (campo == asiAper_) FormatearAsiento();
            break;
        case QEvent::MouseButtonDblClick:
            // A double click on the folder puts in the program's own folder. It is consumed, so
            // the box doesn't also select a word.
            if (campo == servidor_) {
                MostrarCarpeta(gCarpetaPrograma);
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(objeto, evento);
}
