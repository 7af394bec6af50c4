#pragma once
// The runs of the report windows of the books as a user makes them (corridas_informe.h): each
// window by its registered name with the fields and options it needs, on a generated year with
// what the balance sheets read besides the entries.

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <vector>

#include "basedatos.h"
#include "corridas_informe.h"
#include "grilla_marcas.h"

// `asientos` entries of five lines over 2,000 accounts, with current accounts (their vouchers and
// receipts in proportion) for the composition, the consolidation and the sources and uses of
// funds.
inline OpcionesGenerador OpcionesLibros(int asientos) {
    OpcionesGenerador o;
    o.asientos = asientos;
    o.cuentasCorrientes = true;
    o.recibosCtaCte = true;
    o.facturas = asientos / 5;
    o.recibos = asientos * 2 / 15;
    o.aplicaciones = asientos * 2 / 5;
    o.transportados = asientos / 150;
    return o;
}

// What the balance sheets read besides the entries: accounts restated by indices, the R.E.I.
// account, the indices, a currency with its rates and the summarised chart.
inline void DatosDeBalances(BaseDatos& db) {
    Transaccion t(db);
    db.Ejecutar(
        "UPDATE PlanCuentas SET TipoAjuste = 1 WHERE IMPUTABLE = 0 AND CAST(substr(Numero, 3) "
        "AS INTEGER) % 3 = 0");
    db.Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, Sumariza, TipoAjuste) VALUES "
        "('599999', 'R.E.I.', 0, '59', 0)");
    db.Ejecutar("UPDATE Parametros SET REI = '599999'");
    for (int anio : {2024, 2025}) {
        Parametros v{anio};
        for (int m = 0; m < 12; ++m) v.emplace_back(100.0 + (anio - 2024) * 40 + m * 3.5);
        db.Ejecutar(
            "INSERT INTO Indices (Year, Enero, febrero, marzo, abril, mayo, junio, julio, agosto, "
            "septiembre, octubre, noviembre, diciembre) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)",
            v);
    }
    db.Ejecutar("INSERT INTO Monedas (Moneda1) VALUES ('Dólar')");
    for (QDate d(2025, 1, 1); d.year() == 2025; d = d.addDays(1))
        db.Ejecutar("INSERT INTO Cotizaciones (Fecha, Moneda1) VALUES (?, ?)",
                    {FechaSql(d), 900.0 + d.dayOfYear()});
    for (int s = 0; s < 50; ++s)
        db.Ejecutar(
            "INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE, Sumariza) VALUES (?, ?, "
            "0, '')",
            {QStringLiteral("R%1").arg(s, 2, 10, QLatin1Char('0')),
             QStringLiteral("Rubro %1").arg(s)});
    db.Ejecutar(
        "UPDATE PlanCuentas SET Reflejo = 'R' || substr('0' || (CAST(substr(Numero, 1, 2) AS "
        "INTEGER) % 50), -2) WHERE IMPUTABLE = 0");
    t.Confirmar();
}

inline void Texto(QWidget* w, const char* campo, const QString& texto) {
    auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(campo));
    ASSERT_NE(e, nullptr) << campo;
    e->setText(texto);
}

inline void Marcar(QWidget* w, const char* control) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(control));
    ASSERT_NE(b, nullptr) << control;
    b->setChecked(true);
}

// Both years of the list of years to consolidate.
inline void MarcarEjercicios(QWidget* w) {
    auto* g = w->findChild<GrillaMarcas*>(QStringLiteral("grdEjer"));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->CantidadFilas(), 2);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(g->AlternarMarca(i));
}

// The funds accounts the sources and uses of funds are asked for: the first twenty.
inline void MarcarFondos(QWidget* w, const char* tipo) {
    Marcar(w, tipo);
    auto* g = w->findChild<GrillaMarcas*>();
    ASSERT_NE(g, nullptr);
    ASSERT_GT(g->CantidadFilas(), 60);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(g->AlternarMarca(i));
}

// The journals of the first half of the year.
inline void PrimerSemestre(QWidget* w) {
    Texto(w, "medFechaD", QStringLiteral("01/01/2025"));
    Texto(w, "medFechaH", QStringLiteral("30/06/2025"));
}

inline const std::vector<CorridaInforme> kCorridasLibros = {
    {"Diario", "frmInfDiario", PrimerSemestre},
    {"DiarioResumen", "frmInfDiarioResumen", PrimerSemestre},
    {"DiarioCopiativo", "frmInfDiarioCopiativo",
     [](QWidget* w) {
         PrimerSemestre(w);
         Texto(w, "medRenum", QStringLiteral("0000001"));
     }},
    {"DiarioResumenCopiativo", "frmInfDiarioResumenCopiativo",
     [](QWidget* w) {
         PrimerSemestre(w);
         Texto(w, "medRenum", QStringLiteral("0000001"));
     }},
    {"Sumas", "frmInfSumas", {}},
    {"BalanceHistorico", "frmInfBalanceHistorico", {}},
    {"BalanceResumido", "frmInfBalanceHistoricoResumen", {}},
    {"BalanceAjustado", "frmInfBalanceAjustado",
     [](QWidget* w) {
         w->findChild<QComboBox*>(QStringLiteral("cboMes"))->setCurrentIndex(11);
         Texto(w, "medYear", QStringLiteral("2025"));
     }},
    {"AsientoREI", "frmInfBalanceAjustado",
     [](QWidget* w) {
         w->findChild<QComboBox*>(QStringLiteral("cboMes"))->setCurrentIndex(11);
         Texto(w, "medYear", QStringLiteral("2025"));
         Marcar(w, "Check_2");
     }},
    {"BalanceConvertido", "frmInfBalanceConvertido", {}},
    {"EOAFCentros", "frmInfEOAF", [](QWidget* w) { MarcarFondos(w, "optTipo_0"); }},
    {"EOAFCuentasFin", "frmInfEOAF", [](QWidget* w) { MarcarFondos(w, "optTipo_1"); }},
    {"EOAFCentrosCuentasFin", "frmInfEOAF", [](QWidget* w) { MarcarFondos(w, "optTipo_2"); }},
    {"ComposicionSaldos", "frmInfCompSaldos", {}},
    {"SumasConsolidado", "frmInfSumasConsolidado",
     [](QWidget* w) {
         Texto(w, "medFechaD", QStringLiteral("01/01/2025"));
         Texto(w, "medFechaH", QStringLiteral("31/12/2025"));
         Texto(w, "medFechaVencidos", QStringLiteral("30/06/2025"));
         MarcarEjercicios(w);
     }},
    {"SaldosUnificados", "frmInfSaldosUnificados",
     [](QWidget* w) {
         Texto(w, "medFechaH", QStringLiteral("31/12/2025"));
         Texto(w, "medFechaVencidos", QStringLiteral("30/06/2025"));
         Marcar(w, "optListado_1");
         for (const char* c : {"txtSaldo", "txtDesde", "txtHasta"}) Texto(w, c, "0");
         MarcarEjercicios(w);
     }},
    {"PlanDeCuentas", "frmInfPlanDeCuentasGlobal", [](QWidget* w) { Marcar(w, "optTipo_2"); }},
};
