#pragma once
// Temporary folders of the program's operations (backup, restore, export and import of entry
// packages, the check of a large year), and the sweep that removes those a killed
// run left behind.
//
// A temporary folder is "<prefix>-XXXXXX" (the prefix of its operation, six letters or digits)
// and holds the marker file ".tallyra-en-uso". The process that made the folder holds an
// exclusive flock() on the marker for as long as it owns the folder (flock, unlike fcntl locks,
// is not dropped when another descriptor of the file is closed, and the kernel drops it when
// the process dies, whatever kills it). The marker names the workstation, the process id, the
// process's start time and the boot, for the cases a lock cannot tell (below).
//
// A sweep of a folder looks only at entries named "<prefix>-XXXXXX" that are real folders (not
// links) and removes one only when
//   - its marker is ours (it begins with the program's own first line) and nobody holds its
//     lock, and it was made on this workstation; or, made on another workstation (a folder on a
//     shared drive), nobody holds its lock and it is more than a day old: a lock taken over a
//     network share may not be seen from here, and no operation runs for a day;
//   - or, where the file system offers no locks, it was made on this workstation by a process
//     that no longer runs (the process id with the same start time in the same boot: a process
//     id used again by another program does not count as the owner);
//   - or it has no marker, or an empty one, is empty otherwise and is more than an hour old (a
//     run killed between making the folder and marking it).
// Anything else is left alone: a backup zip beside the folders, a user's file or folder of a
// similar name, a folder that another process is making or using right now.

#include <QString>
#include <QStringList>

// The prefixes of the operations' temporary folders.
inline const QString kTemporalBackup = QStringLiteral("backup");
inline const QString kTemporalRestauracion = QStringLiteral("restauracion");
inline const QString kTemporalImportacion = QStringLiteral("importacion");
// An archive being written, beside the archive (the backup's, the export package's).
inline const QString kTemporalZip = QStringLiteral("tallyra-zip");
// The check of a large year and the maintenance console's reads work on copies of the year in
// the system's temporary folder.
inline const QString kTemporalComprobacion = QStringLiteral("tallyra-comprobacion");
inline const QString kTemporalConsola = QStringLiteral("tallyra-consola");

// The prefixes the start-up sweep looks for in the program's Temporal folder (all but the
// copies' in the system's temporary folder and the archives').
QStringList PrefijosTemporales();

// Owns one temporary folder: made and marked in use by this process when it is constructed,
// removed with everything in it when the owner goes (or Eliminar), unless handed over.
class CarpetaTemporal {
  public:
    CarpetaTemporal() = default;  // owns nothing
    // Makes "<carpeta>/<prefijo>-XXXXXX" (and `carpeta` when missing). Valida() tells whether it
    // was made; Error() why not.
    CarpetaTemporal(const QString& carpeta, const QString& prefijo);
    ~CarpetaTemporal();
    CarpetaTemporal(CarpetaTemporal&& otra) noexcept;
    CarpetaTemporal& operator=(CarpetaTemporal&& otra) noexcept;
    CarpetaTemporal(const CarpetaTemporal&) = delete;
    CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

    bool Valida() const { return !ruta_.isEmpty(); }
    QString Ruta() const { return ruta_; }
    // A file of that name in the folder.
    QString Archivo(const QString& nombre) const;
    QString Error() const { return error_; }

    // Removes the folder now. True when it is gone.
    bool Eliminar();
    // Hands the folder over: it stays, no longer marked in use by this process (the next sweep
    // of its folder removes it); its path.
    QString Entregar();

  private:
    void Soltar();
    QString ruta_;
    int marca_ = -1;  // the marker, held locked
    QString error_;
};

// Removes from `carpeta` the temporary folders of `prefijo` (or of each of `prefijos`) that no
// live process uses (see above). The number removed.
int BarrerTemporales(const QString& carpeta, const QString& prefijo);
int BarrerTemporales(const QString& carpeta, const QStringList& prefijos);

// Whether `ruta` is a temporary folder of the program (its name and its marker), so that a
// message can name the folder the user knows, the one it is in.
bool EsCarpetaTemporal(const QString& ruta);

// The sweep at start-up: the program's Temporal folder (every prefix of PrefijosTemporales) and
// the system's temporary folder (the check's and the console's copies).
void BarrerTemporalesAlIniciar(const QString& carpetaPrograma);

// The sweep of a year file `ruta` before it is loaded: what a compaction or a restore killed
// while it held the year left beside it - the compacted copy "2<file>" and its journal, the
// former content's copy in the making "<file>.bak.parcial", and the year's own journal with a
// zeroed header (an exclusive hold keeps it until the connection closes; SQLite ignores it until
// the next write). They go only while no process holds the year: its write lock is taken for
// the moment (never waited for), and a journal that still holds a transaction to undo is left
// to SQLite. The number of files removed.
int BarrerRestosEjercicio(const QString& ruta);
