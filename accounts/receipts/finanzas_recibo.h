#pragma once
// The financial allocation of a receipt: the work table FinTmpCtaCte of the receipt window's
// grid "IMPUTACION FINANCIERA" (one row per amount allocated to a result centre and a financial
// account), its loading from FonFinan and its writing back.
//
// FonFinan rows of a receipt carry Origen 0 and the receipt's entry; the cash window writes
// rows of its own (Origen 1, the entries of its lines). The receipt window selects by entry and
// changes or deletes only the rows it loaded, by NumFin.
//
// Work-table routines and readers throw ErrorOperacion; GrabarFinanzasRecibo runs inside the
// save's write transaction. Nothing here shows a message.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "importe.h"

class Transaccion;

class BaseDatos;
class SentenciasRecibo;

inline const QString kTablaFinanzas = QStringLiteral("FinTmpCtaCte");

// ---- Texts of the grid

inline const QString kTituloGrillaFinanzas = QStringLiteral("IMPUTACION FINANCIERA");
inline const QString kPistaCentro =
    QStringLiteral("Ingresar el Centro de Resultados - [F1] Buscar - [Insert] Agregar");
inline const QString kPistaCuentaFin =
    QStringLiteral("Ingresar la Cuenta Financiera - [F1] Buscar - [Insert] Agregar");
inline const QString kPistaAutomatico =
    QStringLiteral("Calcula las imputaciones financieras automáticamente");
inline const QString kMsgCentroNoImputable =
    QStringLiteral("El Centro de Resultados es no Imputable");
inline const QString kMsgImputacionNoAgregadaFinanzas =
    QStringLiteral("Esta imputación no ha sido agregada aún");
inline const QString kSqlBuscarCentros =
    QStringLiteral("SELECT NUMERO,NOMBRE FROM CENCOS ORDER BY NUMERO");
inline const QString kSqlBuscarCuentasFin =
    QStringLiteral("SELECT NUMERO,NOMBRE FROM CUENTASFIN ORDER BY NUMERO");

// ---- Rows

struct FilaFinanzas {
    long long item = 0;  // ITEM: the row's key and order
    QString borrar;      // "X": marked for removal
    long long asiento = -1;
    long long numFin = 0;  // 0 on rows not yet saved
    QString cenCos;
    QString cuentaFin;
    QString descrip1;  // the centre's name
    QString descrip2;  // the financial account's name
    QString importe = QStringLiteral("0");

    bool Marcada() const { return borrar == u"X"; }
    Importe ImporteAsignado() const;  // 0 when the text is not a number
};

FilaFinanzas FilaFinanzasEnBlanco();

// The work table an allocation grid shows: by default the receipt's FinTmpCtaCte, every row,
// keyed by ITEM. With `linea` set, the rows of one cash voucher line in a table keyed by rowid
// whose ITEM names the line: the rows of its entry once it is posted, else those of its ITEM;
// rows added there carry both.
struct TablaFinanzas {
    QString nombre = kTablaFinanzas;
    struct Linea {
        long long item = -1;
        long long asiento = -1;
    };
    std::optional<Linea> linea;
};

// Drops and creates the work table in the scratch database.
void CrearTablaFinanzas(BaseDatos& db);
// Empties it and adds one blank row. The form with a transaction writes inside the caller's
// work transaction; the other in its own.
void ReiniciarFinanzas(BaseDatos& db);
void ReiniciarFinanzas(Transaccion& t);
std::vector<FilaFinanzas> LeerFilasFinanzas(BaseDatos& db, const TablaFinanzas& t = {});
// The same of the receipt's own grid through the save's kept statement.
std::vector<FilaFinanzas> LeerFilasFinanzas(BaseDatos& db, SentenciasRecibo& s);
long long AgregarFilaFinanzas(BaseDatos& db, const FilaFinanzas& f, const TablaFinanzas& t = {});
void GuardarFilaFinanzas(BaseDatos& db, const FilaFinanzas& f, const TablaFinanzas& t = {});

// The sum of the amounts of the rows not marked for removal.
Importe TotalFinanzas(const std::vector<FilaFinanzas>& filas);

// Fills the work table with the FonFinan rows of the entry (amounts shown positive, with the
// names of centre and financial account); one blank row when there is none. The form with a
// transaction reads and writes inside the caller's work transaction; the other writes in its own.
void CargarFinanzasCtaCte(BaseDatos& db, long long asiento);
void CargarFinanzasCtaCte(Transaccion& t, long long asiento);

// A result centre: its name and whether it takes allocations (a missing Imputable does not).
struct CentroFinanzas {
    QString numero;
    QString nombre;
    bool imputable = false;
};
std::optional<CentroFinanzas> LeerCentroFinanzas(BaseDatos& db, const QString& numero);
// A financial account: its stored number and name.
std::optional<std::pair<QString, QString>> LeerCuentaFinanzas(BaseDatos& db, const QString& numero);

// ---- Writing (inside the save's transaction)

struct ReciboFinanzas {
    long long asiento = 0;
    int toper = 0;
    long long numRec = 0;
    QDate fecha;
    QDate fComp;
    int moneda = 0;
    QString cuentaDisp;
};
// Writes the grid's rows (as read from its work table): a saved row (NumFin) marked "X" or
// brought to 0 is deleted, another saved row is updated in place (inserted again when it was
// deleted meanwhile), a new row with an amount is inserted. Amounts are written positive for a
// collection and negative otherwise.
void GrabarFinanzasRecibo(BaseDatos& db, const ReciboFinanzas& r,
                          const std::vector<FilaFinanzas>& filas, SentenciasRecibo& s);
