#pragma once
// "Buscar asientos": the entry lookup of the open fiscal year. The list holds every entry
// header (number and description shown; the voucher read for the voucher search), ordered by
// number, read once when the window opens. The text search looks for the typed text in the
// entry numbers or in the descriptions, the voucher search for type, letter, point of sale and
// number; both compare in memory with the rows read, so nothing typed becomes part of a query.
//
// Hand-over: the window empties gParamIntercambio when it opens; Enter or a double click on the
// list answers the current entry number (decimal text, no leading zeros) in it and closes; Esc
// closes with it empty. `BuscarAsiento` does the whole round.
//
// Controls: grdGrilla (columns "Asiento Nº", "Descripcion del Asiento"), txtBuscar,
// optBuscar_0 "Asiento", optBuscar_1 "Descripcion", cmdBuscar, Check1, txtTComp, txtLComp,
// txtBComp, txtNComp, cmdBuscar2.

#include <QString>
#include <QStringList>
#include <memory>

#include "buscar_comprobantes.h"

class BaseDatos;

inline const QString kTituloBuscarAsientos = QStringLiteral("Buscar asientos");  // 3050
inline const QString kMsgNoSeEncontroBusqueda = QStringLiteral("No se encontro la busqueda");

class frmBuscarAsientos : public VentanaBuscarComprobantes {
    Q_OBJECT
  public:
    // Reads the entries of `db` (gDbEjercicio when null) under the retry rule.
    explicit frmBuscarAsientos(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // Enter on the list: the current entry (empty for an empty list) and close.
    void Elegir() override;
    // The chosen entry number (decimal text), empty when nothing was chosen.
    const QString& Eleccion() const { return eleccion_; }

  protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void Descartar() override;
    bool TipoExiste(const QString& tipo) const override;
    // The type and letter in upper case, the point of sale and number with their zeros.
    void SalirCampo(QWidget* campo) override;

  private:
    QStringList tipos_;
    QString eleccion_;
};

// Empties gParamIntercambio, shows the lookup modally and returns the chosen entry number
// (decimal text), empty when nothing was chosen. The slot is left empty.
QString BuscarAsiento(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
