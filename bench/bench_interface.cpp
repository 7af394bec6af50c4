// Times the take-over of the DOS journal entries by the interface: a generated SDMOVIM,
// SDASIENT and SDASISUJ (200,000 entries, 1,000,000 lines, a party for every tenth entry, one
// entry in twenty a transfer) read and written into an empty year, beside plain SQLite
// inserting the same rows into another empty year in one transaction, in the same run; and
// the peak memory of the process.
//
//   tallyra-bench-interface [--carpeta DIR] [--asientos N] [--renglones M] [--vueltas R]
//                           [--modo ambos|nuestro|plano]
//
// The DOS files are made once in the folder (a marker file says they are). "--modo nuestro"
// runs only the import (to time it as a whole process, with its peak memory), "--modo plano"
// only plain SQLite. Without --carpeta the files live in a temporary folder removed by the run.

#include <sqlite3.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "archivos.h"
#include "asientos_dos.h"
#include "basedatos.h"
#include "comun_bench.h"
#include "constantes.h"
#include "dbf_bench.h"
#include "esquema.h"
#include "globales.h"
#include "marco_lectura.h"
#include "reintento.h"

namespace {

using bench::Segundos;

// The run is judged against these limits: seconds for the import, its time as a multiple of plain
// SQLite's, and the process memory.
constexpr double kLimiteS = 30.0;
constexpr double kLimiteRazon = 3.0;
constexpr double kLimiteMemoriaMb = 300.0;

// Indexed by the entry number modulo 20, so the position sets the share of each type. "TR" sits at
// index 19 and falls on entries 19, 39, 59 and so on, which makes 10,000 transfers in 200,000
// entries.
const char* const kTipos[] = {"FV", "FC", "AS", "RC", "FV", "AS", "FC", "AS", "FV", "AS",
                              "FC", "AS", "FV", "AS", "FC", "AS", "FV", "AS", "FC", "TR"};

// The generated set: everything a row holds is a function of the entry's and the line's
// numbers, so the DOS files and the plain inserts get the same values.
struct Conjunto {
    long long asientos;
    long long renglones;
    // The remainder goes to the first entries, one line each, so the counts add up to `renglones`
    // exactly: 7 lines over 3 entries give 3, 2 and 2. Entry numbers start at 1, hence `<=`. It
    // needs `asientos` above zero, which main guarantees.
    int RenglonesDe(long long n) const {
        const long long base = renglones / asientos;
        const long long resto = renglones % asientos;
        return static_cast<int>(base + (n <= resto ? 1 : 0));
    }
};

// The modulo keeps every date inside 2025: entry 1 gets 20250102 and entry 365 gets 20250101. A
// due date asked as n + 30 can therefore wrap around to January: entry 340 is dated 20251207 and
// falls due on 20250106.
std::string Fecha(long long n) {
    const QDate d = QDate(2025, 1, 1).addDays(n % 365);
    return d.toString(QStringLiteral("yyyyMMdd")).toStdString();
}
std::string Tipo(long long n) {
    return kTipos[n % 20];
}
// Yields five-digit accounts from 11000 to 11899. Entry 1 uses 11007 on its first line and 11138
// on its second; 131 shares no factor with 900, so an entry's accounts do not repeat within 900
// lines.
std::string Cuenta(long long n, int j) {
    return std::to_string(11000 + (n * 7 + j * 131) % 900);
}
// Cents of a line: debit lines first, the last line credits their sum.
long long Centavos(long long n, int j, int lineas) {
    // Debits range from 100 to 99,999 cents, so none is zero. For entry 1 with five lines they are
    // 137, 1150, 2163 and 3176, and the last line credits 6626. The recursion is one level deep,
    // because the sum asks only for debit lines; an entry of a single line credits 0.
    if (j < lineas - 1) return 100 + (n * 37 + j * 1013) % 99900;
    long long suma = 0;
    for (int i = 0; i < lineas - 1; ++i) suma += Centavos(n, i, lineas);
    return suma;
}
// Integer arithmetic keeps the cents exact: 6626 gives "66.26", and 105 needs the padding zero to
// give "1.05". Amounts must not be negative, as the remainder would carry its own sign into the
// text.
std::string Pesos(long long centavos) {
    return std::to_string(centavos / 100) + '.' + (centavos % 100 < 10 ? "0" : "") +
           std::to_string(centavos % 100);
}
bool ConOcasional(long long n) {
    return n % 10 == 0;
}

using Dbf = ArchivoDbfBench;

// Writes the three files one after another, each in its own block so that its writer is destroyed
// before the next is created. Fields are addressed by their position in the layout, so a change in
// the order of a layout must be matched here.
void GenerarDos(const QString& carpeta, const Conjunto& c) {
    {
        Dbf m(QDir(carpeta).filePath(QStringLiteral("SDMOVIM.DBF")), kDisenoSdmovim);
        for (long long n = 1; n <= c.asientos; ++n) {
            // Records count from 0 while entries count from 1.
            const int f = static_cast<int>(n - 1);
            const int lineas = c.RenglonesDe(n);
            m.Valor(f, 0, std::to_string(n));
            m.Valor(f, 1, Fecha(n));
            m.Valor(f, 2, Fecha(n + 30));
            m.Valor(f, 3, Fecha(n));
            m.Valor(f, 4, "Comprobante " + std::to_string(n));
            m.Valor(f, 5, Tipo(n));
            m.Valor(f, 6, "A");
            m.Valor(f, 7, "1");
            m.Valor(f, 8, std::to_string(n));
            m.Valor(f, 12, Cuenta(n, 0));
            // The header's amount is that of the last line, which is the sum of the debits, so
            // header and lines agree.
            m.Valor(f, 13, Pesos(Centavos(n, lineas - 1, lineas)));
            m.Valor(f, 14, "0.00");
        }
    }
    {
        Dbf r(QDir(carpeta).filePath(QStringLiteral("SDASIENT.DBF")), kDisenoSdasient);
        // Runs on across entries, since the lines of all of them share one sequence of records.
        int f = 0;
        for (long long n = 1; n <= c.asientos; ++n) {
            const int lineas = c.RenglonesDe(n);
            for (int j = 0; j < lineas; ++j, ++f) {
                const long long centavos = Centavos(n, j, lineas);
                const bool debe = j < lineas - 1;
                r.Valor(f, 0, std::to_string(n));
                r.Valor(f, 1, std::to_string(j + 1));
                r.Valor(f, 2, Fecha(n));
                r.Valor(f, 3, Fecha(n + 30));
                r.Valor(f, 4, Cuenta(n, j));
                r.Valor(f, 5, "Cuenta " + Cuenta(n, j));
                r.Valor(f, 6, "0.00");
                r.Valor(f, 7, "0.0000");
                r.Valor(f, 9, j == 0 ? "G" : "");
                // Exactly one of the two columns carries the amount and the other an explicit
                // zero, so each entry balances.
                r.Valor(f, 11, debe ? Pesos(centavos) : "0.00");
                r.Valor(f, 12, debe ? "0.00" : Pesos(centavos));
            }
        }
    }
    {
        Dbf s(QDir(carpeta).filePath(QStringLiteral("SDASISUJ.DBF")), kDisenoSdasisuj);
        // Advances only for entries that have a party, which leaves no gaps between records: entry
        // 10 is record 0 and entry 20 is record 1.
        int f = 0;
        for (long long n = 1; n <= c.asientos; ++n) {
            if (!ConOcasional(n)) continue;
            s.Valor(f, 0, std::to_string(n));
            s.Valor(f, 1, "20-12345678-9");
            s.Valor(f, 2, "Cliente ocasional " + std::to_string(n));
            ++f;
        }
    }
}

// An empty year from the template, with the automatic-voucher types of the generated set.
QString AnioVacio(const QString& raiz, const QString& nombre) {
    const QString ruta = AnioVacioBench(raiz, nombre);
    // Of these types the generated set uses RC and TR. TR has to match the last item of kTipos, or
    // no entry would be treated as a transfer and that step would go unmeasured by the plain load.
    BaseDatos::Abrir(ruta, kClaveBench)
        ->Ejecutar(QStringLiteral("INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) "
                                  "VALUES ('RC', 'PG', 'TR', 'CC', 'PC')"));
    return ruta;
}

// Each call starts from a new empty year. The counts are queried after the timed call has
// returned, so they add nothing to the result.
double Nuestro(const QString& raiz, const QString& carpetaDos, const Conjunto& c) {
    const QString ruta = AnioVacio(raiz, QStringLiteral("Nuestro"));
    auto db = BaseDatos::Abrir(ruta, kClaveBench);
    const double s = TiempoImportacion(
        db, QStringLiteral("lectura de los archivos DOS"), [&](MarcoLectura& marco) {
            ImportarAsientosDOS(marco, QDir(carpetaDos).filePath(QStringLiteral("SDMOVIM.DBF")),
                                QStringLiteral("OPA6"));
        });
    const long long cabeceras =
        db->Valor(QStringLiteral("SELECT count(*) FROM AsiCabeza")).toLongLong();
    const long long renglones =
        db->Valor(QStringLiteral("SELECT count(*) FROM AsiReng")).toLongLong();
    // An import that dropped or repeated rows would give a meaningless time, so a mismatch in
    // either count ends the run with an error instead.
    if (cabeceras != c.asientos || renglones != c.renglones)
        throw ErrorOperacion(0, QStringLiteral("La importación dejó %1 asientos y %2 renglones")
                                    .arg(cabeceras)
                                    .arg(renglones));
    return s;
}

// A dBASE file read by plain C: the header (records, header and record lengths), the field
// descriptors, then the fixed-width records read in blocks; deleted records skipped.
class DbfPlano {
  public:
    // Leaves the file positioned at the first record, with the column offsets worked out and the
    // block buffer allocated. A short read of the header or the descriptors throws.
    explicit DbfPlano(const QString& ruta)
        : f_(std::fopen(QFile::encodeName(ruta).constData(), "rb")) {
        unsigned char cabecera[32];
        if (!f_ || std::fread(cabecera, 1, 32, f_) != 32)
            throw ErrorOperacion(0, QStringLiteral("No se pudo leer %1").arg(ruta));
        // Header numbers are little-endian and are put together byte by byte: 40 0D 03 00 (hex) is
        // 200,000 records. The top byte is made unsigned first, because shifting it by 24 as an
        // int could run into the sign bit.
        registros_ = static_cast<long long>(cabecera[4] | cabecera[5] << 8 | cabecera[6] << 16 |
                                            static_cast<unsigned>(cabecera[7]) << 24);
        const int largoCabecera = cabecera[8] | cabecera[9] << 8;
        largo_ = cabecera[10] | cabecera[11] << 8;
        // The header length includes the 32 bytes already read, so only the rest is requested;
        // reading exactly that much is what brings the file to the first record.
        std::vector<unsigned char> descriptores(static_cast<size_t>(largoCabecera - 32));
        if (std::fread(descriptores.data(), 1, descriptores.size(), f_) != descriptores.size())
            throw ErrorOperacion(0, QStringLiteral("No se pudo leer %1").arg(ruta));
        int desplazamiento = 1;  // after the deletion flag
        // Descriptors take 32 bytes each and a 0x0D byte closes the list. The size test also stops
        // the loop when fewer than 32 bytes remain.
        for (size_t d = 0; d + 32 <= descriptores.size() && descriptores[d] != 0x0D; d += 32) {
            Descriptor c;
            std::memcpy(c.nombre, &descriptores[d], 11);
            // The name takes up to 11 bytes in the file; the twelfth guarantees a terminator for
            // the strcmp in Campo.
            c.nombre[11] = 0;
            c.tipo = static_cast<char>(descriptores[d + 11]);
            // Offsets are accumulated from the widths, not read from the file: widths of 8 and 10
            // put the first three fields at 1, 9 and 19.
            c.desplazamiento = desplazamiento;
            c.ancho = descriptores[d + 16];
            desplazamiento += c.ancho;
            campos_.push_back(c);
        }
        bloque_.resize(static_cast<size_t>(largo_) * kPorBloque);
    }
    ~DbfPlano() {
        if (f_) std::fclose(f_);
    }
    // A copy would close the same FILE twice and keep a record pointer into the other object's
    // buffer.
    DbfPlano(const DbfPlano&) = delete;
    DbfPlano& operator=(const DbfPlano&) = delete;

    // A linear search by exact name, so callers resolve their columns once before the record loop.
    // A missing column throws there, before any record of that file is read.
    int Campo(const char* nombre) const {
        for (size_t i = 0; i < campos_.size(); ++i)
            if (std::strcmp(campos_[i].nombre, nombre) == 0) return static_cast<int>(i);
        throw ErrorOperacion(0, QStringLiteral("Falta el campo %1").arg(QLatin1String(nombre)));
    }
    // The next record that is not deleted; false at the end.
    bool Siguiente() {
        for (;;) {
            // The block is used up, or none has been read yet: both counters start at 0, so the
            // first call also loads a block.
            if (posicion_ == enBloque_) {
                const long long faltan = registros_ - leidos_;
                if (faltan <= 0) return false;
                // Capped by the header's record count, so an end-of-file mark after the last
                // record is not taken for data. With 200,000 records, 48 full blocks are followed
                // by one of 3,392.
                const size_t pedir = static_cast<size_t>(std::min<long long>(faltan, kPorBloque));
                enBloque_ = static_cast<int>(
                    std::fread(bloque_.data(), static_cast<size_t>(largo_), pedir, f_));
                // A file that holds fewer records than its header announces ends here, after its
                // last complete record.
                if (enBloque_ == 0) return false;
                leidos_ += enBloque_;
                posicion_ = 0;
            }
            // Points into the block, not to a copy: the record and all views taken from it last
            // only until the next call, which may refill the buffer.
            registro_ = bloque_.data() + static_cast<size_t>(posicion_++) * largo_;
            if (registro_[0] != '*') return true;
        }
    }
    // A field's bytes, blanks trimmed at both ends.
    std::string_view Texto(int campo) const {
        // The view refers to the block buffer and is not terminated. A blank field gives length
        // zero with a pointer that is not null, which matters when it is bound to a statement.
        const Descriptor& c = campos_[static_cast<size_t>(campo)];
        const char* p = registro_ + c.desplazamiento;
        const char* fin = p + c.ancho;
        while (p < fin && (*p == ' ' || *p == 0)) ++p;
        while (fin > p && (fin[-1] == ' ' || fin[-1] == 0)) --fin;
        return {p, static_cast<size_t>(fin - p)};
    }
    // "[-]digits[.digits]" in ten-thousandths, rounded half away from zero; false when blank.
    bool Diezmilesimos(int campo, long long& v) const {
        // Works on integers so that no binary fraction creeps in: "1.5" gives 15000 and "12.34567"
        // gives 123457. A blank field leaves `v` untouched, so callers must supply their own
        // default.
        const std::string_view t = Texto(campo);
        if (t.empty()) return false;
        size_t i = 0;
        const bool negativo = t[0] == '-';
        if (negativo) ++i;
        long long entero = 0;
        for (; i < t.size() && t[i] != '.'; ++i) entero = entero * 10 + (t[i] - '0');
        long long fraccion = 0;
        int cifras = 0;
        bool redondeo = false;
        if (i < t.size()) ++i;
        for (; i < t.size(); ++i, ++cifras) {
            // Four decimals are kept, the fifth only decides the rounding and later ones are
            // ignored.
            if (cifras < 4)
                fraccion = fraccion * 10 + (t[i] - '0');
            else if (cifras == 4)
                redondeo = t[i] >= '5';
        }
        // Fills up short fractions: the single digit of "1.5" is multiplied by ten three times and
        // becomes 5000.
        for (; cifras < 4; ++cifras) fraccion *= 10;
        v = entero * 10000 + fraccion + (redondeo ? 1 : 0);
        // The sign is applied after rounding, which makes negatives round away from zero too:
        // "-0.00005" gives -1.
        if (negativo) v = -v;
        return true;
    }
    bool Entero(int campo, long long& v) const {
        if (!Diezmilesimos(campo, v)) return false;
        // Integer division truncates towards zero, so half a unit is added in the direction of the
        // sign: "12.5" gives 13 and "-12.5" gives -13.
        v = (v + (v < 0 ? -5000 : 5000)) / 10000;
        return true;
    }
    double Real(int campo) const {
        long long v = 0;
        return Diezmilesimos(campo, v) ? static_cast<double>(v) / 10000.0 : 0.0;
    }
    // "YYYYMMDD" as "YYYY-MM-DD" into `sql` (11 bytes); false, and `sql` empty, when blank or
    // no valid date.
    bool Fecha(int campo, char* sql) const {
        // Cleared first so that every early return leaves an empty string, the mark BindFecha
        // turns into Null.
        sql[0] = 0;
        const std::string_view t = Texto(campo);
        if (t.size() != 8) return false;
        for (char ch : t)
            if (ch < '0' || ch > '9') return false;
        const int mes = (t[4] - '0') * 10 + (t[5] - '0');
        const int dia = (t[6] - '0') * 10 + (t[7] - '0');
        if (mes < 1 || mes > 12 || dia < 1 || dia > 31) return false;
        // "20250102" becomes "2025-01-02": ten characters and the terminator, hence the 11 bytes
        // asked of the caller.
        std::memcpy(sql, t.data(), 4);
        sql[4] = '-';
        std::memcpy(sql + 5, t.data() + 4, 2);
        sql[7] = '-';
        std::memcpy(sql + 8, t.data() + 6, 2);
        sql[10] = 0;
        return true;
    }

  private:
    static constexpr int kPorBloque = 4096;
    struct Descriptor {
        char nombre[12];
        char tipo;
        int desplazamiento;
        int ancho;
    };
    // Owned by the object and closed in its destructor.
    std::FILE* f_;
    long long registros_ = 0;
    int largo_ = 0;
    std::vector<Descriptor> campos_;
    std::vector<char> bloque_;
    int enBloque_ = 0, posicion_ = 0;
    // Counts the records fetched, deleted ones included, and is compared with `registros_` to know
    // how many are left.
    long long leidos_ = 0;
    const char* registro_ = nullptr;
};

// A DOS text bound as UTF-8: ASCII as it stands (no copy), any byte above 127 turned from the
// one-byte code page (the cost of the conversion the import makes).
void BindDos(sqlite3_stmt* q, int i, std::string_view t, std::string& auxiliar) {
    bool ascii = true;
    for (char ch : t) ascii &= static_cast<unsigned char>(ch) < 0x80;
    if (ascii) {
        // SQLITE_STATIC makes SQLite keep the pointer, so the statement must be stepped before the
        // reader moves to its next record. A blank field is bound as an empty text, not as Null,
        // because its pointer is not null.
        sqlite3_bind_text(q, i, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
        return;
    }
    auxiliar.clear();
    for (char ch : t) {
        const unsigned char u = static_cast<unsigned char>(ch);
        if (u < 0x80) {
            auxiliar += ch;
        } else {
            // The byte's value is taken as the code point and written as two UTF-8 bytes: E9
            // becomes C3 A9.
            auxiliar += static_cast<char>(0xC0 | u >> 6);
            auxiliar += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    // SQLite has to take its own copy here, since the same `auxiliar` serves several parameters of
    // one row and the next conversion overwrites it.
    sqlite3_bind_text(q, i, auxiliar.data(), static_cast<int>(auxiliar.size()), SQLITE_TRANSIENT);
}

// A date of DbfPlano::Fecha, Null when empty.
void BindFecha(sqlite3_stmt* q, int i, const char* sql) {
    // The buffer is bound without a copy, so it must keep its contents until the statement has
    // been stepped.
    if (sql[0])
        sqlite3_bind_text(q, i, sql, 10, SQLITE_STATIC);
    else
        sqlite3_bind_null(q, i);
}

// A DOS file of the folder by its name in any case (shapelib writes the extension in lower case).
QString ArchivoDos(const QString& carpeta, const QString& nombre) {
    const QDir d(carpeta);
    for (const QString& f : d.entryList(QDir::Files))
        if (f.compare(nombre, Qt::CaseInsensitive) == 0) return d.filePath(f);
    // With no match the plain name is returned, and the failure shows up when DbfPlano tries to
    // open it.
    return d.filePath(nombre);
}

// Lets unique_ptr finalize the statements on every way out of CargarPlano, exceptions included,
// while the caller's connection is still open.
struct Finalizar {
    void operator()(sqlite3_stmt* q) const { sqlite3_finalize(q); }
};
using Sentencia = std::unique_ptr<sqlite3_stmt, Finalizar>;

Sentencia Preparar(sqlite3* db, const char* sql) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK)
        throw ErrorOperacion(0, QString::fromUtf8(sqlite3_errmsg(db)));
    return Sentencia(q);
}
void Paso(sqlite3* db, sqlite3_stmt* q) {
    // These statements return no rows, so anything but SQLITE_DONE is an error. The reset allows
    // the next binding but does not clear the old values, which is why the loops bind every
    // parameter for each row.
    if (sqlite3_step(q) != SQLITE_DONE)
        throw ErrorOperacion(0, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(q);
}

// The same rows by plain SQLite from the same DOS files, read by plain C (DbfPlano): headers,
// then the lines of the entries read, then the first party of each, then the transfers'
// counterparties; prepared statements, one transaction. The automatic voucher types are read
// from DefComp as the import does.
void CargarPlano(SQLite::Database& base, const QString& carpetaDos) {
    sqlite3* db = base.getHandle();
    // Types that mark a voucher as automatic. Empty names are left out, or every entry with a
    // blank type would count as automatic.
    std::unordered_set<std::string> automaticos;
    {
        SQLite::Statement d(base, "SELECT Cobro, PAGO, Trans, CobroCo, PagoCo FROM DefComp");
        if (d.executeStep())
            for (int i = 0; i < 5; ++i)
                if (!d.getColumn(i).getString().empty())
                    automaticos.insert(d.getColumn(i).getString());
    }
    std::string transferencia;
    {
        SQLite::Statement d(base, "SELECT Trans FROM DefComp");
        if (d.executeStep()) transferencia = d.getColumn(0).getString();
    }
    // Takes the write lock at the start, and a single commit at the end spares a commit per row.
    base.exec("BEGIN IMMEDIATE");
    const Sentencia cab_ =
        Preparar(db,
                 "INSERT INTO AsiCabeza (Asiento, Fecha, FVenc, FComp, Detalle, TComp, LComp, "
                 "BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, Origen, Carga, "
                 "Modificado, CodCampo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                 "'2025-07-01', '2025-07-01', 'PUESTO01')");
    const Sentencia ren_ = Preparar(
        db,
        "INSERT INTO AsiReng (Asiento, Fecha, FVenc, FComp, Cuenta, CuenDesc, unidad, PreUni, "
        "CAMP, IVA, IB, Debe, Haber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const Sentencia suj_ =
        Preparar(db, "INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (?, ?, ?)");
    const Sentencia tra_ = Preparar(db, "UPDATE AsiCabeza SET Cuenta = ? WHERE Asiento = ?");
    sqlite3_stmt* const cab = cab_.get();
    sqlite3_stmt* const ren = ren_.get();
    sqlite3_stmt* const suj = suj_.get();
    sqlite3_stmt* const tra = tra_.get();
    // What the later files need from the headers: the voucher date copied to each line, whether
    // the entry is a transfer, and the debit account found among its lines.
    struct Asiento {
        char fComp[11];
        bool transferencia;
        std::string cuentaDebe;
    };
    std::unordered_map<long long, Asiento> asientos;
    // Kept apart so that the last step visits only the transfers, not the whole map.
    std::vector<long long> transferencias;
    std::string aux;
    char fecha[11], vence[11], fComp[11];
    {
        DbfPlano m(ArchivoDos(carpetaDos, QStringLiteral("SDMOVIM.DBF")));
        const int monas = m.Campo("MONAS"), mofecha = m.Campo("MOFECHA"),
                  mofvenc = m.Campo("MOFVENC"), mofimp = m.Campo("MOFIMP"),
                  modet = m.Campo("MODET"), moticom = m.Campo("MOTICOM"),
                  letra = m.Campo("F_LETRA"), numcomp = m.Campo("F_NUMCOMP"),
                  moncomp = m.Campo("MONCOMP"), mojpro = m.Campo("MOJPRO"),
                  mojcom = m.Campo("MOJCOM"), moprod = m.Campo("MOPROD"),
                  cuenta = m.Campo("F_CUENTA"), monto = m.Campo("F_MONTO"),
                  saldo = m.Campo("F_SALDO");
        while (m.Siguiente()) {
            long long n = 0, v = 0;
            if (!m.Entero(monas, n)) continue;
            m.Fecha(mofecha, fecha);
            // A missing due or voucher date takes the entry's own date. All 11 bytes are copied,
            // so an empty entry date is carried over as empty and ends as Null.
            if (!m.Fecha(mofvenc, vence)) std::memcpy(vence, fecha, 11);
            if (!m.Fecha(mofimp, fComp)) std::memcpy(fComp, fecha, 11);
            const std::string_view tipo = m.Texto(moticom);
            const std::string tipoTexto(tipo);
            const bool automatico = automaticos.count(tipoTexto) > 0;
            sqlite3_bind_int64(cab, 1, n);
            BindFecha(cab, 2, fecha);
            BindFecha(cab, 3, vence);
            BindFecha(cab, 4, fComp);
            BindDos(cab, 5, m.Texto(modet), aux);
            BindDos(cab, 6, tipo, aux);
            BindDos(cab, 7, m.Texto(letra), aux);
            sqlite3_bind_int64(cab, 8, m.Entero(numcomp, v) ? v : 0);
            sqlite3_bind_int64(cab, 9, m.Entero(moncomp, v) ? v : 0);
            BindDos(cab, 10, m.Texto(mojpro), aux);
            BindDos(cab, 11, m.Texto(mojcom), aux);
            BindDos(cab, 12, m.Texto(moprod), aux);
            BindDos(cab, 13, m.Texto(cuenta), aux);
            // Amounts are stored as integers in ten-thousandths: "66.26" is inserted as 662600.
            sqlite3_bind_int64(cab, 14, m.Diezmilesimos(monto, v) ? v : 0);
            sqlite3_bind_int64(cab, 15, m.Diezmilesimos(saldo, v) ? v : 0);
            sqlite3_bind_int(cab, 16, automatico ? 2 : 1);
            Paso(db, cab);
            // If an entry number is repeated, the first header's data stay in the map and the
            // transfer is listed once.
            const auto [it, nuevo] = asientos.try_emplace(n);
            if (nuevo) {
                // The lines bind this date with a fixed length of ten, so it must never be empty;
                // the fixed date stands in when the header has none.
                std::memcpy(it->second.fComp, fComp[0] ? fComp : "2025-07-01", 11);
                // Without the test for an empty name, a blank configured type would turn every
                // entry of blank type into a transfer.
                it->second.transferencia = !transferencia.empty() && tipoTexto == transferencia;
                if (it->second.transferencia) transferencias.push_back(n);
            }
        }
    }
    {
        DbfPlano r(ArchivoDos(carpetaDos, QStringLiteral("SDASIENT.DBF")));
        const int monas = r.Campo("MONAS"), mofecha = r.Campo("MOFECHA"), asfv = r.Campo("ASFV"),
                  ascuenta = r.Campo("ASCUENTA"), asdescr = r.Campo("ASDESCR"),
                  asunidad = r.Campo("ASUNIDAD"), aspu = r.Campo("ASPU"), ascam = r.Campo("ASCAM"),
                  asiva = r.Campo("ASIVA"), asingbru = r.Campo("ASINGBRU"),
                  asdebe = r.Campo("ASDEBE"), ashaber = r.Campo("ASHABER");
        while (r.Siguiente()) {
            long long n = 0, debe = 0, haber = 0;
            if (!r.Entero(monas, n)) continue;
            const auto it = asientos.find(n);
            // Lines are inserted only for entries whose header has been read, which is why SDMOVIM
            // must be loaded first.
            if (it == asientos.end()) continue;
            const std::string_view cuenta = r.Texto(ascuenta);
            if (cuenta.empty()) continue;
            r.Fecha(mofecha, fecha);
            if (!r.Fecha(asfv, vence)) std::memcpy(vence, fecha, 11);
            if (!r.Diezmilesimos(asdebe, debe)) debe = 0;
            if (!r.Diezmilesimos(ashaber, haber)) haber = 0;
            sqlite3_bind_int64(ren, 1, n);
            BindFecha(ren, 2, fecha);
            BindFecha(ren, 3, vence);
            sqlite3_bind_text(ren, 4, it->second.fComp, 10, SQLITE_STATIC);
            BindDos(ren, 5, cuenta, aux);
            BindDos(ren, 6, r.Texto(asdescr), aux);
            sqlite3_bind_double(ren, 7, r.Real(asunidad));
            sqlite3_bind_double(ren, 8, r.Real(aspu));
            BindDos(ren, 9, r.Texto(ascam), aux);
            BindDos(ren, 10, r.Texto(asiva), aux);
            BindDos(ren, 11, r.Texto(asingbru), aux);
            sqlite3_bind_int64(ren, 12, debe);
            sqlite3_bind_int64(ren, 13, haber);
            Paso(db, ren);
            // Each later debit overwrites the earlier one, so the last nonzero debit remains.
            // Entry 19 with five lines ends with 11526, the account of its fourth line.
            if (it->second.transferencia && debe != 0) it->second.cuentaDebe.assign(cuenta);
        }
    }
    {
        DbfPlano s(ArchivoDos(carpetaDos, QStringLiteral("SDASISUJ.DBF")));
        const int monas = s.Campo("F_MONAS"), cuit = s.Campo("F_CUIT"),
                  nombre = s.Campo("F_NOMBRE");
        std::unordered_set<long long> conOcasional;
        while (s.Siguiente()) {
            long long n = 0;
            // The order of the tests matters: the number is recorded only for a known entry, and a
            // failed insertion means its first party is already in.
            if (!s.Entero(monas, n) || !asientos.count(n) || !conOcasional.insert(n).second)
                continue;
            sqlite3_bind_int64(suj, 1, n);
            BindDos(suj, 2, s.Texto(cuit), aux);
            // Cut before the conversion, when one byte is still one character, so the limit is 25
            // characters and no UTF-8 sequence is split. The longest default name, "Cliente
            // ocasional 200000", has 24.
            BindDos(suj, 3, s.Texto(nombre).substr(0, 25), aux);
            Paso(db, suj);
        }
    }
    // Has to wait until all lines are read, since the counterparty is known only then. The header
    // of entry 19 goes from account 11133 to 11526; a transfer without a debit keeps the account
    // it had.
    for (long long n : transferencias) {
        const std::string& cuenta = asientos[n].cuentaDebe;
        if (cuenta.empty()) continue;
        sqlite3_bind_text(tra, 1, cuenta.data(), static_cast<int>(cuenta.size()), SQLITE_STATIC);
        sqlite3_bind_int64(tra, 2, n);
        Paso(db, tra);
    }
    base.exec("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption asientos =
        OpcionNumero(QStringLiteral("asientos"),
                     QStringLiteral("Entries of the DOS files (default 200000)."), 200000);
    const QCommandLineOption renglones(QStringLiteral("renglones"),
                                       QStringLiteral("Lines of the DOS files (default 1000000)."),
                                       QStringLiteral("M"), QStringLiteral("1000000"));
    ProgramaComparacion programa(argc, argv, {asientos, renglones});
    const OpcionesComparacion& opciones = programa.Opciones();
    const QString& raiz = programa.raiz;
    // The same code that the plain insert writes as a literal into CodCampo.
    gCodigoCampo = QStringLiteral("PUESTO01");
    // At least one entry, because RenglonesDe divides by this number; the next line raises the
    // lines to at least one per entry.
    Conjunto c{std::max(1LL, programa.Valor(asientos).toLongLong()), 0};
    c.renglones = std::max(c.asientos, programa.Valor(renglones).toLongLong());
    // Both sizes are part of the folder's name, so runs with different sizes do not reuse each
    // other's files.
    const QString carpetaDos =
        QDir(raiz).filePath(QStringLiteral("DOS-%1-%2").arg(c.asientos).arg(c.renglones));
    const QString marca = QDir(carpetaDos).filePath(QStringLiteral("generado.ok"));
    // Filled by the first function below and reported by the second; both capture it by reference.
    bench::Pareja rondas;
    return programa.CorrerImportacion(
        [&] {
            // The marker is created only after all three files are written, so an interrupted
            // generation is repeated on the next run. Its existence is what counts; it has no
            // contents.
            if (!QFile::exists(marca)) {
                QDir().mkpath(carpetaDos);
                QElapsedTimer t;
                t.start();
                GenerarDos(carpetaDos, c);
                QFile f(marca);
                f.open(QIODevice::WriteOnly);
                Salida(QStringLiteral("Archivos DOS: %1 asientos, %2 renglones, generados en %3 s")
                           .arg(c.asientos)
                           .arg(c.renglones)
                           .arg(Segundos(t), 0, 'f', 1));
            }
            // The plain load gets its empty year from a function of its own, separate from the
            // load, whereas Nuestro prepares its year itself and returns the time it measured.
            rondas =
                opciones.RondasCarga([&] { return Nuestro(raiz, carpetaDos, c); },
                                     [&] { return AnioVacio(raiz, QStringLiteral("Plano")); },
                                     [&](SQLite::Database& db) { CargarPlano(db, carpetaDos); });
        },
        [&] {
            rondas.Comparacion(
                QStringLiteral("Importación de asientos DOS (%1 asientos, %2 renglones)")
                    .arg(c.asientos)
                    .arg(c.renglones),
                QStringLiteral("SQLite plano, las mismas filas"), kLimiteS, kLimiteRazon);
            bench::InformarMemoria(kLimiteMemoriaMb);
        });
}
