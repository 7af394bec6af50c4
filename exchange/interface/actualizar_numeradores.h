#pragma once
// The last-number counters after an import that brings entry or voucher numbers: six counters
// of `Numeros` set to the highest numbers present in the year, whatever the workstation's
// numbering options say (RETENCION is not touched). The entry counter never takes the
// closing or the inflation-adjustment entry (0 when the year holds no other entry); a voucher
// counter whose vouchers are none is 0. Every counter is set to the value found, also when
// that is lower than before; one that holds it already is not written (a year whose counters
// follow its data stays as it is, byte for byte).

class BaseDatos;

// One write transaction under the retry rule; false when the user cancelled it (nothing
// changed then).
bool ActualizarNumeradores(BaseDatos& db);
