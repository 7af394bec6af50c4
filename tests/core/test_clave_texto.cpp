// Keys of account numbers and codes against what the database's NOCASE comparison says.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "clave_texto.h"
#include "consultas.h"

namespace {

// The database's answer for two texts compared trimmed, COLLATE NOCASE: -1, 0 or 1.
int OrdenBase(SQLite::Database& db, const QString& a, const QString& b) {
    // Equality is asked first, so ELSE can only mean greater. trim() yields a text with no
    // collation of its own, so each comparison names NOCASE; without it SQLite would compare bytes
    // and 'abc' would differ from 'ABC'.
    SQLite::Statement q(db,
                        "SELECT CASE WHEN trim(?1) = trim(?2) COLLATE NOCASE THEN 0 "
                        "WHEN trim(?1) < trim(?2) COLLATE NOCASE THEN -1 ELSE 1 END");
    q.bind(1, a.toStdString());
    q.bind(2, b.toStdString());
    // A SELECT without FROM gives exactly one row, so the column is read without testing the
    // result.
    q.executeStep();
    return q.getColumn(0).getInt();
}

// Keeps only the sign, since a comparison may return any magnitude: 7 gives 1 - 0 = 1 and -3 gives
// 0 - 1 = -1.
int Signo(int v) {
    return (v > 0) - (v < 0);
}

}  // namespace

TEST(ClaveTexto, ComparaComoLaBaseConNocase) {
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    // The pair "caja[" and "CAJAZ" fixes the direction of folding. NOCASE folds to lower case, so
    // '[' (0x5B) sorts before 'z' (0x7A); folding to upper case would put it after 'Z' (0x5A) and
    // reverse the order.
    QStringList textos = {
        QStringLiteral("1.1.01"), QStringLiteral(" 1.1.01 "), QStringLiteral("abc"),
        QStringLiteral("ABC"),    QStringLiteral("aBc"),      QStringLiteral("Caja_A"),
        QStringLiteral("CAJA_a"), QStringLiteral("caja["),    QStringLiteral("CAJAZ"),
        QStringLiteral("cajaz"),  QStringLiteral("año"),      QStringLiteral("AÑO"),
        QStringLiteral("aÑo"),    QStringLiteral("AñO"),      QStringLiteral("ñ"),
        QStringLiteral("Ñ"),      QStringLiteral("n"),        QStringLiteral("N"),
        QStringLiteral("á"),      QStringLiteral("Á"),        QStringLiteral("a"),
        QStringLiteral("b"),      QStringLiteral("FC"),       QStringLiteral("fc "),
        QStringLiteral("Fç"),     QStringLiteral(""),         QStringLiteral("   "),
    };
    // Only the space is a blank: tabs and no-break spaces are part of the key, on both sides.
    textos << QStringLiteral("1101") << QStringLiteral("1101 ") << QStringLiteral("1101\t")
           << QStringLiteral("\t1101") << QStringLiteral("1101\u00A0")
           << QStringLiteral("\u00A01101") << QStringLiteral("1101\u3000") << QStringLiteral("\t")
           << QStringLiteral("\u00A0");
    // Pairs run in both orders and include each text with itself, so a comparison that is not
    // antisymmetric shows up too.
    for (const QString& a : textos)
        for (const QString& b : textos) {
            const int base = OrdenBase(db, a, b);
            // The quotes make outer spaces visible when a pair fails.
            SCOPED_TRACE(("'" + a + "' vs '" + b + "'").toStdString());
            EXPECT_EQ(Signo(CompararClaves(a, b)), base);
            EXPECT_EQ(MismaClave(a, b), base == 0);
            // Keys must be equal exactly when the database calls the texts equal: "FC" and "fc "
            // share a key, "año" and "AÑO" do not.
            EXPECT_EQ(ClaveTexto(a) == ClaveTexto(b), base == 0);
            EXPECT_EQ(ClaveTexto(a.toStdString()) == ClaveTexto(b.toStdString()), base == 0);
            // The order of the UTF-8 form is the order of the texts.
            for (const bool sinCaso : {false, true})
                EXPECT_EQ(Signo(CompararComoLaBase(a.toStdString(), b.toStdString(), sinCaso)),
                          Signo(CompararComoLaBase(a, b, sinCaso)));
        }
}

TEST(ClaveTexto, SoloPliegaLasLetrasAscii) {
    struct Caso {
        // The input and the exact key expected from it.
        QString texto, clave;
    };
    const Caso casos[] = {
        {QStringLiteral("  1.1.A01 "), QStringLiteral("1.1.a01")},
        {QStringLiteral("AÑO"), QStringLiteral("aÑo")},
        {QStringLiteral("Ñandú"), QStringLiteral("Ñandú")},
        {QStringLiteral("ÁRBOL"), QStringLiteral("Árbol")},
        {QStringLiteral("Z_[a]"), QStringLiteral("z_[a]")},
        // Spaces go, as SQL trim() drops them; tabs and blanks beyond ASCII stay, at either end
        // and inside.
        {QStringLiteral("\t\n"), QStringLiteral("\t\n")},
        {QStringLiteral(" 1101\t "), QStringLiteral("1101\t")},
        {QStringLiteral("\u00A0Caja\u3000"), QStringLiteral("\u00A0caja\u3000")},
        {QStringLiteral(" A\u00A0B\u2003 "), QStringLiteral("a\u00A0b\u2003")},
        {QStringLiteral("\u0085Ñ"), QStringLiteral("\u0085Ñ")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ClaveTexto(c.texto), c.clave) << c.texto.toStdString();
        // The UTF-8 form gives the same key.
        EXPECT_EQ(ClaveTexto(c.texto.toStdString()), c.clave.toStdString());
        std::string bufer;
        // The view may point into the temporary string or into bufer, so it is compared within the
        // same expression, while both are alive.
        EXPECT_EQ(ClaveTexto(c.texto.toStdString(), bufer), c.clave.toStdString());
    }
}

TEST(ClaveTexto, VistaSinCambioNoCopia) {
    // No outer spaces and no A to Z, so the key is the text itself, byte for byte, even with the
    // two-byte ñ at its end.
    const std::string guardado = "1.1.01.ñ";
    std::string bufer;
    const std::string_view v = ClaveTexto(guardado, bufer);
    // Compares addresses, not contents: the view looks into the caller's string, which must
    // therefore outlive it.
    EXPECT_EQ(v.data(), guardado.data());
    EXPECT_TRUE(bufer.empty());
    const std::string conBlancos = " 1.1.01 ";
    // Trimming alone needs no copy either; the view starts one byte later, past the single leading
    // space.
    EXPECT_EQ(ClaveTexto(conBlancos, bufer).data(), conBlancos.data() + 1);
}

// The account conditions of the books' queries pick, from stored accounts with spaces, tabs and
// no-break spaces around them, exactly the rows whose keys C++ finds equal to the account, or
// within the range.
TEST(ClaveTexto, LasCondicionesDeCuentaEligenLoQueEligenLasClaves) {
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    db.exec("CREATE TABLE T (Cuenta TEXT COLLATE NOCASE)");
    db.exec("CREATE INDEX TCuenta ON T (Cuenta)");
    const QStringList guardadas = {
        QStringLiteral("1101"),       QStringLiteral("1101 "),      QStringLiteral("  1101"),
        QStringLiteral("1101\t"),     QStringLiteral("\t1101"),     QStringLiteral("1101\u00A0"),
        QStringLiteral("\u00A01101"), QStringLiteral("1101\u3000"), QStringLiteral("11010"),
        QStringLiteral("1102"),       QStringLiteral(" 1102\t"),    QStringLiteral("110"),
        QStringLiteral("1101a"),      QStringLiteral("1101A "),     QStringLiteral("1"),
    };
    // Inserted in list order, so ascending rowids repeat the order of guardadas.
    for (const QString& g : guardadas) {
        SQLite::Statement q(db, "INSERT INTO T (Cuenta) VALUES (?)");
        q.bind(1, g.toStdString());
        q.exec();
    }
    const auto elegidas = [&](const QString& condicion, const QStringList& valores) {
        // The lists are compared element by element, so rows must come back in insertion order; a
        // scan through the index could return them in key order.
        SQLite::Statement q(
            db, ("SELECT Cuenta FROM T WHERE " + condicion + " ORDER BY rowid").toStdString());
        // SQLite numbers parameters from 1, so valores[0] goes to ?1.
        for (int i = 0; i < valores.size(); ++i) q.bind(i + 1, valores[i].toStdString());
        QStringList r;
        while (q.executeStep()) r << QString::fromStdString(q.getColumn(0).getString());
        return r;
    };
    // "1101" should pick "1101", "1101 " and "  1101", while "1101\t" should pick only itself.
    for (const QString& cuenta : {QStringLiteral("1101"), QStringLiteral("1101a"),
                                  QStringLiteral("1102"), QStringLiteral("1101\t")}) {
        SCOPED_TRACE(cuenta.toStdString());
        QStringList iguales;
        for (const QString& g : guardadas)
            if (MismaClave(g, cuenta)) iguales << g;
        EXPECT_EQ(elegidas(CondicionCuentaIgual("Cuenta", "?1"), {cuenta}), iguales);
    }
    // Both ends are included. From "110" to "11010" six rows fit: "110", the three spaced forms of
    // "1101", "1101\t" (a tab sorts before '0') and "11010"; "1101a" falls outside because 'a'
    // sorts after '0'.
    const std::pair<QString, QString> rangos[] = {
        {"1101", "1101"}, {"1101", "1102"}, {"110", "11010"}, {"1", "1101a"}};
    for (const auto& [desde, hasta] : rangos) {
        SCOPED_TRACE((desde + ".." + hasta).toStdString());
        QStringList dentro;
        for (const QString& g : guardadas)
            if (CompararClaves(g, desde) >= 0 && CompararClaves(g, hasta) <= 0) dentro << g;
        EXPECT_EQ(elegidas(CondicionCuentaEntre("Cuenta", "?1", "?2"), {desde, hasta}), dentro);
    }
}
