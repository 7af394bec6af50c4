#pragma once
// The rules of the VAT books over one voucher, free of the database: how each line of the
// entry adds to the columns (by its VAT letter and by the set-up slot its account fills), the
// voucher's totals and whether it is listed, the VAT per rate of the whole book, the party
// shown, and the texts of the voucher's identity.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

#include "datos_iva.h"
#include "importe.h"

// A line of an entry as the books read it (every line of an entry dated in the range counts,
// whatever its own date).
struct RenglonIva {
    QString cuenta;  // as stored
    QString iva;     // VAT letter, upper-cased
    Importe debe;
    Importe haber;
    // The side the line stands on, as stored, never negated: Debe, or Haber when Debe is 0.
    Importe Monto() const { return debe.EsCero() ? haber : debe; }
};

// The chart as the books read it, keyed by ClaveTexto.
struct CuentaPlanIva {
    QString nombre;
    QString tipo;  // TipoCuenta, trimmed
};
using PlanIva = QHash<QString, CuentaPlanIva>;

// The account of the first line (in the order given) whose account is in the chart with a
// kind among `tipos` ("234"); its name into `nombre`. Empty when no line qualifies.
QString PrimeraCuentaDeTipo(const std::vector<RenglonIva>& renglones, const PlanIva& plan,
                            const QString& tipos, QString* nombre = nullptr);
// The party account of an entry found among its lines: kinds 2, 3 or 4 (supplier, customer,
// both). Shared by the two books.
QString CuentasDelAsiento(const std::vector<RenglonIva>& renglones, const PlanIva& plan,
                          QString* nombre = nullptr);

// Where the amounts of a set-up account go.
enum class EfectoIva {
    Iva1,             // IVA1 (and rate slot 1)
    Iva2,             // IVA2 (and its rate slot)
    Iva3,             // purchases: a rate slot of IVA3
    NotaCredito,      // IvaNC (and its rate slot)
    RetNoInscriptos,  // sales: RetNoIns
    Retencion,        // sales: Reten +
    DevRetencion,     // sales: Reten -
    Percepcion,       // the perception
    RetTerceros,      // purchases: withholding to third parties
};
struct DestinoIva {
    EfectoIva efecto = EfectoIva::Iva1;
    int ranura = -1;  // rate slot 0..10, -1 for the columns without a rate
};

constexpr int kRanurasTasa = 11;

// The account columns of a book: each set-up account (CuentasDatosIva order) with its
// destination; the first slot that names an account decides, and an empty slot matches no
// line (not even one without an account).
class CuentasLibroIva {
  public:
    CuentasLibroIva(LibroIva libro, const std::vector<QString>& cuentas);
    // Nothing when the account fills no slot.
    const DestinoIva* Destino(const QString& cuenta) const;

  private:
    QHash<QString, DestinoIva> destinos_;
};

// One voucher's columns while its lines are read.
struct ComprobanteIva {
    Importe gravado, otrosGrav, noGravado, exento, otros;
    Importe iva1, iva2, ivaNC, retNoIns, percepcion, reten, retTerceros;
    Importe tasa1, tasa2, tasa3;
    std::array<Importe, kRanurasTasa> tasaRanura{};
    std::array<Importe, kRanurasTasa> importeRanura{};

    // G taxed, N non-taxed, E exempt, X Otros -, Z Otros +, Y OtrosGrav -; other letters none.
    void SumarLetra(const QString& iva, Importe monto);
    // A line on a set-up account at the account's rate.
    void SumarCuenta(const DestinoIva& destino, Importe monto, Importe tasa);

    Importe NetoGrav() const { return gravado + otrosGrav; }
    Importe NoGravEx() const { return noGravado + exento; }
    // Purchases: slots 3 to 6 together.
    Importe Iva3() const;
    // Sales: the perception; purchases: perception plus withholding to third parties.
    Importe PercepcionMostrada(LibroIva libro) const;
    // The voucher's total; `sumaPercepcion` adds the perception (mode "S"), else subtracts it.
    Importe Total(LibroIva libro, bool sumaPercepcion) const;
    // Sales: a total other than 0. Purchases: anything in NetoGrav, non-taxed, exempt,
    // Gravado, Otros or the total.
    bool SeLista(LibroIva libro, bool sumaPercepcion) const;
};

// The VAT of the book per rate: rows in the order their rates first occurred; slots with a
// rate above 0 add their amount to the row of their rate.
struct FilaTasaIva {
    Importe tasa;
    Importe importe;
};
class TasasLibroIva {
  public:
    using Fila = FilaTasaIva;
    void Sumar(const ComprobanteIva& c);
    void Sumar(const TasasLibroIva& otras);
    // The rows whose sum is not 0: in first-occurrence order, or by ascending rate.
    std::vector<Fila> Filas(bool ordenadasPorTasa) const;

  private:
    void Agregar(Importe tasa, Importe importe);
    std::vector<Fila> filas_;
};

// The party's name and CUIT.
struct OcasionalIva {
    bool existe = false;
    QString nombre;
    QString cuit;
};
struct PartesIva {
    PlanIva plan;
    QHash<QString, QString> deudores;     // CUIT by customer account (ClaveTexto)
    QHash<QString, QString> proveedores;  // CUIT by supplier account
};
struct ParteIva {
    QString nombre;
    QString cuit;
};
// Sales: an occasional party always wins; else the party account (the header's, or one found
// among the lines) gives the chart name with the customer's CUIT, or the supplier's.
// Purchases: an occasional party with a CUIT wins; else the supplier's CUIT, or the
// customer's; an occasional party without a CUIT comes last. `renglones` are all the entry's
// lines in stored order.
ParteIva ParteDelComprobante(LibroIva libro, const QString& cuentaCabecera,
                             const OcasionalIva& ocasional,
                             const std::vector<RenglonIva>& renglones, const PartesIva& partes,
                             bool buscarCuentaEnAsiento);

// Voucher date as the book shows it: "dd/mm/yy"; empty for an invalid date.
QString FechaLibroIva(const QDate& fecha);
// Point of sale "0000", "-", number "00000000" (each part empty when Null): "0003-00001245".
QString NumeroComprobanteIva(const QVariant& puntoVenta, const QVariant& numero);
