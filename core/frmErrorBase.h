#pragma once
// The database repair window frmErrorBase: the companies and fiscal years of the routes
// database as a tree, the path of the database to repair (chosen in the tree or browsed), and
// the repair of reparacion.h after a confirmation. Opened modally.
//
// Controls keep their documented names: Tree, txtRuta (inside the frame "fraRuta"),
// cmdExaminar, cmdBotones_0 ("Aceptar"), cmdBotones_1 ("Salir"), Estado. Tree nodes keep their
// key in Qt::UserRole: "r" + company name for a company, the company name padded or cut to 40
// characters followed by the year name padded or cut to 50 for a year.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "reparacion.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString kTituloReparar = QStringLiteral("Reparar base de datos");
inline const QString kTextoDirectorioIncorrecto = QStringLiteral(
    "El directorio indicado es incorrecto. Es probable que la base de datos ya no exista allí");
inline const QString kTextoConfirmarReparacion =
    QStringLiteral("¿Desea comenzar con la reparación de la base de datos?");
inline const QString kTextoReparando = QStringLiteral("Reparando base de datos...");
inline const QString kTextoComenzarReparacion = QStringLiteral("Comenzar con la Reparación");

// Key of a year node.
QString ClaveNodoEjercicio(const QString& empresa, const QString& ejercicio);
// Fills a tree with the companies of the routes database (one root per company whose check
// value matches, key "r" + name) and their fiscal years (key as above), under the retry rule
// whose prompt names the error's source; a Cancel leaves the tree as far as it was built.
void LlenarArbolEjercicios(QTreeWidget* arbol);
// Path of the database of a year node's key:
// <gRutaServidor>/Sociedad/<company>/<year>/<year>.db, the names trimmed from the key.
QString RutaNodoEjercicio(const QString& clave);

class frmErrorBase : public QDialog {
    Q_OBJECT
  public:
    explicit frmErrorBase(QWidget* padre = nullptr);

    // Browsing for a file; tests replace it. An empty answer means cancelled.
    std::function<QString()> elegirArchivo;

    void CargarArbolEjercicios();
    // A click on a node, or Enter in the tree.
    void ElegirNodo(QTreeWidgetItem* nodo);
    void Examinar();
    // "Aceptar": checks the path, asks, repairs and reports. The result of the last repair.
    void Reparar();
    const ResultadoReparacion& UltimoResultado() const { return resultado_; }

    QTreeWidget* Tree = nullptr;
    QGroupBox* fraRuta = nullptr;
    QLineEdit* txtRuta = nullptr;
    QPushButton* cmdExaminar = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};
    QLabel* Estado = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void ConstruirControles();
    ResultadoReparacion resultado_;
};
