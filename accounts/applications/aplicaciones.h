#pragma once
// The applications window's data: its work table ApliTmp (one row per application shown,
// every column text as the grid shows it), the reading of an applicant with its recorded
// applications, the look-up of a voucher typed in the grid, the checks before saving and the
// save itself. Nothing here shows a message; the window does.

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "importe.h"
#include "referencia_comprobante.h"

class BaseDatos;

// ---- Texts of the applications window

inline const QString kTituloAplicaciones = QStringLiteral("Aplicaciones");  // 3224
inline const QString kMsgComprobanteInexistente =
    QStringLiteral("Comprobante inexistente");  // 3179
inline const QString kMsgAsientoDeEsteEjercicio =
    QStringLiteral("El asiento debe ser de este ejercicio");
inline const QString kMsgAplicarASiMismo =
    QStringLiteral("No se puede aplicar el comprobante a sí mismo");
inline const QString kMsgMovimientoInexistente = QStringLiteral("Movimiento inexistente");  // 3189
inline const QString kMsgSuperaPendiente =
    QStringLiteral("El Importe a aplicar no puede superar al Importe Pendiente");
inline const QString kMsgBorrarGrabada = QStringLiteral(
    "Utilizar [F5] solo para borrar una imputación nueva. Para eliminar una imputación ya "
    "grabada hacer 'click' con el mouse sobre la columna 'Borra' de la imputación a borrar y "
    "luego grabar la operación");  // 3193
inline const QString kMsgNoAgregadaAun = QStringLiteral("Esta imputación no ha sido agregada aún");
inline const QString kMsgConfirmaAplicacion = QStringLiteral("¿Confirma la aplicación?");
inline const QString kMsgAplicacionRealizada =
    QStringLiteral("Aplicación realizada con éxito");                                        // 3036
inline const QString kMsgSeleccionarCuenta = QStringLiteral("Debe seleccionar una cuenta");  // 3197
inline const QString kMsgSeleccionarAsiento =
    QStringLiteral("Debe seleccionar un asiento");  // 3196
inline const QString kPistaCuentaAplica =
    QStringLiteral("Ingresar la Cuenta del Cliente o Proveedor - [F1] Buscar [ENTER] Confirma");
inline const QString kPistaAsientoAplica =
    QStringLiteral("Ingresar el Número de Asiento del Comprobante - [F1] Buscar");
inline const QString kPistaGrillaAplica =
    QStringLiteral("[F1] Buscar - [F2] Grabar - [F5] Borrar imputación nueva");
// "Existe más de una imputación para el asiento N"
QString MensajeImputacionRepetida(long long asiento);

// ---- Work table ApliTmp

inline const QString kNuevaSi = QStringLiteral("S");
inline const QString kNuevaNo = QStringLiteral("N");
inline const QString kMarcaBorrar = QStringLiteral("X");

struct FilaAplicacion {
    long long rowid = 0;
    QString nuevo = kNuevaSi;  // "S" added since the applicant was read, "N" recorded
    QString borrar;            // "X": a recorded application marked for removal
    QString asiento = QStringLiteral("0");
    QVariant ejercicio = -1;  // the carried voucher's year; Null on recorded current-year rows
    QString tComp;
    QString nComp;  // "<letter or blank> 0000-00000000"
    QString detalle;
    QString monto = QStringLiteral("0");
    QString pendiente = QStringLiteral("0");
    QString saldPend = QStringLiteral("N");  // "S": a voucher carried from an earlier year
    QString importe = QStringLiteral("0");

    bool Nueva() const { return nuevo == kNuevaSi; }
    bool Marcada() const { return borrar == kMarcaBorrar; }
    bool Transportada() const { return saldPend == u"S"; }
    long long Numero() const;     // the entry number's numeric value
    long long Ejercicio() const;  // the year as a number (0 when Null)
    ReferenciaComprobante Referencia() const { return {Numero(), Transportada(), Ejercicio()}; }
    Importe ImporteAplicado() const;  // 0 when the text is not a number
    Importe Pendiente() const;
};

// The blank row: new, entry 0, year -1, amounts 0, current-year.
FilaAplicacion FilaEnBlanco();

// Drops and creates temporal.ApliTmp.
void CrearApliTmp(BaseDatos& db);
void VaciarApliTmp(BaseDatos& db);
// Adds a row and returns its rowid.
long long AgregarFilaApliTmp(BaseDatos& db, const FilaAplicacion& f);
void GuardarFilaApliTmp(BaseDatos& db, const FilaAplicacion& f);
void QuitarFilaApliTmp(BaseDatos& db, long long rowid);
std::vector<FilaAplicacion> LeerApliTmp(BaseDatos& db);
// Empties ApliTmp and adds one blank row.
void ReiniciarApliTmp(BaseDatos& db);

// ---- Reading

// The applicant as its labels show it.
struct Aplicante {
    Importe pendiente;  // Monto - Pagado
    QString tComp;
    QString lComp;
    QString bComp;  // "0000"
    QString nComp;  // "00000000"
};

// Empties ApliTmp; reads the applicant among the account's current-year vouchers (nullopt when
// it is not one of them; an empty account has none) and fills ApliTmp with its recorded
// applications, to current-year vouchers and then to carried ones, each in written order; one blank
// row when it has none. Throws.
std::optional<Aplicante> ArmarApliTmp(BaseDatos& db, const QString& cuenta, long long aplicante);

// A voucher of the account typed in the grid: the current-year one with that entry number, or
// the carried one with that entry number and year. Its columns as the grid shows them; nullopt
// when there is none (an empty account has none). Throws.
std::optional<FilaAplicacion> LeerComprobanteAplicado(BaseDatos& db, const QString& cuenta,
                                                      long long asiento, bool transportado,
                                                      long long ejercicio);

// ---- Checks

// True when two rows name the same voucher (referencia_comprobante.h).
bool MismoComprobante(const FilaAplicacion& a, const FilaAplicacion& b);
// The lowest entry number above 0 that more than one unmarked row names for the same voucher.
std::optional<long long> ImputacionRepetida(const std::vector<FilaAplicacion>& filas);
// The total of the amounts of the new rows.
Importe TotalNuevos(const std::vector<FilaAplicacion>& filas);
// The amounts of the recorded applications marked for removal (of one voucher when given):
// saving frees them.
Importe Liberado(const std::vector<FilaAplicacion>& filas, const FilaAplicacion* de = nullptr);

// ---- Saving

// What a save found.
struct GrabacionAplicaciones {
    enum Resultado {
        Grabadas,
        Cancelada,        // the user cancelled the retry prompt
        Repetida,         // two unmarked rows for one voucher
        SuperaPendiente,  // a new row above its voucher's pending amount, or the new rows
                          // together above the applicant's
    } resultado = Grabadas;
    long long asiento = 0;  // Repetida, SuperaPendiente: the voucher (0: the applicant)
};

// In one write transaction: checks every row again against the vouchers as they stand (one
// unmarked row per voucher; each new row within its voucher's pending amount and the new rows
// together within the applicant's, what the save frees counting as pending), then deletes the
// recorded applications marked for removal (matched by applicant, applied voucher and amount),
// inserts the unmarked new rows that name a voucher with an amount other than 0, and recomposes
// the applied amount of every voucher in the grid and of the applicant. A refusal writes nothing.
GrabacionAplicaciones GrabarAplicaciones(BaseDatos& db, const QString& cuenta, long long aplicante,
                                         const std::vector<FilaAplicacion>& filas);
