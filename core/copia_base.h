#pragma once
// Copies and reads of database files that connections of this process may hold open.
//
// On Linux, closing any descriptor of a file drops every POSIX lock the process holds on it,
// and SQLite goes on as if it still held its own: another workstation could then write the
// year while this one believes it holds it. So a database file is never opened, read or
// copied by path with the file routines of Qt or the system while a connection may hold it.
// Its bytes are read only through SQLite: a copy from a connection on the file, through the
// connection's own file handle and under its lock; a header through SQLite's file layer,
// which shares the process's descriptors and locks among its connections and keeps a
// descriptor open while any of them holds a lock.

#include <QByteArray>
#include <QString>
#include <functional>

struct sqlite3;
class BaseDatos;

// Copies the exact bytes of the main database file of `conexion` into `destino` (replaced
// when it exists). They are read through the connection's own file handle while it holds the
// file's shared lock (an exclusive hold already taken is kept as it is; otherwise a read
// transaction is opened for the copy and ended after it), so no workstation commits while they
// are read: the copy is one committed state of the file. A file too damaged or too read-only
// for a read transaction (a hot journal on a read-only connection) is locked through the
// handle itself, and its rollback journal is copied beside the copy (`destino` + "-journal").
// The copy is written under a name of its own ("<destino>.parcial", removed first when a
// killed run left it) and renamed over `destino` only when complete; `durable` syncs it to
// the disk first. Between its blocks `entreBloques`, when given, runs with the percent of bytes
// copied; when it returns false the copy stops, its partial file is removed and false is
// returned (the copy of a run that was asked to stop). Throws ErrorOperacion: a file busy with
// another workstation's commit is transient, for the retry rule; a full disk names the folder.
bool CopiarArchivoBase(sqlite3* conexion, const QString& destino, bool durable,
                       const std::function<bool(int porcentaje)>& entreBloques = {});
bool CopiarArchivoBase(BaseDatos& conexion, const QString& destino, bool durable,
                       const std::function<bool(int porcentaje)>& entreBloques = {});

// Copies the main database of `conexion` into `destino` (replaced when it exists) with SQLite's
// backup API from that connection, kPaginasPorPaso pages a step, each step under a read lock
// of its own: between steps nothing is held and `entrePasos` runs with the percent of pages
// copied; when it returns false the copy stops, its partial file is removed and false is
// returned. A commit of another connection restarts the copy; after kReiniciosCopia restarts
// (a workstation writing all along) the copy is made by CopiarArchivoBase in one step, as it is
// for a file the backup API cannot read (a stop of the run it works for ends it between its
// blocks; false then, as for `entrePasos`). The result is one committed state of the file, written
// under RutaCopiaParcial(destino) and renamed when complete. Throws as CopiarArchivoBase.
inline constexpr int kPaginasPorPaso = 256;
inline constexpr int kReiniciosCopia = 3;
bool CopiarBaseEnPasos(sqlite3* conexion, const QString& destino,
                       const std::function<bool(int porcentaje)>& entrePasos);

// The file name of a copy in the making (see CopiarArchivoBase).
QString RutaCopiaParcial(const QString& destino);

// The first `n` bytes of a file (fewer when it is shorter; empty when it cannot be read),
// read through SQLite's file layer (see above), without a lock.
QByteArray LeerPrincipioArchivo(const QString& ruta, int n);
