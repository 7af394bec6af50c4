#pragma once
// Per-user settings of the workstation: values of the section "Tallyra" in the user's INI
// store of "Brenmoor Software" / "Tallyra". All values are text; a missing one reads as
// "Error" and the readers write its default.

#include <QString>
#include <array>
#include <initializer_list>
#include <vector>

inline const QString kOrganizacionConfiguracion = QStringLiteral("Brenmoor Software");
inline const QString kAplicacionConfiguracion = QStringLiteral("Tallyra");
inline const QString kSeccionConfiguracion = QStringLiteral("Tallyra");
inline const QString kValorFaltante = QStringLiteral("Error");

// Value names
inline const QString kOpcProximoAsiento = QStringLiteral("Próximo Asiento");
inline const QString kOpcProximoComprobante = QStringLiteral("Próximo Comprobante");
inline const QString kOpcRetencionIvaCobros = QStringLiteral("Retención de IVA en Cobros Cta Cte");
inline const QString kOpcFuenteNombre =
    QStringLiteral("Fuente de los caracteres - Nombre de la fuente");
inline const QString kOpcFuenteColor =
    QStringLiteral("Fuente de los caracteres - Color de la fuente");
inline const QString kOpcFuenteFormato =
    QStringLiteral("Fuente de los caracteres - Formato de la fuente");
inline const QString kOpcAfectarCampos =
    QStringLiteral("Afectar fuente de los campos de ingreso de datos");
inline const QString kOpcRetencionesGanancias = QStringLiteral("Retenciones a las Ganancias");
inline const QString kOpcVistaPrevia = QStringLiteral("Vista previa de comprobantes");
inline const QString kOpcOrdenarCuentas = QStringLiteral("Ordenar las cuentas en los asientos");
inline const QString kOpcLineasRejilla = QStringLiteral("Mostrar líneas en las rejillas");
inline const QString kOpcRejillaNombre =
    QStringLiteral("Fuente de las rejillas - Nombre de la fuente");
inline const QString kOpcRejillaColor =
    QStringLiteral("Fuente de las rejillas - Color de la fuente");
inline const QString kOpcRejillaFormato =
    QStringLiteral("Fuente de las rejillas - Formato de la fuente");
inline const QString kOpcRutaSistema = QStringLiteral("Ruta del sistema");
inline const QString kOpcEjercicioActual = QStringLiteral("Ejercicio actual");

// Defaults and words
inline const QString kSiguiente = QStringLiteral("Siguiente");
inline const QString kUltimo = QStringLiteral("Ultimo");
inline const QString kSi = QStringLiteral("Si");
inline const QString kSiAcento = QStringLiteral("Sí");
inline const QString kNo = QStringLiteral("No");
inline const QString kFuentePorDefecto = QStringLiteral("Ms Sans Serif");
inline const QString kColorPorDefecto = QStringLiteral("0");
inline const QString kFormatoPorDefecto = QStringLiteral("08NNNN");

// The fourteen numbering ranges of the workstation, in the order the load handles them.
struct RangoRegistro {
    QString nombre;
    QString defecto;
};
extern const std::array<RangoRegistro, 14> kRangosRegistro;

// Path of the INI file behind the store (follows QSettings::setPath).
QString ArchivoConfiguracion();

// The stored value, or "Error" when there is none.
QString LeerValor(const QString& nombre);
void GrabarValor(const QString& nombre, const QString& valor);
void BorrarValor(const QString& nombre);
// The stored value; when missing or literally "Error", writes the default and returns it.
QString LeerConDefecto(const QString& nombre, const QString& defecto);
// The value's leading whole number (0 when it has none), or -1 when it is missing.
long long LeerOpcionNumerica(const QString& nombre);
// Several numeric options read through one opening of the store (-1 for each one missing).
// They are kept and given again while the store's file stays the same, unchanged (every save
// reads the numbering ranges; a change of the file, by this program or another, or a write
// through this store reads them again).
std::vector<long long> LeerOpcionesNumericas(std::initializer_list<QString> nombres);
// Forgets the options kept (the store moved to another folder).
void OlvidarOpcionesLeidas();

// Leading whole number of a text: blanks skipped, optional sign, then digits; 0 when there
// is none or it does not fit.
long long NumeroInicial(const QString& texto);
// Leading digits of a text as a whole number (blanks before them skipped): 0 when the text does
// not start with a digit (a sign included) or the number does not fit.
long long DigitosIniciales(const QString& texto);

// Yes of a yes/no value: "Si", or "Sí" as two of the values spell it.
bool EsSi(const QString& valor);

// Writes each missing numbering range with its default; existing ones are left alone.
void InicializarRangosRegistro();
// Keeps "Ruta del sistema" equal to the program folder; writes only when it differs.
void GuardarRutaSistema();

// Options read at every load into the run-wide values, each defaulted when missing.
// The load calls the first before the workstation check and the second once the main window
// exists; LeerOpcionesUsuario runs both in that order.
void LeerOpcionesCarga();    // next numbers, VAT withholding, ranges, character font
void LeerOpcionesVentana();  // income-tax withholdings, voucher preview, account sorting
void LeerOpcionesUsuario();

// Font size and styles stored as two digits and four S/N flags: "10SNNN" is 10 pt bold.
struct FormatoFuente {
    int tamano = 8;
    bool negrita = false;
    bool cursiva = false;
    bool tachado = false;
    bool subrayado = false;
};
// A size that is not a positive number reads as 8; missing flags read as N.
FormatoFuente LeerFormatoFuente(const QString& texto);
QString EscribirFormatoFuente(const FormatoFuente& f);

// Grid options, read (and defaulted) whenever a window formats a grid.
struct OpcionesRejilla {
    bool mostrarLineas = true;
    QString nombreFuente;
    long long colorFuente = 0;
    FormatoFuente formato;
};
OpcionesRejilla LeerOpcionesRejilla();
