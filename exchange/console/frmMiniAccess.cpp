#include "frmMiniAccess.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <thread>
#include <utility>

#include "basedatos.h"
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
#include "turno_trabajo.h"

namespace {

const QString kInstruccionCancelada =
    QStringLiteral("La instrucción fue cancelada; la base de datos quedó como estaba.");

// A whole entry number from the typed answer: a number in the regional format rounded to the
// nearest whole number, halves to the even one; nothing when it is not a number or not one an
// entry can have.
std::optional<long long> NumeroAsiento(const QString& respuesta) {
    const auto importe = LeerImporte(respuesta);
    if (!importe) return std::nullopt;
    const long long n = importe->Redondear(0, Redondeo::MitadPar).Diezmilesimos() / 10000;
    if (n < -2147483648LL || n > 2147483647LL) return std::nullopt;
    return n;
}

QPushButton* Boton(const char* nombre, const QString& texto, const QString& accesible,
                   QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAccessibleName(accesible);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmMiniAccess::frmMiniAccess(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QDialog(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmMiniAccess"));
    setWindowTitle(QStringLiteral("Mini Access"));
    elegirArchivo = [this] {
        QFileDialog d(this,
                      QStringLiteral("Localice la ruta de la base con la cual quiere trabajar"));
        d.setOption(QFileDialog::DontUseNativeDialog);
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
    lblBaseDatos = EtiquetaCampo(QStringLiteral("&Base de datos:"), this, txtRutaBase);
    lblBaseDatos->setObjectName(QStringLiteral("lblBaseDatos"));

    cmdExaminar =
        Boton("cmdExaminar", QStringLiteral("&Examinar"), QStringLiteral("Examinar"), this);
    txtQuery = new QPlainTextEdit(this);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    txtQuery->setAccessibleName(QStringLiteral("Instrucción o nombre de la consulta"));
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
    cmdCancelar->setCursor(Qt::ArrowCursor);
    cmdCancelar->hide();
    cmdSalir = Boton("cmdSalir", QStringLiteral("&Salir"), QStringLiteral("Salir"), this);

    connect(cmdExaminar, &QPushButton::clicked, this, &frmMiniAccess::Examinar);
    connect(cmdEjecutar, &QPushButton::clicked, this, &frmMiniAccess::Ejecutar);
    connect(cmdEliminarQRY, &QPushButton::clicked, this, &frmMiniAccess::EliminarConsulta);
    connect(cmdEliminarAsi, &QPushButton::clicked, this, &frmMiniAccess::EliminarAsiento);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmMiniAccess::Cancelar);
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
    setTabOrder(cmdEliminarAsi, cmdCancelar);
    setTabOrder(cmdCancelar, cmdSalir);
    txtRutaBase->setFocus();
}

QString frmMiniAccess::fnInputBox2(const QString& prompt, const QString& titulo,
                                   const QString& defecto, const QString& mascara,
                                   const QString& soloNumeros, short largoMaximo, QWidget* padre) {
    return PedirTexto(prompt, titulo, defecto, mascara, !soloNumeros.isEmpty(), largoMaximo, padre);
}

bool frmMiniAccess::ClaveCorrecta() {
    const QString respuesta =
        fnInputBox2(QStringLiteral("Ingresar contraseña:"), QStringLiteral("Contraseña"), {},
                    QStringLiteral("*"), {}, 0, this);
    return ComprobarClaveMantenimiento(gCarpetaPrograma, respuesta);
}

void frmMiniAccess::Examinar() {
    if (EnCurso()) return;
    const QString ruta = elegirArchivo();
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
    if (MsgBox(pregunta, Icono::Pregunta, Botones::SiNo, Respuesta::Si) != Respuesta::Si) return;
    const ResultadoConsola r = paso(txtRutaBase->text().trimmed(), txtQuery->toPlainText());
    // The information only after success: a failure shows its error alone.
    if (r.estado == ResultadoConsola::Estado::Fallo) {
        MsgCritico(TextoErrorConsola(r.error));
        return;
    }
    MsgInformacion(r.estado == ResultadoConsola::Estado::Cancelado ? kInstruccionCancelada : hecho);
    txtQuery->setFocus();
}

ResultadoConsola frmMiniAccess::EnSegundoPlano(
    const std::function<ResultadoConsola(const std::atomic<bool>& cancelar)>& paso) {
    // Events run below only with nothing open on this thread's connections (the statement's
    // own connection belongs to its thread).
    CerrarLecturasAgrupadas();
    if (const QString abierto = AbiertoEnConexiones(); !abierto.isEmpty()) {
        AvisarFallaProgramacion(
            QStringLiteral("La consola iba a esperar su instrucción con %1 abierta").arg(abierto));
        ResultadoConsola r;
        r.estado = ResultadoConsola::Estado::Fallo;
        r.error = ErrorOperacion(kErrorTransaccionAbierta,
                                 QStringLiteral("Hay una operación abierta en este puesto: la "
                                                "instrucción no se ejecutó."));
        return r;
    }
    std::atomic<bool> cancelar{false};
    std::atomic<bool> terminado{false};
    ResultadoConsola r;
    QEventLoop espera;
    cancelar_ = &cancelar;
    MostrarEnCurso(true);
    {
        std::thread hilo([&] {
            try {
                r = paso(cancelar);
            } catch (...) {
                r.estado = ResultadoConsola::Estado::Fallo;
                r.error = ErrorActual();
            }
            terminado = true;
            QMetaObject::invokeMethod(
                &espera, [&espera] { espera.quit(); }, Qt::QueuedConnection);
        });
        // The loop may also end with the program's end: the statement is then stopped. Either
        // way the thread is waited for before anything it uses goes.
        struct Esperar {
            std::thread& hilo;
            std::atomic<bool>& cancelar;
            const std::atomic<bool>& terminado;
            ~Esperar() {
                if (!terminado) cancelar = true;
                hilo.join();
            }
        } esperar{hilo, cancelar, terminado};
        const NivelEventos nivel;
        espera.exec();
    }
    cancelar_ = nullptr;
    MostrarEnCurso(false);
    return r;
}

void frmMiniAccess::MostrarEnCurso(bool enCurso) {
    // The fields stay as they are: the running statement and its file were copied.
    for (QPushButton* b : {cmdExaminar, cmdEjecutar, cmdEliminarQRY, cmdEliminarAsi, cmdSalir})
        b->setEnabled(!enCurso);
    cmdCancelar->setEnabled(enCurso);
    cmdCancelar->setVisible(enCurso);
    if (enCurso) {
        setCursor(Qt::BusyCursor);
        cmdCancelar->setFocus();
    } else {
        unsetCursor();
    }
}

void frmMiniAccess::Cancelar() {
    if (!cancelar_) return;
    *cancelar_ = true;
    cmdCancelar->setEnabled(false);
}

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
        [this](const QString& ruta, const QString& sql) {
            return EnSegundoPlano([ruta, sql, clave = gClaveBase](const std::atomic<bool>& c) {
                return EjecutarInstruccionConsola(ruta, clave, sql, &c);
            });
        },
        QStringLiteral("La instrucción ha sido ejecutada"));
    if (std::exchange(cerrarAlTerminar_, false)) QDialog::reject();
}

void frmMiniAccess::EliminarConsulta() {
    if (EnCurso()) return;
    OperarSobreLaBase(
        QStringLiteral("Contraseña incorrecta"), QStringLiteral("¿Confirma la Eliminación?"),
        [](const QString& ruta, const QString& nombre) {
            const CursorEspera espera;
            return EliminarConsultaConsola(ruta, gClaveBase, nombre);
        },
        QStringLiteral("La consulta ha sido eliminada"));
}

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
    if (MsgBox(QStringLiteral("ELIMINA el Asiento %1?").arg(*numero), Icono::Pregunta,
               Botones::SiNo, Respuesta::Si) != Respuesta::Si)
        return;
    ResultadoConsola r;
    {
        CursorEspera espera;
        r = EliminarAsientoConsola(*db_, *numero);
    }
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
    if (evento->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}
