#pragma once
// The list window: a label over a list and one button "Salir". The caller sets the label's
// caption, adds the list's lines and shows it modally; it returns nothing.
//
// Controls (objectName): "Label1", "List1", "cmdBotones_1".

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class frmListBox : public QDialog {
    Q_OBJECT
  public:
    explicit frmListBox(QWidget* padre = nullptr);

    QLabel* Label1;
    // The caption above the list, which also names the list for screen readers.
    void FijarEtiqueta(const QString& etiqueta);
    QListWidget* List1;
    QPushButton* cmdBotones_1;
};

// Shows the list modally with the given label and lines.
void MostrarLista(const QString& etiqueta, const QStringList& lineas, QWidget* padre = nullptr);
