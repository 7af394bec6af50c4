// Saving a cash voucher: the checks in order, the posting of each line as an entry, numbering,
// saving again, refusals that leave the file as it was, two workstations.
#include "control_tesoreria.h"
#include "lectura.h"
#include "prueba_contado.h"

namespace {

// Saves vouchers through the editor and checks what lands in the ledger and treasury tables. Abrir
// fixes operation and number, Lineas fills the work table temporal.MovTmpContado, and saving turns
// each new line into an entry of its own in AsiCabeza and AsiReng, tied to the voucher by
// FonMovCon. Guardado covers those steps in one call and returns the entry numbers. Most refusal
// tests take Bytes() just before saving and compare afterwards, so their set-up must be finished
// by then. Shown messages accumulate, so tests clear them where earlier steps have left some.
class GrabarContado : public ContadoPrueba {
  protected:
    // Finds the entry of line i, counted from 0 in the order the rows were inserted, for the
    // number now in the header.
    long long Asiento(int i = 0) {
        return db
            ->Valor(
                "SELECT Asiento FROM FonMovCon WHERE NumRec = ? ORDER BY rowid LIMIT 1 "
                "OFFSET ?",
                {ed->cabecera.Numero(), i})
            .toLongLong();
    }
};

TEST_F(GrabarContado, CobroConRetencion) {
    const auto a = Guardado(kContadoCobro, "120", {Linea("4101", "100", "21", "R", "5")});
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0], 501);
    // What was withheld does not reach the cash account: 100 + 21 - 5 = 116. With the 5 debited to
    // the withholding account, both sides come to 121.
    EXPECT_EQ(Renglones(a[0]),
              (QStringList{"1101 D 116,00", "4101 H 100,00", "2110 H 21,00", "1150 D 5,00"}));
    EXPECT_EQ(generados, QStringList{"0000501"});
    Consulta q = db->Preparar(
        "SELECT Origen, TComp, CodCampo, Detalle, Fecha, FComp, FVenc, Cuenta FROM AsiCabeza "
        "WHERE Asiento = 501");
    ASSERT_TRUE(q.Siguiente());
    EXPECT_EQ(q.Entero(0), 2);
    EXPECT_EQ(q.Texto(1), "CO");
    EXPECT_EQ(q.Texto(2), "PUESTO01");
    EXPECT_EQ(q.Texto(3), "000120-Cobro de servicios");
    EXPECT_EQ(q.Texto(7), "3101");
    // All four rows of the entry carry the due date, not only the cash one.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiReng WHERE Asiento = 501 AND FVenc = '2025-06-10'"),
              4);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM FonContado WHERE TOper = 0 AND NumRec = 120"), 1);
    // The movement's total is the net cash amount, 116, not the 121 of the document.
    EXPECT_EQ(db->Valor("SELECT Total FROM FonMovCon WHERE Asiento = 501").toLongLong(), P(116));
    EXPECT_EQ(db->Valor("SELECT Nombre FROM Ocasionales WHERE Asiento = 501").toString(),
              "Cliente Uno");
}

TEST_F(GrabarContado, LaCabeceraYLosRenglonesDeUnAsientoNuevoQuedanCompletos) {
    Abrir(kContadoCobro, "120");
    // Four different dates are used so that each column shows its source: the voucher is of the
    // 10th, its realization of the 15th, the line of the 3rd and today is the 20th.
    ed->cabecera.fComp = "15/06/2025";
    ed->hoy = [] { return QDate(2025, 6, 20); };
    FilaContado f = Linea("4101", "100", "21");
    f.dia = "3";
    f.lComp = "A";
    // The zero-padded document numbers are stored as numbers: 0002 becomes 2 and 00000123 becomes
    // 123.
    f.bComp = "0002";
    f.nComp = "00000123";
    Lineas({f});
    ASSERT_TRUE(Grabar()) << Mostrados().join('\n').toStdString();
    const long long a = Asiento();
    ASSERT_GT(a, 0);
    Consulta q = db->Preparar(
        "SELECT Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, NComp, JProd, JCom, Prod, "
        "Cuenta, Monto, Pagado, Origen, Carga, Modificado, CodCampo FROM AsiCabeza WHERE Asiento = "
        "?",
        {a});
    ASSERT_TRUE(q.Siguiente());
    QStringList fila;
    // NULL is spelled out to tell it from an empty text. The three blanks expected after 123 are
    // therefore empty strings in JProd, JCom and Prod, not NULL.
    for (int i = 0; i < q.Columnas(); ++i) fila << (q.EsNulo(i) ? "NULL" : q.Texto(i));
    EXPECT_EQ(fila.join('|'),
              "2025-06-10|2025-06-03|2025-06-15|000120-Cobro de servicios|CO|A|2|"
              "123||||3101|0|0|2|2025-06-20|2025-06-20|PUESTO01");
    // DISTINCT leaves a single row only if every row of the entry has the same dates and
    // description.
    Consulta r = db->Preparar(
        "SELECT DISTINCT Fecha || '|' || FComp || '|' || FVenc || '|' || CuenDesc FROM AsiReng "
        "WHERE Asiento = ?",
        {a});
    QStringList renglones;
    while (r.Siguiente()) renglones << r.Texto(0);
    EXPECT_EQ(renglones, QStringList{"2025-06-10|2025-06-03|2025-06-15|Cobro de servicios"});
    EXPECT_EQ(
        db->Valor("SELECT Fecha || '|' || dd || '|' || Carga FROM FonMovCon WHERE Asiento = ?", {a})
            .toString(),
        "2025-06-10|2025-06-03|2025-06-20");
}

TEST_F(GrabarContado, SinFilaDeContadoresLaPrimeraLineaTomaElDesdeDelRangoYLasOtrasLasSiguientes) {
    // Without the counters row there is no last number to continue from, so the first line takes
    // the start of the range, 900, and the others count on from it.
    db->Ejecutar("DELETE FROM Numeros");
    GrabarValor("Asiento Desde", "900");
    const auto a = Guardado(kContadoCobro, "120",
                            {Linea("4101", "1"), Linea("4101", "2"), Linea("4101", "3")});
    EXPECT_EQ(a, (std::vector<long long>{900, 901, 902}));
    // Saving creates the missing row, holding the last numbers used: entry 902 and voucher 120.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Numeros"), 1);
    EXPECT_EQ(Cuenta("SELECT ASIENTO FROM Numeros"), 902);
    EXPECT_EQ(Cuenta("SELECT COBRO_CON FROM Numeros"), 120);
}

TEST_F(GrabarContado, PagoConPercepcion) {
    FilaContado f = Linea("5101", "100", "21", "P", "3");
    f.cuentaCon = "2201";
    const auto a = Guardado(kContadoPago, "9", {f});
    // A perception is paid on top, where a withholding is deducted: 100 + 21 + 3 = 124 leaves
    // cash. The sides are the reverse of a collection's, with cash on the credit side.
    EXPECT_EQ(Renglones(a.at(0)),
              (QStringList{"1101 H 124,00", "5101 D 100,00", "1140 D 21,00", "1160 D 3,00"}));
}

TEST_F(GrabarContado, ExentoDaDosRenglonesYChequeYNombreCortado) {
    // Taxable amount and VAT are 0 and 80 is exempt, so there is no VAT row and the two remaining
    // rows balance at 80.
    FilaContado f = Linea("4101", "0", "0", {}, "0", "80", "E");
    f.cheque = "998877";
    f.nombreCon = "Una razón social de más de veinticinco letras";
    const auto a = Guardado(kContadoCobro, "120", {f});
    EXPECT_EQ(Renglones(a.at(0)), (QStringList{"1101 D 80,00", "4101 H 80,00"}));
    EXPECT_EQ(db->Valor("SELECT IVA FROM AsiReng WHERE Asiento = ? AND Cuenta = '4101'", {a[0]})
                  .toString(),
              "E");
    // The cheque number is kept as a number in the unidad column of the cash row.
    EXPECT_EQ(db->Valor("SELECT unidad FROM AsiReng WHERE Asiento = ? AND Cuenta = '1101'", {a[0]})
                  .toDouble(),
              998877.0);
    // The name is cut at 25 characters, accented letters counting as one each.
    EXPECT_EQ(db->Valor("SELECT Nombre FROM Ocasionales WHERE Asiento = ?", {a[0]}).toString(),
              T("Una razón social de más d"));
}

TEST_F(GrabarContado, ElIvaSeRedondeaAlCentavoYLaLineaBalancea) {
    Abrir(kContadoCobro, "120");
    FilaContado f = Linea("4101", "100,01");
    f.alicuota = 1;
    // The VAT has more decimals than a cent. It is rounded to 10,50 before the cash side is added
    // up, giving 100,01 + 10,50 = 110,51; rounding the sides separately could leave them apart.
    f.iva = "10,5011";
    Lineas({f});
    ASSERT_TRUE(Grabar()) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Renglones(501), (QStringList{"1101 D 110,51", "4101 H 100,01", "2111 H 10,50"}));
}

TEST_F(GrabarContado, TresLineasNuevasTomanLosNumerosSiguientes) {
    const auto a = Guardado(kContadoCobro, "120",
                            {Linea("4101", "1"), Linea("4101", "2"), Linea("4101", "3")});
    EXPECT_EQ(a, (std::vector<long long>{501, 502, 503}));
    // The counter holds the last number used, not the next one free.
    EXPECT_EQ(Cuenta("SELECT ASIENTO FROM Numeros"), 503);
    EXPECT_EQ(Cuenta("SELECT COBRO_CON FROM Numeros"), 120);
}

TEST_F(GrabarContado, GrabarDeNuevoConservaLosAsientosYNoBajaElContador) {
    const auto a = Guardado(kContadoCobro, "120", {Linea("4101", "100"), Linea("4102", "50")});
    // The counter is moved ahead, as if other entries had been numbered since. Saving again must
    // reuse the entry of the first line and leave the 800 alone.
    db->Ejecutar("UPDATE Numeros SET ASIENTO = 800");
    // An old load date shows whether the second save keeps Carga while it renews Modificado.
    db->Ejecutar("UPDATE AsiCabeza SET Carga = '2025-01-02' WHERE Asiento = ?", {a[0]});
    ed.reset();
    ASSERT_EQ(Abrir(kContadoCobro, "120"), EditorContado::Confirmacion::Modificar);
    auto lineas = LeerLineasContado(*db);
    lineas[0].grav = "150";
    // The second line is only marked; its entry and its movement disappear when the voucher is
    // saved.
    lineas[1].borrar = "X";
    GuardarLineaContado(*db, lineas[0]);
    GuardarLineaContado(*db, lineas[1]);
    ed->hoy = [] { return QDate(2025, 6, 20); };
    ASSERT_TRUE(Grabar()) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Renglones(a[0]), (QStringList{"1101 D 150,00", "4101 H 150,00"}));
    EXPECT_EQ(db->Valor("SELECT Carga FROM AsiCabeza WHERE Asiento = ?", {a[0]}).toString(),
              "2025-01-02");
    EXPECT_EQ(db->Valor("SELECT Modificado FROM AsiCabeza WHERE Asiento = ?", {a[0]}).toString(),
              "2025-06-20");
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiCabeza WHERE Asiento = ?", {a[1]}), 0);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM FonMovCon WHERE Asiento = ?", {a[1]}), 0);
    EXPECT_EQ(Cuenta("SELECT ASIENTO FROM Numeros"), 800);
}

TEST_F(GrabarContado, UnaLineaConciliadaQuedaIntacta) {
    const auto a = Guardado(kContadoCobro, "120", {Linea("4101", "100"), Linea("4102", "50")});
    // The mark sits on the cash row of the entry, and loading the voucher carries it to the line.
    db->Ejecutar("UPDATE AsiReng SET Conciliado = 1 WHERE Asiento = ? AND Cuenta = '1101'", {a[0]});
    ed.reset();
    Abrir(kContadoCobro, "120");
    mensajes->mostrados.clear();
    auto lineas = LeerLineasContado(*db);
    ASSERT_EQ(lineas[0].conciliado, 1);
    // Only the line that is not reconciled changes, from 50 to 60, to show that the other one does
    // not block the save.
    lineas[1].grav = "60";
    GuardarLineaContado(*db, lineas[1]);
    ASSERT_TRUE(Grabar()) << Mostrados().join('\n').toStdString();
    // If the entry had been deleted and written again, this mark would have been lost.
    EXPECT_EQ(
        Cuenta("SELECT Conciliado FROM AsiReng WHERE Asiento = ? AND Cuenta = '1101'", {a[0]}), 1);
    EXPECT_EQ(Renglones(a[0]), (QStringList{"1101 D 100,00", "4101 H 100,00"}));
    EXPECT_EQ(Renglones(a[1]), (QStringList{"1101 D 60,00", "4102 H 60,00"}));
}

TEST_F(GrabarContado, UnaLineaConciliadaMientrasTantoRechazaElGrabado) {
    const auto a = Guardado(kContadoCobro, "120", {Linea("4101", "100")});
    ed.reset();
    Abrir(kContadoCobro, "120");
    // The mark is set after the lines were loaded, so the work table still shows the line as free.
    // The save has to look at the ledger again, and a value other than 1 counts as well.
    db->Ejecutar("UPDATE AsiReng SET Conciliado = 3 WHERE Asiento = ? AND Cuenta = '1101'", {a[0]});
    const QByteArray antes = Bytes();
    mensajes->mostrados.clear();
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(
        Mostrados(),
        QStringList{
            T("Este comprobante tiene hechas conciliaciones, no podrá modificarse ni eliminarse")});
    EXPECT_EQ(Bytes(), antes);
}

TEST_F(GrabarContado, NumeroDeAsientoTomadoEnUnComprobanteNuevoSeRechaza) {
    // Takes entry 501, the number the voucher would get. The name is qualified because plain Linea
    // builds a voucher line here instead of posting a ledger row.
    TesoreriaPrueba::Linea(501, "1101", "2025-06-01", 1, 0);
    Abrir(kContadoCobro, "120");
    Lineas({Linea("4101", "100")});
    const QByteArray antes = Bytes();
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(), QStringList{"El número de asiento 501 ya existe"});
    EXPECT_EQ(Bytes(), antes);
}

TEST_F(GrabarContado, NumeroTomadoParaUnaLineaNuevaDeUnComprobanteGrabadoSePregunta) {
    Guardado(kContadoCobro, "120", {Linea("4101", "100")});
    ed.reset();
    Abrir(kContadoCobro, "120");
    FilaContado nueva = Linea("4102", "20");
    // The voucher already has entry 501, so the added line needs the next number, 502, which the
    // following statement occupies.
    AgregarLineaContado(*db, nueva);
    TesoreriaPrueba::Linea(502, "1101", "2025-06-01", 1, 0);
    QStringList preguntas;
    // Each question adds two texts, so the first one is answered with an empty string, which
    // cancels. A second question would get "abc" and show up in the list compared below.
    ed->pedirAsiento = [&](const QString& p, const QString& propuesta) {
        preguntas << p << propuesta;
        return preguntas.size() == 2 ? QString() : QStringLiteral("abc");
    };
    const QByteArray antes = Bytes();
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(preguntas, (QStringList{T("Se intentó usar el nro de asiento 502 para una imputación "
                                        "del comprobante, pero el asiento ya existe. Ingresar otro "
                                        "nro de asiento para la imputación."),
                                      "502"}));
    // Cancelling writes nothing and, as the message list further down shows, gives no message
    // either.
    EXPECT_EQ(Bytes(), antes);
    preguntas.clear();
    // Text that is not a number and the number 0 are both refused, each attempt with one message
    // and without asking again.
    ed->pedirAsiento = [&](const QString&, const QString&) { return QStringLiteral("abc"); };
    EXPECT_FALSE(ed->Grabar());
    ed->pedirAsiento = [&](const QString&, const QString&) { return QStringLiteral("0"); };
    EXPECT_FALSE(ed->Grabar());
    const QString incorrecto =
        T("El número de asiento ingresado es incorrecto. Intente grabar "
          "el comprobante nuevamente");
    EXPECT_EQ(Mostrados(), (QStringList{incorrecto, incorrecto}));
    EXPECT_EQ(Bytes(), antes);
    ed->pedirAsiento = [&](const QString&, const QString&) { return QStringLiteral("700"); };
    ASSERT_TRUE(Grabar()) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Renglones(700), (QStringList{"1101 D 20,00", "4102 H 20,00"}));
    // The number given by hand is accepted and the counter follows it to 700.
    EXPECT_EQ(Cuenta("SELECT ASIENTO FROM Numeros"), 700);
}

TEST_F(GrabarContado, AsientoFueraDelRangoNoEscribeNada) {
    GrabarValor("Asiento Desde", "1");
    // The range ends at 500 and the next entry is 501, one past the limit, so the save is refused
    // before anything is written.
    GrabarValor("Asiento Hasta", "500");
    Abrir(kContadoCobro, "120");
    Lineas({Linea("4101", "100")});
    const QByteArray antes = Bytes();
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(),
              QStringList{T("El nro. de asiento 501  no entra dentro del rango de numeración")});
    EXPECT_EQ(Bytes(), antes);
}

TEST_F(GrabarContado, UltimoComprobanteFijaElContadorAlNumeroGrabado) {
    // With this setting the counter follows the voucher saved last, even downwards: 150, then 120.
    gProximoComprobanteUltimo = true;
    Guardado(kContadoCobro, "150", {Linea("4101", "1")});
    Guardado(kContadoCobro, "120", {Linea("4101", "1")});
    EXPECT_EQ(Cuenta("SELECT COBRO_CON FROM Numeros"), 120);
    gProximoComprobanteUltimo = false;
    Guardado(kContadoCobro, "121", {Linea("4101", "1")});
    // The counter stood at 120 and 121 was just saved, so the 150 can only come from the highest
    // voucher number on file.
    EXPECT_EQ(Cuenta("SELECT COBRO_CON FROM Numeros"), 150);
}

TEST_F(GrabarContado, UltimoAsientoEnUnAnioSinAsientosEmpiezaEnUno) {
    // Numbering then follows the last entry of the year instead of the counter. The year has none,
    // so the lines get 1 and 2 rather than 501 and 502.
    gProximoAsientoSiguiente = false;
    const auto a = Guardado(kContadoCobro, "120", {Linea("4101", "1"), Linea("4101", "2")});
    EXPECT_EQ(a, (std::vector<long long>{1, 2}));
}

// One refused line: preparar is SQL run before the voucher is opened, empty when none is needed,
// and mensaje is the full text expected. The texts are UTF-8. nombre becomes part of the test's
// name, so it has to be unique and made of letters and digits.
struct CasoRechazo {
    const char* nombre;
    const char* preparar;
    FilaContado linea;
    const char* mensaje;
};

class RechazoContado : public GrabarContado, public ::testing::WithParamInterface<CasoRechazo> {};

TEST_P(RechazoContado, NoEscribeNada) {
    const CasoRechazo& c = GetParam();
    // Runs before the bytes are taken, so its own changes do not count as a difference.
    if (*c.preparar) db->EjecutarScript(QString::fromUtf8(c.preparar));
    Abrir(kContadoCobro, "120");
    Lineas({c.linea});
    const QByteArray antes = Bytes();
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.mensaje)});
    // No message may appear while the transaction is open, since a dialog waiting for an answer
    // would keep the file locked for the other workstations.
    EXPECT_TRUE(mensajes->conTransaccionAbierta.isEmpty());
    EXPECT_EQ(Bytes(), antes);
}

FilaContado LineaAlicuota(int alicuota) {
    // These helpers run while the cases are being built, outside any fixture object, so Linea must
    // be callable without one and cannot use the database.
    FilaContado f = ContadoPrueba::Linea("4101", "100", "21");
    f.alicuota = alicuota;
    return f;
}

// A line dated on a day and month of the voucher's year (2025).
FilaContado LineaDel(const char* dia, const char* mes) {
    FilaContado f = ContadoPrueba::Linea("4101", "100");
    f.dia = QString::fromLatin1(dia);
    f.mes = QString::fromLatin1(mes);
    return f;
}

// The last three cases share one message: 31 June, 29 February of 2025, which is not a leap year,
// and month 13 do not form a date. The closing lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Casos, RechazoContado,
    ::testing::Values(
        CasoRechazo{"AlicuotaSinDefinir", "", LineaAlicuota(2),
                    "Usted incluyó un comprobante con una alícuota de IVA sin definir. Para "
                    "definirla debe ir al menú TABLAS\\IVA y colocar en los campos "
                    "correspondientes las cuentas de IVA necesarias."},
        CasoRechazo{"RetencionSinCuenta", "UPDATE DatosIvaVentas SET Reten1 = NULL;",
                    ContadoPrueba::Linea("4101", "100", "0", "R", "5"),
                    "Usted incluyó un comprobante con una RETENCIÓN, pero no definió la CUENTA DE "
                    "RETENCIONES que va a utilizarse para generar el asiento. Para definirla debe "
                    "ir al menú TABLAS\\IVA y colocar en el campos correspondiente la cuenta de "
                    "retención."},
        CasoRechazo{"DiaQueNoTieneElMes", "", LineaDel("31", "6"), "Día de fecha inválido"},
        CasoRechazo{"VeintinueveDeFebreroDeUnAnioComun", "", LineaDel("29", "2"),
                    "Día de fecha inválido"},
        CasoRechazo{"MesTrece", "", LineaDel("1", "13"), "Día de fecha inválido"}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(GrabarContado, ElBalanceSeControlaEnLaEscritura) {
    Abrir(kContadoCobro, "120");
    // A set-up whose VAT account is the cash account itself still balances; an entry is
    // refused only when its sides differ, which the rounding keeps from happening.
    EXPECT_EQ(MensajeEscrituraContado(
                  [] {
                      // The result is built by hand to check only the wording. 100 ten-thousandths
                      // are one cent, shown as 0,01.
                      EscrituraContado e;
                      e.resultado = EscrituraContado::NoBalancea;
                      e.asiento = 501;
                      e.diferencia = Importe::DesdeDiezmilesimos(100);
                      return e;
                  }(),
                  ed->cabecera),
              T("Se intenta generar el asiento 501 pero no balancea. Diferencia: 0,01\nNo se ha "
                "grabado el movimiento. Verifique los valores ingresados."));
}

// ---- The checks, in order

TEST_F(GrabarContado, SinOperacion) {
    // The editor is opened without choosing an operation, which is the first thing the save asks
    // for.
    Editor();
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(), QStringList{T("Debe elegir un tipo de operación")});
}

TEST_F(GrabarContado, RealizacionFueraDelEjercicio) {
    Abrir(kContadoCobro, "120");
    ed->cabecera.fComp = "05/01/2026";
    Lineas({Linea("4101", "1")});
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(),
              QStringList{T("La fecha no corresponde al período 01/01/2025 - 31/12/2025")});
    // The refused date is replaced by the blank mask, so it has to be typed again.
    EXPECT_EQ(ed->cabecera.fComp, "  /  /    ");
}

TEST_F(GrabarContado, ImporteDeControl) {
    Abrir(kContadoCobro, "120");
    Lineas({Linea("4101", "100")});
    // The control amount is a minimum: 100,01 against a total of 100 is refused by one cent, and
    // 100,00 passes.
    ed->cabecera.control = "100,01";
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(),
              QStringList{T("El importe total del comprobante no puede ser inferior al "
                            "importe de control. Para poder continuar debe modificar "
                            "el importe de control.\nImporte de control: 100,01")});
    ed->cabecera.control = "100,00";
    EXPECT_TRUE(Grabar());
}

TEST_F(GrabarContado, CuentaDeGastoAunEnUnaLineaMarcada) {
    Abrir(kContadoCobro, "120");
    FilaContado f = Linea("", "100");
    // The mark for deletion does not exempt the line from the account check.
    f.borrar = "X";
    Lineas({Linea("4101", "1"), f});
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(), QStringList{"Debe ingresar la cuenta de gasto"});
}

TEST_F(GrabarContado, ComprobanteYaAsentado) {
    Guardado(kContadoCobro, "120", {Linea("4101", "1")});
    mensajes->mostrados.clear();
    // The voucher's own records are removed but its ledger entry stays, so number 120 opens as new
    // while the entry for the same document still exists.
    db->Ejecutar("DELETE FROM FonContado");
    db->Ejecutar("DELETE FROM FonMovCon");
    db->Ejecutar("UPDATE AsiCabeza SET Asiento = 57, LComp = 'A', BComp = 1, NComp = 123");
    ed.reset();
    Abrir(kContadoCobro, "120");
    FilaContado f = Linea("4101", "1");
    // The line carries the document that was set on entry 57. The padded 0001 and 00000123 have to
    // match the stored numbers 1 and 123.
    f.lComp = "A";
    f.bComp = "0001";
    f.nComp = "00000123";
    Lineas({f});
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(), QStringList{"Ya existe un asiento para el Cobro 000120\nComprobante A "
                                       "0001-00000123\nAsiento: 57"});
}

TEST_F(GrabarContado, NumeroDeComprobanteCero) {
    Abrir(kContadoCobro, "120");
    Lineas({Linea("4101", "1")});
    // Set after opening, so that the save itself has to refuse the number.
    ed->cabecera.numero = "0";
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(), QStringList{T("Número de comprobante incorrecto")});
}

// The lines in the work table after F2: untouched by a refusal before the normalisation,
// normalised (blank amounts 0, blank day and month the voucher's) by a refusal after it, with
// their totals recalculated (a mark other than R or P emptied) once the number is good, also
// when the posting itself is refused and rolled back; with their entries once saved.
TEST_F(GrabarContado, LasLineasQuedanNormalizadasSegunDondeSeRechaza) {
    struct Caso {
        const char* cuentaGto;
        const char* numero;
        const char* control;
        const char* preparar;
        const char* mensaje;  // none when saved
        const char* linea;    // DIA|MES|NoGravEx|RetPer|RP|Total|Asiento (-1: none)
    };
    // The cases share one database and their order matters: entry 501 inserted by the fourth stays
    // until the fifth deletes it, and the case that saves goes last because voucher 120 exists
    // from then on.
    const Caso casos[] = {
        {"4101", "120", "500", "",
         "El importe total del comprobante no puede ser inferior al importe de control. Para "
         "poder continuar debe modificar el importe de control.\nImporte de control: 500",
         "||||Z|100,00|-1"},
        {"", "120", "0", "", "Debe ingresar la cuenta de gasto", "10|6|0|0|Z|100,00|-1"},
        {"4101", "0", "0", "", "Número de comprobante incorrecto", "10|6|0|0|Z|100,00|-1"},
        {"4101", "120", "0", "INSERT INTO AsiCabeza (Asiento) VALUES (501);",
         "El número de asiento 501 ya existe", "10|6|0|0||100,00|-1"},
        {"4101", "120", "0", "DELETE FROM AsiCabeza;", nullptr, "10|6|0|0||100,00|501"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.linea);
        ed.reset();
        mensajes->mostrados.clear();
        if (*k.preparar) db->EjecutarScript(QString::fromUtf8(k.preparar));
        Abrir(kContadoCobro, "120");
        FilaContado f = Linea(k.cuentaGto, "100");
        // Day, month and both amounts are left blank, and Z is neither R nor P. What replaces them
        // tells how far the save got.
        f.dia = f.mes = f.noGravEx = f.retPer = "";
        f.rp = "Z";
        f.total = "100,00";
        Lineas({f});
        ed->cabecera.numero = k.numero;
        ed->cabecera.control = k.control;
        // A null message marks the case that is saved; its only message is then the question about
        // printing.
        EXPECT_EQ(Grabar(), k.mensaje == nullptr);
        EXPECT_EQ(Mostrados(),
                  QStringList{T(k.mensaje ? k.mensaje : "¿Desea imprimir el comprobante?")});
        Consulta q = db->Preparar(
            "SELECT DIA, MES, NoGravEx, RetPer, RP, Total, Asiento FROM "
            "temporal.MovTmpContado");
        ASSERT_TRUE(q.Siguiente());
        QStringList l;
        for (int i = 0; i < 7; ++i) l << q.Texto(i);
        EXPECT_EQ(l.join('|'), k.linea);
    }
}

TEST_F(GrabarContado, TodasLasLineasEnCeroEliminanElComprobante) {
    const auto a = Guardado(kContadoCobro, "120", {Linea("4101", "100")});
    ed.reset();
    Abrir(kContadoCobro, "120");
    auto l = LeerLineasContado(*db);
    l[0].borrar = "X";
    GuardarLineaContado(*db, l[0]);
    // With its only line marked the voucher adds up to 0, and a control amount above that would
    // refuse the save.
    ed->cabecera.control = "0";
    mensajes->mostrados.clear();
    // Removing the voucher counts as a successful save, and the question about printing is not
    // asked.
    EXPECT_TRUE(ed->Grabar());
    EXPECT_EQ(Mostrados(), QStringList{"El comprobante ha sido eliminado"});
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM FonContado"), 0);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiCabeza WHERE Asiento = ?", {a[0]}), 0);
}

// ---- Two workstations

TEST_F(GrabarContado, DosPuestosConElMismoNumeroPropuesto) {
    // The second workstation has its own connection to the same data file and its own work
    // database, attached under the same name, so that the two share saved vouchers but not lines
    // being edited.
    const QString temporal = CarpetaPrograma() + "/Temporal/Otro.db";
    BaseDatos::Crear(temporal, QString());
    auto otra = BaseDatos::Abrir(ruta, kClavePrueba);
    otra->AdjuntarTrabajo(temporal, "temporal");
    EditorContado segundo(otra);
    segundo.hoy = [] { return kHoyContado; };
    // The list of generated entries is discarded instead of being shown.
    segundo.mostrarGenerados = [](const QStringList&) {};
    ASSERT_TRUE(segundo.ElegirOperacion(kContadoCobro));
    segundo.cabecera.fecha = segundo.cabecera.fComp = "10/06/2025";
    // The second workstation is given its number now, while 42 is still free, and saves only after
    // the first one has taken it.
    ASSERT_EQ(segundo.ConfirmarNumero(), EditorContado::Confirmacion::Agregar);
    segundo.cabecera.cuentaDisp = "1101";
    FilaContado f = Linea("4102", "7");
    // Its work table is emptied so that its voucher has this single line.
    otra->Ejecutar("DELETE FROM temporal.MovTmpContado");
    AgregarLineaContado(*otra, f);

    Guardado(kContadoCobro, "42", {Linea("4101", "5")});
    EXPECT_FALSE(segundo.Grabar());
    // Only the last message is compared, because the first workstation's save left its own in the
    // same list.
    EXPECT_EQ(Mostrados().last(),
              "El número de comprobante 42 ya existe. Intente grabar nuevamente");
    // The refusal already puts the next free number in the header, so saving again is enough.
    EXPECT_EQ(segundo.cabecera.numero, "000043");
    // The second attempt is saved as a new voucher, under 43.
    segundo.cabecera.modo = kModoContadoAgregar;
    mensajes->Responder(Respuesta::No);
    ASSERT_TRUE(segundo.Grabar()) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM FonContado WHERE TOper = 0"), 2);
    // The entries differ too: the second voucher did not reuse the number the first one took.
    EXPECT_EQ(Cuenta("SELECT COUNT(DISTINCT Asiento) FROM FonMovCon"), 2);
    EXPECT_EQ(Cuenta("SELECT Total FROM FonMovCon WHERE NumRec = 43"), P(7));
}

// ---- Readers of the lines

TEST_F(GrabarContado, ElControlDeAsientosAutomaticosLeeLosComprobantesGrabados) {
    Guardado(kContadoCobro, "120", {Linea("4101", "100", "21"), Linea("4102", "5")});
    // The vouchers are saved first because the control reads the stored records, not the editor's
    // lines.
    const TiposTesoreria tipos = LeerTiposTesoreria(*db);
    ASSERT_EQ(GenerarControlAsientosAutomaticos(*db, SeleccionTesoreria{}, tipos, false,
                                                OrdenControl::Asiento,
                                                [](const QString&) { return true; }),
              ResultadoControl::Listo);
    EXPECT_EQ(
        FilasConsulta(*db,
                      "SELECT Asiento, TOper, TComp, NComp, Obs FROM temporal.Informe ORDER BY "
                      "rowid"),
        (QStringList{"501|C|CO|120|OK", "502|C|CO|120|OK"}));
}

}  // namespace
