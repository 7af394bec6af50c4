/*
 * Lets the user pick a database file, from a tree of companies and years or by browsing, and
 * repairs it after a confirmation. Each year node carries a fixed-width key from which the file
 * path is rebuilt; the path goes into txtRuta, and Reparar reads only that box, whichever way it
 * was filled. The tree is read from the routes database when the window is built, skipping rows
 * whose check value does not fit the company name. The event filter keeps the status line in step
 * with the focused control.
 */
#include "frmErrorBase.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include "accesibilidad.h"
#include "archivos.h"
#include "basedatos.h"
#include "constantes.h"
#include "cursorespera.h"
#include "disposicion.h"
#include "estado.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutas.h"
#include "rutinas.h"
#include "verificador.h"

namespace {

// ClaveNodoEjercicio writes keys with these widths and RutaNodoEjercicio cuts them with the same
// ones, so a key is 90 characters long and needs no separator.
constexpr int kAnchoEmpresa = 40;
constexpr int kAnchoEjercicio = 50;
constexpr int kRolClave = Qt::UserRole;

// The three pictures of the tree: company, fiscal year, selected fiscal year.
QIcon IconoEmpresa() {
    return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
}
// The view asks an icon for its Selected picture when the item is selected, so the mark on the
// chosen year appears without any code that follows the selection.
QIcon IconoEjercicio() {
    QIcon i;
    const QStyle* s = QApplication::style();
    i.addPixmap(s->standardPixmap(QStyle::SP_FileIcon), QIcon::Normal);
    i.addPixmap(s->standardPixmap(QStyle::SP_DialogApplyButton), QIcon::Selected);
    return i;
}

// The existing path that matches `ruta` with each name compared without regard to case.
QString ResolverRuta(const QString& ruta) {
    // Works upwards until a folder exists as written, then looks up each remaining name on the way
    // back. For /srv/sociedad/acme with only /srv existing, it searches /srv for "sociedad" and
    // then that result for "acme".
    const QFileInfo fi(ruta);
    if (fi.exists()) return fi.absoluteFilePath();
    const QString padre = fi.absolutePath();
    // A root is its own parent; without this stop the recursion would not end on a drive or share
    // that does not exist.
    if (padre == fi.absoluteFilePath()) return ruta;
    return BuscarArchivo(ResolverRuta(padre), fi.fileName());
}

// The stored value must equal exactly the number computed from the company name; a null never
// passes.
bool RegistroValido(const Consulta& c, int columnaRegistro, const QString& empresa) {
    return !c.EsNulo(columnaRegistro) &&
           c.Real(columnaRegistro) == CodigoVerificador(empresa).toDouble();
}

}  // namespace

// The final true cuts names that are too long, which keeps the total at 90. "ACME" and "2020" give
// 4 letters plus 36 blanks, then 4 digits plus 46 blanks.
QString ClaveNodoEjercicio(const QString& empresa, const QString& ejercicio) {
    return empresa.leftJustified(kAnchoEmpresa, QLatin1Char(' '), true) +
           ejercicio.leftJustified(kAnchoEjercicio, QLatin1Char(' '), true);
}

// Takes the company from the first 40 characters and the year from the last 50, which is right
// only for a full-length key. The year names both the folder and the file: ACME and 2020 end in
// ACME/2020/2020 plus the extension.
QString RutaNodoEjercicio(const QString& clave) {
    const QString empresa = clave.left(kAnchoEmpresa).trimmed();
    const QString ejercicio = clave.right(kAnchoEjercicio).trimmed();
    return gRutaServidor + QLatin1Char('/') + kCarpetaSociedad + QLatin1Char('/') + empresa +
           QLatin1Char('/') + ejercicio + QLatin1Char('/') + ejercicio + kExtensionBase;
}

frmErrorBase::frmErrorBase(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmErrorBase"));
    setModal(true);
    elegirArchivo = [this] {
        QFileDialog d(this);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setNameFilter(QStringLiteral("Bases de datos (*%1)").arg(kExtensionBase));
        d.setOption(QFileDialog::ReadOnly, false);
        // Cancelling gives an empty text, which Examinar takes as "keep the current path".
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
        return d.selectedFiles().first();
    };
    // The controls come first: the tree loading, the button setup and the font below work on them.
    ConstruirControles();
    // Load: caption, position, tree, button captions.
    setWindowTitle(kTituloReparar);
    AplicarColorFondo(this, gColorFondoFormularios);
    CargarArbolEjercicios();
    ConfigurarBotones(this);
    AplicarFuenteFormulario(this);
}

void frmErrorBase::ConstruirControles() {
    setFixedSize(520, 420);
    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setAccessibleName(QStringLiteral("Empresas y ejercicios"));
    Tree->setHeaderHidden(true);
    Tree->setGeometry(8, 8, 504, 250);
    connect(Tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { ElegirNodo(n); });

    fraRuta = new QGroupBox(QStringLiteral("&Directorio de la base de datos"), this);
    fraRuta->setObjectName(QStringLiteral("fraRuta"));
    fraRuta->setGeometry(8, 264, 504, 64);
    txtRuta = new QLineEdit(fraRuta);
    txtRuta->setObjectName(QStringLiteral("txtRuta"));
    txtRuta->setMaxLength(255);
    txtRuta->setGeometry(10, 26, 380, 26);
    cmdExaminar = new QPushButton(QStringLiteral("&Examinar..."), fraRuta);
    cmdExaminar->setObjectName(QStringLiteral("cmdExaminar"));
    cmdExaminar->setAutoDefault(false);
    cmdExaminar->setGeometry(396, 24, 98, 30);
    connect(cmdExaminar, &QPushButton::clicked, this, &frmErrorBase::Examinar);

    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(this);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        cmdBotones[i]->setAutoDefault(false);
        // The buttons are 96 wide: the first ends at 408, 8 before the second, which ends at 512,
        // the right edge of the tree (8 + 504).
        cmdBotones[i]->setGeometry(i == 0 ? 312 : 416, 338, 96, 32);
    }
    connect(cmdBotones[0], &QPushButton::clicked, this, &frmErrorBase::Reparar);
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);

    Estado = new QLabel(this);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setFrameShape(QFrame::Panel);
    Estado->setFrameShadow(QFrame::Sunken);
    Estado->setGeometry(0, 396, 520, 24);
    EscalarAlTexto(this);  // room for the captions in the user's font

    // The Examinar button is not in this list, so the status line keeps its previous text while
    // that button has the focus.
    for (QWidget* w : {static_cast<QWidget*>(Tree), static_cast<QWidget*>(txtRuta),
                       static_cast<QWidget*>(cmdBotones[0]), static_cast<QWidget*>(cmdBotones[1])})
        w->installEventFilter(this);
}

void LlenarArbolEjercicios(QTreeWidget* arbol) {
    ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Fuente);
    regla.Ejecutar([arbol] {
        try {
            // An attempt may follow one that failed halfway, so the tree is emptied first. The map
            // of company nodes is local to the attempt for the same reason: it must not hold items
            // that clear() has deleted.
            arbol->clear();
            auto rutas = BaseDatos::Abrir(RutaBaseRutas(), gClaveBase);
            QHash<QString, QTreeWidgetItem*> empresas;
            // Grouping by both columns can still return a company more than once, with different
            // check values or different letter case; the map below reduces these to one node.
            auto c = rutas->Preparar(
                QStringLiteral("SELECT Sociedad, Registro FROM Rutas GROUP BY Sociedad, Registro"));
            while (c.Siguiente()) {
                if (c.EsNulo(0)) continue;
                const QString empresa = c.Texto(0);
                if (!RegistroValido(c, 1, empresa)) continue;
                const QString clave = QStringLiteral("r") + empresa;
                // Keys are compared in lower case, so "ACME" and "Acme" share the node of
                // whichever is read first.
                if (empresas.contains(clave.toLower())) continue;
                auto* n = new QTreeWidgetItem(arbol, {empresa});
                n->setData(0, kRolClave, clave);
                n->setIcon(0, IconoEmpresa());
                empresas.insert(clave.toLower(), n);
            }
            // A second pass adds the years once the companies have their nodes, in rowid order.
            auto a = rutas->Preparar(
                QStringLiteral("SELECT Sociedad, Registro, Nombre FROM Rutas ORDER BY rowid"));
            while (a.Siguiente()) {
                if (a.EsNulo(0) || a.EsNulo(2)) continue;
                const QString empresa = a.Texto(0);
                if (!RegistroValido(a, 1, empresa)) continue;
                // Uses the same lower-case key as the first pass. value() gives null for an
                // unknown company, and the row is then skipped.
                QTreeWidgetItem* padre = empresas.value((QStringLiteral("r") + empresa).toLower());
                if (!padre) continue;
                auto* n = new QTreeWidgetItem(padre, {a.Texto(2)});
                // The key holds the company as spelled in this row, which may differ in case from
                // the parent node's caption.
                n->setData(0, kRolClave, ClaveNodoEjercicio(empresa, a.Texto(2)));
                n->setIcon(0, IconoEjercicio());
            }
        } catch (...) {
            ErrorOperacion e = ErrorActual();
            // A source already recorded deeper down is kept; the name is filled in only when there
            // is none, and the error goes on to the retry rule.
            if (e.fuente.isEmpty()) e.fuente = QStringLiteral("CargarArbolEjercicios");
            throw e;
        }
    });
    arbol->expandAll();
}

void frmErrorBase::CargarArbolEjercicios() {
    LlenarArbolEjercicios(Tree);
}

// A node without a parent is a company, which has no database of its own here: clearing the box
// makes Reparar do nothing until a year is chosen. A null node, as when the tree has no current
// item, leaves the box unchanged.
void frmErrorBase::ElegirNodo(QTreeWidgetItem* nodo) {
    if (!nodo) return;
    if (!nodo->parent()) {
        txtRuta->clear();
        return;
    }
    txtRuta->setText(RutaNodoEjercicio(nodo->data(0, kRolClave).toString()));
}

void frmErrorBase::Examinar() {
    if (!elegirArchivo) return;
    const QString ruta = elegirArchivo();
    // Shown with the platform's separators; Reparar converts them back before using the path.
    if (!ruta.isEmpty()) txtRuta->setText(QDir::toNativeSeparators(ruta));
}

// An empty box ends quietly, while a wrong path is reported before any question is asked.
// UltimoResultado changes only when a repair really runs, so after a refusal it still describes
// the earlier one.
void frmErrorBase::Reparar() {
    const QString texto = txtRuta->text().trimmed();
    if (texto.isEmpty()) return;
    // The resolved path is what gets checked and repaired, so letter case that differs from the
    // disk does not matter.
    const QString ruta = ResolverRuta(QDir::fromNativeSeparators(texto));
    const QFileInfo fi(ruta);
    // A folder exists too, so the test for a regular file is needed as well.
    if (!fi.exists() || !fi.isFile()) {
        MsgExclamacion(kTextoDirectorioIncorrecto);
        return;
    }
    if (MsgBox(kTextoConfirmarReparacion, Icono::Pregunta, Botones::SiNo, Respuesta::Si) !=
        Respuesta::Si)
        return;
    MostrarEstado(Estado, kTextoReparando);
    {
        // The inner block destroys espera before the result message opens, so it does not last
        // while the user reads.
        CursorEspera espera;
        resultado_ = RepararBaseDatos(ruta, gClaveBase);
    }
    MostrarEstado(Estado, kTextoComenzarReparacion);
    // Only Fallida is shown as a warning; the other outcomes go out as information.
    if (resultado_.estado == ResultadoReparacion::Estado::Fallida)
        MsgExclamacion(MensajeReparacion(resultado_));
    else
        MsgInformacion(MensajeReparacion(resultado_));
}

bool frmErrorBase::eventFilter(QObject* objeto, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        if (objeto == Tree)
            MostrarEstado(
                Estado,
                QStringLiteral("Seleccionar el ejercicio que se desea repara su base de datos"));
        else if (objeto == txtRuta)
            MostrarEstado(Estado, QStringLiteral("Directorio de la base de datos reparar"));
        else if (objeto == cmdBotones[0])
            MostrarEstado(Estado, kTextoComenzarReparacion);
        else if (objeto == cmdBotones[1])
            MostrarEstado(Estado, QStringLiteral("Salir"));
    }
    if (e->type() == QEvent::KeyPress && objeto == Tree) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Enter takes the current node as a click would and moves the focus to the accept button,
        // without starting the repair. The key is used up even when the tree is empty.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (Tree->topLevelItemCount() > 0) {
                ElegirNodo(Tree->currentItem());
                cmdBotones[0]->setFocus();
            }
            return true;
        }
    }
    return QDialog::eventFilter(objeto, e);
}

// Closes the same way as the Salir button.
void frmErrorBase::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The size is read here, on showing, because the scaling and the font set in the constructor come
// after the initial 520 by 420.
void frmErrorBase::showEvent(QShowEvent* e) {
    // The top-left corner of the screen.
    ColocarVentana(this, Colocacion::Actual, QRect(QPoint(0, 0), size()));
    QDialog::showEvent(e);
}
