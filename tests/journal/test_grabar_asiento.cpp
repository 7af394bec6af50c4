// Saving an entry (F2): what is written, every refusal in its order, and the refusals inside
// the transaction, which leave the company file as it was, byte for byte.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "frmActuOcasionales.h"
#include "prueba_asientos.h"

class GrabarAsientoPrueba;

namespace {

struct Caso {
    const char* nombre;
    std::function<void(GrabarAsientoPrueba&)> preparar;
    QStringList mensajes;  // messages shown, in order
};

}  // namespace

class GrabarAsientoPrueba : public AsientosPrueba {
  public:
    void Responder(Respuesta r) { mensajes->Responder(r); }
    // Entry 57 already stored, with one line reconciled when asked.
    void AsientoExistente(long long numero, int conciliado = 0) {
        if (db->Valor("SELECT 1 FROM AsiCabeza WHERE Asiento = ?", {numero}).isValid()) return;
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, Detalle, Pagado, Carga, "
            "Origen, CodCampo, Monto) VALUES (?, '2025-05-02', '2025-05-01', 'Viejo', "
            "5000000, '2025-05-02', 2, 'OTRO', 0)",
            {numero});
        db->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber, Conciliado) "
            "VALUES (?, '2025-05-02', '1101', 1000000, 0, ?), (?, '2025-05-02', '4101', "
            "0, 1000000, 0)",
            {numero, conciliado, numero});
    }
    void Modificar() { editor->cabecera.modo = kModoModificar; }

    // Runs each case on a fresh editor with a balanced two-line entry, and checks that the
    // save is refused with the case's messages and the file is left exactly as it was.
    void Rechazos(const std::vector<Caso>& casos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nombre);
            NuevoEditor();
            Lineas({R("1101", "100,00", ""), R("4101", "", "100,00")});
            c.preparar(*this);
            mensajes->mostrados.clear();
            const QString antes = Volcado();
            const QByteArray bytes = Bytes();
            EXPECT_FALSE(editor->Grabar());
            EXPECT_EQ(mensajes->Textos(), c.mensajes);
            EXPECT_EQ(Volcado(), antes);
            EXPECT_EQ(Bytes(), bytes);
            EXPECT_FALSE(db->EnTransaccion());
        }
    }
};

TEST_F(GrabarAsientoPrueba, UnAsientoNuevoGrabaCabeceraRenglonesYContador) {
    CabeceraAsiento& c = editor->cabecera;
    c.fComp = QStringLiteral("10/06/2025");
    c.lComp = QStringLiteral("A ");
    c.bComp = QStringLiteral("  12");
    c.nComp = QStringLiteral("00000345");
    RenglonAsiento caja = R("1101", "1.234,50", "", "g");
    caja.unidad = QStringLiteral("2,50");
    caja.preUni = QStringLiteral("493,80");
    caja.cuenDesc = QStringLiteral("Cobro en caja");
    caja.camp = QStringLiteral("1");
    // A line without account is not written even with an amount left in it.
    Lineas({caja, R("  ", "", ""), R("4101", "", "1.234,50", "", "+")});

    ASSERT_TRUE(editor->Grabar());
    EXPECT_TRUE(mensajes->mostrados.empty());

    auto cab = db->Preparar(
        "SELECT Asiento, Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, NComp, Cuenta, Monto, "
        "Pagado, Origen, Carga, Modificado, CodCampo FROM AsiCabeza");
    ASSERT_TRUE(cab.Siguiente());
    EXPECT_EQ(cab.Entero(0), 57);
    EXPECT_EQ(cab.Texto(1), "2025-06-15");
    EXPECT_EQ(cab.Texto(2), "2025-06-10");
    EXPECT_TRUE(cab.EsNulo(3));
    EXPECT_EQ(cab.Texto(4), "Asiento de prueba");
    EXPECT_EQ(cab.Texto(5), "AS");
    EXPECT_EQ(cab.Texto(6), "A");
    EXPECT_EQ(cab.Entero(7), 12);
    EXPECT_EQ(cab.Entero(8), 345);
    EXPECT_EQ(cab.Texto(9), "");
    EXPECT_EQ(cab.Entero(10), 0);
    EXPECT_EQ(cab.Entero(11), 0);
    EXPECT_EQ(cab.Entero(12), 1);
    EXPECT_EQ(cab.Texto(13), "2025-07-01");
    EXPECT_EQ(cab.Texto(14), "2025-07-01");
    EXPECT_EQ(cab.Texto(15), "PUESTO01");
    EXPECT_FALSE(cab.Siguiente());

    auto ren = db->Preparar(
        "SELECT Cuenta, Fecha, FComp, FVenc, CuenDesc, Debe, Haber, unidad, PreUni, CAMP, IVA, "
        "IB, Conciliado FROM AsiReng WHERE Asiento = 57 ORDER BY rowid");
    ASSERT_TRUE(ren.Siguiente());
    EXPECT_EQ(ren.Texto(0), "1101");
    for (int i : {1, 2, 3}) EXPECT_EQ(ren.Texto(i), "2025-06-15");
    EXPECT_EQ(ren.Texto(4), "Cobro en caja");
    EXPECT_EQ(ren.Entero(5), 12345000);
    EXPECT_EQ(ren.Entero(6), 0);
    EXPECT_DOUBLE_EQ(ren.Real(7), 2.5);
    EXPECT_DOUBLE_EQ(ren.Real(8), 493.8);
    EXPECT_EQ(ren.Texto(9), "1");
    EXPECT_EQ(ren.Texto(10), "G");
    EXPECT_EQ(ren.Entero(12), 0);
    ASSERT_TRUE(ren.Siguiente());
    EXPECT_EQ(ren.Texto(0), "4101");
    EXPECT_EQ(ren.Entero(5), 0);
    EXPECT_EQ(ren.Entero(6), 12345000);
    EXPECT_EQ(ren.Texto(11), "+");
    EXPECT_FALSE(ren.Siguiente());

    // Each value is stored with its own type: numbers and amounts integers, units and prices
    // reals, dates and fields texts (an empty field too), a due date left empty Null.
    EXPECT_EQ(db->Valor("SELECT typeof(Asiento) || typeof(Fecha) || typeof(FComp) || "
                        "typeof(FVenc) || typeof(Detalle) || typeof(LComp) || typeof(BComp) || "
                        "typeof(NComp) || typeof(JProd) || typeof(Cuenta) || typeof(Monto) || "
                        "typeof(Carga) || typeof(CodCampo) FROM AsiCabeza")
                  .toString(),
              "integertexttextnulltexttextintegerintegertexttextintegertexttext");
    EXPECT_EQ(db->Valor("SELECT group_concat(typeof(Asiento) || typeof(Fecha) || typeof(Cuenta) "
                        "|| typeof(CuenDesc) || typeof(Debe) || typeof(Haber) || typeof(unidad) "
                        "|| typeof(PreUni) || typeof(CAMP) || typeof(IVA) || typeof(IB), ' ') "
                        "FROM (SELECT * FROM AsiReng WHERE Asiento = 57 ORDER BY rowid)")
                  .toString(),
              "integertexttexttextintegerintegerrealrealtexttexttext "
              "integertexttexttextintegerintegerrealrealtexttexttext");

    EXPECT_EQ(Contador(), 57);
    EXPECT_TRUE(ConfirmarAsiento(*db, 57));
}

// An entry longer than one statement's worth of lines: every line with an account is written,
// in grid order, with its own amount; a line without account in the middle is left out.
TEST_F(GrabarAsientoPrueba, UnAsientoLargoGrabaTodosSusRenglonesEnOrden) {
    std::vector<RenglonAsiento> lineas;
    for (int i = 1; i <= 61; ++i) {
        const QString importe = QStringLiteral("%1,%2").arg(i).arg(i % 100, 2, 10, QChar('0'));
        lineas.push_back(R("1101", importe, ""));
        lineas.push_back(R("4101", "", importe));
        if (i == 30) lineas.push_back(R("", "", ""));
    }
    Lineas(lineas);
    ASSERT_TRUE(editor->Grabar());
    EXPECT_TRUE(mensajes->mostrados.empty());
    auto ren =
        db->Preparar("SELECT Cuenta, Debe, Haber FROM AsiReng WHERE Asiento = 57 ORDER BY rowid");
    for (int i = 1; i <= 61; ++i) {
        const long long diezmilesimos = (i * 100LL + i % 100) * 100;
        SCOPED_TRACE(i);
        ASSERT_TRUE(ren.Siguiente());
        EXPECT_EQ(ren.Texto(0), "1101");
        EXPECT_EQ(ren.Entero(1), diezmilesimos);
        EXPECT_EQ(ren.Entero(2), 0);
        ASSERT_TRUE(ren.Siguiente());
        EXPECT_EQ(ren.Texto(0), "4101");
        EXPECT_EQ(ren.Entero(1), 0);
        EXPECT_EQ(ren.Entero(2), diezmilesimos);
    }
    EXPECT_FALSE(ren.Siguiente());
    EXPECT_TRUE(ConfirmarAsiento(*db, 57));
}

// The messages as the system words them (not the code's constants), so that a typo fails.
TEST_F(GrabarAsientoPrueba, RechazosAntesDeLaTransaccionEnSuOrden) {
    const QString conciliada = MensajeCuentaConciliada("1101");
    std::vector<Caso> casos = {
        {"imagen 0 antes que la fecha",
         [](auto& p) {
             p.editor->cabecera.imagenNoGenerado = true;
             p.editor->cabecera.fecha = "01/01/2030";
         },
         {"Asiento no generado desde la registración contable. No podrá modificarse ni "
          "borrarse desde la registración contable"}},
        {"fecha fuera del ejercicio antes que la imagen 1",
         [](auto& p) {
             p.editor->cabecera.fecha = "01/01/2026";
             p.editor->cabecera.imagenOtroCampo = true;
         },
         {"La fecha no corresponde a las fechas del ejercicio"}},
        {"fecha que no es fecha",
         [](auto& p) { p.editor->cabecera.fecha = "31/02/2025"; },
         {"La fecha no corresponde a las fechas del ejercicio"}},
        {"imagen 1",
         [](auto& p) { p.editor->cabecera.imagenOtroCampo = true; },
         {"Asiento generado en otro campo. No podrá modificarse"}},
        {"renglón conciliado",
         [](auto& p) {
             p.AsientoExistente(57, 2);
             p.Modificar();
             p.Lineas({p.R("1101", "", "")});  // would end silently afterwards
         },
         {conciliada,
          "Este asiento tiene hechas conciliaciones y no podrá modificarse ni eliminarse"}},
        {"debe total cero: sin mensaje",
         [](auto& p) {
             p.Lineas({p.R("1101", "", "5,00"), p.R("4101", "0,00", "")});
         },
         {}},
        {"monto de un comprobante con aplicaciones",
         [](auto& p) {
             p.Tipo("CC");
             p.editor->cabecera.cuenta = "1301";
             p.editor->cabecera.tieneAplicaciones = true;
             p.editor->cabecera.montoAlCargar = "50,00";
             p.Lineas({p.R("1301", "100,00", ""), p.R("4101", "", "99,00")});
         },
         {"Este comprobante tiene imputaciones asociadas y no se puede alterar el monto "
          "del comprobante"}},
        {"no balancea",
         [](auto& p) {
             p.Lineas({p.R("1101", "100,00", ""), p.R("4101", "", "99,99")});
         },
         {"El asiento debe balancear para registrarse"}},
        {"cuenta corriente fuera de los renglones",
         [](auto& p) {
             p.Tipo("CC");
             p.editor->cabecera.cuenta = "1301";
         },
         {"Debe ingresar la cuenta 1301 en los renglones del asiento"}},
        {"cuenta corriente vacía",
         [](auto& p) { p.Tipo("CC"); },
         {QStringLiteral("Debe ingresar la cuenta  en los renglones del asiento")}},
        {"renglón de la cuenta corriente con debe y haber",
         [](auto& p) {
             p.Tipo("CC");
             p.editor->cabecera.cuenta = "1301";
             p.Lineas({p.R("1301", "100,00", "20,00"), p.R("4101", "", "80,00")});
         },
         {"Entrada no válida en las imputaciones del asiento"}},
        {"cuenta corriente del lado contrario",
         [](auto& p) {
             p.Tipo("CC");
             p.editor->cabecera.cuenta = "1301";
             p.Lineas({p.R("1301", "", "100,00"), p.R("4101", "100,00", "")});
         },
         {"Falta relacionar el asiento con la cuenta corriente"}},
        {"ingresos brutos sin signo",
         [](auto& p) {
             p.Tipo("FV");
             p.editor->cabecera.cuenta = "1301";
             p.Lineas({p.R("1301", "121,00", ""), p.R("4101", "", "100,00", "G"),
                       p.R("2202", "", "21,00")});
         },
         {"El tipo de comprobante de este asiento afecta ingresos brutos, pero Ud. no "
          "especificó ninguna cuenta como que afecta ingresos brutos. Eso se consigue "
          "colocando + o - en la columna 'IB'."}},
        {"sin importe gravado, no gravado ni exento: Cancelar",
         [](auto& p) {
             p.Tipo("FC");
             p.editor->cabecera.cuenta = "2101";
             p.Lineas({p.R("1101", "100,00", "", "X"), p.R("2101", "", "100,00")});
             p.Responder(Respuesta::Cancelar);
         },
         {"Debe ingresar algún importe como Gravado, No Gravado o Exento.\n¿Desea grabar el "
          "asiento de todas formas, omitiendo este control?"}},
        {"gravado sin cuenta de IVA",
         [](auto& p) {
             p.Tipo("FC");
             p.editor->cabecera.cuenta = "2101";
             p.Lineas({p.R("1101", "100,00", "", "G"), p.R("2203", "21,00", ""),
                       p.R("2101", "", "121,00")});
         },
         {"Ud. ingresó importe gravado pero no agregó ninguna cuenta de IVA"}},
    };
    Rechazos(casos);
}

TEST_F(GrabarAsientoPrueba, LaPreguntaDeIvaConAceptarGraba) {
    Tipo("FC");
    editor->cabecera.cuenta = "2101";
    Lineas({R("1101", "100,00", "", "X"), R("2101", "", "100,00")});
    mensajes->Responder(Respuesta::Aceptar);
    ASSERT_TRUE(editor->Grabar());
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::AceptarCancelar);
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::Cancelar);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM AsiReng WHERE Asiento = 57"), 2);
    EXPECT_EQ(dialogos, 0);  // the supplier line is the party
}

TEST_F(GrabarAsientoPrueba, UnaFechaNoValidaSeRechazaAntesDeTocarLaBase) {
    // Without the work table any database step would end in the retry prompt.
    db->Ejecutar("DROP TABLE temp.AsieTmp");
    for (const QString& f :
         {QStringLiteral("  /  /    "), QStringLiteral("32/01/2025"), QStringLiteral("abc")}) {
        SCOPED_TRACE(f.toStdString());
        mensajes->mostrados.clear();
        enfocados.clear();
        editor->cabecera.fecha = f;
        EXPECT_FALSE(editor->Grabar());
        EXPECT_EQ(mensajes->Textos(), QStringList{kMsgFechaFueraDeEjercicio});
        EXPECT_EQ(enfocados, QStringList{"medFecha"});
    }
    // Fiscal-year bounds that are not dates say so instead of failing.
    db->Ejecutar("UPDATE Parametros SET EjerFecha2 = NULL");
    CrearAsieTmp(*db);
    NuevoEditor();
    mensajes->mostrados.clear();
    EXPECT_FALSE(editor->Grabar());
    EXPECT_EQ(mensajes->Textos(), QStringList{kMsgFechasEjercicioSinDefinir});
}

TEST_F(GrabarAsientoPrueba, ElAsientoDeAperturaSeGrabaAunConRenglonesConciliados) {
    AsientoExistente(1, 1);
    editor->cabecera.numero = "0000001";
    Modificar();
    Lineas({R("1101", "100,00", ""), R("4101", "", "100,00")});
    ASSERT_TRUE(editor->Grabar());
    EXPECT_EQ(mensajes->Textos(), QStringList{MensajeCuentaConciliada("1101")});
    EXPECT_EQ(Cuenta("SELECT count(*) FROM AsiReng WHERE Asiento = 1 AND CuenDesc = "
                     "'ASIENTO DE APERTURA'"),
              2);
}

TEST_F(GrabarAsientoPrueba, RechazosDentroDeLaTransaccionDejanElArchivoIntacto) {
    db->Ejecutar(
        "INSERT INTO TipoComp (Codigo, Subdiario, AfectaIB, CtaCte, DH) VALUES ('TV', "
        "'V', 'N', '', 0)");
    db->Ejecutar("INSERT INTO Numeros (ASIENTO) VALUES (80)");
    std::vector<Caso> casos = {
        {"jurisdicción productora vacía",
         [](auto& p) {
             p.Tipo("FV");
             p.editor->cabecera.cuenta = "1301";
             p.editor->cabecera.jCom = "B";
             p.editor->cabecera.prod = "1";
             p.Lineas({p.R("1301", "121,00", ""), p.R("4101", "", "100,00", "G", "+"),
                       p.R("2202", "", "21,00")});
         },
         {kMsgFaltaJProd}},
        {"período de IVA cerrado",
         [](auto& p) {
             p.Tipo("TV");
             p.editor->cabecera.fecha = "31/03/2025";
             p.Lineas({p.R("1101", "121,00", ""), p.R("4101", "", "100,00", "G"),
                       p.R("2202", "", "21,00")});
         },
         {MensajeIvaCerrado("31/03/2025", "01/01/2025", "31/03/2025")}},
        {"campaña faltante en una cuenta de tipo 5, cambiando un asiento",
         [](auto& p) {
             p.AsientoExistente(57);
             p.Modificar();
             RenglonAsiento r = p.R("5101", "100,00", "");
             r.tipoCuenta = "5";
             r.camp = "";
             p.Lineas({r, p.R("4101", "", "100,00")});
         },
         {MensajeCampania("5101")}},
        {"renglones grabados que no balancean, cambiando un asiento",
         [](auto& p) {
             p.AsientoExistente(57);
             p.Modificar();
             p.Lineas({p.R("1101", "100,00", ""), p.R("", "50,00", ""), p.R("4101", "", "150,00")});
         },
         {QStringLiteral("Se intenta generar el asiento 0000057 pero no balancea. Diferencia: "
                         "-50\nNo se ha grabado el movimiento. Verifique los valores "
                         "ingresados.")}},
        {"partícipe ocasional cancelado",
         [](auto& p) {
             p.Tipo("TV");
             p.editor->cabecera.numero = "0000060";
             p.respuestaOcasional[0] = p.respuestaOcasional[1] = p.respuestaOcasional[2] = "";
             p.Lineas({p.R("1101", "121,00", ""), p.R("4101", "", "100,00", "G"),
                       p.R("2202", "", "21,00")});
         },
         {}},
        {"número duplicado",
         [](auto& p) {
             p.AsientoExistente(57);
             p.AsientoExistente(80);
             p.AsientoExistente(9999998);
             p.AsientoExistente(9999999);
         },
         {MensajeNumeroDuplicado("0000057", 81)}},
    };
    Rechazos(casos);
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(editor->cabecera.numero, "0000081");
    EXPECT_EQ(QStringLiteral("El número de asiento 0000057 ya existe. Nuevo número asignado: "
                             "00000081. Intente grabar nuevamente"),
              MensajeNumeroDuplicado("0000057", 81));
}

TEST_F(GrabarAsientoPrueba, TrasUnNumeroDuplicadoSeGrabaConElNuevo) {
    AsientoExistente(57);
    AsientoExistente(9999999);
    Lineas({R("1101", "100,00", ""), R("4101", "", "100,00")});
    EXPECT_FALSE(editor->Grabar());
    EXPECT_EQ(editor->cabecera.numero, "0000058");  // the closing entry is not "the last"
    mensajes->mostrados.clear();
    ASSERT_TRUE(editor->Grabar());
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_EQ(Cuenta("SELECT count(*) FROM AsiReng WHERE Asiento = 58"), 2);
    EXPECT_EQ(db->Valor("SELECT Detalle FROM AsiCabeza WHERE Asiento = 57").toString(), "Viejo");
}

TEST_F(GrabarAsientoPrueba, UnOcasionalQueNoSePuedeGrabarDeshaceTodo) {
    db->Ejecutar(
        "CREATE TRIGGER NoOcasionales BEFORE INSERT ON Ocasionales BEGIN SELECT "
        "RAISE(ABORT, 'bloqueado'); END");
    db->Ejecutar(
        "INSERT INTO TipoComp (Codigo, Subdiario, AfectaIB, CtaCte, DH) VALUES ('TV', "
        "'V', 'N', '', 0)");
    Tipo("TV");
    Lineas({R("1101", "121,00", ""), R("4101", "", "100,00", "G"), R("2202", "", "21,00")});
    const QString antes = Volcado();
    const QByteArray bytes = Bytes();
    mensajes->Responder(Respuesta::Cancelar);  // the retry prompt
    EXPECT_FALSE(editor->Grabar());
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains("bloqueado"));
    EXPECT_EQ(Volcado(), antes);
    EXPECT_EQ(Bytes(), bytes);
}

TEST_F(GrabarAsientoPrueba, CambiarUnAsientoConservaPagadoYCargaYReemplazaLosRenglones) {
    AsientoExistente(57);
    Modificar();
    editor->cabecera.detalle = "Nuevo detalle";
    editor->cabecera.fComp = kFechaVacia;  // cleared: the stored voucher date stays
    editor->cabecera.fVenc = "30/06/2025";
    Lineas({R("1101", "40,00", ""), R("1101", "60,00", ""), R("4101", "", "100,00")});
    ASSERT_TRUE(editor->Grabar());
    auto q = db->Preparar(
        "SELECT Pagado, Carga, Origen, CodCampo, FComp, FVenc, Modificado, "
        "Detalle FROM AsiCabeza WHERE Asiento = 57");
    ASSERT_TRUE(q.Siguiente());
    EXPECT_EQ(q.Entero(0), 5000000);
    EXPECT_EQ(q.Texto(1), "2025-05-02");
    EXPECT_EQ(q.Entero(2), 1);
    EXPECT_EQ(q.Texto(3), "PUESTO01");
    EXPECT_EQ(q.Texto(4), "2025-05-01");
    EXPECT_EQ(q.Texto(5), "2025-06-30");
    EXPECT_EQ(q.Texto(6), "2025-07-01");
    EXPECT_EQ(q.Texto(7), "Nuevo detalle");
    EXPECT_EQ(Cuenta("SELECT count(*) FROM AsiReng WHERE Asiento = 57"), 3);
    EXPECT_EQ(Cuenta("SELECT sum(Debe) FROM AsiReng WHERE Asiento = 57"), 1000000);
}

TEST_F(GrabarAsientoPrueba, CambiarUnAsientoQueYaNoExisteLoRechaza) {
    Modificar();
    Lineas({R("1101", "100,00", ""), R("4101", "", "100,00")});
    EXPECT_FALSE(editor->Grabar());
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, kMsgAsientoInexistente);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM AsiCabeza"), 0);
}

TEST_F(GrabarAsientoPrueba, ConAplicacionesElMismoMontoSeGraba) {
    AsientoExistente(57);
    Modificar();
    Tipo("CC");
    editor->cabecera.cuenta = "1301";
    editor->cabecera.tieneAplicaciones = true;
    editor->cabecera.montoAlCargar = "100,00";
    Lineas({R("1301", "60,00", ""), R("1301", "40,00", ""), R("4101", "", "100,00")});
    ASSERT_TRUE(editor->Grabar());
    EXPECT_EQ(editor->cabecera.monto, "100,00");
    EXPECT_EQ(db->Valor("SELECT Monto FROM AsiCabeza WHERE Asiento = 57").toLongLong(), 1000000);
    EXPECT_EQ(db->Valor("SELECT Cuenta FROM AsiCabeza WHERE Asiento = 57").toString(), "1301");
}

TEST_F(GrabarAsientoPrueba, ElContadorSigueLaOpcionProximoAsiento) {
    struct {
        bool siguiente;
        long long contador;
    } casos[] = {{false, 80}, {true, 57}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.siguiente ? "Siguiente" : "Ultimo");
        db->Ejecutar("DELETE FROM AsiCabeza");
        db->Ejecutar("DELETE FROM Numeros");
        AsientoExistente(80);
        gProximoAsientoSiguiente = c.siguiente;
        NuevoEditor();
        Lineas({R("1101", "100,00", ""), R("4101", "", "100,00")});
        ASSERT_TRUE(editor->Grabar());
        EXPECT_EQ(Contador(), c.contador);
    }
}

TEST_F(GrabarAsientoPrueba, ElOcasionalSeGuardaSoloSinClienteNiProveedor) {
    db->Ejecutar(
        "INSERT INTO TipoComp (Codigo, Subdiario, AfectaIB, CtaCte, DH) VALUES ('TV', "
        "'V', 'N', '', 0)");
    Tipo("TV");
    Lineas({R("1101", "121,00", ""), R("4101", "", "100,00", "G"), R("2202", "", "21,00")});
    ASSERT_TRUE(editor->Grabar());
    EXPECT_EQ(dialogos, 1);
    auto q = db->Preparar("SELECT CUIT, Nombre FROM Ocasionales WHERE Asiento = 57");
    ASSERT_TRUE(q.Siguiente());
    EXPECT_EQ(q.Texto(0), "20-12345678-9");
    EXPECT_EQ(q.Texto(1), "Juan Perez");

    // Saved again with another party: the row is rewritten, not doubled.
    NuevoEditor();
    Tipo("TV");
    editor->cabecera.modo = kModoModificar;
    respuestaOcasional[2] = "Maria Gomez";
    ASSERT_TRUE(editor->Grabar());
    EXPECT_EQ(Cuenta("SELECT count(*) FROM Ocasionales"), 1);
    EXPECT_EQ(db->Valor("SELECT Nombre FROM Ocasionales").toString(), "Maria Gomez");

    // A customer line is the party: no dialog.
    NuevoEditor();
    Tipo("TV");
    editor->cabecera.numero = "0000058";
    Lineas({R("1301", "121,00", ""), R("4101", "", "100,00", "G"), R("2202", "", "21,00")});
    ASSERT_TRUE(editor->Grabar());
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM Ocasionales WHERE Asiento = 58"), 0);
}

TEST_F(GrabarAsientoPrueba, ElDialogoDeOcasionalesRealRespondeAlGrabar) {
    db->Ejecutar(
        "INSERT INTO TipoComp (Codigo, Subdiario, AfectaIB, CtaCte, DH) VALUES ('TV', "
        "'V', 'N', '', 0)");
    Tipo("TV");
    editor->mostrarOcasionales = nullptr;  // the real dialog
    Lineas({R("1101", "121,00", ""), R("4101", "", "100,00", "G"), R("2202", "", "21,00")});
    bool visto = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmActuOcasionales*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        visto = true;
        QTest::keyClicks(d->txtNombre, "Kiosco Sur");
        QTest::mouseClick(d->findChild<QPushButton*>("cmdBotones_0"), Qt::LeftButton);
    });
    ASSERT_TRUE(editor->Grabar());
    EXPECT_TRUE(visto);
    auto q = db->Preparar("SELECT CUIT, Nombre FROM Ocasionales WHERE Asiento = 57");
    ASSERT_TRUE(q.Siguiente());
    EXPECT_EQ(q.Texto(0), kCuitVacio);
    EXPECT_EQ(q.Texto(1), "Kiosco Sur");
}

// One editor saves entry after entry; what its checks read of the chart, the voucher types, the
// VAT book, the jurisdictions and the customers is read again whenever this workstation or
// another one changed it, so the next save is judged by what the file holds.
TEST_F(GrabarAsientoPrueba, LasTablasDeReferenciaCambiadasEntreDosGrabacionesSeLeenDeNuevo) {
    db->Ejecutar("INSERT INTO Provincias (Codigo, Nombre) VALUES ('B', 'Buenos Aires')");
    db->Ejecutar("INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre) VALUES ('B', '1', 'A')");
    auto otroPuesto = BaseDatos::Abrir(rutaBase, kClavePrueba);
    struct Cambio {
        const char* nombre;
        const char* cambiar;
        const char* deshacer;
        QStringList mensajes;  // of the save after the change
        int dialogos;          // occasional-party dialogs it asked
    };
    const std::vector<Cambio> cambios = {
        {"cuenta que pasa a ser de resumen",
         "UPDATE PlanCuentas SET IMPUTABLE = 1 WHERE Numero = '4101'",
         "UPDATE PlanCuentas SET IMPUTABLE = 0 WHERE Numero = '4101'",
         {"La cuenta debe ser imputable"},
         0},
        {"cuenta borrada",
         "DELETE FROM PlanCuentas WHERE Numero = '2202'",
         "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES ('2202', 'IVA "
         "Debito Fiscal', 0, '9')",
         {"Cuenta inexistente"},
         0},
        {"jurisdicción borrada",
         "DELETE FROM Provincias WHERE Codigo = 'B'",
         "INSERT INTO Provincias (Codigo, Nombre) VALUES ('B', 'Buenos Aires')",
         {"Juridicción Inexistente"},
         0},
        {"productos vaciados",
         "DELETE FROM IB_Alicuotas",
         "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre) VALUES ('B', '1', 'A')",
         {"Producto Inexistente"},
         0},
        {"otra cuenta de IVA del libro",
         "UPDATE DatosIvaVentas SET DebFiscal1 = '2203'",
         "UPDATE DatosIvaVentas SET DebFiscal1 = '2202'",
         {"Ud. ingresó importe gravado pero no agregó ninguna cuenta de IVA"},
         0},
        {"el tipo pide la cuenta corriente del otro lado",
         "UPDATE TipoComp SET DH = 2 WHERE Codigo = 'FV'",
         "UPDATE TipoComp SET DH = 1 WHERE Codigo = 'FV'",
         {"Falta relacionar el asiento con la cuenta corriente"},
         0},
        {"el cliente ya no tiene ficha",
         "DELETE FROM Deudores WHERE Numero = '1301'",
         "INSERT INTO Deudores (Numero) VALUES ('1301')",
         {},
         1},
    };
    NuevoEditor();
    long long numero = 100;
    // A sales invoice to customer 1301 with its gross-income fields, saved as the next number.
    const auto grabar = [&] {
        CabeceraAsiento& c = editor->cabecera;
        c = CabeceraAsiento();
        c.numero = NumeroAsientoTexto(numero);
        c.fecha = QStringLiteral("15/06/2025");
        Tipo("FV");
        c.cuenta = QStringLiteral("1301");
        c.jProd = c.jCom = QStringLiteral("B");
        c.prod = QStringLiteral("1");
        Lineas(
            {R("1301", "121,00", ""), R("4101", "", "100,00", "G", "+"), R("2202", "", "21,00")});
        mensajes->mostrados.clear();
        dialogos = 0;
        const bool grabado = editor->Grabar();
        if (grabado) ++numero;
        return grabado;
    };
    for (BaseDatos* puesto : {db.get(), otroPuesto.get()}) {
        for (const Cambio& c : cambios) {
            SCOPED_TRACE(std::string(c.nombre) + (puesto == db.get() ? ", este puesto" : ", otro"));
            // Saved with the tables as they are, twice: the second from what was read.
            ASSERT_TRUE(grabar());
            ASSERT_TRUE(grabar());
            EXPECT_TRUE(mensajes->mostrados.empty());
            EXPECT_EQ(dialogos, 0);
            puesto->Ejecutar(c.cambiar);
            const long long antes = numero;
            EXPECT_EQ(grabar(), c.mensajes.isEmpty());
            EXPECT_EQ(mensajes->Textos(), c.mensajes);
            EXPECT_EQ(dialogos, c.dialogos);
            EXPECT_EQ(
                Cuenta(
                    QStringLiteral("SELECT count(*) FROM AsiCabeza WHERE Asiento = %1").arg(antes)),
                c.mensajes.isEmpty() ? 1 : 0);
            puesto->Ejecutar(c.deshacer);
        }
    }
}
