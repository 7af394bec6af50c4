/*
 * Keeps the lines of an entry in step between the screen, an in-memory model and temp.AsieTmp.
 * CrearModelo gives the model its SQL, and most edits reach it as whole rows through
 * CambiarRenglon. Enter drives the normal flow: account check, units and price, codes, amounts,
 * then the next line. A typed cell and a pending remark are held back until they are confirmed, so
 * commands confirm or cancel them before they touch rows. The column locks live in one array
 * shared by the model and the grid.
 */
#include "grilla_asiento.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

#include "Calculator.h"
#include "basedatos.h"
#include "cabecera_asiento.h"
#include "campocuenta.h"
#include "cursorespera.h"
#include "delegados_grilla.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "reintento.h"

namespace {

// Widths of the columns before the amounts, in twips; the two amount columns share the rest.
constexpr int kAnchos[GrillaAsiento::kDebe] = {1200, 1100, 1100, 300, 500, 400};
// Most characters a cell takes (the work table's text widths).
constexpr int kLargos[GrillaAsiento::kColumnas] = {8, 18, 18, 1, 1, 1, 18, 18};

// The column order is a contract with the reader in CrearModelo, which fills RenglonAsiento by
// position. Ordering by rowid keeps the lines in the order of their row numbers.
const QString kSqlLeer = QStringLiteral(
    "SELECT rowid, Cuenta, Nombre, TipoCuenta, CuenDesc, Unidad, PreUni, Camp, IVA, IB, DH, "
    "Debe, Haber FROM temp.AsieTmp ORDER BY rowid");

// An amount cell that reads as a number: its value.
std::optional<Importe> Numero(const QString& texto) {
    return LeerImporte(texto);
}

QString PistaColumna(int columna) {
    switch (columna) {
        case GrillaAsiento::kUnidad:
            return kPistaUnidades;
        case GrillaAsiento::kPreUni:
            return kPistaPrecio;
        case GrillaAsiento::kCamp:
            return kPistaCampania;
        case GrillaAsiento::kIva:
            return kPistaIva;
        case GrillaAsiento::kIb:
            return kPistaIB;
        default:
            return kPistaGrillaCuenta;
    }
}

}  // namespace

namespace {

using ModeloLineas = ModeloTabla<LineaGrilla>;

// The one mapping from a grid column to its field, used for reading and for writing. Name, kind,
// remark and dh have no column, and a column without a case falls back to the account.
QString& CampoDe(RenglonAsiento& r, int columna) {
    switch (columna) {
        case GrillaAsiento::kUnidad:
            return r.unidad;
        case GrillaAsiento::kPreUni:
            return r.preUni;
        case GrillaAsiento::kCamp:
            return r.camp;
        case GrillaAsiento::kIva:
            return r.iva;
        case GrillaAsiento::kIb:
            return r.ib;
        case GrillaAsiento::kDebe:
            return r.debe;
        case GrillaAsiento::kHaber:
            return r.haber;
        default:
            return r.cuenta;
    }
}

// The units caption starts empty; EnterCuenta replaces it and the price caption with the units of
// the confirmed account.
const QStringList kTitulos = {QStringLiteral("Nº Cuenta"), QString(),
                              QStringLiteral("P.U."),      QStringLiteral("C"),
                              QStringLiteral("IVA"),       QStringLiteral("IB"),
                              QStringLiteral("DEBE"),      QStringLiteral("HABER")};

// The lambdas hold the shared pointer to the locks, not a copy of the flags, so a lock changed by
// the grid counts at the model's next question without rebuilding the columns.
ModeloLineas* CrearModelo(
    const std::shared_ptr<BaseDatos>& db,
    const std::shared_ptr<std::array<bool, GrillaAsiento::kColumnas>>& bloqueos) {
    std::vector<ModeloLineas::Columna> columnas;
    for (int c = 0; c < GrillaAsiento::kColumnas; ++c)
        columnas.push_back(
            {kTitulos[c],
             [c](const LineaGrilla& l) { return CampoDe(const_cast<RenglonAsiento&>(l.r), c); },
             [c](LineaGrilla& l, const QString& t) { CampoDe(l.r, c) = t; },
             [c, bloqueos](const LineaGrilla&) { return !(*bloqueos)[static_cast<size_t>(c)]; }});
    ModeloLineas::Almacen almacen;
    almacen.leer = [db] {
        std::vector<LineaGrilla> lineas;
        Consulta q = db->Preparar(kSqlLeer);
        while (q.Siguiente()) {
            LineaGrilla l;
            l.rowid = q.Entero(0);
            // Filled by position: a field added to RenglonAsiento or a column added to kSqlLeer
            // shifts the values unless both change together.
            l.r = {q.Texto(1), q.Texto(2), q.Texto(3), q.Texto(4),  q.Texto(5),  q.Texto(6),
                   q.Texto(7), q.Texto(8), q.Texto(9), q.Texto(10), q.Texto(11), q.Texto(12)};
            lineas.push_back(l);
        }
        return lineas;
    };
    // Writes the whole row back by rowid, so the line passed in must be complete; a field left
    // empty overwrites the stored one.
    almacen.guardar = [db](const LineaGrilla& l) {
        const RenglonAsiento& r = l.r;
        db->Ejecutar(QStringLiteral("UPDATE temp.AsieTmp SET Cuenta = ?, Nombre = ?, "
                                    "TipoCuenta = ?, CuenDesc = ?, Unidad = ?, PreUni = ?, Camp "
                                    "= ?, IVA = ?, IB = ?, DH = ?, Debe = ?, Haber = ? WHERE "
                                    "rowid = ?"),
                     {r.cuenta, r.nombre, r.tipoCuenta, r.cuenDesc, r.unidad, r.preUni, r.camp,
                      r.iva, r.ib, r.dh, r.debe, r.haber, l.rowid});
    };
    almacen.agregar = [db](LineaGrilla& l) {
        AgregarRenglonAsieTmp(*db, l.r);
        // Read straight after the insert, before another insert can change it. With rowid left at
        // 0, later updates and deletes would not find this line.
        l.rowid = db->UltimoId();
    };
    almacen.quitar = [db](const LineaGrilla& l) {
        db->Ejecutar(QStringLiteral("DELETE FROM temp.AsieTmp WHERE rowid = ?"), {l.rowid});
    };
    return new ModeloLineas(std::move(columnas), std::move(almacen));
}

}  // namespace

// The locks are created before the delegated constructor runs, because the base class needs a
// model that already points to them.
GrillaAsiento::GrillaAsiento(std::shared_ptr<BaseDatos> db, QWidget* padre)
    : GrillaAsiento(std::move(db), std::make_shared<Bloqueos>(), padre) {}

// The base is initialised before the members, so CrearModelo still sees valid pointers; db and
// bloqueos are moved only afterwards. The model then comes back from the base as lineas_.
GrillaAsiento::GrillaAsiento(std::shared_ptr<BaseDatos> db, std::shared_ptr<Bloqueos> bloqueos,
                             QWidget* padre)
    : VistaGrilla(CrearModelo(db, bloqueos), true, padre),
      db_(std::move(db)),
      bloqueada_(std::move(bloqueos)),
      lineas_(static_cast<ModeloTabla<LineaGrilla>*>(Modelo())) {
    bloqueada_->fill(false);
    setObjectName(QStringLiteral("grdGrilla"));
    setAccessibleName(QStringLiteral("Renglones del asiento"));
    // Points typed outside the account column are commas; the units and prices are typed
    // freely and read as numbers when used. The amounts take what can make an amount: a sign
    // before the number (typed first, or after it), digits and one decimal comma.
    FijarDelegado(kCuenta, new DelegadoCuenta(kLargos[kCuenta]));
    auto* unidades = new DelegadoCelda(kLargos[kUnidad]);
    unidades->puntoAComa = true;
    FijarDelegado(kUnidad, unidades);
    FijarDelegado(kPreUni,
                  new DelegadoImporte(
                      {.largo = kLargos[kPreUni], .decimales = -1, .libre = true, .real = true}));
    for (int c : {kCamp, kIva, kIb}) {
        auto* codigo = new DelegadoCelda(kLargos[c]);
        codigo->puntoAComa = true;
        FijarDelegado(c, codigo);
    }
    for (int c : {kDebe, kHaber})
        FijarDelegado(
            c,
            new DelegadoImporte(
                {.largo = kLargos[c], .decimales = -1, .comaInicial = true, .menosInicial = true}));
    // Only the columns before the amounts get a fixed width; AnchoImportes sets the other two on
    // each resize.
    for (int c = 0; c < kDebe; ++c) setColumnWidth(c, Pixeles(kAnchos[c]));
    setColumnHidden(kCamp, true);
}

// ---- Rows

void GrillaAsiento::Refrescar() {
    // The position is read before the model reloads. With the cursor on row 5 and only 3 rows
    // after reading, the clamp gives row 2; with no current row, -1 becomes row 0.
    const int fila = FilaActual();
    const int columna = ColumnaActual() >= 0 ? ColumnaActual() : kCuenta;
    // What was pending belonged to rows that are rewritten.
    CancelarEdicion();
    // Has to be reset before IrA, which stores a pending remark first and would write to whatever
    // row now has that index.
    observacionPendiente_ = -1;
    lineas_->Refrescar();
    ActualizarColumnaCampania();
    if (CantidadRenglones() > 0)
        IrA(std::clamp(fila, 0, CantidadRenglones() - 1), columna);
    else
        emit RenglonActual(QString(), QString());
}

bool GrillaAsiento::CambiarRenglon(int fila, const RenglonAsiento& r) {
    if (fila < 0 || fila >= CantidadRenglones()) return false;
    // Text still being typed in this row is dropped, otherwise confirming it later would overwrite
    // the row just stored.
    if (EnEdicion() && FilaActual() == fila) CancelarEdicion();
    LineaGrilla l = lineas_->Fila(fila);
    l.r = r;
    if (!lineas_->CambiarFila(fila, l)) return false;
    ActualizarColumnaCampania();
    if (fila == FilaActual()) emit RenglonActual(r.nombre, r.cuenDesc);
    return true;
}

// Copies the line, changes one field and stores the whole row, so a remark still waiting in memory
// is written along with it.
bool GrillaAsiento::Escribir(int fila, int columna, const QString& valor) {
    RenglonAsiento r = Renglon(fila);
    CampoDe(r, columna) = valor;
    return CambiarRenglon(fila, r);
}

bool GrillaAsiento::AgregarRenglonVacio() {
    LineaGrilla l;
    l.r.unidad = l.r.preUni = l.r.debe = l.r.haber = QStringLiteral("0");
    return lineas_->AgregarFila(l);
}

// Units, price and codes alone do not count, nor does an amount that is zero or does not read as a
// number. A line fresh from AgregarRenglonVacio therefore counts as unwritten.
bool GrillaAsiento::TieneRenglonesEscritos() const {
    for (const LineaGrilla& l : lineas_->Filas()) {
        const RenglonAsiento& r = l.r;
        if (!r.cuenta.trimmed().isEmpty() || !r.cuenDesc.trimmed().isEmpty()) return true;
        for (const QString* importe : {&r.debe, &r.haber})
            if (const auto v = Numero(*importe); v && !v->EsCero()) return true;
    }
    return false;
}

void GrillaAsiento::IrA(int fila, int columna) {
    if (fila < 0 || fila >= CantidadRenglones()) return;
    // The remark goes first, while its row index still holds. Then a cell being typed elsewhere is
    // confirmed, and if that is refused the move is abandoned; a move to the very cell being typed
    // leaves its text alone.
    GuardarObservacion();
    if (EnEdicion() && !EnEdicion(fila, columna) && !ConfirmarEdicion()) return;
    if (columna == kCamp) setColumnHidden(kCamp, false);
    VistaGrilla::IrA(fila, columna);
    const RenglonAsiento& r = Renglon(fila);
    // Emitted even when the row stays the same, because CeldaActual signals only a change of row
    // and the name or remark may have changed in place.
    emit RenglonActual(r.nombre, r.cuenDesc);
}

bool GrillaAsiento::ConfirmarEdicion() {
    GuardarObservacion();
    return VistaGrilla::ConfirmarEdicion();
}

// A typed account is checked before it is taken; other cells are stored as typed.
bool GrillaAsiento::GuardarCelda(int fila, int columna, const QString& texto) {
    // A row that is gone has nothing to store, so this reports success.
    if (fila < 0 || fila >= CantidadRenglones()) return true;
    if (columna == kCuenta) return ValidarCuenta(fila, texto.trimmed());
    return Escribir(fila, columna, texto);
}

// Shared by the cell check and by Enter. A cancelled check leaves the line untouched; the two
// refusals store an empty account before IrA puts the cursor back on it. On success the caller
// stores the account, using what was read into datos.
bool GrillaAsiento::AceptarCuenta(int fila, const QString& cuenta, CuentaEditor& datos) {
    switch (ChequearCuentaEditor(*db_, cuenta, datos)) {
        case CuentaChequeada::Valida:
            return true;
        case CuentaChequeada::Cancelada:
            return false;
        case CuentaChequeada::Inexistente:
        case CuentaChequeada::Resumen:
            break;
    }
    RenglonAsiento r = Renglon(fila);
    r.cuenta.clear();
    CambiarRenglon(fila, r);
    IrA(fila, kCuenta);
    return false;
}

// The check of an account cell: a missing or summary account is refused with its message,
// the cell emptied and made current. An accepted account is stored with its name and kind.
bool GrillaAsiento::ValidarCuenta(int fila, const QString& cuenta) {
    RenglonAsiento r = Renglon(fila);
    // Emptying the account is accepted without a lookup. Name and kind go with it, so the line
    // does not keep the name of the former account or hold the campaign column open through kind
    // "5".
    if (cuenta.isEmpty()) {
        r.cuenta.clear();
        r.nombre.clear();
        r.tipoCuenta.clear();
        CambiarRenglon(fila, r);
        return true;
    }
    CuentaEditor datos;
    if (!AceptarCuenta(fila, cuenta, datos)) return false;
    r.cuenta = cuenta;
    r.nombre = datos.nombre;
    r.tipoCuenta = datos.TipoGrilla();
    return CambiarRenglon(fila, r);
}

// ---- Totals

TotalesAsiento GrillaAsiento::Totales() const {
    std::vector<RenglonAsiento> renglones;
    renglones.reserve(lineas_->Filas().size());
    for (const LineaGrilla& l : lineas_->Filas()) renglones.push_back(l.r);
    // The leading :: is needed: the member of the same name would otherwise hide the free function
    // that does the sum.
    return ::CalcularTotales(renglones);
}

void GrillaAsiento::CalcularTotales() {
    MostrarTotales(kPatronTotales);
}

void GrillaAsiento::MostrarTotales(const QString& patron) {
    // Computed once, so the three labels agree. A label that has not been assigned is skipped.
    const TotalesAsiento t = Totales();
    if (lblTotalDebe) lblTotalDebe->setText(Formato(t.debe, patron));
    if (lblTotalHaber) lblTotalHaber->setText(Formato(t.haber, patron));
    if (lblDiferencia) lblDiferencia->setText(Formato(t.Diferencia(), patron));
}

// ---- Columns

void GrillaAsiento::BloquearIB(bool bloquear) {
    (*bloqueada_)[kIb] = bloquear;
    AplicarBloqueos();
}

void GrillaAsiento::ReiniciarColumnas() {
    lineas_->FijarTitulo(kUnidad, QString());
    lineas_->FijarTitulo(kPreUni, QStringLiteral("P.U."));
    (*bloqueada_)[kUnidad] = (*bloqueada_)[kPreUni] = false;
    // With no kind remembered, Enter on the price leads to the VAT code and not to the campaign
    // until another account is confirmed. The lock of the gross-income column is left as it was.
    tipoUltimaCuenta_.clear();
    elegida_ = kIva;
    AplicarBloqueos();
}

bool GrillaAsiento::ColumnaBloqueada(int columna) const {
    // The range test comes first because the current column can be -1, which must not index the
    // array.
    return columna >= 0 && columna < kColumnas && (*bloqueada_)[static_cast<size_t>(columna)];
}

// A locked column takes no typing and shows in the window colour.
void GrillaAsiento::AplicarBloqueos() {
    // Text typed in a column that has just been locked is discarded. The repaint is requested by
    // hand because the flags change in the shared array, without the model being told.
    if (EnEdicion() && ColumnaBloqueada(ColumnaActual())) CancelarEdicion();
    viewport()->update();
}

// The campaign has to be typed on the lines of agricultural-result accounts, so its column
// shows while such a line, or a line with a campaign, is in the grid.
void GrillaAsiento::ActualizarColumnaCampania() {
    bool mostrar = false;
    for (const LineaGrilla& l : lineas_->Filas())
        if (l.r.tipoCuenta.trimmed() == u"5" || !l.r.camp.trimmed().isEmpty()) mostrar = true;
    // The column stays visible while the cursor is in it, even if no line needs it; otherwise IrA
    // would show it and the next stored change would hide it again.
    if (ColumnaActual() == kCamp) mostrar = true;
    setColumnHidden(kCamp, !mostrar);
}

void GrillaAsiento::AnchoImportes() {
    // The fixed columns add up to 4600 twips. A grid 10000 wide leaves (10000 - 600 - 4600) / 2 =
    // 2400 for each amount; one 6000 wide would leave 400, raised to 600. The campaign counts even
    // while hidden, so the amounts keep their width when it appears.
    int otras = 0;
    for (int a : kAnchos) otras += a;
    const int ancho = std::max((Twips(width()) - 600 - otras) / 2, 600);
    setColumnWidth(kDebe, Pixeles(ancho));
    setColumnWidth(kHaber, Pixeles(ancho));
}

void GrillaAsiento::resizeEvent(QResizeEvent* evento) {
    VistaGrilla::resizeEvent(evento);
    AnchoImportes();
}

// ---- Remark

void GrillaAsiento::FijarObservacion(const QString& texto) {
    const int fila = FilaActual();
    if (fila < 0 || fila >= CantidadRenglones()) return;
    // Text equal to what the line holds marks nothing as pending, so it causes no write.
    if (Renglon(fila).cuenDesc == texto) return;
    if (observacionPendiente_ >= 0 && observacionPendiente_ != fila) GuardarObservacion();
    LineaGrilla l = lineas_->Fila(fila);
    l.r.cuenDesc = texto.left(25);
    lineas_->CambiarEnMemoria(fila, l);
    observacionPendiente_ = fila;
}

bool GrillaAsiento::GuardarObservacion() {
    const int fila = observacionPendiente_;
    // Cleared before the write, so a nested call finds nothing pending and does not store the same
    // row twice.
    observacionPendiente_ = -1;
    if (fila < 0 || fila >= CantidadRenglones()) return true;
    return lineas_->GuardarFila(fila);
}

// ---- Cursor and focus

void GrillaAsiento::CeldaActual(int fila, int columna, int filaAntes, int columnaAntes) {
    // A pending remark is stored before listeners hear of the new line. Name and remark are sent
    // only when the row changes, the hint only when the column does; an unset panelHabilitado
    // counts as enabled.
    GuardarObservacion();
    if (fila != filaAntes && fila >= 0 && fila < CantidadRenglones())
        emit RenglonActual(Renglon(fila).nombre, Renglon(fila).cuenDesc);
    if (columna != columnaAntes && columna >= 0 && (!panelHabilitado || panelHabilitado()))
        emit Pista(PistaColumna(columna));
}

void GrillaAsiento::focusInEvent(QFocusEvent* evento) {
    VistaGrilla::focusInEvent(evento);
    if (!panelHabilitado || panelHabilitado()) emit Pista(kPistaGrillaCuenta);
}

bool GrillaAsiento::SalirGrilla() {
    // A refused account stops the exit here, so false comes back and the hint is left unchanged.
    if (!ConfirmarEdicion()) return false;
    if (!panelHabilitado || panelHabilitado()) emit Pista(kTextoTeclas);
    return true;
}

// ---- Key handler

bool GrillaAsiento::TeclaGrilla(QKeyEvent* k) {
    // Keypad keys carry their own modifier in Qt; without masking it, the keypad Enter would fail
    // the test below. Combinations with Shift, Ctrl or Alt are reported as not handled.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::NoModifier) {
        switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                TeclaEnter();
                return true;
            case Qt::Key_F1:
                TeclaF1();
                return true;
            case Qt::Key_F5:
                TeclaF5();
                return true;
            case Qt::Key_F9:
                TeclaF9();
                return true;
            case Qt::Key_Insert:
                TeclaInsert();
                return true;
            default:
                break;
        }
    }
    return false;
}

void GrillaAsiento::ControlSolo() {
    TeclaF1();
}

void GrillaAsiento::TeclaEnter() {
    const int fila = FilaActual();
    const int columna = ColumnaActual();
    if (fila < 0 || columna < 0) return;
    if (columna == kCuenta) {
        // The typed account goes to the Enter check, not to the cell check.
        if (EnEdicion(fila, kCuenta)) {
            // The text is read before CancelarEdicion discards it, and placed in the line where
            // EnterCuenta looks for it. Confirming the cell instead would run the account check
            // twice.
            LineaGrilla l = lineas_->Fila(fila);
            l.r.cuenta = Texto(fila, kCuenta);
            CancelarEdicion();
            lineas_->CambiarEnMemoria(fila, l);
        }
        EnterCuenta(fila);
        return;
    }
    if (!ConfirmarEdicion()) return;
    // Copied after the confirmation, so it contains what was just typed.
    RenglonAsiento r = Renglon(fila);
    switch (columna) {
        case kUnidad:
        case kPreUni:
            EnterUnidades(fila, columna);
            break;
        case kCamp:
            IrA(fila, kIva);
            break;
        case kIva: {
            // Lower case is accepted: "g" is stored as "G", while "a" is stored as empty. Either
            // way the cursor moves on without a message.
            QString v = r.iva.toUpper();
            if (!v.isEmpty() && !QStringLiteral("GNEXYZ").contains(v)) v.clear();
            Escribir(fila, kIva, v);
            IrA(fila, kIb);
            break;
        }
        case kIb: {
            QString v = r.ib;
            if (!v.isEmpty() && !QStringLiteral("+- ").contains(v)) v.clear();
            Escribir(fila, kIb, v);
            CalcularTotales();
            // The line's dh picks the amount column: "H" leads to the credit, anything else to the
            // debit.
            IrA(fila, r.dh == u"H" ? kHaber : kDebe);
            break;
        }
        case kDebe:
            EnterImporte(fila, kDebe);
            break;
        case kHaber:
            EnterHaber(fila);
            break;
        default:
            break;
    }
}

// Confirms the account and prepares the rest of the line for it. Unlike ValidarCuenta, it passes
// an empty account to the check too, and it also sets captions, locks and the next column.
void GrillaAsiento::EnterCuenta(int fila) {
    RenglonAsiento r = Renglon(fila);
    const QString cuenta = r.cuenta.trimmed();
    CuentaEditor datos;
    if (!AceptarCuenta(fila, cuenta, datos)) return;
    lineas_->FijarTitulo(kUnidad, datos.unidad);
    lineas_->FijarTitulo(kPreUni, datos.unidad2);
    r.cuenta = cuenta;
    r.nombre = datos.nombre;
    r.tipoCuenta = datos.TipoGrilla();
    (*bloqueada_)[kUnidad] = (*bloqueada_)[kPreUni] = false;
    // Units are the first choice. Without a first unit that column is locked and emptied and the
    // price is chosen; without either unit both are locked and the VAT code is chosen.
    int elegida = kUnidad;
    if (datos.unidad.trimmed().isEmpty()) {
        (*bloqueada_)[kUnidad] = true;
        r.unidad.clear();
        if (datos.unidad2.trimmed().isEmpty()) {
            (*bloqueada_)[kPreUni] = true;
            r.preUni.clear();
            elegida = kIva;
        } else {
            elegida = kPreUni;
        }
    }
    // The kind can override that choice. Kind "5" without units goes to the campaign and with
    // units stays on them; kinds "6", "7" and "8" keep the choice; any other kind goes to the VAT
    // code, even if its account has units.
    const QString tipo = datos.tipo;
    if (tipo == u"5") {
        if ((*bloqueada_)[kUnidad] && (*bloqueada_)[kPreUni]) elegida = kCamp;
    } else if (tipo != u"6" && tipo != u"7" && tipo != u"8") {
        elegida = kIva;
    }
    tipoUltimaCuenta_ = tipo;
    elegida_ = elegida;
    if (!CambiarRenglon(fila, r)) return;
    // Locks are applied before the cursor moves, and the signal comes last: the grid already
    // stands on the chosen column when the remark field takes the focus.
    AplicarBloqueos();
    IrA(fila, elegida);
    emit IrAObservaciones();
}

void GrillaAsiento::EnterUnidades(int fila, int columna) {
    const RenglonAsiento& r = Renglon(fila);
    const Importe unidades = ImporteDeTexto(r.unidad);
    const Importe precio = ImporteDeTexto(r.preUni);
    // Halves round away from zero: 2,5 units at 1,25 make 3,125, stored as 3,13.
    const Importe producto = unidades.Multiplicar(precio.ADouble(), Redondeo::MitadLejosDeCero)
                                 .Redondear(2, Redondeo::MitadLejosDeCero);
    // A zero product leaves the amounts alone: passing through the units of a line that
    // carries no units does not wipe its amount.
    if (!producto.EsCero()) {
        const QString texto = Formato(producto, kPatronTotales);
        // For any other book the product is not written to the line. The opposite amount is left
        // as it is here and is settled on Enter in an amount column.
        if (subdiario_ == u"V")
            Escribir(fila, kHaber, texto);
        else if (subdiario_ == u"C")
            Escribir(fila, kDebe, texto);
    }
    if (columna == kUnidad)
        IrA(fila, kPreUni);
    else
        IrA(fila, tipoUltimaCuenta_ == u"5" ? kCamp : kIva);
}

// Keeps a single amount per line by looking at the opposite column. Debit 100 with credit 0: Enter
// on the debit empties the credit. Debit 100 with credit 50: Enter on the credit empties the
// credit, as the debit is not zero. An opposite text that is not a number changes nothing.
void GrillaAsiento::EnterImporte(int fila, int columna) {
    const int otra = columna == kDebe ? kHaber : kDebe;
    if (columna == kDebe) IrA(fila, kHaber);
    const auto v = Numero(CampoDe(const_cast<RenglonAsiento&>(Renglon(fila)), otra));
    if (!v) return;
    if (v->EsCero())
        Escribir(fila, otra, QString());
    else
        Escribir(fila, columna, QString());
}

void GrillaAsiento::EnterHaber(int fila) {
    EnterImporte(fila, kHaber);
    // A credit next to a debit: the credit goes; next to a zero debit, the zero goes.
    const QString cuenta = Renglon(fila).cuenta.trimmed();
    std::optional<CuentaEditor> datos;
    // An empty account skips the lookup and leaves datos unset, as does an account that is not
    // found; the cursor then stays on this line. If the user gives up retrying, the totals are not
    // refreshed either.
    if (!cuenta.isEmpty() && !ConReintento([&] { datos = LeerCuentaEditor(*db_, cuenta); })) return;
    if (datos) {
        // With three lines, Enter on the first goes to the second, and Enter on the third appends
        // a fourth and goes there.
        if (fila + 1 < CantidadRenglones()) {
            IrA(fila + 1, kCuenta);
        } else if (AgregarRenglonVacio()) {
            IrA(CantidadRenglones() - 1, kCuenta);
        }
    }
    CalcularTotales();
}

// F1 in an amount column: the amount that balances the entry, worked out from the other lines
// (the line's own amounts are replaced, so they do not count).
void GrillaAsiento::Balancear(int fila, int columna) {
    Importe debe;
    Importe haber;
    for (int i = 0; i < CantidadRenglones(); ++i) {
        if (i == fila) continue;
        debe += ImporteDeTexto(Renglon(i).debe);
        haber += ImporteDeTexto(Renglon(i).haber);
    }
    // If the other lines hold debit 150 and credit 100, the difference is 50: F1 in the credit
    // writes 50, in the debit -50. Both balance the entry, so the user's choice of column is kept.
    const Importe diferencia = debe - haber;
    RenglonAsiento r = Renglon(fila);
    if (columna == kDebe) {
        r.debe = Formato(-diferencia, kPatronTotales);
        r.haber = QStringLiteral("0");
    } else {
        r.haber = Formato(diferencia, kPatronTotales);
        r.debe = QStringLiteral("0");
    }
    CambiarRenglon(fila, r);
    CalcularTotales();
}

void GrillaAsiento::TeclaF1() {
    const int fila = FilaActual();
    const int columna = ColumnaActual();
    if (fila < 0) return;
    if (columna == kCuenta) {
        // Half-typed text is dropped, since the search replaces it. Closing the search without a
        // choice leaves the stored account as it was.
        CancelarEdicion();
        const QString elegida = BuscarCuenta(Ventana(), FiltroCuentas::Todas());
        setFocus(Qt::OtherFocusReason);
        if (elegida.isEmpty()) return;
        // Goes through the cell check, which stores name and kind; captions, locks and the next
        // column wait until the account is confirmed with Enter.
        ValidarCuenta(fila, elegida.trimmed());
        return;
    }
    if (columna != kDebe && columna != kHaber) return;
    if (!ConfirmarEdicion()) return;
    Balancear(fila, columna);
}

void GrillaAsiento::TeclaF5() {
    // Confirmed before the question, so a refused account is dealt with first and no removal is
    // offered.
    if (!ConfirmarEdicion()) return;
    Mensaje m;
    m.texto = kMsgBorrarImputacion;
    m.icono = Icono::Pregunta;
    m.botones = Botones::AceptarCancelar;
    m.titulo = kTituloBorrarImputacion;
    if (MsgBox(m) == Respuesta::Aceptar) BorrarRenglon();
    setFocus(Qt::OtherFocusReason);
}

void GrillaAsiento::BorrarRenglon() {
    // Stored before the removal shifts the rows, or the pending index would point to a different
    // line.
    GuardarObservacion();
    const int fila = FilaActual();
    // The last remaining line is not removed, so the grid keeps a row to type in; the totals are
    // still recomputed.
    if (CantidadRenglones() >= 2 && fila >= 0) {
        const int columna = std::max(ColumnaActual(), 0);
        CancelarEdicion();
        if (lineas_->QuitarFila(fila)) {
            // Removing row 2 of rows 0 to 2 leaves two, so the cursor goes to row 1. Removing a
            // middle row keeps the index, which is now the following line.
            IrA(std::min(fila, CantidadRenglones() - 1), columna);
            ActualizarColumnaCampania();
        }
    }
    CalcularTotales();
}

void GrillaAsiento::TeclaF9() {
    const int fila = FilaActual();
    const int columna = ColumnaActual();
    if (fila < 0 ||
        (columna != kUnidad && columna != kPreUni && columna != kDebe && columna != kHaber))
        return;
    if (ColumnaBloqueada(columna) || !ConfirmarEdicion()) return;
    const QString valor = ImporteDeCalculadora(Ventana());
    // An empty result leaves the cell unchanged. The value is only stored here; clearing the
    // opposite amount and updating the totals happen on Enter.
    if (!valor.isEmpty()) Escribir(fila, columna, valor);
    setFocus(Qt::OtherFocusReason);
}

void GrillaAsiento::TeclaInsert() {
    const int columna = ColumnaActual();
    if (columna == kCuenta) {
        CancelarEdicion();
        AbrirPlanDeCuentas(Ventana());
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (CantidadRenglones() == 0 || !ConfirmarEdicion()) return;
    const int ultima = CantidadRenglones() - 1;
    // Outside the account column, Insert acts like Enter in the credit of the last line: its
    // amounts are settled and a line is added only if its account is found.
    IrA(ultima, kHaber);
    EnterHaber(ultima);
}
