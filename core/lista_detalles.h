#pragma once
// A small pick-list of texts already typed in the voucher being edited (descriptions, names),
// opened modally from a field of its editor. The window sees keys before the list: Esc answers
// the empty text in gParamIntercambio and closes; Enter answers the current row's text of the
// answer column and closes. Each picker fills its own rows and sets its own size.
//
// Controls: grdGrilla (the columns given; read only, whole rows selected).

#include <QDialog>
#include <QStringList>
#include <vector>

class QTableWidget;

class VentanaListaDetalles : public QDialog {
    Q_OBJECT
  public:
    // Enter: the current row's answer into gParamIntercambio (see `Forma::vaciaCierra` for an
    // empty list), and close.
    void Elegir();
    // Esc: the empty answer, and close.
    void Salir();

    QTableWidget* grdGrilla = nullptr;

  protected:
    struct Forma {
        QString nombre;  // the form's name
        QString titulo;  // caption and the list's accessible name
        QStringList columnas;
        int columnaRespuesta = 0;
        // With an empty list any key but a modifier closes with the empty answer. Otherwise
        // Enter on an empty list closes and leaves gParamIntercambio as the caller set it.
        bool vaciaCierra = false;
        bool dobleClicElige = false;
    };
    VentanaListaDetalles(QWidget* padre, const Forma& forma);

    // Appends the rows (one text a column) and makes the first one current.
    void Llenar(const std::vector<QStringList>& filas);

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    bool Tecla(int tecla);

    int columnaRespuesta_ = 0;
    bool vaciaCierra_ = false;
};
