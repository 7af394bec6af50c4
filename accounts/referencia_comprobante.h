#pragma once
// The voucher an application row names, and when two rows name the same one.

// Its entry number (0 or less: the row names none), whether it was carried from an earlier
// year, and for a carried one that year as the row holds it (an unknown year is a value of its
// own).
struct ReferenciaComprobante {
    long long asiento = 0;
    bool transportado = false;
    long long ejercicio = 0;
};

// The same voucher: both name one, with the same entry number and origin, and a carried one
// from the same year. A carried voucher of unknown year is the same only as another of unknown
// year: it is never taken for the voucher of a year that is known.
constexpr bool MismoComprobante(const ReferenciaComprobante& a, const ReferenciaComprobante& b) {
    if (a.asiento <= 0 || b.asiento <= 0) return false;
    if (a.asiento != b.asiento || a.transportado != b.transportado) return false;
    return !a.transportado || a.ejercicio == b.ejercicio;
}
