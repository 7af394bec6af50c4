#pragma once
// Controls shared by the year-end and carried-voucher windows: labels that name their field
// for the keyboard and screen readers, fields, name panels, the status line, the button pair
// "Aceptar" / "Salir" in its frame, and the focus helpers those windows use.

#include <QString>
#include <array>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// A caption; with a field it is the field's label (its mnemonic moves there and the field is
// named after it for screen readers).
QLabel* EtiquetaCampo(const QString& texto, QWidget* padre, QWidget* campo = nullptr);
// A text field of at most `largo` characters, `ancho` twips wide.
QLineEdit* CampoTexto(const char* nombre, int largo, int ancho, QWidget* padre);
// A sunken panel that shows a value (an account's name, a voucher type's name).
QLabel* PanelValor(const char* nombre, const QString& accesible, int ancho, QWidget* padre);
// The status line "Estado".
QLabel* LineaEstado(QWidget* padre);

// The frame "Agrega" with cmdBotones_0 and cmdBotones_1 (captions from ConfigurarBotones).
struct BotonesProceso {
    QFrame* Agrega = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};
};
BotonesProceso CrearBotonesProceso(QWidget* padre);

// Gives a control the focus when it can take it.
void Enfocar(QWidget* control);
// Esc closes the window: true when the key was Esc.
bool CerrarConEscape(QWidget* ventana, const QKeyEvent* evento);
// Moves a top-level window to the centre of its screen.
void Centrar(QWidget* ventana);
