#include "frmActuCoefIngBrutos.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campodecimal.h"
#include "cursorespera.h"
#include "estado.h"
#include "globales.h"
#include "grillatecleo.h"
#include "mensajes.h"
#include "pistas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

const QString kPistaGrilla =
    QStringLiteral("Mover el cursor con las teclas de desplazamiento");  // 3232
const QString kPistaMarca = QStringLiteral("Indique si es el primer año de la jurisdicción");
const QString kPistaCoeficiente = QStringLiteral("Ingresar el coeficiente de la jurisdicción");
const QString kAyudaMarca = QStringLiteral("Primer Año de Actividad Comercial - (Si/No)");
const QString kAyudaCoeficiente = QStringLiteral("Coeficiente de Ingresos Brutos");
constexpr int kLargoCelda = 7;

BaseDatos& Db() {
    if (!gDbEjercicio) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    return *gDbEjercicio;
}

bool EsMarca(int columna) {
    return columna == frmActuCoefIngBrutos::kPA1 || columna == frmActuCoefIngBrutos::kPA2;
}

bool EsCoeficiente(int columna) {
    return columna == frmActuCoefIngBrutos::kAno1 || columna == frmActuCoefIngBrutos::kAno2;
}

QString& Campo(FilaCoefTmp& f, int columna) {
    switch (columna) {
        case frmActuCoefIngBrutos::kCodigo:
            return f.codigo;
        case frmActuCoefIngBrutos::kNombre:
            return f.nombre;
        case frmActuCoefIngBrutos::kPA1:
            return f.pa1;
        case frmActuCoefIngBrutos::kAno1:
            return f.ano1;
        case frmActuCoefIngBrutos::kPA2:
            return f.pa2;
        default:
            return f.ano2;
    }
}

QString Anio(int anio) {
    return QStringLiteral("Año %1").arg(anio);
}

}  // namespace

frmActuCoefIngBrutos::frmActuCoefIngBrutos(QWidget* padre) : QDialog(padre) {
    CursorEspera cursor;
    setObjectName(QStringLiteral("frmActuCoefIngBrutos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(CaptionVentana(kTituloCoeficientesIB));

    grdGrilla = new QTableWidget(0, kColumnas, this);
    grdGrilla->setObjectName(QStringLiteral("grdGrilla"));
    grdGrilla->setAccessibleName(QStringLiteral("Coeficientes de las jurisdicciones"));
    grdGrilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGrilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGrilla->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdGrilla->setTabKeyNavigation(false);
    grdGrilla->setFrameShadow(QFrame::Plain);
    grdGrilla->verticalHeader()->setDefaultSectionSize(20);
    grdGrilla->horizontalHeader()->setSectionResizeMode(kNombre, QHeaderView::Stretch);

    auto* titulo = new QLabel(QStringLiteral("Total de Coeficientes (debe ser 1.000)"), this);
    lblTotAno1 = new QLabel(QStringLiteral("0,000"), this);
    lblTotAno1->setObjectName(QStringLiteral("lblTotAno1"));
    lblTotAno2 = new QLabel(QStringLiteral("0,000"), this);
    lblTotAno2->setObjectName(QStringLiteral("lblTotAno2"));
    for (QLabel* l : {lblTotAno1, lblTotAno2}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("00,0000")));
    }
    for (int i = 0; i < 2; ++i) {
        cmdBotones[i] = new QPushButton(this);
        cmdBotones[i]->setObjectName(QStringLiteral("cmdBotones_%1").arg(i));
        cmdBotones[i]->setAutoDefault(true);
    }
    ConfigurarBotones(this);
    Estado = CrearEstado(this);

    AniosEjercicioIB anios;
    ConReintento([&] { anios = LeerAniosEjercicioIB(Db()); });
    lblTotAno1->setAccessibleName(QStringLiteral("Total ") + Anio(anios.inicio));
    lblTotAno2->setAccessibleName(QStringLiteral("Total ") + Anio(anios.fin));

    auto* totales = new QHBoxLayout;
    totales->addStretch();
    totales->addWidget(titulo);
    totales->addWidget(lblTotAno1);
    totales->addWidget(lblTotAno2);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : cmdBotones) botones->addWidget(b);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(grdGrilla, 1);
    principal->addLayout(totales);
    principal->addLayout(botones);
    principal->addWidget(Estado);
    setTabOrder(grdGrilla, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    AplicarFormatoGrilla(grdGrilla);
    auto* pistas = new PistasEstado(Estado);
    pistas->AgregarBotones({{cmdBotones[0], QStringLiteral("Confirmar")},  // 3030
                            {cmdBotones[1], QStringLiteral("Salir")}});    // 3031

    tecleo_ = TecleoGrilla::Instalar(
        grdGrilla, [](int, int columna, const QString& texto, QChar c) -> std::optional<QChar> {
            if (!EsCoeficiente(columna) || texto.size() >= kLargoCelda) return std::nullopt;
            return CaracterDecimal(texto, c, true);
        });
    connect(tecleo_, &TecleoGrilla::Editada, this, [this](int fila, int columna) {
        QTableWidgetItem* it = grdGrilla->item(fila, columna);
        // A comma in an empty cell starts the number.
        if (it && it->text() == QStringLiteral(",")) it->setText(QStringLiteral("0,"));
        filaEdicion_ = fila;
        columnaEdicion_ = columna;
    });
    connect(grdGrilla, &QTableWidget::currentCellChanged, this,
            [this](int fila, int columna, int, int) {
                if (!cambiando_ && filaEdicion_ >= 0 &&
                    (filaEdicion_ != fila || columnaEdicion_ != columna))
                    ConfirmarEdicion();
                if (grdGrilla->hasFocus()) PistaColumna(columna);
            });
    connect(grdGrilla, &QTableWidget::cellDoubleClicked, this,
            [this](int fila, int columna) { AlternarMarca(fila, columna); });
    connect(cmdBotones[0], &QPushButton::clicked, this, [this] { GrabarCoeficientes(); });
    connect(cmdBotones[1], &QPushButton::clicked, this, &QWidget::close);
    // Seen before the typing, which the grid's filter does.
    grdGrilla->installEventFilter(this);
    for (QPushButton* b : cmdBotones) b->installEventFilter(this);

    QStringList titulos{QStringLiteral("Cód."), QStringLiteral("Nombre"), QStringLiteral("P.Año"),
                        Anio(anios.inicio),     QStringLiteral("P.Año"),  Anio(anios.fin)};
    grdGrilla->setHorizontalHeaderLabels(titulos);
    if (ConReintento([&] { CrearCoefTmp(Db()); })) CargarCoeficientes();
    for (int c : {kCodigo, kPA1, kAno1, kPA2, kAno2})
        grdGrilla->setColumnWidth(c, grdGrilla->fontMetrics().horizontalAdvance(
                                         c == kAno1 || c == kAno2 ? QStringLiteral("Año 00000000")
                                                                  : QStringLiteral("P.Año00")));
    resize(QSize(640, 420).expandedTo(sizeHint()));
}

void frmActuCoefIngBrutos::CargarCoeficientes() {
    std::vector<FilaCoefTmp> filas;
    if (!ConReintento([&] {
            CargarCoefTmp(Db());
            filas = LeerCoefTmp(Db());
        }))
        return;
    ++cambiando_;
    filaEdicion_ = columnaEdicion_ = -1;
    filas_ = std::move(filas);
    grdGrilla->setRowCount(static_cast<int>(filas_.size()));
    for (int i = 0; i < static_cast<int>(filas_.size()); ++i) MostrarFila(i);
    --cambiando_;
    MostrarTotalesCoeficientes();
}

void frmActuCoefIngBrutos::MostrarFila(int fila) {
    FilaCoefTmp& f = filas_[static_cast<size_t>(fila)];
    for (int c = 0; c < kColumnas; ++c) {
        QTableWidgetItem* it = grdGrilla->item(fila, c);
        if (!it) {
            it = new QTableWidgetItem;
            grdGrilla->setItem(fila, c, it);
        }
        it->setText(Campo(f, c));
        if (EsCoeficiente(c)) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (EsMarca(c)) it->setTextAlignment(Qt::AlignCenter);
        // Every cell takes keys, so the grid never searches by the letters typed; the typing
        // refuses them where nothing may be typed.
        it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        if (!EsCoeficiente(c) && !EsMarca(c)) it->setBackground(palette().window());
    }
}

void frmActuCoefIngBrutos::MostrarTotalesCoeficientes() {
    const TotalesCoeficientes t = SumarCoeficientes(filas_);
    lblTotAno1->setText(FormatoTotalCoeficientes(t.ano1));
    lblTotAno2->setText(FormatoTotalCoeficientes(t.ano2));
}

bool frmActuCoefIngBrutos::CambiarFila(int fila, const FilaCoefTmp& f) {
    ReglaReintento regla(std::chrono::seconds(5), ReglaReintento::Aviso::Fuente);
    const bool hecho = regla.Ejecutar([&] { GuardarFilaCoefTmp(Db(), f); });
    if (hecho) filas_[static_cast<size_t>(fila)] = f;
    ++cambiando_;
    MostrarFila(fila);
    --cambiando_;
    return hecho;
}

bool frmActuCoefIngBrutos::ConfirmarEdicion() {
    if (filaEdicion_ < 0) return true;
    const int fila = filaEdicion_;
    const int columna = columnaEdicion_;
    filaEdicion_ = columnaEdicion_ = -1;
    tecleo_->Reiniciar();
    if (fila >= static_cast<int>(filas_.size()) || !grdGrilla->item(fila, columna)) return true;
    FilaCoefTmp f = filas_[static_cast<size_t>(fila)];
    Campo(f, columna) = NormalizarCoeficiente(grdGrilla->item(fila, columna)->text());
    const bool hecho = CambiarFila(fila, f);
    MostrarTotalesCoeficientes();
    return hecho;
}

void frmActuCoefIngBrutos::EnterGrilla() {
    const int fila = grdGrilla->currentRow();
    const int columna = grdGrilla->currentColumn();
    if (fila < 0 || columna < 0) return;
    auto ir = [this](int f, int c) {
        ++cambiando_;
        grdGrilla->setCurrentCell(f, c);
        --cambiando_;
        PistaColumna(c);
    };
    if (EsCoeficiente(columna)) {
        // The cell as it stands, typed into or not, is written with four decimals.
        filaEdicion_ = fila;
        columnaEdicion_ = columna;
        if (!ConfirmarEdicion()) return;
        if (columna == kAno1)
            ir(fila, kAno2);
        else if (fila + 1 < grdGrilla->rowCount())
            ir(fila + 1, kCodigo);
        else
            cmdBotones[0]->setFocus(Qt::TabFocusReason);
    } else {
        ir(fila, columna + 1);
    }
    MostrarTotalesCoeficientes();
}

void frmActuCoefIngBrutos::AlternarMarca(int fila, int columna) {
    if (fila < 0 || fila >= static_cast<int>(filas_.size())) return;
    if (!ConfirmarEdicion()) return;
    if (EsMarca(columna)) {
        FilaCoefTmp f = filas_[static_cast<size_t>(fila)];
        QString& marca = Campo(f, columna);
        if (marca == kMarcaSi) {
            marca = kMarcaNo;
        } else {
            marca = kMarcaSi;
            Campo(f, columna + 1) = kCoeficientePrimerAnio;
        }
        CambiarFila(fila, f);
    }
    MostrarTotalesCoeficientes();
}

bool frmActuCoefIngBrutos::GrabarCoeficientes() {
    if (!ConfirmarEdicion()) return false;
    CursorEspera cursor;
    std::vector<FilaCoefTmp> filas;
    if (!ConReintento([&] { filas = LeerCoefTmp(Db()); })) return false;
    const TotalesCoeficientes t = SumarCoeficientes(filas);
    lblTotAno1->setText(FormatoTotalCoeficientes(t.ano1));
    lblTotAno2->setText(FormatoTotalCoeficientes(t.ano2));
    if (!TotalCoeficientesValido(t.ano1) || !TotalCoeficientesValido(t.ano2)) {
        cursor.Restaurar();
        MsgExclamacion(kMsgTotalCoeficientes);
        grdGrilla->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Every row is replaced in one transaction: a failure leaves IB_COEF as it was.
    if (EscribirConReintento(Db(), [&] {
            GrabarCoeficientesIB(Db(), filas);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return false;
    cursor.Restaurar();
    close();
    return true;
}

void frmActuCoefIngBrutos::PistaColumna(int columna) {
    MostrarEstado(Estado, EsMarca(columna)         ? kPistaMarca
                          : EsCoeficiente(columna) ? kPistaCoeficiente
                                                   : kPistaGrilla);
}

void frmActuCoefIngBrutos::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (activada_) return;
    activada_ = true;
    grdGrilla->setFocus(Qt::OtherFocusReason);
    if (grdGrilla->rowCount() > 0) {
        ++cambiando_;
        grdGrilla->setCurrentCell(0, kCodigo);
        --cambiando_;
    }
}

bool frmActuCoefIngBrutos::Tecla(QObject* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        close();
        return true;
    }
    if (origen != grdGrilla) return false;
    const int columna = grdGrilla->currentColumn();
    switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EnterGrilla();
            return true;
        case Qt::Key_F1:
            if (EsMarca(columna)) MsgInformacion(kAyudaMarca);
            if (EsCoeficiente(columna)) MsgInformacion(kAyudaCoeficiente);
            return true;
        case Qt::Key_Space:
            if (!EsMarca(columna)) return false;
            AlternarMarca(grdGrilla->currentRow(), columna);
            return true;
        case Qt::Key_Backspace:
            // Only a coefficient is typed into.
            return !EsCoeficiente(columna);
        default:
            return false;
    }
}

bool frmActuCoefIngBrutos::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == grdGrilla) {
        if (evento->type() == QEvent::FocusIn) {
            grdGrilla->setFrameShadow(QFrame::Raised);
            MostrarEstado(Estado, kPistaGrilla);
        } else if (evento->type() == QEvent::FocusOut) {
            grdGrilla->setFrameShadow(QFrame::Plain);
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            // A message or another window taking the focus leaves the cell as it is.
            if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
                ConfirmarEdicion();
        }
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Tecla(objeto, k->key()))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmActuCoefIngBrutos::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(this, evento->key())) return;
    QDialog::keyPressEvent(evento);
}
