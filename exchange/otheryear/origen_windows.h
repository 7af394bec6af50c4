#pragma once
// The file that a "(Windows)" line of the interface reads: another year database of this
// system or a file written by the export of master tables (SQLite files protected with the
// database password), or an Access file of an older installation (a Jet file, read through
// mdbtools). The kind is told by the file's first bytes, never by its name or extension.
//
// Either way the readers see one SQLite database, opened read-only, that holds the tables they
// asked for; it is opened, read and closed on the run's worker, and a stop of the run interrupts
// its statements (the full check of a file of this system included):
// - a file of this system is used as it is, once AbrirArchivoVerificado has passed it: the
//   verifier of this installation's database password present and matching, the tables, the
//   full integrity check; a file that holds more than the one table of an exported file is a
//   year database and must also hold the company tables;
// - a Jet file is read as it is: mdbtools takes no password, so the file's own password is never
//   compared with this installation's. Each table asked for is copied into a scratch database in
//   the program's Temporal folder, its columns matched by name, without regard to case, with
//   the columns of the year's table of the same name and converted to the year's representation
//   (currency exact to ten-thousandths, dates "YYYY-MM-DD", Yes/No 1 or 0, texts UTF-8);
//   columns the year's table lacks are left out. The scratch file goes with the source.
// Tables and columns are named without regard to case (SQLite compares names so).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class BaseDatos;
class ConexionInterrumpible;
class MarcoLectura;

enum class FormatoArchivoWindows { Sqlite, Jet, Otro };

// The kind of file at `ruta`, by its header.
FormatoArchivoWindows FormatoArchivo(const QString& ruta);

// The kinds of Jet columns, as far as the conversion tells them apart.
enum class TipoJet { SiNo, Entero, Moneda, Real, Decimal, Fecha, Texto, Otro };
// The kinds of the year's columns (their declared SQLite types).
enum class ClaseColumnaAnio { Texto, Entero, Real };

// A Jet value as mdbtools gives it (its text; empty for Null and for an empty text) in the
// year's representation for a column of `clase`: Null for an empty text; currency into a whole
// column as ten-thousandths, exact; whole and decimal numbers into a whole column rounded half
// away from zero; numbers into a real column as doubles (a decimal comma read as a point); dates
// and texts as text. Binary and object columns are Null.
QVariant ValorJet(TipoJet tipo, const QByteArray& texto, ClaseColumnaAnio clase);

class OrigenWindows {
  public:
    // Opens the file at `ruta` for a run of `marco` that reads `tablas`, with this
    // installation's database password `clave`. Throws ArchivoRechazado (the message names the
    // file) and, while a Jet file is being copied or after Cancel at the retry prompt of a file
    // another workstation holds, LecturaCancelada.
    OrigenWindows(MarcoLectura& marco, const QString& ruta, const QStringList& tablas,
                  const QString& clave);
    ~OrigenWindows();
    OrigenWindows(const OrigenWindows&) = delete;
    OrigenWindows& operator=(const OrigenWindows&) = delete;

    BaseDatos& Db() { return *db_; }
    // The SQLite file the readers read: the chosen file, or the scratch copy of a Jet file.
    const QString& RutaBase() const { return rutaBase_; }
    const QString& RutaElegida() const { return ruta_; }
    bool EsJet() const { return jet_; }

    // The columns of a table as the file names them, in its order.
    QStringList Columnas(const QString& tabla);
    // Refuses the file (ArchivoRechazado) when the table lacks any of `columnas`.
    void ExigirColumnas(const QString& tabla, const QStringList& columnas);
    // Inside a catch block of a read of the file that failed: refuses the file, naming what
    // failed (ArchivoRechazado); a read that the run's stop interrupted ends the run instead
    // (LecturaCancelada).
    [[noreturn]] void RechazarLectura() const;

  private:
    void CopiarJet(MarcoLectura& marco, const QStringList& tablas);
    // The file's connection from now on: a stop of the run interrupts its statements.
    void Usar(std::shared_ptr<BaseDatos> db);

    QString ruta_;
    QString rutaBase_;
    bool jet_ = false;
    std::shared_ptr<BaseDatos> db_;
    std::unique_ptr<ConexionInterrumpible> interrumpible_;
};

// "El archivo " + ruta + " " + detalle: the start of every refusal of a chosen file.
QString TextoArchivoRechazado(const QString& ruta, const QString& detalle);
