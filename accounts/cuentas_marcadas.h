#pragma once
// The marked-account list of the current-account reports: a work table of the eligible
// accounts of the chart (Marca, Numero, Nombre) shown in a GrillaMarcas, the search frame
// beside it, and the accounts a run takes (the marked ones when at least one is marked,
// every eligible account otherwise).

#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class BaseDatos;
class GrillaMarcas;
class QLineEdit;
class QPushButton;
class QRadioButton;

struct CuentaElegida {
    QString numero;
    QString nombre;
};

// Drops and creates `tabla` (Marca, Numero, Nombre) in the scratch database and fills it with
// the chart accounts whose TipoCuenta is one of `tipos`, in number order, none marked. `tabla`
// and `tipos` are fixed texts of the code. Throws ErrorOperacion.
void CrearCuentasMarcadas(BaseDatos& db, const QString& tabla, const QStringList& tipos);

// The accounts a run takes, in number order: the chart accounts of `tipos` marked "X" in
// `tabla` when there is at least one, every chart account of `tipos` otherwise. Accounts
// without a number are left out. Throws ErrorOperacion.
std::vector<CuentaElegida> CuentasDelInforme(BaseDatos& db, const QString& tabla,
                                             const QStringList& tipos);

// The search frame of a marked-account list: two options (by number: the accounts whose
// number begins with the text; by name: those whose name holds it), the text and the button.
// The button seeks from the row after the current one and starts again from the first row;
// the list takes the focus. Enter in the text moves to the button.
class BusquedaCuentas : public QGroupBox {
    Q_OBJECT
  public:
    BusquedaCuentas(const QString& titulo, const QString& porNumero, const QString& porNombre,
                    GrillaMarcas* grilla, QWidget* padre);

    // "Buscar": the row found, -1 when none (the current row stays).
    int Buscar();

    std::array<QRadioButton*, 2> optBuscar{};
    QLineEdit* txtBuscar = nullptr;
    QPushButton* cmdBuscar = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    GrillaMarcas* grilla_;
};
