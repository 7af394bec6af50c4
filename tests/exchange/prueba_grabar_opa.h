/*
 * Fills both sides of a write-back and reads back the result. One side is the DOS folder, where
 * the table helpers create dBASE files; the other is the year database, where rows go in through
 * SQL. Grabar then runs GrabarEnOPA on the view, database and folder inherited from the base
 * fixtures. Afterwards Dbf gives the chosen fields of a file's records and ArchivosDos the raw
 * bytes of the six files, so a test can check contents or compare two snapshots.
 */
#pragma once
// The write-back's tests: the six DOS files it writes (empty ones, or with records), the year's
// entries, chart, suppliers and customers it reads, and the maintenance password that opens
// it in the window.

#include <QFile>
#include <map>

#include "claveinstalacion.h"
#include "grabar_opa.h"
#include "prueba_asientos_dos.h"

const QString kClaveMantenimiento = QStringLiteral("1234567");

class GrabarOpaPrueba : public AsientosDosPrueba {
  protected:
    void SetUp() override {
        // The base goes first: it creates the database and the DOS folder that the helpers below
        // use.
        AsientosDosPrueba::SetUp();
        ASSERT_TRUE(GrabarClaveMantenimiento(CarpetaPrograma(), kClaveMantenimiento));
    }

    // F_MONAS, F_CUIT, F_NOMBRE, F_TDOC.
    void Sujetos(const std::vector<FilaDbf>& filas) {
        // Writes the same file as the inherited Asisuj, with F_TDOC as a fourth column; whichever
        // runs last replaces the other's file.
        EscribirDbf(
            Dos(QStringLiteral("SDASISUJ.DBF")),
            {{"F_MONAS", 'N', 7}, {"F_CUIT", 'C', 13}, {"F_NOMBRE", 'C', 40}, {"F_TDOC", 'C', 2}},
            filas);
    }
    // PLNROCTA, PLNOMBRE, PLSUMAR, PLTIPO, PLUFISICA, PLTIPOAJ, PLIMPUTAB.
    void Plan(const std::vector<FilaDbf>& filas, bool conAjuste = true) {
        std::vector<CampoDbf> campos = {{"PLNROCTA", 'C', 8},   {"PLNOMBRE", 'C', 50},
                                        {"PLSUMAR", 'C', 8},    {"PLTIPO", 'C', 1},
                                        {"PLUFISICA", 'C', 10}, {"PLIMPUTAB", 'C', 1}};
        // Row values are matched by position, and this column is appended last: PLIMPUTAB takes
        // the sixth value and PLTIPOAJ the seventh. Without the column, a seventh value in a row
        // is never asked for.
        if (conAjuste) campos.push_back({"PLTIPOAJ", 'N', 1});
        EscribirDbf(Dos(QStringLiteral("SDPLAN.DBF")), campos, filas);
    }
    // F_CUENTA, F_CONT, F_DOM, F_LOC, F_PCIA, F_CUIT, F_IVA, F_TEL, F_FAX, F_TDOC.
    void Partes(const QString& archivo, const std::vector<FilaDbf>& filas, int anchoIva = 25) {
        EscribirDbf(Dos(archivo),
                    {{"F_CUENTA", 'C', 8},
                     {"F_CONT", 'C', 30},
                     {"F_DOM", 'C', 30},
                     {"F_LOC", 'C', 30},
                     {"F_PCIA", 'C', 2},
                     {"F_CUIT", 'C', 13},
                     {"F_IVA", 'C', anchoIva},
                     {"F_TEL", 'C', 15},
                     {"F_FAX", 'C', 15},
                     {"F_TDOC", 'C', 2}},
                    filas);
    }
    // Call it before the helpers that write records, since each call replaces the whole file: a
    // later Plan with rows takes the place of the empty chart, while the reverse order would wipe
    // it.
    void ArchivosVacios() {
        Movim({});
        Asient({});
        Sujetos({});
        Plan({});
        Partes(QStringLiteral("SDDEUDOR.DBF"), {});
        Partes(QStringLiteral("SDPROVEE.DBF"), {});
    }

    // Only the entry number, detail and voucher number vary; Monto stays 1210000 and Pagado 210000
    // whatever lines are added.
    void AsientoDelAnio(long long n, const QString& detalle = QStringLiteral("Factura de venta"),
                        long long numero = 1234) {
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, FVenc, FComp, Detalle, TComp, LComp, "
            "BComp, NComp, JProd, JCom, Prod, Cuenta, Monto, Pagado, Origen) VALUES (?, "
            "'2025-03-10', '2025-04-10', '2025-03-09', ?, 'FV', 'A', 3, ?, '01', '02', "
            "'P1', '3101', 1210000, 210000, 1)",
            {n, detalle, numero});
    }
    void RenglonDelAnio(long long n, const QString& cuenta, long long debe, long long haber,
                        double unidad = 0, double precio = 0) {
        // Units and price come last in the parameters, so plain lines can omit them, but are bound
        // before debit and credit, following the column list.
        db->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, FVenc, FComp, Cuenta, CuenDesc, unidad, "
            "PreUni, CAMP, IVA, IB, Debe, Haber) VALUES (?, '2025-03-10', '2025-04-10', "
            "'2025-03-09', ?, ?, ?, ?, 'X', 'A', '+', ?, ?)",
            {n, cuenta, "Renglón " + cuenta, unidad, precio, debe, haber});
    }
    // Two entries (the first with an occasional party), a chart of three accounts, a supplier
    // and a customer.
    void DatosDelAnio() {
        AsientoDelAnio(1);
        // Entry 1 balances: 1210000 debit against 1000000 + 210000 credit.
        RenglonDelAnio(1, "3101", 1210000, 0, 2.5, 40);
        RenglonDelAnio(1, "4101", 0, 1000000);
        RenglonDelAnio(1, "2105", 0, 210000);
        db->Ejecutar(
            "INSERT INTO Ocasionales (Asiento, CUIT, NOMBRE) VALUES (1, "
            "'20-12345678-9', 'Consumidor Ocasional')");
        AsientoDelAnio(2, QStringLiteral("Cobranza del cliente Pérez según recibo"), 77);
        RenglonDelAnio(2, "1101", 500000, 0);
        RenglonDelAnio(2, "3101", 0, 500000);
        // The three accounts cover IMPUTABLE as 1, 0 and NULL, and TipoAjuste as NULL, 2 and 0.
        // Accounts 4101 and 2105, used in entry 1, have no chart row.
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, Sumariza, TipoCuenta, Unidad, "
            "TipoAjuste, IMPUTABLE) VALUES ('11', 'Caja y bancos', '1', '1', '', NULL, "
            "1), ('1101', 'Caja', '11', '1', 'CHEQUE', 2, 0), ('3101', 'Deudores por "
            "ventas', '31', '2', '', 0, NULL)");
        db->Ejecutar(
            "INSERT INTO Proveedores (Numero, Contacto, DOMICILIO, LOCALIDAD, Provincia, "
            "CUIT, CondIVA, Telefonos, Telefax) VALUES ('2001', ?, ?, ?, '01', "
            "'30-11111111-1', 'Responsable Inscripto IVA', ?, ?)",
            {kContactoLargo, kDomicilioLargo, kLocalidadLarga, kTelefonosLargos, kTelefonosLargos});
        db->Ejecutar(
            "INSERT INTO Deudores (Numero, Contacto, DOMICILIO, LOCALIDAD, Provincia, "
            "CUIT, CondIVA, Telefonos, Telefax) VALUES ('1301', 'Ana', 'Calle 1', "
            "'Rosario', '21', '27-22222222-2', 'Consumidor Final', '4444-5555', '')");
    }

    // The records of a DOS file as the reader sees them, the named fields "a|b|c".
    QStringList Dbf(const QString& archivo, const QStringList& campos) const {
        auto t = TablaDbase::Abrir(dos, archivo);
        QStringList r;
        while (t->Siguiente()) {
            QStringList f;
            for (const QString& c : campos) f << t->Texto(t->Campo(c));
            r << f.join(u'|');
        }
        return r;
    }

    ResultadoGrabarOpa Grabar() { return GrabarEnOPA(vista, db, dos); }

    // The bytes of the six DOS files of `carpeta` (the test's DOS folder unless told).
    std::map<QString, QByteArray> ArchivosDos(QString carpeta = {}) const {
        // A default argument cannot name a member, so an empty folder name stands for `dos`.
        if (carpeta.isEmpty()) carpeta = dos;
        std::map<QString, QByteArray> r;
        for (const char* nombre : {"SDMOVIM.DBF", "SDASIENT.DBF", "SDASISUJ.DBF", "SDPLAN.DBF",
                                   "SDDEUDOR.DBF", "SDPROVEE.DBF"}) {
            QFile f(carpeta + u'/' + QString::fromLatin1(nombre));
            // ASSERT_TRUE needs a void function, hence EXPECT_TRUE: a file that does not open
            // fails the test, yet the loop goes on to the rest.
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre;
            r[QString::fromLatin1(nombre)] = f.readAll();
        }
        return r;
    }

    // These texts exceed the columns Partes declares: 37 characters here, 46 and 35 in the next
    // two, against 30, and 20 against 15 for the telephones.
    const QString kContactoLargo = QStringLiteral("Juan Carlos Pérez de la Fuente y Ruiz");
    const QString kDomicilioLargo =
        QStringLiteral("Avenida del Libertador General San Martín 1234");
    const QString kLocalidadLarga = QStringLiteral("San Fernando del Valle de Catamarca");
    const QString kTelefonosLargos = QStringLiteral("0383-4400000 int. 12");
};
