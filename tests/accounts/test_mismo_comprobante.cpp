// When two application rows name the same voucher: one rule for the receipt's grid and the
// applications window.
#include <gtest/gtest.h>

#include "aplicaciones.h"
#include "aplicaciones_recibo.h"

namespace {

// The references in the table are written as entry number, carried flag and year, with -1 for no
// known year.
struct Caso {
    const char* nombre;
    ReferenciaComprobante a, b;
    bool mismo;
};

// The carried flag becomes the text "S" or "N" in a receipt row, while the entry number stays a
// number.
FilaCtaCte FilaRecibo(const ReferenciaComprobante& r) {
    FilaCtaCte f;
    f.asiento = r.asiento;
    f.saldPend = r.transportado ? QStringLiteral("S") : QStringLiteral("N");
    f.ejercicio = r.ejercicio;
    return f;
}

// Here the entry number is stored as text, so -5 becomes "-5" and the comparison has to cope with
// it in that form.
FilaAplicacion FilaAplica(const ReferenciaComprobante& r) {
    FilaAplicacion f;
    f.asiento = QString::number(r.asiento);
    f.saldPend = r.transportado ? QStringLiteral("S") : QStringLiteral("N");
    f.ejercicio = r.ejercicio;
    return f;
}

}  // namespace

TEST(MismoComprobante, UnaReglaParaReciboYAplicaciones) {
    const Caso casos[] = {
        {"mismo asiento del año", {10, false, -1}, {10, false, -1}, true},
        {"otro asiento", {10, false, -1}, {11, false, -1}, false},
        {"el del año y uno transportado", {10, false, -1}, {10, true, 2023}, false},
        {"transportados del mismo año", {10, true, 2023}, {10, true, 2023}, true},
        {"transportados de otro año", {10, true, 2023}, {10, true, 2024}, false},
        // A carried voucher of unknown year is not taken for the one of a known year.
        {"año desconocido y año conocido", {10, true, -1}, {10, true, 2023}, false},
        {"año conocido y año desconocido", {10, true, 2023}, {10, true, -1}, false},
        {"los dos de año desconocido", {10, true, -1}, {10, true, -1}, true},
        {"sin comprobante", {0, false, -1}, {0, false, -1}, false},
        {"asiento negativo", {-5, false, -1}, {-5, false, -1}, false},
    };
    // Each pair is compared three ways: as bare references, as receipt rows and as application
    // rows. If only one form fails, the fault lies in how that row is turned into a reference.
    // Entries 0 and -5 must not match even themselves.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(MismoComprobante(c.a, c.b), c.mismo);
        EXPECT_EQ(FilaRecibo(c.a).MismoComprobante(FilaRecibo(c.b)), c.mismo);
        EXPECT_EQ(MismoComprobante(FilaAplica(c.a), FilaAplica(c.b)), c.mismo);
    }
}
