// The cash voucher's logic: proposals, numbers, accounts, VAT accounts by rate, the cheque
// search, the name list and the deletion.
#include "cuentas_iva_contado.h"
#include "prueba_contado.h"

namespace {

// Exercises the cash voucher's editor without its window: the tests fill in the header and the
// temporary lines, call the editor's steps and compare its results, the messages shown and the
// stored rows. Choosing the operation clears the voucher, and confirming the number then decides
// whether it is new, stored or refused. Collections and payments have separate numbering, so
// operation and number together identify a voucher. Tables of cases cover the proposed numbers and
// the VAT accounts; the remaining tests cover accounts, the cheque search, the names and the
// deletion, where a refusal must leave the database unchanged.
struct CasoPropuesta {
    const char* numeros;  // the Numeros row to write; nullptr: no row
    // Chooses the counter: 0 reads COBRO_CON and 1 reads PAGO_CON.
    int toper;
    // Six digits padded with zeros, the width of the voucher's number field.
    const char* esperado;
};

class PropuestaContado : public ContadoPrueba, public ::testing::WithParamInterface<CasoPropuesta> {};

TEST_P(PropuestaContado, ProponeElContadorMasUno) {
    const CasoPropuesta& c = GetParam();
    // Any row left by the fixture is removed first, so that the null case really runs with no row
    // and the others with exactly one.
    db->Ejecutar("DELETE FROM Numeros");
    if (c.numeros) db->Ejecutar(QString::fromLatin1(c.numeros));
    EXPECT_EQ(ProponerNumeroContado(*db, c.toper), c.esperado);
}

// The same row gives 42 for a collection (41 + 1) and 8 for a payment (7 + 1). A null counter and
// a missing row both count as zero. After 999999 the proposal starts again at 1, as a seventh
// digit would not fit, and with no operation chosen the counter of 41 is ignored.
INSTANTIATE_TEST_SUITE_P(
    Casos, PropuestaContado,
    ::testing::Values(
        CasoPropuesta{"INSERT INTO Numeros (COBRO_CON, PAGO_CON) VALUES (41, 7)", 0, "000042"},
        CasoPropuesta{"INSERT INTO Numeros (COBRO_CON, PAGO_CON) VALUES (41, 7)", 1, "000008"},
        CasoPropuesta{"INSERT INTO Numeros (COBRO_CON, PAGO_CON) VALUES (NULL, NULL)", 0, "000001"},
        CasoPropuesta{nullptr, 0, "000001"},
        CasoPropuesta{"INSERT INTO Numeros (COBRO_CON) VALUES (999999)", 0, "000001"},
        CasoPropuesta{"INSERT INTO Numeros (COBRO_CON) VALUES (41)", kContadoSinOperacion, "000001"}));

TEST_F(ContadoPrueba, NumeroCeroSeRechazaYQuedaEnBlanco) {
    EXPECT_EQ(Abrir(kContadoCobro, "0"), EditorContado::Confirmacion::Invalido);
    EXPECT_EQ(Mostrados(), QStringList{T("Número de recibo inválido")});
    // The rejected number is replaced by six blanks, the full width of the field, and not by an
    // empty text.
    EXPECT_EQ(ed->cabecera.numero, "      ");
}

// The range limits new numbers only. Voucher 500 is outside 0 to 499 and is refused while it does
// not exist; once stored, the same number opens for modification without a message.
TEST_F(ContadoPrueba, NumeroNuevoFueraDelRangoSeRechazaPeroUnoGuardadoAbre) {
    GrabarValor("Cobro Contado Desde", "0");
    GrabarValor("Cobro Contado Hasta", "499");
    EXPECT_EQ(Abrir(kContadoCobro, "500"), EditorContado::Confirmacion::FueraDeRango);
    EXPECT_EQ(Mostrados(),
              QStringList{T("El nro. de cobro 000500  no entra dentro del rango de numeración")});

    Contado(0, 500, "2025-03-05", "1102", QString());
    db->Ejecutar(
        "INSERT INTO FonMovCon (TOper, NumRec, Asiento, Fecha, dd, CuentaDisp, CuentaGto, Grav, "
        "IVA, Total, Alicuota, Detalle, CuentaCon, NombreCon) VALUES (0, 500, 77, '2025-03-05', "
        "'2025-03-04', '1102', '4101', 1000000, 210000, 1210000, 0, 'Venta', '3101', 'Cliente "
        "Uno')");
    db->Ejecutar("UPDATE FonContado SET FComp = '2025-03-06' WHERE NumRec = 500");
    mensajes->mostrados.clear();
    EXPECT_EQ(Abrir(kContadoCobro, "500"), EditorContado::Confirmacion::Modificar);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
    const CabeceraContado& c = ed->cabecera;
    EXPECT_EQ(c.fecha, "05/03/2025");
    EXPECT_EQ(c.fComp, "06/03/2025");
    EXPECT_EQ(c.cuentaDisp, "1102");
    EXPECT_EQ(c.nombreDisp, "Banco");
    // The control total comes from the stored line: 1210000 ten-thousandths is 121,00.
    EXPECT_EQ(c.control, "121,00");
    const auto lineas = LeerLineasContado(*db);
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_EQ(lineas[0].nuevo, "N");
    EXPECT_EQ(lineas[0].asiento, 77);
    // Day and month come from the line's own date, 4 March, and not from the voucher's date of 5
    // March. They carry no leading zero.
    EXPECT_EQ(lineas[0].dia, "4");
    EXPECT_EQ(lineas[0].mes, "3");
    EXPECT_EQ(lineas[0].nombre, "Ventas");
    // The stored line has no document letter, branch or number, so the field shows its blank mask
    // instead of zeros.
    EXPECT_EQ(lineas[0].numDoc, "  -        - ");
}

// A line with no entry number is a warning and not a refusal: the voucher still opens for
// modification with its line loaded. The message pads the document, so branch 1 and number 23 read
// "0001-00000023".
TEST_F(ContadoPrueba, LineaSinAsientoAvisaYSeCargaIgual) {
    Contado(0, 60, "2025-03-05", "1101", QString());
    db->Ejecutar(
        "INSERT INTO FonMovCon (TOper, NumRec, Asiento, LComp, BComp, NComp, Total) VALUES (0, "
        "60, NULL, 'A', 1, 23, 50000)");
    EXPECT_EQ(Abrir(kContadoCobro, "60"), EditorContado::Confirmacion::Modificar);
    EXPECT_EQ(Mostrados(), QStringList{T("AVISO: El movimiento A 0001-00000023 no tiene un "
                                         "asiento relacionado!")});
    EXPECT_EQ(LeerLineasContado(*db).size(), 1u);
}

// A new number confirmed right after the clearing leaves the lines and allocations exactly as
// loading the number does: with nothing between, after a line typed, with the voucher's date
// changed, and for a number that has lines or allocations stored without its header.
TEST_F(ContadoPrueba, NumeroNuevoTrasLimpiarQuedaComoAlCargarlo) {
    // Every column but the lines' own keys (ITEM, given anew to every line added).
    auto tablas = [&] {
        // Flattens both temporary tables to text, one string per row and a "--" after each table,
        // so that a row landing in the wrong table cannot compare equal.
        QStringList filas;
        const std::pair<const char*, bool> consultas[] = {
            {"SELECT * FROM temporal.MovTmpContado ORDER BY ITEM", true},
            {"SELECT * FROM temporal.FinTmpContado ORDER BY rowid", false}};
        for (const auto& [sql, sinItem] : consultas) {
            Consulta q = db->Preparar(QString::fromLatin1(sql));
            while (q.Siguiente()) {
                QStringList celdas;
                for (int i = 0; i < q.Columnas(); ++i)
                    if (!sinItem || q.NombreColumna(i) != u"ITEM") celdas << q.Texto(i);
                filas << celdas.join('|');
            }
            filas << QStringLiteral("--");
        }
        return filas;
    };
    struct Caso {
        const char* nombre;
        QString numero;
        std::function<void()> entre;  // between the clearing and the number
        EditorContado::Confirmacion esperada;
    };
    // Number 61 has a line and 62 an allocation, but neither has a header in FonContado. Both must
    // therefore confirm as new, whatever rows they already have.
    db->Ejecutar(
        "INSERT INTO FonMovCon (TOper, NumRec, Asiento, LComp, BComp, NComp, Total) VALUES (0, "
        "61, NULL, 'A', 1, 23, 50000)");
    db->Ejecutar(
        "INSERT INTO FonFinan (Origen, Asiento, TOper, NumRec, NumFin, CenCos, "
        "CuentaFin, Monto) VALUES (1, 0, 0, 62, 1, 'V01', 'F01', 300000)");
    const std::vector<Caso> casos = {
        {"nada entre medio", "40", [] {}, EditorContado::Confirmacion::Agregar},
        {"una linea tecleada", "40", [&] { Lineas({Linea("4101", "100")}); },
         EditorContado::Confirmacion::Agregar},
        {"otra fecha", "40", [&] { ed->cabecera.fecha = QStringLiteral("03/02/2025"); },
         EditorContado::Confirmacion::Agregar},
        {"lineas guardadas sin cabecera", "61", [] {}, EditorContado::Confirmacion::Agregar},
        {"imputaciones guardadas sin cabecera", "62", [] {}, EditorContado::Confirmacion::Agregar},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // As loading gives it: the clearing's tables changed (to the same content) first.
        EditorContado& e = Editor();
        // Both passes start from the same date and the same clearing, as `entre` may have changed
        // the header in the pass before.
        e.cabecera.fecha = QStringLiteral("10/06/2025");
        ASSERT_TRUE(e.ElegirOperacion(kContadoCobro));
        k.entre();
        // The update changes no value but does write to the table, so the confirmation can no
        // longer take it as untouched since the clearing and loads the number in full. That result
        // is the reference for the second pass, which leaves this step out.
        db->Ejecutar("UPDATE temporal.MovTmpContado SET BORRAR = BORRAR");
        e.cabecera.numero = k.numero;
        ASSERT_EQ(e.ConfirmarNumero(), k.esperada);
        const QStringList cargadas = tablas();
        const QString control = e.cabecera.control;
        const QStringList avisos = Mostrados();
        mensajes->mostrados.clear();
        // Right after the clearing.
        e.cabecera.fecha = QStringLiteral("10/06/2025");
        ASSERT_TRUE(e.ElegirOperacion(kContadoCobro));
        k.entre();
        e.cabecera.numero = k.numero;
        ASSERT_EQ(e.ConfirmarNumero(), k.esperada);
        // Content, control total and messages must all agree: a shortcut that gave the right rows
        // but dropped a warning would still be wrong.
        EXPECT_EQ(tablas(), cargadas);
        EXPECT_EQ(e.cabecera.control, control);
        EXPECT_EQ(Mostrados(), avisos);
        mensajes->mostrados.clear();
    }
}

// A postable account that is not financial can be used if the user insists, so each attempt needs
// two answers: one for the warning and one for the question. Answering No blanks the account.
TEST_F(ContadoPrueba, CuentaFinancieraDeOtroTipoSePregunta) {
    Abrir(kContadoCobro, "42");
    ed->cabecera.cuentaDisp = "4101";
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Si);
    EXPECT_EQ(ed->SalirCuentaDisp(), EditorContado::Cuenta::Valida);
    EXPECT_EQ(ed->cabecera.nombreDisp, "Ventas");
    ed->cabecera.cuentaDisp = "4101";
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::No);
    EXPECT_EQ(ed->SalirCuentaDisp(), EditorContado::Cuenta::Rechazada);
    EXPECT_EQ(ed->cabecera.cuentaDisp, "");
    EXPECT_EQ(Mostrados(), (QStringList{"La cuenta debe ser financiera",
                                        T("¿ Desea ingresar la Cuenta de todas formas ?"),
                                        "La cuenta debe ser financiera",
                                        T("¿ Desea ingresar la Cuenta de todas formas ?")}));
    // A heading account and an unknown one are refused outright. No answers are queued for them
    // because no question follows the message.
    ed->cabecera.cuentaDisp = "1100";
    EXPECT_EQ(ed->SalirCuentaDisp(), EditorContado::Cuenta::Rechazada);
    ed->cabecera.cuentaDisp = "8888";
    EXPECT_EQ(ed->SalirCuentaDisp(), EditorContado::Cuenta::Rechazada);
    EXPECT_EQ(Mostrados().mid(4), (QStringList{"La cuenta debe ser imputable", "Cuenta inexistente"}));
}

// Account, CUIT and name are passed by reference and act as both input and output. A supplier's
// account overwrites the other two with its own data, while the occasional account keeps what was
// typed and supplies "Varios" only when the name is blank.
TEST_F(ContadoPrueba, ContraparteProveedorLlenaCuitYNombreYOcasionalConservaLoEscrito) {
    Abrir(kContadoPago, "1");
    QString cuenta = "2201", cuit = kCuitVacioContado, nombre;
    EXPECT_EQ(ed->SalirCuentaCon(cuenta, cuit, nombre), EditorContado::Cuenta::Valida);
    EXPECT_EQ(cuit, "20-22222222-2");
    EXPECT_EQ(nombre, "Proveedor Uno");

    cuenta = "9101";
    cuit = "20-99999999-9";
    nombre = "Juan Ocasional";
    EXPECT_EQ(ed->SalirCuentaCon(cuenta, cuit, nombre), EditorContado::Cuenta::Valida);
    EXPECT_EQ(cuit, "20-99999999-9");
    EXPECT_EQ(nombre, "Juan Ocasional");
    nombre.clear();
    ed->SalirCuentaCon(cuenta, cuit, nombre);
    EXPECT_EQ(nombre, "Varios");
}

// ---- VAT accounts by rate

struct CasoIva {
    // Also becomes the suffix of the test's name through the generator at the end of the case
    // list, so it must be unique and made only of letters, digits and underscores.
    const char* nombre;
    // Run as a script, so it can hold several statements. It acts before the accounts are read,
    // which is how a case removes a rate, a name or the whole row.
    const char* preparar;  // statements run first
    int toper;
    // Counts from 0, while the legends count from 1: slot 2 gives "débito fiscal 3".
    int slot;
    const char* texto;
    // The rate as text with a decimal comma. It is "0" whenever the slot has no usable account or
    // the account has no rate.
    const char* tasa;
};

class IvaContado : public ContadoPrueba, public ::testing::WithParamInterface<CasoIva> {};

TEST_P(IvaContado, TextoYTasaDelSlot) {
    const CasoIva& c = GetParam();
    if (*c.preparar) db->EjecutarScript(QString::fromUtf8(c.preparar));
    const CuentasIvaContado iva = CargarCuentasIvaOperacion(*db, c.toper);
    // Stops the test before `at` is called with an index outside the list, which would abort the
    // program instead of failing one case.
    ASSERT_GT(iva.textos.size(), c.slot);
    EXPECT_EQ(iva.textos.at(c.slot), QString::fromUtf8(c.texto));
    EXPECT_EQ(iva.tasas.at(c.slot), QString::fromUtf8(c.tasa));
}

// Text and rate fail independently: without its row in TasasIva the account keeps its text and
// gets rate 0, and without a name it gets the missing-name legend but keeps 21. The legends that
// begin with an asterisk, and the one for a missing row, stand where an account would.
INSTANTIATE_TEST_SUITE_P(
    Casos, IvaContado,
    ::testing::Values(
        CasoIva{"Usable", "", 0, 0, "2110         IVA Débito Fiscal", "21"},
        CasoIva{"Decimal", "", 0, 1, "2111         IVA Débito 10,5", "10,5"},
        CasoIva{"SlotVacio", "", 0, 2,
                "* Cuenta débito fiscal 3 no cargada en la tabla de IVA Ventas", "0"},
        CasoIva{"FueraDelPlan", "", 1, 1,
                "* Cuenta 7777 inexistente. Fue definida como crédito fiscal 2 en la tabla de IVA "
                "Compras",
                "0"},
        CasoIva{"SinTasa", "DELETE FROM TasasIva WHERE Cuenta = '2110';", 0, 0,
                "2110         IVA Débito Fiscal", "0"},
        CasoIva{"SinNombre", "UPDATE PlanCuentas SET Nombre = '' WHERE Numero = '2110';", 0, 0,
                "2110         *** Nombre de cuenta inexistente ***", "21"},
        CasoIva{"SinFila", "DELETE FROM DatosIvaVentas;", 0, 0,
                "No hay cuentas de IVA cargadas en la tabla de IVA Ventas", "0"}),
    [](const auto& i) { return std::string(i.param.nombre); });

// A payment mixes two tables: its withholding account comes from the sales table, the same 1150 a
// collection gets, while its perception account and VAT credit come from the purchases table.
TEST_F(ContadoPrueba, UnPagoTomaLaRetencionDeVentasYLaPercepcionDeCompras) {
    const CuentasIvaContado pago = CargarCuentasIvaOperacion(*db, kContadoPago);
    EXPECT_EQ(pago.ctaRet, "1150         Retenciones sufridas");
    EXPECT_EQ(pago.ctaPer, "1160         Percepciones sufridas");
    EXPECT_EQ(pago.textos.at(0), T("1140         IVA Crédito Fiscal"));
    const CuentasIvaContado cobro = CargarCuentasIvaOperacion(*db, kContadoCobro);
    EXPECT_EQ(cobro.ctaPer, "2150         Percepciones a depositar");
    // Takes the bare account number out of the text shown, dropping the padding and the name.
    EXPECT_EQ(CuentasIvaContado::Cuenta(cobro.ctaRet), "1150");
}

// Missing accounts give a legend in place of the account, and the wording depends on how they are
// missing. A blank value gives "por  ventas" with two spaces and a null gives one, so the two
// texts must not be merged.
TEST_F(ContadoPrueba, LeyendasDeRetencionYPercepcionFaltantes) {
    db->Ejecutar("UPDATE DatosIvaVentas SET PerVentas = '  ', Reten1 = '6666'");
    CuentasIvaContado c = CargarCuentasIvaOperacion(*db, kContadoCobro);
    EXPECT_EQ(c.ctaPer, "* Cuenta percepciones por  ventas no cargada en la tabla de IVA Ventas");
    EXPECT_EQ(c.ctaRet,
              "* Cuenta 6666 inexistente. Fue definida como retenciones 1 en la tabla de IVA Ventas");
    db->Ejecutar("UPDATE DatosIvaVentas SET PerVentas = NULL, Reten1 = NULL");
    c = CargarCuentasIvaOperacion(*db, kContadoCobro);
    EXPECT_EQ(c.ctaPer, "* Cuenta percepciones por ventas no cargada en la tabla de IVA Ventas");
    EXPECT_EQ(c.ctaRet, "* Cuenta retenciones 1 no cargada en la tabla de IVA Ventas");
    // A legend yields no account number, so it cannot be taken for an account when the voucher is
    // posted.
    EXPECT_EQ(CuentasIvaContado::Cuenta(c.ctaRet), "");
    db->Ejecutar("UPDATE DatosIvaCompras SET PerCompras = NULL");
    EXPECT_EQ(CargarCuentasIvaOperacion(*db, kContadoPago).ctaPer, "* Cuenta no cargada");
}

// ---- Cheque search and name list

TEST_F(ContadoPrueba, BusquedaDeCheque) {
    Contado(1, 33, "2025-02-01", "1101", QString());
    db->Ejecutar("INSERT INTO FonMovCon (TOper, NumRec, Asiento, Cheque) VALUES (1, 33, 0, '4455')");
    Editor();
    EXPECT_FALSE(ed->LocalizarCheque("abc"));
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_FALSE(ed->LocalizarCheque("9999"));
    EXPECT_EQ(Mostrados(), QStringList{"Cheque inexistente en los comprobantes de contado"});
    EXPECT_TRUE(ed->LocalizarCheque("4455"));
    EXPECT_EQ(ed->cabecera.operacion, kContadoPago);
    EXPECT_EQ(ed->cabecera.numero, "000033");
    EXPECT_EQ(ed->ConfirmarNumero(), EditorContado::Confirmacion::Modificar);
}

// Three lines give two names: the one whose name is only spaces is left out, and the others keep
// the order of the lines.
TEST_F(ContadoPrueba, NombresDeLasLineasSinLosBlancos) {
    Editor();
    FilaContado a = Linea("4101", "10");
    FilaContado b = Linea("4101", "10");
    b.nombreCon = "   ";
    FilaContado c = Linea("4101", "10");
    c.cuentaCon = "2201";
    c.nombreCon = "Proveedor Uno";
    Lineas({a, b, c});
    const auto n = NombresDeLineas(*db);
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0].second, "Cliente Uno");
    EXPECT_EQ(n[1], std::make_pair(QString("2201"), QString("Proveedor Uno")));
}

// ---- Deletion

TEST_F(ContadoPrueba, BorrarUnComprobanteNoGrabadoSeRechaza) {
    Abrir(kContadoCobro, "42");
    EXPECT_FALSE(ed->Borrar());
    EXPECT_EQ(Mostrados(),
              QStringList{T("No se puede eliminar un comprobante que todavía no ha sido grabado")});
}

TEST_F(ContadoPrueba, BorrarCanceladoNoEscribeNada) {
    Guardado(kContadoCobro, "120", {Linea("4101", "100", "21")});
    Abrir(kContadoCobro, "120");
    // Taken after the voucher is opened, so that the comparison covers only what the deletion
    // writes.
    const QByteArray antes = Bytes();
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Cancelar);
    EXPECT_FALSE(ed->Borrar());
    EXPECT_EQ(Mostrados(), QStringList{T("¿Desea borrar el comprobante?")});
    EXPECT_EQ(Bytes(), antes);
}

// A collection and a payment share the number 120, so a deletion that filtered by number alone
// would also take the payment.
TEST_F(ContadoPrueba, BorrarQuitaTodoLoDelComprobanteYDejaElPagoDelMismoNumero) {
    const auto cobro = Guardado(kContadoCobro, "120", {Linea("4101", "100", "21"), Linea("4102", "50")});
    const auto pago = Guardado(kContadoPago, "120", {Linea("5101", "30")});
    ASSERT_EQ(cobro.size(), 2u);
    // A line whose entry is gone and an allocation with entry 0 of the same voucher.
    db->Ejecutar("INSERT INTO FonMovCon (TOper, NumRec, Asiento, Total) VALUES (0, 120, -1, 0)");
    // This allocation belongs to the voucher but to none of its entries, and the line above points
    // to an entry that does not exist. Both must go by operation and number, since deleting entry
    // by entry would leave them behind.
    Finan(1, "2025-06-10", 0, 120, "A01", "101", 5, "1101");
    Abrir(kContadoCobro, "120");
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Aceptar);
    EXPECT_TRUE(ed->Borrar()) << Mostrados().join('\n').toStdString();
    for (long long a : cobro) {
        EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiCabeza WHERE Asiento = ?", {a}), 0);
        EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiReng WHERE Asiento = ?", {a}), 0);
        EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Ocasionales WHERE Asiento = ?", {a}), 0);
    }
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM FonContado WHERE TOper = 0 AND NumRec = 120"), 0);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM FonMovCon WHERE TOper = 0 AND NumRec = 120"), 0);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM FonFinan WHERE Origen = 1 AND TOper = 0 AND NumRec = 120"), 0);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM FonContado WHERE TOper = 1 AND NumRec = 120"), 1);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiCabeza WHERE Asiento = ?", {pago.at(0)}), 1);
    // The collection counter reads 0 afterwards, not the deleted 120.
    EXPECT_EQ(Cuenta("SELECT COBRO_CON FROM Numeros"), 0);
}

TEST_F(ContadoPrueba, BorrarUnComprobanteConciliadoSeRechaza) {
    const auto a = Guardado(kContadoCobro, "120", {Linea("4101", "100")});
    Abrir(kContadoCobro, "120");
    // Reconciled after it was loaded: read inside the deletion.
    db->Ejecutar("UPDATE AsiReng SET Conciliado = 1 WHERE Asiento = ? AND Cuenta = '1101'", {a.at(0)});
    const QByteArray antes = Bytes();
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Aceptar);
    EXPECT_FALSE(ed->Borrar());
    EXPECT_EQ(Mostrados().last(),
              T("Este comprobante tiene hechas conciliaciones, no podrá modificarse ni eliminarse"));
    EXPECT_EQ(Bytes(), antes);
}

// The stored date decides and not the one on screen. The voucher was saved on 15 February, inside
// the period closed later; changing the header to 10 June, outside it, must not open a way to
// delete it.
TEST_F(ContadoPrueba, BorrarEnElPeriodoDeIvaCerradoPorLaFechaGrabada) {
    Abrir(kContadoCobro, "130", "15/02/2025");
    Lineas({Linea("4101", "100", "21")});
    ASSERT_TRUE(Grabar()) << Mostrados().join('\n').toStdString();
    db->Ejecutar("UPDATE Parametros SET CierreIVA1 = '2025-01-01', CierreIVA2 = '2025-03-31'");
    // Drops the editor that saved the voucher, so that the next one reads it from the database
    // with the closed period already set.
    ed.reset();
    Abrir(kContadoCobro, "130");
    EXPECT_EQ(ed->cabecera.fecha, "15/02/2025");
    ed->cabecera.fecha = "10/06/2025";
    mensajes->mostrados.clear();
    EXPECT_FALSE(ed->Borrar());
    EXPECT_EQ(Mostrados(),
              QStringList{T("Este movimiento afecta la fechas del I.V.A. Cerrado. No se puede "
                            "registrar con la fecha 15/02/2025\rLas fechas del I.V.A. Cerrado van "
                            "del 01/01/2025 al 31/03/2025")});
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM FonContado WHERE NumRec = 130"), 1);
}

}  // namespace
