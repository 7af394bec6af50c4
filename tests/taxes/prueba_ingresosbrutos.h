#pragma once
// Fixture of the gross-income tests: a company year opened as gDbEjercicio with the scratch
// database attached, a few jurisdictions, rates and accounts, and helpers to type into a
// shown window and read rows back.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <ostream>

#include "basedatos.h"
#include "entorno.h"
#include "globales.h"
#include "rutas.h"
#include "teclado.h"

// Texts in failure reports as text.
inline void PrintTo(const QString& texto, std::ostream* os) {
    *os << '"' << texto.toStdString() << '"';
}

class PruebaIngresosBrutos : public EntornoPrueba, public TecladoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        ruta_ = CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2025"));
        AbrirBaseEjercicio(ruta_);
        gNombreEmpresa = QStringLiteral("Acme SA");
        gNombreEjercicio = QStringLiteral("2025");
        Db().Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('1', 'ACTIVO', 1, '0'), ('1105', 'Retenciones IIBB', 0, '0'), "
            "('1106', 'Saldo a favor IIBB', 0, '0'), ('1107', NULL, 0, '0')");
        Db().Ejecutar(
            "INSERT INTO Provincias (Codigo, Nombre) VALUES ('CB', 'Cordoba'), "
            "('SF', 'Santa Fe'), ('TU', NULL)");
        Db().Ejecutar(
            "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, Alicuota) VALUES "
            "('CB', '01', 'Cereales', 1.5), ('CB', '02', 'Servicios', 4.75), "
            "('SF', '02', 'Servicios SF', 3), ('SF', '03', 'Sin alicuota', NULL)");
    }
    void TearDown() override {
        gDbEjercicio.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    BaseDatos& Db() { return *gDbEjercicio; }
    // A second connection to the same file, as another workstation would have.
    std::shared_ptr<BaseDatos> OtroPuesto() { return BaseDatos::Abrir(ruta_, kClavePrueba); }
    long long Contar(const QString& sql, const Parametros& p = {}) {
        return Db().Valor(sql, p).toLongLong();
    }
    // The rows of a query, each as its columns joined by "|" (Null as "<null>").
    QStringList Filas(const QString& sql, const Parametros& p = {}) {
        QStringList r;
        Consulta q = Db().Preparar(sql, p);
        while (q.Siguiente()) {
            QStringList c;
            for (int i = 0; i < q.Columnas(); ++i)
                c << (q.EsNulo(i) ? QStringLiteral("<null>") : q.Texto(i));
            r << c.join(u'|');
        }
        return r;
    }

    QStringList Mostrados() const { return mensajes->Textos(); }
    QString RutaBase() const { return ruta_; }

  private:
    QString ruta_;
};
