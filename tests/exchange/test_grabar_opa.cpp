// The write-back into the DOS files, on dBASE files written with shapelib: what the files lack is
// appended (read back with the reader and, for a whole year, imported again into another year),
// what they hold is left alone, lines left without a header are rewritten, values too wide stop
// the run, the DOS files' failures go to the retry prompt; the window's password, dialog,
// question and closing summary.
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <map>

#include "claveinstalacion.h"
#include "frmActuInterface.h"
#include "grabar_opa.h"
#include "maestros_dos.h"
#include "prueba_grabar_opa.h"
#include "respuestas_dialogo.h"
#include "temporales.h"
#include "turno_trabajo.h"

// With the DOS files empty, the run has to append all that the year holds. The rows are checked as
// text first, then read into a second year and compared by query, so a mistake in the writer shows
// even where the reader would hide it, and the reverse.
TEST_F(GrabarOpaPrueba, LoQueFaltaSeAgregaYSeLeeComoLoEscribioElSistemaDos) {
    ArchivosVacios();
    DatosDelAnio();
    const ResultadoGrabarOpa r = Grabar();
    EXPECT_EQ(r.fin, ResultadoGrabarOpa::Fin::Terminada);
    // The counts are of what this run appended, one paragraph for each kind. They agree with the
    // rows checked below: two headers, three accounts, one debtor, one supplier and one occasional
    // party.
    EXPECT_EQ(TextoResumenGrabarOpa(r),
              "Asientos Generados 2\n\nCuentas Generadas 3\n\nDeudores Generados 1\n\n"
              "Proveedores Generados 1\n\nOcasionales Generados 1");
    EXPECT_TRUE(mensajes->Textos().isEmpty());

    // Each row is its fields joined by bars, so the empty F_LCOMP leaves a bar at the end. The
    // second MODET stops at "seg" because the detail is cut to 30 characters. Free text is
    // shortened without a message, unlike a voucher number or a province, which stops the run.
    EXPECT_EQ(
        Dbf(QStringLiteral("SDMOVIM.DBF"),
            {"MONAS", "MOFECHA", "MOFVENC", "MOFIMP", "MODET", "MOTICOM", "F_LETRA", "F_NUMCOMP",
             "MONCOMP", "MOJPRO", "MOJCOM", "MOPROD", "F_CUENTA", "F_MONTO", "F_SALDO", "F_LCOMP"}),
        (QStringList{"1|20250310|20250410|20250309|Factura de venta|FV|A|3|1234|01|02|P1|"
                     "3101|121.00|100.00|",
                     "2|20250310|20250410|20250309|Cobranza del cliente Pérez seg|FV|A|3|77|"
                     "01|02|P1|3101|121.00|100.00|"}));
    // ASRENG starts again at 1 for each entry. The amounts can be checked by hand: entry 1 has
    // 121.00 on the debit side against 100.00 + 21.00, and entry 2 has 50.00 on each side.
    EXPECT_EQ(Dbf(QStringLiteral("SDASIENT.DBF"),
                  {"MONAS", "ASRENG", "MOFECHA", "ASFV", "ASCUENTA", "ASDESCR", "ASUNIDAD", "ASPU",
                   "ASCAM", "ASIVA", "ASINGBRU", "ASDEBE", "ASHABER"}),
              (QStringList{"1|1|20250310|20250410|3101|Renglón 3101|2.50|40.0000||A|+|121.00|0.00",
                           "1|2|20250310|20250410|4101|Renglón 4101|0.00|0.0000||A|+|0.00|100.00",
                           "1|3|20250310|20250410|2105|Renglón 2105|0.00|0.0000||A|+|0.00|21.00",
                           "2|1|20250310|20250410|1101|Renglón 1101|0.00|0.0000||A|+|50.00|0.00",
                           "2|2|20250310|20250410|3101|Renglón 3101|0.00|0.0000||A|+|0.00|50.00"}));
    EXPECT_EQ(Dbf(QStringLiteral("SDASISUJ.DBF"), {"F_MONAS", "F_CUIT", "F_NOMBRE", "F_TDOC"}),
              QStringList{"1|20-12345678-9|Consumidor Ocasional|80"});
    EXPECT_EQ(Dbf(QStringLiteral("SDPLAN.DBF"), {"PLNROCTA", "PLNOMBRE", "PLSUMAR", "PLTIPO",
                                                 "PLUFISICA", "PLTIPOAJ", "PLIMPUTAB"}),
              (QStringList{"11|Caja y bancos|1|1|||N", "1101|Caja|11|1|CHEQUE|2|S",
                           "3101|Deudores por ventas|31|2||0|S"}));
    // Contact, address and locality cut to 30, telephones to 15; the VAT condition to 23.
    EXPECT_EQ(Dbf(QStringLiteral("SDPROVEE.DBF"), {"F_CUENTA", "F_CONT", "F_DOM", "F_LOC", "F_PCIA",
                                                   "F_CUIT", "F_IVA", "F_TEL", "F_FAX", "F_TDOC"}),
              QStringList(QStringList({"2001", kContactoLargo.left(30), kDomicilioLargo.left(30),
                                       kLocalidadLarga.left(30), "01", "30-11111111-1",
                                       "Responsable Inscripto I", kTelefonosLargos.left(15),
                                       kTelefonosLargos.left(15), "80"})
                              .join(u'|')));
    // These values fit their fields, so nothing is cut here; the round trip below can therefore
    // compare debtors without substr.
    EXPECT_EQ(Dbf(QStringLiteral("SDDEUDOR.DBF"), {"F_CUENTA", "F_CONT", "F_IVA", "F_TEL"}),
              QStringList{"1301|Ana|Consumidor Final|4444-5555"});

    // Round trip: the files read again into another year give the same values, except the
    // DOS balance (written as Monto - Pagado, read back as Pagado), ASCAM and the lines'
    // voucher date, which are not written back.
    const QString otro = Ruta(QStringLiteral("otro.db"));
    CrearBaseEmpresa(otro);
    auto copia = BaseDatos::Abrir(otro, kClavePrueba);
    {
        // The inner block ends the frame's life before the next reader gets one of its own on the
        // same connection.
        MarcoLectura marco(vista, copia);
        ImportarAsientosDOS(marco, Dos(QStringLiteral("SDMOVIM.DBF")), QStringLiteral("OPA6"));
    }
    // The list holds plain function pointers, and comparing them picks the file that belongs to
    // each reader. A reader added here without its own branch would fall through to SDPROVEE.DBF.
    for (auto lector : {ImportarPlanCuentasDOS, ImportarDeudoresDOS, ImportarProveedoresDOS}) {
        MarcoLectura marco(vista, copia);
        const QString archivo = lector == ImportarPlanCuentasDOS ? QStringLiteral("SDPLAN.DBF")
                                : lector == ImportarDeudoresDOS  ? QStringLiteral("SDDEUDOR.DBF")
                                                                 : QStringLiteral("SDPROVEE.DBF");
        lector(marco, Dos(archivo), QStringLiteral("OPA6"));
    }
    // The substr lengths are the widths of the DOS fields (30, 23 and 15), so the year's long
    // texts are compared as they were cut. The coalesce calls make NULL and 0 equal, since a blank
    // DOS field cannot tell one from the other. Ordering by rowid compares the lines of an entry
    // in the order they were stored.
    const QStringList consultas = {
        "SELECT Asiento, Fecha, FVenc, FComp, substr(Detalle, 1, 30), TComp, LComp, BComp, NComp, "
        "JProd, JCom, "
        "Prod, Cuenta, Monto FROM AsiCabeza ORDER BY Asiento",
        "SELECT Asiento, Fecha, FVenc, Cuenta, CuenDesc, unidad, PreUni, IVA, IB, Debe, Haber "
        "FROM AsiReng ORDER BY Asiento, rowid",
        "SELECT Numero, Nombre, Sumariza, TipoCuenta, Unidad, coalesce(TipoAjuste, 0), "
        "coalesce(IMPUTABLE, 0) FROM PlanCuentas ORDER BY Numero",
        "SELECT Numero, substr(Contacto, 1, 30), substr(DOMICILIO, 1, 30), substr(LOCALIDAD, 1, "
        "30), Provincia, CUIT, substr(CondIVA, 1, 23), substr(Telefonos, 1, 15), substr(Telefax, "
        "1, 15) FROM Proveedores UNION ALL SELECT Numero, Contacto, DOMICILIO, LOCALIDAD, "
        "Provincia, CUIT, CondIVA, Telefonos, Telefax FROM Deudores"};
    // The same query runs on both years, so a column added to it is checked without writing down
    // an expected value. It must be a column that survives the trip, cut to its DOS width.
    for (const QString& sql : consultas)
        EXPECT_EQ(FilasConsulta(*copia, sql), Filas(sql)) << sql.toStdString();
    EXPECT_EQ(FilasConsulta(*copia, "SELECT Asiento, CUIT, Nombre FROM Ocasionales"),
              QStringList{"1|20-12345678-9|Consumidor Ocasional"});
    // Amounts are stored in ten-thousandths: the balance of 100.00 in F_SALDO comes back as
    // 1000000. It lands in Pagado, although the balance was reached as 121.00 less what had been
    // paid, so this column is checked apart from the queries above.
    EXPECT_EQ(FilasConsulta(*copia, "SELECT Pagado FROM AsiCabeza ORDER BY Asiento"),
              (QStringList{"1000000", "1000000"}));

    // A second run finds everything.
    const ResultadoGrabarOpa otra = Grabar();
    // Zeros mean that nothing was appended, not that nothing was found: running again over
    // complete files must not duplicate a row.
    EXPECT_EQ(TextoResumenGrabarOpa(otra),
              "Asientos Generados 0\n\nCuentas Generadas 0\n\nDeudores Generados 0\n\n"
              "Proveedores Generados 0\n\nOcasionales Generados 0");
}

// The header in SDMOVIM.DBF decides whether an entry is present. Entry 1 has one, so its differing
// lines and party stay; entry 2 has none, so what the other two files hold under its number is
// dropped and written again from the year.
TEST_F(GrabarOpaPrueba, LoQueLosArchivosTienenQuedaYLasLineasSueltasSeReescriben) {
    ArchivosVacios();
    DatosDelAnio();
    // Entry 1 is there with its own lines and party; entry 2 left lines and a party without
    // a header (an interrupted run).
    Movim({{{"1", "20250101", std::nullopt, "Ya estaba", "AS"}}});
    // Account 9999 is not among the lines the year has for entry 1. Its survival below shows that
    // an entry already present is neither compared nor corrected.
    Asient({Renglon("1", "9999", "1.00", std::nullopt), Renglon("2", "VIEJA", "3.00", std::nullopt),
            Renglon("2", "VIEJA2", std::nullopt, "3.00")});
    Sujetos({{{"1", "20-1-1", "Viejo"}}, {{"2", "20-2-2", "Viejo 2"}}});
    // Accounts and parties present with blanks around them or in other capitals.
    db->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre) VALUES ('abc1', 'En minúsculas')");
    // One key has a blank before it, the other a blank after it and capitals where the year has
    // "abc1". Both must match, or the accounts would be appended a second time.
    Plan({{{" 1101", "Caja vieja"}}, {{"ABC1 ", "Otra"}}});
    Partes(QStringLiteral("SDPROVEE.DBF"), {{{" 2001 ", "Proveedor viejo"}}});
    Partes(QStringLiteral("SDDEUDOR.DBF"), {{{"1301", "Deudor viejo"}}});

    const ResultadoGrabarOpa r = Grabar();
    EXPECT_EQ(r.fin, ResultadoGrabarOpa::Fin::Terminada);
    EXPECT_EQ(r.asientos, 1);
    // Of the four accounts in the year, 1101 and abc1 are found in the file, which leaves 11 and
    // 3101 to append.
    EXPECT_EQ(r.cuentas, 2);
    EXPECT_EQ(r.proveedores, 0);
    EXPECT_EQ(r.deudores, 0);
    // Entry 2 has no occasional party in the year, so its stray one is removed and nothing takes
    // its place.
    EXPECT_EQ(r.ocasionales, 0);
    EXPECT_EQ(Dbf(QStringLiteral("SDMOVIM.DBF"), {"MONAS", "MODET"}),
              (QStringList{"1|Ya estaba", "2|Cobranza del cliente Pérez seg"}));
    EXPECT_EQ(Dbf(QStringLiteral("SDASIENT.DBF"), {"MONAS", "ASCUENTA"}),
              (QStringList{"1|9999", "2|1101", "2|3101"}));
    EXPECT_EQ(Dbf(QStringLiteral("SDASISUJ.DBF"), {"F_MONAS", "F_NOMBRE"}), QStringList{"1|Viejo"});
    // Rows already in the file keep their place and their names, even where the year has another
    // name for the account; new ones go after them.
    EXPECT_EQ(Dbf(QStringLiteral("SDPLAN.DBF"), {"PLNROCTA", "PLNOMBRE"}),
              (QStringList{"1101|Caja vieja", "ABC1|Otra", "11|Caja y bancos",
                           "3101|Deudores por ventas"}));
}

// The run goes through entries, then accounts, then suppliers. A value that does not fit ends it
// at that record: what was completed before stays in the files, and nothing of the later stages is
// written.
TEST_F(GrabarOpaPrueba, UnValorQueNoCabeDetieneLaGrabacionNombrandoloYNadaDeEseAsiento) {
    ArchivosVacios();
    DatosDelAnio();
    // Nine digits for a field of eight. A number cannot be shortened as a text is, because what
    // remained would be another number.
    db->Ejecutar("UPDATE AsiCabeza SET NComp = 123456789 WHERE Asiento = 2");
    ResultadoGrabarOpa r = Grabar();
    EXPECT_EQ(r.fin, ResultadoGrabarOpa::Fin::Detenida);
    EXPECT_EQ(r.motivo,
              "No se puede grabar el asiento 2: el campo MONCOMP de SDMOVIM.DBF admite "
              "8 caracteres y el valor 123456789 tiene 9.");
    EXPECT_EQ(Dbf(QStringLiteral("SDMOVIM.DBF"), {"MONAS"}), QStringList{"1"});
    // The three lines are those of entry 1. Entry 2 failed on its header and must leave no lines
    // either.
    EXPECT_EQ(Dbf(QStringLiteral("SDASIENT.DBF"), {"MONAS"}), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(Dbf(QStringLiteral("SDPLAN.DBF"), {"PLNROCTA"}), QStringList{});

    // A party: its province does not fit.
    db->Ejecutar("UPDATE AsiCabeza SET NComp = 77 WHERE Asiento = 2");
    // With entry 2 mended, the next run gets past the entries and accounts and meets its first
    // obstacle at the supplier, whose province has three characters for a field of two.
    db->Ejecutar("UPDATE Proveedores SET Provincia = '123'");
    r = Grabar();
    EXPECT_EQ(r.fin, ResultadoGrabarOpa::Fin::Detenida);
    EXPECT_EQ(r.motivo,
              "No se puede grabar el proveedor 2001: el campo F_PCIA de SDPROVEE.DBF "
              "admite 2 caracteres y el valor \"123\" tiene 3.");
    // Only entry 2 is counted, since entry 1 was written by the run that stopped. The three
    // accounts show that a stop at a supplier keeps the stage before it.
    EXPECT_EQ(r.asientos, 1);
    EXPECT_EQ(r.cuentas, 3);
    EXPECT_EQ(Dbf(QStringLiteral("SDPROVEE.DBF"), {"F_CUENTA"}), QStringList{});
}

TEST_F(GrabarOpaPrueba, LosArchivosDosQueFallanVanAlReintento) {
    ArchivosVacios();
    DatosDelAnio();
    // A production index: Cancel ends the run with nothing written.
    {
        // The block closes the file before the run opens it, so the changed byte is on disk by
        // then.
        QFile f(Dos(QStringLiteral("SDMOVIM.DBF")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Byte 28 of a dBASE header is the flag for a production index. Setting it is enough for
        // the run to refuse the file, because appended rows would be missing from that index.
        f.seek(28);
        f.write("\x01", 1);
    }
    // Answers are queued before the call that asks for them, as the run does not return until its
    // prompt has been answered.
    mensajes->Responder(Respuesta::Cancelar);
    ResultadoGrabarOpa r = Grabar();
    EXPECT_EQ(r.fin, ResultadoGrabarOpa::Fin::Cancelada);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto,
              "Se ha producido un error en los archivos DOS. El archivo SDMOVIM.DBF tiene un "
              "índice de producción (SDMOVIM.MDX) que quedaría desactualizado: no se graba en "
              "él. ¿Desea reintentar?");
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    // The fault is in SDMOVIM.DBF, yet SDASIENT.DBF is empty too: the refusal comes before any of
    // the files is written.
    EXPECT_EQ(Dbf(QStringLiteral("SDASIENT.DBF"), {"MONAS"}), QStringList{});

    // A field missing: mended while the prompt waits, Retry runs again and writes everything.
    Movim({});
    Plan({}, false);
    mensajes->mostrados.clear();
    // The hook runs while the message is being shown, before the queued Retry takes effect, so the
    // new attempt finds the file whole. It acts on the retry prompt only, because Plan({}) builds
    // the file afresh and would wipe rows already written.
    mensajes->alMostrar = [this](const Mensaje& m) {
        if (m.botones == Botones::ReintentarCancelar) Plan({});
    };
    mensajes->Responder(Respuesta::Reintentar);
    r = Grabar();
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto,
              "Se ha producido un error en los archivos DOS. El archivo SDPLAN.DBF no tiene el "
              "campo PLTIPOAJ. ¿Desea reintentar?");
    EXPECT_EQ(r.fin, ResultadoGrabarOpa::Fin::Terminada);
    // The counts are those of one complete run; the failed attempt adds nothing to them.
    EXPECT_EQ(r.asientos, 2);
    EXPECT_EQ(r.cuentas, 3);
}

// A cancel at the first poll, after the first entry was written or at the last party leaves
// the DOS files byte for byte as they were, and no copy behind.
TEST_F(GrabarOpaPrueba, CancelarDejaLosArchivosComoEstaban) {
    // The empty text stands for the first poll. The title "Asiento: 2" appears once entry 1 has
    // been written, and "Deudor: 1301" once the entries, accounts and suppliers are done, so the
    // last case has the most to undo.
    for (const QString& parada :
         {QString(), QStringLiteral("Asiento: 2"), QStringLiteral("Deudor: 1301")}) {
        SCOPED_TRACE(parada.toStdString());
        ArchivosVacios();
        // An entry that the year does not have makes sure there is earlier content to keep; with
        // empty files a run that lost old rows would go unnoticed.
        Movim({Cabecera("7")});
        // The tables are emptied so that DatosDelAnio can insert the same rows again on each turn
        // of the loop.
        db->Ejecutar("DELETE FROM AsiCabeza");
        db->Ejecutar("DELETE FROM AsiReng");
        db->Ejecutar("DELETE FROM Ocasionales");
        db->Ejecutar("DELETE FROM PlanCuentas");
        db->Ejecutar("DELETE FROM Proveedores");
        db->Ejecutar("DELETE FROM Deudores");
        DatosDelAnio();
        const std::map<QString, QByteArray> antes = ArchivosDos();
        bool visto = false;
        vista.cancelar = [&] {
            // Every step polls: the chosen one is reached whatever the machine's speed.
            QThread::msleep(60);
            // Once the chosen step is seen, the answer stays true for later polls, even after the
            // title has changed. The lambda refers to variables of this turn of the loop, so it
            // has to be replaced or cleared before another run.
            visto = visto || parada.isEmpty() || vista.titulo == parada;
            return visto;
        };
        const ResultadoGrabarOpa r = Grabar();
        EXPECT_TRUE(visto);
        EXPECT_EQ(r.fin, ResultadoGrabarOpa::Fin::Cancelada);
        EXPECT_EQ(ArchivosDos(), antes);
        // The run works on a copy in a folder inside the DOS folder; a cancel has to remove that
        // folder too.
        EXPECT_EQ(QDir(dos).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
    }
    // The next run writes everything.
    vista.cancelar = {};
    EXPECT_EQ(Grabar().fin, ResultadoGrabarOpa::Fin::Terminada);
    // Entry 7 comes first, as it was in the file before the runs; the cancelled ones left no trace
    // of 1 or 2.
    EXPECT_EQ(Dbf(QStringLiteral("SDMOVIM.DBF"), {"MONAS"}), (QStringList{"7", "1", "2"}));
    EXPECT_EQ(Dbf(QStringLiteral("SDDEUDOR.DBF"), {"F_CUENTA"}), QStringList{"1301"});
}

// What a killed run left beside the DOS files goes at the next run; the files are untouched.
TEST_F(GrabarOpaPrueba, LaCopiaDeUnaCorridaInterrumpidaSeBorra) {
    ArchivosVacios();
    DatosDelAnio();
    {
        // The prefix has to be the one the run uses for its own working folder, as that is how it
        // knows a leftover.
        CarpetaTemporal resto(dos, QStringLiteral("tallyra-dos"));
        ASSERT_TRUE(resto.Valida());
        QFile f(resto.Archivo(QStringLiteral("SDMOVIM.DBF")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a medio escribir");
        f.close();
        // After this call the object no longer deletes its folder when the block ends, which
        // leaves it on disk as a killed process would.
        resto.Entregar();
    }
    // Without this check the test would pass even if no leftover had been made.
    ASSERT_EQ(QDir(dos).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_EQ(Grabar().fin, ResultadoGrabarOpa::Fin::Terminada);
    EXPECT_EQ(QDir(dos).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_EQ(Dbf(QStringLiteral("SDMOVIM.DBF"), {"MONAS"}), (QStringList{"1", "2"}));
}

namespace {

enum class Parada { Inicio, Medio };
struct CasoDetencion {
    Parada parada;
    int forma;  // 0 Esc on "Cancelar", 1 Esc on the window, 2 a click on "Cancelar"
};

class GrabarOpaDetenida : public GrabarOpaPrueba,
                          public ::testing::WithParamInterface<CasoDetencion> {
  protected:
    // The hook is global and holds references to the test's local variables, so it must not
    // outlive the test.
    void TearDown() override {
        FijarGanchoEventos({});
        GrabarOpaPrueba::TearDown();
    }
};

}  // namespace

// Esc on any control or a click on "Cancelar", at the run's first poll or once the first entry
// is written, stops the write-back there: the DOS files as they were, "Proceso cancelado" in the
// window, no summary; the next run writes everything.
TEST_P(GrabarOpaDetenida, DejaLosArchivosYLoDice) {
    ArchivosVacios();
    DatosDelAnio();
    const std::map<QString, QByteArray> antes = ArchivosDos();
    frmActuInterface ventana(nullptr, db);
    ventana.elegirArchivo = [&](const frmActuInterface::PedidoArchivo&) {
        return Dos(QStringLiteral("SDMOVIM.DBF"));
    };
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    RespuestasDialogo dialogos;
    // `parada` becomes 1 when the stop has been asked, and `despues` counts the polls that still
    // come after it.
    int parada = 0, despues = 0;
    bool habilitado = false;
    FijarGanchoEventos([&] {
        // The cancel button shows only while a run is going on, so events handled before or after
        // the run are ignored.
        if (!ventana.cmdCancelar->isVisible()) return;
        if (parada) {
            ++despues;
            return;
        }
        QThread::msleep(60);
        // For the middle case the hook waits for the title of entry 2, which means that entry 1 is
        // already written.
        if (GetParam().parada == Parada::Medio && ventana.windowTitle() != "Asiento: 2") return;
        parada = 1;
        habilitado = ventana.cmdCancelar->isEnabled();
        QPushButton* cancelar = ventana.cmdCancelar;
        switch (GetParam().forma) {
            case 0:
                // The key is posted, not sent, so it is handled when the window's events run and
                // not inside this hook. Qt takes ownership of a posted event, hence the new
                // without a delete.
                QCoreApplication::postEvent(
                    cancelar, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                break;
            case 1:
                QCoreApplication::postEvent(
                    &ventana, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                break;
            default:
                // The timer puts off the click until the hook has returned, for the same reason as
                // the posted keys.
                QTimer::singleShot(0, cancelar,
                                   [cancelar] { QTest::mouseClick(cancelar, Qt::LeftButton); });
        }
    });
    dialogos.Responder(kClaveMantenimiento);
    mensajes->Responder(Respuesta::Si);
    // click() returns when the write-back has ended, so the checks below need no waiting. The
    // password and the Yes must already be queued.
    ventana.cmdGrabarEnOPA->click();
    FijarGanchoEventos({});

    ASSERT_EQ(parada, 1) << "la grabación no llegó a esa pausa";
    EXPECT_TRUE(habilitado);
    // The run may poll a little more before it sees the request, but it must not carry on through
    // the remaining steps.
    EXPECT_LE(despues, 2);
    // The question is the only message: a stop asked by the user is told in the window's label,
    // not in a box.
    EXPECT_EQ(mensajes->Textos(), QStringList{"¿ OK ?"});
    EXPECT_EQ(ArchivosDos(), antes);
    EXPECT_EQ(QDir(dos).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_EQ(ventana.lblAviso->text(), "Proceso cancelado");
    EXPECT_EQ(ventana.windowTitle(), "Interface");
    EXPECT_TRUE(ventana.isVisible());
    EXPECT_FALSE(ventana.cmdCancelar->isVisible());
    EXPECT_TRUE(ventana.cmdGrabarEnOPA->isEnabled());

    mensajes->mostrados.clear();
    dialogos.Responder(kClaveMantenimiento);
    mensajes->Responder(Respuesta::Si);
    ventana.cmdGrabarEnOPA->click();
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"¿ OK ?",
                           "Asientos Generados 2\n\nCuentas Generadas 3\n\nDeudores Generados "
                           "1\n\nProveedores Generados 1\n\nOcasionales Generados 1"}));
    // The notice of the earlier cancel must be gone once a run has finished well.
    EXPECT_TRUE(ventana.lblAviso->text().isEmpty());
}

const CasoDetencion kCasosDetencion[] = {{Parada::Inicio, 0}, {Parada::Inicio, 1},
                                         {Parada::Inicio, 2}, {Parada::Medio, 0},
                                         {Parada::Medio, 1},  {Parada::Medio, 2}};

// The name joins the moment and the form: {Medio, 2} gives "MedioClic". GoogleTest needs unique
// names made of letters, digits or underscores.
std::string NombreCasoDetencion(const ::testing::TestParamInfo<CasoDetencion>& i) {
    // `forma` is the index here, so the order must follow its values 0, 1 and 2, and a new form
    // needs a name in this list.
    static const char* formas[] = {"EscEnCancelar", "EscEnLaVentana", "Clic"};
    return std::string(i.param.parada == Parada::Inicio ? "Inicio" : "Medio") +
           formas[i.param.forma];
}

INSTANTIATE_TEST_SUITE_P(Formas, GrabarOpaDetenida, ::testing::ValuesIn(kCasosDetencion),
                         NombreCasoDetencion);

// One window goes through the steps in the order the user meets them: password, file, question,
// run, summary. Each failure is checked to end there, without reaching the next step.
TEST_F(GrabarOpaPrueba, LaVentanaPideLaClaveElArchivoYConfirma) {
    ArchivosVacios();
    DatosDelAnio();
    frmActuInterface ventana(nullptr, db);
    std::vector<frmActuInterface::PedidoArchivo> pedidos;
    QString respuesta = Dos(QStringLiteral("sdplan.dbf"));
    // The answer is read through a reference, so assigning `respuesta` later changes the file
    // chosen at the next click.
    ventana.elegirArchivo = [&](const frmActuInterface::PedidoArchivo& p) {
        pedidos.push_back(p);
        return respuesta;
    };
    RespuestasDialogo dialogos;
    // A wrong, an empty and a cancelled password end without a word.
    for (const std::optional<QString>& clave :
         {std::optional<QString>(QStringLiteral("7654321")), std::optional<QString>(QString()),
          std::optional<QString>()}) {
        dialogos.Responder(clave);
        ventana.cmdGrabarEnOPA->click();
    }
    EXPECT_TRUE(pedidos.empty());
    EXPECT_TRUE(mensajes->mostrados.empty());
    // Three dialogs were seen, so each click did ask for the password; the silence checked above
    // is not that of a button that does nothing.
    ASSERT_EQ(dialogos.vistos.size(), 3u);
    EXPECT_EQ(dialogos.vistos[0].titulo, "Contraseña");
    EXPECT_EQ(dialogos.vistos[0].indicacion, "Contraseña");
    EXPECT_TRUE(dialogos.vistos[0].enmascarado);

    // The right one: the dialog as its last use left it (never used: no title); No at the
    // question writes nothing.
    dialogos.Responder(kClaveMantenimiento);
    mensajes->Responder(Respuesta::No);
    ventana.cmdGrabarEnOPA->click();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_TRUE(pedidos[0].titulo.isEmpty());
    EXPECT_EQ(mensajes->Textos(), QStringList{"¿ OK ?"});
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    EXPECT_EQ(Dbf(QStringLiteral("SDMOVIM.DBF"), {"MONAS"}), QStringList{});

    // Yes: the summary, twice.
    const QString resumen = QStringLiteral(
        "Asientos Generados 2\n\nCuentas Generadas 3\n\nDeudores Generados 1\n\nProveedores "
        "Generados 1\n\nOcasionales Generados 1");
    const QString enCero = QStringLiteral(
        "Asientos Generados 0\n\nCuentas Generadas 0\n\nDeudores Generados 0\n\nProveedores "
        "Generados 0\n\nOcasionales Generados 0");
    // The first turn writes everything and the second finds it already there, so the same steps
    // must give the full summary and then the one with zeros.
    for (const QString& esperado : {resumen, enCero}) {
        mensajes->mostrados.clear();
        dialogos.Responder(kClaveMantenimiento);
        mensajes->Responder(Respuesta::Si);
        ventana.cmdGrabarEnOPA->click();
        EXPECT_EQ(mensajes->Textos(), (QStringList{"¿ OK ?", esperado}));
        EXPECT_EQ(mensajes->mostrados[1].icono, Icono::Informacion);
        // A finished run leaves this caption, whereas a stopped one goes back to "Interface".
        EXPECT_EQ(ventana.windowTitle(), "Importación de datos");
        EXPECT_EQ(ventana.ProgressBar1->value(), 0);
    }

    // A path that is no file.
    mensajes->mostrados.clear();
    respuesta = Dos(QStringLiteral("NOESTA.DBF"));
    dialogos.Responder(kClaveMantenimiento);
    ventana.cmdGrabarEnOPA->click();
    // The path is checked before the question is put, so "¿ OK ?" does not appear and no answer is
    // queued for it.
    EXPECT_EQ(mensajes->Textos(),
              QStringList{Dos(QStringLiteral("NOESTA.DBF")) + " no es una ruta correcta"});

    // A value that does not fit: the window names it and the caption goes back.
    db->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre, TipoCuenta) VALUES ('9', 'X', '12')");
    mensajes->mostrados.clear();
    respuesta = Dos(QStringLiteral("SDPLAN.DBF"));
    dialogos.Responder(kClaveMantenimiento);
    mensajes->Responder(Respuesta::Si);
    ventana.cmdGrabarEnOPA->click();
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"¿ OK ?",
                           "No se puede grabar la cuenta 9: el campo PLTIPO de "
                           "SDPLAN.DBF admite 1 caracteres y el valor \"12\" tiene 2."
                           "\n\nSe detuvo la grabación."}));
    EXPECT_EQ(ventana.windowTitle(), "Interface");
}

TEST_F(GrabarOpaPrueba, SinClaveDeMantenimientoNingunaRespuestaAbre) {
    QFile::remove(ArchivoInstalacion(CarpetaPrograma()));
    // This confirms that removing the file did take the password away; otherwise the refusals
    // below would prove nothing.
    EXPECT_FALSE(HayClaveMantenimiento(CarpetaPrograma()));
    frmActuInterface ventana(nullptr, db);
    bool pedido = false;
    ventana.elegirArchivo = [&](const frmActuInterface::PedidoArchivo&) {
        pedido = true;
        return QString();
    };
    RespuestasDialogo dialogos;
    // The password that worked before and an empty one are both tried: having none set must not
    // count as a match for an empty answer.
    for (const QString& clave : {kClaveMantenimiento, QString()}) {
        dialogos.Responder(clave);
        ventana.cmdGrabarEnOPA->click();
    }
    EXPECT_FALSE(pedido);
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(GrabarOpaPrueba, OtroPuestoGrabaMientrasSeEscribenLosArchivosDos) {
    ArchivosVacios();
    DatosDelAnio();
    // A second connection to the same file plays the other workstation.
    auto otro = BaseDatos::Abrir(rutaBase, kClavePrueba);
    int escrituras = 0;
    // Whenever events run, nothing of the year is held: the other workstation saves at once.
    vista.cancelar = [&] {
        // BEGIN IMMEDIATE asks for the write lock at once, so a write transaction left open by the
        // run would show up here and not at the end.
        otro->Ejecutar("BEGIN IMMEDIATE");
        // The counter also serves as the province code, which gives each insert a code of its own.
        otro->Ejecutar("INSERT INTO Provincias (Codigo, Nombre) VALUES (?, 'Otro puesto')",
                       {QString::number(++escrituras)});
        otro->Ejecutar("COMMIT");
        return false;
    };
    EXPECT_EQ(Grabar().fin, ResultadoGrabarOpa::Fin::Terminada);
    // The number of polls depends on the speed of the machine, so one is enough; with none the
    // test would have tried nothing.
    EXPECT_GE(escrituras, 1);
    EXPECT_EQ(Dbf(QStringLiteral("SDMOVIM.DBF"), {"MONAS"}), (QStringList{"1", "2"}));
}
