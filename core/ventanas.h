#pragma once
// Registry of window factories keyed by the form's name. Each subsystem registers its
// windows at start; the main window and menu open them through it, never by including a
// higher subsystem.

#include <QString>
#include <QStringList>
#include <functional>

#include "filtro_cuentas.h"

class QWidget;

using FabricaVentana = std::function<QWidget*(QWidget* padre)>;

void RegistrarVentana(const QString& nombre, FabricaVentana fabrica);
bool VentanaRegistrada(const QString& nombre);
// Creates the window; nullptr when no subsystem has registered it.
QWidget* CrearVentana(const QString& nombre, QWidget* padre = nullptr);
// Removes a registration and gives back its factory (tests put it back afterwards).
FabricaVentana QuitarVentana(const QString& nombre);
// The names registered, as given, in alphabetical order.
QStringList VentanasRegistradas();

// Registers a form class under its name: the factory creates it over `padre`. Whoever opens it
// (the main window, MostrarVentanaModal) decides when it is deleted.
template <class Ventana>
void RegistrarVentanaDe(const QString& nombre) {
    RegistrarVentana(nombre, [](QWidget* padre) -> QWidget* { return new Ventana(padre); });
}

// The account lookups (the chart and the summarised chart), registered by the subsystem that
// owns them: created with the filter the caller gives as a value. Their answer comes back in
// gParamIntercambio as with every lookup.
using FabricaBusquedaCuentas = std::function<QWidget*(const FiltroCuentas& filtro, QWidget* padre)>;
void RegistrarBusquedaCuentas(const QString& nombre, FabricaBusquedaCuentas fabrica);
// nullptr when no subsystem has registered that lookup.
QWidget* CrearBusquedaCuentas(const QString& nombre, const FiltroCuentas& filtro,
                              QWidget* padre = nullptr);
