#pragma once
// Keys of INI files with the classic profile-file rules, shared by Spoolex (Spoolex.ini) and
// Tallyra (ConfigPrinter.ini). An instance is a cursor on one file: set Path, Section and Key,
// then read or assign Value.
//
// The file: single-byte Latin-1 text, CR LF line ends (LF alone is read too). Section and key
// names are compared without regard to case and without surrounding blanks; the first section
// of a name and the first key of a name within it win. Lines starting with ';' are comments.
// Writes keep every other line (comments, blank lines, order) as it was; the file, section
// and key are created on the first write. A write replaces the whole file through a temporary
// file beside it (permissions, owner and a symbolic link kept): a failed write answers failure
// and leaves the old file byte for byte, and a file that is there but cannot be read, or a
// folder that refuses new files, refuses the write. A read of a missing file, section or key
// answers Default and creates nothing. A value is read into a 255-character buffer (at most 254
// characters come back, surrounding blanks removed, one pair of enclosing quotes dropped);
// key and section lists into 8192-character buffers, each name ended by a NUL character.
//
// Names or values that would break the file (a line break anywhere, ']' in a section name,
// '=' in a key name, a key starting with '[' or ';') are refused: the write fails.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QWidget;

class cInifile {
  public:
    // Result of the last write or delete: non-zero on success; 0 after a failed write or a
    // failed window-placement operation. Reads leave it unchanged.
    qint32 LastReturnCode() const { return ultimoCodigo_; }
    bool Success() const { return ultimoCodigo_ != 0; }

    // What a read answers when the key is missing.
    QString Default() const { return defecto_; }
    void setDefault(const QString& texto) { defecto_ = texto; }

    QString Path() const { return ruta_; }
    void setPath(const QString& ruta) { ruta_ = ruta; }
    QString Key() const { return clave_; }
    void setKey(const QString& clave) { clave_ = clave; }
    QString Section() const { return seccion_; }
    void setSection(const QString& seccion) { seccion_ = seccion; }

    // The value of the current key in the current section, or Default.
    QString Value() const;
    // Stores the text (NUL characters removed) under the current key of the current section.
    void setValue(const QString& texto);

    void DeleteKey();      // removes the current key from the current section
    void DeleteSection();  // removes every section of the current name with its keys

    // The current section's key names, each followed by a NUL (Default when there is none).
    QString INISection() const;
    // Any assignment removes the current section (the text is not stored).
    void setINISection(const QString& texto);
    // The names of the file's sections, each followed by a NUL; a name repeated in the file is
    // listed once.
    QString Sections() const;

    // The current section's key names (empty names included) and their count.
    void EnumerateCurrentSection(QStringList& claves, qint32& cantidad) const;
    // The file's section names in file order (empty names left out) and their count.
    void EnumerateAllSections(QStringList& secciones, qint32& cantidad) const;

    // Window placement in the current section, in the window system's logical pixels:
    // "Maximised" ("1"/"0") and, for a normal window, "Left", "Top", "Width", "Height".
    // The current key and default are kept; on failure LastReturnCode becomes 0.
    void SaveFormPosition(QWidget* ventana);
    // Restores what SaveFormPosition wrote: a missing value keeps the window's own, sizes are
    // raised to the minimums, the window is kept 4 pixels inside the screen.
    void LoadFormPosition(QWidget* ventana, int anchoMinimo, int altoMinimo);

    // The text as a whole number (locale conversion, a fraction rounded half to even), or
    // `defecto` when it does not convert or does not fit in 32 bits.
    static qint32 CLngDefault(const QString& texto, qint32 defecto);

  private:
    QString ruta_;
    QString seccion_;
    QString clave_;
    QString defecto_;
    qint32 ultimoCodigo_ = 0;
};
