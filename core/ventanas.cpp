/*
 * Keeps process-wide tables from lower-cased names to factories and creates widgets by calling the
 * factory found. Windows use two tables, one for the factory and one for the spelling shown in
 * lists, which have to change together; account lookups have their own, so the same name can exist
 * in both kinds.
 */
#include "ventanas.h"

#include <QHash>

namespace {
// The table is built on first use, so a registration made during static initialisation finds it
// ready.
QHash<QString, FabricaVentana>& Fabricas() {
    static QHash<QString, FabricaVentana> f;
    return f;
}
QHash<QString, QString>& Nombres() {  // lower case -> as registered
    static QHash<QString, QString> n;
    return n;
}
QHash<QString, FabricaBusquedaCuentas>& Busquedas() {
    static QHash<QString, FabricaBusquedaCuentas> b;
    return b;
}
}  // namespace

// Registering "Abc" and then "ABC" leaves one entry, with the second factory and the spelling
// "ABC".
void RegistrarVentana(const QString& nombre, FabricaVentana fabrica) {
    Fabricas().insert(nombre.toLower(), std::move(fabrica));
    Nombres().insert(nombre.toLower(), nombre);
}

QStringList VentanasRegistradas() {
    QStringList r = Nombres().values();
    r.sort(Qt::CaseInsensitive);
    return r;
}

bool VentanaRegistrada(const QString& nombre) {
    return Fabricas().contains(nombre.toLower());
}

QWidget* CrearVentana(const QString& nombre, QWidget* padre) {
    auto it = Fabricas().constFind(nombre.toLower());
    if (it == Fabricas().constEnd()) return nullptr;
    return (*it)(padre);
}

// An unknown name gives an empty function, which has to be tested before it is called.
FabricaVentana QuitarVentana(const QString& nombre) {
    FabricaVentana f = Fabricas().take(nombre.toLower());
    Nombres().remove(nombre.toLower());
    return f;
}

void RegistrarBusquedaCuentas(const QString& nombre, FabricaBusquedaCuentas fabrica) {
    Busquedas().insert(nombre.toLower(), std::move(fabrica));
}

QWidget* CrearBusquedaCuentas(const QString& nombre, const FiltroCuentas& filtro, QWidget* padre) {
    auto it = Busquedas().constFind(nombre.toLower());
    if (it == Busquedas().constEnd()) return nullptr;
    return (*it)(filtro, padre);
}
