#pragma once
// Tables of the cash vouchers: the headers (FonContado) and their lines (FonMovCon), each line
// posted as a journal entry of its own.

void RegistrarEsquemaTesoreria();
