#pragma once
// The journal entries of the older DOS accounting system: headers from the chosen file (as a
// rule SDMOVIM.DBF), lines from SDASIENT.DBF and occasional parties from SDASISUJ.DBF of the
// same folder, each entry under its own number, into AsiCabeza, AsiReng and Ocasionales.
//
// The line files are read once each, whole, and matched to the headers by entry number in
// memory (the lines of an entry are taken wherever they stand in the file, in file order; of
// several party records of one entry the first is kept). Entries whose voucher type is one of
// the automatic-voucher types are marked generated (Origen 2); a transfer entry takes the
// account of its last debit line as its counterparty account (its own F_CUENTA when it has no
// debit line).

#include <QString>

class MarcoLectura;

// The variant "MOLT6" first asks whether to go on when no transfer voucher type is defined.
void ImportarAsientosDOS(MarcoLectura& marco, const QString& ruta, const QString& variante);

// The question asked then.
QString PreguntaTransferenciasDos();
