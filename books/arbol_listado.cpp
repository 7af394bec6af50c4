#include "arbol_listado.h"

#include <QHash>

namespace {

QString Clave(const QString& numero) {
    return numero.trimmed().toUpper();
}

}  // namespace

std::vector<RenglonArbol> ArmarRenglonesArbol(const std::vector<CuentaArbol>& cuentas) {
    std::vector<RenglonArbol> renglones;
    renglones.reserve(cuentas.size() * 2);
    // The column of each account already written; the first row of a number wins.
    QHash<QString, int> columnas;
    for (size_t i = 0; i < cuentas.size(); ++i) {
        const CuentaArbol& c = cuentas[i];
        if (i > 0 && c.resumen) renglones.push_back(RenglonArbol{true, -1, {}, {}, 0});
        RenglonArbol r;
        r.cuenta = static_cast<int>(i);
        r.col = 1;
        const QString texto = c.numero.trimmed() + QStringLiteral("  ") + c.nombre;
        const QString padre = c.sumariza.trimmed();
        auto it = i > 0 && !padre.isEmpty() ? columnas.constFind(Clave(padre)) : columnas.cend();
        if (it != columnas.cend()) {
            r.col = *it + 6;
            r.sumariza = padre;
            r.linea = (QString(r.col, u' ') + texto).left(kLargoLineaArbol);
        } else {
            r.linea = texto.left(kLargoLineaArbol);
        }
        if (!columnas.contains(Clave(c.numero))) columnas.insert(Clave(c.numero), r.col);
        renglones.push_back(std::move(r));
    }
    return renglones;
}
