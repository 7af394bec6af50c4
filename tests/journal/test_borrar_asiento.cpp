// Deleting an entry (F3): the checks before the question, the question itself, what goes
// with the header, the counter, and the cases where nothing may happen.
#include "prueba_asientos.h"

// Checks the deletion of entry 57 through editor->Borrar(). SetUp stores that entry in the header,
// line and occasional-party tables, four rows in all, and sets the counter to 57. Tests then alter
// the database or the editor's header, call Borrar, and compare its result, the messages, the row
// count and the counter. A refusal or a No must leave the four rows and the counter as they were.
class BorrarAsientoPrueba : public AsientosPrueba {
  public:
    void SetUp() override {
        AsientosPrueba::SetUp();
        db->Ejecutar("INSERT INTO Numeros (ASIENTO) VALUES (57)");
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, Detalle) VALUES (57, '2025-06-15', "
            "'Venta')");
        db->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES (57, "
            "'2025-06-15', '1101', 10000, 0), (57, '2025-06-15', '4101', 0, 10000)");
        db->Ejecutar("INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (57, ?, 'Kiosco')",
                     {kCuitVacio});
        // The entry is presented as one loaded from the database for changes. The loading date
        // matches the stored one, written as day/month/year instead of the ISO form of the tables.
        editor->cabecera.modo = kModoModificar;
        editor->cabecera.fechaAlCargar = "15/06/2025";
    }
    // Counts rows of the three tables whatever their entry number: 1 header + 2 lines + 1
    // occasional party = 4 after SetUp. Rows added for another entry are counted too.
    int Filas() {
        return Cuenta(
            "SELECT (SELECT count(*) FROM AsiCabeza) + (SELECT count(*) FROM AsiReng) "
            "+ (SELECT count(*) FROM Ocasionales)");
    }
};

TEST_F(BorrarAsientoPrueba, PreguntaConNoPreseleccionadoYBorraTodoLoDelAsiento) {
    // After a No the same editor can be asked again; the second call below deletes what the first
    // one left.
    mensajes->Responder(Respuesta::No);
    EXPECT_FALSE(editor->Borrar());
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    const Mensaje& m = mensajes->mostrados[0];
    EXPECT_EQ(m.texto, kMsgBorrarAsiento);
    EXPECT_EQ(m.botones, Botones::SiNo);
    EXPECT_EQ(m.porDefecto, Respuesta::No);
    EXPECT_EQ(m.icono, Icono::Pregunta);
    EXPECT_EQ(Filas(), 4);

    mensajes->Responder(Respuesta::Si);
    EXPECT_TRUE(editor->Borrar());
    EXPECT_EQ(Filas(), 0);
    EXPECT_EQ(Contador(), 58);  // "Siguiente": the counter moves on
}

TEST_F(BorrarAsientoPrueba, ConUltimoElContadorQuedaDondeEstaba) {
    // With this flag off the counter stays at 57 after the deletion, instead of moving on to 58.
    gProximoAsientoSiguiente = false;
    mensajes->Responder(Respuesta::Si);
    EXPECT_TRUE(editor->Borrar());
    EXPECT_EQ(Contador(), 57);
}

TEST_F(BorrarAsientoPrueba, UnAsientoNuncaGrabadoNoHaceNada) {
    struct {
        const char* nombre;
        QString modo;
        QString numero;
    } casos[] = {{"modo Agregar", kModoAgregar, "0000057"},
                 {"número libre", kModoModificar, "0000058"},
                 {"número cero", kModoModificar, "0000000"}};
    // The first case uses number 57, which does exist, so there it is the mode alone that prevents
    // the deletion. The other two are in modify mode but name an entry with nothing stored. None
    // of them shows a message or a question.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        editor->cabecera.modo = c.modo;
        editor->cabecera.numero = c.numero;
        const QString antes = Volcado();
        EXPECT_FALSE(editor->Borrar());
        EXPECT_TRUE(mensajes->mostrados.empty());
        EXPECT_EQ(Volcado(), antes);
        EXPECT_EQ(Contador(), 57);
    }
}

TEST_F(BorrarAsientoPrueba, RechazosAntesDeLaPregunta) {
    struct Caso {
        const char* nombre;
        std::function<void(BorrarAsientoPrueba&)> preparar;
        QStringList mensajes;
    };
    const std::vector<Caso> casos = {
        {"imagen 0", [](auto& p) { p.editor->cabecera.imagenNoGenerado = true; }, {kMsgNoGenerado}},
        {"renglón conciliado, también en la apertura",
         [](auto& p) {
             // Making 57 the opening entry as well shows that being the opening does not exempt it
             // from the reconciliation check. The editor is created anew after the parameters
             // change, which is why the mode has to be set again.
             p.db->Ejecutar("UPDATE AsiReng SET Conciliado = 3 WHERE Cuenta = '4101'");
             p.db->Ejecutar("UPDATE Parametros SET ASIAPER = 57");
             p.NuevoEditor();
             p.editor->cabecera.modo = kModoModificar;
         },
         {MensajeCuentaConciliada("4101"), kMsgConciliado}},
        {"fecha fuera del ejercicio",
         [](auto& p) { p.editor->cabecera.fecha = "01/01/2026"; },
         {kMsgFechaFueraDeEjercicio}},
        {"fecha que no es fecha",
         [](auto& p) { p.editor->cabecera.fecha = "15/15/2025"; },
         {kMsgFechaFueraDeEjercicio}},
        {"período de IVA cerrado por la fecha guardada",
         [](auto& p) {
             p.Tipo("FV");
             // The date at loading, 10/02/2025, falls within the closed period of 01/01 to 31/03,
             // and it is the date that the message names.
             p.editor->cabecera.fechaAlCargar = "10/02/2025";
         },
         {MensajeIvaCerrado("10/02/2025", "01/01/2025", "31/03/2025")}},
        {"aplicaciones de cuenta corriente",
         [](auto& p) {
             p.db->Ejecutar(
                 "INSERT INTO APLIC_ACTUAL (APLICANTE, APLICADO, MONTO) VALUES (90, 57, "
                 "10000)");
         },
         {kMsgImputacionesBorrar}},
        {"aplicación a un comprobante transportado",
         [](auto& p) {
             // Here 57 is the one that applies, while in the case before it is the one applied to;
             // either role blocks the deletion.
             p.db->Ejecutar(
                 "INSERT INTO APLIC_ACTUALPEND (EJERCICIO, APLICANTE, APLICADO) VALUES (1, "
                 "57, 12)");
         },
         {kMsgImputacionesBorrar}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The cases share one database, so what an earlier one set is put back first. A new editor
        // does the same for the header fields.
        db->Ejecutar("UPDATE AsiReng SET Conciliado = 0");
        db->Ejecutar("UPDATE Parametros SET ASIAPER = 1");
        db->Ejecutar("DELETE FROM APLIC_ACTUAL");
        db->Ejecutar("DELETE FROM APLIC_ACTUALPEND");
        NuevoEditor();
        editor->cabecera.modo = kModoModificar;
        editor->cabecera.fechaAlCargar = "15/06/2025";
        c.preparar(*this);
        // Cleared after the preparation, so that only messages from Borrar are compared. The
        // question is not among them, as these checks come before it.
        mensajes->mostrados.clear();
        EXPECT_FALSE(editor->Borrar());
        EXPECT_EQ(mensajes->Textos(), c.mensajes);
        EXPECT_EQ(Filas(), 4);
        EXPECT_EQ(Contador(), 57);
    }
}

TEST_F(BorrarAsientoPrueba, LasAplicacionesSeBuscanEnAmbosSentidos) {
    db->Ejecutar(
        "INSERT INTO APLIC_ACTUAL (APLICANTE, APLICADO) VALUES (71, 57), (57, 70), (5, 6)");
    db->Ejecutar(
        "INSERT INTO APLIC_ACTUALPEND (EJERCICIO, APLICANTE, APLICADO) VALUES (3, 57, 12), (1, "
        "12, 57)");
    // Of the current applications, 57 to 70 and 71 to 57 both count and give the other entry's
    // number, while 5 to 6 does not concern it. In the carried-over table only the row with 57 as
    // APLICANTE counts: 57 to 12 of year 3 is returned, 12 to 57 is not.
    const auto a = AplicacionesDelAsiento(*db, 57);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].asiento, 70);
    EXPECT_EQ(a[1].asiento, 71);
    EXPECT_FALSE(a[1].transportado);
    EXPECT_EQ(a[2].asiento, 12);
    EXPECT_TRUE(a[2].transportado);
    EXPECT_EQ(a[2].ejercicio, 3);
    EXPECT_TRUE(AplicacionesDelAsiento(*db, 99).empty());
}

TEST_F(BorrarAsientoPrueba, LosRenglonesDeUnAsientoSinCabeceraTambienSeBorran) {
    db->Ejecutar(
        "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe) VALUES (77, '2025-06-15', "
        "'1101', 5)");
    db->Ejecutar("INSERT INTO Ocasionales (Asiento, Nombre) VALUES (77, 'Huerfano')");
    // Entry 77 has lines and an occasional party but no header. A missing header therefore does
    // not make a number free, unlike 58 above, which has no rows at all.
    editor->cabecera.numero = "0000077";
    mensajes->Responder(Respuesta::Si);
    EXPECT_TRUE(editor->Borrar());
    EXPECT_EQ(Cuenta("SELECT count(*) FROM AsiReng WHERE Asiento = 77"), 0);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM Ocasionales WHERE Asiento = 77"), 0);
    EXPECT_EQ(Filas(), 4);  // entry 57 untouched
}
