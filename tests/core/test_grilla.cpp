// The typed grids' model, delegates and view: the model checked by QAbstractItemModelTester
// over a work table, the typing rules of each column kind, and the check of a cell whenever
// the user's hand leaves it.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>

#include "basedatos.h"
#include "celdas_leidas.h"
#include "delegados_grilla.h"
#include "entorno.h"
#include "formato.h"
#include "globales.h"
#include "modelo_grilla.h"
#include "rutas.h"
#include "teclado.h"
#include "vista_grilla.h"

namespace {

struct FilaPrueba {
    long long id = 0;
    QString codigo;
    QString importe = QStringLiteral("0");
    QString nota;
    bool fija = false;  // a row whose cells take no typing
};

// The grid of the tests: a code of four characters, an amount, a remark that is not typed.
using ModeloPrueba = ModeloTabla<FilaPrueba>;

std::unique_ptr<ModeloPrueba> CrearModelo(BaseDatos& db) {
    auto escribible = [](const FilaPrueba& f) { return !f.fija; };
    std::vector<ModeloPrueba::Columna> columnas = {
        {QStringLiteral("Código"), [](const FilaPrueba& f) { return f.codigo; },
         [](FilaPrueba& f, const QString& t) { f.codigo = t; }, escribible},
        {QStringLiteral("Importe"), [](const FilaPrueba& f) { return f.importe; },
         [](FilaPrueba& f, const QString& t) { f.importe = t; }, escribible},
        {QStringLiteral("Nota"), [](const FilaPrueba& f) { return f.nota; }, {}, {}},
    };
    ModeloPrueba::Almacen almacen;
    almacen.leer = [&db] {
        std::vector<FilaPrueba> r;
        Consulta q = db.Preparar(QStringLiteral(
            "SELECT rowid, Codigo, Importe, Nota, Fija FROM temporal.GrillaTmp ORDER BY rowid"));
        while (q.Siguiente())
            r.push_back({q.Entero(0), q.Texto(1), q.Texto(2), q.Texto(3), q.Entero(4) != 0});
        return r;
    };
    almacen.guardar = [&db](const FilaPrueba& f) {
        db.Ejecutar(QStringLiteral("UPDATE temporal.GrillaTmp SET Codigo = ?, Importe = ?, Nota = "
                                   "?, Fija = ? WHERE rowid = ?"),
                    {f.codigo, f.importe, f.nota, f.fija ? 1 : 0, f.id});
    };
    almacen.agregar = [&db](FilaPrueba& f) {
        db.Ejecutar(QStringLiteral("INSERT INTO temporal.GrillaTmp (Codigo, Importe, Nota, Fija) "
                                   "VALUES (?, ?, ?, ?)"),
                    {f.codigo, f.importe, f.nota, f.fija ? 1 : 0});
        f.id = db.UltimoId();
    };
    almacen.quitar = [&db](const FilaPrueba& f) {
        db.Ejecutar(QStringLiteral("DELETE FROM temporal.GrillaTmp WHERE rowid = ?"), {f.id});
    };
    return std::make_unique<ModeloPrueba>(std::move(columnas), std::move(almacen));
}

// A grid that refuses to leave an amount above 100 (the cursor goes back to it) and counts
// the checks.
class VistaPrueba : public VistaGrilla {
  public:
    VistaPrueba(ModeloPrueba* m, QWidget* padre) : VistaGrilla(m, false, padre), modelo(m) {
        FijarDelegado(0, new DelegadoCelda(4));
        FijarDelegado(1, new DelegadoImporte({}));
        FijarDelegado(2, new DelegadoCelda());
    }
    ModeloPrueba* modelo;
    QStringList controles;  // "fila,columna" of each check run

  protected:
    bool SalirCelda(int fila, int columna) override {
        controles << QStringLiteral("%1,%2").arg(fila).arg(columna);
        if (columna != 1) return true;
        const auto v = LeerImporte(modelo->Fila(fila).importe);
        if (v && *v > Importe::DesdeDiezmilesimos(1000000)) {
            MsgExclamacion(QStringLiteral("supera"));
            return false;
        }
        return true;
    }
};

}  // namespace

class GrillaPrueba : public EntornoPrueba, public TecladoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        AbrirBaseEjercicio(CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2025")));
        db = gDbEjercicio;
        CrearTablaTrabajo(*db, QStringLiteral("GrillaTmp"),
                          QStringLiteral("Codigo TEXT, Importe TEXT, Nota TEXT, Fija INTEGER"));
        db->Ejecutar(
            "INSERT INTO temporal.GrillaTmp (Codigo, Importe, Nota, Fija) VALUES ('A1', '10', "
            "'uno', 0), ('B2', '20,5', 'dos', 0), ('C3', '30', 'tres', 1)");
    }
    void TearDown() override {
        ventana.reset();  // the grid's model goes with it
        propio.reset();
        db.reset();
        gDbEjercicio.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    // The grid in a window, shown and active, the cursor on the first cell.
    VistaPrueba* Abrir() {
        ventana = std::make_unique<QWidget>();
        modelo = CrearModelo(*db).release();
        auto* vista = new VistaPrueba(modelo, ventana.get());
        vista->resize(400, 200);
        EXPECT_TRUE(modelo->Refrescar());
        Activar(*ventana);
        vista->setFocus();
        vista->IrA(0, 0);
        return vista;
    }
    QStringList Guardado() {
        QStringList r;
        Consulta q = db->Preparar("SELECT Codigo, Importe FROM temporal.GrillaTmp ORDER BY rowid");
        while (q.Siguiente()) r << q.Texto(0) + u'|' + q.Texto(1);
        return r;
    }

    std::shared_ptr<BaseDatos> db;
    ModeloPrueba* modelo = nullptr;
    std::unique_ptr<ModeloPrueba> propio;  // a model without a grid
    std::unique_ptr<QWidget> ventana;
};

TEST_F(GrillaPrueba, ElModeloPasaElProbadorDeModelos) {
    propio = CrearModelo(*db);
    modelo = propio.get();
    QAbstractItemModelTester probador(modelo,
                                      QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(modelo->Refrescar());
    EXPECT_EQ(modelo->rowCount(), 3);
    EXPECT_EQ(modelo->columnCount(), 3);
    EXPECT_EQ(modelo->headerData(1, Qt::Horizontal).toString(), "Importe");
    EXPECT_EQ(modelo->data(modelo->index(1, 1)).toString(), "20,5");
    // Typed columns of rows that allow it are editable; the remark and a fixed row are not.
    EXPECT_TRUE(modelo->flags(modelo->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(modelo->flags(modelo->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(modelo->flags(modelo->index(2, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(modelo->setData(modelo->index(2, 0), "X"));

    EXPECT_TRUE(modelo->setData(modelo->index(0, 0), "Z9"));
    FilaPrueba f;
    f.codigo = "D4";
    EXPECT_TRUE(modelo->AgregarFila(f));
    EXPECT_GT(modelo->Fila(3).id, 0);
    FilaPrueba g = modelo->Fila(1);
    g.importe = "99";
    EXPECT_TRUE(modelo->CambiarFila(1, g));
    EXPECT_TRUE(modelo->QuitarFila(2));
    modelo->FijarTitulo(1, "Monto");
    EXPECT_EQ(modelo->headerData(1, Qt::Horizontal).toString(), "Monto");
    EXPECT_EQ(Guardado(), QStringList({"Z9|10", "B2|99", "D4|0"}));
    ASSERT_TRUE(modelo->Refrescar());
    EXPECT_EQ(modelo->rowCount(), 3);
}

// Each change is stored before it shows: a change whose storage the user gave up on at the
// retry prompt is not shown.
TEST_F(GrillaPrueba, UnCambioQueNoSeGuardaNoSeMuestra) {
    propio = CrearModelo(*db);
    modelo = propio.get();
    ASSERT_TRUE(modelo->Refrescar());
    db->Ejecutar("DROP TABLE temporal.GrillaTmp");
    mensajes->Responder(Respuesta::Cancelar);
    EXPECT_FALSE(modelo->setData(modelo->index(0, 0), "Q"));
    EXPECT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(modelo->Fila(0).codigo, "A1");
}

TEST_F(GrillaPrueba, LaPrimeraTeclaReemplazaYLasSiguientesSeAgregan) {
    VistaPrueba* v = Abrir();
    Escribir("X");
    EXPECT_EQ(v->Texto(0, 0), "X");
    EXPECT_TRUE(v->EnEdicion(0, 0));
    Escribir("YZW");  // four characters at most
    EXPECT_EQ(v->Texto(0, 0), "XYZW");
    Tecla(Qt::Key_Backspace);
    EXPECT_EQ(v->Texto(0, 0), "XYZ");
    // Nothing is stored until the cell is confirmed.
    EXPECT_EQ(Guardado().first(), "A1|10");
    EXPECT_TRUE(v->ConfirmarEdicion());
    EXPECT_FALSE(v->EnEdicion());
    EXPECT_EQ(Guardado().first(), "XYZ|10");
    // Backspace on a cell not being typed removes its last character.
    Tecla(Qt::Key_Backspace);
    EXPECT_EQ(v->Texto(0, 0), "XY");
    v->CancelarEdicion();
    EXPECT_EQ(v->Texto(0, 0), "XYZ");
    // The focus stays with the grid while a cell is typed.
    EXPECT_EQ(Foco(), v);
}

TEST_F(GrillaPrueba, ReglasDeTecleoDeUnImporte) {
    struct Caso {
        const char* tecleado;
        const char* queda;
    };
    const Caso casos[] = {
        {"12.5", "12,5"},   // a point is a comma
        {"1,2,3", "1,23"},  // a second comma is refused
        {",5", "5"},        // no comma in an empty cell
        {"7,255", "7,25"},  // two decimals at most
        {"4a5", "45"},      // letters are refused
        {"12-", "-12"},     // a minus goes in front, once
        {"-3", "-103"},     // a first "-" goes in front of what the cell held (10)
        {"12345678901234567", "1234567890123456"},  // sixteen characters
    };
    VistaPrueba* v = Abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        v->IrA(0, 1);
        Escribir(QString::fromUtf8(c.tecleado));
        EXPECT_EQ(v->Texto(0, 1), QString::fromUtf8(c.queda));
        v->CancelarEdicion();
    }
    // Shown in the standard number format once stored.
    Escribir("1234,5");
    ASSERT_TRUE(v->ConfirmarEdicion());
    EXPECT_EQ(v->Texto(0, 1), "1.234,50");
    EXPECT_EQ(Guardado().first(), "A1|1234,5");
}

// A cell reads to a screen reader, and copies, as it shows: an amount in the standard number
// format, while what is stored and what typing goes on from stay as typed.
TEST_F(GrillaPrueba, LaCeldaSeLeeYSeCopiaComoSeVe) {
    LectorPantalla lector;
    VistaPrueba* v = Abrir();
    v->IrA(0, 1);
    Escribir("1234,5");
    ASSERT_TRUE(v->ConfirmarEdicion());
    const auto pintados = TextosPintados(v);
    EXPECT_EQ(pintados.value({0, 1}), "1.234,50");
    EXPECT_EQ(pintados.value({1, 1}), "20,50");
    EXPECT_EQ(pintados.value({2, 0}), "C3");
    EXPECT_EQ(TextoLeido(v, 0, 1), "1.234,50");
    EXPECT_EQ(TextoLeido(v, 1, 1), "20,50");
    EXPECT_EQ(RevisarCeldasLeidas(v), QStringList());
    EXPECT_EQ(Guardado().first(), "A1|1234,5");
    EXPECT_EQ(modelo->data(modelo->index(0, 1), Qt::EditRole).toString(), "1234,5");

    QGuiApplication::clipboard()->clear();
    Tecla(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1.234,50");
    // Backspace goes on from the stored text.
    Tecla(Qt::Key_Backspace);
    EXPECT_EQ(v->Texto(0, 1), "1234,");
    // While a cell is typed, it reads and Ctrl+C copies what its editor shows.
    EXPECT_EQ(TextoLeido(v, 0, 1), "1234,");
    EXPECT_EQ(RevisarCeldasLeidas(v), QStringList());
    Tecla(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1234,");
    // Given up, the cell reads its stored amount again.
    v->CancelarEdicion();
    EXPECT_EQ(TextoLeido(v, 0, 1), "1.234,50");
    Escribir("7");
    EXPECT_EQ(TextoLeido(v, 0, 1), "7");
    ASSERT_TRUE(v->ConfirmarEdicion());
    EXPECT_EQ(TextoLeido(v, 0, 1), "7,00");
    EXPECT_EQ(Guardado().first(), "A1|7");
}

TEST_F(GrillaPrueba, ReglasDeCuentaYFecha) {
    DelegadoCuenta cuenta;
    EXPECT_EQ(cuenta.Tecla("1.1", "", u'.'), std::optional<QString>("1.1."));
    EXPECT_EQ(cuenta.Tecla("1234567", "", u'8'), std::optional<QString>("12345678"));
    EXPECT_EQ(cuenta.Tecla("12345678", "", u'9'), std::nullopt);
    DelegadoFecha fecha;
    EXPECT_EQ(fecha.Tecla("15/0", "", u'6'), std::optional<QString>("15/06"));
    EXPECT_EQ(fecha.Tecla("15/06", "", u'x'), std::nullopt);
    EXPECT_EQ(fecha.Tecla("15/06/2025", "", u'1'), std::nullopt);
    ValidadorFecha v;
    QString t = "31/02/2025";
    int p = 0;
    EXPECT_EQ(v.validate(t, p), QValidator::Intermediate);
    t = "28/02/2025";
    EXPECT_EQ(v.validate(t, p), QValidator::Acceptable);
    DelegadoImporte libre({.largo = 18, .libre = true});
    EXPECT_EQ(libre.Tecla("1,2", "", u'.'), std::optional<QString>("1,2,"));
    EXPECT_EQ(libre.Tecla("1", "", u'a'), std::optional<QString>("1a"));
    DelegadoCelda codigo(1);
    codigo.puntoAComa = true;
    EXPECT_EQ(codigo.Tecla("", "", u'.'), std::optional<QString>(","));
}

TEST_F(GrillaPrueba, LasCeldasSinTecleoNoSeEscribenYSeVenGrises) {
    VistaPrueba* v = Abrir();
    v->IrA(0, 2);
    Escribir("abc");
    EXPECT_FALSE(v->EnEdicion());
    EXPECT_EQ(v->Texto(0, 2), "uno");
    v->IrA(2, 0);
    Escribir("Q");
    EXPECT_EQ(v->Texto(2, 0), "C3");
    // The cells that take no typing show in the window colour, the others in the grid's.
    v->IrA(1, 1);
    const QImage imagen = v->viewport()->grab().toImage();
    auto color = [&](int f, int c) {
        return imagen.pixelColor(v->visualRect(modelo->index(f, c)).topLeft() + QPoint(3, 3));
    };
    const QColor ventanaColor = v->palette().color(QPalette::Window);
    EXPECT_EQ(color(2, 0), ventanaColor);
    EXPECT_EQ(color(0, 2), ventanaColor);
    EXPECT_NE(color(0, 0), ventanaColor);
}

// Whatever way the user's hand leaves a cell, its typed text is stored and its check runs: an
// arrow key, a click, or the check before saving. A refused cell keeps the cursor.
TEST_F(GrillaPrueba, ElControlCorreAlDejarLaCeldaConFlechaClicOGrabar) {
    VistaPrueba* v = Abrir();
    v->IrA(0, 1);
    Escribir("150");
    Tecla(Qt::Key_Down);
    EXPECT_EQ(mensajes->Textos(), QStringList({"supera"}));
    EXPECT_EQ(v->FilaActual(), 0);
    EXPECT_EQ(v->ColumnaActual(), 1);
    EXPECT_EQ(Guardado().first(), "A1|150");  // stored, then refused

    mensajes->mostrados.clear();
    const QRect celda = v->visualRect(modelo->index(1, 0));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, celda.center());
    EXPECT_EQ(mensajes->Textos(), QStringList({"supera"}));
    EXPECT_EQ(v->FilaActual(), 0);
    EXPECT_EQ(v->ColumnaActual(), 1);

    mensajes->mostrados.clear();
    EXPECT_FALSE(v->ConfirmarParaGrabar());
    EXPECT_EQ(mensajes->Textos(), QStringList({"supera"}));

    // Within the limit the cursor moves on; the grid's own moves run no check.
    mensajes->mostrados.clear();
    Escribir("50");
    Tecla(Qt::Key_Right);
    EXPECT_TRUE(mensajes->Textos().isEmpty());
    EXPECT_EQ(v->ColumnaActual(), 2);
    EXPECT_EQ(Guardado().first(), "A1|50");
    v->controles.clear();
    v->IrA(1, 1);
    EXPECT_TRUE(v->controles.isEmpty());
    Tecla(Qt::Key_Up);
    EXPECT_EQ(v->controles, QStringList({"1,1"}));
}

TEST_F(GrillaPrueba, CtrlSoloYTeclasQueLaGrillaNoUsa) {
    struct VistaCtrl : VistaPrueba {
        using VistaPrueba::VistaPrueba;
        int ctrl = 0;
        void ControlSolo() override { ++ctrl; }
    };
    ventana = std::make_unique<QWidget>();
    modelo = CrearModelo(*db).release();
    auto* v = new VistaCtrl(modelo, ventana.get());
    ASSERT_TRUE(modelo->Refrescar());
    Activar(*ventana);
    v->setFocus();
    v->IrA(0, 0);
    QTest::keyPress(v, Qt::Key_Control);
    QTest::keyRelease(v, Qt::Key_Control);
    EXPECT_EQ(v->ctrl, 1);
    QTest::keyPress(v, Qt::Key_Control);
    QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
    QTest::keyRelease(v, Qt::Key_Control);
    EXPECT_EQ(v->ctrl, 1);
    // Tab is not the grid's here: the cursor stays.
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(v->ColumnaActual(), 0);
}
