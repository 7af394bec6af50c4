#pragma once
// Fiscal years of the companies: the rows of RUTAS that count, the checks of a new year's code
// and name, the creation of a new year (a copy of the template, optionally inheriting the
// master tables of the company's previous year) and the removal of a year from the list.
//
// A new year is made in this order: the copy of the template is made under a temporary name in
// the year's folder, brought up to the current schema, filled by the inheritance, checked, and
// only then given its final name; its RUTAS row is added last, in one transaction that refuses a
// code or a name taken meanwhile by another workstation. Any failure says what failed and
// leaves neither a RUTAS row nor a half-made file.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class BaseDatos;
class QWidget;

inline constexpr int kLargoNombreEjercicio = 50;
inline constexpr int kCodigoEjercicioMaximo = 9999;

// Texts of the fiscal years.
inline const QString kTextoEjercicioCreado = QStringLiteral("El nuevo ejercicio ha sido creado!");
inline const QString kTextoEjercicioEnUso =
    QStringLiteral("No puede quitar el ejercicio porque está siendo utilizado");
inline const QString kTextoCodigoCero =
    QStringLiteral("Debe ingresar un código de ejercicio mayor a cero");
inline const QString kTextoCodigoExiste = QStringLiteral("El código ya existe para otro ejercicio");
inline const QString kPromptNombreEjercicio =
    QStringLiteral("Ingresar el nombre del ejercicio. No superar los 50 caracteres.");
inline const QString kTituloNombreEjercicio = QStringLiteral("Agregar ejercicio");
inline const QString kTextoNombreLargo = QStringLiteral("No debe superar los 50 caracteres");
inline const QString kTextoNombreEspacios =
    QStringLiteral("No se pueden ingresar espacios en el nombre del ejercicio");
inline const QString kTextoNombreCaracteres =
    QStringLiteral("No se pueden ingresar los caracter '\\   /   &'  en el nombre del ejercicio");
inline const QString kTextoNombreInvalido = QStringLiteral(
    "El nombre del ejercicio no puede ser \".\" ni \"..\" ni contener caracteres de control ni "
    "los caracteres ': * ? \" < > |'");
inline const QString kTextoSinAnterior = QStringLiteral(
    "Error: No se puede crear el ejercicio. El ejercicio anterior no existe o es incorrecto.");

// One fiscal year of RUTAS that counts: company and name not Null and the stored check value
// equal to that of the company name.
struct FilaEjercicio {
    int ejercicio = 0;
    QString sociedad;
    QString nombre;
};

// Opens gDbRutas when it is not open, creating the routes database when it is missing.
// Throws ErrorOperacion when it cannot be opened.
void AsegurarBaseRutas();

// The counting rows of RUTAS in code order.
std::vector<FilaEjercicio> LeerEjercicios(BaseDatos& rutas);
// Every row of RUTAS (code, year name, company) in code order, for the code dialog.
std::vector<FilaEjercicio> LeerTodasLasRutas(BaseDatos& rutas);

// The code the code dialog proposes: the highest code in use plus 1; nothing when RUTAS is
// empty or the highest code is already the largest one (9999).
std::optional<int> ProponerCodigoEjercicio(BaseDatos& rutas);
// The refusal of a code (text 3136 for 0, 3137 for a code in use, any company), or nothing.
std::optional<QString> ValidarCodigoEjercicio(int codigo, BaseDatos& rutas);

// The refusal of a year name (already trimmed), in the order of the checks, or nothing.
std::optional<QString> ValidarNombreEjercicio(const QString& nombre);
// "Ya existe el ejercicio X para la sociedad Y" when the company already has a year of that
// name in any letter case; nothing otherwise.
std::optional<QString> EjercicioDuplicado(BaseDatos& rutas, const QString& empresa,
                                          const QString& nombre);

// The template of new years: gRutaServidor/Template.db (name matched without regard to case).
QString RutaPlantilla();
// The check of the buttons of the companies-and-years window: the template exists and holds
// the chart of accounts. Shows the message and gives false otherwise.
bool VerificarPlantilla();

// The fiscal dates of the next year: the same day and month one year on. A closing date on the
// last day of its month stays on the last day of that month (28/02/2023 gives 29/02/2024); a
// start on 29 February gives 1 March.
QDate FechaAnioSiguiente(const QDate& fecha, bool cierre);

// The master tables a new year inherits, in order, with their columns and status texts. Of a
// one-row table (the windows read its first row) the source's first row becomes the new first
// row; the rows of the others are appended.
struct TablaHerencia {
    QString tabla;
    QStringList columnas;
    QString estado;
    bool unaFila = false;
};
const std::vector<TablaHerencia>& TablasHerencia();

// The counters of a new year (Numeros, its first row) from this workstation's "Desde" values.
void IniciarNumeros(BaseDatos& nuevo);

// The inheritance from the previous year's database into a new one (both open): parameters
// with the dates moved one year on, the counters from this workstation's "Desde" values and the
// master tables row by row. A table absent from either database is skipped, and so is a
// column absent from either; a row the new table refuses (a key it already holds) is left out.
// `estado` receives the progress texts. Throws ErrorOperacion on any other failure.
// Returns the tables skipped because one of the databases lacks them.
QStringList HeredarEjercicio(BaseDatos& origen, BaseDatos& nuevo,
                             const std::function<void(const QString&)>& estado);

// The questions CrearEjercicio asks, replaceable in tests.
struct DialogosEjercicio {
    // Company picker: false when cancelled; else the company name and its check value.
    std::function<bool(QString& empresa, QString& registro)> elegirSociedad;
    // Code dialog: the code, or nothing when cancelled.
    std::function<std::optional<int>()> pedirCodigo;
    // Input box for the name: the text typed, empty when cancelled.
    std::function<QString()> pedirNombre;
};
// The windows: frmBuscarSociedades, frmCodigoEjercicio and the input dialog.
DialogosEjercicio DialogosEstandar(QWidget* padre);

// "Nuevo Ejercicio". `ventana` is the window whose status line shows the progress;
// `recargarArbol` fills the tree of the companies-and-years window again. True when the year
// was created and listed.
bool CrearEjercicio(QWidget* ventana, const DialogosEjercicio& dialogos,
                    const std::function<void()>& recargarArbol);

// Removes the RUTAS row of that company and year name (compared trimmed, without regard to
// case); the year's folder and file stay. False when there was no such row.
bool QuitarRutaEjercicio(BaseDatos& rutas, const QString& empresa, const QString& nombre);
