// The maintenance console offscreen: the password before each operation (its two messages, Esc
// as a wrong answer), one statement on the chosen database and nothing else (a second statement,
// ATTACH and VACUUM INTO refused), a failing statement that shows only its error, a view dropped,
// an entry deleted from the open year with what hangs on it whatever database is chosen, a
// number without header that deletes nothing; fnInputBox2 itself. A statement that never ends
// is stopped with "Cancelar", Esc or closing the window within a second, changes nothing, and
// while it only reads other workstations write at once; one function call over a huge text
// ends at once; settings of the file or of the program are refused, while reads, rows and
// schema objects are still the console's to change; a plain VACUUM compacts under the
// exclusive hold, and says so when a stop came too late to stop it; errors tell the engine's
// text apart; the path field shows its path whole or from its beginning.
#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "accesibilidad.h"
#include "claveinstalacion.h"
#include "fin_hijo.h"
#include "frmMiniAccess.h"
#include "globales.h"
#include "prueba_intercambio.h"
#include "prueba_zip.h"
#include "reloj_otro_puesto.h"
#include "respuestas_dialogo.h"
#include "teclado.h"
#include "tipos_campo_prueba.h"
#include "ventanas.h"
#include "vigia_corrida.h"

namespace {

const QString kClave = QStringLiteral("7654321");
const QString kClaveIncorrecta = QStringLiteral("La contraseña es incorrecta");
const QString kEjecutada = QStringLiteral("La instrucción ha sido ejecutada");
const QString kCancelada =
    QStringLiteral("La instrucción fue cancelada; la base de datos quedó como estaba.");

// A recursive count without end, joined with a table so that it reads the year file.
const QString kSinFin = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c, "
    "Provincias");
// The same made of function calls over texts as long as the console takes, one per row.
const QString kSinFinDeFunciones = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT "
    "sum(length(replace(hex(zeroblob(20000)), '0', '00'))) FROM c, Provincias");

// The engine's failures: the console's sentence, then the engine's text as the detail.
QString DelMotor(int numero, const QString& frase, const QString& motor) {
    return QStringLiteral("Se produjo el error %1: %2\n\nDetalle técnico: %3")
        .arg(numero)
        .arg(frase, motor);
}
const QString kFraseError =
    QStringLiteral("La instrucción tiene un error o nombra algo que no existe.");

QString Configuracion(const QString& que) {
    return QStringLiteral(
               "Se produjo el error 23: La consola no puede cambiar la configuración de la base "
               "de datos ni la del programa (%1).")
        .arg(que);
}

// Whether another workstation could write the file this moment: its write lock taken and let
// go at once, without waiting.
bool SePuedeEscribir(SQLite::Database& otro) {
    try {
        otro.exec("BEGIN EXCLUSIVE");
        otro.exec("COMMIT");
        return true;
    } catch (const SQLite::Exception&) {
        if (!sqlite3_get_autocommit(otro.getHandle())) otro.tryExec("ROLLBACK");
        return false;
    }
}

class MiniAccessPrueba : public IntercambioPrueba, public TecladoPrueba {
  protected:
    void SetUp() override {
        IntercambioPrueba::SetUp();
        // The copies the console reads in go to a temporary folder of the test's own.
        tmpdirAntes_ = qgetenv("TMPDIR");
        temporal = Ruta(QStringLiteral("tmp"));
        QDir().mkpath(temporal);
        qputenv("TMPDIR", QFile::encodeName(temporal));
        ASSERT_TRUE(GrabarClaveMantenimiento(CarpetaPrograma(), kClave));
        consola = std::make_unique<frmMiniAccess>(nullptr, db);
        consola->txtRutaBase->setText(rutaBase);
        // Entry 12 with a line, an occasional party, a cash line and an allocation; cash lines
        // taken over from the DOS system under number 900, which has no header.
        db->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha, Origen) VALUES (12, '2025-02-01', 1)");
        db->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Cuenta, Debe, Haber) VALUES (12, '1101', "
            "10000, 0)");
        db->Ejecutar("INSERT INTO Ocasionales (Asiento, CUIT, NOMBRE) VALUES (12, '20-1-1', 'X')");
        db->Ejecutar("INSERT INTO FonMovCon (TOper, NumRec, Asiento) VALUES (0, 1, 12)");
        db->Ejecutar("INSERT INTO FonFinan (Origen, Asiento, Monto) VALUES (1, 12, 10000)");
        db->Ejecutar("INSERT INTO FonMovCon (TOper, NumRec, Asiento) VALUES (0, 2, 900)");
    }
    void TearDown() override {
        consola.reset();
        InstalarReloj(&this->reloj);
        if (tmpdirAntes_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdirAntes_);
        IntercambioPrueba::TearDown();
    }
    QStringList Restos(long long asiento) {
        QStringList r;
        for (const char* t : {"AsiCabeza", "AsiReng", "Ocasionales", "FonMovCon", "FonFinan"})
            r << QStringLiteral("%1 %2").arg(t).arg(
                db->Valor(QStringLiteral("SELECT count(*) FROM %1 WHERE Asiento = ?").arg(t),
                          {asiento})
                    .toInt());
        return r;
    }
    QStringList Botones() const {
        QStringList r;
        for (QPushButton* b : {consola->cmdExaminar, consola->cmdEjecutar, consola->cmdEliminarQRY,
                               consola->cmdEliminarAsi, consola->cmdCancelar, consola->cmdSalir})
            r << QStringLiteral("%1 %2").arg(b->accessibleName(),
                                             b->isEnabled() && b->isVisible() ? "sí" : "no");
        return r;
    }
    void Instruccion(const QString& sql) {
        consola->txtQuery->setPlainText(sql);
        dialogos.Responder(kClave);
        mensajes->Responder(Respuesta::Si);
        consola->cmdEjecutar->click();
    }
    // Each statement, confirmed, is refused with its message as a critical error.
    template <class Casos>
    void Rechazadas(const Casos& casos) {
        for (const auto& c : casos) {
            mensajes->mostrados.clear();
            Instruccion(c.sql);
            EXPECT_EQ(mensajes->Textos(), (QStringList{"¿Confirma la consulta?", c.mensaje}))
                << c.sql.toStdString();
            EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Critico);
        }
    }

    std::unique_ptr<frmMiniAccess> consola;
    RespuestasDialogo dialogos;
    QString temporal;  // the system's temporary folder for the console

  private:
    QByteArray tmpdirAntes_;
};

}  // namespace

TEST_F(MiniAccessPrueba, ControlesYMenu) {
    EXPECT_EQ(consola->windowTitle(), "Mini Access");
    EXPECT_EQ(consola->lblBaseDatos->text(), "&Base de datos:");
    EXPECT_EQ(consola->txtRutaBase->maxLength(), 255);
    EXPECT_EQ(consola->cmdExaminar->text(), "&Examinar");
    EXPECT_EQ(consola->cmdEjecutar->text(), "E&je&cutar");
    EXPECT_EQ(consola->cmdEliminarQRY->text(), "Eliminar QRY");
    EXPECT_EQ(consola->cmdEliminarAsi->text(), "Eliminar Asiento");
    EXPECT_EQ(consola->cmdSalir->text(), "&Salir");
    ASSERT_TRUE(VentanaRegistrada(QStringLiteral("frmMiniAccess")));
    std::unique_ptr<QWidget> w(CrearVentana(QStringLiteral("frmMiniAccess")));
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->findChild<QLineEdit*>(QStringLiteral("txtRutaBase")), nullptr);
    // Esc closes it.
    Activar(*consola);
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(consola->isVisible());
}

TEST_F(MiniAccessPrueba, ContraseniaIncorrectaEnCadaOperacion) {
    const QString antes = Filas("SELECT count(*) FROM AsiCabeza").join(u',');
    consola->txtQuery->setPlainText(QStringLiteral("DELETE FROM AsiCabeza"));
    dialogos.Responder(QStringLiteral("1234567"));
    consola->cmdEjecutar->click();
    dialogos.Responder(std::nullopt);  // Esc counts as wrong
    consola->cmdEliminarQRY->click();
    dialogos.Responder(QStringLiteral("12"));
    dialogos.Responder(QString());
    consola->cmdEliminarAsi->click();
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{kClaveIncorrecta, "Contraseña incorrecta", kClaveIncorrecta}));
    for (const Mensaje& m : mensajes->mostrados) EXPECT_EQ(m.icono, Icono::Exclamacion);
    ASSERT_EQ(dialogos.vistos.size(), 4u);
    EXPECT_EQ(dialogos.vistos[0].titulo, "Contraseña");
    EXPECT_EQ(dialogos.vistos[0].indicacion, "Ingresar contraseña:");
    EXPECT_TRUE(dialogos.vistos[0].enmascarado);
    EXPECT_EQ(dialogos.vistos[2].titulo, "Eliminar Asiento");
    EXPECT_EQ(dialogos.vistos[2].indicacion, "Nro. de Asiento a Eliminar:");
    EXPECT_FALSE(dialogos.vistos[2].enmascarado);
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiCabeza").join(u','), antes);
}

// Each question of the console opens over it with the cursor in its text box, so that the
// number or the password can be typed at once.
TEST_F(MiniAccessPrueba, LasPreguntasAbrenConElTecladoEnSuTexto) {
    consola->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(consola.get()));
    dialogos.Responder(QString());
    consola->cmdEliminarAsi->click();
    consola->txtQuery->setPlainText(QStringLiteral("DELETE FROM AsiCabeza"));
    dialogos.Responder(QStringLiteral("1234567"));
    consola->cmdEjecutar->click();
    ASSERT_EQ(dialogos.vistos.size(), 2u);
    EXPECT_EQ(dialogos.vistos[0].titulo, "Eliminar Asiento");
    for (const auto& visto : dialogos.vistos) {
        SCOPED_TRACE(visto.titulo.toStdString());
        EXPECT_EQ(visto.sobre, consola.get());
        EXPECT_TRUE(visto.tecladoEnTexto);
    }
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"Debe ingresar un número de asiento", kClaveIncorrecta}));
}

TEST_F(MiniAccessPrueba, UnaInstruccionSobreLaBaseElegida) {
    Instruccion(QStringLiteral("UPDATE Parametros SET ASIAPER = 5"));
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"¿Confirma la consulta?", "La instrucción ha sido ejecutada"}));
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::Si);
    EXPECT_EQ(mensajes->mostrados[1].icono, Icono::Informacion);
    EXPECT_EQ(Filas("SELECT ASIAPER FROM Parametros"), QStringList{"5"});

    // No at the question runs nothing.
    mensajes->mostrados.clear();
    consola->txtQuery->setPlainText(QStringLiteral("UPDATE Parametros SET ASIAPER = 6"));
    dialogos.Responder(kClave);
    mensajes->Responder(Respuesta::No);
    consola->cmdEjecutar->click();
    EXPECT_EQ(mensajes->Textos(), QStringList{"¿Confirma la consulta?"});
    EXPECT_EQ(Filas("SELECT ASIAPER FROM Parametros"), QStringList{"5"});
}

TEST_F(MiniAccessPrueba, LoQueFallaMuestraSoloSuErrorYNoCambiaNada) {
    const QString otro = Ruta(QStringLiteral("fuera.db"));
    struct Caso {
        QString sql;
        QString mensaje;
    };
    const QString otrosArchivos = QStringLiteral(
        "Se produjo el error 23: La consola solo trabaja sobre la base elegida: no puede usar "
        "otros archivos (ATTACH, DETACH, VACUUM INTO).");
    const std::vector<Caso> casos = {
        {"UPDATE NoExiste SET A = 1", DelMotor(1, kFraseError, "no such table: NoExiste")},
        {"UPDATE Parametros SET ASIAPER = 7; DELETE FROM AsiCabeza",
         "Se produjo el error 1: Solo se puede ejecutar una instrucción por vez."},
        {"", "Se produjo el error 1: No hay ninguna instrucción para ejecutar."},
        {"ATTACH DATABASE '" + otro + "' AS fuera", otrosArchivos},
        {"VACUUM INTO '" + otro + "'", otrosArchivos},
        // A statement that fails halfway leaves nothing of it.
        {"INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (50, '2025-01-01'), (12, '2025-01-01')",
         DelMotor(19,
                  "La instrucción no respeta una regla de la base de datos (un valor repetido u "
                  "obligatorio, o una relación entre tablas) y no cambió nada.",
                  "UNIQUE constraint failed: AsiCabeza.Asiento")},
        // A read that fails fails on the copy it reads in, with the same words.
        {"SELECT NoHay FROM AsiCabeza", DelMotor(1, kFraseError, "no such column: NoHay")},
    };
    const QByteArray antes = Huella({"AsiCabeza", "AsiReng", "Parametros"});
    Rechazadas(casos);
    EXPECT_EQ(Huella({"AsiCabeza", "AsiReng", "Parametros"}), antes);
    EXPECT_FALSE(QFileInfo::exists(otro));
    // A path where there is nothing, and a file that is no database.
    mensajes->mostrados.clear();
    consola->txtRutaBase->setText(Ruta(QStringLiteral("noesta.db")));
    Instruccion(QStringLiteral("DELETE FROM AsiCabeza"));
    ASSERT_EQ(mensajes->mostrados.size(), 2u);
    EXPECT_EQ(mensajes->mostrados[1].texto,
              "Se produjo el error 3024: No se pudo encontrar el archivo '" +
                  Ruta(QStringLiteral("noesta.db")) + "'.");
    const QString texto = Ruta(QStringLiteral("notas.db"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    mensajes->mostrados.clear();
    consola->txtRutaBase->setText(texto);
    Instruccion(QStringLiteral("DELETE FROM AsiCabeza"));
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{
                  "¿Confirma la consulta?",
                  DelMotor(3343, "El archivo " + texto + " no es una base de datos o está dañado.",
                           "file is not a database")}));
}

TEST_F(MiniAccessPrueba, ExaminarCambiaLaBaseDeLaInstruccionNoLaDelAsiento) {
    const QString otra = Ruta(QStringLiteral("otra.db"));
    CrearBaseEmpresa(otra);
    {
        auto o = BaseDatos::Abrir(otra, kClavePrueba);
        o->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (12, '2025-01-01')");
        o->Ejecutar("CREATE VIEW Vista1 AS SELECT Asiento FROM AsiCabeza");
    }
    consola->elegirArchivo = [&] { return otra; };
    consola->cmdExaminar->click();
    EXPECT_EQ(consola->txtRutaBase->text(), otra);
    // Cancelled: the path stays.
    consola->elegirArchivo = [] { return QString(); };
    consola->cmdExaminar->click();
    EXPECT_EQ(consola->txtRutaBase->text(), otra);

    Instruccion(QStringLiteral("UPDATE AsiCabeza SET Detalle = 'en la otra'"));
    EXPECT_EQ(FilasConsulta(*BaseDatos::Abrir(otra, kClavePrueba),
                            "SELECT Detalle FROM "
                            "AsiCabeza"),
              QStringList{"en la otra"});
    EXPECT_EQ(Filas("SELECT Detalle FROM AsiCabeza"), QStringList{"<null>"});

    // The stored query of the chosen database, found without regard to case.
    mensajes->mostrados.clear();
    consola->txtQuery->setPlainText(QStringLiteral("vista1"));
    dialogos.Responder(kClave);
    mensajes->Responder(Respuesta::Si);
    consola->cmdEliminarQRY->click();
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"¿Confirma la Eliminación?", "La consulta ha sido eliminada"}));
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::Si);
    EXPECT_EQ(FilasConsulta(*BaseDatos::Abrir(otra, kClavePrueba),
                            "SELECT count(*) FROM sqlite_master WHERE type = 'view'"),
              QStringList{"0"});
    mensajes->mostrados.clear();
    dialogos.Responder(kClave);
    mensajes->Responder(Respuesta::Si);
    consola->cmdEliminarQRY->click();
    EXPECT_EQ(mensajes->Textos(), (QStringList{"¿Confirma la Eliminación?",
                                               "Se produjo el error 3265: No se encontró la "
                                               "consulta 'vista1'."}));

    // The entry goes from the open year, with its lines and what hangs on it; "12,5" is 12.
    mensajes->mostrados.clear();
    dialogos.Responder(QStringLiteral("12,5"));
    dialogos.Responder(kClave);
    mensajes->Responder(Respuesta::Si);
    consola->cmdEliminarAsi->click();
    EXPECT_EQ(mensajes->Textos(), (QStringList{"ELIMINA el Asiento 12?", "Asiento 12 eliminado."}));
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::Si);
    EXPECT_EQ(Restos(12), (QStringList{"AsiCabeza 0", "AsiReng 0", "Ocasionales 0", "FonMovCon 0",
                                       "FonFinan 0"}));
    EXPECT_EQ(
        FilasConsulta(*BaseDatos::Abrir(otra, kClavePrueba), "SELECT count(*) FROM AsiCabeza"),
        QStringList{"1"});
    EXPECT_EQ(Restos(900)[3], "FonMovCon 1");
}

TEST_F(MiniAccessPrueba, EliminarAsientoPideUnNumeroYSinCabeceraNoBorraNada) {
    // Not a number: said before any password.
    dialogos.Responder(QStringLiteral("abc"));
    consola->cmdEliminarAsi->click();
    EXPECT_EQ(mensajes->Textos(), QStringList{"Debe ingresar un número de asiento"});
    EXPECT_EQ(dialogos.vistos.size(), 1u);

    // A number without header: the cash lines that carry it stay.
    mensajes->mostrados.clear();
    dialogos.Responder(QStringLiteral("900"));
    dialogos.Responder(kClave);
    mensajes->Responder(Respuesta::Si);
    consola->cmdEliminarAsi->click();
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"ELIMINA el Asiento 900?", "Número de Asiento Inexistente"}));
    EXPECT_EQ(Restos(900)[3], "FonMovCon 1");

    // No at the question deletes nothing.
    mensajes->mostrados.clear();
    dialogos.Responder(QStringLiteral("12"));
    dialogos.Responder(kClave);
    mensajes->Responder(Respuesta::No);
    consola->cmdEliminarAsi->click();
    EXPECT_EQ(Restos(12)[0], "AsiCabeza 1");
}

TEST_F(MiniAccessPrueba, FnInputBox2) {
    gParamIntercambio2 = QStringLiteral("previo");
    dialogos.Responder(QStringLiteral("a2345"));
    // Digits only (the letter is dropped) and at most 3 characters after the default "7".
    EXPECT_EQ(frmMiniAccess::fnInputBox2(QStringLiteral("Número:"), QStringLiteral("Título"),
                                         QStringLiteral("7"), {}, QStringLiteral("S"), 3),
              "723");
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    EXPECT_EQ(dialogos.vistos[0].titulo, "Título");
    EXPECT_EQ(dialogos.vistos[0].indicacion, "Número:");
    EXPECT_FALSE(dialogos.vistos[0].enmascarado);
    dialogos.Responder(std::nullopt);
    EXPECT_EQ(frmMiniAccess::fnInputBox2(QStringLiteral("Clave:"), QStringLiteral("Contraseña"), {},
                                         QStringLiteral("*"), {}, 0),
              "");
    EXPECT_TRUE(dialogos.vistos[1].enmascarado);
    EXPECT_TRUE(gParamIntercambio2.isEmpty());
}

TEST_F(MiniAccessPrueba, EliminarAsientoEsperaAlOtroPuesto) {
    RelojConOtroPuesto reloj;
    InstalarReloj(&reloj);
    auto otro = BaseDatos::Abrir(rutaBase, kClavePrueba);
    // The other workstation is in the middle of a save when the deletion comes to write.
    otro->Ejecutar("BEGIN IMMEDIATE");
    otro->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (13, '2025-03-02')");
    reloj.alDormir = [&] { otro->Ejecutar("COMMIT"); };
    dialogos.Responder(QStringLiteral("12"));
    dialogos.Responder(kClave);
    mensajes->Responder(Respuesta::Si);
    consola->cmdEliminarAsi->click();
    EXPECT_GE(reloj.esperas, 1);
    EXPECT_EQ(mensajes->Textos(), (QStringList{"ELIMINA el Asiento 12?", "Asiento 12 eliminado."}));
    EXPECT_EQ(Filas("SELECT Asiento FROM AsiCabeza ORDER BY Asiento"), QStringList{"13"});
    InstalarReloj(&this->reloj);
}

// A statement that never ends is stopped by "Cancelar", Esc or closing the window, at once, and
// changes nothing. While it only reads (the year's tables, or function calls over long texts),
// another workstation saves at once: the statement reads a copy. A write holds the file, as any
// save does, until it is stopped. The window answers all along; nothing is left held, and no
// copy is left.
TEST_F(MiniAccessPrueba, UnaInstruccionSinFinSeDetieneYNoDemoraAlOtroPuesto) {
    db->Ejecutar(
        "INSERT INTO Provincias (Codigo, Nombre) VALUES ('01', 'Buenos Aires'), "
        "('02', 'Catamarca')");
    db->Ejecutar("CREATE TABLE Soporte (x INTEGER)");
    SQLite::Database sonda(rutaBase.toStdString(), SQLite::OPEN_READWRITE);
    auto otro = BaseDatos::Abrir(rutaBase, kClavePrueba);
    const QByteArray antes = Huella({"Provincias", "Soporte", "Parametros"});
    struct Caso {
        const char* nombre;
        QString sql;
        std::function<void()> detener;
        bool cierra;
        bool escribe;
    };
    const std::vector<Caso> casos = {
        {"lectura, Cancelar", kSinFin,
         [&] { QTest::mouseClick(consola->cmdCancelar, Qt::LeftButton); }, false, false},
        {"funciones, Cancelar", kSinFinDeFunciones,
         [&] { QTest::keyClick(consola->cmdCancelar, Qt::Key_Space); }, false, false},
        // A write without end holds the write lock; what it wrote goes when it is stopped.
        {"escritura, Cancelar",
         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) INSERT INTO Soporte (x) "
         "SELECT x FROM c",
         [&] { QTest::keyClick(consola->cmdCancelar, Qt::Key_Space); }, false, true},
        {"lectura, Esc", kSinFin, [&] { QTest::keyClick(consola->cmdCancelar, Qt::Key_Escape); },
         true, false},
        {"lectura, cerrar la ventana", kSinFin, [&] { consola->close(); }, true, false},
    };
    int asiento = 70;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Activar(*consola);
        mensajes->mostrados.clear();
        bool bloqueado = false;
        bool otroGrabo = false;
        bool detenida = false;
        QStringList botonesEnCurso;
        QStringList revision;
        VigiaCorrida vigia;
        // With the statement running the window's events go on: the window looks at the file
        // (a write: until the statement holds it), has the other workstation save, looks at
        // the window and stops the statement.
        std::function<void()> mirar = [&] {
            if (c.escribe) {
                bloqueado = !SePuedeEscribir(sonda);
                // Not yet: the next turn of the events looks again.
                if (!bloqueado) {
                    QTimer::singleShot(0, consola.get(), mirar);
                    return;
                }
            } else {
                try {
                    otroGrabo = SePuedeEscribir(sonda) &&
                                otro->Ejecutar(
                                    "INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (?, "
                                    "'2025-04-01')",
                                    {++asiento}) == 1;
                } catch (...) {
                    otroGrabo = false;
                }
            }
            botonesEnCurso = Botones();
            revision = RevisarVentana(consola.get());
            // No other action of the console starts meanwhile (a prompt would fail the test).
            consola->Ejecutar();
            consola->EliminarConsulta();
            consola->EliminarAsiento();
            detenida = true;
            c.detener();
            vigia.MarcarDetencion();
        };
        // A read is looked at while the worker waits at its statement on the copy; a write once
        // it runs.
        vigia.Fase(c.sql, [&] {
            if (c.escribe)
                QTimer::singleShot(0, consola.get(), mirar);
            else
                mirar();
        });
        Instruccion(c.sql);
        vigia.Terminar();
        EXPECT_EQ(vigia.Estado(), VigiaCorrida::EstadoFase::Atendida);
        EXPECT_LT(vigia.MayorTurnoMs(), kTurnoMaximoMs);
        ASSERT_TRUE(detenida);
        ComprobarDetencionInmediata(vigia);
        EXPECT_EQ(bloqueado, c.escribe);
        EXPECT_EQ(otroGrabo, !c.escribe);
        EXPECT_EQ(botonesEnCurso, (QStringList{"Examinar no", "Ejecutar no", "Eliminar QRY no",
                                               "Eliminar Asiento no", "Cancelar sí", "Salir no"}));
        EXPECT_EQ(revision, QStringList());
        EXPECT_EQ(mensajes->Textos(), (QStringList{"¿Confirma la consulta?", kCancelada}));
        EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Informacion);
        EXPECT_EQ(consola->isVisible(), !c.cierra);
        if (!c.cierra) {
            EXPECT_EQ(Botones(), (QStringList{"Examinar sí", "Ejecutar sí", "Eliminar QRY sí",
                                              "Eliminar Asiento sí", "Cancelar no", "Salir sí"}));
        }
        // Nothing is left held: the other workstation saves at once.
        EXPECT_TRUE(SePuedeEscribir(sonda));
        EXPECT_EQ(otro->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (?, '2025-04-01')",
                                 {++asiento}),
                  1);
        EXPECT_EQ(TemporalesEn(temporal), QStringList());
    }
    EXPECT_EQ(Huella({"Provincias", "Soporte", "Parametros"}), antes);
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiCabeza WHERE Asiento > 70"), QStringList{"9"});
}

// One function call cannot run for long: the console's connection makes no text longer than
// its limit, so a statement that would build a text of gigabytes ends by itself saying so, or
// stops at once by "Cancelar" or by closing the window, pressed as the statement begins.
TEST_F(MiniAccessPrueba, UnaFuncionSobreUnTextoEnormeTerminaEnseguida) {
    const QString sql = QStringLiteral("SELECT length(replace(hex(zeroblob(300000000)),'0','00'))");
    const QString largo = DelMotor(18,
                                   "La instrucción, o un texto o dato que ella lee o produce, "
                                   "supera el largo que admite la consola (100.000 bytes).",
                                   "string or blob too big");
    struct Caso {
        const char* nombre;
        std::function<void()> detener;
        bool cierra;
    };
    const std::vector<Caso> casos = {
        {"sin detenerla", {}, false},
        {"Cancelar", [&] { QTest::mouseClick(consola->cmdCancelar, Qt::LeftButton); }, false},
        {"cerrar la ventana", [&] { consola->close(); }, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Activar(*consola);
        mensajes->mostrados.clear();
        VigiaCorrida vigia;
        if (c.detener)
            vigia.Fase(sql, [&] {
                c.detener();
                vigia.MarcarDetencion();
            });
        Instruccion(sql);
        vigia.Terminar();
        const QStringList vistos = mensajes->Textos();
        ASSERT_EQ(vistos.size(), 2);
        if (c.detener) {
            ComprobarDetencionInmediata(vigia);
            // Stopped, or ended by itself before the stop was seen.
            EXPECT_TRUE(vistos[1] == largo || vistos[1] == kCancelada) << vistos[1].toStdString();
        } else {
            EXPECT_EQ(vistos[1], largo);
        }
        EXPECT_EQ(consola->isVisible(), !c.cierra);
    }
}

// A LIKE or GLOB pattern longer than the console takes (in bytes) is refused saying so, whether
// the statement runs on the file or reads in its copy, and changes nothing; a pattern as long
// as the limit runs. The statements are typed and "Ejecutar" pressed with the keyboard.
TEST_F(MiniAccessPrueba, UnPatronMasLargoQueElLimiteSeRechazaDiciendolo) {
    const QString largo = DelMotor(1,
                                   "Un patrón de LIKE o GLOB de la instrucción supera el largo "
                                   "que admite la consola (100 bytes).",
                                   "LIKE or GLOB pattern too complex");
    const QString justo(100, u'a');
    const QString excedido(101, u'a');
    struct Caso {
        QString sql;
        QString mensaje;
    };
    const std::vector<Caso> casos = {
        {"SELECT 'a' LIKE '" + excedido + "'", largo},
        {"SELECT count(*) FROM Provincias WHERE Nombre GLOB '" + excedido + "'", largo},
        {"UPDATE Provincias SET Nombre = 'x' WHERE Nombre LIKE '" + excedido + "'", largo},
        // 51 characters of two bytes each.
        {"SELECT count(*) FROM Provincias WHERE Nombre LIKE '" + QString(51, u'ñ') + "'", largo},
        {"SELECT count(*) FROM Provincias WHERE Nombre LIKE '" + justo + "'", kEjecutada},
        {"SELECT 'a' GLOB '" + QString(50, u'ñ') + "'", kEjecutada},
    };
    db->Ejecutar("INSERT INTO Provincias (Codigo, Nombre) VALUES ('01', 'Buenos Aires')");
    const QByteArray antes = Huella({"Provincias"});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        Activar(*consola);
        mensajes->mostrados.clear();
        consola->txtQuery->setFocus(Qt::OtherFocusReason);
        consola->txtQuery->selectAll();
        Tecla(Qt::Key_Delete);
        TeclearTexto(consola->txtQuery, c.sql);
        ASSERT_EQ(consola->txtQuery->toPlainText(), c.sql);
        dialogos.Responder(kClave);
        mensajes->Responder(Respuesta::Si);
        consola->cmdEjecutar->setFocus(Qt::TabFocusReason);
        Tecla(Qt::Key_Space);
        EXPECT_EQ(mensajes->Textos(), (QStringList{"¿Confirma la consulta?", c.mensaje}));
    }
    EXPECT_EQ(Huella({"Provincias"}), antes);
}

// A plain VACUUM rewrites the file in place: it runs under the exclusive hold of the
// compaction, waiting (under the retry rule) while another workstation reads; the rows stay and
// the free pages go.
TEST_F(MiniAccessPrueba, VacuumCompactaBajoElBloqueoExclusivo) {
    db->Ejecutar("CREATE TABLE Relleno (x BLOB)");
    db->Ejecutar(
        "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 200) "
        "INSERT INTO Relleno SELECT zeroblob(4000) FROM c");
    db->Ejecutar("DELETE FROM Relleno");
    ASSERT_GT(db->Valor("PRAGMA freelist_count").toLongLong(), 100);
    const QByteArray antes = Huella({"AsiCabeza", "AsiReng", "FonMovCon", "Parametros"});

    // Another workstation in the middle of a read: the wait's prompt, then Cancel, and nothing
    // more is said.
    RelojConOtroPuesto salta;
    InstalarReloj(&salta);
    auto otro = BaseDatos::Abrir(rutaBase, kClavePrueba);
    otro->Ejecutar("BEGIN");
    otro->Valor("SELECT count(*) FROM AsiCabeza");
    mensajes->mostrados.clear();
    consola->txtQuery->setPlainText(QStringLiteral("VACUUM"));
    dialogos.Responder(kClave);
    mensajes->Responder(Respuesta::Si);
    mensajes->Responder(Respuesta::Cancelar);
    salta.alDormir = [&] { salta.Avanzar(std::chrono::seconds(10)); };
    consola->cmdEjecutar->click();
    const QStringList vistos = mensajes->Textos();
    ASSERT_EQ(vistos.size(), 2) << vistos.join('|').toStdString();
    EXPECT_TRUE(vistos[1].contains("El ejercicio está siendo usado en otro puesto de trabajo"))
        << vistos[1].toStdString();
    otro->Ejecutar("COMMIT");
    EXPECT_GT(db->Valor("PRAGMA freelist_count").toLongLong(), 100);

    // Alone, it compacts.
    InstalarReloj(&this->reloj);
    mensajes->mostrados.clear();
    Instruccion(QStringLiteral("VACUUM"));
    EXPECT_EQ(mensajes->Textos(), (QStringList{"¿Confirma la consulta?", kEjecutada}));
    EXPECT_EQ(Filas("PRAGMA freelist_count"), QStringList{"0"});
    EXPECT_EQ(Huella({"AsiCabeza", "AsiReng", "FonMovCon", "Parametros"}), antes);
    EXPECT_EQ(Filas("PRAGMA integrity_check"), QStringList{"ok"});
    // Another file is still out of reach.
    mensajes->mostrados.clear();
    Instruccion("VACUUM INTO '" + Ruta(QStringLiteral("copia.db")) + "'");
    EXPECT_EQ(mensajes->Textos().value(1),
              "Se produjo el error 23: La consola solo trabaja sobre la base elegida: no puede "
              "usar otros archivos (ATTACH, DETACH, VACUUM INTO).");
    EXPECT_FALSE(QFileInfo::exists(Ruta(QStringLiteral("copia.db"))));
}

// A file layer under the program's own, in the child process of the test below only: from the
// moment it is armed, the first write to the year file (the VACUUM copying the compacted pages
// back) waits on the run's worker while the window's thread takes an Esc.
class CapaCopiaDeVuelta {
  public:
    static constexpr const char* kVariable = "TALLYRA_CAPA_COPIA_DE_VUELTA";
    static CapaCopiaDeVuelta& Una() {
        static CapaCopiaDeVuelta* const capa = new CapaCopiaDeVuelta;
        return *capa;
    }
    // Files opened from now on under this name are watched.
    void Vigilar(const QString& ruta) {
        const std::lock_guard<std::mutex> l(m_);
        archivo_ = QFile::encodeName(ruta).toStdString();
    }
    // Runs `antes` on the worker at the next write to a watched file, before the write.
    void Armar(std::function<void()> antes) {
        const std::lock_guard<std::mutex> l(m_);
        antes_ = std::move(antes);
    }

  private:
    CapaCopiaDeVuelta() {
        sqlite3_initialize();
        sistema_ = sqlite3_vfs_find(nullptr);
        vfs_ = *sistema_;
        vfs_.zName = "prueba-copia-de-vuelta";
        vfs_.xOpen = Abrir;
        // The default one: the program's journal layer goes over it.
        sqlite3_vfs_register(&vfs_, 1);
    }
    // The file is the system's own; only its write goes through here first.
    static int Abrir(sqlite3_vfs*, const char* nombre, sqlite3_file* f, int flags, int* salida) {
        CapaCopiaDeVuelta& c = Una();
        const int rc = c.sistema_->xOpen(c.sistema_, nombre, f, flags, salida);
        const std::lock_guard<std::mutex> l(c.m_);
        if (rc != SQLITE_OK || !f->pMethods || !(flags & SQLITE_OPEN_MAIN_DB) || !nombre ||
            c.archivo_.empty() || !std::string_view(nombre).ends_with(c.archivo_))
            return rc;
        if (!c.originales_) {
            c.originales_ = f->pMethods;
            c.metodos_ = *f->pMethods;
            c.metodos_.xWrite = Escribir;
        }
        if (f->pMethods == c.originales_) f->pMethods = &c.metodos_;
        return rc;
    }
    static int Escribir(sqlite3_file* f, const void* datos, int largo, sqlite3_int64 lugar) {
        CapaCopiaDeVuelta& c = Una();
        std::function<void()> antes;
        {
            const std::lock_guard<std::mutex> l(c.m_);
            antes.swap(c.antes_);
        }
        if (antes) antes();
        return c.originales_->xWrite(f, datos, largo, lugar);
    }

    sqlite3_vfs* sistema_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods metodos_{};
    const sqlite3_io_methods* originales_ = nullptr;
    std::mutex m_;
    std::string archivo_;
    std::function<void()> antes_;
};

// Put in place before anything opens a database, in that child alone.
[[maybe_unused]] const bool kCapaCopiaDeVuelta = [] {
    if (qEnvironmentVariableIsSet(CapaCopiaDeVuelta::kVariable)) CapaCopiaDeVuelta::Una();
    return true;
}();

// A stop that comes once a plain VACUUM copies the compacted pages back into the year cannot
// stop it: the statement ends, the year is compacted and whole, and the console says both that
// the statement was executed and that it could not be stopped.
TEST_F(MiniAccessPrueba, DISABLED_VacuumDetenidoAlCopiarDeVuelta) {
    ASSERT_TRUE(qEnvironmentVariableIsSet(CapaCopiaDeVuelta::kVariable));
    db->Ejecutar("CREATE TABLE Relleno (x BLOB)");
    db->Ejecutar(
        "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 200) "
        "INSERT INTO Relleno SELECT zeroblob(4000) FROM c");
    db->Ejecutar("DELETE FROM Relleno");
    const QByteArray antes = Huella({"AsiCabeza", "AsiReng", "FonMovCon", "Parametros"});

    CapaCopiaDeVuelta& capa = CapaCopiaDeVuelta::Una();
    capa.Vigilar(rutaBase);
    std::mutex m;
    std::condition_variable cambio;
    bool tomada = false;
    capa.Armar([&] {
        QMetaObject::invokeMethod(
            consola.get(),
            [&] {
                QTest::keyClick(consola->cmdCancelar, Qt::Key_Escape);
                AnotarEnHijo(QStringLiteral("ESC"));
                const std::lock_guard<std::mutex> l(m);
                tomada = true;
                cambio.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock<std::mutex> l(m);
        // Only a window's thread that stopped answering keeps the write waiting this long.
        cambio.wait_for(l, std::chrono::seconds(30), [&] { return tomada; });
    });
    mensajes->mostrados.clear();
    Instruccion(QStringLiteral("VACUUM"));
    for (const QString& t : mensajes->Textos())
        AnotarEnHijo(QStringLiteral("MENSAJE ") + QString(t).replace(u'\n', u'|'));
    AnotarEnHijo(QStringLiteral("LIBRES ") + Filas("PRAGMA freelist_count").join(u','));
    AnotarEnHijo(QStringLiteral("INTEGRIDAD ") + Filas("PRAGMA integrity_check").join(u','));
    AnotarEnHijo(QStringLiteral("FILAS ") +
                 (Huella({"AsiCabeza", "AsiReng", "FonMovCon", "Parametros"}) == antes
                      ? QStringLiteral("iguales")
                      : QStringLiteral("cambiadas")));
}

TEST(MiniAccessFin, UnVacuumDetenidoAlCopiarDeVueltaDiceQueNoPudoDetenerse) {
    const FinEnHijo r =
        CorrerEnHijo(QStringLiteral("MiniAccessPrueba.DISABLED_VacuumDetenidoAlCopiarDeVuelta"),
                     {QString::fromLatin1(CapaCopiaDeVuelta::kVariable) + QStringLiteral("=1")});
    ASSERT_TRUE(r.termino) << r.salida.toStdString();
    EXPECT_EQ(r.estado, 0) << r.salida.toStdString();
    EXPECT_EQ(r.lineas,
              (QStringList{"ESC", "MENSAJE ¿Confirma la consulta?",
                           "MENSAJE La instrucción ha sido ejecutada|No pudo detenerse: ya estaba "
                           "grabando la base de datos y ese paso no puede interrumpirse.",
                           "LIBRES 0", "INTEGRIDAD ok", "FILAS iguales"}))
        << r.salida.toStdString();
}

TEST_F(MiniAccessPrueba, LoQueCambiaLaConfiguracionDeLaBaseODelProgramaSeRechaza) {
    // A full-text index, as a file worked on with other tools may hold one.
    db->Ejecutar("CREATE VIRTUAL TABLE Notas USING fts5(texto)");
    db->Ejecutar("INSERT INTO Notas (texto) VALUES ('soporte de la consola')");
    const QString carpeta = Ruta(QStringLiteral("temporales"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString otrosArchivos = QStringLiteral(
        "Se produjo el error 23: La consola solo trabaja sobre la base elegida: no puede usar "
        "otros archivos (ATTACH, DETACH, VACUUM INTO).");
    struct Caso {
        QString sql;
        QString mensaje;
    };
    const std::vector<Caso> casos = {
        {"PRAGMA journal_mode = WAL", Configuracion("PRAGMA journal_mode")},
        {"pragma Temp_Store_Directory = '" + carpeta + "'",
         Configuracion("PRAGMA temp_store_directory")},
        {"PRAGMA main.user_version = 5", Configuracion("PRAGMA user_version")},
        {"PRAGMA writable_schema = ON", Configuracion("PRAGMA writable_schema")},
        {"PRAGMA foreign_keys = OFF", Configuracion("PRAGMA foreign_keys")},
        {"PRAGMA optimize", Configuracion("PRAGMA optimize")},
        {"SELECT fts3_tokenizer('consola', x'0000000000000000')", Configuracion("fts3_tokenizer")},
        {"SELECT load_extension('" + Ruta("no_existe.so") + "')", Configuracion("load_extension")},
        {"DETACH DATABASE main", otrosArchivos},
        // The index's own tables are written only by the index.
        {"DELETE FROM Notas_data",
         DelMotor(1, kFraseError, "table Notas_data may not be modified")},
    };
    const QStringList version = Filas("PRAGMA user_version");
    const QStringList temporales = Filas("PRAGMA temp_store_directory");
    const QByteArray antes = Huella({"AsiCabeza", "Parametros", "Notas_data"});
    Rechazadas(casos);
    // The program's temporary files stay where they were (put back for the tests that follow).
    EXPECT_EQ(Filas("PRAGMA temp_store_directory"), temporales);
    if (Filas("PRAGMA temp_store_directory") != temporales)
        db->Ejecutar("PRAGMA temp_store_directory = ''");
    // The file as it was, read by a connection that sets nothing.
    SQLite::Database otro(rutaBase.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(otro.execAndGet("PRAGMA journal_mode").getString(), "delete");
    EXPECT_EQ(Filas("PRAGMA user_version"), version);
    EXPECT_EQ(Huella({"AsiCabeza", "Parametros", "Notas_data"}), antes);
    EXPECT_EQ(Filas("SELECT count(*) FROM Notas WHERE Notas MATCH 'soporte'"), QStringList{"1"});
}

TEST_F(MiniAccessPrueba, LecturasFilasYObjetosDelEsquemaSiguenAndando) {
    SQLite::Database sonda(rutaBase.toStdString(), SQLite::OPEN_READWRITE);
    const QStringList version = Filas("PRAGMA user_version");
    for (const char* sql : {
             "SELECT count(*) FROM AsiCabeza, AsiReng",
             "PRAGMA table_info(AsiCabeza)",
             "PRAGMA main.user_version",
             "PRAGMA journal_mode",
             "PRAGMA integrity_check",
             "PRAGMA quick_check(10)",
             "PRAGMA foreign_key_check",
             "SELECT name FROM pragma_index_list('AsiCabeza')",
             "UPDATE Parametros SET ASIAPER = 9",
             "CREATE TABLE Soporte (x INTEGER)",
             "CREATE INDEX SoporteX ON Soporte (x)",
             "INSERT INTO Soporte (x) VALUES (1)",
             "CREATE TRIGGER SoporteT AFTER INSERT ON Soporte BEGIN UPDATE Parametros SET "
             "ASIAPER = ASIAPER + 1; END",
             "INSERT INTO Soporte (x) VALUES (2)",
             "DROP TRIGGER SoporteT",
             "CREATE VIEW qrySoporte AS SELECT x FROM Soporte",
             "DELETE FROM Soporte WHERE x = 1",
             // A transaction begun by the statement does not outlive it.
             "BEGIN EXCLUSIVE",
         }) {
        mensajes->mostrados.clear();
        Instruccion(QString::fromUtf8(sql));
        EXPECT_EQ(mensajes->Textos(), (QStringList{"¿Confirma la consulta?", kEjecutada})) << sql;
    }
    EXPECT_TRUE(SePuedeEscribir(sonda));
    EXPECT_EQ(Filas("SELECT ASIAPER FROM Parametros"), QStringList{"10"});
    EXPECT_EQ(Filas("SELECT x FROM qrySoporte"), QStringList{"2"});
    EXPECT_EQ(Filas("PRAGMA user_version"), version);

    // The console's other two operations.
    mensajes->mostrados.clear();
    consola->txtQuery->setPlainText(QStringLiteral("qrySoporte"));
    dialogos.Responder(kClave);
    mensajes->Responder(Respuesta::Si);
    consola->cmdEliminarQRY->click();
    dialogos.Responder(QStringLiteral("12"));
    dialogos.Responder(kClave);
    mensajes->Responder(Respuesta::Si);
    consola->cmdEliminarAsi->click();
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"¿Confirma la Eliminación?", "La consulta ha sido eliminada",
                           "ELIMINA el Asiento 12?", "Asiento 12 eliminado."}));
    EXPECT_EQ(Filas("SELECT count(*) FROM sqlite_master WHERE name = 'qrySoporte'"),
              QStringList{"0"});
    EXPECT_EQ(Restos(12)[0], "AsiCabeza 0");
}

// The path of the database, as the main window opens the console with the year's: shown from
// its beginning, whole where the screen has room for it (the window widens for it), and where
// it has not, told whole by its tooltip and accessible description, as the read-only fields of
// the program do; on both screens, with the window inside the screen.
TEST_F(MiniAccessPrueba, LaRutaDeLaBaseSeVeDesdeSuComienzo) {
    const QString mediana = QStringLiteral(
        "/srv/tallyra/Servidor/Sociedades/Estudio Contable del Litoral SRL/Ejercicio 2025/"
        "2025.db");
    // Wider than either screen, within the field's 255 characters.
    QString enorme = QStringLiteral("/SRV/TALLYRA");
    while (enorme.size() < 230) enorme += QStringLiteral("/MAMWM WMWAM");
    enorme += QStringLiteral("/2025.db");
    // Whether a field shows its text whole, measured as the check of the read-only fields does.
    auto entera = [](const QLineEdit* e) {
        QStyleOptionFrame o;
        o.initFrom(e);
        const QMargins m = e->textMargins();
        const int disponible =
            e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).width() - m.left() -
            m.right() - 4;
        return QFontMetrics(e->font()).horizontalAdvance(e->text()) <= disponible;
    };
    for (QScreen* pantalla : QGuiApplication::screens()) {
        SCOPED_TRACE(pantalla->name().toStdString());
        QWidget principal;
        principal.setGeometry(pantalla->availableGeometry().adjusted(40, 60, -40, -40));
        principal.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
        for (const QString& ruta : {mediana, enorme}) {
            SCOPED_TRACE(ruta.size());
            frmMiniAccess c(&principal, db);
            c.txtRutaBase->setText(ruta);
            c.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
            QApplication::processEvents();
            for (QWidget* w : c.findChildren<QWidget*>())
                if (w->isVisible()) w->repaint();
            EXPECT_EQ(c.txtRutaBase->cursorPosition(), 0);
            if (ruta == mediana) {
                EXPECT_TRUE(entera(c.txtRutaBase));
            } else {
                EXPECT_FALSE(entera(c.txtRutaBase));
                EXPECT_EQ(c.txtRutaBase->toolTip(), ruta);
                EXPECT_EQ(c.txtRutaBase->accessibleDescription(), ruta);
            }
            const QStringList fallas = RevisarTextosEnteros(&c) + RevisarEnPantalla(&c, false);
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
        }
    }
}
