// The INI-file class: reads, writes and removals checked against the bytes of the file, the
// lists of names, the number conversion, the window placement, and writes that fail (a size
// limit, a read-only folder or file) leaving the old file byte for byte.
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>
#include <optional>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cInifile.h"
#include "entorno_spoolex.h"

namespace {

class IniFile : public EntornoSpoolex {
  protected:
    QString Archivo() const { return Ruta(QStringLiteral("Prueba.ini")); }
    // Each call builds a fresh object, so no section, key or default carries over from an earlier
    // one.
    cInifile Ini(const QString& seccion = QString(), const QString& clave = QString()) const {
        cInifile ini;
        ini.setPath(Archivo());
        ini.setSection(seccion);
        ini.setKey(clave);
        return ini;
    }
};

// The blanks in "LPT = 1 " matter twice: a read must drop them, while a write to another key must
// leave that line as it stands.
const QByteArray kDosSecciones =
    "; printers of the office\r\n"
    "[EPSON]\r\n"
    "RENGLONES POR PAGINA=66\r\n"
    "LPT = 1 \r\n"
    "\r\n"
    "[OKIDATA]\r\n"
    "LPT=2\r\n";

// One row of the table: the file before, the action, its answer and the file afterwards. An action
// without an answer of its own returns an empty string, so its row expects "".
struct CasoIni {
    const char* nombre;
    std::optional<QByteArray> inicial;  // nothing: no file
    std::function<QString(cInifile&)> accion;
    QString respuesta;
    std::optional<QByteArray> final;           // nothing: the file as it was (or still missing)
    std::optional<bool> exito = std::nullopt;  // Success() after the action, where it matters
};

// Leaves the section and key selected on the object, so anything done with it next works on the
// same entry.
QString LeerClave(cInifile& ini, const char* seccion, const char* clave) {
    ini.setSection(QString::fromUtf8(seccion));
    ini.setKey(QString::fromUtf8(clave));
    return ini.Value();
}

// The constant empty answer only fits the write to the signature of CasoIni::accion; the result
// shows in the file and in Success().
QString GrabarClave(cInifile& ini, const char* seccion, const char* clave, const QString& valor) {
    ini.setSection(QString::fromUtf8(seccion));
    ini.setKey(QString::fromUtf8(clave));
    ini.setValue(valor);
    return QString();
}

TEST_F(IniFile, TablaDeCasos) {
    // Longer than the 254 characters a read gives back, so 46 of the 300 must be missing from the
    // answer.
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
             // The NUL sits in the middle, so the expected "ab" tells removal apart from cutting
             // the text at the NUL, which would leave "a".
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
             // Written in small letters on purpose: the removal has to find the key regardless of
             // case, as reads do.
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
             // Removal goes further than reading: a read looks only in the first section of a
             // name, while here both [A] and [a] disappear and only [B] stays.
             i.DeleteSection();
             return QString();
         },
         "", QByteArray("[B]\r\nk=2\r\n")},
        {"assigning INISection removes the section", kDosSecciones,
         [](cInifile& i) {
             i.setSection(QStringLiteral("EPSON"));
             // The assigned text is not stored: "LPT=9" appears nowhere in the expected file, and
             // the section's heading goes along with its keys.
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
             // Only names are listed, not values: 20 characters and a NUL for the first key, 3 and
             // a NUL for the second, 25 in all.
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
        // A row without an initial file needs the previous row's file gone, or it would start from
        // stale content.
        QFile::remove(Archivo());
        if (c.inicial) Escribir(Archivo(), *c.inicial);
        cInifile ini = Ini();
        EXPECT_EQ(c.accion(ini), c.respuesta);
        // A row that gives no final file expects the initial bytes unchanged; when it has no
        // initial file either, the action must not have created one.
        const std::optional<QByteArray> esperado = c.final ? c.final : c.inicial;
        if (esperado) {
            EXPECT_EQ(Leer(Archivo()), *esperado);
        } else {
            EXPECT_FALSE(QFile::exists(Archivo()));
        }
        // This tests whether the row states an outcome, not which one, so rows that expect false
        // are checked too.
        if (c.exito) {
            EXPECT_EQ(ini.Success(), *c.exito);
        }
    }
}

TEST_F(IniFile, EnumeracionDeSeccionesYClaves) {
    // Starting from junk and -1 shows that the call replaces both outputs even when it finds no
    // section.
    QStringList nombres{QStringLiteral("basura")};
    qint32 cantidad = -1;
    Escribir(Archivo(), "; nothing but a comment\r\nk=1\r\n");
    Ini().EnumerateAllSections(nombres, cantidad);
    EXPECT_EQ(cantidad, 0);
    EXPECT_TRUE(nombres.isEmpty());

    // Of the three headings the one with an empty name is left out, which gives 2, and the names
    // keep the order of the file rather than the alphabet.
    Escribir(Archivo(), "[OKIDATA]\r\nLPT=2\r\n[]\r\n[EPSON]\r\nLPT=1\r\n");
    Ini().EnumerateAllSections(nombres, cantidad);
    EXPECT_EQ(cantidad, 2);
    EXPECT_EQ(nombres, (QStringList{"OKIDATA", "EPSON"}));

    // Key lists keep empty pieces between NULs; a list that overflows the buffer is cut.
    cInifile ini = Ini(QStringLiteral("OKIDATA"));
    // With a section that does not exist, the default stands in for the list of keys and is cut at
    // its NULs. The last NUL closes "b" and adds no fourth piece, hence "a", "" and "b".
    ini.setDefault(QStringLiteral("a") + QChar(0) + QChar(0) + QStringLiteral("b") + QChar(0));
    ini.setSection(QStringLiteral("NO EXISTE"));
    ini.EnumerateCurrentSection(nombres, cantidad);
    EXPECT_EQ(nombres, (QStringList{"a", "", "b"}));
    EXPECT_EQ(cantidad, 3);

    QByteArray muchas = "[A]\r\n";
    // The names with their NULs need 10 * 7 + 90 * 8 + 900 * 9 = 8890 characters, more than the
    // 8190 that come back, so the list is certain to be cut.
    for (int i = 0; i < 1000; ++i) muchas += "clave" + QByteArray::number(i) + "=1\r\n";
    Escribir(Archivo(), muchas);
    EXPECT_EQ(Ini(QStringLiteral("A")).INISection().size(), 8190);
}

TEST_F(IniFile, CLngDefault) {
    // Halves round to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Text that is empty, not
    // wholly a number, or beyond 32 bits gives the default, 120.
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
    // The position is read only once the window is on screen, since a window system may place it
    // elsewhere than asked and later checks compare with this value.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    const QPoint lugar = v.pos();

    // No placement keys: the window stays where it is.
    cInifile ini = Ini(QStringLiteral("Ventana"), QStringLiteral("otra"));
    ini.LoadFormPosition(&v, 100, 100);
    EXPECT_EQ(v.pos(), lugar);
    EXPECT_EQ(v.size(), QSize(300, 200));
    // Loading must leave the caller's selected key and default as they were, although the
    // placement lives under keys of its own, such as Width, in the same section.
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
    // Left at 50 pixels before the right edge with a width of 120 would stick out by 70, so the
    // window moves to the screen width less 124. Top -30 becomes 4. Width 120 is above its minimum
    // of 100 and stays; height 40 rises to 150.
    for (auto [clave, valor] :
         {std::pair{"Left", pantalla.width() - 50}, {"Top", -30}, {"Width", 120}, {"Height", 40}}) {
        ini.setKey(QString::fromLatin1(clave));
        ini.setValue(QString::number(valor));
    }
    ini.LoadFormPosition(&v, 100, 150);
    EXPECT_EQ(v.size(), QSize(120, 150));
    EXPECT_EQ(v.pos(), QPoint(pantalla.width() - 4 - 120, 4));
}

// ---- Writes that fail or rewrite a file that others own

constexpr uid_t kNadie = 65534;
// Kept apart from the 0 and 1 that the write actions return, so a child that failed to prepare
// cannot pass for a write that failed.
constexpr int kHijoSinPreparar = 97;  // the child could not set its limit or drop to kNadie

// Conditions set in the child only, because a lowered hard limit or a dropped user could not be
// taken back by an unprivileged process.
struct Hijo {
    std::optional<rlim_t> limiteArchivo;  // RLIMIT_FSIZE of the child
    bool sinPrivilegios = false;          // runs as kNadie when this process is root
};

// Runs `accion` in a forked child and answers its exit code (-1 when it did not exit).
int EnHijo(const Hijo& h, const std::function<int()>& accion) {
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        if (h.limiteArchivo) {
            const rlimit limite{*h.limiteArchivo, *h.limiteArchivo};
            if (setrlimit(RLIMIT_FSIZE, &limite) != 0) _exit(kHijoSinPreparar);
        }
        // The groups go first: after setuid the process no longer has the right to change them and
        // would keep root's groups.
        if (h.sinPrivilegios && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNadie) != 0 || setuid(kNadie) != 0))
            _exit(kHijoSinPreparar);
        // _exit ends the child here without exit handlers and without returning into the test,
        // whose remaining checks and folder clean-up belong to the parent.
        _exit(accion());
    }
    if (pid < 0) return -1;
    int estado = 0;
    // A child killed by a signal also gives -1, which matches neither expected outcome.
    if (waitpid(pid, &estado, 0) != pid || !WIFEXITED(estado)) return -1;
    return WEXITSTATUS(estado);
}

// A Spoolex.ini of 12 printers, 1,840 bytes; printer `cambiada` with port `lpt`.
QByteArray DoceImpresoras(int cambiada = 0, const QByteArray& lpt = QByteArray()) {
    // The size is 37 bytes for this line, 150 for each of the 12 printers and 3 for the second
    // digit of 10, 11 and 12: 1840. With `cambiada` at 0 no printer matches, as they count from 1.
    QByteArray d = "; Impresoras de la oficina contable\r\n";
    for (int i = 1; i <= 12; ++i)
        d += "[IMPRESORA " + QByteArray::number(i) +
             "]\r\nRENGLONES POR PAGINA=72\r\nRENGLONES DEL ENCABEZADO=6\r\nRENGLONES ENTRE "
             "PAGINAS=3\r\nLPT=" +
             (i == cambiada ? lpt : QByteArray::number(i % 3 + 1)) +
             "\r\nCODIGO LETRA COMPRIMIDA=15\r\nNUMERO DE PAGINA=1\r\n";
    return d;
}

struct Escritura {
    const char* nombre;
    std::function<void(cInifile&)> accion;
};

// The tests below pick entries by position (0, 1, 3 and 4), so a new entry belongs at the end.
const Escritura kEscrituras[] = {
    {"a key changed",
     [](cInifile& i) { GrabarClave(i, "IMPRESORA 7", "LPT", QStringLiteral("3")); }},
    {"a new key", [](cInifile& i) { GrabarClave(i, "IMPRESORA 2", "NUEVA", QStringLiteral("1")); }},
    {"a new section", [](cInifile& i) { GrabarClave(i, "OTRA", "LPT", QStringLiteral("1")); }},
    {"DeleteKey",
     [](cInifile& i) {
         i.setSection(QStringLiteral("IMPRESORA 1"));
         i.setKey(QStringLiteral("LPT"));
         i.DeleteKey();
     }},
    {"DeleteSection",
     [](cInifile& i) {
         // Even without this last section, 151 bytes long, 1689 bytes remain, so the rewritten
         // file still exceeds the 1024-byte limit of the test below.
         i.setSection(QStringLiteral("IMPRESORA 12"));
         i.DeleteSection();
     }},
    {"INISection assigned",
     [](cInifile& i) {
         i.setSection(QStringLiteral("IMPRESORA 3"));
         i.setINISection(QStringLiteral("x"));
     }},
};

class IniFileEscrituraFallida : public IniFile {
  protected:
    void SetUp() override {
        IniFile::SetUp();
        // The unprivileged child must reach the program folder.
        ASSERT_TRUE(QFile::setPermissions(QFileInfo(Carpeta()).absolutePath(),
                                          QFile::permissions(QFileInfo(Carpeta()).absolutePath()) |
                                              QFile::ExeOther | QFile::ExeGroup));
    }
    void TearDown() override {
        // The folder must be writable again before the base class finishes, because files cannot
        // be removed from a read-only folder by an ordinary user.
        Permisos(Carpeta(), 0755);
        if (QFile::exists(Spoolex())) Permisos(Spoolex(), 0644);
        IniFile::TearDown();
    }
    static void Permisos(const QString& ruta, mode_t modo) {
        ASSERT_EQ(chmod(QFile::encodeName(ruta).constData(), modo), 0) << ruta.toStdString();
    }
    // The write in a child: 1 when the call answered success, 0 when failure.
    int EscribirEnHijo(const Hijo& h, const Escritura& e) const {
        const QString ruta = Spoolex();
        return EnHijo(h, [&] {
            // An unreachable file would make the write fail for the wrong reason and still answer
            // the expected 0; the separate code exposes that.
            if (!QFileInfo::exists(ruta)) return kHijoSinPreparar;
            cInifile ini;
            ini.setPath(ruta);
            e.accion(ini);
            return ini.Success() ? 1 : 0;
        });
    }
    // Hidden entries are included so that a temporary file left behind by a failed write shows up
    // in the comparison.
    QStringList Contenido() const {
        return QDir(Carpeta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QString Spoolex() const { return Ruta(QStringLiteral("Spoolex.ini")); }
};

TEST_F(IniFileEscrituraFallida, BajoUnLimiteDeTamanoElArchivoQuedaEntero) {
    const QByteArray viejo = DoceImpresoras();
    ASSERT_EQ(viejo.size(), 1840);
    for (const Escritura& e : kEscrituras) {
        SCOPED_TRACE(e.nombre);
        Escribir(Spoolex(), viejo);
        // The limit is below the 1840 bytes of the file, so a full rewrite cannot finish; the old
        // bytes must survive the attempt.
        EXPECT_EQ(EscribirEnHijo(Hijo{rlim_t(1024)}, e), 0);
        EXPECT_EQ(Leer(Spoolex()), viejo);
        EXPECT_EQ(Contenido(), QStringList{"Spoolex.ini"});
    }
    // The same write under a limit it fits in goes through.
    Escribir(Spoolex(), viejo);
    EXPECT_EQ(EscribirEnHijo(Hijo{rlim_t(64 * 1024)}, kEscrituras[0]), 1);
    EXPECT_EQ(Leer(Spoolex()), DoceImpresoras(7, "3"));
}

// Run as an unprivileged user, so that permissions bind when the tests run as root.
TEST_F(IniFileEscrituraFallida, CarpetaOArchivoQueNoSeDejanEscribir) {
    // A 0555 folder admits no new file beside the old one, even though the 0666 file could itself
    // be opened for writing. Mode 0200 lets the file be written but not read, so its other entries
    // could not be carried over; the write must then fail, not start from an empty file.
    const struct {
        const char* nombre;
        mode_t carpeta;
        mode_t archivo;
        const Escritura& escritura;
    } casos[] = {
        {"read-only folder, writable file: a key", 0555, 0666, kEscrituras[0]},
        {"read-only folder, writable file: a section removed", 0555, 0666, kEscrituras[4]},
        {"read-only file", 0777, 0444, kEscrituras[1]},
        {"file that cannot be read", 0777, 0200, kEscrituras[0]},
        {"file that cannot be read: a key removed", 0777, 0200, kEscrituras[3]},
    };
    const QByteArray viejo = DoceImpresoras();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The previous row may have left the folder at 0555, which would keep an ordinary user
        // from deleting and recreating the file.
        Permisos(Carpeta(), 0755);
        QFile::remove(Spoolex());
        Escribir(Spoolex(), viejo);
        // Only as root does the child change user; owning the file, it is bound by the owner bits
        // of the row's mode, such as the 2 in 0200.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(QFile::encodeName(Spoolex()).constData(), kNadie, kNadie), 0);
        }
        Permisos(Spoolex(), c.archivo);
        Permisos(Carpeta(), c.carpeta);
        EXPECT_EQ(EscribirEnHijo(Hijo{std::nullopt, true}, c.escritura), 0);
        // A file at mode 0200 would otherwise read back as "<no existe>" when the tests run
        // without root.
        Permisos(Spoolex(), 0644);
        EXPECT_EQ(Leer(Spoolex()), viejo);
        EXPECT_EQ(Contenido(), QStringList{"Spoolex.ini"});
    }
}

TEST_F(IniFileEscrituraFallida, ReescrituraConservaPermisosDuenoYEnlace) {
    // Permissions and, as far as this process may give them, owner and group.
    Escribir(Spoolex(), DoceImpresoras());
    // This mode differs from the usual 0644 of a new file, so permissions lost in the rewrite
    // would be noticed.
    Permisos(Spoolex(), 0640);
    const bool raiz = geteuid() == 0;
    if (raiz) {
        ASSERT_EQ(chown(QFile::encodeName(Spoolex()).constData(), kNadie, kNadie), 0);
    }
    cInifile ini;
    ini.setPath(Spoolex());
    ini.setSection(QStringLiteral("IMPRESORA 4"));
    ini.setKey(QStringLiteral("LPT"));
    ini.setValue(QStringLiteral("3"));
    EXPECT_TRUE(ini.Success());
    EXPECT_EQ(Leer(Spoolex()), DoceImpresoras(4, "3"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(Spoolex()).constData(), &st), 0);
    // The mask drops the file-type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (raiz) {
        EXPECT_EQ(st.st_uid, kNadie);
        EXPECT_EQ(st.st_gid, gid_t(kNadie));
    }
    EXPECT_EQ(Contenido(), QStringList{"Spoolex.ini"});

    // A symbolic link stays one; its target gets the new text and keeps its permissions.
    const QString destino = Temporal(QStringLiteral("compartido.ini"));
    Escribir(destino, DoceImpresoras());
    Permisos(destino, 0600);
    QFile::remove(Spoolex());
    ASSERT_TRUE(QFile::link(destino, Spoolex()));
    // The object still has IMPRESORA 4 and LPT selected from above, and its path now leads through
    // the link.
    ini.setValue(QStringLiteral("9"));
    EXPECT_TRUE(ini.Success());
    // Putting a new file in place of the link's own name would leave a regular file here and the
    // target unchanged.
    EXPECT_TRUE(QFileInfo(Spoolex()).isSymLink());
    EXPECT_EQ(QFileInfo(Spoolex()).symLinkTarget(), destino);
    EXPECT_EQ(Leer(destino), DoceImpresoras(4, "9"));
    EXPECT_EQ(QFile::permissions(destino),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // A new file gets the permissions any new file of the folder gets.
    QFile::remove(Spoolex());
    // Only the link was removed, so this write finds no file and has to create one with this
    // single key.
    ini.setValue(QStringLiteral("1"));
    EXPECT_TRUE(ini.Success());
    // A file made by plain QFile serves as the measure, which keeps the check independent of the
    // umask in force.
    Escribir(Ruta(QStringLiteral("comun.txt")), "x");
    EXPECT_EQ(QFile::permissions(Spoolex()), QFile::permissions(Ruta(QStringLiteral("comun.txt"))));
}

}  // namespace
