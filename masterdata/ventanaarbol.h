#pragma once
// Shape shared by the two account lookups: a tree of accounts over a bottom panel with the
// search box and its button. The window sees keys before its controls: Esc closes it without
// a result, Enter in the tree (or a double click) chooses, Enter in the search box searches.

#include <QDialog>
#include <optional>

#include "arbolcuentas.h"

class QLineEdit;
class QPushButton;

inline const QString kMsgFiltroCuentasInvalido =
    QStringLiteral("La búsqueda de cuentas recibió un filtro que no se puede leer.");

class QTreeWidget;
class QTreeWidgetItem;

class VentanaArbolCuentas : public QDialog {
    Q_OBJECT
  public:
    QTreeWidget* trwCuentas = nullptr;
    QWidget* Picture1 = nullptr;
    QLineEdit* txtBuscar = nullptr;
    QPushButton* cmdBuscar = nullptr;

    // What tells the two lookups apart.
    struct Estilo {
        TablaPlan tabla;
        QString titulo;
        int anchoTwips;
        int altoTwips;
        bool minimizar;    // minimise button
        bool comoCuentas;  // the account lookup: hidden while filled, expanded, first node
                           // selected, searches on from the search position
    };

    // The chosen account number; empty when the window closed without a choice.
    const QString& Resultado() const { return resultado_; }

    // Fills the tree from the chart (database errors leave the tree as far as it got).
    void CargarArbolCuentas();
    // "Buscar..": next node whose text contains the search text, without regard to case.
    void Buscar();
    // Enter in the tree or a double click: the selected node's number becomes the result and
    // the window closes.
    void Elegir();
    // The node the next search starts after (account lookup); nullptr when the tree is empty.
    QTreeWidgetItem* PosicionBusqueda() const { return posicion_; }

  protected:
    // `filtro` nullopt: the hand-over text could not be read: shown, the lookup says so
    // (kMsgFiltroCuentasInvalido) and closes without a choice.
    VentanaArbolCuentas(const Estilo& estilo, std::optional<FiltroCuentas> filtro, QWidget* padre);
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

  private:
    bool Tecla(QWidget* origen, int tecla);
    Estilo estilo_;
    std::optional<FiltroCuentas> filtro_;
    QTreeWidgetItem* posicion_ = nullptr;
    QString resultado_;
    bool centrada_ = false;
};
