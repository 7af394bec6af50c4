// The receipt printed on the recording surface: header, body, the two lists and the footer,
// from F4 and from the question at the end of a save.

#include "clsNum2Let.h"
#include "impresion_recibo.h"
#include "prueba_retenciones.h"

namespace {

class ImpresionRecibo : public RetencionPrueba {
  protected:
    // The texts printed as "x,y:text" (right-aligned amounts as "<x_end,y:text").
    QStringList Textos() const {
        QStringList r;
        for (const auto& t : superficie->textos) r << t.texto;
        return r;
    }
    // The first text printed with those words (at that x, when given).
    const SuperficieGrabada::Texto* Buscar(const QString& texto, double x = -1) const {
        for (const auto& t : superficie->textos)
            if (t.texto == texto && (x < 0 || t.x == x)) return &t;
        return nullptr;
    }
    // Expects the text at (x, y) in that font.
    void En(const QString& texto, double x, double y, const QString& fuente = "Arial",
            double tamanio = 9, bool negrita = false) {
        SCOPED_TRACE(texto.toStdString());
        const auto* t = Buscar(texto, x);
        ASSERT_NE(t, nullptr) << Textos().join(" | ").toStdString();
        EXPECT_EQ(t->y, y);
        EXPECT_EQ(t->fuente.nombre, fuente);
        EXPECT_EQ(t->fuente.tamanio, tamanio);
        EXPECT_EQ(t->fuente.negrita, negrita);
    }
    // Expects an amount in Courier New 9 ending at x on the line at y.
    void Derecha(const QString& texto, double fin, double y) {
        SCOPED_TRACE(texto.toStdString());
        const SuperficieGrabada::Texto* t = nullptr;
        for (const auto& e : superficie->textos)
            if (e.texto == texto && e.y == y) t = &e;
        ASSERT_NE(t, nullptr) << Textos().join(" | ").toStdString();
        EXPECT_EQ(t->Fin(), fin);
        EXPECT_EQ(t->fuente.nombre, "Courier New");
    }
    // A receipt of the operation being saved with Yes to the print question.
    void GrabarEImprimir(int toper, const QString& destino, const QString& importe,
                         const std::function<void()>& grillas = {}) {
        gRetencionesGanancias = false;
        Nuevo(toper);
        InstalarRetencionEImpresion(*ed);
        ed->abrirImpresora = [this] { return superficie; };
        Cabecera(destino, importe);
        ed->cabecera.fComp = "12/06/2025";
        if (grillas) grillas();
        mensajes->Responder(Respuesta::Aceptar);
        mensajes->Responder(Respuesta::Si);
        ASSERT_TRUE(ed->Grabar()) << Mostrados().join('\n').toStdString();
        EXPECT_TRUE(superficie->terminado);
    }
};

TEST_F(ImpresionRecibo, PagoConRetencionAplicacionesYFinanzas) {
    Factura(50, 1000, 210);
    NuevoPago("1210");
    ed->cabecera.cheque = "4455";
    ed->cabecera.banco = "Banco Nación";
    Aplicar(50, "1210", "2102");
    Asignar("V01", "F02", "1210");
    Dialogo(true);
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Cancelar);
    mensajes->Responder(Respuesta::Si);
    ASSERT_TRUE(ed->Grabar()) << Mostrados().join('\n').toStdString();
    const QString numero = ed->cabecera.numero;
    EXPECT_EQ(Mostrados().last(), "¿Desea imprimir el comprobante de pago?");
    ASSERT_TRUE(superficie->terminado);

    // Header.
    En("Acme SA", 200, 100, "Arial", 9, true);
    EXPECT_TRUE(Buscar("Acme SA")->fuente.subrayado);
    En("COMPROBANTE DE PAGO CTA.CTE.", 3400, 100, "Ms Sans Serif", 11, true);
    En("ASIENTO: 101", 200, 500, "Arial", 10, true);
    En("PAGO  Nro: " + numero, 200, 800, "Arial", 10, true);
    En("Fecha: 10/06/2025", 2600, 800);
    En("Realiz: 10/06/2025", 4300, 800);
    En("Detalle: Recibo de prueba", 6200, 800);
    // Body: the withholding as saved, the total beside the destination.
    En("Cuenta Financiera: 1101", 200, 1250);
    En("Banco Uno", 2600, 1250);
    Derecha("1200,00", 9900, 1250);
    En("Ret.Imp.Ganan.: 2160", 200, 1550);
    En("Retención Ganancias a depositar", 2600, 1550);
    Derecha("10,00", 9900, 1550);
    En("Otra Reten.: ", 200, 1850);
    En("Cuenta Destino: 2102", 200, 2150);
    En("Proveedor Dos", 2600, 2150);
    Derecha("1210,00", 9900, 2150);
    En("Cheque Nro: 4455", 200, 2450);
    En("Banco: Banco Nación", 2600, 2450);
    // The applications list.
    En("IMPUTACION CUENTA CORRIENTE", 3400, 2950, "Ms Sans Serif", 10, true);
    En("Aplicar/Aplicado", 9550, 3250, "Arial", 9, true);
    const auto* tc = Buscar("FC");
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(tc->x, 200);
    En("0001-", 1200, tc->y, "Ms Sans Serif");
    En("00000050", 1650, tc->y, "Ms Sans Serif");
    // The allocation list.
    En("IMPUTACION FINANCIERA", 3900, Buscar("IMPUTACION FINANCIERA")->y, "Ms Sans Serif", 10,
       true);
    En("V01", 200, Buscar("V01")->y);
    En("F02", 4500, Buscar("V01")->y);
    Derecha("1.210,00", 9900, Buscar("V01")->y);
    // The grids' blank rows are not printed.
    EXPECT_EQ(Buscar("**"), nullptr);
    EXPECT_EQ(Buscar("***"), nullptr);
    // Footer: the supplier, the total in words and the signature.
    const double pie = superficie->AltoPagina() - 2900;
    En("Entregamos a", 200, pie);
    En("Proveedor Dos", 1400, pie, "Arial", 9, true);
    clsNum2Let letras;
    letras.setNumero(Importe::DesdeDiezmilesimos(1210 * P));
    letras.setMoneda("Pesos");
    En("la cantidad de " + letras.ALetra().trimmed(), 200, pie + 300);
    EXPECT_TRUE(Buscar("la cantidad de Un mil doscientos diez pesos con 00/100"));
    En("Firma p/ Proveedor Dos", 5800, pie + 1300, "Arial", 9, true);
    bool firma = false;
    for (const auto& l : superficie->trazos)
        firma |= l.x1 == 5000 && l.x2 == 8700 && l.y1 == pie + 1200;
    EXPECT_TRUE(firma);
}

// A collection without applications prints no applications list; it is received from the
// customer and signed for the company.
TEST_F(ImpresionRecibo, CobroSinAplicaciones) {
    GrabarEImprimir(kCobro, "1301", "100");
    EXPECT_EQ(Buscar("IMPUTACION CUENTA CORRIENTE"), nullptr);
    EXPECT_EQ(Buscar("IMPUTACION FINANCIERA"), nullptr);
    En("COMPROBANTE DE COBRO CTA.CTE.", 3400, 100, "Ms Sans Serif", 11, true);
    En("Realiz: 12/06/2025", 4300, 800);
    En("Recibimos de", 200, superficie->AltoPagina() - 2900);
    En("Firma p/ Acme SA", 5800, superficie->AltoPagina() - 1600, "Arial", 9, true);
    EXPECT_TRUE(Buscar("la cantidad de Cien pesos con 00/100"))
        << Textos().join(" | ").toStdString();
    // No cheque: no bank.
    EXPECT_EQ(Buscar("Banco: "), nullptr);
}

// A transfer ends after the lists: no footer.
TEST_F(ImpresionRecibo, TransferenciaSinPie) {
    GrabarEImprimir(kTransferencia, "1102", "50");
    En("COMPROBANTE DE TRANSFERENCIA CTA.CTE.", 3400, 100, "Ms Sans Serif", 11, true);
    En("TRANS Nro: " + ed->cabecera.numero, 200, 800, "Arial", 10, true);
    for (const auto& t : superficie->textos) {
        EXPECT_FALSE(t.texto.startsWith("Firma p/"));
        EXPECT_FALSE(t.texto.startsWith("la cantidad de"));
        EXPECT_NE(t.texto, "Recibimos de");
    }
}

// F4: nothing started yet, the question's No, and no printer.
TEST_F(ImpresionRecibo, F4) {
    ed = std::make_unique<EditorRecibo>(db);
    InstalarRetencionEImpresion(*ed);
    ImprimirComprobanteRecibo(*ed);
    EXPECT_EQ(Mostrados(), QStringList({"No hay ningún comprobante activo"}));

    Nuevo(kCobro);
    InstalarRetencionEImpresion(*ed);
    ed->abrirImpresora = [] { return std::shared_ptr<SuperficieImpresion>(); };
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::No);
    ImprimirComprobanteRecibo(*ed);
    EXPECT_EQ(mensajes->mostrados.back().porDefecto, Respuesta::No);
    mensajes->Responder(Respuesta::Si);
    ImprimirComprobanteRecibo(*ed);
    EXPECT_EQ(Mostrados(), QStringList({"¿Desea imprimir el comprobante de cobro?",
                                        "¿Desea imprimir el comprobante de cobro?",
                                        "No hay una impresora instalada"}));
}

}  // namespace

namespace {

// In the window, before any receipt: F4 and F11 say there is nothing to print.
TEST_F(ImpresionRecibo, TeclasDeLaVentanaSinComprobante) {
    Abrir();
    w->Editor().abrirImpresora = [this] { return superficie; };
    QTest::keyClick(w.get(), Qt::Key_F4);
    QTest::keyClick(w.get(), Qt::Key_F11);
    EXPECT_EQ(Mostrados(), QStringList({kMsgSinComprobanteActivo, kMsgComprobanteSinRetencion}));
    EXPECT_TRUE(superficie->textos.empty());
}

}  // namespace
