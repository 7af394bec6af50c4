#pragma once
// Gross-income master data: jurisdictions (Provincias), the rate of each product in each
// jurisdiction (IB_Alicuotas) and the accounts of each jurisdiction (IB_Cuentas).
//
// Codes are compared without blanks at either end and without regard to case, so a rate row
// typed "ba" belongs to the jurisdiction "BA". Every routine reads the database when it runs
// (rows written meanwhile by other workstations are seen) and throws ErrorOperacion on failure:
// readers run under the retry rule, writers inside EscribirConReintento.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class BaseDatos;

inline const QString kMsgProvinciaInexistente = QStringLiteral("Provincia inexistente");  // 3213
inline const QString kMsgSinAlicuotas = QStringLiteral("No hay alícuotas entre esos rangos");
inline const QString kTextoVolverMenu = QStringLiteral("Volver al menú anterior");  // 3001
inline const QString kSqlBuscarProvinciasIB =
    QStringLiteral("SELECT CODIGO,NOMBRE FROM PROVINCIAS ORDER BY CODIGO");

// ---- Jurisdictions

struct ProvinciaIB {
    QString codigo;  // as stored
    QString nombre;  // empty when Null
};
// The first jurisdiction (in code order) whose code matches; nullopt when there is none.
std::optional<ProvinciaIB> BuscarProvinciaIB(BaseDatos& db, const QString& codigo);

// ---- Rates

struct AlicuotaIB {
    QString provincia;  // the codes as stored
    QString producto;
    QString nombre;                  // empty when Null
    std::optional<double> alicuota;  // nullopt when Null
};
// The rate row of a jurisdiction and product; nullopt when that pair has none.
std::optional<AlicuotaIB> BuscarAlicuotaIB(BaseDatos& db, const QString& provincia,
                                           const QString& producto);
// The name of the first rate row of any jurisdiction with that product code (in jurisdiction
// and product order); nullopt when no jurisdiction has it.
std::optional<QString> NombreProductoIB(BaseDatos& db, const QString& producto);

// What the rates window confirms.
struct AlicuotaTecleada {
    QString provincia;        // the jurisdiction code as typed
    QString nombreProvincia;  // the jurisdiction name field
    QString producto;         // the product code as typed
    QString nombre;           // the product name field
    double alicuota = 0;
};
// Writes the jurisdiction (a new one takes the code upper-cased; an existing one takes the
// name) and the rate row of the pair (changed when the pair exists, else added). Codes and the
// jurisdiction name are stored without blanks at either end; the rate row keeps the case typed.
// Both rows belong to the caller's write transaction.
void GrabarAlicuotaIB(BaseDatos& db, const AlicuotaTecleada& a);
// Deletes the rate row of the pair; the jurisdiction stays. Inside a write transaction.
void BorrarAlicuotaIB(BaseDatos& db, const QString& provincia, const QString& producto);

// The rate a text reads as (decimal comma, thousands point, a sign before or after), rounded
// to two decimals half away from zero; 0 when it is not a number.
double LeerAlicuota(const QString& texto);
// "###,##0.00": 3.5 -> "3,50", -3.5 -> "-3,50".
QString FormatoAlicuota(double alicuota);

// ---- Accounts per jurisdiction

// An empty account slot as stored and shown: eight blanks.
inline const QString kCuentaIBVacia = QStringLiteral("        ");

struct CuentasIB {
    QString retenciones;  // CUERET
    QString saldoAFavor;  // CUESFAVOR
};
// The accounts of a jurisdiction (eight blanks for a Null one); nullopt when it has no row.
std::optional<CuentasIB> LeerCuentasIB(BaseDatos& db, const QString& provincia);
// Writes the row of the jurisdiction (changed when it exists, else added with CUEOTROSP left
// empty). An account is stored without blanks at either end, eight blanks when blank. Inside
// a write transaction.
void GrabarCuentasIB(BaseDatos& db, const QString& provincia, const CuentasIB& cuentas);
// Deletes the row of the jurisdiction; Provincias is left alone. Inside a write transaction.
void BorrarCuentasIB(BaseDatos& db, const QString& provincia);

// ---- Rates listing

// One line of the listing as the work table Informe holds it.
struct FilaTablaIB {
    QString provincia;
    QString producto;
    QString nombre;
    QString alicuota;  // "3,50 %"; "  0,00 %" for a missing rate
};
// The rate rows with a jurisdiction code, by jurisdiction and product. Blank bounds are open:
// both blank list every row, only "desde" from that code to the last, only "hasta" from the
// first to that code.
std::vector<FilaTablaIB> LeerTablaIB(BaseDatos& db, const QString& desde, const QString& hasta);
// Drops and creates temporal.Informe (Provincia, Producto, Nombre, Alicuota).
void CrearInformeTablaIB(BaseDatos& db);
// Appends the rows to temporal.Informe in one work-table transaction; `progreso` is told each
// row's jurisdiction before it is written.
void EscribirInformeTablaIB(BaseDatos& db, const std::vector<FilaTablaIB>& filas,
                            const std::function<void(const QString&)>& progreso = {});
