/*
 * Builds the indented rows of an account tree in one pass. ArmarRenglonesArbol hands the accounts
 * in their given order to one SangriaArbol, which remembers the column of each account already
 * placed. A parent must therefore come before its children for them to be indented.
 */
#include "arbol_listado.h"

#include "clave_texto.h"

#include <QHash>

SangriaArbol::Lugar SangriaArbol::Colocar(const QString& numero, const QString& nombre,
                                          const QString& sumariza) {
    Lugar l;
    const QString texto = numero.trimmed() + QStringLiteral("  ") + nombre;
    const QString padre = sumariza.trimmed();
    auto it =
        !primera_ && !padre.isEmpty() ? columnas_.constFind(ClaveTexto(padre)) : columnas_.cend();
    if (it != columnas_.cend()) {
        // A child of a level-1 account gets column 7, its own child 13. The blanks count towards
        // the 100 characters, so deep rows lose more of the name.
        l.col = *it + 6;
        l.sumariza = padre;
        l.linea = (QString(l.col, u' ') + texto).left(kLargoLineaArbol);
    } else {
        l.linea = texto.left(kLargoLineaArbol);
    }
    const QString clave = ClaveTexto(numero);
    // Stored only after the parent lookup, so an account that names itself as parent does not find
    // itself on its first appearance.
    if (!columnas_.contains(clave)) columnas_.insert(clave, l.col);
    primera_ = false;
    return l;
}

std::optional<std::vector<RenglonArbol>> ArmarRenglonesArbol(
    const std::vector<CuentaArbol>& cuentas, const OpcionesArbol& opciones) {
    std::vector<RenglonArbol> renglones;
    renglones.reserve(cuentas.size() * 5 / 4 + 1);
    SangriaArbol sangria;
    for (size_t i = 0; i < cuentas.size(); ++i) {
        if (opciones.sondeo && !opciones.sondeo()) return std::nullopt;
        const CuentaArbol& c = cuentas[i];
        if (c.resumen && (i > 0 || opciones.separadorPrimera))
            renglones.push_back(RenglonArbol{true, -1, {}, {}, 0});
        SangriaArbol::Lugar l = sangria.Colocar(c.numero, c.nombre, c.sumariza);
        renglones.push_back(RenglonArbol{false, static_cast<int>(i), std::move(l.linea),
                                         std::move(l.sumariza), l.col});
    }
    return renglones;
}
