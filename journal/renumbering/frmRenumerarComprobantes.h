#pragma once
// "Renumerar Comprobantes": moves the receipt numbers of one kind of treasury voucher from med_0
// to med_1 so that they begin at med_2 (renumeracion.h). The kind is chosen first in cboTipo,
// which is disabled once a real kind is chosen and left, until Esc in a field or a button
// enables it again (and clears the fields). F1 or Ctrl alone in the first two fields opens the
// lookup of the kind's receipts; Enter and Up move between the fields.
//
// Controls: cboTipo, med_0, med_1, med_2, the frame Agrega with cmdBotones_0 "Aceptar" and
// cmdBotones_1 "Salir", Estado.

#include <memory>
#include <optional>

#include "ventana_renumerar.h"

class BaseDatos;
class QComboBox;

class frmRenumerarComprobantes : public VentanaRenumerar {
    Q_OBJECT
  public:
    // Works on `db` (gDbEjercicio when null).
    explicit frmRenumerarComprobantes(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    void Aceptar() override;
    // The chosen kind; nullopt with no choice or the separator.
    std::optional<ClaseComprobante> Clase() const;

    QComboBox* cboTipo = nullptr;

  protected:
    bool Tecla(QWidget* origen, QKeyEvent* k) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    // No kind chosen: text 3008 and the focus to the list (false).
    bool ExigirClase();
    QString BuscarComprobante(QWidget* padre, int campo);
    void VolverALista();

    std::shared_ptr<BaseDatos> db_;
};
