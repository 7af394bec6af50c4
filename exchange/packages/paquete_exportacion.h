#pragma once
// The entry package: a database "Exportar.db" that carries a range of the loaded year's
// entries, with every row that hangs on them, to another installation of the same company and
// year, and the log table EXPORTACIONES. Callable without a screen; the export window
// (frmActuExportar) asks, zips and reports.
//
// The package database is made with the verifier of this installation's database password
// (installations that exchange packages share it) and holds, each with exactly the columns of
// the company table of the same name: AsiCabeza (the chosen headers; a unique index
// "PrimaryKey" on Asiento), AsiReng and Ocasionales of those entries, APLIC_ACTUAL rows whose
// applying or applied entry is exported, APLIC_ACTUALPEND rows whose applying entry is,
// SaldosPend rows those name, Reten_Archivo of the entries and, only when some entry is
// exported, DefComp (the whole row) and the treasury vouchers of the entries: current-account
// receipts (FonCabeza) found by FonCabeza.Asiento, cash vouchers (FonContado with all their
// FonMovCon lines) found by FonMovCon.Asiento, and the FonFinan allocations of both (ORIGEN 0
// and 1). An entry is a treasury voucher's when its voucher type is one of the DefComp codes
// (EsTipoDefComp; the cash codes first, then collection, payment, transfer). Each voucher goes
// in once, however many of its entries are exported.
//
// The rows are copied with ATTACH and INSERT ... SELECT in one read of the year (the package
// is consistent even while other workstations keep working): the copy holds no lock of the
// year's file beyond that read and writes nothing into it.

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class BaseDatos;

// The export window's selection table in the scratch database (the entry editor owns AsieTmp).
inline const QString kTablaSeleccionExportacion = QStringLiteral("AsieTmpExportar");

// Which entry headers go into the package: those dated from `fechaD` to `fechaH` and either
// numbered from `asientoD` to `asientoH` or, with `individual`, marked "X" in the selection
// table. An invalid date leaves that end open.
struct SeleccionExportacion {
    QDate fechaD;
    QDate fechaH;
    bool individual = false;
    long long asientoD = 0;
    long long asientoH = 9999999;
};

// Re-creates the selection table (marca, asiento, fecha dd/mm/yyyy, tcomp, ncomp, detalle) in
// the schema "temporal" of `db`, unmarked, and fills it with every entry of the year by date and
// number. Throws ErrorOperacion.
void CrearSeleccionAsientos(BaseDatos& db);
void CargarSeleccionAsientos(BaseDatos& db);

// What a run tells while it copies: a caption ("Exportando Asientos...") and its progress.
struct AvisosExportacion {
    std::function<void(const QString&)> caption;
    std::function<void(int)> progreso;
};

// Creates the package database at `ruta` (an earlier one is removed) with the verifier of
// `clave` and the tables above, empty. Under the retry rule of the run (1 second); false when
// the user cancelled.
bool CrearBasePaquete(BaseDatos& db, const QString& ruta, const QString& clave);

// Fills the package database at `ruta` from `db` (its main database; the selection table in
// "temporal"): ExportarAsientos and then ExportarTesoreria in one read of the year, under the
// retry rule (5 seconds). False when the user cancelled; `asientos` receives the number of
// entries exported.
bool LlenarPaquete(BaseDatos& db, const QString& ruta, const SeleccionExportacion& seleccion,
                   const AvisosExportacion& avisos, long long* asientos = nullptr);

// The copy steps, on `db` with the package database attached as "paquete", inside the caller's
// transaction. Throw ErrorOperacion.
void ExportarAsientos(BaseDatos& db, const SeleccionExportacion& seleccion,
                      const AvisosExportacion& avisos);
void ExportarTesoreria(BaseDatos& db, const AvisosExportacion& avisos);

// The log row of an export whose zip was written: the day, the date and number fields of the
// window and the observation. One write transaction under the retry rule; false when the user
// cancelled.
bool RegistrarExportacion(BaseDatos& db, const QDate& proceso, const SeleccionExportacion& s,
                          const QString& observaciones);

// The tables of a package, as the export writes them (also the tables a package must hold to
// be imported: see importacion_paquete.h).
inline const char* const kTablasPaqueteAsientos[] = {
    "AsiCabeza",        "AsiReng",    "Ocasionales",  "APLIC_ACTUAL",
    "APLIC_ACTUALPEND", "SaldosPend", "Reten_Archivo"};
inline const char* const kTablasPaqueteTesoreria[] = {"DefComp", "FonCabeza", "FonContado",
                                                      "FonMovCon", "FonFinan"};
