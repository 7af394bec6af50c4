#pragma once
// "Saldos Pendientes": the last confirmation of the carry. Lists the pending vouchers of the
// previous year under the headings "Fecha", "Asiento", "Detalle", "Monto" and "Pendiente".
// "Aceptar" asks "¿Confirma el transporte?" (No preselected) and answers "SI" on Yes, "NO"
// otherwise; "Salir" answers "NO"; either closes the window with the answer in
// gParamIntercambio. Closing it otherwise (Esc, the close box) leaves the answer empty.
//
// Controls: lblTitulos (the headings), List1, lblNota, cmdBotones_0 "Aceptar",
// cmdBotones_1 "Salir".

#include <QStringList>
#include <array>

#include "dialogointercambio.h"

class QLabel;
class QListWidget;
class QPushButton;

class frmTranspListPend : public DialogoIntercambio {
    Q_OBJECT
  public:
    explicit frmTranspListPend(const QStringList& lineas, QWidget* padre = nullptr);

    QLabel* lblTitulos = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* lblNota = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};

  protected:
    bool Tecla(QKeyEvent* e) override;

  private:
    void Aceptar();
};

// Shows the list modally; true when the user confirmed the carry.
bool ConfirmarSaldosPendientes(const QStringList& lineas, QWidget* padre = nullptr);
