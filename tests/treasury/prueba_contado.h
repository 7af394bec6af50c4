#pragma once
// Fixture of the cash voucher tests: the treasury fixture with income, expense, agricultural,
// VAT, withholding and perception accounts, a customer (3101) and a supplier (2201) with their
// CUITs, the VAT set-ups of both sides (sales: 21 % and 10,5 %, slot 3 empty; purchases: 21 %
// and an account missing from the chart), the counters (entry 500, cash collection 41) and
// today 10/06/2025. The logic (EditorContado) on the year, or the window shown offscreen and
// driven with key presses.

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include "asiento_contado.h"
#include "configuracion.h"
#include "contado.h"
#include "editor_contado.h"
#include "formato.h"
#include "frmActuContado.h"
#include "grilla_contado.h"
#include "impresion.h"
#include "impresion_contado.h"
#include "prueba_tesoreria.h"

inline const QDate kHoyContado{2025, 6, 10};

class ContadoPrueba : public TesoreriaPrueba {
  protected:
    void SetUp() override {
        TesoreriaPrueba::SetUp();
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES "
            "('4102', 'Servicios', 0, '6'), ('5101', 'Gastos generales', 0, '7'), "
            "('5201', 'Hacienda', 0, '5'), ('2110', 'IVA Débito Fiscal', 0, '0'), "
            "('2111', 'IVA Débito 10,5', 0, '0'), ('1140', 'IVA Crédito Fiscal', 0, '0'), "
            "('1150', 'Retenciones sufridas', 0, '0'), ('2150', 'Percepciones a depositar', 0, "
            "'0'), ('1160', 'Percepciones sufridas', 0, '0'), ('3101', 'Cliente Uno', 0, '3'), "
            "('2201', 'Proveedor Uno', 0, '2'), ('9101', 'Varios', 0, '9'), "
            "('1100', 'Disponibilidades', 1, '1')");
        db->Ejecutar("INSERT INTO Deudores (Numero, CUIT) VALUES ('3101', '30-11111111-1')");
        db->Ejecutar("INSERT INTO Proveedores (Numero, CUIT) VALUES ('2201', '20-22222222-2')");
        db->Ejecutar(
            "INSERT INTO DatosIvaVentas (DebFiscal1, DebFiscal2, DebFiscal3, Reten1, PerVentas) "
            "VALUES ('2110', '2111', NULL, '1150', '2150')");
        db->Ejecutar(
            "INSERT INTO DatosIvaCompras (CredFiscal1, CredFiscal2, PerCompras) VALUES ('1140', "
            "'7777', '1160')");
        db->Ejecutar(
            "INSERT INTO TasasIva (Cuenta, Tasa) VALUES ('2110', 21), ('2111', 10.5), ('1140', "
            "21)");
        db->Ejecutar(
            "INSERT INTO Numeros (ASIENTO, COBRO_CC, PAGO_CC, TRANS_CC, COBRO_CON, PAGO_CON, "
            "RETENCION) VALUES (500, 0, 0, 0, 41, 0, 0)");
        gProximoAsientoSiguiente = true;
        gProximoComprobanteUltimo = false;
        gCodigoCampo = QStringLiteral("PUESTO01");
    }
    void TearDown() override {
        w.reset();
        ed.reset();
        gProximoAsientoSiguiente = true;
        gProximoComprobanteUltimo = false;
        TesoreriaPrueba::TearDown();
    }

  public:
    static QString T(const char* s) { return QString::fromUtf8(s); }
    QStringList Mostrados() const { return mensajes->Textos(); }

    // ---- The logic

    EditorContado& Editor() {
        if (!ed) {
            ed = std::make_unique<EditorContado>(db);
            ed->hoy = [] { return kHoyContado; };
            ed->mostrarGenerados = [this](const QStringList& l) { generados = l; };
            ed->abrirImpresora = [this] {
                superficie = std::make_shared<SuperficieGrabada>();
                return std::static_pointer_cast<SuperficieImpresion>(superficie);
            };
        }
        return *ed;
    }
    // A voucher of the operation with that number confirmed; the header filled.
    EditorContado::Confirmacion Abrir(int toper, const QString& numero,
                                      const QString& fecha = QStringLiteral("10/06/2025")) {
        EditorContado& e = Editor();
        EXPECT_TRUE(e.ElegirOperacion(toper));
        e.cabecera.fecha = fecha;
        e.cabecera.fComp = fecha;
        e.cabecera.numero = numero;
        const auto r = e.ConfirmarNumero();
        if (e.cabecera.cuentaDisp.isEmpty()) e.cabecera.cuentaDisp = QStringLiteral("1101");
        return r;
    }
    // F2 on the logic, the print question answered No.
    bool Grabar() {
        mensajes->Responder(Respuesta::No);
        return ed->Grabar();
    }
    // Replaces the lines of the voucher being edited.
    void Lineas(std::vector<FilaContado> filas) {
        db->Ejecutar("DELETE FROM temporal.MovTmpContado");
        for (FilaContado& f : filas) f.item = AgregarLineaContado(*db, f);
    }
    static FilaContado Linea(const QString& cuenta, const QString& grav, const QString& iva = "0",
                             const QString& rp = {}, const QString& retPer = "0",
                             const QString& noGrav = "0", const QString& ne = {}) {
        FilaContado f;
        f.dia = QStringLiteral("10");
        f.mes = QStringLiteral("6");
        f.cuentaGto = cuenta;
        f.grav = grav;
        f.iva = iva;
        f.rp = rp;
        f.retPer = retPer;
        f.noGravEx = noGrav;
        f.ne = ne;
        f.alicuota = 0;
        f.cuentaCon = QStringLiteral("3101");
        f.nombreCon = QStringLiteral("Cliente Uno");
        f.numDoc = QStringLiteral("30-11111111-1");
        f.detalle = QStringLiteral("Cobro de servicios");
        f.total = TextoImporteLinea(f.TotalCalculado());
        return f;
    }
    // A saved voucher: confirmed, lines given, saved; its lines' entries.
    std::vector<long long> Guardado(int toper, const QString& numero,
                                    std::vector<FilaContado> filas) {
        Abrir(toper, numero);
        Lineas(std::move(filas));
        EXPECT_TRUE(Grabar()) << Mostrados().join('\n').toStdString();
        std::vector<long long> r;
        Consulta q = db->Preparar(
            "SELECT Asiento FROM FonMovCon WHERE TOper = ? AND NumRec = ? ORDER BY rowid",
            {toper, static_cast<long long>(Val(numero))});
        while (q.Siguiente()) r.push_back(q.Entero(0));
        mensajes->mostrados.clear();
        return r;
    }

    // ---- Reading back

    // Lines of an entry as "account D|H amount" in written order.
    QStringList Renglones(long long asiento) {
        QStringList r;
        Consulta q = db->Preparar(
            "SELECT Cuenta, Debe, Haber FROM AsiReng WHERE Asiento = ? ORDER BY rowid", {asiento});
        while (q.Siguiente())
            r << QStringLiteral("%1 %2 %3")
                     .arg(q.Texto(0), q.Entero(1) != 0 ? "D" : "H",
                          Formato(Importe::DesdeDiezmilesimos(q.Entero(1) + q.Entero(2)),
                                  "#,##0.00"));
        return r;
    }
    long long Cuenta(const QString& sql, const Parametros& p = {}) {
        return db->Valor(sql, p).toLongLong();
    }
    QByteArray Bytes() {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // ---- The window

    void AbrirVentana() {
        w = std::make_unique<frmActuContado>(nullptr, db);
        w->Editor().hoy = [] { return kHoyContado; };
        w->Editor().mostrarGenerados = [this](const QStringList& l) { generados = l; };
        Activar(*w);
    }
    void Operacion(int indice) {
        w->cboTOper->setFocus(Qt::OtherFocusReason);
        w->cboTOper->setCurrentIndex(indice);
        emit w->cboTOper->activated(indice);
    }
    // From the operation list: Enter to the number, the number typed, Enter (leaves it).
    void Numero(const QString& numero) {
        Tecla(Qt::Key_Return);
        ASSERT_EQ(Foco(), w->Med[0]);
        w->Med[0]->selectAll();
        Campo(numero);
    }
    // A new collection 000042 open, the cash account 1101, the focus in the grid.
    void NuevoCobro() {
        AbrirVentana();
        Operacion(kContadoCobro);
        Numero("42");
        ASSERT_EQ(w->Cabecera().modo, kModoContadoAgregar) << Mostrados().join('\n').toStdString();
        w->Text[0]->setText("1101");
        w->grdGrilla1->setFocus(Qt::OtherFocusReason);
    }
    // Types into a cell of the grid: current cell, the text, Enter.
    void Celda(int fila, int columna, const QString& texto) {
        w->grdGrilla1->setFocus(Qt::OtherFocusReason);
        w->grdGrilla1->IrA(fila, columna);
        if (!texto.isEmpty()) QTest::keyClicks(w->grdGrilla1, texto);
        QTest::keyClick(w->grdGrilla1, Qt::Key_Return);
    }
    QString Texto(int fila, int columna) { return w->grdGrilla1->Texto(fila, columna); }

    std::unique_ptr<EditorContado> ed;
    std::unique_ptr<frmActuContado> w;
    QStringList generados;
    std::shared_ptr<SuperficieGrabada> superficie;
};
