/*
 * Shows a dialog that takes a first and a last jurisdiction code and prints the gross-income rates
 * between them. The constructor builds the fields, buttons, layout and key handling. Listar then
 * does the run: it takes the turn on the shared work tables, recreates Informe, reads the rates,
 * writes them and prints the template. Each database step runs under ConReintento, and the next
 * one starts only if it succeeded. Tecla moves the focus between fields and buttons on Enter and
 * Escape.
 */
#include "frmInfTablaIngresosBrutos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "cursorespera.h"
#include "estado.h"
#include "globales.h"
#include "ingresosbrutos.h"
#include "mensajes.h"
#include "pistas.h"
#include "reintento.h"
#include "rutinas.h"
#include "turno_trabajo.h"
#include "ventana_informe.h"

namespace {

const QString kTextoComenzar = QStringLiteral("Comenzar con el listado");      // 3000
const QString kTextoRango = QStringLiteral("Ingresar el rango de impresión");  // 3238

}  // namespace

frmInfTablaIngresosBrutos::frmInfTablaIngresosBrutos(QWidget* padre) : VentanaTeclas(padre) {
    setObjectName(QStringLiteral("frmInfTablaIngresosBrutos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(CaptionVentana(kTituloTablaIB));
    auto campo = [this](const char* nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        // Typed, pasted and set text are all cut to two characters, so neither bound can be
        // longer.
        e->setMaxLength(2);
        return e;
    };
    medCodigoD = campo("medCodigoD");
    medCodigoH = campo("medCodigoH");
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(this);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        // Lets Enter press the focused button; Tecla returns false for that key on a button.
        cmdBotones[i]->setAutoDefault(true);
    }
    ConfigurarBotones(this);
    Estado = CrearEstado(this);

    auto* grilla = new QGridLayout;
    auto* etiquetaD = new QLabel(QStringLiteral("&Desde Pcia:"), this);
    // The buddy gives the "&" letter its effect: Alt+D jumps to medCodigoD, and Alt+H to
    // medCodigoH below.
    etiquetaD->setBuddy(medCodigoD);
    auto* etiquetaH = new QLabel(QStringLiteral("&Hasta Pcia:"), this);
    etiquetaH->setBuddy(medCodigoH);
    grilla->addWidget(etiquetaD, 0, 0);
    grilla->addWidget(medCodigoD, 0, 1);
    grilla->addWidget(etiquetaH, 1, 0);
    grilla->addWidget(medCodigoH, 1, 1);
    grilla->setColumnStretch(2, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : cmdBotones) botones->addWidget(b);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grilla);
    principal->addStretch();
    principal->addLayout(botones);
    principal->addWidget(Estado);

    setTabOrder(medCodigoD, medCodigoH);
    setTabOrder(medCodigoH, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);

    for (QLineEdit* c : {medCodigoD, medCodigoH})
        FiltroBusqueda::Instalar(c, [](QWidget* p) {
            return BuscarGenerico(p, kSqlBuscarProvinciasIB, QStringLiteral("CODIGO"));
        });
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { Listar(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    FiltroCampos* filtro = FiltroCampos::Instalar(this);
    for (QLineEdit* c : {medCodigoD, medCodigoH}) {
        filtro->Agregar(c, FiltroCampos::Trato::Mascara);
        c->setMinimumWidth(c->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")));
    }
    // After the field look, which takes the focus events of the fields.
    auto* pistas = new PistasEstado(Estado);
    pistas->Agregar(medCodigoD, kTextoRango);
    pistas->Agregar(medCodigoH, kTextoRango);
    pistas->Agregar(cmdBotones[0], kTextoComenzar);
    pistas->Agregar(cmdBotones[1], kTextoVolverMenu);
    FiltrarTeclas();
    resize(sizeHint().expandedTo(QSize(330, 170)));
    medCodigoD->setFocus();
}

// When the turn is not granted it returns false at once, before the cursor or the status text
// changes.
bool frmInfTablaIngresosBrutos::Listar() {
    // The shared work tables are this run's until it ends.
    const TurnoTablasTrabajo turno(QStringLiteral("informe (%1)").arg(kTituloTablaIB));
    if (!turno) return false;
    CursorEspera cursor;
    const QString desde = medCodigoD->text();
    const QString hasta = medCodigoH->text();
    std::vector<FilaTablaIB> filas;
    // The && skips the read when the table could not be created. Each retry of the read assigns
    // filas whole, so rows cannot pile up from one attempt to the next.
    bool hecho = ConReintento([&] { CrearInformeTablaIB(DbEjercicio()); }) &&
                 ConReintento([&] { filas = LeerTablaIB(DbEjercicio(), desde, hasta); });
    // hecho is tested first because filas is also empty after a cancelled step, which must not be
    // reported as an empty range.
    if (hecho && filas.empty()) {
        // The normal pointer comes back before the message, which the user has to answer.
        cursor.Restaurar();
        MsgInformacion(kMsgSinAlicuotas);
        hecho = false;
    } else if (hecho) {
        hecho = ConReintento([&] {
                    EscribirInformeTablaIB(DbEjercicio(), filas, [this](const QString& p) {
                        MostrarEstado(Estado, QStringLiteral("Procesando Provincia ") + p);
                    });
                }) &&
                ImprimirInforme(kTituloTablaIB, kPlantillaTablaIB);
    }
    // Replaces the last "Procesando Provincia" text, whether or not the listing was printed.
    MostrarEstado(Estado, kTextoComenzar);
    return hecho;
}

// Returns true for a key it has dealt with. Enter walks from medCodigoD to medCodigoH to
// cmdBotones[0]. Escape closes the window from a code field but returns to medCodigoD from
// elsewhere, so leaving from a button takes two presses.
bool frmInfTablaIngresosBrutos::Tecla(QWidget* origen, int tecla) {
    const bool codigo = origen == medCodigoD || origen == medCodigoH;
    if (tecla == Qt::Key_Escape) {
        if (codigo)
            close();
        else
            medCodigoD->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Qt gives the main Enter key and the keypad one different codes.
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
    if (origen == medCodigoD) {
        medCodigoH->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (origen == medCodigoH) {
        cmdBotones[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}
