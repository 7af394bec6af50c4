#pragma once
// The companies-and-years window: the tree of companies and their fiscal years from RUTAS,
// choosing the year to work on (Conta.txt is rewritten and the program reloads on it), and in
// full mode creating a year or a company and removing a year from the list.
//
// Opened in query mode when gParamIntercambio is "Consulta" (only "Elegir Ejercicio" and the
// leave button), in full mode otherwise; the slot is emptied at the end of the load.
// Controls: Tree2, Label1_0, Label1_1 (code of the selected year or "----"), cmdBoton_0
// "Nuevo Ejercicio", cmdBoton_1 "Elegir Ejercicio", cmdBoton_2 "Quitar Ejercicio", cmdBoton_3
// (leave), cmdBoton_4 "Nueva Empresa", Estado. A company node's key (Qt::UserRole) is "r" and the
// company; a year node's is the company padded to 40 and the year name padded to 50.

#include <QDialog>
#include <functional>

#include "ejercicios.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kTituloEmpresas = QStringLiteral("Empresas");
inline const QString kTituloElegirEmpresa = QStringLiteral("Elegir una empresa, por favor");
inline const QString kTextoQuitarEjercicio = QStringLiteral("¿Desea quitar el ejercicio ");
inline const QString kTextoConfirmaEjercicio = QStringLiteral("¿Confirma el uso del ejercicio ");

class frmActuEjercicios : public QDialog {
    Q_OBJECT
  public:
    explicit frmActuEjercicios(QWidget* padre = nullptr);

    bool ModoConsulta() const { return consulta_; }

    // Operations of the window.
    void CargarArbolEjercicios();
    bool ElegirEjercicio();
    void QuitarEjercicio();
    void CargarMenuEjercicios();
    // The button dispatch (index of cmdBoton).
    void Boton(int indice);
    // Selection change in the tree.
    void ActualizarSeleccion();

    // Replaceable steps (tests): the dialogs of a new year, the name of a new company and the
    // reload after a choice (CargarEjercicio by default).
    void FijarDialogos(DialogosEjercicio d) { dialogos_ = std::move(d); }
    void FijarNombreEmpresa(std::function<QString()> f) { nombreEmpresa_ = std::move(f); }
    void FijarRecarga(std::function<bool()> f) { recargar_ = std::move(f); }

    QTreeWidget* Arbol() const { return arbol_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    static bool EsEjercicio(const QTreeWidgetItem* item);

    bool consulta_ = false;
    QTreeWidget* arbol_ = nullptr;
    QLabel* codigo_ = nullptr;
    QPushButton* botones_[5] = {};
    DialogosEjercicio dialogos_;
    std::function<QString()> nombreEmpresa_;
    std::function<bool()> recargar_;
};
