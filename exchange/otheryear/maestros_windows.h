#pragma once
// The thirteen readers of the "(Windows)" lines that take one master table over from another
// year database of this system, from a file written by the export of master tables or from an
// Access file of an older installation (origen_windows.h). Each copies the listed fields of
// every source row, in the file's order; an empty (Null) source value takes the field's value
// for empty ("00000000" for account numbers, "000000" for result centres, "000" for financial
// accounts, "0" for an account type, 0 for flags and rates, "N" for the gross-income flag,
// else the empty text). Fields a reader does not list take the table's default.
//
// - Appending readers (summarised chart, centres, financial accounts, voucher types, provinces,
//   customers, suppliers, entry templates, exchange rates): every source row is added; a key the
//   year holds already is refused by the table and the run rolls back at the retry prompt. A
//   rate without a date is passed over.
// - Replacing readers (both VAT set-ups, the automatic-voucher definition): the year's rows are
//   deleted and the source rows added, in one transaction, with every column of the year's
//   table that the source also has. An empty source table changes nothing.
// - The chart of accounts: an account the year lacks is added; for one it holds (the numbers
//   compared as whole numbers: "01101" is "1101"; an empty number is 0) the user is asked, before
//   anything is written, whether to overwrite it (Yes overwrites every listed field but the
//   number, No keeps it, Cancel ends the run with nothing written). An account to overwrite that
//   another workstation removed meanwhile rolls the whole run back with "Error: la cuenta a
//   sobreescribir ya no existe".
//
// While reading, the caption shows "3 de 120 registros..." (and, for the chart, the progress
// bar moves); at the end the caption the window had is put back.

#include <QString>

class MarcoLectura;

void ImportarPlanCuentasMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarPlanResumenMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarCentrosResultadoMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarCuentasFinancierasMdb(MarcoLectura& marco, const QString& ruta,
                                   const QString& variante);
void ImportarTiposComprobanteMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarProvinciasMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarDatosIvaComprasMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarDatosIvaVentasMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarDefinicionComprobantesMdb(MarcoLectura& marco, const QString& ruta,
                                       const QString& variante);
void ImportarDeudoresMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarProveedoresMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarModelosMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarCotizacionesMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);

// Registers the thirteen readers and the entries reader (asientos_windows.h) under the names
// of their lines.
void RegistrarLectoresWindows();

// The question before an account is overwritten.
QString PreguntaSobreescribirCuenta(const QString& nombre);
// The refusal of an account that is gone when it comes to be overwritten.
QString TextoCuentaSobreescribirInexistente();

// Whole-number comparison of account numbers: the key of a number ("1101" for "01101" and
// "1101", "0" for the empty number and zeros); a number that is not made of digits is its own
// key, compared without regard to case.
QString ClaveNumeroCuenta(const QString& numero);
