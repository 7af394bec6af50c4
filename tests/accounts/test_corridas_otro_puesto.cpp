// The runs of the current-account reports and of the customer and supplier listings while
// another workstation holds the year (corridas_otro_puesto.h): let go at the retry rule's first
// wait, the run ends as without it; held past the rule's limit, its question answered Cancelar
// ends the run with nothing else said and the window idle, and the next run works.
#include <QComboBox>
#include <QLineEdit>

#include "basedatos.h"
#include "corridas_otro_puesto.h"

namespace {

void Texto(QWidget* w, const char* campo, const QString& texto) {
    auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(campo));
    ASSERT_NE(e, nullptr) << campo;
    e->setText(texto);
}

void Combo(QWidget* w, const char* nombre, int indice) {
    auto* c = w->findChild<QComboBox*>(QString::fromLatin1(nombre));
    ASSERT_NE(c, nullptr) << nombre;
    c->setCurrentIndex(indice);
}

class CorridasCuentasConOtroPuesto : public CorridasConOtroPuesto {
  protected:
    void SetUp() override {
        CorridasConOtroPuesto::SetUp();
        ASSERT_NO_FATAL_FAILURE(
            PrepararAnio(QStringLiteral("CuentasOtroPuesto"), AnioChico(true), [](BaseDatos& db) {
                // Withholdings of March 2025, one per supplier.
                db.Ejecutar(QStringLiteral(
                    "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE) SELECT "
                    "printf('2025-03-%02d', 1 + rowid % 28), Numero, rowid, NULL, 1000000 FROM "
                    "PlanCuentas WHERE IMPUTABLE = 0 AND TipoCuenta = '2'"));
            }));
    }
};

}  // namespace

// Every window of current accounts that starts a run.
TEST_F(CorridasCuentasConOtroPuesto, CadaCorridaEsperaOTerminaConLaPregunta) {
    ComprobarConOtroPuesto({
        {"ListadoDeClientes", "frmInfDeudores", {}, {}, {}},
        {"ListadoDeProveedores", "frmInfProveedores", {}, {}, {}},
        {"Proyecciones", "frmInfProyecciones", [](QWidget* w) { Combo(w, "cboTipo", 1); }, {}, {}},
        {"Aplicaciones",
         "frmInfMovPendApli",
         [](QWidget* w) { Texto(w, "txtTComp", QStringLiteral("FV")); },
         {},
         {}},
        {"PendientesFinancieros", "frmInfMovPendientes", {}, {}, {}},
        {"Retenciones",
         "frmInfRetenciones",
         [](QWidget* w) {
             Combo(w, "cboMes", 2);
             Texto(w, "medYear", QStringLiteral("2025"));
         },
         {},
         {}},
    });
}
