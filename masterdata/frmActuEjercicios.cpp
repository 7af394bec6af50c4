/*
 * Shows companies and their fiscal years in a tree read from the routes database, and lets the
 * user choose, create or remove a year. Buttons, double click and Escape all go through Boton,
 * which also keeps the main window's year menu up to date. Choosing a year stores it first and
 * then runs recargar_, which loads the program on the stored choice. gParamIntercambio and
 * gParamIntercambio2 carry values between windows, so they are emptied once read to keep a later
 * dialog from finding old ones.
 */
#include "frmActuEjercicios.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "accesibilidad.h"
#include "basedatos.h"
#include "carga.h"
#include "conta.h"
#include "cursorespera.h"
#include "frmAAAPrincipal.h"
#include "frmBuscarSociedades.h"
#include "frmCodigoEjercicio.h"
#include "frmInputBox.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutas.h"
#include "rutinas.h"
#include "sociedades.h"
#include "verificador.h"

namespace {

// ClaveEjercicio builds keys with these widths, and ElegirEjercicio and QuitarEjercicio cut them
// apart with the same ones.
constexpr int kLargoClaveEmpresa = 40;
constexpr int kLargoClaveEjercicio = 50;
const QString kConsulta = QStringLiteral("Consulta");
const QString kSinCodigo = QStringLiteral("----");

// Pads or cuts both parts, so a key has exactly 90 characters: "Acme" and "2024" give 4 letters
// and 36 blanks, then 4 digits and 46 blanks. The fixed length is what makes left() and right()
// find the parts.
QString ClaveEjercicio(const QString& sociedad, const QString& nombre) {
    return sociedad.leftJustified(kLargoClaveEmpresa, u' ', true) +
           nombre.leftJustified(kLargoClaveEjercicio, u' ', true);
}

}  // namespace

// Ties the steps that CrearEjercicio asks for to real dialogs. The functions keep the bare pointer
// padre, so that widget must outlive them.
DialogosEjercicio DialogosEstandar(QWidget* padre) {
    DialogosEjercicio d;
    d.elegirSociedad = [padre](QString& empresa, QString& registro) {
        {
            // The inner block destroys the picker before its answer is taken from the two exchange
            // slots.
            frmBuscarSociedades picker(padre);
            picker.exec();
        }
        empresa = gParamIntercambio;
        registro = gParamIntercambio2;
        gParamIntercambio.clear();
        gParamIntercambio2.clear();
        // An empty company is how a picker closed without a choice is recognised.
        return !empresa.isEmpty();
    };
    d.pedirCodigo = [padre]() -> std::optional<int> {
        // Emptied beforehand so that a leftover value cannot be taken for a code when the dialog
        // is dismissed.
        gParamIntercambio.clear();
        {
            frmCodigoEjercicio dialogo(padre);
            dialogo.exec();
        }
        const QString r = gParamIntercambio.trimmed();
        gParamIntercambio.clear();
        bool ok = false;
        const int codigo = r.toInt(&ok);
        // "12" gives 12; empty text, "abc", "0" and "-3" all count as no code.
        if (!ok || codigo <= 0) return std::nullopt;
        return codigo;
    };
    d.pedirNombre = [padre] {
        return PedirTexto(kPromptNombreEjercicio, kTituloNombreEjercicio, {}, {}, false, 0, padre);
    };
    return d;
}

frmActuEjercicios::frmActuEjercicios(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmActuEjercicios"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Has to be read before the slot is emptied at the end of the constructor; from then on
    // consulta_ alone holds the mode.
    consulta_ = gParamIntercambio == kConsulta;
    dialogos_ = DialogosEstandar(this);
    nombreEmpresa_ = [this] {
        return PedirTexto(kPromptNuevaEmpresa, kTituloNuevaEmpresa, {}, {}, false, 0, this);
    };
    recargar_ = [] { return CargarEjercicio(); };

    // 1. Colours, pictures and controls, in layouts so every caption fits its text.
    AplicarColorFondo(this, gColorFondoFormularios);
    arbol_ = new QTreeWidget(this);
    arbol_->setObjectName(QStringLiteral("Tree2"));
    arbol_->setAccessibleName(QStringLiteral("Empresas y ejercicios"));
    arbol_->setHeaderHidden(true);
    // The tree receives the keys while it has the focus, so Escape and key releases are caught in
    // eventFilter.
    arbol_->installEventFilter(this);
    connect(arbol_, &QTreeWidget::currentItemChanged, this, [this] { ActualizarSeleccion(); });
    // Needed besides currentItemChanged, which is not emitted when the click falls on the item
    // that is already current.
    connect(arbol_, &QTreeWidget::itemClicked, this, [this] { ActualizarSeleccion(); });
    // Same as "Elegir Ejercicio". On a company node ElegirEjercicio returns false, so nothing is
    // chosen.
    connect(arbol_, &QTreeWidget::itemDoubleClicked, this, [this] { Boton(1); });

    auto* titulo = new QLabel(QStringLiteral("Código interno del ejercicio:"), this);
    titulo->setObjectName(QStringLiteral("Label1_0"));

    codigo_ = new QLabel(this);
    codigo_->setObjectName(QStringLiteral("Label1_1"));
    codigo_->setAccessibleName(titulo->text());
    codigo_->setAlignment(Qt::AlignCenter);
    codigo_->setFrameShape(QFrame::Box);
    // Without this the label would not paint the white set in its palette below.
    codigo_->setAutoFillBackground(true);
    QPalette paleta = codigo_->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    codigo_->setPalette(paleta);
    QFont fuente(QStringLiteral("MS Sans Serif"));
    fuente.setPointSizeF(9.75);
    fuente.setBold(true);
    codigo_->setFont(fuente);
    // Takes the larger of the designed size and what five digits need in this font, so the code is
    // not cut off at other font scales.
    codigo_->setMinimumSize(
        std::max(Pixeles(675), QFontMetrics(fuente).horizontalAdvance(QStringLiteral("00000")) + 8),
        std::max(Pixeles(375), QFontMetrics(fuente).height() + 8));

    static const char* const kTextos[5] = {"Nuevo Ejercicio", "Elegir Ejercicio",
                                           "Quitar Ejercicio", "", "Nueva Empresa"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kTextos[i]), this);
        b->setObjectName(QStringLiteral("cmdBoton_%1").arg(i));
        b->setMinimumSize(Pixeles(900), Pixeles(600));
        // Buttons in a QDialog are auto-default otherwise, and Enter in the tree would press one
        // of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Boton(i); });
        botones_[i] = b;
    }
    botones_[3]->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    botones_[3]->setIconSize(QSize(24, 24));
    // The button carries only an icon, so it gets its name here.
    NombrarBotonIcono(botones_[3], QStringLiteral("Salir"));

    QLabel* estado = CrearPanel(this, QStringLiteral("Estado"), QStringLiteral("Estado"));

    auto* filaCodigo = new QHBoxLayout;
    filaCodigo->addWidget(titulo);
    filaCodigo->addWidget(codigo_);
    filaCodigo->addStretch();
    auto* filaBotones = new QHBoxLayout;
    // The order on screen differs from the index: 4, 0, 1, 2 and, after the stretch, 3. Boton
    // works by index, so moving a button here does not change what it does.
    for (int i : {4, 0, 1, 2}) filaBotones->addWidget(botones_[i]);
    filaBotones->addStretch();
    filaBotones->addWidget(botones_[3]);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(Pixeles(90), Pixeles(90), Pixeles(90), 0);
    v->addWidget(arbol_, 1);
    v->addLayout(filaCodigo);
    v->addLayout(filaBotones);
    v->addWidget(estado);

    // 2-3. The tree.
    codigo_->setText(kSinCodigo);
    // Set before the load, because a load that is given up returns before it reaches its own reset
    // of the code and this button.
    botones_[2]->setEnabled(false);
    CargarArbolEjercicios();

    // 4. The mode.
    if (consulta_) {
        // Hidden before the size is fixed below, so the layout no longer counts these buttons in
        // its size hint.
        for (int i : {0, 2, 4}) botones_[i]->hide();
        setWindowTitle(kTituloElegirEmpresa);
    } else {
        setWindowTitle(kTituloEmpresas);
    }
    // At least the documented size (7395 x 7575 twips), fixed.
    setFixedSize(sizeHint().expandedTo(QSize(Pixeles(7395), Pixeles(7575))));
    // 5.
    gParamIntercambio.clear();
}

// The tree has two levels, so having a parent is what marks a year. Null, meaning no current item,
// gives false.
bool frmActuEjercicios::EsEjercicio(const QTreeWidgetItem* item) {
    return item && item->parent() != nullptr;
}

// Rebuilds the whole tree from the database and ends with nothing selected. It is also used as the
// refresh after a year is created or removed, or is found to be gone.
void frmActuEjercicios::CargarArbolEjercicios() {
    CursorEspera cursor;
    arbol_->hide();
    arbol_->clear();
    std::vector<FilaEjercicio> filas;
    ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Fuente);
    if (!regla.Ejecutar([&] {
            // Opens the routes database inside the retried step, before gDbRutas is dereferenced,
            // so a failed opening is retried as well.
            AsegurarBaseRutas();
            filas = LeerEjercicios(*gDbRutas);
        }))
        return;  // the tree stays hidden

    const QStyle* s = style();
    const QIcon libro = s->standardIcon(QStyle::SP_DirIcon);
    const QIcon ejercicio = s->standardIcon(QStyle::SP_FileIcon);
    // Companies by name (Spanish order; spellings that differ only in case are one company),
    // their years by code.
    auto normal = [](const QString& e) { return e.trimmed().toCaseFolded(); };
    QStringList empresas;
    QSet<QString> vistas;
    for (const FilaEjercicio& f : filas)
        if (!vistas.contains(normal(f.sociedad))) {
            vistas.insert(normal(f.sociedad));
            // The first spelling met becomes the label: rows for "Acme" and "ACME" share one node
            // that reads "Acme".
            empresas << f.sociedad;
        }
    std::sort(empresas.begin(), empresas.end(),
              [](const QString& a, const QString& b) { return CompararEspanol(a, b) < 0; });
    // Indexed by the normalised name, so a year finds its company whatever its spelling. The
    // company of each row was added above, so the lookup below always finds a node.
    QMap<QString, QTreeWidgetItem*> nodos;
    for (const QString& e : empresas) {
        auto* nodo = new QTreeWidgetItem(arbol_, {e});
        nodo->setData(0, Qt::UserRole, QStringLiteral("r") + e);
        nodo->setIcon(0, libro);
        nodos.insert(normal(e), nodo);
    }
    // Years are added in the order LeerEjercicios returned them; only the companies are sorted
    // here.
    for (const FilaEjercicio& f : filas) {
        auto* nodo = new QTreeWidgetItem(nodos.value(normal(f.sociedad)), {f.nombre});
        // The key holds the company as spelled in this row, which may differ in case from the
        // label of the node above.
        nodo->setData(0, Qt::UserRole, ClaveEjercicio(f.sociedad, f.nombre));
        nodo->setIcon(0, ejercicio);
    }
    botones_[1]->setEnabled(false);
    botones_[2]->setEnabled(false);
    codigo_->setText(kSinCodigo);
    arbol_->expandAll();
    // With no current item the code stays at "----" and choosing stays off until the user picks a
    // year.
    arbol_->setCurrentItem(nullptr);
    arbol_->show();
}

void frmActuEjercicios::ActualizarSeleccion() {
    // An empty tree, as during a reload, has no selection to show.
    if (arbol_->topLevelItemCount() == 0) return;
    QTreeWidgetItem* item = arbol_->currentItem();
    if (!EsEjercicio(item)) {
        botones_[1]->setEnabled(false);
        botones_[2]->setEnabled(false);
        codigo_->setText(kSinCodigo);
        return;
    }
    botones_[1]->setEnabled(true);
    botones_[2]->setEnabled(true);
    // The number is not kept in the node; it is looked up by company and year name each time the
    // selection is refreshed.
    codigo_->setText(
        QString::number(BuscarNumeroEjercicio(item->parent()->text(0), item->text(0))));
}

// Returns true only when the switch went through. The order matters: confirm, check that the year
// still exists, close the working windows, store the choice and reload. Up to the storing step, a
// refusal leaves the current year in place.
bool frmActuEjercicios::ElegirEjercicio() {
    QTreeWidgetItem* item = arbol_->currentItem();
    if (arbol_->topLevelItemCount() == 0 || !EsEjercicio(item)) return false;
    const QString clave = item->data(0, Qt::UserRole).toString();
    gParamIntercambio = clave.left(kLargoClaveEmpresa);
    gParamIntercambio2 = clave.right(kLargoClaveEjercicio);
    // Trimmed copies, so the names remain usable after limpiar empties the slots.
    const QString empresa = gParamIntercambio.trimmed();
    const QString nombre = gParamIntercambio2.trimmed();
    // Called on each way out once the slots have been filled.
    auto limpiar = [] {
        gParamIntercambio.clear();
        gParamIntercambio2.clear();
    };
    if (MsgBox(kTextoConfirmaEjercicio + nombre.toUpper() + u'?', Icono::Pregunta, Botones::SiNo,
               Respuesta::Si) != Respuesta::Si) {
        limpiar();
        return false;
    }
    CargarMenuEjercicios();
    const int numero = BuscarNumeroEjercicio(empresa, nombre);
    if (numero == -1) {
        // Another workstation removed it since the tree was filled.
        limpiar();
        MsgExclamacion(QStringLiteral("El ejercicio ") + nombre.toUpper() +
                       QStringLiteral(" de la sociedad ") + empresa.toUpper() +
                       QStringLiteral(" ya no está en la lista de ejercicios."));
        // Reloaded so that the missing year disappears from the tree as well.
        CargarArbolEjercicios();
        return false;
    }
    // Working windows of the current year close first; one that refuses cancels the switch.
    if (frmAAAPrincipal* principal = VentanaPrincipalSiExiste();
        principal && !principal->CerrarVentanasTrabajo(this)) {
        limpiar();
        return false;
    }
    // Must come before recargar_, which loads from what is stored here. When storing fails, the
    // window closes without a reload.
    if (!GuardarEjercicioActual(QString::number(numero), empresa,
                                CodigoVerificador(empresa).toLongLong())) {
        limpiar();
        close();
        return false;
    }
    limpiar();
    // Hidden first so that it does not cover the main window during the reload; it is closed when
    // the reload has ended.
    hide();
    if (frmAAAPrincipal* principal = VentanaPrincipalSiExiste()) {
        principal->FijarEstado(kTextoCargandoEjercicio);
        // Paints the loading text at once; an ordinary update would wait for the event loop, which
        // does not run again until this code yields.
        principal->repaint();
    }
    if (recargar_) recargar_();
    close();
    return true;
}

void frmActuEjercicios::QuitarEjercicio() {
    QTreeWidgetItem* item = arbol_->currentItem();
    if (arbol_->topLevelItemCount() == 0 || !EsEjercicio(item)) return;
    const QString clave = item->data(0, Qt::UserRole).toString();
    // Names are put in capitals so that the comparison with the year in use ignores case; the same
    // capitals go to the question and to QuitarRutaEjercicio.
    const QString nombre = clave.right(kLargoClaveEjercicio).trimmed().toUpper();
    const QString empresa = clave.left(kLargoClaveEmpresa).trimmed().toUpper();
    // Both name and company must match. A year called "2024" of another company can be removed
    // while this company's "2024" is in use.
    if (nombre == gNombreEjercicio.trimmed().toUpper() &&
        empresa == gNombreEmpresa.trimmed().toUpper()) {
        MsgExclamacion(kTextoEjercicioEnUso);
        return;
    }
    if (MsgBox(kTextoQuitarEjercicio + nombre + QStringLiteral(" de la Sociedad ") + empresa + u'?',
               Icono::Pregunta, Botones::SiNo, Respuesta::Si) != Respuesta::Si) {
        gParamIntercambio.clear();
        gParamIntercambio2.clear();
        return;
    }
    bool quitado = false;
    ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Fuente);
    if (!regla.Ejecutar([&] {
            AsegurarBaseRutas();
            quitado = QuitarRutaEjercicio(*gDbRutas, empresa, nombre);
        }))
        return;
    // When no route was removed the tree is left alone, keeping the selection.
    if (quitado) CargarArbolEjercicios();
}

void frmActuEjercicios::CargarMenuEjercicios() {
    // Without a main window there is no menu to refresh, and the call does nothing.
    if (frmAAAPrincipal* principal = VentanaPrincipalSiExiste()) principal->CargarMenuEjercicios();
}

void frmActuEjercicios::Boton(int indice) {
    switch (indice) {
        case 3:
            // Leaving also refreshes the menu, and Escape takes this same path.
            CargarMenuEjercicios();
            gParamIntercambio.clear();
            close();
            return;
        case 0:
            // Only a new year needs the template; choosing and removing do not.
            if (!VerificarPlantilla()) return;
            // The reload of the tree is passed as a callback for CrearEjercicio to use; the menu
            // is refreshed afterwards whatever the outcome.
            CrearEjercicio(this, dialogos_, [this] { CargarArbolEjercicios(); });
            CargarMenuEjercicios();
            return;
        case 1:
            if (ElegirEjercicio()) CargarMenuEjercicios();
            return;
        case 2:
            QuitarEjercicio();
            CargarMenuEjercicios();
            return;
        case 4:
            CrearEmpresa(nombreEmpresa_);
            return;
        default:
            return;
    }
}

// Replaces QDialog's own handling of Escape, which would dismiss the window without the steps of
// the leave button.
void frmActuEjercicios::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Boton(3);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmActuEjercicios::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == arbol_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        Boton(3);
        // Stops the key here; otherwise it could travel on to keyPressEvent and run the leave
        // steps twice.
        return true;
    }
    // By the time of the release the tree has already moved its current item, so the code and
    // buttons follow keyboard movement.
    if (objeto == arbol_ && evento->type() == QEvent::KeyRelease) ActualizarSeleccion();
    return QDialog::eventFilter(objeto, evento);
}
