#pragma once
// The import of an entry package made by another installation of the same company and year
// (paquete_exportacion.h), callable without a screen; the window frmActuImportar unzips, asks
// and reports.
//
// The package database is first verified (AbrirArchivoVerificado: this installation's
// password verifier, the tables below, the full integrity check), then attached read-only to
// the company connection. Everything the import writes is one write transaction of the year:
// the checks (accounts in the chart, the same automatic-voucher definition, entry numbers not in
// use) run inside it, and a refusal writes nothing. The package is never changed: the
// application rows whose entries exist neither in the package nor in the year are left out by
// the queries themselves.
//
// How rows are written: entry headers, lines and occasional parties with the fields of the
// import's table (texts empty and numbers 0 when Null; dates only when they are dates;
// `Modificado`, `Conciliado` and `ORDEN` left to their defaults); pending balances, applications
// and occasional parties overwrite a row of the same key. Treasury vouchers (FonCabeza,
// FonContado with its FonMovCon lines, their FonFinan allocations with new NumFin) and
// withholding certificates are appended unchanged, except that a voucher the year already
// holds is never appended twice: with the same entries it is skipped, under another entry it is
// not imported; both are named in the outcome.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "marco_lectura.h"
#include "zip_intercambio.h"

class BaseDatos;

inline const QString kTituloImportacion = QStringLiteral("Importación de información");
inline const QString kTituloAsientosRechazados = QStringLiteral("Asientos rechazados");
inline const QString kTextoNoExisteExportacion = QStringLiteral("No existe una exportación en");
inline const QString kTextoPaqueteSinAsientos = QStringLiteral("No hay asientos");
inline const QString kTextoNadaImportado = QStringLiteral(
    "No se importó ningún asiento: hay números de asiento del archivo que ya existen en este "
    "ejercicio.");
inline const QString kTextoDefinicionDistinta = QStringLiteral(
    "La Definición de Comprobantes de este ejercicio debe ser la misma que la del ejercicio del "
    "archivo a importar. La importación ha sido cancelada.");
inline const QString kTextoEspereImportacion = QStringLiteral("Espere, por favor..");
inline const QString kPlantillaVistaImportacion = QStringLiteral("ImpoVer.Rpt");
inline const QString kPlantillaAsientosRechazados = QStringLiteral("AsiRech.Rpt");

// Tables a package must hold to be read at all (the others are optional: a package without
// entries has no definitions and no treasury tables).
QStringList TablasRequeridasPaquete();

// The package at `ruta` verified against `clave`: empty when it may be read, else why not (a
// sentence for a message; what the engine said about a file that is no database or failed the
// integrity check follows it as the technical detail). On a run's worker a stop of the run
// interrupts the verification.
QString ProblemaPaquete(const QString& ruta, const QString& clave);

// The package database of the package `rutaZip` (zip password `clave`), put at `destino` once it
// has proved itself against `claveBase` (ProblemaPaquete). It is extracted into a temporary
// folder of the import under `carpetaTemporal` (where the leftovers of killed imports are
// removed first), so that a refused, failed or killed run leaves nothing of it. `zip` tells a
// failed extraction, `problema` (a sentence for a message) a refused or misplaced package.
// `cancelado` stops the extraction and, asked again once it is done and once the verification
// is (which a stop of the run interrupts), stops the run: the outcome is then
// ResultadoZip::Cancelado and nothing is left at `destino`.
struct PaqueteDescomprimido {
    EstadoZip zip;
    QString problema;
    bool Correcto() const { return zip.Correcto() && problema.isEmpty(); }
};
PaqueteDescomprimido DescomprimirPaquete(const QString& rutaZip, const QString& clave,
                                         const QString& claveBase, const QString& carpetaTemporal,
                                         const QString& destino, const ProgresoZip& progreso = {},
                                         const CanceladoZip& cancelado = {});

// The work table Informe in its preview layout, filled from the package's entries by number
// (fecha dd/mm/yyyy, asiento, detalle, tComp, lComp, bComp with four digits and nComp with
// eight). The number of entries. Throws ErrorOperacion.
long long LlenarVistaPreviaImportacion(BaseDatos& db, const QString& rutaPaquete);

// The work table Informe in its rejection layout (Comprob, Carga1, Carga2), with the package's
// entries dated before `inicio` or after `fin` (an invalid date leaves that end open): the
// number and the date. Throws ErrorOperacion.
struct ControlFechasPaquete {
    long long asientos = 0;
    long long rechazados = 0;
};
ControlFechasPaquete ControlarFechasPaquete(BaseDatos& db, const QString& rutaPaquete,
                                            const QDate& inicio, const QDate& fin);

// An entry of the package whose number the year already uses, with both load dates.
struct AsientoEnUso {
    long long asiento = 0;
    QDate cargaEjercicio;
    QDate cargaPaquete;
};

struct ResultadoImportacion {
    enum class Estado {
        Importado,
        CuentaInexistente,   // `cuenta` is missing from the chart
        DefinicionDistinta,  // another DefComp, or none in the package
        AsientosEnUso,       // `enUso`: nothing was written
        Cancelado,           // the user cancelled at a retry prompt: nothing was written
    } estado = Estado::Importado;
    QString cuenta;
    std::vector<AsientoEnUso> enUso;
    long long asientos = 0;     // entries written
    QStringList yaExistentes;   // treasury rows the year held already (same voucher and entry)
    QStringList enOtroAsiento;  // vouchers the year holds under another entry: not imported
};

// The import of the package at `rutaPaquete` into `db` (see above), under the retry rule of the
// import (1 second). Throws ErrorOperacion when the package cannot be attached.
ResultadoImportacion ImportarPaquete(BaseDatos& db, const QString& rutaPaquete);

// Informe in its rejection layout with the entries in use: the number with eight digits and the
// two load dates (dd/mm/yyyy). Throws ErrorOperacion.
void EscribirAsientosEnUso(BaseDatos& db, const std::vector<AsientoEnUso>& enUso);

// The closing message of an import that was written: "Importación finalizada" and the treasury
// vouchers left out.
QString MensajeImportacionFinalizada(const ResultadoImportacion& r);
