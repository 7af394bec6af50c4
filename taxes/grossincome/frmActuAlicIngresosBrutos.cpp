/*
 * Keeps one gross-income rate at a time, reached by walking the fields with Enter: the
 * jurisdiction code looks up its name, and the product code looks up the rate of the pair. A pair
 * that is found shows the buttons for editing and deleting; a new one goes straight to typing and
 * the confirm buttons. Tecla routes each key to the step of the field it came from, and hallada_
 * carries the row found from the product step to the deletion. After a confirmed write the window
 * returns to the idle state; a write that does not go through leaves the typed data in place.
 */
#include "frmActuAlicIngresosBrutos.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "campocuenta.h"
#include "campodecimal.h"
#include "cursorespera.h"
#include "globales.h"
#include "pistas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// Grouping lists a product once however many jurisdictions have a rate for it. A product stored
// under two different names still gives two rows, since the name is part of the group.
const QString kSqlBuscarProductos = QStringLiteral(
    "Select Producto, Nombre From IB_Alicuotas Group by Producto, Nombre Order by Producto");
// Digits and the comma the rate takes; a minus sign may follow them.
constexpr int kCifrasAlicuota = 6;

}  // namespace

frmActuAlicIngresosBrutos::frmActuAlicIngresosBrutos(QWidget* padre)
    : VentanaABM(QStringLiteral("Alícuotas de Ingresos Brutos"), 6600, 3900, padre) {
    setObjectName(QStringLiteral("frmActuAlicIngresosBrutos"));
    txtProvincia = CrearCampo("txtProvincia", 2);
    txtNomPcia = CrearCampo("txtNomPcia", 20);
    txtNomPcia->setAccessibleName(QStringLiteral("Nombre de Provincia"));
    txtProducto = CrearCampo("txtProducto", 2);
    txtNombre = CrearCampo("txtNombre", 20);
    // Room for the rate as Enter formats it; typing is held to six characters.
    txtAlicuota = CrearCampo("txtAlicuota", 12);
    txtAlicuota->setAlignment(Qt::AlignRight);
    cmdBrow = new QPushButton(QStringLiteral("..."), this);
    cmdBrow->setObjectName(QStringLiteral("cmdBrow"));
    cmdBrow->setAutoDefault(false);
    cmdBrow->setAccessibleName(QStringLiteral("Buscar Producto"));
    cmdBrow->setToolTip(QStringLiteral("Buscar Producto"));
    Estado = CrearEstado(this);

    auto* grilla = new QGridLayout;
    grilla->addWidget(CrearEtiqueta(QStringLiteral("&Provincia:"), txtProvincia), 0, 0);
    grilla->addWidget(txtProvincia, 0, 1);
    grilla->addWidget(txtNomPcia, 0, 2, 1, 2);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("&Código de Producto:"), txtProducto), 1, 0);
    grilla->addWidget(txtProducto, 1, 1);
    grilla->addWidget(cmdBrow, 1, 2, Qt::AlignLeft);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("&Nombre de Producto:"), txtNombre), 2, 0);
    grilla->addWidget(txtNombre, 2, 1, 1, 3);
    grilla->addWidget(CrearEtiqueta(QStringLiteral("&Alícuota:"), txtAlicuota), 3, 0);
    grilla->addWidget(txtAlicuota, 3, 1, 1, 2, Qt::AlignLeft);
    grilla->setColumnStretch(3, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grilla);
    principal->addStretch();
    // The captions follow the order of the buttons in the tab list below: three for the confirm
    // row (row 0), then three for the row shown over an existing rate (row 1). That is why
    // "Editar" appears twice.
    principal->addWidget(CrearBotones({QStringLiteral("Aceptar"), QStringLiteral("Editar"),
                                       QStringLiteral("Salir"), QStringLiteral("Editar"),
                                       QStringLiteral("Eliminar"), QStringLiteral("Cancelar")}));
    principal->addWidget(Estado);

    QWidget* orden[] = {txtProvincia, txtNomPcia,  txtProducto, cmdBrow,
                        txtNombre,    txtAlicuota, cmdConfirma, cmdModiCuenta,
                        cmdSalir,     cmdModifica, cmdBorra,    cmdAnula};
    // Links neighbours in pairs, so the twelve widgets take eleven calls; the i + 1 in the
    // condition keeps the last call inside the array.
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    FiltroBusqueda::Instalar(txtProvincia, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarProvinciasIB, QStringLiteral("CODIGO"));
    });
    // The filter is kept in a variable because the "..." button opens this same search.
    FiltroBusqueda* productos = FiltroBusqueda::Instalar(txtProducto, [](QWidget* p) {
        return BuscarGenerico(p, kSqlBuscarProductos, QStringLiteral("PRODUCTO"));
    });
    FiltroDecimal::Instalar(txtAlicuota, true);

    // The code field takes the focus before the search opens, so the user is back on the product
    // code afterwards and not on the button.
    connect(cmdBrow, &QPushButton::clicked, this, [this, productos] {
        txtProducto->setFocus(Qt::OtherFocusReason);
        productos->Abrir();
    });
    connect(cmdConfirma, &QPushButton::clicked, this, &frmActuAlicIngresosBrutos::Aceptar);
    connect(cmdModiCuenta, &QPushButton::clicked, this,
            [this] { txtNombre->setFocus(Qt::OtherFocusReason); });
    connect(cmdModifica, &QPushButton::clicked, this, &frmActuAlicIngresosBrutos::Editar);
    connect(cmdBorra, &QPushButton::clicked, this, &frmActuAlicIngresosBrutos::Eliminar);
    ConectarCierre();

    PrepararControles({}, {});
    // After the field look, which takes the focus events of the fields.
    auto* pistas = new PistasEstado(Estado);
    pistas->Agregar(txtProvincia,
                    QStringLiteral("Ingresar el Código de Provincia [F1] Buscar - [Esc] Salida"));
    pistas->Agregar(txtNomPcia, QStringLiteral("Ingresar el Nombre de Provincia - [Esc] Salida"));
    pistas->Agregar(txtProducto,
                    QStringLiteral("Ingresar el Código del Producto [F1] Buscar - [Esc] Salida"));
    pistas->Agregar(txtNombre,
                    QStringLiteral("Ingresar el Nombre del Producto - [Enter] Confirma"));
    pistas->Agregar(txtAlicuota, QStringLiteral("Ingresar la Alícuota en % - [Enter] Confirma"));
    pistas->AgregarBotones({{cmdConfirma, QStringLiteral("Confirma los Datos")},
                            {cmdModiCuenta, QStringLiteral("Modifica los Datos")},
                            {cmdSalir, kTextoVolverMenu},
                            {cmdModifica, QStringLiteral("Modificar Ingreso de Alícuotas")},
                            {cmdAnula, kTextoVolverMenu}});
    // Given as a function because the text changes: EnterProducto adds the product code to it, so
    // for product 12 the hint reads "Borrar el Producto 12". A fixed string would keep the text
    // set here.
    pistas->Agregar(cmdBorra, [this] { return cmdBorra->toolTip(); });
    PistaBoton(cmdBorra, QStringLiteral("Borrar el Producto "));
    // The widths are measured in the field's own font with the wide letter W, and have to be set
    // before the window's size is fixed below.
    for (auto [campo, letras] : {std::pair{txtProvincia, 4}, {txtProducto, 4}, {txtAlicuota, 10}})
        campo->setMinimumWidth(campo->fontMetrics().horizontalAdvance(QString(letras, u'W')));
    FijarTamano();
    txtAlicuota->setText(QStringLiteral("0,00"));
    txtProvincia->setFocus();
}

// Shared ending of Aceptar and Eliminar.
void frmActuAlicIngresosBrutos::Inactivo(bool codigos) {
    Transicion t(this);
    modo_ = Modo::Ninguno;
    // Forgetting the row matters: Eliminar deletes whatever hallada_ holds, so a row left here
    // could be deleted while other codes are on screen.
    hallada_.reset();
    txtNomPcia->clear();
    txtNombre->clear();
    txtAlicuota->setText(QStringLiteral("0,00"));
    if (codigos) {
        txtProvincia->clear();
        txtProducto->clear();
    }
    // Enabled first, because Qt gives no focus to a disabled field.
    txtProvincia->setEnabled(true);
    txtProvincia->setFocus(Qt::OtherFocusReason);
    MostrarFila(-1);
}

// A known code fills in the name and skips to the product. An unknown one empties the name and
// stops there, so that the new jurisdiction can be named. If the lookup does not complete, the
// fields and the focus stay as they are.
void frmActuAlicIngresosBrutos::EnterProvincia() {
    const QString codigo = txtProvincia->text().trimmed();
    if (codigo.isEmpty()) {
        close();
        return;
    }
    CursorEspera cursor;
    std::optional<ProvinciaIB> provincia;
    if (!ConReintento([&] { provincia = BuscarProvinciaIB(DbEjercicio(), codigo); })) return;
    cursor.Restaurar();
    Transicion t(this);
    if (!provincia) {
        txtNomPcia->clear();
        txtNomPcia->setFocus(Qt::TabFocusReason);
        return;
    }
    txtNomPcia->setText(provincia->nombre);
    txtProducto->setFocus(Qt::TabFocusReason);
}

// Decides between changing and adding. Both lookups run in one retry block, and the screen is
// touched only after they succeed.
void frmActuAlicIngresosBrutos::EnterProducto() {
    CursorEspera cursor;
    std::optional<AlicuotaIB> alicuota;
    std::optional<QString> propuesto;
    if (!ConReintento([&] {
            BaseDatos& db = DbEjercicio();
            alicuota = BuscarAlicuotaIB(db, txtProvincia->text(), txtProducto->text());
            // A retry runs the whole block again, so a name proposed by an earlier attempt must
            // not survive it.
            propuesto.reset();
            // Sought by product code alone, without the jurisdiction: a product already named
            // elsewhere need not be typed again.
            if (!alicuota) propuesto = NombreProductoIB(db, txtProducto->text());
        }))
        return;
    cursor.Restaurar();
    Transicion t(this);
    // Also assigned when nothing was found, which empties it and leaves Eliminar with no row to
    // delete.
    hallada_ = alicuota;
    if (alicuota) {
        modo_ = Modo::Cambio;
        // The stored rate may be absent; the field then shows zero instead of reading an empty
        // value.
        txtNombre->setText(alicuota->nombre);
        txtAlicuota->setText(alicuota->alicuota ? FormatoAlicuota(*alicuota->alicuota)
                                                : QStringLiteral("  0,00"));
        PistaBoton(cmdBorra, QStringLiteral("Borrar el Producto ") + txtProducto->text());
        MostrarFila(1);
        cmdModifica->setFocus(Qt::TabFocusReason);
        return;
    }
    modo_ = Modo::Alta;
    txtAlicuota->setText(QStringLiteral(" 0,00"));
    MostrarFila(0);
    if (propuesto) {
        // With a name proposed only the rate is left to type, so the focus jumps over the name.
        txtNombre->setText(*propuesto);
        txtAlicuota->setFocus(Qt::TabFocusReason);
    } else {
        txtNombre->clear();
        txtNombre->setFocus(Qt::TabFocusReason);
    }
}

// Reads the typed text and writes it back in the standard format. The focus moves on only when the
// confirm row is visible; over a found row that has not been opened with Editar it stays in the
// field.
void frmActuAlicIngresosBrutos::EnterAlicuota() {
    txtAlicuota->deselect();
    txtAlicuota->setText(FormatoAlicuota(LeerAlicuota(txtAlicuota->text())));
    if (FilaVisible() == 0) {
        Transicion t(this);
        cmdConfirma->setFocus(Qt::TabFocusReason);
    }
}

// Serves additions and changes alike, without looking at modo_ or hallada_. If either code is
// blank nothing is written and the window is cleared.
void frmActuAlicIngresosBrutos::Aceptar() {
    if (txtProvincia->text().trimmed().isEmpty() || txtProducto->text().trimmed().isEmpty()) {
        Inactivo(true);
        return;
    }
    AlicuotaTecleada a;
    a.provincia = txtProvincia->text();
    a.nombreProvincia = txtNomPcia->text();
    a.producto = txtProducto->text();
    a.nombre = txtNombre->text();
    a.alicuota = LeerAlicuota(txtAlicuota->text());
    CursorEspera cursor;
    // The pair and the jurisdiction are sought again inside the transaction: rows stored
    // meanwhile by another workstation are changed, not added twice.
    if (EscribirConReintento(DbEjercicio(), [&] {
            GrabarAlicuotaIB(DbEjercicio(), a);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return;
    cursor.Restaurar();
    Inactivo(true);
}

// Deletes by the codes of the row that was found, not by the text now in the fields. With no row
// found the write is skipped and the window is just reset.
void frmActuAlicIngresosBrutos::Eliminar() {
    if (hallada_ && EscribirConReintento(DbEjercicio(), [&] {
            BorrarAlicuotaIB(DbEjercicio(), hallada_->provincia, hallada_->producto);
            return true;
        }) != ResultadoEscritura::Confirmada)
        return;
    Inactivo(true);
    HabilitarCampos(this, true);
}

// Swaps the edit and delete buttons for the confirm row, which is also what lets Enter in the rate
// move on to cmdConfirma.
void frmActuAlicIngresosBrutos::Editar() {
    Transicion t(this);
    MostrarFila(0);
    txtNombre->setFocus(Qt::OtherFocusReason);
}

// The sign goes at the end, wherever the cursor is: "3,50" becomes "3,50-". A blank field or one
// that already has a sign is left alone.
void frmActuAlicIngresosBrutos::TeclaMenos() {
    const QString texto = txtAlicuota->text();
    if (texto.trimmed().isEmpty() || texto.contains(u'-')) return;
    txtAlicuota->setText(texto + u'-');
    txtAlicuota->end(false);
}

// Returns true when the key must be swallowed. Selected text is discounted because the key would
// replace it, and the sign because it has its own allowance: "12,345" refuses another digit, while
// "12,34-" counts five and takes one more.
bool frmActuAlicIngresosBrutos::TeclaCifra(int tecla) {
    const bool cifra = (tecla >= Qt::Key_0 && tecla <= Qt::Key_9) || tecla == Qt::Key_Comma ||
                       tecla == Qt::Key_Period;
    if (!cifra) return false;
    QString resto = txtAlicuota->text();
    // The selection is cut before the sign, since its start position refers to the full text.
    if (txtAlicuota->hasSelectedText())
        resto.remove(txtAlicuota->selectionStart(), txtAlicuota->selectedText().size());
    resto.remove(u'-');
    return resto.size() >= kCifrasAlicuota;  // full: the key is refused
}

// True means the key is used up. In the rate field the minus never reaches the editor, and a digit
// gets through only while there is room. Enter on a widget with no step of its own, such as a
// button, goes to the base class.
bool frmActuAlicIngresosBrutos::Tecla(QWidget* origen, int tecla) {
    if (origen == txtAlicuota) {
        if (tecla == Qt::Key_Minus) {
            TeclaMenos();
            return true;
        }
        if (TeclaCifra(tecla)) return true;
    }
    if (!EsEnter(tecla)) return VentanaABM::Tecla(origen, tecla);
    if (origen == txtProvincia) {
        EnterProvincia();
    } else if (origen == txtNomPcia) {
        txtProducto->setFocus(Qt::TabFocusReason);
    } else if (origen == txtProducto) {
        EnterProducto();
    } else if (origen == txtNombre) {
        txtAlicuota->setFocus(Qt::TabFocusReason);
    } else if (origen == txtAlicuota) {
        EnterAlicuota();
    } else {
        return VentanaABM::Tecla(origen, tecla);
    }
    return true;
}

// Outside the case handled by EscapeEnCodigo, it drops the current rate but keeps both codes, so
// they can be corrected instead of retyped.
void frmActuAlicIngresosBrutos::Escape(QWidget* origen) {
    if (EscapeEnCodigo(origen, txtProvincia)) return;
    Transicion t(this);
    modo_ = Modo::Ninguno;
    hallada_.reset();
    MostrarFila(-1);
    txtNomPcia->clear();
    txtNombre->clear();
    txtAlicuota->setText(QStringLiteral("0,00"));
    txtProvincia->setEnabled(true);
    txtProvincia->setFocus(Qt::OtherFocusReason);
}
