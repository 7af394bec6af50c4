/*
 * Edits two groups of options: colours, picture and design, kept in the database behind
 * gDbEjercicio, and the switches and fonts that go through LeerOpcionesPuesto and
 * GrabarOpcionesPuesto. The constructor builds the controls and then loads them, because loading
 * writes into controls that must already exist. Colours, fonts and the picture path live in
 * colores_, fuentes_ and rutaImagen_, from which the samples are painted; the check boxes and the
 * design list hold their own state. A choice made in the window reaches neither storage nor the
 * global colours until GrabarOpciones runs.
 */
#include "frmActuPropiedades.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>

#include "accesibilidad.h"
#include "basedatos.h"
#include "cursorespera.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// Ties a caption to its slot in Check. The slot, not the position in the table, decides which
// option a box stands for in LeerOpciones and GrabarOpciones, so rows can be reordered on screen
// but must keep their index.
struct Interruptor {
    int indice;
    const char* titulo;
};

// The switches of the "General" tab, in their order on the screen.
constexpr Interruptor kGenerales[] = {
    {0, "Al grabar un asiento, el siguiente asiento disponible sera el asiento en curso mas 1"},
    {7, "Al grabar un comprobante de fondos, calcular el próximo nro como el último disponible"},
    {1, "Activar retenciones a las ganancias"},
    {2, "Emitir los comprobantes por vista previa (solo para formato de impresión viejo)"},
    {6, "Ordenar las cuentas en los asientos"},
    {3, "Alerta de aplicaciones financieras"},
    {5, "Editar aplicaciones financieras contado"},
    {8, "Retenciones de I.V.A. en los Cobros Cta. Cte."},
    {9, "Mostrar líneas entre filas en las rejillas"},
    {11,
     "Si el tipo de comp. no afecta cta. cte. buscar la cuenta de cliente o proveedor en el "
     "asiento"},
    {12, "En IVA Compras sumar la columna de Percepciones en el Total de la factura"},
    {13, "En IVA Ventas sumar la columna de Percepciones en el Total de la factura"},
};

// Builds the object name of one element of a control array: base "Check" with index 7 gives
// "Check_7".
QString Nombre(const char* base, int i) {
    return QString::fromLatin1(base) + QLatin1Char('_') + QString::number(i);
}

// Starts from the base font, so attributes that FuenteOpcion does not carry come from there. A
// size of 0 or less becomes 8 points, since Qt accepts only positive point sizes.
QFont FuenteDe(const FuenteOpcion& f, const QFont& base) {
    QFont q = base;
    q.setFamily(f.nombre);
    q.setPointSize(f.formato.tamano > 0 ? f.formato.tamano : 8);
    q.setBold(f.formato.negrita);
    q.setItalic(f.formato.cursiva);
    q.setStrikeOut(f.formato.tachado);
    q.setUnderline(f.formato.subrayado);
    return q;
}

}  // namespace

// Packs red into the low byte, green into the next and blue into the third, and drops alpha. Red
// 255, green 128, blue 0 gives 255 + 128 * 256 = 33023, that is 0x0080FF. ColorDesdeVB is used for
// the way back.
long long ColorGuardado(const QColor& c) {
    return static_cast<long long>(c.red()) | (static_cast<long long>(c.green()) << 8) |
           (static_cast<long long>(c.blue()) << 16);
}

frmActuPropiedades::frmActuPropiedades(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmActuPropiedades"));
    setModal(false);
    // The choosers turn a cancelled dialog into an empty answer, which the Cambiar methods take as
    // "leave the value as it is". An invalid QColor is how QColorDialog reports a cancel.
    elegirColor = [this](const QColor& inicial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(inicial, this);
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    elegirFuente = [this](const QFont& inicial) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, inicial, this);
        if (!ok) return std::nullopt;
        return f;
    };
    elegirImagen = [this]() {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("Todos los archivos (*)"));
    };
    // The order matters: Form_Load uses the tab bar, frames, boxes and samples through pointers
    // that are null until ConstruirControles has run.
    ConstruirControles();
    Form_Load();
}

void frmActuPropiedades::ConstruirControles() {
    resize(560, 470);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("General"));
    TabStrip1->addTab(QStringLiteral("Fuente"));
    TabStrip1->addTab(QStringLiteral("Diseño"));
    TabStrip1->setGeometry(8, 8, 544, 26);
    // Connected after the tabs are added: QTabBar emits currentChanged on its first tab, and
    // MostrarTab would then use Frame1 pointers that are still null. Form_Load makes the first
    // call itself.
    connect(TabStrip1, &QTabBar::currentChanged, this, &frmActuPropiedades::MostrarTab);

    for (int i = 0; i < 4; ++i) {
        Frame1[i] = new QGroupBox(this);
        Frame1[i]->setObjectName(Nombre("Frame1", i));
    }
    // Frames 0 and 3 fill the page, while 1 and 2 share it side by side: 8 + 268 plus a gap of 8
    // puts the second at 284. All of them overlap in the same area, so MostrarTab must hide those
    // of the other tabs.
    Frame1[0]->setGeometry(8, 36, 544, 380);
    Frame1[1]->setTitle(QStringLiteral("Colores e Imágenes"));
    Frame1[1]->setGeometry(8, 36, 268, 380);
    Frame1[2]->setTitle(QStringLiteral("Formato General al Sistema"));
    Frame1[2]->setGeometry(284, 36, 268, 380);
    Frame1[3]->setTitle(QStringLiteral("Diseño de Pantallas"));
    Frame1[3]->setGeometry(8, 36, 544, 380);

    // "General": twelve switches and the note.
    int y = 12;
    // Fills every slot of Check except 4 and 10, which are created further down in the frames of
    // the second tab. LeerOpciones and GrabarOpciones use all fourteen without a null check, so a
    // slot left out here needs its own box elsewhere.
    for (const Interruptor& s : kGenerales) {
        auto* c = new QCheckBox(QString::fromUtf8(s.titulo), Frame1[0]);
        c->setObjectName(Nombre("Check", s.indice));
        c->setGeometry(12, y, 520, 22);
        Check[s.indice] = c;
        y += 26;
    }
    // Placed from the final y, so it moves down when a switch is added. With twelve rows y ends at
    // 12 + 12 * 26 = 324, and the note takes 328 to 364 of the frame's 380; one more row would
    // push it past the edge.
    auto* nota = new QLabel(
        QStringLiteral("(Esta opcion afecta el ingreso de asientos y los informes de IVA ventas e "
                       "IVA compras)"),
        Frame1[0]);
    nota->setObjectName(QStringLiteral("lblNota"));
    nota->setWordWrap(true);
    nota->setGeometry(12, y + 4, 520, 36);

    // "Fuente": colours and picture.
    const char* titulosColor[] = {"Borde la la pantalla principal", "Ventanas",
                                  "Color de las grillas"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(titulosColor[i]), Frame1[1]);
        l->setObjectName(Nombre("lblTituloColor", i));
        l->setGeometry(12, 24 + i * 40, 130, 22);
        lblColor[i] = new QLabel(Frame1[1]);
        lblColor[i]->setObjectName(Nombre("lblColor", i));
        lblColor[i]->setFrameShape(QFrame::Box);
        lblColor[i]->setGeometry(144, 24 + i * 40, 40, 22);
        cmdColor[i] = new QPushButton(QStringLiteral("Cambiar..."), Frame1[1]);
        cmdColor[i]->setObjectName(Nombre("cmdColor", i));
        cmdColor[i]->setGeometry(190, 22 + i * 40, 70, 26);
        // The index is captured by value because the loop variable is gone by the time the button
        // is clicked.
        connect(cmdColor[i], &QPushButton::clicked, this, [this, i] { CambiarColor(i); });
    }
    Check[4] = new QCheckBox(QStringLiteral("Usar imágen"), Frame1[1]);
    Check[4]->setObjectName(QStringLiteral("Check_4"));
    Check[4]->setGeometry(12, 146, 240, 22);
    auto* tituloImagen = new QLabel(QStringLiteral("&Imágen de Fondo:"), Frame1[1]);
    tituloImagen->setObjectName(QStringLiteral("lblImagen"));
    tituloImagen->setGeometry(12, 172, 240, 20);
    Image1 = new QLabel(Frame1[1]);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::Panel);
    // Stretches the picture to the label's size, without keeping its proportions.
    Image1->setScaledContents(true);
    Image1->setGeometry(12, 194, 244, 130);
    cmdCambiar = new QPushButton(QStringLiteral("Cambiar imágen..."), Frame1[1]);
    cmdCambiar->setObjectName(QStringLiteral("cmdCambiar"));
    cmdCambiar->setGeometry(12, 334, 118, 28);
    cmdQuitar = new QPushButton(QStringLiteral("Quitar imágen..."), Frame1[1]);
    cmdQuitar->setObjectName(QStringLiteral("cmdQuitar"));
    cmdQuitar->setGeometry(138, 334, 118, 28);
    // A label's mnemonic moves the focus to its buddy, so the "&" in the caption works only
    // through this link.
    tituloImagen->setBuddy(cmdCambiar);
    connect(Check[4], &QCheckBox::toggled, this, &frmActuPropiedades::MostrarImagen);
    connect(cmdCambiar, &QPushButton::clicked, this, &frmActuPropiedades::CambiarImagen);
    connect(cmdQuitar, &QPushButton::clicked, this, &frmActuPropiedades::QuitarImagen);

    // "Fuente": the two fonts and the switch of the entry fields.
    const char* titulosLetra[] = {"&Fuente de los caracteres", "Fuente de las &Rejillas:"};
    for (int i = 0; i < 2; ++i) {
        const int top = 24 + i * 130;
        auto* t = new QLabel(QString::fromUtf8(titulosLetra[i]), Frame1[2]);
        t->setObjectName(Nombre("lblTituloLetra", i));
        t->setGeometry(12, top, 240, 20);
        Letra[i] = new QLabel(Frame1[2]);
        Letra[i]->setObjectName(Nombre("Letra", i));
        Letra[i]->setFrameShape(QFrame::Panel);
        Letra[i]->setAlignment(Qt::AlignCenter);
        Letra[i]->setGeometry(12, top + 22, 244, 56);
        cmdFuenteLetra[i] = new QPushButton(QStringLiteral("Fuente"), Frame1[2]);
        cmdFuenteLetra[i]->setObjectName(Nombre("cmdFuenteLetra", i));
        cmdFuenteLetra[i]->setGeometry(12, top + 84, 118, 28);
        cmdColorLetra[i] = new QPushButton(QStringLiteral("Color"), Frame1[2]);
        cmdColorLetra[i]->setObjectName(Nombre("cmdColorLetra", i));
        cmdColorLetra[i]->setGeometry(138, top + 84, 118, 28);
        t->setBuddy(cmdFuenteLetra[i]);
        connect(cmdFuenteLetra[i], &QPushButton::clicked, this,
                [this, i] { CambiarFuenteLetra(i); });
        connect(cmdColorLetra[i], &QPushButton::clicked, this, [this, i] { CambiarColorLetra(i); });
    }
    Check[10] = new QCheckBox(QStringLiteral("Afectar fuente de los campos de ingreso de datos"),
                              Frame1[2]);
    Check[10]->setObjectName(QStringLiteral("Check_10"));
    Check[10]->setGeometry(12, 290, 250, 40);

    // "Diseño"
    cboSkin = new QComboBox(Frame1[3]);
    cboSkin->setObjectName(QStringLiteral("cboSkin"));
    cboSkin->setGeometry(12, 28, 300, 26);
    // Filling the list and selecting the stored design also change the index, so cargando_
    // silences the restart notice during Form_Load. LeerOpciones does not set the flag itself;
    // called at another time, it shows the notice if the design changes.
    connect(cboSkin, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!cargando_) MsgInformacion(kTextoReiniciarDiseno);
    });

    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(this);
        cmdBotones[i]->setObjectName(Nombre("cmdBotones", i));
        // Keeps Enter in another control from triggering these two as the dialog's default button.
        cmdBotones[i]->setAutoDefault(false);
        cmdBotones[i]->setGeometry(i == 0 ? 352 : 456, 426, 96, 32);
    }
    // The result is dropped: on false the window simply stays open with the values still in its
    // controls.
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { GrabarOpciones(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
}

// Runs once, from the constructor. The samples are painted with the initial values before
// LeerOpciones, so they show something coherent even if the user gives up at a retry prompt and
// the reading ends early.
void frmActuPropiedades::Form_Load() {
    CursorEspera espera;
    cargando_ = true;
    MostrarTab(TabStrip1->currentIndex());
    AplicarColorFondo(this, gColorFondoFormularios);
    ConfigurarBotones(this);
    setWindowTitle(CaptionVentana(QStringLiteral("Opciones")));
    AplicarFuenteFormulario(this);

    cboSkin->clear();
    // The default design must stay at index 0: here, in LeerOpciones and in GrabarOpciones that
    // position means "no design" and is passed on as an empty name.
    cboSkin->addItem(kDisenoPredeterminado);
    cboSkin->addItems(DisenosPantalla());
    cboSkin->setCurrentIndex(0);

    for (int i = 0; i < 3; ++i) PintarMuestraColor(i);
    for (int i = 0; i < 2; ++i) PintarMuestraFuente(i);
    MostrarImagen();

    LeerOpciones();
    // Comes after LeerOpciones, because the name is taken from the list once the stored design has
    // been selected in it.
    AplicarSkin(this, cboSkin->currentIndex() == 0 ? QString() : cboSkin->currentText());
    // The samples show the fonts themselves; every caption fits its text in the font in use.
    for (QLabel* muestra : Letra) muestra->setWordWrap(true);
    EscalarAlTexto(this);
    // Cleared last, so that from here on a change in the design list is the user's and brings up
    // the notice.
    cargando_ = false;
}

// Tab 1 shows two frames, so tab and frame numbers differ from there on: tab 2 shows frame 3.
void frmActuPropiedades::MostrarTab(int tab) {
    Frame1[0]->setVisible(tab == 0);
    Frame1[1]->setVisible(tab == 1);
    Frame1[2]->setVisible(tab == 1);
    Frame1[3]->setVisible(tab == 2);
}

// Only hides or shows the picture and its buttons. The path stays in rutaImagen_ while the box is
// off, and GrabarOpciones passes on both.
void frmActuPropiedades::MostrarImagen() {
    const bool ver = Check[4]->isChecked();
    Image1->setVisible(ver);
    cmdCambiar->setVisible(ver);
    cmdQuitar->setVisible(ver);
}

// The path is stored only after the file has loaded, so sample and rutaImagen_ stay in step. On an
// empty path or a failed load both keep their former values and the result is false.
bool frmActuPropiedades::CargarImagen(const QString& ruta) {
    QPixmap p;
    if (ruta.isEmpty() || !p.load(ruta)) return false;
    Image1->setPixmap(p);
    rutaImagen_ = ruta;
    return true;
}

void frmActuPropiedades::PintarMuestraColor(int i) {
    AplicarColorFondo(lblColor[i], static_cast<long>(colores_[i]));
}

void frmActuPropiedades::PintarMuestraFuente(int i) {
    const FuenteOpcion& f = fuentes_[i];
    Letra[i]->setFont(FuenteDe(f, font()));
    QPalette p = Letra[i]->palette();
    p.setColor(QPalette::WindowText, ColorDesdeVB(static_cast<long>(f.color)));
    Letra[i]->setPalette(p);
    Letra[i]->setText(f.nombre + QStringLiteral(" ") + QString::number(f.formato.tamano));
}

// Reads the two groups one after the other, each under the retry rule. Giving up on the first ends
// the method before the second is tried; giving up on the second leaves the colours and picture
// already shown.
void frmActuPropiedades::LeerOpciones() {
    CursorEspera espera;
    ReglaReintento regla;
    OpcionesEmpresa empresa;
    if (!regla.Ejecutar([&] {
            if (gDbEjercicio) empresa = LeerOpcionesEmpresa(*gDbEjercicio);
        }))
        return;
    if (empresa.hayFila) {
        for (int i = 0; i < 3; ++i) {
            // A colour without a stored value keeps the one already in colores_, at load the
            // initial one from kColoresDiseno.
            if (empresa.colores[i]) colores_[i] = *empresa.colores[i];
            PintarMuestraColor(i);
        }
        Check[4]->setChecked(empresa.usarImagen);
        // Called explicitly because setChecked emits toggled only when the state really changes.
        MostrarImagen();
        // Cleared first because CargarImagen leaves the old picture alone when it fails. A stored
        // picture that is missing or unreadable thus ends as an empty path, which the next save
        // hands on.
        rutaImagen_.clear();
        Image1->clear();
        // A picture that no longer exists is dropped quietly.
        if (empresa.imagen && ExisteImagen(*empresa.imagen)) CargarImagen(*empresa.imagen);
    }

    OpcionesPuesto o;
    if (!regla.Ejecutar([&] { o = LeerOpcionesPuesto(); })) return;
    // The slots follow the indices of kGenerales, not their order on the screen. Each pair here
    // has its counterpart in GrabarOpciones, and a new option has to be added in both.
    Check[11]->setChecked(o.buscarCuentaCtaCte);
    Check[1]->setChecked(o.retencionesGanancias);
    Check[0]->setChecked(o.proximoAsientoSiguiente);
    Check[7]->setChecked(o.proximoComprobanteUltimo);
    Check[5]->setChecked(o.editarAplicacionesContado);
    Check[3]->setChecked(o.alertaAplicaciones);
    Check[2]->setChecked(o.vistaPrevia);
    Check[6]->setChecked(o.ordenarCuentas);
    Check[9]->setChecked(o.lineasRejillas);
    Check[8]->setChecked(o.retencionIvaCobros);
    fuentes_[0] = o.caracteres;
    PintarMuestraFuente(0);
    Check[10]->setChecked(o.afectarCampos);
    fuentes_[1] = o.rejillas;
    PintarMuestraFuente(1);
    Check[12]->setChecked(o.percepcionesCompras);
    Check[13]->setChecked(o.percepcionesVentas);

    // setCurrentText on a list that is not editable selects a matching entry and otherwise does
    // nothing, so a stored design that is no longer offered leaves the current selection.
    if (empresa.hayFila && empresa.skin) {
        if (empresa.skin->isEmpty())
            cboSkin->setCurrentIndex(0);
        else
            cboSkin->setCurrentText(*empresa.skin);
    }
}

// Writes in two steps, each with its own retry prompt. Cancelling the first changes nothing in the
// run-wide copies; cancelling the second returns false after the first write has gone through and
// two colours and the design name are already updated.
bool frmActuPropiedades::GrabarOpciones() {
    CursorEspera espera;
    ReglaReintento regla;
    const QString skin = cboSkin->currentIndex() <= 0 ? QString() : cboSkin->currentText();
    if (!regla.Ejecutar([&] {
            if (!gDbEjercicio)
                throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto."));
            GrabarOpcionesEmpresa(*gDbEjercicio, colores_, Check[4]->isChecked(), rutaImagen_,
                                  skin);
        }))
        return false;
    gColorFondoPrincipal = static_cast<long>(colores_[0]);
    gColorFondoFormularios = static_cast<long>(colores_[1]);
    gNombreSkin = skin;

    OpcionesPuesto o;
    o.proximoAsientoSiguiente = Check[0]->isChecked();
    o.proximoComprobanteUltimo = Check[7]->isChecked();
    o.retencionesGanancias = Check[1]->isChecked();
    o.editarAplicacionesContado = Check[5]->isChecked();
    o.alertaAplicaciones = Check[3]->isChecked();
    o.vistaPrevia = Check[2]->isChecked();
    o.ordenarCuentas = Check[6]->isChecked();
    o.lineasRejillas = Check[9]->isChecked();
    o.retencionIvaCobros = Check[8]->isChecked();
    o.caracteres = fuentes_[0];
    o.afectarCampos = Check[10]->isChecked();
    o.rejillas = fuentes_[1];
    o.buscarCuentaCtaCte = Check[11]->isChecked();
    o.percepcionesCompras = Check[12]->isChecked();
    o.percepcionesVentas = Check[13]->isChecked();
    if (!regla.Ejecutar([&] { GrabarOpcionesPuesto(o); })) return false;
    // The grid colour is stored with the other two but becomes current only after the second write
    // has succeeded.
    gColorFondoGrillas = static_cast<long>(colores_[2]);

    // The run-wide values this method sets are all in place before the notice goes out, so whoever
    // reacts to it finds the new ones.
    AvisarOpcionesGrabadas();
    espera.Restaurar();
    close();
    return true;
}

void frmActuPropiedades::CambiarColor(int i) {
    // Calling an empty std::function throws, so a chooser that was unset makes the button do
    // nothing.
    if (!elegirColor) return;
    // The dialog opens on the present colour. Only colores_ and its sample change, so closing the
    // window without saving discards the choice.
    if (const auto c = elegirColor(ColorDesdeVB(static_cast<long>(colores_[i])))) {
        colores_[i] = ColorGuardado(*c);
        PintarMuestraColor(i);
    }
}

void frmActuPropiedades::CambiarColorLetra(int i) {
    if (!elegirColor) return;
    if (const auto c = elegirColor(ColorDesdeVB(static_cast<long>(fuentes_[i].color)))) {
        fuentes_[i].color = ColorGuardado(*c);
        PintarMuestraFuente(i);
    }
}

// Takes family, size and style from the chosen font and leaves the colour to CambiarColorLetra.
void frmActuPropiedades::CambiarFuenteLetra(int i) {
    if (!elegirFuente) return;
    const auto f = elegirFuente(Letra[i]->font());
    if (!f) return;
    FuenteOpcion& d = fuentes_[i];
    d.nombre = f->family();
    // pointSize() is -1 for a font whose size was set in pixels; the former size is then kept.
    if (f->pointSize() > 0) d.formato.tamano = f->pointSize();
    d.formato.negrita = f->bold();
    d.formato.cursiva = f->italic();
    d.formato.tachado = f->strikeOut();
    d.formato.subrayado = f->underline();
    PintarMuestraFuente(i);
}

void frmActuPropiedades::CambiarImagen() {
    if (!elegirImagen) return;
    const QString ruta = elegirImagen();
    // An empty path means the choice was cancelled. A file that cannot be loaded as a picture also
    // leaves the present one in place.
    if (!ruta.isEmpty()) CargarImagen(ruta);
}

// Empties sample and path but does not touch the "Usar imágen" box, so the next save can pass on
// the box still checked with an empty path.
void frmActuPropiedades::QuitarImagen() {
    Image1->clear();
    rutaImagen_.clear();
}

void frmActuPropiedades::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Leaves by close(), the same way as cmdBotones_1, and does not pass the key on to
        // QDialog's own Esc handling.
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}
