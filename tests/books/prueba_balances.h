#pragma once
// Fixture of the balance-sheet tests: a hand-computed year on a chart of four headings.
//   1 ACTIVO {11 Caja, 12 Mercaderías "Por Indices"}, 2 PASIVO {21 Proveedores},
//   3 PATRIMONIO NETO {31 Capital "Por Indices"}, 4 RESULTADOS {41 Ventas, 42 R.E.I.}
//   01/01/2025 Caja D 1.000 / Capital H 1.000; 15/03 Mercaderías D 600 / Proveedores H 600;
//   20/06 Caja D 500 / Ventas H 500; indices 2025: January 100, March 110, June 120,
//   December 132; Parametros.REI = 42.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "balance.h"
#include "balances.h"
#include "mensajes.h"
#include "prueba_libros.h"

class PruebaBalances : public PruebaLibros {
  protected:
    void SetUp() override {
        PruebaLibros::SetUp();
        db->Ejecutar("DELETE FROM PlanCuentas");
        Cuenta("1", "ACTIVO", 1, "");
        Cuenta("11", "Caja", 0, "1");
        Cuenta("12", "Mercaderías", 0, "1", 1);
        Cuenta("2", "PASIVO", 1, "");
        Cuenta("21", "Proveedores", 0, "2");
        Cuenta("3", "PATRIMONIO NETO", 1, "");
        Cuenta("31", "Capital", 0, "3", 1);
        Cuenta("4", "RESULTADOS", 1, "");
        Cuenta("41", "Ventas", 0, "4");
        Cuenta("42", "R.E.I.", 0, "4");
        db->Ejecutar("UPDATE Parametros SET REI = '42'");
        Asiento(1, "2025-01-01", "11", "31", 1000);
        Asiento(2, "2025-03-15", "12", "21", 600);
        Asiento(3, "2025-06-20", "11", "41", 500);
        db->Ejecutar(
            "INSERT INTO Indices (Year, Enero, marzo, junio, diciembre) VALUES (2025, 100, 110, "
            "120, 132)");
    }

    void Cuenta(const QString& numero, const QString& nombre, int imputable,
                const QString& sumariza, const QVariant& tipoAjuste = 0,
                const QVariant& reflejo = QVariant()) {
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, Sumariza, TipoAjuste, Reflejo) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {numero, nombre, imputable, sumariza, tipoAjuste, reflejo});
    }

    // "cuenta amount" of every account row of Informe in written order (separators as "-").
    QStringList Saldos() {
        QStringList filas;
        Consulta q =
            db->Preparar("SELECT Imputable, Cuenta, Linea2 FROM temporal.Informe ORDER BY rowid");
        while (q.Siguiente())
            filas << (q.Texto(0) == "X" ? QStringLiteral("-")
                                        : q.Texto(1) + u' ' + q.Texto(2).trimmed());
        return filas;
    }
    // The amount text of one account's row.
    QString Saldo(const QString& cuenta) {
        return db
            ->Valor("SELECT Linea2 FROM temporal.Informe WHERE Cuenta = ? ORDER BY rowid", {cuenta})
            .toString()
            .trimmed();
    }

    static Periodo Anio() { return {QDate(2025, 1, 1), QDate(2025, 12, 31)}; }

    // The plain text of the report control's newest preview.
    QStringList TextoVista() {
        const auto vistas = ControlInforme().VistasAbiertas();
        if (vistas.empty()) return {};
        const QString destino = Ruta(QStringLiteral("vista.txt"));
        ExportarInforme(vistas.back()->Visor()->informe(), FormatoExportacion::TextoPlano, destino);
        QFile f(destino);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    }
};
