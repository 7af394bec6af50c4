/*
 * Builds a company year on disk for every test and hands the test body one EditorAsiento working
 * on it. SetUp fills the tables first and creates the editor last, because the editor reads
 * Parametros and the header setup reads TipoComp. From there a test can set the voucher type with
 * Tipo, fill the work table with Lineas, run the editor, and look at the result with Volcado,
 * Bytes, Contador or Cuenta, none of which go through the editor. The editor's callbacks capture
 * the fixture and write into its members.
 */
#pragma once
// Fixture of the entry tests: a company year 2025 opened as gDbEjercicio with the scratch
// database attached, a small chart, voucher types, and the editor's work table AsieTmp.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>

#include "asientos.h"
#include "basedatos.h"
#include "editor_asiento.h"
#include "entorno.h"
#include "globales.h"
#include "rutas.h"

class AsientosPrueba : public EntornoPrueba {
  public:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        rutaBase = CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2025"));
        AbrirBaseEjercicio(rutaBase);
        // A second owner of the same connection: statements run through db act on the very
        // database that gDbEjercicio gives the editor.
        db = gDbEjercicio;
        gCodigoCampo = QStringLiteral("PUESTO01  ");
        gProximoAsientoSiguiente = true;
        db->Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER, CierreIVA1, CierreIVA2) "
            "VALUES ('2025-01-01', '2025-12-31', 1, '2025-01-01', '2025-03-31')");
        // Postable accounts: 1101 cash, 1301 customer, 2101 supplier, 2201 VAT credit,
        // 2202 VAT debit, 2203 purchase VAT named only in CredFiscal6, 4101 sales, 5101 crop.
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('1101', 'Caja', 0, '1'), ('1301', 'Cliente Uno', 0, '3'), "
            "('2101', 'Proveedor Uno', 0, '2'), ('2201', 'IVA Credito Fiscal', 0, '9'), "
            "('2202', 'IVA Debito Fiscal', 0, '9'), ('2203', 'IVA Otro', 0, '9'), "
            "('4101', 'Ventas', 0, '6'), ('5101', 'Cosecha', 0, '5')");
        db->Ejecutar("INSERT INTO Deudores (Numero) VALUES ('1301')");
        db->Ejecutar("INSERT INTO Proveedores (Numero) VALUES ('2101')");
        // FV sales book, gross income; FC purchase book; CC current account debit side; NC
        // current account credit side; AS plain entry.
        db->Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES "
            "('FV', 'Factura de venta', 'V', 'S', '+', 1), "
            "('FC', 'Factura de compra', 'C', 'N', '-', 2), "
            "('CC', 'Debito cta cte', '', 'N', '+', 1), "
            "('NC', 'Credito cta cte', '', 'N', '-', 2), "
            "('AS', 'Asiento', '', NULL, '', 0)");
        db->Ejecutar("INSERT INTO DatosIvaVentas (DebFiscal1) VALUES ('2202')");
        db->Ejecutar(
            "INSERT INTO DatosIvaCompras (CredFiscal1, CredFiscal6) VALUES ('2201', "
            "'2203')");
        // Has to exist before Lineas, which empties the table and does not create it.
        CrearAsieTmp(*db);
        NuevoEditor();
    }

    // The editor goes while the connections are still open. Both db and gDbEjercicio must be
    // released, as the year's connection lives until its last owner lets go.
    void TearDown() override {
        editor.reset();
        db.reset();
        gDbEjercicio.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    // A fresh editor (reads Parametros) with a plain new entry 57 dated 15/06/2025.
    void NuevoEditor() {
        // The assignment destroys the previous editor with its header and callbacks, so a test
        // that changes Parametros calls this again. Rows in AsieTmp, enfocados and dialogos carry
        // over.
        editor = std::make_unique<EditorAsiento>();
        // A fixed today keeps results independent of the machine's clock; it falls 16 days after
        // the entry's date.
        editor->hoy = [] { return QDate(2025, 7, 1); };
        editor->enfocar = [this](const QString& c) { enfocados << c; };
        // Replaces the dialog: counts the call and leaves the answers in the exchange globals. The
        // third goes to index 1 of the extra array, not 2. Answers are read at the call, so a test
        // may change respuestaOcasional after the editor exists.
        editor->mostrarOcasionales = [this] {
            ++dialogos;
            gParamIntercambio = respuestaOcasional[0];
            gParamIntercambio2 = respuestaOcasional[1];
            gParamIntercambioExtra[1] = respuestaOcasional[2];
        };
        CabeceraAsiento& c = editor->cabecera;
        c.numero = QStringLiteral("0000057");
        c.fecha = QStringLiteral("15/06/2025");
        c.detalle = QStringLiteral("Asiento de prueba");
        Tipo(QStringLiteral("AS"));
    }

    // Voucher type typed in the header: its facts as the editor keeps them.
    void Tipo(const QString& codigo) {
        editor->cabecera.tComp = codigo;
        // Setting tComp alone would leave the previous type's facts in the header.
        editor->cabecera.AplicarTipo(LeerTipoComprobante(*db, codigo));
    }

    static RenglonAsiento R(const QString& cuenta, const QString& debe, const QString& haber,
                            const QString& iva = {}, const QString& ib = {}) {
        RenglonAsiento r;
        r.cuenta = cuenta;
        r.debe = debe;
        r.haber = haber;
        r.iva = iva;
        r.ib = ib;
        return r;
    }

    // Replaces whatever AsieTmp held; an empty list just leaves it empty.
    void Lineas(const std::vector<RenglonAsiento>& filas) {
        VaciarAsieTmp(*db);
        for (const RenglonAsiento& r : filas) AgregarRenglonAsieTmp(*db, r);
    }

    // Every row of every table of the company database, in stored order.
    QString Volcado() {
        QStringList salida;
        QStringList tablas;
        {
            // The inner block ends this query before the tables are read. The main prefix keeps
            // the attached scratch database out of the dump.
            Consulta q = db->Preparar(
                "SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name");
            while (q.Siguiente()) tablas << q.Texto(0);
        }
        for (const QString& t : tablas) {
            salida << "## " + t;
            Consulta q =
                db->Preparar(QStringLiteral("SELECT * FROM main.%1 ORDER BY rowid").arg(t));
            while (q.Siguiente()) {
                QStringList fila;
                // NULL is spelled out to differ from empty text: the values 7, NULL and '' give
                // "7|<null>|".
                for (int i = 0; i < q.Columnas(); ++i)
                    fila << (q.EsNulo(i) ? QStringLiteral("<null>") : q.Valor(i).toString());
                salida << fila.join(u'|');
            }
        }
        return salida.join(u'\n');
    }
    // Reads the file itself rather than the connection; a file that cannot be opened gives an
    // empty array.
    QByteArray Bytes() {
        QFile f(rutaBase);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Gives -1 for a missing or NULL counter, which keeps it apart from a stored 0.
    long long Contador() {
        const QVariant v = db->Valor("SELECT ASIENTO FROM Numeros");
        return v.isValid() && !v.isNull() ? v.toLongLong() : -1;
    }
    int Cuenta(const QString& sql) { return db->Valor(sql).toInt(); }

    QString rutaBase;
    std::shared_ptr<BaseDatos> db;
    std::unique_ptr<EditorAsiento> editor;
    QStringList enfocados;
    int dialogos = 0;
    QString respuestaOcasional[3] = {QStringLiteral("OK"), QStringLiteral("20-12345678-9"),
                                     QStringLiteral("Juan Perez")};
};
