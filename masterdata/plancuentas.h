#pragma once
// Rules of the chart of accounts and the summarised chart that their windows apply when they
// show, write or delete a row. Every check reads the database when it runs, so rows written
// meanwhile by other workstations are seen. Keys are stored and sought trimmed.

#include <QString>
#include <QStringList>
#include <optional>

class BaseDatos;
class Consulta;

// A chart row's IMPUTABLE mark read from column `i`: a summary account when it holds a number
// other than 0; Null, blank and 0 mark a postable account.
bool EsCuentaResumen(const Consulta& q, int i);

// The two charts that share the summary rule.
enum class TablaPlan { Cuentas, Resumen };  // PlanCuentas, PlanCuentasResumen
QString NombreTablaPlan(TablaPlan tabla);

inline const QString kMsgCuentaInexistente = QStringLiteral("Cuenta inexistente");
inline const QString kMsgSumarizaMayor =
    QStringLiteral("La Cuenta a la que sumariza no puede ser ni mayor ni igual");
inline const QString kMsgTieneMovimientos = QStringLiteral("La cuenta tiene movimientos");
inline const QString kMsgCentroInexistentePlan = QStringLiteral("Centro de Resultados Inexistente");
inline const QString kMsgCuentaFinInexistente = QStringLiteral("Cuenta financiera inexistente");
inline const QString kMsgNoSePuedePegar = QStringLiteral("No se puede pegar");
inline const QString kMsgEliminarCuenta = QStringLiteral("¿Desea eliminar la cuenta?");
inline const QString kMsgReflejoEnUso =
    QStringLiteral("Otras cuentas sumarizan en esta. Baja cancelada");
// "La Cuenta <parent> debe ser NO IMPUTABLE"
QString MensajeDebeSerNoImputable(const QString& sumariza);
// The kind warning shown after saving a postable account whose parent is of another kind.
QString MensajeAdvertenciaTipo(const QString& sumariza, const QString& numero);

// ---- Account kinds

// The ten captions of the kind list, "0 - Otras" .. "9 - Otros Créditos/Deudas".
const QStringList& TiposCuenta();
// List position of a stored kind: a digit gives itself; missing, blank, "10" or anything
// unknown gives 0; the legacy "A" gives 9.
int IndiceTipoCuenta(const QString& almacenado, bool nulo = false);
// The stored digit of a list position.
QString DigitoTipoCuenta(int indice);
// Unit 1 of a kind-1 (financial) account.
inline const QString kUnidadCheque = QStringLiteral("CHEQUE");
inline constexpr int kTipoFinanciera = 1;

// ---- Rows of the chart

// An account as the chart window shows and writes it. Values read from the database are
// already mapped to their list positions, missing ones to the window's defaults.
struct CuentaPlan {
    QString numero;
    QString nombre;
    int tipoCuenta = 0;  // list position of the kind
    int imputable = 0;   // 0 postable ("Sí"), 1 summary ("No")
    int tipoAjuste = 0;  // 0 "0 - No Ajustable", 1 "1 - Por Indices"
    QString sumariza;
    QString reflejo;
    QString cenCos;
    QString cuentaFin;
    QString unidad;
    QString unidad2;
    int promedia = 0;  // 0 "Promedia", 1 "Totaliza"
    bool imputaAsientos = true;
};

// The account with that number (trimmed), nullopt when there is none. A missing name reads as
// one blank; the kind by IndiceTipoCuenta; IMPUTABLE, TipoAjuste and Promedia outside their
// lists as 0; a missing ImputaAsientos as false.
std::optional<CuentaPlan> LeerCuenta(BaseDatos& db, const QString& numero);

// Writes the account in one transaction: a new row (alta) or the existing row of its number.
// A summary account is written without Reflejo and a kind-1 account with unit 1 "CHEQUE".
// False when, in change mode, the row no longer exists (nothing is written).
bool GrabarCuenta(BaseDatos& db, const CuentaPlan& cuenta, bool alta);

// ---- Rules

// The parent check of both charts: empty when `sumariza` is blank or names an existing summary
// row whose number sorts strictly before `numero` (character codes); otherwise the refusal
// message ("Cuenta inexistente", "La Cuenta X debe ser NO IMPUTABLE" or "La Cuenta a la que
// sumariza no puede ser ni mayor ni igual").
QString ValidarSumariza(BaseDatos& db, TablaPlan tabla, const QString& numero,
                        const QString& sumariza);

// True when any entry line (AsiReng) posts to the account (trimmed number).
bool CuentaTieneMovimientos(BaseDatos& db, const QString& numero);

// True when the kind warning applies after saving: the parent is not blank and exists, the
// account is postable and the parent's kind differs (a parent without a kind differs; the
// legacy "A" counts as 9).
bool CorrespondeAdvertenciaTipo(BaseDatos& db, const QString& sumariza, int imputable,
                                int tipoCuenta);

// Name of a row of a chart, a centre or a financial account (trimmed key); nullopt when the
// row does not exist. A missing name reads as empty.
enum class TablaNombres { PlanCuentas, PlanCuentasResumen, CenCos, CuentasFin };
std::optional<QString> NombreDe(BaseDatos& db, TablaNombres tabla, const QString& clave);

// Deletes the account in one transaction unless an entry line posts to it. False (nothing
// deleted) when it has entry lines.
bool BorrarCuenta(BaseDatos& db, const QString& numero);

// ---- Summarised chart

struct CuentaResumen {
    QString numero;
    QString nombre;  // a missing name reads as one blank
    int imputable = 0;
    QString sumariza;
};
std::optional<CuentaResumen> LeerCuentaResumen(BaseDatos& db, const QString& numero);
// False when, in change mode, the row no longer exists.
bool GrabarCuentaResumen(BaseDatos& db, const CuentaResumen& cuenta, bool alta);
// True when any account of the full chart maps to it (Reflejo compared trimmed).
bool ReflejoEnUso(BaseDatos& db, const QString& numero);
// Deletes the row unless an account maps to it; false (nothing deleted) when one does.
bool BorrarCuentaResumen(BaseDatos& db, const QString& numero);
