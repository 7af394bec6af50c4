// The interface window offscreen: its import list, the label and the warning of a line, the
// dispatcher (no dialog for the VAT table, a wrong path, the question, the lines without a
// reader), a whole import typed with keys, the counters after the entries, a reader plugged
// in by name, Cancelar while a run reads, Esc.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "frmActuInterface.h"
#include "hilo_corrida.h"
#include "lectores_importacion.h"
#include "maestros_dos.h"
#include "prueba_asientos_dos.h"
#include "teclado.h"
#include "turno_trabajo.h"
#include "ventanas.h"

namespace {

const QString kPregunta = QStringLiteral(
    "La importación agrega los datos al sistema manteniendo los datos viejos. ¿Desea comenzar?");

// Each test gets a window on the fixture's database whose file dialog is replaced by a function:
// it notes the request in `pedidos` and answers with `respuestaDialogo`. So `pedidos.size()`
// counts the dialogs opened, and a null or empty answer plays a dialog closed without a choice.
class InterfacePrueba : public AsientosDosPrueba, public TecladoPrueba {
  protected:
    void SetUp() override {
        AsientosDosPrueba::SetUp();
        // The window is built on `db`, so the base SetUp has to come first.
        ventana = std::make_unique<frmActuInterface>(nullptr, db);
        // A fixed day in place of today's date, so that no result depends on when the tests run.
        ventana->hoy = [] { return QDate(2025, 7, 1); };
        ventana->elegirArchivo = [this](const frmActuInterface::PedidoArchivo& p) {
            pedidos.push_back(p);
            return respuestaDialogo;
        };
    }
    void TearDown() override {
        // The window goes before the base takes the database down, the reverse of SetUp, because
        // it was built on `db`.
        ventana.reset();
        AsientosDosPrueba::TearDown();
    }
    // Positions count from 0 as in the list below: 12 is the DOS provinces, 14 the OPA entries, 20
    // the row of dashes. Choosing the line that is already current emits no change signal.
    void Elegir(int posicion) { ventana->cboArchivo->setCurrentIndex(posicion); }
    // The provinces' import, chosen in the list and confirmed, with the window active.
    void ImportarProvinciasConfirmado() {
        // Any existing file will do here although the line is the provinces': the tests that call
        // this have first put a reader of their own under ImportarProvinciasDOS, and it ignores
        // the path.
        respuestaDialogo = Dos(QStringLiteral("SDMOVIM.DBF"));
        Movim({});
        Activar(*ventana);
        Elegir(12);
        // The answer is queued before the click, because the question comes up inside the click
        // and the callers look at the results as soon as it returns.
        mensajes->Responder(Respuesta::Si);
        ventana->cmdImportar->click();
    }

    std::unique_ptr<frmActuInterface> ventana;
    std::vector<frmActuInterface::PedidoArchivo> pedidos;
    QString respuestaDialogo;
};

// A reader registered for a test under the name of a line (none: the line's reader taken
// away), the line's own put back afterwards.
class LectorDePrueba {
  public:
    LectorDePrueba(const QString& nombre, LectorImportacion lector) : nombre_(nombre) {
        // The registered reader is taken out and kept before the new one goes in; otherwise the
        // destructor would have nothing to put back. With an empty `lector` the name simply stays
        // without a reader.
        anterior_ = QuitarLectorImportacion(nombre);
        if (lector) RegistrarLectorImportacion(nombre, std::move(lector));
    }
    // The test's reader goes first, then the kept one returns, if there was one. The readers
    // capture locals of the test by reference, so a `LectorDePrueba` must be declared after those
    // locals: it is then destroyed before them and no registered reader outlives what it refers
    // to.
    ~LectorDePrueba() {
        QuitarLectorImportacion(nombre_);
        if (anterior_) RegistrarLectorImportacion(nombre_, anterior_);
    }

  private:
    QString nombre_;
    LectorImportacion anterior_;
};

}  // namespace

TEST_F(InterfacePrueba, ListaDeImportacionTalCual) {
    // The texts are compared to the last blank, trailing ones included, and their order matters as
    // much: the other tests choose lines by position, so a line inserted here shifts their
    // numbers.
    const QStringList lineas = {"Plan de Ctas Gral [MOLT 6.0] (DOS)          SDPLAN.DBF",
                                "Plan de Ctas Gral [OPA 2.1]  (DOS)          SDPLAN.DBF",
                                "Plan de Ctas Gral [OPA 6.0]  (DOS)          SDPLAN.DBF",
                                "Plan de Cuentas Resumen      (DOS)         SDPLANR.DBF",
                                "Centros de Resultados        (DOS)         AFPLANF.DBF",
                                "Cuentas Financieras          (DOS)         AFCATEG.DBF",
                                "Deudores                     (DOS)        SDDEUDOR.DBF",
                                "Proveedores                  (DOS)        SDPROVEE.DBF",
                                "Tipos de Comprob. [MOLT 6.0] (DOS)        SDTIPCOM.DBF",
                                "Tipos de Comprob. [OPA 6.0]  (DOS)        SDTIPCOM.DBF",
                                "Definición de Comp.          (DOS)           AFSYS.DBF",
                                "Tabla IVA Compras/Ventas     (DOS)        SDTIPIVA.DBF",
                                "Provincias                   (DOS)        SDPROVIN.DBF",
                                "Asientos [MOLT 6.0]          (DOS)         SDMOVIM.DBF",
                                "Asientos [OPA 6.0]           (DOS)         SDMOVIM.DBF",
                                "Aplicaciones                 (DOS)           SDFAC.DBF",
                                "Pagos/Cobros Contado         (DOS)        AFMOVCON.DBF",
                                "Pagos/Cobros/Trans. Cta.Cte. (DOS)           AFLOW.DBF",
                                "Imputaciones Financieras     (DOS)         AFFINAN.DBF",
                                "Cotizaciones                 (DOS)          COTIZA.DBF",
                                "------------------------------------------------------",
                                "Plan de Cuentas General    (Windows)                ",
                                "Plan de Cuentas Resumen    (Windows)                ",
                                "Centros de Resultados      (Windows)                ",
                                "Cuentas Financieras        (Windows)                ",
                                "Tipos de Comprobantes      (Windows)                ",
                                "Provincias                 (Windows)                ",
                                "Datos IVA Compras          (Windows)                ",
                                "Datos IVA Ventas           (Windows)                ",
                                "Asientos                   (Windows)                ",
                                "Asiento de Apertura        (Windows)                ",
                                "Definición de Comprobantes (Windows)                ",
                                "Deudores                   (Windows)                ",
                                "Proveedores                (Windows)                ",
                                "Modelos de asiento         (Windows)                ",
                                "Cotizaciones de monedas    (Windows)                "};
    QStringList mostradas;
    for (int i = 0; i < ventana->cboArchivo->count(); ++i)
        mostradas << ventana->cboArchivo->itemText(i);
    EXPECT_EQ(mostradas, lineas);
    // This measures the expected list itself, to catch a blank lost in editing it: positions 0 to
    // 20, the DOS lines and the dashes, have 54 characters, and the Windows lines from 21 on have
    // 52.
    for (int i = 0; i < lineas.size(); ++i) EXPECT_EQ(lineas[i].size(), i < 21 ? 54 : 52) << i;
    EXPECT_EQ(ventana->windowTitle(), "Interface");
    // The first line is current from the start and the label already names its file, without any
    // choice having been made.
    EXPECT_EQ(ventana->cboArchivo->currentIndex(), 0);
    EXPECT_EQ(ventana->lblLabel_1->text(), "Archivo DBF: SDPLAN.DBF");
    EXPECT_EQ(ventana->lblLabel_0->text(), "Importacion");
    EXPECT_EQ(ventana->ProgressBar1->value(), 0);
    EXPECT_TRUE(ventana->lblAviso->text().isEmpty());
}

TEST_F(InterfacePrueba, RotuloDelArchivoYAvisoDeAflow) {
    Elegir(13);
    EXPECT_EQ(ventana->lblLabel_1->text(), "Archivo DBF: SDMOVIM.DBF");
    Elegir(17);
    EXPECT_EQ(ventana->lblLabel_1->text(), "Archivo DBF: AFLOW.DBF");
    EXPECT_EQ(ventana->lblAviso->text(),
              "Antes debieron haberse procesado: Definicion de Comprobantes y Asientos");
    Elegir(18);
    EXPECT_TRUE(ventana->lblAviso->text().isEmpty());
    Elegir(19);
    EXPECT_TRUE(ventana->lblLabel_1->text().isEmpty());
    // The dialog still proposes the exchange-rate file among dBASE files.
    ventana->Importar();
    // `respuestaDialogo` is still null, so the import ends at the dialog: one request noted and,
    // as the end of the test confirms, no message.
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].propuesto, "COTIZA.DBF");
    EXPECT_EQ(pedidos[0].titulo, "Localice el archivo a importar");
    EXPECT_TRUE(pedidos[0].filtro.startsWith("Archivos DBase (*.Dbf)"));
    Elegir(25);
    EXPECT_TRUE(ventana->lblLabel_1->text().isEmpty());
    EXPECT_TRUE(mensajes->Textos().isEmpty());
}

// The label names a DBF for this line as for its neighbours, but the button does nothing: no
// request for a file, no question and no notice.
TEST_F(InterfacePrueba, TablaIvaNoAbreNingunDialogo) {
    Elegir(11);
    EXPECT_EQ(ventana->lblLabel_1->text(), "Archivo DBF: SDTIPIVA.DBF");
    ventana->cmdImportar->click();
    EXPECT_TRUE(pedidos.empty());
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(InterfacePrueba, SeparadorYAsientoDeAperturaNoImportanNada) {
    // The file holds an entry header, so the count of 0 at the end means that nothing was imported
    // from it, not that it had nothing to give.
    Movim({Cabecera("1")});
    respuestaDialogo = Dos(QStringLiteral("SDMOVIM.DBF"));
    for (int posicion : {20, 30}) {
        Elegir(posicion);
        // Yes is answered each time, so it is not a refusal that keeps the table empty. Both lines
        // go through the dialog and the question and then end without a closing message.
        mensajes->Responder(Respuesta::Si);
        ventana->cmdImportar->click();
    }
    ASSERT_EQ(pedidos.size(), 2u);
    for (const auto& p : pedidos) {
        // Neither line has a file to propose, and the filter is the Access one even for the
        // dashes, which stand at the end of the DOS lines.
        EXPECT_TRUE(p.propuesto.isEmpty());
        EXPECT_EQ(p.filtro, "Archivos Access (*.Mdb *.db);;Todos los archivos (*)");
    }
    EXPECT_EQ(mensajes->Textos(), (QStringList{kPregunta, kPregunta}));
    // The question comes with No as its default button, so an Enter pressed by habit does not
    // start an import.
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiCabeza"), QStringList{"0"});
}

TEST_F(InterfacePrueba, RutaInexistenteYDialogoCancelado) {
    // A dialog closed without a choice ends the import in silence; the wrong-path message is for a
    // path that was given.
    respuestaDialogo = QString();
    ventana->cmdImportar->click();
    EXPECT_TRUE(mensajes->mostrados.empty());
    // The blanks around the path are trimmed before it is checked: the message shows it without
    // them.
    respuestaDialogo = QStringLiteral("  ") + Dos(QStringLiteral("NOESTA.DBF")) + u' ';
    ventana->cmdImportar->click();
    EXPECT_EQ(mensajes->Textos(),
              QStringList{Dos(QStringLiteral("NOESTA.DBF")) + " no es una ruta correcta"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(pedidos.size(), 2u);
    // A folder is no file either.
    respuestaDialogo = dos;
    ventana->cmdImportar->click();
    EXPECT_EQ(mensajes->Textos().last(), dos + " no es una ruta correcta");
}

TEST_F(InterfacePrueba, UnaImportacionConElTeclado) {
    // The file is written in small letters and asked for in capitals, so on a case-sensitive file
    // system the import has to find it by a comparison that ignores case. The byte 0xA2 is ó in
    // the DOS code pages 437 and 850, and the table must end up with "Córdoba".
    EscribirDbf(Dos(QStringLiteral("sdprovin.dbf")), {{"F_PCIA", 'C', 2}, {"F_DENPCIA", 'C', 30}},
                {{{"01", "Buenos Aires"}}, {{"02", "C\xA2rdoba"}}});
    // The path as typed in the dialog: the name in other capitals.
    respuestaDialogo = Dos(QStringLiteral("SDPROVIN.DBF"));
    Activar(*ventana);
    ASSERT_EQ(Foco(), ventana->cboArchivo);
    // From position 0, twelve presses of Down reach position 12, the DOS provinces.
    for (int i = 0; i < 12; ++i) Tecla(Qt::Key_Down);
    EXPECT_EQ(ventana->cboArchivo->currentIndex(), 12);
    EXPECT_EQ(ventana->lblLabel_1->text(), "Archivo DBF: SDPROVIN.DBF");
    // Return in the list moves the focus on to the button; it is the second Return, on the button,
    // that starts the import.
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), ventana->cmdImportar);
    // Queued between the two keys, since the second one runs the import up to its closing message.
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].propuesto, "SDPROVIN.DBF");
    EXPECT_EQ(mensajes->Textos(), (QStringList{kPregunta, "Importación finalizada"}));
    EXPECT_EQ(Filas("SELECT Codigo, Nombre FROM Provincias ORDER BY rowid"),
              (QStringList{"01|Buenos Aires", "02|Córdoba"}));
    EXPECT_EQ(ventana->windowTitle(), "Interface");
    // Caption, bar and buttons are back as they were before the run, so that another import can
    // start from the same window.
    EXPECT_EQ(ventana->ProgressBar1->value(), 0);
    EXPECT_FALSE(ventana->cmdCancelar->isVisible());
    EXPECT_TRUE(ventana->cmdImportar->isEnabled());
    // No at the question imports nothing.
    mensajes->Responder(Respuesta::No);
    ventana->cmdImportar->click();
    // The two provinces of the first run are still the whole table: No stops the import after the
    // dialog and before the reader.
    EXPECT_EQ(Filas("SELECT count(*) FROM Provincias"), QStringList{"2"});
    // Esc closes the window.
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(ventana->isVisible());
}

TEST_F(InterfacePrueba, AsientosYLosContadoresAunCancelados) {
    db->Ejecutar(
        "INSERT INTO Numeros (ASIENTO, COBRO_CON, PAGO_CON, RETENCION) VALUES (5, 7, 8, 9)");
    // Two entry headers, 40 and 41, with one line each; 41 is the number the entry counter must
    // reach.
    Movim({Cabecera("40"), Cabecera("41")});
    Asient({Renglon("40", "1101", "10", std::nullopt), Renglon("41", "1101", "10", std::nullopt)});
    Asisuj({});
    respuestaDialogo = Dos(QStringLiteral("SDMOVIM.DBF"));
    Elegir(14);
    mensajes->Responder(Respuesta::Si);
    ventana->cmdImportar->click();
    EXPECT_EQ(mensajes->Textos(), (QStringList{kPregunta, "Importación finalizada"}));
    // After a completed import of entries the caption stays at this text; the provinces' import,
    // and this one when cancelled, leave it at "Interface".
    EXPECT_EQ(ventana->windowTitle(), "Importación de datos");
    // The counters are worked out from the entries, not raised from their old values: ASIENTO goes
    // from 5 to 41, the highest entry, while COBRO_CON and PAGO_CON drop from 7 and 8 to 0, as the
    // year has no such vouchers. RETENCION keeps its 9.
    EXPECT_EQ(Filas("SELECT ASIENTO, COBRO_CON, PAGO_CON, COBRO_CC, PAGO_CC, TRANS_CC, "
                    "RETENCION FROM Numeros"),
              QStringList{"41|0|0|0|0|0|9"});
    // Again: the numbers are there, Cancel at the retry prompt; the counters are set all the
    // same, from what the year holds.
    db->Ejecutar("UPDATE Numeros SET ASIENTO = 3, PAGO_CON = 12");
    // Emptied so that the indexes below count from this run: 0 is the question, 1 the retry
    // prompt.
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    // The answers are taken in the order they were queued: Yes for the question, then Cancel for
    // the retry prompt raised by entry numbers that are already in the table.
    mensajes->Responder(Respuesta::Cancelar);
    ventana->cmdImportar->click();
    ASSERT_EQ(mensajes->mostrados.size(), 2u);
    EXPECT_EQ(mensajes->mostrados[1].botones, Botones::ReintentarCancelar);
    EXPECT_EQ(ventana->windowTitle(), "Interface");
    EXPECT_EQ(ventana->lblAviso->text(), "Proceso cancelado");
    // The UPDATE had put in values that fit nothing, 3 and 12; finding 41 and 0 shows that the
    // counters were set again although the import was cancelled.
    EXPECT_EQ(Filas("SELECT ASIENTO, PAGO_CON FROM Numeros"), QStringList{"41|0"});
}

TEST_F(InterfacePrueba, LineasSinLectorNoHacenNadaYUnLectorEnchufadoSeLlama) {
    // A line whose reader is not registered: nothing at all, not even the dialog.
    for (int posicion : {15, 16, 17, 18, 21, 29, 35}) {
        // The name of the reader comes from the table of lines itself, so the test follows that
        // table if a reader is renamed. `ausente` lives for one turn of the loop, and the line has
        // its own reader back before the next position is tried.
        const LectorDePrueba ausente(
            QString::fromLatin1(LineasImportacion()[static_cast<size_t>(posicion)].lector), {});
        Elegir(posicion);
        ventana->cmdImportar->click();
    }
    // Checked once for the seven lines: a single dialog or message from one of them would show
    // here.
    EXPECT_TRUE(pedidos.empty());
    EXPECT_TRUE(mensajes->mostrados.empty());

    QStringList llamadas;
    // The line finds its reader by name when the import starts, so one registered after the window
    // was built is used as well.
    LectorDePrueba lector(QStringLiteral("ImportarAplicacionesDOS"),
                          [&](MarcoLectura& marco, const QString& ruta, const QString& variante) {
                              llamadas << ruta << variante;
                              // A run with nothing to read or write: what matters is that the
                              // reader was called, and with which arguments.
                              marco.Ejecutar({}, [] {});
                          });
    respuestaDialogo = Dos(QStringLiteral("SDMOVIM.DBF"));
    Movim({});
    Elegir(15);
    const QString aviso = QStringLiteral(
        "Para que la importación de las Aplicaciones se realice correctamente, la Definición de "
        "Comprobantes debe ser igual a la del sistema en DOS");
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::No);
    ventana->cmdImportar->click();
    EXPECT_EQ(mensajes->Textos(), (QStringList{aviso, kPregunta}));
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_TRUE(llamadas.isEmpty());
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Si);
    ventana->cmdImportar->click();
    // Each call adds two strings, so this equality also shows that the reader was called once. It
    // gets the path the dialog returned, and an empty variant, since this line has none.
    EXPECT_EQ(llamadas, (QStringList{Dos(QStringLiteral("SDMOVIM.DBF")), QString()}));
    EXPECT_EQ(pedidos.back().propuesto, "SDFAC.DBF");
}

TEST_F(InterfacePrueba, CancelarMientrasLeeYCerrarRechazadoDuranteLaCorrida) {
    // Both flags start at the opposite of what is expected, so that the test fails if the reader
    // is not called or does not get as far as the window.
    bool visibleDuranteLaCorrida = false;
    bool listaHabilitada = true;
    LectorDePrueba lector(QStringLiteral("ImportarProvinciasDOS"),
                          [&](MarcoLectura& marco, const QString&, const QString&) {
                              marco.Ejecutar({}, [&] {
                                  // A row is put in the batch before the cancellation, so the
                                  // count of 0 at the end shows that rows already read are thrown
                                  // away.
                                  marco.Lote()
                                      .Tabla("INSERT INTO Provincias (Codigo) VALUES (?)", 1)
                                      .Texto(u"99")
                                      .FinFila();
                                  marco.Avance(1, 3);
                                  // The run reads on its worker; the window is looked at on
                                  // its own thread.
                                  EnVentana([&] {
                                      visibleDuranteLaCorrida = ventana->cmdCancelar->isVisible();
                                      listaHabilitada = ventana->cboArchivo->isEnabled();
                                      // Closing while it runs asks it to cancel; the window
                                      // stays.
                                      ventana->close();
                                      // `close()` comes back with the window still there; the
                                      // request to cancel takes effect at the run's next `Avance`.
                                      EXPECT_TRUE(ventana->isVisible());
                                  });
                                  // The run notices the cancellation here and leaves the reader
                                  // from inside this call, so the line below is reached only if
                                  // the request was lost.
                                  marco.Avance(3, 3);
                                  ADD_FAILURE() << "no se canceló";
                              });
                          });
    ImportarProvinciasConfirmado();
    EXPECT_TRUE(visibleDuranteLaCorrida);
    EXPECT_FALSE(listaHabilitada);
    // The question is the only message: a cancelled run does not announce an end.
    EXPECT_EQ(mensajes->Textos(), QStringList{kPregunta});
    EXPECT_EQ(Filas("SELECT count(*) FROM Provincias"), QStringList{"0"});
    EXPECT_FALSE(ventana->cmdCancelar->isVisible());
    EXPECT_TRUE(ventana->cboArchivo->isEnabled());
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->windowTitle(), "Interface");
}

TEST_F(InterfacePrueba, ElMenuAbreLaVentana) {
    ASSERT_TRUE(VentanaRegistrada(QStringLiteral("frmActuInterface")));
    // The window is asked for by its name alone, as a menu would, and apart from the fixture's
    // own; the `unique_ptr` destroys it at the end of the test.
    std::unique_ptr<QWidget> w(CrearVentana(QStringLiteral("frmActuInterface")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Interface");
}

// The write of an import is one transaction and cannot stop: while it lasts "Cancelar" stays in
// sight, greyed, and the window says why; Esc then takes nothing away (the window handles it
// while the write goes on), and the rows read are all written. While it reads, Esc from any
// control of the window stops the run.
TEST_F(InterfacePrueba, LaEscrituraDiceQueNoSePuedeInterrumpir) {
    // Filled in while the write goes on and checked after it, since all of this is undone when the
    // run ends. The two flags start at the opposite of the expected values.
    QString aviso, descripcion;
    bool visible = false, habilitado = true;
    LectorDePrueba lector(
        QStringLiteral("ImportarProvinciasDOS"),
        [&](MarcoLectura& marco, const QString&, const QString&) {
            marco.Ejecutar({}, [&] {
                for (const char16_t* codigo : {u"97", u"98", u"99"})
                    marco.Lote()
                        .Tabla("INSERT INTO Provincias (Codigo) VALUES (?)", 1)
                        .Texto(codigo)
                        .FinFila();
                // A step of the write, inside its transaction on the run's worker: the window
                // is looked at on its own thread and takes an Esc, handled before the write
                // goes on.
                marco.Lote().Paso([&](BaseDatos& b) {
                    // Shows that the step runs with the transaction open. A failed ASSERT leaves
                    // only this lambda, and the checks on the notice below would then fail too.
                    ASSERT_TRUE(b.EnTransaccion());
                    EnVentana([&] {
                        aviso = ventana->lblAviso->text();
                        descripcion = ventana->cmdCancelar->accessibleDescription();
                        visible = ventana->cmdCancelar->isVisible();
                        habilitado = ventana->cmdCancelar->isEnabled();
                        // Posted, not sent, so that it takes the path of a real key through the
                        // window's event loop; Qt owns and deletes a posted event, hence the bare
                        // `new`. It goes to the progress bar because the greyed button could not
                        // take it.
                        QCoreApplication::postEvent(
                            ventana->ProgressBar1,
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                    });
                    // An empty round trip to the window's thread: when it returns, the Esc posted
                    // before it has been handled, and with the transaction still open.
                    EnVentana([] {});
                });
            });
        });
    ImportarProvinciasConfirmado();
    // Whatever the run left in the event queue is handled before the checks, so a late effect of
    // the Esc could not go unseen.
    QCoreApplication::processEvents();
    EXPECT_EQ(aviso, "Grabando: este paso no puede interrumpirse");
    EXPECT_EQ(descripcion, "Grabando: este paso no puede interrumpirse");
    EXPECT_TRUE(visible);
    EXPECT_FALSE(habilitado);
    EXPECT_EQ(Filas("SELECT count(*) FROM Provincias WHERE Codigo IN ('97','98','99')"),
              QStringList{"3"});
    EXPECT_EQ(mensajes->Textos(), (QStringList{kPregunta, "Importación finalizada"}));
    // Afterwards the notice is gone and the window takes its keys again.
    EXPECT_TRUE(ventana->lblAviso->text().isEmpty());
    EXPECT_TRUE(ventana->cmdCancelar->accessibleDescription().isEmpty());
    // Esc closes the window when it is idle, so a key kept back during the write and replayed
    // afterwards would have closed it by now.
    EXPECT_TRUE(ventana->isVisible());
}

TEST_F(InterfacePrueba, EscDesdeCualquierControlCancelaMientrasLee) {
    LectorDePrueba lector(
        QStringLiteral("ImportarProvinciasDOS"),
        [&](MarcoLectura& marco, const QString&, const QString&) {
            marco.Ejecutar({}, [&] {
                marco.Lote()
                    .Tabla("INSERT INTO Provincias (Codigo) VALUES (?)", 1)
                    .Texto(u"99")
                    .FinFila();
                // Esc in the progress bar, not in "Cancelar", handled by the window's thread
                // before the run's next poll.
                QCoreApplication::postEvent(
                    ventana->ProgressBar1,
                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                // The round trip makes sure that the Esc has been handled; without it `Avance`
                // could poll before the request to cancel was there, and the test would fail now
                // and then.
                EnVentana([] {});
                // The cancellation comes out of this call and the reader goes no further.
                marco.Avance(1, 3);
                ADD_FAILURE() << "no se canceló";
            });
        });
    ImportarProvinciasConfirmado();
    EXPECT_EQ(mensajes->Textos(), QStringList{kPregunta});
    EXPECT_EQ(Filas("SELECT count(*) FROM Provincias"), QStringList{"0"});
    EXPECT_TRUE(ventana->isVisible());
}

// The DOS entries' import stopped while it reads, at its first pause or a later one, by Esc from
// a control other than "Cancelar" or by a click on it: the year as it was, no message but the
// question, "Proceso cancelado" in the window; the next run writes the entries and the notice
// goes.
TEST_F(InterfacePrueba, LaImportacionDeAsientosDetenidaLoDice) {
    const struct {
        // Calls are counted from 1 within each import, so 3 lets two pauses go by before stopping
        // it.
        int sondeo;  // the call of AtenderEventos that stops it (1: the first)
        bool tecla;  // Esc in the progress bar; otherwise a click on "Cancelar"
    } casos[] = {{1, true}, {1, false}, {3, true}, {3, false}};
    Movim({Cabecera("40"), Cabecera("41"), Cabecera("42")});
    Asient({Renglon("40", "1101", "10", std::nullopt), Renglon("41", "1101", "10", std::nullopt),
            Renglon("42", "1101", "10", std::nullopt)});
    Asisuj({});
    respuestaDialogo = Dos(QStringLiteral("SDMOVIM.DBF"));
    // Whole rows are kept, not counts, so that a changed column would show as well as an entry too
    // many.
    const QStringList cabeceras = Filas("SELECT * FROM AsiCabeza ORDER BY Asiento");
    const QStringList renglones = Filas("SELECT * FROM AsiReng ORDER BY rowid");
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.sondeo << (c.tecla ? " Esc" : " clic"));
        mensajes->mostrados.clear();
        Activar(*ventana);
        Elegir(14);
        int sondeos = 0;
        bool leyendo = false;
        // The hook is called at each pause of the run and refers to locals of this turn of the
        // loop, which is why it is taken away right after the click.
        FijarGanchoEventos([&] {
            // It acts at one pause only: earlier ones pass, and later ones, if there are any, do
            // not press again.
            if (++sondeos != c.sondeo) return;
            // Makes sure that the stop really falls in the reading: "Cancelar" in sight and
            // enabled, and no transaction open yet.
            leyendo = ventana->cmdCancelar->isVisible() && ventana->cmdCancelar->isEnabled() &&
                      !db->EnTransaccion();
            if (c.tecla)
                QCoreApplication::postEvent(
                    ventana->ProgressBar1,
                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                QTimer::singleShot(0, ventana->cmdCancelar, [this] {
                    QTest::mouseClick(ventana->cmdCancelar, Qt::LeftButton);
                });
        });
        mensajes->Responder(Respuesta::Si);
        ventana->cmdImportar->click();
        FijarGanchoEventos({});
        // If the run had fewer pauses than the case asks for, nothing would have been pressed, and
        // the checks below would be about an import that was not stopped.
        ASSERT_GE(sondeos, c.sondeo);
        EXPECT_TRUE(leyendo);
        EXPECT_EQ(mensajes->Textos(), QStringList{kPregunta});
        EXPECT_EQ(Filas("SELECT * FROM AsiCabeza ORDER BY Asiento"), cabeceras);
        EXPECT_EQ(Filas("SELECT * FROM AsiReng ORDER BY rowid"), renglones);
        EXPECT_EQ(ventana->lblAviso->text(), "Proceso cancelado");
        EXPECT_EQ(ventana->windowTitle(), "Interface");
        EXPECT_FALSE(ventana->cmdCancelar->isVisible());
        EXPECT_TRUE(ventana->isVisible());
    }
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    ventana->cmdImportar->click();
    EXPECT_EQ(mensajes->Textos(), (QStringList{kPregunta, "Importación finalizada"}));
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiCabeza WHERE Asiento IN (40, 41, 42)"),
              QStringList{"3"});
    EXPECT_TRUE(ventana->lblAviso->text().isEmpty());
}
