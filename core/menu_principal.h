#pragma once
// Wiring of the main window: the menu tree, the toolbar buttons with their drop-downs, the
// twelve quick links and the maker's links. Each item names the window it opens (through the
// window registry), the prerequisite check and how it opens; the behaviour lives in
// frmAAAPrincipal.

#include <QString>
#include <array>

#include "frmAAAPrincipal.h"

class QLabel;
class QToolBar;
class QWidget;

// Property of a QAction or quick-link label holding the form name it opens; items with it are
// enabled exactly while that form is registered.
inline constexpr char kPropiedadFormulario[] = "formulario";

// The maker's addresses and telephone: installation data, read from the section "Fabricante"
// of the program folder's Instalacion.ini (Web, Correo, Soporte, Cursos, Manuales, Telefono,
// Red1..Red4, Novedades), each with a default.
struct DatosFabricante {
    QString web;
    QString correo;
    QString soporte;
    QString cursos;
    QString manuales;
    QString telefono;
    std::array<QString, 4> redes;  // social network, short messages, video channel, blog
    QString novedades;             // file of the news page in the program folder
};
DatosFabricante LeerDatosFabricante(const QString& carpetaPrograma);

// The menu bar (Archivo, Informes, Herramientas, Salir, Ayuda).
void ConstruirMenuPrincipal(frmAAAPrincipal& ventana);
// Toolbar buttons in their order; the IVA buttons carry their "Cuentas" entry and the
// "Ejercicios" button the year drop-down. Returns the year drop-down menu.
QMenu* ConstruirBarraHerramientas(frmAAAPrincipal& ventana, QToolBar* barra);
// The quick links (lnkInteractivo_0..11) with their headings, and the maker's links column.
void ConstruirEnlaces(frmAAAPrincipal& ventana, QWidget* panel, const DatosFabricante& datos);
