// The runs of the VAT books and of the month's gross-income windows while another workstation
// holds the year (corridas_otro_puesto.h): let go at the retry rule's first wait, the run ends as
// without it; held past the rule's limit, its question answered Cancelar ends the run with
// nothing else said and the window idle, and the next run works.
#include <QLineEdit>
#include <QListWidget>

#include "corridas_otro_puesto.h"

namespace {

void Texto(QWidget* w, const char* campo, const QString& texto) {
    auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(campo));
    ASSERT_NE(e, nullptr) << campo;
    e->setText(texto);
}

void MarzoDe2025(QWidget* w) {
    Texto(w, "medMes", QStringLiteral("03"));
    Texto(w, "medYear", QStringLiteral("2025"));
}

class CorridasImpuestosConOtroPuesto : public CorridasConOtroPuesto {
  protected:
    void SetUp() override {
        CorridasConOtroPuesto::SetUp();
        OpcionesGenerador o = AnioChico(false);
        o.comprobantesIva = true;
        o.ingresosBrutos = true;
        o.jurisdicciones = 4;
        o.productosPorJurisdiccion = 3;
        ASSERT_NO_FATAL_FAILURE(PrepararAnio(QStringLiteral("ImpuestosOtroPuesto"), o));
    }
};

}  // namespace

// Every window of the VAT books and of gross income that starts a run.
TEST_F(CorridasImpuestosConOtroPuesto, CadaCorridaEsperaOTerminaConLaPregunta) {
    ComprobarConOtroPuesto({
        {"LibroIvaVentas", "frmInfIvaVentas", {}, {}, {}},
        {"LibroIvaCompras", "frmInfIvaCompras", {}, {}, {}},
        {"ControlDelMes", "frmInfControlIB", MarzoDe2025, {}, {}},
        {"ProcesoDelMes",
         "frmInfListIB",
         MarzoDe2025,
         {},
         [](QWidget* w) {
             QStringList r;
             const auto* lista = w->findChild<QListWidget*>(QStringLiteral("List1"));
             for (int i = 0; lista && i < lista->count(); ++i) r << lista->item(i)->text();
             return r;
         }},
    });
}
