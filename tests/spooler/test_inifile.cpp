// The INI-file class: reads, writes and removals checked against the bytes of the file, the
// lists of names, the number conversion and the window placement.
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>
#include <optional>

#include "cInifile.h"
#include "entorno_spoolex.h"

namespace {

class IniFile : public EntornoSpoolex {
  protected:
    QString Archivo() const { return Ruta(QStringLiteral("Prueba.ini")); }
    cInifile Ini(const QString& seccion = QString(), const QString& clave = QString()) const {
        cInifile ini;
        ini.setPath(Archivo());
        ini.setSection(seccion);
        ini.setKey(clave);
        return ini;
    }
};

const QByteArray kDosSecciones =
    "; printers of the office\r\n"
    "[EPSON]\r\n"
    "RENGLONES POR PAGINA=66\r\n"
    "LPT = 1 \r\n"
    "\r\n"
    "[OKIDATA]\r\n"
    "LPT=2\r\n";

struct CasoIni {
    const char* nombre;
    std::optional<QByteArray> inicial;  // nothing: no file
    std::function<QString(cInifile&)> accion;
    QString respuesta;
    std::optional<QByteArray> final;           // nothing: the file as it was (or still missing)
    std::optional<bool> exito = std::nullopt;  // Success() after the action, where it matters
};

QString LeerClave(cInifile& ini, const char* seccion, const char* clave) {
    ini.setSection(QString::fromUtf8(seccion));
    ini.setKey(QString::fromUtf8(clave));
    return ini.Value();
}

QString GrabarClave(cInifile& ini, const char* seccion, const char* clave, const QString& valor) {
    ini.setSection(QString::fromUtf8(seccion));
    ini.setKey(QString::fromUtf8(clave));
    ini.setValue(valor);
    return QString();
}

TEST_F(IniFile, TablaDeCasos) {
    const QString largo(300, QLatin1Char('x'));
    const CasoIni casos[] = {
        {"missing file: the default, nothing created", std::nullopt,
         [](cInifile& i) {
             i.setDefault(QStringLiteral("nada"));
             return LeerClave(i, "EPSON", "LPT");
         },
         "nada", std::nullopt},
        {"missing key without default: empty", kDosSecciones,
         [](cInifile& i) { return LeerClave(i, "EPSON", "CODIGO LETRA COMPRIMIDA"); }, "",
         std::nullopt},
        {"names in any case, blanks around the value dropped", kDosSecciones,
         [](cInifile& i) { return LeerClave(i, "epson", "lpt"); }, "1", std::nullopt},
        {"a key of another section is not seen", kDosSecciones,
         [](cInifile& i) { return LeerClave(i, "OKIDATA", "RENGLONES POR PAGINA"); }, "",
         std::nullopt},
        {"first section and first key of a name win",
         QByteArray("[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\nz=4\r\n"),
         [](cInifile& i) { return LeerClave(i, "A", "K") + LeerClave(i, "A", "Z"); }, "1",
         std::nullopt},
        {"enclosing quotes dropped", QByteArray("[A]\r\nk=\" x \"\r\n"),
         [](cInifile& i) { return LeerClave(i, "A", "k"); }, " x ", std::nullopt},
        {"a 300-character value reads back as its first 254",
         QByteArray("[A]\r\nk=") + largo.toLatin1() + "\r\n",
         [](cInifile& i) { return LeerClave(i, "A", "k"); }, largo.left(254), std::nullopt},
        {"Latin-1 bytes read as their characters",
         QByteArray("[A]\r\nk=Compa\xf1\xed"
                    "a\r\n"),
         [](cInifile& i) { return LeerClave(i, "A", "k"); }, QStringLiteral("Compañía"),
         std::nullopt},
        {"first write creates file, section and key with CR LF", std::nullopt,
         [](cInifile& i) { return GrabarClave(i, "EPSON", "LPT", QStringLiteral("1")); }, "",
         QByteArray("[EPSON]\r\nLPT=1\r\n"), true},
        {"NUL characters removed on write", std::nullopt,
         [](cInifile& i) {
             return GrabarClave(i, "A", "k", QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
         },
         "", QByteArray("[A]\r\nk=ab\r\n")},
        {"a new key goes after the section's last line, comments and blank lines kept",
         kDosSecciones,
         [](cInifile& i) {
             return GrabarClave(i, "Epson", "NUMERO DE PAGINA", QStringLiteral("1"));
         },
         "",
         QByteArray("; printers of the office\r\n[EPSON]\r\nRENGLONES POR PAGINA=66\r\nLPT = 1 "
                    "\r\nNUMERO DE PAGINA=1\r\n\r\n[OKIDATA]\r\nLPT=2\r\n")},
        {"a changed key keeps its name as written and its place", kDosSecciones,
         [](cInifile& i) { return GrabarClave(i, "okidata", "lpt", QStringLiteral("3")); }, "",
         QByteArray("; printers of the office\r\n[EPSON]\r\nRENGLONES POR PAGINA=66\r\nLPT = 1 "
                    "\r\n\r\n[OKIDATA]\r\nLPT=3\r\n")},
        {"a new section goes at the end after a blank line", QByteArray("[A]\r\nk=1\r\n"),
         [](cInifile& i) { return GrabarClave(i, "B", "k", QStringLiteral("2")); }, "",
         QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n")},
        {"LF-only file rewritten with CR LF", QByteArray("[A]\nk=1\n"),
         [](cInifile& i) { return GrabarClave(i, "A", "k", QStringLiteral("2")); }, "",
         QByteArray("[A]\r\nk=2\r\n")},
        {"DeleteKey removes the key only", kDosSecciones,
         [](cInifile& i) {
             i.setSection(QStringLiteral("EPSON"));
             i.setKey(QStringLiteral("renglones por pagina"));
             i.DeleteKey();
             return QString();
         },
         "",
         QByteArray(
             "; printers of the office\r\n[EPSON]\r\nLPT = 1 \r\n\r\n[OKIDATA]\r\nLPT=2\r\n")},
        {"DeleteSection removes every section of the name",
         QByteArray("[A]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n"),
         [](cInifile& i) {
             i.setSection(QStringLiteral("A"));
             i.DeleteSection();
             return QString();
         },
         "", QByteArray("[B]\r\nk=2\r\n")},
        {"assigning INISection removes the section", kDosSecciones,
         [](cInifile& i) {
             i.setSection(QStringLiteral("EPSON"));
             i.setINISection(QStringLiteral("LPT=9"));
             return QString();
         },
         "", QByteArray("; printers of the office\r\n[OKIDATA]\r\nLPT=2\r\n")},
        {"removing from a missing file creates nothing", std::nullopt,
         [](cInifile& i) {
             i.setSection(QStringLiteral("A"));
             i.DeleteSection();
             return QString();
         },
         "", std::nullopt, true},
        {"INISection lists the keys, each ended by NUL", kDosSecciones,
         [](cInifile& i) {
             i.setSection(QStringLiteral("EPSON"));
             return i.INISection();
         },
         QStringLiteral("RENGLONES POR PAGINA") + QChar(0) + QStringLiteral("LPT") + QChar(0),
         std::nullopt},
        {"Sections lists each name once, comments left out",
         QByteArray(";[X]\r\n[A]\r\n[B]\r\n[a]\r\n"), [](cInifile& i) { return i.Sections(); },
         QStringLiteral("A") + QChar(0) + QStringLiteral("B") + QChar(0), std::nullopt},
        {"a value with a line break is refused", kDosSecciones,
         [](cInifile& i) { return GrabarClave(i, "EPSON", "LPT", QStringLiteral("1\r\n[X]")); }, "",
         std::nullopt, false},
        {"a section name with ']' is refused", std::nullopt,
         [](cInifile& i) { return GrabarClave(i, "A]B", "k", QStringLiteral("1")); }, "",
         std::nullopt, false},
    };
    for (const CasoIni& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(Archivo());
        if (c.inicial) Escribir(Archivo(), *c.inicial);
        cInifile ini = Ini();
        EXPECT_EQ(c.accion(ini), c.respuesta);
        const std::optional<QByteArray> esperado = c.final ? c.final : c.inicial;
        if (esperado) {
            EXPECT_EQ(Leer(Archivo()), *esperado);
        } else {
            EXPECT_FALSE(QFile::exists(Archivo()));
        }
        if (c.exito) {
            EXPECT_EQ(ini.Success(), *c.exito);
        }
    }
}

TEST_F(IniFile, EnumeracionDeSeccionesYClaves) {
    QStringList nombres{QStringLiteral("basura")};
    qint32 cantidad = -1;
    Escribir(Archivo(), "; nothing but a comment\r\nk=1\r\n");
    Ini().EnumerateAllSections(nombres, cantidad);
    EXPECT_EQ(cantidad, 0);
    EXPECT_TRUE(nombres.isEmpty());

    Escribir(Archivo(), "[OKIDATA]\r\nLPT=2\r\n[]\r\n[EPSON]\r\nLPT=1\r\n");
    Ini().EnumerateAllSections(nombres, cantidad);
    EXPECT_EQ(cantidad, 2);
    EXPECT_EQ(nombres, (QStringList{"OKIDATA", "EPSON"}));

    // Key lists keep empty pieces between NULs; a list that overflows the buffer is cut.
    cInifile ini = Ini(QStringLiteral("OKIDATA"));
    ini.setDefault(QStringLiteral("a") + QChar(0) + QChar(0) + QStringLiteral("b") + QChar(0));
    ini.setSection(QStringLiteral("NO EXISTE"));
    ini.EnumerateCurrentSection(nombres, cantidad);
    EXPECT_EQ(nombres, (QStringList{"a", "", "b"}));
    EXPECT_EQ(cantidad, 3);

    QByteArray muchas = "[A]\r\n";
    for (int i = 0; i < 1000; ++i) muchas += "clave" + QByteArray::number(i) + "=1\r\n";
    Escribir(Archivo(), muchas);
    EXPECT_EQ(Ini(QStringLiteral("A")).INISection().size(), 8190);
}

TEST_F(IniFile, CLngDefault) {
    const struct {
        const char* texto;
        qint32 esperado;
    } casos[] = {{"FAIL", 120}, {"", 120},  {" 42 ", 42},         {"-7", -7},
                 {"2.5", 2},    {"3.5", 4}, {"99999999999", 120}, {"12abc", 120}};
    for (const auto& c : casos)
        EXPECT_EQ(cInifile::CLngDefault(QString::fromLatin1(c.texto), 120), c.esperado) << c.texto;
}

TEST_F(IniFile, PosicionDeVentana) {
    QWidget v;
    v.setGeometry(100, 80, 300, 200);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    const QPoint lugar = v.pos();

    // No placement keys: the window stays where it is.
    cInifile ini = Ini(QStringLiteral("Ventana"), QStringLiteral("otra"));
    ini.LoadFormPosition(&v, 100, 100);
    EXPECT_EQ(v.pos(), lugar);
    EXPECT_EQ(v.size(), QSize(300, 200));
    EXPECT_EQ(ini.Key(), QStringLiteral("otra"));
    EXPECT_TRUE(ini.Default().isEmpty());

    ini.SaveFormPosition(&v);
    EXPECT_TRUE(ini.Success());
    EXPECT_EQ(ini.Key(), QStringLiteral("otra"));
    ini.setKey(QStringLiteral("Width"));
    EXPECT_EQ(ini.Value(), QStringLiteral("300"));
    ini.setKey(QStringLiteral("Maximised"));
    EXPECT_EQ(ini.Value(), QStringLiteral("0"));

    // A stored placement past the screen's edge is pulled 4 pixels inside; sizes are raised
    // to the minimums.
    const QRect pantalla = v.screen()->geometry();
    for (auto [clave, valor] :
         {std::pair{"Left", pantalla.width() - 50}, {"Top", -30}, {"Width", 120}, {"Height", 40}}) {
        ini.setKey(QString::fromLatin1(clave));
        ini.setValue(QString::number(valor));
    }
    ini.LoadFormPosition(&v, 100, 150);
    EXPECT_EQ(v.size(), QSize(120, 150));
    EXPECT_EQ(v.pos(), QPoint(pantalla.width() - 4 - 120, 4));
}

}  // namespace
