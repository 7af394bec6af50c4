/*
 * Runs the window that makes the opening entry from another year's database. The path comes from
 * the tree, the file dialog or typing, and txtRuta is the one place Aceptar reads it from. Aceptar
 * then goes in a fixed order: resolve the file, refuse the open year, read the closing entry into
 * memory, list missing accounts, check the other refusals, ask, and write. Each step stops the run
 * when it fails, and only the last writes the entry.
 */
#include "frmActuAsiAper.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "apertura.h"
#include "basedatos.h"
#include "campos_proceso.h"
#include "constantes.h"
#include "cursorespera.h"
#include "fin_ejercicio.h"
#include "frmAAAPrincipal.h"
#include "frmErrorBase.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutas.h"
#include "rutinas.h"
#include "validacion.h"
#include "ventana_informe.h"

// Without a database of its own the window works on the open year's global one. Controls are built
// first because the colour, font, button and tree calls below act on them.
frmActuAsiAper::frmActuAsiAper(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : QWidget(padre), db_(db ? std::move(db) : gDbEjercicio) {
    setObjectName(QStringLiteral("frmActuAsiAper"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // A callable rather than a stored date: it is asked when the entry is written, so a window
    // left open past midnight still uses the right day.
    hoy = [] { return QDate::currentDate(); };
    elegirArchivo = [this] {
        QFileDialog d(this, kTituloAsientoApertura);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setNameFilter(QStringLiteral("Bases de datos (*%1)").arg(kExtensionBase));
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
        return d.selectedFiles().first();
    };
    ConstruirControles();
    setWindowTitle(kTituloAsientoApertura);
    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarColorFondo(Frame1_0, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    ConfigurarBotones(this);
    CargarArbolEjercicios();
    resize(Pixeles(8490), Pixeles(5955));
    // The twip size is a minimum: larger fonts can make the layout need more, and a fixed window
    // could not be enlarged by the user.
    setFixedSize(size().expandedTo(sizeHint()));
    Centrar(this);
    Tree->setFocus();
}

void frmActuAsiAper::ConstruirControles() {
    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setAccessibleName(QStringLiteral("Empresas y ejercicios"));
    Tree->setHeaderHidden(true);
    connect(Tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { ElegirNodo(n); });

    Frame1_0 = new QGroupBox(QStringLiteral("Carpeta del ejercicio Seleccionado"), this);
    Frame1_0->setObjectName(QStringLiteral("Frame1_0"));
    txtRuta = new QLineEdit(Frame1_0);
    txtRuta->setObjectName(QStringLiteral("txtRuta"));
    txtRuta->setAccessibleName(QStringLiteral("Carpeta del ejercicio Seleccionado"));
    txtRuta->setMaxLength(255);
    cmdExaminar = new QPushButton(QStringLiteral("..."), Frame1_0);
    cmdExaminar->setObjectName(QStringLiteral("cmdExaminar"));
    cmdExaminar->setToolTip(QStringLiteral("Examinar"));
    cmdExaminar->setAccessibleName(QStringLiteral("Examinar"));
    cmdExaminar->setAutoDefault(false);
    auto* fila = new QHBoxLayout(Frame1_0);
    fila->addWidget(txtRuta, 1);
    fila->addWidget(cmdExaminar);

    BotonesProceso botones = CrearBotonesProceso(this);
    cmdBotones = botones.cmdBotones;

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Tree, 1);
    raiz->addWidget(Frame1_0);
    raiz->addWidget(botones.Agrega);

    connect(cmdExaminar, &QPushButton::clicked, this, &frmActuAsiAper::Examinar);
    connect(cmdBotones[0], &QPushButton::clicked, this, &frmActuAsiAper::Aceptar);
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    QWidget* orden[] = {Tree, txtRuta, cmdExaminar, cmdBotones[0], cmdBotones[1]};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);
    // Reaches only the widgets that exist now, so this stays last; a control added afterwards
    // would miss the Esc handling.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void frmActuAsiAper::CargarArbolEjercicios() {
    CursorEspera espera;
    LlenarArbolEjercicios(Tree);
}

void frmActuAsiAper::ElegirNodo(QTreeWidgetItem* nodo) {
    if (!nodo || Tree->topLevelItemCount() == 0) return;
    // Only a leaf below a top-level node stands for a year. Any other node empties the path, so
    // Aceptar cannot run on a year chosen earlier.
    if (nodo->childCount() > 0 || !nodo->parent()) {
        txtRuta->clear();
        return;
    }
    txtRuta->setText(
        QDir::toNativeSeparators(RutaNodoEjercicio(nodo->data(0, Qt::UserRole).toString())));
}

void frmActuAsiAper::Examinar() {
    if (!elegirArchivo) return;
    const QString ruta = elegirArchivo();
    // A cancelled dialog returns an empty path and leaves the field as it was.
    if (!ruta.isEmpty()) txtRuta->setText(QDir::toNativeSeparators(ruta));
}

void frmActuAsiAper::Aceptar() {
    if (!db_) return;
    const QString texto = txtRuta->text().trimmed();
    if (texto.isEmpty()) return;
    // Typed text may differ in case from the real name. The result may also be a folder, which the
    // isFile test below turns away.
    const QString ruta = RutaArchivoExistente(texto);
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile()) {
        MsgExclamacion(kTextoDirectorioIncorrecto);
        return;
    }
    // The open year's own file, whatever name or company it is reached by.
    if (ruta == RutaArchivoExistente(db_->Ruta())) {
        MsgExclamacion(kMsgMismoEjercicio);
        Enfocar(Tree);
        return;
    }
    std::optional<AsientoCierreAnterior> cierre;
    {
        CursorEspera espera;
        // Opening, validating and reading form one unit, so a retry starts again from a fresh
        // connection. `cierre` holds copied values, and the previous year's database is released
        // when the lambda ends, before any question is shown.
        if (!ConReintento([&] {
                auto anterior = BaseDatos::Abrir(ruta, gClaveBase, true);
                ValidarBaseEmpresa(*anterior);
                cierre = LeerAsientoCierre(*anterior);
            }))
            return;
    }
    if (!cierre) {
        MsgExclamacion(kMsgSinAsientoCierre);
        return;
    }
    if (!ControlarCuentasApertura(*cierre)) return;
    GenerarAsientoApertura(*cierre);
}

// Returns true only when the chart has every account. Unlike the check in ControlarApertura, which
// reports one account, this gathers all of them for a printed list.
bool frmActuAsiAper::ControlarCuentasApertura(const AsientoCierreAnterior& cierre) {
    QStringList faltantes;
    bool leido = false;
    {
        CursorEspera espera;
        leido = ConReintento([&] {
            faltantes = CuentasFaltantesApertura(*db_, cierre, [this](const QString& cuenta) {
                setWindowTitle(kCaptionVerificando + cuenta);
            });
            // Done even with no account missing, so the table does not keep the list of an earlier
            // run.
            CrearInformeApertura(*db_, faltantes);
        });
        // Reached after a failed read too, so the title does not stay on the last account checked.
        setWindowTitle(kCaptionApertura);
    }
    if (!leido) return false;
    if (faltantes.isEmpty()) return true;
    MsgInformacion(kMsgHayCuentasInexistentes);
    // The report is handed no rows here; its list is the Informe table just filled, which must
    // therefore be written first.
    ImprimirInforme(kTituloCuentasInexistentes, kPlantillaApertura, {}, VistaInforme::Normal);
    return false;
}

void frmActuAsiAper::GenerarAsientoApertura(const AsientoCierreAnterior& cierre) {
    ResultadoApertura r;
    // Refusals that need no writing are told before the question.
    if (!ConReintento([&] { r = ControlarApertura(*db_, cierre); })) return;
    // At this point Creado means only that no refusal applies; nothing has been written yet.
    if (r.estado != ResultadoApertura::Creado) {
        MsgExclamacion(MensajeApertura(r));
        return;
    }
    if (!MsgPreguntaSi(kMsgComenzarApertura)) return;
    {
        CursorEspera espera;
        // The state is judged afresh, since the data may have changed while the question was open,
        // for example if another user took the entry number.
        r = EscribirApertura(*db_, cierre, hoy());
    }
    if (r.estado == ResultadoApertura::Cancelado) return;
    if (r.estado == ResultadoApertura::Creado)
        MsgInformacion(MensajeApertura(r));
    else
        MsgExclamacion(MensajeApertura(r));
}

bool frmActuAsiAper::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // Comparing window() leaves out keys that belong to a separate window opened over this one.
    if (w && w->window() == this && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (CerrarConEscape(this, k)) return true;
        // Enter on the tree does what a click does and moves on to "Aceptar". The key is consumed
        // even when the tree is empty, and ElegirNodo copes with having no current item.
        if (w == Tree && EsEnter(k->key())) {
            if (Tree->topLevelItemCount() > 0) {
                ElegirNodo(Tree->currentItem());
                Enfocar(cmdBotones[0]);
            }
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// The filter sits on the child widgets only; this handles Esc when the key reaches the window
// itself.
void frmActuAsiAper::keyPressEvent(QKeyEvent* evento) {
    if (!CerrarConEscape(this, evento)) QWidget::keyPressEvent(evento);
}
