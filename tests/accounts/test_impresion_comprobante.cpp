// The print pieces the receipt and the cash voucher share, on the recording surface: the
// footer with and without a counterparty, and the financial allocation with its sum.

#include <gtest/gtest.h>

#include "entorno.h"
#include "formato.h"
#include "impresion.h"
#include "impresion_comprobante.h"

namespace {

const SuperficieGrabada::Texto* Buscar(const SuperficieGrabada& s, const QString& texto) {
    for (const auto& t : s.textos)
        if (t.texto == texto) return &t;
    return nullptr;
}

FilaFinanzas Fila(const QString& centro, const QString& cuenta, const QString& importe) {
    FilaFinanzas f;
    f.cenCos = centro;
    f.cuentaFin = cuenta;
    f.importe = importe;
    return f;
}

// On a workstation with the Argentine regional values.
class PieImpreso : public EntornoPrueba {};
class ImputacionImpresa : public EntornoPrueba {};

TEST_F(PieImpreso, ConContraparteNombraFirmaYTrazaLaLinea) {
    SuperficieGrabada s;
    PieComprobante p;
    p.cobro = true;
    p.nombre = QStringLiteral("Cliente Uno");
    p.total = *LeerImporte(QStringLiteral("1234,5"));
    p.moneda = QStringLiteral("Pesos");
    p.lineaFirma = true;
    p.firma = QStringLiteral("Acme SA");
    ImprimirPieComprobante(s, p);

    const double pie = s.AltoPagina() - 2900;
    ASSERT_NE(Buscar(s, "Recibimos de"), nullptr);
    EXPECT_EQ(Buscar(s, "Recibimos de")->y, pie);
    const auto* nombre = Buscar(s, "Cliente Uno");
    ASSERT_NE(nombre, nullptr);
    EXPECT_EQ(nombre->x, 1400);
    EXPECT_TRUE(nombre->fuente.negrita);
    const auto* letras =
        Buscar(s, "la cantidad de Un mil doscientos treinta y cuatro pesos con 50/100");
    ASSERT_NE(letras, nullptr);
    EXPECT_EQ(letras->y, pie + 300);
    ASSERT_EQ(s.trazos.size(), 1u);
    EXPECT_EQ(s.trazos[0].y1, pie + 1200);
    ASSERT_NE(Buscar(s, "Firma p/ Acme SA"), nullptr);
    EXPECT_EQ(Buscar(s, "Firma p/ Acme SA")->y, pie + 1300);
}

TEST_F(PieImpreso, SinContraparteNiFirmanteSoloElTotal) {
    SuperficieGrabada s;
    PieComprobante p;
    p.total = *LeerImporte(QStringLiteral("2"));
    ImprimirPieComprobante(s, p);
    QStringList textos;
    for (const auto& t : s.textos) textos << t.texto;
    EXPECT_EQ(textos, QStringList({"Entregamos a", "la cantidad de Dos  con 00/100"}));
    EXPECT_TRUE(s.trazos.empty());
}

TEST_F(PieImpreso, LaFirmaSeCortaEnCincuentaCaracteres) {
    SuperficieGrabada s;
    PieComprobante p;
    p.firma = QString(60, QLatin1Char('x'));
    ImprimirPieComprobante(s, p);
    EXPECT_NE(Buscar(s, "Firma p/ " + QString(50, QLatin1Char('x'))), nullptr);
}

TEST_F(ImputacionImpresa, FilasSinCentroYSumaAlineadasAlBorde) {
    SuperficieGrabada s;
    double y = 1000;
    ImprimirImputacionFinanciera(
        s, y, {Fila("10", "F01", "1000,5"), Fila("", "F02", "234"), Fila("11", "F03", "x")}, 9800,
        QStringLiteral("##########,##0.00"));

    const auto* titulo = Buscar(s, "IMPUTACION FINANCIERA");
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->y, 1500);
    EXPECT_NE(Buscar(s, "***"), nullptr);  // the row without a centre
    // Each amount and the sum end at the edge, in Courier New; a text that is no number is 0.
    for (const QString importe : {"1.000,50", "234,00", "0,00", "1.234,50"}) {
        SCOPED_TRACE(importe.toStdString());
        const auto* t = Buscar(s, importe);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Fin(), 9800);
        EXPECT_EQ(t->fuente.nombre, "Courier New");
    }
    EXPECT_TRUE(Buscar(s, "1.234,50")->fuente.negrita);
    // The three rows under the titles, the rule and the sum 150 below it.
    EXPECT_EQ(y, 1500 + 300 + 200 + 3 * 200 + 300 + 150);
    EXPECT_EQ(Buscar(s, "1.234,50")->y, y);
}

}  // namespace
