#pragma once
// Fixture of the customer, supplier and withholding-regime tests: the current-account company
// year (prueba_cuentas.h) with jurisdictions, regimes, a scale and filled party rows, and
// helpers that type into a shown window and read rows back.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "prueba_cuentas.h"

class PartesPrueba : public CuentasPrueba {
  protected:
    void SetUp() override {
        CuentasPrueba::SetUp();
        db->Ejecutar(
            "INSERT INTO Provincias (Codigo, Nombre) VALUES ('BA', 'Buenos Aires'), "
            "('CB', 'Cordoba')");
        // 2105 the withholding account, 3101 a supplier with a full row; 5000 summary of
        // results.
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('2105', 'Retenciones a depositar', 0, '0'), ('3101', 'Proveedor Dos', 0, '4'), "
            "('5', 'RESULTADOS', 1, '8')");
        db->Ejecutar(
            "INSERT INTO Retenciones (Codigo, Concepto, Insc, NoInsc, Minimo, CuentaRet, "
            "RetMinima) VALUES ('078', 'Enajenacion de bienes muebles', 2, 10, 224000000, "
            "'2105', 1200000), ('116', 'Honorarios', NULL, NULL, NULL, '2105', NULL)");
        db->Ejecutar(
            "UPDATE Deudores SET Contacto = 'Juan Perez', Domicilio = 'Mitre 100', Localidad = "
            "'Rosario', CodPos = '2000', Provincia = 'BA', CUIT = '20-12345678-9', CondIVA = "
            "'Responsable Inscripto', Telefonos = '4400000', Telefax = '4400001', EMAIL = "
            "'jp@example.com' WHERE Numero = '1301'");
        db->Ejecutar(
            "INSERT INTO Proveedores (Numero, Contacto, Domicilio, Localidad, CodPos, Provincia, "
            "CUIT, CondIVA, Telefonos, Telefax, EMAIL, CODRET, Inscripto) VALUES ('3101', 'Ana "
            "Gomez', 'Belgrano 5', 'Cordoba', '5000', 'CB', '27-22222222-3', 'Monotributo', "
            "'351000', '351001', 'ana@example.com', '078', 2)");
    }

    // A second connection to the same file, as another workstation would have.
    std::shared_ptr<BaseDatos> OtroPuesto() { return BaseDatos::Abrir(ruta, kClavePrueba); }

    // Runs `accion` on the modal window that the next step opens, once it shows.
    template <class Ventana>
    static void AlAbrirse(std::function<void(Ventana&)> accion) {
        QTimer::singleShot(0, [accion] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* v = qobject_cast<Ventana*>(modal);
            if (!v) {
                ADD_FAILURE() << "no se abrió la ventana esperada";
                if (modal) modal->close();
                return;
            }
            accion(*v);
        });
    }
};
