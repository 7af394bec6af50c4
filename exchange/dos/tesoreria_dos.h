#pragma once
// Readers of the older DOS treasury data, through the readers' frame (marco_lectura.h): every
// file is read into memory first, the year's entries looked up in memory, and everything of a
// run written in its one write transaction; a row the year's table refuses (a cash voucher the
// year holds) rolls the whole run back.
//
// - Cash vouchers (AFMOVCON.DBF as a rule): headers from AFCONTAD.DBF into FonContado, lines
//   from the chosen file into FonMovCon with their counterparty from AFCTACON.DBF (the first
//   record of the same type and number, found through an index built once), each line keeping
//   its DOS entry number.
// - Current-account movements (AFLOW.DBF): FonCabeza rows of collections, payments and
//   transfers whose entry the year holds (looked up by automatic voucher type and number); a
//   transfer number the year or the run holds already is passed over.
// - Financial allocations (AFFINAN.DBF): FonFinan rows, with entry 0 when the entry is not found.
// - Applications (SDFAC.DBF): APLIC_ACTUAL rows whose two vouchers both have an entry.
//
// Entries are looked up by voucher type, letter, point of sale and number compared as the
// database compares them (letters and types trimmed, without regard to case); a blank voucher
// type, or a blank automatic-voucher code, names no entry. Of several entries of one voucher the
// lowest number is taken.

#include <QString>

class MarcoLectura;

void ImportarContadoDOS(MarcoLectura& marco, const QString& ruta, const QString& variante);
void ImportarMovimientosCtaCteDOS(MarcoLectura& marco, const QString& ruta,
                                  const QString& variante);
void ImportarImputacionesFinancierasDOS(MarcoLectura& marco, const QString& ruta,
                                        const QString& variante);
void ImportarAplicacionesDOS(MarcoLectura& marco, const QString& ruta, const QString& variante);

void RegistrarLectoresTesoreriaDos();
