/*
 * Links the lines of the import list to the code that reads their files. A map shared by the whole
 * process holds callables under their names, and a fixed table gives the name, variant and counter
 * flag of each line. The two meet only through those strings: a caller takes `lector` from a line
 * and looks it up in the map, so a misspelt name compiles and shows up only as a failed lookup.
 * Registration therefore has to come before the first lookup.
 */
#include "lectores_importacion.h"

#include <map>

#include "asientos_dos.h"
#include "maestros_dos.h"
#include "maestros_windows.h"
#include "tesoreria_dos.h"

namespace {

// Built on the first call, so it exists whenever a registration needs it, even during static
// initialisation. Only that construction is synchronised by the language; later reads and changes
// take no lock.
std::map<QString, LectorImportacion>& Lectores() {
    static std::map<QString, LectorImportacion> lectores;
    return lectores;
}

}  // namespace

void RegistrarLectorImportacion(const QString& nombre, LectorImportacion lector) {
    // A second registration under the same name replaces the first.
    Lectores()[nombre] = std::move(lector);
}

// The pointer leads into the map itself. Registering other names leaves it valid, removing this
// name makes it dangle, and registering this name again changes the callable behind it.
const LectorImportacion* BuscarLectorImportacion(const QString& nombre) {
    const auto it = Lectores().find(nombre);
    // An entry may hold an empty function, which would throw when called, so it counts as not
    // registered.
    return it != Lectores().end() && it->second ? &it->second : nullptr;
}

// For an unknown name the result is an empty function. Registering that again does no harm, since
// BuscarLectorImportacion still answers nullptr.
LectorImportacion QuitarLectorImportacion(const QString& nombre) {
    LectorImportacion r;
    const auto it = Lectores().find(nombre);
    if (it != Lectores().end()) {
        // Moved out first, because erasing destroys the element and invalidates the iterator.
        r = std::move(it->second);
        Lectores().erase(it);
    }
    return r;
}

// The order is part of the contract: the header's constants are indexes into this table, counted
// from 0, so 15 is "Aplicaciones" and 20 the dashed line. Inserting a line shifts all those after
// it and means adjusting the constants. With too few rows the array still compiles, its last
// elements left with a null `texto`.
const std::array<LineaImportacion, kLineasImportacion>& LineasImportacion() {
    // clang-format off
    static const std::array<LineaImportacion, kLineasImportacion> lineas = {{
        {"Plan de Ctas Gral [MOLT 6.0] (DOS)          SDPLAN.DBF", "ImportarPlanCuentasDOS", "MOLT6", false},
        {"Plan de Ctas Gral [OPA 2.1]  (DOS)          SDPLAN.DBF", "ImportarPlanCuentasDOS", "OPA21", false},
        {"Plan de Ctas Gral [OPA 6.0]  (DOS)          SDPLAN.DBF", "ImportarPlanCuentasDOS", "OPA6", false},
        {"Plan de Cuentas Resumen      (DOS)         SDPLANR.DBF", "ImportarPlanResumenDOS", "", false},
        {"Centros de Resultados        (DOS)         AFPLANF.DBF", "ImportarCentrosResultadoDOS", "", false},
        {"Cuentas Financieras          (DOS)         AFCATEG.DBF", "ImportarCuentasFinancierasDOS", "", false},
        {"Deudores                     (DOS)        SDDEUDOR.DBF", "ImportarDeudoresDOS", "", false},
        {"Proveedores                  (DOS)        SDPROVEE.DBF", "ImportarProveedoresDOS", "", false},
        {"Tipos de Comprob. [MOLT 6.0] (DOS)        SDTIPCOM.DBF", "ImportarTiposComprobanteDOS", "MOLT6", false},
        {"Tipos de Comprob. [OPA 6.0]  (DOS)        SDTIPCOM.DBF", "ImportarTiposComprobanteDOS", "OPA6", false},
        {"Definición de Comp.          (DOS)           AFSYS.DBF", "ImportarDefinicionComprobantesDOS", "", false},
        {"Tabla IVA Compras/Ventas     (DOS)        SDTIPIVA.DBF", nullptr, "", false},
        {"Provincias                   (DOS)        SDPROVIN.DBF", "ImportarProvinciasDOS", "", false},
        {"Asientos [MOLT 6.0]          (DOS)         SDMOVIM.DBF", "ImportarAsientosDOS", "MOLT6", true},
        {"Asientos [OPA 6.0]           (DOS)         SDMOVIM.DBF", "ImportarAsientosDOS", "OPA6", true},
        {"Aplicaciones                 (DOS)           SDFAC.DBF", "ImportarAplicacionesDOS", "", false},
        {"Pagos/Cobros Contado         (DOS)        AFMOVCON.DBF", "ImportarContadoDOS", "", true},
        {"Pagos/Cobros/Trans. Cta.Cte. (DOS)           AFLOW.DBF", "ImportarMovimientosCtaCteDOS", "", true},
        {"Imputaciones Financieras     (DOS)         AFFINAN.DBF", "ImportarImputacionesFinancierasDOS", "", false},
        {"Cotizaciones                 (DOS)          COTIZA.DBF", "ImportarCotizacionesDOS", "", false},
        {"------------------------------------------------------", nullptr, "", false},
        {"Plan de Cuentas General    (Windows)                ", "ImportarPlanCuentasMdb", "", false},
        {"Plan de Cuentas Resumen    (Windows)                ", "ImportarPlanResumenMdb", "", false},
        {"Centros de Resultados      (Windows)                ", "ImportarCentrosResultadoMdb", "", false},
        {"Cuentas Financieras        (Windows)                ", "ImportarCuentasFinancierasMdb", "", false},
        {"Tipos de Comprobantes      (Windows)                ", "ImportarTiposComprobanteMdb", "", false},
        {"Provincias                 (Windows)                ", "ImportarProvinciasMdb", "", false},
        {"Datos IVA Compras          (Windows)                ", "ImportarDatosIvaComprasMdb", "", false},
        {"Datos IVA Ventas           (Windows)                ", "ImportarDatosIvaVentasMdb", "", false},
        {"Asientos                   (Windows)                ", "ImportarAsientosMdb", "", true},
        {"Asiento de Apertura        (Windows)                ", nullptr, "", false},
        {"Definición de Comprobantes (Windows)                ", "ImportarDefinicionComprobantesMdb", "", false},
        {"Deudores                   (Windows)                ", "ImportarDeudoresMdb", "", false},
        {"Proveedores                (Windows)                ", "ImportarProveedoresMdb", "", false},
        {"Modelos de asiento         (Windows)                ", "ImportarModelosMdb", "", false},
        {"Cotizaciones de monedas    (Windows)                ", "ImportarCotizacionesMdb", "", false},
    }};
    // clang-format on
    return lineas;
}

void RegistrarLectoresImportacion() {
    RegistrarLectoresMaestrosDos();
    // One reader serves both DOS "Asientos" lines, 13 and 14; the variant, "MOLT6" or "OPA6",
    // tells it which was chosen.
    RegistrarLectorImportacion(QStringLiteral("ImportarAsientosDOS"), ImportarAsientosDOS);
    RegistrarLectoresTesoreriaDos();
    RegistrarLectoresWindows();
}
