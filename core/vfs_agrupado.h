#pragma once
// The file layer the program's connections open their databases through: the system's own
// SQLite file layer, except that what SQLite appends to a rollback journal is gathered in
// memory and reaches the file as one write when SQLite syncs the journal, reads it back, asks
// its size, truncates or closes it, or is about to write, sync, unlock or close the journal's
// database. A save writes each page it changes to the journal as three small writes (number,
// page, checksum); gathered, a save of forty pages makes one system call for its journal where
// it made more than a hundred, and a network folder sees one request where it saw a hundred.
// A rewrite of what the journal already holds (its header) goes straight to the file.
//
// What is durable, and when, does not change: every byte SQLite wrote to the journal is in
// the file before the journal's sync returns, before the database file is touched and before
// its lock is let go, which is all the rollback journal relies on (a workstation that dies
// before that point has not touched the database, and its journal is only read back by a
// workstation that finds it left behind). The databases are the same SQLite files: other
// programs and workstations open them with plain SQLite.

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
