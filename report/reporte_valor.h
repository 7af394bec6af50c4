#pragma once
// Values of report rows as the engine reads them: money, numbers, dates and texts, and how an
// element shows them.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

#include "importe.h"

struct ElementoPlantilla;

// A value read as money: INTEGER values are ten-thousandths (the money columns), REAL values
// pesos, texts are read with the regional number parser ("1.234,50"). Null and blank text
// are no value.
struct ImporteLeido {
    enum class Estado { Vacio, Valido, NoNumero };
    Estado estado = Estado::Vacio;
    Importe importe;
};
ImporteLeido LeerImporteValor(const QVariant& v);

// A value read as a plain number: INTEGER and REAL values as they are, texts with the
// regional number parser. Null and blank text are no value.
struct NumeroLeido {
    enum class Estado { Vacio, Entero, Real, NoNumero };
    Estado estado = Estado::Vacio;
    long long entero = 0;
    double real = 0;
    double ADouble() const { return estado == Estado::Entero ? static_cast<double>(entero) : real; }
};
NumeroLeido LeerNumeroValor(const QVariant& v);

// A cell of a report row is a QVariant whose own storage is a tagged cell: the type's
// interface and, for a whole number, the number itself in place. The helpers below read the
// tag and the number from there, with no call into QVariant per cell.

// The whole number a cell holds (a money column in ten-thousandths); nullptr for any other
// value.
inline const long long* EnteroCelda(const QVariant& v) {
    static_assert(QVariant::DataPtr::CanUseInternalSpace<qlonglong>);
    const QVariant::DataPtr& d = v.data_ptr();
    if (d.packedType != reinterpret_cast<quintptr>(QMetaType::fromType<qlonglong>().iface()) >> 2)
        return nullptr;
    return reinterpret_cast<const long long*>(&d.data.data);
}
// `v` made to hold the whole number `x`, written over in place when it holds one already.
inline void PonerEntero(QVariant& v, long long x) {
    if (const long long* e = EnteroCelda(v))
        *const_cast<long long*>(e) = x;
    else
        v = QVariant(static_cast<qlonglong>(x));
}

// The type of a value of a report row, QMetaType::UnknownType when it is Null (as
// QVariant::isNull says, without a call for the kinds rows hold: a text or a number is never
// Null).
inline int TipoNoNulo(const QVariant& v) {
    const int tipo = v.data_ptr().typeId();
    switch (tipo) {
        case QMetaType::UnknownType:
        case QMetaType::QString:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return tipo;
        default:
            return v.isNull() ? static_cast<int>(QMetaType::UnknownType) : tipo;
    }
}
inline bool ValorNulo(const QVariant& v) {
    return TipoNoNulo(v) == QMetaType::UnknownType;
}

bool EsValorNumerico(const QVariant& v);
// Null, invalid or a text of blanks only.
bool EsValorVacio(const QVariant& v);

// Compares two report values as the conditions do: numbers numerically, texts without regard
// to case or trailing blanks; Null counts as 0 beside a number and as "" beside a text; a text
// beside a number compares as a number when it reads as one. Returns <0, 0, >0.
int CompararValores(const QVariant& a, const QVariant& b);

// A stored date "YYYY-MM-DD" (time after it ignored); null when the text is not one.
QDate FechaIsoInforme(const QString& s);

// The regional separators of numbers, read once for a whole report.
struct SeparadoresInforme {
    QChar decimal = u',';
    QChar miles = u'.';
    bool simples = false;  // both one character: amounts can take the short road
    static SeparadoresInforme Actuales();
};

// An amount with a pattern of the "#,##0.00" family (thousands grouping or not, 0 to 4
// decimals): the text Formato gives, made straight from the ten-thousandths into `texto`
// (whose buffer is reused). False for any other pattern (or separators of more than one
// character).
bool FormatoImporteBreve(const Importe& valor, const QString& patron, const SeparadoresInforme& sep,
                         QString* texto);

// The text of a value as an element shows it (format, money, blank when zero, date), cut to
// the element's width, into `texto`; `numero` receives the value for spreadsheets. A money
// element whose value is not a number sets `invalido` and gives an empty text.
void TextoValorInforme(const QVariant& v, const ElementoPlantilla& e, std::optional<double>* numero,
                       bool* esNumero, bool* invalido, const SeparadoresInforme& sep,
                       QString* texto);

// The text of a value as TextoValorInforme gives it, as single-byte text (characters outside
// Latin-1 become '?'), for the common cases: Null, money with a pattern FormatoImporteBreve
// takes, whole numbers without a format and texts that are neither dates nor hold control
// characters or blanks at the end. False for any other (the caller takes TextoValorInforme,
// which also reports a value that is not a number).
struct TextoUnByte {
    char texto[256];
    // Where the `largo` characters lie: in `texto` (a number at its end), or the bytes given
    // to TextoUtf8UnByte when they are printable ASCII (not copied).
    const char* datos = texto;
    int largo = 0;
    bool esNumero = false;
};
bool TextoValorUnByte(const QVariant& v, const ElementoPlantilla& e, const SeparadoresInforme& sep,
                      TextoUnByte* r);
// The same for a value that holds the whole number `x` (ten-thousandths when the element is
// money), without a QVariant.
bool TextoEnteroUnByte(long long x, const ElementoPlantilla& e, const SeparadoresInforme& sep,
                       TextoUnByte* r);
// The same for a text given as its UTF-8 bytes shown by an element of width `ancho` that is not
// money: true for a text of ASCII and two-byte characters that is not a date and holds no
// control character nor ends in a blank; false for any other (the caller reads it as a
// QString). Printable ASCII is left where it is (`r->datos` points into `datos`).
bool TextoUtf8UnByte(const char* datos, int bytes, int ancho, TextoUnByte* r);

// Of eight bytes of a text, the high bit of each one that is not printable ASCII (below a
// blank, DEL or above).
inline uint64_t NoImprimibles(uint64_t ocho) {
    constexpr uint64_t kUnos = 0x0101010101010101ULL;
    return (ocho | ((ocho - 0x20 * kUnos) & ~ocho) | ((ocho ^ 0x7F * kUnos) - kUnos)) &
           (0x80 * kUnos);
}
// Whether a text of printable ASCII (`noImprimibles`: NoImprimibles of all its bytes together,
// 0) goes into a line as it is, as TextoUtf8UnByte takes it: it does not end in a blank and is
// not shaped like a date.
inline bool TextoAsciiTalCual(const char* datos, int bytes, uint64_t noImprimibles) {
    return noImprimibles == 0 && (bytes <= 0 || datos[bytes - 1] != ' ') &&
           !(bytes >= 10 && datos[4] == '-' && datos[7] == '-');
}

// The text without control characters (they become blanks) nor trailing blanks.
QString SinControlesInforme(QString s);
