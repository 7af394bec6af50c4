/*
 * Edits the lines of a cash voucher in a table whose model loads and stores the rows in the
 * database. A typed character goes from the column's delegate to Admitir, a finished cell to
 * GuardarCelda, and Enter to TeclaEnter, which normalises the value, recomputes amounts where
 * needed and moves on. Handlers change a copy of the row, and the change counts only once
 * CambiarFila stores it. Enter, F1, F5 and F8 confirm the open edit before working on the row. The
 * window supplies the date, the rate and the allocation through optional callbacks, each tested
 * before use.
 */
#include "grilla_contado.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "basedatos.h"
#include "campocuenta.h"
#include "campodecimal.h"
#include "cursorespera.h"
#include "delegados_grilla.h"
#include "finanzas_recibo.h"
#include "formato.h"
#include "grilla_asiento.h"  // kMsgBorrarImputacion
#include "mensajes.h"
#include "reintento.h"

namespace {

constexpr int kAnchos[GrillaContado::kColumnas] = {300,  450, 450,  1000, 300, 600,  1000, 300,
                                                   1300, 300, 1300, 1300, 300, 1300, 1500};
// Longest text Admitir lets each column reach. The tables here are indexed by column, so a new
// column needs its entry in each of them; the 0 entries belong to the columns that take no typing.
constexpr int kLargos[GrillaContado::kColumnas] = {0, 2, 2, 8, 1, 4, 8, 1, 16, 1, 16, 16, 1, 16, 0};

const QString kPistas[GrillaContado::kColumnas] = {
    QStringLiteral("Seleccionar una X para indicar que esta imputación será eliminada al grabar"),
    QStringLiteral("Indicar el día y el mes al que pertenece este comprobante"),
    QStringLiteral("Indicar el día y el mes al que pertenece este comprobante"),
    QStringLiteral("Ingresar la Cuenta de Gasto - [F1] Buscar - [Insert] Agregar"),
    QStringLiteral("Ingresar la Letra del Comprobante"),
    QStringLiteral("Ingresar el Nro. de Sucursal del Comprobante"),
    QStringLiteral("Ingresar el Nro. de Comprobante"),
    QStringLiteral("Ingresar el Nro. de Campaña"),
    QStringLiteral("Ingresar el Importe Gravado"),
    QStringLiteral("[N] para No Gravado  [E] para Exento  [ ] para ninguno"),
    QStringLiteral("Ingresar el Importe No Gravado o Exento"),
    QStringLiteral("Ingresar el Importe de I.V.A."),
    QStringLiteral("[R] para Retención  [P] para Percepción  [ ] para ninguno"),
    QStringLiteral("Ingresar el Importe de Retención o Percepción"),
    QStringLiteral("[F2] Grabar - [F4] Imprimir"),
};

bool EsImporte(int columna) {
    return columna == GrillaContado::kGravado || columna == GrillaContado::kNoGravado ||
           columna == GrillaContado::kIva || columna == GrillaContado::kRetPer ||
           columna == GrillaContado::kTotal;
}

// Maps a column to the text behind it, so that reading, writing and Enter share one table. The
// pointer leads into f and lasts only as long as that row object; an unknown column gives null.
QString* Campo(FilaContado& f, int columna) {
    switch (columna) {
        case GrillaContado::kDia:
            return &f.dia;
        case GrillaContado::kMes:
            return &f.mes;
        case GrillaContado::kCuentaGto:
            return &f.cuentaGto;
        case GrillaContado::kLetra:
            return &f.lComp;
        case GrillaContado::kSucursal:
            return &f.bComp;
        case GrillaContado::kNumero:
            return &f.nComp;
        case GrillaContado::kCampania:
            return &f.camp;
        case GrillaContado::kGravado:
            return &f.grav;
        case GrillaContado::kNE:
            return &f.ne;
        case GrillaContado::kNoGravado:
            return &f.noGravEx;
        case GrillaContado::kIva:
            return &f.iva;
        case GrillaContado::kRP:
            return &f.rp;
        case GrillaContado::kRetPer:
            return &f.retPer;
        case GrillaContado::kTotal:
            return &f.total;
        case GrillaContado::kBorra:
            return &f.borrar;
        default:
            return nullptr;
    }
}

// A text that is not a number becomes "0".
void NumeroOCero(QString& texto) {
    if (!LeerImporte(texto.trimmed())) texto = QStringLiteral("0");
}

// Pads the whole number in the text with zeros: "12" at width 4 gives "0012". The width is a
// minimum, so a longer number keeps its digits.
QString Digitos(const QString& texto, int ancho) {
    return QStringLiteral("%1").arg(static_cast<long long>(Val(texto)), ancho, 10,
                                    QLatin1Char('0'));
}

using ModeloContado = ModeloTabla<FilaContado>;

ModeloContado* CrearModelo(const std::shared_ptr<BaseDatos>& db) {
    const QStringList titulos = {QStringLiteral("X"),
                                 QStringLiteral("Día"),
                                 QStringLiteral("Mes"),
                                 QStringLiteral("Cta. Gto."),
                                 QStringLiteral("L"),
                                 QStringLiteral("Suc."),
                                 QStringLiteral("Nro. Comp."),
                                 QStringLiteral("C"),
                                 QStringLiteral("Gravado"),
                                 QString(),
                                 QStringLiteral("No Gra./Ex."),
                                 QStringLiteral("IVA"),
                                 QString(),
                                 QStringLiteral("Ret./Per."),
                                 QStringLiteral("Total")};
    std::vector<ModeloContado::Columna> columnas;
    for (int c = 0; c < GrillaContado::kColumnas; ++c) {
        ModeloContado::Columna col;
        col.titulo = titulos[c];
        col.leer = [c](const FilaContado& f) {
            // Campo needs a row it may modify, hence the copy; the text goes out by value because
            // the pointer dies with the copy.
            FilaContado copia = f;
            const QString* t = Campo(copia, c);
            return t ? *t : QString();
        };
        // Columns 0 and 14 hold the program's values.
        if (c != GrillaContado::kBorra && c != GrillaContado::kTotal)
            col.escribir = [c](FilaContado& f, const QString& t) { *Campo(f, c) = t; };
        columnas.push_back(std::move(col));
    }
    ModeloContado::Almacen almacen;
    // Each of these lambdas holds the shared pointer, so the connection lives as long as the model
    // does. The one for adding writes the new item back into the row, and TeclaF5 later needs it
    // to remove the line.
    almacen.leer = [db] { return LeerLineasContado(*db); };
    almacen.guardar = [db](const FilaContado& f) { GuardarLineaContado(*db, f); };
    almacen.agregar = [db](FilaContado& f) { f.item = AgregarLineaContado(*db, f); };
    return new ModeloContado(std::move(columnas), std::move(almacen));
}

// A column of the line grid: what a typed character does is the grid's rule for the current
// line (Admitir); the kind (text or amount) gives how the cell shows.
template <class Base>
class DelegadoLinea : public Base {
  public:
    template <class... Args>
    DelegadoLinea(GrillaContado* grilla, int columna, Args&&... args)
        : Base(std::forward<Args>(args)...), grilla_(grilla), columna_(columna) {}
    // The row is the grid's current one at the moment of the key, so the answer fits the line
    // being edited. An empty result refuses the character.
    std::optional<QString> Tecla(const QString& base, const QString&, QChar c) const override {
        return grilla_->Admitir(grilla_->FilaActual(), columna_, base, c);
    }

  private:
    GrillaContado* grilla_;
    int columna_;
};

}  // namespace

// The base is built before db_, so the model gets its own copy of the pointer before the move
// empties the parameter. Moving it into CrearModelo instead would leave db_ null.
GrillaContado::GrillaContado(std::shared_ptr<BaseDatos> db, QWidget* padre)
    : GrillaFilas(CrearModelo(db), kDia, kTotal, padre), db_(std::move(db)) {
    setObjectName(QStringLiteral("grdGrilla1"));
    setAccessibleName(QStringLiteral("Imputaciones del comprobante"));
    auto* marca = new DelegadoCelda(1);
    marca->alineacion = Qt::AlignCenter;
    marca->grisSiBloqueada = false;
    FijarDelegado(kBorra, marca);
    for (int c = kDia; c <= kTotal; ++c) {
        if (EsImporte(c))
            FijarDelegado(c, new DelegadoLinea<DelegadoImporte>(
                                 this, c, DelegadoImporte::Opciones{.largo = 16, .decimales = -1}));
        else
            FijarDelegado(c, new DelegadoLinea<DelegadoCelda>(this, c, kLargos[c]));
    }
    FijarAnchos(std::vector<int>(std::begin(kAnchos), std::end(kAnchos)));
    horizontalHeader()->setSectionResizeMode(kTotal, QHeaderView::Stretch);
    pistaFoco = QStringLiteral("[F2] Grabar - [F4] Imprimir");
}

QString GrillaContado::PistaColumna(int columna) const {
    return columna >= 0 && columna < kColumnas ? kPistas[columna] : QString();
}

QDate GrillaContado::Fecha() const {
    return fechaComprobante ? fechaComprobante() : QDate();
}

// The year decides whether 29 February exists: day 29 of month 2 fits a voucher dated 2024 but not
// one dated 2023.
int GrillaContado::Anio() const {
    return Fecha().isValid() ? Fecha().year() : QDate::currentDate().year();
}

// Leaving the day or the month by hand (an arrow, a click) checks the line's date as Enter
// does: a day that does not exist in its month is refused there, the cell emptied.
bool GrillaContado::SalirCelda(int fila, int columna) {
    if ((columna != kDia && columna != kMes) || fila < 0 || fila >= CantidadFilas()) return true;
    FilaContado f = Fila(fila);
    if (DiaDeLineaValido(f.dia, f.mes, Anio())) return true;
    MsgExclamacion(kMsgDiaInvalido);
    (columna == kDia ? f.dia : f.mes).clear();
    // Only the cell being left is emptied, so the other half of the date survives: leaving the
    // month of 31/2 clears the 2 and keeps the 31.
    CambiarFila(fila, f);
    return false;
}

bool GrillaContado::Conciliada(int fila) const {
    return fila >= 0 && fila < CantidadFilas() && Fila(fila).conciliado == 1;
}

void GrillaContado::RefrescarTituloIva() {
    const QString t = tasa ? tasa().trimmed() : QString();
    Modelo()->FijarTitulo(kIva, t + QStringLiteral("% IVA"));
}

void GrillaContado::FilaCambiada() {
    emit LineaActual(FilaActual());
}

// ---- Rows

Importe GrillaContado::Total(const std::vector<FilaContado>& filas) const {
    return TotalLineasContado(filas);
}

// ---- Typing

std::optional<QString> GrillaContado::Admitir(int fila, int columna, const QString& base, QChar c) {
    if (fila < 0 || fila >= CantidadFilas() || columna <= kBorra || columna >= kTotal)
        return std::nullopt;
    static const QString kNumericos = QStringLiteral("0123456789.,");
    if (!kNumericos.contains(c)) {
        // Amounts that do not hold a number become 0 before a letter is typed.
        FilaContado f = Fila(fila);
        bool cambio = false;
        for (QString* m : {&f.grav, &f.noGravEx, &f.iva, &f.retPer, &f.total})
            if (!LeerImporte(m->trimmed())) {
                *m = QStringLiteral("0");
                cambio = true;
            }
        // The repaired amounts are stored at once, even if the character itself is refused further
        // down. If they cannot be stored, the character is refused too.
        if (cambio && !CambiarFila(fila, f)) return std::nullopt;
    }
    if (columna == kCampania) {
        std::optional<CuentaContado> cuenta;
        // The campaign is open only to accounts of type "5", and the account is read from the
        // database for each character. It comes from the stored row, so the account has to be
        // entered first. Any other type, or an unknown account, empties the cell.
        if (!ConReintento([&] { cuenta = LeerCuentaContado(*db_, Fila(fila).cuentaGto); }))
            return std::nullopt;
        if (!cuenta || cuenta->tipoCuenta != u"5") {
            MsgExclamacion(kMsgCampaniaContado);
            FilaContado f = Fila(fila);
            f.camp.clear();
            CambiarFila(fila, f);
            return std::nullopt;
        }
    }
    // base is the text before the new character: with a limit of 4, a fourth character arrives at
    // size 3 and is taken, a fifth arrives at size 4 and is refused.
    if (base.size() >= kLargos[columna]) return std::nullopt;
    if (!EsImporte(columna)) return base + c;
    // A minus is taken only as the first character. CaracterDecimal judges the others, and its
    // answer rather than c is what gets appended.
    if (c == u'-')
        return base.isEmpty() ? std::optional<QString>(QStringLiteral("-")) : std::nullopt;
    const auto admitido = CaracterDecimal(base, c, false);
    if (!admitido) return std::nullopt;
    return base + *admitido;
}

bool GrillaContado::GuardarCelda(int fila, int columna, const QString& texto) {
    FilaContado f = Fila(fila);
    QString* campo = Campo(f, columna);
    if (!campo || columna == kBorra || columna == kTotal) return true;
    // An account is not simply stored: ValidarCuenta checks it and sets the name along with it,
    // and its false refuses the edit.
    if (columna == kCuentaGto) return ValidarCuenta(fila, texto);
    *campo = texto;
    return CambiarFila(fila, f);
}

// ---- Keys

bool GrillaContado::TeclaGrilla(QKeyEvent* k) {
    const int fila = FilaActual();
    // On a reconciled line the movement keys, F8 and F9 pass, while characters, Backspace, Enter,
    // F1 and F5 stop with a message. Keys in neither group, such as F2, go on to the base class as
    // on any other line.
    if (Conciliada(fila)) {
        const int tecla = k->key();
        const bool navegacion =
            tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_Left ||
            tecla == Qt::Key_Right || tecla == Qt::Key_Home || tecla == Qt::Key_End ||
            tecla == Qt::Key_PageUp || tecla == Qt::Key_PageDown || tecla == Qt::Key_Tab ||
            tecla == Qt::Key_Backtab || tecla == Qt::Key_F8 || tecla == Qt::Key_F9;
        const bool caracter =
            !k->text().isEmpty() && (k->text()[0].isPrint() || tecla == Qt::Key_Backspace);
        if (!navegacion && (caracter || tecla == Qt::Key_Return || tecla == Qt::Key_Enter ||
                            tecla == Qt::Key_F5 || tecla == Qt::Key_F1)) {
            MsgExclamacion(kMsgConciliadoContado);
            return true;
        }
    }
    return GrillaRecibo::TeclaGrilla(k);
}

void GrillaContado::ControlSolo() {
    if (ColumnaActual() == kCuentaGto && !Conciliada(FilaActual())) TeclaF1();
}

bool GrillaContado::TeclaPropia(int tecla) {
    switch (tecla) {
        case Qt::Key_F5:
            TeclaF5();
            return true;
        case Qt::Key_F8:
            TeclaF8();
            return true;
        case Qt::Key_Insert:
            TeclaInsert();
            // The result says whether the key was used: outside the account column TeclaInsert
            // does nothing, so the key is reported as not handled.
            return ColumnaActual() == kCuentaGto;
        default:
            return false;
    }
}

void GrillaContado::TeclaEnter() {
    const int fila = FilaActual();
    const int columna = ColumnaActual();
    // ConfirmarEdicion must come before the row is copied below; otherwise Enter would work on the
    // text from before the edit.
    if (fila < 0 || columna < 0 || !ConfirmarEdicion()) return;
    FilaContado f = Fila(fila);
    switch (columna) {
        case kDia:
        case kMes: {
            QString& valor = columna == kDia ? f.dia : f.mes;
            valor = QString::number(static_cast<long long>(Val(valor)));
            if (!DiaDeLineaValido(f.dia, f.mes, Anio())) {
                MsgExclamacion(kMsgDiaInvalido);
                valor.clear();
                CambiarFila(fila, f);
                IrA(fila, columna);
                return;
            }
            if (CambiarFila(fila, f)) IrA(fila, columna + 1);
            return;
        }
        case kCuentaGto:
            // A blank account stops here without a message, although ValidarCuenta accepts blank
            // text: the cell may be emptied, but Enter does not move past it.
            if (f.cuentaGto.trimmed().isEmpty() || !ValidarCuenta(fila, f.cuentaGto)) return;
            IrA(fila, kLetra);
            return;
        case kLetra:
        case kNE:
            *Campo(f, columna) = Campo(f, columna)->toUpper();
            if (CambiarFila(fila, f)) IrA(fila, columna + 1);
            return;
        case kSucursal:
            f.bComp = Digitos(f.bComp, 4);
            if (CambiarFila(fila, f)) IrA(fila, kNumero);
            return;
        case kNumero:
            f.nComp = Digitos(f.nComp, 8);
            if (CambiarFila(fila, f)) IrA(fila, kCampania);
            return;
        case kCampania:
            IrA(fila, kGravado);
            return;
        case kGravado:
        case kNoGravado:
        case kIva:
            EnterImporte(fila, columna);
            return;
        case kRP: {
            f.rp = f.rp.trimmed().toUpper();
            // Whatever is not R or P counts as neither, and CompletarLinea sets the amount to 0
            // when this is blank.
            if (f.rp != u"R" && f.rp != u"P") f.rp.clear();
            if (CambiarFila(fila, f)) {
                Totalizar();
                IrA(fila, kRetPer);
            }
            return;
        }
        case kRetPer:
            CompletarLinea(fila);
            return;
        default:
            return;
    }
}

// The account check of column 3: it exists, is postable and is not financial; the line takes
// it with its name. A refused account leaves the line's value as it was.
bool GrillaContado::ValidarCuenta(int fila, const QString& texto) {
    FilaContado f = Fila(fila);
    const QString numero = texto.trimmed();
    // Emptying the cell is allowed and takes the name with it, so no name stays beside a missing
    // account.
    if (numero.isEmpty()) {
        f.cuentaGto.clear();
        f.nombre.clear();
        return CambiarFila(fila, f);
    }
    std::optional<CuentaContado> cuenta;
    {
        // The inner block ends the wait cursor before a message box can appear.
        CursorEspera espera;
        if (!ConReintento([&] { cuenta = LeerCuentaContado(*db_, numero); })) return false;
    }
    // The test for a missing account must stay first, because the others read through cuenta,
    // which is then empty. Only the first reason that applies is shown.
    const QString* rechazo = !cuenta                      ? &kMsgCuentaInexistenteContado
                             : cuenta->imputable == 1     ? &kMsgCuentaImputableContado
                             : cuenta->tipoCuenta == u"1" ? &kMsgGastoFinanciera
                                                          : nullptr;
    if (rechazo) {
        MsgExclamacion(*rechazo);
        return false;
    }
    f.cuentaGto = cuenta->numero;
    f.nombre = cuenta->nombre;
    return CambiarFila(fila, f);
}

// Recomputes the line from the amount just entered and moves one column right. Enter on the
// taxable amount also overwrites the VAT, so a VAT typed by hand is lost if that amount is entered
// again; with no rate, or a rate of 0, the VAT becomes "0". The total is computed last, from the
// row that already holds these values.
void GrillaContado::EnterImporte(int fila, int columna) {
    FilaContado f = Fila(fila);
    NumeroOCero(*Campo(f, columna));
    if (columna == kGravado) {
        const auto t = LeerNumero(tasa ? tasa().trimmed() : QString());
        f.iva = t && *t != 0 ? Formato(f.Monto(f.grav).Multiplicar(TasaExacta::DesdeDouble(*t),
                                                                   Redondeo::MitadLejosDeCero),
                                       QStringLiteral("0.0000"))
                             : QStringLiteral("0");
    }
    f.total = TextoImporteLinea(f.TotalCalculado());
    if (!CambiarFila(fila, f)) return;
    Totalizar();
    IrA(fila, columna + 1);
}

void GrillaContado::CompletarLinea(int fila) {
    const FilaContado antes = Fila(fila);
    FilaContado f = antes;
    NumeroOCero(f.retPer);
    // Without R or P the amount has no kind, so it is dropped before the total is computed.
    if (f.rp.trimmed().isEmpty()) f.retPer = QStringLiteral("0");
    f.total = TextoImporteLinea(f.TotalCalculado());
    // The test uses the computed total and runs before anything from this step is stored, so a
    // refused line keeps its former contents.
    if (f.TotalCalculado().EsCero()) {
        MsgExclamacion(kMsgDebeIngresarImporte);
        IrA(fila, kRetPer);
        return;
    }
    if (!CambiarFila(fila, f)) return;
    // The line is stored by now, so the allocation opens on its final amounts. It opens only when
    // both callbacks are set and editarFinanzas answers yes.
    if (editarFinanzas && editarFinanzas() && abrirFinanzas) abrirFinanzas(fila);
    // Only completing the last line adds another: with 3 lines, fila 2 appends one, while fila 1
    // just moves down to the existing line.
    if (fila + 1 >= CantidadFilas()) {
        FilaContado nueva;
        const QDate d = Fecha().isValid() ? Fecha() : QDate::currentDate();
        nueva.dia = QString::number(d.day());
        nueva.mes = QString::number(d.month());
        nueva.cuentaCon = f.cuentaCon;
        nueva.cheque = f.cheque;
        nueva.alicuota = alicuota ? alicuota() : -1;
        if (!modelo_->AgregarFila(nueva)) return;
    }
    IrA(fila + 1, kDia);
    Totalizar();
    // The bound fields must follow the new line before LineaCompletada sends the focus to one of
    // them.
    FilaCambiada();
    emit LineaCompletada();
}

void GrillaContado::TeclaF1() {
    const int fila = FilaActual();
    if (fila < 0 || ColumnaActual() != kCuentaGto || Conciliada(fila) || !ConfirmarEdicion())
        return;
    // Another window may have held the focus, so the grid takes it back before the result is used.
    // An empty answer leaves the line alone.
    const QString elegido = BuscarCuenta(window()).trimmed();
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (!elegido.isEmpty()) ValidarCuenta(fila, elegido);
}

void GrillaContado::TeclaF9() {
    const int fila = FilaActual();
    const int columna = ColumnaActual();
    if (fila < 0 ||
        (columna != kGravado && columna != kNoGravado && columna != kIva && columna != kRetPer))
        return;
    Calculadora(fila, columna);
}

void GrillaContado::TeclaF5() {
    const int fila = FilaActual();
    if (fila < 0 || !ConfirmarEdicion()) return;
    // Only a line not yet saved is removed on the spot; a saved one is marked through Marcar and
    // goes when the voucher is saved.
    if (!Fila(fila).Nueva()) {
        MsgInformacion(kMsgF5SoloNuevas);
        return;
    }
    if (!MsgPreguntaSi(kMsgBorrarImputacion)) return;
    if (CantidadFilas() < 2) return;
    const long long item = Fila(fila).item;
    if (!ConReintento([&] { QuitarLineaContado(*db_, item); })) return;
    Refrescar();
    setFocus(Qt::OtherFocusReason);
}

void GrillaContado::TeclaF8() {
    const int fila = FilaActual();
    if (fila < 0 || !ConfirmarEdicion() || !abrirFinanzas) return;
    abrirFinanzas(fila);
}

void GrillaContado::TeclaInsert() {
    if (ColumnaActual() != kCuentaGto) return;
    ConfirmarEdicion();
    AbrirPlanDeCuentas(window());
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void GrillaContado::Marcar(int fila) {
    if (fila < 0 || fila >= CantidadFilas()) return;
    ConfirmarEdicion();
    if (Conciliada(fila)) {
        MsgExclamacion(kMsgConciliadoContado);
        return;
    }
    // Only a line typed now has not been added yet; a saved one without an entry is marked
    // like any other.
    if (Fila(fila).Nueva()) {
        MsgExclamacion(kMsgImputacionNoAgregadaFinanzas);
        return;
    }
    AlternarMarca(fila);
}
