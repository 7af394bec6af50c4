/*
 * Adds to the shared VAT accounts window what purchases need: the drop-down in the perception
 * group and the focus rules of two slots. The constants are positions in the purchase lists of
 * RanurasIva and GruposIva, so they must change with those lists. Preparar comes last in the
 * constructor, once the drop-down and the rules exist.
 */
#include "frmActuIvaCompras.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {
// Slots of the perception and of the third-party withholding (RanurasIva order).
constexpr int kRanuraPerCompras = 11;
constexpr int kRanuraRetTerceros = 12;
constexpr int kGrupoPercepcion = 4;
}  // namespace

frmActuIvaCompras::frmActuIvaCompras(QWidget* padre)
    : VentanaCuentasIva(LibroIva::Compras, kTituloCuentasIvaCompras, padre) {
    setObjectName(QStringLiteral("frmActuIvaCompras"));
    cboPerComprasSumaResta = new QComboBox(grupos.at(kGrupoPercepcion));
    cboPerComprasSumaResta->setObjectName(QStringLiteral("cboPerComprasSumaResta"));
    cboPerComprasSumaResta->addItems({QStringLiteral("Suma"), QStringLiteral("Resta")});
    // Qt selects the first entry when items are added to an empty drop-down; -1 undoes that, so
    // "Suma" is not taken as chosen by default.
    cboPerComprasSumaResta->setCurrentIndex(-1);
    auto* leyenda =
        new QLabel(QStringLiteral("en el total de la factura"), grupos.at(kGrupoPercepcion));
    leyenda->setBuddy(cboPerComprasSumaResta);
    cboPerComprasSumaResta->setAccessibleName(
        QStringLiteral("Percepción en el total de la factura"));
    QGridLayout* l = LayoutGrupo(kGrupoPercepcion);
    l->addWidget(cboPerComprasSumaResta, 1, 0);
    l->addWidget(leyenda, 1, 1, 1, 3);

    soloReglaMueve = {kRanuraPerCompras, kRanuraRetTerceros};
    soloF1 = {kRanuraRetTerceros};
    sinAspectoFoco = {kRanuraRetTerceros};
    Preparar(cboPerComprasSumaResta, kRanuraPerCompras);
}

void frmActuIvaCompras::MostrarSumaResta(const QVariant& valor) {
    const bool suma = !valor.isNull() && valor.toString() == QStringLiteral("S");
    cboPerComprasSumaResta->setCurrentIndex(suma ? 0 : 1);
}

QString frmActuIvaCompras::SumaResta() const {
    return cboPerComprasSumaResta->currentText().left(1);
}
