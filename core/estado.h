#pragma once
// Status line of every window and the main window's progress bar.

#include <QString>

class QWidget;
class QLabel;
class QProgressBar;

// Sets the window's status label (the QLabel named "Estado") and repaints it at once.
void MostrarEstado(QWidget* ventana, const QString& texto);
void MostrarEstado(QLabel* estado, const QString& texto);

// The progress bar that ProgresoMostrar/ProgresoOcultar work on (the main window's PB).
void FijarBarraProgreso(QProgressBar* pb);
QProgressBar* BarraProgreso();
// Shows the bar when hidden, then sets maximum, minimum and value in this order.
void ProgresoMostrar(int valor, int maximo, int minimo = 0);
// Hides the bar and sets its value to 0.
void ProgresoOcultar();
