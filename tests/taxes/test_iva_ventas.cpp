// The sales VAT book: its columns, totals, rates, party, formulas and order, read back from the
// work tables and the report control after real runs over a company database.
#include <QSettings>

#include "configuracion.h"
#include "formato.h"
#include "prueba_iva.h"
#include "reporte_texto.h"
#include "reporte_visor.h"

namespace {

class LibroVentas : public PruebaIva {
  protected:
    void SetUp() override {
        PruebaIva::SetUp();
        DatosVentas();
    }
    // The one row of a book with one voucher (its lines given), or an empty map.
    QVariantMap UnComprobante(const std::vector<LineaPrueba>& lineas) {
        Asiento(1, QDate(2025, 3, 10), "FV", "1301", lineas);
        mensajes->mostrados.clear();
        Correr(LibroIva::Ventas);
        const auto filas = Filas();
        return filas.empty() ? QVariantMap() : filas.front();
    }
};

// The worked example: sales 1.000 taxed, 210 of VAT at 21 % and 30 of perception, with and
// without "Sumar Percepciones en IVA Ventas".
TEST_F(LibroVentas, ComprobanteDeReferenciaConYSinSumarPercepciones) {
    const struct {
        const char* opcion;  // nullptr: the setting is missing
        double total;
    } casos[] = {{nullptr, 1180}, {"No", 1180}, {"Error", 1180}, {"Si", 1240}};
    Asiento(
        1, QDate(2025, 3, 10), "FV", "1301",
        {{"1301", 1240, 0, ""}, {"4101", 0, 1000, "G"}, {"2201", 0, 210, ""}, {"2209", 0, 30, ""}});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion ? c.opcion : "(sin valor)");
        if (c.opcion)
            GrabarValor(kOpcSumarPercepcionesVentas, QString::fromLatin1(c.opcion));
        else
            BorrarValor(kOpcSumarPercepcionesVentas);
        mensajes->mostrados.clear();
        const ResultadoLibroIva r = Correr(LibroIva::Ventas);
        EXPECT_EQ(r.fin, FinLibroIva::Terminado);
        EXPECT_EQ(r.comprobantes, 1);
        EXPECT_EQ(mensajes->Textos(), QStringList{kTextoProcesoFinalizado});
        const auto filas = Filas();
        ASSERT_EQ(filas.size(), 1u);
        const QVariantMap& f = filas[0];
        EXPECT_EQ(f["Fecha"].toString(), "10/03/25");
        EXPECT_EQ(f["TComp"].toString(), "FV");
        EXPECT_EQ(f["Letra"].toString(), "");
        EXPECT_EQ(f["Asiento"].toString(), "1");
        EXPECT_EQ(f["Prov"].toString(), "Cliente Uno");
        EXPECT_EQ(f["CUIT"].toString(), "30-11111111-1");
        EXPECT_EQ(f["Gravado"].toLongLong(), Pesos(1000));
        EXPECT_EQ(f["NetoGrav"].toLongLong(), Pesos(1000));
        EXPECT_EQ(f["IVA1"].toLongLong(), Pesos(210));
        EXPECT_EQ(f["Tasa1"].toLongLong(), Pesos(21));
        EXPECT_EQ(f["IVA2"].toLongLong(), 0);
        EXPECT_EQ(f["Percep"].toLongLong(), Pesos(30));
        EXPECT_EQ(f["Total"].toLongLong(), Pesos(c.total));
        EXPECT_EQ(Tasas(), QStringList{"21=210"});
        EXPECT_EQ(Formulas(), (QStringList{"Empresa = 'Acme SA'", "DesdeHoja = -1", "TotalRec = 1",
                                           "TituAsi = 'Asiento'",
                                           "Fechas = 'Desde Fecha: 01/01/2025    -    Hasta "
                                           "Fecha: 31/12/2025'",
                                           "Tasa1 = '21,00%'", "Imp1 = '210,00'"}));
    }
    // Each run opened its preview on the book's template.
    EXPECT_EQ(ControlInforme().VistasAbiertas().size(), 4u);
    EXPECT_TRUE(ControlInforme().ReportFileName.endsWith("/Reports/IvaVenta.Rpt"));
    EXPECT_EQ(ControlInforme().WindowTitle, kTituloIvaVentas);
    EXPECT_EQ(ControlInforme().DataFiles[0], gRutaTemporal);
    EXPECT_EQ(estados.back(), kTextoConfirmar);
}

// How single vouchers land in the columns: each case is one voucher of its own.
// Every line of an entry dated in the range counts, whatever date the line carries: a VAT line
// dated the next day, or without a date, keeps its VAT in the book.
TEST_F(LibroVentas, LasLineasCuentanPorLaFechaDelAsiento) {
    for (long long n : {1, 2})
        Asiento(n, QDate(2025, 12, 31), "FV", "1301",
                {{"1301", 1210, 0, ""}, {"4101", 0, 1000, "G"}, {"2201", 0, 210, ""}});
    Db().Ejecutar("UPDATE AsiReng SET Fecha = '2026-01-01' WHERE Asiento = 1 AND Cuenta = '2201'");
    Db().Ejecutar("UPDATE AsiReng SET Fecha = NULL WHERE Asiento = 2 AND Cuenta = '2201'");
    const ResultadoLibroIva r = Correr(LibroIva::Ventas);
    EXPECT_EQ(r.comprobantes, 2);
    const auto filas = Filas();
    ASSERT_EQ(filas.size(), 2u);
    for (const QVariantMap& f : filas) {
        EXPECT_EQ(f["IVA1"].toLongLong(), Pesos(210));
        EXPECT_EQ(f["Total"].toLongLong(), Pesos(1210));
    }
    EXPECT_EQ(Tasas(), QStringList{"21=420"});
}

TEST_F(LibroVentas, ColumnasDeUnComprobante) {
    struct Caso {
        const char* descripcion;
        std::vector<LineaPrueba> lineas;
        std::map<QString, double> esperado;  // columns checked, in pesos
    };
    const std::vector<Caso> casos = {
        {"una linea Y de 100 baja OtrosGrav, NetoGrav y Total",
         {{"1301", 1110, 0, ""},
          {"4101", 0, 1000, "G"},
          {"4101", 100, 0, "Y"},
          {"2201", 0, 210, ""}},
         {{"Gravado", 1000}, {"OtrosGrav", -100}, {"NetoGrav", 900}, {"Total", 1110}}},
        {"X resta y Z suma en Otros; N y E en NoGravEx",
         {{"4101", 0, 50, "X"}, {"4101", 0, 80, "Z"}, {"4101", 0, 7, "N"}, {"4101", 0, 3, "E"}},
         {{"Otros", 30}, {"NoGravEx", 10}, {"Total", 40}}},
        {"dos lineas de DebFiscal1 se suman, del lado que esten",
         {{"4101", 0, 1000, "g"}, {"2201", 0, 150, ""}, {"2201", 60, 0, ""}},
         {{"Gravado", 1000}, {"IVA1", 210}, {"Tasa1", 21}, {"Total", 1210}}},
        {"la ultima cuenta de DebFiscal2 a 6 da Tasa2",
         {{"4101", 0, 100, "G"}, {"2202", 0, 10.5, ""}, {"2203", 0, 27, ""}},
         {{"IVA2", 37.5}, {"Tasa2", 27}, {"Tasa1", 0}, {"Total", 137.5}}},
        {"DevReten baja Reten, RetNoInsc y Reten restan del total",
         {{"4101", 0, 1000, "G"}, {"2206", 0, 20, ""}, {"2207", 0, 50, ""}, {"2208", 0, 15, ""}},
         {{"RetNoIns", 20}, {"Reten", 35}, {"Total", 945}}},
        {"nota de credito en IvaNC",
         {{"4101", 0, 100, "G"}, {"2205", 0, 21, ""}},
         {{"IvaNC", 21}, {"IVA1", 0}, {"Total", 121}}},
        {"un codigo desconocido no suma; una linea sin cuenta no toca el IVA",
         {{"4101", 0, 100, "Q"}, {"", 0, 5, ""}, {"4101", 0, 10, "G"}},
         {{"Gravado", 10}, {"Otros", 0}, {"Total", 10}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        Db().Ejecutar("DELETE FROM AsiCabeza");
        const QVariantMap f = UnComprobante(c.lineas);
        ASSERT_FALSE(f.isEmpty());
        for (const auto& [columna, pesos] : c.esperado)
            EXPECT_EQ(f[columna].toLongLong(), Pesos(pesos)) << columna.toStdString();
    }
}

// The book's rates: a voucher with total 0 is not listed but counts; rates are shared by their
// accounts; a rate summing 0 is left out and the next takes its number.
TEST_F(LibroVentas, TasasDelLibroYSusFormulas) {
    // 1: 21 % on both 21 % accounts and 10,5 %.
    Asiento(
        1, QDate(2025, 1, 5), "FV", "1301",
        {{"4101", 0, 1000, "G"}, {"2201", 0, 100, ""}, {"2204", 0, 110, ""}, {"2202", 0, 50, ""}});
    // 2: 27 % VAT offset by a Y line: total 0, not listed, its VAT still counted.
    Asiento(2, QDate(2025, 1, 6), "FV", "1302", {{"2203", 0, 40, ""}, {"4101", 40, 0, "Y"}});
    // 3: a credit note that takes the 10,5 % sum back to 0.
    Asiento(3, QDate(2025, 1, 7), "NV", "1301", {{"4101", 500, 0, "G"}, {"2202", 0, -50, ""}});
    // 4: a voucher of another journal and one whose type is unknown are passed over.
    Asiento(4, QDate(2025, 1, 8), "FC", "2101", {{"2201", 0, 999, ""}});
    Asiento(5, QDate(2025, 1, 9), "ZZ", "1301", {{"2201", 0, 999, ""}});
    // 6: a VAT account without a rate still adds to IVA2 but never reaches Tasas.
    Db().Ejecutar("UPDATE DatosIvaVentas SET DebFiscal5 = '1101'");
    Asiento(6, QDate(2025, 1, 10), "FV", "1302", {{"4101", 0, 100, "G"}, {"1101", 0, 21, ""}});

    Correr(LibroIva::Ventas);
    const auto filas = Filas();
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0]["Asiento"].toString(), "1");
    EXPECT_EQ(filas[0]["IVA1"].toLongLong(), Pesos(100));
    EXPECT_EQ(filas[0]["IVA2"].toLongLong(), Pesos(160));
    EXPECT_EQ(filas[0]["Tasa2"].toLongLong(), Pesos(10.5));  // the last DebFiscal2..6 line
    EXPECT_EQ(filas[1]["Asiento"].toString(), "3");
    EXPECT_EQ(filas[2]["Asiento"].toString(), "6");
    EXPECT_EQ(filas[2]["IVA2"].toLongLong(), Pesos(21));
    EXPECT_EQ(filas[2]["Tasa2"].toLongLong(), 0);
    // 21 % first (210), 10,5 % summed to 0 and left out, 27 % from the unlisted voucher.
    EXPECT_EQ(Tasas(), (QStringList{"21=210", "27=40"}));
    const QStringList f = Formulas();
    ASSERT_EQ(f.size(), 9);
    EXPECT_EQ(f[2], "TotalRec = 3");
    EXPECT_EQ(f.mid(5), (QStringList{"Tasa1 = '21,00%'", "Imp1 = '210,00'", "Tasa2 = '27,00%'",
                                     "Imp2 = '40,00'"}));
}

TEST_F(LibroVentas, FormulasDeHojaTituloYFechas) {
    Asiento(1, QDate(2025, 3, 10), "FV", "1301", {{"4101", 0, 10, "G"}});
    const struct {
        const char* hoja;
        const char* desdeHoja;
    } hojas[] = {{"", "DesdeHoja = -1"},
                 {"000000", "DesdeHoja = -1"},
                 {"1", "DesdeHoja = 0"},
                 {"000037", "DesdeHoja = 36"}};
    for (const auto& h : hojas) {
        SCOPED_TRACE(h.hoja);
        PedidoLibroIva p;
        p.hoja = QString::fromLatin1(h.hoja);
        p.porComprobante = QString::fromLatin1(h.hoja) == "1";
        p.fechaDesde = "01/03/2025";
        p.fechaHasta = "31/03/2025";
        mensajes->mostrados.clear();
        Correr(LibroIva::Ventas, p);
        const QStringList f = Formulas();
        ASSERT_GE(f.size(), 5);
        EXPECT_EQ(f[1], QString::fromLatin1(h.desdeHoja));
        EXPECT_EQ(f[3], p.porComprobante ? "TituAsi = 'Comprobante'" : "TituAsi = 'Asiento'");
        EXPECT_EQ(f[4], "Fechas = 'Desde Fecha: 01/03/2025    -    Hasta Fecha: 31/03/2025'");
    }
    // The preview numbers its pages from DesdeHoja + 1, and not at all for -1.
    const auto vistas = ControlInforme().VistasAbiertas();
    ASSERT_EQ(vistas.size(), 4u);
    auto cabecera = [](VistaPreviaInforme* v) {
        return TextoLineaInforme(v->Visor()->PaginaMostrada().cuerpo.front());
    };
    EXPECT_FALSE(cabecera(vistas[0]).contains("Hoja"));
    EXPECT_TRUE(cabecera(vistas[2]).endsWith("Hoja: 000001"));
    EXPECT_TRUE(cabecera(vistas[3]).endsWith("Hoja: 000037"));
}

// Voucher-number mode: point of sale and number, the letter, and the cash voucher types shown
// as invoices; in entry-number mode the cash type keeps its code.
TEST_F(LibroVentas, ModoComprobante) {
    Asiento(7, QDate(2025, 3, 10), "CV", "1301", {{"4101", 0, 100, "G"}}, QVariant(),
            QStringLiteral("B"), 3, 1245);
    Asiento(8, QDate(2025, 3, 10), "FV", "1301", {{"4101", 0, 100, "G"}}, QVariant(), QVariant(),
            QVariant(), QVariant());
    Db().Ejecutar("UPDATE AsiCabeza SET NComp = NULL WHERE Asiento = 8");
    PedidoLibroIva p;
    p.porComprobante = true;
    Correr(LibroIva::Ventas, p);
    auto filas = Filas();
    ASSERT_EQ(filas.size(), 2u);
    // Voucher order within the day: type, letter, point of sale, number.
    EXPECT_EQ(filas[0]["TComp"].toString(), "FV");
    EXPECT_EQ(filas[0]["Asiento"].toString(), "0003-00001245");
    EXPECT_EQ(filas[0]["Letra"].toString(), "B");
    EXPECT_EQ(filas[1]["Asiento"].toString(), "-");
    EXPECT_EQ(filas[1]["Letra"].toString(), " ");
    EXPECT_EQ(filas[1]["TComp"].toString(), "FV");

    mensajes->mostrados.clear();
    Correr(LibroIva::Ventas);
    filas = Filas();
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0]["TComp"].toString(), "CV");
    EXPECT_EQ(filas[0]["Asiento"].toString(), "7");
    EXPECT_EQ(filas[0]["Letra"].toString(), "");
}

// Missing voucher dates are filled with the entry date before the run; the range is one of
// entry dates and the book is ordered by the real voucher date.
TEST_F(LibroVentas, FechasDeComprobanteYOrden) {
    Asiento(1, QDate(2025, 3, 10), "FV", "1301", {{"4101", 0, 10, "G"}}, "2025-03-20");
    Asiento(2, QDate(2025, 3, 15), "FV", "1301", {{"4101", 0, 20, "G"}}, "2025-03-05");
    Asiento(3, QDate(2025, 3, 12), "FV", "1301", {{"4101", 0, 30, "G"}});
    Db().Ejecutar("UPDATE AsiCabeza SET FComp = NULL WHERE Asiento = 3");
    // Dated in range, voucher of an earlier century: listed first under its own date.
    Asiento(4, QDate(2025, 3, 31), "FV", "1301", {{"4101", 0, 40, "G"}}, "1999-12-31");
    // Entry date outside the range: not read, whatever its voucher date.
    Asiento(5, QDate(2025, 4, 1), "FV", "1301", {{"4101", 0, 50, "G"}}, "2025-03-01");
    PedidoLibroIva p;
    p.fechaDesde = "01/03/2025";
    p.fechaHasta = "31/03/2025";
    Correr(LibroIva::Ventas, p);
    EXPECT_EQ(Db().Valor("SELECT FComp FROM AsiCabeza WHERE Asiento = 3").toString(), "2025-03-12");
    QStringList orden;
    for (const QVariantMap& f : Filas())
        orden << f["Asiento"].toString() + "@" + f["Fecha"].toString();
    EXPECT_EQ(orden, (QStringList{"4@31/12/99", "2@05/03/25", "3@12/03/25", "1@20/03/25"}));
}

// Two empty date fields take every entry, those without a date too.
TEST_F(LibroVentas, SinFechasSeLeeTodo) {
    Asiento(1, QDate(2024, 12, 31), "FV", "1301", {{"4101", 0, 10, "G"}});
    Asiento(2, QDate(2026, 1, 1), "FV", "1301", {{"4101", 0, 20, "G"}});
    Db().Ejecutar("UPDATE AsiCabeza SET Fecha = NULL WHERE Asiento = 2");
    Db().Ejecutar("UPDATE AsiReng SET Fecha = NULL WHERE Asiento = 2");
    PedidoLibroIva p;
    p.fechaDesde = "  /  /    ";
    p.fechaHasta = "  /  /    ";
    p.libro = LibroIva::Ventas;
    ArmarLibroIva(p);
    EXPECT_EQ(Filas().size(), 2u);
}

// The party: an occasional party always wins; the header's account, else one found among the
// lines; the customer's CUIT, else the supplier's; the name from the chart.
TEST_F(LibroVentas, ParteDelComprobante) {
    struct Caso {
        const char* descripcion;
        QString cuentaCabecera;
        std::vector<LineaPrueba> lineas;
        bool ocasional;
        QString ocasionalCuit;
        const char* opcionBuscar;
        QString prov;
        QString cuit;
    };
    const LineaPrueba venta{"4101", 0, 100, "G"};
    const std::vector<Caso> casos = {
        {"ocasional con CUIT vacio gana a la cuenta",
         "1301",
         {venta},
         true,
         "",
         nullptr,
         "Juan Perez",
         ""},
        {"cliente de la cabecera",
         "1302",
         {venta},
         false,
         "",
         nullptr,
         "Cliente Dos",
         "30-12222222-2"},
        {"proveedor en la cabecera: CUIT del proveedor",
         "2101",
         {venta},
         false,
         "",
         nullptr,
         "Proveedor Uno",
         "30-21111111-1"},
        {"cuenta de clientes y proveedores: CUIT de Deudores",
         "1401",
         {venta},
         false,
         "",
         nullptr,
         "Cliente y Proveedor",
         "30-14444444-4"},
        {"cuenta fuera de Deudores y Proveedores", "4101", {venta}, false, "", nullptr, "", ""},
        {"sin cuenta: la primera linea de cliente",
         "",
         {venta, {"1302", 100, 0, ""}},
         false,
         "",
         nullptr,
         "Cliente Dos",
         "30-12222222-2"},
        {"sin cuenta y con la opcion: la misma regla",
         "",
         {venta, {"1101", 50, 0, ""}, {"2102", 50, 0, ""}},
         false,
         "",
         "Si",
         "Proveedor Dos",
         "30-22222222-2"},
        {"cliente que falta en el plan: nombre vacio y CUIT de Deudores",
         "9999",
         {venta},
         false,
         "",
         nullptr,
         "",
         "30-99999999-9"},
    };
    Db().Ejecutar("INSERT INTO Deudores (Numero, CUIT) VALUES ('9999', '30-99999999-9')");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        Db().Ejecutar("DELETE FROM AsiCabeza");
        if (c.opcionBuscar)
            GrabarValor(kOpcBuscarCuentaEnAsiento, QString::fromLatin1(c.opcionBuscar));
        else
            BorrarValor(kOpcBuscarCuentaEnAsiento);
        Asiento(1, QDate(2025, 5, 2), "FV", c.cuentaCabecera, c.lineas);
        if (c.ocasional) Ocasional(1, "Juan Perez", c.ocasionalCuit);
        mensajes->mostrados.clear();
        Correr(LibroIva::Ventas);
        const auto filas = Filas();
        ASSERT_EQ(filas.size(), 1u);
        EXPECT_EQ(filas[0]["Prov"].toString(), c.prov);
        EXPECT_EQ(filas[0]["CUIT"].toString(), c.cuit);
    }
    // The name is cut to 30 characters.
    Db().Ejecutar("DELETE FROM AsiCabeza");
    Asiento(1, QDate(2025, 5, 2), "FV", "1301", {venta});
    Ocasional(1, QString(40, u'N'), "20-12345678-9");
    Correr(LibroIva::Ventas);
    EXPECT_EQ(Filas()[0]["Prov"].toString(), QString(30, u'N'));
}

// An empty book prints on screen without a message of its own; the preview shows the rates
// and the zero totals.
TEST_F(LibroVentas, LibroVacioEnPantalla) {
    const ResultadoLibroIva r = Correr(LibroIva::Ventas);
    EXPECT_EQ(r.fin, FinLibroIva::Terminado);
    EXPECT_EQ(r.comprobantes, 0);
    EXPECT_EQ(mensajes->Textos(), QStringList{kTextoProcesoFinalizado});
    ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    const PaginaInforme& pagina = ControlInforme().VistasAbiertas()[0]->Visor()->PaginaMostrada();
    QStringList texto;
    for (const auto& l : pagina.cuerpo) texto << TextoLineaInforme(l);
    EXPECT_TRUE(texto.join("\n").contains("Totales del período")) << texto.join("\n").toStdString();
}

// The cancel flag ends the run at once: no report, no message, the work tables as they were.
TEST_F(LibroVentas, CancelarTerminaSinInforme) {
    for (int i = 1; i <= 3; ++i)
        Asiento(i, QDate(2025, 1, i), "FV", "1301", {{"4101", 0, 10, "G"}});
    cancelar = true;
    const ResultadoLibroIva r = Correr(LibroIva::Ventas);
    EXPECT_EQ(r.fin, FinLibroIva::Cancelado);
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    EXPECT_NE(estados.back(), kTextoConfirmar);
}

// A failing step asks Retry/Cancel: Retry goes on once the cause is gone, Cancel ends the run
// with no report.
TEST_F(LibroVentas, ReintentarYCancelarAnteUnError) {
    Asiento(1, QDate(2025, 3, 10), "FV", "1301", {{"4101", 0, 10, "G"}});
    Db().Ejecutar("ALTER TABLE Ocasionales RENAME TO OcasionalesAparte");
    mensajes->alMostrar = [this](const Mensaje& m) {
        if (m.botones == Botones::ReintentarCancelar)
            Db().Ejecutar("ALTER TABLE OcasionalesAparte RENAME TO Ocasionales");
    };
    mensajes->Responder(Respuesta::Reintentar);
    ResultadoLibroIva r = Correr(LibroIva::Ventas);
    EXPECT_EQ(r.fin, FinLibroIva::Terminado);
    EXPECT_EQ(r.comprobantes, 1);

    mensajes->alMostrar = nullptr;
    mensajes->mostrados.clear();
    Db().Ejecutar("ALTER TABLE Ocasionales RENAME TO OcasionalesAparte");
    mensajes->Responder(Respuesta::Cancelar);
    estados.clear();
    r = Correr(LibroIva::Ventas);
    EXPECT_EQ(r.fin, FinLibroIva::Abandonado);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_EQ(estados.back(), kTextoConfirmar);
    EXPECT_EQ(ControlInforme().VistasAbiertas().size(), 1u);  // only the first run's
}

}  // namespace
