#pragma once
// Tables of the applications between vouchers: APLIC_ACTUAL (a current-year voucher applied
// to another current-year voucher) and APLIC_ACTUALPEND (a current-year voucher applied to a
// voucher carried from an earlier year, named by its entry number and year). Amounts are
// INTEGER ten-thousandths; the tables declare no key, as the windows that write them identify
// their rows by their fields. Rows hang on their applying entry: deleting or renumbering it
// carries them along, and renumbering an applied entry renumbers the rows that name it.

void RegistrarEsquemaAplicaciones();
