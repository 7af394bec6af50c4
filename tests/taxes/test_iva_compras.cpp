// The purchase VAT book: its own columns, totals, listing rule, rates in ascending order, party
// rules, and the retry rule it runs under.
#include <future>
#include <thread>

#include "configuracion.h"
#include "prueba_iva.h"
#include "reloj_otro_puesto.h"

namespace {

class LibroCompras : public PruebaIva {
  protected:
    void SetUp() override {
        PruebaIva::SetUp();
        DatosCompras();
    }
};

TEST_F(LibroCompras, ColumnasPercepcionesYTotales) {
    // 1: CredFiscal3 at 10,5 then CredFiscal5 at 27: IVA3 is their sum, Tasa3 the later rate.
    Asiento(
        1, QDate(2025, 2, 1), "FC", "2101",
        {{"5101", 1000, 0, "G"}, {"1203", 105, 0, ""}, {"1205", 27, 0, ""}, {"2101", 0, 1132, ""}});
    // 2: perception and withholding to third parties.
    Asiento(2, QDate(2025, 2, 2), "FC", "2101",
            {{"5101", 1000, 0, "G"},
             {"1201", 210, 0, ""},
             {"1207", 30, 0, ""},
             {"1208", 15, 0, ""},
             {"2101", 0, 1225, ""}});
    // 3: only VAT lines: its total is not 0, so it is listed.
    Asiento(3, QDate(2025, 2, 3), "FC", "2101", {{"1202", 10.5, 0, ""}});
    // 4: nothing but VAT that cancels out: not listed, and its VAT does not reach Tasas.
    Asiento(4, QDate(2025, 2, 4), "FC", "2101", {{"1201", 100, 0, ""}, {"1202", -100, 0, ""}});
    // 5: a sales voucher is not in this book.
    Asiento(5, QDate(2025, 2, 5), "FV", "1301", {{"4101", 0, 100, "G"}});

    const struct {
        const char* opcion;
        double total2;
    } modos[] = {{nullptr, 1195}, {"Si", 1255}};
    for (const auto& m : modos) {
        SCOPED_TRACE(m.opcion ? m.opcion : "(sin valor)");
        if (m.opcion)
            GrabarValor(kOpcSumarPercepcionesCompras, QString::fromLatin1(m.opcion));
        else
            BorrarValor(kOpcSumarPercepcionesCompras);
        mensajes->mostrados.clear();
        const ResultadoLibroIva r = Correr(LibroIva::Compras);
        EXPECT_EQ(r.fin, FinLibroIva::Terminado);
        EXPECT_EQ(r.comprobantes, 3);
        const auto f = Filas();
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[0]["IVA3"].toLongLong(), Pesos(132));
        EXPECT_EQ(f[0]["Tasa3"].toLongLong(), Pesos(27));
        EXPECT_EQ(f[0]["IVA1"].toLongLong(), 0);
        EXPECT_EQ(f[0]["Total"].toLongLong(), Pesos(1132));
        EXPECT_EQ(f[0]["Prov"].toString(), "Proveedor Uno");
        EXPECT_EQ(f[0]["CUIT"].toString(), "30-21111111-1");
        EXPECT_EQ(f[1]["IVA1"].toLongLong(), Pesos(210));
        EXPECT_EQ(f[1]["Tasa1"].toLongLong(), Pesos(21));
        EXPECT_EQ(f[1]["Percep"].toLongLong(), Pesos(45));
        EXPECT_EQ(f[1]["Total"].toLongLong(), Pesos(m.total2));
        EXPECT_EQ(f[2]["IVA2"].toLongLong(), Pesos(10.5));
        EXPECT_EQ(f[2]["Tasa2"].toLongLong(), Pesos(10.5));
        EXPECT_EQ(f[2]["Total"].toLongLong(), Pesos(10.5));
        // Rates ascending: 10,5 (105 + 10,5), 21 (210), 27 (27).
        EXPECT_EQ(Tasas(), (QStringList{"10.5=115.5", "21=210", "27=27"}));
        EXPECT_EQ(Formulas().mid(5),
                  (QStringList{"Tasa1 = '10,50%'", "Imp1 = '115,50'", "Tasa2 = '21,00%'",
                               "Imp2 = '210,00'", "Tasa3 = '27,00%'", "Imp3 = '27,00'"}));
    }
    EXPECT_TRUE(ControlInforme().ReportFileName.endsWith("/Reports/IvaComp.Rpt"));
    EXPECT_EQ(ControlInforme().WindowTitle, kTituloIvaCompras);
}

// Rates come out ascending whatever the order they are met in.
TEST_F(LibroCompras, TasasEnOrdenAscendente) {
    Asiento(1, QDate(2025, 2, 1), "FC", "2101", {{"1205", 27, 0, ""}});
    Asiento(2, QDate(2025, 2, 2), "FC", "2101", {{"1202", 10.5, 0, ""}});
    Asiento(3, QDate(2025, 2, 3), "FC", "2101", {{"1201", 21, 0, ""}});
    Correr(LibroIva::Compras);
    EXPECT_EQ(Tasas(), (QStringList{"10.5=10.5", "21=21", "27=27"}));
    const QStringList f = Formulas();
    ASSERT_EQ(f.size(), 11);
    EXPECT_EQ(f[5], "Tasa1 = '10,50%'");
    EXPECT_EQ(f[7], "Tasa2 = '21,00%'");
    EXPECT_EQ(f[9], "Tasa3 = '27,00%'");
}

TEST_F(LibroCompras, ParteDelComprobante) {
    struct Caso {
        const char* descripcion;
        QString cuentaCabecera;
        std::vector<LineaPrueba> lineas;
        const char* ocasionalCuit;  // nullptr: no occasional party
        bool opcionBuscar;
        QString prov;
        QString cuit;
    };
    const LineaPrueba compra{"5101", 100, 0, "G"};
    const std::vector<Caso> casos = {
        {"ocasional con CUIT gana",
         "2101",
         {compra},
         "20-12345678-9",
         false,
         "Juan Perez",
         "20-12345678-9"},
        {"ocasional sin CUIT pierde ante el proveedor",
         "2101",
         {compra},
         "  ",
         false,
         "Proveedor Uno",
         "30-21111111-1"},
        {"ocasional sin CUIT y cuenta que no es parte",
         "5101",
         {compra},
         "",
         false,
         "Juan Perez",
         ""},
        {"cliente en la cabecera: CUIT de Deudores",
         "1302",
         {compra},
         nullptr,
         false,
         "Cliente Dos",
         "30-12222222-2"},
        {"cuenta de ambos: CUIT de Proveedores",
         "1401",
         {compra},
         nullptr,
         false,
         "Cliente y Proveedor",
         "30-41444444-4"},
        {"sin cuenta: la primera linea de proveedor",
         "",
         {compra, {"1302", 0, 50, ""}, {"2102", 0, 50, ""}},
         nullptr,
         false,
         "Proveedor Dos",
         "30-22222222-2"},
        {"sin cuenta, solo un cliente en las lineas y sin la opcion",
         "",
         {compra, {"1302", 0, 100, ""}},
         "",
         false,
         "Juan Perez",
         ""},
        {"sin cuenta, solo un cliente en las lineas y con la opcion",
         "",
         {compra, {"1302", 0, 100, ""}},
         nullptr,
         true,
         "Cliente Dos",
         "30-12222222-2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        Db().Ejecutar("DELETE FROM AsiCabeza");
        if (c.opcionBuscar)
            GrabarValor(kOpcBuscarCuentaEnAsiento, kSi);
        else
            BorrarValor(kOpcBuscarCuentaEnAsiento);
        Asiento(1, QDate(2025, 5, 2), "FC", c.cuentaCabecera, c.lineas);
        if (c.ocasionalCuit) Ocasional(1, "Juan Perez", QString::fromLatin1(c.ocasionalCuit));
        mensajes->mostrados.clear();
        Correr(LibroIva::Compras);
        const auto filas = Filas();
        ASSERT_EQ(filas.size(), 1u);
        EXPECT_EQ(filas[0]["Prov"].toString(), c.prov);
        EXPECT_EQ(filas[0]["CUIT"].toString().trimmed(), c.cuit);
    }
}

// Headers are read by entry date and number in both modes; the book is ordered by voucher date.
TEST_F(LibroCompras, OrdenEnLosDosModos) {
    Asiento(9, QDate(2025, 3, 1), "FC", "2101", {{"5101", 10, 0, "G"}}, QVariant(),
            QStringLiteral("A"), 1, 900);
    Asiento(8, QDate(2025, 3, 1), "FC", "2101", {{"5101", 20, 0, "G"}}, QVariant(),
            QStringLiteral("A"), 1, 950);
    Asiento(7, QDate(2025, 3, 2), "FC", "2101", {{"5101", 30, 0, "G"}}, "2025-02-27");
    for (bool porComprobante : {false, true}) {
        SCOPED_TRACE(porComprobante);
        PedidoLibroIva p;
        p.porComprobante = porComprobante;
        mensajes->mostrados.clear();
        Correr(LibroIva::Compras, p);
        QStringList totales;
        for (const QVariantMap& f : Filas())
            totales << QString::number(f["Total"].toLongLong() / 10000);
        EXPECT_EQ(totales, (QStringList{"30", "20", "10"}));
    }
    EXPECT_EQ(Filas()[1]["Asiento"].toString(), "0001-00000950");
}

// The purchase book runs under the retry rule like the sales book: Cancel ends the run.
TEST_F(LibroCompras, UnErrorPreguntaYCancelarTerminaSinInforme) {
    Asiento(1, QDate(2025, 3, 10), "FC", "2101", {{"5101", 10, 0, "G"}});
    Db().Ejecutar("ALTER TABLE Ocasionales RENAME TO OcasionalesAparte");
    mensajes->Responder(Respuesta::Cancelar);
    const ResultadoLibroIva r = Correr(LibroIva::Compras);
    EXPECT_EQ(r.fin, FinLibroIva::Abandonado);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    EXPECT_EQ(estados.back(), kTextoConfirmar);
}

// Another workstation holding the year file for a moment is waited for without a question: it
// lets the file go once the run has found it busy and waited.
TEST_F(LibroCompras, OtroPuestoConElArchivoSeEsperaSinPreguntar) {
    Asiento(1, QDate(2025, 3, 10), "FC", "2101", {{"5101", 10, 0, "G"}});
    RelojConOtroPuesto relojOtro;
    InstalarReloj(&relojOtro);
    std::promise<void> tomado, soltar;
    relojOtro.alDormir = [&] { soltar.set_value(); };
    std::thread otro([&] {
        auto db = BaseDatos::Abrir(rutaBase, kClavePrueba);
        db->Ejecutar("BEGIN EXCLUSIVE");
        tomado.set_value();
        soltar.get_future().wait();
        db->Ejecutar("COMMIT");
    });
    tomado.get_future().wait();
    const ResultadoLibroIva r = Correr(LibroIva::Compras);
    // A run that did not wait leaves the other workstation holding the file: it lets it go now.
    if (relojOtro.alDormir) relojOtro.alDormir();
    otro.join();
    InstalarReloj(&reloj);
    EXPECT_GE(relojOtro.esperas, 1);
    EXPECT_EQ(r.fin, FinLibroIva::Terminado);
    EXPECT_EQ(r.comprobantes, 1);
    EXPECT_EQ(mensajes->Textos(), QStringList{kTextoProcesoFinalizado});
}

}  // namespace
