#pragma once
// "Asientos (Windows)": every journal entry of another year database (or of an Access file of
// an older installation; origen_windows.h) appended to the open year with its lines and its
// occasional party. Only the three entry tables travel: vouchers, allocations, applications and
// the other rows that hang on an entry stay behind, and nothing is checked (dates, accounts,
// balance).
//
// An entry keeps its number unless the year already uses it (also by an entry appended earlier
// in the run); then it takes the number after the one appended last (the highest number of
// the year, the closing 9999999 and the adjustment 9999998 left out, when none was appended
// yet), or the next free number after that one when it is taken too. The renumbered entries are
// listed in the table Informe (Asiento: the number in the file, Detalle, Nuevo: the number in the
// year) of the work database "frmActuInterface.db" in the program's Temporal folder, and printed
// with "ImpoAsi.Rpt" ("Asientos duplicados"); a run that renumbers nothing ends with
// "Importación finalizada".
//
// Headers keep every field of the file but `Modificado` (texts empty and numbers 0 when Null;
// dates and `Carga` as they are); `CodCampo` is the file's. Lines take the entry's number in the
// year and every field but `Conciliado` and `ORDEN`. The occasional party of a copied entry goes
// with it (of two for one entry, the first in the file). A party of no entry of the file keeps
// its number when the year has neither an entry nor a party under it after the run; else it
// stays behind, so that it never becomes the party of an entry that did not name it and the
// year's own parties stay as they were. A renumbered entry never takes a number under which the
// year holds a party or the file a party of no entry, so that it carries only its own.
//
// The renumbering is worked out inside the one write transaction that appends everything, so
// the numbers that other workstations take meanwhile are seen. Cancel at the retry prompt leaves
// the year and the work table as they were.

#include <QString>
#include <unordered_set>
#include <vector>

class MarcoLectura;

void ImportarAsientosMdb(MarcoLectura& marco, const QString& ruta, const QString& variante);

// The work database of the interface, in the program's Temporal folder.
QString RutaBaseTrabajoInterface();

// How the entries of a file are numbered in the year. `delArchivo`: the file's entry numbers in
// ascending order; `enUso`: the numbers the year uses, which receives every number given out;
// `mayorEnUso`: the highest number of the year, the closing and adjustment entries left out (-1
// when there is none); `apartados`: numbers that no entry uses but none may be given (those of
// parties without an entry). The answer: the entries renumbered, in the file's order.
struct RenumeracionAsiento {
    long long origen;
    long long nuevo;
};
std::vector<RenumeracionAsiento> RenumerarAsientos(
    const std::vector<long long>& delArchivo, std::unordered_set<long long>& enUso,
    long long mayorEnUso, const std::unordered_set<long long>& apartados = {});
