#pragma once
// Readers of the DOS master data: each copies every record of one chosen dBASE file into one
// table of the open year, appending (a key the table holds already is refused by the table and
// the run rolls back), except the automatic-voucher definitions, whose single row is replaced.
// While reading, the caption shows "3 de 120 registros..." ("Importando..." for the voucher
// definitions) and, for the readers that have one, the progress bar; at the end the caption
// the window had is put back.

#include <QString>

class MarcoLectura;
class TablaDbase;

void ImportarPlanCuentasDOS(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarPlanResumenDOS(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarCentrosResultadoDOS(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarCuentasFinancierasDOS(MarcoLectura& marco, const QString& ruta,
                                   const QString& variante);
void ImportarDeudoresDOS(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarProveedoresDOS(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarTiposComprobanteDOS(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarDefinicionComprobantesDOS(MarcoLectura& marco, const QString& ruta,
                                       const QString& variante);
void ImportarProvinciasDOS(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarCotizacionesDOS(MarcoLectura& marco, const QString& ruta, const QString& variante);

void RegistrarLectoresMaestrosDos();

// Conversions the DOS readers share (also those of the treasury data).
// The field's text, or `defecto` when it is Null.
QString TextoDos(const TablaDbase& t, int campo, const QString& defecto = {});
// "S" exactly, or Null, is postable (0); anything else a summary row (1).
int ImputableDos(const TablaDbase& t, int campo);
// Account type: 3 becomes "8", 4 "3", 5 "9"; Null "0"; anything else as it stands.
QString TipoCuentaDos(const TablaDbase& t, int campo);
