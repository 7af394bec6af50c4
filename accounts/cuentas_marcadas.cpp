#include "cuentas_marcadas.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "grilla_marcas.h"
#include "reintento.h"
#include "rutinas.h"

namespace {

// "?, ?, ..." for the kinds, bound one by one.
QString Marcadores(const QStringList& tipos) {
    QStringList m;
    for (qsizetype i = 0; i < tipos.size(); ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

Parametros Valores(const QStringList& tipos) {
    Parametros p;
    for (const QString& t : tipos) p.emplace_back(t);
    return p;
}

void ComprobarTabla(const QString& tabla) {
    if (!IdentificadorValido(tabla))
        throw ErrorOperacion(0, QStringLiteral("Nombre de tabla no válido: ") + tabla);
}

}  // namespace

void CrearCuentasMarcadas(BaseDatos& db, const QString& tabla, const QStringList& tipos) {
    ComprobarTabla(tabla);
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, tabla, QStringLiteral("Marca TEXT, Numero TEXT, Nombre TEXT"));
    db.Ejecutar(QStringLiteral("INSERT INTO temporal.%1 (Marca, Numero, Nombre) SELECT '', Numero, "
                               "Nombre FROM PlanCuentas WHERE TipoCuenta IN (%2) ORDER BY Numero")
                    .arg(tabla, Marcadores(tipos)),
                Valores(tipos));
    t.Confirmar();
}

std::vector<CuentaElegida> CuentasDelInforme(BaseDatos& db, const QString& tabla,
                                             const QStringList& tipos) {
    ComprobarTabla(tabla);
    const bool marcadas =
        db.Valor(QStringLiteral("SELECT count(*) FROM temporal.%1 WHERE upper(trim(Marca)) = 'X'")
                     .arg(tabla))
            .toLongLong() > 0;
    QString sql = QStringLiteral(
                      "SELECT Numero, Nombre FROM PlanCuentas WHERE TipoCuenta IN (%1) AND "
                      "trim(COALESCE(Numero, '')) <> ''")
                      .arg(Marcadores(tipos));
    if (marcadas)
        sql += QStringLiteral(
                   " AND Numero IN (SELECT Numero FROM temporal.%1 WHERE "
                   "upper(trim(Marca)) = 'X')")
                   .arg(tabla);
    sql += QStringLiteral(" ORDER BY Numero");
    std::vector<CuentaElegida> cuentas;
    Consulta q = db.Preparar(sql, Valores(tipos));
    while (q.Siguiente()) cuentas.push_back({q.Texto(0).trimmed(), q.Texto(1)});
    return cuentas;
}

BusquedaCuentas::BusquedaCuentas(const QString& titulo, const QString& porNumero,
                                 const QString& porNombre, GrillaMarcas* grilla, QWidget* padre)
    : QGroupBox(titulo, padre), grilla_(grilla) {
    setObjectName(QStringLiteral("fraBusquedas"));
    optBuscar[0] = new QRadioButton(porNumero, this);
    optBuscar[1] = new QRadioButton(porNombre, this);
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setAccessibleName(QStringLiteral("Texto a buscar"));
    cmdBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setAutoDefault(false);
    auto* lb = new QVBoxLayout(this);
    for (int i = 0; i < 2; ++i) {
        optBuscar[i]->setObjectName(QStringLiteral("optBuscar_%1").arg(i));
        lb->addWidget(optBuscar[i]);
    }
    lb->addWidget(txtBuscar);
    lb->addWidget(cmdBuscar);
    lb->addStretch();
    optBuscar[0]->setChecked(true);
    txtBuscar->installEventFilter(this);
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { Buscar(); });
}

int BusquedaCuentas::Buscar() {
    const bool porNumero = optBuscar[0]->isChecked();
    const int fila =
        grilla_->Buscar(porNumero ? QStringLiteral("Numero") : QStringLiteral("Nombre"),
                        txtBuscar->text().trimmed(), porNumero);
    grilla_->grdGrilla->setFocus(Qt::OtherFocusReason);
    return fila;
}

bool BusquedaCuentas::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtBuscar && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (EsEnter(k->key()) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            cmdBuscar->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QGroupBox::eventFilter(objeto, evento);
}
