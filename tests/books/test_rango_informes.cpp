// The date and account range that opens the filter of the trial balance, the consolidated
// trial balance and the ledger: four rows, top to bottom, each caption the label of its field
// (the field's accessible name, Alt and the underlined letter reach it) to the field's left, and
// the account's name to the right of its account field.
#include <QLabel>
#include <QLineEdit>

#include "frmInfMayor.h"
#include "frmInfSumas.h"
#include "frmInfSumasConsolidado.h"
#include "prueba_libros.h"

namespace {

using RangoInformes = PruebaLibros;

// The label whose buddy is `campo`.
QLabel* EtiquetaDe(QWidget* ventana, QWidget* campo) {
    for (QLabel* l : ventana->findChildren<QLabel*>())
        if (l->buddy() == campo) return l;
    return nullptr;
}

// Whether `b` stands to the right of `a` on the same row of the window.
bool ALaDerecha(const QWidget* a, const QWidget* b, const QWidget* ventana) {
    const QRect ra(a->mapTo(ventana, QPoint()), a->size());
    const QRect rb(b->mapTo(ventana, QPoint()), b->size());
    return ra.right() < rb.left() && rb.top() < ra.bottom() && ra.top() < rb.bottom();
}

}  // namespace

TEST_F(RangoInformes, FechasYCuentasEnCuatroFilas) {
    std::unique_ptr<QWidget> ventanas[] = {std::make_unique<frmInfSumas>(),
                                           std::make_unique<frmInfSumasConsolidado>(),
                                           std::make_unique<frmInfMayor>()};
    const char* const filas[][3] = {{"medFechaD", "&Desde Fecha:", "Desde Fecha"},
                                    {"medFechaH", "&Hasta Fecha:", "Hasta Fecha"},
                                    {"medCuentaD", "Desde &Cuenta:", "Desde Cuenta"},
                                    {"medCuentaH", "Hasta C&uenta:", "Hasta Cuenta"}};
    for (const auto& v : ventanas) {
        SCOPED_TRACE(v->objectName().toStdString());
        Mostrar(v.get());
        int arriba = -1;
        for (const auto& [campo, etiqueta, accesible] : filas) {
            SCOPED_TRACE(campo);
            auto* c = v->findChild<QLineEdit*>(QString::fromLatin1(campo));
            ASSERT_NE(c, nullptr);
            QLabel* l = EtiquetaDe(v.get(), c);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->text(), etiqueta);
            EXPECT_EQ(c->accessibleName(), accesible);
            EXPECT_TRUE(ALaDerecha(l, c, v.get()));
            const int y = c->mapTo(v.get(), QPoint()).y();
            EXPECT_GT(y, arriba);
            arriba = y;
        }
        for (const char* cuenta : {"D", "H"}) {
            auto* c = v->findChild<QLineEdit*>(QStringLiteral("medCuenta") + cuenta);
            auto* nombre = v->findChild<QLabel*>(QStringLiteral("lblCuenta") + cuenta);
            ASSERT_TRUE(c && nombre);
            EXPECT_TRUE(ALaDerecha(c, nombre, v.get())) << cuenta;
        }
    }
}
