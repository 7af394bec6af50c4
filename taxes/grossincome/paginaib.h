#pragma once
// The HTML page of one jurisdiction in the monthly gross-income process, line by line as the
// run writes it: head (jurisdiction, coefficient, month), the month's base per product, the
// rate rows, the tax determined, the credit balance, withholdings, other payments and the
// balance to pay or in favour. Amounts show two decimals (half away from zero) right-aligned
// in their field; a wider amount is written whole, never cut. Names are cut or padded to 20
// characters and HTML-escaped. The file is Windows-1252 with CR LF line ends and declares no
// character set.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "importe.h"

// The page's text as Windows-1252; a character the code page lacks becomes "?".
QByteArray AWindows1252(const QString& texto);
// "&", "<" and ">" as entities.
QString EscaparHtml(const QString& texto);
// A two-decimal amount right-aligned in `ancho` (15, 16 or 18) characters.
QString MontoPaginaIB(const Importe& valor, int ancho);
// An amount as the page shows it and as its totals add it: rounded to two decimals.
Importe ComoSeMuestra(const Importe& valor);

class PaginaIB {
  public:
    // Lines 1 to 16. `codigo` and `nombre` as stored; `anio` as the run took it.
    void Cabecera(int numero, const QDateTime& momento, const QString& codigo,
                  const QString& nombre, double coeficiente, int mes, int anio);
    // Line 17: a product's base (Art. 2 share, Art. 13 share and their sum).
    void Base(const QString& producto, const Importe& base2, const Importe& base13);
    // Lines 18 to 20.
    void TituloAlicuotas();
    // Line 21: a product's rate and taxes.
    void Alicuota(const QString& producto, double alicuota, const Importe& art2,
                  const Importe& art13, const Importe& total);
    // Lines 22 and 23.
    void Impuesto(const Importe& t2, const Importe& t13, const Importe& tt);
    // Lines 24 to 27: the three amounts as shown (other payments empty when not typed) and
    // the result, "Saldo a pagar" from 0 up, "Saldo a favor" below.
    void Saldos(const Importe& saldoAFavor, const Importe& retenciones,
                const std::optional<Importe>& otrosPagos, const Importe& resultado);
    // Lines 28 to 30.
    void Pie();

    const QStringList& Lineas() const { return lineas_; }
    // Writes the lines written so far, replacing the file whole (a failed write leaves the old
    // one as it was). False with the reason on failure.
    bool Guardar(const QString& ruta, QString* error) const;

  private:
    QStringList lineas_;
};
