#pragma once
// Customers (Deudores) and suppliers (Proveedores): contact and tax data keyed by a chart
// account's number. The account's name is the party's name; vouchers hang on the account, so
// deleting a row removes only these data. Both tables share their columns; suppliers add their
// income-tax withholding regime (CODRET) and whether they are registered (Inscripto).
//
// Every routine reads the database when it runs (rows written meanwhile by other workstations
// are seen) and throws ErrorOperacion on failure: readers run under the retry rule, writers
// inside EscribirConReintento. Nothing here shows a message.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class BaseDatos;

enum class TablaPartes { Deudores, Proveedores };

// ---- Texts of the party windows and listings

inline const QString kTituloDeudores = QStringLiteral("Deudores");                           // 3075
inline const QString kTituloProveedores = QStringLiteral("Proveedores");                     // 3090
inline const QString kMsgCuitVacio = QStringLiteral("Debe ingresar un número de C.U.I.T.");  // 3255
inline const QString kMsgProvinciaParteInexistente = QStringLiteral("Provincia Inexistente");
inline const QString kMsgRetencionInexistente = QStringLiteral("Código de Retención Inexistente");
inline const QString kDatosNoCargados = QStringLiteral("** Datos no cargados **");
// The positions of the supplier's "Inscripto" choice, as stored.
inline const QStringList kOpcionesInscripto{QStringLiteral("Indefinido"), QStringLiteral("Sí"),
                                            QStringLiteral("No")};

// ---- Rows

struct DatosParte {
    QString numero;  // the account's number, as the chart stores it
    QString contacto;
    QString domicilio;
    QString localidad;
    QString codPos;
    QString provincia;
    QString cuit;  // the masked text "##-########-#", blanks for digits not typed
    QString condIva;
    QString telefonos;
    QString telefax;
    QString email;
    // Suppliers only.
    QString codRet;
    int inscripto = 0;  // 0 "Indefinido", 1 "Sí", 2 "No"
};

// The party row of the account (its number compared without blanks at either end and without
// regard to case); nullopt when it has none. Missing values read as empty texts, a missing or
// unknown Inscripto as 0.
std::optional<DatosParte> LeerParte(BaseDatos& db, TablaPartes tabla, const QString& numero);
// Writes the row of datos.numero: the stored row is changed, or a new one added when there is
// none (one deleted or added meanwhile by another workstation is handled alike). Inside a write
// transaction.
void GrabarParte(BaseDatos& db, TablaPartes tabla, const DatosParte& datos);
// Deletes the row of the account; the account, its vouchers and the other table's row stay.
// Inside a write transaction.
void BorrarParte(BaseDatos& db, TablaPartes tabla, const QString& numero);

// True when a CUIT text has the shape of the mask: two digits, a dash, eight digits, a dash, a
// digit, with a blank for each digit not typed.
bool CuitConMascara(const QString& cuit);

// ---- Listings

// The two ways of listing: by account number (bounds are account numbers) or by name (bounds
// are the first letter of the name).
enum class OrdenListado { PorNumero, PorNombre };

// One row of the listing as the work table Informe holds it; a field the listing does not fill
// stays Null (nullopt).
struct FilaListadoParte {
    QString numero;
    QString nombre;
    QString domicilio;
    std::optional<QString> localidad;
    std::optional<QString> pcia;
    std::optional<QString> cuit;
    std::optional<QString> telefonos;
    std::optional<QString> telefax;
};

// The accounts of the table's kinds (customers '3' and '4', suppliers '2' and '4'; kind '9' is
// never listed) within the range, each with its party data or the "not loaded" marker, in the
// listing's order: by number (ascending) or by name (Spanish order). A blank bound is open: both
// blank list every account, only the first runs to the last account, only the second from the
// first. Letters compare by their base letter, without regard to case or accents (ñ after n).
// Accounts without a number are left out; a party row whose account is not in the chart is
// never listed. By name, the province and fax stay Null.
std::vector<FilaListadoParte> LeerListadoPartes(BaseDatos& db, TablaPartes tabla,
                                                OrdenListado orden, const QString& desde,
                                                const QString& hasta);
// Drops and creates temporal.Informe with the listing's columns.
void CrearInformePartes(BaseDatos& db);
// Appends the rows to temporal.Informe in written order, in one work transaction. `antes` is
// called before each row with its index, inside that transaction (it must let no events run on
// the window's thread: a run's worker polls there); when it gives false the run stops there and
// the rows written so far are committed (a statement interrupted by a stop takes them back).
// False when it was stopped.
bool EscribirInformePartes(BaseDatos& db, const std::vector<FilaListadoParte>& filas,
                           const std::function<bool(int)>& antes = {});
