#pragma once
// The file layer the program's connections open their databases through: the system's own
// SQLite file layer, except that what SQLite appends to a rollback journal is gathered in
// memory and reaches the file as one write when SQLite syncs the journal, reads it back, asks
// its size, truncates or closes it, or when the connection that opened the journal is about to
// raise its database's lock to PENDING or above, or to write, sync, pass a file control to,
// unlock or close its database. A save writes each page it changes to the journal as three
// small writes (number, page, checksum); gathered, a save of forty pages makes one system call
// for its journal where it made more than a hundred, and a network folder sees one request
// where it saw a hundred. A rewrite of what the journal already holds (its header) goes
// straight to the file.
//
// Readers never wait for that write longer than for plain SQLite's: SQLite writes its journal
// while it holds RESERVED, when other connections and workstations still read, and the layer
// writes the gathered journal before the lock rises to PENDING (from there on no new read
// starts). What SQLite itself writes to the journal once it holds EXCLUSIVE (at its commit the
// first page, whose change counter it sets, a super-journal's name and the header's record
// count; the pages of a save that already wrote part of its change to the database; every save
// of a file held exclusively) reaches the file under EXCLUSIVE, as plain SQLite's does.
//
// Each database file writes out only the journal its own connection opened, on that
// connection's thread: another connection's unlock never waits for it, and the layer holds no
// lock of the process while a file is written. A failed write of the journal is reported after
// the unlock has been done; one before the lock's rise is reported in its place, the lock left
// as it was.
//
// What is durable, and when, does not change: every byte SQLite wrote to the journal is in
// the file before the journal's sync returns, before the database file is touched and before
// its lock is let go, which is all the rollback journal relies on (a workstation that dies
// before that point has not touched the database, and its journal is only read back by a
// workstation that finds it left behind). The databases are the same SQLite files: other
// programs and workstations open them with plain SQLite.
//
// TALLYRA_SIN_CAPA_DIARIO=1 in the environment (read once, at the first open) turns the layer
// off: the connections then open their files through the system's own layer.

struct sqlite3_vfs;

// The file layer's name, registered on the first call (thread-safe); pass it as the vfs of
// sqlite3_open_v2 or SQLite::Database. Null when the layer is turned off (the system's layer).
const char* VfsAgrupado();

// The same layer over another file layer `inferior` (the tests put one below it that fails or
// holds writes), registered once per layer below; its name.
const char* VfsAgrupadoSobre(sqlite3_vfs* inferior);

// What the layer did in this process, for the tests: journal writes SQLite asked for, and
// writes that reached the journal files.
struct CuentasVfsAgrupado {
    unsigned long long escriturasPedidas = 0;
    unsigned long long escriturasHechas = 0;
};
CuentasVfsAgrupado CuentasVfs();
