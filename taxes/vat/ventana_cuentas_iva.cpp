/*
 * Lays out one row of account, name and rate controls per slot of RanurasIva, and moves their
 * texts to and from the stored row. The slot number ties it together: cuentas and nombres are
 * indexed by it directly, while rate fields are reached through TasaDeRanura. On first activation
 * MostrarCuentas fills the accounts, has AceptarCuenta look up the names, then reads the rates.
 * Afterwards keys arrive through Tecla and focus changes through FocoSale, until Confirmar gathers
 * the texts in slot order and hands them to GrabarDatosIva. A concrete window must call Preparar
 * after construction here, once its own controls exist.
 */
#include "ventana_cuentas_iva.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "basedatos.h"
#include "campocuenta.h"
#include "campodecimal.h"
#include "cursorespera.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// A frame title as plain words: no shortcut mark, no colon.
QString SinMarcas(QString titulo) {
    // "&Ventas:" becomes "Ventas". The colon is dropped only as the very last character, and
    // blanks are trimmed after that test.
    titulo.remove(u'&');
    if (titulo.endsWith(u':')) titulo.chop(1);
    return titulo.trimmed();
}

}  // namespace

VentanaCuentasIva::VentanaCuentasIva(LibroIva libro, const QString& titulo, QWidget* padre)
    : VentanaAgrega(titulo, padre), libro_(libro) {
    const std::vector<RanuraIva>& ranuras = RanurasIva(libro);
    const QStringList& titulos = GruposIva(libro);
    for (int g = 0; g < titulos.size(); ++g) {
        auto* marco = new QGroupBox(titulos[g], this);
        marco->setObjectName(QStringLiteral("fraGrupo_%1").arg(g));
        grupos.push_back(marco);
        layouts_.push_back(new QGridLayout(marco));
    }
    // The slots are counted per frame before any control is made, because the accessible name
    // takes a number only where a frame has several rows: a frame with two slots gives "X 1" and
    // "X 2", a frame with one gives plain "X".
    std::vector<int> porGrupo(titulos.size(), 0);
    for (const RanuraIva& r : ranuras) ++porGrupo[static_cast<size_t>(r.grupo)];
    std::vector<int> filas(titulos.size(), 0);
    for (const RanuraIva& r : ranuras) {
        QGroupBox* marco = grupos[static_cast<size_t>(r.grupo)];
        QGridLayout* l = layouts_[static_cast<size_t>(r.grupo)];
        // The row counts within the slot's own frame, not over all slots: slots whose groups are
        // 0, 0, 1 land on rows 0, 1 and 0.
        const int fila = filas[static_cast<size_t>(r.grupo)]++;
        QString nombreAccesible = SinMarcas(titulos[r.grupo]);
        if (porGrupo[static_cast<size_t>(r.grupo)] > 1)
            nombreAccesible += QStringLiteral(" %1").arg(fila + 1);

        auto* cuenta = new QLineEdit(marco);
        cuenta->setObjectName(r.control);
        cuenta->setMaxLength(8);
        cuenta->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
        cuenta->setMaximumWidth(cuenta->minimumWidth() + 12);
        cuenta->setAccessibleName(nombreAccesible + QStringLiteral(" - cuenta"));
        FiltroBusqueda::InstalarCuenta(cuenta);

        auto* nombre = new QLabel(marco);
        // Dropping the first three characters turns "medDebFiscal_0" into "lblDebFiscal_0".
        nombre->setObjectName(QStringLiteral("lbl") + r.control.mid(3));
        nombre->setFrameShape(QFrame::Panel);
        nombre->setFrameShadow(QFrame::Sunken);
        nombre->setMinimumWidth(fontMetrics().horizontalAdvance(QString(30, u'N')));
        nombre->setAccessibleName(nombreAccesible + QStringLiteral(" - nombre de la cuenta"));

        auto* tasa = new QLineEdit(marco);
        tasa->setObjectName(QStringLiteral("txtTasa_%1").arg(r.tasa));
        tasa->setMaxLength(6);
        tasa->setAlignment(Qt::AlignRight);
        tasa->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
        tasa->setAccessibleName(nombreAccesible + QStringLiteral(" - tasa"));
        FiltroDecimal::Instalar(tasa, true);
        auto* porciento = new QLabel(QStringLiteral("%"), marco);

        l->addWidget(cuenta, fila, 0);
        l->addWidget(nombre, fila, 1);
        l->addWidget(tasa, fila, 2);
        l->addWidget(porciento, fila, 3);
        l->setColumnStretch(1, 1);
        // Both lists grow in the order of RanurasIva, which is what makes a slot number valid as
        // an index into them. Adding or sorting entries elsewhere would break CampoCuenta,
        // RanuraDeCuenta and the save.
        cuentas.push_back(cuenta);
        nombres.push_back(nombre);
        // The key is the slot's tasa number, which need not equal the slot's position. It has to
        // be distinct per slot, as a repeated one would replace the earlier field in the map.
        txtTasa[r.tasa] = tasa;
    }

    // Frames in two columns: the VAT accounts on the left, the rest on the right.
    auto* rejilla = new QGridLayout;
    const int izquierda = 4;
    for (int g = 0; g < static_cast<int>(grupos.size()); ++g) {
        // Frames 0 to 3 fill rows 0 to 3 of the left column; frame 4 starts the right column at
        // row 0 and frame 5 follows at row 1.
        if (g < izquierda)
            rejilla->addWidget(grupos[static_cast<size_t>(g)], g, 0);
        else
            rejilla->addWidget(grupos[static_cast<size_t>(g)], g - izquierda, 1);
    }
    // Row 4 takes the spare height, so the four frames on the left stay packed at the top when the
    // window grows.
    rejilla->setRowStretch(izquierda, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(rejilla);
    principal->addWidget(CrearAgrega());

    // Picture buttons: their tooltip and accessible name say what they do.
    for (auto [boton, texto] : {std::pair{cmdConfirma, QStringLiteral("Confirmar")},
                                std::pair{cmdModiCuenta, QStringLiteral("Modificar")},
                                std::pair{cmdSalir, QStringLiteral("Salir")}}) {
        boton->setToolTip(texto);
        boton->setAccessibleName(texto);
    }
    connect(cmdConfirma, &QPushButton::clicked, this, &VentanaCuentasIva::Confirmar);
    // Modify changes no state, since the fields are already editable; it just puts the cursor in
    // the first account.
    connect(cmdModiCuenta, &QPushButton::clicked, this,
            [this] { cuentas.front()->setFocus(Qt::OtherFocusReason); });
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
}

QGridLayout* VentanaCuentasIva::LayoutGrupo(int grupo) const {
    return layouts_.at(static_cast<size_t>(grupo));
}

// Of the three slot sets only sinAspectoFoco is read here, so filling it later has no effect on
// the looks. The other two are consulted at each key event.
void VentanaCuentasIva::Preparar(QWidget* extra, int despuesDe) {
    QWidget* anterior = nullptr;
    // Links each control to the one chained before it, giving account 0, rate 0, account 1, rate 1
    // and so on. With despuesDe 1 the extra control falls between rate 1 and account 2; the
    // default -1 matches no slot.
    auto encadenar = [&](QWidget* w) {
        if (anterior) setTabOrder(anterior, w);
        anterior = w;
    };
    for (int i = 0; i < static_cast<int>(cuentas.size()); ++i) {
        encadenar(cuentas[static_cast<size_t>(i)]);
        encadenar(TasaDeRanura(i));
        if (extra && i == despuesDe) encadenar(extra);
    }
    encadenar(cmdConfirma);
    encadenar(cmdModiCuenta);
    encadenar(cmdSalir);

    for (QGroupBox* g : grupos) AplicarColorFondo(g, gColorFondoFormularios);
    QList<QWidget*> mascaras;
    for (int i = 0; i < static_cast<int>(cuentas.size()); ++i)
        if (!sinAspectoFoco.count(i)) mascaras << cuentas[static_cast<size_t>(i)];
    PrepararControles(mascaras);
    cuentas.front()->setFocus();
}

QLineEdit* VentanaCuentasIva::CampoCuenta(const QString& campo) const {
    const std::vector<RanuraIva>& ranuras = RanurasIva(libro_);
    // The position in RanurasIva doubles as the index into cuentas. Letter case is ignored, so
    // "debfiscal1" finds the same field as "DebFiscal1".
    for (size_t i = 0; i < ranuras.size(); ++i)
        if (ranuras[i].campo.compare(campo, Qt::CaseInsensitive) == 0) return cuentas[i];
    return nullptr;
}

QLineEdit* VentanaCuentasIva::TasaDeRanura(int ranura) const {
    // Two checked lookups, slot to tasa number and number to field; a slot out of range throws
    // instead of returning a null pointer.
    return txtTasa.at(RanurasIva(libro_).at(static_cast<size_t>(ranura)).tasa);
}

int VentanaCuentasIva::RanuraDeCuenta(const QObject* w) const {
    // Compares addresses only, so any object can be passed without a cast. Tecla and eventFilter
    // take -1 to mean that the control is not an account field.
    for (size_t i = 0; i < cuentas.size(); ++i)
        if (cuentas[i] == w) return static_cast<int>(i);
    return -1;
}

bool VentanaCuentasIva::EsTasa(const QObject* w) const {
    for (const auto& [indice, campo] : txtTasa)
        if (campo == w) return true;
    return false;
}

QString VentanaCuentasIva::FormatoTasa(const QString& texto) {
    const std::optional<double> v = LeerNumero(texto);
    return v ? Formato(*v, QStringLiteral("###,##0.00")) : kTasaCero;
}

// Loading waits for activation because MostrarSumaResta is virtual: called from the base
// constructor, it would still reach the empty version of this class and not the one of the derived
// window.
void VentanaCuentasIva::PrimeraActivacion() {
    MostrarCuentas();
}

void VentanaCuentasIva::MostrarCuentas() {
    if (!gDbEjercicio) return;
    BaseDatos& db = *gDbEjercicio;
    std::optional<FilaDatosIva> fila;
    {
        CursorEspera espera;
        // The wait cursor covers the read alone and is gone before AceptarCuenta can show a
        // message. A read that is given up leaves the fields untouched.
        if (!ConReintento([&] { fila = LeerFilaDatosIva(db, libro_); })) return;
    }
    if (!fila) return;
    for (size_t i = 0; i < cuentas.size(); ++i)
        cuentas[i]->setText(fila->cuentas[i].isNull() ? QString() : fila->cuentas[i].toString());
    MostrarSumaResta(fila->sumaResta);
    // With mover false the call fills the name label without moving the focus. Its result is
    // ignored, so an unknown account shows its message and the next slots are still handled; two
    // unknown accounts give two messages.
    for (int i = 0; i < static_cast<int>(cuentas.size()); ++i) AceptarCuenta(i, false);
    for (int i = 0; i < static_cast<int>(cuentas.size()); ++i) {
        const QString cuenta = cuentas[static_cast<size_t>(i)]->text();
        if (cuenta.trimmed().isEmpty()) continue;
        std::optional<QVariant> tasa;
        // Giving up here ends the whole loop: rates already read stay shown, and later slots keep
        // their earlier text.
        if (!ConReintento([&] { tasa = LeerTasaIva(db, cuenta); })) return;
        if (!tasa) continue;  // no rate row: the field keeps what it shows
        TasaDeRanura(i)->setText(
            tasa->isNull() ? kTasaCero : Formato(tasa->toDouble(), QStringLiteral("###,##0.00")));
    }
    cuentas.front()->setFocus(Qt::OtherFocusReason);
}

bool VentanaCuentasIva::AceptarCuenta(int ranura, bool mover) {
    QLineEdit* campo = cuentas.at(static_cast<size_t>(ranura));
    QLabel* nombre = nombres.at(static_cast<size_t>(ranura));
    const QString cuenta = campo->text().trimmed();
    if (!cuenta.isEmpty()) {
        // Reached only with text in the field, so a blank account is accepted even when no
        // database is open.
        if (!gDbEjercicio) return false;
        std::optional<QString> encontrado;
        {
            CursorEspera espera;
            // A lookup that is given up is not treated as an unknown account: the old name stays,
            // no message is shown here and the focus is not moved.
            if (!ConReintento([&] {
                    encontrado = NombreDe(*gDbEjercicio, TablaNombres::PlanCuentas, cuenta);
                }))
                return false;
        }
        if (!encontrado) {
            MsgExclamacion(kTextoCuentaInexistenteIva);
            nombre->setText(kTextoCuentaInexistenteIva);
            if (mover) campo->setFocus(Qt::OtherFocusReason);
            return false;
        }
        nombre->setText(*encontrado);
    } else {
        nombre->clear();
    }
    if (mover) TasaDeRanura(ranura)->setFocus(Qt::TabFocusReason);
    return true;
}

void VentanaCuentasIva::Confirmar() {
    if (!gDbEjercicio) return;
    DatosIvaEditados datos;
    // Accounts and rates are pushed in the same pass, so position i in both lists belongs to slot
    // i, the order in which MostrarCuentas reads the accounts back.
    for (int i = 0; i < static_cast<int>(cuentas.size()); ++i) {
        datos.cuentas.push_back(cuentas[static_cast<size_t>(i)]->text());
        datos.tasas.push_back(TasaDeRanura(i)->text());
    }
    datos.sumaResta = SumaResta();
    bool grabado = false;
    {
        CursorEspera espera;
        grabado = GrabarDatosIva(*gDbEjercicio, libro_, datos);
    }
    if (grabado) close();
}

// Returns true for a key dealt with here and false for one left to the caller.
bool VentanaCuentasIva::Tecla(QWidget* origen, int tecla) {
    const int ranura = RanuraDeCuenta(origen);
    if (tecla == Qt::Key_Escape) {
        if (ranura >= 0) {
            close();
            return true;
        }
        // Reloading throws away unsaved edits. MostrarCuentas can return early without setting the
        // focus, so it is set again here, after enabling the field because a disabled widget
        // cannot take it.
        MostrarCuentas();
        cuentas.front()->setEnabled(true);
        cuentas.front()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (ranura >= 0) {
        if (EsTeclaEnter(tecla)) {
            AceptarCuenta(ranura, true);
            return true;
        }
        // Returning true without acting swallows the Up arrow in the slots of soloReglaMueve; in
        // other slots, and for other keys, the result is false.
        return tecla == Qt::Key_Up && soloReglaMueve.count(ranura);
    }
    if (EsTasa(origen) && EsTeclaEnter(tecla)) {
        auto* campo = static_cast<QLineEdit*>(origen);
        campo->deselect();
        // Only a blank is replaced here. Any other text is normalised by FocoSale when the focus
        // leaves the field.
        if (campo->text().trimmed().isEmpty()) campo->setText(kTasaCero);
        MoverFoco(campo, true);
        return true;
    }
    return false;
}

void VentanaCuentasIva::FocoSale(QWidget* control) {
    // Account fields are skipped: leaving one with Tab does not look it up, as the check belongs
    // to Enter.
    if (!EsTasa(control)) return;
    auto* campo = static_cast<QLineEdit*>(control);
    campo->setText(FormatoTasa(campo->text()));
    campo->deselect();
}

bool VentanaCuentasIva::eventFilter(QObject* objeto, QEvent* evento) {
    // Where only F1 opens the lookup, Ctrl released alone does nothing.
    if (evento->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Control) {
        const int ranura = RanuraDeCuenta(objeto);
        // Consuming the release here keeps it from the base filter, which is called only for
        // events that pass this test.
        if (ranura >= 0 && soloF1.count(ranura)) return true;
    }
    return VentanaAgrega::eventFilter(objeto, evento);
}
