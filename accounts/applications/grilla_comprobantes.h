#pragma once
// What the applications grid and the receipt grid share: rows over a work table that each name
// a voucher of the window's account by its entry number, typed or picked, and an amount applied
// to it. Columns: 0 "Borra" (the removal mark), 1 "Asiento" (typed on a new row), 2 "TC" and
// the voucher's other text columns as read from the voucher found, the last of them "Detalle"
// (it takes the width left), then three amounts: the voucher's total, its pending amount and
// the amount applied (typed on a new row).
//
// A new row's typed entry number is read when Enter is pressed in "Asiento" or the cell is
// left: a row that names the window's own voucher, or no voucher of the account, is refused
// with its message and the cursor stays in "Asiento". Ctrl alone in "Asiento" is F1. F5 asks
// before a new row is removed and refuses a recorded one; Space or a click in "Borra" toggles
// the removal mark of a row that may carry one.
//
// T is a row with Referencia() (referencia_comprobante.h), Marcada(), the text columns tComp,
// nComp and detalle, and the typed amount importe.

#include <QHeaderView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "aplicaciones.h"
#include "basedatos.h"
#include "cursorespera.h"
#include "delegados_grilla.h"
#include "frmBuscarCompPendientes.h"
#include "grilla_asiento.h"
#include "grilla_recibo.h"
#include "mensajes.h"
#include "reintento.h"

template <class T>
class GrillaComprobantes : public GrillaFilas<T> {
  public:
    enum ColumnaComun : int { kBorra = 0, kAsiento = 1, kTC = 2 };

    // ---- What the grid reads of its window
    std::function<QString()> cuenta;
    std::function<void(bool)> busqueda;  // the window's lookup flag, set while the picker shows

    // Space or a click in "Borra": toggles the removal mark; a row that may not carry one is
    // refused with its message.
    void Marcar(int fila) override {
        if (fila < 0 || fila >= this->CantidadFilas()) return;
        this->ConfirmarEdicion();
        if (!Marcable(this->Fila(fila))) {
            MsgExclamacion(kMsgNoAgregadaAun);
            return;
        }
        this->AlternarMarca(fila);
    }

  protected:
    // The voucher of the account with that entry number (current-year, or carried of the given
    // year); nullopt when there is none. Throws.
    using Lector = std::optional<T> (*)(BaseDatos& db, const QString& cuenta, long long asiento,
                                        bool transportado, long long ejercicio);

    // `anchos`: one width in twips a column.
    GrillaComprobantes(ModeloTabla<T>* modelo, const std::vector<int>& anchos, Lector leer,
                       std::shared_ptr<BaseDatos> db, QWidget* padre, bool pasaTab = false)
        : GrillaFilas<T>(modelo, kAsiento, static_cast<int>(anchos.size()) - 1, padre, pasaTab),
          db_(std::move(db)),
          leer_(leer),
          importe_(static_cast<int>(anchos.size()) - 1) {
        this->conF5 = true;
        const int detalle = importe_ - 3;
        auto* marca = new DelegadoCelda(1);
        marca->alineacion = Qt::AlignCenter;
        marca->grisSiBloqueada = false;
        this->FijarDelegado(kBorra, marca);
        auto* asiento = new DelegadoCelda(kLargoAsiento);
        asiento->alineacion = Qt::AlignRight | Qt::AlignVCenter;
        this->FijarDelegado(kAsiento, asiento);
        for (int c = kTC; c <= detalle; ++c) this->FijarDelegado(c, new DelegadoCelda());
        for (int c = detalle + 1; c <= importe_; ++c)
            this->FijarDelegado(c, new DelegadoImporte({}));
        this->FijarAnchos(anchos);
        this->horizontalHeader()->setSectionResizeMode(detalle, QHeaderView::Stretch);
    }

    // ---- What differs between the grids
    // A row typed since the window read its voucher (a recorded one is never changed).
    virtual bool Nueva(const T& f) const = 0;
    // A row whose removal mark may be toggled.
    virtual bool Marcable(const T& f) const = 0;
    // The entry number of the window's own voucher (0 or less: none yet).
    virtual long long AsientoPropio() const = 0;
    // The row emptied of its voucher and amount.
    virtual void Blanquear(int fila) = 0;
    // A typed voucher refused: because it is the window's own, or `inexistente`.
    virtual void Rechazar(int fila, bool inexistente) {
        (void)inexistente;
        Blanquear(fila);
    }
    // What the row typed keeps when its voucher is read into it (its key, its amount …).
    virtual void Conservar(const T& escrita, T& leida) const = 0;

    // ---- Reading a typed voucher
    void ControlSolo() override {
        if (this->ColumnaActual() == kAsiento) this->TeclaF1();
    }

    bool SalirCelda(int fila, int columna) override {
        if (fila < 0 || fila >= this->CantidadFilas() || !Nueva(this->Fila(fila))) return true;
        if (columna == kAsiento && PorLeer(this->Fila(fila))) {
            if (LeerComprobante(fila)) return true;
            this->IrA(fila, kAsiento);
            return false;
        }
        if (columna == importe_) return this->SalirImporte(fila);
        return true;
    }

    // Enter in "Asiento" of a row that names a voucher: a new row's voucher is read; the cursor
    // goes to the amount, or stays when the voucher was refused.
    void EnterAsiento(int fila) {
        if (!Nueva(this->Fila(fila)) || LeerComprobante(fila))
            this->IrA(fila, importe_);
        else
            this->IrA(fila, kAsiento);
    }

    // Reads the row's voucher into it; false when refused (after its message, the cursor on
    // "Asiento") or when the retry prompt was cancelled.
    bool LeerComprobante(int fila) {
        const T f = this->Fila(fila);
        const ReferenciaComprobante r = f.Referencia();
        // A carried voucher with the window's own entry number is another voucher.
        if (!r.transportado && r.asiento == AsientoPropio()) {
            MsgExclamacion(kMsgAplicarASiMismo);
            Rechazar(fila, false);
            this->IrA(fila, kAsiento);
            return false;
        }
        std::optional<T> comprobante;
        {
            CursorEspera espera;
            if (!ConReintento([&] {
                    comprobante = leer_(*db_, cuenta ? cuenta() : QString(), r.asiento,
                                        r.transportado, r.ejercicio);
                }))
                return false;
        }
        if (!comprobante) {
            MsgExclamacion(kMsgMovimientoInexistente);
            Rechazar(fila, true);
            this->IrA(fila, kAsiento);
            return false;
        }
        T g = *comprobante;
        Conservar(f, g);
        return this->CambiarFila(fila, g);
    }

    // A row naming a voucher that another row already names (among the rows `cuenta` counts;
    // every row when none): `mensaje`, the row emptied and the cursor on "Asiento"; false.
    bool RechazarRepetida(int fila, const QString& mensaje,
                          const std::function<bool(const T&)>& cuenta = {}) {
        const ReferenciaComprobante r = this->Fila(fila).Referencia();
        for (int i = 0; i < this->CantidadFilas(); ++i) {
            const T& otra = this->Fila(i);
            if (i == fila || (cuenta && !cuenta(otra)) || !MismoComprobante(otra.Referencia(), r))
                continue;
            MsgExclamacion(mensaje);
            Blanquear(fila);
            this->IrA(fila, kAsiento);
            return false;
        }
        return true;
    }

    // ---- Keys
    // F5 on a row: a recorded one is refused with its message; a new one is removed when the
    // user confirms.
    bool ConfirmarQuitar(int fila) {
        if (fila < 0 || fila >= this->CantidadFilas() || !this->ConfirmarEdicion()) return false;
        if (!Nueva(this->Fila(fila))) {
            MsgInformacion(kMsgBorrarGrabada);
            return false;
        }
        if (!MsgPreguntaSi(kMsgBorrarImputacion, true)) return false;
        this->setFocus(Qt::OtherFocusReason);
        return true;
    }

    // The pending-voucher picker of the account, the window's lookup flag set while it shows.
    EleccionPendiente ElegirPendiente(OperacionPendiente operacion, bool todos) {
        if (busqueda) busqueda(true);
        const EleccionPendiente e = BuscarComprobantePendiente(
            this->window(), cuenta ? cuenta() : QString(), operacion, todos, db_);
        if (busqueda) busqueda(false);
        this->window()->activateWindow();
        this->setFocus(Qt::OtherFocusReason);
        return e;
    }

    std::shared_ptr<BaseDatos> db_;

  private:
    static constexpr int kLargoAsiento = 8;

    // A new row whose typed voucher has not been read yet.
    bool PorLeer(const T& f) const {
        return Nueva(f) && f.Referencia().asiento > 0 && f.tComp.isEmpty() && f.nComp.isEmpty() &&
               f.detalle.isEmpty();
    }

    Lector leer_;
    int importe_;
};
