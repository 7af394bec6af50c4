/*
 * Loads an entry by number into the editor. LeerAsientoEditor gathers header, lines and
 * application warnings as ready-formatted texts without touching the window. CargarAsiento then
 * fills the fields, replaces the temporary lines, refreshes the grid and lets the header's own
 * handlers complete the names and flags. The order matters: the mode and the applications flag are
 * set before SalirTipo reads them, and the warnings lock the account after it. What was found
 * decides the mode: an entry with a header is modified, while a number with nothing stored, or
 * with lines alone, is added.
 */
#include "carga_asiento.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "basedatos.h"
#include "cabecera_asiento.h"
#include "cursorespera.h"
#include "editor_asiento.h"
#include "estado.h"
#include "formato.h"
#include "frmActuAsientos.h"
#include "globales.h"
#include "grilla_asiento.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

QString MensajeAplicacion(long long otro, bool transportado) {
    // For entry 125 the first line ends in "asiento 125", or in "asiento transportado 125" when it
    // was carried over.
    return QStringLiteral("Este asiento tiene aplicaciones relacionadas con el asiento ") +
           (transportado ? QStringLiteral("transportado ") : QString()) + QString::number(otro) +
           QStringLiteral("\nNo podrá modificarle ni la cuenta de cuenta corriente ni el saldo");
}

RenglonAsiento RenglonVacio() {
    RenglonAsiento r;
    // The blank line has explicit zeros, unlike stored lines, whose zero amounts come out blank
    // from TextoImporte.
    r.unidad = r.preUni = r.debe = r.haber = QStringLiteral("0");
    return r;
}

namespace {

QString TextoFecha(const Consulta& q, int i) {
    // A Null or unreadable date becomes the empty-date text, which CargarAsiento later turns into
    // an empty field.
    const QDate d = q.Fecha(i);
    return d.isValid() ? FormatoFecha(d) : kFechaVacia;
}

QString TextoImporte(const Consulta& q, int i) {
    // Null and zero both give a blank, so a line shows a figure just on the side it uses. Amounts
    // are stored in ten-thousandths: 12345000 is 1234.50.
    if (q.EsNulo(i)) return {};
    const Importe v = Importe::DesdeDiezmilesimos(q.Entero(i));
    return v.EsCero() ? QString() : Formato(v, QStringLiteral("###############,##0.00"));
}

}  // namespace

AsientoEditor LeerAsientoEditor(BaseDatos& db, long long numero, bool ordenarPorCuenta) {
    AsientoEditor a;
    {
        Consulta q = db.Preparar(
            QStringLiteral("SELECT Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, NComp, "
                           "JProd, JCom, Prod, Cuenta, Monto, Origen, CodCampo FROM AsiCabeza "
                           "WHERE Asiento = ?"),
            {numero});
        if (q.Siguiente()) {
            // This flag, and not empty texts, tells a header with blank fields from no header.
            a.tieneCabecera = true;
            a.fecha = TextoFecha(q, 0);
            a.fComp = TextoFecha(q, 1);
            a.fVenc = TextoFecha(q, 2);
            a.detalle = q.Texto(3);
            a.tComp = q.Texto(4);
            a.lComp = q.Texto(5);
            // Padded as SalirBoca does it: 3 gives "0003", and below 125 gives "00000125". Null
            // stays empty instead of becoming zeros.
            a.bComp = q.EsNulo(6) ? QString() : Formato(q.Real(6), QStringLiteral("0000"));
            a.nComp = q.EsNulo(7) ? QString() : Formato(q.Real(7), QStringLiteral("00000000"));
            a.jProd = q.Texto(8);
            a.jCom = q.Texto(9);
            a.prod = q.Texto(10);
            a.cuenta = q.Texto(11);
            // A Null amount is read as zero and shown with its decimals, whereas a zero in a line
            // is left blank.
            a.monto = Formato(Importe::DesdeDiezmilesimos(q.EsNulo(12) ? 0 : q.Entero(12)),
                              QStringLiteral("###########,##0.00"));
            a.origen = q.Valor(13);
            a.codCampo = q.Texto(14);
        }
    }
    {
        // The outer join keeps lines whose account is not in the chart, and the second column
        // tells whether it was found. When sorting by account, rowid keeps lines of the same
        // account in the order they were stored.
        Consulta q = db.Preparar(
            QStringLiteral("SELECT r.Cuenta, p.Numero IS NOT NULL, p.Nombre, p.TipoCuenta, "
                           "r.unidad, r.CuenDesc, r.PreUni, r.CAMP, r.IVA, r.IB, r.Debe, r.Haber "
                           "FROM AsiReng r LEFT JOIN PlanCuentas p ON p.Numero = r.Cuenta WHERE "
                           "r.Asiento = ? ORDER BY %1")
                .arg(ordenarPorCuenta ? QStringLiteral("r.Cuenta, r.rowid")
                                      : QStringLiteral("r.rowid")),
            {numero});
        while (q.Siguiente()) {
            RenglonAsiento r;
            r.cuenta = q.Texto(0);
            const bool enPlan = q.Entero(1) != 0;
            const QString tipo = q.Texto(3).trimmed();
            if (enPlan) {
                r.nombre = q.Texto(2);
                // Same rule as CuentaEditor::TipoGrilla. The full kind stays in `tipo`, so kind
                // "10" is not taken for a cheque account below.
                r.tipoCuenta = tipo == u"10" ? QStringLiteral("A") : tipo.left(1);
            }
            if (q.EsNulo(4) || q.Texto(4).trimmed().isEmpty())
                r.unidad = QStringLiteral("0");
            else if (enPlan && tipo == u"1")
                r.unidad = Formato(q.Real(4), QString());  // a cheque number
            else
                r.unidad = Formato(q.Real(4), QStringLiteral("#######,##0.00"));
            r.cuenDesc = q.Texto(5).left(25);
            r.preUni = q.EsNulo(6) || q.Texto(6).trimmed().isEmpty()
                           ? QStringLiteral("0")
                           : Formato(q.Real(6), QStringLiteral("#####,##0.00"));
            r.camp = q.Texto(7);
            r.iva = q.Texto(8).left(1);
            r.ib = q.Texto(9);
            r.debe = TextoImporte(q, 10);
            r.haber = TextoImporte(q, 11);
            a.renglones.push_back(r);
        }
    }
    // The first application of each role.
    std::optional<AplicacionAsiento::Papel> anterior;
    for (const AplicacionAsiento& ap : AplicacionesDelAsiento(db, numero)) {
        // Works by comparing neighbours, so it relies on the applications arriving grouped by
        // role: two of one role and one of another give two warnings. The empty optional equals no
        // role, so the first one passes.
        if (ap.papel == anterior) continue;
        anterior = ap.papel;
        a.avisos << MensajeAplicacion(ap.asiento, ap.transportado);
    }
    return a;
}

// ---- The window's load

bool frmActuAsientos::CargarAsiento() {
    CursorEspera espera;
    CabeceraAsiento& cab = editor_->cabecera;
    MostrarEstado(this, kMsgCargandoAsiento);
    QuitarSeleccion(txtNumero);
    const long long numero = NumeroCampo();
    AsientoEditor a;
    sinCabecera_ = false;
    // Everything is read before the fields, the mode or the temporary lines change, so a cancelled
    // read leaves those as they were.
    if (!ConReintento([&] { a = LeerAsientoEditor(*db_, numero, gOrdenarCuentasAsientos); })) {
        MostrarEstado(this, QString());
        return false;
    }

    for (QLabel* i : Image1) i->hide();
    cab.imagenNoGenerado = cab.imagenOtroCampo = false;
    // Must come before SalirTipo, which loads a template in add mode.
    cab.modo = kModoModificar;
    cab.tieneAplicaciones = false;

    auto cargarRenglones = [&](const std::vector<RenglonAsiento>& renglones) {
        return ConReintento([&] {
            // Emptying and refilling form one transaction. A retry starts again from the emptying,
            // so lines are not added twice.
            Transaccion t(*db_, TipoTransaccion::Trabajo);
            VaciarAsieTmp(*db_);
            for (const RenglonAsiento& r : renglones) AgregarRenglonAsieTmp(*db_, r);
            t.Confirmar();
        });
    };

    // Nothing is stored under this number, so it starts a new entry with one blank line. The
    // header fields are left as they are.
    if (!a.tieneCabecera && a.renglones.empty()) {
        cab.modo = kModoAgregar;
        const bool hecho = cargarRenglones({RenglonVacio()});
        grdGrilla->Refrescar();
        grdGrilla->CalcularTotales();
        MostrarEstado(this, QString());
        return hecho;
    }

    if (a.tieneCabecera) {
        medFecha->setText(a.fecha == kFechaVacia ? QString() : a.fecha);
        medFComp->setText(a.fComp == kFechaVacia ? QString() : a.fComp);
        txtDetalle->setText(a.detalle);
        txtTComp->setText(a.tComp);
        txtLComp->setText(a.lComp);
        medBComp->setText(a.bComp);
        medNComp->setText(a.nComp);
        medFVenc->setText(a.fVenc == kFechaVacia ? QString() : a.fVenc);
        txtJProd->setText(a.jProd);
        txtJCom->setText(a.jCom);
        txtProd->setText(a.prod);
        txtCuenta->setText(a.cuenta);
        MostrarMonto(a.monto);
    }

    if (!cargarRenglones(a.renglones)) return false;
    grdGrilla->Refrescar();
    grdGrilla->MostrarTotales(kPatronTotalesCarga);

    if (a.tieneCabecera) {
        // The type's facts; for a stored entry no template is loaded.
        SalirTipo();
        // The gross-income codes show their names (a code no longer in its table is refused).
        if (cab.afectaIB) {
            // Blank codes are skipped, and `mover` is false so that a good code does not shift the
            // focus during the load.
            if (!txtJProd->text().trimmed().isEmpty())
                ValidarJurisdiccion(txtJProd, lblJProd, false);
            if (!txtJCom->text().trimmed().isEmpty()) ValidarJurisdiccion(txtJCom, lblJCom, false);
            // The product goes after the producing jurisdiction because its look-up reads
            // txtJProd, which a refused code has just emptied.
            if (!txtProd->text().trimmed().isEmpty()) ValidarProducto(false);
        }
    }
    for (const QString& aviso : a.avisos) {
        MsgExclamacion(aviso);
        // This has to follow SalirTipo, which ran with tieneAplicaciones still false and may have
        // enabled the account. From now on the flag stops SalirTipo from enabling it again.
        txtCuenta->setEnabled(false);
        cab.tieneAplicaciones = true;
    }

    for (QWidget* w : {static_cast<QWidget*>(Campos[0]), static_cast<QWidget*>(Campos[1]),
                       static_cast<QWidget*>(grdGrilla)})
        w->setEnabled(true);
    // Taken from the field as displayed, the same form SalirFecha uses for a new entry.
    cab.fechaAlCargar = medFecha->displayText();

    if (a.renglones.empty()) {
        // A header without lines is completed under its own number.
        cargarRenglones({RenglonVacio()});
        grdGrilla->Refrescar();
    }
    if (!a.tieneCabecera) {
        // Lines without a header (taken over from an older system): saving writes the header,
        // F3 deletes the lines.
        cab.modo = kModoAgregar;
        // Tells this case from an unused number, which is also in add mode but has no stored
        // lines.
        sinCabecera_ = true;
    } else {
        // An entry written by the current-account or cash windows, or by another workstation.
        cab.imagenNoGenerado = a.origen.isValid() && !a.origen.isNull() && a.origen.toInt() == 2;
        const QString campo = a.codCampo.trimmed();
        // A blank field code does not count as another workstation, so such entries show no second
        // image.
        cab.imagenOtroCampo = !campo.isEmpty() && campo != gCodigoCampo.trimmed();
        Image1[0]->setVisible(cab.imagenNoGenerado);
        Image1[1]->setVisible(cab.imagenOtroCampo);
    }
    MostrarEstado(this, QString());
    return true;
}
