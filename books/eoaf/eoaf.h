#pragma once
// Statement of sources and uses of funds: the work tables, the list of funds accounts, the
// exchange rates and allocations it reads, and the three layouts, each computed in two steps:
// Calcular... fills its work table, Emitir... reads it with the balances, pending vouchers and
// transfers and returns the rows of the page (pagina_eoaf.h writes them).
//
// A funds account is a postable account of the chart with TipoCuenta '1' (cash and banks); a
// financial account is a row of CuentasFin; a result centre a row of CenCos (Imputable 1: a
// summary centre). The funds accounts of a run are the rows of EOAF_CuenTmp: the marked ones
// when there is a mark, else all of them.
//
// The cash vouchers (FonMovCon) are read only when the year file has that table.
//
// Every routine here reads `db` (the company database with the scratch database attached as
// "temporal") and throws ErrorOperacion or SQLite errors; none shows a message.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "importe.h"

class BaseDatos;

inline const QString kTituloEOAF = QStringLiteral("EOAF");
inline const QString kTituloPaginaEOAF = QStringLiteral("Estado de Origen y Aplicación de Fondos");
inline const QString kMsgElegirMonedaEOAF = QStringLiteral("Elegir la moneda a utilizar");
inline const QString kTextoEsperaEOAF = QStringLiteral("Espere, por favor..");
inline const QString kTextoPendientesEOAF =
    QStringLiteral("Procesando Pendientes de Aplicación. Espere, por favor...");
inline const QString kTextoTransferenciasEOAF =
    QStringLiteral("Procesando Transferencias entre Cuentas. Espere, por favor...");

enum class TipoEOAF {
    Centros = 0,            // by result centre (page EOAF1)
    CuentasFin = 1,         // by financial account (page EOAF2)
    CentrosCuentasFin = 2,  // by result centre and financial account (page EOAF3)
};

// What Parametros gives the window: the default dates as dd/mm/yyyy (empty when Null or
// without a row), the fiscal year's start and the opening entry (ASIAPER; 1 when Null, 0
// without a row).
struct ParametrosEOAF {
    QString fechaD, fechaH;
    QDate inicioEjercicio;
    long long asientoApertura = 0;
};
ParametrosEOAF LeerParametrosEOAF(BaseDatos& db);

// Status-line texts of a run ("Procesando Cuenta ...").
using AvisoEOAF = std::function<void(const QString&)>;

// Drops and creates EOAF_CuenTmp and the four report tables (Informe, Informe2, Total,
// Informe3) in the scratch database.
void CrearTablasEOAF(BaseDatos& db);
// Drops and creates the four report tables only (other report windows re-create tables of
// the same names with layouts of their own).
void CrearTablasInformeEOAF(BaseDatos& db);
// Fills EOAF_CuenTmp with the funds accounts of the chart in number order, unmarked.
void CargarCuentasEOAF(BaseDatos& db);

struct PedidoEOAF {
    TipoEOAF tipo = TipoEOAF::CuentasFin;
    QDate desde, hasta;     // both ends included; an invalid date leaves that end open
    bool marcadas = false;  // only the marked rows of EOAF_CuenTmp
    int moneda = 1;         // 1 to 5: the currency of the layout by financial account
    QDate inicioEjercicio;  // a from-date equal to it takes the opening entry's lines
    long long asientoApertura = 1;
};

struct CuentaEOAF {
    QString numero;
    QString nombre;
};
// The funds accounts of the run in number order.
std::vector<CuentaEOAF> ListaCuentasEOAF(BaseDatos& db, bool marcadas);

// The rates of one currency, read once: ConvertirMoneda divides by the rate of the latest row
// dated on or before the date (1 before the first row, or when that rate is empty or 0), as
// CotizacionDelDia does.
class CotizacionesEOAF {
  public:
    CotizacionesEOAF(BaseDatos& db, int moneda);
    double Tasa(const QDate& fecha) const;
    Importe ConvertirMoneda(const QDate& fecha, const Importe& monto) const;

  private:
    std::map<QDate, double> tasas_;
};

// The amount allocated to financial accounts per journal entry (FonFinan), read once.
class AsignacionesEOAF {
  public:
    explicit AsignacionesEOAF(BaseDatos& db);
    // The part of a voucher's amount not yet allocated: the amount itself when the entry has
    // no allocation, else the amount less the absolute value of its allocated total (a Null
    // total counts 0).
    Importe PendienteDeAplicar(long long asiento, const Importe& monto) const;

  private:
    QHash<long long, Importe> asignado_;
};

// ---- The page's rows

struct FilaEOAF {
    enum class Forma {
        Importes,   // label, one cell per column, total
        Subtotal,   // hyphens as label, bold cells and total
        Separador,  // hyphens in every cell
        Regla,      // a horizontal rule across the table
        Titulo,     // a bold label alone
    };
    Forma forma = Forma::Importes;
    QString etiqueta;
    std::vector<Importe> celdas;  // one per column
    Importe total;
    bool etiquetaNegrita = false;
    bool importesNegrita = false;  // the cells
    bool totalNegrita = false;
    bool saltoAntes = false;  // a line break before the row
};

struct PaginaEOAF {
    TipoEOAF tipo = TipoEOAF::CuentasFin;
    QStringList columnas;  // captions, in order
    std::vector<FilaEOAF> filas;
};

// The sum of a row's cells.
Importe SumaCeldas(const std::vector<Importe>& celdas);

// By result centre. Calcular: false when the list of funds accounts is empty (Informe stays
// empty).
bool CalcularEOAFCentros(BaseDatos& db, const PedidoEOAF& p, const AvisoEOAF& aviso = {});
PaginaEOAF EmitirEOAFCentros(BaseDatos& db, const PedidoEOAF& p, const AvisoEOAF& aviso = {});

// By financial account, in the request's currency.
void CalcularEOAFCuentasFin(BaseDatos& db, const PedidoEOAF& p, const AvisoEOAF& aviso = {});
PaginaEOAF EmitirEOAFCuentasFin(BaseDatos& db, const PedidoEOAF& p, const AvisoEOAF& aviso = {});

// By result centre and financial account. Calcular: false when the list is empty.
bool CalcularEOAFCentrosCuentasFin(BaseDatos& db, const PedidoEOAF& p, const AvisoEOAF& aviso = {});
PaginaEOAF EmitirEOAFCentrosCuentasFin(BaseDatos& db, const PedidoEOAF& p);
