// The opening entry and its window frmActuAsiAper.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "apertura.h"
#include "frmActuAsiAper.h"
#include "frmErrorBase.h"
#include "prueba_fin_ejercicio.h"

// Checks how the closing entry of one year becomes the opening entry of the next, both through the
// window and by calling LeerAsientoCierre and EscribirApertura directly. SetUp leaves a balanced
// closing entry in anterior, and the tests replace it through Cierre when they need other lines.
// The opening goes into db as entry 1, with debit and credit swapped, result accounts left out and
// the difference put on account 3201. Refusals are checked by comparing dumps of db taken before
// and after. Answers to questions must be queued in mensajes before the action that asks them.
class AperturaPrueba : public FinEjercicioPrueba {
  protected:
    void SetUp() override {
        // The base must run first, because it provides the anterior database that the closing
        // entry is written to.
        FinEjercicioPrueba::SetUp();
        // Closing entry of 2024: cash (asset) credited 1000, supplier (liability) debited 600,
        // sales debited 700 and costs credited 300.
        Cierre(
            *anterior,
            {{"1101", 0, P(1000)}, {"2101", P(600), 0}, {"4101", P(700), 0}, {"4201", 0, P(300)}});
    }

    struct Linea {
        const char* cuenta;
        long long debe;
        long long haber;
    };
    // Replaces closing entry 9999999 and can be called repeatedly on one database. The DELETE
    // names only the header, but later cases expect openings built from the new lines alone, so
    // the old lines have to disappear with it. An empty list leaves a header without lines.
    static void Cierre(BaseDatos& b, const std::vector<Linea>& lineas) {
        b.Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 9999999");
        b.Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, Detalle, TComp, LComp, BComp, NComp, Cuenta, "
            "Monto, Pagado, Origen, CodCampo) VALUES (9999999, '2024-12-31', 'ASIENTO DE "
            "CIERRE', 'AS', '', 0, 0, '', 0, 0, 1, 'PUESTO09')");
        for (const Linea& l : lineas) Renglon(b, 9999999, l.cuenta, l.debe, l.haber, "2024-12-31");
    }

    // The clock is fixed before the window is shown, so the load date of a written entry is
    // 2025-02-01 whatever day the test runs.
    std::unique_ptr<frmActuAsiAper> Ventana() {
        auto v = std::make_unique<frmActuAsiAper>();
        v->hoy = [] { return QDate(2025, 2, 1); };
        Mostrar(v.get());
        return v;
    }

    // Companies are the top level of the tree and years their children. Without a year the
    // company's own node is returned; a company or year that is not there gives nullptr, so
    // callers check before using it.
    static QTreeWidgetItem* Nodo(frmActuAsiAper& v, const QString& empresa,
                                 const QString& ejercicio = {}) {
        for (int i = 0; i < v.Tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* e = v.Tree->topLevelItem(i);
            if (e->text(0) != empresa) continue;
            if (ejercicio.isEmpty()) return e;
            for (int j = 0; j < e->childCount(); ++j)
                if (e->child(j)->text(0) == ejercicio) return e->child(j);
        }
        return nullptr;
    }

    // Rows come back in the order they were written, with amounts in ten-thousandths: P(1000)
    // reads as 10000000. Only lines are read, so an empty list does not mean that the header is
    // absent too.
    QStringList Apertura() {
        return Filas(*db,
                     "SELECT Cuenta, Debe, Haber, Fecha FROM AsiReng WHERE Asiento = 1 ORDER BY "
                     "rowid");
    }

    // A file that cannot be opened gives an empty array.
    QByteArray Bytes(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(AperturaPrueba, ReabreLasCuentasPatrimonialesYLlevaLaDiferenciaALaCuentaDeApertura) {
    auto v = Ventana();
    EXPECT_EQ(v->windowTitle(), "Asiento de apertura");
    QTreeWidgetItem* empresa = Nodo(*v, "Acme SA");
    QTreeWidgetItem* año = Nodo(*v, "Acme SA", "2024");
    ASSERT_TRUE(empresa && año);
    EXPECT_EQ(empresa->childCount(), 2);
    // A year fills the path, its company empties it; Enter on a year also moves to "Aceptar".
    v->Tree->setFocus();
    v->Tree->setCurrentItem(año);
    QTest::keyClick(v->Tree, Qt::Key_Return);
    EXPECT_EQ(QDir::fromNativeSeparators(v->txtRuta->text()),
              RutaNodoEjercicio(ClaveNodoEjercicio("Acme SA", "2024")));
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);
    v->ElegirNodo(empresa);
    EXPECT_EQ(v->txtRuta->text(), "");
    v->ElegirNodo(año);

    const QByteArray previo = Bytes(rutaAnterior);
    // The answer is queued first because the click asks its question before returning. One answer
    // is enough for the two messages, as the second only informs.
    mensajes->Responder(Respuesta::Si);
    QTest::keyClick(v->cmdBotones[0], Qt::Key_Space);
    EXPECT_EQ(Mostrados(), (QStringList{kMsgComenzarApertura, kMsgAperturaCreada}));
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Informacion);
    // Cash credited 1000 at closing is now debited 1000, and the supplier debited 600 is credited
    // 600. Sales and costs are skipped, which leaves 1000 - 600 = 400 to be credited to 3201 for
    // the entry to balance.
    EXPECT_EQ(Apertura(), (QStringList{"1101|10000000|0|2025-01-01", "2101|0|6000000|2025-01-01",
                                       "3201|0|4000000|2025-01-01"}));
    // Two dates are involved: Fecha is the first day of the year, while Carga is the day given by
    // the window's clock.
    EXPECT_EQ(Filas(*db,
                    "SELECT Fecha, Detalle, TComp, Carga, Origen, CodCampo FROM AsiCabeza "
                    "WHERE Asiento = 1"),
              QStringList{"2025-01-01|ASIENTO DE APERTURA|AS|2025-02-01|1|PUESTO09"});
    // The previous year was only read.
    EXPECT_EQ(Bytes(rutaAnterior), previo);
    // Success does not close the window.
    EXPECT_TRUE(v->isVisible());
}

TEST_F(AperturaPrueba, CuentasDeResultadoYCierresSinRenglones) {
    struct Caso {
        const char* nombre;
        std::vector<Linea> lineas;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"tipos 5 a 8 pasan de largo",
         {{"1302", P(50), 0}, {"5101", 0, P(10)}, {"4101", 0, P(20)}, {"4301", 0, P(20)}},
         {"1302|0|500000|2025-01-01", "3201|500000|0|2025-01-01"}},
        {"solo resultados: un renglón en cero",
         {{"4101", P(80), 0}, {"4201", 0, P(80)}},
         {"3201|0|0|2025-01-01"}},
        {"sin renglones: solo la cabecera", {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The opening of the previous case is removed so that the lines and the header count below
        // belong to this case alone.
        db->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 1");
        Cierre(*anterior, c.lineas);
        const auto cierre = LeerAsientoCierre(*anterior);
        ASSERT_TRUE(cierre.has_value());
        EXPECT_EQ(EscribirApertura(*db, *cierre, QDate(2025, 2, 1)).estado,
                  ResultadoApertura::Creado);
        // In the first case only 1302 survives: its debit of 50 turns into a credit of 500000, and
        // 3201 takes the same amount as a debit. With nothing but result accounts 3201 still gets
        // a line of zeros, whereas a closing without lines gives no line at all.
        EXPECT_EQ(Apertura(), c.esperado);
        EXPECT_EQ(db->Valor("SELECT count(*) FROM AsiCabeza WHERE Asiento = 1").toInt(), 1);
    }
    // Without EjerFecha1 the entry is dated on the day of the run.
    db->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 1");
    db->Ejecutar("UPDATE Parametros SET EjerFecha1 = NULL");
    // The closing entry still has no lines from the last case, which is enough here since only the
    // header's date is checked.
    EXPECT_EQ(EscribirApertura(*db, *LeerAsientoCierre(*anterior), QDate(2025, 2, 1)).estado,
              ResultadoApertura::Creado);
    EXPECT_EQ(db->Valor("SELECT Fecha FROM AsiCabeza WHERE Asiento = 1").toString(), "2025-02-01");
}

TEST_F(AperturaPrueba, RechazosQueDejanElEjercicioComoEstaba) {
    struct Caso {
        const char* nombre;
        std::function<void(BaseDatos& actual, BaseDatos& previo)> preparar;
        QString mensaje;
    };
    const Caso casos[] = {
        {"sin parámetros",
         [](BaseDatos& actual, BaseDatos&) { actual.Ejecutar("DELETE FROM Parametros"); },
         kMsgFaltaCuentaAper},
        {"cuenta de apertura vacía",
         [](BaseDatos& actual, BaseDatos&) {
             // A single blank has to count as an empty account, not as one missing from the chart,
             // which has its own message.
             actual.Ejecutar("UPDATE Parametros SET CuentaAper = ' '");
         },
         kMsgCuentaAperIncorrecta},
        {"cuenta de apertura inexistente",
         [](BaseDatos& actual, BaseDatos&) {
             actual.Ejecutar("UPDATE Parametros SET CuentaAper = '7777'");
         },
         kMsgCuentaAperInexistente},
        {"número vacío",
         [](BaseDatos& actual, BaseDatos&) {
             actual.Ejecutar("UPDATE Parametros SET ASIAPER = NULL");
         },
         kMsgAsiAperIncorrecto},
        {"número del cierre",
         [](BaseDatos& actual, BaseDatos&) {
             // 9999999 is the number of the closing entry, so the opening may not use it.
             actual.Ejecutar("UPDATE Parametros SET ASIAPER = 9999999");
         },
         kMsgAsiAperIncorrecto},
        {"apertura ya hecha",
         [](BaseDatos& actual, BaseDatos&) {
             Cabecera(actual, 1, "2025-01-01");
             Renglon(actual, 1, "1101", P(5), 0);
         },
         MensajeAperturaExistente(1)},
        {"sin asiento de cierre",
         [](BaseDatos&, BaseDatos& previo) { previo.Ejecutar("DELETE FROM AsiCabeza"); },
         kMsgSinAsientoCierre},
    };
    // Each case damages one thing, runs the window on it and is then undone, because the cases
    // share both databases.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString antesAnterior = Volcado(*anterior);
        c.preparar(*db, *anterior);
        // Taken after the case has made its change, so that any difference found later comes from
        // Aceptar. The dump of the previous year is taken before it, to tell whether that database
        // needs restoring.
        const QString antes = Volcado(*db);
        mensajes->mostrados.clear();
        auto v = Ventana();
        v->txtRuta->setText(rutaAnterior);
        v->Aceptar();
        // A single message also proves that the refusal comes before the question whether to
        // begin; no answer is queued here.
        EXPECT_EQ(Mostrados(), QStringList{c.mensaje});
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
        EXPECT_EQ(Volcado(*db), antes);
        // Undo the case for the next one.
        db->Ejecutar("DELETE FROM Parametros");
        db->Ejecutar("DELETE FROM AsiCabeza");
        db->Ejecutar("DELETE FROM AsiReng");
        Parametros(*db, "2025-01-01", "2025-12-31");
        // The closing entry is rebuilt only if the case touched the previous year, as the one
        // without a closing entry does.
        if (Volcado(*anterior) != antesAnterior)
            Cierre(*anterior, {{"1101", 0, P(1000)},
                               {"2101", P(600), 0},
                               {"4101", P(700), 0},
                               {"4201", 0, P(300)}});
    }

    // An account of a closing line that the chart lacks stops the writing itself.
    db->Ejecutar("DELETE FROM PlanCuentas WHERE Numero = '2101'");
    const QString antes = Volcado(*db);
    // A null date will do, since the call is expected to stop before anything is written.
    const ResultadoApertura r = EscribirApertura(*db, *LeerAsientoCierre(*anterior), {});
    EXPECT_EQ(r.estado, ResultadoApertura::CuentaInexistente);
    EXPECT_EQ(MensajeApertura(r), "La cuenta 2101 no existe en este ejercicio");
    // The valid account 1101 comes before 2101 in the closing entry, so an unchanged dump shows
    // that no earlier line or header stays behind.
    EXPECT_EQ(Volcado(*db), antes);
}

TEST_F(AperturaPrueba, MismoArchivoRutaInexistenteYOtraEmpresaDelMismoNombreDeEjercicio) {
    auto v = Ventana();
    const QString antes = Volcado(*db);
    // The open year's own file, also reached by another spelling of its path.
    QString otraForma = rutaActual;
    // The path differs only in the letter case of the company name and must still be recognised as
    // the open year.
    otraForma.replace("Acme SA", "ACME SA");
    for (const QString& ruta : {rutaActual, otraForma}) {
        mensajes->mostrados.clear();
        v->txtRuta->setText(QDir::toNativeSeparators(ruta));
        v->Aceptar();
        EXPECT_EQ(Mostrados(), QStringList{kMsgMismoEjercicio});
        EXPECT_EQ(QApplication::focusWidget(), v->Tree);
    }
    mensajes->mostrados.clear();
    v->txtRuta->setText(Ruta("no/existe.db"));
    v->Aceptar();
    EXPECT_EQ(Mostrados(), QStringList{kTextoDirectorioIncorrecto});
    mensajes->mostrados.clear();
    // A path of blanks is dropped silently: no message and no question.
    v->txtRuta->setText("   ");
    v->Aceptar();
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Volcado(*db), antes);

    // A year of another company named as the open one is another file: accepted.
    const QString otra = CrearEjercicio(3, "Otra SA", "2025");
    {
        // The inner block ends the use of this database before the window opens the same file.
        auto b = BaseDatos::Abrir(otra, kClavePrueba);
        Plan(*b);
        Cierre(*b, {{"1301", 0, P(30)}, {"3101", P(30), 0}});
    }
    // The window filled its tree before this year existed, so it has to be loaded again for the
    // node to be found.
    v->CargarArbolEjercicios();
    QTreeWidgetItem* nodo = Nodo(*v, "Otra SA", "2025");
    ASSERT_NE(nodo, nullptr);
    v->ElegirNodo(nodo);
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    v->Aceptar();
    EXPECT_EQ(Mostrados(), (QStringList{kMsgComenzarApertura, kMsgAperturaCreada}));
    // Here 30 on each side balances by itself, yet 3201 still receives its line, with zero in both
    // columns.
    EXPECT_EQ(Apertura(), (QStringList{"1301|300000|0|2025-01-01", "3101|0|300000|2025-01-01",
                                       "3201|0|0|2025-01-01"}));
}

TEST_F(AperturaPrueba, CuentasInexistentesSeListanUnaVezPorRenglon) {
    Cierre(*anterior, {{"1101", 0, P(1000)},
                       {"8801", P(400), 0},
                       {"8801", P(600), 0},
                       {"", 0, 0},
                       {"4101", P(700), 0},
                       {"4201", 0, P(700)}});
    const QString antes = Volcado(*db);
    auto v = Ventana();
    v->txtRuta->setText(rutaAnterior);
    v->Aceptar();
    // The accounts are checked before the question, so only this notice appears.
    EXPECT_EQ(Mostrados(), QStringList{kMsgHayCuentasInexistentes});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    // Repeated accounts are not merged and a line with an empty account counts as missing: 8801
    // twice plus the blank one makes the 3 that the listing ends with.
    EXPECT_EQ(Filas(*db, "SELECT Numero FROM temporal.Informe ORDER BY rowid"),
              (QStringList{"8801", "8801", ""}));
    EXPECT_EQ(v->windowTitle(), "Asiento Apertura");
    EXPECT_EQ(Volcado(*db), antes);
    // The listing: the company, the missing accounts, how many lines.
    const QStringList texto = TextoDeLaVista();
    EXPECT_TRUE(texto.join('\n').contains("Acme SA")) << texto.join('\n').toStdString();
    EXPECT_EQ(texto.filter(QRegularExpression("^  8801$")).size(), 2);
    EXPECT_EQ(texto.filter("Renglones del asiento de cierre con cuentas inexistentes:").size(), 1);
    EXPECT_TRUE(texto.filter("inexistentes:").first().endsWith("3"));
    ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    EXPECT_EQ(ControlInforme().VistasAbiertas()[0]->windowTitle(), "Cuentas inexistentes");
}

TEST_F(AperturaPrueba, ArbolYExaminar) {
    // A company whose check value does not match is not offered, nor are its years.
    gDbRutas->Ejecutar(
        "INSERT INTO RUTAS (EJERCICIO, SOCIEDAD, REGISTRO, NOMBRE) VALUES (9, 'Falsa SA', 1, "
        "'2024')");
    auto v = Ventana();
    EXPECT_EQ(Nodo(*v, "Falsa SA"), nullptr);
    EXPECT_EQ(v->Tree->topLevelItemCount(), 1);

    // Browsing keeps the whole path of the chosen file; cancelling changes nothing.
    v->elegirArchivo = [this] { return rutaAnterior; };
    v->Examinar();
    EXPECT_EQ(QDir::fromNativeSeparators(v->txtRuta->text()), rutaAnterior);
    v->elegirArchivo = [] { return QString(); };
    v->Examinar();
    EXPECT_EQ(QDir::fromNativeSeparators(v->txtRuta->text()), rutaAnterior);
    // Answering No ends the run after the question, with no header written.
    mensajes->Responder(Respuesta::No);
    v->Aceptar();
    EXPECT_EQ(Mostrados(), QStringList{kMsgComenzarApertura});
    EXPECT_EQ(db->Valor("SELECT count(*) FROM AsiCabeza").toInt(), 0);

    // Esc closes the window without checking anything.
    mensajes->mostrados.clear();
    v->Tree->setFocus();
    QTest::keyClick(v->Tree, Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
    EXPECT_TRUE(Mostrados().isEmpty());
}
