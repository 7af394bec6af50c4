#pragma once
// The file layer the program's connections open their databases through: the system's own
// SQLite file layer, except that a rollback journal's writes are gathered in memory and reach
// the file as one write when SQLite asks for them to be durable (its sync), reads it back,
// asks its size, truncates or closes it, or is about to write any database page. A save
// writes each page it changes to the journal as three small writes (number, page, checksum);
// gathered, a save of forty pages makes one system call for its journal where it made more
// than a hundred, and a network folder sees one request where it saw a hundred.
//
// What is durable, and when, does not change: every byte SQLite wrote to the journal is in
// the file before the journal's sync returns and before the database file is written, which
// is all the rollback journal relies on (a workstation that dies before that point has not
// touched the database, and its journal is only read back by a workstation that finds it
// left behind). The databases are the same SQLite files: other programs and workstations
// open them with plain SQLite.

#include <cstddef>

// The file layer's name, registered on the first call (thread-safe); pass it as the vfs of
// sqlite3_open_v2 or SQLite::Database.
const char* VfsAgrupado();

// What the layer did in this process, for the tests: journal writes SQLite asked for, and
// writes that reached the files.
struct CuentasVfsAgrupado {
    unsigned long long escriturasPedidas = 0;
    unsigned long long escriturasHechas = 0;
};
CuentasVfsAgrupado CuentasVfs();
