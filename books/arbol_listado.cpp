/*
 * Indents the chart of accounts as a tree: an account goes six columns to the right of the one it
 * sums into when that one came earlier, and a blank row precedes summary accounts.
 */
#include "arbol_listado.h"

#include <QHash>

namespace {

QString Clave(const QString& numero) {
    return numero.trimmed().toUpper();
}

}  // namespace

SangriaArbol::Lugar SangriaArbol::Colocar(const QString& numero, const QString& nombre,
                                          const QString& sumariza) {
    Lugar l;
    const QString texto = numero.trimmed() + QStringLiteral("  ") + nombre;
    const QString padre = sumariza.trimmed();
    // The first account stays at column 0 whatever it sums into; later, a parent at column 6 gives
    // 12.
    auto it = !primera_ && !padre.isEmpty() ? columnas_.constFind(Clave(padre)) : columnas_.cend();
    if (it != columnas_.cend()) {
        l.col = *it + 6;
        l.sumariza = padre;
        l.linea = (QString(l.col, u' ') + texto).left(kLargoLineaArbol);
    } else {
        l.linea = texto.left(kLargoLineaArbol);
    }
    const QString clave = Clave(numero);
    // The first column given to a number stays, so a repeated number does not move the accounts
    // below it.
    if (!columnas_.contains(clave)) columnas_.insert(clave, l.col);
    primera_ = false;
    return l;
}

std::vector<RenglonArbol> ArmarRenglonesArbol(const std::vector<CuentaArbol>& cuentas) {
    std::vector<RenglonArbol> renglones;
    renglones.reserve(cuentas.size() * 2);
    SangriaArbol sangria;
    for (size_t i = 0; i < cuentas.size(); ++i) {
        const CuentaArbol& c = cuentas[i];
        if (i > 0 && c.resumen) renglones.push_back(RenglonArbol{true, -1, {}, {}, 0});
        SangriaArbol::Lugar l = sangria.Colocar(c.numero, c.nombre, c.sumariza);
        renglones.push_back(RenglonArbol{false, static_cast<int>(i), std::move(l.linea),
                                         std::move(l.sumariza), l.col});
    }
    return renglones;
}
