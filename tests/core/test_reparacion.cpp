// Repair of a damaged database: a healthy file is left untouched; pages overwritten or cut
// off are rebuilt (the original kept beside), a destroyed first page is reported with the
// original untouched;
// the repair window's tree, path and messages.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "basedatos.h"
#include "constantes.h"
#include "entorno.h"
#include "frmErrorBase.h"
#include "globales.h"
#include "reparacion.h"
#include "rutas.h"

namespace {

// Damages a real fiscal-year database on disk and checks what RepararBaseDatos makes of it. The
// fixture fills one table with enough rows to occupy a known range of pages, so a test can aim at
// the middle of the table, the end of the file or page 1. Damage is written as raw bytes; the
// repair then runs, and file digests, folder listings and queries show what changed. The window
// tests go through the widgets of frmErrorBase with scripted answers. Answers must be queued
// before the click that starts the repair, because the prompts run inside it.
constexpr int kFilas = 3000;

class Reparacion : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        ruta_ = CrearEjercicio(1, "Empresa", "2024");
        // The connection is held only by this local variable, so it is released before a test
        // writes over the file.
        auto db = BaseDatos::Abrir(ruta_, kClavePrueba);
        // These rows sit in tables the tests do not damage, so they must come through a rebuild
        // unchanged.
        db->Ejecutar("INSERT INTO Parametros (EjerFecha1, COLOR1) VALUES ('2024-01-01', 255)");
        db->Ejecutar("INSERT INTO ImpresorasMatriciales (Codigo, Nombre) VALUES ('01', 'Epson')");
        db->Ejecutar("CREATE TABLE Relleno (Id INTEGER PRIMARY KEY, Texto TEXT)");
        tamanoPagina_ = db->Valor("PRAGMA page_size").toLongLong();
        // Pages are numbered from 1 and new ones go at the end. If the file has 40 pages now, the
        // first page added for the rows is 41. The table's root page already exists and lies
        // before this range.
        primeraPaginaRelleno_ = db->Valor("PRAGMA page_count").toLongLong() + 1;
        // One transaction for all the rows; otherwise each of the 3000 inserts would be a commit
        // of its own.
        Transaccion t(*db);
        // Each text is padded to 300 characters, so a 4096-byte page holds about 13 rows and the
        // table spreads over more than 200 pages.
        for (int i = 1; i <= kFilas; ++i)
            db->Ejecutar("INSERT INTO Relleno VALUES (?, ?)",
                         {i, QString("fila %1 ").arg(i).leftJustified(300, 'x')});
        t.Confirmar();
        // Read before the index is created, so the range ends with the table's own pages.
        ultimaPaginaRelleno_ = db->Valor("PRAGMA page_count").toLongLong();
        // The index comes after the table's pages.
        db->Ejecutar("CREATE INDEX ixRelleno ON Relleno (Texto)");
        // A recognisable version number, which a rebuilt file must still carry.
        db->FijarVersionEsquema(7);
    }
    // The global connections are dropped before the base teardown, so none stays open into the
    // next test.
    void TearDown() override {
        gDbEjercicio.reset();
        gDbRutas.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    // A file that cannot be opened gives an empty array, which never equals the 32-byte digest of
    // a readable one.
    static QByteArray Huella(const QString& ruta) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // Sorted names, so lists taken before and after a repair can be compared directly and reveal
    // leftover work files.
    QStringList ArchivosDeLaCarpeta() const {
        return QDir(QFileInfo(ruta_).absolutePath()).entryList(QDir::Files, QDir::Name);
    }
    // Overwrites page `n` (from 1) from byte `desde` with a repeated pattern.
    void Sobrescribir(long long n, int desde = 0) {
        QFile f(ruta_);
        // ReadWrite keeps the existing content; opening with WriteOnly alone would empty the file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // With 4096-byte pages, page 3 starts at byte 8192, and `desde` = 100 moves the start to
        // 8292.
        f.seek((n - 1) * tamanoPagina_ + desde);
        // The pattern stops at the end of the page, for example 3996 bytes from offset 100, so the
        // next page stays intact.
        f.write(QByteArray(static_cast<int>(tamanoPagina_) - desde, '\xA5'));
    }
    // Keeps the first `paginas` pages and drops the rest: 50 pages of 4096 bytes leave 204800
    // bytes.
    void Truncar(long long paginas) {
        QFile f(ruta_);
        ASSERT_TRUE(f.resize(paginas * tamanoPagina_));
    }
    // The middle of the range, far from both ends: pages 41 to 271 give 156. Rows 1 and kFilas are
    // therefore stored well away from the damage.
    long long PaginaMedia() const { return (primeraPaginaRelleno_ + ultimaPaginaRelleno_) / 2; }

    QString ruta_;
    long long tamanoPagina_ = 4096;
    long long primeraPaginaRelleno_ = 0;
    long long ultimaPaginaRelleno_ = 0;
};

}  // namespace

TEST_F(Reparacion, UnaBaseSanaNoSeToca) {
    const QByteArray antes = Huella(ruta_);
    const QStringList archivos = ArchivosDeLaCarpeta();
    const ResultadoReparacion r = RepararBaseDatos(ruta_, kClavePrueba);
    EXPECT_EQ(r.estado, ResultadoReparacion::Estado::Sana) << r.error.toStdString();
    EXPECT_EQ(MensajeReparacion(r), "La reparación ha finalizado");
    EXPECT_EQ(Huella(ruta_), antes);
    // The same folder listing shows that a healthy file gets no backup copy beside it.
    EXPECT_EQ(ArchivosDeLaCarpeta(), archivos);
}

// A workstation killed while it wrote leaves its journal pending and half of its pages in the
// file: the repair reads the file and the journal under one lock, rolls the journal back on its
// own copy (sound then) and leaves the original and its journal for the next open to roll back.
TEST_F(Reparacion, UnDiarioPendienteSeDeshaceEnLaCopiaYNoEnElOriginal) {
    // The writer has to be a separate process, so that it can die with its transaction open while
    // the test goes on.
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(ruta_).constData(), &db);
        // A one-page cache spills the changed pages into the file before any commit.
        sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE Relleno SET Texto = 'cambiado'",
                     nullptr, nullptr, nullptr);
        // Leaves without closing the connection and without running destructors or exit handlers.
        // A normal close would roll the transaction back and remove the journal this test needs.
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    // Once the child has been reaped its file locks are gone, and the journal it left is no longer
    // owned by a live writer.
    ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
    const QString diario = ruta_ + "-journal";
    ASSERT_GT(QFileInfo(diario).size(), 0);
    {
        QFile f(ruta_);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Confirms that uncommitted pages really reached the file. If the change had stayed in the
        // cache, the repair would have nothing to roll back.
        ASSERT_TRUE(f.readAll().contains("cambiado"));
    }
    const QByteArray antes = Huella(ruta_);
    const QByteArray diarioAntes = Huella(diario);

    const ResultadoReparacion r = RepararBaseDatos(ruta_, kClavePrueba);
    EXPECT_EQ(r.estado, ResultadoReparacion::Estado::Sana) << r.error.toStdString();
    EXPECT_EQ(Huella(ruta_), antes);
    EXPECT_EQ(Huella(diario), diarioAntes);
    for (const QString& f : ArchivosDeLaCarpeta())
        EXPECT_FALSE(f.contains(".reparando")) << f.toStdString();

    // This open has to come after the digest checks: it rolls the pending journal back and so
    // changes the original file.
    auto db = BaseDatos::Abrir(ruta_, kClavePrueba);
    EXPECT_EQ(db->Valor("SELECT count(*) FROM Relleno WHERE Texto = 'cambiado'").toInt(), 0);
    EXPECT_EQ(db->Valor("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(Reparacion, UnaPaginaSobrescritaSeReconstruyeYElOriginalQuedaAlLado) {
    Sobrescribir(PaginaMedia());
    // Makes sure the damage is detectable; otherwise the repair could end as Sana and prove
    // nothing.
    ASSERT_FALSE(ComprobarIntegridad(ruta_));
    const QByteArray danada = Huella(ruta_);

    const ResultadoReparacion r = RepararBaseDatos(ruta_, kClavePrueba);
    ASSERT_EQ(r.estado, ResultadoReparacion::Estado::Reparada) << r.error.toStdString();
    EXPECT_EQ(r.tablasIncompletas, QStringList{"Relleno"});
    // The line break after the first sentence shows that more text follows when tables are
    // incomplete; a healthy file gets that sentence alone.
    EXPECT_TRUE(MensajeReparacion(r).startsWith("La reparación ha finalizado\n"));
    EXPECT_TRUE(ComprobarIntegridad(ruta_));
    // The copy kept beside the file must hold the damaged bytes exactly as they were before the
    // repair.
    EXPECT_EQ(Huella(r.copiaOriginal), danada);
    EXPECT_EQ(QFileInfo(r.copiaOriginal).absolutePath(), QFileInfo(ruta_).absolutePath());
    for (const QString& f : ArchivosDeLaCarpeta()) {
        EXPECT_FALSE(f.endsWith(".reparando")) << f.toStdString();
        EXPECT_FALSE(f.endsWith(".reparada")) << f.toStdString();
    }

    // The rebuilt file opens with the password and keeps what could be read.
    auto db = BaseDatos::Abrir(ruta_, kClavePrueba);
    const long long filas = db->Valor("SELECT count(*) FROM Relleno").toLongLong();
    // The page's rows are lost, but not the table: with about 13 rows to a page, the count must
    // fall below 3000 and stay above 2900.
    EXPECT_GT(filas, kFilas - 100);
    EXPECT_LT(filas, kFilas);
    EXPECT_EQ(db->Valor("SELECT Texto FROM Relleno WHERE Id = 1").toString().left(7), "fila 1 ");
    // The last row lies beyond the damaged page, so finding it shows that reading went on after
    // the gap instead of stopping there.
    EXPECT_TRUE(db->Valor("SELECT 1 FROM Relleno WHERE Id = ?", {kFilas}).isValid());
    EXPECT_EQ(db->Valor("SELECT Nombre FROM ImpresorasMatriciales WHERE Codigo = '01'").toString(),
              "Epson");
    EXPECT_EQ(db->Valor("SELECT COLOR1 FROM Parametros").toLongLong(), 255);
    EXPECT_TRUE(db->Valor("SELECT 1 FROM sqlite_master WHERE name = 'ixRelleno'").isValid());
    EXPECT_EQ(db->VersionEsquema(), 7);
    // The entry cascades of the schema are there again.
    EXPECT_GT(db->Valor("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'").toLongLong(),
              0);
    // The rebuilt file must still refuse another password.
    EXPECT_THROW(BaseDatos::Abrir(ruta_, "OtraClave"), ErrorOperacion);
}

TEST_F(Reparacion, CadaDanoDaSuResultado) {
    // A file cut short loses the pages after the cut, among them the last pages of its
    // catalogue (the filler table and its index were added to it last); a file whose first page
    // is gone has lost its header or its catalogue. The repair never guesses a structure it
    // cannot read: each of these is reported, the original left as it was. Pages overwritten
    // inside a table are rebuilt (see above).
    using Estado = ResultadoReparacion::Estado;
    // Each case damages a healthy file in its own way; `nombre` goes into the trace, so a failure
    // tells which one it was.
    struct Caso {
        const char* nombre;
        std::function<void()> danar;
        Estado esperado;
    };
    const std::vector<Caso> casos = {
        {"truncado en la tabla", [&] { Truncar(PaginaMedia()); }, Estado::Fallida},
        {"sin el índice", [&] { Truncar(ultimaPaginaRelleno_ + 1); }, Estado::Fallida},
        {"cabecera de la página 1", [&] { Sobrescribir(1); }, Estado::Fallida},
        {"catálogo de la página 1", [&] { Sobrescribir(1, 100); }, Estado::Fallida},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QByteArray sana = Huella(ruta_);
        // All the cases share one path, so the healthy file is set aside before the damage and put
        // back at the end of the turn.
        QFile::copy(ruta_, ruta_ + ".sana");
        c.danar();
        const QByteArray danada = Huella(ruta_);
        const ResultadoReparacion r = RepararBaseDatos(ruta_, kClavePrueba);
        EXPECT_EQ(r.estado, c.esperado) << r.error.toStdString();
        if (r.estado == Estado::Reparada) {
            EXPECT_TRUE(ComprobarIntegridad(ruta_));
            EXPECT_EQ(Huella(r.copiaOriginal), danada);
            EXPECT_NO_THROW(BaseDatos::Abrir(ruta_, kClavePrueba));
            QFile::remove(r.copiaOriginal);
        } else {
            // A failed repair has to give a reason, leave the damaged bytes alone and not claim to
            // have finished.
            EXPECT_FALSE(r.error.isEmpty());
            EXPECT_EQ(Huella(ruta_), danada);
            EXPECT_FALSE(MensajeReparacion(r).contains("finalizado"));
        }
        // QFile::rename does not replace an existing file, so the damaged one must be removed
        // first.
        QFile::remove(ruta_);
        QFile::rename(ruta_ + ".sana", ruta_);
        ASSERT_EQ(Huella(ruta_), sana);
    }
}

TEST_F(Reparacion, LaPaginaUnoDestruidaSeInformaYElOriginalQuedaIntacto) {
    // The first 100 bytes of page 1 are SQLite's file header. Starting after them keeps the header
    // readable and destroys the catalogue that follows it.
    Sobrescribir(1, 100);
    const QByteArray danada = Huella(ruta_);
    const QStringList archivos = ArchivosDeLaCarpeta();
    const ResultadoReparacion r = RepararBaseDatos(ruta_, kClavePrueba);
    EXPECT_EQ(r.estado, ResultadoReparacion::Estado::Fallida);
    EXPECT_TRUE(MensajeReparacion(r).startsWith("No se pudo reparar la base de datos: "));
    EXPECT_EQ(Huella(ruta_), danada);
    // Neither a backup nor a work file may remain after a failed repair.
    EXPECT_EQ(ArchivosDeLaCarpeta(), archivos);
}

TEST_F(Reparacion, OtraClaveNoReparaLaBase) {
    // The same damage is repaired when the right password is given, so the failure here comes from
    // the password alone.
    Sobrescribir(PaginaMedia());
    const QByteArray danada = Huella(ruta_);
    const ResultadoReparacion r = RepararBaseDatos(ruta_, "OtraClave");
    EXPECT_EQ(r.estado, ResultadoReparacion::Estado::Fallida);
    EXPECT_TRUE(r.error.contains("contraseña")) << r.error.toStdString();
    EXPECT_EQ(Huella(ruta_), danada);
}

TEST_F(Reparacion, ElEjercicioAbiertoSeVuelveAAbrirSobreLaBaseReparada) {
    // The temporary database is prepared before the year is opened, and the test later expects it
    // attached to the reopened connection as `temporal`.
    PrepararBaseTemporal();
    AbrirBaseEjercicio(ruta_);
    Sobrescribir(PaginaMedia());
    const ResultadoReparacion r = RepararBaseDatos(ruta_, kClavePrueba);
    ASSERT_EQ(r.estado, ResultadoReparacion::Estado::Reparada) << r.error.toStdString();
    ASSERT_TRUE(gDbEjercicio);
    // Fewer rows than were inserted show that the global connection now reads the rebuilt file.
    EXPECT_LT(gDbEjercicio->Valor("SELECT count(*) FROM Relleno").toLongLong(), kFilas);
    EXPECT_TRUE(gDbEjercicio->Valor("SELECT 1 FROM pragma_database_list WHERE name = 'temporal'")
                    .isValid());
    // Writing through the reopened connection and then checking the file shows that it is usable
    // for more than reading.
    gDbEjercicio->Ejecutar("INSERT INTO Relleno (Texto) VALUES ('nueva')");
    EXPECT_TRUE(ComprobarIntegridad(ruta_));
}

// ---- Window

TEST_F(Reparacion, ElArbolMuestraSoloFilasConVerificadorCorrecto) {
    CrearEjercicio(2, "Empresa", "2025");
    CrearEjercicio(3, "Otra", "2024");
    // Both rows are inserted by hand with a check value that does not match, so neither may be
    // shown. The second belongs to a company that also has good rows, so the filter must work on
    // single years and not only on whole companies.
    gDbRutas->Ejecutar("INSERT INTO RUTAS VALUES (4, 'Fantasma', 1, '2024')");
    gDbRutas->Ejecutar("INSERT INTO RUTAS VALUES (5, 'Empresa', 1, 'Falso')");
    frmErrorBase v;
    ASSERT_EQ(v.Tree->topLevelItemCount(), 2);
    QStringList vistos;
    for (int i = 0; i < v.Tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* e = v.Tree->topLevelItem(i);
        QStringList hijos;
        for (int j = 0; j < e->childCount(); ++j) hijos << e->child(j)->text(0);
        // Each company is flattened to "name:year,year", so one comparison covers names, grouping
        // and order.
        vistos << e->text(0) + ":" + hijos.join(',');
        // Company nodes carry "r" plus their name as data, while year nodes carry the company and
        // year names joined.
        EXPECT_EQ(e->data(0, Qt::UserRole).toString(), "r" + e->text(0));
    }
    EXPECT_EQ(vistos, (QStringList{"Empresa:2024,2025", "Otra:2024"}));
    EXPECT_EQ(v.windowTitle(), "Reparar base de datos");
    EXPECT_EQ(v.cmdBotones[0]->text(), "Aceptar");
}

TEST_F(Reparacion, NombresLargosDanUnaRutaConLosNombresCortados) {
    // 45 and 55 characters exceed the limits of 40 and 50, so both cuts are exercised.
    const QString empresa = QString("E").repeated(45);
    const QString ejercicio = QString("A").repeated(55);
    CrearEjercicio(2, empresa, ejercicio);
    frmErrorBase v;
    QTreeWidgetItem* nodoEmpresa = nullptr;
    for (int i = 0; i < v.Tree->topLevelItemCount(); ++i)
        if (v.Tree->topLevelItem(i)->text(0) == empresa) nodoEmpresa = v.Tree->topLevelItem(i);
    ASSERT_TRUE(nodoEmpresa);
    ASSERT_EQ(nodoEmpresa->childCount(), 1);
    QTreeWidgetItem* anio = nodoEmpresa->child(0);
    EXPECT_EQ(anio->data(0, Qt::UserRole).toString(), empresa.left(40) + ejercicio.left(50));
    v.ElegirNodo(anio);
    EXPECT_EQ(v.txtRuta->text(), CarpetaServidor() + "/Sociedad/" + empresa.left(40) + "/" +
                                     ejercicio.left(50) + "/" + ejercicio.left(50) + ".db");
    // A company alone is not a database, so choosing it must clear the path left by the year.
    v.ElegirNodo(nodoEmpresa);
    EXPECT_EQ(v.txtRuta->text(), "");

    // A normal year gives its own file; Enter in the tree takes it and moves to "Aceptar".
    v.show();
    v.activateWindow();
    // Keyboard focus can be checked only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    v.Tree->setFocus();
    QTreeWidgetItem* empresaNormal = nullptr;
    for (int i = 0; i < v.Tree->topLevelItemCount(); ++i)
        if (v.Tree->topLevelItem(i)->text(0) == "Empresa") empresaNormal = v.Tree->topLevelItem(i);
    ASSERT_TRUE(empresaNormal);
    v.Tree->setCurrentItem(empresaNormal->child(0));
    QTest::keyClick(v.Tree, Qt::Key_Return);
    // The canonical form makes two spellings of the same path compare equal.
    EXPECT_EQ(QFileInfo(v.txtRuta->text()).canonicalFilePath(),
              QFileInfo(ruta_).canonicalFilePath());
    EXPECT_EQ(QApplication::focusWidget(), v.cmdBotones[0]);
}

TEST_F(Reparacion, LaVentanaReparaDespuesDeConfirmar) {
    Sobrescribir(PaginaMedia());
    frmErrorBase v;
    v.txtRuta->setText(ruta_);
    // The only question is the confirmation; the closing message needs no scripted answer.
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(v.cmdBotones[0], Qt::LeftButton);
    const QStringList textos = mensajes->Textos();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], kTextoConfirmarReparacion);
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::Si);
    EXPECT_TRUE(textos[1].startsWith("La reparación ha finalizado"));
    EXPECT_EQ(mensajes->mostrados[1].icono, Icono::Informacion);
    EXPECT_EQ(v.Estado->text(), kTextoComenzarReparacion);
    EXPECT_TRUE(ComprobarIntegridad(ruta_));
}

TEST_F(Reparacion, LaVentanaNoHaceNadaConNoYAvisaLoQueFalla) {
    // With the catalogue destroyed the repair is bound to fail, which the third part of this test
    // relies on.
    Sobrescribir(1, 100);
    const QByteArray danada = Huella(ruta_);
    frmErrorBase v;

    // A path to a file that does not exist is refused before the confirmation, so no answer is
    // queued.
    v.txtRuta->setText(ruta_ + "x");
    QTest::mouseClick(v.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos(), QStringList{kTextoDirectorioIncorrecto});

    // Cleared before each part, so that its checks see only its own messages.
    mensajes->mostrados.clear();
    v.txtRuta->setText(ruta_);
    mensajes->Responder(Respuesta::No);
    QTest::mouseClick(v.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos(), QStringList{kTextoConfirmarReparacion});
    EXPECT_EQ(Huella(ruta_), danada);

    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(v.cmdBotones[0], Qt::LeftButton);
    ASSERT_EQ(mensajes->mostrados.size(), 2u);
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::Si);
    EXPECT_EQ(mensajes->mostrados[1].icono, Icono::Exclamacion);
    EXPECT_FALSE(mensajes->mostrados[1].texto.contains("finalizado"));
    EXPECT_EQ(Huella(ruta_), danada);

    mensajes->mostrados.clear();
    // A path of blanks counts as empty: the click neither asks nor warns.
    v.txtRuta->setText("   ");
    QTest::mouseClick(v.cmdBotones[0], Qt::LeftButton);
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(Reparacion, ExaminarPoneLaRutaElegida) {
    frmErrorBase v;
    v.txtRuta->setText("anterior");
    // Replacing this function keeps a real file dialog from opening. An empty result acts as a
    // dismissed dialog and must leave the earlier path in place.
    v.elegirArchivo = [] { return QString(); };
    QTest::mouseClick(v.cmdExaminar, Qt::LeftButton);
    EXPECT_EQ(v.txtRuta->text(), "anterior");
    v.elegirArchivo = [&] { return ruta_; };
    QTest::mouseClick(v.cmdExaminar, Qt::LeftButton);
    // The box may show the platform's own separators, so they are converted back before comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(v.txtRuta->text()), ruta_);
}
