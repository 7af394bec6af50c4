#pragma once
// Fixture of the current-account reports: the current-account year with the repository's
// templates installed, the report control reset, helpers that read work tables back and mark
// accounts in a marked-account list with Space.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cryReport.h"
#include "grilla_marcas.h"
#include "prueba_cuentas.h"

class InformesCtaCte : public CuentasPrueba {
  protected:
    void SetUp() override {
        CuentasPrueba::SetUp();
        ReiniciarControlInforme();
        const QDir fuentes = QFileInfo(QStringLiteral(__FILE__)).dir();
        for (const char* p : {"Proyec.Rpt", "MovApli.Rpt", "SinApli.Rpt", "Reten.Rpt"})
            ASSERT_TRUE(QFile::copy(fuentes.filePath(QStringLiteral("../../Reports/") + p),
                                    CarpetaPrograma() + "/Reports/" + p))
                << p;
    }
    void TearDown() override {
        ReiniciarControlInforme();
        CuentasPrueba::TearDown();
    }

    static void Activar(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static size_t Vistas() { return ControlInforme().VistasAbiertas().size(); }
    // Marks or unmarks the row of an account with Space.
    static void Marcar(GrillaMarcas* g, const QString& cuenta) {
        for (int i = 0; i < g->CantidadFilas(); ++i)
            if (g->Valor(i, "Numero") == cuenta) g->grdGrilla->setCurrentCell(i, 1);
        g->grdGrilla->setFocus();
        QTest::keyClick(g->grdGrilla, Qt::Key_Space);
    }
    // A journal voucher with its due date (amounts in ten-thousandths).
    void Vencimiento(long long asiento, const QString& cuenta, const QString& tipo, long long monto,
                     long long pagado, const QString& vence, int origen = 1) {
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, "
            "NComp, Cuenta, Monto, Pagado, Origen) VALUES (?, '2025-03-01', '2025-03-01', ?, "
            "'Factura', ?, 'A', 3, ?, ?, ?, ?, ?)",
            {asiento, vence, tipo, asiento * 10, cuenta, monto, pagado, origen});
    }
};
