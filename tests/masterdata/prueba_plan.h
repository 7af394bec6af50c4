#pragma once
// Fixture of the chart, lookup, centre and financial-account tests: a company database opened
// as the year's database, helpers to write rows and to type into a shown window.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "basedatos.h"
#include "entorno.h"
#include "globales.h"
#include "teclado.h"

class PruebaPlan : public EntornoPrueba, public TecladoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        ruta_ = CrearEjercicio(1, QStringLiteral("Empresa Prueba"), QStringLiteral("2024"));
        gDbEjercicio = BaseDatos::Abrir(ruta_, kClavePrueba);
        gNombreEmpresa = QStringLiteral("Empresa Prueba");
        gNombreEjercicio = QStringLiteral("2024");
    }
    void TearDown() override {
        gDbEjercicio.reset();
        EntornoPrueba::TearDown();
    }

    BaseDatos& Db() { return *gDbEjercicio; }

    // A second connection to the same file, as another workstation would have.
    std::shared_ptr<BaseDatos> OtroPuesto() { return BaseDatos::Abrir(ruta_, kClavePrueba); }

    void Cuenta(const QString& numero, const QString& nombre, int imputable,
                const QVariant& tipo = QStringLiteral("0"), const QString& sumariza = {}) {
        Db().Ejecutar(QStringLiteral("INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, "
                                     "TipoCuenta, Sumariza, ImputaAsientos) VALUES (?,?,?,?,?,1)"),
                      {numero, nombre, imputable, tipo, sumariza});
    }
    void Movimiento(const QString& cuenta, int asiento = 1) {
        Db().Ejecutar(QStringLiteral("INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe) "
                                     "VALUES (?, '2024-01-02', ?, 10000)"),
                      {asiento, cuenta});
    }
    // The allocation table of the current-account and cash vouchers, as its subsystem keeps it.
    void CrearFonFinan() {
        if (!Db().ExisteTabla(QStringLiteral("FonFinan")))
            Db().Ejecutar(QStringLiteral(
                "CREATE TABLE FonFinan (NumFin INTEGER PRIMARY KEY, Asiento INTEGER, TOper "
                "INTEGER, NumRec INTEGER, Origen INTEGER, Fecha TEXT, CuentaDisp TEXT, CuentaFin "
                "TEXT, CenCos TEXT, Monto INTEGER)"));
    }
    void Imputacion(const QString& cuentaFin, const QString& cenCos) {
        CrearFonFinan();
        Db().Ejecutar(QStringLiteral("INSERT INTO FonFinan (Asiento, TOper, NumRec, Origen, Fecha, "
                                     "CuentaDisp, CuentaFin, CenCos, Monto) VALUES "
                                     "(1, 0, 1, 0, '2024-01-02', '1101', ?, ?, 10000)"),
                      {cuentaFin, cenCos});
    }
    long long Contar(const QString& sql, const Parametros& p = {}) {
        return Db().Valor(sql, p).toLongLong();
    }

    QStringList Mostrados() const { return mensajes->Textos(); }

  private:
    QString ruta_;
};
