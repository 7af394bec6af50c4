// Keys of account numbers and codes against what the database's NOCASE comparison says.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "clave_texto.h"

namespace {

// The database's answer for two texts compared trimmed, COLLATE NOCASE: -1, 0 or 1.
int OrdenBase(SQLite::Database& db, const QString& a, const QString& b) {
    SQLite::Statement q(db,
                        "SELECT CASE WHEN trim(?1) = trim(?2) COLLATE NOCASE THEN 0 "
                        "WHEN trim(?1) < trim(?2) COLLATE NOCASE THEN -1 ELSE 1 END");
    q.bind(1, a.toStdString());
    q.bind(2, b.toStdString());
    q.executeStep();
    return q.getColumn(0).getInt();
}

int Signo(int v) {
    return (v > 0) - (v < 0);
}

}  // namespace

TEST(ClaveTexto, ComparaComoLaBaseConNocase) {
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    const QStringList textos = {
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
    for (const QString& a : textos)
        for (const QString& b : textos) {
            const int base = OrdenBase(db, a, b);
            SCOPED_TRACE(("'" + a + "' vs '" + b + "'").toStdString());
            EXPECT_EQ(Signo(CompararClaves(a, b)), base);
            EXPECT_EQ(MismaClave(a, b), base == 0);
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
        QString texto, clave;
    };
    const Caso casos[] = {
        {QStringLiteral("  1.1.A01 "), QStringLiteral("1.1.a01")},
        {QStringLiteral("AÑO"), QStringLiteral("aÑo")},
        {QStringLiteral("Ñandú"), QStringLiteral("Ñandú")},
        {QStringLiteral("ÁRBOL"), QStringLiteral("Árbol")},
        {QStringLiteral("Z_[a]"), QStringLiteral("z_[a]")},
        {QStringLiteral("\t\n"), QString()},
        // Blanks beyond ASCII that trimming drops too, at either end, and one inside.
        {QStringLiteral("\u00A0Caja\u3000"), QStringLiteral("caja")},
        {QStringLiteral(" A\u00A0B\u2003 "), QStringLiteral("a\u00A0b")},
        {QStringLiteral("\u0085Ñ"), QStringLiteral("Ñ")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ClaveTexto(c.texto), c.clave) << c.texto.toStdString();
        // The UTF-8 form gives the same key.
        EXPECT_EQ(ClaveTexto(c.texto.toStdString()), c.clave.toStdString());
        std::string bufer;
        EXPECT_EQ(ClaveTexto(c.texto.toStdString(), bufer), c.clave.toStdString());
    }
}

TEST(ClaveTexto, VistaSinCambioNoCopia) {
    const std::string guardado = "1.1.01.ñ";
    std::string bufer;
    const std::string_view v = ClaveTexto(guardado, bufer);
    EXPECT_EQ(v.data(), guardado.data());
    EXPECT_TRUE(bufer.empty());
    const std::string conBlancos = " 1.1.01 ";
    EXPECT_EQ(ClaveTexto(conBlancos, bufer).data(), conBlancos.data() + 1);
}
