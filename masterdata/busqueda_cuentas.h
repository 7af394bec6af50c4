#pragma once
// The search frame beside a marked-account list (GrillaMarcas with columns Numero and
// Nombre): two options (by number: the accounts whose number begins with the text; by name:
// those whose name holds it, neither minding case), the text and the button. The button seeks
// from the row after the current one and starts again from the first row. Enter in the text
// moves to the button.

#include <QGroupBox>
#include <QString>
#include <array>

class GrillaMarcas;
class QLineEdit;
class QPushButton;
class QRadioButton;

class BusquedaCuentas : public QGroupBox {
    Q_OBJECT
  public:
    BusquedaCuentas(const QString& titulo, const QString& porNumero, const QString& porNombre,
                    GrillaMarcas* grilla, QWidget* padre);

    // "Buscar": the row found, -1 when none.
    int Buscar();

    // When nothing matches: the first row becomes current (otherwise the current row stays).
    bool primeraSiNoHay = false;
    // After a search the list takes the focus.
    bool focoALista = true;

    std::array<QRadioButton*, 2> optBuscar{};
    QLineEdit* txtBuscar = nullptr;
    QPushButton* cmdBuscar = nullptr;

  signals:
    // After every search, with the row found (-1 when none).
    void Buscado(int fila);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    GrillaMarcas* grilla_;
};
